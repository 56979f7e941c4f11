#include "foundation/dbcheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <QTimer>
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
    dao::Database conn;  // the checking connection, while the check runs
    bool stopping = false;
    bool yielded = false;  // stopped for the program's own write, which waited for it
    // Read by SQLite's progress handler on the checking thread: a stop asked for before
    // the check's statement runs would be lost on sqlite3_interrupt alone.
    std::atomic<bool> stop{false};
};

int stopRequested(void* state) { return static_cast<CheckState*>(state)->stop.load() ? 1 : 0; }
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
    }
    // SQLite forgets an interrupt that comes before a statement runs, and the first,
    // longest part of the check looks only at interrupts (no progress calls): asked
    // again until the check has ended.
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
        s.yielded = false;
        s.stop = false;
    }
    static bool hooked = false;
    if (!hooked && QCoreApplication::instance()) {
        hooked = true;
        // The program's own save waits for no check: the check stops and says nothing.
        // Asked again on each turn of the wait, as an interrupt before the statement runs is lost.
        dao::setLockWaitHook([] {
            CheckState& cs = checkState();
            QMutexLocker lock(&cs.mutex);
            if (!cs.conn.isOpen()) return;
            cs.yielded = true;
            cs.stop = true;
            cs.conn.interrupt();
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
            result->ok = !st.stop && db.quickCheck(&result->problem);
            result->damaged = !result->ok;
            QMutexLocker lock(&st.mutex);
            if (st.stopping || st.yielded) {
                result->damaged = false;
                result->stopped = !result->ok;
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

void StartDatabaseCheckAfterStartUp(QObject* owner, int afterMs) {
    QTimer::singleShot(afterMs, owner, [] {
        // A check already under way (or the file closed meanwhile) leaves nothing to start.
        if (!checkState().thread && g_dbLocal.isOpen()) StartDatabaseCheck();
    });
}

}  // namespace modGeneral
