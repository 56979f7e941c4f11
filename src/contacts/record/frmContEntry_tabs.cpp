// The tab switch, the free-form comments and the user-defined fields panel.
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>

#include "contacts/record/ContHistory.h"
#include "contacts/record/frmContEntry.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"

using namespace modGeneral;

// Tabs count from 1 here. Whichever tab is chosen, comments still marked as typed are offered for
// saving on the way, after the panes have switched.
void frmContEntry::tbsMain_Click(int index) {
    try {
        // Hiding all three first lets each case show just its own pane; tab 1 has none, so it only
        // takes the focus to its first box.
        picPane2->hide();
        picPane3->hide();
        PicPane4->hide();
        switch (index) {
        case 1: Text1[0]->setFocus(Qt::OtherFocusReason); break;
        case 2:
            picPane2->show();
            txtComments->setFocus(Qt::OtherFocusReason);
            break;
        case 3: picPane3->show(); break;
        case 4: PicPane4->show(); break;
        default: break;
        }
        // A failed save stays marked, so the next tab click or the closing tries again.
        contrecord::SaveTypedComments(m_blnCommentsDirty, [this] { return PostCommentEntry(); });
    } catch (const std::exception& e) {
        LogErrors("frmContEntry.tbsMain_Click", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

void frmContEntry::LoadComments() {
    readPart("frmContEntry.LoadComments", {txtComments}, [this] {
        const contrecord::StoredComments c = contrecord::ReadComments(g_dbLocal, "CComments", "fkContID", m_lngShownID);
        // Decides how PostCommentEntry writes: true makes it add a row, false makes it seek the
        // row in m_lngCommentRef. That number is left alone when nothing was found, as the add
        // does not seek by it.
        m_blnNoComments = !c.found;
        if (c.found) {
            m_lngCommentRef = c.ref;
            // An empty text leaves the box as it is.
            if (!c.text.isEmpty()) txtComments->setPlainText(c.text);
            // Cleared after setPlainText, which emits textChanged just as typing does, so the flag
            // ends up false whatever a handler did during the fill.
            m_blnCommentsDirty = false;
        }
    });
}

bool frmContEntry::PostCommentEntry() {
    // The name must equal the one LoadComments gives to readPart. Going on after a failed read
    // would choose between add and edit by an m_blnNoComments that the read never set.
    if (partUnread("frmContEntry.LoadComments")) return false;  // what the file holds is not known
    try {
        SetBusyCursor(true);
        ShowStatus("Posting Contact Comments", true);
        // The record's comments row is updated once it exists, else added.
        const bool added = m_blnNoComments;
        if (!added) {
            dao::Recordset any = g_dbLocal.openRecordset("SELECT TOP 1 RefNum FROM CComments");
            const bool hasRows = !any.eof();
            any.close();
            // With no row at all there is nothing to edit: the write below fails.
            if (hasRows) {
                // Seek searches the current index, so the index is chosen first. The key is the
                // row number kept by LoadComments or by the last successful write.
                m_rsComments.setIndex("PrimaryKey");
                m_rsComments.seek("=", qlonglong(m_lngCommentRef));
                if (m_rsComments.noMatch()) {
                    // The row noted earlier is no longer found. Cursor and status line are put
                    // back here because this return skips the resets further down.
                    SetBusyCursor(false);
                    ShowStatus(QString(), false);
                    MsgBox("Error Posting Record", vbOKOnly, "Posting Error");
                    return false;
                }
                m_rsComments.edit();
            }
        } else {
            m_rsComments.addNew();
        }
        // The returned row number is kept so that a second save after an add seeks the row just
        // made.
        m_lngCommentRef = contrecord::WriteComments(m_rsComments, "fkContID", m_lngShownID, txtComments->toPlainText(),
                                                    added, m_lngCommentRef);
        // Changed only after the write: a failed add leaves it true, and the next try adds again
        // instead of seeking a row that was never stored.
        if (added) m_blnNoComments = false;
        SetBusyCursor(false);
        ShowStatus(QString(), false);
        return true;
    } catch (const std::exception& e) {
        contrecord::CommentsPostFailed(m_rsComments, "frmContEntry.PostCommentEntry", e,
                                       "An un-known error occurred while Posting Contact Comments!", this);
        return false;
    }
}

// ---------------------------------------------------------------------------
// User-defined fields

void frmContEntry::LoadUserDefInfo() {
    readPart("frmContEntry.LoadUserDefInfo", {lvUserDef}, [this] {
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT RefNum, fkContID, fkUserFld, Value FROM CUFldValues WHERE fkContID = ? ORDER BY fkUserFld",
            {qlonglong(m_lngShownID)});
        lvUserDef->clearRows();
        while (!rs.eof()) {
            const QString name = rs.text("fkUserFld");
            // Keyed by the stored value's own RefNum, not by the field name, so two values under
            // one name remain separate rows. A value without a field name is left out.
            if (!name.isEmpty()) lvUserDef->addRow(ReportList::idKey(rs.toLong("RefNum")), {name, rs.text("Value")});
            rs.moveNext();
        }
        lvUserDef->finishFill();
        rs.close();
    });
}

// The pick has to come before the menu: mnuDelContactFld_Click deletes by m_lngContUserFld and
// m_strContUserFld, not by the list's current row. When nothing is picked, no menu opens.
void frmContEntry::lvUserDef_MouseUp(const QPoint& globalPos) {
    try {
        if (contrecord::PickUserField(lvUserDef, m_lngContUserFld, m_strContUserFld)) mnuDelContFld->popup(globalPos);
    } catch (const std::exception& e) {
        ReportError("frmContEntry.lvUserDef_MouseUp", e, Apology("An un-known error occurred!"));
    }
}

void frmContEntry::mnuDelContactFld_Click() {
    try {
        if (contrecord::DeleteUserFieldValue("CUFldValues", m_lngContUserFld, m_strContUserFld, "contact " + boxText(1))) {
            // Done only when the delete reports true; otherwise the list and the pick stay as they
            // were. Clearing the pick afterwards keeps the deleted value from being named again.
            LoadUserDefInfo();
            m_strContUserFld.clear();
            m_lngContUserFld = 0;
        }
    } catch (const std::exception& e) {
        ReportError("frmContEntry.mnuDelContactFld_Click", e, Apology("An un-known error occurred!"));
    }
}
