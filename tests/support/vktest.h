#pragma once
// The test programs' main: QTEST_MAIN's, after the program's own window
// registrations (the same call as the program's main makes), with the program's
// actions: each event the application delivers is one (see foundation/actionapp.h).
#include <QtTest>

#include "foundation/actionapp.h"
#include "shell/register.h"

// Typed search starts afresh after a pause of the keyboard input interval: the tests
// pause 150 ms rather than the desktop's 400 (keys of one QTest::keyClicks come at once).
#define VK_TEST_MAIN(TestObject)                                                                 \
    QTEST_MAIN_WRAPPER(TestObject, shell::registerAll(); ActionApplication app(argc, argv);     \
                       app.setAttribute(Qt::AA_Use96Dpi, true);                                 \
                       QApplication::setKeyboardInputInterval(150);)
