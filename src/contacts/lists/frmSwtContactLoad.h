#pragma once
// "Load New Contact": asks before the record window switches to the contact
// picked in its switcher list.
#include <QDialog>

class QPushButton;

class frmSwtContactLoad : public QDialog {
    Q_OBJECT
public:
    // Opens the one instance (or brings it forward) asking about a contact.
    static frmSwtContactLoad* Open(long contactId);
    static frmSwtContactLoad* instance();

    void cmdOpts_Click(int index);

    QPushButton* cmdOpts[2] = {};
    long m_lngContactID = 0;
    bool m_blnLoadContact = false;

    // Set once the window has unloaded; it is deleted soon after.
    bool m_blnUnloaded = false;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override { cmdOpts_Click(1); }

private:
    explicit frmSwtContactLoad(QWidget* parent);
};
