#pragma once
// "Select Group(s)": ticks the groups of the shown contact; OK writes them,
// joined by commas, into the contact's group text.
#include "contacts/lists/RecordWindow.h"
#include <QDialog>
#include <QPointer>
#include <QStringList>

class QListWidget;
class QPushButton;

class frmSelectGrp : public QDialog {
    Q_OBJECT
public:
    static frmSelectGrp* Open(RecordWindow* opener);
    static frmSelectGrp* instance();

    // Reloads the group list; the ticks made so far stay.
    void InitializeScreen();
    void cmdOpts_Click(int index);
    void lstGroup_Click();

    // The ticked groups in list order.
    QStringList TickedGroups() const;

    QListWidget* lstGroup = nullptr;
    QPushButton* cmdOpts[4] = {};
    QString m_strGroups;
    bool m_blnCancelled = false;

    // Set once the window has unloaded; it is deleted soon after.
    bool m_blnUnloaded = false;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override {}  // Esc is not Cancel here

private:
    frmSelectGrp(RecordWindow* opener, QWidget* parent);
    void Form_Load();
    void LoadAllGroups(const QStringList& ticked);
    void GetString();
    void UpdateContactRecord();
    void DeleteGroup();

    RecordWindowLink m_opener;
    long m_lngContactID = 0;
};
