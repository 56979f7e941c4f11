#pragma once
// Reading back what the program stored, through the test's own queries.
#include <QString>
#include <QVariantList>

#include "foundation/modGeneral.h"

// A statement of the test's own (a seed, another program's change made here).
inline void exec(const QString& sql, const QVariantList& p = {}) { modGeneral::g_dbLocal.execute(sql, p); }

// The number of rows the query gives.
inline int count(const QString& sql, const QVariantList& p = {}) {
    dao::Recordset rs = modGeneral::g_dbLocal.openRecordset(sql, p);
    const int n = rs.recordCount();
    rs.close();
    return n;
}

// The column of the query's first row as text: "<none>" without a row, "<null>" for Null.
inline QString value(const QString& sql, const QString& column, const QVariantList& p = {}) {
    dao::Recordset rs = modGeneral::g_dbLocal.openRecordset(sql, p);
    const QString v = rs.eof() ? QString("<none>") : (rs.isNull(column) ? QString("<null>") : rs.text(column));
    rs.close();
    return v;
}
