#include "foundation/characters.h"

#include <QTextBoundaryFinder>
#include <algorithm>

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

}  // namespace dao
