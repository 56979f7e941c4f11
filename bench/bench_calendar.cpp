// Calendar views on a large database: each view's fill through the real window
// against the same query run raw through the sqlite3 C API, and the query plans.
// Prints a table; not a test.
//
//   bench_calendar [--regen] [--runs N]
//
// The database (10,000 contacts, 2,000 projects, 200,000 appointments over six
// years, about 90 a day) is generated once under <build>/bench-data/calendar.
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSignalBlocker>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

#include "benchkit.h"
#include "calendar/calappts.h"
#include "calendar/frmCalDay.h"
#include "calendar/frmCalList.h"
#include "calendar/frmCalMnth.h"
#include "calendar/frmCalWeek.h"
#include "calendar/hourgrid.h"
#include "foundation/modGeneral.h"
#include "foundation/recordset.h"
#include "foundation/schemaupgrade.h"
#include "foundation/seams.h"

using namespace modGeneral;

namespace {
constexpr int kContacts = 10000, kProjects = 2000, kAppts = 200000;
const QDate kToday(2026, 3, 11);  // a Wednesday
const char* kGeneration = "calendar-large-v1";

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
    Stmt& n(int idx) { sqlite3_bind_null(st, idx); return *this; }
    Stmt& t(int idx, const QByteArray& v) { sqlite3_bind_text(st, idx, v.constData(), int(v.size()), SQLITE_TRANSIENT); return *this; }
    void run() { check(sqlite3_step(st), "step"); sqlite3_reset(st); sqlite3_clear_bindings(st); }
};

QByteArray day(const QDate& d) { return d.toString("yyyy-MM-dd").toLatin1() + " 00:00:00"; }
QByteArray tod(int minutes) { return QString::asprintf("1899-12-30 %02d:%02d:00", minutes / 60, minutes % 60).toLatin1(); }

void generate() {
    std::mt19937 rng(20260311);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    auto chance = [&](int percent) { return pick(100) < percent; };
    const char* lasts[] = {"Smith", "Jones", "Brown", "Taylor", "Wilson", "Nguyen", "Martin", "Lee", "Walker", "Hall"};
    const char* firsts[] = {"Ann", "Bob", "Carla", "David", "Emma", "Frank", "Grace", "Hugo", "Iris", "Jack"};
    g_dbLocal.beginTrans();
    {
        Stmt c("INSERT INTO Contacts (ContID, ShownName, FName, LName, Setting) VALUES (?,?,?,?,'Default')");
        for (int id = 1; id <= kContacts; ++id) {
            const QByteArray f = firsts[pick(10)], l = QByteArray(lasts[pick(10)]) + QByteArray::number(id);
            c.i(1, id).t(2, l + ", " + f).t(3, f).t(4, l).run();
        }
        Stmt p("INSERT INTO Projects (ProjID, PName, Status) VALUES (?,?,'Active')");
        for (int id = 1; id <= kProjects; ++id) p.i(1, id).t(2, "Project " + QByteArray::number(id)).run();
        Stmt a("INSERT INTO Appts (Subject, fkContID, fkProjID, DateFrom, DateTo, TimeFrom, TimeTo, TextBody, NoTime, "
               "AllDay, Remind, Private) VALUES (?,?,?,?,?,?,?,?,0,0,0,0)");
        const int span = 6 * 365 + 60;  // six years of history and two months ahead
        for (int ref = 1; ref <= kAppts; ++ref) {
            const QDate d = kToday.addDays(60 - pick(span));
            const int start = 8 * 60 + 30 * pick(20);
            a.t(1, "Consultation " + QByteArray::number(ref)).i(2, chance(90) ? 1 + pick(kContacts) : 0)
                .i(3, chance(30) ? 1 + pick(kProjects) : 0).t(4, day(d)).t(5, day(d));
            if (chance(5)) a.n(6).n(7);
            else a.t(6, tod(start)).t(7, tod(start + 30 * (1 + pick(4))));
            if (chance(50)) a.t(8, "Notes for the appointment"); else a.n(8);
            a.run();
        }
    }
    g_dbLocal.commitTrans();
}

QString native(const QString& sql) {
    QVariantList none;
    return dao::translateSql(sql, none);
}

// Steps a statement reading every column as text; stops after `limit` rows when above 0.
int stepAll(const QString& sql, int limit = 0) {
    Stmt s(native(sql));
    int rows = 0;
    const int cols = sqlite3_column_count(s.st);
    volatile size_t sink = 0;
    while ((limit <= 0 || rows < limit) && sqlite3_step(s.st) == SQLITE_ROW) {
        for (int c = 0; c < cols; ++c) {
            const unsigned char* t = sqlite3_column_text(s.st, c);
            sink = sink + (t ? sqlite3_column_bytes(s.st, c) : 0);
        }
        ++rows;
    }
    return rows;
}

QStringList plan(const QString& sql) {
    QStringList out;
    Stmt s("EXPLAIN QUERY PLAN " + native(sql));
    while (sqlite3_step(s.st) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.st, 3)));
    return out;
}

// A plan that reads Appts without its DateFrom index (or a name table without its key).
bool planUsesIndexes(const QStringList& lines, bool wholeTable) {
    for (const QString& l : lines)
        if (l.startsWith("SCAN ") && !(wholeTable && l.contains("INDEX"))) return false;
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    int runs = 7;
    if (int i = int(args.indexOf("--runs")); i > 0 && i + 1 < args.size()) runs = std::max(1, args[i + 1].toInt());
    const bool regen = args.contains("--regen");

    const QString folder = QCoreApplication::applicationDirPath() + "/bench-data/calendar";
    const QString dbFile = folder + "/Data/velkor.mdb";
    const QString marker = folder + "/Data/" + kGeneration;
    QDir().mkpath(folder + "/Data");
    seams::setAppPath(folder);
    seams::setClock([] { return QDateTime(kToday, QTime(10, 30)); });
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
    g_intApptIncrement = 30;
    std::printf("Calendar views benchmark: %d appointments, %d contacts, %d projects\n", kAppts, kContacts, kProjects);
    std::printf("database %s (%s in %.1f s)\n\n", qPrintable(dbFile), generated ? "generated" : "reused",
                gen.elapsed() / 1000.0);

    const QDate monthFirst(kToday.year(), kToday.month(), 1);
    const QDate monthLast = monthFirst.addDays(monthFirst.daysInMonth() - 1);
    const QDate weekStart = kToday.addDays(1 - kToday.dayOfWeek());
    const QString monthSql = calappts::monthSql(monthFirst, monthLast);
    const QString weekSql = calappts::boxesSql(weekStart, weekStart.addDays(6), false);
    const QString daySql = calappts::boxesSql(kToday, kToday.addDays(1), true);
    const QString listSql = calappts::listSql(calappts::kAll, kToday);

    frmCalMnth* month = frmCalMnth::open();
    frmCalWeek* week = frmCalWeek::open();
    frmCalDay* dayView = frmCalDay::open(true, QDate());
    frmCalList* list = frmCalList::open();
    {
        const QSignalBlocker b(list->cboFiltOpt);
        list->cboFiltOpt->setCurrentIndex(list->cboFiltOpt->findText(calappts::kAll));
    }
    list->cboFiltOpt_Click();
    // Warm the file cache and both paths once.
    month->Refresh();
    stepAll(monthSql);

    struct Row {
        QString view;
        int rows;
        double fill, raw;
        double absTarget;  // ms; 0: none
    };
    QVector<Row> table;
    // Fill and raw runs take turns, so that the machine's other load falls on both alike.
    auto measure = [&](const QString& name, const std::function<void()>& fill, const std::function<int()>& raw,
                       const std::function<int()>& shown, double absTarget) {
        double tf = 1e18, tr = 1e18;
        int n = 0;
        for (int i = 0; i < runs; ++i) {
            tf = std::min(tf, benchkit::best(1, fill));
            tr = std::min(tr, benchkit::best(1, [&] { n = raw(); }));
        }
        table << Row{name, shown ? shown() : n, tf, tr, absTarget};
    };
    measure("month (a month's cells)", [&] { month->Refresh(); }, [&] { return stepAll(monthSql); }, {}, 50);
    measure("week (boxes of a week)", [&] { week->Refresh(); }, [&] { return stepAll(weekSql); },
            [&] { return week->picInner->boxCount(); }, 50);
    measure("day (boxes of two days)", [&] { dayView->Refresh(); }, [&] { return stepAll(daySql); },
            [&] { return dayView->picInner->boxCount(); }, 0);
    measure("list, All (rows shown)", [&] { list->LoadAppointments(); },
            [&] { return stepAll(listSql, list->model()->rowCount()); }, [&] { return list->model()->rowCount(); }, 0);
    measure("list, All (read to the end)", [&] {
        list->LoadAppointments();
        list->model()->fetchAll();
    }, [&] { return stepAll(listSql); }, [&] { return list->model()->rowCount(); }, 0);

    std::printf("Times are the best of %d runs. fill: the view's own reload (query, texts, boxes or rows);\n"
                "raw: the same query through the sqlite3 C API, every column read as text.\n\n", runs);
    std::printf("%-30s %8s %10s %10s %7s   %s\n", "view", "rows", "fill (ms)", "raw (ms)", "ratio", "target");
    for (const Row& r : table) {
        const double ratio = r.raw > 0 ? r.fill / r.raw : 0;
        const bool ratioOk = ratio <= 2.0;
        const bool absOk = r.absTarget <= 0 || r.fill < r.absTarget;
        QString target = "ratio <= 2";
        if (r.absTarget > 0) target += QString(", fill < %1 ms").arg(r.absTarget);
        std::printf("%-30s %8d %10.2f %10.2f %7.2f   %s: %s\n", qPrintable(r.view), r.rows, r.fill, r.raw, ratio,
                    qPrintable(target), ratioOk && absOk ? "ok" : "MISSED");
    }

    // Where a fill's time goes, for information.
    std::printf("\n%-44s %10s\n", "parts of the fills", "ms");
    auto part = [&](const char* name, const std::function<void()>& f) {
        std::printf("%-44s %10.2f\n", name, benchkit::best(runs, f));
    };
    part("month: rows read and texts made", [&] { calappts::LoadMonthEntries(monthFirst, monthLast); });
    part("month: cells emptied, numbered, coloured", [&] {
        month->EmptyDateValues();
        month->CreateCalendar();
        month->HighlightCalendarDates();
    });
    part("month: cells filled", [&] {
        month->EmptyDateValues();
        month->CreateCalendar();
        month->LoadAppointments();
    });
    part("week: rows read and texts made", [&] { calappts::LoadBoxes(weekStart, weekStart.addDays(6), false); });
    part("week: headers", [&] { week->CalculateDates(); });
    part("week: record set only, fields read", [&] {
        dao::Recordset rs = g_dbLocal.openRecordset(weekSql);
        for (; !rs.eof(); rs.moveNext()) {
            (void)rs.toLong("RefNum");
            (void)rs.text("Subject");
            (void)rs.dateTime("DateFrom");
            (void)rs.dateTime("TimeFrom");
        }
    });

    std::printf("\nQuery plans (EXPLAIN QUERY PLAN): one range query per view\n");
    struct Q { const char* name; QString sql; bool wholeTable; };
    for (const Q& q : {Q{"month", monthSql, false}, Q{"week", weekSql, false}, Q{"day", daySql, false},
                       Q{"list, Upcoming", calappts::listSql(calappts::kUpcoming, kToday), false},
                       Q{"list, Past", calappts::listSql(calappts::kPast, kToday), false},
                       Q{"list, All", listSql, true}}) {
        const QStringList p = plan(q.sql);
        std::printf("  %-16s %s\n", q.name, planUsesIndexes(p, q.wholeTable) ? "ok" : "MISSED (a scan without index)");
        for (const QString& l : p) std::printf("      %s\n", qPrintable(l));
    }
    return 0;
}
