/*
 * Hands the contact windows' entry points to the screens registry as small lambdas, so that code
 * which knows only screens can open a window, check a record or ask a question here. One call of
 * registerWindows does it all and opens no window itself: each lambda holds its call until it is
 * invoked. Openers for one record take its key, list and search windows do not, and the delete
 * calls take a type as well.
 */
#include "contacts/register.h"

#include "contacts/lists/frmContQry.h"
#include "contacts/lists/frmDelete.h"
#include "contacts/lists/frmNameSrchResult.h"
#include "contacts/lists/frmNames.h"
#include "contacts/lists/frmNewName.h"
#include "contacts/lists/frmSwtContact.h"
#include "contacts/lists/frmSwtContactLoad.h"
#include "contacts/record/frmContEntry.h"
#include "contacts/record/frmPrintContact.h"
#include "screens/screens.h"

namespace contacts {

// The asker below turns the dialog's number into a LinkChoice by a bare cast, so both enums must
// agree value by value; renumbering one alone stops the build here.
static_assert(int(screens::LinkChoice::Closed) == frmSwtContact::Closed &&
              int(screens::LinkChoice::LoadContact) == frmSwtContact::LoadContact &&
              int(screens::LinkChoice::Cancel) == frmSwtContact::Cancel &&
              int(screens::LinkChoice::Unlink) == frmSwtContact::Unlink);

void registerWindows() {
    screens::registerKeyedOpener(screens::kContactRecord, [](long key) { frmContEntry::ShowRecord(key); });
    screens::registerRecordReadCheck(screens::kContactRecord,
                                     [](long key, bool* gone) { return frmContEntry::ReadBeforeOpening(key, gone); });
    screens::setNameSearchResultsOpener([](const QString& term) { frmNameSrchResult::ShowResults(term); });
    screens::registerOpener(screens::kNewName, [] { frmNewName::ShowDialog(); });
    screens::registerOpener(screens::kNames, [] { frmNames::ShowScreen(); });
    screens::registerOpener(screens::kContQry, [] { frmContQry::ShowScreen(); });
    // The main window's Print command while a contact record is shown.
    screens::registerKeyedOpener(screens::kPrintContact, [](long key) { frmPrintContact::ShowDialog(key); });
    screens::setDeleteOpener([](int type, long key) { frmDelete::Open(type, key); });
    screens::setDeletedRecordCheck([](int type, long key) { return frmDelete::RecordDeleted(type, key); });
    // The consultant record's twins of the contact switcher's dialogs.
    screens::registerKeyedOpener(screens::kSwtConsultantLoad,
                                 [](long key) { frmSwtContactLoad::Open(frmSwtContactLoad::kConsultantSide, key); });
    // The same dialog serves both records; the side constant passed here makes it ask for the
    // consultant's.
    screens::setLinkChoiceAsker([](long key) {
        return screens::LinkChoice(frmSwtContact::Ask(frmSwtContact::kConsultantSide, key));
    });
}

}  // namespace contacts
