/*
 * Carries one to-do from opening to saving, printing or deletion, for either side. The constructor
 * builds the controls, Form_Load reads the stored row and fills the lists, and PopulateFields or
 * the preset then sets the fields. From there the handlers keep members such as m_varDueTime and
 * m_strRemAmt in step with the lists, and PostEntry gathers members and controls into one entry
 * for modToDo::Save. m_lngEditMode is 2 for a stored to-do and 0 for a new one, the state
 * ClearScreen returns to. Combo1[1] is null where the table has no project, so shared code tests
 * it first.
 */
#include "tasks/clsToDo.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

#include "appointments/modReminders.h"
#include "appointments/remindercontrols.h"
#include "widgets/cmprinter.h"
#include "widgets/lookups.h"
#include "widgets/pickers.h"
#include "widgets/columnfit.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "foundation/vbformat.h"
#include "screens/screens.h"
#include "tasks/modTaskPrint.h"
#include "tasks/taskform.h"

using namespace modGeneral;
using taskform::failBox;
using taskform::place;

namespace {
// Calls `picked` when a date is picked from the edit's calendar. The calendar is made as it
// first drops, not with the dialog: making one costs a good part of the dialog's opening.
class CalendarPick : public QObject {
public:
    // The edit becomes the parent and deletes this object with itself, which is why the caller may
    // drop the pointer from `new`.
    CalendarPick(QDateTimeEdit* edit, std::function<void()> picked)
        : QObject(edit), m_edit(edit), m_picked(std::move(picked)) {
        edit->installEventFilter(this);
    }
    // The calendar's popup, made with its calendar, is polished as it first shows.
    bool eventFilter(QObject*, QEvent* e) override {
        // The calendar does not exist yet when the filter is installed, so the search is repeated
        // at each polished child until it finds one.
        if (e->type() == QEvent::ChildPolished)
            if (auto* calendar = m_edit->findChild<QCalendarWidget*>()) {
                // Taken off at the first find, so that the two connections below are made once and
                // not again at each later drop.
                m_edit->removeEventFilter(this);
                // A mouse click raises `clicked`, the Enter key `activated`; both are needed to
                // catch every pick, and a repeated call only enables the time list again.
                connect(calendar, &QCalendarWidget::clicked, this, [this](const QDate&) { m_picked(); });
                connect(calendar, &QCalendarWidget::activated, this, [this](const QDate&) { m_picked(); });
            }
        // The event is only watched, never swallowed: the edit still handles it.
        return false;
    }

private:
    QDateTimeEdit* m_edit;
    std::function<void()> m_picked;
};
}  // namespace

// Text equal to this counts as an empty description, leading space included. It has no line break
// to convert, so PostEntry can compare it with the stored form of the text.
const QString clsToDo::kPlaceholder = QStringLiteral(" [enter description / notes]");

namespace {
// Stands for "no time chosen". Form_Load appends it last to the due times, and ClearScreen relies
// on that place when it selects entry count() - 1.
const QString kSelect = QStringLiteral("<Select>");
}  // namespace

// The frame is taken from the parameter because the base is constructed before m_side is set. The
// steps in the body depend on their order: the controls must exist before Form_Load fills them,
// and the baseline of typed texts is taken once the loaded values are in place.
clsToDo::clsToDo(const Side& side, long toDoID, const screens::ItemPreset& preset, QWidget* parent)
    : TaskDialog(side.frame, toDoID != 0 ? 2 : 0, screens::Refresh::ToDoClosed, "Print this To Do item", parent), m_side(side) {
    // The key is fixed now: later openers only bring the dialog to the front.
    m_lngToDoID = toDoID;
    // Must be set before Form_Load, since InitializeScreen reads it to link a new to-do.
    m_preset = preset;
    build();
    Form_Load();
    keepTypedBaseline();
}

clsToDo::~clsToDo() = default;

// Creates and places the controls without reading any data. The position tables are indexed by
// `project`: row 0 is the layout without the project line, row 1 the one with it.
void clsToDo::build() {
    // The consultant's dialog has no project line: its controls sit higher.
    const bool project = m_side.table->hasProject;
    lblBanner[0] = taskform::banner(this, " To Do");
    project ? place(lblBanner[0], 150, 75, 7440, 240) : place(lblBanner[0], 75, 0, 7440, 240);
    const char* labels[6] = {"Subject:", "Name:", "Project:", "Due:", "at:", "before"};
    // The row of zeros belongs to "Project:", which the loop skips on the side without projects,
    // so Label1[2] stays null there.
    const int labelPos[2][6][4] = {{{75, 487, 690, 240}, {75, 1050, 690, 240}, {0, 0, 0, 0},
                                    {75, 1710, 690, 240}, {2250, 1710, 240, 240}, {2940, 2730, 690, 240}},
                                   {{150, 562, 690, 240}, {150, 1012, 690, 240}, {150, 1462, 690, 240},
                                    {150, 1912, 690, 240}, {2325, 1912, 240, 240}, {2775, 2812, 690, 240}}};
    for (int i = 0; i < 6; ++i) {
        if (i == 2 && !project) continue;
        const int* p = labelPos[project][i];
        Label1[i] = new QLabel(labels[i], this);
        place(Label1[i], p[0], p[1], p[2], p[3]);
    }
    txtSubject = new QLineEdit(this);
    txtSubject->setObjectName("Text1_0");
    columnfit::limit(txtSubject, 255);
    project ? place(txtSubject, 900, 525, 3090, 315) : place(txtSubject, 825, 450, 3090, 315);
    HighLightOnFocus(txtSubject);

    const int comboPos[2][4][4] = {{{825, 1020, 3090, 315}, {0, 0, 0, 0}, {2550, 1680, 1365, 315},
                                    {1440, 2700, 1365, 315}},
                                   {{900, 975, 3090, 315}, {900, 1425, 3090, 315}, {2625, 1875, 1365, 315},
                                    {1350, 2775, 1365, 315}}};
    for (int i = 0; i < 4; ++i) {
        if (i == 1 && !project) continue;
        const int* p = comboPos[project][i];
        Combo1[i] = new QComboBox(this);
        Combo1[i]->setObjectName(QString("Combo1_%1").arg(i));
        place(Combo1[i], p[0], p[1], p[2], p[3]);
        // `activated` is raised by the user's choice only, not by setCurrentIndex. Code that
        // selects an entry itself must therefore also set the member that goes with it.
        connect(Combo1[i], qOverload<int>(&QComboBox::activated), this, [this, i](int) { Combo1_Click(i); });
    }
    Combo1[2]->setToolTip("Select a Due Date first then you can pick a time.");
    // Check1_Click opens the lead time once "Remind Me:" is ticked.
    Combo1[3]->setEnabled(false);

    dtpDate = new DatePicker(this);
    dtpDate->setObjectName("dtpDate");
    dtpDate->setCalendarPopup(true);
    dtpDate->setDisplayFormat("dd MMM yyyy");
    project ? place(dtpDate, 900, 1875, 1365, 315) : place(dtpDate, 720, 1680, 1365, 315);
    // A date picked from the calendar enables the due time; a typed date does not.
    new CalendarPick(dtpDate, [this] { dtpDate_CloseUp(); });

    lblBanner[1] = taskform::banner(this, " Settings");
    project ? place(lblBanner[1], 150, 2400, 3840, 240) : place(lblBanner[1], 75, 2325, 3840, 240);
    const char* checks[4] = {"Remind Me:", "Private", "Urgent", "Completed"};
    const int checkPos[2][4][4] = {{{75, 2737, 1260, 240}, {75, 3225, 1215, 240}, {1350, 3225, 1215, 240},
                                    {2625, 3225, 1215, 240}},
                                   {{150, 2812, 1200, 240}, {150, 3300, 1215, 240}, {1425, 3300, 1215, 240},
                                    {2700, 3360, 1215, 240}}};
    for (int i = 0; i < 4; ++i) {
        const int* p = checkPos[project][i];
        Check1[i] = new QCheckBox(checks[i], this);
        Check1[i]->setObjectName(QString("Check1_%1").arg(i));
        place(Check1[i], p[0], p[1], p[2], p[3]);
    }
    connect(Check1[0], &QCheckBox::toggled, this, [this](bool) { Check1_Click(0); });

    txtDescription = taskform::textBox(this, "Text1_1");
    setDescriptionColour(taskform::kGreyText);
    project ? place(txtDescription, 4200, 525, 3390, 3015) : place(txtDescription, 4125, 450, 3390, 3015);
    // Lets eventFilter take the placeholder out and put it back as the focus comes and goes.
    txtDescription->installEventFilter(this);

    const int buttonPos[2][5][2] = {{{0, 3825}, {1440, 3840}, {2700, 3825}, {5025, 3825}, {6375, 3825}},
                                    {{75, 3960}, {1425, 3900}, {2775, 3900}, {5100, 3900}, {6450, 3900}}};
    addButtons(buttonPos[project]);
    cmdOpts[2]->setEnabled(false);
    project ? taskform::etchedRule(this, 75, 7650, 3735, 3750) : taskform::etchedRule(this, 0, 7575, 3660, 3675);

    // Tab order follows this list. A null entry is passed over and its neighbours are joined:
    // without projects, Combo1[0] leads straight to dtpDate.
    QWidget* order[] = {txtSubject, Combo1[0], Combo1[1], dtpDate, Combo1[2], Check1[0],
                        Combo1[3], Check1[1], Check1[2], Check1[3], txtDescription};
    QWidget* previous = nullptr;
    for (QWidget* w : order) {
        if (!w) continue;
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    taskform::fitCaptions(this);
}

// Changes a copy of the palette and hands it back, so the other colours of the box stay as they
// were.
void clsToDo::setDescriptionColour(const QColor& c) {
    QPalette p = txtDescription->palette();
    p.setColor(QPalette::Text, c);
    txtDescription->setPalette(p);
}

void clsToDo::Form_Load() {
    // The to-do is read whole before it shows, as one read of the file: one any part of
    // which could not be read is not shown (its OK would write what it did not read).
    modToDo::Stored row;
    bool found = false;
    // The lambda works on `row` and `found` by reference; both are declared outside it and hold
    // the result while the fields are filled.
    const bool read = FirstRead(
        source("PopulateFields"),
        [&] {
            // The stored row comes before any list is filled. For a new to-do this is skipped and
            // `found` stays false.
            if (m_lngEditMode == 2) {
                found = modToDo::Load(*m_side.table, m_lngToDoID, row);
                // The reminder's reference is looked up only for a row that asks for a reminder;
                // otherwise m_lngRemindRef keeps its 0.
                if (found && row.remind.toBool()) m_lngRemindRef = modToDo::ReminderRef(*m_side.table, m_lngToDoID);
            }
            try {
                dtpDate->setDate(Date());
                // Makes Combo1_Click return at once until the lists and fields are filled.
                m_blnLoading = true;
                // Entry 0 is blank and carries key 0, meaning no link; ClearScreen selects it
                // again by that index.
                Combo1[0]->addItem(" ", qlonglong(0));
                if (Combo1[1]) Combo1[1]->addItem(" ", qlonglong(0));
                reminderControls::FillLeadTimes(Combo1[3]);
                for (QComboBox* c : Combo1)
                    if (c) modAPI::FlatBorder(c);
                modAPI::FlatBorder(txtSubject);
                modAPI::FlatBorder(txtDescription);
                modAPI::FlatBorder(dtpDate);
                for (QComboBox* c : Combo1)
                    if (c) taskform::setBackColour(c, c == Combo1[2] || c == Combo1[3] ? taskform::kButtonFace : QColor(Qt::white));
                txtDescription->setPlainText(kPlaceholder);
                if (consultants()) {
                    // The consultant's list is designed with the day's half hours, which the
                    // increment's times replace; with no increment set they stay.
                    for (int m = 0; m < 24 * 60; m += 30)
                        Combo1[2]->addItem(vb::Format(QTime(m / 60, m % 60), "h:nn AMPM"));
                }
                // Comes before kSelect is added, because kSelect has to stay the last entry. With
                // the 48 half hours from 12:00 AM to 11:30 PM left in place, kSelect gets index
                // 48, which is count() - 1 for 49 entries.
                LoadApptTimes(Combo1[2]);
                Combo1[2]->addItem(kSelect);
                taskform::fitEntries(Combo1[2]);
                Combo1[2]->setCurrentIndex(Combo1[2]->count() - 1);
                // A null row in mode 2 tells InitializeScreen that no to-do had this key.
                InitializeScreen(found ? &row : nullptr);
                m_blnLoading = false;
                m_blnCancelled = false;
            } catch (...) {
                // Without this reset a failed load would leave Combo1_Click deaf. The error is
                // then passed on out of the lambda.
                m_blnLoading = false;
                throw;
            }
        },
        "An un-known error occurred while loading the records!");
    if (!read) m_blnReadFailed = true;
}

// Fills the link lists, then sets the fields by mode: from the preset for a new to-do, from `row`
// for a stored one.
void clsToDo::InitializeScreen(const modToDo::Stored* row) {
    try {
        // Has to come first, as the branches below select entries in these lists.
        fillLinkLists(Combo1[0], Combo1[1]);
        if (m_lngEditMode == 0) {
            // A new to-do is linked to the consultant, contact or project it was asked
            // for from, even one the list lacks.
            if (consultants()) {
                if (m_preset.consultant) presetLink(Combo1[0], m_preset.consultant, m_lngContID, true);
            } else if (m_preset.contact) {
                // A contact takes precedence: if the preset also names a project, only the contact
                // is linked.
                presetLink(Combo1[0], m_preset.contact, m_lngContID, true);
            } else if (m_preset.project) {
                presetLink(Combo1[1], m_preset.project, m_lngProjID, true);
            }
        } else if (m_lngEditMode == 2) {
            if (!row) {
                // Gone since its list was filled: OK will say so; Delete removes what is left of it.
                LogErrors(source("PopulateFields"), vberr::NoCurrentRecord, "No current record.");
                failBox("An un-known error occurred while loading the records!");
            } else {
                PopulateFields(*row);
            }
            // Reached with and without a row, so a to-do that has gone can still be deleted.
            cmdOpts[1]->setEnabled(true);
            cmdOpts[2]->setEnabled(true);
        }
    } catch (...) {
        PartUnread(source("InitializeScreen"), LogOnly());
    }
}

// A null column leaves its control as Form_Load set it. The due time must be shown before the
// reminder, because ticking "Remind Me:" runs Check1_Click, which refuses the tick while the time
// list is disabled.
void clsToDo::PopulateFields(const modToDo::Stored& row) {
    try {
        if (!row.subject.isNull()) txtSubject->setText(row.subject.toString());
        showStoredLinks(Combo1[0], Combo1[1], row.contID, row.projID);
        if (!row.dueDate.isNull()) dtpDate->setDate(row.dueDate.toDateTime().date());
        if (!row.dueTime.isNull()) {
            const QTime t = row.dueTime.toDateTime().time();
            // The entry is matched by its text, so the format must be that of the list: 14:30 is
            // looked up as "2:30 PM".
            const int i = taskform::findExact(Combo1[2], vb::Format(t, "h:nn AMPM"));
            if (i >= 0) Combo1[2]->setCurrentIndex(i);
            // Keeps hours and minutes only; seconds in the stored value are dropped.
            m_varDueTime = QTime(t.hour(), t.minute());
            Combo1[2]->setEnabled(true);
            taskform::setBackColour(Combo1[2], Qt::white);
        }
        // With no stored text the grey placeholder stays.
        if (!row.textBody.isNull()) {
            taskform::setStoredText(txtDescription, row.textBody.toString());
            setDescriptionColour(Qt::black);
        }
        if (row.remind.toBool()) {
            Check1[0]->setChecked(true);
            // Must follow the tick: Check1_Click has just put "5 Min" in the list and in
            // m_strRemAmt, and the stored lead time now replaces both.
            reminderControls::ShowLeadTime(Combo1[3], row.remAmt);
            m_strRemAmt = Combo1[3]->currentText();
        } else {
            Check1[0]->setChecked(false);
        }
        // A null flag converts to false, so it shows as unticked.
        Check1[1]->setChecked(row.priv.toBool());
        Check1[2]->setChecked(row.urgent.toBool());
        Check1[3]->setChecked(row.completed.toBool());
    } catch (...) {
        PartUnread(source("PopulateFields"), Apology("An un-known error occurred while loading the records!"));
    }
}

// Copies the user's choice from the list into the member that PostEntry saves. `index` is the
// list's place in Combo1.
void clsToDo::Combo1_Click(int index) {
    if (m_blnLoading) return;
    try {
        QComboBox* c = Combo1[index];
        switch (index) {
        // The entry's data is the record's key; the blank entry gives 0 and so removes the link.
        case 0: m_lngContID = long(c->currentData().toLongLong()); break;
        case 1:
            if (c) m_lngProjID = long(c->currentData().toLongLong());
            break;
        case 2:
            if (c->currentText() == kSelect) {
                MsgBox("You must select a Valid Time", vbOKOnly, kAppTitle);
                const int i = taskform::findExact(c, "8:00 AM");
                if (i >= 0) {
                    c->setCurrentIndex(i);
                    // Set by hand, since selecting the entry in code does not come back through
                    // this handler.
                    m_varDueTime = QTime(8, 0);
                }
                c->setFocus();
            } else {
                m_varDueTime = modReminders::ParseTimeText(c->currentText());
            }
            break;
        case 3: m_strRemAmt = reminderControls::LeadTimePicked(c); break;
        default: break;
        }
    } catch (const std::exception& e) {
        LogErrors(source("Combo1_Click"), ErrNumber(e), ErrDescription(e));
    }
}

// Opens the time list after a date is picked. Check1_Click takes the list's enabled state as its
// sign that a reminder may be set.
void clsToDo::dtpDate_CloseUp() {
    Combo1[2]->setEnabled(true);
    taskform::setBackColour(Combo1[2], Qt::white);
}

void clsToDo::Check1_Click(int index) {
    if (index != 0) return;
    const bool ticked = Check1[0]->isChecked();
    if (!Combo1[2]->isEnabled()) {
        if (!ticked) return;
        MsgBox("You must select a Due Time first", vbOKOnly, kAppTitle);
        // Unticking raises `toggled` and enters this method again; that inner call finds the box
        // unticked and the time list disabled, and returns without a second message.
        Check1[0]->setChecked(false);
        return;
    }
    Combo1[3]->setEnabled(ticked);
    if (ticked) {
        taskform::setBackColour(Combo1[3], Qt::white);
        // Each new tick starts from five minutes, whatever lead time was chosen before the box was
        // unticked.
        const int i = taskform::findExact(Combo1[3], "5 Min");
        if (i >= 0) Combo1[3]->setCurrentIndex(i);
        m_strRemAmt = "5 Min";
    } else {
        taskform::setBackColour(Combo1[3], taskform::kButtonFace);
    }
}

bool clsToDo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtDescription) {
        // Only the untouched placeholder is cleared; text the user typed or that was loaded stays
        // when the box gains the focus.
        if (event->type() == QEvent::FocusIn && txtDescription->toPlainText() == kPlaceholder) {
            txtDescription->clear();
            setDescriptionColour(Qt::black);
        } else if (event->type() == QEvent::FocusOut && txtDescription->toPlainText().isEmpty()) {
            txtDescription->setPlainText(kPlaceholder);
            setDescriptionColour(taskform::kGreyText);
        }
    }
    // The watched event goes on to the base class, so the box still receives its focus change.
    return QDialog::eventFilter(watched, event);
}

QDate clsToDo::dueDate() const { return dtpDate->date(); }

QString clsToDo::descriptionText() const {
    return taskform::storedText(txtDescription);
}

QString clsToDo::printDocumentName() const { return txtSubject->text().isEmpty() ? QString(m_side.printTitle) : txtSubject->text(); }

// Turns the open dialog into an empty new to-do without closing it. The loading flag covers the
// whole reset, and the links and due time are cleared by hand because selecting entries in code
// does not run Combo1_Click.
void clsToDo::ClearScreen() {
    m_blnLoading = true;
    txtSubject->clear();
    txtDescription->setPlainText(kPlaceholder);
    setDescriptionColour(taskform::kGreyText);
    Combo1[0]->setCurrentIndex(0);
    if (Combo1[1]) Combo1[1]->setCurrentIndex(0);
    m_lngContID = 0;
    m_lngProjID = 0;
    Combo1[2]->setCurrentIndex(Combo1[2]->count() - 1);
    // Disabled before the boxes are unticked below, so Check1_Click returns early; that is why the
    // lead time list is reset here and not left to it.
    Combo1[2]->setEnabled(false);
    taskform::setBackColour(Combo1[2], taskform::kButtonFace);
    // A default QTime is invalid, which stands for no due time.
    m_varDueTime = QTime();
    Combo1[3]->setCurrentIndex(Combo1[3]->count() - 1);
    Combo1[3]->setEnabled(false);
    taskform::setBackColour(Combo1[3], taskform::kButtonFace);
    dtpDate->setDate(Date());
    for (QCheckBox* c : Check1) c->setChecked(false);
    // m_lngToDoID keeps the old key; mode 0 is what makes PostEntry save under key 0, as a new
    // to-do.
    m_lngEditMode = 0;
    m_lngRemindRef = 0;
    cmdOpts[1]->setEnabled(false);
    cmdOpts[2]->setEnabled(false);
    m_blnLoading = false;
    // Taken after the reset, so the emptied fields are the new starting point.
    keepTypedBaseline();
    txtSubject->setFocus();
}

// The placeholder is reported as empty text. Entering the box clears it to "" and leaving brings
// it back, and neither may look like typing.
QStringList clsToDo::typedTexts() const {
    return {txtSubject->text(), txtDescription->toPlainText() == kPlaceholder ? QString() : descriptionText()};
}

// Stops at the first field that fails and puts the focus there. A subject made of spaces passes,
// as it is not trimmed.
bool clsToDo::ValidateEntry() {
    if (txtSubject->text().isEmpty()) {
        MsgBox("You Must Enter A To Do Subject", vbInformation | vbOKOnly, "Validate : To Do Subject");
        txtSubject->setFocus();
        return false;
    }
    if (!dueDate().isValid()) {
        MsgBox("You Must Select A Due Date", vbInformation | vbOKOnly, "Validate : Due Date");
        dtpDate->setFocus();
        return false;
    }
    return true;
}

// Builds the entry from the screen and saves it inside postAndClose. A missing lead time returns
// false before Save is reached, so nothing is written, and the message follows once postAndClose
// has returned.
void clsToDo::PostEntry() {
    const auto posted = postAndClose(m_side.postingText, "An un-known error occurred while Posting the records!", [this] {
        modToDo::Entry e;
        e.subject = txtSubject->text();
        const QString description = descriptionText();
        // The placeholder is never copied; textBody then keeps the default of a fresh entry.
        if (description != kPlaceholder) e.textBody = description;
        e.dueDate = dueDate();
        e.contID = m_lngContID;
        e.projID = m_lngProjID;
        // The due time is read from the list's text, for example "2:30 PM"; with kSelect showing,
        // dueTime is left unset.
        if (Combo1[2]->currentText() != kSelect) e.dueTime = modReminders::ParseTimeText(Combo1[2]->currentText());
        e.remind = Check1[0]->isChecked();
        e.remAmt = m_strRemAmt;
        e.priv = Check1[1]->isChecked();
        e.urgent = Check1[2]->isChecked();
        e.completed = Check1[3]->isChecked();
        e.reminderBase = m_varDueTime;
        if (reminderControls::LeadTimeMissing(e.remind, e.remAmt)) return false;
        modToDo::Save(*m_side.table, m_lngEditMode == 2 ? m_lngToDoID : 0, e);
        return true;
    });
    if (posted == Posted::Refused) {
        MsgBox(modReminders::kInvalidLeadMessage, vbOKOnly, kAppTitle);
        Combo1[3]->setFocus();
    }
}

void clsToDo::DeleteCurrentRecord() {
    deleteAndClose("To Do", "An un-known error occurred while Deleting the record!",
                   [this] { modToDo::Delete(*m_side.table, m_lngToDoID); });
}

// Prints what the screen shows, so changes not yet saved are on the paper too.
void clsToDo::PrintRecord(CmPrinter& p) {
    const QString subject = txtSubject->text();
    modTaskPrint::Header(p, vb::Format(Time(), "h:nn AMPM"), subject.isEmpty() ? QString(m_side.printTitle) : subject,
                         vb::Format(Date(), "dd mmm yyyy"));
    p.setFont("Tahoma", 8);
    // Each row below starts 0.05 under one of these values: 2.6 gives 2.65 and 3.08 gives 3.13. A
    // moved line needs its row moved with it.
    modTaskPrint::Grid(p, {2.6, 3.08, 3.56, 4.04, 4.52, 5.0, 14.0});
    if (consultants()) {
        // The first row stays empty; the consultant is in the second.
        modTaskPrint::Row(p, 3.13, "Consultant", Combo1[0]->currentText());
    } else {
        modTaskPrint::Row(p, 2.65, "Project", Combo1[1]->currentText());
        modTaskPrint::Row(p, 3.13, "Contact", Combo1[0]->currentText());
    }
    const QString time = Combo1[2]->currentText() == kSelect ? QStringLiteral("[No Time Selected]") : Combo1[2]->currentText();
    modTaskPrint::Row(p, 3.61, "Due", SystemLocale().toString(dueDate(), QLocale::ShortFormat) + " at " + time);
    modTaskPrint::Row(p, 4.09, "Urgent", Check1[2]->isChecked() ? "Yes" : "No");
    modTaskPrint::Row(p, 4.57, "Completed", Check1[3]->isChecked() ? "Yes" : "No");
    modTaskPrint::WrappedRow(p, 5.05, "Description", descriptionText());
    modTaskPrint::PageFooter(p, 26.3);
}
