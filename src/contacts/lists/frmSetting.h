#pragma once
// The visibility dialog: sets "Default", "Hidden" or "Private" on the contact
// or the project shown in the record window that opened it.
#include "contacts/lists/clsSetting.h"
#include <QPointer>

class frmSetting : public clsSetting {
    Q_OBJECT
public:
    // Opens the one instance (or brings it forward), owned by the main window.
    // The opener is reloaded when the dialog closes other than by Cancel.
    static frmSetting* Open(RecordWindow* opener);
    static frmSetting* instance();

protected:
    bool PostEntry() override;
    bool ReloadsOpener() const override;

private:
    explicit frmSetting(RecordWindow* opener, QWidget* parent);
    bool PostContactEntry();
    bool PostProjectEntry();
};
