// Date and time formats as the lists and captions write them.
#include <QtTest>
#include <ctime>

#include "foundation/vbformat.h"

// Table rows check single formats, a loop covers the whole twelve-hour clock, and the last test
// changes the time zone of the process.
class tst_VbFormat : public QObject {
    Q_OBJECT
private slots:
    void formats_data();
    void formats();
    void everyMinuteInTwelveHours();
    void dayThatLocalTimeSkipsKeepsItsMidnight();
};

void tst_VbFormat::formats_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    // h leaves the hour unpadded while nn pads the minutes: 8 and 5 give 8:05.
    QTest::newRow("morning") << QVariant(QTime(8, 5)) << "h:nn AMPM" << "8:05 AM";
    QTest::newRow("noon") << QVariant(QTime(12, 0)) << "h:nn AMPM" << "12:00 PM";
    // Hour 0 is written as 12 on the twelve-hour clock, even with hh.
    QTest::newRow("midnight") << QVariant(QTime(0, 30)) << "hh:nn AMPM" << "12:30 AM";
    QTest::newRow("24 hours") << QVariant(QTime(17, 45, 9)) << "hh:nn:ss" << "17:45:09";
    QTest::newRow("a/p") << QVariant(QTime(13, 30)) << "h:nna/p" << "1:30p";
    QTest::newRow("date") << QVariant(QDate(2026, 3, 9)) << "ddd dd mmm yyyy" << "Mon 09 Mar 2026";
    QTest::newRow("long date") << QVariant(QDate(2012, 12, 3)) << "dddd - dd mmmm, yyyy" << "Monday - 03 December, 2012";
    // A date without a time is formatted as midnight.
    QTest::newRow("date's time") << QVariant(QDate(2026, 3, 9)) << "dd/mm/yy hh:nn" << "09/03/26 00:00";
    // A time without a date falls on day zero of Visual Basic's calendar, 30 December 1899.
    QTest::newRow("time's date") << QVariant(QTime(9, 0)) << "yyyy-mm-dd" << "1899-12-30";
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2024, 2, 29), QTime(23, 59))) << "d/m/yyyy h:nn AMPM"
                                   << "29/2/2024 11:59 PM";
    // An invalid date gives empty text.
    QTest::newRow("invalid") << QVariant(QDate()) << "dd" << "";
}

void tst_VbFormat::formats() {
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(vb::Format(value, format), expected);
}

void tst_VbFormat::everyMinuteInTwelveHours() {
    for (int m = 0; m < 24 * 60; ++m) {
        const QTime t(m / 60, m % 60);
        // Hours 0 and 12 both show as 12; 13 shows as 1.
        const int h = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
        const QString expected = QString("%1:%2 %3").arg(h).arg(t.minute(), 2, 10, QChar('0')).arg(t.hour() < 12 ? "AM" : "PM");
        QCOMPARE(vb::Format(t, "h:nn AMPM"), expected);
    }
}

void tst_VbFormat::dayThatLocalTimeSkipsKeepsItsMidnight() {
    // In São Paulo the clocks went from 00:00 to 01:00 on 4 November 2018: a date has
    // no local midnight there, and its format still shows the day as it is stored.
    const QByteArray old = qgetenv("TZ");
    qputenv("TZ", "America/Sao_Paulo");
    // The C library reads TZ again here, so the change takes effect inside the running process.
    tzset();
    const QString s = vb::Format(QDate(2018, 11, 4), "dd/mm/yyyy hh:nn");
    const QString t = vb::Format(QTime(0, 15), "hh:nn");
    // The zone is put back before the comparisons, because a failing QCOMPARE returns at once and
    // would leave later tests in the wrong zone.
    if (old.isEmpty()) qunsetenv("TZ");
    else qputenv("TZ", old);
    tzset();
    QCOMPARE(s, QString("04/11/2018 00:00"));
    QCOMPARE(t, QString("00:15"));
}

QTEST_GUILESS_MAIN(tst_VbFormat)
#include "tst_vbformat.moc"
