// The external patient sources: the postcode rule, the listing rules and the
// mapping of each source through its reader (fakes), and the real readers on
// fixtures built here: a dBase file written with shapelib, a Firebird database
// made with isql-fb in embedded mode, and the Access file a Debian package ships.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "foundation/vberror.h"
#include "fredfixture.h"
#include "imports/externalperson.h"
#include "imports/patientsources.h"

using patients::SourceRow;
using patients::SourceTable;

namespace patients {
SourceTable ReadAccessTable(const QString& path, const char* table);
}

namespace {
SourceRow row(std::initializer_list<std::pair<const char*, QVariant>> cells) {
    SourceRow r;
    for (const auto& [k, v] : cells) r.insert(QString(k).toLower(), v);
    return r;
}

// The rows as a table of the columns given.
patients::SourceTable table(const QStringList& columns, const QList<SourceRow>& rows) {
    patients::SourceTable t(columns);
    for (const SourceRow& r : rows) {
        QStringList values;
        for (const QString& c : columns) values << (r.value(c).isNull() ? QString() : r.value(c).toString());
        t.append(values);
    }
    return t;
}

class FakeLots : public patients::LotsReader {
public:
    QList<SourceRow> people, titleRows;
    int personReads = 0;
    patients::SourceTable persons() override {
        ++personReads;
        return table(patients::LotsPersonColumns(), people);
    }
    patients::SourceTable titles() override { return table(patients::LotsTitleColumns(), titleRows); }
};
class FakeFred : public patients::FredReader {
public:
    QList<SourceRow> data;
    QList<SourceRow> rows() override { return data; }
};

}  // namespace

// A stand-in for the Access helper: a script that does what a damaged file makes libmdb do.
QString fakeHelper(const QString& dir, const QByteArray& body) {
    const QString path = dir + "/helper.sh";
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write the helper");
    f.write("#!/bin/sh\n" + body + "\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// A file of `size` bytes that is no Access database, named `name` in `dir`.
QString junkFile(const QString& dir, const QString& name, int size) {
    const QString path = dir + "/" + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write the junk file");
    f.write(QByteArray(size, 'x'));
    return path;
}

class TestPatientSources : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        patients::setAccessHelper(QCoreApplication::applicationDirPath() + "/program/velkor-mdbread");
    }

    // A helper that crashes or hangs on a damaged file is reported, and the program goes on:
    // one that hangs is stopped at the time limit, never waited for to its end.
    void accessHelperFailures_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("crash") << QByteArray("kill -SEGV $$");
        QTest::newRow("hang") << QByteArray("sleep 30; touch \"$(dirname \"$0\")/ended\"");
        QTest::newRow("garbled exit") << QByteArray("echo half; exit 9");
        QTest::newRow("no helper") << QByteArray();
    }
    void accessHelperFailures() {
        QFETCH(QByteArray, body);
        QTemporaryDir dir;
        const QString mdb = junkFile(dir.path(), "lots.mdb", 4096);
        patients::setAccessHelper(body.isEmpty() ? dir.path() + "/no-such-helper" : fakeHelper(dir.path(), body), 700);
        try {
            patients::OpenLots(mdb)->persons();
            QFAIL("a failed helper gave rows");
        } catch (const VbError& e) {
            QCOMPARE(e.description, QString("The LOTS database could not be read: lots.mdb"));
        }
        QVERIFY2(!QFile::exists(dir.path() + "/ended"), "the hanging helper was waited for");
        patients::setAccessHelper(QCoreApplication::applicationDirPath() + "/program/velkor-mdbread");
    }

    // A helper that prints far more than the file could hold is stopped once its text
    // outgrows the file, long before the time limit, and the program goes on.
    void accessHelperFlood_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("endless") << QByteArray("printf 'PersonID\\tLastName\\n'; exec yes '1\tSmith'");
        QTest::newRow("50 MB, then done") << QByteArray("printf 'PersonID\\tLastName\\n'; yes '1\tSmith' | head -c 50000000");
        // 80 kB of text, but 20,000 rows: more than a 64 kB file can hold.
        QTest::newRow("more rows than the file holds")
            << QByteArray("printf 'PersonID\\tLastName\\n'; yes '1\tA' | head -n 20000");
    }
    void accessHelperFlood() {
        QFETCH(QByteArray, body);
        QTemporaryDir dir;
        const QString mdb = junkFile(dir.path(), "lots.mdb", 64 * 1024);
        patients::setAccessHelper(fakeHelper(dir.path(), body), 120000);
        QElapsedTimer t;
        t.start();
        try {
            const patients::SourceTable rows = patients::OpenLots(mdb)->persons();
            QFAIL(qPrintable(QString("the helper's flood gave %1 rows").arg(rows.size())));
        } catch (const VbError& e) {
            QCOMPARE(e.description, QString("The LOTS database could not be read: lots.mdb"));
        }
        QVERIFY(t.elapsed() < 60000);
        patients::setAccessHelper(QCoreApplication::applicationDirPath() + "/program/velkor-mdbread");
    }

    // The helper's text as the import takes it: escapes undone, \N missing, an empty value
    // empty, a short line's last columns missing, columns by name in any order and case.
    void accessHelperValues() {
        QTemporaryDir dir;
        const QString mdb = junkFile(dir.path(), "lots.mdb", 4096);
        patients::setAccessHelper(
            fakeHelper(dir.path(), "printf 'PersonID\\tExtra\\tSUBURB\\tFirstName\\tLastName\\n'\n"
                                   "printf '1\\tx\\tA\\\\tB\\t\\\\N\\tM\\303\\274ller\\n'\n"
                                   "printf '2\\ty\\tC\\\\\\\\D\\t\\tBaker\\n'\n"
                                   "printf '3\\tz\\t\\\\N\\tLee'"),
            5000);
        const auto restore = qScopeGuard(
            [] { patients::setAccessHelper(QCoreApplication::applicationDirPath() + "/program/velkor-mdbread"); });
        const patients::SourceTable rows = patients::OpenLots(mdb)->persons();
        QCOMPARE(rows.columns(), patients::LotsPersonColumns());
        QCOMPARE(rows.size(), 3);
        const auto at = [&rows](qsizetype r, const char* c) { return rows.value(r, rows.column(QString(c))); };
        QCOMPARE(at(0, "lastname"), QVariant(QString::fromUtf8("Müller")));
        QCOMPARE(at(0, "suburb"), QVariant(QString("A\tB")));
        QVERIFY(at(0, "firstname").isNull());
        QCOMPARE(at(1, "suburb"), QVariant(QString("C\\D")));
        QCOMPARE(at(1, "firstname"), QVariant(QString("")));
        QVERIFY(!at(1, "firstname").isNull());
        QVERIFY(at(2, "suburb").isNull());
        QCOMPARE(at(2, "firstname"), QVariant(QString("Lee")));
        QVERIFY(at(2, "lastname").isNull());  // the line ends before it
        QVERIFY(at(0, "titleid").isNull());   // a column the table lacks
        const QList<patients::Candidate> c = patients::LotsSource(patients::OpenLots(mdb))->candidates();
        QStringList listed;
        for (const auto& k : c) listed << QString::number(k.number) + " " + k.name + " " + k.city;
        QCOMPARE(listed, QStringList({"3 , Lee ", "2 Baker,  C\\D", QString::fromUtf8("1 Müller A\tB")}));
    }

    void postcodes_data() {
        QTest::addColumn<QVariant>("postcode");
        QTest::addColumn<QVariant>("suburb");
        QTest::addColumn<QString>("state");
        const QVariant none;
        auto add = [](const char* name, QVariant p, QVariant s, const char* st) { QTest::newRow(name) << p << s << QString(st); };
        add("800", 800, none, "NT");
        add("999", 999, none, "NT");
        add("799", 799, none, "");
        add("2618", 2618, none, "ACT");
        add("2619", 2619, none, "NSW");
        add("2899", 2899, none, "NSW");
        add("2900", 2900, none, "ACT");
        add("221", 221, none, "ACT");
        add("222", 222, none, "");
        add("3586", 3586, none, "NSW");
        add("3644", 3644, none, "NSW");
        add("3707", 3707, none, "NSW");
        add("3585", 3585, none, "VIC");
        add("3587", 3587, none, "VIC");
        add("8999", 8999, none, "VIC");
        add("9000", 9000, none, "QLD");
        add("0", 0, none, "");
        add("100", 100, none, "");
        add("10000", 10000, none, "");
        add("text 0800", "0800", none, "NT");
        add("2000 beats suburb", 2000, "Perth WA", "NSW");
        add("Perth WA", 0, "Perth WA", "WA");
        add("Perth W.A.", none, "Perth W.A.", "WA");
        add("N.S.W", 0, "Sydney N.S.W", "NSW");
        add("N.S.W.", 0, "Sydney N.S.W.", "");
        add("small nt", 0, "Darwin nt", "");
        add("A.C.T", 0, "Canberra A.C.T", "ACT");
        add("S.A.", 0, "Adelaide S.A.", "SA");
        add("Darwin NT", 0, "Darwin NT", "NT");
        add("letters go to suburb", "ABC", "Hobart TAS", "TAS");
        add("empty text goes to suburb", "", "Cairns QLD", "QLD");
    }
    void postcodes() {
        QFETCH(QVariant, postcode);
        QFETCH(QVariant, suburb);
        QTEST(modExternalImport::StateFromPostcode(postcode, suburb), "state");
    }

    void strictNumbers() {
        QCOMPARE(patients::StrictNumber(QVariant("42")), 42L);
        QCOMPARE(patients::StrictNumber(QVariant(" 7 ")), 7L);
        QCOMPARE(patients::StrictNumber(QVariant("12.0")), 12L);
        for (const QVariant& bad : {QVariant("12a"), QVariant("1.5"), QVariant(""), QVariant("99999999999"), QVariant()})
            QVERIFY_THROWS_EXCEPTION(VbError, patients::StrictNumber(bad));
    }

    void lotsListingAndMapping() {
        auto fake = std::make_unique<FakeLots>();
        // Title rows numbered out of order: the person's TitleID is looked up, not its position.
        fake->titleRows = {row({{"TitleID", "1"}, {"Title", "Mr"}}), row({{"TitleID", "3"}, {"Title", "Dr"}}),
                           row({{"TitleID", "2"}, {"Title", "Mrs"}})};
        fake->people = {
            row({{"PersonID", "5"}, {"TitleID", "2"}, {"FirstName", "Jane"}, {"LastName", "Citizen"}, {"Address", "1 Main St"},
                 {"Suburb", "Canberra"}, {"Postcode", "2600"}, {"PhoneNumber", "02 6200 0000"}}),
            row({{"PersonID", "6"}, {"TitleID", "0"}, {"FirstName", "Jane"}, {"LastName", QVariant()}, {"Postcode", "0"},
                 {"Suburb", "Darwin NT"}}),
            row({{"PersonID", "7"}, {"TitleID", "9"}, {"LastName", "Adams"}}),
            row({{"PersonID", "8"}}),
        };
        FakeLots* reader = fake.get();
        auto src = patients::LotsSource(std::move(fake));
        const QList<patients::Candidate> c = src->candidates();
        QStringList names;
        for (const auto& k : c) names << k.name;
        QCOMPARE(names, QStringList({", Jane", "<no name>", "Adams", "Citizen, Jane"}));  // by last name
        QCOMPARE(c[3].zip, QString("2600"));
        QCOMPARE(c[3].phone, QString("02 6200 0000"));
        const ExternalPerson jane = src->person(5);
        QCOMPARE(jane.m_strPrefix, QString("Mrs"));
        QCOMPARE(jane.m_strFullName, QString("Mrs Jane Citizen"));
        QCOMPARE(jane.m_strShownName, QString("Citizen, Jane"));
        QCOMPARE(jane.m_strState, QString("ACT"));
        QCOMPARE(jane.m_lngExternalID, 5L);
        const ExternalPerson other = src->person(6);
        QCOMPARE(other.m_strPrefix, QString());
        QCOMPARE(other.m_strFullName, QString(" Jane "));
        QCOMPARE(other.m_strState, QString("NT"));
        QCOMPARE(src->person(7).m_strPrefix, QString());  // an unknown TitleID gives no title
        QVERIFY_THROWS_EXCEPTION(VbError, src->person(99));
        // The list read Person once, and the three persons of the run once more, not once each.
        QCOMPARE(reader->personReads, 2);
    }

    void fredListingRules() {
        auto fake = std::make_unique<FakeFred>();
        fake->data = {
            row({{"pnumber", "1"}, {"psurname", "Ash"}, {"pfirstname", "Al"}, {"pstatus", "A"}, {"ppostcode", "0000"}}),
            row({{"pnumber", "2"}, {"psurname", "Dee"}, {"pstatus", "D"}}),
            row({{"pnumber", "3"}, {"psurname", "Elm"}, {"pstatus", "d"}, {"ppostcode", "2000"}}),
            row({{"pnumber", "4"}, {"psurname", "Fir"}, {"pstatus", QVariant()}}),
            row({{"pnumber", "5"}, {"pfirstname", "Gus"}, {"pstatus", "A"}, {"ppostcode", QVariant()},
                 {"psuburb", "Bourke NSW"}, {"pemail", "g@example.com"}}),
        };
        auto src = patients::FredSource(std::move(fake));
        const QList<patients::Candidate> c = src->candidates();
        QCOMPARE(c.size(), 5);
        QList<bool> listable;
        for (const auto& k : c) listable << k.listable;
        QCOMPARE(listable, QList<bool>({true, false, true, false, true}));
        QCOMPARE(c[0].zip, QString());  // zeros are not shown
        QCOMPARE(c[2].zip, QString("2000"));
        QCOMPARE(c[4].name, QString(", Gus"));
        const ExternalPerson ash = src->person(1);
        QCOMPARE(ash.m_strZip, QString("0000"));  // but stored
        const ExternalPerson gus = src->person(5);
        QCOMPARE(gus.m_strState, QString());  // no postcode: the suburb is not looked at
        QCOMPARE(gus.m_strEmail, QString("g@example.com"));
        QCOMPARE(gus.m_strFullName, QString(" Gus "));  // no title, no surname
    }

    // The real FRED reader on a file written here, in the Windows-1252 code page.
    void fredFile() {
        QTemporaryDir dir;
        const QString path = dir.path() + "/PATIENT.DBF";
        writeFred(path, {{10, "M\xfcller", "Zo\xeb", "Ms", "1 Rue", "Perth WA", "6000", "08 9000 0000", "z@example.com", "A"},
                         {11, "Gone", "Del", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "A", true},
                         {12, "Null", "Stat", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}});
        QVERIFY(patients::IsFredPath(path));
        QVERIFY(!patients::IsFredPath(dir.path() + "/patients.dbf"));
        QVERIFY(!patients::IsFredPath(dir.path() + "/patient.dbf.bak"));
        auto reader = patients::OpenFred(path);
        const QList<SourceRow> rows = reader->rows();
        QCOMPARE(rows.size(), 2);  // the deleted record is left out
        QCOMPARE(rows[0].value("psurname").toString(), QString("Müller"));
        QCOMPARE(rows[0].value("pfirstname").toString(), QString("Zoë"));
        QCOMPARE(rows[0].value("pnumber").toString(), QString("10"));
        QVERIFY(rows[1].value("pstatus").isNull());
        QVERIFY_THROWS_EXCEPTION(VbError, patients::OpenFred(dir.path() + "/missing/patient.dbf"));
    }

    // A file without a code page of its own is read in its program's DOS code page.
    // 0x81 is "ü" in both DOS code pages; 0x9B, 0x9D and 0xD0 to 0xD8 tell them apart.
    void fredCodePages_data() {
        QTest::addColumn<QByteArray>("codePage");
        QTest::addColumn<QByteArray>("surname");
        QTest::addColumn<QString>("expected");
        const QString mueller = QString::fromUtf8("Müller");
        const QByteArray apart("\x9B\x9D\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8");
        const QString in437 = QString::fromUtf8("¢¥╨╤╥╙╘╒╓╫╪");
        const QString in850 = QString::fromUtf8("øØðÐÊËÈıÍÎÏ");
        QTest::newRow("LDID 1 (437)") << QByteArray("LDID/1") << QByteArray("M\x81ller") << mueller;
        QTest::newRow("LDID 2 (850)") << QByteArray("LDID/2") << QByteArray("M\x81ller") << mueller;
        QTest::newRow("LDID 3 (1252)") << QByteArray("LDID/3") << QByteArray("M\xfcller") << mueller;
        QTest::newRow("none, dBase III") << QByteArray() << QByteArray("M\x81ller") << mueller;
        QTest::newRow("LDID 1 (437), where 850 differs") << QByteArray("LDID/1") << apart << in437;
        QTest::newRow("LDID 2 (850), where 437 differs") << QByteArray("LDID/2") << apart << in850;
        QTest::newRow("none, dBase III, where 850 differs") << QByteArray() << apart << in437;
    }
    void fredCodePages() {
        QFETCH(QByteArray, codePage);
        QFETCH(QByteArray, surname);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.path() + "/patient.dbf";
        writeFred(path, {{1, surname.constData(), "Al", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "A"}},
                  codePage);
        const QList<SourceRow> rows = patients::OpenFred(path)->rows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value("psurname").toString(), expected);
    }

    // Damaged and foreign files end the reading with a reason, at once and in bounded memory.
    void fredDamaged_data() {
        QTest::addColumn<int>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("header claims 50 million") << 0 << "is damaged";
        QTest::newRow("truncated in a record") << 1 << "is damaged";
        QTest::newRow("not a FRED file") << 2 << "has no column PFIRSTNAME";
    }
    void fredDamaged() {
        QFETCH(int, damage);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.path() + "/patient.dbf";
        if (damage == 2) {
            DBFHandle h = DBFCreateEx(QFile::encodeName(path).constData(), "LDID/87");
            DBFAddField(h, "PNUMBER", FTInteger, 8, 0);
            DBFAddField(h, "PSURNAME", FTString, 40, 0);
            DBFWriteIntegerAttribute(h, 0, 0, 1);
            DBFWriteStringAttribute(h, 0, 1, "Ash");
            DBFClose(h);
        } else {
            writeFred(path, {{1, "Ash", "Al", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "A"},
                             {2, "Birch", "Bea", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "A"},
                             {3, "Cedar", "Cy", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "A"}});
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            if (damage == 0) {
                f.seek(4);
                const quint32 claimed = 50000000;
                f.write(reinterpret_cast<const char*>(&claimed), 4);  // little-endian, as the format has it
            } else {
                QVERIFY(f.resize(f.size() - 100));
            }
        }
        QElapsedTimer t;
        t.start();
        try {
            patients::OpenFred(path)->rows();
            QFAIL("the file was read as whole");
        } catch (const VbError& e) {
            QVERIFY2(e.description.contains(reason), qPrintable(e.description));
            QVERIFY(e.description.contains("patient.dbf"));
        }
        QVERIFY(t.elapsed() < 5000);
    }

    // The real AWD reader on a Firebird database made with isql-fb, opened without a server.
    void awdDatabase() {
        const QString isql = QStandardPaths::findExecutable("isql-fb");
        if (isql.isEmpty()) QSKIP("isql-fb (firebird3.0-utils) is not installed: the AWD reader is not checked here");
        QTemporaryDir dir;
        qputenv("FIREBIRD_LOCK", QFile::encodeName(dir.path() + "/lock"));
        QDir().mkpath(dir.path() + "/lock");
        const QString db = dir.path() + "/awd.fdb";
        QFile script(dir.path() + "/create.sql");
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(("CREATE DATABASE '" + db + "' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;\n").toUtf8());
        script.write(
            // An old database: the surname column holds Latin-1 bytes under character set NONE;
            // State and Postalcode are CHAR columns, padded with blanks.
            "CREATE TABLE PatientLookup (PatientID INTEGER, PatientCode VARCHAR(20), PersonID INTEGER, Surname VARCHAR(40)"
            " CHARACTER SET NONE, Givennames VARCHAR(40), UpperTitle VARCHAR(10), AddressID INTEGER);\n"
            "CREATE TABLE Address (AddressID INTEGER, StreetDetails VARCHAR(60), Suburb VARCHAR(40), State CHAR(3),"
            " Postalcode CHAR(4));\n"
            "CREATE TABLE Patient (PatientID INTEGER, Deactivated CHAR(1));\n"
            "CREATE TABLE PersonMedicare (PersonID INTEGER);\n"
            "CREATE TABLE Person (PersonID INTEGER);\n"
            "CREATE TABLE PhoneNumber (PhoneID INTEGER, LocalSTD VARCHAR(5), Number VARCHAR(20));\n"
            "CREATE TABLE PhoneLink (PhoneID INTEGER, EntityType VARCHAR(5), EntityID INTEGER);\n"
            "INSERT INTO PatientLookup VALUES (1, 'P1', 11, 'Citizen', 'Jane', 'MRS', 5);\n"
            "INSERT INTO PatientLookup VALUES (2, 'P2', 12, 'Gone', 'Off', NULL, NULL);\n"
            "INSERT INTO PatientLookup VALUES (3, 'P3', 13, '', 'Nameless', NULL, NULL);\n"
            "INSERT INTO PatientLookup VALUES (4, 'P4', 14, 'Ng', NULL, NULL, 6);\n"
            "INSERT INTO Address VALUES (5, '1 Main St', 'Canberra', NULL, '2600');\n"
            "INSERT INTO Address VALUES (6, '2 Side St', 'Sydney', 'NSW', '2600');\n"
            "INSERT INTO Patient VALUES (2, 'T');\n"
            "INSERT INTO PersonMedicare VALUES (14);\n"
            "INSERT INTO PersonMedicare VALUES (14);\n"
            "INSERT INTO PhoneNumber VALUES (100, ' 02 ', ' 6200 1234 ');\n"
            "INSERT INTO PhoneLink VALUES (100, 'PAT', 1);\n"
            "INSERT INTO PhoneNumber VALUES (101, '0755', '5555 0000');\n"
            "INSERT INTO PhoneLink VALUES (101, 'PAT', 4);\n"
            "INSERT INTO PatientLookup VALUES (5, 'P5', 15, 'M\xfcller', 'Hans', 'MR', 7);\n"
            "INSERT INTO Address VALUES (7, '7 Lake Rd', 'Lyneham', '   ', '2602');\n"
            "INSERT INTO PhoneNumber VALUES (102, '075', '5555 1111');\n"
            "INSERT INTO PhoneLink VALUES (102, 'PAT', 5);\n"
            "COMMIT;\n");
        script.close();
        QProcess p;
        p.start(isql, {"-q", "-i", script.fileName()});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0 && QFile::exists(db), p.readAllStandardError().constData());

        patients::setAwdOpener({});
        auto src = patients::AwdSource(patients::OpenAwd(db));
        const QList<patients::Candidate> c = src->candidates();
        QStringList listed;
        for (const auto& k : c) listed << QString::number(k.number) + " " + k.name + " " + k.phone;
        // Deactivated and nameless patients are not listed; the outer join repeats number 4.
        // A three-character area code is not put in front of the number.
        QCOMPARE(listed, QStringList({"1 Citizen, Jane 02 6200 1234", "4 Ng 5555 0000", "4 Ng 5555 0000",
                                      "5 Müller, Hans 5555 1111"}));
        QCOMPARE(c[0].zip, QString("2600"));  // not "2600" padded to four times its length
        QCOMPARE(c[3].state, QString());      // blanks are no value
        const ExternalPerson hans = src->person(5);
        QCOMPARE(hans.m_strLName, QString("Müller"));
        QCOMPARE(hans.m_strZip, QString("2602"));
        QCOMPARE(hans.m_strState, QString("ACT"));  // a blank State does not win over the postcode
        QCOMPARE(hans.m_strPhone, QString("5555 1111"));
        const ExternalPerson jane = src->person(1);
        QCOMPARE(jane.m_strPrefix, QString("MRS"));
        QCOMPARE(jane.m_strState, QString("ACT"));  // no State column value: from the postcode
        QCOMPARE(jane.m_strStreet, QString("1 Main St"));
        QCOMPARE(jane.m_strCity, QString("Canberra"));
        const ExternalPerson ng = src->person(4);
        QCOMPARE(ng.m_strState, QString("NSW"));  // the column wins
        QCOMPARE(ng.m_strShownName, QString("Ng, "));
        QCOMPARE(ng.m_strFullName, QString("  Ng"));
        QVERIFY_THROWS_EXCEPTION(VbError, src->person(77));
        src.reset();
        QVERIFY_THROWS_EXCEPTION(VbError, patients::OpenAwd(dir.path() + "/none.fdb"));
    }

    // The real LOTS reader on the small Access file that Debian's Free Pascal database units ship.
    void accessFile() {
        const QString gz = "/usr/share/doc/fp-units-db/3.2.2/examples/odbc/testodbc.mdb.gz";
        if (!QFile::exists(gz))
            QSKIP("fp-units-db-3.2.2 is not installed: no Access file to read the LOTS reader against");
        QTemporaryDir dir;
        const QString mdb = dir.path() + "/testodbc.mdb";
        QProcess p;
        p.setStandardOutputFile(mdb);
        p.start("gzip", {"-dc", gz});
        QVERIFY(p.waitForFinished(30000));
        // The reader's own table reading: every row, each column by name, values as text.
        const patients::SourceTable rows = patients::ReadAccessTable(mdb, "FPdev");
        QVERIFY(!rows.isEmpty());
        QVERIFY(!rows.columns().isEmpty());
        for (const QString& c : rows.columns()) QCOMPARE(c, c.toLower());
        for (qsizetype r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows.columns().size(); ++c) {
                const QVariant v = rows.value(r, c);
                QVERIFY(v.isNull() || v.typeId() == QMetaType::QString);
            }
        // Not a LOTS database: it has no Person table, which the reader says.
        auto reader = patients::OpenLots(mdb);
        QVERIFY_THROWS_EXCEPTION(VbError, reader->persons());
        QVERIFY_THROWS_EXCEPTION(VbError, patients::OpenLots(dir.path() + "/missing.mdb"));
        const QString junk = junkFile(dir.path(), "junk.mdb", 4096);
        // Read by the helper: the file is refused when its first table is read.
        QVERIFY_THROWS_EXCEPTION(VbError, patients::OpenLots(junk)->persons());
    }
};

QTEST_GUILESS_MAIN(TestPatientSources)
#include "tst_patientsources.moc"
