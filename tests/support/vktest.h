#pragma once
// The test programs' main: QTEST_MAIN's, after the program's own window
// registrations (the same call as the program's main makes), with the program's
// actions: each event the application delivers is one (see foundation/actionapp.h).
#include <QtTest>

#include "foundation/actionapp.h"
#include "shell/register.h"

#define VK_TEST_MAIN(TestObject)                                                                 \
    QTEST_MAIN_WRAPPER(TestObject, shell::registerAll(); ActionApplication app(argc, argv);     \
                       app.setAttribute(Qt::AA_Use96Dpi, true);)
