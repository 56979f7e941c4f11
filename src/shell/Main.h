#pragma once
// The program's entry procedure: loads the main window.

// Makes the main window, shows the splash and runs the start-up sequence.
// False when the program is to end at once (another instance runs, or the
// start-up ended it); otherwise the program ends when the main window has gone.
bool Main();
