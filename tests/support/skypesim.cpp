/*
 * Plays the Skype client and the passing of time for tests. The installed factory hands out the
 * simulator, whose messages and calls read scripted results from it and record there what was
 * asked of them. They hold a plain pointer to it, so it must outlive them. SimulatedTime takes
 * over the scheduler, and queued steps run only inside advance.
 */
#include "skypesim.h"

namespace skype {

namespace {

class SimSms : public SmsMessage {
public:
    SimSms(SimulatedSkype* owner, QString number) : m_owner(owner), m_number(std::move(number)) {}
    void setBody(const QString& text) override { m_body = text; }
    void send() override {
        // Comes before the recording, so a refused message appears in neither list and its result
        // stays 0.
        if (m_owner->smsSendError) RaiseError(m_owner->smsSendError, "The client refused the message");
        m_owner->smsNumbers << m_number;
        m_owner->smsBodies << m_body;
        // Results are used up in order, then 2 is given: with {5} scripted, the first message gets
        // 5 and the second 2.
        m_result = m_owner->smsResults.isEmpty() ? 2 : m_owner->smsResults.takeFirst();
        m_sent = true;
    }
    int result() override { return m_sent ? m_result : 0; }

private:
    SimulatedSkype* m_owner;
    QString m_number;
    QString m_body;
    int m_result = 0;
    bool m_sent = false;
};

class SimCall : public Call {
public:
    explicit SimCall(SimulatedSkype* owner) : m_owner(owner) {}
    int status() override {
        if (m_finished) return SimulatedSkype::Finished;
        if (m_owner->callStates.isEmpty()) return SimulatedSkype::Routing;
        // The last state stays in place and repeats: Routing, Ringing, Busy read four times gives
        // Busy twice. The list belongs to the simulator, so all its calls draw on it.
        if (m_owner->callStates.size() == 1) return m_owner->callStates.first();
        return m_owner->callStates.takeFirst();
    }
    void finish() override {
        ++m_owner->finishCount;
        m_finished = true;
    }

private:
    SimulatedSkype* m_owner;
    bool m_finished = false;
};

}  // namespace

void SimulatedSkype::install(const std::shared_ptr<SimulatedSkype>& sim) {
    // The factory holds no ownership; once the test lets go of the simulator, it hands out null.
    std::weak_ptr<SimulatedSkype> weak = sim;
    setAutomationFactory([weak]() -> std::shared_ptr<Automation> { return weak.lock(); });
}

void SimulatedSkype::uninstall() { setAutomationFactory({}); }

std::shared_ptr<SmsMessage> SimulatedSkype::createSms(int kind, const QString& number) {
    if (kind != 1) RaiseError(5, "Invalid procedure call or argument");
    return std::make_shared<SimSms>(this, number);
}

std::shared_ptr<Call> SimulatedSkype::placeCall(const QString& number) {
    calledNumbers << number;
    return std::make_shared<SimCall>(this);
}

int SimulatedSkype::textToCallStatus(const QString& name) {
    static const QMap<QString, int> codes = {{"UNPLACED", Unplaced}, {"ROUTING", Routing},     {"RINGING", Ringing},
                                             {"INPROGRESS", InProgress}, {"FAILED", Failed}, {"REFUSED", Refused},
                                             {"BUSY", Busy},           {"FINISHED", Finished}, {"CANCELLED", Cancelled}};
    return codes.value(name, -1);
}

QString SimulatedSkype::callStatusToText(int status) {
    switch (status) {
    case Unplaced: return "Call never placed";
    case Routing: return "Calling";
    case Ringing: return "Ringing";
    case InProgress: return "Call in progress";
    case Failed: return "Call failed";
    case Refused: return "Call refused";
    case Busy: return "Busy";
    case Finished: return "Call finished";
    case Cancelled: return "Call cancelled";
    default: return "Unknown";
    }
}

QList<SkypeUser> SimulatedSkype::groupUsers(int groupNumber) {
    if (groupNumber < 1 || groupNumber > 11) RaiseError(9, "Subscript out of range");
    return groups.value(groupNumber);
}

bool SimulatedSkype::isRunning() {
    // A scripted error uses up this poll before the start countdown is reached, so it does not
    // bring the client nearer to running.
    if (!runningErrors.isEmpty()) {
        const int err = runningErrors.takeFirst();
        RaiseError(err, err == ErrFail ? "Automation error" : "The client did not answer");
    }
    if (!running && m_pollsSinceStart >= 0) {
        // With startDelay 2, the two polls after start answer false and the third true; with 0 the
        // first is already true.
        if (m_pollsSinceStart >= startDelay) {
            running = true;
            m_pollsSinceStart = -1;
        } else {
            ++m_pollsSinceStart;
        }
    }
    return running;
}

void SimulatedSkype::start(bool, bool) {
    if (startFailures > 0) {
        --startFailures;
        RaiseError(ErrFail, "Automation error");
    }
    if (startError) RaiseError(startError, "The client could not be started");
    ++startCount;
    // A second start during the countdown is counted but does not begin it again; -1 means no
    // start is pending.
    if (!running && m_pollsSinceStart < 0) m_pollsSinceStart = 0;
}

void SimulatedSkype::minimize() {
    if (minimizeFailures > 0) {
        --minimizeFailures;
        RaiseError(ErrFail, "Automation error");
    }
    ++minimizeCount;
}

void SimulatedSkype::shutdown() {
    if (shutdownError) RaiseError(shutdownError, "The client could not be shut down");
    ++shutdownCount;
    running = false;
    m_pollsSinceStart = -1;
}

SimulatedTime::SimulatedTime(QDateTime* clock) : m_clock(clock), m_start(clock ? *clock : QDateTime()) {
    setScheduler([this](double seconds, QObject* context, std::function<void()> step) {
        // A negative delay counts as due now, and the order number keeps steps with equal due
        // times in the order they were queued.
        m_queue << Entry{m_now + qMax(0.0, seconds), m_order++, QPointer<QObject>(context), std::move(step)};
    });
}

SimulatedTime::~SimulatedTime() { setScheduler({}); }

void SimulatedTime::advance(double seconds) {
    const double target = m_now + seconds;
    auto setClock = [this] {
        if (m_clock) *m_clock = m_start.addMSecs(qint64(m_now * 1000.0 + 0.5));
    };
    // The earliest step is sought anew each round, since a step may queue others: one that re-arms
    // itself every second runs three times in advance(3).
    for (;;) {
        int next = -1;
        for (int i = 0; i < m_queue.size(); ++i) {
            const Entry& e = m_queue.at(i);
            // The tolerance absorbs rounding: three waits of 0.1 add up to slightly more than 0.3,
            // yet are still due at 0.3.
            if (e.due > target + 1e-9) continue;
            if (next < 0 || e.due < m_queue.at(next).due ||
                (e.due == m_queue.at(next).due && e.order < m_queue.at(next).order))
                next = i;
        }
        if (next < 0) break;
        Entry e = m_queue.takeAt(next);
        m_now = qMax(m_now, e.due);
        setClock();
        // A step whose context object has been deleted is dropped without running, though the
        // clock still moves to its time.
        if (e.context) e.step();
    }
    m_now = target;
    setClock();
}

int SimulatedTime::pending() const {
    int n = 0;
    for (const Entry& e : m_queue)
        if (e.context) ++n;
    return n;
}

}  // namespace skype
