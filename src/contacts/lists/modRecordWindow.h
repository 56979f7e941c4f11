#pragma once
// Opening the contact record from the lists, and closing a main screen.

class QWidget;

namespace modRecordWindow {

// Shows the contact in g_lngContactID as the main screen (frmContEntry),
// after every other window was closed.
void OpenContactRecord();

// Closes a window, or the main-screen frame that holds it.
void CloseScreen(QWidget* w);

}  // namespace modRecordWindow
