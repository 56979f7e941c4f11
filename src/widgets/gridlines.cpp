#include "widgets/gridlines.h"

#include <QPainter>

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
