#include "imports/vcard.h"

#include <QStringDecoder>

namespace vcard {

namespace {

QByteArray trimmedLine(QByteArrayView line) { return line.trimmed().toByteArray(); }

bool isBegin(QByteArrayView line) { return trimmedLine(line).compare("BEGIN:VCARD", Qt::CaseInsensitive) == 0; }
bool isEnd(QByteArrayView line) { return trimmedLine(line).compare("END:VCARD", Qt::CaseInsensitive) == 0; }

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

bool isQuotedPrintable(QByteArrayView line) {
    const qsizetype colon = valueColon(line);
    const QByteArrayView head = colon < 0 ? line : line.first(colon);
    return head.toByteArray().toUpper().contains("QUOTED-PRINTABLE");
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

bool parseLine(QByteArrayView line, int lineNo, Property& prop, QString* error) {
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

    QByteArray encoding, charset;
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
            charset = val;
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

    QByteArrayView rawValue = line.sliced(colon + 1);
    QByteArray bytes;
    if (encoding == "QUOTED-PRINTABLE") bytes = decodeQuotedPrintable(rawValue);
    else bytes = rawValue.toByteArray();  // binary values (photos) are kept as written: nothing here reads them
    const QString text = decodeText(bytes, charset);
    prop.parts = splitStructured(text);
    prop.value = unescape(text);
    return true;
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

QList<Span> scanCards(QIODevice& file) {
    QList<Span> spans;
    qint64 pos = file.pos();
    qint64 start = -1;
    int depth = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.isEmpty()) break;
        const qint64 next = pos + line.size();
        if (isBegin(line)) {
            if (depth == 0) start = pos;
            ++depth;
        } else if (isEnd(line) && depth > 0) {
            if (--depth == 0) spans << Span{start, next - start};
        }
        pos = next;
    }
    if (depth > 0) spans << Span{start, pos - start};
    return spans;
}

bool parseCard(QByteArrayView bytes, Card& card, QString* error) {
    card = Card();
    // Physical lines, without their line ends.
    QList<QByteArrayView> lines;
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype nl = bytes.indexOf('\n', from);
        if (nl < 0) nl = bytes.size();
        QByteArrayView l = bytes.sliced(from, nl - from);
        if (l.endsWith('\r')) l.chop(1);
        lines << l;
        from = nl + 1;
    }
    qsizetype first = 0, last = lines.size() - 1;
    while (first <= last && lines[first].trimmed().isEmpty()) ++first;
    while (last >= first && lines[last].trimmed().isEmpty()) --last;
    if (first > last || !isBegin(lines[first])) return fail(error, "The card does not begin with BEGIN:VCARD.");
    if (last == first || !isEnd(lines[last])) return fail(error, "The card does not end with END:VCARD.");

    // Unfolded lines: a line that begins with a blank or a tab continues the one before;
    // a quoted-printable value that ends with '=' continues on the next line.
    QList<QByteArray> logical;
    QList<int> numbers;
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
        const bool continuesQp =
            !logical.isEmpty() && logical.last().endsWith('=') && isQuotedPrintable(logical.last());
        if (continuesQp) {
            logical.last().chop(1);
            logical.last().append(l.startsWith(' ') || l.startsWith('\t') ? l.sliced(1) : l);
        } else if ((l.startsWith(' ') || l.startsWith('\t')) && !logical.isEmpty()) {
            logical.last().append(l.sliced(1));
        } else if (l.trimmed().isEmpty()) {
            continue;
        } else {
            logical << l.toByteArray();
            numbers << int(i - first + 1);
        }
    }
    if (nested > 0) return fail(error, "A card inside the card has no END:VCARD line.");

    card.version = "3.0";
    for (qsizetype i = 0; i < logical.size(); ++i) {
        Property p;
        if (!parseLine(logical[i], numbers[i], p, error)) return false;
        if (p.name == "VERSION") card.version = p.value.trimmed();
        card.properties << std::move(p);
    }
    return true;
}

}  // namespace vcard
