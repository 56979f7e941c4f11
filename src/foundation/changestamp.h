#pragma once
// Whether a table may have changed since a stamp was taken: cheap enough to ask
// at every window opening, so a list read once can be kept until its table changes.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace dao {
class Database;

struct ChangeStamp {
    const void* connection = nullptr;
    quint64 generation = 0;  // a new connection on the same handle starts a new one
    quint64 writes = 0;      // rows of the table written through this connection
    // The writes to the table the file counts (keptcounts::writesTo), whichever program
    // wrote; where it counts none, SQLite's data_version: commits of other connections to
    // any table.
    qint64 outside = -1;
    bool counted = false;    // `outside` is the table's count of writes
    // SQLite's schema version: it moves whenever a whole-file operation could take the
    // counts of writes back (a restore through the backup, the counts' triggers made
    // again), so that a count equal to an earlier one never passes for no change.
    qint64 schema = -1;
    bool operator==(const ChangeStamp&) const = default;
};

// The stamp of `table` (as named in the schema, case aside) on the database's
// connection; an invalid stamp (never equal to another) when the database is closed.
ChangeStamp tableChangeStamp(Database& db, const QString& table);
// The stamp of several tables: it changes when one of them may have changed.
ChangeStamp tablesChangeStamp(Database& db, const QStringList& tables);

// The connection's generation: a new one for a new connection on the same handle.
quint64 connectionGeneration(Database& db);

// The rows written through the connection so far, in any table (SQLite's total
// changes): equal twice, with an equal table stamp, means the file is as it was.
qint64 connectionWrites(Database& db);

}  // namespace dao
