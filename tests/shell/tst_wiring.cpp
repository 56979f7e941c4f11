// The program's own opener registrations, untouched: what a user meets where a
// window is not built yet. Its command or button stays disabled, and a click
// that would open it leaves the screen as it was.
#include <QCalendarWidget>
#include "vktest.h"
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

#include "contacts/lists/RecordWindow.h"
#include "contacts/record/frmContEntry.h"
#include "widgets/reportlist.h"
#include "home/frmHome.h"
#include "appointments/frmAppt.h"
#include "contacts/lists/frmNames.h"
#include "errorlog.h"
#include "foundation/dbmaint.h"
#include "shell/frmBackRest.h"
#include "shell/frmPreference.h"
#include "shell/settings.h"
#include <QRadioButton>
#include "shelltest.h"

using namespace modGeneral;

// Runs the real main window over a TestEnv database and checks which commands and buttons are
// enabled and which screen a click, key press or database job leaves in the MDI area. The tests
// ask the screens registry what has an opener and compare that with the widgets, or open a window
// and read it back through shownScreen. Globals are reset before each test, but the registry is
// shared, so the test that empties an opener registers them again. After a step that closes
// windows, the queued deletions must be run before the shown screen is read.
class TstWiring : public QObject {
    Q_OBJECT
    static void clickFirstRow(QAbstractItemView* list) {
        // On failure QVERIFY returns from this helper only: the test is marked failed, but its
        // caller carries on with the next line.
        QVERIFY(list->model()->rowCount() > 0);
        const QModelIndex first = list->model()->index(0, 0);
        list->setCurrentIndex(first);
        // An item view takes mouse events in its viewport, and visualRect gives viewport
        // coordinates, so the row has to be within the visible part for the click to land on it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
    }
    // Gives null for no subwindow and also for two or more, so comparing its result with a screen
    // proves as well that nothing else is open in the MDI area.
    static QWidget* shownScreen(frmMain& main) {
        const QList<QMdiSubWindow*> subs = main.mdiArea()->subWindowList();
        return subs.size() == 1 ? subs.first()->widget() : nullptr;
    }

private slots:
    void init() { resetGlobals(); }

    void mainWindowCommandsFollowTheOpeners() {
        TestEnv env;
        frmMain main;
        main.updateCommandAvailability();
        const QList<QPair<QAction*, screens::Window>> commands = {
            {main.mnuEditNewName, screens::kNewName},   {main.mnuEditNewProject, screens::kNewProject},
            {main.mnuEditNewNote, screens::kNotes},     {main.mnuEditNewToDo, screens::kToDo},
            {main.mnuEditNewAppt, screens::kAppt},      {main.mnuViewHome, screens::kHome},
            {main.mnuViewNames, screens::kNames},       {main.mnuViewProj, screens::kProjects},
            {main.mnuViewCal, screens::kCalMnth},       {main.mnuViewToDo, screens::kToDoList},
            {main.mnuViewConsultants, screens::kConsultants}, {main.mnuViewCQry, screens::kContQry}};
        // The comparison works both ways: a command enabled without an opener fails just as one
        // left disabled with an opener does.
        for (const auto& [action, window] : commands)
            QVERIFY2(action->isEnabled() == screens::hasOpener(window), window.name());
        // Built: the contact, project and consultant windows.
        QVERIFY(main.mnuViewNames->isEnabled() && main.mnuEditNewName->isEnabled() && main.mnuViewHome->isEnabled());
        QVERIFY(main.mnuViewProj->isEnabled() && main.mnuEditNewProject->isEnabled() && main.mnuViewPQry->isEnabled());
        QVERIFY(main.tbrPrj->isEnabled());
        QVERIFY(main.mnuViewConsultants->isEnabled() && main.mnuEditNewConsultant->isEnabled() &&
                main.drpCst->isEnabled());
    }

    void homePageButtonsFollowTheOpeners() {
        TestEnv env;
        frmMain main;
        main.show();
        QVERIFY(screens::openHome());
        frmHome* h = frmHome::instance();
        QVERIFY(h);
        const screens::Window windows[5] = {screens::kNewName, screens::kNewProject, screens::kToDo, screens::kNotes,
                                            screens::kAppt};
        // windows[i] must name the window that cmdNew[i] opens, so the order of the two arrays has
        // to stay in step.
        for (int i = 0; i < 5; ++i) QVERIFY2(h->cmdNew[i]->isEnabled() == screens::hasOpener(windows[i]), windows[i].name());
        QVERIFY(h->cmdNew[0]->isEnabled());
        QVERIFY(h->cmdNew[1]->isEnabled());  // New Project
        // New Contact runs the main window's command: its dialog opens over the home page.
        h->cmdNew[0]->click();
        QApplication::processEvents();
        // The home page is still the only subwindow; had the new contact come up as an MDI screen,
        // shownScreen would give null here.
        QCOMPARE(shownScreen(main), static_cast<QWidget*>(h));
        QVERIFY(env.boxes.isEmpty());
    }

    void clicksOnWindowsNotBuiltLeaveTheHomePage() {
        TestEnv env;
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName, Status) VALUES (4, 'Roof', 'Active')");
        frmMain main;
        main.show();
        QVERIFY(screens::openHome());
        // The QPointer turns null if the click gets the page deleted, so the later check reads no
        // dangling pointer.
        QPointer<frmHome> h = frmHome::instance();
        // The click is tried only while the home page has no dayView opener; with one set, only
        // the absence of message boxes is checked.
        if (!frmHome::openers().dayView) {
            // Emitting the signal directly runs the connected slots for a known date, with no need
            // to find that day's cell on the calendar.
            h->CalMain->clicked(QDate(2026, 3, 20));
            QApplication::processEvents();
            QVERIFY(h && h->isVisible());
            QCOMPARE(shownScreen(main), static_cast<QWidget*>(h.data()));
        }
        QVERIFY(env.boxes.isEmpty());
    }

    void projectRowOpensTheProjectRecord() {
        TestEnv env;
        // The project is stored before the home page opens, as nothing later in the test reloads
        // the list.
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName, Status) VALUES (4, 'Roof', 'Active')");
        frmMain main;
        main.show();
        QVERIFY(screens::openHome());
        QPointer<frmHome> h = frmHome::instance();
        QVERIFY(screens::hasOpener(screens::kProjectRecord));
        clickFirstRow(h->lvProjects);
        QApplication::processEvents();
        // With no event loop running, processEvents leaves deleteLater requests waiting. They are
        // sent by hand, after the events that closed the page, so a closed screen no longer counts
        // as a subwindow.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Either outcome passes: the home page already deleted, or still there but hidden.
        QVERIFY(!h || !h->isVisible());
        QWidget* shown = shownScreen(main);
        QVERIFY(shown);
        QVERIFY(dynamic_cast<RecordWindow*>(shown));
        // Key 4 is the ProjID stored above, so the clicked row's own project was opened and not an
        // empty record.
        QCOMPARE(dynamic_cast<RecordWindow*>(shown)->recordKey(), 4L);
        QCOMPARE(shown->objectName(), QString("frmProjEntry"));
        QCOMPARE(g_strActiveForm, QString("PEnt"));
        QVERIFY(env.boxes.isEmpty());
    }

    void relatedProjectClickOpensTheProject() {
        TestEnv env;
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, ShownName, Setting) VALUES (5, 'I', 'Hale, Nora', 'Default')");
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName) VALUES (30, 'Roof')");
        g_dbLocal.execute("INSERT INTO RelateProject (fkProjID, fkContID) VALUES (30, 5)");
        frmMain main;
        main.resize(1280, 900);  // room for the record's lists
        main.show();
        QVERIFY(screens::openContactRecord(5));
        QPointer<frmContEntry> record = frmContEntry::instance();
        QVERIFY(record);
        // Fills the list now, since clickFirstRow needs a row to be there.
        record->LoadRelatedProjects();
        clickFirstRow(record->lvRelPrj);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!record || !record->isVisible());
        QWidget* shown = shownScreen(main);
        QVERIFY(shown);
        QCOMPARE(shown->objectName(), QString("frmProjEntry"));
        QVERIFY(dynamic_cast<RecordWindow*>(shown));
        // The contact is 5 and the project 30, so getting 30 shows that the row's project key was
        // passed on and not the key of the contact on screen.
        QCOMPARE(dynamic_cast<RecordWindow*>(shown)->recordKey(), 30L);
        QVERIFY(env.boxes.isEmpty());
    }

    // main registers every window before start-up: none is left without an opener.
    void everyWindowIsRegistered() {
        for (screens::Window w : screens::kAllWindows) QVERIFY2(screens::isRegistered(w), w.name());
        for (screens::Window w : kAllWindows) QVERIFY2(screens::hasOpener(w), w.name());
        QVERIFY(screens::hasLinkChoiceAsker());
    }

    void openingAWindowWithoutOpenerIsLogged() {
        TestEnv env;
        // An empty function takes the place of the opener, so open has nothing to call and must
        // return false.
        screens::registerOpener(screens::kNames, {});
        QVERIFY(!screens::open(screens::kNames));
        QVERIFY(errorLog(env).contains("\"No opener is registered for frmNames\""));
        // Puts the real openers back, because the compaction test opens kNames through the same
        // registry.
        shell::registerAll();
        QVERIFY(screens::hasOpener(screens::kNames));
    }

    // Preferences OK re-reads the company row: the new increment serves Ctrl+A at once.
    void preferencesOkRereadsTheIncrement() {
        TestEnv env;
        // The company starts with no increment, which LoadAppSettings turns into 0; the later 30
        // can then only come from the dialog.
        addCompany("Acme Pty Ltd", "Acme", QVariant());
        frmMain main;
        main.show();
        LoadAppSettings();
        QCOMPARE(g_intApptIncrement, 0);
        QVERIFY(screens::openPreferences());
        frmPreference* prefs = nullptr;
        // openPreferences returns while the dialog is still up and tells only whether it worked,
        // so the dialog is looked for among the top-level widgets, passing over hidden ones.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<frmPreference*>(w); p && p->isVisible()) prefs = p;
        QVERIFY(prefs);
        prefs->Option5[4]->click();  // 30 minutes
        prefs->cmdOpts[0]->click();
        QApplication::processEvents();
        QCOMPARE(g_intApptIncrement, 30);
        // Drops boxes recorded so far, so that the check below sees only what Ctrl+A brings up.
        env.boxes.clear();
        // Qt matches a window's shortcuts only while that window is active, and the preferences
        // dialog was the last one in front.
        QApplication::setActiveWindow(&main);
        QTest::keyClick(&main, Qt::Key_A, Qt::ControlModifier);
        QApplication::processEvents();
        QVERIFY2(!env.boxTexts().join('|').contains("increments have not been set up"), qPrintable(env.boxTexts().join('|')));
        QVERIFY(frmAppt::instance());
        frmAppt::instance()->close();
        // Runs any deletion the close queued while the main window still exists, so none is left
        // over for the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Compaction and restore close the screens and show the home page again.
    void compactionAndRestoreShowTheHomePage() {
        TestEnv env;
        const QString backup = env.dir() + "/backup.mdb";
        TestEnv::makeDatabase(backup, TestEnv::Db::Current);
        addCompany();
        frmMain main;
        main.show();
        QVERIFY(screens::open(screens::kNames));
        QCOMPARE(shownScreen(main)->objectName(), QString("frmNames"));
        CompactDB();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        QVERIFY(shownScreen(main));
        QCOMPARE(shownScreen(main)->objectName(), QString("frmHome"));

        // Opens the names list again so that the restore has a screen to close; otherwise the home
        // page left by the compaction would satisfy the last check.
        QVERIFY(screens::open(screens::kNames));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Both answers are queued first, because the restore asks for the file and the
        // confirmation inside the one call below.
        env.fileAnswers << backup;
        env.answers << vbYes;
        // The interval is a static setting: it is cut to 1 for a quick test and set to 700 again
        // straight after the restore.
        frmBackRest::setTickInterval(1);
        frmBackRest::mnuFileRestoreDB_Click();
        frmBackRest::setTickInterval(700);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        QVERIFY(g_dbLocal.isOpen());
        QVERIFY(shownScreen(main));
        QCOMPARE(shownScreen(main)->objectName(), QString("frmHome"));
    }
};

VK_TEST_MAIN(TstWiring)
#include "tst_wiring.moc"
