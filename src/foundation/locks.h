#pragma once
// Locks another connection holds on the database file, as the record-set layer
// meets them.
#include <QString>
#include <functional>

namespace dao {

// How long a statement waits for a lock another connection holds before it fails with
// "Couldn't update; currently locked." (5 seconds unless set).
void setBusyTimeout(int ms);
int busyTimeout();

// Called on the waiting thread whenever a connection that may write waits for a lock:
// the program's own background reading gives way to it.
void setLockWaitHook(std::function<void()> fn);

// Raises the error of a file another program holds locked as it is opened (3051).
[[noreturn]] void raiseFileInUse(const QString& path);

}  // namespace dao

namespace vberr {
constexpr int Locked = 3260;     // "Couldn't update; currently locked."
constexpr int FileInUse = 3051;  // cannot be opened: in use by another program, or no permission
}  // namespace vberr
