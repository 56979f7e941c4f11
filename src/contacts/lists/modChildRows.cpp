#include "contacts/lists/modChildRows.h"

#include <QRegularExpression>

#include "foundation/modGeneral.h"

using modGeneral::g_dbLocal;

namespace modChildRows {

bool SplitAddress(const QString& text, AddressParts& parts) {
    parts = AddressParts();
    // A line ends at CR LF or at an underscore; empty lines count.
    const QStringList lines = QString(text).replace("\r\n", "_").split('_');
    parts.street = lines.value(0);
    if (lines.size() >= 3) parts.country = lines[2];
    if (lines.size() < 2 || lines[1].isEmpty()) return false;
    const QString l2 = lines[1];
    const int comma = l2.indexOf(", ");
    parts.city = comma >= 0 ? l2.left(comma) : l2;
    const QStringList words = QString(l2).replace(", ", "_").replace(' ', '_').split('_');
    // Four words: a city of two words; otherwise the city is one word.
    const int stateAt = words.size() == 4 ? 2 : 1;
    // A line without a comma may be a city alone: it is complete with the words it has.
    const bool cityAlone = comma < 0;
    if (words.size() <= stateAt) return cityAlone;
    parts.state = words[stateAt];
    if (words.size() <= stateAt + 1) return cityAlone;
    parts.zip = words[stateAt + 1];
    return true;
}

void FitAddress(AddressParts& parts, const QString& table) {
    const std::pair<const char*, QString*> cols[] = {{"Street", &parts.street},
                                                     {"City", &parts.city},
                                                     {"State", &parts.state},
                                                     {"Zip", &parts.zip},
                                                     {"Country", &parts.country}};
    for (const auto& c : cols)
        if (const int size = g_dbLocal.textSize(table, c.first); size > 0) *c.second = dao::cutWhole(*c.second, size);
}

QString FitAddressText(const QString& text, const QString& table) {
    // The lines as SplitAddress reads them; what is cut keeps its line ends.
    static const QRegularExpression lineEnd("\\r\\n|_");
    QString out;
    qsizetype from = 0;
    for (int line = 0; from <= text.size(); ++line) {
        const QRegularExpressionMatch m = lineEnd.match(text, from);
        const qsizetype end = m.hasMatch() ? m.capturedStart() : text.size();
        QString l = text.mid(from, end - from);
        if (line == 0 || line == 2) {
            const int size = g_dbLocal.textSize(table, line == 0 ? "Street" : "Country");
            if (size > 0) l = dao::cutWhole(l, size);
        } else if (line == 1) {
            // The city ends at its comma; the blank after it may not be typed yet.
            const qsizetype comma = l.indexOf(',');
            const int size = g_dbLocal.textSize(table, "City");
            if (size > 0 && (comma < 0 ? l.size() : comma) > size)
                l = dao::cutWhole(l.left(comma < 0 ? l.size() : comma), size) + (comma < 0 ? QString() : l.mid(comma));
        }
        out += l;
        if (!m.hasMatch()) break;
        out += m.captured();
        from = m.capturedEnd();
    }
    return out;
}

QString AddressDisplay(const QString& street, const QString& city, const QString& state, const QString& zip,
                       const QString& country) {
    return street + "\r\n" + city + ", " + state + " " + zip + "\r\n" + country;
}

namespace {

// The owner's first row of the kind, for editing; an empty result when there is none.
dao::Recordset storedRow(const QString& table, const QString& columns, long owner, const QString& kind) {
    return g_dbLocal.openRecordset("SELECT fkContID, fkLookup, " + columns + " FROM " + table +
                                       " WHERE fkContID = ? AND fkLookup = ?",
                                   {qlonglong(owner), kind});
}

template <class Write>
void add(dao::Recordset& adder, long owner, const QString& kind, Write write) {
    try {
        adder.addNew();
        adder.set("fkContID", qlonglong(owner));
        adder.set("fkLookup", kind);
        write(adder);
        adder.update();
    } catch (...) {
        adder.abandonEdit();
        throw;
    }
}

// `empty`: the value writes nothing (an emptied box). The row of the kind is looked for
// inside the write's transaction: another program adding one in between would otherwise
// give the owner two. A change of a row whose owner another program deleted is refused
// by the layer, as is a row added for it.
template <class Write>
void save(const Side& side, dao::Recordset& adder, const QString& table, const QString& columns, long owner,
          const QString& kind, long mode, bool empty, Write write) {
    if (mode == kAdd && !side.addIntoStoredRow) {
        add(adder, owner, kind, write);
        return;
    }
    if (mode != kAdd && mode != kUpdate) return;
    dao::Transaction tx(g_dbLocal);
    dao::Recordset rs = storedRow(table, columns, owner, kind);
    if (!rs.eof()) {
        rs.edit();
        write(rs);
        rs.update();
        rs.close();
    } else {
        rs.close();
        // Another program deleted the row since it was read: the value is added again, for
        // an owner that is still there. An emptied box leaves it as the file has it: none.
        if (mode == kUpdate && empty) return;
        add(adder, owner, kind, write);
    }
    tx.commit();
}

}  // namespace

void SaveValue(const Side& side, dao::Recordset& adder, const QString& table, const QString& column, long owner,
               const QString& kind, const QString& value, long mode) {
    save(side, adder, table, column, owner, kind, mode, value.isEmpty(), [&](dao::Recordset& rs) {
        // An emptied box writes nothing: a value goes only with its delete button.
        if (!value.isEmpty()) rs.set(column, value);
    });
}

void SaveAddress(const Side& side, dao::Recordset& adder, long owner, const QString& kind, const AddressParts& typed,
                 long mode) {
    // A word of the second line read as state or postcode may be longer than its column.
    AddressParts parts = typed;
    FitAddress(parts, side.addressTable);
    const QList<QPair<QString, QString>> cols = {{"Street", parts.street},
                                                 {"City", parts.city},
                                                 {"State", parts.state},
                                                 {"Zip", parts.zip},
                                                 {"Country", parts.country}};
    bool empty = true;
    for (const auto& c : cols) empty = empty && c.second.isEmpty();
    save(side, adder, side.addressTable, "Street, City, State, Zip, Country", owner, kind, mode, empty,
         [&](dao::Recordset& rs) {
             // An empty part leaves its column as stored.
             for (const auto& c : cols)
                 if (!c.second.isEmpty()) rs.set(c.first, c.second);
         });
}

void DeleteKind(const QString& table, long owner, const QString& kind) {
    g_dbLocal.execute("DELETE * FROM " + table + " WHERE fkContID = ? AND fkLookup = ?", {qlonglong(owner), kind});
}

QList<QPair<QString, QString>> LoadValues(const QString& table, const QString& column, long owner) {
    QList<QPair<QString, QString>> out;
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT fkContID, fkLookup, " + column + " FROM " + table +
                                                    " WHERE fkContID = ?",
                                                {qlonglong(owner)});
    for (; !rs.eof(); rs.moveNext())
        if (!rs.isNull("fkLookup") && !rs.text("fkLookup").isEmpty()) out.append({rs.text("fkLookup"), rs.text(column)});
    rs.close();
    return out;
}

QList<QPair<QString, QString>> LoadAddresses(const QString& table, long owner) {
    QList<QPair<QString, QString>> out;
    dao::Recordset rs = g_dbLocal.openRecordset(
        "SELECT fkContID, fkLookup, Street, City, State, Zip, Country FROM " + table + " WHERE fkContID = ?",
        {qlonglong(owner)});
    for (; !rs.eof(); rs.moveNext())
        if (!rs.isNull("fkLookup"))
            out.append({rs.text("fkLookup"), AddressDisplay(rs.text("Street"), rs.text("City"), rs.text("State"),
                                                            rs.text("Zip"), rs.text("Country"))});
    rs.close();
    return out;
}

}  // namespace modChildRows
