// The printed project sheet, read back from the PDF that the default printer writes.
#include <QtTest>
#include "vktest.h"

#include "widgets/cmprinter.h"
#include "foundation/modGeneral.h"
#include "pdfwords.h"
#include "projects/frmPrintProject.h"
#include "projects/frmProjEntry.h"
#include "testenv.h"

using namespace modGeneral;

namespace {
using Word = PdfWord;
// Gives the words with their positions in centimetres, the unit of all the positions below. The ::
// is needed because this function hides the global one of the same name.
QList<Word> pdfWords(const QString& pdf) { return ::pdfWords(pdf, kCmPerPoint); }
}  // namespace

// Each test gets a fresh TestEnv, the same project 3 and its own PDF name. run() clicks the print
// button and reads the file back, then find() picks a word and at() compares its position with the
// expected layout.
class TestPrintProject : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    QString m_pdf;
    // Goes up with each test, so a sheet left by an earlier test can never be read as the result
    // of a later one.
    int m_runs = 0;
    // The dialog is created without a parent, so cleanup() deletes it. If it has already deleted
    // itself, the QPointer is null and that delete does nothing.
    QPointer<frmPrintProject> dlg;

    // The first word with that text (and, when given, on the line of y).
    static const Word* find(const QList<Word>& ws, const QString& text, double nearY = -1) {
        // A negative nearY means any line. The result points into the given list, so the list must
        // be kept as long as the word is used.
        for (const Word& w : ws)
            if (w.text == text && (nearY < 0 || qAbs(w.y0 - nearY) < 0.25)) return &w;
        return nullptr;
    }
    // A word printed with its top at (x, y): the left edge within 0.05 cm, the glyph top just below y.
    static bool at(const Word* w, double x, double y) {
        // A null word gives false, so the result of find() can be passed straight in and a missing
        // word fails the check instead of crashing.
        return w && qAbs(w->x0 - x) < 0.05 && w->y0 >= y - 0.02 && w->y0 < y + 0.2;
    }
    // The file is read directly after the click, so printing has to be finished when click()
    // returns.
    QList<Word> run(frmPrintProject& d) {
        d.cmdOpts[0]->click();
        return pdfWords(m_pdf);
    }
    // The profile boxes as the record window would show them, one edited and not yet saved.
    static QString boxes(int i) {
        // The budget differs from the stored 5000, and the type and start date are not stored at
        // all. The sheet therefore shows which source each value came from.
        switch (i) {
        case frmProjEntry::Name: return "Clinic Fitout";
        case frmProjEntry::Status: return "Open";
        case frmProjEntry::Setting: return "Default";
        case frmProjEntry::PrjType: return "Outside";
        case frmProjEntry::StartDate: return "01 Feb 2026";
        case frmProjEntry::EndDate: return "";
        case frmProjEntry::Budget: return "9,999 (unsaved)";
        default: return "";
        }
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        m_pdf = env->dir() + QString("/sheet%1.pdf").arg(++m_runs);
        // Runs when the program asks for the default printer and turns the output into a PDF file.
        // m_pdf is read at that moment, not now. A4 is set because the expected centre and footer
        // positions depend on the page size.
        cmprint::setDefaultPrinterHandler([this](QPrinter& pr) {
            pr.setOutputFormat(QPrinter::PdfFormat);
            pr.setOutputFileName(m_pdf);
            pr.setPageSize(QPageSize(QPageSize::A4));
        });
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName, Status, Setting, Budget) "
                          "VALUES (3, 'Clinic Fitout', 'Open', 'Default', '5000')");
        g_dbLocal.execute("INSERT INTO PUFldValues (fkProjID, fkUserFld, Value) VALUES (3, 'Zone', 'North')");
        // A value without a field name, placed between two named ones. It must not be printed but
        // still takes up its line.
        g_dbLocal.execute("INSERT INTO PUFldValues (fkProjID, fkUserFld, Value) VALUES (3, Null, 'Orphan')");
        g_dbLocal.execute("INSERT INTO PUFldValues (fkProjID, fkUserFld, Value) VALUES (3, 'Floor', '2')");
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, ShownName) VALUES (7, 'I', 'Lee, Ann')");
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, ShownName) VALUES (8, 'I', 'Zed, Bob')");
        g_dbLocal.execute("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (7, 'Home', '5550101')");
        g_dbLocal.execute("INSERT INTO CEMail (fkContID, fkLookup, Email) VALUES (7, 'Personal', 'ann@lee.example')");
        g_dbLocal.execute("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (8, 'Work', '5550202')");
        // The relations are stored with Zed first, and contact 7 has another name here than in
        // Contacts. That shows both the sorting and which of the two names is printed.
        g_dbLocal.execute("INSERT INTO RelateProject (fkProjID, fkContID, ContShowName) VALUES (3, 8, 'Zed, Bob')");
        g_dbLocal.execute("INSERT INTO RelateProject (fkProjID, fkContID, ContShowName) VALUES (3, 7, 'Adams (was Lee)')");
    }
    // The dialog goes first, while the database and the printer handler it was given still exist.
    // The handler holds this and must not outlive the test, and the environment is released last.
    void cleanup() {
        delete dlg.data();
        cmprint::setDefaultPrinterHandler({});
        env.reset();
    }

    void headerProfileAndUserFields() {
        dlg = new frmPrintProject(3, nullptr, boxes);
        QCOMPARE(dlg->windowTitle(), QString("Print Project Report"));
        QCOMPARE(dlg->txtTitle->text(), QString("Clinic Fitout"));
        QVERIFY(!dlg->Check1[1]->isChecked());
        QVERIFY(dlg->Check1[0]->isChecked() && !dlg->Check1[0]->isEnabled());
        dlg->show();
        const QList<Word> ws = run(*dlg);
        QVERIFY2(!ws.isEmpty(), "no PDF");
        QVERIFY(at(find(ws, "10:30"), 1.3, 1.5));
        // The line is given because the project name is printed twice, as the title and again in
        // the Name row at 3.20. Without it the wrong one could be found.
        const Word* t1 = find(ws, "Clinic", 1.8);
        const Word* t2 = find(ws, "Fitout", 1.8);
        QVERIFY(t1 && t2);
        // The middle of the title lies halfway between the left edge of its first word and the
        // right edge of its last. An A4 page is 21 cm wide, so a centred title has its middle at
        // 10.5.
        QVERIFY2(qAbs((t1->x0 + t2->x1) / 2 - 10.5) < 0.1, qPrintable(QString::number((t1->x0 + t2->x1) / 2)));
        QVERIFY(at(find(ws, "09"), 1.3, 1.9));
        QVERIFY(find(ws, "2026", 2.0));
        // The seven rows down the 0.48 cm grid, the values as the window shows them.
        const QStringList captions = {"Name", "Status", "Setting", "Project", "Start", "End", "Budget"};
        for (int k = 0; k < 7; ++k) {
            // The rows start at 3.20, so the second is at 3.68 and the seventh at 3.20 + 6 x 0.48
            // = 6.08. The search aims 0.1 lower because the top of a glyph lies a little below the
            // line's top.
            const double y = 3.20 + 0.48 * k;
            QVERIFY2(at(find(ws, captions[k], y + 0.1), 1.4, y), qPrintable(captions[k]));
        }
        QVERIFY(at(find(ws, "Open", 3.68 + 0.1), 3.75, 3.68));
        QVERIFY(at(find(ws, "Outside"), 3.75, 3.20 + 0.48 * 3));
        QVERIFY(at(find(ws, "9,999"), 3.75, 3.20 + 0.48 * 6));
        QVERIFY(!find(ws, "5000"));  // the stored budget is not what the window shows
        // User fields in the database's order; the nameless one keeps its gap.
        QVERIFY(at(find(ws, "Zone"), 1.4, 7.74));
        QVERIFY(at(find(ws, "North"), 10.3, 7.74));
        QVERIFY(!find(ws, "Orphan"));
        // Lines are 0.35 apart. Floor is the third value, so it stands 2 x 0.35 = 0.70 below Zone,
        // with the nameless one's empty line between them.
        QVERIFY(at(find(ws, "Floor"), 1.4, 7.74 + 0.70));
        // Related contacts not asked for.
        QVERIFY(!find(ws, "Related"));
        QVERIFY(!find(ws, "Zed,"));
        QVERIFY(at(find(ws, "Page"), 18.5, 26.3));
        // Ready for another copy.
        QVERIFY(dlg->cmdOpts[0]->isEnabled() && dlg->cmdOpts[1]->isEnabled());
        QVERIFY(!dlg->picMsg->isVisible());
        // After printing, the dialog is back in its first state: both buttons usable, the message
        // hidden and the progress bar at 0.
        QCOMPARE(dlg->prbPrint->value(), 0);
        QVERIFY(env->boxes.isEmpty());
    }

    void relatedContactsWhenTicked() {
        dlg = new frmPrintProject(3, nullptr, boxes);
        dlg->Check1[1]->setChecked(true);
        const QList<Word> ws = run(*dlg);
        const Word* heading = find(ws, "Related");
        QVERIFY(heading);
        // 0.6 below where the last user field line ended.
        const Word* floor = find(ws, "Floor");
        // Floor's line ends 0.35 below its top and the heading follows 0.6 later, so about 0.95 is
        // expected. The limits 0.6 and 1.2 leave room on both sides.
        QVERIFY(heading->y0 > floor->y0 + 0.6 && heading->y0 < floor->y0 + 1.2);
        const double y0 = heading->y0 - 0.6;
        QVERIFY(find(ws, "Contact", y0 + 1.1) && find(ws, "Phone", y0 + 1.1) && find(ws, "E-Mail", y0 + 1.1));
        // Sorted by the name stored with the relation; phone "Home", e-mail "Personal".
        const Word* first = find(ws, "Adams");
        const Word* second = find(ws, "Zed,");
        QVERIFY(first && second);
        QVERIFY(qAbs(second->y0 - first->y0 - 0.35) < 0.05);
        // The y passed in comes from the word itself, so only the left edge is really tested here.
        // The next two checks use the same y to show that phone and e-mail stand on Adams's line,
        // at 4.4 and 7.4.
        QVERIFY(at(first, 1.4, first->y0 - 0.05));
        QVERIFY(at(find(ws, "5550101", first->y0 + 0.05), 4.4, first->y0 - 0.05));
        QVERIFY(at(find(ws, "ann@lee.example", first->y0 + 0.05), 7.4, first->y0 - 0.05));
        QVERIFY(!find(ws, "5550202"));  // Bob has no home phone
        QVERIFY(at(find(ws, "Page"), 18.5, 26.3));
    }

    void emptyTitleAndStoredValues() {
        dlg = new frmPrintProject(3, nullptr);  // no record window: the stored values
        QCOMPARE(dlg->txtTitle->text(), QString("Clinic Fitout"));
        dlg->txtTitle->clear();
        const QList<Word> ws = run(*dlg);
        // An emptied title is printed as Project Report. The line is given because Project is also
        // the first word of a caption further down.
        QVERIFY(find(ws, "Project", 1.8) && find(ws, "Report", 1.8));
        QVERIFY(at(find(ws, "5000"), 3.75, 3.20 + 0.48 * 6));
    }

    void printerFailureRestoresTheButtons() {
        cmprint::setDefaultPrinterHandler([this](QPrinter& pr) {
            pr.setOutputFormat(QPrinter::PdfFormat);
            // The folder does not exist, so the PDF cannot be created and printing fails as it
            // would with an unusable printer.
            pr.setOutputFileName(env->dir() + "/no/such/folder/sheet.pdf");
        });
        dlg = new frmPrintProject(3, nullptr, boxes);
        dlg->show();
        dlg->cmdOpts[0]->click();
        QVERIFY(!env->boxes.isEmpty());
        // The last message is the one compared, so the test does not depend on how many are shown
        // before it.
        QVERIFY(env->boxTexts().last().startsWith("The following Error occurred:"));
        QVERIFY(dlg->cmdOpts[0]->isEnabled() && dlg->cmdOpts[1]->isEnabled());
        QVERIFY(!dlg->picMsg->isVisible());
        // And it prints once the printer is back.
        cmprint::setDefaultPrinterHandler([this](QPrinter& pr) {
            pr.setOutputFormat(QPrinter::PdfFormat);
            pr.setOutputFileName(m_pdf);
        });
        // Uses the same dialog that failed before, which shows that the failure left nothing
        // behind that blocks a second try.
        QVERIFY(!run(*dlg).isEmpty());
    }

    void cancelCloses() {
        dlg = new frmPrintProject(3, nullptr, boxes);
        dlg->show();
        dlg->cmdOpts[1]->click();
        // Delivers the posted deletion, so the QPointer can show that Cancel destroyed the dialog
        // and did not merely hide it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dlg.isNull());
    }
};

VK_TEST_MAIN(TestPrintProject)
#include "tst_printproject.moc"
