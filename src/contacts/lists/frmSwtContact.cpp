/*
 * Asks whether a linked contact should be loaded or unlinked, and waits for the answer. Ask runs
 * the dialog modally and opens the contact's record itself when Load is chosen; unlinking is left
 * to the caller, who learns of it from the returned choice. The contact and consultant sides
 * differ only in name, caption and tool tips.
 */
#include "contacts/lists/frmSwtContact.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "contacts/record/frmContEntry.h"
#include "widgets/lookups.h"
#include "foundation/modGeneral.h"
#include "foundation/unsavedtyping.h"
#include "foundation/recordset.h"
#include "foundation/seams.h"
#include "widgets/reportlist.h"
#include "screens/screens.h"
#include "foundation/modGeneral.h"

using namespace modGeneral;

const frmSwtContact::Side frmSwtContact::kContactSide{
    "frmSwtContact",
    "Linked contact",
    {"Displays the selected contact details.", "Return to contact details.", "Contact is unlinked from current contact."}};
const frmSwtContact::Side frmSwtContact::kConsultantSide{"frmSwtConsultant", "Linked Consultant", {"", "", ""}};

frmSwtContact::frmSwtContact(QWidget* parent) : frmSwtContact(kContactSide, parent) {}

frmSwtContact::frmSwtContact(const Side& side, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(side.name);
    setWindowTitle(side.caption);
    QFont f("Tahoma");
    f.setPointSizeF(8.25);
    setFont(f);
    // Twips turned into pixels at 15 to one: 5520 by 1005 becomes 368 by 67.
    setFixedSize(5520 / 15, 1005 / 15);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 4);
    lblQuestion = new QLabel("Would you like to load or unlink this contact information?", this);
    QFont bold = f;
    bold.setBold(true);
    lblQuestion->setFont(bold);
    lblQuestion->setAutoFillBackground(true);
    QPalette pal = lblQuestion->palette();
    pal.setColor(QPalette::Window, QColor(0xE6, 0xE3, 0xDE));
    lblQuestion->setPalette(pal);
    lay->addWidget(lblQuestion);
    auto* row = new QHBoxLayout();
    const char* captions[] = {"Load Contact", "&Cancel", "Unlink Contact"};
    for (int i = 0; i < 3; ++i) {
        cmdOpts[i] = new QPushButton(captions[i], this);
        cmdOpts[i]->setObjectName(QString("cmdOpts%1").arg(i));
        // The consultant side's texts are empty, which in Qt means no tool tip.
        cmdOpts[i]->setToolTip(side.tips[i]);
        // Otherwise a focused button would take over as the default, and Enter would no longer
        // mean Unlink.
        cmdOpts[i]->setAutoDefault(false);
        connect(cmdOpts[i], &QPushButton::clicked, this, [this, i] { cmdOpts_Click(i); });
    }
    // Left to right: Unlink, Load, Cancel. Enter means Unlink.
    for (int i : {2, 0, 1}) row->addWidget(cmdOpts[i]);
    cmdOpts[2]->setDefault(true);
    lay->addLayout(row);
    RegisterForm(this);
}

void frmSwtContact::cmdOpts_Click(int index) {
    // The choice is stored before the dialog ends, because Ask reads it as soon as the modal wait
    // returns.
    m_intChoice = index == 0 ? LoadContact : index == 1 ? Cancel : Unlink;
    if (index == 1)
        reject();
    else
        accept();
}

int frmSwtContact::Ask(long contID) { return Ask(kContactSide, contID); }

int frmSwtContact::Ask(const Side& side, long contID) {
    QWidget* owner = MainWindow() ? MainWindow()->mainWidget() : nullptr;
    RefuseModalWaitInsideWork("the load-or-unlink choice");
    // The owner may be destroyed during the modal wait and take the dialog with it. The pointer
    // then turns null, the answer counts as Closed, and the delete below does nothing.
    QPointer<frmSwtContact> dlg = new frmSwtContact(side, owner);
    dlg->m_lngContactID = contID;
    ExecModal(*dlg);  // Esc rejects without a button: the choice stays 0 unless Cancel was pressed
    const int choice = dlg ? dlg->m_intChoice : Closed;
    delete dlg.data();
    // A dialog holding typing may keep the shown screen (Cancel).
    // A contact that cannot be read (held, or deleted) leaves the screen as it is.
    if (choice == LoadContact && frmContEntry::ReadBeforeOpening(contID) && unsavedtyping::closeAll())
        (void)screens::openContactRecord(contID);
    return choice;
}
