/*
 * Gives the shared clsSelectGrp dialog its contact side: the names it works under, the single live
 * instance, and frmAddGroup as the dialog for adding a group.
 */
#include "contacts/lists/frmSelectGrp.h"
#include "widgets/modListLayout.h"

#include "contacts/lists/frmAddGroup.h"
#include "contacts/lists/modContactLists.h"
#include "foundation/modGeneral.h"

using namespace modContactLists;
using namespace modListLayout;

namespace {
QPointer<frmSelectGrp> g_instance;
const clsSelectGrp::Side kSide = {"frmSelectGrp", "Contacts"};
}  // namespace

frmSelectGrp* frmSelectGrp::instance() { return LiveDialog(g_instance); }

frmSelectGrp* frmSelectGrp::Open(RecordWindow* opener) {
    frmSelectGrp* d = LiveDialogOrNew(g_instance, [&] { return new frmSelectGrp(opener, MainWidget()); });
    // The dialog may be one already open for an earlier opener, so the opener is set on every
    // call.
    d->m_opener = opener;
    ShowCentred(d);
    return d;
}

frmSelectGrp::frmSelectGrp(RecordWindow* opener, QWidget* parent) : clsSelectGrp(kSide, opener, parent) {}

void frmSelectGrp::OpenAddDialog() { frmAddGroup::Open(this); }
QWidget* frmSelectGrp::AddDialog() const { return frmAddGroup::instance(); }
