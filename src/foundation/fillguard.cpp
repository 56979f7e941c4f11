#include "foundation/fillguard.h"

#include <QCoreApplication>
#include <QVariant>

namespace modGeneral {

namespace {
// The number of the list's newest fill, kept on the list itself: it goes with the
// list, and needs nothing of the window that holds it.
constexpr const char* kFillProperty = "vkListFill";
}  // namespace

ListFill::ListFill(QObject* list, QEventLoop::ProcessEventsFlags flags) : m_list(list), m_flags(flags) {
    if (!list) return;
    m_fill = list->property(kFillProperty).toULongLong() + 1;
    list->setProperty(kFillProperty, m_fill);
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
    if (!m_list || m_list->property(kFillProperty).toULongLong() != m_fill) return false;
    return !(m_closing && m_closing());
}

}  // namespace modGeneral
