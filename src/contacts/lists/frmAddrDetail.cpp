/*
 * Shows one address of a contact or consultant for correcting or deleting. A Side holds what
 * differs between the two: table, texts and how Enter behaves in the street box. The constructor
 * builds the boxes and reads the row into m_rsCurrentAddress, which stays open so that OK writes
 * through it, while Delete runs its own statement with the same key and type. After either change
 * the opener reloads its addresses. m_blnUnloaded marks a dialog that failed to read or was
 * closed, and such a dialog is not shown again.
 */
#include "contacts/lists/frmAddrDetail.h"
#include "widgets/modListLayout.h"
#include "widgets/columnfit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "contacts/lists/modContactLists.h"
#include "foundation/modGeneral.h"
#include "foundation/unsavedtyping.h"
#include "widgets/winutil.h"
#include "foundation/seams.h"

using namespace modGeneral;
using namespace modContactLists;
using namespace modListLayout;

namespace {
QPointer<frmAddrDetail> g_instance;

// The street box: where Enter presses OK, Ctrl+Enter breaks the line.
class StreetBox : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    // While false, every key goes to QPlainTextEdit and Enter breaks the line; contacts have it
    // so, consultants turn it on.
    bool enterPressesOk = false;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const bool isBreak = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        if (isBreak && enterPressesOk) {
            // The modifier is tested as a bit because keypad Enter also carries KeypadModifier. An
            // ignored key travels on to the parent widget, and so to the dialog; an accepted one
            // would end here.
            if (e->modifiers() & Qt::ControlModifier) insertPlainText("\n");
            else e->ignore();  // the dialog's default button: OK
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }
};
}  // namespace

// The name serves as object name and as prefix in the error log. The table name is joined into SQL
// as text, since a parameter cannot stand for a table, so it has to stay a fixed name.
const frmAddrDetail::Side frmAddrDetail::kContactSide{
    "frmAddrDetail", "Verify Contact Address Details", "CAddress",
    "An un-known error occurred while loading the Address Information!", "Warning : Delete Contact Address",
    "contact", false};
const frmAddrDetail::Side frmAddrDetail::kConsultantSide{
    "frmAddrDetailConsultant", "Verify Consultant Address Details", "CAddressConsult",
    "An un-known error occurred while loading the Consultant Address Information!",
    "Warning : Delete Consultant Address", "consultant", true};

frmAddrDetail* frmAddrDetail::instance() { return LiveDialog(g_instance); }

frmAddrDetail* frmAddrDetail::Open(RecordWindow* opener, const QString& addrType) {
    return Open(opener, kContactSide, addrType);
}

frmAddrDetail* frmAddrDetail::Open(RecordWindow* opener, const Side& side, const QString& addrType) {
    frmAddrDetail* d =
        LiveDialogOrNew(g_instance, [&] { return new frmAddrDetail(opener, side, addrType, MainWidget()); });
    // Side and address type reach a dialog only through its constructor; the opener is also set
    // here, so reloads and error reports go to the latest caller.
    d->m_opener = opener;
    ShowCentred(d);
    return d;
}

frmAddrDetail::frmAddrDetail(RecordWindow* opener, const Side& side, const QString& addrType, QWidget* parent)
    : QDialog(parent), m_strAddrType(addrType), m_side(side), m_opener(opener) {
    setObjectName(side.name);
    SetupDialog(this, side.caption);
    auto* vl = new QVBoxLayout(this);
    vl->addWidget(NewDialogBanner(this, " Verify that the address is correct"));
    auto* grid = new QGridLayout;
    auto* sb = new StreetBox(this);
    // Set through sb, because the header cannot name StreetBox, a class local to this source.
    sb->enterPressesOk = side.enterPressesOk;
    txtStreet = sb;
    txtStreet->setObjectName("Text1_0");
    // Otherwise Tab would type a tab character into the street.
    txtStreet->setTabChangesFocus(true);
    txtStreet->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtStreet->setFixedHeight(txtStreet->fontMetrics().lineSpacing() * 3 + 10);
    modAPI::FlatBorder(txtStreet);
    HighLightOnFocus(txtStreet);
    grid->addWidget(new QLabel("Street:", this), 0, 0, Qt::AlignTop);
    grid->addWidget(txtStreet, 0, 1);
    // The three arrays share one index, which is also the grid row and the number in the object
    // name: 3 is the ZIP box, Text1_3, with at most 10 characters. Index 0 is the street, whose
    // label and box are made above. Loading and saving use the same numbers.
    const char* labels[5] = {"", "City:", "State/Province:", "ZIP/Postal Code:", "Country/Region:"};
    const int lengths[5] = {50, 35, 25, 10, 50};  // a smaller column lowers them
    const char* columns[5] = {"Street", "City", "State", "Zip", "Country"};
    // The street keeps to its column's size, a line break one character.
    columnfit::limit(sb, lengths[0]);
    columnfit::limitTo(sb, side.table, columns[0]);
    for (int i = 1; i < 5; ++i) {
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(QString("Text1_%1").arg(i));
        columnfit::limit(Text1[i], lengths[i]);
        columnfit::limitTo(Text1[i], side.table, columns[i]);
        modAPI::FlatBorder(Text1[i]);
        HighLightOnFocus(Text1[i]);
        grid->addWidget(new QLabel(labels[i], this), i, 0);
        grid->addWidget(Text1[i], i, 1);
    }
    // The boxes on the left; OK, Cancel and Delete stacked on the right.
    auto* hl = new QHBoxLayout;
    hl->addLayout(grid, 1);
    auto* buttons = new QVBoxLayout;
    const char* captions[3] = {"&OK", "&Cancel", "&Delete"};
    for (int i = 0; i < 3; ++i) {
        cmdOpts[i] = new QPushButton(captions[i], this);
        cmdOpts[i]->setObjectName(QString("cmdOpts_%1").arg(i));
        // The index is captured by value, so each button keeps its own: 0 OK, 1 Cancel, 2 Delete.
        connect(cmdOpts[i], &QPushButton::clicked, this, [this, i]() { cmdOpts_Click(i); });
        buttons->addWidget(cmdOpts[i]);
    }
    buttons->addStretch(1);
    cmdOpts[0]->setDefault(true);
    hl->addLayout(buttons);
    vl->addLayout(hl);
    // Fills the boxes, so it has to come after they are made.
    Form_Load();
    // Saving from here is the same as pressing OK. The result is true once the dialog has closed;
    // an empty street or a failed save leaves it open and gives false.
    unsavedtyping::watch(this, "address", [this] {
        cmdOpts_Click(0);
        return m_blnUnloaded;
    });
}

QString frmAddrDetail::street() const { return txtStreet->toPlainText(); }

// Form_Activate: whenever the dialog becomes the active window the street box has the keyboard.
void frmAddrDetail::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // ActivationChange also arrives when the window loses activation, hence the second test.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) txtStreet->setFocus(Qt::ActiveWindowFocusReason);
}

// Called from the constructor, so an exception is reported here instead of breaking off the
// construction.
void frmAddrDetail::Form_Load() {
    try {
        InitializeScreen();
    } catch (const std::exception& e) {
        LogErrors(QString(m_side.name) + ".Form_Load", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

void frmAddrDetail::InitializeScreen() { LoadCurrentAddress(); }

void frmAddrDetail::LoadCurrentAddress() {
    // A dialog that cannot read the address does not open: its OK and Delete would act on blanks.
    const bool read = FirstRead(QString(m_side.name) + ".LoadCurrentAddress", [this] {
        // Key and type are kept from the time of reading, so Delete acts on the address shown even
        // if the opener has since moved to another record.
        m_lngContactID = m_opener.key();
        m_strLoadedType = m_strAddrType;
        m_rsCurrentAddress = g_dbLocal.openRecordset(
            "SELECT fkContID, fkLookup, Street, City, State, Zip, Country FROM " + QString(m_side.table) +
                " WHERE fkContID = ? AND fkLookup = ?",
            {qlonglong(m_lngContactID), m_strLoadedType});
        // Without a row the boxes stay empty and the dialog still opens; PostEntry then raises an
        // error, as there is no record to edit.
        if (!m_rsCurrentAddress.eof()) {
            m_rsCurrentAddress.moveFirst();
            if (!m_rsCurrentAddress.isNull("Street")) txtStreet->setPlainText(m_rsCurrentAddress.text("Street"));
            const char* cols[5] = {"", "City", "State", "Zip", "Country"};
            for (int i = 1; i < 5; ++i)
                if (!m_rsCurrentAddress.isNull(cols[i])) Text1[i]->setText(m_rsCurrentAddress.text(cols[i]));
        }
    }, m_side.loadFailure);
    if (read) return;
    // deleteLater and not delete: this runs inside the constructor, and Open still uses the
    // pointer afterwards.
    m_blnUnloaded = true;  // not shown; the next opening reads anew
    deleteLater();
}

// Open calls ShowCentred even after a failed read; this keeps such a dialog hidden until it is
// deleted. Hiding passes through.
void frmAddrDetail::setVisible(bool visible) {
    if (visible && m_blnUnloaded) return;
    QDialog::setVisible(visible);
}

// PostEntry and DeleteAddress report their own save errors; what arrives here comes from the rest,
// such as the opener's reload after a save.
void frmAddrDetail::cmdOpts_Click(int index) {
    try {
        if (index == 0) {
            if (ValidateEntry()) PostEntry();
        } else if (index == 1) {
            close();
        } else if (index == 2) {
            DeleteAddress();
        }
    } catch (const std::exception& e) {
        LogErrors(QString(m_side.name) + ".cmdOpts_Click", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred!\nSorry for the inconvenience", vbOKOnly, kAppTitle);
    }
}

// Only the street is required, and a single space counts as one; the other boxes may be saved
// empty.
bool frmAddrDetail::ValidateEntry() {
    if (!street().isEmpty()) return true;
    MsgBox("You Must Enter A Street Address", vbInformation | vbOKOnly, "Validate : Street Address");
    txtStreet->setFocus();
    return false;
}

void frmAddrDetail::PostEntry() {
    try {
        // Raised inside the try, so a missing row is reported like any failed save.
        if (!m_rsCurrentAddress.isOpen() || m_rsCurrentAddress.eof())
            RaiseError(vberr::NoCurrentRecord, "No current record.");
        m_rsCurrentAddress.edit();
        m_rsCurrentAddress.set("Street", street());
        m_rsCurrentAddress.set("City", Text1[1]->text());
        m_rsCurrentAddress.set("State", Text1[2]->text());
        m_rsCurrentAddress.set("Zip", Text1[3]->text());
        m_rsCurrentAddress.set("Country", Text1[4]->text());
        m_rsCurrentAddress.update();
    } catch (const std::exception& e) {
        // Drops the half-made edit so that a later OK can start a new one. The dialog stays open
        // with the typed text.
        m_rsCurrentAddress.abandonEdit();
        ReportRecordSaveError(m_opener.get(), QString(m_side.name) + ".PostEntry", e,
                              "An un-known error occurred while Posting this entry!");
        return;
    }
    // The link is copied first so that nothing after close() touches a member of the dialog. The
    // opener may be gone by then, hence the test.
    const RecordWindowLink opener = m_opener;
    close();
    if (RecordWindow* r = opener.get()) r->LoadAddressInfo();
}

void frmAddrDetail::DeleteAddress() {
    try {
        const int answer = MsgBox("Are you sure you want to DELETE this \n[ " + m_strLoadedType +
                                      " ] address listing for this " + m_side.whose + "?",
                                  vbQuestion | vbYesNo, m_side.deleteTitle);
        if (answer != vbYes) return;
        // Goes by key and type, not through the open recordset, so it needs no current record
        // there.
        g_dbLocal.execute("DELETE * FROM " + QString(m_side.table) + " WHERE fkContID = ? AND fkLookup = ?",
                          {qlonglong(m_lngContactID), m_strLoadedType});
        if (RecordWindow* r = m_opener.get()) {
            r->LoadAddressInfo();
            // The record window's box of that kind takes a new address again.
            r->UnlockAddressBox(m_strLoadedType);
        }
    } catch (const std::exception& e) {
        ReportRecordSaveError(m_opener.get(), QString(m_side.name) + ".DeleteAddress", e,
                              "An un-known error occurred while deleting this address!");
        return;
    }
    // Reached only after the delete and the opener's refresh succeeded; a No or an error returns
    // earlier and leaves the dialog open.
    close();
}

void frmAddrDetail::closeEvent(QCloseEvent* e) {
    try {
        // A failure to close the recordset is only logged, so it cannot keep the dialog open.
        if (m_rsCurrentAddress.isOpen()) m_rsCurrentAddress.close();
    } catch (const std::exception& ex) {
        LogErrors(QString(m_side.name) + ".Form_Unload", ErrNumber(ex), ErrDescription(ex));
    }
    QWidget::closeEvent(e);  // not QDialog's, which would run reject()
    m_blnUnloaded = true;
}
