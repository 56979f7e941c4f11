#include "shell/VelkorApplication.h"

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
}
