// Compaction, backup and restore of the database file.
#include <QtTest>

#include <sys/stat.h>

#include <QDialog>
#include <QFile>

#include "foundation/dbmaint.h"
#include "foundation/modGeneral.h"
#include "foundation/screenhooks.h"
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

const QString kCompactFailed = "An un-known error occurred while Compacting the Database!\nSorry for the inconvenience";

}  // namespace

class tst_DbMaint : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void compactKeepsDataAndReplaces();
    void compactClosesOtherWindows();
    void compactRefusesExistingTarget();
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

void tst_DbMaint::compactRefusesExistingTarget() {
    TestEnv env;
    addRows(20);
    const QString target = env.dir() + "/Data/velkor.mdN";
    {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("left from an earlier run");
    }
    const auto before = counts(g_dbLocal);
    CompactDB();
    QCOMPARE(env.boxTexts(), QStringList{kCompactFailed});
    QCOMPARE(bytesOf(target), QByteArray("left from an earlier run"));
    QVERIFY(g_dbLocal.isOpen());
    QCOMPARE(counts(g_dbLocal), before);
    QCOMPARE(m_homeLoads, 1);
    QCOMPARE(m_main->statuses.last(), QString("Ready..."));
    QVERIFY(bytesOf(env.dir() + "/velkor_errors.log").contains("modGeneral.CompactDB"));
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

QTEST_MAIN(tst_DbMaint)
#include "tst_dbmaint.moc"
