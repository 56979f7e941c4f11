/*
 * Shows a consultant's long lists, whose rows are read page by page. The model takes its cells
 * from the reader given to its constructor and marks grey and refused rows in data. The view's
 * fill installs a source and forces the first page, so that a refused read raises instead of
 * looking like an empty list.
 */
#include "consultants/consultantrows.h"

#include <QBrush>
#include <QHeaderView>

#include "foundation/locks.h"
#include "widgets/pagedlist.h"

ConsultantRowsModel::ConsultantRowsModel(const QStringList& headers, CellReader cells, const QString& nameColumn,
                                         QObject* parent)
    : ContactRowsModel(headers, parent), m_cells(std::move(cells)), m_nameColumn(nameColumn) {}

QHash<qlonglong, QStringList> ConsultantRowsModel::cellsOf(const QVector<qlonglong>& keys) const {
    if (keys.isEmpty()) return {};
    return m_cells(keys);
}

QString ConsultantRowsModel::typedCondition(const QString& prefix, QVariantList* params) const {
    if (m_typedCondition) return m_typedCondition(prefix, params);
    return ContactRowsModel::typedCondition(prefix, params);
}

QVariant ConsultantRowsModel::data(const QModelIndex& index, int role) const {
    if (!list() || !index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::ForegroundRole) {
        // The grey mark is the cell just past the columns: with 4 columns, at(4) must exist and
        // hold text.
        const std::optional<QStringList> cells = list()->cells(index.row());
        if (!cells || cells->size() <= columnCount() || cells->at(columnCount()).isEmpty()) return {};
        static const QVariant grey = QVariant::fromValue(QBrush(QColor(128, 128, 128)));
        return grey;
    }
    if (role == Qt::DisplayRole && index.column() == 0 && list()->refused(index.row()))
        return QStringLiteral("Could not be read");
    return ContactRowsModel::data(index, role);
}

ConsultantListView::ConsultantListView(ConsultantRowsModel* rows, QWidget* parent) : ContactListView(rows, parent) {
    // Rows another program added to a list that was empty are striped once they show.
    connect(rows, &QAbstractItemModel::layoutChanged, this, [this] { finishFill(); });
}

void ConsultantListView::fill(const paged::Source& source, const QString& errorSource) {
    rows()->setList(source, errorSource);
    const paged::PagedList* list = rows()->list();
    // The value is dropped; asking for it makes the list read its first page, and a failure there
    // shows in the list's state, tested next.
    if (list->size() > 0) (void)cell(0, 0);
    if (!list->complete() || list->refused(0)) {
        if (list->lastFailure()) std::rethrow_exception(list->lastFailure());
        dao::raiseLocked();  // nothing read: the action had met a lock already
    }
    finishFill();
}

void ConsultantListView::keyboardSearch(const QString& search) {
    if (static_cast<ConsultantRowsModel*>(rows())->searchedByDatabase()) return ContactListView::keyboardSearch(search);
    if (!search.isEmpty()) rows()->newChance();
    // Called on QTableView itself, past ContactListView's search, so the rows are matched as
    // shown.
    QTableView::keyboardSearch(search);
}
