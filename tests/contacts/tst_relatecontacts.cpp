// Linking contacts: the search and pick list, the related-contacts panel with
// its load-or-unlink choice and memo edit, and the new linked contact.
#include <QtTest>
#include <sqlite3.h>
#include "vktest.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include "contactfixture.h"
#include "contacts/lists/frmNameSrchContactResult.h"
#include "contacts/lists/frmNewLinkCont.h"
#include "contacts/lists/frmNewLinkContact.h"
#include "contacts/lists/frmSwtContact.h"
#include "contacts/record/frmContEntry.h"
#include "contacts/record/frmContEntry_relcon.h"
#include "contacts/record/pagedreport.h"
#include "foundation/modGeneral.h"
#include "shell/frmMain.h"
#include "errorlog.h"
#include "modalwait.h"
#include "sqltrace.h"
#include "testenv.h"

using namespace modGeneral;

namespace {

// Stores both name forms that the tests tell apart: for Anna Smith the FullName is "Anna Smith"
// and the ShownName "Smith, Anna". The search and the pick list work with the second, a link to a
// person stores the first.
void addPerson(long id, const QString& first, const QString& last, const QString& setting = "Default") {
    g_dbLocal.execute(
        "INSERT INTO Contacts (ContID, CTYPE, FName, LName, FullName, ShownName, Setting) VALUES (?, 'I', ?, ?, ?, ?, ?)",
        {qlonglong(id), first, last, first + " " + last, last + ", " + first, setting});
}
// FullName stays null for a company, so code that wants a full name has to fall back on the shown
// name.
void addCompany(long id, const QString& name) {
    g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, CompName, ShownName, Setting) VALUES (?, 'C', ?, ?, 'Default')",
                      {qlonglong(id), name, name});
}
// Writes one direction only, past the dialogs and their checks, so a test can store duplicates or
// a link without a name. A QVariant left out is stored as null, which links() gives back as
// "<null>".
void addLink(long master, long sub, const QVariant& name, const QVariant& memo = QVariant()) {
    g_dbLocal.execute("INSERT INTO RelateCont (MasterContID, LinkMemo, SubContID, SubContShowName) VALUES (?, ?, ?, ?)",
                      {qlonglong(master), memo, qlonglong(sub), name});
}
// A link to a contact another program deleted afterwards.
void addGoneLink(long master, long sub, const QVariant& name, const QVariant& memo) {
    // The contact exists while its link is written and is deleted last, which leaves a RelateCont
    // row whose SubContID matches no contact.
    g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, ShownName, Setting) VALUES (?, 'I', 'Gone', 'Default')",
                      {qlonglong(sub)});
    addLink(master, sub, name, memo);
    g_dbLocal.execute("DELETE FROM Contacts WHERE ContID = ?", {qlonglong(sub)});
}
int count(const QString& sql, const QVariantList& p = {}) { return g_dbLocal.openRecordset(sql, p).recordCount(); }

using fx::links;

// Turns each row into its key and cells joined by bars, so one comparison covers a whole list.
// Empty cells leave bars side by side: "ID3|Mary Jones|||" is the key, the name and three empty
// cells.
QStringList rows(const ReportList* lv) {
    QStringList out;
    for (int r = 0; r < lv->rowCount(); ++r) {
        QStringList cells{lv->key(r)};
        for (int c = 0; c < lv->columnCount(); ++c) cells << lv->cell(r, c);
        out << cells.join("|");
    }
    return out;
}

// Owns the waits of one test, so a wait that no window answered ends with its test.
QObject* g_waits = nullptr;

}  // namespace

// The tests drive real dialogs against a fresh TestEnv and then compare the list on screen with
// the rows in RelateCont. A modal dialog blocks the click that opens it, so its answer is set up
// beforehand with whenModal, owned by g_waits. The smaller tests take the search, the pick list
// and the panel one by one; linkExisting runs them together.
class TestRelateContacts : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each test function and around each of its data rows,
    // so no wait carries over from one row to the next.
    void init() { g_waits = new QObject; }
    void cleanup() {
        delete g_waits;
        g_waits = nullptr;
    }

    // ---- the search ----
    void search_data() {
        QTest::addColumn<QString>("typed");
        // The result is the contact's key for a single match, 0 for none and -1 for several, where
        // the pick list has to decide.
        QTest::addColumn<long>("result");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("none") << "Zed" << 0L << QStringList{"No names match your criteria."};
        QTest::newRow("one") << "Jones" << 3L << QStringList{};
        // Matches "Jones, Mary" whatever the case, and shows that the search runs on the
        // last-name-first form, comma included.
        QTest::newRow("one, other case") << "jONES, m" << 3L << QStringList{};
        // Two contacts begin with it, "Smith, Anna" and "Smithers, Bob", so no single key can be
        // returned.
        QTest::newRow("several") << "Smith" << -1L << QStringList{};
        // An apostrophe put into the SQL text as it stands would end the string literal early and
        // break the statement.
        QTest::newRow("apostrophe") << "O'Br" << 5L << QStringList{};
        QTest::newRow("hidden contact found") << "Hid" << 6L << QStringList{};
        // Read as a wildcard, the sign would match all five contacts and give -1 instead of 0.
        QTest::newRow("percent is no wildcard") << "%" << 0L << QStringList{"No names match your criteria."};
    }
    void search() {
        QFETCH(QString, typed);
        QFETCH(long, result);
        QFETCH(QStringList, boxes);
        TestEnv env;
        addPerson(1, "Anna", "Smith");
        addPerson(2, "Bob", "Smithers");
        addPerson(3, "Mary", "Jones");
        addPerson(5, "Pat", "O'Brien");
        addPerson(6, "Den", "Hidden", "Hidden");
        // Created with new because the window deletes itself after closing; the guard shows at the
        // end that it did.
        auto* w = new frmNewLinkContact();
        QPointer<frmNewLinkContact> guard(w);
        w->show();
        QTest::keyClicks(w->txtName, typed);
        QTest::keyClick(w->txtName, Qt::Key_Return);
        // The key is read while the closed window still exists. After the deferred delete below, w
        // would point to freed memory.
        QCOMPARE(w->pickedKey(), result);
        QCOMPARE(env.boxTexts(), boxes);
        // The typed text is left in this global, which is where the pick list finds what to search
        // for; see pickList().
        QCOMPARE(g_strNameSearchSQL, typed);
        QVERIFY(!w->isVisible());  // closed in all three cases
        // deleteLater() only posts an event, and the test function never returns to the event loop
        // that would handle it, so the event is sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
    }

    void searchWithEmptyBoxDoesNothing() {
        TestEnv env;
        addPerson(1, "Anna", "Smith");
        // A window on the stack works here since no deferred deletes are sent before it goes out
        // of scope.
        frmNewLinkContact w;
        w.show();
        // Return and the first button are both tried on the empty box: the window must stay open,
        // show no message and keep the key at 0.
        QTest::keyClick(w.txtName, Qt::Key_Return);
        w.cmdOpt[0]->click();
        QVERIFY(w.isVisible());
        QCOMPARE(w.pickedKey(), 0L);
        QVERIFY(env.boxes.isEmpty());
        // Cancelling leaves 0, the same value as a search that found nothing, so callers have one
        // case for "no contact".
        w.cmdOpt[1]->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.pickedKey(), 0L);
    }

    // ---- the pick list ----
    void pickList() {
        TestEnv env;
        frmMain main;
        addPerson(1, "Anna", "Smith");
        addPerson(2, "Bob", "Smithers");
        addPerson(3, "Mary", "Jones");
        // Only contact 2 gets a phone, an e-mail and an address, so the expected rows cover a full
        // line and one with nothing but a name.
        g_dbLocal.execute("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (2, 'Home', '555-2')");
        g_dbLocal.execute("INSERT INTO CEMail (fkContID, fkLookup, Email) VALUES (2, 'Personal', 'bob@x.org')");
        g_dbLocal.execute("INSERT INTO CAddress (fkContID, fkLookup, Street, City, State, Zip) VALUES (2, 'Home', '1 Elm', 'Deal', 'KS', '66000')");
        // Set beforehand to a known value, to show that opening the list leaves it as it was.
        g_strActiveForm = "CEnt";
        // Stands in for the search window, which normally sets it. The lower-case text matches
        // Smith and Smithers but not Jones.
        g_strNameSearchSQL = "smi";
        auto* w = new frmNameSrchContactResult(&main);
        QCOMPARE(main.statusText(), QString("Found: 2 Records"));
        QCOMPARE(g_strActiveForm, QString("CEnt"));
        QStringList got = rows(w->lvResult);
        // Sorted because this test is about which rows and cells appear, not about their order.
        got.sort();
        QCOMPARE(got, (QStringList{"ID1|Smith, Anna|||||||", "ID2|Smithers, Bob||555-2|bob@x.org|1 Elm|Deal|KS|66000"}));
        // A click with nothing selected.
        w->lvResult_Click();
        QCOMPARE(env.boxTexts(), QStringList{"There is nothing from the list to select"});
        // The key is still -1 after the refused click, so a caller can't take it for a picked
        // contact.
        QCOMPARE(w->pickedKey(), -1L);
        // findKey gives the row for a key, so the test doesn't depend on where the list put
        // contact 2.
        w->lvResult->selectRow(w->lvResult->findKey("ID2"));
        w->lvResult_Click();
        QCOMPARE(w->pickedKey(), 2L);
        QVERIFY(!w->isVisible());
    }

    // ---- the whole "Add (existing) Contact..." road ----
    void linkExisting_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pick");  // key to pick in the list; empty: close it without a pick
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one match, person: full name") << "Jones" << "" << QStringList{"3|Mary Jones|"};
        // Its FullName is null, so the link takes the ShownName, where a person's link takes "Mary
        // Jones" rather than "Jones, Mary".
        QTest::newRow("company: its shown name") << "Acme" << "" << QStringList{"4|Acme Ltd|"};
        QTest::newRow("several, picked") << "Smith" << "ID2" << QStringList{"2|Bob Smithers|"};
        QTest::newRow("several, closed") << "Smith" << "" << QStringList{};
        QTest::newRow("no match") << "Nobody" << "" << QStringList{};
        // "Wh" finds only Walt White, the contact whose panel is open. A link from a contact to
        // itself is accepted and stored as 9 to 9.
        QTest::newRow("itself") << "Wh" << "" << QStringList{"9|Walt White|"};
    }
    void linkExisting() {
        QFETCH(QString, typed);
        QFETCH(QString, pick);
        QFETCH(QStringList, expected);
        TestEnv env;
        frmMain main;
        addPerson(1, "Anna", "Smith");
        addPerson(2, "Bob", "Smithers");
        addPerson(3, "Mary", "Jones");
        addCompany(4, "Acme Ltd");
        addPerson(9, "Walt", "White");
        RelatedContactsPanel panel;
        panel.setContact(9);
        panel.LoadRelContactInfo();
        // Both waits are set before the click, as the click does not return until the dialogs are
        // done. The lambdas run inside the dialogs' own event loops.
        whenModal<frmNewLinkContact>(g_waits, [typed](frmNewLinkContact* d) {
            d->txtName->setText(typed);
            d->cmdOpt[0]->click();
        });
        // With one match or none this list never opens and the wait goes unanswered; cleanup()
        // then removes it together with g_waits.
        whenModal<frmNameSrchContactResult>(g_waits, [pick](frmNameSrchContactResult* d) {
            if (pick.isEmpty()) {
                d->close();
                return;
            }
            d->lvResult->selectRow(d->lvResult->findKey(pick));
            d->lvResult_Click();
        });
        panel.cmdRelConExisting->click();
        // Read from the table rather than the panel, so a row that was shown but not stored would
        // be noticed.
        QCOMPARE(links(9), expected);
        // The panel shows what was stored; the stored memo is empty, not null.
        QCOMPARE(panel.lvRelCon->rowCount(), expected.size());
        // In SQL a null never equals '', so the count is 1 only if an empty string was written.
        if (!expected.isEmpty()) QCOMPARE(count("SELECT * FROM RelateCont WHERE LinkMemo = ''"), 1);
    }

    // The contact picked was deleted by another program after the list was read: no link
    // to it is stored, and the user is told to choose another.
    void linkToAContactDeletedMeanwhile() {
        TestEnv env;
        frmMain main;
        addPerson(1, "Anna", "Smith");
        addPerson(2, "Bob", "Smithers");
        addPerson(9, "Walt", "White");
        RelatedContactsPanel panel;
        panel.setContact(9);
        panel.LoadRelContactInfo();
        whenModal<frmNewLinkContact>(g_waits, [](frmNewLinkContact* d) {
            d->txtName->setText("Smith");
            d->cmdOpt[0]->click();
        });
        whenModal<frmNameSrchContactResult>(g_waits, [&env](frmNameSrchContactResult* d) {
            // A connection of its own to the same database file makes the delete come from outside
            // g_dbLocal. It happens while the list is open, so the row ID2 can still be selected
            // although its contact is gone.
            sqlite3* other = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(env.dbPath()).constData(), &other), SQLITE_OK);
            QCOMPARE(sqlite3_exec(other, "DELETE FROM Contacts WHERE ContID = 2", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(other);
            d->lvResult->selectRow(d->lvResult->findKey("ID2"));
            d->lvResult_Click();
        });
        panel.cmdRelConExisting->click();
        // The pick itself succeeds; it is the step that stores the link which has to look for the
        // contact again and refuse.
        QCOMPARE(links(9), QStringList{});
        QCOMPARE(env.boxTexts(), QStringList{"This contact no longer exists. Please choose another."});
        QCOMPARE(panel.lvRelCon->rowCount(), 0);
    }

    // ---- the panel ----
    void panelFill() {
        TestEnv env;
        g_blnAltColors = true;
        addPerson(1, "Anna", "Smith");
        addPerson(2, "Bob", "Smithers");
        addPerson(3, "Mary", "Jones");
        g_dbLocal.execute("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (2, 'Home', '555-2')");
        // The second number must neither replace the Home number in the cell nor add another row
        // for contact 2.
        g_dbLocal.execute("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (2, 'Work', '555-9')");
        g_dbLocal.execute("INSERT INTO CEMail (fkContID, fkLookup, Email) VALUES (2, 'Personal', 'bob@x.org')");
        addLink(1, 2, "Bob Smithers", "brother");
        addLink(1, 3, "Mary Jones");
        // Of two links to one contact the first stored is shown, so the row must read "brother"
        // and not "twice".
        addLink(1, 2, "Bob Smithers", "twice");       // a duplicate pair
        addGoneLink(1, 77, "Zoe Gone", "was deleted");  // a contact that no longer exists
        addLink(1, 3, QVariant());                    // no stored name: skipped
        addLink(2, 1, "Anna Smith");                  // another contact's link
        RelatedContactsPanel panel;
        panel.setContact(1);
        panel.LoadRelContactInfo();
        // The flag is global and outlives the panel. It is put back before the first check,
        // because a failing QCOMPARE returns from the function at once.
        g_blnAltColors = false;
        // Ordered by stored name; the duplicate is skipped and the rows after it still show.
        QCOMPARE(rows(panel.lvRelCon), (QStringList{"ID2|Bob Smithers|brother|555-2|bob@x.org", "ID3|Mary Jones|||",
                                                    "ID77|Zoe Gone|was deleted||"}));
        // Linked twice is allowed: nothing failed, so the log holds nothing.
        QVERIFY(!errorLog(env).contains("frmContEntry.LoadRelContactInfo"));
        QVERIFY(!errorLog(env).contains("Key is not unique"));
        // Contact 3 is linked from contact 1 but has no links of its own, and the panel lists
        // links by their master only, so the list is empty.
        panel.setContact(3);
        panel.LoadRelContactInfo();
        QCOMPARE(panel.lvRelCon->rowCount(), 0);
        // A click on the empty list.
        panel.lvRelCon_MouseUp(Qt::LeftButton);
        QCOMPARE(env.boxTexts(), QStringList{"There is nothing from the list to select"});
        panel.lvRelCon_MouseUp(Qt::RightButton);  // right click on an empty list: nothing
        QCOMPARE(env.boxes.size(), 1);
    }

    // The links are read in the stored name's order, one case like another, names alike in
    // the order linked; through an index, sorting nothing (a contact may have thousands).
    void panelReadsInNameOrderWithoutASort() {
        TestEnv env;
        // The contacts' own names play no part here: the order must come from the name stored with
        // each link.
        for (long id = 1; id <= 6; ++id) addPerson(id, QString("P%1").arg(id), "Person");
        addLink(1, 5, "smith, Ann");
        addLink(1, 2, "Carter, Bo");
        addLink(1, 6, "Smith, ann");  // alike but for case: after the one linked first
        addLink(1, 3, "Abbot, Cy");
        addLink(1, 4, "SMITH, ANN");
        RelatedContactsPanel panel;
        panel.setContact(1);
        // Collects the statements run while the panel loads, so that their plans can be examined
        // below.
        const QStringList run = statementsOf([&] { panel.LoadRelContactInfo(); });
        QStringList keys;
        for (int r = 0; r < panel.lvRelCon->rowCount(); ++r) keys << panel.lvRelCon->key(r);
        // Abbot and Carter come first, then the three Smiths in the order linked: 5, 6, 4. A
        // comparison that told capitals from small letters would give 4, 6, 5 for them.
        QCOMPARE(keys, (QStringList{"ID3", "ID2", "ID5", "ID6", "ID4"}));
        int reads = 0;
        for (const QString& sql : run) {
            if (!sql.contains("FROM RelateCont")) continue;
            ++reads;
            for (const QString& line : queryPlan(sql)) {
                // SQLite reports a walk through a whole table as SCAN without USING, and a sort as
                // a TEMP B-TREE; either fails the test. A scan of a constant row reads no table
                // and is let through.
                const bool scan = line.startsWith("SCAN ") && !line.contains("USING") && !line.contains("CONSTANT");
                QVERIFY2(!scan && !line.contains("TEMP B-TREE"), qPrintable(line + " in " + sql));
            }
        }
        // Whether the list is short, its count, a page of keys and their cells: never one per row.
        QVERIFY2(reads >= 1 && reads <= 4, qPrintable(run.filter("FROM RelateCont").join("\n")));
    }

    // Hundreds of links: the first page shows at once, the rest as the list is taken on.
    // A second link to a contact is listed once also when the two fall on different pages,
    // and a link removed leaves the rows after it as they were.
    void manyLinksAreReadAsShown() {
        TestEnv env;
        addPerson(1, "Anna", "Smith");
        QStringList expected;
        {
            // One transaction for all the inserts spares a commit for each of the roughly five
            // hundred rows. The block ends its life before the panel reads.
            dao::Transaction tx(g_dbLocal);
            for (long id = 2; id <= 251; ++id) {
                // Padded to three digits so that the names sort like the numbers: "Name 002" comes
                // before "Name 010", while "Name 2" would come after "Name 10".
                const QString name = QString("Name %1").arg(id, 3, 10, QChar('0'));
                addPerson(id, "P", name);
                addLink(1, id, name);
                expected << ReportList::idKey(id);
            }
            // The keys start at 2, so contact 101 stands in row 99, and its second link would be
            // row 100 if it weren't skipped.
            addLink(1, 101, "Name 101", "again");  // right after the first, on the next page
            // Sorts between "Name 200" and "Name 201", far from the first link to contact 30, so
            // comparing neighbouring rows would not find the duplicate.
            addLink(1, 30, "Name 200x");            // a later name: the first link still shows
            tx.commit();
        }
        RelatedContactsPanel panel;
        panel.setContact(1);
        // Kept low, so the rows in view stay within the first page, and shown, since the keys
        // pressed below need a window.
        panel.resize(400, 200);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.LoadRelContactInfo();
        QCOMPARE(panel.lvRelCon->rowCount(), PagedReport::kPageRows);
        // Reads the list anew at each call, as the number of rows grows while the test goes on.
        auto keys = [&] {
            QStringList out;
            for (int r = 0; r < panel.lvRelCon->rowCount(); ++r) out << panel.lvRelCon->key(r);
            return out;
        };
        QCOMPARE(keys(), expected.mid(0, PagedReport::kPageRows));
        // Empty, not "again": the row belongs to the first link, which has no memo.
        QCOMPARE(panel.lvRelCon->cell(99, 1), QString());  // the first link's memo
        panel.lvRelCon->setFocus();
        // End has to bring in the pages not read yet: right after it all 250 contacts are listed,
        // each once.
        QTest::keyClick(panel.lvRelCon, Qt::Key_End);
        QCOMPARE(keys(), expected);
        // The link removed goes; the list read again is the same rows.
        panel.lvRelCon->selectRow(panel.lvRelCon->findKey("ID120"));
        panel.unlink_Contact(120);
        expected.removeAll("ID120");
        QCOMPARE(keys(), expected);
        QTest::keyClick(panel.lvRelCon, Qt::Key_Home);
        // Retried until the rows match, which leaves the list time to fill again after the jump to
        // the top.
        QTRY_COMPARE(keys(), expected);
        QTest::keyClick(panel.lvRelCon, Qt::Key_End);
        QCOMPARE(keys(), expected);
        QCOMPARE(panel.lvRelCon->key(panel.lvRelCon->currentRow()), QString("ID251"));
    }

    // Whether a link is a contact's second is found by the linked contact's own links, not
    // by the links before it in the list: opening twice the links takes about twice the work.
    void linksOpenInStepsThatGrowWithTheirNumber() {
        TestEnv env;
        addPerson(1, "Anna", "Smith");
        addPerson(2, "Bob", "Smithers");
        {
            dao::Transaction tx(g_dbLocal);
            for (long id = 3; id <= 602; ++id) {
                const QString name = QString("Name %1").arg(id, 3, 10, QChar('0'));
                addPerson(id, "P", name);
                // Keys 3 to 202 go to contact 1, which makes 200 links, and 203 to 602 to contact
                // 2, which makes 400. Both sets lie in one table, so only the number of links per
                // contact differs.
                addLink(id <= 202 ? 1 : 2, id, name);  // 200 links, then 400
            }
            tx.commit();
        }
        // A new panel for each measurement, so the second gains nothing from rows the first has
        // loaded.
        auto stepsOpening = [](long contact) {
            RelatedContactsPanel panel;
            panel.setContact(contact);
            return stepsOf([&] { panel.LoadRelContactInfo(); });
        };
        const qint64 fewer = stepsOpening(1), more = stepsOpening(2);
        // Twice the links should cost about twice the steps, while comparing each link with those
        // before it would cost about four times. The limit of three lies between the two. Counting
        // steps rather than time keeps a slow machine from failing the test.
        QVERIFY2(more < 3 * fewer, qPrintable(QString("200 links: %1 steps, 400: %2").arg(fewer).arg(more)));
    }

    void choiceUnlinkByEnter_data() {
        // A positive number is the key to press; 0 and -1 are markers for the close box and the
        // Cancel button, told apart in the lambda below.
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("unlinks");
        QTest::newRow("Enter means Unlink") << int(Qt::Key_Return) << true;
        QTest::newRow("Esc cancels") << int(Qt::Key_Escape) << false;
        QTest::newRow("close box") << 0 << false;
        QTest::newRow("Cancel button") << -1 << false;
    }
    void choiceUnlinkByEnter() {
        QFETCH(int, key);
        QFETCH(bool, unlinks);
        TestEnv env;
        frmMain main;
        addPerson(1, "Anna", "Smith");
        addPerson(2, "Bob", "Smithers");
        addPerson(3, "Mary", "Jones");
        addLink(1, 2, "Bob Smithers");
        // The second link to contact 2 is hidden in the list but present in the table. That is why
        // the cancelled cases expect two rows on screen and three stored.
        addLink(1, 2, "Bob Smithers", "again");
        addLink(1, 3, "Mary Jones");
        addLink(2, 1, "Anna Smith", "Master Contact Entry");
        RelatedContactsPanel panel;
        panel.setContact(1);
        panel.LoadRelContactInfo();
        panel.lvRelCon->selectRow(panel.lvRelCon->findKey("ID2"));
        QString caption;
        whenModal<frmSwtContact>(g_waits, [key, &caption](frmSwtContact* d) {
            // The texts are copied while the dialog is open and compared after the click returns,
            // when the dialog may no longer be used.
            caption = d->windowTitle() + "|" + d->lblQuestion->text() + "|" + QString::number(d->m_lngContactID);
            if (key > 0)
                QTest::keyClick(d, Qt::Key(key));
            else if (key == 0)
                d->close();
            else
                d->cmdOpts[1]->click();
        });
        // Blocks until the lambda above has answered the dialog; the checks after it see the
        // finished result.
        panel.lvRelCon_MouseUp(Qt::LeftButton);
        QCOMPARE(caption, QString("Linked contact|Would you like to load or unlink this contact information?|2"));
        QCOMPARE(panel.m_unlink_Contact, unlinks);
        if (unlinks) {
            QCOMPARE(rows(panel.lvRelCon), QStringList{"ID3|Mary Jones|||"});
            // Contact 3's memo was never given, so it appears as "<null>". Had only one of the
            // double links been removed, contact 2 would still be listed.
            QCOMPARE(links(1), QStringList{"3|Mary Jones|<null>"});  // both rows to that contact went
        } else {
            QCOMPARE(panel.lvRelCon->rowCount(), 2);
            QCOMPARE(links(1).size(), 3);
        }
        QCOMPARE(links(2), QStringList{"1|Anna Smith|Master Contact Entry"});  // the reverse link stays
    }

    void choiceLoadContact() {
        TestEnv env;
        frmMain main;
        main.show();
        addPerson(1, "Anna", "Smith");
        addPerson(2, "Bob", "Smithers", "Hidden");
        addLink(1, 2, "Bob Smithers");
        // A plain widget plays the part of the record window. It is made with new because loading
        // another contact closes and deletes it, and the panel, its child, goes with it.
        auto* record = new QWidget();
        RegisterForm(record);
        auto* panel = new RelatedContactsPanel(record);
        panel->setContact(1);
        main.showMainScreen(record);
        QPointer<QWidget> guard(record);
        panel->LoadRelContactInfo();
        panel->lvRelCon->selectRow(0);
        whenModal<frmSwtContact>(g_waits, [](frmSwtContact* d) { d->cmdOpts[0]->click(); });
        panel->lvRelCon_MouseUp(Qt::LeftButton);
        QVERIFY(frmContEntry::instance());
        // Contact 2 is marked Hidden, which does not keep it from being opened through a link.
        QCOMPARE(frmContEntry::instance()->recordKey(), 2L);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());  // the old record window closed
        // Neither record nor panel may be touched any more, so the link is checked in the table.
        QCOMPARE(links(1).size(), 1);  // and unlinked nothing
    }

    void unlinkOnlyTheSelectedKey() {
        TestEnv env;
        addPerson(1, "Anna", "Smith");
        addPerson(2, "Bob", "Smithers");
        addPerson(3, "Mary", "Jones");
        addLink(1, 2, "B");
        addLink(1, 3, "C");
        RelatedContactsPanel panel;
        panel.setContact(1);
        panel.LoadRelContactInfo();
        panel.lvRelCon->selectRow(panel.lvRelCon->findKey("ID3"));
        // The selected row is ID3. Asking for 2 must remove neither contact's link, although a
        // link to 2 exists.
        panel.unlink_Contact(2);  // not the selected row: nothing
        QCOMPARE(links(1).size(), 2);
        panel.unlink_Contact(3);
        QCOMPARE(links(1), QStringList{"2|B|<null>"});
        QCOMPARE(panel.lvRelCon->rowCount(), 1);
    }

    void memoEdit_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("memo");
        QTest::newRow("new memo") << "business partner" << "business partner";
        QTest::newRow("empty answer keeps the old one") << "" << "brother";
    }
    void memoEdit() {
        QFETCH(QString, answer);
        QFETCH(QString, memo);
        TestEnv env;
        addPerson(1, "Anna", "Smith");
        addPerson(2, "Bob", "Smithers");
        addPerson(5, "Carl", "Other");
        addLink(1, 2, "Bob Smithers", "brother");
        // Points to the same contact from another master. An update by SubContID alone would
        // change this memo too.
        addLink(5, 2, "Bob Smithers", "other contact's link");
        RelatedContactsPanel panel;
        panel.setContact(1);
        panel.show();
        panel.LoadRelContactInfo();
        panel.lvRelCon->selectRow(0);
        panel.lvRelCon_MouseUp(Qt::RightButton, QPoint(10, 10));
        // The right click notes the linked contact and its present memo in the panel; the menu
        // entry works from these two values.
        QCOMPARE(panel.m_lngRelContID, 2L);
        QCOMPARE(panel.m_strOldRCMemo, QString("brother"));
        QVERIFY(panel.mnuRCMemoPop->isVisible());
        QCOMPARE(panel.mnuRCMemoPop->actions().value(0)->text(), QString("Edit Related Contact Memo ?"));
        // The answer has to be waiting before the entry is triggered, since the prompt is asked
        // and answered within that call.
        env.inputAnswers << answer;
        panel.mnuRCMemoPop->actions().value(0)->trigger();
        QCOMPARE(env.inputs.size(), 1);
        QCOMPARE(env.inputs[0].prompt, QString("Enter the new Related Contact Memo"));
        QCOMPARE(env.inputs[0].title, QString("Edit Related Contact Memo"));
        // The old memo is offered as the default, so a small correction doesn't mean typing the
        // whole text again.
        QCOMPARE(env.inputs[0].defaultText, QString("brother"));
        QCOMPARE(links(1), QStringList{"2|Bob Smithers|" + memo});
        QCOMPARE(panel.lvRelCon->cell(0, 1), memo);
        QCOMPARE(links(5), QStringList{"2|Bob Smithers|other contact's link"});
    }

    void memoEditKeepsTheWholeText_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("stored");
        QTest::newRow("255 characters") << 255 << true;
        QTest::newRow("256 characters") << 256 << false;
    }
    void memoEditKeepsTheWholeText() {
        QFETCH(int, length);
        QFETCH(bool, stored);
        TestEnv env;
        addPerson(1, "Anna", "Smith");
        addPerson(2, "Bob", "Smithers");
        addLink(1, 2, "Bob Smithers", "brother");
        RelatedContactsPanel panel;
        panel.setContact(1);
        panel.show();
        panel.LoadRelContactInfo();
        panel.lvRelCon->selectRow(0);
        panel.lvRelCon_MouseUp(Qt::RightButton, QPoint(10, 10));
        // The piece is 10 characters long, so 26 of them make 260, cut to 255 or 256. The 255
        // characters end in a blank, which must be stored as well.
        const QString answer = QString("long memo ").repeated(26).left(length);
        env.inputAnswers << answer;
        panel.mnuRCMemoPop->actions().value(0)->trigger();
        if (stored) {
            QVERIFY(env.boxes.isEmpty());
            QCOMPARE(links(1), QStringList{"2|Bob Smithers|" + answer});
        } else {
            // A memo that is too long is refused whole: it is not cut to fit, and the old one
            // stays.
            QCOMPARE(env.boxTexts(), QStringList{"The memo entered is too long. (255 characters max)"});
            QCOMPARE(links(1), QStringList{"2|Bob Smithers|brother"});
        }
    }

    // ---- the new linked contact ----
    void newLinked_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("company");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("contact");  // CTYPE|Setting|FullName|ShownName|CompName|FName|Middle|LName
        QTest::addColumn<QString>("forward");
        // The last word becomes LName and the middle one Middle; the shown name puts both given
        // names after the comma.
        QTest::newRow("person") << "John Adam Smith" << false << "cousin"
                                << "I|Hidden|John Adam Smith|Smith, John Adam|<null>|John|Adam|Smith"
                                << "11|John Adam Smith|cousin";
        // The comma turns the order round, so this gives the same FullName as "John Smith". The
        // empty memo is stored as null, unlike a link to an existing contact, which stores an
        // empty string.
        QTest::newRow("person, last name first") << "Smith, John" << false << ""
                                                 << "I|Hidden|John Smith|Smith, John|<null>|John|<null>|Smith"
                                                 << "11|John Smith|<null>";
        // The blanks around the name go, those inside stay, and a company leaves all the person's
        // name fields null.
        QTest::newRow("company, trimmed") << "  Smith & Sons Ltd  " << true << "supplier"
                                          << "C|Hidden|<null>|Smith & Sons Ltd|Smith & Sons Ltd|<null>|<null>|<null>"
                                          << "11|Smith & Sons Ltd|supplier";
    }
    void newLinked() {
        QFETCH(QString, typed);
        QFETCH(bool, company);
        QFETCH(QString, memo);
        QFETCH(QString, contact);
        QFETCH(QString, forward);
        TestEnv env;
        frmMain main;
        // The only contact in the table, with key 10, so the new one is expected under 11.
        addPerson(10, "Walt", "White");
        int reloads = 0;
        // The dialog gets the master's key, a function giving the name for the reverse link, and
        // one to call when the panel should reload.
        frmNewLinkCont* d = frmNewLinkCont::Open(10, [] { return QString("White, Walt"); }, [&] { ++reloads; });
        QCOMPARE(d->windowTitle(), QString("Set Up New Linked Contact"));
        QTest::keyClicks(d->txtName, typed);
        QTest::keyClicks(d->txtMemo, memo);
        if (company) d->optType[1]->click();
        d->cmdOpt[0]->click();
        QVERIFY(env.boxes.isEmpty());
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM Contacts WHERE ContID = 11");
        QStringList got;
        for (const char* c : {"CTYPE", "Setting", "FullName", "ShownName", "CompName", "FName", "Middle", "LName"})
            got << (rs.isNull(c) ? "<null>" : rs.text(c));
        QCOMPARE(got.join("|"), contact);
        QCOMPARE(links(10), QStringList{forward});
        // Saving links both ways. The way back carries the master's name from the function passed
        // to Open and a fixed memo, not the memo typed.
        QCOMPARE(links(11), QStringList{"10|White, Walt|Master Contact Entry"});
        QCOMPARE(reloads, 1);
    }

    void newLinkedRefusals() {
        TestEnv env;
        frmMain main;
        addPerson(10, "Walt", "White");
        int reloads = 0;
        frmNewLinkCont* d = frmNewLinkCont::Open(10, [] { return QString("White, Walt"); }, [&] { ++reloads; });
        d->cmdOpt[0]->click();  // empty name
        QCOMPARE(env.boxes.size(), 1);
        QCOMPARE(env.boxes[0].prompt, QString("You must enter an individual name or a company name."));
        QCOMPARE(env.boxes[0].title, QString("Validate : Name Entry"));
        QCOMPARE(env.boxes[0].icon(), int(vbInformation));
        d->txtName->setText("Cher");  // one word is no person's name
        d->cmdOpt[0]->click();
        QCOMPARE(env.boxes.last().prompt, QString("Make sure you have entered a valid name."));
        d->optType[1]->click();
        d->txtName->setText("   ");  // all blanks for a company: refused without a message
        d->cmdOpt[0]->click();
        // Still two, counting the messages for the empty name and for "Cher".
        QCOMPARE(env.boxes.size(), 2);
        QVERIFY(d->isVisible());
        // One contact is Walt himself: after three refusals nothing has been written.
        QCOMPARE(count("SELECT * FROM Contacts"), 1);
        QCOMPARE(count("SELECT * FROM RelateCont"), 0);
        d->cmdOpt[1]->click();  // Cancel: no refresh
        QCOMPARE(reloads, 0);
        // No name function is passed. Closing the window stores no reverse link, so none is
        // needed.
        frmNewLinkCont* d2 = frmNewLinkCont::Open(10, {}, [&] { ++reloads; });
        d2->close();  // close box: no writes, but the refresh runs
        QCOMPARE(reloads, 1);
        QCOMPARE(count("SELECT * FROM Contacts"), 1);
    }

    void newLinkedIsOneTransaction() {
        TestEnv env;
        frmMain main;
        addPerson(10, "Walt", "White");
        // The reverse link, the last of the three writes, fails.
        g_dbLocal.executeNative("CREATE TRIGGER no_reverse BEFORE INSERT ON RelateCont WHEN NEW.LinkMemo = "
                                "'Master Contact Entry' BEGIN SELECT RAISE(ABORT, 'reverse refused'); END");
        frmNewLinkCont* d = frmNewLinkCont::Open(10, [] { return QString("White, Walt"); }, {});
        d->txtName->setText("John Smith");
        d->cmdOpt[0]->click();
        QCOMPARE(env.boxTexts(),
                 QStringList{"An un-known error occurred while Posting the information!\r\nSorry for the inconvenience"});
        QVERIFY(d->isVisible());
        QCOMPARE(count("SELECT * FROM Contacts"), 1);
        QCOMPARE(count("SELECT * FROM RelateCont"), 0);
        // A transaction left open would take in the second attempt below and whatever else is
        // written through g_dbLocal.
        QVERIFY(!g_dbLocal.inTransaction());
        QVERIFY(errorLog(env).contains("\"frmNewLinkCont.UpdateSubContact\""));
        // Once the fault is gone the same dialog stores all three rows.
        g_dbLocal.executeNative("DROP TRIGGER no_reverse");
        // The dialog stayed open with the name still in its box, so a second click is enough.
        d->cmdOpt[0]->click();
        QCOMPARE(count("SELECT * FROM Contacts WHERE ContID = 11 AND Setting = 'Hidden'"), 1);
        QCOMPARE(count("SELECT * FROM RelateCont"), 2);
    }

    void newLinkedKeyTakenMeanwhile() {
        TestEnv env;
        frmMain main;
        addPerson(10, "Walt", "White");
        frmNewLinkCont* d = frmNewLinkCont::Open(10, [] { return QString("White, Walt"); }, {});
        // Added after the dialog was opened. A key chosen at opening would be 11 too and collide
        // with this row.
        addPerson(11, "Other", "Person");
        d->txtName->setText("John Smith");
        d->cmdOpt[0]->click();
        // The key is taken when the row is written: the new contact follows the one added meanwhile.
        QVERIFY(env.boxes.isEmpty());
        QCOMPARE(count("SELECT * FROM Contacts WHERE ContID = 12 AND FullName = 'John Smith'"), 1);
        QCOMPARE(links(10), QStringList{"12|John Smith|<null>"});
        QCOMPARE(count("SELECT * FROM Contacts WHERE ContID = 11 AND FName = 'Other'"), 1);
    }

    void newLinkedFromThePanel() {
        TestEnv env;
        frmMain main;
        addPerson(10, "Walt", "White");
        RelatedContactsPanel panel;
        panel.setContact(10);
        int combos = 0;
        // Differs on purpose from the stored "White, Walt", so the last check shows that the
        // reverse link takes its name from this function and not from the table.
        panel.m_shownAs = [] { return QString("White, Walter"); };
        panel.m_reloadContactCombo = [&] { ++combos; };
        panel.cmdRelCon->click();
        // The click returns with the dialog still open, so it is looked up among the open forms
        // instead of being answered by a wait.
        auto* d = qobject_cast<frmNewLinkCont*>(
            [] {
                for (QWidget* w : OpenForms())
                    if (qobject_cast<frmNewLinkCont*>(w)) return w;
                // The cast gives both returns the type QWidget*, without which the lambda's return
                // type could not be deduced.
                return static_cast<QWidget*>(nullptr);
            }());
        QVERIFY(d);
        d->txtName->setText("Jesse Pinkman");
        d->cmdOpt[0]->click();
        // Saving has made the panel read its links again, without a call from the test.
        QCOMPARE(rows(panel.lvRelCon), QStringList{"ID11|Jesse Pinkman|||"});
        QCOMPARE(combos, 1);
        QCOMPARE(links(11), QStringList{"10|White, Walter|Master Contact Entry"});
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the code moc generates for it is included
// below, after the definition.
VK_TEST_MAIN(TestRelateContacts)
#include "tst_relatecontacts.moc"
