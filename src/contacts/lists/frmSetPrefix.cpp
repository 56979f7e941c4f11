/*
 * Sets up the shared clsLookupEntry dialog for prefixes, filed under the kind "PRE", with
 * frmNameDetail as the opener it refreshes.
 */
#include "contacts/lists/frmSetPrefix.h"

#include <QLineEdit>

#include "contacts/lists/frmNameDetail.h"
#include "widgets/modListLayout.h"

namespace {
QPointer<frmSetPrefix> g_instance;
const clsLookupEntry::Texts kTexts = {
    "frmSetPrefix", "Add New Prefix", "Prefix:", 20, "Example : Ms. or Mr.", "PRE",
    "You Must Enter A Contact Prefix Description", "Validate : Contact Prefix Description", "frmSetPrefix.PostEntry", false};
}  // namespace

frmSetPrefix* frmSetPrefix::instance() { return modListLayout::LiveDialog(g_instance); }

frmSetPrefix* frmSetPrefix::Open(QObject* opener) {
    frmSetPrefix* d = modListLayout::LiveDialogOrNew(
        g_instance, [&] { return new frmSetPrefix(opener, modListLayout::MainWidget()); });
    // Needed when an open dialog is reused, since its constructor saw only the first opener.
    d->m_opener = opener;
    modListLayout::ShowCentred(d);
    d->Text1->setFocus();
    return d;
}

frmSetPrefix::frmSetPrefix(QObject* opener, QWidget* parent) : clsLookupEntry(kTexts, opener, parent) {}

void frmSetPrefix::ReloadOpener() {
    // An opener that is gone or is not a frmNameDetail gives null here, and is left alone.
    if (auto* d = qobject_cast<frmNameDetail*>(m_opener.data())) d->InitializeScreen();
}

void frmSetPrefix::RestoreOpener() {
    // List 0 is the prefix list; frmSetSuffix passes 1 for its own.
    if (auto* d = qobject_cast<frmNameDetail*>(m_opener.data())) d->SetListToBlank(0);
}
