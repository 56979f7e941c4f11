// The background check of the database file: a stop asked for at once, before the
// check's statement has begun, ends it within a tenth of a second on a large file;
// the program's own save during the check does not wait for it.
#include <sqlite3.h>
#include "vktest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <QThread>

#include "foundation/dbcheck.h"
#include "foundation/locks.h"
#include "foundation/modGeneral.h"
#include "errorlog.h"
#include "testenv.h"

using namespace modGeneral;

class TestDbCheck : public QObject {
    Q_OBJECT

    // Runs a check to its end; its time in ms, and its answer.
    static double fullCheck(bool* ok) {
        bool done = false;
        QElapsedTimer t;
        t.start();
        StartDatabaseCheck([&](bool result) {
            done = true;
            *ok = result;
        });
        FinishDatabaseCheck(false);
        const double ms = t.nsecsElapsed() / 1e6;
        // Its answer comes with the next events.
        return QTest::qWaitFor([&] { return done; }, 1000) ? ms : -1;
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

private slots:
    void cleanup() { dao::setBusyTimeout(5000); }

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
        QElapsedTimer t;
        t.start();
        FinishDatabaseCheck(true);
        const double stop = t.nsecsElapsed() / 1e6;
        // Against the whole check on the same machine, not the clock: a busy machine slows
        // the stop as it slows the check.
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

    // A save while the check reads the file: the check gives way at once and says
    // nothing; the save does not wait for it to end.
    void ownSaveDuringTheCheck() {
        TestEnv env;
        fill(env);
        const QString logBefore = errorLog(env);
        bool done = false;
        StartDatabaseCheck([&](bool) { done = true; });
        // The check holds the file for reading once no other connection can take it for itself.
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(env.dbPath()).constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
                 SQLITE_OK);
        bool reading = false;
        QElapsedTimer waited;
        waited.start();
        while (!reading && waited.elapsed() < 20000) {
            if (sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK) {
                sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
                QThread::msleep(1);
            } else {
                reading = true;
            }
        }
        sqlite3_close(other);
        QVERIFY(reading);
        dao::setBusyTimeout(100);  // far shorter than the check
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (99, 'Saved during the check')");
        FinishDatabaseCheck(false);
        QTRY_VERIFY(done);
        QVERIFY2(env.boxes.isEmpty(), qPrintable(env.boxTexts().join(" | ")));
        QVERIFY(g_dbLocal.isOpen());
        QCOMPARE(errorLog(env), logBefore);
        QCOMPARE(g_dbLocal.openRecordset("SELECT ShownName FROM Contacts WHERE ContID = 99").text("ShownName"),
                 QString("Saved during the check"));
    }
};

VK_TEST_MAIN(TestDbCheck)
#include "tst_dbcheck.moc"
