// The contact record lays itself out at every size: the left column, the right
// area's rows filling the width, the picture and the panes.
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTreeWidget>

#include "contactfixture.h"

class TestContEntryLayout : public QObject {
    Q_OBJECT
    static int tw(int twips) { return qRound(twips / 15.0); }
    static void near(int actual, int expected, int slack = 2) {
        if (qAbs(actual - expected) > slack)
            QFAIL(qPrintable(QString("got %1, expected %2 (±%3)").arg(actual).arg(expected).arg(slack)));
    }

private slots:
    void rightAreaFillsTheWidth_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1200x900") << QSize(1200, 900);
        QTest::newRow("1600x1000") << QSize(1600, 1000);
        QTest::newRow("800x450") << QSize(800, 450);
    }
    void rightAreaFillsTheWidth() {
        QFETCH(QSize, size);
        TestEnv env;
        frmContEntry f;
        f.show();
        f.resize(size);
        QApplication::processEvents();
        const int W = size.width(), H = size.height();
        // The profile box keeps its designed place.
        QCOMPARE(f.picProfile->geometry(), QRect(tw(120), tw(600), tw(3605), tw(5885)));
        // Two equal top columns 150 apart, from 150 right of the profile box to 30 short of the edge.
        near(f.lblHist->x(), f.picProfile->geometry().right() + 1 + tw(150));
        near(f.lblHist->width(), f.lblNewHist->width(), 1);
        near(f.lblNewHist->geometry().right() + 1, W - tw(30));
        near(f.lvHist->height(), qRound(H * 0.2));
        QCOMPARE(f.txtNewNote->height(), f.lvHist->height());
        // Appointments and related contacts span both columns.
        QCOMPARE(f.lvAppts->x(), f.lblHist->x());
        near(f.lvAppts->geometry().right() + 1, W - tw(30));
        near(f.lvAppts->height(), f.lvHist->height() + tw(240));
        near(f.lvRelCon->geometry().right() + 1, W - tw(30));
        near(f.lvRelCon->height(), qRound(H * 0.15));
        // User fields and to-dos side by side, ending at the same right edge, equally tall.
        near(f.lvToDo->geometry().right() + 1, W - tw(30));
        QCOMPARE(f.lvToDo->height(), f.lvUserDef->height());
        QVERIFY(f.lvUserDef->geometry().bottom() < H);
        // Border shapes frame their lists one pixel outside.
        QCOMPARE(f.shpAppts->geometry(), f.lvAppts->geometry().adjusted(-1, -1, 1, 1));
        QCOMPARE(f.shpUserDef->geometry(), f.lvUserDef->geometry().adjusted(-1, -1, 1, 1));
        // Column widths follow the list widths.
        near(f.lvHist->columnWidth(0), tw(1000), 1);
        near(f.lvRelCon->columnWidth(0), qRound(f.lvRelCon->width() * 0.3), 1);
        // The panes cover everything under the banner; the tabs stay at the banner's right edge.
        QCOMPARE(f.picPane2->geometry(), QRect(0, tw(465), W, H - tw(465)));
        QCOMPARE(f.PicPane4->geometry(), f.picPane2->geometry());
        QCOMPARE(f.tbsMain->geometry().right() + 1, W);
        QCOMPARE(f.picBanner->width(), W);
        near(f.txtComments->width(), qRound(W * 0.75));
    }

    void tallWindowShowsTheSquarePicture() {
        TestEnv env;
        frmContEntry f;
        f.show();
        f.resize(1200, 900);
        QApplication::processEvents();
        QVERIFY(f.lvRelPrj->isVisible());
        QVERIFY(f.picScale->isVisible());
        QCOMPARE(f.picScale->width(), f.picScale->height());
        QCOMPARE(f.picScale->width(), f.lblProfileImageHdr->width());
        // The related projects list takes the room, the picture ends 215 above the bottom.
        near(f.picScale->geometry().bottom() + 1, 900 - tw(215), 3);
        QCOMPARE(f.shpRelPrj->geometry(), f.lvRelPrj->geometry().adjusted(-1, -1, 1, 1));
    }

    void lowWindowHidesProjectsAndPicture() {
        TestEnv env;
        frmContEntry f;
        f.show();
        f.resize(800, 450);
        QApplication::processEvents();
        QVERIFY(!f.lvRelPrj->isVisible());
        QVERIFY(!f.shpRelPrj->isVisible());
        QVERIFY(!f.picScale->isVisible());
        // The user-field list is cut to end 25 twips above the bottom.
        near(f.lvUserDef->geometry().bottom() + 1, 450 - tw(25), 2);
        // Growing again shows them.
        f.resize(1200, 900);
        QApplication::processEvents();
        QVERIFY(f.lvRelPrj->isVisible());
        QVERIFY(f.picScale->isVisible());
    }

    void tinyWindowSkipsNegativeSizes() {
        TestEnv env;
        frmContEntry f;
        f.show();
        f.resize(1200, 900);
        QApplication::processEvents();
        const QRect comments = f.txtComments->geometry();
        f.resize(300, 100);  // the comment box would get a negative height
        QApplication::processEvents();
        QCOMPARE(f.txtComments->height(), comments.height());
        QVERIFY(f.lvHist->width() >= 0);
    }
};

QTEST_MAIN(TestContEntryLayout)
#include "tst_contentry_layout.moc"
