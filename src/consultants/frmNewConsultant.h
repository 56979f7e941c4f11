#pragma once
// "Setup New Consultant Name": one typed name becomes a new consultant, which
// then opens in its record as the only screen.
#include <QDialog>
#include <array>

class QLineEdit;
class QPushButton;

class frmNewConsultant : public QDialog {
    Q_OBJECT
public:
    explicit frmNewConsultant(QWidget* parent = nullptr);

    // Opens the one dialog without blocking, owned by the main window and centred on it.
    static frmNewConsultant* ShowDialog();
    static frmNewConsultant* instance();

    void cmdOpt_Click(int index);

    QLineEdit* txtName = nullptr;
    std::array<QPushButton*, 2> cmdOpt{};  // 0 "&Next >", 1 "&Cancel"

    long m_lngNewContID = 0;
    QString m_strPrefix, m_strFirst, m_strMiddle, m_strLast, m_strSuffix;
    QString m_strFullName, m_strShownName;

    // Set once the window has unloaded; it is deleted soon after.
    bool m_blnUnloaded = false;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void reject() override { cmdOpt_Click(1); }

private:
    bool ValidateEntry();
    bool CollectNames(const QString& text);
    // The typed name split into its parts; false when it is no name.
    bool TakeName();
    bool PostEntry();
};
