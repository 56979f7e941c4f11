// The appointment printout, read back from its PDF; when Print and Delete are enabled.
#include <algorithm>

#include <QComboBox>
#include "vktest.h"
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "appointments/frmAppt.h"
#include "appointments/modAppts.h"
#include "foundation/seams.h"
#include "widgets/cmprinter.h"
#include "errorlog.h"
#include "pdfwords.h"
#include "screens/screens.h"
#include "testenv.h"

using namespace modGeneral;

namespace {
// Handles pending deleteLater requests at once, for every receiver since the first argument is
// null. Without it a closed dialog could live on into the next step of a test.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
// Matches the whole word exactly and returns the first hit in list order, or null. The pointer
// leads into the caller's list, so that list has to outlive it.
const PdfWord* find(const QList<PdfWord>& ws, const QString& t) {
    for (const PdfWord& w : ws)
        if (w.text == t) return &w;
    return nullptr;
}
// The words printed right of a label on its line, left to right.
QString rowAfter(const QList<PdfWord>& ws, const QString& label) {
    const PdfWord* l = find(ws, label);
    // A missing label becomes readable text, such as "<no From>", so the comparison fails with the
    // cause in its message and no null pointer is followed.
    if (!l) return "<no " + label + ">";
    QList<PdfWord> row;
    // Tops within 0.1 cm count as one line, and a word must start beyond the label's right edge,
    // which also leaves out the label itself.
    for (const PdfWord& w : ws)
        if (qAbs(w.y0 - l->y0) < 0.1 && w.x0 > l->x1) row << w;
    std::sort(row.begin(), row.end(), [](const PdfWord& a, const PdfWord& b) { return a.x0 < b.x0; });
    QStringList texts;
    for (const PdfWord& w : row) texts << w.text;
    return texts.join(' ');
}
// The word's top left is at x and on the line that starts at y.
bool at(const PdfWord* w, double x, double y) {
    // Null gives false, so the result of find can be passed straight in. The vertical range is
    // lopsided: for y = 1.5 a top from 1.48 up to just under 1.75 passes.
    return w && qAbs(w->x0 - x) < 0.06 && w->y0 >= y - 0.02 && w->y0 < y + 0.25;
}
// Saves a new appointment (key 0) and returns its key. Contact 1 and project 5 are the rows init
// inserts. The two dates and the two times differ, so a swapped From and To would show.
long stored(const QString& subject, const QString& text, long contact = 1) {
    modAppts::Entry e;
    e.subject = subject;
    e.dateFrom = QDate(2026, 3, 20);
    e.dateTo = QDate(2026, 3, 21);
    e.timeFrom = QTime(10, 0);
    e.timeTo = QTime(10, 30);
    e.contID = contact;
    e.projID = 5;
    e.textBody = text;
    return modAppts::Save(g_dbLocal, 0, e);
}
}  // namespace

// Each printing test stores an appointment, opens it through screens::openAppt and clicks
// cmdOpts[2]. The default printer handler sends the output to a PDF, whose words are read back
// with positions scaled to centimetres.
class TestApptPrint : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Lies in the test environment's own directory, so init can set it only after creating env.
    QString m_pdf;

    // Returns null when the screen refuses to open. The result of the exposure wait is dropped on
    // purpose: a window that is slow to show does not fail the test here.
    frmAppt* open(long key) {
        if (!screens::openAppt(key)) return nullptr;
        frmAppt* d = frmAppt::instance();
        if (d) (void)QTest::qWaitForWindowExposed(d);
        return d;
    }
    // The old file is removed first, so a print that writes nothing cannot pass on the previous
    // page. The Yes has to be queued before the click, because the confirmation is asked during
    // it.
    QList<PdfWord> print(frmAppt* d) {
        QFile::remove(m_pdf);
        env->answers = {vbYes};
        d->cmdOpts[2]->click();
        return pdfWords(m_pdf, kCmPerPoint);
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        // A fixed clock gives the page known header words: thePage looks for "2:05", "09" and
        // "Mar".
        env->now = QDateTime(QDate(2026, 3, 9), QTime(14, 5));
        g_intApptIncrement = 15;
        g_strActiveForm.clear();
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (1, 'Smith, Ann')");
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName) VALUES (5, 'Roof')");
        m_pdf = env->dir() + "/appt.pdf";
        // The handler reads m_pdf when it is called, through the captured test object. A4 is 21 cm
        // wide, which is where the title's expected centre of 10.5 comes from.
        cmprint::setDefaultPrinterHandler([this](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(m_pdf);
            p.setPageSize(QPageSize(QPageSize::A4));
        });
    }
    void cleanup() {
        // A test that stopped early can leave its dialog open. It is closed and deleted while env
        // still exists, and the handler is dropped before env goes.
        if (frmAppt* d = frmAppt::instance()) d->close();
        flushDeletes();
        cmprint::setDefaultPrinterHandler({});
        env.reset();
    }

    // The date is printed in the user's short date format, whatever it is.
    void thePage_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("en_US") << "en_US" << "3/20/26 at 10:00 AM" << "3/21/26 at 10:30 AM";
        // Only the date follows the locale: the time keeps its 12-hour form with AM in the German
        // row too.
        QTest::newRow("de_DE") << "de_DE" << "20.03.26 at 10:00 AM" << "21.03.26 at 10:30 AM";
    }
    void thePage() {
        QFETCH(QString, locale);
        QFETCH(QString, from);
        QFETCH(QString, to);
        // Set before the dialog opens, so whatever it formats from then on uses this row's locale.
        seams::setLocale(QLocale(locale));
        frmAppt* d = open(stored("Fitting", "First line\r\nSecond"));
        QVERIFY(d->cmdOpts[2]->isEnabled());
        const QList<PdfWord> ws = print(d);
        QCOMPARE(env->boxes.size(), 1);
        QCOMPARE(env->boxes[0].prompt, "Print this Appointment on printer " + m_pdf);
        QCOMPARE(env->boxes[0].title, QString("Confirm Print Record"));
        QCOMPARE(env->boxes[0].icon(), int(vbQuestion));
        QCOMPARE(env->boxes[0].buttons(), int(vbYesNo));
        QVERIFY2(!ws.isEmpty(), "no PDF");
        QVERIFY(at(find(ws, "2:05"), 1.3, 1.5));
        const PdfWord* title = find(ws, "Fitting");
        // Comparing the middle of the word with 10.5 makes the check independent of how wide the
        // font draws it.
        QVERIFY(title && qAbs((title->x0 + title->x1) / 2 - 10.5) < 0.1 && title->y0 > 1.65 && title->y0 < 1.9);
        QVERIFY(at(find(ws, "09"), 1.3, 1.9));
        QVERIFY(find(ws, "Mar"));
        // Rows are 0.48 apart, and words are expected 0.05 below the row top: Project at 2.65,
        // Contact at 3.13, Description at 4.57.
        const double tops[] = {2.6, 3.08, 3.56, 4.04, 4.52};
        const char* labels[] = {"Project", "Contact", "From", "To", "Description"};
        // Words are split at spaces, hence "Smith," without the first name. From and To are null
        // here because their values have several words and are compared whole through rowAfter.
        const char* values[] = {"Roof", "Smith,", nullptr, nullptr, "First"};
        for (int i = 0; i < 5; ++i) {
            const PdfWord* label = find(ws, labels[i]);
            QVERIFY2(at(label, 1.4, tops[i] + 0.05), labels[i]);
            // A value starts at 3.0, or just after a label this platform's font draws wider.
            if (values[i]) QVERIFY2(at(find(ws, values[i]), qMax(3.0, label->x1 + 0.1), tops[i] + 0.05), values[i]);
        }
        // The start in the From row, the end in the To row.
        QCOMPARE(rowAfter(ws, "From"), from);
        QCOMPARE(rowAfter(ws, "To"), to);
        // The line break starts again at 3.0, one step lower.
        QVERIFY(at(find(ws, "Second"), 3.0, 4.57 + 0.38));
        QVERIFY(at(find(ws, "Page"), 18.5, 26.3));
        const QString layout = pdfLayout(m_pdf);
        // The same values must also be found as running text, with their spaces, in the extracted
        // layout.
        QVERIFY2(layout.contains(from), qPrintable(layout));
        QVERIFY(layout.contains(to));
        QVERIFY(layout.contains("Page 1"));
        QVERIFY(!layout.contains("Page 2"));
        QVERIFY(frmAppt::instance());

        // Printing again gives another one-page document.
        const QList<PdfWord> again = print(d);
        QVERIFY(find(again, "Page") && find(again, "1"));
        QVERIFY(pdfLayout(m_pdf).contains("Page 1"));
    }

    // A long description wraps before 19.8 cm, each further line at 3.0 and 0.38 lower.
    void wrapsAtTheMargin() {
        // Numbered words with a common prefix let the loop below pick out the description and name
        // the word that went too far right.
        QStringList words;
        for (int i = 0; i < 60; ++i) words << QString("word%1").arg(i);
        frmAppt* d = open(stored("Long", words.join(' ')));
        const QList<PdfWord> ws = print(d);
        QList<double> lineTops;
        // The first line shares its row with the label and moves right if the label is wide;
        // continuation lines do not.
        const double firstX = qMax(3.0, find(ws, "Description")->x1 + 0.1);
        for (const PdfWord& w : ws) {
            if (!w.text.startsWith("word")) continue;
            QVERIFY2(w.x1 <= 19.85, qPrintable(w.text));
            // A top more than 0.1 below the last one starts a new line. Only that line's first
            // word is checked for its left edge, so the words must come in reading order.
            if (lineTops.isEmpty() || w.y0 > lineTops.last() + 0.1) {
                QVERIFY2(qAbs(w.x0 - (lineTops.isEmpty() ? firstX : 3.0)) < 0.06, qPrintable(w.text));
                lineTops << w.y0;
            }
        }
        // Three lines give at least two gaps to measure, one of them between two continuation
        // lines.
        QVERIFY(lineTops.size() >= 3);
        for (int i = 1; i < lineTops.size(); ++i) QVERIFY(qAbs(lineTops[i] - lineTops[i - 1] - 0.38) < 0.03);
        QVERIFY(qAbs(find(ws, "word0")->y0 - 4.57) < 0.25);
    }

    // An empty subject prints "Appointment"; unsaved changes print as they stand.
    void emptySubjectTitle() {
        frmAppt* d = open(stored("Fitting", ""));
        d->txtSubject->clear();
        d->Combo1[1]->setCurrentIndex(0);  // no project
        const QList<PdfWord> ws = print(d);
        const PdfWord* title = find(ws, "Appointment");
        QVERIFY(title && qAbs((title->x0 + title->x1) / 2 - 10.5) < 0.1);
        // Both words are still in the stored row, so their absence shows that the page was made
        // from the dialog's fields.
        QVERIFY(!find(ws, "Fitting"));
        QVERIFY(!find(ws, "Roof"));
        // The placeholder prints as it shows.
        QVERIFY(find(ws, "[enter"));
    }

    void noPrintsNothing() {
        frmAppt* d = open(stored("Fitting", ""));
        // Ensures that a file found afterwards could only come from this click.
        QFile::remove(m_pdf);
        env->answers = {vbNo};
        d->cmdOpts[2]->click();
        QVERIFY(!QFile::exists(m_pdf));
        QCOMPARE(env->boxes.size(), 1);
        QVERIFY(frmAppt::instance());
    }

    void printerFailureIsReported() {
        frmAppt* d = open(stored("Fitting", ""));
        // Replaces init's handler with one whose target folder does not exist, so the output file
        // cannot be created. The next init installs the normal one again.
        cmprint::setDefaultPrinterHandler([this](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(env->dir() + "/no such folder/appt.pdf");
        });
        env->answers = {vbYes};
        d->cmdOpts[2]->click();
        // The first box is the print confirmation, the second the error message. The dialog must
        // survive the failure.
        QCOMPARE(env->boxes.size(), 2);
        QCOMPARE(env->boxes[1].prompt, QString("An un-known error occurred during the procedure!\r\nSorry for the inconvenience"));
        QVERIFY(errorLog(*env).contains("frmAppt.cmdOpts_Click"));
        QVERIFY(frmAppt::instance());
    }

    // Print and Delete: only for an appointment that was shown, and not after New.
    void printAndDeleteEnabled() {
        // Key 0 opens a blank, new appointment, which has no stored row to delete or print.
        frmAppt* d = open(0);
        QVERIFY(!d->cmdOpts[1]->isEnabled() && !d->cmdOpts[2]->isEnabled());
        d->close();
        // The closed dialog must be gone before the next open, so that instance() returns the new
        // one.
        flushDeletes();
        d = open(stored("Fitting", ""));
        QVERIFY(d->cmdOpts[1]->isEnabled() && d->cmdOpts[2]->isEnabled());
        d->cmdOpts[0]->click();  // New
        QVERIFY(!d->cmdOpts[1]->isEnabled() && !d->cmdOpts[2]->isEnabled());
    }

    // An appointment that no longer exists does not open: nothing of it can be printed,
    // deleted or written over.
    void goneAppointmentDoesNotOpen() {
        QVERIFY(!open(4242));
        // A dialog object may remain as long as it is not visible; the user must be told through a
        // box.
        QVERIFY(!frmAppt::instance() || !frmAppt::instance()->isVisible());
        QVERIFY(!env->boxes.isEmpty());
    }
};

VK_TEST_MAIN(TestApptPrint)
#include "tst_apptprint.moc"
