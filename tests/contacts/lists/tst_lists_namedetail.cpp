// The contact name rules, the name detail dialog and the prefix and suffix dialogs.
#include <QComboBox>
#include "vktest.h"
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "contacts/lists/frmNameDetail.h"
#include "contacts/lists/frmSetPrefix.h"
#include "contacts/lists/frmSetSuffix.h"
#include "contacts/record/frmContEntry.h"
#include "contacts/lists/contactnames.h"
#include "listsfixtures.h"
#include "testenv.h"
#include "widgets/columnfit.h"

using namespace modGeneral;

// Logs what the name dialog asks of the record window and shows the new name in a combo box, so a
// test can check which reloads ran, in what order, and which name ended up on display.
class FakeRecord : public QWidget, public RecordWindow {
    Q_OBJECT
public:
    // The combo box has this widget as its parent and is deleted with it. It has to be editable:
    // the list is empty, and setCurrentText() on a list that cannot be edited ignores a text it
    // does not hold.
    FakeRecord() {
        cbo = new QComboBox(this);
        cbo->setObjectName("cboContList");
        cbo->setEditable(true);
    }
    // Holds the reload calls in the order they came; ShowInRecordList() is not logged and shows
    // only in the combo box.
    QStringList calls;
    QComboBox* cbo;
    // The record the fake window shows, as a test sets it before opening a dialog.
    static inline long shownKey = 0;
    QWidget* recordWidget() override { return this; }
    long recordKey() const override { return shownKey; }
    void LoadMainInfo() override { calls << "LoadMainInfo"; }
    void LoadRecordList() override { calls << "LoadRecordList"; }
    void ShowInRecordList(const QString& shownName) override { cbo->setCurrentText(shownName); }
};

// The tests fill contact 1, open the dialog on it, change boxes or lists and click OK or Cancel.
// The result is then read back from the table and from the record window's log.
class TestNameDetail : public QObject {
    Q_OBJECT
private:
    // The column name is joined into the statement because a placeholder can stand for a value but
    // not for a name. Pass only fixed column names.
    QVariant col(const QString& c) { return fx::value("SELECT " + c + " FROM Contacts WHERE ContID = 1"); }
    // Stores an individual with every part but the suffix, and with full and shown names that
    // agree with the parts. The prefixes go in unsorted, so the dialog's order cannot come from
    // insertion.
    void person() {
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, FullName, ShownName, Prefix, FName, Middle, LName, Suffix, Setting) "
                          "VALUES (1, 'I', 'Mrs. Nora Lee Hale', 'Hale, Nora Lee', 'Mrs.', 'Nora', 'Lee', 'Hale', NULL, 'Default')");
        for (const char* p : {"Mrs.", "Dr."}) fx::lookup("PRE", p);
        for (const char* s : {"Jr.", "PhD"}) fx::lookup("SUFF", s);
        FakeRecord::shownKey = 1;
    }
    // Includes the leading entry for adding a new value and the blank one, so a compare covers the
    // whole list.
    QStringList items(QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    }

private slots:
    void rules_data() {
        QTest::addColumn<QStringList>("parts");  // prefix, first, middle, last, suffix
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("shown");
        // Prefix and suffix appear only in the full name; the shown name is made of last, first
        // and middle.
        QTest::newRow("all parts") << QStringList{"Dr.", "Nora", "Lee", "Hale", "Jr."} << "Dr. Nora Lee Hale Jr."
                                   << "Hale, Nora Lee";
        // Empty parts bring no separator with them, so there is a single blank between Nora and
        // Hale.
        QTest::newRow("first and last") << QStringList{"", "Nora", "", "Hale", ""} << "Nora Hale" << "Hale, Nora";
        QTest::newRow("prefix, no middle") << QStringList{"Dr.", "Nora", "", "Hale", ""} << "Dr. Nora Hale" << "Hale, Nora";
        // A first name of two blanks is not empty, so it is kept. With the separator that makes
        // three blanks before Hale in the full name, and three after the comma in the shown name.
        QTest::newRow("blanks kept") << QStringList{"", "  ", "", "Hale", ""} << "   Hale" << "Hale,   ";
    }
    void rules() {
        QFETCH(QStringList, parts);
        QFETCH(QString, full);
        QFETCH(QString, shown);
        // All five parts are strings, so the compiler would not notice two swapped ones; the order
        // must stay that of the data table.
        const ContactNames::Parts p{parts[0], parts[1], parts[2], parts[3], parts[4]};
        QCOMPARE(ContactNames::FullName(p), full);
        QCOMPARE(ContactNames::ShownName(p), shown);
    }

    void opensOnTheStoredParts() {
        TestEnv env;
        fx::FakeMain main;
        person();
        FakeRecord rec;
        frmNameDetail* d = frmNameDetail::Open(&rec);
        QCOMPARE(items(d->Combo1[0]), (QStringList{frmNameDetail::kAddPrefix, " ", "Dr.", "Mrs."}));
        QCOMPARE(d->Combo1[0]->currentText(), QString("Mrs."));
        // The suffix is stored as NULL and appears as the blank entry, which is one space and not
        // an empty text.
        QCOMPARE(d->Combo1[1]->currentText(), QString(" "));
        QCOMPARE(d->Text1[0]->text(), QString("Nora"));
        QCOMPARE(d->Text1[1]->text(), QString("Lee"));
        QCOMPARE(d->Text1[2]->text(), QString("Hale"));
        QVERIFY(d->optType[0]->isChecked());
        // Box 3 holds the company name and stays closed while the contact is an individual.
        QVERIFY(!d->Text1[3]->isEnabled());
        d->close();
    }

    void emptiedMiddleIsStoredAsNoValueAndNamesRecomposed() {
        TestEnv env;
        fx::FakeMain main;
        person();
        FakeRecord rec;
        QPointer<frmNameDetail> d = frmNameDetail::Open(&rec);
        d->Combo1[0]->setCurrentIndex(d->Combo1[0]->findText("Dr."));
        d->Text1[1]->clear();
        d->Combo1[1]->setCurrentIndex(d->Combo1[1]->findText("Jr."));
        d->cmdOpts[0]->click();
        QCOMPARE(col("FullName").toString(), QString("Dr. Nora Hale Jr."));
        QCOMPARE(col("ShownName").toString(), QString("Hale, Nora"));
        QCOMPARE(col("Prefix").toString(), QString("Dr."));
        // NULL and an empty text would look alike after toString(), so this asks for NULL itself.
        QVERIFY(col("Middle").isNull());
        QCOMPARE(col("Suffix").toString(), QString("Jr."));
        QCOMPARE(col("CTYPE").toString(), QString("I"));
        // The order matters to the compare: the main information is reloaded before the record
        // list.
        QCOMPARE(rec.calls, (QStringList{"LoadMainInfo", "LoadRecordList"}));
        QCOMPARE(rec.cbo->currentText(), QString("Hale, Nora"));
        QTRY_VERIFY(d.isNull());
        // Opening again shows what was written.
        d = frmNameDetail::Open(&rec);
        QCOMPARE(d->Text1[1]->text(), QString());
        QCOMPARE(d->Combo1[0]->currentText(), QString("Dr."));
        d->close();
    }

    // Each name box takes as many characters as its own column holds, typed one by one,
    // and OK stores them all.
    void eachNameBoxTakesItsColumnsSize_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("size");
        QTest::newRow("first") << 0 << "FName" << 30;
        QTest::newRow("middle") << 1 << "Middle" << 20;
        QTest::newRow("last") << 2 << "LName" << 50;
    }
    void eachNameBoxTakesItsColumnsSize() {
        QFETCH(int, box);
        QFETCH(QString, column);
        QFETCH(int, size);
        TestEnv env;
        fx::FakeMain main;
        person();
        FakeRecord rec;
        QPointer<frmNameDetail> d = frmNameDetail::Open(&rec);
        QVERIFY(d);
        QLineEdit* b = d->Text1[box];
        b->setFocus();
        // The stored name is removed first, so its characters do not use up part of the room being
        // measured.
        b->selectAll();
        QTest::keyClick(b, Qt::Key_Delete);
        // Sixty characters are more than the largest column takes, so each box has to cut: the
        // first name keeps 30, the middle name 20 and the last name 50.
        const QString typed = QString("Abcdefghij").repeated(6);
        QTest::keyClicks(b, typed);
        QCOMPARE(b->text(), typed.left(size));
        d->cmdOpts[0]->click();
        // No message box means the table accepted a value of full length, along with the longer
        // names composed from it.
        QCOMPARE(env.boxTexts(), QStringList{});
        QCOMPARE(col(column).toString(), typed.left(size));
    }

    void theBlankEntryMeansNoPrefix() {
        TestEnv env;
        fx::FakeMain main;
        person();
        FakeRecord rec;
        frmNameDetail* d = frmNameDetail::Open(&rec);
        d->SetListToBlank(0);
        d->cmdOpts[0]->click();
        QCOMPARE(col("FullName").toString(), QString("Nora Lee Hale"));
        // The list shows a space for no prefix, but the column gets NULL and not that space.
        QVERIFY(col("Prefix").isNull());
        QVERIFY(col("Suffix").isNull());
    }

    void aCompanyWritesOnlyItsName() {
        TestEnv env;
        fx::FakeMain main;
        person();
        FakeRecord rec;
        frmNameDetail* d = frmNameDetail::Open(&rec);
        // click() is used and not setChecked(), which would change the tick without sending the
        // clicked signal.
        d->optType[1]->click();
        QVERIFY(d->Text1[3]->isEnabled());
        QVERIFY(!d->Text1[0]->isEnabled());
        d->cmdOpts[0]->click();
        QCOMPARE(env.boxTexts(), QStringList{"You must enter a company name."});
        QCOMPARE(env.boxes[0].title, QString("Validate : Company Name Entry"));
        // The trailing blank is there on purpose: both name columns must keep it as typed.
        d->Text1[3]->setText("Hale & Sons Ltd. ");
        d->cmdOpts[0]->click();
        QCOMPARE(col("CTYPE").toString(), QString("C"));
        QCOMPARE(col("ShownName").toString(), QString("Hale & Sons Ltd. "));
        QCOMPARE(col("CompName").toString(), QString("Hale & Sons Ltd. "));
        // Turning the contact into a company leaves the individual's names in their columns.
        QCOMPARE(col("FullName").toString(), QString("Mrs. Nora Lee Hale"));
        QCOMPARE(col("FName").toString(), QString("Nora"));
    }

    void validation_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("message");
        QTest::newRow("no first") << "" << "Hale" << "You must enter an individual first name.";
        QTest::newRow("no last") << "Nora" << "" << "You must enter an individual last name.";
        // With both names missing only one message appears, because the first name is checked
        // before the last.
        QTest::newRow("neither") << "" << "" << "You must enter an individual first name.";
    }
    void validation() {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, message);
        TestEnv env;
        fx::FakeMain main;
        person();
        FakeRecord rec;
        QPointer<frmNameDetail> d = frmNameDetail::Open(&rec);
        d->Text1[0]->setText(first);
        d->Text1[2]->setText(last);
        d->cmdOpts[0]->click();
        QCOMPARE(env.boxTexts(), QStringList{message});
        QCOMPARE(col("ShownName").toString(), QString("Hale, Nora Lee"));
        QVERIFY(d && d->isVisible());
        // A refused entry must leave the record window alone as well as the table.
        QVERIFY(rec.calls.isEmpty());
        d->close();
    }

    void cancelWritesNothing() {
        TestEnv env;
        fx::FakeMain main;
        person();
        FakeRecord rec;
        QPointer<frmNameDetail> d = frmNameDetail::Open(&rec);
        // Gives Cancel something to throw away, so the stored name below means that nothing was
        // written.
        d->Text1[0]->setText("Changed");
        d->cmdOpts[1]->click();
        QTRY_VERIFY(d.isNull());
        QCOMPARE(col("FName").toString(), QString("Nora"));
        QVERIFY(rec.calls.isEmpty());
    }

    void aClosedRecordWindowIsLeftAlone() {
        TestEnv env;
        fx::FakeMain main;
        person();
        auto* rec = new FakeRecord;
        frmNameDetail* d = frmNameDetail::Open(rec);
        // The dialog must survive this and still save, with no record window left to refresh.
        delete rec;
        d->Text1[0]->setText("Nia");
        d->cmdOpts[0]->click();
        QCOMPARE(col("ShownName").toString(), QString("Hale, Nia Lee"));
    }

    void addingAPrefixReloadsTheLists() {
        TestEnv env;
        fx::FakeMain main;
        person();
        FakeRecord rec;
        frmNameDetail* d = frmNameDetail::Open(&rec);
        d->Combo1[0]->setCurrentIndex(0);
        // Choosing an entry from code does not send the activated signal that a user's choice
        // does, so the handler is called directly.
        d->Combo1_Click(0);
        QPointer<frmSetPrefix> p = frmSetPrefix::instance();
        QVERIFY(p);
        QCOMPARE(p->windowTitle(), QString("Add New Prefix"));
        QCOMPARE(columnfit::limitOf(p->Text1), 20);
        p->cmdOpts[0]->click();
        QCOMPARE(env.boxTexts(), QStringList{"You Must Enter A Contact Prefix Description"});
        // The blanks around the text are part of the test. They are stored as typed, and the
        // leading one sorts the entry ahead of Dr. in the list.
        QTest::keyClicks(p->Text1, " Prof. ");
        p->cmdOpts[0]->click();
        QTRY_VERIFY(p.isNull());
        QCOMPARE(items(d->Combo1[0]), (QStringList{frmNameDetail::kAddPrefix, " ", " Prof. ", "Dr.", "Mrs."}));
        QCOMPARE(d->Combo1[0]->currentText(), QString("Mrs."));  // the stored prefix again
        QCOMPARE(fx::value("SELECT COUNT(*) FROM Lookup WHERE ItemID = 'PRE' AND Description = ' Prof. '").toInt(), 1);
        d->close();
    }

    void cancellingTheSuffixDialogPutsTheListOnBlank() {
        TestEnv env;
        fx::FakeMain main;
        person();
        FakeRecord rec;
        frmNameDetail* d = frmNameDetail::Open(&rec);
        d->Combo1[1]->setCurrentIndex(1);
        QCOMPARE(d->Combo1[1]->currentText(), QString(" "));
        d->Combo1[1]->setCurrentIndex(0);
        d->Combo1_Click(1);
        QPointer<frmSetSuffix> s = frmSetSuffix::instance();
        QVERIFY(s);
        QCOMPARE(s->windowTitle(), QString("Add New Suffix"));
        s->cmdOpts[1]->click();
        QTRY_VERIFY(s.isNull());
        // Cancelling must not leave the list on its entry for adding, which is no suffix at all.
        QCOMPARE(d->Combo1[1]->currentText(), QString(" "));
        // Still the two seeded suffixes, so cancelling added none.
        QCOMPARE(fx::value("SELECT COUNT(*) FROM Lookup WHERE ItemID = 'SUFF'").toInt(), 2);
        d->close();
    }

    void aStoredPrefixMissingFromTheListIsKept() {
        TestEnv env;
        fx::FakeMain main;
        person();
        // Sir has no Lookup row, so the dialog can get it only from the contact. Were it not
        // shown, OK would wipe a prefix the user never touched.
        g_dbLocal.execute("UPDATE Contacts SET Prefix = 'Sir' WHERE ContID = 1");
        FakeRecord rec;
        frmNameDetail* d = frmNameDetail::Open(&rec);
        QCOMPARE(d->Combo1[0]->currentText(), QString("Sir"));
        d->cmdOpts[0]->click();
        QCOMPARE(col("Prefix").toString(), QString("Sir"));
        QCOMPARE(col("FullName").toString(), QString("Sir Nora Lee Hale"));
    }

    void theRecordWindowShowsTheNewNames() {
        TestEnv env;
        fx::FakeMain main;
        person();
        // Uses the real record window and not the fake, so the whole path from OK to the refreshed
        // boxes and list is covered.
        QPointer<frmContEntry> rec = frmContEntry::ShowRecord(1);
        QCOMPARE(rec->boxText(1), QString("Hale, Nora Lee"));
        frmNameDetail* d = frmNameDetail::Open(rec);
        d->Text1[0]->setText("Nia");
        d->cmdOpts[0]->click();
        QCOMPARE(rec->boxText(1), QString("Hale, Nia Lee"));
        QCOMPARE(rec->cboContList->currentText(), QString("Hale, Nia Lee"));
        rec->close();
        // Waits until the window is really gone, since the main window and the environment are
        // destroyed when the test returns.
        QTRY_VERIFY(rec.isNull());
    }
};

VK_TEST_MAIN(TestNameDetail)
#include "tst_lists_namedetail.moc"
