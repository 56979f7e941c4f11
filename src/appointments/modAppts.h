#pragma once
// Storing and deleting an appointment (table Appts) with its reminder row
// (modReminders, kind "AP") and its booked services (CApptServices). Each save
// and each delete is one transaction: a failure leaves nothing of it behind.
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

#include "foundation/recordset.h"
#include "widgets/pagedlist.h"

namespace modAppts {

// What a save writes. A column whose value is not given is left as it is
// (a new row leaves it empty).
struct Entry {
    std::optional<QString> subject;   // written when not empty
    std::optional<QString> textBody;  // written when not empty
    QDate dateFrom, dateTo;
    long contID = 0;  // written when above 0
    long projID = 0;  // written when above 0
    long consID = 0;  // always written
    QTime timeFrom, timeTo;  // written when valid
    bool remind = false;
    QString remAmt;           // written with a ticked reminder
    bool priv = false, noTime = false, allDay = false;
    std::optional<long> statusRefNum;        // written when given
    std::optional<QList<long>> services;     // the booked services replace the stored ones when given
};

// Stores the entry: key 0 adds a row, any other key changes that row. With the
// reminder ticked the appointment's one reminder row falls the lead time before
// the start and is pending; unticked, no reminder row of it stays. Returns the
// appointment's key; 0 when the row to change does not exist (nothing written).
// Raises error 5 for a ticked reminder without a lead time, and 3201 (linkedrows)
// when the contact, project or consultant to link is gone; any failure rolls
// everything back and reaches the caller.
long Save(dao::Database& db, long key, const Entry& e);

// Deletes the appointment, every reminder row of it and its booked services.
void Delete(dao::Database& db, long key);

// The keys of the services booked for an appointment.
QList<long> BookedServices(dao::Database& db, long key);

// Appointments as the long lists show them: latest start first, then latest start time,
// then latest key (a start or time missing last). The caller adds its condition.
paged::Source LatestFirst();

}  // namespace modAppts
