#include "calendar/calappts.h"

#include "foundation/modGeneral.h"
#include "foundation/vbformat.h"

using modGeneral::g_dbLocal;

namespace calappts {

namespace {
QTime timeOf(const dao::Recordset& rs, QAnyStringView col) {
    return rs.isNull(col) ? QTime() : rs.dateTime(col).time();
}
}  // namespace

QString monthSql(const QDate& first, const QDate& last) {
    return "SELECT DateFrom, TimeFrom, Subject FROM Appts WHERE DateFrom BETWEEN " + vb::DateLiteral(first) + " AND " +
           vb::DateLiteral(last) + " ORDER BY TimeFrom Desc";
}

QString monthEntryText(const QTime& start, const QString& subject) {
    const QString timeLine = start.isValid() ? vb::Format(start, "h:nn AMPM") + " " : QStringLiteral("No Time");
    return timeLine + "\n" + subject + "\n";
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

QString boxesSql(const QDate& first, const QDate& last, bool withDescription) {
    return QStringLiteral("SELECT a.RefNum, a.fkContID, a.fkProjID, a.Subject, a.DateFrom, a.DateTo, a.TimeFrom, "
                          "a.TimeTo, ") +
           (withDescription ? "a.TextBody, " : "") +
           "c.ShownName, p.PName FROM (Appts AS a LEFT JOIN Contacts AS c ON c.ContID = a.fkContID) "
           "LEFT JOIN Projects AS p ON p.ProjID = a.fkProjID WHERE a.DateFrom BETWEEN " +
           vb::DateLiteral(first) + " AND " + vb::DateLiteral(last);
}

QString shortTime(const QTime& t) {
    if (!t.isValid()) return QString();
    const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QString::number(h12) + ":" + QString::number(t.minute()).rightJustified(2, '0') + (t.hour() < 12 ? "a" : "p");
}

QString boxText(const QTime& from, const QTime& to, const QString& subject, const QString& contact,
                const QString& project, const QString& description) {
    QString s = shortTime(from) + " - " + shortTime(to) + "\n" + subject;
    for (const QString* extra : {&contact, &project, &description})
        if (!extra->isEmpty()) s += "\n" + *extra;
    return s;
}

QString countStatus(int n) { return "There are " + QString::number(n) + " appointments listed for this date range."; }

QVector<BoxRow> LoadBoxes(const QDate& first, const QDate& last, bool withDescription) {
    QVector<BoxRow> out;
    dao::Recordset rs = g_dbLocal.openRecordset(boxesSql(first, last, withDescription));
    for (; !rs.eof(); rs.moveNext()) {
        BoxRow b;
        b.refNum = rs.toLong("RefNum");
        b.dateFrom = rs.dateTime("DateFrom").date();
        if (!rs.isNull("DateTo")) b.dateTo = rs.dateTime("DateTo").date();
        b.timeFrom = timeOf(rs, "TimeFrom");
        b.timeTo = timeOf(rs, "TimeTo");
        const QString contact = rs.toLong("fkContID") > 0 ? rs.text("ShownName") : QString();
        const QString project = rs.toLong("fkProjID") > 0 ? rs.text("PName") : QString();
        b.text = boxText(b.timeFrom, b.timeTo, rs.text("Subject"), contact, project,
                         withDescription ? rs.text("TextBody") : QString());
        out.push_back(std::move(b));
    }
    rs.close();
    return out;
}

QString listSql(const QString& filter, const QDate& today) {
    QString sql = "SELECT a.RefNum, a.fkContID, a.fkProjID, a.Subject, a.DateFrom, a.DateTo, c.ShownName, p.PName "
                  "FROM (Appts AS a LEFT JOIN Contacts AS c ON c.ContID = a.fkContID) "
                  "LEFT JOIN Projects AS p ON p.ProjID = a.fkProjID ";
    if (filter == kUpcoming) sql += "WHERE a.DateFrom > " + vb::DateLiteral(today) + " ";
    else if (filter == kPast) sql += "WHERE a.DateFrom < " + vb::DateLiteral(today) + " ";
    return sql + "ORDER BY a.DateFrom DESC";
}

qlonglong PostQuickAdd(dao::Recordset& rsAppts, const QuickAddEntry& e) {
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
        if (rsAppts.editing()) rsAppts.cancelUpdate();
        throw;
    }
    return rsAppts.lastModified();
}

}  // namespace calappts
