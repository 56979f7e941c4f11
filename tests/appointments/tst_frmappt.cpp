// The appointment dialog: opening, loading, the checks, saving, New, Delete and
// the refresh of the open screen, through the program's own openers.
#include <QApplication>
#include <QCheckBox>
#include "vktest.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include "appointments/frmAppt.h"
#include "appointments/modAppts.h"
#include "foundation/unsavedtyping.h"
#include "screens/screens.h"
#include "testenv.h"
#include "typeahead.h"
#include "modalwait.h"

using namespace modGeneral;

namespace {
// Counts by stepping through the result, so it takes any SELECT. The values in params fill the ?
// marks in order.
int count(const QString& sql, const QVariantList& params = {}) {
    dao::Recordset rs = g_dbLocal.openRecordset(sql, params);
    int n = 0;
    for (; !rs.eof(); rs.moveNext()) ++n;
    return n;
}
// Stores the rows the tests rely on. Contacts 1 and 2 share a name, so only the key tells them
// apart. Services and statuses get their keys from the table, and their order here matters: tests
// take list row 1 to be "Physio" and status 2 to be "Arrived".
void seed() {
    g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (1, 'Smith, Ann')");
    g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (2, 'Smith, Ann')");
    g_dbLocal.execute("INSERT INTO Consultants (ContID, ShownName, FName, LName) VALUES (7, 'Doe, Jane', 'Jane', 'Doe')");
    g_dbLocal.execute("INSERT INTO Projects (ProjID, PName) VALUES (5, 'Roof')");
    for (const char* s : {"Massage", "Physio", "X-Ray"})
        g_dbLocal.execute("INSERT INTO CServices (fkContID, ServiceType, Service, ServiceDescription) VALUES (0, 'S', ?, 'desc')",
                          {QString(s)});
    for (const char* s : {"Booked", "Arrived"})
        g_dbLocal.execute("INSERT INTO CApptStatus (Description) VALUES (?)", {QString(s)});
}
// Finds a service's key by name, because seed() leaves the numbering to the table. The name has to
// be one that is stored.
long serviceKey(const QString& name) {
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT RefNum FROM CServices WHERE Service = ?", {name});
    return long(rs.toLong("RefNum"));
}
// A non-zero key opens that stored appointment and ignores the preset; 0 opens a new one with the
// preset applied. If a dialog is already open, that one is returned whatever key was asked for, as
// aSecondOpeningOnlyRaises() checks.
frmAppt* open(long key, const screens::ItemPreset& preset = {}) {
    if (!(key ? screens::openAppt(key) : screens::openNewItem(screens::kAppt, preset))) return nullptr;
    frmAppt* d = frmAppt::instance();
    if (d) QTest::qWaitForWindowExposed(d);
    return d;
}
// Closing only posts the dialog's deletion. Delivering it here lets a test check instance() for
// null and lets the next open() build a fresh dialog.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
// Chooses an entry by its exact text, upper and lower case included. The check comes first because
// a missing text gives -1, and setting that index would quietly clear the box. The index change
// sends the box's signals, so the dialog reacts to the choice.
void pick(QComboBox* c, const QString& text) {
    const int i = c->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    c->setCurrentIndex(i);
}
// Stores an appointment for contact 2 from 10:00 to 10:30 with two services and returns its key.
// An empty lead means no reminder; the default "1 Hr" makes one for 9:00. It needs seed() first
// for the service keys. The date lies after the environment's today, so saving it again from the
// dialog raises no warning about passed dates.
long stored(long consultant = 0, const QString& lead = "1 Hr") {
    modAppts::Entry e;
    e.subject = QString("Stored");
    e.dateFrom = e.dateTo = QDate(2026, 3, 20);
    e.timeFrom = QTime(10, 0);
    e.timeTo = QTime(10, 30);
    e.contID = 2;
    e.consID = consultant;
    e.remind = !lead.isEmpty();
    e.remAmt = lead;
    e.textBody = QString("Bring the X-rays");
    e.services = QList<long>{serviceKey("Physio"), serviceKey("X-Ray")};
    return modAppts::Save(g_dbLocal, 0, e);
}
// The main window as far as the dialog's opener sees it.
struct MainFrame : QWidget, MainWindowLink {
    // The link lasts as long as the object. The destructor's body runs before the QWidget part is
    // torn down, so the link is cleared while the widget is still whole.
    MainFrame() { SetMainWindowLink(this); }
    ~MainFrame() override { SetMainWindowLink(nullptr); }
    QWidget* mainWidget() override { return this; }
    void setStatusText(const QString&) override {}
    QString statusText() const override { return QString(); }
    void setRecordCommandsEnabled(bool) override {}
    void saveWindowSettings() override {}
};
// Plays the open screen. It registers a refresh under its code, names itself the active form, and
// records each call as a pair of kind and key in the order of arrival. The callback holds this
// object's address, so a Screen must stay where it was built for as long as a dialog can still
// call it.
struct Screen {
    QWidget w;
    QList<QPair<screens::Refresh, long>> calls;
    explicit Screen(const QString& code) {
        w.show();
        screens::registerRefresh(code, &w, [this](screens::Refresh r, long k) { calls << qMakePair(r, k); });
        g_strActiveForm = code;
    }
};
}  // namespace

// Each test makes its own TestEnv as a local, usually followed by seed() and then open(). The
// tests work the dialog through its controls: cmdOpts[0] is New, [1] Delete, [3] save and [4]
// Cancel. After a button that closes the dialog, flushDeletes() has to run before instance() is
// checked, and the old pointer must not be used again. The results are then read from the tables,
// from env.boxes and, where a Screen is set up, from its calls.
class TestFrmAppt : public QObject {
    Q_OBJECT
private slots:
    // The increment is set again before each test because some tests change it, and the active
    // screen is cleared because Screen leaves its code behind.
    void init() {
        g_intApptIncrement = 15;
        g_strActiveForm.clear();
    }
    void cleanup() {
        // A test that stops at a failed check can leave its dialog open. The next open() would
        // then only raise that dialog, and the failure would spread to later tests.
        if (frmAppt* d = frmAppt::instance()) {
            d->close();
            flushDeletes();
        }
    }

    // The days count from the environment's today. An answer of 0 means that no reply is prepared,
    // an empty box text means that no box may appear, and "saved" also decides whether the dialog
    // must be gone afterwards.
    void validation_data() {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<int>("fromDays");
        QTest::addColumn<int>("toDays");
        QTest::addColumn<QString>("fromTime");
        QTest::addColumn<QString>("toTime");
        QTest::addColumn<bool>("remind");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("saved");
        QTest::newRow("no subject") << "" << 0 << 0 << "8:00 AM" << "9:00 AM" << false << 0
                                    << "You Must Enter An Appointment Subject" << false;
        QTest::newRow("end before start") << "S" << 0 << -1 << "8:00 AM" << "9:00 AM" << false << 0
                                          << "End Date must be on or after start Date" << false;
        QTest::newRow("reminder without lead") << "S" << 1 << 1 << "8:00 AM" << "9:00 AM" << true << 0
                                               << "You must select a Valid Time Interval" << false;
        // Both dates have passed, yet only the end date's warning is expected, without a second
        // question about the start. It informs and does not stop the save.
        QTest::newRow("ended yesterday") << "S" << -2 << -1 << "10:00 AM" << "9:00 AM" << false << 0
                                         << "Warning ! End Date has already passed." << true;
        // Yes means going back to correct the date, so nothing is stored. The next row gives No to
        // the same question and the appointment is saved as typed.
        QTest::newRow("start passed, correct it") << "S" << -1 << 0 << "8:00 AM" << "9:00 AM" << false << int(vbYes)
                                                  << "Warning ! Start Date has already passed.\r\nWould you like to correct the Start Date?"
                                                  << false;
        QTest::newRow("start passed, keep it") << "S" << -1 << 0 << "8:00 AM" << "9:00 AM" << false << int(vbNo)
                                               << "Warning ! Start Date has already passed.\r\nWould you like to correct the Start Date?"
                                               << true;
        QTest::newRow("end time first, correct") << "S" << 0 << 0 << "10:00 AM" << "9:00 AM" << false << int(vbYes)
                                                 << "End Time must be after start Time.\r\nWould you like to correct the End Time?"
                                                 << false;
        QTest::newRow("end time first, keep") << "S" << 0 << 0 << "10:00 AM" << "9:00 AM" << false << int(vbNo)
                                              << "End Time must be after start Time.\r\nWould you like to correct the End Time?"
                                              << true;
        // 10:00 PM to 1:00 AM on the following day raises no question: an end time earlier than
        // the start counts only when both fall on one day.
        QTest::newRow("over midnight") << "S" << 0 << 1 << "10:00 PM" << "1:00 AM" << false << 0 << "" << true;
        // Equal times pass; only an end before the start is questioned.
        QTest::newRow("equal times") << "S" << 0 << 0 << "9:00 AM" << "9:00 AM" << false << 0 << "" << true;
    }
    void validation() {
        QFETCH(QString, subject);
        QFETCH(int, fromDays);
        QFETCH(int, toDays);
        QFETCH(QString, fromTime);
        QFETCH(QString, toTime);
        QFETCH(bool, remind);
        QFETCH(int, answer);
        QFETCH(QString, box);
        QFETCH(bool, saved);
        TestEnv env;
        seed();
        frmAppt* d = open(0);
        QVERIFY(d);
        d->tbsMain->setCurrentIndex(1);  // on the Services page: the checks bring the Appointment page back
        d->txtSubject->setText(subject);
        d->dtpDate[0]->setDate(env.now.date().addDays(fromDays));
        d->dtpDate[1]->setDate(env.now.date().addDays(toDays));
        pick(d->Combo1[2], fromTime);
        pick(d->Combo1[3], toTime);
        d->Check1[0]->setChecked(remind);
        // A reply is prepared just for the rows with a Yes or No question; the other boxes have
        // nothing to decide.
        if (answer) env.answers << answer;
        d->cmdOpts[3]->click();
        flushDeletes();
        // The first box is read only if there is one, and the count that follows rules out a
        // second.
        QCOMPARE(env.boxes.isEmpty() ? QString() : env.boxes[0].prompt, box);
        QCOMPARE(env.boxes.size(), box.isEmpty() ? 0 : 1);
        QCOMPARE(count("SELECT * FROM Appts"), saved ? 1 : 0);
        QCOMPARE(frmAppt::instance() == nullptr, saved);
        // The dialog may be touched here only when the save was refused. After a save it has been
        // deleted and d points to nothing.
        if (!saved) QVERIFY(d->Picture1->isVisible());
    }

    // Follows one new appointment from the preset contact through the form to the tables: the
    // appointment, its reminder, its booked service and the refresh of the screen behind it.
    void newFromTheContactRecord() {
        TestEnv env;
        seed();
        Screen record("CEnt");
        // The second of two contacts with one name.
        frmAppt* d = open(0, {.contact = 2});
        // Both contacts read "Smith, Ann", so the key in the entry's data is what proves that the
        // right one was chosen; the text could not.
        QCOMPARE(d->contID(), 2L);
        QCOMPARE(d->Combo1[0]->currentData().toLongLong(), 2LL);
        // With no status chosen the box shows "<Status>", while its first entry is spelt
        // "<status>". The comparison minds the case, so the two texts are not interchangeable.
        QCOMPARE(d->cmb_Status->currentText(), QString("<Status>"));
        QCOMPARE(d->cmb_Status->itemText(0), QString("<status>"));
        QVERIFY(!d->cmdOpts[1]->isEnabled());
        // The lead time can be chosen only while the reminder is ticked, which is why the box is
        // ticked before the entry is picked below.
        QVERIFY(!d->Combo1[4]->isEnabled());
        QCOMPARE(d->txtDescription->toPlainText(), frmAppt::kPlaceholder);
        d->txtSubject->setText("Check-up");
        pick(d->Combo1[2], "10:00 AM");
        pick(d->Combo1[3], "11:00 AM");
        d->Check1[0]->setChecked(true);
        QVERIFY(d->Combo1[4]->isEnabled());
        pick(d->Combo1[4], "15 Min");
        // Row 1 is "Physio", the second service stored by seed().
        d->ListView1->topLevelItem(1)->setCheckState(0, Qt::Checked);
        d->cmdOpts[3]->click();
        flushDeletes();
        QVERIFY(env.boxes.isEmpty());
        QVERIFY(!frmAppt::instance());
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM Appts");
        const long key = long(rs.toLong("RefNum"));
        QCOMPARE(rs.toLong("fkContID"), 2LL);
        QCOMPARE(rs.dateTime("TimeFrom").time(), QTime(10, 0));
        QVERIFY(rs.isNull("TextBody"));  // the placeholder is never saved
        QVERIFY(rs.isNull("StatusRefNum"));
        rs.close();
        dao::Recordset r = g_dbLocal.openRecordset("SELECT RemDate, RemTime FROM Remind WHERE fkApptID = ? AND Type = 'AP'", {qlonglong(key)});
        // The reminder is stored as a finished date and time: a 10:00 start less "15 Min" gives
        // 9:45 on the same day.
        QCOMPARE(r.dateTime("RemDate").date(), env.now.date());
        QCOMPARE(r.dateTime("RemTime").time(), QTime(9, 45));
        r.close();
        QCOMPARE(modAppts::BookedServices(g_dbLocal, key), QList<long>({serviceKey("Physio")}));
        // One save makes one refresh, sent for the closing of the dialog.
        QCOMPARE(record.calls.size(), 1);
        QCOMPARE(record.calls[0].first, screens::Refresh::ApptClosed);
    }

    // Loads an appointment with a missing consultant, a status and the no-time flag, checks each
    // control, then saves it moved by a day to show that what the dialog cannot display is still
    // kept.
    void editLoadsTheStoredAppointment() {
        TestEnv env;
        seed();
        // The consultant exists while the appointment is stored and is removed before it is
        // opened, which leaves the appointment with a key that no list entry matches.
        g_dbLocal.execute("INSERT INTO Consultants (ContID, ShownName) VALUES (99, 'Gone, Gus')");
        const long key = stored(99);
        g_dbLocal.execute("DELETE FROM Consultants WHERE ContID = 99");  // deleted since
        g_dbLocal.execute("UPDATE Appts SET StatusRefNum = 2, NoTime = True WHERE RefNum = ?", {qlonglong(key)});
        frmAppt* d = open(key);
        QVERIFY(env.boxes.isEmpty());
        QCOMPARE(d->apptID(), key);
        QCOMPARE(d->txtSubject->text(), QString("Stored"));
        QCOMPARE(d->Combo1[0]->currentData().toLongLong(), 2LL);
        // The box shows no choice, but the dialog still holds key 99 by itself; a save that read
        // only the box would lose it.
        QCOMPARE(d->Combo1[5]->currentIndex(), -1);
        QCOMPARE(d->consID(), 99L);
        QCOMPARE(d->Combo1[2]->currentText(), QString("10:00 AM"));
        QCOMPARE(d->Combo1[3]->currentText(), QString("10:30 AM"));
        QVERIFY(d->optTime[1]->isChecked());
        // The stored times are loaded even though the no-time option locks their lists.
        QVERIFY(!d->Combo1[2]->isEnabled());
        QVERIFY(d->Check1[0]->isChecked());
        QVERIFY(d->Combo1[4]->isEnabled());
        QCOMPARE(d->Combo1[4]->currentText(), QString("1 Hr"));
        QCOMPARE(d->remAmt(), QString("1 Hr"));
        QCOMPARE(d->txtDescription->toPlainText(), QString("Bring the X-rays"));
        QCOMPARE(d->txtDescription->palette().color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(d->cmb_Status->currentText(), QString("Arrived"));
        // The "<status>" entry found in a new appointment's list is absent when a stored status is
        // loaded.
        QCOMPARE(d->cmb_Status->findText("<status>"), -1);
        QVERIFY(d->cmdOpts[1]->isEnabled());
        QStringList ticked;
        for (int i = 0; i < d->ListView1->topLevelItemCount(); ++i)
            if (d->ListView1->topLevelItem(i)->checkState(0) == Qt::Checked) ticked << d->ListView1->topLevelItem(i)->text(0);
        QCOMPARE(ticked, QStringList({"Physio", "X-Ray"}));
        d->txtSubject->setText("Stored, moved");
        d->dtpDate[0]->setDate(QDate(2026, 3, 21));
        d->dtpDate[1]->setDate(QDate(2026, 3, 21));
        d->cmdOpts[3]->click();
        flushDeletes();
        QCOMPARE(count("SELECT * FROM Appts"), 1);
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM Appts WHERE RefNum = ?", {qlonglong(key)});
        QCOMPARE(rs.text("Subject"), QString("Stored, moved"));
        QCOMPARE(rs.toLong("ConsultantID"), 99LL);  // kept, though no entry shows it
        QCOMPARE(rs.toLong("StatusRefNum"), 2LL);
        rs.close();
        // The reminder follows the appointment: moved to 21 March with a 10:00 start and a lead of
        // "1 Hr", it falls at 9:00 on that day. The count over the whole table then shows that the
        // old row was replaced and not joined by a second.
        QCOMPARE(count("SELECT * FROM Remind WHERE fkApptID = ? AND RemDate = #03/21/2026# AND RemTime = #9:00 AM#", {qlonglong(key)}), 1);
        QCOMPARE(count("SELECT * FROM Remind"), 1);
        QCOMPARE(modAppts::BookedServices(g_dbLocal, key).size(), 2);
    }

    // The reminder row exists only as long as the box is ticked at saving: clearing the tick
    // deletes it, and ticking it again later makes a single new one.
    void untickingRemovesThePendingRow() {
        TestEnv env;
        seed();
        const long key = stored();
        frmAppt* d = open(key);
        d->Check1[0]->setChecked(false);
        QVERIFY(!d->Combo1[4]->isEnabled());
        d->cmdOpts[3]->click();
        flushDeletes();
        QCOMPARE(count("SELECT * FROM Remind"), 0);
        // Ticked again later: one row.
        d = open(key);
        // The dialog closed after the first save, so this is a new one, and its cleared tick shows
        // what was stored.
        QVERIFY(!d->Check1[0]->isChecked());
        d->Check1[0]->setChecked(true);
        pick(d->Combo1[4], "5 Min");
        d->cmdOpts[3]->click();
        flushDeletes();
        QCOMPARE(count("SELECT * FROM Remind WHERE fkApptID = ?", {qlonglong(key)}), 1);
    }

    // Without an increment the dialog still edits the stored row.
    void noIncrementStillEditsInPlace() {
        TestEnv env;
        seed();
        const long key = stored(0, "");
        // Set after the appointment is stored and before the dialog opens, so only the building of
        // the time lists meets the zero.
        g_intApptIncrement = 0;
        frmAppt* d = open(key);
        QCOMPARE(env.boxes.size(), 2);
        QCOMPARE(env.boxes[0].prompt, QString("Appointment increments have not been set up. Go to 'Edit -> Preferences' menu."));
        // Mode 2 stands for editing a stored appointment and 0 for a new one. Despite the boxes
        // the dialog has to stay in mode 2, or the save would add a second row.
        QCOMPARE(d->editMode(), 2L);
        QCOMPARE(d->Combo1[2]->currentText(), QString("10:00 AM"));
        d->txtSubject->setText("Edited");
        d->cmdOpts[3]->click();
        flushDeletes();
        QCOMPARE(count("SELECT * FROM Appts"), 1);
        QCOMPARE(count("SELECT * FROM Appts WHERE Subject = 'Edited'"), 1);
    }

    // There is one dialog at a time. Asking for another appointment, or for a new one, returns the
    // open dialog with its own appointment still loaded, while openApptWithText() does put its
    // text into the open dialog's description.
    void aSecondOpeningOnlyRaises() {
        TestEnv env;
        seed();
        const long a = stored();
        const long b = stored();
        frmAppt* d = open(a);
        QCOMPARE(open(b), d);
        QCOMPARE(open(0), d);
        QCOMPARE(d->apptID(), a);
        QCOMPARE(d->editMode(), 2L);
        QVERIFY(screens::openApptWithText("call back"));
        QCOMPARE(d->apptID(), a);
        QCOMPARE(d->txtDescription->toPlainText(), QString("call back"));
    }

    void saveItAsAnAppt() {
        TestEnv env;
        seed();
        QVERIFY(screens::openApptWithText("ring about the invoice"));
        frmAppt* d = frmAppt::instance();
        QVERIFY(d);
        QCOMPARE(d->txtSubject->text(), QString());
        QCOMPARE(d->txtDescription->toPlainText(), QString("ring about the invoice"));
        // Black marks real text; the placeholder is shown in grey, as descriptionPlaceholder()
        // checks. The text passed in must not be taken for a placeholder.
        QCOMPARE(d->txtDescription->palette().color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(d->editMode(), 0L);
    }

    // A long contact file: the contact box is dropped with the mouse, the start of a name
    // typed into the list and Enter pressed; the appointment is stored with that contact,
    // and the project picked the same way.
    void contactAndProjectPickedByTyping() {
        TestEnv env;
        seed();
        {
            // One transaction around the 3000 inserts keeps them fast, and the braces end it
            // before the dialog opens and reads the contacts.
            dao::Transaction tx(g_dbLocal);
            // The number in the name follows the key: i = 2718 gives "Moss2718, Zed" with key
            // 3718. Padding to four digits keeps each name distinct from its first eight letters
            // on.
            for (int i = 0; i < 3000; ++i)
                g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (?, ?)",
                                  {qlonglong(1000 + i), QString("Moss%1, Zed").arg(i, 4, 10, QChar('0'))});
            // Seeded "Roof" begins the same way, so it takes the fifth letter of "roofi" to reach
            // this project.
            g_dbLocal.execute("INSERT INTO Projects (ProjID, PName) VALUES (6, 'Roofing Annex')");
            tx.commit();
        }
        frmAppt* d = open(0);
        QVERIFY(d);
        // Works the box as a user does: opens the list with a click in its middle, types the start
        // of a name and presses Return. The waits are needed because the list opens and closes
        // with some delay.
        auto dropAndType = [](QComboBox* c, const char* typed) {
            QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(c->width() / 2, c->height() / 2));
            QTRY_VERIFY(c->view()->isVisible());
            // Keys stamped as typed quickly, however slow the search under them runs.
            typeAfterAPause(c->view(), QString::fromLatin1(typed));
            QTest::keyClick(c->view(), Qt::Key_Return);
            QTRY_VERIFY(!c->view()->isVisible());
        };
        dropAndType(d->Combo1[0], "moss2718");
        QCOMPARE(d->Combo1[0]->currentText(), QString("Moss2718, Zed"));
        dropAndType(d->Combo1[1], "roofi");
        QCOMPARE(d->Combo1[1]->currentText(), QString("Roofing Annex"));
        d->txtSubject->setText("Typed");
        pick(d->Combo1[2], "10:00 AM");
        pick(d->Combo1[3], "11:00 AM");
        d->cmdOpts[3]->click();
        flushDeletes();
        QVERIFY(env.boxes.isEmpty());
        // Key 3718 is 1000 + 2718, so the contact typed is the contact stored; project 6 is the
        // one added above and not the seeded 5.
        QCOMPARE(count("SELECT * FROM Appts WHERE Subject = 'Typed' AND fkContID = 3718 AND fkProjID = 6"), 1);
    }

    // New turns the open dialog into one for a new appointment, so the next save has to add a row
    // and leave "Stored" as it was.
    void newAfterEditAddsARow() {
        TestEnv env;
        seed();
        const long key = stored(7);
        frmAppt* d = open(key);
        d->cmdOpts[0]->click();
        QCOMPARE(d->editMode(), 0L);
        QVERIFY(!d->cmdOpts[1]->isEnabled());
        QCOMPARE(d->consID(), 7L);  // the consultant stays chosen
        QCOMPARE(d->contID(), 0L);  // the contact does not
        // The lead time from the loaded appointment is dropped along with its contact.
        QCOMPARE(d->Combo1[4]->currentText(), QString("<Select>"));
        QVERIFY(env.boxes.isEmpty());
        d->txtSubject->setText("Another");
        d->cmdOpts[3]->click();
        flushDeletes();
        QCOMPARE(count("SELECT * FROM Appts"), 2);
        QCOMPARE(count("SELECT * FROM Appts WHERE Subject = 'Stored'"), 1);
        // No contact may be stored as 0 or as Null; the check accepts both.
        QCOMPARE(count("SELECT * FROM Appts WHERE Subject = 'Another' AND (fkContID = 0 OR fkContID IS NULL)"), 1);
        QCOMPARE(count("SELECT * FROM Appts WHERE Subject = 'Another' AND ConsultantID = 7"), 1);
    }

    // New clears the form to a new appointment's: left untouched, closing it for another
    // screen asks nothing and writes nothing; typed into, it is asked about.
    void newLeftUntouchedIsNotAskedAbout_data() {
        QTest::addColumn<bool>("typed");
        QTest::newRow("untouched") << false;
        QTest::newRow("typed into") << true;
    }
    void newLeftUntouchedIsNotAskedAbout() {
        QFETCH(bool, typed);
        TestEnv env;
        seed();
        MainFrame main;
        const long key = stored(7);
        frmAppt* d = open(key);
        QVERIFY(d);
        d->cmdOpts[0]->click();
        QCOMPARE(d->editMode(), 0L);
        if (typed) d->txtSubject->setText("Another");
        // The reply is ready in both cases, but only the typed one may use it up. No throws the
        // typing away, so one appointment is left either way.
        env.answers << vbNo;
        // A true result means that nothing kept a window open, so the other screen could go ahead.
        QVERIFY(unsavedtyping::closeAll());
        flushDeletes();
        QVERIFY(!frmAppt::instance());
        QCOMPARE(env.boxes.size(), typed ? 1 : 0);
        if (typed) QCOMPARE(env.boxes[0].prompt, QString("Save the appointment you typed?"));
        QCOMPARE(count("SELECT * FROM Appts"), 1);
        QCOMPARE(count("SELECT * FROM Appts WHERE Subject = 'Stored' AND RefNum = ?", {qlonglong(key)}), 1);
    }

    // Private, No Time and All Day: loaded into the dialog and saved from it as they are.
    void flagsRoundTrip_data() {
        QTest::addColumn<bool>("priv");
        QTest::addColumn<bool>("noTime");
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<int>("option");  // the chosen time option: 0 timed, 1 no time, 2 all day
        QTest::newRow("none") << false << false << false << 0;
        QTest::newRow("private") << true << false << false << 0;
        QTest::newRow("no time") << false << true << false << 1;
        QTest::newRow("all day, private") << true << false << true << 2;
    }
    void flagsRoundTrip() {
        QFETCH(bool, priv);
        QFETCH(bool, noTime);
        QFETCH(bool, allDay);
        QFETCH(int, option);
        TestEnv env;
        seed();
        const long key = stored(0, "");
        // The flags are written straight into the table, so the loading is tested apart from the
        // dialog's own saving.
        g_dbLocal.execute("UPDATE Appts SET Private = ?, NoTime = ?, AllDay = ? WHERE RefNum = ?",
                          {priv, noTime, allDay, qlonglong(key)});
        frmAppt* d = open(key);
        QCOMPARE(d->Check1[1]->isChecked(), priv);
        QVERIFY(d->optTime[option]->isChecked());
        d->txtSubject->setText("Saved again");
        d->cmdOpts[3]->click();
        flushDeletes();
        // From here on stored() is this local check and no longer the helper that adds an
        // appointment. It counts the one row by key and condition, so 1 means that the flag has
        // the expected value.
        auto stored = [key](const QString& where) {
            return count("SELECT * FROM Appts WHERE RefNum = ? AND " + where, {qlonglong(key)});
        };
        QCOMPARE(stored(QString("Private = ") + (priv ? "True" : "False")), 1);
        QCOMPARE(stored(QString("NoTime = ") + (noTime ? "True" : "False")), 1);
        QCOMPARE(stored(QString("AllDay = ") + (allDay ? "True" : "False")), 1);
        // Each changed through the dialog, by the user's clicks: saved so.
        d = open(key);
        d->Check1[1]->click();
        // Steps to the next option and wraps round: timed to no time, no time to all day, all day
        // back to timed. The four data rows thus cover each change of option in this direction.
        d->optTime[(option + 1) % 3]->click();
        d->cmdOpts[3]->click();
        flushDeletes();
        const int now = (option + 1) % 3;
        QCOMPARE(stored(QString("Private = ") + (priv ? "False" : "True")), 1);
        QCOMPARE(stored(QString("NoTime = ") + (now == 1 ? "True" : "False")), 1);
        QCOMPARE(stored(QString("AllDay = ") + (now == 2 ? "True" : "False")), 1);
    }

    // Booked with two services, edited down to one: one booked row is left.
    void fewerServicesLeaveFewerRows() {
        TestEnv env;
        seed();
        const long key = stored();
        QCOMPARE(modAppts::BookedServices(g_dbLocal, key).size(), 2);
        frmAppt* d = open(key);
        // The service is looked for by name, so the test does not depend on its place in the list.
        for (int i = 0; i < d->ListView1->topLevelItemCount(); ++i)
            if (d->ListView1->topLevelItem(i)->text(0) == "X-Ray") d->ListView1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        d->cmdOpts[3]->click();
        flushDeletes();
        QCOMPARE(modAppts::BookedServices(g_dbLocal, key), QList<long>({serviceKey("Physio")}));
    }

    void pickingSelectComplains() {
        TestEnv env;
        seed();
        frmAppt* d = open(0);
        d->Check1[0]->setChecked(true);
        pick(d->Combo1[4], "10 Min");
        // "<Select>" is no valid lead time. The dialog complains once and falls back to "5 Min",
        // not to the "10 Min" chosen before it, and the value it would save follows the box.
        pick(d->Combo1[4], "<Select>");
        QCOMPARE(env.boxTexts(), QStringList({"You must select a Valid Time Interval"}));
        QCOMPARE(d->Combo1[4]->currentText(), QString("5 Min"));
        QCOMPARE(d->remAmt(), QString("5 Min"));
    }

    void deleteOverTheHomePage() {
        TestEnv env;
        seed();
        const long key = stored(7);
        Screen home("Home");
        frmAppt* d = open(key);
        env.answers << vbYes;
        d->cmdOpts[1]->click();
        flushDeletes();
        QCOMPARE(env.boxes[0].prompt, QString("Are you sure you want to DELETE this Appointment item?"));
        QCOMPARE(env.boxes[0].title, QString("Warning : Record Deletion"));
        // The reminder and the booked services go with the appointment, so no row is left that
        // refers to a key no longer there.
        QCOMPARE(count("SELECT * FROM Appts"), 0);
        QCOMPARE(count("SELECT * FROM Remind"), 0);
        QCOMPARE(count("SELECT * FROM CApptServices"), 0);
        QVERIFY(!frmAppt::instance());
        QCOMPARE(home.calls.size(), 2);
        // The order is fixed: first the deletion with key 0, then the closing of the dialog with
        // the consultant's key, 7.
        QCOMPARE(home.calls[0], qMakePair(screens::Refresh::ApptDeleted, 0L));
        QCOMPARE(home.calls[1], qMakePair(screens::Refresh::ApptClosed, 7L));
    }

    void deleteAnsweredNoKeepsEverything() {
        TestEnv env;
        seed();
        const long key = stored();
        frmAppt* d = open(key);
        // No must leave the appointment, its reminder and the open dialog alone.
        env.answers << vbNo;
        d->cmdOpts[1]->click();
        QCOMPARE(count("SELECT * FROM Appts"), 1);
        QCOMPARE(count("SELECT * FROM Remind"), 1);
        QCOMPARE(frmAppt::instance(), d);
        d->cmdOpts[0]->click();
        QVERIFY(!d->cmdOpts[1]->isEnabled());  // nothing to delete after New
        QCOMPARE(count("SELECT * FROM Appts"), 1);
    }

    // The two ways out differ: the Cancel button leaves the screen behind alone, while the
    // window's close box refreshes it once. Neither stores anything. The deletion in between has
    // to be delivered so that the second open() makes a new dialog.
    void cancelRefreshesNothingTheCloseBoxDoes() {
        TestEnv env;
        seed();
        Screen record("CEnt");
        open(0)->cmdOpts[4]->click();
        flushDeletes();
        QVERIFY(record.calls.isEmpty());
        open(0)->close();
        flushDeletes();
        QCOMPARE(record.calls.size(), 1);
        QCOMPARE(count("SELECT * FROM Appts"), 0);
    }

    // Esc is the Cancel button: it closes the dialog and refreshes nothing.
    void escapeIsCancel() {
        TestEnv env;
        seed();
        Screen record("CEnt");
        frmAppt* d = open(0);
        d->txtSubject->setText("Typed");
        // The key is sent to the subject box, where a user's focus would be, so it has to find its
        // way from there to the dialog.
        QTest::keyClick(d->txtSubject, Qt::Key_Escape);
        flushDeletes();
        QVERIFY(!frmAppt::instance());
        QVERIFY(record.calls.isEmpty());
        QCOMPARE(count("SELECT * FROM Appts"), 0);
    }

    // The subject box keeps its light yellow under the flat border.
    void subjectBoxIsLightYellow() {
        TestEnv env;
        seed();
        frmAppt* d = open(0);
        const QImage shot = d->txtSubject->grab().toImage();
        // The point lies four pixels from the right edge at half height, inside the border and
        // away from any text, so it shows the plain background.
        QCOMPARE(QColor(shot.pixel(shot.width() - 4, shot.height() / 2)), QColor(255, 255, 234));
        d->close();
        flushDeletes();
    }

    // A failure inside the save leaves nothing stored and the dialog open in its mode.
    void failedSaveKeepsTheDialogNew() {
        TestEnv env;
        seed();
        // The trigger lets the appointment itself be written and fails on its reminder. With no
        // appointment left afterwards, the whole save must have been undone and not just its last
        // step.
        g_dbLocal.executeNative("CREATE TRIGGER failing BEFORE INSERT ON Remind BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        frmAppt* d = open(0);
        d->txtSubject->setText("S");
        d->Check1[0]->setChecked(true);
        pick(d->Combo1[4], "5 Min");
        d->cmdOpts[3]->click();
        QCOMPARE(env.boxTexts(), QStringList({"An un-known error occurred while Posting this entry!\r\nSorry for the inconvenience"}));
        QCOMPARE(count("SELECT * FROM Appts"), 0);
        // The mode must still be 0: if the failed attempt had switched to editing, the second save
        // would look for a row that was never stored.
        QCOMPARE(d->editMode(), 0L);
        // With the cause removed, the same dialog saves without any retyping, and one row of each
        // kind shows that nothing remained of the first attempt.
        g_dbLocal.executeNative("DROP TRIGGER failing");
        d->cmdOpts[3]->click();
        flushDeletes();
        QCOMPARE(count("SELECT * FROM Appts"), 1);
        QCOMPARE(count("SELECT * FROM Remind"), 1);
    }

    // The appointment was deleted elsewhere while the dialog was open: nothing is added.
    void editedRowGoneIsNotAddedAgain() {
        TestEnv env;
        seed();
        const long key = stored();
        frmAppt* d = open(key);
        // Deletes the row behind the dialog's back. The save still carries its key, finds nothing
        // to update and has to report that instead of adding the appointment anew.
        modAppts::Delete(g_dbLocal, key);
        d->cmdOpts[3]->click();
        QCOMPARE(env.boxTexts(), QStringList({"Error Posting Record"}));
        QCOMPARE(env.boxes[0].title, QString("Posting Error"));
        QCOMPARE(count("SELECT * FROM Appts"), 0);
        QCOMPARE(count("SELECT * FROM Remind"), 0);
        QCOMPARE(frmAppt::instance(), d);
    }

    void timeListsFollowTheIncrement() {
        TestEnv env;
        g_intApptIncrement = 20;
        frmAppt* d = open(0);
        // A day of 1440 minutes in steps of 20 gives 72 entries starting at midnight, so the
        // second reads 12:20 AM. The default times, 8:00 and 9:00, both fall on a step.
        QCOMPARE(d->Combo1[2]->count(), 72);
        QCOMPARE(d->Combo1[2]->itemText(1), QString("12:20 AM"));
        QCOMPARE(d->Combo1[2]->currentText(), QString("8:00 AM"));
        QCOMPARE(d->Combo1[3]->currentText(), QString("9:00 AM"));
    }

    // No task-bar button of its own: a tool window over the main window, which owns it; it
    // does not block, and it has no minimise or maximise button.
    void toolWindowOwnedByTheMainWindow() {
        TestEnv env;
        // Declared before the dialog is opened, since the opener takes the linked main window as
        // the dialog's parent.
        MainFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frmAppt* d = open(0);
        QVERIFY(d);
        QCOMPARE(d->windowType(), Qt::Tool);
        QVERIFY(d->windowHandle());
        QCOMPARE(d->windowHandle()->type(), Qt::Tool);
        QCOMPARE(d->parentWidget(), static_cast<QWidget*>(&frame));
        // The owner is checked on the native windows too, because the platform goes by the
        // transient parent and not by the QWidget parent.
        QCOMPARE(d->windowHandle()->transientParent(), frame.windowHandle());
        QVERIFY(!d->isModal());
        QCOMPARE(d->windowModality(), Qt::NonModal);
        QVERIFY(!(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        d->close();
        flushDeletes();
        QVERIFY(!frmAppt::instance());
    }

    // A real modal box takes the keyboard; once answered, the dialog is the active
    // window again with the focus in the box it validated, and Escape reaches it.
    void keyboardBackAfterTheValidationBox_data() {
        // "button" is the standard button that answers the box and "focus" names the control that
        // was at fault. Each row breaks a single rule: an end of 9:00 before a start of 10:00 on
        // the same day, or an end date one day before the start.
        QTest::addColumn<int>("toDays");
        QTest::addColumn<QString>("toTime");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("focus");  // 0 the end date, 1 the end time
        QTest::newRow("End Time, Yes") << 0 << "9:00 AM" << int(QMessageBox::Yes) << "Validate : End Time" << 1;
        QTest::newRow("Date, OK") << -1 << "11:00 AM" << int(QMessageBox::Ok) << "Validate : Date" << 0;
    }
    void keyboardBackAfterTheValidationBox() {
        QFETCH(int, toDays);
        QFETCH(QString, toTime);
        QFETCH(int, button);
        QFETCH(QString, title);
        QFETCH(int, focus);
        TestEnv env;
        // Without a handler the program shows a real QMessageBox, so the callback further down has
        // to answer it or the click on the save button would not return.
        seams::setMsgBoxHandler({});  // the program's own modal box
        MainFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        // Escape closes and deletes the dialog near the end, so it is held by a QPointer that can
        // be tested afterwards.
        QPointer<frmAppt> d = open(0);
        QVERIFY(d);
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
        d->txtSubject->setText("Check-up");
        // The start is tomorrow, so no question about a passed date comes before the box under
        // test.
        d->dtpDate[0]->setDate(env.now.date().addDays(1));
        d->dtpDate[1]->setDate(env.now.date().addDays(1 + toDays));
        pick(d->Combo1[2], "10:00 AM");
        pick(d->Combo1[3], toTime);
        QString shown;
        whenModal<QMessageBox>(d, [&](QMessageBox* box) {
            shown = box->windowTitle();
            box->button(QMessageBox::StandardButton(button))->click();
        });
        QTest::mouseClick(d->cmdOpts[3], Qt::LeftButton);
        QCOMPARE(shown, title);
        QVERIFY(d && d->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(d));
        QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(d.data()));
        QWidget* validated = focus ? static_cast<QWidget*>(d->Combo1[3]) : static_cast<QWidget*>(d->dtpDate[1]);
        // The focus may sit on the control itself or on a child inside it, such as a line edit, so
        // both are accepted.
        QVERIFY(QApplication::focusWidget() == validated || validated->isAncestorOf(QApplication::focusWidget()));
        // Escape is the dialog's Cancel.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        flushDeletes();
        QVERIFY(!d || !d->isVisible());
        QCOMPARE(count("SELECT * FROM Appts"), 0);
    }

    void descriptionPlaceholder() {
        TestEnv env;
        frmAppt* d = open(0);
        // Focus events reach a widget only in the active window, and the placeholder comes and
        // goes with them; the event processing after each change lets them arrive.
        d->activateWindow();
        d->txtDescription->setFocus();
        QApplication::processEvents();
        QCOMPARE(d->txtDescription->toPlainText(), QString());
        d->txtSubject->setFocus();
        QApplication::processEvents();
        // Leaving the box empty brings the placeholder back in grey, the colour that sets it apart
        // from typed text.
        QCOMPARE(d->txtDescription->toPlainText(), frmAppt::kPlaceholder);
        QCOMPARE(d->txtDescription->palette().color(QPalette::Text), QColor(105, 105, 105));
    }

    // A click into a date box gives it the keyboard: the digits typed next change the
    // date, not the subject; one Tab leaves the box; the date saved is the one typed.
    void clickedDateBoxTakesTheTyping_data() {
        // "next" is the object name of the control that one Tab must reach: the end date after the
        // start date, and the first time option after the end date.
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("next");
        QTest::newRow("from") << 0 << "dtpDate_1";
        QTest::newRow("to") << 1 << "optTime_0";
    }
    void clickedDateBoxTakesTheTyping() {
        QFETCH(int, box);
        QFETCH(QString, next);
        TestEnv env;
        frmAppt* d = open(0);
        QVERIFY(d);
        QApplication::setActiveWindow(d);
        QTest::keyClicks(d->txtSubject, "Dentist");
        // Today is 09/03/2026: a click between the day's two digits, then "28" types the 28th.
        QDateEdit* date = d->dtpDate[box];
        auto* edit = date->findChild<QLineEdit*>();
        QVERIFY(edit);
        // Moves right until the cursor would stand after the first character, which finds the gap
        // between the two digits whatever the font. The width ends the search if no such point
        // exists.
        int x = 0;
        while (x < edit->width() && edit->cursorPositionAt(QPoint(x, edit->height() / 2)) < 1) ++x;
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x + 1, edit->height() / 2));
        // The click lands on the inner line edit, but the date box is the widget expected to hold
        // the focus, and the typed keys are sent to it.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(date));
        QTest::keyClicks(QApplication::focusWidget(), "28");
        QCOMPARE(d->txtSubject->text(), QString("Dentist"));
        QCOMPARE(date->date(), QDate(2026, 3, 28));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
        // With the start moved to the 28th, the end would still be the 9th and the save would be
        // refused. In the other case the start stays at the 9th and needs no change.
        if (box == 0) d->dtpDate[1]->setDate(QDate(2026, 3, 28));
        d->cmdOpts[3]->click();
        flushDeletes();
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT DateFrom, DateTo FROM Appts WHERE Subject = 'Dentist'");
        QVERIFY(!rs.eof());
        QCOMPARE(rs.dateTime(box == 0 ? "DateFrom" : "DateTo").date(), QDate(2026, 3, 28));
    }
};

VK_TEST_MAIN(TestFrmAppt)
#include "tst_frmappt.moc"
