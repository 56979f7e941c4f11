#include "contacts/lists/frmSetJobTitle.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "contacts/lists/modContactLists.h"

namespace {
QPointer<frmSetJobTitle> g_instance;
const clsLookupEntry::Texts kTexts = {
    "frmSetJobTitle", "Add New Job Title", "Job Title:", 100, "Example : Co-Owner", "TITLE",
    "You Must Enter A Contact Job Title", "Validate : Contact Job Title Description", "frmSetJobTitle.PostEntry"};
}  // namespace

frmSetJobTitle* frmSetJobTitle::instance() { return modContactLists::LiveDialog(g_instance); }

frmSetJobTitle* frmSetJobTitle::Open(QObject* opener) {
    frmSetJobTitle* d = modContactLists::LiveDialogOrNew(
        g_instance, [&] { return new frmSetJobTitle(opener, modContactLists::MainWidget()); });
    d->m_opener = opener;
    modContactLists::ShowCentred(d);
    d->Text1->setFocus();
    return d;
}

frmSetJobTitle::frmSetJobTitle(QObject* opener, QWidget* parent) : clsLookupEntry(kTexts, opener, parent) {}

void frmSetJobTitle::ReloadOpener() { modContactLists::CallOpener(m_opener, "LoadJobTitles"); }

// The record window's job-title list goes back to the contact's job title
// (its Job Title box, "Text1_4").
void frmSetJobTitle::RestoreOpener() {
    QObject* w = m_opener.data();
    if (!w) return;
    QString current;
    if (auto* box = w->findChild<QLineEdit*>("Text1_4")) current = box->text();
    if (auto* combo = w->findChild<QComboBox*>("lstJobTitle")) {
        combo->setCurrentIndex(combo->findText(current, Qt::MatchExactly));
    } else if (auto* list = w->findChild<QListWidget*>("lstJobTitle")) {
        const auto hits = list->findItems(current, Qt::MatchExactly);
        list->setCurrentItem(hits.isEmpty() ? nullptr : hits.first());
    }
}
