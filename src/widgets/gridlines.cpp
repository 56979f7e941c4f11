#include "widgets/gridlines.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTextLayout>
#include <QTreeView>

namespace {
// A text that fits its cell, left and centred as most cells are, is laid out once and drawn
// where a text rectangle puts it; one that does not fit (or that a text rectangle would
// change: a tab, a line break, several length variants, a trailing space) is left to the
// caller, which cuts it with an ellipsis. Cutting measures the text by a layout of its own:
// most cells fit, and shaping each text twice was a fifth of the cost of painting a cell.
bool drawWhenItFits(QPainter* p, const QRect& r, const QStyleOptionViewItem& opt, const QString& text) {
    const Qt::Alignment align = opt.displayAlignment;
    if ((align & Qt::AlignHorizontal_Mask) != Qt::AlignLeft || (align & Qt::AlignVertical_Mask) != Qt::AlignVCenter ||
        p->layoutDirection() != Qt::LeftToRight || text.isEmpty() || text.back().isSpace())
        return false;
    // On a widget the painter's font has the resolution the option's metrics have; on a
    // printer the cell is cut as on the screen.
    if (!p->device() || p->device()->devType() != QInternal::Widget) return false;
    // What a single line of a text rectangle shows otherwise: a break as a space, a tab
    // expanded, several length variants.
    for (const QChar c : text)
        if (c == u'\t' || c == u'\r' || c == u'\n' || c == u'\x9c' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return false;
    QTextLayout layout(text, p->font(), p->device());
    QTextOption o;
    o.setTextDirection(Qt::LeftToRight);
    o.setAlignment(Qt::AlignLeft);
    layout.setTextOption(o);
    layout.setCacheEnabled(true);  // the shaping done for the width is the one drawn
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return false;
    }
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    if (layout.lineCount() != 1 || line.textLength() != text.size() || line.naturalTextWidth() > r.width()) return false;
    // A text rectangle centres the line's ascent and descent, not its height rounded up.
    const qreal height = line.ascent() + line.descent();
    const bool clip = height > r.height();
    if (clip) p->setClipRect(r, Qt::IntersectClip);
    line.draw(p, QPointF(r.x(), r.y() + (r.height() - height) / 2));
    return true;
}
}  // namespace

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
        if (!drawWhenItFits(p, textRect, opt, text)) {
            const QString shown = opt.fontMetrics.elidedText(text, opt.textElideMode, textRect.width());
            p->drawText(textRect, int(opt.displayAlignment) | Qt::TextSingleLine, shown);
        }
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
