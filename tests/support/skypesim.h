#pragma once
// A messenger client that runs inside the program, scripted by tests: how long
// it takes to come up, how often it answers E_FAIL while starting, the result
// code of each SMS part, the states a call goes through, the contact groups.
#include <QDateTime>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "integrations/skypeclient.h"

namespace skype {

class SimulatedSkype : public Automation, public Client {
public:
    // Call state codes of this client.
    enum State { Unplaced = 0, Routing = 1, Ringing = 4, InProgress = 5, Failed = 7, Refused = 8, Busy = 9,
                 Finished = 11, Cancelled = 12 };

    // Script.
    bool running = false;
    int startDelay = 0;         // running checks still answering False after start()
    int startFailures = 0;      // start() raises E_FAIL this many times first
    int minimizeFailures = 0;   // minimize() raises E_FAIL this many times first
    QList<int> runningErrors;   // each running check first raises the next of these
    int startError = 0;         // start() raises this error (after the E_FAILs)
    int shutdownError = 0;      // shutdown() raises this error
    QList<int> smsResults;      // result code of each part sent, in order; 2 when used up
    int smsSendError = 0;       // send() raises this error
    QList<int> callStates;      // what the call reports at each status read; the last one repeats
    QMap<int, QList<SkypeUser>> groups;

    // What happened.
    int startCount = 0;
    int minimizeCount = 0;
    int shutdownCount = 0;
    int finishCount = 0;
    QStringList smsNumbers;
    QStringList smsBodies;
    QStringList calledNumbers;
    bool muted = false;

    // Makes CreateAutomation hand out this client; uninstall() brings back the platform's default.
    static void install(const std::shared_ptr<SimulatedSkype>& sim);
    static void uninstall();

    // Automation
    Client& client() override { return *this; }
    std::shared_ptr<SmsMessage> createSms(int kind, const QString& number) override;
    std::shared_ptr<Call> placeCall(const QString& number) override;
    int textToCallStatus(const QString& name) override;
    QString callStatusToText(int status) override;
    bool mute() override { return muted; }
    void setMute(bool on) override { muted = on; }
    QList<SkypeUser> groupUsers(int groupNumber) override;

    // Client
    bool isRunning() override;
    void start(bool minimized, bool noSplash) override;
    void minimize() override;
    void shutdown() override;

private:
    int m_pollsSinceStart = -1;
};

// A simulated clock for the client's timed steps: nothing runs until the test moves
// time on, and the window thread stays free in between (a test types, clicks, closes
// windows or runs other timers there). The program's clock (TestEnv::now) moves along.
class SimulatedTime {
public:
    explicit SimulatedTime(QDateTime* clock = nullptr);
    ~SimulatedTime();  // the window thread's timers take over again
    // Moves time on by that many seconds, running each step when it falls due.
    void advance(double seconds);
    // Seconds since the clock was installed.
    double elapsed() const { return m_now; }
    // Steps waiting whose context still lives.
    int pending() const;

private:
    struct Entry {
        double due;
        quint64 order;
        QPointer<QObject> context;
        std::function<void()> step;
    };
    QList<Entry> m_queue;
    double m_now = 0;
    quint64 m_order = 0;
    QDateTime* m_clock;
    QDateTime m_start;
};

}  // namespace skype
