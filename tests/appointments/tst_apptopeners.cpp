// The appointment dialog from the places that open it, and the refresh of the
// open screen: the contact record, its history and time-saver, the home page and
// the main window's command.
#include <functional>
#include <QComboBox>
#include "vktest.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "contacts/contactfixture.h"
#include "foundation/locks.h"
#include "namescut.h"
#include "widgets/lookups.h"
#include "widgets/namesbox.h"
#include "appointments/frmAppt.h"
#include "appointments/modAppts.h"
#include "contacts/record/ContHistory.h"
#include "contacts/record/ContTimeSaver.h"
#include "contacts/record/ContToDoAppts.h"
#include "screens/screens.h"
#include "contacts/record/frmContEntry.h"
#include "home/frmHome.h"
#include "skypesim.h"

using namespace modGeneral;

namespace {
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
long addAppt(long cont, const QString& subject, long consultant = 0) {
    modAppts::Entry e;
    e.subject = subject;
    e.dateFrom = e.dateTo = QDate(2026, 3, 12);
    e.timeFrom = QTime(10, 0);
    e.timeTo = QTime(11, 0);
    e.contID = cont;
    e.consID = consultant;
    return modAppts::Save(g_dbLocal, 0, e);
}
QStringList rows(QTreeWidget* list, int column) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(column);
    return out;
}
}  // namespace

class TestApptOpeners : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<fx::Screen> screen;
private:
    // New Appointment clicked on contact 7's record while another program holds the file
    // (the lock wait short): nothing of it could be read, so it does not open and says why;
    // clicked again once the file is free, it opens.
    void newAppointmentUnderALock(frmAppt*& d) {
        frmContEntry* f = fx::open(7);
        QVERIFY(f);
        const int wait = dao::busyTimeout();
        dao::setBusyTimeout(50);
        {
            LockHolder lock(g_dbLocal.path());
            QVERIFY(lock.held());
            QTest::mouseClick(f->cmdAppts, Qt::LeftButton);
            QVERIFY(!frmAppt::instance() || !frmAppt::instance()->isVisible());
            QVERIFY(env->boxTexts().join("\n").contains("The file is in use by another program."));
        }
        dao::setBusyTimeout(wait);
        env->boxes.clear();
        flushDeletes();
        QTest::mouseClick(f->cmdAppts, Qt::LeftButton);
        d = frmAppt::instance();
        QVERIFY(d);
        QVERIFY(env->boxes.isEmpty());
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        skype::SimulatedSkype::install(std::make_shared<skype::SimulatedSkype>());
        g_intApptIncrement = 15;
        g_varApptDaysBack = 30;
        screen = std::make_unique<fx::Screen>();
        fx::addContact(7, "I", "Lee, Ann", "Default", "Ann Lee");
    }
    void cleanup() {
        if (frmAppt* d = frmAppt::instance()) d->close();
        UnloadAllForms();
        flushDeletes();
        screen.reset();
        env.reset();
    }

    void newFromTheContactRecordShowsInItsList() {
        frmContEntry* f = fx::open(7);
        QVERIFY(f->cmdAppts->isEnabled());
        f->cmdAppts->click();
        frmAppt* d = frmAppt::instance();
        QVERIFY(d);
        QCOMPARE(d->contID(), 7L);
        QCOMPARE(d->Combo1[0]->currentText(), QString("Lee, Ann"));
        d->txtSubject->setText("Check-up");
        d->cmdOpts[3]->click();
        flushDeletes();
        QVERIFY(env->boxes.isEmpty());
        QCOMPARE(fx::count("SELECT * FROM Appts WHERE fkContID = 7"), 1);
        QCOMPARE(rows(f->lvAppts, 4), QStringList({"Check-up"}));
    }

    void rowAndHistoryOpenTheStoredAppointment() {
        const long key = addAppt(7, "Stored");
        frmContEntry* f = fx::open(7);
        QCOMPARE(f->lvAppts->topLevelItemCount(), 1);
        f->lvAppts->setCurrentItem(f->lvAppts->topLevelItem(0));
        f->m_toDoAppts->lvAppts_Click();
        QVERIFY(frmAppt::instance());
        QCOMPARE(frmAppt::instance()->apptID(), key);
        QCOMPARE(frmAppt::instance()->txtSubject->text(), QString("Stored"));
        // Deleted from the dialog: gone from the record's list at once.
        env->answers << vbYes;
        frmAppt::instance()->cmdOpts[1]->click();
        flushDeletes();
        QCOMPARE(f->lvAppts->topLevelItemCount(), 0);
        // The history's appointment rows open it too.
        const long other = addAppt(7, "Other");
        f->LoadContactHistory();
        f->m_history->showView("All Items");
        QVERIFY(f->lvHistPane->selectKey("AP" + QString::number(other)));
        f->m_history->lvHistPane_Click();
        QVERIFY(frmAppt::instance());
        QCOMPARE(frmAppt::instance()->apptID(), other);
    }

    void timeSaverSavesTheSelectionAsAnAppt() {
        frmContEntry* f = fx::open(7);
        f->txtComments->setPlainText("ring about the invoice tomorrow");
        QTextCursor c = f->txtComments->textCursor();
        c.setPosition(0);
        c.setPosition(22, QTextCursor::KeepAnchor);
        f->txtComments->setTextCursor(c);
        QVERIFY(f->lblHyper[3]->isEnabled());
        f->m_timeSaver->lblHyper_Click(3);
        frmAppt* d = frmAppt::instance();
        QVERIFY(d);
        QCOMPARE(d->txtDescription->toPlainText(), QString("ring about the invoice"));
        QCOMPARE(d->contID(), 7L);
    }

    void homePageFollowsTheDialog() {
        addAppt(7, "First");
        frmHome* h = frmHome::open();
        QVERIFY(h);
        QApplication::processEvents();
        const int before = h->lvAppts->rowCount();
        QVERIFY(before >= 1);
        // The main window's command, as the home page's New Appt runs it.
        screen->main.mnuEditNewAppt_Click();
        frmAppt* d = frmAppt::instance();
        QVERIFY(d);
        QCOMPARE(d->contID(), 0L);  // the home page presets nothing
        d->txtSubject->setText("Second");
        d->Combo1[0]->setCurrentIndex(d->Combo1[0]->findData(7));
        d->cmdOpts[3]->click();
        flushDeletes();
        QCOMPARE(h->lvAppts->rowCount(), before + 1);
        // A row click opens it for editing.
        h->lvAppts->selectRow(0);
        h->lvAppts_Click();
        QVERIFY(frmAppt::instance());
        QCOMPARE(frmAppt::instance()->editMode(), 2L);
    }

    // A screen that has closed is neither refreshed nor opened.
    void closedScreenIsNotRefreshed() {
        frmContEntry* f = fx::open(7);
        QPointer<frmContEntry> keep(f);
        UnloadAllForms();
        flushDeletes();
        QCOMPARE(g_strActiveForm, QString("CEnt"));
        QVERIFY(screens::openAppt(0));
        frmAppt* d = frmAppt::instance();
        d->txtSubject->setText("After");
        d->cmdOpts[3]->click();
        flushDeletes();
        QVERIFY(!frmContEntry::instance());
        QCOMPARE(fx::count("SELECT * FROM Appts"), 1);
    }

    // Another program held the file while a contact box counted its rows; once it lets
    // go, New Appointment from a contact far down the list is stored with that contact,
    // and a box opened now holds every contact.
    void presetKeptAfterALockCutTheContactList() {
        QVERIFY(cutContactListByALock());
        frmContEntry* f = fx::open(4000);
        QVERIFY(f);
        f->cmdAppts->click();
        frmAppt* d = frmAppt::instance();
        QVERIFY(d);
        QCOMPARE(d->Combo1[0]->currentText(), QString("Moss4000, Zed"));
        d->txtSubject->setText("After the lock");
        d->cmdOpts[3]->click();
        flushDeletes();
        QVERIFY(env->boxes.isEmpty());
        QCOMPARE(fx::value("SELECT fkContID FROM Appts WHERE Subject = 'After the lock'", {}, "fkContID"), QString("4000"));
        QComboBox second;
        LoadAllNames(&second);
        QTRY_COMPARE(second.count(), 5001);
        QCOMPARE(second.findData(qlonglong(5009)), 5000);
    }

    // A row clicked while another program held the file (its name could not be read), the
    // list read once the file is free: the appointment is stored with the contact the box shows.
    void pickedWhileTheListCouldNotBeRead() {
        addMossContacts();
        QVERIFY(screens::openNewItem(screens::kAppt, {}));
        frmAppt* d = frmAppt::instance();
        QVERIFY(d);
        QVERIFY(clickRowWhileTheListCannotBeRead(d->Combo1[0], 5));
        const QString shown = d->Combo1[0]->currentText().trimmed();
        d->txtSubject->setText("Picked");
        d->cmdOpts[3]->click();
        flushDeletes();
        QCOMPARE(storedContactName("SELECT fkContID FROM Appts WHERE Subject = 'Picked'"), shown);
    }

    // The preset of a box made under a lock: the box says the file is in use, and shows
    // the contact once it can be read (its list dropped).
    void presetShownOnceTheFileIsFree() {
        frmAppt* d = nullptr;
        newAppointmentUnderALock(d);
        if (QTest::currentTestFailed()) return;
        d->Combo1[0]->showPopup();
        QTRY_VERIFY(d->Combo1[0]->view()->isVisible());
        d->Combo1[0]->hidePopup();
        QCOMPARE(d->Combo1[0]->currentText(), QString("Lee, Ann"));
        QCOMPARE(d->Combo1[0]->currentData().toLongLong(), 7);
    }

    // The services and status lists of a dialog asked for under a lock: it opens once the
    // file is free, with both read (the Services tab, the status list dropped).
    void servicesAndStatusSayWhyEmpty() {
        g_dbLocal.execute("INSERT INTO CServices (Service, ServiceDescription) VALUES ('Massage', 'Half an hour')");
        g_dbLocal.execute("INSERT INTO CApptStatus (Description) VALUES ('Confirmed')");
        frmAppt* d = nullptr;
        newAppointmentUnderALock(d);
        if (QTest::currentTestFailed()) return;
        QTabBar* tabs = d->findChild<QTabBar*>();
        QVERIFY(tabs);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(rows(d->ListView1, 0), QStringList{"Massage"});
        QTest::mouseClick(d->cmb_Status, Qt::LeftButton, {}, QPoint(d->cmb_Status->width() - 5, 5));
        QTRY_VERIFY(d->cmb_Status->view()->isVisible());
        QVERIFY(d->cmb_Status->findText("Confirmed") >= 0);
        QCOMPARE(d->cmb_Status->lineEdit()->placeholderText(), QString());
        d->cmb_Status->hidePopup();
        QCOMPARE(d->cmb_Status->currentText(), QString("<Status>"));
    }

    // The consultant list of a dialog asked for under a lock is read once the file is free:
    // the consultant picked then is stored.
    void consultantListReadOnceTheFileIsFree() {
        g_dbLocal.execute("INSERT INTO Consultants (ContID, ShownName) VALUES (4, 'Best, Bo')");
        g_dbLocal.execute("INSERT INTO Consultants (ContID, ShownName) VALUES (5, 'Cole, Cy')");
        frmAppt* d = nullptr;
        newAppointmentUnderALock(d);
        if (QTest::currentTestFailed()) return;
        QComboBox* box = d->Combo1[5];
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 5, box->height() / 2));
        QTRY_VERIFY(box->view()->isVisible());
        QCOMPARE(box->count(), 3);
        const QModelIndex cole = box->model()->index(box->findText("Cole, Cy"), 0);
        QVERIFY(cole.isValid());
        // The list dropped empty grows to the rows read.
        QTRY_VERIFY(box->view()->viewport()->rect().contains(box->view()->visualRect(cole)));
        // A release that soon after the drop would be taken for the dropping click's.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        const QPoint at = box->view()->visualRect(cole).center();
        QTest::mouseMove(box->view()->viewport(), at);
        QTest::mouseClick(box->view()->viewport(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(!box->view()->isVisible());
        QCOMPARE(box->currentText(), QString("Cole, Cy"));
        QTest::keyClicks(d->txtSubject, "With Cy");
        QTest::mouseClick(d->cmdOpts[3], Qt::LeftButton);
        flushDeletes();
        QVERIFY2(env->boxes.isEmpty(), qPrintable(env->boxes.value(0).prompt));
        QCOMPARE(fx::value("SELECT ConsultantID FROM Appts WHERE Subject = 'With Cy'", {}, "ConsultantID"), QString("5"));
    }

    // New Appointment for a consultant while another program holds the file: the consultant
    // stays with the appointment, shown once its list can be read, and is stored with it.
    void consultantPresetKeptUnderALock() {
        g_dbLocal.execute("INSERT INTO Consultants (ContID, ShownName) VALUES (4, 'Best, Bo')");
        g_dbLocal.execute("INSERT INTO Consultants (ContID, ShownName) VALUES (5, 'Cole, Cy')");
        const int wait = dao::busyTimeout();
        dao::setBusyTimeout(50);
        {
            LockHolder lock(g_dbLocal.path());
            QVERIFY(lock.held());
            screens::ItemPreset preset;
            preset.consultant = 4;
            (void)screens::openNewItem(screens::kAppt, preset);
            QVERIFY(!frmAppt::instance() || !frmAppt::instance()->isVisible());
        }
        dao::setBusyTimeout(wait);
        QVERIFY(env->boxTexts().join("\n").contains("The file is in use by another program."));
        env->boxes.clear();
        flushDeletes();
        screens::ItemPreset preset;
        preset.consultant = 4;
        QVERIFY(screens::openNewItem(screens::kAppt, preset));
        frmAppt* d = frmAppt::instance();
        QVERIFY(d);
        QComboBox* box = d->Combo1[5];
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 5, box->height() / 2));
        QTRY_VERIFY(box->view()->isVisible());
        box->hidePopup();
        QCOMPARE(box->currentText(), QString("Best, Bo"));
        QTest::keyClicks(d->txtSubject, "For Bo");
        QTest::mouseClick(d->cmdOpts[3], Qt::LeftButton);
        flushDeletes();
        QVERIFY2(env->boxes.isEmpty(), qPrintable(env->boxes.value(0).prompt));
        QCOMPARE(fx::value("SELECT ConsultantID FROM Appts WHERE Subject = 'For Bo'", {}, "ConsultantID"), QString("4"));
    }

    // New Appointment asked for from a contact's record while another program holds the
    // file: once the file is free it opens for that contact and stores the appointment with it.
    void presetKeptInABoxMadeUnderALock() {
        frmAppt* d = nullptr;
        newAppointmentUnderALock(d);
        if (QTest::currentTestFailed()) return;
        QTest::keyClicks(d->txtSubject, "Under the lock");
        QTest::mouseClick(d->cmdOpts[3], Qt::LeftButton);
        flushDeletes();
        QVERIFY2(env->boxes.isEmpty(), qPrintable(env->boxes.value(0).prompt));
        QCOMPARE(fx::value("SELECT fkContID FROM Appts WHERE Subject = 'Under the lock'", {}, "fkContID"), QString("7"));
    }
};

VK_TEST_MAIN(TestApptOpeners)
#include "tst_apptopeners.moc"
