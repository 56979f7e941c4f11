#pragma once
// The letters typed into a list to find a row: they add up to one search while they
// come quickly, and a pause longer than the keyboard input interval starts a new one.
// The pause is measured between the key events' own times (when the keys were pressed),
// not between the moments the program got round to them: a search slower than the
// interval, or a busy machine, does not split a word typed quickly, nor join two words
// typed apart.
#include <QString>
#include <optional>

class QKeyEvent;

class TypedSearch {
public:
    // The key press about to be handled: the time of the letters it brings.
    void keyPressed(const QKeyEvent* e);
    // Adds letters typed (with the key press told last, or now when none was told);
    // true when they start a new search.
    bool add(const QString& letters);
    // Whether a key pressed now joins the letters typed so far (a Space within the
    // interval is part of a name, not a command).
    bool joins(const QKeyEvent* e) const;
    // The key press has been handled: letters added later without one are timed by when
    // they come.
    void keyHandled() { m_pending.reset(); }
    const QString& typed() const { return m_typed; }
    void clear();

private:
    struct Moment {
        quint64 ms = 0;
        bool stamped = false;  // the event's own time; otherwise when the program saw it
    };
    static Moment momentOf(const QKeyEvent* e);
    static bool within(const Moment& before, const Moment& now);

    QString m_typed;
    std::optional<Moment> m_pending;  // the key press told, not yet used
    std::optional<Moment> m_last;     // the last letters' key press
};
