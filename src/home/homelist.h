#pragma once
// The home page's long lists: the rows of a paged list (widgets/pagedlist.h) in the
// page's report-list look, keyed "ID" + the record key as its short lists are.
#include <functional>

#include "contacts/lists/contactlistview.h"

class HomeRowsModel : public ContactRowsModel {
    Q_OBJECT
public:
    // The cells of the rows of some keys, in one query; a key whose row is gone is left out.
    // A row with one cell more than the columns, not empty, is shown grey.
    using CellReader = std::function<QHash<qlonglong, QStringList>(const QVector<qlonglong>& keys)>;
    // The rows a typed prefix finds: SQL over the source, its values appended.
    using TypedCondition = std::function<QString(const QString& prefix, QVariantList* params)>;
    // `nameColumn`: the column of the source a typed name is looked for in (see
    // ContactListView::keyboardSearch); none: typing looks at the rows as shown.
    HomeRowsModel(const QStringList& headers, CellReader cells, const QString& nameColumn = QString(),
                  QObject* parent = nullptr);
    // A list whose rows a typed prefix finds by `typed` (a name the rows show through
    // another table).
    HomeRowsModel(const QStringList& headers, CellReader cells, TypedCondition typed, QObject* parent = nullptr);
    QString nameColumn() const override { return m_nameColumn; }
    QString typedCondition(const QString& prefix, QVariantList* params) const override;
    // Whether typed letters are looked for in the database.
    bool typedInDatabase() const { return !m_nameColumn.isEmpty() || bool(m_typed); }
    QHash<qlonglong, QStringList> cellsOf(const QVector<qlonglong>& keys) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    CellReader m_cells;
    QString m_nameColumn;
    TypedCondition m_typed;
};

class HomeListView : public ContactListView {
    Q_OBJECT
public:
    HomeListView(HomeRowsModel* rows, QWidget* parent);
    // A letter typed moves to the next row that starts with it, found through the database
    // when the list has a name column. It is also the list's chance to read what was
    // refused and to follow a table another program changed.
    void keyboardSearch(const QString& search) override;
    // Lays the rows out now rather than at the next paint (which would then paint twice).
    void layoutRows() { executeDelayedItemsLayout(); }
    // The rows of `source`, counted, with the first screen's page read now, with the page,
    // not at its first paint.
    void fill(const paged::Source& source, const QString& errorSource);
};
