// Typing a time into a list of times: the appointment's From and To, the to-do's "at",
// the reminder's lead, Quick Add's times and the consultant's schedule. Whatever the list
// showed before, the time typed is the time chosen, and the one stored.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

#include "vktest.h"
#include "appointments/frmAppt.h"
#include "calendar/frmCalWeek.h"
#include "calendar/quickadd.h"
#include "consultants/frmSetTime.h"
#include "screens/screens.h"
#include "shell/frmMain.h"
#include "tasks/frmToDo.h"
#include "calendar/calfixture.h"
#include "typeahead.h"

using namespace modGeneral;
using namespace calfixture;

namespace {
// Reads the first row of Appts, so it suits a test that stores a single appointment. An empty
// table gives an invalid time, which equals none of the expected ones.
QTime storedTime(const QString& column) {
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT " + column + " FROM Appts");
    const QTime t = rs.eof() ? QTime() : rs.dateTime(column).time();
    rs.close();
    return t;
}
}  // namespace

// timeList opens the window and finds the list, showItem sets the starting item, the test types,
// and shown reads the result. Combo boxes and the schedule's time edit go through the same steps.
class TestTypedTimes : public QObject {
    Q_OBJECT
private:
    TestEnv* env = nullptr;
    frmMain* main = nullptr;
    std::unique_ptr<frmSetTime> schedule;

    // Gives null when no dialog opens, which the callers check. Waiting until the window is
    // exposed matters because the tests then give its lists the keyboard focus.
    frmAppt* openAppt() {
        if (!screens::openNewItem(screens::kAppt, {})) return nullptr;
        frmAppt* d = frmAppt::instance();
        if (d) (void)QTest::qWaitForWindowExposed(d);
        return d;
    }
    QuickAddPanel* openQuickAdd() {
        calframe::OpenNow(calframe::Kind::Week);
        settle();
        frmCalWeek* w = openWindow<frmCalWeek>();
        return w ? w->picQckAdd : nullptr;
    }
    // The list named, in its window opened afresh.
    QWidget* timeList(const QString& name) {
        if (name.startsWith("appointment") || name == "reminder") {
            frmAppt* d = openAppt();
            if (!d) return nullptr;
            if (name == "reminder") {
                // Ticked first for the sake of the reminder list, as the test demands that a list
                // is enabled before it types.
                d->Check1[0]->setChecked(true);
                return d->Combo1[4];
            }
            return d->Combo1[name == "appointment From" ? 2 : 3];
        }
        if (name == "to-do at") {
            if (!screens::openNewItem(screens::kToDo, {})) return nullptr;
            frmToDo* d = frmToDo::instance();
            if (d) (void)QTest::qWaitForWindowExposed(d);
            return d ? d->Combo1[2] : nullptr;
        }
        if (name.startsWith("Quick Add")) {
            QuickAddPanel* q = openQuickAdd();
            return q ? q->Combo1[name == "Quick Add From" ? 0 : 1] : nullptr;
        }
        if (name == "schedule") {
            // Assigning the new window destroys the one before, so each call starts from a fresh
            // schedule.
            schedule = std::make_unique<frmSetTime>(1, nullptr, 0, main);
            schedule->show();
            (void)QTest::qWaitForWindowExposed(schedule.get());
            return schedule->DTPicker1[0];
        }
        return nullptr;
    }
    static QString shown(QWidget* w) {
        if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
        // The time edit is read through TimeText, so that both kinds of widget can be compared
        // with the same text, such as "11:30 PM".
        if (auto* t = qobject_cast<QTimeEdit*>(w)) return frmSetTime::TimeText(t->time());
        return QString();
    }
    static bool showItem(QWidget* w, const QString& text) {
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            // If the text is not in the list, findText gives -1, which clears the selection; the
            // comparison then fails and the test stops at its starting item.
            c->setCurrentIndex(c->findText(text));
            return c->currentText() == text;
        }
        if (auto* t = qobject_cast<QTimeEdit*>(w)) {
            // The C locale reads AM and PM the same way whatever language the machine is set to.
            t->setTime(QLocale::c().toTime(text, "h:mm AP"));
            return t->time().isValid();
        }
        return false;
    }

private slots:
    void init() {
        env = new TestEnv;
        env->now = QDateTime(QDate(2012, 12, 5), QTime(10, 30));
        // Half-hour steps: the clock times in the rows below all fall on a full or half hour.
        g_intApptIncrement = 30;
        main = new frmMain;
        main->resize(1300, 900);
        main->show();
    }
    void cleanup() {
        // The schedule window was made with the main window as an argument, so it goes first, then
        // the other windows, then the main window. The environment they all work in goes last.
        schedule.reset();
        closeAll();
        delete main;
        main = nullptr;
        delete env;
        env = nullptr;
        g_intApptIncrement = 0;
    }

    void typedTimeIsChosen_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("before");  // the item shown before the typing
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");
        // Each row has the list, the item shown, the text typed and the item expected. Many pairs
        // begin alike: "11:30 AM" and "11:30 PM" part only near the end, while "1:00 PM" and
        // "10:00 AM" share just the first digit, so a search that stops early lands on the wrong
        // item.
        const QList<QStringList> rows = {
            {"appointment From", "11:30 AM", "11:30 PM", "11:30 PM"},
            {"appointment From", "11:30 PM", "11:30 PM", "11:30 PM"},
            {"appointment From", "1:00 PM", "10:00 AM", "10:00 AM"},
            {"appointment To", "11:30 AM", "10:00 AM", "10:00 AM"},
            {"appointment To", "1:30 AM", "11:00 AM", "11:00 AM"},
            {"appointment To", "2:00 PM", "2:00 AM", "2:00 AM"},
            {"to-do at", "<Select>", "4:30 PM", "4:30 PM"},
            {"to-do at", "11:30 PM", "11:30 AM", "11:30 AM"},
            {"to-do at", "1:00 AM", "10:00 PM", "10:00 PM"},
            {"Quick Add From", "8:00 AM", "4:30 PM", "4:30 PM"},
            {"Quick Add From", "11:00 PM", "11:30 PM", "11:30 PM"},
            {"Quick Add To", "9:00 AM", "12:30 PM", "12:30 PM"},
            {"reminder", "5 Min", "12 Hr", "12 Hr"},
            {"reminder", "1 Hr", "10 Min", "10 Min"},
            {"reminder", "1 Day", "1 Hr", "1 Hr"},
            {"schedule", "9:00 AM", "11:30 PM", "11:30 PM"},
            {"schedule", "11:30 PM", "10:00 AM", "10:00 AM"},
        };
        for (const QStringList& r : rows)
            for (const bool dropped : {false, true}) {
                if (dropped && r[0] == "schedule") continue;  // no list to drop
                // The ending "dropped" is more than a label: the test reads it back from the row's
                // name to decide how to type.
                QTest::addRow("%s: %s over %s%s", qPrintable(r[0]), qPrintable(r[2]), qPrintable(r[1]),
                              dropped ? ", list dropped" : "")
                    << r[0] << r[1] << r[2] << r[3];
            }
    }
    // Typed twice with a pause between: the same time each time, not the other half of
    // the day every other time.
    void typedTimeIsChosen() {
        QFETCH(QString, list);
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        const bool dropped = QString(QTest::currentDataTag()).endsWith("dropped");
        QWidget* w = timeList(list);
        QVERIFY(w);
        QVERIFY(w->isEnabled());
        for (int time = 0; time < 2; ++time) {
            // Goes back to the starting item in the second round too, so both rounds begin alike
            // and must end alike.
            QVERIFY2(showItem(w, before), qPrintable(before));
            w->activateWindow();
            // Setting the focus on a widget that already has it does nothing. Clearing it first
            // makes the second round a real arrival as well.
            w->clearFocus();  // come to it afresh, as by Tab
            w->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(w->hasFocus());
            // Null for the schedule's time edit. That does no harm below, because the data makes
            // no dropped row for the schedule.
            auto* combo = qobject_cast<QComboBox*>(w);
            if (dropped) {
                combo->showPopup();
                QTRY_VERIFY(QApplication::activePopupWidget());
                // With the list dropped the keys go to its view and not to the combo box. Return
                // then takes the item and closes the list, and only after that is the shown text
                // compared.
                typeAfterAPause(combo->view(), typed);
                keyAfterAPause(combo->view(), Qt::Key_Return);
                QTRY_VERIFY(!QApplication::activePopupWidget());
            } else {
                typeAfterAPause(w, typed);
            }
            QCOMPARE(shown(w), chosen);
        }
    }

    void typedAppointmentTimesAreStored() {
        exec("INSERT INTO Contacts (ContID, ShownName) VALUES (2, 'Smith, Ann')");
        frmAppt* d = openAppt();
        QVERIFY(d);
        d->txtSubject->setText("Late call");
        // Starts from 1:00 PM because it shares its first digit with the 10:00 AM typed next. The
        // To list starts from 11:30 AM, the other half of the day from what is typed there.
        d->Combo1[2]->setCurrentIndex(d->Combo1[2]->findText("1:00 PM"));
        d->Combo1[2]->setFocus();
        typeAfterAPause(d->Combo1[2], "10:00 AM");
        d->Combo1[3]->setCurrentIndex(d->Combo1[3]->findText("11:30 AM"));
        d->Combo1[3]->setFocus();
        typeAfterAPause(d->Combo1[3], "11:30 PM");
        d->cmdOpts[3]->click();
        settle();
        QVERIFY(env->boxes.isEmpty());
        // Checks the stored values and not the lists: a list could show the right text while
        // another time is saved. 11:30 PM must come back as 23:30.
        QCOMPARE(storedTime("TimeFrom"), QTime(10, 0));
        QCOMPARE(storedTime("TimeTo"), QTime(23, 30));
    }

    void typedQuickAddTimeIsStored() {
        QuickAddPanel* q = openQuickAdd();
        QVERIFY(q);
        QTest::keyClicks(q->Text1, "Site visit");
        QComboBox* start = q->Combo1[0];
        start->setFocus();
        typeAfterAPause(start, "4:30 PM");
        // The pause keeps Enter apart from the typed time, so it arrives as a key of its own.
        typing::pause();
        QTest::keyClick(start, Qt::Key_Return);  // Enter in the view adds it
        settle();
        QVERIFY(env->boxes.isEmpty());
        QCOMPARE(storedTime("TimeFrom"), QTime(16, 30));
    }
};

VK_TEST_MAIN(TestTypedTimes)
#include "tst_typedtimes.moc"
