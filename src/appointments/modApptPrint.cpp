/*
 * Draws an appointment on a printer page at fixed centimetre positions. PrintSheet writes the
 * heading first, then a table from a list of rows that carry their own top and bottom, and last
 * the page number. It neither starts nor ends the document.
 */
#include "appointments/modApptPrint.h"

#include "widgets/cmprinter.h"

namespace modApptPrint {

namespace {
const QString kFont = QStringLiteral("Tahoma");
constexpr double kLeft = 1.3, kColumn = 2.95, kRight = 20.3;

// A value starts at 3.0, or just after a label that runs up to it.
void toValueColumn(CmPrinter& p) { p.setX(qMax(3.0, p.x() + 0.1)); }
}  // namespace

void PrintSheet(CmPrinter& p, const Sheet& s) {
    const QString title = s.subject.isEmpty() ? QStringLiteral("Appointment") : s.subject;
    p.setForeColor(Qt::black);
    p.setFont(kFont, 10);
    p.moveTo(1.3, 1.5);
    p.print(s.time);
    p.setFont(kFont, 14);
    // The font is set before this line because textWidth measures in the current one. A 5 cm title
    // on a 21 cm page starts at (21 - 5) / 2 = 8 cm.
    p.moveTo((p.pageWidth() - p.textWidth(title)) / 2, 1.7);
    p.print(title);
    p.setFont(kFont, 10);
    p.moveTo(1.3, 1.9);
    p.print(s.date);

    p.setFont(kFont, 8);
    struct Row {
        double top, bottom;
        const char* label;
        const QString& value;
    };
    // Each bottom equals the next top, so the rows share a rule. The last row must stay the
    // description, as the loop picks it by position for wrapping.
    const Row rows[] = {{2.6, 3.08, "Project", s.project},
                        {3.08, 3.56, "Contact", s.contact},
                        {3.56, 4.04, "From", s.from},
                        {4.04, 4.52, "To", s.to},
                        {4.52, 13.52, "Description", s.description}};
    p.line(kLeft, 2.6, kRight, 2.6);
    for (const Row& r : rows) {
        for (double x : {kLeft, kColumn, kRight}) p.line(x, r.top, x, r.bottom);
        p.line(kLeft, r.bottom, kRight, r.bottom);
        p.moveTo(1.4, r.top + 0.05);
        p.print(QString::fromLatin1(r.label));
        toValueColumn(p);
        if (&r == &rows[4]) modGeneral::PrintWrapped(p, r.value);
        else p.print(r.value);
    }

    p.moveTo(18.5, 26.3);
    p.print("Page " + QString::number(p.page()));
}

}  // namespace modApptPrint
