// The keyboard in the dialogs the main window's commands open: each is the
// active window at once with the keyboard in its first field (what is typed
// right after the shortcut lands there), Esc presses its Cancel, and the menus
// answer their access keys; Tab leaves a box of several lines for the next control.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenu>
#include <QPointer>
#include "vktest.h"
#include <QtTest>

#include "shelltest.h"
#include "dbquery.h"

using namespace modGeneral;

// Drives the main window's menu commands with real key events and checks where the keyboard lands,
// what Esc does and what a save stores. Opening and Esc share one table of commands, while the Tab
// test opens its windows through the screens registry. Each test builds a TestEnv first and the
// main window second, then waits until that window is active, since focus can only be asked about
// in an active window. Globals are reset before every row, and windows left open are closed after
// it.
class TstDialogKeys : public QObject {
    Q_OBJECT
private slots:
    void init() { resetGlobals(); }
    // Runs after each row, also when a failed check has returned early from the test, so a dialog
    // left open can't take the focus in the next row.
    void cleanup() {
        UnloadAllForms();
        // The list is taken before the loop, so closing windows doesn't change what is walked. A
        // main window is skipped here.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !qobject_cast<frmMain*>(w)) w->close();
        // Closing may only schedule a delete, and processEvents() leaves such deletes alone. The
        // null receiver delivers them for every object.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The main window with the company on file, active, as on a first day.
    static bool showOnAFirstDay(frmMain& main) {
        addCompany();
        g_intApptIncrement = 15;
        main.show();
        main.activateWindow();
        // False when the window isn't active before the time runs out, so callers wrap the call in
        // QVERIFY.
        return QTest::qWaitForWindowActive(&main);
    }

    // Rows for both the opening and the Esc test: the action's object name, the object name of the
    // window it must open, and that of the field with the focus. A command added here is covered
    // by both tests.
    static void commands() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("firstField");
        QTest::newRow("appointment") << "mnuEditNewAppt" << "frmAppt" << "Text1_0";
        QTest::newRow("services") << "mnuEditServices" << "frmEditServices" << "Text1";
        QTest::newRow("statuses") << "mnuEditStatus" << "frmEditStatus" << "Text1";
        // An empty third column asks only that the focus is somewhere inside the dialog. The field
        // itself is not named.
        QTest::newRow("contact") << "mnuEditNewName" << "frmNewName" << "";
        QTest::newRow("consultant") << "mnuEditNewConsultant" << "frmNewConsultant" << "";
        QTest::newRow("project") << "mnuEditNewProject" << "frmNewProject" << "";
        QTest::newRow("to-do") << "mnuEditNewToDo" << "frmToDo" << "";
        QTest::newRow("note") << "mnuEditNewNote" << "frmNotes" << "";
        QTest::newRow("preferences") << "mnuEditPrefer" << "frmPreference" << "";
    }
    void openedDialogIsActiveWithItsFirstField_data() { commands(); }
    void openedDialogIsActiveWithItsFirstField() {
        QFETCH(QString, command);
        QFETCH(QString, dialog);
        QFETCH(QString, firstField);
        TestEnv env;
        frmMain main;
        QVERIFY(showOnAFirstDay(main));
        QAction* a = main.findChild<QAction*>(command);
        QVERIFY2(a && a->isEnabled(), qPrintable(command));
        // Fires the action at once. The event round after it lets posted show, activation and
        // focus events arrive before anything is asked.
        a->trigger();
        QApplication::processEvents();
        QWidget* active = QApplication::activeWindow();
        QVERIFY2(active, "no active window");
        QCOMPARE(active->objectName(), dialog);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus, "no focus widget");
        // The focus must belong to the dialog itself, not to a window behind it.
        QCOMPARE(focus->window(), active);
        // The row "appointment" demands Text1_0 here, while "contact" has passed with the check
        // above.
        if (!firstField.isEmpty()) QCOMPARE(focus->objectName(), firstField);
    }

    void escapeClosesTheDialog_data() { commands(); }
    void escapeClosesTheDialog() {
        QFETCH(QString, command);
        QFETCH(QString, dialog);
        TestEnv env;
        frmMain main;
        QVERIFY(showOnAFirstDay(main));
        main.findChild<QAction*>(command)->trigger();
        QApplication::processEvents();
        // A QPointer turns null when its widget is destroyed, which is how the test later tells a
        // deleted dialog from a hidden one.
        QPointer<QWidget> d = QApplication::activeWindow();
        QVERIFY(d && d->objectName() == dialog);
        // The key goes to the field with the focus, as it would from a real keyboard, so Esc has
        // to work from inside that field and not just on the dialog.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Two rounds: the first carries out deletes scheduled by the key, the second those
        // scheduled while the remaining events were handled.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Closed as Cancel closes it: gone, not merely hidden.
        QVERIFY2(d.isNull(), qPrintable(dialog));
        // Leaving an untouched dialog with Esc must not raise a question.
        QVERIFY(env.boxes.isEmpty());
    }

    // Tab in a box of several lines moves on to the next control (Shift+Tab back) and
    // types no tab character: the text stored has none.
    void tabLeavesTheTextBoxes_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("subject");  // a box a save needs filled first, or empty
        QTest::addColumn<QString>("save");     // the button that stores the text
        QTest::addColumn<QString>("stored");
        // In the note window Tab from Text1 must reach Combo1_0 and Shift+Tab cmdOpts_4. Nothing
        // else has to be filled in, and cmdOpts_3 saves. Each query names its column T so that one
        // check at the end reads them all.
        QTest::newRow("note") << "frmNotes" << "Text1" << "Combo1_0" << "cmdOpts_4" << "" << "cmdOpts_3"
                              << "SELECT TextBody AS T FROM Attach";
        QTest::newRow("consultant note") << "frmNotesConsult" << "Text1" << "Combo1_0" << "cmdOpts_4" << ""
                                         << "cmdOpts_3" << "SELECT TextBody AS T FROM AttachConsult";
        QTest::newRow("to-do") << "frmToDo" << "Text1_1" << "cmdOpts_0" << "Check1_3" << "Text1_0" << "cmdOpts_3"
                               << "SELECT TextBody AS T FROM ToDo";
        QTest::newRow("consultant to-do") << "frmToDoConsultants" << "Text1_1" << "cmdOpts_0" << "Check1_3" << "Text1_0"
                                          << "cmdOpts_3" << "SELECT TextBody AS T FROM ToDoConsultants";
        QTest::newRow("appointment") << "frmAppt" << "Text1_1" << "cmdOpts_0" << "Check1_1" << "Text1_0" << "cmdOpts_3"
                                     << "SELECT TextBody AS T FROM Appts";
        // One control can play two parts: here EditButton_0 is both the next stop and the save
        // button, and Text1 both the previous stop and the box to fill first.
        QTest::newRow("service") << "frmEditServices" << "Text2" << "EditButton_0" << "Text1" << "Text1"
                                 << "EditButton_0" << "SELECT ServiceDescription AS T FROM CServices";
    }
    // Types into the box, walks one step forward, back, and one further back, then saves and reads
    // the text from the table.
    void tabLeavesTheTextBoxes() {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(QString, next);
        QFETCH(QString, previous);
        QFETCH(QString, subject);
        QFETCH(QString, save);
        QFETCH(QString, stored);
        TestEnv env;
        frmMain main;
        QVERIFY(showOnAFirstDay(main));
        screens::Window w;
        // The rows carry window names as text, so the matching registry constant is looked up by
        // its name. A window added to the table must be added to this list too.
        for (const screens::Window& k : {screens::kNotes, screens::kNotesConsult, screens::kToDo,
                                         screens::kToDoConsultants, screens::kAppt, screens::kEditServices})
            if (k.toString() == window) w = k;
        // The consultant's note is opened by its key only (0: a new note).
        QVERIFY(window == "frmEditServices"   ? screens::open(w)
                : window == "frmNotesConsult" ? screens::openWithKey(w, 0)
                                              : screens::openNewItem(w, {}));
        QApplication::processEvents();
        QWidget* d = QApplication::activeWindow();
        QVERIFY(d && d->objectName() == window);
        QApplication::setActiveWindow(d);
        const auto child = [d](const QString& name) { return d->findChild<QWidget*>(name); };
        // Gives an empty name when nothing has the focus, so the comparison fails with a message
        // instead of using a null pointer.
        const auto focused = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
        // Key clicks are sent straight to the given widget, so this works without moving the focus
        // there first.
        if (!subject.isEmpty()) QTest::keyClicks(child(subject), "Subject");
        auto* text = d->findChild<QPlainTextEdit*>(box);
        QVERIFY(text);
        // Puts the walk at a known starting point, wherever the dialog had the focus after opening
        // and after the subject was typed.
        text->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(text, "Ring back");
        QTest::keyClick(text, Qt::Key_Tab);
        QCOMPARE(focused(), next);
        // Sent to the control just reached, so the way back is tested from there and not from the
        // box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(focused(), box);
        QTest::keyClick(text, Qt::Key_Backtab);
        QCOMPARE(focused(), previous);
        // An exact comparison: a tab typed by any of the three steps would make the text longer
        // than "Ring back".
        QCOMPARE(text->toPlainText(), QString("Ring back"));
        // click() runs the save before it returns, so the table can be read on the next line.
        qobject_cast<QAbstractButton*>(child(save))->click();
        QCOMPARE(value(stored, "T"), QString("Ring back"));
    }

    void fileExitAnswersAltFX() {
        TestEnv env;
        addCompany();
        frmMain main;
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        main.CheckReminderList();
        // Queued before the keys, because the question is answered from this list while the exit
        // command is still running. No keeps the program open.
        env.answers << vbNo;
        QTest::keyClick(&main, Qt::Key_F, Qt::AltModifier);
        QMenu* file = main.findChild<QMenu*>("mnuFile");
        QVERIFY(file);
        // The menu may open only after further events, so this polls until it is visible. The next
        // key needs an open menu to go to.
        QTRY_VERIFY(file->isVisible());
        QTest::keyClick(file, Qt::Key_X);
        // Compares the whole list, so a second message would fail the test as well as a missing
        // one.
        QTRY_COMPARE(env.boxTexts(), QStringList{"Close Velkor Contact Manager?"});
        QVERIFY(main.isVisible());
    }
};

VK_TEST_MAIN(TstDialogKeys)
#include "tst_dialogkeys.moc"
