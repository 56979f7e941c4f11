#pragma once
// Whether the cells of a list's columns show whole: each column inside the list's
// viewport, and each of its texts no wider than the column less the cell's margins.
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include "widgets/reportlist.h"

namespace cellsshown {

// The first column or cell that does not show whole, described; empty when all do.
inline QString firstCut(const ReportList* list, const QList<int>& columns) {
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    for (int c : columns) {
        const int left = list->header()->sectionViewportPosition(c);
        if (left < 0 || left + list->columnWidth(c) > list->viewport()->width())
            return QString("%1 column %2 at %3, %4 wide, in %5").arg(list->objectName()).arg(c).arg(left)
                .arg(list->columnWidth(c)).arg(list->viewport()->width());
        for (int r = 0; r < list->rowCount(); ++r) {
            const QString text = list->cell(r, c);
            const int need = list->fontMetrics().horizontalAdvance(text) + 2 * margin;
            if (text.isEmpty() || need > list->columnWidth(c))
                return QString("%1 \"%2\" needs %3, column %4 is %5").arg(list->objectName(), text).arg(need).arg(c)
                    .arg(list->columnWidth(c));
        }
    }
    return QString();
}

// The same for a table view's rows (a long list read as it is shown).
inline QString firstCut(const QTableView* list, const QList<int>& columns) {
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const QAbstractItemModel* m = list->model();
    for (int c : columns) {
        const int left = list->horizontalHeader()->sectionViewportPosition(c);
        if (left < 0 || left + list->columnWidth(c) > list->viewport()->width())
            return QString("%1 column %2 at %3, %4 wide, in %5").arg(list->objectName()).arg(c).arg(left)
                .arg(list->columnWidth(c)).arg(list->viewport()->width());
        for (int r = 0; r < m->rowCount(); ++r) {
            const QString text = m->data(m->index(r, c)).toString();
            const int need = list->fontMetrics().horizontalAdvance(text) + 2 * margin;
            if (text.isEmpty() || need > list->columnWidth(c))
                return QString("%1 \"%2\" needs %3, column %4 is %5").arg(list->objectName(), text).arg(need).arg(c)
                    .arg(list->columnWidth(c));
        }
    }
    return QString();
}

}  // namespace cellsshown
