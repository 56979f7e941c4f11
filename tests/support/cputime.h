#pragma once
// Processor time used, in nanoseconds: what a piece of work costs, whatever else the
// machine is busy with (another program's turns are not counted).
#include <QtGlobal>
#include <ctime>

namespace cputime {
inline qint64 ns(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}
}  // namespace cputime

// By the calling thread.
inline qint64 threadCpuNs() { return cputime::ns(CLOCK_THREAD_CPUTIME_ID); }
// By all threads of the program (work it hands to a thread of its own too).
inline qint64 processCpuNs() { return cputime::ns(CLOCK_PROCESS_CPUTIME_ID); }
