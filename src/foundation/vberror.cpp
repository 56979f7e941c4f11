/*
 * Throws numbered errors, turning an errno value into the program's number and wording before
 * raising it through RaiseError.
 */
#include "foundation/vberror.h"

#include <cerrno>
#include <cstring>

#include <QDir>

void RaiseError(int number, const QString& description) { throw VbError(number, description); }

void RaiseFileError(int err, const QString& doing, const QString& path) {
    // An errno that fits no group below stays 75. A missing file or folder gives 76, and the
    // system's own text is appended, so EFBIG still shows its reason under 61.
    int number = vberr::PathFileAccess;
    QString what = "Path/File access error";
    if (err == ENOSPC || err == EDQUOT || err == EFBIG) {
        number = vberr::DiskFull;
        what = "Disk full";
    } else if (err == EACCES || err == EPERM || err == EROFS) {
        number = vberr::PermissionDenied;
        what = "Permission denied";
    } else if (err == ENOENT || err == ENOTDIR) {
        number = vberr::PathNotFound;
        what = "Path not found";
    }
    RaiseError(number, what + " while " + doing + " '" + QDir::toNativeSeparators(path) + "' (" +
                           QString::fromLocal8Bit(std::strerror(err)) + ")");
}
