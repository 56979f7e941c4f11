// Characters as the file counts them (SQLite's length()) and as the eye sees them: a
// cut to a column's size keeps a base with its marks, a joined emoji and a flag whole.
#include <QtTest>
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
};

QTEST_MAIN(TestCharacters)
#include "tst_characters.moc"
