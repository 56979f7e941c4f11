#pragma once
// "Add New Job Title": adds a job title to the record window's job-title list.
#include "contacts/lists/RecordWindow.h"
#include "contacts/lists/clsLookupEntry.h"

class frmSetJobTitle : public clsLookupEntry {
    Q_OBJECT
public:
    static frmSetJobTitle* Open(RecordWindow* opener);
    static frmSetJobTitle* instance();

protected:
    void ReloadOpener() override;
    void RestoreOpener() override;

private:
    frmSetJobTitle(RecordWindow* opener, QWidget* parent);
    RecordWindowLink m_record;
};
