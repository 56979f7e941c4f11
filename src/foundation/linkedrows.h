#pragma once
// A save that stores the key of a contact, project or consultant checks, inside its
// own transaction, that the row is still there: another program may have deleted it
// after the list it was picked from was read, and a key whose row is gone would
// belong to nobody.
#include <QList>
#include <QString>
#include <QVariant>
#include <exception>
#include <utility>

#include "foundation/recordset.h"

namespace linkedrows {

enum class Kind { Contact, Project, Consultant };

// The error number of a stored key whose row is gone: "You cannot add or change a
// record because a related record is required".
constexpr int kGoneError = 3201;

// "This contact no longer exists. Please choose another." (project, consultant alike).
QString goneMessage(Kind kind);

// Raises kGoneError with goneMessage(kind) when the key is above 0 and no row of that
// kind has it; a key of 0 or less links nothing, and a key equal to `stored` (what the
// row being edited holds already) is no new link and is kept as it is. Call it inside
// the save's transaction, before its write, so that nothing is stored.
void require(dao::Database& db, Kind kind, long key, const QVariant& stored = QVariant());

// True for the error require() raises; its description is the sentence for the user.
bool isGone(const std::exception& e);

// "This contact no longer exists." (project, consultant alike): the cause of a write
// refused because the row it belongs to is gone.
QString ownerGoneMessage(Kind kind);
// An owner check's sentence: ownerGoneMessage(), or "The related contact no longer
// exists." for the contact at a link's other end.
bool isOwnerGoneMessage(const QString& text);
// Raises kGoneError with ownerGoneMessage(kind): a window's read of its own row found none.
[[noreturn]] void raiseGone(Kind kind);
// True when `e` says the row written, or the contact, project or consultant it belongs
// to, no longer exists: an owner check's or require()'s refusal, or an edit of a row
// another program deleted after it was read (3167).
bool rowGone(const std::exception& e);

// Whether the contact, project or consultant of that key has its row (raises what the
// read meets: a lock is unknown, not gone).
bool exists(dao::Database& db, Kind kind, long key);

// Makes the checks, on this connection only, that no row is written for a contact,
// project or consultant that is not there: a phone, e-mail, address, comment, user field
// value, history or SMS row, link, picture, schedule or item (appointment, to-do, note)
// added for a key whose row is gone, or changed to one, raises kGoneError with
// ownerGoneMessage() (a link's other end: "The related contact no longer exists.").
// A row that is part of its owner's record (an address, phone, e-mail, comment, user
// field value, note, picture, schedule, SMS row, the link rows of a record) takes no
// change at all once the owner is gone, whatever columns the change touches. A row that
// only points at another record (an appointment's or to-do's contact, project or
// consultant, the contact at a link's other end) keeps that key when it is changed
// otherwise, and is stored. The checks are TEMP triggers: the file
// is not changed and other programs never see them. The layer keeps the connection's
// temporary storage as it was set at open, so they last as long as it does. Tables the
// file lacks are left out; call again once they are made (the upgrade does). Raises
// when a check could not be made.
void installOwnerChecks(dao::Database& db);
// Whether every check the file's tables call for is there.
bool ownerChecksMade(dao::Database& db);

// The columns (table, column) of the rows that belong to a record of that kind.
QList<std::pair<const char*, const char*>> keyHolders(Kind kind);

}  // namespace linkedrows
