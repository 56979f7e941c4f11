// The project record window for real: opened through its window name, its
// profile edited box by box, its panels, comments and History tab, and what
// it saves (or does not save) when it closes.
#include <QAbstractItemView>
#include <QAbstractButton>
#include <QCalendarWidget>
#include "vktest.h"
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QtTest>

#include "contacts/lists/frmDelete.h"
#include "contacts/lists/frmSetting.h"
#include "contacts/record/frmContEntry.h"
#include "foundation/modGeneral.h"
#include "foundation/vbformat.h"
#include "home/frmHome.h"
#include "projects/frmUserPrjFields.h"
#include "projects/frmProjEntry.h"
#include "projects/frmSetProjStatus.h"
#include "shell/frmMain.h"
#include "screens/screens.h"
#include "errorlog.h"
#include "foundation/locks.h"
#include "lockholder.h"
#include "dbquery.h"
#include "testenv.h"
#include "sqltrace.h"
#include "settle.h"

using namespace modGeneral;

namespace {

// Flattens a list into one string per row, the key first and then each cell behind a bar, so a
// whole panel can be compared in one step. An empty last cell leaves its bar: key ID8 with a name
// and no phone reads "ID8|Adams (old name)|".
QStringList rows(ReportList* l) {
    QStringList out;
    for (int r = 0; r < l->rowCount(); ++r) {
        QString line = l->key(r);
        for (int c = 0; c < l->columnCount(); ++c) line += "|" + l->cell(r, c);
        out << line;
    }
    return out;
}

// Mouse events of an item view belong to its viewport, and visualRect is in viewport coordinates,
// so the click is aimed there. The row is made current before the rectangle is asked for. The
// events are run before returning, so the caller sees the window after its reaction.
void clickRow(QAbstractItemView* list, int row) {
    const QModelIndex at = list->model()->index(row, 0);
    list->setCurrentIndex(at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(at).center());
    QApplication::processEvents();
}

// Clicks a day (1 to 14, so that no day of the month before is meant) in a month calendar,
// turning its pages with the month buttons as the user does.
void clickDay(QCalendarWidget* cal, const QDate& date) {
    // The grid also shows days of the neighbouring months. Days of the month before fill at most
    // the first row and are 22 or higher, so a day up to 14 cannot match one of them. A failed
    // check in this helper returns from the helper only; the calling test is marked failed but
    // runs on.
    QVERIFY(date.day() <= 14);
    auto* next = cal->findChild<QAbstractButton*>("qt_calendar_nextmonth");
    auto* prev = cal->findChild<QAbstractButton*>("qt_calendar_prevmonth");
    QVERIFY(next && prev);
    // One click turns one page, so the bound must exceed the longest way any test asks for. From
    // March 2026 to February 2031 it is 5 * 12 + 2 - 3 = 59 clicks. If the loop runs out, the two
    // comparisons after it fail instead of a day in the wrong month being clicked.
    for (int guard = 0; guard < 80; ++guard) {
        const int diff = (date.year() - cal->yearShown()) * 12 + date.month() - cal->monthShown();
        if (diff == 0) break;
        QTest::mouseClick(diff > 0 ? next : prev, Qt::LeftButton);
    }
    QCOMPARE(cal->monthShown(), date.month());
    QCOMPARE(cal->yearShown(), date.year());
    auto* view = cal->findChild<QAbstractItemView*>("qt_calendar_calendarview");
    QVERIFY(view);
    QAbstractItemModel* m = view->model();
    // The scan runs from the top row down and stops at the first match. A day such as 3 can also
    // appear in the last rows for the following month, but the shown month's own 3 is reached
    // first.
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c) {
            const QModelIndex i = m->index(r, c);
            bool ok = false;
            // Weekday names are cells of this model too. They are no numbers, so ok comes back
            // false and they are passed over. The conversion stands left of the && so that ok is
            // set before it is read.
            if (m->data(i, Qt::DisplayRole).toString().toInt(&ok) == date.day() && ok) {
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
                QApplication::processEvents();
                return;
            }
        }
    QFAIL("day not shown");
}

}  // namespace

// Drives the project record through its own widgets and judges it by three things: what the boxes
// and lists show, what the database then holds, and which messages env collected. QtTest calls
// init and cleanup around every slot, and around every data row of a slot with a _data partner, so
// each run starts from a new environment with projects 5 and 6 only. A typical test adds its rows,
// calls open, acts, and then reads back with value or count. Rows must be in place before open,
// because the window loads them as it opens.
class TestProjEntry : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Declared after env, so it is also destroyed before env when the test object goes. cleanup
    // resets the two in that same order.
    std::unique_ptr<frmMain> main;

    // Returns null when the opener refuses the key, so a test that expects the window checks the
    // pointer before using it. The pending events are run first, so the window has settled before
    // the test touches it.
    frmProjEntry* open(long id) {
        // The program's own opener, as the lists and the home page reach it.
        if (!screens::openWithKey(screens::kProjectRecord, id)) return nullptr;
        QApplication::processEvents();
        return frmProjEntry::instance();
    }
    void focus(frmProjEntry* f, int box) {
        f->Text1[box]->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }
    // Moves the focus to the name box, whichever box had it. Losing the focus is what makes the
    // budget box save, so tests call this after typeBudget when they want the write to happen.
    void leave(frmProjEntry* f) {
        f->Text1[frmProjEntry::Name]->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    // Replaces the whole budget by keystrokes, as a user would. The Delete key empties the box
    // even when text is empty, which is how the emptied case is made. The focus stays in the box,
    // so the caller chooses between leaving it and closing the window.
    void typeBudget(frmProjEntry* f, const QString& text) {
        focus(f, frmProjEntry::Budget);
        f->Text1[frmProjEntry::Budget]->selectAll();
        QTest::keyClick(f->Text1[frmProjEntry::Budget], Qt::Key_Delete);
        QTest::keyClicks(f->Text1[frmProjEntry::Budget], text);
    }
    static void pick(QListWidget* l, const QString& text) {
        const auto hits = l->findItems(text, Qt::MatchExactly);
        // Stops here when the entry is missing, since first() must not be called on an empty list.
        // The text is given as the failure message, so the log names the entry that was not found.
        QVERIFY2(!hits.isEmpty(), qPrintable(text));
        l->setCurrentItem(hits.first());
        // Making an item current in code does not emit itemClicked, so the signal is sent by hand
        // to run the pick as a click would.
        emit l->itemClicked(hits.first());
        QApplication::processEvents();
    }

private slots:
    // The environment comes first because the main window and the inserts after it work on the
    // database it sets up. The two globals are set in every run, so no test depends on a value
    // another one left; the 30 days are what the appointment test counts back.
    void init() {
        env = std::make_unique<TestEnv>();
        g_blnAltColors = false;
        g_varApptDaysBack = 30;
        main = std::make_unique<frmMain>();
        main->resize(1280, 900);
        main->show();
        // Qt delivers focus events only in an active window, and the budget is saved on such an
        // event. The result is dropped on purpose of the flow: a window that does not become
        // active is not a failure at this point.
        main->activateWindow();
        (void)QTest::qWaitForWindowActive(main.get());
        // As the new-project dialog leaves a project: blanks for status and type.
        exec("INSERT INTO Projects (ProjID, PName, Status, PrjType, Setting) VALUES (5, 'Roof Repair', ' ', ' ', 'Default')");
        // The counterpart to project 5: hidden, and with a status, a start date and a budget
        // already filled, so tests can see both a nearly empty record and a loaded one.
        exec("INSERT INTO Projects (ProjID, PName, Status, Setting, StartDate, Budget) "
             "VALUES (6, 'Annex', 'Open', 'Hidden', #02/01/2026#, '1200')");
        exec("INSERT INTO Lookup (ItemID, Description) VALUES ('PSTAT', 'Open')");
        exec("INSERT INTO Lookup (ItemID, Description) VALUES ('PSTAT', 'Closed')");
        exec("INSERT INTO Lookup (ItemID, Description) VALUES ('PTYPE', 'Outside')");
        // A lookup row of another kind. It must not turn up among the statuses or types, which the
        // entry count of 4 in the first test would show.
        exec("INSERT INTO Lookup (ItemID, Description) VALUES ('TITLE', 'Boss')");
    }
    // Runs after a failed test as well. The forms are closed while the database still exists,
    // because closing the record writes a pending note, budget or comments.
    void cleanup() {
        UnloadAllForms();
        settle();
        main.reset();
        env.reset();
    }

    void opensAsTheMainScreen() {
        frmProjEntry* f = open(6);
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QString("Projects"));
        QCOMPARE(g_strActiveForm, QString("PEnt"));
        QCOMPARE(f->boxText(frmProjEntry::Name), QString("Annex"));
        QCOMPARE(f->boxText(frmProjEntry::Status), QString("Open"));
        QCOMPARE(f->boxText(frmProjEntry::Setting), QString("Hidden"));
        // Date literals in the SQL are month first: #02/01/2026# is 1 February, not 2 January. The
        // box spells the month out, so a swap of day and month would be visible here.
        QCOMPARE(f->boxText(frmProjEntry::StartDate), QString("01 Feb 2026"));
        QCOMPARE(f->boxText(frmProjEntry::EndDate), QString());
        QCOMPARE(f->boxText(frmProjEntry::Budget), QString("1200"));
        // A hidden project is not in the switcher, whose text stays empty.
        QCOMPARE(f->cboProjList->currentText(), QString());
        // Filled by hand here, since the list is otherwise read on first use. Project 6 is hidden,
        // which leaves project 5 as the single entry, with its key held in the item's user data.
        f->FillProjectSwitcher();
        QCOMPARE(f->cboProjList->count(), 1);
        QCOMPARE(f->cboProjList->itemText(0), QString("Roof Repair"));
        QCOMPARE(f->cboProjList->itemData(0, Qt::UserRole).toLongLong(), 5LL);
        // Print and Delete Item act on the shown project while it is open.
        QVERIFY(main->mnuFilePrint->isEnabled() && main->mnuEditDelete->isEnabled());
        QCOMPARE(main->picStatus->palette().color(QPalette::Window), QColor(128, 0, 0));
        // Two fixed entries, the add command and the blank, followed by the two PSTAT rows. Closed
        // stands before Open although Open was inserted first, so the list is sorted and not in
        // order of entry.
        QCOMPARE(f->lstStatus->count(), 4);
        QCOMPARE(f->lstStatus->item(0)->text(), QString("<Add Field...>"));
        QCOMPARE(f->lstStatus->item(1)->text(), QString(" "));
        QCOMPARE(f->lstStatus->item(2)->text(), QString("Closed"));
        UnloadAllForms();
        settle();
        // The main window's two commands must go off with the record, or they would have no
        // project to act on.
        QVERIFY(!main->mnuFilePrint->isEnabled() && !main->mnuEditDelete->isEnabled());
    }

    // Whatever the workstation's short date looks like (two-digit years, day first, dots),
    // the picked day is the one stored; the box shows it in the stored form.
    void pickedDatesAreStoredInEveryLocale_data() {
        // The dates are chosen so that a misreading gives another date. 1 April with day and month
        // swapped is a valid 4 January, and a year of 2031 cut to two digits could be taken for
        // 1931. Every day stays within the 1 to 14 that clickDay accepts.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::newRow("workstation") << QString() << QDate(2026, 4, 1) << QDate(2027, 1, 14);
        QTest::newRow("C") << QString("C") << QDate(2026, 4, 1) << QDate(2027, 1, 14);
        QTest::newRow("de_DE") << QString("de_DE") << QDate(2026, 4, 1) << QDate(2027, 1, 14);
        QTest::newRow("en_US") << QString("en_US") << QDate(2026, 4, 2) << QDate(2029, 12, 3);
        QTest::newRow("en_AU") << QString("en_AU") << QDate(2026, 4, 1) << QDate(2031, 2, 13);
    }
    void pickedDatesAreStoredInEveryLocale() {
        QFETCH(QString, locale);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        // Set before the window opens, so that everything the window formats or reads uses this
        // locale. The workstation row names none and runs with the locale already in force.
        if (!locale.isEmpty()) seams::setLocale(QLocale(locale));
        frmProjEntry* f = open(5);
        QVERIFY(f);
        // The buttons beside the boxes go by index: 0 status, 1 type, 2 start date, 3 end date, 4
        // setting.
        f->picPop[2]->click();
        clickDay(f->mnvStart, start);
        f->picPop[3]->click();
        clickDay(f->mnvEnd, end);
        leave(f);
        // The date is compared inside the database, through a literal built from the picked QDate.
        // The check therefore does not depend on how a date reads as text in the locale under
        // test.
        const QString row = "SELECT * FROM Projects WHERE ProjID = 5 AND ";
        QCOMPARE(count(row + "StartDate = " + vb::DateLiteral(start)), 1);
        QCOMPARE(count(row + "EndDate = " + vb::DateLiteral(end)), 1);
        QCOMPARE(f->boxText(frmProjEntry::StartDate), vb::Format(start, "dd mmm yyyy"));
    }

    // A project with the Default setting is listed, so the switcher shows its name. The status
    // stored as one space comes back as one space, not as an empty text.
    void defaultProjectShowsInTheSwitcher() {
        frmProjEntry* f = open(5);
        QCOMPARE(f->cboProjList->currentText(), QString("Roof Repair"));
        QCOMPARE(f->boxText(frmProjEntry::Status), QString(" "));
    }

    // Changes every field by its own control, checks the row, then closes and reopens the window
    // to show that the boxes are filled from the database and not from what was left on screen. No
    // message may appear on the way.
    void recordEndToEnd() {
        frmProjEntry* f = open(5);
        QVERIFY(f);
        // Status and type from their pick lists.
        f->picPop[0]->click();
        QVERIFY(f->lstStatus->isVisible());
        pick(f->lstStatus, "Open");
        QVERIFY(!f->lstStatus->isVisible());
        f->picPop[1]->click();
        pick(f->lstPrjType, "Outside");
        // Dates from the calendars, which start on today whatever the project holds.
        f->picPop[2]->click();
        QVERIFY(f->mnvStart->isVisible());
        // 9 March 2026 is the day the test environment takes as today, the same day the
        // appointment test counts from. The end date picked below, 1 March, therefore needs no
        // page turned.
        QCOMPARE(f->mnvStart->selectedDate(), QDate(2026, 3, 9));
        clickDay(f->mnvStart, QDate(2026, 4, 1));
        QVERIFY(!f->mnvStart->isVisible());
        QCOMPARE(f->boxText(frmProjEntry::StartDate), QString("01 Apr 2026"));
        f->picPop[3]->click();
        clickDay(f->mnvEnd, QDate(2026, 3, 1));  // before the start: accepted
        // The budget, typed and left.
        typeBudget(f, "$5,000");
        leave(f);
        // The setting through the shared visibility dialog.
        f->picPop[4]->click();
        frmSetting* s = frmSetting::instance();
        QVERIFY(s);
        // Option 2 of the dialog stands for Private and button 0 accepts it. The box in the record
        // is read only after the events have run, since the dialog hands its result back to the
        // open window.
        s->optSet[2]->click();
        s->cmdOpts[0]->click();
        QApplication::processEvents();
        QCOMPARE(f->boxText(frmProjEntry::Setting), QString("Private"));
        const QString row = "SELECT * FROM Projects WHERE ProjID = 5";
        QCOMPARE(value(row, "Status"), QString("Open"));
        QCOMPARE(value(row, "PrjType"), QString("Outside"));
        // The budget is kept as the text that was typed, with its currency sign and comma, not
        // turned into a number.
        QCOMPARE(value(row, "Budget"), QString("$5,000"));
        QCOMPARE(value(row, "Setting"), QString("Private"));
        QCOMPARE(count("SELECT * FROM Projects WHERE ProjID = 5 AND StartDate = #04/01/2026# AND EndDate = #03/01/2026#"), 1);
        // Closed and opened again: everything as stored, dates in their long form.
        UnloadAllForms();
        settle();
        f = open(5);
        QCOMPARE(f->boxText(frmProjEntry::Status), QString("Open"));
        QCOMPARE(f->boxText(frmProjEntry::PrjType), QString("Outside"));
        QCOMPARE(f->boxText(frmProjEntry::StartDate), QString("01 Apr 2026"));
        QCOMPARE(f->boxText(frmProjEntry::EndDate), QString("01 Mar 2026"));
        QCOMPARE(f->boxText(frmProjEntry::Budget), QString("$5,000"));
        QCOMPARE(f->boxText(frmProjEntry::Setting), QString("Private"));
        // This follows from the setting changed above: the same project was listed while it was
        // Default and drops out once it is Private.
        QCOMPARE(f->cboProjList->currentText(), QString());  // private: not in the switcher
        QVERIFY(env->boxes.isEmpty());
    }

    // Picking the blank entry over Open must store a single space, the same value a new project
    // carries. The rest shows that each button works its own list only: opening the types leaves
    // the statuses open, and a second click on the button closes its list.
    void blankStatusAndRepeatedPick() {
        frmProjEntry* f = open(6);
        f->picPop[0]->click();
        pick(f->lstStatus, " ");
        QCOMPARE(value("SELECT Status FROM Projects WHERE ProjID = 6", "Status"), QString(" "));
        f->picPop[0]->click();
        f->picPop[1]->click();
        QVERIFY(f->lstStatus->isVisible() && f->lstPrjType->isVisible());  // both pickers may stand open
        f->picPop[1]->click();
        QVERIFY(!f->lstPrjType->isVisible());
    }

    void budgetRules_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // The expected text tells whether a write took place. ROW means the window left the row
        // alone: for the same text typed again, and for an emptied box. 1200a against 1200A is
        // written, so the comparison minds upper and lower case. Of the 19 digits typed in the
        // last case, 15 are kept.
        QTest::newRow("unchanged") << "1200A" << "ROW";
        QTest::newRow("emptied") << "" << "ROW";
        QTest::newRow("case only") << "1200a" << "1200a";
        QTest::newRow("longest") << "1234567890123456789" << "123456789012345";
    }
    void budgetRules() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // Done before the window opens, so 1200A is the value the window knows. The second update
        // comes after opening, which makes the row differ from what the window believes is stored.
        exec("UPDATE Projects SET Budget = '1200A' WHERE ProjID = 6");
        frmProjEntry* f = open(6);
        QCOMPARE(f->boxText(frmProjEntry::Budget), QString("1200A"));
        // Changed behind the window: a write shows as the row losing this value.
        exec("UPDATE Projects SET Budget = 'ROW' WHERE ProjID = 6");
        typeBudget(f, typed);
        leave(f);
        QCOMPARE(value("SELECT Budget FROM Projects WHERE ProjID = 6", "Budget"), stored);
    }

    void budgetBeingTypedIsSavedAtClose() {
        frmProjEntry* f = open(6);
        typeBudget(f, "9999");
        // Proves that the budget box was never left, so the value found afterwards can only have
        // been written by the closing itself.
        QVERIFY(f->Text1[frmProjEntry::Budget]->hasFocus());
        UnloadAllForms();  // as opening another screen does
        settle();
        QCOMPARE(value("SELECT Budget FROM Projects WHERE ProjID = 6", "Budget"), QString("9999"));
    }

    // A budget refused while another program holds the file is written once the file is
    // free: when the box is left again, or when the window closes.
    void budgetRefusedUnderALockIsWrittenLater_data() {
        QTest::addColumn<bool>("close");
        QTest::newRow("left again") << false;
        QTest::newRow("closed") << true;
    }
    void budgetRefusedUnderALockIsWrittenLater() {
        QFETCH(bool, close);
        frmProjEntry* f = open(6);
        QVERIFY(f);
        typeBudget(f, "750");
        // A short wait lets the refused write give up soon. The longer one is set again after the
        // block, so the later retry runs under the longer wait.
        dao::setBusyTimeout(200);
        {
            LockHolder lock(env->dbPath());
            // Without a held lock the write would simply succeed, and the test would say nothing
            // about a refusal. The lock lives as long as the block, so the file is free again for
            // the checks and the retry.
            QVERIFY(lock.held());
            leave(f);
        }
        dao::setBusyTimeout(5000);
        QCOMPARE(env->boxTexts(),
                 QStringList{"An un-known error occurred while updating the Project Budget record!\n"
                             "The file is in use by another program.\nSorry for the inconvenience"});
        QCOMPARE(value("SELECT Budget FROM Projects WHERE ProjID = 6", "Budget"), QString("1200"));
        if (close) {
            UnloadAllForms();
            settle();
        } else {
            // The focus sits in the name box after the first leave, so it has to go back to the
            // budget before it can be left again. Nothing is typed in between: the text still
            // unsaved in the box is enough to cause the second write.
            focus(f, frmProjEntry::Budget);
            leave(f);
        }
        QCOMPARE(value("SELECT Budget FROM Projects WHERE ProjID = 6", "Budget"), QString("750"));
        // Still the one message from the refused write, so the second attempt succeeded without a
        // word.
        QCOMPARE(env->boxes.size(), 1);
    }

    // A key no project has (another program deleted it) opens no window to edit, and says so.
    void missingProjectDoesNotOpen() {
        QVERIFY(!open(77));
        QCOMPARE(env->boxTexts(), QStringList{"An un-known error occurred loading the information!\n"
                                              "This project no longer exists.\nSorry for the inconvenience"});
        QCOMPARE(count("SELECT * FROM Projects WHERE Status = 'Open'"), 1);  // only project 6's own
    }

    // Covers both add dialogs. An empty entry is refused and the dialog stays open, as the typing
    // that follows needs it. An accepted entry goes to Lookup and into the list already on screen,
    // but does not change the project until it is picked.
    void addStatusDialog() {
        frmProjEntry* f = open(5);
        f->picPop[0]->click();
        pick(f->lstStatus, "<Add Field...>");
        frmSetProjStatus* d = frmSetProjStatus::instance();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QString("Add New Project Status"));
        d->cmdOpts[0]->click();  // empty
        QCOMPARE(env->boxTexts().last(), QString("You Must Enter A Project Status Item"));
        QTest::keyClicks(d->Text1, "On Hold");
        d->cmdOpts[0]->click();
        settle();
        QCOMPARE(count("SELECT * FROM Lookup WHERE ItemID = 'PSTAT' AND Description = 'On Hold'"), 1);
        QVERIFY(!f->lstStatus->findItems("On Hold", Qt::MatchExactly).isEmpty());
        QCOMPARE(value("SELECT Status FROM Projects WHERE ProjID = 5", "Status"), QString(" "));  // not picked yet
        // Cancel of the type dialog: the type stays.
        f->picPop[1]->click();
        pick(f->lstPrjType, "<Add Field...>");
        frmSetProjType* t = frmSetProjType::instance();
        QVERIFY(t);
        QCOMPARE(t->windowTitle(), QString("Add New Project Type"));
        // Button 1 is Cancel. The type remains one space and Lookup keeps its single PTYPE row
        // from init.
        t->cmdOpts[1]->click();
        settle();
        QCOMPARE(value("SELECT PrjType FROM Projects WHERE ProjID = 5", "PrjType"), QString(" "));
        QCOMPARE(count("SELECT * FROM Lookup WHERE ItemID = 'PTYPE'"), 1);
    }

    // A project with a long history opens with the first page of its notes in both lists
    // (a bounded number of rows, whatever it holds) and reads on as a list is scrolled; its
    // switcher's first use reads the names shown, not every project.
    void longHistoryAndManyProjectsReadAsShown() {
        const int n = 20000;
        {
            // One transaction for all 40,000 inserts, since committing each on its own would be
            // very slow. It must be committed before the window opens and reads them.
            dao::Transaction t(g_dbLocal);
            const QDateTime start(QDate(2020, 1, 1), QTime(9, 0));
            for (int i = 0; i < n; ++i) {
                // Notes and calls alternate, one minute apart, so no two share a time and the
                // order is certain: number 19999 is the newest and must come first.
                exec("INSERT INTO Attach (fkProjID, NType, TextBody, DateStamp) VALUES (5, ?, ?, ?)",
                     {QString(i % 2 ? "C" : "N"), QString("note %1").arg(i), start.addSecs(60 * i)});
                // Keys start at 100, clear of projects 5 and 6. The number is padded to five
                // digits so that order by name equals order by number: Site 00002 comes before
                // Site 00010, where Site 2 would come after Site 10.
                exec("INSERT INTO Projects (ProjID, PName, Setting) VALUES (?, ?, 'Default')",
                     {qlonglong(100 + i), QString("Site %1").arg(i, 5, 10, QChar('0'))});
            }
            t.commit();
        }
        frmProjEntry* f = nullptr;
        // Counts the rows the database hands over while the window opens. The limit of 1000 is far
        // above what a first page needs and far below the 20,000 notes, so reading everything
        // would fail. The local name hides the rows helper within this test.
        const qint64 rows = rowsReturnedBy([&] { f = open(5); });
        QVERIFY(f);
        QVERIFY2(rows < 1000, qPrintable(QString::number(rows)));
        QCOMPARE(f->lvHist->rowCount(), 100);
        QCOMPARE(f->lvHist->cell(0, 1), QString("note %1").arg(n - 1));
        f->tbsMain->setCurrentIndex(2);
        QApplication::processEvents();
        f->cboHistFilter->setCurrentIndex(f->cboHistFilter->findText("Notes & Calls"));
        // Called directly, because choosing an index in code does not send the combo box's
        // activated signal as a user's choice does.
        f->cboHistFilter_Click();
        QCOMPARE(f->lvHistPane->rowCount(), 100);
        // The rows are laid out first so that the scroll bar has its real range. Without that its
        // maximum could still be 0, and moving to it would scroll nowhere and load no second page.
        f->lvHistPane->layoutRows();
        f->lvHistPane->verticalScrollBar()->setValue(f->lvHistPane->verticalScrollBar()->maximum());
        QCOMPARE(f->lvHistPane->rowCount(), 200);
        // Row 150 lies in the second page. Counting down from the newest it must be note 20000 - 1
        // - 150 = 19849, which shows that the pages join without a gap or a repeat.
        QCOMPARE(f->lvHistPane->cell(150, 2), QString("note %1").arg(n - 1 - 150));

        const qint64 switcherRows = rowsReturnedBy([&] {
            f->cboProjList->showPopup();
            QApplication::processEvents();
        });
        QVERIFY2(switcherRows < 1000, qPrintable(QString::number(switcherRows)));
        // All 20,000 sites and Roof Repair; project 6 is hidden. Roof Repair sorts before every
        // Site name, so index n holds the last one, Site 19999. The full count stands although
        // fewer than 1000 rows were read.
        QCOMPARE(f->cboProjList->count(), n + 1);
        QCOMPARE(f->cboProjList->itemText(n), QString("Site %1").arg(n - 1, 5, 10, QChar('0')));
        f->cboProjList->hidePopup();
    }

    void panelsFill() {
        // The line break is stored as it is, but the list shows a note on one line with the break
        // taken out, hence "firstsecond" below.
        exec("INSERT INTO Attach (fkProjID, NType, TextBody, DateStamp) VALUES (5, 'N', ?, #03/01/2026#)", {"first\r\nsecond"});
        exec("INSERT INTO Attach (fkProjID, NType, TextBody, DateStamp) VALUES (5, 'C', 'rang', #03/02/2026#)");
        exec("INSERT INTO Attach (fkProjID, NType, TextBody, DateStamp) VALUES (5, 'E', 'mail', #03/03/2026#)");
        exec("INSERT INTO ToDo (fkProjID, Subject, DueDate, Completed) VALUES (5, 'Order tiles', #03/20/2026#, False)");
        exec("INSERT INTO ToDo (fkProjID, Subject, DueDate, Completed) VALUES (5, 'Done already', #03/10/2026#, True)");
        exec("INSERT INTO ToDo (fkProjID, Subject, Completed) VALUES (5, 'Someday', False)");
        exec("INSERT INTO PUFldValues (fkProjID, fkUserFld, Value) VALUES (5, 'Zone', 'North')");
        exec("INSERT INTO PUFldValues (fkProjID, fkUserFld, Value) VALUES (5, 'Area', Null)");
        frmProjEntry* f = open(5);
        QCOMPARE(f->lvHist->rowCount(), 2);  // the e-mail is no history of a project
        QCOMPARE(f->lvHist->cell(0, 0), QString("02 Mar"));
        QCOMPARE(f->lvHist->cell(1, 1), QString("firstsecond"));
        // The finished item is left out. The one without a due date is kept, after the dated one
        // and with an empty date cell.
        QCOMPARE(f->lvToDo->rowCount(), 2);
        QCOMPARE(f->lvToDo->cell(0, 0), QString("Order tiles"));
        QCOMPARE(f->lvToDo->cell(1, 1), QString());  // no due date: empty
        // The row keys are ID followed by the table's own RefNum, which the test looks up instead
        // of assuming. Area comes before Zone although it was inserted later, and its Null value
        // shows as an empty cell.
        QCOMPARE(rows(f->lvUserDef), (QStringList{QString("ID%1|Area|").arg(value("SELECT RefNum FROM PUFldValues WHERE fkUserFld = 'Area'", "RefNum")),
                                                  QString("ID%1|Zone|North").arg(value("SELECT RefNum FROM PUFldValues WHERE fkUserFld = 'Zone'", "RefNum"))}));
    }

    void appointmentsFromThirtyDaysBack() {
        // Today is 9 Mar 2026: 7 Feb is 30 days back, 6 Feb 31.
        exec("INSERT INTO Appts (fkProjID, Subject, DateFrom) VALUES (5, 'thirty', #02/07/2026#)");
        exec("INSERT INTO Appts (fkProjID, Subject, DateFrom) VALUES (5, 'thirty-one', #02/06/2026#)");
        exec("INSERT INTO Appts (fkProjID, Subject, DateFrom) VALUES (5, 'later', #04/15/2026#)");
        exec("INSERT INTO Appts (fkProjID, Subject, DateFrom) VALUES (6, 'other project', #03/15/2026#)");
        frmProjEntry* f = open(5);
        // The limit includes its own day: 30 days back is shown, 31 is not. There is no such limit
        // ahead, so 15 April is listed, and the latest date stands first.
        QCOMPARE(f->lvAppts->rowCount(), 2);
        QCOMPARE(f->lvAppts->cell(0, 1), QString("later"));
        QCOMPARE(f->lvAppts->cell(0, 0), QString("Wed 15 Apr"));
        QCOMPARE(f->lvAppts->cell(1, 1), QString("thirty"));
    }

    void relatedContactsListedOnce() {
        exec("INSERT INTO Contacts (ContID, CTYPE, ShownName, Setting) VALUES (7, 'I', 'Lee, Ann', 'Default')");
        exec("INSERT INTO Contacts (ContID, CTYPE, ShownName, Setting) VALUES (8, 'I', 'Zed, Bob', 'Default')");
        exec("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (7, 'Home', '5550101')");
        exec("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (8, 'Work', '5550202')");
        exec("INSERT INTO RelateProject (fkProjID, fkContID, ContShowName) VALUES (5, 7, 'Lee, Ann')");
        // The same link twice, which must still give one row. Contact 8 is linked under a name
        // that differs from its record: sorted by the stored name Adams comes before Lee, while
        // its current name, Zed, would come after.
        exec("INSERT INTO RelateProject (fkProjID, fkContID, ContShowName) VALUES (5, 7, 'Lee, Ann')");
        exec("INSERT INTO RelateProject (fkProjID, fkContID, ContShowName) VALUES (5, 8, 'Adams (old name)')");
        frmProjEntry* f = open(5);
        // Each contact once, under the stored name, with its home phone only.
        QCOMPARE(rows(f->lvRelCon), (QStringList{"ID8|Adams (old name)|", "ID7|Lee, Ann|5550101"}));
        // A click opens the contact's record, storing the pending note with this project first.
        QTest::keyClicks(f->txtNewNote, "before leaving");
        // Row 1 is contact 7 in the order checked above. Opening the contact replaces the project
        // window, so the project's instance must be gone afterwards and the note already stored.
        clickRow(f->lvRelCon, 1);
        settle();
        QVERIFY(!frmProjEntry::instance());
        QVERIFY(frmContEntry::instance());
        QCOMPARE(frmContEntry::instance()->recordKey(), 7L);
        QCOMPARE(count("SELECT * FROM Attach WHERE fkProjID = 5 AND TextBody = 'before leaving'"), 1);
    }

    // Return in the note box makes a line break, which is stored as carriage return and line feed.
    // After a successful post the window is ready for the next entry: the box is empty and the
    // type is back from call to note.
    void addToHistory() {
        frmProjEntry* f = open(5);
        f->cmdHist->click();  // nothing typed: nothing stored, nothing said
        QCOMPARE(count("SELECT * FROM Attach"), 0);
        f->optNType[1]->click();
        QTest::keyClicks(f->txtNewNote, "line one");
        QTest::keyClick(f->txtNewNote, Qt::Key_Return);
        QTest::keyClicks(f->txtNewNote, "line two");
        f->cmdHist->click();
        QCOMPARE(count("SELECT * FROM Attach WHERE fkProjID = 5 AND NType = 'C' AND TextBody = ?", {"line one\r\nline two"}), 1);
        QCOMPARE(f->lvHist->cell(0, 1), QString("line oneline two"));
        QVERIFY(f->txtNewNote->toPlainText().isEmpty());
        QVERIFY(f->optNType[0]->isChecked());
        QCOMPARE(f->m_strNoteType, QString("N"));
        QVERIFY(env->boxes.isEmpty());
    }

    void failedHistoryPostKeepsTheText() {
        frmProjEntry* f = open(5);
        // The trigger makes the database refuse every insert into Attach while reading still
        // works, so only the post fails.
        g_dbLocal.executeNative("CREATE TRIGGER no_attach BEFORE INSERT ON Attach BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        f->optNType[1]->click();
        QTest::keyClicks(f->txtNewNote, "keep me");
        f->cmdHist->click();
        QCOMPARE(env->boxTexts().last(), QString("An un-known error occurred while posting this History item!\nSorry for the inconvenience"));
        QCOMPARE(f->txtNewNote->toPlainText(), QString("keep me"));
        QVERIFY(f->optNType[1]->isChecked());
        g_dbLocal.executeNative("DROP TRIGGER no_attach");
        // The same button again, with nothing retyped. It stores the entry as a call, which works
        // only because both the text and the chosen type outlived the failure.
        f->cmdHist->click();
        QCOMPARE(count("SELECT * FROM Attach WHERE NType = 'C' AND TextBody = 'keep me'"), 1);
    }

    void commentsFirstPostAddsThenUpdates() {
        frmProjEntry* f = open(5);
        // The handler counts tabs from 1: 2 is Comments and 3 is History, while the tab bar itself
        // counts from 0. Comments are posted when the tab is changed and text was typed.
        f->tbsMain_Click(2);
        f->tbsMain_Click(3);  // no typing: nothing written
        QCOMPARE(count("SELECT * FROM PComments"), 0);
        f->tbsMain_Click(2);
        QTest::keyClicks(f->txtComments, "first words");
        f->tbsMain_Click(1);
        f->tbsMain_Click(2);
        QCOMPARE(count("SELECT * FROM PComments WHERE fkProjID = 5"), 1);
        QTest::keyClicks(f->txtComments, " and more");
        f->tbsMain_Click(3);
        // The first post added the row and this one must change it. A second row for the project
        // would mean the window forgot that comments already exist.
        QCOMPARE(count("SELECT * FROM PComments WHERE fkProjID = 5"), 1);
        QCOMPARE(value("SELECT Comments FROM PComments", "Comments"), QString("first words and more"));
        // Emptied: the stored text stays.
        f->txtComments->clear();
        f->tbsMain_Click(1);
        QCOMPARE(value("SELECT Comments FROM PComments", "Comments"), QString("first words and more"));
        // Typed and closed without a tab change: stored.
        QTest::keyClicks(f->txtComments, "at close");
        UnloadAllForms();
        settle();
        QCOMPARE(value("SELECT Comments FROM PComments", "Comments"), QString("at close"));
        f = open(5);
        QCOMPARE(f->txtComments->toPlainText(), QString("at close"));
        // Filling the box from the database must not count as typing, or every opened record would
        // write its comments back when closed.
        QVERIFY(!f->m_blnCommentsDirty);
    }

    void failedCommentsPostKeepsTheMark() {
        frmProjEntry* f = open(5);
        g_dbLocal.executeNative("CREATE TRIGGER no_comments BEFORE INSERT ON PComments BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        f->tbsMain_Click(2);
        QTest::keyClicks(f->txtComments, "important");
        f->tbsMain_Click(1);
        QCOMPARE(env->boxTexts().last(), QString("An un-known error occurred while Posting Project Comments!\nSorry for the inconvenience"));
        QVERIFY(f->m_blnCommentsDirty);
        g_dbLocal.executeNative("DROP TRIGGER no_comments");
        // No key is pressed between the failure and this call. The text is written only because
        // the mark was kept, and the mark is cleared once the write succeeds.
        f->tbsMain_Click(2);
        QCOMPARE(value("SELECT Comments FROM PComments WHERE fkProjID = 5", "Comments"), QString("important"));
        QVERIFY(!f->m_blnCommentsDirty);
    }

    void historyTab() {
        exec("INSERT INTO Attach (fkProjID, NType, TextBody, DateStamp) VALUES (5, 'N', 'older note', #03/01/2026#)");
        exec("INSERT INTO Attach (fkProjID, NType, TextBody, DateStamp) VALUES (5, 'N', 'newer note', #03/05/2026#)");
        exec("INSERT INTO ToDo (fkProjID, Subject, DueDate, Completed) VALUES (5, 'Closed one', #01/10/2025#, True)");
        exec("INSERT INTO ToDo (fkProjID, Subject, Completed) VALUES (5, 'Undated', False)");
        exec("INSERT INTO Appts (fkProjID, Subject, DateFrom, TextBody) VALUES (5, 'Site visit', #06/01/2025#, 'bring plans')");
        frmProjEntry* f = open(5);
        QCOMPARE(f->cboHistFilter->currentText(), QString("All Items"));
        QStringList types;
        for (int r = 0; r < f->lvHistPane->rowCount(); ++r) types << f->lvHistPane->cell(r, 1) + ":" + f->lvHistPane->cell(r, 2);
        // The list is grouped by kind, not merged by date: notes first with the newest on top,
        // then to-dos, then appointments. So the to-do of January 2025 stands above the
        // appointment of June 2025. Finished to-dos are included, the undated one is not. Subject
        // and text are joined by a dash, which remains when there is no text.
        QCOMPARE(types, (QStringList{"Note:newer note", "Note:older note", "To Do:Closed one - ", "Appointment:Site visit - bring plans"}));
        QCOMPARE(f->lvHistPane->cell(3, 0), QString("01 Jun 2025"));
        QVERIFY(f->lvHistPane->key(0).startsWith("NT"));
        for (const QString& view : {QString("Documents"), QString("E-mails")}) {
            f->cboHistFilter->setCurrentText(view);
            f->cboHistFilter_Click();
            QCOMPARE(f->lvHistPane->rowCount(), 0);
        }
        f->cboHistFilter->setCurrentText("To Do's");
        f->cboHistFilter_Click();
        QCOMPARE(f->lvHistPane->rowCount(), 1);
        // A tab switch does not reload the list.
        exec("INSERT INTO ToDo (fkProjID, Subject, DueDate, Completed) VALUES (5, 'New one', #03/11/2026#, False)");
        f->tbsMain_Click(3);
        QCOMPARE(f->lvHistPane->rowCount(), 1);
    }

    // The comments box is empty, so nothing can be selected, and the command answers with a
    // message instead of going on.
    void timeSaverNeedsASelection() {
        frmProjEntry* f = open(5);
        f->tbsMain_Click(2);
        f->lblHyper_Click(4);
        QCOMPARE(env->boxTexts().last(), QString("There is no selected text, from Project Comments."));
    }

    void deletedProjectSavesNothingAtClose() {
        frmProjEntry* f = open(5);
        QTest::keyClicks(f->txtNewNote, "pending note");
        f->tbsMain_Click(2);
        QTest::keyClicks(f->txtComments, "pending comments");
        typeBudget(f, "77");
        // Edit > Delete Item, as the main window runs it.
        env->answers << vbYes;
        main->mnuEditDelete->trigger();
        frmDelete* d = frmDelete::instance();
        QVERIFY(d);
        // Runs the dialog's timer step by hand, so the test does not wait for the timer to fire.
        d->Timer1_Timer();
        settle();
        QVERIFY(!frmProjEntry::instance());
        QCOMPARE(count("SELECT * FROM Projects WHERE ProjID = 5"), 0);
        // Three edits were pending when the project went: note, comments and budget. Saving them
        // at close would leave rows for a key that no longer exists, and a later project given
        // that key would show them.
        QCOMPARE(count("SELECT * FROM Attach"), 0);
        QCOMPARE(count("SELECT * FROM PComments"), 0);
        // The next project of the same key starts clean.
        exec("INSERT INTO Projects (ProjID, PName, Setting) VALUES (5, 'Fresh', 'Default')");
        f = open(5);
        QCOMPARE(f->lvHist->rowCount(), 0);
        QVERIFY(f->txtComments->toPlainText().isEmpty());
    }

    // Closed while another program holds the file: the typed note, budget and comments are
    // each tried and their failure said; a read the lock refused is no deleted project.
    void closedUnderALockTriesEverySave() {
        frmProjEntry* f = open(5);
        QTest::keyClicks(f->txtNewNote, "pending note");
        f->tbsMain_Click(2);
        QTest::keyClicks(f->txtComments, "pending comments");
        typeBudget(f, "77");
        dao::setBusyTimeout(200);
        // Each refusal is said, then the question: No closes the record without storing.
        env->answers << vbOK << vbOK << vbOK << vbNo;
        {
            LockHolder lock(env->dbPath());
            QVERIFY(lock.held());
            UnloadAllForms();
            // Inside the block, so that whatever the closing still does meets the lock as well.
            settle();
        }
        dao::setBusyTimeout(5000);
        QVERIFY(!frmProjEntry::instance());
        const QString cause = "\nThe file is in use by another program.\nSorry for the inconvenience";
        QStringList shown = env->boxTexts();
        QCOMPARE(shown.last(), QString("Save the project you typed?"));
        // Sorted because the order of the three refusals does not matter here. That the question
        // comes last was checked before sorting, as the sort would hide it.
        shown.sort();
        QCOMPARE(shown, QStringList({"An un-known error occurred while Posting Project Comments!" + cause,
                                     "An un-known error occurred while posting this History item!" + cause,
                                     "An un-known error occurred while updating the Project Budget record!" + cause,
                                     "Save the project you typed?"}));
        QCOMPARE(count("SELECT * FROM Attach"), 0);
        QCOMPARE(count("SELECT * FROM PComments"), 0);
    }

    void homePageRowOpensTheRecord() {
        QVERIFY(screens::openHome());
        frmHome* h = frmHome::instance();
        QVERIFY(h);
        // Rows of projects are keyed ID followed by the project key. A missing row gives a
        // negative number, which must be ruled out before it is used for the click.
        const int row = h->lvProjects->findKey("ID5");
        QVERIFY(row >= 0);
        clickRow(h->lvProjects, row);
        settle();
        QVERIFY(frmProjEntry::instance());
        QCOMPARE(frmProjEntry::instance()->projectKey(), 5L);
        QCOMPARE(frmProjEntry::instance()->boxText(frmProjEntry::Name), QString("Roof Repair"));
    }

    // The way in from the other side of the link: the contact's list of related projects has one
    // row, and clicking it opens project 6, hidden or not.
    void contactRecordRelatedProjectOpensTheRecord() {
        exec("INSERT INTO Contacts (ContID, CTYPE, ShownName, Setting) VALUES (7, 'I', 'Lee, Ann', 'Default')");
        exec("INSERT INTO RelateProject (fkProjID, fkContID, ContShowName) VALUES (6, 7, 'Lee, Ann')");
        QVERIFY(screens::openContactRecord(7));
        frmContEntry* c = frmContEntry::instance();
        QVERIFY(c);
        clickRow(c->lvRelPrj, 0);
        settle();
        QVERIFY(frmProjEntry::instance());
        QCOMPARE(frmProjEntry::instance()->boxText(frmProjEntry::Name), QString("Annex"));
    }

    void openingByKey() {
        QVERIFY(screens::openWithKey(screens::kProjectRecord, 6));
        QCOMPARE(frmProjEntry::instance()->recordKey(), 6L);
        QVERIFY(frmProjEntry::instance());
        QCOMPARE(frmProjEntry::instance()->boxText(frmProjEntry::Name), QString("Annex"));
    }

    void userFieldRightClickDeletes() {
        exec("INSERT INTO PUFldValues (fkProjID, fkUserFld, Value) VALUES (5, 'Zone', 'North')");
        frmProjEntry* f = open(5);
        QTreeWidgetItem* row = f->lvUserDef->topLevelItem(0);
        f->lvUserDef->setCurrentItem(row);
        // The right click notes the field's name in the window and shows the menu. The menu is
        // then hidden and its command called directly, which relies on the name noted by this
        // click.
        QTest::mouseClick(f->lvUserDef->viewport(), Qt::RightButton, {}, f->lvUserDef->visualItemRect(row).center());
        QVERIFY(f->mnuDelProjFld->isVisible());
        f->mnuDelProjFld->hide();
        QCOMPARE(f->m_strProjUserFld, QString("Zone"));
        env->answers << vbYes;
        f->mnuDelProjectFld_Click();
        QCOMPARE(env->boxes.last().prompt,
                 QString("Are you sure you want to DELETE [ Zone ]\nas a User Defined Field from project Roof Repair ?"));
        QCOMPARE(count("SELECT * FROM PUFldValues"), 0);
        QCOMPARE(f->lvUserDef->rowCount(), 0);
    }

    void addUserFieldOpensTheProjectEditor() {
        frmProjEntry* f = open(5);
        QVERIFY(f->cmdUserFld->isEnabled());
        QTest::mouseClick(f->cmdUserFld, Qt::LeftButton);
        QApplication::processEvents();
        frmUserPrjFields* d = nullptr;
        // The editor is looked for among the application's top-level windows. Only a visible one
        // counts, so a closed editor that has not yet been destroyed is not mistaken for it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<frmUserPrjFields*>(w); e && e->isVisible()) d = e;
        QVERIFY(d);
        d->close();
    }

    // A handler whose write the database refuses (the table gone or guarded, through a
    // connection of the test's own): one log line under the handler's name, and its box.
    void refusedWriteIsLoggedAndShown_data() {
        // Each row names the statement that breaks the database, the action to perform, the
        // handler expected in the log and the first line of its message. A trigger gives a known
        // error text; a dropped table gives the database's own.
        QTest::addColumn<QString>("sabotage");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("box");
        QTest::newRow("budget") << "CREATE TRIGGER no_update BEFORE UPDATE ON Projects BEGIN SELECT RAISE(ABORT, 'disk full'); END"
                                << "budget" << "frmProjEntry.EditBudget"
                                << "An un-known error occurred while updating the Project Budget record!";
        QTest::newRow("history") << "DROP TABLE Attach" << "history" << "frmProjEntry.PostNewHistoryItem"
                                 << "An un-known error occurred while posting this History item!";
        QTest::newRow("comments") << "DROP TABLE PComments" << "comments" << "frmProjEntry.PostCommentEntry"
                                  << "An un-known error occurred while Posting Project Comments!";
        QTest::newRow("status") << "CREATE TRIGGER no_update BEFORE UPDATE ON Projects BEGIN SELECT RAISE(ABORT, 'disk full'); END"
                                << "status" << "frmProjEntry.EditProjectStatus"
                                << "An un-known error occurred while updating the Project Status record!";
    }
    void refusedWriteIsLoggedAndShown() {
        QFETCH(QString, sabotage);
        QFETCH(QString, action);
        QFETCH(QString, source);
        QFETCH(QString, box);
        frmProjEntry* f = open(5);
        QVERIFY(f);
        {
            // Done after the record is open, so loading succeeds and only the write fails. The
            // second connection is closed again before the action, so it holds no lock that could
            // cause a different error.
            dao::Database other = dao::Database::open(env->dbPath());
            other.executeNative(sabotage);
            other.close();
        }
        if (action == "budget") {
            typeBudget(f, "250");
            leave(f);
        } else if (action == "history") {
            QTest::keyClicks(f->txtNewNote, "lost call");
            QTest::mouseClick(f->cmdHist, Qt::LeftButton);
        } else if (action == "comments") {
            // Tab 1, counted from 0, is Comments. Going back to tab 0 is what posts the typed
            // text.
            QTest::mouseClick(f->tbsMain, Qt::LeftButton, {}, f->tbsMain->tabRect(1).center());
            QTest::keyClicks(f->txtComments, "lost words");
            QTest::mouseClick(f->tbsMain, Qt::LeftButton, {}, f->tbsMain->tabRect(0).center());
        } else {
            QTest::mouseClick(f->picPop[0], Qt::LeftButton);
            pick(f->lstStatus, "Open");
        }
        QApplication::processEvents();
        QCOMPARE(env->boxTexts(), QStringList{box + "\nSorry for the inconvenience"});
        QCOMPARE(env->boxes.last().title, QString("Velkor Contact Manager"));
        const QStringList lines = errorLog(*env).split("\r\n", Qt::SkipEmptyParts);
        QStringList mine;
        for (const QString& l : lines)
            if (l.contains("\"" + source + "\"")) mine << l;
        QCOMPARE(mine.size(), 1);
        // "date","time","source"," number","description"
        const QStringList fields = mine.first().split("\",\"");
        QCOMPARE(fields.size(), 5);
        QVERIFY2(fields[3].trimmed().toInt() != 0 && fields[4].size() > 1, qPrintable(mine.first()));
        if (sabotage.startsWith("CREATE TRIGGER")) QVERIFY2(fields[4].contains("disk full"), qPrintable(mine.first()));
    }

    void layout_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1200x800") << QSize(1200, 800);
        QTest::newRow("800x600") << QSize(800, 600);
        QTest::newRow("tiny") << QSize(250, 300);
    }
    // Checks the arithmetic of the resize on a window that is never shown and holds no project.
    // The sizes are in pixels while the limits are in twips, 15 to a pixel, so the edges are
    // converted before they are compared.
    void layout() {
        QFETCH(QSize, size);
        frmProjEntry f;
        f.resize(size);
        f.Form_Resize();
        const double H = size.height() * 15.0;
        auto bottom = [](QWidget* w) { return (w->y() + w->height()) * 15.0; };
        QCOMPARE(f.tbsMain->x() + f.tbsMain->width(), f.picBanner->width());
        // Each condition leaves out the checks that have no room at that size. The tiny window is
        // 250 * 15 = 3750 wide, below 4655, so the panels on the right are not judged there; 800
        // pixels give 12000 and they are.
        if (size.width() * 15 > 4055 + 600) {
            QCOMPARE(f.lvToDo->y() + f.lvToDo->height(), f.lvAppts->y() + f.lvAppts->height());
            QCOMPARE(f.lvHist->height(), f.txtNewNote->height());
            // The allowance of 30 twips is two pixels, for the rounding when twips become whole
            // pixels.
            if (H > 4960 + 600) QVERIFY(qAbs(bottom(f.lvUserDef) - (H - 80)) <= 30);
            QVERIFY(f.lvAppts->x() + f.lvAppts->width() <= size.width() - 4);
        }
        // For the tiny window 300 * 15 - 3420 - 1415 = -335, so the list has no height left and
        // its lower edge is not checked. At 600 pixels the result is 4165 and it is.
        if (H - 3420 - 1415 > 0) QVERIFY(qAbs(bottom(f.lvRelCon) - (H - 110)) <= 30);  // else skipped: no minimum size
        QCOMPARE(f.picPane2->width(), size.width());
    }
};

// The test class is declared in this source and not in a header, so the moc output has to be
// included after it for its slots to be known to QtTest.
VK_TEST_MAIN(TestProjEntry)
#include "tst_projentry.moc"
