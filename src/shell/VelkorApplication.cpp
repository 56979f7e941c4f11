#include "shell/VelkorApplication.h"

#include <QApplication>
#include <QFont>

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

void VelkorApplication::useTheProgramsFont() {
    // The windows are laid out in twips for Tahoma 8; Liberation Sans has the closest widths here.
    QFont::insertSubstitutions("Tahoma", {"Liberation Sans", "DejaVu Sans"});
    QApplication::setFont(QFont("Tahoma", 8));
}
