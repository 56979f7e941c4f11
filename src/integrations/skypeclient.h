#pragma once
// The messenger client as the program sees it: every operation the SMS, call
// and import code uses, behind an interface. Errors are raised as VbError;
// callers rely on 429 (the client object cannot be created) and E_FAIL.
//
// This platform has no messenger automation library, so the default factory
// raises 429: every caller then treats the client as not running.
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QObject;

#include "foundation/vberror.h"

namespace skype {

constexpr int ErrCannotCreate = 429;
constexpr int ErrFail = int(0x80004005u);  // E_FAIL: the client is busy starting

struct SkypeUser {
    QString handle;
    QString fullName;
    QString displayName;
    QString country;
    QString province;
    QString city;
    QString phoneHome;
    QString phoneOffice;
    QString phoneMobile;
    int sex = 0;
};

class SmsMessage {
public:
    virtual ~SmsMessage() = default;
    virtual void setBody(const QString& text) = 0;
    virtual void send() = 0;
    // The client's result code: 2 and -1 mean accepted.
    virtual int result() = 0;
};

class Call {
public:
    virtual ~Call() = default;
    virtual int status() = 0;
    virtual void finish() = 0;
};

class Client {
public:
    virtual ~Client() = default;
    virtual bool isRunning() = 0;
    virtual void start(bool minimized, bool noSplash) = 0;
    virtual void minimize() = 0;
    virtual void shutdown() = 0;
};

class Automation {
public:
    virtual ~Automation() = default;
    virtual Client& client() = 0;
    // Message kind 1 is an outgoing SMS.
    virtual std::shared_ptr<SmsMessage> createSms(int kind, const QString& number) = 0;
    virtual std::shared_ptr<Call> placeCall(const QString& number) = 0;
    // Converter: a state name ("INPROGRESS", "FAILED", ...) to its code, and a code to its display text.
    virtual int textToCallStatus(const QString& name) = 0;
    virtual QString callStatusToText(int status) = 0;
    virtual bool mute() = 0;
    virtual void setMute(bool on) = 0;
    // The users of built-in contact group 1 to 11.
    virtual QList<SkypeUser> groupUsers(int groupNumber) = 0;
};

// Creates the automation object; raises 429 when it cannot be created.
std::shared_ptr<Automation> CreateAutomation();
// Replaces the factory (an empty function restores the platform's default).
void setAutomationFactory(std::function<std::shared_ptr<Automation>()> factory);

// Runs `step` once that many seconds have passed, from the window thread's own
// event loop: nothing waits meanwhile and no caller holds anything across the
// wait. A step whose `context` has gone by then is dropped.
void After(double seconds, QObject* context, std::function<void()> step);
// The owner of timed steps that belong to no window (they end with the program).
QObject* StepOwner();

// Test drivers for the timed steps; an empty function restores the window thread's timers.
// A scheduler takes each step with its delay and context and runs it when it sees fit
// (a simulated clock); it must drop a step whose context has gone.
using Scheduler = std::function<void(double seconds, QObject* context, std::function<void()> step)>;
void setScheduler(Scheduler scheduler);
// The handler stands for the wait, and the step runs as soon as it returns.
void setPauseHandler(std::function<void(double)> handler);

}  // namespace skype
