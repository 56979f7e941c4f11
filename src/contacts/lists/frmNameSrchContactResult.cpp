/*
 * Hands the shared pick list a fixed description of this side and adds no behaviour of its own.
 */
#include "contacts/lists/frmNameSrchContactResult.h"

#include "foundation/modGeneral.h"

namespace {
const clsLinkPickList::Side kSide = {"frmNameSrchContactResult", " Results for Entered Name Search", true, 0, 0, false};
}  // namespace

frmNameSrchContactResult::frmNameSrchContactResult(QWidget* parent) : clsLinkPickList(kSide, parent) {}
