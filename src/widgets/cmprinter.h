#pragma once
// Printing in centimetres, the way the printouts are laid out: a current
// position (x from the paper's left edge, y from its top edge), a font, text
// printed at the position and moving it, lines and boxes, new pages.
//
//     CmPrinter p;
//     if (!p.start(this, "To Do")) return;      // the print dialog; false = cancelled
//     p.setFont("Arial", 10, true);
//     p.moveTo(3.0, 2.5);
//     p.printLine("To Do");                      // next line at x 0
//     p.moveTo(3.0, 3.5);
//     modGeneral::PrintWrapped(p, body);
//     p.endDoc();
//
// Failures of the printer raise VbError 482 "Printer error".
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace cmprint {
// The print dialog: sets up the printer the user chose; false when cancelled.
using PrintDialogFn = std::function<bool(QPrinter& printer, QWidget* parent)>;
// Replaces the dialog (tests print to a PDF file this way); an empty function restores it.
void setPrintDialogHandler(PrintDialogFn fn);
bool ShowPrintDialog(QPrinter& printer, QWidget* parent);

// The system's default printer, for printouts that offer no choice of printer.
// The handler sets up the printer in its place (tests print to a PDF file this
// way); an empty function restores the system's default printer.
using DefaultPrinterFn = std::function<void(QPrinter& printer)>;
void setDefaultPrinterHandler(DefaultPrinterFn fn);
void SetUpDefaultPrinter(QPrinter& printer);
// The name of that printer ("" when the system has none).
QString DefaultPrinterName();
}  // namespace cmprint

class CmPrinter {
public:
    CmPrinter();
    ~CmPrinter();  // ends a document still open
    CmPrinter(const CmPrinter&) = delete;
    CmPrinter& operator=(const CmPrinter&) = delete;

    // Asks the print dialog, then starts the document; false when the user cancelled.
    bool start(QWidget* parent = nullptr, const QString& docName = QString());
    // Starts the document on the default printer, without asking.
    void startDefault(const QString& docName = QString());
    bool active() const { return m_painter.isActive(); }
    void newPage();   // the position goes back to 0, 0
    void endDoc();    // sends the document to the printer
    void abortDoc();  // drops it
    int page() const { return m_page; }
    QPrinter& printer() { return m_printer; }
    QPainter& painter() { return m_painter; }

    // The paper's size in centimetres.
    double pageWidth() const;
    double pageHeight() const;

    // The current position in centimetres.
    double x() const { return m_x; }
    double y() const { return m_y; }
    void setX(double cm) { m_x = cm; }
    void setY(double cm) { m_y = cm; }
    void moveTo(double xCm, double yCm) { m_x = xCm; m_y = yCm; }

    // Font: name, size in points, styles.
    void setFont(const QString& name, double sizePt, bool bold = false, bool italic = false, bool underline = false);
    void setFont(const QFont& f) { m_font = f; }
    QFont font() const { return m_font; }
    void setFontName(const QString& name) { m_font.setFamily(name); }
    void setFontSize(double pt) { m_font.setPointSizeF(pt); }
    void setFontBold(bool on) { m_font.setBold(on); }
    void setFontItalic(bool on) { m_font.setItalic(on); }
    void setFontUnderline(bool on) { m_font.setUnderline(on); }

    // Size of a text in the current font, in centimetres (height: one line).
    double textWidth(const QString& text) const;
    double textHeight(const QString& text = QStringLiteral("X")) const;

    // Prints with the text's top-left at the current position and moves x to its end.
    void print(const QString& text);
    // Prints, then goes to the start of the next line (x 0, y one line lower).
    // A line break inside the text does the same.
    void printLine(const QString& text = QString());

    // Colours of text and lines, and of filled boxes; line width in points.
    void setForeColor(const QColor& c) { m_fore = c; }
    void setFillColor(const QColor& c) { m_fill = c; }
    void setLineWidth(double pt) { m_lineWidthPt = pt; }
    void line(double x1, double y1, double x2, double y2);
    void box(double x1, double y1, double x2, double y2, bool filled = false);
    // Draws an image scaled into the rectangle.
    void picture(const QImage& img, double xCm, double yCm, double widthCm, double heightCm);

    // Centimetres to device units and back.
    double toDev(double cm) const;
    double fromDev(double dev) const;

private:
    void ensureActive() const;
    void drawRun(const QString& run);

    QPrinter m_printer;
    QPainter m_painter;
    QFont m_font;
    QColor m_fore = Qt::black;
    QColor m_fill = Qt::black;
    double m_lineWidthPt = 0.5;
    double m_x = 0;
    double m_y = 0;
    int m_page = 0;
};

namespace modGeneral {
// Prints a text from the printer's current position, breaking lines between words:
// a word that would end past 19.8 cm starts a new line at 3.0 cm, 0.38 cm lower; a line
// feed does the same; blanks print, other control characters (CR, tab) print nothing.
// A word wider than the line prints whole on a line of its own. Never starts a page.
void PrintWrapped(CmPrinter& printer, const QString& text);
}  // namespace modGeneral
