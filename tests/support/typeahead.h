#pragma once
// Typed search starts afresh after a pause longer than the keyboard input interval. A
// test's pause need not last the whole interval: the interval is cut to a millisecond for
// the first key after the pause alone, and the keys after it join that key as before.
#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

// Runs `firstKey` (what delivers the first key of the new search) as after a pause.
template <class FirstKey>
void afterATypingPause(FirstKey&& firstKey) {
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(1);
    QTest::qWait(3);  // longer than the millisecond, whatever the clock's rounding
    firstKey();
    QApplication::setKeyboardInputInterval(interval);
}

// Types `text` into `w` after a pause: a new search.
inline void typeAfterAPause(QWidget* w, const QString& text) {
    if (text.isEmpty()) return;
    afterATypingPause([&] { QTest::keyClicks(w, text.left(1)); });
    QTest::keyClicks(w, text.mid(1));
}
