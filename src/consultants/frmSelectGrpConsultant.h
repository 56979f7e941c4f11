#pragma once
// "Select Group(s)" for the consultant shown in the consultant record: the
// list opens with the consultant's groups ticked, OK replaces them with the
// ticked ones (none ticked is refused), and "&New ..." adds a group through
// "Add Group Listing" (frmAddGroupConsultant).
#include "contacts/lists/clsSelectGrp.h"

class frmSelectGrpConsultant : public clsSelectGrp {
    Q_OBJECT
public:
    static frmSelectGrpConsultant* Open(RecordWindow* opener);
    static frmSelectGrpConsultant* instance();

protected:
    void OpenAddDialog() override;
    QWidget* AddDialog() const override;

private:
    frmSelectGrpConsultant(RecordWindow* opener, QWidget* parent);
};

class frmAddGroupConsultant : public clsAddGroup {
    Q_OBJECT
public:
    static frmAddGroupConsultant* Open(frmSelectGrpConsultant* picker);
    static frmAddGroupConsultant* instance();

private:
    explicit frmAddGroupConsultant(frmSelectGrpConsultant* picker);
};
