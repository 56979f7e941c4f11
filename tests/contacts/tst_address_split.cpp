// A typed address becomes one CAddress row with its parts: street, city,
// state, postcode and country, split by the program's fixed rules.
#include <QFile>
#include "vktest.h"

#include "contactfixture.h"
#include "foundation/characters.h"

using namespace modGeneral;

// Types addresses into the contact record's boxes, leaves them, and checks the CAddress row, the
// box text and the lock that result. Boxes 5 to 8 stand for the kinds Home, Work, Bill To and Ship
// To, and that number ties a typed box to its fkLookup value. The tests that save build their own
// TestEnv and Screen, add contact 5, open it, type, and leave the box, since leaving is what
// triggers the save. They then read the row back by kind through one shared lookup helper. One
// test calls the split and display functions directly, with no record open.
class TestAddressSplit : public QObject {
    Q_OBJECT
    QString column(long id, const QString& kind, const QString& col) {
        // Fetches all five parts and picks one by column name. A part that was not stored comes
        // back as the text "<null>", which is what the tables below compare with.
        return fx::value("SELECT Street, City, State, Zip, Country FROM CAddress WHERE fkContID = ? AND fkLookup = ?",
                         {qlonglong(id), kind}, col);
    }

private slots:
    void splitTable_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("parts");  // street, city, state, zip, country; "<null>" for none
        // False marks an address that must leave an entry in the error log, though its row is
        // saved all the same.
        QTest::addColumn<bool>("complete");
        const QString N = "<null>";
        QTest::newRow("three lines") << QStringList{"12 High St", "Perth, WA 6000", "Australia"}
                                     << QStringList{"12 High St", "Perth", "WA", "6000", "Australia"} << true;
        // The comma closes the city after its second word, so state and zip are the third and
        // fourth words of the line.
        QTest::newRow("two-word city") << QStringList{"5 Main Rd", "New York, NY 10001"}
                                       << QStringList{"5 Main Rd", "New York", "NY", "10001", N} << true;
        // With no comma the whole line becomes the city, and its second and third words are stored
        // as state and zip as well.
        QTest::newRow("no comma") << QStringList{"1 Bay St", "Perth WA 6000"}
                                  << QStringList{"1 Bay St", "Perth WA 6000", "WA", "6000", N} << true;
        // The city still ends at the comma, but state and zip come from the second and third
        // words, here "Lake" and "City".
        QTest::newRow("three-word city") << QStringList{"8 Hill St", "Salt Lake City, UT 84101"}
                                         << QStringList{"8 Hill St", "Salt Lake City", "Lake", "City", N} << true;
        QTest::newRow("street only") << QStringList{"3 Low St"} << QStringList{"3 Low St", N, N, N, N} << false;
        // A second line without a comma is a city alone, however many words it has.
        QTest::newRow("city only") << QStringList{"4 Sea St", "Perth"} << QStringList{"4 Sea St", "Perth", N, N, N}
                                   << true;
        QTest::newRow("city of two words only") << QStringList{"4 Sea St", "Port Hedland"}
                                                << QStringList{"4 Sea St", "Port Hedland", "Hedland", N, N} << true;
        // A comma promises more than a city: "Perth, " counts as incomplete, while plain "Perth"
        // in the row above is complete.
        QTest::newRow("city with comma, no state") << QStringList{"4 Sea St", "Perth, "}
                                                   << QStringList{"4 Sea St", "Perth", N, N, N} << false;
        // One typed line is expected to split in two at the underscore, giving the same parts as
        // two separate lines.
        QTest::newRow("underscore ends a line") << QStringList{"9 Ring Rd_Perth, WA 6000"}
                                                << QStringList{"9 Ring Rd", "Perth", "WA", "6000", N} << true;
    }

    // Typed into the empty Home box and left: one row with the parts.
    void splitTable() {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, parts);
        QFETCH(bool, complete);
        // Declared before the screen, so the screen is destroyed first, while the environment it
        // runs in still exists.
        TestEnv env;
        fx::Screen s;
        fx::addContact(5, "I", "Berg, Anna");
        frmContEntry* f = fx::open(5);
        fx::type(f, 5, lines);
        fx::leave(f, 5);
        QCOMPARE(fx::count("SELECT RefNum FROM CAddress WHERE fkContID = 5"), 1);
        const QStringList cols = {"Street", "City", "State", "Zip", "Country"};
        for (int i = 0; i < 5; ++i) QCOMPARE(column(5, "Home", cols[i]), parts[i]);
        QVERIFY(env.boxes.isEmpty());
        // A short address is logged, not shown, and still saved.
        QFile log(env.dir() + "/velkor_errors.log");
        // A log that cannot be opened, as when nothing has written one, counts as not logged.
        const bool logged = log.open(QIODevice::ReadOnly) && log.readAll().contains("frmContEntry.ParseStrAddr");
        // Checked both ways: a complete address must stay out of the log just as an incomplete one
        // must be in it.
        QCOMPARE(logged, !complete);
        // The Home box shows the stored form and is locked.
        auto part = [&](int i) { return parts[i] == "<null>" ? QString() : parts[i]; };
        QCOMPARE(f->boxText(5), frmContEntry::AddressDisplay(part(0), part(1), part(2), part(3), part(4)));
        QVERIFY(f->boxLocked(5));
    }

    // An address whose street, city or country is longer than its column: the box takes
    // no more than the column holds, counted as the file counts (an emoji one character),
    // cut where a character as shown ends, and the save stores it with no error box. A
    // character that does not fit whole (a flag, a joined emoji) is left out.
    void overLongPartsTakeWhatTheColumnsHold_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("stored");  // street, city, state, zip, country
        // 60 characters, ten more than the 50 expected to be stored.
        const QString street = "12 " + QString(57, 'x');
        const QString city = QString(40, 'c');
        // One character to the file but two UTF-16 units in a QString, so a limit based on
        // QString::size() would cut these rows too early.
        const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
        const QString flag = QString::fromUtf8("\xF0\x9F\x87\xA6\xF0\x9F\x87\xBA");  // two characters
        const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
        const QString N = "<null>";
        QTest::newRow("long street, Home") << 5 << QStringList{street, "Perth, WA 6000"}
                                           << QStringList{street.left(50), "Perth", "WA", "6000", N};
        QTest::newRow("long street, Work") << 6 << QStringList{street, "Perth, WA 6000", "Australia"}
                                           << QStringList{street.left(50), "Perth", "WA", "6000", "Australia"};
        QTest::newRow("long city alone") << 5 << QStringList{"1 Bay St", city}
                                         << QStringList{"1 Bay St", city.left(35), N, N, N};
        QTest::newRow("long city, state and zip") << 5 << QStringList{"1 Bay St", city + ", WA 6000"}
                                                  << QStringList{"1 Bay St", city.left(35), "WA", "6000", N};
        // 34 letters and the emoji make exactly 35 characters, so nothing is cut, although the
        // QString holds 36 units.
        QTest::newRow("emoji at the city's end") << 5 << QStringList{"1 Bay St", QString(34, 'c') + smile + ", WA 6000"}
                                                 << QStringList{"1 Bay St", QString(34, 'c') + smile, "WA", "6000", N};
        // 32 letters and two emoji fill 34 of 35 places. The flag needs two, so it is dropped
        // whole, and the typing after it still supplies state and zip.
        QTest::newRow("flag at the city's cut")
            << 5 << QStringList{"1 Bay St", QString(32, 'c') + smile + smile + flag + ", WA 6000"}
            << QStringList{"1 Bay St", QString(32, 'c') + smile + smile, "WA", "6000", N};
        // 41 characters in 81 units: well under the limit of 50, so all of it is kept.
        QTest::newRow("street of emoji") << 5 << QStringList{smile.repeated(40) + "x", "Perth, WA 6000"}
                                         << QStringList{smile.repeated(40) + "x", "Perth", "WA", "6000", N};
        // After 47 letters three places remain, too few for the joined emoji. It is left out, and
        // the "t" typed next still fits.
        QTest::newRow("joined emoji at the street's cut")
            << 6 << QStringList{QString(47, 's') + family + "t", "Perth, WA 6000"}
            << QStringList{QString(47, 's') + "t", "Perth", "WA", "6000", N};
        QTest::newRow("long country") << 7 << QStringList{"1 Bay St", "Perth, WA 6000", QString(55, 'k')}
                                      << QStringList{"1 Bay St", "Perth", "WA", "6000", QString(50, 'k')};
        // The zip word has 11 digits and its first 10 are kept.
        QTest::newRow("long zip word") << 8 << QStringList{"1 Bay St", "Perth, WA 60001234567"}
                                       << QStringList{"1 Bay St", "Perth", "WA", "6000123456", N};
    }
    void overLongPartsTakeWhatTheColumnsHold() {
        QFETCH(int, box);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, stored);
        TestEnv env;
        fx::Screen s;
        fx::addContact(5, "I", "Berg, Anna");
        frmContEntry* f = fx::open(5);
        fx::focus(f, box);
        QWidget* w = f->Text1[box];
        for (int i = 0; i < lines.size(); ++i) {
            // Return goes between lines only, so no empty line precedes the first.
            if (i) QTest::keyClick(w, Qt::Key_Return);
            // A character as shown comes as one key, as a keyboard or an input method sends it.
            qsizetype c = 0;
            // Each value is the end of one character as shown, so the text from c to next is one
            // keystroke.
            for (const qsizetype next : dao::characterEnds(lines[i], 0, lines[i].size())) {
                // QTest::keyClick sends a single Latin-1 character, so anything longer than one
                // unit travels as the text of one key event. Single-unit characters in the table
                // must therefore be Latin-1.
                if (next - c > 1) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, lines[i].mid(c, next - c), Qt::NoModifier);
                else QTest::keyClick(w, lines[i][c].toLatin1());
                c = next;
            }
        }
        fx::leave(f, box);
        QCOMPARE(env.boxTexts(), QStringList());
        // The list follows the box order from 5, so box 8 gives index 3, "Ship To".
        const QString kind = QStringList{"Home", "Work", "Bill To", "Ship To"}[box - 5];
        QCOMPARE(fx::count("SELECT RefNum FROM CAddress WHERE fkContID = 5"), 1);
        const QStringList cols = {"Street", "City", "State", "Zip", "Country"};
        for (int i = 0; i < 5; ++i) QCOMPARE(column(5, kind, cols[i]), stored[i]);
        // U+FFFD would show that a surrogate pair had been cut in half on its way to the file.
        QVERIFY(!column(5, kind, "City").contains(QChar(0xFFFD)));
        // Nothing is left to store when the record closes.
        f->parentWidget()->close();
        QApplication::processEvents();
        QCOMPARE(env.boxTexts(), QStringList());
        QCOMPARE(fx::count("SELECT RefNum FROM CAddress WHERE fkContID = 5"), 1);
    }

    void oneLineAddressShowsCommaAndTwoBlanks() {
        // The layout is street, then city, comma, state and zip, then country. Empty parts leave
        // their separators behind, hence ",  " and the final line break.
        QCOMPARE(frmContEntry::AddressDisplay("3 Low St", "", "", "", ""), QString("3 Low St\r\n,  \r\n"));
        frmContEntry::AddressParts p;
        // False reports the address as incomplete, yet the street is filled in, which lets a short
        // address still be saved.
        QVERIFY(!frmContEntry::SplitAddress("3 Low St", p));
        QCOMPARE(p.street, QString("3 Low St"));
    }

    void workAddressKeepsTypedTextAndUpdates() {
        TestEnv env;
        fx::Screen s;
        fx::addContact(5, "I", "Berg, Anna");
        frmContEntry* f = fx::open(5);
        fx::type(f, 6, {"12 High St", "Perth, WA 6000", "Australia"});
        fx::leave(f, 6);
        // Unlike Home, a Work box stays open after its first save and keeps the text as typed, so
        // it can be corrected in the same window.
        QVERIFY(!f->boxLocked(6));
        QCOMPARE(f->boxText(6), QString("12 High St\r\nPerth, WA 6000\r\nAustralia"));
        // Typed again without the country: the row is updated and the country kept.
        fx::type(f, 6, {"14 High St", "Fremantle, WA 6160"});
        fx::leave(f, 6);
        QCOMPARE(fx::count("SELECT RefNum FROM CAddress WHERE fkContID = 5 AND fkLookup = 'Work'"), 1);
        QCOMPARE(column(5, "Work", "Street"), QString("14 High St"));
        QCOMPARE(column(5, "Work", "City"), QString("Fremantle"));
        QCOMPARE(column(5, "Work", "Zip"), QString("6160"));
        // A part missing from the new text does not clear its column: only two lines were typed,
        // and the country from the first save remains.
        QCOMPARE(column(5, "Work", "Country"), QString("Australia"));
        // Emptied: nothing changes.
        fx::type(f, 6, QString());
        fx::leave(f, 6);
        QCOMPARE(column(5, "Work", "Street"), QString("14 High St"));
        // Reopened: the stored form, locked.
        f->parentWidget()->close();
        QApplication::processEvents();
        frmContEntry* g = fx::open(5);
        // The third line comes from the kept country, so the display is built from the row and not
        // from the last typing.
        QCOMPARE(g->boxText(6), QString("14 High St\r\nFremantle, WA 6160\r\nAustralia"));
        QVERIFY(g->boxLocked(6));
        // Bill To has no stored address, so its box remains open for typing.
        QVERIFY(!g->boxLocked(7));
    }

    // Home and Work are covered above; these rows check that the two remaining boxes save under
    // their own kind.
    void otherKindsGoToTheirBoxes_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("kind");
        QTest::newRow("bill to") << 7 << "Bill To";
        QTest::newRow("ship to") << 8 << "Ship To";
    }
    void otherKindsGoToTheirBoxes() {
        QFETCH(int, box);
        QFETCH(QString, kind);
        TestEnv env;
        fx::Screen s;
        fx::addContact(5, "I", "Berg, Anna");
        frmContEntry* f = fx::open(5);
        fx::type(f, box, {"1 Dock Rd", "Perth, WA 6000"});
        fx::leave(f, box);
        QCOMPARE(column(5, kind, "Street"), QString("1 Dock Rd"));
        QCOMPARE(column(5, kind, "State"), QString("WA"));
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it for the
// Q_OBJECT code to be built.
VK_TEST_MAIN(TestAddressSplit)
#include "tst_address_split.moc"
