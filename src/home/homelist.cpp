#include "home/homelist.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

HomeList::HomeList(const QStringList& columns, bool headerShown, QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(int(columns.size()));
    setHeaderLabels(columns);
    setHeaderHidden(!headerShown);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
}

QTreeWidgetItem* HomeList::makeRow(const QString& key, const QStringList& cells) {
    auto* item = new QTreeWidgetItem(cells);
    item->setData(0, Qt::UserRole, key);
    return item;
}

QTreeWidgetItem* HomeList::addRow(const QString& key, const QStringList& cells) {
    QTreeWidgetItem* item = makeRow(key, cells);
    addTopLevelItem(item);
    return item;
}

void HomeList::appendRows(const QList<QTreeWidgetItem*>& rows) { addTopLevelItems(rows); }

QString HomeList::rowKey(const QTreeWidgetItem* item) { return item ? item->data(0, Qt::UserRole).toString() : QString(); }

void HomeList::setGridLines(bool on) {
    m_grid = on;
    viewport()->update();
}

void HomeList::setStripeColor(const QColor& c) {
    m_stripe = c;
    setAlternatingRowColors(c.isValid());
    if (c.isValid()) {
        QPalette pal = palette();
        pal.setColor(QPalette::AlternateBase, c);
        setPalette(pal);
    }
    viewport()->update();
}

void HomeList::drawRow(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const {
    QTreeWidget::drawRow(p, opt, index);
    if (!m_grid) return;
    p->save();
    p->setPen(QColor(192, 192, 192));
    const QRect r = opt.rect;
    p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    int x = -header()->offset();
    for (int c = 0; c < columnCount(); ++c) {
        x += header()->sectionSize(c);
        p->drawLine(x - 1, r.top(), x - 1, r.bottom());
    }
    p->restore();
}

bool HomeList::viewportEvent(QEvent* e) {
    const bool r = QTreeWidget::viewportEvent(e);
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
        emit listClicked();
    return r;
}
