/*
 * Turns text into Base64 and back by way of Windows-1252 bytes. Encoding goes through ToAnsi and
 * then takes three bytes at a time; decoding checks the input, rebuilds the bytes group by group
 * and hands them to FromAnsi. A character the code page lacks has already become "?" before it is
 * encoded, so such a text does not survive the round trip. No state is kept between calls.
 */
#include "shell/modEncrypt.h"

namespace modEncrypt {

namespace {
// 0x80..0x9F of Windows-1252; the five unassigned bytes map to the C1 controls.
const char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The position of a character is its six-bit value; sextet holds the same order as arithmetic, so
// the two must change together.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of kAlphabet: "a" gives 26 and "0" gives 52. The padding sign "=" also gives -1, so
// callers must rule it out before shifting the result.
int sextet(QChar c) {
    const char16_t u = c.unicode();
    if (u >= 'A' && u <= 'Z') return u - 'A';
    if (u >= 'a' && u <= 'z') return u - 'a' + 26;
    if (u >= '0' && u <= '9') return u - '0' + 52;
    if (u == '+') return 62;
    if (u == '/') return 63;
    return -1;
}
}  // namespace

// Gives one byte per UTF-16 unit: U+20AC is entry 0 of kHigh and becomes 0x80, while a surrogate
// pair becomes two "?".
QByteArray ToAnsi(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        int found = -1;
        for (int i = 0; i < 32; ++i)
            if (kHigh[i] == u) found = i;
        out.append(found >= 0 ? char(0x80 + found) : '?');
    }
    return out;
}

QString FromAnsi(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and
        // miss the table.
        const unsigned char b = static_cast<unsigned char>(ch);
        out.append(b >= 0x80 && b < 0xA0 ? QChar(kHigh[b - 0x80]) : QChar(char16_t(b)));
    }
    return out;
}

QString Base64Encode(const QString& text) {
    const QByteArray in = ToAnsi(text);
    QString out;
    out.reserve((in.size() + 2) / 3 * 4);
    for (int i = 0; i < in.size(); i += 3) {
        const int n = qMin(3, int(in.size()) - i);
        // Missing bytes count as zero bits: "M" (0x4D) gives 0x4D0000, whose first two sextets are
        // 19 and 16, so the result is "TQ==".
        quint32 v = quint32(quint8(in[i])) << 16;
        if (n > 1) v |= quint32(quint8(in[i + 1])) << 8;
        if (n > 2) v |= quint32(quint8(in[i + 2]));
        out.append(QChar(kAlphabet[(v >> 18) & 63]));
        out.append(QChar(kAlphabet[(v >> 12) & 63]));
        out.append(n > 1 ? QChar(kAlphabet[(v >> 6) & 63]) : QChar('='));
        out.append(n > 2 ? QChar(kAlphabet[v & 63]) : QChar('='));
    }
    return out;
}

QString Base64Decode(const QString& text) {
    QString s = text;
    s.remove(' ');
    s.remove('\r');
    s.remove('\n');
    if (s.isEmpty()) return QString();
    for (QChar c : s)
        if (c != '=' && sextet(c) < 0) return QString();
    // Whole groups of four also keep s[i + 3] in the loop below within the text.
    if (s.size() % 4 != 0) return QString();
    QByteArray out;
    out.reserve(s.size() / 4 * 3);
    for (int i = 0; i < s.size(); i += 4) {
        const QChar c0 = s[i], c1 = s[i + 1], c2 = s[i + 2], c3 = s[i + 3];
        // Padding stands only at the end of a group: "xx==" or "xxx=".
        if (c0 == '=' || c1 == '=' || (c2 == '=' && c3 != '=')) return QString();
        quint32 v = quint32(sextet(c0)) << 18 | quint32(sextet(c1)) << 12;
        if (c2 != '=') v |= quint32(sextet(c2)) << 6;
        if (c3 != '=') v |= quint32(sextet(c3));
        out.append(char((v >> 16) & 0xFF));
        if (c2 != '=') out.append(char((v >> 8) & 0xFF));
        if (c3 != '=') out.append(char(v & 0xFF));
    }
    return FromAnsi(out);
}

}  // namespace modEncrypt
