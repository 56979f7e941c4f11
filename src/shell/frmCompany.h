#pragma once
// The company details dialog: asks for the company name and trading name
// (and the other company details) while either name is missing.
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QLabel;

class frmCompany : public QDialog {
    Q_OBJECT
public:
    explicit frmCompany(QWidget* parent = nullptr);
    ~frmCompany() override;

    // Loads the dialog, shows it modally without an owner and waits until it closes.
    static void showModal();

    // Writes the boxes to the company row.
    void SaveCompany();

    QLineEdit* Text1 = nullptr;       // Company Name
    QLineEdit* Text2 = nullptr;       // Trading Name
    QPlainTextEdit* Text3 = nullptr;  // Address
    QLineEdit* Text4 = nullptr;       // Country
    QLineEdit* Text5 = nullptr;       // Phone
    QLineEdit* Text6 = nullptr;       // Fax
    QLineEdit* Text7 = nullptr;       // E-mail
    QLineEdit* Text8 = nullptr;       // Website
    QPushButton* Command1 = nullptr;  // OK

private:
    void Form_Load();
    void Command1_Click();
};
