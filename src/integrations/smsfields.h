#pragma once
// SMS template placeholders: a data-field caption between « and », such as
// «First Name», filled from the contact's record and next appointment.
#include <QDate>
#include <QList>
#include <QString>

namespace smsfields {

struct DataField {
    QString key;      // the Contacts column, or "NextAppt"
    QString caption;  // as shown in the template editor and written between « and »
};

// The ten data fields, in the template editor's order.
const QList<DataField>& DataFields();
// «caption»
QString Placeholder(const QString& caption);

struct FillResult {
    QString text;
    bool missing = false;  // a field had no value and was left out
    bool unknown = false;  // a « or » is still in the text
};

// Fills every known placeholder of text from contact contactId and its first appointment
// after today. Raises VbError when the contact cannot be read.
FillResult FillPlaceholders(const QString& text, long contactId, const QDate& today);
// The next appointment as "ddd dd mmm[ at hh:nn AMPM]"; empty when there is none.
QString NextAppointmentText(long contactId, const QDate& today);

// The length a message counts: a line break counts two characters, as it is sent.
int MessageLength(const QString& text);
// "Message length:  n  characters. Including spaces(=1) and line feeds(=2)"
QString LengthCaption(const QString& text);
constexpr const char* kMissingWarning = " WARNING: SOME CONTACT FIELDS WERE NOT INCLUDED.";
constexpr const char* kUnknownFieldMessage =
    "Unknown \u00AB datafields \u00BB in SMS. Verify correctness and edit as neccessary.";

// Line breaks: the editors hold "\n", messages are stored and sent with "\r\n".
QString ToCrLf(const QString& text);
QString FromCrLf(const QString& text);

}  // namespace smsfields
