// The printed contact sheet, read back from the PDF it prints.
#include <QProcess>
#include "vktest.h"
#include <QRegularExpression>
#include <QtTest>

#include "contacts/record/frmPrintContact.h"
#include "widgets/cmprinter.h"
#include "foundation/modGeneral.h"
#include "pdfwords.h"
#include "testenv.h"

using namespace modGeneral;

namespace {
using Word = PdfWord;

// Scaling by kCmPerPoint gives word boxes in centimetres, the unit of the sheet positions checked
// below.
QList<Word> pdfWords(const QString& pdf) { return ::pdfWords(pdf, kCmPerPoint); }
QString pdfText(const QString& pdf) { return pdfLayout(pdf); }
}  // namespace

// Prints the contact sheet into a PDF and checks the words on it by their text and position.
// init() builds contact 7 with its phones, addresses, user fields and links, and sends the default
// printer to m_pdf. A test creates the dialog, run() clicks Print and returns the words, and
// find() and at() pick a word and check where it stands. The words are held by the list run()
// returns, so that list must outlive the pointers find() gives.
class TestPrintContact : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Read by the printer handler at the time of printing, so it has to be set before run().
    QString m_pdf;
    // Counts up with every init(), which also runs once per data row, so each run prints to a file
    // name of its own.
    int m_runs = 0;
    int m_dialogsAsked = 0;
    // Turns null when the dialog deletes itself, so cleanup() can delete it without checking
    // whether it was closed.
    QPointer<frmPrintContact> dlg;

    // The first word with that text (and, when given, on the line of y).
    static const Word* find(const QList<Word>& ws, const QString& text, double nearY = -1) {
        for (const Word& w : ws)
            if (w.text == text && (nearY < 0 || qAbs(w.y0 - nearY) < 0.25)) return &w;
        return nullptr;
    }
    // A word printed with its top at (x, y): the left edge within 0.05 cm, the glyph top just below y.
    static bool at(const Word* w, double x, double y) {
        // A word that was not found arrives as null and counts as a failed check. For y = 3.20 the
        // top may lie from 3.18 up to, but not including, 3.40.
        return w && qAbs(w->x0 - x) < 0.05 && w->y0 >= y - 0.02 && w->y0 < y + 0.2;
    }
    QList<Word> run(frmPrintContact& d) {
        d.cmdOpts[0]->click();
        // Printing is finished when click() returns, so the file can be read at once.
        return pdfWords(m_pdf);
    }

private slots:
    void init() {
        // Comes first, because the path below and all the inserts rely on the environment and its
        // database.
        env = std::make_unique<TestEnv>();
        m_pdf = env->dir() + QString("/sheet%1.pdf").arg(++m_runs);
        // The sheet goes to the default printer; a print dialog is never asked.
        cmprint::setDefaultPrinterHandler([this](QPrinter& pr) {
            pr.setOutputFormat(QPrinter::PdfFormat);
            pr.setOutputFileName(m_pdf);
            pr.setPageSize(QPageSize(QPageSize::A4));
        });
        m_dialogsAsked = 0;
        cmprint::setPrintDialogHandler([this](QPrinter&, QWidget*) {
            // Counts the request and declines it, so a test can tell that a dialog was asked for.
            ++m_dialogsAsked;
            return false;
        });
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, FullName, ShownName, CompName, JobTitle, Setting) "
                          "VALUES (7, 'I', 'Dr. Ann Lee', 'Lee, Ann', 'Lee Dental', 'Dentist', 'Default')");
        g_dbLocal.execute("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (7, 'Home', '5550101')");
        g_dbLocal.execute("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (7, 'Fax', '5550109')");
        g_dbLocal.execute("INSERT INTO CEMail (fkContID, fkLookup, Email) VALUES (7, 'Personal', 'ann@lee.example')");
        g_dbLocal.execute("INSERT INTO CAddress (fkContID, fkLookup, Street, City, State, Zip, Country) "
                          "VALUES (7, 'Work', '12 High St', 'Springfield', 'IL', '62701', 'USA')");
        // City and State are null, which leaves just a comma in front of the Zip on the printed
        // line.
        g_dbLocal.execute("INSERT INTO CAddress (fkContID, fkLookup, Street, City, State, Zip, Country) "
                          "VALUES (7, 'Ship To', 'Dock 4', Null, Null, '99999', Null)");
        g_dbLocal.execute("INSERT INTO CAddress (fkContID, fkLookup, Street) VALUES (7, 'Holiday', 'Beach Hut')");
        g_dbLocal.execute("INSERT INTO CUFldValues (fkContID, fkUserFld, Value) VALUES (7, 'Allergy', 'Penicillin')");
        g_dbLocal.execute("INSERT INTO CUFldValues (fkContID, fkUserFld, Value) VALUES (7, Null, 'Orphan')");
        g_dbLocal.execute("INSERT INTO CUFldValues (fkContID, fkUserFld, Value) VALUES (7, 'Recall', '6 months')");
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, FullName, ShownName) VALUES (8, 'I', 'Bob Lee', 'Lee, Bob')");
        g_dbLocal.execute("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (8, 'Home', '5550202')");
        g_dbLocal.execute("INSERT INTO RelateCont (MasterContID, LinkMemo, SubContID, SubContShowName) "
                          "VALUES (7, 'Husband', 8, 'Bob Lee')");
        // Links whose other side another program deleted later: contact 9 and project 44.
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, FullName, ShownName) VALUES (9, 'I', 'Anna Ash', 'Ash, Anna')");
        // The link keeps its own copy of the name, "Anna Ash", so there is still something to
        // print once contact 9 has been deleted below.
        g_dbLocal.execute("INSERT INTO RelateCont (MasterContID, LinkMemo, SubContID, SubContShowName) "
                          "VALUES (7, Null, 9, 'Anna Ash')");
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName, Status) VALUES (3, 'Clinic Fitout', 'Open')");
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName) VALUES (44, 'Gone')");
        g_dbLocal.execute("INSERT INTO RelateProject (fkProjID, fkContID, ContShowName) VALUES (3, 7, 'Lee, Ann')");
        g_dbLocal.execute("INSERT INTO RelateProject (fkProjID, fkContID, ContShowName) VALUES (44, 7, 'Lee, Ann')");
        g_dbLocal.execute("DELETE FROM Contacts WHERE ContID = 9");
        g_dbLocal.execute("DELETE FROM Projects WHERE ProjID = 44");
    }
    void cleanup() {
        // The dialog goes first, while the database and the handlers it works with are still in
        // place; env goes last.
        delete dlg.data();
        cmprint::setPrintDialogHandler({});
        cmprint::setDefaultPrinterHandler({});
        env.reset();
    }

    void dialogOpensWithTheNameAsTitle() {
        // The third argument hands over the text of a record window box by its number. Box 0
        // supplies the title here, and it wins over the stored "Dr. Ann Lee".
        dlg = new frmPrintContact(7, nullptr, [](int i) { return i == 0 ? QString("Dr. Ann Lee (edited)") : QString(); });
        QCOMPARE(dlg->windowTitle(), QString("Print Contact Report"));
        QCOMPARE(dlg->txtTitle->text(), QString("Dr. Ann Lee (edited)"));
        // The profile part is ticked and cannot be unticked; the related contacts and projects
        // start unticked.
        QVERIFY(dlg->Check1[0]->isChecked() && !dlg->Check1[0]->isEnabled());
        QVERIFY(!dlg->Check1[1]->isChecked() && !dlg->Check1[2]->isChecked());
        QVERIFY(!dlg->picMsg->isVisible());
        QCOMPARE(dlg->size(), QSize(311, 203));
        // Without a record window the stored name is used.
        frmPrintContact other(7, nullptr);
        QCOMPARE(other.txtTitle->text(), QString("Dr. Ann Lee"));
    }

    void headerAndProfileGrid() {
        dlg = new frmPrintContact(7, nullptr);
        // A child of a hidden dialog never reports itself visible, so without show() the check on
        // picMsg at the end would prove nothing.
        dlg->show();
        const QList<Word> ws = run(*dlg);
        QVERIFY2(!ws.isEmpty(), "no PDF");
        // Header: time at 1.3, the title centred on the page, the date under it.
        QVERIFY(at(find(ws, "10:30"), 1.3, 1.5));
        const Word* t1 = find(ws, "Dr.");
        const Word* t3 = find(ws, "Lee", 1.8);
        QVERIFY(t1 && t3);
        // An A4 page is 21 cm wide, so its middle is 10.5. The title's middle is taken from the
        // left edge of its first word and the right edge of its last.
        QVERIFY2(qAbs((t1->x0 + t3->x1) / 2 - 10.5) < 0.1, qPrintable(QString::number((t1->x0 + t3->x1) / 2)));
        QVERIFY(at(find(ws, "09"), 1.3, 1.9));
        QVERIFY(pdfText(m_pdf).contains("09 Mar 26"));
        // " Name Profile" under the date: 1.9 cm and two 10-point lines.
        const Word* np = find(ws, "Profile");
        QVERIFY(np && np->y0 > 2.55 && np->y0 < 2.85);
        QVERIFY(find(ws, "Name", np->y0 + 0.05)->x0 < 1.6);
        // The thirteen captions down the 0.48 cm grid, the values beside them.
        const QStringList firsts = {"Name", "Shown", "Setting", "Company", "Job", "Home", "Work",
                                    "Mobile", "Other", "Fax", "Personal", "Work", "Other"};
        for (int i = 0; i < 13; ++i) {
            // Caption i stands at 3.20 + 0.48 * i: the phone "Work" (i = 6) at 6.08 and the e-mail
            // "Work" (i = 11) at 8.48. Looking 0.1 lower aims at the glyph top instead of the line
            // top.
            const double y = 3.20 + 0.48 * i;
            QVERIFY2(at(find(ws, firsts[i], y + 0.1), 1.4, y), qPrintable(firsts[i]));
        }
        QVERIFY(at(find(ws, "Lee,", 3.68 + 0.1), 3.75, 3.68));
        QVERIFY(at(find(ws, "Default"), 3.75, 4.16));
        QVERIFY(at(find(ws, "5550101"), 3.75, 3.20 + 0.48 * 5));
        QVERIFY(at(find(ws, "5550109"), 3.75, 3.20 + 0.48 * 9));
        QVERIFY(at(find(ws, "ann@lee.example"), 3.75, 3.20 + 0.48 * 10));
        // One page, numbered.
        QVERIFY(at(find(ws, "Page"), 18.5, 26.3));
        const Word* num = find(ws, "1", 26.35);
        // The number has to follow "Page" within 0.3 cm, which rules out a 1 elsewhere on that
        // line.
        QVERIFY(num && num->x0 > find(ws, "Page")->x1 && num->x0 < find(ws, "Page")->x1 + 0.3);
        // A form feed separates pages in the extracted text; trimming removes the one after the
        // last page.
        QVERIFY(!pdfText(m_pdf).trimmed().contains('\f'));
        // Ready for another run.
        QVERIFY(dlg->isVisible());
        QVERIFY(dlg->cmdOpts[0]->isEnabled() && dlg->cmdOpts[1]->isEnabled());
        QVERIFY(!dlg->picMsg->isVisible());
        QCOMPARE(dlg->prbPrint->value(), 0);
    }

    void addressBoxes() {
        dlg = new frmPrintContact(7, nullptr);
        const QList<Word> ws = run(*dlg);
        // The boxes are 1.44 cm apart, three lines of 0.48. Text starts 0.05 below a box top, so
        // the Work lines stand at 4.64, 5.12 and 5.60.
        const double tops[4] = {3.15, 4.59, 6.03, 7.47};
        const char* kinds[4] = {"Home", "Work", "Bill", "Ship"};
        for (int i = 0; i < 4; ++i) {
            const Word* cap = find(ws, "Address:", tops[i] + 0.1);
            QVERIFY2(at(cap, 11.2, tops[i] + 0.05), kinds[i]);
            QVERIFY(find(ws, kinds[i], tops[i] + 0.1));
        }
        QVERIFY(at(find(ws, "12"), 13.47, 4.64));
        // The comma is set directly behind the city, so both are read back as one word.
        QVERIFY(at(find(ws, "Springfield,"), 13.47, 5.12));
        QVERIFY(at(find(ws, "USA"), 13.47, 5.60));
        QVERIFY(at(find(ws, "Dock"), 13.47, 7.52));
        QVERIFY(at(find(ws, ","), 13.47, 8.00));  // no city: the line starts with ", "
        QVERIFY(!find(ws, "Beach"));               // a kind other than the four is not printed
    }

    void userFields() {
        dlg = new frmPrintContact(7, nullptr);
        const QList<Word> ws = run(*dlg);
        QVERIFY(find(ws, "Defined") && qAbs(find(ws, "Defined")->y0 - 9.79) < 0.05);
        QVERIFY(at(find(ws, "User", 10.3), 1.4, 10.24));
        // Passes the word's own left edge, so only the height is tested here; the next line tests
        // the horizontal place.
        QVERIFY(at(find(ws, "Value", 10.3), find(ws, "Value", 10.3) ? find(ws, "Value", 10.3)->x0 : -1, 10.24));
        QVERIFY(find(ws, "Value", 10.3)->x0 > 10.3 + 0.5);  // "Field Value" starts at 10.3
        QVERIFY(at(find(ws, "Allergy"), 1.4, 10.74));
        QVERIFY(at(find(ws, "Penicillin"), 10.3, 10.74));
        QVERIFY(!find(ws, "Orphan"));                    // a row without a field name prints nothing
        // Rows are 0.35 cm apart: Allergy at 10.74, the blank row at 11.09, Recall at 11.44.
        QVERIFY(at(find(ws, "Recall"), 1.4, 10.74 + 0.70));  // but still takes its line
        QVERIFY(!find(ws, "All"));                       // no related sections unless ticked
        QVERIFY(!find(ws, "Husband"));
        QVERIFY(!find(ws, "Clinic"));
    }

    void relatedSectionsWhenTicked_data() {
        QTest::addColumn<bool>("contacts");
        QTest::addColumn<bool>("projects");
        QTest::newRow("contacts") << true << false;
        QTest::newRow("projects") << false << true;
        QTest::newRow("both") << true << true;
    }
    void relatedSectionsWhenTicked() {
        QFETCH(bool, contacts);
        QFETCH(bool, projects);
        dlg = new frmPrintContact(7, nullptr);
        dlg->Check1[1]->setChecked(contacts);
        dlg->Check1[2]->setChecked(projects);
        const QList<Word> ws = run(*dlg);
        // Compares presence with the tick, so a section that prints without being asked for fails
        // just like a missing one.
        QCOMPARE(bool(find(ws, "Contacts")), contacts);
        QCOMPARE(bool(find(ws, "Husband")), contacts);
        QCOMPARE(bool(find(ws, "Projects")), projects);
        QCOMPARE(bool(find(ws, "Clinic")), projects);
        const Word* recall = find(ws, "Recall");
        QVERIFY(recall);
        double y = recall->y0;  // about the last user-field row's top
        if (contacts) {
            const Word* head = find(ws, "Contacts");
            QVERIFY(head && head->y0 > y + 0.6);
            const Word* anna = find(ws, "Anna");  // sorted by the stored name: Anna Ash, then Bob Lee
            const Word* bob = find(ws, "Bob");
            // Anna's contact record is gone, yet her row is printed from the name stored in the
            // link.
            QVERIFY(anna && bob && anna->y0 < bob->y0);
            QVERIFY(qAbs(bob->y0 - anna->y0 - 0.35) < 0.03);
            // Using the word's own height leaves only the left edge under test; the row distance
            // has been checked above.
            QVERIFY(at(anna, 1.4, anna->y0));
            QVERIFY(at(find(ws, "Husband"), 6.47, bob->y0));
            // The phone belongs to contact 8 and is read from that contact's own rows, not from
            // the link.
            QVERIFY(at(find(ws, "5550202"), 11.54, bob->y0));
            QVERIFY(at(find(ws, "Memo"), 6.47, find(ws, "Memo")->y0));
            QVERIFY(at(find(ws, "E-Mail", find(ws, "Memo")->y0 + 0.1), 16.61, find(ws, "Memo")->y0));
            // Moves the mark down to the last contact row, so with both boxes ticked the projects
            // heading has to come below the contacts.
            y = bob->y0;
        }
        if (projects) {
            const Word* head = find(ws, "Projects");
            QVERIFY(head && head->y0 > y);
            const Word* clinic = find(ws, "Clinic");
            QVERIFY(at(clinic, 1.4, clinic->y0));
            QVERIFY(at(find(ws, "*", clinic->y0 + 0.1), 10.3, clinic->y0));
            QVERIFY(find(ws, "Open"));
            // The extra 0.6 cm skips the section heading and lands on the column headings below
            // it.
            const Word* pn = find(ws, "Project", head->y0 + 0.6);  // column headings under the heading
            QVERIFY(at(pn, 1.4, pn ? pn->y0 : -1));
        }
        QVERIFY(at(find(ws, "Page"), 18.5, 26.3));
    }

    void emptyTitleAndEditedBoxes() {
        // Box 3 is the company. Text still unsaved in the record window is printed in place of the
        // stored "Lee Dental".
        dlg = new frmPrintContact(7, nullptr, [](int i) { return i == 3 ? QString("Unsaved Co") : QString(); });
        dlg->txtTitle->clear();
        // The comma operator runs the print first and drops its result, so the PDF exists when its
        // text is read.
        const QString text = (run(*dlg), pdfText(m_pdf));
        QVERIFY(text.contains("Contact Profile Report"));
        QVERIFY(text.contains("Unsaved Co"));
        QVERIFY(!text.contains("Lee Dental"));
    }

    void longListsStayOnOnePage() {
        // With the three from init() this makes 63 rows. At 0.35 cm each they would need about 22
        // cm below 10.74, far past the page number at 26.3.
        for (int i = 0; i < 60; ++i)
            g_dbLocal.execute("INSERT INTO CUFldValues (fkContID, fkUserFld, Value) VALUES (7, ?, 'v')",
                              {QString("Field%1").arg(i, 2, 10, QChar('0'))});
        dlg = new frmPrintContact(7, nullptr);
        dlg->Check1[1]->setChecked(true);
        const QList<Word> ws = run(*dlg);
        const Word* page = find(ws, "Page");
        QVERIFY(at(page, 18.5, 26.3));
        // page points into ws, so comparing addresses skips exactly that word; the page number is
        // skipped by its text.
        for (const Word& w : ws)
            if (&w != page && w.text != "1") QVERIFY2(w.y1 < 26.3, qPrintable(w.text));
        // The list is cut short, not left out: its first new field is still printed.
        QVERIFY(find(ws, "Field00"));
        QVERIFY(!pdfText(m_pdf).trimmed().contains('\f'));
    }

    void printsOnTheDefaultPrinterWithoutAsking() {
        dlg = new frmPrintContact(7, nullptr);
        dlg->cmdOpts[0]->click();
        QCOMPARE(m_dialogsAsked, 0);
        QVERIFY(find(pdfWords(m_pdf), "Lee"));
        QVERIFY(dlg->cmdOpts[0]->isEnabled());
        QVERIFY(!dlg->picMsg->isVisible());
        QVERIFY(env->boxes.isEmpty());
    }

    void cancelCloses() {
        dlg = new frmPrintContact(7, nullptr);
        dlg->show();
        dlg->cmdOpts[1]->click();
        // The closed dialog is removed by a deferred deletion, which has to be sent by hand
        // because no event loop is running here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dlg.isNull());
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its generated moc code is included below;
// without it the test would not link.
VK_TEST_MAIN(TestPrintContact)
#include "tst_printcontact.moc"
