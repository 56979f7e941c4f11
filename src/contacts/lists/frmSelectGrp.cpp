#include "contacts/lists/frmSelectGrp.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "contacts/lists/frmAddGroup.h"
#include "contacts/lists/modContactLists.h"
#include "foundation/modGeneral.h"
#include "foundation/winutil.h"
#include "foundation/seams.h"

using namespace modGeneral;
using namespace modContactLists;

namespace {
QPointer<frmSelectGrp> g_instance;
}

frmSelectGrp* frmSelectGrp::instance() { return LiveDialog(g_instance); }

frmSelectGrp* frmSelectGrp::Open(RecordWindow* opener) {
    frmSelectGrp* d = LiveDialogOrNew(g_instance, [&] { return new frmSelectGrp(opener, MainWidget()); });
    d->m_opener = opener;
    ShowCentred(d);
    return d;
}

frmSelectGrp::frmSelectGrp(RecordWindow* opener, QWidget* parent) : QDialog(parent), m_opener(opener) {
    setObjectName("frmSelectGrp");
    SetupDialog(this, "Select Group(s)");
    auto* vl = new QVBoxLayout(this);
    auto* banner = new QLabel("Click to select groups to assign", this);
    QFont f = banner->font();
    f.setBold(true);
    banner->setFont(f);
    vl->addWidget(banner);
    auto* hl = new QHBoxLayout;
    lstGroup = new QListWidget(this);
    lstGroup->setObjectName("lstGroup");
    lstGroup->setMinimumSize(220, 200);
    modAPI::FlatBorder(lstGroup);
    hl->addWidget(lstGroup, 1);
    auto* buttons = new QVBoxLayout;
    const char* captions[4] = {"&New ...", "&Remove", "&OK", "&Cancel"};
    for (int i = 0; i < 4; ++i) {
        cmdOpts[i] = new QPushButton(captions[i], this);
        cmdOpts[i]->setAutoDefault(false);
        buttons->addWidget(cmdOpts[i]);
        connect(cmdOpts[i], &QPushButton::clicked, this, [this, i]() { cmdOpts_Click(i); });
    }
    buttons->addStretch(1);
    cmdOpts[1]->setEnabled(false);
    cmdOpts[2]->setDefault(true);
    hl->addLayout(buttons);
    vl->addLayout(hl);
    connect(lstGroup, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { lstGroup_Click(); });
    Form_Load();
}

// The picker opens with the contact's present groups ticked, so that OK keeps
// them unless they are unticked.
void frmSelectGrp::Form_Load() {
    try {
        m_lngContactID = g_lngContactID;
        QStringList present;
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT [Group] FROM Contacts WHERE ContID = ?",
                                                    {qlonglong(m_lngContactID)});
        if (!rs.eof() && !rs.isNull("Group"))
            for (const QString& g : rs.text("Group").split(',', Qt::SkipEmptyParts)) present << g;
        rs.close();
        LoadAllGroups(present);
        m_blnCancelled = false;
    } catch (const std::exception& e) {
        LogErrors("frmSelectGrp.Form_Load", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

void frmSelectGrp::InitializeScreen() {
    try {
        LoadAllGroups(TickedGroups());
    } catch (const std::exception& e) {
        LogErrors("frmSelectGrp.InitializeScreen", ErrNumber(e), ErrDescription(e));
    }
}

QStringList frmSelectGrp::TickedGroups() const {
    QStringList out;
    for (int i = 0; i < lstGroup->count(); ++i)
        if (lstGroup->item(i)->checkState() == Qt::Checked) out << lstGroup->item(i)->text();
    return out;
}

// The "GRP" items in alphabetical order. A ticked group that the pick list no
// longer holds (deleted since it was given) is listed too, so it is not lost.
void frmSelectGrp::LoadAllGroups(const QStringList& ticked) {
    try {
        QStringList names;
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT ItemID, Description FROM Lookup WHERE ItemID = 'GRP'");
        for (; !rs.eof(); rs.moveNext())
            if (!rs.isNull("Description")) names << rs.text("Description");
        rs.close();
        for (const QString& t : ticked)
            if (!names.contains(t)) names << t;
        std::stable_sort(names.begin(), names.end(),
                         [](const QString& a, const QString& b) { return dao::compareText(a, b) < 0; });
        lstGroup->clear();
        QStringList toTick = ticked;
        for (const QString& n : names) {
            auto* item = new QListWidgetItem(n, lstGroup);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            // A group listed twice is ticked once for each time it was ticked.
            const int at = toTick.indexOf(n);
            if (at >= 0) toTick.removeAt(at);
            item->setCheckState(at >= 0 ? Qt::Checked : Qt::Unchecked);
        }
        cmdOpts[1]->setEnabled(false);
    } catch (const std::exception& e) {
        LogErrors("frmSelectGrp.LoadAllGroups", ErrNumber(e), ErrDescription(e));
    }
}

void frmSelectGrp::lstGroup_Click() { cmdOpts[1]->setEnabled(true); }

void frmSelectGrp::cmdOpts_Click(int index) {
    try {
        switch (index) {
        case 0: frmAddGroup::Open(this); break;
        case 1: DeleteGroup(); break;
        case 2:
            GetString();
            UpdateContactRecord();
            break;
        case 3:
            m_blnCancelled = true;
            close();
            break;
        default: break;
        }
    } catch (const std::exception& e) {
        LogErrors("frmSelectGrp.cmdOpts_Click", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred!\nSorry for the inconvenience", vbOKOnly, kAppTitle);
    }
}

void frmSelectGrp::GetString() {
    try {
        m_strGroups = TickedGroups().join(',');
    } catch (const std::exception& e) {
        LogErrors("frmSelectGrp.GetString", ErrNumber(e), ErrDescription(e));
    }
}

void frmSelectGrp::UpdateContactRecord() {
    if (m_strGroups.isEmpty()) {
        MsgBox("You must select at least one item from the list.", vbOKOnly, kAppTitle);
        return;
    }
    if (!UpdateRecordField("SELECT * FROM Contacts WHERE ContID = ?", m_lngContactID, "Group", m_strGroups,
                           "frmSelectGrp.UpdateContactRecord"))
        return;
    hide();
    close();
}

void frmSelectGrp::DeleteGroup() {
    try {
        QListWidgetItem* item = lstGroup->currentItem();
        if (!item) return;
        const QString group = item->text();
        if (MsgBox("Are you sure you want to Delete \n" + group + " as one of the Contact Groups?",
                   vbQuestion | vbYesNo, "Warning : Deleting Group") != vbYes)
            return;
        g_dbLocal.execute("DELETE * FROM Lookup WHERE ItemID = 'GRP' AND Description = ?", {group});
        // The group leaves the list, and so its tick.
        QStringList ticked = TickedGroups();
        ticked.removeAll(group);
        LoadAllGroups(ticked);
    } catch (const std::exception& e) {
        LogErrors("frmSelectGrp.DeleteGroup", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred while Deleting the group record!\nSorry for the inconvenience", vbOKOnly,
               kAppTitle);
    }
}

// Form_Unload: OK and the close box reload the record window's profile.
void frmSelectGrp::closeEvent(QCloseEvent* e) {
    if (!m_blnCancelled) {
        try {
            if (RecordWindow* r = m_opener.get()) r->LoadMainInfo();
        } catch (const std::exception& ex) {
            LogErrors("frmSelectGrp.Form_Unload", ErrNumber(ex), ErrDescription(ex));
        }
    }
    if (auto* add = frmAddGroup::instance()) add->close();
    QWidget::closeEvent(e);  // not QDialog's, which would run reject()
    m_blnUnloaded = true;
}
