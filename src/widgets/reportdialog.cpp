/*
 * Common ground of the report dialogs: the window, its buttons and progress panel, and the frame
 * of a print run. OK leads through cmdOpts_Click to printReport; printSheet then shows the panel,
 * starts the document, prints the header, hands the printer to the caller's body and closes with
 * the page number. An exception on the way aborts the document and travels back to cmdOpts_Click,
 * which resets the dialog and reports it. The buttons, the panel and txtTitle must exist before a
 * run, as they are used without a null test.
 */
#include "widgets/reportdialog.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "widgets/cmprinter.h"
#include "foundation/modGeneral.h"
#include "widgets/printsheet.h"
#include "foundation/seams.h"
#include "foundation/vbformat.h"
#include "widgets/winutil.h"

using namespace modGeneral;

namespace {
// Whole-number division at 15 twips to the pixel (96 dpi) drops any remainder: 1215 gives 81 and
// 390 gives 26.
int px(int twips) { return twips / 15; }
}  // namespace

void ReportDialog::place(QWidget* w, int l, int t, int wd, int h) { w->setGeometry(px(l), px(t), px(wd), px(h)); }

ReportDialog::ReportDialog(QWidget* parent, const char* source, const QString& caption, int widthTw, int heightTw,
                           BoxTextFn boxText, BoxTextFn stored)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_source(source),
      m_boxText(std::move(boxText)),
      m_stored(std::move(stored)) {
    RegisterForm(this);
    setObjectName(source);
    setWindowTitle(caption);
    // Closing deletes the dialog, so it has to be created with new, and no pointer to it may be
    // used after it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(px(widthTw), px(heightTw));
    QFont f("Tahoma");
    f.setPointSizeF(8.25);
    setFont(f);
}

ReportDialog::~ReportDialog() = default;

// Null while there is no main window, so callers must allow for a dialog without an owner.
QWidget* ReportDialog::mainOwner() { return MainWindow() ? MainWindow()->mainWidget() : nullptr; }

QLabel* ReportDialog::banner(const QString& text) { return ShadedBanner(this, text, kBannerBand); }

void ReportDialog::addButtons(int top) {
    cmdOpts[0] = new QPushButton("&OK", this);
    place(cmdOpts[0], 2025, top, 1215, 390);
    cmdOpts[0]->setDefault(true);
    cmdOpts[1] = new QPushButton("&Cancel", this);
    place(cmdOpts[1], 3375, top, 1215, 390);
    // The index is captured by value, so each button keeps its own: 0 for OK, 1 for Cancel.
    for (int i = 0; i < 2; ++i) connect(cmdOpts[i], &QPushButton::clicked, this, [this, i] { cmdOpts_Click(i); });
}

void ReportDialog::addProgressPanel(int top, bool tipTextColour) {
    picMsg = new QFrame(this);
    picMsg->setAutoFillBackground(true);
    QPalette pal = picMsg->palette();
    pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::ToolTipBase));
    // Set on the panel's palette, from which the label inside takes its text colour.
    if (tipTextColour) pal.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::ToolTipText));
    picMsg->setPalette(pal);
    place(picMsg, 30, top, 4605, 1065);
    Label2 = new QLabel("Gathering Data for Profile Printing ... Please Wait ...", picMsg);
    QFont bf = Label2->font();
    bf.setBold(true);
    Label2->setFont(bf);
    place(Label2, 75, 75, 4440, 240);
    prbPrint = new QProgressBar(picMsg);
    prbPrint->setRange(0, 100);
    prbPrint->setValue(0);
    place(prbPrint, 75, 525, 4440, 240);
    picMsg->setVisible(false);
}

// The function given as boxText goes first; stored is called without a test, so it must be set
// whenever boxText is empty.
QString ReportDialog::boxText(int index) const { return m_boxText ? m_boxText(index) : m_stored(index); }

// A failure is logged and shown here and goes no further, so the dialog still opens, with the
// title box as it was.
void ReportDialog::loadTitle(int box) {
    try {
        txtTitle->setText(boxText(box));
    } catch (const std::exception& e) {
        LogCaught(m_source + ".Form_Load", e);
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

void ReportDialog::busy() {
    for (QPushButton* b : cmdOpts) b->setEnabled(false);
    picMsg->setVisible(true);
    prbPrint->setValue(10);
    // Paint the message now without running events: a close or click handled here
    // would act on the dialog while the report is still being made.
    picMsg->repaint();
}

// Sets fixed states instead of undoing busy step by step, so it also does no harm when the error
// came before busy was called.
void ReportDialog::idle() {
    for (QPushButton* b : cmdOpts) b->setEnabled(true);
    prbPrint->setValue(0);
    picMsg->setVisible(false);
}

void ReportDialog::cmdOpts_Click(int index) {
    try {
        if (index == 0) printReport();
        else if (index == 1) close();
    } catch (const std::exception& e) {
        // The run stopped part-way: the dialog is ready for another try.
        idle();
        LogCaught(m_source + ".cmdOpts_Click", e);
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

void ReportDialog::printSheet(const QString& untitled, const QString& dateFormat,
                              const std::function<void(CmPrinter&)>& body) {
    QString title = txtTitle->text();
    // Only an entirely empty title is replaced; one made of spaces is printed as typed.
    if (title.isEmpty()) title = untitled;
    const QString timeText = vb::Format(Time(), "h:nn AMPM");
    const QString dateText = vb::Format(Date(), dateFormat);

    busy();
    CmPrinter p;
    // Outside the try block: if the start itself throws, abortDoc is not called, and cmdOpts_Click
    // still hides the panel.
    p.startDefault(title);
    try {
        printsheet::header(p, timeText, title, dateText);
        prbPrint->setValue(20);
        body(p);
        prbPrint->setValue(90);
        printsheet::pageNumber(p);
        p.endDoc();
    } catch (...) {
        // A partial sheet is not sent to the printer.
        p.abortDoc();
        // Rethrown unchanged, so that cmdOpts_Click can read the number and description of the
        // original error.
        throw;
    }
    idle();
}

// The one count sizes the frame and bounds the loop, so rows must hold at least that many entries.
// All texts are fetched before the first row is drawn. The bar goes from 30 to 50 here, between
// printSheet's 20 and 90.
void ReportDialog::printProfile(CmPrinter& p, const QString& heading, double right, const ProfileRow* rows, int count) {
    printsheet::profileFrame(p, heading, right, count);
    prbPrint->setValue(30);
    QList<printsheet::ProfileRow> shown;
    for (int i = 0; i < count; ++i) shown.append({rows[i].caption, boxText(rows[i].box)});
    printsheet::profileRows(p, right, shown);
    prbPrint->setValue(50);
}
