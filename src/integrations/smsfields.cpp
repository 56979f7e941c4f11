/*
 * Turns a message template into the text for one contact and measures its length. Filling runs in
 * passes over one field list: contact columns are put in first, then the next appointment, and the
 * placeholders still standing are noted as missing and removed. Line breaks are brought to one
 * form before they are converted or counted.
 */
#include "integrations/smsfields.h"

#include "foundation/modGeneral.h"
#include "foundation/vbformat.h"

namespace smsfields {

const QList<DataField>& DataFields() {
    static const QList<DataField> fields = {
        {"FullName", "Full Name"},   {"ShownName", "Display Name"},   {"Prefix", "Salutation"},
        {"FName", "First Name"},     {"Middle", "Middle Name"},       {"LName", "Last Name"},
        {"CompName", "Company Name"}, {"Suffix", "Title of Person"},  {"JobTitle", "Job Title"},
        {"NextAppt", "Next Appointment"},
    };
    return fields;
}

QString Placeholder(const QString& caption) { return QChar(0x00AB) + caption + QChar(0x00BB); }

QString NextAppointmentText(long contactId, const QDate& today) {
    // The comparison is strict, so an appointment on the day itself is not found; the sort makes
    // the first row the earliest.
    dao::Recordset rs = modGeneral::g_dbLocal.openRecordset(
        "SELECT DateFrom, TimeFrom FROM Appts WHERE fkContID = ? AND DateFrom > " + vb::DateLiteral(today) +
            " ORDER BY DateFrom ASC, TimeFrom ASC",
        {qlonglong(contactId)});
    QString value;
    if (!rs.eof()) {
        if (!rs.isNull("DateFrom")) value = vb::Format(rs.field("DateFrom"), "ddd dd mmm");
        if (!rs.isNull("TimeFrom")) value += " at " + vb::Format(rs.field("TimeFrom"), "hh:nn AMPM");
    }
    rs.close();
    return value;
}

FillResult FillPlaceholders(const QString& input, long contactId, const QDate& today) {
    FillResult r;
    QString text = input;
    dao::Recordset rs = modGeneral::g_dbLocal.openRecordset(
        "SELECT FullName, ShownName, Prefix, FName, Middle, LName, CompName, Suffix, JobTitle FROM Contacts "
        "WHERE ContID = ?",
        {qlonglong(contactId)});
    if (rs.eof()) RaiseError(vberr::NoCurrentRecord, "No current record.");
    const QList<DataField>& fields = DataFields();
    for (const DataField& f : fields) {
        // The appointment is no column of this query; it is filled in after the loop.
        if (f.key == "NextAppt") continue;
        // A null column leaves its placeholder standing, which is how the check below finds a
        // missing value.
        if (!rs.isNull(f.key)) text.replace(Placeholder(f.caption), rs.text(f.key));
    }
    rs.close();

    const QString appt = NextAppointmentText(contactId, today);
    if (!appt.isEmpty()) text.replace(Placeholder("Next Appointment"), appt);

    // This has to run before the removal, which wipes out the evidence.
    for (const DataField& f : fields)
        if (text.contains(Placeholder(f.caption))) r.missing = true;
    for (const DataField& f : fields) text.remove(Placeholder(f.caption));

    // Blanks only: line breaks at either end stay.
    int start = 0, end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' ')) ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' ')) --end;
    r.text = text.mid(start, end - start);
    // Known placeholders are gone by now, so a mark still here belongs to a mistyped caption or
    // came in with a contact's own value.
    r.unknown = r.text.contains(QChar(0x00AB)) || r.text.contains(QChar(0x00BB));
    return r;
}

int MessageLength(const QString& text) { return ToCrLf(text).length(); }

QString LengthCaption(const QString& text) {
    return "Message length:  " + QString::number(MessageLength(text)) +
           "  characters. Including spaces(=1) and line feeds(=2)";
}

QString ToCrLf(const QString& text) {
    // Reducing to "\n" first keeps a stored "\r\n" from becoming "\r\r\n": "a\r\nb" and "a\nb"
    // both count 4.
    QString out = FromCrLf(text);
    out.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return out;
}

QString FromCrLf(const QString& text) {
    QString out = text;
    // Pairs go before single "\r", or each pair would end up as two breaks.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

}  // namespace smsfields
