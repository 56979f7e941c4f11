#pragma once
// An error as the program reports it: a number and a description, as logged
// by LogErrors and shown by ShowError.
#include <QString>
#include <stdexcept>

struct VbError : std::runtime_error {
    int number;
    QString description;
    VbError(int num, const QString& desc)
        : std::runtime_error(desc.toStdString()), number(num), description(desc) {}
};

// Common error numbers the program raises and tests for.
namespace vberr {
constexpr int ObjectNotSet = 91;            // "Object variable or With block variable not set"
constexpr int DuplicateKey = 3022;
constexpr int NoCurrentRecord = 3021;
constexpr int FileNotFound = 3024;
constexpr int UpdateWithoutEdit = 3020;
constexpr int ReadOnly = 3027;
constexpr int SyntaxError = 3075;
constexpr int TableNotFound = 3078;
constexpr int FieldTooSmall = 3163;
constexpr int RecordDeleted = 3167;
constexpr int ItemNotFound = 3265;
constexpr int NotSupported = 3251;
constexpr int ObjectInvalid = 3420;
constexpr int TypeMismatch = 3421;
constexpr int TableExists = 3010;
constexpr int GeneralDbError = 3000;
constexpr int DiskFull = 61;
constexpr int PermissionDenied = 70;
constexpr int PathFileAccess = 75;
constexpr int PathNotFound = 76;
constexpr int DatabaseDamaged = 3049;       // the file is damaged
constexpr int NotADatabase = 3343;          // "Unrecognized database format"
}  // namespace vberr

[[noreturn]] void RaiseError(int number, const QString& description);
// Raises the error the program reports for a failed file step: 61 "Disk full" for a full
// disk, 70 "Permission denied" for a write-protected file or folder, 75 otherwise; the
// description names the file and what was being done ("writing", "reading", ...).
[[noreturn]] void RaiseFileError(int err, const QString& doing, const QString& path);
