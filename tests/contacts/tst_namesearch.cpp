// The name search result window: the contacts whose shown name begins with the
// typed text, eight columns, the count in the status line, a click opens one.
#include <sqlite3.h>
#include "vktest.h"

#include <QHeaderView>
#include <QMdiArea>
#include <QTreeWidget>

#include "contactfixture.h"
#include "otherprogram.h"
#include "contacts/lists/contactlistview.h"
#include "contacts/lists/frmNameSrchResult.h"
#include "widgets/pagedlist.h"
#include "contacts/register.h"
#include "screens/screens.h"

using namespace modGeneral;

// Fills a contacts table, opens the name search result window on a term and reads back its list,
// its status line and its effect on other windows. A test makes its TestEnv first, then the screen
// and the contacts where it needs them, and only then opens the window, so the rows are in place
// when the search runs. names() returns the first column sorted, so order plays no part in those
// comparisons; manyMatchesAreReadAsShown() checks the order itself through cell() and key(). The
// status text and the pending search are globals, shared with the rest of the program.
class TestNameSearch : public QObject {
    Q_OBJECT
    frmNameSrchResult* search(const QString& term) {
        frmNameSrchResult* w = frmNameSrchResult::ShowResults(term);
        // Lets queued events run, so work the window has posted to itself is done before the
        // caller reads the list.
        QApplication::processEvents();
        return w;
    }
    QStringList names(frmNameSrchResult* w) {
        QStringList out;
        for (int i = 0; i < w->lvResult->rowCount(); ++i) out << w->lvResult->cell(i, 0);
        // Sorts by character code, not by the order of the window; expected lists must go through
        // the same sort. Duplicates stay, so a contact listed twice makes the comparison fail.
        out.sort();
        return out;
    }
    // The row showing a name, or -1.
    static int rowOf(ContactListView* lv, const QString& name) {
        // Exact, case-sensitive comparison; with equal names the first row wins.
        for (int i = 0; i < lv->rowCount(); ++i)
            if (lv->cell(i, 0) == name) return i;
        return -1;
    }

private slots:
    void matches_data() {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("none") << "Zz" << QStringList{};
        QTest::newRow("one") << "Hale" << QStringList{"Hale, Nora"};
        // Case is folded both ways: a small "b" finds "Berg, Anna" and "Bergman, Ivo" as well as
        // "bloggs, joe".
        QTest::newRow("several") << "b" << QStringList{"Berg, Anna", "Bergman, Ivo", "bloggs, joe"};
        QTest::newRow("apostrophe") << "O'B" << QStringList{"O'Brien, Kate"};
        QTest::newRow("accented") << "Ém" << QStringList{"Émile, Zoé"};
        QTest::newRow("accent folds case") << "ém" << QStringList{"Émile, Zoé"};
        // Of the eight contacts seven are expected: contact 7, whose shown name is empty text, is
        // listed as "", while contact 8, which has none, is left out.
        QTest::newRow("every name") << "*" << QStringList{"", "Berg, Anna", "Bergman, Ivo", "Hale, Nora",
                                                        "O'Brien, Kate", "bloggs, joe", "Émile, Zoé"};
        // The term is compared as plain characters. No name starts with a quote, so the list is
        // empty and the status line reads "Found: 0 Records".
        QTest::newRow("quote is text") << "' OR 1=1 --" << QStringList{};
    }
    void matches() {
        QFETCH(QString, term);
        QFETCH(QStringList, found);
        TestEnv env;
        fx::Screen s;
        fx::addContact(1, "I", "Berg, Anna");
        fx::addContact(2, "I", "Bergman, Ivo");
        fx::addContact(3, "I", "Hale, Nora");
        fx::addContact(4, "I", "O'Brien, Kate");
        fx::addContact(5, "I", "Émile, Zoé");
        fx::addContact(6, "I", "bloggs, joe");
        fx::addContact(7, "C", "");       // an empty shown name
        fx::addContact(8, "C", QString());  // no shown name at all
        frmNameSrchResult* w = search(term);
        QStringList expected = found;
        // The same sort as in names(), so the data rows may give their names in any order.
        expected.sort();
        QCOMPARE(names(w), expected);
        // The wording does not change with the number: a single match reads "Found: 1 Records".
        QCOMPARE(StatusText(), "Found: " + QString::number(found.size()) + " Records");
        QCOMPARE(g_strNameSearchSQL, QString());  // the window leaves the pending search alone
        QCOMPARE(g_strActiveForm, QString(""));
        QVERIFY(env.boxes.isEmpty());
    }

    // Names with letters beyond ASCII written by another SQLite program (nothing of the
    // program's registered) among the program's own: a typed start finds every name it
    // starts, whatever the case of its letters, and no other.
    void namesFromAnotherProgramAreFound_data() {
        QTest::addColumn<QString>("term");
        // Case is folded but accents count: "e" finds the "Emma" names and none starting with é or
        // ë. "ẞtr" finds "ßtraße", as the capital ẞ folds to ß. "Łukasz 0" finds only numbers
        // below 100, that is i = 3, 9, ... 99, 17 names.
        for (const char* t : {"élan", "ÉLAN", "Éla", "ł", "Łukasz 0", "ß", "ẞtr", "émile", "e", "aaron", "ë"})
            QTest::newRow(t) << QString::fromUtf8(t);
    }
    void namesFromAnotherProgramAreFound() {
        QFETCH(QString, term);
        TestEnv env;
        fx::Screen s;
        // Odd numbers become "Élan 001", even ones "ëlise 002", and each i also adds an "Emma".
        // The keys 1 to 40 and 101 to 140 stay clear of the 5001 to 5300 used by the other
        // program.
        for (int i = 1; i <= 40; ++i) {
            fx::addContact(i, "I", QString("%1 %2").arg(i % 2 ? "Élan" : "ëlise").arg(i, 3, 10, QChar('0')));
            fx::addContact(100 + i, "I", QString("Emma %1").arg(i, 3, 10, QChar('0')));
        }
        // The recursive query counts i from 1 to 300, and i % 6 picks one of six names, so each
        // occurs 50 times with its own number behind it.
        otherProgram(env.dbPath(),
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                     "INSERT INTO Contacts (ContID, CTYPE, ShownName, Setting) SELECT 5000 + i, 'I', "
                     "printf('%s %03d', CASE i % 6 WHEN 0 THEN 'Élan' WHEN 1 THEN 'élan' WHEN 2 THEN 'ßtraße' "
                     "WHEN 3 THEN 'Łukasz' WHEN 4 THEN 'émile' ELSE 'Aaron' END, i), 'Default' FROM n");
        QStringList expected;
        // The expectation comes from reading back all names and testing each with Qt's own case
        // folding, so it does not depend on how the window searches. It covers the rows of both
        // writers.
        for (const QString& n : otherProgramRows(env.dbPath(), "SELECT ShownName FROM Contacts"))
            if (n.startsWith(term, Qt::CaseInsensitive)) expected << n;
        expected.sort();
        // Without this, a term that matches nothing would pass by comparing two empty lists.
        QVERIFY(!expected.isEmpty());
        frmNameSrchResult* w = search(term);
        QCOMPARE(names(w), expected);
        QCOMPARE(StatusText(), "Found: " + QString::number(expected.size()) + " Records");
    }

    void columnsAndCells() {
        TestEnv env;
        fx::Screen s;
        fx::addContact(1, "I", "Berg, Anna");
        fx::addContact(2, "I", "Bergman, Ivo");
        g_dbLocal.execute("UPDATE Contacts SET JobTitle = 'Manager' WHERE ContID = 1");
        fx::addChild("CPhone", "PhoneNum", 1, "Home", "555 1000");
        // A second phone for the same contact must neither add a row nor replace the first: the
        // Phone cell is expected to show 555 1000.
        fx::addChild("CPhone", "PhoneNum", 1, "Work", "555 2000");
        fx::addChild("CEMail", "Email", 1, "Personal", "anna@home.example");
        dao::Recordset a = g_dbLocal.openTable("CAddress");
        a.addNew();
        a.set("fkContID", 1);
        a.set("fkLookup", "Home");
        a.set("Street", "12 High St");
        a.set("City", "Perth");
        a.set("State", "WA");
        a.set("Zip", "6000");
        a.update();
        frmNameSrchResult* w = search("Berg");
        QCOMPARE(w->windowTitle(), QString("Name Search Results"));
        ContactListView* lv = w->lvResult;
        QCOMPARE(lv->model()->columnCount(), 8);
        QStringList headers;
        for (int c = 0; c < 8; ++c) headers << lv->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"Name", "Job Title", "Phone", "E-Mail", "Address", "City", "St.", "ZIP"}));
        const int anna = rowOf(lv, "Berg, Anna");
        QVERIFY(anna >= 0);
        // The row key is "ID" followed by the ContID.
        QCOMPARE(lv->key(anna), QString("ID1"));
        QStringList cells;
        for (int c = 0; c < 8; ++c) cells << lv->cell(anna, c);
        QCOMPARE(cells, (QStringList{"Berg, Anna", "Manager", "555 1000", "anna@home.example", "12 High St", "Perth",
                                     "WA", "6000"}));
        const int ivo = rowOf(lv, "Bergman, Ivo");
        QVERIFY(ivo >= 0);
        // A contact without phone, e-mail or address rows is still listed, with its other seven
        // cells empty.
        for (int c = 1; c < 8; ++c) QCOMPARE(lv->cell(ivo, c), QString());
    }

    // Hundreds of matches: all are counted and listed in name order, but only the rows
    // shown have their columns read.
    void manyMatchesAreReadAsShown() {
        TestEnv env;
        fx::Screen s;
        // Names run against the keys: contact 1 is "Smith, 999" and contact 450 is "Smith, 550". A
        // list in key order would therefore fail the checks at the end. All numbers have three
        // digits, so text order equals number order.
        for (int i = 1; i <= 450; ++i) fx::addContact(i, "I", QString("Smith, %1").arg(1000 - i));
        fx::addContact(999, "I", "Jones, Al");
        QStringList statements;
        // Captures nothing, since SQLite takes a plain function pointer; the list to fill arrives
        // as ctx and the statement as p.
        auto trace = [](unsigned, void* ctx, void* p, void*) -> int {
            char* full = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
            // Keeps only the queries that read the columns, known by their join with CPhone. The
            // expanded text has the bound values filled in, so the keys can be counted below.
            if (full && QByteArray(full).startsWith("SELECT") && QByteArray(full).contains("JOIN CPhone")) static_cast<QStringList*>(ctx)->append(QString::fromUtf8(full));
            // The expanded text belongs to the caller and has to be released with SQLite's own
            // free, which accepts null.
            sqlite3_free(full);
            return 0;
        };
        sqlite3_trace_v2(g_dbLocal.handle(), SQLITE_TRACE_STMT, trace, &statements);
        frmNameSrchResult* w = search("smi");
        // Tracing ends here so that the cell() calls below add nothing to the count, and so that
        // no callback reaches the local list after the test has returned.
        sqlite3_trace_v2(g_dbLocal.handle(), 0, nullptr, nullptr);
        QCOMPARE(w->lvResult->rowCount(), 450);
        QCOMPARE(StatusText(), QString("Found: 450 Records"));
        // The rows shown, by their keys, a few at a time: not every match's columns.
        QVERIFY2(!statements.isEmpty(), "no columns read");
        int keysRead = 0;
        for (const QString& st : statements) {
            // Columns are fetched by key; matching the names a second time for each block would
            // show up as a LIKE.
            QVERIFY2(!st.contains("LIKE"), qPrintable(st));
            const qsizetype in = st.indexOf("c.ContID IN (");
            QVERIFY2(in >= 0, qPrintable(st));
            // 13 is the length of "c.ContID IN (". From "c.ContID IN (5,6,7)" this cuts out
            // "5,6,7", whose two commas mean three keys.
            const QString keys = st.mid(in + 13, st.indexOf(')', in) - in - 13);
            QVERIFY2(keys.count(',') + 1 <= paged::PagedList::kCellRows, qPrintable(keys));
            keysRead += int(keys.count(',')) + 1;
        }
        // Whole rows that fit, plus one for a row cut off at the bottom: 300 pixels with rows of
        // 20 give 16.
        const int shown = w->lvResult->viewport()->height() / w->lvResult->rowHeight(0) + 1;
        // Reading goes in blocks of up to kCellRows, so the last block may run past the visible
        // rows by less than one block. A row read twice counts twice.
        QVERIFY2(keysRead < shown + paged::PagedList::kCellRows,
                 qPrintable(QString("%1 rows' columns read, %2 rows shown").arg(keysRead).arg(shown)));
        QCOMPARE(w->lvResult->cell(0, 0), QString("Smith, 550"));
        QCOMPARE(w->lvResult->key(0), QString("ID450"));
        QCOMPARE(w->lvResult->cell(449, 0), QString("Smith, 999"));
    }

    void clickOpensTheContact() {
        TestEnv env;
        fx::Screen s;
        fx::addContact(1, "I", "Berg, Anna");
        fx::addContact(2, "I", "Bergman, Ivo");
        // A QPointer, because the window is expected to delete itself after the click.
        QPointer<frmNameSrchResult> w = search("Berg");
        const int ivo = rowOf(w->lvResult, "Bergman, Ivo");
        QVERIFY(ivo >= 0);
        // visualRect() gives viewport coordinates, the same ones mouseClick() takes for that
        // widget.
        QTest::mouseClick(w->lvResult->viewport(), Qt::LeftButton, {},
                          w->lvResult->visualRect(w->lvResult->model()->index(ivo, 0)).center());
        QApplication::processEvents();
        // processEvents() leaves deferred deletions waiting, so they are sent by hand; otherwise
        // the closed window would still exist at the isNull() check.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(frmContEntry::instance()->recordKey(), 2L);
        QVERIFY(frmContEntry::instance());
        QCOMPARE(frmContEntry::instance()->boxText(1), QString("Bergman, Ivo"));
        QVERIFY(w.isNull());  // the result window closed
        // Only the record window remains in the MDI area.
        QCOMPARE(s.main.mdiArea()->subWindowList().size(), 1);
    }

    void clickWithoutSelectionSaysSo() {
        TestEnv env;
        fx::Screen s;
        // No contact has been added, so the list is empty and the click lands on bare viewport.
        frmNameSrchResult* w = search("Nobody");
        QTest::mouseClick(w->lvResult->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(env.boxTexts(), QStringList{"There is nothing from the list to select"});
        QVERIFY(!frmContEntry::instance());
    }

    void layoutKeepsTheListAndShares() {
        TestEnv env;
        frmNameSrchResult w;
        w.show();
        for (QSize sz : {QSize(800, 600), QSize(1400, 700)}) {
            w.resize(sz);
            QApplication::processEvents();
            // One pixel is left free at the left, right and bottom, and 32 at the top: 800 by 600
            // gives a list of 798 by 567.
            QCOMPARE(w.lvResult->geometry(), QRect(1, 32, sz.width() - 2, sz.height() - 33));
            // Widths are worked out at 15 units to the pixel. For 798 pixels lw is 11970: column 0
            // gets 135.66, rounded to 136, column 6 gets 32, and column 7 gets (1197 - 265) / 15,
            // rounded to 62.
            const double lw = w.lvResult->width() * 15.0;
            QCOMPARE(w.lvResult->columnWidth(0), qRound(lw * 0.17 / 15));
            QCOMPARE(w.lvResult->columnWidth(6), qRound(lw * 0.04 / 15));
            QCOMPARE(w.lvResult->columnWidth(7), qRound((lw * 0.10 - 265) / 15));
        }
    }

    // The window opened for a term lists that term, whatever another search left pending.
    void openerHandsTheTermOver() {
        TestEnv env;
        fx::Screen s;
        fx::addContact(1, "I", "Berg, Anna");
        fx::addContact(2, "I", "Bergman, Ivo");
        fx::addContact(3, "I", "Hale, Nora");
        contacts::registerWindows();
        // If the window used this pending text instead of its argument, it would list "Hale, Nora"
        // instead of the two Berg names.
        g_strNameSearchSQL = "Hale";
        QVERIFY(screens::openNameSearchResults("Berg"));
        QApplication::processEvents();
        QVERIFY(frmNameSrchResult::instance());
        QCOMPARE(names(frmNameSrchResult::instance()), QStringList({"Berg, Anna", "Bergman, Ivo"}));
        QCOMPARE(StatusText(), QString("Found: 2 Records"));
        // The opener is program-wide state and would outlive this test, so it is emptied again.
        screens::setNameSearchResultsOpener({});
    }
};

VK_TEST_MAIN(TestNameSearch)
#include "tst_namesearch.moc"
