// Printing in centimetres and word-wrapped text, checked from the PDF printed.
#include <QProcess>
#include "vktest.h"
#include <algorithm>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "widgets/cmprinter.h"
#include "foundation/vberror.h"
#include "pdfwords.h"

using modGeneral::PrintWrapped;

namespace {

using Word = PdfWord;

// The scale makes millimetres of the PDF's points, so a position set as 2.5 cm is expected below
// as 25.0.
QList<Word> pdfWords(const QString& pdf) {
    QList<Word> out = ::pdfWords(pdf, kMmPerPoint);
    // Reading order: top to bottom, then left to right.
    std::stable_sort(out.begin(), out.end(), [](const Word& a, const Word& b) {
        // Tops within half a millimetre count as one line and are ordered by x. Printed lines lie
        // 3.8 mm apart, so two of them are not taken for one.
        if (qAbs(a.y0 - b.y0) > 0.5) return a.y0 < b.y0;
        return a.x0 < b.x0;
    });
    return out;
}

// Words grouped into printed lines, top to bottom.
QList<QList<Word>> lines(const QList<Word>& words) {
    QList<QList<Word>> out;
    for (const Word& w : words) {
        // Needs words in reading order. Each word is measured against the first word of the
        // current group, so small differences along a line do not add up; the empty test must come
        // before last().
        if (out.isEmpty() || qAbs(out.last().first().y0 - w.y0) > 0.5) out.append(QList<Word>());
        out.last().append(w);
    }
    return out;
}

}  // namespace

// Each printing test draws through CmPrinter in centimetres, ends the document and only then reads
// the words back from the file in millimetres.
class TestCmPrinter : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_pdf;
    // Raised before each test, not for each dialog, so every test has a file name of its own and
    // the cancelled one can check that no file appeared.
    int m_dialogs = 0;

    // Starts a printer whose dialog answers with an A4 PDF file.
    void startPdf(CmPrinter& p) {
        QVERIFY(p.start(nullptr, "Test"));
        // Widths depend on the font: the range asked of the 49 letters in overlongWordStandsAlone
        // holds for this one.
        p.setFont("DejaVu Sans", 10);
    }

private slots:
    void init() {
        m_pdf = m_dir.filePath(QString("out%1.pdf").arg(++m_dialogs));
        // Stands in for the dialog: true means accepted. It reads m_pdf only when called, so the
        // path must be set before start().
        cmprint::setPrintDialogHandler([this](QPrinter& pr, QWidget*) {
            pr.setOutputFormat(QPrinter::PdfFormat);
            pr.setOutputFileName(m_pdf);
            pr.setPageSize(QPageSize(QPageSize::A4));
            pr.setPageOrientation(QPageLayout::Portrait);
            return true;
        });
    }
    void cleanup() { cmprint::setPrintDialogHandler({}); }

    void cancelledDialogPrintsNothing() {
        // Replaces the handler from init(); false is the user's cancel.
        cmprint::setPrintDialogHandler([](QPrinter&, QWidget*) { return false; });
        CmPrinter p;
        QVERIFY(!p.start());
        QVERIFY(!p.active());
        QVERIFY(!QFile::exists(m_pdf));
        bool raised = false;
        try {
            // Printing without a started document must throw; if nothing is thrown, raised stays
            // false and the test fails.
            p.print("x");
        } catch (const VbError& e) {
            raised = e.number == 482;
        }
        QVERIFY(raised);
    }

    void positionsInCentimetres() {
        CmPrinter p;
        startPdf(p);
        // Compared in whole millimetres, as a page size held in points need not be exactly 21 cm.
        QCOMPARE(qRound(p.pageWidth() * 10), 210);
        QCOMPARE(qRound(p.pageHeight() * 10), 297);
        p.moveTo(2.5, 4.0);
        p.print("Alpha");
        const double afterAlpha = p.x();
        QVERIFY(qAbs(afterAlpha - (2.5 + p.textWidth("Alpha"))) < 1e-9);
        p.print(" Beta");
        // Without text it only ends the line: x goes to 0, not back to 2.5, and y down by one text
        // height.
        p.printLine();
        QCOMPARE(p.x(), 0.0);
        QVERIFY(qAbs(p.y() - (4.0 + p.textHeight())) < 1e-9);
        // The box and the line must add no words: three are expected in the whole file.
        p.box(10.0, 20.0, 15.0, 22.0);
        p.line(1.0, 1.0, 5.0, 1.0);
        p.newPage();
        QCOMPARE(p.page(), 2);
        QCOMPARE(p.y(), 0.0);
        p.moveTo(10.0, 10.0);
        p.printLine("Gamma");
        p.endDoc();

        const QList<Word> w = pdfWords(m_pdf);
        QCOMPARE(w.size(), 3);
        QCOMPARE(w[0].text, QString("Alpha"));
        QVERIFY2(qAbs(w[0].x0 - 25.0) < 0.1, qPrintable(QString::number(w[0].x0)));
        // " Beta" was printed with its blank, so the word itself starts one blank's width after
        // the end of Alpha.
        QVERIFY(qAbs(w[1].x0 - (afterAlpha * 10 + p.textWidth(" ") * 10)) < 0.1);
        QVERIFY(w[0].y0 >= 40.0 - 0.1 && w[0].y0 < 40.0 + 1.0);  // the text hangs below its position
        QCOMPARE(w[2].text, QString("Gamma"));
        QVERIFY(qAbs(w[2].x0 - 100.0) < 0.1);
        QVERIFY(pdfLayout(m_pdf).contains("\f"));  // two pages
    }

    void wrapsBetweenWords() {
        QString text;
        for (int i = 0; i < 60; ++i) text += QString("word%1 ").arg(i) + (i % 7 == 3 ? "extraordinarily " : "");
        // A blank left at the end would give split(' ') an empty last word that the PDF cannot
        // have.
        text = text.trimmed();
        CmPrinter p;
        startPdf(p);
        p.moveTo(3.0, 5.0);
        PrintWrapped(p, text);
        const double blank = p.textWidth(" ") * 10;
        p.endDoc();

        const QList<Word> words = pdfWords(m_pdf);
        QStringList got;
        for (const Word& w : words) got << w.text;
        QCOMPARE(got, text.split(' '));  // every word, once, in order

        const QList<QList<Word>> ls = lines(words);
        QVERIFY(ls.size() >= 3);
        for (int i = 0; i < ls.size(); ++i) {
            const QList<Word>& l = ls[i];
            QVERIFY2(qAbs(l.first().x0 - 30.0) < 0.1, qPrintable(QString("line %1 at %2").arg(i).arg(l.first().x0)));
            // The right limit is the 30 mm margin plus the 168 mm line.
            QVERIFY2(l.last().x1 <= 198.0 + 0.1, qPrintable(QString("line %1 ends at %2").arg(i).arg(l.last().x1)));
            if (i > 0) QVERIFY(qAbs(l.first().y0 - ls[i - 1].first().y0 - 3.8) < 0.1);
            // The next line's first word would not have fitted after this line's blank.
            if (i + 1 < ls.size()) {
                const Word& next = ls[i + 1].first();
                // Proves that lines are filled, not broken early: with a line ending at 185, a
                // blank of 1 and a next word of 14, the sum 200 passes 198.
                QVERIFY(l.last().x1 + blank + (next.x1 - next.x0) > 198.0 - 0.1);
            }
        }
        // The first line starts where the caller put the position.
        QVERIFY(ls[0].first().y0 >= 50.0 - 0.1 && ls[0].first().y0 < 51.0);
    }

    void lineBreaksBlanksAndTabs() {
        CmPrinter p;
        startPdf(p);
        // Starts away from the 3 cm margin, to tell the caller's position (First at 50 mm) from
        // that of a continued line (Second at 30 mm).
        p.moveTo(5.0, 5.0);
        PrintWrapped(p, "First\r\nSecond");
        p.moveTo(5.0, 10.0);
        const double blank = p.textWidth(" ") * 10;
        PrintWrapped(p, "  lead\tjoined");
        p.moveTo(5.0, 15.0);
        PrintWrapped(p, "a\n\nb");
        p.endDoc();

        const QList<Word> w = pdfWords(m_pdf);
        QCOMPARE(w.size(), 5);
        QCOMPARE(w[0].text, QString("First"));
        QVERIFY(qAbs(w[0].x0 - 50.0) < 0.1);
        QCOMPARE(w[1].text, QString("Second"));  // one new line for CR LF
        QVERIFY(qAbs(w[1].x0 - 30.0) < 0.1);
        QVERIFY(qAbs(w[1].y0 - w[0].y0 - 3.8) < 0.1);
        QCOMPARE(w[2].text, QString("leadjoined"));  // the tab prints nothing
        QVERIFY(qAbs(w[2].x0 - (50.0 + 2 * blank)) < 0.1);  // the leading blanks do
        QCOMPARE(w[4].text, QString("b"));
        QVERIFY(qAbs(w[4].y0 - w[3].y0 - 7.6) < 0.1);  // two line feeds, two lines
    }

    void overlongWordStandsAlone() {
        // Wider than the line (16.8 cm), narrower than the paper (so the PDF keeps it whole).
        const QString longWord(49, QChar('W'));
        CmPrinter p;
        startPdf(p);
        // Checks the test's own premise: from 3 cm, 18 cm of paper remain.
        QVERIFY(p.textWidth(longWord) > 16.8 && p.textWidth(longWord) < 17.9);
        p.moveTo(3.0, 5.0);
        PrintWrapped(p, "short " + longWord + " tail");
        p.moveTo(3.0, 12.0);
        PrintWrapped(p, longWord);  // at the margin already: no empty line first
        p.endDoc();

        const QList<Word> w = pdfWords(m_pdf);
        QCOMPARE(w.size(), 4);
        QCOMPARE(w[1].text, longWord);
        QVERIFY(qAbs(w[1].x0 - 30.0) < 0.1);
        // Past the limit, yet one word: it is neither split nor cut.
        QVERIFY(w[1].x1 > 198.0);
        QVERIFY(qAbs(w[1].y0 - w[0].y0 - 3.8) < 0.1);
        QCOMPARE(w[2].text, QString("tail"));
        QVERIFY(qAbs(w[2].x0 - 30.0) < 0.1);
        QVERIFY(qAbs(w[2].y0 - w[1].y0 - 3.8) < 0.1);
        // 12 cm less 5 cm is 70 mm; an empty line first would make it 73.8.
        QVERIFY(qAbs(w[3].y0 - w[0].y0 - 70.0) < 0.1);
    }

    void fontsReachThePdf() {
        CmPrinter p;
        startPdf(p);
        p.setFont("DejaVu Sans", 20, true);
        p.moveTo(3.0, 3.0);
        p.print("Big");
        // Must be measured before the next setFont, while the 20 point font is still set.
        const double bigW = p.textWidth("Big");
        p.setFont("DejaVu Sans", 10);
        p.moveTo(3.0, 6.0);
        p.print("Big");
        p.endDoc();
        const QList<Word> w = pdfWords(m_pdf);
        QCOMPARE(w.size(), 2);
        QVERIFY(qAbs((w[0].x1 - w[0].x0) - bigW * 10) < 0.3);
        // Twice the point size should give about twice the height; 1.8 leaves room for rounding.
        QVERIFY((w[0].y1 - w[0].y0) > 1.8 * (w[1].y1 - w[1].y0));
    }
};

VK_TEST_MAIN(TestCmPrinter)
#include "tst_cmprinter.moc"
