/*
 * Ties the shared group picker and its add dialog to the consultant side. Each has one live window
 * held in a guarded pointer, which goes null if the window is deleted. The picker reaches the add
 * dialog through two overrides, one that opens it and one that returns the live one.
 */
#include "consultants/frmSelectGrpConsultant.h"
#include "widgets/modListLayout.h"

#include <QLineEdit>

#include "contacts/lists/modContactLists.h"
#include "foundation/modGeneral.h"
#include "screens/screens.h"

using namespace modContactLists;
using namespace modListLayout;

namespace {
QPointer<frmSelectGrpConsultant> g_picker;
QPointer<frmAddGroupConsultant> g_add;
const clsSelectGrp::Side kSide = {"frmSelectGrpConsultant", "Consultants"};
const clsAddGroup::Texts kAddTexts = {"frmAddGroupConsultant", "You Must Enter a Group Description"};
}  // namespace

frmSelectGrpConsultant* frmSelectGrpConsultant::instance() { return LiveDialog(g_picker); }

frmSelectGrpConsultant* frmSelectGrpConsultant::Open(RecordWindow* opener) {
    frmSelectGrpConsultant* d =
        LiveDialogOrNew(g_picker, [&] { return new frmSelectGrpConsultant(opener, MainWidget()); });
    // Needed for a picker that was already open, since its constructor does not run again for the
    // new opener.
    d->m_opener = opener;
    ShowCentred(d);
    return d;
}

frmSelectGrpConsultant::frmSelectGrpConsultant(RecordWindow* opener, QWidget* parent)
    : clsSelectGrp(kSide, opener, parent) {}

void frmSelectGrpConsultant::OpenAddDialog() { frmAddGroupConsultant::Open(this); }
QWidget* frmSelectGrpConsultant::AddDialog() const { return frmAddGroupConsultant::instance(); }

frmAddGroupConsultant* frmAddGroupConsultant::instance() { return LiveDialog(g_add); }

frmAddGroupConsultant* frmAddGroupConsultant::Open(frmSelectGrpConsultant* picker) {
    // The picker is passed only to a newly built dialog; one already open is shown again as it was
    // built.
    frmAddGroupConsultant* d = LiveDialogOrNew(g_add, [&] { return new frmAddGroupConsultant(picker); });
    ShowCentred(d);
    d->Text1->setFocus();
    return d;
}

frmAddGroupConsultant::frmAddGroupConsultant(frmSelectGrpConsultant* picker) : clsAddGroup(kAddTexts, picker) {}
