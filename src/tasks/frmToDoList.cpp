#include "tasks/frmToDoList.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include "widgets/modListLayout.h"
#include "contacts/lists/modListExport.h"
#include "foundation/modGeneral.h"
#include "widgets/reportlist.h"
#include "foundation/seams.h"
#include "foundation/vbformat.h"
#include "widgets/winutil.h"
#include "screens/screens.h"

using namespace modGeneral;

namespace {
QPointer<frmToDoList> g_open;
}  // namespace

const QStringList& frmToDoList::views() {
    static const QStringList v = {"All To Do's", "Completed To Do's", "Private To Do's", "Urgent To Do's"};
    return v;
}

const QStringList& frmToDoList::exportHeaders() {
    static const QStringList h = {"Subject", "Name", "Project", "Due Date"};
    return h;
}

QString frmToDoList::viewSql(const QString& view) {
    QString where;
    if (view == "Completed To Do's") where = "WHERE t.Completed = True ";
    else if (view == "Private To Do's") where = "WHERE t.Private = True ";
    else if (view == "Urgent To Do's") where = "WHERE t.Urgent = True ";
    // The names come in the same query, not one look-up per row.
    return "SELECT t.RefNum, t.Subject, t.fkContID, t.fkProjID, t.DueDate, t.Private, t.Urgent, t.Completed, "
           "c.ShownName, p.PName FROM ToDo AS t "
           "LEFT JOIN Contacts AS c ON c.ContID = t.fkContID "
           "LEFT JOIN Projects AS p ON p.ProjID = t.fkProjID " +
           where + "ORDER BY t.DueDate";
}

frmToDoList::frmToDoList(QWidget* parent) : QWidget(parent) {
    setObjectName("frmToDoList");
    setWindowTitle("To Do List");
    RegisterForm(this);

    picBanner = modListLayout::NewListBanner(this);
    QPalette bp = picBanner->palette();
    bp.setColor(QPalette::Window, QColor(VbColor(0x00808080)));
    picBanner->setPalette(bp);
    const QFont bold = modListLayout::ListBannerFont();
    auto* title = new QLabel("To Do -", picBanner);
    title->setFont(bold);
    auto* lblView = new QLabel("View:", picBanner);
    cboView = new QComboBox(picBanner);
    cboView->setObjectName("cboView");
    cboView->setFont(bold);
    cboView->setMinimumWidth(2415 / 15);
    cboView->setStyleSheet(QString("QComboBox { background-color: %1; color: white; }"
                                   "QComboBox QAbstractItemView { background-color: %1; color: white; }")
                               .arg(QColor(VbColor(0x00896A4B)).name()));
    lblSaveAs = modListLayout::NewSaveAsLink(picBanner);

    auto* bl = new QHBoxLayout(picBanner);
    bl->setContentsMargins(4, 2, 4, 2);
    bl->addWidget(title);
    bl->addSpacing(8);
    bl->addWidget(lblView);
    bl->addWidget(cboView);
    bl->addStretch(1);
    bl->addWidget(lblSaveAs);

    lvResult = new ReportList(this);
    lvResult->setObjectName("lvResult");
    for (const char* h : {"Subject", "Name", "Project", "Date Due"}) lvResult->addColumn(h, 2000);
    lvResult->setStripeColor(kStripeToDo);
    lvResult->setStyleSheet("ReportList { border: 1px solid " + QColor(VbColor(0x00CCCCB4)).name() + "; }");
    modListLayout::StackBannerAndList(this, picBanner, lvResult);

    connect(cboView, qOverload<int>(&QComboBox::activated), this, [this](int) { cboView_Click(); });
    connect(lvResult, &ReportList::rowClicked, this, [this](const QString&) { lvResult_Click(); });
    connect(lblSaveAs, &QLabel::linkActivated, this, [this](const QString&) { lblSaveAs_Click(); });
    g_open = this;
    screens::registerRefresh(screens::kCodeToDoList, this, [this](screens::Refresh what, long) {
        if (what == screens::Refresh::ToDoClosed) LoadToDoInfo();
    });
}

frmToDoList::~frmToDoList() = default;

frmToDoList* frmToDoList::instance() { return g_open && screens::IsOpen(g_open) ? g_open.data() : nullptr; }

frmToDoList* frmToDoList::ShowScreen() {
    auto* w = new frmToDoList();
    modListLayout::ShowListScreen(w);
    w->Form_Load();
    return w;
}

void frmToDoList::Form_Load() {
    try {
        SetBusyCursor(true);
        ShowStatus(" Loading To Do List", true);
        modListLayout::SetStatusStripColor(QColor(VbColor(0x00808080)));
        cboView->clear();
        cboView->addItems(views());
        cboView->setCurrentIndex(0);
        cboView_Click();
        m_strView = views().first();
        g_strActiveForm = screens::kCodeToDoList;
        lvResult->setGridLines(g_blnGridLines);
        SetBusyCursor(false);
        ShowStatus(QString(), false);
    } catch (const std::exception& e) {
        LogErrors("frmToDoList.Form_Load", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
        SetBusyCursor(false);
        ShowStatus(QString(), false);
    }
}

void frmToDoList::cboView_Click() {
    m_strView = cboView->currentText();
    LoadToDoInfo();
}

void frmToDoList::LoadToDoInfo() {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset(viewSql(m_strView));
        lvResult->clearRows();
        QVector<ReportList::Row> rows;
        int n = 0;
        for (; !rs.eof(); rs.moveNext()) {
            ++n;
            if (rs.isNull("RefNum") || rs.isNull("Subject")) continue;
            rows << ReportList::Row{ReportList::idKey(rs.toLong("RefNum")),
                                    {rs.text("Subject"), rs.text("ShownName"), rs.text("PName"),
                                     vb::Format(rs.field("DueDate"), "ddd dd mmm yyyy")}};
        }
        rs.close();
        lvResult->addRows(rows);
        lvResult->finishFill();
        ShowStatus("Found: " + QString::number(n) + " Records", false);
    } catch (const std::exception& e) {
        LogErrors("frmToDoList.LoadToDoInfo", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

void frmToDoList::lvResult_Click() {
    try {
        const QString key = lvResult->currentKey();
        if (key.isEmpty()) {
            MsgBox("There is nothing from the list to select", vbOKOnly, kAppTitle);
            return;
        }
        g_lngEditMode = 2;
        (void)screens::openWithKey(screens::kToDo, long(key.mid(2).toLongLong()));
    } catch (const std::exception& e) {
        LogErrors("frmToDoList.lvResult_Click", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred while loading the requested To Do information!\nSorry for the inconvenience",
               vbOKOnly, kAppTitle);
    }
}

void frmToDoList::lblSaveAs_Click() {
    modListExport::ExportList(lvResult, exportHeaders(), "frmToDoList.lblSaveAs_Click");
}

void frmToDoList::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (isMinimized()) return;
    // A quarter of the list each, the last less 265 twips.
    static const double kShares[4] = {0.25, 0.25, 0.25, 0.25};
    modListLayout::SizeColumns(lvResult, kShares, 4);
}
