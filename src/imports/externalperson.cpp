/*
 * Takes a person from an external database into the contact tables, and supplies the checks that
 * come before that. The state is worked out from the postcode, or from the ending of the suburb
 * when the postcode settles nothing. A number counts as taken when Contacts or BanExternalID holds
 * it, which can be asked for one number or read as a whole set. The writer puts the contact,
 * address, phone and e-mail rows into one transaction and reports a failure only after that
 * transaction has ended.
 */
#include "imports/externalperson.h"

#include <exception>
#include <optional>

#include "foundation/modGeneral.h"
#include "foundation/recordset.h"
#include "foundation/seams.h"
#include "foundation/vberror.h"
#include "imports/importedcontact.h"

using namespace modGeneral;

namespace modExternalImport {

namespace {
// Lets an empty field be bound as a null value instead of as empty text.
QVariant orNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

bool isNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

// The postcode as a number; none when it has no value or is no number.
std::optional<double> postcodeNumber(const QVariant& postcode) {
    if (isNullValue(postcode)) return std::nullopt;
    bool ok = false;
    const double n = postcode.toString().trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
    return n;
}
}  // namespace

QString StateFromPostcode(const QVariant& postcode, const QVariant& suburb) {
    // A postcode that lies in none of the ranges, such as 100, leaves this block without an
    // answer, and the suburb is tried as if there were no postcode.
    if (const std::optional<double> p = postcodeNumber(postcode)) {
        const double n = *p;
        auto in = [n](double lo, double hi) { return n >= lo && n <= hi; };
        if (in(800, 999)) return "NT";
        if (in(1000, 1999) || in(2000, 2599)) return "NSW";
        if (in(2600, 2618)) return "ACT";
        if (in(2619, 2899)) return "NSW";
        if (in(2900, 2999) || in(200, 221)) return "ACT";
        // These three must be tested before the 3000 to 3999 range below, which would otherwise
        // answer VIC for them.
        if (n == 3586 || n == 3644 || n == 3707) return "NSW";
        if (in(3000, 3999) || in(8000, 8999)) return "VIC";
        if (in(4000, 4999) || in(9000, 9999)) return "QLD";
        if (in(5000, 5999)) return "SA";
        if (in(6000, 6999)) return "WA";
        if (in(7000, 7999)) return "TAS";
    }
    if (isNullValue(suburb)) return QString();
    const QString s = suburb.toString();
    static const struct {
        const char *a, *b, *state;
    } endings[] = {{" WA", " W.A.", "WA"},    {" NSW", " N.S.W", "NSW"}, {" VIC", " VIC.", "VIC"},
                   {" TAS", " TAS.", "TAS"},  {" QLD", " QLD.", "QLD"},  {" NT", " N.T.", "NT"},
                   {" ACT", " A.C.T", "ACT"}, {" SA", " S.A.", "SA"}};
    QString result;
    // The blank in front is part of each ending and the case must match: "Perth WA" gives WA,
    // while "WA" alone or "Perth wa" gives nothing.
    for (const auto& e : endings)
        if (s.endsWith(QLatin1String(e.a)) || s.endsWith(QLatin1String(e.b))) result = e.state;
    return result;
}

bool ExternalIDExists(long number) {
    {
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT ExternalID FROM Contacts WHERE ExternalID = ?", {qlonglong(number)});
        if (!rs.eof()) return true;
    }
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT ExternalID FROM BanExternalID WHERE ExternalID = ?", {qlonglong(number)});
    return !rs.eof();
}

QSet<long> TakenExternalIDs() {
    QSet<long> taken;
    // Rows without a number are filtered out in the SQL, so they add no entry to the set. A number
    // present in both tables is held once.
    for (const char* sql : {"SELECT ExternalID FROM Contacts WHERE ExternalID IS NOT NULL",
                            "SELECT ExternalID FROM BanExternalID WHERE ExternalID IS NOT NULL"}) {
        dao::Recordset rs = g_dbLocal.openRecordset(sql);
        for (; !rs.eof(); rs.moveNext()) taken.insert(long(rs.toLong("ExternalID")));
    }
    return taken;
}

void BanExternalID(long number) {
    g_dbLocal.execute("INSERT INTO BanExternalID (ExternalID) VALUES (?)", {qlonglong(number)});
}

std::optional<long> WriteExternalPerson(ExternalPerson& p, bool* diskFull) {
    if (diskFull) *diskFull = false;
    // Carries the exception out of the transaction's block. A message box opened inside the catch
    // would keep the transaction open until the user answered it.
    std::exception_ptr failure;
    {
        dao::Transaction trans(g_dbLocal);
        const std::optional<long> key = modImportContact::NextContactKey("frmNameAdd");
        // Nothing has been inserted at this point, so the function leaves without a box and with
        // *diskFull still false.
        if (!key) return std::nullopt;
        // Set before the inserts and not reset when they fail, so a caller must go by the returned
        // value to know whether the contact exists.
        p.m_lngNewContID = *key;
        try {
            // The type decides the columns: "I" stores the name parts and the ExternalID, "C" the
            // company name, and any other type a row with nothing but its key.
            if (p.m_strCType == "I") {
                g_dbLocal.execute(
                    "INSERT INTO Contacts (ContID, ExternalID, CTYPE, Setting, FullName, ShownName, Prefix, FName, Middle, "
                    "LName, Suffix) VALUES (?, ?, 'I', 'Default', ?, ?, ?, ?, ?, ?, ?)",
                    {qlonglong(p.m_lngNewContID), qlonglong(p.m_lngExternalID), orNull(p.m_strFullName),
                     orNull(p.m_strShownName), orNull(p.m_strPrefix), orNull(p.m_strFName), orNull(p.m_strMiddle),
                     orNull(p.m_strLName), orNull(p.m_strSuffix)});
            } else if (p.m_strCType == "C") {
                g_dbLocal.execute(
                    "INSERT INTO Contacts (ContID, CTYPE, Setting, ShownName, CompName) VALUES (?, 'C', 'Default', ?, ?)",
                    {qlonglong(p.m_lngNewContID), orNull(p.m_strShownName), orNull(p.m_strCompName)});
            } else {
                g_dbLocal.execute("INSERT INTO Contacts (ContID) VALUES (?)", {qlonglong(p.m_lngNewContID)});
            }
            g_dbLocal.execute(
                "INSERT INTO CAddress (fkContID, fkLookup, State, City, Street, Country, Zip) VALUES (?, 'Home', ?, ?, ?, ?, ?)",
                {qlonglong(p.m_lngNewContID), p.m_strState, p.m_strCity, p.m_strStreet, p.m_strCountry, p.m_strZip});
            if (!p.m_strPhone.isEmpty())
                g_dbLocal.execute("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (?, 'Home', ?)",
                                  {qlonglong(p.m_lngNewContID), p.m_strPhone});
            if (!p.m_strEmail.isEmpty())
                g_dbLocal.execute("INSERT INTO CEMail (fkContID, fkLookup, Email) VALUES (?, 'Personal', ?)",
                                  {qlonglong(p.m_lngNewContID), p.m_strEmail});
            trans.commit();
        } catch (...) {
            failure = std::current_exception();
        }
    }  // a write that failed is rolled back here, before anything is shown
    if (failure) {
        SetBusyCursor(false);
        const ErrorBox box = Apology("An un-known error occurred while Posting the information!");
        try {
            // Thrown again to get its type back: a std::exception yields a number and a
            // description, anything else goes to the second handler.
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            // A full disk is recognised by the error number or, failing that, by the wording of
            // the description in any letter case.
            if (diskFull)
                *diskFull = ErrNumber(e) == vberr::DiskFull || ErrDescription(e).contains("disk is full", Qt::CaseInsensitive);
            ReportError("frmNameAdd.PostEntry", e, box);  // the cause in the program's words under the message
        } catch (...) {
            ReportCurrentError("frmNameAdd.PostEntry", box);
        }
        return std::nullopt;
    }
    return p.m_lngNewContID;
}

}  // namespace modExternalImport
