// How the main window reaches the windows of the other parts of the program.
#include "contacts/lists/frmDelete.h"
#include "contacts/lists/frmNameSrchResult.h"
#include "contacts/lists/frmNewName.h"
#include "contacts/record/frmContEntry.h"
#include "foundation/dbmaint.h"
#include "foundation/modGeneral.h"
#include "foundation/screenhooks.h"
#include "shell/frmBackRest.h"
#include "shell/frmPassLogon.h"
#include "shell/frmPreference.h"
#include "shell/frmSecurity.h"
#include "shell/frmMain.h"
#include "shell/screens.h"
#include "shell/settings.h"

namespace {
// Constructing one object fills the registry. The constructor only stores functions; each window
// is reached later, when its opener is called.
struct Openers {
    Openers() {
        screens::registerOpener(screens::kContactRecord, [] { frmContEntry::ShowRecord(); });
        // The term is ignored here because openNameSearchResults has already put it into
        // g_strNameSearchSQL, where the result window reads it.
        screens::setNameSearchResultsOpener([](const QString&) { frmNameSrchResult::ShowResults(); });
        screens::registerOpener(screens::kNewName, [] { frmNewName::ShowDialog(); });
        screens::registerOpener(screens::kPreferences, [] { frmPreference::showPreferences(); });
        screens::registerOpener(screens::kSecurity, [] { frmSecurity::showSecurity(); });
        screens::registerOpener(screens::kCompactDB, [] { modGeneral::CompactDB(); });
        screens::registerOpener(screens::kBackupDB, [] { frmBackRest::mnuFileBackupDB_Click(); });
        screens::registerOpener(screens::kRestoreDB, [] { frmBackRest::mnuFileRestoreDB_Click(); });
        // The main window is looked up when the logon runs, not at registration, and the logon's
        // result goes back to the caller.
        screens::setLogonOpener([] { return frmPassLogon::RunStartupLogon(frmMain::instance()); });
        screens::setDeleteOpener([](int type) { frmDelete::Open(type); });
        // Compaction, restore and Preferences OK reach the home page and the settings through these.
        modGeneral::SetHomePageLoader([] {
            modGeneral::UnloadAllForms();
            screens::openHome();
        });
        modGeneral::SetAppSettingsLoader([] { modGeneral::LoadAppSettings(); });
    }
};
// Built during static initialization, so the constructor must not need a QApplication or a window.
// The window names come from a header included above, which defines them before this object.
const Openers g_openers;
}  // namespace
