// Start-up: order of the steps, window placement, single instance, logon and
// the reminders that fall due while start-up waits.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QtTest>

#include "modaldriver.h"
#include "shell/Main.h"
#include "shell/frmAbout.h"
#include "shell/frmCompany.h"
#include "shelltest.h"

using namespace modGeneral;

class TstStartup : public QObject {
    Q_OBJECT
private slots:
    void init() {
        resetGlobals();
        clearOpeners(kAllWindows);
    }

    void firstStartAsksForCompanyOnceThenIncrementAfterHome() {
        TestEnv env;
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        QStringList order;
        screens::registerOpener(screens::kHome, [&] { order << "home"; });
        screens::registerOpener(screens::kPreferences, [&] { order << "preferences"; });
        env.onBox = [&](const MsgBoxRequest& r) { order << "box:" + r.prompt.section('\n', 0, 0); };
        ModalDriver driver([&](QWidget* w) {
            order << "dialog:" + w->objectName();
            w->close();  // closed with the close box: nothing saved
        });
        frmMain w;
        QVERIFY(w.MDIForm_Load());
        const QStringList expected = {"dialog:frmCompany", "home", "box:Please set your appointment time increments.",
                                      "preferences"};
        QCOMPARE(order, expected);
        QCOMPARE(driver.count, 1);
        // The increment message: no icon, the program's title, three lines.
        const MsgBoxRequest& box = env.boxes.last();
        QCOMPARE(box.icon(), 0);
        QCOMPARE(box.title, kAppTitle);
        QCOMPARE(box.prompt, QString("Please set your appointment time increments.\n"
                                     "Available appointment times will be then set for selection.\n"
                                     "eg. appointments can be scheduled for every 5, 10, 20, or 30 minutes."));
        QVERIFY(w.remindersLive());
        QVERIFY(w.Timer1->isActive());
    }

    void companyDialogSavedAtStartUpIsReadBack() {
        TestEnv env;
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        ModalDriver driver([&](QWidget* w) {
            auto* dlg = qobject_cast<frmCompany*>(w);
            QVERIFY(dlg);
            dlg->Text1->setText("O'Hara Dental");
            dlg->Text2->setText("Smile Co");
            dlg->Command1->click();
        });
        frmMain w;
        QVERIFY(w.MDIForm_Load());
        QCOMPARE(driver.count, 1);
        QCOMPARE(g_strCompanyName, QString("O'Hara Dental"));
        QCOMPARE(g_strTradingName, QString("Smile Co"));
        // No increment yet: the message still comes.
        QVERIFY(env.boxTexts().join("|").contains("Please set your appointment time increments."));
    }

    void completeCompanyAsksNothing() {
        TestEnv env;
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        addCompany();
        int prefs = 0;
        screens::registerOpener(screens::kPreferences, [&] { ++prefs; });
        ModalDriver driver([](QWidget* w) { w->close(); });
        frmMain w;
        QVERIFY(w.MDIForm_Load());
        QCOMPARE(driver.count, 0);
        QCOMPARE(env.boxes.size(), 0);
        QCOMPARE(prefs, 0);
        QCOMPARE(g_intApptIncrement, 15);
        // Record commands are off; the Schedule button follows its window.
        QVERIFY(!w.mnuFilePrint->isEnabled());
        QVERIFY(!w.mnuEditDelete->isEnabled());
        QVERIFY(!w.tbrPrint->isEnabled());
    }

    void placementFromSettings_data() {
        QTest::addColumn<QStringList>("stored");  // key=value
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("nothing stored") << QStringList() << true << QRect();
        QTest::newRow("normal, defaults") << QStringList{"WindowState=0"} << false << QRect(100, 100, 800, 600);
        QTest::newRow("minimised opens normal") << QStringList{"WindowState=1"} << false << QRect(100, 100, 800, 600);
        QTest::newRow("maximised") << QStringList{"WindowState=2", "WindowLeft=0"} << true << QRect();
        QTest::newRow("unknown state opens maximised") << QStringList{"WindowState=7"} << true << QRect();
        QTest::newRow("negative state opens maximised") << QStringList{"WindowState=-3"} << true << QRect();
        QTest::newRow("text state reads as 0") << QStringList{"WindowState=abc"} << false << QRect(100, 100, 800, 600);
        QTest::newRow("stored place")
            << QStringList{"WindowState=0", "WindowLeft=3000", "WindowTop=1500", "WindowWidth=15000", "WindowHeight=10500"}
            << false << QRect(200, 100, 1000, 700);
        QTest::newRow("too small snaps to the minimum")
            << QStringList{"WindowState=0", "WindowWidth=6000", "WindowHeight=3000"} << false << QRect(100, 100, 800, 600);
    }
    void placementFromSettings() {
        QFETCH(QStringList, stored);
        QFETCH(bool, maximised);
        QFETCH(QRect, geometry);
        TestEnv env;
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        addCompany();
        for (const QString& kv : stored) env.settings["Velkor Contact Manager/" + kv.section('=', 0, 0)] = kv.section('=', 1);
        frmMain w;
        QVERIFY(w.MDIForm_Load());
        QVERIFY(w.isVisible());
        QCOMPARE(w.isMaximized(), maximised);
        QVERIFY(!w.isMinimized());
        if (!maximised) QTRY_COMPARE(QRect(w.pos(), w.size()), geometry);
        // Start-up itself writes nothing to the store.
        QCOMPARE(env.settings.size(), stored.size());
    }

    void secondInstanceIsRefused() {
        TestEnv env;
        const QString lockPath = env.dir() + "/velkor.lock";
        frmMain::setInstanceLockPath(lockPath);
        QLockFile running(lockPath);
        QVERIFY(running.tryLock(0));
        bool homeOpened = false;
        screens::registerOpener(screens::kHome, [&] { homeOpened = true; });
        frmMain w;
        w.show();
        QVERIFY(!w.MDIForm_Load());
        QCOMPARE(env.boxes.size(), 1);
        QCOMPARE(env.boxes[0].prompt, QString("Velkor Contact Manager is already running.\n"
                                              "Please also check the SYSTEM TRAY.\n"
                                              "If appointments are current for today Velkor Contact Manager will run "
                                              "as a service in the System Tray."));
        QCOMPARE(env.boxes[0].icon(), int(vbCritical));
        QCOMPARE(env.boxes[0].buttons(), int(vbOKOnly));
        QCOMPARE(env.boxes[0].title, kAppTitle);
        QVERIFY(!w.isVisible());
        QVERIFY(!homeOpened);
        QVERIFY(env.settings.isEmpty());
        // The running instance keeps its lock.
        QVERIFY(running.isLocked());
    }

    void mainShowsTheSplashBeforeRefusing() {
        TestEnv env;
        const QString lockPath = env.dir() + "/velkor.lock";
        frmMain::setInstanceLockPath(lockPath);
        QLockFile running(lockPath);
        QVERIFY(running.tryLock(0));
        QStringList order;
        frmAbout::setPauseHook([&](double) { order << "pause"; });
        env.onBox = [&](const MsgBoxRequest& r) { order << r.prompt.section('\n', 0, 0); };
        QVERIFY(!Main());
        frmAbout::setPauseHook({});
        QCOMPARE(order, QStringList({"pause", "pause", "pause", "pause", "Velkor Contact Manager is already running."}));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frmMain::instance());
    }

    void lockOfAnEndedInstanceDoesNotBlock() {
        TestEnv env;
        const QString lockPath = env.dir() + "/velkor.lock";
        frmMain::setInstanceLockPath(lockPath);
        // A lock left by a process that has gone (as after a crash).
        QProcess p;
        p.start("true");
        QVERIFY(p.waitForFinished());
        const qint64 deadPid = p.processId() ? p.processId() : 0;
        QFile f(lockPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(deadPid ? deadPid : 999999) + "\nvelkor\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        f.close();
        addCompany();
        frmMain w;
        QVERIFY(w.MDIForm_Load());
        QCOMPARE(env.boxes.size(), 0);
        // Now this instance holds it: a second one is refused.
        frmMain second;
        QVERIFY(!second.MDIForm_Load());
        QCOMPARE(env.boxes.size(), 1);
    }

    void failedLogonEndsWithoutHomeOrSaving() {
        TestEnv env;
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        env.settings["Velkor Contact Manager/Security"] = "-1";
        addCompany();
        bool homeOpened = false;
        screens::registerOpener(screens::kHome, [&] { homeOpened = true; });
        screens::setLogonOpener([] {
            frmMain::instance()->m_blnEmerShutdown = true;
            return false;
        });
        frmMain w;
        QVERIFY(!w.MDIForm_Load());
        QVERIFY(!homeOpened);
        QVERIFY(!w.isVisible());
        QCOMPARE(env.boxes.size(), 0);  // no close question
        QCOMPARE(env.settings.size(), 1);  // nothing saved
    }

    void passedLogonGoesOn() {
        TestEnv env;
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        env.settings["Velkor Contact Manager/Security"] = "1";
        addCompany();
        QStringList order;
        screens::registerOpener(screens::kHome, [&] { order << "home"; });
        screens::setLogonOpener([&] {
            order << "logon";
            return true;
        });
        frmMain w;
        QVERIFY(w.MDIForm_Load());
        QCOMPARE(order, QStringList({"logon", "home"}));
        QVERIFY(w.isVisible());
    }

    void securityWithoutLogonWindowEnds() {
        TestEnv env;
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        env.settings["Velkor Contact Manager/Security"] = "2";
        addCompany();
        bool homeOpened = false;
        screens::registerOpener(screens::kHome, [&] { homeOpened = true; });
        frmMain w;
        QVERIFY(!w.MDIForm_Load());
        QVERIFY(!homeOpened);
    }

    void remindersWaitForTheLogonAndCatchUp() {
        TestEnv env;
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        env.settings["Velkor Contact Manager/Security"] = "-1";
        addCompany();
        addRemind(env.now.date(), QTime(10, 30), "TD", 41, 0, false);
        addRemind(env.now.date(), QTime(10, 31), "AP", 0, 52, false);
        addRemind(env.now.date(), QTime(10, 29), "TD", 40, 0, false);  // before the wait began
        QList<screens::ReminderRequest> shown;
        bool inLogon = false;
        screens::setReminderOpener([&](const screens::ReminderRequest& r) {
            QVERIFY(!inLogon);
            shown << r;
        });
        screens::setLogonOpener([&] {
            inLogon = true;
            // Two ticks while the user types the password.
            frmMain::instance()->Timer1_Timer();
            env.now = env.now.addSecs(60);
            frmMain::instance()->Timer1_Timer();
            env.now = env.now.addSecs(20);
            inLogon = false;
            return true;
        });
        frmMain w;
        QVERIFY(w.MDIForm_Load());
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].type, QString("TD"));
        QCOMPARE(shown[0].toDoID, 41L);
        QCOMPARE(shown[1].type, QString("AP"));
        QCOMPARE(shown[1].apptID, 52L);
        QVERIFY(shown[1].remindID > 0);
    }

    void missingDatabase_data() {
        QTest::addColumn<QString>("security");
        QTest::addColumn<bool>("staysOpen");
        QTest::newRow("security off") << "0" << true;
        QTest::newRow("security on") << "-1" << false;
    }
    void missingDatabase() {
        QFETCH(QString, security);
        QFETCH(bool, staysOpen);
        TestEnv env(TestEnv::Db::None);
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        env.settings["Velkor Contact Manager/Security"] = security;
        bool logonShown = false;
        screens::setLogonOpener([&] {
            logonShown = true;
            return true;
        });
        frmMain w;
        QCOMPARE(w.MDIForm_Load(), staysOpen);
        // The database's own message, then the start-up's.
        QCOMPARE(env.boxes.size(), 2);
        QVERIFY(errorLog(env).contains("\"frmMain.MDIForm_Load\""));
        QVERIFY(!logonShown);
        // Without the logon the program does not stay open with security on.
        QCOMPARE(w.isVisible(), staysOpen);
        QCOMPARE(w.remindersLive(), staysOpen);
    }

    void errorDuringStartUpIsLoggedAndShown() {
        TestEnv env;
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        addCompany();
        screens::registerOpener(screens::kHome, [] { throw VbError{3021, "No current record."}; });
        bool prefs = false;
        screens::registerOpener(screens::kPreferences, [&] { prefs = true; });
        g_dbLocal.execute("UPDATE Company SET Increment = Null");
        frmMain w;
        QVERIFY(w.MDIForm_Load());
        QVERIFY(errorLog(env).contains("\"frmMain.MDIForm_Load\",\" 3021\",\"No current record.\""));
        QCOMPARE(env.boxes.size(), 1);
        QVERIFY(env.boxes[0].prompt.contains("No current record."));
        QVERIFY(!prefs);  // the steps after the failing one are skipped
        QVERIFY(w.isVisible());
        QVERIFY(w.remindersLive());
    }
};

QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
