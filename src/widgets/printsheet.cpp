/*
 * Lays out a record sheet piece by piece on a printer that the caller has started and will end.
 * The printer's font and current line carry over from one call to the next: the profile heading is
 * printed on the line where the header stopped, and the grid rows use the regular 8 points the
 * frame leaves behind. So header, profileFrame and profileRows belong in that order, while
 * pageNumber sets its own font and place.
 */
#include "widgets/printsheet.h"

namespace printsheet {

namespace {
// The profile grid: its top, the height of a row, the captions' and the values' left edges.
constexpr double kGridTop = 3.15;
constexpr double kGridRow = 0.48;
constexpr double kCaptionX = 1.4;
constexpr double kDividerX = 3.65;
constexpr double kValueX = 3.75;
// A row's text starts a little below its top line.
constexpr double kTextDrop = 0.05;
}  // namespace

void header(CmPrinter& p, const QString& time, const QString& title, const QString& date) {
    p.setForeColor(Qt::black);
    p.setFont(kFont, 10, false);
    p.moveTo(1.3, 1.5);
    p.print(time);
    p.setFontSize(14);
    // The width is measured in the current font, so the 14 points must be set first. A title 5 cm
    // wide on a 21 cm page starts at 8 cm.
    p.moveTo((p.pageWidth() - p.textWidth(title)) / 2, 1.7);
    p.printLine(title);
    p.setFontSize(10);
    p.moveTo(1.3, 1.9);
    p.printLine(date);
    p.printLine();
}

void profileFrame(CmPrinter& p, const QString& heading, double right, int rows) {
    const double bottom = kGridTop + kGridRow * rows;
    p.setFont(kFont, 8, true);
    p.moveTo(kCaptionX, p.y());
    p.printLine(heading);
    p.line(kLeft, 3.1, kRight, 3.1);
    p.box(kLeft, kGridTop, right, bottom);
    p.line(kDividerX, kGridTop, kDividerX, bottom);
    p.setFontBold(false);
}

// The row count must match the one given to profileFrame, or the lines miss the frame. The third
// row (k = 2) has its text at 3.15 + 0.05 + 0.96 = 4.16.
void profileRows(CmPrinter& p, double right, const QList<ProfileRow>& rows) {
    const int n = int(rows.size());
    for (int k = 0; k < n; ++k) {
        if (k + 1 < n) {
            const double y = kGridTop + kGridRow * (k + 1);
            p.line(kLeft, y, right, y);
        }
        p.moveTo(kCaptionX, kGridTop + kTextDrop + kGridRow * k);
        p.printLine(rows[k].caption);
    }
    for (int k = 0; k < n; ++k) {
        p.moveTo(kValueX, kGridTop + kTextDrop + kGridRow * k);
        p.printLine(rows[k].value);
    }
}

void sectionHeading(CmPrinter& p, double x, double top, const QString& heading) {
    p.moveTo(x, top);
    p.printLine(heading);
    p.line(kLeft, top + 0.4, kRight, top + 0.4);
    p.line(kLeft, top + 0.46, kRight, top + 0.46);
}

void cells(CmPrinter& p, double y, const QList<Cell>& row) {
    for (int i = 0; i < row.size(); ++i) {
        // Only the first cell sets y; an empty row prints nothing and leaves the printer's line
        // alone.
        if (i == 0) p.moveTo(row[i].x, y);
        else p.setX(row[i].x);
        if (i + 1 < row.size()) p.print(row[i].text);
        else p.printLine(row[i].text);
    }
}

void columnHeadings(CmPrinter& p, double y, const QList<Cell>& headings) {
    cells(p, y, headings);
    const double after = p.y();
    p.line(kLeft, y + 0.4, kRight, y + 0.4);
    p.setY(after);
}

void userFieldRows(CmPrinter& p, dao::Recordset& rs, double top) {
    QVector<FieldRow> rows;
    // Reads from the current record and leaves the set at its end.
    for (; !rs.eof(); rs.moveNext())
        rows.append({!rs.isNull("fkUserFld"), rs.text("fkUserFld"), rs.text("Value")});
    userFieldRows(p, rows, top);
}

void userFieldRows(CmPrinter& p, const QVector<FieldRow>& rows, double top) {
    // With top at 20, the 17th row at 25.6 still fits below the limit of 25.9; the 18th at 25.95
    // does not.
    double y = top;
    for (const FieldRow& r : rows) {
        // A row without a field name still takes its place.
        if (r.named && fits(y)) cells(p, y, {{kCaptionX, r.field}, {10.3, r.value}});
        y += kRowStep;
    }
}

void pageNumber(CmPrinter& p) {
    p.setFont(kFont, 8, false);
    p.moveTo(18.5, kFooterY);
    p.printLine("Page " + QString::number(p.page()));
}

}  // namespace printsheet
