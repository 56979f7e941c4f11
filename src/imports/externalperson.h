#pragma once
// One patient of an external patient database on its way to becoming a contact:
// the field set, the state from an Australian postcode, the test that keeps
// imported and banned patients out of the lists, and the writer.
#include <QSet>
#include <optional>
#include <QString>
#include <QVariant>

struct ExternalPerson {
    long m_lngExternalID = 0;
    QString m_strCType;
    long m_lngNewContID = 0;
    QString m_strPrefix, m_strFName, m_strMiddle, m_strLName, m_strSuffix, m_strCompName;
    QString m_strFullName, m_strShownName;
    QString m_strStreet, m_strCity, m_strState, m_strZip, m_strCountry;
    QString m_strPhone, m_strEmail;
};

namespace modExternalImport {

// The state or territory of a postcode (a number, a text of digits, or null), else of
// the suburb's ending; "" when neither tells. A postcode that is no number matches no
// postcode range, so the suburb decides.
QString StateFromPostcode(const QVariant& postcode, const QVariant& suburb);

// True when the number is some contact's ExternalID or stands in BanExternalID.
bool ExternalIDExists(long number);

// Every number that is some contact's ExternalID or stands in BanExternalID: the
// same test for a whole list, in one query of each table.
QSet<long> TakenExternalIDs();

// Adds one BanExternalID row.
void BanExternalID(long number);

// Writes the person as a new contact in one transaction: the key after the largest
// one, the contact row with its ExternalID, always a "Home" address, the "Home" phone
// and the "Personal" e-mail when there are any. The new contact's key when written
// (also left in p.m_lngNewContID); a failure is logged under "frmNameAdd.GetNewContID" or
// "frmNameAdd.PostEntry" (the latter also told in a box, with its cause) and nothing of it
// stays; *diskFull tells whether the write failed for a full disk.
std::optional<long> WriteExternalPerson(ExternalPerson& p, bool* diskFull = nullptr);

}  // namespace modExternalImport
