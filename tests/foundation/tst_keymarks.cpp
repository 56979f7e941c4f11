// Keys given once: a new contact, project or consultant never takes the key of one
// that was deleted (by this program or another), and so never shows the rows it left;
// the file keeps the highest key given, made at start-up for a file without it.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include "vktest.h"

#include "consultants/modConsultants.h"
#include "contacts/lists/frmNewLinkCont.h"
#include "contacts/lists/frmNewName.h"
#include "foundation/keymarks.h"
#include "foundation/modGeneral.h"
#include "foundation/schemaupgrade.h"
#include "imports/importedcontact.h"
#include "errorlog.h"
#include "otherprogram.h"
#include "projects/frmNewProject.h"
#include "shell/frmMain.h"
#include "testenv.h"

using namespace modGeneral;

namespace {

QString value(const QString& sql, const QVariantList& params = {}) {
    dao::Recordset rs = g_dbLocal.openRecordset(sql, params);
    const QString first = rs.fieldNames().value(0);
    const QString v = rs.eof() ? QString("<none>") : rs.isNull(first) ? QString("<null>") : rs.text(first);
    rs.close();
    return v;
}
long number(const QString& sql, const QVariantList& params = {}) { return value(sql, params).toLong(); }

struct Kind {
    const char* table;
    const char* key;
    const char* leftTable;   // a row the deleted record leaves behind
    const char* leftColumn;  // its key column
    const char* leftRow;     // INSERT of that row for key 7
};
Kind kindOf(const QString& path) {
    if (path == "new project")
        return {"Projects", "ProjID", "PComments", "fkProjID",
                "INSERT INTO PComments (fkProjID, Comments) VALUES (7, 'the old roof'); "
                "INSERT INTO Attach (fkContID, fkProjID, NType, TextBody) VALUES (0, 7, 'N', 'old note')"};
    if (path == "new consultant")
        return {"Consultants", "ContID", "CEmailConsult", "fkContID",
                "INSERT INTO CEmailConsult (fkContID, fkLookup, Email) VALUES (7, 'Work', 'gil@gone.org')"};
    return {"Contacts", "ContID", "CEMail", "fkContID",
            "INSERT INTO CEMail (fkContID, fkLookup, Email) VALUES (7, 'Personal', 'gil@gone.org')"};
}

}  // namespace

class TestKeyMarks : public QObject {
    Q_OBJECT

    // Makes a new record the way the path does; its key.
    long makeNew(const QString& path) {
        if (path == "import") {
            ImportedContact c;
            c.m_strFName = "Vera1";
            c.m_strLName = "Cardimport";
            c.m_strShownName = "Cardimport, Vera1";
            if (modImportContact::WriteImportedContact(c, false) != modImportContact::WriteResult::Written) return -1;
            return c.m_lngNewContID;
        }
        if (path == "new name") {
            frmNewName* d = frmNewName::ShowDialog();
            d->txtName->setText("Vera Newname");
            d->cmdOpt[0]->click();
            QApplication::processEvents();
            return number("SELECT ContID FROM Contacts WHERE ShownName = 'Newname, Vera'");
        }
        if (path == "new link") {
            frmNewLinkCont* d = frmNewLinkCont::Open(3, [] { return QString("Able, Bob"); }, [] {});
            d->txtName->setText("Vera Linked");
            d->cmdOpt[0]->click();
            QApplication::processEvents();
            return number("SELECT ContID FROM Contacts WHERE ShownName = 'Linked, Vera'");
        }
        if (path == "new project") {
            frmNewProject* d = frmNewProject::Open();
            d->Text1->setText("Vera's project");
            d->cmdOpts[0]->click();
            QApplication::processEvents();
            return number("SELECT ProjID FROM Projects WHERE PName = ?", {"Vera's project"});
        }
        return modConsultants::AddConsultant(g_dbLocal,
                                             {"", "Vera", "", "Consult", "", "Vera Consult", "Consult, Vera"});
    }

private slots:
    void cleanup() {
        UnloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Another program added the highest record and deleted it, leaving one of its rows
    // (or none): the next record made here takes a key never given, and no row of the other.
    void newRecordTakesAKeyNeverGiven_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("rowLeft");
        for (const char* path : {"import", "new name", "new link", "new project", "new consultant"}) {
            QTest::addRow("%s, a row left", path) << QString(path) << true;
            QTest::addRow("%s, nothing left", path) << QString(path) << false;
        }
    }
    void newRecordTakesAKeyNeverGiven() {
        QFETCH(QString, path);
        QFETCH(bool, rowLeft);
        TestEnv env;
        frmMain main;
        main.show();
        const Kind k = kindOf(path);
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, Setting, ShownName) VALUES (3, 'I', 'Default', 'Able, Bob')");
        g_dbLocal.execute("INSERT INTO Projects (ProjID, Setting, PName) VALUES (3, 'Default', 'Roof')");
        g_dbLocal.execute("INSERT INTO Consultants (ContID, Setting, ShownName) VALUES (3, 'Default', 'Berg, Anna')");
        otherProgram(env.dbPath(), QString("INSERT INTO %1 (%2) VALUES (7); %3").arg(k.table, k.key, k.leftRow));
        otherProgram(env.dbPath(), QString("DELETE FROM %1 WHERE %2 = 7").arg(k.table, k.key) +
                                       (rowLeft ? QString() : QString("; DELETE FROM %1").arg(k.leftTable)));
        const long key = makeNew(path);
        QCOMPARE(key, 8L);
        QCOMPARE(number(QString("SELECT COUNT(*) FROM %1 WHERE %2 = 8").arg(k.leftTable, k.leftColumn)), 0L);
        if (path == "new project") QCOMPARE(number("SELECT COUNT(*) FROM Attach WHERE fkProjID = 8"), 0L);
        QCOMPARE(number(QString("SELECT COUNT(*) FROM %1 WHERE %2 = 7").arg(k.leftTable, k.leftColumn)),
                 rowLeft ? 1L : 0L);
        QCOMPARE(number(QString("SELECT HighKey FROM HighKeys WHERE TableName = '%1'").arg(k.table)), 8L);
    }

    // The new-project dialog takes its key when it opens: one given meanwhile, to a
    // project deleted since, is not written again.
    void projectKeyTakenAtOpenIsNotReused() {
        TestEnv env;
        frmMain main;
        main.show();
        frmNewProject* d = frmNewProject::Open();
        QCOMPARE(d->m_lngNewProjID, 1L);
        otherProgram(env.dbPath(), "INSERT INTO Projects (ProjID, PName) VALUES (1, 'Brief'); "
                                   "INSERT INTO PComments (fkProjID, Comments) VALUES (1, 'brief note'); "
                                   "DELETE FROM Projects WHERE ProjID = 1");
        d->Text1->setText("Later");
        d->cmdOpts[0]->click();
        QCOMPARE(number("SELECT ProjID FROM Projects WHERE PName = 'Later'"), 2L);
    }

    // A key changed by another program counts as given too.
    void keyChangedElsewhereIsGiven() {
        TestEnv env;
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (3, 'Able, Bob')");
        otherProgram(env.dbPath(), "UPDATE Contacts SET ContID = 30 WHERE ContID = 3; "
                                   "UPDATE Contacts SET ContID = 3 WHERE ContID = 30");
        QCOMPARE(keymarks::nextKey(g_dbLocal, keymarks::Kind::Contact), 31L);
    }

    // A file without the marks (an older file, or one whose trigger another program
    // dropped) gets them at start-up, from the highest key of each table and of the rows
    // that point past it; until then a table's keys are read from those rows.
    void startUpMakesTheMarks_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<long>("contact");
        QStringList dropAll;
        for (const keymarks::Mark& m : keymarks::all())
            for (const QString& t : keymarks::triggerNames(m)) dropAll << "DROP TRIGGER " + t;
        QTest::newRow("made before them") << (dropAll << "DROP TABLE HighKeys").join("; ") << 10L;
        QTest::newRow("a trigger missing")
            << "UPDATE HighKeys SET HighKey = 12 WHERE TableName = 'Contacts'; DROP TRIGGER Contacts_HighKeyUpdate" << 13L;
        QTest::newRow("a mark missing") << "DELETE FROM HighKeys WHERE TableName = 'Contacts'" << 10L;
    }
    void startUpMakesTheMarks() {
        QFETCH(QString, change);
        QFETCH(long, contact);
        TestEnv env;
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (3, 'Able, Bob')");
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName) VALUES (2, 'Roof')");
        g_dbLocal.execute("INSERT INTO Consultants (ContID, ShownName) VALUES (1, 'Berg, Anna')");
        otherProgram(env.dbPath(), change);
        // Rows of records deleted before the marks were kept.
        otherProgram(env.dbPath(), "INSERT INTO CEMail (fkContID, Email) VALUES (9, 'x@y.org'); "
                                   "INSERT INTO PComments (fkProjID, Comments) VALUES (6, 'c'); "
                                   "INSERT INTO Appts (Subject, ConsultantID) VALUES ('s', 4)");
        QVERIFY(!keymarks::kept(g_dbLocal));
        QCOMPARE(keymarks::nextKey(g_dbLocal, keymarks::Kind::Contact), contact);
        UpdateDatabase();
        QVERIFY(keymarks::kept(g_dbLocal));
        QCOMPARE(number("SELECT HighKey FROM HighKeys WHERE TableName = 'Contacts'"), contact - 1);
        QCOMPARE(number("SELECT HighKey FROM HighKeys WHERE TableName = 'Projects'"), 6L);
        QCOMPARE(number("SELECT HighKey FROM HighKeys WHERE TableName = 'Consultants'"), 4L);
        QCOMPARE(number("SELECT COUNT(*) FROM HighKeys"), 3L);
        QCOMPARE(keymarks::nextKey(g_dbLocal, keymarks::Kind::Contact), contact);
        QCOMPARE(keymarks::nextKey(g_dbLocal, keymarks::Kind::Project), 7L);
        QCOMPARE(keymarks::nextKey(g_dbLocal, keymarks::Kind::Consultant), 5L);
        // Kept by the file from here on: another program's record raises the mark.
        otherProgram(env.dbPath(), "INSERT INTO Contacts (ContID) VALUES (40); DELETE FROM Contacts WHERE ContID = 40");
        QCOMPARE(keymarks::nextKey(g_dbLocal, keymarks::Kind::Contact), 41L);
        // A file that keeps them is left as it is.
        const QString before = value("SELECT group_concat(TableName || '=' || HighKey) AS V FROM HighKeys");
        UpdateDatabase();
        QCOMPARE(value("SELECT group_concat(TableName || '=' || HighKey) AS V FROM HighKeys"), before);
    }

    // Another program removed the table of the marks: a new record is refused with the
    // cause, and start-up makes the table anew from the keys and the rows left.
    void marksRemovedElsewhere() {
        TestEnv env;
        frmMain main;
        main.show();
        otherProgram(env.dbPath(), "INSERT INTO Contacts (ContID) VALUES (7); "
                                   "INSERT INTO CEMail (fkContID, Email) VALUES (7, 'gil@gone.org'); "
                                   "DELETE FROM Contacts WHERE ContID = 7; DROP TABLE HighKeys");
        QCOMPARE(makeNew("new name"), 0L);
        QCOMPARE(env.boxes.size(), 1);
        QVERIFY2(env.boxes[0].prompt.contains("The table HighKeys, which keeps the keys given, was removed by another "
                                              "program. Restart Velkor Contact Manager to make it anew."),
                 qPrintable(env.boxes[0].prompt));
        UnloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        env.boxes.clear();
        g_dbLocal.close();
        env.openDatabase();
        UpdateDatabase();
        QVERIFY(keymarks::kept(g_dbLocal));
        const long again = makeNew("new name");
        QVERIFY2(env.boxes.isEmpty(), qPrintable(errorLog(env)));
        QCOMPARE(again, 8L);
    }

    // The largest key a Long holds is the last one given.
    void keyPastALongOverflows() {
        TestEnv env;
        g_dbLocal.execute("INSERT INTO Contacts (ContID) VALUES (2147483647)");
        try {
            keymarks::nextKey(g_dbLocal, keymarks::Kind::Contact);
            QFAIL("no error");
        } catch (const std::exception& e) {
            QCOMPARE(ErrNumber(e), 6);
        }
    }
};

QTEST_MAIN(TestKeyMarks)
#include "tst_keymarks.moc"
