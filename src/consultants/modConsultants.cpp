/*
 * Reads and writes the Consultants table and the tables tied to it, copying accepted rows into
 * plain structs and closing the record set before returning. Writes for the consultant record run
 * inside attempt(), which turns an exception into a returned Failure; the reads, AddConsultant and
 * SaveWorkingTime throw instead. The two paged lists work in two steps: a Source says which keys
 * are listed and in what order, then a second function fetches the display rows for some of those
 * keys. Both steps for linked contacts, and LinkOf, use kListedLink so that they agree on which
 * link counts. Addresses, phones and e-mails go through modChildRows, with kChildRows naming the
 * tables.
 */
#include "consultants/modConsultants.h"

#include <QHash>
#include <QStringList>

#include "appointments/modAppts.h"
#include "consultants/modConsultantDialogs.h"
#include "foundation/characters.h"
#include "foundation/keymarks.h"
#include "foundation/linkedrows.h"
#include "foundation/modGeneral.h"
#include "widgets/lookups.h"
#include "foundation/vbformat.h"

namespace modConsultants {

namespace {
// A link listed: it has a contact and a name, and is the contact's first such link.
const char* const kListedLink =
    "r.SubConsultID IS NOT NULL AND r.SubConsultShowName IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "
    "RelateConsult AS d WHERE d.SubConsultID = r.SubConsultID AND d.MasterConsultID = r.MasterConsultID "
    "AND d.SubConsultShowName IS NOT NULL AND d.RefNum < r.RefNum)";
}  // namespace

// The pieces are joined as they stand, so the select list and the joins must each end in white
// space before the keyword that follows. The view word is bound through params and never becomes
// part of the SQL text.
QString ViewSql(const QString& view, QVariantList& params) {
    QString sql = "SELECT " + modConsultantDialogs::ConsultantColumnsSelect() + "FROM Consultants AS c " +
                  modConsultantDialogs::ConsultantColumnsJoins();
    // The match is exact. "All Contacts" leaves params untouched, while a view such as "Default"
    // adds one condition and one value; the two must stay in step, as ViewRows passes both on
    // unchanged.
    if (view != "All Contacts") {
        sql += "WHERE c.Setting = ? ";
        params << view;
    }
    // The key as second sort term gives consultants with the same shown name a fixed order.
    return sql + "ORDER BY " + dao::nameOrderSql("c.ShownName") + ", c.ContID";
}

QVector<ListRow> ViewRows(dao::Database& db, const QString& view, int* counted) {
    QVariantList params;
    const QString sql = ViewSql(view, params);
    dao::Recordset rs = db.openRecordset(sql, params);
    // Read as it streams: counting first would keep every row in the record set as well.
    QVector<ListRow> rows;
    int n = 0;
    for (; !rs.eof(); rs.moveNext()) {
        // Counted before the row is judged: three rows of which one has no shown name give
        // *counted = 3 and two list rows.
        ++n;
        if (rs.isNull("ContID") || rs.text("ShownName").isEmpty()) continue;
        // Filled by position in the order of ListRow's fields. All but the key are strings, so two
        // swapped values would still compile.
        rows.append({long(rs.toLong("ContID")), rs.text("ShownName"), rs.text("JobTitle"), rs.text("PhoneNum"),
                     rs.text("Email"), rs.text("Street"), rs.text("City"), rs.text("State"), rs.text("Zip")});
    }
    rs.close();
    if (counted) *counted = n;
    return rows;
}

long NextConsultantKey(dao::Database& db) { return keymarks::nextKey(db, keymarks::Kind::Consultant); }

// Looks first and inserts only when no row has both the kind and the text. It opens no transaction
// of its own; called from AddConsultant, it runs before that function's commit. Empty text is not
// turned away here, so the caller has to check for it.
void AddLookupItem(dao::Database& db, const QString& kind, const QString& text) {
    dao::Recordset rs =
        db.openRecordset("SELECT ItemID, Description FROM Lookup WHERE ItemID = ? AND Description = ?", {kind, text});
    const bool exists = !rs.eof();
    rs.close();
    if (exists) return;
    db.execute("INSERT INTO Lookup (ItemID, Description) VALUES (?, ?)", {kind, text});
}

// Builds the INSERT from the parts that are filled, then adds the pick-list words, and commits
// last, so the commit is reached only when every step went through. An error is thrown to the
// caller, not returned as a Failure.
long AddConsultant(dao::Database& db, const NewConsultant& c) {
    dao::Transaction trans(db);
    // The key is taken as the row is written, inside the transaction.
    const long key = NextConsultantKey(db);
    // cols and vals grow in step, since values are bound by position. With only first name "Ann"
    // and last name "Lee", cols ends as ContID, Setting, FName, LName, vals holds four values and
    // marks becomes "?, ?, ?, ?".
    QStringList cols = {"ContID", "Setting"};
    QVariantList vals = {qlonglong(key), QString("Default")};
    // The column name goes into the SQL text, so it must be a literal from this function; the
    // value is bound.
    auto put = [&](const char* col, const QString& v) {
        if (v.isEmpty()) return;
        cols << col;
        vals << v;
    };
    put("FullName", c.fullName);
    put("ShownName", c.shownName);
    put("Prefix", c.prefix);
    put("FName", c.first);
    put("Middle", c.middle);
    put("LName", c.last);
    put("Suffix", c.suffix);
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i) marks << "?";
    db.execute("INSERT INTO Consultants (" + cols.join(", ") + ") VALUES (" + marks.join(", ") + ")", vals);
    if (!c.prefix.isEmpty()) AddLookupItem(db, "PRE", c.prefix);
    if (!c.suffix.isEmpty()) AddLookupItem(db, "SUFF", c.suffix);
    trans.commit();
    return key;
}

namespace {
// The order matters: Schedule uses the position in this list as the index of its result, so Monday
// is 0 and Sunday is 6.
const QStringList& weekdays() {
    static const QStringList days = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    return days;
}
}  // namespace

QPair<QString, QString> ScheduleColumns(const QString& day) {
    // An exact, case-sensitive match: "Tuesday" gives "Tue1" and "Tue2", while "tuesday" or "Tue"
    // gives two empty names. SaveWorkingTime puts these names into SQL text, where a column name
    // cannot be bound, so only words from the list may pass.
    if (!weekdays().contains(day)) return {};
    const QString prefix = day.left(3);
    return {prefix + "1", prefix + "2"};
}

QVector<WorkDay> Schedule(dao::Database& db, long consultant) {
    // The result has seven entries even when the consultant has no schedule row; callers can index
    // it by weekday without checking its size.
    QVector<WorkDay> out(7);
    dao::Recordset rs = db.openRecordset("SELECT * FROM ConsSchedule WHERE fkContID = ?", {qlonglong(consultant)});
    if (!rs.eof()) {
        for (int r = 0; r < 7; ++r) {
            const auto cols = ScheduleColumns(weekdays()[r]);
            // A Null column leaves the optional without a value, so callers can tell a time never
            // stored from one stored as empty text.
            if (!rs.isNull(cols.first)) out[r].start = rs.text(cols.first);
            if (!rs.isNull(cols.second)) out[r].end = rs.text(cols.second);
        }
    }
    rs.close();
    return out;
}

void SaveWorkingTime(dao::Database& db, long consultant, const QString& day, const QString& start,
                     const QString& end) {
    const auto cols = ScheduleColumns(day);
    // Checked before the transaction starts, so a wrong day word touches nothing. An empty first
    // name is how ScheduleColumns reports it.
    if (cols.first.isEmpty()) RaiseError(5, "Invalid procedure call or argument");
    // Only the day's two columns are written; in a new row the other days stay empty.
    dao::Transaction trans(db);
    // The update is tried first, and its row count tells whether a schedule row exists. For
    // "Wednesday" it sets Wed1 and Wed2 and leaves the other days as they are.
    const int changed = db.execute("UPDATE ConsSchedule SET " + cols.first + " = ?, " + cols.second +
                                       " = ? WHERE fkContID = ?",
                                   {start, end, qlonglong(consultant)});
    // The values are bound in a different order here: the consultant's key comes first, as
    // fkContID leads the column list.
    if (changed == 0)
        db.execute("INSERT INTO ConsSchedule (fkContID, " + cols.first + ", " + cols.second + ") VALUES (?, ?, ?)",
                   {qlonglong(consultant), start, end});
    trans.commit();
}

// ---- what the consultant record reads and writes ----------------------------------------

namespace {

// Runs a write; its error comes back as the value.
template <class Fn>
Failure attempt(Fn&& write) {
    // A VbError is handed back unchanged, keeping its own number and text. Other standard
    // exceptions get theirs from modGeneral, so callers deal with one error type.
    try {
        write();
        return std::nullopt;
    } catch (const VbError& e) {
        return e;
    } catch (const std::exception& e) {
        return VbError(modGeneral::ErrNumber(e), modGeneral::ErrDescription(e));
    }
}

// No row of the key: another program deleted the consultant.
[[noreturn]] void noCurrentRecord() { linkedrows::raiseGone(linkedrows::Kind::Consultant); }

// These names go into the UPDATE text of SetColumn, so they must match the table's columns
// exactly. A new Column value needs its own case; the return after the switch is only for a value
// outside the enum.
const char* columnName(Column c) {
    switch (c) {
    case Column::FullName: return "FullName";
    case Column::CompName: return "CompName";
    case Column::JobTitle: return "JobTitle";
    case Column::Setting: return "Setting";
    }
    return "";
}

// The consultant's tables. An add for a kind that has a stored row (a box that
// was emptied, which keeps its row, and is typed into again) writes into that
// row instead of adding a second one.
const modChildRows::Side kChildRows{"CAddressConsult", "CPhoneConsult", "CEMailConsult", true};

}  // namespace

// Group stands in brackets in the query because it is a reserved word in SQL.
Profile LoadProfile(dao::Database& db, long consultant) {
    dao::Recordset rs = db.openRecordset(
        "SELECT FullName, ShownName, [Group], CompName, JobTitle, Setting FROM Consultants WHERE ContID = ?",
        {qlonglong(consultant)});
    // Must come before the fields are read: at the end of the set there is no row to read from.
    if (rs.eof()) noCurrentRecord();
    // Filled by position, so the order must follow Profile's fields, which are all strings.
    Profile p{rs.text("FullName"), rs.text("ShownName"), rs.text("Group"),
              rs.text("CompName"), rs.text("JobTitle"),  rs.text("Setting")};
    rs.close();
    return p;
}

Failure SetColumn(dao::Database& db, long consultant, Column column, const QString& value) {
    return attempt([&] {
        const int changed = db.execute(QString("UPDATE Consultants SET %1 = ? WHERE ContID = ?").arg(columnName(column)),
                                       {value, qlonglong(consultant)});
        // An UPDATE that matches no row is not an error by itself, so the count is checked. The
        // raise happens inside attempt() and reaches the caller as a Failure.
        if (changed == 0) noCurrentRecord();
    });
}

QVector<NamedKey> DefaultConsultants(dao::Database& db) {
    dao::Recordset rs = db.openRecordset(
        "SELECT ContID, Setting, ShownName FROM Consultants WHERE Setting = 'Default' ORDER BY ShownName");
    QVector<NamedKey> out;
    // Only a Null name is dropped here; ViewRows also drops an empty one.
    for (; !rs.eof(); rs.moveNext())
        if (!rs.isNull("ShownName")) out.append({long(rs.toLong("ContID")), rs.text("ShownName")});
    rs.close();
    return out;
}

QStringList JobTitles(dao::Database& db) { return modGeneral::PickListWords(db, "TITLE"); }

// AddHistoryItem stamps rows with a day and no time, so items of one day tie on DateStamp and
// RefNum decides: rows 4 and 9 of the same day are listed as 9, then 4.
QVector<HistoryItem> History(dao::Database& db, long consultant) {
    dao::Recordset rs = db.openRecordset(
        "SELECT RefNum, fkContID, NType, TextBody, DateStamp FROM AttachConsult WHERE fkContID = ? "
        "ORDER BY DateStamp DESC, RefNum DESC",
        {qlonglong(consultant)});
    QVector<HistoryItem> out;
    for (; !rs.eof(); rs.moveNext()) {
        if (rs.isNull("RefNum")) continue;
        const QString kind = rs.text("NType");
        // Other kinds are skipped while reading, so a new kind has to be let in here before it can
        // show up.
        if (kind != "C" && kind != "N" && kind != "E") continue;
        // A row without its stamp has no day to be listed under.
        if (rs.isNull("DateStamp")) continue;
        out.append({long(rs.toLong("RefNum")), kind, rs.field("DateStamp"), rs.text("TextBody")});
    }
    rs.close();
    return out;
}

// Adds through an open table rather than an INSERT, because the new row's key is needed
// afterwards. The kind is stored as given; History lists the row only if it is one of the kinds it
// accepts.
Added AddHistoryItem(dao::Database& db, long consultant, const QString& kind, const QString& text, const QDate& day) {
    Added a;
    a.error = attempt([&] {
        dao::Recordset t = db.openTable("AttachConsult");
        t.addNew();
        t.set("TextBody", text);
        t.set("fkContID", qlonglong(consultant));
        t.set("NType", kind);
        // The table has no default stamp: a row without one would never be listed.
        t.set("DateStamp", day);
        t.update();
        // Read after update(), when the row has been written, and before the table is closed.
        a.key = long(t.lastModified());
        t.close();
    });
    // close() can still fail after the key was taken; clearing it keeps the rule that an error
    // comes with key 0.
    if (a.error) a.key = 0;
    return a;
}

// Takes the shared latest-first appointment list and narrows it to one consultant. The day goes in
// as the lowest sort value, not as a condition in where, so where has a single placeholder and
// params a single value.
paged::Source AppointmentsSource(long consultant, const QDate& from) {
    paged::Source s = modAppts::LatestFirst();
    s.where = QStringLiteral("ConsultantID = ?");
    s.params = {qlonglong(consultant)};
    s.sortLowest = from;
    return s;
}

QHash<qlonglong, Appointment> AppointmentsOf(dao::Database& db, const QVector<qlonglong>& keys) {
    QHash<qlonglong, Appointment> out;
    // Without keys the query would contain an empty IN list, which is not valid SQL.
    if (keys.isEmpty()) return out;
    // The contact's shown name comes with its row, not from one lookup per row.
    dao::Recordset rs = db.openRecordset(
        "SELECT a.RefNum, a.Subject, a.DateFrom, a.DateTo, a.TimeFrom, a.TimeTo, c.ShownName FROM Appts AS a "
        "LEFT JOIN Contacts AS c ON c.ContID = a.fkContID WHERE a.RefNum IN (" +
        dao::keyList(keys.constData(), keys.size()) + ")");
    out.reserve(keys.size());
    for (; !rs.eof(); rs.moveNext()) {
        const long key = long(rs.toLong("RefNum"));
        // The query has no ORDER BY; the caller finds each row by key and keeps the order of its
        // own list. The LEFT JOIN keeps an appointment whose contact is missing, and its Null name
        // becomes an empty string.
        out.insert(key, {key, rs.field("DateFrom"), rs.field("DateTo"), rs.field("TimeFrom"), rs.field("TimeTo"),
                         rs.isNull("ShownName") ? QString() : rs.text("ShownName"), rs.text("Subject")});
    }
    rs.close();
    return out;
}

QVector<OpenToDo> OpenToDos(dao::Database& db, long consultant) {
    dao::Recordset rs = db.openRecordset(
        "SELECT RefNum, Subject, fkContID, DueDate, Completed, DueTime FROM ToDoConsultants WHERE fkContID = ? "
        "AND Completed = False ORDER BY DueDate DESC",
        {qlonglong(consultant)});
    QVector<OpenToDo> out;
    for (; !rs.eof(); rs.moveNext()) {
        // Both fields are needed for a line in the list; a missing due date or time is passed on
        // as the field holds it.
        if (rs.isNull("RefNum") || rs.isNull("Subject")) continue;
        out.append({long(rs.toLong("RefNum")), rs.text("Subject"), rs.field("DueDate"), rs.field("DueTime")});
    }
    rs.close();
    return out;
}

// The source is keyed by contact, not by link, which works because kListedLink lets through at
// most one link per contact. The alias r is required, as that condition refers to it.
paged::Source LinkedContactsSource(long consultant) {
    paged::Source s;
    s.from = QStringLiteral("RelateConsult AS r");
    // If links 5 and 8 join the same pair, only 5 is listed; if 5 has a Null name, it does not
    // count and 8 is listed instead. kListedLink has no placeholder, so the consultant's key is
    // the only value to bind.
    s.where = QStringLiteral("r.MasterConsultID = ? AND ") + QLatin1String(kListedLink);
    s.params = {qlonglong(consultant)};
    s.sort = QStringLiteral("r.SubConsultShowName");
    s.key = QStringLiteral("r.SubConsultID");
    s.table = QStringLiteral("RelateConsult");
    s.alsoTables = {QStringLiteral("CPhone"), QStringLiteral("CEMail")};  // the phone and e-mail shown
    return s;
}

QHash<qlonglong, LinkedContact> LinkedContactsOf(dao::Database& db, long consultant, const QVector<qlonglong>& contacts) {
    QHash<qlonglong, LinkedContact> out;
    // As in AppointmentsOf, an empty IN list would not be valid SQL.
    if (contacts.isEmpty()) return out;
    // The home phone and personal e-mail come with the link: one query for the page.
    dao::Recordset rs = db.openRecordset(
        "SELECT r.SubConsultID, r.SubConsultShowName, r.LinkMemo, "
        "(SELECT TOP 1 PhoneNum FROM CPhone WHERE CPhone.fkContID = r.SubConsultID "
        "AND CPhone.fkLookup = 'Home') AS HomePhone, "
        "(SELECT TOP 1 Email FROM CEMail WHERE CEMail.fkContID = r.SubConsultID "
        "AND CEMail.fkLookup = 'Personal') AS PersonalEmail "
        "FROM RelateConsult AS r WHERE r.SubConsultID IN (" + dao::keyList(contacts.constData(), contacts.size()) +
            ") AND r.MasterConsultID = ? AND " + QLatin1String(kListedLink),
        {qlonglong(consultant)});
    out.reserve(contacts.size());
    for (; !rs.eof(); rs.moveNext()) {
        const long contact = long(rs.toLong("SubConsultID"));
        // The same link condition as in LinkedContactsSource gives one row per contact, so no
        // insert replaces an earlier one.
        out.insert(contact, {contact, rs.text("SubConsultShowName"), rs.text("LinkMemo"), rs.text("HomePhone"),
                             rs.text("PersonalEmail")});
    }
    rs.close();
    return out;
}

// Checks that both ends exist, then that no link joins them yet, then copies the contact's name
// into a new row. All of it runs in one transaction inside attempt().
Added LinkContact(dao::Database& db, long consultant, long contact) {
    Added a;
    a.error = attempt([&] {
        dao::Transaction trans(db);
        linkedrows::require(db, linkedrows::Kind::Consultant, consultant);
        linkedrows::require(db, linkedrows::Kind::Contact, contact);
        dao::Recordset had = db.openRecordset(
            "SELECT TOP 1 RefNum FROM RelateConsult WHERE MasterConsultID = ? AND SubConsultID = ?",
            {qlonglong(consultant), qlonglong(contact)});
        const bool linked = !had.eof();
        had.close();
        // Leaves only the lambda, with no error set and key 0. Callers thus tell "linked already"
        // (key 0, no error) from a failure (key 0 with an error).
        if (linked) return;
        // The name the contact is shown under now.
        dao::Recordset name = db.openRecordset("SELECT ShownName FROM Contacts WHERE ContID = ?", {qlonglong(contact)});
        const QString shown = name.eof() ? QString() : name.text("ShownName");
        name.close();
        dao::Recordset t = db.openTable("RelateConsult");
        t.addNew();
        t.set("MasterConsultID", qlonglong(consultant));
        t.set("LinkMemo", QString(""));
        t.set("SubConsultID", qlonglong(contact));
        t.set("SubConsultShowName", shown);
        t.update();
        const long key = long(t.lastModified());
        t.close();
        trans.commit();
        // Given out only after the commit, so a key other than 0 means the link is stored.
        a.key = key;
    });
    if (a.error) a.key = 0;
    return a;
}

// Deletes by the pair of keys, not by one RefNum: removing just the listed link of a contact
// linked twice would bring the second one into the list. Finding nothing to delete is not an
// error.
Failure UnlinkContact(dao::Database& db, long consultant, long contact) {
    return attempt([&] {
        db.execute("DELETE * FROM RelateConsult WHERE MasterConsultID = ? AND SubConsultID = ?",
                   {qlonglong(consultant), qlonglong(contact)});
    });
}

std::optional<Link> LinkOf(dao::Database& db, long consultant, long contact) {
    // The link the record lists for the contact.
    dao::Recordset rs = db.openRecordset(
        "SELECT r.RefNum, r.LinkMemo, r.SubConsultShowName FROM RelateConsult AS r WHERE r.MasterConsultID = ? AND "
        "r.SubConsultID = ? AND " + QLatin1String(kListedLink),
        {qlonglong(consultant), qlonglong(contact)});
    std::optional<Link> out;
    // The key is the link's RefNum, the value SetLinkMemo expects, not the contact's key. The
    // result stays empty when the pair has no link or only links without a name.
    if (!rs.eof()) out = Link{long(rs.toLong("RefNum")), rs.text("LinkMemo"), rs.text("SubConsultShowName")};
    rs.close();
    return out;
}

Failure SetLinkMemo(dao::Database& db, long link, const QString& memo) {
    return attempt([&] {
        // A consultant another program deleted takes no more memos (the layer refuses the
        // change); the contact at the other end may be gone: the memo is kept.
        if (db.execute("UPDATE RelateConsult SET LinkMemo = ? WHERE RefNum = ?", {memo, qlonglong(link)}) == 0)
            RaiseError(vberr::NoCurrentRecord, "No current record.");
    });
}

QVector<FieldValue> FieldValues(dao::Database& db, long consultant) {
    dao::Recordset rs = db.openRecordset(
        "SELECT RefNum, fkContID, fkUserFld, Value FROM ConsCUFldValues WHERE fkContID = ? ORDER BY fkUserFld",
        {qlonglong(consultant)});
    QVector<FieldValue> out;
    // The RefNum kept as key is what DeleteFieldValue takes.
    for (; !rs.eof(); rs.moveNext())
        if (!rs.isNull("fkUserFld")) out.append({long(rs.toLong("RefNum")), rs.text("fkUserFld"), rs.text("Value")});
    rs.close();
    return out;
}

Failure DeleteFieldValue(dao::Database& db, long key) {
    // The row count is ignored, so deleting a value that is already gone counts as success.
    return attempt([&] { db.execute("DELETE * FROM ConsCUFldValues WHERE RefNum = ?", {qlonglong(key)}); });
}

namespace {
// Table and column are chosen by two separate tests that must agree. Any channel other than Phone
// is treated as e-mail in both, so a third channel would need both changed.
QString channelTable(Channel c) { return c == Channel::Phone ? kChildRows.phoneTable : kChildRows.emailTable; }
QString channelColumn(Channel c) { return c == Channel::Phone ? "PhoneNum" : "Email"; }
}  // namespace

QList<QPair<QString, QString>> Addresses(long consultant) {
    return modChildRows::LoadAddresses(kChildRows.addressTable, consultant);
}

// Not wrapped in attempt(): like Addresses, it lets an error from the read reach the caller as an
// exception.
QList<QPair<QString, QString>> Numbers(Channel channel, long consultant) {
    return modChildRows::LoadValues(channelTable(channel), channelColumn(channel), consultant);
}

Failure SaveAddress(long consultant, const QString& kind, const modChildRows::AddressParts& parts, long mode) {
    return attempt([&] {
        // The child-row store is handed an open table for its additions; it is opened and closed
        // here, inside attempt(), so a failure to open it also comes back as a Failure.
        dao::Recordset adder = modGeneral::g_dbLocal.openTable(kChildRows.addressTable);
        modChildRows::SaveAddress(kChildRows, adder, consultant, kind, parts, mode);
        adder.close();
    });
}

Failure SaveNumber(Channel channel, long consultant, const QString& kind, const QString& value, long mode) {
    return attempt([&] {
        dao::Recordset adder = modGeneral::g_dbLocal.openTable(channelTable(channel));
        // Table and column come from the same channel as the adder, so the three always belong
        // together.
        modChildRows::SaveValue(kChildRows, adder, channelTable(channel), channelColumn(channel), consultant, kind,
                                value, mode);
        adder.close();
    });
}

Failure DeleteNumbers(Channel channel, long consultant, const QString& kind) {
    return attempt([&] { modChildRows::DeleteKind(channelTable(channel), consultant, kind); });
}

}  // namespace modConsultants
