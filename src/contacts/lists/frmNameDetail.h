#pragma once
// "Verify Contact Name Details": the name parts of the shown contact, or its
// company name; OK composes the full and shown names and writes the row.
#include "contacts/lists/clsNameDetail.h"
#include <QPointer>

class frmNameDetail : public clsNameDetail {
    Q_OBJECT
public:
    static frmNameDetail* Open(RecordWindow* opener);
    static frmNameDetail* instance();

protected:
    void OpenPrefixDialog() override;
    void OpenSuffixDialog() override;

private:
    frmNameDetail(RecordWindow* opener, QWidget* parent);
};
