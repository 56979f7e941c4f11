#pragma once
// The test programs' main: QTEST_MAIN's, after the program's own window
// registrations (the same call as the program's main makes).
#include <QtTest>

#include "shell/register.h"

#define VK_TEST_MAIN(TestObject) QTEST_MAIN_WRAPPER(TestObject, shell::registerAll(); QTEST_MAIN_SETUP())
