#pragma once
// The main window: a frame of maximised child windows with menus, toolbars,
// the name search box and the status strip.
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>

#include "foundation/modGeneral.h"

class QAction;

class frmMain : public QMainWindow, public modGeneral::MainWindowLink {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The one main window of the run (nullptr before it is made).
    static frmMain* instance();

    // Runs the load sequence; false when the program is to end.
    bool MDIForm_Load();

    // Shows a main screen as a maximised child window.
    void showMainScreen(QWidget* form);
    QMdiArea* mdiArea() const { return m_mdi; }

    // MainWindowLink
    QWidget* mainWidget() override { return this; }
    void setStatusText(const QString& text) override;
    QString statusText() const override;
    void setRecordCommandsEnabled(bool enabled) override;
    void saveWindowSettings() override;

    QAction* mnuFilePrint = nullptr;
    QAction* mnuEditDelete = nullptr;
    QAction* tbrPrint = nullptr;
    QLabel* lblStatus = nullptr;

private:
    QMdiArea* m_mdi = nullptr;
};
