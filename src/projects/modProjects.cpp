/*
 * Holds the database reads and writes behind the project list, query and record, and the model
 * that turns project keys into list rows. A view or query becomes a paged::Source that names the
 * rows and their key; ProjectRowsModel::cellsOf then fetches the texts for a set of keys, and
 * ProjectCells formats them. Reads let their errors raise, while the record's writes run through
 * attempt(), which hands the error back as a value.
 */
#include "projects/modProjects.h"

#include "foundation/linkedrows.h"
#include "foundation/characters.h"

#include <QHash>
#include <QLabel>
#include <QMap>
#include <QSet>

#include "contacts/record/ContHistory.h"
#include "widgets/twips.h"
#include "foundation/keymarks.h"
#include "foundation/linkedrows.h"
#include "foundation/modGeneral.h"
#include "foundation/vbformat.h"
#include "foundation/vberror.h"
#include "widgets/winutil.h"

using namespace modGeneral;

namespace modProjects {

// In the order of ProjectHeaders and ProjectCells, so a moved column must move in all three. The
// shares add up to 1; widening one means narrowing another.
const double kProjectColumnShares[5] = {0.25, 0.16, 0.16, 0.17, 0.26};

QStringList ProjectHeaders() { return {"Project Name", "Start Date", "End Date", "Status", "Type"}; }

const QStringList& ProjectViews() {
    static const QStringList v = {"All Projects", "Default", "Hidden", "Private"};
    return v;
}

paged::Source ViewSource(const QString& view) {
    paged::Source s;
    s.from = QStringLiteral("Projects");
    // "All Projects" is the one view that is not a Setting value, so it gets no condition. Any
    // other word is bound as it stands, so the names in ProjectViews must match the stored
    // settings exactly.
    if (view != "All Projects") {
        s.where = QStringLiteral("Setting = ?");
        s.params = {view};
    }
    s.sort = dao::nameOrderSql(QStringLiteral("PName"));
    s.key = QStringLiteral("ProjID");
    s.table = QStringLiteral("Projects");
    s.sortMayBeNull = true;  // a project without a name comes first, as the list always had it
    return s;
}

namespace {
// The value rows that match: only these four operators reach the statement.
QString matchingValues(const QString& op) {
    // An operator cannot be a bound parameter, so it is looked up here before it joins the text:
    // "<>" gives "v.Value <> ?", while "<=" is not in the map and raises error 5. Callers must
    // bind the field first and the value second.
    static const QMap<QString, QString> ops = {{"=", "="}, {"<", "<"}, {">", ">"}, {"<>", "<>"}};
    const QString sqlOp = ops.value(op);
    if (sqlOp.isEmpty()) RaiseError(5, "Invalid procedure call or argument");
    return "v.fkUserFld = ? AND v.Value " + sqlOp + " ?";
}
}  // namespace

paged::Source QuerySource(const QString& field, const QString& op, const QString& value) {
    paged::Source s;
    // A project that holds two matching values is one row; value rows of a project that is
    // gone have none.
    s.from = QStringLiteral("Projects AS p");
    s.where = "p.ProjID IN (SELECT v.fkProjID FROM PUFldValues AS v WHERE " + matchingValues(op) + ")";
    s.params = {field, value};
    // In key order: the key is its own sort column.
    s.sort = QStringLiteral("p.ProjID");
    s.key = QStringLiteral("p.ProjID");
    s.table = QStringLiteral("PUFldValues");
    s.alsoTables = {QStringLiteral("Projects")};
    return s;
}

// EXISTS gives one row holding 1 or 0. The join drops value rows whose project is gone, so the
// answer agrees with the rows QuerySource would list.
bool QueryHasRows(const QString& field, const QString& op, const QString& value) {
    // The first matching value of a listed project ends it: no list of every match is built.
    dao::Recordset rs = g_dbLocal.openRecordset(
        "SELECT EXISTS (SELECT 1 FROM PUFldValues AS v JOIN Projects AS p ON p.ProjID = v.fkProjID WHERE " +
            matchingValues(op) + ") AS N",
        {field, value});
    return !rs.eof() && rs.toLong("N") != 0;
}

// The number may be out of date by the time the project is saved, so AddProject asks for it again.
long NextProjectID() { return keymarks::nextKey(g_dbLocal, keymarks::Kind::Project); }

std::optional<Project> Load(dao::Database& db, long key) {
    dao::Recordset rs = db.openRecordset(
        "SELECT ProjID, PName, Status, PrjType, Budget, Setting, StartDate, EndDate FROM Projects WHERE ProjID = ?",
        {qlonglong(key)});
    if (rs.eof()) return std::nullopt;
    // Filled by position: the order must follow the members of Project. Five of them are strings,
    // so a swap would still compile and put texts in the wrong place.
    Project p{key,           rs.text("PName"),   rs.text("Status"),    rs.text("PrjType"),
              rs.text("Budget"), rs.text("Setting"), rs.field("StartDate"), rs.field("EndDate")};
    rs.close();
    return p;
}

long AddProject(dao::Database& db, long key, const QString& name) {
    dao::Transaction t(db);
    // A key given since the dialog took it (even to a project deleted since) is not given again.
    const long next = keymarks::nextKey(db, keymarks::Kind::Project);
    // With 15 as the next key, a passed 0 or 12 becomes 15, and 15 stays. The caller must go on
    // with the returned key, not the one it passed.
    if (key < next) key = next;
    db.execute("INSERT INTO Projects (ProjID, Setting, PName) VALUES (?, 'Default', ?)", {qlonglong(key), name});
    t.commit();
    return key;
}

// Keeps every row, so a contact related twice comes twice, unlike in RelatedContactPhones. Key 0
// marks a row that lacks either the contact or the name.
QVector<RelatedContact> RelatedContacts(dao::Database& db, long project) {
    dao::Recordset rs = db.openRecordset(
        "SELECT fkContID, ContShowName FROM RelateProject WHERE fkProjID = ? ORDER BY ContShowName",
        {qlonglong(project)});
    QVector<RelatedContact> out;
    for (; !rs.eof(); rs.moveNext()) {
        // A row without a contact or a name keeps its place (a blank line on the sheet).
        out.append({rs.isNull("fkContID") || rs.isNull("ContShowName") ? 0L : long(rs.toLong("fkContID")),
                    rs.text("ContShowName")});
    }
    rs.close();
    return out;
}

namespace {
// Runs a write and gives back the error it met; the record set's pending edit is dropped.
template <class Write>
Failure attempt(dao::Recordset& rs, Write&& write) {
    // The record set lives in the caller, outside the write, so it still exists here after a throw
    // and its half-made edit can be dropped. Only errors derived from std::exception become a
    // value; others pass through.
    try {
        write();
        return std::nullopt;
    } catch (const std::exception& e) {
        rs.abandonEdit();
        return VbError(ErrNumber(e), ErrDescription(e));
    }
}

// Column names come from this fixed list, so no caller's text is used as one.
const char* columnName(Column c) {
    switch (c) {
    case Column::Status: return "Status";
    case Column::PrjType: return "PrjType";
    case Column::Setting: return "Setting";
    case Column::StartDate: return "StartDate";
    case Column::EndDate: return "EndDate";
    case Column::Budget: return "Budget";
    }
    return "Budget";
}
}  // namespace

QVector<ProjectName> DefaultProjects(dao::Database& db) {
    // ProjID as the last sort column gives projects of the same name a fixed order.
    dao::Recordset rs =
        db.openRecordset("SELECT ProjID, PName FROM Projects WHERE Setting = 'Default' ORDER BY " +
                                             dao::nameOrderSql("PName") + ", ProjID");
    // Read as it streams: counting first would keep every row in the record set as well.
    QVector<ProjectName> out;
    for (; !rs.eof(); rs.moveNext()) out.append({long(rs.toLong("ProjID")), rs.text("PName")});
    rs.close();
    return out;
}

Failure SetColumn(dao::Database& db, long project, Column column, const QVariant& value) {
    dao::Recordset t;
    return attempt(t, [&] {
        t = db.openTable("Projects");
        // seek looks the key up in the current index, so the index has to be chosen first.
        t.setIndex("PrimaryKey");
        t.seek("=", qlonglong(project));
        // Raised inside attempt(), so the caller receives it as the returned Failure. It must come
        // before edit(), which needs a row to work on.
        if (t.noMatch()) linkedrows::raiseGone(linkedrows::Kind::Project);
        t.edit();
        t.set(columnName(column), value);
        t.update();
        t.close();
    });
}

QVector<OpenToDo> OpenToDos(dao::Database& db, long project) {
    dao::Recordset rs = db.openRecordset(
        "SELECT RefNum, Subject, fkProjID, DueDate, Completed FROM ToDo WHERE fkProjID = ? AND Completed = False "
        "ORDER BY DueDate DESC",
        {qlonglong(project)});
    QVector<OpenToDo> out;
    for (; !rs.eof(); rs.moveNext()) {
        if (rs.isNull("RefNum") || rs.isNull("Subject")) continue;
        const QDateTime due = rs.dateTime("DueDate");
        // Only the day is kept. A to-do without a due date stays in the list with an invalid one.
        out.append({long(rs.toLong("RefNum")), rs.text("Subject"), due.isValid() ? due.date() : QDate()});
    }
    rs.close();
    return out;
}

QVector<Appointment> AppointmentsSince(dao::Database& db, long project, const QDate& from) {
    // The comparison includes appointments on the day `from` itself; a row whose DateFrom is null
    // fails it and is not returned.
    dao::Recordset rs = db.openRecordset(
        "SELECT RefNum, fkProjID, Subject, DateFrom FROM Appts WHERE DateFrom >= " + vb::DateLiteral(from) +
            " AND fkProjID = ? ORDER BY DateFrom DESC",
        {qlonglong(project)});
    QVector<Appointment> out;
    for (; !rs.eof(); rs.moveNext()) {
        // An appointment without a subject stays, unlike a to-do in OpenToDos; only a row without
        // a key is passed over.
        if (rs.isNull("RefNum")) continue;
        out.append({long(rs.toLong("RefNum")), rs.field("DateFrom"), rs.text("Subject")});
    }
    rs.close();
    return out;
}

QVector<RelatedContactPhone> RelatedContactPhones(dao::Database& db, long project) {
    // The contacts with their home phones in one query.
    dao::Recordset rs = db.openRecordset(
        "SELECT RelateProject.RefNum, RelateProject.fkProjID, RelateProject.fkContID, RelateProject.ContShowName, "
        "CPhone.PhoneNum FROM RelateProject LEFT JOIN CPhone ON (CPhone.fkContID = RelateProject.fkContID AND "
        "CPhone.fkLookup = 'Home') WHERE RelateProject.fkProjID = ? ORDER BY RelateProject.ContShowName",
        {qlonglong(project)});
    QVector<RelatedContactPhone> out;
    QSet<qlonglong> listed;
    for (; !rs.eof(); rs.moveNext()) {
        // Tested before the contact is marked as listed, so a row without a name does not block a
        // later, named row of the same contact.
        if (rs.isNull("fkContID") || rs.isNull("ContShowName")) continue;
        const qlonglong contact = rs.toLong("fkContID");
        // Two relations and two "Home" numbers for one contact join to 2 x 2 = 4 rows; the first
        // one met is kept. The left join also brings contacts that have no home number.
        if (listed.contains(contact)) continue;
        listed.insert(contact);
        out.append({long(contact), rs.text("ContShowName"), rs.text("PhoneNum")});
    }
    rs.close();
    return out;
}

QVector<FieldValue> FieldValues(dao::Database& db, long project, FieldOrder order) {
    dao::Recordset rs = db.openRecordset(
        QString("SELECT RefNum, fkProjID, fkUserFld, Value FROM PUFldValues WHERE fkProjID = ?") +
            (order == FieldOrder::ByName ? " ORDER BY fkUserFld" : ""),
        {qlonglong(project)});
    QVector<FieldValue> out;
    // `named` records whether the field name column was null, which the text beside it need not
    // show.
    for (; !rs.eof(); rs.moveNext())
        out.append({long(rs.toLong("RefNum")), !rs.isNull("fkUserFld"), rs.text("fkUserFld"), rs.text("Value")});
    rs.close();
    return out;
}

Added AddHistoryItem(dao::Database& db, long project, const QString& text, const QString& kind) {
    Added a;
    dao::Recordset t;
    a.error = attempt(t, [&] {
        t = db.openTable("Attach");
        t.addNew();
        t.set("TextBody", text);
        t.set("fkProjID", qlonglong(project));
        t.set("NType", kind);
        t.update();
        // Read after update(), when the new row exists, and before close() ends the use of the
        // record set.
        a.key = long(t.lastModified());
        t.close();
    });
    // close() can still fail after the key was read; clearing it keeps a key and an error from
    // coming back together.
    if (a.error) a.key = 0;
    return a;
}

Comments LoadComments(dao::Database& db, long project) { return contrecord::ReadComments(db, "PComments", "fkProjID", project); }

CommentsPosted PostComments(dao::Database& db, long project, long ref, const QString& text) {
    CommentsPosted p;
    dao::Recordset t;
    p.error = attempt(t, [&] {
        t = db.openTable("PComments");
        if (ref != 0) {
            t.setIndex("PrimaryKey");
            t.seek("=", qlonglong(ref));
            if (t.noMatch()) {
                // Leaves the write without raising, so `error` stays empty; callers have to test
                // `missing` as well.
                p.missing = true;
                return;
            }
            t.edit();
        } else {
            t.addNew();
        }
        p.ref = contrecord::WriteComments(t, "fkProjID", project, text, ref == 0, ref);
        t.close();
    });
    return p;
}

namespace {
// "dd mmm yyyy" (English month names, as vb::Format gives them), without reading a format
// each time: a list page formats two dates a row.
QString dayMonthYear(const QVariant& v) {
    // A null date gives a blank cell, and a value that yields no valid date goes to vb::Format. 5
    // March 2024 becomes "05 Mar 2024", the month taken from months[3 - 1].
    if (v.isNull()) return QString();
    const QDate d = v.toDateTime().date();
    if (!d.isValid()) return vb::Format(v, "dd mmm yyyy");
    static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return QString::asprintf("%02d %s %04d", d.day(), months[d.month() - 1], d.year());
}
}  // namespace

QStringList ProjectCells(const QString& name, const QVariant& start, const QVariant& end, const QString& status,
                         const QString& type) {
    return {name, dayMonthYear(start), dayMonthYear(end), status, type};
}

// Controls must be placed from left to right with the same *flow, which the caller sets before the
// first call. If left converts to 100 pixels, *flow is 120, and the control asks for 60 pixels
// where 50 were planned, it gets x 120 and width 60, and *flow becomes 184.
void PlaceOnBanner(QWidget* w, double left, double top, double width, double height, int* flow) {
    const int wantW = qMax(twips::px(width), w->sizeHint().width());
    const int x = qMax(twips::px(left), *flow);
    w->setGeometry(x, twips::px(top), wantW, twips::px(height));
    *flow = x + wantW + 4;
}

}  // namespace modProjects

// ---- the rows ------------------------------------------------------------------------

ProjectRowsModel::ProjectRowsModel(QObject* parent) : ContactRowsModel(modProjects::ProjectHeaders(), parent) {}

// The rows may come back in any order, so they are stored by key; a key whose project is gone has
// no entry. No keys means no query, since the IN list would be empty.
QHash<qlonglong, QStringList> ProjectRowsModel::cellsOf(const QVector<qlonglong>& keys) const {
    QHash<qlonglong, QStringList> byKey;
    if (keys.isEmpty()) return byKey;
    byKey.reserve(keys.size());
    dao::Recordset rs = g_dbLocal.openRecordset(
        "SELECT ProjID, PName, StartDate, EndDate, Status, PrjType FROM Projects WHERE ProjID IN (" +
        dao::keyList(keys.constData(), keys.size()) + ")");
    for (; !rs.eof(); rs.moveNext())
        byKey.insert(rs.toLong("ProjID"), modProjects::ProjectCells(rs.text("PName"), rs.field("StartDate"),
                                                                    rs.field("EndDate"), rs.text("Status"),
                                                                    rs.text("PrjType")));
    return byKey;
}

ContactListView* NewProjectList(QWidget* parent) {
    auto* lv = new ContactListView(new ProjectRowsModel(), parent);
    // The style sheet below selects the list by this object name; if only one of the two changes,
    // the border is lost.
    lv->setObjectName("lvResult");
    lv->setStripeColor(kStripeProjects);
    lv->setStyleSheet("QTableView#lvResult { border: 1px solid " + QColor(VbColor(0x00B0C0D6)).name() + "; }");
    return lv;
}
