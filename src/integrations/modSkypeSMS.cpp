#include "integrations/modSkypeSMS.h"

#include <QCoreApplication>
#include <QPointer>

#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "integrations/skypeclient.h"

using namespace skype;

namespace modSkypeSMS {

namespace {
QPointer<QObject> g_viewOwner;
StatusView* g_view = nullptr;
bool g_errorShown = false;

StatusView* view() { return g_viewOwner ? g_view : nullptr; }

void stopTimer() {
    if (auto* v = view()) v->stopSkypeTimer();
}

QString errorText(const std::exception& e) {
    return QString::number(modGeneral::ErrNumber(e)) + ": " + modGeneral::ErrDescription(e);
}

// The start sequence gives up after this many E_FAIL answers in one call.
constexpr int kFailRetries = 6;
struct GaveUp {};

// One waiter for an answer: dropped when it had a context and that has gone.
struct Waiter {
    QPointer<QObject> context;
    bool hasContext = false;
    Done done;
    void answer(bool ok) const {
        if (done && (!hasContext || context)) done(ok);
    }
};
Waiter waiter(QObject* context, Done done) { return Waiter{QPointer<QObject>(context), context != nullptr, std::move(done)}; }

// The start under way: the client object, the E_FAIL answers so far, the seconds
// waited, and everyone waiting for the outcome.
struct Start {
    std::shared_ptr<Automation> obj;
    int fails = 0;
    int waited = 0;
    QList<Waiter> waiters;
};
std::shared_ptr<Start> g_start;

// Runs one call to the client, repeating it while the client answers E_FAIL
// (six repeats per start in all).
template <class Fn>
auto attempt(Start& st, const Fn& fn) {
    for (;;) {
        try {
            return fn();
        } catch (const VbError& e) {
            if (e.number != ErrFail) throw;
            if (++st.fails > kFailRetries) throw GaveUp{};
        }
    }
}

void finishStart(bool ok) {
    std::shared_ptr<Start> st = std::move(g_start);
    g_start.reset();
    modGeneral::SetBusyCursor(false);
    if (!st) return;
    st->obj.reset();
    for (const Waiter& w : st->waiters) w.answer(ok);
}

// Runs a step of the start; an error ends it as the start's own errors do.
template <class Fn>
void startStep(const Fn& fn) {
    std::shared_ptr<Start> keep = g_start;  // a step may end the start it runs in
    if (!keep) return;
    try {
        fn(*keep);
    } catch (const GaveUp&) {
        finishStart(false);
    } catch (const std::exception& e) {
        modGeneral::SetBusyCursor(false);
        MsgBox(errorText(e), vbOKOnly, "Velkor SMS");
        finishStart(false);
    }
}

void startReady() {
    startStep([](Start& st) {
        attempt(st, [&] { st.obj->client().minimize(); return 0; });
        After(1, StepOwner(), [] { if (g_start) finishStart(true); });
    });
}

// A look at the client a second; it is given up after kStartWaitLimit looks.
void pollStart() {
    startStep([](Start& st) {
        if (attempt(st, [&] { return st.obj->client().isRunning(); })) {
            After(1, StepOwner(), startReady);
        } else if (++st.waited >= kStartWaitLimit) {
            // A client that never comes up must not keep the callers waiting for ever.
            finishStart(false);
        } else {
            After(1, StepOwner(), pollStart);
        }
    });
}

// An SMS send under way.
struct Send {
    QString number;
    QStringList parts;
    int next = 0;
    bool result = false;
    std::shared_ptr<Automation> obj;
    Waiter waiter;
};

void endSend(const std::shared_ptr<Send>& job) {
    modGeneral::SetBusyCursor(false);
    job->obj.reset();
    job->waiter.answer(job->result);
}

void sendFailed(const std::shared_ptr<Send>& job, const std::exception& e) {
    modGeneral::SetBusyCursor(false);
    MsgBox("A problem occured while attempting to send the SMS message. " + errorText(e), vbOKOnly, kAppTitle);
    job->result = false;
    endSend(job);
}

void showResultBox(int code) {
    switch (code) {
    case 66:
        MsgBox("Skype not logged in. Please login to send SMS.", vbOKOnly, kAppTitle);
        break;
    case 9403: case 9407: case 9408:
        MsgBox("Check sufficient funds available to send SMS.", vbOKOnly, kAppTitle);
        break;
    case 9500: case 10404: case 10484: case 10410:
        MsgBox("Invalid number. Example number +61400000000  (Plus symbol then 2 digit country code then "
               "number excluding leading zero.",
               vbOKOnly, kAppTitle);
        break;
    default:
        MsgBox("Error " + QString::number(code), vbOKOnly, kAppTitle);
        break;
    }
}

void sendNextPart(const std::shared_ptr<Send>& job);

// A second after a part went: its result code decides whether the next part follows.
void readPartResult(const std::shared_ptr<Send>& job, const std::shared_ptr<SmsMessage>& sms) {
    try {
        const int code = sms->result();
        if (code == 2 || code == -1) {
            job->result = true;
            ++job->next;
            sendNextPart(job);
            return;
        }
        job->result = false;
        modGeneral::SetBusyCursor(false);
        showResultBox(code);
        endSend(job);
    } catch (const std::exception& e) {
        sendFailed(job, e);
    }
}

void sendNextPart(const std::shared_ptr<Send>& job) {
    try {
        if (job->next >= job->parts.size() || job->parts.at(job->next).isEmpty()) {
            endSend(job);
            return;
        }
        std::shared_ptr<SmsMessage> sms = job->obj->createSms(1, job->number);
        sms->setBody(job->parts.at(job->next));
        sms->send();
        After(1, StepOwner(), [job, sms] { readPartResult(job, sms); });
    } catch (const std::exception& e) {
        sendFailed(job, e);
    }
}
}  // namespace

void SetStatusView(QObject* owner, StatusView* v) {
    g_viewOwner = owner;
    g_view = v;
}

void ClearStatusView(QObject* owner) {
    if (g_viewOwner == owner) {
        g_viewOwner = nullptr;
        g_view = nullptr;
    }
}

bool IsSkypeRunning() {
    try {
        std::shared_ptr<Automation> obj = CreateAutomation();
        const bool running = obj->client().isRunning();
        g_errorShown = false;
        return running;
    } catch (const std::exception& e) {
        if (modGeneral::ErrNumber(e) == ErrCannotCreate) {
            stopTimer();
            return false;
        }
        // The check runs every few seconds: log each failure, but show it only once
        // and stop the timer, so boxes cannot pile up behind each other.
        modGeneral::LogErrors("modSkypeSMS.IsSkypeRunning", modGeneral::ErrNumber(e), modGeneral::ErrDescription(e));
        stopTimer();
        if (!g_errorShown) {
            g_errorShown = true;
            MsgBox(errorText(e), vbOKOnly, kAppTitle);
        }
        return false;
    }
}

void ResumeStatusChecks() { g_errorShown = false; }

void ShowSkypeStatus() {
    const bool running = IsSkypeRunning();
    if (auto* v = view()) v->setSkypeStatus(running);
}

void ShutDownSkype(QObject* context, Done done) {
    const Waiter w = waiter(context, std::move(done));
    try {
        std::shared_ptr<Automation> obj = CreateAutomation();
        if (!obj->client().isRunning()) {
            w.answer(true);
            return;
        }
        obj->client().shutdown();
    } catch (const std::exception& e) {
        MsgBox(errorText(e), vbOKOnly, kAppTitle);
        w.answer(false);
        return;
    }
    // The client takes a moment to go; the caller's status check comes after it.
    After(1, StepOwner(), [w] { w.answer(true); });
}

bool IsStarting() { return bool(g_start); }

void StartSkype(QObject* context, Done done) {
    if (g_start) {
        g_start->waiters << waiter(context, std::move(done));
        return;
    }
    g_start = std::make_shared<Start>();
    g_start->waiters << waiter(context, std::move(done));
    modGeneral::SetBusyCursor(true);
    startStep([](Start& st) {
        st.obj = attempt(st, [] { return CreateAutomation(); });
        if (attempt(st, [&] { return st.obj->client().isRunning(); })) {
            finishStart(true);
            return;
        }
        MsgBox("Skype not started yet.\nInitial startup will take a short time.\nStarting Skype and log in.",
               vbOKOnly, "Skype Startup and Login");
        attempt(st, [&] { st.obj->client().start(false, false); return 0; });
        After(1, StepOwner(), pollStart);
    });
}

QStringList SmsParts(const QString& text) {
    QStringList parts;
    for (int i = 0; i < 5; ++i) parts << text.mid(i * 160, 160);
    return parts;
}

void SendSMS(const QString& number, const QString& text, QObject* context, Done done) {
    auto job = std::make_shared<Send>();
    job->waiter = waiter(context, std::move(done));
    if (text.length() > 800) {
        MsgBox("SMS text exceeds limit of 800 characters. Message not sent", vbOKOnly, kAppTitle);
        job->waiter.answer(false);
        return;
    }
    if (!IsSkypeRunning()) {
        MsgBox("Skype is not running. Start Skype before sending SMS.", vbOKOnly, kAppTitle);
        job->waiter.answer(false);
        return;
    }
    job->number = number;
    job->parts = SmsParts(text);
    modGeneral::SetBusyCursor(true);
    try {
        job->obj = CreateAutomation();
    } catch (const std::exception& e) {
        sendFailed(job, e);
        return;
    }
    sendNextPart(job);
}

}  // namespace modSkypeSMS
