// The appointment dialog's call buttons with the simulated messenger client:
// when they show, calling, muting, hanging up, and which call a closing dialog ends.
#include <QComboBox>
#include "vktest.h"
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "appointments/frmAppt.h"
#include "appointments/modAppts.h"
#include "integrations/modSkypeCall.h"
#include "screens/screens.h"
#include "skypesim.h"
#include "testenv.h"

using namespace modGeneral;
using skype::SimulatedSkype;

namespace {
// Carries out the deleteLater() calls still waiting, so that a closed dialog is really gone before
// the test goes on.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
// Looks at each widget's own hidden flag, which does not depend on whether the dialog itself is on
// the screen. The three buttons and the frame must agree: a mixture is warned about and counts as
// not shown.
bool shown(frmAppt* d) {
    const bool b = !d->cmdOpts[5]->isHidden() && !d->cmdOpts[6]->isHidden() && !d->cmdOpts[7]->isHidden() &&
                   !d->Frame1->isHidden();
    const bool none = d->cmdOpts[5]->isHidden() && d->cmdOpts[6]->isHidden() && d->cmdOpts[7]->isHidden() &&
                      d->Frame1->isHidden();
    if (!b && !none) qWarning("the call buttons and the frame disagree");
    return b;
}
// Chooses by setCurrentIndex(), which sends no activated(), so the dialog has to follow the change
// of index itself. A failed check leaves only this helper; the calling test runs on.
void pick(QComboBox* c, const QString& text) {
    const int i = c->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    c->setCurrentIndex(i);
}
}  // namespace

// Works the dialog through its own buttons and reads the outcome from the simulated client and
// from modSkypeCall, whose current call is shared by the whole program. In cmdOpts, 0 is New, 3
// OK, 4 Cancel, 5 Call Now, 6 Hang Up and 7 Mute Call.
class TestApptCalls : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::shared_ptr<SimulatedSkype> sim;
    // Run inside every pause the call code makes, so a test can act while a button's click is
    // still being handled.
    std::function<void()> onPause;
    int pauses = 0;

    // A key other than 0 opens that stored appointment and leaves the preset unused; 0 opens a new
    // one with the preset. The result is null when the screen does not open.
    frmAppt* open(long key, const screens::ItemPreset& preset = {}) {
        if (!(key ? screens::openAppt(key) : screens::openNewItem(screens::kAppt, preset))) return nullptr;
        frmAppt* d = frmAppt::instance();
        if (d) (void)QTest::qWaitForWindowExposed(d);
        return d;
    }
    // Saves an appointment for the given contact and returns its key, ready for open().
    long stored(long contact) {
        modAppts::Entry e;
        e.subject = QString("Call them");
        e.dateFrom = e.dateTo = QDate(2026, 3, 20);
        e.contID = contact;
        return modAppts::Save(g_dbLocal, 0, e);
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        g_intApptIncrement = 15;
        g_strActiveForm.clear();
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (1, 'Smith, Ann')");
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (2, 'Jones, Bo')");
        // Contact 1 has a Skype number besides a mobile one and can be called; contact 2 has only
        // a mobile, for the refusal in noSkypePhone().
        g_dbLocal.execute("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (1, 'Mobile', '0400 000 000')");
        g_dbLocal.execute("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (1, 'Skype', '+61 491 570 156')");
        g_dbLocal.execute("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (2, 'Mobile', '0400 111 111')");
        modSkypeCall::ReleaseClient();
        sim = std::make_shared<SimulatedSkype>();
        sim->running = true;
        SimulatedSkype::install(sim);
        pauses = 0;
        onPause = nullptr;
        // Pauses return at once and are counted, so a test of a ringing call takes no real time.
        skype::setPauseHandler([this](double) {
            ++pauses;
            if (onPause) {
                // A copy is called, so the function stays alive even if it sets onPause anew while
                // it runs.
                auto fn = onPause;
                fn();
            }
        });
    }
    void cleanup() {
        // The dialog closes first, while the simulated client and the database are still there:
        // closing may have a call to end. The environment goes last.
        if (frmAppt* d = frmAppt::instance()) d->close();
        flushDeletes();
        modSkypeCall::ReleaseClient();
        SimulatedSkype::uninstall();
        skype::setPauseHandler({});
        env.reset();
    }

    // Shown only while a contact is chosen, whoever chose it.
    void visibility() {
        frmAppt* d = open(0);
        QVERIFY(!shown(d));
        pick(d->Combo1[0], "Jones, Bo");
        QVERIFY(shown(d));
        QVERIFY(!d->cmdOpts[5]->icon().isNull() && !d->cmdOpts[6]->icon().isNull() && !d->cmdOpts[7]->icon().isNull());
        QCOMPARE(d->cmdOpts[5]->text(), QString("Call Now"));
        QCOMPARE(d->cmdOpts[6]->text(), QString("Hang Up"));
        QCOMPARE(d->cmdOpts[7]->text(), QString("Mute Call"));
        QCOMPARE(d->Frame1->title(), QString("Call Status"));
        // Sizes are compared in pixels, 15 twips each: 1095 / 15 = 73 wide and 615 / 15 = 41 high.
        QCOMPARE(d->cmdOpts[5]->size(), QSize(1095 / 15, 615 / 15));
        // The blank entry stands for no contact, so choosing it must hide the buttons again.
        pick(d->Combo1[0], " ");
        QVERIFY(!shown(d));
        pick(d->Combo1[0], "Smith, Ann");
        QVERIFY(shown(d));
        d->cmdOpts[0]->click();  // New
        QVERIFY(!shown(d));
        d->close();
        flushDeletes();
        // A stored appointment with a contact opens with them, the label empty.
        d = open(stored(1));
        QVERIFY(shown(d));
        QCOMPARE(d->callstatus->text(), QString());
        d->close();
        flushDeletes();
        // Opened from the contact record: the preset contact shows them too.
        QWidget record;
        record.show();
        // The record window only has to be registered under its code and be named as the active
        // form; its refresh does nothing.
        screens::registerRefresh(screens::kCodeContactRecord, &record, [](screens::Refresh, long) {});
        g_strActiveForm = screens::kCodeContactRecord;
        d = open(0, {.contact = 2});
        QVERIFY(shown(d));
    }

    // A preset that is in no list (a record deleted meanwhile): no entry, no key, no call
    // buttons, and the saved appointment has no contact, project or consultant.
    void presetNotInItsList_data() {
        QTest::addColumn<QString>("screen");
        QTest::newRow("contact") << QString(screens::kCodeContactRecord);
        QTest::newRow("project") << QString(screens::kCodeProjectRecord);
        QTest::newRow("consultant") << QString(screens::kCodeConsultantRecord);
    }
    void presetNotInItsList() {
        QFETCH(QString, screen);
        QWidget record;
        record.show();
        screens::registerRefresh(screen, &record, [](screens::Refresh, long) {});
        // 77 is the key of no contact made in init(), and no project or consultant is added there,
        // so the preset finds no entry in any of the three rows.
        screens::registerShownRecord(screen, &record, 77);
        g_strActiveForm = screen;
        frmAppt* d = open(0, screens::shownRecordPreset());
        QVERIFY(d);
        QCOMPARE(d->contID(), 0L);
        QCOMPARE(d->projID(), 0L);
        QCOMPARE(d->consID(), 0L);
        QVERIFY(!shown(d));
        d->txtSubject->setText("Nobody's");
        d->cmdOpts[3]->click();  // OK
        flushDeletes();
        // Read from the table, not from the dialog, to see what was really saved. The apostrophe
        // in the subject is doubled for the query.
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT fkContID, fkProjID, ConsultantID FROM Appts WHERE Subject = 'Nobody''s'");
        QVERIFY(!rs.eof());
        QVERIFY(rs.toLong("fkContID") == 0);
        QVERIFY(rs.toLong("fkProjID") == 0);
        QVERIFY(rs.toLong("ConsultantID") == 0);
        g_strActiveForm.clear();
    }

    // Having some phone is not enough: the contact's mobile number must not be dialled in place of
    // a Skype one, and no call may become current.
    void noSkypePhone() {
        frmAppt* d = open(stored(2));
        d->cmdOpts[5]->click();
        QCOMPARE(env->boxTexts(), QStringList({"No Skype voice call phone for current contact."}));
        QCOMPARE(env->boxes[0].title, QString("Velkor Contact Manager"));
        QVERIFY(sim->calledNumbers.isEmpty());
        QVERIFY(!modSkypeCall::HasCurrentCall());
    }

    // Answered: "Calling..." stays; Mute switches back and forth; Hang Up ends it.
    void answeredMutedHungUp() {
        // The states the simulated call goes through, in this order; the last one means it was
        // answered.
        sim->callStates = {SimulatedSkype::Routing, SimulatedSkype::Ringing, SimulatedSkype::InProgress};
        frmAppt* d = open(stored(1));
        d->cmdOpts[5]->click();
        // The number comes from the contact's Skype phone, though the mobile was stored first.
        QCOMPARE(sim->calledNumbers, QStringList({"+61 491 570 156"}));
        QCOMPARE(d->callstatus->text(), QString("Calling..."));
        QVERIFY(modSkypeCall::HasCurrentCall());
        d->cmdOpts[7]->click();
        QVERIFY(sim->muted);
        QCOMPARE(d->callstatus->text(), QString("MUTE ON"));
        QCOMPARE(d->cmdOpts[7]->text(), QString("UnMute Call"));
        d->cmdOpts[7]->click();
        QVERIFY(!sim->muted);
        // The label changes from "Calling..." only through the Mute button; switching mute off
        // writes this text, not the earlier one.
        QCOMPARE(d->callstatus->text(), QString("Call in progress"));
        QCOMPARE(d->cmdOpts[7]->text(), QString("Mute Call"));
        d->cmdOpts[6]->click();
        QCOMPARE(sim->finishCount, 1);
        QCOMPARE(d->callstatus->text(), QString("Call finished"));
        QVERIFY(!modSkypeCall::HasCurrentCall());
        // Without a call, Hang Up and Mute change nothing.
        d->cmdOpts[6]->click();
        d->cmdOpts[7]->click();
        // Still 1: the second Hang Up did not reach the client.
        QCOMPARE(sim->finishCount, 1);
        QVERIFY(!sim->muted);
        QCOMPARE(d->callstatus->text(), QString("Call finished"));
        QCOMPARE(d->cmdOpts[7]->text(), QString("Mute Call"));
        QVERIFY(env->boxes.isEmpty());
    }

    // Ended by the other side: the label says how; Call Now does nothing until Hang Up.
    void endedByTheOtherSide() {
        sim->callStates = {SimulatedSkype::Ringing, SimulatedSkype::Busy};
        frmAppt* d = open(stored(1));
        d->cmdOpts[5]->click();
        QCOMPARE(d->callstatus->text(), QString("Busy"));
        // A call the other side ended stays current until Hang Up lets it go, and that is what
        // blocks the next Call Now.
        QVERIFY(modSkypeCall::HasCurrentCall());
        d->cmdOpts[5]->click();
        QCOMPARE(sim->calledNumbers.size(), 1);
        d->cmdOpts[6]->click();
        QVERIFY(!modSkypeCall::HasCurrentCall());
        d->cmdOpts[5]->click();
        QCOMPARE(sim->calledNumbers.size(), 2);
    }

    // Closing ends the dialog's own call, and only that one.
    void closingEndsOnlyItsOwnCall() {
        sim->callStates = {SimulatedSkype::InProgress};
        frmAppt* d = open(stored(1));
        d->cmdOpts[5]->click();
        QVERIFY(modSkypeCall::HasCurrentCall());
        // The label may be deleted along with the dialog, so it is watched and read below only if
        // it still exists.
        QPointer<QLabel> label = d->callstatus;
        d->cmdOpts[4]->click();  // Cancel
        QCOMPARE(sim->finishCount, 1);
        QVERIFY(!modSkypeCall::HasCurrentCall());
        if (label) QCOMPARE(label->text(), QString("Calling..."));  // nothing written into the closing dialog
        flushDeletes();

        // A call from the contact record goes on.
        modSkypeCall::PlaceSkypeCall("+61 3 9555 1234", "frmContEntry");
        QVERIFY(modSkypeCall::HasCurrentCall());
        d = open(stored(1));
        QCOMPARE(d->callstatus->text(), QString());
        QCOMPARE(d->cmdOpts[7]->text(), QString("Mute Call"));
        d->cmdOpts[5]->click();  // a call is current: nothing is placed
        // Two in all: the dialog's first call and the one from the record. The click just made
        // added none.
        QCOMPARE(sim->calledNumbers.size(), 2);
        d->close();
        flushDeletes();
        QVERIFY(modSkypeCall::HasCurrentCall());
        // Still the one finish from the Cancel above; closing this second dialog ended nothing.
        QCOMPARE(sim->finishCount, 1);
        QCOMPARE(modSkypeCall::CurrentCallForm(), QString("frmContEntry"));
    }

    // Closed while the call is still ringing: the call ends, the wait stops, the dialog goes.
    void closedDuringTheWait() {
        // The call is given no state after ringing, so nothing but the close can end it.
        sim->callStates = {SimulatedSkype::Ringing};
        frmAppt* d = open(stored(1));
        QPointer<frmAppt> guard(d);
        onPause = [&] {
            // The second pause falls within the click on Call Now, so the dialog closes while its
            // own handler is still running. The guard keeps a later pause from closing a deleted
            // dialog.
            if (pauses == 2 && guard) guard->close();
        };
        d->cmdOpts[5]->click();
        QCOMPARE(sim->finishCount, 1);
        QVERIFY(!modSkypeCall::HasCurrentCall());
        // The close comes at pause 2, which leaves room for two more before the wait must have
        // noticed that the call is gone.
        QVERIFY(pauses <= 4);  // the wait ended with the call
        // The dialog stops being the current instance as soon as it closes; the object itself goes
        // with the waiting deletes below, after the click has returned.
        QVERIFY(!frmAppt::instance());
        flushDeletes();
        QVERIFY(!guard);
        // A new dialog starts afresh.
        d = open(stored(1));
        QVERIFY(d != nullptr);
        QCOMPARE(d->callstatus->text(), QString());
    }
};

VK_TEST_MAIN(TestApptCalls)
#include "tst_apptcalls.moc"
