#include "foundation/dbcheck.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QVector>
#include <QWaitCondition>
#include <QWidget>
#include <atomic>
#include <optional>
#include <sqlite3.h>

#include "foundation/fileio.h"
#include "foundation/locks.h"
#include "foundation/modGeneral.h"
#include "foundation/schemaupgrade.h"
#include "foundation/seams.h"

namespace modGeneral {

namespace {

const QString kRestoreHint = QStringLiteral("Please restore your last backup: File > Database Utilities > Restore Data ...");

bool g_damageReported = false;

struct CheckState {
    QThread* thread = nullptr;
    QMutex mutex;
    QWaitCondition changed;  // the hold, a stop or a save asking
    dao::Database conn;      // the checking connection, while the check runs
    bool stopping = false;
    // Read by SQLite's progress handler on the checking thread: a stop asked for before
    // a slice's statement runs would be lost on sqlite3_interrupt alone.
    std::atomic<bool> stop{false};
    // The program's own save waits for the slice being read: it ends, and is read again
    // once the save has its lock.
    std::atomic<bool> giveWay{false};
    QElapsedTimer asked;  // since the save last asked (under the mutex)
    CheckHold hold = CheckHold::None;
    bool held = false;
    CheckHold heldAt = CheckHold::None;
    std::atomic<int> slices{0};
};

int stopRequested(void* state) {
    auto* s = static_cast<CheckState*>(state);
    return s->stop.load() || s->giveWay.load() ? 1 : 0;
}
CheckState& checkState() {
    static CheckState s;
    return s;
}

struct CheckResult {
    bool ok = true;
    bool stopped = false;  // the program ended it: no finding either way
    bool damaged = false;  // a finding, not a failure to look (file gone, stopped)
    bool locked = false;   // another connection held the file: no finding, nothing to say
    QString problem;
};

bool samePath(const QString& a, const QString& b) {
    return !a.isEmpty() && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

}  // namespace

QString DamagedDatabaseText(const QString& path) {
    return "The database file '" + QDir::toNativeSeparators(path) + "' is damaged.\n" + kRestoreHint;
}

void ResetDamageReport() { g_damageReported = false; }

void ReportDamagedDatabase(const QString& path) {
    if (g_damageReported) return;
    g_damageReported = true;
    SetBusyCursor(false);
    MsgBox(DamagedDatabaseText(path), vbCritical | vbOKOnly, kAppTitle);
}

void WatchForDamage() {
    dao::setDamageHandler([](const QString& path) {
        // Raised inside a query, perhaps on another thread: the message waits for the
        // window thread and for the failing handler to have reported its own error.
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        QMetaObject::invokeMethod(
            app,
            [path] {
                // The database in use, by its own path: g_strDBPath may name an import source.
                const QString inUse = g_dbLocal.isOpen() ? g_dbLocal.path() : AppPath() + "/Data/velkor.mdb";
                if (samePath(path, inUse)) ReportDamagedDatabase(path);
            },
            Qt::QueuedConnection);
    });
}

namespace {

enum class Check { Ok, Foreign, InUse };

// CheckOpenedDatabase's look at the open file; a file another program holds is closed
// and its in-use error logged and handed back in `inUse`.
Check checkOpened(std::optional<VbError>& inUse) {
    const QString path = g_dbLocal.path();
    QStringList missing;
    try {
        missing = MissingBaseTables(g_dbLocal);
    } catch (const VbError& e) {
        if (e.number != vberr::Locked) throw;
        // Another program holds the file: in use, neither damaged nor foreign. Nothing of
        // the start-up can be done with it.
        g_dbLocal.close();
        g_dbLocal = dao::Database();
        try {
            dao::raiseFileInUse(path);
        } catch (const VbError& held) {
            LogErrors("modGeneral.CheckOpenedDatabase", held.number, held.description);
            inUse = held;
        }
        return Check::InUse;
    }
    if (!missing.isEmpty()) {
        // Closed before anything (the upgrade above all) writes into another program's file.
        g_dbLocal.close();
        g_dbLocal = dao::Database();
        const QString text = NotVelkorDatabaseText(path, missing);
        LogErrors("modGeneral.CheckOpenedDatabase", vberr::NotADatabase, text);
        MsgBox(text + "\nNothing was written to it. " + kRestoreHint, vbCritical | vbOKOnly, kAppTitle);
        return Check::Foreign;
    }
    const QString folder = QFileInfo(path).absolutePath();
    QString reason;
    if (g_dbLocal.isReadOnly() || !fileio::canWrite(path))
        reason = "the file '" + QDir::toNativeSeparators(path) + "' is write-protected";
    else if (!fileio::canWrite(folder))
        reason = "its folder '" + QDir::toNativeSeparators(folder) + "' is write-protected";
    if (!reason.isEmpty()) {
        // Read-only from the start: every change fails at once rather than half-way.
        try {
            dao::Database ro = dao::Database::openReadOnly(path);
            g_dbLocal.close();
            g_dbLocal = ro;
        } catch (const std::exception& e) {
            LogErrors("modGeneral.CheckOpenedDatabase", ErrNumber(e), ErrDescription(e));
        }
        MsgBox("Changes to the database cannot be saved: " + reason +
                   ".\nVelkor Contact Manager goes on with the database open for reading only.",
               vbExclamation | vbOKOnly, kAppTitle);
    }
    return Check::Ok;
}

}  // namespace

bool CheckOpenedDatabase() {
    if (!g_dbLocal.isOpen()) return true;  // OpenLocalDB has said why
    std::optional<VbError> inUse;
    const Check check = checkOpened(inUse);
    if (inUse) ShowError(*inUse);
    return check == Check::Ok;
}

StartupDatabase OpenDatabaseAtStartup() {
    for (;;) {
        // Each try is an action of its own: it waits for the other program once.
        const dao::ActionScope attempt;
        std::optional<VbError> inUse;
        try {
            OpenLocalDBRaising();
        } catch (const std::exception& e) {
            LogErrors("modGeneral.OpenLocalDB", ErrNumber(e), ErrDescription(e));
            if (ErrNumber(e) != vberr::FileInUse) {
                ShowError(ErrNumber(e), ErrDescription(e));
                return StartupDatabase::Continue;
            }
            inUse = VbError(ErrNumber(e), ErrDescription(e));
        }
        if (!inUse) {
            const Check check = checkOpened(inUse);
            if (check == Check::Ok) return StartupDatabase::Continue;
            if (check == Check::Foreign) return StartupDatabase::Stop;
        }
        SetBusyCursor(false);
        if (MsgBox(ErrorText(inUse->number, inUse->description), vbRetryCancel, kAppTitle) != vbRetry)
            return StartupDatabase::Cancelled;
    }
}

namespace {

// A slice ended by the program: a stop, or a save it gave way to.
struct Interrupted {
    bool stop;
};
// A finding about the file, or a failure to look at it.
struct Finding {
    QString problem;
    bool damaged;
};

// Reads the file in slices, each its own read, on the checking connection.
class SlicedCheck {
public:
    SlicedCheck(sqlite3* h, CheckState& st) : m_h(h), m_st(st) {}

    // Runs the check to its end; raises Interrupted{stop}, Finding, or the lock.
    void run() {
        sqlite3_exec(m_h, "PRAGMA cell_size_check = ON", nullptr, nullptr, nullptr);
        QList<Table> tables;
        slice([&] { tables = plan(); });
        for (const Table& t : tables) {
            if (t.whole) {
                slice([&] { quickCheck(t.name); });
                continue;
            }
            // The rows read last whose entries are still to be looked up, the next index
            // to look them up in and how many of them it has had.
            struct Work {
                qint64 after = 0;
                bool more = true;
                QVector<qint64> keys;
                int index = 0, probed = 0;
            } w;
            w.after = t.first - 1;
            int rows = 32;  // grows to what fills a slice
            while (w.more || !w.keys.isEmpty()) {
                const Work before = w;
                qint64 ms = 1;
                bool read = false;
                slice([&] {
                    w = before;  // a slice read again starts where it started
                    QElapsedTimer took;
                    took.start();
                    if (w.keys.isEmpty()) {
                        w.more = readRange(t, w.after, rows, &w.keys);
                        if (!w.keys.isEmpty()) w.after = w.keys.last();
                        w.index = w.probed = 0;
                        read = true;
                    }
                    lookUp(t, w.keys, &w.index, &w.probed, took);
                    if (w.index >= t.indexes.size()) w.keys.clear();
                    ms = qMax<qint64>(1, took.elapsed());
                });
                // As many rows as fill the slice's time on this machine, as the file reads now.
                if (read) rows = int(qBound(qint64(8), rows * kSliceMs / ms, qint64(1000)));
            }
        }
    }

private:
    static constexpr qint64 kSliceMs = 5;       // the read one slice holds, as a rule
    static constexpr qint64 kWholeRows = 4000;  // a table of fewer rowids is checked whole

    struct Index {
        QString name, columns, where;  // columns: "x.c IS o.c COLLATE k AND ..."
    };
    struct Table {
        QString name;
        bool whole = true;
        qint64 first = 0;
        QList<Index> indexes;
    };

    static QString quoted(const QString& name) { return '"' + QString(name).replace('"', "\"\"") + '"'; }

    // A statement of the check: SQLite's answer, as a finding when the file is at fault.
    struct Stmt {
        sqlite3_stmt* st = nullptr;
        ~Stmt() { sqlite3_finalize(st); }
    };
    [[noreturn]] void fail(int rc, bool preparing) {
        if (m_st.stop) throw Interrupted{true};
        if ((rc & 0xff) == SQLITE_INTERRUPT) throw Interrupted{false};
        if (dao::isLock(rc)) dao::raiseLocked();
        const QString msg = QString::fromUtf8(sqlite3_errmsg(m_h));
        // A page that cannot be read counts as damage; a statement SQLite would not take
        // (a table dropped meanwhile) is no finding about the file.
        const int base = rc & 0xff;
        const bool damaged = !preparing || base == SQLITE_CORRUPT || base == SQLITE_NOTADB;
        throw Finding{msg, damaged};
    }
    void prepare(Stmt& s, const QString& sql) {
        const int rc = sqlite3_prepare_v2(m_h, sql.toUtf8().constData(), -1, &s.st, nullptr);
        if (rc != SQLITE_OK) fail(rc, true);
    }
    bool step(Stmt& s) {
        const int rc = sqlite3_step(s.st);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        fail(rc, false);
    }
    void exec(const char* sql) {
        Stmt s;
        prepare(s, QString::fromLatin1(sql));
        while (step(s)) {
        }
    }

    // One read: `read` between BEGIN and COMMIT. Given way to a save, it waits until the
    // save has had its lock, then reads the slice again.
    template <typename Read>
    void slice(const Read& read) {
        for (;;) {
            if (m_st.stop) throw Interrupted{true};
            m_st.slices++;
            try {
                exec("BEGIN");
                read();
                holdAt(CheckHold::InSlice);
                exec("COMMIT");
            } catch (...) {
                sqlite3_exec(m_h, "ROLLBACK", nullptr, nullptr, nullptr);
                bool again = false;
                try {
                    throw;
                } catch (const Interrupted& i) {
                    if (i.stop || m_st.stop) throw Interrupted{true};
                    again = true;
                }
                if (again) {
                    waitForTheSave();
                    continue;
                }
            }
            holdAt(CheckHold::BetweenSlices);
            return;
        }
    }

    // The save asks on each turn of its wait; it has its lock once it stops asking.
    void waitForTheSave() {
        QMutexLocker lock(&m_st.mutex);
        while (!m_st.stop && m_st.asked.isValid() && m_st.asked.elapsed() < 30) m_st.changed.wait(&m_st.mutex, 5);
        m_st.giveWay = false;
        if (m_st.stop) throw Interrupted{true};
    }

    void holdAt(CheckHold at) {
        QMutexLocker lock(&m_st.mutex);
        while (m_st.hold == at && !m_st.stop && !m_st.giveWay) {
            m_st.held = true;
            m_st.heldAt = at;
            m_st.changed.wait(&m_st.mutex, 5);
        }
        m_st.held = false;
        if (m_st.stop) throw Interrupted{true};
        if (m_st.giveWay) throw Interrupted{false};
    }

    // The tables, and for each large one its indexes as they can be looked up row by row.
    QList<Table> plan() {
        QList<Table> tables;
        Stmt list;
        prepare(list, "SELECT name, wr FROM pragma_table_list WHERE schema = 'main' AND type = 'table' ORDER BY name");
        while (step(list)) {
            Table t;
            t.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list.st, 0)));
            const bool rowids = sqlite3_column_int(list.st, 1) == 0 && !t.name.startsWith("sqlite_", Qt::CaseInsensitive);
            if (rowids) {
                // Each alone: together, min and max would read the whole table.
                Stmt first, last;
                prepare(first, "SELECT min(_rowid_) FROM " + quoted(t.name));
                prepare(last, "SELECT max(_rowid_) FROM " + quoted(t.name));
                if (step(first) && step(last) && sqlite3_column_type(first.st, 0) != SQLITE_NULL) {
                    t.first = sqlite3_column_int64(first.st, 0);
                    t.whole = sqlite3_column_int64(last.st, 0) - t.first < kWholeRows;
                }
                if (!t.whole) t.whole = !lookups(t);
            }
            tables << t;
        }
        return tables;
    }

    // The look-up of a row's entry in each index of `t`; false when one cannot be made
    // (an index on an expression): the table is then checked whole.
    bool lookups(Table& t) {
        Stmt idx;
        prepare(idx, "SELECT l.name, m.sql FROM pragma_index_list(?1) AS l "
                     "LEFT JOIN sqlite_schema AS m ON m.type = 'index' AND m.name = l.name ORDER BY l.seq");
        sqlite3_bind_text(idx.st, 1, t.name.toUtf8().constData(), -1, SQLITE_TRANSIENT);
        while (step(idx)) {
            Index i;
            i.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(idx.st, 0)));
            const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(idx.st, 1)));
            static const QRegularExpression where(R"(\)\s+WHERE\s+(.*)$)",
                                                  QRegularExpression::CaseInsensitiveOption |
                                                      QRegularExpression::DotMatchesEverythingOption);
            const QRegularExpressionMatch m = where.match(sql);
            if (m.hasMatch()) i.where = m.captured(1);
            Stmt cols;
            prepare(cols, "SELECT cid, name, coll FROM pragma_index_xinfo(?1) WHERE key ORDER BY seqno");
            sqlite3_bind_text(cols.st, 1, i.name.toUtf8().constData(), -1, SQLITE_TRANSIENT);
            QStringList terms;
            while (step(cols)) {
                if (sqlite3_column_int(cols.st, 0) < 0) return false;
                const QString col = quoted(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(cols.st, 1))));
                const QString coll = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(cols.st, 2)));
                terms << "x." + col + " IS o." + col + " COLLATE " + quoted(coll);
            }
            if (terms.isEmpty()) return false;
            i.columns = terms.join(" AND ");
            t.indexes << i;
        }
        return true;
    }

    void quickCheck(const QString& table) {
        Stmt s;
        prepare(s, "PRAGMA main.quick_check(" + quoted(table) + ")");
        // Its first answer: "ok", or the first problem.
        if (step(s)) {
            const QString answer = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.st, 0)));
            if (answer != "ok") throw Finding{answer, true};
        }
    }

    // Reads up to `rows` rows after rowid `after`, every value of them (each page of the
    // range is read), into `keys`. False when the table has no more rows.
    bool readRange(const Table& t, qint64 after, int rows, QVector<qint64>* keys) {
        Stmt read;
        prepare(read, "SELECT _rowid_, * FROM " + quoted(t.name) + " WHERE _rowid_ > ?1 ORDER BY _rowid_ LIMIT ?2");
        sqlite3_bind_int64(read.st, 1, after);
        sqlite3_bind_int(read.st, 2, rows);
        keys->clear();
        const int columns = sqlite3_column_count(read.st);
        QElapsedTimer took;
        took.start();
        bool cut = false;
        while (step(read)) {
            // Every value fetched, long ones from their overflow pages.
            for (int c = 1; c < columns; ++c) sqlite3_column_bytes(read.st, c);
            keys->append(sqlite3_column_int64(read.st, 0));
            // Long rows (or a slow disk): the range ends early.
            if (took.elapsed() >= kSliceMs / 2) {
                cut = true;
                break;
            }
        }
        if (keys->isEmpty()) return false;
        return cut || keys->size() == rows;
    }

    // Looks up the entry of each of `keys` in every index of the table (each page of the
    // entries is read), from index `*index` and its key `*probed` on, a few rows at a time,
    // until the slice's time is up (a cold disk makes each look-up slow): the next slice
    // goes on where it stopped.
    void lookUp(const Table& t, const QVector<qint64>& keys, int* index, int* probed, const QElapsedTimer& took) {
        bool any = false;  // each slice looks up some: a slow machine still gets on
        for (; *index < t.indexes.size(); ++*index, *probed = 0) {
            const Index& i = t.indexes[*index];
            Stmt probe;
            prepare(probe, "SELECT count(*) FROM " + quoted(t.name) + " AS o WHERE o._rowid_ > ?1 AND o._rowid_ <= ?2 "
                           "AND NOT EXISTS (SELECT 1 FROM " + quoted(t.name) + " AS x INDEXED BY " + quoted(i.name) +
                           " WHERE " + i.columns + " AND x._rowid_ = o._rowid_" +
                           (i.where.isEmpty() ? QString() : " AND (" + i.where + ")") + ")");
            while (*probed < keys.size()) {
                if (any && took.elapsed() >= kSliceMs) return;
                any = true;
                const int n = qMin(m_probeRows, int(keys.size()) - *probed);
                sqlite3_reset(probe.st);
                sqlite3_bind_int64(probe.st, 1, *probed == 0 ? keys.front() - 1 : keys[*probed - 1]);
                sqlite3_bind_int64(probe.st, 2, keys[*probed + n - 1]);
                QElapsedTimer chunk;
                chunk.start();
                // A row without its entry is no finding here: quick_check does not match indexes
                // to rows either, and another tool's collation may have ordered an index otherwise.
                while (step(probe)) {
                }
                *probed += n;
                // As many look-ups at a time as take a part of the slice's time, and never so
                // many that a disk turned slow (pages not cached) holds the file for long.
                const qint64 chunkUs = qMax<qint64>(1, chunk.nsecsElapsed() / 1000);
                m_probeRows = int(qBound(qint64(1), m_probeRows * (kSliceMs * 1000 / 4) / chunkUs, qint64(kProbeRowsMost)));
            }
        }
    }

    static constexpr int kProbeRowsMost = 8;
    int m_probeRows = 8;
    sqlite3* m_h;
    CheckState& m_st;
};

}  // namespace

void HoldDatabaseCheck(CheckHold at) {
    CheckState& s = checkState();
    QMutexLocker lock(&s.mutex);
    s.hold = at;
    s.changed.wakeAll();
}

bool DatabaseCheckHeld() {
    CheckState& s = checkState();
    QMutexLocker lock(&s.mutex);
    return s.held && s.heldAt == s.hold;
}

int DatabaseCheckSlices() { return checkState().slices; }

void FinishDatabaseCheck(bool stop) {
    CheckState& s = checkState();
    if (!s.thread) return;
    if (!stop) {
        s.thread->wait();
        return;
    }
    {
        QMutexLocker lock(&s.mutex);
        s.stopping = true;
        s.stop = true;
        s.changed.wakeAll();
    }
    // SQLite forgets an interrupt that comes before a statement runs, and quick_check
    // looks only at interrupts (no progress calls): asked again until the check has ended.
    do {
        QMutexLocker lock(&s.mutex);
        s.conn.interrupt();
    } while (!s.thread->wait(2));
    // Its report, if any, is delivered with the next events.
}

void StartDatabaseCheck(std::function<void(bool ok)> done) {
    if (!g_dbLocal.isOpen()) return;
    CheckState& s = checkState();
    if (s.thread) FinishDatabaseCheck(true);
    {
        QMutexLocker lock(&s.mutex);
        s.stopping = false;
        s.stop = false;
        s.giveWay = false;
        s.slices = 0;
    }
    static bool hooked = false;
    if (!hooked && QCoreApplication::instance()) {
        hooked = true;
        // The program's own save waits for no more than the end of a slice: the slice
        // stops, and is read again once the save has its lock. Asked again on each turn
        // of the wait, as an interrupt before a statement runs is lost.
        dao::setLockWaitHook([] {
            CheckState& cs = checkState();
            QMutexLocker lock(&cs.mutex);
            if (!cs.conn.isOpen()) return;
            cs.asked.start();
            cs.giveWay = true;
            cs.conn.interrupt();
            cs.changed.wakeAll();
        });
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { FinishDatabaseCheck(true); });
    }
    const QString path = g_dbLocal.path();
    const dao::Database watched = g_dbLocal;  // closed by a compaction or restore meanwhile: the finding is stale
    auto result = std::make_shared<CheckResult>();
    QThread* t = QThread::create([path, result] {
        CheckState& st = checkState();
        try {
            dao::Database db = dao::Database::openReadOnly(path);
            sqlite3_progress_handler(db.handle(), 1000, stopRequested, &st);
            {
                QMutexLocker lock(&st.mutex);
                st.conn = db;
            }
            try {
                SlicedCheck(db.handle(), st).run();
            } catch (const Interrupted&) {
                result->ok = false;
                result->stopped = true;
            } catch (const Finding& f) {
                result->ok = false;
                result->damaged = f.damaged;
                result->problem = f.problem;
            }
            QMutexLocker lock(&st.mutex);
            if (st.stopping && !result->ok) {
                result->damaged = false;
                result->stopped = true;
            }
            st.conn = dao::Database();
            db.close();
        } catch (const VbError& e) {
            result->ok = false;
            result->damaged = e.number == vberr::DatabaseDamaged || e.number == vberr::NotADatabase;
            result->locked = e.number == vberr::Locked || e.number == vberr::FileInUse;
            result->problem = e.description;
        } catch (const std::exception& e) {
            result->ok = false;
            result->problem = QString::fromUtf8(e.what());
        }
        QMutexLocker lock(&st.mutex);
        st.conn = dao::Database();  // a check that raised leaves no connection behind
    });
    s.thread = t;
    QObject::connect(t, &QThread::finished, QCoreApplication::instance(), [t, result, watched, path, done]() {
        t->deleteLater();
        if (checkState().thread == t) checkState().thread = nullptr;
        const bool current = watched.isOpen() && g_dbLocal.isOpen() && watched.handle() == g_dbLocal.handle();
        // A lock met: the check gives up for this start and says nothing.
        if (!result->ok && !result->stopped && !result->locked && current) {
            LogErrors("modGeneral.CheckDatabase", result->damaged ? vberr::DatabaseDamaged : vberr::PathFileAccess,
                      "The database file '" + QDir::toNativeSeparators(path) +
                          (result->damaged ? "' is damaged: " : "' could not be checked: ") + result->problem);
            if (result->damaged) {
                // As when the file cannot be opened: nothing more is written into it, so no
                // window is offered a save.
                UnloadAllForms();
                g_dbLocal.close();
                g_dbLocal = dao::Database();
                ReportDamagedDatabase(path);
            }
        }
        if (done) done(result->ok);
    });
    t->start(QThread::LowPriority);
}

namespace {
// Waits for the first paint of a window (of the window itself or of anything in it), then
// starts the check's clock; goes with the window.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget* window, int afterMs) : QObject(window), m_window(window), m_afterMs(afterMs) {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->window() == m_window) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(m_afterMs, m_window, [] {
                // A check already under way (or the file closed meanwhile) leaves nothing to start.
                if (!checkState().thread && g_dbLocal.isOpen()) StartDatabaseCheck();
            });
            deleteLater();
        }
        return false;
    }

private:
    QWidget* m_window;
    int m_afterMs;
};
}  // namespace

void StartDatabaseCheckAfterStartUp(QWidget* window, int afterMs) { new AfterFirstPaint(window, afterMs); }

}  // namespace modGeneral
