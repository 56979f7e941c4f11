/*
 * Computes positions, sizes and captions for the calendar windows from plain numbers, dates and
 * times. No function here touches a widget or keeps state beyond the constant month names, so a
 * result depends on the arguments alone. For a month, firstWeekdayColumn and GetDaysPerMonth give
 * the w and n that dayInCell needs, and a cell from monthLayout can be handed to dayPanelRect. For
 * the hour grid, boxSpan turns two times into a top and a height through rowTop.
 */
#include "calendar/calgeometry.h"

#include <algorithm>
#include <cmath>

namespace calgeom {

const std::array<QString, 12>& monthNames() {
    static const std::array<QString, 12> names = {"January", "February", "March",     "April",   "May",      "June",
                                                  "July",    "August",   "September", "October", "November", "December"};
    return names;
}

// The match is exact, case included; the 0 for other text is what makes GetDaysPerMonth return 0
// too.
int monthNumber(const QString& englishName) {
    const auto& n = monthNames();
    for (int i = 0; i < 12; ++i)
        if (n[i] == englishName) return i + 1;
    return 0;
}

int GetDaysPerMonth(const QString& month, int year) {
    switch (monthNumber(month)) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    case 4: case 6: case 9: case 11: return 30;
    case 2: {
        // Century years are leap only when divisible by 400: 2000 has 29 days, 1900 has 28.
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    default: return 0;
    }
}

int firstWeekdayColumn(int year, int month) {
    // QDate's day of the week is ISO (Monday 1 .. Sunday 7) whatever the locale.
    return QDate(year, month, 1).dayOfWeek() % 7;
}

int dayInCell(int row, int col, int w, int n) {
    // With w = 3 and n = 31, row 0 column 3 gives 1, row 0 column 2 gives 0 (before the month) and
    // row 4 column 5 gives 31.
    const int d = 7 * row + col - w + 1;
    return d >= 1 && d <= n ? d : 0;
}

MonthLayout monthLayout(int innerWidth) {
    MonthLayout m;
    m.header = {75, kBannerHeight + 150, innerWidth - 150, 240};
    const int W = m.header.width / 7;  // the remainder dropped
    for (int k = 0; k < 7; ++k) m.weekday[k] = {m.header.left + k * W, m.header.top + 240, W, 240};
    for (int c = 0; c < 7; ++c) {
        // Neighbouring cells stay 14 twips apart: with W = 1007, column 0 runs from 75 to 1075 and
        // column 1 starts at 1089. Rows keep the same gap, pitch 1004 less height 990.
        const int left = c == 0 ? m.weekday[0].left : m.weekday[c].left + 7;
        const int width = c == 0 ? W - 7 : W - 14;
        for (int r = 0; r < 6; ++r) m.cell[c][r] = {left, m.weekday[c].top + 254 + r * kCellPitch, width, kCellHeight};
    }
    m.frame = {m.header.left - 15, m.header.top - 15, m.header.width + 30, 6540};
    m.label1Left = m.header.left;
    m.label1Top = m.frame.top + m.frame.height + 150;
    return m;
}

Rect dayPanelRect(const Rect& cell, int row, int col) {
    Rect p{cell.left, 0, kPanelWidth, kPanelHeight};
    p.top = row <= 3 ? cell.top + cell.height + 15 : cell.top - kPanelHeight - 15;
    if (col == 6) p.left = cell.left + cell.width - kPanelWidth;
    return p;
}

QString hourCaption(int hour) {
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    return QString::number(h12) + ":00" + (hour < 12 ? "a" : "p");
}

BoxSpan boxSpan(const QTime& from, const QTime& to, bool endsOnLaterDay) {
    BoxSpan b;
    const int startRow = from.isValid() ? from.hour() : 0;
    // From 9:30 to 11:00 the top is 6075 + 345 = 6420 and the ruled end 7425, so the height is
    // 1005.
    b.top = rowTop(startRow) + (from.isValid() && from.minute() == 30 ? kHalfCell : 0);
    int bottom = b.top + kMinBoxHeight;
    if (to.isValid()) {
        const int endRow = to.hour();
        const int ruled = to.minute() == 30 ? rowTop(endRow + 1) - kHalfCell : rowTop(endRow);
        const bool runsPastMidnight = to == QTime(0, 0) || (endsOnLaterDay && from.isValid() && to <= from);
        // Height alone does not settle it: 9:45 to 9:30 the next day measures 330 by the rows'
        // rule, yet its box must run on to kDayEnd.
        if (ruled - b.top >= kMinBoxHeight && !runsPastMidnight) return {b.top, ruled - b.top};
        if (runsPastMidnight) bottom = kDayEnd;
    }
    b.height = std::max(kMinBoxHeight, bottom - b.top);
    if (b.top + b.height > kDayEnd) b.top = std::max(0, kDayEnd - b.height);
    return b;
}

QDate weekStart(const QDate& ref) {
    const int wd = ref.dayOfWeek();  // Monday 1 .. Sunday 7
    return wd == 7 ? ref.addDays(1) : ref.addDays(1 - wd);
}

QString weekRangeHeader(const QDate& start, const QDate& end, const QLocale& locale) {
    const QString tail = locale.toString(end, "d MMM, yyyy");
    if (start.month() == end.month()) return locale.toString(start, "d") + " - " + tail;
    return locale.toString(start, "d MMM") + " - " + tail;
}

ScrollSteps scrollSteps(int outerHeight, int innerHeight) {
    return {outerHeight - innerHeight, int(std::lround(outerHeight / 7.0)), int(std::lround(outerHeight / 9.6))};
}

QuickAddLayout quickAddLayout(int W, int buttonWidth) {
    QuickAddLayout q;
    q.titleWidth = W;
    q.textWidth = W - 840;
    // The 1230 is the field's left edge 750, the label's 255 and three gaps of 75. For W = 3000
    // each picker is 885 wide and the second spans 2040 to 2925.
    q.dateWidth = (W - 1230) / 2;
    q.toLabelLeft = kQckFieldLeft + q.dateWidth + 75;
    q.date2Left = q.toLabelLeft + kQckToLabelWidth + 75;
    q.buttonLeft = (W - buttonWidth) / 2;
    return q;
}

ListLayout listLayout(int W, int H) {
    ListLayout l;
    l.bar = {150, 615, W - 300, 240};
    l.viewLabelLeft = l.bar.left + 1425;
    l.filterLeft = l.bar.left + 1950;
    static constexpr double share[5] = {0.24, 0.15, 0.15, 0.23, 0.23};
    int left = l.bar.left;
    for (int i = 0; i < 5; ++i) {
        const int w = int(std::lround(share[i] * W));
        l.headers[i] = {left, l.bar.top + 465, w, 240};
        left += w;
        l.columns[i] = int(std::lround((W - 565) * share[i]));
    }
    l.list = {l.headers[0].left, l.headers[0].top + 240, W - 300, H - 1785};
    // The list starts 240 below the headers' top, so 255 up and 270 more height leave a 15 twip
    // margin around headers and list together.
    l.frame = {l.list.left - 15, l.list.top - 255, l.list.width + 30, l.list.height + 270};
    return l;
}

}  // namespace calgeom
