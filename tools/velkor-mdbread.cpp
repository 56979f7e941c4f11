// Prints one table of an Access file, for the program's patient import: a damaged
// file may crash or hang the Access library, which then takes down only this
// helper, never the program.
//
//     velkor-mdbread FILE TABLE
//
// Output (UTF-8): the column names, then one line per row; values are separated by
// tabs, a missing value is \N, and a backslash, tab, line feed or carriage return
// in a value is written \\, \t, \n or \r. Exit status: 0 done, 2 no such table,
// 3 not an Access file, 1 wrong use.
#include <glib.h>  // before mdbtools.h, which includes it inside extern "C"
#include <mdbtools.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

void put(const char* text, size_t length) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        switch (text[i]) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += text[i]; break;
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velkor-mdbread FILE TABLE\n");
        return 1;
    }
    MdbHandle* mdb = mdb_open(argv[1], MDB_NOFLAGS);
    if (!mdb) return 3;
    if (!mdb_read_catalog(mdb, MDB_TABLE)) {
        mdb_close(mdb);
        return 3;
    }
    MdbTableDef* t = mdb_read_table_by_name(mdb, argv[2], MDB_TABLE);
    if (!t) {
        mdb_close(mdb);
        return 2;
    }
    const int n = mdb_read_columns(t) ? int(t->num_cols) : 0;
    std::vector<std::vector<char>> bound(size_t(n), std::vector<char>(MDB_BIND_SIZE));
    std::vector<int> lens(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
        if (i) std::fputc('\t', stdout);
        put(col->name, std::char_traits<char>::length(col->name));
        mdb_bind_column(t, i + 1, bound[size_t(i)].data(), &lens[size_t(i)]);
    }
    std::fputc('\n', stdout);
    mdb_rewind_table(t);
    while (mdb_fetch_row(t)) {
        for (int i = 0; i < n; ++i) {
            if (i) std::fputc('\t', stdout);
            if (lens[size_t(i)] > 0) put(bound[size_t(i)].data(), size_t(lens[size_t(i)]));
            else std::fputs("\\N", stdout);
        }
        std::fputc('\n', stdout);
    }
    mdb_free_tabledef(t);
    mdb_close(mdb);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
