// The contact record's to-do and appointment panels.
#include <QtTest>
#include "vktest.h"

#include "contacts/record/ContToDoAppts.h"
#include "foundation/modGeneral.h"
#include "testenv.h"

using namespace modGeneral;

class TestContToDoAppts : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Declared after env and released first in cleanup(). The panel p is built on this widget and
    // is not deleted separately, so p must not be used once host is reset.
    std::unique_ptr<QWidget> host;
    ContToDoAppts* p = nullptr;

    // Returns the highest RefNum as the key of the row just inserted, which holds because the test
    // is the only writer. The default contact 7 is the one on the panel.
    static long todo(const QVariant& subject, const QVariant& due, const QVariant& time, bool done = false, long cont = 7) {
        g_dbLocal.execute("INSERT INTO ToDo (fkContID, Subject, DueDate, DueTime, Completed) VALUES (?, ?, ?, ?, ?)",
                          {qlonglong(cont), subject, due, time, done});
        return long(g_dbLocal.openRecordset("SELECT MAX(RefNum) AS K FROM ToDo").toLong("K"));
    }
    static long appt(const QVariant& subject, const QVariant& from, const QVariant& to, const QVariant& tf,
                     const QVariant& tt, long cont = 7) {
        g_dbLocal.execute(
            "INSERT INTO Appts (fkContID, Subject, DateFrom, DateTo, TimeFrom, TimeTo) VALUES (?, ?, ?, ?, ?, ?)",
            {qlonglong(cont), subject, from, to, tf, tt});
        return long(g_dbLocal.openRecordset("SELECT MAX(RefNum) AS K FROM Appts").toLong("K"));
    }
    // Midnight marks a value as a date alone. t() below does the reverse and puts the time on
    // 1899-12-30, the zero day of Access dates.
    static QVariant d(int y, int m, int dd) { return QDateTime(QDate(y, m, dd), QTime(0, 0)); }
    static QVariant t(int hh, int mm) { return QDateTime(QDate(1899, 12, 30), QTime(hh, mm)); }
    QDate today() const { return env->now.date(); }
    // Counts back from the fixed day, 9 March 2026: 30 gives 7 February, and a negative number
    // looks ahead, so -1 gives 10 March.
    QVariant daysAgo(int n, int hh = 0) const { return QDateTime(today().addDays(-n), QTime(hh, 0)); }
    // Keys come in row order, so one comparison checks both which rows are listed and how they are
    // sorted.
    static QStringList keys(const ReportList* l) {
        QStringList out;
        for (int r = 0; r < l->rowCount(); ++r) out << l->key(r);
        return out;
    }
    static QStringList rowCells(const ReportList* l, int r) {
        QStringList out;
        for (int c = 0; c < l->columnCount(); ++c) out << l->cell(r, c);
        return out;
    }
    // True only when the five columns are all exactly (128, 128, 128). A false result means that
    // at least one cell has another colour.
    bool grey(int r) const {
        for (int c = 0; c < 5; ++c)
            if (p->lvAppts->row(r)->foreground(c).color() != QColor(128, 128, 128)) return false;
        return true;
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        env->now = QDateTime(QDate(2026, 3, 9), QTime(10, 30));
        for (long k : {7, 8})
            g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, Setting, ShownName) VALUES (?, 'I', 'Default', ?)",
                              {qlonglong(k), QString("Contact %1").arg(k)});
        // These globals outlive a test, and appointmentCellsAndOrder() changes one of them, so
        // they are set again each time.
        g_blnAltColors = false;
        g_varApptDaysBack = 30;
        host = std::make_unique<QWidget>();
        p = new ContToDoAppts(host.get());
        p->setContact(7);
    }
    void cleanup() {
        host.reset();
        env.reset();
    }

    // The three rows that must stay out have dates between those of b and a, so a leak would show
    // in the middle of the list. The undated row sorts last, and the year is printed for 2027 but
    // not for the clock's own year.
    void openToDosLatestFirst() {
        const long a = todo("This year", d(2026, 3, 2), t(14, 5));
        const long b = todo("Next year", d(2027, 3, 2), QVariant());
        todo("Done", d(2026, 4, 1), t(9, 0), true);
        todo(QVariant(), d(2026, 4, 2), t(9, 0));
        todo("Someone else", d(2026, 4, 3), t(9, 0), false, 8);
        const long e = todo("No date", QVariant(), t(8, 0));
        p->LoadToDoInfo();
        QCOMPARE(keys(p->lvToDo), QStringList({ReportList::idKey(b), ReportList::idKey(a), ReportList::idKey(e)}));
        QCOMPARE(rowCells(p->lvToDo, 0), QStringList({"Next year", "Tue 02 Mar 2027", ""}));
        QCOMPARE(rowCells(p->lvToDo, 1), QStringList({"This year", "Mon 02 Mar", "02:05 PM"}));
        QCOMPARE(rowCells(p->lvToDo, 2), QStringList({"No date", "", "08:00 AM"}));
    }

    // Brackets the 30-day limit set in init(): day 30 is still listed and day 31 is not. A visit
    // from 8:00 to 9:00 today is over by 10:30 but stays ungreyed, because the day decides.
    void appointmentRange_data() {
        QTest::addColumn<int>("daysBack");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("isGrey");
        QTest::newRow("31 days ago") << 31 << false << false;
        QTest::newRow("30 days ago") << 30 << true << true;
        QTest::newRow("yesterday") << 1 << true << true;
        QTest::newRow("earlier today") << 0 << true << false;
        QTest::newRow("tomorrow") << -1 << true << false;
    }
    void appointmentRange() {
        QFETCH(int, daysBack);
        QFETCH(bool, listed);
        QFETCH(bool, isGrey);
        const long k = appt("Visit", daysAgo(daysBack), daysAgo(daysBack), t(8, 0), t(9, 0));
        p->LoadApptsInfo();
        QCOMPARE(p->lvAppts->rowCount(), listed ? 1 : 0);
        // Without a row there is no key or colour to look at.
        if (!listed) return;
        QCOMPARE(p->lvAppts->key(0), ReportList::idKey(k));
        QCOMPARE(grey(0), isGrey);
    }

    // The rows go in as late, early, next but must list as next, late, early, which neither
    // ascending nor descending key order would give. On the same day the 15:00 start comes before
    // the 9:00 one.
    void appointmentCellsAndOrder() {
        g_varApptDaysBack = 10;
        const long late = appt("Afternoon", d(2026, 3, 12), d(2026, 3, 12), t(15, 0), t(15, 30));
        const long early = appt("Morning", d(2026, 3, 12), d(2026, 3, 12), t(9, 0), t(9, 45));
        const long next = appt("Next year", d(2027, 1, 4), d(2027, 1, 5), t(10, 0), t(11, 0));
        appt("Other contact", d(2026, 3, 12), d(2026, 3, 12), t(9, 0), t(9, 45), 8);
        p->LoadApptsInfo();
        QCOMPARE(keys(p->lvAppts), QStringList({ReportList::idKey(next), ReportList::idKey(late), ReportList::idKey(early)}));
        // The start date carries the year because 2027 is not the clock's year, while the end date
        // is expected without it.
        QCOMPARE(rowCells(p->lvAppts, 0), QStringList({"Mon 04 Jan 2027", "Tue 05 Jan", "10:00 AM", "11:00 AM", "Next year"}));
        QCOMPARE(rowCells(p->lvAppts, 1), QStringList({"Thu 12 Mar", "Thu 12 Mar", "03:00 PM", "03:30 PM", "Afternoon"}));
        QVERIFY(!grey(0) && !grey(1));
    }

    // The incomplete row is dated between the two complete ones, so a fill that stopped at it
    // would lose "Last". Unlike a to-do, an appointment without a subject is still listed, with
    // empty cells.
    void appointmentMissingFieldsDoesNotEndTheFill() {
        appt("Complete", d(2026, 3, 20), d(2026, 3, 20), t(9, 0), t(10, 0));
        appt(QVariant(), d(2026, 3, 15), QVariant(), QVariant(), QVariant());
        appt("Last", d(2026, 3, 10), d(2026, 3, 10), t(9, 0), t(10, 0));
        p->LoadApptsInfo();
        QCOMPARE(p->lvAppts->rowCount(), 3);
        QCOMPARE(rowCells(p->lvAppts, 1), QStringList({"Sun 15 Mar", "", "", "", ""}));
        QCOMPARE(p->lvAppts->cell(2, 4), QString("Last"));
        QVERIFY(!QFile::exists(env->dir() + "/velkor_errors.log"));
    }

    void clicks() {
        p->lvToDo_Click();
        p->lvAppts_Click();
        QCOMPARE(env->boxTexts(), QStringList({"There is nothing from the list to select",
                                               "There is nothing from the list to select"}));
        const long td = todo("A", d(2026, 3, 2), t(9, 0));
        const long ap = appt("B", d(2026, 3, 20), d(2026, 3, 20), t(9, 0), t(10, 0));
        p->LoadToDoInfo();
        p->LoadApptsInfo();
        p->lvToDo->selectRow(0);
        p->lvAppts->selectRow(0);
        // The box count of 2 at the end of the test also proves that this click raised no message.
        p->lvToDo_Click();  // no dialog yet: nothing
        long gotToDo = 0, gotAppt = 0;
        p->openToDo = [&](long k) { gotToDo = k; };
        p->openAppt = [&](long k) { gotAppt = k; };
        p->lvToDo_Click();
        p->lvAppts_Click();
        QCOMPARE(gotToDo, td);
        QCOMPARE(gotAppt, ap);
        QCOMPARE(env->boxes.size(), 2);
    }
};

VK_TEST_MAIN(TestContToDoAppts)
#include "tst_conttodoappts.moc"
