#pragma once
// "Select Consultant Setting": sets "Default", "Hidden" or "Private" on the
// consultant shown in the consultant record that opened it. It always
// opens on "Default"; OK and the close box reload the record's profile.
#include "contacts/lists/clsSetting.h"

class frmSettingConsultant : public clsSetting {
    Q_OBJECT
public:
    static frmSettingConsultant* Open(RecordWindow* opener);
    static frmSettingConsultant* instance();

protected:
    bool PostEntry() override;
    bool ReloadsOpener() const override { return true; }

private:
    frmSettingConsultant(RecordWindow* opener, QWidget* parent);
};
