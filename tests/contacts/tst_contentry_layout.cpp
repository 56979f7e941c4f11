// The contact record lays itself out at every size: the left column, the right
// area's rows filling the width, the picture and the panes.
#include <QComboBox>
#include "vktest.h"
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTextBlock>
#include <QTreeWidget>
#include <array>

#include "contactfixture.h"
#include "contacts/record/modRecordParts.h"
#include "cellsshown.h"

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
        // The Info tab's page: the window, or higher (and narrower by its scroll bar) on a
        // window lower than the left column needs.
        const QWidget* page = f.lblHist->parentWidget();
        const int W = page->width(), H = page->height();
        QVERIFY(W <= size.width() && H >= size.height());
        QCOMPARE(W == size.width(), H == size.height());
        // The profile box keeps its designed place; it is taller by what its address rows
        // need beyond their designed 440 twips for three lines.
        int extra = 0;
        for (int i = 5; i <= 8; ++i) extra += f.Text1[i]->height() - tw(440);
        QCOMPARE(f.picProfile->pos(), QPoint(tw(120), tw(600)));
        QCOMPARE(f.picProfile->width(), tw(3605));
        near(f.picProfile->height(), tw(5885) + extra);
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
        // The panes cover the window under the banner; the tabs stay at the banner's right edge.
        QCOMPARE(f.picPane2->geometry(), QRect(0, tw(465), size.width(), size.height() - tw(465)));
        QCOMPARE(f.PicPane4->geometry(), f.picPane2->geometry());
        QCOMPARE(f.tbsMain->geometry().right() + 1, W);
        QCOMPARE(f.picBanner->width(), W);
        near(f.txtComments->width(), qRound(size.width() * 0.75));
    }

    // What the record shows is readable with this platform's fonts: every caption and
    // button text whole, a three-line address whole, no box's end under its row button,
    // and the row buttons green with a mark, a pen to edit, a cross to delete.
    void textFitsItsPlace_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1600x900") << QSize(1600, 900);
        QTest::newRow("smallest main window") << QSize();
    }
    void textFitsItsPlace() {
        QFETCH(QSize, size);
        TestEnv env;
        fx::Screen screen;
        screen.main.resize(size.isValid() ? size : screen.main.minimumSize());
        QApplication::processEvents();
        fx::addContact(7, "I", "Lee, Ann", "Default", "Ann Lee");
        frmContEntry* f = fx::open(7);
        QVERIFY(f);
        QApplication::processEvents();
        QStringList cut;
        for (QLabel* l : f->Label1) {
            if (l && l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width())
                cut << l->text();
        }
        for (QPushButton* b : f->findChildren<QPushButton*>()) {
            if (b->text().isEmpty() || !b->isVisibleTo(f)) continue;
            if (b->fontMetrics().horizontalAdvance(QString(b->text()).remove('&')) + 6 > b->width()) cut << b->text();
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(" | ")));
        for (int i = 5; i <= 8; ++i) {
            auto* te = qobject_cast<QPlainTextEdit*>(f->Text1[i]);
            QVERIFY(te);
            te->setPlainText("12 Long Road\nSpringfield VIC 3000\nAustralia");
            te->moveCursor(QTextCursor::End);
            QApplication::processEvents();
            const QRect first = te->cursorRect(QTextCursor(te->document()->firstBlock()));
            const QRect last = te->cursorRect();
            QVERIFY2(first.top() >= 0 && last.bottom() < te->viewport()->height(),
                     qPrintable(QString("box %1: lines %2..%3 in %4").arg(i).arg(first.top()).arg(last.bottom()).arg(te->viewport()->height())));
            QVERIFY(te->fontMetrics().horizontalAdvance("Springfield VIC 3000") < te->viewport()->width());
        }
        for (int i = 0; i < frmContEntry::kBoxes; ++i) {
            QWidget* box = f->Text1[i];
            QWidget* beside = nullptr;
            for (QPushButton* b : f->picPop)
                if (b && b->parentWidget() == box->parentWidget() && b->y() == box->y()) beside = b;
            if (beside) QVERIFY2(box->geometry().right() < beside->x(), qPrintable(f->Label1[i]->text()));
            // Every caption and box row is inside the profile box.
            if (box->parentWidget() == f->picProfile) QVERIFY(box->geometry().bottom() < f->picProfile->height());
        }
        // Row buttons: green squares with a white mark; an edit button and a delete button differ.
        auto greenShare = [](QPushButton* b) {
            const QImage img = b->grab().toImage();
            int green = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QColor c = img.pixelColor(x, y);
                    if (c.green() > 120 && c.red() < 80 && c.blue() < 80) ++green;
                }
            return double(green) / (img.width() * img.height());
        };
        for (int b = 0; b <= 16; ++b) {
            if (!f->picPop[b]) continue;
            QVERIFY2(greenShare(f->picPop[b]) > 0.3, qPrintable(f->picPop[b]->toolTip()));
        }
        QCOMPARE(f->picPop[3]->size(), f->picPop[8]->size());
        QVERIFY(f->picPop[3]->grab().toImage() != f->picPop[8]->grab().toImage());
        QCOMPARE(f->picPop[3]->grab().toImage(), f->picPop[4]->grab().toImage());
        QCOMPARE(f->picPop[8]->grab().toImage(), f->picPop[13]->grab().toImage());
        modGeneral::UnloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The record's row buttons are borderless: one that takes the focus (Tab from its box)
    // shows it with a frame in the highlight colour, and loses the frame with the focus.
    void rowButtonThatTakesTheFocusShowsIt() {
        TestEnv env;
        QWidget w;
        w.resize(400, 700);
        QWidget* panel = nullptr;
        QLabel* header = nullptr;
        QListWidget* jobs = nullptr;
        std::array<QLabel*, modRecordParts::kPersonBoxes> captions{};
        std::array<QWidget*, modRecordParts::kPersonBoxes> boxes{};
        std::array<QPushButton*, modRecordParts::kPersonRowButtons> buttons{};
        bool filling = false;
        modRecordParts::PersonProfileStyle style;
        style.header = " Profile";
        style.buttonsTakeFocus = true;
        modRecordParts::buildPersonProfile(&w, {panel, header, captions.data(), boxes.data(), buttons.data(), jobs},
                                           &filling, style, [](int) {}, [](int) {}, [](QListWidgetItem*) {});
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QPushButton* del = buttons[8];  // Phone : Home's delete button
        auto edgeIsMarked = [del] {
            const QImage img = del->grab().toImage();
            const QColor mark = del->palette().color(QPalette::Active, QPalette::Highlight);
            const int midY = img.height() / 2, midX = img.width() / 2;
            for (const QPoint p : {QPoint(0, midY), QPoint(img.width() - 1, midY), QPoint(midX, 0),
                                   QPoint(midX, img.height() - 1)})
                if (img.pixelColor(p).rgb() != mark.rgb()) return false;
            return true;
        };
        boxes[9]->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        QVERIFY(!edgeIsMarked());
        QTest::keyClick(boxes[9], Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(del));
        QVERIFY(edgeIsMarked());
        if (qEnvironmentVariableIsSet("VK_SHOTS")) w.grab().save(qEnvironmentVariable("VK_SHOTS") + "/rowButtonFocus.png");
        QTest::keyClick(del, Qt::Key_Tab);
        QVERIFY(!del->hasFocus());
        QVERIFY(!edgeIsMarked());
    }

    // At the main window's smallest size every part of the record can be reached: a box or
    // list given the focus (as Tab gives it) shows whole inside the record, and the record
    // scrolled to its end shows the related projects and the whole picture.
    void everythingReachableAtTheSmallestWindow() {
        TestEnv env;
        fx::Screen s;
        s.main.resize(s.main.minimumSize());
        QApplication::processEvents();
        fx::addContact(7, "I", "Lee, Ann", "Default", "Ann Lee");
        frmContEntry* f = fx::open(7);
        QVERIFY(f);
        QApplication::processEvents();
        QVERIFY(f->height() < 600);
        auto where = [f](const QWidget* w) {
            const QRect shown(w->mapTo(f, QPoint(0, 0)), w->size());
            return qPrintable(w->objectName() + QString(" at %1,%2 %3x%4 in %5x%6")
                                                    .arg(shown.x()).arg(shown.y()).arg(shown.width())
                                                    .arg(shown.height()).arg(f->width()).arg(f->height()));
        };
        auto inside = [f](const QWidget* w) { return f->rect().contains(QRect(w->mapTo(f, QPoint(0, 0)), w->size())); };
        QList<QWidget*> boxes{f->lvRelPrj, f->lvHist, f->txtNewNote, f->lvAppts, f->lvRelCon, f->lvUserDef, f->lvToDo};
        for (QWidget* box : f->Text1) boxes << box;
        for (QWidget* box : boxes) {
            QVERIFY2(box->isVisibleTo(f), where(box));
            box->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            QVERIFY(box->hasFocus());
            QVERIFY2(inside(box), where(box));
            if (qobject_cast<ReportList*>(box)) QVERIFY2(box->height() >= 45, where(box));  // a few rows at least
        }
        // Scrolled to the end (the wheel, or the scroll bar dragged down).
        auto* scroll = f->findChild<QScrollArea*>();
        QVERIFY(scroll);
        // Every control is on the scrolled page, none left under it.
        for (QWidget* w : f->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QVERIFY2(w == scroll || w->isWindow(), qPrintable(w->objectName() + " " + w->metaObject()->className()));
        QVERIFY(scroll->verticalScrollBar()->isVisible());
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QApplication::processEvents();
        for (QWidget* w : {static_cast<QWidget*>(f->lblRelPrj), static_cast<QWidget*>(f->lblProfileImageHdr),
                           static_cast<QWidget*>(f->picScale)}) {
            QVERIFY2(w->isVisibleTo(f), where(w));
            QVERIFY2(inside(w), where(w));
        }
        QCOMPARE(f->picScale->width(), f->picScale->height());
        QCOMPARE(f->picScale->width(), f->lblProfileImageHdr->width());
        if (qEnvironmentVariableIsSet("VK_SHOTS")) s.main.grab().save(qEnvironmentVariable("VK_SHOTS") + "/contSmallestEnd.png");
        scroll->verticalScrollBar()->setValue(0);
        QApplication::processEvents();
        if (qEnvironmentVariableIsSet("VK_SHOTS")) s.main.grab().save(qEnvironmentVariable("VK_SHOTS") + "/contSmallest.png");
        // The other tabs' panes fill the record below the banner, unscrolled.
        f->tbsMain->setCurrentIndex(1);
        emit f->tbsMain->tabBarClicked(1);
        QApplication::processEvents();
        QVERIFY(f->picPane2->isVisible());
        QCOMPARE(QRect(f->picPane2->mapTo(f, QPoint(0, 0)), f->picPane2->size()),
                 QRect(0, tw(465), f->width(), f->height() - tw(465)));
        QVERIFY(inside(f->txtComments));
        QVERIFY(f->tbsMain->isVisible() && inside(f->tbsMain));
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
        QCOMPARE(f->picBanner->width(), f->width());
        // Back on the Info tab, it scrolls again.
        f->tbsMain->setCurrentIndex(0);
        emit f->tbsMain->tabBarClicked(0);
        QApplication::processEvents();
        QVERIFY(!f->picPane2->isVisible());
        QVERIFY(scroll->verticalScrollBar()->isVisible());
        QVERIFY(f->picScale->isVisibleTo(f));
        if (qEnvironmentVariableIsSet("VK_SHOTS")) s.main.grab().save(qEnvironmentVariable("VK_SHOTS") + "/contSmallestComments.png");
        modGeneral::UnloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The dates of the appointment and to-do lists show whole, a year included, at the main
    // window's smallest size and at a large one.
    void datesShowWhole_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("smallest main window") << QSize();
        QTest::newRow("1600x1000") << QSize(1600, 1000);
    }
    void datesShowWhole() {
        QFETCH(QSize, size);
        TestEnv env;
        fx::Screen s;
        s.main.resize(size.isValid() ? size : s.main.minimumSize());
        QApplication::processEvents();
        fx::addContact(7, "I", "Lee, Ann", "Default", "Ann Lee");
        const int year = env.now.date().year() + 1;
        for (const QDate day : {QDate(year, 1, 5), QDate(year, 5, 26), QDate(year, 9, 29), QDate(year, 12, 22)}) {
            const QDateTime at(day, QTime(0, 0));
            modGeneral::g_dbLocal.execute("INSERT INTO Appts (fkContID, Subject, DateFrom, DateTo, TimeFrom, TimeTo) "
                              "VALUES (7, 'Check-up', ?, ?, ?, ?)",
                              {at, at, QDateTime(QDate(1899, 12, 30), QTime(12, 45)),
                               QDateTime(QDate(1899, 12, 30), QTime(11, 45))});
            modGeneral::g_dbLocal.execute("INSERT INTO ToDo (fkContID, Subject, DueDate, DueTime, Completed) "
                              "VALUES (7, 'Call back about the invoice', ?, ?, False)",
                              {at, QDateTime(QDate(1899, 12, 30), QTime(12, 45))});
        }
        frmContEntry* f = fx::open(7);
        QVERIFY(f);
        QApplication::processEvents();
        const struct {
            ReportList* list;
            QList<int> columns;
        } lists[] = {{f->lvAppts, {0, 1, 2, 3}}, {f->lvToDo, {1, 2}}};
        for (const auto& l : lists) {
            QCOMPARE(l.list->rowCount(), 4);
            const QString cut = cellsshown::firstCut(l.list, l.columns);
            QVERIFY2(cut.isEmpty(), qPrintable(cut));
        }
        if (qEnvironmentVariableIsSet("VK_SHOTS")) {
            s.main.grab().save(qEnvironmentVariable("VK_SHOTS") + QString("/contDates%1.png").arg(s.main.width()));
            f->lvToDo->setFocus();
            QApplication::processEvents();
            s.main.grab().save(qEnvironmentVariable("VK_SHOTS") + QString("/contToDo%1.png").arg(s.main.width()));
        }
        modGeneral::UnloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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

    // A window lower than the left column needs scrolls: its page is as high as the
    // profile, a few rows of related projects and the whole picture need, and is laid
    // out for that height; a tall window again does not scroll.
    void lowWindowScrollsToProjectsAndPicture() {
        TestEnv env;
        frmContEntry f;
        f.show();
        f.resize(800, 450);
        QApplication::processEvents();
        const QWidget* page = f.lvRelPrj->parentWidget();
        QVERIFY(page->height() > 450);
        QVERIFY(f.lvRelPrj->isVisibleTo(&f));
        QVERIFY(f.shpRelPrj->isVisibleTo(&f));
        QVERIFY(f.picScale->isVisibleTo(&f));
        QVERIFY(f.lvRelPrj->height() >= 45);
        QCOMPARE(f.picScale->width(), f.picScale->height());
        // The picture ends 215 above the page's bottom, the user-field list not below 25 above it.
        near(f.picScale->geometry().bottom() + 1, page->height() - tw(215), 3);
        QVERIFY(f.lvUserDef->geometry().bottom() + 1 <= page->height() - tw(25));
        // Growing again: the page is the window.
        f.resize(1200, 900);
        QApplication::processEvents();
        QCOMPARE(page->size(), QSize(1200, 900));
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

VK_TEST_MAIN(TestContEntryLayout)
#include "tst_contentry_layout.moc"
