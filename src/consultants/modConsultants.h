#pragma once
// The consultants' data without windows: the list of a view, new consultants
// and their keys, the weekly working schedule, and what the consultant record
// reads and writes. Every function reads and writes the database it is given,
// except the child rows (addresses, phones, e-mails), which go through the
// child-row store the contact record shares, on the program's open database.
#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <optional>

#include "contacts/lists/modChildRows.h"
#include "foundation/recordset.h"
#include "foundation/vberror.h"
#include "widgets/pagedlist.h"

namespace modConsultants {

// A consultant as the consultant list shows it: the first stored phone
// ("Home"), e-mail ("Personal") and address ("Home") rows, or the consultant
// row's own column where there is none.
struct ListRow {
    long key = 0;
    QString shownName, jobTitle, phone, email, street, city, state, zip;
};

// The query of a view ("All Contacts", or the Setting word), with its values in params.
QString ViewSql(const QString& view, QVariantList& params);
// The consultants of a view in name order. A consultant without a shown name
// gets no row but counts in *counted. One query.
QVector<ListRow> ViewRows(dao::Database& db, const QString& view, int* counted = nullptr);

// The key a new consultant takes: one above every consultant key ever given
// (keymarks::nextKey), so that a new consultant never takes over rows of an earlier one.
long NextConsultantKey(dao::Database& db);

// The name parts of a new consultant; an empty part leaves its column empty.
struct NewConsultant {
    QString prefix, first, middle, last, suffix, fullName, shownName;
};
// Writes a new consultant (Setting "Default") under the next key, and adds a
// prefix or suffix the pick lists do not hold yet, all in one transaction.
// Returns the new key.
long AddConsultant(dao::Database& db, const NewConsultant& c);
// Adds a pick-list item (ItemID kind, e.g. "PRE", "SUFF") unless it is there.
void AddLookupItem(dao::Database& db, const QString& kind, const QString& text);

// The two schedule columns of a weekday ("Monday" → "Mon1", "Mon2"); empty for any other text.
QPair<QString, QString> ScheduleColumns(const QString& day);
// The start and end texts of the seven weekdays, Monday first; a day without a
// stored value has none.
struct WorkDay {
    std::optional<QString> start, end;
};
QVector<WorkDay> Schedule(dao::Database& db, long consultant);
// Stores one weekday's start and end; a consultant without a schedule row gets
// one holding only that day. Raises error 5 for a text that is no weekday.
void SaveWorkingTime(dao::Database& db, long consultant, const QString& day, const QString& start,
                     const QString& end);

// ---- what the consultant record reads and writes ------------------------------------
// The reads raise as the record-set layer does; the writes give their error back
// as a value (nothing is written then) and never show anything.

// The error a write met, or none.
using Failure = std::optional<VbError>;

// The consultant's own columns the record shows; a Null column reads empty.
struct Profile {
    QString fullName, shownName, group, compName, jobTitle, setting;
};
// Raises linkedrows::kGoneError when no consultant has the key.
Profile LoadProfile(dao::Database& db, long consultant);

// The consultant's own columns the record edits in place, one at a time.
enum class Column { FullName, CompName, JobTitle, Setting };
// Writes one column of the consultant's row. linkedrows::kGoneError when no row has the key.
Failure SetColumn(dao::Database& db, long consultant, Column column, const QString& value);

// A consultant offered by name.
struct NamedKey {
    long key = 0;
    QString shownName;
};
// The consultants whose Setting is "Default", by shown name; one without a shown name is left out.
QVector<NamedKey> DefaultConsultants(dao::Database& db);

// The job titles of the pick list ("TITLE"), by description; Null ones left out.
QStringList JobTitles(dao::Database& db);

// The consultant's notes, calls and e-mails, newest day first (the newest row first
// within a day). Rows of another kind or without a stamp are left out.
struct HistoryItem {
    long key = 0;
    QString kind;  // "N", "C" or "E"
    QVariant stamp;
    QString text;
};
QVector<HistoryItem> History(dao::Database& db, long consultant);
// Adds a note ("N") or call ("C") to the consultant's history, stamped with `day`.
struct Added {
    long key = 0;  // the new row's RefNum
    Failure error;
};
Added AddHistoryItem(dao::Database& db, long consultant, const QString& kind, const QString& text, const QDate& day);

// An appointment of the consultant's, with the shown name of its contact (empty when it
// has none or the contact is gone).
struct Appointment {
    long key = 0;
    QVariant dateFrom, dateTo, timeFrom, timeTo;
    QString contactName, subject;
};
// The consultant's appointments from `from` on, as a list read as it is shown
// (widgets/pagedlist.h): latest start first, then latest start time, then latest key.
paged::Source AppointmentsSource(long consultant, const QDate& from);
// The appointments of some keys, with one query; a key whose row is gone is left out.
QHash<qlonglong, Appointment> AppointmentsOf(dao::Database& db, const QVector<qlonglong>& keys);

// The consultant's open to-dos, latest due date first; one without a subject is left out.
struct OpenToDo {
    long key = 0;
    QString subject;
    QVariant dueDate, dueTime;
};
QVector<OpenToDo> OpenToDos(dao::Database& db, long consultant);

// A contact linked to the consultant, by the name stored with the link, with the
// contact's home phone and personal e-mail.
struct LinkedContact {
    long contact = 0;
    QString shownName, memo, homePhone, personalEmail;
};
// The consultant's linked contacts in name order, as a list read as it is shown, keyed
// by the contact: a contact linked twice is listed by its first link.
paged::Source LinkedContactsSource(long consultant);
// The links of some contacts (their first links), with one query; a contact no longer
// linked is left out.
QHash<qlonglong, LinkedContact> LinkedContactsOf(dao::Database& db, long consultant, const QVector<qlonglong>& contacts);
// Links a contact to the consultant under the contact's shown name of now, with an empty
// memo; a contact linked already keeps its one link (key 0 then). A consultant or contact
// deleted meanwhile is the error 3201 of linkedrows (nothing written).
Added LinkContact(dao::Database& db, long consultant, long contact);
// Removes every link of the consultant to the contact.
Failure UnlinkContact(dao::Database& db, long consultant, long contact);
// The consultant's (first) link to the contact, if any.
struct Link {
    long key = 0;
    QString memo, shownName;
};
std::optional<Link> LinkOf(dao::Database& db, long consultant, long contact);
// Stores a link's memo.
Failure SetLinkMemo(dao::Database& db, long link, const QString& memo);

// The consultant's user-field values by field name; a value without a field name is left out.
struct FieldValue {
    long key = 0;
    QString field, value;
};
QVector<FieldValue> FieldValues(dao::Database& db, long consultant);
// Deletes one user-field value.
Failure DeleteFieldValue(dao::Database& db, long key);

// The child rows: addresses, phone numbers and e-mail addresses by kind word.
enum class Channel { Phone, EMail };
// The consultant's addresses as (kind, display text), phones or e-mails as (kind, value), in the order read.
QList<QPair<QString, QString>> Addresses(long consultant);
QList<QPair<QString, QString>> Numbers(Channel channel, long consultant);
// Saves a typed address or value of a kind: mode 0 adds (or fills the stored row of the
// kind), mode 2 changes the stored row; see modChildRows.
Failure SaveAddress(long consultant, const QString& kind, const modChildRows::AddressParts& parts, long mode);
Failure SaveNumber(Channel channel, long consultant, const QString& kind, const QString& value, long mode);
// Deletes every phone or e-mail row of the kind.
Failure DeleteNumbers(Channel channel, long consultant, const QString& kind);

}  // namespace modConsultants
