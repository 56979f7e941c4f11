/*
 * Asks for a name and a memo and creates a contact that is linked to an existing one from the
 * start. Open passes in the existing contact's key and two callbacks; the Next button then checks
 * the entry, builds the names, and writes one contact row and two link rows in a single
 * transaction. Each write step turns its failure into WriteFailed, which tells the handler what to
 * log. Closing and destruction both end in Form_Unload, which does its work once and has the
 * opener reload unless Cancel was pressed.
 */
#include "contacts/lists/frmNewLinkCont.h"
#include "widgets/columnfit.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "widgets/lookups.h"
#include "foundation/modGeneral.h"
#include "foundation/unsavedtyping.h"
#include "foundation/recordset.h"
#include "widgets/reportlist.h"
#include "screens/screens.h"
#include "foundation/clsNameParse.h"
#include "foundation/keymarks.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"

using namespace modGeneral;

namespace {
// Which of the three writes failed, for the log.
struct WriteFailed : std::runtime_error {
    QString source;
    int number;
    QString description;
    WriteFailed(QString s, int n, QString d)
        : std::runtime_error("write failed"), source(std::move(s)), number(n), description(std::move(d)) {}
};

// An empty text becomes an invalid QVariant, Qt's form of NULL, so a missing name part is not
// stored as ''. The Names list counts the two apart.
QVariant textOrNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
}  // namespace

frmNewLinkCont::frmNewLinkCont(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("frmNewLinkCont");
    // Qt deletes the window after an accepted close, so the pointer returned by Open must not be
    // used beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Set Up New Linked Contact");
    QFont f("Tahoma");
    f.setPointSizeF(8.25);
    setFont(f);
    QFont bold = f;
    bold.setBold(true);
    QFont small = f;
    small.setPointSizeF(7);
    auto heading = [&](const QString& t) {
        auto* l = new QLabel(t, this);
        l->setFont(bold);
        return l;
    };
    auto example = [&](const QString& t) {
        auto* l = new QLabel(t, this);
        l->setFont(small);
        l->setStyleSheet("color: #800000;");
        return l;
    };
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(heading(" Name"));
    txtName = new QLineEdit(this);
    txtName->setObjectName("txtName");
    columnfit::limit(txtName, 90);
    lay->addWidget(txtName);
    lay->addWidget(example("e.g. John A. Smith  or  Smith & Sons Ltd"));
    lay->addWidget(heading(" Memo"));
    txtMemo = new QLineEdit(this);
    txtMemo->setObjectName("txtMemo");
    columnfit::limit(txtMemo, 255);
    columnfit::limitTo(txtMemo, "RelateCont", "LinkMemo");
    lay->addWidget(txtMemo);
    lay->addWidget(heading(" Is this an individual or a company ?"));
    optType[0] = new QRadioButton("An Individual", this);
    optType[1] = new QRadioButton("A Company", this);
    lay->addWidget(optType[0]);
    lay->addWidget(example("e.g. John A. Smith"));
    lay->addWidget(optType[1]);
    lay->addWidget(example("e.g. Smith & Sons Ltd"));
    // Agrees with the "I" that Form_Load sets. setChecked does not emit clicked, so optType_Click
    // does not run here.
    optType[0]->setChecked(true);
    for (int i = 0; i < 2; ++i)
        connect(optType[i], &QRadioButton::clicked, this, [this, i] { optType_Click(i); });
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    lay->addWidget(line);
    auto* row = new QHBoxLayout();
    row->addStretch();
    cmdOpt[0] = new QPushButton("&Next >", this);
    cmdOpt[1] = new QPushButton("&Cancel", this);
    // The index is what cmdOpt_Click goes by: 0 writes the contact, 1 cancels.
    for (int i = 0; i < 2; ++i) {
        cmdOpt[i]->setObjectName(QString("cmdOpt%1").arg(i));
        row->addWidget(cmdOpt[i]);
        connect(cmdOpt[i], &QPushButton::clicked, this, [this, i] { cmdOpt_Click(i); });
    }
    cmdOpt[0]->setDefault(true);
    lay->addLayout(row);
    setFixedWidth(330);
    RegisterForm(this);
    // Saving from the watch is the same as pressing Next. Only Form_Unload sets m_blnUnloaded, so
    // a refused name or a failed write leaves the window open and returns false. The flag can
    // still be read after close() because Qt defers the deletion.
    unsavedtyping::watch(this, "linked contact", [this] {
        cmdOpt_Click(0);
        return m_blnUnloaded;
    });
}

// Covers a window destroyed without a close event; after an ordinary close the call returns at
// once.
frmNewLinkCont::~frmNewLinkCont() { Form_Unload(); }

// Returns while the window is still open, so the outcome reaches the caller only through
// reloadOpener. shownAs is not called until the second link is written and gives the name as it is
// then. Whatever the callbacks capture must outlive the window.
frmNewLinkCont* frmNewLinkCont::Open(long contactKey, std::function<QString()> shownAs,
                                     std::function<void()> reloadOpener) {
    QWidget* owner = MainWindow() ? MainWindow()->mainWidget() : nullptr;
    auto* dlg = new frmNewLinkCont(owner);
    dlg->m_lngContactID = contactKey;
    dlg->m_shownAs = std::move(shownAs);
    dlg->m_reloadOpener = std::move(reloadOpener);
    dlg->Form_Load();
    dlg->setModal(false);
    dlg->show();
    return dlg;
}

void frmNewLinkCont::Form_Load() {
    try {
        // Both recordsets stay open until Form_Unload, and the write steps add their rows through
        // them.
        m_rsContacts = g_dbLocal.openTable("Contacts");
        m_rsRelateCont = g_dbLocal.openTable("RelateCont");
        m_strCType = "I";
        m_blnCancelled = false;
    } catch (const std::exception& e) {
        LogErrors("frmNewLinkCont.Form_Load", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

// Must run before the three writes: the contact row and both links use the key it leaves in
// m_lngNewContID.
void frmNewLinkCont::GetNewContID() {
    try {
        m_lngNewContID = keymarks::nextKey(g_dbLocal, keymarks::Kind::Contact);
    } catch (const std::exception& e) {
        // Without a key nothing is written.
        throw WriteFailed("frmNewLinkCont.GetNewContID", ErrNumber(e), ErrDescription(e));
    }
}

void frmNewLinkCont::optType_Click(int index) { m_strCType = index == 1 ? "C" : "I"; }

bool frmNewLinkCont::ValidateEntry() {
    // Stops only a field with no characters at all; one that holds just blanks is left to
    // CollectNames.
    if (txtName->text().isEmpty()) {
        MsgBox("You must enter an individual name or a company name.", vbInformation, "Validate : Name Entry");
        txtName->setFocus();
        return false;
    }
    return true;
}

bool frmNewLinkCont::CollectNames() {
    // The window can be used again after a refusal or a failed write, so parts left from the
    // earlier try, perhaps for the other contact type, must not reach the new row.
    m_strPrefix = m_strFName = m_strMiddle = m_strLName = m_strSuffix = QString();
    m_strFullName = m_strShownName = m_strCompName = QString();
    try {
        if (m_strCType == "C") {
            const QString name = txtName->text().trimmed();
            if (name.isEmpty()) return false;  // all blanks: refused without a message
            m_strCompName = name;
            m_strShownName = name;
            return true;
        }
        clsNameParse parser;
        parser.ParseName(txtName->text());
        m_strPrefix = parser.Prefix();
        m_strFName = parser.FirstName();
        m_strMiddle = parser.MiddleName();
        m_strLName = parser.LastName();
        m_strSuffix = parser.Suffix();
        // Both parts are required because the shown name is built from them.
        if (m_strFName.isEmpty() || m_strLName.isEmpty()) {
            MsgBox("Make sure you have entered a valid name.", vbOKOnly, kAppTitle);
            return false;
        }
        QStringList parts;
        for (const QString& p : {m_strPrefix, m_strFName, m_strMiddle, m_strLName, m_strSuffix})
            if (!p.isEmpty()) parts << p;
        m_strFullName = parts.join(' ');
        // With first name John, middle name A. and last name Smith, the full name is "John A.
        // Smith" and the shown name "Smith, John A."; prefix and suffix appear only in the full
        // name.
        m_strShownName = m_strLName + ", " + m_strFName + (m_strMiddle.isEmpty() ? QString() : " " + m_strMiddle);
        return true;
    } catch (const std::exception& e) {
        LogErrors("frmNewLinkCont.CollectNames", ErrNumber(e), ErrDescription(e));
        return false;
    }
}

void frmNewLinkCont::cmdOpt_Click(int index) {
    try {
        if (index == 1) {
            // Set before close(), which runs Form_Unload at once and reads the flag there.
            m_blnCancelled = true;
            close();
            return;
        }
        if (!ValidateEntry()) return;
        if (!CollectNames()) return;
        // The contact and its two links stand or fall together.
        try {
            // The commit is reached only when all the steps below have returned; a WriteFailed
            // leaves the block before it.
            dao::Transaction trans(g_dbLocal);
            // The key is taken as the row is written: one taken meanwhile is no collision.
            GetNewContID();
            PostEntry();
            UpdateMainContact();
            UpdateSubContact();
            trans.commit();
        } catch (const WriteFailed& w) {
            // The recordset that failed may still hold a row begun with addNew. It is given up so
            // that Next can be pressed again with the typed text still in place.
            for (dao::Recordset* rs : {&m_rsContacts, &m_rsRelateCont}) rs->abandonEdit();
            LogErrors(w.source, w.number, w.description);
            // Its cause on a line of its own, when known ("This contact no longer exists.": the record's contact).
            const QString cause = ErrorCause(w.number, w.description);
            MsgBox("An un-known error occurred while Posting the information!\r\n" +
                       (cause.isEmpty() ? QString() : cause + "\r\n") + "Sorry for the inconvenience",
                   vbOKOnly, kAppTitle);
            return;
        }
        // Comes after the commit, so the reload that closing sets off reads the finished rows.
        close();
    } catch (const std::exception& e) {
        LogErrors("frmNewLinkCont.cmdOpt_Click", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred!\r\nSorry for the inconvenience", vbOKOnly, kAppTitle);
    }
}

void frmNewLinkCont::PostEntry() {
    try {
        m_rsContacts.addNew();
        m_rsContacts.set("ContID", qlonglong(m_lngNewContID));
        m_rsContacts.set("CTYPE", m_strCType);
        // The Names list therefore shows the new contact in its Hidden view, while its group
        // fills, which take "Default" contacts only, leave it out.
        m_rsContacts.set("Setting", "Hidden");
        m_rsContacts.set("ShownName", textOrNull(m_strShownName));
        if (m_strCType == "C") {
            m_rsContacts.set("CompName", textOrNull(m_strCompName));
        } else {
            m_rsContacts.set("FullName", textOrNull(m_strFullName));
            m_rsContacts.set("Prefix", textOrNull(m_strPrefix));
            m_rsContacts.set("FName", textOrNull(m_strFName));
            m_rsContacts.set("Middle", textOrNull(m_strMiddle));
            m_rsContacts.set("LName", textOrNull(m_strLName));
            m_rsContacts.set("Suffix", textOrNull(m_strSuffix));
        }
        m_rsContacts.update();
    } catch (const std::exception& e) {
        throw WriteFailed("frmNewLinkCont.PostEntry", ErrNumber(e), ErrDescription(e));
    }
}

// Writes the link from the existing contact to the new one. If contact 12 gains contact 57, this
// row has master 12 and sub 57, and UpdateSubContact adds master 57 and sub 12, so the link can be
// found from either side.
void frmNewLinkCont::UpdateMainContact() {
    try {
        m_rsRelateCont.addNew();
        m_rsRelateCont.set("MasterContID", qlonglong(m_lngContactID));
        if (!txtMemo->text().isEmpty()) m_rsRelateCont.set("LinkMemo", txtMemo->text());
        m_rsRelateCont.set("SubContID", qlonglong(m_lngNewContID));
        // A company has no full name: its link shows the company name.
        m_rsRelateCont.set("SubContShowName", m_strCType == "C" ? m_strCompName : m_strFullName);
        m_rsRelateCont.update();
    } catch (const std::exception& e) {
        throw WriteFailed("frmNewLinkCont.UpdateMainContact", ErrNumber(e), ErrDescription(e));
    }
}

void frmNewLinkCont::UpdateSubContact() {
    try {
        m_rsRelateCont.addNew();
        m_rsRelateCont.set("MasterContID", qlonglong(m_lngNewContID));
        // A fixed text: the typed memo is stored only on the existing contact's row.
        m_rsRelateCont.set("LinkMemo", "Master Contact Entry");
        m_rsRelateCont.set("SubContID", qlonglong(m_lngContactID));
        // Without a callback the name is empty. If the callback throws, that counts as a failed
        // write and nothing is committed.
        m_rsRelateCont.set("SubContShowName", m_shownAs ? m_shownAs() : QString());
        m_rsRelateCont.update();
    } catch (const std::exception& e) {
        throw WriteFailed("frmNewLinkCont.UpdateSubContact", ErrNumber(e), ErrDescription(e));
    }
}

// Accepts the event itself instead of passing it to QDialog, whose own handler would go through
// reject().
void frmNewLinkCont::closeEvent(QCloseEvent* e) {
    Form_Unload();
    e->accept();
}

void frmNewLinkCont::Form_Unload() {
    if (m_blnUnloaded) return;
    // Set before the work starts, so a second call, from the destructor or during the reload,
    // finds nothing left to do.
    m_blnUnloaded = true;
    try {
        m_rsContacts.close();
        m_rsRelateCont.close();
        // Only the Cancel button sets m_blnCancelled, so closing from the title bar reloads the
        // opener too.
        if (!m_blnCancelled && m_reloadOpener) m_reloadOpener();
    } catch (const std::exception& e) {
        // The error ends here because this also runs from the destructor, where an escaping
        // exception would end the program.
        LogErrors("frmNewLinkCont.Form_Unload", ErrNumber(e), ErrDescription(e));
    }
}
