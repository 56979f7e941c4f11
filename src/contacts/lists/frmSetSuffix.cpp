/*
 * Sets up the shared clsLookupEntry dialog for suffixes, filed under the kind "SUFF", with
 * frmNameDetail as the opener it refreshes.
 */
#include "contacts/lists/frmSetSuffix.h"

#include <QLineEdit>

#include "contacts/lists/frmNameDetail.h"
#include "widgets/modListLayout.h"

namespace {
QPointer<frmSetSuffix> g_instance;
const clsLookupEntry::Texts kTexts = {
    "frmSetSuffix", "Add New Suffix", "Suffix:", 20, "Example : Jr. or Sr.", "SUFF",
    "You Must Enter A Contact Suffix Description", "Validate : Contact Suffix Description", "frmSetSuffix.PostEntry", false};
}  // namespace

frmSetSuffix* frmSetSuffix::instance() { return modListLayout::LiveDialog(g_instance); }

frmSetSuffix* frmSetSuffix::Open(QObject* opener) {
    frmSetSuffix* d = modListLayout::LiveDialogOrNew(
        g_instance, [&] { return new frmSetSuffix(opener, modListLayout::MainWidget()); });
    // Needed when an open dialog is reused, since its constructor saw only the first opener.
    d->m_opener = opener;
    modListLayout::ShowCentred(d);
    d->Text1->setFocus();
    return d;
}

frmSetSuffix::frmSetSuffix(QObject* opener, QWidget* parent) : clsLookupEntry(kTexts, opener, parent) {}

void frmSetSuffix::ReloadOpener() {
    // An opener that is gone or is not a frmNameDetail gives null here, and is left alone.
    if (auto* d = qobject_cast<frmNameDetail*>(m_opener.data())) d->InitializeScreen();
}

void frmSetSuffix::RestoreOpener() {
    // List 1 is the suffix list; frmSetPrefix passes 0 for its own.
    if (auto* d = qobject_cast<frmNameDetail*>(m_opener.data())) d->SetListToBlank(1);
}
