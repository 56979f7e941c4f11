#include "contacts/lists/frmAddGroup.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "contacts/lists/frmSelectGrp.h"
#include "contacts/lists/modContactLists.h"
#include "foundation/modGeneral.h"
#include "foundation/winutil.h"
#include "foundation/seams.h"

using namespace modGeneral;
using namespace modContactLists;

namespace {
QPointer<frmAddGroup> g_instance;
}

frmAddGroup* frmAddGroup::instance() { return LiveDialog(g_instance); }

frmAddGroup* frmAddGroup::Open(frmSelectGrp* picker) {
    frmAddGroup* d = LiveDialogOrNew(g_instance, [&] { return new frmAddGroup(picker); });
    ShowCentred(d);
    d->Text1->setFocus();
    return d;
}

frmAddGroup::frmAddGroup(frmSelectGrp* picker) : QDialog(picker), m_picker(picker) {
    setObjectName("frmAddGroup");
    SetupDialog(this, "Add Group Listing");
    auto* vl = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Group:", this));
    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    Text1->setMaxLength(100);
    Text1->setMinimumWidth(220);
    modAPI::FlatBorder(Text1);
    HighLightOnFocus(Text1);
    row->addWidget(Text1, 1);
    vl->addLayout(row);
    vl->addWidget(NewExampleLabel(this, "Example : Summer Mailing"));
    vl->addLayout(NewOkCancelRow(this, cmdOpts, [this](int i) { cmdOpts_Click(i); }));
    Form_Load();
}

void frmAddGroup::Form_Load() {
    try {
        m_rsLookup = g_dbLocal.openTable("Lookup");
    } catch (const std::exception& e) {
        LogErrors("frmAddGroup.Form_Load", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

void frmAddGroup::cmdOpts_Click(int index) {
    try {
        if (index == 0) {
            if (ValidateEntry()) PostEntry();
        } else if (index == 1) {
            close();
        }
    } catch (const std::exception& e) {
        LogErrors("frmAddGroup.cmdOpts_Click", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred!\nSorry for the inconvenience", vbOKOnly, kAppTitle);
    }
}

bool frmAddGroup::ValidateEntry() {
    if (!Text1->text().isEmpty()) return true;
    MsgBox("You Must Enter An Group Description", vbInformation | vbOKOnly, "Validate : Group Description");
    Text1->setFocus();
    return false;
}

void frmAddGroup::PostEntry() {
    try {
        if (!m_rsLookup.isOpen()) m_rsLookup = g_dbLocal.openTable("Lookup");
        m_rsLookup.addNew();
        m_rsLookup.set("ItemID", QString("GRP"));
        m_rsLookup.set("Description", Text1->text());
        m_rsLookup.update();
    } catch (const std::exception& e) {
        try { m_rsLookup.cancelUpdate(); } catch (...) {}
        LogErrors("frmAddGroup.PostEntry", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
        return;
    }
    hide();
    if (m_picker) m_picker->InitializeScreen();
    close();
}

void frmAddGroup::closeEvent(QCloseEvent* e) {
    try {
        if (m_rsLookup.isOpen()) m_rsLookup.close();
    } catch (const std::exception& ex) {
        LogErrors("frmAddGroup.Form_Unload", ErrNumber(ex), ErrDescription(ex));
    }
    QWidget::closeEvent(e);  // not QDialog's, which would run reject()
    m_blnUnloaded = true;
}
