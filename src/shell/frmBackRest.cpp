#include "shell/frmBackRest.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include "foundation/locks.h"
#include "foundation/modGeneral.h"
#include "foundation/schemaupgrade.h"
#include "foundation/screenhooks.h"
#include "foundation/seams.h"
#include "foundation/unsavedtyping.h"
#include "screens/formkit.h"
#include "shell/frmBackupPathSelect.h"
#include "shell/frmMain.h"

using namespace modGeneral;

namespace {
int g_tickMs = 700;
QWidget* ownerWindow() { return MainWindow() ? MainWindow()->mainWidget() : nullptr; }

// Opens the database again after a restore, brings a restored older file up to date and
// shows the home page. False when another program holds the file: that is only logged,
// for the restore's own words to say it. Any other failure is said in the error box.
bool reopenDatabase() {
    try {
        OpenLocalDBRaising();
    } catch (const std::exception& e) {
        LogErrors("modGeneral.OpenLocalDB", ErrNumber(e), ErrDescription(e));
        if (dbfiles::isInUse(e)) {
            SetBusyCursor(false);
            return false;
        }
        ShowError(ErrNumber(e), ErrDescription(e));
        return true;
    }
    try {
        // A restored file from an older version is brought up to date at once.
        UpdateDatabase();
    } catch (const std::exception& e) {
        LogErrors("frmBackRest.Timer1_Timer", ErrNumber(e), ErrDescription(e));
    }
    LoadHomePage();
    return true;
}

// A restore is over, and another program holds the file it wrote (or kept): said, and
// tried again on Retry, as at start-up; Cancel closes the program, which never goes on
// without its database. False when the user gave up.
bool reopenWhenFree(bool restored) {
    for (;;) {
        SetBusyCursor(false);
        const QString text = QString(restored ? "The backup was restored.\n" : "") +
                             "The database is in use by another program, so Velkor Contact Manager cannot open it "
                             "now.\nChoose Retry once that program is done with it, or Cancel to close Velkor "
                             "Contact Manager.";
        if (MsgBox(text, vbRetryCancel | vbExclamation, "Restore From Backup Data") != vbRetry) {
            if (auto* main = dynamic_cast<frmMain*>(MainWindow())) {
                main->m_blnEmerShutdown = true;
                main->close();
            }
            return false;
        }
        // Each try is an action of its own: it waits for the other program once.
        const dao::ActionScope attempt;
        if (reopenDatabase()) return true;
    }
}
}  // namespace

void frmBackRest::setTickInterval(int ms) { g_tickMs = ms; }

// ---- the two commands -----------------------------------------------------

void frmBackRest::mnuFileBackupDB_Click() {
    try {
        {
            frmBackupPathSelect chooser(ownerWindow());
            chooser.setWindowTitle("Velkor Database Backup");
            ExecModal(chooser);
        }
        if (g_strBackupPath.isEmpty()) return;
        modAPI::CopyOutcome outcome;
        {
            frmBackRest progress(ownerWindow());
            progress.m_strType = "Backup";
            ExecModal(progress);
            outcome = progress.outcome();
        }
        if (outcome.ok) {
            MsgBox("Backup completed", vbOKOnly, "Velkor Database Backup");
        } else if (outcome.inUse) {
            MsgBox(dbfiles::inUseText(), vbOKOnly | vbExclamation, "Velkor Database Backup");
        } else {
            MsgBox("The backup could not be made.\n" + outcome.message, vbOKOnly | vbExclamation,
                   "Velkor Database Backup");
        }
    } catch (const std::exception& e) {
        LogErrors("frmMain.mnuFileBackupDB_Click", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred while Backing Up the Database!\nSorry for the inconvenience", vbOKOnly,
               kAppTitle);
    }
}

void frmBackRest::mnuFileRestoreDB_Click() {
    bool gaveUp = false;
    try {
        const QString backupDir = AppPath() + "/Backup";
        g_strRestoreFile = GetOpenFileName("Velkor Database Restore", QFileInfo(backupDir).isDir() ? backupDir : AppPath(),
                                           "Database(*.mdb)");
        if (g_strRestoreFile.isEmpty()) return;
        const int answer = MsgBox(
            "Restoring the Database from backup files will replace the existing database.\nAre you sure you want to "
            "Continue?",
            vbYesNo, "Restore From Backup Data");
        if (answer != vbYes) {
            MsgBox("Database Restore Canceled", vbOKOnly, kAppTitle);
            return;
        }
        // Another program holding the file is waited for (once) before any window closes:
        // their own saves would meet its lock, and the restore could not go ahead anyway.
        if (g_dbLocal.isOpen()) {
            try {
                dbfiles::waitForFile(g_dbLocal);
            } catch (const std::exception& e) {
                if (!dbfiles::isInUse(e)) throw;
                LogErrors("frmMain.mnuFileRestoreDB_Click", ErrNumber(e), ErrDescription(e));
                MsgBox(dbfiles::inUseText(), vbOKOnly | vbExclamation, "Restore From Backup Data");
                return;
            }
        }
        // Typing in an open window is offered for saving while the file still takes it;
        // Cancel stops the restore.
        if (!unsavedtyping::closeAll()) return;
        g_dbLocal.close();
        g_dbLocal = dao::Database();
        modAPI::CopyOutcome outcome;
        bool busy = false;
        {
            frmBackRest progress(ownerWindow());
            progress.m_strType = "Restore";
            ExecModal(progress);
            outcome = progress.outcome();
            busy = progress.reopenRefused();
        }
        if (outcome.inUse) {
            MsgBox(dbfiles::inUseText(), vbOKOnly | vbExclamation, "Restore From Backup Data");
        } else if (!outcome.ok && !outcome.cancelled) {
            MsgBox("The database could not be restored.\n" + outcome.message + "\nThe database in use was kept.",
                   vbOKOnly | vbExclamation, "Restore From Backup Data");
        }
        if (!g_dbLocal.isOpen() && busy) gaveUp = !reopenWhenFree(outcome.ok);
    } catch (const std::exception& e) {
        LogErrors("frmMain.mnuFileRestoreDB_Click", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred while Restoring the Database!\nSorry for the inconvenience", vbOKOnly,
               kAppTitle);
    }
    // The program never goes on without its database (unless the user closed it above).
    if (!g_dbLocal.isOpen() && !gaveUp) {
        OpenLocalDB();
        if (g_dbLocal.isOpen()) LoadHomePage();
    }
}

// ---- the progress window --------------------------------------------------

frmBackRest::frmBackRest(QWidget* owner) : QDialog(owner) {
    setObjectName("frmBackRest");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    setFixedSize(formkit::tw(2415), formkit::tw(1740));
    QFont f("Tahoma", 8);
    f.setBold(true);
    setFont(f);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::ToolTipBase));
    setPalette(p);
    auto* border = new QFrame(this);
    border->setFrameShape(QFrame::Box);
    border->setGeometry(rect());
    lblProgress = new QLabel(this);
    lblProgress->setAlignment(Qt::AlignCenter);
    lblProgress->setWordWrap(true);
    formkit::place(lblProgress, 75, 675, 2265, 390);
    Timer1 = new QTimer(this);
    Timer1->setInterval(g_tickMs);
    connect(Timer1, &QTimer::timeout, this, &frmBackRest::Timer1_Timer);
    RegisterForm(this);
}

frmBackRest::~frmBackRest() = default;

void frmBackRest::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Once the window is on the screen.
    if (!m_started) QTimer::singleShot(0, this, &frmBackRest::Form_Activate);
}

void frmBackRest::Form_Activate() {
    if (m_started) return;
    m_started = true;
    const bool restore = m_strType == "Restore";
    lblProgress->setText(restore ? "Restoring Program Data ..." : "Backing Up Current Data ...");
    lblProgress->repaint();
    m_outcome = restore ? modAPI::RestoreData() : modAPI::BackupData();
    Timer1->setInterval(g_tickMs);
    Timer1->start();
}

void frmBackRest::Timer1_Timer() {
    ++m_intTicks;
    if (m_intTicks < 3) return;
    Timer1->stop();
    if (m_strType == "Restore") {
        // Reopen whatever the copy did: the old file when it failed, the restored one otherwise.
        // Another program holding it then takes nothing from a restore that was done.
        if (!g_dbLocal.isOpen()) m_reopenRefused = !reopenDatabase();
        m_reopened = g_dbLocal.isOpen();
        lblProgress->setText(m_outcome.ok && (m_reopened || m_reopenRefused) ? "Data Restore Complete ..."
                             : m_outcome.cancelled                          ? "Data Restore Canceled ..."
                                                                            : "Data Restore Failed ...");
    } else {
        lblProgress->setText(m_outcome.ok ? "Data Backup Complete ..." : "Data Backup Failed ...");
    }
    m_finished = true;
    hide();
    close();
}

void frmBackRest::keyPressEvent(QKeyEvent* e) {
    // Nothing interrupts a copy under way.
    if (e->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(e);
}

void frmBackRest::closeEvent(QCloseEvent* e) {
    if (!m_finished) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}
