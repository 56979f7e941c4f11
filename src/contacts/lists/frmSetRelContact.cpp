/*
 * Offers the contacts whose setting is "Default", sorted by shown name, and relates the picked one
 * to a project. The shared clsRelatePick does the loading and posting from the queries and
 * messages in kSide; this class builds the window and tells it through relation() which keys to
 * join.
 */
#include "contacts/lists/frmSetRelContact.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/modListLayout.h"
#include "foundation/modGeneral.h"

using namespace modGeneral;

namespace {
const clsRelatePick::Side kSide = {
    "frmSetRelContact",
    "SELECT ContID, Setting, ShownName FROM Contacts WHERE Setting = 'Default' ORDER BY ShownName",
    "ContID",
    "ShownName",
    "There are no Contacts entered to select.",
    "You must select a Contact from the list.",
    "An un-known error occurred while selecting a Contact Name!",
    "An un-known error occurred while Posting this record!",
    "\r\n"};
}  // namespace

frmSetRelContact::frmSetRelContact(QWidget* parent)
    : clsRelatePick(kSide, m_lngSelContID, parent,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    const QFont bold = modListLayout::SetupFixedDialog(this, "frmSetRelContact", "Add Related Contact");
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
    }
    lay->addLayout(row);
    setFixedSize(300, 330);
    // The list has to exist before it is handed to the base class.
    attach(lstContact);
    RegisterForm(this);
}

// The project key and the refresh callback are set before Form_Load, so that both are in place for
// whatever the base class does from then on.
frmSetRelContact* frmSetRelContact::Open(long projectKey, std::function<void()> reloadOpener) {
    QWidget* owner = MainWindow() ? MainWindow()->mainWidget() : nullptr;
    auto* dlg = new frmSetRelContact(owner);
    dlg->m_lngProjectID = projectKey;
    dlg->m_reloadOpener = std::move(reloadOpener);
    dlg->Form_Load(nullptr);
    // With nothing loaded the dialog is closed without being shown, and the caller must be ready
    // for the null result.
    if (!dlg->m_blnLoaded) {
        dlg->close();
        return nullptr;
    }
    dlg->setModal(false);
    dlg->show();
    return dlg;
}

// Joins the project to the contact key held at the moment of the call, so it makes sense only once
// a contact is picked.
clsRelatePick::Relation frmSetRelContact::relation(const QString& pickedText) const {
    return {m_lngProjectID, m_lngSelContID, pickedText};
}
