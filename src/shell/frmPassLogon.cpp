/*
 * Asks for a user name and password at start-up and turns the outcome into one yes or no for the
 * caller. Leaving the name box looks the user up and keeps the record number and stored password;
 * OK then checks the typed password against those, so the lookup has to come first. A one-second
 * timer counts the allowed time down alongside. OK, Cancel, Escape and the end of the countdown
 * all finish in closeEvent, which marks the program for ending unless the password matched.
 */
#include "shell/frmPassLogon.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "widgets/columnfit.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "widgets/winutil.h"
#include "screens/formkit.h"
#include "shell/frmSecurity.h"

using namespace modGeneral;
using formkit::place;

bool frmPassLogon::RunStartupLogon(QWidget* owner) {
    try {
        // One row is enough, as the question is just whether a user exists. If this read throws,
        // control drops out of the try block and the logon is still shown, so a database error
        // does not let anyone in.
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT TOP 1 RefNum FROM Security");
        if (rs.eof()) {
            // Nobody could ever log on: rather than lock everyone out, security goes off.
            g_blnSecurity = false;
            // Stored as well as set in memory, so that the setting outlasts this run.
            SaveSetting("Application", "Velkor Contact Manager", "Security", "0");
            return true;
        }
    } catch (const std::exception& e) {
        // The users cannot be read: the logon refuses every name.
        LogErrors("frmPassLogon.RunStartupLogon", ErrNumber(e), ErrDescription(e));
    }
    // Released here, not on close: the countdown may close it while one of its boxes is open.
    frmPassLogon dlg(owner);
    // Blocks until the dialog closes. The result is read from the flag that closeEvent sets, not
    // from a dialog result code.
    ExecModal(dlg);
    return !dlg.m_blnEmerShutdown;
}

frmPassLogon::frmPassLogon(QWidget* owner) : QDialog(owner) {
    formkit::fixedDialog(this, "frmPassLogon", "Password Logon", 6060, 2805);
    setModal(true);
    RegisterForm(this);

    Label1 = formkit::shadedHeader(this, " Velkor Contact Manager - User Login");
    place(Label1, 0, 0, 6060, 285);
    const QString notes[2] = {
        "[Note: You have 60 seconds to login to the system with the correct password, if un-successful the program "
        "will terminate]",
        "[Note: This password Verification Is Case-Sensitive]"};
    // The first note goes across the top; the second is placed later, under the two entry boxes.
    for (int i = 0; i < 2; ++i) {
        Label2[i] = new QLabel(notes[i], this);
        Label2[i]->setStyleSheet("color: #800000;");
        Label2[i]->setFont(QFont("Small Fonts", 7));
        Label2[i]->setWordWrap(true);
    }
    Label2[1]->setAlignment(Qt::AlignCenter);
    place(Label2[0], 120, 330, 5820, 390);
    const char* captions[2] = {"Enter User Name:", "Enter Password:"};
    // Both rows come from one formula with a step of 420: the name box is at 800 and the password
    // box at 1220, with each label 40 lower than its box.
    for (int i = 0; i < 2; ++i) {
        Label3[i] = new QLabel(captions[i], this);
        place(Label3[i], 120, 840 + i * 420, 1560, 255);
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(QString("Text1_%1").arg(i));
        modAPI::FlatBorder(Text1[i]);
        modGeneral::HighLightOnFocus(Text1[i]);
        place(Text1[i], 1740, 800 + i * 420, 2800, 300);
        // The filter sees both boxes, but eventFilter acts on the name box alone.
        Text1[i]->installEventFilter(this);
    }
    columnfit::limit(Text1[0], 50);
    columnfit::limit(Text1[1], 15);
    Text1[1]->setEchoMode(QLineEdit::Password);
    place(Label2[1], 1740, 1540, 2800, 255);
    cmdOpts[0] = new QPushButton("&OK", this);
    cmdOpts[1] = new QPushButton("&Cancel", this);
    for (int i = 0; i < 2; ++i) {
        cmdOpts[i]->setObjectName(QString("cmdOpts_%1").arg(i));
        // Enter presses nothing.
        cmdOpts[i]->setAutoDefault(false);
        cmdOpts[i]->setDefault(false);
        place(cmdOpts[i], 4680, 780 + i * 420, 1260, 360);
        connect(cmdOpts[i], &QPushButton::clicked, this, [this, i]() { cmdOpts_Click(i); });
    }
    lblTimeTicker = new QLabel(this);
    place(lblTimeTicker, 120, 1980, 5820, 255);
    prbTimer = new QProgressBar(this);
    // The bar's range is the tick limit itself, so the tick count can be written to it unscaled.
    prbTimer->setRange(0, kTicks);
    prbTimer->setValue(0);
    prbTimer->setTextVisible(false);
    place(prbTimer, 0, 2325, 6060, 300);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &frmPassLogon::Timer1_Timer);

    try {
        m_blnSuccess = false;
        // The countdown starts while the dialog is being built, just before it is shown.
        Timer1->start();
    } catch (const std::exception& e) {
        LogErrors("frmPassLogon.Form_Load", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

frmPassLogon::~frmPassLogon() = default;

// Runs once a second. The first tick shows 59 seconds left; the sixtieth shows 0, stops the timer
// and closes the window, which counts as a failed logon. A tick after the limit is ignored, so
// close() is not called from here twice.
void frmPassLogon::Timer1_Timer() {
    if (m_intTicks >= kTicks) return;
    ++m_intTicks;
    prbTimer->setValue(m_intTicks);
    lblTimeTicker->setText("Time remaining is " + QString::number(kTicks - m_intTicks) + " seconds.");
    if (m_intTicks >= kTicks) {
        Timer1->stop();
        close();
    }
}

// Watches without consuming: the event goes on to QDialog either way. Switching to another program
// or opening the box's context menu also takes the focus away, and a lookup then could raise the
// wrong-name message in the middle of typing.
bool frmPassLogon::eventFilter(QObject* o, QEvent* e) {
    if (o == Text1[0] && e->type() == QEvent::FocusOut) {
        // Leaving the box, not switching to another program.
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) Text1_LostFocus(0);
    }
    return QDialog::eventFilter(o, e);
}

void frmPassLogon::Text1_LostFocus(int index) {
    if (index != 0) return;
    try {
        GetUserPassword();
    } catch (const std::exception& e) {
        m_userFound = false;
        LogErrors("frmPassLogon.Text1_LostFocus", ErrNumber(e), ErrDescription(e));
    }
}

// Looks up the typed name and keeps what cmdOpts_Click needs. The old result is wiped first, so a
// password that belonged to an earlier name cannot be matched after the name is changed. An empty
// name ends here without a message.
void frmPassLogon::GetUserPassword() {
    m_userFound = false;
    m_lngRefNum = 0;
    m_strStored.clear();
    const QString name = Text1[0]->text();
    if (name.isEmpty()) return;
    try {
        // The name is passed as a parameter, so quotes in it cannot alter the query. ORDER BY
        // settles duplicates: with the same name under RefNum 3 and 7, record 3 is used.
        dao::Recordset rs =
            g_dbLocal.openRecordset("SELECT RefNum, [Password] FROM Security WHERE UserName = ? ORDER BY RefNum", {name});
        if (rs.eof()) {
            // Closed before the message, which waits for the user, so the query is not held open
            // meanwhile.
            rs.close();
            MsgBox("In-Correct User Name, Please Re-Enter.", vbOKOnly, "User Name Not On File");
            return;
        }
        m_lngRefNum = rs.toLong("RefNum");
        m_strStored = rs.text("Password");
        m_userFound = true;
    } catch (const std::exception& e) {
        // A failed read is logged and treated as no user found, so OK does nothing until a later
        // lookup succeeds.
        m_userFound = false;
        m_strStored.clear();
        LogErrors("frmPassLogon.GetUserPassword", ErrNumber(e), ErrDescription(e));
    }
}

void frmPassLogon::cmdOpts_Click(int index) {
    if (index == 1) {
        close();
        return;
    }
    const QString typed = Text1[1]->text();
    // Without a typed password, a found user and a stored password there is nothing to compare;
    // the window stays as it is, with no message.
    if (typed.isEmpty() || !m_userFound || m_strStored.isEmpty()) return;
    if (!frmSecurity::CheckUserPassword(m_lngRefNum, m_strStored, typed)) {
        MsgBox("In-Valid Password, Please Re-Enter!", vbOKOnly | vbCritical, "Password Did Not Match");
        // The wrong text is selected, so the next typing replaces it. The number of tries is not
        // counted; the countdown is the limit.
        Text1[1]->setFocus();
        Text1[1]->selectAll();
        return;
    }
    m_blnEmerShutdown = false;
    // Must be set before close(), because closeEvent reads it to decide whether the program is to
    // end.
    m_blnSuccess = true;
    close();
}

// Escape takes the same way as the Cancel button. Enter is swallowed here and does not reach
// QDialog.
void frmPassLogon::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        cmdOpts[1]->click();
        return;
    }
    // Enter is not a shortcut for OK here.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(e);
}

// The single place where the outcome is settled, whichever way the window closes. The typed and
// the stored password are both emptied here, as the dialog object lives on until RunStartupLogon
// returns.
void frmPassLogon::closeEvent(QCloseEvent* e) {
    Timer1->stop();
    if (!m_blnSuccess) m_blnEmerShutdown = true;
    Text1[1]->clear();
    m_strStored.clear();
    QDialog::closeEvent(e);
}
