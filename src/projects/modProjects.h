#pragma once
// What the project list, the project query and the new-project dialog share:
// the five list columns, the list itself (keys read a page at a time, the rows'
// texts as they are shown), where its rows come from, and new keys.
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "foundation/recordset.h"
#include "foundation/vberror.h"

#include "contacts/lists/contactlistview.h"
#include "contacts/record/ContHistory.h"
#include "widgets/pagedlist.h"

class QLabel;
class QWidget;

namespace modProjects {

// "Project Name", "Start Date", "End Date", "Status", "Type".
QStringList ProjectHeaders();
// Shares of the list width of the five columns (the last one less 265 twips).
extern const double kProjectColumnShares[5];
// The list window's views: "All Projects", "Default", "Hidden", "Private".
const QStringList& ProjectViews();

// The projects of a view as a paged list's rows, in name order: all of them for
// "All Projects", else those whose Setting is the view's word.
paged::Source ViewSource(const QString& view);

// The projects that hold a value of the field that compares with the value by
// the operator ("=", "<", ">" or "<>"; any other raises error 5), as a paged list's
// rows. Values compare as text, without regard to case ("10" < "9"). Each project
// once, ascending keys; value rows of projects that are gone are left out.
paged::Source QuerySource(const QString& field, const QString& op, const QString& value);
// Whether any project holds such a value (raises when the file cannot be read).
bool QueryHasRows(const QString& field, const QString& op, const QString& value);

// The key a new project takes: one above every project key ever given (keymarks::nextKey).
long NextProjectID();

// A project's own columns (dates as stored, null when empty).
struct Project {
    long key = 0;
    QString name, status, type, budget, setting;
    QVariant start, end;
};
// The project of that key, or none.
std::optional<Project> Load(dao::Database& db, long key);
// Writes a new project (Setting "Default") under `key`, or under the next key when
// `key` is 0 or was given meanwhile. Returns the key written.
long AddProject(dao::Database& db, long key, const QString& name);
// The contacts related to a project, by their shown name.
struct RelatedContact {
    long contact = 0;
    QString shownName;
};
QVector<RelatedContact> RelatedContacts(dao::Database& db, long project);

// ---- what the project record reads and writes ----------------------------------------
// The reads raise as the record-set layer does; the writes give their error back as
// a value (nothing is written then) and never show anything.

// The error a write met, or none.
using Failure = std::optional<VbError>;

// A project offered by name.
struct ProjectName {
    long key = 0;
    QString name;
};
// The projects whose Setting is "Default", by name.
QVector<ProjectName> DefaultProjects(dao::Database& db);

// The profile columns the record edits in place, one at a time.
enum class Column { Status, PrjType, Setting, StartDate, EndDate, Budget };
// Writes one column of the project's row. linkedrows::kGoneError when no row has the key
// (another program deleted the project).
Failure SetColumn(dao::Database& db, long project, Column column, const QVariant& value);

// The project's open to-dos, latest due date first (a to-do without a subject is left out).
struct OpenToDo {
    long key = 0;
    QString subject;
    QDate due;  // invalid when the to-do has none
};
QVector<OpenToDo> OpenToDos(dao::Database& db, long project);

// The project's appointments from `from` on, latest first.
struct Appointment {
    long key = 0;
    QVariant from;
    QString subject;
};
QVector<Appointment> AppointmentsSince(dao::Database& db, long project, const QDate& from);

// The contacts related to a project with their home phones, by shown name; a contact
// related twice comes once (rows without a contact or a name are left out).
struct RelatedContactPhone {
    long contact = 0;
    QString shownName;
    QString homePhone;
};
QVector<RelatedContactPhone> RelatedContactPhones(dao::Database& db, long project);

// The project's user-field values: by field name, or in the order the table keeps them.
struct FieldValue {
    long key = 0;
    bool named = false;  // the row has a field name
    QString field, value;
};
enum class FieldOrder { ByName, AsStored };
QVector<FieldValue> FieldValues(dao::Database& db, long project, FieldOrder order);

// Adds a note ("N") or call ("C") to the project's history, dated by the table's default.
struct Added {
    long key = 0;  // the new row's RefNum
    Failure error;
};
Added AddHistoryItem(dao::Database& db, long project, const QString& text, const QString& kind);

// The project's free-form comments.
using Comments = contrecord::StoredComments;
Comments LoadComments(dao::Database& db, long project);
// Adds the project's comment row (`ref` 0) or changes the row `ref`; an empty text
// leaves the stored one. `missing` when the row to change is gone (nothing written).
struct CommentsPosted {
    long ref = 0;  // the row written
    bool missing = false;
    Failure error;
};
CommentsPosted PostComments(dao::Database& db, long project, long ref, const QString& text);

// The row shown for a project: name, start and end date ("dd mmm yyyy"), status, type.
QStringList ProjectCells(const QString& name, const QVariant& start, const QVariant& end, const QString& status,
                         const QString& type);

// Places a banner control at its place in twips, or right of the one placed
// before it when the platform's font has made that one wider (*flow is the
// right edge so far, in pixels).
void PlaceOnBanner(QWidget* w, double left, double top, double width, double height, int* flow);

}  // namespace modProjects

// The projects' rows of a paged list (Project Name, Start Date, End Date, Status,
// Type), read a page at a time with one query.
class ProjectRowsModel : public ContactRowsModel {
    Q_OBJECT
public:
    explicit ProjectRowsModel(QObject* parent = nullptr);
    QHash<qlonglong, QStringList> cellsOf(const QVector<qlonglong>& keys) const override;

protected:
    QString nameColumn() const override { return QStringLiteral("PName"); }
};

// The result list of the project list and query windows: the five columns, the
// projects' stripe colour, framed in &HB0C0D6.
ContactListView* NewProjectList(QWidget* parent);
