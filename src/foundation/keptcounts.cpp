#include "foundation/keptcounts.h"

#include <QSet>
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

bool keptByTriggers(dao::Database& db, const char* name) {
    const Count* c = find(name);
    sqlite3* h = db.isOpen() ? db.handle() : nullptr;
    if (!c || !h) return false;
    // The triggers of every count, read once per connection and version of the schema.
    struct Seen {
        sqlite3* handle = nullptr;
        quint64 generation = 0;  // a new connection on the same handle is read anew
        qint64 schema = -1;
        QSet<QString> triggers;
    };
    static Seen seen;
    auto one = [h](const char* sql, auto&& row) {
        sqlite3_stmt* st = nullptr;
        bool ok = sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK;
        int rc = SQLITE_DONE;
        while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
        sqlite3_finalize(st);
        return ok && rc == SQLITE_DONE;
    };
    qint64 schema = -1;
    if (!one("PRAGMA main.schema_version", [&](sqlite3_stmt* st) { schema = sqlite3_column_int64(st, 0); }) ||
        schema < 0)
        return false;
    const quint64 generation = dao::tableChangeStamp(db, QStringLiteral("NamedRows")).generation;
    if (seen.handle != h || seen.generation != generation || seen.schema != schema) {
        QSet<QString> found;
        if (!one("SELECT name FROM main.sqlite_master WHERE type = 'trigger' AND name LIKE '%\\_NamedRows%' ESCAPE '\\'",
                 [&](sqlite3_stmt* st) {
                     found.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
                 }))
            return false;
        seen = {h, generation, schema, found};
    }
    for (const QString& n : triggerNames(*c))
        if (!seen.triggers.contains(n)) return false;
    return true;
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

}  // namespace keptcounts
