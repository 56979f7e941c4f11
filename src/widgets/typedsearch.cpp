#include "widgets/typedsearch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

namespace {
// When the program saw an event that carries no time of its own (0: made by a program).
quint64 seenNow() {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return quint64(clock.elapsed());
}
}  // namespace

TypedSearch::Moment TypedSearch::momentOf(const QKeyEvent* e) {
    if (e && e->timestamp() != 0) return {e->timestamp(), true};
    return {seenNow(), false};
}

// Times of two kinds, or a clock that went back (the window system's wraps), tell of no
// quick typing.
bool TypedSearch::within(const Moment& before, const Moment& now) {
    if (before.stamped != now.stamped || now.ms < before.ms) return false;
    return now.ms - before.ms <= quint64(qMax(0, QApplication::keyboardInputInterval()));
}

void TypedSearch::keyPressed(const QKeyEvent* e) { m_pending = momentOf(e); }

bool TypedSearch::add(const QString& letters) {
    const Moment now = m_pending.value_or(momentOf(nullptr));
    m_pending.reset();
    const bool fresh = m_typed.isEmpty() || !m_last || !within(*m_last, now);
    m_last = now;
    m_typed = fresh ? letters : m_typed + letters;
    return fresh;
}

bool TypedSearch::joins(const QKeyEvent* e) const {
    return !m_typed.isEmpty() && m_last && within(*m_last, momentOf(e));
}

void TypedSearch::clear() {
    m_typed.clear();
    m_last.reset();
    m_pending.reset();
}
