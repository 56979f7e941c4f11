#pragma once
// Views whose rows are all one height place a row by arithmetic: the first row shown is
// the scroll bar's value, so no per-row section is ever set up, however long the list.
#include <QAbstractItemView>
#include <QItemSelection>
#include <QRegion>

namespace fixedrows {

// The first row to show so that `row` stands as `hint` asks, `shown` rows fitting from
// `first` now.
inline int topRowFor(int row, int first, int shown, QAbstractItemView::ScrollHint hint) {
    switch (hint) {
    case QAbstractItemView::PositionAtTop: return row;
    case QAbstractItemView::PositionAtBottom: return row - shown + 1;
    case QAbstractItemView::PositionAtCenter: return row - shown / 2;
    case QAbstractItemView::EnsureVisible:
        if (row < first) return row;
        if (row >= first + shown) return row - shown + 1;
        return first;
    }
    return first;
}

// The part of a viewport `width` wide that the selected rows cover, rows of `rowHeight`
// from `first`, `shown` of them fitting.
inline QRegion selectionRegion(const QItemSelection& selection, int first, int shown, int rowHeight, int width) {
    QRegion region;
    const int last = first + shown;
    for (const QItemSelectionRange& r : selection) {
        const int top = qMax(r.top(), first), bottom = qMin(r.bottom(), last);
        if (top <= bottom) region += QRect(0, (top - first) * rowHeight, width, (bottom - top + 1) * rowHeight);
    }
    return region;
}

}  // namespace fixedrows
