#include "imports/vcard.h"

#include <unicode/ucsdet.h>

#include <QStringDecoder>
#include <algorithm>
#include <cstring>

namespace vcard {

namespace {

bool isLine(QByteArrayView line, const char* what) {
    line = line.trimmed();
    const size_t n = std::strlen(what);
    return size_t(line.size()) == n && qstrnicmp(line.data(), what, n) == 0;
}
bool isBegin(QByteArrayView line) { return isLine(line, "BEGIN:VCARD"); }
bool isEnd(QByteArrayView line) { return isLine(line, "END:VCARD"); }

const QByteArray kUtf8Bom("\xEF\xBB\xBF");
constexpr qint64 kScanChunk = 64 * 1024;

// Binary values (photos, sounds, keys) are kept as written: nothing here reads them.
bool isBinary(const QString& name) { return name == "PHOTO" || name == "LOGO" || name == "SOUND" || name == "KEY"; }

// A data line of a BASE64 value: base64 characters and blanks only, no ':'.
bool isBase64Data(QByteArrayView line) {
    for (const char c : line)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
              c == '=' || c == ' ' || c == '\t'))
            return false;
    return true;
}

// Where the value starts: the first ':' that is not inside a quoted parameter value; -1 when none.
qsizetype valueColon(QByteArrayView line) {
    bool quoted = false;
    bool inParams = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ';') inParams = true;
        else if (c == '"' && inParams) quoted = !quoted;
        else if (c == ':' && !quoted) return i;
    }
    return -1;
}

// The name and parameters of a property line: all before the value.
QByteArray paramsOf(QByteArrayView line) {
    const qsizetype colon = valueColon(line);
    return (colon < 0 ? line : line.first(colon)).toByteArray();
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

QByteArray decodeQuotedPrintable(QByteArrayView in) {
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '=' && i + 2 < in.size()) {
            const int hi = hexValue(in[i + 1]), lo = hexValue(in[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.append(char(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.append(c);  // a stray '=' is kept as written
    }
    return out;
}

// Windows-1252 in the range 0x80..0x9F; everything else is Latin-1.
QString decodeWindows1252(QByteArrayView in) {
    static const char16_t high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    QString out;
    out.reserve(in.size());
    for (const char c : in) {
        const unsigned char u = static_cast<unsigned char>(c);
        out.append(u >= 0x80 && u < 0xA0 ? QChar(high[u - 0x80]) : QChar(u));
    }
    return out;
}

bool decodeUtf8(QByteArrayView in, QString& out) {
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    out = dec.decode(in);
    return !dec.hasError();
}

// Text from bytes in the named character set; without one, UTF-8 when the bytes are
// valid UTF-8 (what phones and address books write), else Windows-1252.
QString decodeText(QByteArrayView bytes, const QByteArray& charset) {
    const QByteArray cs = charset.toUpper();
    QString out;
    if (cs.isEmpty() || cs == "UTF-8" || cs == "UTF8") {
        if (decodeUtf8(bytes, out)) return out;
        return decodeWindows1252(bytes);
    }
    if (cs == "ISO-8859-1" || cs == "LATIN1" || cs == "ISO8859-1" || cs == "WINDOWS-1252" || cs == "CP1252" ||
        cs == "US-ASCII" || cs == "ASCII")
        return decodeWindows1252(bytes);
    QStringDecoder named(charset.constData());
    if (named.isValid()) {
        out = named.decode(bytes);
        if (!named.hasError()) return out;
    }
    if (decodeUtf8(bytes, out)) return out;
    return decodeWindows1252(bytes);
}

QString unescape(QStringView s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'\\' && i + 1 < s.size()) {
            const QChar n = s[i + 1];
            if (n == u'n' || n == u'N') { out.append(u'\n'); ++i; continue; }
            if (n == u'\\' || n == u',' || n == u';' || n == u':') { out.append(n); ++i; continue; }
        }
        out.append(c);
    }
    return out;
}

QStringList splitStructured(const QString& raw) {
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == u'\\' && i + 1 < raw.size()) {
            current.append(c);
            current.append(raw[++i]);
        } else if (c == u';') {
            parts << unescape(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    parts << unescape(current);
    return parts;
}

QList<QByteArray> splitParams(QByteArrayView head) {
    QList<QByteArray> out;
    QByteArray cur;
    bool quoted = false;
    for (const char c : head) {
        if (c == '"') quoted = !quoted;
        if (c == ';' && !quoted) {
            out << cur;
            cur.clear();
        } else {
            cur.append(c);
        }
    }
    out << cur;
    return out;
}

bool validName(QByteArrayView name) {
    if (name.isEmpty()) return false;
    for (const char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    return true;
}

bool fail(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

// A property as read, its value still in the bytes of the file.
struct RawProperty {
    Property prop;
    QByteArray bytes;    // the value, quoted-printable decoded
    QByteArray charset;  // as named by CHARSET; empty when none
};

bool parseLine(QByteArrayView line, int lineNo, RawProperty& raw, QString* error) {
    Property& prop = raw.prop;
    const qsizetype colon = valueColon(line);
    if (colon < 0) return fail(error, QString("Line %1 has no ':' between its name and its value.").arg(lineNo));
    const QList<QByteArray> head = splitParams(line.first(colon));
    QByteArray name = head.first().trimmed();
    const qsizetype dot = name.lastIndexOf('.');
    if (dot >= 0) {
        const QByteArray group = name.left(dot);
        if (!validName(group)) return fail(error, QString("Line %1 has an invalid group name.").arg(lineNo));
        prop.group = QString::fromLatin1(group);
        name = name.mid(dot + 1);
    }
    if (!validName(name)) return fail(error, QString("Line %1 has an invalid property name.").arg(lineNo));
    prop.name = QString::fromLatin1(name).toUpper();

    QByteArray encoding;
    for (qsizetype i = 1; i < head.size(); ++i) {
        const QByteArray p = head.at(i).trimmed();
        if (p.isEmpty()) continue;
        const qsizetype eq = p.indexOf('=');
        const QByteArray key = (eq < 0 ? p : p.left(eq)).trimmed().toUpper();
        QByteArray val = eq < 0 ? QByteArray() : p.mid(eq + 1).trimmed();
        if (eq < 0) {
            // 2.1 writes parameter values alone: "TEL;HOME;VOICE", "NOTE;QUOTED-PRINTABLE".
            if (key == "QUOTED-PRINTABLE" || key == "BASE64" || key == "8BIT" || key == "7BIT") encoding = key;
            else if (key == "PREF") prop.preferred = true;
            else prop.types << QString::fromLatin1(key).toLower();
            continue;
        }
        if (key == "ENCODING") {
            encoding = val.toUpper();
        } else if (key == "CHARSET") {
            raw.charset = val;
        } else if (key == "TYPE") {
            for (QByteArray t : val.split(',')) {
                t = t.trimmed();
                if (t.startsWith('"')) t = t.mid(1);
                if (t.endsWith('"')) t.chop(1);
                if (t.isEmpty()) continue;
                const QString type = QString::fromUtf8(t).toLower();
                if (type == "pref") prop.preferred = true;
                prop.types << type;
            }
        } else if (key == "PREF") {
            prop.preferred = true;
        }
    }

    const QByteArrayView rawValue = line.sliced(colon + 1);
    if (encoding == "QUOTED-PRINTABLE") raw.bytes = decodeQuotedPrintable(rawValue);
    else raw.bytes = rawValue.toByteArray();  // binary values (photos) are kept as written: nothing here reads them
    return true;
}

void setText(Property& prop, const QString& text) {
    if (!text.contains(u'\\')) {  // most values: nothing to resolve
        prop.parts = text.split(u';');
        prop.value = text;
        return;
    }
    prop.parts = splitStructured(text);
    prop.value = unescape(text);
}

bool validUtf8(QByteArrayView bytes) {
    QString ignored;
    return decodeUtf8(bytes, ignored);
}

// The windows code page that holds the same letters as an ISO one and more in 0x80..0x9F.
QByteArray windowsTwin(const QByteArray& iso) {
    static const struct {
        const char *iso, *windows;
    } twins[] = {{"ISO-8859-1", "windows-1252"}, {"ISO-8859-2", "windows-1250"}, {"ISO-8859-6", "windows-1256"},
                 {"ISO-8859-7", "windows-1253"}, {"ISO-8859-8", "windows-1255"}, {"ISO-8859-9", "windows-1254"}};
    for (const auto& t : twins)
        if (iso == t.iso) return t.windows;
    return iso;
}

bool isWestern(const QByteArray& name) { return name == "ISO-8859-1" || name == "windows-1252"; }

// The likely single-byte code page of text a card wrote without naming one; empty when
// the detector is not sure enough (the caller then reads Windows-1252). On a few names
// the detector cannot tell Latin-1 from Latin-2 or Latin-5 (it scores Western text as
// Turkish as often as the reverse): an answer is not sure while it gives a Western page
// two fifths of its own score or more, nor when it reads the text as Windows-1252 does.
QByteArray detectCodePage(const QByteArray& sample) {
    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector* det = ucsdet_open(&status);
    if (U_FAILURE(status)) return {};
    QByteArray found;
    ucsdet_setText(det, sample.constData(), int32_t(sample.size()), &status);
    int32_t count = 0;
    const UCharsetMatch** matches = U_SUCCESS(status) ? ucsdet_detectAll(det, &count, &status) : nullptr;
    if (matches && count > 0 && U_SUCCESS(status)) {
        const QByteArray name = ucsdet_getName(matches[0], &status);
        const int confidence = ucsdet_getConfidence(matches[0], &status);
        int western = 0;  // the best score of a Western page among the other answers
        for (int32_t i = 1; i < count && U_SUCCESS(status); ++i)
            if (isWestern(ucsdet_getName(matches[i], &status)))
                western = std::max(western, int(ucsdet_getConfidence(matches[i], &status)));
        const bool singleByte = name.startsWith("ISO-8859-") || name.startsWith("windows-125") || name == "KOI8-R";
        if (U_SUCCESS(status) && singleByte && confidence >= 30 && (isWestern(name) || 5 * western < 2 * confidence)) {
            bool c1 = false;  // bytes 0x80..0x9F are letters only in the windows code pages
            for (const char c : sample) c1 = c1 || (uchar(c) >= 0x80 && uchar(c) < 0xA0);
            // Latin-1 and Greek text reads the same in the windows page but for a letter or two,
            // and unnamed cards come from Windows programs.
            found = name == "ISO-8859-1" || name == "ISO-8859-7" || c1 ? windowsTwin(name) : name;
            QStringDecoder decoder(found.constData());
            if (!decoder.isValid() || decoder.decode(sample) == decodeWindows1252(sample)) found.clear();
        }
    }
    ucsdet_close(det);
    return found;
}

}  // namespace

const Property* Card::first(const QString& name) const {
    for (const Property& p : properties)
        if (p.name == name) return &p;
    return nullptr;
}

QList<const Property*> Card::all(const QString& name) const {
    QList<const Property*> preferred, rest;
    for (const Property& p : properties)
        if (p.name == name) (p.preferred ? preferred : rest) << &p;
    return preferred + rest;
}

bool IsUtf16(QByteArrayView start) {
    return start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF");
}

QByteArray Utf8FromUtf16(QByteArrayView data) {
    const bool little = data.startsWith("\xFF\xFE");
    QStringDecoder dec(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
    const QString text = dec.decode(data.sliced(2));
    return text.toUtf8();
}

QList<Span> scanCards(QIODevice& file) {
    QList<Span> spans;
    const qint64 origin = file.pos();
    qint64 start = -1;
    int depth = 0;
    // Lines are found in blocks read one after another; a line's head (enough for
    // BEGIN:VCARD and END:VCARD) is kept while it spans blocks, never the whole of a long line.
    constexpr qsizetype kHead = 64;
    QByteArray block(kScanChunk, Qt::Uninitialized);
    QByteArray head;          // the start of the current line
    qint64 lineAt = origin;   // where the current line starts
    bool longLine = false;    // longer than kHead: not a BEGIN or END line
    bool first = origin == 0;
    auto endLine = [&](qint64 next) {
        QByteArrayView line = head;
        qint64 at = lineAt;
        if (first && line.startsWith(kUtf8Bom)) {
            line = line.sliced(kUtf8Bom.size());
            at += kUtf8Bom.size();
        }
        first = false;
        if (!longLine) {
            if (isBegin(line)) {
                if (depth == 0) start = at;
                ++depth;
            } else if (isEnd(line) && depth > 0) {
                if (--depth == 0) spans << Span{start, next - start};
            }
        }
        head.clear();
        longLine = false;
        lineAt = next;
    };
    qint64 pos = origin;
    for (;;) {
        const qint64 got = file.read(block.data(), block.size());
        if (got <= 0) break;
        qsizetype from = 0;
        while (from < got) {
            const char* nl = static_cast<const char*>(std::memchr(block.constData() + from, '\n', size_t(got - from)));
            const qsizetype end = nl ? nl - block.constData() + 1 : got;
            if (!longLine) {
                const qsizetype take = std::min<qsizetype>(end - from, kHead + 1 - head.size());
                head.append(block.constData() + from, take);
                if (head.size() > kHead) longLine = true;
            }
            if (nl) endLine(pos + end);
            from = end;
        }
        pos += got;
    }
    if (lineAt < pos) endLine(pos);
    if (depth > 0) spans << Span{start, pos - start};
    return spans;
}

bool parseCard(QByteArrayView bytes, Card& card, QString* error) {
    card = Card();
    if (bytes.size() > kMaxCardBytes)
        return fail(error, QString("The card is larger than %1 MB.").arg(kMaxCardBytes / (1024 * 1024)));
    if (bytes.startsWith(kUtf8Bom)) bytes = bytes.sliced(kUtf8Bom.size());
    // Physical lines: any run of CR and LF ends a line (phones write CR CR LF).
    QList<QByteArrayView> lines;
    qsizetype from = 0;
    const qsizetype size = bytes.size();
    while (from < size) {
        qsizetype end = from;
        while (end < size && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        lines << bytes.sliced(from, end - from);
        while (end < size && (bytes[end] == '\n' || bytes[end] == '\r')) ++end;
        from = end;
    }
    qsizetype first = 0, last = lines.size() - 1;
    while (first <= last && lines[first].trimmed().isEmpty()) ++first;
    while (last >= first && lines[last].trimmed().isEmpty()) --last;
    if (first > last || !isBegin(lines[first])) return fail(error, "The card does not begin with BEGIN:VCARD.");
    if (last == first || !isEnd(lines[last])) return fail(error, "The card does not end with END:VCARD.");

    // Unfolded lines: a line that begins with a blank or a tab continues the one before;
    // a quoted-printable value that ends with '=' continues on the next line; the data
    // lines of a BASE64 value (2.1) may stand unindented and continue it.
    enum class Kind { Plain, QuotedPrintable, Base64 };
    QList<QByteArray> logical;
    QList<int> numbers;
    Kind kind = Kind::Plain;  // of the last logical line, decided once when it begins
    int nested = 0;
    for (qsizetype i = first + 1; i < last; ++i) {
        const QByteArrayView l = lines[i];
        if (nested > 0) {  // a card inside the card (2.1's AGENT) is passed over
            if (isBegin(l)) ++nested;
            else if (isEnd(l)) --nested;
            continue;
        }
        if (isBegin(l)) {
            nested = 1;
            continue;
        }
        if (isEnd(l)) return fail(error, QString("Line %1 ends the card before its last line.").arg(i - first + 1));
        const bool folded = l.startsWith(' ') || l.startsWith('\t');
        if (kind == Kind::QuotedPrintable && logical.last().endsWith('=')) {
            logical.last().chop(1);
            logical.last().append(folded ? l.sliced(1) : l);
        } else if (folded && !logical.isEmpty()) {
            logical.last().append(l.sliced(1));
        } else if (l.trimmed().isEmpty()) {
            continue;
        } else if (kind == Kind::Base64 && isBase64Data(l)) {
            logical.last().append(l.trimmed());
        } else {
            logical << l.toByteArray();
            numbers << int(i - first + 1);
            const QByteArray head = paramsOf(l).toUpper();
            kind = head.contains("QUOTED-PRINTABLE") ? Kind::QuotedPrintable
                   : head.contains("BASE64") || head.contains("ENCODING=B") ? Kind::Base64
                                                                            : Kind::Plain;
        }
    }
    if (nested > 0) return fail(error, "A card inside the card has no END:VCARD line.");

    QList<RawProperty> raws;
    raws.reserve(logical.size());
    card.version = "3.0";
    for (qsizetype i = 0; i < logical.size(); ++i) {
        RawProperty r;
        if (!parseLine(logical[i], numbers[i], r, error)) return false;
        if (r.prop.name == "VERSION") card.version = QString::fromLatin1(r.bytes).trimmed();
        raws << std::move(r);
    }

    // A 2.1 card may write text in its computer's code page without naming it: the code
    // page is guessed from all such text of the card together.
    QByteArray guessed;
    if (card.version == "2.1") {
        QByteArray sample;
        for (const RawProperty& r : raws)
            if (r.charset.isEmpty() && !isBinary(r.prop.name) && !validUtf8(r.bytes)) sample += r.bytes + ' ';
        if (!sample.isEmpty()) {
            guessed = detectCodePage(sample);
            card.guessedCodePage = guessed.isEmpty() ? QStringLiteral("windows-1252") : QString::fromLatin1(guessed);
        }
    }
    card.properties.reserve(raws.size());
    for (RawProperty& r : raws) {
        if (isBinary(r.prop.name)) {
            r.prop.value = QString::fromLatin1(r.bytes);
        } else if (r.charset.isEmpty() && !guessed.isEmpty() && !validUtf8(r.bytes)) {
            setText(r.prop, QStringDecoder(guessed.constData()).decode(r.bytes));
        } else {
            setText(r.prop, decodeText(r.bytes, r.charset));
        }
        card.properties << std::move(r.prop);
    }
    return true;
}

}  // namespace vcard
