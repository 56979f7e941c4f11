// A list that shows cells of tables other than its own (a contact's name in a list of
// to-dos, a service chosen for appointments, a linked contact's phone) follows another
// program's change of those tables: looked at again (given the keyboard, taken to its
// first row), it shows what the file holds.
#include <QComboBox>
#include <QtTest>

#include "consultants/consultantrows.h"
#include "consultants/frmConsultantEntry.h"
#include "contacts/lists/contactlistview.h"
#include "foundation/modGeneral.h"
#include "home/frmHome.h"
#include "home/homelist.h"
#include "otherprogram.h"
#include "screens/screens.h"
#include "shell/frmMain.h"
#include "tasks/frmToDoList.h"
#include "testenv.h"
#include "vktest.h"

using namespace modGeneral;

namespace {
// Newest first, with RefNum to settle ties, so that the rows read from the file can be compared
// with the list's cells place by place. Of the two seeded visits, both dated today, 11 (from
// 11:00) comes before 10 (from 9:00).
const char* const kApptOrder = " ORDER BY a.DateFrom DESC, a.TimeFrom DESC, a.RefNum DESC";
}  // namespace

// One data row is one run: init makes the environment and the main window, the test body seeds the
// tables and opens a list, the file is changed from outside, and the list is looked at again. The
// expected cells are never written out by hand; they are queried from the file both before and
// after the change.
class TestOtherTableCells : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Declared after env, so that it is also destroyed before it should cleanup not get that far.
    std::unique_ptr<frmMain> main;

    // Goes through the program's own connection. The change under test goes through otherProgram
    // and the file's path instead, so the two must not be swapped.
    static void exec(const QString& sql, const QVariantList& p = {}) { g_dbLocal.execute(sql, p); }

    // Must run before openList, so that the list has rows at its first look. Contact 1, project 2
    // and consultant 3 are the keys that the changes and the expected queries name.
    void seed() {
        // Taken from the environment's time, not from the system's, so that the dates agree with
        // what the test runs under.
        const QDate today = env->now.date();
        exec("INSERT INTO Contacts (ContID, CTYPE, Setting, ShownName) VALUES (1, 'I', 'Default', 'Lee, Ann')");
        exec("INSERT INTO Projects (ProjID, PName, Status) VALUES (2, 'Alpha', 'Active')");
        exec("INSERT INTO Consultants (ContID, ShownName, FName, LName, Setting) VALUES (3, 'Jones, Bob', 'Bob', "
             "'Jones', 'Default')");
        // A single to-do, which is why the expected queries for the to-do list need no ORDER BY.
        exec("INSERT INTO ToDo (Subject, fkContID, fkProjID, DueDate, Completed, Private) VALUES ('Call back', 1, 2, ?, "
             "False, False)",
             {today});
        exec("INSERT INTO CServices (RefNum, Service) VALUES (1, 'Massage')");
        // Gives visit 10 "Visit 0" from 9:00 to 10:00 and visit 11 "Visit 1" from 11:00 to 12:00.
        // Both have service 1, so taking it from visit 11 leaves one row in the filtered list.
        for (int i = 0; i < 2; ++i) {
            exec("INSERT INTO Appts (RefNum, fkContID, Subject, DateFrom, DateTo, TimeFrom, TimeTo, Private, ConsultantID) "
                 "VALUES (?, 1, ?, ?, ?, ?, ?, False, 3)",
                 {10 + i, QString("Visit %1").arg(i), today, today, QTime(9 + 2 * i, 0), QTime(10 + 2 * i, 0)});
            exec("INSERT INTO CApptServices (ApptRefNum, ApptCode) VALUES (?, 1)", {10 + i});
        }
        // The link holds a copy of the shown name, so the link cases look at the phone and e-mail
        // cells, whose values lie in CPhone and CEMail.
        exec("INSERT INTO RelateConsult (MasterConsultID, LinkMemo, SubConsultID, SubConsultShowName) VALUES (3, 'memo', "
             "1, 'Lee, Ann')");
        // The kinds 'Home' and 'Personal' are those the expected queries join on; with another
        // kind those cells would have no value to follow.
        exec("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (1, 'Home', '555 0100')");
        exec("INSERT INTO CEMail (fkContID, fkLookup, Email) VALUES (1, 'Personal', 'ann@example.com')");
    }

    // Turns a case's list name into its view, or null when the screen did not open. The names are
    // matched in order: "home" is taken as a prefix and covers the filtered list too, and a name
    // not recognised ends at the consultant's links.
    ContactListView* openList(const QString& list) {
        if (list == "to-do list") {
            frmToDoList* f = frmToDoList::ShowScreen();
            return f ? f->lvResult : nullptr;
        }
        if (list.startsWith("home")) {
            frmHome* h = frmHome::open();
            if (!h) return nullptr;
            // The filter has to be set before the first comparison. Both visits have the service,
            // so the list starts with Visit 1 and Visit 0.
            if (list == "home, Massage") h->cmb_Services->setCurrentText("Massage");
            return h->lvAppts;
        }
        (void)screens::openWithKey(screens::kConsultantRecord, 3);
        // Lets events queued by the opening run before the form is asked for.
        QApplication::processEvents();
        frmConsultantEntry* f = frmConsultantEntry::instance();
        if (!f) return nullptr;
        return list == "consultant's appointments" ? f->lvAppts : f->lvRelCon;
    }

private slots:
    // Qt Test calls this before each data row, so no row sees another's changed file or open
    // forms.
    void init() {
        env = std::make_unique<TestEnv>();
        // Set here so that the span of days shown does not hang on a stored setting; the visits of
        // today lie within it.
        g_varApptDaysBack = 30;
        g_blnAltColors = false;
        main = std::make_unique<frmMain>();
        main->resize(1280, 900);
        main->show();
        main->activateWindow();
        // A widget gets the keyboard focus only in an active window, and the body checks hasFocus.
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
    }
    // Takes down in the reverse order of the making: forms, then the main window, then the
    // environment they work in.
    void cleanup() {
        UnloadAllForms();
        // Deletions asked for with deleteLater wait for the event loop; this carries them out now,
        // while the main window and the environment still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.reset();
        env.reset();
    }

    // Eight cases with two ways of looking again make sixteen rows.
    void cellsFollowTheOtherTable_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("change");  // another program's
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("file");  // the column's cells, in the list's order
        // The column is the view's own index, and file is a query giving that column's cells; a
        // column moved in a list needs its number changed here.
        struct Case {
            const char* name;
            const char* list;
            const char* change;
            int column;
            QString file;
        };
        // The LEFT JOIN keeps a visit without a contact as a row, so that the count still matches
        // the list's.
        const QString apptContacts = "SELECT c.ShownName FROM Appts a LEFT JOIN Contacts c ON c.ContID = a.fkContID";
        const QVector<Case> cases{
            {"to-do list, contact", "to-do list", "UPDATE Contacts SET ShownName = 'Ray, Bo' WHERE ContID = 1", 1,
             "SELECT c.ShownName FROM ToDo t LEFT JOIN Contacts c ON c.ContID = t.fkContID"},
            {"to-do list, project", "to-do list", "UPDATE Projects SET PName = 'Beta' WHERE ProjID = 2", 2,
             "SELECT p.PName FROM ToDo t LEFT JOIN Projects p ON p.ProjID = t.fkProjID"},
            {"home appointments, contact", "home", "UPDATE Contacts SET ShownName = 'Ray, Bo' WHERE ContID = 1", 4,
             apptContacts + kApptOrder},
            {"home appointments, consultant", "home", "UPDATE Consultants SET FName = 'Rob' WHERE ContID = 3", 6,
             "SELECT trim(coalesce(k.FName, '') || ' ' || coalesce(k.LName, '')) FROM Appts a LEFT JOIN Consultants k "
             "ON k.ContID = a.ConsultantID" + QString(kApptOrder)},
            {"home appointments of a service", "home, Massage", "DELETE FROM CApptServices WHERE ApptRefNum = 11", 5,
             "SELECT a.Subject FROM Appts a WHERE EXISTS (SELECT 1 FROM CApptServices s WHERE s.ApptRefNum = a.RefNum "
             "AND s.ApptCode = 1)" + QString(kApptOrder)},
            {"consultant's appointments, contact", "consultant's appointments",
             "UPDATE Contacts SET ShownName = 'Ray, Bo' WHERE ContID = 1", 4,
             apptContacts + " WHERE a.ConsultantID = 3" + kApptOrder},
            {"consultant's linked contacts, home phone", "consultant's links",
             "UPDATE CPhone SET PhoneNum = '555 0199' WHERE fkContID = 1", 2,
             "SELECT p.PhoneNum FROM RelateConsult r LEFT JOIN CPhone p ON p.fkContID = r.SubConsultID AND "
             "p.fkLookup = 'Home' WHERE r.MasterConsultID = 3"},
            {"consultant's linked contacts, personal e-mail", "consultant's links",
             "UPDATE CEMail SET Email = 'ann.lee@example.com' WHERE fkContID = 1", 3,
             "SELECT e.Email FROM RelateConsult r LEFT JOIN CEMail e ON e.fkContID = r.SubConsultID AND "
             "e.fkLookup = 'Personal' WHERE r.MasterConsultID = 3"},
        };
        // The way of looking is carried only by the end of the row's name, as in "to-do list,
        // contact, Home"; the test body reads it from there.
        for (const Case& c : cases)
            for (const char* look : {"given the keyboard", "Home"})
                QTest::addRow("%s, %s", c.name, look) << c.list << c.change << c.column << c.file;
    }
    void cellsFollowTheOtherTable() {
        QFETCH(QString, list);
        QFETCH(QString, change);
        QFETCH(int, column);
        QFETCH(QString, file);
        // Relies on the ending given in the data function, and is case-sensitive, so "home phone"
        // within a name does not count.
        const bool home = QString(QTest::currentDataTag()).endsWith(", Home");
        seed();
        ContactListView* view = openList(list);
        QVERIFY(view);
        QApplication::processEvents();
        QVERIFY(view->isVisible());
        // Reads the view anew at each call, which the repeated comparison at the end needs.
        auto shown = [&] {
            QStringList cells;
            for (int r = 0; r < view->rowCount(); ++r) cells << view->cell(r, column);
            return cells;
        };
        const QStringList before = otherProgramRows(env->dbPath(), file);
        // Without this, an empty list would match an empty query and the row would prove nothing.
        QVERIFY(!before.isEmpty());
        QCOMPARE(shown(), before);
        // The focus must be away first, or giving it back would be no change and send no focus
        // event.
        view->clearFocus();
        QApplication::processEvents();

        otherProgram(env->dbPath(), change);
        const QStringList after = otherProgramRows(env->dbPath(), file);
        // Proves that the change reaches the tested column; otherwise a list that never looked
        // again would pass. For the service case the cells go from Visit 1, Visit 0 to Visit 0
        // alone.
        QVERIFY(after != before);
        if (home) {
            // The key is sent straight to the view, which has not been given the focus.
            QTest::keyClick(view, Qt::Key_Home);
        } else {
            view->setFocus(Qt::MouseFocusReason);
            QVERIFY(view->hasFocus());
        }
        // Tries again while events run, so a list that refreshes a moment later also passes.
        QTRY_COMPARE(shown(), after);
    }
};

VK_TEST_MAIN(TestOtherTableCells)
#include "tst_othertablecells.moc"
