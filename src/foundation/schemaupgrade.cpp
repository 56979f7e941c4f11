#include "foundation/schemaupgrade.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <memory>
#include <optional>
#include <sqlite3.h>

#include "foundation/characters.h"
#include "foundation/keptcounts.h"
#include "foundation/keptinfile.h"
#include "foundation/keymarks.h"
#include "foundation/linkedrows.h"
#include "foundation/locks.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"

namespace modGeneral {

using dao::FieldDef;
using dao::FieldType;
using dao::IndexDef;
using dao::TableDef;

namespace {
FieldDef Auto(const QString& n) { return {n, FieldType::AutoNumber, 0, {}}; }
FieldDef Long(const QString& n) { return {n, FieldType::Long, 0, {}}; }
FieldDef Text(const QString& n, int size) { return {n, FieldType::Text, size, {}}; }
FieldDef Memo(const QString& n) { return {n, FieldType::Memo, 0, {}}; }
FieldDef Bool(const QString& n) { return {n, FieldType::Boolean, 0, {}}; }
FieldDef DateF(const QString& n) { return {n, FieldType::Date, 0, {}}; }

// Creates a table and its indexes, skipping any statement that fails.
void createTable(const TableDef& def, const QVector<IndexDef>& indexes) {
    try {
        g_dbLocal.createTable(def);
    } catch (...) {
        ReportCurrentError("modGeneral.CreateTable " + def.name, LogOnly());
        return;  // not created: the probe answers false again at the next start
    }
    for (const IndexDef& ix : indexes) {
        try {
            g_dbLocal.createIndex(def.name, ix);
        } catch (...) {
            ReportCurrentError("modGeneral.CreateTable " + def.name, LogOnly());
        }
    }
}

void addLongColumn(const QString& table, const QString& column) {
    try {
        g_dbLocal.appendField(table, Long(column));
    } catch (...) {
        ReportCurrentError("modGeneral.AddColumn " + table + "." + column, LogOnly());
        return;
    }
    try {
        g_dbLocal.createIndex(table, {column, column, false});
    } catch (...) {
        ReportCurrentError("modGeneral.AddColumn " + table + "." + column, LogOnly());
    }
}

IndexDef Pk(const QString& col) { return {"PrimaryKey", col, true}; }
IndexDef Ix(const QString& col) { return {col, col, false}; }

void CreateConsultantsTable() {
    createTable({"Consultants",
                 {Long("ContID"), Text("FullName", 100), Text("ShownName", 100), Text("Prefix", 20), Text("FName", 30),
                  Text("Middle", 20), Text("LName", 100), Text("CompName", 100), Text("JobTitle", 100),
                  Text("Group", 150), Text("Setting", 10), Text("Suffix", 20), Text("Street", 50), Text("State", 25),
                  Text("City", 35), Text("Zip", 10), Text("Country", 50), Text("Phone", 25), Text("Mobile", 25),
                  Text("Skype", 25), Text("Email", 50)}},
                {Pk("ContID"), Ix("ContID"), Ix("FullName"), Ix("LName")});
}
void CreateRelateConsultTable() {
    createTable({"RelateConsult",
                 {Auto("RefNum"), Long("MasterConsultID"), Text("LinkMemo", 255), Long("SubConsultID"),
                  Text("SubConsultShowName", 100)}},
                {Pk("RefNum"), Ix("MasterConsultID"), Ix("RefNum"), Ix("SubConsultID")});
}
void CreateCProfileImageTable() {
    createTable({"CProfileImage", {Auto("RefNum"), Long("fkContID"), Text("PathToImage", 150), Bool("Active")}},
                {Pk("RefNum"), Ix("fkContID"), Ix("RefNum")});
}
void CreateConsCUFldValuesTable() {
    createTable({"ConsCUFldValues", {Auto("RefNum"), Long("fkContID"), Text("fkUserFld", 100), Text("Value", 100)}},
                {Pk("RefNum"), Ix("RefNum"), Ix("fkContID")});
}
void CreateConsCUserFieldsTable() {
    createTable({"ConsCUserFields", {Auto("RefNum"), Text("Description", 100)}}, {Pk("RefNum"), Ix("RefNum")});
}
void CreateToDoConsultantsTable() {
    createTable({"ToDoConsultants",
                 {Auto("RefNum"), Text("Subject", 255), Long("fkContID"), Long("fkProjID"), DateF("DueDate"),
                  DateF("DueTime"), Memo("TextBody"), Bool("Remind"), Text("RemAmt", 15), Bool("Private"),
                  Bool("Urgent"), Bool("Completed")}},
                {Pk("RefNum"), Ix("RefNum"), Ix("fkContID"), Ix("fkProjID")});
}
void CreateAttachConsultTable() {
    createTable({"AttachConsult",
                 {Auto("RefNum"), Long("fkContID"), Text("NType", 1), Memo("TextBody"), Bool("Fav"), Bool("Priv"),
                  DateF("DateStamp")}},
                {Pk("RefNum"), Ix("fkContID"), Ix("RefNum")});
}
void CreateCAddressConsultTable() {
    createTable({"CAddressConsult",
                 {Auto("RefNum"), Long("fkContID"), Text("fkLookup", 100), Text("Street", 50), Text("City", 35),
                  Text("State", 25), Text("Zip", 10), Text("Country", 50)}},
                {Pk("RefNum"), Ix("fkContID"), Ix("RefNum")});
}
void CreateCEMailConsultTable() {
    createTable({"CEmailConsult", {Auto("RefNum"), Long("fkContID"), Text("fkLookup", 100), Text("Email", 50)}},
                {Pk("RefNum"), Ix("fkContID"), Ix("RefNum")});
}
void CreateCPhoneConsultTable() {
    createTable({"CPhoneConsult", {Auto("RefNum"), Long("fkContID"), Text("fkLookup", 100), Text("PhoneNum", 25)}},
                {Pk("RefNum"), Ix("fkContID"), Ix("RefNum"), Ix("PhoneNum")});
}
void CreateConsScheduleTable() {
    TableDef t{"ConsSchedule", {Auto("RefNum"), Long("fkContID")}};
    for (const char* day : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}) {
        t.fields.push_back(Text(QString(day) + "1", 8));
        t.fields.push_back(Text(QString(day) + "2", 8));
    }
    createTable(t, {Pk("RefNum"), Ix("fkContID"), Ix("RefNum")});
}
void CreateCServicesTable() {
    createTable({"CServices",
                 {Auto("RefNum"), Long("fkContID"), Text("ServiceType", 10), Text("Service", 100),
                  Memo("ServiceDescription")}},
                {Pk("RefNum"), Ix("fkContID"), Ix("ServiceType")});
}
void CreateCApptServicesTable() {
    createTable({"CApptServices", {Long("ApptRefNum"), Long("fkContID"), Long("ApptCode")}},
                {Ix("ApptRefNum"), Ix("fkContID"), Ix("ApptCode")});
}
void CreateCApptStatusTable() {
    createTable({"CApptStatus", {Auto("StatusRefNum"), Text("Description", 100)}}, {Ix("StatusRefNum")});
}
void CreateSecurityTable() {
    createTable({"Security", {Auto("RefNum"), Text("UserName", 50), Text("Password", 50)}},
                {Pk("RefNum"), Ix("RefNum")});
}

QString firstText(const QString& sql, const QString& arg = QString()) {
    sqlite3_stmt* st = nullptr;
    const QByteArray q = sql.toUtf8();
    if (sqlite3_prepare_v2(g_dbLocal.handle(), q.constData(), q.size(), &st, nullptr) != SQLITE_OK) return QString();
    const QByteArray a = arg.toUtf8();
    if (!arg.isNull()) sqlite3_bind_text(st, 1, a.constData(), a.size(), SQLITE_TRANSIENT);
    QString out;
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
        out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
}

// The company address was delivered as a Memo; it is a text of 255 characters. The table
// is rebuilt with that column, in one transaction, only when the column is declared as this
// program declares a Memo and every stored address fits: otherwise the file stays as it is.
void NarrowCompanyAddress() {
    if (!g_dbLocal.isOpen() || g_dbLocal.inTransaction()) return;
    QString table;
    for (const QString& t : g_dbLocal.tableNames())
        if (t.compare("Company", Qt::CaseInsensitive) == 0) table = t;
    if (table.isEmpty()) return;
    const QString create = firstText("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?", table);
    const QString memo = "\"Address\" LONGTEXT COLLATE NOCASE";
    if (create.count(memo) != 1) return;
    const QString quoted = "\"" + QString(table).replace('"', "\"\"") + "\"";
    if (firstText("SELECT COUNT(*) FROM " + quoted + " WHERE length(\"Address\") > 255").toInt() != 0) return;
    const int open = create.indexOf('(');
    if (open < 0) return;
    const QString fresh = "\"" + QString(table + "__vk_new").replace('"', "\"\"") + "\"";
    QString rebuilt = "CREATE TABLE " + fresh + " " + create.mid(open);
    rebuilt.replace(memo, "\"Address\" VARCHAR(255) COLLATE NOCASE CHECK (length(\"Address\") <= 255)");
    QStringList script{"BEGIN", rebuilt, "INSERT INTO " + fresh + " SELECT * FROM " + quoted, "DROP TABLE " + quoted,
                       "ALTER TABLE " + fresh + " RENAME TO " + quoted};
    {
        sqlite3_stmt* st = nullptr;
        const QByteArray q("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL");
        if (sqlite3_prepare_v2(g_dbLocal.handle(), q.constData(), q.size(), &st, nullptr) == SQLITE_OK) {
            const QByteArray a = table.toUtf8();
            sqlite3_bind_text(st, 1, a.constData(), a.size(), SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW)
                script << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
        }
    }
    script << "COMMIT";
    try {
        g_dbLocal.executeNative(script.join(";\n"));
    } catch (...) {
        try {
            g_dbLocal.executeNative("ROLLBACK");
        } catch (...) {
        }
        throw;
    }
}

// Every index the program's queries rely on, by table: those of the delivered
// file, those the upgrade gives its own tables, and those added since. A file
// made by an older build, or copied from elsewhere, may lack some of them.
struct KnownIndex {
    const char* table;
    const char* name;
    const char* fields;
    bool primary;
    const char* where = "";  // a partial index's condition
};
const KnownIndex kIndexes[] = {
    {"Contacts", "PrimaryKey", "ContID", true}, {"Contacts", "ShownName", "ShownName", false},
    {"Contacts", "FullName", "FullName", false}, {"Contacts", "LName", "LName", false},
    {"Contacts", "Setting", "Setting", false}, {"Contacts", "SettingContID", "Setting,ContID", false},
    {"Contacts", "SettingShownName", "Setting,ShownName,ContID", false},
    {"Contacts", "ShownNameContID", "ShownName,ContID", false},
    // The lists' order of names, accents folded ("~": dao::nameOrderSql), by SQLite's own
    // functions so that every program's writes keep them in order; the name last, so a
    // list's keys come from the index alone.
    {"Contacts", "SettingNameOrder", "Setting,~ShownName,ContID,ShownName", false},
    {"Contacts", "NameOrder", "~ShownName,ContID,ShownName", false},
    {"CAddress", "PrimaryKey", "RefNum", true}, {"CAddress", "fkContID", "fkContID", false},
    // A contact's first phone and e-mail of a kind (the record's related contacts, the home
    // page's names), one look-up each from the index alone.
    {"CPhone", "PrimaryKey", "RefNum", true}, {"CPhone", "fkContID", "fkContID", false},
    {"CPhone", "ByKind", "fkContID,fkLookup,RefNum,PhoneNum", false},
    {"CEMail", "PrimaryKey", "RefNum", true}, {"CEMail", "fkContID", "fkContID", false},
    {"CEMail", "ByKind", "fkContID,fkLookup,RefNum,Email", false},
    {"CComments", "PrimaryKey", "RefNum", true}, {"CComments", "fkContID", "fkContID", false},
    {"CUserFields", "PrimaryKey", "RefNum", true},
    {"CUFldValues", "PrimaryKey", "RefNum", true}, {"CUFldValues", "fkContID", "fkContID", false},
    {"CUFldValues", "fkUserFld", "fkUserFld", false},
    {"RelateCont", "PrimaryKey", "RefNum", true}, {"RelateCont", "MasterContID", "MasterContID", false},
    {"RelateCont", "SubContID", "SubContID", false},
    // The contact record's related contacts in name order, ties in the order linked, from the
    // index alone: a contact with thousands of links lists them without a sort.
    {"RelateCont", "MasterByName", "MasterContID,SubContShowName,RefNum,SubContID,LinkMemo", false},
    {"SMSHistory", "ContID", "ContID", false},
    // A contact's messages of a period in the order sent, read a page at a time.
    {"SMSHistory", "ContSent", "ContID,DateTimeSent", false},
    {"SMSTemplates", "Description", "Description", false},
    {"Lookup", "ItemID", "ItemID", false},
    {"Projects", "PrimaryKey", "ProjID", true}, {"Projects", "PName", "PName", false},
    {"Projects", "Status", "Status", false}, {"Projects", "SettingPName", "Setting,PName,ProjID", false},
    {"Projects", "PNameProjID", "PName,ProjID,Status", false},
    // The same in the names' order, as the contacts' (above).
    {"Projects", "SettingNameOrder", "Setting,~PName,ProjID,PName", false},
    {"Projects", "NameOrder", "~PName,ProjID,Status,PName", false},
    // The home page's projects, from the index alone: only the rows it lists.
    {"Projects", "OpenByName", "PName,ProjID,Status", false,
     "Status IS NULL OR Status COLLATE BINARY NOT IN ('Complete', 'Closed')"},
    {"Projects", "OpenByNameOrder", "~PName,ProjID,Status,PName", false,
     "Status IS NULL OR Status COLLATE BINARY NOT IN ('Complete', 'Closed')"},
    {"PComments", "PrimaryKey", "RefNum", true}, {"PComments", "fkProjID", "fkProjID", false},
    {"PUserFields", "PrimaryKey", "RefNum", true},
    {"PUFldValues", "PrimaryKey", "RefNum", true}, {"PUFldValues", "fkProjID", "fkProjID", false},
    {"PUFldValues", "fkUserFld", "fkUserFld", false},
    // The project query: a field's values in order with their projects, from the index alone.
    {"PUFldValues", "FieldValue", "fkUserFld,Value,fkProjID", false},
    {"RelateProject", "PrimaryKey", "RefNum", true}, {"RelateProject", "fkProjID", "fkProjID", false},
    {"RelateProject", "fkContID", "fkContID", false},
    {"Attach", "PrimaryKey", "RefNum", true}, {"Attach", "fkContID", "fkContID", false},
    {"Attach", "fkProjID", "fkProjID", false}, {"Attach", "DateStamp", "DateStamp", false},
    {"Attach", "GeneralNotes", "NType", false, "fkContID <= 0 AND fkProjID <= 0"},
    // A contact's or project's notes and calls newest first, read a page at a time from the index.
    {"Attach", "ContByStamp", "fkContID,DateStamp,RefNum,NType", false},
    {"Attach", "ProjByStamp", "fkProjID,DateStamp,RefNum,NType", false},
    {"ToDo", "PrimaryKey", "RefNum", true}, {"ToDo", "fkContID", "fkContID", false},
    {"ToDo", "fkProjID", "fkProjID", false}, {"ToDo", "DueDate", "DueDate", false},
    {"ToDo", "Completed", "Completed", false},
    // A contact's open to-dos, and every open public one, in due order: without them a
    // large file reads every open to-do for one contact's record.
    {"ToDo", "ContCompleted", "fkContID,Completed,DueDate", false},
    // The same for a project's record: without it SQLite reads a project's open to-dos from
    // every open to-do (the index of Completed alone).
    {"ToDo", "ProjCompleted", "fkProjID,Completed,DueDate", false},
    // Both also hold the one column more the home page lists, so that it reads them from the index alone;
    // the key before it, as the home page pages its to-dos in due order, then by key.
    {"ToDo", "OpenByDue", "Completed,Private,DueDate,DueTime,RefNum,Subject", false},
    // The to-dos without a subject, which the list counts apart: few, so counted at once.
    {"ToDo", "NoSubject", "RefNum", false, "Subject IS NULL"},
    {"Appts", "PrimaryKey", "RefNum", true}, {"Appts", "fkContID", "fkContID", false},
    {"Appts", "fkProjID", "fkProjID", false}, {"Appts", "DateFrom", "DateFrom", false},
    // The calendar's month, week and day read their columns from this index alone.
    {"Appts", "Calendar", "DateFrom,TimeFrom,TimeTo,DateTo,fkContID,fkProjID,Subject", false},
    // The home page's public appointments of a period, newest first, from the index alone.
    {"Appts", "PublicByDate", "Private,DateFrom,TimeFrom", false},
    {"Appts", "ConsultantID", "ConsultantID", false}, {"Appts", "StatusRefNum", "StatusRefNum", false},
    // A consultant's appointments from a day on, latest first, read from the index alone.
    {"Appts", "ConsultantDate", "ConsultantID,DateFrom,TimeFrom,TimeTo,DateTo,fkContID,Subject", false},
    // The consultant record's appointments, read a page at a time latest first, then by key.
    {"Appts", "ConsultantByStart", "ConsultantID,DateFrom,TimeFrom,RefNum", false},
    {"Remind", "PrimaryKey", "RefNum", true}, {"Remind", "RemDate", "RemDate", false},
    {"Remind", "fkToDoID", "fkToDoID", false}, {"Remind", "fkApptID", "fkApptID", false},
    {"Remind", "fkToDoCons", "fkToDoCons", false},
    {"BanExternalID", "ExternalID", "ExternalID", false},
    {"Consultants", "PrimaryKey", "ContID", true}, {"Consultants", "ContID", "ContID", false},
    {"Consultants", "FullName", "FullName", false}, {"Consultants", "LName", "LName", false},
    // One visibility's consultants in name order, and every consultant in name order (the list and the switcher).
    {"Consultants", "SettingShownName", "Setting,ShownName,ContID", false},
    {"Consultants", "ShownNameContID", "ShownName,ContID", false},
    // The same in the names' order, as the contacts' (above).
    {"Consultants", "SettingNameOrder", "Setting,~ShownName,ContID,ShownName", false},
    {"Consultants", "NameOrder", "~ShownName,ContID,ShownName", false},
    {"RelateConsult", "PrimaryKey", "RefNum", true}, {"RelateConsult", "MasterConsultID", "MasterConsultID", false},
    {"RelateConsult", "RefNum", "RefNum", false}, {"RelateConsult", "SubConsultID", "SubConsultID", false},
    // The consultant record's linked contacts, read a page at a time in name order.
    {"RelateConsult", "MasterByName", "MasterConsultID,SubConsultShowName,SubConsultID", false},
    {"CProfileImage", "PrimaryKey", "RefNum", true}, {"CProfileImage", "fkContID", "fkContID", false},
    {"CProfileImage", "RefNum", "RefNum", false},
    {"ConsCUFldValues", "PrimaryKey", "RefNum", true}, {"ConsCUFldValues", "RefNum", "RefNum", false},
    {"ConsCUFldValues", "fkContID", "fkContID", false},
    {"ConsCUserFields", "PrimaryKey", "RefNum", true}, {"ConsCUserFields", "RefNum", "RefNum", false},
    {"ToDoConsultants", "PrimaryKey", "RefNum", true}, {"ToDoConsultants", "RefNum", "RefNum", false},
    {"ToDoConsultants", "fkContID", "fkContID", false}, {"ToDoConsultants", "fkProjID", "fkProjID", false},
    {"AttachConsult", "PrimaryKey", "RefNum", true}, {"AttachConsult", "fkContID", "fkContID", false},
    {"AttachConsult", "RefNum", "RefNum", false},
    {"CAddressConsult", "PrimaryKey", "RefNum", true}, {"CAddressConsult", "fkContID", "fkContID", false},
    {"CAddressConsult", "RefNum", "RefNum", false},
    {"CEmailConsult", "PrimaryKey", "RefNum", true}, {"CEmailConsult", "fkContID", "fkContID", false},
    {"CEmailConsult", "RefNum", "RefNum", false},
    {"CPhoneConsult", "PrimaryKey", "RefNum", true}, {"CPhoneConsult", "fkContID", "fkContID", false},
    {"CPhoneConsult", "RefNum", "RefNum", false}, {"CPhoneConsult", "PhoneNum", "PhoneNum", false},
    {"ConsSchedule", "PrimaryKey", "RefNum", true}, {"ConsSchedule", "fkContID", "fkContID", false},
    {"ConsSchedule", "RefNum", "RefNum", false},
    {"CServices", "PrimaryKey", "RefNum", true}, {"CServices", "fkContID", "fkContID", false},
    {"CServices", "ServiceType", "ServiceType", false},
    {"CApptServices", "ApptRefNum", "ApptRefNum", false}, {"CApptServices", "fkContID", "fkContID", false},
    {"CApptServices", "ApptCode", "ApptCode", false},
    {"CApptStatus", "StatusRefNum", "StatusRefNum", false},
    {"Security", "PrimaryKey", "RefNum", true}, {"Security", "RefNum", "RefNum", false},
    {"NamedRows", "PrimaryKey", "TableName", true},
    {"HighKeys", "PrimaryKey", "TableName", true},
};

// Indexes that have gained columns since a file may have been given them: one
// with fewer columns is made again.
bool hasGrown(const KnownIndex& ix) {
    static const char* const grown[][2] = {
        {"ToDo", "OpenByDue"}, {"Projects", "PNameProjID"}, {"Appts", "ConsultantDate"}};
    for (const auto& g : grown)
        if (qstrcmp(g[0], ix.table) == 0 && qstrcmp(g[1], ix.name) == 0) return true;
    return false;
}

void remakeIfGrown(const QString& table, const KnownIndex& ix) {
    if (!hasGrown(ix)) return;
    try {
        const QString now = g_dbLocal.indexFields(table, QLatin1String(ix.name));
        if (now.isEmpty() || now.compare(QLatin1String(ix.fields), Qt::CaseInsensitive) == 0) return;
        g_dbLocal.dropIndex(table, QLatin1String(ix.name));
        try {
            g_dbLocal.createIndex(table, {ix.name, ix.fields, ix.primary, ix.where});
        } catch (...) {
            g_dbLocal.createIndex(table, {ix.name, now, ix.primary, ix.where});  // keep what there was
        }
    } catch (...) {
        ReportCurrentError("modGeneral.CreateMissingIndexes " + table + "." + QLatin1String(ix.name), LogOnly());
    }
}

// An index in the names' order evaluates its expression for every row: tens of seconds on
// a file of a million contacts, so it is made as part of the work the user is shown.
bool inNameOrder(const KnownIndex& ix) { return QByteArray(ix.fields).contains('~'); }

// One step for each index in the names' order that the file lacks (a file of an earlier
// release, or one another program dropped). Read inside the caller's read.
QList<indexorder::Step> missingNameOrderIndexes() {
    QList<indexorder::Step> out;
    const QStringList tables = g_dbLocal.tablesPresent();
    QHash<QString, QStringList> indexesOf;
    for (const KnownIndex& ix : kIndexes) {
        if (!inNameOrder(ix)) continue;
        const QString table = QLatin1String(ix.table);
        if (!tables.contains(table, Qt::CaseInsensitive)) continue;
        if (!indexesOf.contains(table)) indexesOf.insert(table, g_dbLocal.indexNames(table));
        if (indexesOf.value(table).contains(QLatin1String(ix.name), Qt::CaseInsensitive)) continue;
        out.append({table, {g_dbLocal.createIndexSql(table, {ix.name, ix.fields, ix.primary, ix.where})}, {}});
    }
    return out;
}

// Creates the indexes of kIndexes a table lacks. One that cannot be made (a
// unique key over duplicates, a column the file does not have) is left out:
// the queries still run, only slower.
void CreateMissingIndexes() {
    if (!g_dbLocal.isOpen()) return;
    // The indexes each table has, read first in one read of the file (not two reads a
    // table); what is missing is made after it.
    QHash<QString, QStringList> indexesOf;  // the tables the file has, with their indexes
    {
        const dao::ReadTransaction look(g_dbLocal);
        const QStringList tables = g_dbLocal.tablesPresent();
        for (const KnownIndex& ix : kIndexes) {
            const QString t = QLatin1String(ix.table);
            if (!indexesOf.contains(t) && tables.contains(t, Qt::CaseInsensitive))
                indexesOf.insert(t, g_dbLocal.indexNames(t));
        }
    }
    for (const KnownIndex& ix : kIndexes) {
        if (inNameOrder(ix)) continue;  // made where the user sees it (PutIndexesInOrder)
        const QString table = QLatin1String(ix.table);
        const auto found = indexesOf.constFind(table);
        if (found == indexesOf.constEnd()) continue;
        const QStringList& have = *found;
        if (have.contains(QLatin1String(ix.name), Qt::CaseInsensitive)) {
            remakeIfGrown(table, ix);
            continue;
        }
        try {
            g_dbLocal.createIndex(table, {ix.name, ix.fields, ix.primary, ix.where});
        } catch (...) {
            ReportCurrentError("modGeneral.CreateMissingIndexes " + table + "." + QLatin1String(ix.name), LogOnly());
        }
    }
}
std::function<void(const UpgradeProgress&)>& progressHandler() {
    static std::function<void(const UpgradeProgress&)> fn;
    return fn;
}

void showProgress(const UpgradeProgress& p) {
    if (progressHandler()) {
        progressHandler()(p);
        return;
    }
    // The status line says it meanwhile, then what it said before (a restore's own text).
    static QString before;
    static bool shown = false;
    if (p.done < p.total) {
        if (!shown) before = StatusText();
        shown = true;
        ShowStatus(p.text, true);
    } else if (shown) {
        shown = false;
        ShowStatus(before, false);
    }
}

// Brings the file's indexes to indexorder::kCurrent (see schemaupgrade.h), once: the file's
// mark says how far they are. On a large file this takes a while, so the user sees it,
// and each step is its own short write. What stops it is told; the mark stays where it
// was, and the next start-up does the work again.
void PutIndexesInOrder() {
    if (!g_dbLocal.isOpen() || g_dbLocal.isReadOnly()) return;
    QList<indexorder::Step> steps;
    int have = 0;
    try {
        const dao::ReadTransaction look(g_dbLocal);
        if (!g_dbLocal.tableExists("NamedRows")) return;  // no place for the mark: next start
        have = keptinfile::indexOrder(g_dbLocal);
        for (int v = have + 1; v <= indexorder::kCurrent; ++v) steps << indexorder::stepsTo(g_dbLocal, v);
        steps << missingNameOrderIndexes();
    } catch (...) {
        // Unread, not "in order" nor "out of order": nothing is written now.
        ReportCurrentError("modGeneral.UpdateDatabase IndexOrder", LogOnly());
        return;
    }
    const bool marking = have < indexorder::kCurrent;
    if (steps.isEmpty() && !marking) return;
    const QString text = "Putting the database's indexes in order, once only";
    const int total = int(steps.size()) + (marking ? 1 : 0);  // the mark's write last
    int done = 0;
    try {
        for (const indexorder::Step& step : steps) {
            showProgress({text + ": " + step.what, done, total});
            // Asked in short reads of its own: an index in order already is left as it is.
            if (step.needed && !step.needed(g_dbLocal)) {
                ++done;
                continue;
            }
            Stopwatch took;
            took.start();
            {
                dao::Transaction t(g_dbLocal);
                for (const QString& sql : step.sql) g_dbLocal.executeNative(sql);
                t.commit();
            }
            ++done;
            // Another program that waited for the step looks again only every so often (up to
            // 100 ms apart): the next step waits as long, else it takes the file first again.
            SteadySleep(std::clamp<qint64>(took.elapsed(), 0, 100));
        }
        if (marking) {
            showProgress({text, done, total});
            dao::Transaction t(g_dbLocal);
            keptinfile::setIndexOrder(g_dbLocal, indexorder::kCurrent);
            t.commit();
            ++done;
        }
    } catch (...) {
        showProgress({QString(), total, total});
        ReportCurrentError("modGeneral.UpdateDatabase IndexOrder",
                           Apology("The database's indexes could not be put in order. Velkor Contact Manager "
                                   "tries again at its next start."));
        return;
    }
    showProgress({QString(), total, total});
}

QString quotedName(const QString& name) { return '"' + QString(name).replace('"', "\"\"") + '"'; }

// Raises what ended a statement of the index work that did not run to its end.
[[noreturn]] void raiseStatementError(int rc, const QString& why) {
    if (dao::isLock(rc)) dao::raiseLocked();
    RaiseError(vberr::NotSupported, why);
}

// The columns of `table` among `columns` that hold, in some row, text beyond ASCII (or a NUL
// within it): only there may the earlier order of NOCASE and SQLite's differ. Read by ranges
// of rowids, each a short read of its own, so another program writes between them; a
// column found is not read further. None when the table has no rowid to read it by.
std::optional<QSet<QString>> textBeyondAscii(dao::Database& db, const QString& table, QStringList columns) {
    constexpr int kSliceRows = 20000;
    QSet<QString> found;
    qint64 last = 0;
    for (bool first = true; !columns.isEmpty(); first = false) {
        QString flags;
        for (int c = 0; c < columns.size(); ++c) {
            const QString col = quotedName(columns[c]);
            flags += ", length(CAST(" + col + " AS BLOB)) <> length(" + col + ") AS f" + QString::number(c);
        }
        QString maxes;
        for (int c = 0; c < columns.size(); ++c) maxes += ", max(f" + QString::number(c) + ")";
        const QByteArray q = ("SELECT max(r)" + maxes + " FROM (SELECT rowid AS r" + flags + " FROM main." +
                              quotedName(table) + (first ? QString() : QStringLiteral(" WHERE rowid > ?")) +
                              " ORDER BY rowid LIMIT " + QString::number(kSliceRows) + ")")
                                 .toUtf8();
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db.handle(), q.constData(), q.size(), &st, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            if (dao::isLock(rc)) dao::raiseLocked();
            return std::nullopt;  // a table without rowid: its indexes are rebuilt
        }
        if (!first) sqlite3_bind_int64(st, 1, last);
        rc = sqlite3_step(st);
        if (rc != SQLITE_ROW) {
            const QString why = QString::fromUtf8(sqlite3_errmsg(db.handle()));
            sqlite3_finalize(st);
            raiseStatementError(rc, why);
        }
        const bool rows = sqlite3_column_type(st, 0) != SQLITE_NULL;
        last = sqlite3_column_int64(st, 0);
        QStringList left;
        for (int c = 0; c < columns.size(); ++c) {
            if (sqlite3_column_int(st, c + 1) != 0) found.insert(columns[c]);
            else left << columns[c];
        }
        sqlite3_finalize(st);
        if (!rows) break;
        columns = left;
    }
    return found;
}

// An index of the file, as the version 1 work sees it: the columns whose text it orders by
// NOCASE, and how many of its keys are expressions (written in `sql`); `known` is false when
// one of those is not a names' order (whose column is then among `columns`).
struct NocaseIndex {
    QString table, name, sql;
    QStringList columns;
    int expressions = 0;
    bool byNocase = false;  // a key of it is ordered by NOCASE
    bool known = true;
};

// The columns the names' orders in an index's statement are made of; false when an
// expression there is another.
bool nameOrderColumnsOf(const QString& sql, int expressions, QStringList& columns) {
    int seen = 0;
    for (qsizetype at = sql.indexOf(QLatin1String("(CASE WHEN ")); at >= 0;
         at = sql.indexOf(QLatin1String("(CASE WHEN "), at)) {
        const QString column = dao::nameOrderColumnAt(sql, at);
        if (column.isEmpty()) return false;
        columns << (column.startsWith('"') ? column.mid(1, column.size() - 2).replace("\"\"", "\"") : column);
        ++seen;
        at += dao::nameOrderSql(column).size();
    }
    return seen == expressions;
}

// Every index of the file that orders text by NOCASE (whoever made it). The program once
// ordered NOCASE its own way (every letter folded); every other program that writes the
// file orders by SQLite's own, so an index holding both orders makes a list repeat or skip
// names. The two orders differ only where a text goes beyond ASCII: an index whose texts
// are all ASCII is in order already and is left as it is (a table's rows are read for that
// once, in short reads, just before its first index's step). Each other index is rebuilt
// in a write of its own.
QList<indexorder::Step> reindexNocase(dao::Database& db) {
    QList<NocaseIndex> indexes;
    sqlite3_stmt* st = nullptr;
    const QByteArray q(
        "SELECT m.tbl_name, m.name, m.sql, x.name, x.cid, upper(x.coll) = 'NOCASE' "
        "FROM main.sqlite_master AS m, pragma_index_xinfo(m.name, 'main') AS x "
        "WHERE m.type = 'index' AND x.key = 1 ORDER BY m.tbl_name, m.name, x.seqno");
    int rc = sqlite3_prepare_v2(db.handle(), q.constData(), q.size(), &st, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto text = [st](int c) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))); };
        const QString name = text(1);
        if (indexes.isEmpty() || indexes.last().name != name) indexes.append({text(0), name, text(2), {}, 0, false, true});
        NocaseIndex& ix = indexes.last();
        const bool byNocase = sqlite3_column_int(st, 5) != 0;
        ix.byNocase = ix.byNocase || byNocase;
        if (sqlite3_column_int(st, 4) == -2) ++ix.expressions;
        else if (byNocase && sqlite3_column_type(st, 3) != SQLITE_NULL) ix.columns << text(3);
        rc = SQLITE_OK;
    }
    const int ended = rc;
    const QString why = QString::fromUtf8(sqlite3_errmsg(db.handle()));
    sqlite3_finalize(st);
    if (ended != SQLITE_DONE) raiseStatementError(ended, why);
    indexes.removeIf([](const NocaseIndex& ix) { return !ix.byNocase; });

    QHash<QString, QStringList> columnsOf;  // per table, every column its indexes order
    for (NocaseIndex& ix : indexes) {
        if (ix.expressions > 0) ix.known = nameOrderColumnsOf(ix.sql, ix.expressions, ix.columns);
        ix.columns.removeDuplicates();
        QStringList& all = columnsOf[ix.table];
        for (const QString& c : std::as_const(ix.columns))
            if (!all.contains(c)) all << c;
    }
    // What each table's rows hold, read once for all its indexes when the first is reached.
    using Found = std::optional<QSet<QString>>;
    QHash<QString, std::shared_ptr<std::optional<Found>>> read;
    QList<indexorder::Step> out;
    for (const NocaseIndex& ix : std::as_const(indexes)) {
        // Named with its schema: a bare name is taken for a collation's first.
        indexorder::Step step{ix.table, {"REINDEX main." + quotedName(ix.name)}, {}};
        if (ix.known) {
            std::shared_ptr<std::optional<Found>>& tableRead = read[ix.table];
            if (!tableRead) tableRead = std::make_shared<std::optional<Found>>();
            step.needed = [table = ix.table, columns = ix.columns, tableRead, all = columnsOf.value(ix.table)](dao::Database& on) {
                if (!tableRead->has_value()) *tableRead = textBeyondAscii(on, table, all);
                const Found& found = **tableRead;
                if (!found) return true;
                for (const QString& c : columns)
                    if (found->contains(c)) return true;
                return false;
            };
        }
        out.append(step);
    }
    return out;
}
}  // namespace

void RecountNamedRows() {
    if (!TableExists("NamedRows")) return;
    dao::Transaction t(g_dbLocal);
    keptinfile::recount(g_dbLocal);
    t.commit();
}

QStringList MissingBaseTables(dao::Database& db) {
    // The delivered tables and the column each is keyed or looked up by.
    static const QList<QPair<const char*, const char*>> base = {
        {"Contacts", "ContID"},     {"CAddress", "RefNum"},         {"CPhone", "RefNum"},
        {"CEMail", "RefNum"},       {"CComments", "RefNum"},        {"CUserFields", "RefNum"},
        {"CUFldValues", "RefNum"},  {"RelateCont", "RefNum"},       {"SMSHistory", "ContID"},
        {"SMSTemplates", "Description"}, {"Lookup", "ItemID"},      {"Projects", "ProjID"},
        {"PComments", "RefNum"},    {"PUserFields", "RefNum"},      {"PUFldValues", "RefNum"},
        {"RelateProject", "RefNum"}, {"Attach", "RefNum"},          {"ToDo", "RefNum"},
        {"Appts", "RefNum"},        {"Remind", "RefNum"},           {"Company", "CompName"},
        {"ExternalDatabase", "ExternalDatabase"}, {"BanExternalID", "ExternalID"}, {"ErrLog", "ModName"},
    };
    QStringList missing;
    // One read of the file for the whole look, not one per table.
    const dao::ReadTransaction look(db);
    const QStringList tables = db.tableNames();
    for (const auto& [table, key] : base) {
        bool found = false;
        for (const QString& t : tables) found = found || t.compare(table, Qt::CaseInsensitive) == 0;
        if (!found) missing << table;
        else if (!db.fieldExists(table, key)) missing << QString(table) + "." + key;
    }
    return missing;
}

QString NotVelkorDatabaseText(const QString& path, const QStringList& missing) {
    const QString first = missing.value(0);
    const QString lacks = first.contains('.') ? "table '" + first.section('.', 0, 0) + "' has no column '" +
                                                    first.section('.', 1) + "'"
                                              : "it has no table '" + first + "'";
    return "The file '" + QDir::toNativeSeparators(path) + "' is not a Velkor Contact Manager database (" + lacks +
           ").";
}

bool TableExists(const QString& name) { return g_dbLocal.isOpen() && g_dbLocal.tableExists(name); }
bool FieldExists(const QString& table, const QString& field) {
    return g_dbLocal.isOpen() && g_dbLocal.fieldExists(table, field);
}

void UpdateDatabase() {
    // Adding tables to another program's file, or to an empty one, would pass it off as ours.
    if (g_dbLocal.isOpen()) {
        const QStringList missing = MissingBaseTables(g_dbLocal);
        if (!missing.isEmpty()) RaiseError(vberr::NotADatabase, NotVelkorDatabaseText(g_dbLocal.path(), missing));
    }
    // Which tables the file has is read once, and again after each table made here
    // (not once a table asked for): a file that lacks none is looked at in one read.
    QStringList tables;
    bool tablesRead = false;
    auto ensure = [&](const char* table, void (*create)()) {
        if (!tablesRead) tables = g_dbLocal.isOpen() ? g_dbLocal.tablesPresent(&tablesRead) : QStringList();
        if (tables.contains(QLatin1String(table), Qt::CaseInsensitive)) return;
        create();
        tablesRead = false;
    };
    ensure("Consultants", CreateConsultantsTable);
    if (!FieldExists("Appts", "ConsultantID")) addLongColumn("Appts", "ConsultantID");
    if (!FieldExists("Appts", "StatusRefNum")) addLongColumn("Appts", "StatusRefNum");
    if (!FieldExists("Remind", "fkToDoCons")) addLongColumn("Remind", "fkToDoCons");
    ensure("RelateConsult", CreateRelateConsultTable);
    ensure("CProfileImage", CreateCProfileImageTable);
    ensure("ConsCUFldValues", CreateConsCUFldValuesTable);
    ensure("ConsCUserFields", CreateConsCUserFieldsTable);
    ensure("ToDoConsultants", CreateToDoConsultantsTable);
    ensure("AttachConsult", CreateAttachConsultTable);
    ensure("CAddressConsult", CreateCAddressConsultTable);
    ensure("CEmailConsult", CreateCEMailConsultTable);
    ensure("CPhoneConsult", CreateCPhoneConsultTable);
    ensure("ConsSchedule", CreateConsScheduleTable);
    ensure("CServices", CreateCServicesTable);
    ensure("CApptServices", CreateCApptServicesTable);
    ensure("CApptStatus", CreateCApptStatusTable);
    // The external patient import asks for contacts by their number in the source.
    if (!g_dbLocal.indexNames("Contacts").contains("ExternalID", Qt::CaseInsensitive)) {
        try {
            g_dbLocal.createIndex("Contacts", {"ExternalID", "ExternalID", false});
        } catch (...) {
            ReportCurrentError("modGeneral.CreateMissingIndexes Contacts.ExternalID", LogOnly());
        }
    }
    // Adding the increment is not trapped: a failure ends the upgrade and reaches the caller.
    if (!FieldExists("Company", "Increment"))
        g_dbLocal.appendField("Company", {"Increment", FieldType::Integer, 0, {}});
    // Files made before the company address became a text of 255 characters get
    // that column too, when every stored address fits; a longer one stays untouched.
    try {
        NarrowCompanyAddress();
    } catch (const std::exception& e) {
        LogErrors("modGeneral.UpdateDatabase", ErrNumber(e), ErrDescription(e));
    }
    // Table names ignore case in the database, so the users table is probed the same way.
    bool found = false;
    for (const QString& t : g_dbLocal.tableNames())
        if (t.compare("Security", Qt::CaseInsensitive) == 0) found = true;
    if (!found) {
        MsgBox("The database is not current.\nIt will be updated for you automatically", vbOKOnly, "Updating Database");
        CreateSecurityTable();
        // Say it is complete only when it is.
        if (TableExists("Security")) MsgBox("Update Complete.", vbOKOnly, kAppTitle);
    }
    CreateMissingIndexes();
    // The counts, key marks and owner checks (tables made or rebuilt above lost theirs).
    keptinfile::makeWhatIsMissing(g_dbLocal);
    PutIndexesInOrder();
}

void SetUpgradeProgressHandler(std::function<void(const UpgradeProgress&)> fn) { progressHandler() = std::move(fn); }

}  // namespace modGeneral

namespace indexorder {

QList<Step> stepsTo(dao::Database& db, int version) {
    // The work of each version, by its number.
    switch (version) {
    case 1:
        return modGeneral::reindexNocase(db);
    default:
        return {};
    }
}

}  // namespace indexorder
