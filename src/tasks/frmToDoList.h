#pragma once
// "To Do List": the to-dos of contacts and projects in one of four views,
// ordered by due date; a click opens the to-do, "Save File As ..." exports the
// list. A main screen with the screen code "ToDo".
#include <QWidget>
#include <memory>
#include <optional>

#include "contacts/lists/contactlistview.h"

class QComboBox;
class QLabel;
class QTreeWidgetItem;
class StatusCount;

// The to-dos listed, as keys in list order; a page of rows is read when shown.
class ToDoRowsModel : public ContactRowsModel {
    Q_OBJECT
public:
    explicit ToDoRowsModel(QObject* parent = nullptr);
    QHash<qlonglong, QStringList> cellsOf(const QVector<qlonglong>& keys) const override;
    // Typing finds a row by its subject, through the database.
    QString nameColumn() const override { return QStringLiteral("t.Subject"); }
};

// The list of the window: rows as the report list numbers and keys them.
class ToDoListView : public ContactListView {
    Q_OBJECT
public:
    explicit ToDoListView(QWidget* parent = nullptr);
    ~ToDoListView() override;
    ToDoRowsModel* toDos() const;
    bool selectKey(const QString& key);
    // The column titles, as the report list's header item gives them.
    QTreeWidgetItem* headerItem() const;

private:
    std::unique_ptr<QTreeWidgetItem> m_header;
};

class frmToDoList : public QWidget {
    Q_OBJECT
public:
    explicit frmToDoList(QWidget* parent = nullptr);
    ~frmToDoList() override;

    // The open list, or nullptr.
    static frmToDoList* instance();
    // Opens the list as the main screen (the caller has closed the other windows).
    static frmToDoList* ShowScreen();

    // The four views, in their order.
    static const QStringList& views();
    // The export's query of a view (a text that is no view gets no condition): its to-dos
    // with a subject in list order, the undated ones (by key) or the dated ones (by due date,
    // then key), those after the row `after` gives (its due date and key; empty: from the
    // first), at most `rows` of them. Each reads one range of the due date's index in order.
    static QString exportSql(const QString& view, bool dated, const QVariantList& after, int rows,
                             QVariantList* params);

    // The export's header line.
    static const QStringList& exportHeaders();

    // Refills the list for the current view and puts the count in the status line.
    void LoadToDoInfo();

    void Form_Load();
    void cboView_Click();
    void lvResult_Click();
    void lblSaveAs_Click();

    QWidget* picBanner = nullptr;
    QLabel* Image1 = nullptr;  // the banner's icon
    QLabel* Image2 = nullptr;  // the picture beside the export link
    QComboBox* cboView = nullptr;
    QLabel* lblSaveAs = nullptr;
    ToDoListView* lvResult = nullptr;
    QString m_strView;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // "Found: N Records": the rows listed and the view's to-dos without a subject.
    QString FoundText();

    QString m_countedView;        // the view the list holds
    std::optional<long> m_unlisted;  // its to-dos without a subject, until the list is counted again
    StatusCount* m_count = nullptr;
};
