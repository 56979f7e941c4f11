#pragma once
// The reminder window: pops up above every window, with a sound, when a
// reminder falls due; it shows the appointment's or to-do's details. Closing
// it marks the reminder completed, shows the main window again and opens the
// item in its own dialog.
#include <QDialog>
#include <array>

#include "screens/screens.h"

class QLabel;

class frmReminder2 : public QDialog {
    Q_OBJECT
public:
    explicit frmReminder2(const screens::ReminderRequest& r, QWidget* parent = nullptr);
    ~frmReminder2() override;

    // Shows the window for one due reminder and waits until it is closed.
    static void ShowReminder(const screens::ReminderRequest& r);
    static frmReminder2* instance();

    long m_lngRemindID = 0;
    long m_lngApptID = 0;
    long m_lngToDoID = 0;
    QString m_strType;

    void InitializeScreen();

    QLabel* Image1 = nullptr;
    QLabel* lblBanner = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* Label1 = nullptr;
    std::array<QLabel*, 6> lblCaption{};
    std::array<QLabel*, 6> lblText{};
    QLabel* lblClose = nullptr;

    // Escape closes as "Close" does: the reminder is completed and its item opened.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // Enter closes as "Close" does.
    void keyPressEvent(QKeyEvent* e) override;
    // It pops up unasked: it takes the keyboard, so that Enter and Escape reach it.
    void showEvent(QShowEvent* e) override;

private:
    void LoadApptReminder();
    void LoadToDoReminder(const QString& table);
    void Form_Unload();
    bool m_blnUnloaded = false;
};
