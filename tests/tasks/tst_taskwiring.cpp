// The to-do and note dialogs as the rest of the program reaches them: the main
// window's commands, the home page and the contact record.
#include <QAction>
#include "vktest.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "appointments/frmReminder2.h"
#include "contacts/record/ContHistory.h"
#include "contacts/record/ContTimeSaver.h"
#include "contacts/record/ContToDoAppts.h"
#include "contacts/record/frmContEntry.h"
#include "foundation/modGeneral.h"
#include "widgets/reportlist.h"
#include "home/frmHome.h"
#include "shell/frmMain.h"
#include "tasks/frmNotes.h"
#include "tasks/frmToDo.h"
#include "tasks/frmToDoList.h"
#include "modalwait.h"
#include "testenv.h"

using namespace modGeneral;

namespace {
// Works for any list widget that offers rowCount() and cell(row, column), so the home page and
// contact record lists share it. Comparing the whole column also catches extra rows and a wrong
// order.
template <class List>
QStringList cells(const List* l, int column) {
    QStringList out;
    for (int r = 0; r < l->rowCount(); ++r) out << l->cell(r, column);
    return out;
}
}  // namespace

// Drives the real main window, forms and dialogs against a fresh database and checks that they
// pass data to each other. A test opens a dialog through a command, button or list row, fills its
// widgets, saves, and looks at the lists of the form behind it or at the tables. Dialogs are
// reached through their static instance(), which is null when none is open. In m_lngEditMode, 0 is
// a new item and 2 a stored one.
class TestTaskWiring : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Declared after env so that it is also destroyed first, should cleanup not have done so.
    std::unique_ptr<frmMain> main;

    // Events are processed before returning so that work the form has queued while opening is done
    // when the test looks at it.
    frmContEntry* openContact(long id) {
        frmContEntry* f = frmContEntry::ShowRecord(id);
        QApplication::processEvents();
        return f;
    }
    // Everything open is unloaded first, so the home page is built anew and its lists come from
    // the database as it stands now.
    frmHome* openHome() {
        UnloadAllForms();
        frmHome* h = frmHome::open();
        QApplication::processEvents();
        return h;
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        // The clock is fixed because the reminder test needs a to-do that falls due at exactly
        // this minute.
        env->now = QDateTime(QDate(2026, 3, 9), QTime(10, 30));
        g_intApptIncrement = 15;
        g_varApptDaysBack = 30;
        main = std::make_unique<frmMain>();
        main->resize(1280, 900);
        main->show();
        main->activateWindow();
        (void)QTest::qWaitForWindowActive(main.get());
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, ShownName, FullName, Setting) "
                          "VALUES (7, 'I', 'Lee, Ann', 'Ann Lee', 'Default')");
    }
    void cleanup() {
        // Takes things down in the reverse of their creation: forms, then the main window, then
        // the environment they use. The active form name is a global and would otherwise reach the
        // next test.
        UnloadAllForms();
        main.reset();
        g_strActiveForm.clear();
        env.reset();
    }

    void mainWindowCommands() {
        QVERIFY(main->mnuEditNewToDo->isEnabled());
        QVERIFY(main->mnuEditNewNote->isEnabled());
        QVERIFY(main->mnuViewToDo->isEnabled());
        QVERIFY(main->tbrToDo->isEnabled());
        // The toolbar action opens the list and records its name as the active form. The new item
        // commands then open dialogs on top of it.
        main->tbrToDo->trigger();
        QVERIFY(frmToDoList::instance());
        QCOMPARE(g_strActiveForm, QString("ToDo"));
        main->mnuEditNewToDo->trigger();
        QVERIFY(frmToDo::instance());
        QCOMPARE(frmToDo::instance()->m_lngEditMode, 0);
        main->mnuEditNewNote->trigger();
        QVERIFY(frmNotes::instance());
        // Opening another main screen closes the dialogs too.
        main->mnuViewHome_Click();
        // All three must be gone, the list as well as the dialogs opened over it.
        QVERIFY(!frmToDo::instance() && !frmNotes::instance() && !frmToDoList::instance());
    }

    // The typical road: "New To Do ..." on the record; the to-do shows in its panel and on the home page.
    void newToDoFromTheContactRecord() {
        frmContEntry* f = openContact(7);
        QVERIFY(f->cmdToDo->isEnabled());
        f->cmdToDo->click();
        frmToDo* d = frmToDo::instance();
        QVERIFY(d);
        QCOMPARE(d->m_lngEditMode, 0);
        // The contact is filled in from the record the button sits on, so the user does not pick
        // it again.
        QCOMPARE(d->Combo1[0]->currentText(), QString("Lee, Ann"));
        d->txtSubject->setText("Send the x-rays");
        d->dtpDate->setDate(QDate(2026, 3, 14));
        d->cmdOpts[3]->click();
        // The record stays open during the save, so the new row shows that saving reloads the
        // panel behind the dialog.
        QCOMPARE(cells(f->lvToDo, 0), QStringList{"Send the x-rays"});
        QCOMPARE(cells(f->lvToDo, 1), QStringList{"Sat 14 Mar"});
        // A click on the row opens it for editing.
        f->lvToDo->selectRow(0);
        // The handler is called directly and acts on the row just selected, so no mouse position
        // is involved.
        f->m_toDoAppts->lvToDo_Click();
        QVERIFY(frmToDo::instance());
        QCOMPARE(frmToDo::instance()->txtSubject->text(), QString("Send the x-rays"));
        QCOMPARE(frmToDo::instance()->m_lngEditMode, 2);
        frmToDo::instance()->cmdOpts[4]->click();
        frmHome* h = openHome();
        QCOMPARE(cells(h->lvToDo, 0), QStringList{"Send the x-rays"});
    }

    // A note on a contact shows in its history; the history opens it again.
    void noteOnTheContactRecord() {
        frmContEntry* f = openContact(7);
        // The command belongs to the main window, not to the record, yet the note picks up the
        // contact that is open. On the home page the same box stays blank.
        main->mnuEditNewNote->trigger();
        frmNotes* n = frmNotes::instance();
        QCOMPARE(n->Combo1[0]->currentText(), QString("Lee, Ann"));
        n->Text1->setPlainText("Asked about the bill");
        n->cmdOpts[3]->click();
        QCOMPARE(cells(f->lvHist, 1), QStringList{"Asked about the bill"});
        f->lvHist->selectRow(0);
        f->m_history->lvHist_Click();
        QVERIFY(frmNotes::instance());
        QCOMPARE(frmNotes::instance()->m_lngEditMode, 2);
        QCOMPARE(frmNotes::instance()->Text1->toPlainText(), QString("Asked about the bill"));
        // The second save edits the stored note: switching it to a call must reach NType as C.
        frmNotes::instance()->optCall->click();
        frmNotes::instance()->cmdOpts[3]->click();
        QCOMPARE(g_dbLocal.openRecordset("SELECT NType FROM Attach").text("NType"), QString("C"));
    }

    // The History tab opens a to-do row in the to-do dialog and a note row in the note dialog.
    void historyTabRows() {
        g_dbLocal.execute("INSERT INTO ToDo (Subject, fkContID, DueDate, Completed) VALUES ('Old to-do', 7, ?, True)",
                          {QDate(2026, 3, 1)});
        frmContEntry* f = openContact(7);
        // The pane is filled by hand, so the test covers only the way from a row key to a dialog.
        // TD1 leads to the to-do inserted above, the first in a fresh table.
        f->lvHistPane->clearRows();
        f->lvHistPane->addRow("TD1", {"01 Mar", "To Do", "Old to-do"});
        f->lvHistPane->selectRow(0);
        f->m_history->lvHistPane_Click();
        QVERIFY(frmToDo::instance());
        QCOMPARE(frmToDo::instance()->txtSubject->text(), QString("Old to-do"));
        QVERIFY(frmToDo::instance()->Check1[3]->isChecked());
    }

    // The comments' time-savers hand the selected text to a new to-do or note.
    void timeSaverLinks() {
        frmContEntry* f = openContact(7);
        QVERIFY(f->m_timeSaver->lblHyper[0]->isEnabled());
        QVERIFY(f->m_timeSaver->lblHyper[4]->isEnabled());
        f->txtComments->setPlainText("Wants a quote for the crown");
        QTextCursor c = f->txtComments->textCursor();
        // The anchor goes to 6 and the cursor to 13, which selects characters 6 to 12, "a quote".
        // Without KeepAnchor the second call would just move the cursor and select nothing.
        c.setPosition(6);
        c.setPosition(13, QTextCursor::KeepAnchor);
        f->txtComments->setTextCursor(c);
        f->m_timeSaver->lblHyper_Click(0);
        QVERIFY(frmToDo::instance());
        QCOMPARE(frmToDo::instance()->txtDescription->toPlainText(), QString("a quote"));
        QCOMPARE(frmToDo::instance()->Combo1[0]->currentText(), QString("Lee, Ann"));
        // The selection is still in place after the first link, so the note receives the same
        // text.
        f->m_timeSaver->lblHyper_Click(4);
        QVERIFY(frmNotes::instance());
        QCOMPARE(frmNotes::instance()->Text1->toPlainText(), QString("a quote"));
    }

    // A to-do saved with a reminder pops up in its minute and opens again when the reminder is closed.
    void reminderOpensTheToDo() {
        g_strActiveForm.clear();
        main->mnuEditNewToDo->trigger();
        frmToDo* d = frmToDo::instance();
        d->txtSubject->setText("Recall Ann");
        d->dtpDate->setDate(QDate(2026, 3, 9));
        const int i = d->Combo1[2]->findText("10:45 AM");
        d->Combo1[2]->setCurrentIndex(i);
        // Setting the index from code does not emit activated, which Qt keeps for a user's choice.
        // It is emitted by hand so that the dialog reacts as it would to a click.
        emit d->Combo1[2]->activated(i);
        d->Check1[0]->click();
        const int lead = d->Combo1[3]->findText("15 Min");
        d->Combo1[3]->setCurrentIndex(lead);
        emit d->Combo1[3]->activated(lead);
        d->cmdOpts[3]->click();
        QVERIFY(!frmToDo::instance());
        // 10:45 less 15 minutes is 10:30, the minute the test clock stands at. The row is looked
        // up by that moment, which checks the calculation as well.
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT RefNum, fkToDoID, Type FROM Remind WHERE RemDate = ? AND RemTime = ?",
                                                    {QDate(2026, 3, 9), QTime(10, 30)});
        QVERIFY(!rs.eof());
        const long ref = long(rs.toLong("RefNum"));
        const long toDo = long(rs.toLong("fkToDoID"));
        rs.close();
        QString shown;
        // Set up before the reminder opens, because openReminder does not return until the modal
        // window is closed. The lambda writes to a local by reference, which is still alive as the
        // call ends within this function.
        whenModal<frmReminder2>(this, [&shown](frmReminder2* w) {
            shown = w->lblTitle->text();
            QTest::mouseClick(w->lblClose, Qt::LeftButton);
        });
        QVERIFY(screens::openReminder({ref, 0, toDo, "TD"}));
        QCOMPARE(shown, QString("Reminder for scheduled To Do item"));
        QVERIFY(frmToDo::instance());
        QCOMPARE(frmToDo::instance()->m_lngEditMode, 2);
        QCOMPARE(frmToDo::instance()->txtSubject->text(), QString("Recall Ann"));
        // Closing the reminder marks its row completed, so it does not come due again.
        QVERIFY(g_dbLocal.openRecordset("SELECT Completed FROM Remind WHERE RefNum = ?", {qlonglong(ref)}).flag("Completed"));
    }

    // The home page: its buttons open new items, its rows open stored ones, and the lists reload.
    void homePage() {
        g_dbLocal.execute("INSERT INTO Attach (fkContID, fkProjID, NType, TextBody) VALUES (0, 0, 'C', 'A call')");
        frmHome* h = openHome();
        // The inserted row has no contact or project, just like a general note, so its type C is
        // what keeps it off the list.
        QCOMPARE(h->lvNotes->rowCount(), 0);  // calls are not listed
        h->cmdNew[3]->click();
        frmNotes* n = frmNotes::instance();
        QVERIFY(n);
        // A single space is the blank entry: with no record open there is no contact to fill in.
        QCOMPARE(n->Combo1[0]->currentText(), QString(" "));
        n->Text1->setPlainText("Staff meeting on Friday");
        n->cmdOpts[3]->click();
        // The home page was open before the save, so its list has to reload by itself.
        QCOMPARE(cells(h->lvNotes, 0), QStringList{"Staff meeting on Friday"});
        h->lvNotes->selectRow(0);
        h->lvNotes_Click();
        QVERIFY(frmNotes::instance());
        QCOMPARE(frmNotes::instance()->m_lngEditMode, 2);
        frmNotes::instance()->cmdOpts[4]->click();

        h->cmdNew[2]->click();
        frmToDo* d = frmToDo::instance();
        QVERIFY(d);
        d->txtSubject->setText("Order gloves");
        d->cmdOpts[3]->click();
        QCOMPARE(cells(h->lvToDo, 0), QStringList{"Order gloves"});
        h->lvToDo->selectRow(0);
        h->lvToDo_Click();
        QVERIFY(frmToDo::instance());
        // The answer is queued before the click, because deleting asks for confirmation while the
        // click is still being handled.
        env->answers = {vbYes};
        frmToDo::instance()->cmdOpts[1]->click();
        // The deletion also reloads the list, with no need to reopen the page.
        QCOMPARE(h->lvToDo->rowCount(), 0);
    }
};

VK_TEST_MAIN(TestTaskWiring)
#include "tst_taskwiring.moc"
