// New projects and the switch-project question: the new key, the row written,
// the checks, opening the project afterwards, the one instance of each
// dialog, and the commands of the main window and the home page that open it.
#include <QLineEdit>
#include "vktest.h"
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

#include "errorlog.h"
#include "home/frmHome.h"
#include "projectfixture.h"
#include "projects/frmNewProject.h"
#include "projects/frmSwtProject.h"
#include "projects/modProjects.h"
#include "shell/frmMain.h"
#include "screens/screens.h"
#include "testenv.h"
#include "widgets/columnfit.h"

using namespace modGeneral;

namespace {
QString row(long id) {
    dao::Recordset rs = g_dbLocal.openRecordset(
        "SELECT PName, Setting, Status, PrjType, StartDate, EndDate, Budget FROM Projects WHERE ProjID = ?", {qlonglong(id)});
    if (rs.eof()) return "<none>";
    QStringList cells;
    for (const char* c : {"PName", "Setting", "Status", "PrjType", "StartDate", "EndDate", "Budget"})
        cells << (rs.isNull(c) ? QString("<null>") : rs.text(c));
    return cells.join('|');
}
int projects() { return fx::value("SELECT COUNT(*) FROM Projects").toInt(); }
}  // namespace

// No real project record is loaded here. A recorder takes the place of the opener for
// kProjectRecord and adds each key it is given to opened as text, so the tests can check which
// projects were opened and in what order.
class TestNewProject : public QObject {
    Q_OBJECT
    QStringList opened;

private slots:
    void init() {
        opened.clear();
        screens::registerKeyedOpener(screens::kProjectRecord, [this](long key) { opened << QString::number(key); });
    }
    // The test's own TestEnv and main window are already destroyed when this runs. Windows left
    // open are closed first, then their posted deletions are delivered, because no event loop runs
    // in between. The opener holds this, so it is replaced last.
    void cleanup() {
        UnloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        screens::registerKeyedOpener(screens::kProjectRecord, {});
    }

    // The keys are deliberately not in order: with 3, 17 and 5 stored the answer is 17 + 1 = 18,
    // whatever was inserted last. The expected values carry an L because the column is declared
    // long and QtTest needs the same type.
    void keys_data() {
        QTest::addColumn<QList<int>>("existing");
        QTest::addColumn<long>("key");
        QTest::newRow("empty table") << QList<int>{} << 1L;
        QTest::newRow("largest plus one") << QList<int>{3, 17, 5} << 18L;
        QTest::newRow("a gap is not filled") << QList<int>{1, 2, 9} << 10L;
    }
    void keys() {
        QFETCH(QList<int>, existing);
        QFETCH(long, key);
        TestEnv env;
        for (int id : existing) pfx::project(id, QString("P%1").arg(id));
        // Asking for the next key does not use it up. No row is written between this call and the
        // dialog's opening, so both must give the same number.
        QCOMPARE(modProjects::NextProjectID(), key);
        fx::FakeMain main;
        frmNewProject* d = frmNewProject::Open();
        QCOMPARE(d->m_lngNewProjID, key);
        d->close();
    }

    void createsTheProjectAndOpensIt() {
        TestEnv env;
        fx::FakeMain main;
        pfx::project(4, "Old");
        // A QPointer is used because the dialog deletes itself after a save. It turns null at that
        // moment, where a plain pointer would dangle.
        QPointer<frmNewProject> d = frmNewProject::Open();
        QCOMPARE(d->windowTitle(), QString("Set Up New Project"));
        QCOMPARE(columnfit::limitOf(d->Text1), 255);
        // Empty: refused.
        d->cmdOpts[0]->click();
        QCOMPARE(env.boxTexts(), QStringList{"You must enter a new project name."});
        QCOMPARE(env.boxes[0].title, QString("Validate : Project Name"));
        // The refusal must come before any write: project 4 is still the only row and the dialog
        // stays open for another try.
        QCOMPARE(projects(), 1);
        QVERIFY(d && d->isVisible());
        QTest::keyClicks(d->Text1, "Customer Audit");
        QTest::keyClick(d->Text1, Qt::Key_Return);  // OK is the default button
        // The largest key was 4, so the new row is 5. Just the name and the setting are written;
        // the other five columns stay NULL, not empty text.
        QCOMPARE(row(5), QString("Customer Audit|Default|<null>|<null>|<null>|<null>|<null>"));
        QCOMPARE(opened, QStringList{"5"});
        // Closing the dialog only posts its deletion. Without delivering that event here the
        // pointer would still be set on the next line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(d.isNull());
        // The deleted highest key is not given again; blanks are a name, kept as typed.
        g_dbLocal.execute("DELETE FROM Projects WHERE ProjID = 5");
        // The largest stored key is 4 again, so the table's maximum plus one would give 5. The row
        // is expected under 6, which means a key once used is remembered after its project is
        // deleted.
        d = frmNewProject::Open();
        d->Text1->setText("   ");
        d->cmdOpts[0]->click();
        QCOMPARE(row(6), QString("   |Default|<null>|<null>|<null>|<null>|<null>"));
        QCOMPARE(opened, (QStringList{"5", "6"}));
    }

    // Goes through the three ways out in turn: the Cancel button, Escape and close(). A name is
    // typed each time, so there is something that could be saved by mistake.
    void cancelAndTheCloseBoxWriteNothing() {
        TestEnv env;
        fx::FakeMain main;
        QPointer<frmNewProject> d = frmNewProject::Open();
        d->Text1->setText("Roof");
        d->cmdOpts[1]->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(d.isNull());
        d = frmNewProject::Open();
        d->Text1->setText("Roof");
        QTest::keyClick(d, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(d.isNull());
        d = frmNewProject::Open();
        d->Text1->setText("Roof");
        d->close();
        // One count at the end covers all three ways out, since the table started empty and a row
        // from any of them would remain.
        QCOMPARE(projects(), 0);
        QVERIFY(opened.isEmpty());
    }

    void openingAgainKeepsKeyAndText() {
        TestEnv env;
        fx::FakeMain main;
        frmNewProject* d = frmNewProject::Open();
        d->Text1->setText("Roof");
        // Takes key 1 behind the open dialog's back. The dialog still shows 1 as its key
        // afterwards, because opening it again returns the same instance without loading it anew.
        pfx::project(1, "Taken meanwhile");
        QCOMPARE(frmNewProject::Open(), d);
        QCOMPARE(d->Text1->text(), QString("Roof"));
        QCOMPARE(d->m_lngNewProjID, 1L);
        // The key taken at load is in use now: the save takes the next free one.
        d->cmdOpts[0]->click();
        // Row 1 must be unchanged: the save may not overwrite the project that took the key in the
        // meantime. Roof goes to row 2, and 2 is also the key handed to the opener.
        QCOMPARE(row(1), QString("Taken meanwhile|Default|<null>|<null>|<null>|<null>|<null>"));
        QCOMPARE(row(2).section('|', 0, 1), QString("Roof|Default"));
        QCOMPARE(opened, QStringList{"2"});
    }

    void aFailedSaveKeepsTheDialog() {
        TestEnv env;
        fx::FakeMain main;
        QPointer<frmNewProject> d = frmNewProject::Open();
        d->Text1->setText("Roof");
        // RAISE(ABORT) makes SQLite reject every insert into Projects, so the save fails in the
        // database itself after the dialog's own check of the name has passed.
        g_dbLocal.executeNative("CREATE TRIGGER refuse BEFORE INSERT ON Projects BEGIN SELECT RAISE(ABORT, 'no'); END");
        d->cmdOpts[0]->click();
        QCOMPARE(env.boxTexts(),
                 QStringList{"An un-known error occurred while Posting the information!\nSorry for the inconvenience"});
        QVERIFY(errorLog(env).contains("frmNewProject.PostEntry"));
        QVERIFY(d && d->isVisible());
        QCOMPARE(d->Text1->text(), QString("Roof"));
        QVERIFY(opened.isEmpty());
        g_dbLocal.executeNative("DROP TRIGGER refuse");
        // The same dialog is used again once the trigger is gone. It saves under key 1, so the
        // failed try neither used up the key nor lost the typed name.
        d->cmdOpts[0]->click();
        QCOMPARE(row(1).section('|', 0, 1), QString("Roof|Default"));
    }

    // The main window's Edit > New > Project (Ctrl+R), its toolbar item and the home page's button.
    void theCommandsOpenIt() {
        TestEnv env;
        // The real main window is needed here, because its menu action and its place as the
        // dialog's parent are what is checked.
        frmMain main;
        main.show();
        main.updateCommandAvailability();
        QVERIFY(main.mnuEditNewProject->isEnabled());
        QCOMPARE(main.mnuEditNewProject->shortcut(), QKeySequence("Ctrl+R"));
        main.mnuEditNewProject->trigger();
        QPointer<frmNewProject> d = frmNewProject::instance();
        QVERIFY(d && d->isVisible());
        QCOMPARE(d->parentWidget(), static_cast<QWidget*>(&main));
        // The first dialog has to be fully gone before the home page's button is tried. Otherwise
        // instance() could return the one from the menu and the second half would prove nothing.
        d->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(screens::openHome());
        frmHome* h = frmHome::instance();
        QVERIFY(h && h->cmdNew[1]->isEnabled());
        h->cmdNew[1]->click();
        d = frmNewProject::instance();
        QVERIFY(d);
        d->Text1->setText("From home");
        d->cmdOpts[0]->click();
        QCOMPARE(opened, QStringList{"1"});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frmHome::instance());  // the home page closed before the record opened
    }

    // ---- the switch-project question ----
    void switchAsksThenLoads() {
        TestEnv env;
        fx::FakeMain main;
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName) VALUES (8, 'Barn')");  // the project picked
        // A plain widget stands for the record window. It is registered so that it counts among
        // the program's open forms, and WA_DeleteOnClose makes its closing visible as a null
        // QPointer.
        auto* record = new QWidget;  // the project record shown
        record->setAttribute(Qt::WA_DeleteOnClose);
        RegisterForm(record);
        record->show();
        QPointer<QWidget> shown(record);
        // Key 7 has no row in Projects and the question is still shown. It is replaced by 8 below,
        // so a 7 in opened would mean the later pick was ignored.
        QVERIFY(screens::openWithKey(screens::kSwtProject, 7));
        QPointer<frmSwtProject> d = frmSwtProject::instance();
        QVERIFY(d && d->isVisible());
        QCOMPARE(d->windowTitle(), QString("Load New Project"));
        QCOMPARE(d->Label1->text(), QString("Would you like to load this project information?"));
        // A later pick replaces the one asked about.
        QCOMPARE(frmSwtProject::Open(8), d.data());
        d->cmdOpts[0]->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(d.isNull() && shown.isNull());  // every other window closed first
        QCOMPARE(opened, QStringList{"8"});
    }

    void switchCancelAndCloseBoxKeepTheRecord() {
        TestEnv env;
        fx::FakeMain main;
        auto* record = new QWidget;
        record->setAttribute(Qt::WA_DeleteOnClose);
        RegisterForm(record);
        record->show();
        QPointer<QWidget> shown(record);
        QPointer<frmSwtProject> d = frmSwtProject::Open(7);
        d->cmdOpts[1]->click();
        d = frmSwtProject::Open(7);
        QTest::keyClick(d, Qt::Key_Escape);
        d = frmSwtProject::Open(7);
        d->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Checked after the posted deletions are delivered, so a record window that had been
        // closed by one of the three answers would be null by now.
        QVERIFY(shown && shown->isVisible());
        QVERIFY(opened.isEmpty());
        // Another opener's window change closes it without loading anything.
        d = frmSwtProject::Open(7);
        // Being closed from outside must count as no answer: the dialog goes, and the opener is
        // still not called.
        UnloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(d.isNull());
        QVERIFY(opened.isEmpty());
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the class's meta-object code would be missing.
VK_TEST_MAIN(TestNewProject)
#include "tst_newproject.moc"
