#pragma once
// What the program's connection runs: the statements of a piece of work, with their
// values in place, and how SQLite plans one (to see that it reads through an index).
#include <sqlite3.h>

#include <QString>
#include <QStringList>
#include <functional>

#include "foundation/modGeneral.h"

enum class Values { InPlace, AsWritten };

// The statements run while `fn` runs, with their values in place, or as written (values
// left as "?": one text per prepared statement).
inline QStringList statementsOf(const std::function<void()>& fn, Values values = Values::InPlace) {
    struct Trace {
        QStringList out;
        Values values;
    } trace{{}, values};
    auto onStmt = [](unsigned, void* ctx, void* p, void*) {
        auto* t = static_cast<Trace*>(ctx);
        auto* st = static_cast<sqlite3_stmt*>(p);
        if (t->values == Values::AsWritten) {
            t->out.append(QString::fromUtf8(sqlite3_sql(st)));
            return 0;
        }
        char* sql = sqlite3_expanded_sql(st);
        if (sql) t->out.append(QString::fromUtf8(sql));
        sqlite3_free(sql);
        return 0;
    };
    sqlite3_trace_v2(modGeneral::g_dbLocal.handle(), SQLITE_TRACE_STMT, onStmt, &trace);
    fn();
    sqlite3_trace_v2(modGeneral::g_dbLocal.handle(), 0, nullptr, nullptr);
    return trace.out;
}

// The lines of EXPLAIN QUERY PLAN for a statement in SQLite's own dialect.
inline QStringList queryPlan(const QString& nativeSql) {
    QStringList out;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(modGeneral::g_dbLocal.handle(), ("EXPLAIN QUERY PLAN " + nativeSql).toUtf8().constData(), -1,
                       &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    return out;
}

// The rows the program's connection's statements return while `fn` runs.
inline qint64 rowsReturnedBy(const std::function<void()>& fn) {
    qint64 rows = 0;
    auto onRow = [](unsigned, void* ctx, void*, void*) {
        ++*static_cast<qint64*>(ctx);
        return 0;
    };
    sqlite3_trace_v2(modGeneral::g_dbLocal.handle(), SQLITE_TRACE_ROW, onRow, &rows);
    fn();
    sqlite3_trace_v2(modGeneral::g_dbLocal.handle(), 0, nullptr, nullptr);
    return rows;
}

// The steps SQLite's statements take while `fn` runs: they grow with the index entries
// read, whether or not they are returned.
inline qint64 stepsOf(const std::function<void()>& fn) {
    qint64 steps = 0;
    auto onEnd = [](unsigned, void* ctx, void* p, void*) {
        *static_cast<qint64*>(ctx) += sqlite3_stmt_status(static_cast<sqlite3_stmt*>(p), SQLITE_STMTSTATUS_VM_STEP, 1);
        return 0;
    };
    sqlite3_trace_v2(modGeneral::g_dbLocal.handle(), SQLITE_TRACE_PROFILE, onEnd, &steps);
    fn();
    sqlite3_trace_v2(modGeneral::g_dbLocal.handle(), 0, nullptr, nullptr);
    return steps;
}
