// A contact, project or consultant deleted by another program after a dialog read
// its list, then picked and saved: nothing is stored with the dead key, the user is
// told to choose another, and the dialog stays open for that choice.
#include <sqlite3.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "vktest.h"
#include "appointments/frmAppt.h"
#include "calendar/calframe.h"
#include "calendar/frmCalWeek.h"
#include "calendar/quickadd.h"
#include "foundation/linkedrows.h"
#include "tasks/frmNotes.h"
#include "tasks/frmNotesConsult.h"
#include "tasks/frmToDo.h"
#include "tasks/frmToDoConsultants.h"
#include "calfixture.h"

using namespace modGeneral;
using namespace calfixture;

namespace {
// The data table of deletedMeanwhileIsRefused carries these values as int, and the test casts them
// back before handing them to open().
enum Where { Appt, ToDo, Note, ConsultantToDo, ConsultantNote, QuickAdd };

// Another program's connection deletes the row.
bool deleteElsewhere(const QString& path, const QString& sql) {
    // sqlite3_open_v2 normally sets a handle even when opening fails, so the close below runs on
    // both paths; closing a null handle does nothing.
    sqlite3* db = nullptr;
    // SQLITE_OPEN_CREATE is left out, so a wrong path makes the open fail instead of creating an
    // empty database there.
    bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    // A DELETE that matches no row is still SQLITE_OK, so the change count is checked too. A
    // statement naming contact 9, which init() never adds, would run without error but change 0
    // rows, and the function would return false.
    ok = ok && sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
         sqlite3_changes(db) == 1;
    sqlite3_close(db);
    return ok;
}

// Picks the entry of that key as a click in the dropped list does.
void pickKey(QComboBox* c, long key) {
    // The key is looked up as a qlonglong, the type the tests also read back from currentData().
    // If it is missing, QVERIFY2 records the failure but returns from this helper only; the
    // calling test runs on.
    const int i = c->findData(qlonglong(key));
    QVERIFY2(i >= 0, qPrintable(QString::number(key)));
    c->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so it
    // is emitted by hand. The index is set first so that a slot reading the list sees the new
    // entry.
    emit c->activated(i);
}
}  // namespace

// The tests differ in when the row is deleted. Deleted after the pick, the key is a new choice and
// is refused. Deleted before the dialog opens, it is a link the row already holds: appointments
// and to-dos still save, while a note refuses the edit.
class tst_DeadLinks : public QObject {
    Q_OBJECT
    TestEnv* env = nullptr;
    // Built in init() after env and deleted in cleanup() before it, so the main window lives
    // wholly within the test environment.
    frmMain* main = nullptr;

    // The window's list, its OK (Add It) button, and whether it is still open with
    // what was typed.
    struct Opened {
        // list and ok are plain pointers into the open window, usable only while it lives. Both
        // stay null when the window could not be opened, and the test checks that before using
        // them.
        QComboBox* list = nullptr;
        QPushButton* ok = nullptr;
        // Safe to call after the window is gone, since it holds a QPointer and then returns false.
        // It is empty if open() failed, and calling an empty std::function throws.
        std::function<bool()> keeps;
    };
    // Opens one window, fills in what it needs apart from the link, and returns its handles. list
    // is an index into that window's Combo1 array, so the same number can mean different lists in
    // different windows. When a window does not open, the break leaves the default Opened to be
    // returned.
    Opened open(Where where, int list) {
        Opened o;
        // The dialogs are unrelated types that share the member names Combo1 and cmdOpts, hence
        // the auto parameter. subject or text is null where a dialog has no such field to fill,
        // and both the filling and the later check skip it.
        const auto task = [&o, list](auto* d, QLineEdit* subject, QPlainTextEdit* text) {
            if (subject) subject->setText("Call back");
            if (text) text->setPlainText("Typed text");
            o.list = d->Combo1[list];
            o.ok = d->cmdOpts[3];
            QPointer<QWidget> w(d);
            // w is tested first: if the dialog has been destroyed, the && stops there and the
            // plain subject and text pointers are not touched. o is not captured, because it is a
            // local of open().
            o.keeps = [w, subject, text] {
                return w && w->isVisible() && (!subject || subject->text() == "Call back") &&
                       (!text || text->toPlainText() == "Typed text");
            };
        };
        switch (where) {
        case Appt: {
            if (!screens::openNewItem(screens::kAppt, {})) break;
            frmAppt* d = frmAppt::instance();
            // findText gives -1 for a text that is not in the list, which would leave the time
            // unselected, so both texts must match entries exactly.
            d->Combo1[2]->setCurrentIndex(d->Combo1[2]->findText("10:00 AM"));
            d->Combo1[3]->setCurrentIndex(d->Combo1[3]->findText("11:00 AM"));
            task(d, d->txtSubject, nullptr);
            break;
        }
        case ToDo:
            if (!screens::openNewItem(screens::kToDo, {})) break;
            task(frmToDo::instance(), frmToDo::instance()->txtSubject, frmToDo::instance()->txtDescription);
            break;
        case Note:
            if (!screens::openNewItem(screens::kNotes, {})) break;
            task(frmNotes::instance(), nullptr, frmNotes::instance()->Text1);
            break;
        case ConsultantToDo: {
            // The to-do is opened with consultant 4, the one that stays. The test then picks 5,
            // which is deleted, and afterwards goes back to 4.
            if (!screens::openNewItem(screens::kToDoConsultants, {.consultant = 4})) break;
            auto* d = frmToDoConsultants::instance();
            task(d, d->txtSubject, d->txtDescription);
            break;
        }
        case ConsultantNote:
            if (!screens::openWithKey(screens::kNotesConsult, 0)) break;
            task(frmNotesConsult::instance(), nullptr, frmNotesConsult::instance()->Text1);
            break;
        case QuickAdd: {
            calframe::OpenNow(calframe::Kind::Week);
            // Lets pending work finish so that the week window can be found on the next line.
            settle();
            frmCalWeek* w = openWindow<frmCalWeek>();
            if (!w) break;
            QuickAddPanel* q = w->picQckAdd;
            // Quick Add is a panel inside the week window with its own member names, so the shared
            // lambda does not fit. Its subject is typed key by key, as a user would enter it.
            QTest::keyClicks(q->Text1, "Site visit");
            o.list = q->Combo1[list];
            o.ok = q->cmdAdd;
            QPointer<QuickAddPanel> p(q);
            o.keeps = [p] { return p && p->isVisible() && p->Text1->text() == "Site visit"; };
            break;
        }
        }
        return o;
    }

private slots:
    // Qt Test runs this before each test function and again for each data row, so a row deleted in
    // one case is back for the next.
    void init() {
        env = new TestEnv;
        env->now = QDateTime(QDate(2012, 12, 5), QTime(10, 30));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // A global that outlives the test, so cleanup() sets it back to 0.
        g_intApptIncrement = 30;
        // Two of each kind are added, so that one can be deleted while the other remains as the
        // valid second choice.
        addContact(7, "Lee, Ann");
        addContact(8, "Ash, Bo");
        addProject(3, "Fitout");
        addProject(4, "Roof");
        exec("INSERT INTO Consultants (ContID, ShownName, Setting) VALUES (4, 'Hale, Nora', 'Default')");
        exec("INSERT INTO Consultants (ContID, ShownName, Setting) VALUES (5, 'Abbot, Ann', 'Default')");
        main = new frmMain;
        main->resize(1300, 900);
        main->show();
    }
    void cleanup() {
        // Closing drops what the dialogs still hold.
        env->answers = {vbNo, vbNo, vbNo, vbNo, vbNo};
        // The order matters: dialogs close first, while env can still answer their questions from
        // the list above, then the main window goes, and env last.
        closeAll();
        delete main;
        main = nullptr;
        delete env;
        env = nullptr;
        g_intApptIncrement = 0;
    }

    // list is the index in the window's Combo1: contact is 0 in the dialogs but 2 in Quick Add,
    // and the appointment's consultant is 5. column is where the saved key must appear: the
    // consultant tables keep it in fkContID, while Appts uses ConsultantID.
    void deletedMeanwhileIsRefused_data() {
        QTest::addColumn<int>("where");
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::newRow("appointment, contact") << int(Appt) << 0 << int(linkedrows::Kind::Contact) << "Appts" << "fkContID";
        QTest::newRow("appointment, project") << int(Appt) << 1 << int(linkedrows::Kind::Project) << "Appts" << "fkProjID";
        QTest::newRow("appointment, consultant")
            << int(Appt) << 5 << int(linkedrows::Kind::Consultant) << "Appts" << "ConsultantID";
        QTest::newRow("to-do, contact") << int(ToDo) << 0 << int(linkedrows::Kind::Contact) << "ToDo" << "fkContID";
        QTest::newRow("to-do, project") << int(ToDo) << 1 << int(linkedrows::Kind::Project) << "ToDo" << "fkProjID";
        QTest::newRow("note, contact") << int(Note) << 0 << int(linkedrows::Kind::Contact) << "Attach" << "fkContID";
        QTest::newRow("note, project") << int(Note) << 1 << int(linkedrows::Kind::Project) << "Attach" << "fkProjID";
        QTest::newRow("consultant to-do")
            << int(ConsultantToDo) << 0 << int(linkedrows::Kind::Consultant) << "ToDoConsultants" << "fkContID";
        QTest::newRow("consultant note")
            << int(ConsultantNote) << 0 << int(linkedrows::Kind::Consultant) << "AttachConsult" << "fkContID";
        QTest::newRow("Quick Add, contact") << int(QuickAdd) << 2 << int(linkedrows::Kind::Contact) << "Appts" << "fkContID";
        QTest::newRow("Quick Add, project") << int(QuickAdd) << 3 << int(linkedrows::Kind::Project) << "Appts" << "fkProjID";
    }
    void deletedMeanwhileIsRefused() {
        QFETCH(int, where);
        QFETCH(int, list);
        QFETCH(int, kind);
        QFETCH(QString, table);
        QFETCH(QString, column);
        const auto k = linkedrows::Kind(kind);
        const QString message = k == linkedrows::Kind::Contact ? "This contact no longer exists. Please choose another."
                                : k == linkedrows::Kind::Project
                                    ? "This project no longer exists. Please choose another."
                                    : "This consultant no longer exists. Please choose another.";
        // The dead and the living row of the list's kind.
        const long dead = k == linkedrows::Kind::Contact ? 8 : k == linkedrows::Kind::Project ? 3 : 5;
        // For contacts 8 is deleted and 7 stays, for projects 3 and 4, for consultants 5 and 4.
        // The 4 of a project and the 4 of a consultant are keys in different tables.
        const long living = k == linkedrows::Kind::Contact ? 7 : k == linkedrows::Kind::Project ? 4 : 4;
        // Must name the same key as dead; deleteElsewhere fails the test if the statement does not
        // remove exactly one row.
        const QString del = k == linkedrows::Kind::Contact   ? "DELETE FROM Contacts WHERE ContID = 8"
                            : k == linkedrows::Kind::Project ? "DELETE FROM Projects WHERE ProjID = 3"
                                                             : "DELETE FROM Consultants WHERE ContID = 5";

        // The window is opened before the deletion, so its list still offers the key that is about
        // to disappear.
        const Opened o = open(Where(where), list);
        QVERIFY(o.list && o.ok);
        QVERIFY(o.list->findData(qlonglong(dead)) >= 0);  // the list was read with it
        // Picked, then deleted by another program before OK.
        pickKey(o.list, dead);
        // Confirms the pick here, because a failed check inside pickKey does not stop this test.
        QCOMPARE(o.list->currentData().toLongLong(), qlonglong(dead));
        QVERIFY(deleteElsewhere(env->dbPath(), del));
        o.ok->click();
        settle();
        // The table held no rows before the click, so a count of 0 shows that the save wrote
        // nothing at all, not merely a row without the link.
        QCOMPARE(count("SELECT COUNT(*) AS n FROM " + table), 0);
        QCOMPARE(env->boxTexts(), QStringList{message});
        QVERIFY(o.keeps());

        // Another choice saves.
        pickKey(o.list, living);
        o.ok->click();
        settle();
        // The same single message as before: the second save added no further box.
        QCOMPARE(env->boxTexts(), QStringList{message});
        // One row in total, so the refused attempt left nothing behind. It also makes the next
        // query unambiguous, as that one reads the key from the table's only row.
        QCOMPARE(count("SELECT COUNT(*) AS n FROM " + table), 1);
        QCOMPARE(count("SELECT " + column + " FROM " + table), int(living));
    }

    // A row that holds a living link, given a new pick whose row another program then
    // deletes: OK is refused as for a new row, and the row keeps the link it held.
    void aNewPickOnALinkedRowIsChecked_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("column");
        QTest::newRow("appointment, contact") << "Appts" << 0 << "fkContID";
        QTest::newRow("appointment, project") << "Appts" << 1 << "fkProjID";
        QTest::newRow("to-do, contact") << "ToDo" << 0 << "fkContID";
        QTest::newRow("to-do, project") << "ToDo" << 1 << "fkProjID";
        QTest::newRow("note, contact") << "Attach" << 0 << "fkContID";
        QTest::newRow("note, project") << "Attach" << 1 << "fkProjID";
    }
    void aNewPickOnALinkedRowIsChecked() {
        QFETCH(QString, table);
        QFETCH(int, list);
        QFETCH(QString, column);
        // In the three dialogs used here list 0 holds contacts and list 1 projects, so the index
        // alone decides which key, statement and message apply.
        const bool contact = list == 0;
        // Linked to contact 7 and project 4; the pick is contact 8 or project 3.
        QComboBox* box = nullptr;
        QPushButton* ok = nullptr;
        // A QPointer, so that if OK did close and destroy the dialog, the check below fails
        // cleanly instead of reading a dead object.
        QPointer<QWidget> dialog;
        if (table == "Appts") {
            addAppt(1, "Site visit", QDate(2012, 12, 5), QTime(10, 0), QTime(11, 0), 7, 4);
            QVERIFY(screens::openWithKey(screens::kAppt, 1));
            box = frmAppt::instance()->Combo1[list];
            ok = frmAppt::instance()->cmdOpts[3];
            dialog = frmAppt::instance();
        } else if (table == "ToDo") {
            exec("INSERT INTO ToDo (RefNum, Subject, fkContID, fkProjID, DueDate, Completed) "
                 "VALUES (1, 'Call back', 7, 4, ?, False)",
                 {QDate(2012, 12, 5)});
            QVERIFY(screens::openWithKey(screens::kToDo, 1));
            box = frmToDo::instance()->Combo1[list];
            ok = frmToDo::instance()->cmdOpts[3];
            dialog = frmToDo::instance();
        } else {
            exec("INSERT INTO Attach (RefNum, TextBody, NType, fkContID, fkProjID, Fav, Priv, DateStamp) "
                 "VALUES (1, 'Typed text', 'C', 7, 4, False, False, ?)",
                 {QDateTime(QDate(2012, 12, 5), QTime(9, 0))});
            QVERIFY(screens::openWithKey(screens::kNotes, 1));
            box = frmNotes::instance()->Combo1[list];
            ok = frmNotes::instance()->cmdOpts[3];
            dialog = frmNotes::instance();
        }
        // The dialog must start from the stored link, 7 or 4; otherwise picking 8 or 3 would not
        // prove that a changed link is checked.
        QCOMPARE(box->currentData().toLongLong(), contact ? 7 : 4);
        pickKey(box, contact ? 8 : 3);
        QVERIFY(deleteElsewhere(env->dbPath(), contact ? "DELETE FROM Contacts WHERE ContID = 8"
                                                        : "DELETE FROM Projects WHERE ProjID = 3"));
        ok->click();
        settle();
        QCOMPARE(env->boxTexts(), QStringList{contact ? "This contact no longer exists. Please choose another."
                                                      : "This project no longer exists. Please choose another."});
        QVERIFY(dialog && dialog->isVisible());
        // For a contact case this reads fkContID of row 1, which must still be 7 and not the
        // picked 8.
        QCOMPARE(count("SELECT " + column + " FROM " + table + " WHERE RefNum = 1"), contact ? 7 : 4);
    }

    // A row stored with a contact, project or consultant that another program deleted
    // since: it is the row's own link, not a new pick, so an edit of its text is stored
    // and the row keeps the key it held.
    void aStoredLinkWhoseRowWentStillSaves_data() {
        // The deletion is given as a full statement, since each case removes just one of the
        // linked rows and leaves the others in place.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("deletion");
        const QString contact = "DELETE FROM Contacts WHERE ContID = 8";
        const QString project = "DELETE FROM Projects WHERE ProjID = 3";
        const QString consultant = "DELETE FROM Consultants WHERE ContID = 5";
        QTest::newRow("appointment, contact") << "Appts" << "fkContID" << contact;
        QTest::newRow("appointment, project") << "Appts" << "fkProjID" << project;
        QTest::newRow("appointment, consultant") << "Appts" << "ConsultantID" << consultant;
        QTest::newRow("to-do, contact") << "ToDo" << "fkContID" << contact;
        QTest::newRow("to-do, project") << "ToDo" << "fkProjID" << project;
    }
    void aStoredLinkWhoseRowWentStillSaves() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, deletion);
        // Every row is linked to contact 8, project 3 and (an appointment) consultant 5.
        QPushButton* ok = nullptr;
        QPointer<QWidget> dialog;
        QString stored;
        if (table == "Appts") {
            addAppt(1, "Site visit", QDate(2012, 12, 5), QTime(10, 0), QTime(11, 0), 8, 3);
            // addAppt is given only the contact and project keys here, so the consultant is set
            // separately.
            exec("UPDATE Appts SET ConsultantID = 5 WHERE RefNum = 1");
            // Deleted before the dialog opens, unlike the tests above: the dialog loads a row
            // whose link is already dead, and the user never touches that list.
            QVERIFY(deleteElsewhere(env->dbPath(), deletion));
            QVERIFY(screens::openWithKey(screens::kAppt, 1));
            frmAppt* d = frmAppt::instance();
            QVERIFY(d);
            // Selecting all makes the typing replace the old subject; without it the new text
            // would be added to "Site visit" and the comparison at the end would fail.
            d->txtSubject->selectAll();
            QTest::keyClicks(d->txtSubject, "Site visit moved");
            ok = d->cmdOpts[3];
            dialog = d;
            stored = "SELECT Subject FROM Appts WHERE RefNum = 1";
        } else if (table == "ToDo") {
            exec("INSERT INTO ToDo (RefNum, Subject, fkContID, fkProjID, DueDate, Completed) "
                 "VALUES (1, 'Site visit', 8, 3, ?, False)",
                 {QDate(2012, 12, 5)});
            // As with the appointment, the linked row is gone before the to-do is opened.
            QVERIFY(deleteElsewhere(env->dbPath(), deletion));
            QVERIFY(screens::openWithKey(screens::kToDo, 1));
            frmToDo* d = frmToDo::instance();
            QVERIFY(d);
            d->txtSubject->selectAll();
            QTest::keyClicks(d->txtSubject, "Site visit moved");
            ok = d->cmdOpts[3];
            dialog = d;
            stored = "SELECT Subject FROM ToDo WHERE RefNum = 1";
        } else {
            exec("INSERT INTO Attach (RefNum, TextBody, NType, fkContID, fkProjID, Fav, Priv, DateStamp) "
                 "VALUES (1, 'Site visit', 'N', 8, 3, False, False, ?)",
                 {QDateTime(QDate(2012, 12, 5), QTime(9, 0))});
            QVERIFY(deleteElsewhere(env->dbPath(), deletion));
            QVERIFY(screens::openWithKey(screens::kNotes, 1));
            frmNotes* d = frmNotes::instance();
            QVERIFY(d);
            d->Text1->selectAll();
            QTest::keyClicks(d->Text1, "Site visit moved");
            ok = d->cmdOpts[3];
            dialog = d;
            stored = "SELECT TextBody FROM Attach WHERE RefNum = 1";
        }
        ok->click();
        settle();
        // An empty list means that no box was shown, neither a refusal nor a question.
        QCOMPARE(env->boxTexts(), QStringList{});
        // A closed dialog may be destroyed or merely hidden; either counts as closed.
        QVERIFY(!dialog || !dialog->isVisible());
        dao::Recordset rs = g_dbLocal.openRecordset(stored);
        // stored selects a single column, Subject or TextBody depending on the table, so the first
        // field is the edited text.
        QCOMPARE(rs.text(rs.fieldNames().first()), QString("Site visit moved"));
        rs.close();
        // The key the row was created with: column fkProjID gives 3, ConsultantID gives 5, and
        // fkContID falls through to 8. The save must not have cleared it.
        const long held = column == "fkProjID" ? 3 : column == "ConsultantID" ? 5 : 8;
        QCOMPARE(count("SELECT " + column + " FROM " + table + " WHERE RefNum = 1"), int(held));
    }

    // A note is part of its contact's or project's record: once another program deleted
    // either, an edit of its text stores nothing, the user is told who is gone, and the
    // dialog stays open with what was typed.
    void aNoteWhoseOwnerWentTakesNoChange_data() {
        // The expected messages lack "Please choose another.", unlike those for a new pick: here
        // the missing record is the note's own owner.
        QTest::addColumn<QString>("deletion");
        QTest::addColumn<QString>("said");
        QTest::newRow("contact") << "DELETE FROM Contacts WHERE ContID = 8" << "This contact no longer exists.";
        QTest::newRow("project") << "DELETE FROM Projects WHERE ProjID = 3" << "This project no longer exists.";
    }
    // The note is linked to both contact 8 and project 3, and each case deletes one of them, so
    // losing either owner is enough to refuse the edit.
    void aNoteWhoseOwnerWentTakesNoChange() {
        QFETCH(QString, deletion);
        QFETCH(QString, said);
        exec("INSERT INTO Attach (RefNum, TextBody, NType, fkContID, fkProjID, Fav, Priv, DateStamp) "
             "VALUES (1, 'Site visit', 'N', 8, 3, False, False, ?)",
             {QDateTime(QDate(2012, 12, 5), QTime(9, 0))});
        QVERIFY(deleteElsewhere(env->dbPath(), deletion));
        QVERIFY(screens::openWithKey(screens::kNotes, 1));
        QPointer<frmNotes> d = frmNotes::instance();
        QVERIFY(d);
        d->Text1->selectAll();
        QTest::keyClicks(d->Text1, "Site visit moved");
        d->cmdOpts[3]->click();
        settle();
        QCOMPARE(env->boxTexts(), QStringList{said});
        QVERIFY(d && d->isVisible());
        // The typed text must survive in the dialog, while the stored row read below still has the
        // old text.
        QCOMPARE(d->Text1->toPlainText(), QString("Site visit moved"));
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT TextBody, fkContID, fkProjID FROM Attach WHERE RefNum = 1");
        QCOMPARE(rs.text("TextBody"), QString("Site visit"));
        // Both keys are checked in both cases: neither the dead link nor the one still living may
        // be altered by the refused save.
        QCOMPARE(rs.toLong("fkContID"), 8LL);
        QCOMPARE(rs.toLong("fkProjID"), 3LL);
        rs.close();
    }

    // The table logic alone: the check runs inside the save's transaction.
    void theCheckAlone() {
        // Deleted before the transaction begins, so the second connection's write does not meet a
        // transaction already open on this one.
        QVERIFY(deleteElsewhere(env->dbPath(), "DELETE FROM Contacts WHERE ContID = 8"));
        dao::Transaction tx(g_dbLocal);
        // require reports a missing row by throwing, so simply returning from these calls is the
        // pass. Contact 7 exists, and key 0 is accepted without a row.
        linkedrows::require(g_dbLocal, linkedrows::Kind::Contact, 7);
        linkedrows::require(g_dbLocal, linkedrows::Kind::Contact, 0);  // no link
        // A row being edited keeps the link it holds, its contact gone or not.
        linkedrows::require(g_dbLocal, linkedrows::Kind::Contact, 8, qlonglong(8));
        try {
            // The same key 8 that passed just above with itself as the held link must throw when
            // no held link is given. QFAIL is reached only if it does not.
            linkedrows::require(g_dbLocal, linkedrows::Kind::Contact, 8);
            QFAIL("a gone contact passed");
        } catch (const std::exception& e) {
            // isGone tells this refusal apart from other exceptions, and ErrDescription yields the
            // text that the user is shown.
            QVERIFY(linkedrows::isGone(e));
            QCOMPARE(ErrDescription(e), QString("This contact no longer exists. Please choose another."));
        }
    }
};

VK_TEST_MAIN(tst_DeadLinks)
#include "tst_deadlinks.moc"
