/*
 * Holds at most one voice call and drives it by timed steps, so the window thread stays free
 * between looks at the client. Placing a call first brings the client up through modSkypeSMS, then
 * followCall polls the state and writes it to the window registered under the caller's form name.
 * The client object, the current call and the state codes are shared by all windows. An ended call
 * stays current, and blocks a new one, until HangUpSkypeCall or ReleaseClient forgets it.
 */
#include "integrations/modSkypeCall.h"

#include <QCoreApplication>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>

#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "integrations/modSkypeSMS.h"
#include "integrations/skypeclient.h"

using namespace skype;

namespace modSkypeCall {

namespace {
struct ViewEntry {
    QPointer<QObject> owner;
    // Not owned; used only after owner has been checked, since a plain pointer cannot tell that
    // its window has gone.
    CallView* view = nullptr;
};
QMap<QString, ViewEntry> g_views;

std::shared_ptr<Automation> m_objSkype;
std::shared_ptr<Call> m_objCall;
QString g_callForm;  // who placed m_objCall
struct Codes {
    // The numbers come from the client, so LoadSkypeStatusCodes must run before a state is
    // compared; -1 stands until then.
    int inProgress = -1, failed = -1, refused = -1, cancelled = -1, finished = -1, busy = -1;
} g_codes;

CallView* viewFor(const QString& formName) {
    auto it = g_views.find(formName);
    if (it == g_views.end() || !it->owner) return nullptr;
    return it->view;
}
void setStatus(const QString& formName, const QString& text) {
    if (auto* v = viewFor(formName)) v->setCallStatus(text);
}
void setMuteCaption(const QString& formName, const QString& caption) {
    if (auto* v = viewFor(formName)) v->setMuteCaption(caption);
}
bool isEndState(int s) {
    return s == g_codes.failed || s == g_codes.refused || s == g_codes.cancelled || s == g_codes.finished ||
           s == g_codes.busy;
}
Automation& client() {
    if (!m_objSkype) m_objSkype = CreateAutomation();
    return *m_objSkype;
}

void showFailure(const std::exception& e) {
    modGeneral::SetBusyCursor(false);
    MsgBox(QString::number(modGeneral::ErrNumber(e)) + ": " + modGeneral::ErrDescription(e), vbOKOnly, "Velkor Call");
}

// One look at the call a second until it is answered or ends. Each look is a
// step of its own: a hang-up meanwhile forgets the call and ends the following.
void followCall(const std::shared_ptr<Call>& call, const QString& formName) {
    try {
        // Compares the object, not just presence: a step left over from a forgotten call stops
        // here even if another call has become current since.
        if (m_objCall != call) return;
        const int state = call->status();
        if (state == g_codes.inProgress) return;
        if (isEndState(state)) {
            setStatus(formName, client().callStatusToText(state));
            return;
        }
        After(1, StepOwner(), [call, formName] { followCall(call, formName); });
    } catch (const std::exception& e) {
        showFailure(e);
    }
}
}  // namespace

void RegisterCallView(const QString& formName, QObject* owner, CallView* view) {
    g_views[formName] = ViewEntry{QPointer<QObject>(owner), view};
}

void UnregisterCallView(const QString& formName, QObject* owner) {
    auto it = g_views.find(formName);
    // The owner check keeps a window that closes late from removing the entry of a newer window
    // registered under the same name.
    if (it != g_views.end() && (it->owner == owner || !it->owner)) g_views.erase(it);
}

void LoadSkypeStatusCodes() {
    Automation& obj = client();
    g_codes.inProgress = obj.textToCallStatus("INPROGRESS");
    g_codes.failed = obj.textToCallStatus("FAILED");
    g_codes.refused = obj.textToCallStatus("REFUSED");
    g_codes.cancelled = obj.textToCallStatus("CANCELLED");
    g_codes.finished = obj.textToCallStatus("FINISHED");
    g_codes.busy = obj.textToCallStatus("BUSY");
}

bool IsValidCallNumber(const QString& number) {
    // Works on the trimmed text: "+61 491 570 156" passes, "+ -" fails for want of a digit, and
    // "61+491" fails because the plus is not in front.
    static const QRegularExpression re("^\\+?[0-9 \\-]*[0-9][0-9 \\-]*$");
    return re.match(number.trimmed()).hasMatch();
}

void PlaceSkypeCall(const QString& number, const QString& formName) {
    try {
        LoadSkypeStatusCodes();
        if (m_objCall) return;
        // The number comes from the database: only a plain phone number goes to the client.
        if (!IsValidCallNumber(number)) {
            MsgBox("'" + number + "' is not a phone number that can be called. Use a plus sign, digits, blanks "
                   "and '-' only (eg. +61 491 570 156).",
                   vbOKOnly | vbExclamation, kAppTitle);
            return;
        }
        // The window asking for the call: when it has gone by the time the client is up, no call is placed.
        auto it = g_views.constFind(formName);
        // A null requester alone could mean "never registered" or "closed meanwhile"; this flag
        // separates them, so an unregistered caller still gets its call.
        const bool viewed = it != g_views.constEnd() && it->owner;
        QPointer<QObject> requester = viewed ? it->owner : nullptr;
        modSkypeSMS::StartSkype(StepOwner(), [number, formName, requester, viewed](bool ok) {
            // Needs its own try: when the client has to be started, this runs from a later step,
            // after the outer try has been left.
            try {
                if (viewed && !requester) return;
                if (!ok) {
                    MsgBox("Check Skype has started...", vbOKOnly, kAppTitle);
                    return;
                }
                if (m_objCall) return;  // placed from another window while the client came up
                std::shared_ptr<Call> call = client().placeCall(number.trimmed());
                // Must be set before followCall, whose first look returns at once unless this call
                // is the current one.
                m_objCall = call;
                g_callForm = formName;
                setStatus(formName, "Calling...");
                followCall(call, formName);
            } catch (const std::exception& e) {
                showFailure(e);
            }
        });
    } catch (const std::exception& e) {
        showFailure(e);
    }
}

void HangUpSkypeCall(const QString& formName) {
    LoadSkypeStatusCodes();
    if (!m_objCall) return;
    std::shared_ptr<Call> call = m_objCall;
    setStatus(formName, "Hanging Up...");
    // If this throws, the call is still current and the hang-up can be tried again.
    call->finish();
    // The client's final word on the call a second later, as a step of its own.
    After(1, StepOwner(), [call, formName] {
        try {
            setStatus(formName, client().callStatusToText(call->status()));
        } catch (const std::exception& e) {
            showFailure(e);
        }
        // Outside the try, so the call is forgotten even when its last state cannot be read. The
        // comparison spares a newer call if this one was already dropped.
        if (m_objCall == call) {
            m_objCall.reset();
            g_callForm.clear();
        }
    });
}

void MuteSkypeCall(const QString& formName) {
    if (!m_objCall) return;
    Automation& obj = client();
    // Asks the client instead of keeping a flag here, so a mute switched elsewhere is toggled
    // correctly. The caption names what the next click does.
    if (obj.mute()) {
        obj.setMute(false);
        setMuteCaption(formName, "Mute Call");
        setStatus(formName, obj.callStatusToText(m_objCall->status()));
    } else {
        obj.setMute(true);
        setStatus(formName, "MUTE ON");
        setMuteCaption(formName, "UnMute Call");
    }
}

bool HasCurrentCall() { return bool(m_objCall); }

QString CurrentCallForm() { return m_objCall ? g_callForm : QString(); }

void ReleaseClient() {
    m_objCall.reset();
    g_callForm.clear();
    m_objSkype.reset();
}

}  // namespace modSkypeCall
