/*
 * Sets up the shared clsLookupEntry dialog for job titles, filed under the kind "TITLE", and
 * connects it to a record window. The base class supplies the entry itself; the two overrides here
 * act on the window's job-title list.
 */
#include "contacts/lists/frmSetJobTitle.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "widgets/modListLayout.h"

namespace {
QPointer<frmSetJobTitle> g_instance;
const clsLookupEntry::Texts kTexts = {
    "frmSetJobTitle", "Add New Job Title", "Job Title:", 100, "Example : Co-Owner", "TITLE",
    "You Must Enter A Contact Job Title", "Validate : Contact Job Title Description", "frmSetJobTitle.PostEntry", false,
    clsLookupEntry::kWide};
}  // namespace

frmSetJobTitle* frmSetJobTitle::instance() { return modListLayout::LiveDialog(g_instance); }

frmSetJobTitle* frmSetJobTitle::Open(RecordWindow* opener) {
    frmSetJobTitle* d = modListLayout::LiveDialogOrNew(
        g_instance, [&] { return new frmSetJobTitle(opener, modListLayout::MainWidget()); });
    // A reused dialog still points to its earlier record window, so the link is renewed on every
    // call.
    d->m_record = opener;
    modListLayout::ShowCentred(d);
    d->Text1->setFocus();
    return d;
}

frmSetJobTitle::frmSetJobTitle(RecordWindow* opener, QWidget* parent)
    : clsLookupEntry(kTexts, opener ? opener->recordWidget() : nullptr, parent), m_record(opener) {}

void frmSetJobTitle::ReloadOpener() {
    // The link is asked each time, and without a record window nothing is reloaded.
    if (RecordWindow* r = m_record.get()) r->LoadJobTitles();
}

// The record window's job-title list goes back to the record's job title.
void frmSetJobTitle::RestoreOpener() {
    if (RecordWindow* r = m_record.get()) r->SelectJobTitle(r->JobTitleText());
}
