#pragma once
// What the benchmarks share: the command line, a database generated once and
// kept, raw statements through the sqlite3 C API, timing (best of several runs,
// or a window's fill and its raw SQL taking turns), query plans, peak memory,
// the machine's load, and the verdict of a row with a target.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTime>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "foundation/modGeneral.h"
#include "foundation/readiness.h"
#include "foundation/schemaupgrade.h"
#include "foundation/recordset.h"
#include "testenv.h"

namespace benchkit {

// The generation of bench_scale's database: bench_waits copies it, and must know it too.
inline constexpr const char* kScaleGeneration = "scale-v4";

// ---- the command line ----------------------------------------------------------------

// "--runs N", "--regen", "--size 1m" and the like.
struct Args {
    QStringList list;
    Args() : list(QCoreApplication::arguments()) {}
    bool has(const char* name) const { return list.contains(QLatin1String(name)); }
    QString value(const char* name, const QString& dflt = QString()) const {
        const qsizetype i = list.indexOf(QLatin1String(name));
        return i > 0 && i + 1 < list.size() ? list[i + 1] : dflt;
    }
    int runs(int dflt) const { return std::max(1, value("--runs", QString::number(dflt)).toInt()); }
    bool regen() const { return has("--regen"); }
};

// ---- raw SQL ------------------------------------------------------------------------

// Runs SQL straight on the handle; a failure ends the benchmark.
inline void execRaw(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, err);
        std::exit(1);
    }
}
inline void execRaw(sqlite3* db, const QByteArray& sql) { execRaw(db, sql.constData()); }

// A prepared statement on a handle; a failure ends the benchmark.
struct Stmt {
    sqlite3* db;
    sqlite3_stmt* st = nullptr;
    Stmt(sqlite3* h, const QByteArray& sql) : db(h) { check(sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr), "prepare"); }
    Stmt(sqlite3* h, const QString& sql) : Stmt(h, sql.toUtf8()) {}
    Stmt(sqlite3* h, const char* sql) : Stmt(h, QByteArray(sql)) {}
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    ~Stmt() { sqlite3_finalize(st); }
    Stmt& i(int idx, qlonglong v) { sqlite3_bind_int64(st, idx, v); return *this; }
    Stmt& n(int idx) { sqlite3_bind_null(st, idx); return *this; }
    Stmt& t(int idx, const QByteArray& v) {
        sqlite3_bind_text(st, idx, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Runs a write and makes the statement ready for the next values.
    void run() {
        check(sqlite3_step(st), "step");
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    // Reads up to `limit` rows (every row when 0), every column as text; returns the rows read.
    int readAll(int limit = 0) {
        int rows = 0;
        const int cols = sqlite3_column_count(st);
        volatile size_t sink = 0;
        while ((limit <= 0 || rows < limit) && sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < cols; ++c) {
                const unsigned char* v = sqlite3_column_text(st, c);
                sink = sink + (v ? size_t(sqlite3_column_bytes(st, c)) : 0);
            }
            ++rows;
        }
        sqlite3_reset(st);
        return rows;
    }
    void check(int rc, const char* what) const {
        if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
            std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
            std::exit(1);
        }
    }
};

// The program's SQL as the record-set layer hands it to SQLite.
inline QString native(const QString& sql, QVariantList params = {}) { return dao::translateSql(sql, params); }

// Stored forms of a day and of a time of day (minutes after midnight).
inline QByteArray storedDay(const QDate& d) { return d.toString("yyyy-MM-dd").toLatin1() + " 00:00:00"; }
inline QByteArray storedTime(int minutes) {
    return QString::asprintf("1899-12-30 %02d:%02d:00", minutes / 60, minutes % 60).toLatin1();
}

// EXPLAIN QUERY PLAN of native SQL, one line a step.
inline QStringList plan(sqlite3* db, const QByteArray& sql) {
    QStringList out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).constData(), -1, &st, nullptr) != SQLITE_OK) return out;
    while (sqlite3_step(st) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    return out;
}
// A plan step that reads a whole table without an index (a walk along an index
// counts as indexed when wholeTable allows it; a constant row is no table).
inline bool scansWithoutIndex(const QStringList& lines, bool wholeTableAllowed = false) {
    for (const QString& l : lines) {
        if (!l.startsWith("SCAN ") || l.contains("CONSTANT ROW")) continue;
        if (!(wholeTableAllowed && l.contains("INDEX"))) return true;
    }
    return false;
}

// ---- the database -----------------------------------------------------------------

// A database generated once under <build>/bench-data/<name>/Data/velkor.mdb and
// kept; generated again with --regen or when `generation` (the marker of how it
// was made) changes. generate() gets the file, already holding the current schema.
struct Data {
    QString folder, file;
    bool generated = false;
    double seconds = 0;
};
inline Data ensureDatabase(const QString& name, const char* generation, bool regen,
                           const std::function<void(const QString& file)>& generate) {
    Data d;
    d.folder = QCoreApplication::applicationDirPath() + "/bench-data/" + name;
    d.file = d.folder + "/Data/velkor.mdb";
    const QString marker = d.folder + "/Data/" + generation;
    QDir().mkpath(d.folder + "/Data");
    if (!regen && QFile::exists(marker) && QFile::exists(d.file)) return d;
    std::printf("Generating the %s database (once; kept in %s)...\n", qPrintable(name), qPrintable(d.folder));
    std::fflush(stdout);
    QElapsedTimer t;
    t.start();
    for (const QString& old : QDir(d.folder + "/Data").entryList(QDir::Files)) QFile::remove(d.folder + "/Data/" + old);
    {
        TestEnv env(TestEnv::Db::None);
        TestEnv::makeDatabase(d.file, TestEnv::Db::Current);
        generate(d.file);
    }
    QFile m(marker);
    if (!m.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(marker));
        std::exit(1);
    }
    d.generated = true;
    d.seconds = t.elapsed() / 1000.0;
    std::printf("generated in %.1f s\n", d.seconds);
    return d;
}

// The program's view of a benchmark database: a private program folder with every
// seam scripted (TestEnv), the clock at `now`, and the file open as g_dbLocal.
class Session {
public:
    Session(const QString& file, const QDateTime& now) : m_env(TestEnv::Db::None) {
        m_env.now = now;
        modGeneral::g_dbLocal = dao::Database::open(file);
        if (!modGeneral::g_dbLocal.isOpen()) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
            std::exit(1);
        }
        // The file as the program's start-up leaves it (a file made by an earlier build
        // gets what this one adds).
        modGeneral::UpdateDatabase();
    }
    ~Session() { modGeneral::g_dbLocal.close(); }
    sqlite3* handle() const { return modGeneral::g_dbLocal.handle(); }
    TestEnv& env() { return m_env; }

private:
    TestEnv m_env;
};

// Drops the file's pages from the operating system's cache (pages written lately are
// written out first, so that they can go too): its next reads come from the disk, as
// the morning's first opening of a file. Pages a process has mapped stay; close the
// connections first. False when the file cannot be opened.
inline bool dropFileCache(const QString& file) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    if (fd < 0) return false;
    ::fdatasync(fd);
    const int rc = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
    return rc == 0;
}

// Reads the whole file once, so that its pages are cached again after dropFileCache.
inline void warmFile(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return;
    QByteArray buf(1 << 20, Qt::Uninitialized);
    while (f.read(buf.data(), buf.size()) > 0) {
    }
}

// ---- timing -----------------------------------------------------------------------

// The times of several runs: the best, and the median (the run a user meets; the
// best is luck's share too).
struct Runs {
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    bool empty() const { return ms.empty(); }
    double best() const { return ms.empty() ? -1 : *std::min_element(ms.begin(), ms.end()); }
    double median() const {
        if (ms.empty()) return -1;
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        const size_t n = s.size();
        return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
    }
};

// Best of several runs, in milliseconds; every run into *all when given.
inline double best(int runs, const std::function<void()>& fn, Runs* all = nullptr) {
    double b = 1e18;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        fn();
        const double ms = t.nsecsElapsed() / 1e6;
        b = std::min(b, ms);
        if (all) all->add(ms);
    }
    return b;
}

// Until the program is ready (see foundation/readiness.h).
using modGeneral::untilReady;
// From now until ready, in milliseconds.
inline double untilReady() {
    QElapsedTimer t;
    t.start();
    return untilReady(t);
}

// A window's work and its raw SQL, taking turns so that the machine's other load
// falls on both alike; the best of each, in milliseconds, and the window's median.
struct Pair {
    double window = 1e18, raw = 1e18, windowMedian = -1;
    double ratio() const { return raw > 0 ? window / raw : 0; }
};
inline Pair alternate(int runs, const std::function<void()>& window, const std::function<void()>& raw) {
    Pair p;
    Runs w;
    for (int i = 0; i < runs; ++i) {
        p.window = std::min(p.window, best(1, window, &w));
        p.raw = std::min(p.raw, best(1, raw));
    }
    p.windowMedian = w.median();
    return p;
}

// ---- the machine --------------------------------------------------------------------

// The load average over 1, 5 and 15 minutes ("2.10 1.80 1.50").
inline QString loadAverage() {
    QFile f("/proc/loadavg");
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(' ', 0, 2) : QString("?");
}

// A line of /proc/self/status in MB ("VmRSS:", "VmHWM:").
inline double statusMb(const char* key) {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(strlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}
// Starts a new peak (VmHWM) from what is resident now.
inline void resetPeak() {
    QFile f("/proc/self/clear_refs");
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// ---- the table --------------------------------------------------------------------

inline const char* verdict(bool ok) { return ok ? "ok" : "MISSED"; }

// A ratio to raw SQL measures noise where the raw statements take a few milliseconds
// and the window's own fixed cost dominates: below this, a row's target is a time.
constexpr double kRatioFromMs = 25;
// The verdict of a row measured against raw SQL: under kRatioFromMs of raw, below
// `absoluteMs` (a window 100 ms, a list read 10 ms); else at most maxRatio times raw.
inline bool withinTarget(double now, double raw, double maxRatio, double absoluteMs) {
    if (raw >= 0 && raw < kRatioFromMs) return now < absoluteMs;
    return raw > 0 && now / raw <= maxRatio;
}
inline QString targetText(double maxRatio, double absoluteMs) {
    return QString("< %1 ms; %2x raw >= %3 ms").arg(absoluteMs).arg(maxRatio).arg(kRatioFromMs);
}

// The line every table ends with: how loaded the machine was while it ran.
inline void printLoad(const QString& before) {
    std::printf("(load average %s before, %s after; 8 cores shared with other work)\n", qPrintable(before),
                qPrintable(loadAverage()));
}

}  // namespace benchkit
