/*
 * Runs one set of table operations over two lookup tables, with all that differs between them held
 * in a constant description. A caller picks a description through Services or Statuses and passes
 * it on with the database; the functions take table, column and index names from it. Remove does
 * not ask UseCount, so a caller that must keep rows in use has to check first.
 */
#include "appointments/modCatalogue.h"

namespace modCatalogue {

const Catalogue& Services() {
    static const Catalogue c{"CServices",
                             "RefNum",
                             "PrimaryKey",
                             "Service",
                             "ServiceDescription",
                             "SELECT COUNT(ApptCode) AS ServiceCount From CApptServices Where ApptCode = ?",
                             "ServiceCount"};
    return c;
}

const Catalogue& Statuses() {
    static const Catalogue c{"CApptStatus",
                             "StatusRefNum",
                             "StatusRefNum",
                             "Description",
                             QString(),
                             "SELECT COUNT(StatusRefNum) AS StatusCount From Appts Where StatusRefNum = ?",
                             "StatusCount"};
    return c;
}

QList<Item> Items(dao::Database& db, const Catalogue& c) {
    QList<Item> out;
    dao::Recordset rs = db.openTable(c.table);
    for (; !rs.eof(); rs.moveNext()) {
        Item it;
        it.key = long(rs.toLong(c.keyField));
        it.name = rs.text(c.nameField);
        // Without a description column there is no field to read, and the item's description stays
        // empty.
        if (!c.descField.isEmpty()) it.description = rs.text(c.descField);
        out << it;
    }
    return out;
}

long Add(dao::Database& db, const Catalogue& c, const QString& name, const QString& description) {
    dao::Recordset rs = db.openTable(c.table);
    rs.addNew();
    rs.set(c.nameField, name);
    if (!c.descField.isEmpty()) rs.set(c.descField, description);
    rs.update();
    // The key is auto-numbered: the row added last carries it.
    return long(rs.lastModified());
}

long UseCount(dao::Database& db, const Catalogue& c, long key) {
    dao::Recordset rs = db.openRecordset(c.usageSql, {qlonglong(key)});
    // A COUNT without grouping gives one row even when nothing matches, so an unused key normally
    // reads 0 from that row.
    return rs.eof() ? 0 : long(rs.toLong(c.usageField));
}

bool Remove(dao::Database& db, const Catalogue& c, long key) {
    dao::Recordset rs = db.openTable(c.table);
    rs.setIndex(c.keyIndex);
    rs.seek("=", qlonglong(key));
    if (rs.noMatch()) return false;
    rs.remove();
    return true;
}

}  // namespace modCatalogue
