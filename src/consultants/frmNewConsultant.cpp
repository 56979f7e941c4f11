#include "consultants/frmNewConsultant.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "consultants/modConsultantDialogs.h"
#include "consultants/modConsultants.h"
#include "contacts/lists/contactnames.h"
#include "widgets/modListLayout.h"
#include "widgets/twips.h"
#include "foundation/clsNameParse.h"
#include "widgets/columnfit.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "foundation/unsavedtyping.h"
#include "widgets/winutil.h"
#include "screens/screens.h"

using namespace modGeneral;

namespace {
QPointer<frmNewConsultant> g_instance;
}  // namespace

frmNewConsultant::frmNewConsultant(QWidget* parent) : QDialog(parent) {
    setObjectName("frmNewConsultant");
    modListLayout::SetupDialog(this, "Setup New Consultant Name");
    setFixedSize(twips::px(4140), twips::px(1845));
    auto* band = new QLabel(" Name", this);
    QFont bold("Tahoma");
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    band->setFont(bold);
    band->setAutoFillBackground(true);
    QPalette p = band->palette();
    p.setColor(QPalette::Window, QColor(230, 227, 222));
    band->setPalette(p);
    twips::place(band, 60, 60, 4020, 255);
    txtName = new QLineEdit(this);
    txtName->setObjectName("txtName");
    columnfit::limit(txtName, 90);
    modAPI::FlatBorder(txtName);
    HighLightOnFocus(txtName);
    twips::place(txtName, 60, 390, 4020, 315);
    auto* example = modListLayout::NewExampleLabel(this, "Example : John Smith");
    twips::place(example, 60, 735, 4020, 240);
    cmdOpt[0] = new QPushButton("&Next >", this);
    cmdOpt[1] = new QPushButton("&Cancel", this);
    twips::place(cmdOpt[0], 1500, 1275, 1215, 390);
    twips::place(cmdOpt[1], 2865, 1275, 1215, 390);
    cmdOpt[0]->setDefault(true);
    for (int i = 0; i < 2; ++i) {
        cmdOpt[i]->setObjectName(QString("cmdOpt_%1").arg(i));
        connect(cmdOpt[i], &QPushButton::clicked, this, [this, i]() { cmdOpt_Click(i); });
    }
    // The key is taken as the row is written (see PostEntry).
    // Another command closing the windows: the typed name is stored as a consultant, without
    // opening it (the command goes on to its own screen).
    unsavedtyping::watch(this, "consultant", [this] {
        if (!ValidateEntry() || !TakeName() || !PostEntry()) return false;
        close();
        return true;
    });
}

frmNewConsultant* frmNewConsultant::instance() { return modListLayout::LiveDialog(g_instance); }

frmNewConsultant* frmNewConsultant::ShowDialog() {
    frmNewConsultant* d = modListLayout::LiveDialogOrNew(
        g_instance, [] { return new frmNewConsultant(modListLayout::MainWidget()); });
    modListLayout::ShowCentred(d);
    return d;
}

void frmNewConsultant::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    txtName->setFocus();
}

void frmNewConsultant::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);  // not QDialog's, which would run reject()
    m_blnUnloaded = true;
}

bool frmNewConsultant::ValidateEntry() {
    if (!txtName->text().isEmpty()) return true;
    MsgBox("You must enter a consultants name.", vbInformation | vbOKOnly, "Validate : Name Entry");
    txtName->setFocus();
    return false;
}

// The parser's job title, if it finds one, is not used.
bool frmNewConsultant::CollectNames(const QString& text) {
    try {
        clsNameParse parser;
        parser.ParseName(text);
        m_strPrefix = parser.Prefix();
        m_strFirst = parser.FirstName();
        m_strMiddle = parser.MiddleName();
        m_strLast = parser.LastName();
        m_strSuffix = parser.Suffix();
    } catch (const std::exception& e) {
        ReportError("frmNewConsultant.CollectNames", e, LogOnly());
    }
    if (m_strFirst.isEmpty() || m_strLast.isEmpty()) {
        MsgBox("Make sure you have entered a valid name.", vbOKOnly, kAppTitle);
        return false;
    }
    const ContactNames::Parts parts{m_strPrefix, m_strFirst, m_strMiddle, m_strLast, m_strSuffix};
    m_strFullName = ContactNames::FullName(parts);
    m_strShownName = ContactNames::ShownName(parts);
    return true;
}

void frmNewConsultant::cmdOpt_Click(int index) {
    try {
        if (index == 1) {
            close();
            return;
        }
        if (!ValidateEntry() || !TakeName()) return;
        // The new consultant's record closes every window: typing in another is offered for
        // saving before the consultant is stored, and Cancel keeps this dialog too.
        const unsavedtyping::Asked asked(this);
        if (!asked) return;
        if (!PostEntry()) return;
        hide();
        modConsultantDialogs::ShowConsultant(m_lngNewContID);  // closes every other window, this one included
        close();
    } catch (const std::exception& e) {
        ReportError("frmNewConsultant.cmdOpt_Click", e, Apology("An un-known error occurred!"));
    }
}

bool frmNewConsultant::TakeName() {
    m_strPrefix.clear();
    m_strFirst.clear();
    m_strMiddle.clear();
    m_strLast.clear();
    m_strSuffix.clear();
    return CollectNames(txtName->text());
}

// The consultant and its pick-list items are written together or not at all,
// so a failure leaves no half-made consultant and the dialog can try again.
bool frmNewConsultant::PostEntry() {
    try {
        m_lngNewContID = modConsultants::AddConsultant(
            g_dbLocal, {m_strPrefix, m_strFirst, m_strMiddle, m_strLast, m_strSuffix, m_strFullName, m_strShownName});
        return true;
    } catch (const std::exception& e) {
        ReportError("frmNewConsultant.PostEntry", e, Apology("An un-known error occurred while Posting the information!"));
        return false;
    }
}
