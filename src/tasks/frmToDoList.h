#pragma once
// "To Do List": the to-dos of contacts and projects in one of four views,
// ordered by due date; a click opens the to-do, "Save File As ..." exports the
// list. A main screen with the screen code "ToDo".
#include <QWidget>

class QComboBox;
class QLabel;
class ReportList;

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
    // The query of a view; a text that is no view gets no condition.
    static QString viewSql(const QString& view);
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
    ReportList* lvResult = nullptr;
    QString m_strView;

protected:
    void resizeEvent(QResizeEvent* e) override;
};
