#pragma once
// The consultants' data without windows: the list of a view, new consultants
// and their keys, and the weekly working schedule. Every function reads and
// writes the database it is given.
#include <QPair>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <optional>

#include "foundation/recordset.h"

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

// The key a new consultant takes: one above every consultant key in use, also
// one that rows of a deleted consultant still carry, so that a new consultant
// never takes over rows of an earlier one.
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

}  // namespace modConsultants
