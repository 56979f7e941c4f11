#pragma once
// "Print Project Report": prints the shown project as a one-page sheet on the
// default printer: its profile as the record window shows it (unsaved edits
// included), its user fields and, when ticked, its related contacts. The
// dialog stays open for another copy.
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

class frmPrintProject : public QDialog {
    Q_OBJECT
public:
    // Text of the record's profile box of that index (Text1(i) of the project record).
    using BoxTextFn = std::function<QString(int index)>;

    // boxText: the profile boxes as the record shows them; without it the stored values are read.
    explicit frmPrintProject(QWidget* parent = nullptr, BoxTextFn boxText = {});
    ~frmPrintProject() override;

    // Opens the one dialog without blocking, owned by the main window; a second
    // Print brings it to the front with its title and tick unchanged.
    static frmPrintProject* ShowDialog(BoxTextFn boxText = {});
    static frmPrintProject* instance();

    // The profile box as stored for g_lngProjectID.
    static QString StoredBoxText(int index);

    void cmdOpts_Click(int index);
    void PrintProjectReport();

    QLabel* lblBanner[2] = {};
    QLabel* Label1 = nullptr;
    QLineEdit* txtTitle = nullptr;
    QGroupBox* Frame1 = nullptr;
    QCheckBox* Check1[2] = {};
    QPushButton* cmdOpts[2] = {};
    QFrame* picMsg = nullptr;
    QLabel* Label2 = nullptr;
    QProgressBar* prbPrint = nullptr;

    // The seven profile rows: caption and the record's box index.
    struct ProfileRow {
        const char* caption;
        int box;
    };
    static const ProfileRow kProfileRows[7];

private:
    void Form_Load();
    void PrintProjectUserFields(CmPrinter& p);
    void PopulateRelContacts(CmPrinter& p);
    void idle();
    // False for a row that would run into the footer: it is left out.
    static bool fits(double y);

    BoxTextFn m_boxText;
    double m_sngLineY = 0;
};
