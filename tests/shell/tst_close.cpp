// The close rule, the notification icon and its menu, and the reminder timer.
#include <QMenu>
#include "vktest.h"
#include <QMenuBar>
#include <QtTest>

#include "shelltest.h"

using namespace modGeneral;

namespace {
// Tests compare this text whole with the list of boxes shown, so the line break and the spelling
// must match the program's letter for letter.
const QString kTrayPrompt = "Reminders are active for today.\nMinimising Velkor Contact manager to System Tray.";
}

// Each test builds its own TestEnv and then its own frmMain. The order matters because the window
// works on the global database and on the message box answers that the environment holds. The flag
// behind noRemindersToday() decides the outcome of a close, and CheckReminderList() is what sets
// it.
class TstClose : public QObject {
    Q_OBJECT
private slots:
    // The override 1 makes the program believe there is a notification area, so a close may hide
    // the window there. Tests that need the opposite set 0 themselves.
    void init() {
        resetGlobals();
        clearOpeners(kAllWindows);
        frmMain::setTrayAvailableOverride(1);
    }
    // Qt Test runs this after each test and data row, failed ones included, so an override set by
    // one test does not reach the next.
    void cleanup() { frmMain::setTrayAvailableOverride(-1); }

    void emergencyShutdownClosesWithoutAsking() {
        TestEnv env;
        frmMain w;
        w.show();
        // With no reminders an ordinary close would now ask. The check is made so that the absence
        // of a box below is due to the emergency flag alone.
        w.CheckReminderList();
        w.m_blnEmerShutdown = true;
        QVERIFY(w.close());
        QCOMPARE(env.boxes.size(), 0);
        // The emergency close skips the rest of the normal shutdown too: no window position is
        // written and the database is left open.
        QVERIFY(env.settings.isEmpty());
        QVERIFY(g_dbLocal.isOpen());
    }

    void noRemindersAsksAndNoKeepsEverything() {
        TestEnv env;
        frmMain w;
        w.show();
        // Without this check the flag would still be false and the close would hide the window
        // instead of asking, as failedReminderCheckHides shows.
        w.CheckReminderList();
        QVERIFY(w.noRemindersToday());
        env.answers << vbNo;
        QVERIFY(!w.close());
        QCOMPARE(env.boxes.size(), 1);
        QCOMPARE(env.boxes[0].prompt, QString("Close Velkor Contact Manager?"));
        QCOMPARE(env.boxes[0].title, QString("Confirm Close"));
        QCOMPARE(env.boxes[0].style, int(vbQuestion | vbYesNo));
        QVERIFY(w.isVisible());
        QVERIFY(env.settings.isEmpty());
        QVERIFY(g_dbLocal.isOpen());
    }

    void noRemindersYesSavesAndCloses() {
        TestEnv env;
        frmMain w;
        // The state is set to normal before the window is placed, since the test expects the
        // stored state "0" together with the exact position and size.
        w.setWindowState(Qt::WindowNoState);
        w.move(200, 120);
        w.resize(900, 640);
        w.show();
        // A registered form takes the part of an open dialog: closing the main window has to close
        // it as well.
        QWidget dialog;
        RegisterForm(&dialog);
        dialog.show();
        w.CheckReminderList();
        env.answers << vbYes;
        QVERIFY(w.close());
        QVERIFY(!dialog.isVisible());
        QVERIFY(!g_dbLocal.isOpen());
        QCOMPARE(env.settings.value("Velkor Contact Manager/WindowState"), QString("0"));
        // Position and size are stored as fifteen times the pixels: 200 gives 3000, 120 gives
        // 1800, 900 gives 13500 and 640 gives 9600.
        QCOMPARE(env.settings.value("Velkor Contact Manager/WindowLeft"), QString("3000"));
        QCOMPARE(env.settings.value("Velkor Contact Manager/WindowTop"), QString("1800"));
        QCOMPARE(env.settings.value("Velkor Contact Manager/WindowWidth"), QString("13500"));
        QCOMPARE(env.settings.value("Velkor Contact Manager/WindowHeight"), QString("9600"));
    }

    void remindersTodayHideInTheNotificationArea() {
        TestEnv env;
        // The two numbers after the kind are the to-do and the appointment the reminder belongs
        // to; here it is to-do 3 and no appointment.
        addRemind(env.now.date(), QTime(16, 0), "TD", 3, 0, false);
        frmMain w;
        w.show();
        w.CheckReminderList();
        QVERIFY(!w.noRemindersToday());
        // close() returns false because the request is refused: the window is hidden, not closed,
        // and the database stays open for later reminders.
        QVERIFY(!w.close());
        QCOMPARE(env.boxTexts(), QStringList{kTrayPrompt});
        QCOMPARE(env.boxes[0].style, int(vbOKOnly));
        QCOMPARE(env.boxes[0].title, kAppTitle);
        QVERIFY(w.isHidden());
        QVERIFY(w.trayIconShown());
        QVERIFY(g_dbLocal.isOpen());
    }

    // Without a notification area a close request can end the program, saying what is lost.
    void withoutNotificationAreaCloseAsks_data() {
        QTest::addColumn<bool>("byExit");
        QTest::addColumn<int>("answer");
        QTest::newRow("close box, Yes") << false << int(vbYes);
        QTest::newRow("close box, No") << false << int(vbNo);
        QTest::newRow("File > Exit, Yes") << true << int(vbYes);
        QTest::newRow("File > Exit, No") << true << int(vbNo);
    }
    void withoutNotificationAreaCloseAsks() {
        QFETCH(bool, byExit);
        QFETCH(int, answer);
        // This replaces the 1 set by init(), and is done before the window is made.
        frmMain::setTrayAvailableOverride(0);
        TestEnv env;
        addRemind(env.now.date(), QTime(16, 0), "TD", 3, 0, false);
        frmMain w;
        w.show();
        w.CheckReminderList();
        QVERIFY(!w.noRemindersToday());
        env.answers << answer;
        if (byExit) w.mnuFileExit->trigger();
        else w.close();
        // One box does both jobs: it tells the user that today's reminders will be lost and asks
        // for the confirmation. There is no second question.
        QCOMPARE(env.boxes.size(), 1);
        QCOMPARE(env.boxes[0].prompt, QString("Reminders are active for today.\nThey will not be shown once Velkor "
                                              "Contact Manager is closed.\n\nClose Velkor Contact Manager?"));
        QCOMPARE(env.boxes[0].title, QString("Confirm Close"));
        QCOMPARE(env.boxes[0].style, int(vbQuestion | vbYesNo));
        QVERIFY(!w.trayIconShown());
        // Yes must run the whole shutdown, settings and database included. No must leave the
        // window as it was, neither hidden nor minimised, with nothing written.
        if (answer == vbYes) {
            QVERIFY(!w.isVisible());
            QVERIFY(!g_dbLocal.isOpen());
            QVERIFY(!env.settings.value("Velkor Contact Manager/WindowState").isEmpty());
        } else {
            QVERIFY(w.isVisible());
            QVERIFY(!w.isMinimized());
            QVERIFY(g_dbLocal.isOpen());
            QVERIFY(env.settings.isEmpty());
        }
    }

    void failedReminderCheckHides() {
        // Before any check succeeded the flag is False: the program hides.
        TestEnv env;
        frmMain w;
        w.show();
        // The database is closed before the first check, so the check fails and the flag keeps its
        // initial value.
        g_dbLocal.close();
        w.CheckReminderList();
        QVERIFY(errorLog(env).contains("\"frmMain.CheckReminderList\""));
        QVERIFY(!w.close());
        QCOMPARE(env.boxTexts(), QStringList{kTrayPrompt});
        QVERIFY(w.isHidden());
    }

    void trayMenuTexts() {
        TestEnv env;
        frmMain w;
        const QList<QAction*> items = w.mnuTrayPop->actions();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0]->text(), QString("Restore Velkor - Main Screen"));
        QVERIFY(items[1]->isSeparator());
        QCOMPARE(items[2]->text(), QString("Close Velkor"));
        // The menu belongs to the icon alone, so it must not show up in the window's menu bar.
        QVERIFY(!w.menuBar()->actions().contains(w.mnuTrayPop->menuAction()));
    }

    void trayRestoreShowsAndHidesAgainOnNextClose() {
        TestEnv env;
        addRemind(env.now.date(), QTime(16, 0), "AP", 0, 9, false);
        frmMain w;
        w.show();
        w.CheckReminderList();
        QVERIFY(!w.close());
        QVERIFY(w.isHidden());
        // Restoring takes the icon away again. The next close must therefore bring back both the
        // hidden window and the icon, and it repeats the prompt, which is why two prompts are
        // expected at the end.
        w.mnuTrayPopRestore->trigger();
        QVERIFY(w.isVisible());
        QVERIFY(!w.trayIconShown());
        QVERIFY(!w.close());
        QVERIFY(w.isHidden());
        QVERIFY(w.trayIconShown());
        QCOMPARE(env.boxTexts(), QStringList({kTrayPrompt, kTrayPrompt}));
    }

    void trayCloseAnsweredNoKeepsTheIcon() {
        TestEnv env;
        addRemind(env.now.date(), QTime(16, 0), "AP", 0, 9, false);
        frmMain w;
        w.show();
        w.CheckReminderList();
        QVERIFY(!w.close());
        env.answers << vbNo;
        w.mnuTrayPopClose->trigger();
        QCOMPARE(env.boxes.last().prompt, QString("Close Velkor Contact Manager?"));
        // The reminder of today is still open, yet the flag now reads true: the icon's Close
        // command asks for a real end of the program instead of hiding it again.
        QVERIFY(w.noRemindersToday());
        QVERIFY(w.isHidden());
        QVERIFY(w.trayIconShown());  // the way back stays
        // The same command is given a second time to show that the earlier No left it working.
        env.answers << vbYes;
        w.mnuTrayPopClose->trigger();
        QVERIFY(!w.trayIconShown());
        QVERIFY(!g_dbLocal.isOpen());
        QCOMPARE(env.settings.value("Velkor Contact Manager/WindowState").isEmpty(), false);
    }

    void checkReminderList_data() {
        QTest::addColumn<int>("daysFromToday");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<bool>("noneToday");
        // Just one of the four rows makes the flag false: a reminder dated today and not
        // completed. Yesterday's and tomorrow's do not count, nor does a completed one.
        QTest::newRow("today open") << 0 << false << false;
        QTest::newRow("today completed") << 0 << true << true;
        QTest::newRow("yesterday open") << -1 << false << true;
        QTest::newRow("tomorrow open") << 1 << false << true;
    }
    void checkReminderList() {
        QFETCH(int, daysFromToday);
        QFETCH(bool, completed);
        QFETCH(bool, noneToday);
        TestEnv env;
        addRemind(env.now.date().addDays(daysFromToday), QTime(8, 15), "TD", 1, 0, completed);
        frmMain w;
        w.CheckReminderList();
        QCOMPARE(w.noRemindersToday(), noneToday);
    }

    void tickOpensTheDueReminder_data() {
        QTest::addColumn<QTime>("remTime");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<bool>("opens");
        QTest::newRow("to-do due now") << QTime(10, 30) << "TD" << false << true;
        QTest::newRow("consultant to-do") << QTime(10, 30) << "TC" << false << true;
        QTest::newRow("appointment") << QTime(10, 30) << "AP" << false << true;
        QTest::newRow("other minute") << QTime(10, 31) << "TD" << false << false;
        QTest::newRow("completed") << QTime(10, 30) << "TD" << true << false;
        QTest::newRow("unknown kind") << QTime(10, 30) << "ZZ" << false << false;
    }
    void tickOpensTheDueReminder() {
        QFETCH(QTime, remTime);
        QFETCH(QString, type);
        QFETCH(bool, completed);
        QFETCH(bool, opens);
        TestEnv env;
        // The clock stands 41 seconds into the minute. A reminder for 10:30 is due although the
        // seconds differ, while one for 10:31 is still 19 seconds away and must stay closed.
        env.now = QDateTime(QDate(2026, 3, 9), QTime(10, 30, 41));
        addCompany();
        addRemind(env.now.date(), remTime, type, 77, 88, completed);
        QList<screens::ReminderRequest> shown;
        screens::setReminderOpener([&](const screens::ReminderRequest& r) {
            shown << r;
            // Closing the reminder window marks it completed.
            g_dbLocal.execute("UPDATE Remind SET Completed = True WHERE RefNum = ?", {qlonglong(r.remindID)});
        });
        // The lock file is put in the test's own folder, and that has to happen before
        // MDIForm_Load() runs.
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        frmMain w;
        QVERIFY(w.MDIForm_Load());
        w.Timer1_Timer();
        QCOMPARE(shown.size(), opens ? 1 : 0);
        if (opens) {
            QCOMPARE(shown[0].type, type);
            // The reminder row holds both numbers, 77 and 88, and its kind decides which one is
            // handed on: "AP" passes appointment 88 with to-do 0, the to-do kinds pass 77 with
            // appointment 0.
            QCOMPARE(shown[0].toDoID, type == "AP" ? 0L : 77L);
            QCOMPARE(shown[0].apptID, type == "AP" ? 88L : 0L);
            // The flag is recomputed after the window closed.
            QVERIFY(w.noRemindersToday());
        }
    }

    void tickWhileAReminderIsOpenLeavesItAlone() {
        TestEnv env;
        addCompany();
        addRemind(env.now.date(), QTime(10, 30), "TD", 1, 0, false);
        addRemind(env.now.date(), QTime(10, 31), "TD", 2, 0, false);
        int opened = 0;
        // The opener moves the clock on by a minute, to the second reminder's time, and ticks
        // again from inside the first tick. The inner tick must return without opening anything,
        // or the count would reach 2.
        screens::setReminderOpener([&](const screens::ReminderRequest&) {
            ++opened;
            env.now = env.now.addSecs(60);
            frmMain::instance()->Timer1_Timer();  // a tick while the window is open
        });
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        frmMain w;
        QVERIFY(w.MDIForm_Load());
        w.Timer1_Timer();
        QCOMPARE(opened, 1);
    }

    // The machine slept over whole days: every reminder whose time came meanwhile is shown.
    void tickAfterDaysAsleepShowsEveryDay_data() {
        QTest::addColumn<int>("daysAsleep");
        QTest::newRow("1 day") << 1;
        QTest::newRow("2 days") << 2;
        QTest::newRow("3 days") << 3;
    }
    void tickAfterDaysAsleepShowsEveryDay() {
        QFETCH(int, daysAsleep);
        TestEnv env;
        env.now = QDateTime(QDate(2026, 3, 9), QTime(9, 0, 10));
        addCompany();
        // One reminder a day, the last on the day of waking, before its time.
        QList<long> expected;
        // The loop includes both ends, so two days asleep give three reminders: to-dos 10, 11 and
        // 12 on 9, 10 and 11 March, each at 10:00.
        for (int d = 0; d <= daysAsleep; ++d) {
            addRemind(env.now.date().addDays(d), QTime(10, 0), "TD", 10 + d, 0, false);
            expected << 10 + d;
        }
        QList<long> shown;
        screens::setReminderOpener([&](const screens::ReminderRequest& r) {
            shown << r.toDoID;
            g_dbLocal.execute("UPDATE Remind SET Completed = True WHERE RefNum = ?", {qlonglong(r.remindID)});
        });
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        frmMain w;
        QVERIFY(w.MDIForm_Load());
        // At 09:00:10 no reminder has come due yet, so this tick must open nothing.
        w.Timer1_Timer();
        QVERIFY(shown.isEmpty());
        env.now = env.now.addDays(daysAsleep).addSecs(2 * 3600);  // woken at 11:00
        w.Timer1_Timer();
        // A single tick shows them all, and the comparison of lists also fixes the order: oldest
        // first.
        QCOMPARE(shown, expected);
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT RefNum FROM Remind WHERE Completed = False");
        QVERIFY(rs.eof());
    }

    void tickFailureIsLoggedOnly() {
        TestEnv env;
        addCompany();
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        frmMain w;
        QVERIFY(w.MDIForm_Load());
        // A closed database is skipped (a restore under way); a failing query is logged.
        g_dbLocal.executeNative("DROP TABLE Remind");
        w.Timer1_Timer();
        QVERIFY(errorLog(env).contains("\"frmMain.Timer1_Timer\""));
        // The timer fires again and again, so a box for each failure would pile up; the log entry
        // is all there may be.
        QCOMPARE(env.boxes.size(), 0);
    }
};

VK_TEST_MAIN(TstClose)
#include "tst_close.moc"
