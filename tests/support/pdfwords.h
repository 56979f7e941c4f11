#pragma once
// Reading a printed PDF back: its words with their boxes, and its text laid out.
#include <QList>
#include <QString>

struct PdfWord {
    QString text;
    double x0, y0, x1, y1;  // in the unit asked for
};

constexpr double kCmPerPoint = 2.54 / 72.0;
constexpr double kMmPerPoint = 25.4 / 72.0;

// Every word of the PDF in page order (pdftotext -bbox), positions scaled by unitsPerPoint.
// "&amp;" is read back as "&" and the writer's "fi" ligature as "fi".
QList<PdfWord> pdfWords(const QString& pdf, double unitsPerPoint);
// The text as pdftotext -layout lays it out.
QString pdfLayout(const QString& pdf);
