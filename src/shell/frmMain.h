#pragma once
// The main window: a frame of maximised child windows with menus, toolbars,
// the name search box and the status strip; start-up, the close rule, the
// notification icon and the reminder timer.
#include <QDateTime>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <functional>
#include <memory>

#include "foundation/modGeneral.h"
#include "screens/screens.h"

class QAction;
class QLineEdit;
namespace dbfiles {
class WorkLock;
}
class QMenu;
class QTimer;
class QToolBar;
struct ReminderRow;

class frmMain : public QMainWindow, public modGeneral::MainWindowLink {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The one main window of the run (nullptr before it is made).
    static frmMain* instance();

    // The splash, shown while the main window is being made.
    void MDIForm_Initialize();
    // Runs the load sequence; false when the program is to end.
    bool MDIForm_Load();

    QMdiArea* mdiArea() const { return m_mdi; }

    // MainWindowLink
    void showMainScreen(QWidget* form) override;
    QMdiArea* mainScreenArea() override { return m_mdi; }
    void setStatusColor(const QColor& c) override;
    void setStatusCounter(const QString& text) override;
    QString statusCounter() const override;
    void setNameSearchVisible(bool visible) override;
    void newItem(NewItem item) override;
    QWidget* mainWidget() override { return this; }
    void setStatusText(const QString& text) override;
    QString statusText() const override;
    void setRecordCommandsEnabled(bool enabled) override;
    void saveWindowSettings() override;

    // Placement as stored: 0 normal, 1 minimised, 2 maximised; and the normal
    // position and size in pixels.
    int windowStateCode() const;
    QRect normalPlacement() const;

    // Enables each command whose window can be opened, disables the others.
    void updateCommandAvailability();

    // Reminders.
    void CheckReminderList();
    void Timer1_Timer();
    bool noRemindersToday() const { return m_blnNoRemindersToday; }
    // True once start-up has passed the logon: from then on due reminders are shown.
    bool remindersLive() const { return m_blnRemindersLive; }

    // The name search.
    void GetNamesList();

    // Notification icon (where the desktop has no notification area the main
    // window is minimised instead of hidden).
    void AddTrayIcon();
    void RemoveTrayIcon();
    bool trayIconShown() const;
    bool trayAvailable() const;
    void mnuTrayPopRestore_Click();
    void mnuTrayPopClose_Click();

    // Commands; the five new-item commands are called by the home page too.
    void mnuEditNewName_Click();
    void mnuEditNewProject_Click();
    void mnuEditNewNote_Click();
    void mnuEditNewToDo_Click();
    void mnuEditNewAppt_Click();
    void mnuEditNewConsultantName_Click();
    void mnuImport_Click();
    void mnuFilePrint_Click();
    void mnuEditDelete_Click();
    void mnuViewHome_Click();
    void mnuViewNames_Click();
    void mnuViewProj_Click();
    void mnuViewCal_Click();
    void mnuViewToDo_Click();
    void mnuViewConsultants_Click();
    void mnuViewCQry_Click();
    void mnuViewPQry_Click();
    void mnuHelpFiles_Click();
    void mnuHelpAbout_Click();
    void tbrMain_ButtonClick(const QString& key);
    void tbrMain_ButtonMenuClick(const QString& key);
    void tbrNav_ButtonClick(const QString& key);
    void tbrGo_ButtonClick(const QString& key);

    // Start-up and close.
    bool m_blnEmerShutdown = false;

    // Menus.
    QMenu* mnuFile = nullptr;
    QMenu* mnuFileDBUtil = nullptr;
    QMenu* mnuEdit = nullptr;
    QMenu* mnuEditNew = nullptr;
    QMenu* mnuView = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuImportContacts = nullptr;
    QAction* mnuFileCompDB = nullptr;
    QAction* mnuFileBackupDB = nullptr;
    QAction* mnuFileRestoreDB = nullptr;
    QAction* mnuFilePrint = nullptr;
    QAction* mnuFileExit = nullptr;
    QAction* mnuEditDelete = nullptr;
    QAction* mnuEditNewName = nullptr;
    QAction* mnuEditNewProject = nullptr;
    QAction* mnuEditNewNote = nullptr;
    QAction* mnuEditNewToDo = nullptr;
    QAction* mnuEditNewAppt = nullptr;
    QAction* mnuEditNewConsultant = nullptr;
    QAction* mnuEditStatus = nullptr;
    QAction* mnuEditServices = nullptr;
    QAction* mnuEditPrefer = nullptr;
    QAction* mnuEditPwd = nullptr;
    QAction* mnuViewHome = nullptr;
    QAction* mnuViewNames = nullptr;
    QAction* mnuViewProj = nullptr;
    QAction* mnuViewCal = nullptr;
    QAction* mnuViewToDo = nullptr;
    QAction* mnuViewConsultants = nullptr;
    QAction* mnuViewCQry = nullptr;
    QAction* mnuViewPQry = nullptr;
    QAction* mnuHelpFiles = nullptr;
    QAction* mnuHelpAbout = nullptr;
    // The notification menu.
    QMenu* mnuTrayPop = nullptr;
    QAction* mnuTrayPopRestore = nullptr;
    QAction* mnuTrayPopClose = nullptr;

    // Tool strip.
    QWidget* Picture1 = nullptr;
    QToolBar* tbrNav = nullptr;
    QToolBar* tbrMain = nullptr;
    QToolBar* tbrGo = nullptr;
    QAction* tbrHome = nullptr;
    QAction* tbrNew = nullptr;
    QAction* tbrNames = nullptr;
    QAction* tbrPrj = nullptr;
    QAction* tbrCal = nullptr;
    QAction* tbrToDo = nullptr;
    QAction* tbrPrint = nullptr;
    QAction* tbrImport = nullptr;
    QAction* tbrFind = nullptr;
    QMenu* tbrNewMenu = nullptr;
    QAction* drpName = nullptr;
    QAction* drpPrj = nullptr;
    QAction* drpCst = nullptr;
    QAction* drpNote = nullptr;
    QAction* drpToDo = nullptr;
    QAction* drpAppt = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtSrch = nullptr;

    // Status strip.
    QWidget* picStatus = nullptr;
    QLabel* lblStatus = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* picTray = nullptr;

    QTimer* Timer1 = nullptr;

    // Where the single-instance lock lives (an empty path restores the default,
    // beside the settings store).
    static void setInstanceLockPath(const QString& path);
    static QString instanceLockPath();
    // Whether a notification area is there: -1 asks the desktop, 0 none, 1 one.
    static void setTrayAvailableOverride(int v);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildMenus();
    void buildToolStrip();
    void buildStatusStrip();
    bool acquireInstanceLock();
    void takeWindowMemory();
    void PlaceWindow();
    void showMaximizedOnScreen();
    bool RunLogon();
    void LoadHomePage();
    void StartReminders();
    void showReminder(const ReminderRow& r);
    void HideToTray();
    void openView(screens::Window window, const char* source, const QString& message);
    void openDialog(screens::Window window, const char* source, const QString& message, bool newItem);
    void runCommand(screens::Window window, const char* source);

    QMdiArea* m_mdi = nullptr;
    // The running count as written; Label2 may show it shortened.
    QString m_counterText;
    void fitStatusCounter();
    // The system's lock on the instance lock file: it goes with the process, however that
    // ends, so a file no running copy holds (empty, or with any text) is taken over.
    std::unique_ptr<dbfiles::WorkLock> m_lock;
    QString m_lockFailure;  // why the lock could not be taken, when not for another copy
    bool m_blnNoRemindersToday = false;
    bool m_blnRemindersLive = false;
    bool m_blnReminderOpen = false;
    QDateTime m_dtFirstDeferredTick;
    // The earliest clock minute seen since the reminders went live: a tick shows every pending
    // reminder from there to its own minute, so one set back or repeated by the clock still comes.
    QDateTime m_dtWatchFrom;
    QList<QPair<QAction*, screens::Window>> m_openerCommands;
};
