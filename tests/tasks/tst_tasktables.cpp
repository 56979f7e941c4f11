// The to-do and note table logic: what a save writes and keeps, the reminder
// rows a to-do keeps, and deletes.
#include <QtTest>
#include "vktest.h"

#include "foundation/modGeneral.h"
#include "tasks/modNotes.h"
#include "tasks/modToDo.h"
#include "testenv.h"

using namespace modGeneral;

namespace {
// A to-do's reminder rows as "date|h:nn AMPM|type|completed", oldest first.
QStringList reminders(long key, const QString& type = "TD") {
    // Completed is folded into a word so that a whole row compares as one string. An empty list
    // means the to-do has no row of this type.
    QStringList out;
    dao::Recordset rs = g_dbLocal.openRecordset(
        "SELECT RemDate, RemTime, Type, Completed FROM Remind WHERE fkToDoID = ? AND Type = ? ORDER BY RefNum",
        {qlonglong(key), type});
    for (; !rs.eof(); rs.moveNext())
        out << QString("%1|%2|%3|%4")
                   .arg(rs.dateTime("RemDate").date().toString("yyyy-MM-dd"),
                        rs.dateTime("RemTime").time().toString("h:mm AP"), rs.text("Type"),
                        rs.flag("Completed") ? "done" : "pending");
    return out;
}
// Counts the rows of a query, so a test can assert presence or absence without reading fields.
int rows(const QString& sql, const QVariantList& params = {}) {
    dao::Recordset rs = g_dbLocal.openRecordset(sql, params);
    return rs.recordCount();
}
// An empty lead leaves the reminder box unticked, any other text ticks it. The due time doubles as
// the base the lead is counted back from, and a null time leaves both unset.
modToDo::Entry entry(const QString& subject, const QDate& due, const QTime& time, const QString& lead = QString()) {
    modToDo::Entry e;
    e.subject = subject;
    e.dueDate = due;
    e.dueTime = time;
    e.reminderBase = time;
    e.remind = !lead.isEmpty();
    e.remAmt = lead;
    return e;
}
}  // namespace

// Calls modToDo and modNotes directly, without a dialog, then reads the tables back through Load
// or plain SQL. Save takes key 0 for a new row and returns the key, which the later saves, loads
// and deletes of a test pass on. Some tests alter rows by SQL between two calls to imitate a
// reminder already shown or a row removed elsewhere. The environment is rebuilt for each test, so
// rows and triggers do not leak.
class TestTaskTables : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    // The lead is taken off date and time together, so it can cross midnight: 12:20 AM on 14 March
    // less 30 minutes is 11:50 PM on the 13th. Two weeks keep the time and go back to 28 February,
    // as 2026 is no leap year. Without a due time the count starts at midnight, so one hour gives
    // 11:00 PM the day before.
    void reminderMoment_data() {
        QTest::addColumn<QTime>("due");
        QTest::addColumn<QString>("lead");
        QTest::addColumn<QString>("expected");
        QTest::newRow("9:30 15 Min") << QTime(9, 30) << "15 Min" << "2026-03-14|9:15 AM|TD|pending";
        QTest::newRow("9:00 10 Min") << QTime(9, 0) << "10 Min" << "2026-03-14|8:50 AM|TD|pending";
        QTest::newRow("12:15 AM 5 Min") << QTime(0, 15) << "5 Min" << "2026-03-14|12:10 AM|TD|pending";
        QTest::newRow("midnight 5 Min") << QTime(0, 0) << "5 Min" << "2026-03-13|11:55 PM|TD|pending";
        QTest::newRow("12:20 AM 30 Min") << QTime(0, 20) << "30 Min" << "2026-03-13|11:50 PM|TD|pending";
        QTest::newRow("1:30 AM 2 Hr") << QTime(1, 30) << "2 Hr" << "2026-03-13|11:30 PM|TD|pending";
        QTest::newRow("2 Weeks") << QTime(9, 30) << "2 Weeks" << "2026-02-28|9:30 AM|TD|pending";
        QTest::newRow("no time 1 Hr") << QTime() << "1 Hr" << "2026-03-13|11:00 PM|TD|pending";
    }
    void reminderMoment() {
        QFETCH(QTime, due);
        QFETCH(QString, lead);
        QFETCH(QString, expected);
        // One save must produce exactly one reminder row, as the comparison is with a list of one.
        const long key = modToDo::Save(modToDo::kToDo, 0, entry("Call back", QDate(2026, 3, 14), due, lead));
        QVERIFY(key > 0);
        QCOMPARE(reminders(key), QStringList{expected});
        // The join proves that the reminder points at the to-do just saved, and that the tick and
        // the lead text are stored on the to-do itself for the dialog to show again.
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT fkToDoID, Remind, RemAmt FROM ToDo, Remind "
                                                    "WHERE ToDo.RefNum = Remind.fkToDoID AND ToDo.RefNum = ?",
                                                    {qlonglong(key)});
        QVERIFY(!rs.eof());
        QCOMPARE(rs.toLong("fkToDoID"), qlonglong(key));
        QVERIFY(rs.flag("Remind"));
        QCOMPARE(rs.text("RemAmt"), lead);
    }

    // Untick, re-tick, delete: exactly one pending row while ticked, none after.
    void untickRetickDelete() {
        const QDate due(2026, 3, 14);
        // The first save yields a pending row for 9:15, that is 9:30 less 15 minutes.
        const long key = modToDo::Save(modToDo::kToDo, 0, entry("Dentist", due, QTime(9, 30), "15 Min"));
        QCOMPARE(reminders(key).size(), 1);
        // Shown meanwhile: the row is completed; a save with the box ticked makes it due again.
        g_dbLocal.execute("UPDATE Remind SET Completed = True WHERE fkToDoID = ?", {qlonglong(key)});
        // The changed lead moves the reminder to 8:30 and the completed mark is gone. A save that
        // only updated the time would leave the row done and it would never pop up.
        modToDo::Save(modToDo::kToDo, key, entry("Dentist", due, QTime(9, 30), "1 Hr"));
        QCOMPARE(reminders(key), QStringList{"2026-03-14|8:30 AM|TD|pending"});
        // Unticked: nothing is left to pop up.
        modToDo::Save(modToDo::kToDo, key, entry("Dentist", due, QTime(9, 30)));
        QCOMPARE(reminders(key), QStringList());
        // The tick on the to-do must be cleared along with the row, or the two tables would
        // disagree.
        QCOMPARE(rows("SELECT RefNum FROM ToDo WHERE RefNum = ? AND Remind = False", {qlonglong(key)}), 1);
        // Ticked again: one row, not a second one.
        modToDo::Save(modToDo::kToDo, key, entry("Dentist", due, QTime(9, 30), "5 Min"));
        // The 5 minute row for 9:25 has to give way to the 10 minute one for 9:20.
        modToDo::Save(modToDo::kToDo, key, entry("Dentist", due, QTime(9, 30), "10 Min"));
        QCOMPARE(reminders(key), QStringList{"2026-03-14|9:20 AM|TD|pending"});
        // Two stray rows of an older program: delete removes them all.
        g_dbLocal.execute("INSERT INTO Remind (RemDate, RemTime, fkToDoID, Type, Completed) VALUES (?, ?, ?, 'TD', False)",
                          {QDate(2026, 3, 1), QTime(8, 0), qlonglong(key)});
        // The 9:20 row and the inserted 8:00 row share this key and type, so the delete has to go
        // by those and not stop at one row.
        modToDo::Delete(modToDo::kToDo, key);
        QCOMPARE(rows("SELECT RefNum FROM ToDo WHERE RefNum = ?", {qlonglong(key)}), 0);
        QCOMPARE(reminders(key), QStringList());
    }

    // A consultant to-do with the same key keeps its own "TC" row.
    void consultantRowsAreLeftAlone() {
        // The two to-do tables number their rows separately, so one fkToDoID can belong to an item
        // in each. Type is what tells them apart, and both the unticking save and the delete must
        // filter on it.
        const long key = modToDo::Save(modToDo::kToDo, 0, entry("Mine", QDate(2026, 3, 14), QTime(9, 30), "15 Min"));
        g_dbLocal.execute("INSERT INTO Remind (RemDate, RemTime, fkToDoID, Type, Completed) VALUES (?, ?, ?, 'TC', False)",
                          {QDate(2026, 3, 14), QTime(9, 0), qlonglong(key)});
        modToDo::Save(modToDo::kToDo, key, entry("Mine", QDate(2026, 3, 14), QTime(9, 30)));
        QCOMPARE(reminders(key, "TC").size(), 1);
        modToDo::Delete(modToDo::kToDo, key);
        QCOMPARE(reminders(key, "TC").size(), 1);
        // The twin's table works the same way on its own rows.
        const long c = modToDo::Save(modToDo::kConsultantToDo, 0, entry("Theirs", QDate(2026, 3, 14), QTime(9, 30), "15 Min"));
        // The new key can equal the first one, in which case the row inserted by hand is listed
        // too. The list runs by RefNum, so the last entry is the one this save wrote.
        QCOMPARE(reminders(c, "TC").last(), QString("2026-03-14|9:15 AM|TC|pending"));
        modToDo::Delete(modToDo::kConsultantToDo, c);
        QCOMPARE(reminders(c, "TC"), QStringList());
        QCOMPARE(reminders(key, "TD"), QStringList());
    }

    // Values that are not set keep what is stored.
    void blanksKeepStoredValues() {
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (7, 'Lee, Ann')");
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName) VALUES (3, 'Roof')");
        modToDo::Entry e = entry("Order parts", QDate(2026, 4, 1), QTime(14, 0));
        e.textBody = "Ten boxes";
        e.contID = 7;
        e.projID = 3;
        e.urgent = true;
        const long key = modToDo::Save(modToDo::kToDo, 0, e);
        // This entry carries no text, contact, project or time, only a new subject and date. Those
        // two are replaced, and the rest must survive from the first save.
        modToDo::Entry again = entry("Order more parts", QDate(2026, 4, 2), QTime());
        modToDo::Save(modToDo::kToDo, key, again);
        modToDo::Stored s;
        QVERIFY(modToDo::Load(modToDo::kToDo, key, s));
        QCOMPARE(s.subject.toString(), QString("Order more parts"));
        QCOMPARE(s.textBody.toString(), QString("Ten boxes"));
        QCOMPARE(s.contID.toLongLong(), 7);
        QCOMPARE(s.projID.toLongLong(), 3);
        QCOMPARE(s.dueTime.toDateTime().time(), QTime(14, 0));
        QCOMPARE(s.dueDate.toDateTime().date(), QDate(2026, 4, 2));
        // The exception to keeping: urgent is a plain flag with no unset state, so the second
        // entry's false overwrites the stored true.
        QVERIFY(!s.urgent.toBool());
        // A new to-do with nothing set leaves them Null.
        const long bare = modToDo::Save(modToDo::kToDo, 0, entry("Bare", QDate(2026, 4, 2), QTime()));
        // s still holds contact 7 and the other values of the first to-do, so the Nulls also show
        // that Load overwrites every field checked here.
        QVERIFY(modToDo::Load(modToDo::kToDo, bare, s));
        QVERIFY(s.contID.isNull() && s.projID.isNull() && s.dueTime.isNull() && s.textBody.isNull());
    }

    void goneToDoWritesNothing() {
        const long key = modToDo::Save(modToDo::kToDo, 0, entry("Gone", QDate(2026, 4, 2), QTime(9, 0)));
        g_dbLocal.execute("DELETE * FROM ToDo WHERE RefNum = ?", {qlonglong(key)});
        try {
            // The key is not 0, so Save must update. It finds no row and raises an error instead
            // of quietly inserting the to-do again.
            modToDo::Save(modToDo::kToDo, key, entry("Gone", QDate(2026, 4, 2), QTime(9, 0), "5 Min"));
            QFAIL("no error");
        } catch (const VbError& e) {
            QCOMPARE(e.number, 3167);  // deleted by another program
        }
        // After the error there is neither a revived to-do nor an orphaned reminder, and the
        // transaction is closed, so later writes do not end up inside it.
        QCOMPARE(rows("SELECT RefNum FROM ToDo"), 0);
        QCOMPARE(reminders(key), QStringList());
        QVERIFY(!g_dbLocal.inTransaction());
        modToDo::Stored s;
        QVERIFY(!modToDo::Load(modToDo::kToDo, key, s));
    }

    // A failing reminder write leaves the to-do as it was.
    void reminderFailureRollsBack() {
        const long key = modToDo::Save(modToDo::kToDo, 0, entry("Keep", QDate(2026, 4, 2), QTime(9, 0)));
        g_dbLocal.executeNative("CREATE TRIGGER no_reminders BEFORE INSERT ON Remind BEGIN SELECT RAISE(ABORT, 'full'); END");
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 modToDo::Save(modToDo::kToDo, key, entry("Changed", QDate(2026, 4, 3), QTime(9, 0), "5 Min")));
        modToDo::Stored s;
        QVERIFY(modToDo::Load(modToDo::kToDo, key, s));
        QCOMPARE(s.subject.toString(), QString("Keep"));
        // The tick belongs to the same rollback: left set, it would promise a reminder that has no
        // row.
        QVERIFY(!s.remind.toBool());
    }

    void notes() {
        modNotes::Entry e;
        e.text = "Rang about the invoice";
        e.nType = "C";
        // The entry names no contact or project. Unlike a bare to-do, whose contact and project
        // stay Null, such a note stores 0 for both.
        const long general = modNotes::Save(modNotes::kNotes, 0, e);
        modNotes::Stored s;
        QVERIFY(modNotes::Load(modNotes::kNotes, general, s));
        // Unlinked: both keys stay 0 (the home page's general notes), and the row is stamped.
        QCOMPARE(s.contID.toLongLong(), 0);
        QCOMPARE(s.projID.toLongLong(), 0);
        QVERIFY(s.dateStamp.toDateTime().isValid());
        QCOMPARE(s.nType.toString(), QString("C"));
        // An edit with an empty text and no links keeps them; an e-mail row stays one.
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, ShownName, Setting) VALUES (7, 'I', 'Smith, Ann', 'Default')");
        // Links the note and turns it into an e-mail row behind the module's back, so that the
        // next save starts from values it did not write itself.
        g_dbLocal.execute("UPDATE Attach SET fkContID = 7, NType = 'E' WHERE RefNum = ?", {qlonglong(general)});
        modNotes::Entry edit;
        edit.nType = "E";
        edit.fav = true;
        // Only the type and the favourite mark are set on this entry. Text and contact must come
        // from the stored row.
        modNotes::Save(modNotes::kNotes, general, edit);
        QVERIFY(modNotes::Load(modNotes::kNotes, general, s));
        QCOMPARE(s.textBody.toString(), QString("Rang about the invoice"));
        QCOMPARE(s.contID.toLongLong(), 7);
        QCOMPARE(s.nType.toString(), QString("E"));
        QVERIFY(s.fav.toBool());
        modNotes::Delete(modNotes::kNotes, general);
        QVERIFY(!modNotes::Load(modNotes::kNotes, general, s));
        // As with to-dos, saving under a key whose row is gone throws and does not insert a new
        // note.
        QVERIFY_THROWS_EXCEPTION(VbError, modNotes::Save(modNotes::kNotes, general, edit));
    }
};

VK_TEST_MAIN(TestTaskTables)
#include "tst_tasktables.moc"
