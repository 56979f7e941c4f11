// Filling an imported contact: the messenger's name split, and the office suite's
// contact folders read from vCard files (folders, item places, and the field
// mapping card by card, as one table).
#include <QTest>

#include "imports/importedcontact.h"
#include "foundation/vberror.h"
#include "imports/officecontacts.h"
#include "integrations/skypeclient.h"

namespace {
// Found from the source directory, so the result does not depend on where the test is started. A
// card added to this folder shifts the item numbers used below.
QString cardsDir() { return QString(VK_SOURCE_DIR) + "/tests/imports/cards"; }

// Lets a data row name a field by text. A field that has no entry here cannot be checked by a row,
// so a new one must be added to this map first.
QMap<QString, QString> fieldsOf(const ImportedContact& c) {
    return {{"FName", c.m_strFName},         {"Middle", c.m_strMiddle},       {"LName", c.m_strLName},
            {"Prefix", c.m_strPrefix},       {"Suffix", c.m_strSuffix},       {"ShownName", c.m_strShownName},
            {"FullName", c.m_strFullName},   {"CompName", c.m_strCompName},   {"JobTitle", c.m_strJobTitle},
            {"Email1", c.m_strEmail1},       {"Email2", c.m_strEmail2},       {"Email3", c.m_strEmail3},
            {"HomeStreet", c.m_strHomeStreet}, {"HomeCity", c.m_strHomeCity}, {"HomeState", c.m_strHomeState},
            {"HomeZip", c.m_strHomeZip},     {"HomeCountry", c.m_strHomeCountry},
            {"WorkStreet", c.m_strWorkStreet}, {"WorkCity", c.m_strWorkCity}, {"WorkZip", c.m_strWorkZip},
            {"WorkCountry", c.m_strWorkCountry}, {"BillStreet", c.m_strBillStreet}, {"BillCity", c.m_strBillCity},
            {"ShipCity", c.m_strShipCity},   {"HomePhone", c.m_strHomePhone}, {"MobilePhone", c.m_strMobilePhone},
            {"WorkPhone", c.m_strWorkPhone}, {"OtherPhone", c.m_strOtherPhone}, {"Fax", c.m_strFax},
            {"Salutation", c.m_strSalutation}};
}
}  // namespace

// Needs neither a database nor a window: both sources fill a contact in memory and nothing is
// written. That is why it runs under the main function without a GUI.
class TestImportFields : public QObject {
    Q_OBJECT
private slots:
    // The column names are the ones that QFETCH and QTEST look up in the test, so they must be
    // changed in both places.
    void nameSplit_data() {
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("middle");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("fullName");
        // With no full name the handle stands in as the last name. The shown name keeps its comma
        // but not the blank after it.
        QTest::newRow("no word") << "" << "" << "" << "jdoe" << "jdoe," << "jdoe";
        QTest::newRow("one") << "Cher" << "" << "" << "Cher" << "Cher," << "Cher";
        // The full name joins first, middle and last with a blank each, so an empty middle leaves
        // two blanks: "Ann  Lee".
        QTest::newRow("two") << "Ann Lee" << "Ann" << "" << "Lee" << "Lee, Ann" << "Ann  Lee";
        QTest::newRow("three") << "Ann May Lee" << "Ann" << "May" << "Lee" << "Lee, Ann May" << "Ann May Lee";
        // The words between the first and the last all go to the middle name.
        QTest::newRow("four") << "A B C D" << "A" << "B C" << "D" << "D, A B C" << "A B C D";
        QTest::newRow("five") << "A B C D E" << "A" << "B C D" << "E" << "E, A B C D" << "A B C D E";
        // The middle name takes three words at most, so of six words the fifth, E, is dropped
        // while F is still the last name.
        QTest::newRow("six") << "A B C D E F" << "A" << "B C D" << "F" << "F, A B C D" << "A B C D F";
        // Two blanks in the input make no empty word. The two in the full name come from the empty
        // middle name, as for "Ann Lee".
        QTest::newRow("double blank") << "Ann  Lee" << "Ann" << "" << "Lee" << "Lee, Ann" << "Ann  Lee";
    }
    void nameSplit() {
        QFETCH(QString, full);
        skype::SkypeUser u;
        // Seen in the results only when the full name is empty.
        u.handle = "jdoe";
        u.fullName = full;
        ImportedContact c;
        modImportContact::FillFromMessengerUser(c, u);
        // QTEST compares with the data column of the given name.
        QTEST(c.m_strFName, "first");
        QTEST(c.m_strMiddle, "middle");
        QTEST(c.m_strLName, "last");
        QTEST(c.m_strShownName, "shown");
        QTEST(c.m_strFullName, "fullName");
    }

    // Each row checks one field of one card, so a wrong mapping is reported by card and field, as
    // "3.1 LName", and the other fields are still checked.
    void officeMapping_data() {
        QTest::addColumn<int>("folder");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // The cards of the files in name order make one folder: address-book-30 (items 1-4),
        // cloud-40 (5-8), phone-export-21 (9, 10). A row names the file and its card.
        auto row = [](int f, int i, const char* field, const QString& v) {
            // How many items come before each file's first card. Card 2 of file 3 is item 8 + 2 =
            // 10, and card 4 of file 2 is item 4 + 4 = 8. A card added to a file shifts these
            // numbers.
            const int firstOfFile[] = {0, 4, 8};
            QTest::addRow("%d.%d %s", f, i, field) << 1 << firstOfFile[f - 1] + i << QString(field) << v;
        };
        // A phone export, 2.1, quoted-printable accents.
        row(3, 1, "LName", "Lévesque");
        row(3, 1, "FName", "Amélie");
        row(3, 1, "Prefix", "Dr");
        // The title is kept in its own field and does not enter the shown name, unlike the
        // messenger's title.
        row(3, 1, "ShownName", "Lévesque, Amélie");
        // No middle name, hence the two blanks.
        row(3, 1, "FullName", "Amélie  Lévesque");
        row(3, 1, "HomeStreet", "12 Rue de l'Église");
        row(3, 1, "HomeCity", "Montréal");
        row(3, 1, "HomeState", "QC");
        row(3, 1, "HomeZip", "H2X 1Y4");
        row(3, 1, "HomeCountry", "Canada");
        row(3, 1, "BillCity", "Montréal");  // the only address is also the mailing address
        row(3, 1, "MobilePhone", "+61 412 345 678");
        row(3, 1, "HomePhone", "02 9876 5432");
        row(3, 1, "Fax", "02 9876 0000");  // a work fax when there is no home fax
        row(3, 1, "Email1", "amelie@example.com");
        row(3, 1, "CompName", "Clinique du Parc");
        // Rows with an empty value check that nothing is made up: the one address serves as home
        // and mailing address but not as shipping address.
        row(3, 1, "ShipCity", "");
        row(3, 1, "OtherPhone", "");
        row(3, 1, "Salutation", "");
        row(3, 2, "LName", "Müller");
        row(3, 2, "HomePhone", "+49 30 1234567");  // a number of no kind is the home number
        row(3, 2, "WorkPhone", "+49 30 7654321");
        // An address book's 3.0 export: groups, escapes, two faxes, three e-mails.
        row(1, 1, "LName", "O'Brien");
        row(1, 1, "Middle", "Marie");
        row(1, 1, "Prefix", "Prof");
        row(1, 1, "Suffix", "PhD");
        row(1, 1, "ShownName", "O'Brien, Siobhán Marie");
        row(1, 1, "FullName", "Siobhán Marie O'Brien");
        row(1, 1, "CompName", "Trinity Research, Ltd");
        row(1, 1, "JobTitle", "head of research");
        // The three e-mails keep their order here; the kinds they are stored under are given at
        // the write.
        row(1, 1, "Email1", "s.obrien@trinity.example");
        row(1, 1, "Email2", "siobhan@example.ie");
        row(1, 1, "Email3", "sob@other.example");
        row(1, 1, "MobilePhone", "+353 87 123 4567");
        row(1, 1, "WorkPhone", "+353 1 896 1000");
        row(1, 1, "Fax", "+353 1 555 0101");  // the home fax wins over the business fax
        row(1, 1, "HomePhone", "");
        row(1, 1, "WorkStreet", "Room 4, Smurfit Institute, College Green");
        row(1, 1, "WorkZip", "D02 PN40");
        row(1, 1, "BillStreet", "Room 4, Smurfit Institute, College Green");  // the preferred address
        row(1, 1, "HomeStreet", "14 Baggot St, Flat 2");
        row(1, 1, "HomeState", "Co. Dublin");
        // The comma between last and first name stays even when both are empty.
        row(1, 2, "ShownName", ",");  // a company card: no person names
        row(1, 2, "FullName", "");
        row(1, 2, "CompName", "Acme Supplies");
        row(1, 2, "WorkPhone", "(02) 9000 1111");
        row(1, 4, "LName", "Nguyễn");
        row(1, 4, "Prefix", "mr");  // the pick-list rule comes when it is written
        // 4.0: folded lines, tel: addresses, a preferred number.
        row(2, 1, "LName", "Zoë");
        // The "tel:" in front is taken off, while the hyphens stay as the card has them.
        row(2, 1, "HomePhone", "+61-2-5550-1234");
        row(2, 1, "MobilePhone", "+61-400-555-999");
        row(2, 1, "Email1", "bjork.zoe@example.com.au");
        row(2, 1, "HomeCity", "Sydney");
        row(2, 1, "HomeZip", "2000");
        // The folded line is joined again without a break or an extra blank in the text.
        row(2, 1, "JobTitle", "Senior Analyst with a long title that folds across two lines");
        // This card follows the unreadable one in its file, so it shows that reading goes on after
        // a bad card.
        row(2, 4, "FullName", "After  Last");
    }
    // Opens the folder anew for each row, so no row depends on what another has read.
    void officeMapping() {
        QFETCH(int, folder);
        QFETCH(int, item);
        QFETCH(QString, field);
        QFETCH(QString, value);
        auto store = officecontacts::OpenVCardFolder(cardsDir());
        QVERIFY(store);
        const officecontacts::Item it = store->item(folder, item);
        // Checked before the fill, so that a shifted item number shows as a wrong kind of item and
        // not as a puzzling field value.
        QCOMPARE(it.typeName, officecontacts::kContactItem);
        ImportedContact c;
        modImportContact::FillFromOfficeItem(c, it);
        const QMap<QString, QString> f = fieldsOf(c);
        // Looking up an unknown name in the map gives an empty text, so a misspelt field would
        // pass in the rows that expect an empty value.
        QVERIFY2(f.contains(field), qPrintable(field));
        QCOMPARE(f.value(field), value);
    }

    // Group cards and unreadable cards keep their numbers instead of being skipped; otherwise
    // every later item would move up.
    void folderItemsKeepTheirPlaces() {
        auto store = officecontacts::OpenVCardFolder(cardsDir());
        QVERIFY(store);
        const QList<officecontacts::FolderInfo> folders = store->folders();
        QCOMPARE(folders.size(), 1);  // the card files directly in the folder make one
        QCOMPARE(folders[0].name, QString("cards"));
        QCOMPARE(folders[0].defaultItemType, officecontacts::olContactItem);
        // The sum over the three files, 4 + 4 + 2, with groups and the unreadable card counted.
        QCOMPARE(store->itemCount(1), 10);
        QCOMPARE(store->item(1, 3).typeName, officecontacts::kDistListItem);  // a group card
        QCOMPARE(store->item(1, 6).typeName, officecontacts::kDistListItem);  // KIND:group
        QCOMPARE(store->item(1, 7).typeName, officecontacts::kUnreadableItem);
        // The error names the card by its place in its own file: item 7 less the 4 cards of the
        // first file is card 3.
        QVERIFY(store->item(1, 7).error.contains("Card 3 of cloud-40.vcf"));
        QCOMPARE(store->item(1, 10).typeName, officecontacts::kContactItem);
        // A number past the end throws, be it item 11 of 10 or folder 2 of 1.
        QVERIFY_THROWS_EXCEPTION(VbError, store->item(1, 11));
        QVERIFY_THROWS_EXCEPTION(VbError, store->itemCount(2));
        // A folder that does not exist gives a null store and does not throw, so callers have to
        // test the result.
        QVERIFY(!officecontacts::OpenVCardFolder(cardsDir() + "/no such folder"));
    }
};

QTEST_GUILESS_MAIN(TestImportFields)
#include "tst_importfields.moc"
