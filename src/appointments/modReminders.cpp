/*
 * Turns a lead-time text and a start into the day and minute of a reminder, and keeps the Remind
 * rows that hold such moments. ReminderMoment looks up the minutes and subtracts them,
 * WriteReminder stores the result for one item, and the due queries find the row until
 * MarkCompleted takes it out. An item's rows are looked up by key column and type together, since
 * both to-do kinds share fkToDoID. WriteReminder runs several statements and opens no transaction
 * itself, so the caller's transaction has to hold them together.
 */
#include "appointments/modReminders.h"

#include <QRegularExpression>

namespace modReminders {

namespace {
struct Lead {
    const char* text;
    int minutes;
};
// LeadTimes lists the texts in this order. LeadMinutes compares them exactly, case included, so
// after a change of spelling a text stored earlier would no longer be recognised.
constexpr Lead kLeads[] = {
    {"5 Min", 5},          {"10 Min", 10},        {"15 Min", 15},          {"20 Min", 20},     {"30 Min", 30},
    {"1 Hr", 60},          {"2 Hr", 120},         {"3 Hr", 180},           {"6 Hr", 360},      {"12 Hr", 720},
    {"1 Day", 1440},       {"2 Days", 2 * 1440},  {"3 Days", 3 * 1440},    {"1 Week", 7 * 1440}, {"2 Weeks", 14 * 1440},
};
constexpr int kMinutesPerDay = 24 * 60;

// KeyColumn calls this first, so finding, writing and deleting reminders all raise for an unknown
// kind before a statement reaches the table.
void checkType(const QString& type) {
    if (type != kAppt && type != kToDo && type != kConsultantToDo)
        RaiseError(5, "Invalid procedure call or argument");
}
}  // namespace

const QStringList& LeadTimes() {
    static const QStringList list = [] {
        QStringList l;
        for (const Lead& x : kLeads) l << QString::fromLatin1(x.text);
        return l;
    }();
    return list;
}

std::optional<int> LeadMinutes(const QString& leadText) {
    for (const Lead& x : kLeads)
        if (leadText == QLatin1String(x.text)) return x.minutes;
    return std::nullopt;
}

std::optional<Moment> ReminderMoment(const QDate& start, const QTime& startTime, const QString& leadText) {
    const std::optional<int> lead = LeadMinutes(leadText);
    if (!lead || !start.isValid()) return std::nullopt;
    const int startMinute = startTime.isValid() ? startTime.hour() * 60 + startTime.minute() : 0;
    const int m = startMinute - *lead;
    // Floor division: a negative minute lies on an earlier day.
    const int dayShift = m >= 0 ? m / kMinutesPerDay : -((-m + kMinutesPerDay - 1) / kMinutesPerDay);
    // Example: a start at 0:10 less "30 Min" gives m = -20, dayShift = -((20 + 1439) / 1440) = -1
    // and a minute of -20 + 1440 = 1420, which is 23:40 on the day before.
    const int minuteOfDay = m - dayShift * kMinutesPerDay;
    return Moment{start.addDays(dayShift), QTime(minuteOfDay / 60, minuteOfDay % 60)};
}

QString TimeText(const QTime& t) {
    if (!t.isValid()) return QString();
    int h = t.hour() % 12;
    if (h == 0) h = 12;
    return QString::number(h) + ':' + QString::number(t.minute()).rightJustified(2, '0') +
           (t.hour() < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

QTime ParseTimeText(const QString& text) {
    // The groups are hour, minute, seconds and the AM or PM mark. Seconds are accepted but not
    // read: "8:05:30 PM" gives 20:05.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm])?\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return QTime();
    int h = m.captured(1).toInt();
    const int n = m.captured(2).toInt();
    const QString ampm = m.captured(4).toUpper();
    if (!ampm.isEmpty()) {
        // With a mark the hour has to be on the 12-hour clock, so "13:00 PM" and "0:30 AM" are
        // refused.
        if (h < 1 || h > 12) return QTime();
        // The remainder turns 12 into 0 before the half day is added: 12 AM gives 0, 12 PM gives
        // 12 and 1 PM gives 13.
        h = h % 12 + (ampm == QLatin1String("PM") ? 12 : 0);
    }
    if (h > 23 || n > 59) return QTime();
    return QTime(h, n);
}

QString KeyColumn(const QString& type) {
    checkType(type);
    return type == kAppt ? QStringLiteral("fkApptID") : QStringLiteral("fkToDoID");
}

long FindReminder(dao::Database& db, const QString& type, long itemKey) {
    dao::Recordset rs = db.openRecordset("SELECT TOP 1 RefNum FROM Remind WHERE " + KeyColumn(type) +
                                             " = ? AND Type = ? ORDER BY RefNum",
                                         {qlonglong(itemKey), type});
    return rs.eof() ? 0 : long(rs.toLong("RefNum"));
}

long WriteReminder(dao::Database& db, const QString& type, long itemKey, const Moment& at) {
    const QString keyColumn = KeyColumn(type);
    // An existing row is moved instead of replaced, so it keeps its RefNum. Setting Completed back
    // to False makes a reminder that was already closed come up again at its new time.
    long ref = FindReminder(db, type, itemKey);
    if (ref != 0) {
        db.execute("UPDATE Remind SET RemDate = ?, RemTime = ?, Completed = False WHERE RefNum = ?",
                   {at.date, at.time, qlonglong(ref)});
        // Rows left behind by earlier saves would still pop up at their old times.
        db.execute("DELETE * FROM Remind WHERE " + keyColumn + " = ? AND Type = ? AND RefNum <> ?",
                   {qlonglong(itemKey), type, qlonglong(ref)});
    } else {
        db.execute("INSERT INTO Remind (RemDate, RemTime, " + keyColumn + ", Type, Completed) VALUES (?, ?, ?, ?, False)",
                   {at.date, at.time, qlonglong(itemKey), type});
        // The look-up above found no row for this item, so the one found now is the row just
        // inserted.
        ref = FindReminder(db, type, itemKey);
    }
    return ref;
}

int DeleteReminders(dao::Database& db, const QString& type, long itemKey) {
    return db.execute("DELETE * FROM Remind WHERE " + KeyColumn(type) + " = ? AND Type = ?", {qlonglong(itemKey), type});
}

bool MarkCompleted(dao::Database& db, long remindID) {
    return db.execute("UPDATE Remind SET Completed = True WHERE RefNum = ?", {qlonglong(remindID)}) > 0;
}

QString DueRemindersSql() {
    return QStringLiteral(
        "SELECT RefNum, fkToDoID, fkApptID, Type FROM Remind WHERE RemDate = ? AND RemTime >= ? AND RemTime <= ? "
        "AND Completed = False ORDER BY RemTime, RefNum");
}

QList<DueReminder> DueReminders(dao::Database& db, const QDate& day, const QTime& from, const QTime& to) {
    QList<DueReminder> out;
    // Both bounds lose their seconds because reminder times are whole minutes: with `from` at
    // 9:00:45 a reminder at 9:00 still counts.
    dao::Recordset rs = db.openRecordset(
        DueRemindersSql(), {day, QTime(from.hour(), from.minute()), QTime(to.hour(), to.minute())});
    for (; !rs.eof(); rs.moveNext())
        out << DueReminder{long(rs.toLong("RefNum")), long(rs.toLong("fkApptID")), long(rs.toLong("fkToDoID")),
                           rs.text("Type")};
    return out;
}

QList<DueReminder> DueRemindersBetween(dao::Database& db, const QDate& after, const QDate& before) {
    QList<DueReminder> out;
    // With no whole day between the two there is nothing to read. After the 5th and before the 6th
    // returns here; after the 5th and before the 7th reads the 6th.
    if (after.addDays(1) >= before) return out;
    dao::Recordset rs = db.openRecordset(
        "SELECT RefNum, fkToDoID, fkApptID, Type FROM Remind WHERE RemDate > ? AND RemDate < ? AND Completed = False "
        "ORDER BY RemDate, RemTime, RefNum",
        {after, before});
    for (; !rs.eof(); rs.moveNext())
        out << DueReminder{long(rs.toLong("RefNum")), long(rs.toLong("fkApptID")), long(rs.toLong("fkToDoID")),
                           rs.text("Type")};
    return out;
}

bool ItemExists(dao::Database& db, const QString& type, long itemKey) {
    // The table name comes from this fixed choice and not from the argument. An unknown kind
    // answers false here, where KeyColumn would raise.
    QString table;
    if (type == kAppt) table = "Appts";
    else if (type == kToDo) table = "ToDo";
    else if (type == kConsultantToDo) table = "ToDoConsultants";
    else return false;
    dao::Recordset rs = db.openRecordset("SELECT RefNum FROM " + table + " WHERE RefNum = ?", {qlonglong(itemKey)});
    return !rs.eof();
}

bool AnyPending(dao::Database& db, const QDate& day) {
    dao::Recordset rs = db.openRecordset("SELECT TOP 1 RefNum FROM Remind WHERE RemDate = ? AND Completed = False", {day});
    return !rs.eof();
}

}  // namespace modReminders
