// The SMS driver and the client control against the simulated messenger client.
#include <QtTest>
#include "vktest.h"

#include "integrations/modSkypeSMS.h"
#include "integrations/skypeclient.h"
#include "skypesim.h"
#include "testenv.h"

using namespace skype;

namespace {
// Sends texts, starts and stops the messenger client and checks its status through modSkypeSMS,
// with a simulated client behind it. The operations answer through a callback. With the pause
// handler from init that answer is there when the call returns, which answerOf relies on; the
// tests with a SimulatedTime get it only after moving the clock on. FakeView records the status
// label and the stopped timer, while sim holds the scripted failures and the counts of what
// reached the client.
struct FakeView : modSkypeSMS::StatusView {
    QList<bool> states;
    int timerStops = 0;
    void setSkypeStatus(bool c) override { states << c; }
    void stopSkypeTimer() override { ++timerStops; }
};
}  // namespace

class TestSkypeSms : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::shared_ptr<SimulatedSkype> sim;
    // Length of each wait asked for, in seconds and in order. The size tells how many waits an
    // operation made without any of them taking time.
    QList<double> pauses;
    QObject owner;
    FakeView view;

    // The answer of a client operation whose waits the pause handler stands for:
    // it has come by the time the operation returns.
    template <class Op>
    static std::optional<bool> answerOf(Op op) {
        // The callback writes to this local variable, so the answer must come before the function
        // returns. Do not use it for operations that run by timed steps.
        std::optional<bool> answer;
        op([&answer](bool ok) { answer = ok; });
        return answer;
    }
    // Compare the result with == true or == false. An answer that never came is an empty optional,
    // which equals neither, so it cannot pass for a refusal.
    static std::optional<bool> send(const QString& number, const QString& text) {
        return answerOf([&](modSkypeSMS::Done d) { modSkypeSMS::SendSMS(number, text, nullptr, d); });
    }
    static std::optional<bool> start() {
        return answerOf([](modSkypeSMS::Done d) { modSkypeSMS::StartSkype(nullptr, d); });
    }
    static std::optional<bool> stop() {
        return answerOf([](modSkypeSMS::Done d) { modSkypeSMS::ShutDownSkype(nullptr, d); });
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>(TestEnv::Db::None);
        sim = std::make_shared<SimulatedSkype>();
        SimulatedSkype::install(sim);
        pauses.clear();
        // Notes the wait and returns at once, so the operations run straight through to their
        // answer.
        setPauseHandler([this](double s) { pauses << s; });
        view = FakeView();
        modSkypeSMS::SetStatusView(&owner, &view);
        // The module shows an unexpected status error only once until this is called. Without it,
        // a test would depend on whether an earlier one had already used up that box.
        modSkypeSMS::ResumeStatusChecks();
    }
    void cleanup() {
        // The view is taken off under the same owner that init used, before the simulation goes.
        modSkypeSMS::ClearStatusView(&owner);
        SimulatedSkype::uninstall();
        setPauseHandler({});
        env.reset();
    }

    void partsAreCutAt160() {
        const QString t = QString(800, 'a');
        const QStringList parts = modSkypeSMS::SmsParts(t + "");
        // 800 characters divided by 160 make exactly five full parts, the longest text that can be
        // sent.
        QCOMPARE(parts.size(), 5);
        for (const QString& p : parts) QCOMPARE(p.size(), 160);
        const QStringList two = modSkypeSMS::SmsParts(QString(161, 'b'));
        QCOMPARE(two[0].size(), 160);
        QCOMPARE(two[1], QString("b"));
        // Places that are not needed hold empty strings instead of being left out: 161 characters
        // give 160, then 1, then nothing.
        QVERIFY(two[2].isEmpty());
    }

    void sendsUpToFiveParts_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("messages");
        QTest::newRow("1") << 1 << 1;
        // The lengths sit on both sides of a cut: 160 still fits one message, 161 needs a second
        // for a single character.
        QTest::newRow("160") << 160 << 1;
        QTest::newRow("161") << 161 << 2;
        QTest::newRow("800") << 800 << 5;
    }
    void sendsUpToFiveParts() {
        QFETCH(int, length);
        QFETCH(int, messages);
        sim->running = true;
        QString text;
        // The letters run on through the cuts. As 160 is 6 times 26 plus 4, the parts start with
        // a, e, i and so on, so a lost or swapped part would show in the joined text.
        for (int i = 0; i < length; ++i) text += QChar('a' + i % 26);
        QVERIFY(send("+61491570156", text) == true);
        QCOMPARE(sim->smsBodies.size(), messages);
        QCOMPARE(sim->smsBodies.join(QString()), text);
        QCOMPARE(sim->smsNumbers.first(), QString("+61491570156"));
        QCOMPARE(pauses.size(), messages);  // one second after each part
        QVERIFY(env->boxes.isEmpty());
    }

    void refusesOver800EvenWhenNotRunning() {
        sim->running = false;
        QVERIFY(send("+61491570156", QString(801, 'x')) == false);
        // The length is checked before the client's state, so the box speaks of the limit and not
        // of a client that is not running.
        QCOMPARE(env->boxTexts(), QStringList{"SMS text exceeds limit of 800 characters. Message not sent"});
        QVERIFY(sim->smsBodies.isEmpty());
    }

    void notRunning() {
        QVERIFY(send("+61491570156", "Hello") == false);
        QCOMPARE(env->boxTexts(), QStringList{"Skype is not running. Start Skype before sending SMS."});
        QCOMPARE(sim->startCount, 0);  // not started here
    }

    void platformDefaultReportsNotRunning() {
        // Leaves the platform's own client in place, which is expected to say that it is not
        // running and not to raise an error.
        SimulatedSkype::uninstall();
        QVERIFY(send("+61491570156", "Hello") == false);
        QCOMPARE(env->boxTexts(), QStringList{"Skype is not running. Start Skype before sending SMS."});
        modSkypeSMS::ShowSkypeStatus();
        QVERIFY(!view.states.isEmpty());
        QCOMPARE(view.states.last(), false);
        // Here the status timer is stopped as well; a simulated client that is merely not running
        // leaves it going, as statusLabel shows.
        QVERIFY(view.timerStops >= 1);
        QCOMPARE(env->boxes.size(), 1);  // the status check itself shows nothing
    }

    void emptyTextSendsNothing() {
        sim->running = true;
        // Refused without a word: no message goes out and no box appears, so the caller sees only
        // the false answer.
        QVERIFY(send("+61491570156", QString()) == false);
        QVERIFY(sim->smsBodies.isEmpty());
        QVERIFY(env->boxes.isEmpty());
    }

    void resultCodes_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("box");
        QTest::newRow("2") << 2 << true << QString();
        // Two codes count as sent, 2 and -1; the other codes in this table end the sending with a
        // box.
        QTest::newRow("-1") << -1 << true << QString();
        QTest::newRow("66") << 66 << false << "Skype not logged in. Please login to send SMS.";
        const QString funds = "Check sufficient funds available to send SMS.";
        QTest::newRow("9403") << 9403 << false << funds;
        QTest::newRow("9407") << 9407 << false << funds;
        QTest::newRow("9408") << 9408 << false << funds;
        const QString invalid = "Invalid number. Example number +61400000000  (Plus symbol then 2 digit country code "
                                "then number excluding leading zero.";
        QTest::newRow("9500") << 9500 << false << invalid;
        QTest::newRow("10404") << 10404 << false << invalid;
        QTest::newRow("10484") << 10484 << false << invalid;
        QTest::newRow("10410") << 10410 << false << invalid;
        // A code without a text of its own is shown as a bare number, so that it is not lost.
        QTest::newRow("other") << 1234 << false << "Error 1234";
    }
    void resultCodes() {
        QFETCH(int, code);
        QFETCH(bool, ok);
        QFETCH(QString, box);
        sim->running = true;
        // One result for the one short message that follows.
        sim->smsResults = {code};
        QVERIFY(send("+61491570156", "Hi") == ok);
        if (box.isEmpty()) {
            QVERIFY(env->boxes.isEmpty());
        } else {
            QCOMPARE(env->boxTexts(), QStringList{box});
            QCOMPARE(env->boxes.first().title, kAppTitle);
            QCOMPARE(env->boxes.first().buttons(), int(vbOKOnly));
        }
    }

    void failureOnSecondPartStops() {
        sim->running = true;
        // 400 characters make parts of 160, 160 and 80. The first succeeds and the second fails,
        // so the third result is never used.
        sim->smsResults = {2, 66, 2};
        QVERIFY(send("+61491570156", QString(400, 'z')) == false);
        QCOMPARE(sim->smsBodies.size(), 2);  // the third part is not sent
        QCOMPARE(env->boxTexts(), QStringList{"Skype not logged in. Please login to send SMS."});
    }

    void clientErrorWhileSending() {
        sim->running = true;
        // The client raises an error here instead of returning a result code. It must end as a box
        // and a false answer, not escape to the caller.
        sim->smsSendError = 440;
        QVERIFY(send("+61491570156", "Hi") == false);
        QCOMPARE(env->boxTexts(),
                 QStringList{"A problem occured while attempting to send the SMS message. 440: The client refused the message"});
    }

    void statusLabel() {
        sim->running = true;
        modSkypeSMS::ShowSkypeStatus();
        sim->running = false;
        modSkypeSMS::ShowSkypeStatus();
        QCOMPARE(view.states, (QList<bool>{true, false}));
        // A client that is simply not running is a normal state, so checking goes on and the timer
        // is not stopped.
        QCOMPARE(view.timerStops, 0);
    }

    void unexpectedErrorShownOnceLoggedEveryTime() {
        // One error for each of the three checks below. All three stop the timer and reach the
        // log, but only the first shows a box, so a repeating check cannot bury the user in
        // messages.
        sim->runningErrors = {-2147418113, -2147418113, -2147418113};
        for (int i = 0; i < 3; ++i) QVERIFY(!modSkypeSMS::IsSkypeRunning());
        QCOMPARE(env->boxes.size(), 1);
        QCOMPARE(env->boxes.first().prompt, QString("-2147418113: The client did not answer"));
        QCOMPARE(view.timerStops, 3);
        QFile log(env->dir() + "/velkor_errors.log");
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(log.readAll()).count("modSkypeSMS.IsSkypeRunning"), 3);
        // The user acts: the next failure is shown again.
        modSkypeSMS::ResumeStatusChecks();
        sim->runningErrors = {-2147418113};
        QVERIFY(!modSkypeSMS::IsSkypeRunning());
        QCOMPARE(env->boxes.size(), 2);
    }

    void startAlreadyRunning() {
        sim->running = true;
        QVERIFY(start() == true);
        QVERIFY(env->boxes.isEmpty());
        // A running client needs no wait, no box and no second start.
        QVERIFY(pauses.isEmpty());
        QCOMPARE(sim->startCount, 0);
    }

    void startWaitsAndMinimises() {
        sim->startDelay = 3;
        QVERIFY(start() == true);
        QCOMPARE(env->boxes.size(), 1);
        QCOMPARE(env->boxes.first().prompt,
                 QString("Skype not started yet.\nInitial startup will take a short time.\nStarting Skype and log in."));
        QCOMPARE(env->boxes.first().title, QString("Skype Startup and Login"));
        QCOMPARE(sim->startCount, 1);
        QCOMPARE(sim->minimizeCount, 1);
        QCOMPARE(pauses.size(), 4 + 2);  // four checks a second apart, then a second before and after minimising
    }

    void startRetriesEFail_data() {
        QTest::addColumn<int>("startFails");
        QTest::addColumn<int>("minimizeFails");
        QTest::addColumn<bool>("ok");
        // Failures of starting and of minimising draw on one shared allowance: 4 plus 2 is six and
        // still succeeds, 5 plus 2 is seven and gives up. The last row reaches seven on starting
        // alone.
        QTest::newRow("six in all") << 4 << 2 << true;
        QTest::newRow("seven") << 5 << 2 << false;
        QTest::newRow("seven on start") << 7 << 0 << false;
    }
    void startRetriesEFail() {
        QFETCH(int, startFails);
        QFETCH(int, minimizeFails);
        QFETCH(bool, ok);
        sim->startFailures = startFails;
        sim->minimizeFailures = minimizeFails;
        QVERIFY(start() == ok);
        QCOMPARE(env->boxes.size(), 1);  // only the starting box; giving up shows nothing
    }

    void startOtherError() {
        sim->startError = 70;
        QVERIFY(start() == false);
        // Unlike the failures retried above, this error gets a box of its own. It is the last one
        // because the starting box comes first.
        QCOMPARE(env->boxes.last().prompt, QString("70: The client could not be started"));
        QCOMPARE(env->boxes.last().title, QString("Velkor SMS"));
    }

    void startGivesUpOnAClientThatNeverComesUp() {
        sim->startDelay = 100000;
        QVERIFY(start() == false);
        // One pause for each look up to the limit, and none for minimising, which is not reached.
        QCOMPARE(pauses.size(), modSkypeSMS::kStartWaitLimit);
    }

    // Without the pause handler the waits are timed steps on a simulated clock: the
    // operation returns at once and the window thread runs other work meanwhile.
    void startWaitsByTimedSteps() {
        SimulatedTime time(&env->now);
        sim->startDelay = 3;
        std::optional<bool> answer;
        modSkypeSMS::StartSkype(&owner, [&](bool ok) { answer = ok; });
        // On an optional this asks whether the answer has come, not whether it is false.
        QVERIFY(!answer);
        QVERIFY(modSkypeSMS::IsStarting());
        QCOMPARE(sim->startCount, 1);
        QVERIFY(QApplication::overrideCursor());
        bool otherEventRan = false;
        // Shows that the window thread is free during the start: the timer can run only if
        // StartSkype has returned and left nothing blocking.
        QTimer::singleShot(0, [&] { otherEventRan = true; });
        QCoreApplication::processEvents();
        QVERIFY(otherEventRan);
        time.advance(4);  // up at the fourth look; a second before minimising
        QVERIFY(!answer);
        QCOMPARE(sim->minimizeCount, 0);
        // The client is up at second 4, is minimised at 5, and the answer comes at 6. The separate
        // steps pin both one-second gaps.
        time.advance(1);
        QCOMPARE(sim->minimizeCount, 1);
        QVERIFY(!answer);
        time.advance(1);
        QVERIFY(answer == true);
        QVERIFY(!modSkypeSMS::IsStarting());
        // The busy cursor is application-wide, so an override left behind would stay after the
        // operation is over.
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(time.pending(), 0);
    }

    void startGivesUpAfterTheWaitLimit() {
        SimulatedTime time(&env->now);
        sim->startDelay = 100000;
        std::optional<bool> answer;
        modSkypeSMS::StartSkype(&owner, [&](bool ok) { answer = ok; });
        // Stops half a second short of the limit, and the next step passes it by half a second, so
        // the check does not hang on what happens exactly at the limit.
        time.advance(modSkypeSMS::kStartWaitLimit - 0.5);
        QVERIFY(!answer);
        time.advance(1);
        QVERIFY(answer == false);
        QCOMPARE(env->boxes.size(), 1);  // the starting box; the caller tells the failure
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(time.pending(), 0);
    }

    // A second request while the client comes up waits for the same start; an asker
    // that has gone gets no answer, and the start still ends cleanly.
    void requestsDuringAStartShareIt() {
        SimulatedTime time(&env->now);
        sim->startDelay = 2;
        auto* gone = new QObject;
        std::optional<bool> first, second, third;
        modSkypeSMS::StartSkype(gone, [&](bool ok) { first = ok; });
        modSkypeSMS::StartSkype(&owner, [&](bool ok) { second = ok; });
        // Without an asker object there is nothing whose end could cancel the answer, so it is
        // expected to come.
        modSkypeSMS::StartSkype(nullptr, [&](bool ok) { third = ok; });
        // The asker goes before any time has passed. Its callback must be dropped without
        // disturbing the two requests that share the start.
        delete gone;
        time.advance(10);
        QVERIFY(!first);
        QVERIFY(second == true);
        QVERIFY(third == true);
        QCOMPARE(sim->startCount, 1);
        // The later requests join the start under way without showing the starting box again.
        QCOMPARE(env->boxes.size(), 1);
        QVERIFY(!QApplication::overrideCursor());
    }

    void sendsAPartASecond() {
        SimulatedTime time(&env->now);
        sim->running = true;
        // The -1 in the middle counts as success, so the third part must still go out.
        sim->smsResults = {2, -1, 2};
        std::optional<bool> answer;
        const QString text = QString(160, 'a') + QString(160, 'b') + "c";
        modSkypeSMS::SendSMS("+61491570156", text, &owner, [&](bool ok) { answer = ok; });
        // The first part goes out at once, the others at seconds 1 and 2, and the answer follows
        // at second 3.
        QCOMPARE(sim->smsBodies.size(), 1);
        time.advance(1);
        QCOMPARE(sim->smsBodies.size(), 2);
        time.advance(1);
        QCOMPARE(sim->smsBodies, (QStringList{QString(160, 'a'), QString(160, 'b'), "c"}));
        QVERIFY(!answer);  // the last part's result comes a second later
        time.advance(1);
        QVERIFY(answer == true);
        QVERIFY(!QApplication::overrideCursor());
    }

    void shutDownAnswersASecondLater() {
        SimulatedTime time(&env->now);
        sim->running = true;
        std::optional<bool> answer;
        modSkypeSMS::ShutDownSkype(&owner, [&](bool ok) { answer = ok; });
        QCOMPARE(sim->shutdownCount, 1);
        // The client has been told to shut down, but the caller is not answered until the second
        // has passed.
        QVERIFY(!answer);
        time.advance(1);
        QVERIFY(answer == true);
    }

    void shutDown() {
        sim->running = true;
        QVERIFY(stop() == true);
        QCOMPARE(sim->shutdownCount, 1);
        QVERIFY(!sim->running);
        QVERIFY(stop() == true);  // not running: still True
        // Still one: a client that is not running is not asked to shut down again, though the
        // answer is true.
        QCOMPARE(sim->shutdownCount, 1);
        sim->running = true;
        // From here the client refuses to shut down, which must give a box and a false answer.
        sim->shutdownError = 80;
        QVERIFY(stop() == false);
        QCOMPARE(env->boxes.last().prompt, QString("80: The client could not be shut down"));
    }
};

VK_TEST_MAIN(TestSkypeSms)
#include "tst_skypesms.moc"
