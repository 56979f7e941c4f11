/*
 * Connects window names and foundation hooks to the code that carries them out. registerAll lets
 * each program area register its windows and then adds the shell's own dialogs, commands, logon
 * and loaders. The shell's functions are only stored here and run when a command or hook calls
 * them.
 */
#include "shell/register.h"

#include "appointments/register.h"
#include "calendar/register.h"
#include "consultants/register.h"
#include "contacts/register.h"
#include "foundation/dbmaint.h"
#include "foundation/modGeneral.h"
#include "foundation/screenhooks.h"
#include "foundation/unsavedtyping.h"
#include "home/register.h"
#include "imports/register.h"
#include "projects/register.h"
#include "screens/screens.h"
#include "shell/frmBackRest.h"
#include "shell/frmMain.h"
#include "shell/frmPassLogon.h"
#include "shell/frmPreference.h"
#include "shell/frmSecurity.h"
#include "shell/settings.h"
#include "tasks/register.h"

namespace shell {

namespace {
// The main window's own dialogs and commands.
void registerShellWindows() {
    screens::registerOpener(screens::kPreferences, [] { frmPreference::showPreferences(); });
    screens::registerOpener(screens::kSecurity, [] { frmSecurity::showSecurity(); });
    screens::registerOpener(screens::kCompactDB, [] { modGeneral::CompactDB(); });
    screens::registerOpener(screens::kBackupDB, [] { frmBackRest::mnuFileBackupDB_Click(); });
    screens::registerOpener(screens::kRestoreDB, [] { frmBackRest::mnuFileRestoreDB_Click(); });
    // frmMain::instance() is evaluated at logon time, so registration can take place before the
    // main window exists.
    screens::setLogonOpener([] { return frmPassLogon::RunStartupLogon(frmMain::instance()); });
    // Compaction, restore and Preferences OK reach the home page and the settings through these.
    modGeneral::SetHomePageLoader([] {
        // The home page opens only after closeAll returns true; on false the windows are left as
        // closeAll left them. The result of openHome is dropped, so the hook's caller does not
        // learn whether it opened.
        if (unsavedtyping::closeAll()) (void)screens::openHome();
    });
    modGeneral::SetAppSettingsLoader([] { modGeneral::LoadAppSettings(); });
}
}  // namespace

// The shell comes last, after the area registrations have finished.
void registerAll() {
    contacts::registerWindows();
    appointments::registerWindows();
    tasks::registerWindows();
    calendar::registerWindows();
    projects::registerWindows();
    consultants::registerWindows();
    imports::registerWindows();
    home::registerWindows();
    registerShellWindows();
}

}  // namespace shell
