#pragma once
// Where things go in the calendar views, as pure functions in twips (15 to a
// pixel): the month grid and its day panel, the hour grid's appointment boxes,
// the shown week, the scroll steps and the resizable panels. The windows only
// convert these to pixels.
#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>
#include <array>

namespace calgeom {

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const Rect&) const = default;
};

// ---- Month grid ---------------------------------------------------------------

// "January" .. "December"; the month list holds these English names whatever the locale.
const std::array<QString, 12>& monthNames();
// 1 .. 12 for an English month name, 0 for any other text.
int monthNumber(const QString& englishName);
// Days of the month named in English (29 in a Gregorian leap February); 0 for any other text.
int GetDaysPerMonth(const QString& month, int year);
// Column of the month's first day: 0 Sunday .. 6 Saturday, from the date itself (no locale).
int firstWeekdayColumn(int year, int month);
// The day shown in row r (0..5), column c (0 Sunday .. 6), or 0 when the cell lies
// outside a month of n days whose first day stands in column w.
int dayInCell(int row, int col, int w, int n);

inline constexpr int kBannerHeight = 465;
inline constexpr int kCellHeight = 990;
inline constexpr int kCellPitch = 1004;
inline constexpr int kPanelWidth = 3240;
inline constexpr int kPanelHeight = 1815;

struct MonthLayout {
    Rect header;                     // lblCalHdr
    std::array<Rect, 7> weekday;     // lblWkDay(0..6)
    std::array<std::array<Rect, 6>, 7> cell;  // [column][row], column 0 Sunday
    Rect frame;                      // shpBorder
    int label1Left = 0, label1Top = 0;  // "Current Date:"
};
// The month view laid out for a window of the given inner width.
MonthLayout monthLayout(int innerWidth);
// The day panel for a click on the cell in row r, column c (0 Sunday .. 6 Saturday):
// below the cell in rows 0-3, above it in rows 4-5; right-aligned in the Saturday column.
Rect dayPanelRect(const Rect& cell, int row, int col);

// ---- Hour grid (week and day views) ------------------------------------------------

inline constexpr int kRowPitch = 675;      // rows overlap by 15 of their 690
inline constexpr int kHourCellHeight = 690;
inline constexpr int kHalfCell = 345;
inline constexpr int kGridHeight = 16250;  // picInner
inline constexpr int kDayEnd = 24 * kRowPitch;  // where a box that ends at midnight ends
inline constexpr int kMinBoxHeight = 330;  // a half-hour box: the least a box is drawn with
inline constexpr int kScrollTo8am = 5448;  // the grid's top at 8:00a on activation

inline int rowTop(int row) { return kRowPitch * row; }
// "12:00a", "1:00a" .. "11:00p" for hour 0 .. 23.
QString hourCaption(int hour);

struct BoxSpan {
    int top = 0;
    int height = 0;
    bool operator==(const BoxSpan&) const = default;
};
// The box of an appointment from `from` to `to` on its start day. Ordinary times keep
// the rows' rule: the start hour's row (half a cell lower at :30), down to the end
// hour's row (or half a cell into the next one at :30); other minutes count as the
// whole hour. A box that would come out too short to see still gets one: to the end
// of the day when it ends at 12:00 AM, or at or before its start time on a later day
// (past midnight); else the least height. Boxes stay inside the day's rows. A
// missing start counts as 12:00a, a missing end gives the least height.
BoxSpan boxSpan(const QTime& from, const QTime& to, bool endsOnLaterDay = false);

// ---- Week -------------------------------------------------------------------

// Monday of the shown week: the Monday on or before the reference date, but on a
// Sunday the Monday after it (the coming week).
QDate weekStart(const QDate& ref);
// "3 - 9 Dec, 2012" within one month, "26 Nov - 2 Dec, 2012" across two.
QString weekRangeHeader(const QDate& start, const QDate& end, const QLocale& locale);

// The scroll bar's range end (outer - inner, negative) and its steps.
struct ScrollSteps {
    int rangeEnd = 0, large = 0, small = 0;
};
ScrollSteps scrollSteps(int outerHeight, int innerHeight);

// ---- Panels ------------------------------------------------------------------

// The Quick Add panel's controls for its inner width.
struct QuickAddLayout {
    int titleWidth = 0;   // lblQckAdd
    int textWidth = 0;    // Text1, Combo1(2), Combo1(3)
    int dateWidth = 0;    // both pickers, Combo1(0), Combo1(1)
    int toLabelLeft = 0;  // Label1(2), Label1(4)
    int date2Left = 0;    // dtpDate(1), Combo1(1)
    int buttonLeft = 0;   // cmdAdd
};
inline constexpr int kQckFieldLeft = 750;
inline constexpr int kQckToLabelWidth = 255;
QuickAddLayout quickAddLayout(int innerWidth, int buttonWidth);

// The list view's header labels and list for its inner width and height.
struct ListLayout {
    Rect bar;                      // lblSubHeader(0)
    int viewLabelLeft = 0;         // lblSubHeader(1)
    int filterLeft = 0;            // cboFiltOpt
    std::array<Rect, 5> headers;   // lblHdrEvent .. lblHdrPrj (height as designed: 240)
    Rect list;                     // lvResult
    Rect frame;                    // shpResult
    std::array<int, 5> columns{};  // the list's column widths
};
ListLayout listLayout(int innerWidth, int innerHeight);

}  // namespace calgeom
