/*
 * Deletes one contact, project or consultant together with its dependent rows, driven by a timer
 * so that the window can appear first. Open stores the type and key and shows the window, showing
 * starts the timer, and the first tick asks about unsaved typing and then picks the matching
 * delete method. That method only lists its steps: RunCascade executes them in one transaction,
 * and Completed closes the other windows and opens the home page. While those windows close, two
 * file-level variables hold the deleted record, which RecordDeleted compares with.
 */
#include "contacts/lists/frmDelete.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/modGeneral.h"
#include "widgets/lookups.h"
#include "foundation/modGeneral.h"
#include "foundation/recordset.h"
#include "widgets/reportlist.h"
#include "screens/screens.h"
#include "foundation/seams.h"
#include "foundation/unsavedtyping.h"

using namespace modGeneral;

namespace {
// A QPointer turns null when the window is destroyed, so instance() and Open never see a dangling
// pointer.
QPointer<frmDelete> g_instance;
// The record whose windows are being closed after its delete.
int g_deletedType = frmDelete::None;
// Means something only while g_deletedType is not None.
long g_deletedKey = 0;

// Converts twips to pixels at 15 to the pixel, rounded to the nearest: 4665 gives 311 and 990
// gives 66. Adding 0.5 rounds correctly only for sizes that are not negative.
int px(double twips) { return int(twips / 15.0 + 0.5); }
}  // namespace

frmDelete::frmDelete(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName("frmDelete");
    // close() ends the life of this object. Qt defers the deletion to the event loop, so
    // RunCascade can still return after calling close().
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(px(4665), px(990));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::ToolTipText));
    setPalette(pal);
    QFont f("Tahoma");
    f.setPointSizeF(8.25);
    setFont(f);

    auto* border = new QFrame(this);
    border->setFrameShape(QFrame::Box);
    border->setGeometry(rect());
    auto* lay = new QVBoxLayout(border);
    lay->setContentsMargins(8, 6, 8, 6);
    lblProgress = new QLabel(" Preparing To Delete Files ...", border);
    lblProgress->setObjectName("lblProgress");
    QFont bold = font();
    bold.setBold(true);
    lblProgress->setFont(bold);
    prbProg = new QProgressBar(border);
    prbProg->setObjectName("prbProg");
    prbProg->setRange(0, 100);
    prbProg->setValue(0);
    prbProg->setTextVisible(false);
    prbProg->setVisible(false);
    lay->addWidget(lblProgress);
    lay->addWidget(prbProg);

    // Starts at 1, so the first tick makes it 2, the one value on which Timer1_Timer does the
    // work.
    Text1 = new QLineEdit("1", this);
    Text1->setObjectName("Text1");
    Text1->setVisible(false);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // The pause returns control to the event loop, so the window can be painted before the cascade
    // blocks this thread.
    Timer1->setInterval(800);
    connect(Timer1, &QTimer::timeout, this, &frmDelete::Timer1_Timer);

    g_instance = this;
    RegisterForm(this);
}

frmDelete::~frmDelete() = default;

frmDelete* frmDelete::instance() { return g_instance.data(); }

// If a delete window is already open it is only brought forward, and the type and key passed in
// are ignored. Otherwise both are set before show(), because showing starts the timer whose tick
// reads them.
frmDelete* frmDelete::Open(int type, long key) {
    if (g_instance) {
        g_instance->raise();
        g_instance->activateWindow();
        return g_instance;
    }
    QWidget* owner = MainWindow() ? MainWindow()->mainWidget() : nullptr;
    auto* w = new frmDelete(owner);
    w->m_intType = type;
    w->m_lngKey = key;
    if (owner) w->move(owner->geometry().center() - w->rect().center());
    w->show();
    return w;
}

// The test against None matters when no delete is finishing: without it, type 0 with key 0 would
// match the idle values.
bool frmDelete::RecordDeleted(int type, long key) {
    return g_deletedType != None && type == g_deletedType && key == g_deletedKey;
}

void frmDelete::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    Form_Activate();
}

// Stops the ticks at once, since the object itself lives on until its deferred deletion.
void frmDelete::closeEvent(QCloseEvent* e) {
    Timer1->stop();
    QWidget::closeEvent(e);
}

void frmDelete::Form_Activate() {
    try {
        Timer1->start();
    } catch (const std::exception& e) {
        LogErrors("frmDelete.Form_Activate", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

void frmDelete::Timer1_Timer() {
    // Later ticks (the completion box is still open) only count, so the work runs once.
    const int tick = Text1->text().toInt() + 1;
    Text1->setText(QString::number(tick));
    // The counter goes 2, 3, 4 and so on, and just the 2 passes. The timer keeps running while the
    // save question or a message box is open, so without this test a later tick would start a
    // second delete.
    if (tick != 2) return;
    // Typing in another window is offered for saving before anything is deleted; Cancel
    // stops the delete. The windows close once it is done (Completed).
    const unsavedtyping::Asked asked(this);
    // False means the user cancelled; no statement has run yet, so closing this window is enough.
    if (!asked) {
        close();
        return;
    }
    switch (m_intType) {
    case Contact: DeleteContact(); break;
    case Project: DeleteProject(); break;
    case Consultant: DeleteConsultant(); break;
    default: break;
    }
}

// Runs on the window's own thread and returns only when all steps are committed or one has failed.
// On success the busy cursor and status text stay on for Completed to reset; on failure they are
// reset here and the window closes.
bool frmDelete::RunCascade(const QString& source, const QString& busyText, long key, const QList<Step>& steps) {
    SetBusyCursor(true);
    ShowStatus(busyText, true);
    prbProg->setVisible(true);
    try {
        // Declared inside the try block, so it is destroyed, and without a commit rolled back,
        // before the handler below opens its message box.
        dao::Transaction trans(g_dbLocal);
        for (const Step& s : steps) {
            lblProgress->setText(s.text);
            prbProg->setValue(s.value);
            // repaint() draws immediately; update() would wait for the event loop, which does not
            // run during the cascade.
            lblProgress->repaint();
            prbProg->repaint();
            // Binds the key once for each question mark in the statement, so a subquery with its
            // own mark needs no special handling. A literal question mark in the SQL would be
            // counted too and must not be used.
            for (const QString& sql : s.statements) g_dbLocal.execute(sql, QVariantList(sql.count('?'), qlonglong(key)));
        }
        trans.commit();
        return true;
    } catch (const std::exception& e) {
        // The transaction has rolled back: nothing is deleted. The box names the cause it
        // knows (another program holding the file past the wait) rather than a raw number.
        SetBusyCursor(false);
        ReportError(source, e, Apology("An un-known error occurred while Deleting the record!"));
        ShowStatus(QString(), false);
        close();
        return false;
    }
}

// The order matters: the deleted record is marked before the other windows close and unmarked
// straight after, and the home page opens only then.
void frmDelete::Completed(const QString& doneText, int type, long key) {
    SetBusyCursor(false);
    ShowStatus(doneText, false);
    MsgBox("Delete Complete!", vbOKOnly, kAppTitle);
    ShowStatus(QString(), false);
    hide();
    // The record windows close now; they must not write anything back for the deleted record.
    g_deletedType = type;
    g_deletedKey = key;
    unsavedtyping::closeAsked();
    // Cleared as soon as the windows are closed, so RecordDeleted does not go on answering true
    // for this type and key.
    g_deletedType = None;
    g_deletedKey = 0;
    // Loading the home page lets window events run, which may already have released this window.
    QPointer<frmDelete> self(this);
    (void)screens::openHome();
    if (self) close();
}

void frmDelete::DeleteContact() {
    const long key = m_lngKey;
    const QList<Step> steps = {
        {"Deleting Contact file ...", 9,
         {"DELETE * FROM Contacts WHERE ContID = ?", "DELETE * FROM CProfileImage WHERE fkContID = ?"}},
        {"Deleting Contact Address files ...", 18, {"DELETE * FROM CAddress WHERE fkContID = ?"}},
        {"Deleting Phone Number files ...", 27, {"DELETE * FROM CPhone WHERE fkContID = ?"}},
        {"Deleting Contact Comment files ...", 36, {"DELETE * FROM CComments WHERE fkContID = ?"}},
        {"Deleting Contact User Field files ...", 45, {"DELETE * FROM CUFldValues WHERE fkContID = ?"}},
        {"Deleting Contact Notes/Calls files ...", 54, {"DELETE * FROM Attach WHERE fkContID = ?"}},
        {"Deleting Contact To Do files ...", 63,
         {"DELETE * FROM Remind WHERE Type = 'TD' AND fkToDoID IN (SELECT RefNum FROM ToDo WHERE fkContID = ?)",
          "DELETE * FROM ToDo WHERE fkContID = ?"}},
        {"Deleting Contact Appointment files ...", 72,
         {"DELETE * FROM Remind WHERE fkApptID IN (SELECT RefNum FROM Appts WHERE fkContID = ?)",
          "DELETE * FROM Appts WHERE fkContID = ?"}},
        {"Deleting Contact Service Appointment files ...", 76, {"DELETE * FROM CApptServices WHERE fkContID = ?"}},
        {"Deleting Contact E-Mail files ...", 81, {"DELETE * FROM CEMail WHERE fkContID = ?"}},
        {"Deleting Related Contact files ...", 90,
         {"DELETE * FROM RelateCont WHERE MasterContID = ?", "DELETE * FROM RelateCont WHERE SubContID = ?"}},
        {"Deleting Related Project files ...", 95, {"DELETE * FROM RelateProject WHERE fkContID = ?"}},
        {"Deleting SMS and Email history files ...", 100, {"DELETE * FROM SMSHistory WHERE ContID = ?"}},
        {"Deleting related contacts from Consultants ...", 100, {"DELETE * FROM RelateConsult WHERE SubConsultID = ?"}},
    };
    // Completed may already have released this window, so nothing after it may touch a member.
    if (RunCascade("frmDelete.DeleteContact", "Deleting Contact Information", key, steps))
        Completed("Contact Sucessfully Deleted", Contact, key);
}

// The appointment services are found here through the project's appointments, unlike in
// DeleteContact, where they carry the contact's key. They therefore have to be deleted before the
// Appts rows; the other way round the subquery would find nothing and leave them behind.
void frmDelete::DeleteProject() {
    const long key = m_lngKey;
    const QList<Step> steps = {
        {"Deleting Project file ...", 14, {"DELETE * FROM Projects WHERE ProjID = ?"}},
        {"Deleting Project Comment files ...", 28, {"DELETE * FROM PComments WHERE fkProjID = ?"}},
        {"Deleting Project User Field files ...", 42, {"DELETE * FROM PUFldValues WHERE fkProjID = ?"}},
        {"Deleting Project Notes/Calls files ...", 56, {"DELETE * FROM Attach WHERE fkProjID = ?"}},
        {"Deleting Project To Do files ...", 70,
         {"DELETE * FROM Remind WHERE Type = 'TD' AND fkToDoID IN (SELECT RefNum FROM ToDo WHERE fkProjID = ?)",
          "DELETE * FROM ToDo WHERE fkProjID = ?"}},
        {"Deleting Project Appointment files ...", 84,
         {"DELETE * FROM Remind WHERE fkApptID IN (SELECT RefNum FROM Appts WHERE fkProjID = ?)",
          "DELETE * FROM CApptServices WHERE ApptRefNum IN (SELECT RefNum FROM Appts WHERE fkProjID = ?)",
          "DELETE * FROM Appts WHERE fkProjID = ?"}},
        {"Deleting Related Project files ...", 100, {"DELETE * FROM RelateProject WHERE fkProjID = ?"}},
    };
    if (RunCascade("frmDelete.DeleteProject", "Deleting Project Information", key, steps))
        Completed("Project Sucessfully Deleted", Project, key);
}

// Consultants have their own tables although the key columns share the contacts' names, so a
// contact with the same number is not touched. Remind serves both to-do tables: the Type test,
// 'TC' here and 'TD' for contacts and projects, keeps a reminder whose fkToDoID happens to match a
// number in the other table.
void frmDelete::DeleteConsultant() {
    const long key = m_lngKey;
    const QList<Step> steps = {
        {"Deleting Consultant file ...", 9,
         {"DELETE * FROM Consultants WHERE ContID = ?", "DELETE * FROM ConsSchedule WHERE fkContID = ?"}},
        {"Deleting Consultant Address files ...", 18, {"DELETE * FROM CAddressConsult WHERE fkContID = ?"}},
        {"Deleting Phone Number files ...", 27, {"DELETE * FROM CPhoneConsult WHERE fkContID = ?"}},
        {"Deleting Consultant User Field files ...", 45, {"DELETE * FROM ConsCUFldValues WHERE fkContID = ?"}},
        {"Deleting Consultant Notes/Calls files ...", 54, {"DELETE * FROM AttachConsult WHERE fkContID = ?"}},
        {"Deleting Consultant To Do files ...", 63,
         {"DELETE * FROM Remind WHERE Type = 'TC' AND fkToDoID IN "
          "(SELECT RefNum FROM ToDoConsultants WHERE fkContID = ?)",
          "DELETE * FROM ToDoConsultants WHERE fkContID = ?"}},
        {"Deleting Consultant E-Mail files ...", 90, {"DELETE * FROM CEMailConsult WHERE fkContID = ?"}},
        {"Deleting Related Contact files ...", 100, {"DELETE * FROM RelateConsult WHERE MasterConsultID = ?"}},
    };
    if (RunCascade("frmDelete.DeleteConsultant", "Deleting Consultant Information", key, steps))
        Completed("Consultant Sucessfully Deleted", Consultant, key);
}
