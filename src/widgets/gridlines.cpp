#include "widgets/gridlines.h"

#include <QHeaderView>
#include <QPainter>
#include <QTreeView>

void GridLinesDelegate::paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const {
    QStyledItemDelegate::paint(p, opt, idx);
    if (!m_gridLines()) return;
    p->save();
    p->setPen(QColor(0xC0, 0xC0, 0xC0));
    const QRect r = opt.rect;
    p->drawLine(r.bottomLeft(), r.bottomRight());
    p->drawLine(r.topRight(), r.bottomRight());
    p->restore();
}

void SetUpReportView(QTreeView* view, std::function<bool()> gridLines) {
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setUniformRowHeights(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setAllColumnsShowFocus(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSortingEnabled(false);
    view->header()->setStretchLastSection(false);
    view->header()->setSectionsClickable(false);
    view->setItemDelegate(new GridLinesDelegate(view, std::move(gridLines)));
}
