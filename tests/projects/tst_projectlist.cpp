// The project list window: its views and counts, the columns, opening a
// project, the export, and the main window's commands that open it.
#include <QComboBox>
#include "vktest.h"
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

#include "contacts/lists/modListExport.h"
#include "errorlog.h"
#include "projectfixture.h"
#include "projects/frmProjects.h"
#include "shell/frmMain.h"
#include "screens/screens.h"
#include "testenv.h"

using namespace modGeneral;

class TestProjectList : public QObject {
    Q_OBJECT
private:
    // Keys and names are in different orders, so sorting by key would be noticed. Default holds
    // projects 1, 2 and 5, Hidden 3 and 6, and Private 4. The small letter in attic tests the
    // sorting, and the quotes and comma in Barn test the export.
    static void seed() {
        pfx::project(1, "Roof", "Default", "Active", "Repair", "2026-03-01 00:00:00", "2026-04-30 00:00:00");
        pfx::project(2, "attic", "Default");                // no dates, status or type: empty cells
        pfx::project(3, "Cellar", "Hidden", "Closed", "Build");
        pfx::project(4, "Porch", "Private", "Pending");
        pfx::project(5, "Barn \"Big\", East", "Default", "Open");
        pfx::project(6, "Annex", "Hidden");
    }
    // The index is set first because the handler works on the view now chosen. It is then called
    // directly, so the test does not depend on which signal a change made by code sends.
    static void chooseView(frmProjects& w, const QString& view) {
        w.cboView->setCurrentIndex(w.cboView->findText(view));
        w.cboView_Click();
    }
    // A file that cannot be opened gives empty bytes, so a missing export fails the comparison
    // with the expected text.
    static QByteArray readAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    // The last export path and the row colouring are kept outside the window and would carry over
    // from one test to the next.
    void init() {
        modListExport::ResetLastExportPath();
        g_blnAltColors = false;
    }

    void opensOnDefaultInNameOrder() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        // Declared after the environment and the main window, so it is destroyed before them and
        // never outlives the database it reads.
        frmProjects w;
        w.Form_Load();
        QCOMPARE(w.windowTitle(), QString("Projects"));
        QCOMPARE(w.cboView->currentText(), QString("Default"));
        QStringList items;
        for (int i = 0; i < w.cboView->count(); ++i) items << w.cboView->itemText(i);
        QCOMPARE(items, (QStringList{"All Projects", "Default", "Hidden", "Private"}));
        // Each entry is the row's key followed by its five cells. Attic comes before Barn, so
        // letter case does not count: by character code the small a would come after both B and R.
        QCOMPARE(pfx::rows(w.lvResult), (QStringList{"ID2|attic||||", "ID5|Barn \"Big\", East|||Open|",
                                                     "ID1|Roof|01 Mar 2026|30 Apr 2026|Active|Repair"}));
        // The total is the number of projects in the chosen view, which is 3 here, not the 6 in
        // the table.
        QCOMPARE(main.status, QString("Showing: 3 Records (of 3 total)"));
        QCOMPARE(g_strActiveForm, QString());
        QCOMPARE(main.strip->palette().color(QPalette::Window), QColor(0x80, 0, 0));
        QStringList headers;
        for (int c = 0; c < 5; ++c) headers << w.lvResult->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"Project Name", "Start Date", "End Date", "Status", "Type"}));
    }

    // The three views besides the opening one. Annex before attic again needs an order that
    // ignores letter case, with n before t deciding.
    void views_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("status");
        QTest::newRow("all") << "All Projects" << QStringList{"Annex", "attic", "Barn \"Big\", East", "Cellar", "Porch", "Roof"}
                             << "Showing: 6 Records (of 6 total)";
        QTest::newRow("hidden") << "Hidden" << QStringList{"Annex", "Cellar"} << "Showing: 2 Records (of 2 total)";
        QTest::newRow("private") << "Private" << QStringList{"Porch"} << "Showing: 1 Records (of 1 total)";
    }
    void views() {
        QFETCH(QString, view);
        QFETCH(QStringList, expected);
        QFETCH(QString, status);
        TestEnv env;
        fx::FakeMain main;
        seed();
        frmProjects w;
        w.Form_Load();
        chooseView(w, view);
        QCOMPARE(pfx::names(w.lvResult), expected);
        QCOMPARE(main.status, status);
        QCOMPARE(w.m_strView, view);
    }

    void anEmptyViewIsReady() {
        TestEnv env;
        fx::FakeMain main;
        pfx::project(1, "Roof", "Default");
        frmProjects w;
        w.Form_Load();
        chooseView(w, "Private");
        QCOMPARE(w.lvResult->rowCount(), 0);
        // With no rows the status line goes back to Ready... instead of reporting 0 records.
        QCOMPARE(main.status, QString("Ready..."));
        // Nothing to open and nothing to save.
        w.lvResult_Click();
        w.lblSaveAs_Click();
        QCOMPARE(env.boxTexts(), (QStringList{"There is nothing from the list to select",
                                              "There are no item's in the list to save."}));
        // The check for an empty list comes before the question for a file name, so no file dialog
        // may have been shown.
        QVERIFY(env.fileDialogs.isEmpty());
    }

    void aClickOpensTheProject() {
        TestEnv env;
        frmMain main;
        main.show();
        seed();
        long opened = -1;
        // The opener holds a reference to the local variable opened, so it must be taken out again
        // before the test returns. The start value -1 is no project's key and shows that nothing
        // has been opened yet.
        screens::registerKeyedOpener(screens::kProjectRecord, [&](long key) { opened = key; });
        QVERIFY(screens::open(screens::kProjects));
        QPointer<frmProjects> w = qobject_cast<frmProjects*>(main.mdiArea()->subWindowList().value(0)->widget());
        QVERIFY(w);
        // The row is looked up by key because the list is sorted by name: project 5 is in the
        // second row of this view, not the fifth.
        const int row = w->lvResult->findKey("ID5");
        QVERIFY(row >= 0);
        const QRect r = w->lvResult->visualRect(w->lvResult->model()->index(row, 0));
        // visualRect() counts from the viewport's corner, so the click is sent to the viewport and
        // not to the list widget itself.
        QTest::mouseClick(w->lvResult->viewport(), Qt::LeftButton, {}, r.center());
        // Waits for the key instead of comparing at once, so the opening may also happen after the
        // click has returned.
        QTRY_COMPARE(opened, 5L);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());  // the list closed before the record opened
        screens::registerKeyedOpener(screens::kProjectRecord, {});
    }

    void exportWritesTheShownRows() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        frmProjects w;
        w.Form_Load();
        const QString path = env.dir() + "/projects.csv";
        // Answers the save dialog in advance, so the export runs to its end without a user.
        env.fileAnswers << path;
        w.lblSaveAs_Click();
        QCOMPARE(env.fileDialogs.size(), 1);
        QCOMPARE(env.fileDialogs[0].caption, QString("Save file as CSV File"));
        QCOMPARE(env.boxTexts(), QStringList{"The File was Sucessfully Created and Saved."});
        // Every cell is quoted, even an empty one, and a quote inside a cell is doubled, so Barn
        // "Big", East stays one cell. Lines end in CR LF, and the rows keep the order of the list.
        QCOMPARE(readAll(path), QByteArray("\"Project Name\",\"Start Date\",\"End Date\",\"Status\",\"Type\"\r\n"
                                           "\"attic\",\"\",\"\",\"\",\"\"\r\n"
                                           "\"Barn \"\"Big\"\", East\",\"\",\"\",\"Open\",\"\"\r\n"
                                           "\"Roof\",\"01 Mar 2026\",\"30 Apr 2026\",\"Active\",\"Repair\"\r\n"));
        // Cancelled: no file, no message.
        QFile::remove(path);
        // An empty answer stands for a cancelled dialog. The file was removed just before, so
        // finding it again would mean the export had run.
        env.fileAnswers << "";
        w.lblSaveAs_Click();
        QVERIFY(!QFile::exists(path));
        QCOMPARE(env.boxes.size(), 1);
    }

    void aLongListReadsItsRowsAsShown() {
        TestEnv env;
        fx::FakeMain main;
        // One transaction around all 1200 inserts spares SQLite a separate commit for each row.
        g_dbLocal.beginTrans();
        // The number is padded to five digits so that text order equals number order: P00002 comes
        // before P00010, while P2 would come after P10. Row 1199, counted from 0, is therefore
        // project 1200.
        for (int i = 1; i <= 1200; ++i) pfx::project(i, QString("P%1").arg(i, 5, 10, QChar('0')), "Default", "Open");
        g_dbLocal.commitTrans();
        frmProjects w;
        w.resize(800, 600);
        w.Form_Load();
        QCOMPARE(w.lvResult->rowCount(), 1200);
        QCOMPARE(main.status, QString("Showing: 1200 Records (of 1200 total)"));
        QCOMPARE(w.lvResult->cell(1199, 0), QString("P01200"));
        QCOMPARE(w.lvResult->key(1199), QString("ID1200"));
        const QString path = env.dir() + "/all.csv";
        env.fileAnswers << path;
        w.lblSaveAs_Click();
        // Splitting at the line feed leaves the carriage return at the end of each piece. Entry 0
        // is the header, so lines[1200] is the last project.
        const QList<QByteArray> lines = readAll(path).split('\n');
        QCOMPARE(lines.size(), 1202);  // header, 1200 rows, and the empty text after the last line end
        QCOMPARE(lines[1200], QByteArray("\"P01200\",\"\",\"\",\"Open\",\"\"\r"));
    }

    // The program's own wiring: View > Projects (F5) and the toolbar's Project button.
    void theMainWindowOpensIt() {
        TestEnv env;
        frmMain main;
        main.show();
        seed();
        main.updateCommandAvailability();
        QVERIFY(main.mnuViewProj->isEnabled() && main.tbrPrj->isEnabled());
        QCOMPARE(main.mnuViewProj->shortcut(), QKeySequence(Qt::Key_F5));
        main.mnuViewProj->trigger();
        // Gives the list only when it is the single window in the main window, and null otherwise.
        // The checks on shown() therefore also prove that no second window was opened.
        auto shown = [&main]() -> frmProjects* {
            const QList<QMdiSubWindow*> subs = main.mdiArea()->subWindowList();
            return subs.size() == 1 ? qobject_cast<frmProjects*>(subs.first()->widget()) : nullptr;
        };
        QVERIFY(shown());
        QCOMPARE(shown()->lvResult->rowCount(), 3);
        // Whether the list widget or the MDI window around it reports the maximized state does not
        // matter here, so either is accepted.
        QVERIFY(shown()->isMaximized() || main.mdiArea()->subWindowList().first()->isMaximized());
        QCOMPARE(main.statusText(), QString("Showing: 3 Records (of 3 total)"));
        // Moves away from the first view before the toolbar button is pressed. Default being shown
        // afterwards then proves that the list was opened anew and not just brought to the front.
        chooseView(*shown(), "All Projects");
        main.tbrPrj->trigger();
        // Delivers the old window's posted deletion first. Until then it could still be counted
        // beside the new one, and shown() would give null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(shown());
        QCOMPARE(shown()->cboView->currentText(), QString("Default"));  // a new window, on its first view
    }
};

VK_TEST_MAIN(TestProjectList)
#include "tst_projectlist.moc"
