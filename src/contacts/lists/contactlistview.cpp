#include "contacts/lists/contactlistview.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <memory>
#include <optional>

#include "contacts/lists/modContactLists.h"
#include "contacts/lists/modListExport.h"
#include "foundation/likepattern.h"
#include "foundation/modGeneral.h"
#include "widgets/pagedlist.h"
#include "widgets/reportlist.h"
#include "widgets/gridlines.h"
#include "widgets/winutil.h"

using namespace modGeneral;

ContactRowsModel::ContactRowsModel(QObject* parent)
    : QAbstractTableModel(parent), m_headers(modContactLists::ContactHeaders()) {}

ContactRowsModel::ContactRowsModel(const QStringList& headers, const QString& errorSource, QObject* parent)
    : QAbstractTableModel(parent), m_headers(headers), m_errorSource(errorSource), m_contactRows(false) {}

void ContactRowsModel::clear() {
    beginResetModel();
    delete m_keeper;
    m_keeper = nullptr;
    if (m_list) m_list->disconnect(this);
    m_list.reset();
    m_keys = {};
    m_shown = 0;
    m_pages.clear();
    m_pageOrder.clear();
    m_failedAt.clear();
    ++m_chance;
    m_source = {};
    endResetModel();
}

void ContactRowsModel::setList(const paged::Source& source, const QString& errorSource) {
    clear();
    auto list = std::make_shared<paged::PagedList>(
        g_dbLocal, source, [this](const QVector<qlonglong>& keys) { return cellsOf(keys); }, errorSource);
    list->newChance();  // counted before it becomes the rows
    beginResetModel();
    m_list = std::move(list);
    m_keeper = new paged::RowKeeper(
        this, m_list.get(), 0, [this] { return persistentIndexList(); },
        [this](const QModelIndexList& from, const QModelIndexList& to) { changePersistentIndexList(from, to); });
    endResetModel();
}

void ContactRowsModel::newChance() {
    if (m_list) m_list->newChance();
}

qlonglong ContactRowsModel::keyAt(int row) const {
    if (m_list) return m_list->keyAt(row).value_or(0);
    return row >= 0 && row < m_shown ? m_keys[row] : 0;
}

void ContactRowsModel::appendKeys(const QVector<qlonglong>& keys) {
    const int first = m_shown;
    if (keys.isEmpty()) return;
    m_keys += keys;
    // The last page may have been read while it was short.
    const int lastPage = first / kPageRows;
    m_pages.remove(lastPage);
    m_pageOrder.removeAll(lastPage);
    beginInsertRows({}, first, int(m_keys.size()) - 1);
    m_shown = int(m_keys.size());
    endInsertRows();
}

void ContactRowsModel::dropKey(qlonglong key) {
    if (m_list) {
        m_list->newChance();
        return;
    }
    const int row = rowOfKey(key);
    if (row < 0) return;
    beginRemoveRows({}, row, row);
    m_keys.remove(row);
    --m_shown;
    // The pages from the row on hold other rows now.
    m_pages.clear();
    m_pageOrder.clear();
    m_failedAt.clear();
    endRemoveRows();
}

int ContactRowsModel::rowOfKey(qlonglong key) const {
    if (m_list) return m_list->rowOf(key);
    const auto end = m_keys.cbegin() + m_shown;
    const auto it = std::find(m_keys.cbegin(), end, key);
    return it == end ? -1 : int(it - m_keys.cbegin());
}

int ContactRowsModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return m_list ? m_list->size() : m_shown;
}
QModelIndex ContactRowsModel::index(int row, int column, const QModelIndex& parent) const {
    const int rows = m_list ? m_list->size() : m_shown;
    if (parent.isValid() || row < 0 || row >= rows || column < 0 || column >= m_headers.size()) return {};
    return createIndex(row, column);
}

Qt::ItemFlags ContactRowsModel::flags(const QModelIndex& index) const {
    return index.isValid() && index.model() == this ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren
                                                    : Qt::NoItemFlags;
}

int ContactRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_headers.size()); }

QVector<QStringList> ContactRowsModel::readRows(int from, int count) const {
    from = qMax(0, from);
    count = qMin(count, rowCount() - from);
    QVector<QStringList> out(qMax(0, count), QStringList(m_headers.size()));
    if (count <= 0) return out;
    QVector<qlonglong> keys(count);
    for (int i = 0; i < count; ++i) keys[i] = keyAt(from + i);
    const QHash<qlonglong, QStringList> byKey = cellsOf(keys);
    for (int i = 0; i < count; ++i) {
        auto it = byKey.constFind(keys[i]);
        if (it != byKey.constEnd()) out[i] = *it;
    }
    return out;
}

QHash<qlonglong, QStringList> ContactRowsModel::cellsOf(const QVector<qlonglong>& keys) const {
    QHash<qlonglong, QStringList> byKey;
    if (keys.isEmpty()) return byKey;
    byKey.reserve(keys.size());
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT " + modContactLists::ContactColumnsSelect() +
                                                "FROM Contacts AS c " + modContactLists::ContactColumnsJoins() +
                                                "WHERE c.ContID IN (" + dao::keyList(keys.constData(), keys.size()) + ")");
    for (; !rs.eof(); rs.moveNext()) byKey.insert(rs.toLong("ContID"), modContactLists::ContactCellsFrom(rs));
    return byKey;
}

QString ContactRowsModel::listSql(QVariantList* params) const {
    if (!m_contactRows) return QString();
    *params = m_source.params;
    return "SELECT " + modContactLists::ContactColumnsSelect() + "FROM Contacts AS c " +
           modContactLists::ContactColumnsJoins() +
           (m_source.where.isEmpty() ? QString() : "WHERE " + m_source.where + " ") + "ORDER BY c.ShownName, c.ContID";
}

void ContactRowsModel::appendLine(const dao::Recordset& rs, QByteArray& lines) const {
    modListExport::AppendCsvLine(lines, rs, {"ShownName", "JobTitle", "PhoneNum", "Email", "Street", "City", "State", "Zip"});
}

bool ContactRowsModel::leftOut(const dao::Recordset& rs) const {
    return m_contactRows && rs.text("ShownName").isEmpty();
}

std::function<void(int from, int count, QByteArray& lines)> ContactRowsModel::exportLines() const {
    struct Pass {
        bool started = false;
        std::optional<dao::Recordset> rs;  // the one query, while it matches the list
        int next = 0;                      // the listed row its next row must be
    };
    auto pass = std::make_shared<Pass>();
    return [this, pass](int from, int count, QByteArray& lines) {
        if (!pass->started) {
            pass->started = true;
            QVariantList params;
            const QString sql = listSql(&params);
            if (!sql.isEmpty()) pass->rs.emplace(g_dbLocal.openRecordset(sql, params));
        }
        const int end = qMin(rowCount(), from + qMax(0, count));
        int done = from;
        if (pass->rs && pass->next == from) {
            dao::Recordset& rs = *pass->rs;
            const char* key = keyColumn();
            for (; pass->next < end && !rs.eof(); rs.moveNext()) {
                if (rs.toLong(key) == keyAt(pass->next)) {
                    appendLine(rs, lines);
                    ++pass->next;
                } else if (!leftOut(rs)) {
                    break;  // the database has changed since the fill
                }
            }
            done = pass->next;
            if (done < end) pass->rs.reset();  // the rest by keys
        }
        if (done < end) {
            for (const QStringList& r : readRows(done, end - done)) lines += modListExport::CsvLine(r).toUtf8();
        }
    };
}

int ContactRowsModel::firstListed(dao::Recordset& rs) const {
    for (; !rs.eof(); rs.moveNext()) {
        const int row = rowOfKey(rs.toLong("ContID"));
        if (row >= 0) return row;
    }
    return -1;
}

int ContactRowsModel::findByPrefix(const QString& prefix, int from) const {
    if (prefix.isEmpty() || rowCount() == 0) return -1;
    from = qBound(0, from, rowCount() - 1);
    try {
        if (m_list) {
            QVariantList params;
            const QString condition = paged::prefixCondition("c.ShownName", prefix, &params);
            int row = m_list->findFrom(from, condition, params, prefix);
            if (row < 0 && from > 0) row = m_list->findFrom(0, condition, params, prefix);
            return row;
        }
        QString sql = "SELECT c.ContID AS ContID FROM Contacts AS c WHERE ";
        if (!m_source.where.isEmpty()) sql += m_source.where + " AND ";
        sql += "c.ShownName LIKE ?";
        QVariantList params = m_source.params;
        params << dao::startsWithPattern(prefix);
        // From the row `from` on: after its name, or the same name and a key not below its own.
        const QString fromName = data(index(from, 0)).toString();
        QVariantList onward = params;
        onward << fromName << fromName << m_keys[from];
        dao::Recordset after = g_dbLocal.openRecordset(
            sql + " AND (c.ShownName > ? OR (c.ShownName = ? AND c.ContID >= ?)) ORDER BY c.ShownName, c.ContID", onward);
        int row = firstListed(after);
        if (row >= from) return row;
        dao::Recordset top = g_dbLocal.openRecordset(sql + " ORDER BY c.ShownName, c.ContID", params);
        row = firstListed(top);
        return row;
    } catch (const std::exception& e) {
        LogErrors("frmNames.lvResult_KeyPress", ErrNumber(e), ErrDescription(e));
        return -1;
    }
}

void ContactRowsModel::showing(int first, int last) {
    if (m_list) return m_list->showing(first, last);
    for (int p = qMax(0, first) / kPageRows; p <= last / kPageRows; ++p)
        if (m_failedAt.contains(p)) {
            ++m_chance;
            return;
        }
}

const QVector<QStringList>& ContactRowsModel::page(int number) const {
    auto it = m_pages.constFind(number);
    if (it != m_pages.constEnd()) return *it;
    QVector<QStringList> rows;
    const auto notRead = [&]() -> const QVector<QStringList>& {
        m_blank = QVector<QStringList>(qMin(kPageRows, m_shown - number * kPageRows), QStringList(m_headers.size()));
        return m_blank;
    };
    // A page that could not be read is tried again at the next chance, not at every paint.
    if (m_failedAt.value(number, -1) >= m_chance) return notRead();
    try {
        rows = readRows(number * kPageRows, kPageRows);
    } catch (const std::exception& e) {
        if (m_loggedChance != m_chance) LogErrors(m_errorSource, ErrNumber(e), ErrDescription(e));
        m_loggedChance = m_chance;
        m_failedAt[number] = m_chance;
        return notRead();
    }
    m_failedAt.remove(number);
    if (m_pageOrder.size() >= kKeptPages) m_pages.remove(m_pageOrder.takeFirst());
    m_pageOrder << number;
    return *m_pages.insert(number, std::move(rows));
}

QVariant ContactRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= m_headers.size()) return {};
    if (m_list) {
        if (role == KeyRole) {
            const qlonglong k = keyAt(index.row());
            return k ? ReportList::idKey(k) : QVariant();
        }
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
        const std::optional<QStringList> cells = m_list->cells(index.row());
        return cells ? cells->value(index.column()) : QString();
    }
    if (role == KeyRole) return ReportList::idKey(m_keys[index.row()]);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const QVector<QStringList>& p = page(index.row() / kPageRows);
    const int r = index.row() % kPageRows;
    return r < p.size() ? p[r].value(index.column()) : QString();
}

QVariant ContactRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return m_headers.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// ---- the view ----------------------------------------------------------------------

ContactListView::ContactListView(QWidget* parent) : ContactListView(new ContactRowsModel(nullptr), parent) {}

ContactListView::ContactListView(ContactRowsModel* rows, QWidget* parent) : QTreeView(parent), m_rows(rows) {
    m_rows->setParent(this);
    setModel(m_rows);
    SetUpReportView(this, [this] { return gridLines(); });
    m_gridLines = g_blnGridLines;
    connect(this, &QTreeView::clicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) emit rowClicked(key(i.row()));
    });
}

QString ContactListView::cell(int row, int column) const {
    if (row < 0 || row >= rowCount()) return QString();
    return m_rows->data(m_rows->index(row, column)).toString();
}

QString ContactListView::key(int row) const {
    // A row whose key could not be read has none.
    const qlonglong k = row >= 0 && row < rowCount() ? m_rows->keyAt(row) : 0;
    return k ? ReportList::idKey(k) : QString();
}

int ContactListView::findKey(const QString& k) const {
    if (!k.startsWith("ID")) return -1;
    bool ok = false;
    const qlonglong id = k.mid(2).toLongLong(&ok);
    return ok ? m_rows->rowOfKey(id) : -1;
}

int ContactListView::currentRow() const {
    const QModelIndexList sel = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return sel.isEmpty() ? -1 : sel.first().row();
}

void ContactListView::selectRow(int row) {
    if (row < 0 || row >= rowCount()) {
        clearSelection();
        setCurrentIndex({});
        return;
    }
    const QModelIndex i = m_rows->index(row, 0);
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(i);
}

void ContactListView::setColumnWidthTwips(int column, int widthTwips) {
    if (column < 0 || column >= m_rows->columnCount()) return;
    setColumnWidth(column, qMax(0, widthTwips) / 15);
}

void ContactListView::setGridLines(bool on) {
    if (m_gridLines == on) return;
    m_gridLines = on;
    viewport()->update();
}

void ContactListView::keyboardSearch(const QString& search) {
    if (search.isEmpty()) {
        m_typed.clear();
        return;
    }
    // The list placed anew first, if its table changed: the current row is then in its new place.
    m_rows->newChance();
    if (rowCount() == 0) return;
    const bool fresh = !m_typedAt.isValid() || m_typedAt.elapsed() > QApplication::keyboardInputInterval();
    m_typedAt.start();
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    // A new search starts after the current row; more letters go on from it.
    bool skip = false;
    if (fresh) {
        m_typed = search;
        skip = current >= 0;
    } else {
        m_typed += search;
    }
    // The same letter typed again steps through the rows that start with it.
    const bool sameLetter = m_typed.size() > 1 && m_typed.count(m_typed.back()) == m_typed.size();
    if (sameLetter) skip = true;
    int from = qMax(0, current);
    if (skip && current >= 0) from = current + 1 < rowCount() ? current + 1 : 0;
    const int row = m_rows->findByPrefix(sameLetter ? QString(m_typed.front()) : m_typed, from);
    if (row >= 0) selectRow(row);
}

void ContactListView::scrollContentsBy(int dx, int dy) {
    QTreeView::scrollContentsBy(dx, dy);
    if (dy == 0 || !isVisible()) return;
    const QModelIndex top = indexAt(QPoint(1, 1));
    if (!top.isValid()) return;
    const QModelIndex bottom = indexAt(QPoint(1, viewport()->height() - 2));
    m_rows->showing(top.row(), bottom.isValid() ? bottom.row() : top.row() + 50);
}

void ContactListView::finishFill() {
    if (g_blnAltColors) AltLVBackground(this, m_stripe);
}
