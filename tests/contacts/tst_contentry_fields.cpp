// The contact record's profile boxes: each is saved when the user leaves it,
// a row added when its kind was empty, updated otherwise, deleted on Yes.
#include <QComboBox>
#include "vktest.h"
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QTreeWidget>

#include "contactfixture.h"
#include "foundation/locks.h"
#include "lockholder.h"

using namespace modGeneral;

// Drives the contact record window through its widgets and then reads the stored rows back through
// SQL, so a pass covers both what the user sees and what is saved. Each test builds its own
// TestEnv and Screen, adds its contacts before opening the record, and shares nothing with the
// next test. Boxes and their buttons are reached by index, and edits reach the database when focus
// leaves a box, a tab is changed or the record closes. Replies to questions are queued in
// env.answers before the action that asks, and messages are read back from env.boxes.
class TestContEntryFields : public QObject {
    Q_OBJECT
    int phoneRows(long id, const QString& kind) {
        // Counts rows instead of fetching one, so that a save which adds a second row of the same
        // kind shows up as 2.
        return fx::count("SELECT PhoneNum FROM CPhone WHERE fkContID = ? AND fkLookup = ?", {qlonglong(id), kind});
    }
    // Returns a single number and so cannot reveal a duplicate row; tests that care pair it with
    // phoneRows.
    QString phone(long id, const QString& kind) {
        return fx::value("SELECT PhoneNum FROM CPhone WHERE fkContID = ? AND fkLookup = ?", {qlonglong(id), kind},
                         "PhoneNum");
    }

private slots:
    void loadsTheProfile() {
        // Locals are destroyed in reverse order, so the environment declared first outlives the
        // screen that is built after it.
        TestEnv env;
        fx::Screen s;
        fx::addContact(7, "I", "Hale, Nora", "Default", "Nora Hale");
        fx::addChild("CPhone", "PhoneNum", 7, "Home", "555 1000");
        fx::addChild("CPhone", "PhoneNum", 7, "Skype", "+61 400 000");
        fx::addChild("CEMail", "Email", 7, "Work", "nora@work.example");
        fx::addContact(8, "I", "Other, Ann");
        // Contact 8 has a Home number too, so box 9 shows "555 1000" only if loading filters by
        // contact as well as by kind.
        fx::addChild("CPhone", "PhoneNum", 8, "Home", "other contact");
        frmContEntry* f = fx::open(7);
        QCOMPARE(f->boxText(0), QString("Nora Hale"));
        QCOMPARE(f->boxText(1), QString("Hale, Nora"));
        QCOMPARE(f->boxText(17), QString("Default"));
        QCOMPARE(f->boxText(9), QString("555 1000"));
        QCOMPARE(f->boxText(18), QString("+61 400 000"));
        QCOMPARE(f->boxText(15), QString("nora@work.example"));
        // Box 10 is the Work phone. The contact has a Work e-mail but no Work phone, so an empty
        // box shows that equal kind names in the two tables are kept apart.
        QCOMPARE(f->boxText(10), QString());
        QCOMPARE(g_strActiveForm, QString("CEnt"));
        QCOMPARE(StatusText(), QString("Ready..."));
        // A person's Name box is locked, the Company box open.
        QVERIFY(f->boxLocked(0));
        QVERIFY(!f->boxLocked(3));
        QVERIFY(s.main.mnuFilePrint->isEnabled());
        QVERIFY(s.main.mnuEditDelete->isEnabled());
        QVERIFY(s.main.tbrPrint->isEnabled());
        // The switcher names the shown contact.
        QCOMPARE(f->cboContList->currentText(), QString("Hale, Nora"));
        QCOMPARE(f->windowTitle(), QString("Contact Information"));
        // The form sits inside a parent window, and closing that parent is what closes the record.
        // Waiting events are run before the menu and toolbar states are read.
        f->parentWidget()->close();
        QApplication::processEvents();
        QVERIFY(!s.main.mnuFilePrint->isEnabled());
        QVERIFY(!s.main.tbrPrint->isEnabled());
    }

    void phoneAddedUpdatedNeverClearedDeletedOnYes() {
        TestEnv env;
        fx::Screen s;
        fx::addContact(3, "I", "Berg, Anna");
        frmContEntry* f = fx::open(3);

        // Typing into the empty Fax box and leaving it adds one row.
        fx::type(f, 13, "+61 8 9000 1111");
        // Leaving the box is the step that saves; typing alone is not expected to write.
        fx::leave(f, 13);
        QCOMPARE(phoneRows(3, "Fax"), 1);
        QCOMPARE(phone(3, "Fax"), QString("+61 8 9000 1111"));
        // Changing it updates the same row.
        fx::type(f, 13, "+61 8 9000 2222");
        fx::leave(f, 13);
        // A count of 1 after the second save shows that the existing row was updated and no second
        // one was added beside it.
        QCOMPARE(phoneRows(3, "Fax"), 1);
        QCOMPARE(phone(3, "Fax"), QString("+61 8 9000 2222"));
        // Focusing and leaving unchanged writes nothing.
        fx::focus(f, 13);
        fx::leave(f, 13);
        QCOMPARE(phone(3, "Fax"), QString("+61 8 9000 2222"));
        // Emptying the box writes nothing.
        fx::type(f, 13, "");
        fx::leave(f, 13);
        // An empty box does not mean delete: the row and its last number, ending in 2222, both
        // stay. Removing a number takes the delete button and a Yes.
        QCOMPARE(phoneRows(3, "Fax"), 1);
        QCOMPARE(phone(3, "Fax"), QString("+61 8 9000 2222"));
        QVERIFY(env.boxes.isEmpty());

        // The delete button, answered No, keeps the row.
        fx::type(f, 9, "555 0001");
        // The Home number is stored first so that the later refill has something to bring back,
        // and so that deleting Fax can be seen to leave another kind alone.
        fx::leave(f, 9);
        // The reply must be queued before the click, because click() runs the button's handler
        // before it returns.
        env.answers << vbNo;
        // Button 12 belongs to box 13. The gap between the two indexes is not the same for all
        // boxes: button 4 serves box 6 and button 2 serves box 4.
        f->picPop[12]->click();
        QCOMPARE(env.boxes.last().prompt, QString("Are you sure?"));
        QCOMPARE(env.boxes.last().title, QString("Confirm Delete"));
        QCOMPARE(env.boxes.last().style, int(vbYesNo | vbQuestion));
        QCOMPARE(phoneRows(3, "Fax"), 1);
        // Yes removes it; every phone box is refilled from the database.
        env.answers << vbYes;
        f->picPop[12]->click();
        QCOMPARE(phoneRows(3, "Fax"), 0);
        QCOMPARE(f->boxText(13), QString());
        // The Home box must still show its number after the refill, while the Fax box comes back
        // empty because its row is gone.
        QCOMPARE(f->boxText(9), QString("555 0001"));
        QCOMPARE(phoneRows(3, "Home"), 1);
    }

    // Each phone box saves to its own kind: typed, left, typed again and left, it holds one
    // row of its kind with the second number, and no row of another kind.
    void phonesByKind_data() {
        // QFETCH looks columns up by name and type, so these names and types must match the ones
        // fetched in phonesByKind.
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("kind");
        QTest::newRow("home") << 9 << "Home";
        QTest::newRow("work") << 10 << "Work";
        QTest::newRow("mobile") << 11 << "Mobile";
        // The stored kind for this box is "Other"; SMS appears only in the row's label.
        QTest::newRow("other (SMS)") << 12 << "Other";
        QTest::newRow("fax") << 13 << "Fax";
        QTest::newRow("skype") << 18 << "Skype";
    }
    void phonesByKind() {
        QFETCH(int, box);
        QFETCH(QString, kind);
        TestEnv env;
        fx::Screen s;
        fx::addContact(4, "I", "Berg, Anna");
        frmContEntry* f = fx::open(4);
        // The first leave has no row to change and adds one; the second finds that row and updates
        // it. Both paths are thus run for each kind.
        fx::type(f, box, "0400 111 111");
        fx::leave(f, box);
        fx::type(f, box, "0400 222 222");
        fx::leave(f, box);
        QCOMPARE(phoneRows(4, kind), 1);
        QCOMPARE(phone(4, kind), QString("0400 222 222"));
        // Looks for rows of any other kind, which the checks above would miss if a box saved to
        // the wrong kind as well as its own.
        QCOMPARE(fx::count("SELECT PhoneNum FROM CPhone WHERE fkContID = ? AND fkLookup <> ?", {4, kind}), 0);
        QVERIFY(env.boxes.isEmpty());
    }

    // Typed as a user types a list of numbers: a number, Tab, the next number (its blanks
    // too), Tab. Tab goes from box to box, never onto a row's delete button, so a blank
    // presses nothing: both numbers are stored and nothing is asked.
    void tabFromAPhoneBoxGoesToTheNextBox_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<QString>("firstKind");
        QTest::addColumn<int>("next");
        QTest::addColumn<QString>("nextKind");
        QTest::newRow("home, then work") << 9 << "Home" << 10 << "Work";
        QTest::newRow("mobile, then SMS") << 11 << "Mobile" << 12 << "Other";
        // Tab order does not follow the box numbers: from box 18 the next stop is box 13.
        QTest::newRow("voice call, then fax") << 18 << "Skype" << 13 << "Fax";
    }
    void tabFromAPhoneBoxGoesToTheNextBox() {
        QFETCH(int, first);
        QFETCH(QString, firstKind);
        QFETCH(int, next);
        QFETCH(QString, nextKind);
        TestEnv env;
        fx::Screen s;
        fx::addContact(4, "I", "Berg, Anna");
        frmContEntry* f = fx::open(4);
        fx::focus(f, first);
        // Each key goes where the focus is when it is typed.
        auto typeKeys = [](const QString& keys) {
            for (const QChar c : keys) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        };
        typeKeys("555 1000");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Checked straight after Tab, before anything goes into the next box, so the save is tied
        // to the focus leaving the first one.
        QCOMPARE(phone(4, firstKind), QString("555 1000"));
        typeKeys("0400 111 222");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(phoneRows(4, firstKind), 1);
        QCOMPARE(phone(4, firstKind), QString("555 1000"));
        QCOMPARE(phoneRows(4, nextKind), 1);
        QCOMPARE(phone(4, nextKind), QString("0400 111 222"));
        // No kind is given here, so a stray row of a third kind would raise the total above 2.
        QCOMPARE(fx::count("SELECT PhoneNum FROM CPhone WHERE fkContID = 4"), 2);
        QCOMPARE(env.boxTexts(), QStringList());
    }

    void emailsByKind_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("deleteButton");
        // The delete button's index is a column of its own so the test body need not work it out;
        // for the e-mail boxes it is the box number less one, as in 14 and 13.
        QTest::newRow("personal") << 14 << "Personal" << 13;
        QTest::newRow("work") << 15 << "Work" << 14;
        QTest::newRow("other") << 16 << "Other" << 15;
    }
    void emailsByKind() {
        QFETCH(int, box);
        QFETCH(QString, kind);
        QFETCH(int, deleteButton);
        TestEnv env;
        fx::Screen s;
        fx::addContact(4, "I", "Berg, Anna");
        frmContEntry* f = fx::open(4);
        fx::type(f, box, "anna@first.example");
        fx::leave(f, box);
        fx::type(f, box, "anna@second.example");
        fx::leave(f, box);
        // Shared by the count and the value check, so both look at the same rows before and after
        // the delete.
        const QString sql = "SELECT Email FROM CEMail WHERE fkContID = ? AND fkLookup = ?";
        QCOMPARE(fx::count(sql, {4, kind}), 1);
        QCOMPARE(fx::value(sql, {4, kind}, "Email"), QString("anna@second.example"));
        env.answers << vbYes;
        f->picPop[deleteButton]->click();
        QCOMPARE(fx::count(sql, {4, kind}), 0);
    }

    void closingWhileTypingSaves() {
        TestEnv env;
        fx::Screen s;
        fx::addContact(5, "I", "Berg, Anna");
        frmContEntry* f = fx::open(5);
        // Moving on to box 3 takes the focus from box 11 and saves the mobile number. The company
        // name is then the only edit still pending when the window closes.
        fx::type(f, 11, "0400 123 456");
        fx::type(f, 3, "Berg Holdings");
        // Makes sure the box is still being edited; if it had already lost the focus, the close
        // would not be what saves it.
        QVERIFY(f->Text1[3]->hasFocus());
        f->parentWidget()->close();
        QApplication::processEvents();
        QCOMPARE(phone(5, "Mobile"), QString("0400 123 456"));
        QCOMPARE(fx::value("SELECT CompName FROM Contacts WHERE ContID = ?", {5}, "CompName"), QString("Berg Holdings"));
        QVERIFY(env.boxes.isEmpty());
    }

    void closingUnchangedWritesNothing() {
        TestEnv env;
        fx::Screen s;
        fx::addContact(5, "I", "Berg, Anna", "Default", QString(), "Old Co");
        frmContEntry* f = fx::open(5);
        // Focus without typing: the close has a current box to deal with but no change to store.
        fx::focus(f, 3);
        f->parentWidget()->close();
        QApplication::processEvents();
        QCOMPARE(fx::value("SELECT CompName FROM Contacts WHERE ContID = ?", {5}, "CompName"), QString("Old Co"));
    }

    void openingAnotherContactSavesThePendingEdit() {
        TestEnv env;
        fx::Screen s;
        fx::addContact(5, "I", "Berg, Anna");
        fx::addContact(6, "I", "Hale, Nora");
        frmContEntry* f = fx::open(5);
        fx::type(f, 4, "Manager");
        // Opening contact 6 must first store the job title typed for contact 5. The next checks
        // confirm that it went to contact 5 and did not show up in the new record's box 4.
        frmContEntry* g = fx::open(6);
        // From here on f is only compared, never used to reach the old form, which has been
        // replaced by g.
        QVERIFY(g != f);
        QCOMPARE(fx::value("SELECT JobTitle FROM Contacts WHERE ContID = ?", {5}, "JobTitle"), QString("Manager"));
        QCOMPARE(g->boxText(4), QString());
        QCOMPARE(frmContEntry::instance(), g);
    }

    void emptiedCompanyKeepsTheStoredOne() {
        TestEnv env;
        fx::Screen s;
        fx::addContact(5, "I", "Berg, Anna", "Default", QString(), "Old Co");
        frmContEntry* f = fx::open(5);
        fx::type(f, 3, "");
        fx::leave(f, 3);
        // An emptied company box is treated like an emptied phone box: the stored name stays. The
        // second edit shows that the box still saves afterwards.
        QCOMPARE(fx::value("SELECT CompName FROM Contacts WHERE ContID = ?", {5}, "CompName"), QString("Old Co"));
        fx::type(f, 3, "New Co");
        fx::leave(f, 3);
        QCOMPARE(fx::value("SELECT CompName FROM Contacts WHERE ContID = ?", {5}, "CompName"), QString("New Co"));
    }

    void companyNameBoxIsOpenAndSavesFullName() {
        TestEnv env;
        fx::Screen s;
        fx::addContact(9, "C", "Acme Pty Ltd", "Default", QString(), "Acme Pty Ltd");
        frmContEntry* f = fx::open(9);
        // Type "C" leaves the Name box open, while the "I" contact in loadsTheProfile has it
        // locked.
        QVERIFY(!f->boxLocked(0));
        fx::type(f, 0, "Acme Holdings");
        fx::leave(f, 0);
        QCOMPARE(fx::value("SELECT FullName FROM Contacts WHERE ContID = ?", {9}, "FullName"), QString("Acme Holdings"));
        // Saving the full name must not carry over to the shown name, which is a separate column.
        QCOMPARE(fx::value("SELECT ShownName FROM Contacts WHERE ContID = ?", {9}, "ShownName"), QString("Acme Pty Ltd"));
    }

    void lockedBoxesSayWhereToEdit() {
        TestEnv env;
        fx::Screen s;
        fx::addContact(5, "I", "Berg, Anna", "Default", "Anna Berg");
        frmContEntry* f = fx::open(5);
        fx::focus(f, 0);
        QTest::keyClicks(f->Text1[0], "x");
        // The key is answered with a message and is not taken as text, so the box still reads
        // "Anna Berg" below.
        QCOMPARE(env.boxTexts(), QStringList{"Click on the green button to edit this field."});
        QCOMPARE(env.boxes.last().title, QString("Editing Fields"));
        QCOMPARE(f->boxText(0), QString("Anna Berg"));
        // The same key in the Shown As box shows nothing.
        fx::focus(f, 1);
        QTest::keyClicks(f->Text1[1], "x");
        QCOMPARE(env.boxes.size(), 1);
    }

    void emptyAddressButtonAsksForTyping() {
        TestEnv env;
        fx::Screen s;
        fx::addContact(5, "I", "Berg, Anna");
        frmContEntry* f = fx::open(5);
        f->picPop[4]->click();
        QCOMPARE(env.boxTexts(), QStringList{"Nothing to edit. Please enter the address into the box."});
        // Runs any focus change still waiting in the event queue before the focus is checked.
        QApplication::processEvents();
        QVERIFY(f->Text1[6]->hasFocus());
        QVERIFY(!f->boxLocked(6));
    }

    // An address holds 170 stored characters, a line break counted as two and never cut in half.
    void addressBoxStopsAt170StoredCharacters() {
        TestEnv env;
        fx::Screen s;
        fx::addContact(5, "I", "Berg, Anna");
        frmContEntry* f = fx::open(5);
        // Clicking the button with no address stored opens box 6 for typing, as
        // emptyAddressButtonAsksForTyping shows.
        f->picPop[4]->click();
        QApplication::processEvents();
        // The street takes 50 characters: the rest goes to the second line, after the city.
        const QString start = QString(50, 'a') + "\r\nc, ";
        QTest::keyClicks(f->Text1[6], QString(50, 'a'));
        QTest::keyClick(f->Text1[6], Qt::Key_Return);
        QTest::keyClicks(f->Text1[6], "c, " + QString(50, 'a'));
        QCOMPARE(f->boxText(6), start + QString(50, 'a'));
        // The text stands at 55 + 50 = 105, and 64 more bring it to 169, one short of the limit.
        QTest::keyClicks(f->Text1[6], QString(64, 'a'));
        QTest::keyClick(f->Text1[6], Qt::Key_Return);
        QTest::keyClicks(f->Text1[6], "bbb");
        // The line break did not fit (169 + 2) and went; then one "b" fitted.
        QCOMPARE(f->boxText(6), start + QString(114, 'a') + "b");
        // Two steps back from 170 leave 168, so the line break now fits exactly and the "b" typed
        // after it finds no room.
        QTest::keyClick(f->Text1[6], Qt::Key_Backspace);
        QTest::keyClick(f->Text1[6], Qt::Key_Backspace);
        QTest::keyClick(f->Text1[6], Qt::Key_Return);
        QTest::keyClicks(f->Text1[6], "b");
        QCOMPARE(f->boxText(6), start + QString(113, 'a') + "\r\n");
    }

    void failedSaveShowsItsMessage() {
        TestEnv env;
        fx::Screen s;
        fx::addContact(5, "I", "Berg, Anna");
        frmContEntry* f = fx::open(5);
        // This first save succeeds and puts a Work row in place, so the refused one below is a
        // change to an existing row.
        fx::type(f, 10, "111");
        fx::leave(f, 10);
        // Another program holding the file refuses the change: said with its cause.
        const int wait = dao::busyTimeout();
        // A shorter wait for the locked file lets the save give up quickly. The old value is kept
        // and put back after the block, since later database work uses the same setting.
        dao::setBusyTimeout(30);
        {
            // The lock lives only inside these braces and must start after the first save, which
            // needs to write.
            LockHolder lock(env.dbPath(), LockHolder::Hold::WritesOnly);
            QVERIFY(lock.held());
            fx::type(f, 10, "222");
            fx::leave(f, 10);
        }
        dao::setBusyTimeout(wait);
        QCOMPARE(env.boxTexts(), QStringList{"An un-known error occurred while editing the Work Phone!\n"
                                             "The file is in use by another program.\nSorry for the inconvenience"});
        QCOMPARE(phoneRows(5, "Work"), 1);
        // The typed number stays in the box after the failure, so the user does not lose it.
        QCOMPARE(f->boxText(10), QString("222"));
    }

    void jobTitleFromThePickList() {
        TestEnv env;
        fx::Screen s;
        fx::addContact(5, "I", "Berg, Anna");
        // The titles are stored out of alphabetical order, so finding Director at position 2 shows
        // that the list sorts them.
        for (const char* t : {"Manager", "Director"}) {
            dao::Recordset l = g_dbLocal.openTable("Lookup");
            l.addNew();
            l.set("ItemID", "TITLE");
            l.set("Description", t);
            l.update();
        }
        frmContEntry* f = fx::open(5);
        // Two fixed entries, the add command and a blank one, come before the two stored titles,
        // which puts Manager at position 3.
        QCOMPARE(f->lstJobTitle->count(), 4);
        QCOMPARE(f->lstJobTitle->item(0)->text(), QString("<Add Field...>"));
        QCOMPARE(f->lstJobTitle->item(1)->text(), QString(" "));
        QCOMPARE(f->lstJobTitle->item(2)->text(), QString("Director"));
        f->picPop[2]->click();
        QVERIFY(f->lstJobTitle->isVisible());
        // Item views take mouse input through their viewport, and visualItemRect gives its
        // position in viewport coordinates, so the two go together.
        QTest::mouseClick(f->lstJobTitle->viewport(), Qt::LeftButton, {},
                          f->lstJobTitle->visualItemRect(f->lstJobTitle->item(3)).center());
        QVERIFY(!f->lstJobTitle->isVisible());
        QCOMPARE(f->boxText(4), QString("Manager"));
        QCOMPARE(fx::value("SELECT JobTitle FROM Contacts WHERE ContID = ?", {5}, "JobTitle"), QString("Manager"));
        // "<Add Field...>" leaves the title as it was.
        f->picPop[2]->click();
        QTest::mouseClick(f->lstJobTitle->viewport(), Qt::LeftButton, {},
                          f->lstJobTitle->visualItemRect(f->lstJobTitle->item(0)).center());
        QCOMPARE(fx::value("SELECT JobTitle FROM Contacts WHERE ContID = ?", {5}, "JobTitle"), QString("Manager"));
    }

    void switcherListsDefaultContactsOnly() {
        TestEnv env;
        fx::Screen s;
        fx::addContact(1, "I", "Zed, Amy");
        fx::addContact(2, "I", "Able, Bob");
        fx::addContact(3, "I", "Hidden, Hal", "Hidden");
        fx::addContact(4, "I", "Private, Pat", "Private");
        // Has the same name as contact 2, to show that namesakes are both listed and are told
        // apart by the id kept as item data.
        fx::addContact(5, "I", "Able, Bob");
        frmContEntry* f = fx::open(3);
        // Opening the record reads no list: the switcher reads it when first used.
        QCOMPARE(f->cboContList->count(), 0);
        // Opening the popup is the first use that fills the list; it is hidden again at once
        // because only the items are needed.
        f->cboContList->showPopup();
        f->cboContList->hidePopup();
        QStringList names;
        QList<qlonglong> ids;
        for (int i = 0; i < f->cboContList->count(); ++i) {
            names << f->cboContList->itemText(i);
            ids << f->cboContList->itemData(i).toLongLong();
        }
        QCOMPARE(names, (QStringList{"Able, Bob", "Able, Bob", "Zed, Amy"}));
        QCOMPARE(ids.last(), 1LL);
        // The order of two equal names is not fixed, so the ids are checked for presence only.
        QVERIFY(ids.contains(2) && ids.contains(5));
        // A hidden contact is shown, but the switcher's text stays empty.
        QCOMPARE(f->boxText(1), QString("Hidden, Hal"));
        QCOMPARE(f->cboContList->currentText(), QString());
    }

    void commentsSavedOnTabClickAndClose() {
        TestEnv env;
        fx::Screen s;
        fx::addContact(5, "I", "Berg, Anna");
        frmContEntry* f = fx::open(5);
        auto clickTab = [f](int i) {
            QTest::mouseClick(f->tbsMain, Qt::LeftButton, {}, f->tbsMain->tabRect(i).center());
            QApplication::processEvents();
        };
        const QString sql = "SELECT RefNum, Comments FROM CComments WHERE fkContID = ?";
        clickTab(1);
        QVERIFY(f->picPane2->isVisible());
        QVERIFY(f->txtComments->hasFocus());
        clickTab(0);
        QCOMPARE(fx::count(sql, {5}), 0);  // unchanged: nothing written
        clickTab(1);
        QTest::keyClicks(f->txtComments, "x");
        clickTab(0);
        QVERIFY(!f->picPane2->isVisible());
        QCOMPARE(fx::value(sql, {5}, "Comments"), QString("x"));
        clickTab(1);
        // Moves the cursor to the end so that "y" follows the "x" already there, wherever the
        // cursor was on return to the tab.
        QTest::keyClick(f->txtComments, Qt::Key_End);
        QTest::keyClicks(f->txtComments, "y");
        clickTab(2);
        QVERIFY(f->picPane3->isVisible());
        // Still one row after the second save: the comment is added once and then updated.
        QCOMPARE(fx::count(sql, {5}), 1);
        QCOMPARE(fx::value(sql, {5}, "Comments"), QString("xy"));
        clickTab(1);
        QTest::keyClicks(f->txtComments, "z");
        // Closes while the comments tab is open, so "z" has no tab change to save it and depends
        // on the close.
        f->parentWidget()->close();
        QApplication::processEvents();
        QCOMPARE(fx::count(sql, {5}), 1);
        QCOMPARE(fx::value(sql, {5}, "Comments"), QString("xyz"));
        // Reopened: the stored text shows.
        frmContEntry* g = fx::open(5);
        QCOMPARE(g->txtComments->toPlainText(), QString("xyz"));
    }

    void failedCommentSaveIsRetried() {
        TestEnv env;
        fx::Screen s;
        fx::addContact(5, "I", "Berg, Anna");
        frmContEntry* f = fx::open(5);
        auto clickTab = [f](int i) {
            QTest::mouseClick(f->tbsMain, Qt::LeftButton, {}, f->tbsMain->tabRect(i).center());
            QApplication::processEvents();
        };
        clickTab(1);
        QTest::keyClicks(f->txtComments, "first");
        clickTab(0);
        // The stored row is out of reach for a moment: the next save fails.
        const QString ref = fx::value("SELECT RefNum FROM CComments WHERE fkContID = ?", {5}, "RefNum");
        g_dbLocal.execute("DELETE * FROM CComments");
        clickTab(1);
        QTest::keyClicks(f->txtComments, " more");
        clickTab(0);
        QCOMPARE(env.boxTexts().last(),
                 QString("An un-known error occurred while Posting Contact Comments!\nSorry for the inconvenience"));
        // The change stays pending: once the row is back, closing saves it.
        dao::Recordset t = g_dbLocal.openTable("CComments");
        t.addNew();
        t.set("RefNum", ref.toLongLong());
        t.set("fkContID", 5);
        // The row comes back with the old text, so "first more" can only be there later if the
        // close saved the pending change.
        t.set("Comments", "first");
        t.update();
        t.close();
        f->parentWidget()->close();
        QApplication::processEvents();
        QCOMPARE(fx::value("SELECT Comments FROM CComments WHERE fkContID = ?", {5}, "Comments"), QString("first more"));
    }

    void userFieldsListedByNameAndDeleted() {
        TestEnv env;
        fx::Screen s;
        fx::addContact(5, "I", "Berg, Anna");
        auto addValue = [](long id, const QString& fld, const QString& v) {
            dao::Recordset t = g_dbLocal.openTable("CUFldValues");
            t.addNew();
            t.set("fkContID", qlonglong(id));
            t.set("fkUserFld", fld);
            t.set("Value", v);
            t.update();
        };
        // Added in reverse order of name, so Birthday appearing first shows that the list is
        // sorted.
        addValue(5, "Shoe size", "38");
        addValue(5, "Birthday", "1 May");
        fx::addContact(6, "I", "Other, Ann");
        // The same field name on another contact, which must survive when contact 5's Birthday is
        // deleted.
        addValue(6, "Birthday", "2 June");
        frmContEntry* f = fx::open(5);
        QCOMPARE(f->lvUserDef->topLevelItemCount(), 2);
        QCOMPARE(f->lvUserDef->topLevelItem(0)->text(0), QString("Birthday"));
        QCOMPARE(f->lvUserDef->topLevelItem(0)->text(1), QString("1 May"));
        QCOMPARE(f->lvUserDef->topLevelItem(1)->text(0), QString("Shoe size"));
        // Right click on a row, "Delete...", answered Yes.
        QTreeWidgetItem* row = f->lvUserDef->topLevelItem(0);
        f->lvUserDef->setCurrentItem(row);
        QTest::mouseClick(f->lvUserDef->viewport(), Qt::RightButton, {}, f->lvUserDef->visualItemRect(row).center());
        QVERIFY(f->mnuDelContFld->isVisible());
        // Queued before the action is triggered, because trigger() runs its handler at once and
        // the question comes up inside it.
        env.answers << vbYes;
        f->mnuDelContactFld->trigger();
        // Triggering the action from code does not close the menu as a real click on it would, so
        // it is hidden by hand.
        f->mnuDelContFld->hide();
        QCOMPARE(env.boxes.last().prompt,
                 QString("Are you sure you want to DELETE [ Birthday ]\nas a User Defined Field from contact Berg, Anna ?"));
        QCOMPARE(f->lvUserDef->topLevelItemCount(), 1);
        QCOMPARE(fx::count("SELECT RefNum FROM CUFldValues WHERE fkUserFld = 'Birthday'"), 1);  // the other contact's
    }

    // A key with no contact (another program deleted it) opens no window: the user is
    // told, once, and nothing is left to type into.
    void unknownKeyIsNotOpenedAndSaysSo() {
        TestEnv env;
        fx::Screen s;
        fx::addContact(5, "I", "Berg, Anna");
        frmContEntry* f = fx::open(4242);
        // The caller gets a null pointer for a missing contact and must test it before use;
        // instance() stays null as well.
        QVERIFY(!f);
        QVERIFY(!frmContEntry::instance());
        QCOMPARE(env.boxes.size(), 1);
        QCOMPARE(env.boxes[0].prompt, QString("An un-known error occurred loading the information!\n"
                                              "This contact no longer exists.\nSorry for the inconvenience"));
        // The status bar must not be left saying that a load is still going on after it was given
        // up.
        QVERIFY2(!StatusText().contains("Loading"), qPrintable(StatusText()));
        // The failure must also reach the error log in the test's own folder, under the name of
        // the routine that was loading.
        QFile log(env.dir() + "/velkor_errors.log");
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains("frmContEntry.Form_Load"));
    }
};

// The class is declared in a .cpp file, so the moc output has to be included below for its slots
// and meta-object to be built.
VK_TEST_MAIN(TestContEntryFields)
#include "tst_contentry_fields.moc"
