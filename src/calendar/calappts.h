#pragma once
// What the calendar views read of the appointments and the one row Quick Add
// writes. Each view reads its dates with one range query on the DateFrom index;
// contact and project names come with the rows, not one lookup per row.
#include <QDate>
#include <QString>
#include <QTime>
#include <QVector>

#include "foundation/recordset.h"

namespace calappts {

// ---- Month view --------------------------------------------------------------

// The month's query: untimed rows come last, so that entries put in front of their
// cell's text one by one end up untimed first, then by start time.
QString monthSql(const QDate& first, const QDate& last);

struct MonthEntry {
    QDate date;
    QString text;  // "No Time" or "h:nn AMPM " and the subject, each line ended
};
// The entries of the days first .. last, in the query's order (latest start first).
QVector<MonthEntry> LoadMonthEntries(const QDate& first, const QDate& last);
// One appointment's two lines in a day cell.
QString monthEntryText(const QTime& start, const QString& subject);

// ---- Week and day views --------------------------------------------------------

// The appointments that start between first and last (both included), without the
// names and descriptions of their boxes: the calendar index alone.
QString boxesSql(const QDate& first, const QDate& last);

struct BoxRow {
    qlonglong refNum = 0;
    QDate dateFrom, dateTo;
    QTime timeFrom, timeTo;  // invalid when missing
    qlonglong contact = 0, project = 0;
    QString subject;
    QString text;        // the box text; its times and subject until named
    bool named = false;  // the text holds the contact's and project's names (and description)
};
// The rows in the database's order, each with the times and subject of its box.
QVector<BoxRow> LoadBoxes(const QDate& first, const QDate& last);
// The whole texts of some rows: their contacts' and projects' names (and, with the
// description, their descriptions) read by key, one query for each. A busy week has
// thousands of boxes of which a few dozen show: they are named as they are shown.
// Raises on a failure; the rows are left as they were.
void NameBoxes(const QVector<BoxRow*>& rows, bool withDescription);
// "8:00a - 9:00a", a line break and the subject; then the contact's shown name, the
// project's name and (day view) the description, each on its own line when not empty.
QString boxText(const QTime& from, const QTime& to, const QString& subject, const QString& contact,
                const QString& project, const QString& description = QString());
// "h:nna/p": 8:00a, 1:30p; "" for a missing time.
QString shortTime(const QTime& t);
// "There are N appointments listed for this date range."
QString countStatus(int n);

// ---- List view ----------------------------------------------------------------

inline const QString kUpcoming = QStringLiteral("Upcoming Appointments");
inline const QString kPast = QStringLiteral("Past Appointments");
inline const QString kAll = QStringLiteral("All Appointments");
// The list's query for a filter text, newest first; any other text lists every row.
QString listSql(const QString& filter, const QDate& today);
// The keys of the listed rows in the same order (a row without a subject is not listed),
// with each row's start as the file holds it (column FromKey): those with a start (`dated`)
// or those without, after the row whose start and key `after` gives (empty: from the
// first), at most `rows` of them. Each reads one range of the start's index in order.
QString listKeysSql(const QString& filter, const QDate& today, bool dated, const QVariantList& after, int rows,
                    QVariantList* params);
// The list's columns of the rows with these keys, in no order.
QString listRowsSql(const QVector<qlonglong>& keys);

// ---- Quick Add -------------------------------------------------------------------

struct QuickAddEntry {
    QString subject;  // as typed
    QDate dateFrom, dateTo;
    QTime timeFrom, timeTo;  // invalid: not written
    long contID = 0, projID = 0;  // 0: not written
};
// Adds the row through the window's table record set on Appts (on the program's
// database); returns its RefNum. Raises 3201 (linkedrows) when the contact or project
// to link is gone; nothing is written then.
qlonglong PostQuickAdd(dao::Recordset& rsAppts, const QuickAddEntry& e);

}  // namespace calappts
