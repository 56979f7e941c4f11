#pragma once
// Date and time texts in the forms the program shows and writes
// ("dd mmm yyyy", "hh:mm:ss", "h:nn AMPM", "ddd dd mmm", "mm/dd/yyyy").
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace vb {
// Formats with the letters d, dd, ddd, dddd, m, mm, mmm, mmmm, yy, yyyy, h, hh,
// n, nn, s, ss, AMPM, AM/PM, am/pm; "m" after an hour means minutes.
// Month and day names are English.
QString Format(const QDateTime& dt, const QString& fmt);
QString Format(const QDate& d, const QString& fmt);
QString Format(const QTime& t, const QString& fmt);
// A null or invalid value formats as "".
QString Format(const QVariant& v, const QString& fmt);
// A date literal for the query dialect: "#mm/dd/yyyy#".
QString DateLiteral(const QDate& d);
// A time literal for the query dialect: "#h:nn AMPM#".
QString TimeLiteral(const QTime& t);
}  // namespace vb
