/*
 * Shows one due reminder in a frameless window and turns its closing into the follow-up work.
 * ShowReminder builds the window, whose constructor lays out the labels and loads the record by
 * type, and then waits in a modal loop. The Close label, Enter and Escape lead to close(), and
 * closeEvent runs Form_Unload. That marks the reminder completed, brings the main window forward
 * and opens the item. The type string copied from the request selects both what is loaded and what
 * is opened.
 */
#include "appointments/frmReminder2.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QShowEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QStyle>

#include "appointments/alertsound.h"
#include "appointments/modReminders.h"
#include "widgets/twips.h"
#include "widgets/lookups.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "widgets/systray.h"
#include "foundation/vbformat.h"

using namespace modGeneral;

namespace {
// Set by the constructor and cleared by the destructor; ShowReminder reads it to keep to one
// window.
QPointer<frmReminder2> g_instance;

// A null half comes out empty while the " at " stays, so 5 March 2024 without a time gives "5 Mar
// 2024 at ".
QString dateAt(const QVariant& date, const QVariant& time) {
    const QString d = date.isNull() ? QString() : vb::Format(date.toDateTime().date(), "d mmm yyyy");
    const QString t = time.isNull() ? QString() : modReminders::TimeText(time.toDateTime().time());
    return d + " at " + t;
}
}  // namespace

frmReminder2::frmReminder2(const screens::ReminderRequest& r, QWidget* parent) : QDialog(parent) {
    setObjectName("frmReminder2");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Sizes are in twips, 1440 to the inch: at 96 dpi a pixel is 15 twips, which makes the window
    // 279 by 388 pixels.
    setFixedSize(twips::px(4185), twips::px(5820));
    // A frameless window has no edge of its own, so this box draws one. It is created first and
    // therefore lies beneath the labels that follow.
    auto* border = new QFrame(this);
    border->setFrameShape(QFrame::Box);
    border->setGeometry(rect());

    m_lngRemindID = r.remindID;
    m_lngApptID = r.apptID;
    m_lngToDoID = r.toDoID;
    m_strType = r.type;

    QFont bold = font();
    bold.setBold(true);
    Image1 = new QLabel(this);
    Image1->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    Image1->setGeometry(8, 8, 48, 48);
    lblBanner = new QLabel("Velkor Contact Manager Reminder", this);
    lblBanner->setFont(bold);
    lblBanner->setAlignment(Qt::AlignCenter);
    lblBanner->setWordWrap(true);
    twips::place(lblBanner, 960, 240, 3105, 480);
    lblTitle = new QLabel(this);
    lblTitle->setObjectName("lblTitle");
    lblTitle->setFont(bold);
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setWordWrap(true);
    twips::place(lblTitle, 60, 960, 4065, 480);
    Label1 = new QLabel("Details", this);
    QFont details = bold;
    details.setPointSizeF(9.75);
    Label1->setFont(details);
    twips::place(Label1, 120, 1500, 2000, 300);
    const char* caps[] = {"Contact:", "Project:", "Subject:", "Due:", "To:", "Description:"};
    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 128));
    // Rows are 300 twips apart, so "Due:" at index 3 sits at 1860 + 900 = 2760. The loaders fill
    // lblText by these same indexes, so a changed order here must be changed there too.
    for (int i = 0; i < 6; ++i) {
        lblCaption[i] = new QLabel(caps[i], this);
        twips::place(lblCaption[i], 120, 1860 + i * 300, 960, 255);
        lblText[i] = new QLabel(this);
        lblText[i]->setObjectName(QString("lblText_%1").arg(i));
        lblText[i]->setPalette(blue);
        twips::place(lblText[i], 1080, 1860 + i * 300, 3015, i == 5 ? 2265 : 255);
    }
    lblText[5]->setWordWrap(true);
    lblText[5]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    twips::place(line, 60, 5160, 4065, 30);
    lblClose = new QLabel("Close", this);
    lblClose->setObjectName("lblClose");
    lblClose->setAlignment(Qt::AlignCenter);
    lblClose->setFrameShape(QFrame::StyledPanel);
    lblClose->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal; eventFilter catches the mouse release instead.
    lblClose->installEventFilter(this);
    twips::place(lblClose, 2880, 5295, 1125, 375);

    // Registered before the loading and the sound, so instance() already finds the window while
    // they run.
    g_instance = this;
    // Centred on the screen.
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
    InitializeScreen();
}

frmReminder2::~frmReminder2() {
    if (g_instance == this) g_instance = nullptr;
}

frmReminder2* frmReminder2::instance() { return g_instance.data(); }

// A request that arrives while a window is up is dropped here without being marked completed. The
// window is a local object, so it must not be given the delete-on-close attribute.
void frmReminder2::ShowReminder(const screens::ReminderRequest& r) {
    if (g_instance) return;  // one reminder window at a time
    RefuseModalWaitInsideWork("the reminder window");
    frmReminder2 w(r, nullptr);
    ExecModal(w);
}

// A failure is only logged, and the window still appears with whatever labels were filled by then.
// The sound comes last, so a failed load skips it.
void frmReminder2::InitializeScreen() {
    try {
        if (m_strType == modReminders::kAppt) {
            LoadApptReminder();
        } else if (m_strType == modReminders::kToDo || m_strType == modReminders::kConsultantToDo) {
            // To-do items have one due date and no end, so the "To:" caption goes and its value
            // label stays blank.
            lblCaption[4]->hide();
            LoadToDoReminder(m_strType == modReminders::kToDo ? "ToDo" : "ToDoConsultants");
        }
        alertsound::PlayAlert(AppPath() + "/alert.wav");
    } catch (const std::exception& e) {
        LogErrors("frmReminder2.InitializeScreen", ErrNumber(e), ErrDescription(e));
    }
}

void frmReminder2::LoadApptReminder() {
    lblTitle->setText("Reminder for scheduled Appointment");
    dao::Recordset rs = g_dbLocal.openRecordset(
        "SELECT RefNum, Subject, fkContID, fkProjID, DateFrom, DateTo, TimeFrom, TimeTo, TextBody FROM Appts WHERE RefNum = ?",
        {qlonglong(m_lngApptID)});
    // When the appointment no longer exists the window shows its title and empty details.
    if (rs.eof()) return;
    lblText[0]->setText(ConvertContactName(long(rs.toLong("fkContID"))));
    lblText[1]->setText(ConvertProjectName(long(rs.toLong("fkProjID"))));
    lblText[2]->setText(rs.text("Subject"));
    lblText[3]->setText(dateAt(rs.field("DateFrom"), rs.field("TimeFrom")));
    lblText[4]->setText(dateAt(rs.field("DateTo"), rs.field("TimeTo")));
    lblText[5]->setText(rs.text("TextBody"));
}

// The table name becomes part of the SQL, since a name cannot be bound as a parameter; it must be
// one of the two fixed names InitializeScreen passes. The key is bound.
void frmReminder2::LoadToDoReminder(const QString& table) {
    const bool consultant = table == "ToDoConsultants";
    lblTitle->setText(consultant ? "Reminder for scheduled Consultant To Do item" : "Reminder for scheduled To Do item");
    dao::Recordset rs = g_dbLocal.openRecordset(
        "SELECT RefNum, Subject, fkContID, fkProjID, DueDate, DueTime, TextBody FROM " + table + " WHERE RefNum = ?",
        {qlonglong(m_lngToDoID)});
    if (rs.eof()) return;
    const long cont = long(rs.toLong("fkContID"));
    // In the consultant table fkContID holds a consultant's key, so it is looked up among the
    // consultants. The project line is left blank for these items.
    lblText[0]->setText(consultant ? ConvertConsultantName(cont, false).toString() : ConvertContactName(cont));
    if (!consultant) lblText[1]->setText(ConvertProjectName(long(rs.toLong("fkProjID"))));
    lblText[2]->setText(rs.text("Subject"));
    lblText[3]->setText(dateAt(rs.field("DueDate"), rs.field("DueTime")));
    lblText[5]->setText(rs.text("TextBody"));
}

bool frmReminder2::eventFilter(QObject* o, QEvent* e) {
    if (o == lblClose && e->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// QDialog's own reject hides the window without a close event, so Form_Unload would not run.
void frmReminder2::reject() { close(); }

// The window holds only labels and frames, so there is no default button for Enter to press.
void frmReminder2::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmReminder2::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    raise();
    activateWindow();
}

// The base handler is not called, because it would call reject(), which closes the window again.
void frmReminder2::closeEvent(QCloseEvent* e) {
    Form_Unload();
    e->accept();
}

// Runs once per window, however often a close event arrives. The flag is set before the work, so a
// failed attempt is not repeated. Marking comes first: if it throws, the main window is not raised
// and the item is not opened, yet closeEvent still lets the window close.
void frmReminder2::Form_Unload() {
    if (m_blnUnloaded) return;
    m_blnUnloaded = true;
    try {
        modReminders::MarkCompleted(g_dbLocal, m_lngRemindID);
        modSysTray::RemoveTrayIcon();
        // The reminder gives up its place on top and is hidden before the main window is raised,
        // so it cannot cover that window or the item's dialog.
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        hide();
        if (MainWindowLink* m = MainWindow()) {
            if (QWidget* w = m->mainWidget()) {
                // A minimized window stays minimized under show() alone.
                if (w->isMinimized()) w->showNormal();
                w->show();
                w->raise();
            }
        }
        if (m_strType == modReminders::kAppt) (void)screens::openAppt(m_lngApptID);
        else if (m_strType == modReminders::kToDo) (void)screens::openWithKey(screens::kToDo, m_lngToDoID);
        else if (m_strType == modReminders::kConsultantToDo) (void)screens::openWithKey(screens::kToDoConsultants, m_lngToDoID);
    } catch (const std::exception& e) {
        // Not marked done (the file held by another program): the reminder stays pending.
        ReportError("frmReminder2.Form_Unload", e, Apology("An un-known error occurred while closing the Reminder!"));
    }
}
