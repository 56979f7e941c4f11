#pragma once
// The About window, which also serves as the start-up splash.
#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
    ~frmAbout() override;

    // The splash: shown without an owner, the progress text gaining a point every
    // half second four times, then closed. `meanwhile` runs once while it shows, after
    // its first half second; the time it takes is taken off the next wait.
    static void runSplash(const std::function<void()>& meanwhile = {});
    // Help > About: shown modally without an owner.
    static void showAbout();

    // The wait between two splash texts (seconds); the default keeps the windows
    // responsive while it waits. An empty function restores the default.
    static void setPauseHook(std::function<void(double seconds)> fn);
    // "Version / Build M.m.r"
    static QString versionText();
    // The maker's web address that the logo and the address line open.
    static const QString kWebAddress;

    QLabel* Label1 = nullptr;      // title
    QLabel* Picture1 = nullptr;    // logo
    QLabel* Label3 = nullptr;      // web address
    QLabel* lblVersion = nullptr;
    QLabel* Label4 = nullptr;      // splash progress text
    QPushButton* cmdClose = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};
