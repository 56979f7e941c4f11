// Compaction, backup and restore of the database file.
#include <QtTest>
#include "vktest.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>

#include "foundation/dbcheck.h"
#include "foundation/dbmaint.h"
#include "foundation/keymarks.h"
#include "foundation/locks.h"
#include "foundation/modGeneral.h"
#include "foundation/screenhooks.h"
#include "errorlog.h"
#include "fullvfs.h"
#include "testenv.h"
#include "writeholder.h"

using namespace modGeneral;

namespace {

// Stands in for the main window: keeps the status line.
class FakeMain : public MainWindowLink {
public:
    // A real widget, so that mainWidget() has something to hand out for as long as this object
    // lives. It belongs to FakeMain and goes with it, which is why cleanup() takes the link away
    // before it deletes the object.
    QWidget w;
    // The texts stay in the order they were set. A test can look for one shown on the way, such as
    // "Compacting ...", and also check that the last one is "Ready...".
    QStringList statuses;
    QWidget* mainWidget() override { return &w; }
    void setStatusText(const QString& t) override { statuses << t; }
    QString statusText() const override { return statuses.isEmpty() ? QString() : statuses.last(); }
    void setRecordCommandsEnabled(bool) override {}
    void saveWindowSettings() override {}
};

// The rows go in under one transaction, named from "user 0" up on each call. A second call
// therefore repeats names rather than going on: addRows(30) and then addRows(1) leaves two rows
// named "user 0", which anotherWriterKeepsItsWork counts on. The 40 letters of password give the
// file bulk: 500 rows hold 20,000 bytes of them, enough for a compaction to show in the file's
// size.
void addRows(int n) {
    g_dbLocal.beginTrans();
    for (int i = 0; i < n; ++i)
        g_dbLocal.execute("INSERT INTO Security (UserName, [Password]) VALUES (?, ?)",
                          {QString("user %1").arg(i), QString(40, QChar('x'))});
    g_dbLocal.commitTrans();
}

// Maps each table's name to its number of rows, so that one QCOMPARE of two maps finds a lost
// table as well as a lost row. The names go in brackets because they come from the database itself
// and may need quoting.
QMap<QString, qlonglong> counts(dao::Database& db) {
    QMap<QString, qlonglong> out;
    for (const QString& t : db.tableNames()) {
        dao::Recordset rs = db.openRecordset("SELECT COUNT(*) AS N FROM [" + t + "]");
        out.insert(t, rs.toLong("N"));
    }
    return out;
}

// Counts through a connection of its own, closed again before it returns, so the file may be a
// backup or the live database after g_dbLocal was closed. Nothing stays open on the file to get in
// the way of the next step.
QMap<QString, qlonglong> countsOf(const QString& path) {
    dao::Database db = dao::Database::open(path);
    auto c = counts(db);
    db.close();
    return c;
}

// The inode tells a file written in place from one replaced: a new file renamed over the old name
// brings its own number, while writing into the old file keeps it. It gives 0 when the file can't
// be examined.
ino_t inodeOf(const QString& path) {
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_ino;
}

// A file that can't be opened gives an empty array, the same as a file of 0 bytes. Tests that need
// to know whether a file is there ask QFileInfo::exists instead.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Overwrites everything from byte 1024 on and keeps the length, so an 8192-byte file gets 7168
// spoilt bytes. The SQLite header at the start stays readable, so the file still looks like a
// database and the damage has to be found in its pages. The file must be longer than 1024 bytes.
void damage(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Leave the header, spoil the pages behind it.
    f.seek(1024);
    f.write(QByteArray(int(f.size()) - 1024, '\xA5'));
    f.close();
}

// Opening with WriteOnly empties a file that is already there, so the result holds these bytes and
// nothing of the old content. The file is closed as f goes out of scope, which makes the bytes
// visible to whoever opens it next.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Fault calls seen, as "Step path".
QStringList g_steps;
// Starts a fresh list and notes each file step the program reports from here on, by file name
// without its folder. The hook answers 0, which lets the step go ahead; another answer would be
// taken as an errno, as restoreFailureNamesDestination does. It goes on recording until the hook
// is replaced or cleared.
void recordSteps() {
    g_steps.clear();
    seams::setFileFault([](FileStep step, const QString& path) {
        // Indexed by the value of FileStep, so the order here must be that of the enum. A step
        // added or moved there without a change here would be recorded under a wrong name or read
        // past the end.
        static const char* names[] = {"Open", "Write", "Sync", "Rename", "SyncFolder"};
        g_steps << QString(names[int(step)]) + " " + QFileInfo(path).fileName();
        return 0;
    });
}

// A file of this program's database holding one user of its own.
QString savedDatabase(const QString& path) {
    // Makes the folders above the file first, so callers may name one that doesn't exist yet. The
    // single user 'from the backup' is the mark by which tests tell restored content from the live
    // rows, which addRows names "user N".
    QDir().mkpath(QFileInfo(path).absolutePath());
    TestEnv::makeDatabase(path, TestEnv::Db::Current);
    dao::Database b = dao::Database::open(path);
    b.execute("INSERT INTO Security (UserName, [Password]) VALUES ('from the backup', 'x')");
    b.close();
    return path;
}

// Asks g_dbLocal, which must be open. The patterns passed in use * for any run of characters, as
// in "user *"; a pattern without it matches just that one name, as in "held".
int usersLike(const QString& like) {
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM Security WHERE UserName LIKE ?", {like});
    return int(rs.toLong("N"));
}

// Another program's own connection, through SQLite alone.
class RawConnection {
public:
    // Opens for reading and writing but without SQLITE_OPEN_CREATE, so a wrong path can't quietly
    // leave a new empty database behind in a folder whose files a test then lists. No busy timeout
    // is set either: when another connection holds the file, a statement fails at once with
    // SQLITE_BUSY.
    explicit RawConnection(const QString& path) {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~RawConnection() { sqlite3_close(m_db); }
    // The object owns its sqlite3 handle and closes it in the destructor, so a copy would close
    // the same handle twice. Tests that need to end or delay one keep it in a unique_ptr or an
    // optional.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    // Returns SQLite's result code instead of throwing, because a refusal is sometimes what a test
    // expects. The text may hold several statements parted by semicolons; SQLite stops at the
    // first that fails.
    int exec(const QString& sql) { return sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr); }
    QString text(const QString& sql) {
        sqlite3_stmt* st = nullptr;
        QString out;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return out;
    }

private:
    sqlite3* m_db = nullptr;
};

// The journal mode a program opening the file now finds.
QString journalModeOf(const QString& path) { return RawConnection(path).text("PRAGMA journal_mode"); }
// The file header's write and read versions: 1 for the rollback journal, 2 for a write-ahead log.
QByteArray headerVersions(const QString& path) { return bytesOf(path).mid(18, 2); }

// Another program that commits a write the moment the backup's copy begins, if the file lets it.
namespace copystart {
// The second connection, opened and closed by backupHoldsTheFileWhileItCopies. While it is null
// the callback does nothing. These are globals because SQLite takes plain function pointers, which
// can't capture a test's locals.
sqlite3* g_other = nullptr;
// The result of the one attempted write, or -1 while none was tried. SQLite's own codes are not
// negative, so -1 can't be mistaken for an outcome: if the copy statement never ran, the test's
// comparison with SQLITE_BUSY fails.
int g_rc = -1;
// With SQLITE_TRACE_STMT the third argument is the statement that is about to run, and this is
// called on the thread that runs it. The write is tried right here, so it must not wait: the
// backup can't go on, or let go of its lock, until this returns.
int onStatement(unsigned, void*, void* stmt, void*) {
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
    // The check for -1 allows a single attempt, even if the copy statement is run again. Other
    // statements of the backup, such as those that count rows, don't begin with these words and
    // pass by.
    if (g_other && g_rc == -1 && sql && QByteArray(sql).startsWith("VACUUM INTO"))
        g_rc = sqlite3_exec(g_other, "INSERT INTO Security (UserName, [Password]) VALUES ('between', 'x')", nullptr,
                            nullptr, nullptr);
    return 0;
}
// Has the form of an SQLite extension's entry point, so that sqlite3_auto_extension can call it
// for each connection opened while it is registered. Connections opened earlier are not traced, so
// the test relies on the backup making its copy on a connection it opens itself.
int watch(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, onStatement, nullptr);
    return SQLITE_OK;
}
}  // namespace copystart

const QString kCompactFailed = "An un-known error occurred while Compacting the Database!\nSorry for the inconvenience";

}  // namespace

// Qt Test runs init() before and cleanup() after each test function, and again for each row that
// the function's _data slot adds. Each test makes a TestEnv of its own and works on the globals
// g_dbLocal, g_strBackupPath and g_strRestoreFile. A restore here is started with g_dbLocal closed
// and set to an empty Database, while a compaction or a backup works with it open.
class tst_DbMaint : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void compactKeepsDataInPlace();
    void compactClosesOtherWindows();
    void compactRemovesLeftover();
    void compactWithOpenRecordset();
    void compactKeepsTheProgramsOrder();
    void anotherWriterKeepsItsWork_data();
    void anotherWriterKeepsItsWork();

    void backupToFolderAndBack();
    void backupReplacesEarlierCopy();
    void backupFailureReported();
    void backupIntoDataFolderRefused();
    void backupDamagedCopyKeepsEarlier();

    void restoreOtherNameAndUpgrades();
    void restoreOwnNameAsks_data();
    void restoreOwnNameAsks();
    void restoreNotADatabaseKeepsOld_data();
    void restoreNotADatabaseKeepsOld();
    void restoreOnlyThisProgramsDatabase_data();
    void restoreOnlyThisProgramsDatabase();
    void restoreFailureNamesDestination_data();
    void restoreFailureNamesDestination();
    void leftoversOfBackupAndRestoreGo();

    void backupIsFlushed();
    void restoreOverDamagedDatabase();
    void laterDamageIsShownOnce();

    void restoreReadsTheChosenFileAsSQLiteDoes_data();
    void restoreReadsTheChosenFileAsSQLiteDoes();
    void rollbackJournalStays_data();
    void rollbackJournalStays();
    void restoreCountsTheNamesAgain();
    void aKeyGivenDuringARestoreIsNotGivenAgain_data();
    void aKeyGivenDuringARestoreIsNotGivenAgain();
    void keysGivenStayGivenThroughCompactionAndRestore_data();
    void keysGivenStayGivenThroughCompactionAndRestore();
    void compactionOnAFullDiskSaysWhy();
    void backupHoldsTheFileWhileItCopies();
    void restoreHoldsTheChosenFileWhileItCopies();
    void secondCopyStartingLeavesTheWorkAlone_data();
    void secondCopyStartingLeavesTheWorkAlone();
    void copiesTakeTheDatabasesPermissions_data();
    void copiesTakeTheDatabasesPermissions();
    void errorLogIsTheOwnersOnly();
    void aLinkInPlaceOfTheRestoresCopyIsNotFollowed();
    void aLinkInPlaceOfALockIsNotFollowed_data();
    void aLinkInPlaceOfALockIsNotFollowed();

private:
    // Owned by the test object: made in init(), deleted in cleanup(). Between the two the program
    // reaches it through SetMainWindowLink.
    FakeMain* m_main = nullptr;
    // How often the program loaded its home page since init(). A compaction that went ahead loads
    // it once and one refused doesn't, so the count tells the two apart without reading messages.
    int m_homeLoads = 0;
};

void tst_DbMaint::init() {
    m_main = new FakeMain;
    SetMainWindowLink(m_main);
    m_homeLoads = 0;
    SetHomePageLoader([this]() { ++m_homeLoads; });
}

// This also runs when a check failed half-way through a test, so it is the place where the hooks
// are sure to be dropped. Some candidate hooks capture a test's locals by reference and would be
// left dangling. The link is cleared before the object it points to is deleted.
void tst_DbMaint::cleanup() {
    SetHomePageLoader({});
    dbfiles::SetCandidateHook({});
    SetMainWindowLink(nullptr);
    delete m_main;
    m_main = nullptr;
}

void tst_DbMaint::compactKeepsDataInPlace() {
    TestEnv env;
    // Fills the file and then empties most of it: of 500 rows the delete leaves those numbered up
    // to 100. The freed pages stay in the file until it is compacted, and that is what lets the
    // size check below see a difference.
    addRows(500);
    g_dbLocal.execute("DELETE * FROM Security WHERE RefNum > 100");
    const auto before = counts(g_dbLocal);
    const qint64 sizeBefore = QFileInfo(env.dbPath()).size();
    const ino_t inodeBefore = inodeOf(env.dbPath());
    // A second Database object on the same connection, as other parts of a program may hold one.
    // Should the compaction close the connection and open another, this object would be left with
    // the old handle, and the comparison below would fail.
    const dao::Database shared = g_dbLocal;

    CompactDB();

    QCOMPARE(env.boxTexts(), QStringList{"The database was sucessfully compacted"});
    QCOMPARE(env.boxes[0].title, kAppTitle);
    QVERIFY(g_dbLocal.isOpen());
    QCOMPARE(g_dbLocal.handle(), shared.handle());  // the same connection goes on
    QCOMPARE(counts(g_dbLocal), before);
    QCOMPARE(before.value("Security"), 100);
    QCOMPARE(inodeOf(env.dbPath()), inodeBefore);  // compacted where it is
    QVERIFY(QFileInfo(env.dbPath()).size() < sizeBefore);
    // The folder must list the database and nothing else, so neither the working copy nor a
    // journal has been left behind.
    QCOMPARE(QDir(env.dir() + "/Data").entryList(QDir::Files), QStringList{"velkor.mdb"});
    QCOMPARE(m_homeLoads, 1);
    QVERIFY(m_main->statuses.contains("Compacting Velkor Contact Manager database., please wait..."));
    QCOMPARE(m_main->statuses.last(), QString("Ready..."));
    QVERIFY(g_dbLocal.integrityOk());
    // The database is usable afterwards.
    addRows(1);
    QCOMPARE(counts(g_dbLocal).value("Security"), 101);
}

void tst_DbMaint::compactClosesOtherWindows() {
    TestEnv env;
    auto* dlg = new QDialog;
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    RegisterForm(dlg);
    dlg->show();
    // The pointer turns null by itself when the dialog is deleted, so the test can ask about the
    // dialog without touching freed memory.
    QPointer<QDialog> guard(dlg);
    CompactDB();
    // A dialog with WA_DeleteOnClose is deleted by a posted event, and no event loop runs between
    // CompactDB() and the check. Sending the deferred deletes by hand carries it out; otherwise
    // the dialog could still exist although it was closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
    QCOMPARE(m_homeLoads, 1);
}

void tst_DbMaint::compactRemovesLeftover() {
    TestEnv env;
    addRows(20);
    // What a compaction cut short leaves: its copy and SQLite's journal of it.
    const QString target = env.dir() + "/Data/velkor.mdN";
    for (const QString& p : {target, target + "-journal"}) {
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("left from an earlier run");
    }
    // Taken with the leftovers already in place, so the comparison after the compaction shows that
    // their content found no way into the database.
    const auto before = counts(g_dbLocal);
    CompactDB();
    QCOMPARE(env.boxTexts(), QStringList{"The database was sucessfully compacted"});
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(!QFileInfo::exists(target + "-journal"));
    QVERIFY(g_dbLocal.isOpen());
    QCOMPARE(counts(g_dbLocal), before);
    QCOMPARE(m_homeLoads, 1);
    QCOMPARE(m_main->statuses.last(), QString("Ready..."));
    // And the next one too.
    env.boxes.clear();
    CompactDB();
    QCOMPARE(env.boxTexts(), QStringList{"The database was sucessfully compacted"});
}

// The record set has moved on by one row and is still alive when the compaction starts, as when a
// list is half read. The compaction has to succeed without its caller closing every reader first,
// and all 50 rows must be there afterwards.
void tst_DbMaint::compactWithOpenRecordset() {
    TestEnv env;
    addRows(50);
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM Security");
    rs.moveNext();
    CompactDB();
    QCOMPARE(env.boxTexts(), QStringList{"The database was sucessfully compacted"});
    QCOMPARE(counts(g_dbLocal).value("Security"), 50);
}

// Checks that compaction keeps the collation this program sorts by. SQLite's built-in comparison
// goes by bytes, which would put "Émile" after "Zed" and capitals before small letters. An index
// built in another order than the one it is read in gives wrong answers to sorted queries and
// searches, though no row is lost.
void tst_DbMaint::compactKeepsTheProgramsOrder() {
    TestEnv env;
    // Names with letters beyond ASCII among ASCII ones, in both cases.
    const QStringList names = {"Émile Zola", "emma Berg", "Zed Ames", "élan Vital", "Ölaf Ek", "oscar Wu", "Eve Adams"};
    g_dbLocal.beginTrans();
    // The running number makes each ShownName different, so there are no ties whose order could
    // change by chance. For i = 9 the name is names[2] with the number, "Zed Ames9", and LName is
    // names[12 % 7], "oscar Wu".
    for (int i = 0; i < 300; ++i)
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName, FullName, LName) VALUES (?, ?, ?, ?)",
                          {i + 1, names[i % names.size()] + QString::number(i), names[i % names.size()],
                           names[(i + 3) % names.size()]});
    g_dbLocal.commitTrans();
    // Leaves the first 150 of the 300 contacts, so the compaction has pages to free and index
    // entries to write anew.
    g_dbLocal.execute("DELETE * FROM Contacts WHERE ContID > 150");
    auto inOrder = []() {
        QStringList out;
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT ShownName FROM Contacts ORDER BY ShownName");
        for (; !rs.eof(); rs.moveNext()) out << rs.text("ShownName");
        return out;
    };
    // The order before the compaction is the measure, not a list written out here. The test
    // therefore holds the program to its own sorting, whatever the exact rules for accents are.
    const QStringList before = inOrder();
    CompactDB();
    QCOMPARE(env.boxTexts(), QStringList{"The database was sucessfully compacted"});
    // The indexes were rebuilt in the order this program reads them.
    QVERIFY(g_dbLocal.integrityOk());
    QCOMPARE(inOrder(), before);
}

// Four ways in which another program's open write can end, each tried against a compaction and a
// restore, which gives eight rows. The operation is refused just when the writer outlasts the
// wait; in the other three cases the lock goes away in time.
void tst_DbMaint::anotherWriterKeepsItsWork_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("goesAhead");
    for (const QString op : {"compact", "restore"}) {
        QTest::newRow(qPrintable(op + ": the other commits during the wait")) << op << "commits" << true;
        QTest::newRow(qPrintable(op + ": the other holds on past the wait")) << op << "holds" << false;
        QTest::newRow(qPrintable(op + ": the other closes without a commit")) << op << "closes" << true;
        QTest::newRow(qPrintable(op + ": the other program is killed")) << op << "killed" << true;
    }
}

// Runs a compaction or a restore while another connection is in the middle of a write. The
// operation must wait and then go ahead, or give up with the in-use message and change nothing.
// Either way the file must stay one that both sides can go on using, which the writes at the end
// prove.
void tst_DbMaint::anotherWriterKeepsItsWork() {
    QFETCH(QString, op);
    QFETCH(QString, other);
    QFETCH(bool, goesAhead);
    TestEnv env;
    addRows(30);
    const QString backup = env.dir() + "/saved.mdb";
    TestEnv::makeDatabase(backup, TestEnv::Db::Current);
    {
        dao::Database b = dao::Database::open(backup);
        b.execute("INSERT INTO Security (UserName, [Password]) VALUES ('from the backup', 'x')");
        b.close();
    }
    auto users = [](const QString& like) {
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM Security WHERE UserName LIKE ?", {like});
        return int(rs.toLong("N"));
    };
    // Another program: one connection idle, one in the middle of a write.
    OtherConnection idle(env.dbPath());
    std::unique_ptr<WriteHolder> holder;
    std::unique_ptr<KilledWriter> killed;
    // A killed program can't tidy up after itself, so this case needs a writer that can really be
    // killed, where the others use a holder that ends its transaction in an orderly way. held() is
    // checked first: without the lock in place the test would prove nothing.
    if (other == "killed") {
        killed = std::make_unique<KilledWriter>(env.dbPath(), 3000);
        QVERIFY(killed->held());
        killed->killAfter(300);
    } else {
        holder = std::make_unique<WriteHolder>(env.dbPath(), "held");
        QVERIFY(holder->held());
        if (other == "commits") holder->endAfter(WriteHolder::End::Commit, 300);
        if (other == "closes") holder->endAfter(WriteHolder::End::Close, 300);
    }
    // Where the other side lets go after 300, the wait of 20000 is long enough to outlast a slow
    // machine. Where it never lets go, a wait of 300 brings the refusal soon. The setting is not
    // tied to one connection, so it is put back to 5000 right after the operation.
    dao::setBusyTimeout(goesAhead ? 20000 : 300);
    modAPI::CopyOutcome out;
    {
        dao::ActionScope action;
        if (op == "compact") {
            CompactDB();
        } else {
            g_dbLocal.close();
            g_dbLocal = dao::Database();
            g_strRestoreFile = backup;
            out = modAPI::RestoreData();
        }
    }
    dao::setBusyTimeout(5000);
    // Waits for the killed writer to be gone before the file is opened and counted, so that
    // nothing of it can still be at work during the checks.
    if (killed) killed->join();
    if (holder && other != "holds") QVERIFY(holder->endedOk());
    if (other == "holds") QVERIFY(holder->end(WriteHolder::End::Commit));  // committed after the refusal
    // A compaction leaves g_dbLocal open, refused or not, but for the restore this test closed it.
    // The checks below need it open in both cases.
    if (!g_dbLocal.isOpen()) env.openDatabase();

    if (op == "compact") {
        QCOMPARE(env.boxTexts(), QStringList{goesAhead ? "The database was sucessfully compacted" : dbfiles::inUseText()});
        QCOMPARE(m_homeLoads, goesAhead ? 1 : 0);
    } else {
        QCOMPARE(out.ok, goesAhead);
        QCOMPARE(out.inUse, !goesAhead);
        if (!goesAhead) QCOMPARE(out.message, dbfiles::inUseText());
    }
    // What the other program committed is there, unless a restore went ahead after it:
    // then the file holds what the backup holds.
    const bool restored = op == "restore" && goesAhead;
    // Three examples. A compaction after the other's commit gives 0, 30 and 1 in these three
    // counts. A restore after that commit gives 1, 0 and 0, since the backup replaces the
    // committed row too. A refused restore gives 0, 30 and 1, the last from the commit made after
    // the refusal.
    QCOMPARE(users("from the backup"), restored ? 1 : 0);
    QCOMPARE(users("user *"), restored ? 0 : 30);
    QCOMPARE(users("held"), (other == "commits" || other == "holds") && !restored ? 1 : 0);
    QCOMPARE(users("killed *"), 0);
    QVERIFY(g_dbLocal.integrityOk());
    QCOMPARE(QDir(env.dir() + "/Data").entryList(QDir::Files), QStringList{"velkor.mdb"});
    // Both programs go on working on the same file, and each sees the other's writes.
    QVERIFY(idle.write("idle after"));
    if (holder && (other == "commits" || other == "holds")) QVERIFY(holder->writeAgain("holder after"));
    addRows(1);
    QCOMPARE(users("idle after"), 1);
    QCOMPARE(users("holder after"), holder && (other == "commits" || other == "holds") ? 1 : 0);
    // addRows(1) has just added a "user 0". After a restore it is the only one, since the backup
    // has no such user; otherwise the first addRows made one already, so there are two.
    QCOMPARE(users("user 0"), restored ? 1 : 2);
    QVERIFY(g_dbLocal.integrityOk());
}

void tst_DbMaint::backupToFolderAndBack() {
    TestEnv env;
    addRows(40);
    const auto before = counts(g_dbLocal);
    // Neither of the two folders exists yet, so the backup has to make the whole path before it
    // can write there.
    g_strBackupPath = env.dir() + "/elsewhere/nested";
    const modAPI::CopyOutcome out = modAPI::BackupData();
    QVERIFY2(out.ok, qPrintable(out.message));
    const QString copy = g_strBackupPath + "/velkor.mdb";
    QVERIFY(QFileInfo(copy).isFile());
    QVERIFY(!QFileInfo::exists(copy + ".part"));
    // Comparing all tables and their counts shows the copy to be complete, not just openable.
    QCOMPARE(countsOf(copy), before);
    QVERIFY(modAPI::FolderExists(env.dir() + "/Backup"));  // made by every backup
    QVERIFY(g_dbLocal.isOpen());
    QVERIFY(env.boxes.isEmpty());
    QCOMPARE(m_main->statuses.last(), QString("Ready..."));

    // Change the database, then put the copy back.
    g_dbLocal.execute("DELETE * FROM Security");
    g_dbLocal.close();
    g_dbLocal = dao::Database();
    g_strRestoreFile = copy;
    env.answers << vbYes;  // the copy bears the database's own name: asked before replacing
    const modAPI::CopyOutcome back = modAPI::RestoreData();
    QVERIFY2(back.ok, qPrintable(back.message));
    QCOMPARE(env.boxes.size(), 1);
    QCOMPARE(countsOf(env.dbPath()), before);
    QCOMPARE(QDir(env.dir() + "/Data").entryList(QDir::Files), QStringList{"velkor.mdb"});
}

// The second backup finds a file of the same name and must replace it without asking. The count of
// 12, which is 5 + 7, shows that the copy holds the database as it is now and not the 5 rows of
// the first backup.
void tst_DbMaint::backupReplacesEarlierCopy() {
    TestEnv env;
    addRows(5);
    g_strBackupPath = env.dir() + "/Backup";
    QVERIFY(modAPI::BackupData().ok);
    addRows(7);
    // Also while a record set is still being read.
    dao::Recordset reading = g_dbLocal.openRecordset("SELECT * FROM Security");
    reading.moveNext();
    QVERIFY(modAPI::BackupData().ok);
    QVERIFY(env.boxes.isEmpty());
    QCOMPARE(countsOf(g_strBackupPath + "/velkor.mdb").value("Security"), 12);
}

void tst_DbMaint::backupFailureReported() {
    TestEnv env;
    {
        QFile f(env.dir() + "/plainfile");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // A folder below a file can never be made.
    g_strBackupPath = env.dir() + "/plainfile/sub";
    const modAPI::CopyOutcome out = modAPI::BackupData();
    QVERIFY(!out.ok);
    QVERIFY(!out.message.isEmpty());
    QVERIFY(g_dbLocal.isOpen());
    // The log entry must name the failing routine, since the message in the outcome is for the
    // user and doesn't have to say where it came from.
    QVERIFY(bytesOf(env.dir() + "/velkor_errors.log").contains("modAPI.BackupData"));
}

// A backup is named velkor.mdb, so in the Data folder it would take the place of the database
// itself. The unchanged inode shows that the live file was not swapped under the open connection,
// and the tenth row that the connection still writes.
void tst_DbMaint::backupIntoDataFolderRefused() {
    TestEnv env;
    addRows(9);
    const ino_t inodeBefore = inodeOf(env.dbPath());
    g_strBackupPath = env.dir() + "/Data";
    const modAPI::CopyOutcome out = modAPI::BackupData();
    QVERIFY(!out.ok);
    QVERIFY(out.message.contains("own folder"));
    QCOMPARE(inodeOf(env.dbPath()), inodeBefore);
    addRows(1);
    QCOMPARE(counts(g_dbLocal).value("Security"), 10);
}

void tst_DbMaint::backupDamagedCopyKeepsEarlier() {
    TestEnv env;
    addRows(30);
    g_strBackupPath = env.dir() + "/Backup";
    QVERIFY(modAPI::BackupData().ok);
    const QByteArray earlier = bytesOf(g_strBackupPath + "/velkor.mdb");
    addRows(30);
    // The hook gets the path of the finished copy before the program checks it, so damaging it
    // here stands for a bad write to the disk. The check must fail while the copy still bears its
    // working name, so that the earlier backup is not touched.
    dbfiles::SetCandidateHook([](const QString& p) { damage(p); });
    const modAPI::CopyOutcome out = modAPI::BackupData();
    QVERIFY(!out.ok);
    QCOMPARE(bytesOf(g_strBackupPath + "/velkor.mdb"), earlier);
    QVERIFY(!QFileInfo::exists(g_strBackupPath + "/velkor.mdb.part"));
}

void tst_DbMaint::restoreOtherNameAndUpgrades() {
    TestEnv env;
    addRows(3);
    // An older file without the users table, under another name.
    const QString old = env.dir() + "/old.mdb";
    TestEnv::makeDatabase(old, TestEnv::Db::Base);
    const auto oldCounts = countsOf(old);
    // Makes sure of the premise: the older file really lacks the users table. Otherwise the
    // upgrade would have nothing to add and the test would pass without trying it.
    QVERIFY(!oldCounts.contains("Security"));
    g_dbLocal.close();
    g_dbLocal = dao::Database();
    g_strRestoreFile = old;
    const modAPI::CopyOutcome out = modAPI::RestoreData();
    QVERIFY2(out.ok, qPrintable(out.message));
    // Brought up to date before it took the database's place.
    QCOMPARE(env.boxTexts(), (QStringList{"The database is not current.\nIt will be updated for you automatically",
                                          "Update Complete."}));
    const auto restored = countsOf(env.dbPath());
    // The default of -1 tells a missing table from an empty one: 0 means that the upgrade made
    // Security and left it without rows. The 3 users of the replaced database must not show up in
    // it.
    QCOMPARE(restored.value("Security", -1), 0);
    for (auto it = oldCounts.begin(); it != oldCounts.end(); ++it) QCOMPARE(restored.value(it.key(), -1), it.value());
    QStringList dataFiles = QDir(env.dir() + "/Data").entryList(QDir::Files);
    QCOMPARE(dataFiles, QStringList{"velkor.mdb"});
    QVERIFY(QFileInfo(old).isFile());  // the backup itself stays where it was
}

void tst_DbMaint::restoreOwnNameAsks_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("Yes") << int(vbYes) << true;
    QTest::newRow("No") << int(vbNo) << false;
}

// A backup that bears the database's own name is restored only after a question. With Yes the 4
// rows of the backup replace the 10 live ones; with No the 4 + 6 rows stay and the outcome says
// cancelled, which is something else than failed.
void tst_DbMaint::restoreOwnNameAsks() {
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    TestEnv env;
    addRows(4);
    g_strBackupPath = env.dir() + "/Backup";
    QVERIFY(modAPI::BackupData().ok);
    // Rename the copy with other letter case: it still counts as the database's own name.
    QVERIFY(QFile::rename(g_strBackupPath + "/velkor.mdb", g_strBackupPath + "/VELKOR.MDB"));
    addRows(6);
    g_dbLocal.close();
    g_dbLocal = dao::Database();
    g_strRestoreFile = g_strBackupPath + "/VELKOR.MDB";
    env.answers << answer;
    const modAPI::CopyOutcome out = modAPI::RestoreData();
    QCOMPARE(env.boxes.size(), 1);
    QCOMPARE(env.boxes[0].title, QString("Confirm File Replace"));
    QCOMPARE(out.ok, replaced);
    QCOMPARE(out.cancelled, !replaced);
    QCOMPARE(countsOf(env.dbPath()).value("Security"), replaced ? 4 : 10);
    QCOMPARE(QDir(env.dir() + "/Data").entryList(QDir::Files), QStringList{"velkor.mdb"});
}

void tst_DbMaint::restoreNotADatabaseKeepsOld_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("text file") << 0;
    QTest::newRow("damaged database") << 1;
    QTest::newRow("missing file") << 2;
}

void tst_DbMaint::restoreNotADatabaseKeepsOld() {
    QFETCH(int, kind);
    TestEnv env;
    addRows(8);
    // Closes the database before reading its bytes, so what is compared later is the file at rest.
    // A connection still open might write to it afterwards and spoil the comparison.
    const QByteArray before = [&]() {
        g_dbLocal.close();
        g_dbLocal = dao::Database();
        return bytesOf(env.dbPath());
    }();
    const QString bad = env.dir() + "/bad.mdb";
    // Kind 0 is as long as two pages of 4096 bytes but has no SQLite header. Kind 1 is a copy of
    // the real database with its header kept and its pages spoilt. For kind 2 nothing is made, so
    // the path leads nowhere.
    if (kind == 0) {
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'z'));
    } else if (kind == 1) {
        QVERIFY(QFile::copy(env.dbPath(), bad));
        damage(bad);
    }
    g_strRestoreFile = bad;
    const modAPI::CopyOutcome out = modAPI::RestoreData();
    QVERIFY(!out.ok);
    QVERIFY(!out.cancelled);
    QVERIFY(!out.message.isEmpty());
    QCOMPARE(bytesOf(env.dbPath()), before);
    QCOMPARE(QDir(env.dir() + "/Data").entryList(QDir::Files), QStringList{"velkor.mdb"});
}

void tst_DbMaint::restoreOnlyThisProgramsDatabase_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal");  // empty: restored
    // SQLite takes a file of 0 bytes for a valid database without tables. The refusal must
    // therefore come from the search for the program's tables, which is why this row names
    // 'Contacts' while the text file is turned away with the shorter sentence.
    QTest::newRow("0 bytes") << "empty" << "is not a Velkor Contact Manager database (it has no table 'Contacts').";
    QTest::newRow("text") << "text" << "is not a Velkor Contact Manager database.";
    QTest::newRow("another program's database") << "foreign"
                                                 << "is not a Velkor Contact Manager database (it has no table 'Contacts').";
    QTest::newRow("a table missing") << "noAppts" << "(it has no table 'Appts').";
    QTest::newRow("a key column missing") << "noContID" << "(table 'Contacts' has no column 'ContID').";
    QTest::newRow("an older version's database") << "older" << "";
    QTest::newRow("a good backup") << "good" << "";
}

// Builds one candidate of each kind and restores it. A refusal has to name the chosen file at the
// start and the reason at the end, and leave the live file as it was, byte for byte. An accepted
// one must bring over each of its tables with the same number of rows.
void tst_DbMaint::restoreOnlyThisProgramsDatabase() {
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    TestEnv env;
    addRows(8);
    g_dbLocal.close();
    g_dbLocal = dao::Database();
    const QByteArray before = bytesOf(env.dbPath());
    const QString cand = env.dir() + "/candidate.mdb";
    if (kind == "empty") {
        writeFile(cand, QByteArray());
    } else if (kind == "text") {
        writeFile(cand, "Invoice 1, 200.00\n");
    } else if (kind == "foreign") {
        dao::Database db = dao::Database::create(cand);
        db.executeNative("CREATE TABLE Invoices (InvNo INTEGER PRIMARY KEY, Amount REAL)");
        db.executeNative("INSERT INTO Invoices VALUES (1, 200.0)");
        db.close();
    } else if (kind == "older") {
        TestEnv::makeDatabase(cand, TestEnv::Db::Base);
    } else {
        TestEnv::makeDatabase(cand, TestEnv::Db::Current);
        dao::Database db = dao::Database::open(cand);
        db.execute("INSERT INTO Security (UserName, [Password]) VALUES ('only', 'x')");
        if (kind == "noAppts") db.executeNative("DROP TABLE Appts");
        if (kind == "noContID") {
            // Renaming leaves the table and its rows in place, so the restore has to look at the
            // column names to find this out. Searching for the tables alone would let the file
            // through.
            db.executeNative("ALTER TABLE Contacts RENAME COLUMN ContID TO ContactNo");
        }
        db.close();
    }
    // Taken after the candidate's last connection was closed, so a difference found at the end can
    // come only from the restore.
    const QByteArray candidate = bytesOf(cand);
    g_strRestoreFile = cand;
    const modAPI::CopyOutcome out = modAPI::RestoreData();
    if (refusal.isEmpty()) {
        QVERIFY2(out.ok, qPrintable(out.message));
        // An older version's file gains the tables it lacked, empty.
        const auto restored = countsOf(env.dbPath());
        const auto chosen = countsOf(cand);
        for (auto it = chosen.begin(); it != chosen.end(); ++it) QCOMPARE(restored.value(it.key(), -1), it.value());
        QVERIFY(restored.contains("Security"));
    } else {
        QVERIFY(!out.ok);
        QVERIFY(!out.cancelled);
        QVERIFY2(out.message.startsWith("The file '" + QDir::toNativeSeparators(cand) + "' "), qPrintable(out.message));
        QVERIFY2(out.message.endsWith(refusal), qPrintable(out.message));
        QCOMPARE(bytesOf(env.dbPath()), before);
    }
    QCOMPARE(bytesOf(cand), candidate);  // the chosen file itself is never changed
    QCOMPARE(QDir(env.dir() + "/Data").entryList(QDir::Files), QStringList{"velkor.mdb"});
}

void tst_DbMaint::restoreFailureNamesDestination_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("err");
    QTest::addColumn<QString>("says");
    QTest::newRow("full disk") << int(FileStep::Write) << ENOSPC << "Disk full";
    QTest::newRow("read-only folder") << int(FileStep::Open) << EROFS << "Permission denied";
    QTest::newRow("flush fails") << int(FileStep::Sync) << EIO << "Path/File access error";
}

void tst_DbMaint::restoreFailureNamesDestination() {
    QFETCH(int, step);
    QFETCH(int, err);
    QFETCH(QString, says);
    TestEnv env;
    addRows(5);
    const QString backup = env.dir() + "/saved/old.mdb";
    QDir().mkpath(env.dir() + "/saved");
    TestEnv::makeDatabase(backup, TestEnv::Db::Base);
    g_dbLocal.close();
    g_dbLocal = dao::Database();
    const QByteArray before = bytesOf(env.dbPath());
    const QString dataDir = QDir::toNativeSeparators(env.dir() + "/Data");
    // The error is given only for paths inside the Data folder, so reading the chosen file goes
    // well and it is the writing that fails. The number returned is the errno the program is to
    // see; 0 lets the step go on.
    seams::setFileFault([&](FileStep s, const QString& path) {
        return int(s) == step && path.startsWith(env.dir() + "/Data/") ? err : 0;
    });
    g_strRestoreFile = backup;
    const modAPI::CopyOutcome out = modAPI::RestoreData();
    QVERIFY(!out.ok);
    QVERIFY2(out.message.startsWith(says), qPrintable(out.message));
    QVERIFY2(out.message.contains(dataDir), qPrintable(out.message));
    // The chosen file is not at fault here, so the message must not name it. A user told of
    // old.mdb would look for the trouble in the wrong place.
    QVERIFY2(!out.message.contains("old.mdb"), qPrintable(out.message));
    QCOMPARE(bytesOf(env.dbPath()), before);
    QCOMPARE(QDir(env.dir() + "/Data").entryList(QDir::Files), QStringList{"velkor.mdb"});
    QVERIFY(errorLog(env).contains("modAPI.RestoreData"));
}

void tst_DbMaint::leftoversOfBackupAndRestoreGo() {
    TestEnv env;
    addRows(6);
    g_strBackupPath = env.dir() + "/Backup";
    QDir().mkpath(g_strBackupPath);
    const QString part = g_strBackupPath + "/velkor.mdb.part";
    // SQLite finds a journal by adding "-journal" to the file's name, so one left from an earlier
    // run would count as belonging to the new copy. Both leftovers have to go before the new copy
    // is written.
    writeFile(part, "cut short");
    writeFile(part + "-journal", "cut short");
    QVERIFY(modAPI::BackupData().ok);
    QVERIFY(!QFileInfo::exists(part));
    QVERIFY(!QFileInfo::exists(part + "-journal"));
    QCOMPARE(countsOf(g_strBackupPath + "/velkor.mdb").value("Security"), 6);

    // Under another name the restore doesn't ask before replacing, so no answer has to be queued.
    // With 4 more rows the live database holds 10, and the 6 found after the restore must come
    // from the backup.
    QVERIFY(QFile::rename(g_strBackupPath + "/velkor.mdb", g_strBackupPath + "/six.mdb"));
    addRows(4);
    g_dbLocal.close();
    g_dbLocal = dao::Database();
    const QString restorePart = env.dir() + "/Data/velkor.mdb.restore";
    writeFile(restorePart, "cut short");
    writeFile(restorePart + "-journal", QByteArray(4096, '\x01'));
    g_strRestoreFile = g_strBackupPath + "/six.mdb";
    const modAPI::CopyOutcome out = modAPI::RestoreData();
    QVERIFY2(out.ok, qPrintable(out.message));
    QCOMPARE(countsOf(env.dbPath()).value("Security"), 6);
    QCOMPARE(QDir(env.dir() + "/Data").entryList(QDir::Files), QStringList{"velkor.mdb"});
}

void tst_DbMaint::backupIsFlushed() {
    TestEnv env;
    addRows(12);
    recordSteps();
    g_strBackupPath = env.dir() + "/Backup";
    QVERIFY(modAPI::BackupData().ok);
    seams::setFileFault({});
    // The new file reaches the disk before it takes the name, and the folder after.
    const int rename = g_steps.indexOf("Rename velkor.mdb");
    // Not merely found (-1 means it wasn't) but later than the first step, because the next line
    // reads the entry before it. The entry after it is read with value(), which gives an empty
    // string past the end of the list instead of failing.
    QVERIFY2(rename > 0, qPrintable(g_steps.join(", ")));
    QCOMPARE(g_steps.at(rename - 1), QString("Sync velkor.mdb.part"));
    QCOMPARE(g_steps.value(rename + 1), QString("SyncFolder Backup"));
}

// A restore must not need to open or read the database it replaces. That file is now 16384 bytes
// without a header, and the stale journal beside it must go too, or SQLite would look at it when
// the restored file is opened.
void tst_DbMaint::restoreOverDamagedDatabase() {
    TestEnv env;
    addRows(7);
    g_strBackupPath = env.dir() + "/Backup";
    QVERIFY(modAPI::BackupData().ok);
    QVERIFY(QFile::rename(g_strBackupPath + "/velkor.mdb", g_strBackupPath + "/seven.mdb"));
    g_dbLocal.close();
    g_dbLocal = dao::Database();
    // What a restore is for: a database SQLite cannot open any more, with a journal beside it.
    writeFile(env.dbPath(), QByteArray(16384, 'q'));
    writeFile(env.dbPath() + "-journal", QByteArray(4096, '\x01'));
    g_strRestoreFile = g_strBackupPath + "/seven.mdb";
    const modAPI::CopyOutcome out = modAPI::RestoreData();
    QVERIFY2(out.ok, qPrintable(out.message));
    QCOMPARE(countsOf(env.dbPath()).value("Security"), 7);
    QCOMPARE(QDir(env.dir() + "/Data").entryList(QDir::Files), QStringList{"velkor.mdb"});
}

// Damage met while reading is to be shown to the user once for each opening of the database in
// use. The file gets 5000 contacts with names padded to 90 characters, some 450,000 bytes, so that
// the spoilt stretch lies among the contacts' pages.
void tst_DbMaint::laterDamageIsShownOnce() {
    TestEnv env;
    g_dbLocal.beginTrans();
    for (int i = 0; i < 5000; ++i)
        g_dbLocal.execute("INSERT INTO Contacts (ContID, FullName) VALUES (?, ?)",
                          {i + 1, QString("Name %1 ").arg(i).leftJustified(90, 'x')});
    g_dbLocal.commitTrans();
    g_dbLocal.close();
    const QString elsewhere = env.dir() + "/copy.mdb";
    QVERIFY(QFile::copy(env.dbPath(), elsewhere));
    for (const QString& p : {env.dbPath(), elsewhere}) {
        QFile f(p);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Spoils whole pages from about 60 to 90 percent of the file. With 120 pages that is 36
        // pages from page offset 72. The start of the file, with the header and the schema, stays
        // good, so opening succeeds and the damage is met only when a read gets that far.
        const qint64 pages = f.size() / 4096;
        f.seek((pages * 6 / 10) * 4096);
        f.write(QByteArray(int(pages * 3 / 10) * 4096, '\x44'));
    }
    env.openDatabase();
    WatchForDamage();
    // Returns true only if the read failed with the error for a damaged database; reading through
    // to the end or another error gives false. LogErrors is called as an ordinary error handler
    // would, since the later check looks for its entry.
    auto readAll = [](dao::Database& db) {
        try {
            dao::Recordset rs = db.openRecordset("SELECT * FROM Contacts");
            for (; !rs.eof(); rs.moveNext()) {}
            return false;
        } catch (const VbError& e) {
            LogErrors("test.readAll", e.number, e.description);
            return e.number == vberr::DatabaseDamaged;
        }
    };
    // A damaged file that is not the database in use is its reader's business alone.
    dao::Database other = dao::Database::open(elsewhere);
    QVERIFY(readAll(other));
    other.close();
    // The message is shown from the event loop and not in the middle of the failing read. Events
    // are run here so that the empty list means that none was on its way.
    QCoreApplication::processEvents();
    QVERIFY(env.boxes.isEmpty());
    // Two failing reads in a row and then one turn of the event loop: a single box must come out
    // of it, or a list that reads again and again would bury the user in messages.
    QVERIFY(readAll(g_dbLocal));
    QVERIFY(readAll(g_dbLocal));
    QCoreApplication::processEvents();
    QCOMPARE(env.boxTexts(), QStringList{DamagedDatabaseText(env.dbPath())});
    QCOMPARE(env.boxes[0].icon(), int(vbCritical));
    QVERIFY(errorLog(env).contains("\"test.readAll\",\" 3049\",\"The database file"));
    // Opened again (after a restore, say): the next damage is told again.
    env.openDatabase();
    QVERIFY(readAll(g_dbLocal));
    QCoreApplication::processEvents();
    QCOMPARE(env.boxes.size(), 2);
    // Takes the damage handler out again. It is not tied to this test's database, so damage made
    // on purpose by a later test would otherwise bring up boxes there.
    dao::setDamageHandler({});
}

void tst_DbMaint::restoreReadsTheChosenFileAsSQLiteDoes_data() {
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("restored");
    // Another program's work on the chosen file: only what it committed is restored.
    QTest::newRow("a writer killed inside a transaction") << "killed" << true;
    QTest::newRow("a writer killed while the restore waits") << "killed during the wait" << true;
    QTest::newRow("a writer holding on past the wait") << "holds" << false;
    QTest::newRow("a write not yet committed") << "uncommitted" << true;
    QTest::newRow("commits still in the write-ahead log") << "log" << true;
}

// Puts the chosen file into one of five states another program can leave it in, restores it, and
// checks that just the committed rows arrive. Copying the bytes alone would not do: committed rows
// may still be in the -wal file, and uncommitted ones already in the main file.
void tst_DbMaint::restoreReadsTheChosenFileAsSQLiteDoes() {
    QFETCH(QString, other);
    QFETCH(bool, restored);
    TestEnv env;
    addRows(5);
    const QString chosen = savedDatabase(env.dir() + "/saved/chosen.mdb");
    {
        RawConnection saved(chosen);
        // Adds 3000 users in one statement, 'saved 1' to 'saved 3000', so that a change to all of
        // them touches many pages.
        QCOMPARE(saved.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                            "INSERT INTO Security (UserName, [Password]) SELECT 'saved ' || i, 'x' FROM n"),
                 SQLITE_OK);
    }
    std::unique_ptr<KilledWriter> killed;
    std::unique_ptr<WriteHolder> holder;
    std::unique_ptr<RawConnection> logger;
    // The update turns 'saved 12' into 'wrong 12', since substr from character 6 keeps the space
    // and the number. One 'wrong' name in the restored database would mean that pages were read
    // without rolling back the journal.
    if (other.startsWith("killed") || other == "holds") {
        // Every saved user renamed in place, the changed pages already in the file.
        killed = std::make_unique<KilledWriter>(
            chosen, QString("UPDATE Security SET UserName = 'wrong' || substr(UserName, 6) WHERE UserName LIKE 'saved %';"));
        QVERIFY(killed->held());
        // Ends the writer at once, before the restore begins, which leaves the journal on the disk
        // with no program holding the file. The next line makes sure that it is there. In the
        // other case the writer still lives as the restore starts and dies during its wait.
        if (other == "killed") killed.reset();
        else if (other == "killed during the wait") killed->killAfter(300);
        if (other == "killed") QVERIFY(QFileInfo::exists(chosen + "-journal"));
    } else if (other == "uncommitted") {
        holder = std::make_unique<WriteHolder>(chosen, "held");
        QVERIFY(holder->held());
    } else {
        // This connection stays open until the test ends. The last connection to close a file in
        // write-ahead-log mode moves the log into the file and deletes it, and then nothing would
        // be left in the log to test.
        logger = std::make_unique<RawConnection>(chosen);
        QCOMPARE(logger->exec("PRAGMA journal_mode = WAL"), SQLITE_OK);
        QCOMPARE(logger->exec("INSERT INTO Security (UserName, [Password]) VALUES ('in the log', 'x')"), SQLITE_OK);
        QVERIFY(QFileInfo(chosen + "-wal").size() > 0);
    }
    // The file and its journal as they are before the restore. SQLite rolls a killed writer's
    // journal back when the file is next opened for use, so working on the chosen file directly
    // would change the first and delete the second.
    const QByteArray chosenBytes = bytesOf(chosen);
    const QByteArray journalBytes = bytesOf(chosen + "-journal");
    g_dbLocal.close();
    g_dbLocal = dao::Database();
    g_strRestoreFile = chosen;
    dao::setBusyTimeout(other == "holds" ? 300 : 20000);
    modAPI::CopyOutcome out;
    {
        dao::ActionScope action;
        out = modAPI::RestoreData();
    }
    dao::setBusyTimeout(5000);
    if (killed) killed->join();
    killed.reset();
    env.openDatabase();
    QCOMPARE(out.ok, restored);
    if (!restored) {
        QCOMPARE(out.message, "The file '" + QDir::toNativeSeparators(chosen) +
                                  "' is in use by another program. Please try again when it is closed.");
        QVERIFY(!out.inUse);  // the database in use is not
    }
    // Nothing of a transaction that never committed reaches the database.
    QCOMPARE(usersLike("wrong *"), 0);
    // For the log case the remaining counts are 0, 3000, 1, 0 and 1: all saved users, the backup's
    // mark, none of the live users, and the row that was only in the log. For the refused case
    // they are 0, 0, 0, 5 and 0.
    QCOMPARE(usersLike("held"), 0);
    QCOMPARE(usersLike("saved *"), restored ? 3000 : 0);
    QCOMPARE(usersLike("from the backup"), restored ? 1 : 0);
    QCOMPARE(usersLike("user *"), restored ? 0 : 5);
    QCOMPARE(usersLike("in the log"), other == "log" ? 1 : 0);
    QVERIFY(g_dbLocal.integrityOk());
    QCOMPARE(QDir(env.dir() + "/Data").entryList(QDir::Files), QStringList{"velkor.mdb"});
    // The chosen file is read, never changed: its journal is still there for its own program.
    if (other == "killed") {
        QCOMPARE(bytesOf(chosen), chosenBytes);
        QCOMPARE(bytesOf(chosen + "-journal"), journalBytes);
    }
    // The holder's transaction must still be good after the restore: reading the chosen file may
    // not break the lock or the write of the program that has it open.
    if (holder) QVERIFY(holder->end(WriteHolder::End::Commit));
}

void tst_DbMaint::rollbackJournalStays_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("a backup in write-ahead-log mode restored") << "restore";
    QTest::newRow("a database left in write-ahead-log mode opened") << "open";
}

// The database is to use the rollback journal whatever mode it is found in. The mode is stored in
// the file's header, so a file restored or left in write-ahead-log mode would carry it along to
// each program that opens it.
void tst_DbMaint::rollbackJournalStays() {
    QFETCH(QString, how);
    TestEnv env;
    addRows(3);
    g_dbLocal.close();
    g_dbLocal = dao::Database();
    const QString walFile = how == "restore" ? savedDatabase(env.dir() + "/wal.mdb") : env.dbPath();
    // The connection is a temporary and closes at the end of this statement. The log is gone with
    // it and only the mode in the header remains, which the next line checks.
    QCOMPARE(RawConnection(walFile).text("PRAGMA journal_mode = WAL"), QString("wal"));
    QCOMPARE(headerVersions(walFile), QByteArray("\x02\x02", 2));
    if (how == "restore") {
        // Another program keeps the database open throughout.
        RawConnection other(env.dbPath());
        // Besides counting, this makes the connection really read the file; merely opening one
        // does not.
        QCOMPARE(other.text("SELECT COUNT(*) FROM Security"), QString("3"));
        g_strRestoreFile = walFile;
        const modAPI::CopyOutcome out = modAPI::RestoreData();
        QVERIFY2(out.ok, qPrintable(out.message));
        // The same connection sees 1 user where it saw 3 before, so the restore wrote into the
        // file it has open. Had a new file taken the name, it would still count the old 3.
        QCOMPARE(other.text("SELECT COUNT(*) FROM Security"), QString("1"));
        QCOMPARE(other.text("PRAGMA journal_mode"), QString("delete"));
    }
    // For the "open" row this is the step under test: opening the database through the program
    // must bring it back to the rollback journal. For "restore" it shows that the mode stays right
    // after another opening.
    env.openDatabase();
    QVERIFY(g_dbLocal.isOpen());
    QCOMPARE(headerVersions(env.dbPath()), QByteArray("\x01\x01", 2));
    QCOMPARE(journalModeOf(env.dbPath()), QString("delete"));
    addRows(1);
    QVERIFY(!QFileInfo::exists(env.dbPath() + "-wal"));
    QCOMPARE(headerVersions(env.dbPath()), QByteArray("\x01\x01", 2));
}

// NamedRows keeps a number of named rows for each table, and a backup may bring wrong ones. The
// chosen file has 3 contacts and 1 project but says 4 and 999. The restore must count the rows and
// not take over the numbers.
void tst_DbMaint::restoreCountsTheNamesAgain() {
    TestEnv env;
    const QString chosen = savedDatabase(env.dir() + "/names.mdb");
    {
        RawConnection other(chosen);
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(other.exec(QString("INSERT INTO Contacts (ContID, ShownName) VALUES (%1, 'Name %1')").arg(i)), SQLITE_OK);
        QCOMPARE(other.exec("INSERT INTO Projects (ProjID, PName) VALUES (1, 'Roof')"), SQLITE_OK);
        // Another program sets the kept counts wrong.
        QCOMPARE(other.exec("UPDATE NamedRows SET Named = 4 WHERE TableName = 'Contacts'"), SQLITE_OK);
        QCOMPARE(other.exec("UPDATE NamedRows SET Named = 999 WHERE TableName = 'Projects'"), SQLITE_OK);
    }
    g_dbLocal.close();
    g_dbLocal = dao::Database();
    g_strRestoreFile = chosen;
    const modAPI::CopyOutcome out = modAPI::RestoreData();
    QVERIFY2(out.ok, qPrintable(out.message));
    // Read through SQLite alone and not by opening the database in the program, so the right
    // counts must be in the file already when RestoreData returns.
    RawConnection live(env.dbPath());
    QCOMPARE(live.text("SELECT Named FROM NamedRows WHERE TableName = 'Contacts'"), QString("3"));
    QCOMPARE(live.text("SELECT Named FROM NamedRows WHERE TableName = 'Projects'"), QString("1"));
}

void tst_DbMaint::aKeyGivenDuringARestoreIsNotGivenAgain_data() {
    QTest::addColumn<bool>("wal");
    QTest::newRow("rollback journal") << false;
    // A commit into the write-ahead log leaves the file's header as it was.
    QTest::newRow("another program's write-ahead log") << true;
}

// Another copy of the program saves a contact while the restore is under way, after the
// restore read the live file's key marks: the restore sees it and reads them again, so
// the key is not given again; no count of writes goes back either (another copy's lists
// would take the restored rows for the rows they showed).
void tst_DbMaint::aKeyGivenDuringARestoreIsNotGivenAgain() {
    QFETCH(bool, wal);
    TestEnv env;
    const QString chosen = savedDatabase(env.dir() + "/before.mdb");
    g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (200234, 'Before, Bea')");
    // Each update writes the row without changing it, which moves the table's count of writes on
    // by more than the insert alone. The backup's own count is then likely to lag behind, so
    // taking it over would show.
    for (int i = 0; i < 5; ++i) g_dbLocal.execute("UPDATE Contacts SET ShownName = ShownName WHERE ContID = 200234");
    const QString writesBefore = RawConnection(env.dbPath()).text(
        "SELECT Named FROM NamedRows WHERE TableName = 'Contacts.Writes'");
    g_dbLocal.close();
    g_dbLocal = dao::Database();
    // Another program holds the file in WAL mode and reads it as the restore opens it.
    std::optional<RawConnection> walHolder;
    if (wal) {
        walHolder.emplace(env.dbPath());
        QCOMPARE(walHolder->text("PRAGMA journal_mode = WAL"), QString("wal"));
        // Reading a row makes the connection open the log, so the file is in use in this mode when
        // the restore comes to it.
        QCOMPARE(walHolder->text("SELECT COUNT(*) FROM Contacts"), QString("1"));
    }
    int saves = 0;
    // Called each time the restore has read the key marks. The contact is saved at the first call
    // only; were one saved each time, the marks would be out of date again after every reading.
    // The count of 2 checked below means one reading before the save and one after it.
    dbfiles::SetMarksReadHook([&] {
        if (saves++ > 0) return;
        RawConnection other(env.dbPath());
        QCOMPARE(other.exec("INSERT INTO Contacts (ContID, ShownName) VALUES (200235, 'Saved, Sam')"), SQLITE_OK);
    });
    g_strRestoreFile = chosen;
    const modAPI::CopyOutcome out = modAPI::RestoreData();
    dbfiles::SetMarksReadHook({});
    walHolder.reset();
    QVERIFY2(out.ok, qPrintable(out.message));
    QCOMPARE(saves, 2);
    env.openDatabase();
    QCOMPARE(g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM Contacts").toLong("N"), 0);
    // The restored file has no contacts at all, so a key worked out from its rows would start low.
    // 200236 follows 200235, the key given while the restore was under way.
    QCOMPARE(keymarks::nextKey(g_dbLocal, keymarks::Kind::Contact), 200236L);
    // The save made in the hook moved the count on by one from writesBefore. The restore itself
    // has to go beyond that, or a program comparing counts would not notice that the rows were
    // replaced.
    const qlonglong writesAfter =
        g_dbLocal.openRecordset("SELECT Named FROM NamedRows WHERE TableName = 'Contacts.Writes'").toLong("Named");
    QVERIFY2(writesAfter > writesBefore.toLongLong() + 1, qPrintable(QString::number(writesAfter)));
}

// The second row turns the backup into one from before the marks: it drops each mark's triggers
// and then the table HighKeys, as one text of statements joined by semicolons. The restore must
// then bring the marks in from the database being replaced.
void tst_DbMaint::keysGivenStayGivenThroughCompactionAndRestore_data() {
    QTest::addColumn<QString>("backupChange");
    QTest::newRow("a backup with the marks") << QString();
    QStringList older;
    for (const keymarks::Mark& m : keymarks::all())
        for (const QString& t : keymarks::triggerNames(m)) older << "DROP TRIGGER " + t;
    QTest::newRow("a backup from before them") << (older << "DROP TABLE HighKeys").join("; ");
}

// Keys another program gave and deleted since (a row of the contact left behind) are not
// given again after a compaction, nor after a restore of a backup made before them.
void tst_DbMaint::keysGivenStayGivenThroughCompactionAndRestore() {
    QFETCH(QString, backupChange);
    TestEnv env;
    const QString chosen = savedDatabase(env.dir() + "/before.mdb");
    {
        RawConnection backup(chosen);
        QCOMPARE(backup.exec("INSERT INTO Contacts (ContID, ShownName) VALUES (2, 'Able, Bob')"), SQLITE_OK);
        if (!backupChange.isEmpty()) QCOMPARE(backup.exec(backupChange), SQLITE_OK);
    }
    {
        // Contact 7, project 5 and consultant 6 are given and deleted through SQLite alone. The
        // e-mail row of contact 7 stays behind; if key 7 were given again, the new contact would
        // get that address as its own.
        RawConnection other(env.dbPath());
        QCOMPARE(other.exec("INSERT INTO Contacts (ContID, ShownName) VALUES (7, 'Gone, Gil'); "
                            "INSERT INTO CEMail (fkContID, Email) VALUES (7, 'gil@gone.org'); "
                            "DELETE FROM Contacts WHERE ContID = 7; "
                            "INSERT INTO Projects (ProjID, PName) VALUES (5, 'Gone'); DELETE FROM Projects; "
                            "INSERT INTO Consultants (ContID, ShownName) VALUES (6, 'Gone'); DELETE FROM Consultants"),
                 SQLITE_OK);
    }
    // Asks for the next key of each kind without using it up, so it can be called again and again
    // and must give the same three numbers as long as no row is added.
    auto next = [] {
        return QList<long>{keymarks::nextKey(g_dbLocal, keymarks::Kind::Contact),
                           keymarks::nextKey(g_dbLocal, keymarks::Kind::Project),
                           keymarks::nextKey(g_dbLocal, keymarks::Kind::Consultant)};
    };
    // One more than the highest key ever given: 8 after contact 7, 6 after project 5, 7 after
    // consultant 6. The rows can't show this. The backup's highest contact is 2, so going by the
    // rows alone would give 3 after the restore.
    const QList<long> fresh{8, 6, 7};
    QCOMPARE(next(), fresh);
    CompactDB();
    QVERIFY(g_dbLocal.isOpen());
    QCOMPARE(next(), fresh);
    g_dbLocal.close();
    g_dbLocal = dao::Database();
    g_strRestoreFile = chosen;
    const modAPI::CopyOutcome out = modAPI::RestoreData();
    QVERIFY2(out.ok, qPrintable(out.message));
    env.openDatabase();
    {
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM Contacts");
        QCOMPARE(rs.toLong("N"), 1);  // the backup's contacts
    }
    QVERIFY(keymarks::kept(g_dbLocal));
    QCOMPARE(next(), fresh);
}

void tst_DbMaint::compactionOnAFullDiskSaysWhy() {
    // Put in place before TestEnv opens the database, since an SQLite connection keeps the file
    // layer it was opened with. A FullDisk object then makes the disk appear full for as long as
    // it lives.
    fullvfs::install();
    TestEnv env;
    addRows(200);
    g_dbLocal.execute("DELETE * FROM Security WHERE RefNum > 20");
    // Read before the attempt, for two uses: to show that the failed compaction left the file as
    // it was, and to work out the size the message has to name.
    const QByteArray before = bytesOf(env.dbPath());
    const dao::Database shared = g_dbLocal;
    {
        FullDisk full;
        CompactDB();
    }
    // The file's size in whole MB, rounded up: the space the copy needs.
    const QString mb = QString::number((before.size() + (1 << 20) - 1) >> 20);
    // The size is rounded up by adding one byte less than a MB before the shift. A file of 40,960
    // bytes gives 1 MB, and one of 1,048,577 bytes gives 2, so the message never asks for less
    // than is needed or for 0 MB.
    QCOMPARE(env.boxTexts(), QStringList{"An un-known error occurred while Compacting the Database!\n"
                                         "The disk is full. Compacting needs free disk space as large as the "
                                         "database file (" + mb + " MB).\nSorry for the inconvenience"});
    QCOMPARE(bytesOf(env.dbPath()), before);
    // The open connection must survive the failure, as other objects share it. The compaction
    // tried again below runs on it too.
    QCOMPARE(g_dbLocal.handle(), shared.handle());
    QCOMPARE(counts(g_dbLocal).value("Security"), 20);
    QVERIFY(errorLog(env).contains("modGeneral.CompactDB"));
    // With room again it compacts.
    env.boxes.clear();
    CompactDB();
    QCOMPARE(env.boxTexts(), QStringList{"The database was sucessfully compacted"});
}

void tst_DbMaint::backupHoldsTheFileWhileItCopies() {
    TestEnv env;
    addRows(25);
    g_strBackupPath = env.dir() + "/Backup";
    // Another program tries to commit as the copy begins: it must wait until the copy and
    // the rows counted to check it are done, or the copy would not match the count.
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(env.dbPath()).constData(), &copystart::g_other, SQLITE_OPEN_READWRITE,
                             nullptr),
             SQLITE_OK);
    // Arms the callback again, which acts only while this is -1.
    copystart::g_rc = -1;
    // Registered for the whole process, so it is in force just around the backup. The other
    // program's connection was opened before and is not traced itself, so its own insert doesn't
    // set off the callback.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(copystart::watch));
    const modAPI::CopyOutcome out = modAPI::BackupData();
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(copystart::watch));
    // The results are collected and the connection is closed before the first check. A failing
    // QCOMPARE leaves the function at once, and the open handle would stay behind on the file.
    const int refused = copystart::g_rc;
    const int later = sqlite3_exec(copystart::g_other, "INSERT INTO Security (UserName, [Password]) VALUES ('after', 'x')",
                                   nullptr, nullptr, nullptr);
    sqlite3_close(copystart::g_other);
    copystart::g_other = nullptr;
    QVERIFY2(out.ok, qPrintable(out.message));
    // SQLITE_BUSY says that the write was tried during the copy and turned away. The second write,
    // after the backup, must succeed, which shows that the hold on the file ended with it.
    QCOMPARE(refused, int(SQLITE_BUSY));
    QCOMPARE(later, int(SQLITE_OK));
    QCOMPARE(countsOf(g_strBackupPath + "/velkor.mdb").value("Security"), 25);
}

void tst_DbMaint::restoreHoldsTheChosenFileWhileItCopies() {
    TestEnv env;
    addRows(2);
    const QString chosen = savedDatabase(env.dir() + "/saved/chosen.mdb");
    {
        // More than one read of the copy: another writer may try between two of them.
        RawConnection saved(chosen);
        QCOMPARE(saved.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
                            "INSERT INTO Security (UserName, [Password]) SELECT 'saved ' || i, 'x' FROM n"),
                 SQLITE_OK);
    }
    QVERIFY(QFileInfo(chosen).size() > (1 << 20));
    g_dbLocal.close();
    g_dbLocal = dao::Database();
    // Another program commits to the chosen file as the copy is made, if the file lets it:
    // when the copy begins and after its first part is written.
    RawConnection other(chosen);
    // The result codes of the two attempts, in order. The size also serves as the number in the
    // row's name, 'between 0' and 'between 1', and as the stop after two.
    QList<int> tries;
    // Acts on the steps of the restore's working copy only, and answers 0 so that the restore
    // itself is not disturbed. The connection has no busy timeout, so each attempt returns at
    // once; one that waited would hold up the restore it is waiting for.
    seams::setFileFault([&](FileStep step, const QString& path) {
        if ((step == FileStep::Open || step == FileStep::Write) && path.endsWith("velkor.mdb.restore") && tries.size() < 2)
            tries << other.exec(QString("INSERT INTO Security (UserName, [Password]) VALUES ('between %1', 'x')")
                                    .arg(tries.size()));
        return 0;
    });
    g_strRestoreFile = chosen;
    const modAPI::CopyOutcome out = modAPI::RestoreData();
    seams::setFileFault({});
    QVERIFY2(out.ok, qPrintable(out.message));
    // Both attempts must be refused. If one got through between two parts of the copy, the result
    // could mix pages from before and after the commit, which the integrity check below would be
    // the last chance to notice.
    QCOMPARE(tries, (QList<int>{SQLITE_BUSY, SQLITE_BUSY}));
    env.openDatabase();
    QCOMPARE(usersLike("saved *"), 40000);
    QCOMPARE(usersLike("between *"), 0);
    QVERIFY(g_dbLocal.integrityOk());
    // The copy done, the chosen file is free again.
    QCOMPARE(other.exec("INSERT INTO Security (UserName, [Password]) VALUES ('after', 'x')"), SQLITE_OK);
}

namespace {
// The program's start-up clean-up, run by a second process on the same program folder.
const char kStartUpCleanUp[] = "--start-up-clean-up";

// Needs no application object, because the folder is handed over as an argument and set as the
// program's path before the clean-up looks for leftovers there.
int startUpCleanUp(const char* folder) {
    seams::setAppPath(QString::fromLocal8Bit(folder));
    dbfiles::RemoveLeftovers();
    return 0;
}

// Starts a second copy of the program's start-up on `folder` and waits for it to end.
bool secondCopyStarts(const QString& folder) {
    // Starts this same test program with two arguments, which main() recognizes before it sets up
    // any test. A separate process is needed to stand for a second copy of the program. A start
    // that fails, a crash, an exit code other than 0 or running past 60 seconds gives false.
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QString(kStartUpCleanUp), folder});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
}  // namespace

void tst_DbMaint::secondCopyStartingLeavesTheWorkAlone_data() {
    QTest::addColumn<QString>("work");
    QTest::addColumn<QString>("when");
    QTest::newRow("restore, while it copies") << "restore" << "copy";
    QTest::newRow("restore, while it checks") << "restore" << "check";
    QTest::newRow("backup, while it checks") << "backup" << "check";
}

// A restore or backup has a working copy on the disk, and a second program starting up removes
// such copies as leftovers. It must tell one in use from one abandoned: the first has to survive
// the clean-up and the work to succeed, the second has to go.
void tst_DbMaint::secondCopyStartingLeavesTheWorkAlone() {
    QFETCH(QString, work);
    QFETCH(QString, when);
    TestEnv env;
    addRows(7);
    g_strBackupPath = env.dir() + "/Backup";
    const QString copy = work == "restore" ? env.dir() + "/Data/velkor.mdb.restore" : g_strBackupPath + "/velkor.mdb.part";
    bool started = false, there = false, survived = false;
    // Notes whether the working copy exists before and after the clean-up. Without the first look,
    // a hook that came too early would make the copy's absence look like a removal, or hide that
    // nothing was tested.
    const auto secondCopy = [&] {
        there = QFileInfo::exists(copy);
        started = secondCopyStarts(env.dir());
        survived = QFileInfo::exists(copy);
    };
    if (when == "check") {
        // The candidate hook comes when the copy is complete and about to be checked; the file
        // hook below comes during the writing. In both, `started` keeps the second program from
        // being run again at each further call.
        dbfiles::SetCandidateHook([&](const QString& path) {
            if (path == copy && !started) secondCopy();
        });
    } else {
        seams::setFileFault([&](FileStep step, const QString& path) {
            if (step == FileStep::Write && path == copy && !started) secondCopy();
            return 0;
        });
    }
    modAPI::CopyOutcome out;
    if (work == "restore") {
        const QString chosen = savedDatabase(env.dir() + "/saved/chosen.mdb");
        g_dbLocal.close();
        g_dbLocal = dao::Database();
        g_strRestoreFile = chosen;
        out = modAPI::RestoreData();
    } else {
        out = modAPI::BackupData();
    }
    // Both hooks refer to locals of this function and would act again on the steps that follow, so
    // they are taken out before the results are checked.
    seams::setFileFault({});
    dbfiles::SetCandidateHook({});
    QVERIFY(started);
    QVERIFY(there);
    QVERIFY(survived);
    QVERIFY2(out.ok, qPrintable(out.message));
    if (!g_dbLocal.isOpen()) env.openDatabase();
    if (work == "restore") {
        QCOMPARE(usersLike("from the backup"), 1);
        QCOMPARE(usersLike("user *"), 0);
        QCOMPARE(QDir(env.dir() + "/Data").entryList(QDir::Files), QStringList{"velkor.mdb"});
    } else {
        QCOMPARE(countsOf(g_strBackupPath + "/velkor.mdb").value("Security"), 7);
        // With only the backup in the folder, the working copy is gone and nothing made to guard
        // it has stayed behind.
        QCOMPARE(QDir(g_strBackupPath).entryList(QDir::Files), QStringList{"velkor.mdb"});
    }
    // A copy nobody is writing any more (its program ended) is removed by the next start-up.
    writeFile(copy, "cut short");
    writeFile(copy + "-journal", "cut short");
    QVERIFY(secondCopyStarts(env.dir()));
    QVERIFY(!QFileInfo::exists(copy));
    QVERIFY(!QFileInfo::exists(copy + "-journal"));
}


namespace {
// Uses lstat, so a link would be judged by itself and not by the file it points to. It gives the
// nine permission bits, or -1 when nothing has that name, which the caller uses to skip files that
// don't exist.
int modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}
}  // namespace

// The database, its journal, a backup and the restore's working copy hold every contact,
// note and password hash: from the moment each is made, no other account may read them. A
// database found readable by others is narrowed as the program opens it.
void tst_DbMaint::copiesTakeTheDatabasesPermissions_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("found");
    // Three actions with three modes each make nine rows. The modes are octal: 0600 lets only the
    // owner read, 0640 the group too, 0644 everyone.
    for (const char* action : {"backup", "restore", "restore without a database"}) {
        QTest::newRow(qPrintable(QString(action) + ", found the owner's only")) << QString(action) << 0600;
        QTest::newRow(qPrintable(QString(action) + ", found readable by the group")) << QString(action) << 0640;
        QTest::newRow(qPrintable(QString(action) + ", found readable by all")) << QString(action) << 0644;
    }
}

void tst_DbMaint::copiesTakeTheDatabasesPermissions() {
    QFETCH(QString, action);
    QFETCH(int, found);
    // With this umask a file made in the ordinary way gets 0644, as 0666 loses only the write bits
    // of group and others. A file found with 0600 therefore owes it to the program and not to the
    // settings of the account that runs the tests.
    const mode_t umaskBefore = ::umask(022);
    // Puts the umask back however the function is left, since a failing check returns in the
    // middle. The umask belongs to the whole process and would otherwise change the files made by
    // later tests.
    const auto restoreUmask = qScopeGuard([umaskBefore] { ::umask(umaskBefore); });
    TestEnv env;
    addRows(5);
    g_dbLocal.close();
    QVERIFY(::chmod(QFile::encodeName(env.dbPath()).constData(), mode_t(found)) == 0);
    OpenLocalDB();
    QVERIFY(g_dbLocal.isOpen());
    QCOMPARE(modeOf(env.dbPath()), 0600);
    {
        // A write's journal is made as the database is.
        dao::Transaction t(g_dbLocal);
        // Looked at while the transaction is open, because in rollback mode the journal exists
        // only from the first write until the transaction ends.
        g_dbLocal.execute("INSERT INTO Security (UserName, [Password]) VALUES ('kept', 'x')");
        QCOMPARE(modeOf(env.dbPath() + "-journal"), 0600);
    }
    // Every mode a working copy (or its journal) has whenever the program touches it.
    QMap<QString, QSet<int>> seen;
    // Looks at the working copy and the two files SQLite may put beside it, and collects every
    // mode seen under the file's name. A set is kept because one moment of wider access is enough
    // to fail, even if the mode is right at the end.
    const auto look = [&seen](const QString& path) {
        for (const char* suffix : {"", "-journal", "-wal"}) {
            const int m = modeOf(path + suffix);
            if (m >= 0) seen[QFileInfo(path + suffix).fileName()] << m;
        }
    };
    seams::setFileFault([&look](FileStep, const QString& path) {
        if (path.endsWith(".part") || path.endsWith(".restore")) look(path);
        return 0;
    });
    const auto noFault = qScopeGuard([] { seams::setFileFault({}); });
    dbfiles::SetCandidateHook(look);
    if (action == "backup") {
        g_strBackupPath = env.dir() + "/Backup";
        const modAPI::CopyOutcome out = modAPI::BackupData();
        QVERIFY2(out.ok, qPrintable(out.message));
        QCOMPARE(modeOf(g_strBackupPath + "/velkor.mdb"), 0600);
        QVERIFY(seen.contains("velkor.mdb.part"));
    } else {
        const QString saved = savedDatabase(env.dir() + "/elsewhere/saved.mdb");
        // The chosen backup is readable by all on purpose. The restored database and its working
        // copy must still come out for the owner alone and not take over the mode of the file they
        // were copied from.
        QVERIFY(::chmod(QFile::encodeName(saved).constData(), 0644) == 0);
        g_dbLocal.close();
        g_dbLocal = dao::Database();
        if (action == "restore without a database") {
            QVERIFY(QFile::remove(env.dbPath()));
        } else {
            // Found wider again while the program had it closed.
            QVERIFY(::chmod(QFile::encodeName(env.dbPath()).constData(), mode_t(found)) == 0);
        }
        g_strRestoreFile = saved;
        const modAPI::CopyOutcome out = modAPI::RestoreData();
        QVERIFY2(out.ok, qPrintable(out.message));
        OpenLocalDB();
        QCOMPARE(modeOf(env.dbPath()), 0600);
        QVERIFY(seen.contains("velkor.mdb.restore"));
    }
    // The mask 0077 picks the bits of group and others: 0600 passes, while 0640 leaves 040 and
    // fails. The message shows the mode in octal. The checks above that the working copy was seen
    // keep this loop from passing on an empty map.
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
        for (const int m : it.value())
            QVERIFY2((m & 0077) == 0, qPrintable(QString("%1 was %2").arg(it.key()).arg(m, 0, 8)));
    }
}

// The error log names contacts too: made for its owner alone, and narrowed when found wider.
void tst_DbMaint::errorLogIsTheOwnersOnly() {
    const mode_t umaskBefore = ::umask(022);
    const auto restoreUmask = qScopeGuard([umaskBefore] { ::umask(umaskBefore); });
    TestEnv env;
    const QString log = env.dir() + "/velkor_errors.log";
    // Removed first, so that the next call has to make the file and its mode is the one given at
    // creation. The second call then finds a file that was widened by hand and must narrow it.
    QFile::remove(log);
    LogErrors("tst.first", 5, "first");
    QCOMPARE(modeOf(log), 0600);
    QVERIFY(::chmod(QFile::encodeName(log).constData(), 0644) == 0);
    LogErrors("tst.second", 5, "second");
    QCOMPARE(modeOf(log), 0600);
    QVERIFY(errorLog(env).contains("tst.second"));
}

// A link put in place of the restore's working copy as it is made (the Data folder may be
// shared) is not followed: nothing is written where it points, and the restore says why.
void tst_DbMaint::aLinkInPlaceOfTheRestoresCopyIsNotFollowed() {
    TestEnv env;
    addRows(3);
    const QString saved = savedDatabase(env.dir() + "/elsewhere/saved.mdb");
    const QString target = env.dir() + "/elsewhere/victim";
    writeFile(target, "someone else's");
    // The hook is told of the open before it is done, so the link appears after any look the
    // restore took at the folder beforehand. Opening the file must itself refuse to follow a link.
    // The check for a link keeps it from being made twice.
    seams::setFileFault([&](FileStep step, const QString& path) {
        if (step == FileStep::Open && path.endsWith("/velkor.mdb.restore") && !QFileInfo(path).isSymLink())
            QFile::link(target, path);
        return 0;
    });
    const auto noFault = qScopeGuard([] { seams::setFileFault({}); });
    g_dbLocal.close();
    g_dbLocal = dao::Database();
    g_strRestoreFile = saved;
    const modAPI::CopyOutcome out = modAPI::RestoreData();
    QVERIFY(!out.ok);
    QVERIFY2(out.message.contains("is a link to another file: it is not followed"), qPrintable(out.message));
    QFile victim(target);
    QVERIFY(victim.open(QIODevice::ReadOnly));
    QCOMPARE(victim.readAll(), QByteArray("someone else's"));
    // The refused restore must leave the live database as it was: it opens, and its 3 users are
    // still there.
    OpenLocalDB();
    QCOMPARE(g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM Security").toLong("N"), 3);
}

// A link left in place of a lock file (in the Backup folder anyone may write to) is never
// followed: nothing is made where it points, and the log says why.
void tst_DbMaint::aLinkInPlaceOfALockIsNotFollowed_data() {
    QTest::addColumn<QString>("when");
    QTest::newRow("start-up") << "start-up";
    QTest::newRow("backup") << "backup";
}

void tst_DbMaint::aLinkInPlaceOfALockIsNotFollowed() {
    QFETCH(QString, when);
    TestEnv env;
    addRows(3);
    g_strBackupPath = env.dir() + "/Backup";
    QDir().mkpath(g_strBackupPath);
    QDir().mkpath(env.dir() + "/elsewhere");
    const QString part = g_strBackupPath + "/velkor.mdb.part";
    // Nothing exists at this path, so the link leads nowhere yet. Making the lock file through the
    // link would create a file here, and that is what the test looks for afterwards.
    const QString target = env.dir() + "/elsewhere/made";
    // An abandoned working copy gives the start-up a reason to want the lock, since it must not
    // remove a copy before it knows that nobody is writing it.
    writeFile(part, "cut short");
    QVERIFY(QFile::link(target, part + ".lock"));
    // The start-up clean-up gives no result to check, so only the log can tell of the link. The
    // backup reports it in its outcome as well and must fail, because without the lock it can't
    // keep others away from its working copy.
    if (when == "start-up") {
        dbfiles::RemoveLeftovers();
    } else {
        const modAPI::CopyOutcome out = modAPI::BackupData();
        QVERIFY(!out.ok);
        QVERIFY2(out.message.contains("is a link"), qPrintable(out.message));
    }
    QVERIFY(!QFileInfo::exists(target));
    // The link itself is left alone: it was not made by the program, which neither removes it nor
    // puts a file in its place.
    QVERIFY(QFileInfo(part + ".lock").isSymLink());
    const QString log = errorLog(env);
    QVERIFY2(log.contains("velkor.mdb.part.lock' is a link to another file: it is not followed"), qPrintable(log));
}

// The test program is also the second copy of the program that starts on the same folder.
int main(int argc, char* argv[]) {
    // Has to come before anything else. The child process started by secondCopyStarts is to do the
    // clean-up and end; if it went on, it would run the tests and start children of its own.
    if (argc == 3 && qstrcmp(argv[1], kStartUpCleanUp) == 0) return startUpCleanUp(argv[2]);
    shell::registerAll();
    ActionApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QApplication::setKeyboardInputInterval(150);
    // One object serves all tests, so its members keep their values from one test to the next
    // unless init() sets them again.
    tst_DbMaint tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_dbmaint.moc"
