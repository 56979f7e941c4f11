// The screens registry's keyed openers and the refresh of the open main screen.
#include <QTest>
#include "vktest.h"
#include <QWidget>

#include "foundation/modGeneral.h"
#include "screens/screens.h"

using namespace modGeneral;

// The registry is shared by the whole program and outlives each test, so the tests clear what they
// need empty or tie a registration to a widget of their own.
class TestScreenLinks : public QObject {
    Q_OBJECT
private slots:
    // One keyed opener serves both ways in: openWithKey passes its key on and the plain open
    // passes 0, which gives 4 and then 0. Registering an empty function takes both ways away
    // again.
    void keyedOpener() {
        // The dialog registers its own openers when built in: start from none.
        screens::registerKeyedOpener(screens::kToDoConsultants, {});
        screens::registerOpener(screens::kToDoConsultants, {});
        QVERIFY(!screens::openWithKey(screens::kToDoConsultants, 4));  // nothing registered: nothing happens
        QList<long> keys;
        screens::registerKeyedOpener(screens::kToDoConsultants, [&keys](long k) { keys << k; });
        QVERIFY(screens::hasKeyedOpener(screens::kToDoConsultants));
        QVERIFY(screens::hasOpener(screens::kToDoConsultants));
        QVERIFY(screens::openWithKey(screens::kToDoConsultants, 4));
        QVERIFY(screens::open(screens::kToDoConsultants));  // the plain opener: a new item
        QCOMPARE(keys, QList<long>({4, 0}));
        screens::registerKeyedOpener(screens::kToDoConsultants, {});
        QVERIFY(!screens::hasOpener(screens::kToDoConsultants));
        QVERIFY(!screens::openWithKey(screens::kToDoConsultants, 4));
    }

    // A refresh needs two things at once: the active code must be the one registered, and the
    // registered screen must be visible. Each row after the first breaks one of them.
    void refreshOnlyTheOpenNamedScreen_data() {
        QTest::addColumn<QString>("activeCode");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("expected");
        QTest::newRow("open and named") << "CEnt" << true << true;
        QTest::newRow("named but closed") << "CEnt" << false << false;
        QTest::newRow("open but another code") << "Home" << true << false;
        QTest::newRow("no code") << "" << true << false;
    }
    void refreshOnlyTheOpenNamedScreen() {
        QFETCH(QString, activeCode);
        QFETCH(bool, shown);
        QFETCH(bool, expected);
        QWidget screen;
        // A widget never shown plays the closed screen; its registration is there all the same.
        if (shown) screen.show();
        QList<QPair<screens::Refresh, long>> calls;
        screens::registerRefresh(screens::kCodeContactRecord, &screen,
                                 [&calls](screens::Refresh r, long k) { calls << qMakePair(r, k); });
        g_strActiveForm = activeCode;
        // The result tells whether a screen was refreshed, so it has to agree with the number of
        // calls noted.
        QCOMPARE(screens::refreshActiveScreen(screens::Refresh::ApptDeleted, 7), expected);
        QCOMPARE(calls.size(), expected ? 1 : 0);
        if (expected) {
            QCOMPARE(calls[0].first, screens::Refresh::ApptDeleted);
            QCOMPARE(calls[0].second, 7L);
        }
    }

    void registrationEndsWithTheScreen() {
        int ran = 0;
        {
            QWidget screen;
            screen.show();
            // The registration is bound to the widget. Once the block ends and destroys it, the
            // same call finds nothing and ran stays at 1, although the active code is unchanged.
            screens::registerRefresh(screens::kCodeHome, &screen, [&ran](screens::Refresh, long) { ++ran; });
            g_strActiveForm = "Home";
            QVERIFY(screens::refreshActiveScreen(screens::Refresh::ApptClosed));
        }
        QVERIFY(!screens::refreshActiveScreen(screens::Refresh::ApptClosed));
        QCOMPARE(ran, 1);
        // A later screen of the same code replaces the registration.
        QWidget a, b;
        // Both screens are visible, so visibility cannot decide between them; only the order of
        // registering does.
        a.show();
        b.show();
        int ranA = 0, ranB = 0;
        screens::registerRefresh(screens::kCodeHome, &a, [&ranA](screens::Refresh, long) { ++ranA; });
        screens::registerRefresh(screens::kCodeHome, &b, [&ranB](screens::Refresh, long) { ++ranB; });
        QVERIFY(screens::refreshActiveScreen(screens::Refresh::ApptClosed));
        QCOMPARE(ranA, 0);
        QCOMPARE(ranB, 1);
    }
};

VK_TEST_MAIN(TestScreenLinks)
#include "tst_screenlinks.moc"
