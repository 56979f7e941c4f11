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
    HomeRowsModel(const QStringList& headers, CellReader cells, QObject* parent = nullptr);
    QHash<qlonglong, QStringList> cellsOf(const QVector<qlonglong>& keys) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    CellReader m_cells;
};

class HomeListView : public ContactListView {
    Q_OBJECT
public:
    HomeListView(HomeRowsModel* rows, QWidget* parent);
    // A letter typed moves to the next row that starts with it. It is also the list's
    // chance to read what was refused and to follow a table another program changed.
    void keyboardSearch(const QString& search) override;
    // Lays the rows out now rather than at the next paint (which would then paint twice).
    void layoutRows() { executeDelayedItemsLayout(); }
    // The rows of `source`, counted, with the first screen's page read now, with the page,
    // not at its first paint.
    void fill(const paged::Source& source, const QString& errorSource);
};
