/*
 * Shows, edits, stores and prints one note or call, for contacts and projects or for consultants;
 * the Side passed in picks the table and the layout. Construction builds the controls, reads the
 * stored row and fills the fields, in that order. From then on m_lngEditMode (0 new, 2 stored),
 * m_strNoteType and the two link keys hold what the widgets alone do not tell, and PostEntry saves
 * from them. Saving and deleting run inside helpers of the base dialog, which receive the work as
 * a function.
 */
#include "tasks/clsNotes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "widgets/cmprinter.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "foundation/vbformat.h"
#include "screens/screens.h"
#include "tasks/modTaskPrint.h"
#include "tasks/taskform.h"

using namespace modGeneral;
using taskform::failBox;
using taskform::place;

clsNotes::clsNotes(const Side& side, long noteID, const screens::ItemPreset& preset, QWidget* parent)
    : TaskDialog(side.frame, noteID != 0 ? 2 : 0, screens::Refresh::NoteClosed, "Print this Note/Call", parent), m_side(side) {
    // The key is fixed now: later openers only bring the dialog to the front.
    m_lngNoteID = noteID;
    // Must be set before Form_Load, because InitializeScreen reads the preset to link a new note.
    m_preset = preset;
    build();
    Form_Load();
    // Taken after loading, so the baseline holds the text as loaded and not an empty box.
    keepTypedBaseline();
}

clsNotes::~clsNotes() = default;

// Each control has two sets of coordinates, chosen by project. Without the project line they move
// left and up by 150: the text box goes from 150, 525 to 0, 375. A control moved in one layout
// usually needs the same move in the other.
void clsNotes::build() {
    // The consultant's dialog has no project line: its controls sit higher.
    const bool project = m_side.table->hasProject;
    lblBanner[0] = taskform::banner(this, " Note");
    project ? place(lblBanner[0], 150, 150, 8790, 240) : place(lblBanner[0], 0, 0, 8790, 240);
    Text1 = taskform::textBox(this, "Text1");
    project ? place(Text1, 150, 525, 4815, 3915) : place(Text1, 0, 375, 4815, 3915);
    const char* labels[3] = {"Name:", "Project:", "This is a:"};
    const int labelPos[2][3][4] = {{{5025, 645, 615, 240}, {0, 0, 0, 0}, {5025, 1800, 690, 240}},
                                   {{5175, 562, 615, 240}, {5175, 1012, 615, 240}, {5175, 1950, 690, 240}}};
    for (int i = 0; i < 3; ++i) {
        if (i == 1 && !project) continue;
        // The bool serves as index: row 0 is the layout without a project, row 1 the one with it.
        const int* p = labelPos[project][i];
        Label1[i] = new QLabel(labels[i], this);
        place(Label1[i], p[0], p[1], p[2], p[3]);
    }
    for (int i = 0; i < (project ? 2 : 1); ++i) {
        Combo1[i] = new QComboBox(this);
        Combo1[i]->setObjectName(QString("Combo1_%1").arg(i));
        project ? place(Combo1[i], 5850, i == 0 ? 525 : 975, 3090, 315) : place(Combo1[i], 5700, 615, 3090, 315);
        // activated fires only when the user chooses an entry, not on setCurrentIndex. Code that
        // selects an entry itself must therefore set the link key too, as ClearScreen does.
        connect(Combo1[i], qOverload<int>(&QComboBox::activated), this, [this, i](int) { Combo1_Click(i); });
    }
    lblBanner[1] = taskform::banner(this, " Settings");
    project ? place(lblBanner[1], 5175, 1500, 3765, 240) : place(lblBanner[1], 5025, 1350, 3765, 240);
    optNote = new QRadioButton("Note", this);
    optNote->setObjectName("optNote");
    project ? place(optNote, 6000, 1950, 690, 240) : place(optNote, 5850, 1800, 690, 240);
    optCall = new QRadioButton("Call", this);
    optCall->setObjectName("optCall");
    project ? place(optCall, 6825, 1950, 690, 240) : place(optCall, 6675, 1800, 690, 240);
    optNote->setChecked(true);
    // A click, not a change: an e-mail row shown as a note keeps its kind until Note or Call is picked.
    connect(optNote, &QRadioButton::clicked, this, [this] { m_strNoteType = "N"; });
    connect(optCall, &QRadioButton::clicked, this, [this] { m_strNoteType = "C"; });
    Check1[0] = new QCheckBox("Favorite (*)", this);
    project ? place(Check1[0], 5175, 2400, 1215, 240) : place(Check1[0], 5025, 2250, 1215, 240);
    Check1[1] = new QCheckBox("Private", this);
    project ? place(Check1[1], 6450, 2400, 1215, 240) : place(Check1[1], 6300, 2250, 1215, 240);
    const int buttonPos[2][5][2] = {{{0, 4575}, {1350, 4575}, {2700, 4575}, {6300, 4575}, {7650, 4575}},
                                    {{150, 4725}, {1500, 4725}, {2850, 4725}, {6450, 4725}, {7800, 4725}}};
    addButtons(buttonPos[project]);
    // Both buttons stay off for a new note; InitializeScreen turns them on once a stored row has
    // been shown.
    cmdOpts[1]->setEnabled(false);
    cmdOpts[2]->setEnabled(false);
    project ? taskform::etchedRule(this, 150, 9000, 4560, 4575) : taskform::etchedRule(this, 0, 8850, 4410, 4425);
    setTabOrder(Text1, Combo1[0]);
    if (Combo1[1]) setTabOrder(Combo1[0], Combo1[1]);
    taskform::fitCaptions(this);
}

void clsNotes::Form_Load() {
    // The note is read whole before it shows, as one read of the file: one any part of
    // which could not be read is not shown (its OK would write what it did not read).
    modNotes::Stored row;
    bool found = false;
    const bool read = FirstRead(
        source("PopulateFields"),
        [&] {
            // found stays false both for a new note and for a key whose row is gone;
            // InitializeScreen tells the two apart by m_lngEditMode.
            if (m_lngEditMode == 2) found = modNotes::Load(*m_side.table, m_lngNoteID, row);
            m_strNoteType = "N";
            for (QComboBox* c : Combo1)
                if (c) {
                    // The blank entry goes in first with key 0, so index 0 means "no link";
                    // ClearScreen relies on that.
                    c->addItem(" ", qlonglong(0));
                    modAPI::FlatBorder(c);
                }
            modAPI::FlatBorder(Text1);
            InitializeScreen(found ? &row : nullptr);
            m_blnCancelled = false;
        },
        "An un-known error occurred while Loading the information!");
    if (!read) m_blnReadFailed = true;
}

void clsNotes::InitializeScreen(const modNotes::Stored* row) {
    try {
        // The lists are filled before a preset or stored link is selected, since the selection
        // needs their entries.
        fillLinkLists(Combo1[0], Combo1[1]);
        if (m_lngEditMode == 0) {
            // A consultant note is linked only by choosing its consultant. A new note is
            // linked to the contact or project it was asked for from, as a to-do is, even
            // one the list lacks: one another program deleted is refused at OK, never
            // stored linked to nobody.
            if (!consultants() && m_preset.contact) presetLink(Combo1[0], m_preset.contact, m_lngContID, true);
            else if (!consultants() && m_preset.project) presetLink(Combo1[1], m_preset.project, m_lngProjID, true);
        } else if (m_lngEditMode == 2) {
            if (!row) {
                // The note went since its list was filled: nothing to show, delete or print.
                LogErrors(source("PopulateFields"), vberr::NoCurrentRecord, "No current record.");
                failBox("An un-known error occurred while Loading the information!");
                return;
            }
            PopulateFields(*row);
            cmdOpts[1]->setEnabled(true);
            cmdOpts[2]->setEnabled(true);
        }
    } catch (...) {
        PartUnread(source("InitializeScreen"), LogOnly());
    }
}

// Works from the row already read and does not touch the table. A null text leaves the box empty,
// and null flags read as unchecked.
void clsNotes::PopulateFields(const modNotes::Stored& row) {
    try {
        if (!row.textBody.isNull()) {
            taskform::setStoredText(Text1, row.textBody.toString());
        }
        showStoredLinks(Combo1[0], Combo1[1], row.contID, row.projID);
        // A null or unknown kind becomes an empty or unmatched text here and so ends up as "N".
        const QString type = row.nType.toString();
        if (type == "C") {
            optCall->setChecked(true);
            m_strNoteType = "C";
        } else {
            optNote->setChecked(true);
            // A sent e-mail keeps its kind unless the user picks Note or Call.
            m_strNoteType = type == "E" ? "E" : "N";
        }
        Check1[0]->setChecked(row.fav.toBool());
        Check1[1]->setChecked(row.priv.toBool());
        // PrintRecord takes both the time and the date of its heading from this value.
        m_vDateStamp = row.dateStamp;
    } catch (...) {
        PartUnread(source("PopulateFields"), Apology("An un-known error occurred while Loading the information!"));
    }
}

// Index 0 is the contact list, the other one the project list. The blank entry carries 0 and so
// removes the link.
void clsNotes::Combo1_Click(int index) {
    const long key = long(Combo1[index]->currentData().toLongLong());
    if (index == 0) m_lngContID = key;
    else m_lngProjID = key;
}

// Saving, printing and typedTexts all take the text from here, so they work with the same form of
// it.
QString clsNotes::noteText() const {
    return taskform::storedText(Text1);
}

// A sent e-mail, kind "E", is named "Note" here and in the printed heading.
QString clsNotes::printDocumentName() const { return QString(m_strNoteType == "C" ? "Call" : "Note"); }

// Turns the dialog into one for a new note. m_lngNoteID keeps its old value, but with edit mode 0
// PostEntry passes key 0 instead, so the earlier note is not overwritten.
void clsNotes::ClearScreen() {
    Text1->clear();
    for (QComboBox* c : Combo1)
        if (c) c->setCurrentIndex(0);
    // Resetting the lists by code does not run Combo1_Click, so the keys are cleared by hand;
    // otherwise the next note would keep the old links.
    m_lngContID = 0;
    m_lngProjID = 0;
    Check1[0]->setChecked(false);
    Check1[1]->setChecked(false);
    optNote->setChecked(true);
    m_strNoteType = "N";
    m_vDateStamp = QVariant();
    m_lngEditMode = 0;
    cmdOpts[1]->setEnabled(false);
    cmdOpts[2]->setEnabled(false);
    // Has to follow the clearing, so that the empty box becomes the new baseline.
    keepTypedBaseline();
    Text1->setFocus();
}

QStringList clsNotes::typedTexts() const { return {noteText()}; }

// Refuses only an empty box, and puts the cursor back into it; blanks count as text.
bool clsNotes::ValidateEntry() {
    if (!Text1->toPlainText().isEmpty()) return true;
    MsgBox("You Must Enter Some Subject Text", vbInformation | vbOKOnly, "Validate : Subject Text");
    Text1->setFocus();
    return false;
}

void clsNotes::PostEntry() {
    postAndClose("Posting Notes/Calls Entry", "An un-known error occurred while Posting the information!", [this] {
        modNotes::Entry e;
        e.text = noteText();
        // The kind comes from the member, not from the option buttons: an e-mail shows as Note but
        // is stored back as "E" unless the user clicked one of them.
        e.nType = m_strNoteType;
        e.contID = m_lngContID;
        e.projID = m_lngProjID;
        e.fav = Check1[0]->isChecked();
        e.priv = Check1[1]->isChecked();
        // Key 0 marks a new note; a stored one is saved under the key fixed in the constructor.
        modNotes::Save(*m_side.table, m_lngEditMode == 2 ? m_lngNoteID : 0, e);
        return true;
    });
}

void clsNotes::DeleteCurrentRecord() {
    deleteAndClose("Call/Notes", "An un-known error occurred while Deleting the information!",
                   [this] { modNotes::Delete(*m_side.table, m_lngNoteID); });
}

void clsNotes::PrintRecord(CmPrinter& p) {
    // In these formats "nn" is the minutes, so 14:05 prints as 2:05 PM.
    modTaskPrint::Header(p, vb::Format(m_vDateStamp, "h:nn AMPM"), m_strNoteType == "C" ? "Call" : "Note",
                         vb::Format(m_vDateStamp, "dd mmm yyyy"));
    p.setFont("Tahoma", 8);
    // The rows below are placed 0.05 under the first three values (2.6 and 2.65, 3.08 and 3.13,
    // 3.56 and 3.61), so a grid value and its row must move together.
    modTaskPrint::Grid(p, {2.6, 3.08, 3.56, 13.04});
    // A consultant's printout leaves the first row empty.
    if (Combo1[1]) modTaskPrint::Row(p, 2.65, "Project", Combo1[1]->currentText());
    // Keeps its fixed place even when the project row above is left out, so the grid fits both
    // layouts.
    modTaskPrint::Row(p, 3.13, "Contact", Combo1[0]->currentText());
    modTaskPrint::WrappedRow(p, 3.61, "Description", noteText());
    p.setFont("Tahoma", 8);
    p.moveTo(1.3, 26.3);
    p.printLine(vb::Format(Date(), "dd mmm yyyy"));
    // Receives the position reached after the date line, so it must come after printLine.
    modTaskPrint::PageFooter(p, p.y());
}
