/*
 * Opens the consultant form of the shared setting dialog and stores the chosen setting in the
 * consultant's row. Open checks first that the record's consultant can be read, then reuses or
 * builds the one window and links it to that record. The base class runs the choice and calls
 * PostEntry for the write.
 */
#include "consultants/frmSettingConsultant.h"
#include "widgets/modListLayout.h"

#include <QPointer>

#include "consultants/modConsultantDialogs.h"
#include "contacts/lists/modContactLists.h"
#include "foundation/modGeneral.h"
#include "screens/screens.h"

using namespace modGeneral;
using namespace modContactLists;
using namespace modListLayout;

namespace {
QPointer<frmSettingConsultant> g_instance;
const clsSetting::Texts kTexts = {"frmSettingConsultant", "Select Consultant Setting"};
}  // namespace

frmSettingConsultant* frmSettingConsultant::instance() { return LiveDialog(g_instance); }

frmSettingConsultant* frmSettingConsultant::Open(RecordWindow* opener) {
    // A consultant that cannot be read has nothing true to show, and OK would write blanks.
    if (!opener || !modConsultantDialogs::ConsultantReadable(opener->recordKey(), "frmSettingConsultant.Form_Load")) return nullptr;
    // Reached only after the check, so a refused call returns null and leaves a dialog that is
    // already open untouched.
    frmSettingConsultant* d =
        LiveDialogOrNew(g_instance, [&] { return new frmSettingConsultant(opener, MainWidget()); });
    d->m_opener = opener;
    ShowCentred(d);
    return d;
}

frmSettingConsultant::frmSettingConsultant(RecordWindow* opener, QWidget* parent)
    : clsSetting(kTexts, opener, parent) {}

// PostContactEntry: the shown consultant's row.
bool frmSettingConsultant::PostEntry() {
    // The key comes from the opener link set in Open, so a reused dialog writes to the consultant
    // of its latest opener.
    return UpdateRecordField("SELECT * FROM Consultants WHERE ContID = ?", m_opener.key(), "Setting", m_strSetting,
                             "frmSettingConsultant.PostContactEntry");
}
