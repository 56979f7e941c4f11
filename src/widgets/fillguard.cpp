#include "widgets/fillguard.h"

#include <QElapsedTimer>
#include <QHash>

#include "foundation/locks.h"

namespace modGeneral {

namespace {
// The number of each list's newest fill. A fill asks after every row, so the
// number is kept where it is found at once (not as a property of the list, whose
// lookup walks the class's property names first); it goes when the list goes.
QHash<const QObject*, qulonglong>& newestFills() {
    // Never destroyed: a list may go after the program's statics have.
    static auto* fills = new QHash<const QObject*, qulonglong>;
    return *fills;
}
std::function<qint64()>& fillClock() {
    static std::function<qint64()> clock;
    return clock;
}

qint64 nowNs() {
    if (const auto& clock = fillClock()) return clock();
    static const QElapsedTimer steady = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return steady.nsecsElapsed();
}
}  // namespace

void setFillClock(std::function<qint64()> nowNs) { fillClock() = std::move(nowNs); }

ListFill::ListFill(QObject* list, QEventLoop::ProcessEventsFlags flags, int everyMs)
    : m_list(list), m_flags(flags), m_everyMs(everyMs) {
    m_turnNs = nowNs();
    if (!list) return;
    auto& fills = newestFills();
    auto it = fills.find(list);
    if (it == fills.end()) {
        it = fills.insert(list, 0);
        QObject::connect(list, &QObject::destroyed, [](QObject* gone) { newestFills().remove(gone); });
    }
    m_fill = ++*it;
}

ListFill::~ListFill() {
    if (m_blocking && m_list) m_list->blockSignals(m_wasBlocked);
}

void ListFill::blockSignals() {
    if (!m_list || m_blocking) return;
    m_wasBlocked = m_list->blockSignals(true);
    m_blocking = true;
}

bool ListFill::due() const {
    if (m_everyMs <= 0 || m_due) return true;
    // A row may take well under a microsecond: the clock is read about every
    // millisecond of rows, not at each, and at each row again once rows come slowly.
    if (--m_untilCheck > 0) return false;
    constexpr int kMaxStride = 128;
    const qint64 ns = nowNs() - m_turnNs;
    const qint64 sinceCheck = ns - m_checkedNs;
    m_checkedNs = ns;
    if (sinceCheck < 500'000 && m_stride < kMaxStride) m_stride *= 2;
    else if (sinceCheck > 2'000'000) m_stride = 1;  // the rows came slower
    m_untilCheck = m_stride;
    m_due = ns >= qint64(m_everyMs) * 1'000'000;
    return m_due;
}

bool ListFill::yield() {
    if (!due()) return m_current && m_list;
    return yieldNow();
}

bool ListFill::yieldNow() {
    // A click delivered here is the user's own action, not the fill's.
    dao::letEventsRun(m_flags);
    m_turnNs = nowNs();  // the events' own time is not fill time
    m_checkedNs = 0;
    m_due = false;
    m_current = current();
    return m_current;
}

bool ListFill::current() const {
    if (!m_list || newestFills().value(m_list.data()) != m_fill) return false;
    return !(m_closing && m_closing());
}

}  // namespace modGeneral
