// LIKE with the program's wildcards: what each one matches, and searches typed
// with many stars or brackets against long names or many rows, which must come back at once.
#include <QtTest>
#include "vktest.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include "foundation/modGeneral.h"
#include "foundation/recordset.h"
#include "cputime.h"
#include "testenv.h"

using modGeneral::g_dbLocal;

namespace {
// The meaning of a pattern spelled out by trying every split at each star: slow, but
// plainly right, for short texts only.
bool slowLike(const QString& v, int vi, const QString& p, int pi) {
    while (pi < p.size()) {
        const QChar pc = p[pi];
        if (pc == '*') {
            while (pi < p.size() && p[pi] == '*') ++pi;
            if (pi == p.size()) return true;
            for (int k = vi; k <= v.size(); ++k)
                if (slowLike(v, k, p, pi)) return true;
            return false;
        }
        if (vi >= v.size()) return false;
        const QChar c = v[vi];
        const int close = pc == '[' ? int(p.indexOf(']', pi + 1)) : -1;
        if (pc == '?') {
            ++pi;
        } else if (pc == '#') {
            if (!c.isDigit()) return false;
            ++pi;
        } else if (close > 0) {
            QString cls = p.mid(pi + 1, close - pi - 1);
            const bool negate = cls.startsWith('!');
            if (negate) cls.remove(0, 1);
            bool hit = false;
            for (int k = 0; k < cls.size(); ++k) {
                if (k + 2 < cls.size() && cls[k + 1] == '-') {
                    hit = hit || (c >= cls[k] && c <= cls[k + 2]);
                    k += 2;
                } else {
                    hit = hit || cls[k] == c;
                }
            }
            if (hit == negate) return false;
            pi = close + 1;
        } else {
            if (c != pc) return false;
            ++pi;
        }
        ++vi;
    }
    return vi == v.size();
}
}  // namespace

class TestLikeMatch : public QObject {
    Q_OBJECT
private slots:
    void wildcards_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("match");
        auto add = [](const char* v, const char* p, bool m) {
            QTest::addRow("%s LIKE %s", v, p) << QString::fromUtf8(v) << QString::fromUtf8(p) << m;
        };
        add("Smith", "smi*", true);
        add("Smith", "*ith", true);
        add("Smith", "*mit*", true);
        add("Smith", "*x*", false);
        add("", "*", true);
        add("", "", true);
        add("a", "", false);
        add("", "?", false);
        add("Eve", "?ve", true);
        add("Eve", "??", false);
        add("Room 4", "Room #", true);
        add("Room A", "Room #", false);
        add("Room 0", "Room #", true);
        add("Room 9", "Room #", true);
        add("Rooms 09", "*##", true);
        add("Room 9A", "Room #", false);
        add("Bob", "[abc]ob", true);
        add("Rob", "[abc]ob", false);
        add("Rob", "[!abc]ob", true);
        add("Bob", "[!abc]ob", false);
        add("m", "[a-z]", true);
        add("5", "[a-z]", false);
        add("-", "[a-]", true);  // a dash at the end is itself
        add("x", "[]", false);   // an empty list matches nothing
        add("x", "[!]", true);
        add("[x", "[x", true);   // a bracket that is never closed is itself
        add("a]", "a]", true);
        add("100%", "100%", true);  // percent and underscore are plain letters
        add("1000", "100%", false);
        add("a_c", "a_c", true);
        add("abc", "a_c", false);
        add("ÉMILE Zola", "émile*", true);
        add("Straße", "STRASSE", false);
        add("Ölberg", "[ö]*", true);
        add("mississippi", "*ss*ss*pi", true);
        add("mississippi", "*ss*ss*ss*", false);
        add("abcabd", "*ab?", true);
        add("abcabd", "*a[!b]*", false);
        add("abab", "*ab", true);
        add("aaa", "a*a*a*a", false);
        add("Room 42B", "*#[a-c]", true);
    }
    void wildcards() {
        QFETCH(QString, value);
        QFETCH(QString, pattern);
        QFETCH(bool, match);
        QCOMPARE(dao::likeMatch(value, pattern), match);
        QCOMPARE(slowLike(value.toCaseFolded(), 0, pattern.toCaseFolded(), 0), match);
    }
    // The same table through a query on a stored name.
    void wildcardsInQueries_data() { wildcards_data(); }
    void wildcardsInQueries() {
        QFETCH(QString, value);
        QFETCH(QString, pattern);
        QFETCH(bool, match);
        TestEnv env;
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName, Setting, CTYPE) VALUES (1, ?, 'Default', 'I')", {value});
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT COUNT(*) AS n FROM Contacts WHERE ShownName LIKE ?", {pattern});
        QCOMPARE(rs.toLong("n"), match ? 1 : 0);
    }

    // Short random texts and patterns: the same answer as trying every split.
    void sameAsEverySplit() {
        QRandomGenerator rng(20261215);
        const QString letters = QString::fromUtf8("aBzÉé0123456789");
        const QString marks = letters + "*?#[]!-";
        for (int round = 0; round < 40000; ++round) {
            QString v, p;
            for (int i = int(rng.bounded(8)); i > 0; --i) v += letters[int(rng.bounded(letters.size()))];
            for (int i = int(rng.bounded(8)); i > 0; --i) p += marks[int(rng.bounded(marks.size()))];
            QVERIFY2(dao::likeMatch(v, p) == slowLike(v.toCaseFolded(), 0, p.toCaseFolded(), 0),
                     qPrintable(v + " LIKE " + p));
        }
    }
    // The same through the database's LIKE, which reads plain ASCII its own way.
    void sameAsEverySplitInQueries() {
        TestEnv env;
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName, Setting, CTYPE) VALUES (1, 'X', 'Default', 'I')");
        QRandomGenerator rng(20261216);
        const QString letters = QString::fromUtf8("aBzÉé0123456789");
        const QString marks = letters + "*?#[]!-";
        for (int round = 0; round < 5000; ++round) {
            QString v, p;
            for (int i = int(rng.bounded(8)); i > 0; --i) v += letters[int(rng.bounded(letters.size()))];
            for (int i = int(rng.bounded(8)); i > 0; --i) p += marks[int(rng.bounded(marks.size()))];
            dao::Recordset rs = g_dbLocal.openRecordset("SELECT COUNT(*) AS n FROM Contacts WHERE ? LIKE ?", {v, p});
            QVERIFY2((rs.toLong("n") == 1) == slowLike(v.toCaseFolded(), 0, p.toCaseFolded(), 0),
                     qPrintable(v + " LIKE " + p));
        }
    }

    // A search typed with thirty stars against long names: answered at once (trying
    // every split would take longer than the test may run).
    void manyStarsComeBackAtOnce() {
        TestEnv env;
        const QString longName = QString("ab").repeated(49);  // as long as a shown name may be
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName, Setting, CTYPE) VALUES (1, ?, 'Default', 'I')",
                          {longName});
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName, Setting, CTYPE) VALUES (2, ?, 'Default', 'I')",
                          {longName + "c"});
        const QString stars = QString("a*").repeated(30);
        QElapsedTimer t;
        t.start();
        QStringList found;
        for (const QString& pattern : {stars + "c", stars + "b", stars + "?#"}) {
            dao::Recordset rs = g_dbLocal.openRecordset("SELECT ContID FROM Contacts WHERE ShownName LIKE ? ORDER BY ContID",
                                                        {pattern});
            QStringList keys;
            for (; !rs.eof(); rs.moveNext()) keys << rs.text("ContID");
            found << keys.join(",");
        }
        QCOMPARE(found, QStringList({"2", "1", ""}));
        QVERIFY(!dao::likeMatch(QString(4000, 'a'), QString("*a").repeated(30) + "*b"));
        QVERIFY(dao::likeMatch(QString(4000, 'a') + "b", QString("*a").repeated(30) + "*b"));
        QVERIFY2(t.elapsed() < 20000, "a search with many stars took seconds");
    }

    // Pasted texts full of brackets searched over many texts: each pattern is read once
    // for its query, not again for every row, so patterns a hundred times longer take
    // about as long as short ones (read for every row, they took five times as long).
    void manyBracketsOverManyRows() {
        TestEnv env;
        g_dbLocal.executeNative(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
            "INSERT INTO Contacts (ContID, CTYPE, Setting, ShownName) SELECT i, 'I', 'Default', 'Person ' || i FROM n");
        g_dbLocal.executeNative(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
            "INSERT INTO CComments (fkContID, Comments) "
            "SELECT i, 'Called back on the ' || i || CASE WHEN i % 2 THEN 'th' ELSE '. Rückruf' END FROM n");
        const QString opens(1000, '[');
        const QStringList odd = {opens, opens + "x", opens + QString::fromUtf8("é"), "x" + opens, QString(999, '['),
                                 QString(300, 'a'), QString(300, 'A') + " Smith", "b" + QString(300, 'a'),
                                 QString(299, 'a') + "b"};
        for (const QString& text : odd)
            g_dbLocal.execute("INSERT INTO CComments (fkContID, Comments) VALUES (1, ?)", {text});
        // Four searches with patterns of `n` brackets: the least processor time of five rounds
        // (the searches run in this thread), so a busy machine neither slows one more than the other.
        auto searches = [](int n, QList<int>* counts) {
            const QString brackets(n, '['), classes = QString("[a]").repeated(n * 3 / 10);
            const QStringList patterns = {brackets + "*", "*" + brackets + "*", classes + "*", "*" + classes + "*"};
            qint64 best = -1;
            for (int round = 0; round < 5; ++round) {
                counts->clear();
                const qint64 start = threadCpuNs();
                for (const QString& pattern : patterns) {
                    dao::Recordset rs = g_dbLocal.openRecordset(
                        "SELECT COUNT(*) AS n FROM CComments WHERE Comments LIKE ?", {pattern});
                    *counts << int(rs.toLong("n"));
                }
                const qint64 ns = threadCpuNs() - start;
                if (best < 0 || ns < best) best = ns;
            }
            return best;
        };
        QList<int> counts, shortCounts;
        const qint64 shortNs = searches(10, &shortCounts);
        const qint64 longNs = searches(1000, &counts);
        QCOMPARE(counts, QList<int>({3, 4, 2, 3}));
        QVERIFY2(longNs < 3 * shortNs, qPrintable(QString("four searches over 20,000 texts took %1 ms with "
                                                           "patterns of 1000 brackets, %2 ms with 10")
                                                       .arg(longNs / 1e6).arg(shortNs / 1e6)));
    }
};

VK_TEST_MAIN(TestLikeMatch)
#include "tst_likematch.moc"
