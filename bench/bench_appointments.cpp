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
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <random>

#include "appointments/modAppts.h"
#include "appointments/modReminders.h"
#include "benchkit.h"
#include "foundation/modGeneral.h"
#include "foundation/recordset.h"
#include "foundation/schemaupgrade.h"
#include "foundation/seams.h"

using namespace modGeneral;

namespace {
constexpr int kAppts = 200000, kReminders = 100000, kDays = 730;
const QDate kToday(2026, 3, 9);
const QTime kNow(10, 30);
const char* kGeneration = "appointments-v1";

sqlite3* db() { return g_dbLocal.handle(); }

void check(int rc, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db()));
        std::exit(1);
    }
}

struct Stmt {
    sqlite3_stmt* st = nullptr;
    explicit Stmt(const QString& sql) { check(sqlite3_prepare_v2(db(), sql.toUtf8().constData(), -1, &st, nullptr), "prepare"); }
    ~Stmt() { sqlite3_finalize(st); }
    Stmt& i(int idx, qlonglong v) { sqlite3_bind_int64(st, idx, v); return *this; }
    Stmt& t(int idx, const QByteArray& v) { sqlite3_bind_text(st, idx, v.constData(), int(v.size()), SQLITE_TRANSIENT); return *this; }
    void run() { check(sqlite3_step(st), "step"); sqlite3_reset(st); sqlite3_clear_bindings(st); }
};

QByteArray day(const QDate& d) { return d.toString("yyyy-MM-dd").toLatin1() + " 00:00:00"; }
QByteArray tod(int minutes) { return QString::asprintf("1899-12-30 %02d:%02d:00", minutes / 60, minutes % 60).toLatin1(); }

void generate() {
    std::mt19937 rng(20260309);
    std::uniform_int_distribution<int> dayOf(-kDays / 2, kDays / 2), slot(28, 76), lead(0, 14);
    benchkit::execRaw(db(), "BEGIN");
    {
        Stmt ap("INSERT INTO Appts (Subject, fkContID, DateFrom, DateTo, TimeFrom, TimeTo, Remind, RemAmt, ConsultantID) "
                "VALUES (?,?,?,?,?,?,?,?,0)");
        Stmt rm("INSERT INTO Remind (RemDate, RemTime, fkApptID, Type, Completed) VALUES (?,?,?,'AP',?)");
        for (int n = 1; n <= kAppts; ++n) {
            const QDate d = kToday.addDays(dayOf(rng));
            const int start = slot(rng) * 15;
            const bool remind = n % 2 == 0;
            const QString leadText = modReminders::LeadTimes()[lead(rng)];
            ap.t(1, "Appointment " + QByteArray::number(n)).i(2, 1 + n % 5000).t(3, day(d)).t(4, day(d)).t(5, tod(start))
                .t(6, tod(start + 30)).i(7, remind ? 1 : 0).t(8, leadText.toLatin1()).run();
            if (!remind) continue;
            const auto at = modReminders::ReminderMoment(d, QTime(start / 60, start % 60), leadText);
            rm.t(1, day(at->date)).t(2, tod(at->time.hour() * 60 + at->time.minute())).i(3, n).i(4, at->date < kToday ? 1 : 0).run();
        }
    }
    benchkit::execRaw(db(), "COMMIT");
    benchkit::execRaw(db(), "ANALYZE");
}

QStringList plan(const QString& sql, QVariantList params) {
    QStringList out;
    Stmt s("EXPLAIN QUERY PLAN " + dao::translateSql(sql, params));
    while (sqlite3_step(s.st) == SQLITE_ROW) out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.st, 3)));
    return out;
}

int rawDue(const QString& sql, const QDate& d, int from, int to) {
    QVariantList params{d, QTime(from / 60, from % 60), QTime(to / 60, to % 60)};
    Stmt s(dao::translateSql(sql, params));
    s.t(1, day(d)).t(2, tod(from)).t(3, tod(to));
    int rows = 0;
    while (sqlite3_step(s.st) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < sqlite3_column_count(s.st); ++c) (void)sqlite3_column_text(s.st, c);
    }
    return rows;
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int runs = 20;
    if (int i = int(args.indexOf("--runs")); i > 0 && i + 1 < args.size()) runs = std::max(1, args[i + 1].toInt());
    const bool regen = args.contains("--regen");

    const QString folder = QCoreApplication::applicationDirPath() + "/bench-data/appointments";
    const QString dbFile = folder + "/Data/velkor.mdb";
    const QString marker = folder + "/Data/" + kGeneration;
    QDir().mkpath(folder + "/Data");
    seams::setAppPath(folder);
    seams::setClock([] { return QDateTime(kToday, kNow); });
    seams::setMsgBoxHandler([](const MsgBoxRequest& r) {
        std::fprintf(stderr, "box: %s\n", qPrintable(r.prompt));
        return int(vbOK);
    });
    CreateWorkspace();
    QElapsedTimer gen;
    gen.start();
    bool generated = false;
    if (regen || !QFile::exists(marker) || !QFile::exists(dbFile)) {
        QFile::remove(dbFile);
        QFile::remove(marker);
        {
            dao::Database fresh = dao::Database::create(dbFile);
            dao::applySchemaFile(fresh, VK_SCHEMA_FILE);
        }
        OpenLocalDB();
        UpdateDatabase();
        generate();
        QFile m(marker);
        m.open(QIODevice::WriteOnly);
        generated = true;
    } else {
        OpenLocalDB();
        UpdateDatabase();
    }
    if (!g_dbLocal.isOpen()) return 1;
    std::printf("Reminder tick benchmark: %d appointments, %d reminders over %d days\n", kAppts, kReminders, kDays);
    std::printf("database %s (%s in %.1f s)\n\n", qPrintable(dbFile), generated ? "generated" : "reused",
                gen.elapsed() / 1000.0);

    const QString dueSql = modReminders::DueRemindersSql();
    const QString openSql = "SELECT TOP 1 RefNum FROM Remind WHERE RemDate = ? AND Completed = False";
    const int nowMin = kNow.hour() * 60 + kNow.minute();
    // Warm both paths.
    modReminders::DueReminders(g_dbLocal, kToday, kNow, kNow);
    rawDue(dueSql, kToday, nowMin, nowMin);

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
        const QTime from = kNow.addSecs(-3600);
        const double l = benchkit::best(runs, [&] { rows = int(modReminders::DueReminders(g_dbLocal, kToday, from, kNow).size()); });
        const double r = benchkit::best(runs, [&] { rawDue(dueSql, kToday, nowMin - 60, nowMin); });
        table << Row{"due reminders, last hour", rows, l, r, 1.0};
    }
    {
        bool any = false;
        const double l = benchkit::best(runs, [&] { any = modReminders::AnyPending(g_dbLocal, kToday); });
        QVariantList params{kToday};
        const QString sql = dao::translateSql(openSql, params);
        const double r = benchkit::best(runs, [&] {
            Stmt s(sql);
            s.t(1, day(kToday));
            (void)sqlite3_step(s.st);
        });
        table << Row{"any reminder open today", any ? 1 : 0, l, r, 1.0};
    }
    {
        // A save with reminder and three services, each in its own transaction (rolled back by a delete afterwards).
        modAppts::Entry e;
        e.subject = QString("Bench");
        e.dateFrom = e.dateTo = kToday.addDays(3);
        e.timeFrom = QTime(10, 0);
        e.timeTo = QTime(11, 0);
        e.contID = 7;
        e.remind = true;
        e.remAmt = "1 Hr";
        e.services = QList<long>{1, 2, 3};
        QList<long> keys;
        const double l = benchkit::best(std::min(runs, 5), [&] { keys << modAppts::Save(g_dbLocal, 0, e); });
        const double d = benchkit::best(1, [&] {
            for (long k : keys) modAppts::Delete(g_dbLocal, k);
        }) / std::max<qsizetype>(1, keys.size());
        // The same writes raw: one transaction, one commit.
        const double r = benchkit::best(std::min(runs, 5), [&] {
            benchkit::execRaw(db(), "BEGIN");
            benchkit::execRaw(db(), "INSERT INTO Appts (Subject, fkContID, DateFrom, DateTo, TimeFrom, TimeTo, Remind, RemAmt) "
                                    "VALUES ('Raw', 7, '2026-03-12 00:00:00', '2026-03-12 00:00:00', '1899-12-30 10:00:00', "
                                    "'1899-12-30 11:00:00', 1, '1 Hr')");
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
                    r.layer < r.target ? "ok" : "MISSED");

    std::printf("\nQuery plans (EXPLAIN QUERY PLAN)\n");
    struct Q { const char* name; QString sql; QVariantList params; };
    for (const Q& q : {Q{"due reminders", dueSql, {kToday, kNow, kNow}}, Q{"any open today", openSql, {kToday}}}) {
        const char* name = q.name;
        const QStringList p = plan(q.sql, q.params);
        bool scan = false;
        for (const QString& l : p) scan = scan || (l.startsWith("SCAN ") && !l.contains("INDEX"));
        std::printf("  %-26s %s\n", name, scan ? "MISSED (scans the whole table)" : "ok (index)");
        for (const QString& l : p) std::printf("      %s\n", qPrintable(l));
    }
    return 0;
}
