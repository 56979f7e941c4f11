// Addresses, phone numbers and e-mail addresses of the shown contact.
#include <QPlainTextEdit>

#include "contacts/lists/modChildRows.h"
#include "contacts/record/frmContEntry.h"
#include "contacts/record/modRecordParts.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"

using namespace modGeneral;

namespace {
// The contact's tables; an add always adds a row.
const modChildRows::Side kContactRows{"CAddress", "CPhone", "CEMail", false};
}  // namespace

// ---------------------------------------------------------------------------
// Addresses

QString frmContEntry::AddressDisplay(const QString& street, const QString& city, const QString& state,
                                     const QString& zip, const QString& country) {
    return modChildRows::AddressDisplay(street, city, state, zip, country);
}

// Copies the parts from the module's struct into the form's own. `parts` is overwritten even when
// the result is false, so a caller still gets whatever could be split off.
bool frmContEntry::SplitAddress(const QString& text, AddressParts& parts) {
    modChildRows::AddressParts p;
    const bool complete = modChildRows::SplitAddress(text, p);
    parts = AddressParts{p.street, p.city, p.state, p.zip, p.country};
    return complete;
}

// Leaves the parts in m_address for EditAddress, which takes no address text of its own. This
// therefore has to run before the save, and the reset keeps parts of an earlier address from
// mixing in.
void frmContEntry::ParseStrAddr(const QString& text) {
    m_address = {};
    // A short address is still saved with the parts it has.
    if (!modChildRows::SplitAddress(text, m_address)) LogErrors("frmContEntry.ParseStrAddr", 9, "Subscript out of range");
}

void frmContEntry::LoadAddressInfo() {
    readPart("frmContEntry.LoadAddressInfo", {box(5), box(6), box(7), box(8)}, [this] {
        // Emptied first because the loop below writes just the kinds that have a row; without this
        // a missing kind would go on showing what its box held before.
        for (int i : {5, 6, 7, 8}) setBoxText(i, QString());
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT fkContID, fkLookup, Street, City, State, Zip, Country FROM CAddress WHERE fkContID = ?",
            {qlonglong(m_lngShownID)});
        while (!rs.eof()) {
            if (!rs.isNull("fkLookup")) {
                // The order of the kinds is the order of boxes 5 to 8: "Bill To" is index 2 and
                // lands in box 5 + 2 = 7. An unknown kind gives -1 and is skipped.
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
    });
}

// Saves what ParseStrAddr left in m_address as the contact's address of this kind. The parts are
// emptied once the save went through, so a failed one keeps them. `saver` and `failWhat` serve the
// error report alone.
bool frmContEntry::EditAddress(int box, const QString& kind, const QString& saver, const QString& failWhat, bool reload) {
    try {
        modChildRows::SaveAddress(kContactRows, m_rsAddress, m_lngShownID, kind,
                                  m_address, m_lngRowMode);
        m_address = {};
        if (reload) {
            boxStored(box);  // held now: the reload shows it as the file has it
            LoadAddressInfo();
        }
        return true;
    } catch (const std::exception& e) {
        // The recordset is a member and outlives this call, so an edit left half done would still
        // be pending at the next save.
        m_rsAddress.abandonEdit();
        ReportSaveError("frmContEntry." + saver, e, "An un-known error occurred while editing " + failWhat + "!");
        return false;
    }
}

// ---------------------------------------------------------------------------
// Phones and e-mails

namespace {
// Ties a kind, as stored in fkLookup, to the box that shows it. Loading and deleting both walk
// these tables, so a new kind needs an entry here and its box in the matching readPart list.
struct KindBox {
    const char* kind;
    int box;
};
// The box number is written out because it does not follow from the position: Skype comes right
// after Fax but sits in box 18, since 14 to 16 hold the e-mails.
const KindBox kPhones[] = {{"Home", 9}, {"Work", 10}, {"Mobile", 11}, {"Other", 12}, {"Fax", 13}, {"Skype", 18}};
// Kept apart from the phones because the kind names overlap: "Work" is box 10 for a phone and box
// 15 for an e-mail.
const KindBox kEMails[] = {{"Personal", 14}, {"Work", 15}, {"Other", 16}};
}  // namespace

// The loop writes just the boxes that have a row and leaves the others alone, which is why
// DeletePhoneNums empties the deleted kind's box before it reloads.
void frmContEntry::LoadPhoneInfo() {
    readPart("frmContEntry.LoadPhoneInfo", {box(9), box(10), box(11), box(12), box(13), box(18)}, [this] {
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT fkContID, fkLookup, PhoneNum FROM CPhone WHERE fkContID = ?",
                                                    {qlonglong(m_lngShownID)});
        while (!rs.eof()) {
            if (!rs.isNull("fkLookup")) {
                const QString k = rs.text("fkLookup");
                // The match is exact, upper and lower case included; a kind missing from the table
                // is shown nowhere. Of two rows of one kind, the one read last stays in the box.
                for (const KindBox& kb : kPhones)
                    if (k == kb.kind) setBoxText(kb.box, rs.text("PhoneNum"));
            }
            rs.moveNext();
        }
        rs.close();
    });
}

void frmContEntry::LoadEmailInfo() {
    readPart("frmContEntry.LoadEmailInfo", {box(14), box(15), box(16)}, [this] {
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT fkContID, fkLookup, Email FROM CEMail WHERE fkContID = ?",
                                                    {qlonglong(m_lngShownID)});
        while (!rs.eof()) {
            if (!rs.isNull("fkLookup")) {
                const QString k = rs.text("fkLookup");
                for (const KindBox& kb : kEMails)
                    if (k == kb.kind) setBoxText(kb.box, rs.text("Email"));
            }
            rs.moveNext();
        }
        rs.close();
    });
}

bool frmContEntry::EditChildRow(const QString& table, const QString& column, const QString& kind, int box,
                                const QString& saver, const QString& failWhat) {
    // Any table other than CPhone falls to the e-mail recordset, so a third table would need its
    // own case. Held by reference, so the catch abandons the edit on the very recordset that was
    // being written.
    dao::Recordset& adder = table == "CPhone" ? m_rsPhone : m_rsEMail;
    const QString text = boxText(box);
    try {
        modChildRows::SaveValue(kContactRows, adder, table, column, m_lngShownID, kind, text, m_lngRowMode);
        return true;
    } catch (const std::exception& e) {
        adder.abandonEdit();
        ReportSaveError("frmContEntry." + saver, e, "An un-known error occurred while editing " + failWhat + "!");
        return false;
    }
}

void frmContEntry::DeletePhoneNums(const QString& kind) {
    try {
        modChildRows::DeleteKind("CPhone", m_lngShownID, kind);
        // Reached once the delete has gone through, since a raise jumps to the catch. Deleting
        // "Mobile" passes true for box 11 and false for the other five.
        for (const KindBox& kb : kPhones) emptyBox(kb.box, kind == kb.kind);
        LoadPhoneInfo();
    } catch (const std::exception& e) {
        // Refused: the number stays shown, and the user is told why.
        ReportSaveError("frmContEntry.DeletePhoneNums", e, "An un-known error occurred while deleting the Phone Number!");
    }
}

// Takes the same path as DeletePhoneNums, in the same order: delete, empty the box, reload. If the
// delete raises, neither the boxes nor the list of stored e-mails is read again, and the report
// tells the user.
void frmContEntry::DeleteEMails(const QString& kind) {
    try {
        modChildRows::DeleteKind("CEMail", m_lngShownID, kind);
        for (const KindBox& kb : kEMails) emptyBox(kb.box, kind == kb.kind);
        LoadEmailInfo();
    } catch (const std::exception& e) {
        ReportSaveError("frmContEntry.DeleteEMails", e, "An un-known error occurred while deleting the E-Mail!");
    }
}
