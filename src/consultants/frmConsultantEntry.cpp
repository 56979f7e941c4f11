/*
 * Builds the consultant record window, fills it from the database and saves a profile box when the
 * focus leaves it. Form_Load sets the shown key that the loaders read, then loads the consultant's
 * own row first and the panes after it. Typing marks a box through Text1_Change; Text1_LostFocus
 * compares the box with its stored text and sends a difference to the fitting edit method. Buttons
 * open dialogs, mostly by name through the screens registry, and callbacks registered at load
 * refresh the panes afterwards.
 */
#include "consultants/frmConsultantEntry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QAbstractItemView>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "consultants/consultantrows.h"
#include "widgets/pagedlist.h"
#include "consultants/modConsultants.h"
#include "foundation/vberror.h"
#include "widgets/listclick.h"
#include "contacts/lists/frmAddrDetail.h"
#include "contacts/record/modRecordParts.h"
#include "widgets/twips.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "widgets/winutil.h"
#include "screens/screens.h"

using namespace modGeneral;
using namespace modRecordParts;
using twips::px;

namespace {

ReportList* panelList(QWidget* parent, const char* name, const QStringList& columns, bool headerVisible) {
    auto* l = new ReportList(parent);
    l->setObjectName(name);
    for (const QString& c : columns) l->addColumn(c, 1000);
    l->setHeaderHidden(!headerVisible);
    l->setStripeColor(kStripeContacts);
    return l;
}

// The long-list counterpart of panelList: the model decides the number of columns, and the header
// is shown or hidden through the table's own header view.
ConsultantListView* longList(QWidget* parent, const char* name, ConsultantRowsModel* rows, bool headerVisible) {
    auto* l = new ConsultantListView(rows, parent);
    l->setObjectName(name);
    for (int c = 0; c < rows->columnCount(); ++c) l->setColumnWidthTwips(c, 1000);
    l->horizontalHeader()->setVisible(headerVisible);
    l->setStripeColor(kStripeContacts);
    return l;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

frmConsultantEntry::frmConsultantEntry(QWidget* parent)
    : RecordWindowBase("frmConsultantEntry", "Consultant Information", 0, parent) {
    // The banner comes first because buildPanes raises it above the panes at its end.
    buildBanner();
    buildProfile();
    buildPanes();
    finishBuilding(10, 470);
}

QColor frmConsultantEntry::picGrdClr() const { return kStripeContacts; }

void frmConsultantEntry::buildBanner() {
    buildBannerStrip({kPersonBanner, 470, 375, 75, 0, 480, " Consultants :", 1230});
    lblBanner->setFont(bannerFont());
    auto* switcher = new SwitcherBox(picBanner);
    cboContList = switcher;
    cboContList->setObjectName("cboContList");
    // Editable so that the window can show a name that is not selected in the list; NoInsert keeps
    // typed text from becoming an item.
    cboContList->setEditable(true);
    cboContList->setInsertPolicy(QComboBox::NoInsert);
    cboContList->setStyleSheet("QComboBox { background: rgb(0,192,0); color: white; font-weight: bold; }");
    cboContList->setFont(bannerFont());
    // Where a wider face pushes it right, it keeps its drawn right end before the call buttons.
    placeAfterCaption(lblBanner, cboContList, 1710, 50, 3180, 330, 1710 + 3180);
    switcher->picked = [this](int index) { cboContList_Click(index); };
    const char* calls[3] = {"Call Now", "Hang Up", "Mute Call"};
    const int callLeft[3] = {5070, 6030, 6970};
    for (int i = 0; i < 3; ++i) {
        SkypeCall[i] = button(picBanner, calls[i], callLeft[i], 20, 855, 450);
        SkypeCall[i]->setObjectName(QString("SkypeCall_%1").arg(i));
        connect(SkypeCall[i], &QPushButton::clicked, this, [this, i] { SkypeCall_Click(i); });
    }
    SkypeCallStatus = label(picBanner, QString(), 7950, 50, 3015, 350);
    SkypeCallStatus->setObjectName("SkypeCallStatus");
    SkypeCallStatus->setFrameShape(QFrame::Box);
    SkypeCallStatus->setStyleSheet("color: white;");
}

void frmConsultantEntry::buildProfile() {
    PersonProfileStyle style;
    style.header = " Consultants Profile";
    // The consultant's SMS row has its own caption.
    style.caption = [](const PersonRow& r) { return QString::fromLatin1(r.index == 12 ? "Skype: MobileSMS" : r.caption); };
    style.buttonsTakeFocus = false;
    style.table = "Consultants";
    style.addressTable = "CAddressConsult";
    style.phoneTable = "CPhoneConsult";
    style.emailTable = "CEmailConsult";
    style.smsTip = "The mobile number for SMS: the country prefix with a plus sign and no leading 0, "
                   "for example +61 412 345 678";
    style.callTip = "Any phone can be called this way: the number with its country prefix and area code, "
                    "without the leading 0, for example +61 2 9876 5432";
    // The builder receives the member arrays and the address of m_blnFilling, so it works on this
    // window's own boxes, and the flag it is given is the one Text1_Change tests.
    buildPersonProfile(
        this, {picProfile, lblProfileHdr, Label1.data(), Text1.data(), picPop.data(), lstJobTitle}, &m_blnFilling, style,
        [this](int box) { Text1_Change(box); }, [this](int button) { picPop_Click(button); },
        [this](QListWidgetItem* item) { lstJobTitle_Click(item); });
    watchBoxes(Text1);
}

void frmConsultantEntry::buildPanes() {
    // The weekly schedule, under the profile.
    ConsSchedHdr = label(this, "Consultants Schedule", 75, 6610, 3605, 240, kPersonTitleBack, true);
    ConsSchedHdr->setObjectName("ConsSchedHdr");
    lvConsSchedule = new ReportList(this);
    lvConsSchedule->setObjectName("lvConsSchedule");
    lvConsSchedule->addColumn("Day", 1440);
    lvConsSchedule->addColumn("Start", 1080);
    lvConsSchedule->addColumn("End", 1080);
    lvConsSchedule->setGridLines(false);
    // The three columns fill the drawn width but for the list's frame: the two
    // pixels they reach under it are no reason for a scroll bar, which would
    // cover Sunday.
    lvConsSchedule->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    twips::place(lvConsSchedule, 75, 6850, 3605, 1800);
    // Mouse events of a scrolling view arrive at its viewport, not at the list itself, so the
    // filter goes there. The same holds for lvRelCon and lvUserDef below.
    lvConsSchedule->viewport()->installEventFilter(this);

    lblHist = label(this, " Note & Call History", 3875, 600, 4000, 240, kPersonTitleBack, true);
    lvHist = panelList(this, "lvHist", {"Date", "Subject"}, false);
    lvHist->setIconSize(QSize(12, 12));
    lvHist->setIndentation(0);
    shpHist = shape(this);
    lblNewHist = label(this, "New:", 8000, 600, 4000, 240, kPersonTitleBack, true);
    cmdHist = button(this, "Add To History", 0, 0, 1140, 240);
    cmdHist->setObjectName("cmdHist");
    for (int i = 0; i < 2; ++i) {
        optNType[i] = new QRadioButton(i == 0 ? "Note" : "Call", this);
        optNType[i]->setObjectName(QString("optNType_%1").arg(i));
        twips::place(optNType[i], 0, 0, 915, 240);
        connect(optNType[i], &QRadioButton::clicked, this, [this, i] { optNType_Click(i); });
    }
    // setChecked does not emit clicked, so optNType_Click does not run here; Form_Load sets the
    // matching note type "N" itself.
    optNType[0]->setChecked(true);
    txtNewNote = new QPlainTextEdit(this);
    txtNewNote->setObjectName("txtNewNote");
    txtNewNote->setTabChangesFocus(true);
    {
        QPalette np = txtNewNote->palette();
        np.setColor(QPalette::Base, QColor(255, 255, 234));
        txtNewNote->setPalette(np);
    }
    shpNewHist = shape(this);
    connect(cmdHist, &QPushButton::clicked, this, &frmConsultantEntry::cmdHist_Click);

    lblAppts = label(this, " Consultants Appointments", 0, 0, 100, 240, kPersonTitleBack, true);
    cmdAppts = button(this, "New Appt ...", 0, 0, 1065, 240);
    cmdAppts->setObjectName("cmdAppts");
    auto* apptRows = new ConsultantRowsModel({"DateFrom", "DateTo", "TimeFrom", "TimeTo", "Contact Name", "Subject"},
                                             [this](const QVector<qlonglong>& keys) { return apptCells(keys); });
    // A typed name finds the next appointment with a contact of that name, by the database.
    apptRows->setTypedCondition([](const QString& prefix, QVariantList* params) {
        // The name is looked up in Contacts and tied to the appointments by the contact key:
        // prefixCondition gives the test on ShownName, and the subquery turns the contacts found
        // into a condition on fkContID.
        return "fkContID IN (SELECT ContID FROM Contacts WHERE " + paged::prefixCondition("ShownName", prefix, params) +
               ")";
    });
    lvAppts = longList(this, "lvAppts", apptRows, true);
    shpAppts = shape(this);
    connect(cmdAppts, &QPushButton::clicked, this, &frmConsultantEntry::cmdAppts_Click);

    lblRelCon = label(this, " Linked Contacts", 0, 0, 100, 240, kPersonTitleBack, true);
    lblRelCon->setToolTip("Linked existing contacts for the current consultant");
    cmdRelCon = button(this, "Link a Contact ...", 0, 0, 1665, 240);
    cmdRelCon->setObjectName("cmdRelCon");
    cmdRelCon->setToolTip("Link an existing contact to the current consultant.");
    const char* relHdr[4] = {" Name:", " Memo:", " Phone:", " E-mail:"};
    for (int i = 0; i < 4; ++i) {
        lblRelConHdr[i] = label(this, relHdr[i], 0, 0, 100, 240, kPersonHeaderBack, true);
    }
    const QString relTip = "Left click to display the Contact. Right click to edit the Contact memo.";
    lblRelConHdr[1]->setToolTip(relTip);
    // Here the shown name is a column of the list's source, so naming that column is enough and no
    // typed condition is set.
    lvRelCon = longList(this, "lvRelCon",
                        new ConsultantRowsModel({"Name", "Memo", "Phone", "E-Mail"},
                                                [this](const QVector<qlonglong>& keys) { return linkCells(keys); },
                                                QStringLiteral("r.SubConsultShowName")),
                        false);
    lvRelCon->setToolTip(relTip);
    lvRelCon->viewport()->installEventFilter(this);
    shpRelCon = shape(this);
    connect(cmdRelCon, &QPushButton::clicked, this, &frmConsultantEntry::cmdRelCon_Click);

    lblUserDef = label(this, " User Defined Consultant Fields", 0, 0, 100, 240, kPersonTitleBack, true);
    cmdUserFld = button(this, "Add User Field ...", 0, 0, 1290, 240);
    cmdUserFld->setObjectName("cmdUserFld");
    cmdUserFld->setToolTip("Add new or Edit existing consultant user defined field.");
    lblUserDefHdr1 = label(this, " Field Name:", 0, 0, 100, 240, kPersonHeaderBack, true);
    lblUserDefHdr2 = label(this, " Field Value:", 0, 0, 100, 240, kPersonHeaderBack, true);
    lvUserDef = panelList(this, "lvUserDef", {"Field Name", "Field Value"}, false);
    lvUserDef->setToolTip(
        "Right click on user defined field to DELETE it. To EDIT, click on the Add User Field button.");
    lvUserDef->viewport()->installEventFilter(this);
    shpUserDef = shape(this);
    connect(cmdUserFld, &QPushButton::clicked, this, &frmConsultantEntry::cmdUserFld_Click);

    lblToDo = label(this, " To Do", 0, 0, 100, 240, kPersonTitleBack, true);
    cmdToDo = button(this, "New To Do ...", 0, 0, 1065, 240);
    cmdToDo->setObjectName("cmdToDo");
    lblToDoHdr = label(this, " Subject:", 0, 0, 100, 240, kPersonHeaderBack, true);
    lblToDoHdrDue = label(this, "   Due:", 0, 0, 100, 240, kPersonHeaderBack, true);
    lvToDo = panelList(this, "lvToDo", {"Subject", "Due Date", "Due Time"}, false);
    shpToDo = shape(this);
    connect(cmdToDo, &QPushButton::clicked, this, &frmConsultantEntry::cmdToDo_Click);

    for (QPushButton* b : {cmdHist, cmdAppts, cmdRelCon, cmdUserFld, cmdToDo}) {
        QFont f = b->font();
        // A point and a half smaller, but not below 7: 9 becomes 7.5, and 8 becomes 7 rather than
        // 6.5. A font sized in pixels reports -1 and also ends at 7.
        f.setPointSizeF(qMax(7.0, f.pointSizeF() - 1.5));
        b->setFont(f);
    }
    connect(lvHist, &ReportList::rowClicked, this, [this](const QString&) { lvHist_Click(); });
    connect(lvAppts, &ConsultantListView::rowClicked, this, [this](const QString&) { lvAppts_Click(); });
    connect(lvToDo, &ReportList::rowClicked, this, [this](const QString&) { lvToDo_Click(); });
    // rowClicked covers clicks on rows; these add the blank area, so that a click there reaches
    // the same handler.
    listclick::OnBlankClick(lvHist, [this] { lvHist_Click(); });
    listclick::OnBlankClick(lvAppts, [this] { lvAppts_Click(); });
    listclick::OnBlankClick(lvToDo, [this] { lvToDo_Click(); });
    // Child widgets created later lie above earlier ones, so the banner is brought back to the top
    // once the panes exist.
    picBanner->raise();
}

// A button whose window is not part of the program yet stays disabled.
void frmConsultantEntry::enableDialogButtons() {
    picPop[0]->setEnabled(screens::hasRecordOpener(screens::kNameDetailConsultant));
    picPop[1]->setEnabled(screens::hasRecordOpener(screens::kSelectGrpConsultant));
    picPop[7]->setEnabled(screens::hasRecordOpener(screens::kSettingConsultant));
    cmdUserFld->setEnabled(screens::hasRecordOpener(screens::kConsUserFields));
    // Linking needs both searches; one of them alone leaves the button disabled.
    cmdRelCon->setEnabled(screens::hasLinkSearch(screens::kNewLinkConsultant) &&
                          screens::hasLinkSearch(screens::kNameSrchConsultResult));
    cmdToDo->setEnabled(screens::hasNewItemOpener(screens::kToDoConsultants));
    cmdAppts->setEnabled(screens::hasNewItemOpener(screens::kAppt));
}

// ---------------------------------------------------------------------------
// Opening, activation and closing

frmConsultantEntry* frmConsultantEntry::ShowRecord(long key) { return openRecord<frmConsultantEntry>(key); }

void frmConsultantEntry::Form_Load(long key) {
    // Set before anything is loaded, because the loaders take the record from m_lngShownID and not
    // from a parameter.
    m_lngShownID = key;
    screens::registerShownRecord(screens::kCodeConsultantRecord, this, key);
    loadShowingStatus(" Loading Consultant Information Screen", QColor(0, 0, 128), [this] {
        m_blnLoaded = true;
        m_strNoteType = "N";
        // Called directly, not through LoadMainInfo: an unreadable or deleted consultant raises
        // here and ends the load before any pane is read, and recordRead is reached only when the
        // row came.
        LoadMainConsultantInfo();
        recordRead();
        LoadConsultantCombo();
        LoadRelConsultInfo();
        LoadApptsInfo();
        LoadUserDefInfo();
        LoadToDoInfo();
        LoadHistory();
        LoadJobTitles();
        LoadAddressInfo();
        LoadPhoneInfo();
        LoadEmailInfo();
        // The schedule runs last: its failure ends the load.
        LoadConsultantSchedule();
        // Only the ReportList panes go into this call; the two ConsultantListViews are of another
        // type and get their grid lines just below.
        showAsRecordScreen(screens::kCodeConsultantRecord, {lvHist, lvToDo, lvUserDef});
        lvAppts->setGridLines(g_blnGridLines);
        lvRelCon->setGridLines(g_blnGridLines);
        enableDialogButtons();
        // The dialogs reload this record when they close (the appointment dialog
        // while this is the active screen, the consultant to-do and note dialogs always).
        reloadAfterDialogs(
            screens::kCodeConsultantRecord, [this] { LoadToDoInfo(); }, [this] { LoadHistory(); },
            [this] { LoadApptsInfo(); });
        SetDropDownHeight(cboContList, 450);
    });
}

void frmConsultantEntry::Form_Activate() {
    try {
        // With any other setting the switcher's text stays as it is, unlike in
        // ShowOwnNameInSwitcher, which empties it.
        if (boxText(17) == "Default") cboContList->setEditText(boxText(1));
        // 999 lies past the box indexes handled here (0 to 18) and means that no box is being
        // edited.
        m_intEditIndex = 999;
    } catch (...) {
        ReportCurrentError("frmConsultantEntry.Form_Activate", LogOnly());
    }
}

// ---------------------------------------------------------------------------
// The consultant row and the switcher

void frmConsultantEntry::LoadMainInfo() {
    // The list names the six boxes that LoadMainConsultantInfo fills; a box added there belongs
    // here too.
    readPart("frmConsultantEntry.LoadMainConsultantInfo", boxes({0, 1, 2, 3, 4, 17}),
             [this] { LoadMainConsultantInfo(); });
}

// A consultant that could not be read, or that no row has (another program deleted it),
// raises: the load ends there, and a reload leaves the boxes as they were.
void frmConsultantEntry::LoadMainConsultantInfo() {
    // The whole profile is read before the first box is written, so a read that raises cannot
    // leave the boxes half changed.
    const modConsultants::Profile p = modConsultants::LoadProfile(g_dbLocal, m_lngShownID);
    setBoxText(0, p.fullName);
    setBoxText(1, p.shownName);
    setBoxText(2, p.group);
    setBoxText(4, p.jobTitle);
    setBoxText(17, p.setting);
    setBoxText(3, p.compName);
}

void frmConsultantEntry::LoadConsultantCombo() {
    const QString shown = cboContList->currentText();
    // Held to the end of the method, so that neither the rebuilding nor the restored text sends
    // signals as if the user had picked a name.
    QSignalBlocker block(cboContList);
    cboContList->clear();
    try {
        // Read after clear(): when this raises, the list stays empty, but the text is still
        // restored below.
        const QVector<modConsultants::NamedKey> names = modConsultants::DefaultConsultants(g_dbLocal);
        // A consultant without a shown name has nothing to list: it is left out, the rest still come.
        for (const auto& n : names) cboContList->addItem(n.shownName, qlonglong(n.key));
    } catch (...) {
        PartUnread("frmConsultantEntry.LoadConsultantCombo", LogOnly());
    }
    // Adding items to an empty combo selects the first one. Dropping that selection also empties
    // the edit field, so the saved text has to go back after it, not before.
    cboContList->setCurrentIndex(-1);
    cboContList->setEditText(shown);
}

void frmConsultantEntry::ShowOwnNameInSwitcher() {
    cboContList->setCurrentIndex(-1);
    // The list is filled from DefaultConsultants, so a consultant with another setting gets an
    // empty switcher.
    cboContList->setEditText(boxText(17) == "Default" ? boxText(1) : QString());
}

void frmConsultantEntry::cboContList_Click(int index) {
    try {
        if (index < 0) return;
        const long key = long(cboContList->itemData(index).toLongLong());
        (void)screens::openWithKey(screens::kSwtConsultantLoad, key);
    } catch (...) {
        ReportCurrentError("frmConsultantEntry.cboContList_Click",
                           Apology("An un-known error occurred while loading the Contact List!"));
    }
}

void frmConsultantEntry::ShowInRecordList(const QString& shownName) { cboContList->setEditText(shownName); }

// ---------------------------------------------------------------------------
// Profile boxes

void frmConsultantEntry::UnlockAddressBox(const QString& addrType) {
    // The order matches boxes 5 to 8: "Bill To" is at 2 and unlocks box 7. An unknown kind gives
    // -1 and unlocks nothing.
    static const QStringList kinds = {"Home", "Work", "Bill To", "Ship To"};
    const int k = kinds.indexOf(addrType);
    if (k >= 0) setBoxLocked(5 + k, false);
}

bool frmConsultantEntry::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        // Copied out of the event now, because the event no longer exists when a queued call runs.
        const auto button = static_cast<QMouseEvent*>(event)->button();
        if (lvUserDef && watched == lvUserDef->viewport()) {
            // Runs at once, before the list itself sees the release, unlike the two queued cases
            // below.
            lvUserDef_MouseUp(button);
            return false;
        }
        if (lvRelCon && watched == lvRelCon->viewport()) {
            // Let the list take the click's selection first.
            QMetaObject::invokeMethod(this, [this, button] { lvRelCon_MouseUp(button); }, Qt::QueuedConnection);
            return false;
        }
        if (lvConsSchedule && watched == lvConsSchedule->viewport()) {
            // Queued on this window: the call runs after the list has dealt with the click, and Qt
            // drops it if the window is destroyed first.
            QMetaObject::invokeMethod(this, [this] { lvConsSchedule_MouseUp(); }, Qt::QueuedConnection);
            return false;
        }
    }
    return RecordWindowBase::eventFilter(watched, event);
}

bool frmConsultantEntry::boxKeyPressed(int index, QKeyEvent* key) {
    // These are the full name (0), the group (2), the four addresses (5 to 8) and the setting
    // (17), kinds of value that picPop_Click has dialogs for. UnlockAddressBox can open an address
    // box for typing.
    return refuseTypingIntoLocked(index, key, {0, 2, 5, 6, 7, 8, 17});
}

void frmConsultantEntry::Text1_Change(int index) {
    // Text the program writes while m_blnFilling is set does not count as an edit.
    if (!m_blnFilling) m_intEditIndex = index;
}

void frmConsultantEntry::Text1_LostFocus(int index) {
    try {
        const QString newText = boxText(index);
        const QString stored = storedText(index);
        // The stored text, not the edit mark, decides whether to save: a box typed into and put
        // back to its old value writes nothing.
        if (newText == stored) {
            m_intEditIndex = 999;
            return;
        }
        // Tells the address and child-value edits whether the box had a stored value: 0 without
        // one, 2 with one. The consultant's own columns are written without it.
        const long mode = stored.isEmpty() ? 0 : 2;
        bool saved = false;
        switch (index) {
        // The consultant's own columns are not saved empty: an emptied name, company, job title or
        // setting leaves saved false. The boxes further down have no such test, so clearing one of
        // them does reach its edit method.
        case 0: if (!newText.isEmpty()) saved = EditContactName(); break;
        case 3: if (!newText.isEmpty()) saved = EditCompName(); break;
        case 4: if (!newText.isEmpty()) saved = EditJobTitle(); break;
        case 17: if (!newText.isEmpty()) saved = EditSetting(); break;
        case 5: case 6: case 7: case 8:
            // The text is parsed before the edit, as EditAddress is given only the box index and
            // the mode.
            ParseStrAddr(newText);
            saved = EditAddress(index, mode);
            break;
        case 9: case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 18:
            saved = EditChildValue(index, mode);
            break;
        default: break;
        }
        // Only after a successful write: a box whose save failed still differs from its stored
        // text and is tried again the next time it loses the focus.
        if (saved) boxStored(index);
        m_intEditIndex = 999;
    } catch (...) {
        ReportCurrentError("frmConsultantEntry.Text1_LostFocus", LogOnly());
    }
}

// Writes one of the consultant's own columns from its box; a failure leaves the row as it was.
bool frmConsultantEntry::EditConsultantRow(modConsultants::Column column, int box, const QString& source,
                                           const QString& failText) {
    // SetColumn returns a Failure, so a true result means that the write did not succeed. The
    // error is reported here, and the callers only pass the false on.
    if (const modConsultants::Failure err = modConsultants::SetColumn(g_dbLocal, m_lngShownID, column, boxText(box))) {
        ReportSaveError("frmConsultantEntry." + source, *err, failText);
        return false;
    }
    return true;
}

bool frmConsultantEntry::EditContactName() {
    // This method and the three below differ only in column, box and texts. The box index must be
    // the one LoadMainConsultantInfo fills from the same column, or the text would land in the
    // wrong place.
    return EditConsultantRow(modConsultants::Column::FullName, 0, "EditContactName",
                      "An un-known error occurred editing the Consultant Name!");
}
bool frmConsultantEntry::EditCompName() {
    return EditConsultantRow(modConsultants::Column::CompName, 3, "EditCompName",
                      "An un-known error occurred while editing the Company Name!");
}
bool frmConsultantEntry::EditJobTitle() {
    return EditConsultantRow(modConsultants::Column::JobTitle, 4, "EditJobTitle",
                      "An un-known error occurred while editing the Consultant Job Title!");
}
bool frmConsultantEntry::EditSetting() {
    return EditConsultantRow(modConsultants::Column::Setting, 17, "EditSetting",
                      "An un-known error occurred while editing the Consultant Setting!");
}

void frmConsultantEntry::picPop_Click(int index) {
    try {
        // PersonRowButton gets the button's index together with these callbacks and picks what to
        // run. The name, group and setting dialogs go through the screens registry, while the
        // address dialog is opened directly for the consultant side.
        PersonButtonActions act;
        act.nameDialog = [this] { (void)screens::openForRecord(screens::kNameDetailConsultant, this); };
        act.groupDialog = [this] { (void)screens::openForRecord(screens::kSelectGrpConsultant, this); };
        act.settingDialog = [this] { (void)screens::openForRecord(screens::kSettingConsultant, this); };
        act.addressDialog = [this](const char* kind) { frmAddrDetail::Open(this, frmAddrDetail::kConsultantSide, kind); };
        act.deleteEMails = [this](const char* kind) { DeleteEMails(kind); };
        act.deletePhones = [this](const char* kind) { DeletePhoneNums(kind); };
        PersonRowButton(index, Text1.data(), lstJobTitle, act);
    } catch (...) {
        ReportCurrentError("frmConsultantEntry.picPop_Click", Apology("An un-known error occurred!"));
    }
}

// ---------------------------------------------------------------------------
// Job titles

void frmConsultantEntry::LoadJobTitles() {
    readPart("frmConsultantEntry.LoadJobTitles", {lstJobTitle}, [this] {
        // Read before the list is cleared, so a failed read leaves the old titles in place.
        const QStringList titles = modConsultants::JobTitles(g_dbLocal);
        lstJobTitle->clear();
        // lstJobTitle_Click compares with this exact text to open the dialog, so both must change
        // together.
        lstJobTitle->addItem("<Add Field...>");
        // A space, not an empty text: Text1_LostFocus passes over an empty job title.
        lstJobTitle->addItem(" ");
        lstJobTitle->addItems(titles);
    });
}

void frmConsultantEntry::lstJobTitle_Click(QListWidgetItem* item) {
    try {
        if (!item) return;
        // Hidden first, so that the list does not stay open while the title is stored or the
        // dialog comes up.
        lstJobTitle->hide();
        if (item->text() != "<Add Field...>") {
            TakeNewJobTitle(item->text());
        } else {
            (void)screens::openForRecord(screens::kSetJobTitleConsultant, this);
        }
    } catch (...) {
        lstJobTitle->hide();
        ReportCurrentError("frmConsultantEntry.lstJobTitle_Click", LogOnly());
    }
}

QString frmConsultantEntry::JobTitleText() const { return boxText(4); }

void frmConsultantEntry::SelectJobTitle(const QString& title) {
    const auto hits = lstJobTitle->findItems(title, Qt::MatchExactly);
    // Without an exact match no title is left current.
    lstJobTitle->setCurrentItem(hits.isEmpty() ? nullptr : hits.first());
}

// A title picked from the list or just added through its dialog is stored at
// once, as leaving the box would: leaving another box first would otherwise lose it.
void frmConsultantEntry::TakeNewJobTitle(const QString& title) {
    pickIntoBox(4, title);
    // The pick is already dealt with, so no box counts as being edited afterwards.
    m_intEditIndex = 999;
}
