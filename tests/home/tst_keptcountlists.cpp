// A list that trusts a count the file keeps lists the rows that count counts: on a file
// with rows on both sides of each condition, each list's own rows, counted, are its
// kept count.
#include <QtTest>
#include "vktest.h"

#include "contacts/lists/contactlistview.h"
#include "contacts/lists/frmNames.h"
#include "foundation/keptcounts.h"
#include "foundation/modGeneral.h"
#include "home/frmHome.h"
#include "home/homelist.h"
#include "shell/frmMain.h"
#include "tasks/frmToDoList.h"
#include "testenv.h"
#include "widgets/pagedlist.h"

using namespace modGeneral;

// Runs one check over four lists, each paired by a data row with the kept count it should rely on.
// Every run seeds a fresh set of contacts, projects and to-dos, opens the form that holds the
// list, and reads the table, condition and parameters from the list's own source. It then counts
// the rows that source selects and compares the result with what the kept count's own query
// returns. Seeding comes before any form opens, so the lists are built over rows that already
// exist.
class TestKeptCountLists : public QObject {
    Q_OBJECT

    void seed() {
        // One counter serves both tables, so contacts take keys 1 to 6 and projects carry on from
        // 7 to 12.
        int key = 0;
        for (const char* setting : {"Default", "Hidden"})
            for (const QVariant& name : {QVariant("Lee, Ann"), QVariant(""), QVariant()})
                g_dbLocal.execute("INSERT INTO Contacts (ContID, Setting, ShownName) VALUES (?, ?, ?)",
                                  {++key, setting, name});
        // NULL and the lower-case "complete" are here because SQL comparisons can treat them
        // differently from plain values, and both queries must agree on them.
        for (const QVariant& status : {QVariant(), QVariant("Active"), QVariant("Complete"), QVariant("Closed"),
                                       QVariant("complete"), QVariant("Active")})
            g_dbLocal.execute("INSERT INTO Projects (ProjID, PName, Status) VALUES (?, 'P', ?)", {++key, status});
        for (const QVariant& subject : {QVariant("Call"), QVariant()})
            for (bool completed : {false, true})
                for (bool priv : {false, true})
                    g_dbLocal.execute("INSERT INTO ToDo (Subject, Completed, Private) VALUES (?, ?, ?)",
                                      {subject, completed, priv});
        // The loops give eight rows split evenly on each column, so a reversed test would count
        // the same 4. This ninth row makes it 5 with a subject against 4 without, and likewise for
        // Completed and Private.
        g_dbLocal.execute("INSERT INTO ToDo (Subject, Completed, Private) VALUES ('Open', False, False)");
    }

private slots:
    // Qt Test calls this after each data row, even when a QVERIFY has returned early.
    void cleanup() { UnloadAllForms(); }

    void listCountsItsKeptCount_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("count");
        QTest::newRow("home page's projects") << "home projects" << keptcounts::kOpenProjects;
        QTest::newRow("home page's to-dos") << "home to-dos" << keptcounts::kOpenPublicToDo;
        QTest::newRow("contact list's first view") << "contacts" << keptcounts::kDefaultContacts;
        QTest::newRow("to-do list's first view") << "to-do list" << keptcounts::kToDoWithSubject;
    }
    void listCountsItsKeptCount() {
        QFETCH(QString, list);
        QFETCH(QString, count);
        TestEnv env;
        seed();
        frmMain main;
        main.show();
        ContactListView* view = nullptr;
        if (list.startsWith("home")) {
            frmHome* h = frmHome::open();
            QVERIFY(h);
            // The cast gives both arms of the conditional a common pointer type.
            view = list == "home projects" ? static_cast<ContactListView*>(h->lvProjects) : h->lvToDo;
        } else if (list == "contacts") {
            frmNames* names = frmNames::ShowScreen();
            QVERIFY(names);
            // The kept count applies to the first view only, so the form must have opened on
            // "Default".
            QCOMPARE(names->m_strView, QString("Default"));
            view = names->lvResult;
        } else {
            frmToDoList* todo = frmToDoList::ShowScreen();
            QVERIFY(todo);
            view = todo->lvResult;
        }
        QVERIFY(view && view->rows()->list());
        const paged::Source& s = view->rows()->list()->source();
        // Ties the list to the expected count; without this, a list using another count could
        // still pass on matching numbers.
        QCOMPARE(QString::fromLatin1(s.keptCount), count);
        dao::Recordset listed = g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM " + s.from + " WHERE " + s.where, s.params);
        dao::Recordset all = g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM " + s.table);
        dao::Recordset kept = g_dbLocal.openRecordset(keptcounts::countSql(s.keptCount));
        // Rows on both sides of the condition.
        QVERIFY(listed.toLong("N") > 0 && listed.toLong("N") < all.toLong("N"));
        // For the to-do list, for example, the nine seeded rows include five with a subject.
        QCOMPARE(listed.toLong("N"), kept.toLong("N"));
    }
};

QTEST_MAIN(TestKeptCountLists)
#include "tst_keptcountlists.moc"
