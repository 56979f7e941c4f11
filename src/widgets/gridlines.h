#pragma once
// The lists' cells and grid lines: a cell of one line of plain text drawn without a text
// layout; thin lines under and right of each cell, drawn while the list says its grid
// lines are on.
#include <QStyledItemDelegate>
#include <functional>

class QAbstractItemView;
class QHeaderView;

class GridLinesDelegate : public QStyledItemDelegate {
public:
    GridLinesDelegate(QObject* parent, std::function<bool()> gridLines)
        : QStyledItemDelegate(parent), m_gridLines(std::move(gridLines)) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::function<bool()> m_gridLines;
};

// The report lists' look: whole rows picked one at a time, no editing, no
// sorting, a header that neither stretches nor takes clicks, and the grid lines.
// A table view is made to look and move as the tree of the shorter lists: one line
// a row, no grid of its own, no row header, Tab leaves the list.
void SetUpReportView(QAbstractItemView* view, std::function<bool()> gridLines);

// The chosen row of a list: the selected one, else the framed one (the current row of a
// list that has the focus, as the first row is once the keyboard brings the focus there,
// or a row left framed when its selection went); -1 when none. What Enter, a button or a
// menu acts on is the row the user sees framed.
int ChosenRow(const QAbstractItemView* view);

// The header over a list's columns, a tree's or a table's.
QHeaderView* ColumnHeader(const QAbstractItemView* view);

// The height of a row of one line of text in the view's font and style, as the
// tree gives its rows.
int LineRowHeight(const QAbstractItemView* view);
