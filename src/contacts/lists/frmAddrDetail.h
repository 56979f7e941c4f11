#pragma once
// "Verify Contact Address Details": corrects or deletes one stored address of
// the shown contact ("Home", "Work", "Bill To" or "Ship To").
#include "contacts/lists/RecordWindow.h"
#include <QDialog>
#include <QPointer>

#include "foundation/recordset.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmAddrDetail : public QDialog {
    Q_OBJECT
public:
    // Opens the one instance for an address kind (or brings it forward).
    static frmAddrDetail* Open(RecordWindow* opener, const QString& addrType);
    static frmAddrDetail* instance();

    void InitializeScreen();
    void cmdOpts_Click(int index);

    // Text1(0), the street, takes several lines; Text1(1) to Text1(4) one each.
    QPlainTextEdit* txtStreet = nullptr;
    QLineEdit* Text1[5] = {};  // [0] unused: the street is txtStreet
    QPushButton* cmdOpts[3] = {};
    QString m_strAddrType;

    QString street() const;

    // Set once the window has unloaded; it is deleted soon after.
    bool m_blnUnloaded = false;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override { cmdOpts_Click(1); }

private:
    frmAddrDetail(RecordWindow* opener, const QString& addrType, QWidget* parent);
    void Form_Load();
    void LoadCurrentAddress();
    bool ValidateEntry();
    void PostEntry();
    void DeleteAddress();

    RecordWindowLink m_opener;
    dao::Recordset m_rsCurrentAddress;
    QString m_strLoadedType;  // the kind read at load: what OK writes and Delete removes
    long m_lngContactID = 0;
};
