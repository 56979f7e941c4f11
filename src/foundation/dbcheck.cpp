#include "foundation/dbcheck.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QVector>
#include <QWaitCondition>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <utility>
#include <vector>

#include "foundation/fileio.h"
#include "foundation/keptcounts.h"
#include "foundation/locks.h"
#include "foundation/modGeneral.h"
#include "foundation/schemaupgrade.h"
#include "foundation/seams.h"

namespace modGeneral {

namespace {

const QString kRestoreHint = QStringLiteral("Please restore your last backup: File > Database Utilities > Restore Data ...");

bool g_damageReported = false;

struct CheckState {
    QThread* thread = nullptr;
    QMutex mutex;
    QWaitCondition changed;  // the hold, a stop or a save asking
    dao::Database conn;      // the checking connection, while the check runs
    bool stopping = false;
    // Read by SQLite's progress handler on the checking thread: a stop asked for before
    // a slice's statement runs would be lost on sqlite3_interrupt alone.
    std::atomic<bool> stop{false};
    // The program's own save waits for the slice being read: it ends, and is read again
    // once the save has its lock.
    std::atomic<bool> giveWay{false};
    // Reading through SQLite alone (a file in WAL mode): the program's save does not wait
    // for a reader, and the read is not ended for it.
    std::atomic<bool> throughSqlite{false};
    QElapsedTimer asked;  // since the save last asked (under the mutex)
    CheckHold hold = CheckHold::None;
    bool held = false;
    CheckHold heldAt = CheckHold::None;
    std::atomic<int> slices{0};
    std::atomic<qint64> mostRead{0};  // the most bytes one slice read
    std::atomic<qint64> bytes{0};     // the bytes all slices read
    QString reading;                  // the table whose rows are being read, more to come (under the mutex)
};

int stopRequested(void* state) {
    auto* s = static_cast<CheckState*>(state);
    return s->stop.load() || (s->giveWay.load() && !s->throughSqlite.load()) ? 1 : 0;
}
CheckState& checkState() {
    static CheckState s;
    return s;
}

struct CheckResult {
    bool ok = true;
    bool stopped = false;  // the program ended it: no finding either way
    bool damaged = false;  // a finding, not a failure to look (file gone, stopped)
    int number = vberr::PathFileAccess;  // of a failure to look: the file not checked now
    QString problem;
    QStringList mends;  // kept counts set right
};

bool samePath(const QString& a, const QString& b) {
    return !a.isEmpty() && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

}  // namespace

QString DamagedDatabaseText(const QString& path) {
    return "The database file '" + QDir::toNativeSeparators(path) + "' is damaged.\n" + kRestoreHint;
}

void ResetDamageReport() { g_damageReported = false; }

void ReportDamagedDatabase(const QString& path) {
    if (g_damageReported) return;
    g_damageReported = true;
    SetBusyCursor(false);
    MsgBox(DamagedDatabaseText(path), vbCritical | vbOKOnly, kAppTitle);
}

void WatchForDamage() {
    dao::setDamageHandler([](const QString& path) {
        // Raised inside a query, perhaps on another thread: the message waits for the
        // window thread and for the failing handler to have reported its own error.
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        QMetaObject::invokeMethod(
            app,
            [path] {
                // The database in use, by its own path: g_strDBPath may name an import source.
                const QString inUse = g_dbLocal.isOpen() ? g_dbLocal.path() : AppPath() + "/Data/velkor.mdb";
                if (samePath(path, inUse)) ReportDamagedDatabase(path);
            },
            Qt::QueuedConnection);
    });
}

namespace {

enum class Check { Ok, Foreign, InUse };

// CheckOpenedDatabase's look at the open file; a file another program holds is closed
// and its in-use error logged and handed back in `inUse`.
Check checkOpened(std::optional<VbError>& inUse) {
    const QString path = g_dbLocal.path();
    QStringList missing;
    try {
        missing = MissingBaseTables(g_dbLocal);
    } catch (const VbError& e) {
        if (e.number != vberr::Locked) throw;
        // Another program holds the file: in use, neither damaged nor foreign. Nothing of
        // the start-up can be done with it.
        g_dbLocal.close();
        g_dbLocal = dao::Database();
        try {
            dao::raiseFileInUse(path);
        } catch (const VbError& held) {
            LogErrors("modGeneral.CheckOpenedDatabase", held.number, held.description);
            inUse = held;
        }
        return Check::InUse;
    }
    if (!missing.isEmpty()) {
        // Closed before anything (the upgrade above all) writes into another program's file.
        g_dbLocal.close();
        g_dbLocal = dao::Database();
        const QString text = NotVelkorDatabaseText(path, missing);
        LogErrors("modGeneral.CheckOpenedDatabase", vberr::NotADatabase, text);
        MsgBox(text + "\nNothing was written to it. " + kRestoreHint, vbCritical | vbOKOnly, kAppTitle);
        return Check::Foreign;
    }
    const QString folder = QFileInfo(path).absolutePath();
    QString reason;
    if (g_dbLocal.isReadOnly() || !fileio::canWrite(path))
        reason = "the file '" + QDir::toNativeSeparators(path) + "' is write-protected";
    else if (!fileio::canWrite(folder))
        reason = "its folder '" + QDir::toNativeSeparators(folder) + "' is write-protected";
    if (!reason.isEmpty()) {
        // Read-only from the start: every change fails at once rather than half-way.
        try {
            dao::Database ro = dao::Database::openReadOnly(path);
            g_dbLocal.close();
            g_dbLocal = ro;
        } catch (const std::exception& e) {
            LogErrors("modGeneral.CheckOpenedDatabase", ErrNumber(e), ErrDescription(e));
        }
        MsgBox("Changes to the database cannot be saved: " + reason +
                   ".\nVelkor Contact Manager goes on with the database open for reading only.",
               vbExclamation | vbOKOnly, kAppTitle);
    }
    return Check::Ok;
}

}  // namespace

bool CheckOpenedDatabase() {
    if (!g_dbLocal.isOpen()) return true;  // OpenLocalDB has said why
    std::optional<VbError> inUse;
    const Check check = checkOpened(inUse);
    if (inUse) ShowError(*inUse);
    return check == Check::Ok;
}

StartupDatabase OpenDatabaseAtStartup() {
    for (;;) {
        // Each try is an action of its own: it waits for the other program once.
        const dao::ActionScope attempt;
        std::optional<VbError> inUse;
        try {
            OpenLocalDBRaising();
        } catch (const std::exception& e) {
            LogErrors("modGeneral.OpenLocalDB", ErrNumber(e), ErrDescription(e));
            if (ErrNumber(e) != vberr::FileInUse) {
                ShowError(ErrNumber(e), ErrDescription(e));
                return StartupDatabase::Continue;
            }
            inUse = VbError(ErrNumber(e), ErrDescription(e));
        }
        if (!inUse) {
            const Check check = checkOpened(inUse);
            if (check == Check::Ok) return StartupDatabase::Continue;
            if (check == Check::Foreign) return StartupDatabase::Stop;
        }
        SetBusyCursor(false);
        if (MsgBox(ErrorText(inUse->number, inUse->description), vbRetryCancel, kAppTitle) != vbRetry)
            return StartupDatabase::Cancelled;
    }
}

namespace {

// A slice ended by the program: a stop, or a save it gave way to.
struct Interrupted {
    bool stop;
};
// A finding about the file, or a failure to look at it.
struct Finding {
    QString problem;
    bool damaged;
};

// ---- the file's pages, read from the file itself ----------------------------------------

// What a page is to the page that names it.
enum class PageKind : quint8 { None, Root, Table, Index, Overflow, Trunk, FreeLeaf };

struct PageRef {
    quint32 page = 0;
    quint32 from = 0;  // the page naming it; 0: the file's header or its schema
    PageKind kind = PageKind::None;
    quint32 left = 0;  // an overflow chain's pages from this one on
    quint32 root = 0;  // the b-tree it belongs to (0: the free list)
};

quint32 be16(const uchar* p) { return quint32(p[0]) << 8 | p[1]; }
// The page size the file's header gives (1 stands for 65536).
quint32 pageSizeIn(const uchar* header) { return be16(header + 16) == 1 ? 65536 : be16(header + 16); }
quint32 be32(const uchar* p) { return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]; }

// A varint at `p`, read no further than `end`; false when it runs past.
bool varint(const uchar*& p, const uchar* end, quint64* v) {
    quint64 x = 0;
    for (int i = 0; i < 9; ++i) {
        if (p >= end) return false;
        const uchar b = *p++;
        if (i == 8) {
            *v = x << 8 | b;
            return true;
        }
        x = x << 7 | (b & 0x7f);
        if (!(b & 0x80)) {
            *v = x;
            return true;
        }
    }
    return false;
}

// What page `at` (its bytes `b`) names, into `refs`; what is wrong with it, if anything.
// The same rules as SQLite's own check of a b-tree page, its cells and overflow chains and
// the free list's trunk pages.
QString readPage(const uchar* b, const PageRef& at, quint32 usable, quint32 pages, QVector<PageRef>* refs) {
    refs->clear();
    const QString on = QStringLiteral("Page %1: ").arg(at.page);
    auto name = [&](quint32 page, PageKind kind, quint32 left, quint32 root) -> bool {
        if (page < 1 || page > pages) return false;
        refs->append(PageRef{page, at.page, kind, left, root});
        return true;
    };
    auto invalid = [&](quint32 page) { return on + QStringLiteral("invalid page number %1").arg(page); };
    switch (at.kind) {
    case PageKind::FreeLeaf:
    case PageKind::None:
        return {};
    case PageKind::Overflow: {
        const quint32 next = be32(b);
        if (at.left > 1) {
            if (next == 0) return on + QStringLiteral("overflow list length is short by %1 pages").arg(at.left - 1);
            if (!name(next, PageKind::Overflow, at.left - 1, at.root)) return invalid(next);
        } else if (next != 0) {
            return on + QStringLiteral("overflow list goes on past its payload");
        }
        return {};
    }
    case PageKind::Trunk: {
        const quint32 next = be32(b), n = be32(b + 4);
        if (n > usable / 4 - 2) return on + QStringLiteral("free-list leaf count too big (%1)").arg(n);
        for (quint32 i = 0; i < n; ++i) {
            const quint32 leaf = be32(b + 8 + 4 * i);
            if (!name(leaf, PageKind::FreeLeaf, 0, 0)) return invalid(leaf);
        }
        if (next != 0 && !name(next, PageKind::Trunk, 0, 0)) return invalid(next);
        return {};
    }
    case PageKind::Root:
    case PageKind::Table:
    case PageKind::Index:
        break;
    }
    const quint32 hdr = at.page == 1 ? 100 : 0;
    const uchar type = b[hdr];
    const bool table = type == 5 || type == 13, index = type == 2 || type == 10;
    if ((!table && !index) || (at.kind == PageKind::Table && !table) || (at.kind == PageKind::Index && !index))
        return on + QStringLiteral("not a page of its b-tree (type %1)").arg(type);
    const PageKind children = table ? PageKind::Table : PageKind::Index;
    const quint32 root = at.kind == PageKind::Root ? at.page : at.root;
    const bool leaf = type == 10 || type == 13;
    const quint32 cells = be16(b + hdr + 3);
    const quint32 head = hdr + (leaf ? 8 : 12);
    if (head + 2 * cells > usable) return on + QStringLiteral("%1 cells do not fit").arg(cells);
    // The cells' content area, and the free blocks in it, as SQLite takes them apart.
    const quint32 top = be16(b + hdr + 5) == 0 ? 65536 : be16(b + hdr + 5);
    const quint32 firstCell = std::max(top, head + 2 * cells);
    // Each cell's and free block's bytes [first, last], to find bytes used twice and the
    // fragments' count.
    thread_local std::vector<std::pair<quint32, quint32>> used;
    used.clear();
    {
        quint64 free = quint64(b[hdr + 7]) + top;
        quint32 pc = be16(b + hdr + 1), next = 0, size = 0;
        if (pc > 0) {
            if (pc < top) return on + QStringLiteral("free space corruption");
            for (;;) {
                if (pc > usable - 4) return on + QStringLiteral("free space corruption");
                next = be16(b + pc);
                size = be16(b + pc + 2);
                free += size;
                used.emplace_back(pc, pc + size - 1);
                if (next <= pc + size + 3) break;
                pc = next;
            }
            if (next > 0 || pc + size > usable) return on + QStringLiteral("free space corruption");
        }
        if (free > usable || free < head + 2 * cells) return on + QStringLiteral("free space corruption");
    }
    // SQLite's limits of a cell kept on its page.
    const quint64 maxLocal = table ? usable - 35 : (usable - 12) * 64 / 255 - 23;
    const quint64 minLocal = (usable - 12) * 32 / 255 - 23;
    const uchar* end = b + usable;
    bool haveKey = false;
    quint64 lastKey = 0;
    for (quint32 i = 0; i < cells; ++i) {
        const quint32 off = be16(b + head + 2 * i);
        if (off < firstCell || off > usable - 4) return on + QStringLiteral("cell %1 out of range").arg(i);
        const uchar* p = b + off;
        if (!leaf) {
            const quint32 child = be32(p);
            if (!name(child, children, 0, root)) return invalid(child);
            p += 4;
        }
        quint64 payload = 0, key = 0;
        if (type == 5) {
            if (!varint(p, end, &key)) return on + QStringLiteral("cell %1 out of range").arg(i);
        } else {
            if (!varint(p, end, &payload)) return on + QStringLiteral("cell %1 out of range").arg(i);
            if (type == 13 && !varint(p, end, &key)) return on + QStringLiteral("cell %1 out of range").arg(i);
        }
        if (table) {
            if (haveKey && qint64(key) <= qint64(lastKey))
                return on + QStringLiteral("rowid %1 out of order").arg(qint64(key));
            haveKey = true;
            lastKey = key;
        }
        if (type == 5) {
            used.emplace_back(off, quint32(p - b) - 1);
            continue;
        }
        quint64 local = payload;
        if (payload > maxLocal) {
            const quint64 k = minLocal + (payload - minLocal) % (usable - 4);
            local = k <= maxLocal ? k : minLocal;
        }
        // A cell takes at least 4 bytes.
        const quint64 size = std::max<quint64>(quint64(p - b) + local + (local < payload ? 4 : 0) - off, 4);
        if (off + size > usable) return on + QStringLiteral("cell %1 extends past the page").arg(i);
        used.emplace_back(off, quint32(off + size - 1));
        if (local < payload) {
            const quint32 first = be32(p + local);
            const quint32 chain = quint32((payload - local + usable - 5) / (usable - 4));
            if (!name(first, PageKind::Overflow, chain, root)) return invalid(first);
        }
    }
    if (!leaf) {
        const quint32 right = be32(b + hdr + 8);
        if (!name(right, children, 0, root)) return invalid(right);
    }
    // No byte in two cells or free blocks; the bytes in neither, from the content area's
    // start to the page's usable end, are the fragments the header counts.
    std::sort(used.begin(), used.end());
    quint32 last = top - 1, fragments = 0;
    for (const auto& [first, lastByte] : used) {
        if (first <= last) return on + QStringLiteral("multiple uses for byte %1").arg(first);
        fragments += first - last - 1;
        last = lastByte;
    }
    fragments += usable - last - 1;
    if (fragments != b[hdr + 7])
        return on + QStringLiteral("fragmentation of %1 bytes reported as %2").arg(fragments).arg(b[hdr + 7]);
    return {};
}

// Reads the file in slices, each its own read, on the checking connection: first every
// page of it (as SQLite's own quick_check: each b-tree, overflow chain and the free list,
// every page named once), then every row of each table, the rows the file counts compared
// with the counts it keeps.
class SlicedCheck {
public:
    // `wal`: the file stayed in WAL mode when the program opened it.
    SlicedCheck(sqlite3* h, CheckState& st, const QString& path, bool wal) : m_h(h), m_st(st), m_path(path), m_wal(wal) {}

    // Runs the check to its end; raises Interrupted{stop}, Finding, or the lock.
    void run() {
        sqlite3_exec(m_h, "PRAGMA cell_size_check = ON", nullptr, nullptr, nullptr);
        if (sqlite3_file_control(m_h, "main", SQLITE_FCNTL_FILE_POINTER, &m_file) != SQLITE_OK || !m_file ||
            !m_file->pMethods)
            throw Finding{QStringLiteral("the file is not open"), false};
        // The pages are read from the file itself only in the rollback journal's mode, where
        // the read lock keeps the file as SQLite has it; in WAL mode SQLite checks them.
        if (!m_wal) {
            try {
                wholeFile();
            } catch (const InWal&) {
                m_wal = true;
            }
        }
        if (m_wal) quickCheck();
        QList<Table> tables;
        slice([&] { tables = plan(); });
        for (const Table& t : tables) rows(t);
        // Counts whose tables were written all through their reading: counted at once
        // where that is short.
        for (const Unconfirmed& u : m_unconfirmed) countAtOnce(u);
    }

    QStringList mends() const { return m_mends; }

private:
    // The read one slice holds, as a rule: short for another program's write, long enough
    // that the slices' own cost (each a read of its own) stays small.
    static constexpr qint64 kSliceMs = 10;
    static constexpr qint64 kSliceBytes = 2 << 20;  // the most one slice reads, as a rule
    static constexpr int kLeastPages = 16;             // each slice's share, whatever the machine's speed
    static constexpr int kPasses = 3;                  // whole-file reads a changing file is given
    static constexpr int kSuspects = 32;               // findings of a changing file looked at again
    static constexpr qint64 kCountAtOnceBytes = 1 << 20;  // a table counted in one short write

    struct Table {
        QString name;
        QStringList columns;
        QList<const keptcounts::Count*> counts;
    };
    struct Unconfirmed {
        const keptcounts::Count* count;
    };

    static QString quoted(const QString& name) { return '"' + QString(name).replace('"', "\"\"") + '"'; }

    // A statement of the check: SQLite's answer, as a finding when the file is at fault.
    struct Stmt {
        sqlite3_stmt* st = nullptr;
        ~Stmt() { sqlite3_finalize(st); }
    };
    [[noreturn]] void fail(int rc) {
        if (m_st.stop) throw Interrupted{true};
        if ((rc & 0xff) == SQLITE_INTERRUPT) throw Interrupted{false};
        if (dao::isLock(rc)) dao::raiseLocked();
        const QString msg = QString::fromUtf8(sqlite3_errmsg(m_h));
        // Damage is what SQLite calls damage. A read that failed (a shared folder's
        // connection lost a moment), a hot journal a read-only connection may not roll
        // back, a statement SQLite would not take (a table dropped meanwhile): the file is
        // not checked now.
        const int base = rc & 0xff;
        const bool damaged = base == SQLITE_CORRUPT || base == SQLITE_NOTADB;
        throw Finding{msg + QStringLiteral(" (%1)").arg(rc), damaged};
    }
    void prepare(Stmt& s, const QString& sql) {
        const int rc = sqlite3_prepare_v2(m_h, sql.toUtf8().constData(), -1, &s.st, nullptr);
        if (rc != SQLITE_OK) fail(rc);
    }
    bool step(Stmt& s) {
        const int rc = sqlite3_step(s.st);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        fail(rc);
    }
    void exec(const char* sql) {
        Stmt s;
        prepare(s, QString::fromLatin1(sql));
        while (step(s)) {
        }
    }
    qint64 number(const QString& sql, const QString& bound = QString(), bool* found = nullptr) {
        Stmt s;
        prepare(s, sql);
        if (!bound.isNull()) sqlite3_bind_text(s.st, 1, bound.toUtf8().constData(), -1, SQLITE_TRANSIENT);
        const bool row = step(s) && sqlite3_column_type(s.st, 0) != SQLITE_NULL;
        if (found) *found = row;
        return row ? sqlite3_column_int64(s.st, 0) : 0;
    }
    void reading(const QString& table) {
        QMutexLocker lock(&m_st.mutex);
        m_st.reading = table;
    }
    // Between two pages read: a stop or a save asking ends the slice.
    void giveWayIfAsked() {
        if (m_st.stop) throw Interrupted{true};
        if (m_st.giveWay) throw Interrupted{false};
    }

    // One read: `read` between BEGIN and COMMIT. Given way to a save, it waits until the
    // save has had its lock, then reads the slice again.
    template <typename Read>
    void slice(const Read& read) {
        for (;;) {
            if (m_st.stop) throw Interrupted{true};
            m_st.slices++;
            m_read = 0;
            try {
                exec("BEGIN");
                read();
                holdAt(CheckHold::InSlice);
                exec("COMMIT");
            } catch (...) {
                m_st.bytes += m_read;
                sqlite3_exec(m_h, "ROLLBACK", nullptr, nullptr, nullptr);
                bool again = false;
                try {
                    throw;
                } catch (const Interrupted& i) {
                    if (i.stop || m_st.stop) throw Interrupted{true};
                    again = true;
                }
                if (again) {
                    waitForTheSave();
                    continue;
                }
            }
            m_st.bytes += m_read;
            if (m_read > m_st.mostRead) m_st.mostRead = m_read;
            holdAt(CheckHold::BetweenSlices);
            return;
        }
    }
    // Whether the slice has had its share: its bytes, or its time once it has read a little.
    bool sliceFull(const Stopwatch& took, qint64 least) const {
        return m_read >= kSliceBytes || (m_read >= least && took.elapsed() >= kSliceMs);
    }

    // The save asks on each turn of its wait; it has its lock once it stops asking.
    void waitForTheSave() {
        QMutexLocker lock(&m_st.mutex);
        while (!m_st.stop && m_st.asked.isValid() && m_st.asked.elapsed() < 30) m_st.changed.wait(&m_st.mutex, 5);
        m_st.giveWay = false;
        if (m_st.stop) throw Interrupted{true};
    }

    void holdAt(CheckHold at) {
        QMutexLocker lock(&m_st.mutex);
        while (m_st.hold == at && !m_st.stop && !m_st.giveWay) {
            m_st.held = true;
            m_st.heldAt = at;
            m_st.changed.wait(&m_st.mutex, 5);
        }
        m_st.held = false;
        if (m_st.stop) throw Interrupted{true};
        if (m_st.giveWay) throw Interrupted{false};
    }

    // ---- the whole file ----

    // The file's header as the slice's read transaction has it (the file cannot change
    // under it), and SQLite's count of other connections' commits.
    struct Header {
        quint32 firstTrunk = 0, freeCount = 0, pageSize = 0, usable = 0, pages = 0;
        qint64 version = 0;    // PRAGMA data_version: moves at every commit of another connection
        bool vacuums = false;  // auto-vacuum: pointer-map pages
        bool changedSince(const Header& h) const { return version != h.version || pages != h.pages; }
    };
    // The file is in WAL mode: its newest pages are in the -wal, which only SQLite reads.
    struct InWal {};
    void readRaw(qint64 offset, int n, uchar* into) {
        const int rc = m_file->pMethods->xRead(m_file, into, n, offset);
        m_read += n;
        // A short read leaves zeros: the page is found wrong. A read that failed tells
        // nothing about the file.
        if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)
            throw Finding{QStringLiteral("the file could not be read at %1 (%2)").arg(offset).arg(rc), false};
    }
    Header header() {
        Header h;
        h.pages = quint32(number(QStringLiteral("PRAGMA main.page_count")));  // takes the read lock
        // Asked inside the read: no program can change the file's mode while it is held.
        if (inWal()) throw InWal{};
        h.version = number(QStringLiteral("PRAGMA main.data_version"));
        uchar b[100];
        readRaw(0, 100, b);
        h.firstTrunk = be32(b + 32);
        h.freeCount = be32(b + 36);
        h.pageSize = pageSizeIn(b);
        h.usable = h.pageSize - b[20];
        h.vacuums = be32(b + 52) != 0;
        if (h.pageSize < 512 || h.usable < 480) throw Finding{QStringLiteral("the file's header is damaged"), true};
        return h;
    }
    bool unused(quint32 page) const {
        // The page holding SQLite's lock bytes, and auto-vacuum's pointer maps, are never named.
        if (page == quint32(0x40000000 / m_hd.pageSize + 1)) return true;
        if (!m_hd.vacuums || page < 2) return false;
        const quint32 per = m_hd.usable / 5 + 1;
        quint32 map = (page - 2) / per * per + 2;
        if (map == quint32(0x40000000 / m_hd.pageSize + 1)) ++map;
        return page == map;
    }

    // What one reading of the whole file found (pages named twice, pages wrong): certain
    // when the file did not change while it was read, looked at again when it did.
    struct Suspect {
        QString text;
        quint32 page = 0;  // a page found wrong (0: a page named twice)
        quint32 first = 0, second = 0, twice = 0;  // the two pages naming `twice`
    };
    struct Walk {
        bool changed = false;
        QVector<quint8> named;
        QVector<PageRef> ref;  // each page as first named
        QVector<PageRef> todo;
        quint32 free = 0;  // free-list pages named
        QList<Suspect> suspects;
        QHash<quint32, qint64> treeBytes;  // each b-tree's pages, overflow included
        QSet<quint32> roots;
    };

    void grow(quint32 pages) {
        if (quint32(m_walk.named.size()) <= pages) {
            m_walk.named.resize(pages + 1);
            m_walk.ref.resize(pages + 1);
        }
    }
    void name(const PageRef& r) {
        Walk& w = m_walk;
        if (r.page >= quint32(w.named.size())) return;  // checked against the page count already
        if (w.named[r.page]) {
            if (w.named[r.page] < 2 && w.suspects.size() < kSuspects)
                w.suspects << Suspect{QStringLiteral("2nd reference to page %1").arg(r.page), 0, w.ref[r.page].from, r.from, r.page};
            w.named[r.page] = 2;
            return;
        }
        w.named[r.page] = 1;
        w.ref[r.page] = r;
        if (r.kind == PageKind::Trunk || r.kind == PageKind::FreeLeaf) ++w.free;
        if (r.kind != PageKind::FreeLeaf) w.todo.append(r);
    }
    // The walk's tables of pages, taken before the read that starts it: at a million pages
    // they are tens of megabytes, whose first touch must not hold the file. Sized from the
    // file as SQLite has it now, in a read of its own (the walk grows them if the file grew).
    void makeRoom() {
        const std::optional<qint64> pages = value(m_h, QStringLiteral("PRAGMA main.page_count"));
        if (pages && *pages > 0 && *pages < std::numeric_limits<int>::max() / 2) grow(quint32(*pages));
    }
    // Whether SQLite reads the file through a -wal, in the read under way.
    bool inWal() {
        Stmt s;
        prepare(s, QStringLiteral("PRAGMA main.journal_mode"));
        return step(s) && qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(s.st, 0)), "wal") == 0;
    }
    void startWalk() {
        // A new walk keeps the tables of pages; a page's entry in `ref` counts only while
        // the page is named in this walk.
        Walk fresh;
        fresh.named = std::move(m_walk.named);
        fresh.ref = std::move(m_walk.ref);
        std::fill(fresh.named.begin(), fresh.named.end(), quint8(0));
        m_walk = std::move(fresh);
        m_hd = header();
        grow(m_hd.pages);
        Stmt roots;
        prepare(roots, QStringLiteral("SELECT rootpage FROM main.sqlite_schema WHERE rootpage > 0"));
        QVector<PageRef> first{PageRef{1, 0, PageKind::Root, 0, 1}};
        m_walk.roots.insert(1);
        while (step(roots)) {
            const quint32 root = quint32(sqlite3_column_int64(roots.st, 0));
            m_walk.roots.insert(root);
            first.append(PageRef{root, 0, PageKind::Root, 0, root});
        }
        if (m_hd.firstTrunk) first.append(PageRef{m_hd.firstTrunk, 0, PageKind::Trunk, 0, 0});
        // The free list last: read first from the stack.
        for (const PageRef& r : first) {
            if (r.page < 1 || r.page > m_hd.pages) throw Finding{QStringLiteral("invalid root page %1").arg(r.page), true};
            name(r);
        }
    }
    // Pages read until the slice has had its share.
    void walkOn() {
        const Header now = header();
        if (now.changedSince(m_hd)) m_walk.changed = true;
        grow(now.pages);
        Stopwatch took;
        took.start();
        QByteArray buf(int(m_hd.pageSize), Qt::Uninitialized);
        auto* b = reinterpret_cast<uchar*>(buf.data());
        QVector<PageRef> refs;
        while (!m_walk.todo.isEmpty() && !sliceFull(took, kLeastPages * qint64(m_hd.pageSize))) {
            giveWayIfAsked();
            const PageRef r = m_walk.todo.takeLast();
            readRaw(qint64(r.page - 1) * m_hd.pageSize, int(m_hd.pageSize), b);
            if (r.root) m_walk.treeBytes[r.root] += m_hd.pageSize;
            const QString wrong = readPage(b, r, m_hd.usable, now.pages, &refs);
            if (!wrong.isEmpty()) {
                if (m_walk.suspects.size() < kSuspects) m_walk.suspects << Suspect{wrong, r.page};
                continue;
            }
            for (const PageRef& c : refs) name(c);
        }
    }

    // Whether `page` is named as the walk found it, now: each page on its way from a root
    // (or the header's free list) names the next, as the same kind of page.
    bool stillNamed(quint32 page, const QSet<quint32>& roots, quint32 firstTrunk, quint32 pages) {
        QByteArray buf(int(m_hd.pageSize), Qt::Uninitialized);
        auto* b = reinterpret_cast<uchar*>(buf.data());
        QVector<PageRef> refs;
        for (int depth = 0; depth < m_walk.ref.size() && page; ++depth) {  // a long value's chain is long
            if (!m_walk.named.value(int(page))) return false;
            const PageRef r = m_walk.ref.value(int(page));
            if (r.page != page) return false;
            if (r.from == 0) return r.kind == PageKind::Trunk ? firstTrunk == page : roots.contains(page);
            const PageRef parent = m_walk.ref.value(int(r.from));
            readRaw(qint64(parent.page - 1) * m_hd.pageSize, int(m_hd.pageSize), b);
            if (!readPage(b, parent, m_hd.usable, pages, &refs).isEmpty()) return false;
            const bool there = std::any_of(refs.cbegin(), refs.cend(), [&](const PageRef& c) {
                return c.page == page && c.kind == r.kind && c.left == r.left;
            });
            if (!there) return false;
            page = r.from;
        }
        return page == 0;
    }
    // A finding of a changing file, looked at again in one read: true when it stands.
    bool stands(const Suspect& s) {
        const Header now = header();
        QSet<quint32> roots{1};
        Stmt list;
        prepare(list, QStringLiteral("SELECT rootpage FROM main.sqlite_schema WHERE rootpage > 0"));
        while (step(list)) roots.insert(quint32(sqlite3_column_int64(list.st, 0)));
        if (s.page) {
            if (!stillNamed(s.page, roots, now.firstTrunk, now.pages)) return false;
            QByteArray buf(int(m_hd.pageSize), Qt::Uninitialized);
            QVector<PageRef> refs;
            readRaw(qint64(s.page - 1) * m_hd.pageSize, int(m_hd.pageSize), reinterpret_cast<uchar*>(buf.data()));
            return !readPage(reinterpret_cast<uchar*>(buf.data()), m_walk.ref.value(int(s.page)), m_hd.usable, now.pages, &refs)
                        .isEmpty();
        }
        // A page named twice: both pages naming it still do, and both are still in the file.
        QByteArray buf(int(m_hd.pageSize), Qt::Uninitialized);
        auto* b = reinterpret_cast<uchar*>(buf.data());
        QVector<PageRef> refs;
        for (quint32 by : {s.first, s.second}) {
            if (by == 0) {
                if (!roots.contains(s.twice) && now.firstTrunk != s.twice) return false;
                continue;
            }
            if (!stillNamed(by, roots, now.firstTrunk, now.pages)) return false;
            readRaw(qint64(by - 1) * m_hd.pageSize, int(m_hd.pageSize), b);
            if (!readPage(b, m_walk.ref.value(int(by)), m_hd.usable, now.pages, &refs).isEmpty()) return false;
            if (std::none_of(refs.cbegin(), refs.cend(), [&](const PageRef& c) { return c.page == s.twice; })) return false;
        }
        return true;
    }

    // A file in WAL mode: SQLite's own quick_check, in one read. A reader of a WAL file keeps
    // no other program waiting (a write goes on beside it), so the read is not sliced; the
    // program's own save does not wait for it either.
    void quickCheck() {
        struct Through {
            CheckState& st;
            explicit Through(CheckState& s) : st(s) { st.throughSqlite = true; }
            ~Through() { st.throughSqlite = false; }
        } through(m_st);
        slice([&] {
            Stmt s;
            prepare(s, QStringLiteral("PRAGMA main.quick_check(1)"));
            while (step(s)) {
                const QString said = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.st, 0)));
                if (said != QLatin1String("ok")) throw Finding{said, true};
            }
        });
    }

    // Every page of the file named once, by a b-tree, an overflow chain or the free list, and
    // each of them whole. The pages are read in slices; a file changed meanwhile has what the
    // reading found looked at again in one read before it counts, and is read again (a few
    // times at most) when pages seemed left out or the free list's count wrong, which only
    // an unchanged reading can tell.
    void wholeFile() {
        for (int pass = 0; pass < kPasses; ++pass) {
            makeRoom();
            slice([&] { startWalk(); });
            // A slice given way to a save goes on from the last page it read: each page read
            // in a read of its own counts as any other.
            while (!m_walk.todo.isEmpty()) slice([&] { walkOn(); });
            // The walk ends in a read of its own: a change after its last slice counts too.
            slice([&] {
                if (header().changedSince(m_hd)) m_walk.changed = true;
            });
            QStringList left;  // what only an unchanged reading tells
            for (quint32 p = 2; p <= m_hd.pages && left.size() < 1; ++p)
                if (!m_walk.named[p] && !unused(p)) left << QStringLiteral("Page %1 is never used").arg(p);
            if (m_walk.free != m_hd.freeCount)
                left << QStringLiteral("free-page count is %1 but the free list has %2 pages").arg(m_hd.freeCount).arg(m_walk.free);
            if (!m_walk.changed) {
                if (!m_walk.suspects.isEmpty()) throw Finding{m_walk.suspects.first().text, true};
                if (!left.isEmpty()) throw Finding{left.first(), true};
                return;
            }
            for (const Suspect& s : std::as_const(m_walk.suspects)) {
                bool found = false;
                slice([&] { found = stands(s); });
                if (found) throw Finding{s.text, true};
            }
            if (left.isEmpty()) return;
        }
    }

    // ---- the rows ----

    // The tables with rowids and the counts the file keeps of each.
    QList<Table> plan() {
        QList<Table> tables;
        Stmt list;
        prepare(list, "SELECT name, wr FROM pragma_table_list WHERE schema = 'main' AND type = 'table' ORDER BY name");
        while (step(list)) {
            Table t;
            t.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list.st, 0)));
            // A table without rowids has been read whole, page by page, with the file.
            if (sqlite3_column_int(list.st, 1) != 0 || t.name.startsWith("sqlite_", Qt::CaseInsensitive)) continue;
            Stmt cols;
            prepare(cols, QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
            sqlite3_bind_text(cols.st, 1, t.name.toUtf8().constData(), -1, SQLITE_TRANSIENT);
            while (step(cols)) t.columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(cols.st, 0)));
            for (const keptcounts::Count& c : keptcounts::all())
                if (t.name.compare(QLatin1String(c.table), Qt::CaseInsensitive) == 0) t.counts << &c;
            tables << t;
        }
        return tables;
    }

    // Every row of `t`, each record taken apart (the type of each value), in rowid ranges
    // that each fill a slice; the rows each kept count counts, added up. A count is
    // compared when the table's count of writes is the same at the first range and the last
    // (no row written in between); otherwise it is counted at once afterwards, where short.
    void rows(const Table& t) {
        struct Reading {
            qint64 after = 0;
            bool started = false, more = true;
            std::optional<qint64> writes0, writes1;
            QVector<qint64> counted, kept;
            QVector<bool> keptFound;
        } r;
        r.counted.resize(t.counts.size());
        QString sql = "SELECT _rowid_";
        for (const keptcounts::Count* c : t.counts) sql += ", COALESCE((" + keptcounts::condition(c->name, quoted(t.name)) + "), 0)";
        // Each value's type: every record is taken apart, its long values' overflow pages
        // left to the reading of the whole file, which has followed every chain.
        for (const QString& c : t.columns) sql += ", typeof(" + quoted(c) + ")";
        sql += " FROM " + quoted(t.name);
        const QString firstSql = sql + " ORDER BY _rowid_";
        const QString nextSql = sql + " WHERE _rowid_ > ?1 ORDER BY _rowid_";
        const int counts = int(t.counts.size());
        const QString writes = keptcounts::writesName(t.name);
        auto writesNow = [&]() -> std::optional<qint64> {
            bool found = false;
            const qint64 n = number(QStringLiteral("SELECT Named FROM NamedRows WHERE TableName = ?1"), writes, &found);
            return found ? std::optional<qint64>(n) : std::nullopt;
        };
        while (r.more) {
            const Reading before = r;
            slice([&] {
                r = before;
                if (!r.started && counts) r.writes0 = writesNow();
                Stmt read;
                prepare(read, r.started ? nextSql : firstSql);
                if (r.started) sqlite3_bind_int64(read.st, 1, r.after);
                const int columns = sqlite3_column_count(read.st);
                Stopwatch took;
                took.start();
                r.more = false;
                while (!sliceFull(took, 1)) {
                    if (!step(read)) break;
                    r.started = true;
                    r.after = sqlite3_column_int64(read.st, 0);
                    for (int c = 0; c < counts; ++c) r.counted[c] += sqlite3_column_int64(read.st, 1 + c) != 0 ? 1 : 0;
                    // A row's cell and record header, about.
                    m_read += 16 + 2 * (columns - counts);
                    r.more = true;
                }
                reading(r.more ? t.name : QString());
                if (r.more) return;
                // The last range: the counts as the file keeps them, in the same read.
                if (!counts) return;
                r.writes1 = writesNow();
                r.kept.resize(counts);
                r.keptFound.resize(counts);
                for (int c = 0; c < counts; ++c) {
                    bool found = false;
                    r.kept[c] = number(keptcounts::countSql(t.counts[c]->name), QString(), &found);
                    r.keptFound[c] = found;
                }
            });
        }
        for (int c = 0; c < counts; ++c) {
            if (!r.keptFound[c]) continue;
            if (r.writes0 && r.writes1 && *r.writes0 == *r.writes1) {
                if (r.kept[c] != r.counted[c]) mend(t.counts[c], r.kept[c], r.counted[c], r.writes1);
            } else {
                m_unconfirmed << Unconfirmed{t.counts[c]};
            }
        }
    }

    // ---- kept counts set right ----

    // The file's own connection for a count set right: one short write.
    sqlite3* writer() {
        try {
            if (!m_writer.isOpen()) m_writer = dao::Database::open(m_path);
        } catch (const std::exception&) {
            return nullptr;  // set right by a later check
        }
        return m_writer.handle();
    }
    struct Write {
        sqlite3* h;
        bool open = false;
        ~Write() {
            if (open) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    };
    static std::optional<qint64> value(sqlite3* h, const QString& sql, const QString& bound = QString()) {
        sqlite3_stmt* st = nullptr;
        std::optional<qint64> n;
        if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
            if (!bound.isNull()) sqlite3_bind_text(st, 1, bound.toUtf8().constData(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL) n = sqlite3_column_int64(st, 0);
        }
        sqlite3_finalize(st);
        return n;
    }
    static bool run(sqlite3* h, const QString& sql, const QVariantList& values = {}) {
        sqlite3_stmt* st = nullptr;
        bool ok = sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK;
        for (int i = 0; ok && i < values.size(); ++i) {
            if (values[i].typeId() == QMetaType::QString)
                sqlite3_bind_text(st, i + 1, values[i].toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
            else
                sqlite3_bind_int64(st, i + 1, values[i].toLongLong());
        }
        ok = ok && sqlite3_step(st) == SQLITE_DONE;
        sqlite3_finalize(st);
        return ok;
    }
    // Sets the count right in one short write, when the table's writes are still `writes`
    // and the count still `was` (no program wrote meanwhile); the count of writes raised,
    // so that each list of the table reads itself again. Logged.
    void mend(const keptcounts::Count* c, qint64 was, qint64 counted, std::optional<qint64> writes) {
        sqlite3* h = writer();
        if (!h) return;
        Write w{h};
        if (!run(h, QStringLiteral("BEGIN IMMEDIATE"))) return;
        w.open = true;
        const QString writesRow = keptcounts::writesName(QLatin1String(c->table));
        const QString byName = QStringLiteral("SELECT Named FROM NamedRows WHERE TableName = ?1");
        if (writes && value(h, byName, writesRow) != writes) return;
        if (value(h, byName, QLatin1String(c->name)) != was) return;
        setRight(h, w, c, was, counted, writes.has_value());
    }
    // A count whose table was written while it was read: compared and set right in one
    // short write, when the table is small enough for that (no other program can write it
    // meanwhile); left for the next check otherwise.
    void countAtOnce(const Unconfirmed& u) {
        if (m_st.stop) throw Interrupted{true};
        const QString table = QLatin1String(u.count->table);
        qint64 bytes = -1;
        {
            // The table's size as the reading of the file found it.
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(m_h, "SELECT rootpage FROM main.sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE",
                                   -1, &st, nullptr) == SQLITE_OK) {
                sqlite3_bind_text(st, 1, table.toUtf8().constData(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(st) == SQLITE_ROW) bytes = m_walk.treeBytes.value(quint32(sqlite3_column_int64(st, 0)), -1);
            }
            sqlite3_finalize(st);
        }
        if (bytes < 0 || bytes > kCountAtOnceBytes) return;
        sqlite3* h = writer();
        if (!h) return;
        Write w{h};
        if (!run(h, QStringLiteral("BEGIN IMMEDIATE"))) return;
        w.open = true;
        const QString byName = QStringLiteral("SELECT Named FROM NamedRows WHERE TableName = ?1");
        const std::optional<qint64> was = value(h, byName, QLatin1String(u.count->name));
        const std::optional<qint64> counted = value(
            h, "SELECT COUNT(*) FROM " + quoted(table) + " WHERE (" + keptcounts::condition(u.count->name, quoted(table)) + ")");
        if (!was || !counted || *was == *counted) return;
        setRight(h, w, u.count, *was, *counted, value(h, byName, keptcounts::writesName(table)).has_value());
    }
    // In the write `w` under way: the count set to `counted`, the table's count of writes
    // raised (so that each list of the table reads itself again), committed and logged.
    void setRight(sqlite3* h, Write& w, const keptcounts::Count* c, qint64 was, qint64 counted, bool writesCounted) {
        if (!run(h, QStringLiteral("UPDATE NamedRows SET Named = ?1 WHERE TableName = ?2"), {counted, QLatin1String(c->name)}))
            return;
        if (writesCounted && !run(h, QStringLiteral("UPDATE NamedRows SET Named = Named + 1 WHERE TableName = ?1"),
                                  {keptcounts::writesName(QLatin1String(c->table))}))
            return;
        if (!run(h, QStringLiteral("COMMIT"))) return;
        w.open = false;
        m_mends << QStringLiteral("The kept count '%1' was %2, counted %3: set right.")
                       .arg(QLatin1String(c->name))
                       .arg(was)
                       .arg(counted);
    }

    sqlite3* m_h;
    CheckState& m_st;
    QString m_path;
    bool m_wal;
    sqlite3_file* m_file = nullptr;
    qint64 m_read = 0;  // bytes the slice has read
    Header m_hd;
    Walk m_walk;
    QList<Unconfirmed> m_unconfirmed;
    dao::Database m_writer;
    QStringList m_mends;
};

}  // namespace

namespace {

// A check that could not read the file now runs again once the clock has passed `due`.
struct Retry {
    QDateTime due;
    std::function<void(bool ok)> done;
    QTimer* timer = nullptr;
};
Retry& retry() {
    static Retry r;
    return r;
}
constexpr int kRetrySecs = 5 * 60;

void cancelRetry() {
    Retry& r = retry();
    r.due = QDateTime();
    r.done = {};
    if (r.timer) r.timer->stop();
}

void retryLater(const std::function<void(bool ok)>& done) {
    Retry& r = retry();
    if (!QCoreApplication::instance()) return;
    r.due = Now().addSecs(kRetrySecs);
    r.done = done;
    if (!r.timer) {
        r.timer = new QTimer(QCoreApplication::instance());
        r.timer->setInterval(1000);
        QObject::connect(r.timer, &QTimer::timeout, [] {
            Retry& due = retry();
            if (!due.due.isValid() || Now() < due.due) return;
            const auto done = due.done;
            cancelRetry();
            // A check already under way, or the file closed meanwhile, leaves nothing to do.
            if (!checkState().thread && g_dbLocal.isOpen()) StartDatabaseCheck(done);
        });
    }
    r.timer->start();
}

}  // namespace

QDateTime DatabaseCheckDue() { return retry().due; }

QString DatabaseCheckReading() {
    CheckState& s = checkState();
    QMutexLocker lock(&s.mutex);
    return s.reading;
}

void HoldDatabaseCheck(CheckHold at) {
    CheckState& s = checkState();
    QMutexLocker lock(&s.mutex);
    s.hold = at;
    s.changed.wakeAll();
}

bool DatabaseCheckHeld() {
    CheckState& s = checkState();
    QMutexLocker lock(&s.mutex);
    return s.held && s.heldAt == s.hold;
}

int DatabaseCheckSlices() { return checkState().slices; }

qint64 DatabaseCheckMostRead() { return checkState().mostRead; }

qint64 DatabaseCheckBytes() { return checkState().bytes; }

void FinishDatabaseCheck(bool stop) {
    if (stop) cancelRetry();
    CheckState& s = checkState();
    if (!s.thread) return;
    if (!stop) {
        s.thread->wait();
        return;
    }
    {
        QMutexLocker lock(&s.mutex);
        s.stopping = true;
        s.stop = true;
        s.changed.wakeAll();
    }
    // SQLite forgets an interrupt that comes before a statement runs, and quick_check
    // looks only at interrupts (no progress calls): asked again until the check has ended.
    do {
        QMutexLocker lock(&s.mutex);
        s.conn.interrupt();
    } while (!s.thread->wait(2));
    // Its report, if any, is delivered with the next events.
}

void StartDatabaseCheck(std::function<void(bool ok)> done) {
    if (!g_dbLocal.isOpen()) return;
    CheckState& s = checkState();
    if (s.thread) FinishDatabaseCheck(true);
    {
        QMutexLocker lock(&s.mutex);
        s.stopping = false;
        s.stop = false;
        s.giveWay = false;
        s.slices = 0;
        s.mostRead = 0;
        s.bytes = 0;
        s.reading.clear();
    }
    cancelRetry();
    static bool hooked = false;
    if (!hooked && QCoreApplication::instance()) {
        hooked = true;
        // The program's own save waits for no more than the end of a slice: the slice
        // stops, and is read again once the save has its lock. Asked again on each turn
        // of the wait, as an interrupt before a statement runs is lost.
        dao::setLockWaitHook([] {
            CheckState& cs = checkState();
            QMutexLocker lock(&cs.mutex);
            if (!cs.conn.isOpen() || cs.throughSqlite) return;
            cs.asked.start();
            cs.giveWay = true;
            cs.conn.interrupt();
            cs.changed.wakeAll();
        });
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { FinishDatabaseCheck(true); });
    }
    const QString path = g_dbLocal.path();
    const dao::Database watched = g_dbLocal;  // closed by a compaction or restore meanwhile: the finding is stale
    const bool wal = g_dbLocal.keptInWal();
    auto result = std::make_shared<CheckResult>();
    QThread* t = QThread::create([path, result, wal] {
        CheckState& st = checkState();
        try {
            dao::Database db = dao::Database::openReadOnly(path);
            sqlite3_progress_handler(db.handle(), 1000, stopRequested, &st);
            {
                QMutexLocker lock(&st.mutex);
                st.conn = db;
            }
            try {
                SlicedCheck check(db.handle(), st, path, wal);
                try {
                    check.run();
                } catch (...) {
                    result->mends = check.mends();
                    throw;
                }
                result->mends = check.mends();
            } catch (const Interrupted&) {
                result->ok = false;
                result->stopped = true;
            } catch (const Finding& f) {
                result->ok = false;
                result->damaged = f.damaged;
                result->problem = f.problem;
            }
            QMutexLocker lock(&st.mutex);
            if (st.stopping && !result->ok) {
                result->damaged = false;
                result->stopped = true;
            }
            st.conn = dao::Database();
            st.reading.clear();
            db.close();
        } catch (const VbError& e) {
            result->ok = false;
            result->damaged = e.number == vberr::DatabaseDamaged || e.number == vberr::NotADatabase;
            result->number = e.number;
            result->problem = e.description;
        } catch (const std::exception& e) {
            result->ok = false;
            result->problem = QString::fromUtf8(e.what());
        }
        QMutexLocker lock(&st.mutex);
        st.conn = dao::Database();  // a check that raised leaves no connection behind
    });
    s.thread = t;
    QObject::connect(t, &QThread::finished, QCoreApplication::instance(), [t, result, watched, path, done]() {
        t->deleteLater();
        if (checkState().thread == t) checkState().thread = nullptr;
        const bool current = watched.isOpen() && g_dbLocal.isOpen() && watched.handle() == g_dbLocal.handle();
        for (const QString& mend : result->mends) LogErrors("modGeneral.CheckDatabase", 0, mend);
        if (!result->ok && !result->stopped && current) {
            if (result->damaged) {
                LogErrors("modGeneral.CheckDatabase", vberr::DatabaseDamaged,
                          "The database file '" + QDir::toNativeSeparators(path) + "' is damaged: " + result->problem);
                // As when the file cannot be opened: nothing more is written into it, so no
                // window is offered a save.
                UnloadAllForms();
                g_dbLocal.close();
                g_dbLocal = dao::Database();
                ReportDamagedDatabase(path);
            } else {
                // Another program holding the file, a read that failed, a hot journal only a
                // writer may roll back: no finding about the file. Nothing is said; the check
                // runs again later.
                LogErrors("modGeneral.CheckDatabase", result->number,
                          "The database file '" + QDir::toNativeSeparators(path) + "' could not be checked now (" +
                              result->problem + "); it is checked again later.");
                retryLater(done);
            }
        }
        if (done) done(result->ok);
    });
    t->start(QThread::LowPriority);
}

namespace {
// Waits for the first paint of a window (of the window itself or of anything in it), then
// starts the check's clock, read on the steady clock; goes with the window.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget* window, int afterMs) : QObject(window), m_window(window), m_afterMs(afterMs) {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!m_painted.isValid() && e->type() == QEvent::Paint && o->isWidgetType() &&
            static_cast<QWidget*>(o)->window() == m_window) {
            qApp->removeEventFilter(this);
            m_painted.start();
            QTimer::singleShot(0, this, [this] { waitOn(); });
        }
        return false;
    }

private:
    // Wakes once, when the time left is up: nothing runs meanwhile (start-up's last paints
    // are not met by a wake every so often). The clock's time, not the timer's, decides: a
    // timer that ends before the clock says so waits again for what is left.
    void waitOn() {
        const qint64 left = m_afterMs - m_painted.elapsed();
        if (left > 0) {
            QTimer::singleShot(int(std::min<qint64>(left, 60000)), Qt::PreciseTimer, this, [this] { waitOn(); });
            return;
        }
        // A check already under way (or the file closed meanwhile) leaves nothing to start.
        if (!checkState().thread && g_dbLocal.isOpen()) StartDatabaseCheck();
        deleteLater();
    }

    QWidget* m_window;
    int m_afterMs;
    Stopwatch m_painted;
};
}  // namespace

void StartDatabaseCheckAfterStartUp(QWidget* window, int afterMs) { new AfterFirstPaint(window, afterMs); }

}  // namespace modGeneral
