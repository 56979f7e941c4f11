#pragma once
// A long list of records in a fixed order (a sort column, any further columns, then the
// key; or all of it reversed, latest first), for lists of any length: the rows are
// counted, their keys read a page at a time by index range as the rows are shown, and
// the cells of shown rows read by key.
//
//   - A page of keys is read from the page next to it: forwards from the last row of
//     the page before, backwards from the first row of the page after (or from the top,
//     or from the end). A page far from any page read is reached by reading the keys of
//     the pages between in the same index range, never by skipping rows not read.
//   - Cells are read by key, a page at a time, and only the pages used lately are kept.
//   - A page (of keys or of cells) refused, e.g. by another program's lock, is read again
//     at the next chance (newChance(): a drop, a scroll, a typed search, a new list
//     view), not at every paint; nothing is read while the current action has already
//     met a lock.
//   - At each chance and before a page of keys is read, the list checks whether its
//     table changed (dao::ChangeStamp); a list whose rows are all read checks when its
//     view is shown, focused or taken to an end (LookAgainOnView). If so it counts again
//     and drops its pages: a model over the list maps its rows by key (replacing() /
//     replaced()).
//   - A count is kept (for the process) with the change stamp of the list's table and the
//     rows the connection has written: a list of the same rows made again while nothing in
//     the file changed finds its count there, not counting again. Pages that find a count
//     wrong drop it.
//   - The count follows what the pages find: a last page that comes back shorter or
//     longer than counted adjusts the count (announced as a replace). A count the
//     database keeps (Source::keptCountSql) is read first. Unless it is one the file's
//     triggers keep (Source::keptCount), it is a hint (another program can make it wrong):
//     rows placed from the end of the list (a page read from the end, a key counted from
//     it) then have the rows counted first, once per count. Even the triggers' count only
//     sizes the list until its end is shown (a page read from the end, the view taken to its
//     end): the rows are counted then, once per count, so the end is where the rows end.
//     One above what the table's keys can number is not used. Pages that find it wrong
//     while the table has not changed have the rows counted and the kept count mended.
//   - Memory for keys is taken as pages of them are read, never for rows counted only.
//
// Usage (a model over the list):
//   paged::Source s{.from = "Contacts", .where = "ShownName IS NOT NULL", .sort = "ShownName",
//                   .key = "ContID", .table = "Contacts"};
//   auto list = std::make_shared<paged::PagedList>(g_dbLocal, s, [](const QVector<qlonglong>& keys) {
//       ... one query "... WHERE ContID IN (" + dao::keyList(...) + ")" -> QHash key -> cells
//   }, "frmX.lvResult");
//   list->newChance();                            // counts (or retries a refused count)
//   rowCount() = list->size(); data(): list->keyAt(row), list->cells(row)
//   view scrolled: list->showing(firstRow, lastRow);
//   connect replacing/replaced: layoutAboutToBeChanged, persistent rows mapped by
//   knownKey(old row) -> rowOf(key), layoutChanged (paged::RowKeeper does that).
#include <QHash>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/changestamp.h"

class QAbstractItemModel;
class QAbstractItemView;
class QTimer;

namespace paged {

// Where the rows come from, in which order.
struct Source {
    QString from;          // table (with joins that keep one row per key), e.g. "Contacts AS c"
    QString where;         // the rows listed (may be empty); values in `params`
    QVariantList params;
    QString sort;          // the column the list is ordered by, then by `key` (index them together)
    QString key;           // the key column (whole numbers)
    QString table;         // the table whose writes make the list stale
    QStringList alsoTables;  // further tables the rows are read from, whose writes do too
    QString countSql;      // a quicker count of the same rows (column N), if any; empty: COUNT(*)
    QVariantList countParams;  // the values of countSql (none given: `params`)
    // A count the database keeps of the same rows (column N; no values), read before
    // any other: one row, not a walk over an index. Not used when it cannot be read (a
    // file without it) or once pages found it wrong; then `repairSql` (no values) sets
    // it right, in one statement.
    QString keptCountSql;
    QString repairSql;
    // A count the file keeps by triggers (keptcounts, e.g. keptcounts::kDefaultContacts):
    // sets keptCountSql and repairSql. While its triggers are all in the file it places
    // rows (a key counted from the end needs no count first), but it is checked before the
    // list's end is shown; with one of them gone it is not used.
    const char* keptCount = nullptr;
    bool sortMayBeNull = false;  // rows with no sort value come first, ordered by key
    // Further columns the list is ordered by after `sort`, before the key; each may be
    // NULL (such rows come first among their equals). One index over the `where`
    // columns tested equal, `sort`, these and `key` serves every read.
    QStringList thenBy;
    // The list latest first: `sort`, `thenBy` and `key` all descending, so rows without
    // values come last.
    bool descending = false;
    // The lowest and highest sort value listed, both included (none: no bound); rows
    // without one are then not listed. Kept apart from `where`: given there, SQLite reads
    // that range of the index even where the list fixes the sort column to one value.
    QVariant sortLowest, sortHighest;
    // The first screen before the count: a list not counted yet in this process (while its
    // table is as it was) takes a provisional size (the rows of its first pages, counted
    // no further) and is counted once its first rows have been painted (or shortly after,
    // when they are not); rows read beyond that size, or its end asked for, count it then.
    bool countAfterShown = false;
    // A list read from its top on only (a history read on as it is scrolled), whose count
    // nobody sees: it is never counted whole by itself. Shown before its count as above,
    // but its provisional size grows a few pages at a time as rows past it are read
    // (growNow), and it is counted when the rows after it are few.
    bool countedAsRead = false;
};

class PagedList : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageRows = 100;
    // Cells are read for this many rows at a time: a row's cells cost a look in each table
    // they come from, and a first screen shows a few dozen rows, not a page of keys.
    static constexpr int kCellRows = 25;
    static_assert(kPageRows % kCellRows == 0 && kPageRows / kCellRows <= 32);
    static constexpr int kKeptPages = 40;  // pages of cells kept
    static constexpr int kNearRows = 20000;  // a row found no further than this is counted up to
    static constexpr int kFewRows = 1000;    // a list this short is counted before it is shown

    // Reads the cells of some keys; keys with no row are left out. Raises on a failure.
    using CellReader = std::function<QHash<qlonglong, QStringList>(const QVector<qlonglong>& keys)>;

    // Every read goes through `db`, which must outlive the list; while it holds another
    // connection than the one the list was made on, nothing is read.
    PagedList(dao::Database& db, Source source, CellReader cells, QString errorSource, QObject* parent = nullptr);
    ~PagedList() override;

    const Source& source() const { return m_source; }

    // A new chance for what could not be read (the count, refused pages), and a check for
    // a changed table. Called at a drop, a typed search, a new view of the list.
    void newChance();
    // A view shows rows [first, last]: a new chance for those rows; when one of their pages
    // of keys is not read yet, a check for a changed table first; then their pages are read.
    void showing(int first, int last);
    // Looks whether the table changed (a cheap check, as at a chance): a list whose rows
    // have all been read reads nothing more by itself, and would not see another program's
    // writes. Placed anew if so; true when it was. A list not counted yet is counted.
    // `atEnd` (the view taken to its last row): a kept count not checked yet is checked by
    // counting the rows, and the list placed anew with their count when it was wrong.
    bool lookAgain(bool atEnd = false);
    // Nothing was written to the list's tables, by this program or another, since it was
    // counted: a row whose key is not read yet is the row its query gives now. Reads the
    // change stamp; asked while a read is under way (a statement stepping), the answer
    // holds for the rows of that read.
    bool asCounted() const;
    // The keys of one whole page of keys, from `first` (a page's first row), read by
    // another query of the list's rows in its order within a read where asCounted() held:
    // the page is read. False (nothing taken) when they are not such a page.
    bool takePage(int first, const QVector<qlonglong>& keys) const;

    // Rows counted (0 while the count could not be read).
    int size() const { return m_count; }
    bool counted() const { return m_counted; }
    // size() is the count of the rows (not a provisional size waiting for the count).
    bool countKnown() const { return m_counted && !m_provisional; }
    // Counts now when the size is provisional (the list is placed anew with the count).
    void countNow();
    // Its rows have been painted: a provisional size is counted once the current event is done.
    void countWhenShown() const;
    // A provisional size grows by the rows after it, counted up to kFewRows of them (the
    // count is known when fewer follow); rows [0, size()) keep their places. False when the
    // rows could not be counted (see lastFailure) or the list was placed anew instead.
    bool growNow();
    // Nothing is left unread because of a failure (the count and every page tried were read).
    bool complete() const;

    // The last failure (since the last successful count) was another program's lock.
    bool refusedByLock() const { return m_lockRefused; }
    // The last key looked for (rowOf) could not be found or placed now: it may have a row.
    bool lookupFailed() const { return m_lookupFailed; }
    // The row's key or cells were refused at their last read (read again at a later chance).
    bool refused(int row) const;
    // What the last failed read raised (none before one failed).
    std::exception_ptr lastFailure() const { return m_lastFailure; }

    // The key of a row, its page read if need be; none when it could not be read.
    std::optional<qlonglong> keyAt(int row) const;
    // The key of a row when its page of keys has been read; no query.
    std::optional<qlonglong> knownKey(int row) const;
    // The cells of a row (read with its page); none when they could not be read or the
    // row is gone. The cells go with keyAt(row).
    std::optional<QStringList> cells(int row) const;
    // The row of a key; -1 when the list has no such row or it could not be found now.
    int rowOf(qlonglong key) const;
    // The row of a key among the pages read; -1 when none has it. No query.
    int readRowOf(qlonglong key) const;
    // The first row at or after `from` (in list order) that meets `condition` (SQL over
    // Source::from with its values), found by one indexed query; -1 when none. `lowest`:
    // the sort value the condition's rows begin at, when it is a range of the sort column
    // (a typed prefix): a search from a row before it reads the condition's range only.
    // `lowest` is for a list by one column ascending; other lists search from `from`.
    int findFrom(int from, const QString& condition, const QVariantList& params, const QVariant& lowest = {}) const;

    // The sort value of a key as stored; none when the row is gone. Raises on a failure.
    std::optional<QVariant> sortValueOf(qlonglong key) const;

    // The keys read into the list (for tests and for exports of a list read whole).
    qint64 keysRead() const { return m_keysRead; }
    static qint64 cellsRead();

    // Whether the current action has already met another program's lock (nothing more
    // is then read in it).
    static bool lockMetInThisAction();

    // While one is held, the list is not placed anew (its rows keep their numbers, as an
    // export walking them needs); a change found meanwhile is acted on when the last goes.
    class Hold {
    public:
        explicit Hold(PagedList* list);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        QPointer<PagedList> m_list;
    };

signals:
    // The rows are about to be counted again / placed anew; knownKey answers the old rows.
    void replacing();
    // Done: size() and rowOf answer for the new places.
    void replaced();
    // A provisional size becomes the count: rows [0, min(from, to)) keep their places, rows
    // are added or taken at the end (a model over a list shown before its count follows:
    // rows inserted or removed, a layout change when there are as many).
    void resizing(int from, int to);
    void resized(int from, int to);
    // Rows [first, last] can now be shown (read, or read again after a refusal).
    void rowsRead(int first, int last);

private:
    enum class Page : quint8 { Unread, Read, Failed };
    // The key of a row its page was read without (the table held fewer rows than counted).
    static constexpr qlonglong kNoRow = std::numeric_limits<qlonglong>::min();
    // Keys are kept in blocks of this many rows, each taken when a key of it is read.
    static constexpr int kBlockRows = 64 * kPageRows;
    // A place in list order: rows with no sort value come first, by key.
    struct Bound {
        qlonglong key = 0;
        QVariant sort;
        QVariantList then;  // the values of Source::thenBy
    };
    // Rows of the list within one range of its index: the columns before one equal to a
    // place's, that one beyond it.
    struct Range {
        QString where;
        QVariantList params;
    };
    struct CellPage {
        QVector<QStringList> cells;
        QVector<bool> found;
        quint32 partsRead = 0;  // the parts of kCellRows rows read, a bit each
    };

    bool sameConnection() const;
    void replace();
    void scheduleReplace() const;
    bool stale() const;
    dao::ChangeStamp stampNow() const;  // of the list's tables
    int countRows(bool* kept, bool* provisional) const;
    std::optional<int> countKeptInProcess() const;
    int ownCount() const;
    QString countKey() const;
    void forgetKeptCount() const;
    double mostRows() const;
    int checkedCount() const;
    int checkedEnd() const;
    void mendKeptCount(int counted) const;
    void pagesFoundTheCountWrong() const;
    void failed(const std::exception& e) const;
    bool mayRead(int page) const;
    bool readKeyPage(int page) const;
    void readRows(int first, int last, bool forwards) const;
    std::optional<qlonglong> readNeighbour(int row) const;
    void markRead(int first, int last) const;
    // Reads the cells of the part of a page (kCellRows rows) that holds `row`.
    bool readCellPart(int row) const;
    // Reads the cells of rows first..last (of one page) not read yet.
    bool readCells(int first, int last) const;
    int pages() const { return int(m_pages.size()); }
    // The key stored for a row; kNoRow where none was.
    qlonglong keyOf(int row) const {
        const std::unique_ptr<qlonglong[]>& b = m_keys[row / kBlockRows];
        return b ? b[row % kBlockRows] : kNoRow;
    }
    void setKey(int row, qlonglong key) const;
    void resizeTo(int n, bool provisional);
    void clearKeys(int first, int last) const;
    int lastRowOf(int page) const { return qMin(m_count, (page + 1) * kPageRows) - 1; }
    std::optional<Bound> boundOfKey(qlonglong key, bool listed) const;
    int rowsBetween(const std::optional<Bound>& from, const Bound& to) const;
    int place(const Bound& target, int baseRow, const std::optional<Bound>& base) const;
    int rowOfBound(const Bound& target, int baseRow, const std::optional<Bound>& base) const;
    int rowsAfter(const Bound& target) const;
    int countUpTo(const QString& range, const QVariantList& params, int cap) const;
    int countUpTo(const QVector<Range>& ranges, int cap) const;
    int countIn(const QString& range, const QVariantList& params) const;
    QVector<qlonglong> keysAfter(const std::optional<Bound>& after, bool inclusive, int limit,
                                 const QString& condition = {}, const QVariantList& params = {}) const;
    QVector<qlonglong> keysBefore(const std::optional<Bound>& before, int limit) const;
    QString listWhere(const QString& extra) const;
    // Ordered by `sort` alone, ascending, unbounded: the one-column reads below serve it.
    bool oneColumn() const {
        return m_source.thenBy.isEmpty() && !m_source.descending && !bounded();
    }
    bool bounded() const { return m_source.sortLowest.isValid() || m_source.sortHighest.isValid(); }
    // The sort column's bounds, as a range of the index or (where the sort column is
    // fixed) as a test of each row; their values.
    QString bounds(bool indexed) const;
    QVariantList boundValues() const;
    QVariantList listParams() const { return m_source.params + boundValues(); }
    QVector<Range> rangesBeyond(const Bound& b, bool forwards, bool inclusive) const;
    QString orderBy(bool forwards) const;
    int rowsBefore(const Bound& b) const;
    bool pairIndexed() const { return m_pairIndexed; }
    QString orderIn(const Range& r, bool forwards) const;
    QVector<Range> rangesBetween(const std::optional<Bound>& from, const Bound& to) const;

    dao::Database& m_db;
    Source m_source;
    QString m_nameColumn;   // the column whose names' order the sort is, if it is one
    QString m_sortNotNull;  // the test that a row has a sort value
    QString m_sortNull;     // and that it has none
    bool m_pairIndexed;     // the sort's pair with the key is a range of its index (see pairIndexedSource)
    CellReader m_readCells;
    QString m_errorSource;
    const void* m_connection = nullptr;
    dao::ChangeStamp m_stamp;
    int m_count = 0;
    bool m_counted = false;
    int m_chance = 0;
    mutable bool m_staleKnown = false;       // a page found the count or places wrong
    mutable bool m_keptCountWrong = false;   // pages found the kept count wrong: counted instead
    mutable bool m_countSure = true;         // counted, or the kept count checked by a count
    mutable bool m_endSure = true;           // the same, the triggers' kept count too: the end is the rows' end
    mutable std::optional<int> m_recounted;  // the rows as counted when the kept count was found wrong
    bool m_provisional = false;              // size() is provisional: the count is to come
    mutable bool m_countPosted = false;      // the count is posted to follow the paint under way
    QTimer* m_countTimer = nullptr;          // counts a provisional list not shown
    mutable bool m_replacePending = false;
    mutable bool m_lookupFailed = false;     // a key could not be looked for
    mutable std::vector<std::unique_ptr<qlonglong[]>> m_keys;  // blocks of keys; valid in pages read
    mutable QVector<Page> m_pages;
    mutable QHash<int, int> m_failedAt;      // page of keys -> the chance it failed in
    mutable QHash<int, int> m_cellsFailedAt; // page of cells -> the chance it failed in
    mutable QHash<int, CellPage> m_cells;
    mutable QVector<int> m_cellOrder;        // least lately used first
    mutable bool m_logged = false;
    mutable bool m_lockRefused = false;
    mutable std::exception_ptr m_lastFailure;
    mutable qint64 m_keysRead = 0;
    int m_holds = 0;
};

// A view over a list has it look again (lookAgain) when the view is shown, given the
// keyboard, or taken to an end of its rows (Home, End, with Ctrl too, or its scroll bar
// at either end). `list` gives the view's list as it is then (none: nothing to do).
void LookAgainOnView(QAbstractItemView* view, std::function<PagedList*()> list);

// Keeps a model's rows (and its persistent indexes: the current row of a box or view)
// on their keys while the list is placed anew. `offset` rows of the model come before
// the list's rows.
// The rows whose `column` (a list's sort column) starts with a typed `prefix`, case
// aside (beyond ASCII too): a range of the column's index, then LIKE; its values are
// appended to `params`.
QString prefixCondition(const QString& column, const QString& prefix, QVariantList* params);
// Where those rows begin in the column's order: "élan" begins at "Élan".
QString prefixStart(const QString& prefix);
// The same for a list in the names' order of `column` (its sort dao::nameOrderSql(column)):
// a range of that order's index, then LIKE on the column.
QString namePrefixCondition(const QString& column, const QString& prefix, QVariantList* params);
QString namePrefixStart(const QString& prefix);
// One part of a list read step by step by a sort column and then the key, the rows with
// no sort value a part of their own (`sorted` false): that part's rows after the last one
// read (`after`: its sort value as stored and its key; empty at the part's start), in
// ascending order or, `downwards`, descending. Its values are appended to `params`.
QString partAfterCondition(const QString& column, const QString& key, bool sorted, const QVariantList& after,
                           bool downwards, QVariantList* params);

class RowKeeper : public QObject {
    Q_OBJECT
public:
    using PersistentAccess = std::function<QModelIndexList()>;
    using PersistentChange = std::function<void(const QModelIndexList& from, const QModelIndexList& to)>;
    RowKeeper(QAbstractItemModel* model, PagedList* list, int offset, PersistentAccess persistent,
              PersistentChange change);
    void setOffset(int offset) { m_offset = offset; }

private:
    QAbstractItemModel* m_model;
    PagedList* m_list;
    int m_offset;
    PersistentAccess m_persistent;
    PersistentChange m_change;
    QModelIndexList m_held;
    QVector<std::optional<qlonglong>> m_heldKeys;
};

}  // namespace paged
