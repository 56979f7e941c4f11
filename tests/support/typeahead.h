#pragma once
// Typed search joins letters whose key presses come within the keyboard input interval
// of each other and starts afresh after a longer pause, timed by the key events' own
// times. The keys typed here carry times from a keyboard clock of the test's own: the
// letters of one word a millisecond apart, a pause longer than the interval. However slow
// the machine or the search, the list sees the typing the test means.
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

namespace typing {
// The test's keyboard clock, in milliseconds (a key event of time 0 carries none).
inline quint64& clock() {
    static quint64 now = 1000000;
    return now;
}
// A pause: longer than the keyboard input interval.
inline void pause() { clock() += quint64(qMax(0, QApplication::keyboardInputInterval())) + 1000; }

// Presses and releases `key` (with `text`) on `w`, at the clock's time, as the window
// system delivers a key: a shortcut first, then the widget.
inline void stampedKey(QWidget* w, Qt::Key key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const quint64 at = ++clock();
    QPointer<QWidget> target(w);
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    press.setTimestamp(at);
    QSpontaneKeyEvent::setSpontaneous(&press);
    if (!qt_sendShortcutOverrideEvent(w, at, key, mods, text, false)) qApp->notify(w, &press);
    if (!target) return;
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    release.setTimestamp(at);
    QSpontaneKeyEvent::setSpontaneous(&release);
    qApp->notify(w, &release);
}

inline Qt::Key keyOf(QChar c) {
    if (c.unicode() < 128) return QTest::asciiToKey(char(c.unicode()));
    return Qt::Key(c.toUpper().unicode());
}
}  // namespace typing

// Types `text` into `w` quickly, key after key: one search with what came just before.
inline void typeQuickly(QWidget* w, const QString& text) {
    for (QChar c : text) typing::stampedKey(w, typing::keyOf(c), QString(c));
}

// Types `text` into `w` after a pause: a new search.
inline void typeAfterAPause(QWidget* w, const QString& text) {
    typing::pause();
    typeQuickly(w, text);
}

// Presses `key` (Enter, Space ...) on `w` after a pause.
inline void keyAfterAPause(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    typing::pause();
    typing::stampedKey(w, key, key == Qt::Key_Space ? QStringLiteral(" ") : QString(), mods);
}
