#pragma once
// A full disk as SQLite meets it: while a FullDisk lives, every write SQLite makes through
// its files (the database, its journal, the temporary files of a VACUUM) fails as the
// operating system's "no space left on device" makes it fail. Connections opened before
// the disk is made full keep working on it: the files go through this one from the start.
// Also reads that fail once, as on a shared folder whose connection drops for a moment.
#include <sqlite3.h>

#include <atomic>

namespace fullvfs {

inline std::atomic<bool> g_full{false};
// Reads past a file's first 100 bytes that are still to fail, each once.
inline std::atomic<int> g_failingReads{0};
inline sqlite3_vfs* g_real = nullptr;

struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the operating system's file, right behind this one
};

inline sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

inline int xClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
inline bool readFails() {
    int left = g_failingReads.load();
    while (left > 0)
        if (g_failingReads.compare_exchange_weak(left, left - 1)) return true;
    return false;
}
inline int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
    if (o >= 100 && readFails()) return SQLITE_IOERR_READ;
    return real(f)->pMethods->xRead(real(f), b, n, o);
}
inline int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    if (g_full) return SQLITE_FULL;
    return real(f)->pMethods->xWrite(real(f), b, n, o);
}
inline int xTruncate(sqlite3_file* f, sqlite3_int64 s) { return real(f)->pMethods->xTruncate(real(f), s); }
inline int xSync(sqlite3_file* f, int fl) { return real(f)->pMethods->xSync(real(f), fl); }
inline int xFileSize(sqlite3_file* f, sqlite3_int64* s) { return real(f)->pMethods->xFileSize(real(f), s); }
inline int xLock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
inline int xUnlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
inline int xCheckReservedLock(sqlite3_file* f, int* r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); }
inline int xFileControl(sqlite3_file* f, int op, void* a) { return real(f)->pMethods->xFileControl(real(f), op, a); }
inline int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
inline int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
inline int xShmMap(sqlite3_file* f, int i, int sz, int ext, void volatile** p) {
    return real(f)->pMethods->xShmMap(real(f), i, sz, ext, p);
}
inline int xShmLock(sqlite3_file* f, int o, int n, int fl) { return real(f)->pMethods->xShmLock(real(f), o, n, fl); }
inline void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
inline int xShmUnmap(sqlite3_file* f, int d) { return real(f)->pMethods->xShmUnmap(real(f), d); }
inline int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return real(f)->pMethods->xFetch(real(f), o, n, p); }
inline int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); }

inline const sqlite3_io_methods kMethods = {
    3,       xClose,      xRead,     xWrite,      xTruncate,  xSync,   xFileSize, xLock,   xUnlock, xCheckReservedLock,
    xFileControl, xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier, xShmUnmap, xFetch, xUnfetch,
};

inline int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
    auto* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->base.pMethods = nullptr;
    const int rc = g_real->xOpen(g_real, name, file->real, flags, out);
    if (file->real->pMethods) file->base.pMethods = &kMethods;
    return rc;
}

// Becomes SQLite's default file system for the rest of the test program.
inline void install() {
    static sqlite3_vfs vfs;
    if (g_real) return;
    g_real = sqlite3_vfs_find(nullptr);
    vfs = *g_real;
    vfs.zName = "fulldisk";
    vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
    vfs.xOpen = xOpen;
    sqlite3_vfs_register(&vfs, 1);
}

}  // namespace fullvfs

// The disk full for as long as it lives (fullvfs::install must have run before the
// connections were opened).
class FullDisk {
public:
    FullDisk() { fullvfs::g_full = true; }
    ~FullDisk() { fullvfs::g_full = false; }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
};
