#include "contacts/lists/contactlistview.h"

#include "widgets/fixedrows.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <optional>
#include <utility>
#include <QStyle>
#include <QStyledItemDelegate>
#include <memory>
#include <optional>

#include "contacts/lists/modContactLists.h"
#include "contacts/lists/modListExport.h"
#include "foundation/characters.h"
#include "foundation/modGeneral.h"
#include "widgets/pagedlist.h"
#include "widgets/reportlist.h"
#include "widgets/gridlines.h"
#include "widgets/winutil.h"

using namespace modGeneral;

ContactRowsModel::ContactRowsModel(QObject* parent)
    : QAbstractTableModel(parent), m_headers(modContactLists::ContactHeaders()) {}

ContactRowsModel::ContactRowsModel(const QStringList& headers, QObject* parent)
    : QAbstractTableModel(parent), m_headers(headers), m_contactRows(false) {}

void ContactRowsModel::dropList() {
    delete m_keeper;
    m_keeper = nullptr;
    if (m_list) m_list->disconnect(this);
    m_list.reset();
}

void ContactRowsModel::clear() {
    beginResetModel();
    dropList();
    m_source = {};
    endResetModel();
}

bool ContactRowsModel::anyRow(const paged::Source& source) {
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT EXISTS (SELECT 1 FROM " + source.from +
                                                    (source.where.isEmpty() ? QString() : " WHERE " + source.where) +
                                                    ") AS N",
                                                source.params);
    return !rs.eof() && rs.toLong("N") != 0;
}

// The export's source (setSource) stays with the new list.
void ContactRowsModel::setList(const paged::Source& source, const QString& errorSource) {
    beginResetModel();
    dropList();
    endResetModel();
    auto list = std::make_shared<paged::PagedList>(
        g_dbLocal, source, [this](const QVector<qlonglong>& keys) { return cellsOf(keys); }, errorSource);
    list->newChance();  // counted before it becomes the rows
    beginResetModel();
    m_list = std::move(list);
    m_keeper = new paged::RowKeeper(
        this, m_list.get(), 0, [this] { return persistentIndexList(); },
        [this](const QModelIndexList& from, const QModelIndexList& to) { changePersistentIndexList(from, to); });
    // Shown before its count: the count adds rows at the end (or takes some), the rows
    // before keep their places.
    connect(m_list.get(), &paged::PagedList::resizing, this, [this](int from, int to) {
        if (to > from) beginInsertRows({}, from, to - 1);
        else if (to < from) beginRemoveRows({}, to, from - 1);
        else emit layoutAboutToBeChanged();
    });
    connect(m_list.get(), &paged::PagedList::resized, this, [this](int from, int to) {
        if (to > from) endInsertRows();
        else if (to < from) endRemoveRows();
        else emit layoutChanged();
    });
    endResetModel();
}

void ContactRowsModel::newChance() {
    if (m_list) m_list->newChance();
}

bool ContactRowsModel::countKnown() const { return !m_list || m_list->countKnown(); }

void ContactRowsModel::countNow() {
    if (m_list) m_list->countNow();
}

void ContactRowsModel::painted() {
    if (m_list) m_list->countWhenShown();
}

qlonglong ContactRowsModel::keyAt(int row) const { return m_list ? m_list->keyAt(row).value_or(0) : 0; }

// The list finds the table changed at the chance and is counted anew: the row leaves.
void ContactRowsModel::dropKey(qlonglong) { newChance(); }

int ContactRowsModel::rowOfKey(qlonglong key) const { return m_list ? m_list->rowOf(key) : -1; }

int ContactRowsModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return m_list ? m_list->size() : 0;
}
QModelIndex ContactRowsModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= m_headers.size()) return {};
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

QString ContactRowsModel::listSql(QVariantList* params, const QVariantList& after, int rows) const {
    if (!m_contactRows) return QString();
    *params = m_source.params;
    QStringList where;
    if (!m_source.where.isEmpty()) where << "(" + m_source.where + ")";
    // On from a row in the list's order: by name, then key (the name index's order).
    const QString order = dao::nameOrderSql(QStringLiteral("c.ShownName"));
    if (!after.isEmpty() && after.value(0).isNull()) {
        // After a row without a name (they come first): the rest of those, then every named row.
        where << "(" + order + " IS NOT NULL OR c.ContID > ?)";
        *params << after.value(1);
    } else if (!after.isEmpty()) {
        where << order + " >= ? AND (" + order + " > ? OR c.ContID > ?)";
        *params << after.value(0) << after.value(0) << after.value(1);
    }
    return "SELECT " + (rows > 0 ? QString("TOP %1 ").arg(rows) : QString()) + modContactLists::ContactColumnsSelect() +
           "FROM Contacts AS c " + modContactLists::ContactColumnsJoins() +
           (where.isEmpty() ? QString() : "WHERE " + where.join(" AND ") + " ") + "ORDER BY " + order + ", c.ContID";
}

void ContactRowsModel::appendLine(const dao::Recordset& rs, QByteArray& lines) const {
    modListExport::AppendCsvLine(lines, rs, {"ShownName", "JobTitle", "PhoneNum", "Email", "Street", "City", "State", "Zip"});
}

modListExport::LineReader ContactRowsModel::exportLines() const {
    struct Pass {
        QVariantList after;  // the last row read: its name and key (none before the first)
        int next = 0;        // the rows written
    };
    auto pass = std::make_shared<Pass>();
    return [this, pass](int from, int count, const modListExport::SliceEnd& until, QByteArray& lines) {
        const int least = modListExport::ExportLinesFirstSlice();
        constexpr int kPage = paged::PagedList::kPageRows;
        QVariantList params;
        // Read to the end of the page that holds the slice's last row at most (see below).
        // The query's limit is the most any slice reads: every slice runs the same
        // statement, prepared once.
        const int wanted = from + qMax(1, count);
        const QString sql = listSql(&params, pass->after, modListExport::ExportLinesMostSlice() + kPage);
        if (sql.isEmpty()) return readByKeys(from, count, until, lines);
        // A query of its own for each slice, on from the last row read, read for as long as
        // the slice may: nothing is held between slices, so another program can write there,
        // and no row comes twice. The rows end where the query's do, not at the list's count
        // (a count the file keeps may be wrong).
        dao::Recordset rs = g_dbLocal.openRecordset(sql, params);
        // Asked inside the query's read: while the tables are as the list counted them,
        // the list's rows whose keys are not read yet are the query's rows, so their pages of
        // keys are taken from it instead of read apart. Such a page is finished in the same
        // read, past the slice's end if need be: a later read, after another program's
        // write, places rows from the pages before.
        const bool asCounted = m_list && m_list->asCounted();
        const char* key = keyColumn();
        QVector<qlonglong> page;  // the keys of the page taken from this read so far
        int pageFirst = -1;
        int stop = wanted;
        // The last row read, folded into the names' order once the slice ends.
        std::optional<std::pair<QVariant, QVariant>> last;
        for (; pass->next < stop && !rs.eof(); rs.moveNext()) {
            const int row = pass->next;
            const qlonglong got = rs.toLong(key);
            if (asCounted && pageFirst < 0 && row % kPage == 0 && row < rowCount() && !m_list->knownKey(row)) {
                pageFirst = row;
                page.clear();
                stop = qMax(stop, row + kPage);
            }
            if (pageFirst >= 0) page << got;
            appendLine(rs, lines);
            ++pass->next;
            last = {rs.isNull("ShownName") ? QVariant() : QVariant(rs.text("ShownName")), rs.field(key)};
            if (pageFirst >= 0 && (pass->next % kPage == 0 || pass->next == rowCount())) {
                m_list->takePage(pageFirst, page);  // not taken when it is not one of the list's pages
                pageFirst = -1;
            }
            if (pageFirst < 0 && pass->next - from >= least && until.hasExpired()) break;
        }
        rs.close();
        if (last)
            pass->after = {last->first.isNull() ? QVariant() : QVariant(dao::nameOrderKey(last->first.toString())),
                           last->second};
        return pass->next - from;
    };
}

// The listed rows by their keys, a page at a time while the slice's time lasts: for a list
// without a query of its own. A row gone meanwhile has no line.
int ContactRowsModel::readByKeys(int from, int count, const modListExport::SliceEnd& until, QByteArray& lines) const {
    const int least = modListExport::ExportLinesFirstSlice();
    const int end = qMin(rowCount(), from + qMax(0, count));
    int done = from;
    while (done < end) {
        const int n = qMin(int(paged::PagedList::kPageRows), end - done);
        QVector<qlonglong> keys(n);
        for (int i = 0; i < n; ++i) keys[i] = keyAt(done + i);
        const QHash<qlonglong, QStringList> byKey = cellsOf(keys);
        for (qlonglong k : keys) {
            auto it = byKey.constFind(k);
            if (k && it != byKey.constEnd()) lines += modListExport::CsvLine(*it).toUtf8();
        }
        done += n;
        if (done - from >= least && until.hasExpired()) break;
    }
    return done - from;
}

int ContactRowsModel::findByPrefix(const QString& prefix, int from) const {
    if (!m_list || prefix.isEmpty() || rowCount() == 0) return -1;
    from = qBound(0, from, rowCount() - 1);
    try {
        QVariantList params;
        const QString condition = typedCondition(prefix, &params);
        // A range of the list's own order only when the list is in name order.
        const QString& sort = m_list->source().sort;
        const QVariant lowest = sort == nameColumn()                      ? QVariant(paged::prefixStart(prefix))
                                : sort == dao::nameOrderSql(nameColumn()) ? QVariant(paged::namePrefixStart(prefix))
                                                                          : QVariant();
        int row = m_list->findFrom(from, condition, params, lowest);
        if (row < 0 && from > 0) row = m_list->findFrom(0, condition, params, lowest);
        return row;
    } catch (const std::exception& e) {
        LogErrors("frmNames.lvResult_KeyPress", ErrNumber(e), ErrDescription(e));
        return -1;
    }
}

QString ContactRowsModel::typedCondition(const QString& prefix, QVariantList* params) const {
    // A list in the names' order is searched along that order's index.
    if (m_list && m_list->source().sort == dao::nameOrderSql(nameColumn()))
        return paged::namePrefixCondition(nameColumn(), prefix, params);
    return paged::prefixCondition(nameColumn(), prefix, params);
}

void ContactRowsModel::showing(int first, int last) {
    if (m_list) m_list->showing(first, last);
}

QVariant ContactRowsModel::data(const QModelIndex& index, int role) const {
    if (!m_list || !index.isValid() || index.row() >= rowCount() || index.column() >= m_headers.size()) return {};
    if (role == KeyRole) {
        const qlonglong k = keyAt(index.row());
        return k ? ReportList::idKey(k) : QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const std::optional<QStringList> cells = m_list->cells(index.row());
    return cells ? cells->value(index.column()) : QString();
}

QVariant ContactRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return m_headers.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// ---- the view ----------------------------------------------------------------------

ContactListView::ContactListView(QWidget* parent) : ContactListView(new ContactRowsModel(nullptr), parent) {}

namespace {
// The row header's rows: none (the list's rows are placed by their one height).
class NoRows : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& = {}) const override { return 0; }
    int columnCount(const QModelIndex& = {}) const override { return 0; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
};
}  // namespace

ContactListView::ContactListView(ContactRowsModel* rows, QWidget* parent)
    : QTableView(parent), m_rows(rows), m_noRows(new NoRows(this)) {
    m_rows->setParent(this);
    setModel(m_rows);
    verticalHeader()->setModel(m_noRows);
    setVerticalScrollMode(ScrollPerItem);
    SetUpReportView(this, [this] { return gridLines(); });
    // Without a row header to tell it, the view follows its rows itself.
    connect(m_rows, &QAbstractItemModel::rowsInserted, this, &ContactListView::rowsChanged);
    connect(m_rows, &QAbstractItemModel::rowsRemoved, this, &ContactListView::rowsChanged);
    connect(m_rows, &QAbstractItemModel::layoutChanged, this, &ContactListView::rowsChanged);
    m_gridLines = g_blnGridLines;
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) clickLater(key(i.row()));
    });
    // Rows all read are read no more: shown, focused or taken to an end, the list looks
    // whether another program changed its table.
    paged::LookAgainOnView(this, [rows = QPointer<ContactRowsModel>(m_rows)] { return rows ? rows->list() : nullptr; });
}

// What a row's click opens may close this list: it runs once the event has returned,
// never under the list's own handler.
void ContactListView::clickLater(const QString& key) {
    QMetaObject::invokeMethod(this, [this, key] { emit rowClicked(key); }, Qt::QueuedConnection);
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

int ContactListView::currentRow() const { return ChosenRow(this); }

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
    const bool fresh = m_typed.add(search);
    const QString typed = m_typed.typed();
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    // A new search starts after the current row; more letters go on from it.
    bool skip = fresh && current >= 0;
    // The same letter typed again steps through the rows that start with it.
    const bool sameLetter = typed.size() > 1 && typed.count(typed.back()) == typed.size();
    if (sameLetter) skip = true;
    int from = qMax(0, current);
    if (skip && current >= 0) from = current + 1 < rowCount() ? current + 1 : 0;
    const int row = m_rows->findByPrefix(sameLetter ? QString(typed.front()) : typed, from);
    if (row >= 0) selectRow(row);
}

void ContactListView::keyPressEvent(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const bool space = e->key() == Qt::Key_Space && !m_typed.joins(e);
    const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if ((enter || space) && plain) {
        const int row = currentRow();
        if (row >= 0) {
            e->accept();
            m_typed.clear();
            clickLater(key(row));
            return;
        }
    }
    m_typed.keyPressed(e);
    QTableView::keyPressEvent(e);
    m_typed.keyHandled();
}

void ContactListView::reset() {
    QTableView::reset();
    executeDelayedItemsLayout();
    rowsChanged();
}

void ContactListView::rowsChanged() {
    updateGeometries();
    viewport()->update();
}

int ContactListView::rowHeight(int) const { return qMax(1, verticalHeader()->defaultSectionSize()); }
int ContactListView::firstShown() const { return verticalScrollBar()->value(); }
int ContactListView::shownRows() const { return qMax(1, viewport()->height() / rowHeight()); }
int ContactListView::verticalOffset() const { return firstShown() * rowHeight(); }
bool ContactListView::isIndexHidden(const QModelIndex& index) const { return isColumnHidden(index.column()); }

QRect ContactListView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != m_rows || isColumnHidden(index.column())) return {};
    return QRect(columnViewportPosition(index.column()), (index.row() - firstShown()) * rowHeight(),
                 columnWidth(index.column()), rowHeight());
}

QModelIndex ContactListView::indexAt(const QPoint& p) const {
    if (p.y() < 0) return {};
    const int row = firstShown() + p.y() / rowHeight();
    const int column = columnAt(p.x());
    if (row >= rowCount() || column < 0) return {};
    return m_rows->index(row, column);
}

void ContactListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.model() != m_rows) return;
    // Across: the column shown, as a table does.
    QScrollBar* across = horizontalScrollBar();
    const int left = columnViewportPosition(index.column()), width = columnWidth(index.column());
    if (left < 0) across->setValue(across->value() + left);
    else if (left + width > viewport()->width())
        across->setValue(across->value() + qMin(left, left + width - viewport()->width()));
    verticalScrollBar()->setValue(fixedrows::topRowFor(index.row(), firstShown(), shownRows(), hint));
}

void ContactListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) {
    if (!selectionModel() || rowCount() == 0 || m_rows->columnCount() == 0) return;
    const int top = qBound(0, firstShown() + qMax(0, rect.top()) / rowHeight(), rowCount() - 1);
    const int bottom = qBound(top, firstShown() + qMax(0, rect.bottom()) / rowHeight(), rowCount() - 1);
    selectionModel()->select(QItemSelection(m_rows->index(top, 0), m_rows->index(bottom, m_rows->columnCount() - 1)),
                             flags | QItemSelectionModel::Rows);
}

QRegion ContactListView::visualRegionForSelection(const QItemSelection& selection) const {
    return fixedrows::selectionRegion(selection, firstShown(), shownRows(), rowHeight(), viewport()->width());
}

void ContactListView::updateGeometries() {
    QScrollBar* bar = verticalScrollBar();
    const int was = bar->value();
    {
        // The table sets the bar for its row header's rows (none): set again below, the
        // list kept where it was.
        const QSignalBlocker quiet(bar);
        QTableView::updateGeometries();
    }
    const int shown = shownRows();
    bar->setRange(0, qMax(0, rowCount() - shown));
    bar->setPageStep(shown);
    bar->setSingleStep(1);
    bar->setValue(was);
}

void ContactListView::paintEvent(QPaintEvent* e) {
    QPainter painter(viewport());
    QHeaderView* columns = horizontalHeader();
    const int n = rowCount(), first = firstShown(), h = rowHeight();
    if (n > 0 && columns->count() > 0 && itemDelegate()) {
        QStyleOptionViewItem base;
        initViewItemOption(&base);
        const QModelIndex current = currentIndex();
        const bool focused = hasFocus() || viewport()->hasFocus();
        const QPoint mouse = viewport()->underMouse() ? viewport()->mapFromGlobal(QCursor::pos()) : QPoint(-1, -1);
        const QRect area = e->rect();
        int fromColumn = columns->visualIndexAt(area.left()), toColumn = columns->visualIndexAt(area.right());
        if (fromColumn < 0) fromColumn = 0;
        if (toColumn < 0) toColumn = columns->count() - 1;
        for (int row = first + qMax(0, area.top()) / h; row < n && (row - first) * h <= area.bottom(); ++row) {
            for (int visual = fromColumn; visual <= toColumn; ++visual) {
                const int column = columns->logicalIndex(visual);
                if (column < 0 || columns->isSectionHidden(column)) continue;
                const QModelIndex i = m_rows->index(row, column);
                QStyleOptionViewItem option = base;
                option.rect = visualRect(i);
                if (alternatingRowColors() && (row & 1)) option.features |= QStyleOptionViewItem::Alternate;
                else option.features &= ~QStyleOptionViewItem::Alternate;
                if (selectionModel() && selectionModel()->isSelected(i)) option.state |= QStyle::State_Selected;
                if (i == current && focused) option.state |= QStyle::State_HasFocus;
                if (option.rect.contains(mouse)) option.state |= QStyle::State_MouseOver;
                if (!(m_rows->flags(i) & Qt::ItemIsEnabled)) {
                    option.state &= ~QStyle::State_Enabled;
                    option.palette.setCurrentColorGroup(QPalette::Disabled);
                }
                style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
                itemDelegate()->paint(&painter, option, i);
            }
        }
    }
    painter.end();
    if (n > 0) m_rows->painted();
}

void ContactListView::scrollContentsBy(int dx, int dy) {
    // Across as a table; down by the rows' one height, a paint of the rows now shown.
    QTableView::scrollContentsBy(dx, 0);
    if (dy != 0) viewport()->update();
    if (dy == 0 || !isVisible()) return;
    const QModelIndex top = indexAt(QPoint(1, 1));
    if (!top.isValid()) return;
    const QModelIndex bottom = indexAt(QPoint(1, viewport()->height() - 2));
    m_rows->showing(top.row(), bottom.isValid() ? bottom.row() : top.row() + 50);
}

QModelIndex ContactListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = currentIndex();
    const int column = current.isValid() ? current.column() : 0;
    switch (action) {
    case MoveHome:
        return rowCount() > 0 ? m_rows->index(0, column) : QModelIndex();
    case MoveEnd:
        // The end of a list shown before its count is where the count puts it.
        if (!m_rows->countKnown()) {
            m_rows->countNow();
            executeDelayedItemsLayout();  // the scroll range of the rows counted
        }
        return rowCount() > 0 ? m_rows->index(rowCount() - 1, column) : QModelIndex();
    case MoveLeft:
    case MoveRight: {
        QScrollBar* bar = horizontalScrollBar();
        bar->setValue(bar->value() + (action == MoveLeft ? -bar->singleStep() : bar->singleStep()));
        return current;
    }
    case MoveUp:
    case MovePrevious:
    case MoveDown:
    case MoveNext:
    case MovePageUp:
    case MovePageDown: {
        if (rowCount() == 0) return {};
        if (!current.isValid()) return m_rows->index(0, column);
        const int step = action == MovePageUp ? -shownRows() : action == MovePageDown ? shownRows()
                         : action == MoveUp || action == MovePrevious ? -1 : 1;
        return m_rows->index(qBound(0, current.row() + step, rowCount() - 1), column);
    }
    default:
        return QTableView::moveCursor(action, modifiers);
    }
}

void ContactListView::changeEvent(QEvent* e) {
    QTableView::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        verticalHeader()->setDefaultSectionSize(LineRowHeight(this));
}

void ContactListView::finishFill() {
    if (g_blnAltColors) AltLVBackground(this, m_stripe);
}
