#pragma once
// "Print Contact Report": prints a one-page sheet of the shown contact (profile
// as the record shows it, addresses, user fields and, when ticked, related
// contacts and projects). The dialog stays open for another run.
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <functional>

class CmPrinter;

class frmPrintContact : public QDialog {
    Q_OBJECT
public:
    // Text of the record's profile box of that index (Text1(i)).
    using BoxTextFn = std::function<QString(int index)>;

    // boxText: the profile boxes as the record shows them; without it the stored values are read.
    explicit frmPrintContact(QWidget* parent = nullptr, BoxTextFn boxText = {});
    ~frmPrintContact() override;

    // Opens the one dialog without blocking, owned by the main window.
    static frmPrintContact* ShowDialog(BoxTextFn boxText = {});
    static frmPrintContact* instance();

    // The profile boxes as stored for g_lngContactID (used when no record window hands its boxes).
    static QString StoredBoxText(int index);

    void cmdOpts_Click(int index);
    void PrintContactReport();

    QLabel* lblBanner[2] = {};
    QLabel* Label1 = nullptr;
    QLineEdit* txtTitle = nullptr;
    QGroupBox* Frame1 = nullptr;
    QCheckBox* Check1[3] = {};
    QPushButton* cmdOpts[2] = {};
    QFrame* picMsg = nullptr;
    QLabel* Label2 = nullptr;
    QProgressBar* prbPrint = nullptr;

    // The 13 profile rows: caption and the record's box index.
    struct ProfileRow {
        const char* caption;
        int box;
    };
    static const ProfileRow kProfileRows[13];

private:
    void Form_Load();
    void PrintContactAddresses(CmPrinter& p);
    void PrintContactUserFields(CmPrinter& p);
    void printRelatedSection(CmPrinter& p, const QString& heading, const QList<QPair<QString, double>>& columns);
    void PopulateRelContacts(CmPrinter& p);
    void PopulateRelProjects(CmPrinter& p);
    void GetProjectInfo(CmPrinter& p, long projID);
    // False for a row that would run into the footer: it is left out.
    bool fits(double y) const;

    BoxTextFn m_boxText;
    double m_sngLineY = 0;
};
