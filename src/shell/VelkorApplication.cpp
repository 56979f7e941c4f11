#include "shell/VelkorApplication.h"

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
