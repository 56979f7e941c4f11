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
};
const QList<Count>& all();

// The rows counted, as the WHERE of the list that shows them: the condition on `row`
// (a table's name or alias; none: the columns unqualified). One definition for the count
// and its list, so that the list never trusts a count of other rows.
QString condition(const char* name, const QString& row = QString());

// The count (column N; no values; no row when the file has no such count).
QString countSql(const char* name);
// The triggers that keep the count are all in the file: the count is right (without them it
// is only a hint). Read again when the file's schema changes; false when it cannot be read.
bool keptByTriggers(dao::Database& db, const char* name);
// Sets the count right, in one statement.
QString repairSql(const char* name);

// The schema of the counts: the triggers of each (CREATE TRIGGER statements) and their names.
QStringList triggers(const Count& c);
QStringList triggerNames(const Count& c);
// Counts one afresh: the statement that writes its NamedRows row (the row deleted first).
QString recountSql(const Count& c);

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
// Every count of writes afresh, from 0 (their rows deleted first).
QStringList rewriteSql();

}  // namespace keptcounts
