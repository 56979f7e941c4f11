/*
 * Turns one typed name into a new row of the Contacts table. Next runs ValidateEntry, TakeName and
 * PostEntry in that order and then opens the new contact's record; SaveTyped runs the same three
 * steps when another command closes the windows, but only stores and closes. TakeName fills the
 * name members that PostEntry writes, so it has to succeed first. The Contacts recordset is opened
 * in Form_Load and used until Form_Unload, and m_strCType decides in both TakeName and PostEntry
 * whether the name is a person's or a company's.
 */
#include "contacts/lists/frmNewName.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "contacts/lists/contactnames.h"
#include "contacts/record/frmContEntry.h"
#include "widgets/twips.h"
#include "foundation/clsNameParse.h"
#include "foundation/keymarks.h"
#include "widgets/columnfit.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "foundation/unsavedtyping.h"

using namespace modGeneral;

namespace {
QPointer<frmNewName> g_instance;

QLabel* label(QWidget* parent, const QString& text, double l, double t, double w, double h, bool banner = false) {
    auto* lb = new QLabel(text, parent);
    twips::place(lb, l, t, w, h);
    if (banner) {
        // A QLabel leaves its background unpainted by default, so without this the banner colour
        // set in the palette would not show.
        lb->setAutoFillBackground(true);
        QPalette p = lb->palette();
        p.setColor(QPalette::Window, QColor(180, 204, 204));
        lb->setPalette(p);
        QFont f = lb->font();
        f.setBold(true);
        lb->setFont(f);
    }
    return lb;
}
QLabel* example(QWidget* parent, const QString& text, double l, double t, double w) {
    QLabel* lb = label(parent, text, l, t, w, 200);
    QFont f = lb->font();
    // Scales the dialog's own font instead of fixing a size, so a 10 point font gives an 8.5 point
    // example.
    f.setPointSizeF(f.pointSizeF() * 0.85);
    lb->setFont(f);
    lb->setStyleSheet("color: rgb(128,0,0);");
    return lb;
}
}  // namespace

frmNewName::frmNewName(QWidget* parent) : QDialog(parent) {
    setObjectName("frmNewName");
    setWindowTitle("Set Up New Name");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(twips::px(5400), twips::px(3600));
    label(this, " Name", 120, 120, 5160, 255, true);
    txtName = new QLineEdit(this);
    txtName->setObjectName("txtName");
    columnfit::limit(txtName, 90);
    txtName->installEventFilter(this);
    twips::place(txtName, 120, 420, 5160, 300);
    example(this, "e.g. John Smith  or  Smith Brothers Pty. Ltd.", 120, 740, 5160);
    label(this, " Is this an individual or a company ?", 120, 1080, 5160, 255, true);
    optType[0] = new QRadioButton("An Individual", this);
    optType[1] = new QRadioButton("A Company", this);
    twips::place(optType[0], 240, 1400, 2400, 280);
    twips::place(optType[1], 2760, 1400, 2400, 280);
    example(this, "e.g. John K. Smith", 480, 1700, 2200);
    example(this, "e.g. Smith Brothers Pty. Ltd.", 3000, 1700, 2300);
    optType[0]->setChecked(true);
    // clicked comes from the user's click and not from setChecked, so the preset above does not
    // run this. m_strCType starts as "I" on its own, and code that checks a button must set
    // m_strCType as well.
    for (int i = 0; i < 2; ++i)
        connect(optType[i], &QRadioButton::clicked, this, [this, i]() { m_strCType = i == 0 ? "I" : "C"; });
    cmdOpt[0] = new QPushButton("&Next >", this);
    cmdOpt[1] = new QPushButton("&Cancel", this);
    twips::place(cmdOpt[0], 2640, 3000, 1200, 375);
    twips::place(cmdOpt[1], 3960, 3000, 1200, 375);
    // Enter in the name box then acts as Next.
    cmdOpt[0]->setDefault(true);
    cmdOpt[0]->setAutoDefault(true);
    for (int i = 0; i < 2; ++i) connect(cmdOpt[i], &QPushButton::clicked, this, [this, i]() { cmdOpt_Click(i); });
    g_instance = this;
    RegisterForm(this);
    Form_Load();
    // Another command closing the windows: the typed name is stored as a contact, without
    // opening it (the command goes on to its own screen).
    unsavedtyping::watch(this, "name", [this] { return SaveTyped(); });
}

// Form_Unload runs here as well because a dialog deleted along with its owner window gets no close
// event. After a normal close the call does nothing.
frmNewName::~frmNewName() {
    Form_Unload();
    if (g_instance == this) g_instance = nullptr;
}

frmNewName* frmNewName::instance() { return g_instance.data(); }

// Keeps to a single dialog: a second call brings the open one forward with its typed text
// untouched.
frmNewName* frmNewName::ShowDialog() {
    if (g_instance) {
        g_instance->raise();
        g_instance->activateWindow();
        return g_instance;
    }
    QWidget* owner = MainWindow() ? MainWindow()->mainWidget() : nullptr;
    auto* d = new frmNewName(owner);
    // The dialog deletes itself when closed, so a caller must not keep the returned pointer beyond
    // that; instance() is null again from then on.
    d->setAttribute(Qt::WA_DeleteOnClose);
    // Both centres are in pixels, the owner's in screen coordinates. An owner of 1000 by 700 at
    // (100, 50) has its centre at (599, 399); a dialog of 360 by 240 has its own at (179, 119), so
    // it goes to (420, 280).
    if (owner) d->move(owner->geometry().center() - d->rect().center());
    d->show();
    return d;
}

void frmNewName::Form_Load() {
    try {
        m_rsContacts = g_dbLocal.openTable("Contacts");
        // The new key is taken when the row is written, so that a key taken meanwhile is never reused.
        m_strCType = "I";
    } catch (const std::exception& e) {
        LogErrors("frmNewName.Form_Load", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

void frmNewName::closeEvent(QCloseEvent* e) {
    Form_Unload();
    e->accept();
}

void frmNewName::Form_Unload() {
    if (m_blnUnloaded) return;
    // Set before closing, so that a close that throws is not tried again from the destructor.
    m_blnUnloaded = true;
    try {
        m_rsContacts.close();
    } catch (const std::exception& e) {
        LogErrors("frmNewName.Form_Unload", ErrNumber(e), ErrDescription(e));
    }
}

bool frmNewName::eventFilter(QObject* o, QEvent* e) {
    if (o == txtName && e->type() == QEvent::FocusIn) txtName->selectAll();  // highLight
    // The focus event is passed on, not swallowed, so the box still takes the focus and shows its
    // cursor in the usual way.
    return QDialog::eventFilter(o, e);
}

long frmNewName::GetNewContID() {
    return keymarks::nextKey(g_dbLocal, keymarks::Kind::Contact);
}

bool frmNewName::ValidateEntry() {
    if (txtName->text().isEmpty()) {
        MsgBox("You must enter an individual name or a company name.", vbInformation | vbOKOnly, "Validate : Name Entry");
        txtName->setFocus();
        return false;
    }
    return true;
}

// Splits a person's name and builds the full and shown names from the parts. Both a first and a
// last name are required; a text that yields only one of them is refused with a message. The part
// members are already overwritten by then, so after false they must not be stored.
bool frmNewName::CollectNames(const QString& text) {
    try {
        clsNameParse parser;
        parser.ParseName(text);
        m_strPrefix = parser.Prefix();
        m_strFirst = parser.FirstName();
        m_strMiddle = parser.MiddleName();
        m_strLast = parser.LastName();
        m_strSuffix = parser.Suffix();
        if (m_strFirst.isEmpty() || m_strLast.isEmpty()) {
            MsgBox("Make sure you have entered a valid name.", vbOKOnly, kAppTitle);
            return false;
        }
        const ContactNames::Parts parts{m_strPrefix, m_strFirst, m_strMiddle, m_strLast, m_strSuffix};
        m_strFullName = ContactNames::FullName(parts);
        m_strShownName = ContactNames::ShownName(parts);
        return true;
    } catch (const std::exception& e) {
        LogErrors("frmNewName.CollectNames", ErrNumber(e), ErrDescription(e));
        return false;
    }
}

void frmNewName::cmdOpt_Click(int index) {
    try {
        if (index == 1) {
            close();
            return;
        }
        // Each check shows its own message and leaves the dialog open for correction; nothing has
        // been written up to here.
        if (!ValidateEntry() || !TakeName()) return;
        // The new contact's record closes every window: typing in another is offered for
        // saving before the contact is stored, and Cancel keeps this dialog too.
        const unsavedtyping::Asked asked(this);
        if (!asked) return;
        // PostEntry has reported its failure itself, so the dialog just stays open with the typed
        // name.
        if (!PostEntry()) return;
        hide();
        frmContEntry::ShowRecord(m_lngNewContID);  // closes every other window, this one included
        close();
    } catch (const std::exception& e) {
        ReportError("frmNewName.cmdOpt_Click", e, Apology("An un-known error occurred!"));
    }
}

// For a company the first, middle and last name may still hold parts from an earlier try as a
// person. That does no harm, because PostEntry's company branch does not write them; the prefix
// and suffix are cleared.
bool frmNewName::TakeName() {
    const QString typed = txtName->text();
    if (m_strCType == "I") return CollectNames(typed);
    m_strPrefix.clear();
    m_strSuffix.clear();
    m_strCompName = typed;
    m_strShownName = typed;
    return true;
}

// Returns true only after the contact is committed and the dialog has been told to close. On false
// the dialog stays open with its text.
bool frmNewName::SaveTyped() {
    try {
        if (!ValidateEntry() || !TakeName() || !PostEntry()) return false;
    } catch (const std::exception& e) {
        ReportError("frmNewName.cmdOpt_Click", e, Apology("An un-known error occurred!"));
        return false;
    }
    close();
    return true;
}

bool frmNewName::PostEntry() {
    // The contact and its pick-list items are written together or not at all,
    // so a failure never leaves a half-made contact behind.
    try {
        // Lives only inside the try block, so on an exception it has already ended when the
        // handler below drops the unfinished row.
        dao::Transaction trans(g_dbLocal);
        // Taken inside the transaction, right before the row that uses it. The value is meaningful
        // to callers only when PostEntry returns true.
        m_lngNewContID = GetNewContID();
        m_rsContacts.addNew();
        m_rsContacts.set("ContID", qlonglong(m_lngNewContID));
        // Skips empty parts, so the column of a missing middle name, say, is left as addNew made
        // it and no empty text is set.
        auto put = [this](const char* col, const QString& v) {
            if (!v.isEmpty()) m_rsContacts.set(col, v);
        };
        if (m_strCType == "I") {
            m_rsContacts.set("CTYPE", "I");
            // "Default" is also the value that the contact list of frmSetRelContact selects on, so
            // the new contact is offered there.
            m_rsContacts.set("Setting", "Default");
            put("FullName", m_strFullName);
            put("ShownName", m_strShownName);
            put("Prefix", m_strPrefix);
            put("FName", m_strFirst);
            put("Middle", m_strMiddle);
            put("LName", m_strLast);
            put("Suffix", m_strSuffix);
        } else {
            m_rsContacts.set("CTYPE", "C");
            m_rsContacts.set("Setting", "Default");
            put("ShownName", m_strShownName);
            put("CompName", m_strCompName);
        }
        m_rsContacts.update();
        // Makes a prefix or suffix typed here available as a pick-list item later. It must come
        // before the commit to share the contact's fate.
        if (m_strCType == "I") {
            if (!m_strPrefix.isEmpty()) AddLookupItem("PRE", m_strPrefix);
            if (!m_strSuffix.isEmpty()) AddLookupItem("SUFF", m_strSuffix);
        }
        trans.commit();
        return true;
    } catch (const std::exception& e) {
        m_rsContacts.abandonEdit();
        ReportError("frmNewName.PostEntry", e, Apology("An un-known error occurred while Posting the information!"));
        return false;
    }
}

// Adds the text only if that kind does not have it yet: the first "Dr." under "PRE" writes a row,
// the next one finds it and writes nothing. The same text under "SUFF" counts as a different item.
void frmNewName::AddLookupItem(const QString& kind, const QString& text) {
    dao::Recordset rs =
        g_dbLocal.openRecordset("SELECT ItemID, Description FROM Lookup WHERE ItemID = ? AND Description = ?", {kind, text});
    const bool exists = !rs.eof();
    rs.close();
    if (!exists) {
        dao::Recordset tbl = g_dbLocal.openTable("Lookup");
        tbl.addNew();
        tbl.set("ItemID", kind);
        tbl.set("Description", text);
        tbl.update();
        tbl.close();
    }
}
