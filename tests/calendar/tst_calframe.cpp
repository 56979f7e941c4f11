// The calendar frame: the banner's tab strip switching between the four views
// (each switch closing every other window first), the own tab doing nothing,
// and the Day tab always opening today.
#include <QComboBox>
#include "vktest.h"
#include <QLabel>
#include <QTabBar>
#include <QtTest>

#include "calendar/frmCalDay.h"
#include "calendar/frmCalList.h"
#include "calendar/frmCalMnth.h"
#include "calendar/frmCalWeek.h"
#include "calendar/hourgrid.h"
#include "calfixture.h"
#include "widgets/twips.h"
#include "errorlog.h"

using namespace modGeneral;
using namespace calfixture;

// Checks what the four calendar views share: the tab strip, the banner and the refresh after a
// dialog closes. Each test opens a view by its kind through openView, acts on it and calls settle,
// because a switch is queued and the old view closes only once events run. After that the tests
// look the windows up again or go through a QPointer, since the earlier view may have been
// deleted. Kinds count from 1 and tabs from 0, in the same order.
class tst_CalFrame : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void tabsSwitchViews_data();
    void tabsSwitchViews();
    void ownTabDoesNothing();
    void dayTabOpensToday();
    void bannerKeepsTheTabsRight();
    void dialogRefreshesTheOpenView_data();
    void dialogRefreshesTheOpenView();

private:
    TestEnv* env = nullptr;
    frmMain* main = nullptr;
    // Finds the view by its kind among the open forms after the queued work has run; nullptr when
    // there is none.
    CalView* openView(calframe::Kind k) {
        calframe::OpenNow(k);
        settle();
        for (QWidget* w : OpenForms())
            if (auto* v = qobject_cast<CalView*>(w); v && v->kind() == k) return v;
        return nullptr;
    }
    // Counts calendar views only, and of those only the ones still open, so the main window and a
    // closed view waiting for deletion add nothing.
    int openViews() {
        int n = 0;
        for (QWidget* w : OpenForms()) n += qobject_cast<CalView*>(w) && screens::IsOpen(w) ? 1 : 0;
        return n;
    }
};

void tst_CalFrame::init() {
    env = new TestEnv;
    // A day in the middle of the week, so that the start of the week, Monday the 9th, differs from
    // today.
    env->now = QDateTime(QDate(2026, 3, 11), QTime(10, 30));  // a Wednesday
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    g_intApptIncrement = 30;
    main = new frmMain;
    main->resize(1300, 900);
    main->show();
}

void tst_CalFrame::cleanup() {
    closeAll();
    delete main;
    main = nullptr;
    delete env;
    env = nullptr;
    g_intApptIncrement = 0;
}

void tst_CalFrame::tabsSwitchViews_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("code");
    // Each ordered pair of different views gives one row, 4 x 4 - 4 = 12 in all. The code list
    // counts from 0, hence t - 1.
    for (int f = 1; f <= 4; ++f)
        for (int t = 1; t <= 4; ++t)
            if (f != t)
                QTest::newRow(qPrintable(QString("%1 to %2").arg(f).arg(t)))
                    << f << t << QStringList{"CDay", "CWk", "CMnth", "CList"}[t - 1];
}

void tst_CalFrame::tabsSwitchViews() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, code);
    CalView* v = openView(calframe::Kind(from));
    QVERIFY(v);
    QCOMPARE(v->tbsMain->currentIndex(), from - 1);
    QPointer<CalView> old(v);
    QCOMPARE(v->tbsMain->count(), 4);
    v->tbsMain->setCurrentIndex(to - 1);  // the user's click
    // The view is closed only after its tab handler has returned.
    QVERIFY(old && screens::IsOpen(old));
    settle();
    // The old view may be deleted or merely closed; both count as gone.
    QVERIFY(!old || !screens::IsOpen(old));
    QCOMPARE(openViews(), 1);
    CalView* now = nullptr;
    for (QWidget* w : OpenForms())
        if (auto* c = qobject_cast<CalView*>(w); c && screens::IsOpen(c)) now = c;
    QVERIFY(now);
    QCOMPARE(int(now->kind()), to);
    QCOMPARE(now->tbsMain->currentIndex(), to - 1);
    QCOMPARE(g_strActiveForm, code);
    QCOMPARE(main->picStatus->palette().color(QPalette::Window), QColor(0x4A, 0x4A, 0x4A));
    // Switching must not raise a message box.
    QVERIFY(env->boxes.isEmpty());
}

void tst_CalFrame::ownTabDoesNothing() {
    auto* m = static_cast<frmCalMnth*>(openView(calframe::Kind::Month));
    // July is state that only this window holds: a view opened anew would start from the clock's
    // month, March. The header below therefore shows that the view was kept.
    m->cboMonth->setCurrentIndex(m->cboMonth->findText("July"));
    // The handler takes the tab's number counted from 1, so 3 is Month, the view's own tab, which
    // has index 2.
    m->tbsMain_Click(3);
    settle();
    QCOMPARE(openWindow<frmCalMnth>(), m);
    QCOMPARE(m->lblCalHdr->text(), QString("July, 2026"));
    // Activation keeps the view and selects its own tab.
    m->Form_Activate();
    settle();
    QCOMPARE(openWindow<frmCalMnth>(), m);
    QCOMPARE(m->tbsMain->currentIndex(), 2);
}

void tst_CalFrame::dayTabOpensToday() {
    auto* w = static_cast<frmCalWeek*>(openView(calframe::Kind::Week));
    // Two steps leave the current week, so the Day tab cannot simply take over a day from the week
    // shown.
    w->imgDown_Click();
    w->imgDown_Click();
    w->tbsMain->setCurrentIndex(0);
    settle();
    frmCalDay* d = openWindow<frmCalDay>();
    QVERIFY(d);
    QCOMPARE(d->shownDay(), QDate(2026, 3, 11));
    // The Week tab opens the current week whatever the day view showed.
    d->imgUp_Click();
    d->tbsMain->setCurrentIndex(1);
    settle();
    frmCalWeek* again = openWindow<frmCalWeek>();
    QVERIFY(again);
    // The week of Wednesday 11 March starts on Monday the 9th.
    QCOMPARE(again->weekStart(), QDate(2026, 3, 9));
}

void tst_CalFrame::bannerKeepsTheTabsRight() {
    CalView* v = openView(calframe::Kind::List);
    QCOMPARE(v->picBanner->height(), twips::px(465));
    QCOMPARE(v->picBanner->width(), v->width());
    // QRect::right() is x + width - 1, so the added 1 gives the true edge, flush with the
    // banner's.
    QCOMPARE(v->tbsMain->geometry().right() + 1, v->picBanner->width());
    QVERIFY(v->tbsMain->width() >= twips::px(2565));
    // Each tab must end inside the strip, so that none is cut off.
    for (int i = 0; i < 4; ++i) QVERIFY(v->tbsMain->tabRect(i).right() < v->tbsMain->width());
}

void tst_CalFrame::dialogRefreshesTheOpenView_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("day") << 1;
    QTest::newRow("week") << 2;
    QTest::newRow("month") << 3;
    QTest::newRow("list") << 4;
}

void tst_CalFrame::dialogRefreshesTheOpenView() {
    QFETCH(int, kind);
    CalView* v = openView(calframe::Kind(kind));
    QPointer<CalView> guard(v);
    // Gives one number for four different views: boxes for day and week, 0 or 1 by the cell's text
    // for the month, and rows for the list. The month cells are indexed by column, then row: March
    // 2026 begins on a Sunday, so the 12th is in column 4 (Thursday) of row 1. It reads through v,
    // so it must not be called once the view is closed.
    auto shown = [&]() -> int {
        switch (kind) {
        case 1: return static_cast<frmCalDay*>(v)->picInner->boxCount();
        case 2: return static_cast<frmCalWeek*>(v)->picInner->boxCount();
        case 3: return static_cast<frmCalMnth*>(v)->txtCell[4][1]->text().isEmpty() ? 0 : 1;  // Thursday 12 March
        default: return static_cast<frmCalList*>(v)->model()->rowCount();
        }
    };
    QCOMPARE(shown(), 0);
    // The row goes straight into the database, so the open view knows nothing of it until it is
    // refreshed. Tomorrow's date puts it in the second column of the day view and among the list's
    // upcoming appointments.
    addAppt(1, "Saved in the dialog", QDate(2026, 3, 12), QTime(9, 0), QTime(10, 0));
    // A to-do dialog's close changes nothing the calendars show.
    QVERIFY(screens::refreshActiveScreen(screens::Refresh::ToDoClosed));
    QCOMPARE(shown(), 0);
    QVERIFY(screens::refreshActiveScreen(screens::Refresh::ApptClosed));
    QCOMPARE(shown(), 1);
    // A closed view is not refreshed, nor opened again.
    closeAll();
    // With no calendar open there is nothing to refresh, which the return value reports.
    QVERIFY(!screens::refreshActiveScreen(screens::Refresh::ApptClosed));
    QVERIFY(!guard || !screens::IsOpen(guard));
    QCOMPARE(openViews(), 0);
}

VK_TEST_MAIN(tst_CalFrame)
#include "tst_calframe.moc"
