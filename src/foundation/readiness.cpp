#include "foundation/readiness.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

#include "foundation/locks.h"
#include "foundation/seams.h"

namespace modGeneral {

namespace {
// Counts the events delivered in the program but those of `ignored` and of the loop's own
// idle check (a posted event is work that the event loop's own answer does not report).
class EventCount : public QObject {
public:
    EventCount() { QCoreApplication::instance()->installEventFilter(this); }
    quint64 count = 0;
    const QObject* ignored = nullptr;
    bool eventFilter(QObject* watched, QEvent*) override {
        if (watched != ignored && !dao::ActionScope::isIdleCheck(watched)) ++count;
        return false;
    }
};
}  // namespace

double untilReady(const QElapsedTimer& clock, double quietMs, double capMs, bool* capped) {
    RefuseModalWaitInsideWork("waiting until the program is ready");
    static EventCount* events = new EventCount;
    QTimer wake;
    wake.setSingleShot(true);
    QObject::connect(&wake, &QTimer::timeout, [] {});
    events->ignored = &wake;
    QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
    const double began = clock.nsecsElapsed() / 1e6;
    double last = began;
    bool cut = false;
    for (;;) {
        const quint64 before = events->count;
        loop->processEvents(QEventLoop::AllEvents);
        const double now = clock.nsecsElapsed() / 1e6;
        if (events->count != before) {
            last = now;
            if ((cut = now - began >= capMs)) break;  // work that never ends
            continue;
        }
        if (now - last >= quietMs) break;
        if ((cut = now - began >= capMs)) break;
        // Nothing to do: sleep until something comes or the quiet time is up.
        wake.start(std::max(1, int(quietMs - (now - last))));
        loop->processEvents(QEventLoop::WaitForMoreEvents);
        wake.stop();
        if (events->count != before) last = clock.nsecsElapsed() / 1e6;
    }
    events->ignored = nullptr;
    if (capped) *capped = cut;
    return last;
}

}  // namespace modGeneral
