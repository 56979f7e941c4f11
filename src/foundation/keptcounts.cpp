#include "foundation/keptcounts.h"

#include <QSet>
#include <algorithm>
#include <QVariant>
#include <functional>
#include <QStringBuilder>
#include <sqlite3.h>

#include "foundation/changestamp.h"
#include "foundation/recordset.h"

namespace keptcounts {

const QList<Count>& all() {
    static const QList<Count> counts{
        {kNamedContacts, "Contacts", "%1.ShownName IS NOT NULL", "ShownName"},
        {kNamedProjects, "Projects", "%1.PName IS NOT NULL", "PName"},
        {kDefaultContacts, "Contacts", "%1.Setting = 'Default' AND %1.ShownName IS NOT NULL AND %1.ShownName <> ''",
         "Setting, ShownName"},
        {kToDoWithSubject, "ToDo", "%1.Subject IS NOT NULL", "Subject"},
        {kOpenPublicToDo, "ToDo", "%1.Completed = False AND %1.Private = False", "Completed, Private"},
        {kOpenProjects, "Projects", "%1.Status IS NULL OR %1.Status COLLATE BINARY NOT IN ('Complete', 'Closed')",
         "Status"},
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

QStringList triggerNames(const Count& c) {
    const QString s = stem(c);
    return {s % "_NamedRowsInsert", s % "_NamedRowsDelete", s % "_NamedRowsUpdate"};
}

QString countSql(const char* name) {
    return "SELECT Named AS N FROM NamedRows WHERE TableName = " % quoted(name);
}

namespace {

bool each(sqlite3* h, const char* sql, const std::function<void(sqlite3_stmt*)>& row,
          const QVariant& value = QVariant()) {
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK;
    if (ok && value.isValid()) {
        const QByteArray text = value.toString().toUtf8();
        ok = sqlite3_bind_text(st, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
    sqlite3_finalize(st);
    return ok && rc == SQLITE_DONE;
}

// The names of the triggers that keep NamedRows, read once per connection and version of
// the schema; none when they cannot be read.
const QSet<QString>* namedRowsTriggers(dao::Database& db) {
    sqlite3* h = db.isOpen() ? db.handle() : nullptr;
    if (!h) return nullptr;
    struct Seen {
        sqlite3* handle = nullptr;
        quint64 generation = 0;  // a new connection on the same handle is read anew
        qint64 schema = -1;
        QSet<QString> triggers;
    };
    static Seen seen;
    qint64 schema = -1;
    if (!each(h, "PRAGMA main.schema_version", [&](sqlite3_stmt* st) { schema = sqlite3_column_int64(st, 0); }) ||
        schema < 0)
        return nullptr;
    const quint64 generation = dao::connectionGeneration(db);
    if (seen.handle != h || seen.generation != generation || seen.schema != schema) {
        QSet<QString> found;
        if (!each(h, "SELECT name FROM main.sqlite_master WHERE type = 'trigger' AND name LIKE '%\\_NamedRows%' ESCAPE '\\'",
                  [&](sqlite3_stmt* st) {
                      found.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
                  }))
            return nullptr;
        seen = {h, generation, schema, found};
    }
    return &seen.triggers;
}

bool allIn(const QSet<QString>* have, const QStringList& names) {
    if (!have) return false;
    for (const QString& n : names)
        if (!have->contains(n)) return false;
    return true;
}

}  // namespace

bool keptByTriggers(dao::Database& db, const char* name) {
    const Count* c = find(name);
    return c && allIn(namedRowsTriggers(db), triggerNames(*c));
}

QString repairSql(const char* name) {
    const Count* c = find(name);
    if (!c) return QString();
    return "UPDATE NamedRows SET Named = (SELECT COUNT(*) FROM " % QString::fromLatin1(c->table) % " WHERE (" %
           on(*c, QString::fromLatin1(c->table)) % ")) WHERE TableName = " % quoted(name);
}

QStringList triggers(const Count& c) {
    const QString table = QLatin1String(c.table);
    const QString update = "UPDATE NamedRows SET Named = Named %1 WHERE TableName = " % quoted(c.name) % ";";
    const QStringList n = triggerNames(c);
    return {
        "CREATE TRIGGER " % n[0] % " AFTER INSERT ON " % table % " WHEN " % met(c, "NEW") % " BEGIN " %
            update.arg("+ 1") % " END",
        "CREATE TRIGGER " % n[1] % " AFTER DELETE ON " % table % " WHEN " % met(c, "OLD") % " BEGIN " %
            update.arg("- 1") % " END",
        "CREATE TRIGGER " % n[2] % " AFTER UPDATE OF " % QLatin1String(c.columns) % " ON " % table % " WHEN " %
            met(c, "OLD") % " <> " % met(c, "NEW") % " BEGIN " % update.arg("+ (CASE WHEN " % met(c, "NEW") % " THEN 1 ELSE -1 END)") %
            " END",
    };
}

QString recountSql(const Count& c) {
    return "INSERT INTO NamedRows (TableName, Named) SELECT " % quoted(c.name) % ", COUNT(*) FROM " %
           QLatin1String(c.table) % " WHERE (" % on(c, QLatin1String(c.table)) % ")";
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

QStringList writesTriggers(const QString& table) {
    const QString raise = " BEGIN UPDATE NamedRows SET Named = Named + 1 WHERE TableName = '" % writesName(table) % "'; END";
    const QStringList n = writesTriggerNames(table);
    return {"CREATE TRIGGER " % n[0] % " AFTER INSERT ON " % table % raise,
            "CREATE TRIGGER " % n[1] % " AFTER DELETE ON " % table % raise,
            "CREATE TRIGGER " % n[2] % " AFTER UPDATE ON " % table % raise};
}

QStringList rewriteSql() {
    QStringList out;
    for (const QString& t : writtenTables()) {
        out << "DELETE FROM NamedRows WHERE TableName = '" % writesName(t) % "'";
        out << "INSERT INTO NamedRows (TableName, Named) VALUES ('" % writesName(t) % "', 0)";
    }
    return out;
}

bool writesCounted(dao::Database& db) {
    const QSet<QString>* have = namedRowsTriggers(db);
    QStringList names;
    for (const QString& t : writtenTables()) {
        if (!allIn(have, writesTriggerNames(t))) return false;
        names << "'" % writesName(t) % "'";
    }
    const QByteArray sql =
        ("SELECT COUNT(*) FROM NamedRows WHERE Named IS NOT NULL AND TableName IN (" % names.join(", ") % ")").toUtf8();
    qint64 rows = -1;
    return each(db.handle(), sql.constData(), [&](sqlite3_stmt* st) { rows = sqlite3_column_int64(st, 0); }) &&
           rows == writtenTables().size();
}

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
