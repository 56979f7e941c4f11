#include "widgets/pagedlist.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringBuilder>
#include <QTimer>
#include <algorithm>

#include "foundation/characters.h"
#include "foundation/keptcounts.h"
#include "foundation/likepattern.h"
#include "foundation/locks.h"
#include "foundation/modGeneral.h"

using namespace modGeneral;

namespace paged {

namespace {

qint64 g_cellsRead = 0;

QString joined(const QString& a, const QString& b) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return "(" % a % ") AND (" % b % ")";
}

// The column whose names' order (dao::nameOrderSql) the sort is, else empty.
QString nameColumnOf(const QString& sort) {
    const QString column = dao::nameOrderColumnAt(sort);
    return !column.isEmpty() && dao::nameOrderSql(column).size() == sort.size() ? column : QString();
}

// The test that a row has a sort value (or none). A name order is null where its column is
// and nowhere else: the column is tested, so that the long expression is not written again
// in the statement, where SQLite would match it against every index's.
QString nullTest(const QString& sort, const QString& nameColumn, bool null) {
    return (nameColumn.isEmpty() ? sort : nameColumn) % (null ? QStringLiteral(" IS NULL") : QStringLiteral(" IS NOT NULL"));
}

// SQLite reads a pair of values compared with a pair ((sort, key) > (?, ?)) as a range of
// the index only where the sort is a column; an index on an expression (the names' order)
// would be read from its start, every row compared.
// Rows chosen by an OR are read along the list's index as before: with ranges of the sort
// SQLite would rather take the OR's own indexes, and sort.
bool pairIndexedSource(const Source& source) {
    static const QRegularExpression column("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$");
    static const QRegularExpression anOr("\\bOR\\b", QRegularExpression::CaseInsensitiveOption);
    return column.match(source.sort).hasMatch() || source.where.contains(anOr);
}

Source withKeptCount(Source s) {
    if (s.keptCount) {
        s.keptCountSql = keptcounts::countSql(s.keptCount);
        s.repairSql = keptcounts::repairSql(s.keptCount);
    }
    return s;
}

}  // namespace

bool PagedList::lockMetInThisAction() { return dao::ActionScope::lockMet(); }
qint64 PagedList::cellsRead() { return g_cellsRead; }

PagedList::PagedList(dao::Database& db, Source source, CellReader cells, QString errorSource, QObject* parent)
    : QObject(parent),
      m_db(db),
      m_source(withKeptCount(std::move(source))),
      m_nameColumn(nameColumnOf(m_source.sort)),
      m_sortNotNull(nullTest(m_source.sort, m_nameColumn, false)),
      m_sortNull(nullTest(m_source.sort, m_nameColumn, true)),
      m_pairIndexed(pairIndexedSource(m_source)),
      m_readCells(std::move(cells)),
      m_errorSource(std::move(errorSource)),
      m_connection(m_db.isOpen() ? m_db.handle() : nullptr) {}

PagedList::~PagedList() = default;

bool PagedList::sameConnection() const { return m_db.isOpen() && m_db.handle() == m_connection; }

// ---- chances, staleness and the count ---------------------------------------------

void PagedList::newChance() {
    ++m_chance;
    m_logged = false;
    // A list never counted tries (a closed file fails, and says so in the log).
    if (!m_counted) return replace();
    if (!sameConnection() || lockMetInThisAction()) return;
    if (m_provisional && !m_source.countedAsRead) countNow();
    else if (m_staleKnown || stale()) replace();
    // Pages of keys refused before are read again now, so that the list is whole again.
    QList<int> refused = m_failedAt.keys();
    std::sort(refused.begin(), refused.end());
    for (int p : refused)
        if (p < pages() && readKeyPage(p)) emit rowsRead(p * kPageRows, lastRowOf(p));
}

void PagedList::showing(int first, int last) {
    if (!m_counted || !sameConnection()) return newChance();
    first = qMax(0, first);
    last = qMin(last, m_count - 1);
    if (first > last) return;
    bool unread = false, refused = false;
    for (int p = first / kPageRows; p <= last / kPageRows; ++p) {
        unread = unread || m_pages[p] != Page::Read;
        refused = refused || m_pages[p] == Page::Failed || m_cellsFailedAt.contains(p);
    }
    if (refused) ++m_chance;
    if (!unread && !refused) return;
    if (lockMetInThisAction()) return;
    if (m_staleKnown || stale()) {
        replace();
        return;
    }
    // Rows refused before are read again now; rows not read yet are read as they are painted.
    for (int p = first / kPageRows; p <= last / kPageRows && p < pages(); ++p) {
        if (m_pages[p] != Page::Failed && !m_cellsFailedAt.contains(p)) continue;
        if (!readKeyPage(p) || m_pages[p] != Page::Read) continue;
        if (!readCells(qMax(first, p * kPageRows), qMin(last, lastRowOf(p)))) continue;
        emit rowsRead(p * kPageRows, lastRowOf(p));
    }
}

bool PagedList::lookAgain(bool atEnd) {
    if (!m_counted) {
        replace();
        return m_counted;
    }
    if (m_holds > 0 || !sameConnection() || lockMetInThisAction()) return false;
    if (m_staleKnown || stale()) {
        replace();
        return true;
    }
    // At its end the list ends where its rows do: a count the file keeps (another program
    // may have set it wrong) is checked by counting them, once per count.
    if (!atEnd || m_endSure || m_provisional) return false;
    try {
        const int n = ownCount();
        m_countSure = m_endSure = true;
        if (n == m_count) return false;
        m_recounted = n;
    } catch (const std::exception& e) {
        failed(e);
        return false;
    }
    if (!m_source.keptCountSql.isEmpty()) m_keptCountWrong = true;  // the table is as it was counted
    forgetKeptCount();
    replace();
    return true;
}

bool PagedList::asCounted() const {
    if (!m_counted || m_provisional || m_staleKnown || m_source.table.isEmpty() || !sameConnection()) return false;
    try {
        return !stale();
    } catch (const std::exception&) {
        return false;  // unknown: not as counted
    }
}

bool PagedList::takePage(int first, const QVector<qlonglong>& keys) const {
    if (first < 0 || first >= m_count || first % kPageRows != 0) return false;
    const int page = first / kPageRows;
    if (m_pages[page] == Page::Read || keys.size() != lastRowOf(page) - first + 1) return false;
    for (int i = 0; i < keys.size(); ++i) setKey(first + i, keys[i]);
    m_keysRead += keys.size();
    markRead(first, lastRowOf(page));
    return true;
}

dao::ChangeStamp PagedList::stampNow() const {
    return dao::tablesChangeStamp(m_db, QStringList{m_source.table} + m_source.alsoTables);
}

bool PagedList::stale() const {
    return m_source.table.isEmpty() ? false : stampNow() != m_stamp;
}

// The kept count when it can be used (`kept` set), else the rows counted; at the list's
// first count, when it may be shown before it is counted, a provisional size (`provisional`
// set) unless the count is known or the list is short.
int PagedList::countRows(bool* kept, bool* provisional) const {
    *kept = false;
    *provisional = false;
    // A count the file's triggers keep is the count while they are all there; with one of
    // them gone it is not kept, and the rows are counted.
    if (!m_source.keptCountSql.isEmpty() && !m_keptCountWrong &&
        (!m_source.keptCount || keptcounts::keptByTriggers(m_db, m_source.keptCount))) {
        try {
            dao::Recordset rs = m_db.openRecordset(m_source.keptCountSql);
            if (!rs.eof() && !rs.isNull("N")) {
                const qlonglong n = rs.toLong("N");
                rs.close();
                // More than the table's keys can number is wrong for certain: counted instead.
                if (n >= 0 && n <= std::numeric_limits<int>::max() && double(n) <= mostRows()) {
                    *kept = true;
                    return int(n);
                }
                m_keptCountWrong = true;
            }
        } catch (const std::exception& e) {
            // A lock refuses the count below as well; a file without the kept count has it counted.
            if (ErrNumber(e) == vberr::Locked || ErrNumber(e) == vberr::FileInUse) throw;
        }
    }
    // A list counted as it is read takes a provisional size also when it is placed anew.
    if ((m_source.countAfterShown && !m_counted) || m_source.countedAsRead) {
        if (const std::optional<int> known = countKeptInProcess()) return *known;
        // More than a few rows, read as the list's first pages are; a short list is counted
        // at once.
        dao::Recordset rs = m_db.openRecordset("SELECT " % m_source.key % " AS K FROM " % m_source.from %
                                                   listWhere(bounds(true)) % " ORDER BY " % orderBy(true) %
                                                   " LIMIT 1 OFFSET " % QString::number(kFewRows),
                                               listParams() + boundValues());
        const bool many = !rs.eof();
        rs.close();
        if (!many) return ownCount();
        // The rows found so far: a view laid out for them alone; rows read beyond them, or
        // the list's end asked for, have the rows counted.
        *provisional = true;
        return kFewRows + 1;
    }
    return ownCount();
}

// The count of a list shown with a provisional size. Rows read from the top keep their
// places: the rows beyond the count go (or rows are added), and nothing is read again.
// Rows found misplaced or a changed table have the list placed anew.
void PagedList::countNow() {
    if (!m_provisional) return;
    if (m_countTimer) m_countTimer->stop();
    if (m_holds > 0 || m_staleKnown || m_recounted || !sameConnection() || lockMetInThisAction()) return replace();
    int n = 0;
    try {
        if (stale()) return replace();
        n = qMax(0, ownCount());
    } catch (const std::exception& e) {
        failed(e);  // counted at the next chance
        return;
    }
    resizeTo(n, false);
}

bool PagedList::growNow() {
    if (!m_provisional) return m_counted;
    if (m_holds > 0 || m_staleKnown || m_recounted || !sameConnection() || lockMetInThisAction()) {
        replace();
        return false;
    }
    int more = 0;
    try {
        if (stale()) {
            replace();
            return false;
        }
        const std::optional<qlonglong> last = keyAt(m_count - 1);
        if (!last) return false;  // refused: failed() has said why
        const std::optional<Bound> b = boundOfKey(*last, true);
        if (!b) {
            scheduleReplace();  // the row is gone: placed anew
            return false;
        }
        // The rows after the last one, a range of the index at a time, no more than a few.
        for (const Range& r : rangesBeyond(*b, true, false)) {
            more += countUpTo(r.where, r.params, kFewRows + 1 - more);
            if (more > kFewRows) break;
        }
    } catch (const std::exception& e) {
        failed(e);
        return false;
    }
    resizeTo(m_count + more, more > kFewRows);
    return true;
}

// The size `n`, provisional or the count: rows [0, min(old size, n)) keep their places.
void PagedList::resizeTo(int n, bool provisional) {
    const int was = m_count;
    emit resizing(was, n);
    m_count = n;
    m_provisional = provisional;
    m_countSure = m_endSure = !provisional;
    m_keys.resize((m_count + kBlockRows - 1) / kBlockRows);
    // The last page before and after is read again as a page of its new length.
    const int lastPage = (m_count + kPageRows - 1) / kPageRows - 1;
    const int wasLastPage = (was + kPageRows - 1) / kPageRows - 1;
    m_pages.resize(lastPage + 1, Page::Unread);
    auto redo = [&](int page) { return page > lastPage || page == lastPage || page == wasLastPage; };
    for (int page : {lastPage, wasLastPage})
        if (page >= 0 && page <= lastPage) m_pages[page] = Page::Unread;
    for (auto it = m_failedAt.begin(); it != m_failedAt.end();) it = it.key() > lastPage ? m_failedAt.erase(it) : ++it;
    for (auto it = m_cellsFailedAt.begin(); it != m_cellsFailedAt.end();)
        it = redo(it.key()) ? m_cellsFailedAt.erase(it) : ++it;
    for (int i = int(m_cellOrder.size()) - 1; i >= 0; --i)
        if (redo(m_cellOrder[i])) m_cells.remove(m_cellOrder.takeAt(i));
    emit resized(was, n);
}

// The count follows the first paint of the list's rows (a posted call runs once the paint
// under way is done); a list not painted is counted by a timer.
void PagedList::countWhenShown() const {
    if (!m_provisional || m_countPosted || m_source.countedAsRead) return;
    m_countPosted = true;
    QMetaObject::invokeMethod(const_cast<PagedList*>(this), [this] { const_cast<PagedList*>(this)->countNow(); },
                              Qt::QueuedConnection);
}

// The most rows the table can hold: its keys' range, from the two ends of the key's index.
double PagedList::mostRows() const {
    const QString& k = m_source.key;
    dao::Recordset rs = m_db.openRecordset("SELECT (SELECT MAX(" % k % ") FROM " % m_source.from % ") - (SELECT MIN(" %
                                           k % ") FROM " % m_source.from % ") + 1 AS N");
    return rs.eof() || rs.isNull("N") ? 0 : rs.field("N").toDouble();
}

// The rows from which rows are placed back from the end of the list. A kept count is
// checked by counting the rows first, once per count; when it is wrong the list is counted
// again (with that count) once the current event is done, and meanwhile rows are placed
// from the end by the rows as counted.
int PagedList::checkedCount() const {
    if (!m_countSure) {
        if (stale()) {
            scheduleReplace();  // counted anew in any case
            return m_count;
        }
        const int n = ownCount();
        m_countSure = m_endSure = true;
        if (n != m_count) {
            m_recounted = n;
            // A provisional size is placed anew with the count (kept for the process).
            if (m_provisional) scheduleReplace();
            else pagesFoundTheCountWrong();
        }
    }
    return m_recounted.value_or(m_count);
}

// The rows placed back from the end of the list: its end is where the rows end, a kept count
// (even the triggers') checked by a count once per count.
int PagedList::checkedEnd() const {
    if (!m_endSure) m_countSure = false;
    m_endSure = true;
    return checkedCount();
}

namespace {
// Counts of lists, kept while the file is as it was when they were counted: a list opened
// again (or a second list of the same rows) does not count its rows again.
struct KeptListCount {
    dao::ChangeStamp stamp;  // of the list's table
    qint64 writes = -1;      // every row the connection had written
    int rows = 0;
};
QHash<QString, KeptListCount>& keptListCounts() {
    static QHash<QString, KeptListCount> counts;
    return counts;
}
}  // namespace

// The statement and values of the list's count, as one text.
QString PagedList::countKey() const {
    const bool own = !m_source.countSql.isEmpty();
    QString key = own ? m_source.countSql : "SELECT COUNT(*) AS N FROM " % m_source.from % listWhere(bounds(true));
    const QVariantList values = own && !m_source.countParams.isEmpty() ? m_source.countParams
                                : own                                  ? m_source.params
                                                                       : listParams() + boundValues();
    for (const QVariant& v : values) key += QChar(0x1f) % QString::fromLatin1(v.typeName()) % QChar(0x1e) % v.toString();
    return key;
}

// The count kept for the process when it is known to be right: counted on this connection
// with nothing written anywhere in the file since (by this program or another).
std::optional<int> PagedList::countKeptInProcess() const {
    if (m_source.table.isEmpty() || !sameConnection()) return std::nullopt;
    const dao::ChangeStamp stamp = stampNow();
    const auto it = keptListCounts().constFind(countKey());
    if (it != keptListCounts().constEnd() && it->stamp == stamp && it->writes == dao::connectionWrites(m_db) &&
        stamp.outside >= 0)
        return it->rows;
    return std::nullopt;
}

int PagedList::ownCount() const {
    const bool keep = !m_source.table.isEmpty() && sameConnection();
    const QString key = keep ? countKey() : QString();
    dao::ChangeStamp stamp;
    qint64 writes = -1;
    if (keep) {
        if (const std::optional<int> known = countKeptInProcess()) return *known;
        stamp = stampNow();
        writes = dao::connectionWrites(m_db);
    }
    const bool own = !m_source.countSql.isEmpty();
    dao::Recordset rs = m_db.openRecordset(
        own ? m_source.countSql : "SELECT COUNT(*) AS N FROM " % m_source.from % listWhere(bounds(true)),
        own && !m_source.countParams.isEmpty() ? m_source.countParams
        : own                                  ? m_source.params
                                               : listParams() + boundValues());
    const int n = rs.eof() ? 0 : int(rs.toLong("N"));
    rs.close();
    if (keep && stamp.outside >= 0) {
        // A few lists' counts: a long session keeps no more than these.
        if (keptListCounts().size() >= 64) keptListCounts().clear();
        keptListCounts().insert(key, {stamp, writes, n});
    }
    return n;
}

void PagedList::forgetKeptCount() const {
    if (!m_source.table.isEmpty()) keptListCounts().remove(countKey());
}

PagedList::Hold::Hold(PagedList* list) : m_list(list) {
    // A walk over every row (an export, a print) needs them counted.
    if (m_list) m_list->countNow();
    if (m_list) ++m_list->m_holds;
}
PagedList::Hold::~Hold() {
    if (!m_list || --m_list->m_holds > 0) return;
    if (m_list->m_staleKnown || (m_list->m_counted && m_list->sameConnection() && m_list->stale())) {
        m_list->m_replacePending = false;
        m_list->scheduleReplace();
    }
}

// Rows read came back more or fewer than counted (at an end of the list), or do not join
// the page read next to them: the list is placed anew. When the table has not changed
// since it was counted, it was the kept count that was wrong: the rows are counted.
void PagedList::pagesFoundTheCountWrong() const {
    if (!m_source.keptCountSql.isEmpty() && !m_keptCountWrong && !stale()) m_keptCountWrong = true;
    // A count kept from before is not used again (the list's rows may depend on a table
    // whose writes it does not see).
    forgetKeptCount();
    scheduleReplace();
}

// The kept count set right (the statement counts and writes at once, so a program writing
// meanwhile cannot make it wrong again); a failure is logged, and the list counts itself.
void PagedList::mendKeptCount(int counted) const {
    if (m_source.repairSql.isEmpty()) return;
    try {
        dao::Recordset rs = m_db.openRecordset(m_source.keptCountSql);
        const bool right = !rs.eof() && !rs.isNull("N") && int(rs.toLong("N")) == counted;
        rs.close();
        if (!right) m_db.execute(m_source.repairSql);
        m_keptCountWrong = false;
    } catch (const std::exception& e) {
        LogErrors(m_errorSource, ErrNumber(e), ErrDescription(e));
    }
}

// Counted again, and every page to be read anew in its new place.
void PagedList::replace() {
    if (m_holds > 0) {
        m_staleKnown = true;  // placed anew once let go
        return;
    }
    m_replacePending = false;
    if ((m_counted && !sameConnection()) || lockMetInThisAction()) return;
    dao::ChangeStamp stamp = m_source.table.isEmpty() ? dao::ChangeStamp{} : stampNow();
    int n = 0;
    bool kept = false, provisional = false;
    try {
        // Counted already when the kept count or the provisional size was found wrong, the
        // table unchanged since.
        if (m_recounted && stamp == m_stamp) n = *m_recounted;
        else n = countRows(&kept, &provisional);
    } catch (const std::exception& e) {
        // The list stays as it was, to be counted at the next chance.
        failed(e);
        return;
    }
    if (m_keptCountWrong) {
        // The mend is a write to the table's counts: the list's stamp is the one after it,
        // when nothing else was written since the count.
        try {
            const bool unchanged = !m_source.table.isEmpty() && stampNow() == stamp;
            mendKeptCount(n);
            if (unchanged) stamp = stampNow();
        } catch (const std::exception& e) {
            failed(e);  // looked at again at the next chance
        }
    }
    emit replacing();
    m_stamp = stamp;
    m_count = qMax(0, n);
    m_counted = true;
    m_lockRefused = false;
    m_staleKnown = false;
    m_lookupFailed = false;
    // A count the file's triggers keep (checked above) places rows; another kept count is
    // checked first. Even the triggers' count is checked before the list's end is shown:
    // another program can set it to anything, and no later page would find it wrong.
    m_countSure = (!kept || m_source.keptCount) && !provisional;
    m_endSure = !kept && !provisional;
    m_provisional = provisional;
    m_countPosted = false;
    m_recounted.reset();
    // Blocks of keys are taken as their rows are read.
    m_keys.clear();
    m_keys.resize((m_count + kBlockRows - 1) / kBlockRows);
    m_pages = QVector<Page>((m_count + kPageRows - 1) / kPageRows, Page::Unread);
    m_failedAt.clear();
    m_cellsFailedAt.clear();
    m_cells.clear();
    m_cellOrder.clear();
    emit replaced();
    // A list not shown is counted shortly all the same (its count may be on a status line).
    if (m_provisional && !m_source.countedAsRead) {
        if (!m_countTimer) {
            m_countTimer = new QTimer(this);
            m_countTimer->setSingleShot(true);
            m_countTimer->setInterval(250);
            connect(m_countTimer, &QTimer::timeout, this, &PagedList::countNow);
        }
        m_countTimer->start();
    } else if (m_countTimer) {
        m_countTimer->stop();
    }
}

// Pages found the list longer or shorter than counted, or a row gone: counted again
// once the current event is done (not while a view paints).
void PagedList::scheduleReplace() const {
    m_staleKnown = true;
    if (m_replacePending) return;
    m_replacePending = true;
    QMetaObject::invokeMethod(const_cast<PagedList*>(this), [this] { const_cast<PagedList*>(this)->replace(); },
                              Qt::QueuedConnection);
}

void PagedList::failed(const std::exception& e) const {
    // Called where the failure is caught: what it raised is kept for a caller to pass on.
    m_lastFailure = std::current_exception();
    // One line for the failures of one chance, not one per shown page.
    if (!m_logged) LogErrors(m_errorSource, ErrNumber(e), ErrDescription(e));
    m_logged = true;
    m_lockRefused = ErrNumber(e) == vberr::Locked || ErrNumber(e) == vberr::FileInUse;
}

bool PagedList::refused(int row) const {
    if (row < 0 || row >= m_count) return false;
    const int page = row / kPageRows;
    return (page < pages() && m_pages[page] == Page::Failed) || m_cellsFailedAt.contains(page);
}

bool PagedList::complete() const { return m_counted && m_failedAt.isEmpty() && !m_lookupFailed; }

// ---- reading keys -----------------------------------------------------------------

QString PagedList::bounds(bool indexed) const {
    const QString s = indexed ? m_source.sort : "+" % m_source.sort;
    QStringList terms;
    if (m_source.sortLowest.isValid()) terms << s % " >= ?";
    if (m_source.sortHighest.isValid()) terms << s % " <= ?";
    return terms.join(" AND ");
}

QVariantList PagedList::boundValues() const {
    QVariantList out;
    if (m_source.sortLowest.isValid()) out << m_source.sortLowest;
    if (m_source.sortHighest.isValid()) out << m_source.sortHighest;
    return out;
}

// The rows listed (their bounds tested row by row), and `extra`.
QString PagedList::listWhere(const QString& extra) const {
    const QString w = joined(joined(m_source.where, bounds(false)), extra);
    return w.isEmpty() ? QString() : " WHERE " % w;
}

std::optional<PagedList::Bound> PagedList::boundOfKey(qlonglong key, bool listed) const {
    QVariantList params = listed ? listParams() : QVariantList();
    params << key;
    const QString byKey = m_source.key % " = ?";
    // A name's place in the names' order is folded here as the expression folds it: a
    // short statement, where the expression's would be prepared again at every place.
    QString columns = (m_nameColumn.isEmpty() ? m_source.sort : m_nameColumn) % " AS S";
    for (int i = 0; i < m_source.thenBy.size(); ++i) columns += ", " % m_source.thenBy[i] % " AS T" % QString::number(i);
    dao::Recordset rs = m_db.openRecordset("SELECT " % columns % " FROM " % m_source.from %
                                               (listed ? listWhere(byKey) : " WHERE " % byKey),
                                           params);
    if (rs.eof()) return std::nullopt;
    QVariant sort;
    if (!rs.isNull("S")) {
        if (m_nameColumn.isEmpty()) {
            sort = rs.field("S");
        } else {
            const QString folded = dao::nameOrderKey(rs.text("S"));
            sort = folded.isNull() ? QStringLiteral("") : folded;
        }
    }
    Bound b{key, sort, {}};
    for (int i = 0; i < m_source.thenBy.size(); ++i) {
        const QString t = "T" % QString::number(i);
        b.then << (rs.isNull(t) ? QVariant() : rs.field(t));
    }
    return b;
}

// The rows after `b` in list order (forwards; `inclusive`: `b` too) or before it, as a
// few ranges of the index, nearest first: each has the columns before one equal to b's
// and that one beyond b's (NULL is below every value). One range a query keeps each an
// index range, where one condition of ORs would have SQLite sort the rows.
QVector<PagedList::Range> PagedList::rangesBeyond(const Bound& b, bool forwards, bool inclusive) const {
    const QStringList columns = QStringList{m_source.sort} + m_source.thenBy;
    const QVariantList values = QVariantList{b.sort} + b.then;
    const bool up = forwards != m_source.descending;
    // prefixes[i]: the columns before column i equal to b's, with their values.
    QVector<Range> prefixes{Range{}};
    for (int i = 0; i < columns.size(); ++i) {
        Range next = prefixes.last();
        if (!values[i].isNull()) next.where += columns[i] % " = ? AND ";
        else next.where += (i == 0 ? m_sortNull : columns[i] % " IS NULL") % " AND ";
        if (!values[i].isNull()) next.params << values[i];
        prefixes << next;
    }
    QVector<Range> out;
    out << Range{prefixes.last().where % m_source.key % (up ? (inclusive ? " >= ?" : " > ?") : (inclusive ? " <= ?" : " < ?")),
                 prefixes.last().params + QVariantList{b.key}};
    for (int i = int(columns.size()) - 1; i >= 0; --i) {
        const QString& prefix = prefixes[i].where;
        const QVariantList& prefixParams = prefixes[i].params;
        const QString& c = columns[i];
        // Beyond a value of the sort column its bounds are the index range too; a list
        // with bounds has no row without a sort value.
        const bool bounds0 = i == 0 && bounded();
        const QString within = bounds0 ? " AND " % bounds(true) : QString();
        const QVariantList withinValues = bounds0 ? boundValues() : QVariantList();
        if (up) {
            const QString notNull = i == 0 ? m_sortNotNull : c % " IS NOT NULL";
            if (values[i].isNull()) out << Range{prefix % (bounds0 ? bounds(true) : notNull), prefixParams + withinValues};
            else out << Range{prefix % c % " > ?" % within, prefixParams + QVariantList{values[i]} + withinValues};
        } else if (!values[i].isNull()) {
            out << Range{prefix % c % " < ?" % within, prefixParams + QVariantList{values[i]} + withinValues};
            // As a list by a column: rows without a sort value only where the list has them.
            if (!bounds0 && !(i == 0 && !pairIndexed() && !m_source.sortMayBeNull))
                out << Range{prefix % (i == 0 ? m_sortNull : c % " IS NULL"), prefixParams};
        }
    }
    return out;
}

// The list's order read forwards, or backwards.
QString PagedList::orderBy(bool forwards) const {
    const QString dir = forwards != m_source.descending ? QString() : QStringLiteral(" DESC");
    QString order;
    for (const QString& c : QStringList{m_source.sort} + m_source.thenBy) order += c % dir % ", ";
    return order % m_source.key % dir;
}

// The order of a range's rows. Where the sort is an expression fixed to one value, SQLite
// does not see that the index gives them in order: they are ordered by the key alone.
QString PagedList::orderIn(const Range& r, bool forwards) const {
    if (pairIndexed() || !m_source.thenBy.isEmpty() || !r.where.startsWith(m_source.sort % " = ? AND " % m_source.key))
        return orderBy(forwards);
    return m_source.key % (forwards != m_source.descending ? QString() : QStringLiteral(" DESC"));
}

// The rows from `from` (included; none: the top) to `to` (left out), both with a sort
// value, as ranges of the index by the sort value and then the key.
QVector<PagedList::Range> PagedList::rangesBetween(const std::optional<Bound>& from, const Bound& to) const {
    const QString& s = m_source.sort;
    const QString& k = m_source.key;
    if (!from) return {Range{s % " < ?", {to.sort}}, Range{s % " = ? AND " % k % " < ?", {to.sort, to.key}}};
    return {Range{s % " = ? AND " % k % " >= ? AND " % s % " < ?", {from->sort, from->key, to.sort}},
            Range{s % " > ? AND " % s % " < ?", {from->sort, to.sort}},
            Range{s % " = ? AND " % k % " < ? AND " % s % " > ?", {to.sort, to.key, from->sort}},
            Range{s % " = ? AND " % k % " >= ? AND " % k % " < ? AND " % s % " = ?",
                  {from->sort, from->key, to.key, to.sort}}};
}

// The listed rows of one range of the index.
int PagedList::countIn(const QString& range, const QVariantList& params) const {
    dao::Recordset rs =
        m_db.openRecordset("SELECT COUNT(*) AS N FROM " % m_source.from % listWhere(range), listParams() + params);
    return rs.eof() ? 0 : int(rs.toLong("N"));
}

// The rows before a place in list order, a range of the index at a time.
int PagedList::rowsBefore(const Bound& b) const {
    int n = 0;
    for (const Range& r : rangesBeyond(b, false, false)) n += countIn(r.where, r.params);
    return n;
}

std::optional<QVariant> PagedList::sortValueOf(qlonglong key) const {
    const std::optional<Bound> b = boundOfKey(key, false);
    if (!b) return std::nullopt;
    return b->sort;
}

QVector<qlonglong> PagedList::keysAfter(const std::optional<Bound>& after, bool inclusive, int limit,
                                        const QString& condition, const QVariantList& params) const {
    QVector<qlonglong> out;
    const QString& s = m_source.sort;
    const QString& k = m_source.key;
    auto run = [&](const QString& range, const QVariantList& rangeParams, const QString& order) {
        const qsizetype rest = limit - out.size();
        if (rest <= 0) return;
        // The length a value: the pages of a list, however many rows each, are one statement.
        m_db.readKeys("SELECT " % k % " FROM " % m_source.from % listWhere(joined(range, condition)) % " ORDER BY " %
                          order % " LIMIT ?",
                      out, listParams() + rangeParams + params + QVariantList{rest});
    };
    // Under a condition of its own (a typed beginning: a range of the sort) the pair is
    // tested on that range's rows.
    if (!oneColumn() || (!pairIndexed() && condition.isEmpty())) {
        if (!after) run(bounds(true), boundValues(), orderBy(true));
        else
            for (const Range& r : rangesBeyond(*after, true, inclusive)) run(r.where, r.params, orderIn(r, true));
        return out;
    }
    const bool afterNull = after && after->sort.isNull();
    if (m_source.sortMayBeNull && (!after || afterNull)) {
        QString range = m_sortNull;
        QVariantList p;
        if (after) {
            range += " AND " % k % (inclusive ? " >= ?" : " > ?");
            p << after->key;
        }
        run(range, p, k);
    }
    // The pair is a range of the index by a column; under a condition, the pair is tested
    // on the condition's own range of the sort.
    QString range = m_sortNotNull;
    QVariantList p;
    if (after && !afterNull) {
        range += " AND (" % s % ", " % k % ") " % (inclusive ? ">=" : ">") % " (?, ?)";
        p << after->sort << after->key;
    }
    run(range, p, s % ", " % k);
    return out;
}

QVector<qlonglong> PagedList::keysBefore(const std::optional<Bound>& before, int limit) const {
    QVector<qlonglong> out;
    const QString& s = m_source.sort;
    const QString& k = m_source.key;
    auto run = [&](const QString& range, const QVariantList& rangeParams, const QString& order) {
        const qsizetype rest = limit - out.size();
        if (rest <= 0) return;
        m_db.readKeys("SELECT " % k % " FROM " % m_source.from % listWhere(range) % " ORDER BY " % order % " LIMIT ?",
                      out, listParams() + rangeParams + QVariantList{rest});
    };
    if (!oneColumn() || !pairIndexed()) {
        if (!before) run(bounds(true), boundValues(), orderBy(false));
        else
            for (const Range& r : rangesBeyond(*before, false, false)) run(r.where, r.params, orderIn(r, false));
        return out;
    }
    const bool beforeNull = before && before->sort.isNull();
    if (!beforeNull) {
        QString range = m_sortNotNull;
        QVariantList p;
        if (before) {
            range += " AND (" % s % ", " % k % ") < (?, ?)";
            p << before->sort << before->key;
        }
        run(range, p, s % " DESC, " % k % " DESC");
    }
    if (m_source.sortMayBeNull) {
        QString range = m_sortNull;
        QVariantList p;
        if (beforeNull) {
            range += " AND " % k % " < ?";
            p << before->key;
        }
        run(range, p, k % " DESC");
    }
    return out;
}

// The rows from `from` (included; none: the top) to `to` (left out), by the index.
int PagedList::rowsBetween(const std::optional<Bound>& from, const Bound& to) const {
    const QString& s = m_source.sort;
    const QString& k = m_source.key;
    if (!oneColumn()) return rowsBefore(to) - (from ? rowsBefore(*from) : 0);
    if (!pairIndexed() && !to.sort.isNull() && !(from && from->sort.isNull()) && !m_source.sortMayBeNull) {
        int n = 0;
        for (const Range& r : rangesBetween(from, to)) n += countIn(r.where, r.params);
        return n;
    }
    const bool fromNull = from && from->sort.isNull();
    int n = 0;
    if (m_source.sortMayBeNull && (!from || fromNull)) {
        QString range = m_sortNull;
        QVariantList p;
        if (from) {
            range += " AND " % k % " >= ?";
            p << from->key;
        }
        if (to.sort.isNull()) {
            range += " AND " % k % " < ?";
            p << to.key;
        }
        n += countIn(range, p);
    }
    if (!to.sort.isNull()) {
        QString range = m_sortNotNull % " AND (" % s % ", " % k % ") < (?, ?)";
        QVariantList p{to.sort, to.key};
        if (from && !fromNull) {
            range += " AND (" % s % ", " % k % ") >= (?, ?)";
            p << from->sort << from->key;
        }
        n += countIn(range, p);
    }
    return n;
}

bool PagedList::mayRead(int page) const {
    if (m_pages[page] == Page::Failed && m_failedAt.value(page, -1) >= m_chance) return false;
    if (lockMetInThisAction()) {
        m_pages[page] = Page::Failed;
        m_failedAt[page] = m_chance;
        return false;
    }
    return true;
}

// A page of keys, read from the nearest page read before it or after it (or the top or
// the end), with the pages between in the same range.
bool PagedList::readKeyPage(int page) const {
    if (page < 0 || page >= pages()) return false;
    if (m_pages[page] == Page::Read) return true;
    if (!mayRead(page) || !sameConnection()) return false;
    // Read into a list placed before the table changed, the page could repeat or skip
    // rows: the list is placed anew once the current event is done (a view scrolled to
    // unread rows has done so before it asks for them).
    if (m_holds == 0 && !m_replacePending && stale()) scheduleReplace();
    int before = page - 1;
    while (before >= 0 && m_pages[before] != Page::Read) --before;
    int after = page + 1;
    while (after < pages() && m_pages[after] != Page::Read) ++after;
    try {
        // A provisional size has no end to read back from: its few pages are read from the top.
        if (m_provisional || page - before <= after - page) readRows((before + 1) * kPageRows, lastRowOf(page), true);
        else readRows(page * kPageRows, after * kPageRows - 1 < m_count ? after * kPageRows - 1 : m_count - 1, false);
    } catch (const std::exception& e) {
        failed(e);
        m_pages[page] = Page::Failed;
        m_failedAt[page] = m_chance;
        return false;
    }
    return m_pages[page] == Page::Read;
}

// The key of a row whose page has been read, to check a page read next to it against.
std::optional<qlonglong> PagedList::readNeighbour(int row) const {
    if (row < 0 || row >= m_count || m_pages[row / kPageRows] != Page::Read || keyOf(row) == kNoRow)
        return std::nullopt;
    return keyOf(row);
}

void PagedList::setKey(int row, qlonglong key) const {
    std::unique_ptr<qlonglong[]>& b = m_keys[row / kBlockRows];
    if (!b) {
        b.reset(new qlonglong[kBlockRows]);
        std::fill(b.get(), b.get() + kBlockRows, kNoRow);
    }
    b[row % kBlockRows] = key;
}

// Rows read without a key (the table held fewer than counted): only blocks taken are touched.
void PagedList::clearKeys(int first, int last) const {
    for (int row = first; row <= last;) {
        const int block = row / kBlockRows, end = qMin(last, (block + 1) * kBlockRows - 1);
        if (const std::unique_ptr<qlonglong[]>& b = m_keys[block])
            std::fill(b.get() + row % kBlockRows, b.get() + end % kBlockRows + 1, kNoRow);
        row = end + 1;
    }
}

void PagedList::readRows(int first, int last, bool forwards) const {
    const int n = last - first + 1;
    if (n <= 0) return;
    // One row more tells whether the rows join the page read next to them (or, at an end
    // of the list, whether the list is longer than counted): if not, the count was wrong.
    if (forwards) {
        std::optional<Bound> anchor;
        if (first > 0 && !(anchor = boundOfKey(keyOf(first - 1), false))) return scheduleReplace();
        const std::optional<qlonglong> next = readNeighbour(last + 1);
        const bool atEnd = last == m_count - 1;
        const QVector<qlonglong> got = keysAfter(anchor, false, atEnd || next ? n + 1 : n);
        m_keysRead += got.size();
        const int placed = int(qMin<qsizetype>(n, got.size()));
        for (int i = 0; i < placed; ++i) setKey(first + i, got[i]);
        // Rows the table no longer fills (it has fewer now): read, without a key.
        clearKeys(first + placed, last);
        markRead(first, last);
        // A list counted as it is read has rows after its provisional size: it grows there.
        const bool grows = atEnd && !next && m_provisional && m_source.countedAsRead;
        if (next ? got.size() != n + 1 || got[n] != *next : grows ? got.size() < n : got.size() != n)
            pagesFoundTheCountWrong();
    } else {
        std::optional<Bound> anchor;
        if (last < m_count - 1 && !(anchor = boundOfKey(keyOf(last + 1), false))) return scheduleReplace();
        const std::optional<qlonglong> previous = readNeighbour(first - 1);
        // Rows placed back from the end of the list stand where a right count puts them.
        if (!anchor && !previous) checkedEnd();
        const QVector<qlonglong> got = keysBefore(anchor, first == 0 || previous ? n + 1 : n);
        m_keysRead += got.size();
        const int placed = int(qMin<qsizetype>(n, got.size()));
        for (int i = 0; i < placed; ++i) setKey(last - i, got[i]);
        clearKeys(first, last - placed);
        markRead(first, last);
        if (previous ? got.size() != n + 1 || got[n] != *previous : got.size() != n) pagesFoundTheCountWrong();
    }
}

void PagedList::markRead(int first, int last) const {
    if (first > last) return;
    for (int p = first / kPageRows; p <= last / kPageRows; ++p) {
        if (p * kPageRows < first || lastRowOf(p) > last) continue;  // partly read
        m_pages[p] = Page::Read;
        m_failedAt.remove(p);
    }
}

std::optional<qlonglong> PagedList::knownKey(int row) const {
    if (row < 0 || row >= m_count || m_pages[row / kPageRows] != Page::Read || keyOf(row) == kNoRow)
        return std::nullopt;
    return keyOf(row);
}

std::optional<qlonglong> PagedList::keyAt(int row) const {
    if (row < 0 || row >= m_count) return std::nullopt;
    if (!readKeyPage(row / kPageRows)) return std::nullopt;
    return knownKey(row);
}

// A key's row: its rows before counted from `base` (a row whose place is known) or the top,
// and its page read around it.
// The rows of one range of the index, counted no further than `cap`.
int PagedList::countUpTo(const QString& range, const QVariantList& params, int cap) const {
    // The cap a value: counts by turns with growing caps are translated once.
    dao::Recordset rs = m_db.openRecordset("SELECT COUNT(*) AS N FROM (SELECT 1 FROM " % m_source.from %
                                               listWhere(range) % " LIMIT ?)",
                                           listParams() + params + QVariantList{cap});
    return rs.eof() ? 0 : int(rs.toLong("N"));
}

// The rows of some ranges of the index, counted no further than `cap` (at or above it:
// not counted to the end). One statement, kept prepared for the next cap.
int PagedList::countUpTo(const QVector<Range>& ranges, int cap) const {
    QStringList counts;
    QVariantList params;
    for (const Range& r : ranges) {
        counts << "(SELECT COUNT(*) FROM (SELECT 1 FROM " % m_source.from % listWhere(r.where) % " LIMIT ?))";
        params << listParams() + r.params << cap;
    }
    QVector<qlonglong> n;
    m_db.readKeys("SELECT " % counts.join(" + "), n, params);
    return n.isEmpty() ? 0 : int(qMin<qlonglong>(n[0], cap));
}

// The row of a place in list order, counted from `base` (a row whose place is known) or
// the top when it is near; else from the end of the list. Counting to the end compares no
// row with the target (the index range runs to its end): several times quicker per row
// than counting up to the target, whose every row is compared with it.
int PagedList::rowOfBound(const Bound& target, int baseRow, const std::optional<Bound>& base) const {
    const int from = base ? baseRow : 0;
    const bool nulls = target.sort.isNull() || (base && base->sort.isNull());
    // A list by more columns, or latest first, counts the rows before the place.
    if (nulls || m_source.sortMayBeNull || !oneColumn() || m_count - from < 4 * kPageRows) return from + rowsBetween(base, target);
    const QString& s = m_source.sort;
    const QString& k = m_source.key;
    const int near = qMin((m_count - from) / 2, kNearRows);
    if (!pairIndexed()) {
        // Ranges of the index: the rows before, counted up to a cap that doubles while it
        // is a sixteenth of the rows at most; else the rows after, to the end, which SQLite
        // counts about twice as quickly (none is compared with the target). Counting both
        // sides by turns read a few times the rows of a key midway down (170 ms at a million
        // rows, 55 now); the rows after alone read most of a million for a key near the top
        // (a record's switcher). From the top the rows before are two ranges, from another
        // row four: twice the statement to prepare, worth it only where the top is far.
        const bool fromBase = base && baseRow > kNearRows;
        const QVector<Range> before = rangesBetween(fromBase ? base : std::nullopt, target);
        for (int cap = qMax(1, near);; cap *= 2) {
            if (const int n = countUpTo(before, cap); n < cap) return (fromBase ? from : 0) + n;
            if (16 * qint64(cap) > m_count - from) break;
        }
        return checkedCount() - 1 - rowsAfter(target);
    }
    QString forward = m_sortNotNull % " AND (" % s % ", " % k % ") < (?, ?)";
    QVariantList params{target.sort, target.key};
    if (base) {
        forward += " AND (" % s % ", " % k % ") >= (?, ?)";
        params << base->sort << base->key;
    }
    const int before = countUpTo(forward, params, near);
    if (before < near) return from + before;
    return checkedCount() - 1 - rowsAfter(target);
}

// The rows after a place in list order (its sort value not null), to the end of the list.
int PagedList::rowsAfter(const Bound& target) const {
    const QString& s = m_source.sort;
    // A range of the sort (a column, or a column's names' order) leaves out the rows
    // without one: a list of the rows that have one needs no further term, which would be
    // tested on every row.
    const QString where = m_source.where == m_sortNotNull ? QString() : m_source.where;
    const QString w = where.isEmpty() ? QString() : "(" % where % ") AND ";
    dao::Recordset rs = m_db.openRecordset(
        "SELECT (SELECT COUNT(*) FROM " % m_source.from % " WHERE " % w % s % " > ?) + (SELECT COUNT(*) FROM " %
            m_source.from % " WHERE " % w % s % " = ? AND " % m_source.key % " > ?) AS N",
        (where.isEmpty() ? QVariantList() : m_source.params) + QVariantList{target.sort} +
            (where.isEmpty() ? QVariantList() : m_source.params) + QVariantList{target.sort, target.key});
    return rs.eof() ? 0 : int(rs.toLong("N"));
}

int PagedList::place(const Bound& target, int baseRow, const std::optional<Bound>& base) const {
    const int row = rowOfBound(target, baseRow, base);
    if (row >= m_count) {
        scheduleReplace();
        return -1;
    }
    const int page = row / kPageRows;
    if (m_pages[page] == Page::Read) {
        if (keyOf(row) == target.key) return row;
        scheduleReplace();
        return -1;
    }
    const int first = page * kPageRows, last = lastRowOf(page);
    const QVector<qlonglong> before = keysBefore(target, row - first);
    const QVector<qlonglong> after = keysAfter(target, true, last - row + 1);
    m_keysRead += before.size() + after.size();
    if (before.size() != row - first || after.size() != last - row + 1 || after.value(0) != target.key) {
        scheduleReplace();
        return -1;
    }
    for (int i = 0; i < before.size(); ++i) setKey(row - 1 - i, before[i]);
    for (int i = 0; i < after.size(); ++i) setKey(row + i, after[i]);
    m_pages[page] = Page::Read;
    m_failedAt.remove(page);
    return row;
}

int PagedList::readRowOf(qlonglong key) const {
    for (int p = 0; p < pages(); ++p) {
        if (m_pages[p] != Page::Read) continue;
        const qlonglong* k = m_keys[p * kPageRows / kBlockRows].get();
        if (!k) continue;
        const int base = p * kPageRows / kBlockRows * kBlockRows;
        for (int row = p * kPageRows, last = lastRowOf(p); row <= last; ++row)
            if (k[row - base] == key) return row;
    }
    return -1;
}

int PagedList::rowOf(qlonglong key) const {
    if (!m_counted) return -1;
    if (const int read = readRowOf(key); read >= 0) return read;
    if (!sameConnection()) return -1;
    if (lockMetInThisAction()) {
        m_lookupFailed = true;
        return -1;
    }
    try {
        const std::optional<Bound> b = boundOfKey(key, true);
        m_lookupFailed = false;
        if (!b) return -1;
        // A row that did not fit the pages read: the list is placed anew, and the key with it.
        const int row = place(*b, 0, std::nullopt);
        m_lookupFailed = row < 0;
        return row;
    } catch (const std::exception& e) {
        failed(e);
        m_lookupFailed = true;
        return -1;
    }
}

int PagedList::findFrom(int from, const QString& condition, const QVariantList& params, const QVariant& lowest) const {
    if (from < 0 || from >= m_count) return -1;
    const std::optional<qlonglong> fromKey = keyAt(from);
    if (!fromKey) return -1;
    if (lockMetInThisAction()) return -1;
    const std::optional<Bound> start = boundOfKey(*fromKey, false);
    if (!start) {
        scheduleReplace();
        return -1;
    }
    // A row before the rows the condition's range begins at: the search starts there, so
    // that the index range is the condition's, not every row from `from` on.
    bool fromStart = true;
    Q_ASSERT(!lowest.isValid() || oneColumn());
    if (lowest.isValid() && oneColumn() && !start->sort.isNull()) {
        dao::Recordset rs = m_db.openRecordset("SELECT " % m_source.key % " AS K FROM " % m_source.from % " WHERE " %
                                                   m_source.key % " = ? AND " % m_source.sort % " < ?",
                                               {*fromKey, lowest});
        fromStart = rs.eof();
    }
    const QVector<qlonglong> found = fromStart ? keysAfter(start, true, 1, condition, params)
                                               : keysAfter(std::nullopt, false, 1, condition, params);
    if (found.isEmpty()) return -1;
    if (const int read = readRowOf(found[0]); read >= 0) return read;
    const std::optional<Bound> b = boundOfKey(found[0], false);
    return b ? place(*b, from, start) : -1;
}

// ---- reading cells ----------------------------------------------------------------

bool PagedList::readCellPart(int row) const {
    const int page = row / kPageRows;
    const int part = (row - page * kPageRows) / kCellRows;
    const int at = m_cellsFailedAt.value(page, -1);
    if (at >= m_chance) return false;
    if (lockMetInThisAction() || !sameConnection()) {
        m_cellsFailedAt[page] = m_chance;
        return false;
    }
    const int first = page * kPageRows + part * kCellRows;
    const int last = qMin(lastRowOf(page), first + kCellRows - 1);
    QVector<qlonglong> keys, keyed;
    for (int r = first; r <= last; ++r) {
        keys << keyOf(r);
        if (keys.back() != kNoRow) keyed << keys.back();
    }
    QHash<qlonglong, QStringList> read;
    try {
        if (!keyed.isEmpty()) read = m_readCells(keyed);
    } catch (const std::exception& e) {
        failed(e);
        m_cellsFailedAt[page] = m_chance;
        return false;
    }
    g_cellsRead += keyed.size();
    m_cellsFailedAt.remove(page);
    auto it = m_cells.find(page);
    if (it == m_cells.end()) {
        if (m_cellOrder.size() >= kKeptPages) m_cells.remove(m_cellOrder.takeFirst());
        m_cellOrder << page;
        it = m_cells.insert(page, CellPage());
        const int rows = lastRowOf(page) - page * kPageRows + 1;
        it->cells.resize(rows);
        it->found.resize(rows);
    }
    for (int i = 0; i < keys.size(); ++i) {
        const int at = first - page * kPageRows + i;
        if (at >= it->found.size()) break;
        auto cell = read.constFind(keys[i]);
        it->found[at] = cell != read.constEnd();
        it->cells[at] = it->found[at] ? *cell : QStringList();
    }
    it->partsRead |= 1u << part;
    return true;
}

bool PagedList::readCells(int first, int last) const {
    for (int row = first; row <= last; row = (row / kCellRows + 1) * kCellRows) {
        const int page = row / kPageRows;
        const auto it = m_cells.constFind(page);
        const int part = (row - page * kPageRows) / kCellRows;
        if (it != m_cells.constEnd() && (it->partsRead & (1u << part))) continue;
        if (!readCellPart(row)) return false;
    }
    return true;
}

std::optional<QStringList> PagedList::cells(int row) const {
    if (row < 0 || row >= m_count) return std::nullopt;
    const int page = row / kPageRows;
    if (!readKeyPage(page)) return std::nullopt;
    const int part = (row - page * kPageRows) / kCellRows;
    auto it = m_cells.constFind(page);
    if (it == m_cells.constEnd() || !(it->partsRead & (1u << part))) {
        if (!readCellPart(row)) return std::nullopt;
        it = m_cells.constFind(page);
    }
    if (m_cellOrder.last() != page) {
        // Kept as used lately.
        m_cellOrder.removeOne(page);
        m_cellOrder << page;
    }
    const int i = row - page * kPageRows;
    if (i >= it->found.size() || !it->found[i]) return std::nullopt;
    return it->cells[i];
}

// ---- typed names ----------------------------------------------------------------------

namespace {
// `ordered` (the column, or its expression in the names' order) within `range`, the index's
// range, and the column itself matching the typed start.
QString rangeCondition(const QString& ordered, const QString& column, const dao::TextRange& range,
                       const QString& prefix, QVariantList* params) {
    QString condition = ordered % " >= ?";
    *params << range.from;
    if (range.to) {
        condition += " AND " % ordered % " < ?";
        *params << *range.to;
    }
    *params << dao::startsWithPattern(prefix);
    return condition % " AND " % column % " LIKE ?";
}
}  // namespace

QString prefixCondition(const QString& column, const QString& prefix, QVariantList* params) {
    return rangeCondition(column, column, dao::startsWithRange(prefix), prefix, params);
}

QString prefixStart(const QString& prefix) { return dao::startsWithRange(prefix).from; }

QString namePrefixCondition(const QString& column, const QString& prefix, QVariantList* params) {
    return rangeCondition(dao::nameOrderSql(column), column, dao::startsWithNameRange(prefix), prefix, params);
}

QString namePrefixStart(const QString& prefix) { return dao::startsWithNameRange(prefix).from; }

QString partAfterCondition(const QString& column, const QString& key, bool sorted, const QVariantList& after,
                           bool downwards, QVariantList* params) {
    const QString beyond = downwards ? " < " : " > ";
    QString condition = column % (sorted ? " IS NOT NULL" : " IS NULL");
    if (after.isEmpty()) return condition;
    if (!sorted) {
        *params << after.value(1);
        return condition % " AND " % key % beyond % "?";
    }
    *params << after.value(0) << after.value(1);
    return condition % " AND (" % column % ", " % key % ")" % beyond % "(?, ?)";
}

// ---- a view over the list ----------------------------------------------------------

namespace {
class LookAgainFilter : public QObject {
public:
    LookAgainFilter(QAbstractItemView* view, std::function<PagedList*()> list)
        : QObject(view), m_view(view), m_list(std::move(list)) {
        // The user's own moves of the bar (dragged, paged, wheeled), not the view's.
        QScrollBar* bar = view->verticalScrollBar();
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar](int action) {
            if (action == QAbstractSlider::SliderNoAction) return;
            const int at = bar->sliderPosition();
            if (at != bar->minimum() && at != bar->maximum()) return;
            // Once the bar is done with its move: the rows it ends on may change. Taken to
            // the bottom, it stays there when the list turns out longer or shorter.
            const bool end = at == bar->maximum() && at != bar->minimum();
            QMetaObject::invokeMethod(this, [this, bar, end] {
                if (!lookAgain(end) || !end) return;
                m_view->doItemsLayout();
                bar->setValue(bar->maximum());
            }, Qt::QueuedConnection);
        });
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != m_view) return false;
        switch (e->type()) {
        case QEvent::Show:
        case QEvent::FocusIn:
            lookAgain();
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // Before the view moves, so that it goes to the end the table has now.
            if ((key == Qt::Key_Home || key == Qt::Key_End) && lookAgain(key == Qt::Key_End)) m_view->doItemsLayout();
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    bool lookAgain(bool atEnd = false) {
        PagedList* list = m_list ? m_list() : nullptr;
        return list && list->lookAgain(atEnd);
    }

    QAbstractItemView* m_view;
    std::function<PagedList*()> m_list;
};
}  // namespace

void LookAgainOnView(QAbstractItemView* view, std::function<PagedList*()> list) {
    view->installEventFilter(new LookAgainFilter(view, std::move(list)));
}

// ---- a model over the list ---------------------------------------------------------

RowKeeper::RowKeeper(QAbstractItemModel* model, PagedList* list, int offset, PersistentAccess persistent,
                     PersistentChange change)
    : QObject(model),
      m_model(model),
      m_list(list),
      m_offset(offset),
      m_persistent(std::move(persistent)),
      m_change(std::move(change)) {
    connect(list, &PagedList::replacing, this, [this] {
        emit m_model->layoutAboutToBeChanged();
        m_held = m_persistent();
        m_heldKeys.clear();
        for (const QModelIndex& i : m_held)
            m_heldKeys << (i.row() >= m_offset ? m_list->knownKey(i.row() - m_offset) : std::optional<qlonglong>());
    });
    connect(list, &PagedList::replaced, this, [this] {
        QModelIndexList to;
        for (int i = 0; i < m_held.size(); ++i) {
            const QModelIndex& old = m_held[i];
            if (old.row() < m_offset) {
                to << m_model->index(old.row(), old.column(), old.parent());
                continue;
            }
            const int row = m_heldKeys[i] ? m_list->rowOf(*m_heldKeys[i]) : -1;
            to << (row >= 0 ? m_model->index(row + m_offset, old.column(), old.parent()) : QModelIndex());
        }
        m_change(m_held, to);
        m_held.clear();
        m_heldKeys.clear();
        emit m_model->layoutChanged();
    });
    // The count of a list shown with a provisional size: the rows beyond it go, or rows
    // are added at the end; the rows before keep their places.
    connect(list, &PagedList::rowsRead, this, [this](int first, int last) {
        emit m_model->dataChanged(m_model->index(first + m_offset, 0),
                                  m_model->index(last + m_offset, qMax(0, m_model->columnCount() - 1)));
    });
}

}  // namespace paged
