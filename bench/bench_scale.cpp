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
#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScrollBar>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "benchkit.h"
#include "shell/register.h"
#include "contacts/lists/contactlistview.h"
#include "contacts/lists/frmNameSrchResult.h"
#include "contacts/lists/frmNames.h"
#include "widgets/modListLayout.h"
#include "contacts/record/frmContEntry.h"
#include "foundation/modGeneral.h"
#include "widgets/reportlist.h"
#include "home/frmHome.h"
#include "testenv.h"

using namespace modGeneral;
using benchkit::execRaw;

namespace {

const char* kGeneration = "scale-v1";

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

void traceInto(Capture* cap) {
    sqlite3_trace_v2(g_dbLocal.handle(), SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, onTrace, cap);
}

// Runs the statements on the same connection, as many rows of each as the window
// read, every column read as text.
int replay(const Capture& cap) {
    sqlite3* h = g_dbLocal.handle();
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

double rawBest(int runs, const Capture& cap) {
    return benchkit::best(runs, [&] { replay(cap); });
}

// Plan lines that read a whole table without an index, with their statement.
QStringList planProblems(const QVector<QByteArray>& sql) {
    QStringList out;
    QSet<QByteArray> seen;
    for (const QByteArray& s : sql) {
        if (seen.contains(s)) continue;
        seen.insert(s);
        for (const QString& line : benchkit::plan(g_dbLocal.handle(), s))
            if (benchkit::scansWithoutIndex({line})) out << line + "  <-  " + QString::fromUtf8(s.left(140));
    }
    return out;
}

using benchkit::resetPeak;
using benchkit::statusMb;

// ---- the parts, each run in a process of its own ------------------------------------

// Prints "key value" lines for the parent.
void put(const char* key, double v) { std::printf("%s %.3f\n", key, v); }

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void partHome(int runs) {
    g_varApptDaysBack = 30;
    delete frmHome::open();  // warm
    Capture cap;
    traceInto(&cap);
    cap.on = true;
    frmHome* h = frmHome::open();
    settle();
    cap.on = false;
    delete h;
    const double t = benchkit::best(runs, [] {
        frmHome* w = frmHome::open();
        settle();
        delete w;
    });
    put("home.window", t);
    put("home.raw", rawBest(runs, cap));
    put("home.statements", cap.sql.size());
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
        g_lngContactID = next();
        frmContEntry* f = frmContEntry::ShowRecord();
        settle();
        f->close();
        delete f;
    }
    const double before = statusMb("VmRSS:");
    resetPeak();
    Capture cap;
    traceInto(&cap);
    cap.on = true;
    g_lngContactID = next();
    frmContEntry* first = frmContEntry::ShowRecord();
    settle();
    cap.on = false;
    const double peak = statusMb("VmHWM:");
    first->close();
    delete first;
    const double t = benchkit::best(runs, [&] {
        g_lngContactID = next();
        frmContEntry* f = frmContEntry::ShowRecord();
        settle();
        f->close();
        delete f;
    });
    put("record.window", t);
    put("record.raw", rawBest(runs, cap));
    put("record.hwm", peak);
    put("record.growth", peak - before);
    for (const QString& p : planProblems(cap.sql)) std::printf("plan record %s\n", qPrintable(p));
}

// Times one fill of the list for a view: to the first paint with rows, and to the end.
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
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && m_fill.firstScreen < 0 && m_model->rowCount() > 0) {
            m_fill.firstScreen = m_clock.nsecsElapsed() / 1e6;
            m_fill.atFirst = m_cap.mid(0, int(m_cap.sql.size()));
        }
        return false;
    }

private:
    QAbstractItemModel* m_model;
    const QElapsedTimer& m_clock;
    Fill& m_fill;
    Capture& m_cap;
};

Fill fillView(frmNames* w, const QString& view, Capture& cap) {
    Fill fill;
    QElapsedTimer clock;
    FirstPaint probe(w->lvResult->viewport(), w->lvResult->model(), clock, fill, cap);
    w->cboView->setCurrentIndex(w->cboView->findText(view));
    cap.clear();
    cap.on = true;
    clock.start();
    w->cboView_Click();
    settle();
    fill.full = clock.nsecsElapsed() / 1e6;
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
    double firstBest = 1e18, firstRaw = 1e18;
    for (int i = 0; i < runs; ++i) {
        const Fill f = fillView(w, "Default", cap);
        firstBest = std::min(firstBest, f.firstScreen);
        if (i == 0) firstRaw = rawBest(runs, f.atFirst);
    }
    put("list.first.window", firstBest);
    put("list.first.raw", firstRaw);
    // "All Contacts": first screen, the whole fill, memory, scrolling.
    double allFirst = 1e18, allFull = 1e18;
    Capture allSql, allFirstSql;
    for (int i = 0; i < runs; ++i) {
        const Fill f = fillView(w, "All Contacts", cap);
        allFirst = std::min(allFirst, f.firstScreen);
        allFull = std::min(allFull, f.full);
        if (i == 0) {
            allSql = cap.mid(0, int(cap.sql.size()));
            allFirstSql = f.atFirst;
        }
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
    // Scrolling: twenty jumps across the list, each painted; the slowest counts.
    QScrollBar* bar = w->lvResult->verticalScrollBar();
    cap.clear();
    cap.on = true;
    double worst = 0;
    for (int j = 1; j <= 20; ++j) {
        QElapsedTimer t;
        t.start();
        bar->setValue(int(qint64(bar->maximum()) * ((j * 7) % 20) / 19));
        w->lvResult->viewport()->repaint();
        settle();
        worst = std::max(worst, t.nsecsElapsed() / 1e6);
    }
    cap.on = false;
    put("list.scroll.window", worst);
    put("list.scroll.raw", cap.sql.isEmpty() ? 0 : rawBest(runs, cap) / 20);
    put("list.scroll.statements", cap.sql.size());
    delete w;
}

void partSearch(int runs) {
    int hits = 0;
    auto once = [&] {
        g_strNameSearchSQL = "Smith";
        frmNameSrchResult* w = frmNameSrchResult::ShowResults();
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
    put("search.window", benchkit::best(runs, once));
    put("search.raw", rawBest(runs, cap));
    put("search.hits", hits);
    for (int i = 0; i < cap.sql.size(); ++i) {
        const double ms = rawBest(runs, cap.mid(i, 1));
        if (ms >= 1) std::printf("slow search %.2f ms, %d rows: %s\n", ms, cap.rows[i], cap.sql[i].left(200).constData());
    }
    for (const QString& p : planProblems(cap.sql)) std::printf("plan search %s\n", qPrintable(p));
}

int runPart(const QString& part, const QString& dbFile, int runs, int contacts) {
    benchkit::Session session(dbFile, QDateTime(QDate(2026, 3, 9), QTime(10, 30)));
    g_blnAltColors = true;
    if (part == "home") partHome(runs);
    else if (part == "record") partRecord(runs, contacts);
    else if (part == "list") partList(runs);
    else if (part == "search") partSearch(runs);
    else return 2;
    std::fflush(stdout);
    return 0;
}

// ---- the parent ---------------------------------------------------------------------

QMap<QString, double> g_figures;
QStringList g_plans;

bool runChild(const QString& part, const QStringList& baseArgs) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), baseArgs + QStringList{"--part", part});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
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

// Runs the real program with --startup-time from a folder that holds the database; best of runs, in ms.
double startUp(const QString& folder, int runs, double* inside, double* afterSplash) {
    const QString program = QCoreApplication::applicationDirPath() + "/program/velkor";
    const QString exe = folder + "/velkor";
    QFile::remove(exe);
    if (::link(QFile::encodeName(program).constData(), QFile::encodeName(exe).constData()) != 0 && !QFile::copy(program, exe))
        return -1;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", folder + "/config");
    env.insert("XDG_RUNTIME_DIR", folder + "/runtime");
    QDir().mkpath(folder + "/config");
    QDir().mkpath(folder + "/runtime");
    QFile::setPermissions(folder + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    double best = 1e18;
    *inside = 1e18;
    *afterSplash = 1e18;
    for (int i = 0; i < runs + 1; ++i) {  // the first run warms the file cache
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::SeparateChannels);
        QElapsedTimer t;
        t.start();
        p.start(exe, {"--startup-time"});
        double at = -1;
        QByteArray out;
        while (at < 0 && p.waitForReadyRead(30000)) {
            out += p.readAllStandardOutput();
            if (out.contains("home page painted after")) at = t.nsecsElapsed() / 1e6;
        }
        if (!p.waitForFinished(30000)) p.kill();
        out += p.readAllStandardOutput();
        if (at < 0) {
            std::fprintf(stderr, "the program did not report its first paint:\n%s\n%s\n", out.constData(),
                         p.readAllStandardError().constData());
            return -1;
        }
        // "home page painted after N ms (splash closed after M ms)"
        const double own = out.mid(out.indexOf("painted after") + 14).split(' ').value(0).toDouble();
        const double splash = out.mid(out.indexOf("closed after") + 13).split(' ').value(0).toDouble();
        if (i > 0) {
            best = std::min(best, at);
            *inside = std::min(*inside, own);
            *afterSplash = std::min(*afterSplash, own - splash);
        }
    }
    QFile::remove(exe);
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    shell::registerAll();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
    if (args.has("--part")) return runPart(args.value("--part"), dbFile, runs, size.contacts);

    std::printf("%d contacts with ten history rows each\n", size.contacts);
    benchkit::ensureDatabase("scale-" + size.name, kGeneration, args.regen(),
                             [&](const QString& file) { generate(file, size.contacts); });
    const QString loadBefore = benchkit::loadAverage();
    const QStringList childArgs = {"--size", size.name, "--runs", QString::number(runs)};
    double inside = 0, afterSplash = 0;
    const double start = startUp(folder, std::min(runs, 3), &inside, &afterSplash);
    if (start < 0) return 1;
    for (const char* part : {"home", "record", "list", "search"})
        if (!runChild(part, childArgs)) return 1;
    const QString loadAfter = benchkit::loadAverage();

    const bool big = size.contacts >= 1000000;
    const double mb = QFileInfo(dbFile).size() / 1048576.0;
    std::printf("\nVelkor at scale: %d contacts, %.0f MB database; best of %d runs; load average %s before, %s after "
                "(8 cores shared)\n\n",
                size.contacts, mb, runs, qPrintable(loadBefore), qPrintable(loadAfter));
    std::printf("%-44s %10s %10s %8s %8s  %-22s %s\n", "operation", "before", "now", "raw", "ratio", "target", "");
    auto F = [](const char* k) { return g_figures.value(k, -1); };
    auto row = [](const char* what, const char* before, double now, double raw, const char* unit, double target,
                  const char* targetText) {
        const QString nowText = QString::number(now, 'f', 1) + unit;
        const QString rawText = raw >= 0 ? QString::number(raw, 'f', 1) : QString("-");
        const QString ratio = raw > 0 ? QString::number(now / raw, 'f', 1) : QString("-");
        const char* verdict = target <= 0 ? "" : benchkit::verdict(now < target);
        std::printf("%-44s %10s %10s %8s %8s  %-22s %s\n", what, before, qPrintable(nowText), qPrintable(rawText),
                    qPrintable(ratio), targetText, verdict);
    };
    const double homeRaw = F("home.raw");
    row("start-up, exec to the home page painted", big ? "3.7 s" : "2.5 s", start, homeRaw, " ms",
        big ? 1500 : 1000, big ? "< 1500 ms" : "< 1000 ms");
    std::printf("%-44s %10s %10s\n", "  of which inside the program", "", qPrintable(QString::number(inside, 'f', 1) + " ms"));
    // The splash stays its fixed two seconds before the main window's load begins, by design;
    // what follows it is the work start-up itself does.
    std::printf("%-44s %10s %10s\n", "  of which the splash (two seconds by design)", "",
                qPrintable(QString::number(inside - afterSplash, 'f', 1) + " ms"));
    std::printf("%-44s %10s %10s\n", "  of which after the splash, to the paint", "",
                qPrintable(QString::number(afterSplash, 'f', 1) + " ms"));
    row("home page open", big ? "2049 ms" : "393 ms", F("home.window"), homeRaw, " ms", big ? 150 : 100,
        big ? "< 150 ms" : "< 100 ms");
    row("contact record open", big ? "1384 ms" : "117 ms", F("record.window"), F("record.raw"), " ms", big ? 60 : 50,
        big ? "< 60 ms" : "< 50 ms");
    row("  record: peak memory (VmHWM)", big ? "242 MB" : "", F("record.hwm"), -1, " MB", 0, "");
    row("  record: growth while opening", "", F("record.growth"), -1, " MB", 16, "< 16 MB, any size");
    row("contact list, first screen (\"Default\")", big ? "2273 ms" : "221 ms", F("list.first.window"),
        F("list.first.raw"), " ms", big ? 200 : 100, big ? "< 200 ms" : "< 100 ms");
    row("contact list \"All Contacts\": first screen", "", F("list.all.first.window"), F("list.all.first.raw"), " ms",
        big ? 200 : 100, big ? "< 200 ms" : "< 100 ms");
    row("  \"All Contacts\" whole fill", big ? "48 s" : "4.6 s", F("list.all.full.window"), F("list.all.full.raw"),
        " ms", 0, "");
    row("  \"All Contacts\": peak memory (VmHWM)", big ? "2.1 GB" : "247 MB", F("list.all.hwm"), -1, " MB",
        big ? 300 : 100, big ? "< 300 MB" : "< 100 MB");
    row("  \"All Contacts\": scrolling, slowest jump", "", F("list.scroll.window"), F("list.scroll.raw"), " ms", 50,
        "< 50 ms (smooth)");
    row("name search \"Smith\"", big ? "78 ms" : "7 ms", F("search.window"), F("search.raw"), " ms", big ? 25 : 0,
        big ? "< 25 ms" : "");
    std::printf("\n(%d \"All Contacts\" rows; %d \"Smith\" matches. raw: the statements the window ran, replayed through "
                "the sqlite3 C API on the same connection; for start-up, the home page's.)\n",
                int(F("list.all.rows")), int(F("search.hits")));
    if (!g_plans.isEmpty()) {
        std::printf("\nStatements that read a whole large table without an index:\n");
        for (const QString& p : g_plans) std::printf("  %s\n", qPrintable(p));
    }
    return 0;
}
