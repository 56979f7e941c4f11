/*
 * Lets the user pick a row from a list and stores the pick as a new row of RelateProject. The
 * derived dialog creates the buttons and the list, hands the list to attach and then calls
 * Form_Load, which needs it. A selection puts the row's key into m_picked, and OK passes it on to
 * PostEntry, which asks relation() for both keys. Closing ends in Form_Unload, which closes the
 * table and, unless Cancel was pressed, reloads the opener.
 */
#include "contacts/lists/clsRelatePick.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPushButton>

#include "foundation/linkedrows.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "widgets/gridlines.h"

using namespace modGeneral;

// The reference to picked is only bound here, not read, so the derived dialog may initialise its
// variable afterwards.
clsRelatePick::clsRelatePick(const Side& side, long& picked, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_side(side), m_picked(picked) {}

// Covers a dialog deleted without a close event; after a normal close m_blnUnloaded makes this
// call do nothing.
clsRelatePick::~clsRelatePick() { Form_Unload(); }

void clsRelatePick::attach(QListWidget* list) {
    m_list = list;
    for (int i = 0; i < 2; ++i) connect(cmdOpts[i], &QPushButton::clicked, this, [this, i] { cmdOpts_Click(i); });
    cmdOpts[0]->setDefault(true);
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { list_Click(); });
}

void clsRelatePick::Form_Load(const std::function<void()>& atLoad) {
    try {
        m_rsRelateProject = g_dbLocal.openTable("RelateProject");
        if (atLoad) atLoad();
        dao::Recordset rs = g_dbLocal.openRecordset(m_side.sql);
        if (rs.eof()) {
            MsgBox(m_side.emptyMessage, vbOKOnly, kAppTitle);
            // m_blnLoaded is still false here, which tells the caller that there is nothing to
            // show.
            return;
        }
        for (; !rs.eof(); rs.moveNext()) {
            if (rs.isNull(m_side.keyColumn) || rs.isNull(m_side.nameColumn)) continue;
            auto* it = new QListWidgetItem(rs.text(m_side.nameColumn), m_list);
            it->setData(Qt::UserRole, rs.toLong(m_side.keyColumn));
        }
        m_blnCancelled = false;
        m_blnLoaded = true;
    } catch (const std::exception& e) {
        LogErrors(QString(m_side.objectName) + ".Form_Load", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
        m_blnLoaded = true;  // the dialog stays, as it was loaded so far
    }
}

void clsRelatePick::list_Click() {
    try {
        const auto sel = m_list->selectedItems();
        // An emptied selection leaves the last key in m_picked.
        if (!sel.isEmpty()) m_picked = long(sel.first()->data(Qt::UserRole).toLongLong());
    } catch (const std::exception& e) {
        ReportError(QString(m_side.objectName) + "." + m_list->objectName() + "_Click", e,
                    Apology(m_side.pickFailText, m_side.lineBreak));
    }
}

void clsRelatePick::cmdOpts_Click(int index) {
    if (index == 1) {
        m_blnCancelled = true;
        close();
        return;
    }
    // The framed row is the chosen one, as the first row is once Tab brings the focus there.
    if (m_picked == 0) {
        // item() gives null for a row outside the list, so without a framed row the message below
        // follows.
        if (QListWidgetItem* framed = m_list->item(ChosenRow(m_list))) {
            m_list->setCurrentItem(framed);  // selected: the pick follows
            m_picked = long(framed->data(Qt::UserRole).toLongLong());
        }
    }
    if (m_picked == 0) {
        MsgBox(m_side.noPickMessage, vbOKOnly, kAppTitle);
        return;
    }
    PostEntry();
}

void clsRelatePick::PostEntry() {
    try {
        const auto sel = m_list->selectedItems();
        const Relation r = relation(sel.isEmpty() ? QString() : sel.first()->text());
        // The checks and the new row share one transaction. A project or contact that is gone
        // raises before addNew, so no relation to it is stored.
        dao::Transaction tx(g_dbLocal);
        linkedrows::require(g_dbLocal, linkedrows::Kind::Project, r.projID);
        linkedrows::require(g_dbLocal, linkedrows::Kind::Contact, r.contID);
        m_rsRelateProject.addNew();
        m_rsRelateProject.set("fkProjID", qlonglong(r.projID));
        m_rsRelateProject.set("fkContID", qlonglong(r.contID));
        m_rsRelateProject.set("ContShowName", r.shownName);
        m_rsRelateProject.update();
        tx.commit();
        hide();
    } catch (const std::exception& e) {
        // Drops the row begun by addNew, so that another OK can begin a new one.
        m_rsRelateProject.abandonEdit();
        // The picked row deleted meanwhile: the dialog stays for another pick.
        if (linkedrows::isGone(e)) {
            MsgBox(ErrDescription(e), vbExclamation | vbOKOnly, kAppTitle);
            return;
        }
        ReportError(QString(m_side.objectName) + ".PostEntry", e, Apology(m_side.postFailText, m_side.lineBreak));
        // The pick stays, for OK again.
        return;
    }
    close();
}

void clsRelatePick::closeEvent(QCloseEvent* e) {
    Form_Unload();
    e->accept();
}

// The flag is set first, so the table is closed and the opener reloaded at most once. Closing by
// the window frame leaves m_blnCancelled false and therefore reloads too.
void clsRelatePick::Form_Unload() {
    if (m_blnUnloaded) return;
    m_blnUnloaded = true;
    try {
        m_rsRelateProject.close();
    } catch (...) {
        ReportCurrentError(QString(m_side.objectName) + ".Form_Unload", LogOnly());
    }
    if (!m_blnCancelled && m_reloadOpener) m_reloadOpener();
}
