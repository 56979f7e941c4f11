#pragma once
// Views whose rows are all one height place a row by arithmetic: the first row shown is
// the scroll bar's value, so no per-row section is ever set up, however long the list.
#include <QAbstractItemView>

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

}  // namespace fixedrows
