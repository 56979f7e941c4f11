// Characters as the file counts them (SQLite's length()) and as the eye sees them: a
// cut to a column's size keeps a base with its marks, a joined emoji and a flag whole.
#include <QtTest>
#include <sqlite3.h>
#include "vktest.h"

#include "foundation/characters.h"
#include "foundation/modGeneral.h"
#include "foundation/recordset.h"
#include "testenv.h"

using modGeneral::g_dbLocal;

namespace {
const QString kSmile = QString::fromUtf8("\xF0\x9F\x98\x80");
const QString kFlag = QString::fromUtf8("\xF0\x9F\x87\xA6\xF0\x9F\x87\xBA");
const QString kAccented = QString::fromUtf8("e\xCC\x81");
const QString kFamily = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
}  // namespace

class TestCharacters : public QObject {
    Q_OBJECT
private slots:
    void countedAsTheFileCounts_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("letters") << QString("Perth");
        QTest::newRow("emoji") << kSmile.repeated(3);
        QTest::newRow("joined emoji") << "a" + kFamily;
        QTest::newRow("flags") << kFlag + kFlag;
        QTest::newRow("letter and mark") << kAccented;
        QTest::newRow("half an emoji") << QString(QChar(0xD83D)) + "x";
    }
    void countedAsTheFileCounts() {
        QFETCH(QString, text);
        TestEnv env;
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT length(?) AS n", {text});
        QCOMPARE(dao::characterCount(text), int(rs.toLong("n")));
    }

    void cutWholeKeepsCharactersAsShown_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("cut");
        QTest::newRow("letters") << QString("abcdef") << 3 << QString("abc");
        QTest::newRow("short enough") << QString("abc") << 10 << QString("abc");
        QTest::newRow("emoji counted once") << kSmile.repeated(5) << 3 << kSmile.repeated(3);
        QTest::newRow("joined emoji left out") << "ab" + kFamily << 5 << QString("ab");
        QTest::newRow("joined emoji whole") << "ab" + kFamily + "c" << 7 << "ab" + kFamily;
        QTest::newRow("mark kept with its letter") << "ca" + kAccented + "x" << 3 << QString("ca");
        QTest::newRow("flags") << kFlag.repeated(3) << 3 << kFlag;
        QTest::newRow("flag after an emoji") << kSmile + kFlag + kFlag << 4 << kSmile + kFlag;
        QTest::newRow("flag after an emoji, one short") << kSmile + kFlag << 2 << kSmile;
    }
    void cutWholeKeepsCharactersAsShown() {
        QFETCH(QString, text);
        QFETCH(int, size);
        QFETCH(QString, cut);
        QCOMPARE(dao::cutWhole(text, size), cut);
    }

    // The names' order folds the accented letters of code page 1252 and Latin Extended-A
    // to their base letters; the C++ folding gives what SQLite computes from the
    // expression on a connection with nothing of the program's registered.
    void nameOrderFoldsAccents_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::newRow("German") << QString("Ärger Öztürk Übel äöü") << QString("Arger Ozturk Ubel aou");
        QTest::newRow("sharp s") << QString("Großmann ẞ") << QString("Grossmann SS");
        QTest::newRow("French") << QString("Élodie Çelik Œuvre façade") << QString("Elodie Celik OEuvre facade");
        QTest::newRow("Scandinavian") << QString("Ørsted Åberg Æbeltoft Þór") << QString("Orsted Aberg AEbeltoft THor");
        QTest::newRow("Latin Extended-A") << QString("Łódź Šimek Żak ĳ ſ") << QString("Lodz Simek Zak ij s");
        QTest::newRow("accents written apart") << QString::fromUtf8("E\xCC\x81mile Zoe\xCC\x88") << QString("Emile Zoe");
        QTest::newRow("ASCII") << QString("Smith, John ~!") << QString("Smith, John ~!");
        QTest::newRow("other letters") << QString("Ωmega 日本 ") + kSmile << QString("Ωmega 日本 ") + kSmile;
        QTest::newRow("tab") << QString("a\tÄ") << QString("a\tA");
        QTest::newRow("empty") << QString("") << QString("");
    }
    void nameOrderFoldsAccents() {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QCOMPARE(dao::nameOrderKey(text), key);
        QCOMPARE(plainSqlite("SELECT " + dao::nameOrderSql("?1"), {text}), QStringList{key});
    }

    // Every character of code page 1252 and of Latin-1 and Latin Extended-A folds alike in
    // C++ and in SQLite, one by one and all in one text.
    void nameOrderKeyIsWhatSQLiteComputes() {
        QStringList texts;
        QString all;
        for (char16_t c = 0x20; c <= 0x24F; ++c) {
            texts << QString("x") + QChar(c) + "y";
            all += QChar(c);
        }
        for (char16_t c : {0x2C6, 0x2DC, 0x1E9E, 0x2013, 0x20AC, 0x2122}) texts << QString(QChar(c));
        texts << all;
        for (const QString& t : texts)
            QCOMPARE(plainSqlite("SELECT " + dao::nameOrderSql("?1"), {t}), QStringList{dao::nameOrderKey(t)});
    }

    // The names' order of a column is made once: every list that opens writes it, and it
    // is long. Each column has its own; the text is the same whenever it is asked for.
    void theNamesOrderOfAColumnIsMadeOnce() {
        const QString first = dao::nameOrderSql("c.ShownName");
        const QString again = dao::nameOrderSql(QString("c.") + "ShownName");
        QCOMPARE(again, first);
        QCOMPARE(again.constData(), first.constData());
        const QString other = dao::nameOrderSql("PName");
        QVERIFY(other.contains("PName") && !other.contains("ShownName"));
        QCOMPARE(dao::nameOrderSql("PName").constData(), other.constData());
    }

    // The names' order is SQLite's own text, tens of thousands of characters: a query that
    // holds it is translated around it, the expression kept as it is, not read character
    // by character. A text that only looks like it is read as any other.
    void theNamesOrderIsTranslatedAroundNotThrough_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("form");
        QTest::newRow("a list's order") << "c.ShownName" << 1;
        QTest::newRow("an index's quoted column") << "\"ShownName\"" << 1;
        QTest::newRow("a pair going on from a row") << "PName" << 2;
    }
    void theNamesOrderIsTranslatedAroundNotThrough() {
        QFETCH(QString, column);
        QFETCH(int, form);
        const QString order = dao::nameOrderSql(column);
        QString sql = "SELECT Top 5 ContID FROM Contacts AS c WHERE Trim(c.City) = ? AND " + order + " > ? ORDER BY " + order + ", c.ContID";
        if (form == 2) sql = "SELECT ProjID FROM Projects WHERE (" + order + ", ProjID) > (?, ?) AND Closed = True ORDER BY " + order + ", ProjID";
        QVariantList params{"Perth", "M"};
        const qint64 before = dao::charactersTokenized();
        const QString out = dao::translateSql(sql, params);
        const qint64 read = dao::charactersTokenized() - before;
        QVERIFY2(read < 300, qPrintable(QString("%1 characters read of %2").arg(read).arg(sql.size())));
        // Around it, the dialect is translated as ever.
        QString expected = sql;
        expected.replace("SELECT Top 5 ", "SELECT ").replace("Trim(c.City)", "Trim(c.City) COLLATE NOCASE").replace("True", "1");
        if (form == 1) expected += " LIMIT 5";
        QCOMPARE(out, expected);
        QCOMPARE(params, (QVariantList{"Perth", "M"}));
        QCOMPARE(out.count(order), 2);

        // One character apart from the program's own: read through as any text.
        QString near = sql;
        near.replace(order, QString(order).replace("GLOB '*[^ -~]*'", "GLOB '*[^ -}]*'"));
        QVariantList p2{"Perth", "M"};
        const qint64 again = dao::charactersTokenized();
        dao::translateSql(near, p2);
        QVERIFY(dao::charactersTokenized() - again >= near.size());
    }

private:
    // The first column of a query's rows on a plain SQLite connection (nothing of the
    // program's registered), its values bound as text.
    static QStringList plainSqlite(const QString& sql, const QStringList& values) {
        sqlite3* db = nullptr;
        sqlite3_open(":memory:", &db);
        sqlite3_stmt* st = nullptr;
        QStringList out;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            out << "error: " + QString::fromUtf8(sqlite3_errmsg(db));
        for (int i = 0; i < values.size(); ++i) {
            const QByteArray v = values[i].toUtf8();
            sqlite3_bind_text(st, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        while (st && sqlite3_step(st) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }
};

QTEST_MAIN(TestCharacters)
#include "tst_characters.moc"
