#pragma once
// What the to-do and note dialogs share: twip placement, the shaded banners,
// the etched rule above the buttons, the back colour of their lists, the
// single-copy rule and the reload of the shown screen when they close.
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QString>

#include "foundation/winutil.h"

namespace taskform {

// Places a control by left, top, width and height in twips (15 to a pixel).
void place(QWidget* w, int left, int top, int width, int height);
// The dialog frame: fixed border, close box only, client area in twips, Tahoma 8,
// deleted when closed and known to the window registry.
void setupDialog(QDialog* d, const char* objectName, const QString& caption, int width, int height);
// A bold label on the light band (&H00DEE3E6&).
QLabel* banner(QWidget* parent, const QString& text);
// The etched rule: a grey line at y and a white line two pixels wide just below it.
void etchedRule(QWidget* parent, int left, int right, int yGrey, int yWhite);

inline const QColor kButtonFace = QColor(0xF0, 0xF0, 0xF0);
inline const QColor kDescriptionBack = QColor(modGeneral::VbColor(0x00EAFFFF));
inline const QColor kGreyText = QColor(modGeneral::VbColor(0x00696969));
// The back colour of a drop-down list (white or the button face), kept with its flat border.
void setBackColour(QComboBox* combo, const QColor& colour);
QColor backColour(const QComboBox* combo);

// The main window, owner of the dialogs (nullptr without one).
QWidget* owner();
// Shows a dialog centred on its owner, in front.
void showCentred(QDialog* d);

// The entry in a list whose text is `text`, or -1 (exact, case counts).
int findExact(const QComboBox* combo, const QString& text);
// The entry whose item data is `key`, or -1.
int findKey(const QComboBox* combo, long key);

}  // namespace taskform
