#pragma once
// "Print Contact Report": prints a one-page sheet of the shown contact (profile
// as the record shows it, addresses, user fields and, when ticked, related
// contacts and projects). The dialog stays open for another run.
#include <QCheckBox>
#include <QPointer>

#include "widgets/printsheet.h"
#include "widgets/reportdialog.h"

class frmPrintContact : public ReportDialog {
    Q_OBJECT
public:
    // boxText: the profile boxes as the record shows them; without it the stored values are read.
    explicit frmPrintContact(long key, QWidget* parent = nullptr, BoxTextFn boxText = {});
    ~frmPrintContact() override;

    // Opens the one dialog without blocking, owned by the main window.
    static frmPrintContact* ShowDialog(long key, BoxTextFn boxText = {});
    static frmPrintContact* instance();

    // The profile boxes as stored for the contact `key` (used when no record window hands its boxes).
    static QString StoredBoxText(long key, int index);

    void PrintContactReport();

    QCheckBox* Check1[3] = {};

    // The 13 profile rows: caption and the record's box index.
    static const ProfileRow kProfileRows[13];

protected:
    void printReport() override { PrintContactReport(); }

private:
    void PrintContactAddresses(CmPrinter& p);
    void PrintContactUserFields(CmPrinter& p);
    void printRelatedSection(CmPrinter& p, const QString& heading, const QList<printsheet::Cell>& columns);
    void PopulateRelContacts(CmPrinter& p);
    void PopulateRelProjects(CmPrinter& p);
    void GetProjectInfo(CmPrinter& p, long projID);

    long m_lngContactID;  // the record printed
    double m_sngLineY = 0;
};
