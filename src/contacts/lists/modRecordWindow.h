#pragma once
// Opening the record windows from the lists, and closing a main screen.
// The program registers the openers when it starts; until then (and in tests
// that register none) opening does nothing.
#include <functional>

class QWidget;

namespace modRecordWindow {

// Shows the contact in g_lngContactID as the main screen (frmContEntry).
void OpenContactRecord();
void SetContactRecordOpener(std::function<void()> open);

// Closes a window, or the main-screen frame that holds it.
void CloseScreen(QWidget* w);

}  // namespace modRecordWindow
