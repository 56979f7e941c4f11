#pragma once
// Makes every yield of a list fill let window events run, as if each row took
// longer than a fill's pace: for tests of what may happen while a fill yields
// (a refill, a closed window) on lists that fill in no time.
#include "widgets/fillguard.h"

class EveryYieldRunsEvents {
public:
    EveryYieldRunsEvents() {
        // A second passes at every reading of the clock.
        modGeneral::setFillClock([t = qint64(0)]() mutable { return t += qint64(1000) * 1000 * 1000; });
    }
    ~EveryYieldRunsEvents() { modGeneral::setFillClock(nullptr); }
    EveryYieldRunsEvents(const EveryYieldRunsEvents&) = delete;
    EveryYieldRunsEvents& operator=(const EveryYieldRunsEvents&) = delete;
};
