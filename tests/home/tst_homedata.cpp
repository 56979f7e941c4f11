// What the home page's loaders rely on in the record-set layer and the schema:
// repeated seeks, table names kept between queries, stored dates, and the
// indexes that keep the home queries from sorting or scanning whole tables.
#include <sqlite3.h>
#include "sqltrace.h"
#include "vktest.h"

#include <QRegularExpression>
#include <functional>
#include <QtTest>
#include <QComboBox>

#include "widgets/lookups.h"
#include "foundation/modGeneral.h"
#include "foundation/recordset.h"
#include "widgets/reportlist.h"
#include "foundation/vbformat.h"
#include "widgets/pagedlist.h"
#include "home/frmHome.h"
#include "testenv.h"

using namespace modGeneral;

namespace {
QStringList plan(const QString& sql) {
    QVariantList none;
    return queryPlan(dao::translateSql(sql, none));
}

// The first page of keys a paged list reads, its values written in.
QString firstPage(const paged::Source& s) {
    QString where = s.where;
    for (const QVariant& v : s.params) where.replace(where.indexOf('?'), 1, v.toString());
    auto literal = [](const QVariant& v) {
        return v.typeId() == QMetaType::QDate ? "'" + dao::toStoredDate(v.toDate()) + "'" : v.toString();
    };
    if (s.sortLowest.isValid()) where += " AND " + s.sort + " >= " + literal(s.sortLowest);
    if (s.sortHighest.isValid()) where += " AND " + s.sort + " <= " + literal(s.sortHighest);
    QString order;
    for (const QString& c : QStringList{s.sort} + s.thenBy) order += c + (s.descending ? " DESC, " : ", ");
    return "SELECT " + s.key + " FROM " + s.from + " WHERE (" + where + ") ORDER BY " + order + s.key +
           (s.descending ? " DESC" : "") + " LIMIT 101";
}
// The plan of a statement as SQLite runs it (no translation).
QString nativePlan(const QString& sql) { return queryPlan(sql).join('\n'); }

// The first of the statements that has no plan, sorts its rows or reads a table without
// an index (a constant row is no table), with its plan; empty when every one reads an
// index range.
QString firstUnindexed(const QStringList& statements) {
    for (const QString& sql : statements) {
        const QString p = nativePlan(sql);
        if (p.isEmpty() || p.contains("TEMP B-TREE")) return sql + "\n" + p;
        // A scan of the statement's own co-routine (a WITH table, a subquery) reads no table.
        QStringList coroutines;
        for (const QString& line : p.split('\n'))
            if (line.contains("CO-ROUTINE ")) coroutines << line.section("CO-ROUTINE ", 1).section(' ', 0, 0);
        for (const QString& line : p.split('\n')) {
            const QString scanned = line.section("SCAN ", 1).section(' ', 0, 0);
            if (line.contains("SCAN ") && !line.contains("INDEX") && line != "SCAN CONSTANT ROW" &&
                !coroutines.contains(scanned))
                return sql + "\n" + p;
        }
    }
    return {};
}

// The statements run on the connection while it is on, with their values in place.
int onStatement(unsigned, void* ctx, void* p, void*) {
    char* full = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
    if (full) static_cast<QStringList*>(ctx)->append(QString::fromUtf8(full));
    sqlite3_free(full);
    return 0;
}
}  // namespace

class tst_HomeData : public QObject {
    Q_OBJECT
private slots:
    void repeatedSeeksFindEachRow();
    void tablesCreatedAndDroppedBetweenQueries();
    void storedDatesReadBack_data();
    void storedDatesReadBack();
    void newestContactsNeedNoSort();
    void serviceFilterUsesAnIndex();
    void generalNotesReadOnlyTheirOwnRows();
    void appointmentNamesComeInTheOneQuery();
    void openToDosAreReadInDueOrderThroughAnIndex();
    void listKeysComeFromAnIndexAlone_data();
    void listKeysComeFromAnIndexAlone();
    void recentNamesReadTheirPhonesInTheOneQuery();
    void longListsReadTheirRowsAsShown();
    void longListsMakeTheirRowsAsScrolled();
    void projectListStatementsUseAnIndex();
    void appointmentListStatementsUseAnIndex_data();
    void appointmentListStatementsUseAnIndex();
    void appointmentCountReadsTheNarrowIndex_data();
    void appointmentCountReadsTheNarrowIndex();
};

void tst_HomeData::repeatedSeeksFindEachRow() {
    TestEnv env;
    for (int i = 1; i <= 5; ++i)
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (?, ?)", {i * 10, QString("Name %1").arg(i * 10)});
    dao::Recordset t = g_dbLocal.openTable("Contacts");
    t.setIndex("PrimaryKey");
    for (int k : {30, 10, 50, 30}) {
        t.seek("=", k);
        QVERIFY(!t.noMatch());
        QCOMPARE(t.text("ShownName"), QString("Name %1").arg(k));
    }
    t.seek("=", 35);
    QVERIFY(t.noMatch());
    t.seek(">=", 35);  // another operator: another statement
    QVERIFY(!t.noMatch());
    QCOMPARE(t.toLong("ContID"), 40);
    t.seek("=", 20);
    QCOMPARE(t.text("ShownName"), QString("Name 20"));
    t.setIndex("ShownName");  // another index: another statement
    t.seek("=", "Name 50");
    QCOMPARE(t.toLong("ContID"), 50);
    // A row changed between seeks is read as it is now.
    g_dbLocal.execute("UPDATE Contacts SET ShownName = 'Renamed' WHERE ContID = 50");
    t.setIndex("PrimaryKey");
    t.seek("=", 50);
    QCOMPARE(t.text("ShownName"), QString("Renamed"));
    t.close();
    QVERIFY(!t.isOpen());
}

void tst_HomeData::tablesCreatedAndDroppedBetweenQueries() {
    TestEnv env;
    g_dbLocal.openRecordset("SELECT * FROM Contacts").close();  // the table names are read now
    g_dbLocal.execute("CREATE TABLE Scratch (RefNum INTEGER PRIMARY KEY, Memo VARCHAR(20))");
    QVERIFY(g_dbLocal.tableExists("Scratch"));
    g_dbLocal.execute("INSERT INTO Scratch (Memo) VALUES ('a')");
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT RefNum, Memo FROM scratch");
    rs.edit();  // found under its own name, so editable
    rs.set("Memo", "b");
    rs.update();
    QCOMPARE(g_dbLocal.openRecordset("SELECT Memo FROM Scratch").text("Memo"), QString("b"));
    rs.close();
    g_dbLocal.execute("DROP TABLE Scratch");
    QVERIFY(!g_dbLocal.tableExists("Scratch"));
    try {
        g_dbLocal.openRecordset("SELECT * FROM Scratch");
        QFAIL("a dropped table was still found");
    } catch (const VbError& e) {
        QCOMPARE(e.number, int(vberr::TableNotFound));
    }
}

void tst_HomeData::storedDatesReadBack_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("date") << "2026-03-09 00:00:00" << QDateTime(QDate(2026, 3, 9), QTime(0, 0));
    QTest::newRow("time") << "1899-12-30 14:05:09" << QDateTime(QDate(1899, 12, 30), QTime(14, 5, 9));
    QTest::newRow("both") << "2027-01-05 23:59:59" << QDateTime(QDate(2027, 1, 5), QTime(23, 59, 59));
    QTest::newRow("again") << "2026-03-09 00:00:00" << QDateTime(QDate(2026, 3, 9), QTime(0, 0));
    QTest::newRow("no such day") << "2026-02-30 00:00:00" << QDateTime();
    QTest::newRow("date only") << "2026-03-09" << QDateTime(QDate(2026, 3, 9), QTime(0, 0));
    QTest::newRow("typed") << "07 Mar 2012" << QDateTime(QDate(2012, 3, 7), QTime(0, 0));
}

void tst_HomeData::storedDatesReadBack() {
    QFETCH(QString, stored);
    QFETCH(QDateTime, expected);
    const QDateTime got = dao::fromStoredDateTime(stored);
    QCOMPARE(got.isValid(), expected.isValid());
    if (expected.isValid()) QCOMPARE(got, expected);
}

void tst_HomeData::newestContactsNeedNoSort() {
    TestEnv env;
    const QStringList p = plan(frmHome::kRecNamesSql);
    QVERIFY2(!p.join('\n').contains("TEMP B-TREE"), qPrintable(p.join('\n')));
    QVERIFY2(p.join('\n').contains("SEARCH Contacts USING INDEX"), qPrintable(p.join('\n')));
    // And the rows still come newest first.
    for (int i = 1; i <= 3; ++i)
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName, Setting) VALUES (?, 'x', 'Default')", {i});
    dao::Recordset rs = g_dbLocal.openRecordset(frmHome::kRecNamesSql);
    QCOMPARE(rs.toLong("ContID"), 3);
}

void tst_HomeData::serviceFilterUsesAnIndex() {
    TestEnv env;
    const QStringList p = plan(firstPage(
        frmHome::apptSource(frmHome::periodRange("All Appointments", QDate(2026, 3, 9), 30), true, 2, false, 0, 0)));
    for (const QString& line : p) QVERIFY2(!(line.startsWith("SCAN ") && !line.contains("INDEX")), qPrintable(p.join('\n')));
}

void tst_HomeData::generalNotesReadOnlyTheirOwnRows() {
    TestEnv env;
    // Every contact's and project's history row has the other key 0: the notes are
    // found through an index that holds only general notes, not by walking every
    // row whose project key is 0; they come in the order they were written.
    const QStringList p = plan(frmHome::kNotesSql);
    QVERIFY2(p.join('\n').contains("USING INDEX Attach_GeneralNotes (NType=?)"), qPrintable(p.join('\n')));
    g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName, Setting) VALUES (5, 'x', 'Default')");
    g_dbLocal.execute("INSERT INTO Projects (ProjID, PName) VALUES (3, 'Roof')");
    g_dbLocal.execute("INSERT INTO Attach (fkContID, fkProjID, NType, TextBody) VALUES (0, 0, 'N', 'general')");
    g_dbLocal.execute("INSERT INTO Attach (fkContID, fkProjID, NType, TextBody) VALUES (5, 0, 'N', 'contact')");
    g_dbLocal.execute("INSERT INTO Attach (fkContID, fkProjID, NType, TextBody) VALUES (0, 3, 'N', 'project')");
    g_dbLocal.execute("INSERT INTO Attach (fkContID, fkProjID, NType, TextBody) VALUES (0, 0, 'C', 'call')");
    g_dbLocal.execute("INSERT INTO Attach (fkContID, fkProjID, NType, TextBody) VALUES (-1, 0, 'n', 'negative')");
    g_dbLocal.execute("INSERT INTO Attach (fkContID, fkProjID, NType, TextBody) VALUES (0, 0, 'N', 'later')");
    dao::Recordset rs = g_dbLocal.openRecordset(frmHome::kNotesSql);
    QStringList bodies;
    for (; !rs.eof(); rs.moveNext()) bodies << rs.text("TextBody");
    QCOMPARE(bodies, (QStringList{"general", "negative", "later"}));
}

// 250 open to-dos, 250 appointments and 250 projects: the page opens with their keys
// and the first screen's rows; a row further down reads its page when it is first asked.
void tst_HomeData::longListsReadTheirRowsAsShown() {
    TestEnv env;
    g_varApptDaysBack = 30;
    g_dbLocal.beginTrans();
    for (int i = 1; i <= 250; ++i) {
        g_dbLocal.execute("INSERT INTO ToDo (RefNum, Subject, DueDate, DueTime, Completed, Private) "
                          "VALUES (?, ?, ?, ?, False, False)",
                          {i, QString("Do %1").arg(i), Date().addDays(i), QTime(9, 0)});
        g_dbLocal.execute("INSERT INTO Appts (RefNum, Subject, DateFrom, DateTo, TimeFrom, Private) "
                          "VALUES (?, ?, ?, ?, ?, False)",
                          {i, QString("Visit %1").arg(i), Date().addDays(i), Date().addDays(i), QTime(9, 0)});
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName, Status) VALUES (?, ?, ?)",
                          {i, QString("P%1").arg(i, 3, 10, QChar('0')), i % 2 ? "Active" : "Closed"});
    }
    g_dbLocal.commitTrans();
    QStringList statements;
    sqlite3_trace_v2(g_dbLocal.handle(), SQLITE_TRACE_STMT, onStatement, &statements);
    frmHome* h = frmHome::open();
    sqlite3_trace_v2(g_dbLocal.handle(), 0, nullptr, nullptr);
    // Each list's rows were read once, for the first screen.
    QCOMPARE(statements.filter("FROM ToDo WHERE RefNum IN (").size(), 1);
    QCOMPARE(statements.filter("WHERE b.RefNum IN (").size(), 1);
    QCOMPARE(statements.filter("FROM Projects WHERE ProjID IN (").size(), 1);
    QCOMPARE(h->lvToDo->rowCount(), 250);
    QCOMPARE(h->lvAppts->rowCount(), 250);
    QCOMPARE(h->lvProjects->rowCount(), 125);
    statements.clear();
    sqlite3_trace_v2(g_dbLocal.handle(), SQLITE_TRACE_STMT, onStatement, &statements);
    // Latest due first; newest start first; projects by name, the closed ones left out.
    QCOMPARE(h->lvToDo->cell(0, 0), QString("Do 250"));
    QCOMPARE(h->lvToDo->cell(249, 0), QString("Do 1"));
    QCOMPARE(h->lvToDo->cell(249, 1), vb::Format(Date().addDays(1), "dd mmm"));
    QCOMPARE(h->lvAppts->cell(150, 5), QString("Visit 100"));
    QCOMPARE(h->lvAppts->key(150), QString("ID100"));
    QCOMPARE(h->lvProjects->cell(124, 0), QString("P249"));
    QCOMPARE(h->lvProjects->cell(124, 1), QString("* Active"));
    sqlite3_trace_v2(g_dbLocal.handle(), 0, nullptr, nullptr);
    QCOMPARE(statements.filter("FROM ToDo WHERE RefNum IN (").size(), 1);
    QCOMPARE(statements.filter("WHERE b.RefNum IN (").size(), 1);
    QCOMPARE(statements.filter("FROM Projects WHERE ProjID IN (").size(), 1);
    delete h;
}

// Thousands of open to-dos: the list makes rows for the first batch of keys and the
// next batch each time it is scrolled to its end, to the last to-do, in due order.
void tst_HomeData::longListsMakeTheirRowsAsScrolled() {
    TestEnv env;
    g_varApptDaysBack = 30;
    constexpr int n = 2500;
    g_dbLocal.beginTrans();
    for (int i = 1; i <= n; ++i)
        g_dbLocal.execute("INSERT INTO ToDo (RefNum, Subject, DueDate, DueTime, Completed, Private) "
                          "VALUES (?, ?, ?, ?, False, False)",
                          {i, QString("Do %1").arg(i), Date().addDays(i), QTime(9, 0)});
    g_dbLocal.commitTrans();
    frmHome* h = frmHome::open();
    h->show();
    QVERIFY(QTest::qWaitForWindowExposed(h));
    QVERIFY(h->lvToDo->rows()->list()->keysRead() < n);
    QCOMPARE(h->lvToDo->cell(0, 0), QString("Do %1").arg(n));
    h->lvToDo->scrollToBottom();
    for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
    QCOMPARE(h->lvToDo->rowCount(), n);
    QCOMPARE(h->lvToDo->cell(n - 1, 0), QString("Do 1"));
    QCOMPARE(h->lvToDo->key(n - 1), QString("ID1"));
    // A refill starts again from the first page.
    h->LoadToDo();
    QVERIFY(h->lvToDo->rows()->list()->keysRead() < n);
    QCOMPARE(h->lvToDo->cell(0, 0), QString("Do %1").arg(n));
    delete h;
}

// Every statement the project list runs, to open, to scroll to its end and back, and to
// follow a changed table, reads through an index: no table walked, nothing sorted.
void tst_HomeData::projectListStatementsUseAnIndex() {
    TestEnv env;
    g_dbLocal.beginTrans();
    for (int i = 1; i <= 600; ++i)
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName, Status) VALUES (?, ?, ?)",
                          {i, i % 50 ? QVariant(QString("P%1").arg(i, 3, 10, QChar('0'))) : QVariant(),
                           i % 3 ? "Active" : "Closed"});
    g_dbLocal.commitTrans();
    QStringList statements;
    sqlite3_trace_v2(g_dbLocal.handle(), SQLITE_TRACE_STMT, onStatement, &statements);
    frmHome* h = frmHome::open();
    h->show();
    QVERIFY(QTest::qWaitForWindowExposed(h));
    h->lvProjects->scrollToBottom();
    QApplication::processEvents();
    g_dbLocal.execute("INSERT INTO Projects (ProjID, PName, Status) VALUES (601, 'P3005', 'Active')");
    h->lvProjects->setFocus();
    QTest::keyClick(h->lvProjects, Qt::Key_P);
    h->lvProjects->scrollToTop();
    QApplication::processEvents();
    sqlite3_trace_v2(g_dbLocal.handle(), 0, nullptr, nullptr);
    QCOMPARE(h->lvProjects->rowCount(), 401);
    const QStringList onProjects = statements.filter("FROM Projects");
    QVERIFY(onProjects.size() >= 4);
    const QString unindexed = firstUnindexed(onProjects);
    QVERIFY2(unindexed.isEmpty(), qPrintable(unindexed));
    delete h;
}

// Every statement the appointment list runs, with each filter, to open, to scroll to its
// end and back, and to follow a changed table, reads through an index: no table walked,
// nothing sorted.
void tst_HomeData::appointmentListStatementsUseAnIndex_data() {
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("status");
    QTest::addColumn<long>("consultant");
    QTest::newRow("days back") << "All Appointments" << "" << "" << 0L;
    QTest::newRow("full listing") << "Full Listing" << "" << "" << 0L;
    QTest::newRow("a month") << "This Month" << "" << "" << 0L;
    QTest::newRow("a service") << "Full Listing" << "Massage" << "" << 0L;
    QTest::newRow("a status") << "Full Listing" << "" << "Booked" << 0L;
    QTest::newRow("a consultant") << "Full Listing" << "" << "" << 3L;
}

void tst_HomeData::appointmentListStatementsUseAnIndex() {
    QFETCH(QString, period);
    QFETCH(QString, service);
    QFETCH(QString, status);
    QFETCH(long, consultant);
    TestEnv env;
    g_varApptDaysBack = 30;
    g_dbLocal.execute("INSERT INTO CServices (RefNum, Service) VALUES (1, 'Massage')");
    g_dbLocal.execute("INSERT INTO CApptStatus (StatusRefNum, Description) VALUES (1, 'Booked')");
    for (int c = 1; c <= 3; ++c)
        g_dbLocal.execute("INSERT INTO Consultants (ContID, ShownName) VALUES (?, ?)", {c, QString("Consultant %1").arg(c)});
    g_dbLocal.beginTrans();
    for (int i = 1; i <= 900; ++i) {
        g_dbLocal.execute("INSERT INTO Appts (RefNum, Subject, DateFrom, DateTo, TimeFrom, Private, ConsultantID, "
                          "StatusRefNum) VALUES (?, ?, ?, ?, ?, False, ?, ?)",
                          {i, QString("Visit %1").arg(i), i % 97 ? QVariant(Date().addDays(i / 7 - 60)) : QVariant(),
                           Date().addDays(i / 7 - 60), i % 5 ? QVariant(QTime(8 + i % 9, 0)) : QVariant(), i % 3 + 1,
                           i % 2 + 1});
        if (i % 2) g_dbLocal.execute("INSERT INTO CApptServices (ApptRefNum, ApptCode) VALUES (?, 1)", {i});
    }
    g_dbLocal.commitTrans();
    frmHome* h = frmHome::open();
    h->show();
    QVERIFY(QTest::qWaitForWindowExposed(h));
    QStringList statements;
    sqlite3_trace_v2(g_dbLocal.handle(), SQLITE_TRACE_STMT, onStatement, &statements);
    h->cmb_Period->setCurrentText(period);
    if (!service.isEmpty()) h->cmb_Services->setCurrentText(service);
    if (!status.isEmpty()) h->cmb_Status->setCurrentText(status);
    h->LoadAppts(consultant);
    QVERIFY(h->lvAppts->rowCount() > 0);
    h->lvAppts->scrollToBottom();
    QApplication::processEvents();
    g_dbLocal.execute("INSERT INTO Appts (RefNum, Subject, DateFrom, DateTo, Private) VALUES (901, 'new', ?, ?, False)",
                      {Date(), Date()});
    h->lvAppts->setFocus();
    QTest::keyClick(h->lvAppts, Qt::Key_V);
    h->lvAppts->scrollToTop();
    QApplication::processEvents();
    (void)h->lvAppts->rows()->list()->rowOf(450);
    sqlite3_trace_v2(g_dbLocal.handle(), 0, nullptr, nullptr);
    const QStringList onAppts = statements.filter("FROM Appts");
    QVERIFY(onAppts.size() >= 4);
    const QString unindexed = firstUnindexed(onAppts);
    QVERIFY2(unindexed.isEmpty(), qPrintable(unindexed));
    delete h;
}

// The appointments' count reads hardly more pages than counting the period's rows from the
// index of start dates alone would (the index of public ones by start holds entries about
// twice as long), and counts the rows listed whatever values Private holds.
void tst_HomeData::appointmentCountReadsTheNarrowIndex_data() {
    QTest::addColumn<QString>("period");
    QTest::newRow("days back") << "All Appointments";
    QTest::newRow("a month") << "This Month";
    QTest::newRow("full listing") << "Full Listing";
}

void tst_HomeData::appointmentCountReadsTheNarrowIndex() {
    QFETCH(QString, period);
    TestEnv env;
    const QString today = dao::toStoredDate(Date());
    // 30,000 appointments over 200 days, a few without a start; a few private, with
    // Private set as other programs may have set it.
    g_dbLocal.executeNative(
        "WITH RECURSIVE q(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM q WHERE i < 30000) "
        "INSERT INTO Appts (RefNum, Subject, DateFrom, DateTo, TimeFrom, Private) SELECT i, 'Visit ' || i, "
        "CASE WHEN i % 97 = 0 THEN NULL ELSE datetime('" + today + "', printf('%+d days', i % 200 - 150)) END, "
        "datetime('" + today + "', printf('%+d days', i % 200 - 150)), "
        "'1899-12-30 ' || printf('%02d:00:00', 8 + i % 9), "
        "CASE WHEN i % 997 = 0 THEN 2 WHEN i % 100 = 0 THEN 1 WHEN i % 100 = 50 THEN -1 ELSE 0 END FROM q");
    const frmHome::PeriodRange range = frmHome::periodRange(period, Date(), 30);
    QString within;
    QVariantList values;
    if (range.bounded) {
        within = " WHERE DateFrom >= ?";
        values << range.from;
        if (range.to.isValid()) {
            within += " AND DateFrom <= ?";
            values << range.to;
        }
    }
    auto count = [&](const QString& sql) {
        dao::Recordset rs = g_dbLocal.openRecordset(sql, values);
        return rs.toLong("N");
    };
    const qlonglong listed = count("SELECT COUNT(*) AS N FROM Appts" + within + (within.isEmpty() ? " WHERE" : " AND") +
                                   " Private = 0");
    QVERIFY(listed > 1000);  // counted after its first screen
    // Pages read from the file: the connection's cache emptied first (its pages all read
    // into the cache, none mapped).
    g_dbLocal.executeNative("PRAGMA mmap_size = 0");
    int misses = 0, high = 0;
    auto pagesRead = [&](const std::function<void()>& run) {
        sqlite3_db_release_memory(g_dbLocal.handle());
        sqlite3_db_status(g_dbLocal.handle(), SQLITE_DBSTATUS_CACHE_MISS, &misses, &high, 1);
        run();
        sqlite3_db_status(g_dbLocal.handle(), SQLITE_DBSTATUS_CACHE_MISS, &misses, &high, 0);
        return misses;
    };
    const int narrow = pagesRead([&] { QVERIFY(count("SELECT COUNT(*) AS N FROM Appts" + within) > listed); });
    paged::PagedList list(g_dbLocal, frmHome::apptSource(range, false, 0, false, 0, 0),
                          [](const QVector<qlonglong>&) { return QHash<qlonglong, QStringList>(); }, "test");
    list.newChance();
    QVERIFY(!list.countKnown());
    const int read = pagesRead([&] { list.countNow(); });
    QVERIFY(list.countKnown());
    QCOMPARE(qlonglong(list.size()), listed);
    // Beside the index range: a few seeks for the values Private holds, the table's change stamp.
    QVERIFY2(read <= narrow + narrow / 10 + 12, qPrintable(QString("%1 pages read, %2 for the start dates").arg(read).arg(narrow)));
}

VK_TEST_MAIN(tst_HomeData)
#include "tst_homedata.moc"

void tst_HomeData::appointmentNamesComeInTheOneQuery() {
    TestEnv env;
    g_varApptDaysBack = 30;
    // Twenty appointments of twenty contacts, one of a contact that is gone and one without a contact.
    for (int i = 1; i <= 20; ++i) {
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName, Setting) VALUES (?, ?, 'Default')",
                          {i, QString("Name %1").arg(i, 2, 10, QChar('0'))});
        g_dbLocal.execute("INSERT INTO Appts (RefNum, fkContID, Subject, DateFrom, DateTo, TimeFrom, Private) "
                          "VALUES (?, ?, 'Visit', ?, ?, ?, False)",
                          {i, i, Date().addDays(i), Date().addDays(i), QTime(9, 0)});
    }
    g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName, Setting) VALUES (99, 'Gone', 'Default')");
    g_dbLocal.execute("INSERT INTO Appts (RefNum, fkContID, Subject, DateFrom, DateTo, Private) VALUES (21, 99, 'Gone', ?, ?, False)",
                      {Date().addDays(30), Date().addDays(30)});
    g_dbLocal.execute("DELETE FROM Contacts WHERE ContID = 99");  // by another program, later
    g_dbLocal.execute("INSERT INTO Appts (RefNum, Subject, DateFrom, DateTo, Private) VALUES (22, 'Nobody', ?, ?, False)",
                      {Date().addDays(31), Date().addDays(31)});
    frmHome* h = frmHome::open();
    QStringList statements;
    sqlite3_trace_v2(g_dbLocal.handle(), SQLITE_TRACE_STMT, onStatement, &statements);
    h->LoadAppts(0);
    sqlite3_trace_v2(g_dbLocal.handle(), 0, nullptr, nullptr);
    QCOMPARE(h->lvAppts->rowCount(), 22);
    // Newest first: "Nobody", "Gone", then the visits from the twentieth contact down.
    QCOMPARE(h->lvAppts->cell(0, 4), QString());
    QCOMPARE(h->lvAppts->cell(1, 4), QString());
    QCOMPARE(h->lvAppts->cell(2, 4), QString("Name 20"));
    QCOMPARE(h->lvAppts->cell(21, 4), QString("Name 01"));
    // One statement reads the rows with their names; none reads a contact on its own.
    const QStringList onContacts = statements.filter("Contacts");
    QVERIFY2(onContacts.size() == 1, qPrintable(statements.join('\n')));
    QVERIFY2(onContacts.first().contains("Appts"), qPrintable(onContacts.first()));
    // And it is planned on the contacts' key.
    const QString p = nativePlan(onContacts.first());
    QVERIFY2(p.contains("SEARCH c USING INDEX Contacts_PrimaryKey (ContID=?)"), qPrintable(p));
    delete h;
}

// The long lists' keys are read in list order from an index that holds them, with no
// sort and no look-up of a table row; the projects' index holds only the rows listed.
void tst_HomeData::listKeysComeFromAnIndexAlone_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("index");
    const frmHome::PeriodRange all = frmHome::periodRange("All Appointments", QDate(2026, 3, 9), 30);
    QTest::newRow("to-dos") << QString("SELECT RefNum FROM ToDo WHERE (Completed = False AND Private = False) ORDER BY "
                                       "DueDate DESC, DueTime DESC, RefNum DESC LIMIT 101")
                            << "ToDo_OpenByDue";
    QTest::newRow("appointments") << firstPage(frmHome::apptSource(all, false, 0, false, 0, 0)) << "Appts_PublicByDate";
    QTest::newRow("appointments, a month")
        << firstPage(frmHome::apptSource(frmHome::periodRange("This Month", QDate(2026, 3, 9), 30), false, 0, false, 0, 0))
        << "Appts_PublicByDate";
    QTest::newRow("appointments, full listing")
        << firstPage(frmHome::apptSource(frmHome::periodRange("Full Listing", QDate(2026, 3, 9), 30), false, 0, false, 0, 0))
        << "Appts_PublicByDate";
}

void tst_HomeData::listKeysComeFromAnIndexAlone() {
    QFETCH(QString, sql);
    QFETCH(QString, index);
    TestEnv env;
    const QString p = plan(sql).join('\n');
    QVERIFY2(p.contains("USING COVERING INDEX " + index), qPrintable(p));
    QVERIFY2(!p.contains("TEMP B-TREE"), qPrintable(p));
}

void tst_HomeData::openToDosAreReadInDueOrderThroughAnIndex() {
    TestEnv env;
    // The home page's open public to-dos come in due order from an index, not sorted afterwards.
    const QStringList home = plan(frmHome::kToDoSql);
    // ... from the index alone: it holds every column the list shows.
    QVERIFY2(home.join('\n').contains("USING COVERING INDEX ToDo_OpenByDue"), qPrintable(home.join('\n')));
    // The projects too, in name order with their status.
    const QStringList projects = plan(frmHome::kProjectsSql);
    QVERIFY2(projects.join('\n').contains("SCAN Projects USING COVERING INDEX Projects_PNameProjID"),
             qPrintable(projects.join('\n')));
    QVERIFY2(!home.join('\n').contains("TEMP B-TREE"), qPrintable(home.join('\n')));
    // The contact record's open to-dos (its query) read only that contact's rows.
    const QStringList record = plan("SELECT RefNum, Subject, fkContID, DueDate, Completed, DueTime FROM ToDo WHERE "
                                    "fkContID = 7 AND Completed = False ORDER BY DueDate Desc");
    QVERIFY2(record.join('\n').contains("USING INDEX ToDo_ContCompleted (fkContID=? AND Completed=?)"),
             qPrintable(record.join('\n')));
    QVERIFY2(!record.join('\n').contains("TEMP B-TREE"), qPrintable(record.join('\n')));
    g_dbLocal.execute("INSERT INTO ToDo (Subject, DueDate, DueTime, Completed, Private) VALUES ('late', ?, ?, False, False)",
                      {QDate(2026, 3, 10), QTime(16, 0)});
    g_dbLocal.execute("INSERT INTO ToDo (Subject, DueDate, DueTime, Completed, Private) VALUES ('early', ?, ?, False, False)",
                      {QDate(2026, 3, 10), QTime(9, 0)});
    g_dbLocal.execute("INSERT INTO ToDo (Subject, DueDate, DueTime, Completed, Private) VALUES ('next', ?, ?, False, False)",
                      {QDate(2026, 3, 11), QTime(8, 0)});
    g_dbLocal.execute("INSERT INTO ToDo (Subject, DueDate, DueTime, Completed, Private) VALUES ('done', ?, ?, True, False)",
                      {QDate(2026, 3, 12), QTime(8, 0)});
    dao::Recordset rs = g_dbLocal.openRecordset(frmHome::kToDoSql);
    QStringList subjects;
    for (; !rs.eof(); rs.moveNext()) subjects << rs.text("Subject");
    QCOMPARE(subjects, (QStringList{"next", "late", "early"}));
}

void tst_HomeData::recentNamesReadTheirPhonesInTheOneQuery() {
    TestEnv env;
    // 120 "Default" contacts: some with no phone, a work phone only, two home phones
    // (the first written is shown), a home phone spelt in other case, or an empty one.
    for (int i = 1; i <= 120; ++i) {
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName, Setting) VALUES (?, ?, 'Default')",
                          {i, QString("Name %1").arg(i)});
        switch (i % 6) {
        case 0: break;
        case 1: g_dbLocal.execute("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (?, 'Work', ?)", {i, QString("W%1").arg(i)}); break;
        case 2:
            g_dbLocal.execute("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (?, 'Home', ?)", {i, QString("H%1a").arg(i)});
            g_dbLocal.execute("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (?, 'Home', ?)", {i, QString("H%1b").arg(i)});
            break;
        case 3: g_dbLocal.execute("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (?, 'home', ?)", {i, QString("h%1").arg(i)}); break;
        case 4: g_dbLocal.execute("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (?, 'Home', NULL)", {i}); break;
        default:
            g_dbLocal.execute("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (?, 'Mobile', ?)", {i, QString("M%1").arg(i)});
            g_dbLocal.execute("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (?, 'Home', ?)", {i, QString("H%1").arg(i)});
            break;
        }
    }
    frmHome* h = frmHome::open();
    QStringList statements;
    sqlite3_trace_v2(g_dbLocal.handle(), SQLITE_TRACE_STMT, onStatement, &statements);
    h->LoadContactInfo();
    sqlite3_trace_v2(g_dbLocal.handle(), 0, nullptr, nullptr);
    QCOMPARE(statements.size(), 1);
    QCOMPARE(h->lvRecNames->topLevelItemCount(), 100);
    // Each row shows what the one-contact lookup gives, newest first.
    for (int r = 0; r < 100; ++r) {
        const long id = 120 - r;
        QCOMPARE(h->lvRecNames->topLevelItem(r)->text(0), QString("Name %1").arg(id));
        QCOMPARE(h->lvRecNames->topLevelItem(r)->text(1), GetPhoneNum(id));
    }
    QCOMPARE(h->lvRecNames->topLevelItem(120 - 116)->text(1), QString("H116a"));
    QCOMPARE(h->lvRecNames->topLevelItem(120 - 117)->text(1), QString("h117"));
    QCOMPARE(h->lvRecNames->topLevelItem(120 - 119)->text(1), QString("H119"));
    QCOMPARE(h->lvRecNames->topLevelItem(120 - 115)->text(1), QString());
    QCOMPARE(h->lvRecNames->topLevelItem(120 - 118)->text(1), QString());
    // The phones are found through an index on their contact, not by reading the table.
    const QStringList p = plan(frmHome::kRecNamesSql);
    QVERIFY2(p.join('\n').contains(QRegularExpression(R"(SEARCH CPhone USING (COVERING )?INDEX CPhone_\w+ \(fkContID=\?)")),
             qPrintable(p.join('\n')));
    delete h;
}
