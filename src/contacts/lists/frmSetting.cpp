/*
 * Writes the chosen setting to the Setting column of a contact or a project. The screen code in
 * g_strActiveForm picks the table, while the row's key comes from the record window that opened
 * the dialog, so the two have to agree.
 */
#include "contacts/lists/frmSetting.h"
#include "widgets/modListLayout.h"

#include "contacts/lists/modContactLists.h"
#include "foundation/modGeneral.h"

using namespace modGeneral;
using namespace modContactLists;
using namespace modListLayout;

namespace {
QPointer<frmSetting> g_instance;
const clsSetting::Texts kTexts = {"frmSetting", "Select Contact Setting"};
}  // namespace

frmSetting* frmSetting::instance() { return LiveDialog(g_instance); }

frmSetting* frmSetting::Open(RecordWindow* opener) {
    frmSetting* d = LiveDialogOrNew(g_instance, [&] { return new frmSetting(opener, MainWidget()); });
    // Renewed on every call, because a reused dialog would otherwise write to the record of its
    // earlier opener.
    d->m_opener = opener;
    ShowCentred(d);
    return d;
}

frmSetting::frmSetting(RecordWindow* opener, QWidget* parent) : clsSetting(kTexts, opener, parent) {}

// The record is the one the screen code names; on another screen OK writes nothing and stays.
bool frmSetting::PostEntry() {
    if (g_strActiveForm == "CEnt") return PostContactEntry();
    if (g_strActiveForm == "PEnt") return PostProjectEntry();
    return false;
}

// Names the same screen codes as PostEntry; a screen added to one belongs in the other too.
bool frmSetting::ReloadsOpener() const { return g_strActiveForm == "CEnt" || g_strActiveForm == "PEnt"; }

bool frmSetting::PostContactEntry() {
    return UpdateRecordField("SELECT * FROM Contacts WHERE ContID = ?", m_opener.key(), "Setting", m_strSetting,
                             "frmSetting.PostContactEntry", m_opener.get());
}

bool frmSetting::PostProjectEntry() {
    return UpdateRecordField("SELECT * FROM Projects WHERE ProjID = ?", m_opener.key(), "Setting", m_strSetting,
                             "frmSetting.PostProjectEntry", m_opener.get());
}
