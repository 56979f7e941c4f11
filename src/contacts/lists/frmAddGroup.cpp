/*
 * Opens the dialog that adds a group through LiveDialogOrNew, which gets g_instance and the way to
 * build one, then shows it and gives Text1 the keyboard; the adding is left to clsAddGroup, built
 * from kTexts and the picker.
 */
#include "contacts/lists/frmAddGroup.h"
#include "widgets/modListLayout.h"

#include <QLineEdit>

#include "contacts/lists/frmSelectGrp.h"
#include "contacts/lists/modContactLists.h"

using namespace modContactLists;
using namespace modListLayout;

namespace {
QPointer<frmAddGroup> g_instance;
const clsAddGroup::Texts kTexts = {"frmAddGroup", "You Must Enter An Group Description"};
}  // namespace

frmAddGroup* frmAddGroup::instance() { return LiveDialog(g_instance); }

frmAddGroup* frmAddGroup::Open(frmSelectGrp* picker) {
    frmAddGroup* d = LiveDialogOrNew(g_instance, [&] { return new frmAddGroup(picker); });
    ShowCentred(d);
    d->Text1->setFocus();
    return d;
}

frmAddGroup::frmAddGroup(frmSelectGrp* picker) : clsAddGroup(kTexts, picker) {}
