#pragma once
// The hour grid of the week and day views (the picture that the scroll bar
// slides): 24 rows of cells 690 twips high, 675 apart, in hour columns and day
// columns, and the appointment boxes over them: read-only multi-line text boxes,
// each with its own vertical scroll bar. The boxes are painted by this one widget
// (a busy week has hundreds, too many for a widget each to stay fast); the box
// under the mouse is a real text box laid over its painted twin, so its text can
// be scrolled and read whole in place, and each box keeps where it was scrolled to.
#include <QColor>
#include <QHash>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <functional>

#include "calendar/calgeometry.h"

class QTextEdit;

class HourGrid : public QWidget {
    Q_OBJECT
public:
    struct Column {
        int left = 0, width = 0;  // twips
        bool hours = false;       // an hour column with its labels
    };
    struct Box {
        calgeom::Rect rect;  // twips
        QString text;
        QString tag;         // the appointment's RefNum as text
        int scroll = 0;      // how far its text is scrolled, in pixels
        bool whole = true;   // false: added with part of its text, the rest read when shown
        // How far its text can scroll, kept for the width it was laid out at (-1: not yet).
        mutable int rangeWidth = -1;
        mutable int range = 0;
    };

    HourGrid(QVector<Column> columns, QWidget* parent);

    // The cell of a column in a row, in twips.
    calgeom::Rect cellRect(int column, int row) const;
    const QVector<Column>& columns() const { return m_columns; }
    // The border colour of every cell (SetGridColors).
    void setBorderColor(const QColor& c);
    QColor borderColor() const { return m_border; }

    // Boxes, numbered from 1 as they are added; the last added lies in front. A box
    // added with part of its text (not `whole`) has the rest read when it is shown.
    int addBox(const calgeom::Rect& rect, const QString& text, const QString& tag, bool whole = true);
    void clearBoxes();
    int boxCount() const { return int(m_boxes.size()); }
    // A box, its whole text read first.
    const Box& box(int index) const;
    // Reads the whole texts of boxes by their tags: those of the boxes about to be
    // painted, in one call, or of the one box asked for. A tag left out of the answer
    // keeps the text its box has, to be read when it is shown again.
    using TextReader = std::function<QHash<QString, QString>(const QStringList& tags)>;
    void setTextReader(TextReader reader) { m_readTexts = std::move(reader); }
    // The front box under a point in twips; 0 when none.
    int boxAt(int xTwips, int yTwips) const;
    // The text box laid over the box under the mouse, and that box (0: none).
    QTextEdit* liveBox() const { return m_live; }
    int liveIndex() const { return m_liveIndex; }
    // How far a box's text can scroll, in pixels (0: it fits).
    int scrollRange(int index) const;

signals:
    void boxClicked(int index);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Lays the text box over the box under a point in pixels, or puts it away.
    void followMouse(const QPoint& pos);
    void keepLiveScroll();
    QRect textRect(const Box& b) const;   // where the text wraps, in pixels
    QRect scrollBarRect(const Box& b) const;
    // The boxes of these indexes (from 0) that lack their whole text: read now.
    void readTexts(const QVector<int>& indexes) const;

    QVector<Column> m_columns;
    QTextEdit* m_live = nullptr;
    int m_liveIndex = 0;
    mutable QVector<Box> m_boxes;  // texts are read in as they are shown
    TextReader m_readTexts;
    bool m_painting = false;
    QColor m_border;
    mutable QHash<QPair<QString, int>, int> m_textHeights;  // (text, width) -> wrapped height, in pixels
};
