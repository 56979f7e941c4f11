#pragma once
// Small window utilities: striped lists, whole-text selection on focus, flat
// borders, a taller drop-down list, a responsive wait and apostrophe doubling.
#include <QColor>
#include <QRect>
#include <QString>

class QAbstractItemView;
class QCalendarWidget;
class QComboBox;
class QWidget;

class QLabel;

namespace modGeneral {

// A colour written as the old colour values are: &H00BBGGRR (blue high, red low).
constexpr QRgb VbColor(quint32 bgr) { return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// The stripe colour of each window's lists.
inline const QColor kStripeContacts = QColor(VbColor(0x00F3F3ED));  // frmNames, frmContQry, frmContEntry, frmConsultants, frmConsultantEntry
inline const QColor kStripeSearch = QColor(VbColor(0x00EDDFE5));    // frmNameSrchResult, frmNameSrchContactResult, frmNameSrchConsultResult
inline const QColor kStripeHome = QColor(VbColor(0x00EEF4F0));      // frmHome
inline const QColor kStripeProjects = QColor(VbColor(0x00DEE6F0));  // frmProjEntry, frmProjects, frmProjQry
inline const QColor kStripeToDo = QColor(VbColor(0x00EEE7E0));      // frmToDoList
inline const QColor kStripeCalList = QColor(VbColor(0x00EFF2F2));   // frmCalList

// Alternating rows: rows 1, 3, 5 ... in the list's own background, rows 2, 4, 6 ... in
// the stripe colour; a list without rows loses its stripes. Failures are only logged.
void AltLVBackground(QAbstractItemView* list, const QColor& stripe);

// Selects the whole text of the focused text box, so the next keystroke replaces it.
// Any other focused control (combo box, date picker, ...) is left alone.
void highLight();
// Calls highLight whenever the given text box gets the focus.
void HighLightOnFocus(QWidget* textBox);

// Makes the combo box's opened list about this many pixels high.
void SetDropDownHeight(QComboBox* combo, int heightPixels);

// Waits the given seconds while paints and timers keep running (user input waits);
// 0 or less returns at once. For the start-up splash, before the main loop runs:
// everything after start-up waits by timed steps instead.
void Pause(double seconds);

// Doubles every apostrophe, for a text placed inside a quoted query literal.
QString FixQuotes(const QString& text);

// A window's stored normal place and size, in twips, as pixels on the available screen
// area: moved onto the area when it lies (partly) off it. False when it cannot be shown
// there (no size, or larger than the area once grown to the minimum size): the window
// then opens maximised.
bool FitPlacement(double leftTw, double topTw, double widthTw, double heightTw, const QSize& minimum,
                  const QRect& available, QRect* placement);

// The light band of the dialogs' headings (&H00DEE3E6&).
inline const QColor kBannerBand = QColor(VbColor(0x00DEE3E6));
// A bold label, in its parent's face, on a band of that colour.
QLabel* ShadedBanner(QWidget* parent, const QString& text, const QColor& band);

// Widens a control to `need` pixels so its caption is whole in the font it has:
// into the free room on its right, moving its neighbours on the same line right
// where they still fit before the next button, tall control or the parent's edge.
void WidenForCaption(QWidget* w, int need);

// Gives a month calendar's heading buttons (month, year) the text colour their own paint
// sets: else each first paint of the calendar changes their colour, and the changed
// colour paints the calendar a second time.
void SettleCalendarHeading(QCalendarWidget* calendar);
}  // namespace modGeneral

namespace modAPI {
// Gives an input control a thin flat border in place of the sunken 3-D one.
void FlatBorder(QWidget* control);
}  // namespace modAPI
