// Menus, toolbars and pop-up menus of the main window; the About window and
// the splash; the rule that a dialog reloads its opener only while it is open.
#include <QLineEdit>
#include "vktest.h"
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QThread>
#include <QtTest>

#include "modaldriver.h"
#include "shell/frmAbout.h"
#include "shelltest.h"
#include "steadyclock.h"

using namespace modGeneral;

namespace {
// The search goes through all descendants of the window and gives null when no object has the
// name. Only menuItems checks for null; the other tests use the result at once, so the names in
// their rows must match real actions.
QAction* byName(frmMain& w, const QString& name) { return w.findChild<QAction*>(name); }
}  // namespace

// Each private slot is a test on its own, and a slot ending in _data supplies the rows for the
// slot of the same name. The tests build a TestEnv first, then the main window where they need
// one. Openers are registered for the whole process, not for one window, so the order matters: an
// opener registered after the window is built counts only once updateCommandAvailability has run.
class TstCommands : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before every test and before every data row. Many openers registered here
    // are lambdas holding references to a test's local variables, so they must not reach the next
    // test, and the tests of disabled commands rely on starting with no opener.
    void init() {
        resetGlobals();
        clearOpeners(kAllWindows);
    }

    // Captions are compared to the letter, with the blank before the dots and the & of a mnemonic.
    // The rows have no tag, which is why the test puts the action's name into its message when the
    // action is not found.
    void menuItems_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::newRow("") << "mnuImportContacts" << "Import Contacts" << "";
        QTest::newRow("") << "mnuFileCompDB" << "Compact/Repair Database" << "";
        QTest::newRow("") << "mnuFileBackupDB" << "Backup Data ..." << "";
        QTest::newRow("") << "mnuFileRestoreDB" << "Restore Data ..." << "";
        QTest::newRow("") << "mnuFilePrint" << "Print" << "Ctrl+P";
        QTest::newRow("") << "mnuFileExit" << "E&xit" << "";
        QTest::newRow("") << "mnuEditDelete" << "Delete Item" << "Ctrl+E";
        QTest::newRow("") << "mnuEditNewName" << "Contact ..." << "Ctrl+N";
        QTest::newRow("") << "mnuEditNewProject" << "Project ..." << "Ctrl+R";
        QTest::newRow("") << "mnuEditNewNote" << "Note ..." << "Ctrl+O";
        QTest::newRow("") << "mnuEditNewToDo" << "To Do ..." << "Ctrl+T";
        QTest::newRow("") << "mnuEditNewAppt" << "Appointment ..." << "Ctrl+A";
        QTest::newRow("") << "mnuEditNewConsultant" << "Consultant" << "";
        QTest::newRow("") << "mnuEditStatus" << "Add/Edit Status" << "";
        QTest::newRow("") << "mnuEditServices" << "Add/Edit Services" << "";
        QTest::newRow("") << "mnuEditPrefer" << "Preferences" << "";
        QTest::newRow("") << "mnuEditPwd" << "Set/Edit Password" << "";
        QTest::newRow("") << "mnuViewHome" << "Home" << "Ctrl+H";
        QTest::newRow("") << "mnuViewNames" << "Contacts" << "F4";
        QTest::newRow("") << "mnuViewProj" << "Projects" << "F5";
        QTest::newRow("") << "mnuViewCal" << "Calendar" << "F6";
        QTest::newRow("") << "mnuViewToDo" << "To Do" << "F7";
        QTest::newRow("") << "mnuViewConsultants" << "Consultants" << "";
        QTest::newRow("") << "mnuViewCQry" << "Contact Query (User Defined)" << "F2";
        QTest::newRow("") << "mnuViewPQry" << "Project Query (User Defined)" << "F3";
        QTest::newRow("") << "mnuHelpFiles" << "Velkor Management Help" << "F1";
        QTest::newRow("") << "mnuHelpAbout" << "About ..." << "";
    }
    void menuItems() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        TestEnv env(TestEnv::Db::None);
        frmMain w;
        QAction* a = byName(w, name);
        QVERIFY2(a, qPrintable(name));
        QCOMPARE(a->text(), caption);
        // An empty string makes an empty QKeySequence, equal to that of an action without a
        // shortcut. A row with "" therefore also fails when a command gains a shortcut.
        QCOMPARE(a->shortcut(), QKeySequence(shortcut));
    }

    // Whole lists are compared, so an entry added, removed or moved fails the test. Separators are
    // written as "-" to fix the grouping too. Only the first level is listed: commands such as
    // Compact/Repair Database, checked in menuItems, do not appear here.
    void menuBarHoldsFourMenusOnly() {
        TestEnv env(TestEnv::Db::None);
        frmMain w;
        QStringList top;
        for (QAction* a : w.menuBar()->actions()) top << a->text();
        QCOMPARE(top, QStringList({"&File", "&Edit", "&View", "&Help"}));
        QStringList file;
        for (QAction* a : w.mnuFile->actions()) file << (a->isSeparator() ? "-" : a->text());
        QCOMPARE(file, QStringList({"Import Contacts", "Database Utilities", "-", "Print", "-", "E&xit"}));
        QStringList edit;
        for (QAction* a : w.mnuEdit->actions()) edit << (a->isSeparator() ? "-" : a->text());
        QCOMPARE(edit, QStringList({"Delete Item", "-", "New", "-", "Add/Edit Status", "Add/Edit Services", "-",
                                    "Preferences", "Set/Edit Password"}));
    }

    void toolbarButtons() {
        TestEnv env(TestEnv::Db::None);
        frmMain w;
        // The key is the string kept in the action's data. It is separate from the caption: the
        // button reading "Schedule" has the key "Cal".
        struct B {
            QAction* a;
            const char* caption;
            const char* key;
            const char* tip;
        };
        const B buttons[] = {{w.tbrHome, "Home", "Home", "Go To Home Screen"},
                             {w.tbrNew, "New", "New", "Add A New Item"},
                             {w.tbrNames, "Contacts", "Names", "View The Names Listing Screen"},
                             {w.tbrPrj, "Project", "Prj", "View The Projects Screen"},
                             {w.tbrCal, "Schedule", "Cal", "View The Calendar Screen"},
                             {w.tbrToDo, "To Do", "ToDo", "View The To Do List Screen"},
                             {w.tbrPrint, "Print", "Print", "Print The Currently Active Item"}};
        for (const B& b : buttons) {
            QCOMPARE(b.a->text(), QString(b.caption));
            QCOMPARE(b.a->data().toString(), QString(b.key));
            QCOMPARE(b.a->toolTip(), QString(b.tip));
        }
        QStringList drop;
        for (QAction* a : w.tbrNewMenu->actions()) drop << (a->isSeparator() ? "-" : a->text());
        QCOMPARE(drop, QStringList({"Contact ...", "Project ...", "-", "Consultant...", "-", "Note ...", "To Do ...",
                                    "Appointment ..."}));
        // The popup mode belongs to the button the toolbar made for the action, not to the action,
        // so the widget has to be fetched. MenuButtonPopup gives the arrow its own area, and a
        // click on the button proper triggers tbrNew without opening the list.
        auto* newButton = qobject_cast<QToolButton*>(w.tbrMain->widgetForAction(w.tbrNew));
        QVERIFY(newButton);
        QCOMPARE(newButton->popupMode(), QToolButton::MenuButtonPopup);
    }

    void commandsWithoutTheirWindowAreDisabled() {
        TestEnv env(TestEnv::Db::None);
        frmMain w;
        for (QAction* a : {w.mnuViewNames, w.mnuEditNewAppt, w.mnuEditPrefer, w.mnuImportContacts, w.mnuFileCompDB,
                           w.tbrNames, w.tbrCal, w.drpAppt, w.tbrHome})
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        // An empty function is enough, because a command's availability depends on an opener being
        // registered and not on what it does.
        screens::registerOpener(screens::kNames, [] {});
        screens::registerOpener(screens::kCalMnth, [] {});
        screens::registerOpener(screens::kAppt, [] {});
        // The window was built before these openers were registered, so its commands stay disabled
        // until it looks again.
        w.updateCommandAvailability();
        for (QAction* a : {w.mnuViewNames, w.tbrNames, w.mnuViewCal, w.tbrCal, w.mnuEditNewAppt, w.drpAppt})
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
        // No opener was registered for the projects window, so its command stays disabled:
        // availability is decided window by window.
        QVERIFY(!w.mnuViewProj->isEnabled());
        // Exit, Help and About are always there.
        QVERIFY(w.mnuFileExit->isEnabled());
        QVERIFY(w.mnuHelpFiles->isEnabled());
        QVERIFY(w.mnuHelpAbout->isEnabled());
    }

    void viewCommandClosesOtherWindowsFirst() {
        TestEnv env(TestEnv::Db::None);
        frmMain w;
        w.show();
        auto* dialog = new QWidget;
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // Registering the form makes it one of the windows a view command closes; it stands for a
        // dialog left open over the screen.
        RegisterForm(dialog);
        dialog->show();
        QPointer<QWidget> guard(dialog);
        // Starts as true, so the test also fails when the opener never runs.
        bool dialogOpenAtLoad = true;
        // The opener looks at the dialog at the moment the new screen loads, which proves the
        // order: a dialog closed only after the load would still be open here.
        screens::registerOpener(screens::kProjects, [&] {
            dialogOpenAtLoad = screens::IsOpen(guard);
            auto* screen = new QWidget;
            RegisterForm(screen);
            frmMain::instance()->showMainScreen(screen);
        });
        // trigger() does nothing on a disabled action, so the command must first be made available
        // for the opener just registered.
        w.updateCommandAvailability();
        w.mnuViewProj->trigger();
        QVERIFY(!dialogOpenAtLoad);
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
        QVERIFY(w.mdiArea()->subWindowList()[0]->isMaximized());
        // The toolbar's button does the same.
        w.tbrPrj->trigger();
        // The second command runs the opener again and makes another screen. A closed window may
        // still wait for its deferred deletion, and no event loop runs here, so the deletions are
        // carried out by hand before the windows are counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
    }

    // The message column holds the text up to the line break; the test adds the closing line
    // shared by all. Some messages have two blanks after "occurred" and some one, and both are
    // compared as they stand. The source is not always made from the action's name: the consultant
    // row logs mnuEditNewConsultantName_Click.
    void commandFailureIsLoggedAndShown_data() {
        QTest::addColumn<screens::Window>("window");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("message");
        QTest::newRow("home") << screens::kHome << "mnuViewHome" << "frmMain.mnuViewHome_Click"
                              << "An un-known error occurred  while opening the Home Screen!";
        QTest::newRow("names") << screens::kNames << "mnuViewNames" << "frmMain.mnuViewNames_Click"
                               << "An un-known error occurred  while opening the Names Screen!";
        QTest::newRow("calendar") << screens::kCalMnth << "mnuViewCal" << "frmMain.mnuViewCal_Click"
                                  << "An un-known error occurred while opening the Calendar Screen!";
        QTest::newRow("contact query") << screens::kContQry << "mnuViewCQry" << "frmMain.mnuViewCQry_Click"
                                       << "An un-known error occurred while opening the Contact Query Screen!";
        QTest::newRow("new note") << screens::kNotes << "mnuEditNewNote" << "frmMain.mnuEditNewNote_Click"
                                  << "An un-known error occurred  while opening the Notes/Calls dialog!";
        QTest::newRow("new consultant") << screens::kNewConsultant << "mnuEditNewConsultant"
                                        << "frmMain.mnuEditNewConsultantName_Click"
                                        << "An un-known error occurred while opening the New Consultant Name dialog!";
    }
    void commandFailureIsLoggedAndShown() {
        QFETCH(screens::Window, window);
        QFETCH(QString, action);
        QFETCH(QString, source);
        QFETCH(QString, message);
        TestEnv env(TestEnv::Db::None);
        // Registered before the window is built, so the command is available without a further
        // call. The error is thrown inside the opener and has to be caught by the command that
        // called it.
        screens::registerOpener(window, [] { throw VbError{3078, "Table not found."}; });
        // A window that already has an opener for new items gets a throwing one there as well, so
        // the failure comes about whichever of the two the command calls.
        const bool newItem = screens::hasNewItemOpener(window);
        if (newItem)
            screens::registerNewItemOpener(window, [](const screens::ItemPreset&, const QString&) {
                throw VbError{3078, "Table not found."};
            });
        frmMain w;
        byName(w, action)->trigger();
        // The log line holds source, number and text, each in quotes, and the number has a blank
        // before it inside its quotes.
        QVERIFY(errorLog(env).contains("\"" + source + "\",\" 3078\",\"Table not found.\""));
        QCOMPARE(env.boxTexts(), QStringList{message + "\nSorry for the inconvenience"});
        QCOMPARE(env.boxes[0].title, kAppTitle);
        QCOMPARE(env.boxes[0].style, int(vbOKOnly));
    }

    // newItem tells which of the two openers the command must use: false for the plain opener,
    // true for the one that takes a preset.
    void newItemCommandsOpenNewItems_data() {
        QTest::addColumn<screens::Window>("window");
        QTest::addColumn<QString>("dropKey");
        QTest::addColumn<bool>("newItem");
        QTest::newRow("contact") << screens::kNewName << "drpName" << false;
        QTest::newRow("project") << screens::kNewProject << "drpPrj" << false;
        QTest::newRow("consultant") << screens::kNewConsultant << "drpCst" << false;
        QTest::newRow("note") << screens::kNotes << "drpNote" << true;
        QTest::newRow("to do") << screens::kToDo << "drpToDo" << true;
        QTest::newRow("appointment") << screens::kAppt << "drpAppt" << true;
    }
    void newItemCommandsOpenNewItems() {
        QFETCH(screens::Window, window);
        QFETCH(QString, dropKey);
        QFETCH(bool, newItem);
        TestEnv env(TestEnv::Db::None);
        // Both kinds of opener are registered for every row and counted apart. A command that
        // takes the wrong way, or opens twice, shows in the numbers: the note row needs opened 0
        // and openedNew 1.
        int opened = 0;
        int openedNew = 0;
        screens::registerOpener(window, [&] { ++opened; });
        // A new item is linked to no record: none is shown.
        screens::registerNewItemOpener(window, [&](const screens::ItemPreset& p, const QString&) {
            QVERIFY(!p.contact && !p.project && !p.consultant);
            // A failed QVERIFY leaves only this lambda, before the count goes up, so a preset with
            // a record in it also fails the count below.
            ++openedNew;
        });
        frmMain w;
        w.updateCommandAvailability();
        byName(w, dropKey)->trigger();
        // The opener holds references to this function's variables. It is removed before the
        // comparisons, because a failed QCOMPARE returns at once.
        screens::registerNewItemOpener(window, {});
        QCOMPARE(opened, newItem ? 0 : 1);
        QCOMPARE(openedNew, newItem ? 1 : 0);
        // Dialogs open over the screen: nothing is closed.
        QCOMPARE(env.boxes.size(), 0);
    }

    void newButtonItselfDoesNothing() {
        TestEnv env(TestEnv::Db::None);
        int opened = 0;
        // Each window offered in the drop-down gets a counting opener, so a button that ran one of
        // them itself would raise the count above 0.
        for (screens::Window n : {screens::kNewName, screens::kNewProject, screens::kNotes, screens::kToDo, screens::kAppt,
                                  screens::kNewConsultant})
            screens::registerOpener(n, [&] { ++opened; });
        frmMain w;
        w.tbrNew->trigger();
        QCOMPARE(opened, 0);
    }

    // An empty opens means that no print window may open and the message box must appear instead.
    void printFollowsTheScreenCode_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("opens");
        QTest::newRow("contact") << "CEnt" << "frmPrintContact";
        QTest::newRow("project") << "PEnt" << "frmPrintProject";
        QTest::newRow("consultant") << "TEnt" << "";
        QTest::newRow("home") << "Home" << "";
    }
    void printFollowsTheScreenCode() {
        QFETCH(QString, code);
        QFETCH(QString, opens);
        TestEnv env(TestEnv::Db::None);
        QStringList opened;
        // The window's name and the key it receives are joined into one string, so a single
        // comparison checks both: the contact row expects "frmPrintContact 12".
        screens::registerKeyedOpener(screens::kPrintContact, [&](long key) { opened << QString("frmPrintContact %1").arg(key); });
        screens::registerKeyedOpener(screens::kPrintProject, [&](long key) { opened << QString("frmPrintProject %1").arg(key); });
        // The openers refer to opened, and a failed check returns early, so a guard removes them
        // on every way out. It is declared after opened and so runs before that list is destroyed.
        const auto unregister = qScopeGuard([] {
            screens::registerKeyedOpener(screens::kPrintContact, {});
            screens::registerKeyedOpener(screens::kPrintProject, {});
        });
        frmMain w;
        // The record window shown: the sheet is of its record.
        QWidget record;
        record.show();
        // The key 12 is tied to the screen code and the window showing the record. Print finds it
        // through the code in g_strActiveForm, so the two codes have to agree.
        screens::registerShownRecord(code, &record, 12);
        g_strActiveForm = code;
        // The print command must be enabled for trigger() to have an effect; here it is done by
        // hand, since no real record screen is loaded.
        w.setRecordCommandsEnabled(true);
        w.mnuFilePrint->trigger();
        if (opens.isEmpty()) {
            QVERIFY(opened.isEmpty());
            QCOMPARE(env.boxes.size(), 1);
            QCOMPARE(env.boxes[0].prompt, QString("Printing is available for a Contact Persons details and a Projects "
                                                  "details.\nPlease select these modules if you wish to print details."));
            QCOMPARE(env.boxes[0].title, QString("Printing"));
            QCOMPARE(env.boxes[0].style, int(vbOKCancel));
        } else {
            QCOMPARE(opened, QStringList{opens + " 12"});
            QCOMPARE(env.boxes.size(), 0);
        }
    }

    void recordCommandsChangeTogether() {
        TestEnv env(TestEnv::Db::None);
        frmMain w;
        w.setRecordCommandsEnabled(true);
        QVERIFY(w.mnuFilePrint->isEnabled() && w.mnuEditDelete->isEnabled() && w.tbrPrint->isEnabled());
        // This function takes no window, so it must find the main window itself and switch off the
        // same three commands that the method above switched on.
        DisablePrintDelete();
        QVERIFY(!w.mnuFilePrint->isEnabled() && !w.mnuEditDelete->isEnabled() && !w.tbrPrint->isEnabled());
    }

    // The type is what the delete window must receive. It is 0 where the answer is No, where the
    // screen has no record to delete and where the record window is closed; an empty prompt means
    // that no question may be asked.
    void deleteItemAsks_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("type");  // handed to the delete window; 0 none
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("shown");  // the record window is open
        QTest::newRow("contact yes") << "CEnt" << int(vbYes) << 1
                                     << "Are you sure you want to DELETE this Contact File\nand all of their related "
                                        "components and files?\nThis deletion is final and cannot be reversed!"
                                     << "Warning : Deleting Contact Files" << true;
        QTest::newRow("project yes") << "PEnt" << int(vbYes) << 2
                                     << "Are you sure you want to DELETE this Project File\nand all of it's related "
                                        "components and files?\nThis deletion is final and cannot be reversed!"
                                     << "Warning : Deleting Project Files" << true;
        QTest::newRow("consultant no") << "TEnt" << int(vbNo) << 0
                                       << "Are you sure you want to DELETE this Consultant File\nand all of their "
                                          "related components and files?\nThis deletion is final and cannot be reversed!"
                                       << "Warning : Deleting Consultant Files" << true;
        QTest::newRow("home") << "Home" << int(vbYes) << 0 << "" << "" << true;
        // A contact record closed meanwhile: nothing to delete, nothing asked.
        QTest::newRow("contact closed") << "CEnt" << int(vbYes) << 0 << "" << "" << false;
    }
    void deleteItemAsks() {
        QFETCH(QString, code);
        QFETCH(int, answer);
        QFETCH(int, type);
        QFETCH(QString, prompt);
        QFETCH(QString, title);
        QFETCH(bool, shown);
        TestEnv env(TestEnv::Db::None);
        // Both start at 0, so a delete window that is never opened compares equal to type 0 and
        // key 0.
        int handed = 0;
        long handedKey = 0;
        screens::setDeleteOpener([&](int t, long key) {
            handed = t;
            handedKey = key;
        });
        frmMain w;
        // The record window shown: the delete is for its record.
        QWidget record;
        record.show();
        // The key is made from the type so that it differs by row: 41 for the contact, 42 for the
        // project. A null window stands for a record that was closed, although the code and the
        // key are still registered.
        screens::registerShownRecord(code, shown ? &record : nullptr, 40 + type);
        g_strActiveForm = code;
        w.setRecordCommandsEnabled(true);
        // The answer has to be waiting before the command runs, because the question is asked and
        // answered inside trigger(). Rows without a question leave it unused.
        env.answers << answer;
        w.mnuEditDelete->trigger();
        QCOMPARE(handed, type);
        QCOMPARE(handedKey, type ? 40L + type : 0L);
        if (prompt.isEmpty()) {
            QCOMPARE(env.boxes.size(), 0);
        } else {
            QCOMPARE(env.boxes.size(), 1);
            QCOMPARE(env.boxes[0].prompt, prompt);
            QCOMPARE(env.boxes[0].title, title);
            QCOMPARE(env.boxes[0].style, int(vbCritical | vbYesNo));
        }
    }

    // The help page describes the menus the main window has, each one, and no other.
    void helpDescribesTheMenusThereAre() {
        TestEnv env(TestEnv::Db::None);
        frmMain w;
        QStringList menus;
        // The & that marks the mnemonic is taken out, since the help page writes the plain name:
        // "&File" becomes "File".
        for (QAction* a : w.menuBar()->actions())
            if (a->menu() && a->isVisible()) menus << a->text().remove('&');
        // The page is read from the source tree, not from the test's own directory, so the test
        // checks the text that is edited.
        QFile f(VK_SOURCE_DIR "/resources/Help/VKHelp.html");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(f.readAll());
        QStringList described;
        // Only a heading of exactly this form counts as a description: "<h2>The File menu</h2>"
        // gives "File". The list is then compared with the menu bar in order, so a heading that is
        // doubled or out of place fails as well.
        static const QRegularExpression named(R"(<h2>The (\w+) menu</h2>)");
        for (auto it = named.globalMatch(page); it.hasNext();) described << it.next().captured(1);
        QCOMPARE(described, menus);
        // Takes the word before "menu" or "menus" anywhere in the page. "File menu" gives "File",
        // which is in the bar, and "the menu" gives "the", which is let through. Any other word
        // fails, also "The" with a capital, so the wording of the page has to keep to this.
        static const QRegularExpression anyMenu(R"(\b(\w+) menus?\b)");
        for (auto it = anyMenu.globalMatch(page); it.hasNext();) {
            const QString word = it.next().captured(1);
            QVERIFY2(menus.contains(word) || word == "the", qPrintable("help names a \"" + word + "\" menu"));
        }
    }

    // Every menu shortcut reaches its command while a text box of the main window has
    // the focus, also where the box has a key binding of its own (Ctrl+E, Ctrl+A, Ctrl+H).
    void menuShortcutsWinOverTextBoxes_data() {
        QTest::addColumn<QString>("box");
        QTest::newRow("line box") << "line";
        QTest::newRow("address box") << "plain";
    }
    void menuShortcutsWinOverTextBoxes() {
        QFETCH(QString, box);
        TestEnv env(TestEnv::Db::None);
        frmMain w;
        // The two kinds of box handle keys in their own ways, so both are tried. The casts give
        // the two branches of the choice one common type.
        QWidget* edit = box == "line" ? static_cast<QWidget*>(new QLineEdit("some text", w.centralWidget()))
                                      : static_cast<QWidget*>(new QPlainTextEdit("some\ntext", w.centralWidget()));
        w.show();
        w.activateWindow();
        // Focus and shortcuts work only in the active window, so the keys must wait until the
        // window has become active.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        edit->show();
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QList<QAction*> withKeys;
        for (QAction* a : w.menuBar()->findChildren<QAction*>()) {
            if (a->shortcut().isEmpty()) continue;
            // A null receiver removes every connection of the signal, so no command opens a window
            // or closes the main one. It has to happen before the spies are made below, or they
            // would be cut off too.
            QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);  // count, do not run
            // Qt does not fire the shortcut of a disabled action, and with no openers registered
            // many commands start out disabled.
            a->setEnabled(true);
            withKeys << a;
        }
        // menuItems lists 15 commands with a shortcut. Without this lower bound, a search that
        // found no actions would let the loop below pass without testing anything.
        QVERIFY(withKeys.size() >= 15);
        QStringList missed;
        for (QAction* a : withKeys) {
            QSignalSpy spy(a, &QAction::triggered);
            // Each shortcut is a single key combination, so the first entry of the sequence is the
            // whole of it.
            const QKeyCombination k = a->shortcut()[0];
            QTest::keyClick(edit, k.key(), k.keyboardModifiers());
            // Exactly one signal is wanted: none means the box kept the key for itself. The misses
            // are gathered so that one run names them all.
            if (spy.count() != 1) missed << a->shortcut().toString();
        }
        QVERIFY2(missed.isEmpty(), qPrintable(missed.join(", ")));
        QVERIFY(edit->hasFocus());
    }

    // The tool strip is 450 twips high, with every button's caption and icon whole in it.
    void toolStripHeight() {
        TestEnv env(TestEnv::Db::None);
        frmMain w;
        // The smallest allowed window leaves the strip the least width, where captions would be
        // cut first.
        w.resize(w.minimumSize());
        w.show();
        QApplication::processEvents();
        auto* strip = w.findChild<QToolBar*>("CoolBar1");
        QVERIFY(strip);
        // At 96 dots per inch a pixel is 15 twips, and 450 / 15 = 30.
        QCOMPARE(strip->height(), 30);
        for (QToolButton* b : strip->findChildren<QToolButton*>()) {
            // Hidden buttons and those without a caption are passed over, as they have no text
            // that could be cut.
            if (!b->isVisibleTo(&w) || b->text().isEmpty()) continue;
            // QRect::bottom() is the last row inside the rectangle: a button at top 0 with height
            // 30 has bottom 29, which is below 30 and fits. The two pixels added to the font's
            // height keep the caption clear of the edges.
            QVERIFY2(b->geometry().bottom() < b->parentWidget()->height() && b->height() >= b->fontMetrics().height() + 2,
                     qPrintable(QString("%1: %2 in %3").arg(b->text()).arg(b->geometry().bottom()).arg(b->parentWidget()->height())));
            QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) < b->width(), qPrintable(b->text()));
            // A button's geometry is relative to its parent, which need not be the strip itself,
            // so the position is mapped to the strip before it is tested.
            const QRect inStrip(b->mapTo(strip, QPoint(0, 0)), b->size());
            QVERIFY2(strip->rect().contains(inStrip), qPrintable(b->text()));
        }
        auto* search = w.findChild<QLineEdit*>("txtSrch");
        QVERIFY(search->height() >= search->fontMetrics().height() + 2);
    }

    void helpOpensThePage() {
        TestEnv env(TestEnv::Db::None);
        frmMain w;
        w.mnuHelpFiles->trigger();
        // env.opened collects what the program hands to the desktop, so the path can be compared
        // without a browser. It lies in the test's own directory.
        QCOMPARE(env.opened, QStringList{env.dir() + "/Help/VKHelp.html"});
        QVERIFY(env.boxes.isEmpty());
    }

    // With no program to show the page (no browser installed), F1 says so, naming the page.
    void helpWithNoBrowserSaysSo() {
        TestEnv env(TestEnv::Db::None);
        // Returning false reports that the page could not be opened. The path is still noted, to
        // show that opening was tried before the message.
        seams::setShellOpenHandler([&](const QString& p) {
            env.opened << p;
            return false;
        });
        frmMain w;
        w.show();
        // The key is sent to the window, so that F1 goes through the shortcut and not straight to
        // the action; for that the window has to be on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClick(&w, Qt::Key_F1);
        QCOMPARE(env.opened, QStringList{env.dir() + "/Help/VKHelp.html"});
        QCOMPARE(env.boxes.size(), 1);
        QVERIFY2(env.boxes[0].prompt.contains(QDir::toNativeSeparators(env.dir() + "/Help/VKHelp.html")),
                 qPrintable(env.boxes[0].prompt));
        QCOMPARE(env.boxes[0].title, kAppTitle);
        QCOMPARE(env.boxes[0].buttons(), int(vbOKOnly));
    }

    // The desktop's opener found no program to show the page (it ends with an error at once,
    // as xdg-open does with no browser installed): F1 says so. One that opens it says nothing.
    void helpSaysWhenTheDesktopFindsNoProgram_data() {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("said");
        QTest::newRow("no browser") << 3 << true;
        QTest::newRow("opening failed") << 4 << true;
        QTest::newRow("shown") << 0 << false;
    }
    void helpSaysWhenTheDesktopFindsNoProgram() {
        QFETCH(int, exitCode);
        QFETCH(bool, said);
        TestEnv env(TestEnv::Db::None);
        seams::setShellOpenHandler({});  // the real hand-over to the desktop
        const QString bin = env.dir() + "/bin";
        QVERIFY(QDir().mkpath(bin));
        QFile opener(bin + "/xdg-open");
        QVERIFY(opener.open(QIODevice::WriteOnly));
        // The script writes its first argument to the file "asked" and ends with the given code.
        // QString::arg replaces only % followed by a digit, so the %s meant for printf stays: with
        // exit code 3 the last line reads "exit 3".
        opener.write(QString("#!/bin/sh\nprintf '%s' \"$1\" > '%1/asked'\nexit %2\n").arg(env.dir()).arg(exitCode).toUtf8());
        opener.close();
        // Without the execute permission the file would not be found as a program.
        QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        // PATH holds only this directory, so the desktop's own xdg-open cannot be reached. The
        // script still runs, because it names /bin/sh by its full path.
        qputenv("PATH", bin.toUtf8());
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClick(&w, Qt::Key_F1);
        // Put back straight after the key, before the checks that may return early. The opener
        // must therefore be looked up while the key is being handled.
        qputenv("PATH", path);
        QFile asked(env.dir() + "/asked");
        // The script runs as a process of its own, so its file appears some time after the key;
        // the check is repeated until it does.
        QTRY_VERIFY(asked.exists());
        QVERIFY(asked.open(QIODevice::ReadOnly));
        // Compared as URLs and not as text, so that differences in encoding that mean the same
        // address do not matter.
        QCOMPARE(QUrl(QString::fromUtf8(asked.readAll())), QUrl::fromLocalFile(env.dir() + "/Help/VKHelp.html"));
        // The message depends on the exit code, which is known only after the process has ended,
        // so the count of boxes is waited for.
        QTRY_COMPARE(env.boxes.size(), said ? 1 : 0);
        if (said)
            QVERIFY2(env.boxes[0].prompt.contains(QDir::toNativeSeparators(env.dir() + "/Help/VKHelp.html")),
                     qPrintable(env.boxes[0].prompt));
    }

    // The page says nothing of commands that cannot be chosen: every window is built.
    void helpSaysNoCommandIsMissing() {
        QFile f(VK_SOURCE_DIR "/resources/Help/VKHelp.html");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(f.readAll());
        QVERIFY2(!page.contains("not part of the program yet") && !page.contains("cannot be chosen"),
                 "the page speaks of windows that are not built");
    }

    void aboutShowsVersionAndCloseButton() {
        TestEnv env(TestEnv::Db::None);
        frmMain w;
        QString version;
        // Each flag starts with the opposite of the value wanted, so the test fails if the
        // function below never runs.
        bool closeVisible = false, progressVisible = true, owned = true;
        // The About window is modal, so trigger() does not return until it is closed. The driver
        // must exist beforehand; it acts on the open window, and what is needed later is copied
        // out, as the window may then be gone.
        ModalDriver driver([&](QWidget* dlg) {
            auto* about = qobject_cast<frmAbout*>(dlg);
            QVERIFY(about);
            version = about->lblVersion->text();
            closeVisible = about->cmdClose->isVisible();
            progressVisible = about->Label4->isVisible();
            owned = about->parentWidget() != nullptr;
            QTest::mouseClick(about->Label3, Qt::LeftButton);
            // This click ends the modal window; without it trigger() would keep waiting.
            about->cmdClose->click();
        });
        w.mnuHelpAbout->trigger();
        QCOMPARE(driver.count, 1);
        QCOMPARE(version, QString("Version / Build %1.%2.%3").arg(VK_VERSION_MAJOR).arg(VK_VERSION_MINOR).arg(VK_VERSION_PATCH));
        QVERIFY(closeVisible);
        QVERIFY(!progressVisible);
        QVERIFY(!owned);
        QCOMPARE(env.opened, QStringList{frmAbout::kWebAddress});
    }

    void splashGainsAPointEveryHalfSecond() {
        TestEnv env(TestEnv::Db::None);
        QStringList texts;
        QList<double> pauses;
        QPointer<frmAbout> shown;
        // The hook receives the length of each wait in seconds. It is the one chance to look at
        // the splash while it shows, because runSplash returns only when the splash is over.
        frmAbout::setPauseHook([&](double s) {
            pauses << s;
            for (QWidget* tl : QApplication::topLevelWidgets())
                if (auto* a = qobject_cast<frmAbout*>(tl); a && a->isVisible()) {
                    shown = a;
                    texts << a->Label4->text();
                    QVERIFY(!a->cmdClose->isVisible());
                    QVERIFY(a->Label4->isVisible());
                }
        });
        frmAbout::runSplash();
        // The hook refers to local variables, so it is taken away before the first check that
        // could leave the function.
        frmAbout::setPauseHook({});
        // Four waits of half a second make two seconds. The caption gains its point between waits,
        // so the first wait sees none and the fourth sees three.
        QCOMPARE(pauses, QList<double>({0.5, 0.5, 0.5, 0.5}));
        QCOMPARE(texts, QStringList({"Starting now, please wait", "Starting now, please wait.",
                                     "Starting now, please wait..", "Starting now, please wait..."}));
        QVERIFY(!shown);  // closed and gone
        // An override cursor left set would stay in force for the whole application after the
        // splash.
        QVERIFY(!QApplication::overrideCursor());
    }

    // The work given to the splash runs once, while it shows after its first half second,
    // and its time is taken off the next wait: the splash still lasts two seconds.
    void theSplashsWorkRunsOnceWhileItShows() {
        TestEnv env(TestEnv::Db::None);
        // The steady clock is held so that only the SteadySleep below counts as time spent. With
        // real time running on, the second wait would not come out at 0.4.
        const HeldSteadyClock clock;
        QList<double> pauses;
        frmAbout::setPauseHook([&](double s) { pauses << s; });
        int runs = 0;
        QString shownThen;
        frmAbout::runSplash([&] {
            ++runs;
            // The caption is read from inside the work. One point in it shows that the first wait
            // was over and the second had not yet begun.
            for (QWidget* tl : QApplication::topLevelWidgets())
                if (auto* a = qobject_cast<frmAbout*>(tl); a && a->isVisible()) shownThen = a->Label4->text();
            SteadySleep(100);
        });
        frmAbout::setPauseHook({});
        QCOMPARE(runs, 1);
        QCOMPARE(shownThen, QString("Starting now, please wait."));
        QCOMPARE(pauses.size(), 4);
        QCOMPARE(pauses[0], 0.5);
        // The work took 100 ms, so 0.5 - 0.1 = 0.4 is left of the second wait. QCOMPARE allows for
        // rounding in doubles, so the result need not match bit for bit.
        QCOMPARE(pauses[1], 0.4);
        QCOMPARE(pauses[2], 0.5);
        QCOMPARE(pauses[3], 0.5);
    }

    void reloadOnlyWhileTheOpenerIsOpen() {
        TestEnv env(TestEnv::Db::None);
        frmMain w;
        w.show();
        int runs = 0;
        auto reload = [&](QWidget*) { ++runs; };

        auto* screen = new QWidget;
        w.showMainScreen(screen);
        // A QPointer turns null when its object is destroyed, so it can be asked about a window
        // that no longer exists.
        QPointer<QWidget> opener(screen);
        QVERIFY(screens::ReloadIfOpen(opener, reload));
        // Hidden in the notification area: the screen is still open.
        w.hide();
        QVERIFY(screens::ReloadIfOpen(opener, reload));
        w.show();
        // showMainScreen puts the screen into an MDI subwindow, which is then its parent; that one
        // is closed, as a user would do it.
        qobject_cast<QMdiSubWindow*>(screen->parentWidget())->close();
        QVERIFY(!screens::ReloadIfOpen(opener, reload));  // closed, deletion pending
        // Without a running event loop the pending deletion is not carried out, so it is forced
        // here to reach the second state: the screen is gone and the pointer is null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!opener);
        QVERIFY(!screens::ReloadIfOpen(opener, reload));
        // The reload ran for the visible and for the hidden window, and for neither of the two
        // calls after the close.
        QCOMPARE(runs, 2);

        // This window lacks the delete-on-close attribute, so after close() it still exists,
        // merely hidden. That tests "closed" apart from "destroyed", which follows with the
        // delete.
        auto* dialog = new QWidget;
        QPointer<QWidget> dlg(dialog);
        dialog->show();
        QVERIFY(screens::ReloadIfOpen(dlg, reload));
        dialog->close();
        QVERIFY(!screens::ReloadIfOpen(dlg, reload));
        delete dialog;
        QVERIFY(!screens::ReloadIfOpen(dlg, reload));
        QCOMPARE(runs, 3);
    }

    void statusStrip() {
        TestEnv env(TestEnv::Db::None);
        frmMain w;
        QCOMPARE(w.lblStatus->text(), QString(" Ready ..."));
        // The second argument adds ", please wait..." to the text. With an empty text and false
        // the strip returns to "Ready...", which is spelled without the blanks of the caption it
        // starts with.
        ShowStatus("Opening Database", true);
        QCOMPARE(w.lblStatus->text(), QString("Opening Database, please wait..."));
        ShowStatus(QString(), false);
        QCOMPARE(w.lblStatus->text(), QString("Ready..."));
        QCOMPARE(w.picStatus->palette().color(QPalette::Window), QColor(0, 128, 0));
        QCOMPARE(w.picStatus->height(), 25);
        // toolStripHeight shrinks the window to this size, so a smaller minimum would also make
        // that test stricter.
        QCOMPARE(w.minimumSize(), QSize(800, 600));
    }
};

VK_TEST_MAIN(TstCommands)
#include "tst_commands.moc"
