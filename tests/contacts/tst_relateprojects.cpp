// Contacts and projects: the related-projects panel of the contact record and
// the dialog that relates a contact to the shown project.
#include <QtTest>
#include "vktest.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>

#include "contacts/lists/frmSetRelContact.h"
#include "contacts/record/frmContEntry_relprj.h"
#include "foundation/modGeneral.h"
#include "shell/frmMain.h"
#include "errorlog.h"
#include "screens/screens.h"
#include "testenv.h"

using namespace modGeneral;

namespace {
// Counts the rows the query returns, so callers pass a plain SELECT; a COUNT(*) query would yield
// one row and give 1.
int count(const QString& sql, const QVariantList& p = {}) { return g_dbLocal.openRecordset(sql, p).recordCount(); }
// Joins key, first cell and second cell of each row with bars, so one comparison checks content
// and order together, as in "ID31|Porch|* ".
QStringList rows(const ReportList* lv) {
    QStringList out;
    for (int r = 0; r < lv->rowCount(); ++r) out << lv->key(r) + "|" + lv->cell(r, 0) + "|" + lv->cell(r, 1);
    return out;
}
// Reads the stored relations back in RefNum order, each as contact number and the name kept in the
// relation row itself, e.g. "1|Smith, Anna".
QStringList relations(long proj) {
    QStringList out;
    // The cast is needed because QVariant has no constructor for long, and passing one directly
    // would be ambiguous.
    dao::Recordset rs = g_dbLocal.openRecordset(
        "SELECT fkContID, ContShowName FROM RelateProject WHERE fkProjID = ? ORDER BY RefNum", {qlonglong(proj)});
    for (; !rs.eof(); rs.moveNext()) out << QString::number(rs.toLong("fkContID")) + "|" + rs.text("ContShowName");
    return out;
}
// The setting matters to the dialog tests: contacts stored as Hidden or Private are not offered
// there.
void addContact(long id, const QString& shown, const QString& setting) {
    g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName, Setting) VALUES (?, ?, ?)",
                      {qlonglong(id), shown, setting});
}
}  // namespace

// Each slot builds its own TestEnv before touching g_dbLocal. The slots reuse the same contact and
// project numbers and compare whole tables, so they rely on starting without each other's rows.
class TestRelateProjects : public QObject {
    Q_OBJECT
private slots:
    // Of contact 5's five relation rows only two may show: 99 has lost its project, 32 has no
    // name, and the second 31 repeats the first. Project 31 comes before 30, so the list is not
    // ordered by project number, and a missing status leaves just "* ".
    void panelFill() {
        TestEnv env;
        auto ex = [](const QString& s) { g_dbLocal.execute(s); };
        ex("INSERT INTO Projects (ProjID, PName, Status) VALUES (30, 'Roof', 'Open')");
        ex("INSERT INTO Projects (ProjID, PName) VALUES (31, 'Porch')");
        ex("INSERT INTO Projects (ProjID, Status) VALUES (32, 'Open')");  // no name
        addContact(5, "Lee, Ann", "Default");
        addContact(6, "Ash, Bo", "Default");
        ex("INSERT INTO Projects (ProjID, PName) VALUES (99, 'Gone')");
        ex("INSERT INTO RelateProject (fkProjID, fkContID) VALUES (31, 5)");
        ex("INSERT INTO RelateProject (fkProjID, fkContID) VALUES (30, 5)");
        ex("INSERT INTO RelateProject (fkProjID, fkContID) VALUES (99, 5)");  // project gone (deleted below)
        ex("INSERT INTO RelateProject (fkProjID, fkContID) VALUES (32, 5)");
        ex("INSERT INTO RelateProject (fkProjID, fkContID) VALUES (31, 5)");  // related twice
        ex("INSERT INTO RelateProject (fkProjID, fkContID) VALUES (30, 6)");  // another contact's
        ex("DELETE FROM Projects WHERE ProjID = 99");
        RelatedProjectsPanel panel;
        panel.setContact(5);
        panel.LoadRelatedProjects();
        QCOMPARE(rows(panel.lvRelPrj), (QStringList{"ID31|Porch|* ", "ID30|Roof|* Open"}));
        QVERIFY(!errorLog(env).contains("frmContEntry.GetProjectInfo"));  // related twice is no failure
        // Contact 7 has no relations, so reloading the same panel must also clear the rows left
        // from contact 5.
        panel.setContact(7);
        panel.LoadRelatedProjects();
        QCOMPARE(panel.lvRelPrj->rowCount(), 0);
        panel.lvRelPrj_Click();
        // The whole list of boxes is compared, which also proves that neither load showed one.
        QCOMPARE(env.boxTexts(), QStringList{"There is nothing from the list to select"});
    }

    void panelClickOpensTheProject() {
        TestEnv env;
        frmMain main;
        main.show();
        addContact(5, "Lee, Ann", "Default");
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName) VALUES (30, 'Roof')");
        g_dbLocal.execute("INSERT INTO RelateProject (fkProjID, fkContID) VALUES (30, 5)");
        QList<long> opened;
        // Stands in for the project screen and records the key it is given; row key "ID30" must
        // arrive as the number 30.
        screens::registerKeyedOpener(screens::kProjectRecord, [&](long key) { opened << key; });
        // Allocated on the heap because opening the project closes and deletes this widget, and
        // the panel goes with it as its child.
        auto* record = new QWidget();
        RegisterForm(record);
        auto* panel = new RelatedProjectsPanel(record);
        panel->setContact(5);
        main.showMainScreen(record);
        QPointer<QWidget> guard(record);
        panel->LoadRelatedProjects();
        panel->lvRelPrj->selectRow(0);
        panel->lvRelPrj_Click();
        QCOMPARE(opened, QList<long>{30});
        // Deferred deletions normally wait for the event loop, which does not run here, so they
        // are dispatched by hand before the guard is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());  // the contact record closed first
        // The opener captures the local list by reference, so it is replaced with an empty one
        // before that list goes out of scope.
        screens::registerKeyedOpener(screens::kProjectRecord, {});
    }

    void addButtonRunsTheHostsDialog() {
        TestEnv env;
        RelatedProjectsPanel panel;
        int opened = 0;
        panel.cmdRelProj->click();  // nothing handed over yet: nothing happens
        panel.m_addRelatedProject = [&] { ++opened; };
        panel.cmdRelProj->click();
        // A count of 1 covers both clicks: the first, made without a handler, was ignored and not
        // kept for later.
        QCOMPARE(opened, 1);
    }

    void relateContact() {
        TestEnv env;
        frmMain main;
        addContact(1, "Smith, Anna", "Default");
        addContact(2, "Jones, Mary", "Default");
        addContact(3, "Hidden, Den", "Hidden");
        addContact(4, "Private, Pat", "Private");
        g_dbLocal.execute("INSERT INTO Contacts (ContID, Setting) VALUES (5, 'Default')");  // no name
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName) VALUES (30, 'Roof')");
        int reloads = 0;
        frmSetRelContact* d = frmSetRelContact::Open(30, [&] { ++reloads; });
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QString("Add Related Contact"));
        QStringList offered;
        for (int i = 0; i < d->lstContact->count(); ++i)
            offered << d->lstContact->item(i)->text() + "|" + d->lstContact->item(i)->data(Qt::UserRole).toString();
        // Sorted by shown name, so contact 2 precedes contact 1. The hidden, the private and the
        // nameless contact are left out.
        QCOMPARE(offered, (QStringList{"Jones, Mary|2", "Smith, Anna|1"}));
        d->cmdOpts[0]->click();  // OK without a pick
        QCOMPARE(env.boxTexts(), QStringList{"You must select a Contact from the list."});
        QVERIFY(d->isVisible());
        // Row 1 is Smith, Anna, because the list is in name order. Selecting the row is enough to
        // set m_lngSelContID; no click is needed.
        d->lstContact->setCurrentRow(1);
        QCOMPARE(d->m_lngSelContID, 1L);
        d->cmdOpts[0]->click();
        QCOMPARE(relations(30), QStringList{"1|Smith, Anna"});
        QCOMPARE(reloads, 1);
        // No duplicate check: relating again stores a second row.
        frmSetRelContact* again = frmSetRelContact::Open(30, [&] { ++reloads; });
        again->lstContact->setCurrentRow(1);
        again->cmdOpts[0]->click();
        QCOMPARE(relations(30), (QStringList{"1|Smith, Anna", "1|Smith, Anna"}));
        QCOMPARE(reloads, 2);
    }

    // A contact deleted by another program after the list was read: nothing is related,
    // the dialog says so and stays for another pick.
    void relateContactDeletedMeanwhile() {
        TestEnv env;
        frmMain main;
        addContact(1, "Smith, Anna", "Default");
        addContact(2, "Jones, Mary", "Default");
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName) VALUES (30, 'Roof')");
        int reloads = 0;
        // A QPointer, so that the later visibility check fails cleanly instead of touching freed
        // memory if the dialog has been deleted.
        QPointer<frmSetRelContact> d = frmSetRelContact::Open(30, [&] { ++reloads; });
        QVERIFY(d);
        g_dbLocal.execute("DELETE * FROM Contacts WHERE ContID = 1");
        // The list was filled when the dialog opened, so row 1 is still the deleted contact and
        // can be picked; the loss is noticed only on OK.
        d->lstContact->setCurrentRow(1);
        QCOMPARE(d->m_lngSelContID, 1L);
        d->cmdOpts[0]->click();
        QCOMPARE(env.boxTexts(), QStringList{"This contact no longer exists. Please choose another."});
        QVERIFY(d && d->isVisible());
        QCOMPARE(count("SELECT * FROM RelateProject"), 0);
        QCOMPARE(reloads, 0);
        // Row 0 is Jones, Mary, who still exists. The refused attempt must leave the dialog able
        // to finish with a new pick.
        d->lstContact->setCurrentRow(0);
        d->cmdOpts[0]->click();
        QCOMPARE(relations(30), QStringList{"2|Jones, Mary"});
        QCOMPARE(reloads, 1);
    }

    // The two ways out differ: Cancel does not run the reload callback, while closing the window
    // runs it. Neither stores a relation, even with a contact picked before Cancel.
    void relateContactCancelAndClose() {
        TestEnv env;
        frmMain main;
        // One contact that can be offered is required, since otherwise Open returns null and the
        // calls on the dialog would crash.
        addContact(1, "Smith, Anna", "Default");
        int reloads = 0;
        frmSetRelContact* d = frmSetRelContact::Open(30, [&] { ++reloads; });
        d->lstContact->setCurrentRow(0);
        d->cmdOpts[1]->click();
        QCOMPARE(reloads, 0);
        frmSetRelContact* d2 = frmSetRelContact::Open(30, [&] { ++reloads; });
        d2->close();
        // The single reload comes from close() alone, as the count was still 0 after Cancel.
        QCOMPARE(reloads, 1);
        QCOMPARE(count("SELECT * FROM RelateProject"), 0);
    }

    // The table is not empty, but its only contact is hidden. Open then shows a message, returns
    // null and still runs the callback once.
    void relateContactWithNoneToOffer() {
        TestEnv env;
        frmMain main;
        addContact(3, "Hidden, Den", "Hidden");
        int reloads = 0;
        QVERIFY(frmSetRelContact::Open(30, [&] { ++reloads; }) == nullptr);
        QCOMPARE(env.boxTexts(), QStringList{"There are no Contacts entered to select."});
        QCOMPARE(reloads, 1);
        QCOMPARE(count("SELECT * FROM RelateProject"), 0);
        // A null result alone would not show that no dialog was left behind among the open forms.
        for (QWidget* w : OpenForms()) QVERIFY(!qobject_cast<frmSetRelContact*>(w));
    }
};

VK_TEST_MAIN(TestRelateProjects)
#include "tst_relateprojects.moc"
