#pragma once
// Boxes bound to a text column of a limited size take no more than the column
// holds. They count as the file counts (dao::characterCount: one per code point,
// an emoji one, not two), cut only what the user types, pastes or drops (a text
// the program sets is shown whole), and cut it only where a character as shown
// ends: a base with its marks, or a joined emoji, goes in whole or not at all.
#include <QString>
#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace columnfit {

// The column's size (dao::Database::textSize); 0 for a column of any length, and
// when the size cannot be read (unknown: the box keeps the limit it had).
int columnSize(const QString& table, const QString& column);

// The box takes no more than `size` characters from the user (a line break one).
void limit(QLineEdit* box, int size);
void limit(QPlainTextEdit* box, int size);
// A box of several lines against a rule of its window's own: what the user puts in
// must leave `fits` true of the box's text.
void limit(QPlainTextEdit* box, std::function<bool(const QString&)> fits);
// Lowers the box's limit to the column's size (a tighter limit of the window's own stays).
void limitTo(QLineEdit* box, const QString& table, const QString& column);
void limitTo(QPlainTextEdit* box, const QString& table, const QString& column);
// The box's limit in characters; 0 when it has none.
int limitOf(const QLineEdit* box);
int limitOf(const QPlainTextEdit* box);

// What stays of an edit that turned `before` into `after` (the cursor at `cursor`
// after it) when `after` does not fit: the text put in is kept as far as the whole
// then fits, up to the end of a character as shown; the text around it stays as it
// was. `cursor` is where the kept text ends.
struct Kept {
    QString text;
    qsizetype cursor = 0;
};
Kept keepTyped(const QString& before, const QString& after, qsizetype cursor,
               const std::function<bool(const QString&)>& fits);

}  // namespace columnfit
