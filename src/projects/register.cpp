#include "projects/register.h"

#include "projects/projectscreens.h"

#include "contacts/lists/RecordWindow.h"
#include "foundation/modGeneral.h"
#include "widgets/lookups.h"
#include "projects/frmNewProject.h"
#include "projects/frmPrintProject.h"
#include "projects/frmProjEntry.h"
#include "projects/frmProjQry.h"
#include "projects/frmProjects.h"
#include "projects/frmSetRelProject.h"
#include "projects/frmSwtProject.h"
#include "projects/frmUserPrjFields.h"
#include "screens/screens.h"

namespace projects {

void registerWindows() {
    using namespace modGeneral;
    // Opened by the lists, the home page, the contact record's related projects and
    // the new-project and switch dialogs; a key other than 0 names the project.
    screens::registerKeyedOpener(screens::kProjectRecord, [](long key) { frmProjEntry::ShowRecord(key); });
    screens::registerRecordReadCheck(screens::kProjectRecord, [](long key, bool* gone) {
        return modProjects::ProjectReadable(key, "frmProjEntry.Form_Load", gone);
    });
    screens::registerKeyedOpener(screens::kSwtProject, [](long key) { frmSwtProject::Open(key); });
    screens::registerOpener(screens::kNewProject, [] { frmNewProject::Open(); });
    // The main window's Print command while a project record is shown.
    screens::registerKeyedOpener(screens::kPrintProject, [](long key) { frmPrintProject::ShowDialog(key); });
    screens::registerOpener(screens::kProjQry, [] { frmProjQry::ShowScreen(); });
    screens::registerOpener(screens::kProjects, [] { frmProjects::ShowScreen(); });
    screens::registerRecordOpener(screens::kUserPrjFields, [](RecordWindow* r) { frmUserPrjFields::Open(r); });
    // The contact record's "Add Related Project ...": the record's Shown As box
    // gives the name stored with the relation, and its related-project list reloads.
    screens::registerRecordOpener(screens::kRelateProject, [](RecordWindow* opener) {
        const RecordWindowLink record(opener);
        const long contact = record.key();
        frmSetRelProject::Open(
            contact, [record, contact] { return record ? record->ShownAsText() : ConvertContactName(contact, false); },
            [record] {
                if (record && screens::IsOpen(record->recordWidget())) record->LoadRelatedProjects();
            });
    });
}

}  // namespace projects
