#include "contacts/lists/modRecordWindow.h"

#include <QMdiSubWindow>
#include <QWidget>

#include "contacts/record/frmContEntry.h"

namespace modRecordWindow {

void OpenContactRecord() { frmContEntry::ShowRecord(); }

void CloseScreen(QWidget* w) {
    if (!w) return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->close();
    else w->close();
}

}  // namespace modRecordWindow
