#pragma once
// The two small catalogues the appointments choose from: services (CServices,
// booked through CApptServices) and statuses (CApptStatus, carried in
// Appts.StatusRefNum). One set of table rules for both; each catalogue is
// described by its table, key, index and the query that tells whether a row
// is in use.
#include <QList>
#include <QString>

#include "foundation/recordset.h"

namespace modCatalogue {

struct Catalogue {
    QString table;        // "CServices"
    QString keyField;     // "RefNum" (auto-numbered)
    QString keyIndex;     // the index a deletion seeks through
    QString nameField;    // "Service"
    QString descField;    // "ServiceDescription"; empty when the catalogue has none
    QString usageSql;     // counts the rows that use a key (one bound value)
    QString usageField;   // the count's column
};

// Services: CServices, index "PrimaryKey", in use while any CApptServices row books it.
const Catalogue& Services();
// Statuses: CApptStatus, index "StatusRefNum", in use while any appointment carries it.
const Catalogue& Statuses();

struct Item {
    long key = 0;
    QString name;
    QString description;
};

// Every row, in the order the table stores them.
QList<Item> Items(dao::Database& db, const Catalogue& c);
// Adds a row and returns its new key; a failure raises and adds nothing.
long Add(dao::Database& db, const Catalogue& c, const QString& name, const QString& description = QString());
// The number of rows elsewhere that use the key.
long UseCount(dao::Database& db, const Catalogue& c, long key);
// Deletes the row with the key, found through the catalogue's index; false when there is none.
bool Remove(dao::Database& db, const Catalogue& c, long key);

}  // namespace modCatalogue
