// The program at scale: start-up, the home page, the contact record, the contact
// list and the name search on a generated database, each through the real
// windows and against the same SQL run raw through the sqlite3 C API in the same
// process (the statements the window ran, captured with sqlite3_trace_v2 and
// replayed). Prints a table; a row with a target ends "ok" or "MISSED". Exits
// non-zero only when it cannot run.
//
//   bench_scale [--size 100k|1m] [--runs N] [--regen]
//
// The database (100,000 contacts with ten history rows each, about 280 MB; or
// 1,000,000 contacts, about 2.3 GB) is generated once under
// <build>/bench-data/scale-<size>/ and reused. Start-up runs the real program
// (build/program/velkor, linked into that folder so that it opens that
// database) with its "--startup-time" switch. Each window is measured in a
// process of its own (this program started again with --part), so that its peak
// memory (VmHWM) is its own.
#include <malloc.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <limits>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>

#include "benchkit.h"
#include "shell/register.h"
#include "contacts/lists/contactlistview.h"
#include "contacts/lists/frmNameSrchResult.h"
#include "contacts/lists/frmNames.h"
#include "calendar/calappts.h"
#include "calendar/frmCalList.h"
#include "calendar/frmCalMnth.h"
#include "calendar/frmCalDay.h"
#include "calendar/frmCalWeek.h"
#include "appointments/frmAppt.h"
#include "tasks/frmToDo.h"
#include "screens/screens.h"
#include "consultants/frmConsultantEntry.h"
#include "widgets/modListLayout.h"
#include "contacts/record/frmContEntry.h"
#include "tasks/frmToDoList.h"
#include "foundation/dbcheck.h"
#include "foundation/keptinfile.h"
#include "foundation/largepages.h"
#include "foundation/modGeneral.h"
#include "foundation/schemaupgrade.h"
#include "foundation/vbformat.h"
#include "widgets/reportlist.h"
#include "shell/VelkorApplication.h"
#include "shell/frmMain.h"
#include "home/frmHome.h"
#include "testenv.h"

using namespace modGeneral;
using benchkit::execRaw;

namespace {

const char* kGeneration = benchkit::kScaleGeneration;
// The consultant with ten thousand linked contacts and seven thousand appointments of its
// own in the weeks its record lists, the contact with ten thousand related contacts and two
// thousand related projects, and the contact with a long history (5,000 notes and calls,
// 100 phones).
constexpr long kLinkedConsultant = 1;
constexpr long kHubContact = 7;
constexpr long kHistoryContact = 11;

struct Size {
    QString name;
    int contacts;
};

// ---- the database ----------------------------------------------------------------

// Contacts "Surname, First" (one in sixty a Smith, no other surname begins so),
// 80 % Default, 15 % Hidden, 5 % Private; phones, e-mails and addresses for most;
// ten history rows each; a thousand general notes; projects and their notes,
// to-dos and appointments in proportion. All in SQL, in one transaction.
void generate(const QString& path, int n) {
    dao::Database db = dao::Database::open(path);
    sqlite3* h = db.handle();
    execRaw(h, "PRAGMA journal_mode = OFF");
    execRaw(h, "PRAGMA synchronous = OFF");
    execRaw(h, "BEGIN");
    execRaw(h, "CREATE TEMP TABLE sur(k INTEGER PRIMARY KEY, s TEXT)");
    execRaw(h, "CREATE TEMP TABLE fir(k INTEGER PRIMARY KEY, f TEXT)");
    // 59 surnames built from syllables (none starts with "Smith"), and Smith.
    const char* a[] = {"Ab", "Br", "Cal", "Dun", "Ev", "Fal", "Gar", "Hol", "Ing", "Jar", "Kel", "Lor", "Mor",
                       "Nor", "Ol", "Par", "Quin", "Ros", "Tal", "Ul"};
    const char* b[] = {"bott", "ford", "wick"};
    int k = 0;
    for (const char* x : a)
        for (const char* y : b)
            if (k < 59) execRaw(h, QString("INSERT INTO sur VALUES (%1, '%2%3')").arg(k++).arg(x, y).toUtf8());
    execRaw(h, "INSERT INTO sur VALUES (59, 'Smith')");
    const char* f[] = {"Ann", "Bob", "Carla", "David", "Emma", "Frank", "Grace", "Hugo", "Iris", "Jack", "Kate",
                       "Liam", "Mia", "Noah", "Olive", "Paul"};
    for (int i = 0; i < 16; ++i) execRaw(h, QString("INSERT INTO fir VALUES (%1, '%2')").arg(i).arg(f[i]).toUtf8());
    const QByteArray N = QByteArray::number(n);
    const QByteArray seq = "WITH RECURSIVE q(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM q WHERE i < " + N + ") ";
    // Surname by i % 60, so Smiths are every sixtieth contact; first names vary independently.
    execRaw(h, seq + "INSERT INTO Contacts (ContID, CTYPE, FName, LName, FullName, ShownName, JobTitle, [Group], Setting) "
                     "SELECT i, 'I', f.f || (i % 997), s.s, f.f || (i % 997) || ' ' || s.s, s.s || ', ' || f.f || (i % 997), "
                     "CASE WHEN i % 5 = 0 THEN 'Manager' ELSE 'Engineer' END, "
                     "CASE i % 4 WHEN 0 THEN 'Sales' WHEN 1 THEN 'Pre-Sales,Golf' ELSE NULL END, "
                     "CASE WHEN (i * 7) % 100 < 80 THEN 'Default' WHEN (i * 7) % 100 < 95 THEN 'Hidden' ELSE 'Private' END "
                     "FROM q JOIN sur s ON s.k = i % 60 JOIN fir f ON f.k = (i * 7 / 60) % 16");
    execRaw(h, "INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) SELECT ContID, 'Home', '03 9' || (1000000 + ContID) "
               "FROM Contacts WHERE ContID % 10 < 7");
    execRaw(h, "INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) SELECT ContID, 'Mobile', '04' || (10000000 + ContID) "
               "FROM Contacts WHERE ContID % 2 = 0");
    execRaw(h, "INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) SELECT ContID, 'Work', '02 8' || (1000000 + ContID) "
               "FROM Contacts WHERE ContID % 3 = 0");
    execRaw(h, "INSERT INTO CEMail (fkContID, fkLookup, Email) SELECT ContID, 'Personal', 'c' || ContID || '@example.org' "
               "FROM Contacts WHERE ContID % 5 < 3");
    execRaw(h, "INSERT INTO CAddress (fkContID, fkLookup, Street, City, State, Zip, Country) "
               "SELECT ContID, 'Home', ContID || ' High Street', 'Town' || (ContID % 500), 'NSW', 2000 + ContID % 800, "
               "'Australia' FROM Contacts WHERE ContID % 5 < 3");
    execRaw(h, "INSERT INTO CAddress (fkContID, fkLookup, Street, City, State, Zip) "
               "SELECT ContID, 'Work', ContID || ' Market Lane', 'City' || (ContID % 90), 'VIC', 3000 + ContID % 700 "
               "FROM Contacts WHERE ContID % 5 = 0");
    execRaw(h, "INSERT INTO CComments (fkContID, Comments) SELECT ContID, 'Prefers mornings; ask about the renewal.' "
               "FROM Contacts WHERE ContID % 4 = 0");
    // Ten history rows a contact, in the order they were written (by date, contacts interleaved).
    execRaw(h, "WITH RECURSIVE q(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM q WHERE i < " + QByteArray::number(n * 10 - 1) +
                   ") INSERT INTO Attach (fkContID, fkProjID, NType, TextBody, Fav, Priv, DateStamp) "
                   "SELECT 1 + (i * 7919) % " + N + ", 0, substr('NNNCCE', 1 + i % 6, 1), "
                   "'Spoke about the quarterly figures, the next visit and the open invoice number ' || i || '.', "
                   "i % 50 = 0, 0, datetime('2016-01-01', '+' || (i * 3600 * 24 * 10 / " + N + ") || ' seconds') FROM q");
    execRaw(h, "WITH RECURSIVE q(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM q WHERE i < 1000) "
               "INSERT INTO Attach (fkContID, fkProjID, NType, TextBody, Fav, Priv, DateStamp) "
               "SELECT 0, 0, 'N', 'Office note ' || i, 0, 0, datetime('2020-01-01', '+' || i || ' days') FROM q");
    const QByteArray projects = QByteArray::number(n / 5);
    execRaw(h, "WITH RECURSIVE q(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM q WHERE i < " + projects + ") "
               "INSERT INTO Projects (ProjID, PName, Status, PrjType, Setting) SELECT i, 'Project ' || i, "
               "CASE i % 20 WHEN 0 THEN 'Active' WHEN 1 THEN 'Pending' WHEN 2 THEN 'On Hold' WHEN 3 THEN NULL "
               "ELSE CASE WHEN i % 2 = 0 THEN 'Complete' ELSE 'Closed' END END, 'General', 'Default' FROM q");
    execRaw(h, "WITH RECURSIVE q(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM q WHERE i < " + projects + ") "
               "INSERT INTO Attach (fkContID, fkProjID, NType, TextBody, Fav, Priv, DateStamp) "
               "SELECT 0, i, 'N', 'Project note ' || i, 0, 0, '2024-05-01 00:00:00' FROM q");
    execRaw(h, seq + "INSERT INTO ToDo (Subject, fkContID, fkProjID, DueDate, DueTime, TextBody, Private, Completed) "
                     "SELECT 'Follow up ' || i, 1 + (i * 31) % " + N + ", 0, "
                     "date('2026-03-09', printf('%+d days', 60 - i % 1885)) || ' 00:00:00', "
                     "'1899-12-30 ' || printf('%02d:%02d:00', 8 + i % 10, (i % 4) * 15), 'Details', i % 12 = 0, "
                     "i % 1885 > 60 AND i % 13 <> 0 FROM q");
    execRaw(h, "WITH RECURSIVE q(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM q WHERE i < " + QByteArray::number(n * 2) + ") "
               "INSERT INTO Appts (Subject, fkContID, fkProjID, DateFrom, DateTo, TimeFrom, TimeTo, TextBody, NoTime, AllDay, "
               "Remind, Private, ConsultantID, StatusRefNum) "
               "SELECT 'Consultation ' || i, 1 + (i * 13) % " + N + ", 0, "
               "date('2026-03-09', printf('%+d days', 60 - i % 2250)) || ' 00:00:00', "
               "date('2026-03-09', printf('%+d days', 60 - i % 2250)) || ' 00:00:00', "
               "'1899-12-30 ' || printf('%02d:%02d:00', 8 + i % 10, (i % 4) * 15), "
               "'1899-12-30 ' || printf('%02d:%02d:00', 8 + i % 10, (i % 4) * 15 + 14), 'Notes', 0, 0, 0, i % 33 = 0, "
               "1 + i % 12, 1 + i % 5 FROM q");
    execRaw(h, "INSERT INTO CApptServices (ApptRefNum, fkContID, ApptCode) SELECT RefNum, fkContID, 1 + RefNum % 8 "
               "FROM Appts WHERE RefNum % 5 < 3");
    for (int i = 1; i <= 12; ++i)
        execRaw(h, QString("INSERT INTO Consultants (ContID, ShownName, FName, LName, Setting) "
                           "VALUES (%1, 'Consultant %1', 'C', 'Consultant %1', 'Default')").arg(i).toUtf8());
    for (int i = 1; i <= 8; ++i)
        execRaw(h, QString("INSERT INTO CServices (Service, ServiceType) VALUES ('Service %1', 'S')").arg(i).toUtf8());
    for (const char* d : {"Booked", "Confirmed", "Arrived", "Completed", "Cancelled"})
        execRaw(h, QByteArray("INSERT INTO CApptStatus (Description) VALUES ('") + d + "')");
    for (const char* g : {"Sales", "Golf", "Pre-Sales"})
        execRaw(h, QByteArray("INSERT INTO Lookup (ItemID, Description) VALUES ('GRP', '") + g + "')");
    execRaw(h, "INSERT INTO RelateConsult (MasterConsultID, LinkMemo, SubConsultID, SubConsultShowName) "
               "SELECT 1, 'Linked ' || ContID, ContID, ShownName FROM Contacts WHERE ContID BETWEEN 100 AND 10099");
    execRaw(h, "INSERT INTO RelateCont (MasterContID, LinkMemo, SubContID, SubContShowName) "
               "SELECT 7, 'Related ' || ContID, ContID, ShownName FROM Contacts WHERE ContID BETWEEN 20 AND 10019");
    execRaw(h, "INSERT INTO RelateProject (fkProjID, fkContID) SELECT ProjID, 7 FROM Projects WHERE ProjID <= 2000");
    execRaw(h, "WITH RECURSIVE q(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM q WHERE i < 5000) "
               "INSERT INTO Attach (fkContID, fkProjID, NType, TextBody, Fav, Priv, DateStamp) "
               "SELECT 11, 0, CASE WHEN i % 3 = 0 THEN 'C' ELSE 'N' END, 'Long history entry ' || i || "
               "', about the account and the next visit.', 0, 0, datetime('2012-01-01', '+' || (i * 20) || ' hours') FROM q");
    execRaw(h, "WITH RECURSIVE q(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM q WHERE i < 100) "
               "INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) SELECT 11, 'Work', '02 7' || (1000000 + i) FROM q");
    // Consultant 1's own busy weeks: 7,000 appointments from 25 days back to 60 ahead.
    execRaw(h, "WITH RECURSIVE q(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM q WHERE i < 7000) "
               "INSERT INTO Appts (Subject, fkContID, fkProjID, DateFrom, DateTo, TimeFrom, TimeTo, TextBody, NoTime, "
               "AllDay, Remind, Private, ConsultantID, StatusRefNum) "
               "SELECT 'Session ' || i, 100 + i % 10000, 0, date('2026-03-09', printf('%+d days', i % 85 - 25)) || ' 00:00:00', "
               "date('2026-03-09', printf('%+d days', i % 85 - 25)) || ' 00:00:00', "
               "'1899-12-30 ' || printf('%02d:%02d:00', 8 + i % 10, (i % 4) * 15), "
               "'1899-12-30 ' || printf('%02d:%02d:00', 8 + i % 10, (i % 4) * 15 + 14), 'Notes', 0, 0, 0, 0, 1, 1 FROM q");
    execRaw(h, "DELETE FROM Company");
    execRaw(h, "INSERT INTO Company (CompName, TradingName, Increment) VALUES ('Bench Practice', 'Bench Practice', 15)");
    execRaw(h, "COMMIT");
    db.close();
}

// ---- capture and raw replay -------------------------------------------------------

// The read statements the window ran, with their values in place, and how many
// rows it read of each (a table opened to seek one row is not read to its end).
struct Capture {
    QVector<QByteArray> sql;
    QVector<int> rows;
    QHash<void*, int> last;  // statement -> its latest entry
    bool on = false;
    void clear() {
        sql.clear();
        rows.clear();
        last.clear();
    }
    Capture mid(int from, int count) const {
        Capture c;
        c.sql = sql.mid(from, count);
        c.rows = rows.mid(from, count);
        return c;
    }
};

int onTrace(unsigned type, void* ctx, void* p, void* x) {
    auto* cap = static_cast<Capture*>(ctx);
    if (!cap->on) return 0;
    if (type == SQLITE_TRACE_ROW) {
        auto it = cap->last.constFind(p);
        if (it != cap->last.constEnd()) ++cap->rows[*it];
        return 0;
    }
    if (type != SQLITE_TRACE_STMT) return 0;
    const char* text = static_cast<const char*>(x);
    if (text && text[0] == '-' && text[1] == '-') return 0;  // a trigger's statement
    auto* st = static_cast<sqlite3_stmt*>(p);
    if (!sqlite3_stmt_readonly(st)) return 0;
    char* full = sqlite3_expanded_sql(st);
    if (full) {
        cap->last.insert(p, int(cap->sql.size()));
        cap->sql << QByteArray(full);
        cap->rows << 0;
        sqlite3_free(full);
    }
    return 0;
}

Capture* g_traced = nullptr;
void traceInto(Capture* cap) {
    g_traced = cap;
    sqlite3_trace_v2(g_dbLocal.handle(), SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, onTrace, cap);
}

// The file of a part's session.
QString g_dbFile;

// The morning's first opening: the connection closed, the file's pages dropped from the
// operating system's cache, the file opened again (its schema read).
void coldStart() {
    g_dbLocal.close();
    if (!benchkit::dropFileCache(g_dbFile)) {
        std::fprintf(stderr, "cannot drop the cached pages of %s\n", qPrintable(g_dbFile));
        std::exit(2);
    }
    g_dbLocal = dao::Database::open(g_dbFile);
    if (!g_dbLocal.isOpen()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(g_dbFile));
        std::exit(2);
    }
    if (g_traced) traceInto(g_traced);
}
// Cold runs are few: each reads from the disk.
int coldRuns(int runs) { return std::min(runs, 3); }

// Runs the statements on connection `h`, as many rows of each as the window read,
// every column read as text.
int replayOn(sqlite3* h, const Capture& cap) {
    int rows = 0;
    volatile size_t sink = 0;
    for (int i = 0; i < cap.sql.size(); ++i) {
        const QByteArray& s = cap.sql[i];
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, s.constData(), int(s.size()), &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "replay: %s\n  %s\n", sqlite3_errmsg(h), s.constData());
            std::exit(2);
        }
        const int cols = sqlite3_column_count(st);
        // As many rows as the window read, and the step that found the end (a query
        // that gives no row is still run).
        for (int r = 0; r <= cap.rows[i] && sqlite3_step(st) == SQLITE_ROW; ++r) {
            for (int c = 0; c < cols; ++c) {
                const unsigned char* t = sqlite3_column_text(st, c);
                sink = sink + (t ? size_t(sqlite3_column_bytes(st, c)) : 0);
            }
            ++rows;
        }
        sqlite3_finalize(st);
    }
    return rows;
}

// The same on the window's own connection.
int replay(const Capture& cap) { return replayOn(g_dbLocal.handle(), cap); }

double rawBest(int runs, const Capture& cap) {
    return benchkit::best(runs, [&] { replay(cap); });
}

// A walk along a partial index reads only the rows of its condition, not the table.
bool scansPartialIndex(const QString& line) {
    const qsizetype at = line.indexOf(" INDEX ");
    if (at < 0) return false;
    const QByteArray name = line.mid(at + 7).section(' ', 0, 0).toUtf8();
    benchkit::Stmt st(g_dbLocal.handle(), "SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?");
    st.t(1, name);
    const bool partial = sqlite3_step(st.st) == SQLITE_ROW &&
                         QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st.st, 0))).contains(" WHERE ");
    sqlite3_reset(st.st);
    return partial;
}

// Plan lines that read a whole table without an index, with their statement.
QStringList planProblems(const QVector<QByteArray>& sql) {
    QStringList out;
    QSet<QByteArray> seen;
    for (const QByteArray& s : sql) {
        if (seen.contains(s)) continue;
        seen.insert(s);
        for (const QString& line : benchkit::plan(g_dbLocal.handle(), s))
            if (benchkit::scansWithoutIndex({line}) && !scansPartialIndex(line))
                out << line + "  <-  " + QString::fromUtf8(s.left(140));
    }
    return out;
}

using benchkit::resetPeak;
using benchkit::statusMb;

// ---- the parts, each run in a process of its own ------------------------------------

// Prints "key value" lines for the parent.
void put(const char* key, double v) { std::printf("%s %.3f\n", key, v); }
// A timing's best as `key`, and its median as "<key>.median".
void put(const char* key, const benchkit::Runs& r) {
    put(key, r.best());
    std::printf("%s.median %.3f\n", key, r.median());
}
void put(const QByteArray& key, const benchkit::Runs& r) { put(key.constData(), r); }

// Three turns of the event loop: the window's first screen is painted.
void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Until the window is ready: its fill and every event it caused have run.
using benchkit::untilReady;

void partHome(int runs) {
    g_varApptDaysBack = 30;
    delete frmHome::open();  // warm
    Capture cap;
    traceInto(&cap);
    cap.on = true;
    frmHome* h = frmHome::open();
    untilReady();
    cap.on = false;
    delete h;
    benchkit::Runs first;
    benchkit::best(runs, [] {
        frmHome* w = frmHome::open();
        settle();
        delete w;
    }, &first);
    benchkit::Runs ready;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        frmHome* w = frmHome::open();
        ready.add(untilReady(clock));
        delete w;
    }
    // A cold opening is also the connection's first: it runs statements a warm one does
    // not (the schema's names, the tables' columns and change stamps, the kept counts'
    // triggers). Its raw replays the statements of a cold opening.
    Capture coldCap;
    traceInto(&coldCap);
    benchkit::Runs coldReady;
    double coldRaw = 1e18;
    for (int i = 0; i < coldRuns(runs); ++i) {
        coldStart();
        coldCap.on = i == 0;
        QElapsedTimer clock;
        clock.start();
        frmHome* w = frmHome::open();
        coldReady.add(untilReady(clock));
        coldCap.on = false;
        delete w;
        coldStart();
        coldRaw = std::min(coldRaw, rawBest(1, coldCap));
    }
    traceInto(&cap);
    benchkit::warmFile(g_dbFile);  // the parts after this one find the file cached
    put("home.cold.window", coldReady);
    put("home.cold.raw", coldRaw);
    put("home.first", first);
    put("home.window", ready);
    put("home.raw", rawBest(runs, cap));
    put("home.statements", cap.sql.size());
    put("home.cold.statements", coldCap.sql.size());
    put("home.hwm", statusMb("VmHWM:"));
    // Where the raw time goes: the slowest statements, each run alone.
    QVector<QPair<double, int>> each;
    for (int i = 0; i < cap.sql.size(); ++i)
        each.push_back({rawBest(runs, cap.mid(i, 1)), i});
    std::sort(each.begin(), each.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (int k = 0; k < std::min<int>(5, int(each.size())); ++k)
        std::printf("slow home %.2f ms, %d rows: %s\n", each[k].first, cap.rows[each[k].second],
                    cap.sql[each[k].second].left(160).constData());
    for (const QString& p : planProblems(cap.sql)) std::printf("plan home %s\n", qPrintable(p));
}

void partRecord(int runs, int contacts) {
    int k = 1;
    auto next = [&] { return long(1 + (qint64(k++) * 7919) % contacts); };
    {
        frmContEntry* f = frmContEntry::ShowRecord(next());
        settle();
        f->close();
        delete f;
    }
    const double before = statusMb("VmRSS:");
    resetPeak();
    Capture cap;
    traceInto(&cap);
    cap.on = true;
    frmContEntry* first = frmContEntry::ShowRecord(next());
    settle();
    cap.on = false;
    const double peak = statusMb("VmHWM:");
    first->close();
    delete first;
    benchkit::Runs t;
    benchkit::best(runs, [&] {
        frmContEntry* f = frmContEntry::ShowRecord(next());
        settle();
        f->close();
        delete f;
    }, &t);
    put("record.window", t);
    put("record.raw", rawBest(runs, cap));
    put("record.hwm", peak);
    put("record.growth", peak - before);
    for (const QString& p : planProblems(cap.sql)) std::printf("plan record %s\n", qPrintable(p));
}

// Times one fill of the list for a view: to the end of the first paint with rows, and to the end.
struct Fill {
    double firstScreen = -1, full = 0;
    Capture atFirst;  // what had been read when the first screen was painted
};

class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* viewport, QAbstractItemModel* model, const QElapsedTimer& clock, Fill& fill, Capture& cap)
        : m_model(model), m_clock(clock), m_fill(fill), m_cap(cap) {
        viewport->installEventFilter(this);
    }
    // The first screen is there when its paint has ended: the paint is run here (the
    // view's own, inside the same pass) and timed at its end, its rows and cells drawn.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (m_painting || e->type() != QEvent::Paint || m_fill.firstScreen >= 0 || m_model->rowCount() == 0)
            return false;
        m_painting = true;
        QCoreApplication::sendEvent(watched, e);
        m_painting = false;
        m_fill.firstScreen = m_clock.nsecsElapsed() / 1e6;
        m_fill.atFirst = m_cap.mid(0, int(m_cap.sql.size()));
        return true;
    }

private:
    bool m_painting = false;
    QAbstractItemModel* m_model;
    const QElapsedTimer& m_clock;
    Fill& m_fill;
    Capture& m_cap;
};

// The statements are captured only when asked: their tracing, a call a row, would be timed too.
Fill fillView(frmNames* w, const QString& view, Capture& cap, bool capture) {
    Fill fill;
    QElapsedTimer clock;
    FirstPaint probe(w->lvResult->viewport(), w->lvResult->model(), clock, fill, cap);
    w->cboView->setCurrentIndex(w->cboView->findText(view));
    cap.clear();
    cap.on = capture;
    clock.start();
    w->cboView_Click();
    fill.full = untilReady(clock);
    cap.on = false;
    w->lvResult->viewport()->removeEventFilter(&probe);
    return fill;
}

void partList(int runs) {
    Capture cap;
    traceInto(&cap);
    const double before = statusMb("VmRSS:");
    resetPeak();
    auto* w = new frmNames();
    w->resize(1280, 860);
    modListLayout::ShowListScreen(w);
    w->Form_Load();
    settle();
    // "Default", as the window opens: first screen.
    benchkit::Runs firstBest, defaultFull;
    double firstRaw = 1e18;
    Capture defaultSql;
    for (int i = 0; i < runs + 1; ++i) {
        const Fill f = fillView(w, "Default", cap, i == 0);
        if (i == 0) {
            firstRaw = rawBest(runs, f.atFirst);
            defaultSql = cap.mid(0, int(cap.sql.size()));
            continue;
        }
        firstBest.add(f.firstScreen);
        defaultFull.add(f.full);
    }
    put("list.first.window", firstBest);
    put("list.first.raw", firstRaw);
    put("list.default.window", defaultFull);
    put("list.default.raw", rawBest(std::min(runs, 3), defaultSql));
    // "All Contacts": first screen, the whole fill, memory, scrolling.
    benchkit::Runs allFirst, allFull;
    Capture allSql, allFirstSql;
    for (int i = 0; i < runs + 1; ++i) {
        const Fill f = fillView(w, "All Contacts", cap, i == 0);
        if (i == 0) {
            allSql = cap.mid(0, int(cap.sql.size()));
            allFirstSql = f.atFirst;
            continue;
        }
        allFirst.add(f.firstScreen);
        allFull.add(f.full);
    }
    const double peak = statusMb("VmHWM:");
    put("list.all.first.window", allFirst);
    put("list.all.first.raw", rawBest(runs, allFirstSql));
    put("list.all.full.window", allFull);
    put("list.all.full.raw", rawBest(std::min(runs, 3), allSql));
    put("list.all.hwm", peak);
    put("list.all.growth", peak - before);
    put("list.all.rows", w->lvResult->model()->rowCount());
    for (const QString& p : planProblems(allSql.sql)) std::printf("plan list %s\n", qPrintable(p));
    // Scrolling: twenty jumps across the list, each painted and timed to ready; the
    // slowest counts. Best of runs, each run to places not shown before (the list
    // keeps the pages it has read).
    QScrollBar* bar = w->lvResult->verticalScrollBar();
    cap.clear();
    double worst = 1e18;
    for (int r = 0; r < runs; ++r) {
        cap.on = r == 0;
        double slowest = 0;
        for (int j = 1; j <= 20; ++j) {
            const double at = std::min(1.0, ((j * 7) % 20 + double(r) / runs) / 19);
            QElapsedTimer t;
            t.start();
            bar->setValue(int(bar->maximum() * at));
            w->lvResult->viewport()->repaint();
            slowest = std::max(slowest, untilReady(t));
        }
        worst = std::min(worst, slowest);
    }
    cap.on = false;
    put("list.scroll.window", worst);
    put("list.scroll.raw", cap.sql.isEmpty() ? 0 : rawBest(runs, cap) / 20);
    put("list.scroll.statements", cap.sql.size());
    // "Default" cold.
    benchkit::Runs coldReady;
    double coldRaw = 1e18;
    for (int i = 0; i < coldRuns(runs); ++i) {
        coldStart();
        coldReady.add(fillView(w, "Default", cap, false).full);
        coldStart();
        coldRaw = std::min(coldRaw, rawBest(1, defaultSql));
    }
    benchkit::warmFile(g_dbFile);
    put("list.cold.window", coldReady);
    put("list.cold.raw", coldRaw);
    delete w;
}

// The memory a long list leaves behind once its window is closed: the process's own
// (RssAnon, the database file's mapped pages aside) after "All Contacts" was filled and the
// window closed, against before it opened, less what SQLite's page cache grew by (the
// connection keeps it); and the freed memory the allocator holds on to.
double sqliteCacheMb() {
    int used = 0, highwater = 0;
    sqlite3_db_status(g_dbLocal.handle(), SQLITE_DBSTATUS_CACHE_USED, &used, &highwater, 0);
    return used / 1048576.0;
}
void partListKept() {
    settle();
    const double before = statusMb("RssAnon:");
    const double cacheBefore = sqliteCacheMb();
    resetPeak();
    auto* w = new frmNames();
    w->resize(1280, 860);
    modListLayout::ShowListScreen(w);
    w->Form_Load();
    settle();
    w->cboView->setCurrentIndex(w->cboView->findText("All Contacts"));
    w->cboView_Click();
    untilReady();
    const int rows = w->lvResult->model()->rowCount();
    delete w;
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double peak = statusMb("VmHWM:");
    const double cacheGrowth = sqliteCacheMb() - cacheBefore;
    put("listkept.kept", statusMb("RssAnon:") - before - cacheGrowth);
    put("listkept.sqlite", cacheGrowth);
    put("listkept.held", mallinfo2().fordblks / 1048576.0);
    put("listkept.hwm", peak);
    put("listkept.rows", rows);
}

void partSearch(int runs) {
    int hits = 0;
    auto once = [&] {
        frmNameSrchResult* w = frmNameSrchResult::ShowResults("Smith");
        settle();
        hits = w->lvResult->rowCount();
        w->close();
        delete w;
    };
    once();
    Capture cap;
    traceInto(&cap);
    cap.on = true;
    once();
    cap.on = false;
    benchkit::Runs search;
    benchkit::best(runs, once, &search);
    put("search.window", search);
    put("search.raw", rawBest(runs, cap));
    put("search.hits", hits);
    for (int i = 0; i < cap.sql.size(); ++i) {
        const double ms = rawBest(runs, cap.mid(i, 1));
        if (ms >= 1) std::printf("slow search %.2f ms, %d rows: %s\n", ms, cap.rows[i], cap.sql[i].left(200).constData());
    }
    for (const QString& p : planProblems(cap.sql)) std::printf("plan search %s\n", qPrintable(p));
}

// A record window with a long linked list: opened, painted, closed; the first opening warms.
// With `cold`, also openings after coldStart(), beside their statements replayed cold.
template <typename Window>
void partLinkedRecord(const char* key, int runs, const std::function<long()>& choose,
                      const std::function<void(Window*)>& reload, bool cold = false) {
    double first = 1e18;
    auto once = [&] {
        QElapsedTimer clock;
        clock.start();
        Window* f = Window::ShowRecord(choose());
        settle();
        first = std::min(first, clock.nsecsElapsed() / 1e6);
        const double ready = untilReady(clock);
        f->close();
        delete f;
        return ready;
    };
    // The process's first opening of the record: its first-time costs included.
    const double session = once();
    first = 1e18;
    resetPeak();
    Capture cap;
    traceInto(&cap);
    cap.on = true;
    once();
    cap.on = false;
    const double peak = statusMb("VmHWM:");
    benchkit::Runs window;
    double raw = 1e18;
    for (int i = 0; i < runs; ++i) {
        window.add(once());
        raw = std::min(raw, rawBest(1, cap));
    }
    const double warmFirst = first;
    // The long lists' own fill, on the open window, against its statements.
    Window* f = Window::ShowRecord(choose());
    untilReady();
    Capture fillCap;
    traceInto(&fillCap);
    fillCap.on = true;
    reload(f);
    untilReady();
    fillCap.on = false;
    benchkit::Runs fill;
    double fillRaw = 1e18;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        reload(f);
        fill.add(untilReady(clock));
        fillRaw = std::min(fillRaw, rawBest(1, fillCap));
    }
    f->close();
    delete f;
    if (cold) {
        double coldFirst = 1e18, coldRaw = 1e18;
        benchkit::Runs coldReady;
        for (int i = 0; i < coldRuns(runs); ++i) {
            coldStart();
            first = 1e18;
            coldReady.add(once());
            coldFirst = std::min(coldFirst, first);
            coldStart();
            coldRaw = std::min(coldRaw, rawBest(1, cap));
        }
        benchkit::warmFile(g_dbFile);
        std::printf("%s.cold.first %.3f\n%s.cold.raw %.3f\n", key, coldFirst, key, coldRaw);
        put(QByteArray(key) + ".cold.window", coldReady);
    }
    std::printf("%s.first %.3f\n%s.raw %.3f\n%s.hwm %.3f\n%s.fillraw %.3f\n%s.session %.3f\n", key, warmFirst, key,
                raw, key, peak, key, fillRaw, key, session);
    put(QByteArray(key) + ".window", window);
    put(QByteArray(key) + ".fill", fill);
    for (const QString& p : planProblems(cap.sql)) std::printf("plan %s %s\n", key, qPrintable(p));
}

// A list window from its opening to its first painted screen of rows, and to the end of its fill.
struct Opening {
    double firstScreen = -1, full = 0, firstRaw = 0;
};
Opening openToFirstScreen(QWidget* w, QAbstractItemView* list, const std::function<void()>& load, Capture& cap) {
    Fill fill;
    QElapsedTimer clock;
    FirstPaint probe(list->viewport(), list->model(), clock, fill, cap);
    cap.clear();
    cap.on = true;
    clock.start();
    load();
    settle();
    Opening o;
    o.full = clock.nsecsElapsed() / 1e6;
    cap.on = false;
    list->viewport()->removeEventFilter(&probe);
    o.firstScreen = fill.firstScreen;
    o.firstRaw = rawBest(3, fill.atFirst);
    (void)w;
    return o;
}

Opening openToFirstScreenReady(QWidget* w, QAbstractItemView* list, const std::function<void()>& load, Capture& cap,
                               bool capture) {
    Fill fill;
    QElapsedTimer clock;
    FirstPaint probe(list->viewport(), list->model(), clock, fill, cap);
    cap.clear();
    cap.on = capture;
    clock.start();
    load();
    Opening o;
    o.full = untilReady(clock);
    cap.on = false;
    list->viewport()->removeEventFilter(&probe);
    o.firstScreen = fill.firstScreen;
    (void)w;
    return o;
}

// The main window as start-up leaves it, the home page open in it: the list windows then
// open in it as the program opens them.
std::unique_ptr<frmMain> shownMain() {
    auto main = std::make_unique<frmMain>();
    main->resize(1280, 860);
    main->show();
    frmHome::open();
    // Quiet for longer than the timers the main window's first layout starts (its window
    // area arranges itself 200 ms after a resize): they are start-up's, not the list's.
    QElapsedTimer clock;
    clock.start();
    untilReady(clock, 300);
    return main;
}

// The contact list opened in a new window, the first, second and third time of the session
// (a process of its own): each to its first screen and to ready. Raw: the statements of a
// first opening (the table written just before, so that its rows are counted anew) and
// of a later one.
double readBytes();
void partListOpenings(int runs) {
    Capture cap;
    traceInto(&cap);
    double readMb = 0;  // what the opening read through read/pread (SQLite's pages it did not hold)
    auto open = [&](bool capture, double* firstScreen) {
        const double before = readBytes();
        auto* w = new frmNames();
        modListLayout::ShowListScreen(w);
        const Opening o = openToFirstScreenReady(w, w->lvResult, [w] { w->Form_Load(); }, cap, capture);
        *firstScreen = o.firstScreen;
        readMb = (readBytes() - before) / 1048576.0;
        delete w;
        untilReady();
        return o.full;
    };
    double first[3], ready[3], mb[3];
    // The session begins as start-up leaves it: the main window, its home page shown.
    const std::unique_ptr<frmMain> main = shownMain();
    for (int i = 0; i < 3; ++i) {
        ready[i] = open(false, &first[i]);
        mb[i] = readMb;
    }
    put("listopen.1.mb", mb[0]);
    put("listopen.2.mb", mb[1]);
    put("listopen.1.first", first[0]);
    put("listopen.1.window", ready[0]);
    put("listopen.2.first", first[1]);
    put("listopen.2.window", ready[1]);
    put("listopen.3.first", first[2]);
    put("listopen.3.window", ready[2]);
    double f = 0;
    g_dbLocal.execute("UPDATE Contacts SET JobTitle = JobTitle WHERE ContID = 1");
    open(true, &f);
    put("listopen.1.raw", rawBest(runs, cap));
    open(true, &f);
    put("listopen.2.raw", rawBest(runs, cap));
}

// A session's first openings (a process of its own, prepared as start-up prepares it): the home page
// in the main window, then a contact record, then the contact with the long related lists;
// each to ready. The parent runs it in as many sessions as runs.
void partFirsts() {
    auto main = std::make_unique<frmMain>();
    // What start-up does while its splash waits (memory taken, the window's pixels, the home
    // page's controls built): the user's session always has it before the page opens.
    main->MDIForm_Initialize();
    main->resize(1280, 860);
    main->show();
    Capture cap;
    traceInto(&cap);
    QElapsedTimer clock;
    clock.start();
    cap.on = true;
    frmHome::open();
    put("firsts.home", untilReady(clock));
    cap.on = false;
    sqlite3_trace_v2(g_dbLocal.handle(), 0, nullptr, nullptr);
    untilReady(clock, 300);  // the main window's own first layout timers
    // Start-up's home page has been shown: the program gives back what it kept for it
    // (main, a while after), and the openings below come later in its session.
    largepages::giveBackAfterStartUp();
    // Its raw: the same statements as a session's first, on a connection of their own that
    // has read the schema but no page of the rows (SQLite's cache empty, the OS's warm). As
    // start-up's raw, but with the opening and the schema's read left out of the time.
    double raw = 1e18;
    for (int i = 0; i < 3; ++i) {
        sqlite3* h = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(g_dbFile).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(g_dbFile));
            std::exit(2);
        }
        sqlite3_exec(h, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        QElapsedTimer t;
        t.start();
        replayOn(h, cap);
        raw = std::min(raw, t.nsecsElapsed() / 1e6);
        sqlite3_close_v2(h);
    }
    put("firsts.home.raw", raw);
    auto record = [](const char* key, long id) {
        QElapsedTimer t;
        t.start();
        frmContEntry* f = frmContEntry::ShowRecord(id);
        put(key, untilReady(t));
        f->close();
        delete f;
        untilReady();
    };
    record("firsts.record", kHistoryContact + 1);
    record("firsts.related", kHubContact);
}

void partToDoList(int runs) {
    Capture cap;
    traceInto(&cap);
    resetPeak();
    double firstRaw = 1e18;
    benchkit::Runs first, full;
    int rows = 0;
    // The session begins as start-up leaves it: the main window, its home page shown.
    const std::unique_ptr<frmMain> main = shownMain();
    for (int i = 0; i < runs + 1; ++i) {  // the first opening warms
        auto* w = new frmToDoList();
        modListLayout::ShowListScreen(w);
        const Opening o = openToFirstScreen(w, w->lvResult, [w] { w->Form_Load(); }, cap);
        if (i > 0) {
            first.add(o.firstScreen);
            firstRaw = std::min(firstRaw, o.firstRaw);
            full.add(o.full);
        } else {
            put("todo.session.first", o.firstScreen);
            put("todo.session.full", o.full);
            put("todo.session.raw", o.firstRaw);
        }
        // Scrolled to its end and painted: the rows shown there are read too.
        w->lvResult->scrollToBottom();
        w->lvResult->viewport()->repaint();
        settle();
        rows = w->lvResult->rowCount();
        delete w;
    }
    // The morning's first to-do list: the file's pages dropped first; raw, the statements
    // of that opening run cold.
    benchkit::Runs coldReady;
    double coldRaw = 1e18;
    for (int i = 0; i < coldRuns(runs); ++i) {
        coldStart();
        auto* w = new frmToDoList();
        modListLayout::ShowListScreen(w);
        coldReady.add(openToFirstScreen(w, w->lvResult, [w] { w->Form_Load(); }, cap).full);
        delete w;
        coldStart();
        coldRaw = std::min(coldRaw, rawBest(1, cap));
    }
    put("todo.cold.window", coldReady);
    put("todo.cold.raw", coldRaw);
    put("todo.first.window", first);
    put("todo.first.raw", firstRaw);
    put("todo.full.window", full);
    put("todo.hwm", statusMb("VmHWM:"));
    put("todo.rows", rows);
}

// "All Appointments": the window is open on its first filter; the choice of every
// appointment is timed to its first screen, then the list is read to its end.
void partApptList(int runs) {
    Capture cap;
    traceInto(&cap);
    resetPeak();
    double firstRaw = 1e18, endRaw = 1e18;
    benchkit::Runs first, end;
    int rows = 0;
    for (int i = 0; i < runs + 1; ++i) {
        auto* l = new frmCalList();
        l->resize(1280, 860);
        l->show();
        l->Form_Load();
        settle();
        const Opening o = openToFirstScreen(l, l->lvResult, [l] {
            l->cboFiltOpt->setCurrentIndex(l->cboFiltOpt->findText(calappts::kAll));
        }, cap);
        // Read to its end: every key, and the last screen painted.
        cap.clear();
        cap.on = true;
        QElapsedTimer t;
        t.start();
        l->model()->fetchAll();
        l->lvResult->scrollToBottom();
        l->lvResult->viewport()->repaint();
        settle();
        const double toEnd = t.nsecsElapsed() / 1e6;
        cap.on = false;
        if (i > 0) {
            first.add(o.firstScreen);
            firstRaw = std::min(firstRaw, o.firstRaw);
            end.add(toEnd);
            if (i == 1) endRaw = rawBest(1, cap);
        }
        rows = l->model()->rowCount();
        delete l;
    }
    put("appts.first.window", first);
    put("appts.first.raw", firstRaw);
    put("appts.end.window", end);
    put("appts.end.raw", endRaw);
    put("appts.hwm", statusMb("VmHWM:"));
    put("appts.rows", rows);
}

// Month and week on the busiest stretch of the calendar (today's month and week).
void partCalendar(int runs) {
    const QDate today = Date();
    const QDate monthFirst(today.year(), today.month(), 1);
    const QDate monthLast = monthFirst.addDays(monthFirst.daysInMonth() - 1);
    const QDate weekStart = today.addDays(1 - today.dayOfWeek());
    auto raw = [](const QString& sql) {
        benchkit::Stmt st(g_dbLocal.handle(), benchkit::native(sql));
        return st.readAll();
    };
    frmCalMnth* month = frmCalMnth::open();
    frmCalWeek* week = frmCalWeek::open();
    settle();
    const QString monthSql = calappts::monthSql(monthFirst, monthLast);
    const QString weekSql = calappts::boxesSql(weekStart, weekStart.addDays(6));
    int perDay = 0;
    {
        benchkit::Stmt st(g_dbLocal.handle(),
                          benchkit::native("SELECT COUNT(*) FROM Appts WHERE DateFrom = " + vb::DateLiteral(today)));
        if (sqlite3_step(st.st) == SQLITE_ROW) perDay = sqlite3_column_int(st.st, 0);
    }
    const benchkit::Pair m = benchkit::alternate(runs, [&] { month->Refresh(); }, [&] { raw(monthSql); });
    const benchkit::Pair w = benchkit::alternate(runs, [&] { week->Refresh(); }, [&] { raw(weekSql); });
    // What the user waits for: the refresh and the paint of the view that follows it.
    week->resize(1280, 860);
    week->show();
    settle();
    const benchkit::Pair wp = benchkit::alternate(runs, [&] {
        week->Refresh();
        week->repaint();
    }, [&] { raw(weekSql); });
    put("cal.weekpaint.window", wp.window);
    put("cal.weekpaint.window.median", wp.windowMedian);
    put("cal.month.window.median", m.windowMedian);
    put("cal.week.window.median", w.windowMedian);
    put("cal.weekpaint.raw", wp.raw);
    put("cal.month.window", m.window);
    put("cal.month.raw", m.raw);
    put("cal.week.window", w.window);
    put("cal.week.raw", w.raw);
    put("cal.perday", perDay);
    put("cal.hwm", statusMb("VmHWM:"));
    for (const QString& p : planProblems({benchkit::native(monthSql).toUtf8(), benchkit::native(weekSql).toUtf8()}))
        std::printf("plan calendar %s\n", qPrintable(p));
    delete month;
    delete week;
}

// A window with names boxes, from its opening to its first paint and to ready (all
// that it does in later turns of the event loop included), then closed; best of runs.
// "window": each opening after a write to Contacts and Projects, so that its boxes
// count their rows anew (the worst case); "warm": the names lists kept from the
// opening before; "first of the run": the process's first opening, with its
// first-time costs. Raw: the statements of an opening, replayed.
// With `cold`, also openings after coldStart(), beside their statements replayed cold.
void partOpening(const char* key, int runs, const std::function<QWidget*()>& open, bool cold = false) {
    Capture cap;
    traceInto(&cap);
    double firstPaint = 1e18;
    auto once = [&](bool capture) {
        cap.on = capture;
        QElapsedTimer clock;
        clock.start();
        QWidget* w = open();
        if (w) w->repaint();
        settle();
        firstPaint = std::min(firstPaint, clock.nsecsElapsed() / 1e6);
        const double ready = untilReady(clock);
        cap.on = false;
        delete w;
        return ready;
    };
    auto drain = [] { untilReady(); };
    auto touch = [] {
        g_dbLocal.execute("UPDATE Contacts SET JobTitle = JobTitle WHERE ContID = 1");
        g_dbLocal.execute("UPDATE Projects SET Status = Status WHERE ProjID = 1");
    };
    // The first opening of the run, with the program's own first-time costs (fonts, styles).
    const double firstOfRun = once(false);
    firstPaint = 1e18;
    drain();
    double raw = 1e18, warmRaw = 1e18;
    benchkit::Runs window, warm;
    QVector<QByteArray> sql;
    for (int i = 0; i < runs; ++i) {
        touch();
        cap.clear();
        window.add(once(true));
        raw = std::min(raw, rawBest(1, cap));
        sql += cap.sql;
        drain();
        cap.clear();
        warm.add(once(true));
        warmRaw = std::min(warmRaw, rawBest(1, cap));
        drain();
    }
    if (cold) {
        double coldRaw = 1e18;
        benchkit::Runs coldReady;
        for (int i = 0; i < coldRuns(runs); ++i) {
            touch();
            coldStart();
            cap.clear();
            coldReady.add(once(true));
            drain();
            coldStart();
            coldRaw = std::min(coldRaw, rawBest(1, cap));
        }
        benchkit::warmFile(g_dbFile);
        std::printf("%s.cold.raw %.3f\n", key, coldRaw);
        put(QByteArray(key) + ".cold.window", coldReady);
    }
    std::printf("%s.raw %.3f\n%s.warmraw %.3f\n%s.hwm %.3f\n%s.firstofrun %.3f\n%s.first %.3f\n", key, raw, key,
                warmRaw, key, statusMb("VmHWM:"), key, firstOfRun, key, firstPaint);
    put(QByteArray(key) + ".window", window);
    put(QByteArray(key) + ".warm", warm);
    for (const QString& p : planProblems(sql)) std::printf("plan %s %s\n", key, qPrintable(p));
}

QWidget* openWeek() {
    frmCalWeek* w = frmCalWeek::open();
    w->resize(1280, 860);
    return w;
}
QWidget* openDay() {
    frmCalDay* w = frmCalDay::open(true, Date());
    w->resize(1280, 860);
    return w;
}
QWidget* openNewAppt() {
    if (!screens::openNewItem(screens::kAppt, {})) return nullptr;
    return frmAppt::instance();
}
QWidget* openNewToDo() {
    if (!screens::openNewItem(screens::kToDo, {})) return nullptr;
    return frmToDo::instance();
}

// A new appointment dialog opened, shown and ready; the run ends when it does not open.
QWidget* shownNewAppt() {
    QWidget* w = openNewAppt();
    if (!w) {
        std::fprintf(stderr, "the appointment dialog did not open\n");
        std::exit(2);
    }
    w->show();
    untilReady();
    return w;
}

// The new appointment's contact box dropped, to its list ready; each time in a
// dialog just opened and ready, so that its drop-down is shown for the first time.
void partDrop(int runs) {
    double first = 1e18;
    benchkit::Runs drop;
    for (int i = 0; i < runs + 1; ++i) {
        QWidget* w = shownNewAppt();
        QComboBox* box = frmAppt::instance()->Combo1[0];
        QElapsedTimer clock;
        clock.start();
        box->showPopup();
        const double ready = untilReady(clock);
        if (i == 0) first = ready;
        else drop.add(ready);
        box->hidePopup();
        delete w;
        untilReady();
    }
    put("drop.window", drop);
    put("drop.first", first);
}

// A letter typed in the new appointment's contact box, its list read, after another
// program (a second connection) added 500 contacts under that letter: to ready, the
// best and the slowest of the runs. The contacts are deleted again after each run.
void partTyped(int runs) {
    sqlite3* other = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(g_dbFile).constData(), &other, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open a second connection\n");
        std::exit(2);
    }
    sqlite3_busy_timeout(other, 10000);
    qlonglong from = 0;
    {
        benchkit::Stmt st(other, "SELECT MAX(ContID) FROM Contacts");
        if (sqlite3_step(st.st) == SQLITE_ROW) from = sqlite3_column_int64(st.st, 0) + 1000;
    }
    const QByteArray first = QByteArray::number(from);
    benchkit::Runs best;
    double worst = 0;
    bool found = true;
    for (int i = 0; i < runs + 1; ++i) {  // the first run warms
        QWidget* w = shownNewAppt();
        QComboBox* box = frmAppt::instance()->Combo1[0];
        box->showPopup();
        untilReady();
        box->hidePopup();
        untilReady();
        execRaw(other, "WITH RECURSIVE q(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM q WHERE i < 499) "
                       "INSERT INTO Contacts (ContID, CTYPE, FName, LName, FullName, ShownName, Setting) "
                       "SELECT " + first + " + i, 'I', 'Ann' || i, 'Maddox', 'Ann' || i || ' Maddox', "
                       "'Maddox, Ann' || i, 'Default' FROM q");
        box->setFocus();
        QElapsedTimer clock;
        clock.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_M, Qt::ShiftModifier, "M");
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_M, Qt::ShiftModifier, "M");
        QApplication::sendEvent(box, &release);
        const double ms = untilReady(clock);
        found = found && box->currentText() == "Maddox, Ann0";
        if (i > 0) {
            best.add(ms);
            worst = std::max(worst, ms);
        }
        delete w;
        untilReady();
        execRaw(other, "DELETE FROM Contacts WHERE ContID >= " + first);
        // The keyboard's interval passes: the next letter is a search of its own.
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() <= QApplication::keyboardInputInterval()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    sqlite3_close(other);
    put("typed.found", found ? 1 : 0);
    put("typed.window", best);
    put("typed.worst", worst);
}

// The contact record's switcher, its first use (dropped): to ready, beside the statements
// the drop ran, replayed.
void partSwitcher(int runs) {
    benchkit::Runs best;
    double raw = 1e18;
    Capture cap;
    traceInto(&cap);
    for (int i = 0; i < runs + 1; ++i) {  // the first run warms and captures
        frmContEntry* f = frmContEntry::ShowRecord(kHubContact);
        untilReady();
        QComboBox* box = f->cboContList;
        if (i == 0) cap.clear();
        cap.on = i == 0;
        QElapsedTimer clock;
        clock.start();
        box->showPopup();
        const double ms = untilReady(clock);
        cap.on = false;
        if (i > 0) {
            best.add(ms);
            raw = std::min(raw, rawBest(1, cap));
        }
        box->hidePopup();
        f->close();
        delete f;
        untilReady();
    }
    put("switcher.window", best);
    put("switcher.raw", raw);
    for (const QString& p : planProblems(cap.sql)) std::printf("plan switcher %s\n", qPrintable(p));
}

// A letter typed in the consultant record's appointments (its first row chosen): to ready,
// beside the statements the search ran, replayed.
void partConsultantTyped(int runs) {
    benchkit::Runs best;
    double raw = 1e18;
    Capture cap;
    traceInto(&cap);
    frmConsultantEntry* f = frmConsultantEntry::ShowRecord(kLinkedConsultant);
    untilReady();
    auto* list = f->findChild<QAbstractItemView*>("lvAppts");
    for (int i = 0; i < runs + 1; ++i) {
        list->setCurrentIndex(list->model()->index(0, 0));
        untilReady();
        if (i == 0) cap.clear();
        cap.on = i == 0;
        QElapsedTimer clock;
        clock.start();
        list->keyboardSearch(QStringLiteral("S"));
        const double ms = untilReady(clock);
        cap.on = false;
        if (i > 0) {
            best.add(ms);
            raw = std::min(raw, rawBest(1, cap));
        }
        // The keyboard's interval passes: the next letter is a search of its own.
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() <= QApplication::keyboardInputInterval()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    f->close();
    delete f;
    put("constyped.window", best);
    put("constyped.raw", raw);
    for (const QString& p : planProblems(cap.sql)) std::printf("plan constyped %s\n", qPrintable(p));
}

// "smi" typed into the new appointment's contact box, the first search of the session
// (a process of its own, the dialog opened and ready first): to ready, beside the
// statements the search ran, replayed.
void partFirstSearch(int runs) {
    Capture cap;
    traceInto(&cap);
    QWidget* w = shownNewAppt();
    QComboBox* box = frmAppt::instance()->Combo1[0];
    box->setFocus();
    cap.clear();
    cap.on = true;
    QElapsedTimer clock;
    clock.start();
    for (const char c : QByteArray("smi")) {
        const Qt::Key key = Qt::Key(Qt::Key_A + (c - 'a'));
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(box, &release);
    }
    const double ready = untilReady(clock);
    cap.on = false;
    put("smi.found", box->currentText().startsWith("Smi", Qt::CaseInsensitive) ? 1 : 0);
    put("smi.window", ready);
    put("smi.raw", rawBest(runs, cap));
    delete w;
}

// A week view and a day view open together: the process's peak memory.
void partWeekAndDay() {
    QWidget* week = openWeek();
    week->show();
    settle();
    QWidget* day = openDay();
    day->show();
    untilReady();
    put("weekday.hwm", statusMb("VmHWM:"));
    delete day;
    delete week;
}

// "All Contacts" saved as a file: the whole export, the raw statements it ran and the
// file's bytes written, and the longest time the window's event loop went without a turn
// meanwhile. Window and raw take turns (runs of each), the best of each counting.
void partExport(TestEnv& env, int runs) {
    auto* w = new frmNames();
    w->resize(1280, 860);
    modListLayout::ShowListScreen(w);
    w->Form_Load();
    settle();
    w->cboView->setCurrentIndex(w->cboView->findText("All Contacts"));
    w->cboView_Click();
    settle();
    const QString path = QDir::tempPath() + "/bench_scale_export_" + QString::number(QCoreApplication::applicationPid()) + ".csv";
    const QString rawPath = path + ".raw";
    Capture cap;
    traceInto(&cap);
    double worstGap = 0, best = 1e18, rawBestMs = 1e18, peak = 0;
    QByteArray bytes;
    for (int r = 0; r < runs; ++r) {
        env.fileAnswers = {path};
        double gap = 0;
        QElapsedTimer sinceTick;
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            gap = std::max(gap, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.start();
        });
        if (r == 0) resetPeak();
        cap.on = r == 0;  // the statements of the first turn; the later ones run untraced
        QElapsedTimer t;
        t.start();
        sinceTick.start();
        tick.start();
        w->lblSaveAs_Click();
        best = std::min(best, t.nsecsElapsed() / 1e6);
        gap = std::max(gap, sinceTick.nsecsElapsed() / 1e6);
        tick.stop();
        cap.on = false;
        worstGap = std::max(worstGap, gap);
        if (r == 0) {
            peak = statusMb("VmHWM:");
            QFile f(path);
            if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
        }
        // The raw side: the same statements, and the same bytes written.
        QElapsedTimer raw;
        raw.start();
        replay(cap);
        QFile out(rawPath);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            out.write(bytes);
            out.flush();
            ::fsync(out.handle());  // as the window's file is put in place
        }
        out.close();
        rawBestMs = std::min(rawBestMs, raw.nsecsElapsed() / 1e6);
    }
    // Its raw reading: the list's rows, every column, in one statement (the first slice's
    // without its limit: the list's own query, read from its top), and the same bytes written.
    QByteArray whole;
    for (const QByteArray& q : cap.sql)
        if (q.startsWith("SELECT c.ContID AS ContID") && q.contains(", c.ContID LIMIT ")) {
            whole = q.left(q.lastIndexOf(" LIMIT "));
            break;
        }
    double readBest = -1;
    if (!whole.isEmpty()) {
        Capture one;
        one.sql = {whole};
        one.rows = {std::numeric_limits<int>::max() - 1};
        readBest = benchkit::best(runs, [&] {
            replay(one);
            QFile out(rawPath);
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                out.write(bytes);
                out.flush();
                ::fsync(out.handle());
            }
        });
    }
    put("export.window", best);
    put("export.raw", rawBestMs);
    put("export.read", readBest);
    put("export.statements", cap.sql.size());
    put("export.gap", worstGap);
    put("export.hwm", peak);
    put("export.bytes", bytes.size());
    QFile::remove(path);
    QFile::remove(rawPath);
    delete w;
}

// Bytes this process has read through read/pread so far (pages SQLite maps are not among them).
double readBytes() {
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:")) return line.mid(6).trimmed().toDouble();
    return -1;
}

// The background check of `file` while another program writes a row every `pauseMs` (none:
// 0): the check's whole time, bytes read (by its own count and through read/pread), slices
// and the other program's longest wait for a write beyond the write's own time.
void checkWithWriter(const QString& file, int pauseMs, const char* key) {
    QList<QByteArray> names;  // kept for put()
    const auto name = [&](const char* what) {
        names << QByteArray(key) + "." + what;
        return names.last().constData();
    };
    sqlite3* other = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &other, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return;
    // SQLite's own waits for a lock (as sqlite3_busy_timeout, up to 5 s), timed: how long
    // the write waited for a lock, apart from its own work and its disk's.
    struct LockWait {
        QElapsedTimer first;  // since the write first found the file locked
        double ms = 0;        // to the end of its last wait
    } lock;
    sqlite3_busy_handler(other, [](void* p, int n) -> int {
        static constexpr int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
        auto* w = static_cast<LockWait*>(p);
        if (n == 0) w->first.start();
        if (w->first.elapsed() >= 5000) return 0;
        QThread::msleep(ulong(kDelays[std::min<size_t>(size_t(n), std::size(kDelays) - 1)]));
        w->ms = w->first.nsecsElapsed() / 1e6;
        return 1;
    }, &lock);
    const char* write = "BEGIN IMMEDIATE; UPDATE Contacts SET Middle = Middle WHERE ContID = 1; COMMIT";
    double longestLock = 0;
    auto timedWrite = [&] {
        QElapsedTimer t;
        t.start();
        lock.ms = 0;
        const bool ok = sqlite3_exec(other, write, nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok) sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        longestLock = std::max(longestLock, lock.ms);
        return ok ? t.nsecsElapsed() / 1e6 : 1e9;
    };
    QList<double> alone;
    for (int i = 0; i < 20; ++i) alone << timedWrite();
    longestLock = 0;
    std::sort(alone.begin(), alone.end());
    const double own = alone[alone.size() / 2];
    bool done = false;
    const double bytesBefore = readBytes();
    QElapsedTimer whole;
    whole.start();
    modGeneral::StartDatabaseCheck([&](bool) { done = true; });
    double failed = 0;
    QList<double> waits;
    // A check that has not ended after ten minutes is stopped and said so.
    constexpr qint64 kMeasuredMs = 600000;
    while (!done && whole.elapsed() < kMeasuredMs) {
        if (pauseMs > 0) {
            const double ms = timedWrite();
            if (ms >= 1e9) ++failed;
            else waits << ms;
            QThread::msleep(ulong(pauseMs));
        } else {
            QThread::msleep(5);
        }
        QCoreApplication::processEvents();
    }
    const int slices = modGeneral::DatabaseCheckSlices();
    const double measured = whole.nsecsElapsed() / 1e6;
    if (!done) {
        modGeneral::FinishDatabaseCheck(true);
        put(name("cut"), 1);
    }
    put(name("whole"), measured);
    put(name("bytes"), modGeneral::DatabaseCheckBytes() / 1e6);
    put(name("rchar"), (readBytes() - bytesBefore) / 1e6);
    put(name("mostread"), modGeneral::DatabaseCheckMostRead() / 1e6);
    std::sort(waits.begin(), waits.end());
    if (pauseMs > 0) {
        put(name("wait"), waits.isEmpty() ? -1 : std::max(0.0, waits.last() - own));
        put(name("lockwait"), longestLock);
        put(name("wait99"), waits.isEmpty() ? -1 : std::max(0.0, waits[int(waits.size() * 0.99)] - own));
        put(name("failed"), failed);
        put(name("writes"), waits.size() + failed);
    }
    put(name("slices"), slices);
    sqlite3_close(other);
}

// The background check beside SQLite's own quick_check of the same file (time, bytes read
// through read/pread, on a connection of its own): quiet, and with another program writing
// every 10 ms; then on a copy of the file with 3,000 text messages of 100 KB, another
// program's longest wait for a write.
void partDbCheck() {
    {
        sqlite3* raw = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(g_dbFile).constData(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return;
        const double before = readBytes();
        QElapsedTimer t;
        t.start();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, "PRAGMA quick_check(1)", -1, &st, nullptr);
        sqlite3_step(st);
        sqlite3_finalize(st);
        put("dbcheck.quick", t.nsecsElapsed() / 1e6);
        put("dbcheck.quick.rchar", (readBytes() - before) / 1e6);
        sqlite3_close(raw);
    }
    checkWithWriter(g_dbFile, 0, "dbcheck.quiet");
    checkWithWriter(g_dbFile, 10, "dbcheck");
    // The copy, its texts added, opened as the program's database for the check.
    const QString copy = QFileInfo(g_dbFile).absolutePath() + "/velkor-sms.mdb";
    QFile::remove(copy);
    {
        sqlite3* h = nullptr;
        sqlite3_open_v2(QFile::encodeName(g_dbFile).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        const QByteArray into = "VACUUM INTO '" + QFile::encodeName(copy).replace("'", "''") + "'";
        sqlite3_exec(h, into.constData(), nullptr, nullptr, nullptr);
        sqlite3_close(h);
        sqlite3_open_v2(QFile::encodeName(copy).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(h,
                     "BEGIN; WITH RECURSIVE q(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM q WHERE i < 3000) "
                     "INSERT INTO SMSHistory (smstext, ContID) SELECT printf('%.*c', 100000, 'x'), 2 FROM q; COMMIT",
                     nullptr, nullptr, nullptr);
        sqlite3_close(h);
    }
    const dao::Database program = modGeneral::g_dbLocal;
    modGeneral::g_dbLocal = dao::Database::open(copy);
    checkWithWriter(copy, 10, "dbcheck.sms");
    modGeneral::g_dbLocal.close();
    modGeneral::g_dbLocal = program;
    QFile::remove(copy);
}

// The first start of a file from an earlier release: the one-time work on its indexes
// and the home page after it (the program's upgrade on a copy of the file without the mark
// of its indexes' order), while another program writes a row every 10 ms; beside sqlite3's
// own REINDEX of the same indexes (every one ordered by NOCASE) on the same file.
void partReindex() {
    const QString copy = QFileInfo(g_dbFile).absolutePath() + "/velkor-earlier.mdb";
    QElapsedTimer clock;  // the upgrade's, from its start (read by the other program's thread too)
    for (const char* suffix : {"", "-journal"}) QFile::remove(copy + suffix);
    {
        sqlite3* h = nullptr;
        sqlite3_open_v2(QFile::encodeName(g_dbFile).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        const QByteArray into = "VACUUM INTO '" + QFile::encodeName(copy).replace("'", "''") + "'";
        sqlite3_exec(h, into.constData(), nullptr, nullptr, nullptr);
        sqlite3_close(h);
        sqlite3_open_v2(QFile::encodeName(copy).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(h, "DELETE FROM NamedRows WHERE TableName = 'IndexOrder'", nullptr, nullptr, nullptr);
        // A file holds a few names beyond ASCII: the indexes over them are rebuilt.
        sqlite3_exec(h,
                     "UPDATE Contacts SET LName = 'Ørsted', FullName = FName || ' Ørsted', ShownName = 'Ørsted, ' || FName "
                     "WHERE ContID = 3; UPDATE Projects SET PName = 'Überdach' WHERE ProjID = 3",
                     nullptr, nullptr, nullptr);
        sqlite3_close(h);
    }
    // Another program: a row written every 10 ms, its longest wait for a lock timed (SQLite's
    // own waits, up to 5 s each), on a thread of its own.
    sqlite3* other = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(copy).constData(), &other, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return;
    struct LockWait {
        QElapsedTimer first;
        double ms = 0;
    } lock;
    sqlite3_busy_handler(other, [](void* p, int n) -> int {
        auto* w = static_cast<LockWait*>(p);
        if (n == 0) w->first.start();
        if (w->first.elapsed() >= 5000) return 0;
        QThread::msleep(n < 3 ? 1 : 5);
        w->ms = w->first.nsecsElapsed() / 1e6;
        return 1;
    }, &lock);
    std::atomic<bool> stop{false};
    double longestLock = 0, longestWrite = 0;
    int failed = 0, writes = 0;
    QThread* writer = QThread::create([&] {
        while (!stop) {
            QElapsedTimer t;
            t.start();
            lock.ms = 0;
            const char* write = "BEGIN IMMEDIATE; UPDATE Contacts SET Middle = Middle WHERE ContID = 1; COMMIT";
            if (sqlite3_exec(other, write, nullptr, nullptr, nullptr) != SQLITE_OK) {
                sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
                ++failed;
            }
            ++writes;
            if (lock.ms > 1000) std::printf("note reindex: a write waited %.0f ms, ending %.0f ms into the upgrade\n", lock.ms, clock.nsecsElapsed() / 1e6);
            longestLock = std::max(longestLock, lock.ms);
            longestWrite = std::max(longestWrite, t.nsecsElapsed() / 1e6);
            QThread::msleep(10);
        }
    });
    const dao::Database program = g_dbLocal;
    g_dbLocal = dao::Database::open(copy);
    g_varApptDaysBack = 30;
    // The longest of its writes: the time between two of its steps shown.
    QElapsedTimer step;
    double longestStep = 0;
    QString longestWhat;
    double firstStep = -1;
    modGeneral::SetUpgradeProgressHandler([&](const modGeneral::UpgradeProgress& p) {
        if (firstStep < 0) firstStep = clock.nsecsElapsed() / 1e6;
        if (step.isValid() && step.nsecsElapsed() / 1e6 > longestStep) longestStep = step.nsecsElapsed() / 1e6;
        if (step.isValid() && step.nsecsElapsed() / 1e6 >= longestStep) longestWhat = p.text;
        if (step.isValid() && step.nsecsElapsed() / 1e6 > 1000)
            std::printf("note reindex: a step of %.0f ms, ending %.0f ms into the upgrade, before: %s\n",
                        step.nsecsElapsed() / 1e6, clock.nsecsElapsed() / 1e6, qPrintable(p.text));
        step.start();
    });
    clock.start();
    writer->start();
    UpdateDatabase();
    modGeneral::SetUpgradeProgressHandler({});
    const double upgraded = clock.nsecsElapsed() / 1e6;
    frmHome* home = frmHome::open();
    const double toHome = untilReady(clock);
    stop = true;
    writer->wait();
    delete writer;
    delete home;
    sqlite3_close(other);
    const bool marked = keptinfile::indexOrder(g_dbLocal) >= indexorder::kCurrent;
    g_dbLocal.close();
    g_dbLocal = program;
    double raw = -1;
    {
        sqlite3* h = nullptr;
        sqlite3_open_v2(QFile::encodeName(copy).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        QElapsedTimer t;
        t.start();
        if (sqlite3_exec(h, "REINDEX NOCASE", nullptr, nullptr, nullptr) == SQLITE_OK) raw = t.nsecsElapsed() / 1e6;
        sqlite3_close(h);
    }
    for (const char* suffix : {"", "-journal"}) QFile::remove(copy + suffix);
    put("reindex.upgrade", upgraded);
    put("reindex.home", toHome);
    put("reindex.raw", raw);
    put("reindex.lockwait", longestLock);
    put("reindex.longestwrite", longestWrite);
    put("reindex.failed", failed);
    put("reindex.writes", writes);
    put("reindex.marked", marked ? 1 : 0);
    put("reindex.longeststep", longestStep);
    put("reindex.beforesteps", firstStep);
    std::printf("note reindex: its longest write (%.0f ms) ended before: %s\n", longestStep, qPrintable(longestWhat));
}

int runPart(const QString& part, const QString& dbFile, int runs, int contacts) {
    g_dbFile = dbFile;
    benchkit::Session session(dbFile, QDateTime(QDate(2026, 3, 9), QTime(10, 30)));
    g_blnAltColors = true;
    if (part == "home") partHome(runs);
    else if (part == "record") partRecord(runs, contacts);
    else if (part == "list") partList(runs);
    else if (part == "listkept") partListKept();
    else if (part == "search") partSearch(runs);
    else if (part == "consultant")
        partLinkedRecord<frmConsultantEntry>("consultant", runs, [] { return kLinkedConsultant; },
                                             [](frmConsultantEntry* f) {
                                                 f->LoadRelConsultInfo();
                                                 f->LoadApptsInfo();
                                             }, true);
    else if (part == "related")
        partLinkedRecord<frmContEntry>("related", runs, [] { return kHubContact; }, [](frmContEntry* f) {
            f->LoadRelContactInfo();
            f->LoadRelatedProjects();
        });
    else if (part == "history")
        partLinkedRecord<frmContEntry>("history", runs, [] { return kHistoryContact; },
                                       [](frmContEntry* f) { f->LoadContactHistory(); }, true);
    else if (part == "listopen") partListOpenings(runs);
    else if (part == "firsts") partFirsts();
    else if (part == "todo") partToDoList(runs);
    else if (part == "appts") partApptList(runs);
    else if (part == "calendar") partCalendar(runs);
    else if (part == "export") partExport(session.env(), runs);
    else if (part == "weekopen") partOpening("weekopen", runs, openWeek, true);
    else if (part == "dayopen") partOpening("dayopen", runs, openDay);
    else if (part == "apptopen") partOpening("apptopen", runs, openNewAppt, true);
    else if (part == "todoopen") partOpening("todoopen", runs, openNewToDo);
    else if (part == "weekday") partWeekAndDay();
    else if (part == "drop") partDrop(runs);
    else if (part == "typed") partTyped(runs);
    else if (part == "switcher") partSwitcher(runs);
    else if (part == "constyped") partConsultantTyped(runs);
    else if (part == "smi") partFirstSearch(runs);
    else if (part == "dbcheck") partDbCheck();
    else if (part == "reindex") partReindex();
    else return 2;
    std::fflush(stdout);
    return 0;
}

// ---- the parent ---------------------------------------------------------------------

QMap<QString, double> g_figures;
QStringList g_plans;

bool runChild(const QString& part, const QStringList& baseArgs);

// `sessions` > 1: the part's figures (named "<part>.") are the first of a session, one
// sample a process; the part runs in that many processes and each is the best of them.
// Beside each figure its median over the sessions ("<key>.median", when more than one); a
// figure that is a process's own median keeps the median of those.
bool runChild(const QString& part, const QStringList& baseArgs, int sessions) {
    QMap<QString, benchkit::Runs> all;
    for (int i = 0; i < sessions; ++i) {
        if (!runChild(part, baseArgs)) return false;
        for (auto it = g_figures.constBegin(); it != g_figures.constEnd(); ++it)
            if (it.key().startsWith(part + '.')) all[it.key()].add(it.value());
    }
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        const bool ownMedian = it.key().endsWith(".median");
        g_figures[it.key()] = ownMedian ? it.value().median() : it.value().best();
        if (sessions > 1 && !ownMedian && !all.contains(it.key() + ".median"))
            g_figures[it.key() + ".median"] = it.value().median();
    }
    return true;
}

bool runChild(const QString& part, const QStringList& baseArgs) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), baseArgs + QStringList{"--part", part});
    // At a million contacts the check's part copies and checks two files of gigabytes.
    if (!p.waitForFinished(3600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "part %s failed (exit %d)\n", qPrintable(part), p.exitCode());
        return false;
    }
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        if (line.startsWith("plan ")) {
            g_plans << QString::fromUtf8(line.mid(5));
            continue;
        }
        const QList<QByteArray> kv = line.split(' ');
        if (kv.size() == 2) g_figures[QString::fromUtf8(kv[0])] = kv[1].toDouble();
    }
    return true;
}

// ---- start-up's own SQL, run raw --------------------------------------------------

// Every statement the program's start-up ran on its connection (the pragmas and the
// owner checks' temporary triggers included), in order, with the rows it read of each,
// and how it opened the file.
struct StartUpSql {
    QByteArray file;
    int flags = 0;
    int connections = 0;
    Capture cap;
};

// The program in `folder`, linked there so that it opens that folder's database.
QString linkProgram(const QString& folder) {
    const QString program = QCoreApplication::applicationDirPath() + "/program/velkor";
    const QString exe = folder + "/velkor";
    QFile::remove(exe);
    if (::link(QFile::encodeName(program).constData(), QFile::encodeName(exe).constData()) != 0 && !QFile::copy(program, exe))
        return {};
    return exe;
}

// The environment the program runs in from `folder`: its settings and runtime folders
// there, on `display` or offscreen.
QProcessEnvironment programEnvironment(const QString& folder, const QString& display) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (display.isEmpty()) {
        env.insert("QT_QPA_PLATFORM", "offscreen");
    } else {
        env.remove("QT_QPA_PLATFORM");
        env.insert("DISPLAY", display);
    }
    env.insert("XDG_CONFIG_HOME", folder + "/config");
    env.insert("XDG_RUNTIME_DIR", folder + "/runtime");
    QDir().mkpath(folder + "/config");
    QDir().mkpath(folder + "/runtime");
    QFile::setPermissions(folder + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return env;
}

// Runs the real program's start-up once with the tracing library loaded (sqltrace.cpp)
// and reads back what it ran.
bool traceStartUp(const QString& folder, StartUpSql* out) {
    const QString library = QCoreApplication::applicationDirPath() + "/libvelkor_sqltrace.so";
    if (!QFile::exists(library)) {
        std::fprintf(stderr, "%s is missing (cmake --build . --target benches)\n", qPrintable(library));
        return false;
    }
    const QString exe = linkProgram(folder);
    if (exe.isEmpty()) return false;
    const QString traceFile = folder + "/runtime/startup.sql";
    QProcessEnvironment env = programEnvironment(folder, {});
    env.insert("LD_PRELOAD", library);
    env.insert("VELKOR_SQL_TRACE", traceFile);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(exe, {"--startup-time"});
    const bool ended = p.waitForFinished(60000) && p.exitCode() == 0;
    QFile::remove(exe);
    QFile f(traceFile);
    if (!ended || !f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "the traced start-up did not end well\n");
        return false;
    }
    const QByteArray all = f.readAll();
    f.close();
    QFile::remove(traceFile);
    QHash<long, int> entry;  // statement id -> index in the capture
    qsizetype at = 0;
    while (at < all.size()) {
        qsizetype eol = all.indexOf('\n', at);
        if (eol < 0) eol = all.size();
        const QByteArray line = all.mid(at, eol - at);
        at = eol + 1;
        if (line.startsWith("open ")) {
            const qsizetype sp = line.indexOf(' ', 5);
            if (out->connections++ == 0) {
                out->flags = line.mid(5, sp - 5).toInt();
                out->file = line.mid(sp + 1);
            }
        } else if (line.startsWith("s ")) {
            const QList<QByteArray> f = line.split(' ');
            const qsizetype bytes = f.value(2).toLongLong();
            entry.insert(f.value(1).toLong(), int(out->cap.sql.size()));
            out->cap.sql << all.mid(at, bytes);
            out->cap.rows << 0;
            at += bytes + 1;
        } else if (line.startsWith("r ")) {
            const auto it = entry.constFind(line.mid(2).toLong());
            if (it != entry.constEnd()) ++out->cap.rows[*it];
        }
    }
    return out->connections > 0 && !out->cap.sql.isEmpty();
}

// Start-up's SQL run raw: the file opened as the program opens it, then every statement.
double replayStartUp(const StartUpSql& s) {
    QElapsedTimer t;
    t.start();
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(s.file.constData(), &h, s.flags, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", s.file.constData());
        std::exit(2);
    }
    replayOn(h, s.cap);
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_close_v2(h);
    return ms;
}

// Start-up's raw SQL, warm (best of runs) and cold (the file's pages dropped before each).
bool startUpRaw(const QString& folder, int runs, double* warm, double* cold, int* statements) {
    StartUpSql sql;
    if (!traceStartUp(folder, &sql)) return false;
    if (sql.connections > 1)
        std::printf("start-up opened %d connections: its raw SQL runs on one\n", sql.connections);
    *statements = int(sql.cap.sql.size());
    replayStartUp(sql);  // warm
    *warm = 1e18;
    for (int i = 0; i < runs; ++i) *warm = std::min(*warm, replayStartUp(sql));
    *cold = 1e18;
    for (int i = 0; i < coldRuns(runs); ++i) {
        if (!benchkit::dropFileCache(QString::fromUtf8(sql.file))) return false;
        *cold = std::min(*cold, replayStartUp(sql));
    }
    benchkit::warmFile(QString::fromUtf8(sql.file));
    return true;
}

// Runs the real program with --startup-time from a folder that holds the database; best of runs, in ms.
// Last, cold runs: the database file's pages dropped from the OS cache before each;
// *coldReady is their best time from the splash's end to ready.
// `display`: an X display to run it on (as the user meets it: the window system's first
// map and paints), else offscreen.
double startUp(const QString& folder, int runs, double* inside, double* afterSplash, double* quit, double* ready,
               double* coldReady, const QString& display = {}, double* readyMedian = nullptr,
               double* coldMedian = nullptr) {
    const QString exe = linkProgram(folder);
    if (exe.isEmpty()) return -1;
    const QProcessEnvironment env = programEnvironment(folder, display);
    double best = 1e18;
    *inside = 1e18;
    *afterSplash = 1e18;
    *quit = 1e18;
    *ready = 1e18;
    *coldReady = 1e18;
    const int cold = std::min(runs, 3);
    std::vector<double> readies;
    benchkit::Runs colds;
    for (int i = 0; i < runs + 1 + cold; ++i) {  // the first run warms the file cache
        const bool isCold = i > runs;
        if (isCold && !benchkit::dropFileCache(folder + "/Data/velkor.mdb")) return -1;
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::SeparateChannels);
        QElapsedTimer t;
        t.start();
        p.start(exe, {"--startup-time"});
        double at = -1;
        QByteArray out;
        double quitFrom = -1;
        while (quitFrom < 0 && p.waitForReadyRead(30000)) {
            out += p.readAllStandardOutput();
            if (at < 0 && out.contains("home page painted after")) at = t.nsecsElapsed() / 1e6;
            if (out.contains("ready after")) quitFrom = t.nsecsElapsed() / 1e6;
        }
        // The program quits once ready: how long its exit takes (the file check it
        // started is stopped on the way).
        if (!p.waitForFinished(30000)) p.kill();
        const double exited = t.nsecsElapsed() / 1e6;
        out += p.readAllStandardOutput();
        if (at < 0) {
            std::fprintf(stderr, "the program did not report its first paint:\n%s\n%s\n", out.constData(),
                         p.readAllStandardError().constData());
            return -1;
        }
        // "home page painted after N ms (splash closed after M ms)"
        const double own = out.mid(out.indexOf("painted after") + 14).split(' ').value(0).toDouble();
        const double splash = out.mid(out.indexOf("closed after") + 13).split(' ').value(0).toDouble();
        // "ready after N ms": the program's last work of start-up ended.
        const double readyAt = out.mid(out.indexOf("ready after") + 12).split(' ').value(0).toDouble();
        if (isCold) {
            *coldReady = std::min(*coldReady, readyAt - splash);
            colds.add(readyAt - splash);
        } else if (i > 0) {
            best = std::min(best, at);
            *ready = std::min(*ready, readyAt - splash);
            readies.push_back(readyAt - splash);
            *inside = std::min(*inside, own);
            *afterSplash = std::min(*afterSplash, own - splash);
            *quit = std::min(*quit, exited - quitFrom);
        }
    }
    QFile::remove(exe);
    benchkit::warmFile(folder + "/Data/velkor.mdb");  // the parts find the file cached
    if (readyMedian) {
        std::sort(readies.begin(), readies.end());
        *readyMedian = readies.empty() ? -1 : readies[readies.size() / 2];
    }
    if (coldMedian) *coldMedian = colds.median();
    return best;
}

// The screen start-up is timed on: a common desktop's. The main window opens maximised,
// so start-up's layout, fills and paints grow with it (--screen WxH).
QString screenSize() {
    const QString s = benchkit::Args().value("--screen", "1920x1080");
    return QRegularExpression("^[0-9]{3,5}x[0-9]{3,5}$").match(s).hasMatch() ? s : QString("1920x1080");
}

// A virtual X display of this run (Xvfb from PATH), ended with the object; none when
// Xvfb is missing. A window manager runs on it when one is on PATH (openbox), as on a
// user's desktop: the main window is then mapped, framed and maximised by it.
class VirtualDisplay {
public:
    VirtualDisplay() {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty()) return;
        int d = 120;
        while (QFile::exists(QString("/tmp/.X11-unix/X%1").arg(d)) || QFile::exists(QString("/tmp/.X%1-lock").arg(d))) ++d;
        m_x.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_x.start(xvfb, {QString(":%1").arg(d), "-screen", "0", screenSize() + "x24", "-nolisten", "tcp"});
        if (!m_x.waitForStarted(5000)) return;
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(QString("/tmp/.X11-unix/X%1").arg(d)) && t.elapsed() < 10000) QThread::msleep(50);
        if (!QFile::exists(QString("/tmp/.X11-unix/X%1").arg(d))) return;
        m_name = QString(":%1").arg(d);
        const QString wm = QStandardPaths::findExecutable("openbox");
        if (wm.isEmpty()) return;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_name);
        m_wm.setProcessEnvironment(env);
        m_wm.setProcessChannelMode(QProcess::MergedChannels);
        m_wm.setStandardOutputFile(QProcess::nullDevice());
        m_wm.start(wm, {"--sm-disable"});
        if (!m_wm.waitForStarted(5000)) return;
        // Managing the screen once it has read its settings and taken the root window.
        QThread::msleep(1000);
        if (m_wm.state() == QProcess::Running) m_manager = "openbox";
    }
    ~VirtualDisplay() {
        for (QProcess* p : {&m_wm, &m_x}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(5000)) p->kill();
        }
    }
    QString name() const { return m_name; }
    // The window manager running on it; empty for none.
    QString manager() const { return m_manager; }
    // "Xvfb + openbox", or "Xvfb, no window manager".
    QString label() const {
        return (m_manager.isEmpty() ? QString("Xvfb, no window manager") : "Xvfb + " + m_manager) + ", " + screenSize();
    }

private:
    QProcess m_x;
    QProcess m_wm;
    QString m_name;
    QString m_manager;
};

}  // namespace

// A figure of the table: the best of its runs, and their median where it has one.
struct Fig {
    double best = -1, median = -1;
    Fig(double b, double m = -1) : best(b), median(m) {}
    operator double() const { return best; }
    double judged() const { return median >= 0 ? median : best; }
};

int main(int argc, char** argv) {
    // The allocator as the program has it once started; a session's first openings begin
    // with it as start-up has it (partFirsts gives it back as the program does).
    largepages::keepFreedBlocksWhileStarting();
    bool firstsPart = false;
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--part") && !std::strcmp(argv[i + 1], "firsts")) firstsPart = true;
    if (!firstsPart) largepages::giveBackAfterStartUp();
    shell::registerAll();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    VelkorApplication::setUpPainting();  // the windows as the program shows them
    // A blinking cursor would be work that never ends.
    QApplication::setCursorFlashTime(0);
    const benchkit::Args args;
    const QString sizeArg = args.value("--size", "100k").toLower();
    Size size{"100k", 100000};
    if (sizeArg == "1m" || sizeArg == "1000000") size = {"1m", 1000000};
    else if (sizeArg != "100k" && sizeArg != "100000") {
        std::fprintf(stderr, "--size is 100k or 1m\n");
        return 2;
    }
    const int runs = args.runs(5);
    const QString folder = QCoreApplication::applicationDirPath() + "/bench-data/scale-" + size.name;
    const QString dbFile = folder + "/Data/velkor.mdb";
    if (args.value("--part") == "startup") {
        // Start-up alone, offscreen and as the user meets it on a display: after the splash
        // to the home page's first paint, and to ready; the cold runs to ready.
        double inside = 0, afterSplash = 0, quit = 0, ready = 0, cold = 0, readyMedian = -1, coldMedian = -1;
        if (startUp(folder, runs, &inside, &afterSplash, &quit, &ready, &cold, {}, &readyMedian, &coldMedian) < 0) return 1;
        double raw = 0, coldRaw = 0;
        int statements = 0;
        if (!startUpRaw(folder, runs, &raw, &coldRaw, &statements)) return 1;
        std::printf("startup.raw %.1f\nstartup.cold.raw %.1f\nstartup.statements %d\n", raw, coldRaw, statements);
        std::printf("startup.offscreen.painted %.1f\nstartup.offscreen.ready %.1f\nstartup.offscreen.ready.median %.1f\n"
                    "startup.offscreen.cold %.1f\nstartup.offscreen.cold.median %.1f\nstartup.offscreen.quit %.1f\n",
                    afterSplash, ready, readyMedian, cold, coldMedian, quit);
        VirtualDisplay x;
        if (x.name().isEmpty()) {
            std::printf("no Xvfb: start-up on a display is not timed (apt-get install xvfb)\n");
            return 0;
        }
        double median = -1;
        if (startUp(folder, runs, &inside, &afterSplash, &quit, &ready, &cold, x.name(), &median, &coldMedian) < 0)
            return 1;
        std::printf("startup.x.painted %.1f\nstartup.x.ready %.1f\nstartup.x.ready.median %.1f\nstartup.x.cold %.1f\n"
                    "startup.x.cold.median %.1f\nstartup.x.quit %.1f\n",
                    afterSplash, ready, median, cold, coldMedian, quit);
        return 0;
    }
    if ((args.value("--part") == "dbcheck" || args.value("--part") == "reindex") && args.has("--generate"))
        // The check's or the one-time index work's rows alone: the database made first when it is not there.
        benchkit::ensureDatabase("scale-" + size.name, kGeneration, args.regen(),
                                 [&](const QString& file) { generate(file, size.contacts); });
    if (args.has("--part")) return runPart(args.value("--part"), dbFile, runs, size.contacts);

    std::printf("%d contacts with ten history rows each\n", size.contacts);
    benchkit::ensureDatabase("scale-" + size.name, kGeneration, args.regen(),
                             [&](const QString& file) { generate(file, size.contacts); });
    const QString loadBefore = benchkit::loadAverage();
    const QStringList childArgs = {"--size", size.name, "--runs", QString::number(runs)};
    double inside = 0, afterSplash = 0, quit = 0, startReady = 0, startCold = 0, startReadyMedian = -1,
           startColdMedian = -1;
    // Start-up is a best of runs as every window is (its cold runs are fewer, as theirs are).
    const double start = startUp(folder, runs, &inside, &afterSplash, &quit, &startReady, &startCold, {},
                                 &startReadyMedian, &startColdMedian);
    // The program's own peak memory: the largest of the children waited for so far (only it).
    struct rusage usage {};
    const double startPeak = getrusage(RUSAGE_CHILDREN, &usage) == 0 ? usage.ru_maxrss / 1024.0 : -1;
    if (start < 0) return 1;
    // The SQL start-up itself ran, raw.
    double startRaw = -1, startColdRaw = -1;
    int startStatements = 0;
    if (!startUpRaw(folder, runs, &startRaw, &startColdRaw, &startStatements)) return 1;
    // The same on a display, as the user meets it.
    double xStart = -1, xInside = 0, xAfterSplash = 0, xQuit = 0, xReady = -1, xCold = -1, xMedian = -1,
           xColdMedian = -1;
    QString xLabel;
    {
        VirtualDisplay x;
        xLabel = x.label();
        if (x.name().isEmpty()) std::printf("no Xvfb: start-up on a display is not timed (apt-get install xvfb)\n");
        else xStart = startUp(folder, runs, &xInside, &xAfterSplash, &xQuit, &xReady, &xCold, x.name(), &xMedian,
                                 &xColdMedian);
        if (!x.name().isEmpty() && x.manager().isEmpty())
            std::printf("no window manager: start-up is timed on a bare display (apt-get install openbox)\n");
    }
    for (const char* part : {"home", "firsts", "record", "history", "list", "listkept", "listopen", "search", "consultant", "related", "todo", "appts", "calendar", "weekopen", "dayopen",
                             "apptopen", "todoopen", "drop", "typed", "smi", "weekday", "switcher", "constyped"}) {
        // The parts timing a session's first opening: the best of as many sessions as runs.
        const bool firstOfSession = !qstrcmp(part, "listopen") || !qstrcmp(part, "todo") || !qstrcmp(part, "smi") ||
                                    !qstrcmp(part, "firsts");
        if (!runChild(part, childArgs, firstOfSession ? runs : 1)) return 1;
    }
    // At a million contacts an export takes half a minute: it runs once there.
    const int exportRuns = size.contacts >= 1000000 ? 1 : std::min(runs, 3);
    if (!runChild("export", {"--size", size.name, "--runs", QString::number(exportRuns)})) return 1;
    if (!runChild("dbcheck", childArgs)) return 1;
    if (!runChild("reindex", childArgs)) return 1;
    const QString loadAfter = benchkit::loadAverage();

    const bool big = size.contacts >= 1000000;
    const double mb = QFileInfo(dbFile).size() / 1048576.0;
    std::printf("\nVelkor at scale: %d contacts, %.0f MB database; best and median of %d runs, judged on the median; "
                "load average %s before, %s after (8 cores shared)\n\n",
                size.contacts, mb, runs, qPrintable(loadBefore), qPrintable(loadAfter));
    std::printf("%-46s %10s %11s %11s %9s %7s  %-24s %-7s %s\n", "operation", "before", "now (best)", "median", "raw",
                "ratio", "target", "", "peak");
    // A figure with its median of the runs where it has one.
    auto F = [](const QString& k) { return Fig{g_figures.value(k, -1), g_figures.value(k + ".median", -1)}; };
    // A row: its figure, the raw figure, their ratio, the target (a time, and a ratio when
    // maxRatio > 0), ok or MISSED, and the peak memory of the process that measured it.
    // A figure with a median of its runs is judged on the median (the run a user meets),
    // its ratio too.
    auto row = [](const char* what, const char* before, Fig fig, double raw, const char* unit, double target,
                  const char* targetText, double peak = -1, double maxRatio = 0) {
        const double now = fig.judged();
        const QString nowText = QString::number(fig.best, 'f', 1) + unit;
        const QString medianText = fig.median >= 0 ? QString::number(fig.median, 'f', 1) + unit : QString();
        const QString rawText = raw >= 0 ? QString::number(raw, 'f', 1) : QString("-");
        const QString ratio = raw > 0 ? QString::number(now / raw, 'f', 1) : QString("-");
        // Under 25 ms of raw SQL the window's own fixed cost dominates: the time alone counts.
        const bool ratioOk = maxRatio <= 0 || (raw > 0 && raw < benchkit::kRatioFromMs) || (raw > 0 && now / raw <= maxRatio);
        const char* verdict = target <= 0 && maxRatio <= 0 ? "" : benchkit::verdict((target <= 0 || now < target) && ratioOk);
        const QString peakText = peak > 0 ? QString::number(peak, 'f', 0) + " MB" : QString();
        std::printf("%-46s %10s %11s %11s %9s %7s  %-24s %-7s %s\n", what, before, qPrintable(nowText),
                    qPrintable(medianText), qPrintable(rawText), qPrintable(ratio), targetText, verdict,
                    qPrintable(peakText));
    };
    // A window ready within twice its raw SQL and 50 ms.
    auto rowPlus = [&row](const char* what, const char* before, Fig now, double raw, double peak = -1) {
        row(what, before, now, raw, " ms", raw >= 0 ? 2 * raw + 50 : 0, "<= 2x raw + 50 ms", peak);
    };
    const double homeRaw = F("home.raw");
    // Start-up's raw figure is all of the SQL it ran (opening the file, the owner checks,
    // the schema check, the reminders, the company row and the home page), not the home page's alone.
    std::printf("%-46s %10s %11s %9s\n", "start-up's own SQL, raw (statements)", "",
                qPrintable(QString::number(startStatements)), qPrintable(QString::number(startRaw, 'f', 1)));
    row("start-up, exec to the home page painted", big ? "3.7 s" : "2.5 s", start, startRaw, " ms", 0, "");
    std::printf("%-46s %10s %11s\n", "  of which inside the program", "", qPrintable(QString::number(inside, 'f', 1) + " ms"));
    // The splash stays its fixed two seconds before the main window's load begins, by design;
    // what follows it is the work start-up itself does: the home page and a constant.
    std::printf("%-46s %10s %11s\n", "  of which the splash (two seconds by design)", "",
                qPrintable(QString::number(inside - afterSplash, 'f', 1) + " ms"));
    row("start-up after the splash, to the paint", big ? "1.37 s" : "340 ms", afterSplash, startRaw, " ms",
        big ? 500 : 300, big ? "< 500 ms" : "< 300 ms");
    row("start-up after the splash, ready", big ? "1.3 s" : "1.0 s", Fig{startReady, startReadyMedian}, startRaw, " ms",
        500, "< 500 ms");
    if (xStart >= 0) {
        const QByteArray on = ("on a display (" + xLabel + ")").toUtf8();
        const QByteArray painted = on + ": after the splash, painted", ready = on + ": after the splash, ready",
                         median = on + ": ready, median of the runs", cold = on + ", cold: after the splash, ready";
        row(painted.constData(), "", xAfterSplash, startRaw, " ms", 0, "");
        rowPlus(ready.constData(), "230-358 ms", Fig{xReady, xMedian}, startRaw);
        // The best run is luck's share too: the run a user meets is the middle one.
        rowPlus(median.constData(), "", xMedian, startRaw);
        rowPlus(cold.constData(), "", Fig{xCold, xColdMedian}, startColdRaw);
    }
    row("quit just after start-up, to exit", big ? "15 s" : "2.3 s", quit, -1, " ms", 500, "< 500 ms");
    row("home page open, first screen", big ? "1.45 s" : "107 ms", F("home.first"), homeRaw, " ms", big ? 150 : 100,
        big ? "< 150 ms" : "< 100 ms");
    row("home page open, ready", big ? "1.2 s" : "1.1 s", F("home.window"), homeRaw, " ms", 150, "< 150 ms",
        F("home.hwm"));
    // A session's first openings: the best and the median of the sessions.
    // Judged against its statements run as a session's first (on a connection with an empty
    // cache), as start-up is; the warm raw beside it.
    rowPlus("home page, 1st of the session: ready", "", F("firsts.home"), F("firsts.home.raw") >= 0 ? double(F("firsts.home.raw")) : homeRaw);
    row("  against its statements run warm", "", F("firsts.home"), homeRaw, " ms", 2 * homeRaw + 50, "<= 2x raw + 50 ms");
    row("contact record, 1st of the session: ready", "", F("firsts.record"), F("record.raw"), " ms", big ? 60 : 50,
        big ? "< 60 ms" : "< 50 ms");
    row("contact, 10,000 related, 1st of the session: ready", "", F("firsts.related"), F("related.raw"), " ms", 100,
        "< 100 ms; 2x raw >= 25 ms", -1, 2);
    row("contact record open", big ? "1384 ms" : "117 ms", F("record.window"), F("record.raw"), " ms", big ? 60 : 50,
        big ? "< 60 ms" : "< 50 ms", F("record.hwm"));
    row("  record: growth while opening", "", F("record.growth"), -1, " MB", 16, "< 16 MB, any size");
    row("consultant record, 10,000 linked + 7,000 appts, first screen", "", F("consultant.first"), F("consultant.raw"), " ms", 0, "");
    rowPlus("  ready", big ? "181 ms" : "67 ms", F("consultant.window"),
            F("consultant.raw"), F("consultant.hwm"));
    row("  of which its linked contacts' and appointments' fill", "", F("consultant.fill"), F("consultant.fillraw"), " ms", 0, "");
    row("contact, 5,000 history rows + 100 phones, first screen", "", F("history.first"), F("history.raw"), " ms", 0, "");
    rowPlus("  ready", big ? "193 ms" : "", F("history.window"), F("history.raw"), F("history.hwm"));
    row("  of which its history fill", "", F("history.fill"), F("history.fillraw"), " ms", 0, "");
    row("  cold: first screen", "", F("history.cold.first"), F("history.cold.raw"), " ms", 0, "");
    rowPlus("  cold: ready", "", F("history.cold.window"), F("history.cold.raw"));
    rowPlus("consultant record, cold: ready", "", F("consultant.cold.window"), F("consultant.cold.raw"));
    row("contact record switcher, first use, ready", big ? "2.5 s" : "", F("switcher.window"), F("switcher.raw"), " ms",
        2 * F("switcher.raw") + 50, "< 2x raw + 50 ms");
    row("consultant appointments, a typed letter, ready", "", F("constyped.window"), F("constyped.raw"), " ms",
        2 * F("constyped.raw") + 50, "< 2x raw + 50 ms");
    row("contact record, 10,000 related + 2,000 proj.", "", F("related.first"), F("related.raw"), " ms", 0, "");
    row("  ready", big ? "7.3 s" : "", F("related.window"), F("related.raw"),
        " ms", 100, "< 100 ms; 2x raw >= 25 ms", F("related.hwm"), 2);
    row("  of which its related contacts' and projects' fill", "", F("related.fill"), F("related.fillraw"), " ms", 0, "");
    row("contact list, first screen (\"Default\")", big ? "2273 ms" : "221 ms", F("list.first.window"),
        F("list.first.raw"), " ms", big ? 200 : 100, big ? "< 200 ms" : "< 100 ms");
    rowPlus("contact list (\"Default\"), ready", big ? "4.5 s" : "0.57 s", F("list.default.window"),
            F("list.default.raw"));
    // A new list window each time: the first opening of the session counts the rows, the
    // second and third find the count kept.
    for (int i = 1; i <= 3; ++i) {
        const QByteArray k = "listopen." + QByteArray::number(i);
        const double raw = F(i == 1 ? "listopen.1.raw" : "listopen.2.raw");
        const char* names[] = {"", "contact list opened, 1st of the session: first screen",
                               "contact list opened a 2nd time: first screen", "contact list opened a 3rd time: first screen"};
        row(names[i], i == 1 ? (big ? "153 ms" : "") : "", F(k + ".first"), raw, " ms", 0, "");
        rowPlus("  ready", "", F(k + ".window"), raw);
        if (i <= 2)
            std::printf("%-46s %10s %11s\n", "  MB read from the file (not in SQLite's cache)", "",
                        qPrintable(QString::number(F(k + ".mb"), 'f', 2)));
    }
    row("contact list \"All Contacts\": first screen", "", F("list.all.first.window"), F("list.all.first.raw"), " ms",
        big ? 200 : 100, big ? "< 200 ms" : "< 100 ms");
    rowPlus("  \"All Contacts\", ready", big ? "5.2 s" : "0.72 s", F("list.all.full.window"), F("list.all.full.raw"));
    row("  \"All Contacts\": peak memory (VmHWM)", big ? "2.1 GB" : "247 MB", F("list.all.hwm"), -1, " MB",
        big ? 300 : 100, big ? "< 300 MB" : "< 100 MB");
    row("  \"All Contacts\" closed: memory kept", "5.0-6.8 MB", F("listkept.kept"), -1, " MB", 5, "< 5 MB");
    std::printf("%-46s %10s %11s\n", "  SQLite's page cache grew by (not counted)", "",
                qPrintable(QString::number(F("listkept.sqlite"), 'f', 1) + " MB"));
    row("  freed memory the allocator holds afterwards", "29 MB", F("listkept.held"), -1, " MB", 0, "");
    row("  \"All Contacts\": scrolling, slowest jump", big ? "71 ms" : "82 ms", F("list.scroll.window"),
        F("list.scroll.raw"), " ms", 50, "< 50 ms (smooth)");
    row("name search \"Smith\"", big ? "78 ms" : "7 ms", F("search.window"), F("search.raw"), " ms", big ? 25 : 0,
        big ? "< 25 ms" : "");
    row("to-do list \"All To Do's\", first screen", big ? "40.7 s" : "3.1 s", F("todo.first.window"),
        F("todo.first.raw"), " ms", big ? 200 : 100, big ? "< 200 ms" : "< 100 ms", F("todo.hwm"));
    row("  to-do list, 1st of the session: first screen", big ? "74 ms" : "", F("todo.session.first"),
        F("todo.session.raw"), " ms", 0, "");
    rowPlus("  1st of the session: ready", "", F("todo.session.full"), F("todo.session.raw"));
    row("  to-do list: whole fill", big ? "20.8 s" : "1.07 s", F("todo.full.window"), -1, " ms", 0, "");
    row("  to-do list: peak memory (VmHWM)", big ? "1.27 GB" : "203 MB", F("todo.hwm"), -1, " MB", big ? 300 : 150,
        big ? "< 300 MB" : "< 150 MB");
    row("appointment list \"All\", first screen", "", F("appts.first.window"), F("appts.first.raw"), " ms", big ? 200 : 100,
        big ? "< 200 ms" : "< 100 ms", F("appts.hwm"));
    row("  appointment list read to its end", big ? "24.1 s" : "1.4 s", F("appts.end.window"), F("appts.end.raw"),
        " ms", 0, "");
    row("  appointment list: peak memory (VmHWM)", big ? "1.33 GB" : "236 MB", F("appts.hwm"), -1, " MB",
        big ? 300 : 150, big ? "< 300 MB" : "< 150 MB");
    row("calendar month", big ? "75 ms" : "5.7 ms", F("cal.month.window"), F("cal.month.raw"), " ms", 50, "< 50 ms",
        F("cal.hwm"));
    row("calendar week", big ? "115 ms" : "7.7 ms", F("cal.week.window"), F("cal.week.raw"), " ms", 50, "< 50 ms",
        F("cal.hwm"));
    row("  week refresh with its paint", big ? "461 ms" : "", F("cal.weekpaint.window"), F("cal.weekpaint.raw"), " ms",
        50, "< 50 ms");
    // The windows with contact and project boxes, each opening counting their rows anew.
    const struct {
        const char* key;
        const char* what;
        const char* before;
    } openings[] = {{"weekopen", "week view open, first screen", big ? "0.47 s" : "0.29 s"},
                    {"dayopen", "day view open, first screen", big ? "0.57 s" : "0.31 s"},
                    {"apptopen", "new appointment dialog open, first screen", big ? "0.57 s" : "0.21 s"},
                    {"todoopen", "new to-do dialog open, first screen", ""}};
    for (const auto& o : openings) {
        const QByteArray k = o.key;
        row(o.what, "", F(k + ".first"), F(k + ".raw"), " ms", 0, "");
        row("  ready", o.before, F(k + ".window"), F(k + ".raw"), " ms", 150, "< 150 ms", F(k + ".hwm"));
        row("  ready, the first opening of the run", "", F(k + ".firstofrun"), -1, " ms", 150, "< 150 ms");
        row("  ready, with the names lists kept from before", "", F(k + ".warm"), F(k + ".warmraw"), " ms", 150, "< 150 ms");
    }
    row("new appointment: contact box dropped, ready", big ? "150-390 ms" : "42 ms", F("drop.window"), -1, " ms", 100,
        "< 100 ms");
    row("  the first drop of the run", "", F("drop.first"), -1, " ms", 100, "< 100 ms");
    row("week view and day view open: peak memory", big ? "933 MB" : "", F("weekday.hwm"), -1, " MB", big ? 300 : 0,
        big ? "< 300 MB" : "");
    row("CSV export of \"All Contacts\"", big ? "57.3 s" : "3.1 s", F("export.window"), F("export.read"), " ms", 0,
        "<= 1.2x its reading", F("export.hwm"), 1.2);
    row("  export beside its own statements replayed", "", F("export.window"), F("export.raw"), " ms", 0, "");
    std::printf("%-46s %10s %11s\n", "  export: its statements", big ? "56083" : "",
                qPrintable(QString::number(F("export.statements"))));
    row("  export: longest wait for the window", "frozen", F("export.gap"), -1, " ms", 100, "< 100 ms");
    const double quick = F("dbcheck.quick");
    row("background check, quiet: the whole check", "", F("dbcheck.quiet.whole"), quick, " ms", 0, "<= 2x quick_check",
        -1, 2.0);
    std::printf("%-46s %10s %11s\n", "  SQLite's own quick_check of the file", "", qPrintable(QString::number(quick, 'f', 1)));
    std::printf("%-46s %10s %11s\n", "  MB read: its count / read+pread / quick_check", "",
                qPrintable(QString("%1 / %2 / %3").arg(F("dbcheck.quiet.bytes"), 0, 'f', 0).arg(F("dbcheck.quiet.rchar"), 0, 'f', 0)
                               .arg(F("dbcheck.quick.rchar"), 0, 'f', 0)));
    std::printf("%-46s %10s %11s\n", "  its slices; most MB one slice read", "",
                qPrintable(QString("%1; %2").arg(F("dbcheck.quiet.slices")).arg(F("dbcheck.quiet.mostread"), 0, 'f', 2)));
    row(F("dbcheck.cut") > 0 ? "  with a write every 10 ms, stopped after" : "  with a write every 10 ms: the whole check",
        "", F("dbcheck.whole"), F("dbcheck.quiet.whole"), " ms", 0, "<= 2x quiet", -1, 2.0);
    row("  another program's longest write wait", big ? "> 5 s" : "", F("dbcheck.wait"), -1, " ms", 100,
        "< 100 ms beyond its write");
    row("  99th percentile of its waits", "", F("dbcheck.wait99"), -1, " ms", 0, "");
    row("  its longest wait for a lock", "", F("dbcheck.lockwait"), -1, " ms", 0, "");
    std::printf("%-46s %10s %11s\n", "  its writes refused after 5 s", "", qPrintable(QString::number(F("dbcheck.failed"))));
    std::printf("%-46s %10s %11s\n", "  its slices", "", qPrintable(QString::number(F("dbcheck.slices"))));
    row("3,000 SMS of 100 KB: longest write wait in the check", "3.2 s", F("dbcheck.sms.wait"), -1, " ms", 100,
        "< 100 ms beyond its write");
    row("  its longest wait for a lock", "", F("dbcheck.sms.lockwait"), -1, " ms", 0, "");
    row("  its whole check", "", F("dbcheck.sms.whole"), -1, " ms", 0, "");
    row("first start of an earlier release's file, to the home page", big ? "17-40 s" : "", F("reindex.home"),
        F("reindex.raw"), " ms", 0, "");
    row("  of which the one-time work on the indexes", "", F("reindex.upgrade"), F("reindex.raw"), " ms", 0, "");
    std::printf("%-46s %10s %11s\n", "  sqlite3's own REINDEX NOCASE of the file", big ? "40 s" : "",
                qPrintable(QString::number(F("reindex.raw"), 'f', 1)));
    row("  another program's longest wait for a lock", big ? "107 s" : "", F("reindex.lockwait"), -1, " ms", 0, "");
    row("  its longest write, wait included", "", F("reindex.longestwrite"), -1, " ms", 0, "");
    row("  the upgrade's longest write", "", F("reindex.longeststep"), -1, " ms", 0, "");
    std::printf("%-46s %10s %11s\n", "  its writes refused after 5 s / all", "",
                qPrintable(QString("%1 / %2").arg(F("reindex.failed")).arg(F("reindex.writes"))));
    std::printf("%-46s %10s %11s\n", "  the file marked in order afterwards", "", F("reindex.marked") > 0 ? "yes" : "NO");
    // Cold: the file's pages dropped from the OS cache (and the connection opened anew)
    // first, as the morning's first opening; raw: the same statements run cold.
    rowPlus("cold: start-up after the splash, ready", "", Fig{startCold, startColdMedian}, startColdRaw);
    rowPlus("cold: home page open, ready", "", F("home.cold.window"), F("home.cold.raw"));
    rowPlus("cold: week view open, ready", "", F("weekopen.cold.window"), F("weekopen.cold.raw"));
    rowPlus("cold: new appointment dialog open, ready", "", F("apptopen.cold.window"), F("apptopen.cold.raw"));
    rowPlus("cold: contact list (\"Default\"), ready", "", F("list.cold.window"), F("list.cold.raw"));
    rowPlus("cold: to-do list, ready", "", F("todo.cold.window"), F("todo.cold.raw"));
    row("typed letter, 500 contacts added by another", big ? "2.9 s" : "", F("typed.window"), -1, " ms", 50,
        "< 50 ms");
    row("  the slowest run", "", F("typed.worst"), -1, " ms", 50, "< 50 ms");
    std::printf("%-46s %10s %11s\n", "  the box went to the first contact added", "",
                F("typed.found") > 0 ? "yes" : "NO");
    rowPlus("\"smi\" typed, first search of the session", big ? "82 ms" : "", F("smi.window"), F("smi.raw"));
    std::printf("%-46s %10s %11s\n", "  the box went to a \"Smi\" name", "", F("smi.found") > 0 ? "yes" : "NO");
    // The largest peak of every process measured: the program at start-up and each part.
    double peakAll = startPeak;
    QString peakOf = "start-up";
    for (auto it = g_figures.constBegin(); it != g_figures.constEnd(); ++it)
        if (it.key().endsWith(".hwm") && it.value() > peakAll) {
            peakAll = it.value();
            peakOf = it.key().section('.', 0, 0);
        }
    row(qPrintable("peak memory, largest process (" + peakOf + ")"), "", peakAll, -1, " MB", big ? 300 : 0,
        big ? "< 300 MB" : "");
    row("  the program, start-up to ready", "", startPeak, -1, " MB", big ? 300 : 0, big ? "< 300 MB" : "");
    std::printf("\n(%d \"All Contacts\" rows; %d \"Smith\" matches; %d to-dos listed; %d appointments listed; %d "
                "appointments on the calendar's day; export %.0f MB. raw: the statements the window ran, replayed through "
                "the sqlite3 C API on the same connection; for start-up, every statement the real program's start-up ran, "
                "on a connection opened as it opens one.)\n",
                int(F("list.all.rows")), int(F("search.hits")), int(F("todo.rows")), int(F("appts.rows")),
                int(F("cal.perday")), F("export.bytes") / 1048576.0);
    if (!g_plans.isEmpty()) {
        std::printf("\nStatements that read a whole large table without an index:\n");
        for (const QString& p : g_plans) std::printf("  %s\n", qPrintable(p));
    }
    return 0;
}
