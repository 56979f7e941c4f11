// The project record on 20,000 projects and 100,000 contacts: opening the real
// window, and its loaders (the data part of the open), against the same SQL run
// raw through the sqlite3 C API on the same connection (the statements the
// window ran, captured with sqlite3_trace_v2 and replayed, as many rows of each
// as the window read). Also the switcher's list of "Default" projects, read when
// the switcher is first used. Prints a table; a row with a target ends "ok" or
// "MISSED". Exits non-zero only when it cannot run.
//
//   bench_project_record [--runs N] [--regen]
//
// The database is generated once under <build>/bench-data/projects-v1/ and reused.
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <cstdio>

#include "benchkit.h"
#include "shell/register.h"
#include "foundation/modGeneral.h"
#include "projects/frmProjEntry.h"
#include "testenv.h"

using namespace modGeneral;
using benchkit::execRaw;

namespace {

// Measures a window's work and then the same reads without the window. While a Capture is switched
// on, onTrace notes each reading statement run on g_dbLocal and counts its rows; replay later runs
// that list again with bare sqlite3 calls, and row prints the two times side by side. main does
// this for a whole open, for the loaders on a window already open, and for the switcher. Each
// capture has to be complete and switched off before its replay, and a Capture must outlive its
// registration as trace target, because SQLite keeps a pointer to it.
constexpr int kProjects = 20000;
constexpr int kContacts = 100000;

// Contacts with phones and e-mails; projects 80 % "Default"; per project a few
// notes and calls, to-dos, appointments, related contacts and user fields.
void generate(const QString& path) {
    TestEnv::makeDatabase(path, TestEnv::Db::Current);
    dao::Database db = dao::Database::open(path);
    sqlite3* h = db.handle();
    // Trades durability for speed: no rollback journal and no waiting for the disk. A run broken
    // off here can leave an unusable file, which --regen replaces. Both settings come before
    // BEGIN, as SQLite refuses to change synchronous inside a transaction.
    execRaw(h, "PRAGMA journal_mode = OFF");
    execRaw(h, "PRAGMA synchronous = OFF");
    execRaw(h, "BEGIN");
    const QByteArray C = QByteArray::number(kContacts), P = QByteArray::number(kProjects);
    // Builds the opening of a statement whose table q counts i from 1 to n. n is pasted in as
    // text, so it may be an expression: P + "*8" becomes i < 20000*8 and yields 160,000 rows.
    auto seq = [](const QByteArray& n) {
        return "WITH RECURSIVE q(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM q WHERE i < " + n + ") ";
    };
    execRaw(h, seq(C) + "INSERT INTO Contacts (ContID, CTYPE, FullName, ShownName, Setting) "
                        "SELECT i, 'I', 'Person ' || i, 'Surname' || (i % 5000) || ', Person ' || i, "
                        "CASE WHEN i % 10 < 8 THEN 'Default' ELSE 'Hidden' END FROM q");
    // Seven contacts in ten get a phone. Adding 1000000 keeps the number at seven digits: contact
    // 42 gets 03 91000042.
    execRaw(h, "INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) SELECT ContID, 'Home', '03 9' || (1000000 + ContID) "
               "FROM Contacts WHERE ContID % 10 < 7");
    execRaw(h, "INSERT INTO CEMail (fkContID, fkLookup, Email) SELECT ContID, 'Personal', 'c' || ContID || '@example.org' "
               "FROM Contacts WHERE ContID % 5 < 3");
    // Project 100, for example, is On Hold and Default, starts on 2024-04-10 and has the budget
    // 1300.00.
    execRaw(h, seq(P) + "INSERT INTO Projects (ProjID, PName, Status, PrjType, Setting, StartDate, Budget) "
                        "SELECT i, 'Project ' || i, CASE i % 3 WHEN 0 THEN 'Open' WHEN 1 THEN 'On Hold' ELSE 'Complete' END, "
                        "'Outside', CASE WHEN i % 10 < 8 THEN 'Default' ELSE 'Private' END, "
                        "date('2024-01-01', '+' || (i % 700) || ' days'), (i * 13) || '.00' FROM q");
    // Eight history rows, three to-dos, four appointments, five relations and four fields a project.
    execRaw(h, seq(P + "*8") + "INSERT INTO Attach (fkContID, fkProjID, NType, TextBody, Fav, Priv, DateStamp) "
                               "SELECT 0, 1 + (i % " + P + "), substr('NNC', 1 + i % 3, 1), "
                               "'Site meeting about stage ' || i || ', the materials and the next invoice.', 0, 0, "
                               "datetime('2024-01-01', '+' || (i % 800) || ' days') FROM q");
    // 20,000 is a multiple of 4, so the three to-dos of a project are either all completed or all
    // open: i = 4, 20004 and 40004 go to project 5, all completed.
    execRaw(h, seq(P + "*3") + "INSERT INTO ToDo (Subject, fkContID, fkProjID, DueDate, TextBody, Completed, Private, Urgent, Remind) "
                               "SELECT 'Order part ' || i, 0, 1 + (i % " + P + "), date('2025-06-01', '+' || (i % 400) || ' days'), "
                               "'Call the supplier first.', i % 4 = 0, 0, 0, 0 FROM q");
    execRaw(h, seq(P + "*4") + "INSERT INTO Appts (Subject, fkContID, fkProjID, DateFrom, DateTo, TextBody) "
                               "SELECT 'Visit ' || i, 0, 1 + (i % " + P + "), date('2025-01-01', '+' || (i % 600) || ' days'), "
                               "date('2025-01-01', '+' || (i % 600) || ' days'), 'bring plans' FROM q");
    // i runs to 100,000, the number of contacts, and 7919 shares no factor with it, so each
    // contact is related to exactly one project: i = 1 links project 2 to contact 7920.
    execRaw(h, seq(P + "*5") + "INSERT INTO RelateProject (fkProjID, fkContID, ContShowName) "
                               "SELECT 1 + (i % " + P + "), 1 + (i * 7919) % " + C + ", 'Contact ' || ((i * 7919) % " + C + ") FROM q");
    execRaw(h, seq(P + "*4") + "INSERT INTO PUFldValues (fkProjID, fkUserFld, Value) "
                               "SELECT 1 + (i % " + P + "), 'Field ' || (i % 4), 'Value ' || i FROM q");
    execRaw(h, seq(P) + "INSERT INTO PComments (fkProjID, Comments) SELECT i, 'Comments of project ' || i FROM q WHERE i % 2 = 0");
    execRaw(h, "INSERT INTO Lookup (ItemID, Description) VALUES ('PSTAT', 'Open'), ('PSTAT', 'On Hold'), "
               "('PSTAT', 'Complete'), ('PTYPE', 'Outside'), ('PTYPE', 'Inside')");
    execRaw(h, "COMMIT");
    // Stores statistics about the filled tables in the file, so the planner chooses its indexes by
    // real row counts. It has to follow the inserts.
    execRaw(h, "ANALYZE");
    db.close();
}

// The reading statements of one measured action, in the order they started. sql and rows run in
// parallel: rows[i] is how many rows were read from sql[i].
struct Capture {
    QVector<QByteArray> sql;
    QVector<int> rows;
    // Maps a statement handle to the index of its latest run. A handle that is run again
    // overwrites its entry, so its rows count for the new run.
    QHash<void*, int> last;
    bool on = false;
};

// Trace callback that fills the Capture given as ctx. A statement's start appends its text with a
// count of 0, and each row event then adds one through the handle: a first query that yields three
// rows ends as rows[0] = 3.
int onTrace(unsigned type, void* ctx, void* p, void* x) {
    auto* cap = static_cast<Capture*>(ctx);
    if (!cap->on) return 0;
    if (type == SQLITE_TRACE_ROW) {
        auto it = cap->last.constFind(p);
        // Rows of a statement whose start was not recorded, such as one that writes, are ignored.
        if (it != cap->last.constEnd()) ++cap->rows[*it];
        return 0;
    }
    if (type != SQLITE_TRACE_STMT) return 0;
    const char* text = static_cast<const char*>(x);
    // SQLite reports statements run inside triggers as SQL comments, which cannot be replayed.
    if (text && text[0] == '-' && text[1] == '-') return 0;
    auto* st = static_cast<sqlite3_stmt*>(p);
    // Replays repeat each statement many times, so one that writes would change the database under
    // test.
    if (!sqlite3_stmt_readonly(st)) return 0;
    // The expanded text has the bound values written in, so replay needs no binding. It can be
    // null, for instance when memory runs out; then the plain text is kept, and sqlite3_free
    // accepts the null.
    char* expanded = sqlite3_expanded_sql(st);
    // Taken before the append, the size is the index the new entry will get.
    cap->last.insert(p, int(cap->sql.size()));
    cap->sql << QByteArray(expanded ? expanded : sqlite3_sql(st));
    cap->rows << 0;
    sqlite3_free(expanded);
    return 0;
}

// Runs the captured statements in order, stepping each no further than its recorded count: if the
// window read 50 rows of a long result, only 50 are fetched here.
void replay(const Capture& cap) {
    sqlite3* h = g_dbLocal.handle();
    // volatile keeps the compiler from dropping the reads as unused.
    volatile size_t sink = 0;
    for (int i = 0; i < cap.sql.size(); ++i) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, cap.sql[i].constData(), int(cap.sql[i].size()), &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "replay: %s\n  %s\n", sqlite3_errmsg(h), cap.sql[i].constData());
            // Skipping a statement would make the raw time too low, so the run ends instead.
            std::exit(2);
        }
        const int cols = sqlite3_column_count(st);
        for (int r = 0; r < cap.rows[i] && sqlite3_step(st) == SQLITE_ROW; ++r)
            for (int c = 0; c < cols; ++c) {
                // The text is fetched before its length, because the fetch may convert the value
                // and so change the byte count. An SQL NULL gives a null pointer and adds 0.
                const unsigned char* t = sqlite3_column_text(st, c);
                sink = sink + (t ? size_t(sqlite3_column_bytes(st, c)) : 0);
            }
        sqlite3_finalize(st);
    }
}

// Asks SQLite for the plan of each distinct statement, without running the statement itself, and
// returns the steps that walk a table with no index. "SCAN Projects" is reported; "SCAN Projects
// USING COVERING INDEX ..." is not. Column 3 of the plan holds this text.
QStringList planProblems(const QVector<QByteArray>& sql) {
    QStringList out;
    QSet<QByteArray> seen;
    for (const QByteArray& s : sql) {
        if (seen.contains(s)) continue;
        seen.insert(s);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(g_dbLocal.handle(), ("EXPLAIN QUERY PLAN " + s).constData(), -1, &st, nullptr) != SQLITE_OK)
            continue;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
            if (line.startsWith("SCAN ") && !line.contains("INDEX") && !line.contains("CONSTANT ROW"))
                out << line + "  <-  " + QString::fromUtf8(s.left(140));
        }
        sqlite3_finalize(st);
    }
    return out;
}

// One round of events can queue more, such as a repaint after a layout, so several rounds are run.
void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The window's loaders, in the order its load runs them.
void loadAll(frmProjEntry* f) {
    f->LoadMainProjectInfo();
    f->LoadProjectHistory();
    f->LoadToDoInfo();
    f->LoadApptsInfo();
    f->LoadRelContactInfo();
    f->LoadUserDefInfo();
    f->LoadStatusItems();
    f->LoadPrjTypeItems();
}

// A list read: under 10 ms where its raw SQL takes under 25 ms, else at most maxRatio times raw.
void row(const char* what, double now, double raw, double maxRatio) {
    // -1 marks a raw time of zero, where no ratio exists.
    const double ratio = raw > 0 ? now / raw : -1;
    std::printf("%-48s %9.2f ms %9.2f ms %7.2f   %-22s %s\n", what, now, raw, ratio,
                qPrintable(benchkit::targetText(maxRatio, 10)),
                benchkit::verdict(benchkit::withinTarget(now, raw, maxRatio, 10)));
}

}  // namespace

int main(int argc, char** argv) {
    shell::registerAll();
    // A platform set by the caller is kept, so the benchmark can also be watched on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype ri = args.indexOf("--runs");
    // Index 0 is the program name, hence ri > 0. A missing value leaves 7 runs, and text that is
    // not a number reads as 0 and is raised to 1.
    const int runs = std::max(1, ri > 0 && ri + 1 < args.size() ? args[ri + 1].toInt() : 7);
    const QString folder = QCoreApplication::applicationDirPath() + "/bench-data/projects-v1";
    const QString dbFile = folder + "/velkor.mdb";
    QDir().mkpath(folder);
    TestEnv env(TestEnv::Db::None);
    if (args.contains("--regen") || !QFile::exists(dbFile)) {
        std::printf("Generating %d projects and %d contacts (once; kept in %s)...\n", kProjects, kContacts, qPrintable(folder));
        // Pushes the message out before the long generation, even when output goes to a file.
        std::fflush(stdout);
        QFile::remove(dbFile);
        generate(dbFile);
    }
    g_dbLocal = dao::Database::open(dbFile);
    g_varApptDaysBack = 3000;  // every appointment of the project in the panel

    int k = 0;
    // Gives a different project for each open, so no timed open repeats the record before it:
    // 7920, 15839, 3758 and so on. No number returns within 20,000 calls, as 7919 and 20,000 share
    // no factor.
    auto next = [&] { return long(1 + (qint64(++k) * 7919) % kProjects); };

    // Warm.
    {
        // The first open bears one-time costs such as filling caches, so it is left out of the
        // measurements.
        frmProjEntry* f = frmProjEntry::ShowRecord(next());
        settle();
        f->close();
        delete f;
    }

    // The whole open and its statements.
    Capture cap;
    sqlite3_trace_v2(g_dbLocal.handle(), SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, onTrace, &cap);
    cap.on = true;
    frmProjEntry* first = frmProjEntry::ShowRecord(next());
    settle();
    // Switched off only after settle, so that statements run from queued events are captured too.
    cap.on = false;
    int rowsShown = 0;
    for (ReportList* l : {first->lvHist, first->lvToDo, first->lvAppts, first->lvRelCon, first->lvUserDef, first->lvHistPane})
        rowsShown += l->rowCount();
    first->close();
    delete first;
    // The trace stays registered during the timed runs, but with on false the callback returns at
    // once, for window and replay alike.
    const double open = benchkit::best(runs, [&] {
        frmProjEntry* f = frmProjEntry::ShowRecord(next());
        settle();
        f->close();
        delete f;
    });
    const double openRaw = benchkit::best(runs, [&] { replay(cap); });

    // The loaders alone, on an open window, with their statements.
    frmProjEntry* w = frmProjEntry::ShowRecord(next());
    settle();
    Capture loadCap;
    // A connection has one trace callback, so this replaces the registration of cap. The window is
    // already open and settled, which keeps its opening statements out of loadCap.
    sqlite3_trace_v2(g_dbLocal.handle(), SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, onTrace, &loadCap);
    loadCap.on = true;
    loadAll(w);
    loadCap.on = false;
    const double loaders = benchkit::best(runs, [&] { loadAll(w); });
    const double loadersRaw = benchkit::best(runs, [&] { replay(loadCap); });

    // The switcher's list, read at its first use.
    Capture swCap;
    sqlite3_trace_v2(g_dbLocal.handle(), SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, onTrace, &swCap);
    swCap.on = true;
    w->LoadProjectCombo();
    w->FillProjectSwitcher();
    swCap.on = false;
    const int switcherRows = w->cboProjList->count();
    const double switcher = benchkit::best(runs, [&] {
        w->LoadProjectCombo();
        w->FillProjectSwitcher();
    });
    const double switcherRaw = benchkit::best(runs, [&] { replay(swCap); });
    // Ends the trace, because g_dbLocal is global and would otherwise keep a pointer to a local of
    // main.
    sqlite3_trace_v2(g_dbLocal.handle(), 0, nullptr, nullptr);
    w->close();
    delete w;

    std::printf("\nProject record: %d projects, %d contacts, %.0f MB database; best of %d runs\n\n", kProjects, kContacts,
                QFileInfo(dbFile).size() / 1048576.0, runs);
    std::printf("%-48s %12s %12s %7s   %-10s\n", "operation", "window", "raw", "ratio", "target");
    row("project record open: its data (the loaders)", loaders, loadersRaw, 2);
    row("project switcher list (\"Default\" projects)", switcher, switcherRaw, 2);
    // Printed directly rather than through row, which would add a verdict.
    std::printf("%-48s %9.2f ms %9.2f ms %7.2f   %s\n", "  whole open (window built, laid out, loaded)", open, openRaw,
                openRaw > 0 ? open / openRaw : -1.0, "(no target: building the widgets has no SQL twin)");
    std::printf("\n(%d statements and %d list rows in an open; %d switcher entries. raw: the statements the window "
                "ran, replayed through the sqlite3 C API on the same connection.)\n",
                int(cap.sql.size()), rowsShown, switcherRows);
    // Duplicates are dropped within each call only, so a statement found in both captures can be
    // listed twice.
    const QStringList plans = planProblems(cap.sql) + planProblems(swCap.sql);
    for (const QString& p : plans) std::printf("plan: %s\n", qPrintable(p));
    if (plans.isEmpty()) std::printf("every statement uses an index (EXPLAIN QUERY PLAN)\n");
    return 0;
}
