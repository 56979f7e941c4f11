/*
 * Holds report rows in memory and serves them to Qt views as a flat, read-only table, with each
 * row's key given out under Qt::UserRole; rows arrive in batches through appendRows.
 */
#include "contacts/lists/clsReportModel.h"

clsReportModel::clsReportModel(const QStringList& headers, QObject* parent)
    : QAbstractTableModel(parent), m_headers(headers) {}

int clsReportModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int clsReportModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_headers.size()); }

QVariant clsReportModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return cell(index.row(), index.column());
    if (role == Qt::UserRole) return rowKey(index.row());
    return {};
}

QVariant clsReportModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    return {};
}

// A row may have fewer cells than there are headers: with 5 headers and 3 cells, columns 3 and 4
// give an empty text. The row itself must exist.
QString clsReportModel::cell(int row, int col) const {
    const QStringList& c = m_rows.at(row).cells;
    return col >= 0 && col < c.size() ? c.at(col) : QString();
}

void clsReportModel::clear() {
    if (m_rows.isEmpty()) return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void clsReportModel::appendRows(QVector<Row> rows) {
    if (rows.isEmpty()) return;
    const int first = int(m_rows.size());
    // Qt wants the last index included: 50 rows added to 100 are announced as 100 to 149.
    beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
    if (m_rows.isEmpty()) m_rows = std::move(rows);
    else m_rows.append(rows);
    endInsertRows();
}

// Searches from the top; the first match wins, and -1 means none.
int clsReportModel::findKey(qlonglong key) const {
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).key == key) return i;
    return -1;
}
