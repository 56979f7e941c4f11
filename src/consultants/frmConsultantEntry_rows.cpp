// Addresses, phone numbers and e-mail addresses of the shown consultant, kept
// by the child-row store the contact record uses too.
#include "consultants/frmConsultantEntry.h"
#include "consultants/modConsultants.h"
#include "contacts/lists/modChildRows.h"
#include "foundation/modGeneral.h"

using namespace modGeneral;
using modConsultants::Channel;

namespace {

// Ties one text box to one stored row: kind is the text the row is stored under and must match it
// exactly, saver merely names the source in an error report, and failure is the message shown with
// it.
struct BoxRow {
    int box;
    const char* kind;
    const char* saver;
    const char* failure;
};
const BoxRow kAddresses[] = {
    {5, "Home", "EditHomeAddress", "An un-known error occurred while editing the Consultant Home address!"},
    {6, "Work", "EditWorkAddress", "An un-known error occurred while editing the Consultants Work address!"},
    {7, "Bill To", "EditBillingAddress", "An un-known error occurred while editing the Consultants Billing address!"},
    {8, "Ship To", "EditShippingAddress",
     "An un-known error occurred while editing the Consultants Shipping address!"},
};
// Box numbers must not repeat between this table and kEMails, because EditChildValue looks a box
// up in both. Kinds may repeat: "Work" is box 10 here and 15 there, and the channel keeps them
// apart.
const BoxRow kPhones[] = {
    {9, "Home", "EditHomePhone", "An un-known error occurred while editing the consultants Home Phone!"},
    {10, "Work", "EditWorkPhone", "An un-known error occurred while editing the Work Phone!"},
    {11, "Mobile", "EditMobilePhone", "An un-known error occurred while editing the Consultants Mobile Phone!"},
    {12, "Other", "EditOtherPhone", "An un-known error occurred while editing the Consultants SMS Mobile Phone!"},
    {13, "Fax", "EditFaxPhone", "An un-known error occurred while editing the Consultants Fax Phone!"},
    {18, "Skype", "EditSkypeVoiceCall",
     "An un-known error occurred while editing the Consultants Skype voice Call Phone!"},
};
const BoxRow kEMails[] = {
    {14, "Personal", "EditPersonalEmail", "An un-known error occurred while editing the Personal E-Mail!"},
    {15, "Work", "EditWorkEmail", "An un-known error occurred while editing the Work E-Mail!"},
    {16, "Other", "EditOtherEmail", "An un-known error occurred while editing the Other E-Mail!"},
};

// The array is taken by reference so that its length is deduced; a row added to a table is then
// included without a count to maintain.
template <std::size_t N>
QList<int> indexesOf(const BoxRow (&rows)[N]) {
    QList<int> out;
    for (const BoxRow& r : rows) out << r.box;
    return out;
}

}  // namespace

// Leaves its result in m_address for EditAddress, which must follow for the same box. Clearing
// first keeps parts of an earlier address out of a shorter one.
void frmConsultantEntry::ParseStrAddr(const QString& text) {
    m_address = {};
    // A short address is still saved with the parts it has.
    if (!modChildRows::SplitAddress(text, m_address)) LogErrors("frmConsultantEntry.ParseStrAddr", 9, "Subscript out of range");
}

void frmConsultantEntry::LoadAddressInfo() {
    readPart("frmConsultantEntry.LoadAddressInfo", boxes(indexesOf(kAddresses)), [this] {
        // The boxes are emptied first because the loop below writes just the kinds that were
        // found. A found address also locks its box; a kind without one leaves its box empty and
        // its lock untouched here.
        for (const BoxRow& r : kAddresses) setBoxText(r.box, QString());
        for (const auto& [kind, text] : modConsultants::Addresses(m_lngShownID)) {
            for (const BoxRow& r : kAddresses) {
                if (kind != r.kind) continue;
                setBoxText(r.box, text);
                setBoxLocked(r.box, true);
            }
        }
    });
}

// Expects ParseStrAddr to have run for this box, since it saves the parts and not the box text.
// False means either a box outside the table, without a message, or a failed save that was
// reported.
bool frmConsultantEntry::EditAddress(int box, long mode) {
    const BoxRow* row = nullptr;
    for (const BoxRow& r : kAddresses)
        if (r.box == box) row = &r;
    if (!row) return false;
    // Copied before the reset on the next statement, or an empty address would be saved.
    const modChildRows::AddressParts parts = m_address;
    // Every split starts afresh, also after a failed save.
    m_address = {};
    if (const modConsultants::Failure err = modConsultants::SaveAddress(m_lngShownID, row->kind, parts, mode)) {
        ReportSaveError(QString("frmConsultantEntry.") + row->saver, *err, row->failure);
        return false;
    }
    return true;
}

// Box 11 is found among the phones and saved as "Mobile" on the phone channel; box 14 is found
// among the e-mails, phone stays false, and it goes to the e-mail channel. A box in neither table,
// such as 5, returns false without a report.
bool frmConsultantEntry::EditChildValue(int box, long mode) {
    const BoxRow* row = nullptr;
    bool phone = false;
    for (const BoxRow& r : kPhones)
        if (r.box == box) row = &r, phone = true;
    for (const BoxRow& r : kEMails)
        if (r.box == box) row = &r;
    if (!row) return false;
    if (const modConsultants::Failure err = modConsultants::SaveNumber(phone ? Channel::Phone : Channel::EMail,
                                                                       m_lngShownID, row->kind, boxText(box), mode)) {
        ReportSaveError(QString("frmConsultantEntry.") + row->saver, *err, row->failure);
        return false;
    }
    return true;
}

void frmConsultantEntry::LoadPhoneInfo() {
    readPart("frmConsultantEntry.LoadPhoneInfo", boxes(indexesOf(kPhones)), [this] {
        // Unlike LoadAddressInfo, this does not empty the boxes: one whose kind has no stored
        // number keeps its text. Code that removes a number must therefore empty the boxes itself
        // before loading.
        for (const auto& [kind, value] : modConsultants::Numbers(Channel::Phone, m_lngShownID))
            for (const BoxRow& r : kPhones)
                if (kind == r.kind) setBoxText(r.box, value);
    });
}

void frmConsultantEntry::LoadEmailInfo() {
    readPart("frmConsultantEntry.LoadEmailInfo", boxes(indexesOf(kEMails)), [this] {
        for (const auto& [kind, value] : modConsultants::Numbers(Channel::EMail, m_lngShownID))
            for (const BoxRow& r : kEMails)
                if (kind == r.kind) setBoxText(r.box, value);
    });
}

// A delete that failed neither empties nor reloads the boxes, and says why.
void frmConsultantEntry::DeletePhoneNums(const QString& kind) {
    if (const modConsultants::Failure err = modConsultants::DeleteNumbers(Channel::Phone, m_lngShownID, kind)) {
        ReportSaveError("frmConsultantEntry.DeletePhoneNums", *err, "An un-known error occurred while Deleting the record!");
        return;
    }
    // Emptying has to come before the reload, which writes just the numbers still stored; the
    // other way round would wipe them. For kind "Fax", box 13 is passed true and the other five
    // phone boxes false.
    for (const BoxRow& r : kPhones) emptyBox(r.box, kind == r.kind);
    LoadPhoneInfo();
}

void frmConsultantEntry::DeleteEMails(const QString& kind) {
    if (const modConsultants::Failure err = modConsultants::DeleteNumbers(Channel::EMail, m_lngShownID, kind)) {
        ReportSaveError("frmConsultantEntry.DeleteEMails", *err, "An un-known error occurred while Deleting the record!");
        return;
    }
    // Same order as in DeletePhoneNums, over the three e-mail boxes, and for the same reason:
    // LoadEmailInfo does not empty a box either.
    for (const BoxRow& r : kEMails) emptyBox(r.box, kind == r.kind);
    LoadEmailInfo();
}
