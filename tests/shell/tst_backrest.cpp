// The backup and restore commands, their folder chooser and progress window.
#include <QtTest>
#include "vktest.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "foundation/dbmaint.h"
#include "foundation/locks.h"
#include "foundation/modGeneral.h"
#include "foundation/screenhooks.h"
#include "shell/frmBackRest.h"
#include "shell/frmBackupPathSelect.h"
#include "testenv.h"
#include "errorlog.h"
#include "lockholder.h"
#include "writeholder.h"

using namespace modGeneral;

namespace {
// Counts the users in the database that is open now. The restore tests use it to tell the
// databases apart: the backups they make hold no users, so 0 means the backup is in place and the
// number added means the old data was kept.
int users() {
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM Security");
    return int(rs.toLong("N"));
}
// Adds the users u0, u1 and so on; for n = 3 the last is u2.
void addUsers(int n) {
    for (int i = 0; i < n; ++i)
        g_dbLocal.execute("INSERT INTO Security (UserName, [Password]) VALUES (?, ?)", {QString("u%1").arg(i), "x"});
}
// Answers the folder chooser when it shows: opens the folder and presses OK, or Cancel.
void answerChooser(const QString& folder, bool ok, QString* caption = nullptr) {
    // Has to be queued before the command is called, because the command does not return until the
    // chooser closes; the timer then fires inside the chooser's own event loop. The arguments are
    // captured by value, but caption is a pointer, so the string behind it must outlive the
    // command.
    QTimer::singleShot(0, [=]() {
        auto* dlg = qobject_cast<frmBackupPathSelect*>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        if (caption) *caption = dlg->windowTitle();
        if (!ok) {
            dlg->CancelButton->click();
            return;
        }
        dlg->setPath(folder);
        dlg->OKButton->click();
    });
}
}  // namespace

// The tests queue their answers first (fileAnswers for the file dialog, answers for the message
// boxes, answerChooser for the folder) and then call the command, which runs through to its end
// before the checks.
class tst_BackRest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void progressWindowTicks();
    void chooserLoadsAndHandsOver();
    void chooserCancelCopiesNothing();
    void backupCommandCompletes();
    void backupCommandReportsFailure();
    void restoreCommandCancelled();
    void restoreCommandAnsweredNo();
    void restoreCommandRestoresAndReopens();
    void restoreCommandFailureKeepsDatabase();
    void restoreCommandRefusesAnotherProgramsDatabase();
    void restoreCommandClosesNothingWhileTheFileIsHeld();
    void restoreThatWorkedIsCompleteWhileTheFileIsBusy();
    void restoreCommandSaysRestoredAndBusy_data();
    void restoreCommandSaysRestoredAndBusy();

private:
    // How often the home page was loaded since init. It stays 0 when a command left the database
    // open, and becomes 1 when the database was closed and opened again, even if the restore
    // itself failed.
    int m_homeLoads = 0;
};

void tst_BackRest::init() {
    // One millisecond a tick, so a command that waits for the progress window ends quickly.
    frmBackRest::setTickInterval(1);
    m_homeLoads = 0;
    SetHomePageLoader([this]() { ++m_homeLoads; });
}

void tst_BackRest::cleanup() {
    // The loader set in init captures this object, so it is taken out after each test.
    SetHomePageLoader({});
    frmBackRest::setTickInterval(700);
}

void tst_BackRest::progressWindowTicks() {
    TestEnv env;
    addUsers(3);
    g_strBackupPath = env.dir() + "/Backup";
    frmBackRest w;
    // The type has to be set before Form_Activate, which goes by it to choose between backup and
    // restore.
    w.m_strType = "Backup";
    w.Form_Activate();
    QCOMPARE(w.lblProgress->text(), QString("Backing Up Current Data ..."));
    // The copy is already in place although no tick has passed: Form_Activate does the work
    // itself, and the ticks only pace what the window shows.
    QVERIFY(QFileInfo(g_strBackupPath + "/velkor.mdb").isFile());
    QVERIFY(w.Timer1->isActive());
    w.Timer1->stop();  // driven by hand from here
    w.show();
    // The first two ticks leave the window and its text alone; the third changes the text and
    // hides it.
    w.Timer1_Timer();
    w.Timer1_Timer();
    QVERIFY(w.isVisible());
    QCOMPARE(w.lblProgress->text(), QString("Backing Up Current Data ..."));
    w.Timer1_Timer();
    QCOMPARE(w.lblProgress->text(), QString("Data Backup Complete ..."));
    QVERIFY(!w.isVisible());
    QCOMPARE(w.ticks(), 3);
    // The default pace is 700 ms a tick.
    frmBackRest::setTickInterval(700);
    frmBackRest paced;
    QCOMPARE(paced.Timer1->interval(), 700);
    QVERIFY(!paced.Timer1->isActive());
}

void tst_BackRest::chooserLoadsAndHandsOver() {
    TestEnv env;
    QDir().mkpath(env.dir() + "/Backup/sub");
    // A value from an earlier choice. The chooser must clear it when it is made, or a cancelled
    // backup would still have a folder to go to.
    g_strBackupPath = "left over";
    frmBackupPathSelect dlg;
    QVERIFY(g_strBackupPath.isEmpty());
    QCOMPARE(dlg.path(), QDir(env.dir() + "/Backup").absolutePath());
    QVERIFY(dlg.Drive1->count() >= 1);
    QCOMPARE(dlg.Label1->text(), QString("Select path to backup database"));
    // A single click only highlights; a double click opens.
    QListWidgetItem* sub = dlg.Dir1->findItems("sub", Qt::MatchEndsWith).value(0);
    QVERIFY(sub);
    dlg.Dir1->setCurrentItem(sub);
    QCOMPARE(dlg.path(), QDir(env.dir() + "/Backup").absolutePath());
    // The signal is emitted directly, so the test depends neither on the double-click time nor on
    // where the row is drawn.
    emit dlg.Dir1->itemDoubleClicked(sub);
    QCOMPARE(dlg.path(), QDir(env.dir() + "/Backup/sub").absolutePath());
    dlg.OKButton->click();
    // The chosen folder is handed over in the global, and only when OK is pressed.
    QCOMPARE(g_strBackupPath, QDir(env.dir() + "/Backup/sub").absolutePath());
}

void tst_BackRest::chooserCancelCopiesNothing() {
    TestEnv env;
    QString caption;
    answerChooser(QString(), false, &caption);
    frmBackRest::mnuFileBackupDB_Click();
    QCOMPARE(caption, QString("Velkor Database Backup"));
    QVERIFY(g_strBackupPath.isEmpty());
    QVERIFY(env.boxes.isEmpty());
    // Cancel comes before anything is prepared: not even the program's own Backup folder is made,
    // which a completed backup does leave behind.
    QVERIFY(!QFileInfo::exists(env.dir() + "/Backup"));
}

void tst_BackRest::backupCommandCompletes() {
    TestEnv env;
    addUsers(5);
    const QString target = env.dir() + "/usb";
    QDir().mkpath(target);
    answerChooser(target, true);
    frmBackRest::mnuFileBackupDB_Click();
    QCOMPARE(env.boxTexts(), QStringList{"Backup completed"});
    QCOMPARE(env.boxes[0].title, QString("Velkor Database Backup"));
    // Opened as a database of its own beside the one in use, so the five users are counted in the
    // copy itself.
    dao::Database copy = dao::Database::open(target + "/velkor.mdb");
    dao::Recordset rs = copy.openRecordset("SELECT COUNT(*) AS N FROM Security");
    QCOMPARE(rs.toLong("N"), 5);
    rs.close();
    copy.close();
    QVERIFY(QFileInfo(env.dir() + "/Backup").isDir());
    QVERIFY(g_dbLocal.isOpen());
    QCOMPARE(m_homeLoads, 0);  // a backup leaves the screens as they were
}

void tst_BackRest::backupCommandReportsFailure() {
    TestEnv env;
    addUsers(2);
    const QString target = env.dir() + "/usb";
    QDir().mkpath(target);
    // Damages the copy while it is still a candidate: everything after the first 100 bytes becomes
    // zeros and the size stays the same, so a file of 4096 bytes gets 3996 zeros. The backup has
    // to notice this from the content, not the length.
    dbfiles::SetCandidateHook([](const QString& p) {
        QFile f(p);
        if (f.open(QIODevice::ReadWrite)) {
            f.seek(100);
            f.write(QByteArray(int(f.size()) - 100, '\0'));
        }
    });
    answerChooser(target, true);
    frmBackRest::mnuFileBackupDB_Click();
    // Cleared before the first check, because a failed check returns from the test at once and
    // would leave the hook in place for the tests that follow.
    dbfiles::SetCandidateHook({});
    QCOMPARE(env.boxes.size(), 1);
    QVERIFY(env.boxes[0].prompt.startsWith("The backup could not be made."));
    QVERIFY(!env.boxTexts().contains("Backup completed"));
    // The damaged copy must not be left under the name of a backup, where it could later be picked
    // for a restore.
    QVERIFY(!QFileInfo::exists(target + "/velkor.mdb"));
    QCOMPARE(users(), 2);
}

void tst_BackRest::restoreCommandCancelled() {
    TestEnv env;
    // No file answer is queued, which stands for a cancelled file dialog. The command then ends
    // without asking anything.
    frmBackRest::mnuFileRestoreDB_Click();
    QCOMPARE(env.fileDialogs.size(), 1);
    QCOMPARE(env.fileDialogs[0].caption, QString("Velkor Database Restore"));
    QVERIFY(env.fileDialogs[0].filter.contains("*.mdb"));
    QVERIFY(env.boxes.isEmpty());
    QVERIFY(g_dbLocal.isOpen());
    QCOMPARE(m_homeLoads, 0);
}

void tst_BackRest::restoreCommandAnsweredNo() {
    TestEnv env;
    // No such file is made. The question is asked before the file is looked into, so with No as
    // the answer the command never complains about it.
    env.fileAnswers << env.dir() + "/some.mdb";
    env.answers << vbNo;
    frmBackRest::mnuFileRestoreDB_Click();
    QCOMPARE(env.boxes.size(), 2);
    QCOMPARE(env.boxes[0].prompt, QString("Restoring the Database from backup files will replace the existing "
                                          "database.\nAre you sure you want to Continue?"));
    QCOMPARE(env.boxes[0].title, QString("Restore From Backup Data"));
    QCOMPARE(env.boxes[0].style, int(vbYesNo));
    QCOMPARE(env.boxes[1].prompt, QString("Database Restore Canceled"));
    QVERIFY(g_dbLocal.isOpen());
}

void tst_BackRest::restoreCommandRestoresAndReopens() {
    TestEnv env;
    // A backup from an older version: no users table yet.
    const QString old = env.dir() + "/old.mdb";
    TestEnv::makeDatabase(old, TestEnv::Db::Base);
    // Four users in the database in use and none in the backup, so the count of 0 at the end can
    // only come from the restored file.
    addUsers(4);
    auto* other = new QWidget;
    other->setAttribute(Qt::WA_DeleteOnClose);
    // Registered as one of the program's windows, which the restore closes before it replaces the
    // database. With WA_DeleteOnClose the guard turns null once that has happened.
    RegisterForm(other);
    other->show();
    QPointer<QWidget> guard(other);
    env.fileAnswers << old;
    env.answers << vbYes;
    frmBackRest::mnuFileRestoreDB_Click();
    // Closing only posts the deletion; it is delivered here by hand so that the guard can be
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
    QVERIFY(g_dbLocal.isOpen());
    QCOMPARE(g_dbLocal.path(), env.dbPath());
    // Upgraded at once: the users table is there, empty, as in the old file.
    QVERIFY(g_dbLocal.tableExists("Security"));
    QCOMPARE(users(), 0);
    QVERIFY(env.boxTexts().contains("Update Complete."));
    QCOMPARE(m_homeLoads, 1);
    // Only the database itself is left in the folder: no working copy and no set-aside old file.
    QCOMPARE(QDir(env.dir() + "/Data").entryList(QDir::Files), QStringList{"velkor.mdb"});
}

void tst_BackRest::restoreCommandFailureKeepsDatabase() {
    TestEnv env;
    addUsers(6);
    const QString bad = env.dir() + "/notes.mdb";
    {
        // The inner block ends the life of the QFile, which closes it, so the text is on disk
        // before the command reads it.
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not a database at all");
    }
    env.fileAnswers << bad;
    env.answers << vbYes;
    frmBackRest::mnuFileRestoreDB_Click();
    QCOMPARE(env.boxes.size(), 2);
    QVERIFY(env.boxes[1].prompt.startsWith("The database could not be restored."));
    QVERIFY(env.boxes[1].prompt.endsWith("The database in use was kept."));
    QVERIFY(g_dbLocal.isOpen());
    QCOMPARE(users(), 6);
    // The failed restore had already closed the database, so it was opened again and the home page
    // loaded on it.
    QCOMPARE(m_homeLoads, 1);
    QCOMPARE(QDir(env.dir() + "/Data").entryList(QDir::Files), QStringList{"velkor.mdb"});
}

void tst_BackRest::restoreCommandRefusesAnotherProgramsDatabase() {
    TestEnv env;
    addUsers(3);
    const QString foreign = env.dir() + "/invoices.mdb";
    {
        // A sound database that opens without trouble, so it can only be refused for what it
        // holds: it has no Contacts table.
        dao::Database db = dao::Database::create(foreign);
        db.executeNative("CREATE TABLE Invoices (InvNo INTEGER PRIMARY KEY, Amount REAL)");
        db.close();
    }
    env.fileAnswers << foreign;
    env.answers << vbYes;
    frmBackRest::mnuFileRestoreDB_Click();
    QCOMPARE(env.boxes.size(), 2);
    // The message shows the path with the platform's own separators, so the expected text is built
    // the same way.
    QCOMPARE(env.boxes[1].prompt, "The database could not be restored.\nThe file '" +
                                      QDir::toNativeSeparators(foreign) +
                                      "' is not a Velkor Contact Manager database (it has no table 'Contacts')."
                                      "\nThe database in use was kept.");
    QCOMPARE(env.boxes[1].title, QString("Restore From Backup Data"));
    // The database in use is open again, unchanged, with the home page on it.
    QVERIFY(g_dbLocal.isOpen());
    QCOMPARE(users(), 3);
    QCOMPARE(m_homeLoads, 1);
    QVERIFY(!g_dbLocal.tableExists("Invoices"));
}

void tst_BackRest::restoreCommandClosesNothingWhileTheFileIsHeld() {
    TestEnv env;
    addUsers(2);
    const QString backup = env.dir() + "/saved.mdb";
    TestEnv::makeDatabase(backup, TestEnv::Db::Current);
    auto* other = new QWidget;
    other->setAttribute(Qt::WA_DeleteOnClose);
    RegisterForm(other);
    other->show();
    QPointer<QWidget> guard(other);
    // Kept to compare handles afterwards: the same handle means the connection was never closed,
    // where an open database alone could also be one opened again.
    const dao::Database before = g_dbLocal;
    // Another program is in the middle of a write past the wait.
    WriteHolder holder(env.dbPath(), "held");
    QVERIFY(holder.held());
    // Shortens the wait for a busy file, so the command gives up after 200 ms and the test does
    // not sit out the usual 5000.
    dao::setBusyTimeout(200);
    env.fileAnswers << backup;
    env.answers << vbYes;
    {
        dao::ActionScope action;
        frmBackRest::mnuFileRestoreDB_Click();
    }
    dao::setBusyTimeout(5000);
    // Delivers any deletion a close would have posted. Without this, the guard could look intact
    // even if the window had been closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(env.boxTexts().last(), dbfiles::inUseText());
    // Waited for before anything closed: every window and the database stay as they were.
    QVERIFY(!guard.isNull());
    QVERIFY(other->isVisible());
    QCOMPARE(g_dbLocal.handle(), before.handle());
    QCOMPARE(m_homeLoads, 0);
    QVERIFY(holder.end(WriteHolder::End::Commit));
    // The two users added above and the one the holder had been writing: its commit went through
    // after the command gave up.
    QCOMPARE(users(), 3);
    // The window was rightly left open, so nothing else deletes it.
    delete other;
}

namespace {
// Used both to recognise the box and to check it, so it must match the shown text to the letter;
// with other wording the lock in the retry case would not be let go.
const QString kRestoredAndBusy =
    "The backup was restored.\nThe database is in use by another program, so Velkor Contact Manager cannot open it "
    "now.\nChoose Retry once that program is done with it, or Cancel to close Velkor Contact Manager.";
}  // namespace

// Another program locks the file just as the restore, done, opens it again: the window
// says the restore is complete, and no box speaks in the database engine's words.
void tst_BackRest::restoreThatWorkedIsCompleteWhileTheFileIsBusy() {
    TestEnv env;
    addUsers(2);
    g_strRestoreFile = env.dir() + "/saved.mdb";
    TestEnv::makeDatabase(g_strRestoreFile, TestEnv::Db::Current);
    // The window is driven here without the restore command, so the test closes the database
    // itself before the file is replaced.
    g_dbLocal.close();
    g_dbLocal = dao::Database();
    dao::setBusyTimeout(200);
    // A guard, because a failed check returns early and the short wait would otherwise stay set
    // for the later tests.
    const auto waitBack = qScopeGuard([] { dao::setBusyTimeout(5000); });
    frmBackRest w;
    w.m_strType = "Restore";
    w.Form_Activate();
    QVERIFY2(w.outcome().ok, qPrintable(w.outcome().message));
    w.Timer1->stop();  // driven by hand from here
    w.show();
    // Taken after the copy has succeeded and before the first tick. The file is opened again
    // during the ticks, so only that step meets the lock.
    LockHolder lock(env.dbPath());
    QVERIFY(lock.held());
    for (int i = 0; i < 3; ++i) w.Timer1_Timer();
    QCOMPARE(w.lblProgress->text(), QString("Data Restore Complete ..."));
    // Two separate answers: the database is not open again, and the reason is that opening was
    // refused, while the outcome of the restore itself stays good.
    QVERIFY(!w.reopened());
    QVERIFY(w.reopenRefused());
    QCOMPARE(env.boxTexts(), QStringList());
    QCOMPARE(m_homeLoads, 0);
    QVERIFY(errorLog(env).contains("\"modGeneral.OpenLocalDB\",\" 3051\""));
    // Let go before the file is opened below, which would otherwise be refused again.
    lock.release();
    // What the file holds is the backup.
    OpenLocalDB();
    QCOMPARE(users(), 0);
}

// The restore command then says what happened: restored, and the file busy. Retry once
// the other program is done opens the restored file with the home page on it; Cancel
// leaves it closed, to be opened by the next start.
void tst_BackRest::restoreCommandSaysRestoredAndBusy_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("retry once free") << int(vbRetry);
    QTest::newRow("cancel") << int(vbCancel);
}

void tst_BackRest::restoreCommandSaysRestoredAndBusy() {
    QFETCH(int, answer);
    TestEnv env;
    addUsers(2);
    const QString backup = env.dir() + "/saved.mdb";
    TestEnv::makeDatabase(backup, TestEnv::Db::Current);
    dao::setBusyTimeout(200);
    const auto waitBack = qScopeGuard([] { dao::setBusyTimeout(5000); });
    // Another program takes the file once the copy is done, before the window opens it again.
    std::unique_ptr<LockHolder> lock;
    int ticksAtLock = -1;
    // Queues itself again on each pass of the event loop until the progress window is the active
    // modal one and its timer runs. The timer starts only after the copy, so the lock falls
    // between the copy and the reopening. Having taken the lock, it returns without queueing
    // another pass.
    std::function<void()> watch = [&] {
        auto* w = qobject_cast<frmBackRest*>(QApplication::activeModalWidget());
        if (w && w->Timer1->isActive()) {
            ticksAtLock = w->ticks();
            lock = std::make_unique<LockHolder>(env.dbPath());
            return;
        }
        QTimer::singleShot(0, watch);
    };
    QTimer::singleShot(0, watch);
    env.fileAnswers << backup;
    // Two answers in order: Yes to replacing the database, then Retry or Cancel to the box about
    // the busy file.
    env.answers << vbYes << answer;
    // Runs when the box comes up, before its answer is acted on, so with Retry the file is already
    // free when it is opened again. With Cancel the lock stays.
    env.onBox = [&](const MsgBoxRequest& r) {
        if (r.prompt == kRestoredAndBusy && answer == vbRetry) lock->release();
    };
    frmBackRest::mnuFileRestoreDB_Click();
    QVERIFY(lock && lock->held() == (answer != vbRetry));
    // The window finishes on its third tick, so a lock taken at tick 0, 1 or 2 was in time; -1
    // would mean the window was never caught.
    QVERIFY2(ticksAtLock >= 0 && ticksAtLock < 3, qPrintable(QString::number(ticksAtLock)));
    // The question and the busy box, and no more: the first Retry was enough.
    QCOMPARE(env.boxes.size(), 2);
    QCOMPARE(env.boxes[1].prompt, kRestoredAndBusy);
    QCOMPARE(env.boxes[1].buttons(), int(vbRetryCancel));
    QCOMPARE(env.boxes[1].title, QString("Restore From Backup Data"));
    QCOMPARE(g_dbLocal.isOpen(), answer == vbRetry);
    QCOMPARE(m_homeLoads, answer == vbRetry ? 1 : 0);
    // With Cancel the lock is still held here, and it has to go before the test can open the file
    // to count its users.
    lock.reset();
    if (!g_dbLocal.isOpen()) OpenLocalDB();
    QCOMPARE(users(), 0);  // the backup's
}

VK_TEST_MAIN(tst_BackRest)
#include "tst_backrest.moc"
