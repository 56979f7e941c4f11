#pragma once
// "Add Related Contact": relates one of the contacts of visibility "Default"
// to the project shown (g_lngProjectID). Opened from the project record, which
// hands over how to refresh its related-contact list when the dialog closes.
#include <QDialog>
#include <array>
#include <functional>

#include "foundation/recordset.h"

class QListWidget;
class QPushButton;

class frmSetRelContact : public QDialog {
    Q_OBJECT
public:
    explicit frmSetRelContact(QWidget* parent = nullptr);
    ~frmSetRelContact() override;

    // Loads the dialog and shows it without blocking, owned by the main window.
    // reloadOpener refreshes the opener's list (it is run only while the opener is open:
    // the opener's part). Returns nullptr when there was nothing to offer (the dialog closed).
    static frmSetRelContact* Open(std::function<void()> reloadOpener);

    void lstContact_Click();
    void cmdOpts_Click(int index);

    QListWidget* lstContact = nullptr;
    std::array<QPushButton*, 2> cmdOpts{};  // 0 OK, 1 Cancel
    std::function<void()> m_reloadOpener;
    long m_lngSelContID = 0;
    bool m_blnCancelled = false;
    bool m_blnLoaded = false;  // false when the dialog closed while loading

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Form_Load();
    bool LoadContactList();
    void PostEntry();
    void Form_Unload();

    dao::Recordset m_rsRelateProject;
    bool m_blnUnloaded = false;
};
