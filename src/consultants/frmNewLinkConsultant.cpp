/*
 * Supplies the fixed texts and settings for the contact search and its pick list; the searching
 * and picking are left to the base classes, so each constructor only hands its table on with the
 * parent.
 */
#include "consultants/frmNewLinkConsultant.h"

#include <QPointer>

#include "widgets/modListLayout.h"
#include "foundation/modGeneral.h"
#include "screens/screens.h"

namespace {
const clsLinkSearch::Side kSearch = {
    "frmNewLinkConsultant", "Search Contact",
    "Enter the name of the contact person. Format \"Lastname, Firstname\"",
    "Smith, John (Format: Lastname, Firstname)", 4560, 1875};
const clsLinkPickList::Side kPick = {"frmNameSrchConsultResult",
                                     " Results for Entered Name Search to link contacts to the consultant.", false,
                                     11370, 7605, true};
}  // namespace

frmNewLinkConsultant::frmNewLinkConsultant(QWidget* parent) : clsLinkSearch(kSearch, parent) {}

frmNameSrchConsultResult::frmNameSrchConsultResult(QWidget* parent) : clsLinkPickList(kPick, parent) {}
