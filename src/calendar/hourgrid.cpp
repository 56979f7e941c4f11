/*
 * Paints a 24-hour grid and its appointment boxes in one widget, and lays a single real text box
 * over whichever box the mouse is on. Boxes are stored in twips and numbered from 1 outside, while
 * the vector behind them counts from 0. Partial texts are fetched through the reader callback when
 * a box is painted, measured or asked for, and a changed text drops its cached scroll range. The
 * overlay's scroll position is written back to its box before the overlay moves on, so the painted
 * box continues where the reader left it.
 */
#include "calendar/hourgrid.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QScrollBar>
#include <QSet>
#include <QStyleOptionSlider>
#include <QTextEdit>
#include <QToolTip>

#include "widgets/winutil.h"

namespace {
constexpr double kTw = 15.0;  // twips per pixel
// The result keeps fractions: a left of 8270 is 551.33 pixels. Callers round it with toRect for
// placing, or widen it with toAlignedRect for repainting so that no edge is missed.
QRectF pixels(const calgeom::Rect& r) { return QRectF(r.left / kTw, r.top / kTw, r.width / kTw, r.height / kTw); }
constexpr int kMargin = 2;  // between a box's border and its text
const QColor kBoxBorder(0x80, 0x80, 0x80);
}  // namespace

HourGrid::HourGrid(QVector<Column> columns, QWidget* parent)
    : QWidget(parent), m_columns(std::move(columns)), m_border(Qt::black) {
    setObjectName("picInner");
    // The widget promises to cover its whole area itself, so paintEvent must begin by filling the
    // background. Mouse tracking is needed because followMouse has to hear of moves with no button
    // down.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

QRect HourGrid::scrollBarRect(const Box& b) const {
    const QRect r = pixels(b.rect).toRect().adjusted(1, 1, -1, -1);
    const int w = qMin(r.width(), style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    // QRect's right edge is inclusive, hence the + 1: an inner area from 51 to 149 with a bar 17
    // wide puts the bar at 133. In a box narrower than a bar, the bar takes the full width.
    return QRect(r.right() - w + 1, r.top(), w, r.height());
}

QRect HourGrid::textRect(const Box& b) const {
    // With the same inner width of 99, a 17-pixel bar and 2 pixels of margin each side leave 78
    // for text. A very narrow box gives a negative width, which callers must test for.
    const QRect r = pixels(b.rect).toRect().adjusted(1, 1, -1, -1);
    return QRect(r.left(), r.top(), r.width() - scrollBarRect(b).width(), r.height())
        .adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

int HourGrid::scrollRange(int index) const {
    // Comes before measuring, because a text read in now replaces the partial one and resets
    // rangeWidth.
    readTexts({index - 1});
    const Box& b = m_boxes[index - 1];
    const QRect t = textRect(b);
    if (t.width() <= 0) return 0;
    // Laying out the text is the costly part of a paint: once per box and width, and
    // a refresh finds the heights of the texts it showed before.
    if (b.rangeWidth != t.width()) {
        const auto key = qMakePair(b.text, t.width());
        auto it = m_textHeights.constFind(key);
        if (it == m_textHeights.constEnd()) {
            // Keeps the cache from growing without limit; a dropped height is simply measured
            // again.
            if (m_textHeights.size() > 20000) m_textHeights.clear();
            it = m_textHeights.insert(
                key, fontMetrics().boundingRect(QRect(0, 0, t.width(), 1 << 20), Qt::TextWordWrap, b.text).height());
        }
        // Text 120 pixels high in a space of 80 can scroll by 40; text that fits gives 0.
        b.range = qMax(0, *it - qMax(0, t.height()));
        b.rangeWidth = t.width();
    }
    return b.range;
}

calgeom::Rect HourGrid::cellRect(int column, int row) const {
    const Column& c = m_columns[column];
    return {c.left, calgeom::rowTop(row), c.width, calgeom::kHourCellHeight};
}

void HourGrid::setBorderColor(const QColor& c) {
    m_border = c;
    update();
}

// Returns the new box's number, which is the count after adding, so the first box is 1.
int HourGrid::addBox(const calgeom::Rect& rect, const QString& text, const QString& tag, bool whole) {
    m_boxes.push_back({rect, text, tag});
    m_boxes.back().whole = whole;
    update(pixels(rect).toAlignedRect().adjusted(-1, -1, 1, 1));
    return int(m_boxes.size());
}

const HourGrid::Box& HourGrid::box(int index) const {
    readTexts({index - 1});
    return m_boxes[index - 1];
}

void HourGrid::readTexts(const QVector<int>& indexes) const {
    if (!m_readTexts) return;
    QStringList tags;
    for (int i : indexes)
        if (i >= 0 && i < m_boxes.size() && !m_boxes[i].whole) tags << m_boxes[i].tag;
    // Nothing is missing, so the reader is not called; repainting finished boxes costs no read.
    if (tags.isEmpty()) return;
    const QHash<QString, QString> texts = m_readTexts(tags);
    for (int i : indexes) {
        if (i < 0 || i >= m_boxes.size() || m_boxes[i].whole) continue;
        const auto it = texts.constFind(m_boxes[i].tag);
        // The box stays marked as partial, so the next showing asks for it again.
        if (it == texts.constEnd()) continue;
        Box& b = m_boxes[i];
        b.text = *it;
        b.whole = true;
        b.rangeWidth = -1;
        // Outside a paint, its painted twin shows the new text at the next.
        if (!m_painting) const_cast<HourGrid*>(this)->update(pixels(b.rect).toAlignedRect().adjusted(-1, -1, 1, 1));
    }
}

void HourGrid::clearBoxes() {
    // The overlay goes first, since its index refers to the boxes about to be removed. Their
    // scroll positions go with them, so rebuilt boxes start at the top.
    if (m_live) m_live->hide();
    m_liveIndex = 0;
    m_boxes.clear();
    update();
}

int HourGrid::boxAt(int x, int y) const {
    // Searched from the last added, so the front box wins where several overlap. Right and bottom
    // edges are outside: a box at left 750, width 1515, holds 2264 but not 2265.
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
            // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so
            // both are reduced to keep it inside the cell.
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
    // The boxes, in the order they were added: the last lies in front. Each is a
    // text box: border, text scrolled to its place, vertical scroll bar. A box that
    // one in front of it hides whole is not painted: a busy hour stacks hundreds of
    // boxes in one place, of which only the front one shows.
    p.setFont(font());
    QVector<int> shown;
    QSet<QPair<QPair<int, int>, QPair<int, int>>> covered;
    for (int i = int(m_boxes.size()) - 1; i >= 0; --i) {
        const calgeom::Rect& t = m_boxes[i].rect;
        if (!pixels(t).intersects(dirty) || pixels(t).height() < 1) continue;
        const auto place = qMakePair(qMakePair(t.left, t.top), qMakePair(t.width, t.height));
        // Only a box with exactly the same place is skipped; one that is partly covered is still
        // painted, as some of it may show.
        if (covered.contains(place)) continue;
        covered.insert(place);
        shown.push_back(i);
    }
    m_painting = true;
    // One call for all visible boxes, instead of a read for each one. The flag around it stops
    // readTexts from scheduling another repaint from within this one.
    readTexts(shown);
    m_painting = false;
    // The list was gathered front to back, so it is walked in reverse to paint the front box last.
    for (auto it = shown.crbegin(); it != shown.crend(); ++it) {
        const int i = *it;
        const Box& b = m_boxes[i];
        const QRectF r = pixels(b.rect);
        p.fillRect(r, Qt::white);
        p.setPen(kBoxBorder);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        const QRect t = textRect(b);
        const int range = scrollRange(i + 1);
        // The stored position can exceed the range once the text or width has changed.
        const int scroll = qBound(0, b.scroll, range);
        if (t.width() > 0 && t.height() > 0) {
            p.save();
            p.setClipRect(t.adjusted(-kMargin, -kMargin, kMargin, kMargin));
            p.setPen(Qt::black);
            // The text is moved up by the scroll amount and its rectangle made taller by the
            // range, so the last line can be reached; the clip hides what falls outside.
            p.drawText(QRect(t.left(), t.top() - scroll, t.width(), t.height() + range), Qt::AlignLeft | Qt::AlignTop |
                       Qt::TextWordWrap, b.text);
            p.restore();
        }
        QStyleOptionSlider bar;
        bar.initFrom(this);
        bar.rect = scrollBarRect(b);
        bar.orientation = Qt::Vertical;
        bar.minimum = 0;
        bar.maximum = range;
        bar.sliderPosition = bar.sliderValue = scroll;
        bar.pageStep = qMax(1, t.height());
        bar.singleStep = fontMetrics().lineSpacing();
        bar.subControls = QStyle::SC_All;
        bar.state &= ~QStyle::State_HasFocus;
        if (range == 0) bar.state &= ~QStyle::State_Enabled;
        // Boxes of one size show the same scroll bar: drawn once, then copied.
        const QString key = QString::asprintf("vkHourGridBar:%d:%d:%d:%d:%d:%d:%lld", bar.rect.width(), bar.rect.height(),
                                              range, scroll, bar.pageStep, int(bar.state), palette().cacheKey());
        QPixmap drawn;
        if (!QPixmapCache::find(key, &drawn)) {
            drawn = QPixmap(bar.rect.size() * devicePixelRatioF());
            drawn.setDevicePixelRatio(devicePixelRatioF());
            drawn.fill(Qt::transparent);
            QPainter bp(&drawn);
            // The pixmap is drawn from its own origin, so the bar loses its place in the grid
            // here; that is why the final copy asks scrollBarRect for it again.
            bar.rect.moveTo(0, 0);
            style()->drawComplexControl(QStyle::CC_ScrollBar, &bar, &bp, this);
            bp.end();
            QPixmapCache::insert(key, drawn);
        }
        p.drawPixmap(scrollBarRect(b).topLeft(), drawn);
    }
}

void HourGrid::keepLiveScroll() {
    // Uses m_liveIndex to find the box, so it must run before that index is changed or cleared.
    if (m_live && m_liveIndex > 0 && m_liveIndex <= m_boxes.size()) {
        m_boxes[m_liveIndex - 1].scroll = m_live->verticalScrollBar()->value();
        update(pixels(m_boxes[m_liveIndex - 1].rect).toAlignedRect());
    }
}

void HourGrid::followMouse(const QPoint& pos) {
    const int i = boxAt(int(pos.x() * kTw), int(pos.y() * kTw));
    // Still on the same box, or still on none: returning here keeps the overlay's scroll and
    // selection from being reset at every move.
    if (i == m_liveIndex && (i == 0 || (m_live && m_live->isVisible()))) return;
    keepLiveScroll();
    m_liveIndex = 0;
    const QRect r = i ? pixels(m_boxes[i - 1].rect).toRect() : QRect();
    if (!i || r.height() < 3) {
        if (m_live) m_live->hide();
        return;
    }
    if (!m_live) {
        m_live = new QTextEdit(this);
        m_live->setObjectName("txtAppt");
        m_live->setReadOnly(true);
        m_live->setAcceptRichText(false);
        m_live->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_live->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_live->setFrameStyle(QFrame::Box | QFrame::Plain);
        m_live->setLineWidth(1);
        QPalette pal = m_live->palette();
        pal.setColor(QPalette::WindowText, kBoxBorder);
        pal.setColor(QPalette::Base, Qt::white);
        m_live->setPalette(pal);
        // One pixel of frame plus this margin puts the overlay's text where the painted text lies,
        // so it does not jump.
        m_live->document()->setDocumentMargin(kMargin);
        m_live->viewport()->installEventFilter(this);
        m_live->setMouseTracking(true);
    }
    const Box& b = box(i);
    m_liveIndex = i;
    m_live->setPlainText(b.text);
    m_live->setToolTip(b.text);
    m_live->setGeometry(r);
    m_live->show();
    m_live->raise();
    // Set last, because the bar's range depends on the text and size given above and would cut the
    // value short.
    m_live->verticalScrollBar()->setValue(b.scroll);
}

void HourGrid::mouseMoveEvent(QMouseEvent* e) {
    followMouse(e->position().toPoint());
    QWidget::mouseMoveEvent(e);
}

void HourGrid::leaveEvent(QEvent* e) {
    // Left for the text box itself: it stays.
    if (!(m_live && m_live->underMouse())) {
        keepLiveScroll();
        m_liveIndex = 0;
        if (m_live) m_live->hide();
    }
    QWidget::leaveEvent(e);
}

bool HourGrid::eventFilter(QObject* o, QEvent* e) {
    if (m_live && o == m_live->viewport() && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && m_liveIndex > 0) {
        // A click in the text opens the appointment, once the click is over:
        // opening it may rebuild the boxes.
        const int i = m_liveIndex;
        // The index is copied, since the mouse may reach another box before the queued call runs.
        QMetaObject::invokeMethod(this, [this, i] { emit boxClicked(i); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(o, e);
}

void HourGrid::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        const QPointF pos = e->position();
        // Catches clicks that land on the grid itself, as on a box under 3 pixels high, which gets
        // no overlay.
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
    if (e->type() == QEvent::FontChange) {
        // Laid out again in the new font.
        m_textHeights.clear();
        // Clearing the shared heights is not enough: each box also holds its own range for its
        // width.
        for (const Box& b : m_boxes) b.rangeWidth = -1;
    }
    return QWidget::event(e);
}
