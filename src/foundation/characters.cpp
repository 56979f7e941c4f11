#include "foundation/characters.h"

#include <QHash>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <utility>

namespace dao {

namespace {
bool pairAt(const QString& text, qsizetype i) {
    return i >= 0 && i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate();
}
// A regional letter (two of them make a flag) at `i`.
bool regionalAt(const QString& text, qsizetype i) {
    if (!pairAt(text, i)) return false;
    const char32_t c = QChar::surrogateToUcs4(text[i], text[i + 1]);
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}
}  // namespace

int characterCount(const QString& text) {
    // A lone surrogate goes to the file as U+FFFD: one character too.
    int n = 0;
    for (qsizetype i = 0; i < text.size(); i += pairAt(text, i) ? 2 : 1) ++n;
    return n;
}

QList<qsizetype> characterEnds(const QString& text, qsizetype from, qsizetype to) {
    to = qMin(to, text.size());
    QList<qsizetype> ends;
    if (from >= to) return ends;
    QTextBoundaryFinder shown(QTextBoundaryFinder::Grapheme, text);
    shown.setPosition(from);
    for (qsizetype b = shown.toNextBoundary(); b > from && b <= to; b = shown.toNextBoundary()) ends << b;
    // Regional letters pair from the first of their run. Qt 6.4 miscounts them after
    // an emoji and splits every flag there: the run's ends are counted here instead.
    for (qsizetype i = 0; i < to; i += pairAt(text, i) ? 2 : 1) {
        if (!regionalAt(text, i) || regionalAt(text, i - 2)) continue;
        qsizetype end = i;
        while (regionalAt(text, end)) end += 2;
        ends.removeIf([&](qsizetype b) { return b > i && b < end; });
        for (qsizetype b = i + 4; b < end; b += 4)
            if (b > from && b <= to) ends << b;
        i = end - 2;
    }
    std::sort(ends.begin(), ends.end());
    return ends;
}

namespace {
// Each letter and what it sorts as. Never changed: indexes in files hold the expression.
struct Folding {
    const char* as;
    const char16_t* letters;
};
const Folding kFoldings[] = {
    {"A", u"\u00C0\u00C1\u00C2\u00C3\u00C4\u00C5\u0100\u0102\u0104"},
    {"a", u"\u00E0\u00E1\u00E2\u00E3\u00E4\u00E5\u0101\u0103\u0105"},
    {"AE", u"\u00C6"},
    {"ae", u"\u00E6"},
    {"C", u"\u00C7\u0106\u0108\u010A\u010C"},
    {"c", u"\u00E7\u0107\u0109\u010B\u010D"},
    {"D", u"\u00D0\u010E\u0110"},
    {"d", u"\u00F0\u010F\u0111"},
    {"E", u"\u00C8\u00C9\u00CA\u00CB\u0112\u0114\u0116\u0118\u011A"},
    {"e", u"\u00E8\u00E9\u00EA\u00EB\u0113\u0115\u0117\u0119\u011B"},
    {"G", u"\u011C\u011E\u0120\u0122"},
    {"g", u"\u011D\u011F\u0121\u0123"},
    {"H", u"\u0124\u0126"},
    {"h", u"\u0125\u0127"},
    {"I", u"\u00CC\u00CD\u00CE\u00CF\u0128\u012A\u012C\u012E\u0130"},
    {"i", u"\u00EC\u00ED\u00EE\u00EF\u0129\u012B\u012D\u012F\u0131"},
    {"IJ", u"\u0132"},
    {"ij", u"\u0133"},
    {"J", u"\u0134"},
    {"j", u"\u0135"},
    {"K", u"\u0136"},
    {"k", u"\u0137\u0138"},
    {"L", u"\u0139\u013B\u013D\u013F\u0141"},
    {"l", u"\u013A\u013C\u013E\u0140\u0142"},
    {"N", u"\u00D1\u0143\u0145\u0147\u014A"},
    {"n", u"\u00F1\u0144\u0146\u0148\u0149\u014B"},
    {"O", u"\u00D2\u00D3\u00D4\u00D5\u00D6\u00D8\u014C\u014E\u0150"},
    {"o", u"\u00F2\u00F3\u00F4\u00F5\u00F6\u00F8\u014D\u014F\u0151"},
    {"OE", u"\u0152"},
    {"oe", u"\u0153"},
    {"R", u"\u0154\u0156\u0158"},
    {"r", u"\u0155\u0157\u0159"},
    {"S", u"\u015A\u015C\u015E\u0160"},
    {"s", u"\u015B\u015D\u015F\u0161\u017F"},
    {"SS", u"\u1E9E"},
    {"ss", u"\u00DF"},
    {"T", u"\u0162\u0164\u0166"},
    {"t", u"\u0163\u0165\u0167"},
    {"TH", u"\u00DE"},
    {"th", u"\u00FE"},
    {"U", u"\u00D9\u00DA\u00DB\u00DC\u0168\u016A\u016C\u016E\u0170\u0172"},
    {"u", u"\u00F9\u00FA\u00FB\u00FC\u0169\u016B\u016D\u016F\u0171\u0173"},
    {"W", u"\u0174"},
    {"w", u"\u0175"},
    {"Y", u"\u00DD\u0176\u0178"},
    {"y", u"\u00FD\u00FF\u0177"},
    {"Z", u"\u0179\u017B\u017D"},
    {"z", u"\u017A\u017C\u017E"},
    // The accents written apart from their letter (decomposed text).
    {"", u"\u0300\u0301\u0302\u0303\u0304\u0306\u0307\u0308\u030A\u030B\u030C\u0327\u0328"},
};

const QHash<char16_t, QString>& foldingOf() {
    static const QHash<char16_t, QString> map = [] {
        QHash<char16_t, QString> out;
        for (const Folding& f : kFoldings)
            for (QChar c : QStringView(f.letters)) out.insert(c.unicode(), QString::fromLatin1(f.as));
        return out;
    }();
    return map;
}
}  // namespace

// SQLite's parser takes a few dozen nested calls at most, so the expression cannot be a
// chain of replace(): each of the first kFoldedChars characters is looked up by its code
// in a table of what the letters from U+00C0 to U+017F sort as (two places each), the
// accents written apart are left out, and the rest of a longer name is kept as it is.
constexpr int kFoldedChars = 40;
constexpr char32_t kTableFirst = 0xC0, kTableLast = 0x17F;
constexpr char32_t kMarksFirst = 0x300, kMarksLast = 0x36F;
constexpr char32_t kCapitalSharpS = 0x1E9E;

namespace {
QString foldedAs(char32_t c) {
    if (c >= kMarksFirst && c <= kMarksLast) return QString("");
    if (c == kCapitalSharpS) return QStringLiteral("SS");
    if (c < kTableFirst || c > kTableLast) return QString();
    return foldingOf().value(char16_t(c), QString(QChar(char16_t(c))));
}
}  // namespace

namespace {
QString makeNameOrderSql(const QString& column);
}  // namespace

QString nameOrderSql(const QString& column) {
    // Made once per column: the lists write it at every opening, and it is long.
    thread_local QHash<QString, QString> made;
    auto it = made.constFind(column);
    if (it == made.constEnd()) {
        if (made.size() >= 32) made.clear();
        it = made.insert(column, makeNameOrderSql(column));
    }
    return *it;
}

namespace {
// Constant-initialised: the names' order is made by other files' constants too.
constexpr char kHead[] = "(CASE WHEN ";
constexpr char kTest[] = " GLOB '*[^ -~]*' THEN ";
constexpr QLatin1String kOrderHead(kHead, sizeof kHead - 1);
constexpr QLatin1String kOrderTest(kTest, sizeof kTest - 1);
}  // namespace

QString nameOrderColumnAt(QStringView sql, qsizetype at) {
    const QStringView from = sql.mid(at);
    if (!from.startsWith(kOrderHead)) return {};
    // A column's name is short: the test follows it closely or this is not the order.
    const qsizetype test = from.left(kOrderHead.size() + 200).indexOf(kOrderTest);
    if (test <= kOrderHead.size()) return {};
    const QString column = from.mid(kOrderHead.size(), test - kOrderHead.size()).toString();
    return from.startsWith(nameOrderSql(column)) ? column : QString();
}

namespace {
QString makeNameOrderSql(const QString& column) {
    // What each letter sorts as, two places each (the second unused when it is one letter),
    // and the codes of those that sort as two letters. No text function of the program's
    // dialect (rtrim() and the like) is used: the query's text must be the index's.
    static const auto [table, twoLetters] = [] {
        QString t;
        QStringList two;
        for (char32_t c = kTableFirst; c <= kTableLast; ++c) {
            const QString as = foldedAs(c);
            t += as.leftJustified(2, u' ');
            if (as.size() == 2) two << QString::number(c);
        }
        return std::pair{t, two.join(", ")};
    }();
    auto letter = [&](int i) {
        const QString c = QString("substr(%1, %2, 1)").arg(column).arg(i);
        const QString u = "unicode(" + c + ")";
        return QString("CASE WHEN %1 < %2 THEN ").arg(u).arg(kTableFirst) + c +
               QString(" WHEN %1 <= %2 THEN substr('%3', %1 * 2 - %4, 1 + (%1 IN (%5))) "
                       "WHEN %1 BETWEEN %6 AND %7 THEN '' WHEN %1 = %8 THEN 'SS' ELSE ")
                   .arg(u)
                   .arg(kTableLast)
                   .arg(table)
                   .arg(kTableFirst * 2 - 1)
                   .arg(twoLetters)
                   .arg(kMarksFirst)
                   .arg(kMarksLast)
                   .arg(kCapitalSharpS) +
               c + " END";
    };
    // Eight characters at a time, the next eight only when the name is longer: a short
    // name costs no look-ups past its end.
    constexpr int kGroup = 8;
    static_assert(kFoldedChars % kGroup == 0);
    QString rest = QString("substr(%1, %2)").arg(column).arg(kFoldedChars + 1);
    for (int first = kFoldedChars - kGroup + 1; first >= 1; first -= kGroup) {
        QStringList chars;
        for (int i = first; i < first + kGroup; ++i) chars << letter(i);
        const int last = first + kGroup - 1;
        chars << (last == kFoldedChars ? rest
                                       : QString("CASE WHEN length(%1) > %2 THEN ").arg(column).arg(last) + rest +
                                             " ELSE '' END");
        rest = chars.join(" || ");
    }
    // Only a name with a character beyond printable ASCII is folded letter by letter.
    return kOrderHead + column + kOrderTest + rest + " ELSE " + column + " END COLLATE NOCASE)";
}
}  // namespace

QString nameOrderKey(const QString& text) {
    if (text.isNull()) return text;
    QString out;
    out.reserve(text.size());
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        const QString as = ++n <= kFoldedChars ? foldedAs(c) : QString();
        if (!as.isNull()) out += as;
        else if (pair) out += text.mid(i, 2);
        else out += text[i];
        if (pair) ++i;
    }
    return out;
}

}  // namespace dao
