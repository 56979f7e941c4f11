#include "projects/frmSetRelProject.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include "contacts/lists/modContactLists.h"
#include "contacts/record/frmContEntry.h"
#include "contacts/twips.h"
#include "foundation/lookups.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "foundation/winutil.h"
#include "shell/screens.h"

using namespace modGeneral;

namespace {
QPointer<frmSetRelProject> g_instance;

// The contact record's "Add Related Project ...": the record's Shown As box
// gives the name stored with the relation, and its related-project list reloads.
const screens::Registration kOpener(screens::kRelateProject, [] {
    QPointer<frmContEntry> record = frmContEntry::instance();
    const long contact = g_lngContactID;
    frmSetRelProject::Open(
        [record, contact] { return record ? record->boxText(1) : ConvertContactName(contact, false); },
        [record] { screens::ReloadIfOpen(record, [](frmContEntry* r) { r->LoadRelatedProjects(); }); });
});

void etchedRule(QWidget* parent, double left, double top, double right) {
    auto* grey = new QFrame(parent);
    grey->setStyleSheet("background: #808080;");
    twips::place(grey, left, top, right - left, 15);
    auto* white = new QFrame(parent);
    white->setStyleSheet("background: white;");
    twips::place(white, left, top + 15, right - left, 30);
}
}  // namespace

frmSetRelProject::frmSetRelProject(QWidget* parent) : QDialog(parent) {
    setObjectName("frmSetRelProject");
    modContactLists::SetupDialog(this, "Add Related Project");
    QFont f("Tahoma");
    f.setPointSizeF(8.25);
    setFont(f);
    QFont bold = f;
    bold.setBold(true);
    setFixedSize(twips::px(3945), twips::px(4695));
    auto* head = new QLabel("All default Projects listed", this);
    head->setObjectName("Label1");
    head->setFont(bold);
    head->setAutoFillBackground(true);
    QPalette hp = head->palette();
    hp.setColor(QPalette::Window, QColor(VbColor(0x00DEE3E6)));
    head->setPalette(hp);
    twips::place(head, 75, 75, 3765, 240);
    lstProject = new QListWidget(this);
    lstProject->setObjectName("lstProject");
    lstProject->setFont(bold);
    twips::place(lstProject, 75, 375, 3765, 3375);
    etchedRule(this, 75, 3885, 3825);
    const char* captions[2] = {"&OK", "&Cancel"};
    for (int i = 0; i < 2; ++i) {
        cmdOpts[i] = new QPushButton(captions[i], this);
        cmdOpts[i]->setObjectName(QString("cmdOpts%1").arg(i));
        twips::place(cmdOpts[i], i == 0 ? 1200 : 2625, 4125, 1215, 390);
        connect(cmdOpts[i], &QPushButton::clicked, this, [this, i] { cmdOpts_Click(i); });
    }
    cmdOpts[0]->setDefault(true);
    // A pick by mouse or keyboard; the focus alone picks nothing.
    connect(lstProject, &QListWidget::itemSelectionChanged, this, [this] { lstProject_Click(); });
}

frmSetRelProject::~frmSetRelProject() { Form_Unload(); }

frmSetRelProject* frmSetRelProject::instance() {
    return g_instance && !g_instance->m_blnUnloaded ? g_instance.data() : nullptr;
}

frmSetRelProject* frmSetRelProject::Open(std::function<QString()> shownName, std::function<void()> reloadOpener) {
    if (frmSetRelProject* open = instance()) {
        modContactLists::ShowCentred(open);
        return open;
    }
    auto* dlg = new frmSetRelProject(modContactLists::MainWidget());
    dlg->m_shownName = std::move(shownName);
    dlg->m_reloadOpener = std::move(reloadOpener);
    dlg->Form_Load();
    if (!dlg->m_blnLoaded) {
        dlg->m_blnCancelled = true;  // nothing was offered: nothing to reload
        dlg->close();
        return nullptr;
    }
    g_instance = dlg;
    modContactLists::ShowCentred(dlg);
    return dlg;
}

void frmSetRelProject::Form_Load() {
    try {
        m_rsRelateProject = g_dbLocal.openTable("RelateProject");
        m_lngContactID = g_lngContactID;
        if (!LoadProjectList()) return;
        m_blnCancelled = false;
        m_blnLoaded = true;
    } catch (const std::exception& e) {
        LogErrors("frmSetRelProject.Form_Load", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
        m_blnLoaded = true;  // the dialog stays, as it was loaded so far
    }
}

// Every project, whatever its visibility; one without a name is not offered.
bool frmSetRelProject::LoadProjectList() {
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT ProjID, PName FROM Projects ORDER BY PName");
    if (rs.eof()) {
        MsgBox("There are no Projects entered to select.", vbOKOnly, kAppTitle);
        return false;
    }
    for (; !rs.eof(); rs.moveNext()) {
        if (rs.isNull("ProjID") || rs.isNull("PName")) continue;
        auto* it = new QListWidgetItem(rs.text("PName"), lstProject);
        it->setData(Qt::UserRole, rs.toLong("ProjID"));
    }
    return true;
}

void frmSetRelProject::lstProject_Click() {
    try {
        const auto sel = lstProject->selectedItems();
        if (!sel.isEmpty()) m_lngChosenProjID = long(sel.first()->data(Qt::UserRole).toLongLong());
    } catch (const std::exception& e) {
        LogErrors("frmSetRelProject.lstProject_Click", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred while selecting a Project Name!\nSorry for the inconvenience", vbOKOnly,
               kAppTitle);
    }
}

void frmSetRelProject::cmdOpts_Click(int index) {
    if (index == 1) {
        m_blnCancelled = true;
        close();
        return;
    }
    if (m_lngChosenProjID == 0) {
        MsgBox("You must select a Project from the list.", vbOKOnly, kAppTitle);
        return;
    }
    PostEntry();
}

void frmSetRelProject::PostEntry() {
    try {
        m_rsRelateProject.addNew();
        m_rsRelateProject.set("fkProjID", qlonglong(m_lngChosenProjID));
        m_rsRelateProject.set("fkContID", qlonglong(m_lngContactID));
        m_rsRelateProject.set("ContShowName", m_shownName ? m_shownName() : QString());
        m_rsRelateProject.update();
        hide();
    } catch (const std::exception& e) {
        try {
            if (m_rsRelateProject.editing()) m_rsRelateProject.cancelUpdate();
        } catch (...) {
        }
        LogErrors("frmSetRelProject.PostEntry", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred while Posting this record!\nSorry for the inconvenience", vbOKOnly,
               kAppTitle);
    }
    close();
}

void frmSetRelProject::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);  // not QDialog's, which would run reject()
    Form_Unload();
}

void frmSetRelProject::Form_Unload() {
    if (m_blnUnloaded) return;
    m_blnUnloaded = true;
    try {
        m_rsRelateProject.close();
    } catch (...) {
    }
    if (!m_blnCancelled && m_reloadOpener) m_reloadOpener();
}
