#pragma once
// The to-do dialog shared by contacts and projects ("New/ Edit Contacts To Do",
// table ToDo, reminders of type "TD") and by consultants ("New/ Edit
// Consultants To Do", table ToDoConsultants, reminders of type "TC"): adds,
// edits, prints and deletes one to-do, with an optional reminder a chosen lead
// time before it falls due. Each dialog gives its side.
//
// The mode and the key are taken when the dialog loads: g_lngEditMode (0 new,
// 2 edit) and the key handed to Open. An opener that finds the dialog open only
// brings it to the front; OK still saves the to-do it was loaded with.
#include <QDialog>
#include <QPointer>
#include <QTime>

#include "tasks/modToDo.h"

class CmPrinter;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace taskform {
template <class Dialog>
void runButton(Dialog& d, int index, const QString& printPrompt);
}

class clsToDo : public QDialog {
    Q_OBJECT
public:
    struct Side {
        const char* objectName;  // also the first part of the log source texts
        const char* caption;
        int width, height;       // client area in twips
        const modToDo::Table* table;
        // Consultant to-dos: the consultant list (no project), preset with the shown
        // consultant; closing reloads the consultant record whatever the screen.
        bool consultants;
        const char* postingText;  // the busy text of OK
        const char* printTitle;   // the printout's title when the subject is empty
    };

    ~clsToDo() override;

    // The description box's stand-in while it is empty; never stored.
    static const QString kPlaceholder;

    void cmdOpts_Click(int index);
    // Prints what the dialog shows on a started printer (one page, not ended).
    void PrintRecord(CmPrinter& p);
    // The due date: always the date the picker shows.
    QDate dueDate() const;
    // The description box's text as stored (line breaks CR LF).
    QString descriptionText() const;

    // Controls, named as the program knows them.
    QLabel* lblBanner[2] = {};
    QLabel* Label1[6] = {};  // no 2 ("Project:") for consultants
    QLineEdit* txtSubject = nullptr;           // Text1(0)
    QPlainTextEdit* txtDescription = nullptr;  // Text1(1)
    QComboBox* Combo1[4] = {};  // 0 contacts (consultants), 1 projects (none for consultants), 2 due time, 3 lead time
    QDateEdit* dtpDate = nullptr;
    QCheckBox* Check1[4] = {};  // 0 "Remind Me:", 1 "Private", 2 "Urgent", 3 "Completed"
    QPushButton* cmdOpts[5] = {};  // New, Delete, Print, OK, Cancel

    // State.
    long m_lngEditMode = 0;
    long m_lngToDoID = 0;  // the key the dialog was loaded with
    long m_lngContID = 0;
    long m_lngProjID = 0;
    QTime m_varDueTime;  // invalid: empty
    QString m_strRemAmt;
    long m_lngRemindRef = 0;
    bool m_blnCancelled = false;
    bool m_blnLoading = false;
    bool m_blnUnloaded = false;

    // Handlers, public so that tests can run them as the user would.
    void Combo1_Click(int index);
    void dtpDate_CloseUp();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override { cmdOpts_Click(4); }
    bool eventFilter(QObject* watched, QEvent* event) override;

    clsToDo(const Side& side, long toDoID, QWidget* parent);

private:
    template <class Dialog>
    friend void taskform::runButton(Dialog& d, int index, const QString& printPrompt);

    void build();
    QString source(const char* procedure) const;
    void Form_Load();
    void InitializeScreen();
    void SetDefaultContact();
    void SetDefaultProject();
    void SetDefaultConsultant();
    void PopulateFields(const modToDo::Stored& row);
    void Check1_Click(int index);
    void ClearScreen();
    // The printout's document name.
    QString printDocumentName() const;
    bool ValidateEntry();
    void PostEntry();
    void DeleteCurrentRecord();
    void Form_Unload();
    void setDescriptionColour(const QColor& c);

    Side m_side;
};
