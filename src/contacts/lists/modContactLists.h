#pragma once
// What the contact list windows and contact dialogs share: the eight contact
// columns read in one joined query, the report list they are shown in, and
// the hand-back to the window that opened a dialog.
#include <QString>
#include <QStringList>
#include <QVariant>

#include "widgets/reportlist.h"
#include "foundation/recordset.h"

class RecordWindow;

class QWidget;

namespace modContactLists {

// "Name", "Job Title", "Phone", "E-Mail", "Address", "City", "St.", "ZIP".
QStringList ContactHeaders();
// Shares of the list width of the eight columns.
extern const double kContactColumnShares[8];

// The select list and joins that give, for contact alias c, its shown name,
// job title, "Home" phone, "Personal" e-mail and "Home" address; column names
// ContID, ShownName, JobTitle, PhoneNum, Email, Street, City, State, Zip.
QString ContactColumnsSelect();
QString ContactColumnsJoins();
// The tables those joins read, besides Contacts.
QStringList ContactColumnsTables();

// A row of the eight columns from a record set of that shape, keyed "ID" + ContID.
ReportList::Row ContactRowFrom(const dao::Recordset& rs);
// Its eight cells alone.
QStringList ContactCellsFrom(const dao::Recordset& rs);

// The result list of the contact list and query windows: the eight columns,
// the contacts' stripe colour, framed in &HCCCCB4.
ReportList* NewContactList(QWidget* parent);
// Opens the contact of the chosen row of a result list on the Contacts screen; the row
// of a contact another program deleted leaves the list.
void OpenChosenContact(ReportList* list, const char* errorSource, const char* failText);
// The same for the key ("ID" + ContID) of the chosen row; "" when none is chosen. True
// when the contact is gone (another program deleted it): the list should leave it out.
bool OpenChosenContact(const QString& key, const char* errorSource, const char* failText);

// Sets one field of the record that sql selects by key. A failure is logged
// under errorSource and reported (through `record`, the record window the field
// belongs to, when given: a record another program deleted is said its way); true
// when the record was written.
bool UpdateRecordField(const QString& sql, long key, const char* field, const QVariant& value,
                       const char* errorSource, RecordWindow* record = nullptr);

}  // namespace modContactLists
