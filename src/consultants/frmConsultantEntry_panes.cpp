// The panes around the profile: note and call history with the quick note,
// appointments, open to-dos, linked contacts, user fields and the call buttons.
#include <QHash>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <limits>

#include "consultants/frmConsultantEntry.h"
#include "consultants/consultantrows.h"
#include "consultants/modConsultants.h"
#include "contacts/record/ContHistory.h"
#include "foundation/linkedrows.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "foundation/vbformat.h"
#include "integrations/modSkypeCall.h"
#include "screens/screens.h"

using namespace modGeneral;

namespace {

// "ddd dd mmm", with the year only when it is not this year's.
QString shortDate(const QVariant& v) {
    // A null or unreadable date gives an empty cell rather than a placeholder. In 2024, 5 March
    // 2024 reads "Tue 05 Mar"; once the current year is another one it reads "Tue 05 Mar 2024", so
    // the same stored date can change its text from one fill to the next.
    const QDateTime dt = v.toDateTime();
    if (v.isNull() || !dt.isValid()) return QString();
    return vb::Format(dt, dt.date().year() == Date().year() ? "ddd dd mmm" : "ddd dd mmm yyyy");
}

// One column's texts of a fill: a long list repeats a few days and times, each
// formatted once.
class FormatOnce {
public:
    // The format function must depend on nothing but the value's date and time, because those
    // alone make up the key under which its text is kept.
    explicit FormatOnce(std::function<QString(const QVariant&)> format) : m_format(std::move(format)) {}
    // The reference returned points into m_done, and a later call may insert and move the entries.
    // Copy the text before calling again, as apptCells does by building a QString from each
    // result.
    const QString& operator()(const QVariant& v) {
        const QDateTime dt = v.toDateTime();
        // The key counts milliseconds: the day number times 86400000 plus the time within the day.
        // 5 March 2024 09:00 is day 2460375 and 32400000 ms, so 212576432400000. Null and invalid
        // values share the lowest qint64 instead, which means the text made for the first of them
        // serves the others too.
        const qint64 key = v.isNull() || !dt.isValid()
                               ? std::numeric_limits<qint64>::min()
                               : dt.date().toJulianDay() * 86400000LL + dt.time().msecsSinceStartOfDay();
        auto it = m_done.constFind(key);
        if (it == m_done.constEnd()) it = m_done.insert(key, m_format(v));
        return *it;
    }

private:
    // Kept per instance, since two columns may format the same moment differently; one shared
    // cache would hand the first column's text to the second.
    std::function<QString(const QVariant&)> m_format;
    QHash<qint64, QString> m_done;
};

// The key of a list's selected row without its leading "ID"; false (after the
// message) when no row is selected.
template <class List>
bool chosenKey(List* list, long& key) {
    // Row keys are text with two leading letters: "ID42" loses them and becomes 42. When false is
    // returned, key keeps the value the caller gave it, so callers must leave at once.
    const QString k = list->currentKey();
    if (k.isEmpty()) {
        MsgBox("There is nothing from the list to select", vbOKOnly, kAppTitle);
        return false;
    }
    key = long(k.mid(2).toLongLong());
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// History

void frmConsultantEntry::LoadHistory() {
    // Cleared before the read, so a failed read leaves no rows of an earlier fill standing as if
    // they were current. finishFill runs after the catch and so closes the fill on both paths.
    lvHist->clearRows();
    try {
        for (const modConsultants::HistoryItem& h : modConsultants::History(g_dbLocal, m_lngShownID)) {
            const int row = lvHist->addRow(ReportList::idKey(h.key), {vb::Format(h.stamp, "dd mmm"),
                                                                      contrecord::TextCell(h.text)});
            // Kind "C" takes image 2 and whatever else is stored takes image 1, matching the "C"
            // and "N" that optNType_Click sets.
            contrecord::setRowImage(lvHist, row, h.kind == "C" ? 2 : 1);
        }
    } catch (...) {
        PartUnread("frmConsultantEntry.LoadHistory", LogOnly());
    }
    lvHist->finishFill();
}

// Remembers the kind for the next post: index 1 is "C", another index is "N". PostNewHistoryItem
// reads this member and not the radio buttons, so the two have to be kept in step.
void frmConsultantEntry::optNType_Click(int index) { m_strNoteType = index == 1 ? "C" : "N"; }

// True means that no typed text is left unsaved, not that a row was written: an empty box also
// returns true. False comes after the error has been reported, so the caller need not report it
// again.
bool frmConsultantEntry::PostNewHistoryItem() {
    QString text = txtNewNote->toPlainText();
    if (text.isEmpty()) return true;
    // The edit box separates lines with a single line feed, while the stored text uses carriage
    // return plus line feed. "a", line feed, "b" therefore grows from three characters to four.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const modConsultants::Added added = modConsultants::AddHistoryItem(g_dbLocal, m_lngShownID, m_strNoteType, text, Date());
    if (added.error) {
        ReportSaveError("frmConsultantEntry.PostNewHistoryItem", *added.error,
                        "An un-known error occurred while posting the Consultants History item!");
        return false;
    }
    return true;
}

// The list is read again before the result is tested, so it is refreshed even when the post
// failed. noteAdded comes last because it empties the box, and that may happen only after a
// successful post. With an empty box the click simply reloads the list and sets the kind back to
// "N".
void frmConsultantEntry::cmdHist_Click() {
    try {
        const bool posted = PostNewHistoryItem();
        LoadHistory();
        // A note or call that could not be stored stays, with its kind, to be tried again.
        if (!posted) return;
        noteAdded();
    } catch (...) {
        ReportCurrentError("frmConsultantEntry.cmdHist_Click", LogOnly());
    }
}

// Uses the same untrimmed test as PostNewHistoryItem, so a box holding just blanks counts as typed
// and would be posted.
bool frmConsultantEntry::noteTyped() const { return !txtNewNote->toPlainText().isEmpty(); }

// Setting a radio button from code emits no clicked signal, so the handler is called directly;
// without it m_strNoteType could stay "C" while the first button shows as chosen.
void frmConsultantEntry::noteAdded() {
    txtNewNote->clear();
    optNType[0]->setChecked(true);
    optNType_Click(0);
}

void frmConsultantEntry::lvHist_Click() {
    long key = 0;
    if (!chosenKey(lvHist, key)) return;
    try {
        (void)screens::openWithKey(screens::kNotesConsult, key);
    } catch (...) {
        ReportCurrentError("frmConsultantEntry.lvHist_Click",
                           Apology("An un-known error occurred while opening the Calls/Notes dialog!"));
    }
}

// ---------------------------------------------------------------------------
// Appointments and to-dos

// The appointments from the days back on, latest first, read as they are shown: the
// first page within the opening's read, the rest as the list is scrolled.
void frmConsultantEntry::LoadApptsInfo() {
    // The day is fixed before the fill because apptCells compares against it as later pages are
    // read. One value thus serves both the range and the grey marking, even if the window stays
    // open past midnight. With 10 March and 7 days back, the source is asked to start at 3 March.
    m_apptsDay = Date();
    fillLongList(lvAppts, modConsultants::AppointmentsSource(m_lngShownID, m_apptsDay.addDays(-qint64(g_varApptDaysBack))),
                 "frmConsultantEntry.LoadApptsInfo");
}

// A page of the appointment list: the cells, and a last one marking those that start
// before the day the list was filled on (shown grey).
QHash<qlonglong, QStringList> frmConsultantEntry::apptCells(const QVector<qlonglong>& keys) const {
    // The result is keyed by appointment, so the order of the keys plays no part here, and a key
    // for which no appointment came back simply has no entry.
    const QHash<qlonglong, modConsultants::Appointment> appts = modConsultants::AppointmentsOf(g_dbLocal, keys);
    // The caches live for one page and are dropped with it. Start and end times share one because
    // their format is the same; the two dates need their own because shortDate can add a year. An
    // appointment starting on m_apptsDay itself is not marked grey, since the comparison is
    // strictly earlier.
    FormatOnce dateFrom(shortDate);
    FormatOnce dateTo([](const QVariant& v) { return vb::Format(v, "ddd dd mmm"); });
    FormatOnce times([](const QVariant& v) { return vb::Format(v, "hh:nn AMPM"); });
    QHash<qlonglong, QStringList> out;
    out.reserve(appts.size());
    for (const modConsultants::Appointment& a : appts)
        out.insert(a.key, {dateFrom(a.dateFrom), dateTo(a.dateTo), times(a.timeFrom), times(a.timeTo), a.contactName,
                           a.subject, a.dateFrom.toDateTime().date() < m_apptsDay ? QStringLiteral("grey") : QString()});
    return out;
}

// Shared by the appointments and the linked contacts. A successful fill enables the list again,
// which is what undoes the disabling left by an earlier failure.
void frmConsultantEntry::fillLongList(ConsultantListView* list, const paged::Source& source, const QString& errorSource) {
    try {
        list->fill(source, errorSource);
        list->setEnabled(true);
    } catch (...) {
        PartUnread(errorSource, LogOnly());
        // Not known now: the list takes no clicks until it is read again.
        list->setEnabled(false);
    }
}

void frmConsultantEntry::LoadToDoInfo() {
    // Same shape as LoadHistory: clear, read, then finish the fill whether or not the read
    // succeeded. A to-do without a due date gets an empty date cell from shortDate.
    lvToDo->clearRows();
    try {
        for (const modConsultants::OpenToDo& t : modConsultants::OpenToDos(g_dbLocal, m_lngShownID))
            lvToDo->addRow(ReportList::idKey(t.key),
                           {t.subject, shortDate(t.dueDate), vb::Format(t.dueTime, "hh:nn AMPM")});
    } catch (...) {
        PartUnread("frmConsultantEntry.LoadToDoInfo", LogOnly());
    }
    lvToDo->finishFill();
}

void frmConsultantEntry::lvAppts_Click() {
    // The row's key is the appointment's own key, the one apptCells is asked for, so it can be
    // handed to the appointment screen as it is.
    long key = 0;
    if (!chosenKey(lvAppts, key)) return;
    try {
        (void)screens::openWithKey(screens::kAppt, key);
    } catch (...) {
        ReportCurrentError("frmConsultantEntry.lvAppts_Click",
                           Apology("An un-known error occurred while opening the Appointments dialog!"));
    }
}

void frmConsultantEntry::lvToDo_Click() {
    long key = 0;
    if (!chosenKey(lvToDo, key)) return;
    try {
        (void)screens::openWithKey(screens::kToDoConsultants, key);
    } catch (...) {
        ReportCurrentError("frmConsultantEntry.lvToDo_Click",
                           Apology("An un-known error occurred while opening the To Do entry screen!"));
    }
}

void frmConsultantEntry::cmdAppts_Click() {
    try {
        (void)screens::openNewItem(screens::kAppt, {.consultant = m_lngShownID});
    } catch (...) {
        ReportCurrentError("frmConsultantEntry.cmdAppts_Click",
                           Apology("An un-known error occurred while setting the Appointment screen!"));
    }
}

void frmConsultantEntry::cmdToDo_Click() {
    try {
        (void)screens::openNewItem(screens::kToDoConsultants, {.consultant = m_lngShownID});
    } catch (...) {
        ReportCurrentError("frmConsultantEntry.cmdToDo_Click", LogOnly());
    }
}

// ---------------------------------------------------------------------------
// Linked contacts

// The linked contacts in name order, read as they are shown.
void frmConsultantEntry::LoadRelConsultInfo() {
    fillLongList(lvRelCon, modConsultants::LinkedContactsSource(m_lngShownID), "frmConsultantEntry.LoadRelConsultInfo");
}

// Rows are keyed by the contact and not by the link record. Unlinking and memo editing take the
// key of the clicked row and rely on this; changing it here would make them act on the wrong
// number.
QHash<qlonglong, QStringList> frmConsultantEntry::linkCells(const QVector<qlonglong>& keys) const {
    QHash<qlonglong, QStringList> out;
    const QHash<qlonglong, modConsultants::LinkedContact> links =
        modConsultants::LinkedContactsOf(g_dbLocal, m_lngShownID, keys);
    out.reserve(links.size());
    for (const modConsultants::LinkedContact& l : links)
        out.insert(l.contact, {l.shownName, l.memo, l.homePhone, l.personalEmail});
    return out;
}

void frmConsultantEntry::cmdRelCon_Click() {
    try {
        // Two searches in turn: -1 from the first leads to the second, and -1 from the second
        // gives up. Another value below 1, such as 0, ends the click without a link, while 57
        // links contact 57.
        long picked = screens::runLinkSearch(screens::kNewLinkConsultant);
        if (picked == -1) {
            picked = screens::runLinkSearch(screens::kNameSrchConsultResult);
            if (picked == -1) return;
        }
        if (picked < 1) return;
        // writeRelatedContact reports its own failures and returns nothing, so the list is read
        // again in either case. That also shows changes made elsewhere.
        writeRelatedContact(picked);
        LoadRelConsultInfo();
    } catch (...) {
        ReportCurrentError("frmConsultantEntry.cmdRelCon_Click",
                           Apology("An un-known error occurred while setting the Related Contact screen!"));
    }
}

// A contact linked already keeps its one link (the list shows one row per contact).
void frmConsultantEntry::writeRelatedContact(long contactKey) {
    // The failure is sorted by its message. The two texts about the consultant are tested first,
    // so that isGone below decides just about what remains, the contact; swapping the tests could
    // show a lost consultant as a mere lost contact. These texts are compared whole, so they must
    // come from the linkedrows functions and not be retyped.
    const modConsultants::Added added = modConsultants::LinkContact(g_dbLocal, m_lngShownID, contactKey);
    const QString failText = "An un-known error occurred while setting the Related Contact screen!";
    // This consultant gone is the record's own news; a contact gone is the search's.
    if (added.error && (added.error->description == linkedrows::ownerGoneMessage(linkedrows::Kind::Consultant) ||
                        added.error->description == linkedrows::goneMessage(linkedrows::Kind::Consultant))) {
        ReportSaveError("frmConsultantEntry.writeRelatedContact", *added.error, failText);
        return;
    }
    if (added.error && linkedrows::isGone(*added.error)) {
        // Deleted by another program since it was found.
        MsgBox(added.error->description, vbExclamation | vbOKOnly, kAppTitle);
        return;
    }
    if (added.error)
        ReportSaveError("frmConsultantEntry.writeRelatedContact", *added.error, failText);
}

// The left button offers to load or unlink the contact, the right one edits the link's memo. On an
// empty list the right button does nothing, while the left one gets the message from chosenKey.
void frmConsultantEntry::lvRelCon_MouseUp(Qt::MouseButton button) {
    try {
        if (button == Qt::LeftButton) {
            m_unlink_Contact = false;
            long key = 0;
            if (!chosenKey(lvRelCon, key)) return;
            // The window can be destroyed while the question is open. The guarded pointer turns
            // null then, and it is tested before a member is touched; setting m_unlink_Contact
            // first would write into a deleted object.
            QPointer<frmConsultantEntry> self(this);
            const screens::LinkChoice choice = screens::askLinkChoice(key);
            // "Load Contact" has closed this window.
            if (!self || choice == screens::LinkChoice::LoadContact) return;
            if (choice == screens::LinkChoice::Unlink) m_unlink_Contact = true;
            if (m_unlink_Contact) unlink_Contact(key);
        } else if (button == Qt::RightButton) {
            if (lvRelCon->rowCount() == 0) return;
            long key = 0;
            if (!chosenKey(lvRelCon, key)) return;
            relateContactPopup(key);
        }
    } catch (...) {
        ReportCurrentError("frmConsultantEntry.lvRelCon_MouseUp", LogOnly());
    }
}

void frmConsultantEntry::unlink_Contact(long lng_Contact_Unlink) {
    const QString key = ReportList::idKey(lng_Contact_Unlink);
    // The choice was made in a dialog, so the selection is compared once more: if the current row
    // is no longer the contact asked about, nothing is unlinked and no message appears.
    if (lvRelCon->currentKey() != key) return;
    // The link goes from the database first; the row leaves the list only then.
    if (const modConsultants::Failure err = modConsultants::UnlinkContact(g_dbLocal, m_lngShownID, lng_Contact_Unlink)) {
        ReportSaveError("frmConsultantEntry.unlink_Contact", *err,
                        "An un-known error occurred while unlinking the Contact!");
        return;
    }
    // The list finds its table changed and is counted anew: the row leaves.
    lvRelCon->rows()->dropKey(lng_Contact_Unlink);
}

void frmConsultantEntry::relateContactPopup(long lngContID) {
    const QString failText = "An un-known error occurred while editing the Related Contact Memo!";
    // Declared ahead of the try block because the catch below uses it, and names from inside the
    // block are not visible there.
    const ErrorBox failed = Apology(failText);
    try {
        // The link is read from the database and not taken from the row, so the prompt starts with
        // the stored memo even if the list is behind. It also supplies the link's own key, which
        // the save needs in place of the contact's.
        const std::optional<modConsultants::Link> link = modConsultants::LinkOf(g_dbLocal, m_lngShownID, lngContID);
        if (!link) return;
        const QString memo =
            InputBox("Enter the new Related Contact Memo", "Edit Memo for " + link->shownName, link->memo);
        // An empty answer leaves the stored memo as it was. The test looks at the untrimmed text,
        // so an answer of blanks passes it and goes on as an empty string. The fit is then checked
        // on the trimmed text, the same one that is saved.
        if (memo.isEmpty()) return;
        const QString stored = memo.trimmed();
        if (!contrecord::LinkMemoFits(stored)) return;
        if (const modConsultants::Failure err = modConsultants::SetLinkMemo(g_dbLocal, link->key, stored)) {
            ReportSaveError("frmConsultantEntry.relateContactPopup", *err, failText);
            return;
        }
        // The list finds its table changed: the row is read again with its new memo.
        lvRelCon->rows()->newChance();
    } catch (...) {
        ReportCurrentError("frmConsultantEntry.relateContactPopup", failed);
    }
}

// ---------------------------------------------------------------------------
// User defined fields

void frmConsultantEntry::LoadUserDefInfo() {
    // Each row carries the key of the stored value, and column 0 holds the field's name;
    // lvUserDef_MouseUp picks up both from here for the delete.
    lvUserDef->clearRows();
    try {
        for (const modConsultants::FieldValue& v : modConsultants::FieldValues(g_dbLocal, m_lngShownID))
            lvUserDef->addRow(ReportList::idKey(v.key), {v.field, v.value});
    } catch (...) {
        PartUnread("frmConsultantEntry.LoadUserDefInfo", LogOnly());
    }
    lvUserDef->finishFill();
}

void frmConsultantEntry::cmdUserFld_Click() {
    try {
        (void)screens::openForRecord(screens::kConsUserFields, this);
    } catch (...) {
        ReportCurrentError("frmConsultantEntry.cmdUserFld_Click",
                           Apology("An un-known error occurred while setting the User Defined Fields screen!"));
    }
}

void frmConsultantEntry::lvUserDef_MouseUp(Qt::MouseButton button) {
    if (button != Qt::RightButton) return;
    try {
        if (lvUserDef->rowCount() == 0) return;
        const int row = lvUserDef->currentRow();
        if (row < 0) {
            MsgBox("There is nothing from the list to select", vbOKOnly, kAppTitle);
            return;
        }
        // The two members are the arguments of delUserDefinedField and must be set together, from
        // the same row: the name goes into the question, the key decides what is deleted.
        m_lngConsUserFld = long(lvUserDef->key(row).mid(2).toLongLong());
        m_strConsUserFld = lvUserDef->cell(row, 0);
        delUserDefinedField();
    } catch (...) {
        ReportCurrentError("frmConsultantEntry.lvUserDef_MouseUp", Apology("An un-known error occurred!"));
    }
}

void frmConsultantEntry::delUserDefinedField() {
    const QString failText = "An un-known error occurred while Deleting the User Defined Consultant Field!";
    const ErrorBox failed = Apology(failText);
    try {
        // An answer other than Yes leaves the value and both members as they are. The members are
        // cleared after a successful delete; otherwise the next right click overwrites them.
        if (MsgBox("Are you sure you want to DELETE [ " + m_strConsUserFld + " ]\nUser Defined Field ?",
                   vbQuestion | vbYesNo, kAppTitle) != vbYes)
            return;
        if (const modConsultants::Failure err = modConsultants::DeleteFieldValue(g_dbLocal, m_lngConsUserFld)) {
            ReportSaveError("frmConsultantEntry.delUserDefinedField", *err, failText);
            return;
        }
        // Reloading shows what the database now holds instead of removing the row by hand.
        LoadUserDefInfo();
        m_strConsUserFld.clear();
        m_lngConsUserFld = 0;
    } catch (...) {
        ReportCurrentError("frmConsultantEntry.delUserDefinedField", failed);
    }
}

// ---------------------------------------------------------------------------
// Call buttons

void frmConsultantEntry::SkypeCall_Click(int index) {
    // Index 0 calls, 1 hangs up and 2 mutes; another index does nothing. The number comes from box
    // 18, the "Skype" row of the phone table, as it stands on screen, so a number typed but not
    // yet saved is the one called.
    try {
        if (index == 0) {
            const QString number = boxText(18);
            if (number.isEmpty()) {
                MsgBox("No Skype voice call phone for current contact.", vbOKOnly, kAppTitle);
                return;
            }
            modSkypeCall::PlaceSkypeCall(number, "frmConsultantEntry");
        } else if (index == 1) {
            modSkypeCall::HangUpSkypeCall("frmConsultantEntry");
        } else if (index == 2) {
            modSkypeCall::MuteSkypeCall("frmConsultantEntry");
        }
    } catch (...) {
        ReportCurrentError("frmConsultantEntry.SkypeCall_Click", LogOnly());
    }
}
