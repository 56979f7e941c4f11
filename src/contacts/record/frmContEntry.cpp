/*
 * Builds the window for one contact, reads the contact into it, and writes a profile box back when
 * it loses focus. The constructor creates the widgets; ShowRecord() checks that the contact can be
 * read before opening the window, and Form_Load() opens the tables and fills the panels in turn.
 * m_intEditIndex carries the edit state: Text1_Change() stores the number of the box being typed
 * in, and 999 means none. Text1_LostFocus() compares the box with its stored text and sends a
 * difference to the matching saver. Contact columns go through m_rsContact, while addresses,
 * phones and e-mails go to tables of their own.
 */
#include "contacts/lists/frmAddrDetail.h"
#include "contacts/lists/frmNameDetail.h"
#include "contacts/lists/frmSelectGrp.h"
#include "contacts/lists/frmSetJobTitle.h"
#include "contacts/lists/frmSetting.h"
#include "contacts/lists/frmUserFields.h"
#include "contacts/record/frmContEntry.h"

#include "contacts/lists/frmDelete.h"

#include <QCloseEvent>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QWheelEvent>
#include <functional>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>

#include "screens/screens.h"
#include "widgets/twips.h"
#include "contacts/record/ContHistory.h"
#include "contacts/record/ContProfileImage.h"
#include "contacts/record/ContSmsPane.h"
#include "contacts/record/modRecordParts.h"
#include "screens/screens.h"
#include "widgets/reportlist.h"
#include "foundation/modGeneral.h"
#include "widgets/lookups.h"
#include "widgets/namesbox.h"
#include "foundation/seams.h"

using namespace modGeneral;
using namespace modRecordParts;
using twips::px;

namespace {

// The hexadecimal notes hold the same colour with its bytes in blue, green, red order, while
// QColor takes red first: &H00F3F3ED gives red ED, green F3, blue F3.
const QColor kStripe(0xED, 0xF3, 0xF3);  // &H00F3F3ED
const QColor kPictureBack(0xB4, 0xCC, 0xCC);  // &H00CCCCB4
// The profile picture's buttons picPop(17) and picPop(18).
const char* const kPictureTips[2] = {
    "Remove profile image",
    "Add profile image JPG or BMP. 1 MB max. image file reccommended for fast display.",
};

// The record's lists; the panels fill them.
ReportList* panelList(QWidget* parent, const QStringList& columns, bool headerVisible) {
    // The parent owns the list, so nothing here deletes it. Lists created with headerVisible false
    // have heading labels of their own above them, such as lblRelPrjHdr for lvRelPrj, and would
    // otherwise show two headings.
    auto* l = new ReportList(parent);
    for (const QString& c : columns) l->addColumn(c, 1000);
    l->setHeaderHidden(!headerVisible);
    return l;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction (the designed window)

frmContEntry::frmContEntry(long key, QWidget* parent)
    : RecordWindowBase("frmContEntry", "Contact Information", key, parent) {
    // The order matters: buildPanes() raises its panes over the controls that exist by then and
    // finally raises picBanner, so the banner, the profile and the Info panels must already have
    // been created.
    buildBanner();
    buildProfile();
    buildInfoPanels();
    buildPanes();
    hostPanels();
    setPanelsContact(key);
    // The layout places the buttons from the right by their widths, so the row stays in order.
    finishBuilding(10, 470);
}

QColor frmContEntry::picGrdClr() const { return kStripe; }

void frmContEntry::buildBanner() {
    buildBannerStrip({kPersonBanner, 470, 375, 75, 0, 480, " Contacts :", 1080});
    auto* switcher = new SwitcherBox(picBanner);
    cboContList = switcher;
    cboContList->setObjectName("cboContList");
    cboContList->setEditable(true);
    // A combo box has a line edit only once it is editable, so this call and setCompleter() below
    // have to come after setEditable(true). Making the box editable also gives it a default
    // completer, which is why that is removed explicitly.
    switcher->watchEditor();
    // Reading the names is put off until the switcher is used. FillContactSwitcher() returns at
    // once unless LoadContactCombo() has marked the list as out of date.
    switcher->beforeUse = [this] { FillContactSwitcher(); };
    switcher->picked = [this](int index) { cboContList_Click(index); };
    cboContList->setInsertPolicy(QComboBox::NoInsert);
    // Completing typed text would read every name of the switcher's list.
    cboContList->setCompleter(nullptr);
    // Limits the drop-down to about 450 pixels whatever the font: a font height of 16 gives rows
    // of 20 and 450 / 20 = 22 visible items. qMax keeps the divisor at 1 or more.
    cboContList->setMaxVisibleItems(450 / qMax(1, cboContList->fontMetrics().height() + 4));
    cboContList->setStyleSheet("QComboBox { background: rgb(0,192,0); color: white; font-weight: bold; }");
    twips::place(cboContList, 1560, 50, 3180, 330);
    const char* calls[3] = {"Call Now", "Hang Up", "Mute Call"};
    const int callLeft[3] = {4920, 5880, 6820};
    for (int i = 0; i < 3; ++i) {
        SkypeCall[i] = button(picBanner, calls[i], callLeft[i], 20, 855, 450);
        SkypeCall[i]->setEnabled(false);
    }
    SkypeCallStatus = label(picBanner, QString(), 7800, 50, 3015, 350);
    tbsMain = buildRecordTabs({"Info", "Comments", "History", "SMS/Email"}, "2px 5px", 3795,
                              [this](int tab) { tbsMain_Click(tab); });
}

void frmContEntry::buildProfile() {
    PersonProfileStyle style;
    style.header = " Name Profile";
    style.panelLeft = 120;
    style.captionLeft = [](int box) { return box == 18 ? 0.0 : 15.0; };
    // Boxes 13 to 16 sit 5 twips further right than the usual column, and so do their buttons. Box
    // 14 gets 1395 and 3345, box 9 gets 1390 and 3340. Box 18 lies outside this range, so its box
    // stays at 1390, but its caption starts at 0 and its button at 3360.
    auto phoneOrMail = [](int box) { return box >= 13 && box <= 16; };
    style.boxLeft = [phoneOrMail](int box) { return phoneOrMail(box) ? 1395.0 : 1390.0; };
    style.buttonLeft = [phoneOrMail](int box) { return box == 18 ? 3360.0 : phoneOrMail(box) ? 3345.0 : 3340.0; };
    style.typedOnly = true;
    // Tab goes from box to box: on a delete button the blank of a typed number would press it.
    style.buttonsTakeFocus = false;
    style.jobListTop = 1785;
    style.table = "Contacts";
    style.addressTable = "CAddress";
    style.phoneTable = "CPhone";
    style.emailTable = "CEMail";
    style.smsTip = style.callTip = "Enter the number with its country prefix (a plus sign and the country code), "
                                   "without the leading 0";
    // The arrays and pointers passed here are filled by the shared builder, so Text1 holds no
    // boxes before this call and watchBoxes() must follow it. The address of m_blnFilling goes
    // along too; Text1_Change() tests that flag to tell filling from typing.
    buildPersonProfile(
        this, {picProfile, lblProfileHdr, Label1.data(), Text1.data(), picPop.data(), lstJobTitle}, &m_blnFilling, style,
        [this](int box) { Text1_Change(box); }, [this](int button) { picPop_Click(button); },
        [this](QListWidgetItem* item) { lstJobTitle_Click(item); });
    watchBoxes(Text1);
}

void frmContEntry::buildInfoPanels() {
    // Related projects and the profile picture, under the profile box.
    lblRelPrj = label(this, " Related Projects", 120, 6560, 3615, 240, kPersonTitleBack, true);
    cmdRelProj = button(this, "Add Related Project ...", 2000, 6560, 1700, 240);
    cmdRelProj->setEnabled(false);
    lblRelPrjHdr = label(this, " Project:", 120, 6800, 3615, 240, kPersonHeaderBack);
    lvRelPrj = panelList(this, {"Project", "Status"}, false);
    shpRelPrj = shape(this);
    lblProfileImageHdr = label(this, "Contact Profile Image", 120, 8000, 3615, 240, kPersonTitleBack, true);
    // The button number picks its tip by b - 17: button 17 is "-" with tip 0 (remove) and button
    // 18 is "+" with tip 1 (add). picPop_Click() relies on the same two numbers.
    for (int b : {17, 18}) {
        picPop[b] = button(this, b == 18 ? "+" : "-", 0, 0, 220, 220);
        picPop[b]->setObjectName(QString("picPop_%1").arg(b));
        picPop[b]->setToolTip(kPictureTips[b - 17]);
        picPop[b]->setEnabled(false);  // the profile picture comes with its own panel
        setBack(picPop[b], kPictureBack);
    }
    picScale = new QLabel(this);
    picScale->setObjectName("picScale");
    picScale->setAlignment(Qt::AlignCenter);
    twips::place(picScale, 120, 8240, 3615, 3615);

    // Note and call history; the new history item.
    lblHist = label(this, " Note && Call History", 3875, 600, 4000, 240, kPersonTitleBack, true);
    lblHist->setTextFormat(Qt::PlainText);
    // Replaces the doubled ampersand of the caption given above with a single one. The plain text
    // format is set first, so the ampersand is not taken as the start of markup.
    lblHist->setText(" Note & Call History");
    lvHist = panelList(this, {"Date", "Subject"}, true);
    shpHist = shape(this);
    lblNewHist = label(this, "New:", 8000, 600, 4000, 240, kPersonTitleBack, true);
    cmdHist = button(this, "Add To History", 0, 0, 1200, 240);
    cmdHist->setEnabled(false);
    optNType[0] = new QRadioButton("Note", this);
    optNType[1] = new QRadioButton("Call", this);
    // Radio buttons with the same parent exclude each other by default. Both belong to the window,
    // so choosing "Call" clears "Note", and a new item starts out as a note. Another radio button
    // put directly on this window would join the same group.
    optNType[0]->setChecked(true);
    for (int i = 0; i < 2; ++i) twips::place(optNType[i], 0, 0, 900, 240);
    txtNewNote = new QPlainTextEdit(this);
    txtNewNote->setObjectName("txtNewNote");
    // Makes Tab move on to the next control instead of putting a tab character into the note. The
    // comments box below is set the same way.
    txtNewNote->setTabChangesFocus(true);
    shpNewHist = shape(this);

    lblAppts = label(this, " Appointments", 0, 0, 100, 240, kPersonTitleBack, true);
    // The palette is changed on a copy and then set back, because palette() gives a constant
    // reference. Only the text colour differs; the title background given to label() is kept.
    QPalette ap = lblAppts->palette();
    ap.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lblAppts->setPalette(ap);
    cmdAppts = button(this, "New Appt ...", 0, 0, 1100, 240);
    cmdAppts->setEnabled(false);
    lvAppts = panelList(this, {"DateFrom", "DateTo", "TimeFrom", "TimeTo", "Subject"}, true);
    shpAppts = shape(this);

    lblRelCon = label(this, " Related Contacts", 0, 0, 100, 240, kPersonTitleBack, true);
    cmdRelCon = button(this, "Add  (new) Contact ...", 0, 0, 1800, 240);
    cmdRelConExisting = button(this, "Add (existing) Contact...", 0, 0, 1800, 240);
    const char* relHdr[4] = {" Name:", " Memo:", " Phone:", " E-Mail:"};
    for (int i = 0; i < 4; ++i) lblRelConHdr[i] = label(this, relHdr[i], 0, 0, 100, 240, kPersonHeaderBack);
    lvRelCon = panelList(this, {"Name", "Memo", "Phone", "E-Mail"}, false);
    shpRelCon = shape(this);

    lblUserDef = label(this, " User Defined Fields", 0, 0, 100, 240, kPersonTitleBack, true);
    cmdUserFld = button(this, "Add / Edit User Field ...", 0, 0, 1600, 240);
    cmdUserFld->setToolTip("Add a new or edit an existing User Defined Field");
    connect(cmdUserFld, &QPushButton::clicked, this, [this]() {
        // The handler runs from Qt's signal delivery, which exceptions must not pass through, so a
        // failure to open the dialog is caught and reported here.
        try {
            frmUserFields::Open(this);
        } catch (const std::exception& e) {
            ReportError("frmContEntry.cmdUserFld_Click", e,
                        Apology("An un-known error occurred while setting the User Defined Fields screen!"));
        }
    });
    lblUserDefHdr1 = label(this, " Field Name:", 0, 0, 100, 240, kPersonHeaderBack);
    lblUserDefHdr2 = label(this, " Field Value:", 0, 0, 100, 240, kPersonHeaderBack);
    lvUserDef = panelList(this, {"Field Name", "Field Value"}, false);
    lvUserDef->setStripeColor(kStripe);
    lvUserDef->setObjectName("lvUserDef");
    lvUserDef->setToolTip("Right click over the field to delete the User Defined contact Field");
    // The menu belongs to the right button, so releases of other buttons are ignored. The handler
    // gets the position in screen coordinates, as a popup menu needs, rounded from Qt's
    // floating-point value.
    onMouseRelease(lvUserDef, [this](QMouseEvent* me) {
        if (me->button() == Qt::RightButton) lvUserDef_MouseUp(me->globalPosition().toPoint());
    });
    mnuDelContFld = new QMenu(this);
    mnuDelContactFld = mnuDelContFld->addAction("Delete...");
    connect(mnuDelContactFld, &QAction::triggered, this, &frmContEntry::mnuDelContactFld_Click);
    shpUserDef = shape(this);

    lblToDo = label(this, " To Do", 0, 0, 100, 240, kPersonTitleBack, true);
    cmdToDo = button(this, "New To Do ...", 0, 0, 1100, 240);
    cmdToDo->setEnabled(false);
    lblToDoHdr = label(this, " Subject:", 0, 0, 100, 240, kPersonHeaderBack);
    lblToDoHdrDue = label(this, " Due:", 0, 0, 100, 240, kPersonHeaderBack);
    lvToDo = panelList(this, {"Subject", "Due Date", "Due Time"}, false);
    shpToDo = shape(this);
}

void frmContEntry::buildPanes() {
    // Comments
    picPane2 = new QWidget(this);
    picPane2->setObjectName("picPane2");
    setBack(picPane2, palette().color(QPalette::Window));
    lblCommentBanner = label(picPane2, "Free-Form Contact Comments", 225, 225, 6000, 315, kPersonTitleBack, true);
    txtComments = new QPlainTextEdit(picPane2);
    txtComments->setObjectName("txtComments");
    txtComments->setTabChangesFocus(true);
    txtComments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    {
        QPalette cp = txtComments->palette();
        cp.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xEA));
        txtComments->setPalette(cp);
    }
    // textChanged is also emitted when code sets the text, not just on typing. Filling the box
    // therefore raises this flag as well, and code that loads comments must clear it after setting
    // the text.
    connect(txtComments, &QPlainTextEdit::textChanged, this, [this]() { m_blnCommentsDirty = true; });
    lblMsg[0] = label(picPane2, "Type", 0, 0, 465, 240);
    lblMsg[1] = label(picPane2, " a comment of any length", 0, 0, 2000, 240);
    lblMsg[2] = label(picPane2, "in the box. It will be saved", 0, 0, 2500, 240);
    lblMsg[3] = label(picPane2, "automatically.", 0, 0, 2500, 240);
    picTimeSaver = new QWidget(picPane2);
    picTimeSaver->setObjectName("picTimeSaver");
    twips::place(picTimeSaver, 0, 3000, 2600, 2400);
    label(picTimeSaver, "Time - Saver", 0, 0, 2600, 240, kPersonTitleBack, true);
    label(picTimeSaver, "1. Highlight part of the text with your mouse.", 0, 300, 2600, 480)->setWordWrap(true);
    label(picTimeSaver, "2. Click on an action below to transform the selection.", 0, 800, 2600, 480)->setWordWrap(true);
    // The null entry leaves a gap in the numbering but not on the screen: the loop skips it before
    // top grows, so labels 0, 1, 3 and 4 stand at 1320, 1580, 1840 and 2100. lblHyper[2] gets no
    // label here, so a loop over the array has to allow for that.
    const char* links[5] = {"Save it as a To Do", "Send it as an E-mail", nullptr, "Save it as an Appt",
                            "Save it as a Note"};
    int top = 1320;
    for (int i = 0; i < 5; ++i) {
        if (!links[i]) continue;
        lblHyper[i] = label(picTimeSaver, links[i], 100, top, 2400, 240);
        lblHyper[i]->setEnabled(false);  // the time-saver comes with the message sending
        top += 260;
    }

    // History
    picPane3 = new QWidget(this);
    picPane3->setObjectName("picPane3");
    setBack(picPane3, palette().color(QPalette::Window));
    lblHistBanner = label(picPane3, "History -", 225, 225, 6000, 315, kPersonTitleBack, true);
    lblHistView = label(picPane3, "View :", 0, 0, 500, 240, kPersonTitleBack);
    cboHistFilter = new QComboBox(picPane3);
    cboHistFilter->setObjectName("cboHistFilter");
    twips::place(cboHistFilter, 0, 0, 2200, 300);
    cmdAddFile = button(picPane3, "Add A File ...", 0, 0, 1100, 240);
    cmdAddFile->hide();
    lblHistHdr1 = label(picPane3, " Date:", 0, 0, 100, 240, kPersonHeaderBack);
    lblHistHdr2 = label(picPane3, " Type:", 0, 0, 100, 240, kPersonHeaderBack);
    lblHistHdr3 = label(picPane3, " Subject / File:", 0, 0, 100, 240, kPersonHeaderBack);
    lvHistPane = panelList(picPane3, {"Date", "Type", "Subject"}, false);
    shpHistPane = shape(picPane3);

    // SMS/Email
    PicPane4 = new QWidget(this);
    PicPane4->setObjectName("PicPane4");
    setBack(PicPane4, palette().color(QPalette::Window));  // the SMS/Email pane goes in here

    // The panes start hidden and lie above the Info controls, so showing a pane covers them
    // without hiding each one. Widgets created on the window after this point would be stacked
    // over the panes.
    for (QWidget* p : {picPane2, picPane3, PicPane4}) {
        p->hide();
        p->raise();  // panes cover the Info controls
    }
    // Raised last so that the banner, with the switcher and the call buttons, stays above
    // whichever pane is shown.
    picBanner->raise();
}

// ---------------------------------------------------------------------------
// Opening, activation and closing

frmContEntry* frmContEntry::ShowRecord(long key, bool* gone) {
    // A contact that cannot be read ends here with null, before openRecord() is reached, so a
    // window already showing another contact keeps it. The caller can learn through gone whether
    // the contact no longer exists.
    if (!ReadBeforeOpening(key, gone)) return nullptr;
    return openRecord<frmContEntry>(key);
}

// Tests that the contact can be read and reports through gone, when given, whether it no longer
// exists. A false result alone does not mean that: key 0 raises "No current record" and is a
// failed read, while key 12 without a row in Contacts raises the gone error.
bool frmContEntry::ReadBeforeOpening(long key, bool* gone) {
    bool missing = false;
    const bool read = FirstRead("frmContEntry.Form_Load", [key] {
        // No contact has a key below 1: a list's row whose key could not be read gives
        // none. Which contact it is, is not known; it is not one that is gone.
        if (key <= 0) RaiseError(vberr::NoCurrentRecord, "No current record.");
        // Only the key is selected, since the question is whether the row exists. The values are
        // read later from the open table in LoadMainContactInfo().
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT ContID FROM Contacts WHERE ContID = ?", {qlonglong(key)});
        if (rs.eof()) linkedrows::raiseGone(linkedrows::Kind::Contact);
    }, &missing);
    if (gone) *gone = missing;
    // The record's own switcher lists it no more, and names again the contact shown.
    if (frmContEntry* shown = instance(); shown && missing) shown->LoadContactCombo();
    // After a failed read the window still shows its former contact, while the switcher may show
    // the name just picked. This puts the name back in step with the boxes, whether the contact is
    // gone or the read failed for another reason.
    if (frmContEntry* shown = instance(); shown && !read) shown->ShowOwnNameInSwitcher();
    return read;
}

// Fills the window for key. m_lngShownID must be set first, because LoadMainContactInfo() seeks
// the contact by it, and the tables must be open before the loaders run. The panels are given the
// key here again, as the constructor's key counts only for the first contact.
void frmContEntry::Form_Load(long key) {
    m_lngShownID = key;
    screens::registerShownRecord(screens::kCodeContactRecord, this, key);
    setPanelsContact(key);
    loadShowingStatus(" Loading Contact Information Screen", QColor(0, 0, 128), [this] {  // &H800000
        m_rsContact = g_dbLocal.openTable("Contacts");
        m_rsAttach = g_dbLocal.openTable("Attach");
        m_rsAddress = g_dbLocal.openTable("CAddress");
        m_rsPhone = g_dbLocal.openTable("CPhone");
        m_rsEMail = g_dbLocal.openTable("CEMail");
        m_rsComments = g_dbLocal.openTable("CComments");
        m_rsSMSHistory = g_dbLocal.openTable("SMSHistory");
        m_blnLoaded = true;
        // Clearing first keeps a second load from listing the views twice. Adding items to an
        // empty combo box selects the first one, so the index is set back to -1; Form_Activate()
        // then asks for the "All Items" view.
        cboHistFilter->clear();
        cboHistFilter->addItems({"All Items", "Notes & Calls", "Documents", "To Do's", "E-mails", "Appointments",
                                 "Invoices", "Bills"});
        cboHistFilter->setCurrentIndex(-1);
        // The contact's own row comes before everything else. If it is gone, the error leaves this
        // function at once and none of the loaders below runs for a missing contact.
        LoadMainContactInfo();
        recordRead();
        // This costs no read: it only marks the switcher's list as out of date, to be filled when
        // the switcher is next used.
        LoadContactCombo();
        LoadAddressInfo();
        LoadPhoneInfo();
        LoadEmailInfo();
        LoadRelatedProjects();
        LoadContactHistory();
        LoadToDoInfo();
        LoadApptsInfo();
        LoadRelContactInfo();
        LoadUserDefInfo();
        LoadJobTitles();
        LoadComments();
        LoadProfileImage();
        LoadActiveSMSTemplates();
        LoadSMSHistory();
        showAsRecordScreen(screens::kCodeContactRecord, {lvAppts, lvHist, lvHistPane, lvRelCon, lvRelPrj, lvToDo, lvUserDef});
        if (m_smsPane) m_smsPane->ShowSkypeStatus();
        if (m_smsPane) m_smsPane->LvSMSPane->setGridLines(g_blnGridLines);
    });
}

void frmContEntry::Form_Activate() {
    try {
        // The switcher lists the "Default" contacts, so only such a contact puts its name there on
        // activation. For another setting the text is left as it is.
        if (boxText(17) == "Default") cboContList->setEditText(boxText(1));
        m_history->showView("All Items");
        // 999 matches no box number and stands for "no box is being edited".
        m_intEditIndex = 999;
        Label1[5]->setToolTip("number  streetname\r\ncity , state  zipcode\r\ncountry");
    } catch (const std::exception& e) {
        LogErrors("frmContEntry.Form_Activate", ErrNumber(e), ErrDescription(e));
    }
}

// Without a history part there is no typed note, so the answer is false. The two functions below
// use m_history without this test and need it to exist.
bool frmContEntry::noteTyped() const { return m_history && !m_history->newNoteText().isEmpty(); }
bool frmContEntry::postTypedNote() { return m_history->PostNewHistoryItem(); }
void frmContEntry::noteAdded() { m_history->noteAdded(); }

void frmContEntry::closeRecordTables() {
    // These are the seven tables Form_Load() opens. A table added there has to be added here too,
    // or it stays open.
    closeTables({&m_rsContact, &m_rsAttach, &m_rsAddress, &m_rsPhone, &m_rsEMail, &m_rsComments, &m_rsSMSHistory});
}

// ---------------------------------------------------------------------------
// Profile boxes

// ---- RecordWindow ----------------------------------------------------------

void frmContEntry::ShowInRecordList(const QString& shownName) { cboContList->setCurrentText(shownName); }

// Makes the box for one address kind editable. The kind must match the spelling in the map;
// another one, such as "Billing", changes nothing. Enabled and read-only are separate states in
// Qt, so both are set, and each cast takes effect only for the widget type the box really has.
void frmContEntry::UnlockAddressBox(const QString& addrType) {
    static const QMap<QString, int> boxes = {{"Home", 5}, {"Work", 6}, {"Bill To", 7}, {"Ship To", 8}};
    const auto it = boxes.constFind(addrType);
    if (it == boxes.constEnd()) return;
    QWidget* box = Text1[*it];
    box->setEnabled(true);
    if (auto* le = qobject_cast<QLineEdit*>(box)) le->setReadOnly(false);
    if (auto* pe = qobject_cast<QPlainTextEdit*>(box)) pe->setReadOnly(false);
}

QString frmContEntry::JobTitleText() const { return boxText(4); }

void frmContEntry::SelectJobTitle(const QString& title) {
    const auto hits = lstJobTitle->findItems(title, Qt::MatchExactly);
    // A title that is not in the list clears the current row, so an earlier title does not stay
    // marked. With duplicates the first match is taken.
    lstJobTitle->setCurrentItem(hits.isEmpty() ? nullptr : hits.first());
}

bool frmContEntry::boxKeyPressed(int index, QKeyEvent* key) {
    // The numbers are the boxes that may be locked: 0 name, 2 group, 5 to 8 addresses, 17 setting.
    // The other boxes are not covered by this check.
    return refuseTypingIntoLocked(index, key, {0, 2, 5, 6, 7, 8, 17});
}

void frmContEntry::Text1_Change(int index) {
    // Text put in by code while m_blnFilling is set is not an edit, so the index does not move.
    // Without the test, loading a contact would look like typing in the last box filled.
    if (!m_blnFilling) m_intEditIndex = index;
}

// Saves the box just left if its text differs from the stored one. The new text goes into
// m_strNewText and the row mode into m_lngRowMode, members that have to be set before the savers
// are called. After an exception the text is not marked as stored and m_intEditIndex keeps its
// value.
void frmContEntry::Text1_LostFocus(int index) {
    try {
        m_strNewText = boxText(index);
        const QString stored = storedText(index);
        if (m_strNewText == stored) {
            m_intEditIndex = 999;
            return;
        }
        // The mode depends on what was stored, not on what was typed: an empty box that now holds
        // a number gives 0, while a stored number that was changed or cleared gives 2.
        const long mode = stored.isEmpty() ? 0 : 2;
        bool keepIndex = false;
        bool saved = false;
        // For the single columns of the contact row, an emptied box is not saved. The index then
        // stays on that box instead of going to 999, so it still counts as being edited. Phones,
        // e-mails and addresses do not pass through here; for them an empty text reaches the
        // saver.
        auto single = [&](bool (frmContEntry::*saver)()) {
            if (m_strNewText.isEmpty()) keepIndex = true;
            else saved = (this->*saver)();
        };
        switch (index) {
        case 0: single(&frmContEntry::EditContactName); break;
        // The shown name and the group are not written from here. saved stays false, so the boxes
        // are not marked as stored, and the index is still reset.
        case 1: case 2: break;
        case 3: single(&frmContEntry::EditCompName); break;
        case 4: single(&frmContEntry::EditJobTitle); break;
        case 17: single(&frmContEntry::EditSetting); break;
        // ParseStrAddr() has to run on the new text before each EditAddress() call, which is given
        // the box and the address kind but not the text. Home is the only kind that passes true as
        // the last argument.
        case 5: ParseStrAddr(m_strNewText); m_lngRowMode = mode; saved = EditAddress(5, "Home", "EditHomeAddress", "the Home address", true); break;
        case 6: ParseStrAddr(m_strNewText); m_lngRowMode = mode; saved = EditAddress(6, "Work", "EditWorkAddress", "the Work address", false); break;
        case 7: ParseStrAddr(m_strNewText); m_lngRowMode = mode; saved = EditAddress(7, "Bill To", "EditBillingAddress", "the Billing address", false); break;
        case 8: ParseStrAddr(m_strNewText); m_lngRowMode = mode; saved = EditAddress(8, "Ship To", "EditShippingAddress", "the Shipping address", false); break;
        // A row is named by table and kind together: "Work" means box 10 in CPhone but box 15 in
        // CEMail, and "Other" means box 12 or 16. A changed kind text would no longer match rows
        // already stored under the old one.
        case 9: m_lngRowMode = mode; saved = EditChildRow("CPhone", "PhoneNum", "Home", 9, "EditHomePhone", "the Home Phone"); break;
        case 10: m_lngRowMode = mode; saved = EditChildRow("CPhone", "PhoneNum", "Work", 10, "EditWorkPhone", "the Work Phone"); break;
        case 11: m_lngRowMode = mode; saved = EditChildRow("CPhone", "PhoneNum", "Mobile", 11, "EditMobilePhone", "the Mobile Phone"); break;
        case 12: m_lngRowMode = mode; saved = EditChildRow("CPhone", "PhoneNum", "Other", 12, "EditOtherPhone", "the SMS Mobile Phone"); break;
        case 13: m_lngRowMode = mode; saved = EditChildRow("CPhone", "PhoneNum", "Fax", 13, "EditFaxPhone", "the Fax Phone"); break;
        case 18: m_lngRowMode = mode; saved = EditChildRow("CPhone", "PhoneNum", "Skype", 18, "EditSkypeVoiceCall", "the Skype voice Call Phone"); break;
        case 14: m_lngRowMode = mode; saved = EditChildRow("CEMail", "Email", "Personal", 14, "EditPersonalEmail", "the Personal E-Mail"); break;
        case 15: m_lngRowMode = mode; saved = EditChildRow("CEMail", "Email", "Work", 15, "EditWorkEmail", "the Work E-Mail"); break;
        case 16: m_lngRowMode = mode; saved = EditChildRow("CEMail", "Email", "Other", 16, "EditOtherEmail", "the Other E-Mail"); break;
        default: break;
        }
        // The text saved is what the file now holds for the box (the Home address shows it reloaded).
        if (saved) boxStored(index);
        // Reached after a failed save too, since the savers report their errors and return false.
        // Only an emptied single-column box keeps its index.
        if (!keepIndex) m_intEditIndex = 999;
    } catch (const std::exception& e) {
        LogErrors("frmContEntry.Text1_LostFocus", ErrNumber(e), ErrDescription(e));
    }
}

// Writes one box into one column of the row m_rsContact stands on. There is no seek here: the
// position comes from LoadMainContactInfo(), so code that moves this recordset must bring it back
// before an edit. On failure the pending edit is dropped, so the next save does not start inside a
// half-finished one, and false keeps Text1_LostFocus() from marking the text as stored.
bool frmContEntry::EditContactRow(const QString& column, int box, const QString& source, const QString& failText) {
    try {
        m_rsContact.edit();
        m_rsContact.set(column, boxText(box));
        m_rsContact.update();
        return true;
    } catch (const std::exception& e) {
        m_rsContact.abandonEdit();
        ReportSaveError("frmContEntry." + source, e, failText);
        return false;
    }
}

bool frmContEntry::EditContactName() {
    return EditContactRow("FullName", 0, "EditContactName", "An un-known error occurred editing the Contact Name!");
}
bool frmContEntry::EditCompName() {
    return EditContactRow("CompName", 3, "EditCompName", "An un-known error occurred while editing the Company Name!");
}
bool frmContEntry::EditJobTitle() {
    return EditContactRow("JobTitle", 4, "EditJobTitle", "An un-known error occurred while editing the Job Title!");
}
bool frmContEntry::EditSetting() {
    return EditContactRow("Setting", 17, "EditSetting", "An un-known error occurred while editing the Contact Setting!");
}

// Offers the click to the shared row buttons first, handing them this window's dialogs and delete
// functions as callbacks. Only a button they do not take goes on to the picture. Button numbers
// are not box numbers throughout: button 17 removes the picture, while box 17 is the setting.
void frmContEntry::picPop_Click(int index) {
    try {
        PersonButtonActions act;
        act.nameDialog = [this] { frmNameDetail::Open(this); };
        act.groupDialog = [this] { frmSelectGrp::Open(this); };
        act.settingDialog = [this] { frmSetting::Open(this); };
        act.addressDialog = [this](const char* kind) { frmAddrDetail::Open(this, kind); };
        act.deleteEMails = [this](const char* kind) { DeleteEMails(kind); };
        act.deletePhones = [this](const char* kind) { DeletePhoneNums(kind); };
        if (PersonRowButton(index, Text1.data(), lstJobTitle, act)) return;
        if (index == 17) m_picture->RemoveImage_Click();
        else if (index == 18) m_picture->AddImage_Click();
    } catch (const std::exception& e) {
        ReportError("frmContEntry.picPop_Click", e, Apology("An un-known error occurred!"));
    }
}

// ---------------------------------------------------------------------------
// The contact row and the switcher

void frmContEntry::LoadMainContactInfo() {
    // Read whole before a box changes: a refused read leaves the boxes as they were.
    m_rsContact.setIndex("PrimaryKey");
    // Seek searches the index chosen just before, so the primary key has to be set first. The row
    // found also stays current for the later edits in EditContactRow().
    m_rsContact.seek("=", qlonglong(m_lngShownID));
    if (m_rsContact.noMatch()) linkedrows::raiseGone(linkedrows::Kind::Contact);
    QString texts[5];
    const char* const columns[5] = {"FullName", "ShownName", "Group", "CompName", "JobTitle"};
    // The position in columns is also the box number: "FullName" goes to box 0 and "JobTitle" to
    // box 4. A null column becomes an empty text, so no value of the previous contact stays in
    // these five boxes.
    for (int i = 0; i < 5; ++i) texts[i] = m_rsContact.isNull(columns[i]) ? QString() : m_rsContact.text(columns[i]);
    const QString type = m_rsContact.isNull("CTYPE") ? QString() : m_rsContact.text("CTYPE");
    const bool hasSetting = !m_rsContact.isNull("Setting");
    const QString setting = hasSetting ? m_rsContact.text("Setting") : QString();
    for (int i = 0; i < 5; ++i) setBoxText(i, texts[i]);
    // Type "I" opens the company box and type "C" the name box. Another type, or an empty one,
    // leaves both locks as they were.
    if (type == "I") setBoxLocked(3, false);
    if (type == "C") setBoxLocked(0, false);
    // Unlike the five columns above, a null setting does not empty its box; the text already there
    // stays.
    if (hasSetting) setBoxText(17, setting);
}

// Reloads the contact row on its own, with readPart() handling a failure for the six boxes named.
// Form_Load() calls LoadMainContactInfo() directly instead, so that there an error stops the whole
// load.
void frmContEntry::LoadMainInfo() {
    readPart("frmContEntry.LoadMainContactInfo", {box(0), box(1), box(2), box(3), box(4), box(17)}, [this] {
        LoadMainContactInfo();
    });
}

// The list is read when the switcher is first used after this (see SwitcherBox).
void frmContEntry::LoadContactCombo() {
    m_blnSwitcherStale = true;
}

// The "Default" contacts by name, read as they are shown (widgets/namesbox.h).
void frmContEntry::FillContactSwitcher() {
    if (!m_blnSwitcherStale) return;
    // Cleared before the fill, so a second use of the switcher during the fill does not start
    // another one. The list is then not read again until LoadContactCombo() is called.
    m_blnSwitcherStale = false;
    // The text is kept aside because filling the list and setting the index to -1 both can change
    // the editor. Putting it back last preserves what was shown or typed, with no row selected.
    const QString shown = cboContList->currentText();
    namesbox::fill(cboContList, namesbox::Kind::DefaultContacts, "frmContEntry.LoadContactCombo");
    cboContList->setCurrentIndex(-1);
    cboContList->setEditText(shown);
}

void frmContEntry::ShowOwnNameInSwitcher() {
    // The switcher lists the "Default" contacts: another one is named by none of its rows.
    cboContList->setCurrentIndex(-1);
    // The index is reset first, as changing it rewrites the editor's text. A contact with another
    // setting leaves the switcher empty instead of showing a name its list does not hold.
    cboContList->setEditText(boxText(17) == "Default" ? boxText(1) : QString());
}

// ---------------------------------------------------------------------------
// Job titles

void frmContEntry::LoadJobTitles() {
    readPart("frmContEntry.LoadJobTitles", {lstJobTitle}, [this] {
        // The titles are read before the list is cleared, so a failed read leaves the old rows in
        // place.
        const QStringList titles = PickListWords(g_dbLocal, "TITLE");
        lstJobTitle->clear();
        // lstJobTitle_Click() recognises this row by its exact text, so both places must change
        // together. The blank row after it is an ordinary choice and puts a single space into the
        // job title box.
        lstJobTitle->addItem("<Add Field...>");
        lstJobTitle->addItem(" ");
        lstJobTitle->addItems(titles);
    });
}

// Puts the chosen title into box 4, or opens the job title dialog for the "<Add Field...>" row.
// The list is hidden before either step, so it does not cover the box or the dialog, and once more
// on an error, which may come before the first hide.
void frmContEntry::lstJobTitle_Click(QListWidgetItem* item) {
    try {
        if (!item) return;
        if (item->text() != "<Add Field...>") {
            lstJobTitle->hide();
            pickIntoBox(4, item->text());
        } else {
            lstJobTitle->hide();
            frmSetJobTitle::Open(this);
        }
    } catch (const std::exception& e) {
        lstJobTitle->hide();
        LogErrors("frmContEntry.lstJobTitle_Click", ErrNumber(e), ErrDescription(e));
    }
}

