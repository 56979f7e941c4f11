#include "contacts/lists/modListExport.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QDir>
#include <QItemSelectionModel>
#include <QPointer>
#include <QProgressDialog>
#include <QSaveFile>
#include <memory>

#include "foundation/fileio.h"
#include "foundation/locks.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"

namespace modListExport {

namespace {
QString g_lastPath;
constexpr int kSlice = 500;       // rows a reader of rows gets at a time (a query each, as a rule)
// Rows a reader of lines gets at first (one pass: only the window's turns count). Few: a
// row of a large file read cold waits for the disk, and the window's turns come between
// slices. Slices that take less than half of kStreamSliceMs double, up to kMostStreamRows
// (a statement per few rows costs more than its rows); one that takes longer is halved,
// and a reader stops a slice whose time is up.
constexpr int kStreamSlice = 20;
constexpr int kMostStreamRows = 1 << 16;
constexpr qint64 kStreamSliceMs = 40;
// The window gets a turn after the first slice and then whenever this long has
// passed since its last one: often enough to answer input at once, seldom enough
// that the turns cost little of the export.
constexpr qint64 kTurnMs = 20;
// The bar moves less often: drawing it is most of what a turn costs.
constexpr qint64 kBarMs = 100;
// The file's bytes go to the disk as it grows, so that putting it in place at the end
// (which waits for all of them) is short.
constexpr qint64 kWriteBackBytes = 4 * 1024 * 1024;
}

QString LastExportPath() { return g_lastPath; }
void ResetLastExportPath() { g_lastPath.clear(); }

namespace {
// A spreadsheet runs a cell as a formula when it starts with one of these, also
// after leading tabs and carriage returns (which it strips first).
template <typename Text>
bool looksLikeFormula(const Text& v) {
    for (const auto c : v) {
        if (c == '\t' || c == '\r') continue;
        return c == '=' || c == '+' || c == '-' || c == '@';
    }
    return false;
}

// CsvField's bytes, for a value given as valid UTF-8 (every byte the field's
// rules look at is ASCII, so they read the same on the bytes).
void appendField(QByteArray& out, QByteArrayView v) {
    // Written in place, its length known first: a field appended piece by piece cost more
    // than reading its row.
    const bool formula = looksLikeFormula(v);
    const qsizetype at = out.size();
    out.resize(at + v.size() + v.count('"') + (formula ? 3 : 2));
    char* p = out.data() + at;
    *p++ = '"';
    if (formula) *p++ = '\'';
    for (const char c : v) {
        *p++ = c;
        if (c == '"') *p++ = '"';
    }
    *p = '"';
}
}  // namespace

QString CsvField(const QString& value) {
    QString v = value;
    if (looksLikeFormula(v)) v.prepend('\'');
    v.replace('"', "\"\"");
    return '"' + v + '"';
}

QString CsvLine(const QStringList& cells) {
    QStringList quoted;
    quoted.reserve(cells.size());
    for (const QString& c : cells) quoted << CsvField(c);
    return quoted.join(',') + "\r\n";
}

void AppendCsvLine(QByteArray& lines, const dao::Recordset& rs, std::initializer_list<const char*> columns) {
    bool first = true;
    for (const char* col : columns) {
        if (!first) lines += ',';
        first = false;
        const QByteArray v = rs.storedText(col);
        // Bytes that are not UTF-8 go the way of the text, which mends them.
        if (v.isValidUtf8()) appendField(lines, v);
        else lines += CsvField(rs.text(col)).toUtf8();
    }
    lines += "\r\n";
}

QByteArray CsvBytes(const QStringList& headers, const QVector<QStringList>& rows) {
    QString out = CsvLine(headers);
    for (const QStringList& r : rows) out += CsvLine(r);
    return out.toUtf8();
}

bool ExportList(QAbstractItemView* list, const QStringList& headers, const QString& errorSource) {
    QAbstractItemModel* model = list ? list->model() : nullptr;
    const int cols = int(headers.size());
    return ExportRows(list, headers, model ? model->rowCount() : 0, [model, cols](int from, int count) {
        QVector<QStringList> rows;
        rows.reserve(count);
        for (int r = from; r < from + count; ++r) {
            QStringList cells;
            cells.reserve(cols);
            for (int c = 0; c < cols; ++c) cells << model->index(r, c).data(Qt::DisplayRole).toString();
            rows << cells;
        }
        return rows;
    }, errorSource);
}

namespace {
// The export of `rows` rows, read a slice at a time by `readLines`, given `slice` rows at
// first (see LineReader); `grow`: slices follow the time they take (see kStreamSlice).
bool exportSlices(QAbstractItemView* list, const QStringList& headers, int rows, int slice, bool grow,
                  const LineReader& readLines, const QString& errorSource) {
    try {
        QAbstractItemModel* model = list ? list->model() : nullptr;
        if (!model || rows <= 0) {
            MsgBox("There are no item's in the list to save.", vbOKOnly, kAppTitle);
            return false;
        }
        const QString start = g_lastPath.isEmpty() ? AppPath() + "/Templates" : g_lastPath;
        const QString path =
            GetSaveFileName("Save file as CSV File", start, "Comma Separated Values (*.csv)");
        if (path.isEmpty()) return false;  // cancelled: nothing written, nothing said
        g_lastPath = path;

        // Written to a temporary file and put in place at the end, so a failed
        // export never leaves half a file or spoils the file it was to replace.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            if (file.error() == QFileDevice::PermissionsError) RaiseError(70, "Permission denied");
            RaiseError(75, "Path/File access error");
        }
        qint64 unsent = 0;
        auto write = [&file, &unsent](const QByteArray& bytes) {
            if (file.write(bytes) != bytes.size()) RaiseError(61, "Disk full");
            unsent += bytes.size();
            if (unsent >= kWriteBackBytes) {
                if (!file.flush()) RaiseError(61, "Disk full");
                fileio::startWriteBack(int(file.handle()));
                unsent = 0;
            }
        };
        write(CsvLine(headers).toUtf8());
        // A long list is written in slices with a progress bar and Cancel; the window
        // answers between slices. A cancelled export leaves no file under the name.
        std::unique_ptr<QProgressDialog> progress;
        if (rows > kSlice) {
            progress = std::make_unique<QProgressDialog>("Saving " + QDir::toNativeSeparators(path) + " ...", "Cancel",
                                                         0, rows, list->window());
            progress->setObjectName("dlgExportProgress");
            progress->setWindowTitle(kAppTitle);
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(0);
            progress->setAutoClose(false);
            progress->setAutoReset(false);
            progress->setValue(0);
        }
        QPointer<QAbstractItemView> view(list);
        QByteArray lines;
        // Times on the program's steady clock.
        Stopwatch sinceTurn, sinceBar, took;
        // Until the reader has no rows left: the list's count only sizes the bar.
        for (int from = 0;;) {
            lines.truncate(0);  // its room kept for the next slice
            const int first = from;
            took.start();
            const SliceEnd until(SteadyMs() + kStreamSliceMs);
            const int taken = readLines(from, slice, until, lines);
            from += qMax(0, taken);
            if (grow && took.elapsed() < kStreamSliceMs / 2) slice = qMin(2 * slice, kMostStreamRows);
            else if (grow && took.elapsed() > kStreamSliceMs) slice = qMax(kStreamSlice, slice / 2);
            write(lines);
            const bool last = taken <= 0;
            if (last && !progress) break;
            // Also a turn after the last slice: putting the file in place waits for the disk.
            if (progress && (first == 0 || last || sinceTurn.elapsed() >= kTurnMs)) {
                if (first == 0 || last || sinceBar.elapsed() >= kBarMs) {
                    if (from > progress->maximum()) progress->setMaximum(from + kSlice);
                    progress->setValue(last ? progress->maximum() : from);
                    sinceBar.start();
                }
                dao::letEventsRun();  // Cancel is the user's own action
                sinceTurn.start();
                if (progress->wasCanceled() || !view) {
                    file.cancelWriting();
                    return false;
                }
            }
            if (last) break;
        }
        progress.reset();
        // The list stays where the user left it: its row, its selection and its scrolling.
        if (!file.commit()) RaiseError(75, "Path/File access error");
        MsgBox("The File was Sucessfully Created and Saved.", vbOKOnly, kAppTitle);
        return true;
    } catch (const std::exception& e) {
        const int number = modGeneral::ErrNumber(e);
        const QString description = modGeneral::ErrDescription(e);
        modGeneral::LogErrors(errorSource, number, description);
        // Another program holding the database is said as every other action says it.
        if (number == vberr::Locked || number == vberr::FileInUse)
            MsgBox(modGeneral::ErrorCause(number, description), vbOKOnly, kAppTitle);
        else
            modGeneral::ShowError(number, description);
        return false;
    }
}

}  // namespace

bool ExportRows(QAbstractItemView* list, const QStringList& headers, int rows,
                const std::function<QVector<QStringList>(int from, int count)>& readRows, const QString& errorSource,
                bool toTheEnd) {
    const int cols = int(headers.size());
    return exportSlices(list, headers, rows, kSlice, false,
                        [&readRows, cols, rows, toTheEnd](int from, int count, const SliceEnd&, QByteArray& lines) {
                            if (!toTheEnd) count = qMin(count, rows - from);
                            if (count <= 0) return 0;
                            const QVector<QStringList> got = readRows(from, count);
                            for (const QStringList& r : got) lines += CsvLine(r.mid(0, cols)).toUtf8();
                            return toTheEnd ? int(got.size()) : count;
                        },
                        errorSource);
}

bool ExportLines(QAbstractItemView* list, const QStringList& headers, int rows, const LineReader& readLines,
                 const QString& errorSource) {
    return exportSlices(list, headers, rows, kStreamSlice, true, readLines, errorSource);
}

int ExportLinesFirstSlice() { return kStreamSlice; }
int ExportLinesMostSlice() { return kMostStreamRows; }

}  // namespace modListExport
