/*
 * Keeps the logon users in the Security table: it turns passwords into salted Argon2id text,
 * checks typed passwords against that text, and gives the dialog that switches security on or off
 * and adds, changes and removes users. Add New User and Change Password set an entry mode and open
 * the boxes; Save then validates them and writes one row according to that mode. A password change
 * first needs the current password, and the key confirmed there decides which row is written. A
 * successful save or removal ends in a reset that clears the boxes, the selection and the changed
 * flag and reloads the list.
 */
#include "shell/frmSecurity.h"

#include <sodium.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include "widgets/columnfit.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "shell/modEncrypt.h"
#include "widgets/winutil.h"
#include "screens/formkit.h"

using namespace modGeneral;

namespace {

// A QPointer goes null by itself when the dialog is destroyed, which matters because the window
// deletes itself on close.
QPointer<frmSecurity> g_instance;

// The security switch and the two hash cost settings share this application and section, so
// changing either string leaves the values already saved unread.
const QString kSettingsApp = QStringLiteral("Application");
const QString kSettingsSection = QStringLiteral("Velkor Contact Manager");

// Stored form, version 1: marker, "1", the Argon2id passes as one digit, the memory
// as a base-36 digit of log2(KiB), then the 16-byte salt and the 16-byte hash, each
// as unpadded Base64 (22 characters): 48 characters in all.
constexpr char kVersion = '1';
constexpr int kSaltLen = crypto_pwhash_SALTBYTES;  // 16
constexpr int kHashLen = 16;
// Sixteen bytes are 128 bits; at 6 bits a character that takes 22 characters without padding, for
// the salt and the hash alike.
constexpr int kB64Len = 22;
constexpr int kStoredLen = 4 + 2 * kB64Len;
static_assert(kSaltLen == 16, "salt layout");
static_assert(kStoredLen <= 50, "the Password column holds 50 characters");

// The static runs sodium_init once per process and remembers the outcome, so after a failed start
// every later call raises the error too. It has to run before the salt is drawn or a hash is
// computed.
void ensureSodium() {
    static const bool ok = sodium_init() >= 0;
    if (!ok) RaiseError(5, "The password library could not be started.");
}

// Counts the halvings down to 1, so a value that is not a power of two rounds down: 65536 and
// 100000 both give 16, while 0 and 1 give 0.
int log2Exact(size_t v) {
    int n = 0;
    while (v > 1) {
        v >>= 1;
        ++n;
    }
    return n;
}

// The 64-character buffer includes the closing zero, so it takes at most 47 bytes of input;
// libsodium aborts the program when the buffer is too small. The 16-byte salt and hash need 23.
QString toB64(const unsigned char* bin, size_t len) {
    char buf[64];
    sodium_bin2base64(buf, sizeof buf, bin, len, sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
    return QString::fromLatin1(buf);
}

// Succeeds only when the whole text decodes to exactly len bytes. With no end pointer given,
// libsodium fails on trailing characters it cannot decode, and the length test catches text that
// is too short.
bool fromB64(const QString& text, unsigned char* bin, size_t len) {
    const QByteArray in = text.toLatin1();
    size_t got = 0;
    if (sodium_base642bin(bin, len, in.constData(), size_t(in.size()), nullptr, &got, nullptr,
                          sodium_base64_VARIANT_ORIGINAL_NO_PADDING) != 0)
        return false;
    return got == len;
}

// Writes kHashLen bytes to out. The same password, salt, passes and memory give the same hash,
// which is what a check relies on. False means the library could not finish, for example because
// the memory was not available, and out must not be used then.
bool derive(const QString& password, const unsigned char* salt, unsigned long long ops, size_t mem,
            unsigned char* out) {
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash(out, kHashLen, pw.constData(), size_t(pw.size()), salt, ops, mem,
                         crypto_pwhash_ALG_ARGON2ID13) == 0;
}

// The Argon2id cost of a new stored form: the library's interactive cost unless the
// settings name another, kept within what a check accepts (passes 1-9, memory 8 MiB-1 GiB,
// a power of two). Each stored form records its own cost, so a change leaves the stored
// passwords working.
void hashCost(unsigned long long* ops, size_t* mem) {
    // These flags tell a setting that is not a number, which falls back to the library's
    // interactive cost, from a number out of range, which is pulled to the nearest bound: 20
    // passes become 9.
    bool okOps = false, okMem = false;
    const qulonglong passes = GetSetting(kSettingsApp, kSettingsSection, "PasswordHashPasses",
                                         QString::number(crypto_pwhash_OPSLIMIT_INTERACTIVE))
                                  .toULongLong(&okOps);
    // The memory setting is capped at 1048576 KiB, rounded down to a power of two and held between
    // exponents 13 and 20. So 100000 gives 16, and 1024 << 16 is 64 MiB; 0 gives the lowest, 8
    // MiB.
    const qulonglong kib = GetSetting(kSettingsApp, kSettingsSection, "PasswordHashMemoryKiB",
                                      QString::number(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024))
                               .toULongLong(&okMem);
    *ops = okOps ? qBound<qulonglong>(crypto_pwhash_OPSLIMIT_MIN, passes, 9) : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    *mem = okMem ? size_t(1024) << qBound(13, log2Exact(size_t(qMin<qulonglong>(kib, 1u << 20))), 20)
                 : crypto_pwhash_MEMLIMIT_INTERACTIVE;
}

// Equal length and equal content, in time that does not depend on where they differ.
bool sameText(const QString& a, const QString& b) {
    if (a.size() != b.size()) return false;
    if (a.isEmpty()) return true;
    // The length goes in as bytes, two for each QChar, so three characters compare six bytes.
    return sodium_memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0;
}

}  // namespace

// ---- password store --------------------------------------------------------

QString frmSecurity::HashUserPassword(const QString& password) {
    // A new random salt is drawn on each call, so the same password never gives a predictable
    // text. Two stored values cannot be compared to see whether the passwords match;
    // CheckUserPassword has to hash again with the stored salt.
    ensureSodium();
    unsigned long long ops = 0;
    size_t mem = 0;
    hashCost(&ops, &mem);
    unsigned char salt[kSaltLen];
    unsigned char hash[kHashLen];
    randombytes_buf(salt, sizeof salt);
    if (!derive(password, salt, ops, mem, hash)) RaiseError(7, "Out of memory");
    // The cost goes in as single characters, which keeps the salt at position 4. With 2 passes and
    // 64 MiB, the text after the marker starts "12g": version 1, 2 passes, and 16 written in base
    // 36. A cost needing two digits would shift everything that CheckUserPassword cuts out by
    // position.
    const QString out = QString(kHashMarker) + QChar(kVersion) + QString::number(ops, 36) +
                        QString::number(log2Exact(mem / 1024), 36) + toB64(salt, sizeof salt) +
                        toB64(hash, sizeof hash);
    sodium_memzero(hash, sizeof hash);
    return out;
}

// Works on two stored forms. A value with the marker is hashed again with its own salt and cost;
// any other value is decoded and compared, and on a match it is rewritten in the hashed form. An
// empty typed or stored password never matches, so callers may pass the empty text of a failed
// read or prompt.
bool frmSecurity::CheckUserPassword(long refNum, const QString& stored, const QString& typed) {
    if (typed.isEmpty() || stored.isEmpty()) return false;
    if (stored.startsWith(kHashMarker)) {
        ensureSodium();
        if (stored.size() != kStoredLen || stored[1] != QChar(kVersion)) return false;
        bool okOps = false, okMem = false;
        // Reads back the two cost characters that HashUserPassword wrote; "g" gives 16, and 1024
        // << 16 is 64 MiB. The cost comes from the stored text and not from the settings, so older
        // rows still check after a settings change.
        const unsigned long long ops = QString(stored[2]).toULongLong(&okOps, 36);
        const int memLog = QString(stored[3]).toInt(&okMem, 36);
        // Bounds keep a damaged value from asking for absurd work or memory.
        if (!okOps || !okMem || ops < crypto_pwhash_OPSLIMIT_MIN || ops > 9 || memLog < 13 || memLog > 20)
            return false;
        unsigned char salt[kSaltLen], want[kHashLen], got[kHashLen];
        if (!fromB64(stored.mid(4, kB64Len), salt, sizeof salt)) return false;
        if (!fromB64(stored.mid(4 + kB64Len), want, sizeof want)) return false;
        if (!derive(typed, salt, ops, size_t(1024) << memLog, got)) return false;
        // sodium_memcmp takes the same time wherever the bytes differ, so the duration does not
        // show how much of the hash agreed.
        const bool match = sodium_memcmp(got, want, kHashLen) == 0;
        sodium_memzero(got, sizeof got);
        return match;
    }
    // The earlier form: the Base64 text of the password.
    const QString decoded = modEncrypt::Base64Decode(stored);
    if (decoded.isEmpty() || !sameText(decoded, typed)) return false;
    try {
        g_dbLocal.execute("UPDATE Security SET [Password] = ? WHERE RefNum = ?",
                          {HashUserPassword(typed), qlonglong(refNum)});
    } catch (const std::exception& e) {
        // The match stands; the value is replaced at the next logon.
        LogErrors("frmSecurity.CheckUserPassword", ErrNumber(e), ErrDescription(e));
    }
    return true;
}

// ---- window -----------------------------------------------------------------

frmSecurity* frmSecurity::instance() { return g_instance; }

frmSecurity* frmSecurity::showSecurity() {
    return formkit::showSingle(g_instance);
}

frmSecurity::frmSecurity(QWidget* owner) : QDialog(owner) {
    // Closing destroys the object, so a pointer to this dialog must not be used after an accepted
    // close.
    setAttribute(Qt::WA_DeleteOnClose);
    formkit::fixedDialog(this, "frmSecurity", "Program Security", 7365, 3795);
    // Only the first window takes the slot; a second one built directly leaves it alone, and the
    // destructor makes the matching test.
    if (!g_instance) g_instance = this;
    RegisterForm(this);

    using formkit::place;
    for (int i = 0; i < 2; ++i) {
        lblHeader[i] = formkit::shadedHeader(this, i == 0 ? " Enable / Disable Program Security" : " Authorized Users");
        place(lblHeader[i], 0, i == 0 ? 0 : 660, 7365, 255);
    }
    Check1 = new QCheckBox("Check to Enable Security", this);
    place(Check1, 120, 330, 4000, 255);
    lvUser = new QTreeWidget(this);
    lvUser->setObjectName("lvUser");
    lvUser->setHeaderLabels({"User Names"});
    lvUser->setRootIsDecorated(false);
    lvUser->setSelectionMode(QAbstractItemView::SingleSelection);
    lvUser->setFrameShape(QFrame::Box);
    place(lvUser, 120, 1000, 2775, 2160);
    const char* labels[3] = {"User Name:", "Enter Password:", "Validate Password:"};
    // Box 0 is the user name, 1 the password and 2 its repetition, stacked 380 units apart. The
    // name takes up to 50 characters and the passwords 15, shown masked.
    for (int i = 0; i < 3; ++i) {
        Label1[i] = new QLabel(labels[i], this);
        place(Label1[i], 3000, 1040 + i * 380, 1560, 255);
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(QString("Text1_%1").arg(i));
        columnfit::limit(Text1[i], i == 0 ? 50 : 15);
        if (i > 0) Text1[i]->setEchoMode(QLineEdit::Password);
        modAPI::FlatBorder(Text1[i]);
        modGeneral::HighLightOnFocus(Text1[i]);
        place(Text1[i], 4620, 1000 + i * 380, 2625, 300);
        // Fires for text set by code as well as for typing. ChangePassword therefore marks the
        // entry as changed when it fills the boxes, and a reset must clear the flag after it has
        // emptied them. The Save button is created further down, so no box may be given text
        // before that.
        connect(Text1[i], &QLineEdit::textChanged, this, [this]() {
            m_blnChanged = true;
            cmdOpts[3]->setEnabled(true);
        });
    }
    Label2 = new QLabel("Password Max. Length is 15 characters (letters or numbers)", this);
    Label2->setStyleSheet("color: #800000;");
    Label2->setFont(QFont("Small Fonts", 7));
    Label2->setWordWrap(true);
    place(Label2, 3000, 2130, 3720, 390);

    cmdOpts[0] = new QPushButton("&Add New User", this);
    cmdOpts[1] = new QPushButton("&Remove User", this);
    cmdOpts[2] = new QPushButton("Change &Password", this);
    cmdOpts[3] = new QPushButton(this);
    cmdOpts[3]->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    cmdOpts[3]->setToolTip("Save");
    cmdOpts[4] = new QPushButton("&Close", this);
    place(cmdOpts[3], 6840, 2130, 405, 360);
    place(cmdOpts[2], 4620, 2640, 1700, 375);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    place(line, 120, 3200, 7125, 30);
    place(cmdOpts[0], 120, 3300, 1500, 375);
    place(cmdOpts[1], 1700, 3300, 1500, 375);
    place(cmdOpts[4], 5745, 3300, 1500, 375);
    for (int i = 0; i < 5; ++i) {
        cmdOpts[i]->setObjectName(QString("cmdOpts_%1").arg(i));
        // In a QDialog push buttons are auto-default, and Enter in a text box would press one of
        // them; this turns that off.
        cmdOpts[i]->setAutoDefault(false);
        connect(cmdOpts[i], &QPushButton::clicked, this, [this, i]() { cmdOpts_Click(i); });
    }
    // clicked, unlike toggled, is not sent for setChecked, so showing the current state in
    // InitializeScreen or LoadAllUsers does not run Check1_Click.
    connect(Check1, &QCheckBox::clicked, this, &frmSecurity::Check1_Click);
    // Mouse events of an item view arrive at its viewport, so a filter on lvUser itself would not
    // see the clicks.
    lvUser->viewport()->installEventFilter(this);

    // Runs last because it uses the buttons, the boxes and the list created above.
    Form_Load();
}

frmSecurity::~frmSecurity() {
    // Clears the slot before the QDialog base is torn down, so instance() does not hand out a
    // window that is half destroyed.
    if (g_instance == this) g_instance = nullptr;
}

void frmSecurity::Form_Load() {
    try {
        cmdOpts[1]->setEnabled(false);
        cmdOpts[2]->setEnabled(false);
        cmdOpts[3]->setEnabled(false);
        setBoxesEnabled(false);
        // This recordset stays open as long as the window does: PostEntry adds and edits rows
        // through it, and closeEvent closes it. The list is read through a separate query.
        m_rsSecurity = g_dbLocal.openTable("Security");
        InitializeScreen();
        m_blnChanged = false;
    } catch (const std::exception& e) {
        LogErrors("frmSecurity.Form_Load", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

void frmSecurity::InitializeScreen() {
    try {
        Check1->setChecked(g_blnSecurity);
        LoadAllUsers();
    } catch (const std::exception& e) {
        LogErrors("frmSecurity.InitializeScreen", ErrNumber(e), ErrDescription(e));
    }
}

// Rebuilds the list from the table, at start and after each save or removal. It also guards the
// security switch: removing the last user turns security off here, in the setting, the global and
// the check box together.
void frmSecurity::LoadAllUsers() {
    try {
        lvUser->clear();
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT RefNum, UserName FROM Security ORDER BY UserName");
        if (rs.eof()) {
            // Security can be on only while someone can log on.
            Check1->setEnabled(false);
            SaveSetting(kSettingsApp, kSettingsSection, "Security", "0");
            g_blnSecurity = false;
            Check1->setChecked(false);
            return;
        }
        Check1->setEnabled(true);
        const QIcon userIcon = style()->standardIcon(QStyle::SP_DirHomeIcon);
        for (; !rs.eof(); rs.moveNext()) {
            auto* item = new QTreeWidgetItem(lvUser, {rs.text("UserName")});
            item->setIcon(0, userIcon);
            // The row number is kept as "ID" plus digits, for example "ID12"; lvUser_Click drops
            // the first two characters to get 12 back, so both places must change together.
            item->setData(0, Qt::UserRole, "ID" + QString::number(rs.toLong("RefNum")));
        }
    } catch (const std::exception& e) {
        LogErrors("frmSecurity.LoadAllUsers", ErrNumber(e), ErrDescription(e));
    }
}

void frmSecurity::Check1_Click() {
    // Takes effect and is stored at once, independent of the Save button, as "-1" for on and "0"
    // for off.
    g_blnSecurity = Check1->isChecked();
    SaveSetting(kSettingsApp, kSettingsSection, "Security", g_blnSecurity ? "-1" : "0");
}

void frmSecurity::lvUser_Click() {
    try {
        QTreeWidgetItem* item = lvUser->currentItem();
        // A tree can have a current item that is not selected, so both are tested before the row
        // is taken as the user's choice.
        if (!item || !item->isSelected()) {
            MsgBox("There is nothing from the list to select", vbOKOnly, kAppTitle);
            return;
        }
        // The key and name are copied out of the row, so removing or changing a user works from
        // these members and not from the list. Key 0 means that nobody is chosen.
        m_selKey = item->data(0, Qt::UserRole).toString().mid(2).toLong();
        m_selName = item->text(0);
        cmdOpts[1]->setEnabled(true);
        cmdOpts[2]->setEnabled(true);
    } catch (const std::exception& e) {
        LogErrors("frmSecurity.lvUser_Click", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred!\nSorry for the inconvenience", vbOKOnly, kAppTitle);
    }
}

bool frmSecurity::eventFilter(QObject* o, QEvent* e) {
    if (o == lvUser->viewport() && e->type() == QEvent::MouseButtonRelease) {
        // After the view has handled the press, so the clicked row is selected.
        QMetaObject::invokeMethod(this, &frmSecurity::lvUser_Click, Qt::QueuedConnection);
    }
    // The event is passed on, so the view still handles the release itself.
    return QDialog::eventFilter(o, e);
}

void frmSecurity::setBoxesEnabled(bool on) {
    for (QLineEdit* t : Text1) {
        t->setEnabled(on);
        QPalette p = t->palette();
        // The background is set explicitly so that a closed box takes the button colour and an
        // open one is white.
        p.setColor(QPalette::Base, on ? QColor(Qt::white) : palette().color(QPalette::Button));
        t->setPalette(p);
    }
}

// Drops the confirmed key along with the selection. PostEntry refuses a change without a confirmed
// key, so the current password has to be given again before another change.
void frmSecurity::forgetSelection() {
    m_selKey = 0;
    m_selName.clear();
    m_confirmedKey = 0;
    m_confirmedPassword.clear();
    lvUser->clearSelection();
    lvUser->setCurrentItem(nullptr);
    cmdOpts[1]->setEnabled(false);
    cmdOpts[2]->setEnabled(false);
}

void frmSecurity::cmdOpts_Click(int index) {
    try {
        switch (index) {
        case 0:  // Add New User
            m_mode = EntryMode::Adding;
            setBoxesEnabled(true);
            Text1[0]->setFocus();
            m_blnChanged = false;
            break;
        case 1:
            DeleteUserProfile();
            break;
        case 2:
            ChangePassword();
            break;
        case 3:
            // PostEntry does not check the boxes itself, so it must run only after
            // ValidateUserEntry has returned true.
            if (ValidateUserEntry()) PostEntry();
            break;
        case 4:
            close();
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        LogErrors("frmSecurity.cmdOpts_Click", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

// found separates a row whose password is empty from a missing row or a failed query, since the
// text returned is empty in these cases.
QString frmSecurity::GetUserPassword(long key, bool* found) {
    *found = false;
    try {
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT RefNum, Password FROM Security WHERE RefNum = ?",
                                                    {qlonglong(key)});
        if (rs.eof()) return QString();
        *found = true;
        return rs.text("Password");
    } catch (const std::exception& e) {
        LogErrors("frmSecurity.GetUserPassword", ErrNumber(e), ErrDescription(e));
        return QString();
    }
}

// Returns what was typed, unchecked. An error gives empty text, which CheckUserPassword refuses,
// so a failed prompt ends as a failed check.
QString frmSecurity::VerifyUserPassword() {
    try {
        const QPoint at = mapToGlobal(QPoint(0, 0)) + QPoint(formkit::tw(1500), formkit::tw(1500));
        return PasswordBox("Enter your current password.\nRemember, it is Case Sensitive", "Verify User Password", at);
    } catch (const std::exception& e) {
        LogErrors("frmSecurity.VerifyUserPassword", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred while Verifying the User Password!\nSorry for the inconvenience", vbOKOnly,
               kAppTitle);
        return QString();
    }
}

void frmSecurity::ChangePassword() {
    if (m_selKey == 0) {
        MsgBox("You must select a User Name from the list first.", vbOKOnly | vbInformation, kAppTitle);
        return;
    }
    bool found = false;
    const QString stored = GetUserPassword(m_selKey, &found);
    // The prompt appears even when no row was found, and both cases end in the same refusal below.
    const QString typed = VerifyUserPassword();
    if (!found || !CheckUserPassword(m_selKey, stored, typed)) {
        MsgBox("You are not authorized to change this password.", vbOKOnly | vbInformation, "Dis-allow Password Change");
        forgetSelection();
        return;
    }
    // The key is held apart from m_selKey, so clicking another user in the list afterwards does
    // not redirect the save to that row.
    m_confirmedKey = m_selKey;
    m_confirmedPassword = typed;
    m_mode = EntryMode::Changing;
    setBoxesEnabled(true);
    Text1[0]->setText(m_selName);
    // The current password is filled in once and the third box is left for the user. To change
    // only the name, the current password is repeated there; for a new password both boxes are
    // retyped.
    Text1[1]->setText(typed);
    Text1[0]->setFocus();
}

void frmSecurity::DeleteUserProfile() {
    try {
        if (m_selKey == 0) {
            MsgBox("You must select a User Name from the list first.", vbOKOnly | vbInformation, kAppTitle);
            return;
        }
        const int answer = MsgBox("Are you sure you want to remove [ " + m_selName + " ]\nas a User Name from the system?",
                                  vbYesNo | vbQuestion, "Verify User Name Delete");
        if (answer == vbYes) {
            // Deletes by row number and not by name, so another row with the same name would stay.
            g_dbLocal.execute("DELETE * FROM Security WHERE RefNum = ?", {qlonglong(m_selKey)});
            ResetUserScreen();
        } else {
            forgetSelection();
        }
    } catch (const std::exception& e) {
        LogErrors("frmSecurity.DeleteUserProfile", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred while Deleting the User Profile!\nSorry for the inconvenience", vbOKOnly,
               kAppTitle);
    }
}

bool frmSecurity::ValidateUserEntry() {
    struct Check { bool failed; const char* text; const char* title; QLineEdit* focus; };
    const Check checks[] = {
        {Text1[0]->text().isEmpty(), "You Must Enter A User Name", "Validate : User Name", Text1[0]},
        {Text1[1]->text().isEmpty(), "You Must Enter A Password (15 chrs. max.)", "Validate : Password", Text1[1]},
        {Text1[2]->text().isEmpty(), "You Must Re-Enter The Password (15 chrs. max.)", "Validate : Re-Enter The Password",
         Text1[2]},
        {Text1[1]->text() != Text1[2]->text(), "The two password entries do not match. Please Re-Enter",
         "Verify Password Entries", Text1[1]},
    };
    // The rows are tested in order and only the first failure is reported. With no name and
    // passwords "ab" and "ac", the missing name is shown and the mismatch waits for the next
    // attempt.
    for (const Check& c : checks) {
        if (!c.failed) continue;
        MsgBox(c.text, vbOKOnly | vbInformation, c.title);
        c.focus->setFocus();
        return false;
    }
    return true;
}

// The entry mode decides the row: Changing looks up the confirmed key, Adding starts a new one,
// and with no mode nothing is written. The changed flag falls only through ResetUserScreen after a
// successful update, and offerToSave reads the outcome from it.
void frmSecurity::PostEntry() {
    SetBusyCursor(true);
    ShowStatus("Posting User Security Entry", true);
    try {
        if (m_mode == EntryMode::Changing) {
            bool found = false;
            if (m_confirmedKey != 0) {
                // The row is looked up again at save time because it may have been removed since
                // the password was confirmed; a missing row is reported and the boxes keep their
                // text.
                m_rsSecurity.setIndex("PrimaryKey");
                m_rsSecurity.seek("=", qlonglong(m_confirmedKey));
                found = !m_rsSecurity.noMatch();
            }
            if (!found) {
                MsgBox("Error Posting Record", vbOKOnly, "Posting Error");
                SetBusyCursor(false);
                ShowStatus(QString(), false);
                return;
            }
            m_rsSecurity.edit();
        } else if (m_mode == EntryMode::Adding) {
            m_rsSecurity.addNew();
        } else {
            SetBusyCursor(false);
            ShowStatus(QString(), false);
            return;
        }
        m_rsSecurity.set("UserName", Text1[0]->text());
        // Validation has found both password boxes equal, so either would do. The hash is made
        // anew with a new salt, even when only the name was changed.
        m_rsSecurity.set("Password", HashUserPassword(Text1[2]->text()));
        m_rsSecurity.update();
        ResetUserScreen();
    } catch (const std::exception& e) {
        formkit::ReportPostFailure(m_rsSecurity, "frmSecurity.PostEntry", e);
        return;
    }
    SetBusyCursor(false);
    ShowStatus(QString(), false);
}

void frmSecurity::ResetUserScreen() {
    m_mode = EntryMode::None;
    forgetSelection();
    // Emptying a filled box fires textChanged, which sets the changed flag and enables Save, so
    // both are reset only after this loop.
    for (QLineEdit* t : Text1) t->clear();
    setBoxesEnabled(false);
    m_blnChanged = false;
    cmdOpts[3]->setEnabled(false);
    LoadAllUsers();
    cmdOpts[0]->setFocus();
}

unsavedtyping::Answer frmSecurity::offerToSave() {
    if (!m_blnChanged) return unsavedtyping::Answer::Nothing;
    raise();
    activateWindow();
    const int answer = MsgBox("The User Information has changed.\nWould you like to save the changes?",
                              vbYesNoCancel | vbQuestion, "Verify Changes");
    if (answer == vbNo) return unsavedtyping::Answer::Dropped;
    if (answer != vbYes) return unsavedtyping::Answer::Kept;
    // cmdOpts_Click returns nothing and handles its own errors, so the flag tells the result:
    // still set after a refused entry or a failed write, cleared by a completed save.
    cmdOpts_Click(3);
    // A refused or failed save keeps what was typed, and the window.
    return m_blnChanged ? unsavedtyping::Answer::Kept : unsavedtyping::Answer::Saved;
}

void frmSecurity::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // QDialog's own handling of Escape hides the dialog without a close event. Going through
        // the Close button makes closeEvent run, with its question and the closing of the
        // recordset.
        cmdOpts[4]->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmSecurity::closeEvent(QCloseEvent* e) {
    if (m_blnChanged) {
        const int answer = MsgBox("The User Information has changed.\nWould you like to save the changes?",
                                  vbYesNo | vbQuestion, "Verify Changes");
        if (answer == vbYes) {
            e->ignore();
            return;
        }
    }
    // Reached only when the window really closes; while it stays open, PostEntry still needs this
    // recordset.
    m_rsSecurity.close();
    m_confirmedPassword.clear();
    e->accept();
    QDialog::closeEvent(e);
}
