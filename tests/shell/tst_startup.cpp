// Start-up: order of the steps, window placement, single instance, logon and
// the reminders that fall due while start-up waits.
#include <QLabel>
#include <QLineEdit>
#include "vktest.h"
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
#include "foundation/dbcheck.h"
#include "foundation/largepages.h"
#include "foundation/readiness.h"
#include "foundation/schemaupgrade.h"
#include "filebytes.h"
#include "otherprogram.h"
#include "shelltest.h"
#include "steadyclock.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace modGeneral;

class TstStartup : public QObject {
    Q_OBJECT
public:
    // A desktop of one 1920 by 1080 pixel screen, so that stored window places are
    // tested against a known screen.
    static void initMain() {
        static QTemporaryDir dir;
        const QString config = dir.path() + "/screens.json";
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly)) return;
        f.write(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": 1920, "height": 1080,
                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        f.close();
        qputenv("QT_QPA_PLATFORM", QFile::encodeName("offscreen:configfile=" + config));
    }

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

    // A file from an earlier release: start-up puts its indexes in order once, in a small
    // window over the main one that says so, painted between the work's writes; another
    // program writes meanwhile. The window goes with the work, and the next start has none.
    void theOneTimeIndexWorkIsShownAtStartUp() {
        TestEnv env;
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        addCompany();
        g_dbLocal.close();
        otherProgram(env.dbPath(), "DELETE FROM NamedRows WHERE TableName = 'IndexOrder'");
        QStringList shown;
        bool wrote = false;
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::allWidgets()) {
                auto* dlg = qobject_cast<QDialog*>(w);
                if (!dlg || !dlg->isVisible() || dlg->windowTitle() != "Updating Database") continue;
                QVERIFY(!g_dbLocal.inTransaction());
                for (QLabel* l : dlg->findChildren<QLabel*>()) shown << l->text();
                if (!wrote) otherProgram(env.dbPath(), "INSERT INTO Projects (ProjID, PName) VALUES (9, 'Meanwhile')");
                wrote = true;
            }
        });
        watch.start();
        {
            frmMain w;
            QVERIFY(w.MDIForm_Load());
            watch.stop();
            QVERIFY(!shown.isEmpty());
            QVERIFY2(shown.first().contains("in order, once only"), qPrintable(shown.first()));
            QVERIFY(wrote);
            for (QWidget* top : QApplication::topLevelWidgets())
                QVERIFY(!top->isVisible() || top->windowTitle() != "Updating Database");
            QCOMPARE(otherProgramRows(env.dbPath(), "SELECT Named FROM NamedRows WHERE TableName = 'IndexOrder'"),
                     QStringList{QString::number(indexorder::kCurrent)});
            QCOMPARE(otherProgramRows(env.dbPath(), "SELECT PName FROM Projects WHERE ProjID = 9"), QStringList{"Meanwhile"});
            QCOMPARE(env.boxes.size(), 0);
        }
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
        // The test screen is 1920 by 1080 pixels.
        QTest::newRow("width 2147483647 opens maximised")
            << QStringList{"WindowState=0", "WindowWidth=2147483647"} << true << QRect();
        QTest::newRow("taller than the screen opens maximised")
            << QStringList{"WindowState=0", "WindowHeight=17000"} << true << QRect();
        QTest::newRow("off every screen comes back onto it")
            << QStringList{"WindowState=0", "WindowLeft=-2147483648", "WindowTop=-2147483648"} << false
            << QRect(0, 0, 800, 600);
        QTest::newRow("partly off the right edge is moved in")
            << QStringList{"WindowState=0", "WindowLeft=27000", "WindowTop=1500"} << false << QRect(1120, 100, 800, 600);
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

    // The instance lock (a file synced to the disk, slow on a busy one) is taken while the
    // splash waits, not after it: at each of the splash's pauses after its first, another
    // holder is refused.
    void theInstanceLockIsTakenWhileTheSplashWaits() {
        TestEnv env;
        const QString lockPath = env.dir() + "/velkor.lock";
        frmMain::setInstanceLockPath(lockPath);
        QStringList seen;
        frmAbout::setPauseHook([&](double) {
            QLockFile other(lockPath);
            seen << (other.tryLock(0) ? "free" : "held");
        });
        frmMain w;
        w.MDIForm_Initialize();
        frmAbout::setPauseHook({});
        QCOMPARE(seen, QStringList({"free", "held", "held", "held"}));
    }

    // Memory a long list frees goes back to the system as it is freed: start-up (its
    // splash's idle work included) leaves the allocator's own measure, and no freed block
    // is kept for reuse beyond it.
    void freedLargeBlocksAreGivenBack() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's allocator keeps its own heap");
#endif
        TestEnv env;
        const QString lockPath = env.dir() + "/velkor.lock";
        frmMain::setInstanceLockPath(lockPath);
        QLockFile running(lockPath);
        QVERIFY(running.tryLock(0));
        frmAbout::setPauseHook([](double) {});
        // The allocator as the program sets it around start-up (main()).
        largepages::keepFreedBlocksWhileStarting();
        QVERIFY(!Main());
        frmAbout::setPauseHook({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        largepages::giveBackAfterStartUp();
        // A long list's blocks: 100 MB in blocks of 4 MB (8 bytes a row of half a million).
        constexpr std::size_t kBlock = std::size_t(4) << 20;
        const auto held = [] { return double(mallinfo2().fordblks) / (1 << 20); };
        const double before = held();
        std::vector<char*> blocks;
        for (int i = 0; i < 25; ++i) {
            auto* b = static_cast<char*>(std::malloc(kBlock));
            QVERIFY(b);
            std::memset(b, 1, kBlock);
            asm volatile("" : : "r"(b) : "memory");
            blocks.push_back(b);
        }
        // The most the allocator holds of them at any time as they are freed, newest first.
        double most = 0;
        while (!blocks.empty()) {
            std::free(blocks.back());
            blocks.pop_back();
            most = std::max(most, held() - before);
        }
        QVERIFY2(most < 8, qPrintable(QString("%1 MB of freed blocks kept").arg(most, 0, 'f', 1)));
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

    // A lock file no running copy holds, whatever it holds (nothing, as a power cut between
    // its making and its writing leaves; other text; the number of a running process that
    // is not this program), is taken over; while this copy holds it, another is refused.
    void unheldLockFileIsTakenOver_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("other text") << QByteArray("not a lock at all\n\x01\x02");
        QTest::newRow("a running process's number")
            << QByteArray::number(QCoreApplication::applicationPid()) + "\nvelkor\n" +
                   QSysInfo::machineHostName().toUtf8() + "\n";
    }
    void unheldLockFileIsTakenOver() {
        QFETCH(QByteArray, content);
        TestEnv env;
        const QString lockPath = env.dir() + "/velkor.lock";
        frmMain::setInstanceLockPath(lockPath);
        QFile f(lockPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        addCompany();
        frmMain w;
        QVERIFY(w.MDIForm_Load());
        QCOMPARE(env.boxTexts(), QStringList());
        QVERIFY(w.isVisible());
        frmMain second;
        QVERIFY(!second.MDIForm_Load());
        QCOMPARE(env.boxes.size(), 1);
        QVERIFY(env.boxes[0].prompt.startsWith("Velkor Contact Manager is already running."));
    }

    // Held by another copy through the system's lock on the file, whatever the file holds:
    // that copy is running.
    void lockHeldByTheSystemIsRunning() {
        TestEnv env;
        const QString lockPath = env.dir() + "/velkor.lock";
        frmMain::setInstanceLockPath(lockPath);
        const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        addCompany();
        frmMain w;
        const bool loaded = w.MDIForm_Load();
        ::close(fd);
        QVERIFY(!loaded);
        QCOMPARE(env.boxes.size(), 1);
        QVERIFY(env.boxes[0].prompt.startsWith("Velkor Contact Manager is already running."));
        QVERIFY(!w.isVisible());
    }

    // A lock that cannot be made is no running copy: the box says why, naming the file.
    void lockThatCannotBeMadeIsNamed() {
        TestEnv env;
        const QString lockPath = env.dir() + "/velkor.lock";
        frmMain::setInstanceLockPath(lockPath);
        QVERIFY(QFile::link(env.dir() + "/elsewhere", lockPath));
        addCompany();
        frmMain w;
        QVERIFY(!w.MDIForm_Load());
        QCOMPARE(env.boxes.size(), 1);
        QVERIFY2(env.boxes[0].prompt.contains(QDir::toNativeSeparators(lockPath)), qPrintable(env.boxes[0].prompt));
        QVERIFY(!env.boxes[0].prompt.contains("already running"));
        QVERIFY(!QFileInfo::exists(env.dir() + "/elsewhere"));
    }

    // The event loop's end lets the lock go, also when the main window outlives it
    // (an exit asked of the loop itself): the next start finds no lock to clear.
    void lockGoesWhenTheEventLoopEnds() {
        TestEnv env;
        const QString lockPath = env.dir() + "/velkor.lock";
        frmMain::setInstanceLockPath(lockPath);
        addCompany();
        frmMain w;
        QVERIFY(w.MDIForm_Load());
        QVERIFY(QFile::exists(lockPath));
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!QFile::exists(lockPath));
        QLockFile next(lockPath);
        QVERIFY(next.tryLock(0));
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

    void notThisProgramsDatabase_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("lacks");
        QTest::newRow("0 bytes") << "empty" << "it has no table 'Contacts'";
        QTest::newRow("another program's database") << "foreign" << "it has no table 'Contacts'";
        QTest::newRow("without the reminders") << "noRemind" << "it has no table 'Remind'";
    }
    void notThisProgramsDatabase() {
        QFETCH(QString, kind);
        QFETCH(QString, lacks);
        TestEnv env(TestEnv::Db::None);
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        if (kind == "empty") {
            QFile f(env.dbPath());
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (kind == "foreign") {
            dao::Database db = dao::Database::create(env.dbPath());
            db.executeNative("CREATE TABLE Invoices (InvNo INTEGER PRIMARY KEY, Amount REAL)");
            db.close();
        } else {
            TestEnv::makeDatabase(env.dbPath(), TestEnv::Db::Base);
            dao::Database db = dao::Database::open(env.dbPath());
            db.executeNative("DROP TABLE Remind");
            db.close();
        }
        const QByteArray before = fileBytes(env.dbPath());
        const QDateTime modified = QFileInfo(env.dbPath()).lastModified();
        int homes = 0;
        screens::registerOpener(screens::kHome, [&] { ++homes; });
        frmMain w;
        QVERIFY(w.MDIForm_Load());
        QCOMPARE(env.boxes.size(), 1);
        QCOMPARE(env.boxes[0].icon(), int(vbCritical));
        const QString expected = "The file '" + QDir::toNativeSeparators(env.dbPath()) +
                                 "' is not a Velkor Contact Manager database (" + lacks +
                                 ").\nNothing was written to it. Please restore your last backup: File > Database "
                                 "Utilities > Restore Data ...";
        QCOMPARE(env.boxes[0].prompt, expected);
        QVERIFY(!g_dbLocal.isOpen());
        QCOMPARE(homes, 0);
        QVERIFY(w.isVisible());
        QVERIFY(w.Timer1->isActive());
        QVERIFY(errorLog(env).contains("modGeneral.CheckOpenedDatabase"));
        // Nothing written: the same bytes, and no journal beside them.
        QCOMPARE(fileBytes(env.dbPath()), before);
        QCOMPARE(QFileInfo(env.dbPath()).lastModified(), modified);
        QCOMPARE(QDir(env.dir() + "/Data").entryList(QDir::Files), QStringList{"velkor.mdb"});
    }

    void damagedDatabaseIsReportedAfterTheHomePage() {
        TestEnv env;
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        addCompany();
        g_dbLocal.beginTrans();
        for (int i = 0; i < 5000; ++i)
            g_dbLocal.execute("INSERT INTO Contacts (ContID, FullName, LName) VALUES (?, ?, ?)",
                              {i + 1, QString("Contact number %1 ").arg(i).leftJustified(90, 'x'), QString("Name %1").arg(i)});
        g_dbLocal.commitTrans();
        g_dbLocal.close();
        g_dbLocal = dao::Database();
        // Pages behind the table list are spoilt; the header and the table list are whole.
        {
            QFile f(env.dbPath());
            QVERIFY(f.open(QIODevice::ReadWrite));
            const qint64 pages = f.size() / 4096;
            QVERIFY(pages > 20);
            f.seek((pages * 6 / 10) * 4096);
            f.write(QByteArray(int(pages * 3 / 10) * 4096, '\x5A'));
        }
        int homes = 0;
        screens::registerOpener(screens::kHome, [&] { ++homes; });
        auto* other = new QWidget;
        other->setAttribute(Qt::WA_DeleteOnClose);
        frmMain w;
        QVERIFY(w.MDIForm_Load());
        // The home page shows at once; the check has not held up the start-up.
        QCOMPARE(homes, 1);
        QVERIFY(env.boxes.isEmpty());
        RegisterForm(other);
        other->show();
        QPointer<QWidget> guard(other);
        QTRY_COMPARE_WITH_TIMEOUT(env.boxes.size(), 1, 10000);
        QCOMPARE(env.boxes[0].icon(), int(vbCritical));
        QCOMPARE(env.boxes[0].prompt, "The database file '" + QDir::toNativeSeparators(env.dbPath()) +
                                          "' is damaged.\nPlease restore your last backup: File > Database "
                                          "Utilities > Restore Data ...");
        // As when the file cannot be opened: no database, no window but the main one.
        QVERIFY(!g_dbLocal.isOpen());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
        QVERIFY(w.isVisible());
        QVERIFY(errorLog(env).contains("\"modGeneral.CheckDatabase\",\" 3049\""));
        // The reminder tick finds no database and says nothing.
        w.Timer1_Timer();
        QVERIFY(!errorLog(env).contains("Timer1_Timer"));
    }

    // The check of the file begins a second after the main window's first paint: never
    // while start-up's first screen is still to be painted, however long that takes.
    void databaseCheckStartsAfterTheFirstPaint() {
        TestEnv env;
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        addCompany();
        HeldSteadyClock clock;  // outlasts the check
        struct Release {
            ~Release() {
                HoldDatabaseCheck(CheckHold::None);
                FinishDatabaseCheck(true);
            }
        } release;
        HoldDatabaseCheck(CheckHold::InSlice);  // a check begun stays where it can be seen
        frmMain w;
        w.setUpdatesEnabled(false);  // not painted yet
        QVERIFY(w.MDIForm_Load());
        clock.advance(5000);  // however long the first screen takes
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(!DatabaseCheckHeld());
        struct FirstPaint : QObject {
            QWidget* window = nullptr;
            bool painted = false;
            bool eventFilter(QObject* o, QEvent* e) override {
                if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->window() == window)
                    painted = true;
                return false;
            }
        } paint;
        paint.window = &w;
        qApp->installEventFilter(&paint);
        w.setUpdatesEnabled(true);
        w.update();
        QTRY_VERIFY(paint.painted);
        qApp->removeEventFilter(&paint);
        clock.advance(999);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(!DatabaseCheckHeld());
        clock.advance(1);
        QTRY_VERIFY_WITH_TIMEOUT(DatabaseCheckHeld(), 10000);
    }

    // While the check waits for its second nothing runs: start-up is quiet once its first
    // screen is done, not woken every so often until the check begins.
    void nothingRunsWhileTheCheckWaits() {
        TestEnv env;
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        addCompany();
        HeldSteadyClock clock;  // the second never comes by itself
        struct Release {
            ~Release() {
                HoldDatabaseCheck(CheckHold::None);
                FinishDatabaseCheck(true);
            }
        } release;
        HoldDatabaseCheck(CheckHold::InSlice);
        frmMain w;
        QVERIFY(w.MDIForm_Load());
        QElapsedTimer real;
        real.start();
        bool busy = false;
        modGeneral::untilReady(real, 250, 5000, &busy);
        QVERIFY(!busy);
        QVERIFY(!DatabaseCheckHeld());
        clock.advance(1000);
        QTRY_VERIFY_WITH_TIMEOUT(DatabaseCheckHeld(), 10000);
    }

    void healthyDatabaseSaysNothing() {
        TestEnv env;
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        addCompany();
        bool checked = false, ok = false;
        frmMain w;
        QVERIFY(w.MDIForm_Load());
        // A second check on the same file, to learn when it is done.
        StartDatabaseCheck([&](bool result) {
            checked = true;
            ok = result;
        });
        QTRY_VERIFY(checked);
        QVERIFY(ok);
        QVERIFY(env.boxes.isEmpty());
        QVERIFY(g_dbLocal.isOpen());
    }

    void writeProtectedDatabase_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("file") << false;
        QTest::newRow("folder") << true;
    }
    void writeProtectedDatabase() {
        QFETCH(bool, folder);
        TestEnv env;
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        addCompany();
        g_dbLocal.close();
        g_dbLocal = dao::Database();
        const QString blocked = folder ? env.dir() + "/Data" : env.dbPath();
        seams::setFileFault([&](FileStep, const QString& path) { return path == blocked ? EROFS : 0; });
        const QByteArray before = fileBytes(env.dbPath());
        int homes = 0;
        screens::registerOpener(screens::kHome, [&] { ++homes; });
        frmMain w;
        QVERIFY(w.MDIForm_Load());
        QCOMPARE(env.boxes.size(), 1);
        QCOMPARE(env.boxes[0].icon(), int(vbExclamation));
        const QString reason = folder ? "its folder '" + QDir::toNativeSeparators(blocked) + "' is write-protected"
                                      : "the file '" + QDir::toNativeSeparators(blocked) + "' is write-protected";
        QCOMPARE(env.boxes[0].prompt, "Changes to the database cannot be saved: " + reason +
                                          ".\nVelkor Contact Manager goes on with the database open for reading only.");
        // Start-up goes on, on a database open for reading.
        QCOMPARE(homes, 1);
        QVERIFY(g_dbLocal.isOpen());
        QVERIFY(g_dbLocal.isReadOnly());
        QCOMPARE(g_strCompanyName, QString("Acme Pty Ltd"));
        try {
            g_dbLocal.execute("UPDATE Company SET CompName = 'Other'");
            QFAIL("a write went through");
        } catch (const VbError& e) {
            QCOMPARE(e.number, int(vberr::ReadOnly));
        }
        QCOMPARE(fileBytes(env.dbPath()), before);
        seams::setFileFault({});
    }

    // A restore or backup killed half-way leaves a full copy of the database behind.
    void leftoversOfKilledCopiesGoAtStartUp() {
        TestEnv env;
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        addCompany();
        QDir().mkpath(env.dir() + "/Backup");
        const QStringList leftovers = {env.dir() + "/Data/velkor.mdb.restore", env.dir() + "/Data/velkor.mdb.restore-journal",
                                       env.dir() + "/Backup/velkor.mdb.part", env.dir() + "/Backup/velkor.mdb.part-journal"};
        for (const QString& p : leftovers) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(8192, 'x'));
        }
        const QByteArray before = fileBytes(env.dbPath());
        frmMain w;
        QVERIFY(w.MDIForm_Load());
        for (const QString& p : leftovers) QVERIFY2(!QFileInfo::exists(p), qPrintable(p));
        QCOMPARE(QDir(env.dir() + "/Data").entryList(QDir::Files), QStringList{"velkor.mdb"});
        QVERIFY(g_dbLocal.isOpen());
        QVERIFY(env.boxes.isEmpty());
        g_dbLocal.close();
        g_dbLocal = dao::Database();
        QCOMPARE(fileBytes(env.dbPath()), before);
    }

    void reminderTickSkippedWithoutDatabase() {
        TestEnv env;
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        screens::registerOpener(screens::kHome, [] {});  // a missing opener would be logged
        addCompany();
        frmMain w;
        QVERIFY(w.MDIForm_Load());
        // As while a restore has the database closed.
        g_dbLocal.close();
        g_dbLocal = dao::Database();
        w.Timer1_Timer();
        QVERIFY(env.boxes.isEmpty());
        QCOMPARE(errorLog(env), QString());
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

VK_TEST_MAIN(TstStartup)
#include "tst_startup.moc"
