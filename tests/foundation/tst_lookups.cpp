// Record lookups and list fillers on a real database.
#include <QComboBox>
#include "vktest.h"
#include <QFile>
#include <QPointer>
#include <QTest>

#include "widgets/lookups.h"
#include "widgets/reportlist.h"
#include "testenv.h"
#include "fillpace.h"

using namespace modGeneral;

namespace {
// Leaving out full binds a null value, so a contact made with only a shown name has no FullName.
// Passing QVariant() for shown makes a contact that exists but has no name, which is a different
// case from an id without a row.
void contact(qlonglong id, const QVariant& shown, const QVariant& full = QVariant()) {
    g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName, FullName) VALUES (?, ?, ?)", {id, shown, full});
}
void consultant(qlonglong id, const QVariant& shown, const QVariant& first, const QVariant& last) {
    g_dbLocal.execute("INSERT INTO Consultants (ContID, ShownName, FName, LName) VALUES (?, ?, ?, ?)",
                      {id, shown, first, last});
}
void project(qlonglong id, const QVariant& name) {
    g_dbLocal.execute("INSERT INTO Projects (ProjID, PName) VALUES (?, ?)", {id, name});
}
// The kind goes into fkLookup, and the lookups choose their row by it. A phone is found by the
// pair of contact id and kind, so one contact may have several rows here.
void phone(qlonglong id, const QString& kind, const QVariant& num) {
    g_dbLocal.execute("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (?, ?, ?)", {id, kind, num});
}
void email(qlonglong id, const QString& kind, const QVariant& addr) {
    g_dbLocal.execute("INSERT INTO CEMail (fkContID, fkLookup, Email) VALUES (?, ?, ?)", {id, kind, addr});
}
// A log that cannot be opened reads as empty text, so a run in which nothing created the log
// passes the isEmpty() checks. Tests that expect an entry look for its text instead.
QString logText(const TestEnv& env) {
    QFile f(env.dir() + "/velkor_errors.log");
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}
QStringList comboTexts(const QComboBox& c) {
    QStringList out;
    for (int i = 0; i < c.count(); ++i) out << c.itemText(i);
    return out;
}
}  // namespace

// Each test makes its own TestEnv before it touches g_dbLocal, and reads the log and the recorded
// message boxes back through that same object. The appointment tests ask for Db::None because they
// store no rows.
class TestLookups : public QObject {
    Q_OBJECT
private slots:
    // The optional second argument chooses FullName over ShownName. Contact 2 has a row with both
    // names null and 99 has no row at all; both must come back as empty text.
    void contactNames() {
        TestEnv env;
        contact(1, "Smith, Ann", "Ann Smith");
        contact(2, QVariant(), QVariant());
        QCOMPARE(ConvertContactName(1), QString("Smith, Ann"));
        QCOMPARE(ConvertContactName(1, true), QString("Ann Smith"));
        QCOMPARE(ConvertContactName(2), QString(""));
        QCOMPARE(ConvertContactName(2, true), QString(""));
        QCOMPARE(ConvertContactName(99), QString(""));
        // Neither a null name nor a missing contact counts as an error, so none of the lookups
        // above may write to the log.
        QVERIFY(logText(env).isEmpty());
    }

    // Here true asks for ShownName and false for first and last name joined, the reverse of the
    // flag in ConvertContactName. The outer blanks go: " Jane" and "Doe " give "Jane Doe", and
    // "Solo" with a null last name has no blank after it.
    void consultantNames() {
        TestEnv env;
        consultant(1, "Doe, Jane", " Jane", "Doe ");
        consultant(2, QVariant(), "Solo", QVariant());
        QCOMPARE(ConvertConsultantName(1, true).toString(), QString("Doe, Jane"));
        QCOMPARE(ConvertConsultantName(1, false).toString(), QString("Jane Doe"));
        QCOMPARE(ConvertConsultantName(2, false).toString(), QString("Solo"));
        // A null shown name comes back null, not as empty text.
        QVERIFY(ConvertConsultantName(2, true).isNull());
        // No row at all gives text that is empty but not null, so a caller can tell a missing
        // consultant from one whose shown name is null.
        const QVariant missing = ConvertConsultantName(42, true);
        QVERIFY(!missing.isNull());
        QCOMPARE(missing.toString(), QString(""));
    }

    // The name comes back exactly as stored, blanks at both ends included. A null name (6) and a
    // missing project (7) both give empty text.
    void projectName() {
        TestEnv env;
        project(5, "  Roof repair ");
        project(6, QVariant());
        QCOMPARE(ConvertProjectName(5), QString("  Roof repair "));
        QCOMPARE(ConvertProjectName(6), QString(""));
        QCOMPARE(ConvertProjectName(7), QString(""));
    }

    void phonesAndMail() {
        TestEnv env;
        contact(1, "A");
        contact(2, "B");
        contact(3, "C");
        phone(1, "Work", "111");
        phone(1, "Skype", "+44 20 7946 0000");
        phone(2, "Home", "222");
        // This contact does have a "Home" row, but its number is null. The answer must be the same
        // empty text as for a contact without such a row.
        phone(3, "Home", QVariant());
        email(1, "Work", "w@example.org");
        email(2, "Personal", "p@example.org");
        // A contact with no "Home" phone has none, even with other kinds present.
        QCOMPARE(GetPhoneNum(1), QString(""));
        QCOMPARE(GetPhoneNum(2), QString("222"));
        QCOMPARE(GetPhoneNum(3), QString(""));
        // The key may come as a whole number, as text or as a double, and all three must reach
        // contact 1.
        QCOMPARE(GetSkypeVoiceCallNum(1), QString("+44 20 7946 0000"));
        QCOMPARE(GetSkypeVoiceCallNum(QString("1")), QString("+44 20 7946 0000"));
        QCOMPARE(GetSkypeVoiceCallNum(1.0), QString("+44 20 7946 0000"));
        QCOMPARE(GetSkypeVoiceCallNum(2), QString(""));
        // Only a "Personal" address counts here: contact 1 has just a "Work" one and so gets
        // nothing.
        QCOMPARE(GetEMail(1), QString(""));
        QCOMPARE(GetEMail(2), QString("p@example.org"));
        QVERIFY(logText(env).isEmpty());
    }

    // With two rows of the same kind either number will do, since no order is promised. The test
    // fails on an empty answer or on the two joined together.
    void twoHomePhonesGiveOne() {
        TestEnv env;
        contact(4, "D");
        phone(4, "Home", "first");
        phone(4, "Home", "second");
        const QString n = GetPhoneNum(4);
        QVERIFY2(n == "first" || n == "second", qPrintable(n));
    }

    // Contact 1 has a Skype number on purpose. If the key text became part of the SQL, its
    // condition would be true and "123" would come back; the expected result is empty text and a
    // log entry.
    void skypeKeyThatIsNoNumberIsLoggedNotRun() {
        TestEnv env;
        contact(1, "A");
        phone(1, "Skype", "123");
        QCOMPARE(GetSkypeVoiceCallNum(QString("1 OR 1=1")), QString(""));
        QVERIFY(logText(env).contains("\"modGeneral.GetSkypeVoiceCallNum\""));
    }

    // The number in each row picks the case of the switch in the test below, so a row and its case
    // must be changed together. Rows 7 and 9 differ by one letter in their source:
    // LoadConsultantNames fills a box, LoadConsultantsNames returns a list.
    void failuresAreLoggedWithTheirSource_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("source");
        QTest::newRow("contact") << 0 << "modGeneral.ConvertContactName";
        QTest::newRow("consultant") << 1 << "modGeneral.ConvertConsultantName";
        QTest::newRow("project") << 2 << "modGeneral.ConvertProjectName";
        QTest::newRow("phone") << 3 << "modGeneral.GetPhoneNum";
        QTest::newRow("skype") << 4 << "modGeneral.GetSkypeVoiceCallNum";
        QTest::newRow("email") << 5 << "modGeneral.GetEMail";
        QTest::newRow("names") << 6 << "modGeneral.LoadAllNames";
        QTest::newRow("consultants") << 7 << "modGeneral.LoadConsultantNames";
        QTest::newRow("projects") << 8 << "modGeneral.LoadAllProjects";
        QTest::newRow("tabs") << 9 << "modGeneral.LoadConsultantsNames";
    }
    void failuresAreLoggedWithTheirSource() {
        QFETCH(int, which);
        QFETCH(QString, source);
        TestEnv env;
        // The contact goes in before the close, because the insert needs the same connection. As
        // it exists, an empty contact name below comes from the failed read and not from a missing
        // row.
        contact(1, "A", "A");
        g_dbLocal.close();  // every read now fails
        QComboBox box;
        QVariant result;
        switch (which) {
        case 0: result = ConvertContactName(1); break;
        case 1: result = ConvertConsultantName(1); break;
        case 2: result = ConvertProjectName(1); break;
        case 3: result = GetPhoneNum(1); break;
        case 4: result = GetSkypeVoiceCallNum(1); break;
        case 5: result = GetEMail(1); break;
        case 6: LoadAllNames(&box); break;
        case 7: LoadConsultantNames(&box); break;
        case 8: LoadAllProjects(&box); break;
        case 9: result = LoadConsultantsNames(); break;
        }
        // Cases 0 to 5 return text, 6 to 8 fill the box and leave result unset, and 9 returns a
        // list, so each group has its own check for an empty outcome.
        if (which <= 5) QCOMPARE(result.toString(), QString(""));
        if (which == 9) QVERIFY(result.toStringList().isEmpty());
        QCOMPARE(box.count(), 0);
        QVERIFY(env.boxes.isEmpty());
        const QString log = logText(env);
        // The source and the number are matched as neighbouring quoted fields, so an entry with
        // the right source but another number fails. The blank before 91 belongs to the field.
        QVERIFY2(log.contains("\"" + source + "\",\" 91\""), qPrintable(log));
    }

    void fillCombos() {
        TestEnv env;
        contact(3, "  Zed ");
        contact(1, "Abbot");
        contact(2, QVariant());  // skipped, the others keep their keys
        contact(4, "Mills");
        QComboBox box;
        box.addItem("kept", 77);
        // QComboBox chooses the first entry added to an empty box. Undoing that here lets the
        // check for -1 further down show that the fill itself makes no choice.
        box.setCurrentIndex(-1);
        LoadAllNames(&box);
        // Ordered by the name as stored (leading blanks first), shown trimmed.
        QCOMPARE(comboTexts(box), QStringList({"kept", "Zed", "Abbot", "Mills"}));
        // The entry that was there keeps row 0 and its key, so the names start at row 1. Their
        // keys 3, 1, 4 follow the name order, neither the key order nor the order of insertion.
        QCOMPARE(box.itemData(0).toLongLong(), 77);
        QCOMPARE(box.itemData(1).toLongLong(), 3);
        QCOMPARE(box.itemData(2).toLongLong(), 1);
        QCOMPARE(box.itemData(3).toLongLong(), 4);
        QCOMPARE(box.currentIndex(), -1);  // filling chooses nothing

        project(9, " Beta ");
        project(8, "Alpha");
        QComboBox projects;
        LoadAllProjects(&projects);
        // Project names stay as stored; sorted by the stored text, so the leading blank comes first.
        QCOMPARE(comboTexts(projects), QStringList({" Beta ", "Alpha"}));
        QCOMPARE(projects.itemData(0).toLongLong(), 9);

        // Consultant names are shown trimmed like contact names, and a consultant with a null
        // shown name is left out even when first and last name are there.
        consultant(5, " Doe, Jane ", "Jane", "Doe");
        consultant(6, QVariant(), "No", "Name");
        QComboBox cons;
        LoadConsultantNames(&cons);
        QCOMPARE(comboTexts(cons), QStringList({"Doe, Jane"}));
        QCOMPARE(cons.itemData(0).toLongLong(), 5);
    }

    // In a ReportList a row's key is "ID" followed by the record's id. "Adams " sorts before
    // "Brown" and is shown trimmed, so row 0 has ID11 and row 1 has ID10.
    void fillReportList() {
        TestEnv env;
        contact(10, "Brown");
        contact(11, "Adams ");
        ReportList lv;
        lv.addColumn("Name", 3000);
        LoadAllNames(&lv);
        QCOMPARE(lv.rowCount(), 2);
        QCOMPARE(lv.cell(0, 0), QString("Adams"));
        QCOMPARE(lv.key(0), QString("ID11"));
        QCOMPARE(lv.findKey("ID10"), 1);
        project(3, "P");
        // Contacts and projects get the same "ID" prefix, so the project's id, 3, is chosen apart
        // from the contacts' 10 and 11. Its row is added after theirs, at index 2.
        LoadAllProjects(&lv);  // not cleared first
        QCOMPARE(lv.rowCount(), 3);
        QCOMPARE(lv.key(2), QString("ID3"));
    }

    // Each tab is the id, a bar, then first name, a blank and last name. The blank stays when a
    // part is null, giving "7|Ann " and "8| ". The entry "0|ALL" comes first even without
    // consultants; the order of the others is not checked.
    void consultantTabs() {
        TestEnv env;
        QCOMPARE(LoadConsultantsNames(), QStringList({"0|ALL"}));
        consultant(7, "x", "Ann", QVariant());
        consultant(8, "y", QVariant(), QVariant());
        consultant(9, "z", "Bo", "Lee");
        const QStringList tabs = LoadConsultantsNames();
        QCOMPARE(tabs.size(), 4);
        QCOMPARE(tabs[0], QString("0|ALL"));
        QVERIFY(tabs.contains("7|Ann "));
        QVERIFY(tabs.contains("8| "));
        QVERIFY(tabs.contains("9|Bo Lee"));
    }

    void manyConsultantTabs() {
        // More tabs than a 16-bit counter holds.
        TestEnv env;
        // One transaction around the inserts, since otherwise SQLite would commit each of the
        // 33000 rows by itself. The expected size is one more than that, for the "0|ALL" entry.
        g_dbLocal.beginTrans();
        for (int i = 1; i <= 33000; ++i) consultant(i, "c", "F", "L");
        g_dbLocal.commitTrans();
        const QStringList tabs = LoadConsultantsNames();
        QCOMPARE(tabs.size(), 33001);
        QVERIFY(logText(env).isEmpty());
    }

    // The count is the 1440 minutes of a day divided by the increment: 1440 / 15 = 96, the last
    // time being one step before midnight, 11:45 PM. An increment of 1 is the exception: it steps
    // by whole hours and gives 24 times.
    void apptTimes_data() {
        QTest::addColumn<int>("increment");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("1") << 1 << 24 << QStringList{"12:00 AM", "1:00 AM", "2:00 AM"} << "11:00 PM";
        QTest::newRow("5") << 5 << 288 << QStringList{"12:00 AM", "12:05 AM", "12:10 AM"} << "11:55 PM";
        QTest::newRow("10") << 10 << 144 << QStringList{"12:00 AM", "12:10 AM", "12:20 AM"} << "11:50 PM";
        QTest::newRow("15") << 15 << 96 << QStringList{"12:00 AM", "12:15 AM", "12:30 AM"} << "11:45 PM";
        QTest::newRow("20") << 20 << 72 << QStringList{"12:00 AM", "12:20 AM", "12:40 AM"} << "11:40 PM";
        QTest::newRow("30") << 30 << 48 << QStringList{"12:00 AM", "12:30 AM", "1:00 AM"} << "11:30 PM";
    }
    void apptTimes() {
        QFETCH(int, increment);
        QFETCH(int, count);
        QFETCH(QStringList, first);
        QFETCH(QString, last);
        TestEnv env(TestEnv::Db::None);
        g_intApptIncrement = increment;
        QComboBox box;
        box.addItem("old");
        LoadApptTimes(&box);
        // The increment is a global that other tests read too. It is put back before the checks
        // because a failing QCOMPARE returns from the test at once.
        g_intApptIncrement = 0;
        const QStringList t = comboTexts(box);
        QCOMPARE(t.size(), count);
        QCOMPARE(t.mid(0, first.size()), first);
        QCOMPARE(t.last(), last);
        QVERIFY(!t.contains("old"));
        QCOMPARE(box.currentIndex(), -1);
        // Noon and the hour after it, and the same step on every hour.
        QVERIFY(t.contains("12:00 PM"));
        QVERIFY(t.contains("1:00 PM"));
        QVERIFY(!t.contains("0:00 AM") && !t.contains("13:00 PM") && !t.contains("00:00 AM"));
        // Noon lies halfway through the day, so it stands at half the count: with a step of 5,
        // entry 144 is 144 * 5 = 720 minutes after midnight.
        QCOMPARE(t.indexOf("12:00 PM"), count / 2);
        QCOMPARE(t.count("12:00 AM"), 1);
        QVERIFY(env.boxes.isEmpty());
    }

    void apptTimesRefilledOrClosedMeanwhile() {
        TestEnv env(TestEnv::Db::None);
        const EveryYieldRunsEvents pace;
        g_intApptIncrement = 30;
        QObject context;
        // A refill that begins while the times are filled owns the list: one set of times, signals heard again.
        auto* window = new QWidget;
        auto* box = new QComboBox(window);
        int refills = 0;
        // The call is queued, so it runs only when events are processed, and that happens inside
        // the LoadApptTimes call below. Finding refills at 1 right after that call shows that the
        // second fill ran within the first.
        QMetaObject::invokeMethod(&context, [&] {
            ++refills;
            LoadApptTimes(box);
        }, Qt::QueuedConnection);
        LoadApptTimes(box);
        QCOMPARE(refills, 1);
        // A day in steps of 30 minutes has 1440 / 30 = 48 times. If the outer fill went on adding
        // after the inner one, the count would be higher or 9:30 AM would be there twice.
        QCOMPARE(box->count(), 48);
        QCOMPARE(comboTexts(*box).count("9:30 AM"), 1);
        QCOMPARE(box->currentIndex(), -1);
        QVERIFY(!box->signalsBlocked());
        // A window closed meanwhile ends the fill.
        QMetaObject::invokeMethod(&context, [window] { delete window; }, Qt::QueuedConnection);
        // The box is a child of the window and is deleted with it, after which the plain pointer
        // must not be used. The QPointer turns null at that moment, so only it is read after the
        // fill.
        QPointer<QComboBox> watched(box);
        LoadApptTimes(box);
        QVERIFY(!watched);
        g_intApptIncrement = 0;
    }

    // Zero and a negative step are handled alike: the list is not filled and the user gets one
    // message.
    void apptTimesWithoutIncrement_data() {
        QTest::addColumn<int>("increment");
        QTest::newRow("unset") << 0;
        QTest::newRow("negative") << -15;
    }
    void apptTimesWithoutIncrement() {
        QFETCH(int, increment);
        TestEnv env(TestEnv::Db::None);
        g_intApptIncrement = increment;
        QComboBox box;
        box.addItems({"9:00 AM", "9:30 AM"});
        // Choosing the second entry makes a change visible: clearing or refilling the list, or
        // resetting the choice, would fail the checks that both entries and index 1 are still
        // there.
        box.setCurrentIndex(1);
        LoadApptTimes(&box);
        g_intApptIncrement = 0;
        QCOMPARE(comboTexts(box), QStringList({"9:00 AM", "9:30 AM"}));
        QCOMPARE(box.currentIndex(), 1);
        QCOMPARE(env.boxes.size(), 1);
        QCOMPARE(env.boxes[0].prompt,
                 QString("Appointment increments have not been set up. Go to 'Edit -> Preferences' menu."));
        QCOMPARE(env.boxes[0].title, QString("Velkor Contact Manager"));
        QCOMPARE(env.boxes[0].style, int(vbOKOnly));
    }
};

VK_TEST_MAIN(TestLookups)
#include "tst_lookups.moc"
