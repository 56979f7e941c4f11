/*
 * Feeds the home page's long lists: the model turns record keys into cell texts through a reader
 * supplied by its creator, and the view passes a new source to the model, then finishes the fill.
 * Typed search goes either to the base list's search or to Qt's own.
 */
#include "home/homelist.h"

#include <QBrush>

#include "widgets/pagedlist.h"

HomeRowsModel::HomeRowsModel(const QStringList& headers, CellReader cells, const QString& nameColumn, QObject* parent)
    : ContactRowsModel(headers, parent), m_cells(std::move(cells)), m_nameColumn(nameColumn) {}

HomeRowsModel::HomeRowsModel(const QStringList& headers, CellReader cells, TypedCondition typed, QObject* parent)
    : ContactRowsModel(headers, parent), m_cells(std::move(cells)), m_typed(std::move(typed)) {}

// A model built without its own condition falls back to the base class's.
QString HomeRowsModel::typedCondition(const QString& prefix, QVariantList* params) const {
    return m_typed ? m_typed(prefix, params) : ContactRowsModel::typedCondition(prefix, params);
}

QHash<qlonglong, QStringList> HomeRowsModel::cellsOf(const QVector<qlonglong>& keys) const {
    if (keys.isEmpty()) return {};
    return m_cells(keys);
}

QVariant HomeRowsModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::ForegroundRole) return ContactRowsModel::data(index, role);
    if (!list() || !index.isValid() || index.row() >= rowCount()) return {};
    const std::optional<QStringList> cells = list()->cells(index.row());
    // The reader may return one text beyond the visible columns: with 3 columns, a non-empty
    // cells->at(3) greys the whole row. Shorter rows keep the default colour.
    if (!cells || cells->size() <= columnCount() || cells->at(columnCount()).isEmpty()) return {};
    static const QVariant grey = QVariant::fromValue(QBrush(QColor(128, 128, 128)));
    return grey;
}

HomeListView::HomeListView(HomeRowsModel* rows, QWidget* parent) : ContactListView(rows, parent) {
    // Rows another program added to a list that was empty are striped once they show.
    connect(rows, &QAbstractItemModel::layoutChanged, this, [this] { finishFill(); });
}

void HomeListView::keyboardSearch(const QString& search) {
    if (static_cast<HomeRowsModel*>(rows())->typedInDatabase()) return ContactListView::keyboardSearch(search);
    if (!search.isEmpty()) rows()->newChance();
    QTableView::keyboardSearch(search);
}

void HomeListView::fill(const paged::Source& source, const QString& errorSource) {
    rows()->setList(source, errorSource);
    // The first cell is requested before finishFill, its value discarded; an empty list has none
    // to request.
    if (rowCount() > 0) (void)cell(0, 0);
    finishFill();
}
