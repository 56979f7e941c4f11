/*
 * Shows the projects a contact is related to and opens one on a click. Both constructors end in
 * wire(), so the button and the list behave alike whether the panel made them or the host did. A
 * refill runs one joined query, gathers its rows in a batch and hands them to the list together; a
 * click turns the current row's key back into a project number for the keyed opener. setContact
 * has to come before a load, because the query is bound to m_lngContactID.
 */
#include "contacts/record/frmContEntry_relprj.h"

#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "foundation/unsavedtyping.h"
#include "widgets/listclick.h"

using namespace modGeneral;

RelatedProjectsPanel::RelatedProjectsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("RelatedProjectsPanel");
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    lblRelPrj = new QLabel(" Related Projects", this);
    QFont bold = font();
    bold.setBold(true);
    lblRelPrj->setFont(bold);
    lay->addWidget(lblRelPrj);
    cmdRelProj = new QPushButton("Add Related Project ...", this);
    lay->addWidget(cmdRelProj);
    lvRelPrj = new ReportList(this);
    lvRelPrj->addColumn("Project", 2116);
    lvRelPrj->addColumn("Status", 1189);
    lay->addWidget(lvRelPrj, 1);
    wire();
}

RelatedProjectsPanel::RelatedProjectsPanel(QWidget* host, const Controls& adopt) : QWidget(host) {
    setObjectName("RelatedProjectsPanel");
    lblRelPrj = adopt.lblRelPrj;
    cmdRelProj = adopt.cmdRelProj;
    lvRelPrj = adopt.lvRelPrj;
    // Hides this widget alone: the adopted controls are not made its children here, so they stay
    // under the host's control while the panel merely holds their connections.
    hide();
    wire();
}

void RelatedProjectsPanel::wire() {
    cmdRelProj->setObjectName("cmdRelProj");
    lvRelPrj->setObjectName("lvRelPrj");
    lvRelPrj->setStripeColor(QColor(0xED, 0xF3, 0xF3));  // the record's swatch &H00F3F3ED
    // The callback is looked up at each click, so the host may set it after construction; until
    // then the button does nothing.
    connect(cmdRelProj, &QPushButton::clicked, this, [this] {
        if (m_addRelatedProject) m_addRelatedProject();
    });
    connect(lvRelPrj, &QTreeWidget::itemClicked, this, [this] { lvRelPrj_Click(); });
    // A click beside the rows, or on an empty list, is a click too.
    listclick::OnBlankClick(lvRelPrj, this, [this] { lvRelPrj_Click(); });
}

void RelatedProjectsPanel::LoadRelatedProjects() {
    // Declared ahead of the try because addRows uses it after the catch too: a read that breaks
    // off partway still shows the rows gathered so far.
    ReportList::Batch rows = lvRelPrj->batch();
    try {
        // Each project's name and status come with its link: one query for the list.
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT r.fkProjID, p.ProjID, p.PName, p.Status FROM RelateProject AS r "
            "LEFT JOIN Projects AS p ON p.ProjID = r.fkProjID WHERE r.fkContID = ? ORDER BY r.RefNum",
            {qlonglong(m_lngContactID)});
        lvRelPrj->clearRows();
        QSet<qlonglong> listed;
        for (; !rs.eof(); rs.moveNext()) {
            // A link whose project is gone, or has no name, shows nothing.
            if (rs.isNull("fkProjID") || rs.isNull("ProjID") || rs.isNull("PName")) continue;
            const qlonglong id = rs.toLong("ProjID");
            // Related twice (allowed): listed once. Nothing failed, so nothing is logged.
            const qsizetype before = listed.size();
            // Inserting an id that is already there leaves the size unchanged. With links to 7, 9
            // and 7 the third insert keeps the size at 2, and the row is skipped.
            listed.insert(id);
            if (listed.size() == before) continue;
            rows.add(ReportList::idKey(id), {rs.text("PName"), "* " + rs.text("Status")});
        }
        rs.close();
    } catch (...) {
        PartUnread("frmContEntry.LoadRelatedProjects", LogOnly());
    }
    lvRelPrj->addRows(rows);
    lvRelPrj->finishFill();
}

void RelatedProjectsPanel::GetProjectInfo(long projID) {
    try {
        dao::Recordset rs =
            g_dbLocal.openRecordset("SELECT ProjID, PName, Status FROM Projects WHERE ProjID = ?", {qlonglong(projID)});
        if (!rs.eof() && !rs.isNull("PName")) {
            const QString key = ReportList::idKey(rs.toLong("ProjID"));
            // Related twice (allowed): listed once, and nothing logged.
            if (lvRelPrj->findKey(key) < 0) lvRelPrj->addRow(key, {rs.text("PName"), "* " + rs.text("Status")});
        }
        rs.close();
    } catch (const std::exception& e) {
        LogErrors("frmContEntry.GetProjectInfo", ErrNumber(e), ErrDescription(e));
    }
    lvRelPrj->finishFill();
}

// Goes by the current row, not by where the mouse was: a click on blank space while a row is still
// current carries on to that row, and the message appears just when there is none.
void RelatedProjectsPanel::lvRelPrj_Click() {
    try {
        if (lvRelPrj->currentRow() < 0) {
            MsgBox("There is nothing from the list to select", vbOKOnly, kAppTitle);
            return;
        }
        // Until the project record is built the click leaves the screen as it is.
        if (!screens::hasKeyedOpener(screens::kProjectRecord)) return;
        // A false answer leaves the user where they are. Asked after the opener check, so no
        // typing is closed for a click that could not open anything.
        if (!unsavedtyping::closeAll()) return;
        (void)screens::openWithKey(screens::kProjectRecord, long(ReportList::idOf(lvRelPrj->currentKey())));
    } catch (const std::exception& e) {
        ReportError("frmContEntry.lvRelPrj_Click", e,
                    Apology("An un-known error occurred while opening the Related Project Information screen!", "\r\n"));
    }
}
