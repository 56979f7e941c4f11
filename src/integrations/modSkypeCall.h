#pragma once
// One voice call at a time through the messenger client: place it and follow
// it until it is answered or ends, hang it up, switch the microphone mute.
// The calling window names itself; a registered window gets the call's state
// in its status label and the mute button's caption.
#include <QObject>
#include <QString>

namespace modSkypeCall {

class CallView {
public:
    virtual ~CallView() = default;
    virtual void setCallStatus(const QString& text) = 0;
    virtual void setMuteCaption(const QString& caption) = 0;
};
// A window that shows call state under formName ("frmContEntry", "frmAppt"); written only while owner lives.
void RegisterCallView(const QString& formName, QObject* owner, CallView* view);
void UnregisterCallView(const QString& formName, QObject* owner);

// Places a call unless one is current; starts the client when needed, by timed
// steps (a registered window that closes meanwhile gets no call). The call is then followed by timed steps, once a second, until it is answered or ends.
void PlaceSkypeCall(const QString& number, const QString& formName);
// Ends the current call; a second later a timed step shows the client's final
// state and forgets the call. Errors of the hang-up itself reach the caller.
void HangUpSkypeCall(const QString& formName);
// Toggles the client's microphone mute during a call. Errors reach the caller.
void MuteSkypeCall(const QString& formName);
// Reads the codes of the call states from the client's converter.
void LoadSkypeStatusCodes();

bool HasCurrentCall();
// The window name the current call was placed under ("" without a current call).
QString CurrentCallForm();
// Forgets the client object and the current call (the program is ending, or the client went away).
void ReleaseClient();

// A number the call layer accepts: "+" at the start, digits, blanks and "-", at least one digit.
bool IsValidCallNumber(const QString& number);

}  // namespace modSkypeCall
