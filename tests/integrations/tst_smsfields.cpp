// Filling template placeholders from the contact and its next appointment.
#include <QtTest>
#include "vktest.h"

#include "foundation/modGeneral.h"
#include "integrations/smsfields.h"
#include "testenv.h"

using namespace modGeneral;
using smsfields::Placeholder;

// Every test starts from contact 1 alone, adds whatever else it needs through the two helpers, and
// then checks what smsfields returns. Qt Test runs init before and cleanup after each test
// function, and also around each data row, so the ten rows of eachField don't see each other's
// appointments.
class TestSmsFields : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // The day is handed to smsfields as an argument, so the expected texts don't change with the
    // clock. It is a Friday, which makes 5 March the "Tue" expected below.
    const QDate today = QDate(2013, 3, 1);

    // The values must be nine, in the order of the columns from FullName to JobTitle; they are
    // bound after the key.
    void addContact(long id, const QVariantList& values) {
        QVariantList p{qlonglong(id)};
        p += values;
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, FullName, ShownName, Prefix, FName, Middle, LName, "
                          "CompName, Suffix, JobTitle) VALUES (?, 'I', ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                          p);
    }
    // Day and time go into separate columns: DateFrom holds the day at midnight, and a null
    // QVariant leaves TimeFrom without a value.
    void addAppt(long contact, const QDate& d, const QVariant& time) {
        g_dbLocal.execute("INSERT INTO Appts (fkContID, Subject, DateFrom, TimeFrom) VALUES (?, 'x', ?, ?)",
                          {qlonglong(contact), QDateTime(d, QTime(0, 0)), time});
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        addContact(1, {"Dr. Ann B. O'Neil", "Ann O'Neil", "Dr.", "Ann", "B.", "O'Neil", "Acme", "PhD", "Boss"});
    }
    // Releasing here matters because the assignment in init would otherwise build the new
    // environment before destroying the old one.
    void cleanup() { env.reset(); }

    void tenFields() {
        const auto& f = smsfields::DataFields();
        QCOMPARE(f.size(), 10);
        QCOMPARE(Placeholder(f[3].caption), QString::fromUtf8("«First Name»"));
        // Key and caption can differ: the Suffix column is offered to the user as "Title of
        // Person".
        QCOMPARE(f[7].key, QString("Suffix"));
        QCOMPARE(f[7].caption, QString("Title of Person"));
    }

    void eachField_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("value");
        QTest::newRow("full") << "Full Name" << "Dr. Ann B. O'Neil";
        QTest::newRow("shown") << "Display Name" << "Ann O'Neil";
        QTest::newRow("salutation") << "Salutation" << "Dr.";
        QTest::newRow("first") << "First Name" << "Ann";
        QTest::newRow("middle") << "Middle Name" << "B.";
        QTest::newRow("last") << "Last Name" << "O'Neil";
        QTest::newRow("company") << "Company Name" << "Acme";
        QTest::newRow("title") << "Title of Person" << "PhD";
        QTest::newRow("job") << "Job Title" << "Boss";
        QTest::newRow("appt") << "Next Appointment" << "Tue 05 Mar at 09:30 AM";
    }
    void eachField() {
        QFETCH(QString, caption);
        QFETCH(QString, value);
        // Times carry the date 30 December 1899, day zero of OLE dates; only the clock part
        // reaches the text. The later appointment goes in first, so insertion order can't produce
        // the right answer by chance.
        addAppt(1, QDate(2013, 3, 7), QDateTime(QDate(1899, 12, 30), QTime(8, 0)));
        addAppt(1, QDate(2013, 3, 5), QDateTime(QDate(1899, 12, 30), QTime(9, 30)));
        addAppt(1, today, QDateTime(QDate(1899, 12, 30), QTime(7, 0)));  // today's is not used
        // The placeholder stands twice in the text, so replacing just the first occurrence would
        // fail.
        const auto r = smsfields::FillPlaceholders("Hi " + Placeholder(caption) + ", bye " + Placeholder(caption) + ".", 1, today);
        QCOMPARE(r.text, "Hi " + value + ", bye " + value + ".");
        QVERIFY(!r.missing);
        QVERIFY(!r.unknown);
    }

    void missingValues() {
        g_dbLocal.execute("UPDATE Contacts SET Middle = Null, JobTitle = '' WHERE ContID = 1");
        // A Null column is filled with nothing and sets missing, whereas the empty JobTitle
        // further down is filled the same way without setting it.
        auto r = smsfields::FillPlaceholders(Placeholder("First Name") + Placeholder("Middle Name") + "!", 1, today);
        QCOMPARE(r.text, QString("Ann!"));
        QVERIFY(r.missing);
        r = smsfields::FillPlaceholders(Placeholder("First Name") + Placeholder("Job Title") + "!", 1, today);
        QCOMPARE(r.text, QString("Ann!"));
        QVERIFY(!r.missing);  // an empty value is not missing
        // This test adds no appointment, so the placeholder becomes empty and the blank after "On"
        // is then trimmed off.
        r = smsfields::FillPlaceholders("On " + Placeholder("Next Appointment"), 1, today);
        QCOMPARE(r.text, QString("On"));
        QVERIFY(r.missing);
    }

    void appointmentWithoutTime() {
        addAppt(1, QDate(2013, 3, 5), QVariant());
        // Without a time the text ends after the date, with no "at" part.
        QCOMPARE(smsfields::NextAppointmentText(1, today), QString("Tue 05 Mar"));
        QCOMPARE(smsfields::NextAppointmentText(2, today), QString());
    }

    void unknownFields_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("unknown");
        QTest::newRow("misspelt") << QString::fromUtf8("Dear «Frist Name»") << true;
        // Captions are matched with regard to case.
        QTest::newRow("capitals") << QString::fromUtf8("Dear «FIRST NAME»") << true;
        // A single closing mark, with no opening one, is enough to count as unknown.
        QTest::newRow("lone") << QString::fromUtf8("a » b") << true;
        QTest::newRow("plain") << "Dear you" << false;
    }
    void unknownFields() {
        QFETCH(QString, text);
        QFETCH(bool, unknown);
        const auto r = smsfields::FillPlaceholders(text, 1, today);
        QCOMPARE(r.unknown, unknown);
        QVERIFY(!r.missing);
        // Text that isn't recognised stays in the message exactly as typed.
        QCOMPARE(r.text, text);
    }

    void trimsBlanksOnly() {
        const QString padded = "  \r\nHello " + Placeholder("First Name") + "\r\n" + QString(2000, ' ');
        const auto r = smsfields::FillPlaceholders(padded, 1, today);
        // Trimming stops at the line breaks: the two leading and 2000 trailing blanks go, both CR
        // LF pairs stay. That leaves 2 + 9 + 2 = 13 characters.
        QCOMPARE(r.text, QString("\r\nHello Ann\r\n"));
        QCOMPARE(smsfields::MessageLength(r.text), 13);
    }

    void noContact() {
        // The contact is looked up even when the text has no placeholder to fill.
        QVERIFY_THROWS_EXCEPTION(VbError, smsfields::FillPlaceholders("x", 99, today));
    }

    void lengthCaption() {
        // A lone line feed counts as two, so "ab\nc" gives 2 + 2 + 1 = 5. The CR LF pair below
        // also counts as two, not three, and gives 5 again.
        QCOMPARE(smsfields::LengthCaption("ab\nc"),
                 QString("Message length:  5  characters. Including spaces(=1) and line feeds(=2)"));
        QCOMPARE(smsfields::MessageLength("ab\r\nc"), 5);
        QCOMPARE(smsfields::MessageLength(QString()), 0);
    }
};

VK_TEST_MAIN(TestSmsFields)
#include "tst_smsfields.moc"
