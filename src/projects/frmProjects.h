#pragma once
// "Projects": the projects of one visibility view with their dates, status and
// type; a click opens the project, "Save File As ..." exports the rows.
#include <QWidget>

class ContactListView;
class QComboBox;
class QLabel;
class StatusCount;

class frmProjects : public QWidget {
    Q_OBJECT
public:
    explicit frmProjects(QWidget* parent = nullptr);
    ~frmProjects() override;

    // Opens the window as the main screen and fills it (the other windows are closed by the caller).
    static frmProjects* ShowScreen();

    // Event handlers, public so that the main window and tests can drive them.
    void Form_Load();
    void cboView_Click();
    void lvResult_Click();
    void lblSaveAs_Click();

    QWidget* picBanner = nullptr;
    QLabel* lblBanner[2] = {};
    QComboBox* cboView = nullptr;
    QLabel* lblSaveAs = nullptr;
    ContactListView* lvResult = nullptr;

    QString m_strView;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void LoadProjectInfo();
    StatusCount* m_count = nullptr;  // the status line's count of the list
};
