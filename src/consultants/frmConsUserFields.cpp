/*
 * Supplies the consultant wording, tables and key column to the shared UserFieldEditor and keeps
 * one live dialog. Open checks that the opener's consultant can be read, then reuses or creates
 * the dialog and shows it for that opener.
 */
#include "consultants/frmConsUserFields.h"
#include "widgets/modListLayout.h"

#include "consultants/modConsultantDialogs.h"
#include "contacts/lists/modContactLists.h"
#include "foundation/modGeneral.h"
#include "screens/screens.h"

using namespace modContactLists;
using namespace modListLayout;

namespace {
// A QPointer turns null by itself when the dialog is destroyed, so no stale pointer is left
// behind.
QPointer<frmConsUserFields> g_instance;

const UserFieldWording kConsultantWording{
    .newPrompt = "Enter the new Consultant Field to be used.",
    .newTitle = "Enter New Consultant Field",
    .addFailText = "An un-known error occurred while Adding the new Consultant Field!",
    .validateText = "You Must Enter A Consultant Field Value",
    .validateTitle = "Validate : Consultant Field Value",
    .postingStatus = "Posting Consultant Field Value Entry",
    .inUseTitle = "Cannot Remove Consultant Field",
    .deleteQuestion = "Are you sure you want to DELETE Consultant Field\n[ %1 ] from the Consultant Field List?",
    .deleteTitle = "Warning : Delete Consultant Field",
};

// Stands after kConsultantWording because it takes that object as a member, and objects of one
// file are initialised in the order of their definition. The designated initialisers must also
// keep the order in which the struct declares its members.
const UserFieldSide kConsultantSide{
    .formName = "frmConsUserFields",
    .caption = "New / Edit Consultant Contact Fields",
    .banner = "Add / Edit / Modify Consultant User Defined Fields",
    .helpText = "   How To Create a New User Defined Field:\n"
                "1. Click \"New\" button and enter a field description.\n"
                "2. Click to highlight the new field name within the list.\n"
                "3. Within the \"Value\" field, type in text as required.\n"
                "4. Click on the blue disk  icon on the right to save.\n",
    .saveTip = "Save the User Contact Field",
    .fieldTable = "ConsCUserFields",
    .valueTable = "ConsCUFldValues",
    .keyColumn = "fkContID",
    .inUseText = "That field is in use in a Consultant Record and cannot be removed.",
    .deleteFailText = "An un-known error occurred while Deleting the record!",
    .wording = kConsultantWording,
    // Any answered Remove leaves nothing to save until a field is chosen again.
    .clearValueOnRemove = true,
};

}  // namespace

frmConsUserFields* frmConsUserFields::instance() { return LiveDialog(g_instance); }

frmConsUserFields* frmConsUserFields::Open(RecordWindow* opener) {
    // A consultant that cannot be read has nothing true to show, and OK would write blanks.
    if (!opener || !modConsultantDialogs::ConsultantReadable(opener->recordKey(), "frmConsUserFields.Form_Load")) return nullptr;
    // The lambda runs only when there is no live dialog. An existing one may have been opened from
    // another record, so showFor gets the present opener in both cases.
    frmConsUserFields* d = LiveDialogOrNew(g_instance, [&] { return new frmConsUserFields(opener, MainWidget()); });
    d->showFor(opener);
    return d;
}

frmConsUserFields::frmConsUserFields(RecordWindow* opener, QWidget* parent)
    : UserFieldEditor(kConsultantSide, opener, parent) {}
