#pragma once
// The program's application object. Its one addition to the program's actions
// (see foundation/actionapp.h) is the last-resort barrier: an exception that
// escapes an event handler (each handler keeps its own trap) is written to the
// error log and the program goes on, instead of ending with everything the user
// had open.
#include "foundation/actionapp.h"

class VelkorApplication : public ActionApplication {
    Q_OBJECT
public:
    VelkorApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    // How every window paints: in the program's font (Tahoma 8, or the closest here), with
    // the few helper threads its fills are given, and its lists not painted again when
    // their window's activation changes nothing they show.
    static void setUpPainting();
};
