// The project record window: construction, opening and closing, the project
// switcher and the profile boxes with their pickers.
#include "projects/frmProjEntry.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QWheelEvent>

#include "contacts/lists/frmSetting.h"
#include "contacts/record/modRecordParts.h"
#include "widgets/twips.h"
#include "widgets/columnfit.h"
#include "foundation/modGeneral.h"
#include "widgets/lookups.h"
#include "widgets/namesbox.h"
#include "foundation/seams.h"
#include "foundation/vbformat.h"
#include "widgets/winutil.h"
#include "projects/frmSetProjStatus.h"
#include "projects/modProjects.h"
#include "screens/screens.h"

using namespace modGeneral;
using namespace modRecordParts;
using twips::px;

namespace {


// VbColor takes blue, green, red from high to low byte, so 0x80 is rgb(128,0,0), the same dark red
// as the switcher's style sheet.
const QColor kBanner(VbColor(0x00000080));        // the project screens' colour
const QColor kPanelBack(VbColor(0x00B0C0D6));     // profile panel, frames
const QColor kCaptionBack(VbColor(0x00EDF0F3));
const QColor kCaptionText(VbColor(0x00696969));
const QColor kPopPressed(VbColor(0x00808080));


// The picture buttons of the profile: a small calendar or list mark on white.
QIcon popIcon(int index) {
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kBanner, 1.2));
    // The index is the picture button's number, not the box's: 2 and 3 are the dates, 4 is the
    // setting, and 0 and 1 get the down triangle of a list.
    if (index == 2 || index == 3) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 2.5, 9, 8));
        p.fillRect(QRectF(1.5, 2.5, 9, 2.5), kBanner);
        p.drawPoint(QPointF(4, 7));
        p.drawPoint(QPointF(7, 7));
    } else if (index == 4) {
        p.setBrush(kBanner);
        p.drawEllipse(QRectF(2, 2, 8, 8));
    } else {
        p.setBrush(kBanner);
        QPolygonF tri;
        tri << QPointF(2, 4) << QPointF(10, 4) << QPointF(6, 9);
        p.drawPolygon(tri);
    }
    // Painting has to end before the pixmap is handed to the icon.
    p.end();
    QIcon icon;
    icon.addPixmap(pm, QIcon::Normal);
    // Giving the same picture for the disabled state keeps Qt from making a greyed one.
    icon.addPixmap(pm, QIcon::Disabled);
    return icon;
}

// One line of the profile panel. The box value indexes Text1 and Label1, while pop indexes picPop
// and kPopTips; the two numberings differ. Positions are in twips inside picProfile, and maxLen is
// the limit set on the box.
struct ProfileRow {
    int box;
    const char* caption;
    int top;
    int pop;     // picture button, -1 none
    int popLeft;
    int maxLen;
};
// The rows stand in screen order, not box order: the setting is box 6 but comes third. A box
// without a row here would get no caption and no edit field, leaving its Text1 entry unset for the
// code that reads all boxes.
const ProfileRow kRows[frmProjEntry::kBoxes] = {
    {0, "Name", 255, -1, 0, 255},
    {1, "Status", 510, 0, 3335, 100},
    {6, "Setting", 765, 4, 3340, 100},
    {2, "Project Type", 1020, 1, 3335, 100},
    {3, "Start Date", 1275, 2, 3340, 25},
    {4, "End Date", 1530, 3, 3340, 25},
    {5, "Budget", 1785, -1, 0, 15},
};
// Indexed by picture button, in the same order as the cases of picPop_Click.
const char* kPopTips[5] = {
    "Select a Status setting for this Project",
    "Modify the Type setting for this Project",
    "Modify the Start Date of this Project",
    "Modify the End Date of this Project",
    "Modify the setting attribute of this record",
};

// A date box's text back to a date: the boxes are locked and only ever hold the stored
// form ("dd mmm yyyy"), which no workstation setting can change.
QDate boxDate(const QString& text) {
    // The C locale reads English month names whatever the workstation uses. A text this form does
    // not fit goes to the general parser, and one that neither can read gives an invalid date,
    // which the callers test for.
    const QDate d = QLocale::c().toDate(text.trimmed(), "d MMM yyyy");
    if (d.isValid()) return d;
    bool ok = false;
    const QDateTime dt = dao::parseDateText(text, &ok);
    return ok ? dt.date() : QDate();
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

frmProjEntry::frmProjEntry(QWidget* parent) : RecordWindowBase("frmProjEntry", "Projects", 0, parent) {
    m_blnBoxTips = false;
    // The order matters: buildProfile creates the boxes that watchBoxes receives, and the panel
    // buttons must exist before the loop below changes their font.
    buildBanner();
    buildProfile();
    watchBoxes(Text1);
    buildInfoPanels();
    buildPanes();
    wirePanels();
    // The panels' buttons share their section's title strip: a smaller face keeps both readable.
    for (QPushButton* b : {cmdRelCon, cmdHist, cmdAppts, cmdUserFld}) {
        QFont f = b->font();
        f.setPointSizeF(f.pointSizeF() * 0.8);
        b->setFont(f);
        b->setStyleSheet("QPushButton { padding: 0px 3px; }");
    }
    finishBuilding(8, 465);
}

void frmProjEntry::buildBanner() {
    buildBannerStrip({kBanner, 465, 12000, 15, 5, 420, " Project Record :", 1620, 270});
    {
        QPixmap pm(24, 24);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(255, 214, 102));
        p.setPen(QPen(Qt::white, 1));
        p.drawRoundedRect(QRectF(2, 6, 20, 14), 2, 2);
        p.drawRect(QRectF(2, 4, 8, 3));
        p.end();
        Image1->setPixmap(pm);
        Image1->setAlignment(Qt::AlignCenter);
    }
    lblBanner->setFont(bannerFont());
    auto* switcher = new SwitcherBox(picBanner);
    cboProjList = switcher;
    cboProjList->setObjectName("cboProjList");
    // An editable box can show a text that belongs to no list item. FillProjectSwitcher and
    // ShowOwnNameInSwitcher rely on this when they set the text with the current index at -1.
    cboProjList->setEditable(true);
    cboProjList->setInsertPolicy(QComboBox::NoInsert);
    cboProjList->setCompleter(nullptr);
    cboProjList->lineEdit()->setReadOnly(true);  // typing does nothing: only a pick from the list acts
    switcher->beforeUse = [this] { FillProjectSwitcher(); };
    switcher->picked = [this](int index) { cboProjList_Click(index); };
    cboProjList->setStyleSheet("QComboBox { background: rgb(128,0,0); color: white; font-weight: bold; }"
                               "QComboBox QAbstractItemView { background: white; color: black; }");
    placeAfterCaption(lblBanner, cboProjList, 2100, 50, 4740, 330);
    tbsMain = buildRecordTabs({"Info", "Comments", "History"}, "2px 6px", 2565, [this](int tab) { tbsMain_Click(tab); });
    // Where this platform's face needs more, the tabs keep their captions whole.
    const double tabsWidth = qMax(2565.0, 15.0 * tbsMain->sizeHint().width());
    twips::place(tbsMain, 12000 - tabsWidth, 150, tabsWidth, 315);
}

// Makes a caption and an edit box for each row of kRows, with a picture button where the row names
// one, and then the pick lists and calendars. Those start hidden; picPop_Click shows them and
// their click handlers hide them again.
void frmProjEntry::buildProfile() {
    picProfile = new QWidget(this);
    picProfile->setObjectName("picProfile");
    setBack(picProfile, kPanelBack);
    twips::place(picProfile, 75, 600, 3605, 3420);
    lblProfileHdr = label(picProfile, " Project Profile", 0, 0, 3605, 240, QColor(), true);
    for (const ProfileRow& r : kRows) {
        const int i = r.box;
        Label1[i] = label(picProfile, r.caption, 15, r.top, 1365, 240, kCaptionBack);
        QPalette lp = Label1[i]->palette();
        lp.setColor(QPalette::WindowText, kCaptionText);
        Label1[i]->setPalette(lp);
        auto* le = new QLineEdit(picProfile);
        le->setObjectName(QString("Text1_%1").arg(i));
        le->setFrame(false);
        columnfit::limit(le, r.maxLen);
        // Only the budget is typed. The status, type, dates and setting are changed through their
        // picture buttons, and the name cannot be changed in this panel.
        le->setReadOnly(i != Budget);
        Text1[i] = le;
        // A box with a picture button ends where the button begins.
        const double boxWidth = r.pop >= 0 ? r.popLeft - 1390 - 15 : 2190;
        // For the status row the width is 3335 - 1390 - 15 = 1930, so the box ends at 3320, one
        // pixel short of its button.
        twips::place(le, 1390, r.top, boxWidth, 240);
        if (r.pop >= 0) {
            const int b = r.pop;
            auto* pb = new QPushButton(picProfile);
            pb->setObjectName(QString("picPop_%1").arg(b));
            pb->setToolTip(kPopTips[b]);
            pb->setIcon(popIcon(b));
            pb->setIconSize(QSize(12, 12));
            // The button never takes the focus itself; picPop_Click gives it to the box the button
            // belongs to.
            pb->setFocusPolicy(Qt::NoFocus);
            pb->setStyleSheet("QPushButton { border: none; padding: 0px; }");
            setBack(pb, Qt::white);
            twips::place(pb, r.popLeft, r.top, 220, 220);
            connect(pb, &QPushButton::pressed, this, [pb] { setBack(pb, kPopPressed); });
            connect(pb, &QPushButton::released, this, [pb] { setBack(pb, Qt::white); });
            connect(pb, &QPushButton::clicked, this, [this, b] { picPop_Click(b); });
            picPop[b] = pb;
        }
        // Qt sends textEdited for the user's typing but not for setText, so loading or picking a
        // value does not mark the box as being edited.
        connect(le, &QLineEdit::textEdited, this, [this, i] {
            if (!m_blnFilling) m_intEditIndex = i;
        });
    }
    // Covers the panel below the last row, which ends at 1785 + 240 = 2025. It is created before
    // the pick lists, so they lie above it when they open.
    shpFiller = label(picProfile, QString(), 15, 2040, 3570, 1370, Qt::white);

    auto pickList = [this](const char* name) {
        auto* l = new QListWidget(picProfile);
        l->setObjectName(name);
        QPalette p = l->palette();
        p.setColor(QPalette::Text, kCaptionText);
        l->setPalette(p);
        l->hide();
        return l;
    };
    lstStatus = pickList("lstStatus");
    lstPrjType = pickList("lstPrjType");
    // Each list opens directly under its box: the row's top plus one row step of 255.
    twips::place(lstStatus, 1390, 510 + 255, 2190, 1980);
    twips::place(lstPrjType, 1390, 1020 + 255, 2190, 1785);
    connect(lstStatus, &QListWidget::itemClicked, this, &frmProjEntry::lstStatus_Click);
    connect(lstPrjType, &QListWidget::itemClicked, this, &frmProjEntry::lstPrjType_Click);

    auto calendar = [this](const char* name, int top) {
        auto* c = new QCalendarWidget(this);
        c->setObjectName(name);
        c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        c->setGridVisible(false);
        modGeneral::SettleCalendarHeading(c);
        const QSize hint = c->sizeHint();
        // The calendars belong to the window rather than the panel, so they can open beside it, at
        // its right edge of 75 + 3605 = 3680. The size is a minimum that grows with the hint: 250
        // pixels wide gives 3750 twips instead of 2925.
        twips::place(c, 75 + 3605, top, qMax(2925.0, 15.0 * hint.width()), qMax(2310.0, 15.0 * hint.height()));
        c->hide();
        return c;
    };
    mnvStart = calendar("mnvStart", 1605);
    mnvEnd = calendar("mnvEnd", 1865);
    connect(mnvStart, &QCalendarWidget::clicked, this, &frmProjEntry::mnvStart_DateClick);
    connect(mnvEnd, &QCalendarWidget::clicked, this, &frmProjEntry::mnvEnd_DateClick);
}

// ---------------------------------------------------------------------------
// Opening, activation and closing

frmProjEntry* frmProjEntry::ShowRecord(long key) { return openRecord<frmProjEntry>(key); }

void frmProjEntry::Form_Load(long key) {
    loadShowingStatus(" Loading Project Information Screen", kBanner, [this, key] {
        // The key comes first because the reads below take the project from m_lngShownID, not from
        // the parameter.
        m_lngShownID = key;
        screens::registerShownRecord(screens::kCodeProjectRecord, this, key);
        m_blnLoaded = true;
        m_strNoteType = "N";
        mnvStart->setSelectedDate(Date());
        mnvEnd->setSelectedDate(Date());
        cboHistFilter->clear();
        cboHistFilter->addItems({"All Items", "Notes & Calls", "Documents", "To Do's", "E-mails", "Appointments"});
        // No filter is chosen yet; Form_Activate selects "All Items" and runs the filter's
        // handler.
        cboHistFilter->setCurrentIndex(-1);
        LoadProjectCombo();
        // Called directly and not through LoadMainInfo, so that a project that is gone raises out
        // of this step and none of the later parts are read for it.
        LoadMainProjectInfo();
        recordRead();
        LoadProjectHistory();
        LoadToDoInfo();
        LoadApptsInfo();
        LoadRelContactInfo();
        LoadUserDefInfo();
        LoadStatusItems();
        LoadPrjTypeItems();
        LoadComments();
        showAsRecordScreen(screens::kCodeProjectRecord, {lvAppts, lvHist, lvHistPane, lvRelCon, lvToDo, lvUserDef});
    });
}

void frmProjEntry::Form_Activate() {
    try {
        // The switcher lists only "Default" projects, so a project with another setting does not
        // put its name there.
        if (boxText(Setting) == "Default") cboProjList->setEditText(boxText(Name));
        const int all = cboHistFilter->findText("All Items");
        // Each run sets the filter back to "All Items" and then calls the handler itself, so the
        // history is handled even when the index was already the same.
        cboHistFilter->setCurrentIndex(all);
        cboHistFilter_Click();
    } catch (...) {
        ReportCurrentError("frmProjEntry.Form_Activate", LogOnly());
    }
}

// ---------------------------------------------------------------------------
// The switcher

// The list is read when the switcher is first used after this (see SwitcherBox).
void frmProjEntry::LoadProjectCombo() { m_blnSwitcherStale = true; }

// The "Default" projects by name, read as they are shown (widgets/namesbox.h).
void frmProjEntry::FillProjectSwitcher() {
    // LoadProjectCombo only raises this flag, so opening a record costs no read of the project
    // names. It is cleared before the fill, and further uses return here until it is raised again.
    if (!m_blnSwitcherStale) return;
    m_blnSwitcherStale = false;
    // Filling the list can change the text in the line, so the text is kept and put back with no
    // item current. Otherwise a project the user did not pick could appear as the shown one.
    const QString shown = cboProjList->currentText();
    namesbox::fill(cboProjList, namesbox::Kind::DefaultProjects, "frmProjEntry.LoadProjectCombo");
    cboProjList->setCurrentIndex(-1);
    cboProjList->setEditText(shown);
}

void frmProjEntry::ShowOwnNameInSwitcher() {
    cboProjList->setCurrentIndex(-1);
    // A project whose setting is not "Default" is not in the list, so the line is emptied instead
    // of naming it.
    cboProjList->setEditText(boxText(Setting) == "Default" ? boxText(Name) : QString());
}

void frmProjEntry::cboProjList_Click(int index) {
    try {
        const QVariant id = cboProjList->itemData(index, Qt::UserRole);
        // An index of -1 or an item without a key is not a project, so no confirmation opens.
        if (index < 0 || !id.isValid()) return;
        // The switch-project confirmation loads the picked project on OK.
        (void)screens::openWithKey(screens::kSwtProject, long(id.toLongLong()));
    } catch (...) {
        ReportCurrentError("frmProjEntry.cboProjList_Click",
                           Apology("An un-known error occurred while loading the Project information!"));
    }
}

// ---------------------------------------------------------------------------
// The profile

void frmProjEntry::LoadMainInfo() {
    readPart("frmProjEntry.LoadMainProjectInfo", QList<QWidget*>(Text1.begin(), Text1.end()),
             [this] { LoadMainProjectInfo(); });
}

// A project that could not be read raises, and one no row has (another program deleted
// it) is gone: the load ends there, and a reload leaves the boxes as they were.
void frmProjEntry::LoadMainProjectInfo() {
    const std::optional<modProjects::Project> p = modProjects::Load(g_dbLocal, m_lngShownID);
    // This call has to raise, because p is dereferenced below. No box has been touched at this
    // point, which is what leaves the old texts in place.
    if (!p) linkedrows::raiseGone(linkedrows::Kind::Project);
    // The boxes are about to hold stored values, so none counts as being edited any more.
    m_intEditIndex = -1;
    auto showDate = [](const QVariant& v) { return v.isNull() ? QString() : vb::Format(v, "dd mmm yyyy"); };
    setBoxText(Name, p->name);
    setBoxText(Status, p->status);
    setBoxText(Setting, p->setting);
    setBoxText(PrjType, p->type);
    setBoxText(StartDate, showDate(p->start));
    setBoxText(EndDate, showDate(p->end));
    setBoxText(Budget, p->budget);
}

bool frmProjEntry::eventFilter(QObject* watched, QEvent* event) {
    // Widgets carrying a "hyperIndex" property act as links. The release of any mouse button on
    // them is consumed here, but only the left one on an enabled widget runs lblHyper_Click.
    if (event->type() == QEvent::MouseButtonRelease && watched->property("hyperIndex").isValid()) {
        auto* l = qobject_cast<QWidget*>(watched);
        if (l && l->isEnabled() && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            lblHyper_Click(watched->property("hyperIndex").toInt());
        return true;
    }
    return RecordWindowBase::eventFilter(watched, event);
}

// Writes one box to its column when its text differs from the stored text. Each case calls the
// edit method of its column, which reports its own failure and returns false.
void frmProjEntry::Text1_LostFocus(int index) {
    try {
        if (index == m_intEditIndex) m_intEditIndex = -1;
        const QString text = boxText(index);
        // Letter case counts; an emptied box is not written.
        if (text == storedText(index) || text.isEmpty()) return;
        bool saved = false;
        switch (index) {
        case Status: saved = EditProjectStatus(); break;
        case PrjType: saved = EditProjectType(); break;
        case StartDate: saved = EditStartDate(); break;
        case EndDate: saved = EditEndDate(); break;
        case Budget: saved = EditBudget(); break;
        case Setting: saved = EditSetting(); break;
        default: break;  // the name is not changed here
        }
        // The stored text moves on only after a successful write. After a failure the box still
        // differs from it, so the next call for this box tries again.
        if (saved) boxStored(index);
    } catch (...) {
        ReportCurrentError("frmProjEntry.Text1_LostFocus", LogOnly());
    }
}

// A project whose row is gone (or was never found) fails every edit with its message.
bool frmProjEntry::EditProjectColumn(modProjects::Column column, const QVariant& value, const QString& source,
                                     const QString& what) {
    // SetColumn returns its failure instead of raising it, and an empty one means the value was
    // written. The source goes into the logged name and the other word into the message, as in
    // "updating the Project Status record!".
    const modProjects::Failure failed = modProjects::SetColumn(g_dbLocal, m_lngShownID, column, value);
    if (failed)
        ReportSaveError("frmProjEntry." + source, *failed,
                        "An un-known error occurred while updating the Project " + what + " record!");
    return !failed;
}

bool frmProjEntry::EditProjectStatus() {
    return EditProjectColumn(modProjects::Column::Status, boxText(Status), "EditProjectStatus", "Status");
}
bool frmProjEntry::EditProjectType() {
    return EditProjectColumn(modProjects::Column::PrjType, boxText(PrjType), "EditProjectType", "Type");
}
bool frmProjEntry::EditBudget() { return EditProjectColumn(modProjects::Column::Budget, boxText(Budget), "EditBudget", "Budget"); }
bool frmProjEntry::EditSetting() {
    return EditProjectColumn(modProjects::Column::Setting, boxText(Setting), "EditSetting", "Setting");
}

bool frmProjEntry::EditStartDate() {
    const QDate d = pickedDate(StartDate);
    // When no date can be made of the box, its text is passed on as it stands instead of a null
    // date, so a value that cannot be read does not silently clear the column.
    return EditProjectColumn(modProjects::Column::StartDate, d.isValid() ? QVariant(d) : QVariant(boxText(StartDate)),
                      "EditStartDate", "Start Date");
}

// The date picked for a date box while it still shows the picked date, else the box's text read as a date.
QDate frmProjEntry::pickedDate(int box) const {
    // Picked dates stay in the map, so the text kept with them decides whether they still apply.
    // After picking 5 March 2024 the box shows "05 Mar 2024" and the picked date is used; if a
    // reload then shows "07 Apr 2024", the texts differ and the box is read instead.
    const auto picked = m_pickedDates.constFind(box);
    if (picked != m_pickedDates.constEnd() && picked->first == boxText(box)) return picked->second;
    return boxDate(boxText(box));
}

bool frmProjEntry::EditEndDate() {
    const QDate d = pickedDate(EndDate);
    return EditProjectColumn(modProjects::Column::EndDate, d.isValid() ? QVariant(d) : QVariant(boxText(EndDate)),
                      "EditEndDate", "End Date");
}

void frmProjEntry::picPop_Click(int index) {
    try {
        auto focusBox = [this](int box) {
            // The box gets the focus before its list, calendar or dialog opens, so a value chosen
            // there arrives in the box that was entered.
            Text1[box]->setFocus(Qt::OtherFocusReason);
            if (!Text1[box]->hasFocus()) boxEntered(box);  // a window not yet shown takes no focus
        };
        auto toggle = [](QWidget* w) {
            // A second click on the same button closes the list or calendar again. Raising it puts
            // it above sibling widgets that would cover it.
            w->setVisible(!w->isVisible());
            if (w->isVisible()) w->raise();
        };
        switch (index) {
        case 0: focusBox(Status); toggle(lstStatus); break;
        case 1: focusBox(PrjType); toggle(lstPrjType); break;
        case 2: focusBox(StartDate); toggle(mnvStart); break;
        case 3: focusBox(EndDate); toggle(mnvEnd); break;
        case 4: focusBox(Setting); frmSetting::Open(this); break;
        default: break;
        }
    } catch (...) {
        ReportCurrentError("frmProjEntry.picPop_Click", LogOnly());
    }
}

void frmProjEntry::loadPickList(QListWidget* list, const QString& kind, const QString& source) {
    readPart("frmProjEntry." + source, {list}, [list, kind] {
        // The words are read before the list is cleared, so a failed read leaves the earlier
        // entries in place.
        const QStringList words = PickListWords(g_dbLocal, kind);
        list->clear();
        // The click handlers recognise this row by its exact text, so a change here has to be made
        // in lstStatus_Click and lstPrjType_Click too.
        list->addItem("<Add Field...>");
        // This row holds one space and not an empty text, because Text1_LostFocus does not write
        // an empty box.
        list->addItem(" ");
        list->addItems(words);
    });
}

void frmProjEntry::LoadStatusItems() { loadPickList(lstStatus, "PSTAT", "LoadStatusItems"); }
void frmProjEntry::LoadPrjTypeItems() { loadPickList(lstPrjType, "PTYPE", "LoadPrjTypeItems"); }

void frmProjEntry::lstStatus_Click(QListWidgetItem* item) {
    try {
        if (!item) return;
        // Hidden before anything else happens, so the list does not stay open over the panel while
        // the dialog for a new word is up.
        lstStatus->hide();
        if (item->text() != "<Add Field...>") {
            pickIntoBox(Status, item->text());
        } else {
            Text1[Status]->setFocus(Qt::OtherFocusReason);
            frmSetProjStatus::Open(this);
        }
    } catch (...) {
        // An error may come before the list was hidden above, so it is hidden here as well.
        lstStatus->hide();
        ReportCurrentError("frmProjEntry.lstStatus_Click", LogOnly());
    }
}

void frmProjEntry::lstPrjType_Click(QListWidgetItem* item) {
    try {
        if (!item) return;
        lstPrjType->hide();
        if (item->text() != "<Add Field...>") {
            pickIntoBox(PrjType, item->text());
        } else {
            Text1[PrjType]->setFocus(Qt::OtherFocusReason);
            frmSetProjType::Open(this);
        }
    } catch (...) {
        lstPrjType->hide();
        ReportCurrentError("frmProjEntry.lstPrjType_Click", LogOnly());
    }
}

// Picks a word from code with the same effect as a click. setCurrentItem does not send
// itemClicked, so the handler is called directly. A text that is not in the list changes nothing,
// and among equal entries the first is taken.
void frmProjEntry::SelectStatusItem(const QString& text) {
    const auto hits = lstStatus->findItems(text, Qt::MatchExactly);
    if (hits.isEmpty()) return;
    lstStatus->setCurrentItem(hits.first());
    lstStatus_Click(hits.first());
}

// The counterpart for project types: the word has to be in lstPrjType already, so a newly added
// one needs LoadPrjTypeItems first.
void frmProjEntry::SelectPrjTypeItem(const QString& text) {
    const auto hits = lstPrjType->findItems(text, Qt::MatchExactly);
    if (hits.isEmpty()) return;
    lstPrjType->setCurrentItem(hits.first());
    lstPrjType_Click(hits.first());
}

void frmProjEntry::mnvStart_DateClick(const QDate& date) {
    try {
        // The picked date itself is stored: its short text may carry only two digits of the year.
        const QString shown = vb::Format(date, "dd mmm yyyy");
        // Recorded before pickIntoBox, so that EditStartDate finds the full date through
        // pickedDate if the box is written during that call. The text is kept with it because
        // pickedDate compares it with the box.
        m_pickedDates.insert(StartDate, {shown, date});
        mnvStart->hide();
        pickIntoBox(StartDate, shown);
    } catch (...) {
        mnvStart->hide();
        ReportCurrentError("frmProjEntry.mnvStart_DateClick", LogOnly());
    }
}

void frmProjEntry::mnvEnd_DateClick(const QDate& date) {
    try {
        // The picked date itself is stored: its short text may carry only two digits of the year.
        const QString shown = vb::Format(date, "dd mmm yyyy");
        // Kept under its own box index, so the start and end dates do not replace each other. As
        // with the start date, it has to be in the map before the box changes.
        m_pickedDates.insert(EndDate, {shown, date});
        mnvEnd->hide();
        pickIntoBox(EndDate, shown);
    } catch (...) {
        mnvEnd->hide();
        ReportCurrentError("frmProjEntry.mnvEnd_DateClick", LogOnly());
    }
}
