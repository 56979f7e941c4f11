#pragma once
// Locks another connection holds on the database file, as the record-set layer
// meets them: how long a statement waits, once per action of the program, and the
// errors a lock raises.
#include <QEventLoop>
#include <QString>
#include <functional>
#include <memory>

#include "foundation/seams.h"

class QEvent;
class QObject;
struct sqlite3;

namespace dao {

// How long a statement waits for a lock another connection holds before it fails with
// "Couldn't update; currently locked." (5 seconds unless set).
void setBusyTimeout(int ms);
int busyTimeout();

// Called on the waiting thread whenever a connection that may write waits for a lock:
// the program's own background reading gives way to it.
void setLockWaitHook(std::function<void()> fn);

struct ActionState;

// One action of the program, from its start until the event loop has nothing left to
// do: a user's input with everything it causes (press, release, the work they post and
// the paints that follow share one action), or a timer of the program. Within one, the
// window thread waits for another connection's lock once: after a wait has run out,
// the action's later statements fail at once (a screen's dozen reads would each wait
// the whole time). The next action waits again. Statements outside any action, and on
// other threads, wait each time.
class ActionScope {
public:
    // A new action for as long as the scope lasts: where the program runs something
    // outside an event (start-up).
    ActionScope();
    // An event the application delivers to `receiver`. What an action sends, posts or lets
    // run in its own loops (a message box) belongs to it, and so do further events
    // while the loop has not gone idle since; a new action begins with an event once the
    // loop has been idle, with each timer of the program (a QTimer's; a widget's own
    // timers work for the running action), and with the user's input in a loop the
    // action has opened (a modal dialog's button, its window's close button, or a click
    // delivered while a long fill lets events run: each is the user's). Outside any event
    // loop (start-up, a test's own calls) an event is an action of its own.
    ActionScope(const QObject* receiver, const QEvent* event);
    ~ActionScope();
    ActionScope(const ActionScope&) = delete;
    ActionScope& operator=(const ActionScope&) = delete;

    // Whether the running action has already met another connection's lock (its one
    // wait ran out): its further statements would fail at once. Cheap; a list asks it
    // before reading a page it would only fail to read (and shows the page once a
    // later action can read it). False outside any action and off the window thread.
    static bool lockMet();

    // Follows the window thread's event loop, so that an action ends when the loop has
    // nothing left to do. Called once the application object exists.
    static void followEventLoop();

    // Whether `o` is the timer by which the loop's idleness is confirmed: bookkeeping of
    // the event loop, not work of the program.
    static bool isIdleCheck(const QObject* o);

private:
    friend struct ActionWait;
    ActionScope* m_outer = nullptr;
    int m_level = 0;                        // the loops running as it began
    std::shared_ptr<ActionState> m_action;  // null: the event loop's own idle check
};

// Lets pending events run in the middle of an action (a long fill or export letting the
// window answer): as in a modal dialog's loop, the user's input among them is an action
// of its own, while what the action itself posted still belongs to it.
void letEventsRun(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

// Raises the error of a file another program holds locked as it is opened (3051).
[[noreturn]] void raiseFileInUse(const QString& path);

// Whether an SQLite result code says another connection holds the file: not a fault of
// the file, and gone when the lock is.
bool isLock(int sqliteCode);
// Raises the error of a statement that met another connection's lock (3260).
[[noreturn]] void raiseLocked();

// One connection's wait for another connection's lock, as SQLite's own busy timeout
// waits, but once per action (see ActionScope). Lives as long as its connection.
class LockWait {
public:
    // `mayWrite`: while it waits, the program's own background reading gives way
    // (setLockWaitHook); a read-only connection's wait does not ask that.
    void install(sqlite3* db, bool mayWrite);

private:
    static int onBusy(void* self, int count);
    Stopwatch m_since;  // since the statement waiting began waiting (the steady clock)
    bool m_mayWrite = false;
};

}  // namespace dao

namespace vberr {
constexpr int Locked = 3260;     // "Couldn't update; currently locked."
constexpr int FileInUse = 3051;  // cannot be opened: in use by another program, or no permission
}  // namespace vberr
