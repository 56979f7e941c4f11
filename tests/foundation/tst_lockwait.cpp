// One connection's wait for another program's lock, on connections of its own: only a
// connection that may write makes the program's background reading give way, and an
// action waits once in all, whichever of the program's connections meets the lock.
#include "vktest.h"

#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

#include "foundation/locks.h"
#include "lockholder.h"
#include "steadyclock.h"

namespace {
// A connection of the test's own, waiting as the program's do.
struct Waiting {
    sqlite3* db = nullptr;
    dao::LockWait wait;
    Waiting(const QString& path, bool mayWrite) {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                        mayWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, nullptr);
        wait.install(db, mayWrite);
    }
    ~Waiting() { sqlite3_close(db); }
    int read() { return sqlite3_exec(db, "SELECT COUNT(*) FROM T", nullptr, nullptr, nullptr); }
};
}  // namespace

class TestLockWait : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath("locks.db");
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_path).constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "CREATE TABLE T (A INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    void init() { dao::setBusyTimeout(150); }
    void cleanup() {
        dao::setBusyTimeout(5000);
        dao::setLockWaitHook(nullptr);
    }

    // The background check reads through a read-only connection: its own wait for another
    // program's write must not stop it, while each wait of a connection that may write does.
    void onlyAWriterMakesBackgroundReadingGiveWay_data() {
        QTest::addColumn<bool>("mayWrite");
        QTest::newRow("may write") << true;
        QTest::newRow("read-only") << false;
    }
    void onlyAWriterMakesBackgroundReadingGiveWay() {
        QFETCH(bool, mayWrite);
        int asked = 0;
        dao::setLockWaitHook([&asked] { ++asked; });
        Waiting c(m_path, mayWrite);
        LockHolder lock(m_path);
        QVERIFY(lock.held());
        HeldSteadyClock clock;
        const qint64 start = clock.now();
        QCOMPARE(c.read() & 0xff, SQLITE_BUSY);
        QCOMPARE(clock.now() - start, 150);  // waited the whole time either way
        if (mayWrite) QVERIFY(asked > 1);  // on each turn of the wait
        else QCOMPARE(asked, 0);
    }

    // The action's one wait is over once any connection's has run out: the program's
    // other connection then fails at once too. The next action waits again.
    void anActionWaitsOnceAcrossConnections() {
        Waiting writer(m_path, true);
        Waiting reader(m_path, false);
        LockHolder lock(m_path);
        QVERIFY(lock.held());
        HeldSteadyClock clock;
        {
            const dao::ActionScope action;
            QVERIFY(!dao::ActionScope::lockMet());
            qint64 start = clock.now();
            QCOMPARE(writer.read() & 0xff, SQLITE_BUSY);
            QCOMPARE(clock.now() - start, 150);
            QVERIFY(dao::ActionScope::lockMet());
            clock.takeSleeps();
            start = clock.now();
            QCOMPARE(reader.read() & 0xff, SQLITE_BUSY);
            QCOMPARE(clock.takeSleeps(), QList<qint64>());  // not waited again
            QCOMPARE(clock.now(), start);
        }
        const dao::ActionScope next;
        QVERIFY(!dao::ActionScope::lockMet());
        const qint64 start = clock.now();
        QCOMPARE(reader.read() & 0xff, SQLITE_BUSY);
        QCOMPARE(clock.now() - start, 150);
    }
};

VK_TEST_MAIN(TestLockWait)
#include "tst_lockwait.moc"
