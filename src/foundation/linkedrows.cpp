#include "foundation/linkedrows.h"

#include "foundation/vberror.h"

namespace linkedrows {

QString goneMessage(Kind kind) {
    switch (kind) {
    case Kind::Project: return QStringLiteral("This project no longer exists. Please choose another.");
    case Kind::Consultant: return QStringLiteral("This consultant no longer exists. Please choose another.");
    case Kind::Contact: break;
    }
    return QStringLiteral("This contact no longer exists. Please choose another.");
}

void require(dao::Database& db, Kind kind, long key, const QVariant& stored) {
    if (key <= 0 || (!stored.isNull() && stored.toLongLong() == key)) return;
    const char* sql = kind == Kind::Project      ? "SELECT ProjID FROM Projects WHERE ProjID = ?"
                      : kind == Kind::Consultant ? "SELECT ContID FROM Consultants WHERE ContID = ?"
                                                 : "SELECT ContID FROM Contacts WHERE ContID = ?";
    dao::Recordset rs = db.openRecordset(QString::fromLatin1(sql), {qlonglong(key)});
    const bool gone = rs.eof();
    rs.close();
    if (gone) RaiseError(kGoneError, goneMessage(kind));
}

bool isGone(const std::exception& e) {
    const auto* v = dynamic_cast<const VbError*>(&e);
    return v && v->number == kGoneError;
}

}  // namespace linkedrows
