#pragma once
// "Set Up New Project": creates a project from a typed name (visibility
// "Default", nothing else filled in) and opens it in the project record.
#include <QDialog>


class QLineEdit;
class QPushButton;

class frmNewProject : public QDialog {
    Q_OBJECT
public:
    // Loads the one instance and shows it without blocking, owned by the main
    // window; an open one only comes to the front with its key and text.
    static frmNewProject* Open();
    static frmNewProject* instance();

    void cmdOpts_Click(int index);

    QLineEdit* Text1 = nullptr;
    QPushButton* cmdOpts[2] = {};
    // The new project's key, taken when the dialog loads.
    long m_lngNewProjID = 0;

    // Set once the window has unloaded; it is deleted soon after.
    bool m_blnUnloaded = false;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override { cmdOpts_Click(1); }

private:
    explicit frmNewProject(QWidget* parent);
    void Form_Load();
    void GetNewProjID();
    bool ValidateEntry();
    bool PostEntry();
};
