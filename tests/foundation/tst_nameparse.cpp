// The name parser and the salutation normaliser.
#include <QtTest>
#include "vktest.h"

#include "foundation/Resources.h"
#include "foundation/clsNameParse.h"

class tst_NameParse : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void middleInitial_data();
    void middleInitial();
    void doesNotClearEarlierResults();
    void clearResets();
    void normalizePrefix_data();
    void normalizePrefix();
};

// A prefix is matched case aside but kept as typed, and must be a word of its own: "Dr.Anna" stays
// a first name. A suffix is also taken from the middle, as in "Anna V Berg". A single word or four
// plain words cannot be parsed; "Anna Do" fails because "Do" goes to the suffix and leaves one
// word.
void tst_NameParse::parse_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("middle");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("hasError");
    // The fields stand in the order of the columns above and of the values streamed below. Only
    // the column names and types are checked by Qt, so two text fields swapped in one place would
    // go unnoticed until a row fails.
    struct R { const char *typed, *prefix, *first, *middle, *last, *suffix, *title; bool err; };
    const R rows[] = {
        {"Anna Berg", "", "Anna", "", "Berg", "", "", false},
        {"Anna K. Berg", "", "Anna", "K.", "Berg", "", "", false},
        {"Berg, Anna", "", "Anna", "", "Berg", "", "", false},
        {"Berg, Anna K", "", "Anna", "K", "Berg", "", "", false},
        {"Berg, Anna, Manager", "", "Anna", "", "Berg", "", "Manager", false},
        // Ending with a comma: no title, the comma form.
        {"Berg, Anna,", "", "Anna", "", "Berg", "", "", false},
        {"Berg, Anna, ", "", "Anna", "", "Berg", "", "", false},
        {"Dr. Anna Berg Jr.", "Dr.", "Anna", "", "Berg", "Jr.", "", false},
        {"MRS anna berg", "MRS", "anna", "", "berg", "", "", false},
        {"Ms. Anna Berg", "", "Ms.", "Anna", "Berg", "", "", false},
        {"Anna V Berg", "", "Anna", "", "Berg", "V", "", false},
        {"Anna Do", "", "", "", "", "Do", "", true},
        {"Dr.Anna Berg", "", "Dr.Anna", "", "Berg", "", "", false},
        {"Anna", "", "", "", "", "", "", true},
        {"Anna Maria Louise Berg", "", "", "", "", "", "", true},
        // A comma after a later word still takes the comma form.
        {"Anna Maria Berg, CPA", "", "Maria", "Berg", "Anna", "", "", false},
        // More than one word after the last comma: no title.
        {"Berg, Anna, Sales Manager", "", "Anna", "Sales", "Berg", "", "", false},
        {"  Sgt.   John  Smith  PhD ", "Sgt.", "John", "", "Smith", "PhD", "", false},
        {"", "", "", "", "", "", "", true},
    };
    for (const R& r : rows)
        QTest::newRow(r.typed) << QString(r.typed) << QString(r.prefix) << QString(r.first) << QString(r.middle)
                               << QString(r.last) << QString(r.suffix) << QString(r.title) << r.err;
}

// Every row gets a new parser, because a parser keeps the parts of an earlier name when a later
// one fails. The error message is tied to the flag: a fixed text when it is set, empty otherwise.
void tst_NameParse::parse() {
    QFETCH(QString, typed);
    clsNameParse p;
    p.ParseName(typed);
    QTEST(p.Prefix(), "prefix");
    QTEST(p.FirstName(), "first");
    QTEST(p.MiddleName(), "middle");
    QTEST(p.LastName(), "last");
    QTEST(p.Suffix(), "suffix");
    QTEST(p.Title(), "title");
    QTEST(p.HasError(), "hasError");
    QCOMPARE(p.ErrorMessage(), p.HasError() ? QString("Unable To Parse") : QString());
}

// The initial is the first letter of a middle name of at least two characters: "K." gives "K" and
// "Maria" gives "M". A middle name of one character gives no initial, although MiddleName() still
// returns it.
void tst_NameParse::middleInitial_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("initial");
    QTest::newRow("two characters") << "Anna K. Berg" << "K";
    QTest::newRow("one character") << "Berg, Anna K" << "";
    QTest::newRow("a name") << "Anna Maria Berg" << "M";
}

void tst_NameParse::middleInitial() {
    QFETCH(QString, typed);
    clsNameParse p;
    p.ParseName(typed);
    QTEST(p.MiddleInitial(), "initial");
}

// "Anna" alone cannot be parsed and would leave every part empty in a new parser. The prefix and
// first name seen here are therefore those of the first call, while the error flag belongs to the
// second.
void tst_NameParse::doesNotClearEarlierResults() {
    clsNameParse p;
    p.ParseName("Dr. Anna Berg");
    p.ParseName("Anna");
    QCOMPARE(p.Prefix(), QString("Dr."));
    QCOMPARE(p.FirstName(), QString("Anna"));
    QVERIFY(p.HasError());
}

void tst_NameParse::clearResets() {
    clsNameParse p;
    p.ParseName("Berg, Anna Karin, Manager");
    // Makes sure that there is an initial to clear; without this the check after Clear() could
    // pass on a parser that never had one.
    QVERIFY(!p.MiddleInitial().isEmpty());
    // The failed parse sets the error but leaves the earlier parts in place, so Clear() meets both
    // names and an error and has to reset them all.
    p.ParseName("x");
    QVERIFY(p.HasError());
    p.Clear();
    QVERIFY(p.FirstName().isEmpty() && p.LastName().isEmpty() && p.MiddleName().isEmpty() &&
            p.MiddleInitial().isEmpty() && p.Title().isEmpty());
    QVERIFY(!p.HasError());
    QVERIFY(p.ErrorMessage().isEmpty());
}

// Case and a closing dot make no difference, and both Mister and Master become "Mr."; "Miss" is
// the one result without a dot. An unknown prefix gives empty text, and so does a known one with a
// blank at either end, as the input is not trimmed.
void tst_NameParse::normalizePrefix_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("MR.") << "MR." << "Mr.";
    QTest::newRow("Mister") << "Mister" << "Mr.";
    QTest::newRow("Master") << "Master" << "Mr.";
    QTest::newRow("master.") << "master." << "Mr.";
    QTest::newRow("ms") << "ms" << "Ms.";
    QTest::newRow("MISS.") << "MISS." << "Miss";
    QTest::newRow("Mrs") << "Mrs" << "Mrs.";
    QTest::newRow("dR") << "dR" << "Dr.";
    QTest::newRow("Prof.") << "Prof." << "";
    QTest::newRow("Sir") << "Sir" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("leading blank") << " Mr" << "";
    QTest::newRow("trailing blank") << "Mrs. " << "";
}

void tst_NameParse::normalizePrefix() {
    QFETCH(QString, in);
    // The copy shows that the normaliser hands back its result and leaves the caller's text as it
    // was.
    const QString before = in;
    QTEST(Resources::NormalizePrefix(in), "out");
    QCOMPARE(in, before);
}

VK_TEST_MAIN(tst_NameParse)
#include "tst_nameparse.moc"
