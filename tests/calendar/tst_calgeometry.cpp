// Where the calendar views put things, in twips: month grids, the day panel,
// the week's boxes, the shown week and its header, the scroll steps and the
// resizable panels.
#include <QtTest>

#include "calendar/calappts.h"
#include "calendar/calgeometry.h"
#include "foundation/vbformat.h"

using namespace calgeom;

// Checks the calculations behind the calendar views with plain numbers, without opening a window.
// Positions are in twips, with hour rows 675 apart and month columns counted from Sunday as 0.
// Most tests call one function and compare it with values worked out by hand;
// boxesStayInsideTheDay and the last test also run through whole ranges of times. BoxSpan is
// declared as a meta type because the rows of boxes_data carry it as a column.
Q_DECLARE_METATYPE(calgeom::BoxSpan)

class tst_CalGeometry : public QObject {
    Q_OBJECT
private slots:
    void daysPerMonth_data();
    void daysPerMonth();
    void thirtyOneDaysFromSaturdayUseSixRows();
    void februaryFromSundayFillsFourRows();
    void weekdayIgnoresTheLocale();
    void monthLayoutFollowsTheWidth_data();
    void monthLayoutFollowsTheWidth();
    void dayPanelPlacement_data();
    void dayPanelPlacement();
    void hourCaptions();
    void boxes_data();
    void boxes();
    void boxesStayInsideTheDay();
    void weekStart_data();
    void weekStart();
    void weekHeader_data();
    void weekHeader();
    void scrollSteps();
    void quickAddPanel();
    void listLayout();
    void texts();
};

// The year matters only for February. 2100 is divisible by 100 but not by 400 and has 28 days,
// while 2000 and 2400 have 29.
void tst_CalGeometry::daysPerMonth_data() {
    QTest::addColumn<QString>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("days");
    QTest::newRow("January") << "January" << 2013 << 31;
    QTest::newRow("April") << "April" << 2013 << 30;
    QTest::newRow("December") << "December" << 2013 << 31;
    QTest::newRow("Feb 2012 leap") << "February" << 2012 << 29;
    QTest::newRow("Feb 2013") << "February" << 2013 << 28;
    QTest::newRow("Feb 2100 not leap") << "February" << 2100 << 28;
    QTest::newRow("Feb 2400 leap") << "February" << 2400 << 29;
    QTest::newRow("Feb 2000 leap") << "February" << 2000 << 29;
    // A name that is no month gives 0 days rather than an error.
    QTest::newRow("other text") << "Febuary" << 2012 << 0;
}

void tst_CalGeometry::daysPerMonth() {
    QFETCH(QString, month);
    QFETCH(int, year);
    QFETCH(int, days);
    QCOMPARE(GetDaysPerMonth(month, year), days);
}

void tst_CalGeometry::thirtyOneDaysFromSaturdayUseSixRows() {
    // January 2022 begins on a Saturday.
    const int w = firstWeekdayColumn(2022, 1);
    QCOMPARE(w, 6);
    const int n = GetDaysPerMonth("January", 2022);
    // The first row holds nothing before the 1st; 0 stands for an empty cell.
    for (int c = 0; c < 6; ++c) QCOMPARE(dayInCell(0, c, w, n), 0);
    QCOMPARE(dayInCell(0, 6, w, n), 1);
    QCOMPARE(dayInCell(1, 0, w, n), 2);
    // A cell's day is row x 7 + column - first column + 1, here 5 x 7 + 0 - 6 + 1 = 30. Results
    // outside 1 to 31 give 0.
    QCOMPARE(dayInCell(5, 0, w, n), 30);
    QCOMPARE(dayInCell(5, 1, w, n), 31);
    for (int c = 2; c < 7; ++c) QCOMPARE(dayInCell(5, c, w, n), 0);
    // Every day stands in exactly one cell.
    QList<int> seen;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 7; ++c)
            if (int d = dayInCell(r, c, w, n)) seen << d;
    QCOMPARE(seen.size(), 31);
    // The cells were read row by row, so this proves the order as well as that no day is missing
    // or doubled.
    for (int d = 1; d <= 31; ++d) QCOMPARE(seen[d - 1], d);
}

void tst_CalGeometry::februaryFromSundayFillsFourRows() {
    // February 2026 begins on a Sunday and has 28 days.
    const int w = firstWeekdayColumn(2026, 2);
    QCOMPARE(w, 0);
    const int n = GetDaysPerMonth("February", 2026);
    QCOMPARE(dayInCell(0, 0, w, n), 1);
    QCOMPARE(dayInCell(3, 6, w, n), 28);
    // 28 days from column 0 fill exactly rows 0 to 3, so the last two rows stay empty.
    for (int r = 4; r < 6; ++r)
        for (int c = 0; c < 7; ++c) QCOMPARE(dayInCell(r, c, w, n), 0);
    // A month that begins on a Monday leaves the first Sunday empty (June 2026).
    QCOMPARE(firstWeekdayColumn(2026, 6), 1);
    QCOMPARE(dayInCell(0, 0, 1, 30), 0);
    QCOMPARE(dayInCell(0, 1, 1, 30), 1);
}

void tst_CalGeometry::weekdayIgnoresTheLocale() {
    const QLocale before;
    // These locales begin their week on Monday, Sunday and Saturday. The column must count from
    // Sunday under each of them.
    for (const QLocale& l : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates),
                             QLocale(QLocale::Arabic, QLocale::Egypt)}) {
        QLocale::setDefault(l);
        QCOMPARE(firstWeekdayColumn(2022, 1), 6);
        QCOMPARE(firstWeekdayColumn(2100, 2), 1);  // 1 February 2100 is a Monday
        QCOMPARE(firstWeekdayColumn(2400, 2), 2);  // 1 February 2400 is a Tuesday
    }
    // The default locale belongs to the whole program, so it is put back for the tests that
    // follow.
    QLocale::setDefault(before);
}

void tst_CalGeometry::monthLayoutFollowsTheWidth_data() {
    QTest::addColumn<int>("w");
    QTest::newRow("12000") << 12000;
    QTest::newRow("15000") << 15000;
    QTest::newRow("17940") << 17940;
}

void tst_CalGeometry::monthLayoutFollowsTheWidth() {
    QFETCH(int, w);
    const MonthLayout m = monthLayout(w);
    QCOMPARE(m.header, (Rect{75, 615, w - 150, 240}));
    // Integer division: at 12000 a column is 11850 / 7 = 1692 wide, and the 6 twips left over stay
    // at the right edge.
    const int W = (w - 150) / 7;
    for (int k = 0; k < 7; ++k) QCOMPARE(m.weekday[k], (Rect{75 + k * W, 855, W, 240}));
    for (int r = 0; r < 6; ++r) {
        // The first column is inset on its right side only, the others by 7 on both sides, which
        // leaves 14 between neighbours. The rows match: 990 high and 1004 apart also leave 14.
        QCOMPARE(m.cell[0][r], (Rect{75, 1109 + 1004 * r, W - 7, 990}));
        for (int k = 1; k < 7; ++k) QCOMPARE(m.cell[k][r], (Rect{75 + k * W + 7, 1109 + 1004 * r, W - 14, 990}));
    }
    // The last row ends at 1109 + 5 x 1004 + 990 = 7119, inside the frame's bottom at 600 + 6540 =
    // 7140.
    QCOMPARE(m.frame, (Rect{60, 600, w - 120, 6540}));
    QCOMPARE(m.frame.right(), w - 60);
    QCOMPARE(m.label1Top, 600 + 6540 + 150);
    QCOMPARE(m.label1Left, 75);
}

void tst_CalGeometry::dayPanelPlacement_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    const MonthLayout m = monthLayout(12000);
    const Rect wed3 = m.cell[3][3], sat4 = m.cell[6][4], sun5 = m.cell[0][5], sat0 = m.cell[6][0];
    // Down to row 3 the panel opens 15 below its cell. At row 3 it starts at 4121 + 990 + 15 =
    // 5126 and ends at 6941, still within the month's frame.
    QTest::newRow("row 3 below") << 3 << 3 << wed3.left << wed3.top + 990 + 15;
    // Below row 4 the panel would end at 7945, past the frame, so it opens above. On Saturday it
    // lines up with the cell's right edge: from the left edge, 10234 + 3240 would run past the
    // width of 12000.
    QTest::newRow("row 4 above, Saturday right-aligned") << 4 << 6 << sat4.right() - 3240 << sat4.top - 1815 - 15;
    QTest::newRow("row 5 above") << 5 << 0 << 75 << sun5.top - 1830;
    QTest::newRow("row 0 Saturday") << 0 << 6 << sat0.right() - 3240 << sat0.bottom() + 15;
}

void tst_CalGeometry::dayPanelPlacement() {
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(int, left);
    QFETCH(int, top);
    // The cells are indexed by column first, while dayPanelRect takes the row first.
    const Rect p = dayPanelRect(monthLayout(12000).cell[col][row], row, col);
    QCOMPARE(p, (Rect{left, top, 3240, 1815}));
}

void tst_CalGeometry::hourCaptions() {
    // Hours 0 and 12 both read 12 and differ only in the letter.
    QCOMPARE(hourCaption(0), QString("12:00a"));
    QCOMPARE(hourCaption(1), QString("1:00a"));
    QCOMPARE(hourCaption(11), QString("11:00a"));
    QCOMPARE(hourCaption(12), QString("12:00p"));
    QCOMPARE(hourCaption(13), QString("1:00p"));
    QCOMPARE(hourCaption(23), QString("11:00p"));
    QCOMPARE(rowTop(8), 5400);
    // The last row starts at 23 x 675 = 15525 and its cell is 690 high, 15 more than the distance
    // between rows.
    QCOMPARE(rowTop(23) + kHourCellHeight, 16215);
}

// A box starts at its hour x 675, plus 345 when the minutes are exactly 30. It ends at its end
// hour x 675, plus 330 for a half hour. No box is lower than 330 or ends after 16200, which is 24
// x 675.
void tst_CalGeometry::boxes_data() {
    QTest::addColumn<QTime>("from");
    QTest::addColumn<QTime>("to");
    QTest::addColumn<bool>("laterDay");
    QTest::addColumn<calgeom::BoxSpan>("box");
    // The rows' own rule.
    QTest::newRow("8:00-9:00") << QTime(8, 0) << QTime(9, 0) << false << BoxSpan{5400, 675};
    // The top is 5400 + 345 = 5745 and the end 6075 + 330 = 6405, which makes 660.
    QTest::newRow("8:30-9:30") << QTime(8, 30) << QTime(9, 30) << false << BoxSpan{5745, 660};
    QTest::newRow("8:00-8:30") << QTime(8, 0) << QTime(8, 30) << false << BoxSpan{5400, 330};
    // Minutes other than 30 are dropped, so this counts as 8:00 to 9:00.
    QTest::newRow("8:15-9:45 whole hours") << QTime(8, 15) << QTime(9, 45) << false << BoxSpan{5400, 675};
    QTest::newRow("12:15 AM row 0") << QTime(0, 15) << QTime(1, 0) << false << BoxSpan{0, 675};
    QTest::newRow("12:45 PM row 12") << QTime(12, 45) << QTime(14, 0) << false << BoxSpan{8100, 1350};
    QTest::newRow("to 11:00 PM") << QTime(22, 0) << QTime(23, 0) << false << BoxSpan{14850, 675};
    QTest::newRow("11:00-11:30 PM") << QTime(23, 0) << QTime(23, 30) << false << BoxSpan{15525, 330};
    // The later day changes nothing here, because the end time is after the start time.
    QTest::newRow("across days, ordinary times") << QTime(9, 0) << QTime(11, 0) << true << BoxSpan{6075, 1350};
    // Boxes the rule leaves invisible.
    QTest::newRow("8:00-8:45 too short") << QTime(8, 0) << QTime(8, 45) << false << BoxSpan{5400, 330};
    QTest::newRow("8:30-8:45 ends inside start half") << QTime(8, 30) << QTime(8, 45) << false << BoxSpan{5745, 330};
    // An end at midnight means the end of the day even without the later day: 16200 - 14175 =
    // 2025.
    QTest::newRow("ends 12:00 AM") << QTime(21, 0) << QTime(0, 0) << false << BoxSpan{14175, 2025};
    // An end before the start, but on a later day, fills the rest of this one: 16200 - 14850 =
    // 1350. On the same day, as in the next row, it gets the minimum instead.
    QTest::newRow("10 PM to 2 AM next day") << QTime(22, 0) << QTime(2, 0) << true << BoxSpan{14850, 1350};
    QTest::newRow("end before start, same day") << QTime(10, 0) << QTime(9, 0) << false << BoxSpan{6750, 330};
    QTest::newRow("end equals start") << QTime(10, 0) << QTime(10, 0) << false << BoxSpan{6750, 330};
    QTest::newRow("ends 11:30 PM") << QTime(22, 0) << QTime(23, 30) << false << BoxSpan{14850, 1005};
    // The lowest box there is: 15525 + 345 = 15870, and 330 more reaches 16200 exactly.
    QTest::newRow("11:30-11:45 PM kept in the day") << QTime(23, 30) << QTime(23, 45) << false << BoxSpan{15870, 330};
    QTest::newRow("no end") << QTime(8, 0) << QTime() << false << BoxSpan{5400, 330};
    // A missing start counts as midnight, so the box runs from 0 to 2 x 675 = 1350.
    QTest::newRow("no start") << QTime() << QTime(2, 0) << false << BoxSpan{0, 1350};
}

void tst_CalGeometry::boxes() {
    QFETCH(QTime, from);
    QFETCH(QTime, to);
    QFETCH(bool, laterDay);
    QFETCH(calgeom::BoxSpan, box);
    const BoxSpan got = boxSpan(from, to, laterDay);
    QCOMPARE(got.top, box.top);
    QCOMPARE(got.height, box.height);
}

void tst_CalGeometry::boxesStayInsideTheDay() {
    // Both times run through the 48 half hours of a day, with and without a later day, which makes
    // 4608 cases, among them ends before their starts.
    for (int a = 0; a < 48; ++a)
        for (int b = 0; b < 48; ++b)
            for (bool later : {false, true}) {
                const BoxSpan s = boxSpan(QTime(a / 2, (a % 2) * 30), QTime(b / 2, (b % 2) * 30), later);
                QVERIFY2(s.height >= kMinBoxHeight, qPrintable(QString("%1 %2").arg(a).arg(b)));
                QVERIFY(s.top >= 0);
                QVERIFY(s.top + s.height <= kDayEnd);
            }
}

void tst_CalGeometry::weekStart_data() {
    QTest::addColumn<QDate>("ref");
    QTest::addColumn<QDate>("monday");
    QTest::newRow("Wednesday") << QDate(2012, 12, 5) << QDate(2012, 12, 3);
    QTest::newRow("Monday") << QDate(2012, 12, 3) << QDate(2012, 12, 3);
    QTest::newRow("Thursday") << QDate(2012, 12, 6) << QDate(2012, 12, 3);
    QTest::newRow("Saturday") << QDate(2012, 12, 8) << QDate(2012, 12, 3);
    // Only Sunday moves forward. Saturday the 8th still goes back to the 3rd, while Sunday the 9th
    // goes on to the 10th.
    QTest::newRow("Sunday shows the coming week") << QDate(2012, 12, 9) << QDate(2012, 12, 10);
    QTest::newRow("across a year") << QDate(2014, 1, 1) << QDate(2013, 12, 30);
}

void tst_CalGeometry::weekStart() {
    QFETCH(QDate, ref);
    QFETCH(QDate, monday);
    // The qualifier is needed: inside the class the plain name means the test slot, which hides
    // the function. The same holds for scrollSteps and listLayout.
    QCOMPARE(calgeom::weekStart(ref), monday);
}

// The first month is left out when both ends share it, and the year appears once, taken from the
// last day: a week from 30 December 2013 reads 2014.
void tst_CalGeometry::weekHeader_data() {
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QString>("text");
    QTest::newRow("one month") << QDate(2012, 12, 3) << "3 - 9 Dec, 2012";
    QTest::newRow("two months") << QDate(2012, 11, 26) << "26 Nov - 2 Dec, 2012";
    QTest::newRow("two years") << QDate(2013, 12, 30) << "30 Dec - 5 Jan, 2014";
}

void tst_CalGeometry::weekHeader() {
    QFETCH(QDate, start);
    QFETCH(QString, text);
    QCOMPARE(weekRangeHeader(start, start.addDays(6), QLocale(QLocale::English, QLocale::UnitedKingdom)), text);
}

void tst_CalGeometry::scrollSteps() {
    const ScrollSteps s = calgeom::scrollSteps(6645, kGridHeight);
    // The range ends below zero because scrolling moves the grid upwards.
    QCOMPARE(s.rangeEnd, -9605);
    QCOMPARE(s.large, 949);
    QCOMPARE(s.small, 692);
    // 8:00a is the first row shown, its label whole.
    QCOMPARE(kScrollTo8am - rowTop(8), 48);
}

void tst_CalGeometry::quickAddPanel() {
    const QuickAddLayout q = quickAddLayout(11330, 1215);
    QCOMPARE(q.titleWidth, 11330);
    QCOMPARE(q.textWidth, 10490);
    QCOMPARE(q.dateWidth, 5050);
    QCOMPARE(q.toLabelLeft, 750 + 5050 + 75);
    QCOMPARE(q.date2Left, q.toLabelLeft + kQckToLabelWidth + 75);
    // The button is centred by its width, the second argument: (11330 - 1215) / 2 = 5057, rounded
    // down.
    QCOMPARE(q.buttonLeft, 5057);
}

void tst_CalGeometry::listLayout() {
    const ListLayout l = calgeom::listLayout(12000, 8000);
    QCOMPARE(l.bar, (Rect{150, 615, 11700, 240}));
    QCOMPARE(l.viewLabelLeft, 1575);
    QCOMPARE(l.filterLeft, 2100);
    // The headers take 24, 15, 15, 23 and 23 percent of the full width of 12000, each starting
    // where the one before it ends.
    const int widths[5] = {2880, 1800, 1800, 2760, 2760};
    int left = 150;
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(l.headers[i], (Rect{left, 1080, widths[i], 240}));
        left += widths[i];
    }
    QCOMPARE(l.list, (Rect{150, 1320, 11700, 6215}));
    // The frame stands 15 outside the headers and list on each side: it starts at 1080 - 15 and
    // ends at 1320 + 6215 + 15 = 7550.
    QCOMPARE(l.frame, (Rect{135, 1065, 11730, 6485}));
    // The same shares of a smaller width, 11435, with fractions dropped: 24 percent is 2744.4 and
    // gives 2744.
    const int cols[5] = {2744, 1715, 1715, 2630, 2630};  // (12000 - 565) x the shares
    for (int i = 0; i < 5; ++i) QCOMPARE(l.columns[i], cols[i]);
}

void tst_CalGeometry::texts() {
    QCOMPARE(calappts::monthEntryText(QTime(9, 5), "Dentist"), QString("9:05 AM \nDentist\n"));
    // An empty subject keeps its line in a month entry, unlike the empty parts of a box text
    // further down.
    QCOMPARE(calappts::monthEntryText(QTime(13, 30), ""), QString("1:30 PM \n\n"));
    QCOMPARE(calappts::monthEntryText(QTime(), "Call"), QString("No Time\nCall\n"));
    // Each minute of the day is compared with vb::Format, so the time text in a month entry must
    // agree with that format throughout, midnight and noon included.
    for (int m = 0; m < 24 * 60; ++m) {
        const QTime t(m / 60, m % 60);
        QCOMPARE(calappts::monthEntryText(t, "x"), vb::Format(t, "h:nn AMPM") + " \nx\n");
    }
    QCOMPARE(calappts::shortTime(QTime(8, 0)), QString("8:00a"));
    QCOMPARE(calappts::shortTime(QTime(13, 30)), QString("1:30p"));
    QCOMPARE(calappts::shortTime(QTime(0, 5)), QString("12:05a"));
    QCOMPARE(calappts::shortTime(QTime(12, 0)), QString("12:00p"));
    QCOMPARE(calappts::shortTime(QTime(22, 9)), QString("10:09p"));
    QCOMPARE(calappts::shortTime(QTime(11, 59)), QString("11:59a"));
    QCOMPARE(calappts::boxText(QTime(8, 0), QTime(9, 0), "Review", "Smith, Ann", "Roof"),
             QString("8:00a - 9:00a\nReview\nSmith, Ann\nRoof"));
    // The empty contact leaves no blank line, and the notes come last.
    QCOMPARE(calappts::boxText(QTime(8, 0), QTime(9, 0), "Review", "", "Roof", "notes"),
             QString("8:00a - 9:00a\nReview\nRoof\nnotes"));
    QCOMPARE(calappts::countStatus(3), QString("There are 3 appointments listed for this date range."));
}

// The guiless main creates only a QCoreApplication, which is enough because no widget is used
// here.
QTEST_GUILESS_MAIN(tst_CalGeometry)
#include "tst_calgeometry.moc"
