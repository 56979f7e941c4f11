#pragma once
// The one-box dialogs that add an item to a pick list the consultant windows
// use: "Add New Prefix" and "Add New Suffix" for the consultant name dialog,
// "Add New Job Title" for the consultant record's job-title list.
#include "contacts/lists/RecordWindow.h"
#include "contacts/lists/clsLookupEntry.h"

class frmNameDetailConsultant;

class frmSetPrefixConsultant : public clsLookupEntry {
    Q_OBJECT
public:
    static frmSetPrefixConsultant* Open(frmNameDetailConsultant* opener);
    static frmSetPrefixConsultant* instance();

protected:
    void ReloadOpener() override;
    void RestoreOpener() override;

private:
    frmSetPrefixConsultant(QObject* opener, QWidget* parent);
};

class frmSetSuffixConsultant : public clsLookupEntry {
    Q_OBJECT
public:
    static frmSetSuffixConsultant* Open(frmNameDetailConsultant* opener);
    static frmSetSuffixConsultant* instance();

protected:
    void ReloadOpener() override;
    void RestoreOpener() override;

private:
    frmSetSuffixConsultant(QObject* opener, QWidget* parent);
};

// The new title is stored as the consultant's job title at once, as a pick
// from the job-title list is, and the record shows it.
class frmSetJobTitleConsultant : public clsLookupEntry {
    Q_OBJECT
public:
    static frmSetJobTitleConsultant* Open(RecordWindow* opener);
    static frmSetJobTitleConsultant* instance();

protected:
    void ReloadOpener() override;
    void RestoreOpener() override;

private:
    frmSetJobTitleConsultant(RecordWindow* opener, QWidget* parent);
    RecordWindowLink m_record;
};
