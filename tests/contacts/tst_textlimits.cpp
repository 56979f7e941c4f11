// The contact record's boxes count as the file counts: one character per code point
// (an emoji one, where Qt counts two). A stored value is shown whole and stays whole
// when typed after; typing and pasting stop where a character as shown ends.
#include <QClipboard>
#include <QGuiApplication>
#include "vktest.h"

#include "contactfixture.h"
#include "otherprogram.h"

using namespace modGeneral;

namespace {
const QString kSmile = QString::fromUtf8("\xF0\x9F\x98\x80");                     // one character
const QString kThumb = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");     // thumb and skin tone: two
const QString kFlag = QString::fromUtf8("\xF0\x9F\x87\xA6\xF0\x9F\x87\xBA");      // two regional letters: two
const QString kAccented = QString::fromUtf8("e\xCC\x81");                          // e and its mark: two
const QString kFamily = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");  // five

// The record's box, its table and column, and the row's kind ("" for the contact's own row).
struct Box {
    int index;
    const char* table;
    const char* column;
    const char* kind;
};
const Box kPhone{9, "CPhone", "PhoneNum", "Home"};           // 25 characters
const Box kEmail{14, "CEMail", "Email", "Personal"};         // 50
const Box kCompany{3, "Contacts", "CompName", ""};           // 100

QString stored(const Box& b) {
    if (!*b.kind) return fx::value("SELECT CompName FROM Contacts WHERE ContID = 5", {}, "CompName");
    return fx::value(QString("SELECT %1 FROM %2 WHERE fkContID = 5 AND fkLookup = ?").arg(b.column, b.table), {b.kind},
                     b.column);
}

// Written as another program would, past the record-set layer's own checks.
void store(const Box& b, const QString& value) {
    if (value.isNull()) return;
    if (!*b.kind) g_dbLocal.execute("UPDATE Contacts SET CompName = ? WHERE ContID = 5", {value});
    else
        g_dbLocal.execute(QString("INSERT INTO %1 (fkContID, fkLookup, %2) VALUES (5, ?, ?)").arg(b.table, b.column),
                          {b.kind, value});
}

// Written by another tool that does not keep to the column's size (nor to the file's checks of it).
void storeLong(const Box& b, const QString& path, const QString& value) {
    const QString unchecked = "PRAGMA ignore_check_constraints = ON; ";
    if (!*b.kind) otherProgram(path, unchecked + "UPDATE Contacts SET CompName = '" + value + "' WHERE ContID = 5");
    else
        otherProgram(path, unchecked + QString("INSERT INTO %1 (fkContID, fkLookup, %2) VALUES (5, '%3', '%4')")
                               .arg(b.table, b.column, b.kind, value));
}

// Each key as one event, its text a character as shown (as a keyboard or an input method sends it).
void typeKeys(QWidget* w, const QStringList& keys) {
    for (const QString& k : keys) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, k, Qt::NoModifier);
}
}  // namespace

Q_DECLARE_METATYPE(Box)

class TestTextLimits : public QObject {
    Q_OBJECT

    frmContEntry* openOn(const Box& b) {
        frmContEntry* f = fx::open(5);
        fx::focus(f, b.index);
        return f;
    }

private slots:
    // A stored value near its column's size in characters, far past it in UTF-16 units:
    // the box shows it whole, and a letter typed at its end is stored after it, or
    // refused when the column is full; what was stored is never cut.
    void storedValueShownWholeAndKeptWhenTyped_data() {
        QTest::addColumn<Box>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("after");
        QTest::newRow("phone, room for one") << kPhone << kSmile.repeated(24) << kSmile.repeated(24) + "7";
        QTest::newRow("phone, full") << kPhone << kSmile.repeated(25) << kSmile.repeated(25);
        QTest::newRow("e-mail of joined emoji, full") << kEmail << kFamily.repeated(10) << kFamily.repeated(10);
        QTest::newRow("company") << kCompany << kThumb.repeated(30) + QString(35, 'a')
                                 << kThumb.repeated(30) + QString(35, 'a') + "7";
    }
    void storedValueShownWholeAndKeptWhenTyped() {
        QFETCH(Box, box);
        QFETCH(QString, value);
        QFETCH(QString, after);
        TestEnv env;
        fx::Screen s;
        fx::addContact(5, "I", "Berg, Anna");
        store(box, value);
        frmContEntry* f = openOn(box);
        QCOMPARE(f->boxText(box.index), value);
        QTest::keyClick(f->Text1[box.index], Qt::Key_End);
        QTest::keyClick(f->Text1[box.index], Qt::Key_7);
        fx::leave(f, box.index);
        QCOMPARE(env.boxTexts(), QStringList());
        QCOMPARE(stored(box), after);
    }

    // A value stored longer than its column (another tool wrote it) is shown whole and cut
    // by nothing: a letter typed after deleting one goes in, a save while it stays too long
    // is refused once with its cause (not again when the record closes), and an edit that
    // makes it fit is stored.
    void storedValueLongerThanItsColumn_data() {
        QTest::addColumn<Box>("box");
        QTest::addColumn<bool>("fitted");  // the edit brings it within the column
        QTest::newRow("phone, still too long") << kPhone << false;
        QTest::newRow("phone, made to fit") << kPhone << true;
        QTest::newRow("company, still too long") << kCompany << false;
    }
    void storedValueLongerThanItsColumn() {
        QFETCH(Box, box);
        QFETCH(bool, fitted);
        TestEnv env;
        fx::Screen s;
        fx::addContact(5, "I", "Berg, Anna");
        const int size = box.index == kPhone.index ? 25 : 100;
        const QString value = kSmile + QString(size + 4, '1');
        storeLong(box, env.dbPath(), value);
        frmContEntry* f = openOn(box);
        QCOMPARE(f->boxText(box.index), value);
        auto* w = qobject_cast<QLineEdit*>(f->Text1[box.index]);
        QVERIFY(w);
        QTest::keyClick(w, Qt::Key_End);
        QTest::keyClick(w, Qt::Key_Backspace);
        QTest::keyClick(w, Qt::Key_2);
        const QString edited = value.chopped(1) + "2";
        QCOMPARE(w->text(), edited);
        if (fitted) {
            for (int i = 0; i < 5; ++i) QTest::keyClick(w, Qt::Key_Backspace);
            fx::leave(f, box.index);
            QCOMPARE(env.boxTexts(), QStringList());
            QCOMPARE(stored(box), edited.chopped(5));
            return;
        }
        fx::leave(f, box.index);
        QCOMPARE(env.boxes.size(), 1);
        const QString cause = QString("The text is too long: the file keeps at most %1 characters there.").arg(size);
        QVERIFY2(env.boxTexts().first().contains("\n" + cause + "\n"), qPrintable(env.boxTexts().first()));
        QCOMPARE(w->text(), edited);  // kept as typed
        QCOMPARE(stored(box), value);
        f->close();
        QApplication::processEvents();
        QCOMPARE(env.boxes.size(), 1);
        QCOMPARE(stored(box), value);
    }

    // Typing past the column's size stops where a character as shown ends: one that
    // does not fit whole is left out, and a mark typed alone past the end is refused.
    void typingStopsAtAWholeCharacter_data() {
        QTest::addColumn<Box>("box");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("after");
        // 23 characters, 33 UTF-16 units.
        const QString start = kSmile.repeated(10) + QString(13, '1');
        QStringList keys23(10, kSmile);
        keys23 += QString(13, '1').split(QString(), Qt::SkipEmptyParts);
        QTest::newRow("joined emoji left out, a smaller one taken")
            << kPhone << keys23 + QStringList{kFamily, "2", kThumb, kSmile} << start + "2" + kSmile;
        QTest::newRow("flag left out") << kPhone << keys23 + QStringList{"2", kFlag} << start + "2";
        QTest::newRow("letter and its mark as one key") << kPhone << keys23 + QStringList{kAccented, "3"}
                                                         << start + kAccented;
        QTest::newRow("a mark alone past the end") << kPhone << keys23 + QStringList{"2", "e", QString(QChar(0x301))}
                                                   << start + "2e";
        QTest::newRow("e-mail of emoji") << kEmail << QStringList(51, kSmile) << kSmile.repeated(50);
    }
    void typingStopsAtAWholeCharacter() {
        QFETCH(Box, box);
        QFETCH(QStringList, keys);
        QFETCH(QString, after);
        TestEnv env;
        fx::Screen s;
        fx::addContact(5, "I", "Berg, Anna");
        frmContEntry* f = openOn(box);
        typeKeys(f->Text1[box.index], keys);
        fx::leave(f, box.index);
        QCOMPARE(env.boxTexts(), QStringList());
        QCOMPARE(stored(box), after);
    }

    // A paste goes in as far as the column holds, counted in characters and cut where a
    // character as shown ends; the text after the cursor stays whole.
    void pasteIsCutAtAWholeCharacter_data() {
        QTest::addColumn<Box>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("at");  // where the cursor is; -1 at the end
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");
        QTest::newRow("emoji counted once") << kPhone << QString() << -1 << kSmile.repeated(30) << kSmile.repeated(25);
        QTest::newRow("joined emoji that fits, then cut")
            << kPhone << QString() << -1 << QString(20, '1') + kFamily + "9" << QString(20, '1') + kFamily;
        QTest::newRow("joined emoji that does not fit")
            << kPhone << QString() << -1 << QString(21, '1') + kFamily << QString(21, '1');
        QTest::newRow("flag after emoji that does not fit")
            << kPhone << QString() << -1 << kSmile.repeated(24) + kFlag << kSmile.repeated(24);
        QTest::newRow("inside a stored number") << kPhone << QString("0400 111") << 4 << kThumb.repeated(10)
                                                << "0400" + kThumb.repeated(8) + " 111";
        QTest::newRow("marks at the cut") << kEmail << kSmile.repeated(45) << -1 << kAccented.repeated(3)
                                          << kSmile.repeated(45) + kAccented.repeated(2);
    }
    void pasteIsCutAtAWholeCharacter() {
        QFETCH(Box, box);
        QFETCH(QString, value);
        QFETCH(int, at);
        QFETCH(QString, pasted);
        QFETCH(QString, after);
        TestEnv env;
        fx::Screen s;
        fx::addContact(5, "I", "Berg, Anna");
        store(box, value);
        frmContEntry* f = openOn(box);
        QWidget* w = f->Text1[box.index];
        QTest::keyClick(w, Qt::Key_End);
        if (at >= 0) {
            QTest::keyClick(w, Qt::Key_Home);
            for (int i = 0; i < at; ++i) QTest::keyClick(w, Qt::Key_Right);
        }
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
        fx::leave(f, box.index);
        QCOMPARE(env.boxTexts(), QStringList());
        QCOMPARE(stored(box), after);
    }
};

QTEST_MAIN(TestTextLimits)
#include "tst_textlimits.moc"
