/*
 * Gives the shared one-box entry dialog three forms, each with one live window and its own table
 * of texts, length limit and list code. Prefix and suffix report back to the name dialog, job
 * title to the consultant record. ReloadOpener brings the new entry to the opener, while
 * RestoreOpener puts the opener's list back. Both look the opener up at that moment, because it
 * can close while the entry dialog is still showing.
 */
#include "consultants/frmSetPrefixConsultant.h"
#include "widgets/modListLayout.h"

#include <QLineEdit>
#include <QPointer>

#include "consultants/frmNameDetailConsultant.h"
#include "contacts/lists/modContactLists.h"
#include "foundation/modGeneral.h"
#include "screens/screens.h"

using namespace modGeneral;
using namespace modContactLists;
using namespace modListLayout;

namespace {
QPointer<frmSetPrefixConsultant> g_prefix;
QPointer<frmSetSuffixConsultant> g_suffix;
QPointer<frmSetJobTitleConsultant> g_jobTitle;

const clsLookupEntry::Texts kPrefix = {
    "frmSetPrefixConsultant", "Add New Prefix", "Prefix:", 20, "Example : Ms. or Mr.", "PRE",
    "You Must Enter A Consultant Prefix Description", "Validate : Consultant Prefix Description",
    "frmSetPrefixConsultant.PostEntry", false};
const clsLookupEntry::Texts kSuffix = {
    "frmSetSuffixConsultant", "Add New Suffix", "Suffix:", 20, "Example : Jr. or Sr.", "SUFF",
    "You Must Enter A Consultant Suffix Description", "Validate : Consultant Suffix Description",
    "frmSetSuffixConsultant.PostEntry", false};
const clsLookupEntry::Texts kJobTitle = {
    "frmSetJobTitleConsultant", "Add New Job Title", "Job Title:", 100, "Example : Co-Owner", "TITLE",
    "You Must Enter A Consultant Job Title", "Validate : Consultant Job Title Description",
    "frmSetJobTitleConsultant.PostEntry", true, clsLookupEntry::kWide};


// Shared by the three Open methods. The focus is set after showing, so a dialog that was already
// open also gets the cursor back in its text box. Callers set the opener themselves afterwards, as
// make runs only when a new window is needed.
template <class Dialog, class Make>
Dialog* openOne(QPointer<Dialog>& instance, Make make) {
    Dialog* d = LiveDialogOrNew(instance, make);
    ShowCentred(d);
    d->Text1->setFocus();
    return d;
}

// Gives null when the opener is gone, is another kind of window, or has unloaded but is not yet
// deleted, so callers need only one test before touching it.
frmNameDetailConsultant* nameDialog(const QPointer<QObject>& opener) {
    auto* d = qobject_cast<frmNameDetailConsultant*>(opener.data());
    return d && !d->m_blnUnloaded ? d : nullptr;
}
}  // namespace

// ---- prefix ----

frmSetPrefixConsultant* frmSetPrefixConsultant::instance() { return LiveDialog(g_prefix); }

frmSetPrefixConsultant* frmSetPrefixConsultant::Open(frmNameDetailConsultant* opener) {
    frmSetPrefixConsultant* d =
        openOne(g_prefix, [&] { return new frmSetPrefixConsultant(opener, MainWidget()); });
    // Points a reused dialog at the name dialog that asked this time; ReloadOpener and
    // RestoreOpener act on this link.
    d->m_opener = opener;
    return d;
}

frmSetPrefixConsultant::frmSetPrefixConsultant(QObject* opener, QWidget* parent)
    : clsLookupEntry(kPrefix, opener, parent) {}

void frmSetPrefixConsultant::ReloadOpener() {
    if (auto* d = nameDialog(m_opener)) d->InitializeScreen();
}

void frmSetPrefixConsultant::RestoreOpener() {
    // The index selects the list in the name dialog: 0 here for the prefix, 1 in the suffix
    // dialog.
    if (auto* d = nameDialog(m_opener)) d->SetListToBlank(0);
}

// ---- suffix ----

frmSetSuffixConsultant* frmSetSuffixConsultant::instance() { return LiveDialog(g_suffix); }

frmSetSuffixConsultant* frmSetSuffixConsultant::Open(frmNameDetailConsultant* opener) {
    frmSetSuffixConsultant* d =
        openOne(g_suffix, [&] { return new frmSetSuffixConsultant(opener, MainWidget()); });
    d->m_opener = opener;
    return d;
}

frmSetSuffixConsultant::frmSetSuffixConsultant(QObject* opener, QWidget* parent)
    : clsLookupEntry(kSuffix, opener, parent) {}

void frmSetSuffixConsultant::ReloadOpener() {
    if (auto* d = nameDialog(m_opener)) d->InitializeScreen();
}

void frmSetSuffixConsultant::RestoreOpener() {
    if (auto* d = nameDialog(m_opener)) d->SetListToBlank(1);
}

// ---- job title ----

frmSetJobTitleConsultant* frmSetJobTitleConsultant::instance() { return LiveDialog(g_jobTitle); }

frmSetJobTitleConsultant* frmSetJobTitleConsultant::Open(RecordWindow* opener) {
    frmSetJobTitleConsultant* d =
        openOne(g_jobTitle, [&] { return new frmSetJobTitleConsultant(opener, MainWidget()); });
    // The job title dialog works through this record link, which also carries the consultant's key
    // for the write.
    d->m_record = opener;
    return d;
}

// A null opener is allowed: the base then gets no opener widget, and ReloadOpener and
// RestoreOpener find no record and do nothing.
frmSetJobTitleConsultant::frmSetJobTitleConsultant(RecordWindow* opener, QWidget* parent)
    : clsLookupEntry(kJobTitle, opener ? opener->recordWidget() : nullptr, parent), m_record(opener) {}

// The title goes into the consultant's row at once and the record shows it;
// then the record's job-title list is reloaded.
void frmSetJobTitleConsultant::ReloadOpener() {
    RecordWindow* r = m_record.get();
    if (!r) return;
    // The main information is reloaded only after a successful write. The link is read again after
    // each step instead of trusting r, because the record window may close meanwhile; a null then
    // skips what is left.
    if (UpdateRecordField("SELECT * FROM Consultants WHERE ContID = ?", m_record.key(), "JobTitle", EntryText(),
                          "frmSetJobTitleConsultant.PostEntry"))
        if ((r = m_record.get())) r->LoadMainInfo();
    // Runs even if the write failed, so the list is refreshed in either case.
    if ((r = m_record.get())) r->LoadJobTitles();
}

// The record's job-title list goes back to the consultant's job title.
void frmSetJobTitleConsultant::RestoreOpener() {
    if (RecordWindow* r = m_record.get()) r->SelectJobTitle(r->JobTitleText());
}
