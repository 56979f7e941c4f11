// The panels the record hosts: history and quick entry, to-dos and
// appointments, the profile picture, the SMS/Email tab, the call buttons and
// the comment time-saver; and the contact switcher.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <QCompleter>

#include "contacts/lists/frmSwtContactLoad.h"
#include "contacts/record/ContHistory.h"
#include "contacts/record/ContProfileImage.h"
#include "contacts/record/ContSkypeCallBar.h"
#include "contacts/record/ContSmsPane.h"
#include "contacts/record/ContTimeSaver.h"
#include "contacts/record/ContToDoAppts.h"
#include "contacts/record/frmContEntry.h"
#include "contacts/record/frmContEntry_relcon.h"
#include "contacts/record/frmContEntry_relprj.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "screens/screens.h"


using namespace modGeneral;

namespace {
// Puts the panel over the whole of its place, hiding what stood there.
void fill(QWidget* place, QWidget* panel) {
    // Only direct children are hidden, so the panel's own controls stay as they are. The panel may
    // already be a child of the place, hence the comparison.
    for (QWidget* w : place->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != panel) w->hide();
    // Constructing the layout on the place installs it there. Qt refuses a second layout on the
    // same widget, so each place can be filled once.
    auto* lay = new QVBoxLayout(place);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(panel);
}
}  // namespace

// Runs once, after the record's controls are built, since the panels are handed pointers to them.
// It must come before setPanelsContact and the loaders below, which use the panel pointers
// unchecked. A second run would connect the buttons twice, and one click would then open two
// dialogs.
void frmContEntry::hostPanels() {
    ContHistory::Controls hc;
    hc.lvHist = lvHist;
    hc.optNType[0] = optNType[0];
    hc.optNType[1] = optNType[1];
    hc.cmdHist = cmdHist;
    hc.txtNewNote = txtNewNote;
    hc.cboHistFilter = cboHistFilter;
    hc.lvHistPane = lvHistPane;
    m_history = new ContHistory(this, hc);
    m_toDoAppts = new ContToDoAppts(this, lvToDo, lvAppts);
    // The to-do and note dialogs open by key through the screens registry; a dialog
    // that is not part of the program leaves its clicks, button and link without action.
    const auto keyed = [](screens::Window window) -> std::function<void(long)> {
        if (!screens::hasKeyedOpener(window)) return {};
        return [window](long key) { (void)screens::openWithKey(window, key); };
    };
    m_history->openNote = keyed(screens::kNotes);
    m_history->openToDo = keyed(screens::kToDo);
    m_toDoAppts->openToDo = keyed(screens::kToDo);
    // New items are linked to this contact.
    const auto preset = [this] { return screens::ItemPreset{.contact = m_lngShownID}; };
    cmdToDo->setEnabled(screens::hasNewItemOpener(screens::kToDo));
    // The preset is built at the click, not here, so a new item is linked to the contact shown at
    // that moment.
    connect(cmdToDo, &QPushButton::clicked, this, [preset] { (void)screens::openNewItem(screens::kToDo, preset()); });
    // The button starts disabled with its explanation; the branch below undoes both when an
    // appointment opener is registered.
    cmdAppts->setEnabled(false);
    cmdAppts->setToolTip("Available once the appointment dialog is part of the program");
    // Appointments: New Appt ..., a row of the appointment list or an appointment of the history.
    if (screens::hasKeyedOpener(screens::kAppt)) {
        const auto openAppt = [](long key) { (void)screens::openAppt(key); };
        m_toDoAppts->openAppt = openAppt;
        m_history->openAppt = openAppt;
        cmdAppts->setEnabled(true);
        cmdAppts->setToolTip(QString());
        connect(cmdAppts, &QPushButton::clicked, this, [preset] { (void)screens::openNewItem(screens::kAppt, preset()); });
    }
    // The dialogs' saves, deletes and closes show at once in the record's lists (not after Cancel).
    reloadAfterDialogs(
        screens::kCodeContactRecord, [this] { LoadToDoInfo(); }, [this] { LoadContactHistory(); },
        [this] { LoadApptsInfo(); });

    m_picture = new ContProfileImage(this, picScale);
    // Buttons 17 and 18 are the pair the layout pass puts on the picture's header. The index is
    // captured by value, so each button keeps its own number after the loop ends.
    for (int b : {17, 18}) {
        picPop[b]->setEnabled(true);
        connect(picPop[b], &QPushButton::clicked, this, [this, b]() { picPop_Click(b); });
    }

    m_smsPane = new ContSmsPane(PicPane4);
    // The panels get functions instead of copied text, so each call reads what the box holds at
    // that time.
    m_smsPane->smsNumberSource = [this] { return boxText(12); };
    m_smsPane->personalEmailSource = [this] { return boxText(14); };
    fill(PicPane4, m_smsPane);

    m_callBar = new ContSkypeCallBar(SkypeCall[0], SkypeCall[1], SkypeCall[2], SkypeCallStatus, this);
    m_callBar->voiceNumberSource = [this] { return boxText(18); };

    m_timeSaver = new ContTimeSaver(picTimeSaver);
    // Qt separates the lines of a selection with U+2029 instead of a newline. Lines "a" and "b"
    // selected together are passed on as "a", CR LF, "b".
    m_timeSaver->selectedTextSource = [this] { return txtComments->textCursor().selectedText().replace(QChar(0x2029), "\r\n"); };
    m_timeSaver->personalEmailSource = [this] { return boxText(14); };
    // Each pair holds the address of one of the panel's callbacks, so the loop assigns into the
    // panel itself. A window without a registered opener leaves its callback unassigned.
    for (const auto& [window, opener] : {std::pair{screens::kToDo, &m_timeSaver->openNewToDo},
                                         std::pair{screens::kNotes, &m_timeSaver->openNewNote},
                                         std::pair{screens::kAppt, &m_timeSaver->openNewAppt}}) {
        if (screens::hasNewItemOpener(window))
            *opener = [window, preset](const QString& text) { (void)screens::openNewItem(window, preset(), text); };
    }
    m_timeSaver->updateLinks();
    fill(picTimeSaver, m_timeSaver);
    for (QLabel* l : m_timeSaver->findChildren<QLabel*>()) l->setWordWrap(true);
    // At least 220 pixels high: 180 becomes 220, while 300 stays. The layout pass sets no height
    // for this container, so the one given here stands.
    picTimeSaver->resize(picTimeSaver->width(), qMax(picTimeSaver->height(), 220));
    // The record's array points at the panel's own labels. Index 2 is not taken over here.
    for (int i : {0, 1, 3, 4}) lblHyper[i] = m_timeSaver->lblHyper[i];

    RelatedProjectsPanel::Controls rp;
    rp.lblRelPrj = lblRelPrj;
    rp.cmdRelProj = cmdRelProj;
    rp.lvRelPrj = lvRelPrj;
    m_relPrj = new RelatedProjectsPanel(this, rp);
    // Relating a project is done with the projects' own dialog.
    if (screens::hasRecordOpener(screens::kRelateProject))
        m_relPrj->m_addRelatedProject = [this] { (void)screens::openForRecord(screens::kRelateProject, this); };
    // An empty function converts to false, so the button is enabled only if the opener was
    // assigned just above.
    cmdRelProj->setEnabled(bool(m_relPrj->m_addRelatedProject));

    RelatedContactsPanel::Controls rc;
    rc.lblRelCon = lblRelCon;
    rc.cmdRelConExisting = cmdRelConExisting;
    rc.cmdRelCon = cmdRelCon;
    rc.lvRelCon = lvRelCon;
    // Given existing controls, this panel hides itself and only drives the record's list and
    // buttons. It then leaves the column widths alone; Form_Resize sets them.
    m_relCon = new RelatedContactsPanel(this, rc);
    m_relCon->m_shownAs = [this] { return boxText(1); };
    // Called after a new related contact has been added, so that the switcher's list is read again
    // as well.
    m_relCon->m_reloadContactCombo = [this] { LoadContactCombo(); };
}

void frmContEntry::LoadRelatedProjects() { m_relPrj->LoadRelatedProjects(); }
void frmContEntry::LoadRelContactInfo() { m_relCon->LoadRelContactInfo(); }
void frmContEntry::LoadContactHistory() { m_history->LoadContactHistory(); }
void frmContEntry::LoadToDoInfo() { m_toDoAppts->LoadToDoInfo(); }
void frmContEntry::LoadApptsInfo() { m_toDoAppts->LoadApptsInfo(); }
void frmContEntry::LoadProfileImage() { m_picture->LoadProfileImage(); }
void frmContEntry::LoadActiveSMSTemplates() { m_smsPane->LoadActiveSMSTemplates(); }
void frmContEntry::LoadSMSHistory() { m_smsPane->LoadSMSHistory(); }

void frmContEntry::cboContList_Click(int index) {
    try {
        const QVariant id = cboContList->itemData(index, Qt::UserRole);
        // The index is -1 when the combo has no current item; itemData then gives an invalid
        // value, so reading it first does no harm. An entry without a key is ignored too.
        if (index < 0 || !id.isValid()) return;
        frmSwtContactLoad::Open(long(id.toLongLong()));
    } catch (const std::exception& e) {
        // Caught here because an exception must not pass out of a slot into Qt's event loop.
        ReportError("frmContEntry.cboContList_Click", e,
                    Apology("An un-known error occurred while loading the Contact List!"));
    }
}

// Call this before the loaders when the record changes. The related contacts panel, for one,
// reads, links and unlinks under the key it holds, so a stale key would change the previous
// contact's links. A newly hosted panel that works by contact needs its line here.
void frmContEntry::setPanelsContact(long key) {
    m_history->setContact(key);
    m_toDoAppts->setContact(key);
    m_picture->setContact(key);
    m_smsPane->setContact(key);
    m_callBar->setContact(key);
    m_timeSaver->setContact(key);
    m_relPrj->setContact(key);
    m_relCon->setContact(key);
}
