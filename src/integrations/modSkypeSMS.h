#pragma once
// Driving the messenger client for the contact record and the imports: is it
// running, start it, shut it down, paint the record's connection label, and
// send a text of up to 800 characters as up to five SMS messages.
#include <QObject>
#include <QString>
#include <QStringList>

namespace modSkypeSMS {

// What the connection check needs of the open contact record.
class StatusView {
public:
    virtual ~StatusView() = default;
    virtual void setSkypeStatus(bool connected) = 0;  // "CONNECTED" on green, else "DISCONNECTED" on red
    virtual void stopSkypeTimer() = 0;
};
// The contact record registers its view; it is forgotten when owner is destroyed.
void SetStatusView(QObject* owner, StatusView* view);
void ClearStatusView(QObject* owner);

// True while the client runs. When the client object cannot be created the record's
// timer stops and no box is shown; another error is logged every time, shown once,
// and stops the timer until the user acts (ResumeStatusChecks).
bool IsSkypeRunning();
// The user acted on the client: show the next unexpected error again.
void ResumeStatusChecks();
// Sets the record's connection label from IsSkypeRunning.
void ShowSkypeStatus();
// Asks a running client to shut down; True unless an error occurred.
bool ShutDownSkype();
// Starts the client and waits until it runs; True when it runs and is ready.
bool StartSkype();
// Sends the text as SMS messages of 160 characters (at most five); True only when every part was accepted.
bool SendSMS(const QString& number, const QString& text);

// The five parts of 160 characters a text is cut into (a part beyond the end is empty).
QStringList SmsParts(const QString& text);
// Longest wait for a starting client, in seconds.
constexpr int kStartWaitLimit = 120;

}  // namespace modSkypeSMS
