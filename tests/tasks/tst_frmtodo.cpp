// The to-do dialog: presets, the due-time and reminder rules, saving, deleting,
// the single copy, the reload of the shown screen and the printout.
#include <QCalendarWidget>
#include "vktest.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "foundation/seams.h"
#include "widgets/cmprinter.h"
#include "foundation/modGeneral.h"
#include "pdfwords.h"
#include "screens/screens.h"
#include "tasks/frmToDo.h"
#include "errorlog.h"
#include "testenv.h"
#include "typeahead.h"
#include "widgets/lookups.h"
#include "lockholder.h"
#include "otherprogram.h"
#include "namescut.h"
#include "settle.h"
#include "foundation/locks.h"

using namespace modGeneral;

namespace {
// Chooses an entry as a user would: setCurrentIndex alone does not emit activated, so the signal
// is sent by hand for the dialog's rules to run. A missing text is recorded as a failure, but only
// this function returns early.
void pick(QComboBox* c, const QString& text) {
    const int i = c->findText(text, Qt::MatchExactly);
    QVERIFY2(i >= 0, qPrintable(text));
    c->setCurrentIndex(i);
    emit c->activated(i);
}
QString value(const QString& sql, const QVariantList& params = {}) {
    dao::Recordset rs = g_dbLocal.openRecordset(sql, params);
    if (rs.eof()) return "<none>";
    const QString col = rs.fieldNames().first();
    return rs.isNull(col) ? QString("<null>") : rs.text(col);
}
int rows(const QString& sql, const QVariantList& params = {}) {
    dao::Recordset rs = g_dbLocal.openRecordset(sql, params);
    return rs.recordCount();
}
// Each reminder becomes one line, such as "2026-03-14|9:15 AM|1|TD|pending" for to-do 1, so a
// whole table compares with a string list. The order of RefNum keeps the result stable, and an
// empty list means that no reminder is left, done or pending.
QStringList reminders() {
    QStringList out;
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT RemDate, RemTime, fkToDoID, Type, Completed FROM Remind ORDER BY RefNum");
    for (; !rs.eof(); rs.moveNext())
        out << QString("%1|%2|%3|%4|%5")
                   .arg(rs.dateTime("RemDate").date().toString("yyyy-MM-dd"),
                        rs.dateTime("RemTime").time().toString("h:mm AP"))
                   .arg(rs.toLong("fkToDoID"))
                   .arg(rs.text("Type"), rs.flag("Completed") ? "done" : "pending");
    return out;
}
}  // namespace

// Every test runs between init and cleanup with a database of its own. The control arrays as the
// tests use them: cmdOpts 0 to 3 are New, Delete, Print and OK; Combo1 holds contact, project, due
// time and reminder lead; Check1 holds reminder, Private and Urgent.
class TestFrmToDo : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QWidget> screen;  // stands for the shown main screen
    QStringList refreshes;
    QString m_pdf;

    // The dialog as the active window, so the focus moves as a user's would.
    static frmToDo* active(frmToDo* d) {
        // A null dialog is passed through, so that the test's own QVERIFY can report it.
        if (!d) return d;
        // The tests of the description and of the typed date depend on focus changes, which need
        // an active window. The result of the wait is dropped, so a window that does not become
        // active shows up only in a later check.
        d->activateWindow();
        (void)QTest::qWaitForWindowActive(d);
        return d;
    }
    frmToDo* openNew() {
        // As the main window's New command: for the record shown.
        if (!screens::openNewItem(screens::kToDo, screens::shownRecordPreset())) return nullptr;
        return active(frmToDo::instance());
    }
    frmToDo* openEdit(long key) {
        if (!screens::openWithKey(screens::kToDo, key)) return nullptr;
        return active(frmToDo::instance());
    }
    // Writes a to-do straight into the table: due 14 March 2026, urgent, neither private nor
    // completed, with project 0. A default QVariant stores Null, so a call with no time makes a
    // to-do without a due time. No Remind row is written, even when remind is true.
    long addToDo(const QString& subject, const QVariant& time, bool remind = false, const QVariant& lead = QVariant(),
                 long cont = 0, const QVariant& text = QVariant()) {
        g_dbLocal.execute("INSERT INTO ToDo (Subject, fkContID, fkProjID, DueDate, DueTime, Remind, RemAmt, TextBody, "
                          "Private, Urgent, Completed) VALUES (?, ?, 0, ?, ?, ?, ?, ?, False, True, False)",
                          {subject, qlonglong(cont), QDate(2026, 3, 14), time, remind, lead, text});
        // The highest RefNum is taken as the key of the row just added.
        return long(g_dbLocal.openRecordset("SELECT MAX(RefNum) AS K FROM ToDo").toLong("K"));
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        // The dialog's first due date and the stamp on the printout come from this fixed clock.
        env->now = QDateTime(QDate(2026, 3, 9), QTime(10, 30));
        // Sets the steps of the due-time list: 24 hours in steps of 15 minutes make 96 times.
        g_intApptIncrement = 15;
        g_strActiveForm = "CEnt";
        // The name ends in two blanks on purpose; the box is expected to show it without them.
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, ShownName, Setting) VALUES (7, 'I', 'Lee, Ann  ', 'Private')");
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, ShownName, Setting) VALUES (8, 'I', 'Ash, Bo', 'Default')");
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName, Setting) VALUES (3, 'Fitout', 'Hidden')");
        screen = std::make_unique<QWidget>();
        screen->show();
        refreshes.clear();
        screens::registerShownRecord("CEnt", screen.get(), 7);  // the contact record shows contact 7
        // Only "CEnt" gets a handler, so a dialog opened from another screen leaves the list
        // empty.
        screens::registerRefresh("CEnt", screen.get(), [this](screens::Refresh what, long) {
            refreshes << (what == screens::Refresh::ToDoClosed ? "todo" : "other");
        });
        m_pdf = env->dir() + "/todo.pdf";
        // Prints into a PDF in the test directory, which the printout test reads back.
        cmprint::setDefaultPrinterHandler([this](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(m_pdf);
            p.setPageSize(QPageSize(QPageSize::A4));
        });
    }
    void cleanup() {
        // Closes a dialog that a test left open. With the cancel flag set first, the close asks
        // for no reload, and the screen and database are still there while it runs.
        if (frmToDo* d = frmToDo::instance()) {
            d->m_blnCancelled = true;
            d->close();
        }
        settle();
        // The handler is taken out before the screen it was registered with goes.
        screens::registerRefresh("CEnt", nullptr, {});
        screen.reset();
        cmprint::setDefaultPrinterHandler({});
        g_strActiveForm.clear();
        env.reset();
    }

    // Opened from the contact record: the contact is chosen, every contact and project is offered.
    void newFromContactRecord() {
        frmToDo* d = openNew();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QString("New/ Edit Contacts To Do"));
        // 7770 / 15 by 4380 / 15 gives 518 by 292.
        QCOMPARE(d->size(), QSize(7770 / 15, 4380 / 15));
        QCOMPARE(d->Combo1[0]->currentText(), QString("Lee, Ann"));
        QCOMPARE(d->Combo1[0]->itemText(0), QString(" "));
        // The blank entry and the two contacts from init.
        QCOMPARE(d->Combo1[0]->count(), 3);
        // The blank entry and the one project, which is offered although it is marked Hidden.
        QCOMPARE(d->Combo1[1]->count(), 2);
        QCOMPARE(d->Combo1[1]->currentText(), QString(" "));
        QCOMPARE(d->Combo1[2]->currentText(), QString("<Select>"));
        QCOMPARE(d->Combo1[2]->itemText(0), QString("12:00 AM"));
        // The 96 times of the day and "<Select>", which is not the first entry: that one is
        // midnight.
        QCOMPARE(d->Combo1[2]->count(), 97);
        QVERIFY(d->Combo1[2]->isEnabled());
        QCOMPARE(d->Combo1[3]->count(), 16);
        QCOMPARE(d->Combo1[3]->currentText(), QString("<Select>"));
        // The lead can be chosen only once the reminder is ticked.
        QVERIFY(!d->Combo1[3]->isEnabled());
        // The placeholder is real text in the editor, so the save has to know it and leave it out.
        // The check for a Null TextBody below covers that.
        QCOMPARE(d->txtDescription->toPlainText(), frmToDo::kPlaceholder);
        QCOMPARE(d->dueDate(), QDate(2026, 3, 9));
        // Delete is enabled even though nothing is stored yet; dueTimeAndLeadRules shows that it
        // then answers with a message.
        QVERIFY(d->cmdOpts[1]->isEnabled());
        QVERIFY(!d->cmdOpts[2]->isEnabled());

        d->txtSubject->setText("Send the x-rays");
        d->Check1[1]->click();  // Private
        d->cmdOpts[3]->click();
        QVERIFY(!frmToDo::instance());
        QCOMPARE(value("SELECT Private FROM ToDo"), QString("True"));
        QCOMPARE(value("SELECT Urgent FROM ToDo"), QString("False"));
        QCOMPARE(value("SELECT fkContID FROM ToDo"), QString("7"));
        // No project is stored as Null in this table, while a note stores 0.
        QCOMPARE(value("SELECT fkProjID FROM ToDo"), QString("<null>"));
        // A due time left at "<Select>" is stored as Null, not as midnight.
        QCOMPARE(value("SELECT DueTime FROM ToDo"), QString("<null>"));
        QCOMPARE(value("SELECT TextBody FROM ToDo"), QString("<null>"));
        QCOMPARE(value("SELECT Remind FROM ToDo"), QString("False"));
        QCOMPARE(refreshes, QStringList{"todo"});
        QCOMPARE(reminders(), QStringList());
    }

    void newFromOtherScreensHasNoPreset() {
        g_strActiveForm = "Home";
        frmToDo* d = openNew();
        QCOMPARE(d->Combo1[0]->currentText(), QString(" "));
        // The key behind the box is 0 without a preset, and the save turns it into Null.
        QCOMPARE(d->m_lngContID, 0);
        d->txtSubject->setText("General");
        d->cmdOpts[3]->click();
        QCOMPARE(value("SELECT fkContID FROM ToDo"), QString("<null>"));
        QCOMPARE(refreshes, QStringList());  // "Home" has no screen here
    }

    // A contact far down a list that a lock cut short is the preset, shown and stored.
    void presetAfterALockCutTheContactList() {
        QVERIFY(cutContactListByALock());
        // Replaces contact 7, registered by init under the same code, before the dialog asks for
        // its preset.
        screens::registerShownRecord("CEnt", screen.get(), 4000);
        frmToDo* d = openNew();
        QVERIFY(d);
        QCOMPARE(d->Combo1[0]->currentText(), QString("Moss4000, Zed"));
        d->txtSubject->setText("After the lock");
        d->cmdOpts[3]->click();
        QVERIFY(!frmToDo::instance());
        QCOMPARE(value("SELECT fkContID FROM ToDo"), QString("4000"));
    }

    // A row clicked while another program held the file (its name could not be read), the
    // list read once the file is free: the to-do is stored with the contact the box shows.
    void pickedWhileTheListCouldNotBeRead() {
        addMossContacts();
        g_strActiveForm = "Home";
        frmToDo* d = openNew();
        QVERIFY(d);
        // There is no preset from "Home", so the contact that gets stored must come from this
        // click.
        QVERIFY(clickRowWhileTheListCannotBeRead(d->Combo1[0], 5));
        const QString shown = d->Combo1[0]->currentText().trimmed();
        d->txtSubject->setText("Picked");
        d->cmdOpts[3]->click();
        QVERIFY(!frmToDo::instance());
        // Compares by name, because the stored key has to belong to the contact the user saw in
        // the box.
        QCOMPARE(storedContactName("SELECT fkContID FROM ToDo"), shown);
    }

    // Typing a name into the closed Name box goes on from the name found so far: "S"
    // finds Sanders, "Sm" and "Smi" the first Smith.
    void typedNameGoesOnFromTheNameFound() {
        g_strActiveForm = "Home";
        // The three names part the steps: "S" alone stops at Sanders, and only the longer text
        // leads on to a Smith. If each letter began a new search, the box would not end on the
        // first Smith.
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, ShownName, Setting) VALUES (20, 'I', 'Sanders, Kim', 'Default')");
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, ShownName, Setting) VALUES (21, 'I', 'Smith, Anna', 'Default')");
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, ShownName, Setting) VALUES (22, 'I', 'Smith, Bob', 'Default')");
        frmToDo* d = openNew();
        QVERIFY(d);
        // The keys must reach the closed box, so the test waits until it has the focus.
        d->Combo1[0]->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(d->Combo1[0]->hasFocus());
        typeAfterAPause(d->Combo1[0], "Smi");
        QCOMPARE(d->Combo1[0]->currentText(), QString("Smith, Anna"));
        d->txtSubject->setText("Typed");
        d->cmdOpts[3]->click();
        QVERIFY(!frmToDo::instance());
        // The key behind the name is checked too, as the box could show one contact and store
        // another.
        QCOMPARE(value("SELECT fkContID FROM ToDo"), QString("21"));
    }

    // The typical road with a reminder: 14 March, 9:30 AM, "15 Min" before.
    void reminderRowFromTheDialog() {
        frmToDo* d = openNew();
        d->txtSubject->setText("Dentist");
        d->dtpDate->setDate(QDate(2026, 3, 14));
        pick(d->Combo1[2], "9:30 AM");
        // The chosen text is turned into a time at once; the save works from this value.
        QCOMPARE(d->m_varDueTime, QTime(9, 30));
        d->Check1[0]->click();
        QVERIFY(d->Combo1[3]->isEnabled());
        // Ticking the reminder puts the lead on "5 Min" and enables its box.
        QCOMPARE(d->Combo1[3]->currentText(), QString("5 Min"));
        pick(d->Combo1[3], "15 Min");
        // The focus takes the placeholder out, so only the typed words are stored.
        d->txtDescription->setFocus();
        QTest::keyClicks(d->txtDescription, "Bring the card");
        d->cmdOpts[3]->click();
        const QString key = value("SELECT RefNum FROM ToDo");
        // 9:30 less 15 minutes is 9:15 on the due date itself.
        QCOMPARE(reminders(), QStringList{"2026-03-14|9:15 AM|" + key + "|TD|pending"});
        QCOMPARE(value("SELECT RemAmt FROM ToDo"), QString("15 Min"));
        QCOMPARE(value("SELECT TextBody FROM ToDo"), QString("Bring the card"));
        // The field is read as a date with a time, so only its time part is compared.
        QCOMPARE(g_dbLocal.openRecordset("SELECT DueTime FROM ToDo").dateTime("DueTime").time(), QTime(9, 30));
    }

    // Unticking on an edit leaves nothing pending; a re-tick gives one row; delete leaves none.
    void untickRetickDeleteThroughTheDialog() {
        const long key = addToDo("Dentist", QTime(9, 30), true, "15 Min");
        // The reminder has already gone off: it is marked Completed, and it fits 9:30 less 15
        // minutes.
        g_dbLocal.execute("INSERT INTO Remind (RemDate, RemTime, fkToDoID, Type, Completed) VALUES (?, ?, ?, 'TD', True)",
                          {QDate(2026, 3, 14), QTime(9, 15), qlonglong(key)});
        frmToDo* d = openEdit(key);
        QVERIFY(d->Check1[0]->isChecked());
        QCOMPARE(d->Combo1[3]->currentText(), QString("15 Min"));
        // The load finds the reminder row even though it is completed.
        QVERIFY(d->m_lngRemindRef > 0);
        // Unticking only disables the lead; the box goes on showing "15 Min".
        d->Check1[0]->click();
        QVERIFY(!d->Combo1[3]->isEnabled());
        QCOMPARE(d->Combo1[3]->currentText(), QString("15 Min"));
        d->cmdOpts[3]->click();
        // The row is gone, not just marked: the list would show a completed one as "done".
        QCOMPARE(reminders(), QStringList());
        d = openEdit(key);
        QVERIFY(!d->Check1[0]->isChecked());
        d->Check1[0]->click();
        d->cmdOpts[3]->click();
        // Ticking again starts from the default lead, so 9:30 less 5 minutes gives 9:25, not the
        // earlier 9:15.
        QCOMPARE(reminders(), QStringList{QString("2026-03-14|9:25 AM|%1|TD|pending").arg(key)});
        d = openEdit(key);
        env->answers = {vbYes};
        d->cmdOpts[1]->click();
        QCOMPARE(env->boxes.last().prompt, QString("Are you sure you want to DELETE this To Do item?"));
        QCOMPARE(env->boxes.last().title, QString("Warning : Record Deletion"));
        QCOMPARE(rows("SELECT RefNum FROM ToDo"), 0);
        // Deleting the to-do takes its reminder along, so none is left pointing at a missing key.
        QCOMPARE(reminders(), QStringList());
        // One reload for each of the two saves and one for the delete.
        QCOMPARE(refreshes.size(), 3);
    }

    // The stored to-do: a time off the increment shows "<Select>" and is kept.
    void editKeepsWhatIsNotShown() {
        // 9:10 is not a multiple of 15 minutes, so the list has no entry for it.
        const long key = addToDo("Order", QTime(9, 10), true, "1 Hr", 8, "Ten boxes");
        frmToDo* d = openEdit(key);
        QCOMPARE(d->txtSubject->text(), QString("Order"));
        QCOMPARE(d->Combo1[0]->currentText(), QString("Ash, Bo"));
        QCOMPARE(d->Combo1[2]->currentText(), QString("<Select>"));
        // The box shows "<Select>", but the real time stays in this field, and the save stores it
        // unchanged.
        QCOMPARE(d->m_varDueTime, QTime(9, 10));
        QCOMPARE(d->txtDescription->toPlainText(), QString("Ten boxes"));
        QVERIFY(d->Check1[2]->isChecked());
        QVERIFY(d->cmdOpts[1]->isEnabled() && d->cmdOpts[2]->isEnabled());
        // The blank contact and an emptied description keep the stored values.
        pick(d->Combo1[0], " ");
        d->txtDescription->setFocus();
        d->txtDescription->clear();
        // Moving the focus away from the empty description brings the placeholder back. The save
        // must not read that as an order to clear the stored text.
        d->txtSubject->setFocus();
        QCOMPARE(d->txtDescription->toPlainText(), frmToDo::kPlaceholder);
        d->cmdOpts[3]->click();
        QCOMPARE(value("SELECT fkContID FROM ToDo"), QString("8"));
        QCOMPARE(value("SELECT TextBody FROM ToDo"), QString("Ten boxes"));
        QCOMPARE(g_dbLocal.openRecordset("SELECT DueTime FROM ToDo").dateTime("DueTime").time(), QTime(9, 10));
        // The reminder follows the hidden time: 9:10 less one hour is 8:10. There was no reminder
        // row before, so the save wrote it.
        QCOMPARE(reminders(), QStringList{QString("2026-03-14|8:10 AM|%1|TD|pending").arg(key)});
    }

    // A to-do that reminds without a due time: midnight is the base.
    void noDueTimeRemindsTheEveningBefore() {
        const long key = addToDo("Pay rent", QVariant(), true, "1 Hr");
        frmToDo* d = openEdit(key);
        QVERIFY(d->Check1[0]->isChecked());
        QCOMPARE(d->Combo1[3]->currentText(), QString("1 Hr"));
        d->cmdOpts[3]->click();
        // Midnight of 14 March less one hour is 11 PM on 13 March, so the date has to move back
        // together with the time.
        QCOMPARE(reminders(), QStringList{QString("2026-03-13|11:00 PM|%1|TD|pending").arg(key)});
    }

    void dueTimeAndLeadRules() {
        frmToDo* d = openNew();
        // The due date's calendar is made when it first drops, not with the dialog.
        QVERIFY(!d->dtpDate->findChild<QCalendarWidget*>());
        // Delete on a new to-do.
        d->cmdOpts[1]->click();
        QCOMPARE(env->boxes.last().prompt, QString("There is no current record to delete."));
        pick(d->Combo1[2], "<Select>");
        QCOMPARE(env->boxes.last().prompt, QString("You must select a Valid Time"));
        // The refused "<Select>" is replaced by 8:00 AM, in the box and in the value behind it.
        QCOMPARE(d->Combo1[2]->currentText(), QString("8:00 AM"));
        QCOMPARE(d->m_varDueTime, QTime(8, 0));
        // Allowed now, because the correction above has left a due time.
        d->Check1[0]->click();
        pick(d->Combo1[3], "<Select>");
        QCOMPARE(env->boxes.last().prompt, QString("You must select a Valid Time Interval"));
        // A refused lead goes back to "5 Min", in the box and in m_strRemAmt.
        QCOMPARE(d->Combo1[3]->currentText(), QString("5 Min"));
        QCOMPARE(d->m_strRemAmt, QString("5 Min"));
        // After New the due time waits for a date from the calendar; a typed date does not do.
        d->cmdOpts[0]->click();
        QVERIFY(!d->Combo1[2]->isEnabled() && !d->Combo1[3]->isEnabled());
        QCOMPARE(d->Combo1[2]->currentText(), QString("<Select>"));
        // After New, Delete is disabled, unlike in a dialog freshly opened for a new to-do.
        QVERIFY(!d->cmdOpts[1]->isEnabled() && !d->cmdOpts[2]->isEnabled());
        // Set from code and not through the calendar, so the due-time box stays disabled.
        d->dtpDate->setDate(QDate(2026, 5, 1));
        // Remembered so that the check below proves exactly one message for one click.
        const int before = int(env->boxes.size());
        d->Check1[0]->click();
        // The refused tick is taken back by the dialog.
        QVERIFY(!d->Check1[0]->isChecked());
        QCOMPARE(env->boxes.size(), before + 1);
        QCOMPARE(env->boxes.last().prompt, QString("You must select a Due Time first"));
        QVERIFY(!d->Combo1[2]->isEnabled());
        // The calendar dropped (a click on the box's arrow) and a date picked in it (Return).
        QTest::mouseClick(d->dtpDate, Qt::LeftButton, {}, QPoint(d->dtpDate->width() - 6, d->dtpDate->height() / 2));
        QCalendarWidget* calendar = nullptr;
        // The calendar does not exist until it drops, so each try searches for it again and keeps
        // the pointer once it is found and visible.
        QTRY_VERIFY((calendar = d->dtpDate->findChild<QCalendarWidget*>()) && calendar->isVisible());
        // Dropping the calendar is not enough; a date has to be picked in it.
        QVERIFY(!d->Combo1[2]->isEnabled());
        // The key goes to the calendar's inner table, where Return picks the current date.
        QTest::keyClick(calendar->findChild<QTableView*>(), Qt::Key_Return);
        QVERIFY(d->Combo1[2]->isEnabled());
        // The test chooses no due time in between: picking the date in the calendar is what lets
        // this tick through.
        d->Check1[0]->click();
        QVERIFY(d->Check1[0]->isChecked() && d->Combo1[3]->isEnabled());
        // OK without a subject.
        d->cmdOpts[3]->click();
        QCOMPARE(env->boxes.last().prompt, QString("You Must Enter A To Do Subject"));
        QCOMPARE(env->boxes.last().title, QString("Validate : To Do Subject"));
        QVERIFY(frmToDo::instance());
        QCOMPARE(rows("SELECT RefNum FROM ToDo"), 0);
    }

    // New on an edited to-do adds a new row and leaves the old one; the new one has
    // neither the contact nor the project of the to-do shown before.
    void newAfterEditAdds() {
        const long key = addToDo("First", QTime(9, 0), false, QVariant(), 8);
        // addToDo stores project 0, so the link that must not carry over is set here.
        g_dbLocal.execute("UPDATE ToDo SET fkProjID = 3 WHERE RefNum = ?", {qlonglong(key)});
        frmToDo* d = openEdit(key);
        QCOMPARE(d->Combo1[1]->currentText(), QString("Fitout"));
        d->cmdOpts[0]->click();
        // Mode 0 makes OK insert a row instead of updating the one loaded before.
        QCOMPARE(d->m_lngEditMode, 0);
        QCOMPARE(d->Combo1[0]->currentText(), QString(" "));
        QCOMPARE(d->Combo1[1]->currentText(), QString(" "));
        // The keys are added to whatever the field holds. If New had left "First" in it, the
        // subject would be "FirstSecond" and the count at the end would be 0.
        QTest::keyClicks(d->txtSubject, "Second");
        d->cmdOpts[3]->click();
        QCOMPARE(rows("SELECT RefNum FROM ToDo"), 2);
        QCOMPARE(value("SELECT Subject FROM ToDo WHERE RefNum = ?", {qlonglong(key)}), QString("First"));
        QCOMPARE(value("SELECT fkProjID FROM ToDo WHERE RefNum = ?", {qlonglong(key)}), QString("3"));
        QCOMPARE(value("SELECT fkContID FROM ToDo WHERE RefNum = ?", {qlonglong(key)}), QString("8"));
        // Nz lets Null and 0 both count as no link.
        QCOMPARE(rows("SELECT RefNum FROM ToDo WHERE Subject = 'Second' AND Nz(fkProjID, 0) = 0 AND Nz(fkContID, 0) = 0"), 1);
    }

    // One copy: a second opener only brings it forward, and OK saves what it loaded.
    void reopenKeepsTheLoadedToDo() {
        const long a = addToDo("A", QTime(9, 0));
        const long b = addToDo("B", QTime(9, 0));
        frmToDo* d = openEdit(a);
        // The open dialog is returned and key b is not loaded, so text being edited is not lost to
        // a second opener.
        frmToDo* again = openEdit(b);
        QCOMPARE(again, d);
        QCOMPARE(d->txtSubject->text(), QString("A"));
        d->txtSubject->setText("A2");
        d->cmdOpts[3]->click();
        QCOMPARE(value("SELECT Subject FROM ToDo WHERE RefNum = ?", {qlonglong(a)}), QString("A2"));
        QCOMPARE(value("SELECT Subject FROM ToDo WHERE RefNum = ?", {qlonglong(b)}), QString("B"));
        // The save updated the row of a; it neither touched b nor added a third row.
        QCOMPARE(rows("SELECT RefNum FROM ToDo"), 2);
    }

    // The text of a time-saver goes into the description of the new to-do.
    void openWithText() {
        frmToDo* d = frmToDo::OpenWithText("Call the lab\r\nabout the crown");
        // The editor holds a bare line feed for the break; the save writes carriage return and
        // line feed again, so the text comes back as it was given.
        QCOMPARE(d->txtDescription->toPlainText(), QString("Call the lab\nabout the crown"));
        d->txtSubject->setText("Lab");
        d->cmdOpts[3]->click();
        QCOMPARE(value("SELECT TextBody FROM ToDo"), QString("Call the lab\r\nabout the crown"));
    }

    void cancelReloadsNothingTheCloseBoxReloads() {
        frmToDo* d = openNew();
        d->txtSubject->setText("Never");
        // Escape counts as Cancel: the dialog closes, nothing is stored and no reload is asked
        // for.
        QTest::keyClick(d, Qt::Key_Escape);
        QVERIFY(!frmToDo::instance());
        QCOMPARE(refreshes, QStringList());
        d = openNew();
        d->close();
        // Closing the window asks for a reload even though nothing was stored.
        QCOMPARE(refreshes, QStringList{"todo"});
        QCOMPARE(rows("SELECT RefNum FROM ToDo"), 0);
    }

    // A to-do deleted elsewhere: the load says so, OK refuses.
    void goneToDo() {
        // The table is empty, so no row has key 99. The dialog opens all the same, after a
        // message.
        frmToDo* d = openEdit(99);
        QVERIFY(env->boxTexts().contains("An un-known error occurred while loading the records!\nSorry for the inconvenience"));
        d->txtSubject->setText("Ghost");
        d->cmdOpts[3]->click();
        QCOMPARE(env->boxes.last().prompt, QString("An un-known error occurred while Posting the records!\n"
                                                    "It was deleted by another program.\nSorry for the inconvenience"));
        QVERIFY(frmToDo::instance());
        // OK must not turn the failed update into a new to-do.
        QCOMPARE(rows("SELECT RefNum FROM ToDo"), 0);
    }

    // A to-do another program deleted while it was open: OK says why in the apology, stores
    // nothing and keeps the dialog with what was typed.
    void toDoDeletedWhileOpen() {
        const long key = addToDo("Keep", QTime(9, 0));
        frmToDo* d = openEdit(key);
        // No message so far: the row was still there when the dialog loaded it.
        QVERIFY(env->boxes.isEmpty());
        otherProgram(env->dbPath(), "DELETE FROM ToDo");
        d->txtSubject->setText("Ghost");
        d->cmdOpts[3]->click();
        // The whole list is compared, so this one message is all the user gets.
        QCOMPARE(env->boxTexts(), QStringList{"An un-known error occurred while Posting the records!\n"
                                              "It was deleted by another program.\nSorry for the inconvenience"});
        QCOMPARE(frmToDo::instance(), d);
        QCOMPARE(d->txtSubject->text(), QString("Ghost"));
        QCOMPARE(rows("SELECT RefNum FROM ToDo"), 0);
    }

    // A failing save says so and stays open with the fields; nothing half-written.
    void failedSaveStaysOpen() {
        const long key = addToDo("Keep", QTime(9, 0));
        g_dbLocal.executeNative("CREATE TRIGGER no_reminders BEFORE INSERT ON Remind BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        frmToDo* d = openEdit(key);
        d->txtSubject->setText("Changed");
        // Without the tick the save would have no reminder to insert, and the trigger would not
        // fire.
        d->Check1[0]->click();
        d->cmdOpts[3]->click();
        QCOMPARE(env->boxes.last().prompt,
                 QString("An un-known error occurred while Posting the records!\nSorry for the inconvenience"));
        QVERIFY(frmToDo::instance());
        QCOMPARE(d->txtSubject->text(), QString("Changed"));
        // The new subject was not kept, so the to-do and its reminder are stored together or not
        // at all.
        QCOMPARE(value("SELECT Subject FROM ToDo"), QString("Keep"));
        QVERIFY(errorLog(*env).contains("frmToDo.PostEntry"));
        // A save that failed leaves the dialog open and asks for no reload.
        QCOMPARE(refreshes, QStringList());
    }

    // OK under another program's lock says why, keeps the dialog with its text, and OK
    // again once the file is free stores the to-do once.
    void saveUnderALockNamesTheCause() {
        g_strActiveForm = "Home";
        frmToDo* d = openNew();
        d->txtSubject->setText("Call the bank");
        // A short wait, so the save gives up on the lock quickly; the timeout is set back to 5000
        // after the block.
        dao::setBusyTimeout(200);
        {
            // Holds the file until the end of this block, so the second OK finds it free.
            LockHolder lock(env->dbPath());
            QVERIFY(lock.held());
            d->cmdOpts[3]->click();
        }
        dao::setBusyTimeout(5000);
        QCOMPARE(env->boxes.last().prompt, QString("An un-known error occurred while Posting the records!\n"
                                                   "The file is in use by another program.\nSorry for the inconvenience"));
        QVERIFY(frmToDo::instance());
        QCOMPARE(d->txtSubject->text(), QString("Call the bank"));
        QCOMPARE(rows("SELECT RefNum FROM ToDo"), 0);
        d->cmdOpts[3]->click();
        // Exactly one row: the first try left nothing behind that the second could double.
        QCOMPARE(rows("SELECT RefNum FROM ToDo WHERE Subject = 'Call the bank'"), 1);
    }

    // The printout, read back from its PDF.
    void printout_data() {
        // The due date is printed in the short form of the locale, so the same day is expected in
        // two spellings. A to-do without a time prints a fixed text in its place.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("due");
        QTest::newRow("en_US") << "en_US" << "3/14/26 at [No Time Selected]";
        QTest::newRow("de_DE") << "de_DE" << "14.03.26 at [No Time Selected]";
    }
    void printout() {
        QFETCH(QString, locale);
        QFETCH(QString, due);
        // Set before the dialog opens, so that the load and the printout both use it.
        seams::setLocale(QLocale(locale));
        // The subject is empty, which OK would refuse; printing takes it.
        const long key = addToDo("", QVariant());
        frmToDo* d = openEdit(key);
        d->dtpDate->setDate(QDate(2026, 3, 14));
        env->answers = {vbYes};
        d->cmdOpts[2]->click();
        QCOMPARE(env->boxes.last().prompt, "Print this To Do item on printer " + m_pdf);
        QCOMPARE(env->boxes.last().title, QString("Confirm Print Record"));
        QVERIFY(frmToDo::instance());
        const QList<PdfWord> ws = pdfWords(m_pdf, kCmPerPoint);
        QVERIFY2(!ws.isEmpty(), "no PDF");
        // First word with exactly this text, or null. The pointer leads into ws.
        auto find = [&ws](const QString& t) -> const PdfWord* {
            for (const PdfWord& w : ws)
                if (w.text == t) return &w;
            return nullptr;
        };
        // Allows 0.06 to either side and, downwards, from 0.02 above y to 0.25 below it. The rows
        // lie 0.48 apart, so a word from the next row cannot pass. Null gives false.
        auto at = [](const PdfWord* w, double x, double y) {
            return w && qAbs(w->x0 - x) < 0.06 && w->y0 >= y - 0.02 && w->y0 < y + 0.25;
        };
        // The time of the test clock; the to-do itself has no time.
        QVERIFY(at(find("10:30"), 1.3, 1.5));
        const PdfWord* title = find("To");
        QVERIFY(title && find("Do"));
        // The title is two words, so its middle is taken from the left edge of "To" and the right
        // edge of "Do".
        QVERIFY(qAbs((title->x0 + find("Do")->x1) / 2 - 10.5) < 0.1);
        QVERIFY(at(find("09"), 1.3, 1.9));
        QVERIFY(at(find("Project"), 1.4, 2.65));
        QVERIFY(at(find("Contact"), 1.4, 3.13));
        QVERIFY(at(find("Due"), 1.4, 3.61));
        QVERIFY(at(find("Urgent"), 1.4, 4.09));
        QVERIFY(at(find("Completed"), 1.4, 4.57));
        QVERIFY(at(find("Description"), 1.4, 5.05));
        const PdfWord* placeholder = find("[enter");  // after the placeholder's leading blank
        // The leading blank moves the word a little right of the column at 3.0. Its own x0 is
        // passed to at(), which leaves only the height to be checked there.
        QVERIFY(placeholder && placeholder->x0 > 3.0 && placeholder->x0 < 3.2 && at(placeholder, placeholder->x0, 5.05));
        QVERIFY(at(find("Page"), 18.5, 26.3));
        const QString layout = pdfLayout(m_pdf);
        QVERIFY2(layout.contains(due), qPrintable(layout));
        // addToDo marks each to-do urgent and not completed, so this "Yes" belongs to Urgent.
        QVERIFY(layout.contains("Yes"));  // urgent
        QVERIFY(layout.contains("Page 1"));
        // Answering No prints nothing.
        QFile::remove(m_pdf);
        env->answers = {vbNo};
        d->cmdOpts[2]->click();
        // The first PDF was removed before, so a file here could only come from this second click.
        QVERIFY(!QFile::exists(m_pdf));
    }

    // A click into the due date selects the part under it, so the digits typed next replace
    // it; one Tab leaves the date for the due time. The date stored is the one typed.
    void dueDateTypedAfterAClick() {
        frmToDo* d = openNew();
        QVERIFY(d);
        QTest::keyClicks(d->txtSubject, "Call Ann");
        auto* edit = d->dtpDate->findChild<QLineEdit*>();
        // The line edit inside the date box shows the text and tells where each character lies,
        // which the search for the click point needs.
        QVERIFY(edit);
        int x = 0;  // between the day's two digits of "09 Mar 2026"
        while (x < edit->width() && edit->cursorPositionAt(QPoint(x, edit->height() / 2)) < 1) ++x;
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x + 1, edit->height() / 2));
        // The click lands on the inner line edit, but the focus belongs to the date box around it.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d->dtpDate));
        // Replaces only the selected day, so "09 Mar 2026" becomes 21 March and the month and year
        // stay.
        QTest::keyClicks(QApplication::focusWidget(), "21");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // A single Tab must leave the whole date, not step on to its month.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d->Combo1[2]));
        // The digits did not end up in the subject, which had the focus before the click.
        QCOMPARE(d->txtSubject->text(), QString("Call Ann"));
        d->cmdOpts[3]->click();
        // The save went through without a message, so the typed date was accepted as it stood.
        QVERIFY(env->boxes.isEmpty());
        QCOMPARE(g_dbLocal.openRecordset("SELECT DueDate FROM ToDo WHERE Subject = 'Call Ann'").dateTime("DueDate").date(),
                 QDate(2026, 3, 21));
    }
};

VK_TEST_MAIN(TestFrmToDo)
#include "tst_frmtodo.moc"
