#pragma once
// Small helpers the security and settings dialogs share: twip placement and
// the shaded headers.
#include <QLabel>
#include <QWidget>

namespace formkit {
// Twips to pixels (15 twips a pixel).
constexpr int tw(int twips) { return twips / 15; }
// Places a control by its left, top, width and height in twips.
void place(QWidget* w, int left, int top, int width, int height);
// A bold label on the shaded header colour.
QLabel* shadedHeader(QWidget* parent, const QString& text);
}  // namespace formkit
