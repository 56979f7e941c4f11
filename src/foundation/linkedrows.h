#pragma once
// A save that stores the key of a contact, project or consultant checks, inside its
// own transaction, that the row is still there: another program may have deleted it
// after the list it was picked from was read, and a key whose row is gone would
// belong to nobody.
#include <QString>
#include <QVariant>
#include <exception>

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

}  // namespace linkedrows
