#include "foundation/changestamp.h"

#include <sqlite3.h>

#include <QHash>
#include <map>
#include <memory>
#include <optional>

#include "foundation/keptcounts.h"
#include "foundation/recordset.h"

namespace dao {

namespace {

// The rows written per table on one connection, counted by SQLite's update hook.
struct Watch {
    quint64 generation = 0;
    QHash<QString, quint64> writes;  // table name in lower case -> rows written
    // The file's counts of writes read at one data_version and total of own writes:
    // read again once either moves.
    qint64 version = -1, total = -1;
    QHash<QString, std::optional<qint64>> counted;
};

void onWrite(void* arg, int, const char*, const char* table, sqlite3_int64) {
    auto* w = static_cast<Watch*>(arg);
    ++w->writes[QString::fromUtf8(table).toLower()];
}

std::map<sqlite3*, std::unique_ptr<Watch>>& watches() {
    static std::map<sqlite3*, std::unique_ptr<Watch>> all;
    return all;
}

quint64 nextGeneration() {
    static quint64 n = 0;
    return ++n;
}

// The watch of the connection, its update hook set: a connection not watched since it
// opened starts a new generation, whatever it wrote before.
Watch* watch(sqlite3* h) {
    std::unique_ptr<Watch>& w = watches()[h];
    if (!w) w = std::make_unique<Watch>();
    // Setting the hook answers the one it replaces.
    if (sqlite3_update_hook(h, onWrite, w.get()) != w.get()) {
        w->generation = nextGeneration();
        w->writes.clear();
        w->counted.clear();
        w->version = w->total = -1;
    }
    return w.get();
}

}  // namespace

quint64 connectionGeneration(Database& db) {
    sqlite3* h = db.isOpen() ? db.handle() : nullptr;
    return h ? watch(h)->generation : nextGeneration();
}

ChangeStamp tableChangeStamp(Database& db, const QString& table) { return tablesChangeStamp(db, {table}); }

ChangeStamp tablesChangeStamp(Database& db, const QStringList& tables) {
    ChangeStamp s;
    sqlite3* h = db.isOpen() ? db.handle() : nullptr;
    if (!h) {
        s.generation = nextGeneration();
        return s;
    }
    Watch* w = watch(h);
    s.connection = h;
    s.generation = w->generation;
    for (const QString& t : tables) s.writes += w->writes.value(t.toLower());
    qint64 version = -1;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT data_version, schema_version FROM pragma_data_version, pragma_schema_version", -1,
                           &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        version = sqlite3_column_int64(st, 0);
        s.schema = sqlite3_column_int64(st, 1);
    }
    sqlite3_finalize(st);
    if (version < 0 || s.schema < 0) {
        s.generation = nextGeneration();
        return s;
    }
    const qint64 total = sqlite3_total_changes64(h);
    if (w->version != version || w->total != total) {
        w->counted.clear();
        w->version = version;
        w->total = total;
    }
    // Counts that only rise: their sum rises with any of them. A table whose writes the
    // file does not count answers for the whole file (SQLite's data_version), which stands
    // for every table.
    qint64 sum = 0;
    for (const QString& t : tables) {
        const QString name = t.toLower();
        auto it = w->counted.find(name);
        if (it == w->counted.end()) it = w->counted.insert(name, keptcounts::writesTo(db, t));
        if (!*it) {
            s.outside = version;
            return s;
        }
        sum += **it;
    }
    s.outside = sum;
    s.counted = true;
    return s;
}

qint64 connectionWrites(Database& db) {
    sqlite3* h = db.isOpen() ? db.handle() : nullptr;
    return h ? qint64(sqlite3_total_changes64(h)) : -1;
}

}  // namespace dao
