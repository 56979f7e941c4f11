#pragma once
// "Set Up New Linked Contact": stores a new person or company as a hidden
// contact and links it to the shown contact both ways, in one transaction.
#include <QDialog>
#include <array>
#include <functional>

#include "foundation/recordset.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

class frmNewLinkCont : public QDialog {
    Q_OBJECT
public:
    explicit frmNewLinkCont(QWidget* parent = nullptr);
    ~frmNewLinkCont() override;

    // Loads the dialog and shows it without blocking, owned by the main window, for
    // the contact `contactKey`; shownAs gives its "Shown As" text (named in the
    // reverse link); reloadOpener refreshes the opener's related contacts and
    // switcher list when the dialog closes other than by Cancel.
    static frmNewLinkCont* Open(long contactKey, std::function<QString()> shownAs,
                                std::function<void()> reloadOpener);

    void optType_Click(int index);
    void cmdOpt_Click(int index);

    QLineEdit* txtName = nullptr;
    QLineEdit* txtMemo = nullptr;
    std::array<QRadioButton*, 2> optType{};  // 0 An Individual, 1 A Company
    std::array<QPushButton*, 2> cmdOpt{};    // 0 Next, 1 Cancel

    long m_lngContactID = 0;  // the contact the new one is linked to
    long m_lngNewContID = 0;
    QString m_strCType = "I";
    bool m_blnCancelled = false;
    std::function<QString()> m_shownAs;
    std::function<void()> m_reloadOpener;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Form_Load();
    void Form_Unload();
    void GetNewContID();
    bool ValidateEntry();
    bool CollectNames();
    void PostEntry();
    void UpdateMainContact();
    void UpdateSubContact();

    dao::Recordset m_rsContacts, m_rsRelateCont;
    QString m_strPrefix, m_strFName, m_strMiddle, m_strLName, m_strSuffix;
    QString m_strFullName, m_strShownName, m_strCompName;
    bool m_blnUnloaded = false;
};
