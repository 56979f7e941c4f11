#pragma once
// The keys this program gives (a contact's and a consultant's ContID, a project's ProjID)
// are never given twice. A deleted record may leave rows that point to its key (another
// program's delete, or one cut short), and a new record given that key would show them
// as its own. So the file keeps, in HighKeys, the highest key each table has ever held:
// raised by triggers in the file on every insert and change of a key, whichever program
// writes it, and kept through compaction, backup and restore. A new key is one above it.
#include <QMap>
#include <QString>
#include <QStringList>

#include "foundation/linkedrows.h"

namespace dao {
class Database;
}

namespace keymarks {

using linkedrows::Kind;

struct Mark {
    Kind kind;
    const char* table;   // also its HighKeys.TableName
    const char* column;  // the key
};
const QList<Mark>& all();

// The key a new record of that kind gets: one above the highest key ever given. Read it
// in the transaction that writes the record. A file that does not keep the mark (its
// table or a trigger gone) is answered from the largest key of the table and of every
// row that points to one. Raises on a failed read, and error 6 ("Overflow") when the key
// would not fit a Long.
long nextKey(dao::Database& db, Kind kind);

// The highest key given of each table (HighKeys.TableName -> key; 0 for none).
QMap<QString, qlonglong> highest(dao::Database& db);
// Raises the kept marks to at least these (a restore keeps the replaced file's marks,
// so that no key given before it is given again). Writes only marks that rise.
void raiseTo(dao::Database& db, const QMap<QString, qlonglong>& marks);

// Whether the file keeps every mark: the table, each mark's row and its triggers.
bool kept(dao::Database& db);
// Makes the table, the marks and their triggers, in the caller's transaction: each
// mark is the highest of the mark already kept, the table's largest key and the largest
// key of the rows that point to one (rows of a deleted highest record).
void make(dao::Database& db);
// The triggers' names (the schema of the marks).
QStringList triggerNames(const Mark& m);

}  // namespace keymarks
