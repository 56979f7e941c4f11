/*
 * Lists the contacts whose value of a chosen user-defined field stands in a chosen relation to a
 * given value. Picking a field refills the value box, picking an operator only stores its caption,
 * and picking a value or pressing Enter in the value box runs the query. The handlers pass their
 * choices on through m_strField and m_strOperator, which RunQuery reads together with the text of
 * the value box. Form_Load has to run once after construction, because it fills the field box and
 * sets the starting operator.
 */
#include "contacts/lists/frmContQry.h"
#include "widgets/modListLayout.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QVBoxLayout>

#include "contacts/lists/modContactLists.h"
#include "contacts/lists/modListExport.h"
#include "contacts/lists/modRecordWindow.h"
#include "contacts/lists/modUserFieldQuery.h"
#include "widgets/columnfit.h"
#include "foundation/modGeneral.h"
#include "widgets/reportlist.h"
#include "widgets/winutil.h"
#include "foundation/seams.h"
#include "screens/screens.h"

using namespace modGeneral;
using namespace modContactLists;
using namespace modListLayout;

// Builds and connects the widgets without filling them: a window made without ShowScreen has no
// field names and no operator until Form_Load is called.
frmContQry::frmContQry(QWidget* parent) : QWidget(parent) {
    setObjectName("frmContQry");
    setWindowTitle("Contacts Query");
    RegisterForm(this);

    auto* banner = NewListBanner(this);
    const QFont bold = ListBannerFont();

    auto* title = new QLabel(" Names -", banner);
    title->setFont(bold);
    auto* lblField = new QLabel("Field:", banner);
    lblField->setFont(bold);
    cboUserDef = new QComboBox(banner);
    cboUserDef->setObjectName("cboUserDef");
    cboUserDef->setFont(bold);
    cboUserDef->setMinimumContentsLength(16);
    cboUserDef->setStyleSheet("QComboBox { background: #00C000; color: #404040; }");
    auto* bl = new QHBoxLayout(banner);
    bl->setContentsMargins(4, 2, 4, 2);
    bl->addWidget(title);
    bl->addSpacing(12);
    bl->addWidget(lblField);
    bl->addWidget(cboUserDef);
    // The buttons share one parent, so Qt keeps them mutually exclusive. optWhere[0] has to be the
    // "=" button, because Form_Load checks it while setting m_strOperator to "=".
    for (int i = 0; i < 4; ++i) {
        optWhere[i] = new QRadioButton(modUserFieldQuery::kOperatorCaptions[i], banner);
        optWhere[i]->setObjectName(QString("optWhere_%1").arg(i));
        optWhere[i]->setToolTip(modUserFieldQuery::kOperatorTips[i]);
        optWhere[i]->setStyleSheet("QRadioButton { color: white; background: #404040; padding: 1px 4px; }");
        bl->addWidget(optWhere[i]);
        // i is captured by value, since the loop variable is gone by the time a button is clicked.
        connect(optWhere[i], &QRadioButton::clicked, this, [this, i]() { optWhere_Click(i); });
    }
    cboValue = new QComboBox(banner);
    cboValue->setObjectName("cboValue");
    // Has to come before lineEdit() is used below: a combo box that is not editable returns null
    // there.
    cboValue->setEditable(true);
    cboValue->setInsertPolicy(QComboBox::NoInsert);
    cboValue->setFont(bold);
    cboValue->setMinimumContentsLength(16);
    columnfit::limit(cboValue->lineEdit(), 100);
    modUserFieldQuery::OnEnter(cboValue, [this] { cboValue_KeyPress(13); });
    bl->addWidget(cboValue);
    bl->addStretch(1);
    lblSaveAs = NewSaveAsLink(banner);
    bl->addWidget(lblSaveAs);

    lvResult = NewContactList(this);

    StackBannerAndList(this, banner, lvResult);

    // activated fires on the user's choice and not when code changes the current entry, so filling
    // the boxes starts no handler.
    connect(cboUserDef, qOverload<int>(&QComboBox::activated), this, [this](int) { cboUserDef_Click(); });
    connect(cboValue, qOverload<int>(&QComboBox::activated), this, [this](int) { cboValue_Click(); });
    connect(lvResult, &ReportList::rowClicked, this, [this](const QString&) { lvResult_Click(); });
    connect(lblSaveAs, &QLabel::linkActivated, this, [this](const QString&) { lblSaveAs_Click(); });

}

frmContQry::~frmContQry() {
    // Hiding the window on its destruction takes the focus from the value box, which then
    // reports a choice: no handler of this half-destroyed window may run.
    disconnect(cboValue, nullptr, this, nullptr);
    disconnect(cboUserDef, nullptr, this, nullptr);
}

// Form_Load catches and reports its own standard exceptions, so the window is returned even when
// loading the field names failed.
frmContQry* frmContQry::ShowScreen() {
    auto* w = new frmContQry();
    ShowListScreen(w);
    w->Form_Load();
    return w;
}

namespace {
}

void frmContQry::Form_Load() {
    try {
        SetBusyCursor(true);
        ShowStatus(" Loading Contact Query Screen", true);
        SetStatusStripColor(QColor(VbColor(0x8000)));
        LoadAllFields();
        m_strOperator = "=";
        // setChecked emits no clicked signal, so optWhere_Click does not run here and
        // m_strOperator has to be set separately.
        optWhere[0]->setChecked(true);
        g_strActiveForm = QString();
        lvResult->setGridLines(g_blnGridLines);
        SetBusyCursor(false);
        ShowStatus(QString(), false);
    } catch (const std::exception& e) {
        LogErrors("frmContQry.Form_Load", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
        SetBusyCursor(false);
        ShowStatus(QString(), false);
    }
}

// The description picked from this box is later compared with CUFldValues.fkUserFld, so the value
// rows are found by the field's description and not by a number.
void frmContQry::LoadAllFields() {
    modUserFieldQuery::FillFieldNames(cboUserDef, "SELECT Description FROM CUserFields ORDER BY Description",
                                      "frmContQry.LoadAllFields");
}

// Stores the field first, because LoadFieldValues binds m_strField. The result list keeps showing
// the previous query until a value is chosen or Enter is pressed.
void frmContQry::cboUserDef_Click() {
    m_strField = cboUserDef->currentText();
    LoadFieldValues();
}

void frmContQry::LoadFieldValues() {
    modUserFieldQuery::FillFieldValues(
        cboValue, "SELECT DISTINCT fkUserFld, Value FROM CUFldValues WHERE fkUserFld = ? ORDER BY Value", m_strField,
        cboValue->currentText(), "frmContQry.LoadAllFields");
}

// Does not rerun the query; the new operator counts from the next RunQuery on. An index outside 0
// to 3 leaves the operator as it was.
void frmContQry::optWhere_Click(int index) {
    if (index >= 0 && index < 4) m_strOperator = optWhere[index]->text();
}

void frmContQry::cboValue_Click() {
    RunQuery();
}

void frmContQry::cboValue_KeyPress(int keyAscii) {
    if (keyAscii == 13) RunQuery();
}

// The operator comes from the option buttons; only these four reach the query.
QString frmContQry::SqlOperator(const QString& caption) {
    // The operator is joined into the SQL text, since a parameter can stand only for a value. An
    // unlisted caption gives an empty string, which RunQuery turns into error 5.
    static const QMap<QString, QString> ops = {{"=", "="}, {"<", "<"}, {">", ">"}, {"<>", "<>"}};
    return ops.value(caption);
}

// One joined query gives the value rows with their contacts' columns. The count
// is of value rows; a contact is listed once, in key order.
void frmContQry::RunQuery() {
    try {
        SetBusyCursor(true);
        m_strValue = cboValue->currentText();
        const QString op = SqlOperator(m_strOperator);
        if (op.isEmpty()) RaiseError(5, "Invalid procedure call or argument");
        // The LEFT JOIN keeps value rows that have no matching contact. Their ContID comes back
        // null, so they count in n but are skipped in the loop below.
        const QString sql = "SELECT v.fkContID AS fkContID, " + ContactColumnsSelect() +
                            "FROM (CUFldValues AS v LEFT JOIN Contacts AS c ON c.ContID = v.fkContID) " +
                            ContactColumnsJoins() + "WHERE v.fkUserFld = ? AND v.Value " + op +
                            " ? ORDER BY v.fkContID, v.RefNum";
        dao::Recordset rs = g_dbLocal.openRecordset(sql, {m_strField, m_strValue});
        // Cleared only after the query has opened, so a query that fails to open leaves the
        // previous result listed.
        lvResult->clearRows();
        const int n = rs.recordCount();
        QSet<qlonglong> listed;
        QVector<ReportList::Row> rows;
        for (; !rs.eof(); rs.moveNext()) {
            if (rs.isNull("fkContID") || rs.isNull("ContID") || rs.isNull("ShownName")) continue;
            const qlonglong id = rs.toLong("ContID");
            // A contact can have several matching value rows: with rows for contacts 7, 7 and 9, n
            // is 3 while the list gets two rows.
            if (listed.contains(id)) continue;
            listed.insert(id);
            rows << ContactRowFrom(rs);
        }
        rs.close();
        lvResult->addRows(std::move(rows));
        lvResult->finishFill();
        ShowStatus("Showing: " + QString::number(n) + " Records (of " + QString::number(n) + " total)", false);
    } catch (const std::exception& e) {
        LogErrors("frmContQry.RunQuery", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
    }
    // Reached after success and after a caught error alike, so neither path leaves the busy cursor
    // on.
    SetBusyCursor(false);
}

void frmContQry::lvResult_Click() {
    OpenChosenContact(
        lvResult, "frmContQry.lvResult_Click",
        "An un-known error occurred loading the selected Contact information!\nSorry for the inconvenience");
}

void frmContQry::lblSaveAs_Click() {
    modListExport::ExportList(lvResult, ContactHeaders(), "frmContQry.lblSaveAs_Click");
}

void frmContQry::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // A minimized window has no useful width to share out, so the columns keep their sizes until
    // the next resize.
    if (isMinimized()) return;
    SizeColumns(lvResult, kContactColumnShares, 8);
}
