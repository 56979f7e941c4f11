// The database a new program folder gets: made by the build's tool from the
// schema file, and current, so the first start neither upgrades it nor says so.
#include <sys/stat.h>

#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include "vktest.h"
#include <QtTest>
#include <sqlite3.h>

#include "foundation/modGeneral.h"
#include "foundation/schemaupgrade.h"
#include "testenv.h"

using namespace modGeneral;

namespace {
// Every table, column and index of a database file, as the file itself lists them.
QStringList schemaOf(const QString& path) {
    QStringList out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return {"?"};
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < 4; ++c) row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        out << row.join('|');
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}
}  // namespace

class TestShippedDb : public QObject {
    Q_OBJECT
private slots:
    void newProgramFolderStartsWithoutAnUpgrade() {
        TestEnv env(TestEnv::Db::None);
        const QString db = env.dbPath();
        QVERIFY(!QFile::exists(db));
        QProcess mkdb;
        mkdb.start(VK_MKDB, {VK_SCHEMA_FILE, db});
        QVERIFY(mkdb.waitForFinished(60000));
        QCOMPARE(mkdb.exitCode(), 0);
        QVERIFY(QFile::exists(db));
        const QStringList made = schemaOf(db);
        QVERIFY(made.size() > 39);

        // Start-up's part: open the folder's database and bring it up to date.
        env.openDatabase();
        QCOMPARE(g_dbLocal.tableNames().size(), 41);
        UpdateDatabase();
        QCOMPARE(env.boxTexts(), QStringList());
        QVERIFY(TableExists("Security"));
        QVERIFY(FieldExists("Company", "Increment"));
        g_dbLocal.close();
        QCOMPARE(schemaOf(db), made);
    }

    // The practice's contacts are the user's alone from the first build, whatever the umask.
    void newDatabaseIsTheOwnersOnly() {
        const mode_t umaskBefore = ::umask(022);
        const auto restoreUmask = qScopeGuard([umaskBefore] { ::umask(umaskBefore); });
        TestEnv env(TestEnv::Db::None);
        QProcess mkdb;
        mkdb.start(VK_MKDB, {VK_SCHEMA_FILE, env.dbPath()});
        QVERIFY(mkdb.waitForFinished(60000));
        QCOMPARE(mkdb.exitCode(), 0);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(env.dbPath()).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
    }

    void existingDatabaseIsLeftAlone() {
        TestEnv env(TestEnv::Db::Base);
        g_dbLocal.execute("INSERT INTO Company (CompName) VALUES ('Kept')");
        g_dbLocal.close();
        const QStringList before = schemaOf(env.dbPath());
        QProcess mkdb;
        mkdb.start(VK_MKDB, {VK_SCHEMA_FILE, env.dbPath()});
        QVERIFY(mkdb.waitForFinished(60000));
        QCOMPARE(mkdb.exitCode(), 0);
        QCOMPARE(schemaOf(env.dbPath()), before);
        env.openDatabase();
        QCOMPARE(g_dbLocal.openRecordset("SELECT CompName FROM Company").text("CompName"), QString("Kept"));
    }
};

VK_TEST_MAIN(TestShippedDb)
#include "tst_shippeddb.moc"
