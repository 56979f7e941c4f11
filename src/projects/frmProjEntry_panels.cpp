// The project record's Info panels (history and quick entry, to-dos,
// appointments, related contacts, user fields) and its Comments and History tabs.
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTextCursor>

#include "contacts/lists/frmSetRelContact.h"
#include "contacts/record/ContHistory.h"
#include "contacts/record/modRecordParts.h"
#include "widgets/twips.h"
#include "widgets/lookups.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "foundation/unsavedtyping.h"
#include "foundation/vbformat.h"
#include "widgets/winutil.h"
#include "projects/frmUserPrjFields.h"
#include "projects/frmProjEntry.h"
#include "projects/modProjects.h"
#include "screens/screens.h"

using namespace modGeneral;
using contrecord::setRowImage;
using contrecord::TextCell;

namespace {

// These backgrounds are shared. The title colour fills the section labels and the two radio
// buttons and also draws the Info panels' outlines, so a change to it recolours them together. The
// header colour is for the column heading labels, the note colour for the quick-entry box.
const QColor kTitleBack(VbColor(0x00B0C0D6));
const QColor kHeaderBack(VbColor(0x00EDF0F3));
const QColor kNoteBack(VbColor(0x00EAFFFF));

using modRecordParts::setBack;

// The panels place their parts later, in their layout pass.
QLabel* label(QWidget* parent, const QString& text, const QColor& back, bool bold) {
    return modRecordParts::label(parent, text, 0, 0, 1000, 240, back, bold);
}

// The width and height given here last. The layout later moves these buttons without passing a
// size, and atRightOf reads the width to keep the right edge 75 twips inside the section label.
QPushButton* button(QWidget* parent, const QString& text, double w, double h) {
    return modRecordParts::button(parent, text, 0, 0, w, h);
}

QFrame* frameShape(QWidget* parent, const QColor& c) {
    auto* f = new QFrame(parent);
    f->setStyleSheet(QString("QFrame { border: 1px solid %1; background: transparent; }").arg(c.name()));
    // The outline is decoration laid around a list or text box. Mouse events pass through it and
    // it goes to the bottom of the sibling stack, so it cannot take the clicks meant for the
    // control it surrounds.
    f->setAttribute(Qt::WA_TransparentForMouseEvents);
    f->lower();
    return f;
}

// Builds a list with its native header hidden, for panels that carry their own heading labels or
// need none. A column without a given width starts at 1000 twips. The widths are only starting
// values, because Form_Resize sets them again from the window's size.
ReportList* panelList(QWidget* parent, const char* name, const QStringList& columns, const QList<int>& widths) {
    auto* l = new ReportList(parent);
    l->setObjectName(name);
    for (int i = 0; i < columns.size(); ++i) l->addColumn(columns[i], widths.value(i, 1000));
    l->setHeaderHidden(true);
    l->setStripeColor(kStripeProjects);
    return l;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

void frmProjEntry::buildInfoPanels() {
    // Related contacts, under the profile.
    lblRelCon = label(this, " Related Contacts", kTitleBack, true);
    cmdRelCon = button(this, "Add Related Contact ...", 1665, 240);
    cmdRelCon->setObjectName("cmdRelCon");
    lblRelConNameHdr = label(this, " Name", kHeaderBack, false);
    // The layout never passes a width for this heading, so 2040 stays. The Phone heading takes
    // what is left of the panel's width, and 2040 is also the width Form_Resize gives the Name
    // column below it; change them together.
    twips::place(lblRelConNameHdr, 0, 0, 2040, 240);
    lblRelConPhoneHdr = label(this, " Phone", kHeaderBack, false);
    lvRelCon = panelList(this, "lvRelCon", {"Name", "Phone"}, {2040, 1300});
    shpRelCon = frameShape(this, kTitleBack);

    // History and the quick entry.
    lblHist = label(this, " Project History", kTitleBack, true);
    lvHist = panelList(this, "lvHist", {"Date", "Subject"}, {1000, 2000});
    shpHist = frameShape(this, kTitleBack);
    lblNewHist = label(this, "New:", kTitleBack, true);
    cmdHist = button(this, "Add To History", 1140, 240);
    cmdHist->setObjectName("cmdHist");
    optNType[0] = new QRadioButton("Note", this);
    optNType[1] = new QRadioButton("Call", this);
    for (int i = 0; i < 2; ++i) {
        optNType[i]->setObjectName(QString("optNType_%1").arg(i));
        // The layout only moves these buttons, to 525 and 1500 twips from the label's left edge.
        // At 915 wide the first ends at 1440, which leaves 60 twips before the second.
        twips::place(optNType[i], 0, 0, 915, 240);
        setBack(optNType[i], kTitleBack);
    }
    // Must agree with the starting value "N" of m_strNoteType, since checking a button from code
    // does not run optNType_Click.
    optNType[0]->setChecked(true);
    txtNewNote = new QPlainTextEdit(this);
    txtNewNote->setObjectName("txtNewNote");
    txtNewNote->setFrameShape(QFrame::NoFrame);
    // Tab leaves the box instead of putting a tab character into the note.
    txtNewNote->setTabChangesFocus(true);
    {
        QPalette p = txtNewNote->palette();
        p.setColor(QPalette::Base, kNoteBack);
        txtNewNote->setPalette(p);
    }
    shpNewHist = frameShape(this, kTitleBack);

    // To-dos and appointments.
    lblToDo = label(this, " To Do", kTitleBack, true);
    lblToDoHdr = label(this, " Subject:", kHeaderBack, false);
    lblToDoHdrDue = label(this, "   Due:", kHeaderBack, false);
    lvToDo = panelList(this, "lvToDo", {"Subject", "Due"}, {2000, 1140});
    shpToDo = frameShape(this, kTitleBack);
    lblAppts = label(this, " Appointments", kTitleBack, true);
    cmdAppts = button(this, "New Appt ...", 1065, 240);
    cmdAppts->setObjectName("cmdAppts");
    lvAppts = panelList(this, "lvAppts", {"Date", "Subject"}, {940, 2000});
    // Appointments have no heading labels, so the list shows its own header. The layout makes up
    // for the missing label row by giving this list 240 twips more height than the to-do list, and
    // both end on the same line.
    lvAppts->setHeaderHidden(false);
    shpAppts = frameShape(this, kTitleBack);

    // User fields.
    lblUserDef = label(this, " User Defined Project Fields", kTitleBack, true);
    cmdUserFld = button(this, "Add User Field ...", 1290, 240);
    cmdUserFld->setObjectName("cmdUserFld");
    lblUserDefHdr1 = label(this, " Field Name:", kHeaderBack, false);
    lblUserDefHdr2 = label(this, " Field Value:", kHeaderBack, false);
    lvUserDef = panelList(this, "lvUserDef", {"Field Name", "Field Value"}, {2000, 2000});
    lvUserDef->setToolTip("Right click over the field to delete the User Defined project Field");
    // Only a release of the right button opens the delete menu. The position is passed in screen
    // coordinates because the menu's popup expects them.
    onMouseRelease(lvUserDef, [this](QMouseEvent* me) {
        if (me->button() == Qt::RightButton) lvUserDef_MouseUp(me->globalPosition().toPoint());
    });
    shpUserDef = frameShape(this, kTitleBack);
    mnuDelProjFld = new QMenu(this);
    mnuDelProjectFld = mnuDelProjFld->addAction("Delete ...");
    connect(mnuDelProjectFld, &QAction::triggered, this, &frmProjEntry::mnuDelProjectFld_Click);

    // The calendars lie over the Info panels.
    mnvStart->raise();
    mnvEnd->raise();
}

// Builds both panes as hidden children of the window, to be shown by tbsMain_Click. The banner
// must exist before this runs because it is raised at the end, and wirePanels must come later
// because it uses the filter box and the lblHyper labels made here.
void frmProjEntry::buildPanes() {
    const QColor paneBack = palette().color(QPalette::Window);
    // Comments
    picPane2 = new QWidget(this);
    picPane2->setObjectName("picPane2");
    setBack(picPane2, paneBack);
    lblCommentBanner = label(picPane2, "Free-Form Project Comments", kTitleBack, true);
    // The layout changes only the width, so the height of 315 stays and decides where the comment
    // box starts: 225 + 315 + 225 = 765 twips from the top of the pane.
    twips::place(lblCommentBanner, 225, 225, 6000, 315);
    txtComments = new QPlainTextEdit(picPane2);
    txtComments->setObjectName("txtComments");
    txtComments->setTabChangesFocus(true);
    txtComments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The signal also fires when LoadComments puts stored text into the box. The filling flag
    // tells the two apart, so that only a change made otherwise marks the comments for saving.
    connect(txtComments, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_blnFilling) m_blnCommentsDirty = true;
    });
    const char* msgs[4] = {"Type", " a comment of any length", "in the box. It will be saved", "automatically."};
    const int msgWidths[4] = {465, 1890, 2340, 2340};
    for (int i = 0; i < 4; ++i) {
        lblMsg[i] = new QLabel(msgs[i], picPane2);
        lblMsg[i]->setTextFormat(Qt::PlainText);
        // The width of the text in twips, at 15 to the pixel with 4 pixels to spare. A caption 40
        // pixels wide needs 15 * 44 = 660, which wins over a design width of 465, so a wider font
        // does not cut the text off.
        const int need = 15 * (lblMsg[i]->fontMetrics().horizontalAdvance(msgs[i]) + 4);
        twips::place(lblMsg[i], 0, 0, qMax(msgWidths[i], need), 240);
    }
    // The first word turns bold after the loop measured it in the normal face, so its width is
    // worked out again with the bold metrics. The layout starts the second label at this one's
    // right edge.
    QFont bold = lblMsg[0]->font();
    bold.setBold(true);
    lblMsg[0]->setFont(bold);
    twips::place(lblMsg[0], twips::keep, twips::keep,
                 qMax(465, 15 * (QFontMetrics(bold).horizontalAdvance("Type") + 4)), 240);

    picTimeSaver = new QWidget(picPane2);
    picTimeSaver->setObjectName("picTimeSaver");
    setBack(picTimeSaver, QColor(VbColor(0x00F0F0F0)));
    // These labels keep QLabel's automatic text format, which reads the bold tags as rich text,
    // whereas the lblMsg labels above are set to plain text.
    const QStringList steps = {"<b>Time - Saver</b>",
                               "<b>1. Highlight</b> part of the  text with your mouse.",
                               "<b>2. Click</b> on an action below to  transform the selection.",
                               "<b>3. Click</b>  OK to file the  highlighted text in History."};
    // Running top edge of the next label in twips. The heading starts at 75, the three steps at
    // 435, 1095 and 1755, and the links follow from 2415 at intervals of 330.
    int top = 75;
    for (int i = 0; i < steps.size(); ++i) {
        auto* l = new QLabel(steps[i], picTimeSaver);
        l->setWordWrap(true);
        const int h = i == 0 ? 300 : 600;
        twips::place(l, 75, top, 2115, h);
        top += h + 60;
    }
    // The numbers are the ones lblHyper_Click branches on and the positions in lblHyper. They are
    // not consecutive, so code that walks the array must not expect a label at 1 or 2.
    const QPair<int, const char*> links[3] = {{0, "Save it as a To Do"}, {3, "Save it as an Appt"}, {4, "Save it as a Note"}};
    for (const auto& [index, caption] : links) {
        auto* l = new QLabel(caption, picTimeSaver);
        l->setObjectName(QString("lblHyper_%1").arg(index));
        l->setStyleSheet("QLabel { color: blue; text-decoration: underline; } QLabel:disabled { color: grey; }");
        l->setCursor(Qt::PointingHandCursor);
        // A QLabel has no clicked signal, so its events are routed to this window's eventFilter,
        // and the link's number travels with the label as a property.
        l->installEventFilter(this);
        l->setProperty("hyperIndex", index);
        twips::place(l, 300, top, 1890, 240);
        top += 330;
        lblHyper[index] = l;
    }
    // With the present texts the links end at 3405, and 3405 + 75 = 3480 is below the design
    // height of 3540, so 3540 is used. One more step or link would make the box grow.
    twips::place(picTimeSaver, 0, 3000, 2265, qMax(3540, top + 75));

    // History
    picPane3 = new QWidget(this);
    picPane3->setObjectName("picPane3");
    setBack(picPane3, paneBack);
    lblHistBanner = label(picPane3, "History -", kTitleBack, true);
    twips::place(lblHistBanner, 225, 225, 6000, 315);
    lblHistView = label(picPane3, "View :", kTitleBack, false);
    twips::place(lblHistView, 0, 0, 465, 315);
    cboHistFilter = new QComboBox(picPane3);
    cboHistFilter->setObjectName("cboHistFilter");
    twips::place(cboHistFilter, 0, 0, 1890, 315);
    cmdAddFile = button(picPane3, "Add A File ...", 1065, 240);
    cmdAddFile->hide();
    lblHistHdr1 = label(picPane3, " Date:", kHeaderBack, false);
    lblHistHdr2 = label(picPane3, " Type:", kHeaderBack, false);
    lblHistHdr3 = label(picPane3, " Subject / File:", kHeaderBack, false);
    lvHistPane = panelList(picPane3, "lvHistPane", {"Date", "Type", "Subject"}, {1000, 1000, 4000});
    shpHistPane = frameShape(picPane3, QColor(VbColor(0x00CCCCB4)));

    for (QWidget* p : {picPane2, picPane3}) {
        p->hide();
        p->raise();  // a shown pane covers the Info panels and the profile
    }
    // The panes were just raised above everything else in the window, so the banner has to be
    // raised after them to stay on top with its tabs and project switcher.
    picBanner->raise();
}

// Connects the controls to their handlers. It uses pointers set by the build functions, so those
// must have run first. The handlers take no row or key from the signals; they read the current row
// of the list or the current text of the filter themselves, which lets other code call them
// directly.
void frmProjEntry::wirePanels() {
    connect(optNType[0], &QRadioButton::clicked, this, [this] { optNType_Click(0); });
    connect(optNType[1], &QRadioButton::clicked, this, [this] { optNType_Click(1); });
    connect(cmdHist, &QPushButton::clicked, this, &frmProjEntry::cmdHist_Click);
    connect(lvHist, &ReportList::rowClicked, this, [this](const QString&) { lvHist_Click(); });
    connect(lvToDo, &ReportList::rowClicked, this, [this](const QString&) { lvToDo_Click(); });
    connect(lvAppts, &ReportList::rowClicked, this, [this](const QString&) { lvAppts_Click(); });
    connect(lvRelCon, &ReportList::rowClicked, this, [this](const QString&) { lvRelCon_Click(); });
    connect(cmdAppts, &QPushButton::clicked, this, &frmProjEntry::cmdAppts_Click);
    connect(cmdRelCon, &QPushButton::clicked, this, &frmProjEntry::cmdRelCon_Click);
    connect(cmdUserFld, &QPushButton::clicked, this, &frmProjEntry::cmdUserFld_Click);
    // The activated signal comes from a choice made by the user, so filling the box or setting its
    // index from code does not reload the history.
    connect(cboHistFilter, &QComboBox::activated, this, [this](int) { cboHistFilter_Click(); });
    connect(cmdAddFile, &QPushButton::clicked, this, &frmProjEntry::cmdAddFile_Click);

    // Windows not part of the program leave their buttons disabled, as the main window's commands.
    cmdAppts->setEnabled(screens::hasNewItemOpener(screens::kAppt));
    if (!screens::hasKeyedOpener(screens::kSwtProject)) {
        cboProjList->setToolTip("Available once the switch-project dialog is part of the program");
    }
    // A disabled link is drawn grey by the style sheet given to it in buildPanes.
    lblHyper[0]->setEnabled(screens::hasNewItemOpener(screens::kToDo));
    lblHyper[3]->setEnabled(screens::hasNewItemOpener(screens::kAppt));
    lblHyper[4]->setEnabled(screens::hasNewItemOpener(screens::kNotes));

    // The loaders are passed by position: to-dos, history, appointments. Related contacts are not
    // among them, because cmdRelCon_Click gives its dialog a callback of its own.
    reloadAfterDialogs(
        screens::kCodeProjectRecord, [this] { LoadToDoInfo(); }, [this] { LoadProjectHistory(); },
        [this] { LoadApptsInfo(); });
}

// ---------------------------------------------------------------------------
// Loaders of the Info panels

void frmProjEntry::LoadProjectHistory() {
    try {
        contrecord::FillNotesInfo(lvHist, contrecord::HistoryOwner::Project, m_lngShownID, false);
    } catch (...) {
        // The fill is ended on the failing path too, as the other panel loaders do. The failure is
        // noted under this loader's name and does not reach the caller, so one unreadable panel
        // does not stop the next from loading.
        lvHist->finishFill();
        PartUnread("frmProjEntry.LoadProjectHistory", LogOnly());
    }
}

void frmProjEntry::LoadToDoInfo() {
    try {
        // The to-dos are read before the list is cleared. If the read throws, clearRows is not
        // reached and the earlier rows are not cleared. The loaders for appointments, related
        // contacts and user fields keep the same order.
        const QVector<modProjects::OpenToDo> toDos = modProjects::OpenToDos(g_dbLocal, m_lngShownID);
        lvToDo->clearRows();
        // The row key carries the to-do's id, which openFromList takes back out when the row is
        // clicked. A to-do without a valid due date gets an empty Due cell.
        for (const modProjects::OpenToDo& t : toDos)
            lvToDo->addRow(ReportList::idKey(t.key),
                           {t.subject, t.due.isValid() ? SystemLocale().toString(t.due, QLocale::ShortFormat) : QString()});
        lvToDo->finishFill();
    } catch (...) {
        lvToDo->finishFill();
        PartUnread("frmProjEntry.LoadToDoInfo", LogOnly());
    }
}

void frmProjEntry::LoadApptsInfo() {
    try {
        // The first day to show, counted back from the current date: with 7 days back on 10 May it
        // is 3 May. The number is converted to a signed 64-bit value before the minus sign is
        // applied.
        const QDate from = Date().addDays(-qint64(g_varApptDaysBack));
        const QVector<modProjects::Appointment> appts = modProjects::AppointmentsSince(g_dbLocal, m_lngShownID, from);
        lvAppts->clearRows();
        // The date text looks like "Wed 30 May", the sample Form_Resize measures to size this
        // column. Change the format and the sample together, or the date may be cut off.
        for (const modProjects::Appointment& a : appts)
            lvAppts->addRow(ReportList::idKey(a.key), {vb::Format(a.from, "ddd dd mmm"), a.subject});
        lvAppts->finishFill();
    } catch (...) {
        lvAppts->finishFill();
        PartUnread("frmProjEntry.LoadApptsInfo", LogOnly());
    }
}

void frmProjEntry::LoadRelContactInfo() {
    try {
        // A contact related twice comes once: the rows are keyed by the contact.
        const QVector<modProjects::RelatedContactPhone> related = modProjects::RelatedContactPhones(g_dbLocal, m_lngShownID);
        lvRelCon->clearRows();
        // The row is keyed by the contact and not by the relation, so lvRelCon_Click can open the
        // contact's record straight from the key.
        for (const modProjects::RelatedContactPhone& r : related)
            lvRelCon->addRow(ReportList::idKey(r.contact), {r.shownName, r.homePhone});
        lvRelCon->finishFill();
    } catch (...) {
        lvRelCon->finishFill();
        PartUnread("frmProjEntry.LoadRelContactInfo", LogOnly());
    }
}

void frmProjEntry::LoadUserDefInfo() {
    try {
        const QVector<modProjects::FieldValue> values =
            modProjects::FieldValues(g_dbLocal, m_lngShownID, modProjects::FieldOrder::ByName);
        lvUserDef->clearRows();
        // A value not marked as named is left out of the list, so the list can show fewer rows
        // than were read.
        for (const modProjects::FieldValue& v : values)
            if (v.named) lvUserDef->addRow(ReportList::idKey(v.key), {v.field, v.value});
        lvUserDef->finishFill();
    } catch (...) {
        lvUserDef->finishFill();
        PartUnread("frmProjEntry.LoadUserDefInfo", LogOnly());
    }
}

// ---------------------------------------------------------------------------
// Quick entry

void frmProjEntry::optNType_Click(int index) { m_strNoteType = index == 1 ? "C" : "N"; }

// Stores the quick entry for both the Add To History button and the base class, through
// postTypedNote. An empty box counts as success and writes nothing; false means that the write was
// refused and has been reported. Text made up of spaces is not empty and is stored.
bool frmProjEntry::PostNewHistoryItem() {
    QString text = txtNewNote->toPlainText();
    if (text.isEmpty()) return true;
    text.replace("\n", "\r\n");  // line breaks kept, stored as the program stores them
    const modProjects::Added added = modProjects::AddHistoryItem(g_dbLocal, m_lngShownID, text, m_strNoteType);
    if (added.error)
        ReportSaveError("frmProjEntry.PostNewHistoryItem", *added.error,
                        "An un-known error occurred while posting this History item!");
    return !added.error;
}

// The list is reloaded whether or not the post succeeded. With an empty box the post returns true,
// so the click just refreshes the list and sets the kind back to Note.
void frmProjEntry::cmdHist_Click() {
    try {
        const bool posted = PostNewHistoryItem();
        LoadProjectHistory();
        // A failed post keeps what was typed and its kind, so it can be added again.
        if (!posted) return;
        noteAdded();
    } catch (...) {
        ReportCurrentError("frmProjEntry.cmdHist_Click", LogOnly());
    }
}

// Uses the same emptiness test as PostNewHistoryItem. If the two differed, a note could be
// reported as pending that the post then skips, or the other way round.
bool frmProjEntry::noteTyped() const { return !txtNewNote->toPlainText().isEmpty(); }

void frmProjEntry::noteAdded() {
    txtNewNote->clear();
    optNType[0]->setChecked(true);
    // Checking the button from code does not emit clicked, so the handler is called by hand.
    // Without it, after adding a call the Note button would be checked while m_strNoteType still
    // held "C".
    optNType_Click(0);
}

// ---------------------------------------------------------------------------
// Clicks

void frmProjEntry::openFromList(ReportList* list, const char* source, const QString& failText,
                                const std::function<void(long)>& open) {
    // The open function runs inside this try block, so whatever it throws is reported under the
    // calling handler's name with that handler's own text. The related contacts do not come this
    // way because their click closes the windows first.
    try {
        // A negative row means that no row is current, as in an empty list.
        if (list->currentRow() < 0) {
            MsgBox("There is nothing from the list to select", vbOKOnly, kAppTitle);
            return;
        }
        // Turns the row key back into the record's number, so the lists that use this helper must
        // have their rows keyed through ReportList::idKey.
        open(long(ReportList::idOf(list->currentKey())));
    } catch (...) {
        ReportCurrentError(QString("frmProjEntry.") + source, Apology(failText));
    }
}

void frmProjEntry::lvHist_Click() {
    openFromList(lvHist, "lvHist_Click", "An un-known error occurred loading the Notes/Calls dialog!",
                 [](long key) { (void)screens::openWithKey(screens::kNotes, key); });
}

void frmProjEntry::lvToDo_Click() {
    openFromList(lvToDo, "lvToDo_Click", "An un-known error occurred while loading the To Do dialog!",
                 [](long key) { (void)screens::openWithKey(screens::kToDo, key); });
}

void frmProjEntry::lvAppts_Click() {
    openFromList(lvAppts, "lvAppts_Click", "An un-known error occurred while loading the Appointments dialog!",
                 [](long key) { (void)screens::openAppt(key); });
}

void frmProjEntry::cmdAppts_Click() {
    try {
        (void)screens::openNewItem(screens::kAppt, {.project = m_lngShownID});
    } catch (...) {
        ReportCurrentError("frmProjEntry.cmdAppts_Click", Apology("An un-known error occurred while loading the Appointments dialog!"));
    }
}

void frmProjEntry::lvRelCon_Click() {
    try {
        if (lvRelCon->currentRow() < 0) {
            MsgBox("There is nothing from the list to select", vbOKOnly, kAppTitle);
            return;
        }
        // Every window closes first, this one too: a pending note is stored with this project.
        if (!unsavedtyping::closeAll()) return;
        (void)screens::openWithKey(screens::kContactRecord, long(ReportList::idOf(lvRelCon->currentKey())));
    } catch (...) {
        ReportCurrentError("frmProjEntry.lvRelCon_Click", Apology("An un-known error occurred while loading the Related Contact information!"));
    }
}

void frmProjEntry::cmdRelCon_Click() {
    try {
        // The callback may run after this window has gone, so it holds a guarded pointer that
        // turns null when the window is destroyed. The unloaded flag covers the time between, when
        // the window is closed but the object still exists.
        QPointer<frmProjEntry> self(this);
        frmSetRelContact::Open(m_lngShownID, [self] {
            if (self && !self->m_blnUnloaded) self->LoadRelContactInfo();
        });
    } catch (...) {
        ReportCurrentError("frmProjEntry.cmdRelCon_Click", Apology("An un-known error occurred while loading the Related Contact dialog!"));
    }
}

void frmProjEntry::cmdUserFld_Click() {
    try {
        frmUserPrjFields::Open(this);
    } catch (...) {
        ReportCurrentError("frmProjEntry.cmdUserFld_Click", Apology("An un-known error occurred while loading the User Defined Field dialog!"));
    }
}

void frmProjEntry::lvUserDef_MouseUp(const QPoint& globalPos) {
    try {
        // The chosen field is written to the two members because popup returns at once, and the
        // delete handler runs later, when the menu entry is picked. The menu does not open unless
        // a field was picked.
        if (contrecord::PickUserField(lvUserDef, m_lngProjUserFld, m_strProjUserFld)) mnuDelProjFld->popup(globalPos);
    } catch (...) {
        ReportCurrentError("frmProjEntry.lvUserDef_MouseUp", Apology("An un-known error occurred!"));
    }
}

// The menu's "Delete ...": the value leaves this project.
void frmProjEntry::mnuDelProjectFld_Click() {
    // When the deletion returns false, the handler leaves at once and keeps both the list and the
    // chosen field as they were.
    try {
        if (!contrecord::DeleteUserFieldValue("PUFldValues", m_lngProjUserFld, m_strProjUserFld,
                                              "project " + ConvertProjectName(m_lngShownID)))
            return;
        LoadUserDefInfo();
        // The choice is forgotten after the deletion, so the members do not go on naming a value
        // that is no longer there.
        m_lngProjUserFld = 0;
        m_strProjUserFld.clear();
    } catch (...) {
        ReportCurrentError("frmProjEntry.mnuDelProjectFld_Click", Apology("An un-known error occurred while Deleting the Project Field!"));
    }
}

// ---------------------------------------------------------------------------
// Tabs and comments

void frmProjEntry::tbsMain_Click(int index) {
    try {
        // Both panes are hidden first and at most one is shown again. The Info tab has no pane of
        // its own: its panels lie underneath and appear once nothing covers them.
        picPane2->hide();
        picPane3->hide();
        if (index == 1) {
            Text1[Name]->setFocus(Qt::OtherFocusReason);
        } else if (index == 2) {
            picPane2->show();
            txtComments->setFocus(Qt::OtherFocusReason);
        } else if (index == 3) {
            picPane3->show();
        }
        // Tabs are counted from 1 here and from 0 in QTabBar, so Comments is 2 here and 1 there.
        // The bar is moved only when it stands elsewhere, as when code calls this handler
        // directly.
        if (tbsMain->currentIndex() != index - 1) tbsMain->setCurrentIndex(index - 1);
        // A failed post keeps the mark, so the text is tried again at the next change or at close.
        contrecord::SaveTypedComments(m_blnCommentsDirty, [this] { return PostCommentEntry(); });
    } catch (...) {
        ReportCurrentError("frmProjEntry.tbsMain_Click", Details());
    }
}

void frmProjEntry::LoadComments() {
    // The name given here is the one PostCommentEntry asks about with partUnread. Rename both
    // together, or a failed read would no longer hold back the saving.
    readPart("frmProjEntry.LoadComments", {txtComments}, [this] {
        const modProjects::Comments c = modProjects::LoadComments(g_dbLocal, m_lngShownID);
        // Decides whether the next post adds a row or updates one. When no row is found, the box,
        // the stored reference and the unsaved mark are left untouched.
        m_blnNoComments = !c.found;
        if (c.found) {
            m_lngCommentRef = c.ref;
            // Any stored text, empty too, replaces the box's.
            if (!c.null) {
                m_blnFilling = true;
                txtComments->setPlainText(c.text);
                m_blnFilling = false;
            }
            m_blnCommentsDirty = false;
        }
    });
}

bool frmProjEntry::PostCommentEntry() {
    // After a failed first read m_blnNoComments still has its starting value of true, and a post
    // would try to add a row although the project may already have one. Returning false leaves the
    // text marked as unsaved.
    if (partUnread("frmProjEntry.LoadComments")) return false;  // what the file holds is not known
    SetBusyCursor(true);
    ShowStatus("Posting Project Comments", true);
    // The project's comments row is updated once it exists, else added; an emptied
    // box leaves the stored text as it was.
    const bool adding = m_blnNoComments;
    // A reference of 0 asks for a new row, any other for an update of that row. With comments
    // found under reference 12, 12 is passed; with none found, 0.
    const modProjects::CommentsPosted posted =
        modProjects::PostComments(g_dbLocal, m_lngShownID, adding ? 0 : m_lngCommentRef, txtComments->toPlainText());
    if (posted.missing) MsgBox("Error Posting Record", vbOKOnly, "Posting Error");
    SetBusyCursor(false);
    ShowStatus(QString(), false);
    if (posted.error)
        ReportSaveError("frmProjEntry.PostCommentEntry", *posted.error,
                        "An un-known error occurred while Posting Project Comments!");
    // Both a missing row and a write error count as not stored, and the reference and the flag
    // below then keep their earlier values.
    if (posted.missing || posted.error) return false;
    // The reference is kept, together with the flag cleared below, so that after a first post the
    // next one updates the row just added and does not add a second.
    m_lngCommentRef = posted.ref;
    if (adding) m_blnNoComments = false;
    return true;
}

void frmProjEntry::lblHyper_Click(int index) {
    try {
        QString selected = txtComments->textCursor().selectedText();
        // QTextCursor gives the breaks between selected paragraphs as the character U+2029 and not
        // as a line feed. They become carriage return and line feed, the form PostNewHistoryItem
        // stores too.
        selected.replace(QChar(0x2029), "\r\n");
        if (selected.isEmpty()) {
            MsgBox("There is no selected text, from Project Comments.", vbOKOnly, kAppTitle);
            return;
        }
        const screens::ItemPreset preset{.project = m_lngShownID};
        // The numbers match the links made in buildPanes. Another index opens nothing, so a new
        // link needs a branch here as well.
        if (index == 0) (void)screens::openNewItem(screens::kToDo, preset, selected);
        else if (index == 3) (void)screens::openNewItem(screens::kAppt, preset, selected);
        else if (index == 4) (void)screens::openNewItem(screens::kNotes, preset, selected);
    } catch (...) {
        ReportCurrentError("frmProjEntry.lblHyper_Click", LogOnly());
    }
}

// ---------------------------------------------------------------------------
// The History tab

void frmProjEntry::cboHistFilter_Click() {
    // The filter's text is passed on with one callback for each kind of row. The three loaders
    // below only add rows to the same list, so the fill is finished once, here, after they have
    // run.
    try {
        contrecord::LoadHistoryView(
            lvHistPane, cboHistFilter->currentText(), m_blnAllItems, [this] { LoadNotesCallsHistory(); },
            [this] { LoadToDoHistory(); }, [this] { LoadApptsHistory(); });
        lvHistPane->finishFill();
    } catch (...) {
        ReportCurrentError("frmProjEntry.cboHistFilter_Click", Apology("An un-known error occurred while loading the list!"));
    }
}

// Each of the three history loaders catches its own failure. One kind that cannot be read is
// logged under its own name and does not keep the other kinds out of the list.
void frmProjEntry::LoadNotesCallsHistory() {
    try {
        contrecord::AddNotesCallsRows(lvHistPane, contrecord::HistoryOwner::Project, m_lngShownID, !m_blnAllItems);
    } catch (...) {
        PartUnread("frmProjEntry.LoadNotesCallsHistory", LogOnly());
    }
}

void frmProjEntry::LoadToDoHistory() {
    try {
        // The flag is passed on negated, as in the loaders for notes and appointments. If its
        // meaning changes, all three calls have to change with it.
        contrecord::AddToDoRows(lvHistPane, contrecord::HistoryOwner::Project, m_lngShownID, !m_blnAllItems);
    } catch (...) {
        PartUnread("frmProjEntry.LoadToDoHistory", LogOnly());
    }
}

void frmProjEntry::LoadApptsHistory() {
    try {
        contrecord::AddApptRows(lvHistPane, contrecord::HistoryOwner::Project, m_lngShownID, !m_blnAllItems);
    } catch (...) {
        PartUnread("frmProjEntry.LoadApptsHistory", LogOnly());
    }
}

void frmProjEntry::cmdAddFile_Click() { MsgBox("Sorry, this feature is not available yet.", vbOKOnly, kAppTitle); }
