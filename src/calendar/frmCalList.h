#pragma once
// The appointment list "Appointment List": every appointment, or the upcoming
// or past ones, latest start first, one row each. Rows are read from the
// database as the list shows them, so a long list opens at once.
#include <QAbstractTableModel>
#include <QDate>
#include <QHash>
#include <QPointer>
#include <array>

#include "calendar/calframe.h"
#include "foundation/recordset.h"

class QComboBox;
class QFrame;
class QLabel;
class QTreeView;

// The list's rows: their keys, read forward from one query a page at a time; a
// row's columns are read, a page of rows with one query, when it is shown.
class CalListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole + 1;  // "ID" followed by the RefNum
    static constexpr int kPage = 200;
    explicit CalListModel(QObject* parent = nullptr);

    // Empties the list and runs the keys' query; the first page is read at once.
    void load(const QString& keysSql);
    void clear();
    // Reads every remaining key.
    void fetchAll();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    struct Row {
        QString subject, name, project;
        QDate from, to;
    };
    const QVector<Row>& page(int number) const;

    QVector<qlonglong> m_keys;
    dao::Recordset m_rs;
    bool m_more = false;
    // Pages read lately; the oldest goes when there are more than kKeptPages.
    static constexpr int kKeptPages = 20;
    mutable QHash<int, QVector<Row>> m_pages;
    mutable QVector<int> m_pageOrder;
    mutable bool m_readFailed = false;  // one failure is logged, not one per painted row
};

class frmCalList : public CalView {
    Q_OBJECT
public:
    explicit frmCalList(QWidget* parent = nullptr);
    ~frmCalList() override;

    static frmCalList* open();
    static frmCalList* instance();

    // Public reload: the list again, with the filter last chosen.
    void LoadAppointments();
    void Refresh() { LoadAppointments(); }

    void Form_Load();
    void Form_Activate() override;
    void cboFiltOpt_Click();
    void lvResult_Click();

    QString filter() const { return m_strFilter; }
    CalListModel* model() const { return m_model; }

    std::array<QLabel*, 2> lblSubHeader{};
    QComboBox* cboFiltOpt = nullptr;
    std::array<QLabel*, 5> lblHdr{};  // lblHdrEvent, lblHdrFrom, lblHdrTo, lblHdrName, lblHdrPrj
    QTreeView* lvResult = nullptr;
    QFrame* shpResult = nullptr;

protected:
    void Form_Resize() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildControls();

    QString m_strFilter;
    CalListModel* m_model = nullptr;
};
