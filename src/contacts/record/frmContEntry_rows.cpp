// Addresses, phone numbers and e-mail addresses of the shown contact.
#include <QPlainTextEdit>

#include "contacts/record/frmContEntry.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"

using namespace modGeneral;

namespace {
QString sorry(const QString& what) { return what + "\nSorry for the inconvenience"; }
}  // namespace

// ---------------------------------------------------------------------------
// Addresses

QString frmContEntry::AddressDisplay(const QString& street, const QString& city, const QString& state,
                                     const QString& zip, const QString& country) {
    return street + "\r\n" + city + ", " + state + " " + zip + "\r\n" + country;
}

bool frmContEntry::SplitAddress(const QString& text, AddressParts& parts) {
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
    if (words.size() <= stateAt) return false;
    parts.state = words[stateAt];
    if (words.size() <= stateAt + 1) return false;
    parts.zip = words[stateAt + 1];
    return true;
}

void frmContEntry::ParseStrAddr(const QString& text) {
    AddressParts p;
    const bool complete = SplitAddress(text, p);
    m_strStreet = p.street;
    m_strCity = p.city;
    m_strState = p.state;
    m_strZip = p.zip;
    m_strCountry = p.country;
    // A short address is still saved with the parts it has.
    if (!complete) LogErrors("frmContEntry.ParseStrAddr", 9, "Subscript out of range");
}

void frmContEntry::LoadAddressInfo() {
    try {
        for (int i : {5, 6, 7, 8}) setBoxText(i, QString());
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT fkContID, fkLookup, Street, City, State, Zip, Country FROM CAddress WHERE fkContID = ?",
            {qlonglong(g_lngContactID)});
        while (!rs.eof()) {
            if (!rs.isNull("fkLookup")) {
                static const QStringList kinds = {"Home", "Work", "Bill To", "Ship To"};
                const int k = kinds.indexOf(rs.text("fkLookup"));
                if (k >= 0) {
                    setBoxText(5 + k, AddressDisplay(rs.text("Street"), rs.text("City"), rs.text("State"),
                                                     rs.text("Zip"), rs.text("Country")));
                    setBoxLocked(5 + k, true);
                }
            }
            rs.moveNext();
        }
        rs.close();
    } catch (const std::exception& e) {
        LogErrors("frmContEntry.LoadAddressInfo", ErrNumber(e), ErrDescription(e));
    }
}

void frmContEntry::EditAddress(const QString& kind, const QString& saver, const QString& failWhat, bool reload) {
    const QList<QPair<QString, QString>> parts = {
        {"Street", m_strStreet}, {"City", m_strCity}, {"State", m_strState}, {"Zip", m_strZip}, {"Country", m_strCountry}};
    try {
        if (g_lngEditMode == 0) {
            m_rsAddress.addNew();
            m_rsAddress.set("fkContID", qlonglong(g_lngContactID));
            m_rsAddress.set("fkLookup", kind);
            for (const auto& p : parts)
                if (!p.second.isEmpty()) m_rsAddress.set(p.first, p.second);
            m_rsAddress.update();
        } else if (g_lngEditMode == 2) {
            dao::Recordset rs = g_dbLocal.openRecordset(
                "SELECT fkContID, fkLookup, Street, City, State, Zip, Country FROM CAddress "
                "WHERE fkContID = ? AND fkLookup = ?",
                {qlonglong(g_lngContactID), kind});
            rs.edit();
            // An update never clears a column: an empty part leaves it as stored.
            for (const auto& p : parts)
                if (!p.second.isEmpty()) rs.set(p.first, p.second);
            rs.update();
            rs.close();
        }
        m_strStreet.clear();
        m_strCity.clear();
        m_strState.clear();
        m_strZip.clear();
        m_strCountry.clear();
        if (reload) LoadAddressInfo();
    } catch (const std::exception& e) {
        try {
            if (m_rsAddress.isOpen() && m_rsAddress.editing()) m_rsAddress.cancelUpdate();
        } catch (...) {
        }
        LogErrors("frmContEntry." + saver, ErrNumber(e), ErrDescription(e));
        MsgBox(sorry("An un-known error occurred while editing " + failWhat + "!"), vbOKOnly, kAppTitle);
    }
}

// ---------------------------------------------------------------------------
// Phones and e-mails

namespace {
struct KindBox {
    const char* kind;
    int box;
};
const KindBox kPhones[] = {{"Home", 9}, {"Work", 10}, {"Mobile", 11}, {"Other", 12}, {"Fax", 13}, {"Skype", 18}};
const KindBox kEMails[] = {{"Personal", 14}, {"Work", 15}, {"Other", 16}};
}  // namespace

void frmContEntry::LoadPhoneInfo() {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT fkContID, fkLookup, PhoneNum FROM CPhone WHERE fkContID = ?",
                                                    {qlonglong(g_lngContactID)});
        while (!rs.eof()) {
            if (!rs.isNull("fkLookup")) {
                const QString k = rs.text("fkLookup");
                for (const KindBox& kb : kPhones)
                    if (k == kb.kind) setBoxText(kb.box, rs.text("PhoneNum"));
            }
            rs.moveNext();
        }
        rs.close();
    } catch (const std::exception& e) {
        LogErrors("frmContEntry.LoadPhoneInfo", ErrNumber(e), ErrDescription(e));
    }
}

void frmContEntry::LoadEmailInfo() {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT fkContID, fkLookup, Email FROM CEMail WHERE fkContID = ?",
                                                    {qlonglong(g_lngContactID)});
        while (!rs.eof()) {
            if (!rs.isNull("fkLookup")) {
                const QString k = rs.text("fkLookup");
                for (const KindBox& kb : kEMails)
                    if (k == kb.kind) setBoxText(kb.box, rs.text("Email"));
            }
            rs.moveNext();
        }
        rs.close();
    } catch (const std::exception& e) {
        LogErrors("frmContEntry.LoadEmailInfo", ErrNumber(e), ErrDescription(e));
    }
}

void frmContEntry::EditChildRow(const QString& table, const QString& column, const QString& kind, int box,
                                const QString& saver, const QString& failWhat) {
    dao::Recordset& adder = table == "CPhone" ? m_rsPhone : m_rsEMail;
    const QString text = boxText(box);
    try {
        if (g_lngEditMode == 0) {
            adder.addNew();
            adder.set("fkContID", qlonglong(g_lngContactID));
            adder.set("fkLookup", kind);
            if (!text.isEmpty()) adder.set(column, text);
            adder.update();
        } else if (g_lngEditMode == 2) {
            dao::Recordset rs = g_dbLocal.openRecordset(
                "SELECT fkContID, fkLookup, " + column + " FROM " + table + " WHERE fkContID = ? AND fkLookup = ?",
                {qlonglong(g_lngContactID), kind});
            rs.edit();
            // An emptied box writes nothing: a number goes only with its delete button.
            if (!text.isEmpty()) rs.set(column, text);
            rs.update();
            rs.close();
        }
    } catch (const std::exception& e) {
        try {
            if (adder.isOpen() && adder.editing()) adder.cancelUpdate();
        } catch (...) {
        }
        LogErrors("frmContEntry." + saver, ErrNumber(e), ErrDescription(e));
        MsgBox(sorry("An un-known error occurred while editing " + failWhat + "!"), vbOKOnly, kAppTitle);
    }
}

void frmContEntry::DeletePhoneNums(const QString& kind) {
    try {
        g_dbLocal.execute("DELETE * FROM CPhone WHERE fkContID = ? AND fkLookup = ?", {qlonglong(g_lngContactID), kind});
        for (const KindBox& kb : kPhones) setBoxText(kb.box, QString());
        LoadPhoneInfo();
    } catch (const std::exception& e) {
        LogErrors("frmContEntry.DeletePhoneNums", ErrNumber(e), ErrDescription(e));
    }
}

void frmContEntry::DeleteEMails(const QString& kind) {
    try {
        g_dbLocal.execute("DELETE * FROM CEMail WHERE fkContID = ? AND fkLookup = ?", {qlonglong(g_lngContactID), kind});
        for (const KindBox& kb : kEMails) setBoxText(kb.box, QString());
        LoadEmailInfo();
    } catch (const std::exception& e) {
        LogErrors("frmContEntry.DeleteEMails", ErrNumber(e), ErrDescription(e));
    }
}
