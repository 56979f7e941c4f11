/*
 * Registers two openers with the screens module, so that each window is shown only when its opener
 * runs.
 */
#include "imports/register.h"

#include "imports/frmImportContacts.h"
#include "imports/frmNameAdd.h"
#include "screens/screens.h"

namespace imports {

void registerWindows() {
    screens::registerOpener(screens::kImportContacts, [] { frmImportContacts::showWindow(); });
    screens::registerOpener(screens::kNameAdd, [] { frmNameAdd::showScreen(); });
}

}  // namespace imports
