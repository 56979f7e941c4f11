#pragma once
// The comma-separated export shared by the list windows ("Save File As ...").
// Every field is quoted (a quote inside is doubled), lines end with CR LF, the
// file is UTF-8, and a cell that starts with =, +, - or @ (also after leading
// tabs and carriage returns) is written with a leading apostrophe so that a
// spreadsheet does not run it as a formula.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <initializer_list>

#include "foundation/recordset.h"
#include "foundation/seams.h"

class QAbstractItemView;

namespace modListExport {

// One field as it stands in the file, quotes included.
QString CsvField(const QString& value);
// One line: the fields joined by commas, ending with CR LF.
QString CsvLine(const QStringList& cells);
// The whole file: the header line, then one line per row, as UTF-8 bytes.
QByteArray CsvBytes(const QStringList& headers, const QVector<QStringList>& rows);

// The export of a list window: the empty-list message, the save dialog (which
// offers the path chosen in the previous export), the file and the closing
// message. The first `headers.size()` columns of the view's model are written,
// row by row as the list shows them; the list is left as it was (its row, selection
// and scrolling).
// Returns true when a file was written. Failures are logged under errorSource.
bool ExportList(QAbstractItemView* list, const QStringList& headers, const QString& errorSource);
// The same for a list that reads its rows from elsewhere: rowCount rows, read
// by readRows(from, count) a batch at a time, in order, and written as they come.
// A list longer than one batch is written with a progress bar and Cancel, letting
// window events run between batches; Cancel leaves no file under the chosen name
// (and replaces nothing) and says nothing. With toTheEnd, readRows reads its own query on
// until it has no row left (fewer rows than asked end the file) and rowCount only sizes the
// progress bar: a count the file keeps may be wrong.
bool ExportRows(QAbstractItemView* list, const QStringList& headers, int rowCount,
                const std::function<QVector<QStringList>(int from, int count)>& readRows, const QString& errorSource,
                bool toTheEnd = false);
// The same for a reader that makes the lines itself: readLines(from, count, until, lines)
// appends to `lines` the lines of rows from `from` on, as CsvLine gives them, about `count`
// rows, and returns the rows it took (a row gone meanwhile is taken without a line); 0 once
// no row is left. The file ends there: `rowCount` only sizes the progress bar (and an empty
// list is told so). Once it has taken ExportLinesFirstSlice() rows it stops when `until`
// has expired. Each
// call is a read of its own, short, and holds nothing of the file when it returns: window
// events (Cancel, the bar) run between calls, and another program may write there. The
// first call asks for ExportLinesFirstSlice() rows; quick slices are followed by longer ones.
// The end of a slice's time, on the program's steady clock (SteadyMs).
class SliceEnd {
public:
    explicit SliceEnd(qint64 atMs) : m_atMs(atMs) {}
    bool hasExpired() const { return ::SteadyMs() >= m_atMs; }

private:
    qint64 m_atMs;
};
using LineReader = std::function<int(int from, int count, const SliceEnd& until, QByteArray& lines)>;
bool ExportLines(QAbstractItemView* list, const QStringList& headers, int rowCount, const LineReader& readLines,
                 const QString& errorSource);
int ExportLinesFirstSlice();
// The most rows a LineReader is asked for at once.
int ExportLinesMostSlice();

// Appends to `lines` the line of the record set's current row from the text of
// the named columns: the bytes of CsvLine, taken from the stored UTF-8 as it is.
void AppendCsvLine(QByteArray& lines, const dao::Recordset& rs, std::initializer_list<const char*> columns);

// The path the dialog offers next (empty until the first export of the run).
QString LastExportPath();
void ResetLastExportPath();

}  // namespace modListExport
