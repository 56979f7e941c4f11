#pragma once
// Small helpers the security and settings dialogs share: twip placement, the
// shaded headers, flat borders and whole-text selection on focus.
#include <QLabel>
#include <QWidget>

class QLineEdit;
class QTextEdit;

namespace formkit {
// Twips to pixels (15 twips a pixel).
constexpr int tw(int twips) { return twips / 15; }
// Places a control by its left, top, width and height in twips.
void place(QWidget* w, int left, int top, int width, int height);
// A bold label on the shaded header colour.
QLabel* shadedHeader(QWidget* parent, const QString& text);
// A thin flat frame instead of the sunken one.
void FlatBorder(QWidget* w);
// Selects the whole text whenever the box gets the focus.
void highLightOnFocus(QLineEdit* box);
void highLightOnFocus(QTextEdit* box);
}  // namespace formkit
