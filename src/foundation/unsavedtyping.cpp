#include "foundation/unsavedtyping.h"

#include <QPointer>
#include <QWidget>

#include "foundation/modGeneral.h"
#include "foundation/seams.h"

namespace unsavedtyping {

bool askToSave(QWidget* window, const QString& item, bool& dropped, const std::function<void()>& save,
               const std::function<bool()>& closed) {
    window->raise();
    window->activateWindow();
    const int answer = MsgBox("Save the " + item + " you typed?", vbYesNoCancel | vbQuestion, kAppTitle);
    if (answer == vbNo) {
        dropped = true;
        return true;
    }
    if (answer != vbYes) return false;
    save();
    // Saved, the window has closed; a refused or failed save keeps it, and the screen.
    return closed();
}

bool mayCloseAll() {
    QList<QPointer<QWidget>> open;
    for (QWidget* w : modGeneral::OpenForms()) open.prepend(QPointer<QWidget>(w));
    for (const QPointer<QWidget>& w : open) {
        auto* holder = dynamic_cast<Holder*>(w.data());
        if (holder && !holder->offerToSave()) return false;
    }
    return true;
}

bool closeAllForNewScreen() {
    if (!mayCloseAll()) return false;
    modGeneral::UnloadAllForms();
    return true;
}

}  // namespace unsavedtyping
