// The reminder window and the main window's reminder timer.
#include <QLabel>
#include "vktest.h"
#include <QMouseEvent>
#include <QTest>

#include "shell/shelltest.h"
#include "appointments/alertsound.h"
#include "appointments/frmAppt.h"
#include "appointments/frmReminder2.h"
#include "appointments/modAppts.h"
#include "foundation/locks.h"
#include "lockholder.h"
#include "modalwait.h"

using namespace modGeneral;

namespace {
// Takes the place of the sound output, so the tests need no audio device. It keeps what it was
// asked to play, and playable is the answer playWave gives, which lets a test make playing fail on
// purpose.
struct RecordingPlayer : alertsound::Player {
    QStringList played;
    int beeps = 0;
    bool playable = true;
    bool playWave(const QString& path) override {
        // The path is noted before the answer is given, so a failed attempt counts too: the "no
        // device" row expects one path here and one beep after it.
        played << path;
        return playable;
    }
    void beep() override { ++beeps; }
};

// Reads the flag from the database and not from a window, so it also works after the reminder
// window is gone. The callers pass a RefNum just read from Remind, so the row exists.
bool completed(long ref) {
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT Completed FROM Remind WHERE RefNum = ?", {qlonglong(ref)});
    return rs.flag("Completed");
}
// The highest RefNum stands for the row added last. Call it right after the insert, before another
// reminder goes in; deletedItemIsSkipped calls it once after each of its two inserts for that
// reason.
long lastRemind() {
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT MAX(RefNum) AS R FROM Remind");
    return long(rs.toLong("R"));
}
// Sends a mouse press and release to the widget, so the close runs through the window's own event
// handling and not through a direct call of a method.
void clickClose(frmReminder2* w) {
    QTest::mouseClick(w->lblClose, Qt::LeftButton);
}
// deleteLater only posts an event. Sending the posted deletes here destroys the objects at once,
// where they would otherwise wait for an event loop; the null receiver means objects of every
// kind.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
}  // namespace

// Two groups of tests share the player. The first opens the real window through
// screens::openReminder and works on it in a whenModal handler. The second sets env.now and calls
// Timer1_Timer by hand, so no test waits for a real minute, and puts a recording function in the
// window's place.
class TestReminderWindow : public QObject {
    Q_OBJECT
    RecordingPlayer player;
private slots:
    void init() {
        resetGlobals();
        g_intApptIncrement = 15;
        // A new player for each test clears the paths and beeps of the last one and makes playing
        // succeed again. Only the address is handed over, so the player has to be a member that
        // outlives the test function.
        player = RecordingPlayer();
        alertsound::setPlayer(&player);
    }
    // Closing a reminder can leave its appointment dialog open. It is closed and destroyed here,
    // because later tests check frmAppt::instance() and would find the old dialog. The test's
    // TestEnv is a local and already gone at this point.
    void cleanup() {
        alertsound::setPlayer(nullptr);
        if (frmAppt* d = frmAppt::instance()) {
            d->close();
            flushDeletes();
        }
    }

    void appointmentReminder() {
        TestEnv env;
        // An empty file is enough, since the recording player never reads it. The temporary QFile
        // closes it at the end of the statement.
        QFile(env.dir() + "/alert.wav").open(QIODevice::WriteOnly);
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (3, 'Brown, Bob')");
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName) VALUES (4, 'Roof')");
        modAppts::Entry e;
        e.subject = QString("Check-up");
        e.textBody = QString("Bring the X-rays");
        // The end is a day later than the start but at an earlier hour, 9:05 against 10:45, so a
        // text that joined the wrong date and time would not match the expected one.
        e.dateFrom = QDate(2026, 3, 9);
        e.dateTo = QDate(2026, 3, 10);
        e.timeFrom = QTime(10, 45);
        e.timeTo = QTime(9, 5);
        e.contID = 3;
        e.projID = 4;
        e.remind = true;
        e.remAmt = "15 Min";
        // Key 0 stores a new appointment, and the call returns the key it got. With remind set it
        // also writes the reminder's row, which the next line picks up.
        const long key = modAppts::Save(g_dbLocal, 0, e);
        const long ref = lastRemind();
        QStringList texts;
        QString title;
        bool onTop = false, frameless = false;
        // The handler has to be in place before openReminder, which returns only after the window
        // has closed. It copies what the checks need into locals, because the window no longer
        // exists when they run.
        whenModal<frmReminder2>(this, [&](frmReminder2* w) {
            for (QLabel* l : w->lblText) texts << l->text();
            title = w->lblTitle->text();
            onTop = w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            frameless = w->windowFlags().testFlag(Qt::FramelessWindowHint);
            QVERIFY(w->lblCaption[4]->isVisibleTo(w));
            clickClose(w);
        });
        // The request holds the reminder's key, the appointment's key, the to-do's key and the
        // type. The key that does not belong to the type is 0.
        QVERIFY(screens::openReminder({ref, key, 0, "AP"}));
        QCOMPARE(title, QString("Reminder for scheduled Appointment"));
        QCOMPARE(texts, QStringList({"Brown, Bob", "Roof", "Check-up", "9 Mar 2026 at 10:45 AM", "10 Mar 2026 at 9:05 AM",
                                     "Bring the X-rays"}));
        QVERIFY(onTop && frameless);
        // One path and no beep: the beep is the fallback for a sound that could not be played, not
        // an addition to it.
        QCOMPARE(player.played, QStringList({env.dir() + "/alert.wav"}));
        QCOMPARE(player.beeps, 0);
        QVERIFY(completed(ref));
        QVERIFY(!frmReminder2::instance());
        // The appointment opens for editing.
        QVERIFY(frmAppt::instance());
        QCOMPARE(frmAppt::instance()->apptID(), key);
        QCOMPARE(frmAppt::instance()->editMode(), 2L);
    }

    // Escape and Enter close the window from the keyboard as the click on "Close" does: the
    // reminder is completed and its appointment opens for editing.
    void keyboardClosesAsTheClickDoes_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("escape") << int(Qt::Key_Escape);
        // Qt tells the main Return key from the Enter of the keypad, so a handler for one does not
        // cover the other and each gets a row.
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("enter") << int(Qt::Key_Enter);
    }
    void keyboardClosesAsTheClickDoes() {
        QFETCH(int, key);
        TestEnv env;
        modAppts::Entry e;
        e.subject = QString("Check-up");
        e.dateFrom = e.dateTo = QDate(2026, 3, 9);
        e.timeFrom = QTime(10, 45);
        e.remind = true;
        e.remAmt = "15 Min";
        const long appt = modAppts::Save(g_dbLocal, 0, e);
        const long ref = lastRemind();
        bool active = false, completedByKey = false, goneByKey = false;
        whenModal<frmReminder2>(this, [&](frmReminder2* w) {
            // Shown active, so that the keyboard reaches it. The window system reports the
            // activation as an event of its own, which a loaded machine may deliver a turn later.
            active = QTest::qWaitForWindowActive(w, 2000) && QApplication::activeWindow() == w;
            // The key goes to the widget that has the focus, as real typing would, so the test
            // also notices a child that swallows the key. Without a focused widget the window gets
            // it.
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
            QTest::keyClick(target, Qt::Key(key));
            // Both results are taken before the fallback click below. That click hides the window
            // and completes the reminder itself, so reading them later would let a dead key pass.
            goneByKey = !w->isVisible();
            completedByKey = completed(ref);
            // A window that stays open is closed by its click, so the test goes on.
            if (w->isVisible()) clickClose(w);
        });
        QVERIFY(screens::openReminder({ref, appt, 0, "AP"}));
        QVERIFY(active);
        QVERIFY(goneByKey);
        QVERIFY(completedByKey);
        QVERIFY(frmAppt::instance());
        QCOMPARE(frmAppt::instance()->apptID(), appt);
        QVERIFY(env.boxes.isEmpty());
    }

    // The sound can be lost in two ways. Without the file the player is not asked at all, so
    // played is 0; with the file there and a player that refuses, it is asked once. Both rows end
    // in exactly one beep.
    void soundFallsBackToTheBeep_data() {
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<bool>("playable");
        QTest::addColumn<int>("played");
        QTest::newRow("no file") << false << true << 0;
        QTest::newRow("no device") << true << false << 1;
    }
    void soundFallsBackToTheBeep() {
        QFETCH(bool, fileThere);
        QFETCH(bool, playable);
        QFETCH(int, played);
        TestEnv env;
        if (fileThere) QFile(env.dir() + "/alert.wav").open(QIODevice::WriteOnly);
        // Set after init, which has put a fresh player in place, so the refusal holds for this row
        // alone.
        player.playable = playable;
        // The test adds no appointment for this reminder. The sound does not depend on the item,
        // and the texts are not looked at here.
        g_dbLocal.execute("INSERT INTO Remind (RemDate, RemTime, fkApptID, Type, Completed) VALUES (#03/09/2026#, #10:30 AM#, 1, 'AP', False)");
        whenModal<frmReminder2>(this, [](frmReminder2* w) { clickClose(w); });
        QVERIFY(screens::openReminder({lastRemind(), 1, 0, "AP"}));
        QCOMPARE(player.played.size(), played);
        QCOMPARE(player.beeps, 1);
    }

    void toDoReminders_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<screens::Window>("window");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("texts");
        // The texts stand in the order of lblText: name, project, subject, start, end and body. A
        // to-do has a due time but no end, so the fifth stays empty.
        QTest::newRow("to-do") << "TD" << screens::kToDo << "Reminder for scheduled To Do item"
                               << QStringList({"Brown, Bob", "Roof", "Call", "9 Mar 2026 at 2:00 PM", "", "About the roof"});
        // The consultant's name is built from first and last name, "Jane Doe", and not taken from
        // ShownName, "Doe, Jane". The project stays empty although the row stores project 4.
        QTest::newRow("consultant to-do") << "TC" << screens::kToDoConsultants << "Reminder for scheduled Consultant To Do item"
                                          << QStringList({"Jane Doe", "", "Call", "9 Mar 2026 at 2:00 PM", "", "About the roof"});
    }
    void toDoReminders() {
        QFETCH(QString, type);
        QFETCH(screens::Window, window);
        QFETCH(QString, title);
        QFETCH(QStringList, texts);
        TestEnv env;
        // The contact and the consultant share the key 3 on purpose: a lookup in the wrong table
        // would find a row, but show the wrong name.
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (3, 'Brown, Bob')");
        g_dbLocal.execute("INSERT INTO Consultants (ContID, ShownName, FName, LName) VALUES (3, 'Doe, Jane', 'Jane', 'Doe')");
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName) VALUES (4, 'Roof')");
        const QString table = type == "TD" ? "ToDo" : "ToDoConsultants";
        g_dbLocal.execute("INSERT INTO " + table + " (Subject, fkContID, fkProjID, DueDate, DueTime, TextBody) VALUES "
                          "('Call', 3, 4, #03/09/2026#, #2:00 PM#, 'About the roof')");
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT MAX(RefNum) AS R FROM " + table);
        const long toDo = long(rs.toLong("R"));
        rs.close();
        g_dbLocal.execute("INSERT INTO Remind (RemDate, RemTime, fkToDoID, Type, Completed) VALUES (#03/09/2026#, #1:45 PM#, ?, ?, False)",
                          {qlonglong(toDo), type});
        const long ref = lastRemind();
        QList<long> opened;
        // Takes the place of the to-do dialog and notes the key it would have opened, so the check
        // below can ask for one call with the right key.
        screens::registerKeyedOpener(window, [&opened](long k) { opened << k; });
        QStringList got;
        QString gotTitle;
        bool toShown = true;
        whenModal<frmReminder2>(this, [&](frmReminder2* w) {
            for (QLabel* l : w->lblText) got << l->text();
            gotTitle = w->lblTitle->text();
            toShown = w->lblCaption[4]->isVisibleTo(w);
            clickClose(w);
        });
        QVERIFY(screens::openReminder({ref, 0, toDo, type}));
        // The registered function refers to opened, a local of this test, so it must be taken out
        // before the test returns.
        screens::registerKeyedOpener(window, {});
        QCOMPARE(gotTitle, title);
        QCOMPARE(got, texts);
        QVERIFY(!toShown);
        QCOMPARE(opened, QList<long>({toDo}));
        QVERIFY(completed(ref));
    }

    // The item is gone: only the title shows; closing still completes the reminder, and
    // its dialog, with nothing to show, does not open.
    void missingItem() {
        TestEnv env;
        g_dbLocal.execute("INSERT INTO Remind (RemDate, RemTime, fkApptID, Type, Completed) VALUES (#03/09/2026#, #10:30 AM#, 55, 'AP', False)");
        const long ref = lastRemind();
        QStringList got;
        whenModal<frmReminder2>(this, [&](frmReminder2* w) {
            for (QLabel* l : w->lblText) got << l->text();
            clickClose(w);
        });
        QVERIFY(screens::openReminder({ref, 55, 0, "AP"}));
        QCOMPARE(got, QStringList({"", "", "", "", "", ""}));
        QVERIFY(completed(ref));
        // A dialog object that exists but is hidden passes as well; what counts is that the user
        // sees none.
        QVERIFY(!frmAppt::instance() || !frmAppt::instance()->isVisible());
    }

    // Close while another program holds the file: the reminder stays pending, and the user is
    // told why in the apology with its cause; no dialog opens.
    void closeWhileTheFileIsHeld() {
        TestEnv env;
        g_dbLocal.execute("INSERT INTO Remind (RemDate, RemTime, fkApptID, Type, Completed) VALUES (#03/09/2026#, #10:30 AM#, 55, 'AP', False)");
        const long ref = lastRemind();
        // The waiting time applies to the whole program, so the old value is kept and put back
        // after the block. The short one makes the refused write give up soon and not hold up the
        // test.
        const int before = dao::busyTimeout();
        dao::setBusyTimeout(30);
        {
            // The lock lasts as long as this block, so the reminder's flag is read further down
            // with the file free again.
            LockHolder lock(env.dbPath());
            // Without a lock really held the close would simply succeed, and the test would say
            // nothing about a busy file.
            QVERIFY(lock.held());
            whenModal<frmReminder2>(this, [&](frmReminder2* w) { clickClose(w); });
            // The result is still true: it tells that the window was shown, not that the reminder
            // was completed.
            QVERIFY(screens::openReminder({ref, 55, 0, "AP"}));
        }
        dao::setBusyTimeout(before);
        QCOMPARE(env.boxTexts(), QStringList{"An un-known error occurred while closing the Reminder!\n"
                                             "The file is in use by another program.\nSorry for the inconvenience"});
        QVERIFY(!completed(ref));
        QVERIFY(!frmAppt::instance());
    }

    // The timer: every reminder due since the last examined minute, one window after the other.
    void tickShowsEveryDueReminder() {
        TestEnv env;
        env.now = QDateTime(QDate(2026, 3, 9), QTime(10, 30, 10));
        addCompany();
        // The lock file goes into the test's own directory and is named before the main window is
        // made, so a lock file elsewhere plays no part.
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        frmMain w;
        // The load fixes where the examined time starts, here 10:30. That is why the reminder of
        // 10:29 added below is not shown by any tick, yet still counts as pending at the end.
        QVERIFY(w.MDIForm_Load());
        // After date and time come the type, the to-do's key, the appointment's key and the
        // completed flag. The first two reminders share a minute, so one tick has to show both.
        addRemind(env.now.date(), QTime(10, 31), "TD", 1, 0, false);
        addRemind(env.now.date(), QTime(10, 31), "AP", 0, 2, false);
        addRemind(env.now.date(), QTime(10, 33), "TC", 3, 0, false);  // falls in a minute no tick examines
        addRemind(env.now.date(), QTime(10, 35), "TD", 4, 0, false);  // later
        addRemind(env.now.date(), QTime(10, 29), "TD", 5, 0, false);  // before start-up ended
        QList<QPair<QString, long>> shown;
        screens::setReminderOpener([&](const screens::ReminderRequest& r) {
            shown << qMakePair(r.type, r.type == "AP" ? r.apptID : r.toDoID);
            // Completes the reminder as closing the real window would. noRemindersToday reads that
            // state, so a recorder that only took notes would leave shown reminders pending.
            g_dbLocal.execute("UPDATE Remind SET Completed = True WHERE RefNum = ?", {qlonglong(r.remindID)});
        });
        env.now = env.now.addSecs(60);  // 10:31:10
        w.Timer1_Timer();
        QCOMPARE(shown, (QList<QPair<QString, long>>{{"TD", 1}, {"AP", 2}}));
        env.now = env.now.addSecs(170);  // 10:34:00: the ticks drifted past 10:33
        // The last tick was at 10:31:10, so this one has to cover 10:32 to 10:34. It finds the one
        // of 10:33 and leaves the one of 10:35 alone.
        w.Timer1_Timer();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[2], qMakePair(QString("TC"), 3L));
        w.Timer1_Timer();  // the same minute again: nothing new
        QCOMPARE(shown.size(), 3);
        QVERIFY(!w.noRemindersToday());  // 10:29 and 10:35 are still pending
        // The recorder refers to locals of this test, so the function that shows the real window
        // is put back before they go out of scope. The other timer tests end the same way.
        screens::setReminderOpener([](const screens::ReminderRequest& r) { frmReminder2::ShowReminder(r); });
    }

    // A tick while a window is open leaves it alone; its reminder follows after the close.
    void tickDuringAnOpenWindow() {
        TestEnv env;
        env.now = QDateTime(QDate(2026, 3, 9), QTime(10, 30, 10));
        addCompany();
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        frmMain w;
        QVERIFY(w.MDIForm_Load());
        addRemind(env.now.date(), QTime(10, 31), "TD", 1, 0, false);
        addRemind(env.now.date(), QTime(10, 32), "TD", 2, 0, false);
        QList<long> shown;
        screens::setReminderOpener([&](const screens::ReminderRequest& r) {
            shown << r.toDoID;
            // Only the first call moves the clock and ticks again. This runs inside the outer
            // Timer1_Timer call, before the first reminder is completed, just as a timer fires
            // while a modal window is up.
            if (shown.size() == 1) {
                env.now = env.now.addSecs(60);  // 10:32 while the first window is open
                frmMain::instance()->Timer1_Timer();
            }
            g_dbLocal.execute("UPDATE Remind SET Completed = True WHERE RefNum = ?", {qlonglong(r.remindID)});
        });
        env.now = env.now.addSecs(60);
        w.Timer1_Timer();
        // The inner tick came at 10:32:10, when the second reminder was due, and showed nothing.
        // It must not count that minute as examined either, or the tick at 10:33:10 below would
        // pass the reminder over.
        QCOMPARE(shown, QList<long>({1}));
        env.now = env.now.addSecs(60);
        w.Timer1_Timer();
        QCOMPARE(shown, QList<long>({1, 2}));
        QVERIFY(w.noRemindersToday());
        screens::setReminderOpener([](const screens::ReminderRequest& r) { frmReminder2::ShowReminder(r); });
    }

    // The clock set back, by hand or by daylight saving's end repeating an hour: a reminder
    // in the minutes it goes over again comes in its minute, not before.
    void clockSetBack_data() {
        QTest::addColumn<QTime>("started");
        QTest::addColumn<QTime>("before");
        QTest::addColumn<QTime>("after");
        QTest::addColumn<QTime>("due");
        QTest::newRow("set back by hand") << QTime(10, 30, 10) << QTime(10, 40, 10) << QTime(10, 5, 10) << QTime(10, 10);
        QTest::newRow("repeated hour") << QTime(2, 50, 10) << QTime(2, 59, 10) << QTime(2, 0, 10) << QTime(2, 30);
    }
    void clockSetBack() {
        QFETCH(QTime, started);
        QFETCH(QTime, before);
        QFETCH(QTime, after);
        QFETCH(QTime, due);
        TestEnv env;
        const QDate day(2026, 3, 9);
        env.now = QDateTime(day, started);
        addCompany();
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        frmMain w;
        QVERIFY(w.MDIForm_Load());
        QList<long> shown;
        screens::setReminderOpener([&](const screens::ReminderRequest& r) {
            shown << r.toDoID;
            g_dbLocal.execute("UPDATE Remind SET Completed = True WHERE RefNum = ?", {qlonglong(r.remindID)});
        });
        env.now = QDateTime(day, before);
        // Moves the last examined minute up to the time before the change; no reminder has been
        // added yet.
        w.Timer1_Timer();
        env.now = QDateTime(day, after);
        addRemind(day, due, "TD", 7, 0, false);
        const long ref = lastRemind();
        // The first tick that finds the clock earlier than the last examined minute. It has to go
        // on from the new time without showing what lies between the two.
        w.Timer1_Timer();
        QVERIFY(shown.isEmpty());  // its minute has not come
        // Twenty seconds into the due minute, for example 10:10:20, since a tick seldom falls on
        // the full minute.
        env.now = QDateTime(day, due.addSecs(20));
        w.Timer1_Timer();
        QCOMPARE(shown, QList<long>({7}));
        QVERIFY(completed(ref));
        screens::setReminderOpener([](const screens::ReminderRequest& r) { frmReminder2::ShowReminder(r); });
    }

    // A reminder whose item was deleted shows nothing and is done with.
    void deletedItemIsSkipped_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("table");
        QTest::newRow("appointment") << QString("AP") << QString("Appts");
        QTest::newRow("to-do") << QString("TD") << QString("ToDo");
        QTest::newRow("consultant to-do") << QString("TC") << QString("ToDoConsultants");
    }
    void deletedItemIsSkipped() {
        QFETCH(QString, type);
        QFETCH(QString, table);
        TestEnv env;
        env.now = QDateTime(QDate(2026, 3, 9), QTime(10, 30, 10));
        addCompany();
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        frmMain w;
        QVERIFY(w.MDIForm_Load());
        // The type decides which of the two keys gets the 12: the appointment's for "AP", the
        // to-do's for the others.
        addRemind(env.now.date(), QTime(10, 31), type, type == "AP" ? 0 : 12, type == "AP" ? 12 : 0, false);
        const long gone = lastRemind();
        // A second reminder in the same minute whose item stays. It shows that the tick goes on
        // after the one it skips.
        addRemind(env.now.date(), QTime(10, 31), "TD", 13, 0, false);
        const long kept = lastRemind();
        // Removes only the item; its row in Remind stays and points to nothing.
        g_dbLocal.execute("DELETE * FROM " + table + " WHERE RefNum = 12");
        QList<long> shown;
        screens::setReminderOpener([&](const screens::ReminderRequest& r) {
            shown << r.remindID;
            g_dbLocal.execute("UPDATE Remind SET Completed = True WHERE RefNum = ?", {qlonglong(r.remindID)});
        });
        env.now = env.now.addSecs(60);
        w.Timer1_Timer();
        QCOMPARE(shown, QList<long>({kept}));
        // The recorder never got this reminder, so the tick itself has completed it. Left pending,
        // it would keep noRemindersToday false.
        QVERIFY(completed(gone));
        QVERIFY(w.noRemindersToday());
        screens::setReminderOpener([](const screens::ReminderRequest& r) { frmReminder2::ShowReminder(r); });
    }

    // No reminder before the logon, none while the database is closed.
    void noneWhileTheDatabaseIsClosed() {
        TestEnv env;
        env.now = QDateTime(QDate(2026, 3, 9), QTime(10, 30, 10));
        addCompany();
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        frmMain w;
        QVERIFY(w.MDIForm_Load());
        addRemind(env.now.date(), QTime(10, 31), "TD", 1, 0, false);
        QList<long> shown;
        screens::setReminderOpener([&](const screens::ReminderRequest& r) {
            shown << r.toDoID;
            g_dbLocal.execute("UPDATE Remind SET Completed = True WHERE RefNum = ?", {qlonglong(r.remindID)});
        });
        // Closed only after the main window has loaded, so the tick below meets a running program
        // without a database.
        g_dbLocal.close();
        env.now = env.now.addSecs(60);
        w.Timer1_Timer();
        QVERIFY(shown.isEmpty());
        // Opened again the same day: the minute missed meanwhile is caught up.
        env.openDatabase();
        // The clock now reads 10:32:10. The tick at 10:31:10 must not have moved the last examined
        // minute, or the reminder of 10:31 would be lost.
        env.now = env.now.addSecs(60);
        w.Timer1_Timer();
        QCOMPARE(shown, QList<long>({1}));
        screens::setReminderOpener([](const screens::ReminderRequest& r) { frmReminder2::ShowReminder(r); });
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included after
// it, or the program does not link.
VK_TEST_MAIN(TestReminderWindow)
#include "tst_reminderwindow.moc"
