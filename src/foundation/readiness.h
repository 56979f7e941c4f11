#pragma once
// When the program is ready: its windows' fills and every event they caused have run.
// For measuring (the start-up switch, the benchmarks), not for the program's own work.
class QElapsedTimer;

namespace modGeneral {

// Runs the event loop until the program has nothing left to do: no event, timer or paint
// for `quietMs`. Returns when, on `clock` (in milliseconds), the last turn that did work
// ended: the moment the program was ready. The loop sleeps while there is nothing to do
// (woken by a timer of its own, which is not work). A program that never goes quiet ends
// the wait after `capMs` (and sets *capped).
double untilReady(const QElapsedTimer& clock, double quietMs = 60, double capMs = 120000, bool* capped = nullptr);

}  // namespace modGeneral
