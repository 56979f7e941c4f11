#include "shell/Main.h"

#include <QCoreApplication>

#include "shell/frmMain.h"

bool Main() {
    try {
        auto* w = new frmMain;
        w->setAttribute(Qt::WA_DeleteOnClose);
        // The main window may hide in the notification area while no other window
        // is shown: the program ends when the main window goes, not before.
        QObject::connect(w, &QObject::destroyed, [] { QCoreApplication::quit(); });
        w->MDIForm_Initialize();
        return w->MDIForm_Load();
    } catch (...) {
        // An error while loading is not reported here: the window reports its own.
        return frmMain::instance() != nullptr;
    }
}
