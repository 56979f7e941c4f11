#pragma once
// The contact record's history: the Info tab's note and call list with its
// quick entry ("New:", Note / Call, "Add To History") and the History tab's
// list with its view filter. Works on the contact given by setContact.
//
// The record hands over the controls it lays out; any control not handed over
// is made here as a child of the host widget:
//
//     ContHistory::Controls c;
//     c.lvHist = myList;               // and so on, or leave null
//     auto* h = new ContHistory(this, c);
//     h->LoadContactHistory();
//
// Opening a clicked item needs the note, to-do and appointment dialogs; until
// an opener is set a click opens nothing.
#include <QComboBox>
#include <QIcon>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "contacts/lists/RecordWindow.h"
#include "foundation/recordset.h"
#include "widgets/reportlist.h"

namespace contrecord {
// The small picture number a row shows (1 note, 2 call, 4 to-do, 6 appointment).
constexpr int ImageRole = Qt::UserRole + 20;
// Sets the row's small picture by its number.
void setRowImage(ReportList* list, int row, int image);
int rowImage(const ReportList* list, int row);
// A record's text as one list cell: line breaks removed, lines joined without a separator.
QString TextCell(const QString& text);

// The record whose history a list shows: a contact (fkContID) or a project (fkProjID).
enum class HistoryOwner { Contact, Project };
// Adds to a history list ("Date", "Type", "Subject"), newest first, the owner's notes and
// calls (keys "NT"/"CA" + RefNum), to-dos ("TD") or appointments ("AP"). replace: the
// list is emptied first. The notes and calls are read as they are shown (the first page
// now, the rest as the list is scrolled to its end, see pagedreport.h); to-dos and
// appointments after them once they are read to their end. Errors reach the caller.
void AddNotesCallsRows(ReportList* list, HistoryOwner owner, qlonglong key, bool replace);
void AddToDoRows(ReportList* list, HistoryOwner owner, qlonglong key, bool replace);
void AddApptRows(ReportList* list, HistoryOwner owner, qlonglong key, bool replace);
// The small picture of a kind (1 note, 2 call, 4 to-do, 6 appointment), drawn once.
const QIcon& rowIcon(int image);
// Fills the Info tab's notes list ("Date", text) with the owner's notes and calls, newest
// first (keys "ID" + RefNum, picture 1 note, 2 call), read as they are shown; e-mails sent
// show as notes when `withEmails`, else not at all. A row without date is left out.
// Errors reach the caller, the list then as far as it was filled.
void FillNotesInfo(ReportList* list, HistoryOwner owner, qlonglong key, bool withEmails);
// The free-form comments of a record: one row of `table` ("CComments", "PComments")
// whose `ownerColumn` ("fkContID", "fkProjID") holds the record's key.
struct StoredComments {
    bool found = false;  // the record has a row
    long ref = 0;        // its RefNum
    bool null = true;    // its text is Null
    QString text;        // with plain line breaks
};
StoredComments ReadComments(dao::Database& db, const char* table, const char* ownerColumn, qlonglong owner);
// Writes the comments into the row the table is positioned on for edit or add (an
// empty text leaves the stored one), and returns the key of the row added, or `ref`.
long WriteComments(dao::Recordset& table, const char* ownerColumn, qlonglong owner, const QString& text, bool added,
                   long ref);
// The save of typed comments when the user leaves the tab: when `dirty`, `post` runs
// (it adds the row where the record has none yet, else updates it); a failed save
// stays dirty, so that the next try saves again.
void SaveTypedComments(bool& dirty, const std::function<bool()>& post);
// A failed save of the comments: drops the pending edit, logs under source, puts back
// the pointer and the status line, and shows failText with its apology.
void CommentsPostFailed(dao::Recordset& table, const char* source, const std::exception& e, const QString& failText,
                        RecordWindow* record = nullptr);
// The row picked in a record's user-field list: its key and field name. False when the
// list is empty, or when no row is picked (which is said).
bool PickUserField(const ReportList* list, long& key, QString& name);
// Asks "Are you sure you want to DELETE [ <name> ]" ... "as a User Defined Field from
// <owner> ?" and on Yes deletes the value row of that key from `table`; true when deleted.
bool DeleteUserFieldValue(const char* table, long key, const QString& name, const QString& owner);
// A link memo goes into a column of 255 characters: a longer one is refused with a
// message, never cut. True when it fits.
bool LinkMemoFits(const QString& memo);
// Shows a History tab view in `list`: empties it, marks whether the view is "All Items",
// and runs the loaders: all three, in this order, for "All Items"; one for "Notes &
// Calls", "To Do's" or "Appointments"; none for another view.
void LoadHistoryView(ReportList* list, const QString& view, bool& allItems, const std::function<void()>& notesCalls,
                     const std::function<void()>& toDos, const std::function<void()>& appts);
}  // namespace contrecord

class ContHistory : public QObject {
    Q_OBJECT
public:
    struct Controls {
        ReportList* lvHist = nullptr;        // Info tab: "Date", "Subject"
        QRadioButton* optNType[2] = {};       // "Note", "Call"
        QPushButton* cmdHist = nullptr;       // "Add To History"
        QPlainTextEdit* txtNewNote = nullptr;
        QComboBox* cboHistFilter = nullptr;   // History tab's view
        ReportList* lvHistPane = nullptr;     // "Date", "Type", "Subject"
    };

    explicit ContHistory(QWidget* host);
    ContHistory(QWidget* host, const Controls& controls);

    // The eight views of the History tab, in their order.
    static const QStringList kViews;

    // Loaders.
    void LoadContactHistory();
    void LoadNotesCallsHistory();
    void LoadToDoHistory();
    void LoadApptsHistory();

    // Commands.
    void cboHistFilter_Click();
    // Chooses a view as if the user had, e.g. "All Items" when the record becomes active.
    void showView(const QString& view);
    void cmdHist_Click();
    void optNType_Click(int index);
    void lvHist_Click();
    void lvHistPane_Click();
    // Adds the quick-entry text as a history item of kind m_strNoteType; nothing when the box is empty.
    // False when it could not be stored (the failure is shown).
    bool PostNewHistoryItem();
    // A note or call added: the box empties and the kind goes back to a note.
    void noteAdded();

    // Openers of the note, to-do and appointment dialogs for editing the item of that key
    // (a key other than 0: the dialog opens the stored item).
    std::function<void(long)> openNote;
    std::function<void(long)> openToDo;
    std::function<void(long)> openAppt;

    // Controls.
    ReportList* lvHist = nullptr;
    QRadioButton* optNType[2] = {};
    QPushButton* cmdHist = nullptr;
    QPlainTextEdit* txtNewNote = nullptr;
    QComboBox* cboHistFilter = nullptr;
    ReportList* lvHistPane = nullptr;

    // "N" note or "C" call: the kind of the next quick entry ("E" only while an e-mail is recorded).
    QString m_strNoteType = "N";
    // True while the History tab shows "All Items".
    bool m_blnAllHistoryItems = false;

    // The quick-entry box's text as stored (line breaks as CR LF).
    QString newNoteText() const;

private:
    QPointer<QWidget> m_host;
public:
    // The contact the record shows: everything the pane reads and writes is for it.
    void setContact(long key) { m_lngContactID = key; }
    long contactKey() const { return m_lngContactID; }

private:
    long m_lngContactID = 0;
};
