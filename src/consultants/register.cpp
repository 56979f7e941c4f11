/*
 * Enters the consultant windows in the screens registry, so that code elsewhere can open one by
 * its id without knowing its class. Registering only stores lambdas; no window is created until
 * one of them is called. The link searches differ from the other openers: they run through
 * runModal and return the key that was picked.
 */
#include "consultants/register.h"

#include <QPointer>

#include "consultants/frmConsUserFields.h"
#include "consultants/frmConsultantEntry.h"
#include "consultants/frmConsultants.h"
#include "consultants/frmNameDetailConsultant.h"
#include "consultants/modConsultantDialogs.h"
#include "consultants/frmNewConsultant.h"
#include "consultants/frmNewLinkConsultant.h"
#include "consultants/frmSelectGrpConsultant.h"
#include "consultants/frmSetPrefixConsultant.h"
#include "consultants/frmSettingConsultant.h"
#include "foundation/seams.h"
#include "screens/screens.h"
#include "widgets/modListLayout.h"

namespace consultants {

namespace {
// The link search and its pick list block until closed, owned by the main window;
// what they found comes back.
template <class Dialog>
long runModal() {
    // Comes first, before a dialog exists, so a refusal leaves nothing to clean up.
    RefuseModalWaitInsideWork("the consultant link search");
    // The main window owns the dialog and could destroy it during the wait. The QPointer then
    // turns null, the result is 0, and the delete below does nothing.
    QPointer<Dialog> d = new Dialog(modListLayout::MainWidget());
    d->setAttribute(Qt::WA_DeleteOnClose, false);  // read what it found first
    ExecModal(*d);
    const long result = d ? d->pickedKey() : 0;
    // Closing no longer deletes the dialog, so it has to be deleted here, after the key is read.
    delete d.data();
    return result;
}
}  // namespace

void registerWindows() {
    screens::registerKeyedOpener(screens::kConsultantRecord, [](long key) { frmConsultantEntry::ShowRecord(key); });
    screens::registerRecordReadCheck(screens::kConsultantRecord, [](long key, bool* gone) {
        // The result and *gone are passed on as they are; resetting the switcher is a side effect,
        // done only when the read failed and a record window exists.
        const bool read = modConsultantDialogs::ConsultantReadable(key, "frmConsultantEntry.Form_Load", gone);
        // A consultant picked in the shown record's switcher that is not loaded: it names the shown one again.
        if (frmConsultantEntry* shown = frmConsultantEntry::instance(); shown && !read) shown->ShowOwnNameInSwitcher();
        return read;
    });
    screens::registerOpener(screens::kConsultants, [] { frmConsultants::ShowScreen(); });
    screens::registerOpener(screens::kNewConsultant, [] { frmNewConsultant::ShowDialog(); });
    screens::registerLinkSearch(screens::kNewLinkConsultant, [] { return runModal<frmNewLinkConsultant>(); });
    screens::registerLinkSearch(screens::kNameSrchConsultResult, [] { return runModal<frmNameSrchConsultResult>(); });
    screens::registerRecordOpener(screens::kSettingConsultant, [](RecordWindow* r) { frmSettingConsultant::Open(r); });
    screens::registerRecordOpener(screens::kSelectGrpConsultant, [](RecordWindow* r) { frmSelectGrpConsultant::Open(r); });
    screens::registerRecordOpener(screens::kConsUserFields, [](RecordWindow* r) { frmConsUserFields::Open(r); });
    screens::registerRecordOpener(screens::kNameDetailConsultant,
                                  [](RecordWindow* r) { frmNameDetailConsultant::Open(r); });
    screens::registerRecordOpener(screens::kSetJobTitleConsultant,
                                  [](RecordWindow* r) { frmSetJobTitleConsultant::Open(r); });
}

}  // namespace consultants
