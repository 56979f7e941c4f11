// The month view: opened from View > Calendar, its grid for the shown month and
// year, today's mark, the appointments in the cells, the day panel and its
// six-second hide, and the layout.
#include <QAbstractItemView>
#include <QComboBox>
#include "vktest.h"
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTimer>
#include <QtTest>

#include "calendar/calappts.h"
#include "calendar/frmCalMnth.h"
#include "widgets/twips.h"
#include "calfixture.h"
#include "errorlog.h"

using namespace modGeneral;
using namespace calfixture;

// Drives the month view inside a real main window and checks what its widgets show. Around each
// test, init builds a TestEnv, whose now acts as the clock, and then the main window; cleanup
// closes the views and takes both down. Tests usually store their appointments first and open the
// view after that; refreshRedrawsTheGrid adds one to an open view and calls Refresh. Cell arrays
// are indexed by column first, with Sunday as 0, then by row. Positions are compared in twips, 15
// to the pixel, or in pixels through twips::px.
class tst_CalMonth : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensOnThisMonthFromTheViewMenu();
    void gridForMonthAndYear_data();
    void gridForMonthAndYear();
    void todayIsMarkedOnlyInItsMonth();
    void cellsListUntimedFirstThenByTime();
    void onlyTheShownMonth();
    void monthAndWeekReadOneIndex();
    void panelPlacementAndHide();
    void emptyCellLeavesThePanel();
    void refreshRedrawsTheGrid();
    void layoutFollowsTheWidth();
    void bannerListsAreReadableWhenOpen();

private:
    TestEnv* env = nullptr;
    frmMain* main = nullptr;
    // Goes through the menu action, so a disabled or unconnected entry makes every test here fail.
    // The result is whatever openWindow finds, and most callers use it without checking for null.
    frmCalMnth* openMonth() {
        main->mnuViewCal->trigger();
        settle();
        return openWindow<frmCalMnth>();
    }
    // Finds the cell by its day label, so callers need not know where the month starts. Blank
    // labels match no day. "<no cell>" tells a day that is not in the grid from one whose cell is
    // empty.
    QString cellText(frmCalMnth* m, int day) {
        for (int c = 0; c < 7; ++c)
            for (int r = 0; r < 6; ++r)
                if (m->lblCell[c][r]->text() == QString::number(day)) return m->txtCell[c][r]->text();
        return "<no cell>";
    }
};

void tst_CalMonth::init() {
    env = new TestEnv;
    env->now = QDateTime(QDate(2026, 3, 9), QTime(10, 30));  // a Monday
    // Month and day names are compared as English text, so the locale is fixed here and not taken
    // from the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    main = new frmMain;
    main->resize(1200, 900);
    main->show();
}

// Takes things down in the reverse order of init: the views before the main window that holds
// them, and the environment last.
void tst_CalMonth::cleanup() {
    closeAll();
    delete main;
    main = nullptr;
    delete env;
    env = nullptr;
}

void tst_CalMonth::opensOnThisMonthFromTheViewMenu() {
    QVERIFY(main->mnuViewCal->isEnabled());
    QVERIFY(main->tbrCal->isEnabled());
    QCOMPARE(main->mnuViewCal->shortcut(), QKeySequence(Qt::Key_F6));
    frmCalMnth* m = openMonth();
    QVERIFY(m);
    QCOMPARE(m->windowTitle(), QString("By Month"));
    QCOMPARE(g_strActiveForm, QString("CMnth"));
    QCOMPARE(m->lblCalHdr->text(), QString("March, 2026"));
    QCOMPARE(m->lblDate->text(), QString("Monday - 09 March, 2026"));
    QCOMPARE(m->cboMonth->currentText(), QString("March"));
    QCOMPARE(m->cboYear->currentText(), QString("2026"));
    QCOMPARE(m->cboYear->itemText(0), QString("2026"));
    // The list begins at the clock's year, so an earlier year can only be chosen by moving the
    // clock back before the view opens.
    QCOMPARE(m->cboYear->itemText(m->cboYear->count() - 1), QString("3000"));
    QCOMPARE(m->cboMonth->count(), 12);
    QCOMPARE(m->tbsMain->currentIndex(), 2);  // "Month"
    QCOMPARE(main->statusText(), QString("Ready..."));
    QCOMPARE(main->picStatus->palette().color(QPalette::Window), QColor(0x4A, 0x4A, 0x4A));
    // The toolbar's Schedule button opens the same view, after closing the other windows.
    main->tbrMain_ButtonClick("Cal");
    settle();
    QVERIFY(openWindow<frmCalMnth>());
    // Only the address of m is compared; the old window may already be gone and must not be used
    // from here on.
    QVERIFY(openWindow<frmCalMnth>() != m);
    int open = 0;
    for (QWidget* w : OpenForms()) open += qobject_cast<frmCalMnth*>(w) ? 1 : 0;
    QCOMPARE(open, 1);
    QVERIFY(env->boxes.isEmpty());
}

void tst_CalMonth::gridForMonthAndYear_data() {
    QTest::addColumn<QString>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("firstColumn");
    QTest::addColumn<int>("days");
    // The longest case: 31 days from column 6 end at cell 6 + 30 = 36, which is row 5, column 1,
    // so all six rows are needed.
    QTest::newRow("31 days from a Saturday") << "January" << 2022 << 6 << 31;
    // 2100 divides by 100 but not by 400, so February keeps 28 days; 2400 in the next row divides
    // by 400 and has 29.
    QTest::newRow("February 2100") << "February" << 2100 << 1 << 28;
    QTest::newRow("February 2400") << "February" << 2400 << 2 << 29;
    // 28 days from column 0 fill rows 0 to 3 exactly and leave the last two rows blank.
    QTest::newRow("February from a Sunday") << "February" << 2026 << 0 << 28;
}

void tst_CalMonth::gridForMonthAndYear() {
    QFETCH(QString, month);
    QFETCH(int, year);
    QFETCH(int, firstColumn);
    QFETCH(int, days);
    // The year list starts at the current year: give it the years of the row.
    env->now = QDateTime(QDate(qMin(year, 2026), 3, 9), QTime(10, 0));
    frmCalMnth* m = openMonth();
    m->cboYear->setCurrentIndex(m->cboYear->findText(QString::number(year)));
    m->cboMonth->setCurrentIndex(m->cboMonth->findText(month));
    // findText gives -1 for an entry that is not in the list, which clears the combo box; the
    // header would then not match.
    QCOMPARE(m->lblCalHdr->text(), month + ", " + QString::number(year));
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 7; ++c) {
            // With firstColumn 6, row 0 column 6 gives 0 + 6 - 6 + 1 = 1 and row 5 column 1 gives
            // 35 + 1 - 6 + 1 = 31. Results below 1 or above days stand for blank cells.
            const int d = 7 * r + c - firstColumn + 1;
            QCOMPARE(m->lblCell[c][r]->text(), d >= 1 && d <= days ? QString::number(d) : QString());
        }
}

void tst_CalMonth::todayIsMarkedOnlyInItsMonth() {
    frmCalMnth* m = openMonth();
    // 9 March 2026 stands in row 1 under Monday.
    QLabel* today = m->lblCell[1][1];
    QCOMPARE(today->text(), QString("9"));
    QCOMPARE(today->palette().color(QPalette::Window), QColor(0x4A, 0x4A, 0x4A));
    QCOMPARE(today->palette().color(QPalette::WindowText), QColor(Qt::white));
    QVERIFY(today->font().bold());
    QCOMPARE(m->lblCell[2][1]->palette().color(QPalette::Window), QColor(0xEB, 0xE9, 0xE3));
    QVERIFY(!m->lblCell[2][1]->font().bold());
    QCOMPARE(m->lblCell[0][1]->palette().color(QPalette::WindowText), QColor(Qt::red));  // Sundays in red
    // The same labels serve each month. In April row 1 under Monday holds the 6th, so a mark not
    // taken off the label would show there.
    m->cboMonth->setCurrentIndex(m->cboMonth->findText("April"));
    for (int c = 0; c < 7; ++c)
        for (int r = 0; r < 6; ++r) QVERIFY(m->lblCell[c][r]->palette().color(QPalette::Window) != QColor(0x4A, 0x4A, 0x4A));
    m->cboMonth->setCurrentIndex(m->cboMonth->findText("March"));
    QCOMPARE(m->lblCell[1][1]->palette().color(QPalette::Window), QColor(0x4A, 0x4A, 0x4A));
    // A today on a Sunday: red on the dark colour.
    closeAll();
    // The clock is moved while no view is open, so the next one is built with the new today.
    env->now = QDateTime(QDate(2026, 3, 8), QTime(9, 0));
    m = openMonth();
    QCOMPARE(m->lblCell[0][1]->text(), QString("8"));
    QCOMPARE(m->lblCell[0][1]->palette().color(QPalette::Window), QColor(0x4A, 0x4A, 0x4A));
    QCOMPARE(m->lblCell[0][1]->palette().color(QPalette::WindowText), QColor(Qt::red));
}

void tst_CalMonth::cellsListUntimedFirstThenByTime() {
    addAppt(1, "Lunch", QDate(2026, 3, 10), QTime(11, 30));
    addAppt(2, "Call", QDate(2026, 3, 10), QVariant());
    addAppt(3, "Dentist", QDate(2026, 3, 10), QTime(9, 0));
    addAppt(4, "", QDate(2026, 3, 12), QTime(9, 5));
    // Dentist keeps its 9:00 start although both flags are set. The text expected below still
    // lists it by that time, so the stored start decides and not the flags.
    exec("UPDATE Appts SET NoTime = True, AllDay = True WHERE RefNum = 3");
    frmCalMnth* m = openMonth();
    QCOMPARE(cellText(m, 10), QString("No Time\nCall\n9:00 AM \nDentist\n11:30 AM \nLunch\n"));
    // An empty subject still gets its own line, hence the two line breaks. The blank after AM
    // belongs to the text.
    QCOMPARE(cellText(m, 12), QString("9:05 AM \n\n"));
    QCOMPARE(cellText(m, 11), QString());
}

void tst_CalMonth::onlyTheShownMonth() {
    addAppt(1, "last day", QDate(2026, 3, 31), QTime(9, 0));
    addAppt(2, "next month", QDate(2026, 4, 1), QTime(9, 0));
    // This one and the next would both land in the cell of the 10th if the month or the year were
    // left out of the selection.
    addAppt(3, "month before", QDate(2026, 2, 10), QTime(9, 0));
    addAppt(4, "year after", QDate(2027, 3, 10), QTime(9, 0));
    addAppt(5, "leap day", QDate(2028, 2, 29), QTime(9, 0));
    frmCalMnth* m = openMonth();
    QCOMPARE(cellText(m, 31), QString("9:00 AM \nlast day\n"));
    QCOMPARE(cellText(m, 1), QString());
    QCOMPARE(cellText(m, 10), QString());
    m->cboYear->setCurrentIndex(m->cboYear->findText("2028"));
    m->cboMonth->setCurrentIndex(m->cboMonth->findText("February"));
    QCOMPARE(cellText(m, 29), QString("9:00 AM \nleap day\n"));
}

void tst_CalMonth::panelPlacementAndHide() {
    // March 2026: the 25th is row 3 Wednesday, the 28th row 3 Saturday, the 30th row 4 Monday.
    addAppt(1, "Wed", QDate(2026, 3, 25), QTime(9, 0));
    addAppt(2, "Sat", QDate(2026, 3, 28), QTime(9, 0));
    addAppt(3, "Mon", QDate(2026, 3, 30), QTime(9, 0));
    frmCalMnth* m = openMonth();
    const auto& L = m->layoutTwips();
    QVERIFY(!m->picTooltip->isVisible());

    QTest::mouseClick(m->txtCell[3][3], Qt::LeftButton);
    QVERIFY(m->picTooltip->isVisible());
    QCOMPARE(m->txtTooltip->toPlainText(), QString("9:00 AM \nWed\n"));
    // The usual place: left edges in line, top 15 twips (one pixel) below the cell. The panel
    // measures 3240 by 1815 twips, or 216 by 121 pixels.
    QCOMPARE(m->panelTwips(), (calgeom::Rect{L.cell[3][3].left, L.cell[3][3].bottom() + 15, 3240, 1815}));
    QCOMPARE(m->picTooltip->geometry().topLeft(), QPoint(twips::px(L.cell[3][3].left), twips::px(L.cell[3][3].bottom() + 15)));
    QVERIFY(m->Timer1->isActive());

    QTest::mouseClick(m->txtCell[6][3], Qt::LeftButton);
    // In the last column the right edges line up instead, so the panel extends to the left.
    QCOMPARE(m->panelTwips().right(), L.cell[6][3].right());
    QCOMPARE(m->panelTwips().top, L.cell[6][3].bottom() + 15);

    // The handler is called directly to save waiting. The count stands at 1 after a click, so
    // three ticks make it 4.
    for (int i = 0; i < 3; ++i) m->Timer1_Timer();
    QCOMPARE(m->tickCount(), 4);
    // A click elsewhere restarts the count: six more ticks from here.
    QTest::mouseClick(m->txtCell[1][4], Qt::LeftButton);
    // For a cell in row 4 the panel goes above: its own height of 1815 plus the 15 twips gap are
    // taken off the cell's top.
    QCOMPARE(m->panelTwips().top, L.cell[1][4].top - 1815 - 15);
    QCOMPARE(m->tickCount(), 1);
    // Five ticks bring the count from 1 to 6 with the panel still up; the sixth hides it, stops
    // the timer and sets the count back to 1.
    for (int i = 0; i < 5; ++i) m->Timer1_Timer();
    QVERIFY(m->picTooltip->isVisible());
    m->Timer1_Timer();
    QVERIFY(!m->picTooltip->isVisible());
    QVERIFY(!m->Timer1->isActive());
    QCOMPARE(m->tickCount(), 1);
    QCOMPARE(m->Timer1->interval(), 1000);
}

void tst_CalMonth::emptyCellLeavesThePanel() {
    addAppt(1, "Wed", QDate(2026, 3, 25), QTime(9, 0));
    frmCalMnth* m = openMonth();
    QTest::mouseClick(m->txtCell[3][3], Qt::LeftButton);
    // A copy, so that the comparison after the second click is with the old place.
    const calgeom::Rect before = m->panelTwips();
    QTest::mouseClick(m->txtCell[2][2], Qt::LeftButton);  // the 17th: empty
    QVERIFY(m->picTooltip->isVisible());
    QCOMPARE(m->panelTwips(), before);
    QCOMPARE(m->txtTooltip->toPlainText(), QString("9:00 AM \nWed\n"));
    // A change of month leaves the panel showing its text.
    m->cboMonth->setCurrentIndex(m->cboMonth->findText("May"));
    QVERIFY(m->picTooltip->isVisible());
    QCOMPARE(m->txtTooltip->toPlainText(), QString("9:00 AM \nWed\n"));
}

void tst_CalMonth::refreshRedrawsTheGrid() {
    frmCalMnth* m = openMonth();
    QCOMPARE(cellText(m, 20), QString());
    addAppt(1, "Added", QDate(2026, 3, 20), QTime(14, 0));
    m->Refresh();
    QCOMPARE(cellText(m, 20), QString("2:00 PM \nAdded\n"));
    m->Refresh();  // emptied first: once, not twice
    QCOMPARE(cellText(m, 20), QString("2:00 PM \nAdded\n"));
    QVERIFY(errorLog(*env).isEmpty());
}

// The month and year lists, opened, show their white text on the olive back colour.
void tst_CalMonth::bannerListsAreReadableWhenOpen() {
    frmCalMnth* m = openMonth();
    QVERIFY(m);
    const QColor olive(0x80, 0x80, 0x00);
    for (QComboBox* c : {m->cboMonth, m->cboYear}) {
        c->showPopup();
        QAbstractItemView* list = c->view();
        // The popup may need the event loop before it shows, so this polls instead of checking
        // once.
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->palette().color(QPalette::Base), olive);
        QCOMPARE(list->palette().color(QPalette::Text), QColor(Qt::white));
        // A row that is not the current one is painted olive.
        const int row = c->currentIndex() == 0 ? 1 : 0;
        const QRect r = list->visualRect(list->model()->index(row, 0));
        const QImage shot = list->viewport()->grab().toImage();
        // Samples near the right edge at half the row's height, clear of the text that starts at
        // the left.
        QCOMPARE(QColor(shot.pixel(shot.width() - 3, r.center().y())), olive);
        c->hidePopup();
    }
}

void tst_CalMonth::layoutFollowsTheWidth() {
    frmCalMnth* m = openMonth();
    for (int widthPx : {800, 1000, 1196}) {
        m->parentWidget()->resize(widthPx + 20, 700);
        m->resize(widthPx, 650);
        QCoreApplication::processEvents();
        // Worked out from the width the view really has, which need not be the one asked for.
        const calgeom::MonthLayout expect = calgeom::monthLayout(m->width() * 15);
        QCOMPARE(m->layoutTwips().cell[6][5], expect.cell[6][5]);
        // The label is 150 twips, or 10 pixels, narrower than the view: 990 pixels in a view of
        // 1000.
        QCOMPARE(m->lblCalHdr->geometry(), QRect(5, 41, twips::px(m->width() * 15 - 150), 16));
        QCOMPARE(m->picCell[1][2]->geometry().top(), twips::px(1109 + 2 * 1004));
        QCOMPARE(m->txtCell[1][2]->width(), m->picCell[1][2]->width());
    }
}

// The month's and the week's rows come from the calendar index alone, found by start date.
void tst_CalMonth::monthAndWeekReadOneIndex() {
    for (const QString& sql : {calappts::monthSql(QDate(2026, 3, 1), QDate(2026, 3, 31)),
                               calappts::boxesSql(QDate(2026, 3, 9), QDate(2026, 3, 15))}) {
        QVariantList params;
        dao::Recordset rs = g_dbLocal.openRecordset("EXPLAIN QUERY PLAN " + dao::translateSql(sql, params));
        QStringList plan;
        for (; !rs.eof(); rs.moveNext()) plan << rs.text("detail");
        // This is SQLite's own wording for a range search answered from the index without reading
        // the table, and it may change with the library. An empty plan gives an empty string and
        // fails too.
        QVERIFY2(plan.value(0).contains("USING COVERING INDEX Appts_Calendar (DateFrom>? AND DateFrom<?)"),
                 qPrintable(plan.join(" / ")));
    }
}

VK_TEST_MAIN(tst_CalMonth)
#include "tst_calmonth.moc"

