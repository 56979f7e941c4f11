// The project windows on a large database: the project list's fill (each view)
// and the project query's, through the real windows, against the same
// statements run raw through the sqlite3 C API in the same process (captured
// with sqlite3_trace_v2 while the window filled and painted its first screen,
// then replayed, every column read as text). Prints a table; a row with a target
// ends "ok" or "MISSED". Not a test.
//
//   bench_projects [--regen] [--runs N]
//
// The database (20,000 projects, 100,000 contacts, a user-field value for
// every project and a relation to a contact for most) is generated once under
// <build>/bench-data/projects.
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <algorithm>
#include <cstdio>

#include "benchkit.h"
#include "shell/register.h"
#include "contacts/lists/contactlistview.h"
#include "foundation/modGeneral.h"
#include "foundation/recordset.h"
#include "foundation/schemaupgrade.h"
#include "foundation/seams.h"
#include "projects/frmProjQry.h"
#include "projects/frmProjects.h"

using namespace modGeneral;
using benchkit::execRaw;

namespace {
constexpr int kProjects = 20000, kContacts = 100000;
const char* kGeneration = "projects-v2";

// Projects "Project 00001" ... in a shuffled key order, 80 % Default, 15 % Hidden,
// 5 % Private, most with dates, status and type; contacts with names; one "Size"
// value per project and a relation to a contact for four projects in five.
void generate() {
    sqlite3* h = g_dbLocal.handle();
    execRaw(h, "PRAGMA journal_mode = OFF");
    execRaw(h, "PRAGMA synchronous = OFF");
    execRaw(h, "BEGIN");
    const QByteArray P = QByteArray::number(kProjects), C = QByteArray::number(kContacts);
    execRaw(h, "WITH RECURSIVE q(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM q WHERE i < " + C + ") "
               "INSERT INTO Contacts (ContID, CTYPE, FName, LName, FullName, ShownName, Setting) "
               "SELECT i, 'I', 'First' || i, 'Last' || (i % 977), 'First' || i || ' Last' || (i % 977), "
               "'Last' || (i % 977) || ', First' || i, CASE WHEN i % 10 < 8 THEN 'Default' ELSE 'Hidden' END FROM q");
    execRaw(h, "WITH RECURSIVE q(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM q WHERE i < " + P + ") "
               "INSERT INTO Projects (ProjID, PName, Status, PrjType, Setting, StartDate, EndDate, Budget) "
               "SELECT i, 'Project ' || printf('%05d', (i * 7919) % " + P + " + 1), "
               "CASE i % 5 WHEN 0 THEN 'Active' WHEN 1 THEN 'Pending' WHEN 2 THEN 'Complete' WHEN 3 THEN 'Closed' "
               "ELSE ' ' END, CASE i % 3 WHEN 0 THEN 'Build' WHEN 1 THEN 'Repair' ELSE 'Audit' END, "
               "CASE WHEN i % 20 < 16 THEN 'Default' WHEN i % 20 < 19 THEN 'Hidden' ELSE 'Private' END, "
               "CASE WHEN i % 7 = 0 THEN NULL ELSE date('2020-01-01', '+' || (i % 2000) || ' days') || ' 00:00:00' END, "
               "CASE WHEN i % 3 = 0 THEN NULL ELSE date('2020-06-01', '+' || (i % 2000) || ' days') || ' 00:00:00' END, "
               "'' || (i * 37 % 100000) FROM q");
    execRaw(h, "INSERT INTO PUserFields (Description) VALUES ('Size')");
    execRaw(h, "INSERT INTO PUserFields (Description) VALUES ('Owner')");
    execRaw(h, "INSERT INTO PUFldValues (fkProjID, fkUserFld, Value) SELECT ProjID, 'Size', '' || (ProjID % 100) "
               "FROM Projects");
    execRaw(h, "INSERT INTO PUFldValues (fkProjID, fkUserFld, Value) SELECT ProjID, 'Owner', 'Owner ' || (ProjID % 50) "
               "FROM Projects WHERE ProjID % 2 = 0");
    execRaw(h, "INSERT INTO RelateProject (fkProjID, fkContID, ContShowName) SELECT p.ProjID, c.ContID, c.ShownName "
               "FROM Projects p JOIN Contacts c ON c.ContID = (p.ProjID * 13) % " + C + " + 1 WHERE p.ProjID % 5 <> 0");
    execRaw(h, "COMMIT");
    execRaw(h, "ANALYZE");
}

// ---- capture and raw replay ------------------------------------------------------

struct Capture {
    QVector<QByteArray> sql;
    QVector<int> rows;
    QHash<void*, int> last;
    bool on = false;
    void clear() {
        sql.clear();
        rows.clear();
        last.clear();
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
    const char* text = static_cast<const char*>(x);
    if (text && text[0] == '-' && text[1] == '-') return 0;
    auto* st = static_cast<sqlite3_stmt*>(p);
    if (!sqlite3_stmt_readonly(st)) return 0;
    if (char* full = sqlite3_expanded_sql(st)) {
        cap->last.insert(p, int(cap->sql.size()));
        cap->sql << QByteArray(full);
        cap->rows << 0;
        sqlite3_free(full);
    }
    return 0;
}

// The statements on the same connection, as many rows of each as the window read.
void replay(const Capture& cap) {
    sqlite3* h = g_dbLocal.handle();
    volatile size_t sink = 0;
    for (int i = 0; i < cap.sql.size(); ++i) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, cap.sql[i].constData(), int(cap.sql[i].size()), &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "replay: %s\n  %s\n", sqlite3_errmsg(h), cap.sql[i].constData());
            std::exit(2);
        }
        const int cols = sqlite3_column_count(st);
        for (int r = 0; r < cap.rows[i] && sqlite3_step(st) == SQLITE_ROW; ++r)
            for (int c = 0; c < cols; ++c) {
                const unsigned char* t = sqlite3_column_text(st, c);
                sink = sink + (t ? size_t(sqlite3_column_bytes(st, c)) : 0);
            }
        sqlite3_finalize(st);
    }
}

// Plan lines that read a whole table without an index.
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

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Reads the cells of the rows the list shows, as its painting does (the drawing
// itself is left out: it is no database work and the raw side has none).
void firstScreen(ContactListView* lv) {
    const int shown = qMin(lv->rowCount(), lv->viewport()->height() / qMax(1, lv->rowHeight(0)) + 1);
    volatile size_t sink = 0;
    for (int r = 0; r < shown; ++r)
        for (int c = 0; c < 5; ++c) sink = sink + size_t(lv->cell(r, c).size());
}

struct Row {
    QString what;
    int rows = 0;
    double window = 0, raw = 0;
    // Held to twice its raw statements and 50 ms, as a window's fill: a query whose own
    // statements take near 10 ms cannot meet the 10 ms of a list read.
    bool plus = false;
};

}  // namespace

int main(int argc, char** argv) {
    shell::registerAll();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    int runs = 7;
    if (int i = int(args.indexOf("--runs")); i > 0 && i + 1 < args.size()) runs = std::max(1, args[i + 1].toInt());
    const bool regen = args.contains("--regen");

    const QString folder = QCoreApplication::applicationDirPath() + "/bench-data/projects";
    const QString dbFile = folder + "/Data/velkor.mdb";
    const QString marker = folder + "/Data/" + kGeneration;
    QDir().mkpath(folder + "/Data");
    QDir().mkpath(folder + "/Templates");
    seams::setAppPath(folder);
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
    g_blnAltColors = true;
    std::printf("Project windows benchmark: %d projects, %d contacts\n", kProjects, kContacts);
    std::printf("database %s (%s in %.1f s)\n\n", qPrintable(dbFile), generated ? "generated" : "reused",
                gen.elapsed() / 1000.0);

    Capture cap;
    sqlite3_trace_v2(g_dbLocal.handle(), SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, onTrace, &cap);
    QVector<QByteArray> allSql;
    QVector<Row> table;

    // The list window, shown at a working size: each fill to its first painted screen.
    auto* list = new frmProjects();
    list->resize(1280, 860);
    list->show();
    list->Form_Load();
    settle();
    for (const QString& view : {QStringLiteral("Default"), QStringLiteral("All Projects"), QStringLiteral("Hidden")}) {
        list->cboView->setCurrentIndex(list->cboView->findText(view));
        // The fill and the first screen's rows as the view asks for them when it paints.
        auto fill = [&] {
            list->cboView_Click();
            firstScreen(list->lvResult);
        };
        fill();  // warm
        cap.clear();
        cap.on = true;
        fill();
        cap.on = false;
        const Capture once = cap;
        allSql += once.sql;
        Row r{"project list \"" + view + "\"", list->lvResult->rowCount(), benchkit::best(runs, fill),
              benchkit::best(runs, [&] { replay(once); })};
        table << r;
    }
    delete list;

    // The query window: "Size" = 7 (one project in a hundred), "<" 5 (text order: about half).
    auto* qry = new frmProjQry();
    qry->resize(1280, 860);
    qry->show();
    qry->Form_Load();
    qry->cboUserDef->setCurrentIndex(qry->cboUserDef->findText("Size"));
    qry->cboUserDef_Click();
    settle();
    for (const auto& [op, value] : {std::pair{0, QStringLiteral("7")}, std::pair{1, QStringLiteral("5")}}) {
        qry->optWhere[op]->click();
        qry->cboValue->setEditText(value);
        auto run = [&] {
            qry->cboValue_KeyPress(13);
            firstScreen(qry->lvResult);
        };
        run();
        cap.clear();
        cap.on = true;
        run();
        cap.on = false;
        const Capture once = cap;
        allSql += once.sql;
        table << Row{QString("project query Size %1 %2").arg(qry->m_strOperator, value), qry->lvResult->rowCount(),
                     benchkit::best(runs, run), benchkit::best(runs, [&] { replay(once); }), true};
    }
    delete qry;

    std::printf("Times are the best of %d runs, to the first screen of rows. window: the real window's fill\n"
                "(its queries, the keys, the first screen's rows read as its painting reads them); raw: the same statements\n"
                "through the sqlite3 C API, as many rows of each, every column read as text.\n\n",
                runs);
    std::printf("%-34s %7s %11s %9s %7s   %s\n", "fill", "rows", "window (ms)", "raw (ms)", "ratio", "target");
    for (const Row& r : table) {
        const double ratio = r.raw > 0 ? r.window / r.raw : 0;
        // A list read whose raw statements take under 25 ms is held to 10 ms, not a ratio.
        const bool ok = r.plus ? r.window <= 2 * r.raw + 50 : benchkit::withinTarget(r.window, r.raw, 2.0, 10);
        const QString target = r.plus ? QStringLiteral("<= 2x raw + 50 ms") : benchkit::targetText(2, 10);
        std::printf("%-34s %7d %11.2f %9.2f %7.2f   %s: %s\n", qPrintable(r.what), r.rows, r.window, r.raw, ratio,
                    qPrintable(target), ok ? "ok" : "MISSED");
    }
    const QStringList problems = planProblems(allSql);
    std::printf("\nQuery plans (EXPLAIN QUERY PLAN): every statement on an index: %s\n",
                problems.isEmpty() ? "ok" : "MISSED");
    for (const QString& p : problems) std::printf("  %s\n", qPrintable(p));
    g_dbLocal.close();
    return 0;
}
