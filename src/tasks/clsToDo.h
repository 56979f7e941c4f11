#pragma once
// The to-do dialog shared by contacts and projects ("New/ Edit Contacts To Do",
// table ToDo, reminders of type "TD") and by consultants ("New/ Edit
// Consultants To Do", table ToDoConsultants, reminders of type "TC"): adds,
// edits, prints and deletes one to-do, with an optional reminder a chosen lead
// time before it falls due. Each dialog gives its side.
//
// The key is given when the dialog is made: 0 a new to-do (linked to the record
// it was asked for from), else the stored one. An opener that finds the dialog open only
// brings it to the front; OK still saves the to-do it was loaded with.
#include <QTime>

#include "tasks/modToDo.h"
#include "tasks/taskform.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;

class clsToDo : public taskform::TaskDialog {
    Q_OBJECT
public:
    struct Side {
        Frame frame;  // the consultants' side is preset with the shown consultant
        const modToDo::Table* table;
        const char* postingText;  // the busy text of OK
        const char* printTitle;   // the printout's title when the subject is empty
    };

    ~clsToDo() override;

    // The description box's stand-in while it is empty; never stored.
    static const QString kPlaceholder;

    void PrintRecord(CmPrinter& p) override;
    // The due date: always the date the picker shows.
    QDate dueDate() const;
    // The description box's text as stored (line breaks CR LF).
    QString descriptionText() const;

    // Controls, named as the program knows them.
    QLabel* Label1[6] = {};  // no 2 ("Project:") for consultants
    QLineEdit* txtSubject = nullptr;           // Text1(0)
    QPlainTextEdit* txtDescription = nullptr;  // Text1(1)
    QComboBox* Combo1[4] = {};  // 0 contacts (consultants), 1 projects (none for consultants), 2 due time, 3 lead time
    QDateEdit* dtpDate = nullptr;
    QCheckBox* Check1[4] = {};  // 0 "Remind Me:", 1 "Private", 2 "Urgent", 3 "Completed"

    // State.
    long m_lngToDoID = 0;  // the key the dialog was loaded with
    QTime m_varDueTime;  // invalid: empty
    QString m_strRemAmt;
    long m_lngRemindRef = 0;
    bool m_blnLoading = false;

    // Handlers, public so that tests can run them as the user would.
    void Combo1_Click(int index);
    void dtpDate_CloseUp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    clsToDo(const Side& side, long toDoID, const screens::ItemPreset& preset, QWidget* parent);

private:
    void build();
    void Form_Load();
    // `row`: the stored to-do as read (nullptr: none had its key).
    void InitializeScreen(const modToDo::Stored* row);
    void PopulateFields(const modToDo::Stored& row);
    void Check1_Click(int index);
    void ClearScreen() override;
    // The printout's document name.
    QString printDocumentName() const override;
    bool ValidateEntry() override;
    QStringList typedTexts() const override;
    void PostEntry() override;
    void DeleteCurrentRecord() override;
    void setDescriptionColour(const QColor& c);

    Side m_side;
};
