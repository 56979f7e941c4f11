#pragma once
// "Verify Contact Name Details": the name parts of the shown contact, or its
// company name; OK composes the full and shown names and writes the row.
#include "contacts/lists/RecordWindow.h"
#include <QDialog>
#include <QPointer>

#include "foundation/recordset.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmNameDetail : public QDialog {
    Q_OBJECT
public:
    static frmNameDetail* Open(RecordWindow* opener);
    static frmNameDetail* instance();

    // Reloads both pick lists and the stored contact.
    Q_INVOKABLE void InitializeScreen();
    // Puts a pick list (0 prefix, 1 suffix) back on its blank entry.
    void SetListToBlank(int index);

    void cmdOpts_Click(int index);
    void Combo1_Click(int index);
    void optType_Click(int index);

    static const QString kAddPrefix;
    static const QString kAddSuffix;

    QRadioButton* optType[2] = {};
    QComboBox* Combo1[2] = {};
    QLineEdit* Text1[4] = {};
    QPushButton* cmdOpts[2] = {};
    QString m_strCType;
    QString m_strFullName;
    QString m_strShownName;

    // Set once the window has unloaded; it is deleted soon after.
    bool m_blnUnloaded = false;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override { cmdOpts_Click(1); }

private:
    frmNameDetail(RecordWindow* opener, QWidget* parent);
    void Form_Load();
    void LoadPrefixCombo();
    void LoadSuffixCombo();
    void LoadCombo(int index, const QString& kind, const QString& addEntry, const QString& source);
    void PopulateFields();
    void SetTypeFields();
    bool ValidateEntry();
    void CombineNames();
    void PostEntry();
    QString ListPart(int index) const;

    RecordWindowLink m_opener;
    dao::Recordset m_rsContacts;
    long m_lngContactID = 0;
    QString m_parts[6];  // prefix, first, middle, last, suffix, company
};
