// Addresses, phone numbers and e-mail addresses of the shown consultant, kept
// by the child-row store the contact record uses too.
#include "consultants/frmConsultantEntry.h"
#include "contacts/lists/modChildRows.h"
#include "contacts/record/modRecordParts.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"

using namespace modGeneral;
using modRecordParts::sorry;

namespace {

// The consultant's tables. An add for a kind that has a stored row (a box that
// was emptied, which keeps its row, and is typed into again) writes into that
// row instead of adding a second one.
const modChildRows::Side kConsultantRows{"CAddressConsult", "CPhoneConsult", "CEMailConsult", true};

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

}  // namespace

void frmConsultantEntry::ParseStrAddr(const QString& text) {
    modChildRows::AddressParts p;
    const bool complete = modChildRows::SplitAddress(text, p);
    m_strStreet = p.street;
    m_strCity = p.city;
    m_strState = p.state;
    m_strZip = p.zip;
    m_strCountry = p.country;
    // A short address is still saved with the parts it has.
    if (!complete) LogErrors("frmConsultantEntry.ParseStrAddr", 9, "Subscript out of range");
}

void frmConsultantEntry::LoadAddressInfo() {
    try {
        for (const BoxRow& r : kAddresses) setBoxText(r.box, QString());
        for (const auto& [kind, text] : modChildRows::LoadAddresses("CAddressConsult", m_lngShownID)) {
            for (const BoxRow& r : kAddresses) {
                if (kind != r.kind) continue;
                setBoxText(r.box, text);
                setBoxLocked(r.box, true);
            }
        }
    } catch (const std::exception& e) {
        LogErrors("frmConsultantEntry.LoadAddressInfo", ErrNumber(e), ErrDescription(e));
    }
}

void frmConsultantEntry::EditAddress(int box) {
    const BoxRow* row = nullptr;
    for (const BoxRow& r : kAddresses)
        if (r.box == box) row = &r;
    if (!row) return;
    const modChildRows::AddressParts parts{m_strStreet, m_strCity, m_strState, m_strZip, m_strCountry};
    // Every split starts afresh, also after a failed save.
    m_strStreet.clear();
    m_strCity.clear();
    m_strState.clear();
    m_strZip.clear();
    m_strCountry.clear();
    try {
        modChildRows::SaveAddress(kConsultantRows, m_rsAddress, m_lngShownID, row->kind, parts, m_lngRowMode);
    } catch (const std::exception& e) {
        LogErrors(QString("frmConsultantEntry.") + row->saver, ErrNumber(e), ErrDescription(e));
        MsgBox(sorry(row->failure), vbOKOnly, kAppTitle);
    }
}

void frmConsultantEntry::EditChildValue(int box) {
    const BoxRow* row = nullptr;
    bool phone = false;
    for (const BoxRow& r : kPhones)
        if (r.box == box) row = &r, phone = true;
    for (const BoxRow& r : kEMails)
        if (r.box == box) row = &r;
    if (!row) return;
    try {
        modChildRows::SaveValue(kConsultantRows, phone ? m_rsPhone : m_rsEMail,
                                phone ? kConsultantRows.phoneTable : kConsultantRows.emailTable,
                                phone ? "PhoneNum" : "Email", m_lngShownID, row->kind, boxText(box),
                                m_lngRowMode);
    } catch (const std::exception& e) {
        LogErrors(QString("frmConsultantEntry.") + row->saver, ErrNumber(e), ErrDescription(e));
        MsgBox(sorry(row->failure), vbOKOnly, kAppTitle);
    }
}

void frmConsultantEntry::LoadPhoneInfo() {
    try {
        for (const auto& [kind, value] : modChildRows::LoadValues("CPhoneConsult", "PhoneNum", m_lngShownID))
            for (const BoxRow& r : kPhones)
                if (kind == r.kind) setBoxText(r.box, value);
    } catch (const std::exception& e) {
        LogErrors("frmConsultantEntry.LoadPhoneInfo", ErrNumber(e), ErrDescription(e));
    }
}

void frmConsultantEntry::LoadEmailInfo() {
    try {
        for (const auto& [kind, value] : modChildRows::LoadValues("CEMailConsult", "Email", m_lngShownID))
            for (const BoxRow& r : kEMails)
                if (kind == r.kind) setBoxText(r.box, value);
    } catch (const std::exception& e) {
        LogErrors("frmConsultantEntry.LoadEmailInfo", ErrNumber(e), ErrDescription(e));
    }
}

void frmConsultantEntry::DeletePhoneNums(const QString& kind) {
    try {
        modChildRows::DeleteKind("CPhoneConsult", m_lngShownID, kind);
        for (const BoxRow& r : kPhones) setBoxText(r.box, QString());
        LoadPhoneInfo();
    } catch (const std::exception& e) {
        LogErrors("frmConsultantEntry.DeletePhoneNums", ErrNumber(e), ErrDescription(e));
    }
}

void frmConsultantEntry::DeleteEMails(const QString& kind) {
    try {
        modChildRows::DeleteKind("CEMailConsult", m_lngShownID, kind);
        for (const BoxRow& r : kEMails) setBoxText(r.box, QString());
        LoadEmailInfo();
    } catch (const std::exception& e) {
        LogErrors("frmConsultantEntry.DeleteEMails", ErrNumber(e), ErrDescription(e));
    }
}
