#pragma once
// The hour grid of the week and day views (the picture that the scroll bar
// slides): 24 rows of cells 690 twips high, 675 apart, in hour columns and day
// columns, and the appointment boxes drawn over them. The boxes are items of
// this one painted widget, not widgets of their own, so a busy week stays fast.
#include <QColor>
#include <QVector>
#include <QWidget>

#include "calendar/calgeometry.h"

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
    };

    HourGrid(QVector<Column> columns, QWidget* parent);

    // The cell of a column in a row, in twips.
    calgeom::Rect cellRect(int column, int row) const;
    const QVector<Column>& columns() const { return m_columns; }
    // The border colour of every cell (SetGridColors).
    void setBorderColor(const QColor& c);
    QColor borderColor() const { return m_border; }

    // Boxes, numbered from 1 as they are added; the last added lies in front.
    int addBox(const calgeom::Rect& rect, const QString& text, const QString& tag);
    void clearBoxes();
    int boxCount() const { return int(m_boxes.size()); }
    const Box& box(int index) const { return m_boxes[index - 1]; }
    // The front box under a point in twips; 0 when none.
    int boxAt(int xTwips, int yTwips) const;

signals:
    void boxClicked(int index);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;

private:
    QVector<Column> m_columns;
    QVector<Box> m_boxes;
    QColor m_border;
};
