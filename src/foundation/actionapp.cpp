/*
 * Wraps each event's delivery in a dao::ActionScope.
 */
#include "foundation/actionapp.h"

#include "foundation/locks.h"

ActionApplication::ActionApplication(int& argc, char** argv) : QApplication(argc, argv) {
    dao::ActionScope::followEventLoop();
}

bool ActionApplication::notify(QObject* receiver, QEvent* event) {
    // Must stay a named local: a temporary would end before the event is handled.
    const dao::ActionScope action(receiver, event);
    return QApplication::notify(receiver, event);
}
