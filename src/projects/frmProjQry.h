#pragma once
// "Projects Query": the projects holding a value of one user-defined project
// field that compares with a given value ("=", "<", ">", "<>", as text); a
// click opens the project, "Save File As ..." exports the rows.
#include <QWidget>

class ContactListView;
class QComboBox;
class QLabel;
class StatusCount;
class QRadioButton;

class frmProjQry : public QWidget {
    Q_OBJECT
public:
    explicit frmProjQry(QWidget* parent = nullptr);
    ~frmProjQry() override;

    // Opens the window as the main screen (the other windows are closed by the caller).
    static frmProjQry* ShowScreen();

    // Event handlers, public so that the main window and tests can drive them.
    void Form_Load();
    void cboUserDef_Click();
    void optWhere_Click(int index);
    void cboValue_Click();
    void cboValue_KeyPress(int keyAscii);
    void lvResult_Click();
    void lblSaveAs_Click();

    QWidget* picBanner = nullptr;
    QComboBox* cboUserDef = nullptr;
    QRadioButton* optWhere[4] = {};
    QComboBox* cboValue = nullptr;
    QLabel* lblSaveAs = nullptr;
    ContactListView* lvResult = nullptr;

    QString m_strField;
    QString m_strOperator;
    QString m_strValue;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void LoadAllFields();
    void LoadFieldValues();
    void RunQuery();
    StatusCount* m_count = nullptr;  // the status line's count of the list
};
