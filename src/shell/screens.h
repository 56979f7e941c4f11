#pragma once
// Openers of the program's windows, by window name. The main window reaches
// every screen and dialog through here, so each window registers how it is
// opened in its own source file and the main window needs no header of it:
//
//     static screens::Registration reg("frmNames", [] { ... load and show ... });
//
// A command whose window has no opener yet stays disabled.
//
// Also here: the rule that a dialog reloads the window that opened it only
// while that window is still open.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <utility>

namespace screens {

using Opener = std::function<void()>;

// Registers the opener of a window; a later registration replaces an earlier one,
// an empty function removes it.
void registerOpener(const QString& window, Opener fn);
bool hasOpener(const QString& window);
// Runs the window's opener; false when none is registered.
bool open(const QString& window);

struct Registration {
    Registration(const QString& window, Opener fn) { registerOpener(window, std::move(fn)); }
};

// Window names used by the main window (the class names of the windows).
inline const QString kContactRecord = QStringLiteral("frmContEntry");
inline const QString kNameSearchResults = QStringLiteral("frmNameSrchResult");
inline const QString kHome = QStringLiteral("frmHome");
inline const QString kPreferences = QStringLiteral("frmPreference");
inline const QString kLogon = QStringLiteral("frmPassLogon");
inline const QString kReminder = QStringLiteral("frmReminder2");
inline const QString kDelete = QStringLiteral("frmDelete");
inline const QString kImportContacts = QStringLiteral("frmImportContacts");
inline const QString kNameAdd = QStringLiteral("frmNameAdd");

// The contact record for g_lngContactID (the caller has set it and closed the other windows).
bool openContactRecord();
// The name search results for a typed term: puts the term (not SQL) into
// g_strNameSearchSQL, then opens the result window, which reads it while it loads.
bool openNameSearchResults(const QString& term);
void setNameSearchResultsOpener(std::function<void(const QString& term)> fn);
// The home page.
bool openHome();
// The home page's list of newest contacts, reloaded only while the home page is
// open (a closed home page stays closed); the home page registers the reload.
void setHomeContactsReload(std::function<void()> fn);
void reloadHomeContacts();
// The preferences dialog, shown without blocking.
bool openPreferences();

// The start-up logon, shown blocking over the main window. The opener returns
// true when a correct user name and password were given. With no logon window
// registered the logon cannot pass.
void setLogonOpener(std::function<bool()> fn);
bool hasLogonOpener();
bool openLogon();

// The reminder window for one due reminder, shown blocking.
struct ReminderRequest {
    long remindID = 0;
    long apptID = 0;
    long toDoID = 0;
    QString type;  // "AP", "TD" or "TC"
};
void setReminderOpener(std::function<void(const ReminderRequest&)> fn);
bool hasReminderOpener();
bool openReminder(const ReminderRequest& r);

// The cascading delete window for the shown record: 1 contact, 2 project, 3 consultant.
void setDeleteOpener(std::function<void(int type)> fn);
bool hasDeleteOpener();
bool openDelete(int type);

// ---- Item dialogs opened by key -------------------------------------------
// The appointment and to-do dialogs: key 0 opens a new item (g_lngEditMode 0),
// any other key the stored item (g_lngEditMode 2 and the dialog's key). Each
// dialog registers its opener from its own file; while none is registered the
// call does nothing and returns false. A dialog that is open already only comes
// to the front and keeps what it shows.
inline const QString kAppt = QStringLiteral("frmAppt");
inline const QString kToDo = QStringLiteral("frmToDo");
inline const QString kToDoConsultants = QStringLiteral("frmToDoConsultants");
inline const QString kNotes = QStringLiteral("frmNotes");

using KeyedOpener = std::function<void(long key)>;
// Also registers the plain opener of the window (key 0), so that the main
// window's New command for it is enabled.
void registerKeyedOpener(const QString& window, KeyedOpener fn);
bool hasKeyedOpener(const QString& window);
bool openWithKey(const QString& window, long key);
// openWithKey(kAppt, key).
bool openAppt(long key);
// A new appointment whose description box then holds `text` (the records'
// "Save it as an Appt"); an open dialog keeps its appointment and takes the text.
void setApptTextOpener(std::function<void(const QString& text)> fn);
bool openApptWithText(const QString& text);
// The same for the to-do and note dialogs (kToDo, kNotes): a new item whose
// description then holds `text`; an open dialog keeps its item and takes the text.
using TextOpener = std::function<void(const QString& text)>;
void registerTextOpener(const QString& window, TextOpener fn);
bool hasTextOpener(const QString& window);
bool openWithText(const QString& window, const QString& text);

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
