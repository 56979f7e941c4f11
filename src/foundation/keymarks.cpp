#include "foundation/keymarks.h"

#include <QStringBuilder>
#include <limits>

#include "foundation/recordset.h"
#include "foundation/vberror.h"

namespace keymarks {

const QList<Mark>& all() {
    static const QList<Mark> marks{
        {Kind::Contact, "Contacts", "ContID"},
        {Kind::Project, "Projects", "ProjID"},
        {Kind::Consultant, "Consultants", "ContID"},
    };
    return marks;
}

QStringList triggerNames(const Mark& m) {
    const QString t = QLatin1String(m.table);
    return {t % "_HighKeyInsert", t % "_HighKeyUpdate"};
}

namespace {

const Mark& markOf(Kind kind) {
    for (const Mark& m : all())
        if (m.kind == kind) return m;
    return all().first();
}

// The largest value of a column, 0 for none.
qlonglong largest(dao::Database& db, const QString& table, const QString& column) {
    dao::Recordset rs = db.openRecordset("SELECT MAX(" % column % ") AS K FROM " % table);
    const qlonglong k = rs.eof() || rs.isNull("K") ? 0 : rs.toLong("K");
    rs.close();
    return qMax<qlonglong>(k, 0);
}

// The largest key of the table and of the rows that point to one: a deleted record's
// rows left behind hold its key, though its own row is gone.
qlonglong largestHeld(dao::Database& db, const Mark& m) {
    qlonglong top = largest(db, QLatin1String(m.table), QLatin1String(m.column));
    for (const auto& [table, column] : linkedrows::keyHolders(m.kind))
        if (db.tableExists(table) && db.fieldExists(table, column)) top = qMax(top, largest(db, table, column));
    return top;
}

struct KeptMark {
    bool kept = false;   // the table, the mark's row and its triggers are all there
    qlonglong mark = 0;  // the mark's row, 0 when there is none
};

// The mark the file keeps for the table. Not kept (its table, row or a trigger gone):
// another program's inserts may then have passed it unseen.
KeptMark keptMark(dao::Database& db, const Mark& m) {
    const QStringList names = triggerNames(m);
    dao::Recordset look = db.openRecordset(
        "SELECT (SELECT COUNT(*) FROM main.sqlite_master WHERE type = 'trigger' AND name IN (?, ?)) AS T, "
        "(SELECT COUNT(*) FROM main.sqlite_master WHERE type = 'table' AND name = 'HighKeys' COLLATE NOCASE) AS H",
        {names[0], names[1]});
    const bool triggers = !look.eof() && look.toLong("T") == 2, table = !look.eof() && look.toLong("H") == 1;
    look.close();
    KeptMark out;
    if (!table) return out;
    dao::Recordset rs =
        db.openRecordset("SELECT HighKey FROM HighKeys WHERE TableName = ?", {QString::fromLatin1(m.table)});
    if (!rs.eof() && !rs.isNull("HighKey")) {
        out.mark = rs.toLong("HighKey");
        out.kept = triggers;
    }
    rs.close();
    return out;
}

qlonglong highestGiven(dao::Database& db, const Mark& m) {
    const KeptMark k = keptMark(db, m);
    // The table's own largest key too: one written past the mark is never given again.
    const qlonglong top = qMax(k.mark, largest(db, QLatin1String(m.table), QLatin1String(m.column)));
    return k.kept ? top : qMax(top, largestHeld(db, m));
}

QStringList triggers(const Mark& m) {
    const QString table = QLatin1String(m.table), key = "NEW." % QLatin1String(m.column);
    const QString row = "TableName = '" % table % "'";
    const QString when = " WHEN " % key % " > (SELECT HighKey FROM HighKeys WHERE " % row % ")";
    const QString raise = " BEGIN UPDATE HighKeys SET HighKey = " % key % " WHERE " % row % "; END";
    const QStringList n = triggerNames(m);
    return {"CREATE TRIGGER " % n[0] % " AFTER INSERT ON " % table % when % raise,
            "CREATE TRIGGER " % n[1] % " AFTER UPDATE OF " % QLatin1String(m.column) % " ON " % table % when % raise};
}

}  // namespace

long nextKey(dao::Database& db, Kind kind) {
    const qlonglong top = highestGiven(db, markOf(kind));
    if (top >= std::numeric_limits<qint32>::max()) RaiseError(6, "Overflow");
    return long(top + 1);
}

QMap<QString, qlonglong> highest(dao::Database& db) {
    QMap<QString, qlonglong> out;
    for (const Mark& m : all())
        if (db.tableExists(m.table)) out.insert(QString::fromLatin1(m.table), highestGiven(db, m));
    return out;
}

void raiseTo(dao::Database& db, const QMap<QString, qlonglong>& marks) {
    for (const Mark& m : all()) {
        const QString table = QString::fromLatin1(m.table);
        if (!marks.contains(table)) continue;
        const qlonglong to = marks.value(table);
        db.execute("UPDATE HighKeys SET HighKey = ? WHERE TableName = ? AND HighKey < ?", {to, table, to});
    }
}

bool kept(dao::Database& db) {
    for (const Mark& m : all())
        if (db.tableExists(m.table) && !keptMark(db, m).kept) return false;
    return true;
}

void make(dao::Database& db) {
    if (!db.tableExists("HighKeys")) {
        db.executeNative("CREATE TABLE HighKeys (TableName VARCHAR(64) NOT NULL, HighKey LONGINT NOT NULL)");
        db.createIndex("HighKeys", {"PrimaryKey", "TableName", true});
    }
    for (const Mark& m : all())
        for (const QString& name : triggerNames(m)) db.executeNative("DROP TRIGGER IF EXISTS " % name);
    for (const Mark& m : all()) {
        if (!db.tableExists(m.table)) continue;
        const QString table = QString::fromLatin1(m.table);
        qlonglong top = qMax(largestHeld(db, m), keptMark(db, m).mark);
        db.execute("DELETE FROM HighKeys WHERE TableName = ?", {table});
        db.execute("INSERT INTO HighKeys (TableName, HighKey) VALUES (?, ?)", {table, top});
        for (const QString& create : triggers(m)) db.executeNative(create);
    }
}

}  // namespace keymarks
