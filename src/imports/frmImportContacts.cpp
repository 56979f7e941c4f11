/*
 * Lets the user pick a Skype group or an Outlook folder, tick people in a tree and import them as
 * contacts. A source button fills Combo1, an entry of Combo1 fills the tree, and the import walks
 * the ticked children of the tree's root. What ties these together is a position counted from 1,
 * kept as each child's tag and used to fetch the person again at import time. Long fills and ticks
 * let events run in between, so a ListFill tells them when to stop and the root is looked up again
 * by its key. m_checking marks changes made by the code itself, so that they are not taken for the
 * user's ticks.
 */
#include "imports/frmImportContacts.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>

#include "widgets/fillguard.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "imports/officecontacts.h"
#include "integrations/modSkypeSMS.h"
#include "integrations/skypeclient.h"
#include "screens/formkit.h"
#include "screens/screens.h"

using namespace modGeneral;

namespace {

// The dialog deletes itself on closing. A QPointer then becomes null by itself, so instance() does
// not return a dead window and showWindow() knows to build a new one.
QPointer<frmImportContacts> g_open;


// Shown in the edit field of Combo1 until a source is chosen. It is not an entry of the list and
// carries no number.
const QString kNoSource = QStringLiteral("{no import source selected}");
const QString kSkypeGroup = QStringLiteral("SkypeGroup");
const QString kSkypeUser = QStringLiteral("SkypeUser");
const QString kOutlookGroup = QStringLiteral("OutlookGroup");
const QString kOutlookUser = QStringLiteral("OutlookUser");
// The key role holds the name a node is found by, such as "SkypeGroup" or "SkypeUser3"; the tag
// role below holds the bare number, "3", which the import reads back.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kTagRole = Qt::UserRole + 1;

void place(QWidget* w, int left, int top, int width, int height) { formkit::place(w, left, top, width, height); }

void unknownError(const char* source, const std::exception& e) {
    LogErrors(source, ErrNumber(e), ErrDescription(e));
    SetBusyCursor(false);
    MsgBox("An un-known error occurred!\nSorry for the inconvenience", vbOKOnly, kAppTitle);
}

// A run that stops keeps what is in the file: the box says how much that is, and why it
// stopped (in the program's words where it has them).
void runError(const char* source, const std::exception& e, long imported, const QString& kind) {
    SetBusyCursor(false);
    LogErrors(source, ErrNumber(e), ErrDescription(e));
    const QString cause = ErrorCause(ErrNumber(e), ErrDescription(e));
    MsgBox("An error occurred!\n" + (cause.isEmpty() ? ErrDescription(e) : cause) +
               QString("\n\nThe import stopped. %1 %2 contacts were imported before it stopped.").arg(imported).arg(kind),
           vbOKOnly, kAppTitle);
}

// What a run has put in the file once it stopped: the contacts still in its batch are
// committed first (a refusal takes them back, and is logged).
long storedAfterStop(modImportContact::ImportBatch& batch, const char* source) {
    try {
        batch.commit();
    } catch (const std::exception& e) {
        LogErrors(source, ErrNumber(e), ErrDescription(e));
    }
    return batch.stored();
}

// Files or folders passed over: each named in the log, their number told in a box.
void tellSkipped(const QStringList& paths, const char* source, const QString& text) {
    // The text must contain %1, which receives the number of paths. An empty list shows no box, so
    // callers need not test for it.
    if (paths.isEmpty()) return;
    for (const QString& path : paths) LogErrors(source, vberr::FileNotFound, "Could not read " + path);
    SetBusyCursor(false);
    MsgBox(text.arg(paths.size()) + "\nThe error log names each one.", vbOKOnly | vbExclamation, kAppTitle);
}

}  // namespace

// The order matters, not just the wording: setComboBoxSkype gives each caption its position plus
// 1, and that number is passed to groupUsers. "All Known Contacts" is group 1 and "Ungrouped
// Contacts" is group 11, so a caption inserted in the middle would shift the groups after it.
const QStringList& frmImportContacts::SkypeGroupCaptions() {
    static const QStringList captions = {"All Known Contacts",
                                         "All Authorized Contacts",
                                         "Authorized Skype Contacts",
                                         "SkypeOut Contacts",
                                         "Currently Online Contacts",
                                         "Unknown/Pending Contacts",
                                         "Recently Contacted Contacts",
                                         "Awaiting Authorization Contacts",
                                         "Contacts I Have Authorized",
                                         "Blocked Contacts",
                                         "Ungrouped Contacts"};
    return captions;
}

frmImportContacts::frmImportContacts(QWidget* parent) : QDialog(parent) {
    formkit::fixedDialog(this, "frmImportContacts", "Import Contacts", 9120, 4815);
    // Closing destroys the dialog and its tree, which is why work that lets events run must check
    // afterwards whether it may go on.
    setAttribute(Qt::WA_DeleteOnClose);
    RegisterForm(this);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setUniformRowHeights(true);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName("Combo1");
    Combo1->setEditable(true);
    // Text typed into the field is not added as an entry, so the list holds just the entries
    // filled in here, each with its number as data.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setEditText(kNoSource);
    Combo1->setMaxVisibleItems(16);  // a drop-down of about 250 pixels
    Frame1 = new QGroupBox("Select Import Source", this);
    Frame1->setObjectName("Frame1");
    Option1[0] = new QRadioButton("Skype Contacts", Frame1);
    Option1[1] = new QRadioButton("Outlook Contacts", Frame1);
    Command1 = new QPushButton("Import Now", this);
    Command1->setObjectName("Command1");
    Command2 = new QPushButton("Exit", this);
    Command2->setObjectName("Command2");
    for (int i = 0; i < 2; ++i) {
        Option1[i]->setObjectName(QString("Option1_%1").arg(i));
        // clicked also comes when the button is already checked, so clicking a source a second
        // time reads it afresh.
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }

    place(TreeView1, 360, 240, 5295, 4335);
    place(Combo1, 5880, 240, 3015, 315);
    place(Frame1, 5880, 720, 2895, 2295);
    place(Option1[0], 240, 480, 2175, 255);
    place(Option1[1], 240, 960, 2175, 255);
    place(Command1, 7200, 3240, 1695, 495);
    place(Command2, 7200, 3960, 1695, 495);

    setTabOrder(Command1, TreeView1);
    setTabOrder(TreeView1, Combo1);
    setTabOrder(Combo1, Command2);
    setTabOrder(Command2, Option1[0]);
    setTabOrder(Option1[0], Option1[1]);
    Command1->setDefault(true);
    Command1->setFocus();

    // activated comes from a choice by the user and not from setCurrentIndex, so the two
    // setComboBox methods call Combo1_Click themselves after selecting an entry.
    connect(Combo1, &QComboBox::activated, this, [this](int) { Combo1_Click(); });
    // itemChanged also fires when the code sets a check state. Without the m_checking test, each
    // child ticked by tickAll would come back here as if the user had ticked it.
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (!m_checking) TreeView1_NodeCheck(item);
    });
    connect(Command1, &QPushButton::clicked, this, &frmImportContacts::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmImportContacts::Command2_Click);
}

frmImportContacts::~frmImportContacts() { UnregisterForm(this); }

frmImportContacts* frmImportContacts::instance() { return g_open.data(); }

frmImportContacts* frmImportContacts::showWindow() {
    if (!g_open) g_open = new frmImportContacts(formkit::mainOwner());
    g_open->show();
    g_open->raise();
    g_open->activateWindow();
    g_open->Command1->setFocus();
    return g_open;
}

void frmImportContacts::Option1_Click(int index) {
    if (index == 0) setComboBoxSkype();
    else setComboBoxOutlook();
}

void frmImportContacts::setComboBoxSkype() {
    Combo1->clear();
    const QStringList& captions = SkypeGroupCaptions();
    for (int i = 0; i < captions.size(); ++i) Combo1->addItem(captions[i], i + 1);
    // Index 1 is the second caption, "All Authorized Contacts", whose group number is 2.
    Combo1->setCurrentIndex(1);
    Combo1_Click();
}

void frmImportContacts::setComboBoxOutlook() {
    try {
        SetBusyCursor(true);
        Combo1->clear();
        // The store is kept in the dialog because the folder listing and the later import both
        // read from it.
        m_store = officecontacts::OpenStore();
        if (!m_store) {
            SetBusyCursor(false);
            MsgBox("Outlook not available.", vbOKOnly, kAppTitle);
            return;
        }
        const QList<officecontacts::FolderInfo> folders = m_store->folders();
        tellSkipped(m_store->unreadableAtTop(), "frmImportContacts.setComboBoxOutlook",
                    "%1 file(s) or folder(s) of the chosen folder could not be read and are not listed.");
        if (folders.isEmpty()) {
            SetBusyCursor(false);
            MsgBox("No contacts to import.", vbOKOnly, kAppTitle);
            return;
        }
        // The number stored is the position among all folders, not among those shown. With a mail
        // folder first and a contact folder second, the single entry carries 2, the number the
        // store expects.
        for (int i = 0; i < folders.size(); ++i)
            if (folders[i].defaultItemType == officecontacts::olContactItem) Combo1->addItem(folders[i].name, i + 1);
        // A top-level folder without any contact folder leaves the list empty.
        if (Combo1->count() > 0) {
            Combo1->setCurrentIndex(0);
            Combo1_Click();
        }
        SetBusyCursor(false);
    } catch (const std::exception& e) {
        unknownError("frmImportContacts.setComboBoxOutlook", e);
    }
}

// Until one of the two sources is checked, choosing an entry does nothing.
void frmImportContacts::Combo1_Click() {
    if (Option1[0]->isChecked()) display_SkypeList();
    else if (Option1[1]->isChecked()) list_AllOutlookGroups();
}

QTreeWidgetItem* frmImportContacts::rootNode(const QString& key) const {
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        if (TreeView1->topLevelItem(i)->data(0, kKeyRole).toString() == key) return TreeView1->topLevelItem(i);
    return nullptr;
}

// Clearing the tree destroys its nodes, so a node pointer obtained before this call must not be
// used after it. The root takes the current text of Combo1, which TreeView1_NodeCheck later
// compares to see whether the tree still belongs to the entry shown.
QTreeWidgetItem* frmImportContacts::addRoot(const QString& key) {
    m_checking = true;
    TreeView1->clear();
    auto* root = new QTreeWidgetItem(QStringList{Combo1->currentText()});
    root->setData(0, kKeyRole, key);
    root->setFlags(root->flags() | Qt::ItemIsUserCheckable);
    root->setCheckState(0, Qt::Unchecked);
    TreeView1->addTopLevelItem(root);
    root->setExpanded(true);
    m_checking = false;
    return root;
}

namespace {
// The node has no parent yet, so it belongs to the caller until it is added to the tree. For
// example, key "OutlookUser" and tag 3 give the node key "OutlookUser3" and the tag "3".
QTreeWidgetItem* childNode(const QString& key, int tag, const QString& text) {
    auto* node = new QTreeWidgetItem(QStringList{text});
    node->setData(0, kKeyRole, key + QString::number(tag));
    node->setData(0, kTagRole, QString::number(tag));
    node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
    node->setCheckState(0, Qt::Unchecked);
    return node;
}
}  // namespace

// The client is started, or waited for, by timed steps; the list is filled when it
// is up. Only the newest listing acts, and only while the messenger is still the source.
void frmImportContacts::display_SkypeList() {
    // Each call takes a new number, which makes the earlier ones stale. If the user picks two
    // groups quickly, the first callback holds 1 while m_skypeListing is already 2, so it returns
    // without touching the tree.
    const int request = ++m_skypeListing;
    auto current = [this, request] { return request == m_skypeListing && Option1[0]->isChecked(); };
    modSkypeSMS::StartSkype(this, [this, current](bool ok) {
        if (!current()) return;
        if (ok) {
            fillSkypeList();
            return;
        }
        // A client still on its way gets two more seconds.
        skype::After(2, this, [this, current] {
            if (!current()) return;
            bool running = false;
            try {
                // An exception while asking counts as a client that is not running, and so leads
                // to the message below instead of leaving the callback.
                running = skype::CreateAutomation()->client().isRunning();
            } catch (const std::exception&) {
                running = false;
            }
            if (!running) {
                SetBusyCursor(false);
                MsgBox("Cannot start Skype. Please try again.", vbOKOnly, "Skype Error");
                return;
            }
            fillSkypeList();
        });
    });
}

void frmImportContacts::fillSkypeList() {
    try {
        SetBusyCursor(true);
        modGeneral::ListFill fill(TreeView1);
        addRoot(kSkypeGroup);
        std::shared_ptr<skype::Automation> obj = skype::CreateAutomation();
        // Counted once, before the loop. The group may change while events run, which the size
        // test inside the loop deals with.
        const int n = int(obj->groupUsers(Combo1->currentData().toInt()).size());
        for (int k = 1; k <= n; ++k) {
            if (!fill.yield()) break;  // the list was refilled meanwhile, or the window closed
            // The group is read afresh from the list's current entry for every user.
            const QList<skype::SkypeUser> users = obj->groupUsers(Combo1->currentData().toInt());
            // If the group had five users at the count and has three now, the fourth round raises
            // this error; the three nodes already added stay in the tree.
            if (k > users.size()) RaiseError(9, "Subscript out of range");
            const skype::SkypeUser& u = users[k - 1];
            // The first of display name, full name and handle that is not empty is shown.
            QString text = !u.displayName.isEmpty() ? u.displayName : !u.fullName.isEmpty() ? u.fullName : u.handle;
            if (text.isEmpty()) text = "Unknown Contact";
            QTreeWidgetItem* root = rootNode(kSkypeGroup);  // found anew after each yield, never kept
            if (!root) break;
            m_checking = true;
            root->addChild(childNode(kSkypeUser, k, text));
            m_checking = false;
        }
        SetBusyCursor(false);
    } catch (const std::exception& e) {
        // The exception may have come while m_checking was on. Left on, it would make the dialog
        // ignore the user's later ticks.
        m_checking = false;
        unknownError("frmImportContacts.display_SkypeList", e);
    }
}

void frmImportContacts::list_AllOutlookGroups() {
    QList<QTreeWidgetItem*> nodes;  // not yet in the list: freed here when the fill is given up
    try {
        SetBusyCursor(true);
        QList<officecontacts::FolderInfo> folders;
        bool available = bool(m_store);
        if (available) {
            try {
                // A folder list that can no longer be read is treated like a store that was never
                // opened, with the same message.
                folders = m_store->folders();
            } catch (const std::exception&) {
                available = false;
            }
        }
        if (!available) {
            SetBusyCursor(false);
            MsgBox("Outlook not available.", vbOKOnly, kAppTitle);
            return;
        }
        modGeneral::ListFill fill(TreeView1);  // a fill of the other kind still running stops
        fill.stopWhen([this] { return !isVisible(); });
        addRoot(kOutlookGroup);
        // The chosen entry's own folder first: the chosen folder and one inside it may
        // share a name, and the import takes the folder by the entry's position.
        int folder = 0;
        const int chosen = Combo1->currentData().toInt();
        // The entry's number is accepted only if the folder at that position still has the name
        // shown. Otherwise the loop below takes the first folder of that name, and with none found
        // the fill ends in the error.
        if (chosen >= 1 && chosen <= folders.size() && folders[chosen - 1].name == Combo1->currentText()) folder = chosen;
        for (int i = 0; i < folders.size() && folder == 0; ++i)
            if (folders[i].name == Combo1->currentText()) folder = i + 1;
        if (folder == 0) RaiseError(vberr::ItemNotFound, "The operation failed. An object could not be found.");
        const std::shared_ptr<officecontacts::Store> store = m_store;  // another folder may be chosen meanwhile
        const int count = store->itemCount(folder);
        QStringList problems;
        const QStringList skipped = store->unreadable(folder);
        for (const QString& path : skipped)
            LogErrors("frmImportContacts.list_AllOutlookGroups", vberr::FileNotFound, "Could not read " + path);
        if (!skipped.isEmpty())
            problems << QString("%1 file(s) in this folder could not be read and are not listed.").arg(skipped.size());
        if (count > 0) {
            int unreadable = 0;
            for (int i = 1; i <= count; ++i) {
                // Events run once in 256 items, to keep the window responsive without slowing down
                // each read. A folder of 1000 items yields at 256, 512 and 768.
                if (i % 256 == 0) {
                    ShowStatus(QString("Reading contacts: %1 of %2").arg(i).arg(count), true);
                    if (!fill.yield()) {
                        // The nodes are not in the tree yet, so nothing else would free them.
                        qDeleteAll(nodes);
                        ShowStatus("", false);
                        return;
                    }
                }
                const officecontacts::Item item = store->item(folder, i);
                if (item.typeName == officecontacts::kContactItem) {
                    // The tag is the item's position in the folder, not its place in the tree.
                    // With contacts at positions 1 and 3 and something else at 2, the tags are 1
                    // and 3, and the import fetches the right items.
                    nodes << childNode(kOutlookUser, i, item.value("FirstName") + " " + item.value("LastName"));
                } else if (item.typeName == officecontacts::kUnreadableItem) {
                    ++unreadable;
                    LogErrors("frmImportContacts.list_AllOutlookGroups", vberr::GeneralDbError, item.error);
                }
            }
            ShowStatus("", false);
            // The root is found anew: nothing of the list is held across a yield.
            QTreeWidgetItem* root = rootNode(kOutlookGroup);
            // A last check before the nodes are handed over: without a root, or with a newer fill
            // under way, they would have no place to go and are freed.
            if (!root || !fill.current()) {
                qDeleteAll(nodes);
                return;
            }
            m_checking = true;
            root->addChildren(nodes);
            // The tree owns the nodes from here on. Emptying the list keeps the handler below from
            // deleting nodes the tree still holds if a later statement throws.
            nodes.clear();
            m_checking = false;
            if (unreadable > 0)
                problems.prepend(
                    QString("%1 contact card(s) in this folder could not be read and are not listed.").arg(unreadable));
        } else if (problems.isEmpty()) {
            // Reached when the folder has no items and no file was passed over. With files passed
            // over, the box below tells that instead, so the folder is not called empty.
            SetBusyCursor(false);
            MsgBox("No contacts to import.", vbOKOnly, kAppTitle);
        }
        if (!problems.isEmpty()) {
            SetBusyCursor(false);
            MsgBox(problems.join("\n") + "\nThe error log names each one.", vbOKOnly | vbExclamation, kAppTitle);
        }
        SetBusyCursor(false);
    } catch (const std::exception& e) {
        qDeleteAll(nodes);
        m_checking = false;
        ShowStatus("", false);
        unknownError("frmImportContacts.list_AllOutlookGroups", e);
    }
}

// Passes a tick of the group's root on to its children. Ticking a single person ends at the first
// test, because a child is not a top-level item and its index is -1.
void frmImportContacts::TreeView1_NodeCheck(QTreeWidgetItem* node) {
    if (!node || TreeView1->indexOfTopLevelItem(node) != 0 || node->text(0) != Combo1->currentText()) return;
    const QString key = Option1[0]->isChecked() ? kSkypeGroup : Option1[1]->isChecked() ? kOutlookGroup : QString();
    QTreeWidgetItem* root = rootNode(key);
    if (!root) return;
    const Qt::CheckState state = node->checkState(0);
    // Shared because a long group is ticked after this method has returned, and the stored
    // function must keep the ListFill alive until then.
    auto fill = std::make_shared<modGeneral::ListFill>(TreeView1);  // a group picked from now on ends it
    if (root->childCount() <= kTickStep) {
        tickAll(key, state, *fill);
        return;
    }
    // A long group lets events run now and then, so it is ticked from the event loop once
    // this change of the root has returned: the root may go while events run.
    m_pendingTick = [this, key, state, fill] { tickAll(key, state, *fill); };
    // If the root is ticked again before the event loop gets here, the newer job replaces the
    // older one. The first queued call runs it and the second finds nothing to do.
    QMetaObject::invokeMethod(this, [this] { runPendingTick(); }, Qt::QueuedConnection);
}

void frmImportContacts::runPendingTick() {
    if (!m_pendingTick) return;
    // Taken out of the member before it runs. The job lets events run, and a queued call arriving
    // during that time must not start the same job again.
    const std::function<void()> tick = std::move(m_pendingTick);
    m_pendingTick = nullptr;
    tick();
}

// Gives the children the root's state one by one, taking the ListFill from the caller so that a
// refill between the click and this call is noticed.
void frmImportContacts::tickAll(const QString& key, Qt::CheckState state, modGeneral::ListFill& fill) {
    if (!fill.current()) return;  // refilled before it began
    SetBusyCursor(true);
    // A group picked meanwhile refills the list and ends the ticking; the root is found
    // anew after every yield, never kept across one.
    fill.stopWhen([this] { return !isVisible(); });
    // The loop has no fixed end: the number of children is read again in each round, since the
    // tree may have changed during a yield.
    for (int i = 0;; ++i) {
        if (i > 0 && i % kTickStep == 0) {
            // Switched off while events run, so that a tick the user makes in that time is handled
            // as one.
            m_checking = false;
            if (!fill.yield()) break;
        }
        QTreeWidgetItem* root = rootNode(key);
        if (!root || i >= root->childCount()) break;
        m_checking = true;
        root->child(i)->setCheckState(0, state);
    }
    m_checking = false;
    SetBusyCursor(false);
}

void frmImportContacts::Command1_Click() {
    runPendingTick();  // a tick of the whole group comes before the import
    if (MsgBox("Do you wish to import selected contacts into Velkor Contact Manager now ?", vbYesNo,
               "Import skype contacts") == vbNo)
        return;
    // Both counters belong to a single run; without the reset the summary would add up the runs
    // made since the dialog was opened.
    m_lngImportCount = 0;
    m_shortened = 0;
    if (Option1[0]->isChecked()) import_SkypeContacts();
    else if (Option1[1]->isChecked()) import_OutlookContacts();
}

void frmImportContacts::Command2_Click() { close(); }

void frmImportContacts::countStored(long stored, const QString& source) {
    // Called after each contact, though the stored number need not have changed since the last
    // call; the status line is written only when it has.
    if (stored == m_lngImportCount) return;
    m_lngImportCount = stored;
    if (MainWindowLink* m = MainWindow())
        m->setStatusCounter("Contacts Imported From " + source + ": " + " " + QString::number(m_lngImportCount));
}

// The end of a run: a summary when anything was ticked (the home page's newest
// contacts reloaded when something was written), else the reminder to tick.
void frmImportContacts::finishRun(int ticked, const QString& source) {
    SetBusyCursor(false);
    // The number of ticks decides here, not the number stored, so a run with ticks that stored
    // nothing still gets a summary, with a count of 0.
    if (ticked == 0) {
        MsgBox("No contacts were selected for importing. Tick the box next to the contacts to be imported.", vbOKOnly,
               kAppTitle);
        return;
    }
    if (m_lngImportCount != 0) screens::reloadHomeContacts();
    QString text = "Process Completed. " + QString(" ") + QString::number(m_lngImportCount) + " " + source +
                   " contacts imported.";
    if (m_shortened > 0)
        text += QString("\n%1 value(s) were longer than their field and were shortened; the error log names each one.")
                    .arg(m_shortened);
    MsgBox(text, vbOKOnly, "Imported Contacts");
}

void frmImportContacts::import_SkypeContacts() {
    // While the client comes up, the run's source, group and button stay as they are.
    auto hold = [this](bool on) {
        for (QWidget* w : {static_cast<QWidget*>(Command1), static_cast<QWidget*>(Combo1), static_cast<QWidget*>(Frame1)})
            w->setEnabled(!on);
    };
    hold(true);
    modSkypeSMS::StartSkype(this, [this, hold](bool ok) {
        // Released before the result is looked at, so the controls come back whether or not the
        // client started.
        hold(false);
        if (!ok) {
            MsgBox("Cannot start Skype. Please try again.", vbOKOnly, "Skype Error");
            SetBusyCursor(false);
            return;
        }
        runSkypeImport();
    });
}

void frmImportContacts::runSkypeImport() {
    // Declared outside the try block so that the handler can still commit what the batch holds
    // when a contact fails.
    modImportContact::ImportBatch batch;
    try {
        SetBusyCursor(true);
        QTreeWidgetItem* root = rootNode(kSkypeGroup);
        if (!root) RaiseError(35601, "Element not found");
        std::shared_ptr<skype::Automation> obj;
        int ticked = 0;
        const int n = root->childCount();
        for (int p = 0; p < n; ++p) {
            QTreeWidgetItem* node = root->child(p);
            if (node->checkState(0) != Qt::Checked) continue;
            ++ticked;
            // One m_contact serves the whole run. Without clearing it, a field the next person
            // lacks could keep the value of the one before.
            m_contact.clearall_Contact_Fields();
            // Created at the first ticked node, so a run with nothing ticked goes straight to the
            // reminder without creating it.
            if (!obj) obj = skype::CreateAutomation();
            const QList<skype::SkypeUser> users = obj->groupUsers(Combo1->currentData().toInt());
            bool ok = false;
            const int k = node->data(0, kTagRole).toString().toInt(&ok);
            // The group is read again for each person, and may have become shorter since the tree
            // was filled. A tag of 5 in a group that now has four users stops the run here instead
            // of reading past the end of the list.
            if (!ok || k < 1 || k > users.size()) RaiseError(9, "Subscript out of range");
            modImportContact::FillFromMessengerUser(m_contact, users[k - 1]);
            modImportContact::WriteImportedContact(m_contact, false, "frmImportContacts", &batch, users[k - 1].handle,
                                                   &m_shortened);
            countStored(batch.stored(), "Skype");
        }
        batch.commit();
        // Counted again because the commit may have stored contacts the last round did not yet
        // include; finishRun takes its number from this count.
        countStored(batch.stored(), "Skype");
        finishRun(ticked, "Skype");
    } catch (const std::exception& e) {
        // The order matters: the rest of the batch is committed first, then the count is updated,
        // and only then does the box report m_lngImportCount.
        countStored(storedAfterStop(batch, "frmImportContacts.import_SkypeContacts"), "Skype");
        runError("frmImportContacts.import_SkypeContacts", e, m_lngImportCount, "Skype");
    }
}

void frmImportContacts::import_OutlookContacts() {
    modImportContact::ImportBatch batch;
    try {
        SetBusyCursor(true);
        if (!m_store) {
            SetBusyCursor(false);
            MsgBox("Outlook not available.", vbOKOnly, kAppTitle);
            return;
        }
        // The number given to the entry in setComboBoxOutlook. It has to name the folder the tree
        // was filled from, because the tags are positions within that folder.
        const int folder = Combo1->itemData(Combo1->currentIndex()).toInt();
        QTreeWidgetItem* root = rootNode(kOutlookGroup);
        if (!root) RaiseError(35601, "Element not found");
        int ticked = 0;
        const int n = root->childCount();
        for (int p = 0; p < n; ++p) {
            QTreeWidgetItem* node = root->child(p);
            if (node->checkState(0) != Qt::Checked) continue;
            ++ticked;
            m_contact.clearall_Contact_Fields();
            bool ok = false;
            const int i = node->data(0, kTagRole).toString().toInt(&ok);
            if (!ok) RaiseError(13, "Type mismatch");
            const officecontacts::Item item = m_store->item(folder, i);
            // The item is read anew and may have changed since it was listed. One that is no
            // longer a contact ends the run with its own error text if it has one; it is not
            // skipped silently.
            if (item.typeName != officecontacts::kContactItem)
                RaiseError(438, item.error.isEmpty() ? "The item is no longer a contact." : item.error);
            modImportContact::FillFromOfficeItem(m_contact, item);
            modImportContact::WriteImportedContact(m_contact, true, "frmImportContacts", &batch, item.origin,
                                                   &m_shortened);
            countStored(batch.stored(), "Outlook");
        }
        // Stores what is still waiting in the batch. It stands inside the try block so that a
        // refusal here is reported like a failure on a single contact.
        batch.commit();
        countStored(batch.stored(), "Outlook");
        finishRun(ticked, "Outlook");
    } catch (const std::exception& e) {
        countStored(storedAfterStop(batch, "frmImportContacts.import_OutlookContacts"), "Outlook");
        runError("frmImportContacts.import_OutlookContacts", e, m_lngImportCount, "Outlook");
    }
}
