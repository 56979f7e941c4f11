// The day view: its two days, opened on today or on a chosen date, the day
// arrows and its month calendar, the boxes with their descriptions, and
// Quick Add on the shown day.
#include <QCalendarWidget>
#include "vktest.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>
#include <QtTest>
#include <sqlite3.h>

#include "calendar/frmCalDay.h"
#include "calendar/hourgrid.h"
#include "calendar/quickadd.h"
#include "widgets/twips.h"
#include "calfixture.h"
#include "errorlog.h"
#include "home/frmHome.h"

using namespace modGeneral;
using namespace calfixture;

// Drives the day view through its own controls and reads back its labels, boxes and database rows.
// Qt Test runs init before and cleanup after each test slot, so a test gets its own environment
// and main window, with the clock fixed at Monday 9 March 2026, 10:30. Tests that need
// appointments write them before openDay, because the view reads them as it opens; later steps go
// through the arrows, the month calendar, Refresh or Quick Add.
class tst_CalDay : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensOnTodayAndTomorrow();
    void homeCalendarOpensTheDay();
    void yearEndAndArrows();
    void calendarChangesTheDayInPlace();
    void boxesInTheirColumnWithDescription();
    void quickAddOnTheShownDay();
    void arrowsStayClearOfTheScrollBar();
    void aBusyHourReadsWhatItShows();

private:
    TestEnv* env = nullptr;
    frmMain* main = nullptr;
    // Closes what is open, opens the view and lets queued work finish before looking it up. It
    // returns nullptr when the opener refuses or no day view is open afterwards. With isSystem
    // true the view takes today and d has no effect.
    frmCalDay* openDay(bool isSystem, const QDate& d = QDate()) {
        UnloadAllForms();
        if (!screens::openDayView(isSystem, d)) return nullptr;
        settle();
        return openWindow<frmCalDay>();
    }
};

void tst_CalDay::init() {
    env = new TestEnv;
    env->now = QDateTime(QDate(2026, 3, 9), QTime(10, 30));  // a Monday
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // This is a global that outlives the test, so cleanup sets it back to 0.
    g_intApptIncrement = 30;
    main = new frmMain;
    main->resize(1300, 900);
    main->show();
}

void tst_CalDay::cleanup() {
    // The windows go first, while the main window and the environment they use still exist; then
    // init's two objects are deleted in reverse order.
    closeAll();
    delete main;
    main = nullptr;
    delete env;
    env = nullptr;
    g_intApptIncrement = 0;
}

void tst_CalDay::opensOnTodayAndTomorrow() {
    addAppt(1, "Today", QDate(2026, 3, 9), QTime(9, 0), QTime(10, 0));
    // The date of 2020 is passed to show that isSystem wins: the labels below are for 9 and 10
    // March 2026.
    frmCalDay* d = openDay(true, QDate(2020, 1, 1));
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), QString("By Day"));
    QCOMPARE(g_strActiveForm, QString("CDay"));
    QCOMPARE(d->lblDay[0]->text(), QString("Monday 09 Mar"));
    QCOMPARE(d->lblDay[1]->text(), QString("Tuesday 10 Mar"));
    // Red marks the column that is today; the other one stays black.
    QCOMPARE(d->lblDay[0]->palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(d->lblDay[1]->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(d->tbsMain->currentIndex(), 0);
    // The 8:00 row starts at 8 x 675 = 5400 twips, and the grid is shifted up 48 twips more. The
    // value is negative because the grid moves up behind its viewport.
    QCOMPARE(d->gridTopTwips(), -5448);
    QCOMPARE(d->mvwCal->selectedDate(), QDate(2026, 3, 9));
    // After opening the status line is reset, whatever the load counted.
    QCOMPARE(main->statusText(), QString("Ready..."));
    QCOMPARE(d->picInner->boxCount(), 1);
    QCOMPARE(d->picQckAdd->dtpDate[0]->date(), QDate(2026, 3, 9));
}

void tst_CalDay::homeCalendarOpensTheDay() {
    frmHome* h = frmHome::open();
    QVERIFY(h);
    // The day before today is chosen, so today falls in the second column and the red label must
    // move there.
    h->CalMain_DateClick(QDate(2026, 3, 8));
    settle();
    QVERIFY(!frmHome::instance());
    frmCalDay* d = openWindow<frmCalDay>();
    QVERIFY(d);
    QCOMPARE(d->shownDay(), QDate(2026, 3, 8));
    QCOMPARE(d->lblDay[0]->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(d->lblDay[1]->palette().color(QPalette::WindowText), QColor(Qt::red));
    // The month calendar shows today, also when the view opened on another day.
    QCOMPARE(d->mvwCal->selectedDate(), QDate(2026, 3, 9));
    QCOMPARE(d->picQckAdd->dtpDate[0]->date(), QDate(2026, 3, 8));
}

void tst_CalDay::yearEndAndArrows() {
    addAppt(1, "New year", QDate(2027, 1, 1), QTime(9, 0), QTime(10, 0));
    // This one runs over two days, 30 and 31 December, but gets a box only on the day it starts.
    addAppt(2, "Before", QDate(2026, 12, 30), QTime(9, 0), QTime(10, 0), 0, 0, QString(), QDate(2026, 12, 31));
    frmCalDay* d = openDay(false, QDate(2026, 12, 31));
    QCOMPARE(d->lblDay[0]->text(), QString("Thursday 31 Dec"));
    QCOMPARE(d->lblDay[1]->text(), QString("Friday 01 Jan"));
    // Only "New year" is counted: "Before" still runs on the 31st, but it started on the 30th.
    QCOMPARE(d->picInner->boxCount(), 1);
    QCOMPARE(d->picInner->box(1).rect.left, 4875);  // the second day's column
    // imgUp goes one day forward and imgDown one day back. With 1 January now the first day, the
    // same box moves from the left edge 4875 to 750.
    d->imgUp->click();
    QCOMPARE(d->shownDay(), QDate(2027, 1, 1));
    QCOMPARE(d->picInner->box(1).rect.left, 750);
    QCOMPARE(main->statusText(), QString("There are 1 appointments listed for this date range."));
    // Two steps back from 1 January show 30 and 31 December, so "New year" drops out and "Before"
    // comes in.
    d->imgDown->click();
    d->imgDown->click();
    QCOMPARE(d->shownDay(), QDate(2026, 12, 30));
    QCOMPARE(d->picInner->box(1).tag, QString("2"));
    d->imgDown->click();
    QCOMPARE(d->picInner->boxCount(), 1);  // 29 and 30 December
    // The columns are now 28 and 29 December, and "Before" starts on the 30th, so no box is left
    // and the status line returns to its resting text.
    d->imgDown->click();
    QCOMPARE(d->picInner->boxCount(), 0);  // it starts before the first column
    QCOMPARE(main->statusText(), QString("Ready..."));
    QCOMPARE(d->imgDown->toolTip(), QString("Go back one day"));
}

void tst_CalDay::calendarChangesTheDayInPlace() {
    frmCalDay* d = openDay(true);
    // The guard turns null if the view is deleted, so it is checked before d is used again. That
    // it survives shows the date changed inside the same window.
    QPointer<frmCalDay> guard(d);
    emit d->mvwCal->clicked(QDate(2026, 4, 2));
    settle();
    QVERIFY(guard && screens::IsOpen(guard));
    QCOMPARE(d->lblDay[0]->text(), QString("Thursday 02 Apr"));
    QCOMPARE(d->lblDay[1]->text(), QString("Friday 03 Apr"));
}

void tst_CalDay::boxesInTheirColumnWithDescription() {
    addContact(7, "Smith, Ann");
    addAppt(1, "First", QDate(2026, 3, 9), QTime(9, 0), QTime(10, 0), 7, 0, "Bring notes");
    addAppt(2, "Second", QDate(2026, 3, 10), QTime(13, 30), QTime(15, 0));
    frmCalDay* d = openDay(true);
    // Boxes are numbered from 1. Looking them up by tag, which holds the appointment's number,
    // keeps the test independent of their order.
    QMap<QString, HourGrid::Box> byTag;
    for (int i = 1; i <= d->picInner->boxCount(); ++i) byTag.insert(d->picInner->box(i).tag, d->picInner->box(i));
    // Nine o'clock is 9 x 675 = 6075 twips down, and one hour is 675 high.
    QCOMPARE(byTag["1"].rect, (calgeom::Rect{750, 6075, 3390, 675}));
    QCOMPARE(byTag["1"].text, QString("9:00a - 10:00a\nFirst\nSmith, Ann\nBring notes"));
    // 13:30 is 13 x 675 + 345 = 9120, and 15:00 is 15 x 675 = 10125, which leaves a height of
    // 1005.
    QCOMPARE(byTag["2"].rect, (calgeom::Rect{4875, 9120, 3390, 1005}));
    // Without a contact or description the text has no lines for them.
    QCOMPARE(byTag["2"].text, QString("1:30p - 3:00p\nSecond"));
    // A reload replaces the boxes; the count would be 4 if it added to them.
    d->Refresh();
    QCOMPARE(d->picInner->boxCount(), 2);
}

void tst_CalDay::quickAddOnTheShownDay() {
    frmCalDay* d = openDay(false, QDate(2026, 3, 20));
    QuickAddPanel* q = d->picQckAdd;
    // Under the month calendar's panel, as wide.
    QCOMPARE(q->x(), d->picCalSelect->x());
    QCOMPARE(q->width(), d->picCalSelect->width());
    QCOMPARE(q->y(), d->picCalSelect->geometry().bottom() + 1);
    QTest::keyClicks(q->Text1, "Quick");
    q->cmdAdd->click();
    QCOMPARE(count("SELECT COUNT(*) AS n FROM Appts WHERE DateFrom = #03/20/2026#"), 1);
    QCOMPARE(d->picInner->boxCount(), 1);
    // With only the subject typed, the new appointment stands at the 8:00 row (8 x 675 = 5400) and
    // is one hour high.
    QCOMPARE(d->picInner->box(1).rect, (calgeom::Rect{750, 5400, 3390, 675}));
    // The view moves on to the 21st, but the panel keeps the 20th until the next save. "Again" is
    // therefore stored on the 20th, which makes two there, and only then does the panel take the
    // shown day.
    d->imgUp->click();
    QTest::keyClicks(q->Text1, "Again");
    q->cmdAdd->click();
    QCOMPARE(q->dtpDate[0]->date(), QDate(2026, 3, 21));  // back to the shown day
    QCOMPARE(count("SELECT COUNT(*) AS n FROM Appts WHERE DateFrom = #03/20/2026#"), 2);
    QVERIFY(errorLog(*env).isEmpty());
}

// An hour of sixty appointments shows its front box: the descriptions and names of
// the boxes behind it are read only when asked for.
void tst_CalDay::aBusyHourReadsWhatItShows() {
    addContact(7, "Smith, Ann");
    addAppt(1, "Early", QDate(2026, 3, 9), QTime(9, 0), QTime(10, 0), 7, 0, "Bring notes");
    for (int i = 2; i <= 61; ++i)
        addAppt(i, QString("Call %1").arg(i), QDate(2026, 3, 9), QTime(10, 0), QTime(11, 0), 7, 0,
                QString("Note %1").arg(i));
    struct Rows {
        int descriptions = 0;
    } rows;
    // SQLite calls this for each row a statement returns and passes the statement as p. Only
    // statements that name TextBody are counted. The lambda captures nothing, so that it converts
    // to a plain C callback; the counter comes in through ctx.
    auto onRow = [](unsigned, void* ctx, void* p, void*) {
        if (QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(p))).contains("TextBody"))
            ++static_cast<Rows*>(ctx)->descriptions;
        return 0;
    };
    // The trace is set before the view opens, so that rows read while loading count too.
    sqlite3_trace_v2(g_dbLocal.handle(), SQLITE_TRACE_ROW, onRow, &rows);
    frmCalDay* d = openDay(true);
    QVERIFY(d);
    // Rendering into a pixmap forces a paint, so descriptions read only for drawing are counted as
    // well.
    d->picInner->grab();
    // The trace must end here: the texts read below fetch descriptions on purpose, and the
    // callback points at a local variable.
    sqlite3_trace_v2(g_dbLocal.handle(), 0, nullptr, nullptr);
    QCOMPARE(d->picInner->boxCount(), 61);
    // Two boxes are in front, the one at 9:00 and the top one of the sixty at 10:00, so at most
    // two descriptions may be read.
    QVERIFY2(rows.descriptions <= 2, qPrintable(QString::number(rows.descriptions)));
    // Every box has its whole text when asked, the hidden ones too.
    QMap<QString, QString> byTag;
    for (int i = 1; i <= d->picInner->boxCount(); ++i) byTag.insert(d->picInner->box(i).tag, d->picInner->box(i).text);
    QCOMPARE(byTag["1"], QString("9:00a - 10:00a\nEarly\nSmith, Ann\nBring notes"));
    QCOMPARE(byTag["2"], QString("10:00a - 11:00a\nCall 2\nSmith, Ann\nNote 2"));
    QCOMPARE(byTag["61"], QString("10:00a - 11:00a\nCall 61\nSmith, Ann\nNote 61"));
}

VK_TEST_MAIN(tst_CalDay)
#include "tst_calday.moc"

void tst_CalDay::arrowsStayClearOfTheScrollBar() {
    main->resize(1600, 1000);
    frmCalDay* d = openDay(true);
    QVERIFY(d);
    QCOMPARE(d->imgDown->geometry(), QRect(twips::px(150), twips::px(675), twips::px(150), twips::px(150)));
    QCOMPARE(d->imgUp->geometry(), QRect(twips::px(8175), twips::px(675), twips::px(150), twips::px(150)));
    // "Go forward one day" lies wholly left of the scroll bar at 8325.
    QCOMPARE(d->vBarScroll->x(), twips::px(8325));
    // The arrow ends at 8175 + 150 = 8325, where the bar begins. QRect::right() is the last pixel
    // inside, so it must be less than the bar's x.
    QVERIFY(d->imgUp->geometry().right() < d->vBarScroll->x());
    QVERIFY(d->imgUp->isVisible());
}
