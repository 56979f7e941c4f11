#include "contacts/lists/frmNames.h"
#include "widgets/modListLayout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "contacts/lists/contactlistview.h"
#include "contacts/lists/modContactLists.h"
#include "contacts/lists/modListExport.h"
#include "contacts/lists/modRecordWindow.h"
#include "widgets/fillguard.h"
#include "foundation/modGeneral.h"
#include "widgets/reportlist.h"
#include "widgets/winutil.h"
#include "foundation/seams.h"
#include "screens/screens.h"

using namespace modGeneral;
using namespace modContactLists;
using namespace modListLayout;

namespace {
// Rows enough for a screen: shown before the rest is read.
constexpr int kFirstScreen = 100;
}  // namespace

frmNames::frmNames(QWidget* parent) : QWidget(parent) {
    setObjectName("frmNames");
    setWindowTitle("Names");
    RegisterForm(this);

    auto* banner = NewListBanner(this);
    QHBoxLayout* bl = NewBannerRow(banner, " Names -");
    cboView = AddBannerPicker(bl, "View:", "cboView", "Select by type of contact person", 0);
    cboGroup = AddBannerPicker(bl, "Group:", "cboGroup", "Select by contact group", 16);
    lblSaveAs = EndBannerRow(bl);

    lvResult = new ContactListView(this);
    lvResult->setObjectName("lvResult");
    lvResult->setStripeColor(kStripeContacts);
    lvResult->setStyleSheet("QTreeView#lvResult { border: 1px solid #B4CCCC; }");

    StackBannerAndList(this, banner, lvResult);

    connect(cboView, qOverload<int>(&QComboBox::activated), this, [this](int) { cboView_Click(); });
    connect(cboGroup, qOverload<int>(&QComboBox::activated), this, [this](int) { cboGroup_Click(); });
    connect(lvResult, &ContactListView::rowClicked, this, [this](const QString&) { lvResult_Click(); });
    connect(lblSaveAs, &QLabel::linkActivated, this, [this](const QString&) { lblSaveAs_Click(); });

}

frmNames::~frmNames() = default;

frmNames* frmNames::ShowScreen() {
    auto* w = new frmNames();
    ShowListScreen(w);
    w->Form_Load();
    return w;
}

namespace {
}

void frmNames::Form_Load() {
    try {
        SetBusyCursor(true);
        ShowStatus(" Loading Names List", true);
        SetStatusStripColor(QColor(VbColor(0x666633)));
        cboView->clear();
        cboView->addItems({"All Contacts", "Default", "Hidden", "Private"});
        cboGroup->clear();
        cboGroup->addItem("All");
        m_strView = "Default";
        m_strGroup = "All";
        LoadAllGroups();
        cboGroup->setCurrentIndex(-1);
        cboView->setCurrentIndex(cboView->findText("Default"));
        cboView_Click();
        g_strActiveForm = QString();
        lvResult->setGridLines(g_blnGridLines);
        SetBusyCursor(false);
    } catch (const std::exception& e) {
        LogErrors("frmNames.Form_Load", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
        SetBusyCursor(false);
        ShowStatus(QString(), false);
    }
}

void frmNames::cboView_Click() {
    if (m_blnFilling) return;
    setUpdatesEnabled(false);
    m_strView = cboView->currentText();
    LoadContactInfo();
    setUpdatesEnabled(true);
}

void frmNames::cboGroup_Click() {
    if (m_blnFilling) return;
    setUpdatesEnabled(false);
    m_strGroup = cboGroup->currentText();
    LoadFilteredNamesList();
    setUpdatesEnabled(true);
}

// Fill by view. The list takes the keys of the contacts in name order; the
// rows' columns are read as they are shown. The first screen shows at once;
// then window events run every few tens of milliseconds, with the running
// count in the status strip. User input waits until the fill has ended, so
// nobody scrolls the list meanwhile: it takes the rest of the keys when they
// have all been read, and is laid out once more, not at every pause.
void frmNames::LoadContactInfo() {
    QPointer<frmNames> self(this);
    // User input waits; a refill that other events start owns the list from then on.
    modGeneral::ListFill fill(lvResult, QEventLoop::ExcludeUserInputEvents);
    m_blnFilling = true;
    ContactRowsModel* rows = lvResult->rows();
    try {
        SetBusyCursor(true);
        const QString where = m_strView != "All Contacts" ? QStringLiteral("WHERE c.Setting = ? ") : QString();
        QVariantList params;
        if (!where.isEmpty()) params << m_strView;
        rows->clear();
        rows->setSource({where.isEmpty() ? QString() : QStringLiteral("c.Setting = ?"), params, QString()});
        // A contact without a shown name gets no row, but counts.
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT c.ContID AS ContID, CASE WHEN c.ShownName IS NULL OR c.ShownName = '' THEN 1 ELSE 0 END "
            "AS NoName FROM Contacts AS c " + where + "ORDER BY c.ShownName, c.ContID", params);
        if (rs.eof()) {
            ShowStatus(QString(), false);
        } else {
            int n = 0;
            for (; !rs.eof(); rs.moveNext()) {
                ++n;
                if (rs.toLong("NoName") == 0) rows->addKey(rs.toLong("ContID"));
                if (n == kFirstScreen) {
                    rows->showKeys();
                    setUpdatesEnabled(true);
                    if (!fill.yieldNow()) return;
                    // Counted once the first screen shows, so that the rest of the keys
                    // go into one vector sized once.
                    dao::Recordset count = g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM Contacts AS c " + where, params);
                    if (!count.eof()) rows->reserveKeys(count.toLong("N") - n);
                } else if (fill.due()) {
                    SetStatusCounter(" " + QString::number(n));
                    setUpdatesEnabled(true);
                    if (!fill.yield()) return;
                }
            }
            rows->showKeys();
            if (!fill.current()) return;
            lvResult->finishFill();
            ShowStatus("Found: " + QString::number(n) + " Records", false);
        }
        SetStatusCounter(QString());
        rs.close();
    } catch (const std::exception& e) {
        if (self && fill.current()) rows->showKeys();  // the rows read before the failure stay
        SetBusyCursor(false);
        LogErrors("frmNames.LoadContactInfo", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
    }
    if (!self) return;
    m_blnFilling = false;
    SetBusyCursor(false);
    if (m_blnCloseAfterFill) modRecordWindow::CloseScreen(this);
}

// Fill by group: the "Default" contacts whose group text holds the chosen
// group's name (case counts). The item "All" lists them all.
void frmNames::LoadFilteredNamesList() {
    m_blnFilling = true;
    try {
        SetBusyCursor(true);
        lvResult->rows()->clear();
        const bool everyGroup = m_strGroup == "All";
        lvResult->rows()->setSource({"c.Setting = 'Default'", {}, everyGroup ? QString() : m_strGroup});
        const QString sql = QString("SELECT c.ContID AS ContID, CASE WHEN c.ShownName IS NULL THEN 1 ELSE 0 END AS NoName") +
                            (everyGroup ? "" : ", c.[Group] AS Grp") +
                            " FROM Contacts AS c WHERE c.Setting = 'Default' ORDER BY c.ShownName, c.ContID";
        if (everyGroup) {
            dao::Recordset count = g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM Contacts WHERE Setting = 'Default'");
            lvResult->rows()->reserveKeys(count.eof() ? 0 : count.toLong("N"));
        }
        dao::Recordset rs = g_dbLocal.openRecordset(sql);
        if (rs.eof()) {
            ShowStatus(QString(), false);
        } else {
            for (; !rs.eof(); rs.moveNext()) {
                if (!everyGroup && (rs.isNull("Grp") || !rs.text("Grp").contains(m_strGroup, Qt::CaseSensitive)))
                    continue;
                if (rs.toLong("NoName") != 0) continue;
                lvResult->rows()->addKey(rs.toLong("ContID"));
            }
            lvResult->rows()->showKeys();
            lvResult->finishFill();
            ShowStatus("Found: " + QString::number(lvResult->rowCount()) + " Records", false);
        }
        rs.close();
    } catch (const std::exception& e) {
        SetBusyCursor(false);
        LogErrors("frmNames.LoadFilteredNamesList", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
    }
    m_blnFilling = false;
    SetBusyCursor(false);
    if (m_blnCloseAfterFill) modRecordWindow::CloseScreen(this);
}

void frmNames::LoadAllGroups() {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT ItemID, Description FROM Lookup WHERE ItemID = 'GRP' ORDER BY Description");
        for (; !rs.eof(); rs.moveNext())
            if (!rs.isNull("Description")) cboGroup->addItem(rs.text("Description"));
        rs.close();
    } catch (const std::exception& e) {
        LogErrors("frmNames.LoadAllGroups", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

void frmNames::lvResult_Click() {
    OpenChosenContact(lvResult->currentKey(), "frmNames.lvResult_Click",
                      "An un-known error occurred while opening the Contacts screen!\nSorry for the inconvenience");
}

// The rows are read again from the database in the list's order, by one pass of the list's query.
void frmNames::lblSaveAs_Click() {
    ContactRowsModel* rows = lvResult->rows();
    modListExport::ExportLines(lvResult, ContactHeaders(), rows->rowCount(), rows->exportLines(),
                               "frmNames.lblSaveAs_Click");
}

void frmNames::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (isMinimized()) return;
    SizeColumns(lvResult, kContactColumnShares, 8);
}

// A fill lets window events run; a close that arrives meanwhile waits for its end.
void frmNames::closeEvent(QCloseEvent* e) {
    if (m_blnFilling) {
        m_blnCloseAfterFill = true;
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}
