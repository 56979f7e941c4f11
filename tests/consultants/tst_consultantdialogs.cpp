// The consultant record's dialogs: name details with its prefix and suffix
// dialogs, the job-title dialog, visibility and groups, each opened through
// the registry for the consultant record that asks for them.
#include <QComboBox>
#include "vktest.h"
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "contacts/lists/listsfixtures.h"
#include "consfixture.h"
#include "consultants/frmNameDetailConsultant.h"
#include "consultants/frmSelectGrpConsultant.h"
#include "consultants/frmSetPrefixConsultant.h"
#include "consultants/frmSettingConsultant.h"
#include "screens/screens.h"
#include "testenv.h"
#include "widgets/columnfit.h"

using namespace modGeneral;

// Drives the consultant record's dialogs against a real local database and a fake record, and
// checks both ends of each save: the stored row and the reload calls the record received. A test
// sets up the environment and the fake main window, seeds consultant 5, builds the fake record and
// then opens a dialog, either by its registry key or by the dialog's own Open. The key of the
// consultant is shared through the static shownKey, so it must be set before a dialog opens.
// Dialogs delete themselves later, so settle() comes between the closing click and a check that
// the instance is gone.
class TestConsultantDialogs : public QObject {
    Q_OBJECT
    void seedNora() {
        // The names agree with the parts: prefix, first, middle and last make FullName, and last,
        // first and middle make ShownName. Suffix is NULL, so the tests can tell a missing part
        // from an empty one. Groups are one comma-separated text without spaces.
        g_dbLocal.execute(
            "INSERT INTO Consultants (ContID, FullName, ShownName, Prefix, FName, Middle, LName, Suffix, Setting, "
            "[Group]) VALUES (5, 'Dr. Nora Lee Hale', 'Hale, Nora Lee', 'Dr.', 'Nora', 'Lee', 'Hale', NULL, "
            "'Hidden', 'Golf,Sales')");
        // These three rows are the whole Lookup table until a test adds its own; the job-title
        // cancel test counts on exactly 3.
        fx::lookup("PRE", "Dr.");
        fx::lookup("PRE", "Mrs.");
        fx::lookup("SUFF", "Jr.");
        // Static, so it is not tied to one record object and stays set after a test. It must match
        // the ContID inserted above, because the checks read row 5.
        cfx::FakeConsultantRecord::shownKey = 5;
    }
    // Reads the entries in display order, so a comparison covers sorting as well as content.
    static QStringList items(QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    }
    // Picks an entry as a user would: setCurrentIndex does not emit activated, so the click
    // handler is called by hand. The index says which box it is, 0 for prefix and 1 for suffix.
    // The text must match an entry exactly, since findText gives -1 otherwise and the box would
    // end up with no selection.
    static void choose(QComboBox* c, const QString& text, clsNameDetail* d, int index) {
        c->setCurrentIndex(c->findText(text));
        d->Combo1_Click(index);
    }
    // Carries out pending deleteLater calls for any object. A plain processEvents does not
    // reliably do so outside a running event loop, and instance() would still find the closed
    // dialog.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private slots:
    // ---- name details ----
    void nameDetailsShowTheStoredParts() {
        TestEnv env;
        fx::FakeMain main;
        seedNora();
        cfx::FakeConsultantRecord rec;
        QVERIFY(screens::openForRecord(screens::kNameDetailConsultant, &rec));
        frmNameDetailConsultant* d = frmNameDetailConsultant::instance();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QString("Verify Consultant Name Details"));
        QVERIFY(!d->optType[0] && !d->Text1[3]);  // a consultant is always a person
        // The add entry comes first, then the blank one, then the stored descriptions. The blank
        // entry is a single space, not an empty string, and a NULL suffix selects it, as the check
        // on the second box shows.
        QCOMPARE(items(d->Combo1[0]), (QStringList{"<Add new name: prefix", " ", "Dr.", "Mrs."}));
        QCOMPARE(d->Combo1[0]->currentText(), QString("Dr."));
        QCOMPARE(d->Combo1[1]->currentText(), QString(" "));
        QCOMPARE(d->Text1[0]->text(), QString("Nora"));
        QCOMPARE(d->Text1[1]->text(), QString("Lee"));
        QCOMPARE(d->Text1[2]->text(), QString("Hale"));
        d->Text1[1]->clear();
        // With the middle name cleared and a suffix chosen, the names are built again from the
        // parts: "Dr." + "Nora" + "Hale" + "Jr." gives FullName, with no double space where "Lee"
        // stood. ShownName takes neither prefix nor suffix, so it becomes "Hale, Nora".
        choose(d->Combo1[1], "Jr.", d, 1);
        d->cmdOpts[0]->click();
        settle();
        QVERIFY(!frmNameDetailConsultant::instance());
        QCOMPARE(cfx::column(5, "FullName"), QString("Dr. Nora Hale Jr."));
        QCOMPARE(cfx::column(5, "ShownName"), QString("Hale, Nora"));
        QCOMPARE(cfx::column(5, "Suffix"), QString("Jr."));
        // An emptied part is no part: the stored parts agree with the names.
        QCOMPARE(cfx::column(5, "Middle"), QString("<null>"));
        // The order matters: the new shown name is not in the record's list until LoadRecordList
        // has run, so the entry can be selected only after that.
        QCOMPARE(rec.calls, (QStringList{"LoadMainInfo", "LoadRecordList", "ShowInRecordList"}));
        QCOMPARE(rec.listText, QString("Hale, Nora"));
    }

    // The blank entry and the add entry of a list mean no prefix or suffix.
    void blankAndAddEntriesStoreNoPart_data() {
        QTest::addColumn<QString>("prefixEntry");
        QTest::newRow("blank entry") << " ";
        QTest::newRow("add entry") << "<Add new name: prefix";
    }
    // Runs once for each entry above. Storing the entry's own text would put " " or "<Add new
    // name: prefix" into the names, so both must end as NULL.
    void blankAndAddEntriesStoreNoPart() {
        QFETCH(QString, prefixEntry);
        TestEnv env;
        fx::FakeMain main;
        seedNora();
        cfx::FakeConsultantRecord rec;
        frmNameDetailConsultant* d = frmNameDetailConsultant::Open(&rec);
        // The handler is not called by hand here, so OK meets the box just as the selection left
        // it.
        d->Combo1[0]->setCurrentIndex(d->Combo1[0]->findText(prefixEntry));
        // If the selection opened the add dialog, it is closed first, so that OK acts on the name
        // dialog with nothing added.
        if (auto* add = frmSetPrefixConsultant::instance()) add->close();
        d->cmdOpts[0]->click();
        settle();
        QCOMPARE(cfx::column(5, "Prefix"), QString("<null>"));
        QCOMPARE(cfx::column(5, "Suffix"), QString("<null>"));
        // Without the prefix the full name starts at the first name, with no leading space.
        // ShownName never held the prefix and stays as it was.
        QCOMPARE(cfx::column(5, "FullName"), QString("Nora Lee Hale"));
        QCOMPARE(cfx::column(5, "ShownName"), QString("Hale, Nora Lee"));
    }

    // Names are checked one at a time, first name before last. With both empty, the first click
    // gives one message and stops; the dialog stays open for the next try.
    void nameDetailsRefuseMissingNames() {
        TestEnv env;
        fx::FakeMain main;
        seedNora();
        cfx::FakeConsultantRecord rec;
        frmNameDetailConsultant* d = frmNameDetailConsultant::Open(&rec);
        d->Text1[0]->clear();
        d->Text1[2]->clear();
        d->cmdOpts[0]->click();
        QCOMPARE(env.boxTexts(), QStringList{"You must enter an individual first name."});
        QCOMPARE(env.boxes[0].title, QString("Validate : First Name Entry"));
        // Filling the first name lets the check go on to the last name, which is still empty.
        d->Text1[0]->setText("Ann");
        d->cmdOpts[0]->click();
        QCOMPARE(env.boxTexts().last(), QString("You must enter an individual last name."));
        d->cmdOpts[1]->click();
        settle();
        // "Ann" was typed but never saved: Cancel leaves the stored name alone, and the record is
        // not told to reload.
        QCOMPARE(cfx::column(5, "FName"), QString("Nora"));
        QVERIFY(rec.calls.isEmpty());
    }

    void addingAPrefixRebuildsTheLists() {
        TestEnv env;
        fx::FakeMain main;
        seedNora();
        cfx::FakeConsultantRecord rec;
        frmNameDetailConsultant* d = frmNameDetailConsultant::Open(&rec);
        // Choosing the add entry is what opens the prefix dialog; there is no separate button for
        // it.
        choose(d->Combo1[0], "<Add new name: prefix", d, 0);
        frmSetPrefixConsultant* add = frmSetPrefixConsultant::instance();
        QVERIFY(add);
        QCOMPARE(add->windowTitle(), QString("Add New Prefix"));
        // An empty description is refused and the dialog stays open, so the typing below goes into
        // the same box.
        add->cmdOpts[0]->click();  // empty
        QCOMPARE(env.boxTexts(), QStringList{"You Must Enter A Consultant Prefix Description"});
        QCOMPARE(env.boxes[0].title, QString("Validate : Consultant Prefix Description"));
        QTest::keyClicks(add->Text1, " Prof. ");
        add->cmdOpts[0]->click();
        settle();
        QVERIFY(!frmSetPrefixConsultant::instance());
        // Kept as typed; the list shows it in its place and returns to the stored prefix.
        QCOMPARE(cfx::count("SELECT * FROM Lookup WHERE ItemID = 'PRE' AND Description = ' Prof. '"), 1);
        // The leading space sorts " Prof. " before "Dr.". It also shows that the text was not
        // trimmed, unlike a new job title.
        QCOMPARE(items(d->Combo1[0]), (QStringList{"<Add new name: prefix", " ", " Prof. ", "Dr.", "Mrs."}));
        QCOMPARE(d->Combo1[0]->currentText(), QString("Dr."));
        // Cancel in the suffix dialog puts the suffix list on its blank entry.
        choose(d->Combo1[1], "<Add new name: suffix", d, 1);
        // The suffix dialog is a class of its own with its own instance, although it is opened
        // from the same handler with index 1.
        frmSetSuffixConsultant* suff = frmSetSuffixConsultant::instance();
        QVERIFY(suff);
        suff->cmdOpts[1]->click();
        QCOMPARE(d->Combo1[1]->currentText(), QString(" "));
        d->close();
    }

    // ---- job title ----
    void aNewJobTitleIsStoredAtOnce() {
        TestEnv env;
        fx::FakeMain main;
        seedNora();
        cfx::FakeConsultantRecord rec;
        QVERIFY(screens::openForRecord(screens::kSetJobTitleConsultant, &rec));
        frmSetJobTitleConsultant* d = frmSetJobTitleConsultant::instance();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QString("Add New Job Title"));
        // The box takes its length limit from the column it is stored in, here 100 characters.
        QCOMPARE(columnfit::limitOf(d->Text1), 100);
        // Blanks at both ends are trimmed before storing: "  Head Dentist " becomes "Head Dentist"
        // in the lookup list, in the consultant's row and in the record's box.
        QTest::keyClicks(d->Text1, "  Head Dentist ");
        d->cmdOpts[0]->click();
        settle();
        QCOMPARE(cfx::count("SELECT * FROM Lookup WHERE ItemID = 'TITLE' AND Description = 'Head Dentist'"), 1);
        QCOMPARE(cfx::column(5, "JobTitle"), QString("Head Dentist"));
        QCOMPARE(rec.job->text(), QString("Head Dentist"));
        // Two reloads follow: the record's own fields, then its list of titles, which has gained
        // an entry.
        QCOMPARE(rec.calls, (QStringList{"LoadMainInfo", "LoadJobTitles"}));
    }

    void jobTitleCancelGoesBackToTheTitle() {
        TestEnv env;
        fx::FakeMain main;
        seedNora();
        cfx::FakeConsultantRecord rec;
        rec.titles->addItem("Dentist");
        rec.job->setText("Dentist");
        frmSetJobTitleConsultant* d = frmSetJobTitleConsultant::Open(&rec);
        d->cmdOpts[1]->click();
        QCOMPARE(rec.titles->currentText(), QString("Dentist"));
        // The three rows are the prefixes and the suffix from seedNora; a cancelled dialog adds no
        // fourth.
        QCOMPARE(cfx::count("SELECT * FROM Lookup"), 3);
    }

    // ---- visibility ----
    void visibilityAlwaysOpensOnDefault() {
        TestEnv env;
        fx::FakeMain main;
        seedNora();  // "Hidden"
        cfx::FakeConsultantRecord rec;
        QVERIFY(screens::openForRecord(screens::kSettingConsultant, &rec));
        frmSettingConsultant* d = frmSettingConsultant::instance();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QString("Select Consultant Setting"));
        // Option 1 is Default. The stored setting is not read into the buttons, so OK with nothing
        // touched replaces "Hidden" by "Default".
        QVERIFY(d->optSet[1]->isChecked());
        d->cmdOpts[0]->click();
        settle();
        QCOMPARE(cfx::column(5, "Setting"), QString("Default"));
        QCOMPARE(rec.calls, QStringList{"LoadMainInfo"});
    }

    // Options 0 and 2 stand for Hidden and Private. Cancel and the close box both leave the
    // setting unstored, but they differ in the calls: the close box still makes the record reload
    // its main fields.
    void visibilityChoices_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("button");  // 0 OK, 1 Cancel, -1 the close box
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("private") << 2 << 0 << "Private" << QStringList{"LoadMainInfo"};
        QTest::newRow("hidden") << 0 << 0 << "Hidden" << QStringList{"LoadMainInfo"};
        QTest::newRow("cancel") << 2 << 1 << "Default" << QStringList{};
        QTest::newRow("close box") << 2 << -1 << "Default" << QStringList{"LoadMainInfo"};
    }
    void visibilityChoices() {
        QFETCH(int, option);
        QFETCH(int, button);
        QFETCH(QString, stored);
        QFETCH(QStringList, calls);
        TestEnv env;
        fx::FakeMain main;
        // This row starts at "Default", which is what the cancel and close box rows expect to find
        // unchanged.
        cfx::consultant(5, "Hale, Nora");
        cfx::FakeConsultantRecord::shownKey = 5;
        cfx::FakeConsultantRecord rec;
        frmSettingConsultant* d = frmSettingConsultant::Open(&rec);
        d->optSet[option]->click();
        if (button < 0) d->close();
        else d->cmdOpts[button]->click();
        settle();
        QCOMPARE(cfx::column(5, "Setting"), stored);
        QCOMPARE(rec.calls, calls);
    }

    // ---- groups ----
    // The picker opens with the consultant's groups ticked: OK alone keeps them.
    void groupsOpenTickedAndOkKeepsThem() {
        TestEnv env;
        fx::FakeMain main;
        seedNora();  // groups "Golf,Sales"
        fx::lookup("GRP", "Sales");
        fx::lookup("GRP", "Golf");
        fx::lookup("GRP", "Board");
        cfx::FakeConsultantRecord rec;
        QVERIFY(screens::openForRecord(screens::kSelectGrpConsultant, &rec));
        frmSelectGrpConsultant* d = frmSelectGrpConsultant::instance();
        QVERIFY(d);
        QCOMPARE(d->lstGroup->count(), 3);
        // The lookup rows were added as Sales, Golf, Board, yet the ticks come back in the list's
        // sorted order. The same order is used when they are stored.
        QCOMPARE(d->TickedGroups(), (QStringList{"Golf", "Sales"}));
        // Button 2 is OK and button 3 is Cancel in this dialog; button 0 adds a group. The other
        // dialogs here have OK at 0 and Cancel at 1.
        d->cmdOpts[2]->click();
        settle();
        QVERIFY(!frmSelectGrpConsultant::instance());
        QCOMPARE(cfx::column(5, "Group"), QString("Golf,Sales"));
        QCOMPARE(rec.calls, QStringList{"LoadMainInfo"});
        QVERIFY(env.boxes.isEmpty());
    }

    void okReplacesTheGroupsWithTheTickedOnes() {
        TestEnv env;
        fx::FakeMain main;
        seedNora();
        fx::lookup("GRP", "Sales");
        fx::lookup("GRP", "Golf");
        fx::lookup("GRP", "Board");
        cfx::FakeConsultantRecord rec;
        frmSelectGrpConsultant* d = frmSelectGrpConsultant::Open(&rec);
        // None ticked is refused.
        for (int i = 0; i < d->lstGroup->count(); ++i) d->lstGroup->item(i)->setCheckState(Qt::Unchecked);
        // With no tick, OK shows the message, writes nothing and leaves the picker open, so the
        // ticks below go into the same list.
        d->cmdOpts[2]->click();
        QCOMPARE(env.boxTexts(), QStringList{"You must select at least one item from the list."});
        QCOMPARE(cfx::column(5, "Group"), QString("Golf,Sales"));
        // Two ticked are stored in the list's order, replacing the old groups.
        d->lstGroup->findItems("Sales", Qt::MatchExactly).first()->setCheckState(Qt::Checked);
        d->lstGroup->findItems("Board", Qt::MatchExactly).first()->setCheckState(Qt::Checked);
        d->cmdOpts[2]->click();
        settle();
        QVERIFY(!frmSelectGrpConsultant::instance());
        // Sales was ticked before Board, so the result follows the list and not the order of
        // ticking. Golf is gone because the text is replaced, not added to.
        QCOMPARE(cfx::column(5, "Group"), QString("Board,Sales"));
    }

    void aNewGroupKeepsTheTicks() {
        TestEnv env;
        fx::FakeMain main;
        seedNora();
        fx::lookup("GRP", "Golf");
        cfx::FakeConsultantRecord rec;
        frmSelectGrpConsultant* d = frmSelectGrpConsultant::Open(&rec);
        // "Sales" is no longer in the pick list: listed all the same, ticked, so it is not lost.
        QCOMPARE(d->TickedGroups(), (QStringList{"Golf", "Sales"}));
        d->cmdOpts[0]->click();
        frmAddGroupConsultant* add = frmAddGroupConsultant::instance();
        QVERIFY(add);
        // The add dialog belongs to the picker, so the picker owns it as its Qt parent.
        QCOMPARE(add->parentWidget(), d);
        add->cmdOpts[0]->click();
        QCOMPARE(env.boxTexts(), QStringList{"You Must Enter a Group Description"});
        QTest::keyClicks(add->Text1, "Zoo Trip");
        add->cmdOpts[0]->click();
        settle();
        // Golf and Sales were listed before, and Zoo Trip makes three. The rebuilt list keeps the
        // two ticks and leaves the new group unticked.
        QCOMPARE(d->lstGroup->count(), 3);
        QCOMPARE(d->TickedGroups(), (QStringList{"Golf", "Sales"}));
        // Cancel writes nothing and reloads nothing.
        d->lstGroup->findItems("Zoo Trip", Qt::MatchExactly).first()->setCheckState(Qt::Checked);
        d->cmdOpts[3]->click();
        settle();
        QCOMPARE(cfx::column(5, "Group"), QString("Golf,Sales"));
        QVERIFY(rec.calls.isEmpty());
    }
};

VK_TEST_MAIN(TestConsultantDialogs)
#include "tst_consultantdialogs.moc"
