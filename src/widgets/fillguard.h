#pragma once
// List fills that let pending window events run between their rows, so that a
// long fill keeps the program responsive. While the events run, anything may
// happen: the window holding the list may close, or a handler may start a
// newer fill of the same list. The guard answers, after each yield, whether the
// fill may go on; a fill told to stop touches nothing more and returns.
//
//     modGeneral::ListFill fill(lvRows);   // lvRows: the list (any object) being filled
//     for (; !rs.eof(); rs.moveNext()) {
//         if (!fill.yield()) return;       // closed, or a newer fill owns the list
//         ...add a row...
//     }
//
// A newer fill of the same list abandons an older one at the older one's next
// yield. Fills of different lists do not affect each other.
#include <QEventLoop>
#include <QPointer>
#include <functional>

namespace modGeneral {

class ListFill {
public:
    // Begins a fill of `list`; a fill of it that is still running becomes stale.
    // `flags` are those of the yields (ExcludeUserInputEvents keeps clicks and keys
    // for after the fill).
    explicit ListFill(QObject* list, QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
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

    // Lets pending window events run, then tells whether the fill may go on.
    bool yield();
    // Whether the fill may go on (its list is still there and no newer fill has
    // begun), without letting events run.
    bool current() const;

private:
    QPointer<QObject> m_list;
    qulonglong m_fill = 0;
    QEventLoop::ProcessEventsFlags m_flags;
    std::function<bool()> m_closing;
    bool m_blocking = false;
    bool m_wasBlocked = false;
};

}  // namespace modGeneral
