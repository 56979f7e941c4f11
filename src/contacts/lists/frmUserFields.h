#pragma once
// "New / Edit User Contact Fields": keeps the user-defined contact fields and
// the shown contact's value of one field at a time.
#include "contacts/lists/RecordWindow.h"
#include <QDialog>
#include <QPointer>

#include "foundation/recordset.h"

class QAction;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolBar;

class frmUserFields : public QDialog {
    Q_OBJECT
public:
    static frmUserFields* Open(RecordWindow* opener);
    static frmUserFields* instance();

    void InitializeScreen();
    void cmdOpts_Click(int index);
    void lstUserFld_Click();
    void tbrSave_ButtonClick(const QString& key);
    void txtValue_KeyPress(int keyAscii);

    QListWidget* lstUserFld = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QLineEdit* txtValue = nullptr;
    QToolBar* tbrSave = nullptr;
    QAction* btnSave = nullptr;
    QPushButton* cmdOpts[3] = {};

    long m_lngFieldID = 0;
    QString m_strFieldName;
    long m_lngValueID = 0;
    long m_lngEditMode = 0;

    // Set once the window has unloaded; it is deleted soon after.
    bool m_blnUnloaded = false;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override { cmdOpts_Click(2); }
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    frmUserFields(RecordWindow* opener, QWidget* parent);
    void Form_Load();
    void LoadUserFields();
    void AddNewUserField();
    void LoadSavedValue();
    bool ValidateEntry();
    void PostEntry();
    void DeleteUserField();
    void ForgetChoice(bool clearValue);

    RecordWindowLink m_opener;
    dao::Recordset m_rsUserFields;
    dao::Recordset m_rsFieldValues;
    long m_lngContactID = 0;
};
