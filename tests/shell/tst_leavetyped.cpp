// Another screen opened while a to-do, note or appointment dialog holds typing: the
// dialog asks "Save the ... you typed?" before it closes. Yes saves as OK does (a
// refused save keeps the dialog and the screen), No drops the typing, Cancel keeps
// the dialog and the shown screen.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "vktest.h"
#include "appointments/frmAppt.h"
#include "shelltest.h"
#include "tasks/frmNotes.h"
#include "tasks/frmToDo.h"

using namespace modGeneral;

namespace {
// Opens a dialog over contact 7, types into it, and then goes to contact 8 by one of two ways. The
// answer to the expected question is queued beforehand, since it is asked while the other screen
// is opening. Afterwards the test compares the question, the rows stored, whether the dialog is
// still there and which contact is shown. A second test takes the same path without typing and
// expects no question.
enum Item { ToDo, Note, Appt };
// SearchBox types a name into the main window's search box and presses Return. ContactList calls
// the registry's open function directly.
enum Way { SearchBox, ContactList };

// Opens a new item of the given kind and returns its window, or null when the registry refuses to
// open it.
QWidget* openDialog(Item item) {
    // Taken before the dialog opens, while the contact opened by the test is still the shown
    // record.
    const screens::ItemPreset preset = screens::shownRecordPreset();
    switch (item) {
    case ToDo: return screens::openNewItem(screens::kToDo, preset) ? frmToDo::instance() : nullptr;
    case Note: return screens::openNewItem(screens::kNotes, preset) ? frmNotes::instance() : nullptr;
    case Appt: {
        if (!screens::openNewItem(screens::kAppt, preset)) return nullptr;
        frmAppt* d = frmAppt::instance();
        // Picks the entries by their text, so the test doesn't depend on their position in the
        // list. The appointment gets its hour from 10 to 11 before any key is typed.
        d->Combo1[2]->setCurrentIndex(d->Combo1[2]->findText("10:00 AM"));
        d->Combo1[3]->setCurrentIndex(d->Combo1[3]->findText("11:00 AM"));
        return d;
    }
    }
    // Every enum value returns above, so this is reached only with a number outside the enum.
    return nullptr;
}
}  // namespace

class TstLeaveTyped : public QObject {
    Q_OBJECT
private slots:
    void init() { resetGlobals(); }

    // Each row pairs a dialog and a way out with an answer, and gives the rows the table must then
    // hold and whether the dialog stays. Kept also means that contact 7 is still shown.
    void askedBeforeAnotherScreen_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("subject");  // a subject typed too (the to-do's OK needs one)
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("kept");  // the dialog and the contact shown stay
        const QString todo = "Save the to-do you typed?";
        const QString note = "Save the note you typed?";
        const QString appt = "Save the appointment you typed?";
        QTest::newRow("to-do, Yes") << int(ToDo) << int(SearchBox) << true << int(vbYes) << todo << 1 << false;
        QTest::newRow("to-do, No") << int(ToDo) << int(SearchBox) << true << int(vbNo) << todo << 0 << false;
        QTest::newRow("to-do, Cancel") << int(ToDo) << int(SearchBox) << true << int(vbCancel) << todo << 0 << true;
        // Only the description is typed, so the save that Yes starts is refused for want of a
        // subject: nothing is stored, and the dialog stays as after Cancel.
        QTest::newRow("to-do, Yes refused") << int(ToDo) << int(SearchBox) << false << int(vbYes) << todo << 0 << true;
        // A note has no subject column in this test. Its text box alone makes it worth asking
        // about and is what gets stored.
        QTest::newRow("note, Yes") << int(Note) << int(SearchBox) << false << int(vbYes) << note << 1 << false;
        QTest::newRow("note, Cancel") << int(Note) << int(SearchBox) << false << int(vbCancel) << note << 0 << true;
        QTest::newRow("appointment, Yes") << int(Appt) << int(SearchBox) << true << int(vbYes) << appt << 1 << false;
        QTest::newRow("appointment, Cancel") << int(Appt) << int(SearchBox) << true << int(vbCancel) << appt << 0 << true;
        QTest::newRow("list, to-do, Yes") << int(ToDo) << int(ContactList) << true << int(vbYes) << todo << 1 << false;
        QTest::newRow("list, note, No") << int(Note) << int(ContactList) << false << int(vbNo) << note << 0 << false;
        QTest::newRow("list, note, Cancel") << int(Note) << int(ContactList) << false << int(vbCancel) << note << 0 << true;
    }
    void askedBeforeAnotherScreen() {
        QFETCH(int, item);
        QFETCH(int, way);
        QFETCH(bool, subject);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(int, stored);
        QFETCH(bool, kept);
        TestEnv env;
        addCompany();
        g_intApptIncrement = 15;
        for (const auto& [id, name] : {std::pair{7, "Lee, Ann"}, std::pair{8, "Ash, Bo"}})
            g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, ShownName, FullName, Setting) VALUES (?, 'I', ?, ?, "
                              "'Default')",
                              {qlonglong(id), QString(name), QString(name)});
        frmMain w;
        w.show();
        QVERIFY(screens::openContactRecord(7));
        // Fixes the starting point, so that a 7 at the end means the screen stayed and not that it
        // was never opened.
        QCOMPARE(screens::shownRecord(screens::kCodeContactRecord), 7L);

        // Becomes null if leaving destroys the dialog, so it can still be asked about afterwards.
        QPointer<QWidget> dialog = openDialog(Item(item));
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        const QString table = item == ToDo ? "ToDo" : item == Note ? "Attach" : "Appts";
        const QString column = item == Note ? "TextBody" : "Subject";
        const QString typed = "Ring about the lease";
        // The note gets the phrase that is searched for later, the others a plain "Details". So
        // every row has something typed, even the one without a subject.
        if (auto* text = dialog->findChild<QPlainTextEdit*>()) {
            text->setFocus();
            QTest::keyClicks(text, item == Note ? typed : QString("Details"));
        }
        if (subject) {
            // Note rows all have subject false, so only the to-do and the appointment have to be
            // told apart here.
            auto* line = item == ToDo ? frmToDo::instance()->txtSubject : frmAppt::instance()->txtSubject;
            line->setFocus();
            QTest::keyClicks(line, typed);
        }
        // The first answer is for the question, the OK for a message that may follow it, as when
        // the save is refused.
        env.answers << answer << vbOK;

        if (way == SearchBox) {
            // "Ash" fits only contact 8, "Ash, Bo", so Return has one record to open.
            w.txtSrch->setFocus();
            QTest::keyClicks(w.txtSrch, "Ash");
            QTest::keyClick(w.txtSrch, Qt::Key_Return);
        } else {
            // A contact list's double click opens the record through the registry.
            QVERIFY(screens::openContactRecord(8));
        }
        // Carries out the scheduled deletes, so the QPointer shows whether the dialog is really
        // gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Stops the test here when nothing was asked, before the first box is read from an empty
        // list.
        QVERIFY(!env.boxTexts().isEmpty());
        QCOMPARE(env.boxes[0].prompt, question);
        QCOMPARE(env.boxes[0].buttons(), int(vbYesNoCancel));
        // Table and column are joined into the text because a placeholder can stand for a value
        // only. The typed phrase itself is bound.
        QCOMPARE(dbcount("SELECT * FROM " + table + " WHERE " + column + " = ?", {typed}), stored);
        // Counts without a condition too, so a second row or one stored with other text is
        // noticed.
        QCOMPARE(dbcount("SELECT * FROM " + table), stored);
        // A destroyed dialog and a hidden one both count as not kept. The pointer is tested first,
        // as it may be null.
        QCOMPARE(bool(dialog) && dialog->isVisible(), kept);
        QCOMPARE(screens::shownRecord(screens::kCodeContactRecord), kept ? 7L : 8L);
        if (kept) {
            // What was typed is still there.
            const QString shown = item == Note ? frmNotes::instance()->Text1->toPlainText()
                                               : (item == ToDo ? frmToDo::instance()->txtDescription->toPlainText()
                                                               : frmAppt::instance()->txtSubject->text());
            // The to-do is looked up by its description, which also holds in the refused row where
            // the subject was never typed.
            QVERIFY2(shown.contains(item == Note || item == Appt ? typed : QString("Details")), qPrintable(shown));
        }
        // Replaces answers that were not used with a single No, so a dialog that was kept drops
        // its typing when it is unloaded.
        env.answers = {vbNo};
        UnloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Nothing typed: nothing is asked.
    void nothingTypedAsksNothing() {
        TestEnv env;
        addCompany();
        g_intApptIncrement = 15;
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, ShownName, Setting) VALUES (7, 'I', 'Lee, Ann', 'Default')");
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, ShownName, Setting) VALUES (8, 'I', 'Ash, Bo', 'Default')");
        frmMain w;
        w.show();
        QVERIFY(screens::openContactRecord(7));
        // The dialog is opened and left alone. What it puts into its own fields must not count as
        // typing.
        QPointer<QWidget> dialog = openDialog(ToDo);
        QVERIFY(dialog);
        QVERIFY(screens::openContactRecord(8));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(env.boxes.isEmpty(), qPrintable(env.boxTexts().join('|')));
        QVERIFY(!dialog || !dialog->isVisible());
        QCOMPARE(screens::shownRecord(screens::kCodeContactRecord), 8L);
        UnloadAllForms();
    }

private:
    // Counts the rows a query gives, with the list p bound to its placeholders in order.
    static int dbcount(const QString& sql, const QVariantList& p = {}) {
        dao::Recordset rs = g_dbLocal.openRecordset(sql, p);
        const int n = rs.recordCount();
        rs.close();
        return n;
    }
};

VK_TEST_MAIN(TstLeaveTyped)
#include "tst_leavetyped.moc"
