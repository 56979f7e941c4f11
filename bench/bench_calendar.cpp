// Calendar views on a large database: each view's fill through the real window
// against the same query run raw through the sqlite3 C API, and the query plans.
// Prints a table; not a test.
//
//   bench_calendar [--regen] [--runs N] [--profile month|week|day|list N]
//
// The database (10,000 contacts, 2,000 projects, 200,000 appointments over six
// years, about 90 a day) is generated once under <build>/bench-data/calendar.
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QSignalBlocker>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

#include "benchkit.h"
#include "shell/register.h"
#include "calendar/calappts.h"
#include "calendar/frmCalDay.h"
#include "calendar/frmCalList.h"
#include "calendar/frmCalMnth.h"
#include "calendar/frmCalWeek.h"
#include "calendar/hourgrid.h"
#include "foundation/modGeneral.h"
#include "foundation/recordset.h"

using namespace modGeneral;

namespace {
using benchkit::Stmt;
using benchkit::storedDay;
using benchkit::storedTime;

constexpr int kContacts = 10000, kProjects = 2000, kAppts = 200000;
const QDate kToday(2026, 3, 11);  // a Wednesday
const char* kGeneration = "calendar-large-v2";

void generate(const QString& file) {
    dao::Database db = dao::Database::open(file);
    sqlite3* h = db.handle();
    std::mt19937 rng(20260311);
    // Takes the generator's output directly instead of through a distribution. The C++ standard
    // fixes the sequence of mt19937, so the same seed gives the same picks with any standard
    // library. The result lies between 0 and n - 1.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    auto chance = [&](int percent) { return pick(100) < percent; };
    const char* lasts[] = {"Smith", "Jones", "Brown", "Taylor", "Wilson", "Nguyen", "Martin", "Lee", "Walker", "Hall"};
    const char* firsts[] = {"Ann", "Bob", "Carla", "David", "Emma", "Frank", "Grace", "Hugo", "Iris", "Jack"};
    benchkit::execRaw(h, "BEGIN");
    {
        Stmt c(h, "INSERT INTO Contacts (ContID, ShownName, FName, LName, Setting) VALUES (?,?,?,?,'Default')");
        for (int id = 1; id <= kContacts; ++id) {
            // The id is appended to the surname, which makes each shown name unique although there
            // are just ten surnames and ten first names to pick from.
            const QByteArray f = firsts[pick(10)], l = QByteArray(lasts[pick(10)]) + QByteArray::number(id);
            c.i(1, id).t(2, l + ", " + f).t(3, f).t(4, l).run();
        }
        Stmt p(h, "INSERT INTO Projects (ProjID, PName, Status) VALUES (?,?,'Active')");
        for (int id = 1; id <= kProjects; ++id) p.i(1, id).t(2, "Project " + QByteArray::number(id)).run();
        Stmt a(h, "INSERT INTO Appts (Subject, fkContID, fkProjID, DateFrom, DateTo, TimeFrom, TimeTo, TextBody, NoTime, "
                  "AllDay, Remind, Private) VALUES (?,?,?,?,?,?,?,?,0,0,0,0)");
        // 2,250 days. pick(span) gives 0 to 2,249, so the day offset below runs from +60 down to
        // -2,189, and 200,000 appointments come to about 89 a day.
        const int span = 6 * 365 + 60;  // six years of history and two months ahead
        for (int ref = 1; ref <= kAppts; ++ref) {
            const QDate d = kToday.addDays(60 - pick(span));
            // Half-hour starts from 8:00 (480) to 17:30 (480 + 30 * 19 = 1050). With a length of
            // 30 to 120 minutes the latest end is 19:30.
            const int start = 8 * 60 + 30 * pick(20);
            // About one appointment in ten has contact 0 and seven in ten have project 0, so the
            // views also meet rows without a partner in Contacts or Projects.
            a.t(1, "Consultation " + QByteArray::number(ref)).i(2, chance(90) ? 1 + pick(kContacts) : 0)
                .i(3, chance(30) ? 1 + pick(kProjects) : 0).t(4, storedDay(d)).t(5, storedDay(d));
            // SQLite keeps a statement's bindings across a reset, so both branches deal with
            // parameters 6 and 7, as both do with 8 below; a row must not take over the values of
            // the one before.
            if (chance(5)) a.n(6).n(7);
            else a.t(6, storedTime(start)).t(7, storedTime(start + 30 * (1 + pick(4))));
            if (chance(50)) a.t(8, "Notes for the appointment"); else a.n(8);
            a.run();
        }
    }
    benchkit::execRaw(h, "COMMIT");
    db.close();
}

// Reads a view's query raw; stops after `limit` rows when above 0.
int stepAll(const QString& sql, int limit = 0) {
    // Prepared anew on each call, so the raw time includes compiling the query, and the statement
    // is gone when the function returns.
    Stmt s(g_dbLocal.handle(), benchkit::native(sql));
    return s.readAll(limit);
}
}  // namespace

int main(int argc, char** argv) {
    shell::registerAll();
    // Has to happen before QApplication is constructed, which is when Qt picks its platform
    // plugin. A value already set in the environment wins, so the views can still be run on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const benchkit::Args args;
    const int runs = args.runs(7);
    const benchkit::Data data = benchkit::ensureDatabase("calendar", kGeneration, args.regen(), generate);
    benchkit::Session session(data.file, QDateTime(kToday, QTime(10, 30)));
    const QString loadBefore = benchkit::loadAverage();
    g_intApptIncrement = 30;
    std::printf("Calendar views benchmark: %d appointments, %d contacts, %d projects\n", kAppts, kContacts, kProjects);
    std::printf("database %s (%s)\n\n", qPrintable(data.file), data.generated ? "generated" : "reused");

    const QDate monthFirst(kToday.year(), kToday.month(), 1);
    const QDate monthLast = monthFirst.addDays(monthFirst.daysInMonth() - 1);
    // dayOfWeek() is 1 for Monday and 7 for Sunday, so this steps back to Monday: a Wednesday
    // gives 1 - 3 = -2 days, a Sunday -6. The week's query then ends six days later, on Sunday.
    const QDate weekStart = kToday.addDays(1 - kToday.dayOfWeek());
    const QString monthSql = calappts::monthSql(monthFirst, monthLast);
    const QString weekSql = calappts::boxesSql(weekStart, weekStart.addDays(6));
    // Two days, today and tomorrow, to match the day view's row in the table below.
    const QString daySql = calappts::boxesSql(kToday, kToday.addDays(1));
    const QString listSql = calappts::listSql(calappts::kAll, kToday);

    frmCalMnth* month = frmCalMnth::open();
    frmCalWeek* week = frmCalWeek::open();
    frmCalDay* dayView = frmCalDay::open(true, QDate());
    frmCalList* list = frmCalList::open();
    {
        // Signals are held back while the filter is set, so that the change does not also trigger
        // a fill through a connected handler. The blocker ends with this block, and the handler is
        // then called once by hand.
        const QSignalBlocker b(list->cboFiltOpt);
        list->cboFiltOpt->setCurrentIndex(list->cboFiltOpt->findText(calappts::kAll));
    }
    list->cboFiltOpt_Click();
    // Warm the file cache and both paths once.
    month->Refresh();
    stepAll(monthSql);
    if (args.has("--profile")) {
        // One view's fill over and over, for a profiler (perf record ... --profile day 2000).
        const QString view = args.value("--profile");
        // The count is the second word after --profile. If it is absent, 1000 is used; a word that
        // is not a number converts to 0 and is raised to 1, so "--profile day --runs 3" fills
        // once.
        const int n = std::max(1, args.list.value(args.list.indexOf("--profile") + 2, "1000").toInt());
        for (int i = 0; i < n; ++i) {
            if (view == "month") month->Refresh();
            else if (view == "week") week->Refresh();
            else if (view == "day") dayView->Refresh();
            else list->LoadAppointments();
        }
        return 0;
    }

    // Filled by position in measure(), so the order of the members matters. Times are in
    // milliseconds.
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
        // n keeps the row count of the last raw run. It is reported when `shown` is an empty
        // function, as for the month; otherwise the view is asked for its own count, after the
        // timing has ended.
        int n = 0;
        const benchkit::Pair p = benchkit::alternate(runs, fill, [&] { n = raw(); });
        table << Row{name, shown ? shown() : n, p.window, p.raw, absTarget};
    };
    measure("month (a month's cells)", [&] { month->Refresh(); }, [&] { return stepAll(monthSql); }, {}, 50);
    measure("week (boxes of a week)", [&] { week->Refresh(); }, [&] { return stepAll(weekSql); },
            [&] { return week->picInner->boxCount(); }, 50);
    measure("day (boxes of two days)", [&] { dayView->Refresh(); }, [&] { return stepAll(daySql); },
            [&] { return dayView->picInner->boxCount(); }, 0);
    // The raw side stops at the number of rows the model holds, so that both read equally far. The
    // count is taken at each raw run, after a fill. It must not be 0 there, since stepAll() takes
    // 0 as no limit.
    measure("list, All (rows shown)", [&] { list->LoadAppointments(); },
            [&] { return stepAll(listSql, list->model()->rowCount()); }, [&] { return list->model()->rowCount(); }, 0);
    // fetchAll() makes the model read the remaining rows, so here the raw query runs without a
    // limit.
    measure("list, All (read to the end)", [&] {
        list->LoadAppointments();
        list->model()->fetchAll();
    }, [&] { return stepAll(listSql); }, [&] { return list->model()->rowCount(); }, 0);

    std::printf("Times are the best of %d runs. fill: the view's own reload (query, texts, boxes or rows);\n"
                "raw: the same query through the sqlite3 C API, every column read as text.\n\n", runs);
    std::printf("%-30s %8s %10s %10s %7s   %s\n", "view", "rows", "fill (ms)", "raw (ms)", "ratio", "target");
    for (const Row& r : table) {
        // 0 stands for a raw time too small to divide by.
        const double ratio = r.raw > 0 ? r.fill / r.raw : 0;
        // A fill whose raw query takes under 25 ms is held to a time (a window's 100 ms), not a ratio.
        const bool ratioOk = benchkit::withinTarget(r.fill, r.raw, 2.0, 100);
        // An extra ceiling on top of the ratio rule, and both must hold: a month fill of 60 ms
        // misses its 50 ms even if the ratio is fine. A target of 0 switches this test off.
        const bool absOk = r.absTarget <= 0 || r.fill < r.absTarget;
        QString target = benchkit::targetText(2, 100);
        if (r.absTarget > 0) target += QString(", fill < %1 ms").arg(r.absTarget);
        std::printf("%-30s %8d %10.2f %10.2f %7.2f   %s: %s\n", qPrintable(r.view), r.rows, r.fill, r.raw, ratio,
                    qPrintable(target), benchkit::verdict(ratioOk && absOk));
    }

    // Where a fill's time goes, for information.
    std::printf("\n%-44s %10s\n", "parts of the fills", "ms");
    // These figures are printed without a verdict and do not enter the table above.
    auto part = [&](const char* name, const std::function<void()>& f) {
        std::printf("%-44s %10.2f\n", name, benchkit::best(runs, f));
    };
    part("month: rows read and texts made", [&] { calappts::LoadMonthEntries(monthFirst, monthLast); });
    part("month: cells emptied, numbered, coloured", [&] {
        month->EmptyDateValues();
        month->CreateCalendar();
        month->HighlightCalendarDates();
    });
    // Empties and numbers the cells again before filling them, so this figure overlaps with the
    // one above and the parts must not be added up.
    part("month: cells filled", [&] {
        month->EmptyDateValues();
        month->CreateCalendar();
        month->LoadAppointments();
    });
    part("week: rows read and texts made", [&] { calappts::LoadBoxes(weekStart, weekStart.addDays(6)); });
    part("week: headers", [&] { week->CalculateDates(); });
    // The same query as the week's boxes with the values thrown away. Set against the LoadBoxes
    // figure, it shows how much goes into work beyond reading these four fields.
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
    // wholeTable marks a query that has to read all appointments anyway, for which a full pass is
    // not counted as a miss.
    struct Q { const char* name; QString sql; bool wholeTable; };
    // Upcoming and Past are checked for their plans here; they are not timed above.
    for (const Q& q : {Q{"month", monthSql, false}, Q{"week", weekSql, false}, Q{"day", daySql, false},
                       Q{"list, Upcoming", calappts::listSql(calappts::kUpcoming, kToday), false},
                       Q{"list, Past", calappts::listSql(calappts::kPast, kToday), false},
                       Q{"list, All", listSql, true}}) {
        const QStringList p = benchkit::plan(session.handle(), benchkit::native(q.sql).toUtf8());
        std::printf("  %-16s %s\n", q.name,
                    benchkit::scansWithoutIndex(p, q.wholeTable) ? "MISSED (a scan without index)" : "ok");
        for (const QString& l : p) std::printf("      %s\n", qPrintable(l));
    }
    std::printf("\n");
    benchkit::printLoad(loadBefore);
    return 0;
}
