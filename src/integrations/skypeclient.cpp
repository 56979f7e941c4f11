/*
 * Holds two replaceable hooks, one that makes the automation object and one that runs timed steps,
 * and falls back to error 429 and to Qt's single-shot timers while they are unset. A pause handler
 * is stored wrapped as a scheduler, so setting either one replaces the other.
 */
#include "integrations/skypeclient.h"

#include <QPointer>
#include <QCoreApplication>
#include <QTimer>

namespace skype {

namespace {
std::function<std::shared_ptr<Automation>()> g_factory;
Scheduler g_scheduler;
}  // namespace

std::shared_ptr<Automation> CreateAutomation() {
    if (g_factory) {
        auto obj = g_factory();
        if (obj) return obj;
    }
    RaiseError(ErrCannotCreate, "ActiveX component can't create object");
}

void setAutomationFactory(std::function<std::shared_ptr<Automation>()> factory) { g_factory = std::move(factory); }

void After(double seconds, QObject* context, std::function<void()> step) {
    if (!context) return;
    if (g_scheduler) {
        g_scheduler(seconds, context, std::move(step));
        return;
    }
    QTimer::singleShot(qMax(0, int(seconds * 1000.0 + 0.5)), context, std::move(step));
}

QObject* StepOwner() {
    static QPointer<QObject> owner;
    if (!owner) owner = new QObject(QCoreApplication::instance());
    return owner;
}

void setScheduler(Scheduler scheduler) { g_scheduler = std::move(scheduler); }

void setPauseHandler(std::function<void(double)> handler) {
    if (!handler) {
        g_scheduler = nullptr;
        return;
    }
    g_scheduler = [handler](double seconds, QObject* context, std::function<void()> step) {
        // The handler may run code that destroys the context, so a guarded pointer is checked
        // before the step runs.
        QPointer<QObject> alive(context);
        handler(seconds);
        if (alive) step();
    };
}

}  // namespace skype
