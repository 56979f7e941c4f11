// The week view: the shown week and its headers, the scroll position, the
// appointment boxes, the week arrows, the month calendar, and Quick Add.
#include <QCalendarWidget>
#include "vktest.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTextEdit>
#include <QWheelEvent>
#include <QTabBar>
#include <QToolButton>
#include <QtTest>

#include "calendar/frmCalDay.h"
#include "calendar/frmCalWeek.h"
#include "calendar/hourgrid.h"
#include "calendar/quickadd.h"
#include "widgets/twips.h"
#include "calfixture.h"
#include "errorlog.h"
#include "foundation/locks.h"
#include "lockholder.h"
#include "otherprogram.h"

using namespace modGeneral;
using namespace calfixture;

// Drives the week view, and in one case the day view, inside a real main window and checks
// headers, boxes, scrolling and the rows that Quick Add writes. init fixes the clock at a
// Wednesday and the time step at 30 minutes before a view is opened, because the headers, the date
// pickers and the time lists depend on them. Tests store appointments, open the view, act on its
// widgets and then read the grid's boxes, the status line or the database. Boxes are numbered from
// 1 and measured in twips within the whole 24-hour grid, not the part in view.
class tst_CalWeek : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void headersOfTheWeek_data();
    void headersOfTheWeek();
    void sundayShowsTheComingWeek();
    void scrollsTo8amOnActivation();
    void wheelScrollsTheHours_data();
    void wheelScrollsTheHours();
    void boxesOverTheirHours();
    void boxesLeftInvisibleGetOne();
    void arrowsMoveByWeeks();
    void calendarOpensTheDayView();
    void refreshRebuildsTheBoxes();
    void boxClickOpensTheAppointment();
    void quickAddDefaults();
    void quickAddNeedsASubject();
    void quickAddEndFollowsTheStart_data();
    void quickAddEndFollowsTheStart();
    void quickAddLastStartsKeepTheEnd();
    void quickAddWritesTheRowAndDrawsIt();
    void quickAddResetsToTheShownWeek();
    void quickAddEnterInAnOpenTimeListOnlyPicks();
    void quickAddByKeyboardOverSeveralDays();
    void boxIsAScrollableTextBox();
    void namesALockRefusedComeAtTheNextScroll();
    void namesALockRefusedArePaintedOnActivation();
    void arrowsStayInTheHeaderRow();

private:
    TestEnv* env = nullptr;
    frmMain* main = nullptr;
    // Opens the view through calframe and lets pending events run, so the view has been activated
    // and scrolled by the time a test gets it.
    frmCalWeek* openWeek() {
        calframe::OpenNow(calframe::Kind::Week);
        settle();
        return openWindow<frmCalWeek>();
    }
    // Copies the boxes into a list that starts at 0, while the grid counts from 1 up to and
    // including boxCount.
    QVector<HourGrid::Box> boxes(frmCalWeek* w) {
        QVector<HourGrid::Box> out;
        for (int i = 1; i <= w->picInner->boxCount(); ++i) out << w->picInner->box(i);
        return out;
    }
};

void tst_CalWeek::init() {
    env = new TestEnv;
    env->now = QDateTime(QDate(2012, 12, 5), QTime(10, 30));  // a Wednesday
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // The step is a global that the time lists are built from, so it has to be set before a view
    // opens; a test wanting another step sets it before openWeek.
    g_intApptIncrement = 30;
    main = new frmMain;
    main->resize(1300, 900);
    main->show();
}

// The global step is put back to 0 as well, so that nothing set by a test outlives it.
void tst_CalWeek::cleanup() {
    closeAll();
    delete main;
    main = nullptr;
    delete env;
    env = nullptr;
    g_intApptIncrement = 0;
}

void tst_CalWeek::headersOfTheWeek_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("first");
    // The column red holds the header index of today, counted from Monday as 0, so a Wednesday
    // gives 2.
    QTest::addColumn<int>("red");
    QTest::newRow("Wednesday") << QDate(2012, 12, 5) << "3 - 9 Dec, 2012" << "Mon 03 Dec" << 2;
    QTest::newRow("Thursday") << QDate(2012, 12, 6) << "3 - 9 Dec, 2012" << "Mon 03 Dec" << 3;
    // The month is named once when both ends share it, as in the rows above, and twice when they
    // differ. The next row shows that only the closing year is written.
    QTest::newRow("two months") << QDate(2012, 11, 28) << "26 Nov - 2 Dec, 2012" << "Mon 26 Nov" << 2;
    QTest::newRow("two years") << QDate(2014, 1, 2) << "30 Dec - 5 Jan, 2014" << "Mon 30 Dec" << 3;
}

void tst_CalWeek::headersOfTheWeek() {
    QFETCH(QDate, today);
    QFETCH(QString, range);
    QFETCH(QString, first);
    QFETCH(int, red);
    // Replaces the Wednesday from init and must come before the view is opened.
    env->now = QDateTime(today, QTime(9, 0));
    frmCalWeek* w = openWeek();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QString("By Week"));
    QCOMPARE(g_strActiveForm, QString("CWk"));
    QCOMPARE(w->lblHdr->text(), range);
    QCOMPARE(w->lblDay[0]->text(), first);
    QCOMPARE(w->weekEnd(), w->weekStart().addDays(6));
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(w->dayDate(i), w->weekStart().addDays(i));
        QCOMPARE(w->lblDay[i]->palette().color(QPalette::WindowText), i == red ? QColor(Qt::red) : QColor(Qt::black));
    }
    QCOMPARE(w->tbsMain->currentIndex(), 1);
    QCOMPARE(main->picStatus->palette().color(QPalette::Window), QColor(0x4A, 0x4A, 0x4A));
    // A week without appointments leaves the plain status text; the count appears only when there
    // are boxes.
    QCOMPARE(main->statusText(), QString("Ready..."));  // an empty week
}

void tst_CalWeek::sundayShowsTheComingWeek() {
    env->now = QDateTime(QDate(2012, 12, 9), QTime(9, 0));
    frmCalWeek* w = openWeek();
    QCOMPARE(w->lblDay[0]->text(), QString("Mon 10 Dec"));
    QCOMPARE(w->lblDay[6]->text(), QString("Sun 16 Dec"));
    // Today, the 9th, lies just before the shown week, so no header is red until the back arrow
    // brings its week in.
    for (QLabel* l : w->lblDay) QCOMPARE(l->palette().color(QPalette::WindowText), QColor(Qt::black));
    w->imgDown->click();
    QCOMPARE(w->lblDay[0]->text(), QString("Mon 03 Dec"));
    QCOMPARE(w->lblDay[6]->text(), QString("Sun 09 Dec"));
    QCOMPARE(w->lblDay[6]->palette().color(QPalette::WindowText), QColor(Qt::red));
}

void tst_CalWeek::scrollsTo8amOnActivation() {
    frmCalWeek* w = openWeek();
    QCOMPARE(w->vBarScroll->minimum(), 0);
    // The hour grid is 16250 twips high and its frame 6645, so 16250 - 6645 = 9605 is the furthest
    // it can move.
    QCOMPARE(w->vBarScroll->maximum(), 9605);
    QCOMPARE(w->vBarScroll->pageStep(), 949);
    QCOMPARE(w->vBarScroll->singleStep(), 692);
    // The grid's top is the scroll value with its sign turned. An hour takes 675 twips, so 8:00 AM
    // lies at 8 x 675 = 5400, just above the upper edge of the frame.
    QCOMPARE(w->gridTopTwips(), -5448);
    QCOMPARE(w->picInner->y(), twips::px(-5448));
    QCOMPARE(w->picInner->height(), twips::px(16250));
    w->vBarScroll->setValue(9605);  // the user scrolls to 11:00p
    QCOMPARE(w->picInner->y(), twips::px(-9605));
    // Each activation goes back to the morning, whatever position the user had scrolled to.
    w->Form_Activate();
    QCOMPARE(w->gridTopTwips(), -5448);
}

void tst_CalWeek::wheelScrollsTheHours_data() {
    QTest::addColumn<bool>("dayView");
    QTest::newRow("week") << false;
    QTest::newRow("day") << true;
}

// The mouse wheel over the hour grid moves the hours as the scroll bar does.
void tst_CalWeek::wheelScrollsTheHours() {
    QFETCH(bool, dayView);
    // Both views are driven through their common base, so one body serves the two rows.
    HourView* v = nullptr;
    if (dayView) {
        QVERIFY(screens::openDayView(true, QDate()));
        settle();
        v = openWindow<frmCalDay>();
    } else {
        v = openWeek();
    }
    QVERIFY(v);
    const int before = v->vBarScroll->value();
    auto wheel = [v](int angle) {
        // The grid's y is negative once scrolled, so -y is the first visible pixel in its own
        // coordinates. With y at -363 the point lies at 383, which is 20 pixels below the frame's
        // edge.
        const QPoint at(v->picInner->width() / 2, -v->picInner->y() + 20);  // an empty cell in view
        // An angle of 120 is one notch of an ordinary wheel. A negative angle turns towards the
        // user and moves to later hours.
        QWheelEvent e(at, v->picInner->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        // Delivered as the window system's are (as QTest does for keys): passed on to the parents.
        QSpontaneKeyEvent::setSpontaneous(&e);
        qApp->notify(v->picInner, &e);
    };
    wheel(-120);  // towards the evening
    QVERIFY(v->vBarScroll->value() > before);
    QCOMPARE(v->gridTopTwips(), -v->vBarScroll->value());
    QCOMPARE(v->picInner->y(), twips::px(v->gridTopTwips()));
    wheel(120);
    // One notch each way cancels out only while neither end of the scroll bar cuts a step short,
    // which holds from the opening position.
    QCOMPARE(v->vBarScroll->value(), before);
}

void tst_CalWeek::boxesOverTheirHours() {
    addContact(7, "Smith, Ann");
    addProject(4, "Roof");
    addAppt(1, "Review", QDate(2012, 12, 5), QTime(8, 0), QTime(9, 0), 7, 4);
    addAppt(2, "Half", QDate(2012, 12, 5), QTime(8, 30), QTime(9, 30), 0, 0, "not shown in the week");
    addContact(99, "Gone, Gary");
    addAppt(3, "Sunday", QDate(2012, 12, 9), QTime(8, 0), QTime(8, 30), 99);
    // The contact is removed behind the program's back, which leaves appointment 3 with a key that
    // leads nowhere. Its box must then show the times and subject without a name line.
    otherProgram(env->dbPath(), "DELETE FROM Contacts WHERE ContID = 99");  // its contact is gone since
    // It starts on the Sunday before and runs into the shown week. Boxes go by the start date
    // alone, so it gets none.
    addAppt(4, "Last week", QDate(2012, 12, 2), QTime(8, 0), QTime(9, 0), 0, 0, QString(), QDate(2012, 12, 4));
    addAppt(5, "Long", QDate(2012, 12, 3), QTime(10, 0), QTime(11, 0), 0, 0, QString(), QDate(2012, 12, 6));
    exec("UPDATE Appts SET Private = True WHERE RefNum = 5");
    frmCalWeek* w = openWeek();
    // Keyed by tag because the order of the boxes is not what is tested here.
    QMap<QString, HourGrid::Box> byTag;
    for (const HourGrid::Box& b : boxes(w)) byTag.insert(b.tag, b);
    QCOMPARE(byTag.keys(), (QStringList{"1", "2", "3", "5"}));
    // Wednesday is column 2: left 750 + 2 x 1500 = 3750. The top is 8 x 675 = 5400, and one hour
    // gives the height of 675.
    QCOMPARE(byTag["1"].rect, (calgeom::Rect{3750, 5400, 1515, 675}));
    QCOMPARE(byTag["1"].text, QString("8:00a - 9:00a\nReview\nSmith, Ann\nRoof"));
    // A half-hour start adds 345 twips to its hour: 5400 + 345 = 5745. An end on the half hour
    // stops 330 below its hour, 6075 + 330 = 6405, which leaves a height of 660.
    QCOMPARE(byTag["2"].rect, (calgeom::Rect{3750, 5745, 1515, 660}));
    QCOMPARE(byTag["2"].text, QString("8:30a - 9:30a\nHalf"));
    // The Sunday column begins at 9770, not at 750 + 6 x 1500 = 9750, so the left edge cannot be
    // had from one fixed step.
    QCOMPARE(byTag["3"].rect, (calgeom::Rect{9770, 5400, 1515, 330}));
    QCOMPARE(byTag["3"].text, QString("8:00a - 8:30a\nSunday"));
    QCOMPARE(byTag["5"].rect, (calgeom::Rect{750, 6750, 1515, 675}));  // its start day only
    QCOMPARE(main->statusText(), QString("There are 4 appointments listed for this date range."));
    // The box under a click is the front one, drawn last.
    int front = 0;
    for (int i = 1; i <= w->picInner->boxCount(); ++i)
        if (w->picInner->box(i).tag == "1" || w->picInner->box(i).tag == "2") front = i;
    // At 5800 both boxes cover the point, since the first reaches down to 6075 and the second
    // starts at 5745. The higher number wins. At 7000 there is neither, and 0 means no box.
    QCOMPARE(w->picInner->boxAt(3800, 5800), front);
    QCOMPARE(w->picInner->boxAt(3800, 7000), 0);
}

void tst_CalWeek::boxesLeftInvisibleGetOne() {
    addAppt(1, "Night", QDate(2012, 12, 3), QTime(22, 0), QTime(2, 0), 0, 0, QString(), QDate(2012, 12, 4));
    addAppt(2, "Short", QDate(2012, 12, 4), QTime(8, 0), QTime(8, 45));
    addAppt(3, "To midnight", QDate(2012, 12, 5), QTime(21, 0), QTime(0, 0));
    addAppt(4, "Ends 11:30 PM", QDate(2012, 12, 6), QTime(22, 0), QTime(23, 30));
    addAppt(5, "No time", QDate(2012, 12, 7), QVariant(), QVariant());
    frmCalWeek* w = openWeek();
    QMap<QString, calgeom::Rect> r;
    // The second line of a box's text is its subject, which serves as the key here.
    for (const HourGrid::Box& b : boxes(w)) r.insert(b.text.section('\n', 1, 1), b.rect);
    QCOMPARE(r.size(), 5);
    // An end on a later day is cut at midnight: from 22 x 675 = 14850 to 16200 leaves two hours,
    // 1350.
    QCOMPARE(r["Night"], (calgeom::Rect{750, 14850, 1515, 1350}));
    // An end at a quarter to the hour matches no half-hour line, and the box gets the height of
    // half an hour, 330.
    QCOMPARE(r["Short"], (calgeom::Rect{2250, 5400, 1515, 330}));
    // Midnight as the end counts as the bottom of the grid and not as its top: 14175 + 2025 =
    // 16200.
    QCOMPARE(r["To midnight"], (calgeom::Rect{3750, 14175, 1515, 2025}));
    QCOMPARE(r["Ends 11:30 PM"], (calgeom::Rect{5250, 14850, 1515, 1005}));
    // Without times the box sits at the very top of its day, half an hour high. It is out of view
    // at the opening scroll position.
    QCOMPARE(r["No time"], (calgeom::Rect{6750, 0, 1515, 330}));
    QVERIFY(errorLog(*env).isEmpty());
}

void tst_CalWeek::arrowsMoveByWeeks() {
    addAppt(1, "This week", QDate(2012, 12, 5), QTime(8, 0), QTime(9, 0));
    addAppt(2, "Next week", QDate(2012, 12, 12), QTime(8, 0), QTime(9, 0));
    addAppt(3, "Other", QDate(2012, 12, 13), QTime(8, 0), QTime(9, 0));
    frmCalWeek* w = openWeek();
    // Kept to show at the end that the arrows change the shown week but leave the month calendar's
    // selection alone.
    const QDate calendarDate = w->mvwCal->selectedDate();
    QCOMPARE(w->picInner->boxCount(), 1);
    w->imgUp->click();
    QCOMPARE(w->lblHdr->text(), QString("10 - 16 Dec, 2012"));
    QCOMPARE(w->picInner->boxCount(), 2);
    QCOMPARE(w->picInner->box(1).tag, QString("2"));
    QCOMPARE(main->statusText(), QString("There are 2 appointments listed for this date range."));
    w->imgDown->click();
    QCOMPARE(w->lblHdr->text(), QString("3 - 9 Dec, 2012"));
    QCOMPARE(w->picInner->boxCount(), 1);
    QCOMPARE(w->picInner->box(1).tag, QString("1"));
    QCOMPARE(w->mvwCal->selectedDate(), calendarDate);
    QCOMPARE(w->imgDown->toolTip(), QString("Go back one week"));
    QCOMPARE(w->imgUp->toolTip(), QString("Go forward one week"));
}

void tst_CalWeek::calendarOpensTheDayView() {
    frmCalWeek* w = openWeek();
    // The view may be destroyed while events run. The guarded pointer then turns null, where w
    // would dangle.
    QPointer<frmCalWeek> guard(w);
    emit w->mvwCal->clicked(QDate(2012, 12, 20));
    settle();
    QVERIFY(!guard || !screens::IsOpen(guard));
    frmCalDay* d = openWindow<frmCalDay>();
    QVERIFY(d);
    QCOMPARE(d->shownDay(), QDate(2012, 12, 20));
    QCOMPARE(g_strActiveForm, QString("CDay"));
}

void tst_CalWeek::refreshRebuildsTheBoxes() {
    addAppt(1, "First", QDate(2012, 12, 5), QTime(8, 0), QTime(9, 0));
    frmCalWeek* w = openWeek();
    exec("UPDATE Appts SET TimeFrom = ?, TimeTo = ? WHERE RefNum = 1", {QTime(10, 0), QTime(11, 0)});
    addAppt(2, "Second", QDate(2012, 12, 6), QTime(8, 0), QTime(9, 0));
    w->Refresh();
    QCOMPARE(w->picInner->boxCount(), 2);
    // The sum of the tops, 10 x 675 = 6750 and 8 x 675 = 5400, holds in whatever order the two
    // boxes come.
    QCOMPARE(boxes(w)[0].rect.top + boxes(w)[1].rect.top, 6750 + 5400);
}

void tst_CalWeek::boxClickOpensTheAppointment() {
    addAppt(41, "Open me", QDate(2012, 12, 5), QTime(8, 0), QTime(9, 0));
    QStringList opened;
    // Stands in for the appointment dialog and notes the key it is asked for. It holds a reference
    // to the local list, so it is replaced by an empty opener before the checks, which may leave
    // the function early.
    screens::registerKeyedOpener(screens::kAppt, [&](long key) { opened << QString::number(key); });
    frmCalWeek* w = openWeek();
    QTest::mouseClick(w->picInner, Qt::LeftButton, {}, QPoint(twips::px(3750) + 5, twips::px(5400) + 5));
    // The same hour one column to the left, on Tuesday, where there is nothing to open.
    QTest::mouseClick(w->picInner, Qt::LeftButton, {}, QPoint(twips::px(2250) + 5, twips::px(5400) + 5));  // no box
    screens::registerKeyedOpener(screens::kAppt, {});
    QCOMPARE(opened, QStringList{"41"});
    QCOMPARE(openWindow<frmCalWeek>(), w);  // the view stays open beneath the dialog
}

void tst_CalWeek::quickAddDefaults() {
    addContact(7, "Smith, Ann");
    addContact(8, "Brown, Bob");
    addProject(4, "Roof");
    frmCalWeek* w = openWeek();
    QuickAddPanel* q = w->picQckAdd;
    QCOMPARE(q->lblQckAdd->text(), QString("Quick Add - New Appointment"));
    QCOMPARE(q->cmdAdd->text(), QString("&Add It"));
    QCOMPARE(q->Text1->text(), QString());
    QCOMPARE(q->dtpDate[0]->date(), QDate(2012, 12, 5));
    QCOMPARE(q->dtpDate[1]->date(), QDate(2012, 12, 5));
    QCOMPARE(q->Combo1[0]->currentText(), QString("8:00 AM"));
    QCOMPARE(q->Combo1[1]->currentText(), QString("9:00 AM"));
    // A day in steps of 30 minutes makes 24 x 2 = 48 entries.
    QCOMPARE(q->Combo1[0]->count(), 48);
    QCOMPARE(q->Combo1[2]->itemText(0), QString(" "));
    QCOMPARE(q->Combo1[2]->itemText(1), QString("Brown, Bob"));
    // Contacts are listed by name and carry their key as item data: Brown comes first, so key 7 is
    // at index 2, after the blank entry.
    QCOMPARE(q->Combo1[2]->itemData(2).toLongLong(), 7);
    QCOMPARE(q->Combo1[3]->itemText(1), QString("Roof"));
    // At first nothing is chosen, not even the blank entry at index 0. Either way the key reads 0,
    // which stands for no contact.
    QCOMPARE(q->Combo1[2]->currentIndex(), -1);
    QCOMPARE(q->contactKey(), 0L);
    // Under the grid, as wide as its frame.
    QCOMPARE(q->geometry().left(), w->picOuter->geometry().left());
    QCOMPARE(q->width(), w->picOuter->width());
    QCOMPARE(q->y(), twips::px(1050 + 6645 + 50));
}

void tst_CalWeek::quickAddNeedsASubject() {
    frmCalWeek* w = openWeek();
    QuickAddPanel* q = w->picQckAdd;
    q->cmdAdd->click();
    QCOMPARE(env->boxes.size(), 1);
    QCOMPARE(env->boxes[0].prompt, QString("You Must Enter An Appointment Subject"));
    QCOMPARE(env->boxes[0].title, QString("Validate : Appointment Subject"));
    QCOMPARE(env->boxes[0].icon(), int(vbInformation));
    // The message alone is not enough: the refused add must leave the table empty.
    QCOMPARE(count("SELECT COUNT(*) AS n FROM Appts"), 0);
    // Blanks count as a subject.
    QTest::keyClicks(q->Text1, "  ");
    q->cmdAdd->click();
    // Still the one message from the first attempt, so the second add went through without one.
    QCOMPARE(env->boxes.size(), 1);
    QCOMPARE(count("SELECT COUNT(*) AS n FROM Appts"), 1);
}

void tst_CalWeek::quickAddEndFollowsTheStart_data() {
    QTest::addColumn<int>("increment");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::newRow("half hours") << 30 << "10:00 AM" << "11:00 AM";
    // A step of 1 means whole hours, not minutes. The end is set two entries after the start,
    // which makes two hours here but only ten minutes with a step of 5.
    QTest::newRow("whole hours") << 1 << "10:00 AM" << "12:00 PM";
    QTest::newRow("quarter hours") << 15 << "10:00 AM" << "10:30 AM";
    QTest::newRow("five minutes") << 5 << "10:00 AM" << "10:10 AM";
}

void tst_CalWeek::quickAddEndFollowsTheStart() {
    QFETCH(int, increment);
    QFETCH(QString, start);
    QFETCH(QString, end);
    // Overrides the 30 from init while no view is open yet, so the lists are filled with this
    // step.
    g_intApptIncrement = increment;
    frmCalWeek* w = openWeek();
    QuickAddPanel* q = w->picQckAdd;
    q->Combo1[0]->setCurrentIndex(q->Combo1[0]->findText(start));
    QCOMPARE(q->Combo1[1]->currentText(), end);
    // Typing a subject brings the start back to 8:00 AM, and the end with it.
    QTest::keyClicks(q->Text1, "x");
    QCOMPARE(q->Combo1[0]->currentText(), QString("8:00 AM"));
    QCOMPARE(q->Combo1[1]->currentIndex(), q->Combo1[0]->currentIndex() + 2);
}

void tst_CalWeek::quickAddLastStartsKeepTheEnd() {
    frmCalWeek* w = openWeek();
    QuickAddPanel* q = w->picQckAdd;
    // 11:00 PM is index 46 of 0 to 47, so two further would be 48, past the list. The end stays as
    // it was and the error goes to the log without a message to the user.
    q->Combo1[0]->setCurrentIndex(q->Combo1[0]->findText("11:00 PM"));
    QCOMPARE(q->Combo1[1]->currentText(), QString("9:00 AM"));
    QVERIFY(errorLog(*env).contains("frmCalWeek.Combo1_Click"));
    QVERIFY(env->boxes.isEmpty());
}

void tst_CalWeek::quickAddWritesTheRowAndDrawsIt() {
    addContact(7, "Smith, Ann");
    addProject(4, "Roof");
    frmCalWeek* w = openWeek();
    QuickAddPanel* q = w->picQckAdd;
    QTest::keyClicks(q->Text1, "Site visit ");
    q->dtpDate[0]->setDate(QDate(2012, 12, 6));
    q->dtpDate[1]->setDate(QDate(2012, 12, 6));
    // Comes after the typing, which would have set the start back to 8:00 AM. The end moves along
    // to 11:30 AM, as the stored row shows.
    q->Combo1[0]->setCurrentIndex(q->Combo1[0]->findText("10:30 AM"));
    q->Combo1[2]->setCurrentIndex(q->Combo1[2]->findData(7));
    q->Combo1[3]->setCurrentIndex(q->Combo1[3]->findData(4));
    QCOMPARE(q->contactKey(), 7L);
    QCOMPARE(q->projectKey(), 4L);
    // Enter in the view presses Add It.
    QTest::keyClick(q->Text1, Qt::Key_Return);
    QVERIFY(env->boxes.isEmpty());
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM Appts");
    QVERIFY(!rs.eof());
    // The subject is stored as typed, with its blank at the end.
    QCOMPARE(rs.text("Subject"), QString("Site visit "));
    QCOMPARE(rs.dateTime("DateFrom").date(), QDate(2012, 12, 6));
    QCOMPARE(rs.dateTime("DateTo").date(), QDate(2012, 12, 6));
    QCOMPARE(rs.dateTime("TimeFrom").time(), QTime(10, 30));
    QCOMPARE(rs.dateTime("TimeTo").time(), QTime(11, 30));
    QCOMPARE(rs.toLong("fkContID"), 7);
    QCOMPARE(rs.toLong("fkProjID"), 4);
    // What the panel has no field for stays null in the row, and no reminder or service rows are
    // made with it.
    QVERIFY(rs.isNull("ConsultantID"));
    QVERIFY(rs.isNull("TextBody"));
    QCOMPARE(count("SELECT COUNT(*) AS n FROM Remind"), 0);
    QCOMPARE(count("SELECT COUNT(*) AS n FROM CApptServices"), 0);
    rs.close();
    // The box at once; the panel back to its defaults.
    QCOMPARE(w->picInner->boxCount(), 1);
    // Thursday is column 3, 750 + 3 x 1500 = 5250, and 10:30 lies at 10 x 675 + 345 = 7095.
    QCOMPARE(w->picInner->box(1).rect, (calgeom::Rect{5250, 7095, 1515, 660}));
    QCOMPARE(w->picInner->box(1).text, QString("10:30a - 11:30a\nSite visit \nSmith, Ann\nRoof"));
    QCOMPARE(q->Text1->text(), QString());
    QCOMPARE(q->Combo1[0]->currentText(), QString("8:00 AM"));
    QCOMPARE(q->Combo1[1]->currentText(), QString("9:00 AM"));
    // After an add the blank entry is chosen, whereas a newly opened panel has no choice at all;
    // both give the key 0.
    QCOMPARE(q->Combo1[2]->currentText(), QString(" "));
    QCOMPARE(q->dtpDate[0]->date(), QDate(2012, 12, 5));
    QCOMPARE(q->contactKey(), 0L);
    // A second add without a contact writes none; each appointment has one box.
    QTest::keyClicks(q->Text1, "Second");
    q->cmdAdd->click();
    // No contact is stored as null and not as the 0 that contactKey returns.
    QCOMPARE(count("SELECT COUNT(*) AS n FROM Appts WHERE fkContID IS NULL AND Subject = 'Second'"), 1);
    QCOMPARE(w->picInner->boxCount(), 2);
    QCOMPARE(main->statusText(), QString("There are 2 appointments listed for this date range."));
}

void tst_CalWeek::quickAddResetsToTheShownWeek() {
    frmCalWeek* w = openWeek();
    QuickAddPanel* q = w->picQckAdd;
    w->imgUp->click();
    w->imgUp->click();
    QCOMPARE(q->dtpDate[0]->date(), QDate(2012, 12, 5));  // the arrows leave the pickers alone
    QTest::keyClicks(q->Text1, "Later");
    q->dtpDate[0]->setDate(QDate(2013, 1, 10));  // outside the shown week: saved, no box
    q->cmdAdd->click();
    QCOMPARE(count("SELECT COUNT(*) AS n FROM Appts"), 1);
    QCOMPARE(w->picInner->boxCount(), 0);
    // The reset follows the view: two weeks forward from the 5th gives the 19th, still a
    // Wednesday.
    QCOMPARE(q->dtpDate[0]->date(), QDate(2012, 12, 19));
    QCOMPARE(q->dtpDate[1]->date(), QDate(2012, 12, 19));
}

// Typed as a keyboard user does: one Tab leaves each date box (its parts are stepped by
// the arrow keys), so the time typed after three Tabs lands in the start time; an
// appointment over several days keeps its second date as its end.
void tst_CalWeek::quickAddByKeyboardOverSeveralDays() {
    frmCalWeek* w = openWeek();
    QuickAddPanel* q = w->picQckAdd;
    // Focus moves between widgets only in an active window, and the helpers below send their keys
    // to whichever widget has it.
    QApplication::setActiveWindow(main);
    q->Text1->setFocus();
    const auto type = [](const QString& keys) { QTest::keyClicks(QApplication::focusWidget(), keys); };
    const auto key = [](Qt::Key k, int times = 1) {
        for (int i = 0; i < times; ++i) QTest::keyClick(QApplication::focusWidget(), k);
    };
    type("Course");
    key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(q->dtpDate[0]));
    key(Qt::Key_Up);  // Wed 05 Dec -> Thu 06 Dec
    key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(q->dtpDate[1]));
    // The second date still stood at the 5th, so it had not followed the first; three steps up
    // make it the 8th.
    key(Qt::Key_Up, 3);  // -> Sat 08 Dec
    key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(q->Combo1[0]));
    // With half-hour entries these characters fit only 10:30 AM, so the list's search by typing
    // settles on it.
    type("10:3");
    key(Qt::Key_Return);
    QVERIFY(env->boxes.isEmpty());
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM Appts");
    QVERIFY(!rs.eof());
    QCOMPARE(rs.text("Subject"), QString("Course"));
    QCOMPARE(rs.dateTime("DateFrom").date(), QDate(2012, 12, 6));
    QCOMPARE(rs.dateTime("DateTo").date(), QDate(2012, 12, 8));
    QCOMPARE(rs.dateTime("TimeFrom").time(), QTime(10, 30));
    // The end time follows a start picked by typing too, and belongs to the later date, the 8th.
    QCOMPARE(rs.dateTime("TimeTo").time(), QTime(11, 30));
}

// The tests defined below are slots declared in the class above, so they run along with the rest.
VK_TEST_MAIN(tst_CalWeek)
#include "tst_calweek.moc"

void tst_CalWeek::quickAddEnterInAnOpenTimeListOnlyPicks() {
    // Return has two meanings in a time list: while the list is open it picks an entry, and once
    // closed it reaches the panel and adds the appointment. The subject is typed first, since
    // typing resets the start time and an add needs a subject.
    frmCalWeek* w = openWeek();
    QuickAddPanel* q = w->picQckAdd;
    QTest::keyClicks(q->Text1, "Check-up");
    QComboBox* start = q->Combo1[0];
    start->setFocus();
    start->showPopup();
    QWidget* popup = QApplication::activePopupWidget();
    QVERIFY(popup);
    const QString before = start->currentText();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    // The entry under the cursor is picked and the list closes; nothing is added.
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(start->currentText() != before);
    QCOMPARE(count("SELECT COUNT(*) AS n FROM Appts"), 0);
    QCOMPARE(q->Text1->text(), QString("Check-up"));
    // Enter once the list is closed adds the appointment at the picked time.
    const QString picked = start->currentText();
    QTest::keyClick(start, Qt::Key_Return);
    QCOMPARE(count("SELECT COUNT(*) AS n FROM Appts"), 1);
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM Appts");
    // Compared with the entry really picked, so the test does not depend on which one the Down key
    // reached.
    QCOMPARE(rs.dateTime("TimeFrom").time(), QTime::fromString(picked, "h:mm AP"));
}

void tst_CalWeek::boxIsAScrollableTextBox() {
    main->resize(1600, 1000);
    addContact(7, "Smith, Ann");
    addProject(4, "Roof");
    addAppt(1, "A subject far too long to be read whole in a half-hour box", QDate(2012, 12, 5), QTime(8, 0),
            QTime(8, 30), 7, 4);
    addAppt(2, "Other", QDate(2012, 12, 6), QTime(8, 0), QTime(9, 0));
    frmCalWeek* w = openWeek();
    HourGrid* g = w->picInner;
    QCOMPARE(g->boxCount(), 2);
    // The numbering of the two boxes is not assumed; the tag tells which one is the half-hour
    // appointment.
    const int first = g->box(1).tag == "1" ? 1 : 2;
    const calgeom::Rect r = g->box(first).rect;
    // Half an hour is 330 twips, or 22 pixels, too low for four lines of text, so there must be
    // something to scroll.
    QVERIFY(g->scrollRange(first) > 0);
    // The box under the mouse is a read-only text box over the box's place, holding the whole text.
    QTest::mouseMove(g, QPoint(twips::px(r.left) + 10, twips::px(r.top) + 5));
    // The grid has a single text box, which it lays over whichever box the mouse is on. That is
    // why this same pointer shows the other appointment's text further down.
    QTextEdit* box = g->liveBox();
    QVERIFY(box && box->isVisible());
    QCOMPARE(g->liveIndex(), first);
    QCOMPARE(box->geometry(), QRect(twips::px(r.left), twips::px(r.top), twips::px(r.width), twips::px(r.height)));
    QVERIFY(box->isReadOnly());
    QCOMPARE(box->toPlainText(), g->box(first).text);
    QVERIFY(box->toPlainText().contains("Roof"));
    QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Its own scroll bar brings the last line into view, and the box keeps its place after the mouse moves on.
    QScrollBar* bar = box->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    const int scrolled = bar->value();
    QVERIFY(scrolled > 0);
    // With two boxes numbered 1 and 2, this gives the one that is not first.
    const int other = 3 - first;
    const calgeom::Rect o = g->box(other).rect;
    QTest::mouseMove(g, QPoint(twips::px(o.left) + 10, twips::px(o.top) + 5));
    QCOMPARE(g->liveIndex(), other);
    // The scroll position is kept with the grid's own box, since the text box has by now been
    // given to another appointment.
    QCOMPARE(g->box(first).scroll, scrolled);
    QCOMPARE(box->toPlainText(), g->box(other).text);
    // A click in the text box opens its appointment.
    QStringList opened;
    screens::registerKeyedOpener(screens::kAppt, [&](long key) { opened << QString::number(key); });
    // Clicks in a text edit arrive at its viewport. The mouse was last over the other box, so key
    // 2 is expected.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    settle();
    screens::registerKeyedOpener(screens::kAppt, {});
    QCOMPARE(opened, QStringList{"2"});
}

void tst_CalWeek::arrowsStayInTheHeaderRow() {
    main->resize(1600, 1000);
    frmCalWeek* w = openWeek();
    // The arrows are 150 twips, or 10 pixels, square and share one top at 675 twips, 45 pixels
    // down.
    QCOMPARE(w->imgDown->geometry(), QRect(twips::px(150), twips::px(675), twips::px(150), twips::px(150)));
    QCOMPARE(w->imgUp->geometry(), QRect(twips::px(11160), twips::px(675), twips::px(150), twips::px(150)));
    QVERIFY(!w->imgUp->geometry().intersects(w->vBarScroll->geometry()));
    QVERIFY(w->imgUp->isVisible() && w->imgDown->isVisible());
}

// The names of boxes about to be painted while another program holds the file: the
// boxes show their times and subjects, the status line says why, and the names come
// once the lock has gone, at the next scroll (not at every paint meanwhile).
void tst_CalWeek::namesALockRefusedComeAtTheNextScroll() {
    addContact(7, "Smith, Ann");
    addProject(4, "Roof");
    frmCalWeek* w = openWeek();
    QVERIFY(w);
    addAppt(1, "Site visit", QDate(2012, 12, 5), QTime(10, 30), QTime(11, 30), 7, 4);
    // Makes the box with times and subject only; the contact and project names are looked up when
    // it is painted.
    w->Refresh();
    QCOMPARE(w->picInner->boxCount(), 1);
    const int before = dao::busyTimeout();
    // Cuts the wait for a locked file to 50 milliseconds, so that the refused read returns soon.
    // The old value is put back further down.
    dao::setBusyTimeout(50);
    {
        LockHolder other(env->dbPath());
        QVERIFY(other.held());
        // Grabbing paints the grid at once, so the look-up happens while the lock is held. The
        // lock goes at the end of this block.
        w->picInner->grab();
        QCOMPARE(w->picInner->box(1).text, QString("10:30a - 11:30a\nSite visit"));
        QCOMPARE(main->statusText(), QString("The file is in use by another program."));
    }
    // Gone, but no new chance yet: a paint does not try again.
    w->picInner->grab();
    QCOMPARE(w->picInner->box(1).text, QString("10:30a - 11:30a\nSite visit"));
    // Moving the scroll bar is what allows another try; the grab after it then reads the names.
    QTest::keyClick(w->vBarScroll, Qt::Key_Down);
    w->picInner->grab();
    dao::setBusyTimeout(before);
    QCOMPARE(w->picInner->box(1).text, QString("10:30a - 11:30a\nSite visit\nSmith, Ann\nRoof"));
    QCOMPARE(main->statusText(), QString("There are 1 appointments listed for this date range."));
}

namespace {
// Counts the paints a widget gets.
struct PaintCounter : QObject {
    int paints = 0;
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};
}  // namespace

// Names a lock refused while the grid painted: once the lock has gone, the view made
// active again (no scroll, no reload) paints the grid anew, and the names come with it.
void tst_CalWeek::namesALockRefusedArePaintedOnActivation() {
    addContact(7, "Smith, Ann");
    addProject(4, "Roof");
    frmCalWeek* w = openWeek();
    QVERIFY(w);
    addAppt(1, "Site visit", QDate(2012, 12, 5), QTime(10, 30), QTime(11, 30), 7, 4);
    w->Refresh();  // its box to be painted
    QCOMPARE(w->picInner->boxCount(), 1);
    const int before = dao::busyTimeout();
    dao::setBusyTimeout(50);
    {
        LockHolder other(env->dbPath());
        QVERIFY(other.held());
        // Here the paint comes from the event loop while the lock is held, so the names are
        // refused and the view has no paint left to do.
        settle();  // painted, its names refused
        QCOMPARE(main->statusText(), QString("The file is in use by another program."));
    }
    // Uses up paints still waiting, so that the counter set up next sees only those caused by the
    // activation.
    settle();
    PaintCounter counter(w->picInner);
    w->Form_Activate();
    // The repaint is queued and comes through the event loop, hence the wait of up to one second.
    QTRY_VERIFY2_WITH_TIMEOUT(counter.paints > 0, "the grid was not painted again", 1000);
    dao::setBusyTimeout(before);
    // The file's status message has given way to the count again, which goes together with the
    // names having been read.
    QCOMPARE(main->statusText(), QString("There are 1 appointments listed for this date range."));
    QCOMPARE(w->picInner->box(1).text, QString("10:30a - 11:30a\nSite visit\nSmith, Ann\nRoof"));
}
