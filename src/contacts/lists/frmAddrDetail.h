#pragma once
// "Verify Contact Address Details": corrects or deletes one stored address of
// the shown contact ("Home", "Work", "Bill To" or "Ship To"). The consultant
// record opens the same dialog with the consultant side's texts and table
// ("Verify Consultant Address Details").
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
    // What differs between the contact's and the consultant's dialog; each side gives every member.
    struct Side {
        const char* name;          // window name, also the source of its log lines
        const char* caption;
        const char* table;         // the address table
        const char* loadFailure;   // first line of the box when the address cannot be read
        const char* deleteTitle;
        const char* whose;         // "contact" / "consultant", in the delete question
        bool enterPressesOk;       // Enter in the street box presses OK (Ctrl+Enter breaks the line)
    };
    static const Side kContactSide;
    static const Side kConsultantSide;

    // Opens the one instance for an address kind (or brings it forward: an open
    // dialog keeps the kind it was loaded with).
    static frmAddrDetail* Open(RecordWindow* opener, const QString& addrType);
    static frmAddrDetail* Open(RecordWindow* opener, const Side& side, const QString& addrType);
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
    // A dialog whose first read failed is never shown.
    void setVisible(bool visible) override;
    void changeEvent(QEvent* e) override;
    void reject() override { cmdOpts_Click(1); }

private:
    frmAddrDetail(RecordWindow* opener, const Side& side, const QString& addrType, QWidget* parent);
    void Form_Load();
    void LoadCurrentAddress();
    bool ValidateEntry();
    void PostEntry();
    void DeleteAddress();

    const Side& m_side;
    RecordWindowLink m_opener;
    dao::Recordset m_rsCurrentAddress;
    QString m_strLoadedType;  // the kind read at load: what OK writes and Delete removes
    long m_lngContactID = 0;
};
