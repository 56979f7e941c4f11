#pragma once
// The table logic of to-dos, shared by the to-do dialog and its consultant twin:
// the same columns in "ToDo" (contacts and projects, reminders of type "TD") and
// "ToDoConsultants" (consultants, no project, reminders of type "TC"). A to-do's
// reminder rows are found by its key and the type, so the two tables' keys never mix.
#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

namespace modToDo {

struct Table {
    QString name;
    QString remindType;
    bool hasProject = true;
};
inline const Table kToDo{QStringLiteral("ToDo"), QStringLiteral("TD"), true};
inline const Table kConsultantToDo{QStringLiteral("ToDoConsultants"), QStringLiteral("TC"), false};

// A to-do as stored: a column that is Null reads as a null QVariant.
struct Stored {
    QVariant subject, contID, projID, dueDate, dueTime, textBody, remind, remAmt, priv, urgent, completed;
};
// Reads the to-do of that key; false when no row has it.
bool Load(const Table& table, long key, Stored& out);
// RefNum of the to-do's reminder row, 0 when it has none.
long ReminderRef(const Table& table, long key);

// What a save writes. Values that are not set keep what is stored (a new row
// leaves them Null): an empty description, a link of 0, an invalid due time and
// an empty lead word.
struct Entry {
    QString subject;
    QString textBody;
    QDate dueDate;
    long contID = 0;
    long projID = 0;
    QTime dueTime;
    bool remind = false;
    QString remAmt;
    bool priv = false;
    bool urgent = false;
    bool completed = false;
    // The time of day the reminder falls before (invalid: midnight of the due date).
    QTime reminderBase;
};
// Adds a to-do (key 0) or edits the to-do of that key, with its reminder, in one
// transaction, and returns its key. With `remind` set the to-do's one reminder
// row falls `remAmt` before the due moment and is pending again; without it the
// to-do keeps no reminder row. Raises RecordDeleted (3167) when the to-do to
// edit is gone, 5 when `remind` is set without a valid lead word, and 3201
// (linkedrows) when a linked contact, project or consultant is gone; nothing is
// written then.
long Save(const Table& table, long key, const Entry& entry);
// Deletes the to-do and every reminder row of it, in one transaction.
void Delete(const Table& table, long key);

}  // namespace modToDo
