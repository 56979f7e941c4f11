// The main window switched to and away from: its lists look the same active or not, so
// nothing of it is painted again; a list whose colours do differ when its window is not
// active is painted again, as it must be.
#include <QAbstractItemView>
#include <QPalette>
#include <QtTest>

#include "vktest.h"
#include "home/frmHome.h"
#include "shell/VelkorApplication.h"
#include "shelltest.h"

using namespace modGeneral;

namespace {
// Counts the paints of every widget, and those of list views.
class PaintCount : public QObject {
public:
    PaintCount() { qApp->installEventFilter(this); }
    ~PaintCount() override { qApp->removeEventFilter(this); }
    int all = 0, lists = 0;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::Paint) return false;
        ++all;
        if (auto* view = qobject_cast<QAbstractItemView*>(watched->parent()); view && view->viewport() == watched)
            ++lists;
        return false;
    }
};

void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The window deactivated, then activated, as the window system tells it; what is painted then.
void switchAwayAndBack(QWidget* w) {
    QEvent out(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(w, &out);
    settle();
    QEvent in(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w, &in);
    settle();
}
}  // namespace

class TstActivation : public QObject {
    Q_OBJECT
private slots:
    void init() { resetGlobals(); }

    void listsArePaintedAgainOnlyWhenTheyLookDifferent_data() {
        QTest::addColumn<bool>("inactiveDiffers");
        QTest::newRow("active and inactive colours alike") << false;
        QTest::newRow("inactive selection in another colour") << true;
    }
    void listsArePaintedAgainOnlyWhenTheyLookDifferent() {
        QFETCH(bool, inactiveDiffers);
        VelkorApplication::setUpPainting();
        const QPalette before = QApplication::palette();
        QPalette p = before;
        if (inactiveDiffers) p.setColor(QPalette::Inactive, QPalette::Highlight, Qt::gray);
        QApplication::setPalette(p);
        TestEnv env;
        frmMain::setInstanceLockPath(env.dir() + "/velkor.lock");
        addCompany();
        {
            frmMain w;
            QVERIFY(w.MDIForm_Load());
            QVERIFY(frmHome::instance());
            w.resize(1280, 860);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            settle();
            PaintCount paints;
            switchAwayAndBack(&w);
            if (inactiveDiffers) {
                QVERIFY2(paints.lists > 0, "a list whose look changes was not painted again");
            } else {
                QCOMPARE(paints.lists, 0);
                QCOMPARE(paints.all, 0);
            }
        }
        QApplication::setPalette(before);
    }
};

VK_TEST_MAIN(TstActivation)
#include "tst_activation.moc"
