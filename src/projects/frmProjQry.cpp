/*
 * Lets the user pick a project field, a comparison operator and a value, and lists the projects
 * that match. Picking a field stores its name in m_strField and refills the value box; an operator
 * button stores its caption in m_strOperator; choosing a value or pressing Enter in the value box
 * runs the query. RunQuery takes the field and operator as last stored, but reads the value from
 * the box at that moment. ShowScreen shows the window first and then calls Form_Load, which fills
 * the field names and sets the starting operator.
 */
#include "projects/frmProjQry.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>

#include "widgets/modListLayout.h"
#include "widgets/statuscount.h"
#include "contacts/lists/modUserFieldQuery.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "widgets/winutil.h"
#include "projects/modProjects.h"
#include "projects/projectscreens.h"
#include "screens/screens.h"

using namespace modGeneral;
using namespace modProjects;

namespace {
}

frmProjQry::frmProjQry(QWidget* parent) : QWidget(parent) {
    setObjectName("frmProjQry");
    setWindowTitle("Projects Query");
    RegisterForm(this);

    picBanner = NewProjectBanner(this, VbColor(0x002A59A0));
    const QFont bold = modListLayout::ListBannerFont();
    int flow = 0;
    auto* icon = NewBannerIcon(picBanner, style()->standardIcon(QStyle::SP_FileDialogContentsView));
    PlaceOnBanner(icon, 25, 0, 480, 465, &flow);
    auto* title = new QLabel(" Projects-", picBanner);
    title->setFont(bold);
    PlaceOnBanner(title, 450, 105, 900, 255, &flow);
    auto* lblField = new QLabel("Field:", picBanner);
    PlaceOnBanner(lblField, 1350, 105, 375, 240, &flow);
    cboUserDef = NewBannerCombo(picBanner, VbColor(0x00000080), false);
    cboUserDef->setObjectName("cboUserDef");
    PlaceOnBanner(cboUserDef, 1725, 55, 2940, 330, &flow);
    // Left edges lie 450 apart and each button is 420 wide, which leaves a gap of 30: the first
    // spans 4725 to 5145 and the second begins at 5175.
    const double lefts[4] = {4725, 5175, 5625, 6075};
    for (int i = 0; i < 4; ++i) {
        // The four buttons share picBanner as parent, so Qt keeps them mutually exclusive. The
        // caption doubles as the operator handed to the query, because optWhere_Click reads it
        // back from the button.
        optWhere[i] = new QRadioButton(modUserFieldQuery::kOperatorCaptions[i], picBanner);
        optWhere[i]->setObjectName(QString("optWhere_%1").arg(i));
        optWhere[i]->setToolTip(modUserFieldQuery::kOperatorTips[i]);
        optWhere[i]->setStyleSheet("QRadioButton { color: white; background: " + QColor(VbColor(0x00000080)).name() +
                                   "; padding: 0 2px; }");
        PlaceOnBanner(optWhere[i], lefts[i], 98, 420, 270, &flow);
        // The index is captured by value, since the handler runs long after the loop variable is
        // gone.
        connect(optWhere[i], &QRadioButton::clicked, this, [this, i]() { optWhere_Click(i); });
    }
    cboValue = NewBannerCombo(picBanner, VbColor(0x00000080), true);
    cboValue->setObjectName("cboValue");
    // The user may type a value the list lacks; NoInsert keeps Enter from adding it to the
    // entries.
    cboValue->setInsertPolicy(QComboBox::NoInsert);
    modUserFieldQuery::OnEnter(cboValue, [this] { cboValue_KeyPress(13); });
    PlaceOnBanner(cboValue, 6750, 75, 2715, 330, &flow);
    auto* save = NewBannerIcon(picBanner, style()->standardIcon(QStyle::SP_DialogSaveButton));
    PlaceOnBanner(save, 9825, 105, 240, 240, &flow);
    lblSaveAs = modListLayout::NewSaveAsLink(picBanner);
    PlaceOnBanner(lblSaveAs, 10125, 105, 1140, 240, &flow);

    lvResult = NewProjectList(this);
    StackProjectScreen(this, picBanner, lvResult);

    connect(cboUserDef, qOverload<int>(&QComboBox::activated), this, [this](int) { cboUserDef_Click(); });
    // Qt emits activated on a user's choice and not when code changes the box, so refilling the
    // values starts no query. Picking the entry already shown does emit it and runs the query
    // again.
    connect(cboValue, qOverload<int>(&QComboBox::activated), this, [this](int) { cboValue_Click(); });
    connect(lvResult, &ContactListView::rowClicked, this, [this](const QString&) { lvResult_Click(); });
    m_count = new StatusCount(lvResult->rows(), [this] { return modProjects::ShowingText(lvResult->rowCount()); }, this);
    connect(lblSaveAs, &QLabel::linkActivated, this, [this](const QString&) { lblSaveAs_Click(); });
}

frmProjQry::~frmProjQry() {
    // Hiding the window on its destruction takes the focus from the value box, which then
    // reports a choice: no handler of this half-destroyed window may run.
    disconnect(cboValue, nullptr, this, nullptr);
    // The child widgets outlive this body and are deleted by the QWidget base destructor, when the
    // members of this class are already gone, so the links must be cut here.
    disconnect(cboUserDef, nullptr, this, nullptr);
}

frmProjQry* frmProjQry::ShowScreen() {
    auto* w = new frmProjQry();
    modListLayout::ShowListScreen(w);
    w->Form_Load();
    return w;
}

void frmProjQry::Form_Load() {
    try {
        SetBusyCursor(true);
        ShowStatus(" Loading Project Query Screen", true);
        modListLayout::SetStatusStripColor(QColor(VbColor(0x00000080)));
        LoadAllFields();
        // Set by hand because setChecked does not emit clicked, so optWhere_Click does not run for
        // the starting choice.
        m_strOperator = "=";
        optWhere[0]->setChecked(true);
        g_strActiveForm = QString();
        lvResult->setGridLines(g_blnGridLines);
        SetBusyCursor(false);
        ShowStatus(QString(), false);
    } catch (const std::exception& e) {
        ReportError("frmProjQry.Form_Load", e, Details());
        SetBusyCursor(false);
        ShowStatus(QString(), false);
    }
}

void frmProjQry::LoadAllFields() {
    modUserFieldQuery::FillFieldNames(cboUserDef, "SELECT Description FROM PUserFields ORDER BY Description",
                                      "frmProjQry.LoadAllFields");
}

// Picking a field lists its stored values; the result list stays until the next query.
void frmProjQry::cboUserDef_Click() {
    // Stored before the values are loaded, because LoadFieldValues takes the field from this
    // member.
    m_strField = cboUserDef->currentText();
    LoadFieldValues();
}

void frmProjQry::LoadFieldValues() {
    modUserFieldQuery::FillFieldValues(cboValue,
                                       "SELECT DISTINCT Value FROM PUFldValues WHERE fkUserFld = ? ORDER BY Value",
                                       m_strField, QString(), "frmProjQry.LoadAllFields");
}

void frmProjQry::optWhere_Click(int index) {
    // A new operator counts from the next query on; the rows already listed are not refreshed.
    if (index >= 0 && index < 4) m_strOperator = optWhere[index]->text();
}

void frmProjQry::cboValue_Click() { RunQuery(); }

void frmProjQry::cboValue_KeyPress(int keyAscii) {
    if (keyAscii == 13) RunQuery();
}

// The matching projects, each once, in key order: counted, their keys and texts read a
// page at a time as they are shown. A failure is logged and shown; the window stays
// usable with an empty list.
void frmProjQry::RunQuery() {
    try {
        SetBusyCursor(true);
        m_strValue = cboValue->currentText();
        // The count of the old list is stopped before its rows are cleared beneath it.
        m_count->stop();
        lvResult->rows()->clear();
        // With no match setList is skipped: the list stays cleared, and the count is still shown.
        if (QueryHasRows(m_strField, m_strOperator, m_strValue))
            lvResult->rows()->setList(QuerySource(m_strField, m_strOperator, m_strValue), "frmProjQry.lvResult");
        m_count->show();
    } catch (const std::exception& e) {
        ReportError("frmProjQry.RunQuery", e, Details());
    }
    // Placed after the try block so that a failed query also restores the cursor and finishes the
    // list.
    SetBusyCursor(false);
    lvResult->finishFill();
}

void frmProjQry::lvResult_Click() {
    // The callback repeats the query with the value box as it stands when called, not with the
    // value that produced the clicked row.
    OpenChosenProject(lvResult, "frmProjQry.lvResult_Click",
                      "An un-known error occurred while loading the requested Project information!\n"
                      "Sorry for the inconvenience", [this] { RunQuery(); });
}

void frmProjQry::lblSaveAs_Click() { ExportProjectList(lvResult, "frmProjQry.lblSaveAs_Click"); }

void frmProjQry::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // A minimized window has no useful width to share out among the columns.
    if (isMinimized()) return;
    modListLayout::SizeColumns(lvResult, kProjectColumnShares, 5);
}
