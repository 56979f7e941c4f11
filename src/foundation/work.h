#pragma once
// A piece of work: while a connection of the window thread holds a transaction (a
// window's opening's read, or a write), nothing else runs. No event is let run (a long
// fill goes on without its turns), no box waits for the user, and nothing is written
// inside an opening's read: a click or a timer never meets a half-done opening, and
// another program never waits on a box.
//
// A message box that only tells, asked for inside a piece of work, is shown once the work
// is over; a question, an input box, a file dialog, a modal window or an event loop there
// is a fault of the program: refused, reported (reportBreach) and raised to the caller as
// vberr::InsideWork, never answered in the user's stead (see seams.h).
#include <QString>
#include <functional>

namespace dao {

// Whether a connection of this thread holds a transaction.
bool workHeld();
// Told of anything asked for inside a piece of work that must not run there (a question,
// an event loop, a write inside an opening's read); by default a warning and a line in the
// error log, as the program has it. Tests make it a failure, so that the whole suite finds
// every such path.
void setBreachHandler(std::function<void(const QString& what)> fn);
void reportBreach(const QString& what);

}  // namespace dao

// Runs fn now, or, inside a piece of work, once the work is over (the next turn of the
// event loop, which no work spans): what a window's opening has to show after its read.
void AfterWork(std::function<void()> fn);

namespace vberr {
constexpr int InsideWork = 3246;  // "Operation not supported in transactions."
}  // namespace vberr
