#pragma once
// "Password Logon": the user name and password asked for at start-up while
// security is on, with 60 seconds to answer.
#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

class frmPassLogon : public QDialog {
    Q_OBJECT
public:
    // The start-up step: shows the logon, blocking, owned by the main window.
    // True lets start-up go on; false means the program is to end.
    // With no user on file the logon is skipped and security switched off.
    static bool RunStartupLogon(QWidget* owner);

    explicit frmPassLogon(QWidget* owner = nullptr);
    ~frmPassLogon() override;

    static constexpr int kTicks = 60;

    // True unless a correct name and password closed the window (the main window's flag).
    bool m_blnEmerShutdown = false;
    bool succeeded() const { return m_blnSuccess; }
    int ticks() const { return m_intTicks; }
    bool userFound() const { return m_userFound; }

    QLabel* Label1 = nullptr;
    QLabel* Label2[2] = {};
    QLabel* Label3[2] = {};
    QLineEdit* Text1[2] = {};   // 0 user name, 1 password
    QPushButton* cmdOpts[2] = {};  // 0 OK, 1 Cancel
    QLabel* lblTimeTicker = nullptr;
    QProgressBar* prbTimer = nullptr;
    QTimer* Timer1 = nullptr;

public slots:
    void Timer1_Timer();
    void cmdOpts_Click(int index);
    void Text1_LostFocus(int index);

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void GetUserPassword();

    bool m_userFound = false;
    long m_lngRefNum = 0;
    QString m_strStored;
    int m_intTicks = 0;
    bool m_blnSuccess = false;
};
