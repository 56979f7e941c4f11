#include "contacts/lists/frmSetSuffix.h"

#include <QLineEdit>

#include "contacts/lists/frmNameDetail.h"
#include "contacts/lists/modContactLists.h"

namespace {
QPointer<frmSetSuffix> g_instance;
const clsLookupEntry::Texts kTexts = {
    "frmSetSuffix", "Add New Suffix", "Suffix:", 20, "Example : Jr. or Sr.", "SUFF",
    "You Must Enter A Contact Suffix Description", "Validate : Contact Suffix Description", "frmSetSuffix.PostEntry"};
}  // namespace

frmSetSuffix* frmSetSuffix::instance() { return g_instance && !g_instance->m_blnUnloaded ? g_instance.data() : nullptr; }

frmSetSuffix* frmSetSuffix::Open(QObject* opener) {
    if (!g_instance || g_instance->m_blnUnloaded) g_instance = new frmSetSuffix(opener, modContactLists::MainWidget());
    g_instance->m_opener = opener;
    g_instance->show();
    modContactLists::CentreOnOwner(g_instance);
    g_instance->raise();
    g_instance->activateWindow();
    g_instance->Text1->setFocus();
    return g_instance;
}

frmSetSuffix::frmSetSuffix(QObject* opener, QWidget* parent) : clsLookupEntry(kTexts, opener, parent) {}

void frmSetSuffix::ReloadOpener() {
    if (auto* d = qobject_cast<frmNameDetail*>(m_opener.data())) d->InitializeScreen();
}

void frmSetSuffix::RestoreOpener() {
    if (auto* d = qobject_cast<frmNameDetail*>(m_opener.data())) d->SetListToBlank(1);
}
