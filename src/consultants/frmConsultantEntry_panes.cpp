// The panes around the profile: note and call history with the quick note,
// appointments, open to-dos, linked contacts, user fields and the call buttons.
#include <QPlainTextEdit>
#include <QSet>
#include <QPushButton>
#include <QRadioButton>

#include "consultants/frmConsultantEntry.h"
#include "contacts/record/ContHistory.h"
#include "contacts/record/modRecordParts.h"
#include "widgets/lookups.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "foundation/vbformat.h"
#include "integrations/modSkypeCall.h"
#include "screens/screens.h"

using namespace modGeneral;
using modRecordParts::sorry;

namespace {

const QColor kPastColour(128, 128, 128);

// "ddd dd mmm", with the year only when it is not this year's.
QString shortDate(const QVariant& v) {
    const QDateTime dt = v.toDateTime();
    if (v.isNull() || !dt.isValid()) return QString();
    return vb::Format(dt, dt.date().year() == Date().year() ? "ddd dd mmm" : "ddd dd mmm yyyy");
}

// The key of a list's selected row without its leading "ID"; false (after the
// message) when no row is selected.
bool chosenKey(ReportList* list, long& key) {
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
    try {
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT RefNum, fkContID, NType, TextBody, DateStamp FROM AttachConsult WHERE fkContID = ? "
            "ORDER BY DateStamp DESC, RefNum DESC",
            {qlonglong(m_lngShownID)});
        lvHist->clearRows();
        for (; !rs.eof(); rs.moveNext()) {
            if (rs.isNull("RefNum")) continue;
            const QString type = rs.text("NType");
            if (type != "C" && type != "N" && type != "E") continue;
            // A row without its stamp has no day to be listed under.
            if (rs.isNull("DateStamp")) continue;
            const int row = lvHist->addRow(ReportList::idKey(rs.toLong("RefNum")),
                                           {vb::Format(rs.field("DateStamp"), "dd mmm"),
                                            contrecord::TextCell(rs.text("TextBody"))});
            contrecord::setRowImage(lvHist, row, type == "C" ? 2 : 1);
        }
        rs.close();
    } catch (const std::exception& e) {
        LogErrors("frmConsultantEntry.LoadHistory", ErrNumber(e), ErrDescription(e));
    }
    lvHist->finishFill();
}

void frmConsultantEntry::optNType_Click(int index) { m_strNoteType = index == 1 ? "C" : "N"; }

bool frmConsultantEntry::PostNewHistoryItem() {
    QString text = txtNewNote->toPlainText();
    if (text.isEmpty()) return true;
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    try {
        m_rsAttach.addNew();
        m_rsAttach.set("TextBody", text);
        m_rsAttach.set("fkContID", qlonglong(m_lngShownID));
        m_rsAttach.set("NType", m_strNoteType);
        // The table has no default stamp: a row without one would never be listed.
        m_rsAttach.set("DateStamp", Date());
        m_rsAttach.update();
        return true;
    } catch (const std::exception& e) {
        m_rsAttach.abandonEdit();
        LogErrors("frmConsultantEntry.PostNewHistoryItem", ErrNumber(e), ErrDescription(e));
        MsgBox(sorry("An un-known error occurred while posting the Consultants History item!"), vbOKOnly, kAppTitle);
        return false;
    }
}

void frmConsultantEntry::cmdHist_Click() {
    try {
        const bool posted = PostNewHistoryItem();
        LoadHistory();
        // A note that could not be stored stays in the box to be tried again.
        if (posted) txtNewNote->clear();
        optNType[0]->setChecked(true);
        optNType_Click(0);
    } catch (const std::exception& e) {
        LogErrors("frmConsultantEntry.cmdHist_Click", ErrNumber(e), ErrDescription(e));
    }
}

void frmConsultantEntry::lvHist_Click() {
    long key = 0;
    if (!chosenKey(lvHist, key)) return;
    try {
        (void)screens::openWithKey(screens::kNotesConsult, key);
    } catch (const std::exception& e) {
        LogErrors("frmConsultantEntry.lvHist_Click", ErrNumber(e), ErrDescription(e));
        MsgBox(sorry("An un-known error occurred while opening the Calls/Notes dialog!"), vbOKOnly, kAppTitle);
    }
}

// ---------------------------------------------------------------------------
// Appointments and to-dos

void frmConsultantEntry::LoadApptsInfo() {
    try {
        const QDate today = Date();
        const QDate from = today.addDays(-qint64(g_varApptDaysBack));
        // The contact's shown name comes with the row: one query for the list.
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT Appts.RefNum, Appts.fkContID, Appts.Subject, Appts.DateFrom, Appts.DateTo, Appts.TimeFrom, "
            "Appts.TimeTo, Contacts.ShownName FROM Appts LEFT JOIN Contacts ON Appts.fkContID = Contacts.ContID "
            "WHERE Appts.ConsultantID = ? AND Appts.DateFrom >= " +
                vb::DateLiteral(from) + " ORDER BY Appts.DateFrom DESC, Appts.TimeFrom DESC",
            {qlonglong(m_lngShownID)});
        lvAppts->clearRows();
        for (; !rs.eof(); rs.moveNext()) {
            if (rs.isNull("RefNum")) continue;
            const int r = lvAppts->addRow(ReportList::idKey(rs.toLong("RefNum")),
                                          {shortDate(rs.field("DateFrom")), vb::Format(rs.field("DateTo"), "ddd dd mmm"),
                                           vb::Format(rs.field("TimeFrom"), "hh:nn AMPM"),
                                           vb::Format(rs.field("TimeTo"), "hh:nn AMPM"), rs.text("ShownName"),
                                           rs.text("Subject")});
            if (rs.dateTime("DateFrom").date() < today)
                for (int c = 0; c < 6; ++c) lvAppts->row(r)->setForeground(c, kPastColour);
        }
        rs.close();
    } catch (const std::exception& e) {
        LogErrors("frmConsultantEntry.LoadApptsInfo", ErrNumber(e), ErrDescription(e));
    }
    lvAppts->finishFill();
}

void frmConsultantEntry::LoadToDoInfo() {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT RefNum, Subject, fkContID, DueDate, Completed, DueTime FROM ToDoConsultants WHERE fkContID = ? "
            "AND Completed = False ORDER BY DueDate DESC",
            {qlonglong(m_lngShownID)});
        lvToDo->clearRows();
        for (; !rs.eof(); rs.moveNext()) {
            if (rs.isNull("RefNum") || rs.isNull("Subject")) continue;
            lvToDo->addRow(ReportList::idKey(rs.toLong("RefNum")),
                           {rs.text("Subject"), shortDate(rs.field("DueDate")),
                            vb::Format(rs.field("DueTime"), "hh:nn AMPM")});
        }
        rs.close();
    } catch (const std::exception& e) {
        LogErrors("frmConsultantEntry.LoadToDoInfo", ErrNumber(e), ErrDescription(e));
    }
    lvToDo->finishFill();
}

void frmConsultantEntry::lvAppts_Click() {
    long key = 0;
    if (!chosenKey(lvAppts, key)) return;
    try {
        (void)screens::openWithKey(screens::kAppt, key);
    } catch (const std::exception& e) {
        LogErrors("frmConsultantEntry.lvAppts_Click", ErrNumber(e), ErrDescription(e));
        MsgBox(sorry("An un-known error occurred while opening the Appointments dialog!"), vbOKOnly, kAppTitle);
    }
}

void frmConsultantEntry::lvToDo_Click() {
    long key = 0;
    if (!chosenKey(lvToDo, key)) return;
    try {
        (void)screens::openWithKey(screens::kToDoConsultants, key);
    } catch (const std::exception& e) {
        LogErrors("frmConsultantEntry.lvToDo_Click", ErrNumber(e), ErrDescription(e));
        MsgBox(sorry("An un-known error occurred while opening the To Do entry screen!"), vbOKOnly, kAppTitle);
    }
}

void frmConsultantEntry::cmdAppts_Click() {
    try {
        (void)screens::openNewItem(screens::kAppt, {.consultant = m_lngShownID});
    } catch (const std::exception& e) {
        LogErrors("frmConsultantEntry.cmdAppts_Click", ErrNumber(e), ErrDescription(e));
        MsgBox(sorry("An un-known error occurred while setting the Appointment screen!"), vbOKOnly, kAppTitle);
    }
}

void frmConsultantEntry::cmdToDo_Click() {
    try {
        (void)screens::openNewItem(screens::kToDoConsultants, {.consultant = m_lngShownID});
    } catch (const std::exception& e) {
        LogErrors("frmConsultantEntry.cmdToDo_Click", ErrNumber(e), ErrDescription(e));
    }
}

// ---------------------------------------------------------------------------
// Linked contacts

void frmConsultantEntry::LoadRelConsultInfo() {
    QVector<ReportList::Row> rows;
    try {
        // The home phone and personal e-mail come with the link: one query for the list.
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT MasterConsultID, LinkMemo, SubConsultID, SubConsultShowName, "
            "(SELECT TOP 1 PhoneNum FROM CPhone WHERE CPhone.fkContID = RelateConsult.SubConsultID "
            "AND CPhone.fkLookup = 'Home') AS HomePhone, "
            "(SELECT TOP 1 Email FROM CEMail WHERE CEMail.fkContID = RelateConsult.SubConsultID "
            "AND CEMail.fkLookup = 'Personal') AS PersonalEmail "
            "FROM RelateConsult WHERE MasterConsultID = ? ORDER BY SubConsultShowName",
            {qlonglong(m_lngShownID)});
        lvRelCon->clearRows();
        QSet<qlonglong> listed;
        for (; !rs.eof(); rs.moveNext()) {
            if (rs.isNull("SubConsultID") || rs.isNull("SubConsultShowName")) continue;
            const qlonglong sub = rs.toLong("SubConsultID");
            // A row key is unique in the list: a second link to the same contact is shown once.
            if (listed.contains(sub)) continue;
            listed.insert(sub);
            rows.push_back({ReportList::idKey(sub), {rs.text("SubConsultShowName"), rs.text("LinkMemo"),
                                                     rs.text("HomePhone"), rs.text("PersonalEmail")}});
        }
        rs.close();
    } catch (const std::exception& e) {
        LogErrors("frmConsultantEntry.LoadRelConsultInfo", ErrNumber(e), ErrDescription(e));
    }
    lvRelCon->addRows(rows);
    lvRelCon->finishFill();
}

void frmConsultantEntry::cmdRelCon_Click() {
    try {
        long picked = screens::runLinkSearch(screens::kNewLinkConsultant);
        if (picked == -1) {
            picked = screens::runLinkSearch(screens::kNameSrchConsultResult);
            if (picked == -1) return;
        }
        if (picked < 1) return;
        writeRelatedContact(picked);
        LoadRelConsultInfo();
    } catch (const std::exception& e) {
        LogErrors("frmConsultantEntry.cmdRelCon_Click", ErrNumber(e), ErrDescription(e));
        MsgBox(sorry("An un-known error occurred while setting the Related Contact screen!"), vbOKOnly, kAppTitle);
    }
}

void frmConsultantEntry::writeRelatedContact(long contactKey) {
    try {
        // A contact linked already keeps its one link (the list shows one row per contact).
        dao::Recordset had = g_dbLocal.openRecordset(
            "SELECT TOP 1 RefNum FROM RelateConsult WHERE MasterConsultID = ? AND SubConsultID = ?",
            {qlonglong(m_lngShownID), qlonglong(contactKey)});
        const bool linked = !had.eof();
        had.close();
        if (linked) return;
        dao::Recordset rs = g_dbLocal.openTable("RelateConsult");
        rs.addNew();
        rs.set("MasterConsultID", qlonglong(m_lngShownID));
        rs.set("LinkMemo", QString(""));
        rs.set("SubConsultID", qlonglong(contactKey));
        rs.set("SubConsultShowName", ConvertContactName(contactKey, false));
        rs.update();
        rs.close();
    } catch (const std::exception& e) {
        LogErrors("frmConsultantEntry.writeRelatedContact", ErrNumber(e), ErrDescription(e));
    }
}

void frmConsultantEntry::lvRelCon_MouseUp(Qt::MouseButton button) {
    try {
        if (button == Qt::LeftButton) {
            m_unlink_Contact = false;
            long key = 0;
            if (!chosenKey(lvRelCon, key)) return;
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
    } catch (const std::exception& e) {
        LogErrors("frmConsultantEntry.lvRelCon_MouseUp", ErrNumber(e), ErrDescription(e));
    }
}

void frmConsultantEntry::unlink_Contact(long lng_Contact_Unlink) {
    const QString key = ReportList::idKey(lng_Contact_Unlink);
    if (lvRelCon->currentKey() != key) return;
    try {
        // The link goes from the database first; the row leaves the list only then.
        g_dbLocal.execute("DELETE * FROM RelateConsult WHERE MasterConsultID = ? AND SubConsultID = ?",
                          {qlonglong(m_lngShownID), qlonglong(lng_Contact_Unlink)});
    } catch (const std::exception& e) {
        LogErrors("frmConsultantEntry.unlink_Contact", ErrNumber(e), ErrDescription(e));
        MsgBox(sorry("An un-known error occurred while unlinking the Contact!"), vbOKOnly, kAppTitle);
        return;
    }
    const int row = lvRelCon->findKey(key);
    if (row >= 0) lvRelCon->removeRow(row);
}

void frmConsultantEntry::relateContactPopup(long lngContID) {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT RefNum, LinkMemo, SubConsultShowName FROM RelateConsult WHERE MasterConsultID = ? AND "
            "SubConsultID = ? ORDER BY SubConsultShowName",
            {qlonglong(m_lngShownID), qlonglong(lngContID)});
        if (rs.eof()) {
            rs.close();
            return;
        }
        const QString memo = InputBox("Enter the new Related Contact Memo", "Edit Memo for " +
                                      rs.text("SubConsultShowName"), rs.text("LinkMemo"));
        if (memo.isEmpty()) {
            rs.close();
            return;
        }
        const QString stored = memo.trimmed();
        rs.edit();
        rs.set("LinkMemo", stored);
        rs.update();
        rs.close();
        const int row = lvRelCon->findKey(ReportList::idKey(lngContID));
        if (row >= 0) lvRelCon->setCell(row, 1, stored);
    } catch (const std::exception& e) {
        LogErrors("frmConsultantEntry.relateContactPopup", ErrNumber(e), ErrDescription(e));
        MsgBox(sorry("An un-known error occurred while editing the Related Contact Memo!"), vbOKOnly, kAppTitle);
    }
}

// ---------------------------------------------------------------------------
// User defined fields

void frmConsultantEntry::LoadUserDefInfo() {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT RefNum, fkContID, fkUserFld, Value FROM ConsCUFldValues WHERE fkContID = ? ORDER BY fkUserFld",
            {qlonglong(m_lngShownID)});
        lvUserDef->clearRows();
        for (; !rs.eof(); rs.moveNext()) {
            if (rs.isNull("fkUserFld")) continue;
            lvUserDef->addRow(ReportList::idKey(rs.toLong("RefNum")), {rs.text("fkUserFld"), rs.text("Value")});
        }
        rs.close();
    } catch (const std::exception& e) {
        LogErrors("frmConsultantEntry.LoadUserDefInfo", ErrNumber(e), ErrDescription(e));
    }
    lvUserDef->finishFill();
}

void frmConsultantEntry::cmdUserFld_Click() {
    try {
        (void)screens::openForRecord(screens::kConsUserFields, this);
    } catch (const std::exception& e) {
        LogErrors("frmConsultantEntry.cmdUserFld_Click", ErrNumber(e), ErrDescription(e));
        MsgBox(sorry("An un-known error occurred while setting the User Defined Fields screen!"), vbOKOnly, kAppTitle);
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
        m_lngConsUserFld = long(lvUserDef->key(row).mid(2).toLongLong());
        m_strConsUserFld = lvUserDef->cell(row, 0);
        delUserDefinedField();
    } catch (const std::exception& e) {
        LogErrors("frmConsultantEntry.lvUserDef_MouseUp", ErrNumber(e), ErrDescription(e));
        MsgBox(sorry("An un-known error occurred!"), vbOKOnly, kAppTitle);
    }
}

void frmConsultantEntry::delUserDefinedField() {
    try {
        if (MsgBox("Are you sure you want to DELETE [ " + m_strConsUserFld + " ]\nUser Defined Field ?",
                   vbQuestion | vbYesNo, kAppTitle) != vbYes)
            return;
        g_dbLocal.execute("DELETE * FROM ConsCUFldValues WHERE RefNum = ?", {qlonglong(m_lngConsUserFld)});
        LoadUserDefInfo();
        m_strConsUserFld.clear();
        m_lngConsUserFld = 0;
    } catch (const std::exception& e) {
        LogErrors("frmConsultantEntry.delUserDefinedField", ErrNumber(e), ErrDescription(e));
        MsgBox(sorry("An un-known error occurred while Deleting the User Defined Consultant Field!"), vbOKOnly,
               kAppTitle);
    }
}

// ---------------------------------------------------------------------------
// Call buttons

void frmConsultantEntry::SkypeCall_Click(int index) {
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
    } catch (const std::exception& e) {
        LogErrors("frmConsultantEntry.SkypeCall_Click", ErrNumber(e), ErrDescription(e));
    }
}
