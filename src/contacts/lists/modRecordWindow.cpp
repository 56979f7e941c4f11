#include "contacts/lists/modRecordWindow.h"

#include <QMdiSubWindow>
#include <QWidget>

namespace modRecordWindow {

namespace {
std::function<void()>& contactOpener() {
    static std::function<void()> fn;
    return fn;
}
}  // namespace

void OpenContactRecord() {
    if (contactOpener()) contactOpener()();
}

void SetContactRecordOpener(std::function<void()> open) { contactOpener() = std::move(open); }

void CloseScreen(QWidget* w) {
    if (!w) return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->close();
    else w->close();
}

}  // namespace modRecordWindow
