#pragma once
// The one-page record sheets (the contact and the project report), drawn on a
// started centimetre printer: the header, the profile grid of caption and value
// rows, sections with their double rule and column headings, rows of cells,
// the user-field rows and the page number at the foot. Each sheet gives its
// own texts and places; the grid, rules and steps are the sheets' common ones.
#include <QList>
#include <QString>

#include "widgets/cmprinter.h"
#include "foundation/recordset.h"

namespace printsheet {

// The face every sheet prints in.
inline const QString kFont = QStringLiteral("Tahoma");
// The ends of the rules across the sheet, and the top of the page number.
constexpr double kLeft = 1.3, kRight = 20.3;
constexpr double kFooterY = 26.3;
// Rows one below the other in a list.
constexpr double kRowStep = 0.35;

// False for a row that would run into the page number: it is left out.
inline bool fits(double y) { return y < kFooterY - 0.4; }

// The header in black, 10 points: the time at the top left, the title centred
// across the page in 14 points, the date under the time; then an empty line,
// where the profile's heading starts.
void header(CmPrinter& p, const QString& time, const QString& title, const QString& date);

// The profile's heading in bold 8 points at the printer's line (left 1.4 cm),
// the rule across the sheet under it, and the grid's frame for that many rows
// from 1.3 cm to right, with the line between the captions and the values.
// Leaves the font regular.
void profileFrame(CmPrinter& p, const QString& heading, double right, int rows);
struct ProfileRow {
    QString caption;
    QString value;
};
// The rows of the grid: the line under each row but the last (the frame's edge),
// every caption, then every value.
void profileRows(CmPrinter& p, double right, const QList<ProfileRow>& rows);

// A section's heading at (x, top), in the printer's font, and the double rule
// across the sheet under it (0.4 and 0.46 cm below top).
void sectionHeading(CmPrinter& p, double x, double top, const QString& heading);

// One printed cell of a row: its left edge and its text.
struct Cell {
    double x;
    QString text;
};
// A row of cells on the line y: the first at its place, each further one from
// its left edge on the line where the previous one ended; then the next line.
void cells(CmPrinter& p, double y, const QList<Cell>& row);
// Column headings on the line y with a rule across the sheet 0.4 cm below;
// the printer's line is then the one after the headings.
void columnHeadings(CmPrinter& p, double y, const QList<Cell>& headings);

// The user fields of a record set with the columns fkUserFld and Value: one row
// each from top down (name at 1.4 cm, value at 10.3 cm); a row without a field
// name, or past the foot, still takes its place but prints nothing.
void userFieldRows(CmPrinter& p, dao::Recordset& rs, double top);
// The same for rows already read.
struct FieldRow {
    bool named = false;  // the row has a field name
    QString field, value;
};
void userFieldRows(CmPrinter& p, const QVector<FieldRow>& rows, double top);

// "Page " and the page number at the foot, regular 8 points.
void pageNumber(CmPrinter& p);

}  // namespace printsheet
