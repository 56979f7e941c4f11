#include "foundation/clsNameParse.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
const QStringList kPrefixes = {"mr", "mrs", "miss", "dr", "prof", "pvt", "pfc", "lcpl", "cpl", "spc", "sgt",
                               "ssgt", "gysgt", "msgt", "mgysgt", "lt", "capt", "col", "ltcol", "gen", "adm", "rdm"};
const QStringList kSuffixes = {"md", "i", "ii", "iid", "iii", "iv", "jr", "sr", "v",
                               "vi", "vii", "do", "dds", "np", "pa", "phd", "ph d", "esq"};
QString trimBlanks(QString s) {
    while (s.startsWith(' ')) s.remove(0, 1);
    while (s.endsWith(' ')) s.chop(1);
    return s;
}
QString stripComma(const QString& s) { return trimBlanks(QString(s).remove(',')); }
const auto CI = QRegularExpression::CaseInsensitiveOption;
}  // namespace

void clsNameParse::setMiddle(const QString& m) {
    m_middle = m;
    m_middleInitial = m.size() >= 2 ? m.left(1) : QString();
}

void clsNameParse::Clear() { *this = clsNameParse(); }

void clsNameParse::ParseName(const QString& typed) {
    QString text = typed;
    for (const QString& s : kSuffixes) {
        const QRegularExpression re("\\b" + s + "\\.?(\\s+|$)", CI);
        const auto m = re.match(text);
        if (m.hasMatch()) {
            m_suffix = trimBlanks(m.captured(0));
            text = trimBlanks(text.remove(m.capturedStart(0), m.capturedLength(0)));
            break;
        }
    }
    text = trimBlanks(text);
    for (const QString& p : kPrefixes) {
        const QRegularExpression re("^" + p + "\\.?\\s+", CI);
        const auto m = re.match(text);
        if (m.hasMatch()) {
            m_prefix = trimBlanks(m.captured(0));
            text = trimBlanks(text.mid(m.capturedLength(0)));
            break;
        }
    }
    const QRegularExpression commaForm("[^ \\f\\n\\r\\t\\v,]+,\\s+\\S+");
    const int firstComma = text.indexOf(',');
    if (firstComma >= 0 && commaForm.match(text).hasMatch() && text.indexOf(',', firstComma + 1) >= 0 &&
        !trimBlanks(text).endsWith(',')) {
        const auto m = QRegularExpression(",\\s+\\S+\\s*$").match(text);
        if (m.hasMatch()) {
            m_title = stripComma(m.captured(0));
            text.remove(m.capturedStart(0), m.capturedLength(0));
        }
    }
    text = trimBlanks(text);
    QStringList words;
    auto it = QRegularExpression("\\S+").globalMatch(text);
    while (it.hasNext()) words << stripComma(it.next().captured(0));
    if (commaForm.match(text).hasMatch()) {
        if (words.size() > 0) m_last = words[0];
        if (words.size() > 1) m_first = words[1];
        if (words.size() > 2) setMiddle(words[2]);
    } else if (QRegularExpression("^\\S+\\s+\\S+\\s+\\S+$").match(text).hasMatch()) {
        m_first = words[0];
        setMiddle(words[1]);
        m_last = words[2];
    } else if (QRegularExpression("^\\S+\\s+\\S+$").match(text).hasMatch()) {
        m_first = words[0];
        m_last = words[1];
    } else {
        m_hasError = true;
        m_error = "Unable To Parse";
    }
}
