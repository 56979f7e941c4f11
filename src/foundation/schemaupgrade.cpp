#include "foundation/schemaupgrade.h"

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
        return;  // not created: the probe answers false again at the next start
    }
    for (const IndexDef& ix : indexes) {
        try {
            g_dbLocal.createIndex(def.name, ix);
        } catch (...) {
        }
    }
}

void addLongColumn(const QString& table, const QString& column) {
    try {
        g_dbLocal.appendField(table, Long(column));
    } catch (...) {
        return;
    }
    try {
        g_dbLocal.createIndex(table, {column, column, false});
    } catch (...) {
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
}  // namespace

bool TableExists(const QString& name) { return g_dbLocal.isOpen() && g_dbLocal.tableExists(name); }
bool FieldExists(const QString& table, const QString& field) {
    return g_dbLocal.isOpen() && g_dbLocal.fieldExists(table, field);
}

void UpdateDatabase() {
    if (!TableExists("Consultants")) CreateConsultantsTable();
    if (!FieldExists("Appts", "ConsultantID")) addLongColumn("Appts", "ConsultantID");
    if (!FieldExists("Appts", "StatusRefNum")) addLongColumn("Appts", "StatusRefNum");
    if (!FieldExists("Remind", "fkToDoCons")) addLongColumn("Remind", "fkToDoCons");
    if (!TableExists("RelateConsult")) CreateRelateConsultTable();
    if (!TableExists("CProfileImage")) CreateCProfileImageTable();
    if (!TableExists("ConsCUFldValues")) CreateConsCUFldValuesTable();
    if (!TableExists("ConsCUserFields")) CreateConsCUserFieldsTable();
    if (!TableExists("ToDoConsultants")) CreateToDoConsultantsTable();
    if (!TableExists("AttachConsult")) CreateAttachConsultTable();
    if (!TableExists("CAddressConsult")) CreateCAddressConsultTable();
    if (!TableExists("CEmailConsult")) CreateCEMailConsultTable();
    if (!TableExists("CPhoneConsult")) CreateCPhoneConsultTable();
    if (!TableExists("ConsSchedule")) CreateConsScheduleTable();
    if (!TableExists("CServices")) CreateCServicesTable();
    if (!TableExists("CApptServices")) CreateCApptServicesTable();
    if (!TableExists("CApptStatus")) CreateCApptStatusTable();
    // The external patient import asks for contacts by their number in the source.
    if (!g_dbLocal.indexNames("Contacts").contains("ExternalID", Qt::CaseInsensitive)) {
        try {
            g_dbLocal.createIndex("Contacts", {"ExternalID", "ExternalID", false});
        } catch (...) {
        }
    }
    // Adding the increment is not trapped: a failure ends the upgrade and reaches the caller.
    if (!FieldExists("Company", "Increment"))
        g_dbLocal.appendField("Company", {"Increment", FieldType::Integer, 0, {}});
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
}

}  // namespace modGeneral
