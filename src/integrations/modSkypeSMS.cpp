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

bool ShutDownSkype() {
    try {
        std::shared_ptr<Automation> obj = CreateAutomation();
        if (obj->client().isRunning()) {
            obj->client().shutdown();
            Pause(1);
        }
        return true;
    } catch (const std::exception& e) {
        MsgBox(errorText(e), vbOKOnly, kAppTitle);
        return false;
    }
}

bool StartSkype() {
    modGeneral::SetBusyCursor(true);
    bool result = false;
    int fails = 0;
    // Runs one step, repeating it while the client answers E_FAIL (six repeats per call in all).
    auto step = [&fails](const auto& fn) {
        for (;;) {
            try {
                return fn();
            } catch (const VbError& e) {
                if (e.number != ErrFail) throw;
                if (++fails > kFailRetries) throw GaveUp{};
            }
        }
    };
    try {
        std::shared_ptr<Automation> obj = step([] { return CreateAutomation(); });
        Client& client = obj->client();
        if (step([&] { return client.isRunning(); })) {
            result = true;
        } else {
            MsgBox("Skype not started yet.\nInitial startup will take a short time.\nStarting Skype and log in.",
                   vbOKOnly, "Skype Startup and Login");
            step([&] { client.start(false, false); return 0; });
            int waited = 0;
            bool up = false;
            while (!up) {
                step([] { Pause(1); return 0; });
                up = step([&] { return client.isRunning(); });
                // A client that never comes up must not hold the program forever.
                if (!up && ++waited >= kStartWaitLimit) break;
            }
            if (up) {
                step([] { Pause(1); return 0; });
                step([&] { client.minimize(); return 0; });
                step([] { Pause(1); return 0; });
                result = true;
            }
        }
    } catch (const GaveUp&) {
        result = false;
    } catch (const std::exception& e) {
        modGeneral::SetBusyCursor(false);
        MsgBox(errorText(e), vbOKOnly, "Velkor SMS");
        result = false;
    }
    modGeneral::SetBusyCursor(false);
    return result;
}

QStringList SmsParts(const QString& text) {
    QStringList parts;
    for (int i = 0; i < 5; ++i) parts << text.mid(i * 160, 160);
    return parts;
}

bool SendSMS(const QString& number, const QString& text) {
    bool result = false;
    if (text.length() > 800) {
        MsgBox("SMS text exceeds limit of 800 characters. Message not sent", vbOKOnly, kAppTitle);
        return false;
    }
    if (!IsSkypeRunning()) {
        MsgBox("Skype is not running. Start Skype before sending SMS.", vbOKOnly, kAppTitle);
        return false;
    }
    const QStringList parts = SmsParts(text);
    modGeneral::SetBusyCursor(true);
    try {
        std::shared_ptr<Automation> obj = CreateAutomation();
        for (const QString& part : parts) {
            if (part.isEmpty()) break;
            std::shared_ptr<SmsMessage> sms = obj->createSms(1, number);
            sms->setBody(part);
            sms->send();
            Pause(1);
            const int code = sms->result();
            if (code == 2 || code == -1) {
                result = true;
                continue;
            }
            result = false;
            modGeneral::SetBusyCursor(false);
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
            break;
        }
    } catch (const std::exception& e) {
        modGeneral::SetBusyCursor(false);
        MsgBox("A problem occured while attempting to send the SMS message. " + errorText(e), vbOKOnly, kAppTitle);
        result = false;
    }
    modGeneral::SetBusyCursor(false);
    return result;
}

}  // namespace modSkypeSMS
