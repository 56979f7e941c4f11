#pragma once
// The small progress window of a backup or a restore, and the two File menu
// commands that use it.
#include <QDialog>

#include "foundation/dbmaint.h"

class QLabel;
class QTimer;

class frmBackRest : public QDialog {
    Q_OBJECT
public:
    // The main window's "Backup Data ..." and "Restore Data ..." commands.
    static void mnuFileBackupDB_Click();
    static void mnuFileRestoreDB_Click();

    explicit frmBackRest(QWidget* owner = nullptr);
    ~frmBackRest() override;

    // "Backup" or "Restore", set before the window is shown.
    QString m_strType;
    QLabel* lblProgress = nullptr;
    QTimer* Timer1 = nullptr;
    int ticks() const { return m_intTicks; }
    const modAPI::CopyOutcome& outcome() const { return m_outcome; }
    // After a restore: whether the database is open again.
    bool reopened() const { return m_reopened; }
    // After a restore: whether another program held the file as it was opened again.
    bool reopenRefused() const { return m_reopenRefused; }

    // The pause between ticks (700 ms); the window closes on the third tick.
    static void setTickInterval(int ms);

public slots:
    // Runs the copy; the window's first showing calls it.
    void Form_Activate();
    void Timer1_Timer();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    int m_intTicks = 0;
    bool m_started = false;
    bool m_finished = false;
    bool m_reopened = false;
    bool m_reopenRefused = false;
    modAPI::CopyOutcome m_outcome;
};
