/*
 * Stores, deletes and reads appointments together with the rows that depend on them. Save and
 * Delete each change the appointment, its reminder and its booked services inside one transaction,
 * so the three stay in step. BookedServices reads the service codes back, and LatestFirst
 * describes the list of appointments sorted by date and time, newest first.
 */
#include "appointments/modAppts.h"

#include "appointments/modReminders.h"
#include "foundation/linkedrows.h"

namespace modAppts {


// Key 0 adds a row and any other key updates that one. Returns the row's key, or 0 when the row to
// update is gone. The reminder moment is worked out before the transaction, so an invalid lead
// time raises its error with nothing written.
long Save(dao::Database& db, long key, const Entry& e) {
    std::optional<modReminders::Moment> at;
    if (e.remind) {
        at = modReminders::ReminderMoment(e.dateFrom, e.timeFrom, e.remAmt);
        if (!at) RaiseError(5, modReminders::kInvalidLeadMessage);
    }
    QStringList cols;
    QVariantList vals;
    auto put = [&](const char* c, const QVariant& v) {
        cols << QString::fromLatin1(c);
        vals << v;
    };
    // In an update, a column that is not put keeps its stored value, as with an empty subject
    // here. The dates are put either way, and an invalid one is written as null.
    if (e.subject && !e.subject->isEmpty()) put("Subject", *e.subject);
    if (e.textBody && !e.textBody->isEmpty()) put("TextBody", *e.textBody);
    put("DateFrom", e.dateFrom.isValid() ? QVariant(e.dateFrom) : QVariant());
    put("DateTo", e.dateTo.isValid() ? QVariant(e.dateTo) : QVariant());
    if (e.contID > 0) put("fkContID", qlonglong(e.contID));
    if (e.projID > 0) put("fkProjID", qlonglong(e.projID));
    put("ConsultantID", qlonglong(e.consID));
    // Seconds are dropped: 9:30:45 is stored as 9:30:00.
    if (e.timeFrom.isValid()) put("TimeFrom", QTime(e.timeFrom.hour(), e.timeFrom.minute()));
    if (e.timeTo.isValid()) put("TimeTo", QTime(e.timeTo.hour(), e.timeTo.minute()));
    put("Remind", e.remind);
    if (e.remind && !e.remAmt.isEmpty()) put("RemAmt", e.remAmt);
    put("Private", e.priv);
    put("NoTime", e.noTime);
    put("AllDay", e.allDay);
    if (e.statusRefNum && *e.statusRefNum >= 0) put("StatusRefNum", qlonglong(*e.statusRefNum));

    dao::Transaction tx(db);
    // The links the row holds already stay as they are; a new one must still exist.
    QVariant cont, proj, cons;
    if (key != 0) {
        dao::Recordset rs = db.openRecordset("SELECT fkContID, fkProjID, ConsultantID FROM Appts WHERE RefNum = ?",
                                             {qlonglong(key)});
        if (rs.eof()) return 0;
        cont = rs.field("fkContID");
        proj = rs.field("fkProjID");
        cons = rs.field("ConsultantID");
        rs.close();
    }
    linkedrows::require(db, linkedrows::Kind::Contact, e.contID, cont);
    linkedrows::require(db, linkedrows::Kind::Project, e.projID, proj);
    linkedrows::require(db, linkedrows::Kind::Consultant, e.consID, cons);
    if (key != 0) {
        // The placeholders follow the order of cols and vals, and the key comes last for the
        // WHERE: "Subject = ?, DateFrom = ?" takes the subject, the date, then the key.
        QStringList sets;
        for (const QString& c : cols) sets << c + " = ?";
        QVariantList params = vals;
        params << qlonglong(key);
        db.execute("UPDATE Appts SET " + sets.join(", ") + " WHERE RefNum = ?", params);
    } else {
        // The new row's own key, as the layer gives it back; never the table's largest.
        dao::Recordset t = db.openTable("Appts");
        t.addNew();
        for (int i = 0; i < cols.size(); ++i) t.set(cols[i], vals[i]);
        t.update();
        key = long(t.lastModified());
        t.close();
    }
    // The moment is set only when a reminder was asked for, so saving without one removes an
    // earlier reminder.
    if (at) modReminders::WriteReminder(db, modReminders::kAppt, key, *at);
    else modReminders::DeleteReminders(db, modReminders::kAppt, key);
    // Services without a value leave the bookings alone; an empty list clears them. Otherwise the
    // old rows are replaced by the new list. This needs the key, so it follows the insert.
    if (e.services) {
        db.execute("DELETE * FROM CApptServices WHERE ApptRefNum = ?", {qlonglong(key)});
        for (long code : *e.services)
            db.execute("INSERT INTO CApptServices (ApptRefNum, fkContID, ApptCode) VALUES (?, ?, ?)",
                       {qlonglong(key), qlonglong(e.contID), qlonglong(code)});
    }
    tx.commit();
    return key;
}

// The reminder and bookings go with the appointment, so none is left pointing at a missing row.
void Delete(dao::Database& db, long key) {
    dao::Transaction tx(db);
    db.execute("DELETE * FROM Appts WHERE RefNum = ?", {qlonglong(key)});
    modReminders::DeleteReminders(db, modReminders::kAppt, key);
    db.execute("DELETE * FROM CApptServices WHERE ApptRefNum = ?", {qlonglong(key)});
    tx.commit();
}

// An appointment without bookings gives an empty list.
QList<long> BookedServices(dao::Database& db, long key) {
    QList<long> out;
    dao::Recordset rs = db.openRecordset("SELECT ApptCode FROM CApptServices WHERE ApptRefNum = ?", {qlonglong(key)});
    for (; !rs.eof(); rs.moveNext()) out << long(rs.toLong("ApptCode"));
    return out;
}

paged::Source LatestFirst() {
    paged::Source s;
    s.from = QStringLiteral("Appts");
    s.sort = QStringLiteral("DateFrom");
    s.thenBy = QStringList{QStringLiteral("TimeFrom")};
    s.key = QStringLiteral("RefNum");
    s.table = QStringLiteral("Appts");
    s.alsoTables = {QStringLiteral("Contacts")};  // the contact's name shown
    // Save writes null for an invalid start date, so the sort column can hold nulls.
    s.sortMayBeNull = true;
    s.descending = true;
    return s;
}

}  // namespace modAppts
