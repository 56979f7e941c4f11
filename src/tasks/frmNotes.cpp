#include "tasks/frmNotes.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "foundation/cmprinter.h"
#include "foundation/lookups.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "foundation/vbformat.h"
#include "shell/screens.h"
#include "tasks/modTaskPrint.h"
#include "tasks/taskform.h"

using namespace modGeneral;
using taskform::failBox;
using taskform::place;

namespace {
taskform::SingleCopy<frmNotes> g_copy;

[[maybe_unused]] const bool g_openers = taskform::registerOpeners(
    screens::kNotes, [](long key) { frmNotes::Open(key); }, [](const QString& text) { frmNotes::OpenWithText(text); });
}  // namespace

frmNotes* frmNotes::instance() { return g_copy.instance(); }

frmNotes* frmNotes::Open(long noteID) {
    return g_copy.open(noteID, [](long key, QWidget* owner) { return new frmNotes(key, owner); });
}

frmNotes* frmNotes::OpenWithText(const QString& text) {
    frmNotes* d = Open(0);
    taskform::setStoredText(d->Text1, text);
    return d;
}

frmNotes::frmNotes(long noteID, QWidget* parent) : QDialog(parent) {
    // Mode and key are fixed now: later openers only bring the dialog to the front.
    m_lngEditMode = g_lngEditMode;
    m_lngNoteID = noteID;
    taskform::setupDialog(this, "frmNotes", "New / Edit Contact Note", 9090, 5250);
    build();
    Form_Load();
}

frmNotes::~frmNotes() = default;

void frmNotes::build() {
    lblBanner[0] = taskform::banner(this, " Note");
    place(lblBanner[0], 150, 150, 8790, 240);
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName("Text1");
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette tp = Text1->palette();
    tp.setColor(QPalette::Base, taskform::kDescriptionBack);
    Text1->setPalette(tp);
    place(Text1, 150, 525, 4815, 3915);
    const char* labels[3] = {"Name:", "Project:", "This is a:"};
    const int labelPos[3][4] = {{5175, 562, 615, 240}, {5175, 1012, 615, 240}, {5175, 1950, 690, 240}};
    for (int i = 0; i < 3; ++i) {
        Label1[i] = new QLabel(labels[i], this);
        place(Label1[i], labelPos[i][0], labelPos[i][1], labelPos[i][2], labelPos[i][3]);
    }
    for (int i = 0; i < 2; ++i) {
        Combo1[i] = new QComboBox(this);
        Combo1[i]->setObjectName(QString("Combo1_%1").arg(i));
        place(Combo1[i], 5850, i == 0 ? 525 : 975, 3090, 315);
        connect(Combo1[i], qOverload<int>(&QComboBox::activated), this, [this, i](int) { Combo1_Click(i); });
    }
    lblBanner[1] = taskform::banner(this, " Settings");
    place(lblBanner[1], 5175, 1500, 3765, 240);
    optNote = new QRadioButton("Note", this);
    optNote->setObjectName("optNote");
    place(optNote, 6000, 1950, 690, 240);
    optCall = new QRadioButton("Call", this);
    optCall->setObjectName("optCall");
    place(optCall, 6825, 1950, 690, 240);
    optNote->setChecked(true);
    // A click, not a change: an e-mail row shown as a note keeps its kind until Note or Call is picked.
    connect(optNote, &QRadioButton::clicked, this, [this] { m_strNoteType = "N"; });
    connect(optCall, &QRadioButton::clicked, this, [this] { m_strNoteType = "C"; });
    Check1[0] = new QCheckBox("Favorite (*)", this);
    place(Check1[0], 5175, 2400, 1215, 240);
    Check1[1] = new QCheckBox("Private", this);
    place(Check1[1], 6450, 2400, 1215, 240);
    const char* captions[5] = {"&New", "&Delete", "&Print", "&OK", "&Cancel"};
    const int left[5] = {150, 1500, 2850, 6450, 7800};
    for (int i = 0; i < 5; ++i) {
        cmdOpts[i] = new QPushButton(captions[i], this);
        cmdOpts[i]->setObjectName(QString("cmdOpts_%1").arg(i));
        cmdOpts[i]->setAutoDefault(false);
        place(cmdOpts[i], left[i], 4725, 1215, 390);
        connect(cmdOpts[i], &QPushButton::clicked, this, [this, i] { cmdOpts_Click(i); });
    }
    cmdOpts[1]->setEnabled(false);
    cmdOpts[2]->setEnabled(false);
    taskform::etchedRule(this, 150, 9000, 4560, 4575);
    setTabOrder(Text1, Combo1[0]);
    setTabOrder(Combo1[0], Combo1[1]);
    taskform::fitCaptions(this);
}

void frmNotes::Form_Load() {
    try {
        m_strNoteType = "N";
        for (QComboBox* c : Combo1) c->addItem(" ", qlonglong(0));
        for (QComboBox* c : Combo1) modAPI::FlatBorder(c);
        modAPI::FlatBorder(Text1);
        InitializeScreen();
        m_blnCancelled = false;
    } catch (const std::exception& e) {
        LogErrors("frmNotes.Form_Load", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

void frmNotes::InitializeScreen() {
    try {
        LoadAllNames(Combo1[0]);
        LoadAllProjects(Combo1[1]);
        if (m_lngEditMode == 0) {
            if (g_strActiveForm == "CEnt") SetDefaultContact();
            else if (g_strActiveForm == "PEnt") SetDefaultProject();
        } else if (m_lngEditMode == 2) {
            modNotes::Stored row;
            if (!modNotes::Load(modNotes::kNotes, m_lngNoteID, row)) {
                // The note went since its list was filled: nothing to show, delete or print.
                LogErrors("frmNotes.PopulateFields", vberr::NoCurrentRecord, "No current record.");
                failBox("An un-known error occurred while Loading the information!");
                return;
            }
            PopulateFields(row);
            cmdOpts[1]->setEnabled(true);
            cmdOpts[2]->setEnabled(true);
        }
    } catch (const std::exception& e) {
        LogErrors("frmNotes.InitializeScreen", ErrNumber(e), ErrDescription(e));
    }
}

void frmNotes::SetDefaultContact() {
    const int i = taskform::findKey(Combo1[0], g_lngContactID);
    if (i < 0) return;
    Combo1[0]->setCurrentIndex(i);
    m_lngContID = g_lngContactID;
}

void frmNotes::SetDefaultProject() {
    const int i = taskform::findKey(Combo1[1], g_lngProjectID);
    if (i < 0) return;
    Combo1[1]->setCurrentIndex(i);
    m_lngProjID = g_lngProjectID;
}

void frmNotes::PopulateFields(const modNotes::Stored& row) {
    try {
        if (!row.textBody.isNull()) {
            taskform::setStoredText(Text1, row.textBody.toString());
        }
        if (row.contID.toLongLong() > 0) {
            m_lngContID = long(row.contID.toLongLong());
            const int i = taskform::findKey(Combo1[0], m_lngContID);
            if (i >= 0) Combo1[0]->setCurrentIndex(i);
        }
        if (row.projID.toLongLong() > 0) {
            m_lngProjID = long(row.projID.toLongLong());
            const int i = taskform::findKey(Combo1[1], m_lngProjID);
            if (i >= 0) Combo1[1]->setCurrentIndex(i);
        }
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
        m_vDateStamp = row.dateStamp;
    } catch (const std::exception& e) {
        LogErrors("frmNotes.PopulateFields", ErrNumber(e), ErrDescription(e));
        failBox("An un-known error occurred while Loading the information!");
    }
}

void frmNotes::Combo1_Click(int index) {
    const long key = long(Combo1[index]->currentData().toLongLong());
    if (index == 0) m_lngContID = key;
    else m_lngProjID = key;
}

QString frmNotes::noteText() const {
    return taskform::storedText(Text1);
}

void frmNotes::cmdOpts_Click(int index) {
    try {
        switch (index) {
        case 0: ClearScreen(); break;
        case 1: DeleteCurrentRecord(); break;
        case 2: {
            const int answer = MsgBox("Print this Note/Call on printer " + cmprint::DefaultPrinterName(),
                                      vbQuestion | vbYesNo, "Confirm Print Record");
            if (answer != vbYes) return;
            CmPrinter p;
            p.startDefault(m_strNoteType == "C" ? "Call" : "Note");
            PrintRecord(p);
            p.endDoc();
            break;
        }
        case 3:
            if (ValidateEntry()) PostEntry();
            break;
        case 4:
            m_blnCancelled = true;
            close();
            break;
        default: break;
        }
    } catch (const std::exception& e) {
        LogErrors("frmNotes.cmdOpts_Click", ErrNumber(e), ErrDescription(e));
        failBox("An un-known error occurred!");
    }
}

void frmNotes::ClearScreen() {
    Text1->clear();
    for (QComboBox* c : Combo1) c->setCurrentIndex(0);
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
    Text1->setFocus();
}

bool frmNotes::ValidateEntry() {
    if (!Text1->toPlainText().isEmpty()) return true;
    MsgBox("You Must Enter Some Subject Text", vbInformation | vbOKOnly, "Validate : Subject Text");
    Text1->setFocus();
    return false;
}

void frmNotes::PostEntry() {
    try {
        SetBusyCursor(true);
        ShowStatus("Posting Notes/Calls Entry", true);
        modNotes::Entry e;
        e.text = noteText();
        e.nType = m_strNoteType;
        e.contID = m_lngContID;
        e.projID = m_lngProjID;
        e.fav = Check1[0]->isChecked();
        e.priv = Check1[1]->isChecked();
        modNotes::Save(modNotes::kNotes, m_lngEditMode == 2 ? m_lngNoteID : 0, e);
    } catch (const VbError& e) {
        SetBusyCursor(false);
        ShowStatus(QString(), false);
        if (e.number == vberr::NoCurrentRecord) {
            MsgBox("Error Posting Record", vbOKOnly, "Posting Error");
            return;
        }
        LogErrors("frmNotes.PostEntry", e.number, e.description);
        failBox("An un-known error occurred while Posting the information!");
        return;
    } catch (const std::exception& e) {
        SetBusyCursor(false);
        ShowStatus(QString(), false);
        LogErrors("frmNotes.PostEntry", ErrNumber(e), ErrDescription(e));
        failBox("An un-known error occurred while Posting the information!");
        return;
    }
    SetBusyCursor(false);
    ShowStatus(QString(), false);
    hide();
    close();
}

void frmNotes::DeleteCurrentRecord() {
    try {
        if (!taskform::confirmDelete(m_lngEditMode, "Call/Notes")) return;
        modNotes::Delete(modNotes::kNotes, m_lngNoteID);
    } catch (const std::exception& e) {
        LogErrors("frmNotes.DeleteCurrentRecord", ErrNumber(e), ErrDescription(e));
        failBox("An un-known error occurred while Deleting the information!");
        return;
    }
    hide();
    close();
}

void frmNotes::PrintRecord(CmPrinter& p) {
    modTaskPrint::Header(p, vb::Format(m_vDateStamp, "h:nn AMPM"), m_strNoteType == "C" ? "Call" : "Note",
                         vb::Format(m_vDateStamp, "dd mmm yyyy"));
    p.setFont("Tahoma", 8);
    modTaskPrint::Grid(p, {2.6, 3.08, 3.56, 13.04});
    modTaskPrint::Row(p, 2.65, "Project", Combo1[1]->currentText());
    modTaskPrint::Row(p, 3.13, "Contact", Combo1[0]->currentText());
    modTaskPrint::WrappedRow(p, 3.61, "Description", noteText());
    p.setFont("Tahoma", 8);
    p.moveTo(1.3, 26.3);
    p.printLine(vb::Format(Date(), "dd mmm yyyy"));
    modTaskPrint::PageFooter(p, p.y());
}

void frmNotes::closeEvent(QCloseEvent* e) {
    Form_Unload();
    QWidget::closeEvent(e);  // not QDialog's, which would run reject()
}

void frmNotes::Form_Unload() {
    if (m_blnUnloaded) return;
    m_blnUnloaded = true;
    try {
        if (!m_blnCancelled) screens::refreshActiveScreen(screens::Refresh::NoteClosed);
    } catch (const std::exception& e) {
        LogErrors("frmNotes.Form_Unload", ErrNumber(e), ErrDescription(e));
    }
}
