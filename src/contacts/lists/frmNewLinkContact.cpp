#include "contacts/lists/frmNewLinkContact.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/modGeneral.h"
#include "foundation/seams.h"

using namespace modGeneral;

frmNewLinkContact::frmNewLinkContact(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("frmNewLinkContact");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Search Contact Person");
    QFont f("Tahoma");
    f.setPointSizeF(8.25);
    setFont(f);
    QFont bold = f;
    bold.setBold(true);

    auto* lay = new QVBoxLayout(this);
    auto* head = new QLabel(" Name", this);
    head->setFont(bold);
    txtName = new QLineEdit(this);
    txtName->setObjectName("txtName");
    txtName->setMaxLength(90);
    txtName->setToolTip("Enter the name of the contact person (Format: Lastname, Firstname)");
    auto* example = new QLabel("Smith, John (Format: Lastname, Firstname)", this);
    example->setStyleSheet("color: #800000;");
    QFont small = f;
    small.setPointSizeF(7);
    example->setFont(small);
    lay->addWidget(head);
    lay->addWidget(txtName);
    lay->addWidget(example);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cmdOpt[0] = new QPushButton("&Search", this);
    cmdOpt[1] = new QPushButton("&Cancel", this);
    for (int i = 0; i < 2; ++i) {
        cmdOpt[i]->setObjectName(QString("cmdOpt%1").arg(i));
        buttons->addWidget(cmdOpt[i]);
        connect(cmdOpt[i], &QPushButton::clicked, this, [this, i] { cmdOpt_Click(i); });
    }
    cmdOpt[0]->setDefault(true);  // Enter in the name box presses it: one search
    lay->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(330, 0)));
    RegisterForm(this);
}

void frmNewLinkContact::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    txtName->setFocus();
}

void frmNewLinkContact::cmdOpt_Click(int index) {
    if (index == 1) {
        reject();  // Esc and the close box end here too: g_lngRelContactID stays 0
        return;
    }
    if (!txtName->text().isEmpty()) GetNamesList();
}

void frmNewLinkContact::GetNamesList() {
    const QString text = txtName->text();
    if (text.isEmpty()) return;
    try {
        // The typed text is bound, never spliced: apostrophes and the like need no escaping.
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT ContID, ShownName, JobTitle FROM Contacts WHERE ShownName LIKE ?", {text + "*"});
        g_strNameSearchSQL = text;
        g_lngRelContactID = 0;
        const int n = rs.recordCount();
        if (n == 0)
            MsgBox("No names match your criteria.", vbOKOnly, kAppTitle);
        else if (n == 1)
            g_lngRelContactID = long(rs.toLong("ContID"));
        else
            g_lngRelContactID = -1;
        rs.close();
        accept();
    } catch (const std::exception& e) {
        LogErrors("frmNewLinkContact.GetNamesList", ErrNumber(e), ErrDescription(e));
    }
}
