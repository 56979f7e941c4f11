#include "widgets/gridlines.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTreeView>

void GridLinesDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (opt.text.contains(QChar('\n'))) {
        QStyledItemDelegate::paint(p, option, index);
    } else {
        // A cell of one line of plain text: the style draws the row's panel, a tick box and an
        // icon; the text is cut to the cell with an ellipsis, without the text layout a
        // general cell needs (which cost more than the rest of a list's paint).
        const QWidget* w = opt.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        const QString text = opt.text;
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
        const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
        const QRect textRect = r.adjusted(margin, 0, -margin, 0);
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                                : QPalette::Inactive;
        p->save();
        p->setFont(opt.font);
        p->setPen(opt.state & QStyle::State_Selected ? opt.palette.color(group, QPalette::HighlightedText)
                                                     : opt.palette.color(group, QPalette::Text));
        const QString shown = opt.fontMetrics.elidedText(text, opt.textElideMode, textRect.width());
        p->drawText(textRect, int(opt.displayAlignment) | Qt::TextSingleLine, shown);
        p->restore();
    }
    if (!m_gridLines()) return;
    p->save();
    p->setPen(QColor(0xC0, 0xC0, 0xC0));
    const QRect r = option.rect;
    p->drawLine(r.bottomLeft(), r.bottomRight());
    p->drawLine(r.topRight(), r.bottomRight());
    p->restore();
}

void SetUpReportView(QAbstractItemView* view, std::function<bool()> gridLines) {
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    if (auto* tree = qobject_cast<QTreeView*>(view)) {
        tree->setRootIsDecorated(false);
        tree->setItemsExpandable(false);
        tree->setUniformRowHeights(true);
        tree->setAllColumnsShowFocus(true);
        tree->setSortingEnabled(false);
    } else if (auto* table = qobject_cast<QTableView*>(view)) {
        table->setSortingEnabled(false);
        table->setShowGrid(false);
        table->setWordWrap(false);
        table->setTabKeyNavigation(false);
        table->setCornerButtonEnabled(false);
        QHeaderView* rows = table->verticalHeader();
        rows->hide();
        rows->setSectionResizeMode(QHeaderView::Fixed);
        rows->setMinimumSectionSize(1);
        rows->setDefaultSectionSize(LineRowHeight(table));
        QHeaderView* columns = table->horizontalHeader();
        columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        columns->setHighlightSections(false);
        columns->setSectionsMovable(true);
        columns->setFirstSectionMovable(false);
    }
    QHeaderView* header = ColumnHeader(view);
    header->setStretchLastSection(false);
    header->setSectionsClickable(false);
    view->setItemDelegate(new GridLinesDelegate(view, std::move(gridLines)));
}

int ChosenRow(const QAbstractItemView* view) {
    const QItemSelectionModel* sm = view ? view->selectionModel() : nullptr;
    if (!sm) return -1;
    const QModelIndexList rows = sm->selectedRows();
    if (!rows.isEmpty()) return rows.first().row();
    // Only a list with the focus shows its frame.
    const QModelIndex framed = sm->currentIndex();
    return framed.isValid() && view->hasFocus() ? framed.row() : -1;
}

QHeaderView* ColumnHeader(const QAbstractItemView* view) {
    if (auto* tree = qobject_cast<const QTreeView*>(view)) return tree->header();
    if (auto* table = qobject_cast<const QTableView*>(view)) return table->horizontalHeader();
    return nullptr;
}

int LineRowHeight(const QAbstractItemView* view) {
    // What the item delegate asks of the style for a cell of text.
    QStyleOptionViewItem opt;
    opt.initFrom(view);
    opt.font = view->font();
    opt.fontMetrics = view->fontMetrics();
    opt.widget = view;
    opt.features |= QStyleOptionViewItem::HasDisplay;
    opt.text = QStringLiteral("Xg");
    opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    opt.textElideMode = view->textElideMode();
    return view->style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), view).height();
}
