#pragma once
// The visibility dialog shared by the record windows: sets "Default", "Hidden"
// or "Private" on the shown record. It always opens on "Default". Each window
// gives its texts, its write and whether its close reloads the opener.
#include "contacts/lists/RecordWindow.h"
#include <QDialog>

class QPushButton;
class QRadioButton;

class clsSetting : public QDialog {
    Q_OBJECT
public:
    struct Texts {
        const char* objectName;  // also the first part of the log source texts
        const char* caption;
    };

    void cmdOpts_Click(int index);
    void optSet_Click(int index);

    QRadioButton* optSet[3] = {};
    QPushButton* cmdOpts[2] = {};
    QString m_strSetting;
    bool m_blnCancelled = false;

    // Set once the window has unloaded; it is deleted soon after.
    bool m_blnUnloaded = false;

protected:
    clsSetting(const Texts& texts, RecordWindow* opener, QWidget* parent);
    // OK: writes m_strSetting to the shown record; false when nothing was written
    // (the failure has been reported), and the dialog stays open.
    virtual bool PostEntry() = 0;
    // Whether a close other than by Cancel reloads the opener now.
    virtual bool ReloadsOpener() const = 0;

    void closeEvent(QCloseEvent* e) override;
    void reject() override { cmdOpts_Click(1); }
    QString source(const char* procedure) const;

    RecordWindowLink m_opener;

private:
    void Form_Load();
    Texts m_texts;
};
