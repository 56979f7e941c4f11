// Start-up while another program holds the database file locked: the user is told
// the file is in use, never that it is damaged or not this program's database, and
// nothing is written into it.
#include "vktest.h"

#include <QtTest>

#include "foundation/locks.h"
#include "lockholder.h"
#include "filebytes.h"
#include "shelltest.h"

using namespace modGeneral;

class TstStartupLock : public QObject {
    Q_OBJECT

private slots:
    void init() {
        resetGlobals();
        clearOpeners(kAllWindows);
        dao::setBusyTimeout(200);
    }
    void cleanup() { dao::setBusyTimeout(5000); }

    void lockedFileIsInUse() {
        TestEnv env;
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        addCompany();
        g_dbLocal.close();
        g_dbLocal = dao::Database();
        int homes = 0;
        screens::registerOpener(screens::kHome, [&] { ++homes; });
        const QByteArray before = fileBytes(env.dbPath());
        {
            LockHolder lock(env.dbPath());
            QVERIFY(lock.held());
            frmMain w;
            QVERIFY(w.MDIForm_Load());
            QVERIFY(w.isVisible());
        }
        QVERIFY(!env.boxes.isEmpty());
        QVERIFY2(env.boxes[0].prompt.contains("It is already opened exclusively by another user"),
                 qPrintable(env.boxes[0].prompt));
        for (const QString& box : env.boxTexts()) {
            QVERIFY2(!box.contains("Unrecognized database format"), qPrintable(box));
            QVERIFY2(!box.contains("not a Velkor Contact Manager database"), qPrintable(box));
            QVERIFY2(!box.contains("damaged") && !box.contains("backup"), qPrintable(box));
        }
        QVERIFY(!errorLog(env).contains("damaged"));
        QCOMPARE(homes, 0);
        QCOMPARE(fileBytes(env.dbPath()), before);
    }
};

VK_TEST_MAIN(TstStartupLock)
#include "tst_startuplock.moc"
