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

}  // namespace dao
