// The columns of the delivered database and of an upgraded one: every column's
// type and size as the program's tables are defined, no column more or less.
#include <QtTest>
#include "vktest.h"
#include <sqlite3.h>

#include "foundation/modGeneral.h"
#include "foundation/schemaupgrade.h"
#include "testenv.h"

using namespace modGeneral;

namespace {
// One table's expected schema, kept as text. expectedFor splits columns at ", " and each entry at
// its first space, so a name can hold no space and the separators must be exact. A "+" goes last,
// as in "ConsultantID Long+".
struct TableColumns {
    const char* table;
    bool delivered;  // in the delivered file; the others are made by the upgrade
    // "Name Type": Long, Integer, Boolean, Date, Memo, AutoNumber, Text(n); "Text" is a text of any
    // size, "*" a text or a memo; a trailing "+" marks a column the upgrade adds.
    const char* columns;
};

// Column order counts: the test of the delivered file compares it as written here. That test also
// compares the number of rows marked delivered with the number of tables in the file, so a table
// added to the delivered file needs a row here too.
const TableColumns kTables[] = {
        {"Contacts", true, "ContID Long, CTYPE Text, FullName Text(100), ShownName Text(100), Prefix Text(20), FName Text(30), Middle Text(20), LName Text(100), CompName Text(100), JobTitle Text(100), Group Text(150), Setting Text(10), Suffix Text(20), DefaultTemplate Text, ExternalID Long"},
        {"CAddress", true, "RefNum AutoNumber, fkContID Long, fkLookup Text(100), Street Text(50), City Text(35), State Text(25), Zip Text(10), Country Text(50)"},
        {"CPhone", true, "RefNum AutoNumber, fkContID Long, fkLookup Text(100), PhoneNum Text(25)"},
        {"CEMail", true, "RefNum AutoNumber, fkContID Long, fkLookup Text(100), Email Text(50)"},
        {"CComments", true, "RefNum AutoNumber, fkContID Long, Comments Memo"},
        {"CUserFields", true, "RefNum AutoNumber, Description Text(100)"},
        {"CUFldValues", true, "RefNum AutoNumber, fkContID Long, fkUserFld Text(100), Value Text(100)"},
        {"RelateCont", true, "RefNum AutoNumber, MasterContID Long, LinkMemo Text(255), SubContID Long, SubContShowName Text(100)"},
        {"CProfileImage", false, "RefNum AutoNumber, fkContID Long, PathToImage Text(150), Active Boolean"},
        {"SMSHistory", true, "smstext Memo, DateTimeSent Date, Status Boolean, Type Integer, ContID Long"},
        {"SMSTemplates", true, "Description Text, Template Memo, Default Boolean"},
        {"Lookup", true, "ItemID Text, Description Text(100)"},
        {"Projects", true, "ProjID Long, PName Text(255), Status Text(100), PrjType Text(100), Setting Text, StartDate Date, EndDate Date, Budget Text(15)"},
        {"PComments", true, "RefNum AutoNumber, fkProjID Long, Comments Memo"},
        {"PUserFields", true, "RefNum AutoNumber, Description Text(100)"},
        {"PUFldValues", true, "RefNum AutoNumber, fkProjID Long, fkUserFld Text(100), Value Text(100)"},
        {"RelateProject", true, "RefNum AutoNumber, fkProjID Long, fkContID Long, ContShowName Text(100)"},
        {"Attach", true, "RefNum AutoNumber, fkContID Long, fkProjID Long, NType Text(1), TextBody Memo, Fav Boolean, Priv Boolean, DateStamp Date"},
        {"ToDo", true, "RefNum AutoNumber, Subject Text(255), fkContID Long, fkProjID Long, DueDate Date, DueTime Date, TextBody Memo, Remind Boolean, RemAmt Text(15), Private Boolean, Urgent Boolean, Completed Boolean"},
        {"Appts", true, "RefNum AutoNumber, Subject Text(255), fkContID Long, fkProjID Long, ConsultantID Long+, StatusRefNum Long+, DateFrom Date, DateTo Date, TimeFrom Date, TimeTo Date, TextBody Memo, NoTime Boolean, AllDay Boolean, Remind Boolean, RemAmt Text, Private Boolean"},
        {"Remind", true, "RefNum AutoNumber, RemDate Date, RemTime Date, fkToDoID Long, fkApptID Long, Type Text, Completed Boolean, fkToDoCons Long+"},
        {"CServices", false, "RefNum AutoNumber, fkContID Long, ServiceType Text(10), Service Text(100), ServiceDescription Memo"},
        {"CApptServices", false, "ApptRefNum Long, fkContID Long, ApptCode Long"},
        {"CApptStatus", false, "StatusRefNum AutoNumber, Description Text(100)"},
        {"Company", true, "CompName Text(255), TradingName Text(255), Address Text(255), Country Text(255), Phone Text(255), Fax Text(255), Email Text(255), Website Text(255), Increment Integer+"},
        {"Security", false, "RefNum AutoNumber, UserName Text(50), Password Text(50)"},
        {"ExternalDatabase", true, "ExternalDatabase Text, ExternalDatabasePath Text, ExternalDatabaseActive Boolean"},
        {"BanExternalID", true, "ExternalID Long"},
        {"ErrLog", true, "ModName *, ErrNum Long, ErrDesc *, DateStamp Date"},
};

// The declared type read back as the program names it.
QString typeOf(const QString& decl, bool pk) {
    const QString d = decl.toUpper();
    // This goes by the key as well as the type: INTEGER in the primary key is AutoNumber, while a
    // plain INTEGER column falls through to the "?" below. The program's own Integer is stored as
    // SMALLINT.
    if (pk && d.startsWith("INTEGER")) return "AutoNumber";
    if (d.startsWith("LONGINT")) return "Long";
    if (d.startsWith("SMALLINT")) return "Integer";
    if (d.startsWith("BOOLEAN")) return "Boolean";
    if (d.startsWith("DATETIME")) return "Date";
    if (d.startsWith("LONGTEXT")) return "Memo";
    static const QRegularExpression text(R"(^VARCHAR\((\d+)\))");
    // VARCHAR(100) comes back as "Text(100)". A VARCHAR without a size does not match and is
    // reported as unknown.
    if (const auto m = text.match(d); m.hasMatch()) return "Text(" + m.captured(1) + ")";
    // The "?" equals no type in kTables, so an unforeseen declaration fails the comparison and
    // shows its stored spelling in the message.
    return "?" + decl;
}

QStringList storedColumns(const QString& table) {
    QStringList out;
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = ("PRAGMA table_info(\"" + table + "\")").toUtf8();
    // A failed prepare leaves no statement to finalize. The empty list returned is also what an
    // unknown table gives, since table_info then yields no rows; either way the comparison with
    // the expected columns fails.
    if (sqlite3_prepare_v2(g_dbLocal.handle(), sql.constData(), -1, &st, nullptr) != SQLITE_OK) return out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        // SQLite's text pointers last only until the next step, so both values are copied into a
        // QString here. In table_info's result, column 1 is the name, 2 the declared type and 5
        // the place in the primary key, 0 for a column outside it.
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        const QString decl = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
        out << name + " " + typeOf(decl, sqlite3_column_int(st, 5) != 0);
    }
    sqlite3_finalize(st);
    return out;
}

// The expected list with each stored column matched against it: a text of any size
// takes the stored size, so only a real difference is left to compare.
QStringList expectedFor(const TableColumns& t, bool upgraded, const QStringList& stored) {
    QHash<QString, QString> storedType;
    // The type is everything after the first space, so an unknown declaration that holds spaces
    // itself stays whole.
    for (const QString& s : stored) storedType.insert(s.section(' ', 0, 0), s.section(' ', 1));
    QStringList out;
    // The entry is taken by value because chop changes it below. The result follows the order of
    // kTables, not of the stored columns, so a column out of place still shows.
    for (QString c : QString::fromLatin1(t.columns).split(", ")) {
        if (c.endsWith('+')) {
            // In Remind, "fkToDoCons Long+" is left out for the delivered file and becomes
            // "fkToDoCons Long" for an upgraded one.
            if (!upgraded) continue;
            c.chop(1);
        }
        const QString name = c.section(' ', 0, 0);
        QString type = c.section(' ', 1);
        // A column that is not stored gives an empty string here, so its "Text" or "*" stays as it
        // is and matches nothing in the file.
        const QString got = storedType.value(name);
        // "CTYPE Text" against a stored Text(50) becomes "CTYPE Text(50)" and passes, while "Zip
        // Text(10)" keeps its size and must match exactly.
        if (type == "Text" && got.startsWith("Text(")) type = got;
        if (type == "*" && (got == "Memo" || got.startsWith("Text("))) type = got;
        out << name + " " + type;
    }
    return out;
}
}  // namespace

// Each test makes its own TestEnv first and then works on the shared g_dbLocal. The comparisons
// leave the test at the first table that differs.
class TestSchemaColumns : public QObject {
    Q_OBJECT
private slots:
    void deliveredFileHasTheDefinedColumns() {
        TestEnv env(TestEnv::Db::Base);
        QStringList tables;
        for (const TableColumns& t : kTables) {
            if (!t.delivered) continue;
            tables << t.table;
            const QStringList stored = storedColumns(t.table);
            QCOMPARE(stored, expectedFor(t, false, stored));
        }
        // The loop finds tables that are missing or differ; this count finds a table in the file
        // that kTables does not mark as delivered.
        QCOMPARE(g_dbLocal.tableNames().size(), tables.size());
    }

    void upgradedFileHasTheDefinedColumns() {
        TestEnv env(TestEnv::Db::Current);
        for (const TableColumns& t : kTables) {
            // The upgrade appends its columns at the end: the order is not compared.
            QStringList stored = storedColumns(t.table);
            // Taken before the sort, though expectedFor looks stored columns up by name and does
            // not depend on their order. Sorting both lists still leaves a missing, extra or
            // retyped column visible.
            QStringList expected = expectedFor(t, true, stored);
            stored.sort();
            expected.sort();
            QCOMPARE(stored, expected);
        }
    }

    // A file whose company address is still a Memo gets the text column when every
    // stored address fits in it; a longer address keeps the file as it is.
    void upgradeNarrowsTheCompanyAddressOnlyWhenSafe_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("type");
        // The two lengths lie on either side of the limit: 255 characters just fill Text(255), and
        // one more must leave the column a Memo.
        QTest::newRow("addresses that fit") << 255 << "Text(255)";
        QTest::newRow("an address too long") << 256 << "Memo";
    }
    void upgradeNarrowsTheCompanyAddressOnlyWhenSafe() {
        QFETCH(int, length);
        QFETCH(QString, type);
        TestEnv env(TestEnv::Db::Base);
        // The delivered Company already has Address as Text(255), so it is replaced by a table in
        // the older shape, which lacks Increment as well.
        g_dbLocal.executeNative("DROP TABLE Company");
        dao::TableDef old{"Company", {}};
        for (const char* c : {"CompName", "TradingName", "Address", "Country", "Phone", "Fax", "Email", "Website"})
            old.fields.push_back({c, QString(c) == "Address" ? dao::FieldType::Memo : dao::FieldType::Text, 255, {}});
        g_dbLocal.createTable(old);
        // Makes sure that the starting point is a Memo; otherwise the case of 255 characters would
        // pass without any narrowing.
        QCOMPARE(storedColumns("Company").value(2), QString("Address Memo"));
        // One block is 27 characters, so twenty give 540, more than either case needs. Nine blocks
        // make 243: the cut at 255 ends after "12 Long Road", and the one at 256 keeps the
        // carriage return after it.
        const QString address = QString("12 Long Road\r\nSpringfield\r\n").repeated(20).left(length);
        g_dbLocal.execute("INSERT INTO Company (CompName, TradingName, Address) VALUES ('Acme', 'Acme Ltd', ?)", {address});
        // A row without an address must neither hold back the narrowing nor come out of it with an
        // empty text in place of Null.
        g_dbLocal.execute("INSERT INTO Company (CompName, TradingName) VALUES ('Second', 'Row')");
        UpdateDatabase();
        // Address is still the third column, so the change of type has not moved it.
        QCOMPARE(storedColumns("Company").value(2), "Address " + type);
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT CompName, Address FROM Company");
        QCOMPARE(rs.recordCount(), 2);
        QCOMPARE(rs.text("CompName"), QString("Acme"));
        QCOMPARE(rs.text("Address"), address);
        rs.moveNext();
        QVERIFY(rs.isNull("Address"));
        rs.close();
        // The missing column is added in both cases, also where the address stays a Memo.
        QVERIFY(g_dbLocal.fieldExists("Company", "Increment"));
        QVERIFY(g_dbLocal.integrityOk());
        QVERIFY(!g_dbLocal.inTransaction());
        // The column refuses what it cannot hold; a Memo still takes it.
        bool refused = false;
        try {
            // With no WHERE this writes 300 characters to both rows. Text(255) must raise an
            // error; a Memo takes them, so refused stays false.
            g_dbLocal.execute("UPDATE Company SET Address = ?", {QString(300, 'x')});
        } catch (const std::exception&) {
            refused = true;
        }
        QCOMPARE(refused, type != "Memo");
    }
};

VK_TEST_MAIN(TestSchemaColumns)
#include "tst_schemacolumns.moc"
