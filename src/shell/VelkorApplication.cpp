#include "shell/VelkorApplication.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFont>
#include <QThreadPool>

#include <exception>

#include "foundation/modGeneral.h"

VelkorApplication::VelkorApplication(int& argc, char** argv) : ActionApplication(argc, argv) {}

bool VelkorApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return ActionApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        try {
            modGeneral::LogErrors("VelkorApplication.notify", modGeneral::ErrNumber(e), modGeneral::ErrDescription(e));
        } catch (...) {
        }
    } catch (...) {
        try {
            modGeneral::LogErrors("VelkorApplication.notify", 0, "Unknown exception");
        } catch (...) {
        }
    }
    return false;
}

namespace {
// Qt paints a list's whole view again each time its window is activated or deactivated,
// for the selection's colours. Where the palette's active and inactive colours are alike
// nothing on the screen changes: every list of the window was painted again for nothing
// at each switch of windows, and start-up painted the main window's lists twice (the
// window is shown, then activated). The event still reaches what the view holds.
class SameLookOnActivation : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::WindowActivate && e->type() != QEvent::WindowDeactivate) return false;
        auto* view = qobject_cast<QAbstractItemView*>(watched->parent());
        if (!view || view->viewport() != watched || !view->palette().isEqual(QPalette::Active, QPalette::Inactive))
            return false;
        for (QObject* child : watched->children())
            if (auto* w = qobject_cast<QWidget*>(child); w && w->isVisible() && !w->isWindow())
                QCoreApplication::sendEvent(w, e);
        return true;
    }
};
}  // namespace

void VelkorApplication::setUpPainting() {
    // The windows are laid out in twips for Tahoma 8; Liberation Sans has the closest widths here.
    QFont::insertSubstitutions("Tahoma", {"Liberation Sans", "DejaVu Sans"});
    QApplication::setFont(QFont("Tahoma", 8));
    // Qt hands a fill taller than about a hundred lines to the shared thread pool in pieces
    // of 64 lines, each piece a thread woken (one a core). A list's scroll bar or a
    // toolbar's line is such a fill, a few pixels wide: waking a thread costs more than the
    // piece. Two threads keep most of the gain of a whole window's fill and wake at most
    // two. The program runs nothing else in that pool.
    QThreadPool::globalInstance()->setMaxThreadCount(2);
    static QObject* sameLook = nullptr;
    if (!sameLook) {
        sameLook = new SameLookOnActivation(qApp);
        qApp->installEventFilter(sameLook);
    }
}
