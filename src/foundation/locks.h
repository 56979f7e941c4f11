#pragma once
// Locks another connection holds on the database file, as the record-set layer
// meets them.
#include <QString>
#include <functional>

class QEvent;
class QObject;

namespace dao {

// How long a statement waits for a lock another connection holds before it fails with
// "Couldn't update; currently locked." (5 seconds unless set).
void setBusyTimeout(int ms);
int busyTimeout();

// Called on the waiting thread whenever a connection that may write waits for a lock:
// the program's own background reading gives way to it.
void setLockWaitHook(std::function<void()> fn);

// One action of the program, from its start to its end: a user's input, or a timer of
// the program. Within one, the window thread waits for another connection's lock once:
// after a wait has run out, the action's later statements fail at once (a screen's dozen
// reads would each wait the whole time). The next action waits again. Statements outside
// any action, and on other threads, wait each time.
class ActionScope {
public:
    // A new action: where the program runs something outside an event (start-up).
    ActionScope();
    // An event the application delivers to `receiver`. What an action sends, posts or lets
    // run in its own loops (a message box, a list's yield) belongs to it; a new action
    // begins with an event while none runs, with each timer of the program (a QTimer's;
    // a widget's own timers work for the running action), and with the user's input in a
    // loop the action has opened (a modal dialog's button: each click is the user's).
    ActionScope(const QObject* receiver, const QEvent* event);
    ~ActionScope();
    ActionScope(const ActionScope&) = delete;
    ActionScope& operator=(const ActionScope&) = delete;

private:
    friend struct ActionWait;
    void open();
    ActionScope* m_outer = nullptr;
    int m_loopLevel = 0;  // the event loops running on the thread as it began
    bool m_open = false;
    bool m_waitOver = false;
};

// Raises the error of a file another program holds locked as it is opened (3051).
[[noreturn]] void raiseFileInUse(const QString& path);

}  // namespace dao

namespace vberr {
constexpr int Locked = 3260;     // "Couldn't update; currently locked."
constexpr int FileInUse = 3051;  // cannot be opened: in use by another program, or no permission
}  // namespace vberr
