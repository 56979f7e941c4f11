#include "consultants/frmConsultants.h"
#include "widgets/listclick.h"
#include "widgets/modListLayout.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

#include "consultants/modConsultantDialogs.h"
#include "consultants/modConsultants.h"
#include "contacts/lists/modContactLists.h"
#include "contacts/lists/modListExport.h"
#include "contacts/lists/modRecordWindow.h"
#include "foundation/modGeneral.h"
#include "widgets/reportlist.h"
#include "foundation/seams.h"
#include "widgets/fillguard.h"
#include "widgets/statuscount.h"
#include "widgets/winutil.h"
#include "screens/screens.h"

using namespace modGeneral;
using namespace modContactLists;
using namespace modListLayout;

namespace {
// Rows added between two pauses of the fill.
constexpr int kBatch = 500;
}  // namespace

frmConsultants::frmConsultants(QWidget* parent) : QWidget(parent) {
    setObjectName("frmConsultants");
    setWindowTitle("Consultants");
    RegisterForm(this);

    auto* banner = NewListBanner(this);
    QHBoxLayout* bl = NewBannerRow(banner, " Consultants");
    cboView = AddBannerPicker(bl, "View:", "cboView", "Select by type of contact person", 12);
    lblSaveAs = EndBannerRow(bl);

    lvResult = NewContactList(this);
    lvResult->setHeaderLabels({"Name", "Job Title", "Phone", "E-Mail", "Address", "City", "State", "Zip"});
    StackBannerAndList(this, banner, lvResult);

    connect(cboView, qOverload<int>(&QComboBox::activated), this, [this](int) { cboView_Click(); });
    connect(lvResult, &ReportList::rowClicked, this, [this](const QString&) { lvResult_Click(); });
    listclick::OnBlankClick(lvResult, [this] { lvResult_Click(); });
    connect(lblSaveAs, &QLabel::linkActivated, this, [this](const QString&) { lblSaveAs_Click(); });
    // A consultant another program deleted leaves the list, and the count with it.
    m_count = new StatusCount(lvResult->model(), [this] {
        const int n = lvResult->rowCount() + m_unlisted;
        return n == 0 ? QString() : "Found: " + QString::number(n) + " Records";
    }, this);
    ListTakesFocus(lvResult);
}

QPointer<frmConsultants> frmConsultants::ShowScreen() {
    QPointer<frmConsultants> w = new frmConsultants();
    ShowListScreen(w);
    w->Form_Load();
    return w;  // null when the window went during its fill
}

void frmConsultants::Form_Load() {
    QPointer<frmConsultants> self(this);
    try {
        SetBusyCursor(true);
        ShowStatus(" Loading Consultants List", true);
        SetStatusStripColor(QColor(51, 102, 102));
        cboView->clear();
        cboView->addItems({"All Contacts", "Default", "Hidden", "Private"});
        m_strView = "Default";
        cboView->setCurrentIndex(cboView->findText("Default"));
        cboView_Click();
        if (!self) return;  // the window went during the fill
        g_strActiveForm = QString();
        lvResult->setGridLines(g_blnGridLines);
        SetBusyCursor(false);
    } catch (const std::exception& e) {
        ReportError("frmConsultants.Form_Load", e, Details());
        SetBusyCursor(false);
        ShowStatus(QString(), false);
    }
}

void frmConsultants::cboView_Click() {
    if (m_blnFilling) return;  // a view picked while a fill runs waits for the user's next pick
    QPointer<frmConsultants> self(this);
    setUpdatesEnabled(false);
    m_strView = cboView->currentText();
    LoadContactInfo();
    if (self) setUpdatesEnabled(true);
}

// One query gives every column; the view text comes from the fixed items and is bound.
// The rows are read whole before the list is filled: a yield between batches
// holds nothing of the database, and only the guard says whether to go on.
void frmConsultants::LoadContactInfo() {
    QPointer<frmConsultants> self(this);
    modGeneral::ListFill fill(lvResult, QEventLoop::ExcludeUserInputEvents);
    m_blnFilling = true;
    m_count->stop();
    try {
        SetBusyCursor(true);
        int n = 0;
        const QVector<modConsultants::ListRow> found = modConsultants::ViewRows(g_dbLocal, m_strView, &n);
        lvResult->clearRows();
        m_unlisted = qMax(0, n - int(found.size()));
        if (n == 0) {
            m_count->show();
        } else {
            for (qsizetype from = 0; from < found.size(); from += kBatch) {
                const qsizetype to = qMin(found.size(), from + kBatch);
                QVector<ReportList::Row> rows;
                rows.reserve(to - from);
                for (qsizetype i = from; i < to; ++i) {
                    const modConsultants::ListRow& r = found[i];
                    rows.append({ReportList::idKey(r.key),
                                 {r.shownName, r.jobTitle, r.phone, r.email, r.street, r.city, r.state, r.zip}});
                }
                lvResult->addRows(rows);
                if (to < found.size()) {
                    SetStatusCounter(" " + QString::number(to));
                    if (!fill.yield()) {
                        SetBusyCursor(false);
                        return;  // the list is gone: nothing of this window is touched
                    }
                }
            }
            lvResult->finishFill();
            m_count->show();
            SetStatusCounter(QString());
        }
    } catch (const std::exception& e) {
        SetBusyCursor(false);
        ReportError("frmConsultants.LoadContactInfo", e, Details());
    }
    if (!self) return;
    m_blnFilling = false;
    SetBusyCursor(false);
    if (m_blnCloseAfterFill) modRecordWindow::CloseScreen(this);
}

void frmConsultants::lvResult_Click() {
    try {
        const QString key = lvResult->currentKey();
        if (key.isEmpty()) {
            MsgBox("There is nothing from the list to select", vbOKOnly, kAppTitle);
            return;
        }
        bool gone = false;
        // A consultant another program deleted leaves the list.
        if (!modConsultantDialogs::ShowConsultant(long(ReportList::idOf(key)), &gone) && gone) {
            const int row = lvResult->findKey(key);
            if (row >= 0) lvResult->removeRow(row);
        }
    } catch (const std::exception& e) {
        ReportError("frmConsultants.lvResult_Click", e, Apology("An un-known error occurred while opening the Contacts screen!"));
    }
}

// The export's header reads "St." and "ZIP" where the list's reads "State" and "Zip".
void frmConsultants::lblSaveAs_Click() {
    modListExport::ExportList(lvResult, {"Name", "Job Title", "Phone", "E-Mail", "Address", "City", "St.", "ZIP"},
                              "frmConsultants.lblSaveAs_Click");
}

void frmConsultants::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (isMinimized()) return;
    SizeColumns(lvResult, kContactColumnShares, 8);
}

// A fill lets window events run; a close that arrives meanwhile waits for its end.
void frmConsultants::closeEvent(QCloseEvent* e) {
    if (m_blnFilling) {
        m_blnCloseAfterFill = true;
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}
