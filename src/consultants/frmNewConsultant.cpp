#include "consultants/frmNewConsultant.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "consultants/modConsultantDialogs.h"
#include "contacts/lists/contactnames.h"
#include "widgets/modListLayout.h"
#include "widgets/twips.h"
#include "foundation/clsNameParse.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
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
    txtName->setMaxLength(90);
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
    Form_Load();
}

frmNewConsultant* frmNewConsultant::instance() { return modListLayout::LiveDialog(g_instance); }

frmNewConsultant* frmNewConsultant::ShowDialog() {
    frmNewConsultant* d = modListLayout::LiveDialogOrNew(
        g_instance, [] { return new frmNewConsultant(modListLayout::MainWidget()); });
    modListLayout::ShowCentred(d);
    return d;
}

void frmNewConsultant::Form_Load() {
    try {
        m_rsConsultants = g_dbLocal.openTable("Consultants");
        // The key is taken as the row is written (see PostEntry).
    } catch (const std::exception& e) {
        LogErrors("frmNewConsultant.Form_Load", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

void frmNewConsultant::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    txtName->setFocus();
}

void frmNewConsultant::closeEvent(QCloseEvent* e) {
    try {
        if (m_rsConsultants.isOpen()) m_rsConsultants.close();
    } catch (const std::exception& ex) {
        LogErrors("frmNewConsultant.Form_Unload", ErrNumber(ex), ErrDescription(ex));
    }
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
        LogErrors("frmNewConsultant.CollectNames", ErrNumber(e), ErrDescription(e));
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
        if (!ValidateEntry()) return;
        m_strPrefix.clear();
        m_strFirst.clear();
        m_strMiddle.clear();
        m_strLast.clear();
        m_strSuffix.clear();
        if (!CollectNames(txtName->text())) return;
        if (!PostEntry()) return;
        hide();
        modConsultantDialogs::ShowConsultant(m_lngNewContID);  // closes every other window, this one included
        close();
    } catch (const std::exception& e) {
        LogErrors("frmNewConsultant.cmdOpt_Click", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred!\nSorry for the inconvenience", vbOKOnly, kAppTitle);
    }
}

// The consultant and its pick-list items are written together or not at all,
// so a failure leaves no half-made consultant and the dialog can try again.
bool frmNewConsultant::PostEntry() {
    try {
        dao::Transaction trans(g_dbLocal);
        m_lngNewContID = modConsultantDialogs::NewConsultantKey();
        m_rsConsultants.addNew();
        m_rsConsultants.set("ContID", qlonglong(m_lngNewContID));
        m_rsConsultants.set("Setting", "Default");
        auto put = [this](const char* col, const QString& v) {
            if (!v.isEmpty()) m_rsConsultants.set(col, v);
        };
        put("FullName", m_strFullName);
        put("ShownName", m_strShownName);
        put("Prefix", m_strPrefix);
        put("FName", m_strFirst);
        put("Middle", m_strMiddle);
        put("LName", m_strLast);
        put("Suffix", m_strSuffix);
        m_rsConsultants.update();
        if (!m_strPrefix.isEmpty()) AddLookupItem("PRE", m_strPrefix);
        if (!m_strSuffix.isEmpty()) AddLookupItem("SUFF", m_strSuffix);
        trans.commit();
        g_lngConsultantID = m_lngNewContID;
        return true;
    } catch (const std::exception& e) {
        m_rsConsultants.abandonEdit();
        LogErrors("frmNewConsultant.PostEntry", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred while Posting the information!\nSorry for the inconvenience", vbOKOnly,
               kAppTitle);
        return false;
    }
}

void frmNewConsultant::AddLookupItem(const QString& kind, const QString& text) {
    dao::Recordset rs = g_dbLocal.openRecordset(
        "SELECT ItemID, Description FROM Lookup WHERE ItemID = ? AND Description = ?", {kind, text});
    const bool exists = !rs.eof();
    rs.close();
    if (exists) return;
    dao::Recordset tbl = g_dbLocal.openTable("Lookup");
    tbl.addNew();
    tbl.set("ItemID", kind);
    tbl.set("Description", text);
    tbl.update();
    tbl.close();
}
