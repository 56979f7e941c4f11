#pragma once
// "Print Project Report": prints the shown project as a one-page sheet on the
// default printer: its profile as the record window shows it (unsaved edits
// included), its user fields and, when ticked, its related contacts. The
// dialog stays open for another copy.
#include <QCheckBox>
#include <QPointer>

#include "widgets/reportdialog.h"

class CmPrinter;

class frmPrintProject : public ReportDialog {
    Q_OBJECT
public:
    // boxText: the profile boxes as the record shows them; without it the stored values are read.
    explicit frmPrintProject(long key, QWidget* parent = nullptr, BoxTextFn boxText = {});
    ~frmPrintProject() override;

    // Opens the one dialog without blocking, owned by the main window; a second
    // Print brings it to the front with its title and tick unchanged.
    static frmPrintProject* ShowDialog(long key, BoxTextFn boxText = {});
    static frmPrintProject* instance();

    // The profile box as stored for the project `key`.
    static QString StoredBoxText(long key, int index);

    void PrintProjectReport();

    QCheckBox* Check1[2] = {};

    // The seven profile rows: caption and the record's box index.
    static const ProfileRow kProfileRows[7];

protected:
    void printReport() override { PrintProjectReport(); }

private:
    void PrintProjectUserFields(CmPrinter& p);
    void PopulateRelContacts(CmPrinter& p);

    long m_lngProjectID;  // the record printed
    double m_sngLineY = 0;
};
