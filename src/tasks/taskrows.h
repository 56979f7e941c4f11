#pragma once
// What the to-do and note tables share: rows found by their key (RefNum).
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
// key. Raises NoCurrentRecord (3021) when that row is no longer there.
inline void EditOrAdd(dao::Recordset& table, long key) {
    if (key == 0) {
        table.addNew();
        return;
    }
    if (!SeekKey(table, key)) RaiseError(vberr::NoCurrentRecord, "No current record.");
    table.edit();
}

}  // namespace taskrows
