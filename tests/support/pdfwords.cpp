/*
 * Runs the pdftotext tool on a PDF and turns its standard output into scaled word boxes or
 * laid-out text.
 */
#include "pdfwords.h"

#include <QProcess>
#include <QRegularExpression>

QList<PdfWord> pdfWords(const QString& pdf, double unitsPerPoint) {
    QProcess p;
    p.start("pdftotext", {"-bbox", pdf, "-"});
    // A tool that is missing, fails or needs over 30 seconds gives an empty list, the same as a
    // PDF without words.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    QList<PdfWord> out;
    const double k = unitsPerPoint;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QString t = m.captured(5);
        t.replace("&amp;", "&");
        t.replace(QChar(0xFB01), "fi");
        // With kCmPerPoint, an edge at 72 points is stored as 2.54.
        out << PdfWord{t, m.captured(1).toDouble() * k, m.captured(2).toDouble() * k, m.captured(3).toDouble() * k,
                       m.captured(4).toDouble() * k};
    }
    return out;
}

QString pdfLayout(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0xFB01), "fi");
}
