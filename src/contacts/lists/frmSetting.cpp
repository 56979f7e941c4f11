#include "contacts/lists/frmSetting.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "contacts/lists/modContactLists.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"

using namespace modGeneral;
using namespace modContactLists;

namespace {
QPointer<frmSetting> g_instance;
const char* kValues[3] = {"Hidden", "Default", "Private"};
}  // namespace

frmSetting* frmSetting::instance() { return LiveDialog(g_instance); }

frmSetting* frmSetting::Open(RecordWindow* opener) {
    frmSetting* d = LiveDialogOrNew(g_instance, [&] { return new frmSetting(opener, MainWidget()); });
    d->m_opener = opener;
    ShowCentred(d);
    return d;
}

frmSetting::frmSetting(RecordWindow* opener, QWidget* parent) : QDialog(parent), m_opener(opener) {
    setObjectName("frmSetting");
    SetupDialog(this, "Select Contact Setting");
    auto* vl = new QVBoxLayout(this);
    vl->addWidget(NewDialogBanner(this, " Select the desired show/hide setting"));
    const char* captions[3] = {"Hide in the drop-down Name Lists", "Show as Favorite (Default)", "Mark as Private"};
    for (int i = 0; i < 3; ++i) {
        optSet[i] = new QRadioButton(captions[i], this);
        optSet[i]->setObjectName(QString("optSet_%1").arg(i));
        vl->addWidget(optSet[i]);
        connect(optSet[i], &QRadioButton::clicked, this, [this, i]() { optSet_Click(i); });
    }
    optSet[1]->setChecked(true);
    vl->addLayout(NewOkCancelRow(this, cmdOpts, [this](int i) { cmdOpts_Click(i); }));
    Form_Load();
}

void frmSetting::Form_Load() {
    try {
        m_strSetting = "Default";
        m_blnCancelled = false;
    } catch (const std::exception& e) {
        LogErrors("frmSetting.Form_Load", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

void frmSetting::optSet_Click(int index) {
    if (index >= 0 && index < 3) m_strSetting = kValues[index];
}

void frmSetting::cmdOpts_Click(int index) {
    try {
        if (index == 0) {
            if (g_strActiveForm == "CEnt") PostContactEntry();
            else if (g_strActiveForm == "PEnt") PostProjectEntry();
        } else if (index == 1) {
            m_blnCancelled = true;
            close();
        }
    } catch (const std::exception& e) {
        LogErrors("frmSetting.cmdOpts_Click", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred!\nSorry for the inconvenience", vbOKOnly, kAppTitle);
    }
}

void frmSetting::PostContactEntry() {
    if (!UpdateRecordField("SELECT * FROM Contacts WHERE ContID = ?", g_lngContactID, "Setting", m_strSetting,
                           "frmSetting.PostContactEntry"))
        return;
    hide();
    close();
}

void frmSetting::PostProjectEntry() {
    if (!UpdateRecordField("SELECT * FROM Projects WHERE ProjID = ?", g_lngProjectID, "Setting", m_strSetting,
                           "frmSetting.PostProjectEntry"))
        return;
    hide();
    close();
}

// Form_Unload: unless cancelled, the record window that opened the dialog
// shows the record again (only while it is still open).
void frmSetting::closeEvent(QCloseEvent* e) {
    if (!m_blnCancelled) {
        try {
            if (g_strActiveForm == "CEnt" || g_strActiveForm == "PEnt")
                if (RecordWindow* r = m_opener.get()) r->LoadMainInfo();
        } catch (const std::exception& ex) {
            LogErrors("frmSetting.Form_Unload", ErrNumber(ex), ErrDescription(ex));
        }
    }
    QWidget::closeEvent(e);  // not QDialog's, which would run reject()
    m_blnUnloaded = true;
}
