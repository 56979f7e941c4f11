// The related contacts and related projects in the contact record window: the
// record's own lists and buttons, placed by its layout, do the linking, the
// unlinking, the memo edit and the project list.
#include <QComboBox>
#include "vktest.h"
#include <QMenu>
#include <QPushButton>
#include <QLineEdit>
#include <QtTest>

#include "screens/screens.h"
#include "contactfixture.h"
#include "contacts/lists/frmNewLinkCont.h"
#include "contacts/lists/frmNewLinkContact.h"
#include "contacts/lists/frmSwtContact.h"
#include "contacts/record/frmContEntry_relcon.h"
#include "contacts/record/frmContEntry_relprj.h"
#include "errorlog.h"
#include "foundation/locks.h"
#include "lockholder.h"
#include "modalwait.h"
#include <optional>
#include <sqlite3.h>

using namespace modGeneral;

namespace {

QStringList rows(const ReportList* lv) {
    QStringList out;
    for (int r = 0; r < lv->rowCount(); ++r) {
        QStringList cells{lv->key(r)};
        for (int c = 0; c < lv->columnCount(); ++c) cells << lv->cell(r, c);
        out << cells.join("|");
    }
    return out;
}

using fx::links;

// A real click on the row with that key.
void clickRow(ReportList* lv, const QString& key, Qt::MouseButton button = Qt::LeftButton) {
    // A failed check here returns only from this helper, not from the test that called it; the
    // test is still marked as failed.
    const int r = lv->findKey(key);
    QVERIFY(r >= 0);
    const QRect rect = lv->visualItemRect(lv->row(r));
    // A row scrolled out of sight would not get the click, so its centre must lie in the visible
    // part.
    QVERIFY(lv->viewport()->rect().contains(rect.center()));
    QTest::mouseClick(lv->viewport(), button, {}, rect.center());
}

// Converts twips to pixels at 15 to the pixel, rounded: 150 gives 10, 75 gives 5, 30 gives 2 and
// 100 gives 7.
int tw(double twips) { return qRound(twips / 15.0); }

}  // namespace

// Each test opens a contact record, works its related lists with real clicks and then compares two
// things: the rows shown, through rows, and the links stored, through links. Modal dialogs are
// answered by a handler given to whenModal before the click that opens them. Some tests hold a
// lock on the database file from outside, to see how a refused read or write is reported and
// whether a second try stores the link or memo exactly once.
class TestContEntryRelated : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Built after env and reset before it, as the windows work on the database env provides.
    std::unique_ptr<fx::Screen> screen;
    // Handed to each whenModal call. It has no parent, so init makes it and cleanup deletes it by
    // hand.
    QObject* waits = nullptr;

    static void exec(const QString& sql, const QVariantList& p = {}) { g_dbLocal.execute(sql, p); }

private slots:
    // Contact 8 has a phone and an e-mail address to fill the last two columns of its row. Contact
    // 9 is a company with neither, so its row ends in empty cells.
    void init() {
        env = std::make_unique<TestEnv>();
        g_blnAltColors = false;
        waits = new QObject;
        screen = std::make_unique<fx::Screen>();
        fx::addContact(7, "I", "Lee, Ann", "Default", "Ann Lee");
        fx::addContact(8, "I", "Lee, Bob", "Default", "Bob Lee");
        fx::addContact(9, "C", "Acme Ltd", "Default", QString(), "Acme Ltd");
        fx::addChild("CPhone", "PhoneNum", 8, "Home", "555-8");
        fx::addChild("CEMail", "Email", 8, "Personal", "bob@lee.org");
    }
    void cleanup() {
        // The lock tests shorten this wait. A failed check leaves a test early, so the value is
        // put back here, where it happens whatever the outcome.
        dao::setBusyTimeout(5000);
        delete waits;
        waits = nullptr;
        UnloadAllForms();
        // Carries out the deletions posted by the closed windows while the database environment
        // still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        screen.reset();
        env.reset();
    }

    void panelsWorkOnTheRecordsOwnControls() {
        frmContEntry* f = fx::open(7);
        QVERIFY(f && f->m_relCon && f->m_relPrj);
        // These compare pointers, not contents. The panels must work on the record's own controls,
        // or the rows would fill a list the user never sees.
        QCOMPARE(f->m_relCon->lvRelCon, f->lvRelCon);
        QCOMPARE(f->m_relCon->cmdRelCon, f->cmdRelCon);
        QCOMPARE(f->m_relCon->cmdRelConExisting, f->cmdRelConExisting);
        QCOMPARE(f->m_relPrj->lvRelPrj, f->lvRelPrj);
        QCOMPARE(f->m_relPrj->cmdRelProj, f->cmdRelProj);
        // Nothing of the panels' own shows: the record's controls stand where its layout put them.
        QVERIFY(!f->m_relCon->isVisible() && !f->m_relPrj->isVisible());
        // (Beside the record's other Info controls, on its scrolled page.)
        QVERIFY(f->isAncestorOf(f->lvRelCon) && !f->m_relCon->isAncestorOf(f->lvRelCon));
        QCOMPARE(f->lvRelCon->parentWidget(), f->lblRelCon->parentWidget());
        QVERIFY(f->isAncestorOf(f->lvRelPrj) && !f->m_relPrj->isAncestorOf(f->lvRelPrj));
        QCOMPARE(f->lvRelPrj->parentWidget(), f->lblRelPrj->parentWidget());
        QVERIFY(f->cmdRelCon->isEnabled() && f->cmdRelConExisting->isEnabled());
        QVERIFY(f->cmdRelProj->isEnabled());  // the projects' relate dialog
        QCOMPARE(f->cmdRelConExisting->toolTip(), QString("Add an existing contact to relate them to the current contact."));
        QCOMPARE(f->lvRelCon->toolTip(),
                 QString("Left click to display or unlinkk  the Contact. Right click to edit the Contact memo."));
    }

    // Links two contacts, unlinks one and cancels the unlinking of the other, checking the shown
    // rows against the stored links as it goes.
    void linkExistingThenUnlink() {
        frmContEntry* f = fx::open(7);
        QCOMPARE(f->lvRelCon->rowCount(), 0);
        // Set up before the click, because the dialog is modal and the click returns only after it
        // has closed. The checks below can therefore follow at once.
        whenModal<frmNewLinkContact>(waits, [](frmNewLinkContact* d) {
            // Matches "Lee, Bob" but not "Lee, Ann", so the search has one contact to link.
            d->txtName->setText("Lee, B");
            d->cmdOpt[0]->click();
        });
        QTest::mouseClick(f->cmdRelConExisting, Qt::LeftButton);
        QCOMPARE(links(7), QStringList{"8|Bob Lee|"});
        QCOMPARE(rows(f->lvRelCon), QStringList{"ID8|Bob Lee||555-8|bob@lee.org"});
        // A company is linked under its shown name; the list keeps the stored names in order.
        whenModal<frmNewLinkContact>(waits, [](frmNewLinkContact* d) {
            d->txtName->setText("Acme");
            d->cmdOpt[0]->click();
        });
        f->cmdRelConExisting->click();
        QCOMPARE(rows(f->lvRelCon), (QStringList{"ID9|Acme Ltd|||", "ID8|Bob Lee||555-8|bob@lee.org"}));

        // Another contact's link to the same contact stays when this record unlinks it.
        fx::addContact(10, "I", "Cole, Cy", "Default", "Cy Cole");
        // LinkMemo is left out and stays Null, which links writes as <null>. A link made through
        // the dialog stores an empty memo instead, so the two kinds can be told apart.
        exec("INSERT INTO RelateCont (MasterContID, SubContID, SubContShowName) VALUES (10, 8, 'Bob Lee')");
        QCOMPARE(links(10), QStringList{"8|Bob Lee|<null>"});

        // A left click on the row asks; Unlink removes the row and the stored link.
        QString asked;
        // The handler notes which contact the dialog asks about before it answers. Button 2
        // unlinks, button 1 cancels and button 0 loads the contact.
        whenModal<frmSwtContact>(waits, [&asked](frmSwtContact* d) {
            asked = QString::number(d->m_lngContactID);
            d->cmdOpts[2]->click();
        });
        clickRow(f->lvRelCon, "ID8");
        // The note stays empty until the handler has run, so waiting for "8" also waits for the
        // dialog.
        QTRY_COMPARE(asked, QString("8"));
        QTRY_COMPARE(rows(f->lvRelCon), QStringList{"ID9|Acme Ltd|||"});
        QCOMPARE(links(7), QStringList{"9|Acme Ltd|"});
        // Contact 10's link to the same contact must survive: the removal has to go by both master
        // and linked contact, not by the linked one alone.
        QCOMPARE(links(10), QStringList{"8|Bob Lee|<null>"});
        QVERIFY(f->m_relCon->m_unlink_Contact);
        QCOMPARE(frmContEntry::instance(), f);

        // Cancel keeps it.
        whenModal<frmSwtContact>(waits, [](frmSwtContact* d) { d->cmdOpts[1]->click(); });
        clickRow(f->lvRelCon, "ID9");
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QApplication::processEvents();
        QCOMPARE(links(7), QStringList{"9|Acme Ltd|"});
        QCOMPARE(f->lvRelCon->rowCount(), 1);
    }

    // Another program holds the file while an existing contact is linked: the search
    // (the file locked for reading) or the link (locked for writing) says why. Search,
    // or the button, again once the file is free links the contact once.
    void linkRefusedByALockSaysWhy_data() {
        QTest::addColumn<bool>("readsRefused");
        QTest::newRow("search refused") << true;
        QTest::newRow("link refused") << false;
    }
    // Both cases end with one message and one link. A refused search leaves the dialog open, so
    // Search is pressed again in it. A refused link is tried again from the record's button in a
    // new dialog.
    void linkRefusedByALockSaysWhy() {
        QFETCH(bool, readsRefused);
        frmContEntry* f = fx::open(7);
        // Shortened only after the record has opened, so that a refused call gives up soon instead
        // of holding up the test.
        dao::setBusyTimeout(200);
        // Optional, because only one of the two locks is taken per case and each has to be
        // released in the middle of the test.
        std::optional<LockHolder> readLock;
        std::optional<LockHolder> writeLock;
        if (readsRefused) readLock.emplace(env->dbPath());
        else writeLock.emplace(env->dbPath(), LockHolder::Hold::WritesOnly);
        bool stayedOpen = false;
        QStringList shownWhileLocked;
        whenModal<frmNewLinkContact>(waits, [&](frmNewLinkContact* d) {
            QTest::keyClicks(d->txtName, "Lee, B");
            if (readsRefused) {
                QVERIFY(readLock->held());
                // Refused while the file is locked for reading. The texts shown and the dialog's
                // state are noted before the lock goes, and are checked once the dialog has
                // closed.
                QTest::mouseClick(d->cmdOpt[0], Qt::LeftButton);
                shownWhileLocked = env->boxTexts();
                stayedOpen = d->isVisible();
                readLock->release();
            } else {
                QVERIFY(writeLock->held());
            }
            // With reading refused this is the second try, on a free file with the typed name
            // still there. In the other case it is the first try: the search succeeds and the link
            // is refused.
            QTest::mouseClick(d->cmdOpt[0], Qt::LeftButton);
        });
        QTest::mouseClick(f->cmdRelConExisting, Qt::LeftButton);
        if (!readsRefused) {
            shownWhileLocked = env->boxTexts();
            // The refused write must leave nothing behind, or the second try would make a second
            // link.
            QCOMPARE(links(7), QStringList());
            writeLock->release();
            whenModal<frmNewLinkContact>(waits, [](frmNewLinkContact* d) {
                QTest::keyClicks(d->txtName, "Lee, B");
                QTest::mouseClick(d->cmdOpt[0], Qt::LeftButton);
            });
            QTest::mouseClick(f->cmdRelConExisting, Qt::LeftButton);
        } else {
            QVERIFY(stayedOpen);
        }
        QCOMPARE(shownWhileLocked.size(), 1);
        QVERIFY2(shownWhileLocked[0].startsWith("An un-known error occurred while setting the Related Contact screen!"),
                 qPrintable(shownWhileLocked[0]));
        // Counted again at the end: the successful second try must not have raised a message of
        // its own.
        QCOMPARE(env->boxes.size(), 1);
        QCOMPARE(links(7), QStringList{"8|Bob Lee|"});
        QCOMPARE(rows(f->lvRelCon), QStringList{"ID8|Bob Lee||555-8|bob@lee.org"});
    }

    void loadTheLinkedContact() {
        exec("INSERT INTO RelateCont (MasterContID, LinkMemo, SubContID, SubContShowName) VALUES (7, 'brother', 8, 'Bob Lee')");
        // Loading the other contact closes this record, so a guarded pointer is used that turns
        // null instead of dangling.
        QPointer<frmContEntry> f = fx::open(7);
        QCOMPARE(rows(f->lvRelCon), QStringList{"ID8|Bob Lee|brother|555-8|bob@lee.org"});
        whenModal<frmSwtContact>(waits, [](frmSwtContact* d) { d->cmdOpts[0]->click(); });
        clickRow(f->lvRelCon, "ID8");
        // Waits until a record window other than the first is the current one; the key and name
        // are read only after that.
        QTRY_VERIFY(frmContEntry::instance() && frmContEntry::instance() != f.data());
        QCOMPARE(frmContEntry::instance()->recordKey(), 8L);
        QCOMPARE(frmContEntry::instance()->boxText(1), QString("Lee, Bob"));
        QCOMPARE(links(7).size(), 1);  // loading unlinks nothing
    }

    // The right click fills the menu's idea of the old memo, the input box offers it as its
    // default, and the answer goes to both the stored link and the shown row.
    void memoEditByRightClick() {
        exec("INSERT INTO RelateCont (MasterContID, LinkMemo, SubContID, SubContShowName) VALUES (7, 'brother', 8, 'Bob Lee')");
        frmContEntry* f = fx::open(7);
        clickRow(f->lvRelCon, "ID8", Qt::RightButton);
        QTRY_VERIFY(f->m_relCon->mnuRCMemoPop->isVisible());
        QCOMPARE(f->m_relCon->m_strOldRCMemo, QString("brother"));
        // Queued before the action is triggered, since the input box is answered while the action
        // runs.
        env->inputAnswers << "cousin";
        f->m_relCon->mnuRCMemoPop->actions().value(0)->trigger();
        // The action was triggered from code and not picked in the menu, so the menu is closed by
        // hand.
        f->m_relCon->mnuRCMemoPop->close();
        QCOMPARE(env->inputs.value(0).defaultText, QString("brother"));
        QCOMPARE(links(7), QStringList{"8|Bob Lee|cousin"});
        // Cell numbers leave out the row's key: 0 is the name and 1 the memo.
        QCOMPARE(f->lvRelCon->cell(0, 1), QString("cousin"));
    }

    // Another program writing when the memo is stored: the box says why and the input
    // box comes back holding the typed memo, so OK stores it once the file is free.
    void memoRefusedByALockIsKeptToTryAgain() {
        exec("INSERT INTO RelateCont (MasterContID, LinkMemo, SubContID, SubContShowName) VALUES (7, 'brother', 8, 'Bob Lee')");
        frmContEntry* f = fx::open(7);
        clickRow(f->lvRelCon, "ID8", Qt::RightButton);
        QTRY_VERIFY(f->m_relCon->mnuRCMemoPop->isVisible());
        dao::setBusyTimeout(50);
        // Held from outside for writing only, so the memo can still be read but not stored.
        std::optional<LockHolder> writer(std::in_place, env->dbPath(), LockHolder::Hold::WritesOnly);
        QVERIFY(writer->held());
        // Lets go of the lock as soon as the error box shows. The next attempt then finds the file
        // free, with no timing involved.
        env->onBox = [&](const MsgBoxRequest&) { writer.reset(); };
        // Only one answer is queued for two input boxes, so the second one gets the empty answer.
        env->inputAnswers << "cousin twice removed";
        f->m_relCon->mnuRCMemoPop->actions().value(0)->trigger();
        f->m_relCon->mnuRCMemoPop->close();
        // The callback refers to the local lock holder, so it is removed as soon as the step is
        // over.
        env->onBox = {};
        QCOMPARE(env->boxes.size(), 1);
        QVERIFY2(env->boxes[0].prompt.startsWith("An un-known error occurred while editing the Related Contact Memo!"),
                 qPrintable(env->boxes[0].prompt));
        QVERIFY2(env->boxes[0].prompt.contains("The file is in use by another program."), qPrintable(env->boxes[0].prompt));
        QCOMPARE(env->inputs.size(), 2);
        QCOMPARE(env->inputs[1].title, QString("Edit Related Contact Memo"));
        QCOMPARE(env->inputs[1].defaultText, QString("cousin twice removed"));
        // The second box was answered empty (Cancel): the stored memo stays.
        QCOMPARE(links(7), QStringList{"8|Bob Lee|brother"});

        // The records are emptied so that the counts below, one message and two input boxes,
        // belong to the second round alone.
        env->boxes.clear();
        env->inputs.clear();
        writer.emplace(env->dbPath(), LockHolder::Hold::WritesOnly);
        QVERIFY(writer->held());
        env->onBox = [&](const MsgBoxRequest&) { writer.reset(); };
        // The first answer meets the lock and is refused; the second is the one that gets stored.
        env->inputAnswers << "cousin" << "cousin";
        clickRow(f->lvRelCon, "ID8", Qt::RightButton);
        QTRY_VERIFY(f->m_relCon->mnuRCMemoPop->isVisible());
        f->m_relCon->mnuRCMemoPop->actions().value(0)->trigger();
        f->m_relCon->mnuRCMemoPop->close();
        env->onBox = {};
        QCOMPARE(env->boxes.size(), 1);
        QCOMPARE(env->inputs.size(), 2);
        QCOMPARE(env->inputs[1].defaultText, QString("cousin"));
        QCOMPARE(links(7), QStringList{"8|Bob Lee|cousin"});
        QCOMPARE(f->lvRelCon->cell(0, 1), QString("cousin"));
    }

    // The new contact dialog is not modal, so the test can add a contact behind its back while it
    // is open. Closing it must update both the related list and the switcher.
    void newLinkedContactUsesTheShownAsBoxAndRefillsTheSwitcher() {
        frmContEntry* f = fx::open(7);
        QCOMPARE(f->boxText(1), QString("Lee, Ann"));
        f->cmdRelCon->click();
        frmNewLinkCont* d = nullptr;
        // The click hands back no pointer, so the dialog is looked for among the open forms by its
        // type.
        for (QWidget* w : OpenForms())
            if (auto* n = qobject_cast<frmNewLinkCont*>(w)) d = n;
        QVERIFY(d);
        // A contact added meanwhile shows in the switcher once the dialog has closed.
        QTest::keyClick(f->cboContList->lineEdit(), Qt::Key_End);
        const int before = f->cboContList->count();
        fx::addContact(20, "I", "Zed, Cy", "Default", "Cy Zed");
        QCOMPARE(f->cboContList->count(), before);
        d->txtName->setText("Jesse Pinkman");
        d->txtMemo->setText("partner");
        d->cmdOpt[0]->click();
        // The new contact's key is taken as it is written: after the one added meanwhile.
        const long added = 21;
        QCOMPARE(rows(f->lvRelCon), QStringList{ReportList::idKey(added) + "|Jesse Pinkman|partner||"});
        // The link is stored both ways. The new contact's link back to 7 carries the name from the
        // record's box 1, "Lee, Ann", and a fixed memo.
        QCOMPARE(links(added), QStringList{"7|Lee, Ann|Master Contact Entry"});
        QTest::keyClick(f->cboContList->lineEdit(), Qt::Key_End);
        QVERIFY(f->cboContList->count() > before);
        QVERIFY(f->cboContList->findText("Zed, Cy") >= 0);
        QCOMPARE(frmContEntry::instance(), f);
    }

    void relatedProjectsShowAndOpen() {
        exec("INSERT INTO Projects (ProjID, PName, Status) VALUES (30, 'Roof', 'Open')");
        exec("INSERT INTO Projects (ProjID, PName) VALUES (31, 'Porch')");
        exec("INSERT INTO RelateProject (fkProjID, fkContID) VALUES (30, 7)");
        // Belongs to contact 8, so at first project 31 must not show for contact 7.
        exec("INSERT INTO RelateProject (fkProjID, fkContID) VALUES (31, 8)");
        QPointer<frmContEntry> f = fx::open(7);
        QCOMPARE(rows(f->lvRelPrj), QStringList{"ID30|Roof|* Open"});
        // Refilled from the database when asked.
        exec("INSERT INTO RelateProject (fkProjID, fkContID) VALUES (31, 7)");
        f->LoadRelatedProjects();
        // The status is shown after an asterisk and a space. Project 31 has no status, so only
        // those two characters remain.
        QCOMPARE(rows(f->lvRelPrj), (QStringList{"ID30|Roof|* Open", "ID31|Porch|* "}));
        QList<long> opened;
        // Stands in for the project window and notes the key it is asked to open. Clicking the row
        // with key "ID31" must pass the plain number 31.
        screens::registerKeyedOpener(screens::kProjectRecord, [&](long key) { opened << key; });
        clickRow(f->lvRelPrj, "ID31");
        QCOMPARE(opened, QList<long>{31});
        // Runs the posted deletion of the closed record, without which the guarded pointer would
        // not yet be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(f.isNull());  // the record closed for the project
        // The registered function refers to the local list, so it is taken out before that list
        // goes out of scope.
        screens::registerKeyedOpener(screens::kProjectRecord, {});
    }

    // Related twice to one project (allowed): listed once, at every opening and reload,
    // and nothing is logged, since nothing failed.
    void projectRelatedTwiceListedOnceWithoutALogLine() {
        exec("INSERT INTO Projects (ProjID, PName, Status) VALUES (30, 'Roof', 'Open')");
        exec("INSERT INTO Projects (ProjID, PName, Status) VALUES (31, 'Porch', 'Done')");
        exec("INSERT INTO RelateProject (fkProjID, fkContID) VALUES (30, 7)");
        exec("INSERT INTO RelateProject (fkProjID, fkContID) VALUES (31, 7)");
        // Repeats the first relation exactly. The table takes it, so it is the list that must show
        // the project once.
        exec("INSERT INTO RelateProject (fkProjID, fkContID) VALUES (30, 7)");
        const QStringList listed{"ID30|Roof|* Open", "ID31|Porch|* Done"};
        QPointer<frmContEntry> f = fx::open(7);
        QVERIFY(f);
        QCOMPARE(rows(f->lvRelPrj), listed);
        f->LoadRelatedProjects();
        QCOMPARE(rows(f->lvRelPrj), listed);
        // Closes and really deletes the record, so the next opening reads the list in a new window
        // and not in the old one.
        UnloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f = fx::open(7);
        QVERIFY(f);
        QCOMPARE(rows(f->lvRelPrj), listed);
        QCOMPARE(errorLog(*env), QString());
    }

    void layoutStillPlacesTheLists_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1200x900") << QSize(1200, 900);
        QTest::newRow("1600x1000") << QSize(1600, 1000);
    }
    // Checks positions and sizes at two window sizes, so that parts that follow the window are
    // told apart from fixed distances. The few pixels of tolerance allow for rounding.
    void layoutStillPlacesTheLists() {
        QFETCH(QSize, size);
        exec("INSERT INTO RelateCont (MasterContID, LinkMemo, SubContID, SubContShowName) VALUES (7, Null, 8, 'Bob Lee')");
        exec("INSERT INTO Projects (ProjID, PName, Status) VALUES (30, 'Roof', 'Open')");
        exec("INSERT INTO RelateProject (fkProjID, fkContID) VALUES (30, 7)");
        // Built directly instead of through the helper, so the test itself shows it, sizes it and
        // loads both lists.
        frmContEntry f(7);
        f.show();
        f.resize(size);
        f.LoadRelContactInfo();
        f.LoadRelatedProjects();
        QApplication::processEvents();
        const int W = size.width(), H = size.height();
        // Related contacts: across both columns under the appointments, 0.15 H high.
        QCOMPARE(f.lblRelCon->y(), f.lvAppts->geometry().bottom() + 1 + tw(150));
        // The list ends 2 pixels short of the window's right side, at 1198 for a width of 1200.
        QVERIFY(qAbs(f.lvRelCon->geometry().right() + 1 - (W - tw(30))) <= 2);
        // Gives 135 pixels at a height of 900 and 150 at 1000.
        QVERIFY(qAbs(f.lvRelCon->height() - qRound(H * 0.15)) <= 2);
        QCOMPARE(f.lvRelCon->x(), f.lblRelCon->x());
        // The frame is one pixel larger than the list on each side, so it shows as a thin border
        // around it.
        QCOMPARE(f.shpRelCon->geometry(), f.lvRelCon->geometry().adjusted(-1, -1, 1, 1));
        // The button ends 7 pixels before the right end of the title it sits on, and the button
        // for existing contacts lies to its left.
        QVERIFY(qAbs(f.cmdRelCon->geometry().right() + 1 - (f.lblRelCon->geometry().right() + 1 - tw(100))) <= 1);
        QVERIFY(f.cmdRelConExisting->geometry().right() < f.cmdRelCon->x());
        QVERIFY(qAbs(f.lvRelCon->columnWidth(0) - qRound(f.lvRelCon->width() * 0.3)) <= 1);
        // Related projects: under the profile box, framed, as wide as its title.
        QVERIFY(f.lvRelPrj->isVisible());
        QCOMPARE(f.lvRelPrj->x(), f.lblRelPrj->x());
        QCOMPARE(f.lvRelPrj->width(), f.lblRelPrj->width());
        QCOMPARE(f.shpRelPrj->geometry(), f.lvRelPrj->geometry().adjusted(-1, -1, 1, 1));
        // The projects' title starts 5 pixels below the profile box.
        QCOMPARE(f.lblRelPrj->y(), f.picProfile->geometry().bottom() + 1 + tw(75));
        // The rows are in the placed lists, where the user sees them.
        QCOMPARE(rows(f.lvRelCon), QStringList{"ID8|Bob Lee||555-8|bob@lee.org"});
        QCOMPARE(rows(f.lvRelPrj), QStringList{"ID30|Roof|* Open"});
        // The whole row has to fit in the visible part, not just its centre, so the list must be
        // high enough to show it uncut.
        QVERIFY(f.lvRelCon->viewport()->rect().contains(f.lvRelCon->visualItemRect(f.lvRelCon->row(0))));
    }
};

// Makes the program's entry point for this class; the moc file follows because the class is
// defined in this source file.
VK_TEST_MAIN(TestContEntryRelated)
#include "tst_contentry_related.moc"
