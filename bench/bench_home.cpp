// Home page load on a large database: the real window's load through its
// queries against the same queries run raw through the sqlite3 C API, and the
// query plans of every home query. Prints a table; not a test.
//
//   bench_home [--regen] [--runs N]
//
// The database (100,000 contacts, 20,000 projects, 100,000 to-dos, 200,000
// appointments) is generated once under <build>/bench-data/home and reused.
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTabBar>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

#include "foundation/modGeneral.h"
#include "foundation/recordset.h"
#include "foundation/reportlist.h"
#include "foundation/schemaupgrade.h"
#include "foundation/seams.h"
#include "home/frmHome.h"

using namespace modGeneral;

namespace {
// Contact, project and consultant keys run from 1 to these counts, so 1 + pick(kContacts) names an
// existing contact. The heading prints these constants, not counts read from the file, so a change
// here needs a new kGeneration as well.
constexpr int kContacts = 100000, kProjects = 20000, kToDos = 100000, kAppts = 200000, kNotes = 100000;
constexpr int kConsultants = 12, kServices = 8, kStatuses = 5;
// The data is spread around this day, and the program's clock and the period ranges use it too, so
// "Today" selects the same rows whenever the benchmark runs.
const QDate kToday(2026, 3, 9);
// Name of the empty marker file beside the database. A new name makes the existing database count
// as missing, so it is built again; change it whenever generate() or the sizes change.
const char* kGeneration = "home-large-v2";

// The raw runs borrow the program's own open connection, so both sides work with the same cache
// and settings. It is fetched at each call and needs g_dbLocal to be open.
sqlite3* db() { return g_dbLocal.handle(); }

// Accepts the three results that mean success for prepare or step, and ends the program on
// anything else, since timings over a half-built database would mean nothing.
void check(int rc, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db()));
        std::exit(1);
    }
}

// Owns one prepared statement and finalizes it at the end of its scope. The binders return the
// object so that a row can be written as one chain; parameter indexes count from 1, while column
// indexes elsewhere count from 0.
struct Stmt {
    sqlite3_stmt* st = nullptr;
    explicit Stmt(const QString& sql) { check(sqlite3_prepare_v2(db(), sql.toUtf8().constData(), -1, &st, nullptr), "prepare"); }
    ~Stmt() { sqlite3_finalize(st); }
    Stmt& i(int idx, qlonglong v) { sqlite3_bind_int64(st, idx, v); return *this; }
    Stmt& n(int idx) { sqlite3_bind_null(st, idx); return *this; }
    // SQLITE_TRANSIENT makes SQLite take its own copy. The project insert shows why: its name is a
    // temporary bound in one statement, and run() comes two statements later, when that temporary
    // is gone.
    Stmt& t(int idx, const QByteArray& v) { sqlite3_bind_text(st, idx, v.constData(), int(v.size()), SQLITE_TRANSIENT); return *this; }
    // Reset makes the statement ready for the next row. Clearing the bindings turns a parameter
    // left unbound next time into NULL instead of the previous row's value.
    void run() { check(sqlite3_step(st), "step"); sqlite3_reset(st); sqlite3_clear_bindings(st); }
};

QByteArray day(const QDate& d) { return d.toString("yyyy-MM-dd").toLatin1() + " 00:00:00"; }
// Times are stored as full date-times on the fixed day 1899-12-30: tod(510) gives "1899-12-30
// 08:30:00". Minutes must stay below 1440 to give a valid hour.
QByteArray tod(int minutes) { return QString::asprintf("1899-12-30 %02d:%02d:00", minutes / 60, minutes % 60).toLatin1(); }

// Fills tables that must still be empty. All draws come from one random stream, so an added or
// removed pick() changes every value drawn after it.
void generate() {
    // The fixed seed makes a regenerated database repeat the same draws, which keeps timings
    // comparable between generations.
    std::mt19937 rng(20260309);
    // Returns 0 to n - 1, so keys add 1; n must be above zero. chance(8) is true for the draws 0
    // to 7, thus 8 times in 100.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    auto chance = [&](int percent) { return pick(100) < percent; };
    const char* lasts[] = {"Smith", "Jones", "Brown", "Taylor", "Wilson", "Nguyen", "Martin", "Lee", "Walker", "Hall"};
    const char* firsts[] = {"Ann", "Bob", "Carla", "David", "Emma", "Frank", "Grace", "Hugo", "Iris", "Jack"};
    // One transaction for all the rows avoids a commit per insert. The inner block finalizes every
    // statement before the commit below.
    g_dbLocal.beginTrans();
    {
        Stmt c("INSERT INTO Contacts (ContID, CTYPE, FullName, ShownName, FName, LName, Setting) VALUES (?,?,?,?,?,?,?)");
        Stmt ph("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (?,?,?)");
        for (int id = 1; id <= kContacts; ++id) {
            // The contact's number is joined to the last name, which makes each name distinct:
            // contact 42 may become "Smith42, Ann".
            const QByteArray f = firsts[pick(10)], l = QByteArray(lasts[pick(10)]) + QByteArray::number(id);
            // One draw settles the setting: 0 to 79 gives Default, 80 to 94 Hidden and 95 to 99
            // Private.
            const int s = pick(100);
            c.i(1, id).t(2, "P").t(3, f + " " + l).t(4, l + ", " + f).t(5, f).t(6, l)
                .t(7, s < 80 ? "Default" : s < 95 ? "Hidden" : "Private").run();
            // The two phones are drawn independently, so a contact may have both, one or neither.
            // The home phone look-up therefore finds nothing for about 30 contacts in 100.
            if (chance(70)) ph.i(1, id).t(2, "Home").t(3, "03 9" + QByteArray::number(1000000 + id)).run();
            if (chance(50)) ph.i(1, id).t(2, "Mobile").t(3, "04" + QByteArray::number(10000000 + id)).run();
        }
        Stmt p("INSERT INTO Projects (ProjID, PName, Status, PrjType, Setting) VALUES (?,?,?,?,?)");
        const char* statuses[] = {"Complete", "Closed", "Active", "Pending", "On Hold"};
        const int weights[] = {40, 25, 20, 10, 3};  // the rest have none
        for (int id = 1; id <= kProjects; ++id) {
            // Walks the weights, taking each from the draw until the rest fits. A draw of 70
            // becomes 30, then 5, which is below 20, so k stops at 2, "Active". The weights add up
            // to 98, so draws 98 and 99 leave k at 5 and the status NULL.
            int r = pick(100), k = 0;
            while (k < 5 && r >= weights[k]) r -= weights[k++];
            p.i(1, id).t(2, QByteArray(lasts[pick(10)]) + " project " + QByteArray::number(pick(1000000)));
            if (k < 5) p.t(3, statuses[k]); else p.n(3);
            p.t(4, "General").t(5, "Default").run();
        }
        Stmt t("INSERT INTO ToDo (Subject, fkContID, fkProjID, DueDate, DueTime, TextBody, Private, Completed) "
               "VALUES (?,?,?,?,?,?,?,?)");
        for (int i = 0; i < kToDos; ++i) {
            // Due dates run from 60 days ahead to 1764 days back.
            const QDate due = kToday.addDays(-pick(5 * 365) + 60);
            // Most past to-dos are done and most coming ones are not, which leaves about 11 in 100
            // open, so a query for open ones has a small share of the table to find.
            const bool done = due < kToday ? chance(92) : chance(10);
            t.t(1, "Follow up " + QByteArray::number(i)).i(2, 1 + pick(kContacts)).i(3, 0).t(4, day(due))
                .t(5, tod(8 * 60 + 15 * pick(40))).t(6, "Details").i(7, chance(8)).i(8, done).run();
        }
        Stmt a("INSERT INTO Appts (Subject, fkContID, fkProjID, DateFrom, DateTo, TimeFrom, TimeTo, TextBody, NoTime, "
               "AllDay, Remind, Private, ConsultantID, StatusRefNum) VALUES (?,?,0,?,?,?,?,?,0,0,0,?,?,?)");
        Stmt as("INSERT INTO CApptServices (ApptRefNum, fkContID, ApptCode) VALUES (?,?,?)");
        // Six years of history and two months ahead, about 90 a day.
        const int span = 6 * 365 + 60;
        for (int ref = 1; ref <= kAppts; ++ref) {
            const QDate d = kToday.addDays(60 - pick(span));
            // Starts fall on quarter hours from 08:00 to 17:45; the end is 30 minutes later, so
            // 18:15 at the latest.
            const int start = 8 * 60 + 15 * pick(40);
            const int contact = 1 + pick(kContacts);
            a.t(1, "Consultation " + QByteArray::number(ref)).i(2, contact).t(3, day(d)).t(4, day(d)).t(5, tod(start))
                .t(6, tod(start + 30)).t(7, "Notes").i(8, chance(3));
            if (chance(95)) a.i(9, 1 + pick(kConsultants)); else a.n(9);
            a.i(10, 1 + pick(kStatuses)).run();
            // The appointment insert names no key, so ref matches the appointment only if rows are
            // numbered from 1 in the order of insertion. That is one reason the table must start
            // empty.
            if (chance(60)) as.i(1, ref).i(2, contact).i(3, 1 + pick(kServices)).run();
        }
        Stmt n("INSERT INTO Attach (fkContID, fkProjID, NType, TextBody, Fav, Priv, DateStamp) VALUES (?,?,?,?,0,?,?)");
        const char* kinds[] = {"N", "C", "E"};
        for (int i = 0; i < kNotes; ++i) {
            const int r = pick(100);
            // Draw 0 gives a note with neither contact nor project, 1 to 5 a note on a project
            // only, and the rest a note on a contact. About 1,000 of the 100,000 notes thus belong
            // to nothing.
            const int cont = r < 1 ? 0 : r < 6 ? 0 : 1 + pick(kContacts);
            const int proj = r < 1 ? 0 : r < 6 ? 1 + pick(kProjects) : 0;
            n.i(1, cont).i(2, proj).t(3, kinds[pick(3)]).t(4, "Note text " + QByteArray::number(i)).i(5, chance(5))
                .t(6, day(kToday.addDays(-pick(2000)))).run();
        }
        Stmt k("INSERT INTO Consultants (ContID, ShownName, FName, LName, Setting) VALUES (?,?,?,?,'Default')");
        for (int id = 1; id <= kConsultants; ++id)
            k.i(1, id).t(2, QByteArray(lasts[id % 10]) + ", " + firsts[id % 10]).t(3, firsts[id % 10]).t(4, lasts[id % 10]).run();
        Stmt s("INSERT INTO CServices (Service, ServiceType) VALUES (?, 'S')");
        for (int i = 1; i <= kServices; ++i) s.t(1, "Service " + QByteArray::number(i)).run();
        Stmt st("INSERT INTO CApptStatus (Description) VALUES (?)");
        for (const char* d : {"Booked", "Confirmed", "Arrived", "Completed", "Cancelled"}) st.t(1, d).run();
    }
    g_dbLocal.commitTrans();
}

// ---- raw runs -------------------------------------------------------------------

QString native(const QString& sql) {
    // Puts the query through the dao layer's translation before sqlite3 sees it, so the raw side
    // works from the window's own query text. The list stays empty because these queries carry
    // their values in the text.
    QVariantList none;
    return dao::translateSql(sql, none);
}

// Steps a statement to its end reading every column; calls perRow after each row.
int stepAll(sqlite3_stmt* st, const std::function<void(sqlite3_stmt*)>& perRow = {}) {
    int rows = 0;
    const int cols = sqlite3_column_count(st);
    // Volatile keeps the compiler from dropping the sum, so each column really is read.
    volatile size_t sink = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < cols; ++c) {
            // The text is fetched before its length, because the fetch may convert the value and
            // the length must be that of the converted text. A NULL column gives a null pointer
            // and adds 0.
            const unsigned char* t = sqlite3_column_text(st, c);
            sink = sink + (t ? sqlite3_column_bytes(st, c) : 0);
        }
        if (perRow) perRow(st);
        ++rows;
    }
    sqlite3_reset(st);
    return rows;
}

int rawSimple(const char* sql) {
    Stmt s(native(sql));
    return stepAll(s.st);
}

int rawRecNames() {
    // Preparing is part of the measured time. The phone statement is prepared once and bound again
    // for each name, with column 0 of the main query as the contact's key.
    Stmt s(native(frmHome::kRecNamesSql));
    Stmt phone("SELECT fkContID, fkLookup, PhoneNum FROM CPhone WHERE fkContID = ? AND fkLookup = 'Home' ");
    return stepAll(s.st, [&](sqlite3_stmt* row) {
        sqlite3_bind_int64(phone.st, 1, sqlite3_column_int64(row, 0));
        if (sqlite3_step(phone.st) == SQLITE_ROW) (void)sqlite3_column_text(phone.st, 2);
        // Must come before the next bind: SQLite refuses to bind to a statement that has been
        // stepped and not reset.
        sqlite3_reset(phone.st);
    });
}

// Follows each appointment with its look-ups: the contact for every row, even a repeated one, but
// each consultant only once. Columns 1 and 8 are used by position as the contact and consultant
// keys, so a change to the column order of apptSql must be carried over here.
int rawAppts(const QString& sql) {
    Stmt s(native(sql));
    Stmt contact("SELECT * FROM Contacts WHERE ContID = ? ORDER BY ContID LIMIT 1");
    Stmt consultant("SELECT ContID, ShownName, FName, LName FROM Consultants WHERE ContID = ?");
    QSet<qlonglong> seen;
    return stepAll(s.st, [&](sqlite3_stmt* row) {
        // A NULL key would read as 0 and cost a look-up that finds nothing, so such rows are
        // skipped.
        if (sqlite3_column_type(row, 1) != SQLITE_NULL) {
            sqlite3_bind_int64(contact.st, 1, sqlite3_column_int64(row, 1));
            if (sqlite3_step(contact.st) == SQLITE_ROW) (void)sqlite3_column_text(contact.st, 3);
            sqlite3_reset(contact.st);
        }
        if (sqlite3_column_type(row, 8) != SQLITE_NULL) {
            const qlonglong k = sqlite3_column_int64(row, 8);
            if (!seen.contains(k)) {
                seen.insert(k);
                sqlite3_bind_int64(consultant.st, 1, k);
                if (sqlite3_step(consultant.st) == SQLITE_ROW) (void)sqlite3_column_text(consultant.st, 2);
                sqlite3_reset(consultant.st);
            }
        }
    });
}

int rawCatalogues() {
    // The sum of the three row counts is what the results table shows, as this measurement has no
    // list widget to count.
    return rawSimple("SELECT * FROM CServices ORDER BY rowid") + rawSimple("SELECT * FROM CApptStatus ORDER BY rowid") +
           rawSimple("SELECT ContID, FName, LName FROM Consultants");
}

// The best of the runs: the machine's other load only ever adds time.
double timeMs(const std::function<void()>& f, int runs) {
    QVector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer e;
        e.start();
        f();
        t << e.nsecsElapsed() / 1e6;
    }
    // Needs at least one run, since an empty vector has no smallest element; main() raises --runs
    // to 1 or more.
    return *std::min_element(t.begin(), t.end());
}

// ---- plans ----------------------------------------------------------------------

QStringList plan(const QString& sql) {
    QStringList out;
    // SQLite only describes the plan here and does not run the query. Column 3 of each row holds
    // the readable text.
    Stmt s("EXPLAIN QUERY PLAN " + native(sql));
    while (sqlite3_step(s.st) == SQLITE_ROW) out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.st, 3)));
    return out;
}

// A whole-table scan (plain, or in index order without a limit), or a sort of
// every row where an index could give them in order.
QString planProblem(const QStringList& lines, bool wholeTableNeeded, bool sortAllowed, bool limited) {
    // Returns the first problem found, or an empty string. The tests match SQLite's own wording of
    // plans, which can differ between its versions, so recheck them when the library is upgraded.
    for (const QString& l : lines) {
        if (l.startsWith("SCAN ") && !wholeTableNeeded) {
            // Matches both "USING INDEX" and "USING COVERING INDEX". Walking an index in order is
            // accepted only for a limited query, which can stop after its first rows.
            const bool inIndexOrder = l.contains(" USING ") && l.contains("INDEX");
            if (!inIndexOrder) return "scans the whole table (" + l.mid(5) + ")";
            if (!limited) return "reads the whole table in index order (" + l.mid(5) + ")";
        }
        if (l.contains("TEMP B-TREE FOR ORDER BY") && !sortAllowed) return "sorts every selected row";
    }
    return QString();
}
}  // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is built, which picks the platform then. A value already in
    // the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    int runs = 5;
    // Position 0 is the program itself, hence i > 0. Text that is not a number converts to 0 and
    // so becomes one run.
    if (int i = int(args.indexOf("--runs")); i > 0 && i + 1 < args.size()) runs = std::max(1, args[i + 1].toInt());
    const bool regen = args.contains("--regen");

    const QString folder = QCoreApplication::applicationDirPath() + "/bench-data/home";
    const QString dbFile = folder + "/Data/velkor.mdb";
    const QString marker = folder + "/Data/" + kGeneration;
    QDir().mkpath(folder + "/Data");
    seams::setAppPath(folder);
    seams::setClock([] { return QDateTime(kToday, QTime(10, 30)); });
    // Prints each message box and answers OK, so that no run waits for a user.
    seams::setMsgBoxHandler([](const MsgBoxRequest& r) {
        std::fprintf(stderr, "box: %s\n", qPrintable(r.prompt));
        return int(vbOK);
    });
    CreateWorkspace();

    QElapsedTimer gen;
    gen.start();
    bool generated = false;
    // The marker is written after generate() has returned, so a run broken off halfway leaves none
    // and the next one starts afresh.
    if (regen || !QFile::exists(marker) || !QFile::exists(dbFile)) {
        QFile::remove(dbFile);
        QFile::remove(marker);
        {
            // The inner scope ends this database object before OpenLocalDB() opens the same file.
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
    std::printf("Home page benchmark: %d contacts, %d projects, %d to-dos, %d appointments, %d notes\n", kContacts,
                kProjects, kToDos, kAppts, kNotes);
    std::printf("database %s (%s in %.1f s)\n\n", qPrintable(dbFile), generated ? "generated" : "reused",
                gen.elapsed() / 1000.0);

    // Must equal the 30 passed to periodRange() below, or the window and the raw run would cover
    // different days.
    g_varApptDaysBack = 30;
    g_blnAltColors = true;
    g_blnGridLines = false;

    // Warm the file cache and both paths once.
    delete frmHome::open();
    rawAppts(frmHome::apptSql(frmHome::periodRange("All Appointments", kToday, 30), false, 0, false, 0, 0));

    frmHome* home = frmHome::open();
    struct Row { QString panel; int rows; double layer; double raw; double dao; };
    QVector<Row> table;
    // The panel's main query alone through the record-set layer, every field read.
    auto daoOnly = [](const QString& sql) {
        // The text is captured by value because the returned function runs after the parameter is
        // gone.
        return [sql] {
            dao::Recordset rs = g_dbLocal.openRecordset(sql);
            const QStringList names = rs.fieldNames();
            for (; !rs.eof(); rs.moveNext())
                for (const QString& n : names) (void)rs.field(n);
        };
    };
    // Times the window's loader, then the raw run, then the main query through the record-set
    // layer. The row count comes from the list after loading, or from the raw run when there is no
    // list; an empty mainSql gives 0 in the last column.
    auto measure = [&](const QString& panel, QTreeWidget* list, const std::function<void()>& load,
                       const std::function<int()>& raw, const QString& mainSql) {
        const double tl = timeMs(load, runs);
        int n = 0;
        const double tr = timeMs([&] { n = raw(); }, runs);
        const double td = mainSql.isEmpty() ? 0 : timeMs(daoOnly(mainSql), runs);
        table << Row{panel, list ? list->topLevelItemCount() : n, tl, tr, td};
    };
    measure("recent names", home->lvRecNames, [&] { home->LoadContactInfo(); }, rawRecNames, frmHome::kRecNamesSql);
    measure("projects", home->lvProjects, [&] { home->LoadProjects(); }, [] { return rawSimple(frmHome::kProjectsSql); },
            frmHome::kProjectsSql);
    measure("open to-dos", home->lvToDo, [&] { home->LoadToDo(); }, [] { return rawSimple(frmHome::kToDoSql); },
            frmHome::kToDoSql);
    measure("general notes", home->lvNotes, [&] { home->LoadNotes(); }, [] { return rawSimple(frmHome::kNotesSql); },
            frmHome::kNotesSql);
    const QString allSql = frmHome::apptSql(frmHome::periodRange("All Appointments", kToday, 30), false, 0, false, 0, 0);
    measure("appointments (All)", home->lvAppts, [&] { home->LoadAppts(0); }, [&] { return rawAppts(allSql); }, allSql);
    measure("service/status lists", nullptr, [&] {
        // Emptied first so that repeated runs do not pile up entries; the clearing counts in the
        // time.
        home->cmb_Services->clear();
        home->cmb_Status->clear();
        home->LoadServices();
        home->LoadStatus();
    }, rawCatalogues, QString());

    // The whole opening: load, first layout, consultant tabs.
    QVector<double> fullRuns;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer e;
        e.start();
        frmHome* h = frmHome::open();
        fullRuns << e.nsecsElapsed() / 1e6;
        delete h;  // closing is not part of the load
    }
    const double full = *std::min_element(fullRuns.begin(), fullRuns.end());
    // Repeats the raw side of every panel in one timed pass, as the counterpart of opening the
    // whole window. The verdict on the ratio is only printed and does not alter the exit code.
    const double rawFull = timeMs([&] {
        rawRecNames();
        rawSimple(frmHome::kProjectsSql);
        rawSimple(frmHome::kToDoSql);
        rawSimple(frmHome::kNotesSql);
        rawAppts(allSql);
        rawCatalogues();
    }, runs);

    std::printf("Times are the best of %d runs.\n\n", runs);
    std::printf("home: the window's loader (queries, lookups, list rows); raw: the same queries and lookups through\n"
                "the sqlite3 C API; main query: the panel's main query alone through the record-set layer.\n\n");
    std::printf("%-26s %8s %12s %12s %7s %16s\n", "panel", "rows", "home (ms)", "raw (ms)", "ratio", "main query (ms)");
    for (const Row& r : table)
        std::printf("%-26s %8d %12.2f %12.2f %7.2f %16.2f\n", qPrintable(r.panel), r.rows, r.layer, r.raw,
                    r.raw > 0 ? r.layer / r.raw : 0, r.dao);
    std::printf("%-26s %8s %12.2f %12.2f %7.2f  %s\n", "FULL LOAD (open home page)", "", full, rawFull, full / rawFull,
                full / rawFull <= 2.0 ? "(target <= 2: met)" : "(target <= 2: NOT met)");

    // Other filters, for information.
    std::printf("\n%-26s %8s %12s %12s %7s\n", "appointment filter", "rows", "home (ms)", "raw (ms)", "ratio");
    struct Filter { const char* name; QString period; bool service; long consultant; };
    const QVector<Filter> filters = {{"Today", "Today", false, 0},
                                     {"This Month", "This Month", false, 0},
                                     {"consultant tab (All)", "All Appointments", false, 3},
                                     {"service 2 (All)", "All Appointments", true, 0},
                                     {"Full Listing", "Full Listing", false, 0}};
    home = frmHome::open();
    for (const Filter& f : filters) {
        {
            // Blocking the signals keeps the new choices from starting a load outside the timed
            // one. The block ends before LoadAppts() is called. Index -1 leaves no service chosen.
            QSignalBlocker b1(home->cmb_Period), b2(home->cmb_Services);
            home->cmb_Period->setCurrentText(f.period);
            home->cmb_Services->setCurrentIndex(f.service ? 2 : -1);
        }
        const QString sql = frmHome::apptSql(frmHome::periodRange(f.period, kToday, 30), f.service, 2, false, 0, f.consultant);
        const int r = f.period == "Full Listing" ? 1 : runs;
        const double tl = timeMs([&] { home->LoadAppts(f.consultant); }, r);
        const int rows = home->lvAppts->topLevelItemCount();
        const double tr = timeMs([&] { rawAppts(sql); }, r);
        std::printf("%-26s %8d %12.2f %12.2f %7.2f\n", f.name, rows, tl, tr, tl / tr);
    }
    delete home;

    // Query plans.
    struct Q { const char* name; QString sql; bool wholeTable; bool sortOk; };
    const QVector<Q> queries = {
        {"recent names", frmHome::kRecNamesSql, false, false},
        {"home phone lookup", "SELECT fkContID, fkLookup, PhoneNum FROM CPhone WHERE fkContID = 5 AND fkLookup = 'Home' ", false, false},
        {"projects", frmHome::kProjectsSql, true, false},
        {"open to-dos", frmHome::kToDoSql, false, true},
        {"general notes", frmHome::kNotesSql, false, false},
        {"appointments (All)", allSql, false, true},
        {"appointments (Today)", frmHome::apptSql(frmHome::periodRange("Today", kToday, 30), false, 0, false, 0, 0), false, true},
        {"appointments (consultant)", frmHome::apptSql(frmHome::periodRange("All Appointments", kToday, 30), false, 0, false, 0, 3), false, true},
        {"appointments (service)", frmHome::apptSql(frmHome::periodRange("All Appointments", kToday, 30), true, 2, false, 0, 0), false, true},
        {"appointments (status)", frmHome::apptSql(frmHome::periodRange("This Month", kToday, 30), false, 0, true, 2, 0), false, true},
        {"appointments (Full)", frmHome::apptSql(frmHome::periodRange("Full Listing", kToday, 30), false, 0, false, 0, 0), true, true},
        {"contact seek", "SELECT * FROM Contacts WHERE ContID = 5 ORDER BY ContID LIMIT 1", false, false},
        {"consultant name", "SELECT ContID, ShownName, FName, LName FROM Consultants WHERE ContID = 3", false, false},
    };
    std::printf("\nQuery plans (EXPLAIN QUERY PLAN)\n");
    int problems = 0;
    for (const Q& q : queries) {
        const QStringList p = plan(q.sql);
        // The limit is recognised by " TOP " in the untranslated text. "contact seek" says LIMIT 1
        // instead, so even a walk in index order would be reported for it.
        const QString problem = planProblem(p, q.wholeTable, q.sortOk, q.sql.contains(" TOP "));
        std::printf("  %-26s %s\n", q.name, problem.isEmpty() ? (q.wholeTable ? "ok (lists the whole table)" : "ok") : qPrintable("PROBLEM: " + problem));
        for (const QString& l : p) std::printf("      %s\n", qPrintable(l));
        if (!problem.isEmpty()) ++problems;
    }
    std::printf("\n%s\n", problems ? "Some home queries do not use an index where one serves." : "Every home query uses an index where one serves.");
    CloseProgram();
    return 0;
}
