/*
 * Inserts projects, user field names and their values through g_dbLocal, and turns a list view
 * back into plain strings for comparison. A test needs an open test database before calling the
 * writers.
 */
#pragma once
// Rows for the project window tests, written straight into the test database.
#include <QVariant>

#include "contacts/lists/listsfixtures.h"
#include "contacts/lists/contactlistview.h"
#include "foundation/modGeneral.h"

namespace pfx {

// Arguments left out are stored as Null, except the setting, which becomes "Default".
inline void project(long id, const QVariant& name, const QString& setting = "Default", const QVariant& status = {},
                    const QVariant& type = {}, const QVariant& start = {}, const QVariant& end = {}) {
    modGeneral::g_dbLocal.execute(
        "INSERT INTO Projects (ProjID, PName, Setting, Status, PrjType, StartDate, EndDate) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {qlonglong(id), name, setting, status, type, start, end});
}

inline void userField(const QString& name) {
    modGeneral::g_dbLocal.execute("INSERT INTO PUserFields (Description) VALUES (?)", {name});
}

// The value refers to its field by name, not by a number.
inline void userValue(long project, const QString& field, const QVariant& value) {
    modGeneral::g_dbLocal.execute("INSERT INTO PUFldValues (fkProjID, fkUserFld, Value) VALUES (?, ?, ?)",
                                  {qlonglong(project), field, value});
}

// The list's rows as "key|name|start|end|status|type".
inline QStringList rows(const ContactListView* lv) {
    QStringList out;
    for (int r = 0; r < lv->rowCount(); ++r) {
        // Empty cells keep their bars, so a row with only key 1 and a name reads "1|Roof||||".
        QStringList cells{lv->key(r)};
        for (int c = 0; c < 5; ++c) cells << lv->cell(r, c);
        out << cells.join('|');
    }
    return out;
}

// The list's project names, top to bottom.
inline QStringList names(const ContactListView* lv) {
    QStringList out;
    for (int r = 0; r < lv->rowCount(); ++r) out << lv->cell(r, 0);
    return out;
}

}  // namespace pfx
