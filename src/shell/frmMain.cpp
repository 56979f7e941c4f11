#include "shell/frmMain.h"

#include <QMenuBar>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolBar>

#include "foundation/schemaupgrade.h"
#include "foundation/seams.h"

using namespace modGeneral;

namespace {
frmMain* g_instance = nullptr;
}

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    g_instance = this;
    setWindowTitle(kAppTitle);
    setObjectName("frmMain");
    m_mdi = new QMdiArea(this);
    setCentralWidget(m_mdi);

    QMenu* file = menuBar()->addMenu("&File");
    mnuFilePrint = file->addAction("Print");
    file->addSeparator();
    QAction* exitAct = file->addAction("Exit");
    connect(exitAct, &QAction::triggered, this, &QWidget::close);
    QMenu* edit = menuBar()->addMenu("&Edit");
    mnuEditDelete = edit->addAction("Delete Item");

    QToolBar* tb = addToolBar("Main");
    tbrPrint = tb->addAction("Print");

    lblStatus = new QLabel("Ready...", this);
    statusBar()->addWidget(lblStatus, 1);

    SetMainWindowLink(this);
    RegisterForm(this);
}

frmMain::~frmMain() {
    if (MainWindow() == this) SetMainWindowLink(nullptr);
    if (g_instance == this) g_instance = nullptr;
}

frmMain* frmMain::instance() { return g_instance; }

bool frmMain::MDIForm_Load() {
    try {
        CreateWorkspace();
    } catch (const std::exception& e) {
        ShowError(ErrNumber(e), ErrDescription(e));
        return false;
    }
    try {
        DisablePrintDelete();
        OpenLocalDB();
        UpdateDatabase();
    } catch (const std::exception& e) {
        LogErrors("frmMain.MDIForm_Load", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
    }
    return true;
}

void frmMain::showMainScreen(QWidget* form) {
    form->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = m_mdi->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
}

void frmMain::setStatusText(const QString& text) { lblStatus->setText(text); }
QString frmMain::statusText() const { return lblStatus->text(); }

void frmMain::setRecordCommandsEnabled(bool enabled) {
    mnuFilePrint->setEnabled(enabled);
    mnuEditDelete->setEnabled(enabled);
    tbrPrint->setEnabled(enabled);
}

void frmMain::saveWindowSettings() {}
