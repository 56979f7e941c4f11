#pragma once
// The appointment list "Appointment List": every appointment, or the upcoming
// or past ones, latest start first, one row each. Rows are read from the
// database as the list shows them, so a long list opens at once.
#include <QAbstractTableModel>
#include <QDate>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <array>

#include "calendar/calframe.h"
#include "foundation/recordset.h"

class QComboBox;
class QFrame;
class QLabel;
class QTreeView;

// The list's rows: their keys, read a page at a time, each page a query of its own that
// goes on after the last key read (nothing of the file is held between pages); a row's
// columns are read, a page of rows with one query, when it is shown.
class CalListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole + 1;  // "ID" followed by the RefNum
    static constexpr int kPage = 200;
    explicit CalListModel(QObject* parent = nullptr);

    // Empties the list and lists the rows of a filter (calappts::listKeysSql) as of `today`;
    // the first page is read at once.
    void load(const QString& filter, const QDate& today);
    void clear();
    // Reads every remaining key; raises when a page cannot be read.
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
    // Reads the next page of keys; raises when it cannot be read.
    void readPage();

    QVector<qlonglong> m_keys;
    QSet<qlonglong> m_listed;  // the same keys, to look up
    QString m_filter;
    QDate m_today;
    bool m_dated = true;   // the rows with a start are not all read yet
    QVariantList m_after;  // the last row read of its part: its start as stored and key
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
