#pragma once
// The lists' grid lines: thin lines under and right of each cell, drawn while
// the list says its grid lines are on.
#include <QStyledItemDelegate>
#include <functional>

class QTreeView;

class GridLinesDelegate : public QStyledItemDelegate {
public:
    GridLinesDelegate(QObject* parent, std::function<bool()> gridLines)
        : QStyledItemDelegate(parent), m_gridLines(std::move(gridLines)) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override;

private:
    std::function<bool()> m_gridLines;
};

// The report lists' look: whole rows picked one at a time, no editing, no
// sorting, a header that neither stretches nor takes clicks, and the grid lines.
void SetUpReportView(QTreeView* view, std::function<bool()> gridLines);
