#pragma once
// Another program on the database file: a statement run on a connection of its own
// (deleting the row a window shows, say), and the rows of tables as text, to compare
// the file before and after what a window did.
#include <sqlite3.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>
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

// Another program that waits for no lock, writing at every turn of the event loop while it
// runs: how often it was refused, and how often the program held a read or a transaction
// then. `sqlOf` gives a turn's statement (empty: no turn; the default adds a logon row).
class WriterAtEveryTurn {
public:
    explicit WriterAtEveryTurn(const QString& path, std::function<QString(int turn)> sqlOf = {})
        : m_sqlOf(std::move(sqlOf)) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            opened = false;
        QObject::connect(&m_timer, &QTimer::timeout, [this] { turn(); });
        m_timer.start(0);
    }
    ~WriterAtEveryTurn() {
        stop();
        sqlite3_close(m_db);
    }
    WriterAtEveryTurn(const WriterAtEveryTurn&) = delete;
    WriterAtEveryTurn& operator=(const WriterAtEveryTurn&) = delete;

    void stop() { m_timer.stop(); }

    bool opened = true;
    int turns = 0, refused = 0, held = 0;

private:
    void turn() {
        const QString sql = m_sqlOf ? m_sqlOf(turns + 1)
                                    : QString("INSERT INTO Security (UserName, [Password]) VALUES ('other %1', 'x')")
                                          .arg(turns + 1);
        if (sql.isEmpty()) return;
        ++turns;
        sqlite3* own = modGeneral::g_dbLocal.handle();
        if (!sqlite3_get_autocommit(own)) ++held;
        for (sqlite3_stmt* st = sqlite3_next_stmt(own, nullptr); st; st = sqlite3_next_stmt(own, st))
            if (sqlite3_stmt_busy(st)) ++held;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) ++refused;
    }

    sqlite3* m_db = nullptr;
    QTimer m_timer;
    std::function<QString(int)> m_sqlOf;
};
