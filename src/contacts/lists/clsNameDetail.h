#pragma once
// The name details dialog shared by the contact and consultant records: the
// name parts of the shown record (prefix and suffix from their pick lists),
// and for a contact its company name instead. OK composes the full and shown
// names and writes the row; the record window then shows them. Each window
// gives its texts, its table and key, and whether it knows companies.
#include "contacts/lists/RecordWindow.h"
#include <QDialog>

#include "foundation/recordset.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class clsNameDetail : public QDialog {
    Q_OBJECT
public:
    struct Side {
        const char* objectName;  // also the first part of the log source texts
        const char* caption;
        const char* banner;
        const char* table;       // the record's table, keyed by ContID
        bool hasCompany;         // the person-or-company choice and the company box
    };

    // Reloads both pick lists and the stored record.
    Q_INVOKABLE void InitializeScreen();
    // Puts a pick list (0 prefix, 1 suffix) back on its blank entry.
    void SetListToBlank(int index);

    void cmdOpts_Click(int index);
    void Combo1_Click(int index);
    void optType_Click(int index);

    static const QString kAddPrefix;
    static const QString kAddSuffix;

    QRadioButton* optType[2] = {};  // none on a side without companies
    QComboBox* Combo1[2] = {};
    QLineEdit* Text1[4] = {};       // first, middle, last; company (none on a side without companies)
    QPushButton* cmdOpts[2] = {};
    QString m_strCType;
    QString m_strFullName;
    QString m_strShownName;

    // Set once the window has unloaded; it is deleted soon after.
    bool m_blnUnloaded = false;

protected:
    clsNameDetail(const Side& side, RecordWindow* opener, QWidget* parent);
    // The add dialogs of the prefix and suffix lists.
    virtual void OpenPrefixDialog() = 0;
    virtual void OpenSuffixDialog() = 0;

    void closeEvent(QCloseEvent* e) override;
    void reject() override { cmdOpts_Click(1); }
    // A dialog whose first read failed is never shown.
    void setVisible(bool visible) override;

    RecordWindowLink m_opener;

private:
    void Form_Load();
    void ReadRecord();  // the pick lists and the record's row; raises what the reads meet
    void LoadPrefixCombo();
    void LoadSuffixCombo();
    void LoadCombo(int index, const QString& kind, const QString& addEntry, const QString& source);
    void ReadCombo(int index, const QString& kind, const QString& addEntry);  // raises what the read meets
    void PopulateFields();
    void ReadFields();  // the record's row into the boxes; raises
    void SetTypeFields();
    bool ValidateEntry();
    void CombineNames();
    void PostEntry();
    QString ListPart(int index) const;
    QString source(const char* procedure) const;

    Side m_side;
    dao::Recordset m_rsContacts;
    long m_lngContactID = 0;
    QString m_parts[6];  // prefix, first, middle, last, suffix, company
};
