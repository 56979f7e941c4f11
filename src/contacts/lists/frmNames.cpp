#include "contacts/lists/frmNames.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "contacts/lists/modContactLists.h"
#include "contacts/lists/modListExport.h"
#include "contacts/lists/modRecordWindow.h"
#include "foundation/modGeneral.h"
#include "foundation/reportlist.h"
#include "foundation/winutil.h"
#include "foundation/seams.h"
#include "shell/screens.h"

using namespace modGeneral;
using namespace modContactLists;

namespace {
// Rows added between two pauses of the fill; the first batch fills a screen.
constexpr int kFirstBatch = 100;
constexpr int kBatch = 5000;
}  // namespace

frmNames::frmNames(QWidget* parent) : QWidget(parent) {
    setObjectName("frmNames");
    setWindowTitle("Names");
    RegisterForm(this);

    auto* banner = NewListBanner(this);
    const QFont bold = ListBannerFont();

    auto* title = new QLabel(" Names -", banner);
    title->setFont(bold);
    auto* lblView = new QLabel("View:", banner);
    lblView->setFont(bold);
    cboView = new QComboBox(banner);
    cboView->setObjectName("cboView");
    cboView->setToolTip("Select by type of contact person");
    cboView->setFont(bold);
    auto* lblGroup = new QLabel("Group:", banner);
    lblGroup->setFont(bold);
    cboGroup = new QComboBox(banner);
    cboGroup->setObjectName("cboGroup");
    cboGroup->setToolTip("Select by contact group");
    cboGroup->setFont(bold);
    cboGroup->setMinimumContentsLength(16);
    lblSaveAs = NewSaveAsLink(banner);

    auto* bl = new QHBoxLayout(banner);
    bl->setContentsMargins(4, 2, 4, 2);
    bl->addWidget(title);
    bl->addSpacing(12);
    bl->addWidget(lblView);
    bl->addWidget(cboView);
    bl->addSpacing(12);
    bl->addWidget(lblGroup);
    bl->addWidget(cboGroup);
    bl->addStretch(1);
    bl->addWidget(lblSaveAs);

    lvResult = NewContactList(this);

    StackBannerAndList(this, banner, lvResult);

    connect(cboView, qOverload<int>(&QComboBox::activated), this, [this](int) { cboView_Click(); });
    connect(cboGroup, qOverload<int>(&QComboBox::activated), this, [this](int) { cboGroup_Click(); });
    connect(lvResult, &ReportList::rowClicked, this, [this](const QString&) { lvResult_Click(); });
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
const screens::Registration kOpener(screens::kNames, [] { frmNames::ShowScreen(); });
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

// Fill by view. One joined query reads the contacts with their phone, e-mail
// and address. A first query of a screenful shows at once; the whole list
// follows in batches, with the running count in the status strip. User input
// waits until the fill has ended.
void frmNames::LoadContactInfo() {
    QPointer<frmNames> self(this);
    m_blnFilling = true;
    try {
        SetBusyCursor(true);
        QString sql = "SELECT " + ContactColumnsSelect() + "FROM Contacts AS c " + ContactColumnsJoins();
        QVariantList params;
        if (m_strView != "All Contacts") {
            sql += "WHERE c.Setting = ? ";
            params << m_strView;
        }
        sql += "ORDER BY c.ShownName, c.ContID";
        lvResult->clearRows();

        QVector<QString> firstKeys;
        {
            const QString firstSql = "SELECT TOP " + QString::number(kFirstBatch) + sql.mid(6);
            dao::Recordset first = g_dbLocal.openRecordset(firstSql, params);
            QVector<ReportList::Row> rows;
            for (; !first.eof(); first.moveNext()) {
                if (first.text("ShownName").isEmpty()) continue;
                rows << ContactRowFrom(first);
                firstKeys << rows.last().key;
            }
            first.close();
            lvResult->addRows(std::move(rows));
            setUpdatesEnabled(true);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            if (!self) return;
        }

        dao::Recordset rs = g_dbLocal.openRecordset(sql, params);
        const int n = rs.recordCount();
        if (rs.eof()) {
            lvResult->clearRows();
            ShowStatus(QString(), false);
        } else {
            // A contact without a shown name gets no row, but counts.
            QVector<ReportList::Row> all;
            all.reserve(n);
            for (; !rs.eof(); rs.moveNext())
                if (!rs.text("ShownName").isEmpty()) all << ContactRowFrom(rs);
            int from = int(firstKeys.size());
            bool same = all.size() >= from;
            for (int i = 0; same && i < from; ++i) same = all[i].key == firstKeys[i];
            if (!same) {  // changed meanwhile: the whole query replaces the first screen
                lvResult->clearRows();
                from = 0;
            }
            for (int i = from; i < all.size(); i += kBatch) {
                const int end = qMin(int(all.size()), i + kBatch);
                lvResult->addRows(QVector<ReportList::Row>(all.begin() + i, all.begin() + end));
                SetStatusCounter(" " + QString::number(end));
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                if (!self) return;
            }
            lvResult->finishFill();
            ShowStatus("Found: " + QString::number(n) + " Records", false);
        }
        SetStatusCounter(QString());
        rs.close();
    } catch (const std::exception& e) {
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
        lvResult->clearRows();
        const QString sql = "SELECT " + ContactColumnsSelect() + ", c.[Group] AS Grp FROM Contacts AS c " +
                            ContactColumnsJoins() + "WHERE c.Setting = 'Default' ORDER BY c.ShownName, c.ContID";
        dao::Recordset rs = g_dbLocal.openRecordset(sql);
        if (rs.eof()) {
            ShowStatus(QString(), false);
        } else {
            const bool everyGroup = m_strGroup == "All";
            QVector<ReportList::Row> rows;
            for (; !rs.eof(); rs.moveNext()) {
                if (!everyGroup && (rs.isNull("Grp") || !rs.text("Grp").contains(m_strGroup, Qt::CaseSensitive)))
                    continue;
                if (rs.isNull("ShownName")) continue;
                rows << ContactRowFrom(rs);
            }
            lvResult->addRows(std::move(rows));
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
    OpenChosenContact(lvResult, "frmNames.lvResult_Click",
                      "An un-known error occurred while opening the Contacts screen!\nSorry for the inconvenience");
}

void frmNames::lblSaveAs_Click() {
    modListExport::ExportList(lvResult, ContactHeaders(), "frmNames.lblSaveAs_Click");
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
