// The record-set layer against a real database file: the query dialect, the
// comparison rules, the stored forms of dates, and record-set editing.
#include <QtTest>
#include "vktest.h"
#include <sqlite3.h>

#include "foundation/modGeneral.h"
#include "foundation/linkedrows.h"
#include "foundation/recordset.h"
#include "testenv.h"

using modGeneral::g_dbLocal;

// The slots work through the shared g_dbLocal, and Qt Test calls init before and cleanup after
// each slot and each data row. A slot may therefore close the database, drop rows or add indexes
// without a later one seeing it. Helpers write and read contacts through the same layer that is
// under test, while a few slots go round it with the plain SQLite interface to hold a lock, read a
// setting or watch the statements.
class TestRecordset : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // The values are bound, so a name such as O'Brien needs no doubled quote. A used id raises
    // VbError from execute, which failedWriteThenUnrelatedSaveIsOnDisk relies on.
    void addContact(int id, const QString& shown, const QString& setting = "Default") {
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName, Setting, CTYPE) VALUES (?, ?, ?, 'I')", {id, shown, setting});
    }
    // The query has to give a column called ShownName, so tests of other columns or of expressions
    // alias them with AS ShownName. The names come in the query's order, and a query without rows
    // gives an empty list.
    QStringList shownNames(const QString& sql, const QVariantList& params = {}) {
        QStringList out;
        dao::Recordset rs = g_dbLocal.openRecordset(sql, params);
        while (!rs.eof()) {
            out << rs.text("ShownName");
            rs.moveNext();
        }
        return out;
    }

private slots:
    // Later counts rest on these seven rows: six have the setting Default and one, contact 4, has
    // Hidden. The names mix plain and accented initials, both cases of É, and a quote, so that one
    // set of rows serves the case, order and quoting tests.
    void init() {
        env = std::make_unique<TestEnv>();
        addContact(1, "Smith, Anna");
        addContact(2, "smithers");
        addContact(3, "Émile Zola");
        addContact(4, "émile Dupont", "Hidden");
        addContact(5, "O'Brien");
        addContact(6, "Zeta");
        addContact(7, "Eve");
    }
    // Resetting here ends the old environment before the next one is built. Were it left to the
    // assignment in init, the new one would be constructed first and the old one destroyed after
    // it.
    void cleanup() { env.reset(); }

    // A key list comes in the query's order, in the dialect, with its values bound and
    // without the rows whose key is null; a failure part-way keeps the keys read before it.
    void keysOfAQuery() {
        // The name contains an e and the setting is Default, so this row passes the filter below;
        // its null key alone keeps it out of the result.
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName, Setting) VALUES (NULL, 'No key', 'Default')");
        QVector<qlonglong> keys;
        g_dbLocal.readKeys("SELECT ContID FROM Contacts WHERE Setting = ? AND ShownName LIKE '*E*' ORDER BY ContID DESC",
                           keys, {"Default"});
        // Contact 1 has no e in its name and contact 4 is Hidden. The others match whatever the
        // case: Eve, Zeta, O'Brien, Émile Zola and smithers, from the highest key down.
        QCOMPARE(keys, (QVector<qlonglong>{7, 6, 5, 3, 2}));
        // A key already in the list shows that readKeys appends and does not clear: 99 stays in
        // front of the two keys read.
        keys = {99};
        // SQLite sorts nulls first, so without ContID > 0 the row without a key would take one of
        // the two places that TOP 2 allows.
        g_dbLocal.readKeys("SELECT TOP 2 ContID FROM Contacts WHERE ContID > 0 ORDER BY ContID", keys);
        QCOMPARE(keys, (QVector<qlonglong>{99, 1, 2}));
        keys.clear();
        // The fourth row's value overflows: SQLite stops the statement there.
        QVERIFY_THROWS_EXCEPTION(VbError, g_dbLocal.readKeys("SELECT CASE WHEN ContID < 4 THEN ContID "
                                                             "ELSE abs(-9223372036854775808 + 0 * ContID) END FROM Contacts "
                                                             "WHERE ContID > 0 ORDER BY ContID",
                                                             keys));
        // Rows 1 to 3 take the THEN branch. Row 4 asks for abs of the smallest 64-bit integer,
        // which has no positive counterpart, so the step fails after three keys have been handed
        // over, and they stay in the list although the call throws.
        QCOMPARE(keys, (QVector<qlonglong>{1, 2, 3}));
        QVERIFY_THROWS_EXCEPTION(VbError, g_dbLocal.readKeys("SELECT NoSuchColumn FROM Contacts", keys));
    }

    // Qt Test runs a data function once, before init is called for its rows, so it may describe
    // cases but not touch the database. The column names must match those that dialectQueries
    // fetches.
    void dialectQueries_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("LIKE prefix with star") << "SELECT ShownName FROM Contacts WHERE ShownName LIKE 'smi*' ORDER BY ContID"
                                               << QVariantList{} << QStringList{"Smith, Anna", "smithers"};
        // The star is a wildcard inside a bound value too, not only in a literal, and the capitals
        // still find both names.
        QTest::newRow("LIKE bound prefix") << "SELECT ShownName FROM Contacts WHERE ShownName LIKE ? ORDER BY ContID"
                                           << QVariantList{"SMI*"} << QStringList{"Smith, Anna", "smithers"};
        QTest::newRow("LIKE question mark") << "SELECT ShownName FROM Contacts WHERE ShownName LIKE '?ve'"
                                            << QVariantList{} << QStringList{"Eve"};
        QTest::newRow("LIKE inner star") << "SELECT ShownName FROM Contacts WHERE ShownName LIKE '*ol*'"
                                         << QVariantList{} << QStringList{"Émile Zola"};
        // Here the percent sign stands for itself. Passed on as SQLite's own wildcard it would
        // find Smith, Anna and smithers, so the empty result is the point.
        QTest::newRow("percent is literal") << "SELECT ShownName FROM Contacts WHERE ShownName LIKE 'smi%'"
                                            << QVariantList{} << QStringList{};
        // SQLite's built-in LIKE folds the case of ASCII letters only, so É and é would count as
        // different letters without the layer's own handling.
        QTest::newRow("accented LIKE ignores case") << "SELECT ShownName FROM Contacts WHERE ShownName LIKE 'ÉMILE*' ORDER BY ContID"
                                                    << QVariantList{} << QStringList{"Émile Zola", "émile Dupont"};
        QTest::newRow("accented equality ignores case") << "SELECT ShownName FROM Contacts WHERE ShownName = 'ÉMILE DUPONT'"
                                                        << QVariantList{} << QStringList{"émile Dupont"};
        QTest::newRow("accented equality ignores case, bound") << "SELECT ShownName FROM Contacts WHERE ShownName = ? ORDER BY ContID"
                                                               << QVariantList{"ÉMILE ZOLA"} << QStringList{"Émile Zola"};
        // A literal stands before a placeholder, inside brackets and behind a table alias. The
        // rewritten condition has to keep the grouping and still give the bound value to its own
        // comparison.
        QTest::newRow("accented equality among conditions")
            << "SELECT c.ShownName FROM Contacts AS c WHERE (c.ShownName = 'émile zola' OR c.ShownName = ?) AND c.ContID > 0 ORDER BY c.ContID"
            << QVariantList{"ÉMILE DUPONT"} << QStringList{"Émile Zola", "émile Dupont"};
        // Folding case must not strip accents: E and É remain different letters, so nothing is
        // found.
        QTest::newRow("accent is not a different case") << "SELECT ShownName FROM Contacts WHERE ShownName = 'Emile Zola'"
                                                        << QVariantList{} << QStringList{};
        QTest::newRow("quote inside a bound value") << "SELECT ShownName FROM Contacts WHERE ShownName = ?"
                                                    << QVariantList{"o'brien"} << QStringList{"O'Brien"};
        QTest::newRow("quote doubled in a literal") << "SELECT ShownName FROM Contacts WHERE ShownName = 'O''Brien'"
                                                    << QVariantList{} << QStringList{"O'Brien"};
        // The word in double quotes has to be read as text and not as a column name, and it
        // compares without regard to case, so hidden finds the setting Hidden of contact 4.
        QTest::newRow("double-quoted string") << "SELECT ShownName FROM Contacts WHERE Setting = \"hidden\""
                                              << QVariantList{} << QStringList{"émile Dupont"};
        // The limit applies after the ordering: the keys run 7, 6, 5 and so on, and the first two
        // are Eve and Zeta.
        QTest::newRow("TOP with ORDER BY") << "SELECT TOP 2 ShownName FROM Contacts ORDER BY ContID DESC"
                                           << QVariantList{} << QStringList{"Eve", "Zeta"};
        QTest::newRow("DISTINCT") << "SELECT DISTINCT Setting AS ShownName FROM Contacts ORDER BY Setting"
                                  << QVariantList{} << QStringList{"Default", "Hidden"};
        QTest::newRow("bracketed names") << "SELECT [ShownName] FROM [Contacts] WHERE [ContID] = 6"
                                         << QVariantList{} << QStringList{"Zeta"};
        // In SQLite's own syntax & is a bitwise operator on integers, so the sign has to be
        // translated for the text to be joined.
        QTest::newRow("ampersand joins text") << "SELECT ShownName & '!' AS ShownName FROM Contacts WHERE ContID = 7"
                                              << QVariantList{} << QStringList{"Eve!"};
        QTest::newRow("names ignore case") << "SELECT shownname FROM contacts WHERE contid = 7"
                                           << QVariantList{} << QStringList{"Eve"};
        // The limit belongs to the subquery alone. It yields key 1, and the outer query then
        // returns that one contact.
        QTest::newRow("subquery with TOP") << "SELECT ShownName FROM Contacts WHERE ContID IN (SELECT TOP 1 ContID FROM Contacts ORDER BY ContID)"
                                           << QVariantList{} << QStringList{"Smith, Anna"};
    }
    void dialectQueries() {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(QStringList, expected);
        QCOMPARE(shownNames(sql, params), expected);
    }

    // A prefix search whose last typed character is any Latin letter finds the
    // rows that start with it, alone or after another letter.
    void prefixSearchEndsOnAnyLatinLetter() {
        QList<QChar> letters;
        // The range covers 400 code points. The isLetter test leaves out the multiplication and
        // division signs, U+00D7 and U+00F7, which lie among the letters.
        for (char16_t u = 0x00C0; u <= 0x024F; ++u)
            if (QChar(u).isLetter()) letters << QChar(u);
        // One transaction spans the inserts, so that nearly eight hundred rows cost a single
        // commit.
        g_dbLocal.beginTrans();
        for (int k = 0; k < letters.size(); ++k) {
            // Letter k takes the ids 100 + 2k and 101 + 2k: the first letter has 100 and 101, the
            // second 102 and 103. They cannot clash with each other or with the contacts 1 to 7.
            addContact(100 + 2 * k, QString(letters[k]) + "ren");
            addContact(101 + 2 * k, "S" + QString(letters[k]) + "ren");
        }
        g_dbLocal.commitTrans();
        QStringList misses;
        const QString sql = "SELECT ShownName FROM Contacts WHERE ShownName LIKE ? ORDER BY ContID";
        for (QChar c : letters) {
            const QString l(c);
            // The search may also return the same word in the other case, so the test looks for
            // the exact row among the results and does not compare whole lists. The contains call
            // on the list does tell case apart.
            if (!shownNames(sql, {l + "*"}).contains(l + "ren")) misses << l;
            if (!shownNames(sql, {"S" + l + "*"}).contains("S" + l + "ren")) misses << "S" + l;
            // Typed in the other case, as the search folds it.
            const QString folded = ("S" + l).toCaseFolded();
            // For É the folded prefix is sé, which has to find SÉren. The miss is recorded under
            // the folded text, so the final message shows which of the three searches failed.
            if (!shownNames(sql, {folded + "*"}).contains("S" + l + "ren")) misses << folded;
        }
        // The misses are collected and reported together, so one run names each letter that fails
        // instead of stopping at the first.
        QVERIFY2(misses.isEmpty(), qPrintable(misses.join(' ')));
    }

    void textExpressions_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected");
        // The joining binds tighter than LIKE: the pattern is held against the whole text John
        // Smith, not against LName alone.
        QTest::newRow("LIKE on a concatenation") << "SELECT ShownName FROM Contacts WHERE FName & ' ' & LName LIKE 'John*'"
                                                 << QStringList{"Smith, John"};
        QTest::newRow("LIKE on a qualified concatenation")
            << "SELECT c.ShownName FROM Contacts AS c WHERE c.FName & ' ' & c.LName LIKE 'John S*'" << QStringList{"Smith, John"};
        // In SQLite the result of a function carries no collation from its column and compares by
        // bytes, which would make Zeta and ZETA differ. The layer has to supply the case rule for
        // expressions itself.
        QTest::newRow("function result ignores case") << "SELECT ShownName FROM Contacts WHERE Trim(ShownName) = 'ZETA'"
                                                      << QStringList{"Zeta"};
        // The right operand runs to the very end of the statement, with no keyword after it to
        // mark where it stops.
        QTest::newRow("concatenation ends the statement") << "SELECT ShownName FROM Contacts WHERE 'john smith' = FName & ' ' & LName"
                                                          << QStringList{"Smith, John"};
        QTest::newRow("concatenation ignores case") << "SELECT ShownName FROM Contacts WHERE FName & ' ' & LName = 'JOHN SMITH'"
                                                    << QStringList{"Smith, John"};
        // Sorted by bytes, smithers would follow Zeta, since small letters have higher codes than
        // capitals. The bound on ContID leaves out the two contacts that textExpressions adds.
        QTest::newRow("function result sorts as text")
            << "SELECT ShownName FROM Contacts WHERE ContID < 8 ORDER BY Trim(ShownName)"
            << QStringList{"Eve", "O'Brien", "Smith, Anna", "smithers", "Zeta", "Émile Zola", "émile Dupont"};
        // Contact 9 has no LName. SQLite's own || operator would make the whole result null,
        // whereas here the null operand counts as empty text and Mary remains.
        QTest::newRow("Null operand gives the other text") << "SELECT FName & LName AS ShownName FROM Contacts WHERE ContID = 9"
                                                           << QStringList{"Mary"};
        QTest::newRow("Null before text") << "SELECT Null & 'x' & LName AS ShownName FROM Contacts WHERE ContID = 9"
                                          << QStringList{"x"};
        // The sum is worked out first, giving n joined to 3. A plain swap of & for SQLite's ||
        // would group it the other way, because || binds tighter than +.
        QTest::newRow("arithmetic binds tighter") << "SELECT 'n' & 1 + 2 AS ShownName FROM Contacts WHERE ContID = 9"
                                                  << QStringList{"n3"};
        QTest::newRow("inside a function") << "SELECT UCase(FName & '-' & LName) AS ShownName FROM Contacts WHERE ContID = 8"
                                           << QStringList{"JOHN-SMITH"};
    }
    // The two contacts are added here and not in init, so that the counts in the other tests stay
    // at seven.
    void textExpressions() {
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName, FName, LName, CTYPE) VALUES (8, 'Smith, John', 'John', 'Smith', 'I')");
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName, FName, CTYPE) VALUES (9, 'Mary', 'Mary', 'I')");
        QCOMPARE(shownNames(sql), expected);
    }
    // A text beyond ASCII set among other values is set, not compared.
    void aValueBeyondAsciiIsSetAsItIs() {
        // In the SET list, ShownName = 'Ölaf' looks just like a comparison with an accented text,
        // while the one after WHERE really is one. The same statement needs both readings, and the
        // count of 1 shows that the condition still found émile Dupont.
        QCOMPARE(g_dbLocal.execute("UPDATE Contacts SET Setting = 'Default', ShownName = 'Ölaf' WHERE ShownName = ?", {"ÉMILE DUPONT"}), 1);
        QCOMPARE(shownNames("SELECT ShownName FROM Contacts WHERE ContID = 4"), QStringList{"Ölaf"});
        QCOMPARE(shownNames("SELECT ShownName FROM Contacts WHERE Setting = 'Hidden'"), QStringList{});
    }
    void concatenationOfNullsIsNull() {
        // Null results only when both operands are null. This is the counterpart of the FName &
        // LName case, where one text is enough to give a text.
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT LName & Null AS X FROM Contacts WHERE ContID = 7");
        QVERIFY(rs.isNull("X"));
    }

    // Names sort as SQLite's own NOCASE sorts them, so that every program that writes the
    // file keeps its indexes in the order the program reads: ASCII letters without regard
    // to case, every other character by its code (after the ASCII letters).
    void orderByIsSQLitesNoCase() {
        const QStringList got = shownNames("SELECT ShownName FROM Contacts ORDER BY ShownName");
        // The capital É (U+00C9) has a lower code than é (U+00E9), so Émile Zola comes before
        // émile Dupont although D precedes Z.
        QCOMPARE(got, (QStringList{"Eve", "O'Brien", "Smith, Anna", "smithers", "Zeta", "Émile Zola", "émile Dupont"}));
    }

    // Group, Default and Value are keywords as well as column names here, so the translation has
    // to tell them apart by where they stand.
    void reservedWordColumns() {
        g_dbLocal.execute("UPDATE Contacts SET Group = 'VIP,Staff' WHERE ContID = 1");
        g_dbLocal.execute("INSERT INTO SMSTemplates (Description, Template, Default) VALUES ('A', 'x', True)");
        g_dbLocal.execute("INSERT INTO CUFldValues (fkContID, fkUserFld, Value) VALUES (1, 'Colour', 'Red')");
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT Group FROM Contacts WHERE Group LIKE '*VIP*'");
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.text("Group"), QString("VIP,Staff"));
        dao::Recordset t = g_dbLocal.openRecordset("SELECT * FROM SMSTemplates WHERE Default = True");
        QVERIFY(t.flag("Default"));
        dao::Recordset v = g_dbLocal.openRecordset("SELECT value FROM CUFldValues WHERE Value = 'red'");
        QCOMPARE(v.text("Value"), QString("Red"));
        // GROUP BY must keep its meaning as a clause even though Group is accepted as a column.
        // The first group is Default with six contacts, and N is read from that row.
        dao::Recordset g = g_dbLocal.openRecordset("SELECT Setting, COUNT(*) AS N FROM Contacts GROUP BY Setting ORDER BY Setting");
        QCOMPARE(g.toLong("N"), 6);
    }

    void deleteStarFrom() {
        QCOMPARE(g_dbLocal.execute("DELETE * FROM Contacts WHERE ContID = ?", {7}), 1);
        // The star may also be qualified by the table name, and execute returns the number of rows
        // deleted in both forms.
        QCOMPARE(g_dbLocal.execute("DELETE Contacts.* FROM Contacts WHERE ContID = 6"), 1);
        QCOMPARE(g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM Contacts").toLong("N"), 5);
    }

    void maxOfEmptyTableIsNull() {
        // An aggregate over no rows still returns one row, so the set is not at its end and the
        // value in it is null. A caller that makes the next key from MAX has to expect that. The
        // missing space before AS is accepted too.
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT MAX(ProjID)AS MAXID FROM Projects");
        QVERIFY(!rs.eof());
        QVERIFY(rs.isNull("MAXID"));
        dao::Recordset c = g_dbLocal.openRecordset("SELECT MAX(ContID)AS MAXID FROM Contacts");
        QCOMPARE(c.toLong("MAXID"), 7);
    }

    void leftJoin() {
        g_dbLocal.execute("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (6, 'Home', '555')");
        // The condition on fkLookup belongs to the join and not to WHERE. Contact 7, which has no
        // phone, therefore stays in the result with a null number.
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT Contacts.ContID, Contacts.ShownName, CPhone.PhoneNum FROM Contacts LEFT JOIN CPhone ON "
            "(Contacts.ContID = CPhone.fkContID AND CPhone.fkLookup = 'Home') WHERE Contacts.ContID IN (6, 7) ORDER BY Contacts.ContID");
        QCOMPARE(rs.text("PhoneNum"), QString("555"));
        // A field can be asked for by its table-qualified name as well as by the bare one.
        QCOMPARE(rs.toLong("Contacts.ContID"), 6);
        rs.moveNext();
        QVERIFY(rs.isNull("PhoneNum"));
        // The set stands on a valid row at this point, so the refusal concerns the joined query
        // itself and not a missing current record.
        QVERIFY_THROWS_EXCEPTION(VbError, rs.edit());
    }

    void unsetBooleanReadsFalse() {
        g_dbLocal.execute("INSERT INTO ToDo (Subject) VALUES ('call back')");
        // The insert named neither column, yet both conditions must find the row. Reading Urgent
        // then gives a real false and not a null, so callers need no third state.
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM ToDo WHERE Completed = False AND Private = False");
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.field("Urgent"), QVariant(false));
        QVERIFY(!rs.isNull("Urgent"));
    }

    // Each text is appended after WHERE, which is why one of them can carry an ORDER BY as well.
    // The counts refer to the two tasks that dateLiterals stores, due on 7 and 31 March 2012.
    void dateLiterals_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("count");
        QTest::newRow("date equals a stored date") << "DueDate = #03/07/2012#" << 1;
        QTest::newRow("short date form") << "DueDate = #3/7/2012#" << 1;
        // Read with the month first, this is 3 July, when neither task is due. A reading with the
        // day first would find the task of 7 March and give 1.
        QTest::newRow("month first, not day first") << "DueDate = #07/03/2012#" << 0;
        // The upper bound is the first day of the next month and is exclusive, so 31 March is
        // still inside the range.
        QTest::newRow("range") << "DueDate >= #03/01/2012# AND DueDate < #04/01/2012#" << 2;
        QTest::newRow("time of day") << "DueTime = #9:30 AM#" << 1;
        QTest::newRow("afternoon time") << "DueTime = #2:05 PM#" << 1;
        QTest::newRow("order by date then time") << "DueDate > #01/01/2000# ORDER BY DueDate, DueTime" << 2;
    }
    void dateLiterals() {
        QFETCH(QString, where);
        QFETCH(int, count);
        dao::Recordset add = g_dbLocal.openTable("ToDo");
        add.addNew();
        add.set("Subject", "a");
        // The two rows set their dates in different forms, a QDate here and the text 31 Mar 2012
        // below, with times as twelve-hour text. The literals find both, so each form must end up
        // stored alike.
        add.set("DueDate", QDate(2012, 3, 7));
        add.set("DueTime", "09:30 AM");
        add.update();
        add.addNew();
        add.set("Subject", "b");
        add.set("DueDate", "31 Mar 2012");
        add.set("DueTime", "02:05 PM");
        add.update();
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM ToDo WHERE " + where);
        QCOMPARE(rs.recordCount(), count);
    }

    void dateTimeStampAgainstDateLiteral() {
        // A stamp with a time of day lies after midnight of its day and before the next.
        g_dbLocal.execute("INSERT INTO Attach (NType, TextBody, DateStamp) VALUES ('N', 'x', ?)",
                          {QDateTime(QDate(2026, 3, 9), QTime(14, 22, 5))});
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM Attach WHERE DateStamp >= #03/09/2026# AND DateStamp < #03/10/2026#");
        QCOMPARE(rs.recordCount(), 1);
        // The insert left fkContID out, and it reads as 0.
        QCOMPARE(rs.toLong("fkContID"), 0);
    }

    void addNewStampsFromTheClock() {
        // The test clock is set before addNew, so the expected stamp holds whether it is taken
        // when the row is begun or when it is saved. The test never sets DateStamp itself.
        env->now = QDateTime(QDate(2025, 12, 24), QTime(16, 45, 12));
        dao::Recordset t = g_dbLocal.openTable("Attach");
        t.addNew();
        t.set("NType", "C");
        t.update();
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM Attach");
        QCOMPARE(rs.dateTime("DateStamp"), env->now);
        QCOMPARE(rs.toLong("fkProjID"), 0);
    }

    void textOverflowRefused() {
        dao::Recordset t = g_dbLocal.openTable("Contacts");
        t.addNew();
        t.set("ContID", 99);
        try {
            // The length is checked when the value is set, before anything is written. The pending
            // row survives the refusal, because the next set with exactly 30 characters and the
            // update both succeed.
            t.set("FName", QString(31, 'x'));
            QFAIL("an over-long value was accepted");
        } catch (const VbError& e) {
            QCOMPARE(e.number, 3163);
        }
        t.set("FName", QString(30, 'x'));
        t.update();
        try {
            // The limit also holds for a statement that bypasses record sets: 21 characters are
            // refused for Prefix with the same error number.
            g_dbLocal.execute("UPDATE Contacts SET Prefix = ? WHERE ContID = 99", {QString(21, 'p')});
            QFAIL("an over-long value was written by a statement");
        } catch (const VbError& e) {
            QCOMPARE(e.number, 3163);
        }
    }

    // A failure path drops the half-made row, writes nothing, and may call it on any record set.
    void abandonEditDropsThePendingRow() {
        dao::Recordset t = g_dbLocal.openTable("Contacts");
        t.addNew();
        t.set("ContID", 98);
        QVERIFY(t.editing());
        t.abandonEdit();
        QVERIFY(!t.editing());
        t.abandonEdit();  // nothing pending: nothing happens
        QCOMPARE(g_dbLocal.openRecordset("SELECT * FROM Contacts WHERE ContID = 98").recordCount(), 0);
        t.close();
        t.abandonEdit();  // closed: no error
        // A record set that was never opened must accept the call too, so a failure path need not
        // know how far it got.
        dao::Recordset never;
        never.abandonEdit();
        QVERIFY(!never.editing());
    }

    void seekEditUpdate() {
        dao::Recordset t = g_dbLocal.openTable("Contacts");
        // The index has to be chosen before seek, which looks its value up in the key of that
        // index.
        t.setIndex("PrimaryKey");
        t.seek("=", 5);
        QVERIFY(!t.noMatch());
        QCOMPARE(t.text("ShownName"), QString("O'Brien"));
        t.edit();
        t.set("ShownName", "O'Brien, Pat");
        t.update();
        t.seek("=", 42);
        QVERIFY(t.noMatch());
        // A seek that misses leaves no current record, so there is nothing to edit. Callers have
        // to ask noMatch first.
        QVERIFY_THROWS_EXCEPTION(VbError, t.edit());
        QCOMPARE(shownNames("SELECT ShownName FROM Contacts WHERE ContID = 5"), QStringList{"O'Brien, Pat"});
    }

    void queryRecordsetEditAddDelete() {
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM Contacts WHERE ContID = ?", {6});
        rs.edit();
        rs.set("FName", "Zed");
        rs.update();
        // The changed value is visible in the open set at once, without running the query again.
        QCOMPARE(rs.text("FName"), QString("Zed"));
        rs.addNew();
        rs.set("ContID", 50);
        rs.set("ShownName", "New One");
        rs.update();
        QCOMPARE(rs.text("ShownName"), QString("Zeta"));  // the current record stays
        rs.remove();
        // Deleting does not move on to another record. The set stands on none afterwards, so
        // reading a field raises an error.
        QVERIFY_THROWS_EXCEPTION(VbError, rs.field("ShownName"));
        QCOMPARE(shownNames("SELECT ShownName FROM Contacts WHERE ContID IN (6, 50)"), QStringList{"New One"});
    }

    void duplicateKeyRefused() {
        dao::Recordset t = g_dbLocal.openTable("Contacts");
        t.addNew();
        t.set("ContID", 1);
        try {
            // Setting the used key in the pending row raises nothing. The duplicate comes to light
            // when update writes the row.
            t.update();
            QFAIL("a duplicate key was accepted");
        } catch (const VbError& e) {
            QCOMPARE(e.number, 3022);
        }
    }

    void navigationErrors() {
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM Contacts WHERE ContID = 0");
        QVERIFY(rs.eof());
        QCOMPARE(rs.recordCount(), 0);
        try {
            rs.field("ShownName");
            QFAIL("read past the end");
        } catch (const VbError& e) {
            QCOMPARE(e.number, 3021);
            QCOMPARE(e.description, QString("No current record."));
        }
        dao::Recordset all = g_dbLocal.openRecordset("SELECT * FROM Contacts ORDER BY ContID");
        all.moveLast();
        QCOMPARE(all.toLong("ContID"), 7);
        all.moveFirst();
        // Field names are matched without regard to case, as the column names inside a query are.
        QCOMPARE(all.toLong("contid"), 1);
        try {
            all.field("NoSuchField");
            QFAIL("an unknown field was read");
        } catch (const VbError& e) {
            QCOMPARE(e.number, 3265);
        }
    }

    void noDatabaseIsError91() {
        g_dbLocal.close();
        try {
            g_dbLocal.openRecordset("SELECT * FROM Contacts");
            QFAIL("a closed database answered");
        } catch (const VbError& e) {
            QCOMPARE(e.number, 91);
        }
    }

    void transactionRollsBack() {
        g_dbLocal.beginTrans();
        g_dbLocal.execute("DELETE * FROM Contacts");
        g_dbLocal.rollback();
        // Seven is the full count from init, so the rollback brought back what the DELETE had
        // removed.
        QCOMPARE(g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM Contacts").toLong("N"), 7);
    }

    // A second connection holds a read lock past the busy timeout: COMMIT fails.
    // The guard rolls back, the layer knows no transaction is open, and the next
    // transaction and a later save reach the file.
    void failedCommitUnderLockLeavesTheLayerUsable() {
        // A short wait of 50 ms keeps the test quick: the commit gives up soon instead of waiting
        // out a longer timeout.
        sqlite3_busy_timeout(g_dbLocal.handle(), 50);
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(env->dbPath()).constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
                 SQLITE_OK);
        // A plain BEGIN takes no lock; the SELECT takes the read lock, and the open transaction
        // keeps it until its COMMIT. The first connection can still begin writing its own
        // transaction but cannot finish the commit.
        QCOMPARE(sqlite3_exec(other, "BEGIN; SELECT COUNT(*) FROM Contacts;", nullptr, nullptr, nullptr), SQLITE_OK);
        // The flag shows that the commit really failed. Without it, a commit that went through
        // would pass the block without a word.
        bool raised = false;
        {
            dao::Transaction t(g_dbLocal);
            addContact(20, "Locked Out");
            try {
                t.commit();
            } catch (const VbError& e) {
                raised = true;
                QCOMPARE(e.number, 3260);
            }
            QVERIFY(g_dbLocal.inTransaction());  // still open until the guard rolls it back
        }
        QVERIFY(raised);
        QVERIFY(!g_dbLocal.inTransaction());
        // SQLite itself must agree with the layer's own record: autocommit is on only when the
        // connection has no transaction open.
        QVERIFY(sqlite3_get_autocommit(g_dbLocal.handle()));
        // This ends the read lock, so that the next commit can reach the file.
        QCOMPARE(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);

        {
            dao::Transaction t(g_dbLocal);
            addContact(21, "Next Transaction");
            t.commit();
        }
        QVERIFY(!g_dbLocal.inTransaction());
        addContact(22, "Later Save");

        // Reopening makes the check read what the file holds, not what the old connection
        // believed. Contact 20 must be missing, while 21 and 22 are there.
        g_dbLocal.close();
        env->openDatabase();
        QCOMPARE(shownNames("SELECT ShownName FROM Contacts WHERE ContID >= 20 ORDER BY ContID"),
                 (QStringList{"Next Transaction", "Later Save"}));
    }

    // A write that fails half-way leaves nothing of itself, and what is saved after it stays saved.
    void failedWriteThenUnrelatedSaveIsOnDisk() {
        try {
            dao::Transaction t(g_dbLocal);
            addContact(30, "Half Written");
            // Key 1 exists from init, so this insert throws. Leaving the try block destroys the
            // guard before the handler runs, and its destructor rolls back contact 30.
            addContact(1, "Duplicate Key");
            t.commit();
            QFAIL("a duplicate key was accepted");
        } catch (const VbError& e) {
            QCOMPARE(e.number, int(vberr::DuplicateKey));
        }
        QVERIFY(!g_dbLocal.inTransaction());
        // This row is written outside any guard. Had the failed transaction stayed open, the row
        // would have joined it and been lost when the database was closed.
        addContact(31, "Unrelated Save");
        g_dbLocal.close();
        env->openDatabase();
        QCOMPARE(shownNames("SELECT ShownName FROM Contacts WHERE ContID >= 30 ORDER BY ContID"),
                 (QStringList{"Unrelated Save"}));
    }

    // Nested guards are savepoints: an inner one rolled back keeps the outer one's work.
    void nestedGuardRollsBackItsOwnLevel() {
        {
            dao::Transaction outer(g_dbLocal);
            addContact(40, "Outer");
            {
                // The guard ends its scope without a commit, so contact 41 is undone back to the
                // savepoint while contact 40 stays pending in the outer transaction.
                dao::Transaction inner(g_dbLocal);
                addContact(41, "Inner");
            }
            {
                dao::Transaction inner(g_dbLocal);
                addContact(42, "Inner Kept");
                inner.commit();
            }
            outer.commit();
        }
        QVERIFY(!g_dbLocal.inTransaction());
        QCOMPARE(shownNames("SELECT ShownName FROM Contacts WHERE ContID >= 40 ORDER BY ContID"),
                 (QStringList{"Outer", "Inner Kept"}));
        {
            // The inner commit only passes contact 44 on to the outer level. The outer guard is
            // never committed, so its rollback at the end of the block removes 43 and 44 together.
            // Locals are destroyed in reverse order, which ends the inner guard first.
            dao::Transaction outer(g_dbLocal);
            addContact(43, "Dropped");
            dao::Transaction inner(g_dbLocal);
            addContact(44, "Dropped Too");
            inner.commit();
        }
        QCOMPARE(shownNames("SELECT ShownName FROM Contacts WHERE ContID >= 43"), QStringList{});
        QVERIFY(!g_dbLocal.inTransaction());
    }

    // Temporary storage is in memory from the open on (a nested transaction's undo costs
    // no file writes), and stays so: changing it would delete every TEMP object of the
    // connection, the owner checks among them.
    void temporaryStorageIsSetOnce() {
        // The setting is read through the bare handle, past the layer's own statement handling. A
        // result of -1 means that no row came back, and SQLite reports 2 for storage in memory.
        const auto tempStore = [] {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(g_dbLocal.handle(), "PRAGMA temp_store", -1, &st, nullptr);
            const int v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
            sqlite3_finalize(st);
            return v;
        };
        // Triggers made as TEMP objects are listed in the connection's own temp schema and not in
        // the file, so this count falls if the temporary storage is ever thrown away.
        const auto checks = [] {
            dao::Recordset rs = g_dbLocal.openRecordset("SELECT COUNT(*) AS n FROM temp.sqlite_master WHERE type = 'trigger'");
            return int(rs.toLong("n"));
        };
        QCOMPARE(tempStore(), 2);
        const int made = checks();
        QVERIFY(made >= 60);
        QVERIFY(linkedrows::ownerChecksMade(g_dbLocal));
        // Even a change to 2, the value already set, is refused. After each refusal both the
        // setting and the number of triggers are checked, so an error raised after the harm was
        // done would not pass.
        for (const char* change : {"PRAGMA temp_store = FILE", "PRAGMA temp_store = DEFAULT", "PRAGMA temp_store = 2",
                                   "PRAGMA temp_store_directory = '/tmp'"}) {
            QVERIFY_THROWS_EXCEPTION(VbError, g_dbLocal.executeNative(change));
            QCOMPARE(tempStore(), 2);
            QCOMPARE(checks(), made);
        }
        {
            dao::Transaction outer(g_dbLocal);
            dao::Transaction inner(g_dbLocal);
            addContact(50, "In Memory");
            inner.commit();
            outer.commit();
        }
        QCOMPARE(shownNames("SELECT ShownName FROM Contacts WHERE ContID = 50"), QStringList{"In Memory"});
        QCOMPARE(checks(), made);
    }

    // A write run again reuses its statement, prepared once (preparing a write also builds
    // its table's triggers, the owner checks among them); the kept statement still checks,
    // and a refused one is not kept half run.
    void repeatedWritesArePreparedOnce() {
        addContact(17, "Owner");
        addContact(18, "Other");
        const QString sql = "INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (?, 'Home', ?)";
        g_dbLocal.execute(sql, {17, "0"});
        // The count is taken after the first run, which had to prepare the statement. The twenty
        // runs that follow must not raise it.
        const qint64 before = g_dbLocal.statementsPrepared();
        // Odd numbers go to contact 17 and even ones to 18, so each run binds other values than
        // the one before and a stale binding would show in the list below.
        for (int i = 1; i <= 20; ++i) g_dbLocal.execute(sql, {i % 2 ? 17 : 18, QString::number(i)});
        QCOMPARE(g_dbLocal.statementsPrepared(), before);
        // The kept statement was prepared while contact 17 still existed. The next run has to see
        // that it is gone, so the check must happen at each run and not once at preparation.
        g_dbLocal.execute("DELETE FROM Contacts WHERE ContID = 17");
        try {
            g_dbLocal.execute(sql, {17, "21"});
            QFAIL("a phone was stored for a contact that is gone");
        } catch (const VbError& e) {
            QCOMPARE(e.number, linkedrows::kGoneError);
        }
        g_dbLocal.execute(sql, {18, "22"});
        // These are the even numbers 2 to 20 and then 22, which was stored after the refusal.
        // Ordering by RefNum keeps the order of entry, where ordering by the text would put 10
        // before 2.
        QCOMPARE(shownNames("SELECT PhoneNum AS ShownName FROM CPhone WHERE fkContID = 18 ORDER BY RefNum"),
                 QStringList({"2", "4", "6", "8", "10", "12", "14", "16", "18", "20", "22"}));
        QCOMPARE(shownNames("SELECT PhoneNum AS ShownName FROM CPhone WHERE PhoneNum = '21'"), QStringList());
    }

    void prefixSearchUsesTheIndex() {
        QVariantList params{"smi*"};
        const QString sql = dao::translateSql("SELECT ContID FROM Contacts WHERE ShownName LIKE ?", params);
        // The translation changes the parameters in place along with the statement: the single
        // value of the LIKE becomes three. The caller must therefore bind the list as it stands
        // after the call.
        QCOMPARE(params.size(), 3);
        sqlite3_stmt* st = nullptr;
        const QByteArray q = ("EXPLAIN QUERY PLAN " + sql).toUtf8();
        QCOMPARE(sqlite3_prepare_v2(g_dbLocal.handle(), q.constData(), -1, &st, nullptr), SQLITE_OK);
        // SQLite numbers parameters from 1. SQLITE_TRANSIENT makes it copy the text, which is
        // necessary because v is gone at the end of each pass.
        for (int i = 0; i < params.size(); ++i) {
            const QByteArray v = params[i].toString().toUtf8();
            sqlite3_bind_text(st, i + 1, v.constData(), v.size(), SQLITE_TRANSIENT);
        }
        // The fourth column of EXPLAIN QUERY PLAN holds the readable description of each step, and
        // the steps are joined into one text for the pattern below.
        QString plan;
        while (sqlite3_step(st) == SQLITE_ROW) plan += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))) + ";";
        sqlite3_finalize(st);
        // A range search on an index that begins with the shown name (the name index, or name and key).
        QVERIFY2(plan.contains(QRegularExpression("SEARCH Contacts USING (COVERING )?INDEX Contacts_ShownName\\w* \\(ShownName>")),
                 qPrintable(plan));
    }

    void halfReadSetDoesNotBlockMaintenance() {
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT ShownName FROM Contacts ORDER BY ContID");
        // The set is now on its second row with more to come. Copying the database and adding an
        // index must both work in this state.
        rs.moveNext();
        const QString copy = env->dir() + "/copy.mdb";
        g_dbLocal.compactInto(copy);
        QVERIFY(QFile::exists(copy));
        g_dbLocal.createIndex("Contacts", {"CompName", "CompName", false});
        // The half-read set goes on where it was.
        QStringList rest;
        for (; !rs.eof(); rs.moveNext()) rest << rs.text("ShownName");
        // Contacts 2 to 7 make six rows, beginning with smithers: none was skipped or read twice
        // because of the work in between. Going back to the first row still works afterwards.
        QCOMPARE(rest.size(), 6);
        QCOMPARE(rest.first(), QString("smithers"));
        rs.moveFirst();
        QCOMPARE(rs.text("ShownName"), QString("Smith, Anna"));
    }

    void fileStaysOpenableWithoutOurCollation() {
        // Plain SQLite (built-in NOCASE) reads and checks the file.
        g_dbLocal.close();
        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(env->dbPath()).constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        // SQLite refuses to prepare a statement that needs a collation the connection does not
        // know. Success here, and zeta finding Zeta, shows that the column gets by with the
        // built-in rules.
        QCOMPARE(sqlite3_prepare_v2(raw, "SELECT ShownName FROM Contacts WHERE ShownName = 'zeta' ORDER BY ShownName", -1, &st, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_step(st), SQLITE_ROW);
        sqlite3_finalize(st);
        sqlite3_close(raw);
    }

    void quickCheckFindsADamagedPage() {
        // This environment hides the member of the same name, and g_dbLocal now works on its new,
        // empty file. That is why the ids can start at 1 without meeting the seven contacts of
        // init.
        TestEnv env;
        g_dbLocal.beginTrans();
        // Padding each name to 90 characters makes the table fill many pages, so that a stretch of
        // the file can be overwritten further down.
        for (int i = 0; i < 5000; ++i)
            g_dbLocal.execute("INSERT INTO Contacts (ContID, FullName) VALUES (?, ?)",
                              {i + 1, QString("Name %1 ").arg(i).leftJustified(90, 'x')});
        g_dbLocal.commitTrans();
        {
            dao::Database ro = dao::Database::openReadOnly(env.dbPath());
            QVERIFY(ro.isReadOnly());
            // Being read-only belongs to one connection: the second one refuses writes while
            // g_dbLocal, open on the same file, is unaffected.
            QVERIFY(!g_dbLocal.isReadOnly());
            QVERIFY(ro.quickCheck());
            QVERIFY_THROWS_EXCEPTION(VbError, ro.execute("DELETE * FROM Contacts"));
            ro.close();
        }
        g_dbLocal.close();
        {
            QFile f(env.dbPath());
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Pages behind the table list, where the contacts' rows and index entries are.
            const qint64 pages = f.size() / 4096;
            // With 200 pages the writing would start at page offset 120 and cover 60 pages. The
            // front of the file with its header and table list stays whole, so the file still
            // opens and the damage is met only on reading.
            f.seek((pages * 6 / 10) * 4096);
            f.write(QByteArray(int(pages * 3 / 10) * 4096, '\x33'));
        }
        QStringList reported;
        // The handler refers to the local list, so it must not outlast this slot.
        dao::setDamageHandler([&](const QString& path) { reported << path; });
        dao::Database ro = dao::Database::openReadOnly(env.dbPath());
        QString problem;
        QVERIFY(!ro.quickCheck(&problem));
        QVERIFY(!problem.isEmpty());
        // A query that meets the damage says so in words, and tells the handler.
        dao::Database db = dao::Database::open(env.dbPath());
        try {
            // Ordering by the name needs the FullName of every row, so the query cannot avoid the
            // damaged stretch. The error may come on opening or on moving, which is why both are
            // inside the try block.
            dao::Recordset rs = db.openRecordset("SELECT * FROM Contacts ORDER BY FullName");
            for (; !rs.eof(); rs.moveNext()) {}
            QFAIL("the damage went unnoticed");
        } catch (const VbError& e) {
            QCOMPARE(e.number, int(vberr::DatabaseDamaged));
            QVERIFY2(e.description.startsWith("The database file '" + QDir::toNativeSeparators(env.dbPath()) + "' is damaged"),
                     qPrintable(e.description));
        }
        dao::setDamageHandler({});
        QVERIFY(!reported.isEmpty());
        // The handler receives the path in the form it was opened with, while the message shows it
        // with the platform's separators.
        QCOMPARE(reported.first(), env.dbPath());
        db.close();
        ro.close();
    }
    // A table record set's index is read from the schema once per connection; an
    // index made or changed later through the layer, or by another program before
    // the file is opened again, is seen.
    void indexDefinitionsAreReadOnceAndFollowSchemaChanges() {
        // Contact 7 gets f3 and l7, contact 3 gets f7 and l3. A seek for f3 or l3 therefore tells
        // by the contact it finds which column the index really covers.
        g_dbLocal.execute("UPDATE Contacts SET FName = 'f' || (10 - ContID), LName = 'l' || ContID");
        QStringList schemaReads;
        // The callback must be a plain function pointer, so the lambda captures nothing and gets
        // the list through ctx. For this kind of event p is the statement about to run, and the
        // expanded text has to be released with sqlite3_free.
        auto trace = [](unsigned, void* ctx, void* p, void*) -> int {
            char* full = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
            if (full && QByteArray(full).contains("pragma_index_info")) static_cast<QStringList*>(ctx)->append(QString::fromUtf8(full));
            sqlite3_free(full);
            return 0;
        };
        sqlite3_trace_v2(g_dbLocal.handle(), SQLITE_TRACE_STMT, trace, &schemaReads);
        for (int k : {5, 2, 7}) {
            dao::Recordset t = g_dbLocal.openTable("Contacts");
            t.setIndex("PrimaryKey");
            t.seek("=", k);
            QCOMPARE(t.toLong("ContID"), k);
        }
        // Three record sets were opened and sought in, yet the definition was read once: it is
        // kept for the connection and not for each record set.
        QCOMPARE(schemaReads.size(), 1);
        {
            dao::Recordset t = g_dbLocal.openTable("contacts");  // the same table, spelt otherwise
            t.setIndex("primarykey");
            t.seek("=", 3);
            QCOMPARE(t.text("ShownName"), QString("Émile Zola"));
        }
        QCOMPARE(schemaReads.size(), 1);
        sqlite3_trace_v2(g_dbLocal.handle(), 0, nullptr, nullptr);

        // An index made after the first seeks.
        dao::Recordset t = g_dbLocal.openTable("Contacts");
        try {
            t.setIndex("ByName");
            QFAIL("an index that does not exist was set");
        } catch (const VbError& e) {
            QCOMPARE(e.number, 3800);
        }
        // The record set that was just refused finds the index now, so the earlier failure was not
        // remembered. The layer stores the index as Contacts_ByName, the name that the statements
        // below drop and make again.
        g_dbLocal.createIndex("Contacts", {"ByName", "FName", false});
        t.setIndex("ByName");
        t.seek("=", "f3");
        QVERIFY(!t.noMatch());
        QCOMPARE(t.toLong("ContID"), 7);
        // The same name on another column, through a statement.
        g_dbLocal.execute("DROP INDEX Contacts_ByName");
        g_dbLocal.execute("CREATE INDEX Contacts_ByName ON Contacts (LName)");
        dao::Recordset u = g_dbLocal.openTable("Contacts");
        u.setIndex("ByName");
        u.seek("=", "l3");
        QVERIFY(!u.noMatch());
        QCOMPARE(u.toLong("ContID"), 3);
        // Changed by another connection: seen once the file is opened again.
        const QString path = g_dbLocal.path();
        {
            // A change made through another connection need not be noticed by the open one. The
            // check follows only after g_dbLocal has been opened again, with its record sets
            // closed first.
            dao::Database other = dao::Database::open(path);
            other.executeNative("DROP INDEX Contacts_ByName; CREATE INDEX Contacts_ByName ON Contacts (FName)");
            other.close();
        }
        t.close();
        u.close();
        g_dbLocal.close();
        g_dbLocal = dao::Database::open(path);
        dao::Recordset v = g_dbLocal.openTable("Contacts");
        v.setIndex("ByName");
        v.seek("=", "f3");
        QVERIFY(!v.noMatch());
        QCOMPARE(v.toLong("ContID"), 7);
    }

    // The stored text of a field, read forward from the statement or from a record set
    // that has cached its rows: the same either way.
    void storedTextIsTheFilesOwn() {
        // The time is given without seconds, yet the stored text below ends in :00, since stored
        // dates have one fixed form.
        g_dbLocal.execute("INSERT INTO ToDo (RefNum, Subject, DueDate, Completed) VALUES (7, 'Ann', ?, True)",
                          {QDateTime(QDate(2026, 3, 9), QTime(14, 5))});
        for (bool cached : {false, true}) {
            dao::Recordset rs = g_dbLocal.openRecordset("SELECT RefNum, DueDate, Subject, TextBody, Completed FROM ToDo WHERE RefNum = 7");
            if (cached) QCOMPARE(rs.recordCount(), 1);  // counting caches the rows
            QCOMPARE(rs.storedText("DueDate"), QByteArray("2026-03-09 14:05:00"));
            QCOMPARE(rs.storedText("Subject"), QByteArray("Ann"));
            QCOMPARE(rs.storedText("RefNum"), QByteArray("7"));
            QCOMPARE(rs.storedText("Completed"), QByteArray("1"));
            // A field without a value gives a null byte array, which a caller can tell from an
            // empty text.
            QVERIFY(rs.storedText("TextBody").isNull());
        }
    }

    // A query run again is not translated again, and reads and edits as the first time;
    // its parameters are still counted, and a table made meanwhile is seen.
    void aQueryRunAgainActsAsTheFirstTime() {
        const QString sql = "SELECT ContID, ShownName FROM Contacts WHERE ContID = ? AND Setting = 'Default'";
        for (int round = 0; round < 2; ++round) {
            dao::Recordset rs = g_dbLocal.openRecordset(sql, {6});
            // What is kept is the translation and not the result: the second round must read the
            // name that the first one wrote.
            QCOMPARE(rs.text("ShownName"), QString(round == 0 ? "Zeta" : "Zeta, Z"));
            if (round == 0) {
                rs.edit();
                rs.set("ShownName", "Zeta, Z");
                rs.update();
            }
            // One value too few and one too many are both refused, in the second round as well,
            // when the translation is already known.
            QVERIFY_THROWS_EXCEPTION(VbError, g_dbLocal.openRecordset(sql));
            QVERIFY_THROWS_EXCEPTION(VbError, g_dbLocal.openRecordset(sql, {6, 7}));
        }
        const QString later = "SELECT Name FROM Later WHERE Name = 'a'";
        // The table does not exist yet. The failure must not be kept, because the same text has to
        // work once the table is made.
        QVERIFY_THROWS_EXCEPTION(VbError, g_dbLocal.openRecordset(later));
        g_dbLocal.createTable({"Later", {{"Name", dao::FieldType::Text, 50, {}}}});
        g_dbLocal.execute("INSERT INTO Later (Name) VALUES ('a')");
        for (int round = 0; round < 2; ++round) {
            dao::Recordset rs = g_dbLocal.openRecordset(later);
            rs.edit();
            // The first round writes a again, so that the condition still finds the row in the
            // second. The second writes b, and the final check reads it, so the repeated query is
            // still editable.
            rs.set("Name", round == 0 ? "a" : "b");
            rs.update();
        }
        QCOMPARE(g_dbLocal.openRecordset("SELECT Name FROM Later").text("Name"), QString("b"));
    }

    // A list's pages of keys repeat one query with other values: it is prepared once, and
    // each page still reads by its own values, a text beyond ASCII too; its parameters are
    // still counted, and a failed read keeps nothing.
    void aKeyReadRunAgainIsPreparedOnce() {
        const QString sql = "SELECT ContID FROM Contacts WHERE ShownName = ? OR ContID = ? ORDER BY ContID";
        QVector<qlonglong> keys;
        g_dbLocal.readKeys(sql, keys, {"EVE", 1});
        QCOMPARE(keys, (QVector<qlonglong>{1, 7}));
        keys.clear();
        // An accented value is read before the count is taken, so whatever either kind of text
        // needs prepared exists by then. The pages below mix both kinds and must add nothing.
        g_dbLocal.readKeys(sql, keys, {"ÉMILE ZOLA", 0});
        QCOMPARE(keys, (QVector<qlonglong>{3}));
        const qint64 prepared = g_dbLocal.statementsPrepared();
        struct Page {
            QVariantList params;
            QVector<qlonglong> keys;
        };
        // Each page pairs its values with the expected keys: zeta or 2 gives 2 and 6. A key of 0
        // matches no contact, which leaves the name alone to decide.
        const Page pages[] = {{{"zeta", 2}, {2, 6}}, {{"o'brien", 0}, {5}}, {{"émile zola", 0}, {3}}, {{"EVE", 1}, {1, 7}}};
        for (const Page& page : pages) {
            keys.clear();
            g_dbLocal.readKeys(sql, keys, page.params);
            QCOMPARE(keys, page.keys);
        }
        QCOMPARE(g_dbLocal.statementsPrepared() - prepared, 0);
        QVERIFY_THROWS_EXCEPTION(VbError, g_dbLocal.readKeys(sql, keys, {"EVE"}));
        QVERIFY_THROWS_EXCEPTION(VbError, g_dbLocal.readKeys(sql, keys, {"EVE", 1, 2}));
        // A table made after a failed read is found.
        const QString other = "SELECT ID FROM Later2 WHERE ID > ? ORDER BY ID";
        // The read fails because the table is missing. After it is created, the same text must be
        // prepared anew and return key 4.
        QVERIFY_THROWS_EXCEPTION(VbError, g_dbLocal.readKeys(other, keys, {0}));
        g_dbLocal.createTable({"Later2", {{"ID", dao::FieldType::Long, 0, {}}}});
        g_dbLocal.execute("INSERT INTO Later2 (ID) VALUES (4)");
        keys.clear();
        g_dbLocal.readKeys(other, keys, {0});
        QCOMPARE(keys, (QVector<qlonglong>{4}));
    }

};

// The Q_OBJECT class is declared in this source file and not in a header, so the output of moc for
// it has to be included here. Without it the class has no meta-object, through which Qt Test finds
// the slots.
VK_TEST_MAIN(TestRecordset)
#include "tst_recordset.moc"
