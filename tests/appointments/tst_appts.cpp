// Storing and deleting appointments with their reminder rows and booked services.
#include <QTest>
#include "vktest.h"

#include "appointments/modAppts.h"
#include "appointments/modReminders.h"
#include "testenv.h"

using namespace modGeneral;

namespace {
// Steps through the records instead of wrapping the query in COUNT, so any SELECT can be passed as
// it is. The params fill its question marks in order.
int count(const QString& sql, const QVariantList& params = {}) {
    dao::Recordset rs = g_dbLocal.openRecordset(sql, params);
    int n = 0;
    for (; !rs.eof(); rs.moveNext()) ++n;
    return n;
}
// An appointment of contact 7, who is there (a save refuses a contact that is gone).
modAppts::Entry entry() {
    // Tests call this several times on one database, so the contact is added only the first time.
    // It uses g_dbLocal, so a TestEnv must already exist.
    if (count("SELECT ContID FROM Contacts WHERE ContID = 7") == 0)
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (7, 'Lee, Ann')");
    modAppts::Entry e;
    e.subject = QString("Check-up");
    e.dateFrom = e.dateTo = QDate(2026, 3, 12);
    e.timeFrom = QTime(10, 0);
    e.timeTo = QTime(11, 0);
    e.contID = 7;
    // The defaults the tests count on: 15 minutes before 10:00 puts the reminder at 9:45, and
    // three services are booked. Tests change single fields of the returned copy.
    e.remind = true;
    e.remAmt = "15 Min";
    e.services = QList<long>{3, 4, 5};
    return e;
}
}  // namespace

// There is no shared init: each test creates its own TestEnv before touching g_dbLocal, and the
// exact row counts rely on starting without appointments.
class TestAppts : public QObject {
    Q_OBJECT
private slots:
    // A new appointment's key is its own row's, also when a larger key appears with it.
    void newKeyIsTheRowsOwn() {
        TestEnv env;
        // The trigger adds a second appointment during the same insert, so key 1 would bring a row
        // 101. A Save that took the largest key as its own would return 101 and read back
        // "Shadow". The WHEN clause keeps the trigger from acting on its own row.
        g_dbLocal.executeNative("CREATE TRIGGER shadow AFTER INSERT ON Appts WHEN NEW.Subject = 'Check-up' BEGIN "
                                "INSERT INTO Appts (RefNum, Subject) VALUES (NEW.RefNum + 100, 'Shadow'); END");
        const long key = modAppts::Save(g_dbLocal, 0, entry());
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT Subject FROM Appts WHERE RefNum = ?", {qlonglong(key)});
        QCOMPARE(rs.text("Subject"), QString("Check-up"));
        // The services are written under the returned key too, not under the shadow row's.
        QCOMPARE(count("SELECT * FROM CApptServices WHERE ApptRefNum = ?", {qlonglong(key)}), 3);
    }

    void newWithReminderAndServices() {
        TestEnv env;
        const long key = modAppts::Save(g_dbLocal, 0, entry());
        QVERIFY(key > 0);
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM Appts WHERE RefNum = ?", {qlonglong(key)});
        QCOMPARE(rs.text("Subject"), QString("Check-up"));
        QCOMPARE(rs.toLong("fkContID"), 7LL);
        // What the entry leaves unset is not stored alike: project and status become Null, while
        // the consultant becomes 0.
        QVERIFY(rs.isNull("fkProjID"));
        QCOMPARE(rs.toLong("ConsultantID"), 0LL);
        QCOMPARE(rs.dateTime("TimeFrom").time(), QTime(10, 0));
        QCOMPARE(rs.text("RemAmt"), QString("15 Min"));
        QVERIFY(rs.flag("Remind"));
        QVERIFY(rs.isNull("StatusRefNum"));
        rs.close();
        dao::Recordset r = g_dbLocal.openRecordset("SELECT * FROM Remind WHERE fkApptID = ?", {qlonglong(key)});
        QCOMPARE(r.dateTime("RemDate").date(), QDate(2026, 3, 12));
        // 10:00 less 15 minutes, on the day of the appointment.
        QCOMPARE(r.dateTime("RemTime").time(), QTime(9, 45));
        QCOMPARE(r.text("Type"), QString("AP"));
        QVERIFY(!r.flag("Completed"));
        r.close();
        QCOMPARE(modAppts::BookedServices(g_dbLocal, key), QList<long>({3, 4, 5}));
        // Each service row also carries the appointment's contact.
        QCOMPARE(count("SELECT * FROM CApptServices WHERE ApptRefNum = ? AND fkContID = 7", {qlonglong(key)}), 3);
    }

    // Times sort and compare chronologically as stored.
    void timesSortByTheClock() {
        TestEnv env;
        modAppts::Entry a = entry(), b = entry();
        a.timeFrom = QTime(10, 0);
        // The nine o'clock entry is saved second, so insertion order cannot give the right answer.
        // Neither can times stored as plain text without a leading zero, where "10:00" sorts
        // before "9:00".
        b.timeFrom = QTime(9, 0);
        a.subject = QString("ten");
        b.subject = QString("nine");
        modAppts::Save(g_dbLocal, 0, a);
        modAppts::Save(g_dbLocal, 0, b);
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT Subject FROM Appts ORDER BY TimeFrom");
        QCOMPARE(rs.text("Subject"), QString("nine"));
    }

    void editKeepsUntouchedColumnsAndOneReminder() {
        TestEnv env;
        const long key = modAppts::Save(g_dbLocal, 0, entry());
        // Marks the reminder as done, so the check below can see that saving the edit makes it due
        // again.
        g_dbLocal.execute("UPDATE Remind SET Completed = True");
        modAppts::Entry e = entry();
        e.contID = 0;                 // a blank contact writes nothing
        e.services.reset();           // services untouched
        // One day before 12 March is 11 March, the date the reminder query asks for.
        e.remAmt = "1 Day";
        e.statusRefNum = 2;
        QCOMPARE(modAppts::Save(g_dbLocal, key, e), key);
        QCOMPARE(count("SELECT * FROM Appts"), 1);
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT fkContID, StatusRefNum FROM Appts WHERE RefNum = ?", {qlonglong(key)});
        QCOMPARE(rs.toLong("fkContID"), 7LL);
        QCOMPARE(rs.toLong("StatusRefNum"), 2LL);
        rs.close();
        QCOMPARE(count("SELECT * FROM Remind WHERE fkApptID = ? AND Completed = False AND RemDate = #03/11/2026#", {qlonglong(key)}), 1);
        // Counted without a condition, so an old reminder left beside the new one would be
        // noticed.
        QCOMPARE(count("SELECT * FROM Remind"), 1);
        // An unset service list means leave the bookings alone, so the original three remain.
        QCOMPARE(modAppts::BookedServices(g_dbLocal, key).size(), 3);
    }

    // Unticked: no reminder row stays; ticked again: exactly one.
    void untickAndRetick() {
        TestEnv env;
        const long key = modAppts::Save(g_dbLocal, 0, entry());
        modAppts::Entry e = entry();
        e.remind = false;
        modAppts::Save(g_dbLocal, key, e);
        QCOMPARE(count("SELECT * FROM Remind"), 0);
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT Remind FROM Appts WHERE RefNum = ?", {qlonglong(key)});
        QVERIFY(!rs.flag("Remind"));
        rs.close();
        // Saved twice on purpose: the first save brings the reminder back, the second would show a
        // Save that adds another row each time.
        modAppts::Save(g_dbLocal, key, entry());
        modAppts::Save(g_dbLocal, key, entry());
        QCOMPARE(count("SELECT * FROM Remind WHERE fkApptID = ?", {qlonglong(key)}), 1);
    }

    void leadTimeRequiredWithReminder() {
        TestEnv env;
        modAppts::Entry e = entry();
        // The text is no lead time, so with the reminder ticked Save throws. The counts below show
        // that neither the appointment nor a reminder was stored.
        e.remAmt = "<Select>";
        QVERIFY_THROWS_EXCEPTION(VbError, modAppts::Save(g_dbLocal, 0, e));
        QCOMPARE(count("SELECT * FROM Appts"), 0);
        QCOMPARE(count("SELECT * FROM Remind"), 0);
    }

    void missingRowIsNotAdded() {
        TestEnv env;
        // A key without a row makes Save return 0; it does not fall back to inserting, and no
        // reminder is left pointing at nothing.
        QCOMPARE(modAppts::Save(g_dbLocal, 99, entry()), 0L);
        QCOMPARE(count("SELECT * FROM Appts"), 0);
        QCOMPARE(count("SELECT * FROM Remind"), 0);
    }

    // A failure after the appointment row was stored leaves nothing behind.
    void failureRollsBackEverything_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<long>("existing");
        // The first column names the table whose insert is made to fail, the second whether an
        // appointment is stored beforehand and then edited.
        QTest::newRow("services, new") << "CApptServices" << 0L;
        QTest::newRow("reminder, new") << "Remind" << 0L;
        QTest::newRow("services, edit") << "CApptServices" << 1L;
    }
    void failureRollsBackEverything() {
        QFETCH(QString, table);
        QFETCH(long, existing);
        TestEnv env;
        long key = 0;
        if (existing) {
            modAppts::Entry first = entry();
            // The earlier state is kept unlike the edit: no reminder and only service 9. Anything
            // the failed edit left behind then changes a count below.
            first.remind = false;
            first.services = QList<long>{9};
            key = modAppts::Save(g_dbLocal, 0, first);
        }
        // Created after the first save, which must succeed. From here each insert into the chosen
        // table aborts, while the appointment row itself can still be written.
        g_dbLocal.executeNative("CREATE TRIGGER failing BEFORE INSERT ON " + table + " BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        modAppts::Entry e = entry();
        e.subject = QString("changed");
        QVERIFY_THROWS_EXCEPTION(std::exception, modAppts::Save(g_dbLocal, key, e));
        // A transaction left open would take in later writes, so the error path has to end it.
        QVERIFY(!g_dbLocal.inTransaction());
        QCOMPARE(count("SELECT * FROM Appts"), existing ? 1 : 0);
        QCOMPARE(count("SELECT * FROM Appts WHERE Subject = 'changed'"), 0);
        QCOMPARE(count("SELECT * FROM Remind"), 0);
        // For the edit, one row means the booking of service 9 survived, although the new entry
        // asks for services 3, 4 and 5.
        QCOMPARE(count("SELECT * FROM CApptServices"), existing ? 1 : 0);
    }

    void deleteTakesReminderRowsAndServices() {
        TestEnv env;
        const long key = modAppts::Save(g_dbLocal, 0, entry());
        // A twin with the same contact, times and services. Only its key differs, so a delete
        // matching on anything else would take its rows too.
        const long other = modAppts::Save(g_dbLocal, 0, entry());
        // A second row left by an older save of the same appointment goes too.
        g_dbLocal.execute("INSERT INTO Remind (RemDate, RemTime, fkApptID, Type, Completed) VALUES (#03/01/2026#, #8:00 AM#, ?, 'AP', False)",
                          {qlonglong(key)});
        modAppts::Delete(g_dbLocal, key);
        QCOMPARE(count("SELECT * FROM Appts WHERE RefNum = ?", {qlonglong(key)}), 0);
        QCOMPARE(count("SELECT * FROM Remind WHERE fkApptID = ?", {qlonglong(key)}), 0);
        QCOMPARE(count("SELECT * FROM CApptServices WHERE ApptRefNum = ?", {qlonglong(key)}), 0);
        // The twin keeps its one reminder and three services.
        QCOMPARE(count("SELECT * FROM Remind WHERE fkApptID = ?", {qlonglong(other)}), 1);
        QCOMPARE(count("SELECT * FROM CApptServices WHERE ApptRefNum = ?", {qlonglong(other)}), 3);
    }
};

VK_TEST_MAIN(TestAppts)
#include "tst_appts.moc"
