#pragma once
// Characters as the file and the eye count them. SQLite's length() counts code
// points (an emoji one, where Qt counts two UTF-16 units); what the eye sees as one
// character may be several of them: a base with its marks, a joined emoji, a flag.
#include <QList>
#include <QString>

namespace dao {

// The characters of `text` as a text column counts them.
int characterCount(const QString& text);

// The places in `text` after `from`, up to `to`, where a character as shown ends
// (Unicode's grapheme clusters), in order.
QList<qsizetype> characterEnds(const QString& text, qsizetype from, qsizetype to);

// Names sort by their letters without accents ("Ärger" beside "Arger", "ß" as "ss", "Æ" as
// "AE"), case aside: the letters of code page 1252 and of Latin Extended-A folded to
// their base letters, and the combining accents left out. nameOrderSql() is that order as
// an SQL expression of a text column made of SQLite's built-in replace() and GLOB and its
// NOCASE only, so every SQLite program computes it alike and keeps an index on it sound;
// the indexes in the file hold it, so it never changes without new indexes.
// nameOrderKey() folds a text in C++ exactly as the expression does, for values compared
// with it.
QString nameOrderSql(const QString& column);
// The column whose names' order `sql` holds whole at `at` (as nameOrderSql() wrote it),
// else empty: that text SQLite reads as it is.
QString nameOrderColumnAt(QStringView sql, qsizetype at = 0);
QString nameOrderKey(const QString& text);

}  // namespace dao
