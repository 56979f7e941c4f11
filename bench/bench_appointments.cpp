// The reminder timer's minute tick on a large database: the due-reminder query
// and the "any reminder open today" check through the record-set layer against
// the same statements run raw through the sqlite3 C API, their query plans, and
// an appointment save with its reminder and services. Prints a table; not a test.
//
//   bench_appointments [--regen] [--runs N]
//
// The database (200,000 appointments, 100,000 reminders over two years) is
// generated once under <build>/bench-data/appointments and reused.
#include <sqlite3.h>

#include <QCoreApplication>
#include <cstdio>
#include <random>

#include "appointments/modAppts.h"
#include "appointments/modReminders.h"
#include "benchkit.h"
#include "shell/register.h"
#include "foundation/modGeneral.h"
#include "foundation/recordset.h"

using namespace modGeneral;

namespace {
// kReminders is used for the printed header alone; the real number comes from generate(), where
// every even n gets a reminder: 200,000 / 2 = 100,000. Change it together with kAppts.
constexpr int kAppts = 200000, kReminders = 100000, kDays = 730;
// Fixed rather than taken from the clock: generate() lays the rows out around this day and the
// queries ask for it, so a reused database gives the same hits whenever the bench is run.
const QDate kToday(2026, 3, 9);
const QTime kNow(10, 30);
const char* kGeneration = "appointments-v3";

using benchkit::Stmt;
using benchkit::storedDay;
using benchkit::storedTime;

// Raw statements run on the very connection the record-set layer uses, so both sides share one
// page cache and the same connection settings.
sqlite3* db() { return g_dbLocal.handle(); }

void generate(const QString& file) {
    dao::Database gen = dao::Database::open(file);
    sqlite3* h = gen.handle();
    // The fixed seed makes a regenerated database repeat the same rows, as long as the standard
    // library's distributions stay the same.
    std::mt19937 rng(20260309);
    // Both ends are included: days run from -365 to 365, quarter hours from 28 (7:00) to 76
    // (19:00), and lead is an index, so LeadTimes() must hold at least 15 entries.
    std::uniform_int_distribution<int> dayOf(-kDays / 2, kDays / 2), slot(28, 76), lead(0, 14);
    // One transaction around all the inserts; otherwise each of the 300,000 and more rows would be
    // a commit of its own.
    benchkit::execRaw(h, "BEGIN");
    // The contacts the appointments are for: the program refuses an item of a contact it
    // does not hold.
    benchkit::execRaw(h, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                         "INSERT INTO Contacts (ContID, ShownName, Setting) SELECT i, printf('Contact %05d', i), "
                         "'Default' FROM n");
    {
        // The two statements live in this inner block so that they are destroyed before the COMMIT
        // and gen.close() below.
        Stmt ap(h, "INSERT INTO Appts (Subject, fkContID, DateFrom, DateTo, TimeFrom, TimeTo, Remind, RemAmt, ConsultantID) "
                "VALUES (?,?,?,?,?,?,?,?,0)");
        Stmt rm(h, "INSERT INTO Remind (RemDate, RemTime, fkApptID, Type, Completed) VALUES (?,?,?,'AP',?)");
        for (int n = 1; n <= kAppts; ++n) {
            const QDate d = kToday.addDays(dayOf(rng));
            const int start = slot(rng) * 15;
            const bool remind = n % 2 == 0;
            // Drawn for appointments without a reminder too. Moving the draw below the `continue`
            // would shift the random sequence and change all the rows after it.
            const QString leadText = modReminders::LeadTimes()[lead(rng)];
            // 1 + n % 5000 stays within the contacts inserted above: n = 4999 gives 5000 and n =
            // 5000 gives 1, so each contact has 40 appointments.
            ap.t(1, "Appointment " + QByteArray::number(n)).i(2, 1 + n % 5000).t(3, storedDay(d)).t(4, storedDay(d))
                .t(5, storedTime(start)).t(6, storedTime(start + 30)).i(7, remind ? 1 : 0).t(8, leadText.toLatin1()).run();
            if (!remind) continue;
            const auto at = modReminders::ReminderMoment(d, QTime(start / 60, start % 60), leadText);
            // n serves as the appointment's key: the insert into Appts names no key, so this
            // relies on an empty table numbering its rows from 1. Completed goes by the reminder's
            // own day, not the appointment's: one due the day before kToday is stored as
            // completed, one due on kToday stays open whatever its time.
            rm.t(1, storedDay(at->date)).t(2, storedTime(at->time.hour() * 60 + at->time.minute())).i(3, n).i(4, at->date < kToday ? 1 : 0).run();
        }
    }
    benchkit::execRaw(h, "COMMIT");
    // Stores the statistics SQLite's planner chooses indexes by, so that the plans printed at the
    // end rest on the real spread of the data.
    benchkit::execRaw(h, "ANALYZE");
    gen.close();
}

// Counts the rows of a query written for the layer. Times come in as minutes since midnight, so
// 630 becomes 10:30. Translation and preparation happen on each call and are therefore part of the
// raw time.
int rawDue(const QString& sql, const QDate& d, int from, int to) {
    QVariantList params{d, QTime(from / 60, from % 60), QTime(to / 60, to % 60)};
    Stmt s(db(), dao::translateSql(sql, params));
    // The bound values are made by the helpers generate() filled the columns with, so the
    // comparison is text against text of the same form; params above serves the translation.
    s.t(1, storedDay(d)).t(2, storedTime(from)).t(3, storedTime(to));
    int rows = 0;
    while (sqlite3_step(s.st) == SQLITE_ROW) {
        ++rows;
        // Reading the columns makes SQLite produce the values; stepping alone would leave that
        // work out of the raw figure.
        for (int c = 0; c < sqlite3_column_count(s.st); ++c) (void)sqlite3_column_text(s.st, c);
    }
    return rows;
}
}  // namespace

int main(int argc, char** argv) {
    shell::registerAll();
    QCoreApplication app(argc, argv);
    const benchkit::Args args;
    const int runs = args.runs(20);
    const benchkit::Data data = benchkit::ensureDatabase("appointments", kGeneration, args.regen(), generate);
    benchkit::Session session(data.file, QDateTime(kToday, kNow));
    const QString loadBefore = benchkit::loadAverage();
    std::printf("Reminder tick benchmark: %d appointments, %d reminders over %d days\n", kAppts, kReminders, kDays);
    std::printf("database %s (%s)\n\n", qPrintable(data.file), data.generated ? "generated" : "reused");

    const QString dueSql = modReminders::DueRemindersSql();
    // TOP 1 is not SQLite syntax, so this text has to pass through translateSql before it is
    // prepared or explained.
    const QString openSql = "SELECT TOP 1 RefNum FROM Remind WHERE RemDate = ? AND Completed = False";
    const int nowMin = kNow.hour() * 60 + kNow.minute();
    // Warm both paths.
    modReminders::DueReminders(g_dbLocal, kToday, kNow, kNow);
    rawDue(dueSql, kToday, nowMin, nowMin);

    // Times are in milliseconds. The target is a ceiling for layer alone; raw is there for
    // comparison, and a raw of 0 prints as a dash.
    struct Row { const char* name; int rows; double layer; double raw; double target; };
    QList<Row> table;
    {
        int rows = 0;
        const double l = benchkit::best(runs, [&] { rows = int(modReminders::DueReminders(g_dbLocal, kToday, kNow, kNow).size()); });
        const double r = benchkit::best(runs, [&] { rawDue(dueSql, kToday, nowMin, nowMin); });
        table << Row{"due reminders, one minute", rows, l, r, 1.0};
    }
    {
        // A tick after the program was busy for an hour: every minute since.
        int rows = 0;
        // 9:30 to 10:30 here, and 570 to 630 minutes on the raw side: both must span the same
        // hour.
        const QTime from = kNow.addSecs(-3600);
        const double l = benchkit::best(runs, [&] { rows = int(modReminders::DueReminders(g_dbLocal, kToday, from, kNow).size()); });
        const double r = benchkit::best(runs, [&] { rawDue(dueSql, kToday, nowMin - 60, nowMin); });
        table << Row{"due reminders, last hour", rows, l, r, 1.0};
    }
    {
        bool any = false;
        const double l = benchkit::best(runs, [&] { any = modReminders::AnyPending(g_dbLocal, kToday); });
        QVariantList params{kToday};
        // Translated once outside the timed part, unlike in rawDue(), so this raw figure covers
        // preparing, binding and a single step.
        const QString sql = dao::translateSql(openSql, params);
        const double r = benchkit::best(runs, [&] {
            Stmt s(db(), sql);
            s.t(1, storedDay(kToday));
            (void)sqlite3_step(s.st);
        });
        table << Row{"any reminder open today", any ? 1 : 0, l, r, 1.0};
    }
    {
        // A save with reminder and three services, each in its own transaction (rolled back by a delete afterwards).
        modAppts::Entry e;
        e.subject = QString("Bench");
        // The entry must match the literals of the raw writes below: three days after kToday,
        // contact 7, services 1 to 3, and a reminder at 9:00, one hour before the 10:00 start.
        e.dateFrom = e.dateTo = kToday.addDays(3);
        e.timeFrom = QTime(10, 0);
        e.timeTo = QTime(11, 0);
        e.contID = 7;
        e.remind = true;
        e.remAmt = "1 Hr";
        e.services = QList<long>{1, 2, 3};
        QList<long> keys;
        // Capped at five runs because each one adds an appointment. The keys are kept so that the
        // next measure can delete them.
        const double l = benchkit::best(std::min(runs, 5), [&] { keys << modAppts::Save(g_dbLocal, 0, e); });
        // A single run, since a key can be deleted just once. The total is divided by the number
        // of keys to give the time of one delete; max() keeps the divisor from being zero.
        const double d = benchkit::best(1, [&] {
            for (long k : keys) modAppts::Delete(g_dbLocal, k);
        }) / std::max<qsizetype>(1, keys.size());
        // The same writes raw: one transaction, one commit.
        const double r = benchkit::best(std::min(runs, 5), [&] {
            benchkit::execRaw(db(), "BEGIN");
            benchkit::execRaw(db(), "INSERT INTO Appts (Subject, fkContID, DateFrom, DateTo, TimeFrom, TimeTo, Remind, RemAmt) "
                                    "VALUES ('Raw', 7, '2026-03-12 00:00:00', '2026-03-12 00:00:00', '1899-12-30 10:00:00', "
                                    "'1899-12-30 11:00:00', 1, '1 Hr')");
            // Must be read before the Remind insert, which would replace the connection's last row
            // id with its own.
            const qlonglong k = sqlite3_last_insert_rowid(db());
            benchkit::execRaw(db(), QString("INSERT INTO Remind (RemDate, RemTime, fkApptID, Type, Completed) VALUES "
                                            "('2026-03-12 00:00:00', '1899-12-30 09:00:00', %1, 'AP', 0)").arg(k).toUtf8().constData());
            for (int code = 1; code <= 3; ++code)
                benchkit::execRaw(db(), QString("INSERT INTO CApptServices (ApptRefNum, fkContID, ApptCode) VALUES (%1, 7, %2)")
                                            .arg(k).arg(code).toUtf8().constData());
            benchkit::execRaw(db(), "COMMIT");
        });
        benchkit::execRaw(db(), "DELETE FROM Appts WHERE Subject = 'Raw'");
        // A save is one commit to disk; the target is what a user notices.
        table << Row{"save appointment (one tx)", 1, l, r, 100.0};
        table << Row{"delete appointment (one tx)", 1, d, 0, 100.0};
    }

    std::printf("Times are the best of %d runs.\n", runs);
    std::printf("%-30s %6s %12s %12s %10s\n", "query", "rows", "layer (ms)", "raw (ms)", "target");
    for (const Row& r : table)
        std::printf("%-30s %6d %12.3f %12s   < %4.1f ms %s\n", r.name, r.rows, r.layer,
                    r.raw > 0 ? qPrintable(QString::number(r.raw, 'f', 3)) : "-", r.target,
                    benchkit::verdict(r.layer < r.target));

    std::printf("\nQuery plans (EXPLAIN QUERY PLAN)\n");
    struct Q { const char* name; QString sql; QVariantList params; };
    for (const Q& q : {Q{"due reminders", dueSql, {kToday, kNow, kNow}}, Q{"any open today", openSql, {kToday}}}) {
        const char* name = q.name;
        // A copy, because q is const and translateSql is handed a modifiable list.
        QVariantList params = q.params;
        const QStringList p = benchkit::plan(db(), dao::translateSql(q.sql, params).toUtf8());
        const bool scan = benchkit::scansWithoutIndex(p);
        std::printf("  %-26s %s\n", name, scan ? "MISSED (scans the whole table)" : "ok (index)");
        for (const QString& l : p) std::printf("      %s\n", qPrintable(l));
    }
    std::printf("\n");
    benchkit::printLoad(loadBefore);
    // Missed targets and table scans show in the output and leave the exit code at 0.
    return 0;
}
