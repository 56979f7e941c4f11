#pragma once
// "Verify Consultant Name Details": the name parts of the consultant shown in
// the consultant record; OK composes the full and shown names and writes them
// with the parts. A consultant is always a person.
#include "contacts/lists/clsNameDetail.h"

class frmNameDetailConsultant : public clsNameDetail {
    Q_OBJECT
public:
    static frmNameDetailConsultant* Open(RecordWindow* opener);
    static frmNameDetailConsultant* instance();

protected:
    void OpenPrefixDialog() override;
    void OpenSuffixDialog() override;

private:
    frmNameDetailConsultant(RecordWindow* opener, QWidget* parent);
};
