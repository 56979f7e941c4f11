#pragma once
// The one-page printouts of to-dos and notes: a header of time, title and date,
// a grid of labelled rows between x 1.3 and 20.3 cm (labels at 1.4, values from
// 3.0), all in Tahoma, never bold. Centimetres from the top left of the paper.
#include <QList>
#include <QString>

class CmPrinter;

namespace modTaskPrint {

// The time (10 pt) at 1.3, 1.5; the title (14 pt) centred on the page at y 1.7;
// the date (10 pt) at 1.3, 1.9.
void Header(CmPrinter& p, const QString& time, const QString& title, const QString& date);
// The grid's lines: the top line at borders[0], then for each row its three
// upright lines (x 1.3, 2.95 and 20.3) and its bottom line at the next border.
void Grid(CmPrinter& p, const QList<double>& borders);
// One grid row's text in 8 pt: the label at 1.4, y and the value from 3.0 on the same line.
void Row(CmPrinter& p, double y, const QString& label, const QString& value);
// The same with the value printed word-wrapped (PrintWrapped).
void WrappedRow(CmPrinter& p, double y, const QString& label, const QString& text);
// "Page " and the page number, 8 pt, at x 18.5 and y.
void PageFooter(CmPrinter& p, double y);

}  // namespace modTaskPrint
