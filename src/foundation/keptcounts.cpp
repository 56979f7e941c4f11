/*
 * Builds the SQL for row counts that triggers keep in the NamedRows table, so that a count is read
 * from one row instead of by a scan, and checks that a database has those triggers. The condition
 * of an entry in all() goes through on() into the triggers, the recount and the text condition()
 * hands out, so they agree on what is counted. Rows named "<table>.Writes" go up with the writes
 * to a table, for lists to see that something changed. The checks compare the triggers found in
 * the database with the text built here. The triggers only update rows of NamedRows, so
 * recountSql() and rewriteSql() must have made them.
 */
#include "foundation/keptcounts.h"

#include <algorithm>
#include <QVariant>
#include <functional>
#include <QStringBuilder>
#include <sqlite3.h>

#include "foundation/changestamp.h"
#include "foundation/recordset.h"

namespace keptcounts {

// The fourth value must name each column the condition reads: the update trigger fires for those
// columns alone. A NULL Status needs its own test, since NULL NOT IN (...) is NULL and would count
// as not met. COLLATE BINARY makes 'complete' in lower case an open project, whatever the column's
// collation.
const QList<Count>& all() {
    static const QList<Count> counts{
        {kNamedContacts, "Contacts", "%1.ShownName IS NOT NULL", "ShownName", "ContID"},
        {kNamedProjects, "Projects", "%1.PName IS NOT NULL", "PName", "ProjID"},
        {kDefaultContacts, "Contacts", "%1.Setting = 'Default' AND %1.ShownName IS NOT NULL AND %1.ShownName <> ''",
         "Setting, ShownName", "ContID"},
        {kToDoWithSubject, "ToDo", "%1.Subject IS NOT NULL", "Subject", "RefNum"},
        {kOpenPublicToDo, "ToDo", "%1.Completed = False AND %1.Private = False", "Completed, Private", "RefNum"},
        {kOpenProjects, "Projects", "%1.Status IS NULL OR %1.Status COLLATE BINARY NOT IN ('Complete', 'Closed')",
         "Status", "ProjID"},
    };
    return counts;
}

namespace {

const Count* find(const char* name) {
    for (const Count& c : all())
        if (qstrcmp(c.name, name) == 0) return &c;
    return nullptr;
}

// "Contacts.Default" -> "Contacts_Default": the first word of its triggers' names.
QString stem(const Count& c) { return QString::fromLatin1(c.name).replace('.', '_'); }

QString quoted(const char* name) { return "'" % QString::fromLatin1(name) % "'"; }

// An empty row drops the "%1." and leaves bare column names; "NEW" gives NEW.ShownName. The result
// has no outer brackets and kOpenProjects has an OR at its top level, so it must be bracketed
// before anything is joined to it.
QString on(const Count& c, const QString& row) {
    return QString::fromLatin1(c.condition).replace(QLatin1String("%1."), row.isEmpty() ? QString() : QString(row + u'.'));
}

// The condition on a row, 0 or 1 (a NULL in it counts as not met).
QString met(const Count& c, const QString& row) { return "COALESCE((" % on(c, row) % "), 0)"; }

}  // namespace

QString condition(const char* name, const QString& row) {
    const Count* c = find(name);
    return c ? on(*c, row) : QString();
}

// The order is that of the statements in triggers(), which allAsMade() pairs by index.
// "_NamedRows" must stay in each name: namedRowsTriggers() finds them by it.
QStringList triggerNames(const Count& c) {
    const QString s = stem(c);
    return {s % "_NamedRowsInsert",  s % "_NamedRowsDelete", s % "_NamedRowsUpdate",
            s % "_NamedRowsReplace", s % "_NamedRowsRekey",  s % "_NamedRowsRekeyed"};
}

// Gives no row at all, rather than 0, when NamedRows has no entry for the name.
QString countSql(const char* name) {
    return "SELECT Named AS N FROM NamedRows WHERE TableName = " % quoted(name);
}

namespace {

// Binds `value` to the first parameter when it is valid, then hands over the rows one by one. True
// only when the statement ran to its end; rows may already have been handed over before a failure,
// so what was collected counts only on true.
bool each(sqlite3* h, const char* sql, const std::function<void(sqlite3_stmt*)>& row,
          const QVariant& value = QVariant()) {
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK;
    if (ok && value.isValid()) {
        const QByteArray text = value.toString().toUtf8();
        // SQLITE_TRANSIENT has SQLite copy the text: the byte array is gone before the first step.
        ok = sqlite3_bind_text(st, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
    sqlite3_finalize(st);
    return ok && rc == SQLITE_DONE;
}

// The triggers that keep NamedRows (name -> CREATE statement), read once per connection
// and version of the schema; none when they cannot be read.
using Triggers = QHash<QString, QString>;
// The schema version is asked for at each call, so a trigger dropped or made through another
// connection is noticed, while the triggers are read again only when the handle, generation or
// version differs. The pointer is to the one static set, which a later call for another database
// replaces.
const Triggers* namedRowsTriggers(dao::Database& db) {
    sqlite3* h = db.isOpen() ? db.handle() : nullptr;
    if (!h) return nullptr;
    struct Seen {
        sqlite3* handle = nullptr;
        quint64 generation = 0;  // a new connection on the same handle is read anew
        qint64 schema = -1;
        Triggers triggers;
    };
    static Seen seen;
    qint64 schema = -1;
    if (!each(h, "PRAGMA main.schema_version", [&](sqlite3_stmt* st) { schema = sqlite3_column_int64(st, 0); }) ||
        schema < 0)
        return nullptr;
    const quint64 generation = dao::connectionGeneration(db);
    if (seen.handle != h || seen.generation != generation || seen.schema != schema) {
        Triggers found;
        // The underscore is escaped because LIKE takes a bare one for any single character.
        if (!each(h, "SELECT name, sql FROM main.sqlite_master WHERE type = 'trigger' AND name LIKE '%\\_NamedRows%' ESCAPE '\\'",
                  [&](sqlite3_stmt* st) {
                      found.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                                   QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
                  }))
            return nullptr;
        seen = {h, generation, schema, found};
    }
    return &seen.triggers;
}

// Looks at the names only, which spares building the statements that allAsMade() compares.
bool allIn(const Triggers* have, const QStringList& names) {
    if (!have) return false;
    for (const QString& n : names)
        if (!have->contains(n)) return false;
    return true;
}

// Each of the triggers is there as this program makes it.
bool allAsMade(const Triggers* have, const QStringList& names, const QStringList& made) {
    if (!have) return false;
    // SQLite keeps the statement's text as it was written, so a change of wording in the builders,
    // even one space inside, makes the triggers of existing databases fail this test.
    for (int i = 0; i < names.size(); ++i) {
        const auto it = have->find(names[i]);
        if (it == have->end() || it->trimmed() != made[i].trimmed()) return false;
    }
    return true;
}

}  // namespace

// Answers for the triggers only; whether NamedRows holds a row for the count shows when countSql()
// is run.
bool keptByTriggers(dao::Database& db, const char* name) {
    const Count* c = find(name);
    return c && allAsMade(namedRowsTriggers(db), triggerNames(*c), triggers(*c));
}

// One UPDATE changes both rows, and only where they exist; a missing count row is made by
// recountSql().
QString repairSql(const char* name) {
    const Count* c = find(name);
    if (!c) return QString();
    // The table's count of writes moves too: every list of its rows (this program's and
    // another copy's) then counts again instead of keeping the wrong count.
    const QString table = QString::fromLatin1(c->table);
    return "UPDATE NamedRows SET Named = CASE TableName WHEN " % quoted(name) % " THEN (SELECT COUNT(*) FROM " % table %
           " WHERE (" % on(*c, table) % ")) ELSE Named + 1 END WHERE TableName IN (" % quoted(name) % ", '" %
           writesName(table) % "')";
}
namespace {

QString replacedName(const Count& c) { return QString::fromLatin1(c.name) % ".Replaced"; }

}  // namespace

// SQLite fires no delete triggers for the rows a REPLACE removes unless recursive_triggers is on.
// So a BEFORE trigger notes in the ".Replaced" row how many counted rows are about to go, and the
// AFTER trigger takes them off. With 10 named contacts, replacing one by a row whose ShownName is
// NULL notes 1 and gives 10 + 0 - 1 = 9; replacing it by a named one gives 10 + 1 - 1 = 10.
QStringList triggers(const Count& c) {
    const QString table = QLatin1String(c.table), key = QLatin1String(c.key);
    const QString count = "TableName = " % quoted(c.name);
    const QString replaced = "TableName = '" % replacedName(c) % "'";
    const QString noted = "(SELECT Named FROM NamedRows WHERE " % replaced % ")";
    // The delete trigger runs this too: with recursive_triggers on it has already taken the
    // replaced row off, and the cleared note keeps the insert trigger from doing so again.
    const QString forget = "UPDATE NamedRows SET Named = 0 WHERE " % replaced % " AND Named <> 0;";
    const QString update = "UPDATE NamedRows SET Named = Named %1 WHERE " % count % ";";
    // Whether the rows in the way of NEW are counted, noted. A REPLACE meets another row
    // by its key or by its rowid (Contacts and Projects keep one beside their key), and
    // deletes both; `moved` leaves out the row being updated itself.
    auto inTheWay = [&](const QString& moved) -> QString {
        // The second half leaves out a row that has NEW's key, so one met by both key and rowid
        // counts once. The outer COALESCE gives 0 when no row is in the way.
        return "(COALESCE((SELECT " % met(c, "o") % " FROM " % table % " AS o WHERE o." % key % " = NEW." % key % moved %
               "), 0) + COALESCE((SELECT " % met(c, "o") % " FROM " % table % " AS o WHERE o.rowid = NEW.rowid AND o." %
               key % " IS NOT NEW." % key % moved % "), 0))";
    };
    auto note = [&](const QString& moved) -> QString {
        // Written only where the number differs: an insert with nothing in its way and a note of 0
        // costs no write, and a note left behind is corrected by the next insert.
        return " BEGIN UPDATE NamedRows SET Named = " % inTheWay(moved) % " WHERE " % replaced % " AND Named IS NOT " %
               inTheWay(moved) % "; END";
    };
    // An update that moves the row: only its own BEFORE trigger's note is taken back (an
    // upsert or INSERT OR IGNORE leaves one behind unused).
    const QString moves = "(NEW." % key % " IS NOT OLD." % key % " OR NEW.rowid IS NOT OLD.rowid)";
    const QStringList n = triggerNames(c);
    // The insert trigger also fires for a row that is not counted when a note is waiting, or the
    // replaced row would stay in the count. The update trigger relies on met() turning NULL into
    // 0: Setting going from NULL to 'Default' on a named contact is 0 <> 1 and adds 1, where a
    // bare NULL would not fire it.
    return {
        "CREATE TRIGGER " % n[0] % " AFTER INSERT ON " % table % " WHEN " % met(c, "NEW") % " OR " % noted %
            " <> 0 BEGIN " % update.arg("+ " % met(c, "NEW") % " - COALESCE(" % noted % ", 0)") % " " % forget % " END",
        "CREATE TRIGGER " % n[1] % " AFTER DELETE ON " % table % " WHEN " % met(c, "OLD") % " BEGIN " %
            update.arg("- 1") % " " % forget % " END",
        "CREATE TRIGGER " % n[2] % " AFTER UPDATE OF " % QLatin1String(c.columns) % " ON " % table % " WHEN " %
            met(c, "OLD") % " <> " % met(c, "NEW") % " BEGIN " % update.arg("+ (CASE WHEN " % met(c, "NEW") % " THEN 1 ELSE -1 END)") %
            " END",
        "CREATE TRIGGER " % n[3] % " BEFORE INSERT ON " % table % note(QString()),
        "CREATE TRIGGER " % n[4] % " BEFORE UPDATE ON " % table % " WHEN " % moves % note(" AND o.rowid <> OLD.rowid"),
        "CREATE TRIGGER " % n[5] % " AFTER UPDATE ON " % table % " WHEN " % moves % " AND " % noted % " <> 0 BEGIN " %
            update.arg("- " % noted) % " " % forget % " END",
    };
}

// To be run in this order: the delete comes first so that each name ends with one row. The
// ".Replaced" row is needed as well, since without it the notes have nowhere to go and replaced
// rows would stay counted.
QStringList recountSql(const Count& c) {
    return {"DELETE FROM NamedRows WHERE TableName IN (" % quoted(c.name) % ", '" % replacedName(c) % "')",
            "INSERT INTO NamedRows (TableName, Named) SELECT " % quoted(c.name) % ", COUNT(*) FROM " %
                QLatin1String(c.table) % " WHERE (" % on(c, QLatin1String(c.table)) % ")",
            "INSERT INTO NamedRows (TableName, Named) VALUES ('" % replacedName(c) % "', 0)"};
}

// ---- counts of writes -------------------------------------------------------------

const QStringList& writtenTables() {
    // The tables the long lists' rows and cells are read from (paged::Source::table and
    // alsoTables).
    static const QStringList tables{"Contacts", "Projects",  "Consultants", "Attach", "SMSHistory",
                                    "ToDo",     "Appts",     "RelateConsult", "PUFldValues", "CPhone",
                                    "CEMail",   "CAddress",  "CApptServices"};
    return tables;
}

QString writesName(const QString& table) { return table % ".Writes"; }

QStringList writesTriggerNames(const QString& table) {
    return {table % "_Writes_NamedRowsInsert", table % "_Writes_NamedRowsDelete", table % "_Writes_NamedRowsUpdate"};
}

// These fire once for each row written, on a change of any column: an update of 3 rows takes 5 to
// 8, and one that matches no row leaves 5.
QStringList writesTriggers(const QString& table) {
    const QString raise = " BEGIN UPDATE NamedRows SET Named = Named + 1 WHERE TableName = '" % writesName(table) % "'; END";
    const QStringList n = writesTriggerNames(table);
    return {"CREATE TRIGGER " % n[0] % " AFTER INSERT ON " % table % raise,
            "CREATE TRIGGER " % n[1] % " AFTER DELETE ON " % table % raise,
            "CREATE TRIGGER " % n[2] % " AFTER UPDATE ON " % table % raise};
}

// Can be run again, as numbers already there are kept. A NULL is set to 0 because NULL + 1 is
// NULL, and the triggers could not move it.
QStringList rewriteSql() {
    QStringList out;
    for (const QString& t : writtenTables()) {
        out << "UPDATE NamedRows SET Named = 0 WHERE TableName = '" % writesName(t) % "' AND Named IS NULL";
        out << "INSERT INTO NamedRows (TableName, Named) SELECT '" % writesName(t) %
                   "', 0 WHERE NOT EXISTS (SELECT 1 FROM NamedRows WHERE TableName = '" % writesName(t) % "')";
    }
    return out;
}

// A database that is not open has no triggers to compare and returns from the loop, before its
// handle is used.
bool writesCounted(dao::Database& db) {
    const Triggers* have = namedRowsTriggers(db);
    QStringList names;
    for (const QString& t : writtenTables()) {
        if (!allAsMade(have, writesTriggerNames(t), writesTriggers(t))) return false;
        names << "'" % writesName(t) % "'";
    }
    const QByteArray sql =
        ("SELECT COUNT(*) FROM NamedRows WHERE Named IS NOT NULL AND TableName IN (" % names.join(", ") % ")").toUtf8();
    qint64 rows = -1;
    // A row that is missing or NULL makes the number fall short of the list's length.
    return each(db.handle(), sql.constData(), [&](sqlite3_stmt* st) { rows = sqlite3_column_int64(st, 0); }) &&
           rows == writtenTables().size();
}

// No value means the writes cannot be told: a table not in the list, a trigger missing, a failed
// read, or a row that is absent or NULL. 0 is a real count. The table may be given in any case;
// the list's own spelling is what names the triggers and the row.
std::optional<qint64> writesTo(dao::Database& db, const QString& table) {
    const auto t = std::find_if(writtenTables().begin(), writtenTables().end(),
                                [&](const QString& w) { return w.compare(table, Qt::CaseInsensitive) == 0; });
    if (t == writtenTables().end() || !allIn(namedRowsTriggers(db), writesTriggerNames(*t))) return std::nullopt;
    std::optional<qint64> n;
    if (!each(db.handle(), "SELECT Named FROM NamedRows WHERE TableName = ?",
              [&](sqlite3_stmt* st) {
                  if (sqlite3_column_type(st, 0) != SQLITE_NULL) n = sqlite3_column_int64(st, 0);
              },
              writesName(*t)))
        return std::nullopt;
    return n;
}

}  // namespace keptcounts
