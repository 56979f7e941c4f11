// The consultant list: the four views, the columns from the consultant's
// child rows, the counts line, the export and opening a consultant.
#include <QComboBox>
#include "vktest.h"
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include "contacts/lists/listsfixtures.h"
#include "consfixture.h"
#include "consultants/frmConsultants.h"
#include "consultants/modConsultants.h"
#include "widgets/reportlist.h"
#include "screens/screens.h"
#include "testenv.h"
#include "fillpace.h"

using namespace modGeneral;

// Checks the consultant list from its query to what the user sees: the rows of a view, the count
// in the status line, the CSV file, and the opening of a consultant by mouse or keyboard.
// Form_Load fills the list with the Default view and must run before a test reads it; chooseView()
// then refills it for another view. Opening a consultant closes the list window, so tests that do
// so create it on the heap and watch it through a QPointer. The last test deletes the window in
// the middle of a fill.
class TestConsultantList : public QObject {
    Q_OBJECT
private:
    // Writes each row as its key and eight cells joined by '|', in display order, so one
    // comparison covers sorting, columns and empty cells.
    QStringList rows(frmConsultants& w) {
        QStringList out;
        for (int r = 0; r < w.lvResult->rowCount(); ++r) {
            QStringList cells{w.lvResult->key(r)};
            for (int c = 0; c < 8; ++c) cells << w.lvResult->cell(r, c);
            out << cells.join('|');
        }
        return out;
    }
    // The handler reads the box, so the selection is set before it is called. The text must be an
    // entry of the box.
    void chooseView(frmConsultants& w, const QString& text) {
        w.cboView->setCurrentIndex(w.cboView->findText(text));
        w.cboView_Click();
    }
    void seed() {
        cfx::consultant(1, "Hale, Nora", "Default", "Dentist");
        cfx::consultant(2, "Abbot, Ann", "Default");
        cfx::consultant(3, "Cole, Cy", "Hidden");
        cfx::consultant(4, "Dunn, Di", "Private");
        // Consultants 5 and 6 have a setting of Default but no name to show. They are left out of
        // the rows and still counted in the status line.
        cfx::consultant(5, QVariant(), "Default", "Ghost job");  // no shown name
        cfx::consultant(6, "", "Default", "Empty name job");     // empty shown name
        // This setting matches none of the three named views, so the consultant turns up only
        // under "All Contacts".
        cfx::consultant(7, "Odd, Oz", "Elsewhere");              // a setting of no view
        // Nora's child rows: the list shows her Home phone, Personal e-mail and Home address.
        cfx::child("CPhoneConsult", 1, "Work", "PhoneNum", "999");
        // The Work phone was added first, so taking merely the first child row would show "999"
        // instead of "020 1".
        cfx::child("CPhoneConsult", 1, "Home", "PhoneNum", "020 1");
        cfx::child("CEmailConsult", 1, "Work", "Email", "work@example.org");
        cfx::child("CEmailConsult", 1, "Personal", "Email", "nora@example.org");
        cfx::child("CAddressConsult", 1, "Work", "Street", "Work St");
        g_dbLocal.execute("INSERT INTO CAddressConsult (fkContID, fkLookup, Street, City, State, Zip) "
                          "VALUES (1, 'Home', '1 High St', 'Zürich', 'ZH', '8000')");
        // A contact with the same key has rows that are not the consultant's.
        fx::contact(2, "Finch, Fay");
        // Contact 2 shares its key with Ann. Her expected phone is "555" from her own row, so a
        // query reading the contacts' phone table would be noticed.
        g_dbLocal.execute("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (2, 'Home', 'contact phone')");
        // Ann's own row columns show where she has no child rows.
        g_dbLocal.execute("UPDATE Consultants SET Phone = '555', City = 'Deal' WHERE ContID = 2");
    }

private slots:
    void views_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("status");
        // Two rows but a count of 4: consultants 1, 2, 5 and 6 are Default, and the last two have
        // no shown name. Abbot comes before Hale although her key is higher, because rows are
        // sorted by name.
        QTest::newRow("default") << "Default"
                                 << QStringList{"ID2|Abbot, Ann||555|||Deal||",
                                                "ID1|Hale, Nora|Dentist|020 1|nora@example.org|1 High St|Zürich|ZH|8000"}
                                 << "Found: 4 Records";
        QTest::newRow("hidden") << "Hidden" << QStringList{"ID3|Cole, Cy|||||||"} << "Found: 1 Records";
        QTest::newRow("private") << "Private" << QStringList{"ID4|Dunn, Di|||||||"} << "Found: 1 Records";
        // The same difference again: seven consultants are counted and five have a name to list.
        QTest::newRow("all") << "All Contacts"
                             << QStringList{"ID2|Abbot, Ann||555|||Deal||", "ID3|Cole, Cy|||||||",
                                            "ID4|Dunn, Di|||||||",
                                            "ID1|Hale, Nora|Dentist|020 1|nora@example.org|1 High St|Zürich|ZH|8000",
                                            "ID7|Odd, Oz|||||||"}
                             << "Found: 7 Records";
    }
    void views() {
        QFETCH(QString, view);
        QFETCH(QStringList, expected);
        QFETCH(QString, status);
        TestEnv env;
        fx::FakeMain main;
        seed();
        frmConsultants w;
        w.Form_Load();
        // The window starts on Default whatever the data row asks for; the view under test is
        // chosen only afterwards.
        QCOMPARE(w.m_strView, QString("Default"));
        QCOMPARE(w.cboView->currentText(), QString("Default"));
        chooseView(w, view);
        QCOMPARE(rows(w), expected);
        QCOMPARE(main.status, status);
        QCOMPARE(main.counter->text(), QString());
        QCOMPARE(g_strActiveForm, QString());
    }

    // A consultant another program deleted leaves the list when it is chosen; the status
    // line's count follows.
    void theCountShownFollowsARowThatLeft() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        frmConsultants w;
        w.Form_Load();
        QCOMPARE(main.status, QString("Found: 4 Records"));
        // Deleted behind the window's back, so the list still holds the row until it is clicked.
        g_dbLocal.execute("DELETE FROM Consultants WHERE ContID = 1");
        w.lvResult->setCurrentItem(w.lvResult->topLevelItem(w.lvResult->findKey("ID1")));
        // The click finds no consultant behind the row and removes the row instead of opening it.
        w.lvResult_Click();
        QCOMPARE(w.lvResult->findKey("ID1"), -1);
        QCOMPARE(w.lvResult->rowCount(), 1);
        // The count drops by one from 4, not to the number of rows: one row is left, while the two
        // nameless consultants are still counted.
        QCOMPARE(main.status, QString("Found: 3 Records"));
    }

    void headersAndItems() {
        TestEnv env;
        fx::FakeMain main;
        frmConsultants w;
        w.Form_Load();
        QStringList headers;
        for (int c = 0; c < w.lvResult->columnCount(); ++c) headers << w.lvResult->headerItem()->text(c);
        QCOMPARE(headers, (QStringList{"Name", "Job Title", "Phone", "E-Mail", "Address", "City", "State", "Zip"}));
        QStringList items;
        for (int i = 0; i < w.cboView->count(); ++i) items << w.cboView->itemText(i);
        QCOMPARE(items, (QStringList{"All Contacts", "Default", "Hidden", "Private"}));
        // No consultants: an empty list and the ready line.
        QCOMPARE(w.lvResult->rowCount(), 0);
        // An empty result gives the ready text, not "Found: 0 Records".
        QCOMPARE(main.status, QString("Ready..."));
    }

    // Each view is one query, and every step of it reads through an index.
    void queriesUseIndexes() {
        TestEnv env;
        for (const QString view : {"All Contacts", "Default", "Hidden"}) {
            QVariantList params;
            // ViewSql fills params along with the text, so both must be passed on together for the
            // placeholders to match.
            const QString sql = modConsultants::ViewSql(view, params);
            // EXPLAIN QUERY PLAN makes SQLite describe its steps without running the query; the
            // detail column holds one step per row.
            dao::Recordset rs = g_dbLocal.openRecordset("EXPLAIN QUERY PLAN " + sql, params);
            QStringList plan;
            for (; !rs.eof(); rs.moveNext()) plan << rs.text("detail");
            const QString all = plan.join(" / ");
            for (const QString& step : plan) {
                // SCAN reads a table or index from end to end and SEARCH looks up part of it. A
                // scan passes when it runs along an index; a step on the bare table fails, and the
                // whole plan is printed.
                if (step.startsWith("SCAN") || step.startsWith("SEARCH"))
                    QVERIFY2(step.contains("USING INDEX") || step.contains("USING COVERING INDEX") ||
                                 step.contains("USING INTEGER PRIMARY KEY"),
                             qPrintable(all));
                // SQLite builds a temporary B-tree when no index gives the order it needs. Sorting
                // by name must therefore come from an index too.
                QVERIFY2(!step.contains("TEMP B-TREE"), qPrintable(all));
            }
        }
    }

    void exportBytes() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        frmConsultants w;
        w.Form_Load();
        const QString path = env.dir() + "/consultants.csv";
        // The answer is queued before the export starts, since the file dialog takes it as soon as
        // it is asked for.
        env.fileAnswers << path;
        w.lblSaveAs_Click();
        QCOMPARE(env.fileDialogs.size(), 1);
        QCOMPARE(env.fileDialogs[0].caption, QString("Save file as CSV File"));
        QFile f(path);
        // Opened without the Text flag, so the line ends are compared as the bytes \r\n on any
        // platform.
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file has headings of its own, "St." and "ZIP", where the list shows "State" and
        // "Zip". Cells are quoted even when empty, which also protects the comma in "Abbot, Ann".
        // The text is UTF-8 with no byte order mark: the ü of Zürich is the two bytes C3 BC.
        QCOMPARE(f.readAll(),
                 QByteArray("\"Name\",\"Job Title\",\"Phone\",\"E-Mail\",\"Address\",\"City\",\"St.\",\"ZIP\"\r\n"
                            "\"Abbot, Ann\",\"\",\"555\",\"\",\"\",\"Deal\",\"\",\"\"\r\n"
                            "\"Hale, Nora\",\"Dentist\",\"020 1\",\"nora@example.org\",\"1 High St\",\"Z\xC3\xBCrich\","
                            "\"ZH\",\"8000\"\r\n"));
        QCOMPARE(env.boxTexts(), QStringList{"The File was Sucessfully Created and Saved."});
    }

    void exportOfAnEmptyListAsksNothing() {
        TestEnv env;
        fx::FakeMain main;
        frmConsultants w;
        w.Form_Load();
        w.lblSaveAs_Click();
        // The empty list is noticed before a file name is asked for, so no dialog appears.
        QCOMPARE(env.boxTexts(), QStringList{"There are no item's in the list to save."});
        QVERIFY(env.fileDialogs.isEmpty());
    }

    void cancelledExportWritesNothing() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        frmConsultants w;
        w.Form_Load();
        w.lblSaveAs_Click();  // the dialog answers "": cancelled
        QCOMPARE(env.fileDialogs.size(), 1);
        // A cancelled dialog ends the export quietly, without the message about a saved file.
        QVERIFY(env.boxes.isEmpty());
    }

    void clickOpensTheConsultant() {
        TestEnv env;
        fx::FakeMain main;
        cfx::RecordOpenerProbe probe;
        seed();
        // On the heap because opening a consultant closes this window and may delete it; a window
        // on the stack would then be destroyed twice.
        auto* w = new frmConsultants;
        w->Form_Load();
        QPointer<frmConsultants> guard(w);
        w->lvResult->selectRow(w->lvResult->findKey("ID1"));
        w->lvResult_Click();
        // The probe notes the key it is asked to open: "ID1" in the list becomes the number 1, and
        // one click opens it once.
        QCOMPARE(probe.opened, QList<long>{1});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guard || !guard->isVisible());  // every other window was closed
    }

    // Enter, keypad Enter and Space open the chosen consultant, as a click does.
    void theKeyboardOpensTheConsultant_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0;
        // Qt reports the Enter key of the number pad as a key code of its own with the keypad
        // modifier, so it needs a row apart from Return.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Space") << int(Qt::Key_Space) << 0;
    }
    void theKeyboardOpensTheConsultant() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TestEnv env;
        fx::FakeMain main;
        cfx::RecordOpenerProbe probe;
        seed();
        auto* w = new frmConsultants;
        w->Form_Load();
        QPointer<frmConsultants> guard(w);
        w->lvResult->setFocus();
        // Home goes to the first row, Abbot (ID2), and Down to the second, Hale (ID1). Moving
        // through the list must not open anything, which the check before the opening key
        // confirms.
        QTest::keyClick(w->lvResult, Qt::Key_Home);
        QTest::keyClick(w->lvResult, Qt::Key_Down);
        QCOMPARE(w->lvResult->currentKey(), QString("ID1"));
        QVERIFY(probe.opened.isEmpty());
        QTest::keyClick(w->lvResult, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Waits for the opening, which may come only after the event loop has run.
        QTRY_COMPARE(probe.opened, QList<long>{1});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The window is not on the stack, so it is deleted here if the opening has not already
        // done so.
        if (guard) delete guard.data();
    }

    void clickWithNothingSelected() {
        TestEnv env;
        fx::FakeMain main;
        cfx::RecordOpenerProbe probe;
        frmConsultants w;
        w.Form_Load();
        w.show();
        // A mouse click needs a window that is really on screen, with its viewport laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.lvResult->rowCount(), 0);
        QTest::mouseClick(w.lvResult->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QApplication::processEvents();
        // With no consultants in the database, a click in the empty area must give the message and
        // never reach the opener.
        QCOMPARE(env.boxTexts(), QStringList{"There is nothing from the list to select"});
        QVERIFY(probe.opened.isEmpty());
    }

    void viewConsultantsOpensTheList() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        QVERIFY(screens::hasOpener(screens::kConsultants));
        QVERIFY(screens::open(screens::kConsultants));
        frmConsultants* w = nullptr;
        // open() returns only success, so the window is looked up among the open forms by its
        // type.
        for (QWidget* f : OpenForms())
            if (auto* c = qobject_cast<frmConsultants*>(f)) w = c;
        QVERIFY(w);
        // Nothing here calls Form_Load, so opening through the registry must load the list itself;
        // two rows are the Default view.
        QCOMPARE(w->lvResult->rowCount(), 2);
        w->close();
    }

    // The window goes (deleted by an event) while the fill yields between batches:
    // the fill stops without touching it, and a later fill of a new window is whole.
    void windowGoneDuringTheFill() {
        TestEnv env;
        // Must be alive before the fill starts, so that events run each time the fill yields.
        const EveryYieldRunsEvents pace;
        fx::FakeMain main;
        {
            // One transaction holds the 1200 inserts, which spares SQLite a commit for each.
            // Without commit() the rows would not be kept.
            dao::Transaction t(g_dbLocal);
            for (int i = 1; i <= 1200; ++i) cfx::consultant(i, QString("Name %1").arg(i, 4, 10, QChar('0')));
            t.commit();
        }
        QPointer<frmConsultants> w = new frmConsultants;
        int rowsWhenGone = -1;
        // The timer cannot fire until events are processed, so its function runs at the fill's
        // first yield, inside Form_Load. The row count is read before the delete, as the list goes
        // with the window.
        QTimer::singleShot(0, w, [&] {
            rowsWhenGone = w->lvResult->rowCount();
            delete w.data();
        });
        // The call returns into an object that no longer exists, so from here on only the QPointer
        // and the local variables may be used.
        w->Form_Load();
        QVERIFY(w.isNull());
        // 1200 rows take more than one batch, so stopping at 500 proves that the window went in
        // mid-fill and not after it.
        QCOMPARE(rowsWhenGone, 500);  // the first batch, then the yield
        // The busy cursor belongs to the application, not the window, so it has to be restored
        // even when the fill is cut short.
        QVERIFY(!QApplication::overrideCursor());

        frmConsultants again;
        again.Form_Load();
        // A fill that was cut short must leave nothing behind that stops the next one: the new
        // window gets all 1200 rows and the right count.
        QCOMPARE(again.lvResult->rowCount(), 1200);
        QCOMPARE(main.status, QString("Found: 1200 Records"));
    }
};

VK_TEST_MAIN(TestConsultantList)
#include "tst_consultantlist.moc"
