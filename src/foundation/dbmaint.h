#pragma once
#include <QMap>
// Compaction, backup and restore of the database file. The database in use is only
// ever changed through SQLite, under the file's own locks: another program may have it
// open, and its commits and its connection must survive. A backup is written in full and
// checked before it replaces an earlier one (one rename() on the same file system).
#include <QString>
#include <exception>
#include <functional>

namespace dao {
class Database;
}

namespace modGeneral {
// Compacts "Data/velkor.mdb" where it is, then shows the home page. Reports success
// and failure itself; a file another program holds past the wait is left as it was.
void CompactDB();
}  // namespace modGeneral

namespace modAPI {

struct CopyOutcome {
    bool ok = false;
    bool cancelled = false;  // the user declined; nothing changed
    bool inUse = false;      // another program held the file past the wait; nothing changed
    QString message;         // why it failed
};

// True when the folder exists.
bool FolderExists(const QString& path);
// Copies a consistent image of the database into g_strBackupPath as "velkor.mdb",
// replacing an earlier copy there; also makes the default "Backup" folder.
CopyOutcome BackupData();
// Writes the file g_strRestoreFile over the database, once a copy of it has been checked
// and brought up to date; the caller has closed its own connection. Asks before replacing
// when the chosen file bears the database's own name.
CopyOutcome RestoreData();

}  // namespace modAPI

namespace dbfiles {
// What the user is told when another program holds the database file past the wait.
QString inUseText();
// True for the error of a file another program holds past the wait.
bool isInUse(const std::exception& e);
// Waits (the action's one wait) until no other connection reads or writes the file, and
// raises 3260 when the wait runs out. Holds nothing afterwards.
void waitForFile(dao::Database& db);
// The number of rows of each table (names in lower case).
QMap<QString, qlonglong> rowCounts(dao::Database& db);
// Opens a candidate file and checks it: a database, "PRAGMA integrity_check" ok, and,
// when counts are given, the same tables with the same number of rows. Raises on failure.
void checkCandidate(const QString& path, const QMap<QString, qlonglong>& expected = {});
// Checks a copy about to be restored: a database, not damaged, and holding the tables of
// this program's database (an older release's is fine). The messages name the chosen file.
void checkRestoreCandidate(const QString& path, const QString& chosen);
// The lock a restore or backup holds on its working copy while it writes and checks
// it: an advisory lock on "<copy>.lock", which the system lets go of when the process
// ends, however it ends. The file goes when the lock is let go.
class WorkLock {
public:
    WorkLock() = default;
    ~WorkLock();
    WorkLock(const WorkLock&) = delete;
    WorkLock& operator=(const WorkLock&) = delete;
    // Takes the lock of `copy` without waiting; false while another holds it. Raises when
    // the lock file cannot be made.
    bool take(const QString& copy);
    // The same on the lock file itself.
    bool takeFile(const QString& path);
    void release();

private:
    int m_fd = -1;
    QString m_path;
};
// Removes what a restore or backup cut short left (a full copy of the database, with
// SQLite's journals of it) in the Data and default Backup folders; at start-up. A copy
// whose lock another copy of the program holds is under way and stays. A failure is
// logged only.
void RemoveLeftovers();
// Called with each copy just written, before it is checked (tests damage it here).
void SetCandidateHook(std::function<void(const QString&)> fn);
void runCandidateHook(const QString& path);
// Called by a restore when it has read the live file's key marks and put them into the
// copy, just before it writes the copy over the live file (tests save from another
// connection here).
void SetMarksReadHook(std::function<void()> fn);
void runMarksReadHook();
}  // namespace dbfiles
