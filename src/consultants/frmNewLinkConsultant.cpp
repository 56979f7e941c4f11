#include "consultants/frmNewLinkConsultant.h"

#include <QPointer>

#include "contacts/lists/modContactLists.h"
#include "foundation/modGeneral.h"
#include "shell/screens.h"

namespace {
const clsLinkSearch::Side kSearch = {
    "frmNewLinkConsultant", "Search Contact",
    "Enter the name of the contact person. Format \"Lastname, Firstname\"",
    "Smith, John (Format: Lastname, Firstname)", 4560, 1875, &modGeneral::g_lngRelConsultantID};
const clsLinkPickList::Side kPick = {"frmNameSrchConsultResult",
                                     " Results for Entered Name Search to link contacts to the consultant.", false,
                                     11370, 7605, &modGeneral::g_lngRelConsultantID, true};

// Both block until closed, owned by the main window.
template <class Dialog>
void runModal() {
    QPointer<Dialog> d = new Dialog(modContactLists::MainWidget());
    d->exec();
    delete d.data();
}

const screens::Registration kSearchOpener(screens::kNewLinkConsultant, [] { runModal<frmNewLinkConsultant>(); });
const screens::Registration kPickOpener(screens::kNameSrchConsultResult, [] { runModal<frmNameSrchConsultResult>(); });
}  // namespace

frmNewLinkConsultant::frmNewLinkConsultant(QWidget* parent) : clsLinkSearch(kSearch, parent) {}

frmNameSrchConsultResult::frmNameSrchConsultResult(QWidget* parent) : clsLinkPickList(kPick, parent) {}
