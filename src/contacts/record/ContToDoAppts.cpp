/*
 * Fills two lists for one contact, the open to-dos and the appointments from a cutoff day onwards,
 * and opens the entry behind a clicked row. Each loader reads g_dbLocal for the contact held at
 * that moment, so both must run again after the contact changes. The RefNum stored as a row's key
 * during the fill is what a click later turns back into a number for openToDo or openAppt.
 */
#include "contacts/record/ContToDoAppts.h"

#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "foundation/vbformat.h"
#include "widgets/listclick.h"
#include "widgets/winutil.h"

using namespace modGeneral;

const QColor ContToDoAppts::kPastColour = QColor(128, 128, 128);

namespace {
// "ddd dd mmm", with the year only when it is not this year's.
QString shortDate(const QVariant& v) {
    // If this year is 2024, 5 March 2024 gives "Tue 05 Mar" and 5 March 2023 gives "Sun 05 Mar
    // 2023". Null or invalid dates give an empty cell.
    const QDateTime dt = v.toDateTime();
    if (v.isNull() || !dt.isValid()) return QString();
    return vb::Format(dt, dt.date().year() == Date().year() ? "ddd dd mmm" : "ddd dd mmm yyyy");
}
}  // namespace

// Either list may be passed in or left null, independently of the other. A list passed in keeps
// its own columns, so they must match the order the loaders fill: three for to-dos, five for
// appointments.
ContToDoAppts::ContToDoAppts(QWidget* host, ReportList* todo, ReportList* appts)
    : QObject(host), lvToDo(todo), lvAppts(appts) {
    if (!lvToDo) {
        lvToDo = new ReportList(host);
        lvToDo->addColumn("Subject", 2400);
        lvToDo->addColumn("Due Date", 1500);
        lvToDo->addColumn("Due Time", 1000);
        lvToDo->setHeaderHidden(true);
    }
    lvToDo->setObjectName("lvToDo");
    lvToDo->setStripeColor(kStripeContacts);
    if (!lvAppts) {
        lvAppts = new ReportList(host);
        lvAppts->addColumn("DateFrom", 1500);
        lvAppts->addColumn("DateTo", 1300);
        lvAppts->addColumn("TimeFrom", 1000);
        lvAppts->addColumn("TimeTo", 1000);
        lvAppts->addColumn("Subject", 2500);
    }
    lvAppts->setObjectName("lvAppts");
    lvAppts->setStripeColor(kStripeContacts);
    // The key sent with the signal is ignored; the handlers ask the list for its current key,
    // which lets row clicks and blank clicks share one path.
    connect(lvToDo, &ReportList::rowClicked, this, [this](const QString&) { lvToDo_Click(); });
    connect(lvAppts, &ReportList::rowClicked, this, [this](const QString&) { lvAppts_Click(); });
    // A click beside the rows, or on an empty list, is a click too.
    listclick::OnBlankClick(lvToDo, this, [this] { lvToDo_Click(); });
    listclick::OnBlankClick(lvAppts, this, [this] { lvAppts_Click(); });
}

void ContToDoAppts::LoadToDoInfo() {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT RefNum, Subject, fkContID, DueDate, Completed, DueTime FROM ToDo WHERE fkContID = ? "
            "AND Completed = False ORDER BY DueDate Desc",
            {qlonglong(m_lngContactID)});
        // Cleared only once the query has opened, so a query that throws leaves the earlier rows
        // standing.
        lvToDo->clearRows();
        for (; !rs.eof(); rs.moveNext()) {
            // RefNum is needed for the row key. A to-do without a subject is skipped too, whereas
            // an appointment without one is still listed.
            if (rs.isNull("RefNum") || rs.isNull("Subject")) continue;
            lvToDo->addRow(ReportList::idKey(rs.toLong("RefNum")),
                           {rs.text("Subject"), shortDate(rs.field("DueDate")),
                            vb::Format(rs.field("DueTime"), "hh:nn AMPM")});
        }
        lvToDo->finishFill();
        rs.close();
    } catch (...) {
        PartUnread("frmContEntry.LoadToDoInfo", LogOnly());
    }
}

void ContToDoAppts::LoadApptsInfo() {
    try {
        // Taken once, so the cutoff and the greying below agree even if midnight passes during the
        // fill.
        const QDate today = Date();
        // With 7 days back and today 20 June, appointments starting on 13 June or later are
        // listed. There is no upper limit, so future ones are included, and only the start date
        // counts.
        const QDate from = today.addDays(-qint64(g_varApptDaysBack));
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT RefNum, fkContID, Subject, DateFrom, DateTo, TimeFrom, TimeTo FROM Appts WHERE DateFrom >= " +
                vb::DateLiteral(from) + " AND fkContID = ? ORDER BY DateFrom DESC, TimeFrom DESC",
            {qlonglong(m_lngContactID)});
        lvAppts->clearRows();
        for (; !rs.eof(); rs.moveNext()) {
            if (rs.isNull("RefNum")) continue;
            // A missing end date, time or subject leaves its cell empty; the fill goes on.
            const int r = lvAppts->addRow(
                ReportList::idKey(rs.toLong("RefNum")),
                {shortDate(rs.field("DateFrom")), vb::Format(rs.field("DateTo"), "ddd dd mmm"),
                 vb::Format(rs.field("TimeFrom"), "hh:nn AMPM"), vb::Format(rs.field("TimeTo"), "hh:nn AMPM"),
                 rs.text("Subject")});
            const QDateTime start = rs.dateTime("DateFrom");
            // Whole days are compared: an appointment from earlier today keeps its normal colour,
            // while one that began yesterday is grey even if it ends later. A missing start date
            // is never greyed.
            if (start.isValid() && start.date() < today) {
                // The 5 is the number of appointment columns and has to change with them.
                for (int c = 0; c < 5; ++c) lvAppts->row(r)->setForeground(c, kPastColour);
            }
        }
        lvAppts->finishFill();
        rs.close();
    } catch (...) {
        PartUnread("frmContEntry.LoadApptsInfo", LogOnly());
    }
}

void ContToDoAppts::lvToDo_Click() {
    try {
        const QString key = lvToDo->currentKey();
        // Reached when no row is current, as on an empty list; the message appears whether or not
        // an opener is set.
        if (key.isEmpty()) {
            MsgBox("There is nothing from the list to select", vbOKOnly, kAppTitle);
            return;
        }
        if (!openToDo) return;
        openToDo(long(ReportList::idOf(key)));
    } catch (const std::exception& e) {
        ReportError("frmContEntry.lvToDo_Click", e,
                    Apology("An un-known error occurred while opening the To Do entry screen!"));
    }
}

void ContToDoAppts::lvAppts_Click() {
    try {
        const QString key = lvAppts->currentKey();
        if (key.isEmpty()) {
            MsgBox("There is nothing from the list to select", vbOKOnly, kAppTitle);
            return;
        }
        // Without an opener, a click on a valid row does nothing.
        if (!openAppt) return;
        openAppt(long(ReportList::idOf(key)));
    } catch (const std::exception& e) {
        ReportError("frmContEntry.lvAppts_Click", e,
                    Apology("An un-known error occurred while opening the Appointments dialog!"));
    }
}
