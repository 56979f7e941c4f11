#include "foundation/unsavedtyping.h"

#include <QPointer>
#include <QWidget>

#include "foundation/modGeneral.h"

namespace unsavedtyping {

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
