#pragma once
// Counts of rows the file keeps itself, in NamedRows (one row a count, kept by triggers in
// the file, so that every program writing the file keeps it right). A long list reads its
// count there (one row) instead of walking an index of a million rows.
#include <QString>
#include <QStringList>
#include <optional>

namespace dao {
class Database;
}

namespace keptcounts {

// The counts (NamedRows.TableName).
inline constexpr char kNamedContacts[] = "Contacts";         // contacts with a name
inline constexpr char kNamedProjects[] = "Projects";         // projects with a name
inline constexpr char kDefaultContacts[] = "Contacts.Default";  // the contact list's "Default" view
inline constexpr char kToDoWithSubject[] = "ToDo";           // the to-do list's first view
inline constexpr char kOpenPublicToDo[] = "ToDo.OpenPublic";  // the home page's to-dos
inline constexpr char kOpenProjects[] = "Projects.Open";      // the home page's projects

struct Count {
    const char* name;
    const char* table;
    // The rows counted, written with %1 for the row (NEW, OLD or the table's name).
    const char* condition;
    const char* columns;  // the columns the condition reads, comma separated
    const char* key;      // the table's unique key: the row an INSERT OR REPLACE takes back
};
const QList<Count>& all();

// The rows counted, as the WHERE of the list that shows them: the condition on `row`
// (a table's name or alias; none: the columns unqualified). One definition for the count
// and its list, so that the list never trusts a count of other rows.
QString condition(const char* name, const QString& row = QString());

// The count (column N; no values; no row when the file has no such count).
QString countSql(const char* name);
// The triggers that keep the count are all in the file, each as this program makes it: the
// count is right (without them it is only a hint; an older or changed trigger may miss
// writes). Read again when the file's schema changes; false when it cannot be read.
bool keptByTriggers(dao::Database& db, const char* name);
// Sets the count right, in one statement, and counts a write to its table (lists of its
// rows count again).
QString repairSql(const char* name);

// The schema of the counts: the triggers of each (CREATE TRIGGER statements) and their names.
// Besides the inserts, deletes and changes of rows they follow the rows an INSERT or UPDATE
// OR REPLACE takes back, which SQLite deletes without firing a DELETE trigger unless
// recursive_triggers is on: a BEFORE trigger notes in the count's "<name>.Replaced" row
// whether the row in the new row's way was counted, and the AFTER trigger takes it back.
QStringList triggers(const Count& c);
QStringList triggerNames(const Count& c);
// Counts one afresh: the statements that write its NamedRows rows (the count and its note
// of a replaced row; the rows deleted first).
QStringList recountSql(const Count& c);

// Counts of writes: a NamedRows row for each table a long list is read from
// ("<table>.Writes"), raised by triggers at every row written to it, whichever program
// writes. SQLite's own change counter is the file's: a list told by it alone would read
// itself again at every write another program makes to any table.
const QStringList& writtenTables();
QString writesName(const QString& table);
QStringList writesTriggers(const QString& table);
QStringList writesTriggerNames(const QString& table);
// The writes counted for `table` (as named in writtenTables(), case aside); none when the
// file does not count them (no row, a trigger gone) or they cannot be read now.
std::optional<qint64> writesTo(dao::Database& db, const QString& table);
// The file counts the writes of every one of those tables (each row and trigger there).
bool writesCounted(dao::Database& db);
// The rows of the counts of writes that are missing, from 0; a count already there keeps its
// value, so that it never goes back (a list's stamp takes a count that moved for a write).
QStringList rewriteSql();

}  // namespace keptcounts
