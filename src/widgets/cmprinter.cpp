/*
 * Prints text, lines, boxes and pictures at positions in centimetres from the paper's top left
 * corner. start or startDefault must open the document before drawing; endDoc finishes it and
 * abortDoc drops it. Text and shapes share one cursor, m_x and m_y: text moves it along, and lines
 * and boxes leave it at their end point. Replaceable handlers can take over the print dialog and
 * the default printer's setup.
 */
#include "widgets/cmprinter.h"

#include <QFontMetricsF>
#include <QPrintDialog>
#include <QPrinterInfo>

#include "foundation/seams.h"
#include "foundation/vberror.h"

namespace cmprint {

namespace {
PrintDialogFn g_dialog;
DefaultPrinterFn g_default;
}

void setPrintDialogHandler(PrintDialogFn fn) { g_dialog = std::move(fn); }

bool ShowPrintDialog(QPrinter& printer, QWidget* parent) {
    RefuseModalWaitInsideWork("the print dialog");
    if (g_dialog) return g_dialog(printer, parent);
    QPrintDialog dlg(&printer, parent);
    return ExecModal(dlg) == QDialog::Accepted;
}

void setDefaultPrinterHandler(DefaultPrinterFn fn) { g_default = std::move(fn); }

void SetUpDefaultPrinter(QPrinter& printer) {
    if (g_default) {
        g_default(printer);
        return;
    }
    printer.setPrinterName(QPrinterInfo::defaultPrinterName());
}

// Sets up a throwaway printer the way startDefault does, so the name shown matches the printer
// that will be used. PDF output gives the file name instead.
QString DefaultPrinterName() {
    QPrinter printer;
    SetUpDefaultPrinter(printer);
    return printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : printer.printerName();
}

}  // namespace cmprint

namespace {
constexpr double kCmPerInch = 2.54;
constexpr int kPrinterError = 482;
}  // namespace

CmPrinter::CmPrinter() : m_printer(QPrinter::HighResolution) {
    // Positions are measured from the paper's edges.
    m_printer.setFullPage(true);
    m_font = QFont("Arial", 10);
}

CmPrinter::~CmPrinter() {
    // Ends a document left open, for instance by an exception. The result is ignored, because
    // raising an error from a destructor would end the program.
    if (m_painter.isActive()) m_painter.end();
}

bool CmPrinter::start(QWidget* parent, const QString& docName) {
    if (!docName.isEmpty()) m_printer.setDocName(docName);
    if (!cmprint::ShowPrintDialog(m_printer, parent)) return false;
    // Repeated because the dialog or its handler may have changed the printer's settings.
    m_printer.setFullPage(true);
    if (!m_painter.begin(&m_printer)) RaiseError(kPrinterError, "Printer error");
    m_page = 1;
    m_x = m_y = 0;
    return true;
}

void CmPrinter::startDefault(const QString& docName) {
    if (!docName.isEmpty()) m_printer.setDocName(docName);
    cmprint::SetUpDefaultPrinter(m_printer);
    m_printer.setFullPage(true);
    if (!m_painter.begin(&m_printer)) RaiseError(kPrinterError, "Printer error");
    m_page = 1;
    m_x = m_y = 0;
}

void CmPrinter::ensureActive() const {
    if (!m_painter.isActive()) RaiseError(kPrinterError, "Printer error");
}

void CmPrinter::newPage() {
    ensureActive();
    if (!m_printer.newPage()) RaiseError(kPrinterError, "Printer error");
    ++m_page;
    m_x = m_y = 0;
}

void CmPrinter::endDoc() {
    if (!m_painter.isActive()) return;
    if (!m_painter.end()) RaiseError(kPrinterError, "Printer error");
}

void CmPrinter::abortDoc() {
    if (!m_painter.isActive()) return;
    // abort() has to come before end(), which would otherwise finish the job normally.
    m_printer.abort();
    m_painter.end();
}

double CmPrinter::pageWidth() const {
    // Millimetres to centimetres, margins included: portrait A4 gives 21.0.
    return m_printer.pageLayout().fullRect(QPageLayout::Millimeter).width() / 10.0;
}
double CmPrinter::pageHeight() const {
    return m_printer.pageLayout().fullRect(QPageLayout::Millimeter).height() / 10.0;
}

// At 600 dots per inch, 2.54 cm give 600 device units and 1.27 cm give 300.
double CmPrinter::toDev(double cm) const { return cm / kCmPerInch * m_printer.resolution(); }
double CmPrinter::fromDev(double dev) const { return dev / m_printer.resolution() * kCmPerInch; }

void CmPrinter::setFont(const QString& name, double sizePt, bool bold, bool italic, bool underline) {
    m_font = QFont(name);
    m_font.setPointSizeF(sizePt);
    m_font.setBold(bold);
    m_font.setItalic(italic);
    m_font.setUnderline(underline);
}

double CmPrinter::textWidth(const QString& text) const {
    const QFontMetricsF fm(m_font, const_cast<QPrinter*>(&m_printer));
    return fromDev(fm.horizontalAdvance(text));
}

double CmPrinter::textHeight(const QString&) const {
    const QFontMetricsF fm(m_font, const_cast<QPrinter*>(&m_printer));
    return fromDev(fm.height());
}

void CmPrinter::drawRun(const QString& run) {
    // Empty runs return before the check, so they raise no error without an open document.
    if (run.isEmpty()) return;
    ensureActive();
    m_painter.setFont(m_font);
    m_painter.setPen(m_fore);
    const QFontMetricsF fm(m_font, &m_printer);
    // m_y is the top of the line but drawText wants the baseline, hence the added ascent.
    m_painter.drawText(QPointF(toDev(m_x), toDev(m_y) + fm.ascent()), run);
    m_x += fromDev(fm.horizontalAdvance(run));
}

void CmPrinter::print(const QString& text) {
    QString t = text;
    t.replace("\r\n", "\n");
    const QStringList lines = t.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            // Later lines start at the paper's left edge, not where the text began: from x = 3,
            // the second line starts at 0.
            m_x = 0;
            m_y += textHeight();
        }
        drawRun(lines[i]);
    }
}

void CmPrinter::printLine(const QString& text) {
    print(text);
    m_x = 0;
    m_y += textHeight();
}

void CmPrinter::line(double x1, double y1, double x2, double y2) {
    ensureActive();
    QPen pen(m_fore);
    pen.setWidthF(m_lineWidthPt / 72.0 * m_printer.resolution());
    m_painter.setPen(pen);
    m_painter.drawLine(QPointF(toDev(x1), toDev(y1)), QPointF(toDev(x2), toDev(y2)));
    m_x = x2;
    m_y = y2;
}

void CmPrinter::box(double x1, double y1, double x2, double y2, bool filled) {
    ensureActive();
    QPen pen(m_fore);
    pen.setWidthF(m_lineWidthPt / 72.0 * m_printer.resolution());
    m_painter.setPen(pen);
    m_painter.setBrush(filled ? QBrush(m_fill) : Qt::NoBrush);
    // normalized() accepts the corners in either order; the cursor still ends at x2, y2 as passed.
    m_painter.drawRect(QRectF(QPointF(toDev(x1), toDev(y1)), QPointF(toDev(x2), toDev(y2))).normalized());
    m_painter.setBrush(Qt::NoBrush);
    m_x = x2;
    m_y = y2;
}

void CmPrinter::picture(const QImage& img, double xCm, double yCm, double widthCm, double heightCm) {
    ensureActive();
    if (img.isNull()) return;
    m_painter.drawImage(QRectF(toDev(xCm), toDev(yCm), toDev(widthCm), toDev(heightCm)), img);
}

namespace modGeneral {

// Starts at the current cursor and steps down 0.38 cm per line whatever the font size. It begins
// no new page, so the caller must leave enough room.
void PrintWrapped(CmPrinter& p, const QString& text) {
    constexpr double kRight = 19.8;
    constexpr double kLeft = 3.0;
    constexpr double kLineStep = 0.38;
    const auto newLine = [&p]() {
        p.setX(kLeft);
        p.setY(p.y() + kLineStep);
    };
    int i = 0;
    const int n = text.size();
    while (i < n) {
        int j = i;
        while (j < n && text[j].unicode() > 32) ++j;
        if (j > i) {
            // A word 2.0 cm wide at x = 18.5 would end at 20.5, past 19.8, so it moves to x = 3.0
            // on the next line; at x = 17.0 it stays.
            const QString word = text.mid(i, j - i);
            // At the left margin already, a new line gives no more room: the word runs past the edge.
            if (p.textWidth(word) + p.x() > kRight && p.x() > kLeft) newLine();
            p.print(word);
        }
        // Spaces are printed one by one, even past the right edge, and each LF starts a new line.
        // Tabs, CR and other control characters are dropped, so CR LF gives one line step.
        for (; j < n && text[j].unicode() <= 32; ++j) {
            if (text[j] == QChar(' '))
                p.print(" ");
            else if (text[j] == QChar('\n'))
                newLine();
        }
        i = j;
    }
}

}  // namespace modGeneral
