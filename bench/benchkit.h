#pragma once
// What the benchmarks share: a raw statement that must succeed while
// generating data, and the best time of several runs.
#include <sqlite3.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace benchkit {

// Runs SQL straight on the handle; a failure ends the benchmark.
inline void execRaw(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, err);
        std::exit(1);
    }
}

// Best of several runs, in milliseconds.
inline double best(int runs, const std::function<void()>& fn) {
    double b = 1e18;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        fn();
        b = std::min(b, t.nsecsElapsed() / 1e6);
    }
    return b;
}

}  // namespace benchkit
