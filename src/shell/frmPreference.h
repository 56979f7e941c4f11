#pragma once
// "Preferences": the list display switches, the days back of the appointment
// lists, the appointment increment and the company details.
#include <QDialog>

#include "foundation/recordset.h"
#include "foundation/unsavedtyping.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

class frmPreference : public QDialog, public unsavedtyping::Holder {
    Q_OBJECT
public:
    // Opens the one Preferences dialog without blocking, owned by the main window.
    static frmPreference* showPreferences();
    static frmPreference* instance();

    explicit frmPreference(QWidget* owner = nullptr);
    ~frmPreference() override;

    void InitializeScreen();
    // Checks and stores the days box; false when it was refused.
    bool PostDisplayDaysChanged();
    bool ValidateCompanyEntry();
    void PostEntry();

    // The increment values of the six options, in their order.
    static constexpr int kIncrements[6] = {5, 10, 15, 20, 30, 1};

    QTabBar* tbsMain = nullptr;
    QWidget* picLists = nullptr;
    QWidget* picComp = nullptr;
    QCheckBox* chkAltColor = nullptr;
    QCheckBox* chkGridLines = nullptr;
    QLineEdit* displayDays = nullptr;
    QGroupBox* fraIncrement = nullptr;
    QRadioButton* Option5[6] = {};
    // Company boxes: 0 Company, 1 Address (several lines), 2 Country, 3 Phone, 4 Fax, 5 E-Mail, 6 Web Site.
    QWidget* Text1[7] = {};
    QString boxText(int i) const;
    void setBoxText(int i, const QString& text);
    QPushButton* cmdOpts[2] = {};  // 0 OK, 1 Cancel

    int increment() const { return m_intIncrement; }
    bool changed() const { return m_blnChanged; }
    bool daysChanged() const { return m_blnDaysChanged; }
    // Before the windows close for a command: changes not yet saved ask the dialog's own
    // question, with Cancel; Yes runs OK.
    unsavedtyping::Answer offerToSave() override;
    void dropTyping() override;

public slots:
    void cmdOpts_Click(int index);
    void tbsMain_Click(int index);
    // Each activation shows the "Default Properties" tab.
    void Form_Activate();

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Form_Load();
    void runOk();
    void finishClose();

    dao::Recordset m_rsCompany;
    int m_intIncrement = 5;
    bool m_blnChanged = false;
    bool m_blnDaysChanged = false;
    bool m_filling = false;
    bool m_inCloseEvent = false;
    bool m_closeAfterSave = false;
};
