#pragma once
// Calls into windows that live above the foundation, registered by their owners
// (the main window wires them at start-up). A hook that is not set does nothing.
#include <functional>

namespace modGeneral {
// Loads the home page as the shown main screen (after a compaction or a restore).
void SetHomePageLoader(std::function<void()> fn);
void LoadHomePage();
// Re-reads the days back and the company row, as start-up does (after Preferences OK).
void SetAppSettingsLoader(std::function<void()> fn);
void ReloadAppSettings();
}  // namespace modGeneral
