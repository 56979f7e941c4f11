#include "foundation/linkedrows.h"

#include "foundation/vberror.h"

#include <QSet>
#include <QStringList>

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

void raiseGone(Kind kind) { RaiseError(kGoneError, ownerGoneMessage(kind)); }

bool rowGone(const std::exception& e) {
    const auto* v = dynamic_cast<const VbError*>(&e);
    return v && (v->number == kGoneError || v->number == vberr::RecordDeleted);
}

namespace {
// The words of a check whose column is the other side of a link: "this contact" in a
// contact's own record is the record itself.
const char* const kRelatedGone = "The related contact no longer exists.";

// Whether a column names the row's owner (the row is part of that record, shown only
// with it and deleted with it: an address, a note) or only points at another record
// (an appointment's contact, a link's other end).
enum class Tie { Owner, Points };

struct OwnerColumn {
    const char* table;
    const char* column;
    Kind kind;
    Tie tie = Tie::Owner;
    const char* refusal = nullptr;  // the owner's own sentence (ownerGoneMessage) when null
};

constexpr OwnerColumn kOwnerColumns[] = {
    {"CAddress", "fkContID", Kind::Contact},
    {"CPhone", "fkContID", Kind::Contact},
    {"CEMail", "fkContID", Kind::Contact},
    {"CComments", "fkContID", Kind::Contact},
    {"CUFldValues", "fkContID", Kind::Contact},
    {"CProfileImage", "fkContID", Kind::Contact},
    {"RelateCont", "MasterContID", Kind::Contact},
    {"RelateCont", "SubContID", Kind::Contact, Tie::Points, kRelatedGone},
    {"SMSHistory", "ContID", Kind::Contact},
    {"RelateProject", "fkContID", Kind::Contact, Tie::Points},
    {"RelateProject", "fkProjID", Kind::Project, Tie::Points},
    {"PComments", "fkProjID", Kind::Project},
    {"PUFldValues", "fkProjID", Kind::Project},
    {"RelateConsult", "MasterConsultID", Kind::Consultant},
    {"RelateConsult", "SubConsultID", Kind::Contact, Tie::Points, kRelatedGone},
    {"ConsCUFldValues", "fkContID", Kind::Consultant},
    {"CAddressConsult", "fkContID", Kind::Consultant},
    {"CEmailConsult", "fkContID", Kind::Consultant},
    {"CPhoneConsult", "fkContID", Kind::Consultant},
    {"ConsSchedule", "fkContID", Kind::Consultant},
    {"Attach", "fkContID", Kind::Contact},
    {"Attach", "fkProjID", Kind::Project},
    {"AttachConsult", "fkContID", Kind::Consultant},
    // Items have lists of their own (calendars, to-do lists): their contact, project or
    // consultant is one they are about.
    {"ToDo", "fkContID", Kind::Contact, Tie::Points},
    {"ToDo", "fkProjID", Kind::Project, Tie::Points},
    {"ToDoConsultants", "fkContID", Kind::Consultant, Tie::Points},
    {"ToDoConsultants", "fkProjID", Kind::Project, Tie::Points},
    {"Appts", "fkContID", Kind::Contact, Tie::Points},
    {"Appts", "fkProjID", Kind::Project, Tie::Points},
    {"Appts", "ConsultantID", Kind::Consultant, Tie::Points},
};

QString refusalOf(const OwnerColumn& o) {
    return o.refusal ? QString::fromLatin1(o.refusal) : ownerGoneMessage(o.kind);
}

const char* ownerTable(Kind kind) {
    switch (kind) {
    case Kind::Project: return "Projects";
    case Kind::Consultant: return "Consultants";
    case Kind::Contact: break;
    }
    return "Contacts";
}

QString ownerExists(Kind kind, const QString& key) {
    return QString("EXISTS (SELECT 1 FROM main.%1 WHERE %2 = %3)")
        .arg(QLatin1String(ownerTable(kind)), kind == Kind::Project ? "ProjID" : "ContID", key);
}

QString triggerName(const OwnerColumn& o, const char* which) {
    return QString("vk_owner_%1_%2_%3").arg(o.table, o.column, which);
}

// The checks the file's tables call for: those of owners and columns it has.
QStringList expectedChecks(dao::Database& db) {
    bool present[3];
    for (Kind k : {Kind::Contact, Kind::Project, Kind::Consultant}) present[int(k)] = db.tableExists(ownerTable(k));
    QStringList out;
    for (const OwnerColumn& o : kOwnerColumns)
        if (present[int(o.kind)] && db.fieldExists(o.table, o.column)) out << triggerName(o, "add") << triggerName(o, "change");
    return out;
}

QSet<QString> madeChecks(dao::Database& db) {
    QSet<QString> made;
    dao::Recordset rs = db.openRecordset("SELECT name FROM temp.sqlite_master WHERE type = 'trigger'");
    for (; !rs.eof(); rs.moveNext()) made.insert(rs.text("name"));
    return made;
}
}  // namespace

bool isOwnerGoneMessage(const QString& text) {
    for (Kind k : {Kind::Contact, Kind::Project, Kind::Consultant})
        if (text == ownerGoneMessage(k)) return true;
    return text == QLatin1String(kRelatedGone);
}

bool exists(dao::Database& db, Kind kind, long key) {
    const QString sql = QString("SELECT %2 FROM %1 WHERE %2 = ?")
                            .arg(QLatin1String(ownerTable(kind)), kind == Kind::Project ? "ProjID" : "ContID");
    dao::Recordset rs = db.openRecordset(sql, {qlonglong(key)});
    const bool found = !rs.eof();
    rs.close();
    return found;
}

void installOwnerChecks(dao::Database& db) {
    // Called at open, after the upgrade and after a compaction: only what is missing is
    // made, so a call that finds them all changes nothing on the connection (its
    // statements stay prepared). Its look at the file's tables is one read of the file;
    // the checks are made after it, as nothing is written inside a read.
    QStringList expected;
    QString sql;
    {
        const dao::ReadTransaction look(db);
        const QSet<QString> made = madeChecks(db);
        expected = expectedChecks(db);
        for (const OwnerColumn& o : kOwnerColumns) {
            const QString add = triggerName(o, "add"), change = triggerName(o, "change");
            if ((made.contains(add) && made.contains(change)) || !expected.contains(add)) continue;
            const QString col = QString("NEW.\"%1\"").arg(o.column);
            const QString refuse = " BEGIN SELECT RAISE(ABORT, '" + refusalOf(o) + "'); END;\n";
            // A row added for an owner that is not there.
            sql += "CREATE TEMP TRIGGER IF NOT EXISTS " + add + " BEFORE INSERT ON main.\"" + o.table + "\" WHEN " + col +
                   " > 0 AND NOT " + ownerExists(o.kind, col) + refuse;
            if (o.tie == Tie::Owner) {
                // Any change of a row whose owner is gone, whatever it changes: no screen
                // would show what it stored.
                sql += "CREATE TEMP TRIGGER IF NOT EXISTS " + change + " BEFORE UPDATE ON main.\"" + o.table + "\" WHEN " +
                       col + " > 0 AND NOT " + ownerExists(o.kind, col) + refuse;
                continue;
            }
            // A change that moves the row to a record that is not there. One that leaves
            // the column as it is stores whatever else it changes: a link's memo is kept
            // though the contact at its other end is gone.
            sql += "CREATE TEMP TRIGGER IF NOT EXISTS " + change + " BEFORE UPDATE OF \"" + o.column + "\" ON main.\"" +
                   o.table + "\" WHEN " + col + " > 0 AND " + col + " IS NOT OLD.\"" + o.column + "\" AND NOT " +
                   ownerExists(o.kind, col) + refuse;
        }
    }
    if (sql.isEmpty()) return;
    db.executeNative(sql);
    const QSet<QString> now = madeChecks(db);
    for (const QString& name : expected)
        if (!now.contains(name)) RaiseError(vberr::GeneralDbError, "The check " + name + " of the database could not be made.");
}

QList<std::pair<const char*, const char*>> keyHolders(Kind kind) {
    QList<std::pair<const char*, const char*>> out;
    for (const OwnerColumn& o : kOwnerColumns)
        if (o.kind == kind) out.append(std::make_pair(o.table, o.column));
    return out;
}

bool ownerChecksMade(dao::Database& db) {
    const QSet<QString> made = madeChecks(db);
    for (const QString& name : expectedChecks(db))
        if (!made.contains(name)) return false;
    return true;
}

}  // namespace linkedrows
