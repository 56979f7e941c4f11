/*
 * Runs the two small dialogs that add a word to a project record's status or type list. Open makes
 * or reuses the one live dialog of its kind, points it at the calling record and puts the cursor
 * in the text box. The entry itself belongs to the base class, which gets its wording from the
 * text tables. The reload and restore overrides reach the record through live(), so they do
 * nothing once it has closed or another has taken its place.
 */
#include "projects/frmSetProjStatus.h"

#include <QLineEdit>

#include "widgets/modListLayout.h"
#include "projects/frmProjEntry.h"

namespace {
QPointer<frmSetProjStatus> g_status;
QPointer<frmSetProjType> g_type;
const clsLookupEntry::Texts kStatusTexts = {
    "frmSetProjStatus", "Add New Project Status", "Status:", 100, "Example : Is Working", "PSTAT",
    "You Must Enter A Project Status Item", "Validate : Project Status Item Description", "frmSetProjStatus.PostEntry"};
const clsLookupEntry::Texts kTypeTexts = {
    "frmSetProjType", "Add New Project Type", "Project Type:", 100, "Example : Outside Project", "PTYPE",
    "You Must Enter A Project Type Item", "Validate : Project Type Item Description", "frmSetProjType.PostEntry",
    false, clsLookupEntry::kWide};

// The record while it is open (it may close while the dialog stays).
frmProjEntry* live(const QPointer<frmProjEntry>& r) { return r && r == frmProjEntry::instance() ? r.data() : nullptr; }
}  // namespace

frmSetProjStatus* frmSetProjStatus::instance() { return modListLayout::LiveDialog(g_status); }

frmSetProjStatus* frmSetProjStatus::Open(frmProjEntry* record) {
    frmSetProjStatus* d = modListLayout::LiveDialogOrNew(
        g_status, [&] { return new frmSetProjStatus(record, modListLayout::MainWidget()); });
    // A reused dialog still holds the record of an earlier call, so the pointer is set on every
    // Open and the callbacks then act on the latest caller.
    d->m_record = record;
    modListLayout::ShowCentred(d);
    d->Text1->setFocus();
    return d;
}

frmSetProjStatus::frmSetProjStatus(frmProjEntry* record, QWidget* parent)
    : clsLookupEntry(kStatusTexts, record, parent), m_record(record) {}

void frmSetProjStatus::ReloadOpener() {
    if (frmProjEntry* r = live(m_record)) r->LoadStatusItems();
}

// Cancel: the pick list goes back to the project's own status.
void frmSetProjStatus::RestoreOpener() {
    // The status is asked of the record at this moment; no copy from the time of Open is kept.
    if (frmProjEntry* r = live(m_record)) r->SelectStatusItem(r->boxText(frmProjEntry::Status));
}

frmSetProjType* frmSetProjType::instance() { return modListLayout::LiveDialog(g_type); }

frmSetProjType* frmSetProjType::Open(frmProjEntry* record) {
    frmSetProjType* d = modListLayout::LiveDialogOrNew(
        g_type, [&] { return new frmSetProjType(record, modListLayout::MainWidget()); });
    d->m_record = record;
    modListLayout::ShowCentred(d);
    d->Text1->setFocus();
    return d;
}

frmSetProjType::frmSetProjType(frmProjEntry* record, QWidget* parent)
    : clsLookupEntry(kTypeTexts, record, parent), m_record(record) {}

void frmSetProjType::ReloadOpener() {
    if (frmProjEntry* r = live(m_record)) r->LoadPrjTypeItems();
}

void frmSetProjType::RestoreOpener() {
    if (frmProjEntry* r = live(m_record)) r->SelectPrjTypeItem(r->boxText(frmProjEntry::PrjType));
}
