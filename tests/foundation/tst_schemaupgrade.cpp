// Bringing an older database up to date at start-up.
#include <QtTest>
#include "vktest.h"
#include <sqlite3.h>

#include <QScopeGuard>

#include "foundation/characters.h"
#include "foundation/keptcounts.h"
#include "foundation/modGeneral.h"
#include "foundation/schemaupgrade.h"
#include "errorlog.h"
#include "fullvfs.h"
#include "otherprogram.h"
#include "sqltrace.h"
#include "steadyclock.h"
#include "testenv.h"

using namespace modGeneral;

namespace {
// Makes the file as an earlier release left it: names indexed in that release's order of
// NOCASE (every letter folded), without this program's mark of the indexes' order, and the
// header's user_version as another program set it.
void indexNamesTheEarlierWay(const QString& path, int userVersion) {
    // A connection of its own, not g_dbLocal, because the changed NOCASE below must not reach the
    // connection under test. The callers close g_dbLocal first and open it again afterwards.
    sqlite3* db = nullptr;
    // A comparison that fails here leaves only this helper; the calling test is marked as failed
    // but runs on.
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // Replaces SQLite's built-in NOCASE for this connection alone. A connection opened later
    // compares with the built-in one, which folds ASCII letters only, and so finds the indexes out
    // of order.
    sqlite3_create_collation(db, "NOCASE", SQLITE_UTF8, nullptr, [](void*, int n1, const void* p1, int n2, const void* p2) {
        return dao::compareText(QString::fromUtf8(static_cast<const char*>(p1), n1),
                                QString::fromUtf8(static_cast<const char*>(p2), n2));
    });
    // The version is put in before the other text is joined on, since that text has percent signs
    // of its own for printf. Contact 7 becomes "Łukasz 007" with the last name Olsen (7 % 5 is 2,
    // 7 % 2 is 1). REINDEX comes last, so that the indexes hold all the new rows in the replaced
    // order.
    const QString sql =
        QString("PRAGMA user_version = %1;").arg(userVersion) +
        "DELETE FROM NamedRows WHERE TableName = 'IndexOrder';"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
        "INSERT INTO Contacts (ContID, ShownName, LName, Setting) SELECT i, printf('%s %03d', "
        "CASE i % 5 WHEN 0 THEN 'Élan' WHEN 1 THEN 'élan' WHEN 2 THEN 'Łukasz' WHEN 3 THEN 'Eve' ELSE 'Zoë' END, i), "
        "CASE i % 2 WHEN 0 THEN 'Ørsted' ELSE 'Olsen' END, 'Default' FROM n;"
        "INSERT INTO Projects (ProjID, PName) VALUES (1, 'Überdach'), (2, 'Umbau'), (3, 'über');"
        "REINDEX NOCASE;";
    // The result is compared after the close, because a failing QCOMPARE returns at once and would
    // leave the connection open.
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(rc, SQLITE_OK);
}
}  // namespace

// The tests share one pattern: a TestEnv gives a base file, a current one or none, the test takes
// something away or spoils it, UpdateDatabase runs, and the outcome is read through g_dbLocal or,
// for what other programs see, through otherProgramRows on the file's path. The message boxes are
// gathered in env.boxes, so an empty list there means that the upgrade was silent.
class TestSchemaUpgrade : public QObject {
    Q_OBJECT
private slots:
    void baseDatabaseGainsEverything() {
        TestEnv env(TestEnv::Db::Base);
        // The 24 tables are those marked as delivered in the test of the columns. The upgrade
        // makes 17 more, which gives the 41 below.
        QCOMPARE(g_dbLocal.tableNames().size(), 24);
        UpdateDatabase();
        QCOMPARE(g_dbLocal.tableNames().size(), 41);
        // One box comes before the work and one after it, so the list is compared in that order as
        // well as by its texts.
        QCOMPARE(env.boxTexts(), (QStringList{"The database is not current.\nIt will be updated for you automatically",
                                              "Update Complete."}));
        QCOMPARE(env.boxes[0].title, QString("Updating Database"));
        QCOMPARE(env.boxes[1].title, QString("Velkor Contact Manager"));
        // These four are the columns the upgrade adds to tables that the base file already has;
        // they are the ones marked "+" in the test of the columns.
        for (const auto& [table, field] : QList<QPair<QString, QString>>{
                 {"Appts", "ConsultantID"}, {"Appts", "StatusRefNum"}, {"Remind", "fkToDoCons"}, {"Company", "Increment"}})
            QVERIFY2(g_dbLocal.fieldExists(table, field), qPrintable(table + "." + field));
        // The filter takes any index name that holds ConsultantID, so a second index over the
        // column under a longer name would fail here too.
        QCOMPARE(g_dbLocal.indexNames("Appts").filter("ConsultantID").size(), 1);
        QVERIFY(!g_dbLocal.indexNames("Company").contains("Increment"));
        QCOMPARE(g_dbLocal.indexNames("CPhoneConsult"), (QStringList{"PrimaryKey", "fkContID", "RefNum", "PhoneNum"}));
        QCOMPARE(g_dbLocal.indexNames("CApptStatus"), QStringList{"StatusRefNum"});
        QCOMPARE(g_dbLocal.indexNames("Security"), (QStringList{"PrimaryKey", "RefNum"}));
        // Skips the first two columns and looks at the next three, which is enough to show that
        // the days come in order with two columns to a day.
        QCOMPARE(g_dbLocal.fieldNames("ConsSchedule").mid(2, 3), (QStringList{"Mon1", "Mon2", "Tue1"}));
        // Everything created is empty, and the new tables take rows.
        QCOMPARE(g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM Security").toLong("N"), 0);
        // seek works on the index chosen by setIndex, so that is set first. The table is empty, so
        // its AutoNumber gives the new row 1, which is the value looked for.
        dao::Recordset st = g_dbLocal.openTable("CApptStatus");
        st.setIndex("StatusRefNum");
        st.addNew();
        st.set("Description", "Booked");
        st.update();
        st.seek("=", 1);
        QVERIFY(!st.noMatch());
        QCOMPARE(st.text("Description"), QString("Booked"));
    }

    void secondRunDoesNothing() {
        TestEnv env(TestEnv::Db::Current);
        // The current file has nothing to gain, so both a box and a changed list of tables would
        // mean that the upgrade did work it had already done.
        const QStringList before = g_dbLocal.tableNames();
        UpdateDatabase();
        QVERIFY(env.boxes.isEmpty());
        QCOMPARE(g_dbLocal.tableNames(), before);
    }

    // A file whose name indexes an earlier program ordered its own way (every letter folded,
    // accents after letters), as SQLite's NOCASE does not: SQLite's own check finds them
    // out of order. The header's user_version is another program's to set: the program
    // neither reads its mark there nor writes over it.
    void namesIndexedInAnotherOrderArePutInSQLiteOrderOnce_data() {
        QTest::addColumn<int>("userVersion");
        // The outcome must be the same for each of these: the program's mark is a row of
        // NamedRows, and the header's number has no say in whether the work is done.
        QTest::newRow("user_version 0") << 0;
        QTest::newRow("user_version 1, set by another program") << 1;
        QTest::newRow("user_version 7, set by another program") << 7;
    }
    void namesIndexedInAnotherOrderArePutInSQLiteOrderOnce() {
        QFETCH(int, userVersion);
        TestEnv env(TestEnv::Db::Current);
        // The file is closed before its indexes are rebuilt from outside and opened again below,
        // so the upgrade starts on a fresh connection to the changed file.
        g_dbLocal.close();
        indexNamesTheEarlierWay(env.dbPath(), userVersion);
        // Proves the starting point: were the indexes in order already, the "ok" after the upgrade
        // would show nothing.
        QVERIFY(otherProgramRows(env.dbPath(), "PRAGMA integrity_check") != QStringList{"ok"});
        env.openDatabase();
        // What the user sees meanwhile, and that another program writes between the steps.
        QList<UpgradeProgress> seen;
        int otherWrites = 0;
        // Runs at each report of progress. A QVERIFY in here leaves only the lambda, not the test,
        // but still marks the test as failed.
        SetUpgradeProgressHandler([&](const UpgradeProgress& p) {
            // With a transaction open at this moment, the other program's write below could meet a
            // locked file.
            QVERIFY(!g_dbLocal.inTransaction());
            seen << p;
            // Picks a report that lies between two steps, neither the first nor the last, and
            // writes just once. ProjID 9 is free, since the helper used 1 to 3.
            if (p.done > 0 && p.done < p.total && otherWrites == 0) {
                otherProgram(env.dbPath(), "INSERT INTO Projects (ProjID, PName) VALUES (9, 'Zwischen')");
                ++otherWrites;
            }
        });
        // The handler refers to local variables, so it has to be taken away even when a comparison
        // leaves the test early. Declared after them, the guard runs before they are gone.
        const auto restore = qScopeGuard([] { SetUpgradeProgressHandler({}); });
        UpdateDatabase();
        QCOMPARE(otherProgramRows(env.dbPath(), "PRAGMA integrity_check"), QStringList{"ok"});
        // The header's number is read back as it was set, 0, 1 or 7, though the indexes were
        // rebuilt meanwhile.
        QCOMPARE(otherProgramRows(env.dbPath(), "PRAGMA user_version"), QStringList{QString::number(userVersion)});
        // The mark records which order the indexes are in, as a number in the Named column, so it
        // is compared with the program's current one and not just looked for.
        QCOMPARE(otherProgramRows(env.dbPath(), "SELECT Named FROM NamedRows WHERE TableName = 'IndexOrder'"),
                 QStringList{QString::number(indexorder::kCurrent)});
        QVERIFY(env.boxes.isEmpty());
        // More than three reports mean that the work was split into steps and not announced just
        // at its start and end.
        QVERIFY2(seen.size() > 3, qPrintable(QString::number(seen.size())));
        QVERIFY2(seen.first().text.contains("once"), qPrintable(seen.first().text));
        // The reports start from nothing done and finish with done equal to total, so a display
        // fed by them begins empty and ends full.
        QCOMPARE(seen.first().done, 0);
        QCOMPARE(seen.last().done, seen.last().total);
        // Without this, a run that gave no report between two steps would pass without the other
        // program having written at all.
        QCOMPARE(otherWrites, 1);
        // The row written halfway is still there, so the steps after it did not undo or replace
        // another program's work.
        QCOMPARE(otherProgramRows(env.dbPath(), "SELECT PName FROM Projects WHERE ProjID = 9"), QStringList{"Zwischen"});
        // Marked done: the next start-up leaves the indexes alone.
        seen.clear();
        // The handler is still set, so progress reported by this second run would land in the
        // cleared list.
        const QStringList again = statementsOf([] { UpdateDatabase(); });
        QCOMPARE(again.filter("REINDEX", Qt::CaseInsensitive), QStringList());
        QVERIFY(seen.isEmpty());
        QVERIFY(env.boxes.isEmpty());
    }

    // Another program that waited for a step gets the file before the next one: each write
    // is followed by a pause as long as it took, up to 100 ms, timed on the steady clock
    // (a wall clock's whole seconds made most pauses none).
    void eachStepIsFollowedByAPauseAsLongAsItTook() {
        TestEnv env(TestEnv::Db::Current);
        g_dbLocal.close();
        indexNamesTheEarlierWay(env.dbPath(), 0);
        env.openDatabase();
        // Stands in for the steady clock from before the upgrade starts. Time moves when the test
        // advances it, and the pauses asked for are noted for takeSleeps, so the result does not
        // depend on the machine's speed.
        HeldSteadyClock clock;
        // SQLite's trace takes a plain function and one pointer, so the lambda cannot capture.
        // What it needs travels in this struct.
        struct Took {
            HeldSteadyClock* clock;
            QList<qint64> expected;
        } took{&clock, {}};
        // Each rebuild takes its time: those of projects long, the others short.
        auto onStmt = [](unsigned, void* ctx, void* p, void*) {
            auto* t = static_cast<Took*>(ctx);
            const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(p)));
            // The trace reports other statements as well; those take no time on the held clock and
            // add no expected pause.
            if (!sql.startsWith("REINDEX")) return 0;
            // One time lies above the limit and one below it: 700 ms must give a pause of 100 and
            // 30 ms a pause of 30. The name of the index in the statement decides which applies.
            const qint64 ms = sql.contains("Projects_") ? 700 : 30;
            // The clock moves while the statement is being run, so the upgrade measures the
            // rebuild as having taken that long.
            t->clock->advance(ms);
            t->expected << std::min<qint64>(ms, 100);
            return 0;
        };
        sqlite3_trace_v2(g_dbLocal.handle(), SQLITE_TRACE_STMT, onStmt, &took);
        UpdateDatabase();
        // The trace is taken off before the results are read, so later statements on this
        // connection cannot add to the expected pauses.
        sqlite3_trace_v2(g_dbLocal.handle(), 0, nullptr, nullptr);
        // Makes sure that both a long and a short rebuild took place; otherwise the limit or the
        // equal pause would go untested.
        QVERIFY(took.expected.contains(100) && took.expected.contains(30));
        // Compares the whole list in order: one pause for each rebuild, of the right length, and
        // no other pause during the upgrade.
        QCOMPARE(clock.takeSleeps(), took.expected);
        QCOMPARE(otherProgramRows(env.dbPath(), "PRAGMA integrity_check"), QStringList{"ok"});
    }

    // Text of ASCII alone sorts alike in both orders: a file from before has rebuilt only the
    // indexes over a column that holds more (here a project's name, in a row far past the
    // first rows read), and nothing of what its other tables hold.
    void onlyIndexesOverTextBeyondAsciiAreRebuilt() {
        TestEnv env(TestEnv::Db::Current);
        g_dbLocal.close();
        // Three cases at once. The contacts are ASCII alone, the note has an accent in a column
        // whose indexes must not be rebuilt for it, and among 20002 projects one name begins with
        // Ü. Its rowid of 70000 leaves a wide gap after the others, so a look at the first rows,
        // or at a range of rowids near them, would miss it.
        otherProgram(env.dbPath(),
                     "DELETE FROM NamedRows WHERE TableName = 'IndexOrder';"
                     "INSERT INTO Contacts (ContID, ShownName, LName, Setting) VALUES (1, 'Olsen, Eve', 'Olsen', 'Default'),"
                     " (2, 'Smith, Ann', 'Smith', 'Default');"
                     "INSERT INTO Attach (fkContID, fkProjID, NType, TextBody) VALUES (1, 0, 'N', 'Café au lait');"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20001) "
                     "INSERT INTO Projects (ProjID, PName) SELECT i, printf('Umbau %05d', i) FROM n;"
                     "INSERT INTO Projects (rowid, ProjID, PName) VALUES (70000, 70000, 'Überdach');");
        env.openDatabase();
        const QStringList run = statementsOf([] { UpdateDatabase(); });
        QStringList rebuilt;
        // Takes the text between the first pair of double quotes, so REINDEX "Projects_PName"
        // gives Projects_PName.
        for (const QString& sql : run.filter("REINDEX", Qt::CaseInsensitive))
            rebuilt << sql.section('"', 1, 1);
        QVERIFY2(rebuilt.contains("Projects_PName"), qPrintable(rebuilt.join(' ')));
        // Holds when every rebuilt index belongs to Projects: an index of Contacts or Attach would
        // make the filtered list shorter than the whole.
        QVERIFY2(rebuilt.filter("Projects_").size() == rebuilt.size(), qPrintable(rebuilt.join(' ')));
        QCOMPARE(otherProgramRows(env.dbPath(), "PRAGMA integrity_check"), QStringList{"ok"});
        // The mark is written though some indexes were left alone, so the next start does not
        // search the rows again.
        QCOMPARE(otherProgramRows(env.dbPath(), "SELECT Named FROM NamedRows WHERE TableName = 'IndexOrder'"),
                 QStringList{QString::number(indexorder::kCurrent)});
        QVERIFY(env.boxes.isEmpty());
    }

    // On a full disk the work stops: the user is told why, the file stays as usable as it
    // was, unmarked, and the next start-up does the work.
    void indexesPutInOrderOnAFullDiskSaySoAndTryAgain() {
        // Comes before the TestEnv, because a database uses the file layer that was in place when
        // it was opened.
        fullvfs::install();
        TestEnv env(TestEnv::Db::Current);
        g_dbLocal.close();
        indexNamesTheEarlierWay(env.dbPath(), 0);
        env.openDatabase();
        {
            // The disk is full for as long as this object lives. The braces end that before the
            // checks and the second run, which needs room to write.
            FullDisk full;
            UpdateDatabase();
        }
        // One box for the whole failure, with the reason in its second line, and not one for each
        // index that could not be rebuilt.
        QCOMPARE(env.boxTexts(), QStringList{"The database's indexes could not be put in order. Velkor Contact "
                                             "Manager tries again at its next start.\nThe disk is full.\n"
                                             "Sorry for the inconvenience"});
        QVERIFY(errorLog(env).contains("modGeneral.UpdateDatabase IndexOrder"));
        // With the mark set, the next start would take the work as done and leave the indexes out
        // of order.
        QCOMPARE(otherProgramRows(env.dbPath(), "SELECT COUNT(*) FROM NamedRows WHERE TableName = 'IndexOrder'"),
                 QStringList{"0"});
        // The connection that met the full disk still reads all 400 contacts the helper put in.
        QCOMPARE(g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM Contacts").toLong("N"), 400);
        // Emptied so that the check after the second run sees that run's boxes alone. The same
        // connection serves for it, so the failure must not have left it unusable.
        env.boxes.clear();
        UpdateDatabase();
        QVERIFY(env.boxes.isEmpty());
        QCOMPARE(otherProgramRows(env.dbPath(), "PRAGMA integrity_check"), QStringList{"ok"});
        QCOMPARE(otherProgramRows(env.dbPath(), "SELECT Named FROM NamedRows WHERE TableName = 'IndexOrder'"),
                 QStringList{QString::number(indexorder::kCurrent)});
    }

    // A file of an earlier release gets the indexes of the names' order (accents folded) at
    // start-up. Another program, with nothing of the program's, keeps them as it writes:
    // SQLite's own check passes, and it reads the names from them in that order.
    void namesOrderIndexesAreMadeAndKeptByOtherPrograms() {
        TestEnv env(TestEnv::Db::Current);
        const QList<QPair<QString, QString>> made{{"Contacts", "NameOrder"},    {"Contacts", "SettingNameOrder"},
                                                  {"Projects", "NameOrder"},    {"Projects", "SettingNameOrder"},
                                                  {"Projects", "OpenByNameOrder"}, {"Consultants", "NameOrder"},
                                                  {"Consultants", "SettingNameOrder"}};
        for (const auto& [table, index] : made)
            if (g_dbLocal.indexNames(table).contains(index)) g_dbLocal.dropIndex(table, index);
        UpdateDatabase();
        QVERIFY(env.boxes.isEmpty());
        for (const auto& [table, index] : made)
            QVERIFY2(g_dbLocal.indexNames(table).contains(index), qPrintable(table + "." + index));
        // This contact is entered through the program's connection and renamed by the other
        // program below, which must take 'Zimmermann' out of the indexes and put 'Übel' in.
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName, Setting) VALUES (1, 'Zimmermann', 'Default')");
        otherProgram(env.dbPath(),
                     "INSERT INTO Contacts (ContID, ShownName, Setting) VALUES (2, 'Öztürk', 'Default'), "
                     "(3, 'Albers', 'Default'), (4, 'Ärger', 'Hidden'), (5, 'ober', 'Default');"
                     "UPDATE Contacts SET ShownName = 'Übel' WHERE ContID = 1;"
                     "INSERT INTO Projects (ProjID, PName, Setting) VALUES (1, 'Überdach', 'Default'), "
                     "(2, 'Umbau', 'Default'), (3, 'Uhr', 'Default');"
                     "INSERT INTO Consultants (ContID, ShownName, Setting) VALUES (1, 'Østby', 'Default'), "
                     "(2, 'Pettersen', 'Default'), (3, 'Olsen', 'Default')");
        // Shows that the other program's inserts and its update kept the new indexes in step with
        // the rows.
        QCOMPARE(otherProgramRows(env.dbPath(), "PRAGMA integrity_check"), QStringList{"ok"});
        // INDEXED BY makes the statement fail if that index cannot serve it, so the names are
        // known to come by way of the index named and not from a scan of the table. The file names
        // an index by its table first, as in Contacts_NameOrder.
        auto inOrder = [&](const QString& table, const QString& index, const QString& name, const QString& where) {
            return otherProgramRows(env.dbPath(), "SELECT " + name + " FROM " + table + " INDEXED BY " + table + "_" +
                                                      index + " WHERE " + where + " ORDER BY " +
                                                      dao::nameOrderSql(name));
        };
        // Accents are folded, so Ä sorts as A and Ö as O: 'Ärger' follows 'Albers', and 'ober'
        // stands before 'Öztürk' because b comes before z. The small letter of 'ober' makes no
        // difference.
        const QStringList contacts{"Albers", "Ärger", "ober", "Öztürk", "Übel"};
        QCOMPARE(inOrder("Contacts", "NameOrder", "ShownName", "ShownName IS NOT NULL"), contacts);
        // The same order without 'Ärger', whose setting is 'Hidden'.
        QCOMPARE(inOrder("Contacts", "SettingNameOrder", "ShownName", "Setting = 'Default'"),
                 (QStringList{"Albers", "ober", "Öztürk", "Übel"}));
        // With Ü read as U the third letters of nothing are needed: b, h and m after the U decide.
        // Compared by bytes, 'Überdach' would come last.
        QCOMPARE(inOrder("Projects", "NameOrder", "PName", "PName IS NOT NULL"),
                 (QStringList{"Überdach", "Uhr", "Umbau"}));
        // None of the three projects was given a status, so this condition takes them all and the
        // order is that of the index before.
        QCOMPARE(inOrder("Projects", "OpenByNameOrder", "PName", "Status IS NULL"),
                 (QStringList{"Überdach", "Uhr", "Umbau"}));
        QCOMPARE(inOrder("Consultants", "SettingNameOrder", "ShownName", "Setting = 'Default'"),
                 (QStringList{"Olsen", "Østby", "Pettersen"}));
    }

    void tableNamesIgnoreCase() {
        TestEnv env(TestEnv::Db::Base);
        // An older file may spell the consultant e-mail table and the users table differently.
        g_dbLocal.executeNative("CREATE TABLE CEMailConsult (RefNum INTEGER PRIMARY KEY AUTOINCREMENT, fkContID LONGINT)");
        // Both tables are made before the upgrade, in spellings that differ from the program's in
        // case alone. A comparison by exact name would take them as missing and try to make them
        // again.
        g_dbLocal.executeNative("CREATE TABLE security (RefNum INTEGER PRIMARY KEY AUTOINCREMENT, UserName VARCHAR(50))");
        UpdateDatabase();
        // No box appears with these two tables present, though the file still gains the others it
        // lacks.
        QVERIFY(env.boxes.isEmpty());
        // The filter ignores case, so a second table beside the first would show. The one left
        // keeps the file's spelling.
        QCOMPARE(g_dbLocal.tableNames().filter("CEmailConsult", Qt::CaseInsensitive), QStringList{"CEMailConsult"});
        QCOMPARE(g_dbLocal.tableNames().filter("Security", Qt::CaseInsensitive), QStringList{"security"});
        // The same number as for a base file without these two: they are counted in place of the
        // program's own, not beside them.
        QCOMPARE(g_dbLocal.tableNames().size(), 41);
    }

    void onlyUsersMissing() {
        TestEnv env(TestEnv::Db::Current);
        // A single missing table in an otherwise current file is enough to bring both boxes, the
        // one before the work and the one after it.
        g_dbLocal.executeNative("DROP TABLE Security");
        UpdateDatabase();
        QCOMPARE(env.boxes.size(), 2);
        QVERIFY(g_dbLocal.tableExists("Security"));
    }

    void existingColumnValuesStayEmpty() {
        TestEnv env(TestEnv::Db::Base);
        // The rows are entered before the upgrade, so they have to pass through the adding of the
        // columns.
        g_dbLocal.execute("INSERT INTO Appts (Subject, DateFrom) VALUES ('Checkup', #03/07/2012#)");
        g_dbLocal.execute("INSERT INTO Company (CompName) VALUES ('Acme')");
        UpdateDatabase();
        dao::Recordset a = g_dbLocal.openRecordset("SELECT * FROM Appts");
        // An added column must read as Null in older rows; a 0 would look like a number that
        // someone had entered.
        QVERIFY(a.isNull("ConsultantID"));
        QVERIFY(a.isNull("StatusRefNum"));
        QVERIFY(g_dbLocal.openRecordset("SELECT * FROM Company").isNull("Increment"));
    }

    void missingCompanyTableRaises() {
        TestEnv env(TestEnv::Db::Base);
        g_dbLocal.executeNative("DROP TABLE Company");
        const QStringList before = g_dbLocal.tableNames();
        // Caught by hand, and not with QVERIFY_THROWS_EXCEPTION, because the number and the text
        // of the error are checked as well. QFAIL leaves the test if nothing is thrown.
        try {
            UpdateDatabase();
            QFAIL("no error");
        } catch (const VbError& e) {
            QCOMPARE(e.number, 3343);
            // The end of the text is compared, with the missing table named in it; what stands
            // before that is left open.
            QVERIFY2(e.description.endsWith("is not a Velkor Contact Manager database (it has no table 'Company')."),
                     qPrintable(e.description));
        }
        // Without a base table the file is not upgraded at all: nothing is created.
        QCOMPARE(g_dbLocal.tableNames(), before);
        // CApptStatus is one of the tables the upgrade makes in a base file, so its absence shows
        // that the work stopped before that.
        QVERIFY(!g_dbLocal.tableExists("CApptStatus"));
        QVERIFY(env.boxes.isEmpty());
    }

    void emptyOrForeignFileIsNotUpgraded_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("0 bytes") << "empty";
        QTest::newRow("another program's") << "foreign";
    }
    void emptyOrForeignFileIsNotUpgraded() {
        QFETCH(QString, kind);
        // The environment starts without a database, so the test can put its own file at the path
        // which openDatabase uses later.
        TestEnv env(TestEnv::Db::None);
        if (kind == "foreign") {
            // A sound SQLite file that has a table, but none of the program's. It is closed so
            // that its content is complete on disk before it is read below.
            dao::Database db = dao::Database::create(env.dbPath());
            db.executeNative("CREATE TABLE Invoices (InvNo INTEGER PRIMARY KEY, Amount REAL)");
            db.close();
        } else {
            QFile f(env.dbPath());
            // Opening for writing creates the file, and with nothing written it stays at 0 bytes.
            // This QFile closes at the end of the block.
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QFile f(env.dbPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The bytes are kept before the program opens the file, so a change made by the opening
        // itself is found too, not just one made by the upgrade.
        const QByteArray before = f.readAll();
        f.close();
        env.openDatabase();
        // Opening such a file succeeds. It is turned away later, by the check for the base tables
        // and by UpdateDatabase.
        QVERIFY(g_dbLocal.isOpen());
        QVERIFY(!MissingBaseTables(g_dbLocal).isEmpty());
        QVERIFY_THROWS_EXCEPTION(VbError, UpdateDatabase());
        // Closed before the second reading, so that whatever the connection writes on closing is
        // part of the comparison.
        g_dbLocal.close();
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void olderDatabaseIsThisProgramsOwn() {
        TestEnv env(TestEnv::Db::Base);
        QCOMPARE(MissingBaseTables(g_dbLocal), QStringList());
        // All tables are still there, and just one column has another name. It is reported as
        // table and column, so the check looks further than the tables' names.
        g_dbLocal.executeNative("ALTER TABLE Projects RENAME COLUMN ProjID TO ProjectNo");
        QCOMPARE(MissingBaseTables(g_dbLocal), QStringList{"Projects.ProjID"});
    }

    void anOlderFileGainsEveryIndex() {
        TestEnv env(TestEnv::Db::Current);
        // Reads the names straight from the file's own catalogue, sorted, so that two lists
        // compare alike whatever order the indexes were made in. Those with the prefix sqlite_
        // belong to SQLite, which does not let them be dropped.
        auto allIndexes = [] {
            QStringList out;
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(g_dbLocal.handle(),
                               "SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%' "
                               "ORDER BY name", -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW) out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
            return out;
        };
        const QStringList delivered = allIndexes();
        // Two known names make sure that the list was really read; an empty one would let the
        // comparison at the end pass with nothing restored.
        QVERIFY(delivered.contains("Attach_GeneralNotes"));
        QVERIFY(delivered.contains("Contacts_SettingShownName"));
        // A file without any of them, as one made before they existed.
        for (const QString& name : delivered) g_dbLocal.executeNative("DROP INDEX \"" + name + "\"");
        // Confirms that the file has lost them all before the upgrade is asked to bring them back.
        QVERIFY(allIndexes().isEmpty());
        UpdateDatabase();
        QVERIFY(env.boxes.isEmpty());
        QCOMPARE(allIndexes(), delivered);
    }

    // An index made by an older build with fewer columns is made again with all of
    // them; one that has its columns already is left alone.
    void anOlderFileGainsTheGrownIndexes() {
        TestEnv env(TestEnv::Db::Current);
        // indexFields gives an index's columns joined by commas in their order, and an empty
        // string for an index that does not exist. The first two lines also fix what the upgrade
        // has to arrive at.
        QCOMPARE(g_dbLocal.indexFields("ToDo", "OpenByDue"), QString("Completed,Private,DueDate,DueTime,RefNum,Subject"));
        QCOMPARE(g_dbLocal.indexFields("Projects", "PNameProjID"), QString("PName,ProjID,Status"));
        QCOMPARE(g_dbLocal.indexFields("Projects", "NoSuchIndex"), QString());
        g_dbLocal.dropIndex("ToDo", "OpenByDue");
        // The same name and the same leading columns, but without RefNum and Subject. A check for
        // the name alone would take this index as present and leave it short.
        g_dbLocal.createIndex("ToDo", {"OpenByDue", "Completed,Private,DueDate,DueTime", false});
        g_dbLocal.dropIndex("Projects", "PNameProjID");
        g_dbLocal.createIndex("Projects", {"PNameProjID", "PName,ProjID", false});
        // A row is in the table before the upgrade, so the index made again has to take in
        // existing data. It is read back by name at the end.
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName, Status) VALUES (1, 'Roof', 'Open')");
        // Kept for comparison: this index was not shortened, and its columns must be the same
        // afterwards.
        const QString settingBefore = g_dbLocal.indexFields("Projects", "SettingPName");
        UpdateDatabase();
        QVERIFY(env.boxes.isEmpty());
        QCOMPARE(g_dbLocal.indexFields("ToDo", "OpenByDue"), QString("Completed,Private,DueDate,DueTime,RefNum,Subject"));
        QCOMPARE(g_dbLocal.indexFields("Projects", "PNameProjID"), QString("PName,ProjID,Status"));
        QCOMPARE(g_dbLocal.indexFields("Projects", "SettingPName"), settingBefore);
        QCOMPARE(g_dbLocal.openRecordset("SELECT PName FROM Projects ORDER BY PName").text("PName"), QString("Roof"));
    }

    // An index the file will not take is logged under its name; the others are still made.
    void anIndexThatCannotBeMadeIsLogged() {
        TestEnv env(TestEnv::Db::Current);
        g_dbLocal.dropIndex("Contacts", "ShownName");
        // From here SQLite refuses writes on this connection, so making the index fails.
        // UpdateDatabase must return all the same, or its error would end the test here.
        g_dbLocal.executeNative("PRAGMA query_only = ON");
        UpdateDatabase();
        g_dbLocal.executeNative("PRAGMA query_only = OFF");
        // Confirms that the index really could not be made, so the entry in the log belongs to a
        // true failure.
        QVERIFY(!g_dbLocal.indexNames("Contacts").contains("ShownName"));
        const QString log = errorLog(env);
        QVERIFY2(log.contains("modGeneral.CreateMissingIndexes Contacts.ShownName"), qPrintable(log));
    }

    void noDatabaseRaisesAtIncrement() {
        TestEnv env(TestEnv::Db::None);
        // Without an open database the question is answered with false and raises nothing, while
        // the upgrade does raise an error.
        QVERIFY(!TableExists("Contacts"));
        QVERIFY_THROWS_EXCEPTION(VbError, UpdateDatabase());
    }

    // The names counts of a file made before them (or missing a part) are counted from its
    // rows, with the triggers that keep them; then every write keeps them right.
    void aFileGainsItsNamesCounts_data() {
        QTest::addColumn<QStringList>("drop");
        // The triggers that keep the counts of names: three for each table, one for each kind of
        // write.
        const QStringList triggers{"Contacts_NamedRowsInsert", "Contacts_NamedRowsDelete", "Contacts_NamedRowsUpdate",
                                   "Projects_NamedRowsInsert", "Projects_NamedRowsDelete", "Projects_NamedRowsUpdate"};
        QStringList all;
        for (const QString& t : triggers) all << "DROP TRIGGER " + t;
        // Takes away the triggers as well as the table they write to, which leaves the file with
        // no names counts at all.
        QTest::newRow("made before them") << (all << "DROP TABLE NamedRows");
        // The counts are also set to 7. If the upgrade made the trigger again without counting the
        // rows, that 7 would remain.
        QTest::newRow("a trigger missing") << QStringList{"DROP TRIGGER Contacts_NamedRowsUpdate",
                                                          "UPDATE NamedRows SET Named = 7"};
        QTest::newRow("the table missing") << QStringList{"DROP TABLE NamedRows"};
        // A trigger of an older release (it missed the rows a REPLACE takes back), the count wrong.
        QTest::newRow("an older trigger")
            << QStringList{"DROP TRIGGER Contacts_NamedRowsInsert",
                           "CREATE TRIGGER Contacts_NamedRowsInsert AFTER INSERT ON Contacts WHEN NEW.ShownName IS NOT NULL "
                           "BEGIN UPDATE NamedRows SET Named = Named + 1 WHERE TableName = 'Contacts'; END",
                           "UPDATE NamedRows SET Named = 9 WHERE TableName = 'Contacts'"};
        QTest::newRow("a count of writes missing")
            << QStringList{"DROP TRIGGER Attach_Writes_NamedRowsInsert", "DELETE FROM NamedRows WHERE TableName = 'ToDo.Writes'"};
    }
    void aFileGainsItsNamesCounts() {
        QFETCH(QStringList, drop);
        TestEnv env(TestEnv::Db::Current);
        // Each table gets one row without a name, so the right counts are 2 of 3 contacts and 1 of
        // 2 projects, and a count of all rows would fail.
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (1, 'Ann'), (2, NULL), (3, 'Bob')");
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName) VALUES (1, 'Roof'), (2, NULL)");
        for (const QString& sql : drop) g_dbLocal.executeNative(sql);
        UpdateDatabase();
        QVERIFY(env.boxes.isEmpty());
        auto kept = [](const QString& table) {
            dao::Recordset rs = g_dbLocal.openRecordset("SELECT Named FROM NamedRows WHERE TableName = ?", {table});
            // The value -1 tells a missing row of NamedRows from a count that is there and 0.
            return rs.eof() ? -1 : int(rs.toLong("Named"));
        };
        QCOMPARE(kept("Contacts"), 2);
        QCOMPARE(kept("Projects"), 1);
        // Contact 2 gains a name, which makes three, and the deletion of contact 1 brings the
        // count back to 2. The new project takes the other count from 1 to 2.
        g_dbLocal.execute("UPDATE Contacts SET ShownName = 'Cy' WHERE ContID = 2");
        g_dbLocal.execute("DELETE FROM Contacts WHERE ContID = 1");
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName) VALUES (3, 'Gate')");
        QCOMPARE(kept("Contacts"), 2);
        QCOMPARE(kept("Projects"), 2);
        // The counts, their notes of a replaced row, the counts of writes and the indexes' order.
        QCOMPARE(g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM NamedRows").toLong("N"),
                 2 * keptcounts::all().size() + keptcounts::writtenTables().size() + 1);
        // Every write to a table of a long list is counted, whichever program makes it.
        for (const QString& t : keptcounts::writtenTables()) QVERIFY2(keptcounts::writesTo(g_dbLocal, t), qPrintable(t));
        // Each of the three statements that follow touches one row, an insert, an update and a
        // delete, so the count must grow by 3. It is compared with its earlier value because it
        // counts writes and does not fall when rows go.
        const qint64 notes = *keptcounts::writesTo(g_dbLocal, "Attach");
        otherProgram(env.dbPath(), "INSERT INTO Attach (fkContID, NType, TextBody) VALUES (3, 'N', 'a'); "
                                   "UPDATE Attach SET TextBody = 'b'; DELETE FROM Attach");
        QCOMPARE(*keptcounts::writesTo(g_dbLocal, "Attach"), notes + 3);
    }

    // Every count the file keeps stays the count of its rows through another program's
    // writes: rows added, changed in and out of the count (Nulls, empty names, other
    // settings, ticks), deleted, and replaced (INSERT or UPDATE OR REPLACE, which SQLite
    // does without DELETE triggers unless recursive_triggers is on), either way.
    void everyKeptCountFollowsTheWrites_data() {
        QTest::addColumn<QString>("mode");
        // The setting belongs to a connection and is not stored in the file, so the text is put in
        // front of each write.
        QTest::newRow("recursive triggers off") << "PRAGMA recursive_triggers = 0; ";
        QTest::newRow("recursive triggers on") << "PRAGMA recursive_triggers = 1; ";
    }
    void everyKeptCountFollowsTheWrites() {
        QFETCH(QString, mode);
        TestEnv env(TestEnv::Db::Current);
        const QString path = g_dbLocal.path();
        // Each statement builds on the rows left by those before it, so their order matters. Near
        // the end, contact 8, Hal, takes the key 7 and Fay's row goes; his move to 5 is ignored
        // because Cy has that key; then he moves to the free 9. The count must follow in the first
        // case, where a row vanishes without a DELETE, and stay as it is in the other two.
        const QStringList writes{
            "INSERT INTO Contacts (ContID, ShownName, Setting) VALUES (1, 'Ann', 'Default'), (2, NULL, 'Default'), "
            "(3, '', 'Default'), (4, 'Bob', 'Hidden'), (5, 'Cy', NULL), (6, 'Di', 'default')",
            "UPDATE Contacts SET Setting = 'Default' WHERE ContID IN (4, 5)",
            "UPDATE Contacts SET ShownName = 'Eve' WHERE ContID IN (2, 3)",
            "UPDATE Contacts SET ShownName = NULL WHERE ContID = 1",
            "UPDATE Contacts SET Setting = 'Private' WHERE ContID = 6",
            "DELETE FROM Contacts WHERE ContID IN (3, 4)",
            "INSERT INTO Projects (ProjID, PName, Status) VALUES (1, 'Roof', NULL), (2, NULL, 'Closed'), "
            "(3, 'Wall', 'Active'), (4, 'Gate', 'complete')",
            "UPDATE Projects SET Status = 'Complete' WHERE ProjID IN (1, 4)",
            "UPDATE Projects SET Status = NULL, PName = 'Door' WHERE ProjID = 2",
            "DELETE FROM Projects WHERE ProjID = 3",
            "INSERT INTO ToDo (RefNum, Subject, Completed, Private) VALUES (1, 'Call', 0, 0), (2, NULL, 0, 0), "
            "(3, 'Mail', 1, 0), (4, 'Pay', 0, 1)",
            "UPDATE ToDo SET Completed = 1 WHERE RefNum = 1",
            "UPDATE ToDo SET Private = 0, Subject = NULL WHERE RefNum = 4",
            "UPDATE ToDo SET Subject = 'Fix' WHERE RefNum = 2",
            "DELETE FROM ToDo WHERE RefNum = 3",
            "INSERT OR REPLACE INTO Contacts (ContID, ShownName, Setting) VALUES (1, 'Ann', 'Default'), "
            "(2, NULL, 'Default'), (5, 'Cy', 'Default'), (7, 'Fay', 'Default')",
            "REPLACE INTO Contacts (ContID, ShownName, Setting) SELECT ContID, ShownName, Setting FROM Contacts",
            "INSERT OR IGNORE INTO Contacts (ContID, ShownName, Setting) VALUES (7, 'Gus', 'Default')",
            "INSERT INTO Contacts (ContID, ShownName, Setting) VALUES (8, 'Hal', 'Default')",
            "UPDATE OR REPLACE Contacts SET ContID = 7 WHERE ContID = 8",
            "UPDATE OR IGNORE Contacts SET ContID = 5 WHERE ContID = 7",
            "UPDATE Contacts SET ContID = 9 WHERE ContID = 7",
            "INSERT OR REPLACE INTO Projects (ProjID, PName, Status) VALUES (1, 'Roof', 'Active'), (2, NULL, NULL), "
            "(5, 'Shed', NULL)",
            "INSERT OR REPLACE INTO ToDo (RefNum, Subject, Completed, Private) VALUES (1, 'Call', 0, 0), "
            "(2, NULL, 0, 0), (6, 'Ask', 0, 0)",
            "UPDATE OR REPLACE ToDo SET RefNum = 1 WHERE RefNum = 6",
            "DELETE FROM ToDo",
        };
        for (const QString& sql : writes) {
            // Compared after each write and not once at the end, where two errors in opposite
            // directions could cancel out.
            otherProgram(path, mode + sql);
            for (const keptcounts::Count& c : keptcounts::all()) {
                const QString table = QLatin1String(c.table);
                // The kept number is read on the program's own connection, so it also shows that
                // the other program's write has reached it.
                const int kept = int(g_dbLocal.openRecordset(keptcounts::countSql(c.name)).toLong("N"));
                // The count from the rows uses the condition belonging to the kept count, with the
                // table's name put in at its place marker. The two numbers come from separate
                // sources, the triggers and the rows.
                const int counted = int(g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM " + table + " WHERE " +
                                                                QString::fromLatin1(c.condition).arg(table))
                                            .toLong("N"));
                QVERIFY2(kept == counted, qPrintable(QString("%1 after \"%2\": kept %3, counted %4")
                                                         .arg(c.name, sql).arg(kept).arg(counted)));
                // The triggers must still be recognised as the right ones, or the program could
                // not rely on a number that happens to be correct.
                QVERIFY(keptcounts::keptByTriggers(g_dbLocal, c.name));
            }
        }
        // The answer is given for each count by itself: with one trigger gone the count of open
        // public entries is no longer kept, while another count over the same table still is.
        otherProgram(path, "DROP TRIGGER ToDo_OpenPublic_NamedRowsUpdate");
        QVERIFY(!keptcounts::keptByTriggers(g_dbLocal, keptcounts::kOpenPublicToDo));
        QVERIFY(keptcounts::keptByTriggers(g_dbLocal, keptcounts::kToDoWithSubject));
    }

    // Writes of another program (a plain connection, none of this program's functions)
    // that meet a row by its rowid, which Contacts and Projects keep beside their key, or
    // leave a replaced row's note unused (an upsert, INSERT OR IGNORE): each kept count
    // stays the count of its rows. Plain inserts, updates and deletes beside them.
    void keptCountsStayTrueWhateverMeetsARow_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("writes");
        // The rowid is looked up from the key in the statement itself, since the two need not be
        // equal.
        const QString rowidOf = "(SELECT rowid FROM Contacts WHERE ContID = %1)";
        const QString projRowidOf = "(SELECT rowid FROM Projects WHERE ProjID = %1)";
        for (const bool recursive : {false, true}) {
            const QString mode = recursive ? "PRAGMA recursive_triggers = 1; " : "PRAGMA recursive_triggers = 0; ";
            const char* m = recursive ? "recursive triggers on" : "recursive triggers off";
            // The ordinary writes: a name set to Null, a key changed to a free one, and rows added
            // and deleted. Nothing is replaced here.
            QTest::addRow("plain insert, update, delete, %s", m) << mode << QStringList{
                "INSERT INTO Contacts (ContID, ShownName, Setting) VALUES (10, 'Kim', 'Default')",
                "UPDATE Contacts SET ShownName = NULL WHERE ContID = 1",
                "UPDATE Contacts SET ContID = 11 WHERE ContID = 10",
                "DELETE FROM Contacts WHERE ContID = 2",
                "INSERT INTO Projects (ProjID, PName) VALUES (10, 'Gate')",
                "DELETE FROM Projects WHERE ProjID = 1"};
            // Contact 1 is replaced by a row like itself, and contact 3 goes from no name to 'Cy'.
            // Project 1 loses its name in the exchange, and project 3 is new, so it replaces
            // nothing.
            QTest::addRow("INSERT OR REPLACE by ContID, %s", m) << mode << QStringList{
                "INSERT OR REPLACE INTO Contacts (ContID, ShownName, Setting) VALUES (1, 'Ann', 'Default'), "
                "(3, 'Cy', 'Default')",
                "INSERT OR REPLACE INTO Projects (ProjID, PName) VALUES (1, NULL), (3, 'Shed')"};
            // The new contact 50 has a free key but the rowid of contact 1, so Ann's row goes
            // without its ContID being met. The statement after it does the same to the whole
            // table: contact 2 comes back on its old rowid as 102.
            QTest::addRow("INSERT OR REPLACE by rowid, %s", m) << mode << QStringList{
                "INSERT OR REPLACE INTO Contacts (rowid, ContID, ShownName, Setting) VALUES (" + rowidOf.arg(1) +
                    ", 50, 'Lee', 'Default')",
                "INSERT OR REPLACE INTO Contacts (rowid, ContID, ShownName, Setting) SELECT rowid, ContID + 100, "
                "ShownName, Setting FROM Contacts",
                "INSERT OR REPLACE INTO Projects (rowid, ProjID, PName) SELECT rowid, ProjID + 100, PName FROM Projects"};
            // One new row meets two: Ann's by rowid and Bob's by ContID. Both go and 'Both' stays,
            // so the contacts with a name fall from three to two, and a trigger that allowed for a
            // single replaced row would be off by one.
            QTest::addRow("INSERT OR REPLACE by rowid and ContID at once, %s", m) << mode << QStringList{
                "INSERT OR REPLACE INTO Contacts (rowid, ContID, ShownName, Setting) VALUES (" + rowidOf.arg(1) +
                    ", 2, 'Both', 'Default')",
                "INSERT OR REPLACE INTO Projects (rowid, ProjID, PName) VALUES (" + projRowidOf.arg(1) + ", 2, 'Both')"};
            // Contact 1 moves to the rowid of contact 2 and keeps its own key, so Bob's row goes
            // although no ContID was changed. The projects do the same with 1 and 2.
            QTest::addRow("UPDATE OR REPLACE by rowid, %s", m) << mode << QStringList{
                "UPDATE OR REPLACE Contacts SET rowid = " + rowidOf.arg(2) + " WHERE ContID = 1",
                "UPDATE OR REPLACE Contacts SET rowid = " + rowidOf.arg(4) + ", ContID = 3 WHERE ContID = 2",
                "UPDATE OR REPLACE Projects SET rowid = " + projRowidOf.arg(2) + " WHERE ProjID = 1"};
            // Contact 1 exists, so the insert turns into an update and replaces nothing. The next
            // statement names the key but sets it to its own value; a note left over from the
            // upsert must not be counted there.
            QTest::addRow("upsert, then an update naming ContID, %s", m) << mode << QStringList{
                "INSERT INTO Contacts (ContID, ShownName, Setting) VALUES (1, 'Ann', 'Default') "
                "ON CONFLICT(ContID) DO UPDATE SET ShownName = excluded.ShownName",
                "UPDATE Contacts SET ContID = ContID, JobTitle = 'Chef' WHERE ContID = 2",
                "INSERT INTO Projects (ProjID, PName) VALUES (1, 'Roof') ON CONFLICT(ProjID) DO UPDATE SET PName = "
                "excluded.PName",
                "UPDATE Projects SET ProjID = ProjID WHERE ProjID = 2"};
            // Contact 2 exists, so the insert is dropped. The update of another contact follows at
            // once, where a note left unused would turn up as a wrong count.
            QTest::addRow("INSERT OR IGNORE, then an update naming ContID, %s", m) << mode << QStringList{
                "INSERT OR IGNORE INTO Contacts (ContID, ShownName, Setting) VALUES (2, 'Bob', 'Default')",
                "UPDATE Contacts SET ContID = ContID WHERE ContID = 1"};
        }
    }
    void keptCountsStayTrueWhateverMeetsARow() {
        QFETCH(QString, mode);
        QFETCH(QStringList, writes);
        TestEnv env(TestEnv::Db::Current);
        const QString path = g_dbLocal.path();
        // The starting rows cover what the counts tell apart: a contact without a name, one with
        // another setting, and a project with a status beside one without.
        otherProgram(path, "INSERT INTO Contacts (ContID, ShownName, Setting) VALUES (1, 'Ann', 'Default'), "
                           "(2, 'Bob', 'Default'), (3, NULL, 'Default'), (4, 'Di', 'Hidden'); "
                           "INSERT INTO Projects (ProjID, PName, Status) VALUES (1, 'Roof', NULL), (2, 'Wall', 'Closed')");
        for (const QString& sql : writes) {
            otherProgram(path, mode + sql);
            for (const keptcounts::Count& c : keptcounts::all()) {
                const QString table = QLatin1String(c.table);
                // Both numbers are read by another program as well, so they are right in the file
                // itself and without help from the program's connection. They arrive as lists of
                // text and are compared as such.
                const QStringList kept = otherProgramRows(path, keptcounts::countSql(c.name));
                const QStringList counted = otherProgramRows(
                    path, "SELECT COUNT(*) FROM " + table + " WHERE " + QString::fromLatin1(c.condition).arg(table));
                QVERIFY2(kept == counted, qPrintable(QString("%1 after \"%2\": kept %3, counted %4")
                                                         .arg(c.name, sql, kept.join(','), counted.join(','))));
            }
        }
        // Checked once after all the writes: none of them may have cost the file the triggers that
        // keep the count of named contacts.
        QVERIFY(keptcounts::keptByTriggers(g_dbLocal, keptcounts::kNamedContacts));
    }
};

VK_TEST_MAIN(TestSchemaUpgrade)
#include "tst_schemaupgrade.moc"
