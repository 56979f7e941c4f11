// The consultants' data module without windows: a view's rows, new consultants
// and their keys, and the working schedule.
#include <QTest>
#include "vktest.h"

#include "consfixture.h"
#include "consultants/modConsultants.h"
#include "testenv.h"

using namespace modGeneral;

namespace {
QStringList names(const QVector<modConsultants::ListRow>& rows) {
    QStringList out;
    for (const auto& r : rows) out << r.shownName;
    return out;
}
}  // namespace

class TestModConsultants : public QObject {
    Q_OBJECT
private slots:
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
        cfx::consultant(2, "Brown, Bob", "Default", "Nurse");
        cfx::consultant(1, "Adams, Ann");
        cfx::consultant(3, QVariant(), "Default");  // counts, but no row
        cfx::consultant(4, "Hale, Hugh", "Hidden");
        cfx::child("CPhoneConsult", 2, "Home", "PhoneNum", "555 1000");
        cfx::child("CPhoneConsult", 2, "Home", "PhoneNum", "555 2000");
        cfx::child("CAddressConsult", 2, "Home", "City", "Perth");
        int n = -1;
        const QVector<modConsultants::ListRow> rows = modConsultants::ViewRows(g_dbLocal, view, &n);
        QCOMPARE(names(rows), expected);
        QCOMPARE(n, counted);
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
        QCOMPARE(modConsultants::NextConsultantKey(g_dbLocal), 1L);
        cfx::consultant(4, "Old, One");
        g_dbLocal.execute("INSERT INTO Appts (Subject, ConsultantID) VALUES ('x', 9)");
        const long key = modConsultants::AddConsultant(
            g_dbLocal, {"Dr", "Jane", "", "Doe", "PhD", "Dr Jane Doe PhD", "Doe, Jane"});
        QCOMPARE(key, 10L);
        QCOMPARE(cfx::column(10, "ShownName"), QString("Doe, Jane"));
        QCOMPARE(cfx::column(10, "Setting"), QString("Default"));
        QCOMPARE(cfx::column(10, "Middle"), QString("<null>"));
        QCOMPARE(cfx::count("SELECT * FROM Lookup WHERE ItemID = 'PRE' AND Description = 'Dr'"), 1);
        QCOMPARE(cfx::count("SELECT * FROM Lookup WHERE ItemID = 'SUFF' AND Description = 'PhD'"), 1);
        // The same prefix again adds no second pick-list item.
        QCOMPARE(modConsultants::AddConsultant(g_dbLocal, {"Dr", "Jo", "", "Roe", "", "Dr Jo Roe", "Roe, Jo"}), 11L);
        QCOMPARE(cfx::count("SELECT * FROM Lookup WHERE ItemID = 'PRE' AND Description = 'Dr'"), 1);
    }

    // A failed pick-list write leaves no consultant behind.
    void failedAddLeavesNothing() {
        TestEnv env;
        g_dbLocal.executeNative(
            "CREATE TRIGGER refuse BEFORE INSERT ON Lookup BEGIN SELECT RAISE(ABORT, 'refused'); END");
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 modConsultants::AddConsultant(g_dbLocal, {"Dr", "A", "", "B", "", "Dr A B", "B, A"}));
        QCOMPARE(cfx::count("SELECT * FROM Consultants"), 0);
    }

    void workingTime() {
        TestEnv env;
        cfx::consultant(5, "Five, F");
        modConsultants::SaveWorkingTime(g_dbLocal, 5, "Tuesday", "09:00 AM", "05:00 PM");
        QVector<modConsultants::WorkDay> days = modConsultants::Schedule(g_dbLocal, 5);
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
        QVERIFY(modConsultants::Schedule(g_dbLocal, 6)[1].start == std::nullopt);
        QVERIFY_THROWS_EXCEPTION(VbError, modConsultants::SaveWorkingTime(g_dbLocal, 5, "Someday", "1", "2"));
    }
};

VK_TEST_MAIN(TestModConsultants)
#include "tst_modconsultants.moc"
