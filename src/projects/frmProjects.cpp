/*
 * Lists the projects of a chosen view and lets the user open one or export the rows. Each fill
 * takes one path: cboView_Click copies the box's text into m_strView, and LoadProjectInfo builds
 * the row source from that member. Form_Load uses the same path for the first fill, after
 * ShowScreen has shown the window.
 */
#include "projects/frmProjects.h"

#include <QComboBox>
#include <QLabel>
#include <QStyle>

#include "widgets/modListLayout.h"
#include "widgets/statuscount.h"
#include "contacts/lists/modListExport.h"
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

frmProjects::frmProjects(QWidget* parent) : QWidget(parent) {
    setObjectName("frmProjects");
    setWindowTitle("Projects");
    RegisterForm(this);

    picBanner = NewProjectBanner(this, VbColor(0x00000080));
    const QFont bold = modListLayout::ListBannerFont();
    int flow = 0;
    auto* icon = NewBannerIcon(picBanner, style()->standardIcon(QStyle::SP_DirIcon));
    PlaceOnBanner(icon, 15, 5, 480, 450, &flow);
    lblBanner[0] = new QLabel(" All Projects", picBanner);
    lblBanner[0]->setFont(bold);
    PlaceOnBanner(lblBanner[0], 450, 105, 1050, 255, &flow);
    lblBanner[1] = new QLabel("- View:", picBanner);
    PlaceOnBanner(lblBanner[1], 1575, 115, 540, 240, &flow);
    cboView = NewBannerCombo(picBanner, VbColor(0x00000080), false);
    cboView->setObjectName("cboView");
    PlaceOnBanner(cboView, 2175, 50, 2565, 330, &flow);
    auto* save = NewBannerIcon(picBanner, style()->standardIcon(QStyle::SP_DialogSaveButton));
    PlaceOnBanner(save, 8880, 105, 240, 240, &flow);
    lblSaveAs = modListLayout::NewSaveAsLink(picBanner);
    PlaceOnBanner(lblSaveAs, 9300, 105, 1140, 240, &flow);

    lvResult = NewProjectList(this);
    StackProjectScreen(this, picBanner, lvResult);

    // Qt emits activated for a user's choice and not for setCurrentIndex, so code that changes the
    // view must call cboView_Click itself, as Form_Load does.
    connect(cboView, qOverload<int>(&QComboBox::activated), this, [this](int) { cboView_Click(); });
    connect(lvResult, &ContactListView::rowClicked, this, [this](const QString&) { lvResult_Click(); });
    m_count = new StatusCount(lvResult->rows(), [this] { return modProjects::ShowingText(lvResult->rowCount()); }, this);
    modListLayout::ListTakesFocus(lvResult);
    connect(lblSaveAs, &QLabel::linkActivated, this, [this](const QString&) { lblSaveAs_Click(); });
}

// Nothing needs releasing by hand: m_count and the banner's widgets were created with Qt parents,
// which delete them.
frmProjects::~frmProjects() = default;

frmProjects* frmProjects::ShowScreen() {
    auto* w = new frmProjects();
    modListLayout::ShowListScreen(w);
    w->Form_Load();
    return w;
}

void frmProjects::Form_Load() {
    try {
        SetBusyCursor(true);
        ShowStatus(" Loading Projects List", true);
        modListLayout::SetStatusStripColor(QColor(VbColor(0x00000080)));
        g_strActiveForm = QString();
        cboView->clear();
        cboView->addItems(ProjectViews());
        m_strView = "Default";
        // The view list has to contain this name: without a match findText gives -1, the box shows
        // no entry and cboView_Click would read an empty view name.
        cboView->setCurrentIndex(cboView->findText(m_strView));
        cboView_Click();
        lvResult->setGridLines(g_blnGridLines);
        // The loading text is not cleared on this path, since the fill above has already put up
        // the count of the list.
        SetBusyCursor(false);
    } catch (const std::exception& e) {
        ReportError("frmProjects.Form_Load", e, Details());
        SetBusyCursor(false);
        ShowStatus(QString(), false);
    }
}

void frmProjects::cboView_Click() {
    m_strView = cboView->currentText();
    LoadProjectInfo();
}

// The view's projects in name order, counted, their keys and texts read a page at a time
// as they are shown. The file unreadable (held by another program): said here, the list
// left empty.
void frmProjects::LoadProjectInfo() {
    try {
        // Stopped first, so that the count of the previous view does not run on while its rows are
        // replaced.
        m_count->stop();
        lvResult->rows()->clear();
        const paged::Source source = ViewSource(m_strView);
        // A view without projects sets no source, which leaves the list cleared with its count
        // still shown.
        if (ContactRowsModel::anyRow(source)) lvResult->rows()->setList(source, "frmProjects.lvResult");
        m_count->show();
    } catch (const std::exception& e) {
        // The error ends here and does not reach Form_Load, which then carries on with the grid
        // lines and the cursor.
        ReportError("frmProjects.LoadProjectInfo", e, Details());
    }
    // Runs after success and failure alike, so the list is finished even when it stays empty.
    lvResult->finishFill();
}

void frmProjects::lvResult_Click() {
    // The callback reloads the view held in m_strView, so the list keeps the user's present
    // choice.
    OpenChosenProject(lvResult, "frmProjects.lvResult_Click",
                      "An un-known error occurred while loading the Projects screen!\nSorry for the inconvenience",
                      [this] { LoadProjectInfo(); });
}

void frmProjects::lblSaveAs_Click() {
    ExportProjectList(lvResult, "frmProjects.lblSaveAs_Click");
}

void frmProjects::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Column widths are shares of the list's width, which means nothing while the window is
    // minimized.
    if (isMinimized()) return;
    modListLayout::SizeColumns(lvResult, kProjectColumnShares, 5);
}
