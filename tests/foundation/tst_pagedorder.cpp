// A paged list ordered by more than one column, or latest first: read a page at a time,
// from either end, or by key, it holds the rows in the order one plain ORDER BY gives,
// also after another program's writes, and every statement it runs is an index range.
#include <sqlite3.h>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <functional>

#include "foundation/characters.h"
#include "foundation/keptcounts.h"
#include "foundation/likepattern.h"
#include "foundation/locks.h"
#include "foundation/modGeneral.h"
#include "otherprogram.h"
#include "pagedkeys.h"
#include "sqltrace.h"
#include "testenv.h"
#include "vktest.h"
#include "widgets/pagedlist.h"

using namespace modGeneral;

namespace {

constexpr int kItems = 900;

// Rows listed (Kind 1) and not (Kind 0), in a shuffled key order, with few values of A
// and B (so many ties) and NULLs in both; the index of the list's order.
void addItems(const QStringList& thenBy) {
    g_dbLocal.execute("CREATE TABLE Items (ID INTEGER PRIMARY KEY, Kind INTEGER, A INTEGER, B TEXT)");
    g_dbLocal.execute("CREATE INDEX ItemsOrder ON Items (" + (QStringList{"Kind", "A"} + thenBy + QStringList{"ID"}).join(", ") + ")");
    g_dbLocal.beginTrans();
    for (int i = 0; i < kItems + 50; ++i) {
        const qlonglong key = 1 + (qlonglong(i) * 211) % (kItems + 50);
        const QVariant a = i % 9 == 0 ? QVariant() : QVariant(i % 7);
        const QVariant b = i % 5 == 0 ? QVariant() : QVariant(QString(QChar('p' + i % 3)));
        g_dbLocal.execute("INSERT INTO Items (ID, Kind, A, B) VALUES (?, ?, ?, ?)", {key, i % 10 == 3 ? 0 : 1, a, b});
    }
    g_dbLocal.commitTrans();
}

paged::Source sourceOf(const QStringList& thenBy, bool descending, bool bounded) {
    paged::Source s;
    s.from = "Items";
    s.where = "Kind = ?";
    s.params = {1};
    s.sort = "A";
    s.key = "ID";
    s.table = "Items";
    s.sortMayBeNull = true;
    s.thenBy = thenBy;
    s.descending = descending;
    if (bounded) {
        s.sortLowest = 2;
        s.sortHighest = 5;
    }
    return s;
}

// The same rows as one plain query orders them.
QVector<qlonglong> plainOrder(const QStringList& thenBy, bool descending, bool bounded) {
    const QString dir = descending ? " DESC" : "";
    QString order = "A" + dir;
    for (const QString& c : thenBy) order += ", " + c + dir;
    QVector<qlonglong> out;
    g_dbLocal.readKeys("SELECT ID FROM Items WHERE Kind = 1" + QString(bounded ? " AND A >= 2 AND A <= 5" : "") +
                           " ORDER BY " + order + ", ID" + dir,
                       out);
    return out;
}

QHash<qlonglong, QStringList> cellsOf(const QVector<qlonglong>& keys) {
    QHash<qlonglong, QStringList> out;
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT ID, A, B FROM Items WHERE ID IN (" +
                                                dao::keyList(keys.constData(), keys.size()) + ")");
    for (; !rs.eof(); rs.moveNext()) out.insert(rs.toLong("ID"), {rs.text("A"), rs.text("B")});
    return out;
}

std::unique_ptr<paged::PagedList> makeList(const QStringList& thenBy, bool descending, bool bounded) {
    auto list = std::make_unique<paged::PagedList>(g_dbLocal, sourceOf(thenBy, descending, bounded), cellsOf, "test");
    list->newChance();
    return list;
}

// Names listed (Kind 1) and not, many alike, under an index on their names' order; the
// list of Kind 1 in that order.
constexpr int kNames = 4000;
void addNames() {
    g_dbLocal.execute("CREATE TABLE Names (ID INTEGER PRIMARY KEY, Kind INTEGER, Name TEXT COLLATE NOCASE)");
    g_dbLocal.executeNative("CREATE INDEX NamesOrder ON Names (Kind, " + dao::nameOrderSql("Name") + ", ID)");
    g_dbLocal.beginTrans();
    for (int i = 0; i < kNames; ++i) {
        const qlonglong key = 1 + (qlonglong(i) * 211) % kNames;
        const QString name = QString(QChar('A' + i % 26)) + QString("bcd, Ann%1").arg(i % 37);
        g_dbLocal.execute("INSERT INTO Names (ID, Kind, Name) VALUES (?, ?, ?)", {key, i % 10 == 3 ? 0 : 1, name});
    }
    g_dbLocal.commitTrans();
}

paged::Source namesSource() {
    paged::Source s;
    s.from = "Names";
    s.where = "Kind = ?";
    s.params = {1};
    s.sort = dao::nameOrderSql("Name");
    s.key = "ID";
    s.table = "Names";
    return s;
}

QVector<qlonglong> namesInOrder() {
    QVector<qlonglong> out;
    g_dbLocal.readKeys("SELECT ID FROM Names WHERE Kind = 1 ORDER BY " + dao::nameOrderSql("Name") + ", ID", out);
    return out;
}

}  // namespace

class TestPagedOrder : public QObject {
    Q_OBJECT
private:
    static void orders() {
        QTest::addColumn<QStringList>("thenBy");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<bool>("bounded");
        QTest::newRow("two columns") << QStringList{"B"} << false << false;
        QTest::newRow("latest first") << QStringList{} << true << false;
        QTest::newRow("two columns, latest first") << QStringList{"B"} << true << false;
        QTest::newRow("one column, bounded") << QStringList{} << false << true;
        QTest::newRow("two columns, latest first, bounded") << QStringList{"B"} << true << true;
    }

private slots:
    void readPageByPage_data() { orders(); }
    // Read from the top a page after another, the rows are the plain query's, cells with them.
    void readPageByPage() {
        QFETCH(QStringList, thenBy);
        QFETCH(bool, descending);
        QFETCH(bool, bounded);
        TestEnv env;
        addItems(thenBy);
        const QVector<qlonglong> expected = plainOrder(thenBy, descending, bounded);
        QVERIFY(expected.size() > 4 * paged::PagedList::kPageRows);
        auto list = makeList(thenBy, descending, bounded);
        QCOMPARE(list->size(), expected.size());
        QCOMPARE(readForwards(*list), expected);
        QVERIFY(list->complete());
        for (int row : {0, 99, 100, 101, int(expected.size()) - 1}) {
            const QStringList cells = list->cells(row).value_or(QStringList{"none"});
            QCOMPARE(cells, cellsOf({expected[row]}).value(expected[row]));
        }
    }

    // A row's cells are read with those of its part of the page (a few rows, not the
    // page), once; a part whose read failed is read again at the next chance, and the
    // parts read before keep their cells.
    void cellsAreReadAPartOfAPageAtATime() {
        TestEnv env;
        addItems({"B"});
        const QVector<qlonglong> expected = plainOrder({"B"}, false, false);
        QList<QVector<qlonglong>> reads;
        bool refuse = false;
        auto reader = [&](const QVector<qlonglong>& keys) {
            if (refuse) {
                refuse = false;
                throw VbError(vberr::Locked, "locked");
            }
            reads << keys;
            return cellsOf(keys);
        };
        paged::PagedList list(g_dbLocal, sourceOf({"B"}, false, false), reader, "test");
        list.newChance();
        QVERIFY(list.size() > paged::PagedList::kPageRows);
        const int part = paged::PagedList::kCellRows;
        auto partKeys = [&](int row) { return expected.mid(row / part * part, part); };
        auto right = [&](int row) { return list.cells(row) == cellsOf({expected[row]}).value(expected[row]); };
        QVERIFY(right(2 * part + 3));
        QCOMPARE(reads, (QList<QVector<qlonglong>>{partKeys(2 * part + 3)}));
        QVERIFY(right(0));
        QVERIFY(right(part - 1));
        QVERIFY(right(2 * part));
        QCOMPARE(reads, (QList<QVector<qlonglong>>{partKeys(2 * part), partKeys(0)}));
        refuse = true;
        QCOMPARE(list.cells(part), std::nullopt);
        QVERIFY(right(1));  // read before: kept
        QCOMPARE(list.cells(part + 1), std::nullopt);  // the part failed in this chance
        list.newChance();
        QVERIFY(right(part + 1));
        QCOMPARE(reads.size(), 3);
        QCOMPARE(reads.last(), partKeys(part));
    }

    void readFromTheEnd_data() { orders(); }
    // The last row first, then upwards: the pages are read backwards from the end.
    void readFromTheEnd() {
        QFETCH(QStringList, thenBy);
        QFETCH(bool, descending);
        QFETCH(bool, bounded);
        TestEnv env;
        addItems(thenBy);
        const QVector<qlonglong> expected = plainOrder(thenBy, descending, bounded);
        auto list = makeList(thenBy, descending, bounded);
        QVector<qlonglong> got(list->size(), -1);
        for (int row = list->size() - 1; row >= 0; --row) got[row] = list->keyAt(row).value_or(-1);
        QCOMPARE(got, expected);
        QVERIFY(list->complete());
    }

    void rowOfAKey_data() { orders(); }
    // A key's row on a list that has read nothing, and on one that has read other pages;
    // a row found from a row on with a condition.
    void rowOfAKey() {
        QFETCH(QStringList, thenBy);
        QFETCH(bool, descending);
        QFETCH(bool, bounded);
        TestEnv env;
        addItems(thenBy);
        const QVector<qlonglong> expected = plainOrder(thenBy, descending, bounded);
        QRandomGenerator random(7);
        auto read = makeList(thenBy, descending, bounded);
        (void)read->keyAt(0);
        (void)read->keyAt(read->size() - 1);
        for (int i = 0; i < 40; ++i) {
            const int row = int(random.bounded(int(expected.size())));
            QCOMPARE(makeList(thenBy, descending, bounded)->rowOf(expected[row]), row);
            QCOMPARE(read->rowOf(expected[row]), row);
            QCOMPARE(read->keyAt(row).value_or(-1), expected[row]);
        }
        QCOMPARE(read->rowOf(-5), -1);
        for (int from : {0, 57, 230, 401}) {
            int want = from;
            while (want < expected.size() && expected[want] % 13 != 0) ++want;
            if (want == expected.size()) want = -1;
            QCOMPARE(makeList(thenBy, descending, bounded)->findFrom(from, "ID % 13 = 0", {}), want);
        }
    }

    void followsAnotherProgramsWrites_data() { orders(); }
    // Rows another program adds (ties and NULLs among them) and deletes: at the next
    // chance the list holds the plain query's rows again.
    void followsAnotherProgramsWrites() {
        QFETCH(QStringList, thenBy);
        QFETCH(bool, descending);
        QFETCH(bool, bounded);
        TestEnv env;
        addItems(thenBy);
        auto list = makeList(thenBy, descending, bounded);
        QCOMPARE(readForwards(*list), plainOrder(thenBy, descending, bounded));
        otherProgram(env.dbPath(),
                     "INSERT INTO Items (ID, Kind, A, B) VALUES (1001, 1, 3, 'q'), (1002, 1, NULL, NULL), "
                     "(1003, 1, 3, NULL), (1004, 1, NULL, 'r'), (1005, 0, 3, 'q'); "
                     "DELETE FROM Items WHERE ID IN (5, 17, 230, 231, 232)");
        list->newChance();
        const QVector<qlonglong> expected = plainOrder(thenBy, descending, bounded);
        QCOMPARE(list->size(), expected.size());
        // Placed by key first, then read whole.
        QCOMPARE(list->rowOf(1003), int(expected.indexOf(1003)));
        QCOMPARE(readForwards(*list), expected);
        QVERIFY(list->complete());
    }

    // A list opened again (a new list of the same rows) finds their count kept while the
    // file is as it was; a write here (to any table) or by another program has the rows
    // counted again, and the count is then right.
    void countedOncePerChangeOfTheFile() {
        TestEnv env;
        addItems({"B"});
        auto counts = [](const QStringList& sql) {
            return int(std::count_if(sql.begin(), sql.end(), [](const QString& s) { return s.contains("COUNT(*)"); }));
        };
        const int rows = int(plainOrder({"B"}, false, false).size());
        int size = -1;
        auto open = [&] { size = makeList({"B"}, false, false)->size(); };
        QCOMPARE(counts(statementsOf(open)), 1);
        QCOMPARE(size, rows);
        QCOMPARE(counts(statementsOf(open)), 0);
        QCOMPARE(size, rows);
        QCOMPARE(counts(statementsOf(open)), 0);
        // Another list (other values) counts its own rows.
        auto other = std::make_unique<paged::PagedList>(g_dbLocal, [] {
            paged::Source s = sourceOf({"B"}, false, false);
            s.params = {0};
            return s;
        }(), cellsOf, "test");
        QCOMPARE(counts(statementsOf([&] { other->newChance(); })), 1);
        QCOMPARE(other->size(), kItems + 50 - rows);

        g_dbLocal.execute("INSERT INTO Items (ID, Kind, A, B) VALUES (5001, 1, 2, 'p')");
        QCOMPARE(counts(statementsOf(open)), 1);
        QCOMPARE(size, rows + 1);
        g_dbLocal.execute("CREATE TABLE Other (ID INTEGER PRIMARY KEY)");
        g_dbLocal.execute("INSERT INTO Other (ID) VALUES (1)");
        QCOMPARE(counts(statementsOf(open)), 1);
        QCOMPARE(counts(statementsOf(open)), 0);
        otherProgram(env.dbPath(), "DELETE FROM Items WHERE ID = 5001");
        QCOMPARE(counts(statementsOf(open)), 1);
        QCOMPARE(size, rows);
    }

    // The list of one table follows that table's writes, whichever program makes them;
    // another program's write to another table is no change of it (the file counts the
    // writes of each table). Without a trigger or the row of that count, any write is taken
    // for a change.
    void seesWritesToItsOwnTableOnly_data() {
        QTest::addColumn<QStringList>("other");
        QTest::addColumn<bool>("changed");
        const QString toDo = "INSERT INTO ToDo (Subject) VALUES ('Call back')";
        const QString note = "INSERT INTO Attach (fkContID, NType, TextBody, DateStamp) VALUES (2, 'N', 'x', 46000)";
        QTest::newRow("another table") << QStringList{toDo, "UPDATE ToDo SET Subject = 'Later'"} << false;
        QTest::newRow("its table, another owner's row") << QStringList{note} << true;
        QTest::newRow("its table, a row changed") << QStringList{"UPDATE Attach SET TextBody = 'y' WHERE RefNum = 1"} << true;
        QTest::newRow("its table, a row deleted") << QStringList{"DELETE FROM Attach WHERE RefNum = 1"} << true;
        QTest::newRow("a trigger of its count gone")
            << QStringList{"DROP TRIGGER Attach_Writes_NamedRowsDelete", toDo} << true;
        // Another copy's start-up makes the count's triggers again and its count stands where
        // it stood: as many writes after it as it took back leave the count as the list saw it.
        QTest::newRow("its count made again, as many writes again")
            << QStringList{"DROP TRIGGER Attach_Writes_NamedRowsUpdate", keptcounts::writesTriggers("Attach").at(2),
                           "UPDATE NamedRows SET Named = Named - 1 WHERE TableName = 'Attach.Writes'", note}
            << true;
        QTest::newRow("its count's row gone") << QStringList{"DELETE FROM NamedRows WHERE TableName = 'Attach.Writes'", toDo}
                                              << true;
    }
    void seesWritesToItsOwnTableOnly() {
        QFETCH(QStringList, other);
        QFETCH(bool, changed);
        TestEnv env;
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (1, 'Ann'), (2, 'Bob')");
        for (int i = 0; i < 30; ++i)
            g_dbLocal.execute("INSERT INTO Attach (fkContID, NType, TextBody, DateStamp) VALUES (1, 'N', ?, ?)",
                              {QString::number(i), 45000 + i});
        paged::Source s;
        s.from = "Attach";
        s.where = "fkContID = ? AND DateStamp IS NOT NULL";
        s.params = {1};
        s.sort = "DateStamp";
        s.key = "RefNum";
        s.table = "Attach";
        s.descending = true;
        paged::PagedList list(g_dbLocal, s, [](const QVector<qlonglong>& keys) {
            QHash<qlonglong, QStringList> out;
            for (qlonglong k : keys) out.insert(k, {});
            return out;
        }, "test");
        list.newChance();
        QCOMPARE(list.size(), 30);
        QVERIFY(!list.lookAgain());
        for (const QString& sql : other) otherProgram(env.dbPath(), sql);
        QCOMPARE(list.lookAgain(), changed);
        QVERIFY(!list.lookAgain());
        // This program's own write to the table is seen as well.
        g_dbLocal.execute("INSERT INTO Attach (fkContID, NType, TextBody, DateStamp) VALUES (1, 'N', 'z', 46001)");
        QVERIFY(list.lookAgain());
        QCOMPARE(list.size(), other.contains("DELETE FROM Attach WHERE RefNum = 1") ? 30 : 31);
    }

    void everyStatementIsAnIndexRange_data() { orders(); }
    // What the list runs (counts, pages from either end, keys placed, a search) is read
    // by the index: no rows sorted, no table walked whole.
    void everyStatementIsAnIndexRange() {
        QFETCH(QStringList, thenBy);
        QFETCH(bool, descending);
        QFETCH(bool, bounded);
        TestEnv env;
        addItems(thenBy);
        const QVector<qlonglong> expected = plainOrder(thenBy, descending, bounded);
        const QStringList run = statementsOf([&] {
            auto list = makeList(thenBy, descending, bounded);
            (void)readForwards(*list);
            auto fromEnd = makeList(thenBy, descending, bounded);
            for (int row = fromEnd->size() - 1; row >= 0; row -= 50) (void)fromEnd->keyAt(row);
            for (int row : {3, 150, 333, 449}) (void)makeList(thenBy, descending, bounded)->rowOf(expected.value(row));
            (void)makeList(thenBy, descending, bounded)->findFrom(120, "ID % 13 = 0", {});
        });
        QSet<QString> seen;
        int ranges = 0;
        for (const QString& sql : run) {
            if (!sql.contains("Items") || seen.contains(sql)) continue;
            seen.insert(sql);
            const QStringList p = queryPlan(sql);
            QVERIFY2(!p.isEmpty(), qPrintable(sql));
            for (const QString& line : p) {
                QVERIFY2(!line.contains("TEMP B-TREE"), qPrintable(sql + "\n" + p.join("\n")));
                QVERIFY2(!line.contains(QRegularExpression("^SCAN Items\\b")), qPrintable(sql + "\n" + p.join("\n")));
            }
            if (sql.contains(" > ") || sql.contains(" < ")) ++ranges;
        }
        QVERIFY(ranges > 0);
    }

    void namesOrderPlacesAKeyByItsIndex_data() {
        QTest::addColumn<int>("row");
        QTest::newRow("near the top") << 60;
        QTest::newRow("further down") << 600;
        QTest::newRow("near the end") << 3500;
    }
    // A list in the names' order (an index on an expression): a key's row, and the row a
    // typed beginning goes to, are found by ranges of that index, in fewer steps than a few
    // counts of the list take, never reading the index from its start to the row.
    void namesOrderPlacesAKeyByItsIndex() {
        QFETCH(int, row);
        TestEnv env;
        addNames();
        const QVector<qlonglong> expected = namesInOrder();
        QVERIFY(row < expected.size());
        qint64 count = 0;
        const qint64 counting = stepsOf([&] {
            count = g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM Names WHERE Kind = 1").toLong("N");
        });
        QCOMPARE(count, qint64(expected.size()));

        auto list = std::make_unique<paged::PagedList>(g_dbLocal, namesSource(), nullptr, "test");
        list->newChance();
        QCOMPARE(list->size(), int(expected.size()));
        int found = -1;
        const qint64 placing = stepsOf([&] { found = list->rowOf(expected[row]); });
        QVERIFY2(placing < 3 * counting, qPrintable(QString("a key placed: %1 steps, a count %2").arg(placing).arg(counting)));
        QCOMPARE(found, row);
        QCOMPARE(list->keyAt(row).value_or(-1), expected[row]);
        QCOMPARE(list->keyAt(row - 1).value_or(-1), expected[row - 1]);
        QCOMPARE(list->keyAt(row + 1).value_or(-1), expected[row + 1]);

        // The first name from row 0 on that begins as the row's name does.
        const QString name = g_dbLocal.openRecordset("SELECT Name FROM Names WHERE ID = ?", {expected[row]}).text("Name");
        const QString typed = name.left(1);
        int want = 0;
        while (!g_dbLocal.openRecordset("SELECT Name FROM Names WHERE ID = ?", {expected[want]}).text("Name").startsWith(typed))
            ++want;
        auto typedIn = std::make_unique<paged::PagedList>(g_dbLocal, namesSource(), nullptr, "test");
        typedIn->newChance();
        (void)typedIn->keyAt(0);
        QVariantList params;
        const QString condition = paged::namePrefixCondition("Name", typed, &params);
        const qint64 typing = stepsOf([&] { found = typedIn->findFrom(0, condition, params, paged::namePrefixStart(typed)); });
        QVERIFY2(typing < 3 * counting, qPrintable(QString("a typed beginning: %1 steps, a count %2").arg(typing).arg(counting)));
        QCOMPARE(found, want);
        QCOMPARE(typedIn->keyAt(want).value_or(-1), expected[want]);

        // Read by the index: no rows sorted, no table walked.
        const QStringList run = statementsOf([&] {
            (void)std::make_unique<paged::PagedList>(g_dbLocal, namesSource(), nullptr, "test")->rowOf(expected[row]);
            auto again = std::make_unique<paged::PagedList>(g_dbLocal, namesSource(), nullptr, "test");
            again->newChance();
            (void)again->keyAt(0);
            (void)again->findFrom(0, condition, params, paged::namePrefixStart(typed));
        });
        for (const QString& sql : run) {
            if (!sql.contains("Names")) continue;
            for (const QString& line : queryPlan(sql)) {
                QVERIFY2(!line.contains(QRegularExpression("^SCAN Names\\b")), qPrintable(sql.right(300) + "\n" + line));
                QVERIFY2(!line.contains("TEMP B-TREE"), qPrintable(QString(sql).replace(dao::nameOrderSql("Name"), "S") + "\n" + line));
            }
        }
    }

    // Far down a long list in the names' order (further than the rows before it are counted
    // from the top in so long a list), a key is placed by counting the rows after it, which
    // compares none of them with the key: fewer steps than twice a count of the list,
    // wherever it stands.
    void aKeyFarDownALongNamesListIsPlacedByTheRowsAfterIt_data() {
        QTest::addColumn<double>("at");
        QTest::addColumn<bool>("namedOnly");
        QTest::newRow("a third down") << 0.33 << false;
        QTest::newRow("midway") << 0.5 << false;
        QTest::newRow("near the end") << 0.97 << false;
        // The list of the rows with a name, beside rows without: its range leaves them out.
        QTest::newRow("midway, the named rows") << 0.5 << true;
    }
    void aKeyFarDownALongNamesListIsPlacedByTheRowsAfterIt() {
        QFETCH(double, at);
        QFETCH(bool, namedOnly);
        TestEnv env;
        const int names = 6 * paged::PagedList::kNearRows;
        g_dbLocal.execute("CREATE TABLE Names (ID INTEGER PRIMARY KEY, Kind INTEGER, Name TEXT COLLATE NOCASE)");
        g_dbLocal.executeNative("CREATE INDEX NamesOrder ON Names (Kind, " + dao::nameOrderSql("Name") + ", ID)");
        g_dbLocal.executeNative("CREATE INDEX NamesByOrder ON Names (" + dao::nameOrderSql("Name") + ", ID)");
        g_dbLocal.executeNative(QString("WITH RECURSIVE q(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM q WHERE i < %1) "
                                        "INSERT INTO Names (ID, Kind, Name) SELECT 1 + (i * 7919) % %2, 1, "
                                        "char(65 + i % 26) || 'bcd, Ann' || (i % 997) FROM q")
                                    .arg(names - 1)
                                    .arg(names));
        // Rows without a name, after every named one by key; in the names' list of Kind 1 only
        // when it is not the list of the named rows.
        if (namedOnly)
            g_dbLocal.executeNative(QString("WITH RECURSIVE q(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM q WHERE i < 5000) "
                                            "INSERT INTO Names (ID, Kind, Name) SELECT %1 + i, 0, NULL FROM q")
                                        .arg(names));
        paged::Source source = namesSource();
        if (namedOnly) {
            source.where = "Name IS NOT NULL";
            source.params.clear();
        }
        const QVector<qlonglong> expected = namesInOrder();
        QCOMPARE(expected.size(), names);
        const int row = int(at * names);
        qint64 count = 0;
        const qint64 counting = stepsOf([&] {
            count = g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM Names WHERE Kind = 1").toLong("N");
        });
        QCOMPARE(count, qint64(names));
        auto list = std::make_unique<paged::PagedList>(g_dbLocal, source, nullptr, "test");
        list->newChance();
        QCOMPARE(list->size(), names);
        int found = -1;
        const qint64 placing = stepsOf([&] { found = list->rowOf(expected[row]); });
        QCOMPARE(found, row);
        QCOMPARE(list->keyAt(row + 1).value_or(-1), expected[row + 1]);
        QVERIFY2(placing < 2 * counting, qPrintable(QString("a key placed: %1 steps, a count %2").arg(placing).arg(counting)));
    }

    // A statement that holds the names' order (tens of thousands of characters) costs its
    // prepare once a session, in proportion to its copies of it: each statement writes it
    // a few times at most, tests the column where a row has no name, and a list reads its
    // pages by one statement whatever their length, not one per count of rows.
    void namesOrderStatementsAreFewAndShort_data() {
        QTest::addColumn<bool>("mayBeNull");
        QTest::newRow("every row named") << false;
        QTest::newRow("rows without a name first") << true;
    }
    void namesOrderStatementsAreFewAndShort() {
        QFETCH(bool, mayBeNull);
        TestEnv env;
        addNames();
        if (mayBeNull)
            for (int id = kNames + 1; id <= kNames + 5; ++id)
                g_dbLocal.execute("INSERT INTO Names (ID, Kind, Name) VALUES (?, 1, NULL)", {id});
        // Names the order folds: accents, a letter as two, accents past the folded length.
        const QStringList folded{QString::fromUtf8("\u00C4rger, Zo\u00EB"), QString::fromUtf8("Stra\u00DFe, \u00D8le"),
                                 QString::fromUtf8("Mu\u0308ller, Ann"),
                                 QString::fromUtf8("Vaughan-Williams-Fotheringay-Smythe, \u00C9lodie \u00C5sa")};
        for (int i = 0; i < folded.size(); ++i)
            g_dbLocal.execute("INSERT INTO Names (ID, Kind, Name) VALUES (?, 1, ?)", {kNames + 10 + i, folded[i]});
        paged::Source source = namesSource();
        source.sortMayBeNull = mayBeNull;
        const QVector<qlonglong> expected = namesInOrder();  // rows without a name first
        const QString order = dao::nameOrderSql("Name");
        QVariantList params;
        const QString condition = paged::namePrefixCondition("Name", "Y", &params);
        int want = 0;
        while (!g_dbLocal.openRecordset("SELECT Name FROM Names WHERE ID = ?", {expected[want]}).text("Name").startsWith('Y'))
            ++want;
        int found = -1, placed = -1;
        QList<int> foldedAt, foldedExpected;
        for (int i = 0; i < folded.size(); ++i) foldedExpected << int(expected.indexOf(kNames + 10 + i));
        auto namesList = [&] {
            auto list = std::make_unique<paged::PagedList>(g_dbLocal, source, nullptr, "test");
            list->newChance();
            return list;
        };
        const QStringList run = statementsOf([&] {
            auto list = namesList();
            (void)list->keyAt(0);
            // A letter typed on the second row, and a key far down placed.
            found = list->findFrom(1, condition, params, paged::namePrefixStart("Y"));
            auto other = namesList();
            (void)other->keyAt(0);
            placed = other->rowOf(expected[expected.size() - 700]);
            for (int i = 0; i < folded.size(); ++i) foldedAt << namesList()->rowOf(kNames + 10 + i);
            (void)other->keyAt(other->size() - 1);
            (void)other->keyAt(other->size() - 250);
        }, Values::AsWritten);
        QCOMPARE(found, want);
        QCOMPARE(placed, int(expected.size()) - 700);
        QCOMPARE(foldedAt, foldedExpected);
        QSet<QString> distinct, limitsAside;
        static const QRegularExpression limit("LIMIT \\d+");
        for (const QString& sql : run) {
            if (!sql.contains(order)) continue;
            QVERIFY2(sql.count(order) <= 3, qPrintable(QString("%1 copies in: %2").arg(sql.count(order)).arg(QString(sql).replace(order, "S").left(600))));
            QVERIFY2(!sql.contains(order + " IS NULL"), qPrintable(QString(sql).replace(order, "S").left(600)));
            // A row's place is read as its name, folded as the order folds it.
            QVERIFY2(!sql.startsWith("SELECT " + order), qPrintable(QString(sql).replace(order, "S").left(600)));
            distinct.insert(sql);
            limitsAside.insert(QString(sql).replace(limit, "LIMIT ?"));
        }
        QCOMPARE(limitsAside.size(), distinct.size());
    }
};

VK_TEST_MAIN(TestPagedOrder)
#include "tst_pagedorder.moc"
