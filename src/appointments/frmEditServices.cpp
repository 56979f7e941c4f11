/*
 * Fits the shared CatalogueForm dialog to the list of contact services. The texts() function
 * gathers the table, sizes, captions and messages, and the constructor hands them to the base
 * class. The blocking and the non-blocking way of showing it pass the same g_instance to the base
 * class helpers, so both work on one window pointer.
 */
#include "appointments/frmEditServices.h"

namespace {
// A QPointer becomes null by itself when the dialog is destroyed.
QPointer<frmEditServices> g_instance;

CatalogueTexts texts() {
    CatalogueTexts t;
    t.table = &modCatalogue::Services();
    t.homeFilter = screens::HomeFilter::Services;
    t.formName = "frmEditServices";
    t.title = "Add/Delete Contact Services";
    t.widthTw = 8610;
    t.heightTw = 5445;
    t.nameColumn = "Service Item";
    t.nameColumnTw = 1440;
    t.descColumn = "Description";
    t.descColumnTw = 5000;
    t.nameLabel = "Service";
    t.descLabel = "Service Description";
    t.addTip = "Type in new service item in edit box and click here to add.";
    t.deleteTip = "Select existing service item from list and click here to delete.";
    t.populateName = "PopulateServices";
    t.loadMessage = "An un-known error occurred while starting the Edit Services.";
    t.populateMessage = "An un-known error occurred while loading the service list.";
    t.editMessage = "An un-known error occurred while editing the service list";
    t.okMessage = "An un-known error occurred while saving the services";
    t.inUseMessage = "Service item in use by existing appointments. Cannot delete this service item.";
    t.blankMessage = "Please type the name of the service to add.";
    t.blankTitle = "Validate : Service";
    return t;
}

}  // namespace

frmEditServices::frmEditServices(QWidget* parent) : CatalogueForm(texts(), parent) {}

frmEditServices* frmEditServices::ShowModeless() { return showModeless(g_instance); }

void frmEditServices::ShowBlocking(QWidget* owner) { showBlocking(g_instance, owner); }

// A dialog already unloaded but not yet destroyed counts as none, so callers get nullptr instead
// of a closed window.
frmEditServices* frmEditServices::instance() {
    return g_instance && !g_instance->unloaded() ? g_instance.data() : nullptr;
}
