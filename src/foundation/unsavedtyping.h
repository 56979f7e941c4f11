#pragma once
// Closing every window but the main window has one owner. Before a command closes
// them (another screen, a calendar view, compaction, restore, exit, a record's own
// links, the end of a delete), each window holding changes not yet stored (typing, or
// a tick, option, pick, date or time changed) is asked, newest first, whether to save
// them ("Save the note you typed?" Yes / No / Cancel): Yes saves as the window's OK
// does, No drops them, Cancel (or a save refused or failed) keeps the window and stops
// the command before it has changed anything.
#include <QHash>
#include <QString>
#include <functional>

class QObject;
class QWidget;

namespace unsavedtyping {

enum class Answer {
    Nothing,  // nothing typed, nothing asked
    Saved,    // Yes, and the typing is stored
    Dropped,  // No
    Kept,     // Cancel, or Yes and the save refused or failed: the window stays
};

// Implemented by a window that may hold typing not yet stored.
class Holder {
public:
    // Asks about the typing held, if any; Yes saves it.
    virtual Answer offerToSave() = 0;
    // The user dropped the typing (No) and the window closes now with the others: its own
    // closing asks nothing more.
    virtual void dropTyping() {}

protected:
    ~Holder() = default;
};

// What a window's choices are: each tick and option, each pick of a list, each date,
// time and number, and the ticked cells of a list, tree or table. A box's text is typing (see watch);
// a window inside the window (a dialog it opened) keeps its own.
class Choices {
public:
    Choices() = default;
    explicit Choices(const QWidget* window);
    // True when a control both know of differs: one made later counts from when it is
    // first seen.
    [[nodiscard]] bool changedIn(const Choices& now) const;

private:
    QHash<const QObject*, QString> m_values;
};

// The question "Save the <item> you typed?" of `window`, brought to the front first. Yes
// runs `save`, which says whether the typing is stored.
Answer askToSave(QWidget* window, const QString& item, const std::function<bool()>& save);

// Makes `dialog` a window holding changes without code of its own: typing is text the
// user typed into one of its boxes since the program last set that box (or since `save`
// stored it), a box only emptied holding none; a choice changed is one that differs from
// what the dialog showed when it opened (or when `save` stored it). `item` names it in
// the question; `save` stores the changes as OK does and says whether it did.
void watch(QWidget* dialog, const QString& item, std::function<bool()> save);

// For a command that asks before it changes anything and closes the windows afterwards:
// asks each window holding typing but `except` now. While it lives, a window answered No
// is not asked again by the command's own closing; when the command stops before closing,
// such a window keeps its typing and is asked again next time.
class Asked {
public:
    explicit Asked(QWidget* except = nullptr);
    ~Asked();
    Asked(const Asked&) = delete;
    Asked& operator=(const Asked&) = delete;
    // False: a window stayed, and the command stops.
    explicit operator bool() const { return m_ok; }

private:
    bool m_ok = false;
};

// Closes every window but the main window for a command, each window holding typing asked
// first; false when one stayed, and then none was closed.
[[nodiscard]] bool closeAll();
// Closes every window but the main window once the command has asked (Asked).
void closeAsked();

}  // namespace unsavedtyping
