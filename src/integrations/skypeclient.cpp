#include "integrations/skypeclient.h"

#include <QPointer>
#include <QThread>
#include <QTimer>

namespace skype {

namespace {
std::function<std::shared_ptr<Automation>()> g_factory;
std::function<void(double)> g_pause;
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
    if (g_pause) {
        QPointer<QObject> alive(context);
        g_pause(seconds);
        if (alive) step();
        return;
    }
    if (!context) return;
    QTimer::singleShot(qMax(0, int(seconds * 1000.0 + 0.5)), context, std::move(step));
}

void Pause(double seconds) {
    if (g_pause) {
        g_pause(seconds);
        return;
    }
    if (seconds > 0) QThread::msleep(qulonglong(seconds * 1000.0 + 0.5));
}

void setPauseHandler(std::function<void(double)> handler) { g_pause = std::move(handler); }

}  // namespace skype
