/*
 * Fits the shared user-field editor to contacts: the side below gives the base class its texts,
 * tables and key column, and the rest keeps one window at a time. Open reuses a live editor or
 * creates one under the main window, then shows it for the opener.
 */
#include "contacts/lists/frmUserFields.h"
#include "widgets/modListLayout.h"

#include "contacts/lists/modContactLists.h"
#include "foundation/modGeneral.h"

using namespace modContactLists;
using namespace modListLayout;

namespace {
// Becomes null by itself when the window is deleted.
QPointer<frmUserFields> g_instance;

// The named members must stay in the order in which UserFieldSide declares them.
const UserFieldSide kContactSide{
    .formName = "frmUserFields",
    .caption = "New / Edit User Contact Fields",
    .banner = "Add / Edit / Modify Contact User Defined Fields",
    .helpText = "How To Create a New User Defined Field:\n\n"
                "1. Click New and enter a field description.\n"
                "2. Click the new field name in the list.\n"
                "3. Type the value into the Value box.\n"
                "4. Click the blue disk icon on the right to save.",
    .saveTip = "Save the User Contact Field",
    .fieldTable = "CUserFields",
    .valueTable = "CUFldValues",
    .keyColumn = "fkContID",
    .inUseText = "That field is in use in a Contact Record and cannot be removed.",
    .deleteFailText = "An un-known error occurred while Deleting the record!",
    .wording = kUserFieldWording,
    .clearValueOnRemove = false,
};
}  // namespace

frmUserFields* frmUserFields::instance() { return LiveDialog(g_instance); }

frmUserFields* frmUserFields::Open(RecordWindow* opener) {
    frmUserFields* d = LiveDialogOrNew(g_instance, [&] { return new frmUserFields(opener, MainWidget()); });
    // Needed for a reused window too, since its constructor ran with an earlier opener.
    d->showFor(opener);
    return d;
}

frmUserFields::frmUserFields(RecordWindow* opener, QWidget* parent) : UserFieldEditor(kContactSide, opener, parent) {}
