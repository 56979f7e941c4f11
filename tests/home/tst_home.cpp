// The home page: what each panel lists and in which order, the appointment
// filters, clicks, reloads and the layout at several sizes.
#include <QCalendarWidget>
#include <QPointer>

#include "dbquery.h"
#include "settle.h"
#include "vktest.h"
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QLabel>
#include <QTabBar>
#include <QtTest>

#include "foundation/modGeneral.h"
#include "widgets/reportlist.h"
#include "shell/frmMain.h"
#include "screens/screens.h"
#include "home/frmHome.h"
#include "errorlog.h"
#include "testenv.h"
#include "lockholder.h"
#include "otherprogram.h"
#include "foundation/locks.h"
#include "foundation/readiness.h"
#include "fillpace.h"
#include "typeahead.h"
#include "sqltrace.h"

#include <sqlite3.h>

using namespace modGeneral;

namespace {

template <class List>
QStringList keys(List* list) {
    QStringList out;
    for (int i = 0; i < list->rowCount(); ++i) out << list->key(i);
    return out;
}
template <class List>
QStringList column(List* list, int c) {
    QStringList out;
    for (int i = 0; i < list->rowCount(); ++i) out << list->cell(i, c);
    return out;
}

// Counts the rows the connection's statements step through while it is on.
int onRow(unsigned type, void* ctx, void*, void*) {
    if (type == SQLITE_TRACE_ROW) ++*static_cast<qint64*>(ctx);
    return 0;
}

// `n` open projects "P00001" ... written by another program, every fourth of them closed.
void addProjects(const QString& path, int n) {
    otherProgram(path, QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO Projects (ProjID, PName, Status) SELECT i, printf('P%05d', i), "
                               "CASE WHEN i % 4 = 0 THEN 'Closed' ELSE 'Active' END FROM n")
                           .arg(n));
}

// `n` to-dos "T00001" ... due a day apart, written by another program, every fourth done.
void addToDos(const QString& path, int n) {
    otherProgram(path, QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO ToDo (RefNum, Subject, DueDate, DueTime, Completed, Private) SELECT i, "
                               "printf('T%05d', i), date('2000-01-01', '+' || i || ' days') || ' 00:00:00', "
                               "'1899-12-30 09:30:00', i % 4 = 0, 0 FROM n")
                           .arg(n));
}

// `n` appointments "A00001" ... over forty days from 20 Feb 2026 and ten hours of them,
// written by another program, every fourth private.
void addAppts(const QString& path, int n) {
    otherProgram(path, QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO Appts (RefNum, Subject, DateFrom, DateTo, TimeFrom, Private) SELECT i, "
                               "printf('A%05d', i), date('2026-02-20', '+' || (i * 40 / %1) || ' days') || ' 00:00:00', "
                               "date('2026-02-20', '+' || (i * 40 / %1) || ' days') || ' 00:00:00', "
                               "printf('1899-12-30 %02d:00:00', 8 + i % 10), i % 4 = 0 FROM n")
                           .arg(n));
}

// The keys of the public appointments in the list's order, as one query reads them.
QStringList publicApptKeys(const QString& also = {}) {
    QStringList out;
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT RefNum FROM Appts WHERE Private = False" + also +
                                                " ORDER BY DateFrom DESC, TimeFrom DESC, RefNum DESC");
    for (; !rs.eof(); rs.moveNext()) out << "ID" + rs.text("RefNum");
    return out;
}

void settleScroll() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

void addContact(long id, const QString& name, const QString& setting) {
    exec("INSERT INTO Contacts (ContID, ShownName, Setting) VALUES (?, ?, ?)", {qlonglong(id), name, setting});
}
// A row another program deleted after the rows that name it were written.
void deleteRow(const QString& table, const QString& keyColumn, long id) {
    exec("DELETE FROM " + table + " WHERE " + keyColumn + " = ?", {qlonglong(id)});
}
// An appointment; its contact is made (without a name) when the test has not made it.
void addAppt(long id, const QVariant& contact, const QVariant& subject, const QVariant& from, const QVariant& timeFrom,
             bool priv = false, const QVariant& consultant = QVariant(), const QVariant& status = QVariant()) {
    if (!contact.isNull() && contact.toLongLong() > 0 &&
        g_dbLocal.openRecordset("SELECT ContID FROM Contacts WHERE ContID = ?", {contact}).eof())
        exec("INSERT INTO Contacts (ContID, Setting) VALUES (?, 'Default')", {contact});
    exec("INSERT INTO Appts (RefNum, fkContID, Subject, DateFrom, DateTo, TimeFrom, TimeTo, Private, ConsultantID, "
         "StatusRefNum) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {qlonglong(id), contact, subject, from, from, timeFrom,
          timeFrom.isNull() ? QVariant() : QVariant(timeFrom.toTime().addSecs(3600)), priv, consultant, status});
}
}  // namespace

class tst_Home : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void emptyDatabaseOpensQuietly();
    void recentNamesAreTheNewestDefaultContacts();
    void projectsLeaveOutCompleteAndClosed();
    void toDosAreOpenAndPublicLatestFirst();
    void notesAreGeneralNotesOnly();
    void appointmentPeriods_data();
    void appointmentPeriods();
    void weekFollowsTheFirstDayOfTheWeek_data();
    void weekFollowsTheFirstDayOfTheWeek();
    void appointmentRowsShowFormatsAndGrey();
    void aTypedLetterFindsAnAppointmentByItsName();
    void filtersCombine();
    void consultantTabs();
    void rowsWithMissingValuesDoNotEndTheFill();
    void reloadsRefillOnlyTheirPanel();
    void reloadDuringAFillOwnsTheList();
    void catalogueRefillKeepsTheListAndSelectsNothing();
    void clicks_data();
    void clicks();
    void aFramedRowIsTheChosenRow_data();
    void aFramedRowIsTheChosenRow();
    void clickWithoutSelectionSays();
    void aRecordThatCannotBeReadKeepsTheHomePage_data();
    void aRecordThatCannotBeReadKeepsTheHomePage();
    void reloadWhileClosedChangesNothing();
    void layoutAtDesignSize();
    void resizingKeepsTheRowsLaidOut();
    void layoutEdgeWidths_data();
    void layoutEdgeWidths();
    void layoutTinyAndMinimised();
    void openingInTheMainWindowLogsNothing_data();
    void openingInTheMainWindowLogsNothing();
    void theKeyboardIsInTheRecentNamesAtOpening();
    void phoneNumbersShowWhole();
    void startDateOfAnotherYearShowsWhole();
    void manyRowsOpenOnAFewPagesOfKeys_data();
    void manyRowsOpenOnAFewPagesOfKeys();
    void theFirstPaintNeedsNoCount_data();
    void theFirstPaintNeedsNoCount();
    void aPageRefusedByALockShowsAtTheNextScroll_data();
    void aPageRefusedByALockShowsAtTheNextScroll();
    void aProjectAddedByAnotherProgramShowsAtTheNextChance();
    void toDosWithEqualOrNoDueTimesKeepTheirOrder();
    void appointmentsWithEqualOrNoStartsKeepTheirOrderOnceEach();
    void theCalendarIsPaintedOnce();
    void aPageBuiltAheadIsTheOneOpened();
    void aPageBuiltAheadGoesWithItsOwner();

private:
    TestEnv* env = nullptr;
    frmHome* openHome() { return frmHome::open(); }
};

void tst_Home::init() {
    env = new TestEnv;
    g_varApptDaysBack = 30;
    g_blnAltColors = false;
    g_blnGridLines = false;
    frmHome::openers() = frmHome::Openers();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));  // weeks start on Monday
}

// A long phone number is shown whole; the name column keeps the rest of the list.
void tst_Home::phoneNumbersShowWhole() {
    addContact(1, "Alexandra Featherstonehaugh", "Default");
    exec("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (1, 'Home', '+61 3 9123 4567 ext 89')");
    frmHome* h = openHome();
    h->resize(1600, 900);
    QApplication::processEvents();
    QCOMPARE(h->lvRecNames->topLevelItem(0)->text(1), QString("+61 3 9123 4567 ext 89"));
    const QFontMetrics fm(h->lvRecNames->font());
    QVERIFY(h->lvRecNames->columnWidth(1) >= fm.horizontalAdvance("+61 3 9123 4567 ext 89") + 8);
    QVERIFY(h->lvRecNames->columnWidth(0) + h->lvRecNames->columnWidth(1) <= h->lvRecNames->viewport()->width());
    QVERIFY(h->lvRecNames->columnWidth(0) >= fm.horizontalAdvance("Featherstonehaugh, Alexandra") / 2);
}

void tst_Home::cleanup() {
    // Every home page of the test, closed or not.
    QList<QPointer<QWidget>> homes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<frmHome*>(w)) homes << w;
    for (const QPointer<QWidget>& w : homes) delete w.data();
    delete env;
    env = nullptr;
}

void tst_Home::emptyDatabaseOpensQuietly() {
    frmHome* h = openHome();
    QCOMPARE(h->lvRecNames->topLevelItemCount(), 0);
    QCOMPARE(h->lvProjects->rowCount(), 0);
    QCOMPARE(h->lvToDo->rowCount(), 0);
    QCOMPARE(h->lvNotes->topLevelItemCount(), 0);
    QCOMPARE(h->lvAppts->rowCount(), 0);
    QVERIFY(env->boxes.isEmpty());
    QCOMPARE(g_strActiveForm, QString("Home"));
    QCOMPARE(h->cmb_Period->currentText(), QString("All Appointments"));
    QCOMPARE(h->lblAppts->text(), QString("Appointments:   All Appointments "));
    QCOMPARE(h->TabStrip1->count(), 1);
    QCOMPARE(h->TabStrip1->tabText(0), QString("ALL"));
    QCOMPARE(h->TabStrip1->tabData(0).toString(), QString("ID0"));
    QCOMPARE(h->CalMain->selectedDate(), env->now.date());
    QVERIFY(!QFile::exists(env->dir() + "/velkor_errors.log"));
}

void tst_Home::recentNamesAreTheNewestDefaultContacts() {
    g_dbLocal.beginTrans();
    for (int i = 1; i <= 150; ++i) addContact(i, QString("Name %1").arg(i), "Default");
    addContact(151, "Hidden One", "Hidden");
    addContact(152, "Private One", "Private");
    g_dbLocal.commitTrans();
    exec("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (150, 'Home', '555 0150')");
    exec("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (149, 'Work', '555 0149')");
    frmHome* h = openHome();
    const QStringList k = keys(h->lvRecNames);
    QCOMPARE(k.size(), 100);
    QCOMPARE(k.first(), QString("ID150"));
    QCOMPARE(k.last(), QString("ID51"));
    QVERIFY(!column(h->lvRecNames, 0).contains("Hidden One"));
    QVERIFY(!column(h->lvRecNames, 0).contains("Private One"));
    QCOMPARE(h->lvRecNames->topLevelItem(0)->text(0), QString("Name 150"));
    QCOMPARE(h->lvRecNames->topLevelItem(0)->text(1), QString("555 0150"));
    QCOMPARE(h->lvRecNames->topLevelItem(1)->text(1), QString());  // a work phone is not shown
    QVERIFY(h->lvRecNames->isHeaderHidden());
}

void tst_Home::projectsLeaveOutCompleteAndClosed() {
    const QList<QPair<QString, QVariant>> rows = {{"Delta", "Complete"}, {"Alpha", "Active"},  {"Echo", "Closed"},
                                                  {"Bravo", "complete"}, {"Charlie", QVariant()}, {"Foxtrot", "On Hold"}};
    long id = 1;
    for (const auto& r : rows)
        exec("INSERT INTO Projects (ProjID, PName, Status, Setting) VALUES (?, ?, ?, ?)",
             {qlonglong(id++), r.first, r.second, id % 2 ? "Hidden" : "Default"});
    frmHome* h = openHome();
    QCOMPARE(column(h->lvProjects, 0), (QStringList{"Alpha", "Bravo", "Charlie", "Foxtrot"}));
    QCOMPARE(column(h->lvProjects, 1), (QStringList{"* Active", "* complete", "* ", "* On Hold"}));
    QCOMPARE(keys(h->lvProjects), (QStringList{"ID2", "ID4", "ID5", "ID6"}));
}

void tst_Home::toDosAreOpenAndPublicLatestFirst() {
    const QString ins = "INSERT INTO ToDo (RefNum, Subject, DueDate, DueTime, Completed, Private) VALUES (?, ?, ?, ?, ?, ?)";
    exec(ins, {1, "Done", QDate(2026, 3, 20), QTime(9, 0), true, false});
    exec(ins, {2, "Secret", QDate(2026, 3, 20), QTime(9, 0), false, true});
    exec(ins, {3, "Morning", QDate(2026, 3, 12), QTime(9, 5), false, false});
    exec(ins, {4, "Afternoon", QDate(2026, 3, 12), QTime(14, 30), false, false});
    exec(ins, {5, "Overdue", QDate(2025, 12, 1), QTime(8, 0), false, false});
    exec(ins, {6, "Someday", QVariant(), QVariant(), false, false});
    frmHome* h = openHome();
    QCOMPARE(column(h->lvToDo, 0), (QStringList{"Afternoon", "Morning", "Overdue", "Someday"}));
    QCOMPARE(column(h->lvToDo, 1), (QStringList{"12 Mar", "12 Mar", "01 Dec", ""}));
    QCOMPARE(column(h->lvToDo, 2), (QStringList{"02:30 PM", "09:05 AM", "08:00 AM", ""}));
    QCOMPARE(keys(h->lvToDo).first(), QString("ID4"));
}

void tst_Home::notesAreGeneralNotesOnly() {
    const QString ins = "INSERT INTO Attach (RefNum, fkContID, fkProjID, NType, TextBody, Priv) VALUES (?, ?, ?, ?, ?, ?)";
    addContact(7, "Smith, Ann", "Default");
    exec("INSERT INTO Projects (ProjID, PName) VALUES (4, 'Roof')");
    exec(ins, {1, 0, 0, "N", "General note", false});
    exec(ins, {2, 7, 0, "N", "Contact note", false});
    exec(ins, {3, 0, 4, "N", "Project note", false});
    exec(ins, {4, QVariant(), 0, "N", "Null contact", false});
    exec(ins, {5, 0, 0, "N", "Private general\nsecond line", true});
    exec(ins, {6, 0, 0, "C", "A call", false});
    exec(ins, {7, -1, 0, "N", "Negative key", false});
    frmHome* h = openHome();
    QCOMPARE(keys(h->lvNotes), (QStringList{"ID1", "ID5", "ID7"}));
    QCOMPARE(h->lvNotes->topLevelItem(1)->text(0), QString("Private general\nsecond line"));
}

// Today is Monday 9 March 2026 (the test clock).
void tst_Home::appointmentPeriods_data() {
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("all") << "All Appointments" << "All Appointments " << QStringList{"ID9", "ID8", "ID6", "ID5", "ID4", "ID3", "ID2", "ID1"};
    QTest::newRow("today") << "Today" << "Today " << QStringList{"ID4", "ID3"};
    QTest::newRow("tomorrow") << "Tomorrow" << "Tomorrow " << QStringList{"ID5"};
    QTest::newRow("yesterday") << "Yesterday" << "Yesterday " << QStringList{"ID2"};
    QTest::newRow("this week") << "This Week" << "This Week " << QStringList{"ID6", "ID5", "ID4", "ID3"};
    QTest::newRow("next week") << "Next Week" << "Next Week " << QStringList{"ID8"};
    QTest::newRow("last week") << "Last Week" << "Last Week " << QStringList{"ID2", "ID1"};
    QTest::newRow("this month") << "This Month" << "This Month " << QStringList{"ID8", "ID6", "ID5", "ID4", "ID3", "ID2", "ID1"};
    QTest::newRow("next month") << "Next Month" << "Next Month " << QStringList{"ID9"};
    QTest::newRow("last month") << "Last Month" << "Last Month " << QStringList{"ID10"};
    QTest::newRow("full") << "Full Listing" << "Full Listing " << QStringList{"ID9", "ID8", "ID6", "ID5", "ID4", "ID3", "ID2", "ID1", "ID10", "ID11"};
}

void tst_Home::appointmentPeriods() {
    QFETCH(QString, period);
    QFETCH(QString, words);
    QFETCH(QStringList, expected);
    addAppt(1, 1, "Sun before", QDate(2026, 3, 8).addDays(-6), QTime(9, 0));   // Mon 2 Mar
    addAppt(2, 1, "Yesterday", QDate(2026, 3, 8), QTime(9, 0));                 // Sun 8 Mar
    addAppt(3, 1, "Today early", QDate(2026, 3, 9), QTime(8, 0));
    addAppt(4, 1, "Today late", QDate(2026, 3, 9), QTime(16, 0));
    addAppt(5, 1, "Tomorrow", QDate(2026, 3, 10), QTime(9, 0));
    addAppt(6, 1, "Sunday", QDate(2026, 3, 15), QTime(9, 0));
    addAppt(7, 1, "Private today", QDate(2026, 3, 9), QTime(12, 0), true);
    addAppt(8, 1, "Next week", QDate(2026, 3, 16), QTime(9, 0));
    addAppt(9, 1, "April", QDate(2026, 4, 30), QTime(9, 0));
    addAppt(10, 1, "February", QDate(2026, 2, 1), QTime(9, 0));    // 36 days back
    addAppt(11, 1, "Long ago", QDate(2024, 5, 1), QTime(9, 0));
    frmHome* h = openHome();
    h->cmb_Period->setCurrentText(period);
    QCOMPARE(keys(h->lvAppts), expected);
    QCOMPARE(h->lblAppts->text(), "Appointments:   " + words);
}

void tst_Home::weekFollowsTheFirstDayOfTheWeek_data() {
    QTest::addColumn<int>("country");
    QTest::addColumn<QStringList>("expected");
    // Sunday 15 March 2026.
    QTest::newRow("monday first") << int(QLocale::UnitedKingdom) << QStringList{"ID3", "ID2"};
    QTest::newRow("sunday first") << int(QLocale::UnitedStates) << QStringList{"ID4", "ID3"};
}

void tst_Home::weekFollowsTheFirstDayOfTheWeek() {
    QFETCH(int, country);
    QFETCH(QStringList, expected);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Country(country)));
    env->now = QDateTime(QDate(2026, 3, 15), QTime(10, 0));
    addAppt(1, 1, "Sat before", QDate(2026, 3, 7), QTime(9, 0));
    addAppt(2, 1, "Monday", QDate(2026, 3, 9), QTime(9, 0));
    addAppt(3, 1, "Sunday", QDate(2026, 3, 15), QTime(9, 0));
    addAppt(4, 1, "Saturday after", QDate(2026, 3, 21), QTime(9, 0));
    frmHome* h = openHome();
    h->cmb_Period->setCurrentText("This Week");
    QCOMPARE(keys(h->lvAppts), expected);
}

void tst_Home::appointmentRowsShowFormatsAndGrey() {
    addContact(1, "Smith, Ann", "Default");
    exec("INSERT INTO Consultants (ContID, FName, LName) VALUES (3, 'Bob', 'Jones')");
    addAppt(1, 1, "Checkup", QDate(2026, 3, 9), QTime(8, 0), false, 3);      // today, time passed
    exec("INSERT INTO Consultants (ContID, FName, LName) VALUES (9, 'Gone', 'Soon')");
    addAppt(2, 1, "Earlier", QDate(2026, 3, 8), QTime(14, 0), false, 9);      // yesterday, unknown consultant
    addAppt(3, 99, "Next year", QDate(2027, 1, 5), QTime(10, 15));            // unknown contact, no consultant
    deleteRow("Consultants", "ContID", 9);
    deleteRow("Contacts", "ContID", 99);
    exec("UPDATE Appts SET DateTo = ? WHERE RefNum = 3", {QDate(2027, 1, 6)});
    frmHome* h = openHome();
    QCOMPARE(keys(h->lvAppts), (QStringList{"ID3", "ID1", "ID2"}));
    auto colour = [h](int row, int column) {
        return h->lvAppts->model()->index(row, column).data(Qt::ForegroundRole).value<QBrush>().color();
    };
    QCOMPARE(h->lvAppts->cell(0, 0), QString("Tue 05 Jan 2027"));
    QCOMPARE(h->lvAppts->cell(0, 1), QString("Wed 06 Jan"));
    QCOMPARE(h->lvAppts->cell(0, 2), QString("10:15 AM"));
    QCOMPARE(h->lvAppts->cell(0, 3), QString("11:15 AM"));
    QCOMPARE(h->lvAppts->cell(0, 4), QString());
    QCOMPARE(h->lvAppts->cell(0, 6), QString());
    QCOMPARE(h->lvAppts->cell(1, 0), QString("Mon 09 Mar"));
    QCOMPARE(h->lvAppts->cell(1, 4), QString("Smith, Ann"));
    QCOMPARE(h->lvAppts->cell(1, 5), QString("Checkup"));
    QCOMPARE(h->lvAppts->cell(1, 6), QString("Bob Jones"));
    QVERIFY(colour(1, 0) != QColor(128, 128, 128));
    for (int c = 0; c < 7; ++c) QCOMPARE(colour(2, c), QColor(128, 128, 128));
    QCOMPARE(h->lvAppts->cell(2, 6), QString());
    QVERIFY(!h->lvAppts->horizontalHeader()->isHidden());
}

// A typed letter finds the next appointment whose contact's name starts with it, found in
// the database; the dates the rows start with are not what is typed.
void tst_Home::aTypedLetterFindsAnAppointmentByItsName() {
    addContact(7, "Smith, Ann", "Default");
    addContact(8, "Brown, Bo", "Default");
    addAppt(21, 7, "a", QDate(2026, 3, 10), QTime(9, 0));
    addAppt(22, 8, "b", QDate(2026, 3, 12), QTime(9, 0));
    addAppt(23, 7, "c", QDate(2026, 3, 14), QTime(9, 0));
    addAppt(24, QVariant(), "d", QDate(2026, 3, 16), QTime(9, 0));
    frmHome* h = openHome();
    HomeListView* l = h->lvAppts;
    QCOMPARE(keys(l), (QStringList{"ID24", "ID23", "ID22", "ID21"}));
    l->setFocus();
    l->selectRow(0);
    typeAfterAPause(l, "b");
    QCOMPARE(l->currentKey(), QString("ID22"));
    typeAfterAPause(l, "s");  // on from the chosen row
    QCOMPARE(l->currentKey(), QString("ID21"));
    typeQuickly(l, "s");  // the same letter again: the next such row, round from the top
    QCOMPARE(l->currentKey(), QString("ID23"));
    typeAfterAPause(l, "smith, a");
    QCOMPARE(l->currentKey(), QString("ID21"));
    typeAfterAPause(l, "m");  // "Mon 16 Mar" is a date, not a name: nothing moves
    QCOMPARE(l->currentKey(), QString("ID21"));
}

void tst_Home::filtersCombine() {
    exec("INSERT INTO CServices (RefNum, Service) VALUES (1, 'Massage')");
    exec("INSERT INTO CServices (RefNum, Service) VALUES (2, 'Physio')");
    exec("INSERT INTO CApptStatus (StatusRefNum, Description) VALUES (1, 'Booked')");
    exec("INSERT INTO CApptStatus (StatusRefNum, Description) VALUES (2, 'Arrived')");
    exec("INSERT INTO Consultants (ContID, FName, LName) VALUES (3, 'Bob', 'Jones')");
    addAppt(1, 1, "a", QDate(2026, 3, 10), QTime(9, 0), false, 3, 1);
    addAppt(2, 1, "b", QDate(2026, 3, 11), QTime(9, 0), false, 3, 2);
    addAppt(3, 1, "c", QDate(2026, 3, 12), QTime(9, 0), false, QVariant(), 1);
    addAppt(4, 1, "d", QDate(2026, 3, 13), QTime(9, 0), true, 3, 1);
    for (int a : {1, 2, 4}) exec("INSERT INTO CApptServices (ApptRefNum, ApptCode) VALUES (?, 1)", {a});
    exec("INSERT INTO CApptServices (ApptRefNum, ApptCode) VALUES (3, 2)");
    frmHome* h = openHome();
    QCOMPARE(h->cmb_Services->count(), 3);
    QCOMPARE(h->cmb_Services->itemText(0), QString(" "));
    QCOMPARE(h->cmb_Services->currentIndex(), -1);
    QCOMPARE(h->cmb_Status->count(), 3);
    QCOMPARE(keys(h->lvAppts), (QStringList{"ID3", "ID2", "ID1"}));

    h->cmb_Services->setCurrentText("Massage");
    QCOMPARE(keys(h->lvAppts), (QStringList{"ID2", "ID1"}));
    QCOMPARE(h->lblAppts->text(), QString("Appointments:   All Appointments , Massage "));
    h->cmb_Status->setCurrentText("Booked");
    QCOMPARE(keys(h->lvAppts), (QStringList{"ID1"}));
    QCOMPARE(h->lblAppts->text(), QString("Appointments:   All Appointments , Massage , Booked "));
    h->cmb_Services->setCurrentIndex(0);  // the blank item: no service filter
    QCOMPARE(keys(h->lvAppts), (QStringList{"ID3", "ID1"}));
    QVERIFY(h->SelectConsultantTab("ID3"));
    QCOMPARE(keys(h->lvAppts), (QStringList{"ID1"}));
    QCOMPARE(h->lblAppts->text(), QString("Appointments:   All Appointments  for Bob Jones, Booked "));
    h->cmb_Period->setCurrentText("Today");
    QCOMPARE(keys(h->lvAppts), QStringList());
    QCOMPARE(h->lblAppts->text(), QString("Appointments:   Today  for Bob Jones, Booked "));
}

void tst_Home::consultantTabs() {
    exec("INSERT INTO Consultants (ContID, FName, LName) VALUES (5, 'Ann', 'Smith')");
    exec("INSERT INTO Consultants (ContID, FName, LName) VALUES (2, 'Bob', NULL)");
    addAppt(1, 1, "a", QDate(2026, 3, 10), QTime(9, 0), false, 5);
    addAppt(2, 1, "b", QDate(2026, 3, 11), QTime(9, 0), false, 2);
    addAppt(3, 1, "c", QDate(2026, 3, 12), QTime(9, 0));
    frmHome* h = openHome();
    QCOMPARE(h->TabStrip1->count(), 3);
    QCOMPARE(h->TabStrip1->tabText(1), QString("Ann Smith"));
    QCOMPARE(h->TabStrip1->tabText(2), QString("Bob "));
    QCOMPARE(h->TabStrip1->tabData(2).toString(), QString("ID2"));
    h->TabStrip1->setCurrentIndex(2);
    QCOMPARE(keys(h->lvAppts), (QStringList{"ID2"}));
    // The appointment dialog's closing refresh: the tab already selected reloads too.
    addAppt(4, 1, "d", QDate(2026, 3, 13), QTime(9, 0), false, 2);
    QVERIFY(h->SelectConsultantTab("ID2"));
    QCOMPARE(keys(h->lvAppts), (QStringList{"ID4", "ID2"}));
    QVERIFY(!h->SelectConsultantTab("ID77"));
    QCOMPARE(keys(h->lvAppts), (QStringList{"ID4", "ID2"}));
    h->TabStrip1->setCurrentIndex(0);
    QCOMPARE(keys(h->lvAppts), (QStringList{"ID4", "ID3", "ID2", "ID1"}));
    // The strip stands just above the appointment title.
    QCOMPARE(h->twips(h->TabStrip1).top(), h->twips(h->lblAppts).top() - h->twips(h->TabStrip1).height() - 40);
}

void tst_Home::rowsWithMissingValuesDoNotEndTheFill() {
    addContact(1, "Smith, Ann", "Default");
    exec("INSERT INTO Contacts (ContID, ShownName, Setting) VALUES (2, NULL, 'Default')");
    addContact(3, "Young, Al", "Default");
    addAppt(1, 1, "First", QDate(2026, 3, 12), QTime(9, 0));
    addAppt(2, QVariant(), QVariant(), QDate(2026, 3, 11), QVariant());  // no contact, subject or times
    addAppt(3, 1, "Third", QDate(2026, 3, 10), QTime(9, 0));
    exec("INSERT INTO Appts (RefNum, Subject, Private) VALUES (4, 'Undated', False)");
    const QString todo = "INSERT INTO ToDo (RefNum, Subject, DueDate, DueTime) VALUES (?, ?, ?, ?)";
    exec(todo, {1, "Later", QDate(2026, 4, 1), QTime(9, 0)});
    exec(todo, {2, QVariant(), QDate(2026, 3, 20), QVariant()});
    exec(todo, {3, "Sooner", QDate(2026, 3, 10), QTime(9, 0)});
    exec("INSERT INTO Attach (RefNum, fkContID, fkProjID, NType, TextBody) VALUES (1, 0, 0, 'N', NULL)");
    exec("INSERT INTO Attach (RefNum, fkContID, fkProjID, NType, TextBody) VALUES (2, 0, 0, 'N', 'after')");
    exec("INSERT INTO Projects (ProjID, PName, Status) VALUES (1, NULL, NULL)");
    exec("INSERT INTO Projects (ProjID, PName, Status) VALUES (2, 'Zulu', 'Active')");
    g_varApptDaysBack = 30;
    frmHome* h = openHome();
    h->cmb_Period->setCurrentText("Full Listing");
    QCOMPARE(keys(h->lvAppts), (QStringList{"ID1", "ID2", "ID3", "ID4"}));
    QCOMPARE(h->lvAppts->cell(1, 4), QString());
    QCOMPARE(h->lvAppts->cell(1, 5), QString());
    QCOMPARE(h->lvAppts->cell(1, 2), QString());
    QCOMPARE(h->lvAppts->cell(3, 0), QString());
    QCOMPARE(h->lvAppts->cell(3, 5), QString("Undated"));
    QCOMPARE(keys(h->lvToDo), (QStringList{"ID1", "ID2", "ID3"}));
    QCOMPARE(h->lvToDo->cell(1, 0), QString());
    QCOMPARE(keys(h->lvRecNames), (QStringList{"ID3", "ID2", "ID1"}));
    QCOMPARE(keys(h->lvNotes), (QStringList{"ID1", "ID2"}));
    QCOMPARE(keys(h->lvProjects), (QStringList{"ID1", "ID2"}));
    QVERIFY(!QFile::exists(env->dir() + "/velkor_errors.log"));
}

// The appointment fill lets window events run between rows: a reload started
// meanwhile owns the list, and a page closed meanwhile ends the fill.
void tst_Home::reloadDuringAFillOwnsTheList() {
    const EveryYieldRunsEvents pace;
    addContact(1, "Smith, Ann", "Default");
    for (int i = 1; i <= 3; ++i) addAppt(i, 1, "A" + QString::number(i), QDate(2026, 3, 10 + i), QTime(9, 0));
    frmHome* h = openHome();
    h->cmb_Period->setCurrentText("Full Listing");
    QCOMPARE(keys(h->lvAppts), (QStringList{"ID3", "ID2", "ID1"}));
    QObject context;
    int reloads = 0;
    QMetaObject::invokeMethod(&context, [&] {
        ++reloads;
        addAppt(4, 1, "A4", QDate(2026, 3, 20), QTime(9, 0));
        h->LoadAppts(0);
    }, Qt::QueuedConnection);
    h->LoadAppts(0);
    QCOMPARE(reloads, 1);
    QCOMPARE(keys(h->lvAppts), (QStringList{"ID4", "ID3", "ID2", "ID1"}));
    QVERIFY(!h->lvAppts->isHidden());

    QPointer<frmHome> watched(h);
    QMetaObject::invokeMethod(&context, [h] { delete h; }, Qt::QueuedConnection);
    h->LoadAppts(0);
    QVERIFY(!watched);
}

void tst_Home::reloadsRefillOnlyTheirPanel() {
    frmHome* h = openHome();
    addContact(1, "New, Person", "Default");
    exec("INSERT INTO ToDo (RefNum, Subject) VALUES (1, 'Call back')");
    exec("INSERT INTO Attach (RefNum, fkContID, fkProjID, NType, TextBody) VALUES (1, 0, 0, 'N', 'memo')");
    exec("INSERT INTO Projects (ProjID, PName) VALUES (1, 'P')");
    addAppt(1, 1, "a", QDate(2026, 3, 10), QTime(9, 0));
    h->LoadNotes();
    QCOMPARE(h->lvNotes->topLevelItemCount(), 1);
    QCOMPARE(h->lvToDo->rowCount(), 0);
    QCOMPARE(h->lvRecNames->topLevelItemCount(), 0);
    h->LoadToDo();
    QCOMPARE(h->lvToDo->rowCount(), 1);
    QCOMPARE(h->lvProjects->rowCount(), 0);
    h->LoadContactInfo();
    QCOMPARE(h->lvRecNames->topLevelItemCount(), 1);
    QCOMPARE(h->lvAppts->rowCount(), 0);
    h->LoadProjects();
    QCOMPARE(h->lvProjects->rowCount(), 1);
    h->LoadAppts(0);
    QCOMPARE(h->lvAppts->rowCount(), 1);
    h->LoadToDo();  // twice: no duplicates
    QCOMPARE(h->lvToDo->rowCount(), 1);
}

void tst_Home::catalogueRefillKeepsTheListAndSelectsNothing() {
    exec("INSERT INTO CServices (RefNum, Service) VALUES (1, 'Massage')");
    addAppt(1, 1, "a", QDate(2026, 3, 10), QTime(9, 0));
    frmHome* h = openHome();
    h->cmb_Services->setCurrentText("Massage");
    QCOMPARE(h->lvAppts->rowCount(), 0);
    exec("INSERT INTO CServices (RefNum, Service) VALUES (2, 'Physio')");
    h->cmb_Services->clear();
    h->LoadServices();
    QCOMPARE(h->cmb_Services->count(), 3);
    QCOMPARE(h->cmb_Services->currentIndex(), -1);
    QCOMPARE(h->lvAppts->rowCount(), 0);  // the rows change at the next filter change only
    h->cmb_Period->setCurrentText("Full Listing");
    QCOMPARE(h->lvAppts->rowCount(), 1);
}

// A contact or project clicked on the home page that cannot be read (another program
// holds the file, or deleted it): the home page stays, the user is told why, and no
// record is opened; once the file is free the click opens it.
void tst_Home::aRecordThatCannotBeReadKeepsTheHomePage_data() {
    QTest::addColumn<bool>("project");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("cause");
    QTest::newRow("contact, file held") << false << false << "The file is in use by another program.";
    QTest::newRow("contact, deleted") << false << true << "This contact no longer exists.";
    QTest::newRow("project, file held") << true << false << "The file is in use by another program.";
    QTest::newRow("project, deleted") << true << true << "This project no longer exists.";
}
void tst_Home::aRecordThatCannotBeReadKeepsTheHomePage() {
    QFETCH(bool, project);
    QFETCH(bool, deleted);
    QFETCH(QString, cause);
    addContact(7, "Seven, Sam", "Default");
    addContact(6, "Six, Sue", "Default");  // listed after Seven: the newest first
    exec("INSERT INTO Projects (ProjID, PName, Status, Setting) VALUES (4, 'Four', 'Open', 'Default')");
    exec("INSERT INTO Projects (ProjID, PName, Status, Setting) VALUES (5, 'Zed', 'Open', 'Default')");
    QStringList calls;
    frmMain main;
    const screens::Window record = project ? screens::kProjectRecord : screens::kContactRecord;
    screens::registerKeyedOpener(record, [&](long key) { calls << QString("open %1").arg(key); });
    frmHome* h = openHome();
    QAbstractItemView* list = project ? static_cast<QAbstractItemView*>(h->lvProjects) : h->lvRecNames;
    QCOMPARE(list->model()->rowCount(), 2);
    auto click = [list] {
        const QModelIndex first = list->model()->index(0, 0);
        list->setCurrentIndex(first);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
    };
    dao::setBusyTimeout(30);
    if (deleted) {
        otherProgram(env->dbPath(), project ? "DELETE FROM Projects WHERE ProjID = 4" : "DELETE FROM Contacts WHERE ContID = 7");
        click();
    } else {
        LockHolder lock(env->dbPath());
        QVERIFY(lock.held());
        click();
    }
    dao::setBusyTimeout(5000);
    QVERIFY(calls.isEmpty());
    QCOMPARE(frmHome::instance(), h);  // not closed for a record that does not open
    QCOMPARE(env->boxes.size(), 1);
    QVERIFY2(env->boxTexts().first().contains(cause), qPrintable(env->boxTexts().first()));
    // A record another program deleted leaves the list with its apology; one held stays.
    settleScroll();
    QCOMPARE(list->model()->rowCount(), deleted ? 1 : 2);
    QCOMPARE(list->model()->index(0, 0).data().toString(), QString(deleted ? (project ? "Zed" : "Six, Sue")
                                                                           : (project ? "Four" : "Seven, Sam")));
    if (!deleted) {
        click();
        QCOMPARE(calls, QStringList{QString("open %1").arg(project ? 4 : 7)});
    }
    screens::registerKeyedOpener(record, {});
}

void tst_Home::aFramedRowIsTheChosenRow_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

// A list that takes the focus from the keyboard frames its first row: Enter (or Space)
// then opens that row, as it does for a row chosen with the arrow keys.
void tst_Home::aFramedRowIsTheChosenRow() {
    QFETCH(int, key);
    addContact(7, "Seven, Sam", "Default");
    addContact(6, "Six, Sue", "Default");
    QStringList calls;
    frmMain main;
    screens::registerKeyedOpener(screens::kContactRecord, [&](long k) { calls << QString("contact %1").arg(k); });
    frmHome* h = openHome();
    QAbstractItemView* list = h->lvRecNames;
    QCOMPARE(list->model()->rowCount(), 2);
    main.show();
    QApplication::setActiveWindow(&main);
    QVERIFY(QTest::qWaitForWindowActive(&main));
    list->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(list->hasFocus());
    QCOMPARE(list->currentIndex().row(), 0);  // framed
    keyAfterAPause(list, Qt::Key(key));
    settle();
    QCOMPARE(env->boxTexts(), QStringList{});
    QCOMPARE(calls, QStringList{"contact 7"});
    screens::registerKeyedOpener(screens::kContactRecord, {});
}

void tst_Home::clicks_data() {
    QTest::addColumn<int>("key");  // 0: a click
    QTest::addColumn<int>("modifiers");
    QTest::newRow("click") << 0 << 0;
    QTest::newRow("Enter") << int(Qt::Key_Return) << 0;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Space") << int(Qt::Key_Space) << 0;
}

// A click on a row opens it; so do Enter, keypad Enter and Space on the row chosen with
// the arrow keys.
void tst_Home::clicks() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    addContact(7, "Smith, Ann", "Default");
    exec("INSERT INTO Projects (ProjID, PName, Status) VALUES (4, 'Roof', 'Active')");
    exec("INSERT INTO ToDo (RefNum, Subject) VALUES (12, 'Call back')");
    exec("INSERT INTO Attach (RefNum, fkContID, fkProjID, NType, TextBody) VALUES (33, 0, 0, 'N', 'memo')");
    addAppt(21, 7, "a", QDate(2026, 3, 10), QTime(9, 0));
    QStringList calls;
    frmHome::Openers& o = frmHome::openers();
    o.toDo = [&](long k) { calls << QString("todo %1").arg(k); };
    o.note = [&](long k) { calls << QString("note %1").arg(k); };
    o.appt = [&](long k) { calls << QString("appt %1").arg(k); };
    o.dayView = [&](const QDate& d) { calls << "day " + d.toString(Qt::ISODate); };
    // Records and the main window's New commands are opened by window name.
    frmMain main;
    screens::registerKeyedOpener(screens::kContactRecord, [&](long key) { calls << QString("contact %1").arg(key); });
    screens::registerKeyedOpener(screens::kProjectRecord, [&](long key) { calls << QString("project %1").arg(key); });
    for (screens::Window w : {screens::kNewName, screens::kNewProject, screens::kToDo, screens::kNotes, screens::kAppt})
        screens::registerOpener(w, [&calls, w] { calls << QString(w.name()); });
    for (screens::Window w : {screens::kToDo, screens::kNotes, screens::kAppt})
        screens::registerNewItemOpener(w, [&calls, w](const screens::ItemPreset&, const QString&) { calls << QString(w.name()); });

    frmHome* h = openHome();
    auto clickRow = [key, modifiers](QAbstractItemView* list) {
        QVERIFY(list->model()->rowCount() > 0);
        const QModelIndex first = list->model()->index(0, 0);
        if (key) {
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Home);
            QCOMPARE(list->currentIndex().row(), 0);
            keyAfterAPause(list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            settle();  // what the key opens runs once its event has returned
            return;
        }
        list->setCurrentIndex(first);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
        settle();
    };
    clickRow(h->lvToDo);
    clickRow(h->lvNotes);
    clickRow(h->lvAppts);
    QVERIFY(frmHome::instance());  // dialogs open over the home page
    h->cmdNew[4]->click();
    h->cmdNew[0]->click();
    QPointer<frmHome> home = h;
    clickRow(h->lvProjects);
    QCOMPARE(calls, (QStringList{"todo 12", "note 33", "appt 21", "frmAppt", "frmNewName", "project 4"}));
    QVERIFY(!home || !home->isVisible());  // every window closed before the record opens
    QVERIFY(!frmHome::instance());  // reloads asked for now change nothing
    calls.clear();
    h = openHome();
    home = h;
    QCOMPARE(main.picStatus->palette().color(QPalette::Window), QColor(0, 102, 51));
    QCOMPARE(main.statusText(), QString("Ready..."));
    clickRow(h->lvRecNames);
    QVERIFY(!home || !home->isVisible());
    h = openHome();
    h->CalMain_DateClick(QDate(2026, 3, 20));
    QCOMPARE(calls, (QStringList{"contact 7", "day 2026-03-20"}));
    QCOMPARE(frmHome::m_blnIsSystem, false);
    QCOMPARE(frmHome::m_vSrchDate, QDate(2026, 3, 20));
    QVERIFY(env->boxes.isEmpty());
    for (screens::Window w : {screens::kContactRecord, screens::kProjectRecord}) screens::registerKeyedOpener(w, {});
    for (screens::Window w : {screens::kNewName, screens::kNewProject, screens::kToDo, screens::kNotes, screens::kAppt})
        screens::registerOpener(w, {});
    for (screens::Window w : {screens::kToDo, screens::kNotes, screens::kAppt}) screens::registerNewItemOpener(w, {});
}

void tst_Home::clickWithoutSelectionSays() {
    bool opened = false;
    screens::registerKeyedOpener(screens::kContactRecord, [&](long) { opened = true; });
    frmHome* h = openHome();
    for (QAbstractItemView* list : std::initializer_list<QAbstractItemView*>{h->lvRecNames, h->lvProjects, h->lvToDo, h->lvNotes, h->lvAppts})
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(env->boxes.size(), 5);
    for (const MsgBoxRequest& b : env->boxes) {
        QCOMPARE(b.prompt, QString("There is nothing from the list to select"));
        QCOMPARE(b.title, QString("Velkor Contact Manager"));
        QCOMPARE(b.buttons(), int(vbOKOnly));
    }
    QVERIFY(!opened);
    QVERIFY(h->isVisible());
    screens::registerKeyedOpener(screens::kContactRecord, {});
}

void tst_Home::reloadWhileClosedChangesNothing() {
    frmHome* h = openHome();
    QCOMPARE(frmHome::instance(), h);
    delete h;
    QVERIFY(frmHome::instance() == nullptr);
}

// Resizing the page places the columns again but leaves the lists' rows as they were laid
// out: nothing the views take for a change of header data (which lays out every row anew).
void tst_Home::resizingKeepsTheRowsLaidOut() {
    for (int i = 1; i <= 30; ++i)
        exec("INSERT INTO ToDo (RefNum, Subject, DueDate, Completed, Private) VALUES (?, ?, ?, False, False)",
             {i, QString("Task %1").arg(i), QDate(2026, 3, i % 28 + 1)});
    frmHome h;
    h.Form_Load();
    h.resize(800, 600);
    h.show();
    QVERIFY(QTest::qWaitForWindowExposed(&h));
    QSignalSpy headers(h.lvToDo->model(), &QAbstractItemModel::headerDataChanged);
    h.resize(1000, 700);
    QTRY_COMPARE(h.colTwips(h.lvToDo, 1), 15000 - 8380 - 1800.0);
    h.resize(800, 600);
    QTRY_COMPARE(h.colTwips(h.lvToDo, 1), 12000 - 8380 - 1800.0);
    QCOMPARE(headers.count(), 0);
    QCOMPARE(h.lvToDo->rowCount(), 30);
}

void tst_Home::layoutAtDesignSize() {
    frmHome h;
    h.resize(800, 600);  // 12000 x 9000 twips
    h.show();
    QVERIFY(QTest::qWaitForWindowExposed(&h));
    const double W = 12000, H = 9000;
    QCOMPARE(h.twips(h.lvRecNames).height(), (H - 1095) * 0.7);
    QCOMPARE(h.twips(h.lblProjects).top(), 1065 + (H - 1095) * 0.7 + 240);
    QCOMPARE(h.twips(h.lvProjects).height(), H - 1710 - (H - 1095) * 0.7);
    QCOMPARE(h.twips(h.picCal).left(), W - 3990 - 75);
    QCOMPARE(h.twips(h.lblToDo).left(), 75 + 3990 + 225.0);
    QCOMPARE(h.twips(h.lblToDo).width(), W - 3990 - 3990 - 400);
    QCOMPARE(h.twips(h.lvToDo).height(), 2460 - 240 - 240.0);
    QCOMPARE(h.colTwips(h.lvToDo, 1), W - 8380 - 1800);
    QCOMPARE(h.colTwips(h.lvToDo, 3), 995.0);
    QCOMPARE(h.twips(h.lblAppts).top(), 1070 + 1980 + 225 + 300.0);
    QCOMPARE(h.twips(h.lvAppts).height(), (H - 2460) * 0.5);
    QCOMPARE(h.twips(h.lvNotes).height(), H - 2460 - (H - 2460) * 0.5 - 1725 - 300);
    QCOMPARE(h.colTwips(h.lvNotes, 1), W - 4590 - 285);
    QCOMPARE(h.twips(h.cmb_Status).left(), W - 2175 - 300);
    QCOMPARE(h.twips(h.lbl_Status).left() + h.twips(h.lbl_Status).width(), h.twips(h.cmb_Status).left());
    QCOMPARE(h.twips(h.cmdNew[1]).left(), 75 + 3990 - 1140 - 10.0);
    QCOMPARE(h.twips(h.cmdNew[1]).top(), h.twips(h.lblProjects).top());
    QCOMPARE(h.twips(h.cmdNew[4]).top(), h.twips(h.lblAppts).top() - 5);
    // Outline 4 of the to-dos: 75 twips out, two labels above the list.
    const QRectF s = h.twips(h.shpToDo[4]);
    QCOMPARE(s.left(), h.twips(h.lvToDo).left() - 75);
    QCOMPARE(s.top(), 600 - 75.0);
    QCOMPARE(s.height(), h.twips(h.lvToDo).height() + 480 + 180);
    QVERIFY(!h.lblApptsHdr->isVisible());
    // Pixels follow the twips.
    QCOMPARE(h.picCal->geometry().left(), int((W - 3990 - 75) / 15));
    // A second run at the same size changes nothing.
    QHash<QWidget*, QRectF> before;
    for (QWidget* w : h.findChildren<QWidget*>()) before[w] = h.twips(w);
    h.Form_Resize();
    for (QWidget* w : h.findChildren<QWidget*>()) QCOMPARE(h.twips(w), before[w]);
}

void tst_Home::layoutEdgeWidths_data() {
    QTest::addColumn<int>("widthPx");
    QTest::addColumn<double>("todoCol1");
    QTest::addColumn<double>("apptsWidth");
    // lvToDo is W - 8380 wide, lvAppts W - 4590.
    QTest::newRow("todo 2000") << 692 << -1.0 << 5790.0;           // to-do list exactly 2000: column 1 kept
    QTest::newRow("todo 2015") << 693 << 215.0 << 5805.0;
    QTest::newRow("appts 6990") << 772 << 1400.0 << 6990.0;
    QTest::newRow("appts 7005") << 773 << (11595 - 8380 - 1800.0) << 7005.0;
    QTest::newRow("appts 9000") << 906 << (13590 - 8380 - 1800.0) << 9000.0;
}

void tst_Home::layoutEdgeWidths() {
    QFETCH(int, widthPx);
    QFETCH(double, todoCol1);
    QFETCH(double, apptsWidth);
    frmHome h;
    const double designCol1 = h.colTwips(h.lvToDo, 1);
    h.resize(widthPx, 600);
    h.show();
    QVERIFY(QTest::qWaitForWindowExposed(&h));
    QCOMPARE(h.colTwips(h.lvToDo, 1), todoCol1 < 0 ? designCol1 : todoCol1);
    QCOMPARE(h.twips(h.lvAppts).width(), apptsWidth);
    // The subject column has the rest over 7000 twips, less what the date columns need
    // over their designed 1000 each (their dates show whole); else it keeps 1000.
    const double wider = h.colTwips(h.lvAppts, 1) + h.colTwips(h.lvAppts, 2) - 2000;
    QVERIFY(h.colTwips(h.lvAppts, 1) >= 1000 && h.colTwips(h.lvAppts, 2) >= 1000);
    QCOMPARE(h.colTwips(h.lvAppts, 6), apptsWidth > 7000 + wider ? apptsWidth - 7000 - wider : 1000.0);
    QCOMPARE(h.colTwips(h.lvAppts, 3), 1000.0);
    QCOMPARE(h.colTwips(h.lvAppts, 5), 1500.0);
}

// A start date of another year ("Thu 07 Jan 2027") and every end date show whole, at the
// smallest window too.
void tst_Home::startDateOfAnotherYearShowsWhole() {
    addAppt(1, QVariant(), "Next year", QDate(2027, 1, 7), QTime(9, 0));
    addAppt(2, QVariant(), "Later", QDate(2027, 9, 29), QTime(9, 0));
    frmHome* h = openHome();
    h->resize(800, 600);
    h->show();
    QVERIFY(QTest::qWaitForWindowExposed(h));
    QCOMPARE(h->lvAppts->cell(1, 0), QString("Thu 07 Jan 2027"));
    for (int cell = 0; cell < 4; ++cell) {
        // The text's room as the list paints it: the cell's text area less its margins.
        const QModelIndex index = h->lvAppts->model()->index(cell / 2, cell % 2);
        QStyleOptionViewItem opt;
        opt.initFrom(h->lvAppts);
        opt.rect = h->lvAppts->visualRect(index);
        opt.font = h->lvAppts->font();
        opt.text = index.data().toString();
        opt.features = QStyleOptionViewItem::HasDisplay;
        const QRect r = h->lvAppts->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, h->lvAppts);
        const int margin = h->lvAppts->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, h->lvAppts) + 1;
        const int room = r.width() - 2 * margin;
        const QFontMetrics fm(h->lvAppts->font());
        QVERIFY2(fm.horizontalAdvance(opt.text) <= room,
                 qPrintable(QString("%1: %2 > %3").arg(opt.text).arg(fm.horizontalAdvance(opt.text)).arg(room)));
    }
    if (qEnvironmentVariableIsSet("VK_SHOTS")) h->grab().save(qEnvironmentVariable("VK_SHOTS") + "/frmHome.png");
}

void tst_Home::layoutTinyAndMinimised() {
    frmHome h;
    h.resize(800, 600);
    h.show();
    QVERIFY(QTest::qWaitForWindowExposed(&h));
    const QRectF recNames = h.twips(h.lvRecNames);
    const QRectF toDo = h.twips(h.lblToDo);
    // Tiny: negative sizes are skipped, the rest is placed, nothing crashes.
    h.resize(40, 30);
    QCoreApplication::processEvents();
    QCOMPARE(h.width(), 40);
    QCOMPARE(h.twips(h.lvRecNames), recNames);
    QCOMPARE(h.twips(h.lblProjects).top(), recNames.top() + recNames.height() + 240);
    QCOMPARE(h.twips(h.lblToDo), toDo);
    QCOMPARE(h.twips(h.picCal).left(), 600 - 3990 - 75.0);  // a negative left is a place like any other
    h.resize(1, 1);
    QCoreApplication::processEvents();
    h.resize(0, 0);
    QCoreApplication::processEvents();
    // Minimised: nothing moves.
    h.resize(800, 600);
    QCoreApplication::processEvents();
    QHash<QWidget*, QRectF> before;
    for (QWidget* w : h.findChildren<QWidget*>()) before[w] = h.twips(w);
    h.showMinimized();
    h.resize(300, 200);
    QCoreApplication::processEvents();
    h.Form_Resize();
    for (QWidget* w : h.findChildren<QWidget*>()) QCOMPARE(h.twips(w), before[w]);
    h.showNormal();
    h.resize(900, 700);
    QCoreApplication::processEvents();
    QCOMPARE(h.twips(h.picCal).left(), 900 * 15 - 3990 - 75.0);
}

// The page opens with the keyboard in its first list, the newest contacts: Down moves
// there and leaves the appointments' period as it was.
void tst_Home::theKeyboardIsInTheRecentNamesAtOpening() {
    addContact(1, "Abbot, Ann", "Default");
    addContact(2, "Bell, Bo", "Default");
    frmMain main;
    main.resize(1280, 900);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    frmHome* h = openHome();
    QVERIFY(QTest::qWaitForWindowExposed(h));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(h->lvRecNames));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(h->cmb_Period->currentText(), QString("All Appointments"));
    QCOMPARE(h->lvRecNames->currentKey(), QString("ID1"));
    h->close();
    QApplication::processEvents();
}

void tst_Home::openingInTheMainWindowLogsNothing_data() {
    QTest::addColumn<QSize>("mainSize");
    QTest::newRow("smallest") << QSize(800, 600);
    QTest::newRow("normal") << QSize(1600, 1000);
}

// Opening the page inside the main window places every panel: nothing is logged, and
// the lists have the sizes of the page they are in.
void tst_Home::openingInTheMainWindowLogsNothing() {
    QFETCH(QSize, mainSize);
    exec("INSERT INTO ToDo (RefNum, Subject, DueDate, Completed, Private) VALUES (1, 'Call', ?, False, False)",
         {QDate(2026, 3, 9)});
    frmMain main;
    main.resize(mainSize);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const QString before = errorLog(*env);
    for (int i = 0; i < 2; ++i) {  // opened again from the View menu
        frmHome* h = openHome();
        QVERIFY(QTest::qWaitForWindowExposed(h));
        QApplication::processEvents();
        QCOMPARE(errorLog(*env), before);
        const double H = h->height() * 15.0;
        QCOMPARE(h->twips(h->lvRecNames).height(), (H - 1095) * 0.7);
        QCOMPARE(h->twips(h->lvAppts).height(), (H - 2460) * 0.5);
        QCOMPARE(h->twips(h->lvNotes).height(), H - 2460 - (H - 2460) * 0.5 - 1725 - h->twips(h->TabStrip1).height());
        for (QWidget* w : h->findChildren<QWidget*>()) QVERIFY(h->twips(w).width() >= 0 && h->twips(w).height() >= 0);
        h->close();
        QApplication::processEvents();
    }
}

// Which long list of the page a row of a table is about, its rows written by another
// program: 20,000 (or 1,000) of them, three in four listed.
enum class LongList { Projects, ToDos, Appts };
Q_DECLARE_METATYPE(LongList)

namespace {
void addRows(LongList list, const QString& path, int n) {
    if (list == LongList::Projects) addProjects(path, n);
    else if (list == LongList::ToDos) addToDos(path, n);
    else addAppts(path, n);
}
HomeListView* listOf(frmHome* h, LongList list) {
    return list == LongList::Projects ? h->lvProjects : list == LongList::ToDos ? h->lvToDo : h->lvAppts;
}
// The key a row's text names ("P00999" -> "ID999"); the appointments' from one query.
QString keyOf(LongList list, const QString& text, bool last) {
    if (list != LongList::Appts) return "ID" + QString::number(text.mid(1).toInt());
    const QStringList keys = publicApptKeys();
    return last ? keys.last() : keys.first();
}
void longListRows() {
    QTest::addColumn<LongList>("list");
    QTest::addColumn<int>("column");  // the column the texts are in
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
}
}  // namespace

void tst_Home::theFirstPaintNeedsNoCount_data() { manyRowsOpenOnAFewPagesOfKeys_data(); }

// The page opens and paints its first screen without counting a long list's rows; a list
// whose count the file keeps (projects, to-dos) is not counted at all, the appointments
// once, after the paint; the rows are then as many as the list holds.
void tst_Home::theFirstPaintNeedsNoCount() {
    QFETCH(LongList, list);
    QFETCH(int, column);
    QFETCH(QString, first);
    g_varApptDaysBack = 30;
    addRows(list, env->dbPath(), 20000);
    const QString table = list == LongList::Projects ? "Projects" : list == LongList::ToDos ? "ToDo" : "Appts";
    auto counts = [&](const QStringList& sql) {
        return int(std::count_if(sql.begin(), sql.end(),
                                 [&](const QString& s) { return s.contains("COUNT(*)") && s.contains("FROM " + table + " "); }));
    };
    frmHome* h = nullptr;
    const QStringList opening = statementsOf([&] {
        h = openHome();
        h->show();
        QVERIFY(QTest::qWaitForWindowExposed(h));
    });
    QCOMPARE(counts(opening), 0);
    HomeListView* l = listOf(h, list);
    QCOMPARE(l->cell(0, column), first);
    const QStringList after = statementsOf([&] { QTRY_COMPARE(l->rowCount(), 15000); });
    QCOMPARE(counts(after), list == LongList::Appts ? 1 : 0);
    delete h;
}

void tst_Home::manyRowsOpenOnAFewPagesOfKeys_data() {
    longListRows();
    QTest::newRow("projects") << LongList::Projects << 0 << "P00001" << "P19999";
    QTest::newRow("to-dos, latest due first") << LongList::ToDos << 0 << "T19999" << "T00001";
    QTest::newRow("appointments, latest first") << LongList::Appts << 0 << "Tue 31 Mar" << "Fri 20 Feb";
}

// Twenty thousand rows: the page opens on the first page of their keys, not all of them;
// the last rows are read when the list is scrolled to its end.
void tst_Home::manyRowsOpenOnAFewPagesOfKeys() {
    QFETCH(LongList, list);
    QFETCH(int, column);
    QFETCH(QString, first);
    QFETCH(QString, last);
    g_varApptDaysBack = 30;
    addRows(list, env->dbPath(), 20000);
    qint64 rows = 0;
    sqlite3_trace_v2(g_dbLocal.handle(), SQLITE_TRACE_ROW, onRow, &rows);
    frmHome* h = openHome();
    h->show();
    QVERIFY(QTest::qWaitForWindowExposed(h));
    sqlite3_trace_v2(g_dbLocal.handle(), 0, nullptr, nullptr);
    QVERIFY2(rows < 1000, qPrintable(QString::number(rows)));
    HomeListView* l = listOf(h, list);
    // Shown before they are counted; the count follows the first paint.
    QTRY_COMPARE(l->rowCount(), 15000);
    QCOMPARE(l->cell(0, column), first);
    if (list == LongList::Projects) QCOMPARE(l->cell(0, 1), QString("* Active"));
    if (list == LongList::ToDos) QCOMPARE(l->cell(0, 2), QString("09:30 AM"));
    if (list == LongList::Appts) QCOMPARE(l->key(0), keyOf(list, first, false));
    l->scrollToBottom();
    settleScroll();
    QCOMPARE(l->cell(14999, column), last);
    if (list == LongList::ToDos) QCOMPARE(l->cell(14999, 1), QString("02 Jan"));
    QCOMPARE(l->key(14999), keyOf(list, last, true));
    // A letter no name or subject starts with is looked for in the database, not in every
    // row read in turn.
    l->selectRow(0);
    rows = 0;
    sqlite3_trace_v2(g_dbLocal.handle(), SQLITE_TRACE_ROW, onRow, &rows);
    typeAfterAPause(l, "q");
    sqlite3_trace_v2(g_dbLocal.handle(), 0, nullptr, nullptr);
    QCOMPARE(l->currentRow(), 0);
    QVERIFY2(rows < 1000, qPrintable(QString::number(rows)));
    if (list != LongList::Appts) {
        // Letters that start only rows near the end find the first of them.
        const QString far = list == LongList::Projects ? "P19" : "T0000";
        rows = 0;
        sqlite3_trace_v2(g_dbLocal.handle(), SQLITE_TRACE_ROW, onRow, &rows);
        typeAfterAPause(l, far);
        sqlite3_trace_v2(g_dbLocal.handle(), 0, nullptr, nullptr);
        QVERIFY2(l->cell(l->currentRow(), 0).startsWith(far), qPrintable(l->cell(l->currentRow(), 0)));
        QVERIFY(l->currentRow() > 14000);
        QVERIFY(!l->cell(l->currentRow() - 1, 0).startsWith(far));
        QVERIFY2(rows < 1000, qPrintable(QString::number(rows)));
    }
}

void tst_Home::aPageRefusedByALockShowsAtTheNextScroll_data() {
    longListRows();
    QTest::newRow("projects") << LongList::Projects << 0 << "P00001" << "P00999";
    QTest::newRow("to-dos") << LongList::ToDos << 0 << "T00999" << "T00001";
    QTest::newRow("appointments") << LongList::Appts << 5 << "" << "";
}

// A page refused while another program holds the file is read once the lock has gone,
// at the next scroll to it.
void tst_Home::aPageRefusedByALockShowsAtTheNextScroll() {
    QFETCH(LongList, list);
    QFETCH(int, column);
    QFETCH(QString, first);
    QFETCH(QString, last);
    g_varApptDaysBack = 30;
    addRows(list, env->dbPath(), 1000);
    if (list == LongList::Appts) {  // the subject ("A00999") of the first and last keys
        const QStringList keys = publicApptKeys();
        first = "A" + keys.first().mid(2).rightJustified(5, '0');
        last = "A" + keys.last().mid(2).rightJustified(5, '0');
    }
    frmHome* h = openHome();
    h->show();
    QVERIFY(QTest::qWaitForWindowExposed(h));
    HomeListView* l = listOf(h, list);
    QCOMPARE(l->cell(0, column), first);
    dao::setBusyTimeout(30);
    {
        LockHolder lock(env->dbPath());
        QVERIFY(lock.held());
        l->scrollToBottom();
        settleScroll();
        QCOMPARE(l->cell(749, column), QString());
    }
    dao::setBusyTimeout(5000);
    l->scrollToTop();
    settleScroll();
    l->scrollToBottom();
    settleScroll();
    QCOMPARE(l->cell(749, column), last);
    QCOMPARE(l->key(749), list == LongList::Appts ? publicApptKeys().last() : keyOf(list, last, true));
}

// A project another program adds shows in its place at the list's next chance (a
// letter typed in it), and the letter finds it.
void tst_Home::aProjectAddedByAnotherProgramShowsAtTheNextChance() {
    exec("INSERT INTO Projects (ProjID, PName, Status) VALUES (1, 'Alpha', 'Active')");
    exec("INSERT INTO Projects (ProjID, PName, Status) VALUES (3, 'Charlie', 'Active')");
    frmHome* h = openHome();
    h->show();
    QVERIFY(QTest::qWaitForWindowExposed(h));
    QCOMPARE(column(h->lvProjects, 0), (QStringList{"Alpha", "Charlie"}));
    otherProgram(env->dbPath(), "INSERT INTO Projects (ProjID, PName, Status) VALUES (2, 'Bravo', 'On Hold')");
    h->lvProjects->setFocus();
    QTest::keyClick(h->lvProjects, Qt::Key_B);
    QCOMPARE(column(h->lvProjects, 0), (QStringList{"Alpha", "Bravo", "Charlie"}));
    QCOMPARE(column(h->lvProjects, 1), (QStringList{"* Active", "* On Hold", "* Active"}));
    QCOMPARE(h->lvProjects->currentKey(), QString("ID2"));
}

// To-dos due at the same time, or without a date or a time, stand in one order: latest
// due first, the undated last, and among equals the latest entered first.
void tst_Home::toDosWithEqualOrNoDueTimesKeepTheirOrder() {
    const QString ins = "INSERT INTO ToDo (RefNum, Subject, DueDate, DueTime, Completed, Private) VALUES (?, ?, ?, ?, ?, ?)";
    const QDate d1(2026, 3, 12), d2(2026, 3, 14);
    const QTime t1(9, 0), t2(15, 0);
    exec(ins, {1, "b", d1, t1, false, false});
    exec(ins, {2, "a", d1, t1, false, false});
    exec(ins, {3, "c", d1, QVariant(), false, false});
    exec(ins, {4, "z", QVariant(), t1, false, false});
    exec(ins, {5, "x", QVariant(), QVariant(), false, false});
    exec(ins, {6, "y", QVariant(), QVariant(), false, false});
    exec(ins, {7, "m", d2, t2, false, false});
    exec(ins, {8, "n", d2, t2, false, false});
    exec(ins, {9, "l", d2, QVariant(), false, false});
    exec(ins, {10, "k", d1, t2, false, false});
    exec(ins, {11, "done", d2, t2, true, false});
    exec(ins, {12, "secret", d2, t2, false, true});
    exec(ins, {13, "d", d1, QVariant(), false, false});
    QStringList expected;
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT RefNum FROM ToDo WHERE Completed = False AND Private = False "
                                                "ORDER BY DueDate DESC, DueTime DESC, RefNum DESC");
    for (; !rs.eof(); rs.moveNext()) expected << "ID" + rs.text("RefNum");
    rs.close();
    QCOMPARE(expected.size(), 11);
    frmHome* h = openHome();
    QCOMPARE(keys(h->lvToDo), expected);
    QCOMPARE(column(h->lvToDo, 0), (QStringList{"n", "m", "l", "k", "a", "b", "d", "c", "z", "y", "x"}));
}

// Appointments that start at the same time, or without a date or a time, stand in one
// order: latest first, the undated last, among equals the latest entered first; one with
// a service booked twice shows once under that service.
void tst_Home::appointmentsWithEqualOrNoStartsKeepTheirOrderOnceEach() {
    g_varApptDaysBack = 30;
    const QDate d1(2026, 3, 12), d2(2026, 3, 14);
    const QTime t1(9, 0), t2(15, 0);
    addAppt(1, QVariant(), "b", d1, t1);
    addAppt(2, QVariant(), "a", d1, t1);
    addAppt(3, QVariant(), "c", d1, QVariant());
    addAppt(4, QVariant(), "z", QVariant(), t1);
    addAppt(5, QVariant(), "x", QVariant(), QVariant());
    addAppt(6, QVariant(), "y", QVariant(), QVariant());
    addAppt(7, QVariant(), "m", d2, t2);
    addAppt(8, QVariant(), "n", d2, t2);
    addAppt(9, QVariant(), "l", d2, QVariant());
    addAppt(10, QVariant(), "k", d1, t2);
    addAppt(11, QVariant(), "secret", d2, t2, true);
    addAppt(12, QVariant(), "d", d1, QVariant());
    exec("INSERT INTO CServices (RefNum, Service) VALUES (1, 'Massage')");
    for (int a : {1, 1, 2, 5, 8, 9}) exec("INSERT INTO CApptServices (ApptRefNum, ApptCode) VALUES (?, 1)", {a});
    frmHome* h = openHome();
    h->cmb_Period->setCurrentText("Full Listing");
    QCOMPARE(keys(h->lvAppts), publicApptKeys());
    QCOMPARE(column(h->lvAppts, 5), (QStringList{"n", "m", "l", "k", "a", "b", "d", "c", "z", "y", "x"}));
    h->cmb_Services->setCurrentText("Massage");
    const QStringList booked =
        publicApptKeys(" AND EXISTS (SELECT 1 FROM CApptServices s WHERE s.ApptRefNum = Appts.RefNum AND s.ApptCode = 1)");
    QCOMPARE(booked, (QStringList{"ID8", "ID9", "ID2", "ID1", "ID5"}));
    QCOMPARE(keys(h->lvAppts), booked);
}

namespace {
QList<frmHome*> homePages() {
    QList<frmHome*> out;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* h = qobject_cast<frmHome*>(w)) out << h;
    return out;
}
}  // namespace

// The page built ahead (while the start-up splash waits) reads nothing, shows nothing and is
// not open; the next opening loads and shows that page, with what the file holds then.
void tst_Home::aPageBuiltAheadIsTheOneOpened() {
    QWidget owner;
    const QStringList built = statementsOf([&] { screens::prepareHome(&owner); });
    QCOMPARE(built, QStringList());
    QCOMPARE(homePages().size(), 1);
    frmHome* ahead = homePages().first();
    QVERIFY(!ahead->isVisible());
    QVERIFY(!frmHome::instance());
    addContact(1, "Added Later", "Default");
    frmHome* h = openHome();
    QCOMPARE(h, ahead);
    QCOMPARE(frmHome::instance(), h);
    QCOMPARE(h->lvRecNames->topLevelItem(0)->text(0), QString("Added Later"));
    // Taken by the first opening: none is left over for the next, which builds its own.
    delete h;
    QCOMPARE(homePages().size(), 0);
    QVERIFY(openHome());
    QCOMPARE(homePages().size(), 1);
}

// A page built ahead and never opened (start-up ended before the home page) goes with its owner.
void tst_Home::aPageBuiltAheadGoesWithItsOwner() {
    auto* owner = new QWidget;
    screens::prepareHome(owner);
    QCOMPARE(homePages().size(), 1);
    delete owner;
    QCOMPARE(homePages().size(), 0);
    QVERIFY(!frmHome::instance());
    QVERIFY(openHome());
}

namespace {
// Counts the paints of a widget and of every widget inside it.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* w) {
        w->installEventFilter(this);
        for (QWidget* c : w->findChildren<QWidget*>()) c->installEventFilter(this);
    }
    QHash<QObject*, int> paints;
    int most() const { return paints.isEmpty() ? 0 : *std::max_element(paints.begin(), paints.end()); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints[o];
        return false;
    }
};
}  // namespace

// Shown, the page's calendar is painted once: its heading's first paint does not change
// the heading's own colours and ask for a second.
void tst_Home::theCalendarIsPaintedOnce() {
    frmHome* h = openHome();
    h->resize(1200, 800);
    PaintCount count(h->CalMain);
    h->show();
    QVERIFY(QTest::qWaitForWindowExposed(h));
    QElapsedTimer clock;
    clock.start();
    // Quiet for long beside any pause a busy machine makes: a second paint would have come.
    bool capped = false;
    modGeneral::untilReady(clock, 500, 120000, &capped);
    QVERIFY(!capped);
    QVERIFY(count.paints.size() > 3);
    QCOMPARE(count.most(), 1);
}

VK_TEST_MAIN(tst_Home)
#include "tst_home.moc"
