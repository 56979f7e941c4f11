#pragma once
// Base64 (RFC 4648, one line) of a text's Windows-1252 bytes, and back.
#include <QByteArray>
#include <QString>

namespace modEncrypt {
// The Base64 form of the text's bytes; a character outside Windows-1252 counts as "?".
QString Base64Encode(const QString& text);
// The text whose bytes the input encodes; blanks and line breaks are ignored.
// Anything that is not well-formed Base64 gives an empty text.
QString Base64Decode(const QString& text);

// Windows-1252 bytes of a text and the text of such bytes.
QByteArray ToAnsi(const QString& text);
QString FromAnsi(const QByteArray& bytes);
}  // namespace modEncrypt
