#pragma once
// The visibility dialog: sets "Default", "Hidden" or "Private" on the contact
// or the project shown in the record window that opened it.
#include "contacts/lists/RecordWindow.h"
#include <QDialog>
#include <QPointer>

class QPushButton;
class QRadioButton;

class frmSetting : public QDialog {
    Q_OBJECT
public:
    // Opens the one instance (or brings it forward), owned by the main window.
    // The opener is reloaded when the dialog closes other than by Cancel.
    static frmSetting* Open(RecordWindow* opener);
    static frmSetting* instance();

    void cmdOpts_Click(int index);
    void optSet_Click(int index);

    QRadioButton* optSet[3] = {};
    QPushButton* cmdOpts[2] = {};
    QString m_strSetting;
    bool m_blnCancelled = false;

    // Set once the window has unloaded; it is deleted soon after.
    bool m_blnUnloaded = false;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override { cmdOpts_Click(1); }

private:
    explicit frmSetting(RecordWindow* opener, QWidget* parent);
    void Form_Load();
    void PostContactEntry();
    void PostProjectEntry();

    RecordWindowLink m_opener;
};
