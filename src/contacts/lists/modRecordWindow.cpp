/*
 * Puts a record window into the main window's MDI area and runs its activate callback from the
 * area's activation signal; without such an area the callback runs once, directly.
 */
#include "contacts/lists/modRecordWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "contacts/record/frmContEntry.h"

using namespace modGeneral;

namespace modRecordWindow {

bool OpenContactRecord(long key, bool* gone) { return frmContEntry::ShowRecord(key, gone) != nullptr; }

void CloseScreen(QWidget* w) {
    if (!w) return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->close();
    else w->close();
}

void ShowAsMainScreen(QWidget* record, std::function<void()> activate) {
    ShowMainScreen(record);
    MainWindowLink* m = MainWindow();
    QMdiArea* area = m ? m->mainScreenArea() : nullptr;
    if (!area) {
        activate();
        return;
    }
    auto* sub = qobject_cast<QMdiSubWindow*>(record->parentWidget());
    if (!sub) return;
    // The child that was active last: only a change of it is an activation.
    auto lastActive = std::make_shared<QPointer<QWidget>>();
    auto onActivated = [record, activate, lastActive](QWidget* w) {
        // The area reports null when no child is active; lastActive stays as it is, so the same
        // frame coming back does not count as new.
        if (!w) return;
        if (w == record->parentWidget() && lastActive->data() != w) activate();
        *lastActive = w;
    };
    QObject::connect(area, &QMdiArea::subWindowActivated, record, [onActivated](QMdiSubWindow* w) { onActivated(w); });
    // The showing counts as the first activation and is remembered in lastActive.
    onActivated(sub);
}

}  // namespace modRecordWindow
