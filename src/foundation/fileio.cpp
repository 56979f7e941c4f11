#include "foundation/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/seams.h"
#include "foundation/vberror.h"

namespace fileio {

namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

// The errno a step failed with, asking the test seam first.
int fault(FileStep step, const QString& path) { return FileFault(step, path); }

// The program's files hold the practice's contacts: they are their owner's alone, whatever
// the umask. A link in a file's place is never followed (the file it names is not the
// program's to write). A copy is made `strict`ly: it has the owner's mode or is refused.
// The error log (which may be another account's on a shared folder) is narrowed where
// allowed.
int openChecked(const QString& path, int flags, const QString& doing, int mode = -1, bool strict = true) {
    if (const int err = fault(FileStep::Open, path)) RaiseFileError(err, doing, path);
    const mode_t want = mode_t(mode < 0 ? 0600 : mode) & 0700;
    const int fd = ::open(native(path).constData(), flags | O_CLOEXEC | O_NOFOLLOW, want);
    if (fd < 0 && errno == ELOOP)
        RaiseError(vberr::PathFileAccess, "The file '" + QDir::toNativeSeparators(path) +
                                              "' is a link to another file: it is not followed. Please remove it.");
    if (fd < 0) RaiseFileError(errno, doing, path);
    // The umask aside, and a file truncated or appended to keeps its own mode otherwise.
    struct stat st {};
    int err = ::fstat(fd, &st) == 0 ? 0 : errno;
    if (!err && strict && (st.st_mode & 0777) != want && ::fchmod(fd, want) != 0) err = errno;
    if (!err && !strict && S_ISREG(st.st_mode) && (st.st_mode & 0077) != 0) (void)::fchmod(fd, st.st_mode & 0700);
    if (err) {
        ::close(fd);
        RaiseFileError(err, doing, path);
    }
    return fd;
}

void writeAll(int fd, const char* p, qint64 n, const QString& path) {
    if (const int err = fault(FileStep::Write, path)) {
        ::close(fd);
        RaiseFileError(err, "writing", path);
    }
    while (n > 0) {
        const ssize_t w = ::write(fd, p, size_t(n));
        if (w < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            RaiseFileError(err, "writing", path);
        }
        p += w;
        n -= w;
    }
}

void syncFd(int fd, const QString& path) {
    int err = fault(FileStep::Sync, path);
    if (!err && ::fsync(fd) != 0 && errno != EINVAL) err = errno;  // EINVAL: a device that keeps nothing
    if (err) {
        ::close(fd);
        RaiseFileError(err, "writing", path);
    }
}

void closeChecked(int fd, const QString& path) {
    if (::close(fd) != 0 && errno != EINTR) RaiseFileError(errno, "writing", path);
}

QByteArray readAll(const QString& path) {
    const int fd = openChecked(path, O_RDONLY, "reading", 0600, false);
    QByteArray out;
    char buf[65536];
    for (;;) {
        const ssize_t r = ::read(fd, buf, sizeof buf);
        if (r == 0) break;
        if (r < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            RaiseFileError(err, "reading", path);
        }
        out.append(buf, r);
    }
    ::close(fd);
    return out;
}

// The size of a plain file, a link not followed; -1 for none (or not a plain file).
qint64 plainSize(const QString& path) {
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return qint64(st.st_size);
}

}  // namespace

void startWriteBack(int fd) {
    if (fd >= 0) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void appendFile(const QString& path, const QByteArray& bytes) {
    const int fd = openChecked(path, O_WRONLY | O_APPEND | O_CREAT, "opening", 0600, false);
    writeAll(fd, bytes.constData(), bytes.size(), path);
    closeChecked(fd, path);
}

void keepOlderPart(const QString& path, const QString& older, qint64 limit, qint64 olderLimit) {
    // A link or anything else in the file's place is left to the append, which names it.
    if (plainSize(path) <= limit) return;
    struct stat st {};
    if (::lstat(native(older).constData(), &st) != 0 && errno == ENOENT) {
        int err = fault(FileStep::Rename, older);
        if (!err && std::rename(native(path).constData(), native(older).constData()) != 0) err = errno;
        if (err) RaiseFileError(err, "replacing", older);
        return;
    }
    const QByteArray bytes = readAll(path);
    if (plainSize(older) >= 0 && plainSize(older) + bytes.size() > olderLimit) {
        // The oldest lines go, from a line's start: the newest half of the limit stays.
        QByteArray kept = readAll(older);
        kept = kept.right(olderLimit / 2);
        kept = kept.mid(kept.indexOf('\n') + 1);
        const QString part = older + ".part";
        const int fd = openChecked(part, O_WRONLY | O_CREAT | O_TRUNC, "making", 0600);
        writeAll(fd, kept.constData(), kept.size(), part);
        writeAll(fd, bytes.constData(), bytes.size(), part);
        syncFd(fd, part);
        closeChecked(fd, part);
        replaceFile(part, older);
    } else {
        appendFile(older, bytes);
    }
    if (::unlink(native(path).constData()) != 0 && errno != ENOENT) RaiseFileError(errno, "removing", path);
}

void copyFile(const QString& from, const QString& to, int mode) {
    const int in = ::open(native(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) RaiseFileError(errno, "reading", from);
    int out = -1;
    try {
        out = openChecked(to, O_WRONLY | O_CREAT | O_TRUNC, "making", mode);
    } catch (...) {
        ::close(in);
        throw;
    }
    QByteArray buf(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t r = ::read(in, buf.data(), size_t(buf.size()));
        if (r == 0) break;
        if (r < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(in);
            ::close(out);
            RaiseFileError(err, "reading", from);
        }
        try {
            writeAll(out, buf.constData(), r, to);
        } catch (...) {
            ::close(in);
            throw;
        }
    }
    ::close(in);
    syncFd(out, to);
    closeChecked(out, to);
}

void syncFile(const QString& path) {
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) RaiseFileError(errno, "writing", path);
    syncFd(fd, path);
    closeChecked(fd, path);
}

void syncFolder(const QString& folder) {
    int err = fault(FileStep::SyncFolder, folder);
    if (!err) {
        const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            err = errno;
        } else {
            if (::fsync(fd) != 0 && errno != EINVAL) err = errno;
            ::close(fd);
        }
    }
    if (err) RaiseFileError(err, "writing the folder", folder);
}

void replaceFile(const QString& from, const QString& to) {
    syncFile(from);
    int err = fault(FileStep::Rename, to);
    if (!err && std::rename(native(from).constData(), native(to).constData()) != 0) err = errno;
    if (err) RaiseFileError(err, "replacing", to);
    syncFolder(QFileInfo(to).absolutePath());
}

void removeLeftover(const QString& path) {
    for (const char* suffix : {"-journal", "-wal", "-shm", ""}) {
        const QString p = path + suffix;
        if (!QFileInfo::exists(p) && !QFileInfo(p).isSymLink()) continue;
        if (::unlink(native(p).constData()) != 0 && errno != ENOENT) RaiseFileError(errno, "removing", p);
    }
}

int narrowToOwner(const QString& path) {
    struct stat st {};
    if (::stat(native(path).constData(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISREG(st.st_mode) || (st.st_mode & 0077) == 0) return 0;
    return ::chmod(native(path).constData(), st.st_mode & 07700) == 0 ? 0 : errno;
}

bool canWrite(const QString& path) {
    if (fault(FileStep::Open, path)) return false;
    return ::access(native(path).constData(), W_OK) == 0;
}

}  // namespace fileio
