#pragma once
// "Search Contact Person": finds the contacts whose shown name begins with the
// typed text, for linking one to the shown contact. Its result is
// g_lngRelContactID: 0 none, -1 several (the pick list follows), else the key;
// g_strNameSearchSQL keeps the typed text for the pick list.
#include <QDialog>
#include <array>

class QLineEdit;
class QPushButton;

class frmNewLinkContact : public QDialog {
    Q_OBJECT
public:
    explicit frmNewLinkContact(QWidget* parent = nullptr);

    void cmdOpt_Click(int index);
    void GetNamesList();

    QLineEdit* txtName = nullptr;
    std::array<QPushButton*, 2> cmdOpt{};  // 0 Search, 1 Cancel

protected:
    void showEvent(QShowEvent* e) override;
};
