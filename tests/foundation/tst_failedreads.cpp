// A read that failed never becomes a write: a record set whose read another program's
// lock refused stands on no record, an edit of a row another program deleted says so,
// and no row is stored for a contact, project or consultant that is gone.
#include <QtTest>
#include "vktest.h"
#include <sqlite3.h>

#include "foundation/linkedrows.h"
#include "foundation/locks.h"
#include "foundation/modGeneral.h"
#include "foundation/recordset.h"
#include "foundation/schemaupgrade.h"
#include "lockholder.h"
#include "otherprogram.h"
#include "testenv.h"

using modGeneral::g_dbLocal;

namespace {

QString shownName(long key) {
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT ShownName FROM Contacts WHERE ContID = ?", {qlonglong(key)});
    return rs.eof() ? QString("(none)") : rs.text("ShownName");
}

int count(const QString& sql, const QVariantList& params = {}) {
    dao::Recordset rs = g_dbLocal.openRecordset(sql, params);
    return int(rs.toLong("n"));
}
}  // namespace

class TestFailedReads : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init() {
        dao::setBusyTimeout(30);
        env = std::make_unique<TestEnv>();
        for (int i = 1; i <= 3; ++i)
            g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName, FullName, Setting, CTYPE) VALUES (?, ?, ?, "
                              "'Default', 'I')",
                              {i, QString("Contact %1").arg(i), QString("Contact %1").arg(i)});
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName) VALUES (1, 'Project 1')");
        g_dbLocal.execute("INSERT INTO Consultants (ContID, ShownName) VALUES (1, 'Consultant 1')");
    }
    void cleanup() {
        env.reset();
        dao::setBusyTimeout(5000);
    }

    // A query read part way is read whole before the connection runs what would end it
    // (a statement of SQLite's own, a schema change, a rollback). Refused by another
    // program's lock there, its rows are unknown: it never reads as having no more rows,
    // and what it stood on is not read.
    void aQueryReadWholeUnderALockIsNoEnd_data() {
        QTest::addColumn<int>("passed");  // rows moved past before
        QTest::newRow("on its first row") << 0;
        QTest::newRow("on its second row") << 1;
    }
    void aQueryReadWholeUnderALockIsNoEnd() {
        QFETCH(int, passed);
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT ContID, ShownName FROM Contacts ORDER BY ContID");
        for (int i = 0; i < passed; ++i) rs.moveNext();
        std::unique_ptr<LockHolder> lock;
        g_dbLocal.setStatementHook([&](const QString&) {
            if (!lock) lock = std::make_unique<LockHolder>(env->dbPath());
        });
        // Another program takes the file at the query's read, if it is read again.
        g_dbLocal.executeNative("PRAGMA cache_size = 500");
        g_dbLocal.setStatementHook({});
        bool read = true;
        bool atEnd = false;
        try {
            atEnd = rs.eof();
            if (!atEnd) (void)rs.text("ShownName");
        } catch (const std::exception& e) {
            read = false;
            QCOMPARE(modGeneral::ErrNumber(e), int(vberr::Locked));
        }
        lock.reset();
        if (read) {
            // Read whole after all: every row is still there to be read.
            QVERIFY(!atEnd);
            int rows = 0;
            for (; !rs.eof(); rs.moveNext()) ++rows;
            QCOMPARE(rows, 3 - passed);
        }
    }

    // A seek the lock refused leaves no current record, also once the lock has gone:
    // neither the table's first row (the first seek of the set) nor the row of an
    // earlier seek is edited or deleted, and nothing is read from them.
    void aRefusedSeekStandsOnNoRecord_data() {
        QTest::addColumn<int>("before");  // the row an earlier seek found; 0 for none
        QTest::addColumn<QString>("act");
        for (const char* act : {"edit", "delete", "read"}) {
            QTest::newRow(qPrintable(QString("first seek, %1").arg(act))) << 0 << act;
            QTest::newRow(qPrintable(QString("after a seek, %1").arg(act))) << 2 << act;
        }
    }
    void aRefusedSeekStandsOnNoRecord() {
        QFETCH(int, before);
        QFETCH(QString, act);
        dao::Recordset rs = g_dbLocal.openTable("Contacts");
        rs.setIndex("PrimaryKey");
        if (before) {
            rs.seek("=", before);
            QVERIFY(!rs.noMatch());
        }
        {
            LockHolder lock(env->dbPath());
            QVERIFY(lock.held());
            try {
                rs.seek("=", 3);
                QFAIL("the seek read through the lock");
            } catch (const VbError& e) {
                QCOMPARE(e.number, vberr::Locked);
            }
        }
        QVERIFY(rs.noMatch());
        try {
            if (act == "edit") {
                rs.edit();
                rs.set("ShownName", "Written blind");
                rs.update();
            } else if (act == "delete") {
                rs.remove();
            } else {
                (void)rs.text("ShownName");
            }
            QFAIL("the record set acted on a row it did not find");
        } catch (const VbError& e) {
            QCOMPARE(e.number, vberr::NoCurrentRecord);
        }
        for (int i = 1; i <= 3; ++i) QCOMPARE(shownName(i), QString("Contact %1").arg(i));
        // The next seek reads again.
        rs.seek("=", 3);
        QVERIFY(!rs.noMatch());
        rs.edit();
        rs.set("ShownName", "Seen");
        rs.update();
        QCOMPARE(shownName(3), QString("Seen"));
    }

    // An edit of a row another program deleted after it was read stores nothing and
    // says the record is gone, instead of passing for a save.
    void anEditOfADeletedRowSaysSo() {
        dao::Recordset rs = g_dbLocal.openTable("Contacts");
        rs.setIndex("PrimaryKey");
        rs.seek("=", 2);
        otherProgram(env->dbPath(), "DELETE FROM Contacts WHERE ContID = 2");
        rs.edit();
        rs.set("CompName", "Typed after the delete");
        try {
            rs.update();
            QFAIL("the edit of a deleted row passed");
        } catch (const VbError& e) {
            QCOMPARE(e.number, vberr::RecordDeleted);
            QVERIFY(linkedrows::rowGone(e));
            QCOMPARE(modGeneral::ErrorCause(e.number, e.description), QString("It was deleted by another program."));
        }
        QCOMPARE(count("SELECT COUNT(*) AS n FROM Contacts WHERE CompName = 'Typed after the delete'"), 0);
    }

    // Rows of a contact, project or consultant that is gone are refused with the owner's
    // sentence; those of one that is there are stored. A row that is part of its contact's
    // record (a phone) takes no change once the contact went; an item that only points at
    // it (an appointment) keeps its key and can still be changed, but is not moved to a
    // gone key.
    void rowsOfAGoneOwnerAreRefused_data() {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("refusal");  // empty: stored
        const QString contact = "This contact no longer exists.";
        const QString project = "This project no longer exists.";
        const QString consultant = "This consultant no longer exists.";
        QTest::newRow("phone of a gone contact") << "INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (9, 'Home', '1')" << contact;
        QTest::newRow("phone of a contact") << "INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (1, 'Home', '1')" << "";
        QTest::newRow("e-mail") << "INSERT INTO CEMail (fkContID, fkLookup, Email) VALUES (9, 'Work', 'a@b.c')" << contact;
        QTest::newRow("address") << "INSERT INTO CAddress (fkContID, fkLookup, Street) VALUES (9, 'Home', 'x')" << contact;
        QTest::newRow("history note") << "INSERT INTO Attach (fkContID, fkProjID, NType, TextBody) VALUES (9, 0, 'N', 'x')" << contact;
        QTest::newRow("general note") << "INSERT INTO Attach (fkContID, fkProjID, NType, TextBody) VALUES (0, 0, 'N', 'x')" << "";
        QTest::newRow("project note") << "INSERT INTO Attach (fkContID, fkProjID, NType, TextBody) VALUES (0, 9, 'N', 'x')" << project;
        QTest::newRow("SMS history") << "INSERT INTO SMSHistory (ContID) VALUES (9)" << contact;
        QTest::newRow("related contact") << "INSERT INTO RelateCont (MasterContID, SubContID) VALUES (1, 9)"
                                         << "The related contact no longer exists.";
        QTest::newRow("related project") << "INSERT INTO RelateProject (fkProjID, fkContID) VALUES (9, 1)" << project;
        QTest::newRow("project comments") << "INSERT INTO PComments (fkProjID) VALUES (9)" << project;
        QTest::newRow("consultant phone") << "INSERT INTO CPhoneConsult (fkContID, PhoneNum) VALUES (9, '1')" << consultant;
        QTest::newRow("consultant's contact") << "INSERT INTO RelateConsult (MasterConsultID, SubConsultID) VALUES (1, 9)"
                                              << "The related contact no longer exists.";
        QTest::newRow("new appointment") << "INSERT INTO Appts (Subject, fkContID, fkProjID, ConsultantID) VALUES ('x', 1, 0, 9)" << consultant;
        QTest::newRow("new to-do") << "INSERT INTO ToDo (Subject, fkContID, fkProjID) VALUES ('x', 9, 0)" << contact;
        QTest::newRow("orphan phone moved") << "UPDATE CPhone SET fkContID = 9 WHERE fkContID = 8" << contact;
        QTest::newRow("orphan phone changed") << "UPDATE CPhone SET PhoneNum = '2' WHERE fkContID = 8" << contact;
        QTest::newRow("stored appointment saved") << "UPDATE Appts SET Subject = 'y' WHERE fkContID = 8" << "";
        QTest::newRow("stored appointment moved") << "UPDATE Appts SET fkContID = 9 WHERE fkContID = 8" << contact;
    }
    void rowsOfAGoneOwnerAreRefused() {
        QFETCH(QString, write);
        QFETCH(QString, refusal);
        // Rows another program left for contact 8, which it deleted.
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (8, 'Eight')");
        g_dbLocal.execute("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (8, 'Home', '1')");
        g_dbLocal.execute("INSERT INTO Appts (Subject, fkContID, fkProjID) VALUES ('x', 8, 0)");
        otherProgram(env->dbPath(), "DELETE FROM Contacts WHERE ContID = 8");
        try {
            g_dbLocal.execute(write);
            QVERIFY2(refusal.isEmpty(), "a row of a gone owner was stored");
        } catch (const VbError& e) {
            QVERIFY2(!refusal.isEmpty(), qPrintable(e.description));
            QCOMPARE(e.number, linkedrows::kGoneError);
            QCOMPARE(e.description, refusal);
            QVERIFY(linkedrows::rowGone(e));
            QCOMPARE(modGeneral::ErrorCause(e.number, e.description), refusal);
        }
        // Another program's connection has no such checks: the file is its own.
        otherProgram(env->dbPath(), "INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (9, 'Home', '1')");
    }

    // Every owner column of every table: a row added for an owner that is gone, or a
    // change that sets the column to one, is refused with the check's sentence; a change
    // that moves the row off a gone owner is stored. A change that leaves the column as it
    // is is refused for a row that is part of its owner's record, and stored for one that
    // only points at another record (an item's contact, a link's other end).
    void ownerChecksGuardOnlyWhatAWriteSets_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("owner");   // the owner table whose row 8 another program deleted
        QTest::addColumn<QString>("write");   // its SQL
        QTest::addColumn<QString>("refusal");  // empty: stored
        struct Col {
            const char* table;
            const char* column;
            char kind;  // C contact, P project, S consultant
            const char* data;  // a column that is no owner
            const char* refusal = nullptr;
            bool points = false;  // the row only points at the record
        };
        const Col cols[] = {
            {"CAddress", "fkContID", 'C', "Street"},
            {"CPhone", "fkContID", 'C', "PhoneNum"},
            {"CEMail", "fkContID", 'C', "Email"},
            {"CComments", "fkContID", 'C', "Comments"},
            {"CUFldValues", "fkContID", 'C', "Value"},
            {"CProfileImage", "fkContID", 'C', "PathToImage"},
            {"RelateCont", "MasterContID", 'C', "LinkMemo"},
            {"RelateCont", "SubContID", 'C', "LinkMemo", "The related contact no longer exists.", true},
            {"SMSHistory", "ContID", 'C', "smstext"},
            {"RelateProject", "fkContID", 'C', "ContShowName", nullptr, true},
            {"RelateProject", "fkProjID", 'P', "ContShowName", nullptr, true},
            {"PComments", "fkProjID", 'P', "Comments"},
            {"PUFldValues", "fkProjID", 'P', "Value"},
            {"RelateConsult", "MasterConsultID", 'S', "LinkMemo"},
            {"RelateConsult", "SubConsultID", 'C', "LinkMemo", "The related contact no longer exists.", true},
            {"ConsCUFldValues", "fkContID", 'S', "Value"},
            {"CAddressConsult", "fkContID", 'S', "Street"},
            {"CEmailConsult", "fkContID", 'S', "Email"},
            {"CPhoneConsult", "fkContID", 'S', "PhoneNum"},
            {"ConsSchedule", "fkContID", 'S', "Mon1"},
            {"Attach", "fkContID", 'C', "TextBody"},
            {"Attach", "fkProjID", 'P', "TextBody"},
            {"AttachConsult", "fkContID", 'S', "TextBody"},
            {"ToDo", "fkContID", 'C', "Subject", nullptr, true},
            {"ToDo", "fkProjID", 'P', "Subject", nullptr, true},
            {"ToDoConsultants", "fkContID", 'S', "Subject", nullptr, true},
            {"ToDoConsultants", "fkProjID", 'P', "Subject", nullptr, true},
            {"Appts", "fkContID", 'C', "Subject", nullptr, true},
            {"Appts", "fkProjID", 'P', "Subject", nullptr, true},
            {"Appts", "ConsultantID", 'S', "Subject", nullptr, true},
        };
        for (const Col& c : cols) {
            const QString owner = c.kind == 'C' ? "Contacts" : c.kind == 'P' ? "Projects" : "Consultants";
            const QString refusal = c.refusal ? QString(c.refusal)
                                    : c.kind == 'C' ? "This contact no longer exists."
                                    : c.kind == 'P' ? "This project no longer exists."
                                                    : "This consultant no longer exists.";
            const QString name = QString("%1.%2, ").arg(c.table, c.column);
            const auto row = [&](const char* what, const QString& sql, const QString& refused) {
                QTest::newRow(qPrintable(name + what)) << c.table << c.column << owner << sql << refused;
            };
            // Row 8 of the owner is gone; row 7 is there. The table holds a row whose owner
            // columns are all 8, and one whose are all 7.
            row("insert for the gone owner", QString("INSERT INTO %1 (%2) VALUES (8)").arg(c.table, c.column), refusal);
            row("insert for a living owner", QString("INSERT INTO %1 (%2) VALUES (7)").arg(c.table, c.column), "");
            row("update setting the gone owner",
                QString("UPDATE %1 SET %2 = 8 WHERE %2 = 7").arg(c.table, c.column), refusal);
            row("update setting an owner never there",
                QString("UPDATE %1 SET %2 = 9 WHERE %2 = 7").arg(c.table, c.column), refusal);
            // A link whose both ends were contact 8 lost its own contact too: moving its
            // other end leaves it a row of a gone contact.
            const bool linkOfTheGone = QString(c.table) == "RelateCont";
            row("update moving off the gone owner",
                QString("UPDATE %1 SET %2 = 7 WHERE %2 = 8").arg(c.table, c.column),
                linkOfTheGone && c.points ? QString("This contact no longer exists.") : QString());
            const QString kept = linkOfTheGone ? QString("This contact no longer exists.")
                                 : c.points    ? QString()
                                               : refusal;
            row("update of another column, owner gone",
                QString("UPDATE %1 SET %2 = '1' WHERE %3 = 8").arg(c.table, c.data, c.column), kept);
            row("update of another column, the same owner set again",
                QString("UPDATE %1 SET %2 = '1', %3 = 8 WHERE %3 = 8").arg(c.table, c.data, c.column), kept);
        }
    }
    void ownerChecksGuardOnlyWhatAWriteSets() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, owner);
        QFETCH(QString, write);
        QFETCH(QString, refusal);
        for (int key : {7, 8}) {
            g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (?, 'Owner')", {key});
            g_dbLocal.execute("INSERT INTO Projects (ProjID, PName) VALUES (?, 'Owner')", {key});
            g_dbLocal.execute("INSERT INTO Consultants (ContID, ShownName) VALUES (?, 'Owner')", {key});
        }
        // The table's owner columns, as the program's checks know them.
        QStringList owners;
        {
            dao::Recordset rs = g_dbLocal.openRecordset("SELECT name FROM temp.sqlite_master WHERE type = 'trigger'");
            for (; !rs.eof(); rs.moveNext()) {
                const QStringList parts = rs.text("name").split('_');  // vk, owner, table, column, add or change
                if (parts.size() == 5 && parts[2] == table && parts[4] == "add") owners << parts[3];
            }
        }
        QVERIFY2(owners.contains(column), qPrintable(owners.join(',')));
        for (int key : {8, 7}) {
            QStringList values;
            for (int i = 0; i < owners.size(); ++i) values << QString::number(key);
            g_dbLocal.execute(QString("INSERT INTO %1 (%2) VALUES (%3)").arg(table, owners.join(", "), values.join(", ")));
        }
        otherProgram(env->dbPath(), QString("DELETE FROM %1 WHERE %2 = 8").arg(owner, owner == "Projects" ? "ProjID" : "ContID"));
        const QString before = tableRows({qPrintable(table)}).join('\n');
        try {
            g_dbLocal.execute(write);
            QVERIFY2(refusal.isEmpty(), "a row was stored for an owner that is gone");
            QVERIFY(tableRows({qPrintable(table)}).join('\n') != before);
        } catch (const VbError& e) {
            QVERIFY2(!refusal.isEmpty(), qPrintable(e.description));
            QCOMPARE(e.number, linkedrows::kGoneError);
            QCOMPARE(e.description, refusal);
            QCOMPARE(modGeneral::ErrorCause(e.number, e.description), refusal);
            QCOMPARE(tableRows({qPrintable(table)}).join('\n'), before);
        }
    }

    // The checks are made at open and by the upgrade: the program's own connection
    // refuses, a table record set's addition too.
    void theProgramOpensWithTheChecks() {
        env.reset();
        env = std::make_unique<TestEnv>(TestEnv::Db::None);
        TestEnv::makeDatabase(env->dbPath(), TestEnv::Db::Current);
        modGeneral::OpenLocalDB();
        QVERIFY(g_dbLocal.isOpen());
        dao::Recordset rs = g_dbLocal.openTable("CPhone");
        rs.addNew();
        rs.set("fkContID", 5);
        rs.set("PhoneNum", "555");
        try {
            rs.update();
            QFAIL("a phone of no contact was stored");
        } catch (const VbError& e) {
            QCOMPARE(e.description, QString("This contact no longer exists."));
        }
        rs.abandonEdit();
        QCOMPARE(count("SELECT COUNT(*) AS n FROM CPhone"), 0);
        // Made anew when the upgrade rebuilt what they hang on.
        TestEnv::dropOwnerChecks();
        modGeneral::UpdateDatabase();
        QVERIFY_THROWS_EXCEPTION(VbError, g_dbLocal.execute("INSERT INTO CPhone (fkContID) VALUES (5)"));
    }

    // The first read of a window: a refusal is shown once with its cause, and the
    // window is told not to open.
    void aFirstReadThatFailedSaysWhy() {
        bool opened = true;
        {
            LockHolder lock(env->dbPath());
            opened = modGeneral::FirstRead("test.Form_Load", [] {
                dao::Recordset rs = g_dbLocal.openRecordset("SELECT ShownName FROM Contacts WHERE ContID = 1");
                (void)rs.text("ShownName");
            });
        }
        QVERIFY(!opened);
        QCOMPARE(env->boxTexts(), QStringList{"An un-known error occurred loading the information!\n"
                                              "The file is in use by another program.\nSorry for the inconvenience"});
        env->boxes.clear();
        QVERIFY(!modGeneral::FirstRead("test.Form_Load", [] { linkedrows::raiseGone(linkedrows::Kind::Project); }));
        QCOMPARE(env->boxTexts(), QStringList{"An un-known error occurred loading the information!\n"
                                              "This project no longer exists.\nSorry for the inconvenience"});
        env->boxes.clear();
        QVERIFY(modGeneral::FirstRead("test.Form_Load", [] {}));
        QVERIFY(env->boxes.isEmpty());
    }

    // A window's opening is one read: once its first statement has read the file, another
    // program can neither take the file nor commit a change until the opening ends, so
    // every part reads what the first did. The file taken before that first statement
    // refuses the opening there, as any read; a part failing within it ends the opening
    // (PartUnread passes it on), while a part read again later is only said to be unread.
    void anOpeningIsOneRead() {
        bool opened = modGeneral::FirstRead("test.Form_Load", [this] {
            QCOMPARE(shownName(1), QString("Contact 1"));
            LockHolder lock(env->dbPath());
            QVERIFY(!lock.held());  // the opening holds the file
            sqlite3* other = nullptr;
            QCOMPARE(sqlite3_open_v2(QFile::encodeName(env->dbPath()).constData(), &other, SQLITE_OPEN_READWRITE,
                                     nullptr),
                     SQLITE_OK);
            QVERIFY(sqlite3_exec(other, "UPDATE Contacts SET ShownName = 'Changed' WHERE ContID = 2", nullptr, nullptr,
                                 nullptr) != SQLITE_OK);
            sqlite3_close(other);
            QCOMPARE(shownName(2), QString("Contact 2"));
        });
        QVERIFY(opened);
        QVERIFY(env->boxes.isEmpty());
        QVERIFY(!g_dbLocal.inTransaction());
        {
            LockHolder lock(env->dbPath());  // free again once it has ended
            QVERIFY(lock.held());
        }

        // Taken as the opening begins: refused at its first statement, said once.
        int statement = 0;
        std::unique_ptr<LockHolder> lock;
        g_dbLocal.setStatementHook([&](const QString&) {
            if (++statement == 1) lock = std::make_unique<LockHolder>(env->dbPath());
        });
        bool partRead = false;
        opened = modGeneral::FirstRead("test.Form_Load", [&] {
            (void)shownName(1);
            partRead = true;
        });
        g_dbLocal.setStatementHook(nullptr);
        QVERIFY(lock && lock->held());
        lock.reset();
        QVERIFY(!opened);
        QVERIFY(!partRead);
        QCOMPARE(env->boxes.size(), 1);
        QVERIFY(!g_dbLocal.inTransaction());
        env->boxes.clear();

        // A part that cannot be read ends the opening; read again later, it is said.
        const auto part = [] {
            try {
                RaiseError(vberr::Locked, "Couldn't update; currently locked.");
            } catch (...) {
                modGeneral::PartUnread("test.LoadPart");
            }
        };
        QVERIFY(!modGeneral::FirstRead("test.Form_Load", part));
        QCOMPARE(env->boxes.size(), 1);
        env->boxes.clear();
        part();
        QCOMPARE(env->boxTexts(), QStringList{"An un-known error occurred loading the information!\n"
                                              "The file is in use by another program.\nSorry for the inconvenience"});

        // Nothing is written within an opening: it could not wait for another program, and
        // would go with the read's end. The window does not open, and the file is unchanged.
        env->breachFails = false;
        env->boxes.clear();
        const QString before = shownName(3);
        QVERIFY(!modGeneral::FirstRead("test.Form_Load", [] {
            dao::Transaction t(g_dbLocal);
            g_dbLocal.execute("UPDATE Contacts SET ShownName = 'Written' WHERE ContID = 3");
            t.commit();
        }));
        QCOMPARE(env->breaches.size(), 1);
        QCOMPARE(env->boxes.size(), 1);
        QCOMPARE(shownName(3), before);
        QVERIFY(!g_dbLocal.inTransaction());
    }
};

VK_TEST_MAIN(TestFailedReads)
#include "tst_failedreads.moc"
