/*
 * Keeps one callback per screen action in shared variables, which the setters fill and the
 * matching calls run synchronously.
 */
#include "foundation/screenhooks.h"

namespace modGeneral {

namespace {
std::function<void()> g_homeLoader;
std::function<void()> g_settingsLoader;
}  // namespace

// Replaces the earlier loader; an empty function unsets it.
void SetHomePageLoader(std::function<void()> fn) { g_homeLoader = std::move(fn); }
void LoadHomePage() {
    if (g_homeLoader) g_homeLoader();
}
void SetAppSettingsLoader(std::function<void()> fn) { g_settingsLoader = std::move(fn); }
void ReloadAppSettings() {
    if (g_settingsLoader) g_settingsLoader();
}

}  // namespace modGeneral
