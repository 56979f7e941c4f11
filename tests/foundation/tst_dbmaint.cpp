// Compaction, backup and restore of the database file.
#include <QtTest>
#include "vktest.h"

#include <sys/stat.h>

#include <cerrno>

#include <QDialog>
#include <QFile>

#include "foundation/dbcheck.h"
#include "foundation/dbmaint.h"
#include "foundation/modGeneral.h"
#include "foundation/screenhooks.h"
#include "errorlog.h"
#include "testenv.h"

using namespace modGeneral;

namespace {

// Stands in for the main window: keeps the status line.
class FakeMain : public MainWindowLink {
public:
    QWidget w;
    QStringList statuses;
    QWidget* mainWidget() override { return &w; }
    void setStatusText(const QString& t) override { statuses << t; }
    QString statusText() const override { return statuses.isEmpty() ? QString() : statuses.last(); }
    void setRecordCommandsEnabled(bool) override {}
    void saveWindowSettings() override {}
};

void addRows(int n) {
    g_dbLocal.beginTrans();
    for (int i = 0; i < n; ++i)
        g_dbLocal.execute("INSERT INTO Security (UserName, [Password]) VALUES (?, ?)",
                          {QString("user %1").arg(i), QString(40, QChar('x'))});
    g_dbLocal.commitTrans();
}

QMap<QString, qlonglong> counts(dao::Database& db) {
    QMap<QString, qlonglong> out;
    for (const QString& t : db.tableNames()) {
        dao::Recordset rs = db.openRecordset("SELECT COUNT(*) AS N FROM [" + t + "]");
        out.insert(t, rs.toLong("N"));
    }
    return out;
}

QMap<QString, qlonglong> countsOf(const QString& path) {
    dao::Database db = dao::Database::open(path);
    auto c = counts(db);
    db.close();
    return c;
}

ino_t inodeOf(const QString& path) {
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_ino;
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void damage(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Leave the header, spoil the pages behind it.
    f.seek(1024);
    f.write(QByteArray(int(f.size()) - 1024, '\xA5'));
    f.close();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Fault calls seen, as "Step path".
QStringList g_steps;
void recordSteps() {
    g_steps.clear();
    seams::setFileFault([](FileStep step, const QString& path) {
        static const char* names[] = {"Open", "Write", "Sync", "Rename", "SyncFolder"};
        g_steps << QString(names[int(step)]) + " " + QFileInfo(path).fileName();
        return 0;
    });
}

const QString kCompactFailed = "An un-known error occurred while Compacting the Database!\nSorry for the inconvenience";

}  // namespace

class tst_DbMaint : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void compactKeepsDataAndReplaces();
    void compactClosesOtherWindows();
    void compactRemovesLeftover();
    void compactDamagedCopyKeepsOldFile();
    void compactWithOpenRecordset();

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

    void swapsAreFlushed_data();
    void swapsAreFlushed();
    void flushFailureKeepsOldFile();
    void laterDamageIsShownOnce();

private:
    FakeMain* m_main = nullptr;
    int m_homeLoads = 0;
};

void tst_DbMaint::init() {
    m_main = new FakeMain;
    SetMainWindowLink(m_main);
    m_homeLoads = 0;
    SetHomePageLoader([this]() { ++m_homeLoads; });
}

void tst_DbMaint::cleanup() {
    SetHomePageLoader({});
    dbfiles::SetCandidateHook({});
    SetMainWindowLink(nullptr);
    delete m_main;
    m_main = nullptr;
}

void tst_DbMaint::compactKeepsDataAndReplaces() {
    TestEnv env;
    addRows(500);
    g_dbLocal.execute("DELETE * FROM Security WHERE RefNum > 100");
    const auto before = counts(g_dbLocal);
    const qint64 sizeBefore = QFileInfo(env.dbPath()).size();
    const ino_t inodeBefore = inodeOf(env.dbPath());
    const QString target = env.dir() + "/Data/velkor.mdN";
    bool dbThereWhileCopying = false;
    dbfiles::SetCandidateHook([&](const QString& p) {
        QCOMPARE(p, target);
        dbThereWhileCopying = QFileInfo(env.dbPath()).size() == sizeBefore && g_dbLocal.isOpen();
    });

    CompactDB();

    QVERIFY(dbThereWhileCopying);
    QCOMPARE(env.boxTexts(), QStringList{"The database was sucessfully compacted"});
    QCOMPARE(env.boxes[0].title, kAppTitle);
    QVERIFY(g_dbLocal.isOpen());
    QCOMPARE(g_dbLocal.path(), env.dbPath());
    QCOMPARE(counts(g_dbLocal), before);
    QCOMPARE(before.value("Security"), 100);
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(inodeOf(env.dbPath()) != inodeBefore);  // a new file took the name
    QVERIFY(QFileInfo(env.dbPath()).size() < sizeBefore);
    QCOMPARE(m_homeLoads, 1);
    QVERIFY(m_main->statuses.contains("Compacting Velkor Contact Manager database., please wait..."));
    QCOMPARE(m_main->statuses.last(), QString("Ready..."));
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
    QPointer<QDialog> guard(dlg);
    CompactDB();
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

void tst_DbMaint::compactDamagedCopyKeepsOldFile() {
    TestEnv env;
    addRows(300);
    const auto before = counts(g_dbLocal);
    const ino_t inodeBefore = inodeOf(env.dbPath());
    dbfiles::SetCandidateHook([](const QString& p) { damage(p); });
    CompactDB();
    QCOMPARE(env.boxTexts(), QStringList{kCompactFailed});
    QCOMPARE(inodeOf(env.dbPath()), inodeBefore);
    QVERIFY(!QFileInfo::exists(env.dir() + "/Data/velkor.mdN"));
    QVERIFY(g_dbLocal.isOpen());
    QCOMPARE(counts(g_dbLocal), before);
    QVERIFY(g_dbLocal.integrityOk());
}

void tst_DbMaint::compactWithOpenRecordset() {
    TestEnv env;
    addRows(50);
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM Security");
    rs.moveNext();
    CompactDB();
    QCOMPARE(env.boxTexts(), QStringList{"The database was sucessfully compacted"});
    QCOMPARE(counts(g_dbLocal).value("Security"), 50);
}

void tst_DbMaint::backupToFolderAndBack() {
    TestEnv env;
    addRows(40);
    const auto before = counts(g_dbLocal);
    g_strBackupPath = env.dir() + "/elsewhere/nested";
    const modAPI::CopyOutcome out = modAPI::BackupData();
    QVERIFY2(out.ok, qPrintable(out.message));
    const QString copy = g_strBackupPath + "/velkor.mdb";
    QVERIFY(QFileInfo(copy).isFile());
    QVERIFY(!QFileInfo::exists(copy + ".part"));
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
    QVERIFY(bytesOf(env.dir() + "/velkor_errors.log").contains("modAPI.BackupData"));
}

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
    QVERIFY(!oldCounts.contains("Security"));
    g_dbLocal.close();
    g_dbLocal = dao::Database();
    g_strRestoreFile = old;
    const modAPI::CopyOutcome out = modAPI::RestoreData();
    QVERIFY2(out.ok, qPrintable(out.message));
    QVERIFY(env.boxes.isEmpty());
    QCOMPARE(countsOf(env.dbPath()), oldCounts);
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
    const QByteArray before = [&]() {
        g_dbLocal.close();
        g_dbLocal = dao::Database();
        return bytesOf(env.dbPath());
    }();
    const QString bad = env.dir() + "/bad.mdb";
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
    QTest::newRow("0 bytes") << "empty" << "is not a Velkor Contact Manager database (it has no table 'Contacts').";
    QTest::newRow("text") << "text" << "is not a Velkor Contact Manager database.";
    QTest::newRow("another program's database") << "foreign"
                                                 << "is not a Velkor Contact Manager database (it has no table 'Contacts').";
    QTest::newRow("a table missing") << "noAppts" << "(it has no table 'Appts').";
    QTest::newRow("a key column missing") << "noContID" << "(table 'Contacts' has no column 'ContID').";
    QTest::newRow("an older version's database") << "older" << "";
    QTest::newRow("a good backup") << "good" << "";
}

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
            db.executeNative("ALTER TABLE Contacts RENAME COLUMN ContID TO ContactNo");
        }
        db.close();
    }
    const QByteArray candidate = bytesOf(cand);
    g_strRestoreFile = cand;
    const modAPI::CopyOutcome out = modAPI::RestoreData();
    if (refusal.isEmpty()) {
        QVERIFY2(out.ok, qPrintable(out.message));
        QCOMPARE(countsOf(env.dbPath()), countsOf(cand));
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
    seams::setFileFault([&](FileStep s, const QString& path) {
        return int(s) == step && path.startsWith(env.dir() + "/Data/") ? err : 0;
    });
    g_strRestoreFile = backup;
    const modAPI::CopyOutcome out = modAPI::RestoreData();
    QVERIFY(!out.ok);
    QVERIFY2(out.message.startsWith(says), qPrintable(out.message));
    QVERIFY2(out.message.contains(dataDir), qPrintable(out.message));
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
    writeFile(part, "cut short");
    writeFile(part + "-journal", "cut short");
    QVERIFY(modAPI::BackupData().ok);
    QVERIFY(!QFileInfo::exists(part));
    QVERIFY(!QFileInfo::exists(part + "-journal"));
    QCOMPARE(countsOf(g_strBackupPath + "/velkor.mdb").value("Security"), 6);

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

void tst_DbMaint::swapsAreFlushed_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("temp");
    QTest::addColumn<QString>("final");
    QTest::addColumn<QString>("folder");
    QTest::newRow("compaction") << "compact" << "velkor.mdN" << "velkor.mdb" << "Data";
    QTest::newRow("backup") << "backup" << "velkor.mdb.part" << "velkor.mdb" << "Backup";
    QTest::newRow("restore") << "restore" << "velkor.mdb.restore" << "velkor.mdb" << "Data";
}

void tst_DbMaint::swapsAreFlushed() {
    QFETCH(QString, op);
    QFETCH(QString, temp);
    QFETCH(QString, final);
    QFETCH(QString, folder);
    TestEnv env;
    addRows(12);
    const QString saved = env.dir() + "/saved.mdb";
    TestEnv::makeDatabase(saved, TestEnv::Db::Base);
    recordSteps();
    if (op == "compact") {
        CompactDB();
        QCOMPARE(env.boxTexts(), QStringList{"The database was sucessfully compacted"});
    } else if (op == "backup") {
        g_strBackupPath = env.dir() + "/Backup";
        QVERIFY(modAPI::BackupData().ok);
    } else {
        g_dbLocal.close();
        g_dbLocal = dao::Database();
        g_strRestoreFile = saved;
        QVERIFY(modAPI::RestoreData().ok);
    }
    seams::setFileFault({});
    // The new file reaches the disk before it takes the name, and the folder after.
    const int rename = g_steps.indexOf("Rename " + final);
    QVERIFY2(rename > 0, qPrintable(g_steps.join(", ")));
    QCOMPARE(g_steps.at(rename - 1), "Sync " + temp);
    QCOMPARE(g_steps.value(rename + 1), "SyncFolder " + folder);
}

void tst_DbMaint::flushFailureKeepsOldFile() {
    TestEnv env;
    addRows(40);
    const auto before = counts(g_dbLocal);
    const ino_t inodeBefore = inodeOf(env.dbPath());
    seams::setFileFault([](FileStep s, const QString& path) { return s == FileStep::Sync && path.endsWith(".mdN") ? ENOSPC : 0; });
    CompactDB();
    seams::setFileFault({});
    QCOMPARE(env.boxTexts(), QStringList{kCompactFailed});
    QCOMPARE(inodeOf(env.dbPath()), inodeBefore);
    QVERIFY(!QFileInfo::exists(env.dir() + "/Data/velkor.mdN"));
    QVERIFY(g_dbLocal.isOpen());
    QCOMPARE(counts(g_dbLocal), before);
    QVERIFY(errorLog(env).contains("Disk full"));
}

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
        const qint64 pages = f.size() / 4096;
        f.seek((pages * 6 / 10) * 4096);
        f.write(QByteArray(int(pages * 3 / 10) * 4096, '\x44'));
    }
    env.openDatabase();
    WatchForDamage();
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
    QCoreApplication::processEvents();
    QVERIFY(env.boxes.isEmpty());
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
    dao::setDamageHandler({});
}

VK_TEST_MAIN(tst_DbMaint)
#include "tst_dbmaint.moc"
