#pragma once
// What the consultant list and the new-consultant dialog share: opening a
// consultant, the list's columns and the key of a new consultant.
#include <QString>

namespace modConsultantDialogs {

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
