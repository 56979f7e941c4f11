#include "foundation/changestamp.h"

#include <sqlite3.h>

#include <QHash>
#include <map>
#include <memory>

#include "foundation/recordset.h"

namespace dao {

namespace {

// The rows written per table on one connection, counted by SQLite's update hook.
struct Watch {
    quint64 generation = 0;
    QHash<QString, quint64> writes;  // table name in lower case -> rows written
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

}  // namespace

ChangeStamp tableChangeStamp(Database& db, const QString& table) {
    ChangeStamp s;
    sqlite3* h = db.isOpen() ? db.handle() : nullptr;
    if (!h) {
        s.generation = nextGeneration();
        return s;
    }
    std::unique_ptr<Watch>& w = watches()[h];
    if (!w) w = std::make_unique<Watch>();
    // Setting the hook answers the one it replaces: another (or none) means a connection
    // that has not been watched since it opened, whatever it wrote before.
    if (sqlite3_update_hook(h, onWrite, w.get()) != w.get()) {
        w->generation = nextGeneration();
        w->writes.clear();
    }
    s.connection = h;
    s.generation = w->generation;
    s.writes = w->writes.value(table.toLower());
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        s.outside = sqlite3_column_int64(st, 0);
    else
        s.generation = nextGeneration();
    sqlite3_finalize(st);
    return s;
}

qint64 connectionWrites(Database& db) {
    sqlite3* h = db.isOpen() ? db.handle() : nullptr;
    return h ? qint64(sqlite3_total_changes64(h)) : -1;
}

}  // namespace dao
