#pragma once
// Compaction, backup and restore of the database file. A new file never replaces
// the database before it has been written in full and checked; the swap itself is
// one rename() on the same file system.
#include <QString>
#include <functional>

namespace modGeneral {
// Compacts "Data/velkor.mdb" through "Data/velkor.mdN", reopens it and shows the
// home page. Reports success and failure itself.
void CompactDB();
}  // namespace modGeneral

namespace modAPI {

struct CopyOutcome {
    bool ok = false;
    bool cancelled = false;  // the user declined; nothing changed
    QString message;         // why it failed
};

// True when the folder exists.
bool FolderExists(const QString& path);
// Copies a consistent image of the database into g_strBackupPath as "velkor.mdb",
// replacing an earlier copy there; also makes the default "Backup" folder.
CopyOutcome BackupData();
// Puts the file g_strRestoreFile in place of the database; the caller has closed it.
// Asks before replacing when the chosen file bears the database's own name.
CopyOutcome RestoreData();

}  // namespace modAPI

namespace dbfiles {
// Opens a candidate file and checks it: a database, "PRAGMA integrity_check" ok, and,
// when a source is given, the same tables with the same number of rows. Raises on failure.
void checkCandidate(const QString& path, const QString& sourcePath = QString());
// Checks a copy about to be restored: a database, not damaged, and holding the tables of
// this program's database (an older release's is fine). The messages name the chosen file.
void checkRestoreCandidate(const QString& path, const QString& chosen);
// Called with each copy just written, before it is checked (tests damage it here).
void SetCandidateHook(std::function<void(const QString&)> fn);
void runCandidateHook(const QString& path);
}  // namespace dbfiles
