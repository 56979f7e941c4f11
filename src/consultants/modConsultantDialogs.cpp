#include "consultants/modConsultantDialogs.h"

#include "consultants/modConsultants.h"
#include "foundation/modGeneral.h"
#include "foundation/unsavedtyping.h"
#include "screens/screens.h"

using namespace modGeneral;

namespace modConsultantDialogs {

bool ConsultantReadable(long key, const QString& errorSource, bool* gone) {
    return FirstRead(errorSource, [key] { (void)modConsultants::LoadProfile(g_dbLocal, key); }, gone);
}

bool ShowConsultant(long key, bool* gone) {
    // Read before the screens shown close: one that cannot be read leaves them as they are.
    if (!ConsultantReadable(key, "modConsultantDialogs.ShowConsultant", gone)) return false;
    if (!unsavedtyping::closeAll()) return false;
    (void)screens::openWithKey(screens::kConsultantRecord, key);
    return true;
}

namespace {
// A child value, or the consultant row's own column where there is none.
QString pick(const char* child, const char* own, const char* as) {
    return QString("COALESCE(%1, NULLIF(c.%2, '')) AS %3").arg(child, own, as);
}
}  // namespace

QString ConsultantColumnsSelect() {
    return "c.ContID AS ContID, c.ShownName AS ShownName, c.JobTitle AS JobTitle, " +
           pick("p.PhoneNum", "Phone", "PhoneNum") + ", " + pick("e.Email", "Email", "Email") + ", " +
           pick("a.Street", "Street", "Street") + ", " + pick("a.City", "City", "City") + ", " +
           pick("a.State", "State", "State") + ", " + pick("a.Zip", "Zip", "Zip") + " ";
}

// The consultant record shows one row of each kind: the first one stored.
QString ConsultantColumnsJoins() {
    return "LEFT JOIN CPhoneConsult AS p ON p.RefNum = (SELECT MIN(RefNum) FROM CPhoneConsult "
           "WHERE fkContID = c.ContID AND fkLookup = 'Home') "
           "LEFT JOIN CEmailConsult AS e ON e.RefNum = (SELECT MIN(RefNum) FROM CEmailConsult "
           "WHERE fkContID = c.ContID AND fkLookup = 'Personal') "
           "LEFT JOIN CAddressConsult AS a ON a.RefNum = (SELECT MIN(RefNum) FROM CAddressConsult "
           "WHERE fkContID = c.ContID AND fkLookup = 'Home') ";
}

}  // namespace modConsultantDialogs
