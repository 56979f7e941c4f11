#pragma once
// "Add New Prefix": adds a prefix to the pick list of the name detail dialog.
#include "contacts/lists/clsLookupEntry.h"

class frmSetPrefix : public clsLookupEntry {
    Q_OBJECT
public:
    static frmSetPrefix* Open(QObject* opener);
    static frmSetPrefix* instance();

protected:
    void ReloadOpener() override;
    void RestoreOpener() override;

private:
    frmSetPrefix(QObject* opener, QWidget* parent);
};
