/*
 * Keeps the functions that open, refresh and check the program's windows, so that callers reach a
 * window by name without knowing its class. Each kind of function has its own map or single slot
 * in a function-local static; registering fills it and an empty function clears it. An open call
 * looks up its function, copies it and runs it, and logs a missing one. The calls that can open a
 * main screen by name, key, search term or date go through replaceScreen, where unsaved typing can
 * stop the change. Shown records and refresh handlers are stored with a QPointer, which turns null
 * when the window is destroyed.
 */
#include "screens/screens.h"

#include <QHash>

#include "foundation/modGeneral.h"
#include "foundation/unsavedtyping.h"

namespace screens {

namespace {
// Function-local so that registrations made while other files are initialised find it ready.
QHash<QString, Opener>& openers() {
    static QHash<QString, Opener> map;
    return map;
}
std::function<void(const QString&)>& searchResultsOpener() {
    static std::function<void(const QString&)> fn;
    return fn;
}
std::function<bool()>& logonOpener() {
    static std::function<bool()> fn;
    return fn;
}
std::function<void(const ReminderRequest&)>& reminderOpener() {
    static std::function<void(const ReminderRequest&)> fn;
    return fn;
}
std::function<void(bool, const QDate&)>& dayViewOpener() {
    static std::function<void(bool, const QDate&)> fn;
    return fn;
}
std::function<void(QWidget*)>& homePreparer() {
    static std::function<void(QWidget*)> fn;
    return fn;
}
std::function<void()>& homeContactsReload() {
    static std::function<void()> fn;
    return fn;
}
std::function<bool(HomeFilter)>& homeFilterRefill() {
    static std::function<bool(HomeFilter)> fn;
    return fn;
}
QHash<QString, KeyedOpener>& keyedOpeners() {
    static QHash<QString, KeyedOpener> map;
    return map;
}
QHash<QString, TextOpener>& textOpeners() {
    static QHash<QString, TextOpener> map;
    return map;
}
std::function<void(const QString&)>& apptTextOpener() {
    static std::function<void(const QString&)> fn;
    return fn;
}
// The handler usually captures its screen, so it may run only while `screen` is not null;
// refreshScreen tests this before each call.
struct RefreshEntry {
    QPointer<QWidget> screen;
    RefreshHandler fn;
};
QHash<QString, RefreshEntry>& refreshers() {
    static QHash<QString, RefreshEntry> map;
    return map;
}
QHash<QString, RecordOpener>& recordOpeners() {
    static QHash<QString, RecordOpener> map;
    return map;
}
std::function<void(int, long)>& deleteOpener() {
    static std::function<void(int, long)> fn;
    return fn;
}
// The key counts only while `window` exists and is open. A default entry, which value() returns
// for an unknown code, has no window and key 0.
struct ShownRecord {
    QPointer<QWidget> window;
    long key = 0;
};
QHash<QString, ShownRecord>& shownRecords() {
    static QHash<QString, ShownRecord> map;
    return map;
}
QHash<QString, NewItemOpener>& newItemOpeners() {
    static QHash<QString, NewItemOpener> map;
    return map;
}
QHash<QString, LinkSearch>& linkSearches() {
    static QHash<QString, LinkSearch> map;
    return map;
}
std::function<bool(int, long)>& deletedRecordCheck() {
    static std::function<bool(int, long)> fn;
    return fn;
}
std::function<LinkChoice(long)>& linkChoiceAsker() {
    static std::function<LinkChoice(long)> fn;
    return fn;
}
// A screen that takes the place of the shown one has to be in this list, or replaceScreen opens it
// without asking about typing. Names are compared as whole text, so "frmToDo" does not match
// "frmToDoList".
bool isMainScreen(const QString& window) {
    static const Window mainScreens[] = {kHome,     kNames,    kContactRecord, kProjectRecord, kConsultantRecord,
                                         kProjects, kConsultants, kToDoList, kCalMnth, kCalWeek, kCalDay, kCalList,
                                         kContQry,  kProjQry,  kNameSearchResults};
    for (const Window& w : mainScreens)
        if (w.toString() == window) return true;
    return false;
}
// A main screen replaces the shown one, the opener (or its caller) closing every window:
// each window holding typing is asked first, and one kept with its typing keeps the shown
// screen (nothing opens). The answers hold while the opener runs.
template <class Run>
void replaceScreen(const QString& window, Run&& run) {
    if (!isMainScreen(window)) {
        run();
        return;
    }
    // Constructing this does the asking. It is a named local so that it outlives run(); a
    // temporary would end before the opener starts.
    const unsavedtyping::Asked asked;
    if (asked) run();
}
// A window asked for that nothing registered: a wiring fault, never silent.
bool notRegistered(const QString& window) {
    modGeneral::LogErrors("screens.open", -1, "No opener is registered for " + window);
    // Always false, so that an open call can return this call as its own result.
    return false;
}
}  // namespace

void registerOpener(Window window, Opener fn) {
    if (fn) openers().insert(window, std::move(fn));
    else openers().remove(window);
}

bool hasOpener(Window window) { return openers().contains(window); }

// A window with nothing but a text or new-item opener gives false here, since those two maps are
// not looked at.
bool isRegistered(Window window) {
    const QString name = window;
    if (hasOpener(window) || keyedOpeners().contains(name) || recordOpeners().contains(name) ||
        linkSearches().contains(name))
        return true;
    // The single-slot openers have no map entry to find, so the name decides which slot is asked.
    if (name == kLogon.toString()) return hasLogonOpener();
    if (name == kReminder.toString()) return hasReminderOpener();
    if (name == kDelete.toString()) return hasDeleteOpener();
    if (name == kCalDay.toString()) return hasDayViewOpener();
    return false;
}

bool open(Window window) {
    const auto it = openers().constFind(window);
    if (it == openers().constEnd()) return notRegistered(window);
    const Opener fn = it.value();  // a copy: the opener may re-register
    // The true below means that an opener was registered, not that the window opened: it is also
    // returned when the user keeps the typing and the screen stays.
    replaceScreen(window, fn);
    return true;
}

bool openContactRecord(long key) { return openWithKey(kContactRecord, key); }

namespace {
QHash<QString, RecordReadCheck>& readChecks() {
    static QHash<QString, RecordReadCheck> checks;
    return checks;
}
}  // namespace

void registerRecordReadCheck(Window window, RecordReadCheck fn) {
    if (fn) readChecks().insert(window.toString(), std::move(fn));
    else readChecks().remove(window.toString());
}

bool recordReadable(Window window, long key, bool* gone) {
    // Cleared first, so the caller gets a definite answer even when no check is registered or the
    // check leaves it alone.
    if (gone) *gone = false;
    // value() gives an empty function for a window without a check, and the next line takes that
    // as readable.
    const RecordReadCheck fn = readChecks().value(window.toString());
    return !fn || fn(key, gone);
}

void setNameSearchResultsOpener(std::function<void(const QString&)> fn) {
    searchResultsOpener() = std::move(fn);
    // The plain opener keeps hasOpener() true for the window name.
    if (searchResultsOpener())
        registerOpener(kNameSearchResults, [] { searchResultsOpener()(modGeneral::g_strNameSearchSQL); });
    else
        registerOpener(kNameSearchResults, {});
}

bool openNameSearchResults(const QString& term) {
    const auto fn = searchResultsOpener();  // a copy: the opener may re-register
    if (!fn) return notRegistered(kNameSearchResults);
    // Uses the slot directly, because the plain opener would list g_strNameSearchSQL instead of
    // `term`. Capturing by reference works since replaceScreen runs the function before it
    // returns.
    replaceScreen(kNameSearchResults, [&] { fn(term); });
    return true;
}

bool openHome() { return open(kHome); }
bool openPreferences() { return open(kPreferences); }

void setHomePreparer(std::function<void(QWidget* owner)> fn) { homePreparer() = std::move(fn); }
// An empty slot is passed over without a log line, unlike in open(); the same holds for
// reloadHomeContacts and refillHomeFilter.
void prepareHome(QWidget* owner) {
    if (const auto fn = homePreparer()) fn(owner);
}
void setHomeContactsReload(std::function<void()> fn) { homeContactsReload() = std::move(fn); }
void reloadHomeContacts() {
    if (const auto fn = homeContactsReload()) fn();
}
void setHomeFilterRefill(std::function<bool(HomeFilter)> fn) { homeFilterRefill() = std::move(fn); }
bool refillHomeFilter(HomeFilter which) {
    const auto fn = homeFilterRefill();
    return fn ? fn(which) : false;
}

void setLogonOpener(std::function<bool()> fn) { logonOpener() = std::move(fn); }
bool hasLogonOpener() { return bool(logonOpener()); }
// The true or false of the logon itself is passed back, whereas for most openers here true says no
// more than that a function was registered.
bool openLogon() {
    const auto fn = logonOpener();
    return fn ? fn() : notRegistered(kLogon);
}

void setReminderOpener(std::function<void(const ReminderRequest&)> fn) { reminderOpener() = std::move(fn); }
bool hasReminderOpener() { return bool(reminderOpener()); }
bool openReminder(const ReminderRequest& r) {
    const auto fn = reminderOpener();
    if (!fn) return notRegistered(kReminder);
    fn(r);
    return true;
}

void setDeleteOpener(std::function<void(int, long)> fn) { deleteOpener() = std::move(fn); }
bool hasDeleteOpener() { return bool(deleteOpener()); }
bool openDelete(int type, long key) {
    const auto fn = deleteOpener();
    if (!fn) return notRegistered(kDelete);
    fn(type, key);
    return true;
}

// One record is kept per code: registering key 15 under "PEnt" after key 12 replaces it, and
// shownRecord then gives 15. A null window removes the entry.
void registerShownRecord(const QString& screenCode, QWidget* window, long key) {
    if (window) shownRecords().insert(screenCode, ShownRecord{QPointer<QWidget>(window), key});
    else shownRecords().remove(screenCode);
}

long shownRecord(const QString& screenCode) {
    const ShownRecord r = shownRecords().value(screenCode);
    // The entry of a closed window may still be in the map, so its key is given out only after the
    // window is tested.
    return r.window && IsOpen(r.window) ? r.key : 0;
}

// At most one field is filled. With another active code, such as "Home", or with the record window
// closed, all three stay 0.
ItemPreset shownRecordPreset() {
    const QString& code = modGeneral::g_strActiveForm;
    ItemPreset p;
    if (code == kCodeContactRecord) p.contact = shownRecord(code);
    else if (code == kCodeProjectRecord) p.project = shownRecord(code);
    else if (code == kCodeConsultantRecord) p.consultant = shownRecord(code);
    return p;
}

void registerKeyedOpener(Window window, KeyedOpener fn) {
    if (fn) {
        keyedOpeners().insert(window, std::move(fn));
        // Looks the keyed opener up again at each call, so a replacement takes effect here too.
        // For a main screen, open() then passes through replaceScreen twice, the inner pass while
        // the outer answers still hold.
        registerOpener(window, [window] { openWithKey(window, 0); });
    } else {
        // Both entries go together: a plain opener left behind would keep hasOpener() true for a
        // window that can no longer open.
        keyedOpeners().remove(window);
        registerOpener(window, {});
    }
}

bool hasKeyedOpener(Window window) { return keyedOpeners().contains(window); }

// With key 12, kProjectRecord is a main screen, so typing is asked about before fn(12) runs; kAppt
// is not, so fn(12) runs at once.
bool openWithKey(Window window, long key) {
    const auto it = keyedOpeners().constFind(window);
    if (it == keyedOpeners().constEnd()) return notRegistered(window);
    const KeyedOpener fn = it.value();
    replaceScreen(window, [&] { fn(key); });
    return true;
}

bool openAppt(long key) { return openWithKey(kAppt, key); }

// This slot is separate from textOpeners: setting it does not make hasTextOpener(kAppt) true, and
// openWithText does not use it.
void setApptTextOpener(std::function<void(const QString&)> fn) { apptTextOpener() = std::move(fn); }
bool openApptWithText(const QString& text) {
    const auto fn = apptTextOpener();
    if (!fn) return notRegistered(kAppt);
    fn(text);
    return true;
}

void registerTextOpener(Window window, TextOpener fn) {
    if (fn) textOpeners().insert(window, std::move(fn));
    else textOpeners().remove(window);
}

bool hasTextOpener(Window window) { return textOpeners().contains(window); }

// Runs the function without the typing question of replaceScreen, as openNewItem and openForRecord
// also do. A main screen opened this way would replace the shown one unasked.
bool openWithText(Window window, const QString& text) {
    const auto it = textOpeners().constFind(window);
    if (it == textOpeners().constEnd()) return notRegistered(window);
    const TextOpener fn = it.value();
    fn(text);
    return true;
}

void registerNewItemOpener(Window window, NewItemOpener fn) {
    if (fn) newItemOpeners().insert(window, std::move(fn));
    else newItemOpeners().remove(window);
}

bool hasNewItemOpener(Window window) { return newItemOpeners().contains(window); }

bool openNewItem(Window window, const ItemPreset& preset, const QString& text) {
    const auto it = newItemOpeners().constFind(window);
    if (it == newItemOpeners().constEnd()) return notRegistered(window);
    const NewItemOpener fn = it.value();
    fn(preset, text);
    return true;
}

void registerLinkSearch(Window window, LinkSearch fn) {
    if (fn) linkSearches().insert(window, std::move(fn));
    else linkSearches().remove(window);
}

bool hasLinkSearch(Window window) { return linkSearches().contains(window); }

long runLinkSearch(Window window) {
    const auto it = linkSearches().constFind(window);
    if (it == linkSearches().constEnd()) {
        notRegistered(window);
        // The same 0 as a search that found nothing; the log line is what tells the two apart.
        return 0;
    }
    const LinkSearch fn = it.value();
    return fn();
}

void registerRefresh(const QString& screenCode, QWidget* screen, RefreshHandler fn) {
    // Removal goes by the code alone, whichever screen had registered it.
    if (!screen || !fn) {
        refreshers().remove(screenCode);
        return;
    }
    refreshers().insert(screenCode, RefreshEntry{QPointer<QWidget>(screen), std::move(fn)});
}

bool refreshActiveScreen(Refresh what, long consultantKey) {
    return refreshScreen(modGeneral::g_strActiveForm, what, consultantKey);
}

bool refreshScreen(const QString& code, Refresh what, long consultantKey) {
    const auto it = refreshers().constFind(code);
    if (it == refreshers().constEnd()) return false;
    const RefreshEntry entry = it.value();  // a copy: the handler may re-register
    // The screen was destroyed, so its entry is of no more use and is dropped.
    if (!entry.screen) {
        refreshers().remove(code);
        return false;
    }
    // A closed or hidden screen that still exists keeps its entry, so its handler works again once
    // it is shown.
    if (!IsOpen(entry.screen)) return false;
    entry.fn(what, consultantKey);
    return true;
}

void registerRecordOpener(Window window, RecordOpener fn) {
    if (fn) recordOpeners().insert(window, std::move(fn));
    else recordOpeners().remove(window);
}

bool hasRecordOpener(Window window) { return recordOpeners().contains(window); }

bool openForRecord(Window window, RecordWindow* opener) {
    const auto it = recordOpeners().constFind(window);
    if (it == recordOpeners().constEnd()) return notRegistered(window);
    const RecordOpener fn = it.value();
    fn(opener);
    return true;
}

void setDeletedRecordCheck(std::function<bool(int, long)> fn) { deletedRecordCheck() = std::move(fn); }
bool recordDeleted(int type, long key) {
    const auto fn = deletedRecordCheck();
    return fn ? fn(type, key) : false;
}

void setLinkChoiceAsker(std::function<LinkChoice(long)> fn) { linkChoiceAsker() = std::move(fn); }
bool hasLinkChoiceAsker() { return bool(linkChoiceAsker()); }
LinkChoice askLinkChoice(long contactKey) {
    const auto fn = linkChoiceAsker();
    if (!fn) {
        // No Window constant has this name, so it is passed to the log as text.
        notRegistered(QStringLiteral("frmSwtContact"));
        return LinkChoice::Closed;
    }
    return fn(contactKey);
}

// Sets the slot alone and, unlike setNameSearchResultsOpener, adds no plain opener, so
// hasOpener(kCalDay) does not change.
void setDayViewOpener(std::function<void(bool, const QDate&)> fn) { dayViewOpener() = std::move(fn); }
bool hasDayViewOpener() { return bool(dayViewOpener()); }
bool openDayView(bool isSystem, const QDate& date) {
    const auto fn = dayViewOpener();
    if (!fn) return notRegistered(kCalDay);
    replaceScreen(kCalDay, [&] { fn(isSystem, date); });
    return true;
}

bool IsOpen(const QWidget* w) {
    if (!w) return false;
    const modGeneral::MainWindowLink* link = modGeneral::MainWindow();
    // The cast serves just to call mainWidget(); the result is compared and not changed.
    const QWidget* mainW = link ? const_cast<modGeneral::MainWindowLink*>(link)->mainWidget() : nullptr;
    // isHidden() tells whether a widget was itself hidden, not whether its parent was, so each
    // parent is tested in turn: a list inside a closed frame counts as closed.
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        // The main window may be hidden in the notification area: its windows are still open.
        if (p == mainW) return true;
        if (p->isHidden()) return false;
    }
    // Reached when the chain of parents ends without meeting the main window, as for a window
    // without a parent; nothing on the way was hidden, so it is open.
    return true;
}

}  // namespace screens
