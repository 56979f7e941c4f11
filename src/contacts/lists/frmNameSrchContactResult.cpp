#include "contacts/lists/frmNameSrchContactResult.h"

#include <QLabel>
#include <QVBoxLayout>

#include "foundation/modGeneral.h"
#include "foundation/seams.h"

using namespace modGeneral;

frmNameSrchContactResult::frmNameSrchContactResult(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint) {
    setObjectName("frmNameSrchContactResult");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Name Search Results");
    QFont f("Tahoma");
    f.setPointSizeF(8.25);
    setFont(f);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(1, 0, 1, 1);
    lay->setSpacing(1);
    picBanner = new QWidget(this);
    picBanner->setFixedHeight(465 / 15);
    picBanner->setAutoFillBackground(true);
    QPalette pal = picBanner->palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0x00, 0xC0));
    picBanner->setPalette(pal);
    lblBanner = new QLabel(" Results for Entered Name Search", picBanner);
    QFont bold = f;
    bold.setBold(true);
    lblBanner->setFont(bold);
    lblBanner->setStyleSheet("color: white; background: transparent;");
    lblBanner->move(28, 8);
    lay->addWidget(picBanner);
    lvResult = new ReportList(this);
    lvResult->setObjectName("lvResult");
    lvResult->setStripeColor(QColor(0xE5, 0xDF, 0xED));  // the swatch &HEDDFE5
    for (const char* h : {"Name", "Job Title", "Phone", "E-Mail", "Address", "City", "St.", "ZIP"})
        lvResult->addColumn(h, 1500);
    lay->addWidget(lvResult, 1);
    connect(lvResult, &QTreeWidget::itemClicked, this, [this] { lvResult_Click(); });
    RegisterForm(this);
    Form_Load();
    setWindowState(windowState() | Qt::WindowMaximized);
}

void frmNameSrchContactResult::Form_Load() {
    try {
        SetBusyCursor(true);
        ShowStatus(" Loading Name Search Results", true);
        LoadContactInfo();
        // The record window stays the current screen: its screen code and the status strip stay.
        lvResult->finishFill();
        SetBusyCursor(false);
    } catch (const std::exception& e) {
        LogErrors("frmNameSrchContactResult.Form_Load", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
        ShowStatus(QString(), false);
    }
}

void frmNameSrchContactResult::LoadContactInfo() {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT ContID, ShownName, JobTitle FROM Contacts WHERE ShownName LIKE ?", {g_strNameSearchSQL + "*"});
        lvResult->clearRows();
        const int n = rs.recordCount();
        for (; !rs.eof(); rs.moveNext()) {
            const long id = long(rs.toLong("ContID"));
            const int row = lvResult->addRow(ReportList::idKey(id), {rs.text("ShownName"), rs.text("JobTitle"),
                                                                     GetPhoneNum(id), GetEMail(id)});
            dao::Recordset ad = g_dbLocal.openRecordset(
                "SELECT fkContID, fkLookup, Street, City, State, Zip FROM CAddress WHERE fkContID = ? AND fkLookup = 'Home'",
                {qlonglong(id)});
            for (; !ad.eof(); ad.moveNext()) {
                int col = 4;
                for (const char* c : {"Street", "City", "State", "Zip"}) {
                    if (!ad.isNull(c)) lvResult->setCell(row, col, ad.text(c));
                    ++col;
                }
            }
        }
        ShowStatus("Found: " + QString::number(n) + " Records", false);
    } catch (const std::exception& e) {
        LogErrors("frmNameSrchContactResult.LoadContactInfo", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

void frmNameSrchContactResult::lvResult_Click() {
    try {
        if (lvResult->currentRow() < 0) {
            MsgBox("There is nothing from the list to select", vbOKOnly, kAppTitle);
            return;
        }
        g_lngRelContactID = long(ReportList::idOf(lvResult->currentKey()));
        accept();
    } catch (const std::exception& e) {
        LogErrors("frmNameSrchContactResult.lvResult_Click", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred while opening the Contacts screen!\r\nSorry for the inconvenience", vbOKOnly,
               kAppTitle);
    }
}

void frmNameSrchContactResult::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    const int w = lvResult->viewport()->width() > 0 ? lvResult->width() * 15 : 0;
    const double shares[] = {0.17, 0.10, 0.12, 0.15, 0.17, 0.15, 0.04, 0.10};
    for (int c = 0; c < 8; ++c) lvResult->setColumnWidthTwips(c, int(w * shares[c]) - (c == 7 ? 265 : 0));
}
