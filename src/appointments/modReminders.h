#pragma once
// Reminder rows (table Remind) and the lead times of the item dialogs.
//
// One pending row per item at most, found by the item's key and kind:
//   "AP" appointment (key in fkApptID), "TD" contact/project to-do and
//   "TC" consultant to-do (key in fkToDoID; the two to-do tables number
//   their rows independently, so the kind is part of the look-up).
//
// The item dialogs (appointments, to-dos) use it like this, inside the
// transaction of their save:
//
//     if (remindTicked) {
//         const auto at = modReminders::ReminderMoment(startDate, startTime, leadText);
//         if (!at) ... refuse: modReminders::kInvalidLeadMessage ...
//         modReminders::WriteReminder(db, "TD", key, *at);   // one row, pending again
//     } else {
//         modReminders::DeleteReminders(db, "TD", key);      // nothing left to pop up
//     }
//
// and on delete: modReminders::DeleteReminders(db, kind, key).
//
// Times are plain day-and-minute arithmetic (no time zone, no daylight saving).
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

#include "foundation/recordset.h"

namespace modReminders {

inline const QString kAppt = QStringLiteral("AP");
inline const QString kToDo = QStringLiteral("TD");
inline const QString kConsultantToDo = QStringLiteral("TC");

// The list entry that stands for "no lead time chosen".
inline const QString kSelect = QStringLiteral("<Select>");
// The lead-time list's own complaint, also given when a save has none chosen.
inline const QString kInvalidLeadMessage = QStringLiteral("You must select a Valid Time Interval");

// The fifteen lead-time texts, "5 Min" to "2 Weeks", in list order.
const QStringList& LeadTimes();
// Minutes of a lead-time text; nullopt for any other text ("<Select>", "").
std::optional<int> LeadMinutes(const QString& leadText);

struct Moment {
    QDate date;
    QTime time;  // whole minutes
    bool operator==(const Moment& o) const { return date == o.date && time == o.time; }
};

// The reminder moment: the start (day and time of day; an invalid time counts
// as midnight) less the lead time. nullopt for a text that is no lead time.
std::optional<Moment> ReminderMoment(const QDate& start, const QTime& startTime, const QString& leadText);

// "h:nn AMPM" (midnight "12:00 AM", noon "12:00 PM").
QString TimeText(const QTime& t);
// Reads "h:nn AMPM" / "hh:nn AMPM" (also "h:nn:ss AMPM" and 24-hour "hh:nn");
// an invalid time for anything else.
QTime ParseTimeText(const QString& text);

// The key column of a kind: "fkApptID" for "AP", "fkToDoID" for "TD" and "TC".
QString KeyColumn(const QString& type);

// RefNum of the item's reminder row (the oldest when there are several), 0 when none.
long FindReminder(dao::Database& db, const QString& type, long itemKey);
// The item's reminder falls at `at` and is pending: its row is moved there (added
// when there is none); any further row of the item is deleted. Returns the row's RefNum.
long WriteReminder(dao::Database& db, const QString& type, long itemKey, const Moment& at);
// Deletes every reminder row of the item; returns how many.
int DeleteReminders(dao::Database& db, const QString& type, long itemKey);
// Marks one row completed (shown and closed); false when no row has the key.
bool MarkCompleted(dao::Database& db, long remindID);

// A pending row that falls due.
struct DueReminder {
    long remindID = 0;
    long apptID = 0;
    long toDoID = 0;
    QString type;
};
// The pending rows of `day` whose minute lies in [from, to], in time order
// (ties by RefNum). One indexed query.
QList<DueReminder> DueReminders(dao::Database& db, const QDate& day, const QTime& from, const QTime& to);
// The text of that query (for the benchmark's query plan).
QString DueRemindersSql();
// The pending rows dated after `after` and before `before` (both days left out), in
// date and time order. One indexed query, however many days lie between.
QList<DueReminder> DueRemindersBetween(dao::Database& db, const QDate& after, const QDate& before);
// True when the appointment ("AP") or to-do ("TD", "TC") a reminder is for still exists.
bool ItemExists(dao::Database& db, const QString& type, long itemKey);
// True when a reminder dated `day` is still pending.
bool AnyPending(dao::Database& db, const QDate& day);

}  // namespace modReminders
