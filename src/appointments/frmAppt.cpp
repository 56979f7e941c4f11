/*
 * Builds and runs the dialog that creates, edits, prints and deletes one appointment, and lets the
 * user ring its contact. Open allows one live dialog at a time; the constructor builds the
 * widgets, then loads the lists and, in edit mode 2, the stored row. Widget signals copy dates,
 * linked keys and the lead time into members, and OK checks these and hands them to modAppts::Save
 * as one Entry. Every way out ends in Form_Unload, which does its work once, whether reached by
 * closing or by destruction. Flags separate the form's own filling from the user's changes, so
 * that an untouched status or service list is left out of the saved Entry.
 */
#include "appointments/frmAppt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTreeWidget>

#include "appointments/apptcalls.h"
#include "appointments/frmEditServices.h"
#include "appointments/modApptPrint.h"
#include "appointments/modAppts.h"
#include "appointments/modReminders.h"
#include "appointments/remindercontrols.h"
#include "widgets/twips.h"
#include "widgets/cmprinter.h"
#include "widgets/focusframe.h"
#include "widgets/lookups.h"
#include "widgets/namesbox.h"
#include "foundation/linkedrows.h"
#include "widgets/columnfit.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "foundation/vbformat.h"
#include "widgets/pickers.h"
#include "widgets/winutil.h"
#include "screens/screens.h"

using namespace modGeneral;

// Doubles as a marker: the description counts as empty when its whole text equals this string,
// leading space included. PostEntry, typedTexts and the focus handling compare against it, so a
// changed wording must stay in this one constant.
const QString frmAppt::kPlaceholder = QStringLiteral(" [enter description / notes]");

namespace {
// Points to the open dialog. QPointer turns null by itself when the object dies, but Form_Unload
// clears it earlier, because a closed dialog can outlive its closing for a while.
QPointer<frmAppt> g_instance;

const QColor kEntryBack(255, 255, 234);
const QColor kGreyText(105, 105, 105);

QLabel* label(QWidget* parent, const QString& text, double l, double t, double w, double h = 255) {
    auto* lb = new QLabel(text, parent);
    twips::place(lb, l, t, w, h);
    return lb;
}
// A QLabel paints no background of its own accord, so the Window colour shows only because
// autoFillBackground is switched on first.
QLabel* banner(QWidget* parent, const QString& text, double l, double t, double w) {
    QLabel* lb = label(parent, text, l, t, w, 255);
    lb->setAutoFillBackground(true);
    QPalette p = lb->palette();
    p.setColor(QPalette::Window, QColor(230, 227, 222));
    lb->setPalette(p);
    QFont f = lb->font();
    f.setBold(true);
    lb->setFont(f);
    return lb;
}
// Base is the palette role that entry fields paint behind their text; setting Window instead would
// leave the field's colour as it was.
void setBack(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}
// Key 0 stands for "nothing linked". Row -1 (no selection) gives 0, and so does a row without
// data, because an invalid QVariant converts to 0.
long itemKey(const QComboBox* c, int i) { return i < 0 ? 0 : long(c->itemData(i).toLongLong()); }

}  // namespace

// The order matters: Form_Load writes into widgets that buildWindow makes, and the baseline of
// typed texts is taken last, so that loaded text does not count as unsaved typing.
frmAppt::frmAppt(long editMode, long apptKey, QWidget* parent, const screens::ItemPreset& preset)
    : QDialog(parent), m_preset(preset) {
    m_lngEditMode = editMode;
    m_lngApptID = apptKey;
    setObjectName("frmAppt");
    setWindowTitle("New / Edit Appointment");
    // A tool window: no task-bar button of its own, over the main window that owns it.
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(twips::px(8985), twips::px(6540));
    buildWindow();
    focusframe::follow(this);
    g_instance = this;
    RegisterForm(this);
    Form_Load();
    m_typedBaseline = typedTexts();
}

// Covers a dialog deleted without having been closed. After a normal close Form_Unload returns at
// once, so the call bar and the refresh are not run twice.
frmAppt::~frmAppt() {
    Form_Unload();
    UnregisterForm(this);
    if (g_instance == this) g_instance = nullptr;
}

frmAppt* frmAppt::instance() { return g_instance.data(); }

// With a dialog already open, that one comes to the front and both arguments are ignored. A null
// result means the stored appointment could not be read, so callers have to test for it.
frmAppt* frmAppt::Open(long apptKey, const screens::ItemPreset& preset) {
    if (g_instance) {
        g_instance->raise();
        g_instance->activateWindow();
        return g_instance;
    }
    QWidget* owner = MainWindow() ? MainWindow()->mainWidget() : nullptr;
    // Mode 2 edits the row with this key, mode 0 starts a new appointment. Key 0 therefore means
    // "new" throughout.
    auto* d = new frmAppt(apptKey != 0 ? 2 : 0, apptKey, owner, preset);
    if (d->m_blnReadFailed) {
        // Its load said why; there is nothing to show or to write.
        d->m_blnCancelled = true;
        // Setting m_blnCancelled beforehand matters here, because the destructor runs Form_Unload,
        // which would otherwise refresh the active screen for a dialog nobody saw.
        delete d;
        return nullptr;
    }
    d->setAttribute(Qt::WA_DeleteOnClose);
    if (owner) d->move(owner->geometry().center() - d->rect().center());
    d->show();
    // A tool window is not activated by showing it: without this the typing
    // after Ctrl+A stays in the main window.
    d->raise();
    d->activateWindow();
    d->txtSubject->setFocus();
    return d;
}

frmAppt* frmAppt::OpenWithText(const QString& text, const screens::ItemPreset& preset) {
    frmAppt* d = Open(0, preset);
    // The text arrives after the constructor has taken its baseline, so it counts as unsaved
    // typing and offerToSave will ask about it even if the user adds nothing.
    if (d) d->setDescription(text);
    return d;
}

// Signals are connected at points chosen with care: some only after the widgets their handlers
// touch exist, others only after a first fill that must not reach the handler.
void frmAppt::buildWindow() {
    tbsMain = new QTabBar(this);
    tbsMain->setObjectName("tbsMain");
    tbsMain->addTab("Appointment");
    tbsMain->addTab("Services");
    tbsMain->setTabToolTip(0, "Set the appointment details for the contact person");
    tbsMain->setTabToolTip(1, "Set which services are required for the contact person.");
    twips::place(tbsMain, 120, 120, 3000, 330);
    // Connected after the tabs are added, since adding the first tab already emits currentChanged,
    // and tbsMain_Click needs the two page widgets that are made further down.
    connect(tbsMain, &QTabBar::currentChanged, this, [this] { tbsMain_Click(); });

    cmb_Status = new QComboBox(this);
    cmb_Status->setObjectName("cmb_Status");
    cmb_Status->setEditable(true);
    cmb_Status->setInsertPolicy(QComboBox::NoInsert);
    cmb_Status->setEditText("<Status>");
    twips::place(cmb_Status, 5880, 120, 2985, 315);
    // The activated signal follows a user's choice and not the calls LoadStatus makes, so filling
    // the list does not mark the status as changed. The row is remembered because the editable
    // text need not match any row.
    connect(cmb_Status, &QComboBox::activated, this, [this](int i) {
        m_blnStatusChanged = true;
        m_statusPicked = i;
    });

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    twips::place(frame, 120, 450, 8745, 5355);
    Picture1 = new QWidget(frame);
    Picture1->setObjectName("Picture1");
    Picture2 = new QWidget(frame);
    Picture2->setObjectName("Picture2");
    twips::place(Picture1, 60, 60, 8625, 5235);
    twips::place(Picture2, 60, 60, 8625, 5235);

    QWidget* p = Picture1;
    const double lx = 60, cx = 1080, cw = 3360;
    label(p, "Subject:", lx, 90, 1000);
    txtSubject = new QLineEdit(p);
    txtSubject->setObjectName("Text1_0");
    columnfit::limit(txtSubject, 255);
    txtSubject->setToolTip("Enter a short description for the appointment");
    setBack(txtSubject, kEntryBack);
    twips::place(txtSubject, cx, 60, cw, 315);
    HighLightOnFocus(txtSubject);

    // The index is the identity of the box: Combo1_Click, selectByKey and the loaders rely on 0
    // for the name, 1 for the project and 5 for the consultant. Caption and tip may be null.
    auto combo = [&](int i, const char* caption, double top, const char* tip) {
        if (caption) label(p, caption, lx, top + 30, 1000);
        Combo1[i] = new QComboBox(p);
        Combo1[i]->setObjectName(QString("Combo1_%1").arg(i));
        if (tip) Combo1[i]->setToolTip(tip);
        twips::place(Combo1[i], cx, top, cw, 315);
    };
    combo(0, "Name:", 450, "Select the person for this appointment");
    combo(5, "Consultant:", 840, "Add consultants for linking to appointments go to... Edit->New->Consultant");
    combo(1, "Project:", 1230, "LInk a project to this appointment");

    label(p, "Date:", lx, 1650, 1000);
    for (int i = 0; i < 2; ++i) {
        dtpDate[i] = new DatePicker(p);
        dtpDate[i]->setObjectName(QString("dtpDate_%1").arg(i));
        dtpDate[i]->setCalendarPopup(true);
        dtpDate[i]->setDisplayFormat("dd/MM/yyyy");
        // Keeps m_varDateFrom and m_varDateTo equal to the pickers; validation and saving read the
        // members and not the widgets. The signal comes only when the date really changes.
        connect(dtpDate[i], &QDateEdit::dateChanged, this, [this, i](const QDate& d) {
            (i == 0 ? m_varDateFrom : m_varDateTo) = d;
        });
    }
    twips::place(dtpDate[0], cx, 1620, 1500, 315);
    label(p, "To", cx + 1560, 1650, 300);
    twips::place(dtpDate[1], cx + 1860, 1620, 1500, 315);

    banner(p, " Time", lx, 2040, cw + cx - lx);
    optTime[0] = new QRadioButton(p);
    twips::place(optTime[0], lx + 60, 2410, 300, 255);
    Combo1[2] = new QComboBox(p);
    Combo1[3] = new QComboBox(p);
    Combo1[2]->setObjectName("Combo1_2");
    Combo1[3]->setObjectName("Combo1_3");
    twips::place(Combo1[2], cx, 2380, 1500, 315);
    label(p, "To", cx + 1560, 2410, 300);
    twips::place(Combo1[3], cx + 1860, 2380, 1500, 315);
    for (int i = 0; i < 24; ++i)  // the design list of the end time, until the fill replaces it
        for (int m : {0, 30}) Combo1[3]->addItem(modReminders::TimeText(QTime(i, m)));
    optTime[1] = new QRadioButton("No Time", p);
    optTime[2] = new QRadioButton("All Day", p);
    twips::place(optTime[1], cx, 2770, 1400, 255);
    twips::place(optTime[2], cx + 1860, 2770, 1400, 255);
    for (int i = 0; i < 3; ++i) {
        optTime[i]->setObjectName(QString("optTime_%1").arg(i));
        connect(optTime[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) optTime_Click(i);
        });
    }
    // Emits toggled and so runs optTime_Click(0), which enables both time lists; they have to
    // exist by this point.
    optTime[0]->setChecked(true);

    banner(p, " Settings", lx, 3150, cw + cx - lx);
    Check1[0] = new QCheckBox("Remind me:", p);
    twips::place(Check1[0], lx + 60, 3510, 1380, 255);
    Combo1[4] = new QComboBox(p);
    Combo1[4]->setObjectName("Combo1_4");
    twips::place(Combo1[4], cx + 420, 3480, 1500, 315);
    label(p, "before", cx + 1980, 3510, 800);
    Check1[1] = new QCheckBox("Private", p);
    twips::place(Check1[1], lx + 60, 3900, 1100, 255);
    for (int i = 0; i < 2; ++i) {
        Check1[i]->setObjectName(QString("Check1_%1").arg(i));
        connect(Check1[i], &QCheckBox::toggled, this, [this, i] { Check1_Click(i); });
    }
    // A check box that starts unticked emits no toggled signal, so the matching disabled look of
    // the lead time list is set by hand.
    setListColour(Combo1[4], false);

    txtDescription = new QPlainTextEdit(p);
    txtDescription->setObjectName("Text1_1");
    // Tab moves on to the next field instead of putting a tab character into the notes.
    txtDescription->setTabChangesFocus(true);
    setBack(txtDescription, kEntryBack);
    txtDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // eventFilter swaps the placeholder in and out here. The status box is watched together with
    // its inner line edit, because in an editable combo box the keys go to the line edit and a
    // press on the arrow goes to the box.
    txtDescription->installEventFilter(this);
    cmb_Status->installEventFilter(this);
    cmb_Status->lineEdit()->installEventFilter(this);
    twips::place(txtDescription, 4620, 60, 3945, 3555);

    // The call buttons under the description: left, middle and right of its width.
    const char* calls[] = {"Call Now", "Hang Up", "Mute Call"};
    // The step between buttons is (3945 - 1095) / 2 = 1425, so they start at 4620, 6045 and 7470.
    // The last one ends at 8565, level with the right edge of the description.
    for (int i = 0; i < 3; ++i) {
        cmdOpts[5 + i] = new PictureButton(calls[i], p);
        cmdOpts[5 + i]->setObjectName(QString("cmdOpts_%1").arg(5 + i));
        cmdOpts[5 + i]->setAutoDefault(false);
        twips::place(cmdOpts[5 + i], 4620 + i * (3945 - 1095) / 2.0, 3690, 1095, 615);
    }
    Frame1 = new QGroupBox("Call Status", p);
    Frame1->setObjectName("Frame1");
    twips::place(Frame1, 4620, 4380, 3945, 690);
    callstatus = new QLabel(Frame1);
    callstatus->setObjectName("callstatus");
    twips::place(callstatus, 120, 300, 3705, 285);
    // The call bar works on these buttons, the frame and the label, so all of them are made before
    // it.
    m_calls = new ApptCallBar(cmdOpts[5], cmdOpts[6], cmdOpts[7], Frame1, callstatus, this);

    ListView1 = new QTreeWidget(Picture2);
    ListView1->setObjectName("ListView1");
    ListView1->setColumnCount(2);
    ListView1->setHeaderLabels({"Service", "Service Description"});
    ListView1->setRootIsDecorated(false);
    ListView1->header()->resizeSection(0, twips::px(2800));
    twips::place(ListView1, 60, 60, 8505, 4605);
    // Column 0 holds the tick. Ticks set by code arrive here too, hence the m_blnFilling test:
    // without it, loading alone would make PostEntry write the service list again.
    connect(ListView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int col) {
        if (col == 0 && !m_blnFilling) m_blnServicesChanged = true;
    });
    Command1 = new QPushButton("Edit Services", Picture2);
    Command1->setObjectName("Command1");
    twips::place(Command1, 7125, 4755, 1440, 375);
    connect(Command1, &QPushButton::clicked, this, [this] {
        // The catalogue blocks; its changes show in the list once it is closed,
        // and the ticks not saved yet stay on the services that are left.
        QSet<QString> ticked;
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
            if (ListView1->topLevelItem(i)->checkState(0) == Qt::Checked)
                ticked << ListView1->topLevelItem(i)->data(0, Qt::UserRole).toString();
        frmEditServices::ShowBlocking(this);
        LoadServices();
        // LoadServices has cleared this mark at its end, so it is set again. The loop overrides
        // the stored ticks with the remembered ones, matched by key because the rows were rebuilt;
        // services added in the meantime start unticked.
        m_blnFilling = true;
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = ListView1->topLevelItem(i);
            it->setCheckState(0, ticked.contains(it->data(0, Qt::UserRole).toString()) ? Qt::Checked : Qt::Unchecked);
        }
        m_blnFilling = false;
    });
    Picture2->hide();

    const char* caps[] = {"&New", "&Delete", "&Print", "&OK", "&Cancel"};
    const double lefts[] = {120, 1320, 2520, 6480, 7680};
    for (int i = 0; i < 5; ++i) {
        cmdOpts[i] = new QPushButton(caps[i], this);
        cmdOpts[i]->setObjectName(QString("cmdOpts_%1").arg(i));
        // In a QDialog push buttons are auto-default, which would let Enter in a text field press
        // one of them.
        cmdOpts[i]->setAutoDefault(false);
        twips::place(cmdOpts[i], lefts[i], 5925, 1125, 375);
    }
    // Delete and Print need a stored row. InitializeScreen enables them once PopulateFields has
    // succeeded, and ClearScreen disables them again.
    cmdOpts[1]->setEnabled(false);
    cmdOpts[2]->setEnabled(false);
    // One handler serves both groups: 0 to 4 are the bottom row and 5 to 7 the call buttons, so
    // all eight must have been created before this loop.
    for (int i = 0; i < 8; ++i) connect(cmdOpts[i], &QPushButton::clicked, this, [this, i] { cmdOpts_Click(i); });
    // Connected last, because the first item added to a combo box changes its current index, and
    // Combo1_Click must not run before m_calls exists.
    for (int i = 0; i < 6; ++i)
        connect(Combo1[i], &QComboBox::currentIndexChanged, this, [this, i] { Combo1_Click(i); });
}

// ---- Loading -----------------------------------------------------------------

void frmAppt::Form_Load() {
    // A stored appointment is read before anything else: one that could not be read is not shown.
    QVariantHash row;
    bool found = false;
    // Two outcomes are kept apart: a failed read stops the loading and Open drops the dialog,
    // while a read that works but finds no row leaves found false and is reported later by
    // PopulateFields.
    if (m_lngEditMode == 2 && !FirstRead("frmAppt.PopulateFields", [&] { found = ReadStored(row); })) {
        m_blnReadFailed = true;
        return;
    }
    try {
        const QDate today = Date();
        dtpDate[0]->setDate(today);
        dtpDate[1]->setDate(today);
        // Set directly as well, because a picker that already shows today emits no dateChanged and
        // its member would stay unset.
        m_varDateFrom = m_varDateTo = today;
        // While this is on, Combo1_Click takes the lead time's text as it stands and does not
        // treat the change as a pick by the user.
        m_blnLoading = true;
        // Row 0 of the name, project and consultant boxes is a blank entry with key 0, which lets
        // the user take a link away again.
        for (int i : {0, 1, 5}) Combo1[i]->addItem(" ", 0);
        reminderControls::FillLeadTimes(Combo1[4]);
        m_blnLoading = false;
        for (int i : {0, 1, 2, 3, 4}) modAPI::FlatBorder(Combo1[i]);
        modAPI::FlatBorder(txtSubject);
        modAPI::FlatBorder(txtDescription);
        for (QDateEdit* d : dtpDate) modAPI::FlatBorder(d);
        txtDescription->setPlainText(kPlaceholder);
        setDescriptionColour();
        // Without an increment the start list stays empty; loading goes on, so
        // that a stored appointment is still shown and saved in place.
        LoadApptTimes(Combo1[2]);
        LoadApptTimes(Combo1[3]);
        // Defaults for a new appointment, 8:00 to 9:00. A stored appointment replaces them in
        // PopulateFields where its own times are not null.
        selectTime(Combo1[2], QTime(8, 0));
        selectTime(Combo1[3], QTime(9, 0));
        InitializeScreen(found ? &row : nullptr);
    } catch (const std::exception& e) {
        ReportError("frmAppt.Form_Load", e, Apology("An un-known error occurred during load!", "\r\n"));
    }
    // Reset after all the filling, so that from here on a raised flag stands for something that
    // happened once the form was loaded.
    m_blnCancelled = false;
    m_blnServicesChanged = false;
    m_blnStatusChanged = false;
    m_statusPicked = -1;
}

// The lists are filled first, because selecting by key searches their rows. PopulateFields then
// sets m_storedStatus, which LoadStatus needs, so the status comes after it.
void frmAppt::InitializeScreen(const QVariantHash* row) {
    try {
        LoadAllNames(Combo1[0]);
        LoadAllProjects(Combo1[1]);
        LoadConsultantNames(Combo1[5]);
        LoadServices();
        if (m_lngEditMode == 0) {
            // A preset that no entry has is no preset: unlike a stored key, it is not kept.
            // One a names box has not read yet (its list was cut short) is kept.
            auto preset = [this](QComboBox* combo, long key, long& member) {
                selectByKey(combo, key);
                if (combo->currentIndex() < 0 && !namesbox::notReadToTheEnd(combo)) member = 0;
            };
            // Only one preset is used, in the order contact, project, consultant: with contact 12
            // and project 7 both given, only contact 12 is selected.
            if (m_preset.contact) preset(Combo1[0], m_preset.contact, m_lngContID);
            else if (m_preset.project) preset(Combo1[1], m_preset.project, m_lngProjID);
            else if (m_preset.consultant) preset(Combo1[5], m_preset.consultant, m_lngConsID);
        } else if (PopulateFields(row)) {
            // An appointment that could not be shown can be neither deleted nor printed.
            cmdOpts[1]->setEnabled(true);
            cmdOpts[2]->setEnabled(true);
        }
        LoadStatus();
        showAppointmentPage();
        // Needed even though Combo1_Click does the same, because a contact without a row in the
        // list is stored in m_lngContID while no row change with a valid index takes place.
        ShowCallButtons();
    } catch (const std::exception& e) {
        LogErrors("frmAppt.InitializeScreen", ErrNumber(e), ErrDescription(e));
    }
}

// Selects the row holding the key; the change signal then lets Combo1_Click store it. For a
// contact 42 that is not in the list, the box shows nothing, yet m_lngContID stays 42 and is saved
// again unchanged.
void frmAppt::selectByKey(QComboBox* combo, long key) {
    const int i = combo->findData(qlonglong(key));
    if (i >= 0) {
        combo->setCurrentIndex(i);
        return;
    }
    // No entry has the key: the list shows none, and the key stays to be written back.
    if (!namesbox::showUnread(combo, key)) combo->setCurrentIndex(-1);
    // Assigned after the row has been changed, so the key stands whatever Combo1_Click stored on
    // the way.
    if (combo == Combo1[0]) m_lngContID = key;
    else if (combo == Combo1[1]) m_lngProjID = key;
    else if (combo == Combo1[5]) m_lngConsID = key;
}

// An invalid time leaves the current choice alone. In a half-hourly list 08:10 is missing, so it
// is inserted after 08:00 and before 08:30 and then selected.
void frmAppt::selectTime(QComboBox* combo, const QTime& t) {
    if (!t.isValid()) return;
    const QString text = modReminders::TimeText(t);
    int i = combo->findText(text);
    if (i < 0) {
        // A time the list does not offer (the increment changed since): shown in its place, kept on saving.
        int at = 0;
        while (at < combo->count() && modReminders::ParseTimeText(combo->itemText(at)) < t) ++at;
        combo->insertItem(at, text);
        i = at;
    }
    combo->setCurrentIndex(i);
}

// False means that no row has this key. A database failure leaves as an exception, which FirstRead
// in Form_Load has to deal with.
bool frmAppt::ReadStored(QVariantHash& row) const {
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM Appts WHERE RefNum = ?", {qlonglong(m_lngApptID)});
    if (rs.eof()) return false;
    // Names are stored in lower case, and PopulateFields lowers the names it asks for, so the
    // spelling of the column names in the table does not matter.
    for (const QString& name : rs.fieldNames()) row.insert(name.toLower(), rs.field(name));
    return true;
}

bool frmAppt::PopulateFields(const QVariantHash* row) {
    try {
        // Raised inside the try block on purpose: a missing row takes the same path as any other
        // failure, with a message to the user and false as the result.
        if (!row) RaiseError(vberr::NoCurrentRecord, "No current record.");
        const auto field = [row](const char* name) { return row->value(QString::fromLatin1(name).toLower()); };
        // Here and below a null field leaves the widget with the default that Form_Load gave it.
        if (!field("Subject").isNull()) txtSubject->setText(field("Subject").toString());
        // Null, zero and negative keys all mean "no link". The member is set before the row is
        // selected, because selecting a row that is already current emits no signal.
        if (field("fkContID").toLongLong() > 0) {
            m_lngContID = long(field("fkContID").toLongLong());
            selectByKey(Combo1[0], m_lngContID);
        }
        if (field("fkProjID").toLongLong() > 0) {
            m_lngProjID = long(field("fkProjID").toLongLong());
            selectByKey(Combo1[1], m_lngProjID);
        }
        if (field("ConsultantID").toLongLong() > 0) {
            m_lngConsID = long(field("ConsultantID").toLongLong());
            selectByKey(Combo1[5], m_lngConsID);
        }
        if (!field("DateFrom").isNull()) dtpDate[0]->setDate(field("DateFrom").toDateTime().date());
        if (!field("DateTo").isNull()) dtpDate[1]->setDate(field("DateTo").toDateTime().date());
        if (!field("TimeFrom").isNull()) selectTime(Combo1[2], field("TimeFrom").toDateTime().time());
        if (!field("TimeTo").isNull()) selectTime(Combo1[3], field("TimeTo").toDateTime().time());
        if (!field("TextBody").isNull()) setDescription(field("TextBody").toString());
        if (field("NoTime").toBool()) optTime[1]->setChecked(true);
        // The three options exclude one another, so a row with both flags set ends up as All Day,
        // the one applied last.
        if (field("AllDay").toBool()) optTime[2]->setChecked(true);
        if (field("Remind").toBool()) {
            Check1[0]->setChecked(true);
            // Marks the change as the form's own, so Combo1_Click takes the stored lead time as
            // text. The handler below clears the mark too, or a failure here would leave it on.
            m_blnLoading = true;
            reminderControls::ShowLeadTime(Combo1[4], field("RemAmt"));
            m_blnLoading = false;
        }
        if (field("Private").toBool()) Check1[1]->setChecked(true);
        m_storedStatus = field("StatusRefNum");
        return true;
    } catch (const std::exception& e) {
        m_blnLoading = false;
        ReportError("frmAppt.PopulateFields", e, Apology("An un-known error occurred loading the information!", "\r\n"));
        return false;
    }
}

// A list left empty by a failure says why in the status line when the cause is known
// (another program holding the file); true then, and the list is read again at its next use.
bool frmAppt::sayWhyEmpty(const std::exception& e) {
    // An empty cause means the reason is unknown; the caller then does not mark the list for
    // another reading.
    const QString cause = ErrorCause(ErrNumber(e), ErrDescription(e));
    if (cause.isEmpty()) return false;
    ShowStatus(cause, false);
    return true;
}

// Rebuilds the tick list and, in edit mode, ticks the booked services. The rows are gathered first
// and added in one go, so a read that breaks off halfway leaves the list empty and not half
// filled.
void frmAppt::LoadServices() {
    m_blnFilling = true;
    SetBusyCursor(true);
    ListView1->hide();
    ListView1->clear();
    try {
        QList<QTreeWidgetItem*> items;
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT RefNum, Service, ServiceDescription FROM CServices");
        for (; !rs.eof(); rs.moveNext()) {
            auto* it = new QTreeWidgetItem({rs.text("Service"), rs.text("ServiceDescription")});
            // The key is kept as text behind a seven-character prefix, so mid(7) turns "RefNum:17"
            // back into 17. PostEntry relies on the same form.
            it->setData(0, Qt::UserRole, "RefNum:" + QString::number(rs.toLong("RefNum")));
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(0, Qt::Unchecked);
            items << it;
        }
        rs.close();
        ListView1->addTopLevelItems(items);
        if (m_lngEditMode == 2) {
            const QList<long> booked = modAppts::BookedServices(g_dbLocal, m_lngApptID);
            for (QTreeWidgetItem* it : items)
                if (booked.contains(it->data(0, Qt::UserRole).toString().mid(7).toLong()))
                    it->setCheckState(0, Qt::Checked);
        }
        m_servicesUnread = false;
    } catch (const std::exception& e) {
        LogErrors("frmAppt.LoadServices", ErrNumber(e), ErrDescription(e));
        // If this is true, tbsMain_Click reads the services again the next time their tab is
        // opened.
        m_servicesUnread = sayWhyEmpty(e);
    }
    SetBusyCursor(false);
    ListView1->show();
    m_blnFilling = false;
}

void frmAppt::LoadStatus() {
    SetBusyCursor(true);
    try {
        // Clearing an editable combo box also wipes its edit text, so the shown status is saved
        // first. This matters when eventFilter fills the list a second time.
        const QString keep = cmb_Status->currentText();
        cmb_Status->clear();
        // Only a new appointment gets this row with key 0, so the same status can sit one row
        // lower than in edit mode; rows must be turned into keys through itemData.
        if (m_lngEditMode == 0) cmb_Status->addItem("<status>", 0);
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT StatusRefNum, Description FROM CApptStatus");
        for (; !rs.eof(); rs.moveNext()) cmb_Status->addItem(rs.text("Description"), rs.toLong("StatusRefNum"));
        rs.close();
        // Adding the first item selects it. The selection is removed so that the box shows the
        // text set below and not the first status in the table.
        cmb_Status->setCurrentIndex(-1);
        cmb_Status->setEditText(keep.isEmpty() ? QStringLiteral("<Status>") : keep);
        if (m_lngEditMode == 2) {
            // In edit mode the stored status decides the text, over whatever was kept. A status
            // key that no longer has a description leaves the kept text standing.
            if (m_storedStatus.isNull()) {
                cmb_Status->setEditText("<status>");
            } else {
                dao::Recordset st = g_dbLocal.openRecordset("SELECT Description FROM CApptStatus WHERE StatusRefNum = ?",
                                                            {m_storedStatus.toLongLong()});
                if (!st.eof()) cmb_Status->setEditText(st.text("Description"));
            }
        }
        m_statusUnread = false;
        cmb_Status->lineEdit()->setPlaceholderText(QString());
    } catch (const std::exception& e) {
        LogErrors("frmAppt.LoadStatus", ErrNumber(e), ErrDescription(e));
        m_statusUnread = sayWhyEmpty(e);
        // At most the "<status>" row got in. If some statuses were read before the failure, they
        // stay available and the text is left alone.
        if (m_statusUnread && cmb_Status->count() <= 1) {
            // The box shows why its list is empty instead of a status to pick.
            cmb_Status->setEditText(QString());
            cmb_Status->lineEdit()->setPlaceholderText(ErrorCause(ErrNumber(e), ErrDescription(e)));
        }
    }
    SetBusyCursor(false);
}

// ---- Handlers ------------------------------------------------------------------

void frmAppt::Combo1_Click(int index) {
    // Keeps the members in step with the boxes. Row -1 leaves a linked key untouched, since
    // selectByKey uses it for a key that has no row; storing 0 there would drop the link on the
    // next save.
    try {
        QComboBox* c = Combo1[index];
        const int i = c->currentIndex();
        switch (index) {
        case 0:
            if (i >= 0) m_lngContID = itemKey(c, i);
            // Whether the call buttons apply depends on the contact, so they are updated with
            // every change of it.
            ShowCallButtons();
            break;
        case 1:
            if (i >= 0) m_lngProjID = itemKey(c, i);
            break;
        case 5:
            if (i >= 0) m_lngConsID = itemKey(c, i);
            break;
        case 2:
            m_varTimeFrom = c->currentText();
            break;
        case 4:
            m_strRemAmt = m_blnLoading ? c->currentText() : reminderControls::LeadTimePicked(c);
            break;
        default: break;
        }
    } catch (const std::exception& e) {
        LogErrors("frmAppt.Combo1_Click", ErrNumber(e), ErrDescription(e));
    }
}

// The background has to be set along with the enabled state: a disabled list takes the dialog's
// button colour and blends into the page.
void frmAppt::setListColour(QComboBox* combo, bool enabled) {
    combo->setEnabled(enabled);
    QPalette p = combo->palette();
    p.setColor(QPalette::Base, enabled ? QColor(Qt::white) : palette().color(QPalette::Button));
    combo->setPalette(p);
}

void frmAppt::Check1_Click(int index) {
    if (index == 0) setListColour(Combo1[4], Check1[0]->isChecked());
}

void frmAppt::optTime_Click(int index) {
    // Only option 0 uses the two time lists. The others just disable them; their selected times
    // remain and are still passed on when saving.
    setListColour(Combo1[2], index == 0);
    setListColour(Combo1[3], index == 0);
}

void frmAppt::tbsMain_Click() {
    const bool first = tbsMain->currentIndex() == 0;
    // A second chance for a service list that could not be read earlier, taken only when its page
    // is about to be seen.
    if (!first && m_servicesUnread) LoadServices();
    Picture2->setVisible(!first);
    Picture1->setVisible(first);
}

// Changing the tab runs tbsMain_Click through the signal, but with tab 0 already current no signal
// comes, so the handler is also called directly.
void frmAppt::showAppointmentPage() {
    if (tbsMain->currentIndex() != 0) tbsMain->setCurrentIndex(0);
    tbsMain_Click();
}

void frmAppt::setDescription(const QString& text) {
    txtDescription->setPlainText(text);
    setDescriptionColour();
}

// Has to run after every change of the text made by code, since the grey of the placeholder
// belongs to the whole widget and would otherwise stay on real text.
void frmAppt::setDescriptionColour() {
    QPalette p = txtDescription->palette();
    p.setColor(QPalette::Text, txtDescription->toPlainText() == kPlaceholder ? kGreyText : QColor(Qt::black));
    txtDescription->setPalette(p);
}

// Looks at events before the watched widgets do and then passes them on, so typing, focus and the
// drop-down work as usual.
bool frmAppt::eventFilter(QObject* o, QEvent* e) {
    // The status list kept from being read is read again as it is about to drop.
    if (m_statusUnread && (o == cmb_Status || o == cmb_Status->lineEdit())) {
        // Only a press on the box itself opens the list; a press in the line edit merely places
        // the cursor. By keyboard, F4 and Alt with Up or Down open it.
        bool drops = e->type() == QEvent::MouseButtonPress && o == cmb_Status;
        if (e->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(e);
            drops = k->key() == Qt::Key_F4 ||
                    ((k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) && (k->modifiers() & Qt::AltModifier));
        }
        // Reading happens before the box handles the event, so the list opens with the new rows.
        if (drops) LoadStatus();
    }
    if (o == txtDescription) {
        // The placeholder goes as soon as the user enters the field and comes back only if the
        // field is left completely empty.
        if (e->type() == QEvent::FocusIn && txtDescription->toPlainText() == kPlaceholder) {
            txtDescription->clear();
            setDescriptionColour();
        } else if (e->type() == QEvent::FocusOut && txtDescription->toPlainText().isEmpty()) {
            txtDescription->setPlainText(kPlaceholder);
            setDescriptionColour();
        }
    }
    return QDialog::eventFilter(o, e);
}

void frmAppt::cmdOpts_Click(int index) {
    try {
        switch (index) {
        case 0: ClearScreen(); break;
        case 1: DeleteCurrentRecord(); break;
        case 2:
            if (MsgBox("Print this Appointment on printer " + cmprint::DefaultPrinterName(), vbQuestion | vbYesNo,
                       "Confirm Print Record") == vbYes)
                PrintRecord();
            break;
        case 3:
            // PostEntry closes the dialog itself once the save has worked, so nothing may follow
            // it here.
            if (ValidateEntry()) PostEntry();
            break;
        case 4:
            // Must be set before close(), because closing runs Form_Unload, which skips the screen
            // refresh on this flag.
            m_blnCancelled = true;
            close();
            break;
        case 5: CallNow(); break;
        case 6: m_calls->HangUp(); break;
        case 7: m_calls->Mute(); break;
        default: break;
        }
    } catch (const std::exception& e) {
        ReportError("frmAppt.cmdOpts_Click", e, Apology("An un-known error occurred during the procedure!", "\r\n"));
    }
}

// ---- New, checks, save, delete, close ------------------------------------------------

void frmAppt::ClearScreen() {
    // Turns the open dialog into an empty new appointment. The mark keeps the reset of the lead
    // time list from being taken for a user's pick.
    m_blnLoading = true;
    txtSubject->clear();
    setDescription(kPlaceholder);
    // Row 0 is the blank entry; moving to it makes Combo1_Click set the linked key to 0.
    Combo1[0]->setCurrentIndex(0);
    Combo1[1]->setCurrentIndex(0);
    selectTime(Combo1[2], QTime(8, 0));
    selectTime(Combo1[3], QTime(9, 0));
    Combo1[4]->setCurrentIndex(Combo1[4]->findText(modReminders::kSelect));
    dtpDate[0]->setDate(Date());
    dtpDate[1]->setDate(Date());
    Check1[0]->setChecked(false);
    Check1[1]->setChecked(false);
    setListColour(Combo1[4], false);
    optTime[0]->setChecked(true);
    // Together with key 0 this makes the next OK add a row instead of overwriting the appointment
    // shown before.
    m_lngEditMode = 0;
    m_lngApptID = 0;
    cmdOpts[1]->setEnabled(false);
    cmdOpts[2]->setEnabled(false);
    txtSubject->setFocus();
    m_blnLoading = false;
    // Taken at the end, so that the emptied form is the new starting point and does not count as
    // unsaved typing.
    m_typedBaseline = typedTexts();
}

// Placeholder and empty field both give an empty string, so merely clicking into the description
// and leaving it is no change. Dates, ticks and the other choices are not compared.
QStringList frmAppt::typedTexts() const {
    const QString body = txtDescription->toPlainText();
    return {txtSubject->text(), body == kPlaceholder ? QString() : body};
}

unsavedtyping::Answer frmAppt::offerToSave() {
    if (m_blnUnloaded || typedTexts() == m_typedBaseline) return unsavedtyping::Answer::Nothing;
    // Saved, OK has closed the dialog; a refused or failed save keeps it.
    return unsavedtyping::askToSave(this, "appointment", [this] {
        // Goes through the OK handler with all its checks. Closing only schedules the deletion, so
        // m_blnUnloaded can still be read afterwards and tells whether the save went through.
        cmdOpts_Click(3);
        return m_blnUnloaded;
    });
}

// The window system gives the activation back to the main window, which owns this
// tool window, once a box has gone: the dialog takes it back, with the focus in the
// box just validated, so the next keys (Escape too) reach it.
void frmAppt::keyboardBack(QWidget* box) {
    // The page comes first, because a box on a hidden page cannot take the focus.
    showAppointmentPage();
    if (!isVisible()) return;
    raise();
    activateWindow();
    box->setFocus();
}

// Runs the checks in order and stops at the first that applies. True lets PostEntry go ahead;
// false keeps the dialog open with the focus on the field concerned.
bool frmAppt::ValidateEntry() {
    auto fail = [this](const QString& msg, const QString& title, QWidget* focus) {
        MsgBox(msg, vbOKOnly | vbInformation, title);
        keyboardBack(focus);
    };
    const QDate today = Date();
    if (txtSubject->text().isEmpty()) {
        fail("You Must Enter An Appointment Subject", "Validate : Appointment Subject", txtSubject);
        return false;
    }
    if (!m_varDateFrom.isValid()) {
        fail("You Must Select A Start Date", "Validate : Start Date", dtpDate[0]);
        return false;
    }
    if (!m_varDateTo.isValid()) {
        fail("You Must Select A End Date", "Validate : End Date", dtpDate[1]);
        return false;
    }
    // Equal dates pass, so an appointment may begin and end on one day.
    if (m_varDateTo < m_varDateFrom) {
        fail("End Date must be on or after start Date", "Validate : Date", dtpDate[1]);
        return false;
    }
    // A reminder without a lead time would never be shown.
    if (reminderControls::LeadTimeMissing(Check1[0]->isChecked(), m_strRemAmt)) {
        fail(modReminders::kInvalidLeadMessage, kAppTitle, Combo1[4]);
        return false;
    }
    if (m_varDateTo < today) {
        fail("Warning ! End Date has already passed.", "Validate : End Date", dtpDate[1]);
        // A warning only: the appointment is saved all the same, and the start date and time
        // checks below are not reached.
        return true;
    }
    if (m_varDateFrom < today) {
        showAppointmentPage();
        dtpDate[0]->setFocus();
        const int answer = MsgBox("Warning ! Start Date has already passed.\r\nWould you like to correct the Start Date?",
                                  vbYesNo | vbQuestion, "Validate : Start Date.");
        keyboardBack(dtpDate[0]);
        // Yes means the user wants to correct the date, so the save is stopped; No accepts the
        // past date and skips the time check.
        return answer != vbYes;
    }
    const QTime from = modReminders::ParseTimeText(Combo1[2]->currentText());
    const QTime to = modReminders::ParseTimeText(Combo1[3]->currentText());
    // Times are compared only if both can be parsed and the dates are equal. On one day 10:00 to
    // 09:00 brings up the question, while the same times across two days, or equal times, do not.
    if (from.isValid() && to.isValid() && from > to && !(m_varDateTo > m_varDateFrom)) {
        showAppointmentPage();
        Combo1[3]->setFocus();
        const int answer = MsgBox("End Time must be after start Time.\r\nWould you like to correct the End Time?",
                                  vbYesNo | vbQuestion, "Validate : End Time");
        keyboardBack(Combo1[3]);
        if (answer == vbYes) return false;
    }
    return true;
}

void frmAppt::PostEntry() {
    SetBusyCursor(true);
    ShowStatus("Posting Appointment Entry", true);
    try {
        modAppts::Entry e;
        e.subject = txtSubject->text();
        const QString body = txtDescription->toPlainText();
        // While the placeholder is showing, textBody stays as Entry created it, so the prompt text
        // is never stored as a note.
        if (body != kPlaceholder) e.textBody = body;
        e.dateFrom = m_varDateFrom;
        e.dateTo = m_varDateTo;
        e.contID = m_lngContID;
        e.projID = m_lngProjID;
        e.consID = m_lngConsID;
        e.timeFrom = modReminders::ParseTimeText(Combo1[2]->currentText());
        e.timeTo = modReminders::ParseTimeText(Combo1[3]->currentText());
        e.remind = Check1[0]->isChecked();
        e.remAmt = m_strRemAmt;
        e.priv = Check1[1]->isChecked();
        e.noTime = optTime[1]->isChecked();
        e.allDay = optTime[2]->isChecked();
        // Without a pick the status in the Entry is left alone. The range test matters because the
        // row number was remembered earlier and the list may have been filled again since.
        if (m_blnStatusChanged && m_statusPicked >= 0 && m_statusPicked < cmb_Status->count())
            e.statusRefNum = long(cmb_Status->itemData(m_statusPicked).toLongLong());
        // An untouched list leaves e.services unset by this code, whereas removing the last tick
        // hands over an empty list.
        if (m_blnServicesChanged) {
            QList<long> codes;
            for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* it = ListView1->topLevelItem(i);
                if (it->checkState(0) == Qt::Checked) codes << it->data(0, Qt::UserRole).toString().mid(7).toLong();
            }
            e.services = codes;
        }
        // Key 0 asks for a new row. A result of 0 means failure; the dialog then stays open with
        // everything the user entered.
        const long key = modAppts::Save(g_dbLocal, m_lngEditMode == 2 ? m_lngApptID : 0, e);
        if (key == 0) {
            SetBusyCursor(false);
            MsgBox("Error Posting Record", vbOKOnly, "Posting Error");
            ShowStatus(QString(), false);
            return;
        }
        // From now on the dialog edits the stored row.
        m_lngApptID = key;
        m_lngEditMode = 2;
        SetBusyCursor(false);
        ShowStatus(QString(), false);
        // Runs Form_Unload, which refreshes the active screen because m_blnCancelled is not set on
        // this path.
        close();
    } catch (const std::exception& e) {
        // The busy cursor and status text are put back before a message box opens. The dialog
        // stays open, so the user can change the entry and press OK again.
        SetBusyCursor(false);
        ShowStatus(QString(), false);
        // A linked contact, project or consultant deleted meanwhile: choose another.
        if (linkedrows::isGone(e)) {
            MsgBox(ErrDescription(e), vbExclamation | vbOKOnly, kAppTitle);
            return;
        }
        ReportError("frmAppt.PostEntry", e, Apology("An un-known error occurred while Posting this entry!", "\r\n"));
    }
}

// If the delete throws, the lines after it are skipped and the dialog stays visible. Otherwise it
// is hidden before the screen refreshes, and close() then runs the usual unloading.
void frmAppt::DeleteCurrentRecord() {
    try {
        if (m_lngEditMode == 0) {
            MsgBox("There is no current record to delete.", vbOKOnly, kAppTitle);
            return;
        }
        if (MsgBox("Are you sure you want to DELETE this Appointment item?", vbYesNo | vbCritical,
                   "Warning : Record Deletion") != vbYes)
            return;
        modAppts::Delete(g_dbLocal, m_lngApptID);
        hide();
        screens::refreshActiveScreen(screens::Refresh::ApptDeleted, 0);
        close();
    } catch (const std::exception& e) {
        ReportError("frmAppt.DeleteCurrentRecord", e, Apology("An un-known error occurred while Deleting the information!", "\r\n"));
    }
}

// Accepts the close in every case and asks nothing; the question about unsaved text is
// offerToSave's, which has to be called beforehand.
void frmAppt::closeEvent(QCloseEvent* e) {
    Form_Unload();
    e->accept();
}

void frmAppt::Form_Unload() {
    // Both closeEvent and the destructor come through here. The flag is raised before any other
    // work, so a second entry, even during the refresh, does nothing.
    if (m_blnUnloaded) return;
    m_blnUnloaded = true;
    // Cleared at once and not left to QPointer, so that Open creates a fresh dialog while this one
    // still waits for its deletion.
    if (g_instance == this) g_instance = nullptr;
    m_calls->EndOwnCall();
    if (!m_blnCancelled) {
        // Exceptions are caught here because this can run from the destructor, where one that
        // escaped would end the program.
        try {
            screens::refreshActiveScreen(screens::Refresh::ApptClosed, m_lngConsID);
        } catch (const std::exception& e) {
            LogErrors("frmAppt.Form_Unload", ErrNumber(e), ErrDescription(e));
        }
    }
}

// ---- Printout and calls ----------------------------------------------------------

void frmAppt::PrintRecord() {
    // Takes its content from the widgets and not from the database, so changes that are not saved
    // yet are printed as well.
    modApptPrint::Sheet s;
    s.time = vb::Format(Time(), "h:nn AMPM");
    s.date = vb::Format(Date(), "dd mmm yyyy");
    s.subject = txtSubject->text();
    s.project = Combo1[1]->currentText();
    s.contact = Combo1[0]->currentText();
    // Joins the date in the system's short format and the list's text with " at "; the time is
    // used as shown, without parsing it.
    const auto when = [](const QDateEdit* d, const QComboBox* time) {
        return SystemLocale().toString(d->date(), QLocale::ShortFormat) + " at " + time->currentText();
    };
    s.from = when(dtpDate[0], Combo1[2]);
    s.to = when(dtpDate[1], Combo1[3]);
    s.description = txtDescription->toPlainText();
    CmPrinter p;
    p.startDefault(s.subject.isEmpty() ? QStringLiteral("Appointment") : s.subject);
    modApptPrint::PrintSheet(p, s);
    p.endDoc();
}

// Uses m_lngContID and not the selected row, so a contact that is missing from the list still
// counts.
void frmAppt::ShowCallButtons() { m_calls->ShowCallButtons(m_lngContID); }

void frmAppt::CallNow() {
    // The call's wait lets events run: a close meanwhile must not delete the
    // dialog under this handler, so the deletion waits until the wait is over.
    const bool deleteOnClose = testAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Something else, such as the owning window, may still destroy the dialog during the wait.
    // After the call self has to be tested before any member is touched.
    const QPointer<frmAppt> self(this);
    try {
        m_calls->CallNow(m_lngContID);
    } catch (...) {
        if (self) setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
        throw;
    }
    if (!self) return;
    setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
    // Closed during the wait: close() found the attribute off and only hid the dialog, so the
    // deletion is made up for here. If it is still open, restoring the attribute is enough.
    if (deleteOnClose && m_blnUnloaded && !isVisible()) deleteLater();
}
