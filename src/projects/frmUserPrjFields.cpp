/*
 * Fits the shared user-field editor to projects. kProjectSide supplies the wording and the table
 * and column names, and UserFieldEditor does the editing with them. Open first checks that the
 * opener's project can be read, then makes or reuses the one window and hands it the opener.
 */
#include "projects/frmUserPrjFields.h"
#include "widgets/modListLayout.h"

#include "contacts/lists/modContactLists.h"
#include "projects/projectscreens.h"
#include "foundation/modGeneral.h"

using namespace modContactLists;
using namespace modListLayout;

namespace {
QPointer<frmUserPrjFields> g_instance;

// Designated initializers must keep the order in which UserFieldSide declares its members, so a
// new entry goes at its declared place.
const UserFieldSide kProjectSide{
    .formName = "frmUserPrjFields",
    .caption = "New / Edit User Project Fields",
    .banner = "Add / Edit / Modify Project User Defined Fields",
    .helpText = "   How To Create a New User Defined Field:\n"
                "1. Click \"New\" button and enter a field description.\n"
                "2. Click to highlight the new field name within the list.\n"
                "3. Within the \"Value\" field, type in text as required.\n"
                "4. Click on the blue disk  icon on the right to save.\n",
    .saveTip = "Save the User Project Field",
    .fieldTable = "PUserFields",
    .valueTable = "PUFldValues",
    .keyColumn = "fkProjID",
    .inUseText = "That field is in use in a Project Record and cannot be removed.",
    .deleteFailText = "An An un-known error occurred while Deleting the record!",
    .wording = kUserFieldWording,
    .clearValueOnRemove = false,
};
}  // namespace

frmUserPrjFields* frmUserPrjFields::instance() { return LiveDialog(g_instance); }

// Returns null without an opener or a readable project; a window already open is then left as it
// was.
frmUserPrjFields* frmUserPrjFields::Open(RecordWindow* opener) {
    // A project that cannot be read has no values to show, and a save would write for nothing.
    if (!opener || !modProjects::ProjectReadable(opener->recordKey(), "frmUserPrjFields.Form_Load")) return nullptr;
    frmUserPrjFields* d = LiveDialogOrNew(g_instance, [&] { return new frmUserPrjFields(opener, MainWidget()); });
    // Also needed for a reused window, whose constructor ran for an earlier opener.
    d->showFor(opener);
    return d;
}

frmUserPrjFields::frmUserPrjFields(RecordWindow* opener, QWidget* parent)
    : UserFieldEditor(kProjectSide, opener, parent) {}
