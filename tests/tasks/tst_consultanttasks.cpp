// The consultant to-do and note dialogs: their tables, their "TC" reminder rows
// beside a contact to-do's "TD" rows with the same key, the dated new note, and
// the reload of the consultant record whatever screen is current.
#include <QCheckBox>
#include "vktest.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QtTest>

#include "foundation/modGeneral.h"
#include "pdfwords.h"
#include "settle.h"
#include "widgets/cmprinter.h"
#include "screens/screens.h"
#include "tasks/frmNotes.h"
#include "tasks/frmNotesConsult.h"
#include "tasks/frmToDo.h"
#include "tasks/frmToDoConsultants.h"
#include "testenv.h"

using namespace modGeneral;

namespace {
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
// One line per reminder in the order of their keys, for example "2026-03-14|9:00 AM|1|TD|pending",
// so that a whole table can be compared with one list.
QStringList reminders() {
    QStringList out;
    dao::Recordset rs =
        g_dbLocal.openRecordset("SELECT RemDate, RemTime, fkToDoID, Type, Completed FROM Remind ORDER BY RefNum");
    for (; !rs.eof(); rs.moveNext())
        out << QString("%1|%2|%3|%4|%5")
                   .arg(rs.dateTime("RemDate").date().toString("yyyy-MM-dd"),
                        rs.dateTime("RemTime").time().toString("h:mm AP"))
                   .arg(rs.toLong("fkToDoID"))
                   .arg(rs.text("Type"), rs.flag("Completed") ? "done" : "pending");
    return out;
}
// A mouse click on the box's square, as the user ticks it.
void clickBox(QCheckBox* box) {
    // The centre of the whole widget may lie beyond the label, where a QCheckBox ignores clicks;
    // the style says where the square really is.
    QStyleOptionButton opt;
    opt.initFrom(box);
    const QRect square = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, square.center());
}
}  // namespace

// The dialogs are reached through their static instance(), so a test must let a closed one be
// deleted before it opens the next and asks for it again.
class TestConsultantTasks : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QWidget> record;  // stands for the consultant record
    QStringList refreshes;

    // A to-do due 14 March at 9:30 AM, reminded "15 Min" before.
    void fillToDo(clsToDo* d, const QString& subject) {
        d->txtSubject->setText(subject);
        d->dtpDate->setDate(QDate(2026, 3, 14));
        // The time must be in the list, which the 15 minute increment of init() provides. A failed
        // pick returns from pick() alone, and the steps after it still run.
        pick(d->Combo1[2], "9:30 AM");
        // A click toggles, so this expects a dialog whose reminder is not yet ticked.
        d->Check1[0]->click();
        pick(d->Combo1[3], "15 Min");
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        // Consultant 4 and contact 4 share their key on purpose: code that looks in the wrong
        // table finds a person there, but with another name.
        g_dbLocal.execute("INSERT INTO Consultants (ContID, ShownName, Setting) VALUES (4, 'Hale, Nora', 'Default')");
        g_dbLocal.execute("INSERT INTO Consultants (ContID, ShownName, Setting) VALUES (6, 'Abbot, Ann', 'Hidden')");
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, ShownName, Setting) VALUES (4, 'I', 'Contact four', 'Default')");
        // A global that outlives the test, so it is set anew here; dueTimes() changes it.
        g_intApptIncrement = 15;
        g_strActiveForm = "Home";  // another screen is current
        record = std::make_unique<QWidget>();
        record->show();
        refreshes.clear();
        // Anything but the two expected reasons is noted as "other", so that an unexpected reload
        // shows up in the comparisons too.
        screens::registerRefresh(screens::kCodeConsultantRecord, record.get(), [this](screens::Refresh what, long) {
            refreshes << (what == screens::Refresh::ToDoClosed ? "ToDo" : what == screens::Refresh::NoteClosed ? "Note" : "other");
        });
    }
    void cleanup() {
        // A test that failed half-way leaves its dialog open. Dialogs are closed and their
        // deferred deletion carried out while the database is still there, before the record and
        // the environment go.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        record.reset();
        env.reset();
    }

    // The list counts three entries: the blank one and the two seeded consultants, the one with
    // the setting 'Hidden' included.
    void toDoWindow() {
        // As the consultant record of consultant 4 opens it.
        QVERIFY(screens::openNewItem(screens::kToDoConsultants, {.consultant = 4}));
        frmToDoConsultants* d = frmToDoConsultants::instance();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QString("New/ Edit Consultants To Do"));
        QVERIFY(!d->Combo1[1] && !d->Label1[2]);  // no project line
        // Every consultant, and the shown one preset.
        QCOMPARE(d->Combo1[0]->count(), 3);
        QCOMPARE(d->Combo1[0]->currentText(), QString("Hale, Nora"));
        QCOMPARE(d->m_lngContID, 4L);
        // The buttons go by index in all these dialogs: 0 New, 1 Delete, 2 Print, 3 OK, 4 Cancel.
        d->cmdOpts[4]->click();
        QCOMPARE(refreshes, QStringList());  // Cancel reloads nothing
    }

    // The due times: the increment's, or with none set the designed half hours of the day
    // (the consultant's list only), each list ending with "<Select>", which is chosen.
    void dueTimes_data() {
        QTest::addColumn<int>("increment");
        QTest::addColumn<bool>("consultant");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("second");
        // 24 hours of two half hours make 48 times, and "<Select>" is the 49th entry.
        QTest::newRow("consultant, none set") << 0 << true << 49 << "12:30 AM";
        // 24 hours of four quarters make 96 times, plus "<Select>".
        QTest::newRow("consultant, 15 minutes") << 15 << true << 97 << "12:15 AM";
        // With nothing but "<Select>" in the list there is no second time, and the checks of
        // single times are skipped.
        QTest::newRow("contact, none set") << 0 << false << 1 << QString();
    }
    void dueTimes() {
        QFETCH(int, increment);
        QFETCH(bool, consultant);
        QFETCH(int, count);
        QFETCH(QString, second);
        // Set before the dialog opens, in place of the 15 from init().
        g_intApptIncrement = increment;
        QVERIFY(screens::openWithKey(consultant ? screens::kToDoConsultants : screens::kToDo, 0));
        // Both dialogs share the base clsToDo; the cast gives the two branches a common type.
        clsToDo* d = consultant ? static_cast<clsToDo*>(frmToDoConsultants::instance()) : frmToDo::instance();
        QVERIFY(d);
        QComboBox* times = d->Combo1[2];
        QCOMPARE(times->count(), count);
        QCOMPARE(times->currentText(), QString("<Select>"));
        QCOMPARE(times->itemText(count - 1), QString("<Select>"));
        if (count > 1) {
            QCOMPARE(times->itemText(0), QString("12:00 AM"));
            QCOMPARE(times->itemText(1), second);
            // The last time stands just before "<Select>". Of 97 entries that is index 95, and 95
            // * 15 minutes is 23:45; of 49 it is index 47, and 47 * 30 minutes is 23:30.
            QCOMPARE(times->itemText(count - 2), QString(increment ? "11:45 PM" : "11:30 PM"));
        }
        // "Appointment increments have not been set up...", once the opening's read is over.
        settle();
        // The message is due for both dialogs, even though the consultant's list falls back to
        // half hours.
        QCOMPARE(env->boxTexts().size(), increment ? 0 : 1);
    }

    // The contacts' to-do and note dialogs closed over the consultant record reload nothing there.
    void contactDialogsReloadNoConsultantRecord() {
        // The consultant record is made the current screen, the case in which a contact dialog
        // could take it for its own caller.
        g_strActiveForm = screens::kCodeConsultantRecord;
        QVERIFY(screens::open(screens::kToDo));
        frmToDo* t = frmToDo::instance();
        QVERIFY(t);
        t->txtSubject->setText("A contact's");
        t->cmdOpts[3]->click();  // OK
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Shows that OK really stored the to-do; otherwise the empty list of reloads at the end
        // would prove nothing.
        QCOMPARE(value("SELECT COUNT(*) FROM ToDo"), QString("1"));
        QVERIFY(screens::open(screens::kNotes));
        frmNotes* n = frmNotes::instance();
        QVERIFY(n);
        n->Text1->setPlainText("A contact's note");
        n->cmdOpts[3]->click();  // OK
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(value("SELECT COUNT(*) FROM Attach"), QString("1"));
        QCOMPARE(refreshes, QStringList());
    }

    // A contact to-do and a consultant to-do with the same key keep their own reminder rows.
    void reminderRowsStayApart() {
        // Key 1 is given outright. The consultant to-do stored below is the first in its own table
        // and gets 1 as well, so the reminder rows of both carry fkToDoID 1 and differ by Type.
        g_dbLocal.execute("INSERT INTO ToDo (RefNum, Subject, fkContID, DueDate, Remind, RemAmt) "
                          "VALUES (1, 'Contact to-do', 4, #03/14/2026#, True, '5 Min')");
        g_dbLocal.execute("INSERT INTO Remind (RemDate, RemTime, fkToDoID, Type, Completed) "
                          "VALUES (#03/14/2026#, #09:00:00#, 1, 'TD', False)");
        QVERIFY(screens::openNewItem(screens::kToDoConsultants, {.consultant = 4}));
        frmToDoConsultants* d = frmToDoConsultants::instance();
        fillToDo(d, "Consultant to-do");
        d->cmdOpts[3]->click();
        QCOMPARE(value("SELECT RefNum FROM ToDoConsultants"), QString("1"));
        QCOMPARE(value("SELECT fkContID FROM ToDoConsultants"), QString("4"));
        // Due at 9:30 and reminded 15 minutes before gives 9:15 for the "TC" row; the seeded "TD"
        // row keeps its 9:00.
        QCOMPARE(reminders(), (QStringList{"2026-03-14|9:00 AM|1|TD|pending", "2026-03-14|9:15 AM|1|TC|pending"}));
        QCOMPARE(refreshes, QStringList{"ToDo"});
        // Edited without the reminder: only the "TC" row goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Opened by key, the dialog has to show what was stored, the ticked reminder among it.
        QVERIFY(screens::openWithKey(screens::kToDoConsultants, 1));
        d = frmToDoConsultants::instance();
        QVERIFY(d);
        QCOMPARE(d->txtSubject->text(), QString("Consultant to-do"));
        QVERIFY(d->Check1[0]->isChecked());
        // Unticks the reminder that was just seen to be set.
        d->Check1[0]->click();
        d->cmdOpts[3]->click();
        QCOMPARE(reminders(), QStringList{"2026-03-14|9:00 AM|1|TD|pending"});
        // Ticked again and deleted: the contact's row stays.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(screens::openWithKey(screens::kToDoConsultants, 1));
        d = frmToDoConsultants::instance();
        d->Check1[0]->click();
        pick(d->Combo1[3], "15 Min");
        d->cmdOpts[3]->click();
        // Both rows must be there before the deletion, or the check after it would pass without
        // anything having been removed.
        QCOMPARE(reminders().size(), 2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(screens::openWithKey(screens::kToDoConsultants, 1));
        d = frmToDoConsultants::instance();
        // Queued before the click, because the question is asked and answered while the click is
        // still being handled.
        env->answers << vbYes;
        d->cmdOpts[1]->click();
        QCOMPARE(value("SELECT COUNT(*) FROM ToDoConsultants"), QString("0"));
        QCOMPARE(reminders(), QStringList{"2026-03-14|9:00 AM|1|TD|pending"});
        // The contact's to-do has the same key as the deleted one and must survive with its text.
        QCOMPARE(value("SELECT Subject FROM ToDo WHERE RefNum = 1"), QString("Contact to-do"));
        // And the contact's dialog never touches the "TC" rows.
        g_dbLocal.execute("INSERT INTO Remind (RemDate, RemTime, fkToDoID, Type, Completed) "
                          "VALUES (#03/14/2026#, #09:15:00#, 1, 'TC', False)");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Now the other way round: deleting contact to-do 1 must take its "TD" row and leave the
        // "TC" row of the same key.
        QVERIFY(screens::openWithKey(screens::kToDo, 1));
        frmToDo* c = frmToDo::instance();
        QVERIFY(c);
        env->answers << vbYes;
        c->cmdOpts[1]->click();
        QCOMPARE(reminders(), QStringList{"2026-03-14|9:15 AM|1|TC|pending"});
    }

    // Completed ticked or unticked on a stored to-do, contact's or consultant's, is what OK stores.
    void completedStored_data() {
        // `before` is the stored value; the test clicks once and expects the opposite, so both
        // directions are covered for both tables.
        QTest::addColumn<bool>("consultant");
        QTest::addColumn<bool>("before");
        QTest::newRow("contact, ticked") << false << false;
        QTest::newRow("contact, unticked") << false << true;
        QTest::newRow("consultant, ticked") << true << false;
        QTest::newRow("consultant, unticked") << true << true;
    }
    void completedStored() {
        QFETCH(bool, consultant);
        QFETCH(bool, before);
        const QString table = consultant ? "ToDoConsultants" : "ToDo";
        // The table is new and empty, so this row gets key 1, by which it is opened below.
        g_dbLocal.execute("INSERT INTO " + table + " (Subject, fkContID, DueDate, Remind, Private, Urgent, Completed) "
                          "VALUES ('Order gloves', 4, #03/14/2026#, False, False, False, ?)", {before});
        QVERIFY(screens::openWithKey(consultant ? screens::kToDoConsultants : screens::kToDo, 1));
        clsToDo* d = consultant ? static_cast<clsToDo*>(frmToDoConsultants::instance()) : frmToDo::instance();
        QVERIFY(d);
        // The clicks below are mouse events aimed at positions, so the window has to be on screen
        // and laid out first.
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QCOMPARE(d->Check1[3]->text(), QString("Completed"));
        QCOMPARE(d->Check1[3]->isChecked(), before);
        clickBox(d->Check1[3]);
        QCOMPARE(d->Check1[3]->isChecked(), !before);
        QTest::mouseClick(d->cmdOpts[3], Qt::LeftButton);  // OK
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT Completed, Private, Urgent FROM " + table);
        // Still one row: OK has changed the stored to-do and not added another.
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.flag("Completed"), !before);
        // The neighbouring flags started as False and must stay so, which would show a tick stored
        // in the wrong column.
        QVERIFY(!rs.flag("Private") && !rs.flag("Urgent"));
    }

    void blankConsultantStoresNone() {
        QVERIFY(screens::openWithKey(screens::kToDoConsultants, 0));
        frmToDoConsultants* d = frmToDoConsultants::instance();
        // The blank entry is a single space, not an empty text, and pick() matches exactly.
        pick(d->Combo1[0], " ");
        d->txtSubject->setText("Nobody's");
        d->cmdOpts[3]->click();
        QCOMPARE(value("SELECT fkContID FROM ToDoConsultants"), QString("<null>"));
    }

    // The printouts: an empty first row (no project line) and the consultant in the
    // second row, read back from the PDF.
    void printouts_data() {
        QTest::addColumn<bool>("toDo");
        QTest::addColumn<QString>("label");
        // The note's printout labels the same row "Contact", although the name in it is a
        // consultant's.
        QTest::newRow("to-do") << true << "Consultant";
        QTest::newRow("note") << false << "Contact";
    }
    void printouts() {
        QFETCH(bool, toDo);
        QFETCH(QString, label);
        const QString pdf = env->dir() + "/printout.pdf";
        // Sends the printout to a file in the test's own folder, where it can be read back. The
        // path is captured by value, so the handler does not depend on this function's locals.
        cmprint::setDefaultPrinterHandler([pdf](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            p.setPageSize(QPageSize(QPageSize::A4));
        });
        QPushButton* print = nullptr;
        if (toDo) {
            g_dbLocal.execute("INSERT INTO ToDoConsultants (Subject, fkContID, DueDate, Completed) "
                              "VALUES ('Order gloves', 4, #03/14/2026#, False)");
            QVERIFY(screens::openWithKey(screens::kToDoConsultants, 1));
            print = frmToDoConsultants::instance()->cmdOpts[2];
        } else {
            g_dbLocal.execute("INSERT INTO AttachConsult (fkContID, NType, TextBody, Fav, Priv, DateStamp) "
                              "VALUES (4, 'N', 'Order gloves', False, False, #01/02/2026#)");
            QVERIFY(screens::openWithKey(screens::kNotesConsult, 1));
            print = frmNotesConsult::instance()->cmdOpts[2];
        }
        QVERIFY(print->isEnabled());
        env->answers = {vbYes};
        print->click();
        // The handler is global, so it is taken off right after printing, before a failing check
        // below can leave the function.
        cmprint::setDefaultPrinterHandler({});
        const QList<PdfWord> ws = pdfWords(pdf, kCmPerPoint);
        QVERIFY2(!ws.isEmpty(), "no PDF");
        // Finds the first word with exactly this text. Words are split at spaces, so the name
        // "Hale, Nora" is looked up as "Hale," with its comma and "Nora".
        auto find = [&ws](const QString& t) -> const PdfWord* {
            for (const PdfWord& w : ws)
                if (w.text == t) return &w;
            return nullptr;
        };
        const PdfWord* contact = find(label);
        const PdfWord* name = find("Hale,");
        QVERIFY(contact && name);
        QVERIFY(qAbs(contact->y0 - name->y0) < 0.1);  // the consultant in the labelled row
        // Label and name have to start at the left edges of their own columns, at 1.4 and 3.0 in
        // the scaled units.
        QVERIFY(qAbs(contact->x0 - 1.4) < 0.06 && qAbs(name->x0 - 3.0) < 0.06);
        QVERIFY(contact->y0 > 3.08 && contact->y0 < 3.56);  // the second row of the grid
        QVERIFY(find("Nora"));
        QVERIFY(!find("Project"));  // the first row stays empty
        // No word at all may start in the band between 2.6 and 3.0, where the first row lies; a
        // failure names the word found there.
        for (const PdfWord& w : ws) QVERIFY2(!(w.y0 > 2.6 && w.y0 < 3.0), qPrintable(w.text));
        QVERIFY(find("gloves"));
    }

    // A new note begun with New is dated today, without a time of day.
    void newNoteIsDated() {
        // The old note is seeded with key 1 and a date other than today's, so the new one becomes
        // 2 and the two dates cannot be mistaken for each other.
        g_dbLocal.execute("INSERT INTO AttachConsult (fkContID, NType, TextBody, Fav, Priv, DateStamp) "
                          "VALUES (4, 'N', 'Old note', False, False, #01/02/2026#)");
        QVERIFY(screens::openWithKey(screens::kNotesConsult, 1));
        frmNotesConsult* d = frmNotesConsult::instance();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QString("New / Edit Consultant Note "));
        QVERIFY(!d->Combo1[1]);
        QCOMPARE(d->Combo1[0]->currentText(), QString("Hale, Nora"));
        QCOMPARE(d->Text1->toPlainText(), QString("Old note"));
        // Pressed with a stored note on show: the consultant goes back to blank, and what follows
        // must become a second row and leave the old one alone.
        d->cmdOpts[0]->click();  // New
        QCOMPARE(d->Combo1[0]->currentText(), QString(" "));
        QTest::keyClicks(d->Text1, "Called about Friday");
        pick(d->Combo1[0], "Abbot, Ann");
        // Chooses another kind than the seeded 'N'; it is stored as 'C'.
        d->optCall->click();
        d->cmdOpts[3]->click();
        QCOMPARE(value("SELECT COUNT(*) FROM AttachConsult"), QString("2"));
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM AttachConsult WHERE RefNum = 2");
        QCOMPARE(rs.text("TextBody"), QString("Called about Friday"));
        QCOMPARE(rs.toLong("fkContID"), 6LL);
        QCOMPARE(rs.text("NType"), QString("C"));
        // The test's clock stands at 10:30, so midnight here shows that the time of day was
        // dropped.
        QCOMPARE(rs.dateTime("DateStamp"), QDateTime(env->now.date(), QTime(0, 0)));
        QCOMPARE(refreshes, QStringList{"Note"});
        // Editing keeps the date stamp.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(screens::openWithKey(screens::kNotesConsult, 1));
        d = frmNotesConsult::instance();
        d->Text1->setPlainText("Old note, edited");
        d->cmdOpts[3]->click();
        // Today is 9 March for the program, so a note stamped again on editing would no longer
        // show 2 January.
        QCOMPARE(g_dbLocal.openRecordset("SELECT DateStamp FROM AttachConsult WHERE RefNum = 1").dateTime("DateStamp").date(),
                 QDate(2026, 1, 2));
        // Cancel reloads nothing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(screens::openWithKey(screens::kNotesConsult, 1));
        frmNotesConsult::instance()->cmdOpts[4]->click();
        // One entry for each of the two notes closed with OK; the third opening, cancelled, added
        // none.
        QCOMPARE(refreshes, (QStringList{"Note", "Note"}));
    }
};

// Supplies main(). The class has Q_OBJECT inside a .cpp file, so its moc output must be included
// after it.
VK_TEST_MAIN(TestConsultantTasks)
#include "tst_consultanttasks.moc"
