#include "foundation/dbmaint.h"


#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include <sqlite3.h>

#include "foundation/fileio.h"
#include "foundation/keptinfile.h"
#include "foundation/keymarks.h"
#include "foundation/linkedrows.h"
#include "foundation/locks.h"
#include "foundation/modGeneral.h"
#include "foundation/recordset.h"
#include "foundation/schemaupgrade.h"
#include "foundation/screenhooks.h"
#include "foundation/seams.h"
#include "foundation/unsavedtyping.h"

namespace dbfiles {

namespace {
std::function<void(const QString&)> g_hook;
std::function<void()> g_marksHook;
}  // namespace

QMap<QString, qlonglong> rowCounts(dao::Database& db) {
    QMap<QString, qlonglong> out;
    for (const QString& t : db.tableNames()) {
        dao::Recordset rs = db.openRecordset("SELECT COUNT(*) AS N FROM [" + t + "]");
        out.insert(t.toLower(), rs.toLong("N"));
    }
    return out;
}

QString inUseText() { return "The database is in use by another program. Please try again when it is closed."; }

bool isInUse(const std::exception& e) {
    const int n = modGeneral::ErrNumber(e);
    return n == vberr::Locked || n == vberr::FileInUse;
}

void waitForFile(dao::Database& db) {
    // An exclusive transaction waits for every reader and writer; nothing is written.
    db.executeNative("BEGIN EXCLUSIVE");
    db.executeNative("COMMIT");
}

WorkLock::~WorkLock() { release(); }

bool WorkLock::take(const QString& copy) { return takeFile(copy + ".lock"); }

bool WorkLock::takeFile(const QString& path) {
    release();
    const QByteArray name = QFile::encodeName(path);
    // A holder letting go removes the file while it still holds it: a lock taken on a file
    // no longer under that name is no lock, and the name is tried again.
    for (int tries = 0; tries < 16; ++tries) {
        // A link in its place is never followed: the file it names is not the program's to make.
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno == ELOOP)
            RaiseError(vberr::PathFileAccess, "The lock file '" + QDir::toNativeSeparators(path) +
                                                  "' is a link to another file: it is not followed. Please remove it.");
        if (fd < 0) RaiseFileError(errno, "making", path);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            ::close(fd);
            if (err == EWOULDBLOCK || err == EINTR) return false;
            RaiseFileError(err, "locking", path);
        }
        struct stat held{}, named{};
        if (::fstat(fd, &held) == 0 && ::stat(name.constData(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            m_fd = fd;
            m_path = path;
            return true;
        }
        ::close(fd);
    }
    return false;
}

void WorkLock::release() {
    if (m_fd < 0) return;
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

void RemoveLeftovers() {
    for (const QString& copy : {AppPath() + "/Data/velkor.mdb.restore", AppPath() + "/Backup/velkor.mdb.part"}) {
        bool left = false;
        for (const char* suffix : {"", "-journal", "-wal", "-shm", ".lock"})
            left = left || QFileInfo::exists(copy + suffix);
        if (!left) continue;
        // Another copy of the program restoring or backing up holds the lock: its files stay.
        WorkLock lock;
        try {
            if (!lock.take(copy)) continue;
        } catch (const std::exception& e) {
            modGeneral::LogCaught("modGeneral.RemoveLeftovers", e);
            continue;
        }
        // The copy before its journals: a restore under way elsewhere on a shared folder
        // then cannot open the copy at all, rather than open it without its journal.
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
            QFile f(copy + suffix);
            if (f.exists() && !f.remove())
                modGeneral::LogErrors("modGeneral.RemoveLeftovers", vberr::PathFileAccess,
                                      "The file '" + QDir::toNativeSeparators(f.fileName()) +
                                          "' could not be removed: " + f.errorString());
        }
    }
}

void SetCandidateHook(std::function<void(const QString&)> fn) { g_hook = std::move(fn); }
void SetMarksReadHook(std::function<void()> fn) { g_marksHook = std::move(fn); }
void runMarksReadHook() {
    if (g_marksHook) g_marksHook();
}
void runCandidateHook(const QString& path) {
    if (g_hook) g_hook(path);
}

void checkCandidate(const QString& path, const QMap<QString, qlonglong>& expected) {
    dao::Database cand = dao::Database::open(path);
    try {
        if (!cand.integrityOk()) RaiseError(vberr::DatabaseDamaged, "The database file '" + QDir::toNativeSeparators(path) + "' is damaged.");
        if (!expected.isEmpty()) {
            if (rowCounts(cand) != expected) RaiseError(vberr::DatabaseDamaged, "The copy '" + QDir::toNativeSeparators(path) + "' does not hold every row.");
        }
    } catch (...) {
        cand.close();
        throw;
    }
    cand.close();
}

void checkRestoreCandidate(const QString& path, const QString& chosen) {
    const QString shown = QDir::toNativeSeparators(chosen);
    dao::Database cand;
    try {
        cand = dao::Database::open(path);
    } catch (const VbError& e) {
        if (e.number == vberr::DatabaseDamaged) RaiseError(e.number, "The file '" + shown + "' is damaged.");
        if (e.number == vberr::NotADatabase)
            RaiseError(vberr::NotADatabase, "The file '" + shown + "' is not a Velkor Contact Manager database.");
        // The copy could not be read: that is the cause, not the chosen file.
        throw;
    }
    try {
        if (!cand.integrityOk()) RaiseError(vberr::DatabaseDamaged, "The file '" + shown + "' is damaged.");
        const QStringList missing = modGeneral::MissingBaseTables(cand);
        if (!missing.isEmpty()) RaiseError(vberr::NotADatabase, modGeneral::NotVelkorDatabaseText(chosen, missing));
    } catch (...) {
        cand.close();
        throw;
    }
    cand.close();
}

}  // namespace dbfiles

namespace modGeneral {

void CompactDB() {
    const QString dbPath = AppPath() + "/Data/velkor.mdb";
    // Where a compaction of an earlier release wrote its copy.
    const QString leftover = dbPath.left(dbPath.size() - 1) + "N";
    bool done = false;
    bool inUse = false;
    bool windowsClosed = false;
    QString cause;
    SetBusyCursor(true);
    try {
        ShowStatus("Compacting Velkor Contact Manager database.", true);
        dao::Database db = g_dbLocal.isOpen() ? g_dbLocal : dao::Database::open(dbPath);
        // Another program holding the file is waited for before any window closes: the
        // windows' own saves would otherwise meet its lock.
        dbfiles::waitForFile(db);
        // Typing in an open window is offered for saving first; Cancel stops the compaction.
        if (!unsavedtyping::closeAll()) {
            SetBusyCursor(false);
            ShowStatus(QString(), false);
            return;
        }
        windowsClosed = true;
        if (QFileInfo::exists(dbPath)) fileio::removeLeftover(leftover);
        // VACUUM in place, on the program's own connection: SQLite takes the file's locks
        // and journal, so another connection's commit is kept and it goes on working, and
        // the indexes are rebuilt in this program's order of text.
        db.executeNative("VACUUM");
        // The owner checks live on the connection: confirmed there (made again if not).
        if (!db.isReadOnly()) linkedrows::installOwnerChecks(db);
        done = true;
    } catch (const std::exception& e) {
        LogErrors("modGeneral.CompactDB", ErrNumber(e), ErrDescription(e));
        inUse = dbfiles::isInUse(e);
        cause = ErrorCause(ErrNumber(e), ErrDescription(e));
        // VACUUM writes the whole file anew, then copies it back through the journal.
        if (cause == ErrorCause(vberr::DiskFull, QString())) {
            const qint64 mb = qMax<qint64>(1, (QFileInfo(dbPath).size() + (1 << 20) - 1) >> 20);
            cause += QString(" Compacting needs free disk space as large as the database file (%1 MB).").arg(mb);
        }
    }
    // Whatever happened, the program goes on with an open database.
    if (!g_dbLocal.isOpen()) OpenLocalDB();
    const bool reopened = g_dbLocal.isOpen();
    if (reopened && windowsClosed) LoadHomePage();
    SetBusyCursor(false);
    ShowStatus(QString(), false);
    if (done && reopened) {
        MsgBox("The database was sucessfully compacted", vbOKOnly, kAppTitle);
    } else if (inUse) {
        MsgBox(dbfiles::inUseText(), vbOKOnly | vbExclamation, kAppTitle);
    } else if (!done) {
        MsgBox("An un-known error occurred while Compacting the Database!\n" + (cause.isEmpty() ? QString() : cause + "\n") +
                   "Sorry for the inconvenience",
               vbOKOnly, kAppTitle);
    }
}

}  // namespace modGeneral

namespace modAPI {

bool FolderExists(const QString& path) {
    if (path.isEmpty()) return false;
    return QFileInfo(path).isDir();
}

CopyOutcome BackupData() {
    using namespace modGeneral;
    CopyOutcome out;
    SetBusyCursor(true);
    ShowStatus("Backing Up Data Files", true);
    const QString dbPath = AppPath() + "/Data/velkor.mdb";
    QString part;
    // Held while the copy is written and checked: a second copy of the program starting
    // leaves it alone.
    dbfiles::WorkLock lock;
    try {
        const QString defaultFolder = AppPath() + "/Backup";
        if (!FolderExists(defaultFolder)) QDir().mkpath(defaultFolder);
        const QString folder = g_strBackupPath;
        if (folder.isEmpty()) RaiseError(76, "Path not found");
        if (!FolderExists(folder) && !QDir().mkpath(folder))
            RaiseError(76, "The folder '" + QDir::toNativeSeparators(folder) + "' could not be made.");
        const QString dest = QDir(folder).absoluteFilePath("velkor.mdb");
        // Replacing the database file itself would lose every later change.
        if (QFileInfo(dest).canonicalFilePath() == QFileInfo(dbPath).canonicalFilePath() && QFileInfo::exists(dest))
            RaiseError(75, "The backup folder is the database's own folder. Please choose another folder.");
        if (!lock.take(dest + ".part"))
            RaiseError(vberr::PathFileAccess, "Another copy of the program is making a backup in the folder '" +
                                                  QDir::toNativeSeparators(folder) +
                                                  "'. Please try again when it is done.");
        part = dest + ".part";
        fileio::removeLeftover(part);
        // A connection of its own: VACUUM INTO copies one consistent image of the file. A
        // second one holds the write lock meanwhile (another program's write is waited for,
        // once), so that no commit falls between the copy and the rows counted to check it.
        dao::Database source = dao::Database::open(dbPath);
        dao::Database gate;
        QMap<QString, qlonglong> counts;
        try {
            gate = dao::Database::open(dbPath);
            gate.executeNative("BEGIN IMMEDIATE");
            counts = dbfiles::rowCounts(gate);
            source.compactInto(part);
            gate.executeNative("ROLLBACK");
        } catch (...) {
            if (gate.isOpen()) gate.close();
            source.close();
            throw;
        }
        gate.close();
        source.close();
        dbfiles::runCandidateHook(part);
        dbfiles::checkCandidate(part, counts);
        fileio::replaceFile(part, dest);
        part.clear();
        out.ok = true;
    } catch (const std::exception& e) {
        LogErrors("modAPI.BackupData", ErrNumber(e), ErrDescription(e));
        out.inUse = dbfiles::isInUse(e);
        out.message = out.inUse ? dbfiles::inUseText() : ErrDescription(e);
        if (!part.isEmpty()) {
            try {
                fileio::removeLeftover(part);
            } catch (...) {
                ReportCurrentError("modAPI.BackupData", LogOnly());
            }
        }
    }
    SetBusyCursor(false);
    ShowStatus(QString(), false);
    return out;
}

namespace {

// The live file's marks (keptinfile), with SQLite's data version of the file they were read at.
struct KeptMarks {
    keptinfile::Marks marks;
    quint32 version = 0;
};

// SQLite's data version of the connection's file: it moves at every commit of another
// connection that this one has seen, into the write-ahead log too (where the header's
// change counter stays as it was). No SQL runs: the backup's destination may not be used.
std::optional<quint32> dataVersion(dao::Database& db) {
    unsigned int v = 0;
    if (sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_DATA_VERSION, &v) != SQLITE_OK) return std::nullopt;
    return quint32(v);
}

// The marks of the live file and its data version, in one read of it.
KeptMarks readMarks(dao::Database& live) {
    KeptMarks out;
    live.executeNative("BEGIN");
    try {
        live.executeNative("SELECT COUNT(*) FROM sqlite_master");
        out.marks = keptinfile::read(live);
        const auto version = dataVersion(live);
        if (!version) RaiseError(vberr::NotSupported, "The database file could not be read.");
        out.version = *version;
    } catch (...) {
        try {
            live.executeNative("COMMIT");
        } catch (...) {
        }
        throw;
    }
    live.executeNative("COMMIT");
    return out;
}

// The copy keeps at least the live file's marks: no key given before the restore is given
// again, and no count of writes goes back (another copy's lists would take it for no write).
void raiseMarks(const QString& copy, const KeptMarks& kept) {
    dao::Database db = dao::Database::open(copy);
    try {
        keptinfile::keepAtLeast(db, kept.marks);
    } catch (...) {
        db.close();
        throw;
    }
    db.close();
}

void upgradeCopy(const QString& path) {
    using namespace modGeneral;
    // The upgrade works on the shared database, which the restore has closed.
    const dao::Database kept = g_dbLocal;
    g_dbLocal = dao::Database::open(path);
    try {
        UpdateDatabase();
        // The names are counted afresh: the file's kept count may be wrong.
        RecountNamedRows();
    } catch (...) {
        g_dbLocal.close();
        g_dbLocal = kept;
        throw;
    }
    g_dbLocal.close();
    g_dbLocal = kept;
}

// Copies the chosen file as SQLite reads it, and never changes it. Under the file's read
// lock (another program's write is waited for, once) it holds only committed work, with
// the write-ahead log beside it if there is one. A change that never completed (a writer
// killed inside a transaction) leaves a journal that only a connection that may write
// rolls back: without the lock the journal is copied too, and the first opening of the
// copy rolls it back, so nothing of that change reaches the database.
void copyChosen(const QString& source, const QString& part, int mode) {
    dao::Database chosen;
    bool held = false;
    try {
        chosen = dao::Database::openReadOnly(source);
        chosen.executeNative("BEGIN");
        chosen.executeNative("SELECT COUNT(*) FROM sqlite_master");
        held = true;
    } catch (const std::exception& e) {
        if (chosen.isOpen()) chosen.close();
        if (dbfiles::isInUse(e))
            RaiseError(vberr::PathFileAccess, "The file '" + QDir::toNativeSeparators(source) +
                                                  "' is in use by another program. Please try again when it is closed.");
        // Unreadable as it is: copied with its journal, and the copy is checked below.
    }
    try {
        // The lock lasts until the copy's last byte is read: closing the file drops it.
        fileio::copyFile(source, part, mode);
        for (const QString suffix : {"-journal", "-wal"}) {
            if (held && suffix == "-journal") continue;  // a writer's that is still at work: not to be played
            if (QFileInfo::exists(source + suffix)) fileio::copyFile(source + suffix, part + suffix, mode);
        }
    } catch (...) {
        if (chosen.isOpen()) chosen.close();
        throw;
    }
    if (chosen.isOpen()) chosen.close();
}

// Writes the checked copy over the database through SQLite's backup, so that the file's
// locks are taken (another program's write is waited for, once) and a journal it left is
// rolled back into the old content first, never replayed over the new one. Another
// program's connection sees the restored data. False when the database is too damaged for
// SQLite to open it.
bool writeOverLive(const QString& copy, const QString& dbPath) {
    dao::Database live;
    try {
        live = dao::Database::open(dbPath);
    } catch (const VbError& e) {
        if (e.number == vberr::DatabaseDamaged || e.number == vberr::NotADatabase) return false;
        throw;
    }
    // The live file's marks go into the copy, and the copy is written over the live file
    // only if no commit came between: the backup's first step takes the file's write lock,
    // and SQLite's data version under it must be the one the marks were read at.
    // Otherwise (another copy of the program saved meanwhile) the marks are read again.
    constexpr int kTries = 20;
    try {
        for (int attempt = 1;; ++attempt) {
            const KeptMarks marks = readMarks(live);
            raiseMarks(copy, marks);
            dbfiles::runMarksReadHook();
            dao::Database src = dao::Database::openReadOnly(copy);
            sqlite3_backup* b = sqlite3_backup_init(live.handle(), "main", src.handle(), "main");
            if (!b) {
                const QString why = QString::fromUtf8(sqlite3_errmsg(live.handle()));
                src.close();
                RaiseError(vberr::NotSupported, why);
            }
            int rc = sqlite3_backup_step(b, 0);
            bool same = false;
            if (rc == SQLITE_OK) {
                const auto now = dataVersion(live);
                same = now && *now == marks.version;
                // Every page in one step: the database is locked once, through the program's wait.
                if (same) rc = sqlite3_backup_step(b, -1);
            }
            sqlite3_backup_finish(b);
            src.close();
            if (dao::isLock(rc)) dao::raiseLocked();
            if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB)
                RaiseError(vberr::DatabaseDamaged, "The database file '" + QDir::toNativeSeparators(dbPath) + "' is damaged.");
            if (same && rc == SQLITE_DONE) break;
            if (rc != SQLITE_OK && rc != SQLITE_DONE) RaiseError(vberr::NotSupported, QString::fromUtf8(sqlite3_errstr(rc)));
            // Saved to all the time by another program: the file is in use.
            if (attempt == kTries) dao::raiseLocked();
        }
    } catch (const VbError& e) {
        live.close();
        if (e.number == vberr::DatabaseDamaged || e.number == vberr::NotADatabase) return false;
        throw;
    }
    live.close();
    return true;
}

}  // namespace

CopyOutcome RestoreData() {
    using namespace modGeneral;
    CopyOutcome out;
    SetBusyCursor(true);
    ShowStatus("Restoring Data Files", true);
    const QString dataDir = AppPath() + "/Data";
    const QString dbPath = dataDir + "/velkor.mdb";
    const QString part = dataDir + "/velkor.mdb.restore";
    bool madePart = false;
    // Held while the copy is written and checked: a second copy of the program starting
    // leaves it alone.
    dbfiles::WorkLock lock;
    try {
        const QString source = g_strRestoreFile;
        if (source.isEmpty() || !QFileInfo(source).isFile())
            RaiseError(53, "File not found: '" + QDir::toNativeSeparators(source) + "'");
        const QString name = QFileInfo(source).fileName();
        if (name.compare("velkor.mdb", Qt::CaseInsensitive) == 0 && QFileInfo::exists(dbPath)) {
            SetBusyCursor(false);
            const int answer = MsgBox("This folder already contains a file named 'velkor.mdb'.\n"
                                      "Would you like to replace the existing file?",
                                      vbYesNo | vbExclamation, "Confirm File Replace");
            SetBusyCursor(true);
            if (answer != vbYes) {
                out.cancelled = true;
                SetBusyCursor(false);
                ShowStatus(QString(), false);
                return out;
            }
        }
        if (!QDir().mkpath(dataDir)) RaiseError(vberr::PathNotFound, "The folder '" + QDir::toNativeSeparators(dataDir) + "' could not be made.");
        if (!lock.take(part))
            RaiseError(vberr::PathFileAccess,
                       "Another copy of the program is restoring a backup. Please try again when it is done.");
        fileio::removeLeftover(part);
        madePart = true;
        // Checked below. A failure to write names the copy in the Data folder, not the backup.
        // It takes the owner's part of the database's permissions (read and write without
        // one), writable by the program: it may take the database's name.
        struct stat live {};
        const int mode = ::stat(QFile::encodeName(dbPath).constData(), &live) == 0 ? int(live.st_mode & 0777) : 0600;
        copyChosen(source, part, mode | S_IWUSR);
        dbfiles::runCandidateHook(part);
        // Only this program's database may take the place of the one in use. Opened through
        // SQLite, the copy is rolled back and in the rollback journal's mode from here on.
        dbfiles::checkRestoreCandidate(part, source);
        // An older release's file is brought up to date before anyone else can see it.
        upgradeCopy(part);
        if (QFileInfo::exists(dbPath) && writeOverLive(part, dbPath)) {
            fileio::removeLeftover(part);
        } else {
            // Nothing SQLite can open holds the name: the copy takes it, and a journal of
            // the file it replaces must not be replayed into it.
            QFile::remove(dbPath + "-journal");
            fileio::replaceFile(part, dbPath);
        }
        madePart = false;
        out.ok = true;
    } catch (const std::exception& e) {
        LogErrors("modAPI.RestoreData", ErrNumber(e), ErrDescription(e));
        out.inUse = dbfiles::isInUse(e);
        out.message = out.inUse ? dbfiles::inUseText() : ErrDescription(e);
        if (madePart) {
            try {
                fileio::removeLeftover(part);
            } catch (...) {
                ReportCurrentError("modAPI.RestoreData", LogOnly());
            }
        }
    }
    SetBusyCursor(false);
    ShowStatus(QString(), false);
    return out;
}

}  // namespace modAPI
