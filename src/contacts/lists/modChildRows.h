#pragma once
// The child rows of a contact or a consultant: addresses, phone numbers and
// e-mail addresses, one row per owner and kind word ("Home", "Work", ...).
// Both record windows keep them the same way; each side names its own tables
// and says how an add behaves when a row of the kind is stored already.
//
// The saves raise like the record-set layer; the callers log and report.
#include <QList>
#include <QPair>
#include <QString>

#include "foundation/recordset.h"

namespace modChildRows {

struct AddressParts {
    QString street, city, state, zip, country;
};

// Splits a typed address of up to three lines (street; "city, state zip";
// country). A line also ends at an underscore. Returns false when the text ran
// out before the split was complete (a second line without a comma is a city
// alone, complete with the words it has); the parts found so far are kept.
bool SplitAddress(const QString& text, AddressParts& parts);
// Cuts each part to the size of its column in `table`, at a whole character.
// Raises when a size cannot be read.
void FitAddress(AddressParts& parts, const QString& table);
// A typed address whose street, city and country lines each take no more than
// their column holds (the words after the city's comma are cut by FitAddress).
// Raises when a size cannot be read.
QString FitAddressText(const QString& text, const QString& table);
// The three-line form in which a stored address is shown (lines end in CR LF).
QString AddressDisplay(const QString& street, const QString& city, const QString& state, const QString& zip,
                       const QString& country);

// One side's tables and behaviour. Every member is given by the side: no default.
struct Side {
    QString addressTable;  // "CAddress" / "CAddressConsult"
    QString phoneTable;    // "CPhone" / "CPhoneConsult"
    QString emailTable;    // "CEMail" / "CEMailConsult"
    // An add (mode 0) for a kind the owner has a row of already writes into that
    // row instead of adding a second one.
    bool addIntoStoredRow;
};

// The save modes of a child row.
constexpr long kAdd = 0;
constexpr long kUpdate = 2;

// Saves a phone number or e-mail address of a kind. Mode 0 adds a row through
// `adder` (a table record set over `table`), mode 2 edits the owner's first row
// of the kind, or adds it again when another program deleted it (the owner still
// there); an empty value writes no value. Any other mode writes nothing.
void SaveValue(const Side& side, dao::Recordset& adder, const QString& table, const QString& column, long owner,
               const QString& kind, const QString& value, long mode);
// Saves an address of a kind in the same way; an empty part leaves its column as it was,
// a part longer than its column is cut to it (FitAddress).
void SaveAddress(const Side& side, dao::Recordset& adder, long owner, const QString& kind, const AddressParts& parts,
                 long mode);
// Deletes every row of the owner and kind in `table`.
void DeleteKind(const QString& table, long owner, const QString& kind);

// The owner's rows as (kind, value) in the order read; rows without a kind are left out.
QList<QPair<QString, QString>> LoadValues(const QString& table, const QString& column, long owner);
// The owner's addresses as (kind, display text) in the order read; rows without a kind are left out.
QList<QPair<QString, QString>> LoadAddresses(const QString& table, long owner);

}  // namespace modChildRows
