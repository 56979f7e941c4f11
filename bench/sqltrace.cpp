// Loaded into the real program by bench_scale (LD_PRELOAD) to write down the SQL its
// start-up runs, so that the same statements can be run raw beside it. Every connection
// the program's main thread opens is traced; the file named by VELKOR_SQL_TRACE gets:
//
//   open <flags> <path>        a connection opened
//   s <id> <bytes>             a statement began (its text, values in place, on the next line)
//   r <id>                     a row of statement <id> was read
//
// A trigger's own statements are not written: they run again with the statement that fired them.
#include <dlfcn.h>
#include <pthread.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace {

struct Trace {
    FILE* out = nullptr;
    pthread_t thread{};
    long next = 0;
    std::unordered_map<const void*, long> ids;  // statement -> its latest entry
};

// Made at the first connection, on the thread that opens it (the program's main thread).
Trace* g_trace = nullptr;

int onTrace(unsigned type, void*, void* p, void* x) {
    Trace* t = g_trace;
    if (!t || !t->out) return 0;
    if (type == SQLITE_TRACE_ROW) {
        const auto it = t->ids.find(p);
        if (it != t->ids.end()) std::fprintf(t->out, "r %ld\n", it->second);
        return 0;
    }
    if (type != SQLITE_TRACE_STMT) return 0;
    const char* text = static_cast<const char*>(x);
    if (text && text[0] == '-' && text[1] == '-') return 0;
    char* full = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
    if (!full) return 0;
    const long id = t->next++;
    t->ids[p] = id;
    std::fprintf(t->out, "s %ld %zu\n%s\n", id, std::strlen(full), full);
    std::fflush(t->out);
    sqlite3_free(full);
    return 0;
}

}  // namespace

extern "C" int sqlite3_open_v2(const char* name, sqlite3** db, int flags, const char* vfs) {
    using Open = int (*)(const char*, sqlite3**, int, const char*);
    static const Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "sqlite3_open_v2"));
    const int rc = real(name, db, flags, vfs);
    if (!g_trace) {
        g_trace = new Trace;
        g_trace->thread = pthread_self();
        if (const char* file = std::getenv("VELKOR_SQL_TRACE")) g_trace->out = std::fopen(file, "w");
    }
    if (rc != SQLITE_OK || !g_trace->out || !pthread_equal(pthread_self(), g_trace->thread)) return rc;
    std::fprintf(g_trace->out, "open %d %s\n", flags, name);
    std::fflush(g_trace->out);
    sqlite3_trace_v2(*db, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, onTrace, nullptr);
    return rc;
}
