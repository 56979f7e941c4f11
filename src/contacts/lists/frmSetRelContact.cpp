#include "contacts/lists/frmSetRelContact.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/modGeneral.h"
#include "foundation/seams.h"

using namespace modGeneral;

frmSetRelContact::frmSetRelContact(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("frmSetRelContact");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Add Related Contact");
    QFont f("Tahoma");
    f.setPointSizeF(8.25);
    setFont(f);
    QFont bold = f;
    bold.setBold(true);
    auto* lay = new QVBoxLayout(this);
    auto* head = new QLabel("All default Contacts listed", this);
    head->setFont(bold);
    lay->addWidget(head);
    lstContact = new QListWidget(this);
    lstContact->setObjectName("lstContact");
    lstContact->setFont(bold);
    lay->addWidget(lstContact, 1);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    lay->addWidget(line);
    auto* row = new QHBoxLayout();
    row->addStretch();
    cmdOpts[0] = new QPushButton("&OK", this);
    cmdOpts[1] = new QPushButton("&Cancel", this);
    for (int i = 0; i < 2; ++i) {
        cmdOpts[i]->setObjectName(QString("cmdOpts%1").arg(i));
        row->addWidget(cmdOpts[i]);
        connect(cmdOpts[i], &QPushButton::clicked, this, [this, i] { cmdOpts_Click(i); });
    }
    cmdOpts[0]->setDefault(true);
    lay->addLayout(row);
    setFixedSize(300, 330);
    // A pick by mouse or keyboard; the focus alone picks nothing.
    connect(lstContact, &QListWidget::itemSelectionChanged, this, [this] { lstContact_Click(); });
    RegisterForm(this);
}

frmSetRelContact::~frmSetRelContact() { Form_Unload(); }

frmSetRelContact* frmSetRelContact::Open(std::function<void()> reloadOpener) {
    QWidget* owner = MainWindow() ? MainWindow()->mainWidget() : nullptr;
    auto* dlg = new frmSetRelContact(owner);
    dlg->m_reloadOpener = std::move(reloadOpener);
    dlg->Form_Load();
    if (!dlg->m_blnLoaded) {
        dlg->close();
        return nullptr;
    }
    dlg->setModal(false);
    dlg->show();
    return dlg;
}

void frmSetRelContact::Form_Load() {
    try {
        m_rsRelateProject = g_dbLocal.openTable("RelateProject");
        if (!LoadContactList()) return;
        m_blnCancelled = false;
        m_blnLoaded = true;
    } catch (const std::exception& e) {
        LogErrors("frmSetRelContact.Form_Load", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
        m_blnLoaded = true;  // the dialog stays, as it was loaded so far
    }
}

bool frmSetRelContact::LoadContactList() {
    dao::Recordset rs = g_dbLocal.openRecordset(
        "SELECT ContID, Setting, ShownName FROM Contacts WHERE Setting = 'Default' ORDER BY ShownName");
    if (rs.eof()) {
        MsgBox("There are no Contacts entered to select.", vbOKOnly, kAppTitle);
        return false;
    }
    for (; !rs.eof(); rs.moveNext()) {
        if (rs.isNull("ContID") || rs.isNull("ShownName")) continue;
        auto* it = new QListWidgetItem(rs.text("ShownName"), lstContact);
        it->setData(Qt::UserRole, rs.toLong("ContID"));
    }
    return true;
}

void frmSetRelContact::lstContact_Click() {
    try {
        const auto sel = lstContact->selectedItems();
        if (!sel.isEmpty()) m_lngSelContID = long(sel.first()->data(Qt::UserRole).toLongLong());
    } catch (const std::exception& e) {
        LogErrors("frmSetRelContact.lstContact_Click", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred while selecting a Contact Name!\r\nSorry for the inconvenience", vbOKOnly,
               kAppTitle);
    }
}

void frmSetRelContact::cmdOpts_Click(int index) {
    if (index == 1) {
        m_blnCancelled = true;
        close();
        return;
    }
    if (m_lngSelContID == 0) {
        MsgBox("You must select a Contact from the list.", vbOKOnly, kAppTitle);
        return;
    }
    PostEntry();
}

void frmSetRelContact::PostEntry() {
    try {
        const auto sel = lstContact->selectedItems();
        const QListWidgetItem* it = sel.isEmpty() ? nullptr : sel.first();
        m_rsRelateProject.addNew();
        m_rsRelateProject.set("fkProjID", qlonglong(g_lngProjectID));
        m_rsRelateProject.set("fkContID", qlonglong(m_lngSelContID));
        m_rsRelateProject.set("ContShowName", it ? it->text() : QString());
        m_rsRelateProject.update();
        hide();
    } catch (const std::exception& e) {
        try {
            if (m_rsRelateProject.editing()) m_rsRelateProject.cancelUpdate();
        } catch (...) {
        }
        LogErrors("frmSetRelContact.PostEntry", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred while Posting this record!\r\nSorry for the inconvenience", vbOKOnly,
               kAppTitle);
    }
    close();
}

void frmSetRelContact::closeEvent(QCloseEvent* e) {
    Form_Unload();
    e->accept();
}

void frmSetRelContact::Form_Unload() {
    if (m_blnUnloaded) return;
    m_blnUnloaded = true;
    try {
        m_rsRelateProject.close();
    } catch (...) {
    }
    if (!m_blnCancelled && m_reloadOpener) m_reloadOpener();
}
