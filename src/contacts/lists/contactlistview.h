#pragma once
// The contact list of the "Names" window for lists of any length: the rows of
// a paged list (widgets/pagedlist.h), counted, whose keys and eight columns are
// read a page of rows at a time as they are scrolled into view. Memory and the
// time to the first screen do not grow with the list. Lists of other records
// derive from the model and read their own columns.
#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QStringList>
#include <QTableView>
#include <QVector>
#include <functional>
#include <memory>

#include "contacts/lists/modListExport.h"
#include "foundation/recordset.h"
#include "widgets/typedsearch.h"

namespace paged {
class PagedList;
class RowKeeper;
struct Source;
}  // namespace paged

class ContactRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole + 1;  // "ID" + ContID, as in ReportList

    explicit ContactRowsModel(QObject* parent = nullptr);

    // Where the listed contacts come from, for an export's one query: a condition on
    // Contacts AS c (empty: every contact) with its values. The list's order is always
    // name, then key.
    struct Source {
        QString where;
        QVariantList params;
    };
    void setSource(const Source& source) { m_source = source; }

    // No rows.
    void clear();
    // Whether `source` lists any row: one indexed query, which raises when the file cannot
    // be read (so a window says so before it lists nothing).
    static bool anyRow(const paged::Source& source);
    // The rows of a paged list of `source`, their cells read by cellsOf: their keys are
    // read a page at a time as they are shown, and the list is counted again when its
    // table changed (by this program or another), keeping the current row on its key. A
    // failed read is logged under `errorSource`.
    void setList(const paged::Source& source, const QString& errorSource);
    paged::PagedList* list() const { return m_list.get(); }
    // rowCount() is the rows counted, not a provisional size shown before the count.
    bool countKnown() const;
    // The list's rows have been painted (a list shown before it is counted counts next).
    void painted();
    // A list shown before it is counted is counted now.
    void countNow();
    // A chance for the list (a typed search, a drop): what could not be read is tried
    // again, and a changed table is counted anew.
    void newChance();
    // A row another program deleted leaves the list: it is counted anew.
    void dropKey(qlonglong key);
    // The key of a row; 0 when it could not be read.
    qlonglong keyAt(int row) const;
    int rowOfKey(qlonglong key) const;  // -1 when not listed
    // The view shows rows [first, last] (scrolled there): a new chance for the rows of
    // theirs that could not be read (a page refused, e.g. by another program's lock, is
    // read again then, not at every paint).
    void showing(int first, int last);

    // The cells of rows [from, from + count), in list order; cells of a row that is gone
    // meanwhile, or whose key could not be read, are empty.
    QVector<QStringList> readRows(int from, int count) const;
    // The cells of the rows of some keys, with one query; a key whose row is gone is left out.
    virtual QHash<qlonglong, QStringList> cellsOf(const QVector<qlonglong>& keys) const;

    // For an export (modListExport::LineReader): the lines of the listed rows in list
    // order, a slice a call, called with from = 0, then on where the last slice ended; 0
    // rows once the query has none left. Each slice is one query of its own in the list's
    // order, going on after the last row read (nothing is held between slices), so each row
    // the table holds comes once, as it is when its slice reads it (a contact another
    // program adds, renames or deletes meanwhile is where the table has it then). The rows
    // end where the query's do, whatever the list's count says.
    modListExport::LineReader exportLines() const;

    // The first row at or after `from`, going on from the top when none follows,
    // whose name starts with `prefix` (case and accents aside, as the list sorts);
    // -1 when no row does. One query in list order, from the row `from` on.
    int findByPrefix(const QString& prefix, int from) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    // Without the two virtual calls of the default: a view lays out every row through it.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    // As a table's rows, without the calls through the base classes: the tree view asks
    // for every row's flags when it lays out the list.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    // A list of other records, with its column headers.
    ContactRowsModel(const QStringList& headers, QObject* parent);

    // The column a typed name is looked for in (over the list's source).
    virtual QString nameColumn() const { return QStringLiteral("c.ShownName"); }
    // The rows a typed `prefix` finds (SQL over the list's source, its values appended):
    // those whose nameColumn() starts with it.
    virtual QString typedCondition(const QString& prefix, QVariantList* params) const;
    // The export's query: the rows the list can hold, in list order, with the key column
    // keyColumn(); those after the row whose name and key `after` gives (all when empty),
    // at most `rows` of them (0: all). An empty text when the list has none (then the
    // export reads by keys, a page at a time).
    virtual QString listSql(QVariantList* params, const QVariantList& after = {}, int rows = 0) const;
    virtual const char* keyColumn() const { return "ContID"; }
    // The line of the query's current row, as the cells readRows gives make it.
    virtual void appendLine(const dao::Recordset& rs, QByteArray& lines) const;

private:
    void dropList();
    // The export of a list without a query (listSql empty): the listed rows by their keys.
    int readByKeys(int from, int count, const modListExport::SliceEnd& until, QByteArray& lines) const;

    QStringList m_headers;
    Source m_source;
    bool m_contactRows = true;  // false for a list of other records
    std::shared_ptr<paged::PagedList> m_list;  // the rows, once a list is set
    paged::RowKeeper* m_keeper = nullptr;
};

// A table, not a tree: a tree lays out every row at each fill, a million steps for
// "All Contacts". It looks and moves as the report lists' trees do. Its rows are all one
// line high, so where a row is, and which row is at a point, is a product: the rows have
// no header (a table's row header keeps one section per row, a million of them set up at
// each fill), and nothing in a fill, a paint or a scroll walks every row.
class ContactListView : public QTableView {
    Q_OBJECT
public:
    explicit ContactListView(QWidget* parent = nullptr);
    // A list over another model of keyed rows (it takes the model over).
    ContactListView(ContactRowsModel* rows, QWidget* parent);

    ContactRowsModel* rows() const { return m_rows; }

    // As ReportList: rows numbered from 0 as shown; keys "ID" + ContID.
    int rowCount() const { return m_rows->rowCount(); }
    QString cell(int row, int column) const;
    QString key(int row) const;
    int findKey(const QString& key) const;
    int currentRow() const;
    QString currentKey() const { return key(currentRow()); }
    void selectRow(int row);  // -1 clears the selection

    void setColumnWidthTwips(int column, int widthTwips);
    void setStripeColor(const QColor& c) { m_stripe = c; }
    QColor stripeColor() const { return m_stripe; }
    void setGridLines(bool on);
    bool gridLines() const { return m_gridLines; }
    // Stripes the rows while g_blnAltColors is on (an empty list has none).
    void finishFill();

    // Typing the start of a name moves to the first row with that name from the
    // current row on, as the list did before it read its rows on demand: typed
    // letters add up while they come quickly (timed by the key presses, see
    // TypedSearch), and the same letter again moves on to the next such row. Found
    // through the database, not by reading the rows.
    void keyboardSearch(const QString& search) override;
    // The rows laid out at once, not by a timer after the first paint (which would then
    // paint the list twice).
    void reset() override;

    // Rows of one height, without a row header (see the class).
    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& p) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    int rowHeight(int row = 0) const;

signals:
    void rowClicked(const QString& key);

protected:
    // Enter, keypad Enter and Space (when no name is being typed) open the chosen row as
    // a click does (rowClicked); a key press times the letters it brings.
    void keyPressEvent(QKeyEvent* e) override;
    // Rows scrolled into view are told to the model (see ContactRowsModel::showing).
    void scrollContentsBy(int dx, int dy) override;
    // Home and End go to the first and last row, Left and Right scroll: as in a tree.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    // Rows stay one line high when the font or style changes.
    void changeEvent(QEvent* e) override;
    // A list shown before it is counted is counted once its rows are painted.
    void paintEvent(QPaintEvent* e) override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;

private:
    void clickLater(const QString& key);
    int firstShown() const;
    int shownRows() const;  // rows wholly shown (one at least)
    void rowsChanged();
    ContactRowsModel* m_rows;
    QAbstractItemModel* m_noRows;  // the row header's model: none
    QColor m_stripe;
    bool m_gridLines = false;
    TypedSearch m_typed;  // the letters typed so far
};
