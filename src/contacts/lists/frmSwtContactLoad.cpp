#include "contacts/lists/frmSwtContactLoad.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "contacts/lists/modContactLists.h"
#include "contacts/lists/modRecordWindow.h"
#include "foundation/modGeneral.h"
#include "foundation/winutil.h"

using namespace modGeneral;
using namespace modContactLists;

namespace {
QPointer<frmSwtContactLoad> g_instance;
}

frmSwtContactLoad* frmSwtContactLoad::instance() { return LiveDialog(g_instance); }

frmSwtContactLoad* frmSwtContactLoad::Open(long contactId) {
    frmSwtContactLoad* d = LiveDialogOrNew(g_instance, [&] { return new frmSwtContactLoad(MainWidget()); });
    d->m_lngContactID = contactId;
    d->show();
    d->raise();
    d->activateWindow();
    return d;
}

frmSwtContactLoad::frmSwtContactLoad(QWidget* parent) : QDialog(parent) {
    setObjectName("frmSwtContactLoad");
    SetupDialog(this, "Load New Contact");
    setWindowFlag(Qt::Tool);
    resize(4065 / 15, 795 / 15);
    auto* vl = new QVBoxLayout(this);
    vl->setContentsMargins(0, 0, 4, 4);
    auto* lbl = new QLabel("Would you like to load this contact information?", this);
    lbl->setObjectName("Label1");
    QFont f("Tahoma", 8);
    f.setBold(true);
    lbl->setFont(f);
    lbl->setAutoFillBackground(true);
    QPalette p = lbl->palette();
    p.setColor(QPalette::Window, QColor(VbColor(0xDEE3E6)));
    lbl->setPalette(p);
    vl->addWidget(lbl);
    vl->addLayout(NewOkCancelRow(this, cmdOpts, [this](int i) { cmdOpts_Click(i); }));
    m_blnLoadContact = false;
}

void frmSwtContactLoad::cmdOpts_Click(int index) {
    m_blnLoadContact = index == 0;
    close();
}

// Form_Unload: OK closes every window and opens the picked contact.
void frmSwtContactLoad::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);  // not QDialog's, which would run reject()
    m_blnUnloaded = true;
    if (!m_blnLoadContact) return;
    m_blnLoadContact = false;
    try {
        const long id = m_lngContactID;
        UnloadAllForms();
        g_lngContactID = id;
        modRecordWindow::OpenContactRecord();
    } catch (const std::exception& ex) {
        LogErrors("frmSwtContactLoad.Form_Unload", ErrNumber(ex), ErrDescription(ex));
    }
}
