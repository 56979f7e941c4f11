#include "foundation/locks.h"

#include <sqlite3.h>

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <iterator>
#include <vector>

#include "foundation/work.h"
#include "foundation/vberror.h"

namespace dao {

// ---- how long a statement waits --------------------------------------------

static std::atomic<int> g_busyTimeout{5000};
void setBusyTimeout(int ms) { g_busyTimeout = ms; }
int busyTimeout() { return g_busyTimeout; }

static std::function<void()>& lockWaitHook() {
    static std::function<void()> fn;
    return fn;
}
void setLockWaitHook(std::function<void()> fn) { lockWaitHook() = std::move(fn); }

// ---- actions ---------------------------------------------------------------

// One action's wait for locks, shared by the events that belong to it.
struct ActionState {
    explicit ActionState(int loops) : level(loops) {}
    const int level;  // the event loops (and letEventsRun turns) running as it began
    bool waitOver = false;
};

namespace {
// The actions of one thread (only the window thread's are asked).
struct ActionThread {
    ActionScope* frame = nullptr;  // the innermost event or scope being handled
    int turns = 0;                 // letEventsRun calls running
    // At each loop level, the action whose events ran there last: it goes on while
    // that loop has more to do.
    std::vector<std::shared_ptr<ActionState>> going;
    // Whether a loop that has nothing left to do is idle indeed: a timer due at once
    // runs only after the events and timers already due; the loop is idle when it
    // comes to wait again with nothing run since the timer was started but the timer.
    QPointer<QTimer> idleCheck;
    bool checking = false;
    bool checked = false;
    quint64 delivered = 0;  // events since the check began

    int level() const { return QThread::currentThread()->loopLevel() + turns; }
    // Loops above `level` have ended: their actions with them.
    void endAbove(int level) {
        if (int(going.size()) > level + 1) going.resize(size_t(level) + 1);
    }
    std::shared_ptr<ActionState> goingAt(int level) const {
        return level < int(going.size()) ? going[size_t(level)] : nullptr;
    }
};
thread_local ActionThread t_actions;

// The window thread's loop is about to wait for events.
void loopWaits() {
    ActionThread& t = t_actions;
    const int level = t.level();
    t.endAbove(level);
    if (!t.goingAt(level)) return;
    if (t.checked && t.delivered == 0) {
        t.going[size_t(level)].reset();
        t.checked = false;
    } else if (!t.checking && t.idleCheck) {
        t.checking = true;
        t.checked = false;
        t.delivered = 0;
        t.idleCheck->start();
    }
}
}  // namespace

ActionScope::ActionScope() {
    ActionThread& t = t_actions;
    m_level = t.level();
    m_action = std::make_shared<ActionState>(m_level);
    m_outer = t.frame;
    t.frame = this;
}
ActionScope::ActionScope(const QObject* receiver, const QEvent* event) {
    ActionThread& t = t_actions;
    if (receiver && receiver == t.idleCheck.data()) return;
    ++t.delivered;
    m_level = t.level();
    t.endAbove(m_level);
    const ActionState* running = t.frame ? t.frame->m_action.get() : nullptr;
    const bool programTimer = event->type() == QEvent::Timer && receiver && !receiver->isWidgetType();
    // The user's own input; what the window system sends on for the same input, at the
    // same loop level, belongs to the action it began.
    const bool input = event->spontaneous() && (event->isInputEvent() || event->type() == QEvent::Close);
    if (!programTimer) {
        if (running && running->level == m_level)
            m_action = t.frame->m_action;
        else if (auto going = t.goingAt(m_level))
            m_action = std::move(going);
        else if (running && !input)
            m_action = t.frame->m_action;
    }
    if (!m_action) m_action = std::make_shared<ActionState>(m_level);
    // Outside any loop (start-up, shut-down) nothing would end it: it ends with its event.
    if (m_level > 0 && m_action->level == m_level) {
        if (int(t.going.size()) <= m_level) t.going.resize(size_t(m_level) + 1);
        t.going[size_t(m_level)] = m_action;
    }
    m_outer = t.frame;
    t.frame = this;
}
ActionScope::~ActionScope() {
    if (!m_action) return;
    ActionThread& t = t_actions;
    t.frame = m_outer;
    t.endAbove(m_level);  // the loops it opened have ended
}

void ActionScope::followEventLoop() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return;
    QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
    ActionThread& t = t_actions;
    if (!loop || t.idleCheck) return;
    auto* check = new QTimer(app);
    check->setSingleShot(true);
    check->setInterval(0);
    t.idleCheck = check;
    QObject::connect(check, &QTimer::timeout, check, [] {
        t_actions.checking = false;
        t_actions.checked = true;
    });
    QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, check, loopWaits);
    // An event loop turning inside a piece of work (a dialog's own loop, say) would let a
    // click or a timer act on a half-done opening or write, and keeps other programs out.
    const auto watch = [] {
        if (workHeld()) reportBreach("the event loop ran inside a piece of work");
    };
    QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, check, watch);
    QObject::connect(loop, &QAbstractEventDispatcher::awake, check, watch);
}

bool ActionScope::isIdleCheck(const QObject* o) {
    return o && o == t_actions.idleCheck.data();
}

void letEventsRun(QEventLoop::ProcessEventsFlags flags) {
    // Inside a piece of work nothing else runs: the fill or export goes on without a turn.
    if (workHeld()) return;
    ActionThread& t = t_actions;
    const int level = t.level();
    ++t.turns;
    struct Back {
        ActionThread& t;
        int level;
        ~Back() {
            --t.turns;
            t.endAbove(level);
        }
    } back{t, level};
    QCoreApplication::processEvents(flags);
}

// The running action's wait for locks, on the window thread; none elsewhere.
struct ActionWait {
    static ActionState* current() {
        const QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread()) return nullptr;
        const ActionScope* frame = t_actions.frame;
        return frame ? frame->m_action.get() : nullptr;
    }
    static bool over(const ActionState* a) { return a && a->waitOver; }
    static void end(ActionState* a) {
        if (a) a->waitOver = true;
    }
};

bool ActionScope::lockMet() { return ActionWait::over(ActionWait::current()); }

// ---- the wait --------------------------------------------------------------

// Waits for another connection's lock as SQLite's own busy timeout does, once per action
// (see ActionScope).
int LockWait::onBusy(void* p, int count) {
    auto* w = static_cast<LockWait*>(p);
    ActionState* action = ActionWait::current();
    if (ActionWait::over(action)) return 0;
    if (count == 0) w->m_since.start();
    if (w->m_mayWrite && lockWaitHook()) lockWaitHook()();
    const qint64 waited = w->m_since.elapsed();
    const int limit = g_busyTimeout;
    if (waited >= limit) {
        ActionWait::end(action);
        return 0;
    }
    static const int steps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const int step = count < int(std::size(steps)) ? steps[count] : 100;
    SteadySleep(qMin<qint64>(step, limit - waited));
    return 1;
}

void LockWait::install(sqlite3* db, bool mayWrite) {
    m_mayWrite = mayWrite;
    sqlite3_busy_handler(db, onBusy, this);
}

// ---- what a lock raises ----------------------------------------------------

// Another connection holds the file: not a fault of the file, and gone when the lock is.
bool isLock(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }
void raiseLocked() { RaiseError(vberr::Locked, "Couldn't update; currently locked."); }

void raiseFileInUse(const QString& path) {
    RaiseError(vberr::FileInUse, "The file '" + QDir::toNativeSeparators(path) +
                                     "' is in use by another program: it cannot be opened until that program lets "
                                     "it go.");
}

}  // namespace dao
