// The contact search for linking a contact to a consultant: one match links
// at once, several give the pick list, none says so.
#include <QLineEdit>
#include "vktest.h"
#include <QPushButton>
#include <QtTest>

#include "contacts/lists/listsfixtures.h"
#include "consfixture.h"
#include "consultants/frmNewLinkConsultant.h"
#include "widgets/reportlist.h"
#include "modalwait.h"
#include "screens/screens.h"
#include "testenv.h"

using namespace modGeneral;

// Runs the contact search as the consultant record does and checks the key that comes back.
// linkSearch() goes through the registry: it answers the search dialog, and only when that reports
// several matches does it answer the pick list as well. On the way it keeps the pick list's rows
// and title in m_rows and m_banner, which a test may read afterwards. The last two tests build the
// dialogs directly instead.
class TestConsultantLink : public QObject {
    Q_OBJECT
    QObject* m_waits = nullptr;
    void seed() {
        fx::contact(1, "Smith, Anna");
        fx::contact(2, "Smithers, Bob", "Hidden", "Chef");
        fx::contact(3, "Jones, Mary", "Private");
        fx::contact(5, "O'Brien, Pat");
        fx::phone(2, "Home", "555-2");
        fx::email(2, "Personal", "bob@x.org");
        fx::address(2, "Home", "1 Elm", "Deal", "KS", "66000");
        // A consultant's rows under the same key are not the contact's.
        cfx::consultant(1, "Carter, Cy");
        cfx::child("CPhoneConsult", 1, "Home", "PhoneNum", "consultant phone");
    }
    // The link command of the consultant record: search, then the pick list for several.
    long linkSearch(const QString& typed, const QString& pick) {
        // The answer must be set up before runLinkSearch, which does not return until the dialog
        // is finished.
        whenModal<frmNewLinkConsultant>(m_waits, [typed](frmNewLinkConsultant* d) {
            QTest::keyClicks(d->txtName, typed);
            QTest::keyClick(d->txtName, Qt::Key_Return);
        });
        // -2 is no result of a search, so a dialog that is not registered fails the comparison
        // instead of looking like "none found".
        if (!screens::hasLinkSearch(screens::kNewLinkConsultant)) return -2;
        long found = screens::runLinkSearch(screens::kNewLinkConsultant);
        // -1 means several matches. A single match or none is already final and skips the pick
        // list.
        if (found == -1) {
            whenModal<frmNameSrchConsultResult>(m_waits, [this, pick](frmNameSrchConsultResult* d) {
                // Each row becomes its key and eight cells joined by '|', so an empty cell shows
                // as two bars side by side.
                m_rows.clear();
                for (int r = 0; r < d->lvResult->rowCount(); ++r) {
                    QStringList cells{d->lvResult->key(r)};
                    for (int c = 0; c < 8; ++c) cells << d->lvResult->cell(r, c);
                    m_rows << cells.join('|');
                }
                m_banner = d->windowTitle();
                // An empty pick stands for closing the list unanswered, which leaves the result at
                // -1.
                if (pick.isEmpty()) {
                    d->close();
                    return;
                }
                // The row is selected first because the click handler takes no row and works on
                // the current one.
                d->lvResult->selectRow(d->lvResult->findKey(pick));
                d->lvResult_Click();
            });
            if (!screens::hasLinkSearch(screens::kNameSrchConsultResult)) return -2;
            found = screens::runLinkSearch(screens::kNameSrchConsultResult);
        }
        return found;
    }
    QStringList m_rows;
    QString m_banner;

private slots:
    // Qt Test calls init and cleanup around each data row too, so a row never shares its wait
    // object with the one before.
    void init() { m_waits = new QObject; }
    void cleanup() { delete m_waits; }

    // The result is a contact key, 0 for no match, or -1 when several matched and none was picked.
    // The text is matched from the start of the name without regard to case: "jon" finds "Jones,
    // Mary" but "ones" does not. Contact 3 is Private and is found all the same.
    void search_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pick");
        QTest::addColumn<long>("result");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("one match links at once") << "Jones" << "" << 3L << QStringList{};
        QTest::newRow("small letters") << "jon" << "" << 3L << QStringList{};
        QTest::newRow("apostrophe") << "O'B" << "" << 5L << QStringList{};
        QTest::newRow("several, picked") << "Smith" << "ID2" << 2L << QStringList{};
        QTest::newRow("several, closed") << "Smith" << "" << -1L << QStringList{};
        QTest::newRow("none") << "Nobody" << "" << 0L << QStringList{"No names match your criteria."};
        QTest::newRow("middle of a name") << "ones" << "" << 0L << QStringList{"No names match your criteria."};
    }
    void search() {
        QFETCH(QString, typed);
        QFETCH(QString, pick);
        QFETCH(long, result);
        QFETCH(QStringList, boxes);
        TestEnv env;
        fx::FakeMain main;
        seed();
        QCOMPARE(linkSearch(typed, pick), result);
        QCOMPARE(env.boxTexts(), boxes);
    }

    void pickListShowsTheContactsColumns() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        g_strActiveForm = "TEnt";
        const long picked = linkSearch("Smith", "ID1");
        QCOMPARE(m_banner, QString("Name Search Results"));
        // Contact 1 has no child rows, so seven cells are empty. The phone of consultant 1, who
        // has the same key, would appear here if the two sets of tables were mixed up.
        QCOMPARE(m_rows, (QStringList{"ID1|Smith, Anna|||||||", "ID2|Smithers, Bob|Chef|555-2|bob@x.org|1 Elm|Deal|KS|66000"}));
        QCOMPARE(picked, 1L);
        // The searching screen remains the active form after both dialogs have closed.
        QCOMPARE(g_strActiveForm, QString("TEnt"));
        QCOMPARE(main.status, QString("Ready..."));  // closing the pick list
    }

    void emptySearchDoesNothing() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        frmNewLinkConsultant w;
        QCOMPARE(w.windowTitle(), QString("Search Contact"));
        w.show();
        // Return and the OK button are both tried with no text: neither closes the dialog nor
        // shows a message.
        QTest::keyClick(w.txtName, Qt::Key_Return);
        w.cmdOpt[0]->click();
        QVERIFY(w.isVisible());
        QVERIFY(env.boxes.isEmpty());
        w.cmdOpt[1]->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.pickedKey(), 0L);
    }

    void clickWithNothingSelected() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        // The pick list takes its search text from this global while it is being built, so it must
        // be set before the next line.
        g_strNameSearchSQL = "Smith";
        frmNameSrchConsultResult w;
        QCOMPARE(w.lvResult->rowCount(), 2);
        QCOMPARE(main.status, QString("Found: 2 Records"));
        // A click below the rows, none selected nor framed (a framed row is the chosen one).
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Takes away any current row, so that the click below the rows finds nothing chosen.
        w.lvResult->selectRow(-1);
        const QRect last = w.lvResult->visualItemRect(w.lvResult->row(1));
        const QPoint below(last.left() + 5, last.bottom() + 10);
        QVERIFY(w.lvResult->viewport()->rect().contains(below));
        QTest::mouseClick(w.lvResult->viewport(), Qt::LeftButton, {}, below);
        QApplication::processEvents();
        QCOMPARE(env.boxTexts(), QStringList{"There is nothing from the list to select"});
        // The refused click leaves the key at -1, the same value as closing the list without a
        // pick.
        QCOMPARE(w.pickedKey(), -1L);
    }
};

VK_TEST_MAIN(TestConsultantLink)
#include "tst_consultantlink.moc"
