#include "contacts/lists/frmSetPrefix.h"

#include <QLineEdit>

#include "contacts/lists/frmNameDetail.h"
#include "contacts/lists/modContactLists.h"

namespace {
QPointer<frmSetPrefix> g_instance;
const clsLookupEntry::Texts kTexts = {
    "frmSetPrefix", "Add New Prefix", "Prefix:", 20, "Example : Ms. or Mr.", "PRE",
    "You Must Enter A Contact Prefix Description", "Validate : Contact Prefix Description", "frmSetPrefix.PostEntry"};
}  // namespace

frmSetPrefix* frmSetPrefix::instance() { return g_instance && !g_instance->m_blnUnloaded ? g_instance.data() : nullptr; }

frmSetPrefix* frmSetPrefix::Open(QObject* opener) {
    if (!g_instance || g_instance->m_blnUnloaded) g_instance = new frmSetPrefix(opener, modContactLists::MainWidget());
    g_instance->m_opener = opener;
    g_instance->show();
    modContactLists::CentreOnOwner(g_instance);
    g_instance->raise();
    g_instance->activateWindow();
    g_instance->Text1->setFocus();
    return g_instance;
}

frmSetPrefix::frmSetPrefix(QObject* opener, QWidget* parent) : clsLookupEntry(kTexts, opener, parent) {}

void frmSetPrefix::ReloadOpener() {
    if (auto* d = qobject_cast<frmNameDetail*>(m_opener.data())) d->InitializeScreen();
}

void frmSetPrefix::RestoreOpener() {
    if (auto* d = qobject_cast<frmNameDetail*>(m_opener.data())) d->SetListToBlank(0);
}
