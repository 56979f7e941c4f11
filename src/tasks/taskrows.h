#pragma once
// What the to-do and note tables share: rows found by their key (RefNum).
#include <QVariant>
#include <initializer_list>
#include <utility>

#include "foundation/linkedrows.h"
#include "foundation/modGeneral.h"
#include "foundation/recordset.h"
#include "foundation/vberror.h"

namespace taskrows {

// The table positioned on the row of that key; false when there is none.
inline bool SeekKey(dao::Recordset& table, long key) {
    table.setIndex("PrimaryKey");
    table.seek("=", qlonglong(key));
    return !table.noMatch();
}

// Starts the write of a save: a new row for key 0, else an edit of the row of that
// key. Raises RecordDeleted (3167) when that row is no longer there (another program
// deleted it since the window read it).
inline void EditOrAdd(dao::Recordset& table, long key) {
    if (key == 0) {
        table.addNew();
        return;
    }
    if (!SeekKey(table, key)) RaiseError(vberr::RecordDeleted, "Record is deleted.");
    table.edit();
}

// Inside a save's transaction, with the table on the row being written: the links
// about to be stored that the row does not hold yet still have their rows (a table
// without a project links consultants). Raises linkedrows' error otherwise.
inline void RequireLinks(const dao::Recordset& table, bool hasProject, long contID, long projID) {
    using linkedrows::Kind;
    linkedrows::require(modGeneral::g_dbLocal, hasProject ? Kind::Contact : Kind::Consultant, contID,
                        table.field("fkContID"));
    if (hasProject) linkedrows::require(modGeneral::g_dbLocal, Kind::Project, projID, table.field("fkProjID"));
}

// Reads the row of that key of the table: its links (fkContID, and fkProjID where
// the table has a project, else a null projID) and each column into the member of
// `out` named beside it; a Null column reads as a null QVariant. False when no row has it.
template <class Stored>
bool ReadRow(const QString& table, bool hasProject, long key, Stored& out,
             std::initializer_list<std::pair<const char*, QVariant Stored::*>> columns) {
    dao::Recordset t = modGeneral::g_dbLocal.openTable(table);
    if (!SeekKey(t, key)) return false;
    out.contID = t.field("fkContID");
    out.projID = hasProject ? t.field("fkProjID") : QVariant();
    for (const auto& [column, member] : columns) out.*member = t.field(column);
    return true;
}

}  // namespace taskrows
