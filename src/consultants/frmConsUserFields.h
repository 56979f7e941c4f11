#pragma once
// "New / Edit Consultant Contact Fields": keeps the user-defined consultant
// fields and the shown consultant's value of one field at a time (the
// consultant of the record that opened it). The consultant record opens it through the screens registry
// (screens::kConsUserFields) with itself as the record to reload on close.
#include "contacts/lists/UserFieldEditor.h"

class frmConsUserFields : public UserFieldEditor {
    Q_OBJECT
public:
    // Loads the one instance (or brings it forward) and shows it without
    // blocking, owned by the main window.
    static frmConsUserFields* Open(RecordWindow* opener);
    static frmConsUserFields* instance();

private:
    frmConsUserFields(RecordWindow* opener, QWidget* parent);
};
