// The tab switch, the free-form comments and the user-defined fields panel.
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>

#include "contacts/record/frmContEntry.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"

using namespace modGeneral;

void frmContEntry::tbsMain_Click(int index) {
    try {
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
        if (m_blnCommentsDirty) {
            g_lngEditMode = m_blnNoComments ? 0 : 2;
            // A failed save stays marked, so the next tab click or the closing tries again.
            m_blnCommentsDirty = !PostCommentEntry();
        }
    } catch (const std::exception& e) {
        LogErrors("frmContEntry.tbsMain_Click", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

void frmContEntry::LoadComments() {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT RefNum, fkContID, Comments FROM CComments WHERE fkContID = ?",
                                                    {qlonglong(g_lngContactID)});
        if (rs.eof()) {
            m_blnNoComments = true;
        } else {
            m_blnNoComments = false;
            m_lngCommentRef = long(rs.toLong("RefNum"));
            const QString c = rs.text("Comments");
            if (!c.isEmpty()) txtComments->setPlainText(QString(c).replace("\r\n", "\n"));
            m_blnCommentsDirty = false;
        }
        rs.close();
    } catch (const std::exception& e) {
        LogErrors("frmContEntry.LoadComments", ErrNumber(e), ErrDescription(e));
    }
}

bool frmContEntry::PostCommentEntry() {
    try {
        SetBusyCursor(true);
        ShowStatus("Posting Contact Comments", true);
        if (g_lngEditMode != 0) {
            dao::Recordset any = g_dbLocal.openRecordset("SELECT TOP 1 RefNum FROM CComments");
            const bool hasRows = !any.eof();
            any.close();
            // With no row at all there is nothing to edit: the write below fails.
            if (hasRows) {
                m_rsComments.setIndex("PrimaryKey");
                m_rsComments.seek("=", qlonglong(m_lngCommentRef));
                if (m_rsComments.noMatch()) {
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
        m_rsComments.set("fkContID", qlonglong(g_lngContactID));
        const QString text = txtComments->toPlainText().replace("\n", "\r\n");
        if (!text.isEmpty()) m_rsComments.set("Comments", text);
        m_rsComments.update();
        if (g_lngEditMode == 0) {
            m_blnNoComments = false;
            m_lngCommentRef = long(m_rsComments.lastModified());
        }
        SetBusyCursor(false);
        ShowStatus(QString(), false);
        return true;
    } catch (const std::exception& e) {
        try {
            if (m_rsComments.isOpen() && m_rsComments.editing()) m_rsComments.cancelUpdate();
        } catch (...) {
        }
        LogErrors("frmContEntry.PostCommentEntry", ErrNumber(e), ErrDescription(e));
        SetBusyCursor(false);
        ShowStatus(QString(), false);
        MsgBox("An un-known error occurred while Posting Contact Comments!\nSorry for the inconvenience", vbOKOnly,
               kAppTitle);
        return false;
    }
}

// ---------------------------------------------------------------------------
// User-defined fields

void frmContEntry::LoadUserDefInfo() {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT RefNum, fkContID, fkUserFld, Value FROM CUFldValues WHERE fkContID = ? ORDER BY fkUserFld",
            {qlonglong(g_lngContactID)});
        lvUserDef->clearRows();
        while (!rs.eof()) {
            const QString name = rs.text("fkUserFld");
            if (!name.isEmpty()) lvUserDef->addRow(ReportList::idKey(rs.toLong("RefNum")), {name, rs.text("Value")});
            rs.moveNext();
        }
        lvUserDef->finishFill();
        rs.close();
    } catch (const std::exception& e) {
        LogErrors("frmContEntry.LoadUserDefInfo", ErrNumber(e), ErrDescription(e));
    }
}

void frmContEntry::lvUserDef_MouseUp(const QPoint& globalPos) {
    try {
        if (lvUserDef->rowCount() == 0) return;
        const int row = lvUserDef->currentRow();
        if (row < 0) {
            MsgBox("There is nothing from the list to select", vbOKOnly, kAppTitle);
            return;
        }
        m_lngContUserFld = long(ReportList::idOf(lvUserDef->key(row)));
        m_strContUserFld = lvUserDef->cell(row, 0);
        mnuDelContFld->popup(globalPos);
    } catch (const std::exception& e) {
        LogErrors("frmContEntry.lvUserDef_MouseUp", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred!\nSorry for the inconvenience", vbOKOnly, kAppTitle);
    }
}

void frmContEntry::mnuDelContactFld_Click() {
    try {
        const QString prompt = "Are you sure you want to DELETE [ " + m_strContUserFld + " ]\n" +
                               "as a User Defined Field from contact " + boxText(1) + " ?";
        if (MsgBox(prompt, vbYesNo | vbQuestion, kAppTitle) == vbYes) {
            g_dbLocal.execute("DELETE * FROM CUFldValues WHERE RefNum = ?", {qlonglong(m_lngContUserFld)});
            LoadUserDefInfo();
            m_strContUserFld.clear();
            m_lngContUserFld = 0;
        }
    } catch (const std::exception& e) {
        LogErrors("frmContEntry.mnuDelContactFld_Click", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred!\nSorry for the inconvenience", vbOKOnly, kAppTitle);
    }
}
