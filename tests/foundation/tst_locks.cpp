// Another program holding the database file locked: a lock is never taken for
// damage, nothing read under it is remembered wrongly, and the file works again
// once the lock has gone.
#include "vktest.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <thread>

#include "errorlog.h"
#include "foundation/dbcheck.h"
#include "foundation/modGeneral.h"
#include "foundation/recordset.h"
#include "foundation/locks.h"
#include "foundation/readiness.h"
#include "widgets/fillguard.h"
#include "lockholder.h"
#include "steadyclock.h"
#include "filebytes.h"
#include "modalwait.h"
#include "testenv.h"

using namespace modGeneral;

class TestLocks : public QObject {
    Q_OBJECT

private slots:
    void init() { dao::setBusyTimeout(200); }
    void cleanup() { dao::setBusyTimeout(5000); }

    // The background check meets the lock: it gives up and says nothing (the log says the
    // file was not checked now); the database stays open and the program goes on.
    void checkUnderLockSaysNothing() {
        TestEnv env;
        auto* other = new QWidget;
        other->setAttribute(Qt::WA_DeleteOnClose);
        RegisterForm(other);
        other->show();
        QPointer<QWidget> guard(other);
        const QString logBefore = errorLog(env);
        LockHolder lock(env.dbPath());
        QVERIFY(lock.held());
        bool done = false, answer = true;
        StartDatabaseCheck([&](bool ok) {
            done = true;
            answer = ok;
        });
        FinishDatabaseCheck(false);
        QTRY_VERIFY(done);
        lock.release();
        QVERIFY(!answer);  // not checked: no verdict
        QVERIFY2(env.boxes.isEmpty(), qPrintable(env.boxTexts().join(" | ")));
        QVERIFY(g_dbLocal.isOpen());
        QVERIFY(!guard.isNull());
        const QString logged = errorLog(env).mid(logBefore.size());
        QVERIFY2(logged.contains("could not be checked now") && !logged.contains("damaged"), qPrintable(logged));
        // The same check on the free file finds it whole.
        done = false;
        StartDatabaseCheck([&](bool ok) {
            done = true;
            answer = ok;
        });
        FinishDatabaseCheck(false);
        QTRY_VERIFY(done);
        QVERIFY(answer);
        delete other;
    }

    // The checks themselves: a lock is an error of its own, not a finding about the file.
    void checksRaiseTheLock() {
        TestEnv env;
        dao::Database ro = dao::Database::openReadOnly(env.dbPath());
        LockHolder lock(env.dbPath());
        QVERIFY(lock.held());
        for (int which = 0; which < 2; ++which) {
            try {
                QString problem;
                const bool ok = which == 0 ? ro.quickCheck(&problem) : ro.integrityOk();
                QFAIL(qPrintable(QString("answered %1 (%2)").arg(ok).arg(problem)));
            } catch (const VbError& e) {
                QCOMPARE(e.number, 3260);
            }
        }
        lock.release();
        QVERIFY(ro.quickCheck());
        QVERIFY(ro.integrityOk());
        ro.close();
    }

    // Opening a file another program holds: the message for a file in use, no
    // "Unrecognized database format", nothing about damage or a backup.
    void openUnderLockSaysTheFileIsInUse() {
        TestEnv env;
        g_dbLocal.close();
        g_dbLocal = dao::Database();
        LockHolder lock(env.dbPath());
        QVERIFY(lock.held());
        OpenLocalDB();
        QVERIFY(!g_dbLocal.isOpen());
        QCOMPARE(env.boxes.size(), 1);
        const QString box = env.boxes[0].prompt;
        QCOMPARE(box, "The file '" + QDir::toNativeSeparators(env.dbPath()) +
                          "' is in use by another program: it cannot be opened until that program lets it go.");
        QVERIFY2(!box.contains("Unrecognized") && !box.contains("damaged") && !box.contains("backup"), qPrintable(box));
        QVERIFY(errorLog(env).contains("\"modGeneral.OpenLocalDB\",\" 3051\""));
        lock.release();
        OpenLocalDB();
        QVERIFY(g_dbLocal.isOpen());
    }

    // Locked between the open and the start-up's look at the tables: the file is in
    // use, not another program's database; it is left as it was.
    void lockAfterTheOpenIsNotAForeignFile() {
        TestEnv env;
        g_dbLocal.close();
        g_dbLocal = dao::Database();
        OpenLocalDB();
        QVERIFY(g_dbLocal.isOpen());
        LockHolder lock(env.dbPath());
        QVERIFY(lock.held());
        const QByteArray before = fileBytes(env.dbPath());
        QVERIFY(!CheckOpenedDatabase());  // start-up goes no further
        lock.release();
        QCOMPARE(env.boxes.size(), 1);
        const QString box = env.boxes[0].prompt;
        QCOMPARE(box, "The file '" + QDir::toNativeSeparators(env.dbPath()) +
                          "' is in use by another program: it cannot be opened until that program lets it go.");
        QVERIFY2(!box.contains("not a Velkor") && !box.contains("backup"), qPrintable(box));
        QVERIFY(!errorLog(env).contains("damaged"));
        QCOMPARE(fileBytes(env.dbPath()), before);
    }

    // One wait per user action: after a wait that ran out, the action's next read fails
    // at once; the next action waits again, and a lock held briefly is waited out.
    void oneWaitPerAction() {
        TestEnv env;
        dao::setBusyTimeout(1000);
        auto count = [] {
            return g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM Contacts").toLong("N");
        };
        HeldSteadyClock clock;
        {
            const dao::ActionScope action;
            LockHolder lock(env.dbPath());
            QVERIFY(lock.held());
            qint64 start = clock.now();
            for (int read = 0; read < 2; ++read) {
                try {
                    (void)count();
                    QFAIL("the locked file answered");
                } catch (const VbError& e) {
                    QCOMPARE(e.number, 3260);
                }
                if (read == 0) {
                    QCOMPARE(clock.now() - start, 1000);  // the first read waited
                    start = clock.now();
                }
            }
            QCOMPARE(clock.now() - start, 0);  // the second did not
        }
        // The next action; the file held for a moment (three turns of the wait), as the
        // program's own background check may: the read waits and answers.
        const dao::ActionScope next;
        LockHolder lock(env.dbPath());
        QVERIFY(lock.held());
        int turns = 0;
        dao::setLockWaitHook([&] {
            if (++turns == 3) lock.release();
        });
        const auto unhook = qScopeGuard([] { dao::setLockWaitHook(nullptr); });
        clock.takeSleeps();
        QVERIFY(count() >= 0);
        QCOMPARE(turns, 3);
        QCOMPARE(clock.takeSleeps().size(), 3);
    }

    // Each action of the program waits once in all for another program's lock: a user's
    // click with all it causes (press, release, the work they post), and a timer of the
    // program, which is an action of its own also when it comes while a message box of an
    // action is shown. What runs in the box's own loop belongs to the action; the next
    // action waits again, also a click in a modal dialog, its window's close button, and a
    // click delivered while a long fill lets events run.
    // The loop's own check that it went idle is no work: a program whose last action
    // ended is ready after the quiet time, not kept busy by the check it starts.
    void readyOnceTheLastActionEnds() {
        QPushButton button("Act");
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        int clicked = 0;
        QElapsedTimer clock;
        double clickedAt = 0;  // on `clock`, when the last click was handled
        QObject::connect(&button, &QPushButton::clicked, [&] {
            ++clicked;
            clickedAt = clock.nsecsElapsed() / 1e6;
        });
        // Coarse timers fire a little early or late depending on the moment they start: the
        // runs start at moments a few milliseconds apart. However late a busy machine runs
        // the clicks, the program is ready after both, and by its quiet time, not its cap; the
        // quiet time is long beside the clicks' gap, so that no pause the machine makes in
        // between passes for it.
        const int runs = 20;
        for (int run = 0; run < runs; ++run) {
            QTest::qWait(run % 7);
            clock.start();
            QTimer::singleShot(20, &button, [&] { QTest::mouseClick(&button, Qt::LeftButton); });
            QTimer::singleShot(60 + run, &button, [&] { QTest::mouseClick(&button, Qt::LeftButton); });
            bool capped = false;
            const double last = modGeneral::untilReady(clock, 500, 10000, &capped);
            QVERIFY2(!capped, "never quiet: kept busy until the cap");
            QCOMPARE(clicked, 2 * (run + 1));
            QVERIFY2(last >= clickedAt, qPrintable(QString("ready at %1 ms, before the click at %2 ms").arg(last).arg(clickedAt)));
        }
    }

    // A program that never goes quiet (a timer that always has work) ends the wait at the cap.
    void readinessEndsAtItsCapWhileWorkGoesOn() {
        QTimer busy;
        busy.setInterval(0);
        int turns = 0;
        QObject::connect(&busy, &QTimer::timeout, [&] { ++turns; });
        busy.start();
        QElapsedTimer clock;
        clock.start();
        bool capped = false;
        const double last = modGeneral::untilReady(clock, 100, 300, &capped);
        busy.stop();
        QVERIFY(turns > 0);
        QVERIFY(capped);
        QVERIFY2(last >= 300 && clock.elapsed() < 5000, qPrintable(QString("ended after %1 ms").arg(clock.elapsed())));
    }

    void eachActionWaitsOnce_data() {
        QTest::addColumn<QStringList>("clicks");  // each one user's click: its steps
        QTest::addColumn<int>("actions");         // the actions that read
        QTest::newRow("message boxes between the reads") << QStringList{"read box read box read"} << 1;
        QTest::newRow("timer started in the same pass") << QStringList{"read timer"} << 2;
        QTest::newRow("timer due while a box is shown") << QStringList{"read timer box read"} << 2;
        QTest::newRow("second click after a failed one") << QStringList{"read read", "read box read"} << 2;
        QTest::newRow("two clicks in a modal dialog") << QStringList{"read dialog read"} << 3;
        QTest::newRow("modal dialog closed by its close button") << QStringList{"read closed read"} << 2;
        // Delivered by the event loop one by one, as the window system does.
        QTest::newRow("one click: press, release, posted") << QStringList{"loop press read posted"} << 1;
        QTest::newRow("next click once the loop is idle") << QStringList{"loop read posted", "loop read"} << 2;
        QTest::newRow("click during a fill's yield") << QStringList{"read fill read"} << 2;
    }
    void eachActionWaitsOnce() {
        QFETCH(QStringList, clicks);
        QFETCH(int, actions);
        TestEnv env;
        const int limit = 300;
        dao::setBusyTimeout(limit);
        LockHolder lock(env.dbPath());
        QVERIFY(lock.held());
        const auto realBox = seams::msgBoxHandler();
        seams::setMsgBoxHandler({});  // a real modal box, with its own event loop
        QPushButton button("Act");
        QPushButton other("Other");
        button.show();
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        // The time each action spent in its reads, and the reads that did not fail with the lock.
        QList<qint64> spent;
        QStringList wrong;
        const HeldSteadyClock clock;  // the waits, exact however busy the machine is
        auto read = [&](int action) {
            const qint64 start = clock.now();
            try {
                (void)g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM Contacts").toLong("N");
                wrong << "answered";
            } catch (const VbError& e) {
                if (e.number != vberr::Locked) wrong << QString::number(e.number);
            }
            spent[action] += clock.now() - start;
        };
        // An action that reads twice.
        auto readTwice = [&] {
            const int own = int(spent.size());
            spent << 0;
            read(own);
            read(own);
        };
        QObject::connect(&other, &QPushButton::clicked, readTwice);
        // The user's click on a button of a window whose loop runs.
        auto clickInItsLoop = [](QWidget* w) {
            QMetaObject::invokeMethod(w, [w] { QTest::mouseClick(w, Qt::LeftButton); }, Qt::QueuedConnection);
        };
        int timers = 0, timersDone = 0;
        QStringList steps;
        int action = -1, clickNo = 0;
        std::atomic<int> handled{0};  // the clicks whose work is done
        QEventLoop running;           // the loop that delivers the user's clicks
        auto done = [&] {
            if (++handled == int(clicks.size())) running.quit();
        };
        QObject::connect(&button, &QPushButton::pressed, [&] {
            steps = clicks.value(clickNo++).split(' ');
            action = int(spent.size());
            spent << 0;
            if (steps.contains("press")) read(action);
        });
        QObject::connect(&button, &QPushButton::clicked, [&] {
            for (const QString& step : steps) {
                if (step == "read") {
                    read(action);
                } else if (step == "posted") {
                    QMetaObject::invokeMethod(&button, [&, own = action] {
                        read(own);
                        done();
                    }, Qt::QueuedConnection);
                } else if (step == "box") {
                    whenModal<QMessageBox>(&button, [](QMessageBox* b) { b->button(QMessageBox::Ok)->click(); });
                    MsgBox("Step", vbOKOnly);
                } else if (step == "timer") {
                    ++timers;
                    QTimer::singleShot(1, &button, [&] {
                        readTwice();
                        ++timersDone;
                    });
                } else if (step == "dialog") {
                    QDialog dialog(&button);
                    auto* save = new QPushButton("Save", &dialog);
                    QObject::connect(save, &QPushButton::clicked, readTwice);
                    dialog.setModal(true);
                    clickInItsLoop(save);
                    // The second click once the first has been handled.
                    QTimer::singleShot(1, save, [&dialog, save] {
                        QTest::mouseClick(save, Qt::LeftButton);
                        dialog.accept();
                    });
                    dialog.exec();
                } else if (step == "closed") {
                    QDialog dialog(&button);
                    QObject::connect(&dialog, &QDialog::rejected, readTwice);
                    dialog.setModal(true);
                    QMetaObject::invokeMethod(&dialog, [&dialog] {
                        QCloseEvent close;
                        QSpontaneKeyEvent::setSpontaneous(&close);
                        QCoreApplication::sendEvent(dialog.windowHandle(), &close);
                    }, Qt::QueuedConnection);
                    dialog.exec();
                } else if (step == "fill") {
                    QObject list;
                    ListFill fill(&list);
                    clickInItsLoop(&other);
                    fill.yieldNow();
                }
            }
            if (!steps.contains("posted")) done();
        });
        if (clicks.first().startsWith("loop ")) {
            // The user's press and release come one by one through the event loop; the
            // next click once the loop has been idle a while.
            QWindow* window = button.windowHandle();
            const QPointF at = QRectF(button.rect()).center();
            const QPointF global = button.mapToGlobal(at);
            const int n = int(clicks.size());
            std::thread user([&] {
                for (int i = 0; i < n; ++i) {
                    QDeadlineTimer due(20 * limit);
                    while (handled < i && !due.hasExpired()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    // A mouse event is made on the window thread: making one updates the
                    // pointing device's shared state.
                    QMetaObject::invokeMethod(window, [=] {
                        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                            auto* e = new QMouseEvent(type, at, global, Qt::LeftButton,
                                                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                      Qt::NoModifier);
                            QSpontaneKeyEvent::setSpontaneous(e);
                            QCoreApplication::postEvent(window, e);
                        }
                    }, Qt::QueuedConnection);
                }
            });
            QTimer::singleShot(20 * limit * n, &running, &QEventLoop::quit);
            running.exec();
            user.join();
            QCOMPARE(int(handled), n);
        } else {
            for (int i = 0; i < int(clicks.size()); ++i) {
                QTest::mouseClick(&button, Qt::LeftButton);
                QTRY_COMPARE_WITH_TIMEOUT(timersDone, timers, 10 * limit);
            }
        }
        seams::setMsgBoxHandler(realBox);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(", ")));
        QCOMPARE(spent.size(), actions);
        for (qint64 ms : spent) QCOMPARE(ms, qint64(limit));  // each action waited once, the whole time
    }

    // A table first touched under the lock: the lock's error, and once the lock has
    // gone its columns are known and a row can be written.
    void tableFirstReadUnderLockIsWritableAfterwards_data() {
        QTest::addColumn<QString>("touch");
        QTest::newRow("table record set") << "openTable";
        QTest::newRow("field list") << "fieldNames";
        QTest::newRow("field test") << "fieldExists";
    }
    void tableFirstReadUnderLockIsWritableAfterwards() {
        QFETCH(QString, touch);
        TestEnv env;
        g_dbLocal.close();
        g_dbLocal = dao::Database();
        OpenLocalDB();
        // The connection knows the tables, but not yet the columns of PComments.
        dao::Recordset seen = g_dbLocal.openRecordset("SELECT ShownName FROM Contacts");
        seen.close();
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName) VALUES (7, 'Seven')");
        {
            LockHolder lock(env.dbPath());
            QVERIFY(lock.held());
            try {
                if (touch == "openTable") {
                    dao::Recordset rs = g_dbLocal.openTable("PComments");
                    rs.addNew();
                } else if (touch == "fieldNames") {
                    (void)g_dbLocal.fieldNames("PComments");
                } else {
                    (void)g_dbLocal.fieldExists("PComments", "Comments");
                }
                QFAIL("the locked file answered");
            } catch (const VbError& e) {
                QCOMPARE(e.number, 3260);
            }
        }
        dao::Recordset rs = g_dbLocal.openTable("PComments");
        rs.addNew();
        rs.set("fkProjID", 7);
        rs.set("Comments", "Written after the lock");
        rs.update();
        rs.close();
        dao::Recordset back = g_dbLocal.openRecordset("SELECT Comments FROM PComments WHERE fkProjID = 7");
        QVERIFY(!back.eof());
        QCOMPARE(back.text("Comments"), QString("Written after the lock"));
    }
};

VK_TEST_MAIN(TestLocks)
#include "tst_locks.moc"
