#pragma once
// ReportList: the report-view list every window uses for its lists.
//
// A fill looks like this:
//
//     lv->clearRows();                                   // rows go, columns stay
//     for (; !rs.eof(); rs.moveNext())
//         lv->addRow(ReportList::idKey(rs.toLong("ContID")),
//                    {rs.text("ShownName"), rs.text("JobTitle")});
//     lv->finishFill();                                  // sorts (if sortable), stripes
//
// - Columns are given in twips (15 twips = 1 pixel): addColumn("Name", 2400).
// - Each row carries a key string, by convention "ID" followed by the record key
//   (idKey/idOf convert). Keys are not checked for uniqueness: findKey gives the
//   first row with that key, from a look-up table kept beside the rows (a fill
//   that skips duplicates stays linear however long the list).
// - Rows are full-row selected, one at a time, never edited in place.
// - Sorting is off unless setSortable(true); then clicking a header sorts by that
//   column, by text without regard to case, or by the value given with setSortKey.
// - Alternating rows: finishFill() calls AltLVBackground with stripeColor() while
//   g_blnAltColors is on (rows 1, 3, 5 ... plain, rows 2, 4, 6 ... striped; an empty
//   list has no stripes). Grid lines follow g_blnGridLines as it is when the list
//   is made; setGridLines changes them.
// - rowClicked(key) and rowDoubleClicked(key) tell which row the user clicked. Enter,
//   keypad Enter and Space (not one typed within a name) on the chosen row are a click
//   on it, where clicks are answered.
// Row numbers are positions as shown (0 = top row).
#include <QColor>
#include <QHash>
#include <QStringList>
#include <QIcon>
#include <QTreeWidget>

#include "widgets/typedsearch.h"

class ReportList : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole + 1;
    static constexpr int SortRole = Qt::UserRole + 2;

    explicit ReportList(QWidget* parent = nullptr);
    ~ReportList() override;

    // "ID" followed by the key's digits, and back (0 when the text holds no number).
    static QString idKey(qlonglong id);
    static qlonglong idOf(const QString& key);

    // Columns. Returns the new column's index.
    int addColumn(const QString& title, int widthTwips, Qt::Alignment align = Qt::AlignLeft);
    void setColumnWidthTwips(int column, int widthTwips);
    int columnWidthTwips(int column) const;
    // The width in twips a column needs to show whole, in the list's font and with the
    // cell's margins, every value vb::Format gives in `format` (a date's or a time's):
    // each weekday, month and hour, two-digit days. Never less than `least`.
    double formatColumnTwips(const char* format, double least = 0) const { return formatTwips(this, format, least); }
    // The same for any list view, in its font and style.
    static double formatTwips(const QWidget* list, const char* format, double least = 0);

    // Rows.
    int rowCount() const { return topLevelItemCount(); }
    // Adds a row with its key and cell texts (missing cells stay empty); returns its row number.
    int addRow(const QString& key, const QStringList& cells = {});
    // Adds many rows at once, in order: a long list fills far faster than row by row.
    struct Row {
        QString key;
        QStringList cells;
        QIcon icon;            // the first cell's small picture, if any
        int dataRole = 0;      // a value kept in the first cell under this role (0: none)
        QVariant data;
        QColor foreground;     // every cell's text colour, if valid
    };
    void addRows(const QVector<Row>& rows);
    // The rows of a long fill of plain texts, each made as it is read: no batch of whole
    // rows is copied as it grows. addRows(batch) adds them at once; rows never added are let go.
    class Batch {
    public:
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        ~Batch();
        void add(const QString& key, const QStringList& cells);
        qsizetype size() const { return m_items.size(); }

    private:
        friend class ReportList;
        explicit Batch(QVector<int> aligns) : m_aligns(std::move(aligns)) {}
        QVector<int> m_aligns;
        QList<QTreeWidgetItem*> m_items;
    };
    Batch batch() const { return Batch(columnAligns()); }
    void addRows(Batch& rows);  // takes the batch's rows, leaving it empty

private:
    static QTreeWidgetItem* makeItem(const QString& key, const QStringList& cells, const QVector<int>& aligns);
    QVector<int> columnAligns() const;

public:
    void removeRow(int row);
    // Removes every row; columns stay. Sorting waits until finishFill().
    void clearRows();
    // Ends a fill: sorts when sortable, then stripes the rows while g_blnAltColors is on.
    void finishFill();
    // Lays the rows out now rather than at the next paint (which would then paint twice).
    void layoutRows() { executeDelayedItemsLayout(); }

    // Cells and keys; an out-of-range row or column reads "" (or -1) and writes nothing.
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    // A value sorted on in place of the cell's text (numbers, dates).
    void setSortKey(int row, int column, const QVariant& value);
    QString key(int row) const;
    int findKey(const QString& key) const;  // -1 when no row has it
    QTreeWidgetItem* row(int row) const { return topLevelItem(row); }

    // The selected row.
    int currentRow() const;
    QString currentKey() const;  // "" when none
    void selectRow(int row);     // -1 clears the selection
    bool selectKey(const QString& key);

    // Sorting (off by default).
    void setSortable(bool on);
    bool sortable() const { return m_sortable; }

    // Looks.
    void setStripeColor(const QColor& c) { m_stripe = c; }
    QColor stripeColor() const;
    bool striped() const { return alternatingRowColors(); }
    void setGridLines(bool on);
    bool gridLines() const { return m_gridLines; }

signals:
    void rowClicked(const QString& key);
    void rowDoubleClicked(const QString& key);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void keysInserted(int first, int last);  // rows first .. last came
    void forgetKeyIndex() const;
    void indexNewRows() const;

    bool m_sortable = false;
    bool m_gridLines = false;
    QColor m_stripe;
    // Key -> first row with it, for the first m_keyRowsSeen rows. Rows added at the
    // end are taken in at the next look-up; any other change (a removal, a sort, a
    // key set afresh) has it made again then.
    mutable QHash<QString, int> m_keyRow;
    mutable int m_keyRowsSeen = 0;
    mutable bool m_keyRowStale = false;
    TypedSearch m_typed;  // letters typed into the list, for a Space among them
};
// Rows move as bytes when a batch of them grows.
Q_DECLARE_TYPEINFO(ReportList::Row, Q_RELOCATABLE_TYPE);
