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
