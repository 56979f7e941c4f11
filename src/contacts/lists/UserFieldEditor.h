#pragma once
// The user-defined field editor of the record windows: keeps the catalogue of a
// record kind's own fields and lets the user type the value of one chosen field
// for the shown record. Contacts, projects and consultants each have their own
// tables and texts (UserFieldSide); the window and its rules are this one.
//
// A record kind's dialog derives from it and gives its side:
//
//     class frmUserPrjFields : public UserFieldEditor { ... UserFieldEditor(kProjectSide, opener, parent) ... };
//
// The record the values belong to is the side's current key, read once when the
// window loads; when the window closes (however it closes) it asks the record
// window that opened it to reload its user fields (RecordWindow::LoadUserDefInfo).
#include <QDialog>
#include <QPointer>
#include <QString>

#include "contacts/lists/RecordWindow.h"
#include "foundation/recordset.h"

class QAction;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolBar;

// The messages of an editor, in a side's own words.
struct UserFieldWording {
    QString newPrompt;       // New: the input box's prompt and title
    QString newTitle;
    QString addFailText;     // first line of the box after a failed New
    QString validateText;    // Save with an empty value: the box's text and title
    QString validateTitle;
    QString postingStatus;   // the status line while a value is saved
    QString inUseTitle;      // title of the in-use refusal
    QString deleteQuestion;  // Remove's question; %1 is the field name
    QString deleteTitle;
};
// The contact and project editors speak of a "User Field".
extern const UserFieldWording kUserFieldWording;

// Every text and switch is given by each side: none falls back to another side's.
struct UserFieldSide {
    const char* formName;    // the window's name: object name and the log sources' prefix
    QString caption;         // window caption
    QString banner;          // the bold line at the top
    QString helpText;        // the help box, lines ended by line breaks
    QString saveTip;         // the save toolbar's tip
    QString fieldTable;      // the field catalogue (RefNum, Description)
    QString valueTable;      // the values (RefNum, <keyColumn>, fkUserFld, Value)
    QString keyColumn;       // the column of the values that holds the record's key
    QString inUseText;       // refusal of Remove for a field that a record uses
    QString deleteFailText;  // first line of the box after a failed Remove
    const UserFieldWording& wording;
    bool clearValueOnRemove;  // an answered Remove also empties the value box
};

class UserFieldEditor : public QDialog {
    Q_OBJECT
public:
    // Public so that the opener and tests can drive it as the user does.
    void InitializeScreen();
    void cmdOpts_Click(int index);
    void lstUserFld_Click();
    void tbrSave_ButtonClick(const QString& key);
    void txtValue_KeyPress(int keyAscii);

    const UserFieldSide& side() const { return m_side; }
    // The record whose values the window shows and saves.
    long recordKey() const { return m_lngRecordID; }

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
    UserFieldEditor(const UserFieldSide& side, RecordWindow* opener, QWidget* parent);
    // Shows the window for a (new) opener, centred on the main window.
    void showFor(RecordWindow* opener);

    void closeEvent(QCloseEvent* e) override;
    // A dialog whose first read failed is never shown.
    void setVisible(bool visible) override;
    void reject() override { cmdOpts_Click(2); }
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void Form_Load();
    void LoadUserFields();
    void ReadUserFields();  // raises what the read meets
    void AddNewUserField();
    void LoadSavedValue();
    bool ValidateEntry();
    void PostEntry();
    void DeleteUserField();
    void ForgetChoice(bool clearValue);
    QString source(const char* procedure) const;

    const UserFieldSide& m_side;
    RecordWindowLink m_opener;
    dao::Recordset m_rsUserFields;
    dao::Recordset m_rsFieldValues;
    long m_lngRecordID = 0;
};
