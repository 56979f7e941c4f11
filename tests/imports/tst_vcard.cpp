// Reading vCard files: the three versions as address books and phones write
// them, cards that cannot be read, and a bounded random-mutation fuzz run.
#include <QBuffer>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <limits>

#include "cputime.h"
#include "imports/importedcontact.h"
#include "imports/officecontacts.h"
#include "imports/vcard.h"

namespace {
// Reads a whole card file from the source tree. A file that cannot be opened ends the run through
// qFatal, so no test goes on with empty data and fails for a misleading reason.
QByteArray fixture(const QString& name) {
    QFile f(QString(VK_SOURCE_DIR) + "/tests/imports/cards/" + name);
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// Scans the data for card spans, then parses the slice of each span. A refused card is left out of
// the result and its reason goes to errors when a list is given, so an index into the result
// counts readable cards, not spans.
QList<vcard::Card> cardsOf(const QByteArray& data, QStringList* errors = nullptr) {
    QBuffer buf;
    // The data must be set before open, because QBuffer ignores setData while it is open.
    buf.setData(data);
    buf.open(QIODevice::ReadOnly);
    QList<vcard::Card> out;
    for (const vcard::Span& s : vcard::scanCards(buf)) {
        vcard::Card c;
        QString why;
        if (vcard::parseCard(QByteArrayView(data).sliced(s.offset, s.length), c, &why)) out << c;
        else if (errors) *errors << why;
    }
    return out;
}

// The items of one card file, read through the folder store as the import reads them.
QList<officecontacts::Item> itemsOfFile(const QByteArray& bytes) {
    // Declared before the store, so it is destroyed after it: the directory and its file stay on
    // disk as long as the store exists. The returned items outlive both.
    QTemporaryDir dir;
    QFile f(dir.path() + "/cards.vcf");
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write the card file");
    // QFile buffers what is written. Closing it puts the bytes on disk before the store opens the
    // folder by its path.
    f.close();
    auto store = officecontacts::OpenVCardFolder(dir.path());
    QList<officecontacts::Item> out;
    // Without a store the list stays empty, so the caller's size check fails instead of a null
    // pointer being used.
    if (!store) return out;
    // The store counts items from 1, so the loop includes itemCount itself; the 1 passed along is
    // the folder number.
    for (int i = 1; i <= store->itemCount(1); ++i) out << store->item(1, i);
    return out;
}

// Adds no byte order mark, so the UTF-16 rows put their own in front. A codec outside Qt's
// built-in set, such as windows-1253, needs a Qt built with ICU.
QByteArray encoded(const char* codec, const QString& text) { return QStringEncoder(codec).encode(text); }
}  // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot of the same name. The class has no members, so test functions share no state
// through it.
class TestVCard : public QObject {
    Q_OBJECT
private slots:
    void phoneExportQuotedPrintable() {
        const QList<vcard::Card> cards = cardsOf(fixture("phone-export-21.vcf"));
        QCOMPARE(cards.size(), 2);
        const vcard::Card& a = cards[0];
        QCOMPARE(a.version, QString("2.1"));
        const vcard::Property* n = a.first("N");
        // A failed QVERIFY returns from the slot, so the pointer is not used when the property is
        // absent.
        QVERIFY(n);
        // part() counts the ';' separated components from 0. In N these are family name, given
        // name, additional names, prefix and suffix, so the title "Dr" is part 3.
        QCOMPARE(n->part(0), QString("Lévesque"));
        QCOMPARE(n->part(1), QString("Amélie"));
        QCOMPARE(n->part(3), QString("Dr"));
        const vcard::Property* adr = a.first("ADR");
        QVERIFY(adr->hasType("home"));
        // ADR has seven components: the street is part 2, the city part 3 and the country part 6.
        // Reaching part 6 intact also shows that no earlier separator was lost.
        QCOMPARE(adr->part(2), QString("12 Rue de l'Église"));
        QCOMPARE(adr->part(3), QString("Montréal"));
        QCOMPARE(adr->part(6), QString("Canada"));  // a soft line break inside the value
        QVERIFY(a.first("TEL")->hasType("cell"));
        // ISO-8859-1 bytes named by CHARSET.
        QCOMPARE(cards[1].first("N")->part(0), QString("Müller"));
        QCOMPARE(cards[1].first("NOTE")->value, QString("A note that the phone broke across two lines"));
        QVERIFY(cards[1].all("TEL").first()->preferred);
    }

    void addressBookThree() {
        const QList<vcard::Card> cards = cardsOf(fixture("address-book-30.vcf"));
        QCOMPARE(cards.size(), 4);
        const vcard::Card& a = cards[0];
        // The comma belongs to the company name and must not split it; the department is the next
        // component.
        QCOMPARE(a.first("ORG")->part(0), QString("Trinity Research, Ltd"));
        QCOMPARE(a.first("ORG")->part(1), QString("Genetics"));
        const QList<const vcard::Property*> mails = a.all("EMAIL");
        QCOMPARE(mails.size(), 3);
        // The group prefix is kept apart from the property name, so a grouped line is still found
        // by all("EMAIL").
        QCOMPARE(mails[2]->group, QString("item1"));
        QCOMPARE(mails[2]->value, QString("sob@other.example"));
        const vcard::Property* home = nullptr;
        for (const vcard::Property* p : a.all("ADR"))
            if (p->hasType("home")) home = p;
        QVERIFY(home);
        // The line break within the street must arrive as a real newline and leave the later
        // components in place.
        QCOMPARE(home->part(2), QString("14 Baggot St\nFlat 2"));
        QCOMPARE(cards[3].first("N")->part(0), QString("Nguyễn"));
    }

    void versionFourFoldedAndGrouped() {
        QStringList errors;
        // Three cards and one reason mean that the scan found four spans: a refused card costs
        // neither its neighbours nor the rest of the file.
        const QList<vcard::Card> cards = cardsOf(fixture("cloud-40.vcf"), &errors);
        QCOMPARE(cards.size(), 3);  // the card with a line that has no ':' is refused
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains("no ':'"), qPrintable(errors[0]));
        const vcard::Card& a = cards[0];
        QCOMPARE(a.version, QString("4.0"));
        QCOMPARE(a.first("ADR")->part(3), QString("Sydney"));
        QCOMPARE(a.first("TITLE")->value, QString("Senior Analyst with a long title that folds across two lines"));
        const QList<const vcard::Property*> tels = a.all("TEL");
        QCOMPARE(tels.size(), 3);
        QVERIFY(tels[0]->preferred);  // PREF=1 comes first
        QVERIFY(tels[1]->hasType("home") && tels[1]->hasType("voice"));
        QCOMPARE(tels[2]->group, QString("item1"));
        QCOMPARE(cards[2].first("FN")->value, QString("After Last"));
    }

    void malformedCards_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no end") << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\n");
        // The parser wants the BEGIN line itself, although the scan would normally start a span
        // there.
        QTest::newRow("no begin") << QByteArray("VERSION:3.0\r\nFN:A\r\nEND:VCARD\r\n");
        QTest::newRow("no colon") << QByteArray("BEGIN:VCARD\r\nFN A\r\nEND:VCARD\r\n");
        QTest::newRow("bad name") << QByteArray("BEGIN:VCARD\r\nF N:A\r\nEND:VCARD\r\n");
        // This line does have a ':', but nothing before it, so it is refused for a different cause
        // than the row without a colon.
        QTest::newRow("empty name") << QByteArray("BEGIN:VCARD\r\n:A\r\nEND:VCARD\r\n");
        // The quote opened before home is never closed, so the ':' after it counts as quoted text
        // and cannot end the parameters.
        QTest::newRow("unterminated quote") << QByteArray("BEGIN:VCARD\r\nTEL;TYPE=\"home:1\r\nEND:VCARD\r\n");
        // The one END closes the inner card, which leaves the outer card open at the end of the
        // data.
        QTest::newRow("nested open") << QByteArray("BEGIN:VCARD\r\nAGENT:\r\nBEGIN:VCARD\r\nFN:B\r\nEND:VCARD\r\n");
        QTest::newRow("empty") << QByteArray();
    }
    // Refusal has two halves: parseCard returns false and also fills in a reason, since the import
    // has to tell the user something.
    void malformedCards() {
        QFETCH(QByteArray, bytes);
        vcard::Card c;
        QString why;
        QVERIFY(!vcard::parseCard(bytes, c, &why));
        QVERIFY(!why.isEmpty());
    }

    // Covers keywords in either case, both kinds of line ending, and text or blank lines between
    // cards, none of which may leak into a span.
    void scanFindsEachCardAndSkipsJunk() {
        const QByteArray data = "junk before\r\nBEGIN:VCARD\r\nFN:A\r\nEND:VCARD\r\n\r\nbegin:vcard\nFN:B\nend:vcard\n"
                                "BEGIN:VCARD\r\nFN:C\r\n";
        QBuffer buf;
        buf.setData(data);
        buf.open(QIODevice::ReadOnly);
        const QList<vcard::Span> spans = vcard::scanCards(buf);
        // The last card has no END line but still gets a span. The parser then refuses it, so a
        // cut-off card can be reported instead of vanishing.
        QCOMPARE(spans.size(), 3);
        // A span runs through the line break after END, so slices can be compared byte for byte
        // with the source.
        QCOMPARE(data.mid(spans[0].offset, spans[0].length), QByteArray("BEGIN:VCARD\r\nFN:A\r\nEND:VCARD\r\n"));
        QCOMPARE(data.mid(spans[1].offset, spans[1].length), QByteArray("begin:vcard\nFN:B\nend:vcard\n"));
        vcard::Card c;
        QVERIFY(!vcard::parseCard(QByteArrayView(data).sliced(spans[2].offset, spans[2].length), c));
    }


    // Files as phones, webmail and address books write them: every card is found and its
    // values land whole. Each expectation is "Property=value" of the first item.
    void realProducers_data() {
        // Each row gives the raw file, the number of items it must yield, and the values to look
        // for in the first item.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("items");
        QTest::addColumn<QStringList>("expected");
        const QByteArray ann = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nEND:VCARD\r\n";
        const QByteArray bob = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:King;Bob;;;\r\nEND:VCARD\r\n";
        const QString mueller = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Müller;Jürgen;;;\r\nTITLE:Koch\r\nEND:VCARD\r\n";
        // The mark stands directly before BEGIN. Unless it is skipped, the first line does not
        // match and the first card is lost.
        QTest::newRow("UTF-8 mark, one card") << "\xEF\xBB\xBF" + ann << 1 << QStringList{"LastName=Lee", "FirstName=Ann"};
        QTest::newRow("UTF-8 mark, two cards") << "\xEF\xBB\xBF" + ann + bob << 2 << QStringList{"LastName=Lee"};
        QTest::newRow("UTF-16LE") << "\xFF\xFE" + encoded("UTF-16LE", mueller) << 1
                                  << QStringList{"LastName=Müller", "FirstName=Jürgen", "JobTitle=Koch"};
        QTest::newRow("UTF-16BE") << "\xFE\xFF" + encoded("UTF-16BE", mueller) << 1 << QStringList{"LastName=Müller"};
        // The doubled CR must not stick to a value. Suffix and country are the last components on
        // their lines, where a leftover CR would show.
        QTest::newRow("CR CR LF") << QByteArray("BEGIN:VCARD\r\r\nVERSION:3.0\r\r\nN:Day;Carol;;;Jr\r\r\nTITLE:Chef\r\r\n"
                                                "ADR;TYPE=home:;;1 Main St;Town;NSW;2000;Australia\r\r\nEND:VCARD\r\r\n")
                                  << 1 << QStringList{"JobTitle=Chef", "Suffix=Jr", "HomeAddressCountry=Australia"};
        // The photo lines have no leading space, so ordinary unfolding would not join them to
        // PHOTO, and as lines of their own they have no ':'. The blank line ends the data, and the
        // TEL and EMAIL after it must still be read.
        QTest::newRow("2.1 photo data unindented")
            << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Photo;Pat\r\nPHOTO;ENCODING=BASE64;TYPE=JPEG:\r\n"
                          "/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAAMCAgICAgMCAgIDAwMDBAYEBAQEBAgGBgUGCQgKCgkICQkKDA8M\r\n"
                          "CgsOCwkJDRENDg8QEBEQCgwSExIQEw8QEBD/yQALCAABAAEBAREA/8wABgAQEAX/2gAIAQEAAD8A0s8g/9k=\r\n"
                          "\r\nTEL;CELL:0400 111 222\r\nEMAIL;INTERNET:pat@example.com\r\nEND:VCARD\r\n")
            << 1 << QStringList{"LastName=Photo", "MobileTelephoneNumber=0400 111 222", "Email1Address=pat@example.com"};
        // With N empty the names come from FN, split at the spaces: three words give first, middle
        // and last name.
        QTest::newRow("N without a name, FN whole")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:Mary Anne Smith\r\nEND:VCARD\r\n") << 1
            << QStringList{"FirstName=Mary", "MiddleName=Anne", "LastName=Smith"};
        // Here FN equals ORG, so it names a company. Splitting it would produce a person called
        // Acme with the surname Supplies.
        QTest::newRow("company card keeps FN out of the names")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:Acme Supplies\r\nORG:Acme Supplies;\r\nEND:VCARD\r\n")
            << 1 << QStringList{"LastName=", "FirstName=", "CompanyName=Acme Supplies"};
        // The label is taken apart by lines: the first is the street, "Springfield, VIC 3000"
        // gives city, state and postcode, and the last is the country. The home address also fills
        // the mailing address.
        QTest::newRow("LABEL only, 3.0")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\n"
                          "LABEL;TYPE=HOME:12 High St\\nSpringfield, VIC 3000\\nAustralia\r\nEND:VCARD\r\n")
            << 1
            << QStringList{"HomeAddressStreet=12 High St", "HomeAddressCity=Springfield", "HomeAddressState=VIC",
                           "HomeAddressPostalCode=3000", "HomeAddressCountry=Australia",
                           "MailingAddressStreet=12 High St"};
        // =0D=0A decodes to a line break, so the label splits as in the 3.0 row. The empty home
        // street shows that a WORK label fills the business address and not the home one.
        QTest::newRow("LABEL only, 2.1 quoted-printable")
            << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lee;Ann\r\nLABEL;WORK;ENCODING=QUOTED-PRINTABLE:"
                          "3 Quay Rd=0D=0AHobart, TAS 7000=0D=0AAustralia\r\nEND:VCARD\r\n")
            << 1
            << QStringList{"BusinessAddressStreet=3 Quay Rd", "BusinessAddressCity=Hobart", "BusinessAddressState=TAS",
                           "BusinessAddressPostalCode=7000", "BusinessAddressCountry=Australia", "HomeAddressStreet="};
        QTest::newRow("ADR wins over LABEL")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nADR;TYPE=home:;;1 Main St;Town;NSW;2000;\r\n"
                          "LABEL;TYPE=HOME:12 High St\\nSpringfield, VIC 3000\r\nEND:VCARD\r\n")
            << 1 << QStringList{"HomeAddressStreet=1 Main St", "HomeAddressCity=Town"};
        // The line ends in =A9, an encoded byte and not a soft line break. Taking it for one would
        // join the END line to the name.
        QTest::newRow("quoted-printable ending in an encoded byte")
            << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Ren=C3=A9;Andr=C3=A9\r\n"
                          "END:VCARD\r\n")
            << 1 << QStringList{"LastName=René", "FirstName=André"};
        // The bytes are not valid UTF-8 and no CHARSET names them, so the code page is guessed
        // from the text, and the item reports which one was used.
        QTest::newRow("2.1 Greek without CHARSET")
            << "BEGIN:VCARD\r\nVERSION:2.1\r\nN:" + encoded("windows-1253", "Παπαδόπουλος;Γιώργος") +
                   "\r\nEND:VCARD\r\n"
            << 1 << QStringList{"LastName=Παπαδόπουλος", "FirstName=Γιώργος", "codePage=windows-1253"};
        QTest::newRow("2.1 Cyrillic without CHARSET")
            << "BEGIN:VCARD\r\nVERSION:2.1\r\nN:" + encoded("windows-1251", "Иванов;Сергей") + "\r\nEND:VCARD\r\n" << 1
            << QStringList{"LastName=Иванов", "FirstName=Сергей", "codePage=windows-1251"};
        QTest::newRow("2.1 Western without CHARSET")
            << "BEGIN:VCARD\r\nVERSION:2.1\r\nN:" + encoded("windows-1252", "Müller;Jürgen") + "\r\nEND:VCARD\r\n" << 1
            << QStringList{"LastName=Müller", "FirstName=Jürgen", "codePage=windows-1252"};
        // Latin text the detector takes for Turkish or Central European without being sure:
        // read, and named, as Windows-1252.
        QTest::newRow("2.1 Western the detector calls Turkish")
            << "BEGIN:VCARD\r\nVERSION:2.1\r\nN:" + encoded("windows-1252", "Güler;Bünyamin") + "\r\nEND:VCARD\r\n"
            << 1 << QStringList{"LastName=Güler", "FirstName=Bünyamin", "codePage=windows-1252"};
        QTest::newRow("2.1 Western the detector calls Central European")
            << "BEGIN:VCARD\r\nVERSION:2.1\r\nN:" + encoded("windows-1252", "Peña;Martín") + "\r\nEND:VCARD\r\n"
            << 1 << QStringList{"LastName=Peña", "FirstName=Martín", "codePage=windows-1252"};
        // Valid UTF-8 is recognised without guessing, so codePage stays empty.
        QTest::newRow("2.1 UTF-8 needs no guess")
            << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN:M\xc3\xbcller;J\xc3\xbcrgen\r\nEND:VCARD\r\n") << 1
            << QStringList{"LastName=Müller", "codePage="};
    }
    void realProducers() {
        QFETCH(QByteArray, file);
        QFETCH(int, items);
        QFETCH(QStringList, expected);
        const QList<officecontacts::Item> read = itemsOfFile(file);
        // Checked before read[0] is used below: a wrong count ends the test here.
        QCOMPARE(read.size(), items);
        for (const officecontacts::Item& it : read) QCOMPARE(it.typeName, officecontacts::kContactItem);
        for (const QString& e : expected) {
            // Splits at the first '=' only, so a value may contain that sign itself. "LastName="
            // gives an empty value, which means the property must be empty.
            const QString property = e.section('=', 0, 0), value = e.section('=', 1);
            // codePage is a field of the item and not one of its named properties, so value() is
            // not asked for it.
            const QString actual = property == "codePage" ? read[0].codePage : read[0].value(property);
            QVERIFY2(actual == value, qPrintable(property + ": " + actual));
        }
    }

    // Cards in the shapes that join or split many lines: a head, one line repeated to the
    // size wanted, a tail; read, or refused for a line without ':'.
    void parsingIsLinear_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<bool>("readable");
        // Quoted-printable lines that continue a line without ':' were joined by scanning
        // the whole joined line again for each: quadratic.
        QTest::newRow("quoted-printable continued without ':'")
            << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lee;Ann\r\nNOTE;ENCODING=QUOTED-PRINTABLE=\r\n")
            << QByteArray(60, 'a') + "=\r\n" << QByteArray("b\r\nEND:VCARD\r\n") << false;
        QTest::newRow("quoted-printable value continued")
            << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lee;Ann\r\nNOTE;ENCODING=QUOTED-PRINTABLE:")
            << QByteArray(60, 'a') + "=C3=A4=\r\n" << QByteArray("b\r\nEND:VCARD\r\n") << true;
        // The head ends without a line break, so the first copy continues the NOTE line and the
        // later ones are folded lines. Each also carries an escaped newline and an escaped
        // semicolon, so unescaping is measured too.
        QTest::newRow("folded value") << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nNOTE:x")
                                      << " " + QByteArray(60, 'a') + "\\n\\;\r\n" << QByteArray("END:VCARD\r\n")
                                      << true;
        QTest::newRow("unindented base64")
            << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lee;Ann\r\nPHOTO;ENCODING=BASE64:\r\n")
            << QByteArray(60, 'A') + "\r\n" << QByteArray("\r\nEND:VCARD\r\n") << true;
        // Nothing is joined here. Each NOTE holds bytes that are not UTF-8, so the cost under test
        // is that of settling the code page across many properties.
        QTest::newRow("many properties in a guessed code page")
            << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lee;Ann\r\n") << QByteArray("NOTE:M\xfcller \xe4\xf6 abc\r\n")
            << QByteArray("END:VCARD\r\n") << true;
    }
    // The work is measured as this thread's processor time, the best of several runs, so
    // a busy machine neither slows it nor counts another program's turns: a card sixteen
    // times as large costs about sixteen times as much when the parse is linear, 256
    // times when it is quadratic; the bound lies four times from each. The allocator is
    // given its pages beforehand and keeps what is freed, so that no run pays for fresh
    // pages of the system (which the large card would need and the small one not).
    void parsingIsLinear() {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, tail);
        QFETCH(bool, readable);
        const auto cardOf = [&](qsizetype size) {
            QByteArray card = head;
            // Reserving room for the overshoot of the last line avoids regrowing the array while
            // lines are added. The card passes the wanted size by less than one line, before the
            // tail.
            card.reserve(size + line.size() + tail.size());
            while (card.size() < size) card += line;
            return card + tail;
        };
        QString unexpected;  // a parse that read the card when it should not, or not as it should
        // Times one parse and notes a wrong outcome in unexpected. The check is made later because
        // QVERIFY returns without a value, which a lambda returning qint64 cannot do.
        const auto costNs = [&](const QByteArray& card) {
            vcard::Card c;
            QString why;
            const qint64 start = threadCpuNs();
            const bool read = vcard::parseCard(card, c, &why);
            const qint64 cost = threadCpuNs() - start;
            if (read != readable || (!read && !why.contains("no ':'"))) unexpected = read ? "read" : why;
            // At least 1, since the small card's cost becomes a divisor.
            return std::max<qint64>(cost, 1);
        };
        // mallopt acts on the whole process, so what it sets also holds for the tests that run
        // after this one. It is called before the large block is allocated so that the block
        // already falls under these settings.
        mallopt(M_MMAP_THRESHOLD, 128 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        if (void* pages = std::malloc(64 << 20)) {  // more than the large card needs
            // Writing to the block makes the system back its pages with memory; malloc alone may
            // only reserve addresses.
            std::memset(pages, 1, 64 << 20);
            std::free(pages);
        }
        // 64 KiB against 1 MiB, a factor of 16, with the larger card still well below the size at
        // which parseCard refuses a card.
        const QByteArray small = cardOf(64 * 1024), large = cardOf(16 * 64 * 1024);
        qint64 smallCost = std::numeric_limits<qint64>::max();
        // Interference can only add time, so the smallest of five runs is the closest to the real
        // cost.
        for (int run = 0; run < 5; ++run) smallCost = std::min(smallCost, costNs(small));
        double ratio = 0;
        for (int run = 0; run < 5; ++run) {  // a linear parse passes the first or the second
            ratio = double(costNs(large)) / double(smallCost);
            // One run below the bound is enough. Noise may push a linear parse over 64 once, but a
            // quadratic one, near 256, stays above it in all five.
            if (ratio < 64) break;
        }
        // Comes before the ratio: if the card was read or refused wrongly, the times measured say
        // nothing about the intended path.
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected));
        QVERIFY2(ratio < 64, qPrintable(QString("16 times the card cost %1 times the work").arg(ratio)));
    }

    void aCardOverTenMegabytesIsRefused() {
        vcard::Card c;
        QString why;
        // The single NOTE of 11 MiB takes the card past the limit, while the card itself is well
        // formed, so size is the only ground for refusing it.
        QByteArray huge = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Big;Ben;;;\r\nNOTE:" + QByteArray(11 * 1024 * 1024, 'x') +
                          "\r\nEND:VCARD\r\n";
        QVERIFY(!vcard::parseCard(huge, c, &why));
        QVERIFY2(why.contains("larger than 10 MB"), qPrintable(why));
        // A normal card after the huge one shows that the scan finds its way past it.
        huge += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nEND:VCARD\r\n";
        const QList<officecontacts::Item> read = itemsOfFile(huge);
        // Through the store a refused card is not dropped: it keeps its place as an unreadable
        // item carrying the error, and the next card follows as item 2.
        QCOMPARE(read.size(), 2);
        QCOMPARE(read[0].typeName, officecontacts::kUnreadableItem);
        QVERIFY2(read[0].error.contains("larger than 10 MB"), qPrintable(read[0].error));
        QCOMPARE(read[1].value("LastName"), QString("Lee"));
    }

    void badEncodingsAreKeptNotFatal() {
        vcard::Card c;
        // =ZZ has no hex digits and =4 has only one, so both stay as text. The second component
        // ends in '=' right before the END line, and the card must still be read.
        const QByteArray bytes = "BEGIN:VCARD\r\nN;ENCODING=QUOTED-PRINTABLE:A=ZZ=4;B=\r\nEND:VCARD\r\n"
                                 "";
        QVERIFY(vcard::parseCard(bytes, c));
        QCOMPARE(c.first("N")->part(0), QString("A=ZZ=4"));
        // Bytes that are not UTF-8 and name no character set read as Windows-1252.
        QVERIFY(vcard::parseCard(QByteArray("BEGIN:VCARD\r\nFN:Ren\xe9 \x80\r\nEND:VCARD\r\n"), c));
        QCOMPARE(c.first("FN")->value, QString("René €"));
        // An unknown CHARSET name does not fail the card; bytes that are valid UTF-8 are then read
        // as such.
        QVERIFY(vcard::parseCard(QByteArray("BEGIN:VCARD\r\nFN;CHARSET=NOSUCH-CS:Zoë\r\nEND:VCARD\r\n"), c));
        QCOMPARE(c.first("FN")->value, QString("Zoë"));
    }

    // Random mutations of real cards: every result is read or refused, never a crash,
    // and whatever is read maps onto the import's field set. The same files every run.
    void fuzzMutations() {
        const QList<QByteArray> seeds = {fixture("phone-export-21.vcf"), fixture("address-book-30.vcf"),
                                         fixture("cloud-40.vcf")};
        // Pieces of vCard syntax that single random bytes would seldom form, so that edits reach
        // card boundaries, folding and the encoding parameters.
        const QByteArray tokens[] = {"BEGIN:VCARD\r\n", "END:VCARD\r\n", ":", ";", "=", "\"", "\\", "\r\n ", "=\r\n",
                                     "ENCODING=QUOTED-PRINTABLE", "CHARSET=", ",", "item1.", "\xff", "\x00"};
        // The fixed seed makes a failure repeatable. All choices draw from this one generator, so
        // changing the seeds, tokens or edits changes the files that follow too.
        QRandomGenerator rng(20261214);
        int runs = 0, read = 0;
        while (runs < 3000) {
            QByteArray d = seeds[rng.bounded(int(seeds.size()))];
            const int edits = 1 + rng.bounded(8);
            // An edit can empty the data, for example a truncation at 0; the loop then stops,
            // because there is no position left to draw.
            for (int e = 0; e < edits && !d.isEmpty(); ++e) {
                const int pos = rng.bounded(int(d.size()));
                switch (rng.bounded(5)) {
                case 0: d[pos] = char(rng.bounded(256)); break;
                // Removes 1 to 12 bytes; QByteArray cuts the count short at the end of the data.
                case 1: d.remove(pos, 1 + rng.bounded(12)); break;
                case 2: d.insert(pos, tokens[rng.bounded(int(std::size(tokens)))]); break;
                // Copies up to 39 bytes of the file to another place, which can duplicate or nest
                // whole lines.
                case 3: d.insert(pos, d.mid(rng.bounded(int(d.size())), rng.bounded(40))); break;
                default: d.truncate(pos); break;
                }
            }
            QStringList errors;
            // Refused cards need no check of their own, since surviving the parse is the test.
            // Readable ones go on through the same two mapping steps, from card to item and from
            // item to contact.
            for (const vcard::Card& c : cardsOf(d, &errors)) {
                const officecontacts::Item item = officecontacts::ItemFromCard(c);
                ImportedContact ic;
                modImportContact::FillFromOfficeItem(ic, item);
                QVERIFY(!item.typeName.isEmpty());
                ++read;
            }
            ++runs;
        }
        // Guards against an empty success: if no mutated card were readable, the mapping above
        // would never have run.
        QVERIFY(read > 0);
        qInfo("fuzz: %d mutated files, %d cards read", runs, read);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestVCard)
#include "tst_vcard.moc"
