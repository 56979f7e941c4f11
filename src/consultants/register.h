#pragma once

namespace consultants {
// Registers the windows of this folder with the screens registry. Called once
// from the program's start (shell::registerAll), before any window opens.
void registerWindows();
}  // namespace consultants
