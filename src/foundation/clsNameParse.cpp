/*
 * Splits a name by taking known parts off the text and reading the remainder by its shape.
 * ParseName passes the text through the suffix, prefix and title steps in that order; each stores
 * what it finds and hands back the shortened text. The remainder is read as last name first when
 * it holds the comma form, otherwise as two or three words. Exceptions are logged where they are
 * caught and go no further.
 */
#include "foundation/clsNameParse.h"

#include <QRegularExpression>
#include <QStringList>

#include "foundation/modGeneral.h"

namespace {

// Entries of both lists go unescaped into patterns, so a new one must hold no regex
// metacharacters; case does not matter, as rx() ignores it.
const QStringList kPrefixes = {"mr",  "mrs",  "miss",  "dr",    "prof",   "pvt", "pfc",  "lcpl",
                               "cpl", "spc",  "sgt",   "ssgt",  "gysgt",  "msgt", "mgysgt", "lt",
                               "capt", "col", "ltcol", "gen",   "adm",    "rdm"};
const QStringList kSuffixes = {"md", "i",  "ii",  "iid", "iii", "iv", "jr",   "sr",   "v",
                               "vi", "vii", "do", "dds", "np",  "pa", "phd", "ph d", "esq"};

// A run of non-blank characters directly followed by a comma, whitespace and a word.
const char* kCommaForm = R"([^ \f\n\r\t\v\,]+\,\s+\S+)";

QRegularExpression rx(const QString& pattern) {
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}

// Removes leading and trailing blanks, and only blanks.
QString trimBlanks(const QString& s) {
    int b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.mid(b, e - b);
}

// Commas stay attached to their word ("Smith, John" gives "Smith," and "John"), so callers strip
// them.
QStringList words(const QString& text) {
    QStringList out;
    static const QRegularExpression word(R"(\S+)");
    auto it = word.globalMatch(text);
    while (it.hasNext()) out << it.next().captured(0);
    return out;
}

}  // namespace

void clsNameParse::setMiddleName(const QString& v) {
    m_middle = v;
    // Overwrites an initial set earlier; setMiddleInitial() has to come after this call to last.
    m_middleInitial = v.size() >= 2 ? v.left(1) : QString();
}

void clsNameParse::Clear() {
    setPrefix(QString());
    setFirstName(QString());
    setMiddleName(QString());
    setMiddleInitial(QString());
    setLastName(QString());
    setSuffix(QString());
    setTitle(QString());
    // ParseName only raises this flag, so it is lowered here alone.
    m_hasError = false;
    m_errorMessage.clear();
}

void clsNameParse::ParseName(const QString& typed) {
    try {
        QString text = fncExtractSuffix(typed);
        text = fncExtractPrefix(trimBlanks(text));
        text = fncExtractTitle(trimBlanks(text));
        text = trimBlanks(text);
        // Tested before the word counts: "Smith, John Q" is also three words and would otherwise
        // give Smith as the first name.
        if (rx(kCommaForm).match(text).hasMatch()) {
            subParseLastFirst(text);
            return;
        }
        if (rx(R"(^\S+\s+\S+\s+\S+$)").match(text).hasMatch()) {
            subParseFirstMiddleLast(text);
        } else if (rx(R"(^\S+\s+\S+$)").match(text).hasMatch()) {
            subParseFirstLast(text);
        } else {
            // Reached by an empty text, a single word, or four and more words without the comma
            // form; a prefix or suffix already taken stays set.
            m_hasError = true;
            m_errorMessage = "Unable To Parse";
        }
    } catch (const std::exception& e) {
        modGeneral::LogCaught("clsNameParse.ParseName", e);
    }
}

QString clsNameParse::fncExtractSuffix(const QString& text) {
    try {
        // List order, not place in the text, decides between several suffixes, and one at most is
        // taken.
        for (const QString& s : kSuffixes) {
            const auto m = rx("\\b" + s + R"(\.?(\s+|$))").match(text);
            if (!m.hasMatch()) continue;
            setSuffix(trimBlanks(m.captured(0)));
            QString rest = text;
            rest.remove(m.capturedStart(0), m.capturedLength(0));
            return trimBlanks(rest);
        }
        return text;
    } catch (const std::exception& e) {
        modGeneral::LogCaught("clsNameParse.fncExtractSuffix", e);
        // Empty text matches none of ParseName's shapes, so a failure here ends in HasError.
        return QString();
    }
}

QString clsNameParse::fncExtractPrefix(const QString& text) {
    try {
        for (const QString& p : kPrefixes) {
            // The required whitespace keeps "Drew Lee" whole, while "Dr. Ann Lee" gives up "Dr.".
            const auto m = rx("^" + p + R"(\.?\s+)").match(text);
            if (!m.hasMatch()) continue;
            setPrefix(trimBlanks(m.captured(0)));
            return trimBlanks(text.mid(m.capturedEnd(0)));
        }
        return text;
    } catch (const std::exception& e) {
        modGeneral::LogCaught("clsNameParse.fncExtractPrefix", e);
        return QString();
    }
}

QString clsNameParse::fncExtractTitle(const QString& text) {
    try {
        const int first = text.indexOf(',');
        if (first < 0) return text;
        if (!rx(kCommaForm).match(text).hasMatch()) return text;
        // With one comma, as in "Smith, John", the pattern below would take the first name for a
        // title.
        if (text.indexOf(',', first + 1) < 0) return text;
        // "Doe, John, DDS" arrives as "Doe, John," once its suffix is gone; without this test
        // "John" would become the title.
        if (trimBlanks(text).endsWith(',')) return text;
        const auto m = rx(R"(\,\s+\S+\s*$)").match(text);
        if (!m.hasMatch()) return text;
        setTitle(fncStripComma(m.captured(0)));
        QString rest = text;
        rest.remove(m.capturedStart(0), m.capturedLength(0));
        return rest;
    } catch (const std::exception& e) {
        modGeneral::LogCaught("clsNameParse.fncExtractTitle", e);
        return QString();
    }
}

QString clsNameParse::fncStripComma(const QString& text) {
    QString s = text;
    s.remove(',');
    return trimBlanks(s);
}

// "Smith, John Q." gives last Smith, first John, middle "Q." and, through setMiddleName, the
// initial Q.
void clsNameParse::subParseLastFirst(const QString& text) {
    try {
        const QStringList w = words(text);
        if (w.size() > 0) setLastName(fncStripComma(w[0]));
        if (w.size() > 1) setFirstName(fncStripComma(w[1]));
        if (w.size() > 2) setMiddleName(fncStripComma(w[2]));
    } catch (const std::exception& e) {
        modGeneral::LogCaught("clsNameParse.subParseLastFirst", e);
    }
}

void clsNameParse::subParseFirstLast(const QString& text) {
    try {
        const QStringList w = words(text);
        if (w.size() > 0) setFirstName(fncStripComma(w[0]));
        // "John Smith, Jr." arrives here as "John Smith,", hence the comma to strip.
        if (w.size() > 1) setLastName(fncStripComma(w[1]));
    } catch (const std::exception& e) {
        modGeneral::LogCaught("clsNameParse.subParseFirstLast", e);
    }
}

void clsNameParse::subParseFirstMiddleLast(const QString& text) {
    try {
        const QStringList w = words(text);
        if (w.size() > 0) setFirstName(fncStripComma(w[0]));
        if (w.size() > 1) setMiddleName(fncStripComma(w[1]));
        if (w.size() > 2) setLastName(fncStripComma(w[2]));
    } catch (const std::exception& e) {
        modGeneral::LogCaught("clsNameParse.subParseFirstMiddleLast", e);
    }
}
