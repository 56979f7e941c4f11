#include "foundation/keptinfile.h"

#include <QStringBuilder>

#include "foundation/keptcounts.h"
#include "foundation/keymarks.h"
#include "foundation/linkedrows.h"
#include "foundation/modGeneral.h"
#include "foundation/recordset.h"

namespace keptinfile {

namespace {

using modGeneral::LogOnly;
using modGeneral::ReportCurrentError;

// The long lists count their rows from NamedRows (see keptcounts.h): one row a count, kept
// by triggers in the file itself, so every program that writes the file keeps it right.
// Counting a million names walks an index of thousands of pages, which takes longer than
// the rest of a window's opening together. A file without it (or without one of its
// triggers, or with one of another form, an older release's) gets it here, counted
// afresh, in one transaction.
void makeRowCounts(dao::Database& db) {
    bool kept = db.tableExists("NamedRows");
    for (const keptcounts::Count& c : keptcounts::all()) kept = kept && keptcounts::keptByTriggers(db, c.name);
    if (kept) return;
    try {
        dao::Transaction t(db);
        if (!db.tableExists("NamedRows")) {
            db.executeNative("CREATE TABLE NamedRows (TableName VARCHAR(64) NOT NULL, Named LONGINT NOT NULL)");
            db.createIndex("NamedRows", {"PrimaryKey", "TableName", true});
        }
        for (const keptcounts::Count& c : keptcounts::all())
            for (const QString& name : keptcounts::triggerNames(c)) db.executeNative("DROP TRIGGER IF EXISTS " % name);
        recount(db);
        for (const keptcounts::Count& c : keptcounts::all())
            for (const QString& create : keptcounts::triggers(c)) db.executeNative(create);
        t.commit();
    } catch (...) {
        // The lists then count their rows themselves.
        ReportCurrentError("modGeneral.UpdateDatabase NamedRows", LogOnly());
    }
}

// The counts of writes to the long lists' tables (keptcounts::writesTo), in NamedRows: a
// file without one (its row or a trigger gone or changed) gets its triggers anew; a count
// already there keeps its value, a missing one starts from 0. Making the triggers moves
// the schema's version, which a list's change stamp holds too, so no list takes the file
// for unchanged meanwhile.
void makeWriteCounts(dao::Database& db) {
    if (!db.tableExists("NamedRows") || keptcounts::writesCounted(db)) return;
    try {
        dao::Transaction t(db);
        for (const QString& table : keptcounts::writtenTables())
            for (const QString& name : keptcounts::writesTriggerNames(table)) db.executeNative("DROP TRIGGER IF EXISTS " % name);
        for (const QString& sql : keptcounts::rewriteSql()) db.executeNative(sql);
        for (const QString& table : keptcounts::writtenTables())
            for (const QString& create : keptcounts::writesTriggers(table)) db.executeNative(create);
        t.commit();
    } catch (...) {
        // The lists then take any write to the file for a write to their table.
        ReportCurrentError("modGeneral.UpdateDatabase NamedRows", LogOnly());
    }
}

// The highest key each record table has held (see keymarks.h), so that a new record never
// takes the key of a deleted one and the rows it left.
void makeKeyMarks(dao::Database& db) {
    try {
        if (keymarks::kept(db)) return;
        dao::Transaction t(db);
        keymarks::make(db);
        t.commit();
    } catch (...) {
        // New keys then come from the largest key held.
        ReportCurrentError("modGeneral.UpdateDatabase HighKeys", LogOnly());
    }
}

}  // namespace

void makeWhatIsMissing(dao::Database& db) {
    makeRowCounts(db);
    makeWriteCounts(db);
    makeKeyMarks(db);
    try {
        if (db.isOpen() && !db.isReadOnly()) linkedrows::installOwnerChecks(db);
    } catch (...) {
        ReportCurrentError("modGeneral.UpdateDatabase", LogOnly());
    }
}

void recount(dao::Database& db) {
    for (const keptcounts::Count& c : keptcounts::all())
        for (const QString& sql : keptcounts::recountSql(c)) db.executeNative(sql);
}

int indexOrder(dao::Database& db) {
    if (!db.tableExists("NamedRows")) return 0;
    dao::Recordset rs = db.openRecordset("SELECT Named FROM NamedRows WHERE TableName = ?", {QString(kIndexOrder)});
    const int version = rs.eof() ? 0 : int(rs.toLong("Named"));
    rs.close();
    return version;
}

void setIndexOrder(dao::Database& db, int version) {
    db.execute("DELETE FROM NamedRows WHERE TableName = ?", {QString(kIndexOrder)});
    db.execute("INSERT INTO NamedRows (TableName, Named) VALUES (?, ?)", {QString(kIndexOrder), version});
}

Marks read(dao::Database& db) {
    Marks out;
    out.keys = keymarks::highest(db);
    if (db.tableExists("NamedRows")) {
        QStringList names;
        for (const QString& t : keptcounts::writtenTables()) names << "'" % keptcounts::writesName(t) % "'";
        dao::Recordset rs = db.openRecordset("SELECT TableName, Named FROM NamedRows WHERE Named IS NOT NULL AND TableName IN (" %
                                             names.join(", ") % ")");
        for (; !rs.eof(); rs.moveNext()) out.writes.insert(rs.text("TableName"), rs.toLong("Named"));
        rs.close();
    }
    return out;
}

void keepAtLeast(dao::Database& db, const Marks& marks) {
    dao::Transaction t(db);
    if (keymarks::kept(db)) keymarks::raiseTo(db, marks.keys);
    if (db.tableExists("NamedRows"))
        for (auto it = marks.writes.begin(); it != marks.writes.end(); ++it)
            db.execute("UPDATE NamedRows SET Named = MAX(Named, ?) + 1 WHERE TableName = ?", {it.value(), it.key()});
    t.commit();
}

}  // namespace keptinfile
