#include "widgets/fillguard.h"

#include <QCoreApplication>
#include <QHash>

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
}  // namespace

ListFill::ListFill(QObject* list, QEventLoop::ProcessEventsFlags flags) : m_list(list), m_flags(flags) {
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

bool ListFill::yield() {
    QCoreApplication::processEvents(m_flags);
    return current();
}

bool ListFill::current() const {
    if (!m_list || newestFills().value(m_list.data()) != m_fill) return false;
    return !(m_closing && m_closing());
}

}  // namespace modGeneral
