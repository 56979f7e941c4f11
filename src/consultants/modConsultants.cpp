#include "consultants/modConsultants.h"

#include <QStringList>

#include "consultants/modConsultantDialogs.h"

namespace modConsultants {

QString ViewSql(const QString& view, QVariantList& params) {
    QString sql = "SELECT " + modConsultantDialogs::ConsultantColumnsSelect() + "FROM Consultants AS c " +
                  modConsultantDialogs::ConsultantColumnsJoins();
    if (view != "All Contacts") {
        sql += "WHERE c.Setting = ? ";
        params << view;
    }
    return sql + "ORDER BY c.ShownName, c.ContID";
}

QVector<ListRow> ViewRows(dao::Database& db, const QString& view, int* counted) {
    QVariantList params;
    const QString sql = ViewSql(view, params);
    dao::Recordset rs = db.openRecordset(sql, params);
    QVector<ListRow> rows;
    rows.reserve(rs.recordCount());
    int n = 0;
    for (; !rs.eof(); rs.moveNext()) {
        ++n;
        if (rs.isNull("ContID") || rs.text("ShownName").isEmpty()) continue;
        rows.append({long(rs.toLong("ContID")), rs.text("ShownName"), rs.text("JobTitle"), rs.text("PhoneNum"),
                     rs.text("Email"), rs.text("Street"), rs.text("City"), rs.text("State"), rs.text("Zip")});
    }
    rs.close();
    if (counted) *counted = n;
    return rows;
}

long NextConsultantKey(dao::Database& db) {
    // Every table that keeps a consultant's key, each read through its index.
    static const char* const kOwners[][2] = {
        {"Consultants", "ContID"},         {"ConsSchedule", "fkContID"},  {"CAddressConsult", "fkContID"},
        {"CPhoneConsult", "fkContID"},     {"CEmailConsult", "fkContID"}, {"AttachConsult", "fkContID"},
        {"ToDoConsultants", "fkContID"},   {"ConsCUFldValues", "fkContID"},
        {"RelateConsult", "MasterConsultID"}, {"Appts", "ConsultantID"}};
    qlonglong top = 0;
    for (const auto& o : kOwners) {
        if (!db.tableExists(o[0])) continue;
        dao::Recordset rs = db.openRecordset(QString("SELECT MAX(%1) AS MaxID FROM %2").arg(o[1], o[0]));
        if (!rs.eof() && !rs.isNull("MaxID")) top = qMax(top, rs.toLong("MaxID"));
        rs.close();
    }
    return long(top + 1);
}

void AddLookupItem(dao::Database& db, const QString& kind, const QString& text) {
    dao::Recordset rs =
        db.openRecordset("SELECT ItemID, Description FROM Lookup WHERE ItemID = ? AND Description = ?", {kind, text});
    const bool exists = !rs.eof();
    rs.close();
    if (exists) return;
    db.execute("INSERT INTO Lookup (ItemID, Description) VALUES (?, ?)", {kind, text});
}

long AddConsultant(dao::Database& db, const NewConsultant& c) {
    dao::Transaction trans(db);
    // The key is taken as the row is written, inside the transaction.
    const long key = NextConsultantKey(db);
    QStringList cols = {"ContID", "Setting"};
    QVariantList vals = {qlonglong(key), QString("Default")};
    auto put = [&](const char* col, const QString& v) {
        if (v.isEmpty()) return;
        cols << col;
        vals << v;
    };
    put("FullName", c.fullName);
    put("ShownName", c.shownName);
    put("Prefix", c.prefix);
    put("FName", c.first);
    put("Middle", c.middle);
    put("LName", c.last);
    put("Suffix", c.suffix);
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i) marks << "?";
    db.execute("INSERT INTO Consultants (" + cols.join(", ") + ") VALUES (" + marks.join(", ") + ")", vals);
    if (!c.prefix.isEmpty()) AddLookupItem(db, "PRE", c.prefix);
    if (!c.suffix.isEmpty()) AddLookupItem(db, "SUFF", c.suffix);
    trans.commit();
    return key;
}

namespace {
const QStringList& weekdays() {
    static const QStringList days = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    return days;
}
}  // namespace

QPair<QString, QString> ScheduleColumns(const QString& day) {
    if (!weekdays().contains(day)) return {};
    const QString prefix = day.left(3);
    return {prefix + "1", prefix + "2"};
}

QVector<WorkDay> Schedule(dao::Database& db, long consultant) {
    QVector<WorkDay> out(7);
    dao::Recordset rs = db.openRecordset("SELECT * FROM ConsSchedule WHERE fkContID = ?", {qlonglong(consultant)});
    if (!rs.eof()) {
        for (int r = 0; r < 7; ++r) {
            const auto cols = ScheduleColumns(weekdays()[r]);
            if (!rs.isNull(cols.first)) out[r].start = rs.text(cols.first);
            if (!rs.isNull(cols.second)) out[r].end = rs.text(cols.second);
        }
    }
    rs.close();
    return out;
}

void SaveWorkingTime(dao::Database& db, long consultant, const QString& day, const QString& start,
                     const QString& end) {
    const auto cols = ScheduleColumns(day);
    if (cols.first.isEmpty()) RaiseError(5, "Invalid procedure call or argument");
    // Only the day's two columns are written; in a new row the other days stay empty.
    dao::Transaction trans(db);
    const int changed = db.execute("UPDATE ConsSchedule SET " + cols.first + " = ?, " + cols.second +
                                       " = ? WHERE fkContID = ?",
                                   {start, end, qlonglong(consultant)});
    if (changed == 0)
        db.execute("INSERT INTO ConsSchedule (fkContID, " + cols.first + ", " + cols.second + ") VALUES (?, ?, ?)",
                   {qlonglong(consultant), start, end});
    trans.commit();
}

}  // namespace modConsultants
