// "Set Up New Name": a typed person's or company's name becomes a contact with
// the next key, and opens in its record window.
#include <QLineEdit>
#include "vktest.h"
#include <QPushButton>
#include <QRadioButton>

#include "contactfixture.h"
#include "contacts/lists/contactnames.h"
#include "contacts/lists/frmNewName.h"
#include "foundation/schemaupgrade.h"

using namespace modGeneral;

// Types names into the "Set Up New Name" dialog, saves, and checks the rows written to Contacts
// and Lookup, the message boxes and the record window that opens. typeName() does the whole round
// of opening, choosing the kind, typing and saving, and col() reads back one column of the
// contact. Tests that must act between typing and saving drive the dialog themselves. A saved name
// closes the dialog, while a refused or failed one leaves it open with its text, so the same
// dialog can be saved again.
class TestNewName : public QObject {
    Q_OBJECT
    QString col(long id, const QString& c) {
        // A database null comes back as the text "<null>", which sets it apart from an empty
        // string.
        return fx::value("SELECT * FROM Contacts WHERE ContID = ?", {qlonglong(id)}, c);
    }
    frmNewName* typeName(const QString& text, bool company = false) {
        // The returned pointer is of use only after a refused or failed save; once a name is
        // stored the dialog is gone.
        frmNewName* d = frmNewName::ShowDialog();
        // The kind is chosen before typing; without this click the dialog stays on its default, a
        // person.
        if (company) d->optType[1]->click();
        d->txtName->setFocus();
        QTest::keyClicks(d->txtName, text);
        d->cmdOpt[0]->click();
        QApplication::processEvents();
        return d;
    }

private slots:
    void nameRules_data() {
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("shown");
        // The full name joins all five parts. The shown name is last name, comma, first and middle
        // name, and leaves out prefix and suffix.
        QTest::newRow("all parts") << QStringList{"Dr.", "Nora", "Lee", "Hale", "Jr."} << "Dr. Nora Lee Hale Jr."
                                   << "Hale, Nora Lee";
        // Empty parts leave no extra blank behind: "Nora Hale", not " Nora  Hale ".
        QTest::newRow("first and last") << QStringList{"", "Nora", "", "Hale", ""} << "Nora Hale" << "Hale, Nora";
        // Neither form changes the case of what was typed.
        QTest::newRow("kept as they come") << QStringList{"mr", "nora", "", "HALE", ""} << "mr nora HALE"
                                           << "HALE, nora";
    }
    void nameRules() {
        QFETCH(QStringList, parts);
        QFETCH(QString, full);
        QFETCH(QString, shown);
        // Parts is filled by position: prefix, first, middle, last, suffix. Swapping two strings
        // would still compile.
        const ContactNames::Parts p{parts[0], parts[1], parts[2], parts[3], parts[4]};
        QCOMPARE(ContactNames::FullName(p), full);
        QCOMPARE(ContactNames::ShownName(p), shown);
    }

    void personWithPrefixAndSuffix() {
        TestEnv env;
        fx::Screen s;
        fx::addContact(41, "I", "Berg, Anna");
        // The lower key is written last, so 42 can only come from the highest key plus one; the
        // last row written would give 4 and the number of rows 3.
        fx::addContact(3, "I", "Able, Bob");
        typeName("Dr. Nora Lee Hale Jr.");
        QVERIFY(env.boxes.isEmpty());
        QCOMPARE(frmContEntry::instance()->recordKey(), 42L);
        QCOMPARE(col(42, "CTYPE"), QString("I"));
        QCOMPARE(col(42, "Setting"), QString("Default"));
        QCOMPARE(col(42, "FullName"), QString("Dr. Nora Lee Hale Jr."));
        QCOMPARE(col(42, "ShownName"), QString("Hale, Nora Lee"));
        QCOMPARE(col(42, "Prefix"), QString("Dr."));
        QCOMPARE(col(42, "FName"), QString("Nora"));
        QCOMPARE(col(42, "Middle"), QString("Lee"));
        QCOMPARE(col(42, "LName"), QString("Hale"));
        QCOMPARE(col(42, "Suffix"), QString("Jr."));
        // A person has no company name, and the column is null instead of empty text.
        QCOMPARE(col(42, "CompName"), QString("<null>"));
        // Saving also puts a new prefix or suffix into the pick lists, under ItemID PRE and SUFF.
        QCOMPARE(fx::count("SELECT * FROM Lookup WHERE ItemID = 'PRE' AND Description = 'Dr.'"), 1);
        QCOMPARE(fx::count("SELECT * FROM Lookup WHERE ItemID = 'SUFF' AND Description = 'Jr.'"), 1);
        // The new contact shows in its record window; the dialog is gone.
        QApplication::processEvents();
        QVERIFY(frmContEntry::instance());
        QCOMPARE(frmContEntry::instance()->boxText(1), QString("Hale, Nora Lee"));
        QVERIFY(!frmNewName::instance());
        // The same prefix typed in another case adds no second pick-list row.
        typeName("DR. Ian Moss");
        QCOMPARE(frmContEntry::instance()->recordKey(), 43L);
        // Counts every prefix whatever its spelling, so a separate "DR." row would make it 2.
        QCOMPARE(fx::count("SELECT * FROM Lookup WHERE ItemID = 'PRE'"), 1);
    }

    void personWithoutOptionalParts() {
        TestEnv env;
        fx::Screen s;
        typeName("Nora Hale");
        QCOMPARE(frmContEntry::instance()->recordKey(), 1L);  // the first contact of an empty table
        QCOMPARE(col(1, "FullName"), QString("Nora Hale"));
        QCOMPARE(col(1, "ShownName"), QString("Hale, Nora"));
        // Parts that were not typed are stored as null, not as empty text.
        QCOMPARE(col(1, "Prefix"), QString("<null>"));
        QCOMPARE(col(1, "Middle"), QString("<null>"));
        QCOMPARE(col(1, "Suffix"), QString("<null>"));
        // With neither prefix nor suffix there is nothing to add to the pick lists.
        QCOMPARE(fx::count("SELECT * FROM Lookup"), 0);
    }

    // The comma form, also with a comma at the end (no title is taken from it).
    void lastNameFirstStored_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("last, first") << "Berg, Anna";
        QTest::newRow("ending with a comma") << "Berg, Anna,";
    }
    void lastNameFirstStored() {
        QFETCH(QString, typed);
        TestEnv env;
        fx::Screen s;
        typeName(typed);
        // Comparing with an empty list instead of testing for emptiness prints the text of an
        // unexpected message when it fails.
        QCOMPARE(env.boxTexts(), QStringList());
        QCOMPARE(col(1, "FName"), QString("Anna"));
        QCOMPARE(col(1, "LName"), QString("Berg"));
        QCOMPARE(col(1, "ShownName"), QString("Berg, Anna"));
        // The full name is rebuilt from the parts, so the order and commas that were typed do not
        // survive in it.
        QCOMPARE(col(1, "FullName"), QString("Anna Berg"));
        QVERIFY(!frmNewName::instance());
    }

    void companyStoredAsTyped() {
        TestEnv env;
        fx::Screen s;
        fx::addContact(7, "I", "Berg, Anna");
        // The two blanks in front and the one behind are part of the check: a company name is
        // neither trimmed nor split.
        typeName("  Smith Brothers Pty. Ltd. ", true);
        QCOMPARE(frmContEntry::instance()->recordKey(), 8L);
        QCOMPARE(col(8, "CTYPE"), QString("C"));
        QCOMPARE(col(8, "ShownName"), QString("  Smith Brothers Pty. Ltd. "));
        QCOMPARE(col(8, "CompName"), QString("  Smith Brothers Pty. Ltd. "));
        // A company has no full name; its text goes to ShownName and CompName alike.
        QCOMPARE(col(8, "FullName"), QString("<null>"));
        QVERIFY(!frmContEntry::instance()->boxLocked(0));  // a company's Name box is open
    }

    void rejectedNames_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        // Only a truly empty box gets this message and title. Blanks pass that first check and are
        // refused later, as a name without parts.
        QTest::newRow("empty") << "" << "You must enter an individual name or a company name."
                               << "Validate : Name Entry";
        QTest::newRow("blanks") << "   " << "Make sure you have entered a valid name." << "Velkor Contact Manager";
        // A single word does not give both a first and a last name.
        QTest::newRow("one word") << "Nora" << "Make sure you have entered a valid name." << "Velkor Contact Manager";
    }
    void rejectedNames() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, title);
        TestEnv env;
        fx::Screen s;
        frmNewName* d = typeName(text);
        QCOMPARE(env.boxTexts(), QStringList{message});
        QCOMPARE(env.boxes.last().title, title);
        QCOMPARE(fx::count("SELECT ContID FROM Contacts"), 0);
        // The refused dialog is still the current one and keeps its text for another try.
        QCOMPARE(frmNewName::instance(), d);
        QVERIFY(d->isVisible());
        // Switched to a company, the same text is written whole.
        if (!text.isEmpty()) {
            // Nothing is typed again here: only the kind changes and the text still in the box is
            // saved. For the "blanks" row this stores three blanks as the company name, under key
            // 1 because the table was empty.
            d->optType[1]->click();
            d->cmdOpt[0]->click();
            QCOMPARE(col(1, "CompName"), text);
            QCOMPARE(fx::count("SELECT * FROM Lookup"), 0);
        }
    }

    void keyIsTakenWhenTheRowIsWritten() {
        TestEnv env;
        fx::Screen s;
        fx::addContact(10, "I", "Berg, Anna");
        // typeName() cannot be used, as the other writer's row has to arrive between typing and
        // saving.
        frmNewName* d = frmNewName::ShowDialog();
        QTest::keyClicks(d->txtName, "Nora Hale");
        // Another writer takes the next key while the dialog is open.
        fx::addContact(11, "C", "Imported Co");
        d->cmdOpt[0]->click();
        QApplication::processEvents();
        QVERIFY(env.boxes.isEmpty());
        // 11 was free when the dialog opened, but by the time of saving it belongs to "Imported
        // Co". A key fixed at opening would collide with that row.
        QCOMPARE(frmContEntry::instance()->recordKey(), 12L);
        QCOMPARE(col(12, "ShownName"), QString("Hale, Nora"));
        QCOMPARE(col(11, "ShownName"), QString("Imported Co"));
    }

    // The pick-list write fails after the contact row is written: neither stays, and
    // the same dialog saves once the fault is gone.
    void failureHalfWayLeavesNoRow() {
        TestEnv env;
        fx::Screen s;
        fx::addContact(41, "I", "Berg, Anna");
        // Makes each insert into Lookup fail. The typed name needs its "Dr.", because a name
        // without prefix or suffix writes nothing there and would be saved.
        g_dbLocal.executeNative("CREATE TRIGGER planted BEFORE INSERT ON Lookup BEGIN SELECT RAISE(ABORT, 'planted'); END");
        frmNewName* d = typeName("Dr. Nora Hale");
        QCOMPARE(env.boxTexts(),
                 QStringList{"An un-known error occurred while Posting the information!\nSorry for the inconvenience"});
        QCOMPARE(fx::count("SELECT ContID FROM Contacts WHERE ContID = 42"), 0);
        QCOMPARE(fx::count("SELECT * FROM Lookup"), 0);
        // A transaction left open after the failure would still hold the half-done work and get in
        // the way of the second save.
        QVERIFY(!g_dbLocal.inTransaction());
        QCOMPARE(frmNewName::instance(), d);
        g_dbLocal.executeNative("DROP TRIGGER planted");
        d->cmdOpt[0]->click();
        QApplication::processEvents();
        // The failed try used up no key: the second save gets 42 as well.
        QCOMPARE(col(42, "ShownName"), QString("Hale, Nora"));
        QCOMPARE(fx::count("SELECT * FROM Lookup WHERE ItemID = 'PRE'"), 1);
    }

    // Another tool drops the table that counts the names: the save says why and how to mend it.
    void namesCountDroppedByAnotherTool() {
        TestEnv env;
        fx::Screen s;
        fx::addContact(41, "I", "Berg, Anna");
        {
            // A separate connection stands in for the other program and is closed before the save.
            dao::Database other = dao::Database::open(env.dbPath());
            other.executeNative("DROP TABLE NamedRows");
            other.close();
        }
        frmNewName* d = typeName("Nora Hale");
        QCOMPARE(env.boxTexts(),
                 QStringList{"An un-known error occurred while Posting the information!\n"
                             "The table NamedRows, which counts the names, was removed by another program. "
                             "Restart Velkor Contact Manager to make it anew.\nSorry for the inconvenience"});
        // The failure leaves no contact row behind, though the missing table only holds a count.
        QCOMPARE(fx::count("SELECT ContID FROM Contacts WHERE ContID = 42"), 0);
        QCOMPARE(frmNewName::instance(), d);
        // What the start-up does makes it anew, counted, and the same dialog saves.
        UpdateDatabase();
        d->cmdOpt[0]->click();
        QApplication::processEvents();
        QCOMPARE(col(42, "ShownName"), QString("Hale, Nora"));
        // Making the table anew counts "Berg, Anna" as 1, and the save that follows raises it to
        // 2. The value is compared as text.
        QCOMPARE(fx::value("SELECT Named FROM NamedRows WHERE TableName = 'Contacts'", {}, "Named"), QString("2"));
    }

    void cancelWritesNothing() {
        TestEnv env;
        fx::Screen s;
        frmNewName* d = frmNewName::ShowDialog();
        QTest::keyClicks(d->txtName, "Nora Hale");
        d->cmdOpt[1]->click();
        QApplication::processEvents();
        QCOMPARE(fx::count("SELECT ContID FROM Contacts"), 0);
        // Either outcome is accepted, a dialog already deleted or one merely hidden. The null test
        // comes first so that isVisible() is not called on nothing.
        QVERIFY(!frmNewName::instance() || !frmNewName::instance()->isVisible());
    }

    void nameBoxTakesNinetyCharacters() {
        TestEnv env;
        frmNewName d;
        QTest::keyClicks(d.txtName, QString(95, 'a'));
        // Of 95 typed characters the last five are dropped.
        QCOMPARE(d.txtName->text().size(), 90);
        QCOMPARE(d.windowTitle(), QString("Set Up New Name"));
        QVERIFY(d.optType[0]->isChecked());
    }
};

VK_TEST_MAIN(TestNewName)
#include "tst_newname.moc"
