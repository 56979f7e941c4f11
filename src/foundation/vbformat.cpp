/*
 * Turns dates and times into text by walking a format string once, letter run by letter run. Each
 * typed Format overload rejects invalid values and passes a date and a time to formatParts; the
 * QVariant overload picks among them by stored type. The literal makers wrap a fixed format in #
 * marks.
 */
#include "foundation/vbformat.h"

namespace vb {
namespace {
const char* kMonths[] = {"January", "February", "March", "April", "May", "June", "July",
                         "August", "September", "October", "November", "December"};
const char* kDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

bool startsWithCi(const QString& s, int i, const char* lit) {
    // In place: lists format thousands of values, one character at a time.
    const qsizetype n = qsizetype(strlen(lit));
    if (i + n > s.size()) return false;
    return QStringView(s).mid(i, n).compare(QLatin1StringView(lit, n), Qt::CaseInsensitive) == 0;
}

// Two digits with a leading zero, as "%02d" writes them.
QString twoDigits(int v) {
    // A negative year gives a negative remainder, so such values take the slower general path.
    if (v < 0 || v > 99) return QString::asprintf("%02d", v);
    const QChar digits[2] = {QChar(u'0' + v / 10), QChar(u'0' + v % 10)};
    return QString(digits, 2);
}

// A date and a time of day as given: no date-time is made of them, which would cost
// a time-zone lookup for each value and could move a time that local time skips.
QString formatParts(const QDate& d, const QTime& t, const QString& fmt) {
    QString out;
    // Decides what "m" means. Date, minute and second letters clear it, but separators and AM/PM
    // markers do not, so "hh:mm" gives minutes while "dd hh:nn mm" ends with the month.
    bool lastWasHour = false;
    int i = 0;
    const int n = fmt.size();
    // Counts equal letters from i in either case without moving i; the caller advances it.
    auto run = [&](QChar c) {
        int k = i;
        while (k < n && fmt[k].toLower() == c) ++k;
        return k - i;
    };
    // Looked for in the whole format beforehand, because the hour is usually written before its
    // marker is reached.
    const bool twelve = fmt.contains("ampm", Qt::CaseInsensitive) || fmt.contains("am/pm", Qt::CaseInsensitive) ||
                        fmt.contains("a/p", Qt::CaseInsensitive);
    while (i < n) {
        const QChar c = fmt[i].toLower();
        // The markers are tested before single letters: otherwise "a" would be copied and the
        // following "m" read as a month. This one gives capitals however it is written; the next
        // two follow the case of their first letter.
        if (startsWithCi(fmt, i, "ampm")) {
            out += t.hour() < 12 ? "AM" : "PM";
            i += 4;
            continue;
        }
        if (startsWithCi(fmt, i, "am/pm")) {
            const bool upper = fmt[i].isUpper();
            out += t.hour() < 12 ? (upper ? "AM" : "am") : (upper ? "PM" : "pm");
            i += 5;
            continue;
        }
        if (startsWithCi(fmt, i, "a/p")) {
            const bool upper = fmt[i].isUpper();
            out += t.hour() < 12 ? (upper ? "A" : "a") : (upper ? "P" : "p");
            i += 3;
            continue;
        }
        if (c == 'd') {
            const int k = run('d');
            if (k == 1) out += QString::number(d.day());
            else if (k == 2) out += twoDigits(d.day());
            else if (k == 3) out += QString::fromLatin1(kDays[d.dayOfWeek() - 1]).left(3);
            else out += QString::fromLatin1(kDays[d.dayOfWeek() - 1]);
            i += k;
            lastWasHour = false;
        } else if (c == 'm') {
            const int k = run('m');
            if (lastWasHour && k <= 2) {
                out += k == 1 ? QString::number(t.minute()) : twoDigits(t.minute());
            } else if (k == 1) out += QString::number(d.month());
            else if (k == 2) out += twoDigits(d.month());
            else if (k == 3) out += QString::fromLatin1(kMonths[d.month() - 1]).left(3);
            else out += QString::fromLatin1(kMonths[d.month() - 1]);
            i += k;
            lastWasHour = false;
        } else if (c == 'y') {
            const int k = run('y');
            out += k <= 2 ? twoDigits(d.year() % 100) : QString::number(d.year());
            i += k;
            lastWasHour = false;
        } else if (c == 'h') {
            const int k = run('h');
            int h = t.hour();
            // Hour 0 becomes 12 and 15 becomes 3.
            if (twelve) { h %= 12; if (h == 0) h = 12; }
            out += k == 1 ? QString::number(h) : twoDigits(h);
            i += k;
            lastWasHour = true;
        } else if (c == 'n') {
            const int k = run('n');
            out += k == 1 ? QString::number(t.minute()) : twoDigits(t.minute());
            i += k;
            lastWasHour = false;
        } else if (c == 's') {
            const int k = run('s');
            out += k == 1 ? QString::number(t.second()) : twoDigits(t.second());
            i += k;
            lastWasHour = false;
        } else {
            out += fmt[i];
            ++i;
        }
    }
    return out;
}

}  // namespace

QString Format(const QDateTime& dt, const QString& fmt) {
    return dt.isValid() ? formatParts(dt.date(), dt.time(), fmt) : QString();
}
QString Format(const QDate& d, const QString& fmt) { return d.isValid() ? formatParts(d, QTime(0, 0), fmt) : QString(); }
QString Format(const QTime& t, const QString& fmt) {
    // A time alone carries the date 30 December 1899, which date letters in the format would
    // print.
    return t.isValid() ? formatParts(QDate(1899, 12, 30), t, fmt) : QString();
}
QString Format(const QVariant& v, const QString& fmt) {
    if (v.isNull() || !v.isValid()) return QString();
    switch (v.typeId()) {
    case QMetaType::QDateTime: return Format(v.toDateTime(), fmt);
    case QMetaType::QDate: return Format(v.toDate(), fmt);
    case QMetaType::QTime: return Format(v.toTime(), fmt);
    // Other types give their own text and ignore the format.
    default: return v.toString();
    }
}

// Month first: 5 March 2024 gives #03/05/2024#. An invalid date gives ##.
QString DateLiteral(const QDate& d) { return "#" + Format(d, "mm/dd/yyyy") + "#"; }
// Seconds are dropped: 15:07:40 gives #3:07 PM#.
QString TimeLiteral(const QTime& t) { return "#" + Format(t, "h:nn AMPM") + "#"; }
}  // namespace vb
