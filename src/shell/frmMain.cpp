#include "shell/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFontMetrics>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

#include "foundation/dbcheck.h"
#include "foundation/dbmaint.h"
#include "foundation/locks.h"
#include "foundation/unsavedtyping.h"
#include "widgets/lookups.h"
#include "foundation/schemaupgrade.h"
#include "foundation/seams.h"
#include "widgets/systray.h"
#include "widgets/winutil.h"
#include "foundation/vbformat.h"
#include "shell/frmAbout.h"
#include "foundation/largepages.h"
#include "appointments/modReminders.h"
#include "screens/screens.h"
#include "shell/settings.h"

using namespace modGeneral;

// One due reminder as read from table Remind.
struct ReminderRow {
    long remindID = 0;
    long toDoID = 0;
    long apptID = 0;
    QString type;
};

namespace {
// The fresh memory start-up's first screen takes in large blocks, in MB: the home page's
// list of names keeps 8 bytes a contact (6.4 MB at 800,000 contacts).
constexpr int kStartUpMemoryMb = 12;
frmMain* g_instance = nullptr;
QString g_lockPath;
int g_trayOverride = -1;

int tw(int twips) { return twips / 15; }

// Start-up's one-time work on the file's indexes, as it goes: a small window over the main
// one, painted between the work's writes (the user's input waits meanwhile); closed with
// the work.
class UpgradeProgressWindow {
public:
    explicit UpgradeProgressWindow(QWidget* owner) : m_owner(owner) {
        SetUpgradeProgressHandler([this](const UpgradeProgress& p) { show(p); });
    }
    ~UpgradeProgressWindow() { SetUpgradeProgressHandler({}); }
    UpgradeProgressWindow(const UpgradeProgressWindow&) = delete;
    UpgradeProgressWindow& operator=(const UpgradeProgressWindow&) = delete;

private:
    void show(const UpgradeProgress& p) {
        if (p.done >= p.total) {
            m_window.reset();
            ShowStatus(QString(), false);
            return;
        }
        const bool first = !m_window;
        if (first) {
            m_window = std::make_unique<QDialog>(m_owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
            m_window->setWindowTitle("Updating Database");
            auto* box = new QVBoxLayout(m_window.get());
            m_text = new QLabel(m_window.get());
            m_text->setWordWrap(true);
            m_bar = new QProgressBar(m_window.get());
            box->addWidget(m_text);
            box->addWidget(m_bar);
            m_window->setMinimumWidth(tw(6600));
            m_window->show();
        }
        m_text->setText(p.text + ".\nPlease wait...");
        m_bar->setRange(0, p.total);
        m_bar->setValue(p.done);
        ShowStatus("Updating Database", true);
        // Shown and painted now: a new window takes a few turns to be mapped.
        for (int i = 0; i < (first ? 3 : 1); ++i) dao::letEventsRun(QEventLoop::ExcludeUserInputEvents);
    }

    QWidget* m_owner;
    std::unique_ptr<QDialog> m_window;
    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
};

const QString kSorry = QStringLiteral("\nSorry for the inconvenience");

// The clock's minute as the wall shows it: compared as such, not as an instant, so that the
// hour daylight saving repeats counts as the earlier minutes it shows.
QDateTime wallMinute(const QDateTime& t) {
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute()), Qt::UTC);
}

// The pending reminders whose minute lies in [from, to], in time order: the first and the
// last day by their minutes, every whole day between (a machine asleep for days) at once.
QList<ReminderRow> dueReminders(const QDateTime& from, const QDateTime& to) {
    QList<ReminderRow> due;
    auto add = [&due](const QList<modReminders::DueReminder>& rows) {
        for (const modReminders::DueReminder& r : rows) due << ReminderRow{r.remindID, r.toDoID, r.apptID, r.type};
    };
    const QTime fromMinute(from.time().hour(), from.time().minute());
    const QTime toMinute(to.time().hour(), to.time().minute());
    if (from.date() == to.date()) {
        add(modReminders::DueReminders(g_dbLocal, to.date(), fromMinute, toMinute));
        return due;
    }
    add(modReminders::DueReminders(g_dbLocal, from.date(), fromMinute, QTime(23, 59)));
    add(modReminders::DueRemindersBetween(g_dbLocal, from.date(), to.date()));
    add(modReminders::DueReminders(g_dbLocal, to.date(), QTime(0, 0), toMinute));
    return due;
}

void failureBox(const QString& message) { MsgBox(message + kSorry, vbOKOnly, kAppTitle); }

QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback) {
    return QIcon::fromTheme(name, QApplication::style()->standardIcon(fallback));
}

// The menu shortcuts win over the text boxes' own key bindings (a box would keep
// Ctrl+E, Ctrl+A or Ctrl+H for itself): inside the main window a key that is an
// enabled menu command's shortcut is not offered to the focused box first.
class MenuShortcutsFirst : public QObject {
public:
    explicit MenuShortcutsFirst(QMainWindow* main) : QObject(main), m_main(main) { qApp->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::ShortcutOverride) return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->window() != m_main) return false;
        auto* ke = static_cast<QKeyEvent*>(e);
        const QKeySequence pressed(ke->keyCombination());
        for (QAction* a : m_main->menuBar()->findChildren<QAction*>()) {
            if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut().matches(pressed) == QKeySequence::ExactMatch) {
                ke->ignore();
                return true;
            }
        }
        return false;
    }

private:
    QMainWindow* m_main;
};
}  // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    g_instance = this;
    setWindowTitle(kAppTitle);
    setObjectName("frmMain");
    setWindowIcon(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon));

    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    m_mdi = new QMdiArea(central);
    m_mdi->setBackground(palette().brush(QPalette::Dark));
    v->addWidget(m_mdi, 1);
    setCentralWidget(central);

    buildMenus();
    new MenuShortcutsFirst(this);
    buildToolStrip();
    buildStatusStrip();
    v->addWidget(picStatus);

    // The minimum size: 12000 by 9000 twips.
    setMinimumSize(tw(12000), tw(9000));

    // The reminder timer ticks from the main window's load on; due reminders are
    // acted on only once start-up has passed the logon.
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(60000);
    connect(Timer1, &QTimer::timeout, this, &frmMain::Timer1_Timer);
    Timer1->start();

    SetMainWindowLink(this);
    RegisterForm(this);
    updateCommandAvailability();
}

frmMain::~frmMain() {
    if (modSysTray::TrayIcon()->contextMenu() == mnuTrayPop) {
        modSysTray::RemoveTrayIcon();
        modSysTray::TrayIcon()->setContextMenu(nullptr);
    }
    if (MainWindow() == this) SetMainWindowLink(nullptr);
    if (g_instance == this) g_instance = nullptr;
}

frmMain* frmMain::instance() { return g_instance; }

// ---- Building --------------------------------------------------------------

void frmMain::buildMenus() {
    QMenuBar* bar = menuBar();
    auto add = [this](QMenu* menu, const QString& caption, const char* name, const QKeySequence& key = {}) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        return a;
    };

    mnuFile = bar->addMenu("&File");
    mnuFile->setObjectName("mnuFile");
    mnuImportContacts = add(mnuFile, "Import Contacts", "mnuImportContacts");
    mnuFileDBUtil = mnuFile->addMenu("Database Utilities");
    mnuFileDBUtil->setObjectName("mnuFileDBUtil");
    mnuFileCompDB = add(mnuFileDBUtil, "Compact/Repair Database", "mnuFileCompDB");
    mnuFileDBUtil->addSeparator();
    mnuFileBackupDB = add(mnuFileDBUtil, "Backup Data ...", "mnuFileBackupDB");
    mnuFileDBUtil->addSeparator();
    mnuFileRestoreDB = add(mnuFileDBUtil, "Restore Data ...", "mnuFileRestoreDB");
    mnuFile->addSeparator();
    mnuFilePrint = add(mnuFile, "Print", "mnuFilePrint", QKeySequence("Ctrl+P"));
    mnuFile->addSeparator();
    mnuFileExit = add(mnuFile, "E&xit", "mnuFileExit");

    mnuEdit = bar->addMenu("&Edit");
    mnuEdit->setObjectName("mnuEdit");
    mnuEditDelete = add(mnuEdit, "Delete Item", "mnuEditDelete", QKeySequence("Ctrl+E"));
    mnuEdit->addSeparator();
    mnuEditNew = mnuEdit->addMenu("New");
    mnuEditNew->setObjectName("mnuEditNew");
    mnuEditNewName = add(mnuEditNew, "Contact ...", "mnuEditNewName", QKeySequence("Ctrl+N"));
    mnuEditNewProject = add(mnuEditNew, "Project ...", "mnuEditNewProject", QKeySequence("Ctrl+R"));
    mnuEditNew->addSeparator();
    mnuEditNewNote = add(mnuEditNew, "Note ...", "mnuEditNewNote", QKeySequence("Ctrl+O"));
    mnuEditNewToDo = add(mnuEditNew, "To Do ...", "mnuEditNewToDo", QKeySequence("Ctrl+T"));
    mnuEditNewAppt = add(mnuEditNew, "Appointment ...", "mnuEditNewAppt", QKeySequence("Ctrl+A"));
    mnuEditNew->addSeparator();
    mnuEditNewConsultant = add(mnuEditNew, "Consultant", "mnuEditNewConsultant");
    mnuEdit->addSeparator();
    mnuEditStatus = add(mnuEdit, "Add/Edit Status", "mnuEditStatus");
    mnuEditServices = add(mnuEdit, "Add/Edit Services", "mnuEditServices");
    mnuEdit->addSeparator();
    mnuEditPrefer = add(mnuEdit, "Preferences", "mnuEditPrefer");
    mnuEditPwd = add(mnuEdit, "Set/Edit Password", "mnuEditPwd");

    mnuView = bar->addMenu("&View");
    mnuView->setObjectName("mnuView");
    mnuViewHome = add(mnuView, "Home", "mnuViewHome", QKeySequence("Ctrl+H"));
    mnuView->addSeparator();
    mnuViewNames = add(mnuView, "Contacts", "mnuViewNames", QKeySequence(Qt::Key_F4));
    mnuViewProj = add(mnuView, "Projects", "mnuViewProj", QKeySequence(Qt::Key_F5));
    mnuViewCal = add(mnuView, "Calendar", "mnuViewCal", QKeySequence(Qt::Key_F6));
    mnuViewToDo = add(mnuView, "To Do", "mnuViewToDo", QKeySequence(Qt::Key_F7));
    mnuViewConsultants = add(mnuView, "Consultants", "mnuViewConsultants");
    mnuView->addSeparator();
    mnuViewCQry = add(mnuView, "Contact Query (User Defined)", "mnuViewCQry", QKeySequence(Qt::Key_F2));
    mnuViewPQry = add(mnuView, "Project Query (User Defined)", "mnuViewPQry", QKeySequence(Qt::Key_F3));

    mnuHelp = bar->addMenu("&Help");
    mnuHelp->setObjectName("mnuHelp");
    mnuHelpFiles = add(mnuHelp, "Velkor Management Help", "mnuHelpFiles", QKeySequence(Qt::Key_F1));
    mnuHelp->addSeparator();
    mnuHelpAbout = add(mnuHelp, "About ...", "mnuHelpAbout");

    // The notification menu: never in the menu bar.
    mnuTrayPop = new QMenu(this);
    mnuTrayPop->setObjectName("mnuTrayPop");
    mnuTrayPopRestore = add(mnuTrayPop, "Restore Velkor - Main Screen", "mnuTrayPopRestore");
    mnuTrayPop->addSeparator();
    mnuTrayPopClose = add(mnuTrayPop, "Close Velkor", "mnuTrayPopClose");

    // Commands handled here.
    connect(mnuFilePrint, &QAction::triggered, this, &frmMain::mnuFilePrint_Click);
    connect(mnuFileExit, &QAction::triggered, this, [this] { close(); });
    connect(mnuEditDelete, &QAction::triggered, this, &frmMain::mnuEditDelete_Click);
    connect(mnuEditNewName, &QAction::triggered, this, &frmMain::mnuEditNewName_Click);
    connect(mnuEditNewProject, &QAction::triggered, this, &frmMain::mnuEditNewProject_Click);
    connect(mnuEditNewNote, &QAction::triggered, this, &frmMain::mnuEditNewNote_Click);
    connect(mnuEditNewToDo, &QAction::triggered, this, &frmMain::mnuEditNewToDo_Click);
    connect(mnuEditNewAppt, &QAction::triggered, this, &frmMain::mnuEditNewAppt_Click);
    connect(mnuEditNewConsultant, &QAction::triggered, this, &frmMain::mnuEditNewConsultantName_Click);
    connect(mnuViewHome, &QAction::triggered, this, &frmMain::mnuViewHome_Click);
    connect(mnuViewNames, &QAction::triggered, this, &frmMain::mnuViewNames_Click);
    connect(mnuViewProj, &QAction::triggered, this, &frmMain::mnuViewProj_Click);
    connect(mnuViewCal, &QAction::triggered, this, &frmMain::mnuViewCal_Click);
    connect(mnuViewToDo, &QAction::triggered, this, &frmMain::mnuViewToDo_Click);
    connect(mnuViewConsultants, &QAction::triggered, this, &frmMain::mnuViewConsultants_Click);
    connect(mnuViewCQry, &QAction::triggered, this, &frmMain::mnuViewCQry_Click);
    connect(mnuViewPQry, &QAction::triggered, this, &frmMain::mnuViewPQry_Click);
    connect(mnuHelpFiles, &QAction::triggered, this, &frmMain::mnuHelpFiles_Click);
    connect(mnuHelpAbout, &QAction::triggered, this, &frmMain::mnuHelpAbout_Click);
    connect(mnuTrayPopRestore, &QAction::triggered, this, &frmMain::mnuTrayPopRestore_Click);
    connect(mnuTrayPopClose, &QAction::triggered, this, &frmMain::mnuTrayPopClose_Click);

    // Commands whose windows come from elsewhere: they open what is registered.
    connect(mnuImportContacts, &QAction::triggered, this,
            [this] { runCommand(screens::kImportContacts, "frmMain.mnuImportContacts_Click"); });
    connect(mnuFileCompDB, &QAction::triggered, this, [this] { runCommand(screens::kCompactDB, "frmMain.mnuFileCompDB_Click"); });
    connect(mnuFileBackupDB, &QAction::triggered, this,
            [this] { runCommand(screens::kBackupDB, "frmMain.mnuFileBackupDB_Click"); });
    connect(mnuFileRestoreDB, &QAction::triggered, this,
            [this] { runCommand(screens::kRestoreDB, "frmMain.mnuFileRestoreDB_Click"); });
    connect(mnuEditStatus, &QAction::triggered, this, [this] { runCommand(screens::kEditStatus, "frmMain.mnuEditStatus_Click"); });
    connect(mnuEditServices, &QAction::triggered, this,
            [this] { runCommand(screens::kEditServices, "frmMain.mnuEditServices_Click"); });
    connect(mnuEditPrefer, &QAction::triggered, this,
            [this] { runCommand(screens::kPreferences, "frmMain.mnuEditPrefer_Click"); });
    connect(mnuEditPwd, &QAction::triggered, this, [this] { runCommand(screens::kSecurity, "frmMain.mnuEditPwd_Click"); });

    m_openerCommands = {
        {mnuImportContacts, screens::kImportContacts}, {mnuFileCompDB, screens::kCompactDB},
        {mnuFileBackupDB, screens::kBackupDB},         {mnuFileRestoreDB, screens::kRestoreDB},
        {mnuEditNewName, screens::kNewName},           {mnuEditNewProject, screens::kNewProject},
        {mnuEditNewNote, screens::kNotes},             {mnuEditNewToDo, screens::kToDo},
        {mnuEditNewAppt, screens::kAppt},              {mnuEditNewConsultant, screens::kNewConsultant},
        {mnuEditStatus, screens::kEditStatus},         {mnuEditServices, screens::kEditServices},
        {mnuEditPrefer, screens::kPreferences}, {mnuEditPwd, screens::kSecurity},
        {mnuViewHome, screens::kHome},        {mnuViewNames, screens::kNames},
        {mnuViewProj, screens::kProjects},             {mnuViewCal, screens::kCalMnth},
        {mnuViewToDo, screens::kToDoList},             {mnuViewConsultants, screens::kConsultants},
        {mnuViewCQry, screens::kContQry},              {mnuViewPQry, screens::kProjQry},
    };
}

void frmMain::buildToolStrip() {
    QToolBar* strip = addToolBar("Tool Strip");
    strip->setObjectName("CoolBar1");
    strip->setMovable(false);
    strip->setFloatable(false);
    strip->toggleViewAction()->setVisible(false);
    strip->setContextMenuPolicy(Qt::PreventContextMenu);
    strip->setFixedHeight(tw(450));
    strip->setContentsMargins(0, 0, 0, 0);

    Picture1 = new QWidget(strip);
    Picture1->setObjectName("Picture1");
    Picture1->setMinimumHeight(tw(390));
    auto* h = new QHBoxLayout(Picture1);
    h->setContentsMargins(0, 0, tw(100), 0);
    h->setSpacing(0);

    auto makeBar = [this](const char* name) {
        auto* b = new QToolBar(Picture1);
        b->setObjectName(name);
        // Captions beside small icons: the strip is 450 twips high.
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(16, 16));
        return b;
    };
    auto button = [](QToolBar* bar, const QString& caption, const QString& key, const QString& tip, const QIcon& icon) {
        QAction* a = bar->addAction(icon, caption);
        a->setObjectName("tbr" + key);
        a->setData(key);
        a->setToolTip(tip);
        return a;
    };

    tbrNav = makeBar("tbrNav");
    tbrHome = button(tbrNav, "Home", "Home", "Go To Home Screen", themeIcon("go-home", QStyle::SP_DirHomeIcon));
    tbrNav->addSeparator();
    connect(tbrHome, &QAction::triggered, this, [this] { tbrNav_ButtonClick("Home"); });

    tbrMain = makeBar("tbrMain");
    tbrNew = button(tbrMain, "New", "New", "Add A New Item", themeIcon("document-new", QStyle::SP_FileIcon));
    tbrNewMenu = new QMenu(this);
    tbrNewMenu->setObjectName("tbrNewMenu");
    auto drop = [this](const QString& caption, const char* key) {
        QAction* a = tbrNewMenu->addAction(caption);
        a->setObjectName(key);
        a->setData(QString(key));
        connect(a, &QAction::triggered, this, [this, key] { tbrMain_ButtonMenuClick(key); });
        return a;
    };
    drpName = drop("Contact ...", "drpName");
    drpPrj = drop("Project ...", "drpPrj");
    tbrNewMenu->addSeparator();
    drpCst = drop("Consultant...", "drpCst");
    tbrNewMenu->addSeparator();
    drpNote = drop("Note ...", "drpNote");
    drpToDo = drop("To Do ...", "drpToDo");
    drpAppt = drop("Appointment ...", "drpAppt");
    tbrNew->setMenu(tbrNewMenu);
    if (auto* tb = qobject_cast<QToolButton*>(tbrMain->widgetForAction(tbrNew)))
        tb->setPopupMode(QToolButton::MenuButtonPopup);
    tbrMain->addSeparator();
    tbrNames = button(tbrMain, "Contacts", "Names", "View The Names Listing Screen",
                      themeIcon("x-office-address-book", QStyle::SP_FileDialogDetailedView));
    tbrMain->addSeparator();
    tbrPrj = button(tbrMain, "Project", "Prj", "View The Projects Screen", themeIcon("folder", QStyle::SP_DirIcon));
    tbrMain->addSeparator();
    tbrCal = button(tbrMain, "Schedule", "Cal", "View The Calendar Screen",
                    themeIcon("x-office-calendar", QStyle::SP_FileDialogInfoView));
    tbrMain->addSeparator();
    tbrToDo = button(tbrMain, "To Do", "ToDo", "View The To Do List Screen",
                     themeIcon("task-due", QStyle::SP_DialogApplyButton));
    tbrMain->addSeparator();
    tbrPrint = button(tbrMain, "Print", "Print", "Print The Currently Active Item",
                      themeIcon("document-print", QStyle::SP_DialogSaveButton));
    tbrMain->addSeparator();
    tbrImport = button(tbrMain, "Import", "Import", "Import persons from external database",
                       themeIcon("document-import", QStyle::SP_ArrowDown));
    tbrMain->addSeparator();
    for (QAction* a : {tbrNew, tbrNames, tbrPrj, tbrCal, tbrToDo, tbrPrint, tbrImport}) {
        const QString key = a->data().toString();
        connect(a, &QAction::triggered, this, [this, key] { tbrMain_ButtonClick(key); });
    }

    Label1 = new QLabel("Search:", Picture1);
    Label1->setObjectName("Label1");
    txtSrch = new QLineEdit(Picture1);
    txtSrch->setObjectName("txtSrch");
    QFont f("Tahoma");
    f.setPointSizeF(8.25);
    txtSrch->setFont(f);
    txtSrch->setFixedWidth(tw(2300));
    const QString searchTip = "Contact Search Format:  LASTNAME, FIRSTNAME";
    txtSrch->setToolTip(searchTip);
    Label1->setToolTip(searchTip);
    // Typing replaces the previous search.
    HighLightOnFocus(txtSrch);
    connect(txtSrch, &QLineEdit::returnPressed, this, [this] {
        try {
            GetNamesList();
        } catch (const std::exception& e) {
            LogErrors("frmMain.txtSrch_KeyPress", ErrNumber(e), ErrDescription(e));
        }
    });

    tbrGo = makeBar("tbrGo");
    tbrGo->setToolTip("Search contact now");
    tbrGo->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbrFind = tbrGo->addAction(themeIcon("edit-find", QStyle::SP_FileDialogContentsView), QString());
    tbrFind->setObjectName("tbrFind");
    tbrFind->setData(QString("Find"));
    tbrFind->setToolTip("Find Entered Name");
    connect(tbrFind, &QAction::triggered, this, [this] { tbrGo_ButtonClick("Find"); });

    h->addWidget(tbrNav);
    h->addSpacing(tw(60));
    h->addWidget(tbrMain);
    h->addStretch(1);
    h->addWidget(Label1);
    h->addSpacing(tw(75));
    h->addWidget(txtSrch);
    h->addWidget(tbrGo);
    strip->addWidget(Picture1);
}

void frmMain::buildStatusStrip() {
    picStatus = new QWidget(this);
    picStatus->setObjectName("picStatus");
    picStatus->setFixedHeight(tw(375));
    picStatus->setAutoFillBackground(true);
    setStatusColor(QColor(0, 128, 0));

    QFont f("Tahoma");
    f.setPointSizeF(9);
    f.setBold(true);
    lblStatus = new QLabel(" Ready ...", picStatus);
    lblStatus->setObjectName("lblStatus");
    lblStatus->setFont(f);
    lblStatus->setStyleSheet("color: white; background: transparent");
    lblStatus->setGeometry(tw(75), tw(75), tw(4000), tw(240));
    Label2 = new QLabel(picStatus);
    Label2->setObjectName("Label2");
    Label2->setFont(f);
    Label2->setStyleSheet("color: white; background: transparent");
    Label2->setGeometry(tw(5880), tw(75), tw(1200), tw(240));
    picTray = new QLabel(picStatus);
    picTray->setObjectName("picTray");
    picTray->setPixmap(windowIcon().pixmap(16, 16));
    picTray->hide();
    picStatus->installEventFilter(this);
}

void frmMain::setStatusColor(const QColor& c) {
    QPalette pal = picStatus->palette();
    pal.setColor(QPalette::Window, c);
    picStatus->setPalette(pal);
}

bool frmMain::eventFilter(QObject* o, QEvent* e) {
    if (o == picStatus && e->type() == QEvent::Resize) {
        // The status text runs across the strip, 75 twips in from either side.
        lblStatus->setGeometry(tw(75), tw(75), qMax(0, picStatus->width() - tw(150)), tw(240));
        fitStatusCounter();
    }
    return QMainWindow::eventFilter(o, e);
}

void frmMain::updateCommandAvailability() {
    for (const auto& [action, window] : m_openerCommands) action->setEnabled(screens::hasOpener(window));
    tbrHome->setEnabled(mnuViewHome->isEnabled());
    tbrImport->setEnabled(screens::hasOpener(screens::kNameAdd));
    tbrNames->setEnabled(mnuViewNames->isEnabled());
    tbrPrj->setEnabled(mnuViewProj->isEnabled());
    tbrCal->setEnabled(mnuViewCal->isEnabled());
    tbrToDo->setEnabled(mnuViewToDo->isEnabled());
    drpName->setEnabled(mnuEditNewName->isEnabled());
    drpPrj->setEnabled(mnuEditNewProject->isEnabled());
    drpCst->setEnabled(mnuEditNewConsultant->isEnabled());
    drpNote->setEnabled(mnuEditNewNote->isEnabled());
    drpToDo->setEnabled(mnuEditNewToDo->isEnabled());
    drpAppt->setEnabled(mnuEditNewAppt->isEnabled());
    bool anyNew = false;
    for (QAction* a : tbrNewMenu->actions()) anyNew = anyNew || (!a->isSeparator() && a->isEnabled());
    tbrNew->setEnabled(anyNew);
}

// ---- Start-up --------------------------------------------------------------

void frmMain::setInstanceLockPath(const QString& path) { g_lockPath = path; }

QString frmMain::instanceLockPath() {
    if (!g_lockPath.isEmpty()) return g_lockPath;
    // Beside the per-user settings store.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    return dir + "/Velkor/velkor.lock";
}

// The window's pixels, for a window as big as the screen, taken while the splash waits:
// its first paint then writes to memory already there, not to fresh pages each cleared as
// it is first touched (a window framed a little smaller keeps the same memory).
void frmMain::takeWindowMemory() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QSize size = screen->availableGeometry().size();
    create();
    QBackingStore* store = backingStore();
    if (!store || size.isEmpty()) return;
    store->resize(size);
    const QRect all(QPoint(), size);
    store->beginPaint(all);
    if (QPaintDevice* device = store->paintDevice()) {
        QPainter p(device);
        p.fillRect(all, palette().window());
    }
    store->endPaint();
}

bool frmMain::acquireInstanceLock() {
    const QString path = instanceLockPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    m_lockFailure.clear();
    // Only a running copy holds the system's lock on the file: what the file holds (nothing
    // after a power cut, another program's text) says nothing of one.
    auto lock = std::make_unique<dbfiles::WorkLock>();
    try {
        if (!lock->takeFile(path)) return false;
    } catch (const std::exception& e) {
        m_lockFailure = ErrDescription(e);
        return false;
    }
    m_lock = std::move(lock);
    // However the program's event loop ends, the lock goes with it (and its file).
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { m_lock.reset(); });
    return true;
}

void frmMain::MDIForm_Initialize() {
    // While the splash waits: the instance lock is taken (its file is synced to the disk,
    // which can take a while on a busy one); fresh memory is cleared as it is first
    // touched, 2 MB at a time, so start-up's large blocks take their pages now; and the
    // home page's controls are built (nothing is read before the load).
    frmAbout::runSplash([this] {
        (void)acquireInstanceLock();  // the load says so when another instance has it
        largepages::takePagesAhead(kStartUpMemoryMb);
        takeWindowMemory();
        screens::prepareHome(this);
    });
}

bool frmMain::MDIForm_Load() {
    // 1. One instance at a time (the lock is taken while the splash waits, if it could be).
    if (!m_lock && !acquireInstanceLock() && !m_lockFailure.isEmpty()) {
        // No other copy: the lock's file cannot be had (the message names it).
        MsgBox(m_lockFailure, vbCritical | vbOKOnly, kAppTitle);
        m_blnEmerShutdown = true;
        close();
        return false;
    }
    if (!m_lock) {
        MsgBox("Velkor Contact Manager is already running.\nPlease also check the SYSTEM TRAY.\n"
               "If appointments are current for today Velkor Contact Manager will run as a service in the System "
               "Tray.",
               vbCritical | vbOKOnly, kAppTitle);
        m_blnEmerShutdown = true;
        close();
        return false;
    }
    // 2. The main window stays in the task list: without it a hidden frame could not be found again.
    // Until the security switch is read nothing of the database is open.
    bool logonPassed = true;
    try {
        PlaceWindow();  // 3
        try {           // 4
            CreateWorkspace();
        } catch (const std::exception& e) {
            ShowError(ErrNumber(e), ErrDescription(e));
            m_blnEmerShutdown = true;
            close();
            return false;
        }
        if (!isVisible()) show();  // 5
        LoadRegistrySettings();    // 6
        logonPassed = !g_blnSecurity;
        DisablePrintDelete();  // 7
        WatchForDamage();
        // A full copy of the database that a killed restore or backup left behind.
        dbfiles::RemoveLeftovers();
        const StartupDatabase opened = OpenDatabaseAtStartup();  // 8
        // The user gave up on a file another program holds: nothing runs without it.
        if (opened == StartupDatabase::Cancelled) {
            m_blnEmerShutdown = true;
            close();
            return false;
        }
        // Another program's file, or an empty one, is not upgraded: nothing is written to it.
        if (opened == StartupDatabase::Stop) {
            if (!logonPassed) {
                m_blnEmerShutdown = true;
                close();
                return false;
            }
            StartReminders();
            return true;
        }
        {
            const UpgradeProgressWindow progress(this);
            UpdateDatabase();  // 9
        }
        if (g_blnSecurity) {  // 10
            if (!RunLogon()) return false;
            logonPassed = true;
        }
        CheckReminderList();  // 11
        LoadAppSettings();    // 12
        LoadHomePage();       // 13
        // Every page of the file is read off the window thread, a second after the window
        // is first painted.
        StartDatabaseCheckAfterStartUp(this);
        if (g_intApptIncrement == 0) {  // 14
            MsgBox("Please set your appointment time increments.\n"
                   "Available appointment times will be then set for selection.\n"
                   "eg. appointments can be scheduled for every 5, 10, 20, or 30 minutes.",
                   vbOKOnly);
            (void)screens::openPreferences();
        }
    } catch (const std::exception& e) {
        LogErrors("frmMain.MDIForm_Load", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
        if (!logonPassed) {
            // Security is on and the logon was never reached: the program must not stay open.
            m_blnEmerShutdown = true;
            close();
            return false;
        }
    }
    StartReminders();  // 15
    return true;
}

// Maximised, laid out at the whole screen's size from the start. Until the window manager
// has placed the window (when events next run, after start-up's load) Qt gives it two
// thirds of the screen: the home page would be laid out and filled for that size, then
// again for the whole screen.
void frmMain::showMaximizedOnScreen() {
    if (const QScreen* s = screen()) resize(s->availableGeometry().size());
    showMaximized();
}

void frmMain::PlaceWindow() {
    int state = qRound(SettingNumber(modAPI::GetAppSetting("WindowState", "2")));
    // A state the program never writes (edited outside it) opens maximised.
    if (state != 0 && state != 1 && state != 2) state = 2;
    if (state == 2) {
        showMaximizedOnScreen();
        return;
    }
    // 1 (minimised when stored) opens normal, like 0.
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    const double left = SettingNumber(modAPI::GetAppSetting("WindowLeft", "1500"));
    const double top = SettingNumber(modAPI::GetAppSetting("WindowTop", "1500"));
    const double width = SettingNumber(modAPI::GetAppSetting("WindowWidth", "12000"));
    const double height = SettingNumber(modAPI::GetAppSetting("WindowHeight", "9000"));
    // The screen the stored place is on, else the main one; a place that fits on none opens maximised.
    QScreen* screen = QGuiApplication::primaryScreen();
    auto px = [](double twips) { return std::isfinite(twips) ? int(std::clamp(twips / 15, -1.0e6, 1.0e6)) : 0; };
    const QPoint centre(px(left + width / 2), px(top + height / 2));
    if (QScreen* s = QGuiApplication::screenAt(centre)) screen = s;
    QRect place;
    if (!screen || !FitPlacement(left, top, width, height, minimumSize(), screen->availableGeometry(), &place)) {
        showMaximizedOnScreen();
        return;
    }
    move(place.topLeft());
    show();
    resize(place.size());
}

bool frmMain::RunLogon() {
    bool passed = false;
    if (screens::hasLogonOpener()) {
        passed = screens::openLogon();
    } else {
        LogErrors("frmMain.MDIForm_Load", 0, "No logon window is available; the program ends.");
    }
    if (!passed) m_blnEmerShutdown = true;
    if (m_blnEmerShutdown) {
        close();
        return false;
    }
    return true;
}

// The home page opens as the first main screen once it is part of the program.
void frmMain::LoadHomePage() { (void)screens::openHome(); }

void frmMain::StartReminders() {
    m_blnRemindersLive = true;
    if (!Timer1->isActive()) Timer1->start();
    const QDateTime nowMinute = wallMinute(Now());
    if (!m_dtFirstDeferredTick.isValid()) {
        // The first tick also looks at the minute in which start-up ended.
        m_dtWatchFrom = nowMinute;
        return;
    }
    // Catch up with the reminders that fell due while start-up waited (logon, company details).
    const QDateTime waited = m_dtFirstDeferredTick;
    m_dtFirstDeferredTick = QDateTime();
    m_dtWatchFrom = std::min(nowMinute, wallMinute(waited));
    if (!g_dbLocal.isOpen()) return;
    try {
        const QList<ReminderRow> due = dueReminders(m_dtWatchFrom, nowMinute);
        for (const ReminderRow& r : due) showReminder(r);
        CheckReminderList();
    } catch (const std::exception& e) {
        LogErrors("frmMain.Timer1_Timer", ErrNumber(e), ErrDescription(e));
    }
}

// ---- Reminders -------------------------------------------------------------

void frmMain::CheckReminderList() {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT RemDate, Completed FROM Remind WHERE RemDate = " +
                                                    vb::DateLiteral(Date()) + " AND Completed = False");
        m_blnNoRemindersToday = rs.eof();
        rs.close();
    } catch (const std::exception& e) {
        LogErrors("frmMain.CheckReminderList", ErrNumber(e), ErrDescription(e));
    }
}

void frmMain::Timer1_Timer() {
    try {
        if (!m_blnRemindersLive) {
            // Start-up has not passed the logon yet: remember the wait and catch up at its end.
            if (!m_dtFirstDeferredTick.isValid()) m_dtFirstDeferredTick = Now();
            if (g_dbLocal.isOpen()) CheckReminderList();
            return;
        }
        // While a restore or compaction has the database closed there is nothing to check.
        if (!g_dbLocal.isOpen()) return;
        // A tick while a reminder window is open leaves it alone; what falls due
        // meanwhile is shown by the first tick after it has closed.
        if (m_blnReminderOpen) return;
        const QDateTime nowMinute = wallMinute(Now());
        // A reminder is due once its minute has come and it has not been shown: every pending
        // row from the earliest minute seen on, so that a minute the ticks skipped, one the
        // clock was set back over or one it repeats (daylight saving's end) is still shown.
        if (!m_dtWatchFrom.isValid() || nowMinute < m_dtWatchFrom) m_dtWatchFrom = nowMinute;
        const QList<ReminderRow> due = dueReminders(m_dtWatchFrom, nowMinute);
        for (const ReminderRow& r : due) showReminder(r);
        CheckReminderList();
    } catch (const std::exception& e) {
        LogErrors("frmMain.Timer1_Timer", ErrNumber(e), ErrDescription(e));
    }
}

void frmMain::showReminder(const ReminderRow& r) {
    if (r.type != "AP" && r.type != "TD" && r.type != "TC") return;
    // One reminder window at a time: a reminder due meanwhile is left alone.
    if (m_blnReminderOpen) return;
    // The item was deleted without its reminder: nothing to show, and done with.
    if (!modReminders::ItemExists(g_dbLocal, r.type, r.type == "AP" ? r.apptID : r.toDoID)) {
        modReminders::MarkCompleted(g_dbLocal, r.remindID);
        return;
    }
    screens::ReminderRequest req;
    req.remindID = r.remindID;
    req.type = r.type;
    if (r.type == "AP") req.apptID = r.apptID;
    else req.toDoID = r.toDoID;
    m_blnReminderOpen = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_blnReminderOpen};
    (void)screens::openReminder(req);
}

// ---- Close request and the notification area -------------------------------

void frmMain::closeEvent(QCloseEvent* e) {
    if (m_blnEmerShutdown) {
        e->accept();
        return;
    }
    // Without a notification area the program cannot go on hidden with a way back, and a
    // minimised one could never be ended: the close is asked for, naming what it gives up.
    const bool hidesInTray = !m_blnNoRemindersToday && trayAvailable();
    if (!hidesInTray) {
        const QString lost = m_blnNoRemindersToday ? QString()
                                                   : "Reminders are active for today.\nThey will not be shown "
                                                     "once Velkor Contact Manager is closed.\n\n";
        // Typing in an open window is offered for saving before the program closes them;
        // Cancel keeps the program open.
        std::optional<unsavedtyping::Asked> asked;
        if (MsgBox(lost + "Close Velkor Contact Manager?", vbQuestion | vbYesNo, "Confirm Close") == vbYes &&
            asked.emplace()) {
            CloseProgram();
            RemoveTrayIcon();
            e->accept();
        } else {
            e->ignore();
        }
        return;
    }
    MsgBox("Reminders are active for today.\nMinimising Velkor Contact manager to System Tray.", vbOKOnly);
    e->ignore();
    HideToTray();
}

bool frmMain::trayAvailable() const {
    if (g_trayOverride >= 0) return g_trayOverride == 1;
    return modSysTray::TrayAvailable();
}

void frmMain::setTrayAvailableOverride(int v) { g_trayOverride = v; }

void frmMain::HideToTray() {
    if (trayAvailable()) {
        hide();
        AddTrayIcon();
    } else {
        // No notification area: hiding would leave no way back, so minimise.
        showMinimized();
    }
}

// The shared icon: the reminder window takes it down when it closes.
void frmMain::AddTrayIcon() {
    if (!trayAvailable()) return;
    QSystemTrayIcon* icon = modSysTray::TrayIcon();
    icon->setIcon(windowIcon());
    // A right click opens the menu; a left or double click does nothing.
    icon->setContextMenu(mnuTrayPop);
    modSysTray::AddTrayIcon();
}

void frmMain::RemoveTrayIcon() { modSysTray::RemoveTrayIcon(); }

bool frmMain::trayIconShown() const { return modSysTray::TrayIconShown(); }

void frmMain::mnuTrayPopRestore_Click() {
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
    RemoveTrayIcon();
}

void frmMain::mnuTrayPopClose_Click() {
    m_blnNoRemindersToday = true;
    RemoveTrayIcon();
    if (close()) return;
    // The close question was answered No: the program stays hidden, so it needs its icon back.
    if (isHidden()) AddTrayIcon();
}

// ---- Placement -------------------------------------------------------------

int frmMain::windowStateCode() const {
    if (isMinimized()) return 1;
    if (isMaximized()) return 2;
    return 0;
}

QRect frmMain::normalPlacement() const { return QRect(pos(), size()); }

void frmMain::saveWindowSettings() { SaveWindowSettings(); }

// ---- Screens ---------------------------------------------------------------

void frmMain::showMainScreen(QWidget* form) {
    form->setAttribute(Qt::WA_DeleteOnClose);
    // As large as the area from the start: the screen is first laid out at about its real
    // size, not at the frame's smallest (where its sizes would come out below zero).
    form->resize(m_mdi->viewport()->size());
    QMdiSubWindow* sub = m_mdi->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->resize(m_mdi->viewport()->size());
    sub->showMaximized();
}

void frmMain::setStatusCounter(const QString& text) {
    m_counterText = text;
    fitStatusCounter();
}

// The count's label starts at its place in the strip and is as wide as its text
// (an import's count is far longer than the 1200 twips drawn for a list's);
// only a strip too narrow for it shortens it, with the whole text as tooltip.
void frmMain::fitStatusCounter() {
    const QFontMetrics fm(Label2->font());
    const int room = qMax(0, picStatus->width() - Label2->x() - tw(75));
    const int need = fm.horizontalAdvance(m_counterText) + fm.averageCharWidth();
    const bool fits = need <= room;
    Label2->setText(fits ? m_counterText : fm.elidedText(m_counterText, Qt::ElideRight, room));
    Label2->setToolTip(fits ? QString() : m_counterText);
    Label2->resize(qMin(qMax(tw(1200), need), room), tw(240));
}
void frmMain::setNameSearchVisible(bool visible) {
    txtSrch->setVisible(visible);
    tbrGo->setVisible(visible);
    Label1->setVisible(visible);
}

QString frmMain::statusCounter() const { return m_counterText; }

void frmMain::newItem(NewItem item) {
    switch (item) {
    case NewItem::Name: mnuEditNewName_Click(); break;
    case NewItem::Project: mnuEditNewProject_Click(); break;
    case NewItem::ToDo: mnuEditNewToDo_Click(); break;
    case NewItem::Note: mnuEditNewNote_Click(); break;
    case NewItem::Appt: mnuEditNewAppt_Click(); break;
    }
}

void frmMain::setStatusText(const QString& text) { lblStatus->setText(text); }
QString frmMain::statusText() const { return lblStatus->text(); }

void frmMain::setRecordCommandsEnabled(bool enabled) {
    mnuFilePrint->setEnabled(enabled);
    mnuEditDelete->setEnabled(enabled);
    tbrPrint->setEnabled(enabled);
}

// ---- Commands --------------------------------------------------------------

void frmMain::openView(screens::Window window, const char* source, const QString& message) {
    try {
        // A dialog holding typing may keep the screen (Cancel).
        if (!unsavedtyping::closeAll()) return;
        (void)screens::open(window);
    } catch (const std::exception& e) {
        LogErrors(source, ErrNumber(e), ErrDescription(e));
        failureBox(message);
    }
}

void frmMain::openDialog(screens::Window window, const char* source, const QString& message, bool newItem) {
    try {
        // A new item is linked to the record shown, as its own New button would.
        if (newItem) (void)screens::openNewItem(window, screens::shownRecordPreset());
        else (void)screens::open(window);
    } catch (const std::exception& e) {
        LogErrors(source, ErrNumber(e), ErrDescription(e));
        failureBox(message);
    }
}

// Commands that report nothing themselves: what they open reports its own failures.
void frmMain::runCommand(screens::Window window, const char* source) {
    try {
        (void)screens::open(window);
    } catch (const std::exception& e) {
        LogErrors(source, ErrNumber(e), ErrDescription(e));
    }
}

void frmMain::mnuEditNewName_Click() {
    openDialog(screens::kNewName, "frmMain.mnuEditNewName_Click",
               "An un-known error occurred while opening the New Contact Name dialog!", false);
}
void frmMain::mnuEditNewProject_Click() {
    openDialog(screens::kNewProject, "frmMain.mnuEditNewProject_Click",
               "An un-known error occurred while opening the Projects dialog!", false);
}
void frmMain::mnuEditNewNote_Click() {
    openDialog(screens::kNotes, "frmMain.mnuEditNewNote_Click",
               "An un-known error occurred  while opening the Notes/Calls dialog!", true);
}
void frmMain::mnuEditNewToDo_Click() {
    openDialog(screens::kToDo, "frmMain.mnuEditNewToDo_Click", "An un-known error occurred while opening the To Do dialog!",
               true);
}
void frmMain::mnuEditNewAppt_Click() {
    openDialog(screens::kAppt, "frmMain.mnuEditNewAppt_Click",
               "An un-known error occurred while opening the Appointments dialog!", true);
}
void frmMain::mnuEditNewConsultantName_Click() {
    openDialog(screens::kNewConsultant, "frmMain.mnuEditNewConsultantName_Click",
               "An un-known error occurred while opening the New Consultant Name dialog!", false);
}

void frmMain::mnuViewHome_Click() {
    openView(screens::kHome, "frmMain.mnuViewHome_Click", "An un-known error occurred  while opening the Home Screen!");
}
void frmMain::mnuViewNames_Click() {
    openView(screens::kNames, "frmMain.mnuViewNames_Click", "An un-known error occurred  while opening the Names Screen!");
}
void frmMain::mnuViewProj_Click() {
    openView(screens::kProjects, "frmMain.mnuViewProj_Click", "An un-known error occurred while opening the Projects Screen!");
}
void frmMain::mnuViewCal_Click() {
    openView(screens::kCalMnth, "frmMain.mnuViewCal_Click", "An un-known error occurred while opening the Calendar Screen!");
}
void frmMain::mnuViewToDo_Click() {
    openView(screens::kToDoList, "frmMain.mnuViewToDo_Click", "An un-known error occurred while opening the To Do Screen!");
}
void frmMain::mnuViewConsultants_Click() {
    openView(screens::kConsultants, "frmMain.mnuViewConsultants_Click",
             "An un-known error occurred while opening the Consultants Screen!");
}
void frmMain::mnuViewCQry_Click() {
    openView(screens::kContQry, "frmMain.mnuViewCQry_Click",
             "An un-known error occurred while opening the Contact Query Screen!");
}
void frmMain::mnuViewPQry_Click() {
    openView(screens::kProjQry, "frmMain.mnuViewPQry_Click",
             "An un-known error occurred while opening the Projects Query Screen!");
}

void frmMain::mnuFilePrint_Click() {
    try {
        // The sheet of the record shown.
        if (g_strActiveForm == "CEnt") {
            (void)screens::openWithKey(screens::kPrintContact, screens::shownRecord(g_strActiveForm));
        } else if (g_strActiveForm == "PEnt") {
            (void)screens::openWithKey(screens::kPrintProject, screens::shownRecord(g_strActiveForm));
        } else {
            MsgBox("Printing is available for a Contact Persons details and a Projects details.\n"
                   "Please select these modules if you wish to print details.",
                   vbOKCancel, "Printing");
        }
    } catch (const std::exception& e) {
        LogErrors("frmMain.mnuFilePrint_Click", ErrNumber(e), ErrDescription(e));
        failureBox("An un-known error occurred while Printing!");
    }
}

void frmMain::mnuEditDelete_Click() {
    struct Item {
        const char* code;
        int type;
        const char* first;
        const char* second;
        const char* title;
    };
    static const Item items[] = {
        {"CEnt", 1, "Are you sure you want to DELETE this Contact File", "and all of their related components and files?",
         "Warning : Deleting Contact Files"},
        {"PEnt", 2, "Are you sure you want to DELETE this Project File", "and all of it's related components and files?",
         "Warning : Deleting Project Files"},
        {"TEnt", 3, "Are you sure you want to DELETE this Consultant File",
         "and all of their related components and files?", "Warning : Deleting Consultant Files"},
    };
    try {
        for (const Item& it : items) {
            if (g_strActiveForm != it.code) continue;
            // The record of the window shown when the user asked; with none shown there is nothing
            // to delete (key 0 would name the rows that belong to no record).
            const long key = screens::shownRecord(it.code);
            if (key == 0) return;
            const QString prompt = QString(it.first) + "\n" + it.second + "\nThis deletion is final and cannot be reversed!";
            if (MsgBox(prompt, vbCritical | vbYesNo, it.title) == vbYes) (void)screens::openDelete(it.type, key);
            return;
        }
    } catch (const std::exception& e) {
        LogErrors("frmMain.mnuEditDelete_Click", ErrNumber(e), ErrDescription(e));
    }
}

void frmMain::mnuHelpFiles_Click() {
    const QString page = AppPath() + "/Help/VKHelp.html";
    // No program to show it (no browser installed), or no page: said, never nothing at all.
    const auto notShown = [page] {
        MsgBox("The help page '" + QDir::toNativeSeparators(page) +
                   "' could not be shown: no program to show it was found, or the page is missing. "
                   "It can be opened in a web browser.",
               vbExclamation | vbOKOnly, kAppTitle);
    };
    if (!ShellOpen(page, notShown)) notShown();
}

void frmMain::mnuHelpAbout_Click() {
    try {
        frmAbout::showAbout();
    } catch (const std::exception& e) {
        LogErrors("frmMain.mnuHelpAbout_Click", ErrNumber(e), ErrDescription(e));
    }
}

void frmMain::tbrMain_ButtonClick(const QString& key) {
    try {
        if (key == "Names") mnuViewNames_Click();
        else if (key == "Prj") mnuViewProj_Click();
        else if (key == "Cal") mnuViewCal_Click();
        else if (key == "ToDo") mnuViewToDo_Click();
        else if (key == "Print") mnuFilePrint_Click();
        else if (key == "Import") mnuImport_Click();
        // "New" itself does nothing: its arrow opens the drop-down menu.
    } catch (const std::exception& e) {
        LogErrors("frmMain.tbrMain_ButtonClick", ErrNumber(e), ErrDescription(e));
        failureBox("An un-known error occurred!");
    }
}

// The external patient import: every other window closes first, as for a main screen.
void frmMain::mnuImport_Click() {
    if (MsgBox("Importing contacts from external database may take a long time. Do you wish to continue?",
               vbYesNo | vbQuestion, "Import Persons") == vbNo)
        return;
    openView(screens::kNameAdd, "frmMain.mnuImport_Click", "An un-known error occurred  while opening the Import Screen!");
}

void frmMain::tbrMain_ButtonMenuClick(const QString& key) {
    try {
        if (key == "drpName") mnuEditNewName_Click();
        else if (key == "drpPrj") mnuEditNewProject_Click();
        else if (key == "drpCst") mnuEditNewConsultantName_Click();
        else if (key == "drpNote") mnuEditNewNote_Click();
        else if (key == "drpToDo") mnuEditNewToDo_Click();
        else if (key == "drpAppt") mnuEditNewAppt_Click();
    } catch (const std::exception& e) {
        LogErrors("frmMain.tbrMain_ButtonMenuClick", ErrNumber(e), ErrDescription(e));
        failureBox("An un-known error occurred!");
    }
}

void frmMain::tbrNav_ButtonClick(const QString& key) {
    try {
        if (key == "Home") mnuViewHome_Click();
    } catch (const std::exception& e) {
        LogErrors("frmMain.tbrNav_ButtonClick", ErrNumber(e), ErrDescription(e));
        failureBox("An un-known error occurred!");
    }
}

void frmMain::tbrGo_ButtonClick(const QString& key) {
    try {
        if (key == "Find") GetNamesList();
    } catch (const std::exception& e) {
        LogErrors("frmMain.tbrGo_ButtonClick", ErrNumber(e), ErrDescription(e));
        failureBox("An un-known error occurred while retrieving the Contact Name!");
    }
}

// ---- Name search -----------------------------------------------------------

void frmMain::GetNamesList() {
    const QString text = txtSrch->text();
    if (text.isEmpty()) return;
    try {
        // The result window gets the typed term; the text is bound, never put into the SQL.
        g_strNameSearchSQL = text;
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT ContID, ShownName, JobTitle FROM Contacts WHERE ShownName LIKE ?", {text + "*"});
        const int count = rs.recordCount();
        if (count == 0) {
            rs.close();
            MsgBox("No names match your criteria.", vbOKOnly, kAppTitle);
        } else if (count == 1) {
            const long key = long(rs.toLong("ContID"));
            rs.close();
            if (screens::recordReadable(screens::kContactRecord, key) && unsavedtyping::closeAll())
                (void)screens::openContactRecord(key);
        } else {
            rs.close();
            if (unsavedtyping::closeAll()) (void)screens::openNameSearchResults(text);
        }
        g_strNameSearchSQL.clear();
    } catch (const std::exception& e) {
        LogErrors("frmMain.GetNamesList", ErrNumber(e), ErrDescription(e));
    }
}

