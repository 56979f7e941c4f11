// The consultants' data module without windows: a view's rows, new consultants
// and their keys, the working schedule, and what the consultant record reads
// and writes.
#include <QTest>
#include "vktest.h"

#include "consfixture.h"
#include "consultants/modConsultants.h"
#include "pagedkeys.h"
#include "sqltrace.h"
#include "foundation/linkedrows.h"
#include "foundation/schemaupgrade.h"
#include "testenv.h"

using namespace modGeneral;

namespace {
// Every write to the table fails from now on.
void refuseWrites(const QString& table) {
    // A SQLite trigger covers one operation, so each of the three gets its own, named after
    // operation and table. Being BEFORE triggers that abort, they leave the stored rows as they
    // were. Nothing here drops them, so a test calls this after its successful writes.
    for (const char* op : {"INSERT", "UPDATE", "DELETE"})
        g_dbLocal.executeNative(QString("CREATE TRIGGER refuse_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, "
                                        "'refused'); END")
                                    .arg(table, op));
}

// Each row written also writes a later one, so that the largest key is not the row's own.
void echoInserts(const QString& table, const QString& marker, const QString& values) {
    // The WHEN clause stops the echo row from echoing itself, and IS NOT lets a row with a Null
    // marker fire the trigger too. A row stored with RefNum 1 brings along row 101, so code that
    // took the largest key for its own would report 101. The third argument goes in as SQL text,
    // so it must carry its own quotes: "'echo'".
    g_dbLocal.executeNative(QString("CREATE TRIGGER echo_%1 AFTER INSERT ON %1 WHEN NEW.%2 IS NOT 'echo' BEGIN "
                                    "INSERT INTO %1 (RefNum, %2) VALUES (NEW.RefNum + 100, %3); END")
                                .arg(table, marker, values));
}

QStringList names(const QVector<modConsultants::ListRow>& rows) {
    QStringList out;
    for (const auto& r : rows) out << r.shownName;
    return out;
}
}  // namespace

namespace {
// The consultant's linked contacts as the record lists them, in list order.
QVector<modConsultants::LinkedContact> linkedContacts(long consultant) {
    // The list supplies only the keys, in display order. The details come from a second call into
    // a hash, which has no order of its own, so the keys are walked again to build the result.
    paged::PagedList list(g_dbLocal, modConsultants::LinkedContactsSource(consultant), {}, "test");
    list.newChance();
    const QVector<qlonglong> keys = readForwards(list);
    const QHash<qlonglong, modConsultants::LinkedContact> links =
        modConsultants::LinkedContactsOf(g_dbLocal, consultant, keys);
    QVector<modConsultants::LinkedContact> out;
    // A key missing from the hash would give a blank entry rather than a shorter list, so a lost
    // link shows up in the compared names, not in the size.
    for (qlonglong k : keys) out << links.value(k);
    return out;
}
}  // namespace

// Each test builds its own TestEnv and counts on empty tables, as the expected first key of 1 and
// the counts of 0 show. A slot ending in _data supplies the rows for the test of the same name.
class TestModConsultants : public QObject {
    Q_OBJECT
private slots:
    // The expected count can be larger than the list, because a consultant without a shown name is
    // counted but not listed. Default has Adams, Brown and the nameless one, so 2 rows and a count
    // of 3; All Contacts adds Hale, so 3 rows and 4.
    void viewRows_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("counted");
        QTest::newRow("Default") << "Default" << QStringList({"Adams, Ann", "Brown, Bob"}) << 3;
        QTest::newRow("Hidden") << "Hidden" << QStringList({"Hale, Hugh"}) << 1;
        QTest::newRow("All Contacts") << "All Contacts" << QStringList({"Adams, Ann", "Brown, Bob", "Hale, Hugh"}) << 4;
        QTest::newRow("Private") << "Private" << QStringList() << 0;
    }
    void viewRows() {
        QFETCH(QString, view);
        QFETCH(QStringList, expected);
        QFETCH(int, counted);
        TestEnv env;
        // Brown is stored before Adams, so the order of insertion would not give the expected
        // list.
        cfx::consultant(2, "Brown, Bob", "Default", "Nurse");
        cfx::consultant(1, "Adams, Ann");
        cfx::consultant(3, QVariant(), "Default");  // counts, but no row
        cfx::consultant(4, "Hale, Hugh", "Hidden");
        cfx::child("CPhoneConsult", 2, "Home", "PhoneNum", "555 1000");
        cfx::child("CPhoneConsult", 2, "Home", "PhoneNum", "555 2000");
        cfx::child("CAddressConsult", 2, "Home", "City", "Perth");
        // Starts at -1 so that a count never written cannot pass for the 0 expected of the Private
        // view.
        int n = -1;
        const QVector<modConsultants::ListRow> rows = modConsultants::ViewRows(g_dbLocal, view, &n);
        QCOMPARE(names(rows), expected);
        QCOMPARE(n, counted);
        // The details are checked only in the views that list consultant 2, which are Default and
        // All Contacts; in the other two the loop compares nothing.
        for (const auto& r : rows)
            if (r.key == 2) {
                QCOMPARE(r.jobTitle, QString("Nurse"));
                QCOMPARE(r.phone, QString("555 1000"));  // the first one stored
                QCOMPARE(r.city, QString("Perth"));
            }
    }

    // A new key is above every consultant key still held, also by rows of a deleted consultant.
    void newConsultantTakesTheNextKey() {
        TestEnv env;
        // With no consultants at all, numbering starts at 1.
        QCOMPARE(modConsultants::NextConsultantKey(g_dbLocal), 1L);
        cfx::consultant(4, "Old, One");
        // A consultant deleted since: the delete leaves the appointments booked with them.
        cfx::consultant(9, "Gone, Gil");
        // This appointment is the only thing still holding key 9 after the delete. The largest key
        // left in Consultants is 4, so looking there alone would hand out 5, and the new
        // consultant would inherit the appointment of the deleted one.
        g_dbLocal.execute("INSERT INTO Appts (Subject, ConsultantID) VALUES ('x', 9)");
        g_dbLocal.execute("DELETE FROM Consultants WHERE ContID = 9");
        const long key = modConsultants::AddConsultant(
            g_dbLocal, {"Dr", "Jane", "", "Doe", "PhD", "Dr Jane Doe PhD", "Doe, Jane"});
        QCOMPARE(key, 10L);
        QCOMPARE(cfx::column(10, "ShownName"), QString("Doe, Jane"));
        QCOMPARE(cfx::column(10, "Setting"), QString("Default"));
        // An empty name part is stored as Null, not as empty text.
        QCOMPARE(cfx::column(10, "Middle"), QString("<null>"));
        QCOMPARE(cfx::count("SELECT * FROM Lookup WHERE ItemID = 'PRE' AND Description = 'Dr'"), 1);
        QCOMPARE(cfx::count("SELECT * FROM Lookup WHERE ItemID = 'SUFF' AND Description = 'PhD'"), 1);
        // The same prefix again adds no second pick-list item.
        QCOMPARE(modConsultants::AddConsultant(g_dbLocal, {"Dr", "Jo", "", "Roe", "", "Dr Jo Roe", "Roe, Jo"}), 11L);
        // Jane's prefix made the item and Jo's found it there. Jo's empty suffix is accepted as
        // well, and her key follows on from 10.
        QCOMPARE(cfx::count("SELECT * FROM Lookup WHERE ItemID = 'PRE' AND Description = 'Dr'"), 1);
    }

    // A failed pick-list write leaves no consultant behind.
    void failedAddLeavesNothing() {
        TestEnv env;
        // Only the pick-list table refuses, so the consultant's own row could be written. The
        // count of 0 below therefore holds only if the add is undone as a whole.
        g_dbLocal.executeNative(
            "CREATE TRIGGER refuse BEFORE INSERT ON Lookup BEGIN SELECT RAISE(ABORT, 'refused'); END");
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 modConsultants::AddConsultant(g_dbLocal, {"Dr", "A", "", "B", "", "Dr A B", "B, A"}));
        QCOMPARE(cfx::count("SELECT * FROM Consultants"), 0);
    }

    // Each own column the record edits lands in the consultant's row; a key no row has
    // comes back as "No current record." and writes nothing.
    void profileColumns_data() {
        // The column travels as an int and is cast back to the enum in the test, so the data table
        // needs built-in types only.
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("name");
        QTest::newRow("FullName") << int(modConsultants::Column::FullName) << "FullName";
        QTest::newRow("CompName") << int(modConsultants::Column::CompName) << "CompName";
        QTest::newRow("JobTitle") << int(modConsultants::Column::JobTitle) << "JobTitle";
        QTest::newRow("Setting") << int(modConsultants::Column::Setting) << "Setting";
    }
    void profileColumns() {
        QFETCH(int, column);
        QFETCH(QString, name);
        TestEnv env;
        cfx::consultant(3, "Berg, Anna", "Default", "Nurse");
        // A second consultant with different values shows that the update is limited to the key
        // given.
        cfx::consultant(4, "Other, Olga", "Hidden", "Clerk");
        const auto col = modConsultants::Column(column);
        // The apostrophe would end a quoted SQL text too early if the value were pasted into the
        // statement. An empty result means success.
        QCOMPARE(modConsultants::SetColumn(g_dbLocal, 3, col, "O'Neil&Co"), std::nullopt);
        QCOMPARE(cfx::column(3, name), QString("O'Neil&Co"));
        QVERIFY(cfx::column(4, name) != "O'Neil&Co");
        const modConsultants::Profile p = modConsultants::LoadProfile(g_dbLocal, 3);
        // Picks the profile field that belongs to the column under test, with setting as the last
        // case, so the value is checked through LoadProfile as well as in the table.
        const QString shown = name == "FullName" ? p.fullName : name == "CompName" ? p.compName
                              : name == "JobTitle" ? p.jobTitle : p.setting;
        QCOMPARE(shown, QString("O'Neil&Co"));
        QCOMPARE(p.shownName, QString("Berg, Anna"));

        // An update that matches no row is no error to SQL, so SetColumn has to report it itself.
        // It returns the failure, while LoadProfile below throws a VbError with the same number.
        const modConsultants::Failure missing = modConsultants::SetColumn(g_dbLocal, 9, col, "x");
        QVERIFY(missing);
        QCOMPARE(missing->number, linkedrows::kGoneError);
        QCOMPARE(missing->description, QString("This consultant no longer exists."));
        QCOMPARE(cfx::count("SELECT * FROM Consultants WHERE ContID = 9"), 0);
        try {
            (void)modConsultants::LoadProfile(g_dbLocal, 9);
            QFAIL("a consultant no row has was read");
        } catch (const VbError& e) {
            QCOMPARE(e.number, linkedrows::kGoneError);
        }

        // Comes last because the triggers stay in place. The failure passes on the database's own
        // message, and the column keeps the value written earlier.
        refuseWrites("Consultants");
        const modConsultants::Failure refused = modConsultants::SetColumn(g_dbLocal, 3, col, "later");
        QVERIFY(refused);
        QVERIFY2(refused->description.contains("refused"), qPrintable(refused->description));
        QCOMPARE(cfx::column(3, name), QString("O'Neil&Co"));
    }

    // A note or call lands under the consultant with the day's stamp, and its key is the
    // row just written, also when a later row exists by then.
    void historyItemKeyIsTheRowWritten() {
        TestEnv env;
        cfx::consultant(3, "Berg, Anna");
        // From here each stored note is followed by a row with a key 100 higher, so the key
        // returned must be that of the insert itself, not the table's largest.
        echoInserts("AttachConsult", "TextBody", "'echo'");
        const modConsultants::Added a =
            modConsultants::AddHistoryItem(g_dbLocal, 3, "C", "Rang about\r\nthe roster", QDate(2026, 3, 9));
        QCOMPARE(a.error, std::nullopt);
        QVERIFY(a.key > 0);
        // Exactly one later row proves that the echo was written, without which the check of the
        // key would mean little.
        QCOMPARE(cfx::count("SELECT * FROM AttachConsult WHERE RefNum > ?", {qlonglong(a.key)}), 1);
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM AttachConsult WHERE RefNum = ?", {qlonglong(a.key)});
        QCOMPARE(rs.text("TextBody"), QString("Rang about\r\nthe roster"));
        QCOMPARE(rs.toLong("fkContID"), 3LL);
        QCOMPARE(rs.text("NType"), QString("C"));
        // The stamp holds the day only, with the time at midnight.
        QCOMPARE(rs.dateTime("DateStamp"), QDateTime(QDate(2026, 3, 9), QTime(0, 0)));
        rs.close();
        // The echo row sets no fkContID, so it belongs to no consultant and the history lists one
        // item.
        const QVector<modConsultants::HistoryItem> listed = modConsultants::History(g_dbLocal, 3);
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed[0].key, a.key);
        QCOMPARE(listed[0].kind, QString("C"));

        refuseWrites("AttachConsult");
        const modConsultants::Added refused = modConsultants::AddHistoryItem(g_dbLocal, 3, "N", "lost", QDate(2026, 3, 9));
        QVERIFY(refused.error);
        // A failed add gives key 0 together with an error. LinkContact also gives key 0 for a
        // contact already linked, so callers need the error to tell a failure.
        QCOMPARE(refused.key, 0L);
        QCOMPARE(cfx::count("SELECT * FROM AttachConsult WHERE TextBody = 'lost'"), 0);
    }

    // A link takes the contact's shown name of now and an empty memo, once per contact;
    // the list reads it with the contact's home phone and personal e-mail.
    void linksWrittenOncePerContact() {
        TestEnv env;
        cfx::consultant(3, "Berg, Anna");
        cfx::consultant(4, "Other, Olga");
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName, FullName) VALUES (20, 'Smith, John', 'John Smith')");
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName, FullName) VALUES (21, 'Adams, Zoe', 'Zoe Adams')");
        // The work number is stored before the home number, so taking the contact's first phone
        // row would give 555 9999 instead of 555 0020.
        g_dbLocal.execute("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (20, 'Work', '555 9999')");
        g_dbLocal.execute("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (20, 'Home', '555 0020')");
        g_dbLocal.execute("INSERT INTO CEMail (fkContID, fkLookup, Email) VALUES (20, 'Personal', 'john@example.com')");
        echoInserts("RelateConsult", "LinkMemo", "'echo'");
        const modConsultants::Added a = modConsultants::LinkContact(g_dbLocal, 3, 20);
        QCOMPARE(a.error, std::nullopt);
        QCOMPARE(cfx::value("SELECT SubConsultID FROM RelateConsult WHERE RefNum = ?", {qlonglong(a.key)}).toLongLong(),
                 20LL);
        // The trigger and its row have done their work once the key is checked; left in place,
        // they would add a further row for each link made below.
        g_dbLocal.executeNative("DROP TRIGGER echo_RelateConsult");
        g_dbLocal.execute("DELETE * FROM RelateConsult WHERE LinkMemo = 'echo'");
        QCOMPARE(modConsultants::LinkContact(g_dbLocal, 3, 20).key, 0L);  // linked already
        QVERIFY(modConsultants::LinkContact(g_dbLocal, 3, 21).key > 0);
        // A link is unique per pair of consultant and contact, so contact 20 may also be linked to
        // consultant 4.
        QVERIFY(modConsultants::LinkContact(g_dbLocal, 4, 20).key > 0);
        QCOMPARE(cfx::count("SELECT * FROM RelateConsult WHERE MasterConsultID = 3"), 2);
        // Renamed after linking, so the list below can tell the name copied into the link from the
        // contact's current one.
        g_dbLocal.execute("UPDATE Contacts SET ShownName = 'Smith, Johnny' WHERE ContID = 20");

        const QVector<modConsultants::LinkedContact> links = linkedContacts(3);
        QCOMPARE(links.size(), 2);
        // Adams was linked second but is listed first, because the list goes by shown name. A
        // contact without a home phone gives an empty text.
        QCOMPARE(links[0].shownName, QString("Adams, Zoe"));
        QCOMPARE(links[0].homePhone, QString());
        QCOMPARE(links[1].contact, 20L);
        QCOMPARE(links[1].shownName, QString("Smith, John"));  // the name of the moment of linking
        QCOMPARE(links[1].memo, QString());
        QCOMPARE(links[1].homePhone, QString("555 0020"));
        QCOMPARE(links[1].personalEmail, QString("john@example.com"));
        // The memo of a new link is empty text, not Null.
        QCOMPARE(cfx::value("SELECT LinkMemo FROM RelateConsult WHERE SubConsultID = 21").isNull(), false);

        // The memo is written by the link row's own key, which LinkOf finds from the pair. A pair
        // that is not linked gives nullopt, as with contact 99 below.
        const std::optional<modConsultants::Link> link = modConsultants::LinkOf(g_dbLocal, 3, 20);
        QVERIFY(link);
        QCOMPARE(modConsultants::SetLinkMemo(g_dbLocal, link->key, "friend"), std::nullopt);
        QCOMPARE(linkedContacts(3)[1].memo, QString("friend"));
        QCOMPARE(modConsultants::LinkOf(g_dbLocal, 3, 99), std::nullopt);

        QCOMPARE(modConsultants::UnlinkContact(g_dbLocal, 3, 20), std::nullopt);
        QCOMPARE(cfx::count("SELECT * FROM RelateConsult WHERE SubConsultID = 20"), 1);  // the other consultant's
        // With writes refused, neither the unlink nor the new link may change anything, so
        // consultant 3 keeps just the link to contact 21.
        refuseWrites("RelateConsult");
        QVERIFY(modConsultants::UnlinkContact(g_dbLocal, 3, 21));
        QVERIFY(modConsultants::LinkContact(g_dbLocal, 3, 20).error);
        QCOMPARE(cfx::count("SELECT * FROM RelateConsult WHERE MasterConsultID = 3"), 1);
    }

    // A contact (or the consultant) deleted by another program before the link is
    // written: nothing is linked, and the failure names what is gone.
    void linkToARowGoneMeanwhile() {
        TestEnv env;
        cfx::consultant(3, "Berg, Anna");
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName, FullName) VALUES (20, 'Smith, John', 'John Smith')");
        const modConsultants::Added gone = modConsultants::LinkContact(g_dbLocal, 3, 21);
        QVERIFY(gone.error);
        QCOMPARE(gone.error->description, QString("This contact no longer exists. Please choose another."));
        const modConsultants::Added noConsultant = modConsultants::LinkContact(g_dbLocal, 4, 20);
        QVERIFY(noConsultant.error);
        QCOMPARE(noConsultant.error->description, QString("This consultant no longer exists. Please choose another."));
        QCOMPARE(cfx::count("SELECT * FROM RelateConsult"), 0);
        // The same contact and consultant, both present, link normally after the two refusals.
        QVERIFY(modConsultants::LinkContact(g_dbLocal, 3, 20).key > 0);
    }

    // The record's appointments: from the day on, latest first, read from the consultant's
    // own index rather than from every appointment of the day or of the consultant.
    void appointmentsFromADay() {
        TestEnv env;
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (20, 'Smith, John')");
        cfx::consultant(3, "Berg, Anna");
        cfx::consultant(4, "Cole, Ben");
        // Each row is consultant, day, start time and subject. They cover the day before the
        // limit, the limit itself, two times on one day stored earliest first, and another
        // consultant.
        const char* rows[][4] = {{"3", "2026-02-06", "09:00", "too early"}, {"3", "2026-02-07", "09:00", "first day"},
                                 {"3", "2026-03-20", "08:00", "later, early"}, {"3", "2026-03-20", "14:00", "later, late"},
                                 {"4", "2026-03-01", "09:00", "someone else's"}};
        // The start time is stored on 30 December 1899, the zero day that Access uses for a time
        // without a date.
        for (const auto& r : rows)
            g_dbLocal.execute("INSERT INTO Appts (ConsultantID, fkContID, DateFrom, TimeFrom, Subject) VALUES (?, 20, ?, ?, ?)",
                              {QString(r[0]).toLongLong(), QDateTime(QDate::fromString(r[1], Qt::ISODate), QTime(0, 0)),
                               QDateTime(QDate(1899, 12, 30), QTime::fromString(r[2], "hh:mm")), QString(r[3])});
        QStringList subjects;
        // The SQL run inside the lambda is collected so that its query plans can be examined
        // afterwards.
        QStringList statements = statementsOf([&] {
            // The starting day is included: the appointment of 7 February is listed and that of
            // the 6th is not.
            paged::PagedList list(g_dbLocal, modConsultants::AppointmentsSource(3, QDate(2026, 2, 7)), {}, "test");
            list.newChance();
            const QVector<qlonglong> keys = readForwards(list);
            const QHash<qlonglong, modConsultants::Appointment> appts = modConsultants::AppointmentsOf(g_dbLocal, keys);
            for (qlonglong k : keys) {
                subjects << appts.value(k).subject;
                QCOMPARE(appts.value(k).contactName, QString("Smith, John"));
            }
        });
        QCOMPARE(subjects, (QStringList{"later, late", "later, early", "first day"}));
        for (const QString& sql : statements) {
            // A covering index answers the query without touching the table, which works only
            // while the index holds every column the query reads. TEMP B-TREE would mean a
            // separate sort, and SCAN Appts a walk through all appointments.
            const QString plan = queryPlan(sql).join(" / ");
            if (sql.contains("WHERE ConsultantID"))
                QVERIFY2(plan.contains("USING COVERING INDEX Appts_ConsultantByStart (ConsultantID=?"), qPrintable(plan));
            QVERIFY2(!plan.contains("TEMP B-TREE") && !plan.contains("SCAN Appts"), qPrintable(sql + ": " + plan));
        }
    }

    // A file given the consultant's appointment index with its first three columns only
    // gets the whole index at the next start-up.
    void olderConsultantIndexIsMadeWhole() {
        TestEnv env;
        const QString whole = g_dbLocal.indexFields("Appts", "ConsultantDate");
        QCOMPARE(whole, QString("ConsultantID,DateFrom,TimeFrom,TimeTo,DateTo,fkContID,Subject"));
        g_dbLocal.dropIndex("Appts", "ConsultantDate");
        // The short index gets the same name as the whole one, so a check that the name exists
        // would find nothing to do. The upgrade has to compare the columns.
        g_dbLocal.createIndex("Appts", {"ConsultantDate", "ConsultantID,DateFrom,TimeFrom", false});
        UpdateDatabase();
        QVERIFY(env.boxes.isEmpty());
        QCOMPARE(g_dbLocal.indexFields("Appts", "ConsultantDate"), whole);
    }

    void workingTime() {
        TestEnv env;
        cfx::consultant(5, "Five, F");
        modConsultants::SaveWorkingTime(g_dbLocal, 5, "Tuesday", "09:00 AM", "05:00 PM");
        QVector<modConsultants::WorkDay> days = modConsultants::Schedule(g_dbLocal, 5);
        // The schedule has seven entries even when one day is stored. Monday is 0, so Tuesday is
        // days[1] and Sunday days[6].
        QCOMPARE(days.size(), 7);
        QCOMPARE(days[1].start.value_or("<none>"), QString("09:00 AM"));
        QCOMPARE(days[1].end.value_or("<none>"), QString("05:00 PM"));
        QVERIFY(!days[0].start && !days[6].end);
        // A second day goes into the same row; a day off is two empty texts.
        modConsultants::SaveWorkingTime(g_dbLocal, 5, "Sunday", "", "");
        QCOMPARE(cfx::count("SELECT * FROM ConsSchedule WHERE fkContID = 5"), 1);
        days = modConsultants::Schedule(g_dbLocal, 5);
        QCOMPARE(days[6].start.value_or("<none>"), QString());
        QCOMPARE(days[1].start.value_or("<none>"), QString("09:00 AM"));
        // A consultant without a schedule row still gets entries that can be indexed, with no
        // times in them.
        QVERIFY(modConsultants::Schedule(g_dbLocal, 6)[1].start == std::nullopt);
        QVERIFY_THROWS_EXCEPTION(VbError, modConsultants::SaveWorkingTime(g_dbLocal, 5, "Someday", "1", "2"));
    }
};

// The .moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file.
VK_TEST_MAIN(TestModConsultants)
#include "tst_modconsultants.moc"
