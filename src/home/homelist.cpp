#include "home/homelist.h"

HomeRowsModel::HomeRowsModel(const QStringList& headers, CellReader cells, QObject* parent)
    : ContactRowsModel(headers, parent), m_cells(std::move(cells)) {}

QHash<qlonglong, QStringList> HomeRowsModel::cellsOf(const QVector<qlonglong>& keys) const {
    if (keys.isEmpty()) return {};
    return m_cells(keys);
}

HomeListView::HomeListView(HomeRowsModel* rows, QWidget* parent) : ContactListView(rows, parent) {
    // Rows another program added to a list that was empty are striped once they show.
    connect(rows, &QAbstractItemModel::layoutChanged, this, [this] { finishFill(); });
}

void HomeListView::keyboardSearch(const QString& search) {
    if (!search.isEmpty()) rows()->newChance();
    QTreeView::keyboardSearch(search);
}
