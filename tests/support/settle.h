#pragma once
// Lets what a click queued run: posted events, and the windows closed meanwhile deleted
// (a deletion may queue more).
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>

inline void settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
