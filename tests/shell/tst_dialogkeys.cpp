// The keyboard in the dialogs the main window's commands open: each is the
// active window at once with the keyboard in its first field (what is typed
// right after the shortcut lands there), Esc presses its Cancel, and the menus
// answer their access keys.
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include "vktest.h"
#include <QtTest>

#include "shelltest.h"

using namespace modGeneral;

class TstDialogKeys : public QObject {
    Q_OBJECT
private slots:
    void init() { resetGlobals(); }
    void cleanup() {
        UnloadAllForms();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !qobject_cast<frmMain*>(w)) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void commands() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("firstField");
        QTest::newRow("appointment") << "mnuEditNewAppt" << "frmAppt" << "Text1_0";
        QTest::newRow("services") << "mnuEditServices" << "frmEditServices" << "Text1";
        QTest::newRow("statuses") << "mnuEditStatus" << "frmEditStatus" << "Text1";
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
        addCompany();
        g_intApptIncrement = 15;
        frmMain main;
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QAction* a = main.findChild<QAction*>(command);
        QVERIFY2(a && a->isEnabled(), qPrintable(command));
        a->trigger();
        QApplication::processEvents();
        QWidget* active = QApplication::activeWindow();
        QVERIFY2(active, "no active window");
        QCOMPARE(active->objectName(), dialog);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus, "no focus widget");
        QCOMPARE(focus->window(), active);
        if (!firstField.isEmpty()) QCOMPARE(focus->objectName(), firstField);
    }

    void escapeClosesTheDialog_data() { commands(); }
    void escapeClosesTheDialog() {
        QFETCH(QString, command);
        QFETCH(QString, dialog);
        TestEnv env;
        addCompany();
        g_intApptIncrement = 15;
        frmMain main;
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        main.findChild<QAction*>(command)->trigger();
        QApplication::processEvents();
        QPointer<QWidget> d = QApplication::activeWindow();
        QVERIFY(d && d->objectName() == dialog);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Closed as Cancel closes it: gone, not merely hidden.
        QVERIFY2(d.isNull(), qPrintable(dialog));
        QVERIFY(env.boxes.isEmpty());
    }

    void fileExitAnswersAltFX() {
        TestEnv env;
        addCompany();
        frmMain main;
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        main.CheckReminderList();
        env.answers << vbNo;
        QTest::keyClick(&main, Qt::Key_F, Qt::AltModifier);
        QMenu* file = main.findChild<QMenu*>("mnuFile");
        QVERIFY(file);
        QTRY_VERIFY(file->isVisible());
        QTest::keyClick(file, Qt::Key_X);
        QTRY_COMPARE(env.boxTexts(), QStringList{"Close Velkor Contact Manager?"});
        QVERIFY(main.isVisible());
    }
};

VK_TEST_MAIN(TstDialogKeys)
#include "tst_dialogkeys.moc"
