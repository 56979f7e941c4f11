#pragma once
// The shared lookups the home page reads (contact phone, consultant names and
// the consultant tab entries), each one small query on g_dbLocal.
#include <QString>
#include <QStringList>

namespace homeLookups {
// PhoneNum of the contact's "Home" phone row; empty when there is none.
QString GetPhoneNum(long contactKey);
// First and last name joined by one blank and trimmed; empty when there is no such consultant.
QString ConvertConsultantName(long consultantKey);
// "0|ALL", then "key|first last" per consultant in table order; false (logged) when unreadable.
bool LoadConsultantsNames(QStringList* entries);
}  // namespace homeLookups
