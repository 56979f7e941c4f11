#pragma once
// "Set Up New Name": one typed name becomes a new contact (a person's name is
// split into its parts, a company's taken whole), which then opens in its record.
#include <QDialog>
#include <array>

#include "foundation/recordset.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmNewName : public QDialog {
    Q_OBJECT
public:
    explicit frmNewName(QWidget* parent = nullptr);
    ~frmNewName() override;

    // Opens the one dialog without blocking, owned by the main window and centred on it.
    static frmNewName* ShowDialog();
    static frmNewName* instance();

    QLineEdit* txtName = nullptr;
    std::array<QRadioButton*, 2> optType{};  // 0 "An Individual", 1 "A Company"
    std::array<QPushButton*, 2> cmdOpt{};    // 0 "&Next >", 1 "&Cancel"

    QString m_strCType = "I";
    long m_lngNewContID = 0;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Form_Load();
    void Form_Unload();
    void cmdOpt_Click(int index);
    long GetNewContID();
    bool ValidateEntry();
    bool CollectNames(const QString& text);
    // The typed name split (a person's) or taken whole (a company's); false when it is no name.
    bool TakeName();
    // Stores the typed name as a new contact and closes, without opening it.
    bool SaveTyped();
    bool PostEntry();
    void AddLookupItem(const QString& kind, const QString& text);

    dao::Recordset m_rsContacts;
    QString m_strPrefix, m_strFirst, m_strMiddle, m_strLast, m_strSuffix;
    QString m_strCompName, m_strFullName, m_strShownName;
    bool m_blnUnloaded = false;
};
