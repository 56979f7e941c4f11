/*
 * Each lookup runs one query on g_dbLocal and turns its rows into plain text for the caller. An
 * exception derived from std::exception is logged and answered with an empty string or false, so a
 * text lookup that failed looks the same to the caller as one that found no row.
 */
#include "home/homelookups.h"

#include "foundation/modGeneral.h"
#include "foundation/recordset.h"

using namespace modGeneral;

namespace homeLookups {

QString GetPhoneNum(long contactKey) {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT fkContID, fkLookup, PhoneNum FROM CPhone WHERE fkContID = " +
                                                    QString::number(contactKey) + " AND fkLookup = 'Home' ");
        if (!rs.eof()) return rs.text("PhoneNum");
    } catch (const std::exception& e) {
        LogErrors("modGeneral.GetPhoneNum", ErrNumber(e), ErrDescription(e));
    }
    return QString();
}

QString ConvertConsultantName(long consultantKey) {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT ContID, ShownName, FName, LName FROM Consultants WHERE ContID = " +
                                                    QString::number(consultantKey));
        if (!rs.eof()) return (rs.text("FName") + " " + rs.text("LName")).trimmed();
    } catch (const std::exception& e) {
        LogErrors("modGeneral.ConvertConsultantName", ErrNumber(e), ErrDescription(e));
    }
    return QString();
}

bool LoadConsultantsNames(QStringList* entries) {
    try {
        // Filled locally and copied to *entries only after the last row, so a read that breaks off
        // halfway leaves the caller's list as it was.
        QStringList out{"0|ALL"};
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT ContID, FName, LName FROM Consultants");
        for (; !rs.eof(); rs.moveNext())
            out << QString::number(rs.toLong("ContID")) + "|" + rs.text("FName") + " " + rs.text("LName");
        *entries = out;
        return true;
    } catch (const std::exception& e) {
        LogErrors("modGeneral.LoadConsultantsNames", ErrNumber(e), ErrDescription(e));
        return false;
    }
}

}  // namespace homeLookups
