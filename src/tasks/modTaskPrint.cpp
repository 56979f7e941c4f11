/*
 * Draws the parts of a printed page. Grid draws only the lines and the row functions only the
 * text, so the caller must choose borders and y values that fit together. Each function that
 * prints text sets its own font first.
 */
#include "tasks/modTaskPrint.h"

#include "widgets/cmprinter.h"

namespace modTaskPrint {

namespace {
constexpr double kLeft = 1.3;
constexpr double kColumn = 2.95;
constexpr double kRight = 20.3;
const QString kFont = QStringLiteral("Tahoma");

// Values start at 3.0, or a little after a label that runs up to them, so the two never touch.
void toValueColumn(CmPrinter& p) { p.setX(qMax(3.0, p.x() + 0.1)); }
}  // namespace

void Header(CmPrinter& p, const QString& time, const QString& title, const QString& date) {
    p.setForeColor(Qt::black);
    p.setFont(kFont, 10);
    p.moveTo(1.3, 1.5);
    p.print(time);
    p.setFont(kFont, 14);
    // The title's width is measured in the font just set: on a page 21 wide, a title 5 wide starts
    // at 8.
    p.moveTo((p.pageWidth() - p.textWidth(title)) / 2, 1.7);
    p.print(title);
    p.setFont(kFont, 10);
    p.moveTo(1.3, 1.9);
    p.print(date);
}

void Grid(CmPrinter& p, const QList<double>& borders) {
    if (borders.isEmpty()) return;
    p.setForeColor(Qt::black);
    p.setLineWidth(0.5);
    p.line(kLeft, borders.first(), kRight, borders.first());
    // Borders 3, 4 and 6 give two rows, 3 to 4 and 4 to 6; a single border gives just the top
    // line.
    for (int i = 0; i + 1 < borders.size(); ++i) {
        const double top = borders[i], bottom = borders[i + 1];
        for (double x : {kLeft, kColumn, kRight}) p.line(x, top, x, bottom);
        p.line(kLeft, bottom, kRight, bottom);
    }
}

void Row(CmPrinter& p, double y, const QString& label, const QString& value) {
    p.setFont(kFont, 8);
    p.moveTo(1.4, y);
    p.print(label);
    // A label ending at 2.5 puts the value at 3.0, one ending at 2.95 puts it at 3.05.
    toValueColumn(p);
    p.print(value);
}

void WrappedRow(CmPrinter& p, double y, const QString& label, const QString& text) {
    p.setFont(kFont, 8);
    p.moveTo(1.4, y);
    p.print(label);
    toValueColumn(p);
    modGeneral::PrintWrapped(p, text);
}

void PageFooter(CmPrinter& p, double y) {
    p.setFont(kFont, 8);
    p.moveTo(18.5, y);
    p.print("Page " + QString::number(p.page()));
}

}  // namespace modTaskPrint
