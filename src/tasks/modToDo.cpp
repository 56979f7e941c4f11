/*
 * Keeps a to-do row and its reminder row in step. Save works out the reminder's moment first, then
 * writes the to-do, and last writes or removes the reminder under the to-do's key, all before one
 * commit. The Table passed in pairs the table name with its reminder type, so both steps reach the
 * same to-do.
 */
#include "tasks/modToDo.h"

#include "appointments/modReminders.h"
#include "foundation/modGeneral.h"
#include "foundation/vberror.h"
#include "tasks/taskrows.h"

using namespace modGeneral;

namespace modToDo {

bool Load(const Table& table, long key, Stored& out) {
    return taskrows::ReadRow(table.name, table.hasProject, key, out,
                             {{"Subject", &Stored::subject}, {"DueDate", &Stored::dueDate}, {"DueTime", &Stored::dueTime},
                              {"TextBody", &Stored::textBody}, {"Remind", &Stored::remind}, {"RemAmt", &Stored::remAmt},
                              {"Private", &Stored::priv}, {"Urgent", &Stored::urgent}, {"Completed", &Stored::completed}});
}

long ReminderRef(const Table& table, long key) {
    return modReminders::FindReminder(g_dbLocal, table.remindType, key);
}

long Save(const Table& table, long key, const Entry& e) {
    std::optional<modReminders::Moment> at;
    if (e.remind) {
        // Worked out before the transaction begins, so a bad lead word raises error 5 with no
        // table opened.
        at = modReminders::ReminderMoment(e.dueDate, e.reminderBase, e.remAmt);
        if (!at) RaiseError(5, "Invalid procedure call or argument");
    }
    dao::Transaction tx(g_dbLocal);
    dao::Recordset t = g_dbLocal.openTable(table.name);
    taskrows::EditOrAdd(t, key);
    taskrows::RequireLinks(t, table.hasProject, e.contID, e.projID);
    t.set("Subject", e.subject);
    if (!e.textBody.isEmpty()) t.set("TextBody", e.textBody);
    t.set("DueDate", QDateTime(e.dueDate, QTime(0, 0)));
    if (e.contID > 0) t.set("fkContID", qlonglong(e.contID));
    if (table.hasProject && e.projID > 0) t.set("fkProjID", qlonglong(e.projID));
    // Seconds are dropped: 14:30:45 is stored as 14:30.
    if (e.dueTime.isValid()) t.set("DueTime", QTime(e.dueTime.hour(), e.dueTime.minute()));
    t.set("Remind", e.remind);
    // With the reminder off, a lead word already stored stays in the row.
    if (e.remind && !e.remAmt.isEmpty()) t.set("RemAmt", e.remAmt);
    t.set("Private", e.priv);
    t.set("Urgent", e.urgent);
    t.set("Completed", e.completed);
    t.update();
    // The reminder is filed under this key, which for a new row is taken from the recordset after
    // update.
    const long saved = key != 0 ? key : long(t.lastModified());
    t.close();
    // The moment is set exactly when e.remind is, so saving with the flag cleared removes an
    // earlier reminder.
    if (at) modReminders::WriteReminder(g_dbLocal, table.remindType, saved, *at);
    else modReminders::DeleteReminders(g_dbLocal, table.remindType, saved);
    tx.commit();
    return saved;
}

void Delete(const Table& table, long key) {
    dao::Transaction tx(g_dbLocal);
    g_dbLocal.execute("DELETE * FROM " + table.name + " WHERE RefNum = ?", {qlonglong(key)});
    modReminders::DeleteReminders(g_dbLocal, table.remindType, key);
    tx.commit();
}

}  // namespace modToDo
