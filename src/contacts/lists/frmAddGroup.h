#pragma once
// "Add Group Listing": adds a group to the pick list, owned by the group picker.
#include <QDialog>
#include <QPointer>

#include "foundation/recordset.h"

class QLineEdit;
class QPushButton;
class frmSelectGrp;

class frmAddGroup : public QDialog {
    Q_OBJECT
public:
    static frmAddGroup* Open(frmSelectGrp* picker);
    static frmAddGroup* instance();

    void cmdOpts_Click(int index);

    QLineEdit* Text1 = nullptr;
    QPushButton* cmdOpts[2] = {};

    // Set once the window has unloaded; it is deleted soon after.
    bool m_blnUnloaded = false;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override { cmdOpts_Click(1); }

private:
    explicit frmAddGroup(frmSelectGrp* picker);
    void Form_Load();
    bool ValidateEntry();
    void PostEntry();

    QPointer<frmSelectGrp> m_picker;
    dao::Recordset m_rsLookup;
};
