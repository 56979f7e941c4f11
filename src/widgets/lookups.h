#pragma once
// Shared record lookups and list fillers on g_dbLocal. Lookups return empty text
// when the row or value is missing; on a failure they only write the error log.
#include <QString>
#include <QStringList>
#include <QVariant>

class QComboBox;
class ReportList;

namespace dao {
class Database;
}

namespace modGeneral {

// The texts of a pick list (the Lookup rows of ItemID `kind`: "TITLE", "PSTAT", "PTYPE",
// ...) in text order, Null ones left out. Raises as the record-set layer does.
QStringList PickListWords(dao::Database& db, const QString& kind);

// Contacts.FullName when fullName is set, else Contacts.ShownName; "" when missing.
QString ConvertContactName(long contID, bool fullName = false);
// With shownName set: Consultants.ShownName as stored (a null QVariant when the column is null).
// Else "FName LName" trimmed. "" (a string) when the consultant does not exist.
QVariant ConvertConsultantName(long contID, bool shownName = false);
// Projects.PName; "" when missing.
QString ConvertProjectName(long projID);
// The contact's "Home" phone number, "Skype" call number and "Personal" e-mail address; "" when none.
QString GetPhoneNum(long contID);
QString GetSkypeVoiceCallNum(const QVariant& contID);  // any value whose text is the key
QString GetEMail(long contID);

// Add one entry per contact (ShownName trimmed), consultant (ShownName trimmed) or
// project (PName as stored), ordered by name, each with its key. A combo box gets
// the key as item data (Qt::UserRole); a report list gets a row keyed "ID" + key.
// The control is not cleared first; rows with no key or no name are skipped. The
// contact, project and consultant boxes read their names as they are shown
// (widgets/namesbox.h).
void LoadAllNames(QComboBox* combo);
void LoadAllNames(ReportList* list);
void LoadConsultantNames(QComboBox* combo);
void LoadConsultantNames(ReportList* list);
void LoadAllProjects(QComboBox* combo);
void LoadAllProjects(ReportList* list);

// The home page's consultant tabs: "0|ALL", then "key|FName LName" per consultant.
// An empty list means the read failed.
QStringList LoadConsultantsNames();

// Replaces the combo box's entries by the appointment start times every
// g_intApptIncrement minutes ("12:00 AM" ... "11:45 PM"; 1 means whole hours),
// leaving none chosen. With no increment set, says so and leaves the box as it was.
void LoadApptTimes(QComboBox* combo);

}  // namespace modGeneral
