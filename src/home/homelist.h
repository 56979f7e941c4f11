#pragma once
// A report-view list of the home page: rows keyed "ID" + record key, optional
// grid lines and alternating row stripes, a click anywhere in the list reported
// (also where there is no row, as the lists of the program do).
#include <QColor>
#include <QTreeWidget>

class HomeList : public QTreeWidget {
    Q_OBJECT
public:
    explicit HomeList(const QStringList& columns, bool headerShown, QWidget* parent = nullptr);

    // Adds a row with its key, text and sub-items; returns it.
    QTreeWidgetItem* addRow(const QString& key, const QStringList& cells);
    // A row not yet in the list; appendRows adds such rows in one step.
    static QTreeWidgetItem* makeRow(const QString& key, const QStringList& cells);
    void appendRows(const QList<QTreeWidgetItem*>& rows);
    static QString rowKey(const QTreeWidgetItem* item);

    void setGridLines(bool on);
    bool gridLines() const { return m_grid; }
    // Every second row in the stripe colour; an invalid colour removes the stripes.
    void setStripeColor(const QColor& c);
    QColor stripeColor() const { return m_stripe; }

signals:
    void listClicked();

protected:
    void drawRow(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override;
    bool viewportEvent(QEvent* e) override;

private:
    bool m_grid = false;
    QColor m_stripe;
};
