// The status strip's texts are shown whole at the main window's usual size:
// the status line and the running count of a list fill or an import.
#include <QLabel>
#include "vktest.h"
#include <QtTest>

#include "shelltest.h"

class TstStatusStrip : public QObject {
    Q_OBJECT
    static void showAt1600(frmMain& main) {
        main.setGeometry(0, 0, 1600, 1000);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
    }
    // Every character of the label's text lies inside the label and the strip.
    static void verifyWhole(QLabel* label, const QString& text) {
        QCOMPARE(label->text(), text);
        const int need = label->fontMetrics().horizontalAdvance(text);
        QVERIFY2(label->width() >= need, qPrintable(QString("%1 < %2").arg(label->width()).arg(need)));
        QWidget* strip = label->parentWidget();
        QVERIFY(label->geometry().right() < strip->width());
        QVERIFY(label->isVisibleTo(strip));
    }

private slots:
    void init() { resetGlobals(); }

    void counterShowsItsWholeText_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("import") << "Contacts Imported From Outlook:  1234";
        QTest::newRow("skype import") << "Contacts Imported From Skype:  56";
        QTest::newRow("list count") << " 100000";
    }
    void counterShowsItsWholeText() {
        QFETCH(QString, text);
        TestEnv env;
        frmMain main;
        showAt1600(main);
        main.setStatusCounter(text);
        verifyWhole(main.Label2, text);
        // At its drawn place, 5880 twips in.
        QCOMPARE(main.Label2->x(), 5880 / 15);
        QCOMPARE(main.Label2->y(), 75 / 15);
        QCOMPARE(main.statusCounter(), text);
        // A short count after a long one leaves nothing of the long one.
        main.setStatusCounter(" 12");
        QCOMPARE(main.Label2->text(), QString(" 12"));
        QCOMPARE(main.Label2->width(), 1200 / 15);
    }

    void narrowStripShortensTheCountWithATooltip() {
        TestEnv env;
        frmMain main;
        showAt1600(main);
        main.picStatus->setFixedWidth(450);
        QApplication::processEvents();
        QCOMPARE(main.picStatus->width(), 450);
        const QString text = "Contacts Imported From Outlook:  1234";
        main.setStatusCounter(text);
        QVERIFY(main.Label2->geometry().right() < main.Label2->parentWidget()->width());
        QCOMPARE(main.Label2->toolTip(), text);
        QCOMPARE(main.statusCounter(), text);
    }

    void statusLineShowsItsWholeText_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("busy") << " Loading Consultants List, please wait...";
        QTest::newRow("ready") << " Ready ...";
    }
    void statusLineShowsItsWholeText() {
        QFETCH(QString, text);
        TestEnv env;
        frmMain main;
        showAt1600(main);
        main.setStatusText(text);
        verifyWhole(main.lblStatus, text);
        QCOMPARE(main.lblStatus->x(), 75 / 15);
    }
};

VK_TEST_MAIN(TstStatusStrip)
#include "tst_statusstrip.moc"
