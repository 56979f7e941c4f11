#pragma once
// "Add Related Project": relates one of the projects (whatever its visibility)
// to the contact shown in the contact record (g_lngContactID when it opens).
// The opener hands over the contact's shown name and how to refresh its
// related-project list when the dialog closes other than by Cancel.
#include <QDialog>
#include <array>
#include <functional>

#include "foundation/recordset.h"

class QListWidget;
class QPushButton;

class frmSetRelProject : public QDialog {
    Q_OBJECT
public:
    ~frmSetRelProject() override;

    // Loads the dialog and shows it without blocking, owned by the main window.
    // Returns nullptr when there was no project to offer (the dialog closed unshown).
    static frmSetRelProject* Open(std::function<QString()> shownName, std::function<void()> reloadOpener);
    static frmSetRelProject* instance();

    void lstProject_Click();
    void cmdOpts_Click(int index);

    QListWidget* lstProject = nullptr;
    std::array<QPushButton*, 2> cmdOpts{};  // 0 OK, 1 Cancel
    long m_lngChosenProjID = 0;
    long m_lngContactID = 0;
    bool m_blnCancelled = false;
    bool m_blnLoaded = false;  // false when the dialog closed while loading

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override { cmdOpts_Click(1); }

private:
    explicit frmSetRelProject(QWidget* parent);
    void Form_Load();
    bool LoadProjectList();
    void PostEntry();
    void Form_Unload();

    std::function<QString()> m_shownName;
    std::function<void()> m_reloadOpener;
    dao::Recordset m_rsRelateProject;
    bool m_blnUnloaded = false;
};
