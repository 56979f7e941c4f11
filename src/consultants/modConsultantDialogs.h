#pragma once
// What the consultant list and the new-consultant dialog share: opening a
// consultant and the list's columns.
#include <QString>

namespace modConsultantDialogs {

// The first read of a window that shows the consultant `key` (the record, its name,
// setting, group and user-field dialogs): false when the consultant cannot be read
// (another program holding the file) or another program deleted it (*gone then),
// which the user is told with its cause; the window must then not open.
bool ConsultantReadable(long key, const QString& errorSource, bool* gone = nullptr);

// Shows the consultant `key` as the only screen: closes every other window and
// opens the consultant record for that key. The consultant is read first: one that
// cannot be read (another program holding the file), or that another program deleted
// (*gone then), is said so and the screens shown stay (false).
bool ShowConsultant(long key, bool* gone = nullptr);

// The select list and joins of the consultant list: for consultant alias c its
// shown name, job title, "Home" phone, "Personal" e-mail and "Home" address from
// the consultant child tables (the consultant row's own columns where the child
// rows have no value); column names as the contact list's: ContID, ShownName,
// JobTitle, PhoneNum, Email, Street, City, State, Zip.
QString ConsultantColumnsSelect();
QString ConsultantColumnsJoins();

}  // namespace modConsultantDialogs
