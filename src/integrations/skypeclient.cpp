#include "integrations/skypeclient.h"

#include "widgets/winutil.h"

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

void Pause(double seconds) {
    if (g_pause) {
        g_pause(seconds);
        return;
    }
    modGeneral::Pause(seconds);
}

void setPauseHandler(std::function<void(double)> handler) { g_pause = std::move(handler); }

}  // namespace skype
