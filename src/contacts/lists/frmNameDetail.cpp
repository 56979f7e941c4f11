/*
 * Supplies the contact's side of the shared name dialog: its texts and table, its single instance,
 * and the prefix and suffix dialogs it opens. The remaining behaviour comes from clsNameDetail.
 */
#include "contacts/lists/frmNameDetail.h"
#include "widgets/modListLayout.h"

#include "contacts/lists/frmSetPrefix.h"
#include "contacts/lists/frmSetSuffix.h"
#include "contacts/lists/modContactLists.h"
#include "foundation/modGeneral.h"

using namespace modContactLists;
using namespace modListLayout;

namespace {
QPointer<frmNameDetail> g_instance;
const clsNameDetail::Side kSide = {"frmNameDetail", "Verify Contact Name Details",
                                   " Is this an individual or a company ?", "Contacts", true};
}  // namespace

frmNameDetail* frmNameDetail::instance() { return LiveDialog(g_instance); }

frmNameDetail* frmNameDetail::Open(RecordWindow* opener) {
    frmNameDetail* d = LiveDialogOrNew(g_instance, [&] { return new frmNameDetail(opener, MainWidget()); });
    // Needed when an open dialog is reused: the constructor set the opener of an earlier call, and
    // this one replaces it.
    d->m_opener = opener;
    ShowCentred(d);
    return d;
}

frmNameDetail::frmNameDetail(RecordWindow* opener, QWidget* parent) : clsNameDetail(kSide, opener, parent) {}

void frmNameDetail::OpenPrefixDialog() { frmSetPrefix::Open(this); }
void frmNameDetail::OpenSuffixDialog() { frmSetSuffix::Open(this); }
