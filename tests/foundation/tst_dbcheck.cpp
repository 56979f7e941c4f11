// The background check of the database file: a stop asked for at once ends it within a
// tenth of a second on a large file; it reads in slices between which another program
// writes, the program's own save takes the file from inside a slice, and damage is found
// in small and large tables and in indexes, within pages as SQLite's quick_check finds it.
// What keeps it from reading (a lock, a failed read, another program's hot journal) is no
// damage: checked again later by the clock. A file in WAL mode is checked through SQLite.
#include <sqlite3.h>
#include "vktest.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <atomic>
#include <optional>

#include "foundation/dbcheck.h"
#include "foundation/keptcounts.h"
#include "foundation/locks.h"
#include "foundation/modGeneral.h"
#include "errorlog.h"
#include "fullvfs.h"
#include "cputime.h"
#include "lockholder.h"
#include "testenv.h"
#include "writeholder.h"

using namespace modGeneral;

class TestDbCheck : public QObject {
    Q_OBJECT

    // Runs a check to its end; the processor time it took in ms (its thread's and the
    // window thread's), and its answer.
    static double fullCheck(bool* ok) {
        bool done = false;
        const qint64 start = processCpuNs();
        StartDatabaseCheck([&](bool result) {
            done = true;
            *ok = result;
        });
        FinishDatabaseCheck(false);
        const double ms = (processCpuNs() - start) / 1e6;
        // Its answer comes with the next events.
        return QTest::qWaitFor([&] { return done; }, 60000) ? ms : -1;
    }

    // About 200 MB of pages for the check to read.
    static void fill(const TestEnv& env) {
        sqlite3* h = g_dbLocal.handle();
        QCOMPARE(sqlite3_exec(h,
                              "CREATE TABLE Filler (x BLOB); BEGIN; "
                              "WITH RECURSIVE q(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM q WHERE i < 50000) "
                              "INSERT INTO Filler SELECT randomblob(4000) FROM q; COMMIT;",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        QVERIFY(QFileInfo(env.dbPath()).size() > 190'000'000);
    }

    // Another program's write on a connection of its own, waiting for no lock.
    static bool otherWrites(const TestEnv& env, const char* sql) {
        sqlite3* other = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(env.dbPath()).constData(), &other, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return false;
        const bool ok = sqlite3_exec(other, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok) sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        return ok;
    }

    // A table too large to be checked in one slice, with an index.
    static void bigTable(const TestEnv&) {
        QCOMPARE(sqlite3_exec(g_dbLocal.handle(),
                              "CREATE TABLE Big (x TEXT); BEGIN; "
                              "WITH RECURSIVE q(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM q WHERE i < 20000) "
                              "INSERT INTO Big SELECT printf('%0100d', i * 7919 % 20000) FROM q; "
                              "CREATE INDEX BigX ON Big (x); COMMIT;",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
    }

    // The pages of a table or index in the file, by SQLite's own count.
    static QList<qint64> pagesOf(const QString& name, const QString& type = "leaf") {
        sqlite3_stmt* st = nullptr;
        QList<qint64> pages;
        if (sqlite3_prepare_v2(g_dbLocal.handle(), "SELECT pageno FROM dbstat WHERE name = ? AND pagetype = ? ORDER BY path",
                               -1, &st, nullptr) != SQLITE_OK)
            return pages;
        const QByteArray n = name.toUtf8(), t = type.toUtf8();
        sqlite3_bind_text(st, 1, n.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, t.constData(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) pages << sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return pages;
    }

    // What SQLite's own quick_check says of the file, on a connection of its own.
    static QString quickCheck(const TestEnv& env) {
        sqlite3* other = nullptr;
        QString said = "cannot open";
        if (sqlite3_open_v2(QFile::encodeName(env.dbPath()).constData(), &other, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(other, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                said = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            else
                said = QString::fromUtf8(sqlite3_errmsg(other));
            sqlite3_finalize(st);
        }
        sqlite3_close(other);
        return said;
    }

    static qint64 kept(const QString& name) {
        return g_dbLocal.openRecordset("SELECT Named FROM NamedRows WHERE TableName = ?", {name}).toLong("Named");
    }

private slots:
    void initTestCase() { fullvfs::install(); }

    void cleanup() {
        HoldDatabaseCheck(CheckHold::None);
        FinishDatabaseCheck(true);
        dao::setBusyTimeout(5000);
        fullvfs::g_failingReads = 0;
    }

    void stopBeforeTheStatementRuns() {
        TestEnv env;
        fill(env);
        bool ok = false;
        const double whole = fullCheck(&ok);
        QVERIFY(whole > 0);
        QVERIFY(ok);
        const QString logBefore = errorLog(env);

        // The stop comes at once, as when the program quits right after start-up.
        bool done = false, answer = true;
        StartDatabaseCheck([&](bool result) {
            done = true;
            answer = result;
        });
        const qint64 start = processCpuNs();
        FinishDatabaseCheck(true);
        const double stop = (processCpuNs() - start) / 1e6;
        // Against the whole check's processor time, not the clock: neither counts the turns
        // a busy machine gives other programs.
        QVERIFY2(whole > 2 * stop, qPrintable(QString("stopped after %1 ms; the whole check takes %2 ms").arg(stop).arg(whole)));
        QTRY_VERIFY(done);
        QVERIFY(!answer);  // not checked: no verdict
        // A stopped check is no finding: nothing said, nothing logged, the database stays open.
        QVERIFY(env.boxes.isEmpty());
        QVERIFY(g_dbLocal.isOpen());
        QCOMPARE(errorLog(env), logBefore);

        // A later check runs to its end again.
        QVERIFY(fullCheck(&ok) > 0);
        QVERIFY(ok);
    }

    // A save while the check holds the file for reading: the slice gives way at once and
    // is read again after the save; nothing is said, and the check still finds the file whole.
    void ownSaveDuringTheCheck() {
        TestEnv env;
        const QString logBefore = errorLog(env);
        bool done = false, answer = false;
        HoldDatabaseCheck(CheckHold::InSlice);
        StartDatabaseCheck([&](bool ok) {
            done = true;
            answer = ok;
        });
        QTRY_VERIFY(DatabaseCheckHeld());
        // Held in its slice, the check has the file for reading: no other connection can take it.
        QVERIFY(!otherWrites(env, "BEGIN EXCLUSIVE"));
        const int before = DatabaseCheckSlices();
        dao::setBusyTimeout(2000);  // the check would hold its slice for ever
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (99, 'Saved during the check')");
        // The slice it gave way in is read again, and held again.
        QTRY_VERIFY(DatabaseCheckHeld() && DatabaseCheckSlices() > before);
        HoldDatabaseCheck(CheckHold::None);
        FinishDatabaseCheck(false);
        QTRY_VERIFY(done);
        QVERIFY(answer);
        QVERIFY2(env.boxes.isEmpty(), qPrintable(env.boxTexts().join(" | ")));
        QVERIFY(g_dbLocal.isOpen());
        QCOMPARE(errorLog(env), logBefore);
        QCOMPARE(g_dbLocal.openRecordset("SELECT ShownName FROM Contacts WHERE ContID = 99").text("ShownName"),
                 QString("Saved during the check"));
    }

    // Another program writes between two slices of a large table at once: the check holds
    // nothing there; inside a slice it holds the file for reading.
    void anotherProgramWritesBetweenSlices() {
        TestEnv env;
        bigTable(env);
        bool done = false, answer = false;
        HoldDatabaseCheck(CheckHold::BetweenSlices);
        StartDatabaseCheck([&](bool ok) {
            done = true;
            answer = ok;
        });
        // At every gap between two slices, and inside each slice, to the end of the check.
        int gaps = 0;
        while (!done) {
            QTRY_VERIFY(DatabaseCheckHeld() || done);
            if (done) break;
            QVERIFY2(otherWrites(env, "BEGIN IMMEDIATE; UPDATE Big SET x = x || '+' WHERE rowid = 7; COMMIT"),
                     qPrintable(QString("gap %1").arg(gaps)));
            ++gaps;
            HoldDatabaseCheck(CheckHold::InSlice);
            QTRY_VERIFY(DatabaseCheckHeld() || done);
            if (done) break;
            QVERIFY(!otherWrites(env, "BEGIN EXCLUSIVE"));
            HoldDatabaseCheck(CheckHold::BetweenSlices);
        }
        HoldDatabaseCheck(CheckHold::None);
        FinishDatabaseCheck(false);
        QVERIFY(answer);
        // The table list, each table, and the large one in more than one range.
        QVERIFY2(gaps > 42, qPrintable(QString::number(gaps)));
    }

    // Damage is found wherever it is: in a small table (checked whole), in a large table's
    // rows (read by ranges) and in a large table's index (read through its rows' entries).
    void damageIsFound_data() {
        QTest::addColumn<QString>("object");
        QTest::newRow("small table") << "Small";
        QTest::newRow("large table") << "Big";
        QTest::newRow("index of a large table") << "BigX";
    }
    void damageIsFound() {
        QFETCH(QString, object);
        TestEnv env;
        bigTable(env);
        sqlite3* h = g_dbLocal.handle();
        QCOMPARE(sqlite3_exec(h,
                              "CREATE TABLE Small (y TEXT); "
                              "WITH RECURSIVE q(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM q WHERE i < 300) "
                              "INSERT INTO Small SELECT printf('%0200d', i) FROM q;",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        // One leaf page of the object, from the middle of it.
        sqlite3_stmt* st = nullptr;
        QCOMPARE(sqlite3_prepare_v2(h, "SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf' ORDER BY pageno",
                                    -1, &st, nullptr),
                 SQLITE_OK);
        const QByteArray name = object.toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
        QList<qint64> pages;
        while (sqlite3_step(st) == SQLITE_ROW) pages << sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        QVERIFY(pages.size() > 2);
        const qint64 page = pages[pages.size() / 2];
        {
            QFile f(env.dbPath());
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek((page - 1) * 4096);
            f.write(QByteArray(4096, '\x5A'));
        }
        bool done = false, answer = true;
        StartDatabaseCheck([&](bool ok) {
            done = true;
            answer = ok;
        });
        FinishDatabaseCheck(false);
        QTRY_VERIFY(done);
        QVERIFY(!answer);
        QCOMPARE(env.boxTexts(), QStringList{DamagedDatabaseText(env.dbPath())});
        QVERIFY(!g_dbLocal.isOpen());
        QVERIFY(errorLog(env).contains("\"modGeneral.CheckDatabase\",\" 3049\""));
    }


    // Damage only a look at the whole file finds: the free-page list and pages used twice
    // or by nothing. Free pages from a table emptied, then the list written over.
    void wholeFileDamageIsFound_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("said");  // in the log; %1: the page of the damage
        QTest::newRow("a free-list entry naming a live page") << "live page" << "2nd reference to page %1";
        QTest::newRow("free pages left out of the list") << "list cut" << "never used";
        QTest::newRow("a free-page count too high") << "count" << "free";
    }
    void wholeFileDamageIsFound() {
        QFETCH(QString, damage);
        QFETCH(QString, said);
        TestEnv env;
        bigTable(env);
        sqlite3* h = g_dbLocal.handle();
        QCOMPARE(sqlite3_exec(h,
                              "CREATE TABLE Gone (y BLOB); "
                              "WITH RECURSIVE q(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM q WHERE i < 300) "
                              "INSERT INTO Gone SELECT randomblob(3000) FROM q; DELETE FROM Gone;",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        // A live leaf page of the large table.
        sqlite3_stmt* st = nullptr;
        QCOMPARE(sqlite3_prepare_v2(h, "SELECT pageno FROM dbstat WHERE name = 'Big' AND pagetype = 'leaf' ORDER BY pageno",
                                    -1, &st, nullptr),
                 SQLITE_OK);
        QList<qint64> pages;
        while (sqlite3_step(st) == SQLITE_ROW) pages << sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        QVERIFY(pages.size() > 2);
        const qint64 live = pages[pages.size() / 2];
        {
            QFile f(env.dbPath());
            QVERIFY(f.open(QIODevice::ReadWrite));
            const auto be32 = [](const QByteArray& b, int at) {
                return quint32(quint8(b[at])) << 24 | quint32(quint8(b[at + 1])) << 16 | quint32(quint8(b[at + 2])) << 8 |
                       quint32(quint8(b[at + 3]));
            };
            const auto put32 = [&](qint64 at, quint32 v) {
                f.seek(at);
                const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
                f.write(b, 4);
            };
            const QByteArray header = f.read(100);
            const quint32 trunk = be32(header, 32), free = be32(header, 36);
            QVERIFY2(trunk > 0 && free > 200, qPrintable(QString::number(free)));
            if (damage == "live page") {
                f.seek((trunk - 1) * 4096);
                const QByteArray t = f.read(4096);
                QVERIFY(be32(t, 4) > 10);
                put32((trunk - 1) * 4096 + 8 + 4 * 5, quint32(live));  // its sixth free page
            } else if (damage == "list cut") {
                put32(32, 0);
                put32(36, 0);
            } else {
                put32(36, free + 1);
            }
        }
        bool done = false, answer = true;
        StartDatabaseCheck([&](bool ok) {
            done = true;
            answer = ok;
        });
        FinishDatabaseCheck(false);
        QTRY_VERIFY(done);
        QVERIFY(!answer);
        QCOMPARE(env.boxTexts(), QStringList{DamagedDatabaseText(env.dbPath())});
        QVERIFY(!g_dbLocal.isOpen());
        const QString log = errorLog(env);
        QVERIFY(log.contains("\"modGeneral.CheckDatabase\",\" 3049\""));
        QVERIFY2(log.contains(said.contains("%1") ? said.arg(live) : said), qPrintable(log));
    }

    // Damage within a page or a chain of pages, as SQLite's quick_check names it (asked on a
    // connection of its own first, so that each row is damage by SQLite's word): a free
    // block beyond its page, a wrong count of fragmented bytes, an overflow chain cut short.
    void damageQuickCheckNamesIsFound_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("said");  // in the log
        QTest::newRow("a free block beyond its page") << "free block" << "free space corruption";
        QTest::newRow("fragmented bytes miscounted") << "fragments" << "fragmentation of";
        QTest::newRow("an overflow chain cut short") << "chain" << "overflow list length is short";
    }
    void damageQuickCheckNamesIsFound() {
        QFETCH(QString, damage);
        QFETCH(QString, said);
        TestEnv env;
        bigTable(env);
        QCOMPARE(sqlite3_exec(g_dbLocal.handle(),
                              "CREATE TABLE Long (y BLOB); INSERT INTO Long VALUES (randomblob(40000)), (randomblob(40000));",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        const QList<qint64> leaves = pagesOf("Big"), chain = pagesOf("Long", "overflow");
        QVERIFY(leaves.size() > 2);
        QVERIFY(chain.size() > 10);
        {
            QFile f(env.dbPath());
            QVERIFY(f.open(QIODevice::ReadWrite));
            const qint64 leaf = (leaves[leaves.size() / 2] - 1) * 4096;
            if (damage == "free block") {
                f.seek(leaf + 1);
                f.write(QByteArray::fromHex("0ffe"));  // 4094: no room for a free block's header
            } else if (damage == "fragments") {
                f.seek(leaf + 7);
                const char was = f.read(1).at(0);
                f.seek(leaf + 7);
                f.write(QByteArray(1, char(was + 3)));
            } else {
                f.seek((chain[2] - 1) * 4096);  // the first value's third overflow page ends its chain
                f.write(QByteArray(4, '\0'));
            }
        }
        QVERIFY2(quickCheck(env) != "ok", qPrintable(quickCheck(env)));
        bool done = false, answer = true;
        StartDatabaseCheck([&](bool ok) {
            done = true;
            answer = ok;
        });
        FinishDatabaseCheck(false);
        QTRY_VERIFY(done);
        QVERIFY(!answer);
        QCOMPARE(env.boxTexts(), QStringList{DamagedDatabaseText(env.dbPath())});
        QVERIFY(!g_dbLocal.isOpen());
        const QString log = errorLog(env);
        QVERIFY(log.contains("\"modGeneral.CheckDatabase\",\" 3049\""));
        QVERIFY2(log.contains(said), qPrintable(log));
    }

    // What keeps the check from reading the file now is no finding about it: another
    // program's hot journal (a write killed half-way, which only a writer may roll back), a
    // read that fails once, another program holding the file. Nothing is said, the file
    // stays open, the log says the file was not checked now, and the check runs again by
    // the clock, then finding the file whole.
    void notCheckedNowIsCheckedAgainLater_data() {
        QTest::addColumn<QString>("cause");
        QTest::newRow("another program's hot journal") << "journal";
        QTest::newRow("a read that fails once") << "read";
        QTest::newRow("another program holding the file") << "lock";
    }
    void notCheckedNowIsCheckedAgainLater() {
        QFETCH(QString, cause);
        TestEnv env;
        bigTable(env);
        const QString logBefore = errorLog(env);
        dao::setBusyTimeout(200);
        int runs = 0;
        bool answer = true;
        HoldDatabaseCheck(CheckHold::BetweenSlices);
        StartDatabaseCheck([&](bool ok) {
            ++runs;
            answer = ok;
        });
        QTRY_VERIFY(DatabaseCheckHeld());  // between two slices: holding nothing
        std::optional<LockHolder> lock;
        if (cause == "journal") {
            KilledWriter writer(env.dbPath(), 3000);
            QVERIFY(writer.held());
        } else if (cause == "read") {
            fullvfs::g_failingReads = 1;
        } else {
            lock.emplace(env.dbPath());
            QVERIFY(lock->held());
        }
        if (cause == "journal") QVERIFY(QFileInfo(env.dbPath() + "-journal").size() > 0);
        HoldDatabaseCheck(CheckHold::None);
        QTRY_VERIFY(runs == 1);
        QVERIFY(!answer);
        QVERIFY2(env.boxes.isEmpty(), qPrintable(env.boxTexts().join(" | ")));
        QVERIFY(g_dbLocal.isOpen());
        const QString log = errorLog(env).mid(logBefore.size());
        QVERIFY2(log.contains("could not be checked now") && !log.contains("damaged"), qPrintable(log));
        const QDateTime due = DatabaseCheckDue();
        QVERIFY(due > env.now);
        // What kept it out is over: the program's own read rolls the journal back.
        lock.reset();
        QCOMPARE(g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM Security WHERE UserName LIKE 'killed%'").toLong("N"), 0);
        env.now = due;
        QTRY_VERIFY_WITH_TIMEOUT(runs == 2, 20000);
        QVERIFY2(answer, qPrintable(errorLog(env)));
        QVERIFY(env.boxes.isEmpty());
        QVERIFY(!DatabaseCheckDue().isValid());
    }

    // Another program keeps the file in WAL mode (it has it open so when the program opens
    // it): the newest pages are in the -wal, the file itself is behind them. The check reads
    // through SQLite: a sound file is found sound, a damaged page of it still damaged.
    void aFileInWalModeIsCheckedThroughSqlite_data() {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("sound") << false;
        QTest::newRow("a damaged page") << true;
    }
    void aFileInWalModeIsCheckedThroughSqlite() {
        QFETCH(bool, damaged);
        TestEnv env;
        bigTable(env);
        // A table the other program's writes leave alone: its pages are only in the file.
        QCOMPARE(sqlite3_exec(g_dbLocal.handle(),
                              "CREATE TABLE Kept (y TEXT); "
                              "WITH RECURSIVE q(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM q WHERE i < 300) "
                              "INSERT INTO Kept SELECT printf('%0200d', i) FROM q;",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        const qint64 keptPage = pagesOf("Kept").value(3);
        QVERIFY(keptPage > 0);
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(env.dbPath()).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        const auto guard = qScopeGuard([&] { sqlite3_close(other); });
        QCOMPARE(sqlite3_exec(other,
                              "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; CREATE TABLE Late (z TEXT); "
                              "WITH RECURSIVE q(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM q WHERE i < 3000) "
                              "INSERT INTO Late SELECT printf('%0300d', i) FROM q; "
                              "DELETE FROM Big WHERE rowid % 3 = 0;",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        QVERIFY(QFileInfo(env.dbPath() + "-wal").size() > 1'000'000);
        if (damaged) {
            QFile f(env.dbPath());
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek((keptPage - 1) * 4096);
            f.write(QByteArray(4096, '\x5A'));
        }
        // The program opens the file while the other program has it in WAL mode.
        env.openDatabase();
        QVERIFY(g_dbLocal.isOpen());
        QVERIFY(g_dbLocal.keptInWal());
        bool done = false, answer = !damaged;
        StartDatabaseCheck([&](bool ok) {
            done = true;
            answer = ok;
        });
        FinishDatabaseCheck(false);
        QTRY_VERIFY(done);
        if (!damaged) {
            QVERIFY2(answer, qPrintable(errorLog(env)));
            QVERIFY2(env.boxes.isEmpty(), qPrintable(env.boxTexts().join(" | ")));
            QVERIFY(g_dbLocal.isOpen());
        } else {
            QVERIFY(!answer);
            QCOMPARE(env.boxTexts(), QStringList{DamagedDatabaseText(env.dbPath())});
            QVERIFY(errorLog(env).contains("\"modGeneral.CheckDatabase\",\" 3049\""));
        }
    }

    // Another program changes the file between two slices of the reading of its pages
    // (before most of them are read): what that reading found is not trusted. Pages freed
    // or taken meanwhile are read again, and the file is found whole.
    void aReadingTheFileChangedUnderIsNotTrusted_data() {
        QTest::addColumn<QString>("write");
        QTest::newRow("pages freed") << "DELETE FROM Big WHERE rowid > 2000";
        QTest::newRow("pages taken") << "INSERT INTO Big SELECT x || x FROM Big WHERE rowid <= 5000";
    }
    void aReadingTheFileChangedUnderIsNotTrusted() {
        QFETCH(QString, write);
        TestEnv env;
        bigTable(env);
        const QString logBefore = errorLog(env);
        bool done = false, answer = false;
        HoldDatabaseCheck(CheckHold::BetweenSlices);
        StartDatabaseCheck([&](bool ok) {
            done = true;
            answer = ok;
        });
        QTRY_VERIFY(DatabaseCheckHeld());  // the walk begun at the roots
        QVERIFY(otherWrites(env, qPrintable("BEGIN; " + write + "; COMMIT")));
        HoldDatabaseCheck(CheckHold::None);
        FinishDatabaseCheck(false);
        QTRY_VERIFY(done);
        QVERIFY2(answer, qPrintable(errorLog(env)));
        QVERIFY2(env.boxes.isEmpty(), qPrintable(env.boxTexts().join(" | ")));
        QCOMPARE(errorLog(env), logBefore);
    }

    // Another program writes a table while the check reads its rows: the rows the check
    // counted are of no one moment, and the kept count (right, kept by the file's triggers)
    // is left as it is.
    void aKeptCountWrittenWhileReadIsNotMended_data() {
        QTest::addColumn<QString>("write");
        QTest::newRow("a counted row deleted") << "DELETE FROM Contacts WHERE rowid = (SELECT min(rowid) FROM Contacts)";
        QTest::newRow("a counted row's name cleared")
            << "UPDATE Contacts SET ShownName = NULL WHERE rowid = (SELECT min(rowid) FROM Contacts)";
    }
    void aKeptCountWrittenWhileReadIsNotMended() {
        QFETCH(QString, write);
        TestEnv env;
        // More rows than one slice reads (two megabytes of them).
        QVERIFY(otherWrites(env, "BEGIN; WITH RECURSIVE q(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM q WHERE i < 60000) "
                                 "INSERT INTO Contacts (ContID, ShownName, Setting) SELECT 1000 + i, 'Name ' || i, "
                                 "'Default' FROM q; COMMIT"));
        bool done = false, answer = false;
        HoldDatabaseCheck(CheckHold::BetweenSlices);
        StartDatabaseCheck([&](bool ok) {
            done = true;
            answer = ok;
        });
        bool written = false;
        while (!written) {
            QTRY_VERIFY(DatabaseCheckHeld() || done);
            QVERIFY(!done);
            if (DatabaseCheckReading() == "Contacts") {
                QVERIFY(otherWrites(env, qPrintable("BEGIN; " + write + "; COMMIT")));
                written = true;
            } else {
                // On to the next slice.
                HoldDatabaseCheck(CheckHold::InSlice);
                QTRY_VERIFY(DatabaseCheckHeld() || done);
                HoldDatabaseCheck(CheckHold::BetweenSlices);
            }
        }
        HoldDatabaseCheck(CheckHold::None);
        FinishDatabaseCheck(false);
        QTRY_VERIFY(done);
        QVERIFY(answer);
        const QString log = errorLog(env);
        QVERIFY2(!log.contains("set right"), qPrintable(log));
        QCOMPARE(kept(keptcounts::kNamedContacts),
                 g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM Contacts WHERE ShownName IS NOT NULL").toLong("N"));
        QCOMPARE(kept(keptcounts::kDefaultContacts),
                 g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM Contacts WHERE Setting = 'Default' AND ShownName <> ''")
                     .toLong("N"));
    }

    // A table of few long rows (30 MB in 300 rows) is read in slices of a bounded size, not
    // in one: another program waits for one slice at most.
    void fewLongRowsAreReadInSlices() {
        TestEnv env;
        bool ok = false;
        QVERIFY(fullCheck(&ok) > 0);
        QVERIFY(ok);
        const int without = DatabaseCheckSlices();
        QVERIFY(otherWrites(env, "BEGIN; WITH RECURSIVE q(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM q WHERE i < 300) "
                                 "INSERT INTO SMSHistory (smstext, ContID) SELECT printf('%.*c', 100000, 'x'), i FROM q; COMMIT"));
        QVERIFY(fullCheck(&ok) > 0);
        QVERIFY(ok);
        // 30 MB: no slice reads more than a few of them (pages read, values fetched).
        const int more = DatabaseCheckSlices() - without;
        QVERIFY2(more >= 30 / 4, qPrintable(QString("%1 more slices").arg(more)));
        QVERIFY2(DatabaseCheckMostRead() <= 4 << 20, qPrintable(QString::number(DatabaseCheckMostRead())));
    }

    // A count the file keeps (NamedRows) that another program set wrong is found by the
    // check and set right, and the mend logged; a right one is left alone.
    void wrongKeptCountIsMended_data() {
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("by");
        QTest::newRow("contacts too high") << "Contacts" << 5;
        QTest::newRow("contacts too low") << "Contacts" << -2;
        QTest::newRow("default view too low") << "Contacts.Default" << -3;
        QTest::newRow("to-dos too high") << "ToDo" << 100;
        QTest::newRow("open projects too low") << "Projects.Open" << -1;
    }
    void wrongKeptCountIsMended() {
        QFETCH(QString, count);
        QFETCH(int, by);
        TestEnv env;
        QVERIFY(otherWrites(env, "BEGIN; WITH RECURSIVE q(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM q WHERE i < 40) "
                                 "INSERT INTO Contacts (ContID, ShownName, Setting) SELECT 1000 + i, 'Name ' || i, "
                                 "'Default' FROM q; "
                                 "INSERT INTO ToDo (Subject, Completed, Private) VALUES ('a', 0, 0), ('b', 1, 0), ('c', 0, 1); "
                                 "INSERT INTO Projects (PName, Status) VALUES ('p', NULL), ('q', 'Closed'); COMMIT"));
        const auto kept = [](const QString& name) {
            return g_dbLocal.openRecordset("SELECT Named FROM NamedRows WHERE TableName = ?", {name}).text("Named").toInt();
        };
        QMap<QString, int> right;
        for (const QString& c : {"Contacts", "Contacts.Default", "ToDo", "ToDo.OpenPublic", "Projects", "Projects.Open"})
            right[c] = kept(c);
        QCOMPARE(right["Contacts"], 40);
        QCOMPARE(right["Projects.Open"], 1);
        QVERIFY(otherWrites(env, qPrintable(QString("UPDATE NamedRows SET Named = Named + %1 WHERE TableName = '%2'").arg(by).arg(count))));
        QCOMPARE(kept(count), right[count] + by);
        // Its table's count of writes: raised by the mend, so that every open list of the
        // table counts again.
        const QString writes = keptcounts::writesName(count.section('.', 0, 0));
        const int writesBefore = kept(writes);
        bool ok = false;
        QVERIFY(fullCheck(&ok) > 0);
        QVERIFY(ok);  // a wrong count is no damage: nothing said
        QVERIFY2(env.boxes.isEmpty(), qPrintable(env.boxTexts().join(" | ")));
        QVERIFY(g_dbLocal.isOpen());
        for (auto c = right.cbegin(); c != right.cend(); ++c) QCOMPARE(kept(c.key()), c.value());
        QCOMPARE(kept(writes), writesBefore + 1);
        const QString log = errorLog(env);
        QVERIFY2(log.contains(QString("'%1' was %2, counted %3").arg(count).arg(right[count] + by).arg(right[count])),
                 qPrintable(log));
        QCOMPARE(log.count("modGeneral.CheckDatabase"), 1);
    }

    // Another program writes all the time, taking and freeing pages: the check still ends,
    // and finds nothing wrong with the file changed under it.
    void finishesWhileAnotherProgramWrites() {
        TestEnv env;
        bigTable(env);
        fill(env);
        std::atomic<bool> checked{false};
        std::atomic<int> writes{0};
        QThread* other = QThread::create([&] {
            sqlite3* o = nullptr;
            sqlite3_open_v2(QFile::encodeName(env.dbPath()).constData(), &o, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_busy_timeout(o, 5000);
            for (int i = 0; !checked; ++i) {
                // Rows with long values in and out: pages taken from and given to the free list.
                const QByteArray sql = QString("BEGIN IMMEDIATE; INSERT INTO Big (x) VALUES (printf('%.*c', %1, 'w')); "
                                               "DELETE FROM Big WHERE rowid IN (SELECT rowid FROM Big WHERE rowid > 20000 "
                                               "ORDER BY rowid LIMIT (SELECT count(*) FROM Big WHERE rowid > 20000) - 20); "
                                               "UPDATE Big SET x = x || 'u' WHERE rowid = %2; COMMIT")
                                           .arg(100 + i * 977 % 30000)
                                           .arg(1 + i * 37 % 20000)
                                           .toUtf8();
                if (sqlite3_exec(o, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
                    ++writes;
                else
                    sqlite3_exec(o, "ROLLBACK", nullptr, nullptr, nullptr);
                // A write every 10 ms or so. Back to back, SQLite's polling for the lock would
                // keep every reader out, the program's windows too.
                QThread::msleep(10);
            }
            sqlite3_close(o);
        });
        other->start();
        QTRY_VERIFY(writes > 0);
        bool done = false, answer = false;
        const int before = writes;
        StartDatabaseCheck([&](bool ok) {
            done = true;
            answer = ok;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done, 600000);
        const int during = writes - before;
        checked = true;
        other->wait();
        delete other;
        QVERIFY2(during > 20, qPrintable(QString::number(during)));
        QVERIFY2(answer, qPrintable(errorLog(env)));
        QVERIFY2(env.boxes.isEmpty(), qPrintable(env.boxTexts().join(" | ")));
    }
};

VK_TEST_MAIN(TestDbCheck)
#include "tst_dbcheck.moc"
