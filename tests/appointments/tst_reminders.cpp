// Reminder rows and lead times: the reminder moment, and one pending row per item.
#include <QTest>
#include "vktest.h"

#include "appointments/modReminders.h"
#include "testenv.h"

using namespace modGeneral;
using modReminders::Moment;

namespace {
// Plain copy of the columns the tests compare, so the checks work on values instead of an open
// recordset.
struct Row {
    long ref;
    QDate date;
    QTime time;
    bool completed;
};
// The column name is spliced into the SQL because a placeholder can only stand for a value; the
// key and type are bound. Ordering by RefNum fixes which row lands at which index when there are
// several.
QList<Row> rows(const QString& keyColumn, long key, const QString& type) {
    QList<Row> out;
    dao::Recordset rs = g_dbLocal.openRecordset(
        "SELECT RefNum, RemDate, RemTime, Completed FROM Remind WHERE " + keyColumn + " = ? AND Type = ? ORDER BY RefNum",
        {qlonglong(key), type});
    for (; !rs.eof(); rs.moveNext())
        out << Row{long(rs.toLong("RefNum")), rs.dateTime("RemDate").date(), rs.dateTime("RemTime").time(),
                   rs.flag("Completed")};
    return out;
}
// Inserts straight into the table, past WriteReminder, so a test can set up states such as two
// rows for one item or a row already completed. The returned number is the highest RefNum in the
// table, which is the new row's as long as numbers rise with each insert.
long addRow(const QString& type, const QString& keyColumn, long key, QDate d, QTime t, bool completed = false) {
    g_dbLocal.execute("INSERT INTO Remind (RemDate, RemTime, " + keyColumn + ", Type, Completed) VALUES (?, ?, ?, ?, ?)",
                      {d, t, qlonglong(key), type, completed});
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT MAX(RefNum) AS R FROM Remind");
    return long(rs.toLong("R"));
}
}  // namespace

// Qt Test runs each private slot as a separate test. A slot whose name ends in _data is not a test
// itself: it fills the table of rows for the slot it is named after, which then runs once per row.
class TestReminders : public QObject {
    Q_OBJECT
private slots:
    void leadTexts() {
        // List equality also checks the order, so moving an entry fails here just as a changed
        // text does.
        QCOMPARE(modReminders::LeadTimes(),
                 QStringList({"5 Min", "10 Min", "15 Min", "20 Min", "30 Min", "1 Hr", "2 Hr", "3 Hr", "6 Hr", "12 Hr",
                              "1 Day", "2 Days", "3 Days", "1 Week", "2 Weeks"}));
        // The fallback of -1 turns a missing value into an ordinary mismatch against 20160
        // minutes.
        QCOMPARE(modReminders::LeadMinutes("2 Weeks").value_or(-1), 14 * 1440);
        // No lead is an empty optional, which differs from a lead of zero minutes: a zero would
        // count as a value and fail this check.
        QVERIFY(!modReminders::LeadMinutes("<Select>"));
        QVERIFY(!modReminders::LeadMinutes(""));
    }

    // Column names and types must match the QFETCH calls in moment(). Most rows sit on or near a
    // boundary: midnight, noon, or the end of a month or year.
    void moment_data() {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("lead");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("remTime");
        const QDate d(2026, 3, 10);
        QTest::newRow("8:00 -5") << d << "8:00 AM" << "5 Min" << d << "7:55 AM";
        QTest::newRow("8:00 -15") << d << "8:00 AM" << "15 Min" << d << "7:45 AM";
        // 0 minus 30 minutes is below zero, so the day steps back and the time becomes 1440 - 30 =
        // 1410 minutes, 11:30 PM.
        QTest::newRow("midnight -30") << d << "12:00 AM" << "30 Min" << d.addDays(-1) << "11:30 PM";
        QTest::newRow("12:30 -30") << d << "12:30 AM" << "30 Min" << d << "12:00 AM";
        QTest::newRow("12:15 -10") << d << "12:15 AM" << "10 Min" << d << "12:05 AM";
        QTest::newRow("12:10 -20") << d << "12:10 AM" << "20 Min" << d.addDays(-1) << "11:50 PM";
        QTest::newRow("1:30 -2h") << d << "1:30 AM" << "2 Hr" << d.addDays(-1) << "11:30 PM";
        QTest::newRow("5:30 -6h") << d << "5:30 AM" << "6 Hr" << d.addDays(-1) << "11:30 PM";
        QTest::newRow("11:00 -12h") << d << "11:00 AM" << "12 Hr" << d.addDays(-1) << "11:00 PM";
        // Counterpart of the row above: 13:00 less 12 hours is 1:00 on the same day, while 11:00
        // less 12 hours falls on the day before.
        QTest::newRow("1:00 PM -12h") << d << "1:00 PM" << "12 Hr" << d << "1:00 AM";
        QTest::newRow("noon -1h") << d << "12:00 PM" << "1 Hr" << d << "11:00 AM";
        QTest::newRow("1 PM -1h") << d << "1:00 PM" << "1 Hr" << d << "12:00 PM";
        // Smallest possible step over midnight: 179 minutes less 180 is -1, which is 11:59 PM on
        // the day before.
        QTest::newRow("3 Hr") << d << "2:59 AM" << "3 Hr" << d.addDays(-1) << "11:59 PM";
        QTest::newRow("1 Mar -1 day") << QDate(2026, 3, 1) << "9:00 AM" << "1 Day" << QDate(2026, 2, 28) << "9:00 AM";
        QTest::newRow("leap 1 Mar -1 day") << QDate(2028, 3, 1) << "9:00 AM" << "1 Day" << QDate(2028, 2, 29) << "9:00 AM";
        QTest::newRow("2 weeks") << QDate(2026, 3, 1) << "9:00 AM" << "2 Weeks" << QDate(2026, 2, 15) << "9:00 AM";
        QTest::newRow("1 Jan -3 days") << QDate(2027, 1, 1) << "10:15 PM" << "3 Days" << QDate(2026, 12, 29) << "10:15 PM";
        QTest::newRow("1 week") << QDate(2026, 4, 3) << "6:45 PM" << "1 Week" << QDate(2026, 3, 27) << "6:45 PM";
        QTest::newRow("2 days") << QDate(2026, 5, 1) << "12:00 AM" << "2 Days" << QDate(2026, 4, 29) << "12:00 AM";
        // Across the spring clock change: plain minutes, no hour lost or gained.
        QTest::newRow("DST night") << QDate(2026, 3, 29) << "3:30 AM" << "2 Hr" << QDate(2026, 3, 29) << "1:30 AM";
        QTest::newRow("1 Mar midnight -5") << QDate(2026, 3, 1) << "12:00 AM" << "5 Min" << QDate(2026, 2, 28) << "11:55 PM";
        // An empty time counts as midnight, so one hour earlier is 11 PM on the previous day.
        QTest::newRow("no time -1h") << d << "" << "1 Hr" << d.addDays(-1) << "11:00 PM";
    }
    void moment() {
        QFETCH(QDate, start);
        QFETCH(QString, time);
        QFETCH(QString, lead);
        QFETCH(QDate, date);
        QFETCH(QString, remTime);
        // The text goes through ParseTimeText, ReminderMoment and TimeText in turn, so a failing
        // row can come from any of the three.
        const auto m = modReminders::ReminderMoment(start, modReminders::ParseTimeText(time), lead);
        // QVERIFY leaves the slot on failure, so the optional is not dereferenced below when it is
        // empty.
        QVERIFY(m.has_value());
        QCOMPARE(m->date, date);
        QCOMPARE(modReminders::TimeText(m->time), remTime);
    }

    void noLeadNoMoment() {
        QVERIFY(!modReminders::ReminderMoment(QDate(2026, 3, 1), QTime(9, 0), "<Select>"));
        QVERIFY(!modReminders::ReminderMoment(QDate(2026, 3, 1), QTime(9, 0), ""));
        // A missing date gives no moment, unlike a missing time, which moment_data expects to
        // work.
        QVERIFY(!modReminders::ReminderMoment(QDate(), QTime(9, 0), "5 Min"));
    }

    void timeTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("time");
        QTest::newRow("midnight") << "12:00 AM" << QTime(0, 0);
        QTest::newRow("noon") << "12:00 PM" << QTime(12, 0);
        QTest::newRow("morning") << "9:05 AM" << QTime(9, 5);
        QTest::newRow("evening") << "11:59 PM" << QTime(23, 59);
    }
    void timeTexts() {
        QFETCH(QString, text);
        QFETCH(QTime, time);
        QCOMPARE(modReminders::TimeText(time), text);
        QCOMPARE(modReminders::ParseTimeText(text), time);
        // One leading zero is accepted before a single-digit hour: "09:05 AM" has its colon at
        // index 1 before the zero is added. "012:00 AM" has three hour digits and must give an
        // invalid time, which equals QTime().
        QCOMPARE(modReminders::ParseTimeText("0" + text), text.indexOf(':') == 1 ? time : QTime());
        QVERIFY(!modReminders::ParseTimeText("13:00 PM").isValid());
        QVERIFY(!modReminders::ParseTimeText("nonsense").isValid());
    }

    // Ticked twice: one row, moved, pending again even after it was shown.
    void writeMovesTheOneRow() {
        TestEnv env;
        const Moment a{QDate(2026, 3, 10), QTime(9, 45)};
        const long ref = modReminders::WriteReminder(g_dbLocal, "AP", 7, a);
        QVERIFY(ref > 0);
        QCOMPARE(modReminders::FindReminder(g_dbLocal, "AP", 7), ref);
        // Completing the row first gives the last check its meaning; otherwise the flag would
        // merely still hold its initial value.
        QVERIFY(modReminders::MarkCompleted(g_dbLocal, ref));
        const Moment b{QDate(2026, 3, 11), QTime(14, 5)};
        QCOMPARE(modReminders::WriteReminder(g_dbLocal, "AP", 7, b), ref);
        const QList<Row> r = rows("fkApptID", 7, "AP");
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].date, b.date);
        QCOMPARE(r[0].time, b.time);
        QVERIFY(!r[0].completed);
    }

    // Duplicates left by earlier saves are folded into one.
    void writeFoldsDuplicates() {
        TestEnv env;
        const long first = addRow("AP", "fkApptID", 3, QDate(2026, 3, 1), QTime(8, 0));
        addRow("AP", "fkApptID", 3, QDate(2026, 3, 2), QTime(8, 0));
        // The lower RefNum survives, so a number handed out for the first row stays valid after
        // the fold.
        QCOMPARE(modReminders::WriteReminder(g_dbLocal, "AP", 3, {QDate(2026, 3, 5), QTime(7, 0)}), first);
        QCOMPARE(rows("fkApptID", 3, "AP").size(), 1);
    }

    // The kind is part of the look-up: a to-do and a consultant to-do may share a key.
    void kindsAreSeparate() {
        TestEnv env;
        const long td = modReminders::WriteReminder(g_dbLocal, "TD", 5, {QDate(2026, 3, 5), QTime(7, 0)});
        const long tc = modReminders::WriteReminder(g_dbLocal, "TC", 5, {QDate(2026, 3, 6), QTime(8, 0)});
        const long ap = modReminders::WriteReminder(g_dbLocal, "AP", 5, {QDate(2026, 3, 7), QTime(9, 0)});
        QVERIFY(td != tc && tc != ap && td != ap);
        // TD and TC both keep their key in fkToDoID, so with key 5 in each only the Type column
        // tells these rows apart.
        QCOMPARE(rows("fkToDoID", 5, "TD").size(), 1);
        QCOMPARE(rows("fkToDoID", 5, "TC").size(), 1);
        // The return value is the number of rows removed. Afterwards FindReminder gives 0 for the
        // deleted kind, its answer for no row.
        QCOMPARE(modReminders::DeleteReminders(g_dbLocal, "TD", 5), 1);
        QCOMPARE(modReminders::FindReminder(g_dbLocal, "TD", 5), 0L);
        QCOMPARE(modReminders::FindReminder(g_dbLocal, "TC", 5), tc);
        QCOMPARE(modReminders::FindReminder(g_dbLocal, "AP", 5), ap);
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT fkToDoID, fkApptID FROM Remind WHERE RefNum = ?", {qlonglong(ap)});
        // The key column that does not belong to the kind stays null, so an appointment's row is
        // not picked up by a look-up on fkToDoID.
        QVERIFY(rs.isNull("fkToDoID"));
        QCOMPARE(rs.toLong("fkApptID"), 5LL);
    }

    void deleteTakesEveryRow() {
        TestEnv env;
        addRow("AP", "fkApptID", 9, QDate(2026, 3, 1), QTime(8, 0));
        // A completed row is deleted too, which is why the count below is 2; key 10 is there to
        // show that other items are left alone.
        addRow("AP", "fkApptID", 9, QDate(2026, 3, 2), QTime(8, 0), true);
        addRow("AP", "fkApptID", 10, QDate(2026, 3, 2), QTime(8, 0));
        QCOMPARE(modReminders::DeleteReminders(g_dbLocal, "AP", 9), 2);
        QVERIFY(rows("fkApptID", 9, "AP").isEmpty());
        QCOMPARE(rows("fkApptID", 10, "AP").size(), 1);
    }

    void unknownKindRefused() {
        TestEnv env;
        // Only a VbError passes: returning normally or throwing another type fails the test.
        QVERIFY_THROWS_EXCEPTION(VbError, modReminders::WriteReminder(g_dbLocal, "XX", 1, {QDate(2026, 3, 1), QTime()}));
    }

    void dueInRange() {
        TestEnv env;
        const QDate d(2026, 3, 10);
        const long a = addRow("AP", "fkApptID", 1, d, QTime(9, 0));
        const long b = addRow("TD", "fkToDoID", 2, d, QTime(9, 2));
        // Inserted last but due before b, so the expected order a, c, b shows sorting by time and
        // not by RefNum.
        const long c = addRow("TC", "fkToDoID", 3, d, QTime(9, 1));
        addRow("AP", "fkApptID", 4, d, QTime(9, 1), true);      // completed
        addRow("AP", "fkApptID", 5, d.addDays(1), QTime(9, 1));  // another day
        addRow("AP", "fkApptID", 6, d, QTime(9, 3));             // later
        // The start is inclusive, since a is due at exactly 9:00. The end at 9:02:59 takes in the
        // whole minute of b and leaves out the row at 9:03.
        const auto due = modReminders::DueReminders(g_dbLocal, d, QTime(9, 0), QTime(9, 2, 59));
        QCOMPARE(due.size(), 3);
        QCOMPARE(due[0].remindID, a);
        QCOMPARE(due[0].apptID, 1L);
        QCOMPARE(due[0].type, QString("AP"));
        QCOMPARE(due[1].remindID, c);
        QCOMPARE(due[1].toDoID, 3L);
        QCOMPARE(due[2].remindID, b);
        QCOMPARE(due[2].type, QString("TD"));
        QVERIFY(modReminders::AnyPending(g_dbLocal, d));
        // Two days ahead is used because the next day does hold a pending row, the one for key 5.
        QVERIFY(!modReminders::AnyPending(g_dbLocal, d.addDays(2)));
    }

    // A minute written by the query dialect's literal matches one written through a bound time.
    void dialectLiteralMatches() {
        TestEnv env;
        modReminders::WriteReminder(g_dbLocal, "AP", 1, {QDate(2026, 3, 10), QTime(21, 45)});
        // Date literals between # signs are month first, so this is 10 March. The equality on
        // RemTime finds the row only if 9:45 PM as a literal and the bound QTime(21, 45) come out
        // as the same stored value.
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT RefNum FROM Remind WHERE RemDate = #03/10/2026# AND RemTime = #9:45 PM#");
        QVERIFY(!rs.eof());
    }
};

VK_TEST_MAIN(TestReminders)
#include "tst_reminders.moc"
