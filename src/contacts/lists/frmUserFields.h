#pragma once
// "New / Edit User Contact Fields": keeps the user-defined contact fields and
// the shown contact's value of one field at a time (the shared user-field
// editor with the contacts' tables and texts).
#include "contacts/lists/UserFieldEditor.h"

class frmUserFields : public UserFieldEditor {
    Q_OBJECT
public:
    static frmUserFields* Open(RecordWindow* opener);
    static frmUserFields* instance();

private:
    frmUserFields(RecordWindow* opener, QWidget* parent);
};
