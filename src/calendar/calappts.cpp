/*
 * Reads appointments for the calendar's month, week, day and list views and adds a row for Quick
 * Add. Month entries get their finished text while loading; boxes start with times and subject,
 * and NameBoxes completes those it is given. The list can be read in two steps: listKeysSql picks
 * a page of keys in order, then listRowsSql fetches their columns unordered, so the caller has to
 * arrange them by the keys. The SQL builders only return text, while the loaders read through
 * g_dbLocal.
 */
#include "calendar/calappts.h"

#include <QHash>
#include <algorithm>

#include "foundation/linkedrows.h"
#include "foundation/modGeneral.h"
#include "foundation/vbformat.h"
#include "widgets/pagedlist.h"

using modGeneral::g_dbLocal;

namespace calappts {

namespace {
// A Null column becomes an invalid time, which monthEntryText and shortTime treat as missing.
QTime timeOf(const dao::Recordset& rs, QAnyStringView col) {
    return rs.isNull(col) ? QTime() : rs.dateTime(col).time();
}
}  // namespace

QString monthSql(const QDate& first, const QDate& last) {
    return "SELECT DateFrom, TimeFrom, Subject FROM Appts WHERE DateFrom BETWEEN " + vb::DateLiteral(first) + " AND " +
           vb::DateLiteral(last) + " ORDER BY TimeFrom Desc";
}

QString monthEntryText(const QTime& start, const QString& subject) {
    // "h:nn AMPM " written in place: a month holds thousands of entries.
    QString s;
    // The longest time part, "12:30 PM ", has 9 characters, and the two line ends make 11, so the
    // text is built in one allocation.
    s.reserve(subject.size() + 12);
    if (start.isValid()) {
        // Hours 0 and 12 both show as 12. The digits are written singly: 10 gives '1' and then 10
        // % 10 = '0', while 9 gives only '9'.
        const int h12 = start.hour() % 12 == 0 ? 12 : start.hour() % 12;
        if (h12 >= 10) s += u'1';
        s += QChar(char16_t(u'0' + h12 % 10));
        s += u':';
        s += QChar(char16_t(u'0' + start.minute() / 10));
        s += QChar(char16_t(u'0' + start.minute() % 10));
        s += start.hour() < 12 ? u" AM " : u" PM ";
    } else {
        s += u"No Time";
    }
    s += u'\n';
    s += subject;
    s += u'\n';
    return s;
}

QVector<MonthEntry> LoadMonthEntries(const QDate& first, const QDate& last) {
    QVector<MonthEntry> out;
    dao::Recordset rs = g_dbLocal.openRecordset(monthSql(first, last));
    for (; !rs.eof(); rs.moveNext()) {
        if (rs.isNull("DateFrom")) continue;
        out.push_back({rs.dateTime("DateFrom").date(), monthEntryText(timeOf(rs, "TimeFrom"), rs.text("Subject"))});
    }
    rs.close();
    return out;
}

QString boxesSql(const QDate& first, const QDate& last) {
    return "SELECT a.RefNum, a.fkContID, a.fkProjID, a.Subject, a.DateFrom, a.DateTo, a.TimeFrom, a.TimeTo "
           "FROM Appts AS a WHERE a.DateFrom BETWEEN " +
           vb::DateLiteral(first) + " AND " + vb::DateLiteral(last);
}

QString shortTime(const QTime& t) {
    if (!t.isValid()) return QString();
    // Written in place: a busy week has hundreds of boxes, each with two times.
    const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    // Six characters hold the longest text, such as "12:30p". The hour has at most two digits, so
    // n cannot pass 6.
    QChar out[6];
    int n = 0;
    if (h12 >= 10) out[n++] = QChar(u'1');
    out[n++] = QChar(char16_t(u'0' + h12 % 10));
    out[n++] = QChar(u':');
    out[n++] = QChar(char16_t(u'0' + t.minute() / 10));
    out[n++] = QChar(char16_t(u'0' + t.minute() % 10));
    out[n++] = QChar(t.hour() < 12 ? u'a' : u'p');
    return QString(out, n);
}

QString boxText(const QTime& from, const QTime& to, const QString& subject, const QString& contact,
                const QString& project, const QString& description) {
    const QString a = shortTime(from), b = shortTime(to);
    QString s;
    s.reserve(a.size() + b.size() + subject.size() + contact.size() + project.size() + description.size() + 8);
    s += a;
    // The dash is written even when a time is missing: no start and an end at 9:00 give " -
    // 9:00a".
    s += u" - ";
    s += b;
    s += u'\n';
    s += subject;
    for (const QString* extra : {&contact, &project, &description})
        if (!extra->isEmpty()) {
            s += u'\n';
            s += *extra;
        }
    return s;
}

QString countStatus(int n) { return "There are " + QString::number(n) + " appointments listed for this date range."; }

QVector<BoxRow> LoadBoxes(const QDate& first, const QDate& last) {
    QVector<BoxRow> out;
    dao::Recordset rs = g_dbLocal.openRecordset(boxesSql(first, last));
    for (; !rs.eof(); rs.moveNext()) {
        BoxRow b;
        b.refNum = rs.toLong("RefNum");
        b.dateFrom = rs.dateTime("DateFrom").date();
        if (!rs.isNull("DateTo")) b.dateTo = rs.dateTime("DateTo").date();
        b.timeFrom = timeOf(rs, "TimeFrom");
        b.timeTo = timeOf(rs, "TimeTo");
        // A Null link becomes 0, which NameBoxes takes as no contact or project to look up.
        b.contact = rs.isNull("fkContID") ? 0 : rs.toLong("fkContID");
        b.project = rs.isNull("fkProjID") ? 0 : rs.toLong("fkProjID");
        b.subject = rs.text("Subject");
        // The flag `named` stays false, so NameBoxes still rebuilds this text when the names are
        // wanted.
        b.text = boxText(b.timeFrom, b.timeTo, b.subject, QString(), QString());
        out.push_back(std::move(b));
    }
    rs.close();
    return out;
}

namespace {
// The text of one column of the rows with these keys (at most one read per key).
QHash<qlonglong, QString> textsByKey(const QString& table, const QString& key, const QString& column,
                                     QVector<qlonglong> keys) {
    QHash<qlonglong, QString> out;
    // Equal keys have to stand side by side for unique to drop them. Ten boxes of one contact then
    // put a single key into the query.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    if (keys.isEmpty()) return out;
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT " + key + ", " + column + " FROM " + table + " WHERE " + key +
                                                " IN (" + dao::keyList(keys.constData(), keys.size()) + ")");
    for (; !rs.eof(); rs.moveNext()) out.insert(rs.toLong(key), rs.text(column));
    rs.close();
    return out;
}
}  // namespace

// Works in two passes: the first collects the keys of unnamed rows, the second writes the texts.
// All queries run between them, so an error from one comes before any row is changed. A row
// already named is skipped, so a later call with a different withDescription does not alter its
// text.
void NameBoxes(const QVector<BoxRow*>& rows, bool withDescription) {
    QVector<qlonglong> contacts, projects, appts;
    for (const BoxRow* r : rows) {
        if (r->named) continue;
        if (r->contact > 0) contacts << r->contact;
        if (r->project > 0) projects << r->project;
        appts << r->refNum;
    }
    // Each unnamed row adds its own key here, linked or not, so an empty list means that no text
    // is left to complete.
    if (appts.isEmpty()) return;
    const QHash<qlonglong, QString> contact = textsByKey("Contacts", "ContID", "ShownName", contacts);
    const QHash<qlonglong, QString> project = textsByKey("Projects", "ProjID", "PName", projects);
    const QHash<qlonglong, QString> description =
        withDescription ? textsByKey("Appts", "RefNum", "TextBody", appts) : QHash<qlonglong, QString>();
    for (BoxRow* r : rows) {
        if (r->named) continue;
        // A contact or project gone since shows no name, as a box of no contact does.
        r->text = boxText(r->timeFrom, r->timeTo, r->subject, r->contact > 0 ? contact.value(r->contact) : QString(),
                          r->project > 0 ? project.value(r->project) : QString(), description.value(r->refNum));
        r->named = true;
    }
}

namespace {
// Today belongs to neither filter, as both comparisons are strict. A row without a start fails
// both as well, so it appears only when no condition is set. The trailing space lets the next
// clause follow directly.
QString listWhere(const QString& filter, const QDate& today) {
    if (filter == kUpcoming) return "WHERE a.DateFrom > " + vb::DateLiteral(today) + " ";
    if (filter == kPast) return "WHERE a.DateFrom < " + vb::DateLiteral(today) + " ";
    return QString();
}
// The left joins keep an appointment that has no matching contact or project; its name column is
// then Null.
const char* const kListColumns =
    "SELECT a.RefNum, a.fkContID, a.fkProjID, a.Subject, a.DateFrom, a.DateTo, c.ShownName, p.PName "
    "FROM (Appts AS a LEFT JOIN Contacts AS c ON c.ContID = a.fkContID) "
    "LEFT JOIN Projects AS p ON p.ProjID = a.fkProjID ";
}  // namespace

QString listSql(const QString& filter, const QDate& today) {
    return kListColumns + listWhere(filter, today) + "ORDER BY a.DateFrom DESC";
}

// To walk the whole list, a caller pages through the dated rows first and then the undated ones,
// each time passing the last row's FromKey and RefNum as `after`. A row count below 1 still asks
// for one row.
QString listKeysSql(const QString& filter, const QDate& today, bool dated, const QVariantList& after, int rows,
                    QVariantList* params) {
    // The values have to match this query's placeholders alone, so those of an earlier page are
    // dropped before the condition is built.
    params->clear();
    // Equal starts in the order the start index holds them, latest written first; those
    // without a start last.
    QString where = listWhere(filter, today);
    where += where.isEmpty() ? "WHERE " : "AND ";
    where += "a.Subject <> '' AND " + paged::partAfterCondition("a.DateFrom", "a.RefNum", dated, after, true, params) + " ";
    // FromKey has no declared type, so it is read as stored: the next page goes on after
    // that very value, whatever form another program stored it in.
    return "SELECT TOP " + QString::number(qMax(1, rows)) + " a.RefNum, +a.DateFrom AS FromKey FROM Appts AS a " +
           where + "ORDER BY a.DateFrom DESC, a.RefNum DESC";
}

QString listRowsSql(const QVector<qlonglong>& keys) {
    // The parentheses build a string object first; without them two char pointers would be added,
    // which does not compile.
    return kListColumns + ("WHERE a.RefNum IN (" + dao::keyList(keys.constData(), keys.size()) + ")");
}

qlonglong PostQuickAdd(dao::Recordset& rsAppts, const QuickAddEntry& e) {
    // The link checks and the new row share one transaction, and commit is reached only when the
    // update has gone through.
    dao::Transaction tx(modGeneral::g_dbLocal);
    linkedrows::require(modGeneral::g_dbLocal, linkedrows::Kind::Contact, e.contID);
    linkedrows::require(modGeneral::g_dbLocal, linkedrows::Kind::Project, e.projID);
    // Begun only after both checks, so a missing contact or project raises while no edit is open.
    // From here on a failure has to go through abandonEdit, or the shared record set would keep
    // the unfinished row.
    rsAppts.addNew();
    try {
        rsAppts.set("Subject", e.subject);
        rsAppts.set("DateFrom", e.dateFrom);
        rsAppts.set("DateTo", e.dateTo);
        if (e.contID > 0) rsAppts.set("fkContID", qlonglong(e.contID));
        if (e.projID > 0) rsAppts.set("fkProjID", qlonglong(e.projID));
        if (e.timeFrom.isValid()) rsAppts.set("TimeFrom", vb::Format(e.timeFrom, "hh:nn AMPM"));
        if (e.timeTo.isValid()) rsAppts.set("TimeTo", vb::Format(e.timeTo, "hh:nn AMPM"));
        rsAppts.update();
    } catch (...) {
        // A refused row leaves nothing half-added behind.
        rsAppts.abandonEdit();
        throw;
    }
    tx.commit();
    // Nothing else is written through rsAppts after the update, so this is the new row's key.
    return rsAppts.lastModified();
}

}  // namespace calappts
