/*
 * Reads a record's comma-joined group text, shows it as ticks over the 'GRP' rows of Lookup, and
 * writes the ticks back as one text on OK. The constructor builds the widgets before Form_Load
 * fills them; later refills pass the current ticks through LoadAllGroups to ReadAllGroups, which
 * rebuilds the list. The add dialog inserts a Lookup row and then calls InitializeScreen on its
 * picker, so the two share the table and not a list in memory. Closing either dialog sets
 * m_blnUnloaded; the picker also sets it when its first read fails.
 */
#include "contacts/lists/clsSelectGrp.h"
#include "widgets/modListLayout.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "contacts/lists/clsLookupEntry.h"
#include "contacts/lists/modContactLists.h"
#include "foundation/linkedrows.h"
#include "foundation/modGeneral.h"
#include "foundation/unsavedtyping.h"
#include "foundation/seams.h"
#include "widgets/winutil.h"

using namespace modGeneral;
using namespace modContactLists;
using namespace modListLayout;

clsSelectGrp::clsSelectGrp(const Side& side, RecordWindow* opener, QWidget* parent)
    : QDialog(parent), m_opener(opener), m_side(side) {
    setObjectName(side.objectName);
    SetupDialog(this, "Select Group(s)");
    auto* vl = new QVBoxLayout(this);
    vl->addWidget(NewDialogBanner(this, "Click to select groups to assign"));
    // The list with New and Remove beside its lower end; an etched rule under it;
    // OK and Cancel at the bottom right.
    auto* hl = new QHBoxLayout;
    lstGroup = new QListWidget(this);
    lstGroup->setObjectName("lstGroup");
    lstGroup->setMinimumSize(220, 200);
    modAPI::FlatBorder(lstGroup);
    hl->addWidget(lstGroup, 1);
    // The position is the index cmdOpts_Click switches on, so a reordered caption needs its case
    // moved too: 0 New, 1 Remove, 2 OK, 3 Cancel.
    const char* captions[4] = {"&New ...", "&Remove", "&OK", "&Cancel"};
    for (int i = 0; i < 4; ++i) {
        cmdOpts[i] = new QPushButton(captions[i], this);
        cmdOpts[i]->setObjectName(QString("cmdOpts_%1").arg(i));
        // A focused auto-default button would take Enter for itself; with that off, Enter stays
        // with OK, the default set below.
        cmdOpts[i]->setAutoDefault(false);
        connect(cmdOpts[i], &QPushButton::clicked, this, [this, i]() { cmdOpts_Click(i); });
    }
    auto* beside = new QVBoxLayout;
    beside->addStretch(1);
    beside->addWidget(cmdOpts[0]);
    beside->addWidget(cmdOpts[1]);
    hl->addLayout(beside);
    vl->addLayout(hl);
    vl->addWidget(NewEtchedLine(this));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdOpts[2]);
    bottom->addWidget(cmdOpts[3]);
    vl->addLayout(bottom);
    cmdOpts[1]->setEnabled(false);
    cmdOpts[2]->setDefault(true);
    connect(lstGroup, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { lstGroup_Click(); });
    Form_Load();
    // The callback runs OK and answers with m_blnUnloaded: an OK refused for want of a tick, or
    // whose write fails, leaves it false because the dialog has not closed.
    unsavedtyping::watch(this, "groups", [this] {
        cmdOpts_Click(2);
        return m_blnUnloaded;
    });
}

QString clsSelectGrp::source(const char* procedure) const { return QString(m_side.objectName) + "." + procedure; }

// The record's groups and the pick list are read before the dialog shows: one that
// cannot read them does not open, since its OK would replace the groups with blanks.
void clsSelectGrp::Form_Load() {
    m_lngContactID = m_opener.key();
    m_blnCancelled = false;
    const bool read = FirstRead(source("Form_Load"), [this] {
        QStringList present;
        dao::Recordset rs = g_dbLocal.openRecordset(
            QString("SELECT [Group] FROM %1 WHERE ContID = ?").arg(m_side.table), {qlonglong(m_lngContactID)});
        // No row means the record is gone, which is an error; a row with a null Group is a record
        // without groups and opens with nothing ticked from it.
        if (rs.eof())
            linkedrows::raiseGone(QString(m_side.table) == "Consultants" ? linkedrows::Kind::Consultant
                                                                          : linkedrows::Kind::Contact);
        // Empty parts are dropped, so "Board,,Press" ticks Board and Press with no blank row
        // between.
        if (!rs.isNull("Group"))
            for (const QString& g : rs.text("Group").split(',', Qt::SkipEmptyParts)) present << g;
        rs.close();
        // Called directly, since LoadAllGroups would log a failure and return, and the dialog
        // would then open on an empty list.
        ReadAllGroups(present);
    });
    if (read) return;
    m_blnUnloaded = true;  // not shown; the next opening reads anew
    deleteLater();
}

void clsSelectGrp::setVisible(bool visible) {
    // The caller may still call show() on a dialog whose read failed, as deleteLater() waits for
    // the event loop; that call does nothing here, while hiding goes through.
    if (visible && m_blnUnloaded) return;
    QDialog::setVisible(visible);
}

void clsSelectGrp::InitializeScreen() {
    try {
        LoadAllGroups(TickedGroups());
    } catch (const std::exception& e) {
        LogErrors(source("InitializeScreen"), ErrNumber(e), ErrDescription(e));
    }
}

QStringList clsSelectGrp::TickedGroups() const {
    QStringList out;
    for (int i = 0; i < lstGroup->count(); ++i)
        if (lstGroup->item(i)->checkState() == Qt::Checked) out << lstGroup->item(i)->text();
    return out;
}

// The "GRP" items in alphabetical order. A ticked group that the pick list no
// longer holds (deleted since it was given) is listed too, so it is not lost.
void clsSelectGrp::LoadAllGroups(const QStringList& ticked) {
    try {
        // A failed read is logged and the old list stays, ticks included, because ReadAllGroups
        // clears it only after the read is done.
        ReadAllGroups(ticked);
    } catch (const std::exception& e) {
        LogErrors(source("LoadAllGroups"), ErrNumber(e), ErrDescription(e));
    }
}

void clsSelectGrp::ReadAllGroups(const QStringList& ticked) {
    QStringList names;
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT ItemID, Description FROM Lookup WHERE ItemID = 'GRP'");
    for (; !rs.eof(); rs.moveNext())
        if (!rs.isNull("Description")) names << rs.text("Description");
    rs.close();
    for (const QString& t : ticked)
        if (!names.contains(t)) names << t;
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return dao::compareText(a, b) < 0; });
    lstGroup->clear();
    // A working copy, used up as rows match: with "Board" in the list twice and ticked once, the
    // first row takes the tick and removes it from toTick, so the second finds none and stays
    // unticked.
    QStringList toTick = ticked;
    for (const QString& n : names) {
        auto* item = new QListWidgetItem(n, lstGroup);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // A group listed twice is ticked once for each time it was ticked.
        const int at = toTick.indexOf(n);
        if (at >= 0) toTick.removeAt(at);
        item->setCheckState(at >= 0 ? Qt::Checked : Qt::Unchecked);
    }
    // The refill left no clicked item for Remove to act on; the next click enables it again.
    cmdOpts[1]->setEnabled(false);
}

void clsSelectGrp::lstGroup_Click() { cmdOpts[1]->setEnabled(true); }

void clsSelectGrp::cmdOpts_Click(int index) {
    try {
        switch (index) {
        case 0: OpenAddDialog(); break;
        case 1: DeleteGroup(); break;
        case 2:
            // GetString fills m_strGroups, which UpdateContactRecord tests and writes, so it has
            // to run first.
            GetString();
            UpdateContactRecord();
            break;
        case 3:
            // Set before close(), because closeEvent runs inside that call and reads it to skip
            // the reload.
            m_blnCancelled = true;
            close();
            break;
        default: break;
        }
    } catch (const std::exception& e) {
        ReportError(source("cmdOpts_Click"), e, Apology("An un-known error occurred!"));
    }
}

void clsSelectGrp::GetString() {
    try {
        m_strGroups = TickedGroups().join(',');
    } catch (const std::exception& e) {
        LogErrors(source("GetString"), ErrNumber(e), ErrDescription(e));
    }
}

// The ticked groups replace the record's groups whole; none ticked is refused.
void clsSelectGrp::UpdateContactRecord() {
    if (m_strGroups.isEmpty()) {
        MsgBox("You must select at least one item from the list.", vbOKOnly, kAppTitle);
        return;
    }
    // False keeps the dialog open with its ticks, so OK can be tried again. The toUtf8() temporary
    // lives until the call returns, so its pointer is good only for that long.
    if (!UpdateRecordField(QString("SELECT * FROM %1 WHERE ContID = ?").arg(m_side.table), m_lngContactID, "Group",
                           m_strGroups, source("UpdateContactRecord").toUtf8().constData(), m_opener.get()))
        return;
    // Hidden first, so the dialog is off the screen while closeEvent reloads the record window.
    hide();
    close();
}

void clsSelectGrp::DeleteGroup() {
    try {
        QListWidgetItem* item = lstGroup->currentItem();
        if (!item) return;
        const QString group = item->text();
        if (MsgBox("Are you sure you want to Delete \n" + group + " as one of the Contact Groups?",
                   vbQuestion | vbYesNo, "Warning : Deleting Group") != vbYes)
            return;
        // Removes every 'GRP' row of that name, so a group listed twice goes as a whole. The
        // record's own text is not written here; it loses the name at the next OK that succeeds.
        g_dbLocal.execute("DELETE * FROM Lookup WHERE ItemID = 'GRP' AND Description = ?", {group});
        // The group leaves the list, and so its tick.
        QStringList ticked = TickedGroups();
        // Left among the ticks, the name would be added back by ReadAllGroups as a ticked group
        // that Lookup lacks.
        ticked.removeAll(group);
        LoadAllGroups(ticked);
    } catch (const std::exception& e) {
        ReportError(source("DeleteGroup"), e, Apology("An un-known error occurred while Deleting the group record!"));
    }
}

// Form_Unload: OK and the close box reload the record window's profile.
void clsSelectGrp::closeEvent(QCloseEvent* e) {
    if (!m_blnCancelled) {
        try {
            if (RecordWindow* r = m_opener.get()) r->LoadMainInfo();
        } catch (const std::exception& ex) {
            LogErrors(source("Form_Unload"), ErrNumber(ex), ErrDescription(ex));
        }
    }
    if (QWidget* add = AddDialog()) add->close();
    // reject() is empty in this class, so QDialog's handler would find a shown dialog still
    // visible and ignore the close.
    QWidget::closeEvent(e);  // not QDialog's, which would run reject()
    m_blnUnloaded = true;
}

// ---- the add dialog -----------------------------------------------------------

clsAddGroup::clsAddGroup(const Texts& texts, clsSelectGrp* picker)
    : QDialog(picker), m_texts(texts), m_picker(picker) {
    setObjectName(texts.objectName);
    SetupDialog(this, "Add Group Listing");
    clsLookupEntry::BuildEntry(this, clsLookupEntry::kNarrow, "Group:", 100, "Example : Summer Mailing", Text1, cmdOpts,
                               [this](int i) { cmdOpts_Click(i); });
    Form_Load();
    unsavedtyping::watch(this, "group", [this] {
        cmdOpts_Click(0);
        return m_blnUnloaded;
    });
}

QString clsAddGroup::source(const char* procedure) const { return QString(m_texts.objectName) + "." + procedure; }

void clsAddGroup::Form_Load() {
    try {
        // A failed open is shown but the dialog is not closed for it, as PostEntry opens the table
        // again when it finds it not open.
        m_rsLookup = g_dbLocal.openTable("Lookup");
    } catch (const std::exception& e) {
        LogErrors(source("Form_Load"), ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

void clsAddGroup::cmdOpts_Click(int index) {
    try {
        if (index == 0) {
            if (ValidateEntry()) PostEntry();
        } else if (index == 1) {
            close();
        }
    } catch (const std::exception& e) {
        ReportError(source("cmdOpts_Click"), e, Apology("An un-known error occurred!"));
    }
}

bool clsAddGroup::ValidateEntry() {
    if (!Text1->text().isEmpty()) return true;
    MsgBox(m_texts.emptyMessage, vbInformation | vbOKOnly, "Validate : Group Description");
    Text1->setFocus();
    return false;
}

// The name goes in as typed; an equal name gives a second row.
void clsAddGroup::PostEntry() {
    try {
        if (!m_rsLookup.isOpen()) m_rsLookup = g_dbLocal.openTable("Lookup");
        m_rsLookup.addNew();
        m_rsLookup.set("ItemID", QString("GRP"));
        m_rsLookup.set("Description", Text1->text());
        m_rsLookup.update();
    } catch (const std::exception& e) {
        // Drops the half-filled new row, so that a second OK starts a new one.
        m_rsLookup.abandonEdit();
        LogErrors(source("PostEntry"), ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
        return;
    }
    hide();
    // Runs after update(), so the refill reads the new row, and the picker's present ticks are
    // carried over. m_picker is a QPointer and turns null once the picker is deleted.
    if (m_picker) m_picker->InitializeScreen();
    close();
}

void clsAddGroup::closeEvent(QCloseEvent* e) {
    try {
        if (m_rsLookup.isOpen()) m_rsLookup.close();
    } catch (const std::exception& ex) {
        LogErrors(source("Form_Unload"), ErrNumber(ex), ErrDescription(ex));
    }
    QWidget::closeEvent(e);  // not QDialog's, which would run reject()
    m_blnUnloaded = true;
}
