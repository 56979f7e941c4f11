#include "imports/importedcontact.h"

#include <limits>
#include <optional>

#include "foundation/Resources.h"
#include "foundation/modGeneral.h"
#include "foundation/recordset.h"
#include "foundation/seams.h"
#include "imports/officecontacts.h"
#include "integrations/skypeclient.h"

using namespace modGeneral;

void ImportedContact::clearall_Contact_Fields() {
    const long key = m_lngNewContID;
    *this = ImportedContact();
    m_lngNewContID = key;
}

namespace modImportContact {

namespace {

// Blanks only, as the names were always trimmed: tabs and line ends inside stay.
QString trimBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ') ++b;
    while (e > b && s[e - 1] == u' ') --e;
    return s.mid(b, e - b);
}

QVariant orNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

}  // namespace

std::optional<long> NextContactKey(const QString& window) {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT MAX(ContID)AS MAXID FROM Contacts");
        qlonglong key = 1;
        if (rs.recordCount() > 0 && !rs.isNull("MAXID")) key = rs.toLong("MAXID") + 1;
        rs.close();
        if (key < 1 || key > std::numeric_limits<qint32>::max()) RaiseError(6, "Overflow");
        return long(key);
    } catch (const std::exception& e) {
        LogErrors(window + ".GetNewContID", ErrNumber(e), ErrDescription(e));
        return std::nullopt;
    }
}

namespace {

// The contact row and its child rows, in the order the import has always written them.
void postRows(const ImportedContact& c) {
    const long key = c.m_lngNewContID;
    if (c.m_strCType == "I") {
        g_dbLocal.execute(
            "INSERT INTO Contacts (ContID, CTYPE, Setting, FullName, ShownName, Prefix, FName, Middle, LName, Suffix, "
            "CompName, JobTitle) VALUES (?, ?, 'Default', ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {qlonglong(key), c.m_strCType, orNull(c.m_strFullName), orNull(c.m_strShownName), orNull(c.m_strPrefix),
             orNull(c.m_strFName), orNull(c.m_strMiddle), orNull(c.m_strLName), orNull(c.m_strSuffix),
             orNull(c.m_strCompName), orNull(c.m_strJobTitle)});
    } else if (c.m_strCType == "C") {
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, Setting, ShownName, CompName) VALUES (?, 'C', 'Default', ?, ?)",
                          {qlonglong(key), orNull(c.m_strShownName), orNull(c.m_strCompName)});
    } else {
        g_dbLocal.execute("INSERT INTO Contacts (ContID) VALUES (?)", {qlonglong(key)});
    }

    // One statement a table: the rows go in the order listed.
    auto insertRows = [key](const char* head, int columns, const QList<QVariantList>& rows) {
        if (rows.isEmpty()) return;
        QString sql = head;
        const QString group = "(" + QString("?, ").repeated(columns).chopped(2) + ")";
        QVariantList params;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            sql += (i ? ", " : " VALUES ") + group;
            params << qlonglong(key) << rows[i];
        }
        g_dbLocal.execute(sql, params);
    };

    QList<QVariantList> emails;
    if (!c.m_strEmail1.isEmpty()) emails.append(QVariantList{"Personal", c.m_strEmail1});
    if (!c.m_strEmail2.isEmpty()) emails.append(QVariantList{"Work", c.m_strEmail2});
    if (!c.m_strEmail3.isEmpty()) emails.append(QVariantList{"Other", c.m_strEmail3});
    insertRows("INSERT INTO CEMail (fkContID, fkLookup, Email)", 3, emails);

    struct Address {
        const char* kind;
        const QString &state, &city, &street, &country, &zip;
    };
    const Address addresses[] = {
        {"Home", c.m_strHomeState, c.m_strHomeCity, c.m_strHomeStreet, c.m_strHomeCountry, c.m_strHomeZip},
        {"Work", c.m_strWorkState, c.m_strWorkCity, c.m_strWorkStreet, c.m_strWorkCountry, c.m_strWorkZip},
        {"Bill To", c.m_strBillState, c.m_strBillCity, c.m_strBillStreet, c.m_strBillCountry, c.m_strBillZip},
        {"Ship To", c.m_strShipState, c.m_strShipCity, c.m_strShipStreet, c.m_strShipCountry, c.m_strShipZip},
    };
    QList<QVariantList> addressRows;
    for (const Address& a : addresses) {
        if ((a.state + a.city + a.street + a.country + a.zip).isEmpty()) continue;
        addressRows.append(QVariantList{QString(a.kind), a.state, a.city, a.street, a.country, a.zip});
    }
    insertRows("INSERT INTO CAddress (fkContID, fkLookup, State, City, Street, Country, Zip)", 7, addressRows);

    QList<QVariantList> phones;
    if (!c.m_strHomePhone.isEmpty()) phones.append(QVariantList{"Home", c.m_strHomePhone});
    if (!c.m_strMobilePhone.isEmpty()) phones.append(QVariantList{"Mobile", c.m_strMobilePhone});
    if (!c.m_strOtherPhone.isEmpty()) {
        phones.append(QVariantList{"Other", c.m_strOtherPhone});
        phones.append(QVariantList{"Skype", c.m_strOtherPhone});
    }
    if (!c.m_strWorkPhone.isEmpty()) phones.append(QVariantList{"Work", c.m_strWorkPhone});
    if (!c.m_strFax.isEmpty()) phones.append(QVariantList{"Fax", c.m_strFax});
    insertRows("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum)", 3, phones);
}

bool listHolds(const char* kind, const QString& criterionSql, const QString& value) {
    dao::Recordset rs = g_dbLocal.openRecordset(
        QString("SELECT Description FROM Lookup WHERE ItemID = '%1' AND %2 = ?").arg(kind, criterionSql), {value});
    const bool found = !rs.eof();
    rs.close();
    return found;
}

void addListRow(const char* kind, const QString& description) {
    g_dbLocal.execute("INSERT INTO Lookup (ItemID, Description) VALUES (?, ?)", {QString(kind), description});
}

QString prefixRule(const char* kind, const QString& text) {
    if (text.isEmpty()) return text;
    if (listHolds(kind, "Description", trimBlanks(text))) return text;
    const QString standard = Resources::NormalizePrefix(text);
    if (!standard.isEmpty()) return standard;
    addListRow(kind, text);
    return text;
}

}  // namespace

bool IsPlusNumber(const QString& handle) {
    if (handle.size() < 2 || handle[0] != u'+') return false;
    for (qsizetype i = 1; i < handle.size(); ++i)
        if (handle[i] < u'0' || handle[i] > u'9') return false;
    return true;
}

NameParts SplitMessengerName(const QString& fullName, const QString& handle) {
    NameParts n;
    if (fullName.isEmpty()) {
        n.last = handle;
        return n;
    }
    const QStringList w = fullName.split(u' ');  // two blanks in a row give an empty word
    switch (w.size()) {
    case 1: n.last = w[0]; break;
    case 2: n.first = w[0]; n.last = w[1]; break;
    case 3: n.first = w[0]; n.middle = w[1]; n.last = w[2]; break;
    case 4: n.first = w[0]; n.middle = w[1] + ' ' + w[2]; n.last = w[3]; break;
    default: n.first = w[0]; n.middle = w[1] + ' ' + w[2] + ' ' + w[3]; n.last = w.last(); break;
    }
    return n;
}

void FillFromMessengerUser(ImportedContact& c, const skype::SkypeUser& u) {
    c.m_strHomeCity = u.city;
    c.m_strOtherPhone = IsPlusNumber(u.handle) ? u.handle : QString();
    c.m_strHomeCountry = u.country;
    const NameParts n = SplitMessengerName(u.fullName, u.handle);
    c.m_strFName = n.first;
    c.m_strMiddle = n.middle;
    c.m_strLName = n.last;
    c.m_strSalutation = u.sex == kSexFemale ? "Ms " : u.sex == kSexMale ? "Mr " : "";
    c.m_strHomePhone = u.phoneHome;
    c.m_strMobilePhone = u.phoneMobile;
    c.m_strWorkPhone = u.phoneOffice;
    c.m_strHomeState = u.province;
    c.m_strShownName = trimBlanks(c.m_strSalutation + c.m_strLName + ", " + c.m_strFName + " " + c.m_strMiddle);
    c.m_strFullName = trimBlanks(c.m_strFName + " " + c.m_strMiddle + " " + c.m_strLName);
}

void FillFromOfficeItem(ImportedContact& c, const officecontacts::Item& it) {
    c.m_strLName = it.value("LastName");
    c.m_strFName = it.value("FirstName");
    c.m_strMiddle = it.value("MiddleName");
    c.m_strPrefix = it.value("Title");
    c.m_strSuffix = it.value("Suffix");
    c.m_strHomeCity = it.value("HomeAddressCity");
    c.m_strHomeCountry = it.value("HomeAddressCountry");
    c.m_strHomeState = it.value("HomeAddressState");
    c.m_strHomeStreet = it.value("HomeAddressStreet");
    c.m_strHomeZip = it.value("HomeAddressPostalCode");
    c.m_strWorkState = it.value("BusinessAddressState");
    c.m_strWorkCity = it.value("BusinessAddressCity");
    c.m_strWorkStreet = it.value("BusinessAddressStreet");
    c.m_strWorkCountry = it.value("BusinessAddressCountry");
    c.m_strWorkZip = it.value("BusinessAddressPostalCode");
    c.m_strBillState = it.value("MailingAddressState");
    c.m_strBillCity = it.value("MailingAddressCity");
    c.m_strBillStreet = it.value("MailingAddressStreet");
    c.m_strBillCountry = it.value("MailingAddressCountry");
    c.m_strBillZip = it.value("MailingAddressPostalCode");
    c.m_strSalutation.clear();
    c.m_strShipState.clear();
    c.m_strShipCity.clear();
    c.m_strShipStreet.clear();
    c.m_strShipCountry.clear();
    c.m_strShipZip.clear();
    c.m_strShownName = trimBlanks(c.m_strLName + ", " + c.m_strFName + " " + c.m_strMiddle);
    c.m_strFullName = trimBlanks(c.m_strFName + " " + c.m_strMiddle + " " + c.m_strLName);
    c.m_strJobTitle = it.value("JobTitle");
    c.m_strHomePhone = it.value("HomeTelephoneNumber");
    c.m_strMobilePhone = it.value("MobileTelephoneNumber");
    c.m_strWorkPhone = it.value("BusinessTelephoneNumber");
    c.m_strOtherPhone.clear();
    const QString homeFax = it.value("HomeFaxNumber");
    c.m_strFax = homeFax.isEmpty() ? it.value("BusinessFaxNumber") : homeFax;
    c.m_strCompName = it.value("CompanyName");
    c.m_strEmail1 = it.value("Email1Address");
    c.m_strEmail2 = it.value("Email2Address");
    c.m_strEmail3 = it.value("Email3Address");
}

void ApplyJobTitleRule(const QString& jobTitle) {
    if (jobTitle.isEmpty()) return;
    if (listHolds("TITLE", "UCASE(Description)", trimBlanks(jobTitle).toUpper())) return;
    addListRow("TITLE", jobTitle);
}

QString ApplyTitleRule(const QString& title) { return prefixRule("PRE", title); }
QString ApplySuffixRule(const QString& suffix) { return prefixRule("SUFF", suffix); }

ImportBatch::~ImportBatch() {
    try {
        commit();
    } catch (const std::exception& e) {
        LogCaught("modImportContact.ImportBatch", e);
    }
}

// Each contact's own transaction nests in the batch; SQLite keeps what it needs to
// undo one in a temporary file unless temporary storage is in memory, which costs
// dozens of writes a contact. The batch keeps it in memory while it is open.
void ImportBatch::open() {
    if (m_trans) return;
    m_memory.emplace(g_dbLocal);
    m_trans.emplace(g_dbLocal);
    m_clock.start();
}

void ImportBatch::commit() {
    if (!m_trans) return;
    try {
        m_trans->commit();
    } catch (...) {
        m_trans.reset();  // rolled back
        m_memory.reset();
        throw;
    }
    m_trans.reset();
    m_memory.reset();
}

void ImportBatch::written() {
    if (m_clock.elapsed() >= 1000) commit();
}

WriteResult WriteImportedContact(ImportedContact& c, bool pickLists, const QString& window, ImportBatch* batch) {
    QString failure;
    int failureNumber = 0;
    if (batch) batch->open();
    {
        dao::Transaction trans(g_dbLocal);
        if (pickLists) ApplyJobTitleRule(c.m_strJobTitle);
        const std::optional<long> key = NextContactKey(window);
        if (!key) return WriteResult::NoKey;  // the pick-list rows go back with the transaction
        c.m_lngNewContID = *key;
        c.m_strCType = "I";
        if (pickLists) {
            c.m_strPrefix = ApplyTitleRule(c.m_strPrefix);
            c.m_strSuffix = ApplySuffixRule(c.m_strSuffix);
        }
        try {
            postRows(c);
            trans.commit();
        } catch (const std::exception& e) {
            failureNumber = ErrNumber(e);
            failure = ErrDescription(e);
        }
    }  // a write that failed is rolled back here, before anything is shown
    if (failureNumber != 0 || !failure.isEmpty()) {
        LogErrors(window + ".PostEntry", failureNumber, failure);
        if (batch) batch->commit();  // nothing stays pending behind a box
        MsgBox("An un-known error occurred while Posting the information!\nSorry for the inconvenience", vbOKOnly,
               kAppTitle);
        return WriteResult::Failed;
    }
    g_lngContactID = c.m_lngNewContID;
    if (batch) batch->written();
    return WriteResult::Written;
}

}  // namespace modImportContact
