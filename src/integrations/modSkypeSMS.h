#pragma once
// Driving the messenger client for the contact record and the imports: is it
// running, start it, shut it down, paint the record's connection label, and
// send a text of up to 800 characters as up to five SMS messages.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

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
// The answer of a client operation that waits: True when it succeeded. It runs at
// once when nothing had to be waited for, else from a later timed step; it is
// dropped when its context has gone by then (a null context always gets it).
using Done = std::function<void(bool)>;

// Asks a running client to shut down and answers a second later; True unless an error occurred.
void ShutDownSkype(QObject* context, Done done);
// Starts the client and waits, by timed steps, until it runs (at most kStartWaitLimit
// seconds); True when it runs and is ready. A request made while a start is under way
// waits for that start and gets its answer.
void StartSkype(QObject* context, Done done);
bool IsStarting();
// Sends the text as SMS messages of 160 characters (at most five), a part a second;
// True only when every part was accepted. Boxes tell every failure.
void SendSMS(const QString& number, const QString& text, QObject* context, Done done);

// The five parts of 160 characters a text is cut into (a part beyond the end is empty).
QStringList SmsParts(const QString& text);
// Longest wait for a starting client, in seconds.
constexpr int kStartWaitLimit = 120;

}  // namespace modSkypeSMS
