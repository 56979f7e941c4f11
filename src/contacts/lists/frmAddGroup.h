#pragma once
// "Add Group Listing": adds a group to the pick list, owned by the group picker.
#include "contacts/lists/clsSelectGrp.h"

class frmSelectGrp;

class frmAddGroup : public clsAddGroup {
    Q_OBJECT
public:
    static frmAddGroup* Open(frmSelectGrp* picker);
    static frmAddGroup* instance();

private:
    explicit frmAddGroup(frmSelectGrp* picker);
};
