#include "foundation/recordset.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QThread>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/characters.h"
#include "foundation/likepattern.h"
#include "foundation/linkedrows.h"
#include "foundation/locks.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "foundation/vbformat.h"
#include "foundation/work.h"

namespace dao {

class Connection;

namespace {
// The connections holding a transaction, with the thread each began it on: while one of
// a thread's holds, that thread is inside a piece of work.
struct Holding {
    QMutex lock;
    QHash<const Connection*, QThread*> by;
};
Holding& holding() {
    static auto* h = new Holding;  // never destroyed: connections may close after statics go
    return *h;
}
std::function<void(const QString&)>& breachHandler() {
    static std::function<void(const QString&)> fn;
    return fn;
}
}  // namespace

void setBreachHandler(std::function<void(const QString& what)> fn) { breachHandler() = std::move(fn); }
void reportBreach(const QString& what) {
    if (breachHandler()) {
        breachHandler()(what);
        return;
    }
    // The program's own fault, where its user's errors are looked for: one line of the log.
    qWarning("Inside a piece of work: %s", qUtf8Printable(what));
    QString line = what;
    line.replace(QRegularExpression("[\\r\\n]+"), " ");
    modGeneral::LogErrors("dao.PieceOfWork", vberr::InsideWork, line);
}

void setTextColumnTest(std::function<bool(const QString&)> fn);
QDateTime fromStoredDateTimeUtf8(const char* p, int n);

namespace {

const char* kRowId = "__vk_rowid";

// ---- SQL functions, registered on every connection --------------------------
// NOCASE stays SQLite's own: every program that writes the file then keeps its indexes
// in the order the program reads them.

QString argText(sqlite3_value* v) {
    const auto* t = sqlite3_value_text(v);
    return t ? QString::fromUtf8(reinterpret_cast<const char*>(t), sqlite3_value_bytes(v)) : QString();
}
void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), u.size(), SQLITE_TRANSIENT);
}
bool anyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
    return false;
}

// The pattern is read once per statement: SQLite keeps it beside a pattern that stays
// the same from row to row (a literal or a bound value).
void fnLike(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (anyNull(2, argv)) { sqlite3_result_null(ctx); return; }
    const auto* pattern = static_cast<const LikePattern*>(sqlite3_get_auxdata(ctx, 0));
    std::unique_ptr<LikePattern> made;
    if (!pattern) {
        made = std::make_unique<LikePattern>(argText(argv[0]));
        pattern = made.get();
    }
    const auto* v = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const bool hit = pattern->matchesUtf8(v ? v : "", v ? sqlite3_value_bytes(argv[1]) : 0);
    // Handed over last: SQLite may free it at once.
    if (made) sqlite3_set_auxdata(ctx, 0, made.release(), [](void* p) { delete static_cast<LikePattern*>(p); });
    sqlite3_result_int(ctx, hit ? 1 : 0);
}
void fnNow(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, toStoredDateTime(Now())); }
void fnDate(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, toStoredDate(Date())); }
void fnTime(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, toStoredTime(Time())); }

QDateTime argDate(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_NULL) return QDateTime();
    return fromStoredDateTime(argText(v));
}
template <int Part>
void fnDatePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QDateTime d = argDate(argv[0]);
    if (!d.isValid()) { sqlite3_result_null(ctx); return; }
    int r = 0;
    switch (Part) {
    case 0: r = d.date().year(); break;
    case 1: r = d.date().month(); break;
    case 2: r = d.date().day(); break;
    case 3: r = d.time().hour(); break;
    case 4: r = d.time().minute(); break;
    case 5: r = d.time().second(); break;
    case 6: r = d.date().dayOfWeek() % 7 + 1; break;  // Sunday is 1
    }
    sqlite3_result_int(ctx, r);
}
void fnDateValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QDateTime d = argDate(argv[0]);
    if (!d.isValid()) { sqlite3_result_null(ctx); return; }
    resultText(ctx, toStoredDate(d.date()));
}
void fnTimeValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QDateTime d = argDate(argv[0]);
    if (!d.isValid()) { sqlite3_result_null(ctx); return; }
    resultText(ctx, toStoredTime(d.time()));
}
void fnUCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    resultText(ctx, argText(argv[0]).toUpper());
}
void fnLCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    resultText(ctx, argText(argv[0]).toLower());
}
void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    sqlite3_result_int(ctx, int(argText(argv[0]).size()));
}
void fnLeft(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (anyNull(1, argv)) { sqlite3_result_null(ctx); return; }
    resultText(ctx, argText(argv[0]).left(sqlite3_value_int(argv[1])));
}
void fnRight(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (anyNull(1, argv)) { sqlite3_result_null(ctx); return; }
    resultText(ctx, argText(argv[0]).right(sqlite3_value_int(argv[1])));
}
void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(1, argv)) { sqlite3_result_null(ctx); return; }
    const int start = sqlite3_value_int(argv[1]) - 1;
    resultText(ctx, argc > 2 ? argText(argv[0]).mid(start, sqlite3_value_int(argv[2])) : argText(argv[0]).mid(start));
}
void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL) sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1) sqlite3_result_value(ctx, argv[1]);
    else resultText(ctx, QString());
}
void fnIIf(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const bool cond = sqlite3_value_type(argv[0]) != SQLITE_NULL && sqlite3_value_double(argv[0]) != 0;
    sqlite3_result_value(ctx, cond ? argv[1] : argv[2]);
}
void fnFormat(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    bool ok = false;
    const QDateTime d = parseDateText(argText(argv[0]), &ok);
    if (ok) resultText(ctx, vb::Format(d, argText(argv[1])));
    else resultText(ctx, argText(argv[0]));
}
void fnCLng(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    sqlite3_result_int64(ctx, std::llround(sqlite3_value_double(argv[0])));
}
void fnCStr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    resultText(ctx, argText(argv[0]));
}
void fnInStr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (anyNull(2, argv)) { sqlite3_result_null(ctx); return; }
    sqlite3_result_int(ctx, int(argText(argv[0]).indexOf(argText(argv[1]), 0, Qt::CaseInsensitive)) + 1);
}

// "a & b & c": the texts joined, a Null one left out; Null only when every one is Null.
void fnCat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    QByteArray joined;
    bool any = false;
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) continue;
        any = true;
        const auto* t = sqlite3_value_text(argv[i]);
        joined.append(reinterpret_cast<const char*>(t), sqlite3_value_bytes(argv[i]));
    }
    if (!any) { sqlite3_result_null(ctx); return; }
    sqlite3_result_text(ctx, joined.constData(), int(joined.size()), SQLITE_TRANSIENT);
}

void registerAll(sqlite3* db) {
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    struct F { const char* name; int argc; void (*fn)(sqlite3_context*, int, sqlite3_value**); int flags; };
    const F fns[] = {
        {"like", 2, fnLike, det}, {"now", 0, fnNow, SQLITE_UTF8}, {"date", 0, fnDate, SQLITE_UTF8},
        {"time", 0, fnTime, SQLITE_UTF8}, {"year", 1, fnDatePart<0>, det}, {"month", 1, fnDatePart<1>, det},
        {"day", 1, fnDatePart<2>, det}, {"hour", 1, fnDatePart<3>, det}, {"minute", 1, fnDatePart<4>, det},
        {"second", 1, fnDatePart<5>, det}, {"weekday", 1, fnDatePart<6>, det}, {"datevalue", 1, fnDateValue, det},
        {"timevalue", 1, fnTimeValue, det}, {"ucase", 1, fnUCase, det}, {"lcase", 1, fnLCase, det},
        {"len", 1, fnLen, det}, {"vb_left", 2, fnLeft, det}, {"vb_right", 2, fnRight, det}, {"mid", 2, fnMid, det},
        {"mid", 3, fnMid, det}, {"nz", 1, fnNz, det}, {"nz", 2, fnNz, det}, {"iif", 3, fnIIf, det},
        {"format", 2, fnFormat, det}, {"clng", 1, fnCLng, det}, {"cint", 1, fnCLng, det}, {"cstr", 1, fnCStr, det},
        {"instr", 2, fnInStr, det}, {"vb_cat", -1, fnCat, det},
    };
    for (const F& f : fns) sqlite3_create_function_v2(db, f.name, f.argc, f.flags, nullptr, f.fn, nullptr, nullptr, nullptr);
}

// SQLite's temporary storage in memory, set once, before anything is made in it: what a
// nested transaction needs to undo itself then costs no file writes (an import's batch
// of small nested writes above all). Changing it later deletes every TEMP object of the
// connection, the owner checks (linkedrows) among them, so the connection refuses to.
int refuseTempStoreChange(void*, int action, const char* name, const char* value, const char*, const char*) {
    if (action != SQLITE_PRAGMA || !name || !value) return SQLITE_OK;
    return sqlite3_stricmp(name, "temp_store") == 0 || sqlite3_stricmp(name, "temp_store_directory") == 0
               ? SQLITE_DENY
               : SQLITE_OK;
}

void keepTempStorage(sqlite3* db) {
    sqlite3_exec(db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    sqlite3_set_authorizer(db, refuseTempStoreChange, nullptr);
}

}  // namespace

// ---- column descriptions ---------------------------------------------------

struct ColMeta {
    QString name;
    FieldType kind = FieldType::Memo;
    int size = 0;
    bool defaultNow = false;
    bool known = false;  // declared with one of our types
};

static ColMeta metaFromDecl(const QString& name, const QString& declIn, const QString& dflt = QString()) {
    ColMeta m;
    m.name = name;
    const QString decl = declIn.trimmed().toUpper();
    m.known = true;
    if (decl.startsWith("VARCHAR")) {
        m.kind = FieldType::Text;
        static const QRegularExpression re(R"(\((\d+)\))");
        const auto mm = re.match(decl);
        m.size = mm.hasMatch() ? mm.captured(1).toInt() : 255;
    } else if (decl == "LONGTEXT" || decl == "TEXT") {
        m.kind = FieldType::Memo;
    } else if (decl == "LONGINT") {
        m.kind = FieldType::Long;
    } else if (decl == "SMALLINT") {
        m.kind = FieldType::Integer;
    } else if (decl == "INTEGER") {
        m.kind = FieldType::AutoNumber;
    } else if (decl == "BOOLEAN") {
        m.kind = FieldType::Boolean;
    } else if (decl == "DATETIME") {
        m.kind = FieldType::Date;
        m.defaultNow = dflt.contains("now", Qt::CaseInsensitive);
    } else {
        m.known = false;
    }
    return m;
}

// The description of a declared type as a query's column reports it: a query's
// every column asks, and the declarations are few.
static ColMeta metaFromDeclared(const char* decl) {
    thread_local QHash<QByteArray, ColMeta> known;
    const QByteArray key(decl);
    auto it = known.constFind(key);
    if (it == known.constEnd()) it = known.insert(key, metaFromDecl(QString(), QString::fromUtf8(decl)));
    return *it;
}

struct TableMeta {
    QString name;
    QVector<ColMeta> cols;
    int indexOf(const QString& col) const {
        for (int i = 0; i < cols.size(); ++i)
            if (cols[i].name.compare(col, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
};

// ---- damaged files ---------------------------------------------------------

static std::function<void(const QString&)>& damageHandler() {
    static std::function<void(const QString&)> fn;
    return fn;
}

// SQLite found the file damaged, or not a database at all.
[[noreturn]] static void raiseDamaged(const QString& path, int rc, const QString& msg) {
    if (damageHandler()) damageHandler()(path);
    if ((rc & 0xff) == SQLITE_NOTADB)
        RaiseError(vberr::NotADatabase, "Unrecognized database format '" + QDir::toNativeSeparators(path) + "'.");
    RaiseError(vberr::DatabaseDamaged,
               "The database file '" + QDir::toNativeSeparators(path) + "' is damaged (" + msg + ").");
}

// ---- prepared statements ---------------------------------------------------

// Owns one prepared statement: finalised exactly once, whichever way the owner is left.
class Statement {
public:
    Statement() = default;
    explicit Statement(sqlite3_stmt* s) : p(s) {}
    ~Statement() { reset(); }
    Statement(Statement&& o) noexcept : p(o.p) { o.p = nullptr; }
    Statement& operator=(Statement&& o) noexcept {
        if (this != &o) {
            reset();
            p = o.p;
            o.p = nullptr;
        }
        return *this;
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    void reset() noexcept {
        if (p) sqlite3_finalize(p);
        p = nullptr;
    }
    sqlite3_stmt* get() const { return p; }
    operator sqlite3_stmt*() const { return p; }
private:
    sqlite3_stmt* p = nullptr;
};

// ---- the connection --------------------------------------------------------

class Connection : public std::enable_shared_from_this<Connection> {
public:
    sqlite3* db = nullptr;
    QString path;
    int changes = 0;
    int transDepth = 0;
    // The outermost transaction is a window's opening's read: nothing may write in it.
    bool readWork = false;
    QHash<QString, TableMeta> meta;  // by lower-case table name
    QSet<QString> textCols, otherCols;
    bool colSetsBuilt = false;
    // Record sets being read forward straight from their statement.
    QSet<RecordsetImpl*> streams;
    // Its wait for another connection's lock.
    LockWait lockWait;
    bool readOnly = false;
    // The file stayed in WAL mode when it was opened (another connection had it open so).
    bool keptInWal = false;
    // Finishes every forward read (caching the rest of its rows), so that nothing
    // holds a statement open across a schema change, a compaction, a rollback or a close.
    void quiesce();

    ~Connection() {
        noteHolding(false);
        closeDb();
    }
    // The depth changes only here, so that the holding connections are known.
    void setDepth(int depth) {
        const bool was = transDepth > 0;
        transDepth = depth;
        if (depth == 0) readWork = false;
        if (was != (depth > 0)) noteHolding(depth > 0);
    }
    void noteHolding(bool holds) {
        Holding& h = holding();
        const QMutexLocker locked(&h.lock);
        if (holds) h.by.insert(this, QThread::currentThread());
        else h.by.remove(this);
    }
    void closeDb() {
        kept.clear();
        if (db) {
            sqlite3_close_v2(db);
            db = nullptr;
        }
    }
    // SQLite may end a transaction by itself (a full disk, an I/O error): the depth follows.
    void syncDepth() {
        if (db && transDepth > 0 && sqlite3_get_autocommit(db)) setDepth(0);
    }
    int schemaGeneration = 0;  // counts schema changes: what was read of the schema before is stale
    // The column of each index a table record set was set to, by lower-case physical
    // name: a record window sets an index on each table it opens, and reading the
    // definition from the schema each time costs more than the seek.
    QHash<QString, QString> indexColumns;
    // Queries as the program writes them, translated, with what makes them editable:
    // windows run the same few queries again and again.
    struct Translated {
        QString sql, sqlWithRowId, baseTable;
        int placeholders = 0;
    };
    QHash<QString, Translated> translated;
    // The same for the key reads of long lists (their name order makes the longest texts
    // the program sends): the translated text and its count of placeholders.
    QHash<QString, std::pair<QString, int>> translatedKeys;
    void invalidate() {
        kept.clear();
        translated.clear();
        translatedKeys.clear();
        ++schemaGeneration;
        meta.clear();
        colSetsBuilt = false;
        knownTables.clear();
        indexColumns.clear();
    }

    [[noreturn]] void fail(int rc, const QString& context = QString()) const {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString("database not open");
        const int ext = db ? sqlite3_extended_errcode(db) : rc;
        if (isLock(rc)) raiseLocked();
        if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB) raiseDamaged(path, rc, msg);
        if ((rc & 0xff) == SQLITE_READONLY)
            RaiseError(vberr::ReadOnly, "Cannot update.  Database or object is read-only. (" + msg + ")");
        if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
            RaiseError(vberr::DuplicateKey,
                       "The changes you requested to the table were not successful because they would create "
                       "duplicate values in the index, primary key, or relationship.  Change the data in the field "
                       "or fields that contain duplicate data, remove the index, or redefine the index to permit "
                       "duplicate entries and try again.");
        // The owner checks (linkedrows::installOwnerChecks) say who is gone in their own words.
        if (ext == SQLITE_CONSTRAINT_TRIGGER && linkedrows::isOwnerGoneMessage(msg))
            RaiseError(linkedrows::kGoneError, msg);
        if (ext == SQLITE_CONSTRAINT_CHECK) {
            // The file's own check of a column's size: 'CHECK constraint failed: length("Zip") <= 10'.
            static const QRegularExpression sizeCheck(R"re(length\("?[^)"]*"?\)\s*<=\s*(\d+))re");
            const QRegularExpressionMatch m = sizeCheck.match(msg);
            RaiseError(vberr::FieldTooSmall,
                       "The field is too small to accept the amount of data you attempted to add.  Try inserting "
                       "or pasting less data." +
                           (m.hasMatch() ? QString(" (at most %1 characters)").arg(m.captured(1)) : QString()));
        }
        if (msg.startsWith("no such table")) {
            const QString t = msg.section(':', 1).trimmed();
            RaiseError(vberr::TableNotFound, "The Microsoft Jet database engine cannot find the input table or query '" +
                                                 t + "'.  Make sure it exists and that its name is spelled correctly.");
        }
        if (msg.startsWith("no such column"))
            RaiseError(3061, "Too few parameters. Expected 1.");
        if ((rc & 0xff) == SQLITE_ERROR)
            RaiseError(vberr::SyntaxError, "Syntax error in query expression '" + context + "'. (" + msg + ")");
        RaiseError(vberr::GeneralDbError, msg);
    }

    void buildColSets() {
        if (colSetsBuilt) return;
        textCols.clear();
        otherCols.clear();
        for (const QString& t : tableNames()) {
            const TableMeta& tm = table(t);
            for (const ColMeta& c : tm.cols) {
                if (c.kind == FieldType::Text || c.kind == FieldType::Memo) textCols.insert(c.name.toLower());
                else otherCols.insert(c.name.toLower());
            }
        }
        colSetsBuilt = true;
    }

    bool isTextColumn(const QString& name) {
        buildColSets();
        const QString l = name.toLower();
        return textCols.contains(l) && !otherCols.contains(l);
    }

    std::function<void(const QString&)> statementHook;
    qint64 prepared = 0;
    Statement prepare(const QString& sql) {
        if (statementHook) statementHook(sql);
        ++prepared;
        sqlite3_stmt* st = nullptr;
        const QByteArray u = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(db, u.constData(), u.size(), &st, nullptr);
        if (rc != SQLITE_OK) fail(rc, sql);
        Statement out(st);
        refuseWriteInRead(st, sql);
        return out;
    }
    // An opening's read cannot wait for another program's lock to write (SQLite refuses
    // at once to turn a read into a write), and what it wrote would go with the read's end.
    void refuseWriteInRead(sqlite3_stmt* st, const QString& sql) const {
        if (!readWork || sqlite3_stmt_readonly(st)) return;
        reportBreach("a write inside a window's opening: " + sql);
        RaiseError(vberr::InsideWork, "Operation not supported in transactions.");
    }

    void bind(sqlite3_stmt* st, const QVariantList& params) {
        for (int i = 0; i < params.size(); ++i) {
            const QVariant& v = params[i];
            const int idx = i + 1;
            if (v.isNull() || !v.isValid()) { sqlite3_bind_null(st, idx); continue; }
            switch (v.typeId()) {
            case QMetaType::Bool: sqlite3_bind_int(st, idx, v.toBool() ? 1 : 0); break;
            case QMetaType::Int: case QMetaType::UInt: case QMetaType::Long: case QMetaType::ULong:
            case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
                sqlite3_bind_int64(st, idx, v.toLongLong()); break;
            case QMetaType::Double: case QMetaType::Float: sqlite3_bind_double(st, idx, v.toDouble()); break;
            case QMetaType::QDate: bindText(st, idx, toStoredDate(v.toDate())); break;
            case QMetaType::QTime: bindText(st, idx, toStoredTime(v.toTime())); break;
            case QMetaType::QDateTime: bindText(st, idx, toStoredDateTime(v.toDateTime())); break;
            default: bindText(st, idx, v.toString()); break;
            }
        }
    }
    static void bindText(sqlite3_stmt* st, int idx, const QString& s) {
        const QByteArray u = s.toUtf8();
        sqlite3_bind_text(st, idx, u.constData(), u.size(), SQLITE_TRANSIENT);
    }

    // Writes repeat a few statements (an import's inserts, a transaction's begin and end),
    // and so do queries (a list's pages, an export's slices): they are kept prepared, reset,
    // for the next time. Preparing a write also builds the triggers of its table (the owner
    // checks), which costs more than the write itself; a names-ordered query is long.
    struct Kept {
        QString sql;
        Statement st;
        quint64 used = 0;
    };
    static constexpr int kKeptStatements = 24;
    std::vector<Kept> kept;
    quint64 execs = 0;
    Statement takeKept(const QString& sql) {
        for (auto it = kept.begin(); it != kept.end(); ++it)
            if (it->sql == sql) {
                if (statementHook) statementHook(sql);
                refuseWriteInRead(it->st, sql);
                Statement st = std::move(it->st);
                kept.erase(it);
                return st;
            }
        return prepare(sql);
    }
    void keep(const QString& sql, Statement st) {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (int(kept.size()) >= kKeptStatements)
            kept.erase(std::min_element(kept.begin(), kept.end(),
                                        [](const Kept& a, const Kept& b) { return a.used < b.used; }));
        kept.push_back({sql, std::move(st), ++execs});
    }

    int exec(const QString& sql, const QVariantList& params) {
        Statement st = takeKept(sql);
        bind(st, params);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
        if (rc != SQLITE_DONE) fail(rc, sql);
        changes = sqlite3_changes(db);
        keep(sql, std::move(st));
        return changes;
    }

    QStringList tableNames() {
        QStringList out;
        Statement st = prepare("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY rowid");
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        if (rc != SQLITE_DONE) fail(rc);
        return out;
    }

    // Table names as last read; a name not found there is looked up afresh.
    QStringList knownTables;
    QString realTableName(const QString& name) {
        for (const QString& t : knownTables)
            if (t.compare(name, Qt::CaseInsensitive) == 0) return t;
        knownTables = tableNames();
        for (const QString& t : knownTables)
            if (t.compare(name, Qt::CaseInsensitive) == 0) return t;
        return QString();
    }

    const TableMeta& table(const QString& name) {
        const QString key = name.toLower();
        auto it = meta.find(key);
        if (it != meta.end()) return *it;
        TableMeta tm;
        tm.name = realTableName(name);
        if (tm.name.isEmpty())
            RaiseError(vberr::TableNotFound, "The Microsoft Jet database engine cannot find the input table or query '" +
                                                 name + "'.  Make sure it exists and that its name is spelled correctly.");
        Statement st = prepare("PRAGMA table_info(" + quoteIdent(tm.name) + ")");
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            auto txt = [&](int c) {
                const auto* p = sqlite3_column_text(st, c);
                return p ? QString::fromUtf8(reinterpret_cast<const char*>(p)) : QString();
            };
            tm.cols.push_back(metaFromDecl(txt(1), txt(2), txt(4)));
        }
        // Only a whole answer is kept: columns cut short by a lock would stay missing.
        if (rc != SQLITE_DONE) fail(rc);
        return *meta.insert(key, tm);
    }

    static QString quoteIdent(const QString& s) { return "\"" + QString(s).replace('"', "\"\"") + "\""; }
};

// Converts a value for storing in a column of the given description.
static QVariant toStorage(const ColMeta& c, const QVariant& v) {
    const bool isNull = v.isNull() || !v.isValid();
    if (!c.known) return v;
    switch (c.kind) {
    case FieldType::Boolean:
        if (isNull) return 0;
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.compare("true", Qt::CaseInsensitive) == 0 || s.compare("yes", Qt::CaseInsensitive) == 0) return 1;
            if (s.compare("false", Qt::CaseInsensitive) == 0 || s.compare("no", Qt::CaseInsensitive) == 0 || s.isEmpty()) return 0;
            bool ok = false;
            const double d = s.toDouble(&ok);
            if (!ok) RaiseError(vberr::TypeMismatch, "Data type conversion error.");
            return d != 0 ? 1 : 0;
        }
        return v.toDouble() != 0 || v.toBool() ? 1 : 0;
    case FieldType::Text:
    case FieldType::Memo: {
        if (isNull) return QVariant();
        QString s;
        if (v.typeId() == QMetaType::Bool) s = v.toBool() ? "True" : "False";
        else s = v.toString();
        if (c.kind == FieldType::Text && characterCount(s) > c.size)
            RaiseError(vberr::FieldTooSmall,
                       "The field is too small to accept the amount of data you attempted to add.  Try inserting or "
                       "pasting less data. (at most " + QString::number(c.size) + " characters)");
        return s;
    }
    case FieldType::Long:
    case FieldType::Integer:
    case FieldType::AutoNumber: {
        if (isNull) return QVariant();
        qlonglong n = 0;
        if (v.typeId() == QMetaType::Bool) n = v.toBool() ? -1 : 0;
        else if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty()) return QVariant();
            bool ok = false;
            const double d = s.toDouble(&ok);
            if (!ok) RaiseError(vberr::TypeMismatch, "Data type conversion error.");
            n = std::llround(d);
        } else {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (!ok) RaiseError(vberr::TypeMismatch, "Data type conversion error.");
            n = std::llround(d);
        }
        const qlonglong lo = c.kind == FieldType::Integer ? -32768 : -2147483648LL;
        const qlonglong hi = c.kind == FieldType::Integer ? 32767 : 2147483647LL;
        if (n < lo || n > hi) RaiseError(6, "Overflow");
        return n;
    }
    case FieldType::Date: {
        if (isNull) return QVariant();
        switch (v.typeId()) {
        case QMetaType::QDate: return toStoredDate(v.toDate());
        case QMetaType::QTime: return toStoredTime(v.toTime());
        case QMetaType::QDateTime: return toStoredDateTime(v.toDateTime());
        default: {
            const QString s = v.toString().trimmed();
            if (s.isEmpty()) return QVariant();
            bool ok = false;
            const QDateTime dt = parseDateText(s, &ok);
            if (!ok) RaiseError(vberr::TypeMismatch, "Data type conversion error.");
            return toStoredDateTime(dt);
        }
        }
    }
    }
    return v;
}

static QVariant fromColumn(sqlite3_stmt* st, int c, const ColMeta* m) {
    if (m && m->known) {
        switch (m->kind) {
        case FieldType::Text:
        case FieldType::Memo: {
            // A null text reads as a null pointer: no separate type test needed.
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            if (!p) return QVariant();
            return QString::fromUtf8(p, sqlite3_column_bytes(st, c));
        }
        case FieldType::Boolean:
            return sqlite3_column_type(st, c) == SQLITE_NULL ? false : QVariant(sqlite3_column_int64(st, c) != 0);
        case FieldType::Date: {
            const int type = sqlite3_column_type(st, c);
            if (type == SQLITE_NULL) return QVariant();
            if (type == SQLITE_TEXT)
                return fromStoredDateTimeUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                              sqlite3_column_bytes(st, c));
            break;
        }
        default: break;
        }
    }
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_NULL: return QVariant();
    case SQLITE_INTEGER: return qlonglong(sqlite3_column_int64(st, c));
    case SQLITE_FLOAT: return sqlite3_column_double(st, c);
    case SQLITE_BLOB: return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c));
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
    }
}

// ---- record sets -----------------------------------------------------------

class RecordsetImpl {
public:
    std::shared_ptr<Connection> conn;
    bool isTable = false;
    QString baseTable;        // the table edits go to; empty when read-only
    QString sql;              // translated query
    QString sqlWithRowId;     // the same query carrying each row's id, for edits (empty: not editable)
    QVariantList params;
    QStringList names;        // result column names (without the row id)
    QStringList origins;      // base-table column each result column comes from (may be empty)
    QVector<ColMeta> cols;    // descriptions of the result columns
    int rowIdCol = -1;        // index of the row id in a fetched row
    QVector<QVariant> cells;  // row after row, names.size() to a row
    int rowCount = 0;
    QVector<bool> deleted;
    QVariant& cell(int row, int col) {
        if (row == 0 && !lazy.empty() && lazy[size_t(col)].type) decodeLazy(col);
        return cells[qsizetype(row) * names.size() + col];
    }
    // A seek's row keeps its values raw until a field is read: most callers read
    // one or two of a table's many columns. lazy[col].type is the SQLite type of a
    // value still waiting (0 once decoded, or when read at once); texts wait as
    // bytes in lazyBytes. lazy is empty when no row waits.
    struct LazyValue {
        int type = 0;
        int off = 0, len = 0;
        qint64 i = 0;
        double f = 0;
    };
    std::vector<LazyValue> lazy;
    std::vector<char> lazyBytes;
    void dropLazy() { lazy.clear(); }
    void decodeLazy(int col) {
        LazyValue& v = lazy[size_t(col)];
        const ColMeta& m = cols[col];
        switch (v.type) {
        case SQLITE_INTEGER:
            cells[col] = m.known && m.kind == FieldType::Boolean ? QVariant(v.i != 0) : QVariant(qlonglong(v.i));
            break;
        case SQLITE_FLOAT: cells[col] = v.f; break;
        case SQLITE_TEXT: {
            const char* p = lazyBytes.data() + v.off;
            if (m.known && m.kind == FieldType::Date) cells[col] = fromStoredDateTimeUtf8(p, v.len);
            else cells[col] = QString::fromUtf8(p, v.len);
            break;
        }
        default: break;
        }
        v.type = 0;
    }
    // Keeps the current row of st raw as the first row (see lazy), as fromColumn would read it.
    void keepRowLazily(sqlite3_stmt* st, int n) {
        lazy.assign(size_t(n), LazyValue());
        lazyBytes.clear();
        cells.resize(n);
        for (int i = 0; i < n; ++i) {
            const ColMeta& m = cols[i];
            const bool textKind = m.known && (m.kind == FieldType::Text || m.kind == FieldType::Memo);
            const bool boolKind = m.known && m.kind == FieldType::Boolean;
            LazyValue& v = lazy[size_t(i)];
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_NULL:
                if (boolKind) cells[i] = fromColumn(st, i, &m);
                break;  // otherwise null, as the cell is
            case SQLITE_INTEGER:
                if (textKind) cells[i] = fromColumn(st, i, &m);
                else { v.type = SQLITE_INTEGER; v.i = sqlite3_column_int64(st, i); }
                break;
            case SQLITE_FLOAT:
                if (textKind || boolKind) cells[i] = fromColumn(st, i, &m);
                else { v.type = SQLITE_FLOAT; v.f = sqlite3_column_double(st, i); }
                break;
            case SQLITE_TEXT:
                if (boolKind) {
                    cells[i] = fromColumn(st, i, &m);
                } else {
                    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                    v.len = sqlite3_column_bytes(st, i);
                    v.off = int(lazyBytes.size());
                    v.type = SQLITE_TEXT;
                    lazyBytes.insert(lazyBytes.end(), p, p + v.len);
                }
                break;
            default: cells[i] = fromColumn(st, i, &m); break;
            }
        }
    }
    bool loaded = false;
    int pos = 0;              // current record; rowCount means EOF, -1 BOF
    // The query read whole behind the caller's back (Connection::quiesce) could not be read:
    // raised at every later use, never taken for its end.
    std::exception_ptr unread;
    // A plain forward read is served straight from the statement; anything else
    // (moving back, counting, editing) first caches the whole result.
    Statement st;
    QString stSql;  // the text `st` was prepared from
    bool streaming = false;
    // table record sets
    QString indexName, indexColumn;
    bool noMatch = false;
    // edit buffer
    enum class Mode { None, Edit, AddNew } mode = Mode::None;
    QHash<QString, QVariant> buffer;  // by lower-case column name
    qlonglong lastMod = 0;
    bool open = true;

    ~RecordsetImpl() {
        finish();
        dropKept();
    }
    // A query read to its end, or closed, leaves its statement prepared for the next time
    // it runs: a list's next slice repeats it, and a long one costs more to prepare than
    // to read.
    void finish() {
        if (st) {
            if (conn && conn->db) conn->keep(stSql, std::move(st));
            else st.reset();
            if (conn) conn->streams.remove(this);
        }
    }

    // A table's seeks repeat one statement: it is prepared once and kept.
    Statement kept;
    QString keptSql;
    QString seekOp, seekColumn;
    ColMeta seekKeyCol;
    bool seekKeyKnown = false;
    int seekGeneration = -1;
    void dropKept() {
        kept.reset();
        keptSql.clear();
        seekOp.clear();
        seekColumn.clear();
    }

    // Reads the whole result of the kept statement (prepared on first use).
    void runKept() {
        try {
            readKept();
        } catch (...) {
            dropCurrent();
            throw;
        }
    }
    void readKept() {
        if (kept && keptSql == sql) {
            sqlite3_reset(kept);
            sqlite3_clear_bindings(kept);
            dropLazy();
            cells.clear();
            rowCount = 0;
            deleted.clear();
        } else {
            kept.reset();
            start();  // prepares and describes the columns
            kept = std::move(st);
            keptSql = sql;
        }
        c().bind(kept, params);
        const int n = int(names.size());
        int rc;
        while ((rc = sqlite3_step(kept)) == SQLITE_ROW) {
            if (rowCount == 0) {
                keepRowLazily(kept, n);
                ++rowCount;
                deleted.push_back(false);
                continue;
            }
            for (int i = 0; i < n; ++i) cells.push_back(fromColumn(kept, i, &cols[i]));
            ++rowCount;
            deleted.push_back(false);
        }
        if (rc != SQLITE_DONE) c().fail(rc, sql);
        sqlite3_reset(kept);
        streaming = false;
        loaded = true;
        pos = 0;
    }

    Connection& c() const {
        if (!open || !conn || !conn->db) RaiseError(vberr::ObjectInvalid, "Object invalid or no longer set.");
        return *conn;
    }

    // A read that failed (a lock, a damaged page) leaves no current record: what the set
    // stood on before, or the table's first row a later access would load, is not the
    // row the caller asked for, and an edit or delete must not act on it. The next seek,
    // or a new query, reads again.
    void dropCurrent() noexcept {
        if (st) {
            st.reset();
            if (conn) conn->streams.remove(this);
        }
        if (kept) sqlite3_reset(kept);
        dropLazy();
        cells.clear();
        rowCount = 0;
        deleted.clear();
        pos = 0;
        loaded = true;
        streaming = false;
        noMatch = true;
        mode = Mode::None;
        buffer.clear();
    }

    // Prepares the query and reads the column descriptions; leaves the statement before its first row.
    void start() {
        finish();
        Connection& cn = c();
        st = cn.takeKept(sql);
        stSql = sql;
        cn.bind(st, params);
        const int n = sqlite3_column_count(st);
        names.clear();
        origins.clear();
        cols.clear();
        rowIdCol = -1;
        for (int i = 0; i < n; ++i) {
            const QString name = QString::fromUtf8(sqlite3_column_name(st, i));
            if (name == kRowId) rowIdCol = i;
            const char* decl = sqlite3_column_decltype(st, i);
            const char* origin = sqlite3_column_origin_name(st, i);
            names << name;
            origins << (origin ? QString::fromUtf8(origin) : QString());
            ColMeta m = decl ? metaFromDeclared(decl) : ColMeta();
            m.name = name;
            cols << m;
        }
        dropLazy();
        cells.clear();
        rowCount = 0;
        deleted.clear();
        pos = 0;
    }

    // Steps once; false at the end (the statement is then finished).
    bool step() {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) {
            dropCurrent();  // the statement goes with its error, not kept
            c().fail(rc, sql);
        }
        finish();
        return false;
    }

    void cacheCurrent() {
        const int n = int(names.size());
        for (int i = 0; i < n; ++i) cells.push_back(fromColumn(st, i, &cols[i]));
        ++rowCount;
        deleted.push_back(false);
    }

    // Opens the query for a forward read, positioned on its first row.
    void runStreaming() {
        try {
            start();
        } catch (...) {
            dropCurrent();
            throw;
        }
        streaming = step();
        if (streaming) conn->streams.insert(this);
        loaded = true;
        if (!streaming) rowCount = 0;
    }

    // Reads the whole result into the cache.
    void run() {
        try {
            start();
        } catch (...) {
            dropCurrent();
            throw;
        }
        while (step()) cacheCurrent();
        streaming = false;
        loaded = true;
        pos = 0;
    }

    // Edits need each row's id: re-read the result with it, keeping the position.
    void needRowIds() {
        materialize();
        if (rowIdCol >= 0 || sqlWithRowId.isEmpty()) return;
        const int keep = pos;
        sql = sqlWithRowId;
        run();
        pos = keep;
    }

    void materialize() {
        if (!streaming) return;
        streaming = false;
        if (pos == 0 && st) {
            // Nothing passed yet: keep reading the same statement.
            do cacheCurrent();
            while (step());
            pos = 0;
            return;
        }
        const int keep = pos;
        run();
        pos = keep;
    }

    void ensureLoaded() {
        if (loaded) return;
        const TableMeta& tm = c().table(baseTable);
        sql = "SELECT rowid AS " + QString(kRowId) + ", * FROM " + Connection::quoteIdent(tm.name);
        if (!indexColumn.isEmpty()) sql += " ORDER BY " + Connection::quoteIdent(indexColumn);
        else sql += " ORDER BY rowid";
        params.clear();
        run();
    }

    static bool sameName(const QString& a, QAnyStringView b) {
        if (a.size() != b.size()) return false;
        return b.visit([&a](auto v) {
            using V = decltype(v);
            if constexpr (std::is_same_v<V, QStringView>) {
                return QStringView(a) == v;
            } else {
                const char* p = reinterpret_cast<const char*>(v.data());
                const QChar* q = a.constData();
                for (qsizetype i = 0; i < v.size(); ++i) {
                    const auto byte = static_cast<unsigned char>(p[i]);
                    if (byte >= 0x80 && std::is_same_v<V, QUtf8StringView>) return false;  // left to the full compare
                    if (q[i].unicode() != byte) return false;
                }
                return true;
            }
        });
    }

    int colIndex(QAnyStringView name) const {
        // Callers nearly always spell the name as the query does: try that first.
        for (int i = 0; i < names.size(); ++i)
            if (i != rowIdCol && sameName(names[i], name)) return i;
        for (int i = 0; i < names.size(); ++i)
            if (i != rowIdCol && QAnyStringView::compare(names[i], name, Qt::CaseInsensitive) == 0) return i;
        const QString full = name.toString();
        const int dot = full.lastIndexOf('.');
        if (dot >= 0) {
            const QString bare = full.mid(dot + 1);
            for (int i = 0; i < names.size(); ++i)
                if (i != rowIdCol && names[i].compare(bare, Qt::CaseInsensitive) == 0) return i;
        }
        return -1;
    }

    [[noreturn]] static void notFound(QAnyStringView name) {
        RaiseError(vberr::ItemNotFound, "Item not found in this collection. (" + name.toString() + ")");
    }

    bool atRecord() const { return pos >= 0 && pos < rowCount; }

    QVariant value(QAnyStringView name) {
        if (mode != Mode::None) {
            const QString key = name.toString();
            const auto it = buffer.find(key.toLower());
            if (it != buffer.end()) return *it;
            if (mode == Mode::AddNew) {
                const TableMeta& tm = c().table(baseTable);
                const int ci = tm.indexOf(key.contains('.') ? key.section('.', -1) : key);
                if (ci < 0 && colIndex(name) < 0) notFound(name);
                if (ci >= 0 && tm.cols[ci].kind == FieldType::Boolean) return false;
                return QVariant();
            }
        }
        if (!loaded) ensureLoaded();
        const int ci = colIndex(name);
        if (ci < 0) notFound(name);
        if (streaming) {
            if (!st) RaiseError(vberr::NoCurrentRecord, "No current record.");
            return fromColumn(st, ci, &cols[ci]);
        }
        if (!atRecord()) RaiseError(vberr::NoCurrentRecord, "No current record.");
        if (deleted[pos]) RaiseError(vberr::RecordDeleted, "Record is deleted.");
        return cell(pos, ci);
    }

    // The column of a plain forward read, or -1 when the value must go through value().
    int streamColumn(QAnyStringView name) const {
        if (!streaming || mode != Mode::None || !st) return -1;
        return colIndex(name);
    }

    void requireEditable() const {
        if (baseTable.isEmpty()) RaiseError(vberr::ReadOnly, "Cannot update. Database or object is read-only.");
    }
};

void Connection::quiesce() {
    const QSet<RecordsetImpl*> live = streams;
    for (RecordsetImpl* r : live) {
        try {
            r->materialize();
        } catch (...) {
            // Its rows are unknown, not ended: every later use of the set says why.
            r->finish();
            r->unread = std::current_exception();
        }
    }
}

Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::Recordset(std::unique_ptr<RecordsetImpl> impl) : d(std::move(impl)) {}

static RecordsetImpl& live(const std::unique_ptr<RecordsetImpl>& d) {
    if (!d || !d->open) RaiseError(vberr::ObjectInvalid, "Object invalid or no longer set.");
    if (d->unread) std::rethrow_exception(d->unread);
    return *d;
}

bool Recordset::isOpen() const { return d && d->open; }
bool Recordset::eof() const {
    auto& r = live(d);
    r.ensureLoaded();
    if (r.streaming) return r.st == nullptr;
    return r.rowCount == 0 || r.pos >= r.rowCount;
}
bool Recordset::bof() const {
    auto& r = live(d);
    r.ensureLoaded();
    if (r.streaming) return false;
    return r.rowCount == 0 || r.pos < 0;
}
void Recordset::moveNext() {
    auto& r = live(d);
    r.ensureLoaded();
    if (r.streaming) {
        if (!r.st) RaiseError(vberr::NoCurrentRecord, "No current record.");
        r.mode = RecordsetImpl::Mode::None;
        ++r.pos;
        r.step();
        return;
    }
    if (r.pos >= r.rowCount) RaiseError(vberr::NoCurrentRecord, "No current record.");
    r.mode = RecordsetImpl::Mode::None;
    ++r.pos;
}
void Recordset::movePrevious() {
    auto& r = live(d);
    r.ensureLoaded();
    r.materialize();
    if (r.pos < 0 || r.rowCount == 0) RaiseError(vberr::NoCurrentRecord, "No current record.");
    r.mode = RecordsetImpl::Mode::None;
    --r.pos;
}
void Recordset::moveFirst() {
    auto& r = live(d);
    r.ensureLoaded();
    r.materialize();
    if (r.rowCount == 0) RaiseError(vberr::NoCurrentRecord, "No current record.");
    r.mode = RecordsetImpl::Mode::None;
    r.pos = 0;
}
void Recordset::moveLast() {
    auto& r = live(d);
    r.ensureLoaded();
    r.materialize();
    if (r.rowCount == 0) RaiseError(vberr::NoCurrentRecord, "No current record.");
    r.mode = RecordsetImpl::Mode::None;
    r.pos = r.rowCount - 1;
}
int Recordset::recordCount() const {
    auto& r = live(d);
    if (!r.loaded && r.isTable) {
        Statement st = r.c().prepare("SELECT COUNT(*) FROM " + Connection::quoteIdent(r.c().table(r.baseTable).name));
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW) r.c().fail(rc);
        return sqlite3_column_int(st, 0);
    }
    r.ensureLoaded();
    r.materialize();
    int n = 0;
    for (bool del : r.deleted) n += del ? 0 : 1;
    return n;
}

QVariant Recordset::field(QAnyStringView name) const { return live(d).value(name); }
bool Recordset::isNull(QAnyStringView name) const {
    auto& r = live(d);
    const int ci = r.streamColumn(name);
    if (ci >= 0) {
        // A Boolean reads False, never null.
        if (r.cols[ci].known && r.cols[ci].kind == FieldType::Boolean) return false;
        return sqlite3_column_type(r.st, ci) == SQLITE_NULL;
    }
    const QVariant v = field(name);
    return v.isNull() || !v.isValid();
}
QString Recordset::text(QAnyStringView name) const {
    auto& r = live(d);
    const int ci = r.streamColumn(name);
    if (ci >= 0 && r.cols[ci].known && (r.cols[ci].kind == FieldType::Text || r.cols[ci].kind == FieldType::Memo)) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(r.st, ci));
        return p ? QString::fromUtf8(p, sqlite3_column_bytes(r.st, ci)) : QString("");
    }
    const QVariant v = field(name);
    if (v.typeId() == QMetaType::QString) return v.toString();
    if (v.isNull() || !v.isValid()) return QString("");
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        if (dt.date() == QDate(1899, 12, 30)) return vb::Format(dt, "h:nn:ss AMPM");
        if (dt.time() == QTime(0, 0)) return vb::Format(dt, "dd mmm yyyy");
        return vb::Format(dt, "dd mmm yyyy h:nn:ss AMPM");
    }
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? "True" : "False";
    return v.toString();
}
qlonglong Recordset::toLong(QAnyStringView name) const {
    auto& r = live(d);
    const int ci = r.streamColumn(name);
    if (ci >= 0 && sqlite3_column_type(r.st, ci) == SQLITE_INTEGER &&
        !(r.cols[ci].known && r.cols[ci].kind == FieldType::Boolean))
        return sqlite3_column_int64(r.st, ci);
    const QVariant v = field(name);
    if (v.typeId() == QMetaType::LongLong) return v.toLongLong();
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? -1 : 0;
    return v.isNull() ? 0 : std::llround(v.toDouble());
}
bool Recordset::flag(QAnyStringView name) const {
    const QVariant v = field(name);
    if (v.isNull() || !v.isValid()) return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        return s.compare("true", Qt::CaseInsensitive) == 0 || (s.toDouble() != 0);
    }
    return v.toDouble() != 0 || v.toBool();
}
QDateTime Recordset::dateTime(QAnyStringView name) const {
    auto& r = live(d);
    const int ci = r.streamColumn(name);
    if (ci >= 0 && r.cols[ci].known && r.cols[ci].kind == FieldType::Date) {
        const int type = sqlite3_column_type(r.st, ci);
        if (type == SQLITE_NULL) return QDateTime();
        if (type == SQLITE_TEXT)
            return fromStoredDateTimeUtf8(reinterpret_cast<const char*>(sqlite3_column_text(r.st, ci)),
                                          sqlite3_column_bytes(r.st, ci));
    }
    const QVariant v = field(name);
    if (v.isNull()) return QDateTime();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    return fromStoredDateTime(v.toString());
}
QByteArray Recordset::storedText(QAnyStringView name) const {
    auto& r = live(d);
    const int ci = r.streamColumn(name);
    if (ci >= 0) {
        if (sqlite3_column_type(r.st, ci) == SQLITE_NULL) return QByteArray();
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(r.st, ci));
        const int n = sqlite3_column_bytes(r.st, ci);
        return n > 0 ? QByteArray(p, n) : QByteArray("");
    }
    const QVariant v = field(name);
    if (v.isNull() || !v.isValid()) return QByteArray();
    if (v.typeId() == QMetaType::QDateTime) return toStoredDateTime(v.toDateTime()).toUtf8();
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? "1" : "0";
    const QByteArray out = v.toString().toUtf8();
    return out.isNull() ? QByteArray("") : out;
}
QStringList Recordset::fieldNames() const {
    auto& r = live(d);
    if (r.isTable && !r.loaded) {
        QStringList out;
        for (const ColMeta& c : r.c().table(r.baseTable).cols) out << c.name;
        return out;
    }
    r.ensureLoaded();
    QStringList out;
    for (int i = 0; i < r.names.size(); ++i)
        if (i != r.rowIdCol) out << r.names[i];
    return out;
}
bool Recordset::hasField(QAnyStringView name) const {
    for (const QString& f : fieldNames())
        if (QAnyStringView::compare(f, name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void Recordset::edit() {
    auto& r = live(d);
    r.requireEditable();
    r.ensureLoaded();
    r.needRowIds();
    if (!r.atRecord() || r.deleted[r.pos]) RaiseError(vberr::NoCurrentRecord, "No current record.");
    if (r.rowIdCol < 0) RaiseError(vberr::ReadOnly, "Cannot update. Database or object is read-only.");
    r.mode = RecordsetImpl::Mode::Edit;
    r.buffer.clear();
}
void Recordset::addNew() {
    auto& r = live(d);
    r.requireEditable();
    if (r.loaded) r.materialize();
    r.mode = RecordsetImpl::Mode::AddNew;
    r.buffer.clear();
    // Defaults the program relies on: Booleans false, a "now" stamp from the clock.
    const TableMeta& tm = r.c().table(r.baseTable);
    for (const ColMeta& c : tm.cols)
        if (c.kind == FieldType::Date && c.defaultNow) r.buffer.insert(c.name.toLower(), Now());
}
void Recordset::set(const QString& name, const QVariant& value) {
    auto& r = live(d);
    if (r.mode == RecordsetImpl::Mode::None) RaiseError(vberr::UpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit.");
    const TableMeta& tm = r.c().table(r.baseTable);
    const QString bare = name.contains('.') ? name.section('.', -1) : name;
    const int ci = tm.indexOf(bare);
    if (ci < 0) RecordsetImpl::notFound(name);
    const QVariant stored = toStorage(tm.cols[ci], value);  // refuses what the column cannot hold
    Q_UNUSED(stored);
    QVariant shown = value;
    if (tm.cols[ci].kind == FieldType::Date && !value.isNull()) shown = fromStoredDateTime(toStorage(tm.cols[ci], value).toString());
    if (tm.cols[ci].kind == FieldType::Boolean) shown = toStorage(tm.cols[ci], value).toInt() != 0;
    if ((tm.cols[ci].kind == FieldType::Long || tm.cols[ci].kind == FieldType::Integer) && !value.isNull())
        shown = toStorage(tm.cols[ci], value);
    r.buffer.insert(tm.cols[ci].name.toLower(), shown);
}
bool Recordset::editing() const { return d && d->mode != RecordsetImpl::Mode::None; }
void Recordset::cancelUpdate() {
    auto& r = live(d);
    r.mode = RecordsetImpl::Mode::None;
    r.buffer.clear();
}
void Recordset::abandonEdit() noexcept {
    try {
        if (isOpen() && editing()) cancelUpdate();
    } catch (...) {
    }
}
void Recordset::update() {
    auto& r = live(d);
    if (r.mode == RecordsetImpl::Mode::None) RaiseError(vberr::UpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit.");
    Connection& cn = r.c();
    const TableMeta& tm = cn.table(r.baseTable);
    QStringList cols;
    QVariantList vals;
    for (auto it = r.buffer.begin(); it != r.buffer.end(); ++it) {
        const int ci = tm.indexOf(it.key());
        cols << Connection::quoteIdent(tm.cols[ci].name);
        vals << toStorage(tm.cols[ci], it.value());
    }
    if (r.mode == RecordsetImpl::Mode::AddNew) {
        QString sql = "INSERT INTO " + Connection::quoteIdent(tm.name);
        if (cols.isEmpty()) sql += " DEFAULT VALUES";
        else sql += " (" + cols.join(',') + ") VALUES (" + QString("?,").repeated(cols.size()).chopped(1) + ")";
        cn.exec(sql, vals);
        r.lastMod = sqlite3_last_insert_rowid(cn.db);
        if (r.loaded) {
            // The new record joins the end of the set; the current record stays.
            Statement st = cn.prepare("SELECT * FROM " + Connection::quoteIdent(tm.name) + " WHERE rowid = ?");
            sqlite3_bind_int64(st, 1, r.lastMod);
            if (sqlite3_step(st) == SQLITE_ROW) {
                const int base = int(r.cells.size());
                r.cells.resize(base + r.names.size());
                ++r.rowCount;
                const int n = sqlite3_column_count(st);
                for (int i = 0; i < n; ++i) {
                    const QString cname = QString::fromUtf8(sqlite3_column_name(st, i));
                    const int ri = r.colIndex(cname);
                    if (ri >= 0) r.cell(r.rowCount - 1, ri) = fromColumn(st, i, &tm.cols[i]);
                }
                if (r.rowIdCol >= 0) r.cell(r.rowCount - 1, r.rowIdCol) = r.lastMod;
                r.deleted.push_back(false);
            }
        }
    } else {
        const qlonglong rowid = r.cell(r.pos, r.rowIdCol).toLongLong();
        if (!cols.isEmpty()) {
            QStringList sets;
            for (const QString& c : cols) sets << c + " = ?";
            vals << rowid;
            // Another program deleted the row since it was read: the values went nowhere.
            if (cn.exec("UPDATE " + Connection::quoteIdent(tm.name) + " SET " + sets.join(',') + " WHERE rowid = ?",
                        vals) == 0)
                RaiseError(vberr::RecordDeleted, "Record is deleted.");
            for (auto it = r.buffer.begin(); it != r.buffer.end(); ++it) {
                const int ri = r.colIndex(it.key());
                if (ri >= 0) r.cell(r.pos, ri) = it.value();
            }
        }
        r.lastMod = rowid;
    }
    r.mode = RecordsetImpl::Mode::None;
    r.buffer.clear();
}
void Recordset::remove() {
    auto& r = live(d);
    r.requireEditable();
    r.ensureLoaded();
    r.needRowIds();
    if (!r.atRecord() || r.deleted[r.pos]) RaiseError(vberr::NoCurrentRecord, "No current record.");
    if (r.rowIdCol < 0) RaiseError(vberr::ReadOnly, "Cannot update. Database or object is read-only.");
    const TableMeta& tm = r.c().table(r.baseTable);
    r.c().exec("DELETE FROM " + Connection::quoteIdent(tm.name) + " WHERE rowid = ?", {r.cell(r.pos, r.rowIdCol)});
    r.deleted[r.pos] = true;
    r.mode = RecordsetImpl::Mode::None;
}
qlonglong Recordset::lastModified() const { return live(d).lastMod; }

void Recordset::setIndex(const QString& indexName) {
    auto& r = live(d);
    if (!r.isTable) RaiseError(vberr::NotSupported, "Operation is not supported for this type of object.");
    Connection& cn = r.c();
    const TableMeta& tm = cn.table(r.baseTable);
    const QString physical = tm.name + "_" + indexName;
    const QString cacheKey = physical.toLower();
    QString column = cn.indexColumns.value(cacheKey);
    if (column.isEmpty()) {
        // Read from the schema; only an index found is remembered, so one made later is seen.
        Statement st = cn.prepare("SELECT ii.name FROM sqlite_master m, pragma_index_info(m.name) ii "
                                  "WHERE m.type = 'index' AND m.tbl_name = ? COLLATE NOCASE AND m.name = ? COLLATE NOCASE");
        Connection::bindText(st, 1, tm.name);
        Connection::bindText(st, 2, physical);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) column = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        else if (rc != SQLITE_DONE) cn.fail(rc);
        st.reset();
        if (column.isEmpty())
            RaiseError(3800, "'" + indexName + "' is not an index in this table.");
        cn.indexColumns.insert(cacheKey, column);
    }
    r.indexName = indexName;
    r.indexColumn = column;
    r.loaded = false;
}
void Recordset::seek(const QString& op, const QVariant& key) {
    auto& r = live(d);
    if (!r.isTable) RaiseError(vberr::NotSupported, "Operation is not supported for this type of object.");
    if (r.indexColumn.isEmpty()) RaiseError(3019, "Operation invalid without a current index.");
    static const QStringList ops = {"=", ">=", ">", "<=", "<"};
    if (!ops.contains(op)) RaiseError(vberr::NotSupported, "Operation is not supported for this type of object.");
    Connection& cn = r.c();
    const bool reuse = r.kept && r.seekOp == op && r.seekColumn == r.indexColumn && r.seekGeneration == cn.schemaGeneration;
    if (!reuse) {
        // The key column's description, looked up once for a run of seeks.
        const TableMeta& tm = cn.table(r.baseTable);
        const int ci = tm.indexOf(r.indexColumn);
        r.seekKeyCol = ci >= 0 ? tm.cols[ci] : ColMeta();
        r.seekKeyKnown = ci >= 0;
        r.seekGeneration = cn.schemaGeneration;
        const QString col = Connection::quoteIdent(r.indexColumn);
        QString order = op.startsWith('<') ? " DESC" : "";
        r.sql = "SELECT rowid AS " + QString(kRowId) + ", * FROM " + Connection::quoteIdent(tm.name) + " WHERE " + col +
                " " + op + " ? ORDER BY " + col + order + " LIMIT 1";
        r.seekOp = op;
        r.seekColumn = r.indexColumn;
    } else {
        r.sql = r.keptSql;
    }
    r.params = {r.seekKeyKnown ? toStorage(r.seekKeyCol, key) : key};
    r.runKept();
    r.noMatch = r.rowCount == 0;
    r.mode = RecordsetImpl::Mode::None;
    // After a seek the set holds the record found (or none: no current record).
    r.pos = 0;
}
bool Recordset::noMatch() const { return live(d).noMatch; }
void Recordset::close() {
    if (d) {
        d->finish();
        d->dropKept();
        d->open = false;
        d->dropLazy();
        d->cells.clear();
    }
}

// ---- the database ----------------------------------------------------------

Database::Database() = default;
Database::~Database() = default;
Database::Database(const Database&) = default;
Database& Database::operator=(const Database&) = default;
Database::Database(std::shared_ptr<Connection> c) : conn(std::move(c)) {}

Connection& Database::live() const {
    if (!conn || !conn->db) RaiseError(vberr::ObjectNotSet, "Object variable or With block variable not set");
    return *conn;
}

// The journal mode SQLite answers to `sql` (setting it or not); when the setting fails (another
// connection has the file open in WAL mode), the mode the file stays in.
static QByteArray journalMode(sqlite3* db, const char* sql) {
    QByteArray mode;
    for (const char* ask : {sql, "PRAGMA main.journal_mode"}) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, ask, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            mode = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toLower();
        sqlite3_finalize(st);
        if (!mode.isEmpty()) break;
    }
    return mode;
}

static std::shared_ptr<Connection> openConnection(const QString& path, int flags) {
    auto c = std::make_shared<Connection>();
    c->path = path;
    c->readOnly = !(flags & SQLITE_OPEN_READWRITE);
    const QByteArray p = QFile::encodeName(path);
    const int rc = sqlite3_open_v2(p.constData(), &c->db, flags, nullptr);
    if (rc != SQLITE_OK) {
        c->closeDb();
        if (!QFileInfo::exists(path)) RaiseError(vberr::FileNotFound, "Could not find file '" + QDir::toNativeSeparators(path) + "'.");
        // Another account's file is not one in use by another program.
        if (::access(QFile::encodeName(path).constData(), R_OK) != 0) RaiseFileError(errno, "opening", path);
        raiseFileInUse(path);
    }
    c->lockWait.install(c->db, !c->readOnly);
    sqlite3_extended_result_codes(c->db, 1);
    registerAll(c->db);
    keepTempStorage(c->db);
    // A file that is not a database is refused here rather than at the first query.
    char* err = nullptr;
    const int probe = sqlite3_exec(c->db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err);
    if (probe != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : QString();
        sqlite3_free(err);
        c->closeDb();
        if ((probe & 0xff) == SQLITE_CORRUPT) raiseDamaged(path, probe, msg);
        if (isLock(probe)) raiseFileInUse(path);
        if ((probe & 0xff) == SQLITE_NOTADB)
            RaiseError(vberr::NotADatabase, "Unrecognized database format '" + path + "'.");
        // A file that could not be read (gone meanwhile, a disk error) says so, not that it is foreign.
        RaiseError(vberr::GeneralDbError,
                   "The file '" + QDir::toNativeSeparators(path) + "' could not be read (" + msg + ").");
    }
    // SQLite's 2 MB page cache is far too small for a file of a hundred thousand
    // contacts and their history; a memory map saves copying pages it reads. Both
    // hold only what queries have touched. The map is kept small: every page of it a
    // long list walks stays in the program's memory (a map of 256 MB took "All
    // Contacts" of a million contacts to 350 MB, and made its scrolling slower).
    // The rollback journal stays: the file may be on a shared folder, where a
    // write-ahead log does not work. A file left in that mode (by another program, or a
    // restored backup) is put back, unless another connection has it open that way.
    sqlite3_exec(c->db, "PRAGMA cache_size = -32768; PRAGMA mmap_size = 67108864", nullptr, nullptr, nullptr);
    if (!c->readOnly) c->keptInWal = journalMode(c->db, "PRAGMA journal_mode = DELETE") == "wal";
    return c;
}

Database Database::open(const QString& path) {
    if (!QFileInfo(path).isFile()) RaiseError(vberr::FileNotFound, "Could not find file '" + QDir::toNativeSeparators(path) + "'.");
    return Database(openConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX));
}
Database Database::openReadOnly(const QString& path) {
    if (!QFileInfo(path).isFile()) RaiseError(vberr::FileNotFound, "Could not find file '" + QDir::toNativeSeparators(path) + "'.");
    return Database(openConnection(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX));
}
Database Database::create(const QString& path) {
    if (QFileInfo::exists(path)) RaiseError(3204, "Database already exists.");
    // Made empty, the owner's alone, before SQLite writes into it: SQLite would make it
    // with the umask's permissions, and its journals take the file's.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) RaiseError(3204, "Database already exists.");
        RaiseFileError(errno, "making", path);
    }
    const int err = ::fchmod(fd, 0600) == 0 ? 0 : errno;
    ::close(fd);
    try {
        if (err) RaiseFileError(err, "making", path);
        return Database(openConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX));
    } catch (...) {
        ::unlink(name.constData());
        throw;
    }
}

bool Database::isOpen() const { return conn && conn->db; }
QString Database::path() const { return conn ? conn->path : QString(); }
void Database::close() {
    if (conn) {
        conn->quiesce();
        conn->closeDb();
    }
    conn.reset();
}

Recordset Database::openRecordset(const QString& sqlIn, const QVariantList& paramsIn) {
    Connection& cn = live();
    auto impl = std::make_unique<RecordsetImpl>();
    impl->conn = conn;
    // A LIKE's translation depends on its pattern's value, and an equality's on a text
    // beyond ASCII: only the others are kept.
    bool keep = !sqlIn.contains(QLatin1String("LIKE"), Qt::CaseInsensitive);
    for (const QVariant& v : paramsIn) {
        if (!keep || v.typeId() != QMetaType::QString) continue;
        for (QChar c : v.toString()) keep = keep && c.unicode() < 0x80;
    }
    const auto known = keep ? cn.translated.constFind(sqlIn) : cn.translated.constEnd();
    if (known != cn.translated.constEnd()) {
        if (paramsIn.size() < known->placeholders)
            RaiseError(3061, QString("Too few parameters. Expected %1.").arg(paramsIn.size() + 1));
        if (paramsIn.size() > known->placeholders)
            RaiseError(vberr::SyntaxError, "More parameters than placeholders in the query.");
        impl->sql = known->sql;
        impl->sqlWithRowId = known->sqlWithRowId;
        impl->baseTable = known->baseTable;
        impl->params = paramsIn;
        impl->runStreaming();
        return Recordset(std::move(impl));
    }
    setTextColumnTest([&cn](const QString& col) { return cn.isTextColumn(col); });
    QVariantList params = paramsIn;
    QString sql = translateSql(sqlIn, params);
    setTextColumnTest(nullptr);
    // A query on one table is editable: its rows carry their row id.
    static const QRegularExpression single(
        R"(^\s*SELECT\s+(?!DISTINCT\b)(.*?)\s+FROM\s+(\[[^\]]+\]|[A-Za-z_][A-Za-z0-9_]*)(\s+(AS\s+)?[A-Za-z_][A-Za-z0-9_]*)?\s*(WHERE\b.*|ORDER\b.*|GROUP\b.*|LIMIT\b.*)?$)",
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = single.match(sql);
    static const QRegularExpression joins(R"(\bJOIN\b|\bUNION\b)", QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression aggregates(R"(\b(COUNT|MAX|MIN|SUM|AVG)\s*\()", QRegularExpression::CaseInsensitiveOption);
    if (m.hasMatch() && !sql.contains(joins) && !m.captured(1).contains(aggregates)) {
        QString table = m.captured(2);
        if (table.startsWith('[')) table = table.mid(1, table.size() - 2);
        static const QRegularExpression blanks("\\s+");  // compiled once: every query passes here
        const QString alias = m.captured(3).trimmed().section(blanks, -1);
        const bool aliasIsKeyword = QStringList{"WHERE", "ORDER", "GROUP", "LIMIT"}.contains(alias.toUpper());
        const QString real = cn.realTableName(table);
        if (!real.isEmpty() && !aliasIsKeyword) {
            const QString prefix = alias.isEmpty() ? QString() : alias + ".";
            const int selectEnd = m.capturedStart(1);
            impl->sqlWithRowId = sql.left(selectEnd) + prefix + "rowid AS " + kRowId + ", " + sql.mid(selectEnd);
            impl->baseTable = real;
        }
    }
    impl->sql = sql;
    impl->params = params;
    impl->runStreaming();
    // Kept once it has run: a query on a table not there yet is translated again.
    if (keep) {
        if (cn.translated.size() >= 2000) cn.translated.clear();
        cn.translated.insert(sqlIn, {sql, impl->sqlWithRowId, impl->baseTable, int(params.size())});
    }
    return Recordset(std::move(impl));
}

Recordset Database::openTable(const QString& table) {
    Connection& cn = live();
    auto impl = std::make_unique<RecordsetImpl>();
    impl->conn = conn;
    impl->isTable = true;
    impl->baseTable = cn.table(table).name;
    return Recordset(std::move(impl));
}

namespace {
// A query's translation does not depend on its parameters' values: no LIKE, no text
// beyond ASCII. A query kept translated had no LIKE: its text (a names' list's, tens of
// thousands of characters) is not searched again at every page.
bool translatesAlike(const QString& sql, const QVariantList& params, bool kept) {
    if (!kept && sql.contains(QLatin1String("LIKE"), Qt::CaseInsensitive)) return false;
    for (const QVariant& v : params) {
        if (v.typeId() != QMetaType::QString) continue;
        for (QChar c : v.toString())
            if (c.unicode() >= 0x80) return false;
    }
    return true;
}
}  // namespace

// A list reads its pages of keys by the same few queries: each is translated and prepared
// once, and kept for the next page.
void Database::readKeys(const QString& sqlIn, QVector<qlonglong>& into, const QVariantList& paramsIn) {
    Connection& cn = live();
    auto known = cn.translatedKeys.constFind(sqlIn);
    const bool alike = translatesAlike(sqlIn, paramsIn, known != cn.translatedKeys.constEnd());
    if (!alike) known = cn.translatedKeys.constEnd();
    QString sql;
    QVariantList params = paramsIn;
    const bool wasKnown = known != cn.translatedKeys.constEnd();
    if (wasKnown) {
        if (paramsIn.size() < known->second)
            RaiseError(3061, QString("Too few parameters. Expected %1.").arg(paramsIn.size() + 1));
        if (paramsIn.size() > known->second)
            RaiseError(vberr::SyntaxError, "More parameters than placeholders in the query.");
        sql = known->first;
    } else {
        setTextColumnTest([&cn](const QString& col) { return cn.isTextColumn(col); });
        try {
            sql = translateSql(sqlIn, params);
        } catch (...) {
            setTextColumnTest(nullptr);
            throw;
        }
        setTextColumnTest(nullptr);
    }
    Statement st = cn.takeKept(sql);
    cn.bind(st, params);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        if (sqlite3_column_type(st, 0) != SQLITE_NULL) into << sqlite3_column_int64(st, 0);
    if (rc != SQLITE_DONE) cn.fail(rc, sql);
    cn.keep(sql, std::move(st));
    // Kept once it has run: a query on a table not there yet is translated again.
    if (alike && !wasKnown) {
        if (cn.translatedKeys.size() >= 200) cn.translatedKeys.clear();
        cn.translatedKeys.insert(sqlIn, {sql, int(params.size())});
    }
}

int Database::execute(const QString& sqlIn, const QVariantList& paramsIn) {
    Connection& cn = live();
    setTextColumnTest([&cn](const QString& col) { return cn.isTextColumn(col); });
    QVariantList params = paramsIn;
    const QString sql = translateSql(sqlIn, params);
    setTextColumnTest(nullptr);
    static const QRegularExpression ddl(R"(^\s*(CREATE|DROP|ALTER)\b)", QRegularExpression::CaseInsensitiveOption);
    if (sql.contains(ddl)) {
        cn.quiesce();
        const int n = cn.exec(sql, params);
        cn.invalidate();
        return n;
    }
    return cn.exec(sql, params);
}
int Database::recordsAffected() const { return live().changes; }
void Database::executeNative(const QString& sql) {
    Connection& cn = live();
    // The same write check as execute's, statement by statement, before any of them runs.
    if (cn.readWork) {
        const QByteArray all = sql.toUtf8();
        const char* next = all.constData();
        const char* end = next + all.size();
        while (next < end) {
            sqlite3_stmt* st = nullptr;
            const char* tail = nullptr;
            if (sqlite3_prepare_v2(cn.db, next, int(end - next), &st, &tail) != SQLITE_OK || !st) {
                sqlite3_finalize(st);
                break;  // run below, which says what is wrong with it
            }
            const Statement one(st);
            cn.refuseWriteInRead(st, QString::fromUtf8(next, int(tail - next)).trimmed());
            next = tail;
        }
    }
    cn.quiesce();
    char* err = nullptr;
    const QByteArray u = sql.toUtf8();
    const int rc = sqlite3_exec(cn.db, u.constData(), nullptr, nullptr, &err);
    if (err) sqlite3_free(err);
    cn.invalidate();
    if (rc != SQLITE_OK) cn.fail(rc, sql);
}

// The depth follows SQLite: it changes only once BEGIN, COMMIT or RELEASE has
// really succeeded, and a transaction SQLite ended by itself (on a full disk, say)
// counts as ended, so a failure never leaves the layer out of step with the file.
void Database::beginTrans() {
    Connection& cn = live();
    cn.syncDepth();
    // A transaction that reads before it writes could not wait for another program's
    // write: SQLite refuses at once to turn its read into a write. So it takes the write
    // lock as it begins, waiting for the other program as every write does.
    // A write begun inside an opening's read could not wait for another program.
    if (cn.readWork) {
        reportBreach("a transaction begun inside a window's opening");
        RaiseError(vberr::InsideWork, "Operation not supported in transactions.");
    }
    cn.exec(cn.transDepth > 0 ? QString("SAVEPOINT vk%1").arg(cn.transDepth)
            : cn.readOnly    ? QString("BEGIN")
                             : QString("BEGIN IMMEDIATE"),
            {});
    cn.setDepth(cn.transDepth + 1);
}
void Database::commitTrans() {
    Connection& cn = live();
    cn.syncDepth();
    if (cn.transDepth == 0) RaiseError(3034, "You tried to commit or rollback a transaction without first beginning a transaction.");
    const int inner = cn.transDepth - 1;
    try {
        cn.exec(inner == 0 ? "COMMIT" : QString("RELEASE vk%1").arg(inner), {});
    } catch (...) {
        cn.syncDepth();
        throw;
    }
    cn.setDepth(inner);
}
void Database::rollback() {
    Connection& cn = live();
    cn.quiesce();
    cn.syncDepth();
    if (cn.transDepth == 0) RaiseError(3034, "You tried to commit or rollback a transaction without first beginning a transaction.");
    const int inner = cn.transDepth - 1;
    try {
        if (inner == 0) {
            cn.exec("ROLLBACK", {});
        } else {
            cn.exec(QString("ROLLBACK TO vk%1").arg(inner), {});
            cn.exec(QString("RELEASE vk%1").arg(inner), {});
        }
    } catch (...) {
        cn.syncDepth();
        cn.invalidate();
        throw;
    }
    cn.setDepth(inner);
    cn.invalidate();
}
qint64 Database::statementsPrepared() const { return live().prepared; }
void Database::setStatementHook(std::function<void(const QString& sql)> hook) { live().statementHook = std::move(hook); }
bool workHeld() {
    Holding& h = holding();
    QThread* here = QThread::currentThread();
    QList<const Connection*> mine;
    {
        const QMutexLocker locked(&h.lock);
        for (auto it = h.by.cbegin(); it != h.by.cend(); ++it)
            if (it.value() == here) mine << it.key();
    }
    // SQLite may have ended one by itself (a full disk): it is asked, on its own thread.
    for (const Connection* c : mine) {
        const_cast<Connection*>(c)->syncDepth();
        if (c->transDepth > 0) return true;
    }
    return false;
}

bool Database::inTransaction() const {
    if (!conn || !conn->db) return false;
    conn->syncDepth();
    return conn->transDepth > 0;
}

Transaction::Transaction(Database& db) : m_db(db) {
    m_db.beginTrans();
    m_level = m_db.live().transDepth;
}
Transaction::~Transaction() {
    if (m_done) return;
    try {
        // Only this guard's own level (and any inner one left open) is undone.
        while (m_db.conn && m_db.conn->db) {
            m_db.conn->syncDepth();
            if (m_db.conn->transDepth < m_level) break;
            m_db.rollback();
        }
    } catch (...) {
        // A rollback that fails leaves SQLite's own state; the depth already follows it.
    }
}
void Transaction::commit() {
    if (m_done) RaiseError(3034, "You tried to commit or rollback a transaction without first beginning a transaction.");
    Connection& cn = m_db.live();
    cn.syncDepth();
    if (cn.transDepth != m_level)
        RaiseError(3034, "You tried to commit or rollback a transaction without first beginning a transaction.");
    m_db.commitTrans();
    m_done = true;
}

ReadTransaction::ReadTransaction(Database& db) : m_db(db) {
    Connection& cn = m_db.live();
    cn.syncDepth();
    if (cn.transDepth > 0) return;  // already one view of the file
    cn.exec("BEGIN DEFERRED", {});
    cn.setDepth(1);
    cn.readWork = true;
    m_level = 1;
    try {
        // BEGIN takes no lock: the first read does. Taken here, so a lock is met before
        // anything is shown, and none after.
        cn.exec("PRAGMA main.schema_version", {});
    } catch (...) {
        m_db.rollback();
        throw;
    }
}
ReadTransaction::~ReadTransaction() {
    if (m_level == 0) return;
    try {
        while (m_db.conn && m_db.conn->db) {
            m_db.conn->syncDepth();
            if (m_db.conn->transDepth < m_level) return;
            // An inner transaction left open is undone, as its own guard would.
            if (m_db.conn->transDepth > m_level) {
                m_db.rollback();
                continue;
            }
            // Nothing was written within it (the layer refuses that): ending it with COMMIT
            // lets forward reads go on, and a COMMIT refused loses nothing.
            try {
                m_db.commitTrans();
            } catch (...) {
                m_db.rollback();
            }
            return;
        }
    } catch (...) {
        // SQLite's own state stands; the depth already follows it.
    }
}

QStringList Database::tableNames() const { return live().tableNames(); }
QStringList Database::tablesPresent(bool* read) const {
    if (read) *read = false;
    try {
        QStringList names = live().tableNames();  // read afresh: never a cached answer
        if (read) *read = true;
        return names;
    } catch (const VbError& e) {
        if (e.number == vberr::Locked) throw;  // unknown, not absent
        return {};
    } catch (...) {
        return {};
    }
}
bool Database::tableExists(const QString& name) const { return tablesPresent().contains(name, Qt::CaseInsensitive); }
bool Database::fieldExists(const QString& table, const QString& field) const {
    try {
        return live().table(table).indexOf(field) >= 0;
    } catch (const VbError& e) {
        if (e.number == vberr::Locked) throw;
        return false;
    } catch (...) {
        return false;
    }
}
int Database::textSize(const QString& table, const QString& field) const {
    const TableMeta& tm = live().table(table);
    const int i = tm.indexOf(field);
    if (i < 0) RaiseError(vberr::ItemNotFound, "Item not found in this collection.");
    return tm.cols[i].kind == FieldType::Text ? tm.cols[i].size : 0;
}
QStringList Database::fieldNames(const QString& table) const {
    QStringList out;
    for (const ColMeta& c : live().table(table).cols) out << c.name;
    return out;
}
QStringList Database::indexNames(const QString& table) const {
    Connection& cn = live();
    const QString real = cn.table(table).name;
    QStringList out;
    Statement st = cn.prepare("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? COLLATE NOCASE ORDER BY rowid");
    Connection::bindText(st, 1, real);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const QString n = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        if (n.startsWith(real + "_", Qt::CaseInsensitive)) out << n.mid(real.size() + 1);
    }
    if (rc != SQLITE_DONE) cn.fail(rc);
    return out;
}

static QString columnDdl(const FieldDef& f) {
    const QString q = Connection::quoteIdent(f.name);
    if (!f.defaultExpr.isEmpty() && f.type != FieldType::Boolean) {
        FieldDef plain = f;
        plain.defaultExpr.clear();
        const QString dflt = f.defaultExpr.compare("Now()", Qt::CaseInsensitive) == 0
                                 ? QString("(datetime('now','localtime'))")
                                 : f.defaultExpr;
        return columnDdl(plain) + " DEFAULT " + dflt;
    }
    switch (f.type) {
    case FieldType::AutoNumber: return q + " INTEGER PRIMARY KEY AUTOINCREMENT";
    case FieldType::Long: return q + " LONGINT";
    case FieldType::Integer: return q + " SMALLINT";
    case FieldType::Boolean: return q + " BOOLEAN NOT NULL DEFAULT 0";
    case FieldType::Date: return q + " DATETIME";
    case FieldType::Memo: return q + " LONGTEXT COLLATE NOCASE";
    case FieldType::Text: {
        const int n = f.size > 0 ? f.size : 255;
        return q + QString(" VARCHAR(%1) COLLATE NOCASE CHECK (length(%2) <= %1)").arg(n).arg(q);
    }
    }
    return q;
}

void Database::createTable(const TableDef& def) {
    Connection& cn = live();
    cn.quiesce();
    cn.knownTables.clear();
    if (!cn.realTableName(def.name).isEmpty()) RaiseError(vberr::TableExists, "Table '" + def.name + "' already exists.");
    QStringList cols;
    for (const FieldDef& f : def.fields) cols << columnDdl(f);
    cn.exec("CREATE TABLE " + Connection::quoteIdent(def.name) + " (" + cols.join(", ") + ")", {});
    cn.invalidate();
}
void Database::appendField(const QString& table, const FieldDef& field) {
    Connection& cn = live();
    cn.quiesce();
    const QString real = cn.table(table).name;
    if (field.type == FieldType::AutoNumber) RaiseError(vberr::NotSupported, "Operation is not supported for this type of object.");
    cn.exec("ALTER TABLE " + Connection::quoteIdent(real) + " ADD COLUMN " + columnDdl(field), {});
    cn.invalidate();
}
QString Database::createIndexSql(const QString& table, const IndexDef& index) const {
    Connection& cn = live();
    const QString real = cn.table(table).name;
    // Index names are per table for the program, global for SQLite. "A,B" names a two-column index.
    QStringList cols;
    for (const QString& f : index.field.split(',', Qt::SkipEmptyParts)) {
        const QString c = f.trimmed();
        cols << (c.startsWith(u'~') ? nameOrderSql(Connection::quoteIdent(c.mid(1))) : Connection::quoteIdent(c));
    }
    return QString("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
               .arg(index.primary ? "UNIQUE " : "", Connection::quoteIdent(real + "_" + index.name),
                    Connection::quoteIdent(real), cols.join(", ")) +
           (index.where.isEmpty() ? QString() : " WHERE " + index.where);
}

void Database::createIndex(const QString& table, const IndexDef& index) {
    Connection& cn = live();
    cn.quiesce();
    cn.exec(createIndexSql(table, index), {});
    cn.invalidate();
}

QString Database::indexFields(const QString& table, const QString& index) const {
    Connection& cn = live();
    const QString real = cn.table(table).name;
    Statement st = cn.prepare("SELECT ii.name FROM sqlite_master m, pragma_index_info(m.name) ii WHERE m.type = 'index' "
                              "AND m.tbl_name = ? COLLATE NOCASE AND m.name = ? COLLATE NOCASE ORDER BY ii.seqno");
    Connection::bindText(st, 1, real);
    Connection::bindText(st, 2, real + "_" + index);
    QStringList cols;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        cols << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    if (rc != SQLITE_DONE) cn.fail(rc);
    return cols.join(',');
}
void Database::dropIndex(const QString& table, const QString& index) {
    Connection& cn = live();
    cn.quiesce();
    const QString real = cn.table(table).name;
    cn.exec("DROP INDEX " + Connection::quoteIdent(real + "_" + index), {});
    cn.invalidate();
}

void Database::compactInto(const QString& targetPath) {
    Connection& cn = live();
    cn.quiesce();
    // The copy holds what the file holds: it is made, empty (as VACUUM INTO takes it), the
    // owner's alone before SQLite writes a byte into it, never with the umask's permissions.
    const mode_t mode = 0600;
    const QByteArray target = QFile::encodeName(targetPath);
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        if (errno == EEXIST) RaiseError(3204, "Database already exists.");
        RaiseFileError(errno, "making", targetPath);
    }
    const int err = ::fchmod(fd, mode) == 0 ? 0 : errno;
    ::close(fd);
    try {
        if (err) RaiseFileError(err, "making", targetPath);
        cn.exec("VACUUM INTO ?", {targetPath});
    } catch (...) {
        ::unlink(target.constData());
        throw;
    }
}

bool Database::integrityOk() {
    Connection& cn = live();
    Statement st = cn.prepare("PRAGMA integrity_check");
    const int rc = sqlite3_step(st);
    if (isLock(rc)) raiseLocked();  // no answer about the file
    return rc == SQLITE_ROW && QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
}

bool Database::quickCheck(QString* problem) {
    Connection& cn = live();
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(cn.db, "PRAGMA quick_check(1)", -1, &st, nullptr);
    QString answer;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) answer = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    // A lock is no answer about the file.
    if (isLock(rc)) raiseLocked();
    // The check's own failure (a page it cannot read) counts as damage too.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) answer = QString::fromUtf8(sqlite3_errmsg(cn.db));
    if (answer == "ok") return true;
    if (problem) *problem = answer;
    return false;
}

void Database::interrupt() {
    if (conn && conn->db) sqlite3_interrupt(conn->db);
}

bool Database::isReadOnly() const { return sqlite3_db_readonly(live().db, "main") == 1; }

bool Database::keptInWal() const { return conn && conn->keptInWal; }

sqlite3* Database::handle() const { return conn ? conn->db : nullptr; }

void setDamageHandler(std::function<void(const QString&)> fn) { damageHandler() = std::move(fn); }

}  // namespace dao

namespace dao {

void applySchemaFile(Database& db, const QString& schemaPath) {
    QFile f(schemaPath);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) RaiseError(vberr::FileNotFound, "Could not find file '" + schemaPath + "'.");
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    static const QRegularExpression colRe(R"(^(\w+)\s+(\w+)(?:\((\d+)\))?(?:\s+DEFAULT\s+(\S+))?$)");
    TableDef current;
    QVector<QPair<QString, IndexDef>> indexes;
    auto flush = [&]() {
        if (current.name.isEmpty()) return;
        db.createTable(current);
        for (const auto& ix : indexes) db.createIndex(ix.first, ix.second);
        current = TableDef();
        indexes.clear();
    };
    db.beginTrans();
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        if (line.startsWith("TABLE ")) {
            flush();
            current.name = line.mid(6).trimmed();
        } else if (line.startsWith("INDEX ")) {
            QString spec = line.mid(6);
            QString where;
            if (const qsizetype w = spec.indexOf(" WHERE "); w >= 0) {
                where = spec.mid(w + 7).trimmed();
                spec = spec.left(w);
            }
            const QStringList p = spec.split(' ', Qt::SkipEmptyParts);
            indexes.push_back({current.name, IndexDef{p.value(0), p.value(1), p.value(2) == "PRIMARY", where}});
        } else if (line.startsWith("ROW ")) {
            flush();
            const QString rest = line.mid(4).trimmed();
            const QString table = rest.section(' ', 0, 0);
            Recordset rs = db.openTable(table);
            rs.addNew();
            for (const QString& pair : rest.section(' ', 1).split(';', Qt::SkipEmptyParts))
                rs.set(pair.section('=', 0, 0).trimmed(), pair.section('=', 1).trimmed());
            rs.update();
        } else {
            const auto m = colRe.match(line);
            if (!m.hasMatch()) RaiseError(vberr::SyntaxError, "Bad schema line: " + line);
            FieldDef fd;
            fd.name = m.captured(1);
            const QString t = m.captured(2);
            if (t == "Long") fd.type = FieldType::Long;
            else if (t == "Integer") fd.type = FieldType::Integer;
            else if (t == "Boolean") fd.type = FieldType::Boolean;
            else if (t == "Date") fd.type = FieldType::Date;
            else if (t == "Text") fd.type = FieldType::Text;
            else if (t == "Memo") fd.type = FieldType::Memo;
            else if (t == "AutoNumber") fd.type = FieldType::AutoNumber;
            else RaiseError(vberr::SyntaxError, "Bad column type: " + line);
            fd.size = m.captured(3).toInt();
            fd.defaultExpr = m.captured(4);
            current.fields.push_back(fd);
        }
    }
    flush();
    db.commitTrans();
}

QString keyList(const qlonglong* keys, qsizetype count) {
    QString in;
    in.reserve(count * 8);
    for (qsizetype i = 0; i < count; ++i) {
        if (i) in += u',';
        in += QString::number(keys[i]);
    }
    return in;
}

}  // namespace dao
