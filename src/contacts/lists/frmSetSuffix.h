#pragma once
// "Add New Suffix": adds a suffix to the pick list of the name detail dialog.
#include "contacts/lists/clsLookupEntry.h"

class frmSetSuffix : public clsLookupEntry {
    Q_OBJECT
public:
    static frmSetSuffix* Open(QObject* opener);
    static frmSetSuffix* instance();

protected:
    void ReloadOpener() override;
    void RestoreOpener() override;

private:
    frmSetSuffix(QObject* opener, QWidget* parent);
};
