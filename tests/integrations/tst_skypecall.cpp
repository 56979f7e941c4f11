// Voice calls against the simulated messenger client.
#include <QtTest>
#include "vktest.h"

#include "integrations/modSkypeCall.h"
#include "skypesim.h"
#include "testenv.h"

using namespace skype;

namespace {
// Places, mutes and ends voice calls through modSkypeCall against a simulated client, and checks
// the texts that reach the window showing the call. A view is registered under a form name
// together with an owner object, and calls are then made under that same name. With the pause
// handler from init the waits cost no time and a call is followed before PlaceSkypeCall returns;
// without it the call is followed by timed steps while events run. The simulation is scripted
// through sim before a call is placed, and its counters are read afterwards.
struct FakeCallView : modSkypeCall::CallView {
    QStringList status;
    QStringList mute;
    void setCallStatus(const QString& t) override { status << t; }
    void setMuteCaption(const QString& c) override { mute << c; }
};
// A call view that is a window's object, so that it can go while the call is followed.
struct WindowCallView : QObject, modSkypeCall::CallView {
    QStringList status;
    void setCallStatus(const QString& t) override { status << t; }
    void setMuteCaption(const QString&) override {}
};
}  // namespace

class TestSkypeCall : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Shared with the installed client, so a test can script it beforehand and read its counters
    // after the call.
    std::shared_ptr<SimulatedSkype> sim;
    int pauses = 0;
    // What a test wants to happen during a wait, such as a click by the user; left empty when
    // nothing should.
    std::function<void()> onPause;
    QObject owner;
    FakeCallView view;

private slots:
    void init() {
        env = std::make_unique<TestEnv>(TestEnv::Db::None);
        // The current call is kept by the module, not by this object, so an earlier client is let
        // go before a new simulation takes its place.
        modSkypeCall::ReleaseClient();
        sim = std::make_shared<SimulatedSkype>();
        sim->running = true;
        SimulatedSkype::install(sim);
        pauses = 0;
        onPause = nullptr;
        setPauseHandler([this](double) {
            ++pauses;
            if (onPause) {
                // The function may clear onPause while it is running, as the hang-up test does.
                // Calling a copy keeps the running function alive until it returns.
                auto fn = onPause;
                fn();
            }
        });
        // Qt Test runs all the tests on one object, so texts recorded by the previous test have to
        // be wiped here.
        view = FakeCallView();
        modSkypeCall::RegisterCallView("frmContEntry", &owner, &view);
    }
    void cleanup() {
        modSkypeCall::UnregisterCallView("frmContEntry", &owner);
        modSkypeCall::ReleaseClient();
        SimulatedSkype::uninstall();
        setPauseHandler({});
        env.reset();
    }

    void endStates_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        QTest::newRow("busy") << int(SimulatedSkype::Busy) << "Busy";
        QTest::newRow("refused") << int(SimulatedSkype::Refused) << "Call refused";
        QTest::newRow("failed") << int(SimulatedSkype::Failed) << "Call failed";
        QTest::newRow("cancelled") << int(SimulatedSkype::Cancelled) << "Call cancelled";
        QTest::newRow("finished") << int(SimulatedSkype::Finished) << "Call finished";
    }
    void endStates() {
        QFETCH(int, state);
        QFETCH(QString, text);
        // One state per look at the call: routing, a pause, ringing, a pause, then the end state.
        // That makes the two pauses checked below.
        sim->callStates = {SimulatedSkype::Routing, SimulatedSkype::Ringing, state};
        modSkypeCall::PlaceSkypeCall("+61 3 9555-1234", "frmContEntry");
        QCOMPARE(sim->calledNumbers, QStringList{"+61 3 9555-1234"});
        // Routing and ringing write nothing of their own; "Calling..." stays until the end state
        // arrives.
        QCOMPARE(view.status, (QStringList{"Calling...", text}));
        QCOMPARE(pauses, 2);
        // A call that has ended by itself still counts as the current one until the user hangs up,
        // which is what blocks the second call below.
        QVERIFY(modSkypeCall::HasCurrentCall());
        // A second Call Now does nothing until Hang Up.
        modSkypeCall::PlaceSkypeCall("+61 3 9555-1234", "frmContEntry");
        QCOMPARE(sim->calledNumbers.size(), 1);
        modSkypeCall::HangUpSkypeCall("frmContEntry");
        QVERIFY(!modSkypeCall::HasCurrentCall());
        // The first two texts were checked above. Hanging up ends in "Call finished" whichever end
        // state came before, so a busy call shows that as well.
        QCOMPARE(view.status.mid(2), (QStringList{"Hanging Up...", "Call finished"}));
        QVERIFY(env->boxes.isEmpty());
    }

    void answeredCallKeepsCalling() {
        // An answered call ends the following, and the view gets no further text for it.
        sim->callStates = {SimulatedSkype::Ringing, SimulatedSkype::InProgress};
        modSkypeCall::PlaceSkypeCall("+61491570156", "frmContEntry");
        QCOMPARE(view.status, QStringList{"Calling..."});
        QVERIFY(modSkypeCall::HasCurrentCall());
    }

    void muteTwice() {
        sim->callStates = {SimulatedSkype::InProgress};
        modSkypeCall::PlaceSkypeCall("+61491570156", "frmContEntry");
        modSkypeCall::MuteSkypeCall("frmContEntry");
        QVERIFY(sim->muted);
        // The status tells the present state while the button caption names what the next click
        // will do, so the two texts differ on purpose.
        QCOMPARE(view.status.last(), QString("MUTE ON"));
        QCOMPARE(view.mute.last(), QString("UnMute Call"));
        modSkypeCall::MuteSkypeCall("frmContEntry");
        QVERIFY(!sim->muted);
        QCOMPARE(view.status.last(), QString("Call in progress"));
        QCOMPARE(view.mute.last(), QString("Mute Call"));
    }

    void hangUpWhileMutedKeepsCaption() {
        sim->callStates = {SimulatedSkype::InProgress};
        modSkypeCall::PlaceSkypeCall("+61491570156", "frmContEntry");
        modSkypeCall::MuteSkypeCall("frmContEntry");
        modSkypeCall::HangUpSkypeCall("frmContEntry");
        // One caption in all: hanging up neither resets the button nor takes the mute off the
        // client.
        QCOMPARE(view.mute, QStringList{"UnMute Call"});
        QVERIFY(sim->muted);
    }

    void withoutCallNothingHappens() {
        modSkypeCall::HangUpSkypeCall("frmContEntry");
        modSkypeCall::MuteSkypeCall("frmContEntry");
        QVERIFY(view.status.isEmpty());
        QVERIFY(view.mute.isEmpty());
        // With no current call both actions must return before they reach the client, so nothing
        // is finished or muted.
        QCOMPARE(sim->finishCount, 0);
        QVERIFY(!sim->muted);
    }

    void hangUpDuringFollowingEndsTheLoop() {
        sim->callStates = {SimulatedSkype::Ringing};  // rings for ever
        onPause = [this] {
            onPause = nullptr;  // the user clicks Hang Up once, during the wait
            // This runs inside the wait of the PlaceSkypeCall below. After the pause its loop has
            // to notice that the call is gone, or it would follow a ringing call without end.
            modSkypeCall::HangUpSkypeCall("frmContEntry");
        };
        modSkypeCall::PlaceSkypeCall("+61491570156", "frmContEntry");
        QVERIFY(!modSkypeCall::HasCurrentCall());
        QCOMPARE(sim->finishCount, 1);
        // A single "Call finished" shows that the loop wrote nothing more after the hang-up.
        QCOMPARE(view.status, (QStringList{"Calling...", "Hanging Up...", "Call finished"}));
    }

    // Without a test's pause handler the call is followed by timed steps: placing it returns
    // at once, having run no event of its own, and a window that goes meanwhile is not written.
    void followingIsTimedSteps() {
        // Takes off the handler that init put in, so the real timed steps are used.
        setPauseHandler({});
        sim->callStates = {SimulatedSkype::Ringing, SimulatedSkype::Ringing, SimulatedSkype::Busy};
        auto* first = new WindowCallView;
        modSkypeCall::RegisterCallView("frmAppt", first, first);
        bool otherEventRan = false;
        // A timer of zero runs as soon as events are processed. The flag staying false shows that
        // placing the call did not process events.
        QTimer::singleShot(0, [&] { otherEventRan = true; });
        modSkypeCall::PlaceSkypeCall("+61491570156", "frmAppt");
        // At once: the steps come a second apart, and none has run (the status below), nor
        // any other event.
        QVERIFY(!otherEventRan);
        QVERIFY(modSkypeCall::HasCurrentCall());
        QCOMPARE(first->status, QStringList{"Calling..."});
        delete first;  // the window goes while the call rings
        WindowCallView second;
        // The same form name with a new window: the later steps must find the view now registered
        // under that name, not the one the call started with.
        modSkypeCall::RegisterCallView("frmAppt", &second, &second);
        // Exactly one text is expected, as "Calling..." went to the first window. The timeout is
        // only a generous ceiling for steps that come a second apart.
        QTRY_COMPARE_WITH_TIMEOUT(second.status, QStringList{sim->callStatusToText(SimulatedSkype::Busy)}, 60000);
        QVERIFY(otherEventRan);

        // Hanging up: the final state a step later, then the call is forgotten.
        modSkypeCall::HangUpSkypeCall("frmAppt");
        QVERIFY(modSkypeCall::HasCurrentCall());
        QCOMPARE(second.status.last(), QString("Hanging Up..."));
        QTRY_VERIFY_WITH_TIMEOUT(!modSkypeCall::HasCurrentCall(), 5000);
        QCOMPARE(second.status.last(), sim->callStatusToText(SimulatedSkype::Finished));
        // cleanup takes off only the view of frmContEntry, so this local one must go before it
        // leaves scope.
        modSkypeCall::UnregisterCallView("frmAppt", &second);
    }

    // Call Now while the client still has to come up: the call is placed once it runs,
    // unless the window that asked has closed by then.
    void callAskedWhileTheClientStarts_data() {
        QTest::addColumn<bool>("closes");
        QTest::newRow("window stays") << false;
        QTest::newRow("window closes") << true;
    }
    void callAskedWhileTheClientStarts() {
        QFETCH(bool, closes);
        SimulatedTime time(&env->now);
        sim->running = false;
        // The client is not up at once, so the request has to wait and nothing may be dialled yet.
        sim->startDelay = 2;
        sim->callStates = {SimulatedSkype::InProgress};
        auto* asker = new WindowCallView;
        modSkypeCall::RegisterCallView("frmAppt", asker, asker);
        modSkypeCall::PlaceSkypeCall("+61491570156", "frmAppt");
        QCOMPARE(sim->startCount, 1);
        QVERIFY(sim->calledNumbers.isEmpty());
        QVERIFY(!modSkypeCall::HasCurrentCall());
        if (closes) delete asker;
        // Ten seconds is well past the delay of 2, so by now the call has been either placed or
        // dropped.
        time.advance(10);
        // Minimised in both cases: a start once begun runs to its end even when the window that
        // asked has closed.
        QCOMPARE(sim->minimizeCount, 1);
        QCOMPARE(modSkypeCall::HasCurrentCall(), !closes);
        QCOMPARE(sim->calledNumbers.size(), closes ? 0 : 1);
        QCOMPARE(env->boxes.size(), 1);  // the starting box only
        if (!closes) {
            QCOMPARE(asker->status, QStringList{"Calling..."});
            modSkypeCall::UnregisterCallView("frmAppt", asker);
            delete asker;
        }
        // No timed step may be left over, whether the call was placed or not.
        QCOMPARE(time.pending(), 0);
    }

    void otherFormNamesWriteNothing() {
        sim->callStates = {SimulatedSkype::Busy};
        // No view is registered under this name. The call is placed all the same and its texts go
        // nowhere.
        modSkypeCall::PlaceSkypeCall("+61491570156", "frmConsultantEntry");
        QCOMPARE(sim->calledNumbers.size(), 1);
        QVERIFY(view.status.isEmpty());
    }

    void closedWindowIsNotWritten() {
        // Outlives its owner on purpose: a text written after the owner has gone would land here
        // and be seen, not in freed memory.
        FakeCallView v2;
        {
            QObject gone;
            modSkypeCall::RegisterCallView("frmAppt", &gone, &v2);
        }
        sim->callStates = {SimulatedSkype::Busy};
        modSkypeCall::PlaceSkypeCall("+61491570156", "frmAppt");
        QVERIFY(v2.status.isEmpty());
    }

    void unsafeNumbersAreRefused_data() {
        QTest::addColumn<QString>("number");
        QTest::newRow("shell") << "+61491570156; rm -rf ~";
        QTest::newRow("letters") << "echo123";
        QTest::newRow("blanks") << "   ";
        // A plus sign counts only at the front. Blanks and hyphens between digits are fine, as
        // "+61 3 9555-1234" in endStates shows, but blanks alone are not a number.
        QTest::newRow("plus inside") << "61+491";
        QTest::newRow("option") << "--help";
    }
    void unsafeNumbersAreRefused() {
        QFETCH(QString, number);
        modSkypeCall::PlaceSkypeCall(number, "frmContEntry");
        // The refusal comes before the client is asked to call, and the user gets exactly one box
        // about it.
        QVERIFY(sim->calledNumbers.isEmpty());
        QVERIFY(!modSkypeCall::HasCurrentCall());
        QCOMPARE(env->boxes.size(), 1);
        QVERIFY(env->boxes.first().prompt.contains("is not a phone number that can be called"));
    }

    void clientNotStarting() {
        sim->running = false;
        sim->startError = 70;
        modSkypeCall::PlaceSkypeCall("+61491570156", "frmContEntry");
        // Only the last box is checked, since others may come before it while the start is tried.
        QCOMPARE(env->boxTexts().last(), QString("Check Skype has started..."));
        QVERIFY(sim->calledNumbers.isEmpty());
    }

    void noClientAtAll() {
        // Let go of the client first, so that the module has to look for one again and finds none.
        modSkypeCall::ReleaseClient();
        SimulatedSkype::uninstall();
        modSkypeCall::PlaceSkypeCall("+61491570156", "frmContEntry");
        QCOMPARE(env->boxes.size(), 1);
        QCOMPARE(env->boxes.first().prompt, QString("429: ActiveX component can't create object"));
        QCOMPARE(env->boxes.first().title, QString("Velkor Call"));
        // Placing a call turns the missing client into a message box, but hanging up lets the
        // error through to its caller.
        QVERIFY_THROWS_EXCEPTION(VbError, modSkypeCall::HangUpSkypeCall("frmContEntry"));
    }
};

VK_TEST_MAIN(TestSkypeCall)
#include "tst_skypecall.moc"
