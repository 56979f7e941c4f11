// The contact query by user-defined field: the four comparisons, bound values, the counts line.
#include <QComboBox>
#include "vktest.h"
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include "widgets/reportlist.h"
#include <QtTest>

#include "contacts/lists/frmContQry.h"
#include "listsfixtures.h"
#include "screens/screens.h"
#include "testenv.h"

using namespace modGeneral;

// Seeds contacts with user-defined values, runs the contact query form over them and compares the
// listed names with the status line. Most tests build the form directly and call Form_Load()
// themselves, while two open it by name as the main window does. run() sets field, operator and
// value through the widgets, and names() reads the outcome. The two results differ on purpose: the
// list shows a contact once, while the status counts matching value rows, including a repeated
// value and one whose contact is gone.
class TestFrmContQry : public QObject {
    Q_OBJECT

    // The query as the main window opens it, by its name; none when it did not open.
    static frmContQry* openedByName() {
        if (!screens::open(screens::kContQry)) return nullptr;
        frmContQry* w = nullptr;
        // Goes through the open forms to the end, so with several query forms open the last one is
        // returned.
        for (QWidget* f : OpenForms())
            if (auto* q = qobject_cast<frmContQry*>(f)) w = q;
        return w;
    }
private:
    QStringList names(frmContQry& w) {
        QStringList out;
        for (int r = 0; r < w.lvResult->rowCount(); ++r) out << w.lvResult->cell(r, 0);
        return out;
    }
    // Size has four values that can match: "10" for contacts 1 and 99, "9" for 2 and "100" for 3.
    // Nick's name has "O'Brien" three times and "Smith" once. Contact 4 has no value, and the
    // field Empty is used by nobody. The expected counts in the tests below are worked out from
    // these rows, so a change here shifts them.
    void seed() {
        fx::userField("Size");
        fx::userField("Nick's name");
        fx::userField("Empty");
        fx::contact(1, "One, A");
        fx::contact(2, "Two, B");
        fx::contact(3, "Three, C");
        fx::contact(4, "Four, D");
        fx::contact(5, "Five, E");
        fx::userValue(1, "Size", "10");
        fx::userValue(2, "Size", "9");
        fx::userValue(3, "Size", "100");
        fx::userValue(5, "Size", QVariant());        // Null value: matches nothing
        fx::contact(99, "Gone, Z");
        fx::userValue(99, "Size", "10");             // contact gone (deleted below): counted, not listed
        // Removes only the contact. Its Size row stays behind with no name to list, which is why
        // "= 10" counts 2 but lists 1.
        g_dbLocal.execute("DELETE FROM Contacts WHERE ContID = 99");
        fx::userValue(1, "Nick's name", "O'Brien");
        fx::userValue(2, "Nick's name", "O'Brien");
        fx::userValue(2, "Nick's name", "O'Brien");  // twice: listed once, counted twice
        fx::userValue(3, "Nick's name", "Smith");
        fx::phone(3, "Home", "555");
        fx::address(3, "Home", "3 Low Rd", "Leeds", "WY", "LS1");
    }
    // op is the index of the operator button: 0 is =, 1 is <, 2 is > and 3 is <>.
    void run(frmContQry& w, const QString& field, int op, const QString& value) {
        w.cboUserDef->setCurrentIndex(w.cboUserDef->findText(field));
        // In Qt, setCurrentIndex() does not emit activated() as a user's pick does, so the click
        // handler is called directly.
        w.cboUserDef_Click();
        w.optWhere[op]->click();
        // Typed into the box, key by key, as the user does (in a shown window, where the
        // box completes what it can).
        w.show();
        QApplication::setActiveWindow(&w);
        w.cboValue->lineEdit()->setFocus();
        // Clears what an earlier run left in the box. Without this, typing "10" over a remaining
        // "10" would search for "1010".
        w.cboValue->lineEdit()->selectAll();
        QTest::keyClick(w.cboValue->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(w.cboValue->lineEdit(), value);
        QTest::keyClick(w.cboValue->lineEdit(), Qt::Key_Return);
    }

private slots:
    void loadsFieldsAndStartsEmpty() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        frmContQry w;
        w.Form_Load();
        QCOMPARE(w.cboUserDef->count(), 3);
        // "Empty" was added last but stands first, so the fields are listed by name and not in the
        // order written.
        QCOMPARE(w.cboUserDef->itemText(0), QString("Empty"));
        // The operator text and the checked button are set apart from each other, and both must
        // start at "=".
        QCOMPARE(w.m_strOperator, QString("="));
        QVERIFY(w.optWhere[0]->isChecked());
        QCOMPARE(w.lvResult->rowCount(), 0);
        QCOMPARE(main.status, QString("Ready..."));
    }

    void valuesOfAFieldAreListedOnceInTextOrder() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        frmContQry w;
        w.Form_Load();
        w.cboUserDef->setCurrentIndex(w.cboUserDef->findText("Size"));
        w.cboUserDef_Click();
        QStringList values;
        for (int i = 0; i < w.cboValue->count(); ++i) values << w.cboValue->itemText(i);
        // Text is compared character by character: "10" is the start of "100" and comes before it,
        // and both come before "9" because '1' is less than '9'.
        QCOMPARE(values, (QStringList{"10", "100", "9"}));  // "10" once, the Null value not at all
    }

    // The typed value survives picking another field, and Return in the value box runs the query.
    void typedValueStaysAndReturnRuns() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        frmContQry w;
        w.Form_Load();
        w.cboValue->setEditText("10");
        w.cboUserDef->setCurrentIndex(w.cboUserDef->findText("Size"));
        w.cboUserDef_Click();
        QCOMPARE(w.cboValue->currentText(), QString("10"));
        // Index -1 shows that "10" is still typed text and not a picked entry, although the list
        // now holds the same value.
        QCOMPARE(w.cboValue->currentIndex(), -1);
        QTest::keyClick(w.cboValue->lineEdit(), Qt::Key_Return);
        QCOMPARE(names(w), QStringList{"One, A"});
        // The two rows are those of contact 1 and of the deleted contact 99.
        QCOMPARE(main.status, QString("Showing: 2 Records (of 2 total)"));
    }

    void operators_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("status");
        // Text comparison: "10" and "100" are less than "9".
        QTest::newRow("= number as text") << "Size" << 0 << "10" << QStringList{"One, A"} << "Showing: 2 Records (of 2 total)";
        // Matches "10" twice and "100" once, so 3 rows are counted; contact 99 has no name, so 2
        // are listed.
        QTest::newRow("< number as text") << "Size" << 1 << "9" << QStringList{"One, A", "Three, C"}
                                          << "Showing: 3 Records (of 3 total)";
        // "9" is greater than "10" by its first character, and "100" because it goes on after the
        // same start.
        QTest::newRow("> number as text") << "Size" << 2 << "10" << QStringList{"Two, B", "Three, C"}
                                          << "Showing: 2 Records (of 2 total)";
        // Contact 5 has a Null value and contact 4 no row at all. Neither counts as different from
        // "10", so only "9" and "100" match.
        QTest::newRow("<> leaves out contacts without a value") << "Size" << 3 << "10" << QStringList{"Two, B", "Three, C"}
                                                       << "Showing: 2 Records (of 2 total)";
        // Contact 1 has the value once and contact 2 twice, which makes 3 rows but 2 names.
        QTest::newRow("= quote in value") << "Nick's name" << 0 << "O'Brien" << QStringList{"One, A", "Two, B"}
                                          << "Showing: 3 Records (of 3 total)";
        // "O'Brien" sorts before "P'" by its first letter and "Smith" after it, so the three
        // O'Brien rows match.
        QTest::newRow("< quote in value") << "Nick's name" << 1 << "P'" << QStringList{"One, A", "Two, B"}
                                          << "Showing: 3 Records (of 3 total)";
        QTest::newRow("> quote in value") << "Nick's name" << 2 << "O'Brien" << QStringList{"Three, C"}
                                          << "Showing: 1 Records (of 1 total)";
        QTest::newRow("<> quote in value") << "Nick's name" << 3 << "O'Brien" << QStringList{"Three, C"}
                                           << "Showing: 1 Records (of 1 total)";
        // "1" is the start of both "10" and "100". Had the box completed it to "10", the status
        // would show 2 records instead of 0.
        QTest::newRow("= typed, not completed") << "Size" << 0 << "1" << QStringList{} << "Showing: 0 Records (of 0 total)";
        // Pasted into the statement, this text would make the condition true for every row. Bound
        // as a value it is compared as a whole and equals nothing.
        QTest::newRow("text is SQL") << "Size" << 0 << "x' OR '1'='1" << QStringList{} << "Showing: 0 Records (of 0 total)";
        // Even <> finds nothing here, since the field has no value rows to compare.
        QTest::newRow("no rows") << "Empty" << 3 << "z" << QStringList{} << "Showing: 0 Records (of 0 total)";
    }
    void operators() {
        QFETCH(QString, field);
        QFETCH(int, op);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        QFETCH(QString, status);
        TestEnv env;
        fx::FakeMain main;
        seed();
        frmContQry w;
        w.Form_Load();
        run(w, field, op, value);
        QCOMPARE(names(w), expected);
        QCOMPARE(main.status, status);
        // No box may appear, also when nothing matches: an empty result is not an error.
        QVERIFY(env.boxes.isEmpty());
    }

    void aRunBeforeAnyFieldListsNothing() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        frmContQry w;
        w.Form_Load();
        w.cboValue->setEditText("10");
        // 13 is the character code of Return. The query runs without a field, lists nothing and
        // still writes the counts line.
        w.cboValue_KeyPress(13);
        QCOMPARE(w.lvResult->rowCount(), 0);
        QCOMPARE(main.status, QString("Showing: 0 Records (of 0 total)"));
    }

    // SqlOperator() gives back an operator it knows and an empty string for other text. The whole
    // text has to match: "= 1 OR 1" is refused although it begins with a valid operator.
    void operatorTableIsFixed() {
        QCOMPARE(frmContQry::SqlOperator("<>"), QString("<>"));
        QCOMPARE(frmContQry::SqlOperator("<"), QString("<"));
        QCOMPARE(frmContQry::SqlOperator("= 1 OR 1"), QString());
        QCOMPARE(frmContQry::SqlOperator("LIKE"), QString());
        // An operator that is not one of the four runs nothing and says so.
        TestEnv env;
        fx::FakeMain main;
        seed();
        frmContQry w;
        w.Form_Load();
        // The members are set directly, past the field box and the operator buttons, to bring in
        // an operator text that the buttons do not supply.
        w.m_strField = "Size";
        w.m_strOperator = "OR 1=1 OR Value =";
        w.cboValue->setEditText("10");
        w.cboValue_KeyPress(13);
        QCOMPARE(w.lvResult->rowCount(), 0);
        QCOMPARE(env.boxes.size(), 1);
    }

    void pickingAValueRunsAndRowsCarryTheColumns() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        frmContQry w;
        w.Form_Load();
        w.cboUserDef->setCurrentIndex(w.cboUserDef->findText("Nick's name"));
        w.cboUserDef_Click();
        w.cboValue->setCurrentIndex(w.cboValue->findText("Smith"));
        w.cboValue_Click();
        QCOMPARE(names(w), QStringList{"Three, C"});
        QStringList cells;
        for (int c = 0; c < 8; ++c) cells << w.lvResult->cell(0, c);
        // Contact 3 was seeded with a home phone and a home address only. The cells it has no data
        // for are empty strings, and the row keeps all eight columns.
        QCOMPARE(cells, (QStringList{"Three, C", "", "555", "", "3 Low Rd", "Leeds", "WY", "LS1"}));
        // The row key is "ID" followed by the contact's number, here 3.
        QCOMPARE(w.lvResult->key(0), QString("ID3"));

        const QString path = env.dir() + "/q.csv";
        // The file name is queued before the click, because the export asks for it while the click
        // is being handled.
        env.fileAnswers << path;
        w.lblSaveAs_Click();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Only the end of the file is compared, so lines before the row are left open. Each cell
        // is quoted, empty ones too, and the row ends with CR LF.
        QVERIFY(f.readAll().endsWith("\"Three, C\",\"\",\"555\",\"\",\"3 Low Rd\",\"Leeds\",\"WY\",\"LS1\"\r\n"));
    }

    // Contact 3 gets a second Home row that holds only a city. The merged row takes York from it,
    // while its Null street, state and zip do not wipe out the values of the first row.
    void homeAddressRowsMergeValueByValue() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        g_dbLocal.execute("INSERT INTO CAddress (fkContID, fkLookup, Street, City, State, Zip) "
                          "VALUES (3, 'Home', NULL, 'York', NULL, NULL)");
        frmContQry w;
        w.Form_Load();
        w.cboUserDef->setCurrentIndex(w.cboUserDef->findText("Nick's name"));
        w.cboUserDef_Click();
        w.cboValue->setCurrentIndex(w.cboValue->findText("Smith"));
        w.cboValue_Click();
        QStringList cells;
        for (int c = 4; c < 8; ++c) cells << w.lvResult->cell(0, c);
        QCOMPARE(cells, (QStringList{"3 Low Rd", "York", "WY", "LS1"}));
    }

    void theMainWindowOpensItByName() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        frmContQry* w = openedByName();
        QVERIFY(w);
        QCOMPARE(w->cboUserDef->count(), 3);
        // Form_Load() is not called here, so the three fields and this status show that opening by
        // name loads the form.
        QCOMPARE(main.status, QString("Ready..."));
        w->close();
    }

    // The field box shows the field the query uses: opened from the menu it shows none,
    // and a value run then finds nothing; a field picked is shown and used.
    void theFieldShownIsTheFieldQueried() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        frmContQry* w = openedByName();
        QVERIFY(w);
        QCOMPARE(w->cboUserDef->currentIndex(), -1);
        QCOMPARE(w->cboUserDef->currentText(), QString());
        w->show();
        QApplication::setActiveWindow(w);
        w->cboValue->lineEdit()->setFocus();
        QTest::keyClicks(w->cboValue->lineEdit(), "10");
        QTest::keyClick(w->cboValue->lineEdit(), Qt::Key_Return);
        // A value without a picked field matches nothing, although "10" is a stored Size.
        QCOMPARE(names(*w), QStringList{});
        // Picks Size and types the same value again; the one name found shows that the field on
        // display is the one queried.
        run(*w, "Size", 0, "10");
        QCOMPARE(w->cboUserDef->currentText(), QString("Size"));
        QCOMPARE(names(*w), QStringList{"One, A"});
        w->close();
    }

    void exportOfTheEmptyListSaysSo() {
        TestEnv env;
        fx::FakeMain main;
        frmContQry w;
        w.Form_Load();
        // No file answer is queued: with an empty list the export ends in its message instead of
        // writing a file.
        w.lblSaveAs_Click();
        QCOMPARE(env.boxTexts(), QStringList{"There are no item's in the list to save."});
    }
};

VK_TEST_MAIN(TestFrmContQry)
#include "tst_lists_contqry.moc"
