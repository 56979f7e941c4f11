// The Import Contacts window, for real: opened from the main window's File menu,
// listing a simulated messenger's groups and a folder of vCard files, ticking,
// importing, counting and telling.
#include <sqlite3.h>

#include <QDir>
#include <QThread>
#include "vktest.h"
#include <atomic>
#include <thread>
#include <QFile>
#include <QStringEncoder>
#include <QTest>
#include <QTimer>

#include "errorlog.h"
#include "foundation/linkedrows.h"
#include "foundation/modGeneral.h"
#include "imports/frmImportContacts.h"
#include "imports/importedcontact.h"
#include "imports/officecontacts.h"
#include "integrations/modSkypeSMS.h"
#include "integrations/skypeclient.h"
#include "skypesim.h"
#include "shell/frmMain.h"
#include "screens/screens.h"
#include "testenv.h"
#include "otherprogram.h"
#include "fullvfs.h"
#include "foundation/locks.h"
#include "fillpace.h"
#include "settle.h"
#include "steadyclock.h"

using namespace modGeneral;
using skype::SimulatedSkype;

namespace {
// Leaving out display gives an empty displayName, and the list then falls back on the full name:
// "Ann Lee" is listed as such, while the user with display "Bobby" is listed as Bobby.
skype::SkypeUser user(const QString& handle, const QString& full, const QString& display = QString()) {
    skype::SkypeUser u;
    u.handle = handle;
    u.fullName = full;
    u.displayName = display;
    return u;
}

// Reads the first field of each row as text, in row order. A query that selects several columns
// yields just the first, and a COUNT(*) yields a list of one string, which is why counts are
// compared as {"1"}. It reads through the program's own connection, not a second one.
QStringList column(const QString& sql) {
    QStringList out;
    dao::Recordset rs = g_dbLocal.openRecordset(sql);
    for (; !rs.eof(); rs.moveNext()) out << rs.text(rs.fieldNames().first());
    return out;
}

// Flattens the tree into one list so a test can compare it in a single step: the root's text
// first, then its direct children in order. An empty tree gives an empty list. Other top-level
// items and deeper levels are not looked at.
QStringList nodeTexts(QTreeWidget* t) {
    QStringList out;
    if (t->topLevelItemCount() == 0) return out;
    QTreeWidgetItem* root = t->topLevelItem(0);
    out << root->text(0);
    for (int i = 0; i < root->childCount(); ++i) out << root->child(i)->text(0);
    return out;
}

const QString kNothingTicked =
    "No contacts were selected for importing. Tick the box next to the contacts to be imported.";
}  // namespace

// QtTest runs init and cleanup around each test function, and around each row of a data-driven
// one, so every test starts with a new environment, main window and simulated messenger, and with
// one contact numbered 10. Tests queue answers in env before the click that needs them, then check
// the boxes, the tables and the log.
class TestImportWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Held by pointer so that cleanup can destroy it at a chosen moment, while the database is
    // still open.
    std::unique_ptr<frmMain> main;
    // Shared with the installed messenger, so a test can change groups or the running state after
    // init and the window meets the change on its next call.
    std::shared_ptr<SimulatedSkype> sim;
    // Counts the calls to the home screen's contact reload; init installs the callback that raises
    // it.
    int homeReloads = 0;

    // Returns the window found through instance(), or null if the menu opened none. The window can
    // vanish once it is closed, so a caller must ask again instead of keeping the pointer past a
    // close.
    frmImportContacts* openFromMenu() {
        main->mnuImportContacts->trigger();
        frmImportContacts* w = frmImportContacts::instance();
        if (w) QTest::qWaitForWindowExposed(w);
        return w;
    }
    // Looks the root up afresh on each call, because listing another group refills the tree and
    // the old items are gone. It is null while nothing is listed, so a source has to be chosen
    // first.
    QTreeWidgetItem* root(frmImportContacts* w) { return w->TreeView1->topLevelItem(0); }
    // Three contact folders, each holding one address book's export.
    QString cardFolder() {
        // The folders are made in an order that is not alphabetical, which lets
        // folderOfCardsListed see that the window sorts them by itself.
        const QString dir = env->dir() + "/contacts";
        for (const char* f : {"phone-export-21", "address-book-30", "cloud-40"}) {
            // QFile::copy does not create directories, so the folder has to exist before the card
            // file is copied into it.
            QDir().mkpath(dir + "/" + f);
            QFile::copy(QString(VK_SOURCE_DIR) + "/tests/imports/cards/" + f + ".vcf", dir + "/" + f + "/" + f + ".vcf");
        }
        return dir;
    }
    // Writes a file holding one card. The names go in unescaped, so a semicolon in one would be
    // read as a separator between name parts.
    static void writeCard(const QString& path, const QString& last, const QString& first) {
        QFile f(path);
        // QVERIFY only returns from the function it stands in, so in a helper the test would carry
        // on without its card. qFatal ends the whole run instead.
        if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
        f.write(QString("BEGIN:VCARD\r\nVERSION:3.0\r\nN:%1;%2;;;\r\nEND:VCARD\r\n").arg(last, first).toUtf8());
    }

private slots:
    // Runs once, before init opens the first database. SQLite picks the file layer when a
    // connection is opened, so a later install would not reach a connection that is already open.
    void initTestCase() { fullvfs::install(); }
    // The order matters: the database is opened before the main window that works on it, and the
    // messenger is installed before a test can open the import window.
    void init() {
        env = std::make_unique<TestEnv>();
        env->openDatabase();
        main = std::make_unique<frmMain>();
        main->show();
        sim = std::make_shared<SimulatedSkype>();
        // Running from the start means a group is listed within the click. The tests about waiting
        // for the client turn this off themselves.
        sim->running = true;
        // The keys are group numbers, not positions in the combo box. The three users cover a name
        // without a display name, a name with one, and a user with nothing filled in.
        sim->groups[2] = {user("+61400111222", "Ann Lee"), user("bob.k", "Bob King", "Bobby"), user("", "")};
        sim->groups[5] = {user("carol", "Carol Day")};
        SimulatedSkype::install(sim);
        // Pauses asked for by the messenger code return at once, so the tests do not wait in real
        // time.
        skype::setPauseHandler([](double) {});
        homeReloads = 0;
        screens::setHomeContactsReload([this] { ++homeReloads; });
        // With 10 as the highest number, imported contacts start at 11. The tests therefore pick
        // out what an import wrote with ContID > 10.
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, Setting, ShownName) VALUES (10, 'I', 'Default', 'Old')");
    }
    // Takes things down in the reverse order of use: the windows first, then the handlers, then
    // the database, and the environment last. It also runs after a failed test, so what one test
    // installs does not reach the next.
    void cleanup() {
        // A test may have closed the window already, in which case instance() is null and there is
        // nothing to delete.
        if (frmImportContacts* w = frmImportContacts::instance()) delete w;
        main.reset();
        SimulatedSkype::uninstall();
        skype::setPauseHandler({});
        officecontacts::setStoreFactory({});
        g_dbLocal.close();
        env.reset();
    }

    void opensFromTheFileMenuEmpty() {
        QVERIFY(main->mnuImportContacts->isEnabled());
        frmImportContacts* w = openFromMenu();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Import Contacts"));
        QCOMPARE(w->size(), QSize(608, 321));
        QCOMPARE(w->Combo1->currentText(), QString("{no import source selected}"));
        // Option1[0] is the messenger as source and Option1[1] the folder of cards. Neither is
        // preselected.
        QVERIFY(!w->Option1[0]->isChecked() && !w->Option1[1]->isChecked());
        QCOMPARE(w->TreeView1->topLevelItemCount(), 0);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->Command1));
        // Import Now with no source asks, and then does nothing.
        env->answers << vbYes;
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        // The question is the only box so far: after Yes without a source there is neither a
        // result nor an error.
        QCOMPARE(env->boxTexts(), QStringList({"Do you wish to import selected contacts into Velkor Contact Manager now ?"}));
        QCOMPARE(env->boxes[0].title, QString("Import skype contacts"));
        // Closed and reopened: starts anew.
        w->Option1[0]->click();
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        // Runs the event loop until the window is gone, since closing need not delete it within
        // the click. Opening again before that could hand back the old window.
        QTRY_VERIFY(!frmImportContacts::instance());
        w = openFromMenu();
        QCOMPARE(w->TreeView1->topLevelItemCount(), 0);
        QVERIFY(!w->Option1[0]->isChecked());
    }

    // Clicking the messenger option fills the combo box with the groups and lists one of them
    // straight away, without a further pick.
    void messengerGroupListed() {
        frmImportContacts* w = openFromMenu();
        w->Option1[0]->click();
        QCOMPARE(w->Combo1->count(), 11);
        QCOMPARE(w->Combo1->currentIndex(), 1);
        // The group number travels as item data: index 1 carries group 2, and index 4 below leads
        // to group 5. Code that used the index as the group number would list the wrong people.
        QCOMPARE(w->Combo1->currentData().toInt(), 2);
        QCOMPARE(w->Combo1->itemText(8), QString("Contacts I Have Authorized"));
        QCOMPARE(nodeTexts(w->TreeView1),
                 QStringList({"All Authorized Contacts", "Ann Lee", "Bobby", "Unknown Contact"}));
        // Each node carries a key ending in its position in the group, counted from 1, so the
        // second child is SkypeUser2.
        QCOMPARE(root(w)->child(1)->data(0, Qt::UserRole).toString(), QString("SkypeUser2"));
        // Another group lists anew.
        w->Combo1->setCurrentIndex(4);
        // Qt emits activated only when a user picks an entry, not for setCurrentIndex. The tests
        // set the index and then emit the signal to act out a real pick.
        emit w->Combo1->activated(4);
        QCOMPARE(nodeTexts(w->TreeView1), QStringList({"Currently Online Contacts", "Carol Day"}));
    }

    // Ticks run one way, from the root down to its children. Both directions of the root's change
    // are tried, so unticking has to clear the child that was ticked by hand as well.
    void tickingTheRootTicksTheGroup() {
        frmImportContacts* w = openFromMenu();
        w->Option1[0]->click();
        root(w)->child(0)->setCheckState(0, Qt::Checked);
        QCOMPARE(root(w)->checkState(0), Qt::Unchecked);  // a child alone never changes the root
        root(w)->setCheckState(0, Qt::Checked);
        for (int i = 0; i < 3; ++i) QCOMPARE(root(w)->child(i)->checkState(0), Qt::Checked);
        root(w)->setCheckState(0, Qt::Unchecked);
        for (int i = 0; i < 3; ++i) QCOMPARE(root(w)->child(i)->checkState(0), Qt::Unchecked);
        // Once the list's text is typed over, the root ticks alone.
        w->Combo1->setEditText("typed");
        // The children were cleared just before, so an unticked first child here shows that the
        // root's tick was not passed down.
        root(w)->setCheckState(0, Qt::Checked);
        QCOMPARE(root(w)->child(0)->checkState(0), Qt::Unchecked);
    }

    void threeUsersImported() {
        frmImportContacts* w = openFromMenu();
        w->Option1[0]->click();
        root(w)->setCheckState(0, Qt::Checked);
        env->answers << vbYes;
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(column("SELECT ContID FROM Contacts WHERE ContID > 10 ORDER BY ContID"), QStringList({"11", "12", "13"}));
        // The stored name is built from the full name, not the display name: the user listed as
        // Bobby becomes "King, Bob". The user without names is still imported, and his stored name
        // is just the separator.
        QCOMPARE(column("SELECT ShownName FROM Contacts WHERE ContID > 10 ORDER BY ContID"),
                 QStringList({"Lee, Ann", "King, Bob", ","}));
        QCOMPARE(main->Label2->text(), QString("Contacts Imported From Skype:  3"));
        QCOMPARE(env->boxTexts().last(), QString("Process Completed.  3 Skype contacts imported."));
        QCOMPARE(env->boxes.last().title, QString("Imported Contacts"));
        // One reload for a run of three contacts: the home screen is refreshed per run, not per
        // contact.
        QCOMPARE(homeReloads, 1);
        // The ticks stay; a second run counts only its own contacts.
        root(w)->setCheckState(0, Qt::Unchecked);
        root(w)->child(0)->setCheckState(0, Qt::Checked);
        env->answers << vbYes;
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        // Ann was already stored by the first run, yet the second counts her again: an earlier
        // import of the same person does not make the run skip her.
        QCOMPARE(env->boxTexts().last(), QString("Process Completed.  1 Skype contacts imported."));
    }

    void nothingTickedSaysSo() {
        frmImportContacts* w = openFromMenu();
        w->Option1[0]->click();
        root(w)->setCheckState(0, Qt::Checked);  // the root alone is never imported
        // Unticking the children leaves the root ticked, as tickingTheRootTicksTheGroup shows.
        // That is how the state of a ticked root over unticked contacts is reached.
        for (int i = 0; i < 3; ++i) root(w)->child(i)->setCheckState(0, Qt::Unchecked);
        env->answers << vbYes;
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(env->boxTexts().last(), kNothingTicked);
        // The one row is contact 10 from init, so the run wrote nothing. The home screen is not
        // reloaded either.
        QCOMPARE(column("SELECT COUNT(*) FROM Contacts"), QStringList({"1"}));
        QCOMPARE(homeReloads, 0);
    }

    void failedWriteIsNotCountedAndStaysTicked() {
        // RAISE(ABORT) undoes the failing statement but leaves the surrounding transaction open,
        // so the refusal of Bob's row does not by itself take Ann's with it.
        g_dbLocal.executeNative("CREATE TRIGGER refuse BEFORE INSERT ON Contacts WHEN NEW.LName = 'King' "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        frmImportContacts* w = openFromMenu();
        w->Option1[0]->click();
        root(w)->setCheckState(0, Qt::Checked);
        env->answers << vbYes;
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(column("SELECT ShownName FROM Contacts WHERE ContID > 10 ORDER BY ContID"), QStringList({"Lee, Ann", ","}));
        // The refused contact uses up no number: Ann gets 11 and the third user gets 12, without a
        // gap.
        QCOMPARE(column("SELECT ContID FROM Contacts WHERE ContID > 10 ORDER BY ContID"), QStringList({"11", "12"}));
        QCOMPARE(main->Label2->text(), QString("Contacts Imported From Skype:  2"));
        // The error box comes in the middle of the run, before the closing box, so it is looked
        // for among all the texts instead of at the end.
        QVERIFY(env->boxTexts().contains(
            "An un-known error occurred while Posting the information!\nSorry for the inconvenience"));
        QCOMPARE(env->boxTexts().last(), QString("Process Completed.  2 Skype contacts imported."));
        // The tick that stays shows the user which contact did not get in and lets him try it
        // again.
        QCOMPARE(root(w)->child(1)->checkState(0), Qt::Checked);
        QVERIFY(errorLog(*env).contains("frmImportContacts.PostEntry"));
    }

    void failedRunKeepsWhatWasWritten() {
        frmImportContacts* w = openFromMenu();
        w->Option1[0]->click();
        root(w)->setCheckState(0, Qt::Checked);
        // The tree still shows three ticked users, but the run looks them up in the group again.
        // The second lookup falls outside the shortened group and stops the run after Ann.
        sim->groups[2] = {user("+61400111222", "Ann Lee")};  // the other users are gone meanwhile
        env->answers << vbYes;
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        // The box says how many contacts the run kept before it stopped.
        QCOMPARE(env->boxTexts().last(), QString("An error occurred!\nSubscript out of range\n\nThe import stopped. "
                                                 "1 Skype contacts were imported before it stopped."));
        // A stopped run must not leave its transaction open, or later writes would silently become
        // part of it. Ann's row has been kept by then.
        QVERIFY(!g_dbLocal.inTransaction());
        QCOMPARE(column("SELECT ShownName FROM Contacts WHERE ContID > 10"), QStringList({"Lee, Ann"}));
        QVERIFY(errorLog(*env).contains("frmImportContacts.import_SkypeContacts"));
        QCOMPARE(homeReloads, 0);
    }

    void messengerNotRunning() {
        // Undoes the install made in init, before the window is opened, so the click on the
        // messenger option finds no client at all.
        SimulatedSkype::uninstall();  // the platform's default: no client
        frmImportContacts* w = openFromMenu();
        w->Option1[0]->click();
        QCOMPARE(env->boxTexts().last(), QString("Cannot start Skype. Please try again."));
        QCOMPARE(env->boxes.last().title, QString("Skype Error"));
        QCOMPARE(w->TreeView1->topLevelItemCount(), 0);
    }

    // The client has to come up first: the window keeps running meanwhile and the group
    // is listed once it runs; a window closed meanwhile is left alone; a client that never
    // comes gets two seconds more and then the failure box.
    void messengerListedWhenItComesUp_data() {
        // The delay is in the simulated clock's seconds. An empty box text means that no second
        // box is expected after the starting one.
        QTest::addColumn<int>("delay");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<QString>("box");
        const QStringList group{"All Authorized Contacts", "Ann Lee", "Bobby", "Unknown Contact"};
        QTest::newRow("comes up") << 2 << false << group << QString();
        // The nodes stay empty here because the window is gone by then, and the test skips the
        // comparison of the tree for a closed window.
        QTest::newRow("window closed") << 2 << true << QStringList() << QString();
        // A delay far beyond the wait limit stands for a client that does not come up within the
        // time the test runs through.
        QTest::newRow("never comes") << 100000 << false << QStringList() << "Cannot start Skype. Please try again.";
    }
    // Everything runs on simulated time, so the long wait passes at once and the moment of the
    // failure box can be checked to the second.
    void messengerListedWhenItComesUp() {
        QFETCH(int, delay);
        QFETCH(bool, closes);
        QFETCH(QStringList, nodes);
        QFETCH(QString, box);
        // Has to exist before the click that starts the wait, so that the wait is scheduled on the
        // simulated clock and not on the real one.
        skype::SimulatedTime time(&env->now);
        sim->running = false;
        sim->startDelay = delay;
        frmImportContacts* w = openFromMenu();
        w->Option1[0]->click();
        QCOMPARE(env->boxes.size(), 1);  // the starting box
        QCOMPARE(w->TreeView1->topLevelItemCount(), 0);
        if (closes) {
            QTest::mouseClick(w->Command2, Qt::LeftButton);
            QTRY_VERIFY(!frmImportContacts::instance());
        }
        time.advance(modSkypeSMS::kStartWaitLimit + 1);
        // One second past the limit there is still just the starting box. The next second brings
        // the failure box in the row where the client stays away, and no box in the others.
        QCOMPARE(env->boxes.size(), 1);
        time.advance(1);
        // The window is fetched anew, and only if it was not closed, since w may point to a
        // deleted window by now.
        if (!closes) QCOMPARE(nodeTexts(frmImportContacts::instance()->TreeView1), nodes);
        QCOMPARE(env->boxes.size(), box.isEmpty() ? 1 : 2);
        if (!box.isEmpty()) QCOMPARE(env->boxTexts().last(), box);
        QVERIFY(!QApplication::overrideCursor());
        // Nothing may stay scheduled once the wait has ended. A leftover callback could fire
        // later, after its window is gone.
        QCOMPARE(time.pending(), 0);
    }

    // Import Now while the client comes up: the run starts once it runs, with the group
    // and source held as they were; a window closed meanwhile writes nothing.
    void importWaitsForTheClient_data() {
        QTest::addColumn<bool>("closes");
        QTest::newRow("window stays") << false;
        QTest::newRow("window closed") << true;
    }
    // The group is listed while the client runs, and the client is shut down only then. The ticks
    // are in place, and it is Import Now that meets the missing client.
    void importWaitsForTheClient() {
        QFETCH(bool, closes);
        frmImportContacts* w = openFromMenu();
        w->Option1[0]->click();
        root(w)->setCheckState(0, Qt::Checked);
        skype::SimulatedTime time(&env->now);
        sim->shutdown();
        sim->startDelay = 2;
        env->answers << vbYes;
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(env->boxTexts().last(), QString("Skype not started yet.\nInitial startup will take a short time.\n"
                                                 "Starting Skype and log in."));
        // With the button, the group list and the other source disabled, the user can neither
        // start a second run nor change what the waiting run will read.
        QVERIFY(!w->Command1->isEnabled());
        QVERIFY(!w->Combo1->isEnabled());
        QVERIFY(!w->Option1[1]->isEnabled());
        if (closes) {
            QTest::mouseClick(w->Command2, Qt::LeftButton);
            QTRY_VERIFY(!frmImportContacts::instance());
        }
        // Well past the start delay of 2, so a run that was going to start has started and
        // finished.
        time.advance(10);
        // The closed window leaves 0 new contacts although the user had already answered Yes; the
        // open one writes the 3 that were ticked before the wait.
        QCOMPARE(column("SELECT COUNT(*) FROM Contacts WHERE ContID > 10"), QStringList({closes ? "0" : "3"}));
        if (!closes) {
            QCOMPARE(env->boxTexts().last(), QString("Process Completed.  3 Skype contacts imported."));
            QVERIFY(w->Command1->isEnabled());
            QVERIFY(w->Combo1->isEnabled());
        }
        QCOMPARE(time.pending(), 0);
    }

    void noFolderChosenMeansNotAvailable() {
        frmImportContacts* w = openFromMenu();
        // No folder answer has been queued in env->fileAnswers, which the environment takes as a
        // cancelled dialog.
        w->Option1[1]->click();  // the folder dialog is cancelled
        QCOMPARE(env->fileDialogs.size(), 1);
        QCOMPARE(env->fileDialogs[0].kind, FileDialogRequest::Folder);
        QCOMPARE(env->boxTexts(), QStringList({"Outlook not available."}));
        QCOMPARE(w->Combo1->count(), 0);
        env->answers << vbYes;
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        // The source stays chosen without a folder behind it, so Import Now gives the same message
        // again after the question instead of a count of zero.
        QCOMPARE(env->boxTexts().last(), QString("Outlook not available."));
    }

    // Choosing the folder fills the combo box with one entry per subfolder and lists the first.
    // The entries come sorted by name, which puts address-book-30 at index 0 and cloud-40 at index
    // 1.
    void folderOfCardsListed() {
        env->fileAnswers << cardFolder();
        frmImportContacts* w = openFromMenu();
        w->Option1[1]->click();
        QCOMPARE(w->Combo1->count(), 3);
        QCOMPARE(w->Combo1->itemText(0), QString("address-book-30"));
        // The chosen folder is kept in the settings, so it outlives this window.
        QCOMPARE(env->settings.value("Import/ContactsFolder"), env->dir() + "/contacts");
        // The group card keeps its place: items 1, 2 and 4.
        QCOMPARE(nodeTexts(w->TreeView1), QStringList({"address-book-30", "Siobhán O'Brien", " ", "Văn Nguyễn"}));
        // The number in the key is the card's place among the folder's items, not the row in the
        // tree. The third child is item 4, because item 3 is a group card that is not listed. An
        // import that went by the row would fetch the wrong card.
        QCOMPARE(root(w)->child(2)->data(0, Qt::UserRole).toString(), QString("OutlookUser4"));
        QCOMPARE(root(w)->child(2)->data(0, Qt::UserRole + 1).toString(), QString("4"));
        // A card that cannot be read is left out and reported.
        w->Combo1->setCurrentIndex(1);
        emit w->Combo1->activated(1);
        // "After Last" shows that reading goes on after a bad card: card 3 is reported and the
        // contacts around it are still listed.
        QCOMPARE(nodeTexts(w->TreeView1), QStringList({"cloud-40", "Björk Zoë", "After Last"}));
        QVERIFY(env->boxTexts().last().startsWith("1 contact card(s) in this folder could not be read"));
        QVERIFY(errorLog(*env).contains("Card 3 of cloud-40.vcf"));
    }

    void folderImported() {
        env->fileAnswers << cardFolder();
        frmImportContacts* w = openFromMenu();
        w->Option1[1]->click();
        root(w)->setCheckState(0, Qt::Checked);
        env->answers << vbYes;
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        // The second card has no name, so it is stored as a lone separator, like the nameless
        // messenger user.
        QCOMPARE(column("SELECT ShownName FROM Contacts WHERE ContID > 10 ORDER BY ContID"),
                 QStringList({"O'Brien, Siobhán Marie", ",", "Nguyễn, Văn"}));
        // Contact 13 has the prefix "Mr.", yet the only PRE row below is "Prof". A prefix is thus
        // stored with its contact without necessarily adding a lookup row.
        QCOMPARE(column("SELECT Prefix FROM Contacts WHERE ContID = 13"), QStringList({"Mr."}));
        QCOMPARE(column("SELECT ItemID FROM Lookup ORDER BY ItemID"), QStringList({"PRE", "SUFF", "TITLE"}));
        // Sorted by the same key as the query before, so the two lists pair up: PRE with Prof,
        // SUFF with PhD, TITLE with head of research.
        QCOMPARE(column("SELECT Description FROM Lookup ORDER BY ItemID"),
                 QStringList({"Prof", "PhD", "head of research"}));
        QCOMPARE(main->Label2->text(), QString("Contacts Imported From Outlook:  3"));
        QCOMPARE(env->boxTexts().last(), QString("Process Completed.  3 Outlook contacts imported."));
        QCOMPARE(homeReloads, 1);
    }

    // After File > Import the program's owner checks still guard the file: a phone,
    // note or link written for a contact another program deleted is refused.
    void importLeavesTheOwnerChecksOn_data() {
        // Each statement would tie a row to contact 10, which no longer exists when it runs.
        // Inserts and updates both have to be refused.
        QTest::addColumn<QString>("write");
        QTest::newRow("phone") << "INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (10, 'Home', '1')";
        QTest::newRow("note") << "INSERT INTO Attach (fkContID, fkProjID, NType, TextBody) VALUES (10, 0, 'N', 'x')";
        // The master, 11, exists and the other end, 10, does not: one missing end is enough to
        // refuse a link.
        QTest::newRow("link") << "INSERT INTO RelateCont (MasterContID, SubContID) VALUES (11, 10)";
        QTest::newRow("phone moved") << "UPDATE CPhone SET fkContID = 10 WHERE fkContID = 11";
    }
    void importLeavesTheOwnerChecksOn() {
        QFETCH(QString, write);
        env->fileAnswers << cardFolder();
        frmImportContacts* w = openFromMenu();
        w->Option1[1]->click();
        root(w)->setCheckState(0, Qt::Checked);
        env->answers << vbYes;
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(env->boxTexts().last(), QString("Process Completed.  3 Outlook contacts imported."));
        // Gives the "phone moved" row something to change. Without a phone of contact 11 that
        // UPDATE would match no row and succeed without testing anything.
        g_dbLocal.execute("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (11, 'Work', '2')");
        otherProgram(env->dbPath(), "DELETE FROM Contacts WHERE ContID = 10");
        // Taken after the deletion and before the refused write, so the comparison at the end
        // covers what the write itself did and not what the deletion removed.
        const QStringList before = tableRows({"CPhone", "Attach", "RelateCont"});
        try {
            g_dbLocal.execute(write);
            // Reached only if the write went through. The test fails here instead of passing
            // because nothing was thrown.
            QFAIL("a row of a deleted contact was stored after the import");
        } catch (const VbError& e) {
            QCOMPARE(e.number, linkedrows::kGoneError);
            QVERIFY(linkedrows::isOwnerGoneMessage(e.description));
        }
        // The refusal has to be complete: the tables hold what they held before the statement.
        QCOMPARE(tableRows({"CPhone", "Attach", "RelateCont"}), before);
    }

    // One card per file, as a phone or a mail program saves them: the files directly in
    // the chosen folder are one contact folder, imported in one run; a folder inside
    // it stays a folder of its own.
    void singleCardFilesAreOneFolder() {
        const QString dir = env->dir() + "/Practice";
        QDir().mkpath(dir + "/Family");
        // The number is padded to two digits, card01 to card20, so order by file name equals order
        // by number. Unpadded, card10 would sort before card2 and the expected list below would
        // not match.
        for (int i = 1; i <= 20; ++i) writeCard(dir + QString("/card%1.vcf").arg(i, 2, 10, QChar('0')), QString("Last%1").arg(i), "Pat");
        writeCard(dir + "/Family/good.vcf", "Lee", "Ann");
        env->fileAnswers << dir;
        frmImportContacts* w = openFromMenu();
        w->Option1[1]->click();
        // The chosen folder itself comes first because it holds cards directly, followed by its
        // subfolder.
        QCOMPARE(w->Combo1->count(), 2);
        QCOMPARE(w->Combo1->itemText(0), QString("Practice"));
        QCOMPARE(w->Combo1->itemText(1), QString("Family"));
        QCOMPARE(root(w)->text(0), QString("Practice"));
        // Twenty, not twenty-one: the card in Family is not counted into its parent folder.
        QCOMPARE(root(w)->childCount(), 20);
        root(w)->setCheckState(0, Qt::Checked);
        env->answers << vbYes;
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QStringList expected;
        for (int i = 1; i <= 20; ++i) expected << QString("Last%1, Pat").arg(i);
        QCOMPARE(column("SELECT ShownName FROM Contacts WHERE ContID > 10 ORDER BY ContID"), expected);
        QCOMPARE(env->boxTexts().last(), QString("Process Completed.  20 Outlook contacts imported."));
        w->Combo1->setCurrentIndex(1);
        emit w->Combo1->activated(1);
        QCOMPARE(nodeTexts(w->TreeView1), QStringList({"Family", "Ann Lee"}));
    }

    // A folder inside the chosen one with the same name lists and imports its own cards.
    void folderNamedLikeTheChosenOne() {
        const QString dir = env->dir() + "/Cards";
        QDir().mkpath(dir + "/Cards");
        writeCard(dir + "/top.vcf", "Top", "Tina");
        writeCard(dir + "/Cards/inner.vcf", "Inner", "Ian");
        env->fileAnswers << dir;
        frmImportContacts* w = openFromMenu();
        w->Option1[1]->click();
        QCOMPARE(w->Combo1->count(), 2);
        QCOMPARE(nodeTexts(w->TreeView1), QStringList({"Cards", "Tina Top"}));
        w->Combo1->setCurrentIndex(1);
        emit w->Combo1->activated(1);
        QCOMPARE(nodeTexts(w->TreeView1), QStringList({"Cards", "Ian Inner"}));
        root(w)->setCheckState(0, Qt::Checked);
        env->answers << vbYes;
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        // The import has to use the same folder as the list did: Ian is stored and Tina is not.
        QCOMPARE(column("SELECT ShownName FROM Contacts WHERE ContID > 10"), QStringList({"Inner, Ian"}));
    }

    // Ticking the root of a long group lets events run now and then; a group picked
    // meanwhile refills the list. The ticking then ends without touching the old items.
    void groupPickedWhileTickingAll() {
        // Lives until the end of the test, so it covers both the interrupted ticking and the
        // complete one further down.
        const EveryYieldRunsEvents pace;
        QList<skype::SkypeUser> many;
        // The group has to be long enough for the ticking to pause before its end, otherwise there
        // would be no moment at which to pick another group.
        for (int i = 0; i < 300; ++i) many << user(QString("u%1").arg(i), QString("User %1").arg(i));
        sim->groups[2] = many;
        frmImportContacts* w = openFromMenu();
        w->Option1[0]->click();
        QCOMPARE(root(w)->childCount(), 300);
        bool picked = false;
        int tickedBefore = -1;
        root(w)->setCheckState(0, Qt::Checked);
        // Once the ticking has begun, the user picks another group.
        QTimer picker;
        // With w as the context object, Qt drops the connection when the window is destroyed, so
        // the lambda cannot run on a deleted window.
        connect(&picker, &QTimer::timeout, w, [&] {
            // After the pick the tree holds a single contact, and child(i) would be null for the
            // later positions. Leaving early keeps a further timeout from reaching the loop below.
            if (picked) return;
            int ticked = 0;
            for (int i = 0; i < 300; ++i) ticked += root(w)->child(i)->checkState(0) == Qt::Checked;
            // No contact is ticked yet, so the pick would come too early. The timer fires again
            // and the count is taken anew.
            if (ticked == 0) return;
            tickedBefore = ticked;
            // Set before the pick, because listing the new group may itself run events and call
            // this lambda again.
            picked = true;
            w->Combo1->setCurrentIndex(4);
            emit w->Combo1->activated(4);
        });
        // An interval of 0 fires whenever the event loop gets to run, which puts the pick into the
        // first pause after the ticking has begun.
        picker.start(0);
        QTRY_VERIFY(picked);
        picker.stop();
        QVERIFY2(tickedBefore > 0 && tickedBefore < 300, qPrintable(QString::number(tickedBefore)));  // mid-way
        settle();  // whatever the ticking posted has run
        QCOMPARE(nodeTexts(w->TreeView1), QStringList({"Currently Online Contacts", "Carol Day"}));
        // The new items are clean: the interrupted ticking carried on neither with the new root
        // nor with its contact.
        QCOMPARE(root(w)->checkState(0), Qt::Unchecked);
        QCOMPARE(root(w)->child(0)->checkState(0), Qt::Unchecked);
        // Without a pick the whole group is ticked.
        w->Combo1->setCurrentIndex(1);
        emit w->Combo1->activated(1);
        root(w)->setCheckState(0, Qt::Checked);
        // The ticking is still under way when setCheckState returns, so the test waits for the
        // last contact and then checks that none before it was left out.
        QTRY_COMPARE(root(w)->child(299)->checkState(0), Qt::Checked);
        for (int i = 0; i < 300; ++i) QCOMPARE(root(w)->child(i)->checkState(0), Qt::Checked);
    }

    // A long folder is listed with a progress note, and the note goes when it is done.
    void longFolderListedWithProgress() {
        // Makes the listing let events run on the way. The timer below depends on that to see the
        // progress note while the click is still being handled.
        const EveryYieldRunsEvents pace;
        const QString dir = env->dir() + "/many";
        QDir().mkpath(dir);
        QFile f(dir + "/all.vcf");
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 600; ++i) f.write(QString("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Last%1;First;;;\r\nEND:VCARD\r\n").arg(i).toUtf8());
        f.close();
        env->fileAnswers << dir;
        frmImportContacts* w = openFromMenu();
        QString during;
        // Queued before the click, so it fires the first time the listing lets events run. That is
        // after 256 of the 600 contacts, hence the number in the expected note.
        QTimer::singleShot(0, w, [&] { during = StatusText(); });
        w->Option1[1]->click();
        QCOMPARE(root(w)->childCount(), 600);
        QCOMPARE(during.trimmed(), QString("Reading contacts: 256 of 600, please wait..."));
        QCOMPARE(StatusText().trimmed(), QString("Ready..."));
    }

    // Values longer than their column are cut to it (whole characters), logged, and
    // counted in the final box; no contact is lost and the run goes on.
    void longValuesAreCutNotLost() {
        const QString dir = env->dir() + "/long";
        QDir().mkpath(dir);
        // Cut to exactly 90 characters, the length the log line must name. The column takes 50.
        const QString street =
            QString("Level 12, Tower Two, International Towers, 200 Barangaroo Avenue, Barangaroo NSW 2000 Sydney").left(90);
        // 14 times 8 characters plus 8 more make 120, including the space at the end, against a
        // column of 100.
        const QString company = QString("Company ").repeated(14) + "Pty Ltd ";
        const QString mail = "firstname.middlename.lastname.department@subdomain.example";
        // 17 times 7 characters plus 7 make 126, also against a column of 100.
        const QString title = QString("Senior ").repeated(17) + "Analyst";
        // Exactly as many characters as the street column takes. A cut that counted UTF-16 units
        // would halve it, so this street must come through whole and must not be counted as
        // shortened.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(50);  // 50 characters, 100 UTF-16 units
        QFile f(dir + "/long.vcf");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Long;Lara;Maximiliana-Josephine A;;\r\nORG:" + company + "\r\nTITLE:" + title +
                 "\r\nEMAIL:" + mail + "\r\nADR;TYPE=home:;;" + street + ";Sydney;NSW;2000;Australia\r\nEND:VCARD\r\n")
                    .toUtf8());
        f.write(("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Short;Sam;;;\r\nADR;TYPE=home:;;" + emoji + ";Perth;WA;6000;\r\nEND:VCARD\r\n")
                    .toUtf8());
        f.close();
        env->fileAnswers << dir;
        frmImportContacts* w = openFromMenu();
        w->Option1[1]->click();
        root(w)->setCheckState(0, Qt::Checked);
        env->answers << vbYes;
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(column("SELECT LName FROM Contacts WHERE ContID > 10 ORDER BY ContID"), QStringList({"Long", "Short"}));
        // "Maximiliana-Josephine A" has 23 characters. The first 20 end before the last letter of
        // Josephine.
        QCOMPARE(column("SELECT Middle FROM Contacts WHERE ContID = 11"), QStringList({"Maximiliana-Josephin"}));
        QCOMPARE(column("SELECT CompName FROM Contacts WHERE ContID = 11"), QStringList({company.left(100)}));
        QCOMPARE(column("SELECT JobTitle FROM Contacts WHERE ContID = 11"), QStringList({title.left(100)}));
        // The same title goes into the lookup list, and it is cut there to the same 100 characters
        // as in the contact.
        QCOMPARE(column("SELECT Description FROM Lookup WHERE ItemID = 'TITLE'"), QStringList({title.left(100)}));
        QCOMPARE(column("SELECT Email FROM CEMail WHERE fkContID = 11"), QStringList({mail.left(50)}));
        QCOMPARE(column("SELECT Street FROM CAddress WHERE fkContID = 11 ORDER BY fkLookup"),
                 QStringList({street.left(50), street.left(50)}));  // home, and the mailing address
        QCOMPARE(column("SELECT Street FROM CAddress WHERE fkContID = 12 AND fkLookup = 'Home'"), QStringList({emoji}));
        // The cards hold five overlong values: middle name, company, title, mail address and
        // street. The count is of shortened values, not of contacts, so one card accounts for all
        // six.
        QCOMPARE(env->boxTexts().last(), QString("Process Completed.  2 Outlook contacts imported.\n6 value(s) were longer "
                                                 "than their field and were shortened; the error log names each one."));
        const QString log = errorLog(*env);
        QVERIFY2(log.contains("Card 1 of long.vcf: home street of 90 characters cut to 50"), qPrintable(log));
        QVERIFY(log.contains("Card 1 of long.vcf: company of 120 characters cut to 100"));
        QVERIFY(log.contains("Card 1 of long.vcf: middle name of 23 characters cut to 20"));
    }

    // 2.1 cards that name no character set, in a Windows code page: the import succeeds
    // and writes nothing to the error log; text the detector is unsure of reads as Windows-1252.
    void unnamedCodePagesImportWithoutErrors() {
        const QString dir = env->dir() + "/pages";
        QDir().mkpath(dir);
        QFile f(dir + "/pages.vcf");
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The names are encoded into the raw bytes of each code page, and the cards carry no
        // CHARSET, so the reader has to work out the code page from the bytes alone. The Greek
        // name is the one that Windows-1252 would turn into wrong letters.
        for (const auto& [codec, name] : {std::pair{"windows-1252", QString("Güler;Bünyamin")},
                                          std::pair{"windows-1252", QString("Peña;Martín")},
                                          std::pair{"windows-1253", QString("Παπαδόπουλος;Γιώργος")}})
            f.write("BEGIN:VCARD\r\nVERSION:2.1\r\nN:" + QStringEncoder(codec).encode(name) + "\r\nEND:VCARD\r\n");
        f.close();
        env->fileAnswers << dir;
        frmImportContacts* w = openFromMenu();
        w->Option1[1]->click();
        root(w)->setCheckState(0, Qt::Checked);
        env->answers << vbYes;
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(column("SELECT LName || ',' || FName FROM Contacts WHERE ContID > 10 ORDER BY ContID"),
                 QStringList({"Güler,Bünyamin", "Peña,Martín", "Παπαδόπουλος,Γιώργος"}));
        QCOMPARE(env->boxTexts().last(), QString("Process Completed.  3 Outlook contacts imported."));
        // The log must be empty altogether, so even a harmless remark about the guessed code page
        // would fail the test.
        QCOMPARE(errorLog(*env), QString());
    }

    void cutKeepsWholeCharacters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("cut");
        // One character that takes two UTF-16 units, a surrogate pair.
        const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("plain") << QString("abcdef") << 4 << QString("abcd");
        QTest::newRow("short") << QString("ab") << 4 << QString("ab");
        // Two characters are kept here, which are three units. A plain left(2) would end between
        // the halves of the pair and store a broken character.
        QTest::newRow("pair at the end") << "a" + smile + "b" << 2 << "a" + smile;
        QTest::newRow("pairs only") << smile + smile << 1 << smile;
    }
    // The size counts characters, not QString units, so the result may be longer in units than
    // size. A text that already fits comes back unchanged.
    void cutKeepsWholeCharacters() {
        QFETCH(QString, text);
        QFETCH(int, size);
        QFETCH(QString, cut);
        QCOMPARE(modImportContact::CutToCharacters(text, size), cut);
    }

    // Files and folders that cannot be read are named in the log and counted in a box.
    void unreadableFilesAreTold() {
        const QString dir = env->dir() + "/cards";
        QDir().mkpath(dir + "/Family");
        QFile f(dir + "/Family/good.vcf");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nEND:VCARD\r\n");
        f.close();
        // The link is created although its target does not exist, so the folder shows a .vcf entry
        // that cannot be opened.
        QVERIFY(QFile::link(dir + "/Family/nowhere.vcf", dir + "/Family/lost.vcf"));  // its file is gone
        QVERIFY(QFile::link(dir + "/nowhere.vcf", dir + "/gone.vcf"));
        env->fileAnswers << dir;
        frmImportContacts* w = openFromMenu();
        w->Option1[1]->click();
        // Two boxes for two steps: the first comes from searching the chosen folder, where
        // gone.vcf lies, the second from listing Family with its lost.vcf. Each counts only its
        // own step's files.
        QCOMPARE(env->boxTexts(), QStringList({"1 file(s) or folder(s) of the chosen folder could not be read and are not "
                                               "listed.\nThe error log names each one.",
                                               "1 file(s) in this folder could not be read and are not listed.\n"
                                               "The error log names each one."}));
        // The chosen folder has no readable card of its own, so Family is the folder listed at
        // once.
        QCOMPARE(nodeTexts(w->TreeView1), QStringList({"Family", "Ann Lee"}));
        const QString log = errorLog(*env);
        QVERIFY(log.contains("Could not read " + dir + "/gone.vcf"));
        QVERIFY(log.contains("Could not read " + dir + "/Family/lost.vcf"));
    }

    // A batch the file refuses to take (a full disk; another program reading all the
    // while) is not counted: the box says how many contacts are in the file, and why in
    // the program's words.
    void refusedCommitCountsWhatIsStored_data() {
        QTest::addColumn<bool>("fullDisk");
        QTest::addColumn<QString>("cause");
        QTest::newRow("full disk") << true << "The disk is full.";
        QTest::newRow("another program reading") << false << "The file is in use by another program.";
    }
    // Three users are ticked. Ann goes into the first batch, Bob is refused by the trigger, and
    // the last user falls into the second batch, whose commit fails. One contact is in the file,
    // and the box and the label must both say so.
    void refusedCommitCountsWhatIsStored() {
        QFETCH(bool, fullDisk);
        QFETCH(QString, cause);
        // Batches end by the count of commits below, not by how fast this machine writes.
        const HeldSteadyClock clock;
        // In milliseconds. The commit blocked by the reader gives up quickly instead of holding
        // the test for the normal waiting time.
        dao::setBusyTimeout(100);
        // Bob's write is refused: the box after it comes once Ann's batch is in the file.
        g_dbLocal.executeNative("CREATE TRIGGER refuse BEFORE INSERT ON Contacts WHEN NEW.LName = 'King' "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        frmImportContacts* w = openFromMenu();
        w->Option1[0]->click();
        root(w)->setCheckState(0, Qt::Checked);
        // The second batch's commit meets the obstacle.
        sqlite3* reader = nullptr;
        int commits = 0;
        bool slowed = false;
        // The hook is called before the statement runs, so an obstacle set up at "COMMIT" already
        // stands in the way of that very commit.
        g_dbLocal.setStatementHook([&](const QString& sql) {
            // One write as slow as a loaded machine's: the batches stay as they are.
            if (!slowed && sql.startsWith("INSERT")) {
                slowed = true;
                QThread::msleep(80);
            }
            // The counter goes up only when the statement is a COMMIT, since || stops at the first
            // true condition. The first commit passes untouched and the second meets the obstacle.
            if (sql != "COMMIT" || ++commits != 2) return;
            if (fullDisk) {
                fullvfs::g_full = true;
                return;
            }
            sqlite3_open_v2(QFile::encodeName(env->dbPath()).constData(), &reader, SQLITE_OPEN_READONLY, nullptr);
            // BEGIN alone takes no lock in SQLite. The SELECT takes the read lock, and the open
            // transaction holds it until the connection is closed.
            sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM Contacts;", nullptr, nullptr, nullptr);
        });
        env->answers << vbYes;
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        // The hook, the disk, the reader and the timeout are all put back before the first check.
        // A failing QCOMPARE leaves the function at once, and the full disk would otherwise carry
        // over into the tests that follow.
        g_dbLocal.setStatementHook({});
        fullvfs::g_full = false;
        // Closing ends the read transaction and frees the file. In the full-disk row the reader is
        // still null, which sqlite3_close accepts.
        sqlite3_close(reader);
        dao::setBusyTimeout(5000);
        QCOMPARE(commits, 2);
        // Read back from the table, and the number in the expected box is taken from this list, so
        // the message is held to what is really stored.
        const QStringList stored = column("SELECT ShownName FROM Contacts WHERE ContID > 10");
        QCOMPARE(stored, QStringList({"Lee, Ann"}));
        QCOMPARE(env->boxTexts().last(),
                 "An error occurred!\n" + cause +
                     QString("\n\nThe import stopped. %1 Skype contacts were imported before it stopped.").arg(stored.size()));
        QCOMPARE(main->Label2->text(), QString("Contacts Imported From Skype:  1"));
        QVERIFY(!g_dbLocal.inTransaction());
    }

    // Another program writing all through a long import gets its writes in while the import
    // runs, none refused: the import lets the file go between its batches. How long a batch
    // holds it is the machine's speed, measured by the waits bench, not here (a loaded or
    // sanitized run makes each batch slower). The import still says exactly what it stored.
    void anotherProgramWritesThroughALongImport() {
        constexpr int kCards = 4000;
        const QString dir = env->dir() + "/many";
        QDir().mkpath(dir);
        QFile f(dir + "/all.vcf");
        QVERIFY(f.open(QIODevice::WriteOnly));
        // arg replaces every %1 in the text, so a single number gives each card its own name,
        // phone, mail address and street.
        for (int i = 0; i < kCards; ++i)
            f.write(QString("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Last%1;First;;;\r\nTEL;TYPE=home:02 9876 %1\r\n"
                            "EMAIL;TYPE=home:a%1@example.com\r\nADR;TYPE=home:;;%1 Long Street;Some City;NSW;2000;"
                            "Australia\r\nEND:VCARD\r\n")
                        .arg(i)
                        .toUtf8());
        f.close();
        otherProgram(env->dbPath(), "CREATE TABLE OtherWrites (At INTEGER)");
        env->fileAnswers << dir;
        frmImportContacts* w = openFromMenu();
        w->Option1[1]->click();
        root(w)->setCheckState(0, Qt::Checked);

        // Both threads use these, so they are atomic. The main thread sets the two flags, the
        // writing thread raises the counters.
        std::atomic<bool> importing{false}, done{false};
        std::atomic<int> writesBefore{0}, writesDuring{0}, refused{0};
        std::thread other([&] {
            sqlite3* db = nullptr;
            // The thread opens a connection of its own and does not touch g_dbLocal, so the two
            // compete for the file as two programs would.
            sqlite3_open_v2(QFile::encodeName(env->dbPath()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            // A write waits up to ten seconds for the file. It counts as refused only if the
            // import keeps the file from it for that long.
            sqlite3_busy_timeout(db, 10000);
            while (!done) {
                // Read before the write and checked again after it. A write counts as made during
                // the import only if the import was running at both ends; one that straddles the
                // end goes into neither count.
                const bool during = importing;
                const int rc = sqlite3_exec(db, "INSERT INTO OtherWrites VALUES (1)", nullptr, nullptr, nullptr);
                if (rc != SQLITE_OK) ++refused;
                else if (during && importing) ++writesDuring;
                else if (!during) ++writesBefore;
                QThread::msleep(2);
            }
            sqlite3_close(db);
        });
        // The other program is writing before the import starts.
        QTRY_VERIFY(writesBefore > 0);
        importing = true;
        // The click returns when the import has finished, so the flag around it marks the whole
        // run.
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        importing = false;
        // Has to be set before join, because the writing loop ends on nothing else.
        done = true;
        other.join();
        QCOMPARE(refused.load(), 0);
        QVERIFY(writesDuring > 0);
        // The other program's writes cost no contact: the table, the box and the label all have to
        // show the full number of cards.
        QCOMPARE(column("SELECT COUNT(*) FROM Contacts WHERE ContID > 10"), QStringList{QString::number(kCards)});
        QCOMPARE(env->boxTexts().last(), QString("Process Completed.  %1 Outlook contacts imported.").arg(kCards));
        QCOMPARE(main->Label2->text(), QString("Contacts Imported From Outlook:  %1").arg(kCards));
    }

    // A run stopped by a full disk keeps what it wrote and says how much that was.
    void fullDiskStopsAndTells() {
        const QString dir = env->dir() + "/full";
        QDir().mkpath(dir);
        QFile f(dir + "/all.vcf");
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 400; ++i)
            f.write(QString("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Last%1;First;;;\r\nNOTE:x\r\nTITLE:Title number %1\r\n"
                            "ADR;TYPE=home:;;%1 Long Street;Some City;NSW;2000;Australia\r\nEND:VCARD\r\n")
                        .arg(i)
                        .toUtf8());
        f.close();
        env->fileAnswers << dir;
        frmImportContacts* w = openFromMenu();
        w->Option1[1]->click();
        root(w)->setCheckState(0, Qt::Checked);
        // Asks how large the file is now, in pages, because the limit set below is relative to
        // that.
        dao::Recordset pages = g_dbLocal.openRecordset("SELECT page_count FROM pragma_page_count()");
        const qlonglong now = pages.toLong("page_count");
        pages.close();
        // Leaves room for four more pages. SQLite then refuses to grow the file and reports it as
        // full, so the run fails part way on its own instead of at a commit picked by the test.
        g_dbLocal.executeNative(QString("PRAGMA max_page_count = %1").arg(now + 4));
        env->answers << vbYes;
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        const QStringList kept = column("SELECT ContID FROM Contacts WHERE ContID > 10");
        // Some contacts but not all: zero would mean that the run kept nothing, 400 that the limit
        // was never reached.
        QVERIFY(kept.size() > 0 && kept.size() < 400);
        // Only the end of the text is compared, with the number taken from the table. What went
        // before may differ with the statement that met the limit, and the joined box texts help
        // to explain a failure.
        QVERIFY2(env->boxTexts().last().endsWith(
                     QString("The import stopped. %1 Outlook contacts were imported before it stopped.").arg(kept.size())),
                 qPrintable(env->boxTexts().join(" | ").left(2000)));
    }

    void screenshot() {
        env->fileAnswers << cardFolder();
        frmImportContacts* w = openFromMenu();
        w->Option1[1]->click();
        root(w)->child(0)->setCheckState(0, Qt::Checked);
        const QImage img = w->grab().toImage();
        QVERIFY(!img.isNull());
        // The picture is saved only when VK_SHOTS names a folder. Otherwise the test just shows
        // that the filled window can be drawn.
        if (qEnvironmentVariableIsSet("VK_SHOTS")) img.save(qEnvironmentVariable("VK_SHOTS") + "/frmImportContacts.png");
    }
};

VK_TEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"
