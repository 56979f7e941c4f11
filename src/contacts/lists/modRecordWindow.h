#pragma once
// Opening the record windows (contact, project, consultant) as the main
// screen, and closing a main screen.
#include <functional>

#include "foundation/modGeneral.h"
#include "foundation/unsavedtyping.h"

class QWidget;

namespace modRecordWindow {

// Shows the contact `key` as the main screen (frmContEntry), after every other
// window was closed. False when the contact could not be read and the screen stays as
// it was; `gone` then tells a contact another program deleted.
bool OpenContactRecord(long key, bool* gone = nullptr);

// Closes a window, or the main-screen frame that holds it.
void CloseScreen(QWidget* w);

// Shows a loaded record window as the main screen. `activate` runs at once and
// again each time its frame becomes the active child anew: the frame losing
// and regaining the focus to a dialog or another program is no activation.
void ShowAsMainScreen(QWidget* record, std::function<void()> activate);

// A record window's opening on the record `key`: closes every other window (each
// saves what it holds under its own key; one kept with its typing keeps the shown
// screen, nullptr), loads a new window of the record type
// on that key and shows it. The record type grants this its Form_Load and
// Form_Activate (it is declared a friend).
template <class Record>
Record* ShowRecord(long key) {
    if (!unsavedtyping::closeAll()) return nullptr;
    auto* f = new Record();
    f->Form_Load(key);
    ShowAsMainScreen(f, [f] { f->Form_Activate(); });
    return f;
}

}  // namespace modRecordWindow
