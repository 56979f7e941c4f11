#pragma once
// "Program Security": the users who may open the program, the security switch,
// and the password store (the stored form of a password and its check).
#include <QDialog>
#include <QPointer>

#include "foundation/recordset.h"
#include "foundation/unsavedtyping.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class frmSecurity : public QDialog, public unsavedtyping::Holder {
    Q_OBJECT
public:
    // Opens the one users window without blocking, owned by the main window.
    static frmSecurity* showSecurity();
    static frmSecurity* instance();

    explicit frmSecurity(QWidget* owner = nullptr);
    ~frmSecurity() override;

    // The stored form of a password, with a fresh random salt: at most 50 characters,
    // beginning with kHashMarker.
    static QString HashUserPassword(const QString& password);
    // True when typed is the password of the user with that key. A match against a
    // stored value of the earlier (Base64) form replaces that value at once.
    static bool CheckUserPassword(long refNum, const QString& stored, const QString& typed);
    static constexpr QChar kHashMarker = QChar('$');

    void InitializeScreen();
    void LoadAllUsers();

    // Controls, named as the program knows them.
    QLabel* lblHeader[2] = {};
    QCheckBox* Check1 = nullptr;
    QTreeWidget* lvUser = nullptr;
    QLabel* Label1[3] = {};
    QLineEdit* Text1[3] = {};
    QLabel* Label2 = nullptr;
    // 0 Add New User, 1 Remove User, 2 Change Password, 3 save, 4 Close.
    QPushButton* cmdOpts[5] = {};

    enum class EntryMode { None, Adding, Changing };
    EntryMode entryMode() const { return m_mode; }
    bool changed() const { return m_blnChanged; }
    long selectedKey() const { return m_selKey; }
    long confirmedKey() const { return m_confirmedKey; }
    // Before the windows close for a command: a user being typed asks the dialog's own
    // question, with Cancel; Yes saves the user as its save button does.
    unsavedtyping::Answer offerToSave() override;
    void dropTyping() override { m_blnChanged = false; }

public slots:
    void cmdOpts_Click(int index);
    void lvUser_Click();
    void Check1_Click();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Form_Load();
    void ResetUserScreen();
    void setBoxesEnabled(bool on);
    void forgetSelection();
    bool ValidateUserEntry();
    void PostEntry();
    void DeleteUserProfile();
    void ChangePassword();
    QString GetUserPassword(long key, bool* found);
    QString VerifyUserPassword();

    dao::Recordset m_rsSecurity;
    EntryMode m_mode = EntryMode::None;
    long m_selKey = 0;
    QString m_selName;
    long m_confirmedKey = 0;
    QString m_confirmedPassword;
    bool m_blnChanged = false;
};
