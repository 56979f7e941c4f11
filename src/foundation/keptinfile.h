#pragma once
// Everything the program keeps in the file beside the records, for itself, in one place:
//   - the counts of rows the long lists read (keptcounts: NamedRows, kept by triggers);
//   - the counts of writes to each list's tables (keptcounts: "<table>.Writes"), which a
//     list's change stamp reads, and which only rise;
//   - the highest key each record table has given (keymarks: HighKeys), which only rises;
//   - the owner checks that refuse a row pointing to a record that is gone (linkedrows);
//   - the order the file's indexes are in (a NamedRows row, kIndexOrder), which start-up's
//     index work raises once it has put them in this program's order.
// Each is kept in the file by triggers, so every program that writes keeps it. Start-up
// makes what a file lacks or holds in another form; compaction copies the file whole
// (VACUUM keeps every row and trigger); a backup is a copy of the file; a restore keeps the
// live file's marks and counts of writes at least (they never go back) and counts the rows
// of the restored file afresh. The background check compares the counts with the rows and
// mends them.
#include <QMap>
#include <QString>

namespace dao {
class Database;
}

namespace keptinfile {

// Start-up (after the tables and indexes are made): whatever of the above the file lacks,
// or holds in another form than this program makes it, is made, each part in a transaction
// of its own. A failure is logged; without a part the program still works (the lists count
// for themselves, new keys come from the largest key held).
void makeWhatIsMissing(dao::Database& db);

// The counts of rows, counted afresh from the rows, in the caller's transaction.
void recount(dao::Database& db);

// The version of the order the file's indexes are in: NamedRows's row of this name. Kept
// here, not in the header's user_version, which other programs use for their own numbers.
inline constexpr char kIndexOrder[] = "IndexOrder";
// The version the file says its indexes are in; 0 without the row (or without NamedRows).
// Raises on a failed read: an unread mark is not "none".
int indexOrder(dao::Database& db);
// Sets it, in the caller's transaction; NamedRows must be there.
void setIndexOrder(dao::Database& db, int version);

// What must not go back when a file takes the place of another.
struct Marks {
    QMap<QString, qlonglong> keys;    // keymarks: HighKeys.TableName -> highest key given
    QMap<QString, qlonglong> writes;  // keptcounts: "<table>.Writes" -> writes counted
};
// The marks of a file, in one read of it. Raises on a failed read.
Marks read(dao::Database& db);
// Raises the marks of `db` to at least `marks` (the counts of writes above them, so that
// each moves), in one transaction.
void keepAtLeast(dao::Database& db, const Marks& marks);

}  // namespace keptinfile
