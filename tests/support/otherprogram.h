#pragma once
// Another program on the database file: a statement run on a connection of its own
// (deleting the row a window shows, say), and the rows of tables as text, to compare
// the file before and after what a window did.
#include <sqlite3.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>
#include <initializer_list>

#include "foundation/modGeneral.h"

inline void otherProgram(const QString& path, const QString& sql) {
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    const QString msg = err ? QString::fromUtf8(err) : QString();
    sqlite3_free(err);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(msg));
}

// The first column of each row a query gives on a connection of its own, with nothing of
// the program's registered (SQLite's own NOCASE, LIKE and functions), as text.
inline QStringList otherProgramRows(const QString& path, const QString& sql) {
    QStringList out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {"cannot open"};
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        out << "error: " + QString::fromUtf8(sqlite3_errmsg(db));
    while (st && sqlite3_step(st) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// Every row of the tables, one line each: the table's name and the row's values.
inline QStringList tableRows(std::initializer_list<const char*> tables) {
    QStringList out;
    for (const char* table : tables) {
        dao::Recordset rs = modGeneral::g_dbLocal.openRecordset(QString("SELECT * FROM %1 ORDER BY rowid").arg(table));
        const QStringList names = rs.fieldNames();
        for (; !rs.eof(); rs.moveNext()) {
            QStringList cells{table};
            for (const QString& n : names) cells << (rs.isNull(n) ? "<null>" : rs.text(n));
            out << cells.join('|');
        }
        rs.close();
    }
    return out;
}
