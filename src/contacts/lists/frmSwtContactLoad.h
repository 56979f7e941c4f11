#pragma once
// "Load New Contact": asks before the record window switches to the contact
// picked in its switcher list. The consultant record asks the same with its
// own side ("Load New Consultant").
#include <QDialog>

class QPushButton;

class frmSwtContactLoad : public QDialog {
    Q_OBJECT
public:
    // What differs between the two records' prompts; each side gives every member.
    struct Side {
        const char* name;      // window name, also the source of its log lines
        const char* caption;
        const char* question;
        // After OK, with every other window closed: shows the record of that key.
        void (*load)(long key);
        // Before any window closes: whether the record can be read (false: the user was
        // told why, and the screen stays as it is). None: the load decides alone.
        bool (*readable)(long key) = nullptr;
    };
    static const Side kContactSide;
    static const Side kConsultantSide;

    // Opens the one instance (or brings it forward) asking about a contact.
    static frmSwtContactLoad* Open(long contactId);
    // The same for a side: an open prompt now asks about the latest key.
    static frmSwtContactLoad* Open(const Side& side, long key);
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
    frmSwtContactLoad(const Side& side, QWidget* parent);
    const Side& m_side;
};
