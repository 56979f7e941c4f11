// Text comparison, LIKE, stored date forms and the translation of the
// program's SQL dialect into SQLite's.
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <functional>
#include <utility>

#include "foundation/characters.h"
#include "foundation/likepattern.h"
#include "foundation/recordset.h"

namespace dao {

// ---- text comparison -------------------------------------------------------

namespace {
QString primaryKey(const QString& s) {
    // Letters without their accents, folded: "É" and "e" share a place.
    const QString decomposed = s.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        const auto cat = c.category();
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing)
            continue;
        out += c;
    }
    return out.toCaseFolded();
}
}  // namespace

int compareText(const QString& a, const QString& b) {
    const int p = primaryKey(a).compare(primaryKey(b));
    if (p != 0) return p < 0 ? -1 : 1;
    const int s = a.toCaseFolded().normalized(QString::NormalizationForm_C)
                      .compare(b.toCaseFolded().normalized(QString::NormalizationForm_C));
    return s < 0 ? -1 : (s > 0 ? 1 : 0);
}

// ---- LIKE ------------------------------------------------------------------

LikePattern::LikePattern(const QString& pattern) {
    const QString p = pattern.toCaseFolded();
    // Past the last "]" every "[" is itself: found without looking ahead again.
    const qsizetype lastClose = p.lastIndexOf(u']');
    for (qsizetype pi = 0; pi < p.size();) {
        Token t;
        const QChar pc = p[pi];
        if (pc == u'*') {
            while (pi < p.size() && p[pi] == u'*') ++pi;
            t.kind = Token::Star;
            m_tokens.push_back(t);
            continue;
        }
        if (pc == u'?') {
            t.kind = Token::Any;
        } else if (pc == u'#') {
            t.kind = Token::Digit;
        } else if (pc == u'[' && pi < lastClose) {
            const qsizetype close = p.indexOf(u']', pi + 1);
            qsizetype k = pi + 1;
            t.kind = Token::Set;
            if (k < close && p[k] == u'!') {
                t.negate = true;
                ++k;
            }
            t.first = int(m_ranges.size());
            for (; k < close; ++k) {
                if (k + 2 < close && p[k + 1] == u'-') {
                    m_ranges.push_back({p[k].unicode(), p[k + 2].unicode()});
                    k += 2;
                } else {
                    m_ranges.push_back({p[k].unicode(), p[k].unicode()});
                }
            }
            t.count = int(m_ranges.size()) - t.first;
            m_tokens.push_back(t);
            pi = close + 1;
            continue;
        } else {
            t.ch = pc.unicode();  // a lone bracket is itself
        }
        m_tokens.push_back(t);
        ++pi;
    }
}

bool LikePattern::fits(const Token& t, char16_t c) const {
    switch (t.kind) {
    case Token::Any: return true;
    case Token::Digit: return QChar(c).isDigit();
    case Token::Char: return c == t.ch;
    case Token::Set: {
        const Range* r = m_ranges.data() + t.first;
        for (const Range* end = r + t.count; r != end; ++r)
            if (c >= r->lo && c <= r->hi) return !t.negate;
        return t.negate;
    }
    case Token::Star: break;
    }
    return false;
}

// Every token but a star takes exactly one character, so a mismatch only ever needs
// the last star to take one character more: at most value length x pattern length
// steps, however many stars a typed search holds.
template <typename Text>
bool LikePattern::run(const Text& text, qsizetype n) const {
    const auto m = qsizetype(m_tokens.size());
    qsizetype vi = 0, ti = 0;
    qsizetype starToken = -1, starFrom = 0;  // the last star met, and where its match ends
    while (vi < n) {
        if (ti < m && m_tokens[ti].kind == Token::Star) {
            starToken = ti++;
            starFrom = vi;
        } else if (ti < m && fits(m_tokens[ti], text(vi))) {
            ++ti;
            ++vi;
        } else if (starToken >= 0) {
            ti = starToken + 1;
            vi = ++starFrom;
        } else {
            return false;
        }
    }
    while (ti < m && m_tokens[ti].kind == Token::Star) ++ti;
    return ti == m;
}

bool LikePattern::matches(const QString& value) const {
    const QString v = value.toCaseFolded();
    return run([&v](qsizetype i) { return char16_t(v[i].unicode()); }, v.size());
}

bool LikePattern::matchesUtf8(const char* value, qsizetype bytes) const {
    const auto* v = reinterpret_cast<const unsigned char*>(value);
    for (qsizetype i = 0; i < bytes; ++i)
        if (v[i] >= 0x80) return matches(QString::fromUtf8(value, bytes));
    return run([v](qsizetype i) { return char16_t(v[i] >= 'A' && v[i] <= 'Z' ? v[i] + 32 : v[i]); }, bytes);
}

QString startsWithPattern(const QString& typed) {
    QString p;
    for (QChar c : typed) {
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[') {
            p += u'[';
            p += c;
            p += u']';
        } else {
            p += c;
        }
    }
    return p + u'*';
}

bool likeMatch(const QString& value, const QString& pattern) { return LikePattern(pattern).matches(value); }

namespace {
// The lowest and highest character, in the file's order, of the characters like() takes
// for one another (one case fold), by that fold; for the characters beyond ASCII.
struct Span {
    char16_t lo, hi;
};
const QHash<char16_t, Span>& foldSpans() {
    static const QHash<char16_t, Span> spans = [] {
        QHash<char16_t, Span> out;
        for (char32_t u = 0x80; u <= 0xFFFF; ++u) {
            if (u >= 0xD800 && u <= 0xDFFF) continue;
            const auto c = char16_t(u);
            const char16_t f = QChar(c).toCaseFolded().unicode();
            auto it = out.find(f);
            if (it == out.end()) it = out.insert(f, {f, f});
            it->lo = qMin(it->lo, c);
            it->hi = qMax(it->hi, c);
        }
        return out;
    }();
    return spans;
}
char16_t asciiFolded(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }
}  // namespace

TextRange startsWithRange(const QString& typed) {
    // Each character at its lowest and its highest in the file's order: every text that
    // starts with the typed letters in any of their cases lies between the two.
    QString lo, hi;
    for (QChar ch : typed) {
        const char16_t c = ch.unicode();
        if (ch.isSurrogate()) break;  // beyond the range of one character: the rest is like()'s
        if (c < 0x80) {
            lo += QChar(asciiFolded(c));
            // "s" is also the long "ſ", "k" the Kelvin sign: past the first letter the range
            // takes them in (it stays among the names of that first letter); as the first
            // letter it would run over most of the names, and leaves them out.
            const Span s = foldSpans().value(asciiFolded(c), Span{c, c});
            hi += QChar(hi.isEmpty() ? asciiFolded(c) : qMax(asciiFolded(c), s.hi));
            continue;
        }
        const char16_t f = ch.toCaseFolded().unicode();
        const Span s = foldSpans().value(f, Span{c, c});
        // A letter that folds to an ASCII one ("K" to "k") is found among those too.
        lo += QChar(f < 0x80 ? qMin(s.lo, f) : s.lo);
        hi += QChar(s.hi);
    }
    TextRange r{lo, std::nullopt};
    if (hi.isEmpty()) return r;
    // Past every text that starts with the highest: its last character stepped up, in
    // UTF-8's order (which passes over the surrogates).
    const char16_t last = hi.back().unicode();
    if (last == 0xFFFF) return r;
    hi.back() = QChar(last == 0xD7FF ? char16_t(0xE000) : char16_t(last + 1));
    r.to = hi;
    return r;
}

TextRange startsWithNameRange(const QString& typed) { return startsWithRange(nameOrderKey(typed)); }

// ---- stored dates ----------------------------------------------------------

static const QDate kTimeBase(1899, 12, 30);

QString toStoredDateTime(const QDateTime& dt) { return dt.toString("yyyy-MM-dd hh:mm:ss"); }
QString cutWhole(const QString& text, int size) {
    qsizetype units = 0;
    for (int n = 0; n < qMax(size, 0) && units < text.size(); ++n)
        units += text[units].isHighSurrogate() && units + 1 < text.size() && text[units + 1].isLowSurrogate() ? 2 : 1;
    if (units >= text.size()) return text;
    const QList<qsizetype> ends = characterEnds(text, 0, units);
    return text.left(ends.isEmpty() ? 0 : ends.last());
}

QString toStoredDate(const QDate& d) { return d.toString("yyyy-MM-dd") + " 00:00:00"; }
QString toStoredTime(const QTime& t) { return "1899-12-30 " + t.toString("hh:mm:ss"); }

namespace {
// The stored form "yyyy-MM-dd hh:mm:ss" (or a day alone, "yyyy-MM-dd", at midnight)
// read digit by digit; 0 when it is not that form.
template <typename Ch>
qint64 storedKey(const Ch* s, qsizetype n) {
    if (n == 10 && s[4] == '-' && s[7] == '-') {
        qint64 key = 0;
        for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
            const auto c = static_cast<char16_t>(s[i]);
            if (c < '0' || c > '9') return 0;
            key = key * 10 + (c - '0');
        }
        return key * 1000000;
    }
    if (n != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':') return 0;
    qint64 key = 0;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18}) {
        const auto c = static_cast<char16_t>(s[i]);
        if (c < '0' || c > '9') return 0;
        key = key * 10 + (c - '0');
    }
    return key;
}

// Lists read thousands of dates and few distinct ones; building a local
// date-time costs a time-zone lookup, so the values are kept.
bool cachedStored(qint64 key, QDateTime* out) {
    if (!key) return false;
    thread_local QHash<qint64, QDateTime> cache;
    const auto it = cache.constFind(key);
    if (it != cache.constEnd()) {
        *out = *it;
        return true;
    }
    const QDate d(int(key / 10000000000LL), int(key / 100000000LL % 100), int(key / 1000000 % 100));
    const QTime t(int(key / 10000 % 100), int(key / 100 % 100), int(key % 100));
    if (!d.isValid() || !t.isValid()) return false;
    const QDateTime dt(d, t);
    if (!dt.isValid() || dt.date() != d || dt.time() != t) return false;
    if (cache.size() > 100000) cache.clear();
    cache.insert(key, dt);
    *out = dt;
    return true;
}
}  // namespace

QDateTime fromStoredDateTime(const QString& s) {
    QDateTime dt;
    if (cachedStored(storedKey(reinterpret_cast<const char16_t*>(s.constData()), s.size()), &dt)) return dt;
    dt = QDateTime::fromString(s, "yyyy-MM-dd hh:mm:ss");
    if (!dt.isValid()) dt = QDateTime::fromString(s, "yyyy-MM-dd");
    if (!dt.isValid()) {
        bool ok = false;
        dt = parseDateText(s, &ok);
    }
    return dt;
}

// The same from the database's own UTF-8 bytes: the stored form needs no string.
QDateTime fromStoredDateTimeUtf8(const char* p, int n) {
    QDateTime dt;
    if (cachedStored(storedKey(p, n), &dt)) return dt;
    return fromStoredDateTime(QString::fromUtf8(p, n));
}

namespace {
int monthFromName(const QString& m) {
    static const char* names[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    const QString l = m.left(3).toLower();
    for (int i = 0; i < 12; ++i)
        if (l == QLatin1String(names[i])) return i + 1;
    return 0;
}

bool parseTimePart(const QString& text, QTime* out) {
    static const QRegularExpression re(R"(^(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([AaPp][Mm]?)?$)");
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch()) return false;
    int h = m.captured(1).toInt();
    const int mi = m.captured(2).toInt();
    const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    const QString ap = m.captured(4).toUpper();
    if (!ap.isEmpty()) {
        if (h < 1 || h > 12) return false;
        if (ap.startsWith('P') && h != 12) h += 12;
        if (ap.startsWith('A') && h == 12) h = 0;
    }
    const QTime t(h, mi, s);
    if (!t.isValid()) return false;
    *out = t;
    return true;
}

bool parseDatePart(const QString& text, QDate* out) {
    const QString s = text.trimmed();
    static const QRegularExpression us(R"(^(\d{1,2})/(\d{1,2})/(\d{2}|\d{4})$)");
    static const QRegularExpression iso(R"(^(\d{4})-(\d{1,2})-(\d{1,2})$)");
    static const QRegularExpression named(R"(^(\d{1,2})[ -]([A-Za-z]{3,9})[ -](\d{4})$)");
    static const QRegularExpression namedUs(R"(^([A-Za-z]{3,9}) (\d{1,2}),? (\d{4})$)");
    QDate d;
    if (auto m = us.match(s); m.hasMatch()) {
        int y = m.captured(3).toInt();
        if (m.captured(3).size() == 2) y += y < 30 ? 2000 : 1900;
        d = QDate(y, m.captured(1).toInt(), m.captured(2).toInt());
    } else if (auto m = iso.match(s); m.hasMatch()) {
        d = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    } else if (auto m = named.match(s); m.hasMatch()) {
        const int mo = monthFromName(m.captured(2));
        if (mo) d = QDate(m.captured(3).toInt(), mo, m.captured(1).toInt());
    } else if (auto m = namedUs.match(s); m.hasMatch()) {
        const int mo = monthFromName(m.captured(1));
        if (mo) d = QDate(m.captured(3).toInt(), mo, m.captured(2).toInt());
    }
    if (!d.isValid()) return false;
    *out = d;
    return true;
}
}  // namespace

QDateTime parseDateText(const QString& text, bool* ok) {
    if (ok) *ok = false;
    const QString s = text.trimmed();
    if (s.isEmpty()) return QDateTime();
    QTime t;
    if (parseTimePart(s, &t)) {
        if (ok) *ok = true;
        return QDateTime(kTimeBase, t);
    }
    QDate d;
    if (parseDatePart(s, &d)) {
        if (ok) *ok = true;
        return QDateTime(d, QTime(0, 0));
    }
    // A date followed by a time: split at the first blank that leaves a valid time.
    for (int i = s.indexOf(' '); i > 0; i = s.indexOf(' ', i + 1)) {
        if (parseDatePart(s.left(i), &d) && parseTimePart(s.mid(i + 1), &t)) {
            if (ok) *ok = true;
            return QDateTime(d, t);
        }
    }
    const QDateTime iso = QDateTime::fromString(s, "yyyy-MM-dd hh:mm:ss");
    if (iso.isValid()) {
        if (ok) *ok = true;
        return iso;
    }
    return QDateTime();
}

// ---- the dialect -----------------------------------------------------------

namespace {
// Verbatim: SQLite's own text, written as it is (the names' order).
enum class Tok { Space, Ident, Bracket, String, DqString, DateLit, Number, Param, Punct, Verbatim };
struct Token {
    Tok type;
    QString text;
};

thread_local qint64 g_tokenized = 0;

QVector<Token> tokenize(const QString& sql) {
    QVector<Token> out;
    const int n = sql.size();
    qsizetype verbatim = 0;
    // A long list's name order makes texts of tens of thousands of tokens, about one in
    // three characters: taken at once, not grown (and copied) a dozen times.
    out.reserve(n / 3 + 8);
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        int j = i;
        if (c.isSpace()) {
            while (j < n && sql[j].isSpace()) ++j;
            out.push_back({Tok::Space, sql.mid(i, j - i)});
        } else if (c.isLetter() || c == '_') {
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == '_')) ++j;
            out.push_back({Tok::Ident, sql.mid(i, j - i)});
        } else if (c.isDigit() || (c == '.' && i + 1 < n && sql[i + 1].isDigit())) {
            while (j < n && (sql[j].isDigit() || sql[j] == '.')) ++j;
            out.push_back({Tok::Number, sql.mid(i, j - i)});
        } else if (c == '[') {
            j = sql.indexOf(']', i);
            if (j < 0) RaiseError(vberr::SyntaxError, "Syntax error in query. Incomplete query clause.");
            ++j;
            out.push_back({Tok::Bracket, sql.mid(i, j - i)});
        } else if (c == '\'' || c == '"') {
            QString val;
            ++j;
            for (;;) {
                if (j >= n) RaiseError(vberr::SyntaxError, "Syntax error in string in query expression '" + sql + "'.");
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) { val += c; j += 2; continue; }
                    ++j;
                    break;
                }
                val += sql[j++];
            }
            out.push_back({c == '\'' ? Tok::String : Tok::DqString, val});
        } else if (c == '#') {
            j = sql.indexOf('#', i + 1);
            if (j < 0) RaiseError(vberr::SyntaxError, "Syntax error in date in query expression '" + sql + "'.");
            out.push_back({Tok::DateLit, sql.mid(i + 1, j - i - 1)});
            ++j;
        } else if (c == '?') {
            ++j;
            out.push_back({Tok::Param, "?"});
        } else if (const QString column = c == '(' ? nameOrderColumnAt(sql, i) : QString(); !column.isEmpty()) {
            // Tens of thousands of characters, SQLite's already: not read one by one.
            const qsizetype order = nameOrderSql(column).size();
            j = i + int(order);
            verbatim += order;
            out.push_back({Tok::Verbatim, sql.mid(i, order)});
        } else {
            ++j;
            // two-character operators
            if (j < n && ((c == '<' && (sql[j] == '>' || sql[j] == '=')) || (c == '>' && sql[j] == '=') ||
                          (c == '!' && sql[j] == '=') || (c == '|' && sql[j] == '|')))
                ++j;
            out.push_back({Tok::Punct, sql.mid(i, j - i)});
        }
        i = j;
    }
    g_tokenized += n - verbatim;
    return out;
}

QString quoteString(const QString& s) {
    QString q = s;
    q.replace('\'', "''");
    return "'" + q + "'";
}

bool is(const Token& t, const char* word) {
    if (t.type != Tok::Ident) return false;
    const QLatin1String w(word);
    return t.text.size() == w.size() && t.text.compare(w, Qt::CaseInsensitive) == 0;
}

// A LIKE pattern of the form "text*" with no other wildcard.
bool prefixOf(const QString& pattern, QString* prefix) {
    if (pattern.size() < 2 || !pattern.endsWith('*')) return false;
    const QString head = pattern.left(pattern.size() - 1);
    for (QChar c : head)
        if (c == '*' || c == '?' || c == '#' || c == '[') return false;
    *prefix = head;
    return true;
}

thread_local std::function<bool(const QString&)> g_isTextColumn;

// Words that end an operand of "&" (besides commas, comparisons and an unmatched parenthesis).
bool endsOperand(const Token& t) {
    static const char* words[] = {"SELECT", "DISTINCT", "FROM", "WHERE", "AND", "OR", "NOT", "ON", "LIKE", "BETWEEN",
                                  "IN", "IS", "AS", "THEN", "ELSE", "WHEN", "CASE", "END", "HAVING", "BY", "ORDER",
                                  "GROUP", "SET", "VALUES", "ASC", "DESC", "UNION", "INTO", "JOIN", "INNER", "COLLATE",
                                  "TOP", "LIMIT"};
    if (t.type == Tok::Ident) {
        for (const char* w : words)
            if (is(t, w)) return true;
        return false;
    }
    if (t.type != Tok::Punct) return false;
    static const QStringList marks{",", ";", "=", "<", ">", "<=", ">=", "<>", "!="};
    return marks.contains(t.text);
}

// Functions whose result is text: it compares and sorts as a text column does.
bool textFunction(const Token& t) {
    static const char* names[] = {"Trim", "LTrim", "RTrim", "UCase", "LCase", "Left", "Right", "Mid",
                                  "Nz", "IIf", "Format", "CStr", "Replace"};
    for (const char* n : names)
        if (is(t, n)) return true;
    return false;
}

// Chains "a & b & c" as the first and one-past-last token of their operands. The
// operands take arithmetic with them ("&" binds looser than "+"), and a chain
// nested in parentheses is a chain of its own.
struct Chain {
    int first;
    int end;
    QVector<int> joins;
};
QVector<Chain> concatChains(const QVector<Token>& toks) {
    QVector<Chain> chains;
    QVector<bool> taken(toks.size(), false);
    auto isAmp = [&](int k) { return toks[k].type == Tok::Punct && toks[k].text == "&"; };
    for (int a = 0; a < toks.size(); ++a) {
        if (!isAmp(a) || taken[a]) continue;
        Chain c;
        int depth = 0;
        int k = a - 1;
        for (; k >= 0; --k) {
            const Token& t = toks[k];
            if (t.type == Tok::Punct && t.text == ")") { ++depth; continue; }
            if (t.type == Tok::Punct && t.text == "(") {
                if (depth == 0) break;
                --depth;
                continue;
            }
            if (depth == 0 && endsOperand(t)) break;
        }
        c.first = k + 1;
        depth = 0;
        for (k = a; k < toks.size(); ++k) {
            const Token& t = toks[k];
            if (t.type == Tok::Punct && t.text == "(") { ++depth; continue; }
            if (t.type == Tok::Punct && t.text == ")") {
                if (depth == 0) break;
                --depth;
                continue;
            }
            if (depth != 0) continue;
            if (isAmp(k)) {
                c.joins << k;
                taken[k] = true;
                continue;
            }
            // A function name is part of its operand, whatever it is called.
            if (t.type == Tok::Ident) {
                int nx = k + 1;
                while (nx < toks.size() && toks[nx].type == Tok::Space) ++nx;
                if (nx < toks.size() && toks[nx].type == Tok::Punct && toks[nx].text == "(") continue;
            }
            if (endsOperand(t)) break;
        }
        // Trailing blanks stay outside the call.
        int end = k;
        while (end > a && toks[end - 1].type == Tok::Space) --end;
        int first = c.first;
        while (first < a && toks[first].type == Tok::Space) ++first;
        c.first = first;
        c.end = end;
        chains << c;
    }
    return chains;
}
}  // namespace

qint64 charactersTokenized() { return g_tokenized; }

void setTextColumnTest(std::function<bool(const QString&)> fn) { g_isTextColumn = std::move(fn); }

QString translateSql(const QString& sql, QVariantList& params) {
    QVector<Token> toks = tokenize(sql);
    QVariantList outParams;
    int inParam = 0;
    auto next = [&](int k) {  // index of the next non-space token after k, or -1
        for (int m = k + 1; m < toks.size(); ++m)
            if (toks[m].type != Tok::Space) return m;
        return -1;
    };
    auto prev = [&](int k) {
        for (int m = k - 1; m >= 0; --m)
            if (toks[m].type != Tok::Space) return m;
        return -1;
    };

    // Pending TOP limits per parenthesis depth.
    QVector<QString> topAtDepth(1);
    int depth = 0;
    QString out;
    out.reserve(sql.size() + 32);

    // "a & b" joins as the engine does: a Null operand is left out, and only Null & Null is Null.
    QVector<QString> before(toks.size() + 1);
    QVector<bool> joinAt(toks.size(), false);
    for (const Chain& c : concatChains(toks)) {
        before[c.end] += ") COLLATE NOCASE";
        before[c.first] += "vb_cat(";
        for (int j : c.joins) joinAt[j] = true;
    }
    QVector<bool> collateAtClose(1, false);
    bool textCall = false;

    QVector<int> outPos(toks.size() + 1, 0);  // where each token's output begins

    // The token a column reference begins at ("t.Col" at "t"), given its last token.
    auto columnStart = [&](int pv) {
        const int dot = prev(pv);
        return dot >= 0 && toks[dot].text == "." && prev(dot) >= 0 ? prev(dot) : pv;
    };
    auto bareName = [](const Token& t) { return t.text.startsWith('[') ? t.text.mid(1, t.text.size() - 2) : t.text; };
    // Writes the column already written (tokens start..k) again as the head of its bounded
    // form, "(col >= ? AND col < ? AND col LIKE ", the index range holding every case of
    // `text` as a start; the pattern and ")" follow.
    auto boundedColumn = [&](int start, int k, const QString& text) {
        const QString col = out.mid(outPos[start], outPos[k] - outPos[start]).trimmed();
        out.truncate(outPos[start]);
        const TextRange range = startsWithRange(text);
        out += "(" + col + " >= ? AND ";
        outParams.push_back(range.from);
        if (range.to) {
            out += col + " < ? AND ";
            outParams.push_back(*range.to);
        }
        out += col + " LIKE ";
    };

    // "column = 'Émile'" in a condition: NOCASE folds ASCII letters only, so a text with
    // letters beyond ASCII is compared as like() does, on the column's index range that
    // holds all its cases. Written whole in place of the column already written.
    auto equalsBeyondAscii = [&](int k) {
        const int pv = prev(k);
        const int val = next(k);
        if (pv < 0 || val < 0 || (toks[pv].type != Tok::Ident && toks[pv].type != Tok::Bracket)) return -1;
        // The value on its own: what follows ends the comparison.
        const int after = next(val);
        static const char* ends[] = {"AND", "OR", "ORDER", "GROUP", "HAVING", "UNION", "THEN", "ELSE", "END", "LIMIT"};
        bool ended = after < 0 || (toks[after].type == Tok::Punct && (toks[after].text == ")" || toks[after].text == ";"));
        for (const char* w : ends) ended = ended || (after >= 0 && is(toks[after], w));
        if (!ended) return -1;
        QVariant v;
        if (toks[val].type == Tok::String) v = toks[val].text;
        else if (toks[val].type == Tok::Param && inParam < params.size()) v = params[inParam];
        if (v.typeId() != QMetaType::QString) return -1;
        const QString text = v.toString();
        bool beyond = false;
        for (QChar c : text) beyond = beyond || c.unicode() >= 0x80;
        if (!beyond) return -1;
        const int start = columnStart(pv);
        // Only in a condition (not "SET a = 1, b = 'É'"), on a text column.
        const int lead = prev(start);
        static const char* leads[] = {"WHERE", "AND", "OR", "NOT", "ON", "HAVING", "WHEN"};
        bool led = lead >= 0 && toks[lead].type == Tok::Punct && toks[lead].text == "(";
        for (const char* w : leads) led = led || (lead >= 0 && is(toks[lead], w));
        if (!led || (g_isTextColumn && !g_isTextColumn(bareName(toks[pv]))) || is(toks[pv], "NOT")) return -1;
        boundedColumn(start, k, text);
        out += "?)";
        QString exact = startsWithPattern(text);
        exact.chop(1);
        outParams.push_back(exact);
        if (toks[val].type == Tok::Param) ++inParam;
        return val;
    };
    for (int k = 0; k < toks.size(); ++k) {
        out += before[k];
        outPos[k] = out.size();
        Token& t = toks[k];
        switch (t.type) {
        case Tok::Space: out += t.text; break;
        case Tok::String: out += quoteString(t.text); break;
        case Tok::DqString: out += quoteString(t.text); break;
        case Tok::Number: out += t.text; break;
        case Tok::Bracket: out += t.text; break;
        case Tok::Verbatim: out += t.text; break;
        case Tok::Param:
            if (inParam >= params.size()) RaiseError(3061, QString("Too few parameters. Expected %1.").arg(inParam + 1));
            outParams.push_back(params[inParam++]);
            out += "?";
            break;
        case Tok::DateLit: {
            bool ok = false;
            const QDateTime dt = parseDateText(t.text, &ok);
            if (!ok) RaiseError(vberr::SyntaxError, "Syntax error in date in query expression '#" + t.text + "#'.");
            out += quoteString(toStoredDateTime(dt));
            break;
        }
        case Tok::Punct:
            if (t.text == "(") {
                ++depth;
                if (topAtDepth.size() <= depth) topAtDepth.resize(depth + 1);
                topAtDepth[depth].clear();
                if (collateAtClose.size() <= depth) collateAtClose.resize(depth + 1);
                collateAtClose[depth] = textCall;
                textCall = false;
                out += t.text;
            } else if (t.text == ")") {
                if (depth > 0 && !topAtDepth[depth].isEmpty()) {
                    out += " LIMIT " + topAtDepth[depth];
                    topAtDepth[depth].clear();
                }
                const bool collate = depth > 0 && collateAtClose[depth];
                if (depth > 0) {
                    collateAtClose[depth] = false;
                    --depth;
                }
                out += t.text;
                if (collate) out += " COLLATE NOCASE";
            } else if (const int val = t.text == "=" ? equalsBeyondAscii(k) : -1; val >= 0) {
                k = val;  // the comparison is written whole
            } else if (t.text == "&") {
                out += joinAt[k] ? "," : "||";
            } else if (t.text == ";") {
                // a trailing semicolon ends the statement
            } else {
                out += t.text;
            }
            break;
        case Tok::Ident: {
            if (textFunction(t)) {
                const int nx = next(k);
                textCall = nx >= 0 && toks[nx].type == Tok::Punct && toks[nx].text == "(";
            }
            if (is(t, "True")) { out += "1"; break; }
            if (is(t, "False")) { out += "0"; break; }
            if (is(t, "Mod")) { out += "%"; break; }
            if (is(t, "DISTINCTROW")) { out += "DISTINCT"; break; }
            if (is(t, "Group")) {
                const int nx = next(k);
                if (nx >= 0 && is(toks[nx], "BY")) out += t.text;
                else out += "[" + t.text + "]";
                break;
            }
            if (is(t, "Default") || is(t, "Value")) { out += "[" + t.text + "]"; break; }
            if (is(t, "Left") || is(t, "Right")) {
                const int nx = next(k);
                if (nx >= 0 && toks[nx].type == Tok::Punct && toks[nx].text == "(") { out += "vb_" + t.text.toLower(); break; }
                out += t.text;
                break;
            }
            if (is(t, "DELETE")) {
                out += t.text;
                // DELETE * FROM / DELETE Table.* FROM
                int nx = next(k);
                if (nx >= 0 && toks[nx].type == Tok::Punct && toks[nx].text == "*") {
                    k = nx;
                } else if (nx >= 0 && toks[nx].type != Tok::Punct) {
                    const int dot = next(nx);
                    const int star = dot >= 0 ? next(dot) : -1;
                    if (dot >= 0 && toks[dot].text == "." && star >= 0 && toks[star].text == "*") k = star;
                }
                break;
            }
            if (is(t, "SELECT")) {
                out += t.text;
                int nx = next(k);
                if (nx >= 0 && (is(toks[nx], "DISTINCT") || is(toks[nx], "DISTINCTROW"))) {
                    out += " DISTINCT";
                    k = nx;
                    nx = next(k);
                }
                if (nx >= 0 && is(toks[nx], "TOP")) {
                    const int num = next(nx);
                    if (num < 0 || toks[num].type != Tok::Number) RaiseError(vberr::SyntaxError, "Syntax error in query. Incomplete query clause.");
                    topAtDepth[depth] = toks[num].text;
                    k = num;
                }
                break;
            }
            if (is(t, "LIKE")) {
                // column LIKE 'prefix*' gets index bounds on the column.
                const int pv = prev(k);
                const int pat = next(k);
                QString prefix;
                QVariant patValue;
                if (pat >= 0 && toks[pat].type == Tok::String) patValue = toks[pat].text;
                else if (pat >= 0 && toks[pat].type == Tok::Param && inParam < params.size()) patValue = params[inParam];
                bool plainColumn = pv >= 0 && (toks[pv].type == Tok::Ident || toks[pv].type == Tok::Bracket) &&
                                         !is(toks[pv], "NOT");
                // Only a column on its own is bounded: "A & B LIKE 'x*'" compares the whole text.
                if (plainColumn) {
                    const int lead = prev(columnStart(pv));
                    static const char* leads[] = {"WHERE", "AND", "OR", "NOT", "ON", "HAVING", "WHEN", "THEN", "ELSE"};
                    bool led = lead < 0 || (toks[lead].type == Tok::Punct && (toks[lead].text == "(" || toks[lead].text == ","));
                    for (const char* w : leads) led = led || (lead >= 0 && is(toks[lead], w));
                    if (!led) plainColumn = false;
                }
                if (plainColumn && patValue.typeId() == QMetaType::QString && prefixOf(patValue.toString(), &prefix)) {
                    if (!g_isTextColumn || g_isTextColumn(bareName(toks[pv]))) {
                        // Rewrite the column already written into the bounded form.
                        boundedColumn(columnStart(pv), k, prefix);
                        if (toks[pat].type == Tok::String) out += quoteString(toks[pat].text);
                        else { out += "?"; outParams.push_back(params[inParam++]); }
                        out += ")";
                        k = pat;
                        break;
                    }
                }
                out += t.text;
                break;
            }
            out += t.text;
            break;
        }
        }
    }
    out += before[toks.size()];  // a chain that ends the statement
    if (!topAtDepth[0].isEmpty()) out += " LIMIT " + topAtDepth[0];
    if (inParam < params.size()) RaiseError(vberr::SyntaxError, "More parameters than placeholders in the query.");
    params = outParams;
    return out;
}

}  // namespace dao
