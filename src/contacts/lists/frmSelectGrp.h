#pragma once
// "Select Group(s)": ticks the groups of the shown contact; OK writes them,
// joined by commas, into the contact's group text. The contact's present
// groups start ticked, so OK keeps them unless they are unticked.
#include "contacts/lists/clsSelectGrp.h"

class frmSelectGrp : public clsSelectGrp {
    Q_OBJECT
public:
    static frmSelectGrp* Open(RecordWindow* opener);
    static frmSelectGrp* instance();

protected:
    void OpenAddDialog() override;
    QWidget* AddDialog() const override;

private:
    frmSelectGrp(RecordWindow* opener, QWidget* parent);
};
