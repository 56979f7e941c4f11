#pragma once
// Typing not yet stored in an open window (a to-do, note or appointment dialog) is
// not dropped without a word when another screen closes every window: before the
// windows close, each window holding typing offers to save it ("Save the note you
// typed?" Yes / No / Cancel), and Cancel keeps the shown screen.
#include <functional>

class QString;
class QWidget;

namespace unsavedtyping {

// Implemented by a window that may hold typing not yet stored.
class Holder {
public:
    // Asked before the window is closed for another screen. True: it may close (nothing
    // typed, the user said No, or Yes saved it as OK does). False: it stays, and so does
    // the shown screen (Cancel, or Yes and the save failed or was refused).
    virtual bool offerToSave() = 0;

protected:
    ~Holder() = default;
};

// The question of a window holding typing ("Save the <item> you typed?"), brought to
// the front first. No sets `dropped` (it is not asked again); Yes runs `save` as OK
// does. True when the window may close: No, or Yes and `closed()` says the save closed it.
bool askToSave(QWidget* window, const QString& item, bool& dropped, const std::function<void()>& save,
               const std::function<bool()>& closed);

// Asks each open window holding typing, newest first; false as soon as one stays.
bool mayCloseAll();
// mayCloseAll(), then the windows closed (modGeneral::UnloadAllForms): false when the
// user kept a window, and then nothing was closed; the caller opens nothing new.
bool closeAllForNewScreen();

}  // namespace unsavedtyping
