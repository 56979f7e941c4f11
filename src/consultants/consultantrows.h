#pragma once
// The consultant record's long lists (appointments, linked contacts): the rows of a
// paged list (widgets/pagedlist.h) in the record's report-list look, keyed "ID" + the
// record key as its short lists are, their rows read as they are shown.
#include <functional>

#include "contacts/lists/contactlistview.h"

class ConsultantRowsModel : public ContactRowsModel {
    Q_OBJECT
public:
    // The cells of the rows of some keys, in one query; a key whose row is gone is left out.
    // A row with one cell more than the columns, not empty, is shown grey.
    using CellReader = std::function<QHash<qlonglong, QStringList>(const QVector<qlonglong>& keys)>;
    // `nameColumn`: the column of the source a typed name is looked for in; none (and no
    // typed condition): typing looks at the rows as shown.
    ConsultantRowsModel(const QStringList& headers, CellReader cells, const QString& nameColumn = QString(),
                        QObject* parent = nullptr);
    QString nameColumn() const override { return m_nameColumn; }
    // The rows a typed text finds, as SQL over the list's source with its values appended
    // (for a list whose name is not a column of its source); searched by the database.
    using TypedCondition = std::function<QString(const QString& prefix, QVariantList* params)>;
    void setTypedCondition(TypedCondition condition) { m_typedCondition = std::move(condition); }
    bool searchedByDatabase() const { return !m_nameColumn.isEmpty() || m_typedCondition; }
    QHash<qlonglong, QStringList> cellsOf(const QVector<qlonglong>& keys) const override;
    // A row whose page was refused (another program's lock) says so, not blank as if empty.
    QVariant data(const QModelIndex& index, int role) const override;

protected:
    QString typedCondition(const QString& prefix, QVariantList* params) const override;

private:
    CellReader m_cells;
    QString m_nameColumn;
    TypedCondition m_typedCondition;
};

class ConsultantListView : public ContactListView {
    Q_OBJECT
public:
    ConsultantListView(ConsultantRowsModel* rows, QWidget* parent);
    // The rows of `source`, counted, with the first page read now, as part of the read
    // that fills it; raises what refused the count or that page (the list is not shown
    // as empty then).
    void fill(const paged::Source& source, const QString& errorSource);
    // A letter typed moves to the next row that starts with it, found by the database when
    // the list has a name column or a typed condition; also the list's chance to read what
    // was refused.
    void keyboardSearch(const QString& search) override;
};
