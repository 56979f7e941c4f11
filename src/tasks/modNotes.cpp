/*
 * Reads, saves and deletes single notes, with the Table passed in choosing the database table,
 * whether a project link is handled and whether Save dates new rows.
 */
#include "tasks/modNotes.h"

#include <QDateTime>

#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "foundation/vberror.h"
#include "tasks/taskrows.h"

using namespace modGeneral;

namespace modNotes {

bool Load(const Table& table, long key, Stored& out) {
    return taskrows::ReadRow(table.name, table.hasProject, key, out,
                             {{"TextBody", &Stored::textBody}, {"NType", &Stored::nType}, {"Fav", &Stored::fav},
                              {"Priv", &Stored::priv}, {"DateStamp", &Stored::dateStamp}});
}

long Save(const Table& table, long key, const Entry& e) {
    dao::Transaction tx(g_dbLocal);
    dao::Recordset t = g_dbLocal.openTable(table.name);
    taskrows::EditOrAdd(t, key);
    // The links are checked before any column is set, and an exception here skips both the update
    // and the commit.
    taskrows::RequireLinks(t, table.hasProject, e.contID, e.projID);
    if (!e.text.isEmpty()) t.set("TextBody", e.text);
    t.set("NType", e.nType);
    if (e.contID > 0) t.set("fkContID", qlonglong(e.contID));
    if (table.hasProject && e.projID > 0) t.set("fkProjID", qlonglong(e.projID));
    t.set("Fav", e.fav);
    t.set("Priv", e.priv);
    // Only an added row is dated; editing a note leaves its DateStamp alone.
    if (key == 0 && table.stampsNewRows) t.set("DateStamp", QDateTime(Date(), QTime(0, 0)));
    t.update();
    // An added row's key comes from the recordset, so it is read after update and before close.
    const long saved = key != 0 ? key : long(t.lastModified());
    t.close();
    tx.commit();
    return saved;
}

void Delete(const Table& table, long key) {
    g_dbLocal.execute("DELETE * FROM " + table.name + " WHERE RefNum = ?", {qlonglong(key)});
}

}  // namespace modNotes
