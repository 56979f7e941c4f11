#pragma once
// "New / Edit User Project Fields": keeps the user-defined project fields and
// the current project's (g_lngProjectID) value of one field at a time. The
// project record opens it with itself as the record to reload on close.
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
