#pragma once
// Brings an older database up to date at start-up: creates the tables and
// columns it lacks, empty.
#include <QString>
#include <QStringList>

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
// Counts the names into NamedRows afresh, in one transaction (after a restore: the file
// may come with a kept count another program's writes left wrong). Raises on failure.
void RecountNamedRows();
}  // namespace modGeneral
