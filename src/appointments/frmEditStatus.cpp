/*
 * Fits the shared CatalogueForm dialog to the list of appointment statuses. The texts() function
 * gathers the table, sizes, captions and messages for the base class, and showing the window goes
 * through the base helper with g_instance.
 */
#include "appointments/frmEditStatus.h"

namespace {
QPointer<frmEditStatus> g_instance;

// The description column, its width and label and the name column's width are not set here, so
// they keep the defaults of CatalogueTexts.
CatalogueTexts texts() {
    CatalogueTexts t;
    t.table = &modCatalogue::Statuses();
    t.homeFilter = screens::HomeFilter::Status;
    t.formName = "frmEditStatus";
    t.title = "Add/Delete Appointment Status";
    t.widthTw = 8505;
    t.heightTw = 4050;
    t.nameColumn = "Status Item";
    t.nameLabel = "Status";
    t.addTip = "Type in new status item in edit box and click here to add.";
    t.deleteTip = "Select existing status item from list and click here to delete.";
    t.populateName = "PopulateStatus";
    t.loadMessage = "An un-known error occurred while starting the Edit Status.";
    t.populateMessage = "An un-known error occurred while loading the status list.";
    t.editMessage = "An un-known error occurred while editing the status list";
    t.okMessage = "An un-known error occurred while saving the status";
    t.inUseMessage = "Status item in use by existing appointments. Cannot delete this status item.";
    t.blankMessage = "Please type the name of the status to add.";
    t.blankTitle = "Validate : Status";
    return t;
}

}  // namespace

frmEditStatus::frmEditStatus(QWidget* parent) : CatalogueForm(texts(), parent) {}

frmEditStatus* frmEditStatus::ShowModeless() { return showModeless(g_instance); }

// An unloaded dialog that still exists is reported as nullptr.
frmEditStatus* frmEditStatus::instance() {
    return g_instance && !g_instance->unloaded() ? g_instance.data() : nullptr;
}
