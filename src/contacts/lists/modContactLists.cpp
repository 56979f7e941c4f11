/*
 * Builds the SQL pieces and the list widget for the eight contact columns, and handles opening a
 * chosen contact and changing one field of a record. The select list and the joins belong in one
 * query, as they share the aliases c, p, e and a; the rows read from it become cells by column
 * name. Opening and updating catch standard exceptions, log them and tell the user, so callers
 * only look at the returned bool.
 */
#include "contacts/lists/modContactLists.h"

#include <QPointer>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QEvent>

#include <QHash>
#include <QHeaderView>
#include <QTreeView>
#include <QLabel>
#include <QMetaObject>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "contacts/lists/RecordWindow.h"
#include "contacts/record/frmContEntry.h"
#include "contacts/lists/modRecordWindow.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "foundation/vberror.h"
#include "widgets/winutil.h"

namespace modContactLists {

// In the order of ContactHeaders. They add up to 1.00, so a change to one has to be balanced in
// another.
const double kContactColumnShares[8] = {0.17, 0.10, 0.12, 0.15, 0.17, 0.15, 0.04, 0.10};

QStringList ContactHeaders() {
    return {"Name", "Job Title", "Phone", "E-Mail", "Address", "City", "St.", "ZIP"};
}

namespace {
// Several "Home" addresses merge value by value: the newest row's value, or where
// it has none, the newest earlier row's. Only a contact whose newest row lacks a
// value asks the earlier rows.
QString homeValue(const char* col) {
    // The name becomes part of the SQL text and is not bound, so pass only fixed column names.
    const QString c = QString::fromLatin1(col);
    // With Home rows 3 (Zip 10001) and 8 (Zip null), a is row 8 and the subquery supplies 10001.
    // Without a Home row a.RefNum is null and the CASE skips the search.
    return "CASE WHEN a.RefNum IS NULL THEN NULL ELSE COALESCE(a." + c + ", (SELECT TOP 1 " + c +
           " FROM CAddress WHERE fkContID = c.ContID AND fkLookup = 'Home' AND " + c +
           " IS NOT NULL ORDER BY RefNum DESC)) END AS " + c;
}
}  // namespace

QString ContactColumnsSelect() {
    return "c.ContID AS ContID, c.ShownName AS ShownName, c.JobTitle AS JobTitle, p.PhoneNum AS PhoneNum, "
           "e.Email AS Email, " + homeValue("Street") + ", " + homeValue("City") + ", " + homeValue("State") + ", " +
           homeValue("Zip") + " ";
}

// The first "Home" phone and "Personal" e-mail, as the name lookups give them;
// the newest "Home" address, merged with the earlier ones (see homeValue).
QString ContactColumnsJoins() {
    // Each join takes the one RefNum its subquery picks: of Home phones 4 and 9 it is 4, of Home
    // addresses 4 and 9 it is 9. LEFT keeps contacts that have none.
    return "LEFT JOIN CPhone AS p ON p.RefNum = (SELECT MIN(RefNum) FROM CPhone "
           "WHERE fkContID = c.ContID AND fkLookup = 'Home') "
           "LEFT JOIN CEMail AS e ON e.RefNum = (SELECT MIN(RefNum) FROM CEMail "
           "WHERE fkContID = c.ContID AND fkLookup = 'Personal') "
           "LEFT JOIN CAddress AS a ON a.RefNum = (SELECT MAX(RefNum) FROM CAddress "
           "WHERE fkContID = c.ContID AND fkLookup = 'Home') ";
}

QStringList ContactColumnsTables() { return {"CPhone", "CEMail", "CAddress"}; }

ReportList::Row ContactRowFrom(const dao::Recordset& rs) {
    return {ReportList::idKey(rs.toLong("ContID")), ContactCellsFrom(rs)};
}

QStringList ContactCellsFrom(const dao::Recordset& rs) {
    QStringList cells;
    cells.reserve(8);
    // Must keep the order of ContactHeaders, since cells are matched to columns by position.
    for (const char* col : {"ShownName", "JobTitle", "PhoneNum", "Email", "Street", "City", "State", "Zip"})
        cells << rs.text(col);
    return cells;
}

ReportList* NewContactList(QWidget* parent) {
    auto* lv = new ReportList(parent);
    lv->setObjectName("lvResult");
    for (const QString& h : ContactHeaders()) lv->addColumn(h, 1500);
    lv->setStripeColor(modGeneral::kStripeContacts);
    // The selector works through the object name set above; rename both together.
    lv->setStyleSheet("QTreeView#lvResult { border: 1px solid #B4CCCC; }");
    return lv;
}

void OpenChosenContact(ReportList* list, const char* errorSource, const char* failText) {
    const QString key = list->currentKey();
    // Opening the record may delete the list, which leaves this pointer null.
    QPointer<ReportList> guard(list);
    if (OpenChosenContact(key, errorSource, failText) && guard) {
        // Searched again by key, as rows may have moved while the record was opened.
        const int row = guard->findKey(key);
        if (row >= 0) guard->removeRow(row);
    }
}

bool OpenChosenContact(const QString& key, const char* errorSource, const char* failText) {
    using namespace modGeneral;
    try {
        if (key.isEmpty()) {
            MsgBox("There is nothing from the list to select", vbOKOnly, kAppTitle);
            return false;
        }
        // Stays false unless the call sets it, and an exception also returns false, so a failed
        // opening leaves the row in the list.
        bool gone = false;
        modRecordWindow::OpenContactRecord(long(ReportList::idOf(key)), &gone);
        return gone;
    } catch (const std::exception& e) {
        LogErrors(errorSource, ErrNumber(e), ErrDescription(e));
        MsgBox(failText, vbOKOnly, kAppTitle);
    }
    return false;
}

bool UpdateRecordField(const QString& sql, long key, const char* field, const QVariant& value,
                       const char* errorSource, RecordWindow* record) {
    using namespace modGeneral;
    try {
        dao::Recordset rs = g_dbLocal.openRecordset(sql, {qlonglong(key)});
        // Raised inside the try, so a missing record is logged and reported like a failed write.
        if (rs.eof()) RaiseError(vberr::RecordDeleted, "Record is deleted.");  // another program deleted it
        rs.edit();
        rs.set(field, value);
        rs.update();
        rs.close();
    } catch (const std::exception& e) {
        ReportRecordSaveError(record, errorSource, e, "An un-known error occurred while updating the record!");
        return false;
    }
    return true;
}

}  // namespace modContactLists
