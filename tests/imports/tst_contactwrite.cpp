// Writing an imported contact: the messenger name split, the office contact
// field mapping on real cards, the rows written, keys, pick lists and failures.
#include <QTest>
#include "vktest.h"

#include "errorlog.h"
#include "foundation/modGeneral.h"
#include "imports/importedcontact.h"
#include "imports/officecontacts.h"
#include "integrations/skypeclient.h"
#include "otherprogram.h"
#include "steadyclock.h"
#include "testenv.h"

using namespace modGeneral;
using modImportContact::WriteResult;

namespace {
// Built from the source directory, so the cards are found whatever directory the test is run from.
QString cardsDir() { return QString(VK_SOURCE_DIR) + "/tests/imports/cards"; }

// One string for each record, its cells joined by '|'. A null reads "<null>" and an empty text
// reads as nothing, so "Home||Perth|WA||" says that street, postcode and country are empty but not
// null. It reads through the program's own connection and so also sees rows not yet committed.
QStringList rows(const QString& sql, const QVariantList& params = {}) {
    QStringList out;
    dao::Recordset rs = g_dbLocal.openRecordset(sql, params);
    const QStringList names = rs.fieldNames();
    for (; !rs.eof(); rs.moveNext()) {
        QStringList cells;
        for (const QString& n : names) cells << (rs.isNull(n) ? "<null>" : rs.text(n));
        out << cells.join('|');
    }
    return out;
}

// The least a contact needs here. Without a first name the shown name keeps its comma and blank,
// as in "Solo, ".
ImportedContact person(const QString& last, const QString& first = QString()) {
    ImportedContact c;
    c.m_strLName = last;
    c.m_strFName = first;
    c.m_strShownName = last + ", " + first;
    return c;
}
}  // namespace

// Each test starts from a new database and works through the shared g_dbLocal. Contacts are filled
// by hand or by the two Fill functions, given to WriteImportedContact, and judged by its result,
// the rows in the tables, the error log and the message boxes.
class TestContactWrite : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        env->openDatabase();
    }
    // The connection is closed before the environment that provides its database goes.
    void cleanup() {
        g_dbLocal.close();
        env.reset();
    }

    // The handle counts as a phone number only when it is a plus followed by digits. The sex puts
    // a title in the shown name but leaves the prefix field empty.
    void messengerFields() {
        skype::SkypeUser u;
        u.handle = "+61400111222";
        u.fullName = "Mary Jones";
        u.sex = modImportContact::kSexFemale;
        u.city = "Perth";
        u.province = "WA";
        u.phoneOffice = "08 9000 0000";
        ImportedContact c;
        modImportContact::FillFromMessengerUser(c, u);
        QCOMPARE(c.m_strShownName, QString("Ms Jones, Mary"));
        QCOMPARE(c.m_strOtherPhone, QString("+61400111222"));
        QCOMPARE(c.m_strWorkPhone, QString("08 9000 0000"));
        QCOMPARE(c.m_strPrefix, QString());
        // A lone plus, a letter among the digits, no plus, and a name. The same contact is filled
        // again each time, so the number from the fill before must also be cleared.
        for (const QString& h : {"+", "+61a", "61400", "live:mary"}) {
            u.handle = h;
            modImportContact::FillFromMessengerUser(c, u);
            QCOMPARE(c.m_strOtherPhone, QString());
        }
        // With no sex given the shown name has no title, and this value stays for the write below.
        u.sex = 0;
        modImportContact::FillFromMessengerUser(c, u);
        QCOMPARE(c.m_strShownName, QString("Jones, Mary"));

        // Written: two phone rows for the number, the home address without street or postcode.
        u.handle = "+61400111222";
        // Empties what the earlier fills left, so the rows written come from this one fill.
        c.clearall_Contact_Fields();
        modImportContact::FillFromMessengerUser(c, u);
        QCOMPARE(modImportContact::WriteImportedContact(c, false), WriteResult::Written);
        // The order by RefNum is the order of writing: the handle's number under two kinds, then
        // the office phone.
        QCOMPARE(rows("SELECT fkLookup, PhoneNum FROM CPhone ORDER BY RefNum"),
                 QStringList({"Other|+61400111222", "Skype|+61400111222", "Work|08 9000 0000"}));
        QCOMPARE(rows("SELECT fkLookup, Street, City, State, Zip, Country FROM CAddress"),
                 QStringList({"Home||Perth|WA||"}));
        QCOMPARE(rows("SELECT Prefix, FName, LName, ShownName, Setting, CTYPE FROM Contacts"),
                 QStringList({"<null>|Mary|Jones|Jones, Mary|Default|I"}));
    }

    // Follows one card from the file to the tables. Its three e-mails become the kinds Personal,
    // Work and Other in that order, and a field the card lacks, such as the home phone, makes no
    // row.
    void officeRowsWritten() {
        auto store = officecontacts::OpenVCardFolder(cardsDir());
        ImportedContact c;
        // The first item of the first folder; both numbers count from 1.
        modImportContact::FillFromOfficeItem(c, store->item(1, 1));
        QCOMPARE(modImportContact::WriteImportedContact(c, true), WriteResult::Written);
        QCOMPARE(rows("SELECT fkLookup, Email FROM CEMail ORDER BY RefNum"),
                 QStringList({"Personal|s.obrien@trinity.example", "Work|siobhan@example.ie", "Other|sob@other.example"}));
        // The card's preferred address is its work address, and it is written a second time as
        // "Bill To".
        QCOMPARE(rows("SELECT fkLookup FROM CAddress ORDER BY RefNum"), QStringList({"Home", "Work", "Bill To"}));
        QCOMPARE(rows("SELECT fkLookup FROM CPhone ORDER BY RefNum"), QStringList({"Mobile", "Work", "Fax"}));
        QCOMPARE(rows("SELECT Prefix, Suffix, JobTitle, CompName FROM Contacts"),
                 QStringList({"Prof|PhD|head of research|Trinity Research, Ltd"}));
    }

    // A new key is the largest one in the table plus one, not the first gap: with 40 held, the
    // next three contacts get 41, 42 and 43.
    void keysFollowTheLargest() {
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, Setting, ShownName) VALUES (40, 'I', 'Default', 'X')");
        for (const char* n : {"A", "B", "C"}) {
            ImportedContact c = person(n);
            QCOMPARE(modImportContact::WriteImportedContact(c, false), WriteResult::Written);
        }
        QCOMPARE(rows("SELECT ContID, LName FROM Contacts WHERE ContID > 40 ORDER BY ContID"),
                 QStringList({"41|A", "42|B", "43|C"}));
    }

    // The batch's nested writes keep their undo in memory, as the connection has it from
    // its open: the batch changes no setting, and the owner checks outlast it.
    void batchLeavesTheConnectionAsItWas() {
        const HeldSteadyClock clock;  // the batch stays open however long the writes take
        // The value 2 is SQLite's setting for temporary data kept in memory. Changing it drops the
        // connection's temporary triggers, which is why the setting and the triggers are checked
        // together.
        const auto tempStore = [] { return rows("PRAGMA temp_store").value(0); };
        const auto checks = [] {
            return rows("SELECT name FROM temp.sqlite_master WHERE type = 'trigger' ORDER BY name");
        };
        const QStringList made = checks();
        // Makes sure there are triggers to lose; two empty lists would compare equal.
        QVERIFY(made.size() >= 60);
        QCOMPARE(tempStore(), QString("2"));
        {
            // The inner block ends the batch's life before the last checks, so that the commit in
            // its destructor is tested as well as the one asked for.
            modImportContact::ImportBatch batch;
            for (const char* n : {"A", "B"}) {
                ImportedContact c = person(n);
                QCOMPARE(modImportContact::WriteImportedContact(c, false, "frmImportContacts", &batch),
                         WriteResult::Written);
                // The contact is written, yet the batch's transaction stays open for the next one.
                QVERIFY(g_dbLocal.inTransaction());
                QCOMPARE(tempStore(), QString("2"));
            }
            batch.commit();
            QVERIFY(!g_dbLocal.inTransaction());
            QCOMPARE(checks(), made);
            // A batch can be used again after commit: this write opens a new transaction, which is
            // left for the destructor to commit.
            ImportedContact c = person("C");
            QCOMPARE(modImportContact::WriteImportedContact(c, false, "frmImportContacts", &batch), WriteResult::Written);
        }  // the batch commits as it ends
        QVERIFY(!g_dbLocal.inTransaction());
        QCOMPARE(tempStore(), QString("2"));
        QCOMPARE(checks(), made);
        QCOMPARE(rows("SELECT LName FROM Contacts ORDER BY ContID"), QStringList({"A", "B", "C"}));
        // Shows that the triggers still work and are not merely listed: a phone for contact 99,
        // which does not exist, is refused.
        QVERIFY_THROWS_EXCEPTION(VbError,
                                 g_dbLocal.execute("INSERT INTO CPhone (fkContID, PhoneNum) VALUES (99, '1')"));
    }

    // A batch holds the file's write lock for its time budget (60 ms, its commit included),
    // then commits; the next batch begins 25 ms after a commit, so that another program's
    // write gets in between.
    void batchCommitsAfterItsBudgetAndPausesBeforeTheNext() {
        // Time moves when the test advances it, so the limits can be met to the millisecond
        // however slow the machine is.
        HeldSteadyClock clock;
        // Reads through another connection, so it shows only what has been committed; rows() would
        // show the open batch's contacts too.
        const auto inFile = [this] { return otherProgramRows(env->dbPath(), "SELECT LName FROM Contacts ORDER BY ContID"); };
        const auto write = [](modImportContact::ImportBatch& batch, const char* name) {
            ImportedContact c = person(name);
            return modImportContact::WriteImportedContact(c, false, "frmImportContacts", &batch);
        };
        modImportContact::ImportBatch batch;
        QCOMPARE(write(batch, "A"), WriteResult::Written);
        clock.advance(30);
        // Written 30 ms into the budget of 60, so the batch stays open.
        QCOMPARE(write(batch, "B"), WriteResult::Written);
        // Within its budget: open, nothing in the file yet.
        QVERIFY(g_dbLocal.inTransaction());
        // Counts contacts committed, not contacts written: two are written here and none is
        // stored.
        QCOMPARE(batch.stored(), 0L);
        QCOMPARE(inFile(), QStringList());
        clock.advance(30);
        // The budget is looked at after the write, so C, which comes at 60 ms, still belongs to
        // this batch and all three are stored together.
        QCOMPARE(write(batch, "C"), WriteResult::Written);  // the budget spent: committed
        QVERIFY(!g_dbLocal.inTransaction());
        QCOMPARE(batch.stored(), 3L);
        QCOMPARE(inFile(), QStringList({"A", "B", "C"}));
        QCOMPARE(clock.takeSleeps(), QList<qint64>());  // no pause inside a batch
        // The next batch waits out the gap after the commit, then holds its own budget.
        clock.advance(10);
        // Comes 10 ms after the commit, so 15 of the 25 ms are still to be waited before the
        // transaction begins.
        QCOMPARE(write(batch, "D"), WriteResult::Written);
        QCOMPARE(clock.takeSleeps(), QList<qint64>({15}));
        QVERIFY(g_dbLocal.inTransaction());
        // The budget counts from the start of this batch, after the pause. At 59 ms E leaves it
        // open, and one more millisecond makes F commit it.
        clock.advance(59);
        QCOMPARE(write(batch, "E"), WriteResult::Written);
        QVERIFY(g_dbLocal.inTransaction());
        QCOMPARE(inFile(), QStringList({"A", "B", "C"}));
        clock.advance(1);
        QCOMPARE(write(batch, "F"), WriteResult::Written);
        QVERIFY(!g_dbLocal.inTransaction());
        QCOMPARE(inFile(), QStringList({"A", "B", "C", "D", "E", "F"}));
        // A gap already past when the next contact comes: no pause.
        clock.advance(25);
        // Exactly 25 ms after the commit the gap counts as over.
        QCOMPARE(write(batch, "G"), WriteResult::Written);
        QCOMPARE(clock.takeSleeps(), QList<qint64>());
        batch.commit();
        // A to G: the total runs on over all the batches of one ImportBatch.
        QCOMPARE(batch.stored(), 7L);
        // A commit asked for (before a box) also begins the gap.
        QCOMPARE(write(batch, "H"), WriteResult::Written);
        // No time has passed since the commit, so the whole gap is waited.
        QCOMPARE(clock.takeSleeps(), QList<qint64>({25}));
    }

    // In an empty table the first key is 1, and it is handed back in the contact itself. Name and
    // job fields left empty are stored as null, unlike the empty parts of an address.
    void firstKeyIsOneAndEmptyFieldsStayNull() {
        ImportedContact c = person("Solo");
        c.m_strSalutation = "Mr ";
        // One filled part is enough for an address row; the other parts are written as empty
        // texts.
        c.m_strHomeCountry = "Chile";
        QCOMPARE(modImportContact::WriteImportedContact(c, false), WriteResult::Written);
        QCOMPARE(c.m_lngNewContID, 1L);
        QCOMPARE(rows("SELECT ContID, FName, Middle, FullName, JobTitle FROM Contacts"),
                 QStringList({"1|<null>|<null>|<null>|<null>"}));
        QCOMPARE(rows("SELECT Street, City, State, Zip, Country FROM CAddress"), QStringList({"||||Chile"}));
        QCOMPARE(rows("SELECT ShownName FROM Contacts"), QStringList({"Solo, "}));
    }

    // The largest key is already the greatest signed 32-bit number, so adding one would overflow.
    // The write then stops with NoKey, adds no contact and leaves a log entry, but shows no box.
    void keyThatWouldNotFitWritesNothing() {
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, Setting) VALUES (2147483647, 'I', 'Default')");
        ImportedContact c = person("Over");
        QCOMPARE(modImportContact::WriteImportedContact(c, false), WriteResult::NoKey);
        QCOMPARE(rows("SELECT COUNT(*) FROM Contacts"), QStringList({"1"}));
        QVERIFY(errorLog(*env).contains("frmImportContacts.GetNewContID"));
        QVERIFY(env->boxes.isEmpty());
    }

    void failedWriteLeavesNothing() {
        // Makes the database itself refuse one phone number, so that the failure comes in the
        // midst of a contact's rows.
        g_dbLocal.executeNative("CREATE TRIGGER refuse BEFORE INSERT ON CPhone WHEN NEW.PhoneNum = '999' "
                                "BEGIN SELECT RAISE(ABORT, 'phone refused'); END");
        ImportedContact c = person("Broken");
        c.m_strEmail1 = "b@example.com";
        c.m_strHomePhone = "111";
        // The number the trigger refuses. The home phone 111 would be accepted, so its row must be
        // undone along with the rest.
        c.m_strFax = "999";
        c.m_strJobTitle = "Fixer";
        // Pick lists are on, so that the new job title would also add a row to Lookup.
        QCOMPARE(modImportContact::WriteImportedContact(c, true), WriteResult::Failed);
        // The write is all or nothing across the four tables, the pick list included.
        for (const char* t : {"Contacts", "CEMail", "CPhone", "Lookup"})
            QCOMPARE(rows(QString("SELECT COUNT(*) FROM %1").arg(t)), QStringList({"0"}));
        // One box for the whole failure, not one for each row given up.
        QCOMPARE(env->boxTexts(),
                 QStringList({"An un-known error occurred while Posting the information!\nSorry for the inconvenience"}));
        QVERIFY(errorLog(*env).contains("frmImportContacts.PostEntry"));
    }

    // The cases share one database and run in order, so an entry added by one is found by those
    // after it; the last case depends on the first "Prof".
    void pickLists() {
        g_dbLocal.execute("INSERT INTO Lookup (ItemID, Description) VALUES ('TITLE', 'Manager')");
        g_dbLocal.execute("INSERT INTO Lookup (ItemID, Description) VALUES ('PRE', 'Sir')");
        // The two Out fields are what the contact holds after the write, which may differ from
        // what was read: "mr" becomes "Mr.".
        struct Case {
            QString title, suffix, job, prefixOut, suffixOut;
        };
        const Case cases[] = {
            {"mr", "", "", "Mr.", ""},                     // known form: no row
            {"Prof", "", "", "Prof", ""},                  // unknown: added
            {" Sir ", "", "", " Sir ", ""},                // held (outer blanks ignored): as read
            {"", "dr", "", "", "Dr."},                     // the suffix rule uses the same forms
            {"", "Jnr", "", "", "Jnr"},                    // added as a suffix
            {"", "", " MANAGER ", "", ""},                 // differs only in case and blanks: nothing
            {"", "", "Nurse's aide", "", ""},              // apostrophe: added
            {"Prof", "", "Nurse's aide", "Prof", ""},      // seen once the run added it
        };
        for (const Case& k : cases) {
            ImportedContact c = person("P");
            c.m_strPrefix = k.title;
            c.m_strSuffix = k.suffix;
            c.m_strJobTitle = k.job;
            QCOMPARE(modImportContact::WriteImportedContact(c, true), WriteResult::Written);
            // The write changes the contact passed to it, so the caller sees the known form too.
            QCOMPARE(c.m_strPrefix, k.prefixOut);
            QCOMPARE(c.m_strSuffix, k.suffixOut);
        }
        // Two entries were there before and three are new. The second "Prof" and " MANAGER " add
        // none, and neither do the known forms "Mr." and "Dr.".
        QCOMPARE(rows("SELECT ItemID, Description FROM Lookup ORDER BY ItemID, Description"),
                 QStringList({"PRE|Prof", "PRE|Sir", "SUFF|Jnr", "TITLE|Manager", "TITLE|Nurse's aide"}));
        // The comparison with the pick list ignores case and outer blanks, but the contact keeps
        // its job title just as it was read.
        QCOMPARE(rows("SELECT JobTitle FROM Contacts WHERE JobTitle LIKE '*MANAGER*'"), QStringList({" MANAGER "}));
    }
};

VK_TEST_MAIN(TestContactWrite)
#include "tst_contactwrite.moc"
