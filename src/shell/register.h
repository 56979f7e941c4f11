#pragma once

namespace shell {
// Registers every window of the program with the screens registry and sets the
// foundation's hooks, folder by folder from the bottom up, then the shell's own.
// main calls it once before start-up; nothing registers itself.
void registerAll();
}  // namespace shell
