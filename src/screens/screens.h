#pragma once
// Openers of the program's windows, by window name. The main window reaches
// every screen and dialog through here and needs no header of them. Each folder
// registers its windows in its registerWindows(), which the program's start
// calls (shell::registerAll) before any window opens.
//
// A command whose window has no opener stays disabled; opening a window that has
// none writes a line to the error log and returns false.
//
// Also here: the rule that a dialog reloads the window that opened it only
// while that window is still open.
#include <QDate>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <utility>

class RecordWindow;  // contacts/lists/RecordWindow.h

namespace screens {

// A window the registry opens. Only the names declared below exist (the
// constructor is closed), so a misspelt window name does not compile.
class Window {
public:
    constexpr Window() = default;  // no window: nothing is registered under it
    constexpr const char* name() const { return m_name; }
    QString toString() const { return QString::fromLatin1(m_name); }
    operator QString() const { return toString(); }

private:
    constexpr explicit Window(const char* name) : m_name(name) {}
    const char* m_name = "";
    friend struct Windows;
};

// The names: the class names of the windows, or of the command they run.
struct Windows {
    // Main screens.
    static constexpr Window Home{"frmHome"};
    static constexpr Window Names{"frmNames"};
    static constexpr Window ContactRecord{"frmContEntry"};
    static constexpr Window ProjectRecord{"frmProjEntry"};
    static constexpr Window ConsultantRecord{"frmConsultantEntry"};
    static constexpr Window Projects{"frmProjects"};
    static constexpr Window Consultants{"frmConsultants"};
    static constexpr Window ToDoList{"frmToDoList"};
    static constexpr Window CalMonth{"frmCalMnth"};
    static constexpr Window CalWeek{"frmCalWeek"};
    static constexpr Window CalDay{"frmCalDay"};
    static constexpr Window CalList{"frmCalList"};
    static constexpr Window ContactQuery{"frmContQry"};
    static constexpr Window ProjectQuery{"frmProjQry"};
    static constexpr Window NameSearchResults{"frmNameSrchResult"};
    // Dialogs.
    static constexpr Window NewName{"frmNewName"};
    static constexpr Window NewProject{"frmNewProject"};
    static constexpr Window SwtProject{"frmSwtProject"};
    static constexpr Window UserPrjFields{"frmUserPrjFields"};
    static constexpr Window RelateProject{"frmSetRelProject"};
    static constexpr Window NewConsultant{"frmNewConsultant"};
    static constexpr Window Notes{"frmNotes"};
    static constexpr Window ToDo{"frmToDo"};
    static constexpr Window ToDoConsultants{"frmToDoConsultants"};
    static constexpr Window NotesConsult{"frmNotesConsult"};
    // The consultant record's dialogs: each acts on the open consultant record.
    static constexpr Window NameDetailConsultant{"frmNameDetailConsultant"};
    static constexpr Window SetJobTitleConsultant{"frmSetJobTitleConsultant"};
    static constexpr Window SettingConsultant{"frmSettingConsultant"};
    static constexpr Window SelectGrpConsultant{"frmSelectGrpConsultant"};
    static constexpr Window ConsUserFields{"frmConsUserFields"};
    // The link search (blocking): its result comes back to the caller (runLinkSearch).
    static constexpr Window NewLinkConsultant{"frmNewLinkConsultant"};
    static constexpr Window NameSrchConsultResult{"frmNameSrchConsultResult"};
    static constexpr Window Appt{"frmAppt"};
    static constexpr Window EditStatus{"frmEditStatus"};
    static constexpr Window EditServices{"frmEditServices"};
    static constexpr Window ImportContacts{"frmImportContacts"};
    static constexpr Window NameAdd{"frmNameAdd"};
    static constexpr Window PrintContact{"frmPrintContact"};
    static constexpr Window PrintProject{"frmPrintProject"};
    static constexpr Window Preferences{"frmPreference"};
    static constexpr Window Security{"frmSecurity"};
    static constexpr Window Logon{"frmPassLogon"};
    static constexpr Window Reminder{"frmReminder2"};
    static constexpr Window Delete{"frmDelete"};
    // The consultant switcher's load confirmation (keyed: the consultant to load).
    static constexpr Window SwtConsultantLoad{"frmSwtContactLoad"};
    // Commands of the database menu.
    static constexpr Window CompactDB{"CompactDB"};
    static constexpr Window BackupDB{"mnuFileBackupDB_Click"};
    static constexpr Window RestoreDB{"mnuFileRestoreDB_Click"};
};

inline constexpr Window kHome = Windows::Home;
inline constexpr Window kNames = Windows::Names;
inline constexpr Window kContactRecord = Windows::ContactRecord;
inline constexpr Window kProjectRecord = Windows::ProjectRecord;
inline constexpr Window kConsultantRecord = Windows::ConsultantRecord;
inline constexpr Window kProjects = Windows::Projects;
inline constexpr Window kConsultants = Windows::Consultants;
inline constexpr Window kToDoList = Windows::ToDoList;
inline constexpr Window kCalMnth = Windows::CalMonth;
inline constexpr Window kCalWeek = Windows::CalWeek;
inline constexpr Window kCalDay = Windows::CalDay;
inline constexpr Window kCalList = Windows::CalList;
inline constexpr Window kContQry = Windows::ContactQuery;
inline constexpr Window kProjQry = Windows::ProjectQuery;
inline constexpr Window kNameSearchResults = Windows::NameSearchResults;
inline constexpr Window kNewName = Windows::NewName;
inline constexpr Window kNewProject = Windows::NewProject;
// Keyed: the project to load (openWithKey).
inline constexpr Window kSwtProject = Windows::SwtProject;
inline constexpr Window kUserPrjFields = Windows::UserPrjFields;
// Over the contact record: relates a project to the shown contact.
inline constexpr Window kRelateProject = Windows::RelateProject;
inline constexpr Window kNewConsultant = Windows::NewConsultant;
inline constexpr Window kNotes = Windows::Notes;
inline constexpr Window kToDo = Windows::ToDo;
inline constexpr Window kToDoConsultants = Windows::ToDoConsultants;
inline constexpr Window kNotesConsult = Windows::NotesConsult;
inline constexpr Window kNameDetailConsultant = Windows::NameDetailConsultant;
inline constexpr Window kSetJobTitleConsultant = Windows::SetJobTitleConsultant;
inline constexpr Window kSettingConsultant = Windows::SettingConsultant;
inline constexpr Window kSelectGrpConsultant = Windows::SelectGrpConsultant;
inline constexpr Window kConsUserFields = Windows::ConsUserFields;
inline constexpr Window kNewLinkConsultant = Windows::NewLinkConsultant;
inline constexpr Window kNameSrchConsultResult = Windows::NameSrchConsultResult;
inline constexpr Window kAppt = Windows::Appt;
inline constexpr Window kEditStatus = Windows::EditStatus;
inline constexpr Window kEditServices = Windows::EditServices;
inline constexpr Window kImportContacts = Windows::ImportContacts;
inline constexpr Window kNameAdd = Windows::NameAdd;
inline constexpr Window kPrintContact = Windows::PrintContact;
inline constexpr Window kPrintProject = Windows::PrintProject;
inline constexpr Window kPreferences = Windows::Preferences;
inline constexpr Window kSecurity = Windows::Security;
inline constexpr Window kLogon = Windows::Logon;
inline constexpr Window kReminder = Windows::Reminder;
inline constexpr Window kDelete = Windows::Delete;
inline constexpr Window kSwtConsultantLoad = Windows::SwtConsultantLoad;
inline constexpr Window kCompactDB = Windows::CompactDB;
inline constexpr Window kBackupDB = Windows::BackupDB;
inline constexpr Window kRestoreDB = Windows::RestoreDB;

// Every window name above, for checks over the program's registrations.
inline constexpr Window kAllWindows[] = {
    kHome, kNames, kContactRecord, kProjectRecord, kConsultantRecord, kProjects, kConsultants, kToDoList,
    kCalMnth, kCalWeek, kCalDay, kCalList, kContQry, kProjQry, kNameSearchResults, kNewName, kNewProject,
    kSwtProject, kUserPrjFields, kRelateProject, kNewConsultant, kNotes, kToDo, kToDoConsultants, kNotesConsult,
    kNameDetailConsultant, kSetJobTitleConsultant, kSettingConsultant, kSelectGrpConsultant, kConsUserFields,
    kNewLinkConsultant, kNameSrchConsultResult, kAppt, kEditStatus, kEditServices, kImportContacts, kNameAdd,
    kPrintContact, kPrintProject, kPreferences, kSecurity, kLogon, kReminder, kDelete, kCompactDB, kBackupDB,
    kRestoreDB, kSwtConsultantLoad};

using Opener = std::function<void()>;

// Registers the opener of a window; a later registration replaces an earlier one,
// an empty function removes it.
void registerOpener(Window window, Opener fn);
bool hasOpener(Window window);
// True when the window can be opened by any of the registry's ways (plain, keyed,
// for a record, or the logon, reminder, delete and day-view openers).
bool isRegistered(Window window);
// Runs the window's opener; false when none is registered.
[[nodiscard]] bool open(Window window);

// The contact record for the contact `key`, after every other window was closed.
[[nodiscard]] bool openContactRecord(long key);
// The name search results for a typed term (not SQL), handed to the result window.
// Opened by its name alone, the window lists the term in g_strNameSearchSQL.
[[nodiscard]] bool openNameSearchResults(const QString& term);
void setNameSearchResultsOpener(std::function<void(const QString& term)> fn);
// The home page.
[[nodiscard]] bool openHome();
// Builds the home page's controls ahead, reading nothing and showing nothing: the next
// opening of the home page shows that page (gone with `owner` if never opened). For the
// start-up splash's wait. The home page registers the builder.
void setHomePreparer(std::function<void(QWidget* owner)> fn);
void prepareHome(QWidget* owner);
// The home page's list of newest contacts, reloaded only while the home page is
// open (a closed home page stays closed); the home page registers the reload.
void setHomeContactsReload(std::function<void()> fn);
void reloadHomeContacts();
// The home page's service or status filter, emptied and filled again from its
// catalogue only while the home page is open; true when it was refilled. The
// home page registers the refill.
enum class HomeFilter { Services, Status };
void setHomeFilterRefill(std::function<bool(HomeFilter)> fn);
bool refillHomeFilter(HomeFilter which);
// The preferences dialog, shown without blocking.
[[nodiscard]] bool openPreferences();

// The start-up logon, shown blocking over the main window. The opener returns
// true when a correct user name and password were given. With no logon window
// registered the logon cannot pass.
void setLogonOpener(std::function<bool()> fn);
bool hasLogonOpener();
[[nodiscard]] bool openLogon();

// The reminder window for one due reminder, shown blocking.
struct ReminderRequest {
    long remindID = 0;
    long apptID = 0;
    long toDoID = 0;
    QString type;  // "AP", "TD" or "TC"
};
void setReminderOpener(std::function<void(const ReminderRequest&)> fn);
bool hasReminderOpener();
[[nodiscard]] bool openReminder(const ReminderRequest& r);

// The cascading delete window for the record `key` of a type: 1 contact, 2 project, 3 consultant.
void setDeleteOpener(std::function<void(int type, long key)> fn);
bool hasDeleteOpener();
[[nodiscard]] bool openDelete(int type, long key);

// The record that an open record window shows, by its screen code (kCodeContactRecord,
// kCodeProjectRecord, kCodeConsultantRecord): the main window's Print, Delete and New
// commands act on it. The record window registers itself when it loads.
void registerShownRecord(const QString& screenCode, QWidget* window, long key);
// Its key while that window is open; 0 when it is not.
long shownRecord(const QString& screenCode);

// True while the delete window closes the windows of the record it has just
// deleted (type as above, and its key): that record's window then saves nothing.
// The delete window registers the check; without one nothing is being deleted.
void setDeletedRecordCheck(std::function<bool(int type, long key)> fn);
bool recordDeleted(int type, long key);

// The load-or-unlink choice for a contact linked to the consultant record, shown
// blocking; the answer is what was chosen (Closed when the box was closed, or
// when no window is registered, which is logged).
enum class LinkChoice { Closed = 0, LoadContact = 1, Cancel = 2, Unlink = 3 };
void setLinkChoiceAsker(std::function<LinkChoice(long contactKey)> fn);
bool hasLinkChoiceAsker();
[[nodiscard]] LinkChoice askLinkChoice(long contactKey);

// The calendar's day view, opened on today (isSystem) or on the given date. The
// caller has closed the other windows; the values are handed to the view's load.
void setDayViewOpener(std::function<void(bool isSystem, const QDate& date)> fn);
bool hasDayViewOpener();
[[nodiscard]] bool openDayView(bool isSystem, const QDate& date);

// ---- Item dialogs opened by key -------------------------------------------
// The appointment, to-do and note dialogs: key 0 opens a new item, any other key
// the stored item; the dialog works in that mode until it closes. Each dialog's
// folder registers its opener; while none is registered the call does nothing
// and returns false. A dialog that is open already only comes to the front and
// keeps what it shows.
// (Window names kAppt, kToDo, kToDoConsultants above.)

using KeyedOpener = std::function<void(long key)>;
// Also registers the plain opener of the window (key 0), so that the main
// window's New command for it is enabled.
void registerKeyedOpener(Window window, KeyedOpener fn);
bool hasKeyedOpener(Window window);
[[nodiscard]] bool openWithKey(Window window, long key);
// The read a record window makes first when it opens (kContactRecord, kProjectRecord):
// an opener that closes the screens shown before opening asks it first, so that a
// record that cannot be read (held by another program, or deleted) leaves them as
// they are; the check has told the user why. True when none is registered. `gone`, when
// given, says whether the record was found deleted (an opener's list drops its row).
using RecordReadCheck = std::function<bool(long key, bool* gone)>;
void registerRecordReadCheck(Window window, RecordReadCheck fn);
[[nodiscard]] bool recordReadable(Window window, long key, bool* gone = nullptr);
// openWithKey(kAppt, key).
[[nodiscard]] bool openAppt(long key);
// A new appointment whose description box then holds `text` (the records'
// "Save it as an Appt"); an open dialog keeps its appointment and takes the text.
void setApptTextOpener(std::function<void(const QString& text)> fn);
[[nodiscard]] bool openApptWithText(const QString& text);
// The same for the to-do and note dialogs (kToDo, kNotes): a new item whose
// description then holds `text`; an open dialog keeps its item and takes the text.
using TextOpener = std::function<void(const QString& text)>;
void registerTextOpener(Window window, TextOpener fn);
bool hasTextOpener(Window window);
[[nodiscard]] bool openWithText(Window window, const QString& text);

// What a new appointment, to-do or note is linked to when it opens: the record
// it was asked for from (0: none of that kind).
struct ItemPreset {
    long contact = 0;
    long project = 0;
    long consultant = 0;
};
// The record shown under the screen code g_strActiveForm, while its window is
// open, as a preset (the main window's New commands).
ItemPreset shownRecordPreset();
// A new item linked to `preset`; a `text` that is not empty goes into its
// description. An open dialog only comes to the front (and takes the text).
using NewItemOpener = std::function<void(const ItemPreset& preset, const QString& text)>;
void registerNewItemOpener(Window window, NewItemOpener fn);
bool hasNewItemOpener(Window window);
[[nodiscard]] bool openNewItem(Window window, const ItemPreset& preset, const QString& text = QString());

// ---- Dialogs of a record window --------------------------------------------
// A dialog that works on the record shown (name details, groups, visibility,
// job title, user fields of the consultant record) is opened with the record
// window that asks for it; it reaches that window only through RecordWindow.
// While none is registered the call does nothing and returns false (the
// record keeps the button disabled).
using RecordOpener = std::function<void(RecordWindow* opener)>;
void registerRecordOpener(Window window, RecordOpener fn);
bool hasRecordOpener(Window window);
[[nodiscard]] bool openForRecord(Window window, RecordWindow* opener);
// The consultant record's link search (kNewLinkConsultant) shows the search
// blocking and gives back 0 for nothing (cancelled, closed or no match), -1 for
// several matches, else the contact's key. On -1 the record runs
// kNameSrchConsultResult the same way, which gives the key picked, or -1 when it
// was closed without a pick. None registered: 0, and a line in the log.
using LinkSearch = std::function<long()>;
void registerLinkSearch(Window window, LinkSearch fn);
bool hasLinkSearch(Window window);
[[nodiscard]] long runLinkSearch(Window window);

// ---- Refresh of the open main screen ------------------------------------
// The dialogs do not know which screen opened them: after a save, delete or
// close they ask the main screen named by the screen code g_strActiveForm to
// reload, and only while that screen is open. A main screen registers its
// handler for its code while it is alive:
//
//     screens::registerRefresh(screens::kCodeContactRecord, this,
//         [this](screens::Refresh what, long consultantKey) { ... LoadApptsInfo(); ... });
//
// and a dialog calls screens::refreshActiveScreen(screens::Refresh::ApptClosed, m_lngConsID).
// The registration ends with the screen (it is held by a QPointer); a later
// registration for the same code replaces it. The handler decides what each kind
// means for it (e.g. the home page reloads for the consultant's tab on ApptClosed
// and for all consultants on ApptDeleted; screens ignore kinds they do not show).
enum class Refresh {
    ApptClosed,   // the appointment dialog closed after OK, Delete or its close box (not Cancel)
    ApptDeleted,  // the appointment dialog deleted its appointment (then closes: ApptClosed follows)
    ToDoClosed,   // a to-do dialog closed other than by Cancel
    NoteClosed,   // a note dialog closed other than by Cancel
};
// Screen codes written to g_strActiveForm by the main screens.
inline const QString kCodeHome = QStringLiteral("Home");
inline const QString kCodeToDoList = QStringLiteral("ToDo");
inline const QString kCodeContactRecord = QStringLiteral("CEnt");
inline const QString kCodeProjectRecord = QStringLiteral("PEnt");
inline const QString kCodeConsultantRecord = QStringLiteral("TEnt");
inline const QString kCodeCalDay = QStringLiteral("CDay");
inline const QString kCodeCalList = QStringLiteral("CList");
inline const QString kCodeCalMonth = QStringLiteral("CMnth");
inline const QString kCodeCalWeek = QStringLiteral("CWk");

using RefreshHandler = std::function<void(Refresh what, long consultantKey)>;
void registerRefresh(const QString& screenCode, QWidget* screen, RefreshHandler fn);
// Runs the handler registered for g_strActiveForm when that screen is open;
// true when it ran.
bool refreshActiveScreen(Refresh what, long consultantKey = 0);
// Runs the handler registered for screenCode when that screen is open, whatever
// g_strActiveForm says (the consultant to-do and note dialogs refresh the
// consultant record this way: refreshScreen(kCodeConsultantRecord, ...)).
bool refreshScreen(const QString& screenCode, Refresh what, long consultantKey = 0);

// True while the window has not been closed: it exists, and neither it nor its
// frame (up to the main window, which may be hidden in the notification area)
// has been closed or hidden.
bool IsOpen(const QWidget* w);

// A dialog's reload of the window that opened it: runs reload(w) only while
// that window is still open, and reports whether it ran.
template <class W, class F>
bool ReloadIfOpen(const QPointer<W>& w, F&& reload) {
    W* p = w.data();
    if (!p || !IsOpen(p)) return false;
    std::forward<F>(reload)(p);
    return true;
}

}  // namespace screens

Q_DECLARE_METATYPE(screens::Window)
