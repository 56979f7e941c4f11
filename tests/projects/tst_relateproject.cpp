// Relating contacts and projects both ways: the contact record's "Add Related
// Project ..." with the projects' dialog, the project side's relate-contact
// dialog, and a deleted project leaving the contact's list.
#include <sqlite3.h>

#include <QFile>
#include <QListWidget>
#include "vktest.h"
#include <QPushButton>
#include <QtTest>

#include "contacts/contactfixture.h"
#include "contacts/lists/frmDelete.h"
#include "contacts/lists/frmSetRelContact.h"
#include "contacts/record/frmContEntry_relprj.h"
#include "errorlog.h"
#include "projects/frmSetRelProject.h"
#include "screens/screens.h"

using namespace modGeneral;

namespace {
// Gives each stored relation as "project|contact|name", for example "30|7|Hale, Nora". Sorting by
// RefNum keeps the order steady, and duplicate rows are kept, which the repeated-relation check
// relies on.
QStringList relations() {
    QStringList out;
    dao::Recordset rs =
        g_dbLocal.openRecordset("SELECT fkProjID, fkContID, ContShowName FROM RelateProject ORDER BY RefNum");
    for (; !rs.eof(); rs.moveNext())
        out << QString("%1|%2|%3").arg(rs.toLong("fkProjID")).arg(rs.toLong("fkContID")).arg(rs.text("ContShowName"));
    return out;
}
// Gives the rows as shown: key, name and status, for example "ID30|Roof|* Active". A project
// without a status shows as "* " with nothing after it.
QStringList listed(const ReportList* lv) {
    QStringList out;
    for (int r = 0; r < lv->rowCount(); ++r) out << lv->key(r) + "|" + lv->cell(r, 0) + "|" + lv->cell(r, 1);
    return out;
}
// Joins each entry's text with the project number kept in its UserRole data, such as "Attic|32",
// so a name tied to the wrong project would show up.
QStringList offered(const QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text() + "|" + l->item(i)->data(Qt::UserRole).toString();
    return out;
}
// Selects by exact text. If nothing matches, the test is marked failed and the selection stays as
// it was, but the calling test carries on.
void pick(QListWidget* l, const QString& text) {
    const auto hits = l->findItems(text, Qt::MatchExactly);
    QVERIFY(!hits.isEmpty());
    l->setCurrentItem(hits.first());
}
void exec(const QString& sql) { g_dbLocal.execute(sql); }
}  // namespace

// Both contacts are made afresh for each test, while projects are left to the tests themselves,
// since one of them needs there to be none.
class TestRelateProject : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<fx::Screen> screen;

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        // A global, so it is set for each test rather than left as earlier code had it.
        g_blnAltColors = false;
        screen = std::make_unique<fx::Screen>();
        // Contact 8 sorts before contact 7 by name, so a list in name order can be told from one
        // in number order.
        fx::addContact(7, "I", "Hale, Nora");
        fx::addContact(8, "I", "Abbot, Ann");
    }
    void cleanup() {
        UnloadAllForms();
        // Deferred deletes are not run by ordinary event processing at this level, so they are
        // flushed by name while the main window and the environment still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        screen.reset();
        env.reset();
    }

    void relateFromTheContactRecord() {
        exec("INSERT INTO Projects (ProjID, PName, Status, Setting) VALUES (30, 'Roof', 'Active', 'Default')");
        exec("INSERT INTO Projects (ProjID, PName, Setting) VALUES (31, 'Cellar', 'Hidden')");
        exec("INSERT INTO Projects (ProjID, PName, Setting) VALUES (32, 'Attic', 'Private')");
        exec("INSERT INTO Projects (ProjID, Setting) VALUES (33, 'Default')");  // no name: not offered
        frmContEntry* f = fx::open(7);
        QVERIFY(f->cmdRelProj->isEnabled());
        f->cmdRelProj->click();
        QPointer<frmSetRelProject> d = frmSetRelProject::instance();
        QVERIFY(d && d->isVisible());
        QCOMPARE(d->windowTitle(), QString("Add Related Project"));
        QCOMPARE(d->parentWidget(), static_cast<QWidget*>(&screen->main));
        // The names come in alphabetical order, the reverse of the order in which the projects
        // were added. Hidden and Private projects are offered too.
        QCOMPARE(offered(d->lstProject), (QStringList{"Attic|32", "Cellar|31", "Roof|30"}));
        // OK with nothing selected only brings up the message; the dialog stays open, and the next
        // pick uses the same one.
        d->cmdOpts[0]->click();
        QCOMPARE(env->boxTexts(), QStringList{"You must select a Project from the list."});
        QVERIFY(relations().isEmpty());
        pick(d->lstProject, "Roof");
        d->cmdOpts[0]->click();
        // The dialog is destroyed by a deferred delete, so the QPointer turns null only once that
        // event has been sent.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(d.isNull());
        QCOMPARE(relations(), QStringList{"30|7|Hale, Nora"});
        QCOMPARE(listed(f->lvRelPrj), QStringList{"ID30|Roof|* Active"});
        // Again: a second row, still listed once; a hidden project too.
        f->cmdRelProj->click();
        pick(frmSetRelProject::instance()->lstProject, "Roof");
        frmSetRelProject::instance()->cmdOpts[0]->click();
        f->cmdRelProj->click();
        pick(frmSetRelProject::instance()->lstProject, "Cellar");
        QTest::keyClick(frmSetRelProject::instance(), Qt::Key_Return);
        // Relating Roof twice stores two equal rows, yet the contact's list shows project 30 once.
        // Return on the dialog relates Cellar just as the button does.
        QCOMPARE(relations(), (QStringList{"30|7|Hale, Nora", "30|7|Hale, Nora", "31|7|Hale, Nora"}));
        QCOMPARE(listed(f->lvRelPrj), (QStringList{"ID30|Roof|* Active", "ID31|Cellar|* "}));
    }

    // A project deleted by another program after the dialog listed it: nothing is related,
    // the dialog says so and stays for another pick.
    void projectDeletedMeanwhileIsNotRelated() {
        exec("INSERT INTO Projects (ProjID, PName, Setting) VALUES (30, 'Roof', 'Default')");
        exec("INSERT INTO Projects (ProjID, PName, Setting) VALUES (31, 'Cellar', 'Default')");
        frmContEntry* f = fx::open(7);
        f->cmdRelProj->click();
        QPointer<frmSetRelProject> d = frmSetRelProject::instance();
        QVERIFY(d && d->isVisible());
        pick(d->lstProject, "Roof");
        // Deletes through a connection of its own, so the open dialog is not told and still offers
        // Roof.
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(env->dbPath()).constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "DELETE FROM Projects WHERE ProjID = 30", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        d->cmdOpts[0]->click();
        QCOMPARE(env->boxTexts(), QStringList{"This project no longer exists. Please choose another."});
        QVERIFY(d && d->isVisible());
        QVERIFY(relations().isEmpty());
        // The same dialog takes the second pick. Only project 31 is stored, so the refused attempt
        // left nothing behind.
        pick(d->lstProject, "Cellar");
        d->cmdOpts[0]->click();
        QCOMPARE(relations(), QStringList{"31|7|Hale, Nora"});
        QCOMPARE(listed(f->lvRelPrj), QStringList{"ID31|Cellar|* "});
    }

    void cancelWritesAndReloadsNothing() {
        exec("INSERT INTO Projects (ProjID, PName, Setting) VALUES (30, 'Roof', 'Default')");
        frmContEntry* f = fx::open(7);
        // A relation made elsewhere meanwhile shows only after a reload.
        exec("INSERT INTO RelateProject (fkProjID, fkContID, ContShowName) VALUES (30, 7, 'Hale, Nora')");
        f->cmdRelProj->click();
        QPointer<frmSetRelProject> d = frmSetRelProject::instance();
        pick(d->lstProject, "Roof");
        // Escape must leave the record's list alone. The relation inserted behind its back would
        // appear after a reload, so zero rows below means that none took place.
        QTest::keyClick(d, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(d.isNull());
        QCOMPARE(relations().size(), 1);
        QCOMPARE(f->lvRelPrj->rowCount(), 0);
        // The close box writes nothing but reloads.
        f->cmdRelProj->click();
        d = frmSetRelProject::instance();
        pick(d->lstProject, "Roof");
        // Closing by the window's own box does reload: the inserted relation now appears, while
        // the count stays at 1 because the picked project was not related.
        d->close();
        QCOMPARE(relations().size(), 1);
        QCOMPARE(listed(f->lvRelPrj), QStringList{"ID30|Roof|* "});
    }

    void noProjectNoDialog() {
        // init() adds contacts but no projects, so the button has nothing to offer and shows a
        // message instead of the dialog.
        frmContEntry* f = fx::open(7);
        f->cmdRelProj->click();
        QCOMPARE(env->boxTexts(), QStringList{"There are no Projects entered to select."});
        QVERIFY(!frmSetRelProject::instance());
        QVERIFY(relations().isEmpty());
    }

    // The list takes the focus from the keyboard with its first row framed: Enter then
    // relates that row's contact, as a click on the row and OK do.
    void aFramedRowIsTheChosenRow() {
        exec("INSERT INTO Projects (ProjID, PName, Status, Setting) VALUES (31, 'Porch', 'Open', 'Default')");
        int reloads = 0;
        // The callback counts how often the dialog reports a change; relating one contact must
        // call it exactly once.
        frmSetRelContact* rc = frmSetRelContact::Open(31, [&] { ++reloads; });
        QVERIFY(rc);
        QCOMPARE(rc->lstContact->item(0)->text(), QString("Abbot, Ann"));
        // A widget gets the keyboard focus only in an active window, so the dialog is activated
        // and waited for before the list is focused.
        QApplication::setActiveWindow(rc);
        QVERIFY(QTest::qWaitForWindowActive(rc));
        rc->lstContact->setFocus(Qt::TabFocusReason);
        // Focus may arrive a little later through the event loop, so this polls instead of
        // checking once.
        QTRY_VERIFY(rc->lstContact->hasFocus());
        QCOMPARE(rc->lstContact->currentRow(), 0);  // framed
        QTest::keyClick(rc->lstContact, Qt::Key_Return);
        QCOMPARE(env->boxTexts(), QStringList{});
        // Contact 8 is Abbot, Ann, the first row by name; no row was selected by the test itself.
        QCOMPARE(relations(), QStringList{"31|8|Abbot, Ann"});
        QCOMPARE(reloads, 1);
    }

    // The project side relates a contact; the contact record lists the project;
    // deleting the project takes the relation away.
    void bothWaysAndGone() {
        exec("INSERT INTO Projects (ProjID, PName, Status, Setting) VALUES (30, 'Roof', 'Active', 'Default')");
        exec("INSERT INTO Projects (ProjID, PName, Status, Setting) VALUES (31, 'Porch', 'Open', 'Default')");
        int reloads = 0;
        frmSetRelContact* rc = frmSetRelContact::Open(31, [&] { ++reloads; });
        QVERIFY(rc);
        const auto hits = rc->lstContact->findItems("Hale, Nora", Qt::MatchExactly);
        QVERIFY(!hits.isEmpty());
        rc->lstContact->setCurrentItem(hits.first());
        rc->cmdOpts[0]->click();
        QCOMPARE(reloads, 1);
        // Opened after the project side has stored its relation, so the contact's list must pick
        // it up from the table.
        frmContEntry* f = fx::open(7);
        QCOMPARE(listed(f->lvRelPrj), QStringList{"ID31|Porch|* Open"});
        f->cmdRelProj->click();
        pick(frmSetRelProject::instance()->lstProject, "Roof");
        frmSetRelProject::instance()->cmdOpts[0]->click();
        // Project 31 comes first because it was related first; the order follows RefNum and not
        // the project number.
        QCOMPARE(relations(), (QStringList{"31|7|Hale, Nora", "30|7|Hale, Nora"}));
        QCOMPARE(listed(f->lvRelPrj), (QStringList{"ID31|Porch|* Open", "ID30|Roof|* Active"}));
        // Deleting project 31 removes its relations.
        frmDelete* del = frmDelete::Open(frmDelete::Project, 31);
        // Calls the timer handler directly, so the deletion runs at once and the test need not
        // wait for the timer.
        del->Timer1_Timer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(relations(), QStringList{"30|7|Hale, Nora"});
        // Opens the contact again so that its list is read after the deletion; only the relation
        // to project 30 remains.
        f = fx::open(7);
        QCOMPARE(listed(f->lvRelPrj), QStringList{"ID30|Roof|* Active"});
    }
};

VK_TEST_MAIN(TestRelateProject)
#include "tst_relateproject.moc"
