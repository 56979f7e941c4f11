#include "calendar/hourgrid.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include "widgets/winutil.h"

namespace {
constexpr double kTw = 15.0;  // twips per pixel
QRectF pixels(const calgeom::Rect& r) { return QRectF(r.left / kTw, r.top / kTw, r.width / kTw, r.height / kTw); }
}  // namespace

HourGrid::HourGrid(QVector<Column> columns, QWidget* parent)
    : QWidget(parent), m_columns(std::move(columns)), m_border(Qt::black) {
    setObjectName("picInner");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
}

calgeom::Rect HourGrid::cellRect(int column, int row) const {
    const Column& c = m_columns[column];
    return {c.left, calgeom::rowTop(row), c.width, calgeom::kHourCellHeight};
}

void HourGrid::setBorderColor(const QColor& c) {
    m_border = c;
    update();
}

int HourGrid::addBox(const calgeom::Rect& rect, const QString& text, const QString& tag) {
    m_boxes.push_back({rect, text, tag});
    update(pixels(rect).toAlignedRect().adjusted(-1, -1, 1, 1));
    return int(m_boxes.size());
}

void HourGrid::clearBoxes() {
    m_boxes.clear();
    update();
}

int HourGrid::boxAt(int x, int y) const {
    for (int i = int(m_boxes.size()) - 1; i >= 0; --i) {
        const calgeom::Rect& r = m_boxes[i].rect;
        if (x >= r.left && x < r.right() && y >= r.top && y < r.bottom()) return i + 1;
    }
    return 0;
}

void HourGrid::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QRectF dirty = e->rect();
    p.fillRect(e->rect(), QColor(modGeneral::VbColor(0xE3E9EB)));
    // The cells: each column's rows, sharing their border lines.
    p.setPen(m_border);
    QFont bold = font();
    bold.setBold(true);
    for (int ci = 0; ci < m_columns.size(); ++ci) {
        for (int r = 0; r < 24; ++r) {
            const QRectF cell = pixels(cellRect(ci, r));
            if (!cell.intersects(dirty)) continue;
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            if (m_columns[ci].hours) {
                p.setFont(bold);
                const calgeom::Rect c = cellRect(ci, r);
                p.setPen(Qt::black);
                p.drawText(pixels({c.left + 75, c.top + 75, 615, 240}), Qt::AlignRight | Qt::AlignTop,
                           calgeom::hourCaption(r));
                p.setPen(m_border);
            }
        }
    }
    // The boxes, in the order they were added: the last lies in front.
    p.setFont(font());
    const QFontMetrics fm(font());
    for (const Box& b : m_boxes) {
        const QRectF r = pixels(b.rect);
        if (!r.intersects(dirty)) continue;
        p.fillRect(r, Qt::white);
        p.setPen(QColor(modGeneral::VbColor(0x808080)));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(Qt::black);
        p.save();
        p.setClipRect(r.adjusted(1, 1, -1, -1));
        p.drawText(r.adjusted(3, 1, -3, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, b.text);
        p.restore();
    }
}

void HourGrid::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        const QPointF pos = e->position();
        if (const int i = boxAt(int(pos.x() * kTw), int(pos.y() * kTw))) {
            emit boxClicked(i);
            return;
        }
    }
    QWidget::mouseReleaseEvent(e);
}

bool HourGrid::event(QEvent* e) {
    // A box's whole text, which may not fit inside it, shows as its tool tip.
    if (e->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(e);
        if (const int i = boxAt(int(he->pos().x() * kTw), int(he->pos().y() * kTw)))
            QToolTip::showText(he->globalPos(), box(i).text, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}
