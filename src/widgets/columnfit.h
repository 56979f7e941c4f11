#pragma once
// Boxes bound to a text column of a limited size take no more than the column
// holds: the size is read from the open database, and a cut never splits a
// character of two UTF-16 units (an emoji), which would be stored broken.
#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace columnfit {

// The column's size (dao::Database::textSize); 0 for a column of any length, and
// when the size cannot be read (unknown: the box keeps the limit it had).
int columnSize(const QString& table, const QString& column);

// Lowers the box's maxLength to the column's size (a tighter limit of the window's own
// stays) and keeps its text whole at the cut.
void limitTo(QLineEdit* box, const QString& table, const QString& column);
// The same for a box of several lines (a line break counts as one unit); `size`
// 0 reads it from the column.
void limitTo(QPlainTextEdit* box, const QString& table, const QString& column);
void limitTo(QPlainTextEdit* box, int size);

}  // namespace columnfit
