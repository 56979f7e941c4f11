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
#include <QDate>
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

// The contact record for g_lngContactID (the caller has set it and closed the other windows).
bool openContactRecord();
// The name search results for a typed term: puts the term (not SQL) into
// g_strNameSearchSQL, then opens the result window, which reads it while it loads.
bool openNameSearchResults(const QString& term);
void setNameSearchResultsOpener(std::function<void(const QString& term)> fn);
// The home page.
bool openHome();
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

// The calendar's day view, opened on today (isSystem) or on the given date. The
// caller has closed the other windows; the values are handed to the view's load.
inline const QString kCalDay = QStringLiteral("frmCalDay");
void setDayViewOpener(std::function<void(bool isSystem, const QDate& date)> fn);
bool hasDayViewOpener();
bool openDayView(bool isSystem, const QDate& date);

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
