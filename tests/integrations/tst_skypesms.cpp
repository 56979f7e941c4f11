// The SMS driver and the client control against the simulated messenger client.
#include <QtTest>
#include "vktest.h"

#include "integrations/modSkypeSMS.h"
#include "skypesim.h"
#include "testenv.h"

using namespace skype;

namespace {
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
    QList<double> pauses;
    QObject owner;
    FakeView view;

private slots:
    void init() {
        env = std::make_unique<TestEnv>(TestEnv::Db::None);
        sim = std::make_shared<SimulatedSkype>();
        SimulatedSkype::install(sim);
        pauses.clear();
        setPauseHandler([this](double s) { pauses << s; });
        view = FakeView();
        modSkypeSMS::SetStatusView(&owner, &view);
        modSkypeSMS::ResumeStatusChecks();
    }
    void cleanup() {
        modSkypeSMS::ClearStatusView(&owner);
        SimulatedSkype::uninstall();
        setPauseHandler({});
        env.reset();
    }

    void partsAreCutAt160() {
        const QString t = QString(800, 'a');
        const QStringList parts = modSkypeSMS::SmsParts(t + "");
        QCOMPARE(parts.size(), 5);
        for (const QString& p : parts) QCOMPARE(p.size(), 160);
        const QStringList two = modSkypeSMS::SmsParts(QString(161, 'b'));
        QCOMPARE(two[0].size(), 160);
        QCOMPARE(two[1], QString("b"));
        QVERIFY(two[2].isEmpty());
    }

    void sendsUpToFiveParts_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("messages");
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("160") << 160 << 1;
        QTest::newRow("161") << 161 << 2;
        QTest::newRow("800") << 800 << 5;
    }
    void sendsUpToFiveParts() {
        QFETCH(int, length);
        QFETCH(int, messages);
        sim->running = true;
        QString text;
        for (int i = 0; i < length; ++i) text += QChar('a' + i % 26);
        QVERIFY(modSkypeSMS::SendSMS("+61491570156", text));
        QCOMPARE(sim->smsBodies.size(), messages);
        QCOMPARE(sim->smsBodies.join(QString()), text);
        QCOMPARE(sim->smsNumbers.first(), QString("+61491570156"));
        QCOMPARE(pauses.size(), messages);  // one second after each part
        QVERIFY(env->boxes.isEmpty());
    }

    void refusesOver800EvenWhenNotRunning() {
        sim->running = false;
        QVERIFY(!modSkypeSMS::SendSMS("+61491570156", QString(801, 'x')));
        QCOMPARE(env->boxTexts(), QStringList{"SMS text exceeds limit of 800 characters. Message not sent"});
        QVERIFY(sim->smsBodies.isEmpty());
    }

    void notRunning() {
        QVERIFY(!modSkypeSMS::SendSMS("+61491570156", "Hello"));
        QCOMPARE(env->boxTexts(), QStringList{"Skype is not running. Start Skype before sending SMS."});
        QCOMPARE(sim->startCount, 0);  // not started here
    }

    void platformDefaultReportsNotRunning() {
        SimulatedSkype::uninstall();
        QVERIFY(!modSkypeSMS::SendSMS("+61491570156", "Hello"));
        QCOMPARE(env->boxTexts(), QStringList{"Skype is not running. Start Skype before sending SMS."});
        modSkypeSMS::ShowSkypeStatus();
        QVERIFY(!view.states.isEmpty());
        QCOMPARE(view.states.last(), false);
        QVERIFY(view.timerStops >= 1);
        QCOMPARE(env->boxes.size(), 1);  // the status check itself shows nothing
    }

    void emptyTextSendsNothing() {
        sim->running = true;
        QVERIFY(!modSkypeSMS::SendSMS("+61491570156", QString()));
        QVERIFY(sim->smsBodies.isEmpty());
        QVERIFY(env->boxes.isEmpty());
    }

    void resultCodes_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("box");
        QTest::newRow("2") << 2 << true << QString();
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
        QTest::newRow("other") << 1234 << false << "Error 1234";
    }
    void resultCodes() {
        QFETCH(int, code);
        QFETCH(bool, ok);
        QFETCH(QString, box);
        sim->running = true;
        sim->smsResults = {code};
        QCOMPARE(modSkypeSMS::SendSMS("+61491570156", "Hi"), ok);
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
        sim->smsResults = {2, 66, 2};
        QVERIFY(!modSkypeSMS::SendSMS("+61491570156", QString(400, 'z')));
        QCOMPARE(sim->smsBodies.size(), 2);  // the third part is not sent
        QCOMPARE(env->boxTexts(), QStringList{"Skype not logged in. Please login to send SMS."});
    }

    void clientErrorWhileSending() {
        sim->running = true;
        sim->smsSendError = 440;
        QVERIFY(!modSkypeSMS::SendSMS("+61491570156", "Hi"));
        QCOMPARE(env->boxTexts(),
                 QStringList{"A problem occured while attempting to send the SMS message. 440: The client refused the message"});
    }

    void statusLabel() {
        sim->running = true;
        modSkypeSMS::ShowSkypeStatus();
        sim->running = false;
        modSkypeSMS::ShowSkypeStatus();
        QCOMPARE(view.states, (QList<bool>{true, false}));
        QCOMPARE(view.timerStops, 0);
    }

    void unexpectedErrorShownOnceLoggedEveryTime() {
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
        QVERIFY(modSkypeSMS::StartSkype());
        QVERIFY(env->boxes.isEmpty());
        QVERIFY(pauses.isEmpty());
        QCOMPARE(sim->startCount, 0);
    }

    void startWaitsAndMinimises() {
        sim->startDelay = 3;
        QVERIFY(modSkypeSMS::StartSkype());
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
        QCOMPARE(modSkypeSMS::StartSkype(), ok);
        QCOMPARE(env->boxes.size(), 1);  // only the starting box; giving up shows nothing
    }

    void startOtherError() {
        sim->startError = 70;
        QVERIFY(!modSkypeSMS::StartSkype());
        QCOMPARE(env->boxes.last().prompt, QString("70: The client could not be started"));
        QCOMPARE(env->boxes.last().title, QString("Velkor SMS"));
    }

    void startGivesUpOnAClientThatNeverComesUp() {
        sim->startDelay = 100000;
        QVERIFY(!modSkypeSMS::StartSkype());
        QCOMPARE(pauses.size(), modSkypeSMS::kStartWaitLimit);
    }

    void shutDown() {
        sim->running = true;
        QVERIFY(modSkypeSMS::ShutDownSkype());
        QCOMPARE(sim->shutdownCount, 1);
        QVERIFY(!sim->running);
        QVERIFY(modSkypeSMS::ShutDownSkype());  // not running: still True
        QCOMPARE(sim->shutdownCount, 1);
        sim->running = true;
        sim->shutdownError = 80;
        QVERIFY(!modSkypeSMS::ShutDownSkype());
        QCOMPARE(env->boxes.last().prompt, QString("80: The client could not be shut down"));
    }
};

VK_TEST_MAIN(TestSkypeSms)
#include "tst_skypesms.moc"
