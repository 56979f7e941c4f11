#pragma once
// List fills that let pending window events run now and then between their
// rows, so that a long fill keeps the program responsive. Events run at most
// once in a while (kYieldEveryMs of fill by default), not after every row: each
// turn of the event loop lays the list out and paints it again, which costs far
// more than a row. While the events run, anything may happen: the window
// holding the list may close, or a handler may start a newer fill of the same
// list. The guard answers, after each yield, whether the fill may go on; a fill
// told to stop touches nothing more and returns.
//
//     modGeneral::ListFill fill(lvRows);   // lvRows: the list (any object) being filled
//     for (; !rs.eof(); rs.moveNext()) {
//         if (!fill.yield()) return;       // closed, or a newer fill owns the list
//         ...add a row...
//     }
//
// A list that shows rows handed to it in batches asks due() first, and hands
// over the rows gathered so far only then, so that it is laid out once a batch.
//
// A newer fill of the same list abandons an older one at the older one's next
// yield. Fills of different lists do not affect each other.
#include <QEventLoop>
#include <QPointer>
#include <functional>

namespace modGeneral {

// The clock fills are paced by, in nanoseconds: a steady clock unless replaced
// (tests make time pass as they need); nullptr gives the steady clock back.
void setFillClock(std::function<qint64()> nowNs);

class ListFill {
public:
    // How often a fill lets events run: well within the time a click or key may wait.
    static constexpr int kYieldEveryMs = 30;

    // Begins a fill of `list`; a fill of it that is still running becomes stale.
    // `flags` are those of the yields (ExcludeUserInputEvents keeps clicks and keys
    // for after the fill); events run once `everyMs` of fill have passed since they
    // last ran (0: at every yield).
    explicit ListFill(QObject* list, QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents,
                      int everyMs = kYieldEveryMs);
    ~ListFill();  // gives back the list's signals (blockSignals)
    ListFill(const ListFill&) = delete;
    ListFill& operator=(const ListFill&) = delete;

    // Also stops the fill once `closing` answers true: the window's own word that it
    // is closing (a window deleted on close is deleted only after the fill returns).
    // Asked only while the list is still there.
    void stopWhen(std::function<bool()> closing) { m_closing = std::move(closing); }

    // Keeps the list's signals blocked until the fill ends, as a QSignalBlocker
    // would, but harmless when the list goes during the fill.
    void blockSignals();

    // Whether the next yield lets events run.
    bool due() const;
    // Lets pending window events run when they are due, then tells whether the
    // fill may go on.
    bool yield();
    // Lets pending window events run now, whatever the time (a list's first screen
    // shown at once), then tells whether the fill may go on.
    bool yieldNow();
    // Whether the fill may go on (its list is still there and no newer fill has
    // begun), without letting events run.
    bool current() const;

private:
    QPointer<QObject> m_list;
    qulonglong m_fill = 0;
    QEventLoop::ProcessEventsFlags m_flags;
    int m_everyMs;
    qint64 m_turnNs = 0;  // when events last ran, or the fill began
    // The clock is read every m_stride-th question, fewer the quicker the rows come.
    mutable int m_stride = 1;
    mutable int m_untilCheck = 1;
    mutable qint64 m_checkedNs = 0;
    mutable bool m_due = false;
    bool m_current = true;  // the answer when events last ran: nothing else changes it
    std::function<bool()> m_closing;
    bool m_blocking = false;
    bool m_wasBlocked = false;
};

}  // namespace modGeneral
