#pragma once
// "New / Edit User Project Fields": keeps the user-defined project fields and
// the value of one field at a time for the project whose record opened it,
// which is also the record to reload on close.
#include "contacts/lists/UserFieldEditor.h"

class frmUserPrjFields : public UserFieldEditor {
    Q_OBJECT
public:
    // Loads the one instance (or brings it forward) and shows it without
    // blocking, owned by the main window.
    static frmUserPrjFields* Open(RecordWindow* opener);
    static frmUserPrjFields* instance();

private:
    frmUserPrjFields(RecordWindow* opener, QWidget* parent);
};
