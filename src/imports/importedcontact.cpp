/*
 * Turns a messenger user or an office suite contact into an ImportedContact and writes it to the
 * contact tables, singly or in batches. The two Fill functions map the fields of the source;
 * WriteImportedContact then cuts the texts to their columns, applies the pick-list rules, takes a
 * key and posts the rows in a transaction. With an ImportBatch that transaction nests in the
 * batch's own, which is committed after a short time and followed by a pause. The batch also
 * remembers the pick-list texts and the next key, and forgets what a commit has made doubtful. A
 * contact counts as stored only when its batch is committed.
 */
#include "imports/importedcontact.h"

#include <QHash>
#include <algorithm>
#include <limits>
#include <optional>

#include "foundation/Resources.h"
#include "foundation/keymarks.h"
#include "foundation/modGeneral.h"
#include "foundation/recordset.h"
#include "foundation/seams.h"
#include "imports/officecontacts.h"
#include "integrations/skypeclient.h"

using namespace modGeneral;

// Assigning a fresh object resets each field to its default, so a field added later is covered
// too; only the key is carried over.
void ImportedContact::clearall_Contact_Fields() {
    const long key = m_lngNewContID;
    *this = ImportedContact();
    m_lngNewContID = key;
}

namespace modImportContact {

namespace {

// Blanks only, as the names were always trimmed: tabs and line ends inside stay.
QString trimBlanks(const QString& s) {
    // Two blanks, Ann, a tab and a blank become Ann and the tab. A text of blanks only becomes
    // empty.
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ') ++b;
    while (e > b && s[e - 1] == u' ') --e;
    return s.mid(b, e - b);
}

// An empty text is stored as NULL in the contact row.
QVariant orNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

}  // namespace

// A failure is logged under the window's name and comes back as an empty result, which
// WriteImportedContact turns into NoKey.
std::optional<long> NextContactKey(const QString& window) {
    try {
        return keymarks::nextKey(g_dbLocal, keymarks::Kind::Contact);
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
        // Without rows the statement would end before VALUES and be invalid.
        if (rows.isEmpty()) return;
        QString sql = head;
        // The column count includes the key. For 3 columns the repeated text is "?, ?, ?, ", and
        // dropping its last two characters gives the group (?, ?, ?).
        const QString group = "(" + QString("?, ").repeated(columns).chopped(2) + ")";
        QVariantList params;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            sql += (i ? ", " : " VALUES ") + group;
            // The key comes first in each group, then the row's values one after the other,
            // matching the placeholders.
            params << qlonglong(key) << rows[i];
        }
        g_dbLocal.execute(sql, params);
    };

    QList<QVariantList> emails;
    if (!c.m_strEmail1.isEmpty()) emails.append(QVariantList{"Personal", c.m_strEmail1});
    if (!c.m_strEmail2.isEmpty()) emails.append(QVariantList{"Work", c.m_strEmail2});
    if (!c.m_strEmail3.isEmpty()) emails.append(QVariantList{"Other", c.m_strEmail3});
    insertRows("INSERT INTO CEMail (fkContID, fkLookup, Email)", 3, emails);

    // Holds references into the contact, so it is good only while c lives, which covers this call.
    struct Address {
        const char* kind;
        const QString &state, &city, &street, &country, &zip;
    };
    // The order state, city, street, country, zip is fixed by the struct and again by the column
    // list of the INSERT below; a change in one has to be made in all.
    const Address addresses[] = {
        {"Home", c.m_strHomeState, c.m_strHomeCity, c.m_strHomeStreet, c.m_strHomeCountry, c.m_strHomeZip},
        {"Work", c.m_strWorkState, c.m_strWorkCity, c.m_strWorkStreet, c.m_strWorkCountry, c.m_strWorkZip},
        {"Bill To", c.m_strBillState, c.m_strBillCity, c.m_strBillStreet, c.m_strBillCountry, c.m_strBillZip},
        {"Ship To", c.m_strShipState, c.m_strShipCity, c.m_strShipStreet, c.m_strShipCountry, c.m_strShipZip},
    };
    QList<QVariantList> addressRows;
    for (const Address& a : addresses) {
        // One filled part is enough for a row; an address with all five empty gets none.
        if ((a.state + a.city + a.street + a.country + a.zip).isEmpty()) continue;
        addressRows.append(QVariantList{QString(a.kind), a.state, a.city, a.street, a.country, a.zip});
    }
    insertRows("INSERT INTO CAddress (fkContID, fkLookup, State, City, Street, Country, Zip)", 7, addressRows);

    QList<QVariantList> phones;
    if (!c.m_strHomePhone.isEmpty()) phones.append(QVariantList{"Home", c.m_strHomePhone});
    if (!c.m_strMobilePhone.isEmpty()) phones.append(QVariantList{"Mobile", c.m_strMobilePhone});
    // This number is stored twice, as Other and as Skype. For a messenger user it is the handle,
    // when that is a plus number.
    if (!c.m_strOtherPhone.isEmpty()) {
        phones.append(QVariantList{"Other", c.m_strOtherPhone});
        phones.append(QVariantList{"Skype", c.m_strOtherPhone});
    }
    if (!c.m_strWorkPhone.isEmpty()) phones.append(QVariantList{"Work", c.m_strWorkPhone});
    if (!c.m_strFax.isEmpty()) phones.append(QVariantList{"Fax", c.m_strFax});
    insertRows("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum)", 3, phones);
}

// The kind and the criterion become part of the SQL text, so callers pass fixed texts from the
// code; the value is bound as a parameter.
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

// The key under which a list text matches by the database's text comparison.
QString listKey(const QString& text) {
    // One character beyond ASCII sends the whole text through case folding and composition. A
    // capital E with a separate acute accent and a ready-made capital É both end as é, so they
    // match.
    for (const QChar c : text)
        if (c.unicode() >= 0x80) return text.toCaseFolded().normalized(QString::NormalizationForm_C);
    return text.toLower();  // ASCII: nothing to normalise
}

// With a batch the answer comes from its cached lists and the SQL criterion plays no part; without
// one the table is queried each time.
bool holdsText(ImportBatch* batch, const char* kind, const QString& criterionSql, const QString& value) {
    return batch ? batch->holds(kind, value) : listHolds(kind, criterionSql, value);
}

// The row is written at once, but the batch only notes the text until contactDone says whether the
// contact was kept.
void addText(ImportBatch* batch, const char* kind, const QString& description) {
    addListRow(kind, description);
    if (batch) batch->added(kind, description);
}

// Decides which text the contact gets. One already in the list stays as it is, even if a standard
// form exists; otherwise the standard form replaces it; failing both, the text joins the list and
// stays. The search uses the trimmed text, the result keeps its blanks.
QString prefixRule(const char* kind, const QString& text, ImportBatch* batch = nullptr) {
    if (text.isEmpty()) return text;
    if (holdsText(batch, kind, "Description", trimBlanks(text))) return text;
    const QString standard = Resources::NormalizePrefix(text);
    if (!standard.isEmpty()) return standard;
    addText(batch, kind, text);
    return text;
}

// Adds an unknown job title to the list and never changes the title itself. Both sides are
// compared in capitals, so "Nurse" is found when "NURSE" is listed.
void jobTitleRule(const QString& jobTitle, ImportBatch* batch) {
    if (jobTitle.isEmpty()) return;
    if (holdsText(batch, "TITLE", "UCASE(Description)", trimBlanks(jobTitle).toUpper())) return;
    addText(batch, "TITLE", jobTitle);
}

}  // namespace

// Needs a plus and at least one digit 0 to 9, and nothing else: "+4612" passes, "+" and "+46 12"
// do not.
bool IsPlusNumber(const QString& handle) {
    if (handle.size() < 2 || handle[0] != u'+') return false;
    for (qsizetype i = 1; i < handle.size(); ++i)
        if (handle[i] < u'0' || handle[i] > u'9') return false;
    return true;
}

// Splits by the number of words. One word is taken as the last name, and without a full name the
// handle is, so the contact still has something to be listed under.
NameParts SplitMessengerName(const QString& fullName, const QString& handle) {
    NameParts n;
    if (fullName.isEmpty()) {
        n.last = handle;
        return n;
    }
    // "Ann  Lee" with two blanks gives Ann, an empty word and Lee, and so takes the three-word
    // case with an empty middle name.
    const QStringList w = fullName.split(u' ');  // two blanks in a row give an empty word
    switch (w.size()) {
    case 1: n.last = w[0]; break;
    case 2: n.first = w[0]; n.last = w[1]; break;
    case 3: n.first = w[0]; n.middle = w[1]; n.last = w[2]; break;
    // Ann Mary Jo Lee gives the first name Ann, the middle name "Mary Jo" and the last name Lee.
    case 4: n.first = w[0]; n.middle = w[1] + ' ' + w[2]; n.last = w[3]; break;
    default: n.first = w[0]; n.middle = w[1] + ' ' + w[2] + ' ' + w[3]; n.last = w.last(); break;
    }
    return n;
}

// Sets only the fields a messenger user supplies. Others, such as e-mails, company and work
// address, keep their values, so a contact that is used again has to be cleared first.
void FillFromMessengerUser(ImportedContact& c, const skype::SkypeUser& u) {
    c.m_strHomeCity = u.city;
    // A handle that is an ordinary name is no phone number and leaves the field empty.
    c.m_strOtherPhone = IsPlusNumber(u.handle) ? u.handle : QString();
    c.m_strHomeCountry = u.country;
    const NameParts n = SplitMessengerName(u.fullName, u.handle);
    c.m_strFName = n.first;
    c.m_strMiddle = n.middle;
    c.m_strLName = n.last;
    // The blank at the end parts the salutation from the last name in the shown name below; for
    // any other value of sex nothing is put in front.
    c.m_strSalutation = u.sex == kSexFemale ? "Ms " : u.sex == kSexMale ? "Mr " : "";
    c.m_strHomePhone = u.phoneHome;
    c.m_strMobilePhone = u.phoneMobile;
    c.m_strWorkPhone = u.phoneOffice;
    c.m_strHomeState = u.province;
    // A female user Ann Lee gives "Ms Lee, Ann " before trimming and "Ms Lee, Ann" after it.
    c.m_strShownName = trimBlanks(c.m_strSalutation + c.m_strLName + ", " + c.m_strFName + " " + c.m_strMiddle);
    c.m_strFullName = trimBlanks(c.m_strFName + " " + c.m_strMiddle + " " + c.m_strLName);
}

// Copies the item's properties by name and empties the fields that have no counterpart in it. The
// shown name is built here without a salutation, unlike that of a messenger user.
void FillFromOfficeItem(ImportedContact& c, const officecontacts::Item& it) {
    c.m_strLName = it.value(QStringLiteral("LastName"));
    c.m_strFName = it.value(QStringLiteral("FirstName"));
    c.m_strMiddle = it.value(QStringLiteral("MiddleName"));
    c.m_strPrefix = it.value(QStringLiteral("Title"));
    c.m_strSuffix = it.value(QStringLiteral("Suffix"));
    c.m_strHomeCity = it.value(QStringLiteral("HomeAddressCity"));
    c.m_strHomeCountry = it.value(QStringLiteral("HomeAddressCountry"));
    c.m_strHomeState = it.value(QStringLiteral("HomeAddressState"));
    c.m_strHomeStreet = it.value(QStringLiteral("HomeAddressStreet"));
    c.m_strHomeZip = it.value(QStringLiteral("HomeAddressPostalCode"));
    c.m_strWorkState = it.value(QStringLiteral("BusinessAddressState"));
    c.m_strWorkCity = it.value(QStringLiteral("BusinessAddressCity"));
    c.m_strWorkStreet = it.value(QStringLiteral("BusinessAddressStreet"));
    c.m_strWorkCountry = it.value(QStringLiteral("BusinessAddressCountry"));
    c.m_strWorkZip = it.value(QStringLiteral("BusinessAddressPostalCode"));
    // The mailing address fills the billing fields, which postRows stores as "Bill To".
    c.m_strBillState = it.value(QStringLiteral("MailingAddressState"));
    c.m_strBillCity = it.value(QStringLiteral("MailingAddressCity"));
    c.m_strBillStreet = it.value(QStringLiteral("MailingAddressStreet"));
    c.m_strBillCountry = it.value(QStringLiteral("MailingAddressCountry"));
    c.m_strBillZip = it.value(QStringLiteral("MailingAddressPostalCode"));
    // Emptied by hand because the contact object may be used for one item after another; the last
    // one's values would otherwise be written again.
    c.m_strSalutation.clear();
    c.m_strShipState.clear();
    c.m_strShipCity.clear();
    c.m_strShipStreet.clear();
    c.m_strShipCountry.clear();
    c.m_strShipZip.clear();
    c.m_strShownName = trimBlanks(c.m_strLName + ", " + c.m_strFName + " " + c.m_strMiddle);
    c.m_strFullName = trimBlanks(c.m_strFName + " " + c.m_strMiddle + " " + c.m_strLName);
    c.m_strJobTitle = it.value(QStringLiteral("JobTitle"));
    c.m_strHomePhone = it.value(QStringLiteral("HomeTelephoneNumber"));
    c.m_strMobilePhone = it.value(QStringLiteral("MobileTelephoneNumber"));
    c.m_strWorkPhone = it.value(QStringLiteral("BusinessTelephoneNumber"));
    c.m_strOtherPhone.clear();
    // There is one fax field for two sources: the home number wins and the business number is used
    // only when the home one is empty.
    const QString homeFax = it.value(QStringLiteral("HomeFaxNumber"));
    c.m_strFax = homeFax.isEmpty() ? it.value(QStringLiteral("BusinessFaxNumber")) : homeFax;
    c.m_strCompName = it.value(QStringLiteral("CompanyName"));
    c.m_strEmail1 = it.value(QStringLiteral("Email1Address"));
    c.m_strEmail2 = it.value(QStringLiteral("Email2Address"));
    c.m_strEmail3 = it.value(QStringLiteral("Email3Address"));
}

// The three Apply functions run the rules without a batch, so each call asks the Lookup table
// directly.
void ApplyJobTitleRule(const QString& jobTitle) { jobTitleRule(jobTitle, nullptr); }

// The caller has to store the returned text, which may be the standard form and not the one passed
// in.
QString ApplyTitleRule(const QString& title) { return prefixRule("PRE", title); }
QString ApplySuffixRule(const QString& suffix) { return prefixRule("SUFF", suffix); }

// Stores what is still pending when a run ends early. An exception is logged here because one
// leaving a destructor would end the program.
ImportBatch::~ImportBatch() {
    try {
        commit();
    } catch (const std::exception& e) {
        LogCaught("modImportContact.ImportBatch", e);
    }
}

namespace {
// A batch's hold of the write lock, its commit included, and the pause after it (see the
// header); the cache is given back about once a second.
constexpr qint64 kBatchHoldMs = 60;
constexpr qint64 kBetweenBatchesMs = 25;
constexpr qint64 kShrinkEveryMs = 1000;
}  // namespace

// Each contact's own transaction nests in the batch; what SQLite needs to undo one is
// kept in the connection's temporary storage, which the layer keeps in memory.
void ImportBatch::open() {
    // Contacts after the first of a batch join the transaction that is already open.
    if (m_trans) return;
    // The pause counts from the last commit: 10 ms after it, 15 ms are left to sleep. The first
    // batch has no commit behind it and starts at once. The sleep comes before the transaction, so
    // it holds no lock.
    if (m_sinceCommit.isValid()) SteadySleep(kBetweenBatchesMs - m_sinceCommit.elapsed());
    m_trans.emplace(g_dbLocal);
    // Started last, so that neither the pause nor the begin is taken from the batch's writing
    // time.
    m_clock.start();
}

// Reads all three lists at the first question and answers from memory afterwards, until a failed
// commit marks them unread.
bool ImportBatch::holds(const char* kind, const QString& text) {
    if (!m_listsRead) {
        m_lists.clear();
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT ItemID, Description FROM Lookup WHERE ItemID = 'PRE' OR ItemID = 'SUFF' OR ItemID = 'TITLE'");
        // The kind is put in capitals to match PRE, SUFF and TITLE as the callers pass them.
        for (; !rs.eof(); rs.moveNext()) m_lists[rs.text("ItemID").toUpper()].insert(listKey(rs.text("Description")));
        m_listsRead = true;
    }
    return m_lists.value(kind).contains(listKey(text));
}

// Kept apart from the lists because the contact's transaction can still be rolled back, and the
// new row with it.
void ImportBatch::added(const char* kind, const QString& text) { m_pending.append({kind, listKey(text)}); }

// Moves the noted texts into the lists only for a contact that was written. They are dropped in
// both cases, so none carries over to the next contact.
void ImportBatch::contactDone(bool written) {
    if (written)
        for (const auto& [kind, key] : m_pending) m_lists[kind].insert(key);
    m_pending.clear();
}

// Ends the open batch, if there is one. The number of stored contacts rises only after the commit
// has succeeded; on failure the batch's contacts are not counted and the exception goes on to the
// caller.
void ImportBatch::commit() {
    if (!m_trans) return;
    Stopwatch took;
    took.start();
    try {
        m_trans->commit();
    } catch (...) {
        m_trans.reset();  // rolled back, the rows added to the lists with it
        m_sinceCommit.start();
        // The lists may hold texts whose rows were just undone, so they are read again. The next
        // key goes for the same reason: the keys of this batch were never stored.
        m_listsRead = false;
        m_nextKey = 0;
        m_inBatch = 0;
        throw;
    }
    m_trans.reset();
    // written() subtracts this from the time the next batch may take.
    m_commitMs = took.elapsed();
    m_sinceCommit.start();
    m_stored += m_inBatch;
    m_inBatch = 0;
    // Another program may add contacts before the next batch begins.
    m_nextKey = 0;
    // The pages a batch wrote stay in SQLite's cache (up to 32 MB); a long run gives
    // them back as it goes, so its memory does not grow with the number of contacts.
    if (!m_sinceShrink.isValid() || m_sinceShrink.elapsed() >= kShrinkEveryMs) {
        g_dbLocal.executeNative("PRAGMA shrink_memory");
        m_sinceShrink.start();
    }
}

// Counts the contact and commits when the batch has held the lock long enough. After a commit of
// 20 ms the next batch writes for 40 ms; after one of 100 ms the difference is negative and the
// lower limit of 15 ms applies.
void ImportBatch::written() {
    ++m_inBatch;
    // The commit holds the lock too: a slow one leaves less time for writing.
    if (m_clock.elapsed() >= std::max<qint64>(kBatchHoldMs - m_commitMs, kBatchHoldMs / 4)) commit();
}

// Counts a surrogate pair as one character and never splits it. For the letter a, one paired
// character and the letter b, size 2 takes 1 + 2 units and keeps the first two characters whole.
QString CutToCharacters(const QString& text, int size) {
    qsizetype units = 0;
    for (int n = 0; n < size && units < text.size(); ++n)
        units += text[units].isHighSurrogate() && units + 1 < text.size() && text[units + 1].isLowSurrogate() ? 2 : 1;
    return text.left(units);
}

int ColumnSize(const QString& table, const QString& column) {
    // Read once per database: the declared type holds the size ("VARCHAR(100)").
    static QString readFrom;
    static QHash<QString, int> sizes;
    const QString db = g_dbLocal.path();
    // A different database may declare other sizes, so a change of path empties the cache.
    if (readFrom != db) {
        sizes.clear();
        readFrom = db;
    }
    const QString key = table.toLower() + "." + column.toLower();
    if (!sizes.contains(key)) {
        // Stays in force when the column is not found or its type names no size, as with TEXT.
        int size = 255;
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT name, type FROM pragma_table_info(?)", {table});
        for (; !rs.eof(); rs.moveNext()) {
            if (rs.text("name").compare(column, Qt::CaseInsensitive) != 0) continue;
            const QString type = rs.text("type");
            const qsizetype open = type.indexOf('('), close = type.indexOf(')');
            bool ok = false;
            // For "VARCHAR(100)" the brackets are at 7 and 11, so three characters from position 8
            // are read: 100. Anything between them that is not a whole number leaves the default.
            const int n = open > 0 && close > open ? type.mid(open + 1, close - open - 1).toInt(&ok) : 0;
            if (ok && n > 0) size = n;
        }
        // The default is remembered too, so a column without a size is not looked up again.
        sizes.insert(key, size);
    }
    return sizes.value(key);
}

namespace {
// The sizes FitToColumns needs, by field, read once per database.
const QList<int>& fieldSizes(const QList<std::pair<const char*, const char*>>& columns) {
    static QString readFrom;
    static QList<int> sizes;
    // Only the path and the number of columns are compared, so this cache serves a single fixed
    // column list, the one FitToColumns passes.
    if (readFrom != g_dbLocal.path() || sizes.size() != columns.size()) {
        sizes.clear();
        for (const auto& [table, column] : columns) sizes << ColumnSize(table, column);
        readFrom = g_dbLocal.path();
    }
    return sizes;
}
}  // namespace

// Cuts each text that is longer than its column, logs each cut and returns their number. The
// origin names the contact in the log.
int FitToColumns(ImportedContact& c, const QString& window, const QString& origin) {
    struct Field {
        QString* text;
        const char *name, *table, *column;
    };
    // The job title stands here twice because it goes to both Contacts and Lookup, and the smaller
    // size decides. With sizes 50 and 30, a title of 60 characters is cut to 50, then to 30, and
    // counts as two cuts.
    const Field fields[] = {
        {&c.m_strFullName, "full name", "Contacts", "FullName"}, {&c.m_strShownName, "shown name", "Contacts", "ShownName"},
        {&c.m_strPrefix, "prefix", "Contacts", "Prefix"},        {&c.m_strFName, "first name", "Contacts", "FName"},
        {&c.m_strMiddle, "middle name", "Contacts", "Middle"},   {&c.m_strLName, "last name", "Contacts", "LName"},
        {&c.m_strSuffix, "suffix", "Contacts", "Suffix"},        {&c.m_strCompName, "company", "Contacts", "CompName"},
        {&c.m_strJobTitle, "job title", "Contacts", "JobTitle"}, {&c.m_strJobTitle, "job title", "Lookup", "Description"},
        {&c.m_strEmail1, "e-mail 1", "CEMail", "Email"},         {&c.m_strEmail2, "e-mail 2", "CEMail", "Email"},
        {&c.m_strEmail3, "e-mail 3", "CEMail", "Email"},
        {&c.m_strHomeStreet, "home street", "CAddress", "Street"}, {&c.m_strHomeCity, "home city", "CAddress", "City"},
        {&c.m_strHomeState, "home state", "CAddress", "State"},   {&c.m_strHomeZip, "home postcode", "CAddress", "Zip"},
        {&c.m_strHomeCountry, "home country", "CAddress", "Country"},
        {&c.m_strWorkStreet, "work street", "CAddress", "Street"}, {&c.m_strWorkCity, "work city", "CAddress", "City"},
        {&c.m_strWorkState, "work state", "CAddress", "State"},   {&c.m_strWorkZip, "work postcode", "CAddress", "Zip"},
        {&c.m_strWorkCountry, "work country", "CAddress", "Country"},
        {&c.m_strBillStreet, "mailing street", "CAddress", "Street"}, {&c.m_strBillCity, "mailing city", "CAddress", "City"},
        {&c.m_strBillState, "mailing state", "CAddress", "State"},   {&c.m_strBillZip, "mailing postcode", "CAddress", "Zip"},
        {&c.m_strBillCountry, "mailing country", "CAddress", "Country"},
        {&c.m_strShipStreet, "shipping street", "CAddress", "Street"}, {&c.m_strShipCity, "shipping city", "CAddress", "City"},
        {&c.m_strShipState, "shipping state", "CAddress", "State"},   {&c.m_strShipZip, "shipping postcode", "CAddress", "Zip"},
        {&c.m_strShipCountry, "shipping country", "CAddress", "Country"},
        {&c.m_strHomePhone, "home phone", "CPhone", "PhoneNum"},   {&c.m_strMobilePhone, "mobile phone", "CPhone", "PhoneNum"},
        {&c.m_strOtherPhone, "other phone", "CPhone", "PhoneNum"}, {&c.m_strWorkPhone, "work phone", "CPhone", "PhoneNum"},
        {&c.m_strFax, "fax", "CPhone", "PhoneNum"},
    };
    // Built at the first call only. It takes just the table and column names, which are literals,
    // and none of the pointers into this call's contact. Its order is that of fields, so one index
    // serves both.
    static const QList<std::pair<const char*, const char*>> columns = [&fields] {
        QList<std::pair<const char*, const char*>> out;
        for (const Field& f : fields) out.append(std::make_pair(f.table, f.column));
        return out;
    }();
    const QList<int>& sizes = fieldSizes(columns);
    int cut = 0;
    for (qsizetype i = 0; i < qsizetype(std::size(fields)); ++i) {
        const Field& f = fields[i];
        const int size = sizes[i];
        // A text never has more characters than UTF-16 units, so one that passes here fits; only
        // the longer ones are counted character by character.
        if (f.text->size() <= size) continue;
        qsizetype characters = 0;
        for (qsizetype i = 0; i < f.text->size(); ++i)
            if (!f.text->at(i).isLowSurrogate()) ++characters;
        if (characters <= size) continue;
        // Logged before the cut, while the original length is still known.
        LogErrors(window + ".PostEntry", vberr::FieldTooSmall,
                  QString("%1%2 of %3 characters cut to %4")
                      .arg(origin.isEmpty() ? QString() : origin + ": ", f.name)
                      .arg(characters)
                      .arg(size));
        *f.text = CutToCharacters(*f.text, size);
        ++cut;
    }
    return cut;
}

// Writes one contact whole or not at all. NoKey and Failed leave nothing of it in the tables, and
// a full disk is raised as an error so that the caller's run stops. The contact itself is changed:
// its texts may be cut, and its key, type, prefix and suffix are set.
WriteResult WriteImportedContact(ImportedContact& c, bool pickLists, const QString& window, ImportBatch* batch,
                                 const QString& origin, int* shortened) {
    QString failure;
    int failureNumber = 0;
    // Comes first, so that the pick-list rows and the contact row are written with the same
    // shortened texts.
    const int cut = FitToColumns(c, window, origin.isEmpty() ? c.m_strShownName : origin);
    if (shortened) *shortened += cut;
    if (batch) batch->open();
    // Pick-list rows written for a contact that is then rolled back are not held as listed.
    struct Done {
        ImportBatch* batch;
        bool written = false;
        // Runs on each way out, exceptions included. It is declared outside the block of the
        // transaction, so a rollback is already done when the batch hears about it.
        ~Done() {
            if (batch) batch->contactDone(written);
        }
    } done{batch};
    {
        dao::Transaction trans(g_dbLocal);
        if (pickLists) jobTitleRule(c.m_strJobTitle, batch);
        // A key known to the batch saves a query; the first contact after a commit asks the
        // database again.
        const std::optional<long> key =
            batch && batch->nextKey() > 0 ? std::optional<long>(batch->nextKey()) : NextContactKey(window);
        if (!key) return WriteResult::NoKey;  // the pick-list rows go back with the transaction
        c.m_lngNewContID = *key;
        c.m_strCType = "I";
        if (pickLists) {
            // Has to happen before postRows, which stores the text that the rule returns.
            c.m_strPrefix = prefixRule("PRE", c.m_strPrefix, batch);
            c.m_strSuffix = prefixRule("SUFF", c.m_strSuffix, batch);
        }
        try {
            postRows(c);
            trans.commit();
            done.written = true;
            // After the largest 32-bit key there is no next one to hand on, so the batch is not
            // told.
            if (batch && *key < std::numeric_limits<qint32>::max()) batch->keyUsed(*key);
        } catch (const std::exception& e) {
            // Kept for later: a box shown in here would hold the transaction open until the user
            // answers.
            failureNumber = ErrNumber(e);
            failure = ErrDescription(e);
        }
    }  // a write that failed is rolled back here, before anything is shown
    // Either part alone is enough, since an error may come without a number or without a text.
    if (failureNumber != 0 || !failure.isEmpty()) {
        LogErrors(window + ".PostEntry", failureNumber, failure);
        // No later contact fits either: the run stops, keeping what it wrote.
        if (failureNumber == vberr::DiskFull || failure.contains("disk is full", Qt::CaseInsensitive))
            RaiseError(vberr::DiskFull, failure);
        if (batch) batch->commit();  // nothing stays pending behind a box
        MsgBox("An un-known error occurred while Posting the information!\nSorry for the inconvenience", vbOKOnly,
               kAppTitle);
        return WriteResult::Failed;
    }
    // May commit the batch. Until it does, Written means that the contact is in the batch, not yet
    // in the file.
    if (batch) batch->written();
    return WriteResult::Written;
}

}  // namespace modImportContact
