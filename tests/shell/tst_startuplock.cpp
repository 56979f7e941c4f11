// Start-up while another program holds the database file locked: the user is told
// the file is in use, never that it is damaged or not this program's database, and
// nothing is written into it.
#include "vktest.h"

#include <QtTest>

#include "foundation/locks.h"
#include "lockholder.h"
#include "filebytes.h"
#include "shelltest.h"
#include "steadyclock.h"

using namespace modGeneral;

namespace {
QString inUseBox(TestEnv& env) {
    return "The file '" + QDir::toNativeSeparators(env.dbPath()) +
           "' is in use by another program: it cannot be opened until that program lets it go.";
}
}  // namespace

class TstStartupLock : public QObject {
    Q_OBJECT

private slots:
    void init() {
        resetGlobals();
        clearOpeners(kAllWindows);
        dao::setBusyTimeout(200);
    }
    void cleanup() { dao::setBusyTimeout(5000); }

    // The in-use box comes once for each try, with Retry and Cancel: Retry once the other
    // program has let go opens the file and start-up goes on to the home page; Cancel ends
    // start-up. Nothing of the start-up runs without the database.
    void lockedFileIsInUse_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("retry after the lock has gone") << int(vbRetry);
        QTest::newRow("cancel") << int(vbCancel);
    }
    void lockedFileIsInUse() {
        QFETCH(int, answer);
        TestEnv env;
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        addCompany();
        g_dbLocal.close();
        g_dbLocal = dao::Database();
        int homes = 0;
        screens::registerOpener(screens::kHome, [&] { ++homes; });
        const QByteArray before = fileBytes(env.dbPath());
        bool loaded = false;
        {
            LockHolder lock(env.dbPath());
            QVERIFY(lock.held());
            env.answers = {answer};
            // The other program ends while the box is shown.
            env.onBox = [&](const MsgBoxRequest&) {
                if (answer == vbRetry) lock.release();
            };
            frmMain w;
            loaded = w.MDIForm_Load();
            QCOMPARE(w.remindersLive(), answer == vbRetry);
            QCOMPARE(w.isVisible(), answer == vbRetry);
        }
        QCOMPARE(env.boxes.size(), 1);
        // In the program's words: no engine's message, no error number.
        QCOMPARE(env.boxes[0].prompt, inUseBox(env));
        QCOMPARE(env.boxes[0].buttons(), int(vbRetryCancel));
        for (const QString& box : env.boxTexts()) {
            QVERIFY2(!box.contains("Unrecognized database format"), qPrintable(box));
            QVERIFY2(!box.contains("not a Velkor Contact Manager database"), qPrintable(box));
            QVERIFY2(!box.contains("damaged") && !box.contains("backup"), qPrintable(box));
        }
        const QString log = errorLog(env);
        QVERIFY2(!log.contains("damaged"), qPrintable(log));
        QVERIFY2(!log.contains("CreateTable") && !log.contains("AddColumn"), qPrintable(log));
        QVERIFY2(!log.contains(" 91\""), qPrintable(log));
        QCOMPARE(loaded, answer == vbRetry);
        QCOMPARE(homes, answer == vbRetry ? 1 : 0);
        QCOMPARE(g_dbLocal.isOpen(), answer == vbRetry);
        if (answer == vbRetry) {
            QCOMPARE(g_intApptIncrement, 15);  // the company row was read
        } else {
            QCOMPARE(fileBytes(env.dbPath()), before);
        }
    }

    // Still held when Retry is answered: the box again once the try has waited its turn
    // for the other program, and Cancel then ends start-up.
    void retryWhileStillLockedAsksAgain() {
        TestEnv env;
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        g_dbLocal.close();
        g_dbLocal = dao::Database();
        int homes = 0;
        screens::registerOpener(screens::kHome, [&] { ++homes; });
        LockHolder lock(env.dbPath());
        QVERIFY(lock.held());
        env.answers = {vbRetry, vbCancel};
        const HeldSteadyClock clock;
        QList<qint64> shownAt;
        env.onBox = [&](const MsgBoxRequest&) { shownAt << clock.now(); };
        frmMain w;
        QVERIFY(!w.MDIForm_Load());
        QCOMPARE(env.boxes.size(), 2);
        const qint64 between = shownAt[1] - shownAt[0];
        QVERIFY2(between >= dao::busyTimeout(), qPrintable(QString("asked again after %1 ms").arg(between)));
        for (const MsgBoxRequest& box : env.boxes) QCOMPARE(box.prompt, inUseBox(env));
        QCOMPARE(homes, 0);
        QVERIFY(!g_dbLocal.isOpen());
        QVERIFY(!w.remindersLive());
    }
};

VK_TEST_MAIN(TstStartupLock)
#include "tst_startuplock.moc"
