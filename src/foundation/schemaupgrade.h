#pragma once
// Brings an older database up to date at start-up: creates the tables and
// columns it lacks, empty.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace dao {
class Database;
}

namespace modGeneral {
// What a database lacks of the tables every release of this program has, and of their key
// columns: "Contacts", "Projects.ProjID". Empty for this program's database, also for an
// older one that the upgrade brings up to date.
QStringList MissingBaseTables(dao::Database& db);
// The sentence that tells the user a file is not this program's database.
QString NotVelkorDatabaseText(const QString& path, const QStringList& missing);

bool TableExists(const QString& name);
bool FieldExists(const QString& table, const QString& field);
// Steps 1 to 17 are silent; adding Company.Increment raises on failure; the
// users table is created between two messages. A file without the base tables is
// left untouched: the upgrade raises 3343 before it writes anything.
void UpdateDatabase();
// What the one-time work on the indexes shows while it runs (see indexorder): its text,
// the steps done and their number. Called between its writes, never inside one; once
// more with done == total when it ends, however it ends.
struct UpgradeProgress {
    QString text;
    int done = 0;
    int total = 0;
};
// Start-up's window shows it; without a handler it goes to the status line. An empty
// function restores that.
void SetUpgradeProgressHandler(std::function<void(const UpgradeProgress&)> fn);
// Counts the names into NamedRows afresh, in one transaction (after a restore: the file
// may come with a kept count another program's writes left wrong). Raises on failure.
void RecountNamedRows();
}  // namespace modGeneral

// The order the file's indexes are in, as a version kept in the file (keptinfile::indexOrder).
// Start-up brings a file with an older mark, or none, up to kCurrent: each step is a short
// write of its own, so other programs write between them; the mark is set after the last.
// A failure is told, the mark stays, and the next start tries again.
namespace indexorder {
// Raised by a release that changes what an index holds or how it orders its entries; its
// work goes into stepsTo (schemaupgrade.cpp).
inline constexpr int kCurrent = 1;
// One short write of the work: its statements, in one transaction, and what it works on
// (shown to the user). `needed`, when set, is asked just before the write (it reads in
// short reads of its own and raises what refused one): false leaves the step out.
struct Step {
    QString what;
    QStringList sql;
    std::function<bool(dao::Database&)> needed;
};
// The steps that bring a file's indexes from version - 1 to version, read from the file
// (1: every index that orders text by NOCASE, and holds text beyond ASCII, is rebuilt in
// SQLite's own order). Raises on a failed read.
QList<Step> stepsTo(dao::Database& db, int version);
}  // namespace indexorder
