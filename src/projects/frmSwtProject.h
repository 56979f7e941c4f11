#pragma once
// "Load New Project": asks before the project record switches to the project
// picked in its switcher list; OK shows that project as the main screen.
#include <QDialog>

class QLabel;
class QPushButton;

class frmSwtProject : public QDialog {
    Q_OBJECT
public:
    // Opens the one instance (or brings it forward) asking about a project;
    // a later pick replaces the project it will load.
    static frmSwtProject* Open(long projectId);
    static frmSwtProject* instance();

    void cmdOpts_Click(int index);

    QLabel* Label1 = nullptr;
    QPushButton* cmdOpts[2] = {};
    long m_lngProjectID = 0;
    bool m_blnLoadProject = false;

    // Set once the window has unloaded; it is deleted soon after.
    bool m_blnUnloaded = false;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override { cmdOpts_Click(1); }

private:
    explicit frmSwtProject(QWidget* parent);
};
