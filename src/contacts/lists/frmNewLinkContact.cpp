/*
 * Supplies the texts that make the shared clsLinkSearch dialog ask for a contact person by last
 * and first name.
 */
#include "contacts/lists/frmNewLinkContact.h"

#include "foundation/modGeneral.h"

namespace {
const clsLinkSearch::Side kSide = {
    "frmNewLinkContact", "Search Contact Person", "Enter the name of the contact person (Format: Lastname, Firstname)",
    "Smith, John (Format: Lastname, Firstname)", 4950, 0};
}  // namespace

frmNewLinkContact::frmNewLinkContact(QWidget* parent) : clsLinkSearch(kSide, parent) {}
