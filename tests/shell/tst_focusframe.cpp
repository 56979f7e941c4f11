// The keyboard focus is seen on drop-down lists, check boxes and option buttons:
// Preferences opens with the focus on a check box, and Tab reaches the lists, boxes and
// option buttons of the appointment, to-do and note dialogs and of Quick Add; each time
// a frame in the highlight colour surrounds the control, on the window as it is drawn.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include "vktest.h"
#include "appointments/frmAppt.h"
#include "calendar/calframe.h"
#include "calendar/frmCalWeek.h"
#include "calendar/quickadd.h"
#include "shell/frmPreference.h"
#include "shelltest.h"
#include "tasks/frmNotes.h"
#include "tasks/frmToDo.h"
#include "widgets/focusframe.h"

using namespace modGeneral;

namespace {
enum Where { Preferences, Appt, ToDo, Note, QuickAdd };

bool markedKind(const QWidget* w) {
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QCheckBox*>(w) ||
           qobject_cast<const QRadioButton*>(w);
}

void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
}  // namespace

class TstFocusFrame : public QObject {
    Q_OBJECT
private slots:
    void init() { resetGlobals(); }

    void focusIsSeen_data() {
        QTest::addColumn<int>("where");
        QTest::addColumn<QString>("kind");  // the class Tab stops on
        QTest::newRow("Preferences, first focus") << int(Preferences) << QString();
        QTest::newRow("appointment, list") << int(Appt) << "QComboBox";
        QTest::newRow("appointment, check box") << int(Appt) << "QCheckBox";
        QTest::newRow("to-do, list") << int(ToDo) << "QComboBox";
        QTest::newRow("to-do, check box") << int(ToDo) << "QCheckBox";
        QTest::newRow("appointment, option button") << int(Appt) << "QRadioButton";
        QTest::newRow("note, check box") << int(Note) << "QCheckBox";
        QTest::newRow("note, option button") << int(Note) << "QRadioButton";
        QTest::newRow("Quick Add, list") << int(QuickAdd) << "QComboBox";
    }
    void focusIsSeen() {
        QFETCH(int, where);
        QFETCH(QString, kind);
        TestEnv env;
        addCompany();
        g_intApptIncrement = 15;
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, ShownName, Setting) VALUES (7, 'I', 'Lee, Ann', 'Default')");
        frmMain w;
        w.resize(1300, 900);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QWidget* area = nullptr;
        switch (Where(where)) {
        case Preferences:
            QVERIFY(screens::openPreferences());
            area = frmPreference::instance();
            break;
        case Appt:
            QVERIFY(screens::openNewItem(screens::kAppt, {}));
            area = frmAppt::instance();
            break;
        case ToDo:
            QVERIFY(screens::openNewItem(screens::kToDo, {}));
            area = frmToDo::instance();
            break;
        case Note:
            QVERIFY(screens::openNewItem(screens::kNotes, {}));
            area = frmNotes::instance();
            break;
        case QuickAdd: {
            calframe::OpenNow(calframe::Kind::Week);
            settle();
            frmCalWeek* week = nullptr;
            for (QWidget* f : OpenForms())
                if ((week = qobject_cast<frmCalWeek*>(f))) break;
            QVERIFY(week);
            area = week->picQckAdd;
            area->findChild<QLineEdit*>()->setFocus();
            break;
        }
        }
        QVERIFY(area);
        area->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(area->window()));
        settle();
        if (kind.isEmpty()) {
            // Preferences opens on a check box: Space there would change a setting.
            QVERIFY(qobject_cast<QCheckBox*>(QApplication::focusWidget()));
        } else {
            for (int i = 0; i < 60 && !QApplication::focusWidget()->inherits(qPrintable(kind)); ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(QApplication::focusWidget()->inherits(qPrintable(kind)),
                     QApplication::focusWidget()->metaObject()->className());
        }
        settle();
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(area->isAncestorOf(focus) && markedKind(focus));
        QCOMPARE(focusframe::framed(area), focus);

        // On the window as drawn: the highlight colour just outside the control, on
        // its left and right edges.
        QWidget* top = focus->window();
        const QImage shot = top->grab().toImage();
        const QRect r(focus->mapTo(top, QPoint(0, 0)), focus->size());
        const QColor mark = focus->palette().color(QPalette::Active, QPalette::Highlight);
        const int y = r.center().y();
        QCOMPARE(shot.pixelColor(r.left() - 1, y).rgb(), mark.rgb());
        QCOMPARE(shot.pixelColor(r.right() + 1, y).rgb(), mark.rgb());

        env.answers = {vbNo, vbNo};
        UnloadAllForms();
        settle();
        // No frame is left behind on the main window.
        for (QWidget* ring : w.findChildren<QWidget*>("vkFocusRing")) QVERIFY(!ring->isVisible());
    }
};

VK_TEST_MAIN(TstFocusFrame)
#include "tst_focusframe.moc"
