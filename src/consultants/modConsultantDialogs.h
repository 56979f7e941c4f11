#pragma once
// What the consultant list, the new-consultant dialog and the consultant
// record's dialogs share: reaching the open consultant record, opening a
// consultant, the list's columns and the key of a new consultant.
#include <QString>

class RecordWindow;

namespace modConsultantDialogs {

// The consultant record window that is open now, as the dialogs see it
// (nullptr when none is open).
RecordWindow* OpenConsultantRecord();

// Shows the consultant `key` as the only screen: sets g_lngConsultantID,
// closes every other window and opens the consultant record.
void ShowConsultant(long key);

// The select list and joins of the consultant list: for consultant alias c its
// shown name, job title, "Home" phone, "Personal" e-mail and "Home" address from
// the consultant child tables (the consultant row's own columns where the child
// rows have no value); column names as the contact list's: ContID, ShownName,
// JobTitle, PhoneNum, Email, Street, City, State, Zip.
QString ConsultantColumnsSelect();
QString ConsultantColumnsJoins();

// The key of a new consultant: one above every consultant key in use, also
// one that rows of a deleted consultant still carry, so that a new consultant
// never takes over rows of an earlier one.
long NewConsultantKey();

}  // namespace modConsultantDialogs
