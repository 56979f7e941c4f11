// The project record and its openers when the file cannot be read (another program
// holding it) or the project is gone (another program deleted it): nothing opens
// half-read, nothing is written for a project that is not there, and the user is told.
#include <QtTest>
#include "vktest.h"
#include <sqlite3.h>

#include <QLineEdit>
#include <QListWidget>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "foundation/locks.h"
#include "foundation/modGeneral.h"
#include "home/frmHome.h"
#include "projects/frmProjEntry.h"
#include "projects/frmProjQry.h"
#include "projects/frmProjects.h"
#include "projects/frmSwtProject.h"
#include "projects/frmUserPrjFields.h"
#include "screens/screens.h"
#include "shell/frmMain.h"
#include "dbquery.h"
#include "lockholder.h"
#include "otherprogram.h"
#include "testenv.h"
#include "settle.h"

using namespace modGeneral;

namespace {
// Every row the record and its dialogs write, as text.
QStringList dump() { return tableRows({"Projects", "Attach", "PComments", "PUFldValues", "RelateProject"}); }
// Begins with its own line break, so it can be put straight after any message's last line. The
// tests compare whole box texts, so even this break counts.
const QString kSorry = "\nSorry for the inconvenience";
// Uses kSorry as its tail and so must stay defined below it: globals in one source file are
// initialised in the order they are defined.
const QString kLocked = "An un-known error occurred loading the information!\nThe file is in use by another program." + kSorry;

// Clicks the middle of the row's first column. visualRect answers in viewport coordinates, so the
// click has to go to the viewport and not to the list widget itself.
void clickListRow(QAbstractItemView* list, int row) {
    const QRect r = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    settle();
}
}  // namespace

// Every test runs against two seeded projects. Project 6 is the one that gets locked or deleted;
// project 5 is the record already on show when the switcher is used, and must still be there after
// a refusal.
class TestProjReads : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Declared after env, so the window is destroyed before the environment even if cleanup() does
    // not get to reset them.
    std::unique_ptr<frmMain> main;

    // Searches the MDI subwindows for one whose inner widget is a W and returns the first. Null
    // means no such window is open, which the lock test uses to check that the opener's screen was
    // not closed.
    template <class W>
    W* screen() {
        for (QMdiSubWindow* s : main->mdiArea()->subWindowList())
            if (auto* w = qobject_cast<W*>(s->widget())) return w;
        return nullptr;
    }
    // Replaces the budget by real key events, then moves the focus to Name so the box is left as a
    // user leaves it. The refused-write test expects the failure message by the time this returns,
    // before any window closes.
    void typeBudget(frmProjEntry* f, const QString& text) {
        f->Text1[frmProjEntry::Budget]->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        // Select all and Delete empty the box first; otherwise "750" would be typed into project
        // 6's seeded "1200".
        f->Text1[frmProjEntry::Budget]->selectAll();
        QTest::keyClick(f->Text1[frmProjEntry::Budget], Qt::Key_Delete);
        QTest::keyClicks(f->Text1[frmProjEntry::Budget], text);
        f->Text1[frmProjEntry::Name]->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    // Opens project 6 the way `opener` names, as the user does.
    void openSix(const QString& opener) {
        // A true result does not mean that a record opened: the call is also expected to return
        // true while the file is locked and when project 6 is deleted.
        if (opener == "registry") {
            QVERIFY(screens::openWithKey(screens::kProjectRecord, 6));
        } else if (opener == "list") {
            auto* w = screen<frmProjects>();
            QVERIFY(w);
            // Rows are keyed "ID" plus the project number, and findKey gives -1 for a key that is
            // not listed. A failed QVERIFY here leaves only this helper, not the test that called
            // it.
            const int row = w->lvResult->findKey("ID6");
            QVERIFY(row >= 0);
            clickListRow(w->lvResult, row);
        } else if (opener == "query") {
            auto* w = screen<frmProjQry>();
            QVERIFY(w);
            const int row = w->lvResult->findKey("ID6");
            QVERIFY(row >= 0);
            clickListRow(w->lvResult, row);
        } else if (opener == "switcher") {
            // Asks to switch the open record to project 6. Button 0 goes ahead with it: with the
            // file free, the record then shows project 6.
            frmSwtProject* d = frmSwtProject::Open(6);
            QTest::mouseClick(d->cmdOpts[0], Qt::LeftButton);
        } else if (opener == "home page") {
            frmHome* h = frmHome::instance();
            QVERIFY(h);
            const int row = h->lvProjects->findKey("ID6");
            QVERIFY(row >= 0);
            const QModelIndex at = h->lvProjects->model()->index(row, 0);
            h->lvProjects->setCurrentIndex(at);
            QTest::mouseClick(h->lvProjects->viewport(), Qt::LeftButton, {}, h->lvProjects->visualRect(at).center());
        }
        settle();
    }
    // The screen the opener is on, before the project is chosen.
    void showOpener(const QString& opener) {
        // "registry" has no branch here, as it opens the record by key and needs no screen
        // beforehand.
        if (opener == "list") {
            QVERIFY(screens::open(screens::kProjects));
        } else if (opener == "query") {
            QVERIFY(screens::open(screens::kProjQry));
            auto* w = screen<frmProjQry>();
            QVERIFY(w);
            // Searches for the user field Phase with the value "one", which init() stores for
            // project 6 alone, so the result list has an ID6 row to click. The click handler is
            // called directly because setCurrentIndex does not emit the combo box's activated
            // signal.
            w->cboUserDef->setCurrentIndex(w->cboUserDef->findText("Phase"));
            w->cboUserDef_Click();
            w->cboValue->lineEdit()->setFocus();
            QTest::keyClicks(w->cboValue->lineEdit(), "one");
            QTest::keyClick(w->cboValue->lineEdit(), Qt::Key_Return);
            w->lvResult->setFocus();  // the value box left: its query has run
        } else if (opener == "switcher") {
            // The switcher needs a record to switch from, so project 5 is opened first.
            QVERIFY(screens::openWithKey(screens::kProjectRecord, 5));
        } else if (opener == "home page") {
            QVERIFY(screens::openHome());
        }
        settle();
    }

private slots:
    void init() {
        // A short wait makes a read of a locked file give up soon, instead of holding up each data
        // row for the 5000 that cleanup() sets again.
        dao::setBusyTimeout(30);
        env = std::make_unique<TestEnv>();
        main = std::make_unique<frmMain>();
        main->resize(1280, 900);
        main->show();
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName, Status, Setting) VALUES (5, 'Roof Repair', 'Open', 'Default')");
        // The budget of 1200 gives the budget tests an old value to replace, so a stored 750 can
        // be told from an untouched row.
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName, Status, Setting, Budget) "
                          "VALUES (6, 'Annex', 'Open', 'Default', '1200')");
        // The field and its value serve two purposes: they let the query screen find project 6,
        // and they give its record the single user-field row that the removal test tries to
        // delete.
        g_dbLocal.execute("INSERT INTO PUserFields (Description) VALUES ('Phase')");
        g_dbLocal.execute("INSERT INTO PUFldValues (fkProjID, fkUserFld, Value) VALUES (6, 'Phase', 'one')");
        // Supplies the "Closed" entry the status test picks. Both projects start as "Open", so
        // picking it is a real change.
        g_dbLocal.execute("INSERT INTO Lookup (ItemID, Description) VALUES ('PSTAT', 'Closed')");
    }
    // Takes things down from the top: forms first, then the main window, then the environment they
    // worked on. The busy timeout is process-wide for these tests, so it is put back last.
    void cleanup() {
        UnloadAllForms();
        settle();
        main.reset();
        env.reset();
        dao::setBusyTimeout(5000);
    }

    // Chosen while another program holds the file, the project does not open (the screen
    // chosen from stays), the user is told why, and nothing is written; once the file is
    // free it opens and takes a budget.
    void underALockTheProjectDoesNotOpen_data() {
        QTest::addColumn<QString>("opener");
        for (const char* o : {"registry", "list", "query", "switcher", "home page"}) QTest::newRow(o) << QString(o);
    }
    void underALockTheProjectDoesNotOpen() {
        QFETCH(QString, opener);
        showOpener(opener);
        // Taken once the opener's screen is up, so that only what happens from the choice onwards
        // can make a difference.
        const QStringList before = dump();
        {
            // The inner block sets how long the file stays locked: the lock goes at its closing
            // brace, before the tables are compared and the second attempt starts.
            LockHolder lock(env->dbPath());
            QVERIFY(lock.held());
            openSix(opener);
            frmProjEntry* f = frmProjEntry::instance();
            // Both outcomes are allowed because the openers differ: the switcher already has a
            // record open, on project 5, while the others may have none at all.
            QVERIFY(!f || f->projectKey() != 6);
            if (opener == "switcher") QVERIFY(f && f->projectKey() == 5);  // the record shown stays
            if (opener == "list") QVERIFY(screen<frmProjects>());
            if (opener == "query") QVERIFY(screen<frmProjQry>());
            UnloadAllForms();  // what a closing window writes is refused too, and said
            settle();
        }
        // The refusal to open must be the first box. value(0) gives an empty string if no box came
        // up, so the comparison fails instead of reading past the end.
        QCOMPARE(env->boxTexts().value(0), kLocked);
        // Closing the windows under the lock may add boxes with other texts, so this counts only
        // the loading message: it must come once, not once per failed read.
        QCOMPARE(env->boxTexts().count(kLocked), 1);
        QCOMPARE(dump(), before);
        // The file free again: it opens and saves.
        env->boxes.clear();
        // UnloadAllForms closed the opener's screen too, so it has to be brought up again before
        // the second attempt.
        showOpener(opener);
        openSix(opener);
        frmProjEntry* f = frmProjEntry::instance();
        QVERIFY(f);
        QCOMPARE(f->projectKey(), 6L);
        QCOMPARE(f->boxText(frmProjEntry::Name), QString("Annex"));
        typeBudget(f, "750");
        UnloadAllForms();  // as opening another screen does
        settle();
        // Read from the table after the record has closed, so this proves the budget was stored
        // and not merely shown.
        QCOMPARE(value("SELECT Budget FROM Projects WHERE ProjID = 6", "Budget"), QString("750"));
        QCOMPARE(env->boxTexts(), QStringList());
    }

    // A project another program deleted, chosen from a list: said to be gone, not opened,
    // and its row leaves the list.
    void aDeletedProjectLeavesItsList_data() {
        QTest::addColumn<QString>("opener");
        for (const char* o : {"list", "query", "switcher"}) QTest::newRow(o) << QString(o);
    }
    void aDeletedProjectLeavesItsList() {
        QFETCH(QString, opener);
        showOpener(opener);
        if (opener == "switcher") {
            // Fills the combo while project 6 still exists and checks that it is there. Without
            // this, the later -1 could come from a list that never held it.
            frmProjEntry::instance()->FillProjectSwitcher();
            QVERIFY(frmProjEntry::instance()->cboProjList->findData(6LL, Qt::UserRole) >= 0);
        }
        // Deleted only after the opener has read its rows, so the user is choosing from a stale
        // list.
        otherProgram(env->dbPath(), "DELETE FROM Projects WHERE ProjID = 6");
        openSix(opener);
        QCOMPARE(env->boxTexts(), QStringList{"An un-known error occurred loading the information!\n"
                                              "This project no longer exists." + kSorry});
        if (opener == "switcher") {
            frmProjEntry* f = frmProjEntry::instance();
            QVERIFY(f && f->projectKey() == 5);  // the record shown stays
            // Fills the combo a second time; project 6 must now be missing, while the record
            // itself stays on 5.
            f->FillProjectSwitcher();
            QCOMPARE(f->cboProjList->findData(6LL, Qt::UserRole), -1);
            return;
        }
        // In the list and query cases no record was open before the choice, so any instance here
        // would be one opened for the deleted project.
        QVERIFY(!frmProjEntry::instance());
        // The screen is not reopened or refilled by the test, so the missing row shows that the
        // failed opening itself removed it.
        ContactListView* list = opener == "list" ? screen<frmProjects>()->lvResult : screen<frmProjQry>()->lvResult;
        QCOMPARE(list->findKey("ID6"), -1);
    }

    void aDeletedProjectDoesNotOpen() {
        otherProgram(env->dbPath(), "DELETE FROM Projects WHERE ProjID = 6");
        // Opens by key with no list involved. The call still returns true; the refusal shows in
        // the missing instance and the single box.
        QVERIFY(screens::openWithKey(screens::kProjectRecord, 6));
        settle();
        QVERIFY(!frmProjEntry::instance());
        QCOMPARE(env->boxTexts(), QStringList{"An un-known error occurred loading the information!\n"
                                              "This project no longer exists." + kSorry});
    }

    // The record open while another program deletes the project: what is typed then is
    // refused once, in the record's words, stays in view, and nothing is stored, also
    // when the window closes.
    void writesForADeletedProjectStoreNothing_data() {
        // Each row pairs a way of writing with the first line of its failure message. The lines
        // after it are the same for all four and are added where the boxes are compared.
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("failText");
        QTest::newRow("history note") << "note" << "An un-known error occurred while posting this History item!";
        QTest::newRow("budget") << "budget" << "An un-known error occurred while updating the Project Budget record!";
        QTest::newRow("status") << "status" << "An un-known error occurred while updating the Project Status record!";
        QTest::newRow("comments") << "comments" << "An un-known error occurred while Posting Project Comments!";
    }
    void writesForADeletedProjectStoreNothing() {
        QFETCH(QString, write);
        QFETCH(QString, failText);
        QVERIFY(screens::openWithKey(screens::kProjectRecord, 6));
        settle();
        // A QPointer turns null if the record is destroyed, for example by UnloadAllForms, instead
        // of dangling.
        QPointer<frmProjEntry> f = frmProjEntry::instance();
        QVERIFY(f);
        otherProgram(env->dbPath(), "DELETE FROM Projects WHERE ProjID = 6");
        // Taken after the deletion, so project 6's own disappearance is not counted as a change; a
        // row written for it afterwards would be.
        const QStringList before = dump();
        if (write == "note") {
            QTest::keyClicks(f->txtNewNote, "called the roofer");
            QTest::mouseClick(f->cmdHist, Qt::LeftButton);
            QCOMPARE(f->txtNewNote->toPlainText(), QString("called the roofer"));
        } else if (write == "budget") {
            typeBudget(f, "750");
            QCOMPARE(f->boxText(frmProjEntry::Budget), QString("750"));
        } else if (write == "status") {
            f->picPop_Click(0);
            const auto hits = f->lstStatus->findItems("Closed", Qt::MatchExactly);
            QVERIFY(!hits.isEmpty());
            f->lstStatus->setCurrentItem(hits.first());
            // setCurrentItem does not emit itemClicked, so the signal is sent by hand to stand for
            // the user's click.
            emit f->lstStatus->itemClicked(hits.first());
            f->Text1[frmProjEntry::Name]->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            QCOMPARE(f->boxText(frmProjEntry::Status), QString("Closed"));
        } else if (write == "comments") {
            f->tbsMain_Click(2);
            QTest::keyClicks(f->txtComments, "slate, not tiles");
            // Leaving the comments tab is what posts the text: the failure box is expected before
            // any window closes.
            f->tbsMain_Click(1);
            QCOMPARE(f->txtComments->toPlainText(), QString("slate, not tiles"));
        }
        QCOMPARE(env->boxTexts(), QStringList{failText + "\nThis project no longer exists." + kSorry});
        // Checked for all four writes, so a refused budget, status or comment must close the note
        // box as well, not only a refused note.
        QVERIFY(!f->txtNewNote->isEnabled());  // it takes nothing more
        UnloadAllForms();
        settle();
        // Still the one box from before: closing the record must not try the refused write again
        // and report it twice.
        QCOMPARE(env->boxes.size(), 1);
        QCOMPARE(dump(), before);
    }

    // The user-field dialog opened while another program holds the file, or after it
    // deleted the project, does not open; once the file is free it opens.
    void theUserFieldDialogThatCannotReadDoesNotOpen_data() {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("locked") << false;
        QTest::newRow("deleted") << true;
    }
    void theUserFieldDialogThatCannotReadDoesNotOpen() {
        QFETCH(bool, deleted);
        QVERIFY(screens::openWithKey(screens::kProjectRecord, 6));
        settle();
        frmProjEntry* f = frmProjEntry::instance();
        QVERIFY(f);
        if (deleted) otherProgram(env->dbPath(), "DELETE FROM Projects WHERE ProjID = 6");
        const QStringList before = dump();
        {
            // A pointer, because only the locked case takes a lock. It is released at the end of
            // the block, so the second click finds the file free.
            std::unique_ptr<LockHolder> lock;
            if (!deleted) lock = std::make_unique<LockHolder>(env->dbPath());
            QTest::mouseClick(f->cmdUserFld, Qt::LeftButton);
            settle();
            // The dialog object may exist as long as it is not visible; either state counts as not
            // opened.
            QVERIFY(!frmUserPrjFields::instance() || !frmUserPrjFields::instance()->isVisible());
        }
        QCOMPARE(env->boxTexts(), QStringList{"An un-known error occurred loading the information!\n" +
                                              QString(deleted ? "This project no longer exists." : "The file is in use by another program.") +
                                              kSorry});
        QCOMPARE(dump(), before);
        // A deleted project does not come back, so only the locked case can try again and succeed.
        if (deleted) return;
        env->boxes.clear();
        QTest::mouseClick(f->cmdUserFld, Qt::LeftButton);
        settle();
        QVERIFY(frmUserPrjFields::instance() && frmUserPrjFields::instance()->isVisible());
        QVERIFY(env->boxes.isEmpty());
    }

    // A user field's value deleted while another program holds the file stays listed,
    // and the user is told why.
    void aRefusedRemovalKeepsTheRow() {
        QVERIFY(screens::openWithKey(screens::kProjectRecord, 6));
        settle();
        frmProjEntry* f = frmProjEntry::instance();
        QVERIFY(f);
        QCOMPARE(f->lvUserDef->rowCount(), 1);
        f->lvUserDef->setCurrentItem(f->lvUserDef->topLevelItem(0));
        // Sets the record's two members for the chosen field directly, from the row's key and the
        // seeded name, so that the menu action has a field to delete.
        f->m_lngProjUserFld = long(ReportList::idOf(f->lvUserDef->key(0)));
        f->m_strProjUserFld = "Phase";
        // Queues the Yes for the question asked before deleting; that question is box 0, so the
        // failure is looked up as box 1 below.
        env->answers << vbYes;
        {
            LockHolder lock(env->dbPath());
            QVERIFY(lock.held());
            f->mnuDelProjectFld->trigger();
        }
        QCOMPARE(f->lvUserDef->rowCount(), 1);
        QCOMPARE(env->boxTexts().value(1), "An un-known error occurred while Deleting the Project Field!\n"
                                           "The file is in use by another program." + kSorry);
        // Counted after the lock is gone, so the table itself, and not just the list on screen, is
        // shown to have kept the value.
        QCOMPARE(count("SELECT * FROM PUFldValues WHERE fkProjID = 6"), 1);
    }
};

VK_TEST_MAIN(TestProjReads)
#include "tst_projreads.moc"
