#include "foundation/linkedrows.h"

#include "foundation/vberror.h"

#include <QSet>

namespace linkedrows {

QString goneMessage(Kind kind) {
    switch (kind) {
    case Kind::Project: return QStringLiteral("This project no longer exists. Please choose another.");
    case Kind::Consultant: return QStringLiteral("This consultant no longer exists. Please choose another.");
    case Kind::Contact: break;
    }
    return QStringLiteral("This contact no longer exists. Please choose another.");
}

void require(dao::Database& db, Kind kind, long key, const QVariant& stored) {
    if (key <= 0 || (!stored.isNull() && stored.toLongLong() == key)) return;
    const char* sql = kind == Kind::Project      ? "SELECT ProjID FROM Projects WHERE ProjID = ?"
                      : kind == Kind::Consultant ? "SELECT ContID FROM Consultants WHERE ContID = ?"
                                                 : "SELECT ContID FROM Contacts WHERE ContID = ?";
    dao::Recordset rs = db.openRecordset(QString::fromLatin1(sql), {qlonglong(key)});
    const bool gone = rs.eof();
    rs.close();
    if (gone) RaiseError(kGoneError, goneMessage(kind));
}

bool isGone(const std::exception& e) {
    const auto* v = dynamic_cast<const VbError*>(&e);
    return v && v->number == kGoneError;
}

QString ownerGoneMessage(Kind kind) {
    switch (kind) {
    case Kind::Project: return QStringLiteral("This project no longer exists.");
    case Kind::Consultant: return QStringLiteral("This consultant no longer exists.");
    case Kind::Contact: break;
    }
    return QStringLiteral("This contact no longer exists.");
}

bool isOwnerGoneMessage(const QString& text) {
    for (Kind k : {Kind::Contact, Kind::Project, Kind::Consultant})
        if (text == ownerGoneMessage(k)) return true;
    return false;
}

void raiseGone(Kind kind) { RaiseError(kGoneError, ownerGoneMessage(kind)); }

bool rowGone(const std::exception& e) {
    const auto* v = dynamic_cast<const VbError*>(&e);
    return v && (v->number == kGoneError || v->number == vberr::RecordDeleted);
}

namespace {
struct OwnerColumn {
    const char* table;
    const char* column;
    Kind kind;
    // A row of the owner's own (a phone, a link): every change is checked. An item
    // (appointment, to-do, note) is checked when added, or when its key changes.
    bool owned;
};

constexpr OwnerColumn kOwnerColumns[] = {
    {"CAddress", "fkContID", Kind::Contact, true},
    {"CPhone", "fkContID", Kind::Contact, true},
    {"CEMail", "fkContID", Kind::Contact, true},
    {"CComments", "fkContID", Kind::Contact, true},
    {"CUFldValues", "fkContID", Kind::Contact, true},
    {"CProfileImage", "fkContID", Kind::Contact, true},
    {"RelateCont", "MasterContID", Kind::Contact, true},
    {"RelateCont", "SubContID", Kind::Contact, true},
    {"SMSHistory", "ContID", Kind::Contact, true},
    {"RelateProject", "fkContID", Kind::Contact, true},
    {"RelateProject", "fkProjID", Kind::Project, true},
    {"PComments", "fkProjID", Kind::Project, true},
    {"PUFldValues", "fkProjID", Kind::Project, true},
    {"RelateConsult", "MasterConsultID", Kind::Consultant, true},
    {"RelateConsult", "SubConsultID", Kind::Contact, true},
    {"ConsCUFldValues", "fkContID", Kind::Consultant, true},
    {"CAddressConsult", "fkContID", Kind::Consultant, true},
    {"CEmailConsult", "fkContID", Kind::Consultant, true},
    {"CPhoneConsult", "fkContID", Kind::Consultant, true},
    {"ConsSchedule", "fkContID", Kind::Consultant, true},
    {"Attach", "fkContID", Kind::Contact, false},
    {"Attach", "fkProjID", Kind::Project, false},
    {"AttachConsult", "fkContID", Kind::Consultant, false},
    {"ToDo", "fkContID", Kind::Contact, false},
    {"ToDo", "fkProjID", Kind::Project, false},
    {"ToDoConsultants", "fkContID", Kind::Consultant, false},
    {"ToDoConsultants", "fkProjID", Kind::Project, false},
    {"Appts", "fkContID", Kind::Contact, false},
    {"Appts", "fkProjID", Kind::Project, false},
    {"Appts", "ConsultantID", Kind::Consultant, false},
};

QString ownerExists(Kind kind, const QString& key) {
    switch (kind) {
    case Kind::Project: return "EXISTS (SELECT 1 FROM main.Projects WHERE ProjID = " + key + ")";
    case Kind::Consultant: return "EXISTS (SELECT 1 FROM main.Consultants WHERE ContID = " + key + ")";
    case Kind::Contact: break;
    }
    return "EXISTS (SELECT 1 FROM main.Contacts WHERE ContID = " + key + ")";
}
}  // namespace

void installOwnerChecks(dao::Database& db) {
    const QString owners[] = {"Contacts", "Projects", "Consultants"};
    bool present[3];
    for (int i = 0; i < 3; ++i) present[i] = db.tableExists(owners[i]);
    // Called at open and again after the upgrade: only what is missing is made, so a
    // second call changes nothing on the connection (its statements stay prepared).
    QSet<QString> made;
    {
        dao::Recordset rs = db.openRecordset("SELECT name FROM temp.sqlite_master WHERE type = 'trigger'");
        for (; !rs.eof(); rs.moveNext()) made.insert(rs.text("name"));
    }
    QString sql;
    for (const OwnerColumn& o : kOwnerColumns) {
        const QString name = QString("vk_owner_%1_%2").arg(o.table, o.column);
        if (made.contains(name + "_add") && made.contains(name + "_change")) continue;
        if (!present[int(o.kind)] || !db.fieldExists(o.table, o.column)) continue;
        const QString col = QString("NEW.\"%1\"").arg(o.column);
        const QString refuse = " BEGIN SELECT RAISE(ABORT, '" + ownerGoneMessage(o.kind) + "'); END;\n";
        sql += "CREATE TEMP TRIGGER IF NOT EXISTS " + name + "_add BEFORE INSERT ON main.\"" + o.table + "\" WHEN " +
               col + " > 0 AND NOT " + ownerExists(o.kind, col) + refuse;
        sql += "CREATE TEMP TRIGGER IF NOT EXISTS " + name + "_change BEFORE UPDATE ON main.\"" + o.table +
               "\" WHEN " + col + " > 0 AND " +
               (o.owned ? QString() : col + " IS NOT OLD.\"" + QString(o.column) + "\" AND ") + "NOT " +
               ownerExists(o.kind, col) + refuse;
    }
    if (!sql.isEmpty()) db.executeNative(sql);
}

}  // namespace linkedrows
