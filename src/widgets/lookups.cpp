/*
 * Reads names, phone numbers, e-mail addresses and pick-list texts from the database, and fills
 * combo boxes and report lists. The lookups of one value bind the key as a query parameter and
 * turn an exception into a log entry and an empty text. Report lists of names go through one
 * shared loop, while combo boxes of names are handed to namesbox. PickListWords stands apart: it
 * works on the caller's database and lets exceptions through. The appointment times come from no
 * table; they are counted out from g_intApptIncrement.
 */
#include "widgets/lookups.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QSignalBlocker>
#include <optional>

#include "widgets/fillguard.h"
#include "widgets/namesbox.h"
#include "foundation/characters.h"
#include "foundation/locks.h"
#include "foundation/modGeneral.h"
#include "widgets/reportlist.h"
#include "widgets/timelist.h"
#include "foundation/seams.h"

namespace modGeneral {

QStringList PickListWords(dao::Database& db, const QString& kind) {
    dao::Recordset rs =
        db.openRecordset("SELECT ItemID, Description FROM Lookup WHERE ItemID = ? ORDER BY Description", {kind});
    QStringList out;
    for (; !rs.eof(); rs.moveNext())
        if (!rs.isNull("Description")) out << rs.text("Description");
    rs.close();
    return out;
}

namespace {

// The first row's value of one column, or "" when there is no row.
QString firstText(const QString& sql, const QVariantList& params, const QString& column) {
    dao::Recordset rs = g_dbLocal.openRecordset(sql, params);
    QString out("");
    if (!rs.eof()) out = rs.text(column);
    rs.close();
    return out;
}

// A key handed over as any value: its text must be a whole number.
qlonglong keyFromValue(const QVariant& v) {
    const QString s = v.toString().trimmed();
    bool ok = false;
    qlonglong k = s.toLongLong(&ok);
    if (ok) return k;
    // Text such as "12.0" or "1.2e1" is refused by toLongLong but accepted here as 12. "12.5" is
    // cut to 12, no longer equals itself and ends in the error, as does an empty text, which
    // neither conversion takes.
    const double d = s.toDouble(&ok);
    if (ok && d == double(qlonglong(d))) return qlonglong(d);
    RaiseError(vberr::TypeMismatch, "Data type mismatch in criteria expression.");
}

// Where a filler's entries go.
struct Sink {
    QComboBox* combo = nullptr;
    ReportList* list = nullptr;
    void add(const QString& text, qlonglong key) const {
        if (combo) combo->addItem(text, key);
        if (list) list->addRow(ReportList::idKey(key), {text});
    }
};

// Appends to what the control already holds. A missing control or an exception is logged under
// `source` and not passed on; rows added before a failure in mid-read stay in the control.
void fill(const Sink& sink, const QString& source, const QString& sql, const QString& keyCol, const QString& nameCol,
          bool trim) {
    if (!sink.combo && !sink.list) {
        LogErrors(source, vberr::ObjectNotSet, "Object variable or With block variable not set");
        return;
    }
    // Adding entries neither chooses one nor fires the box's change handlers.
    const int chosen = sink.combo ? sink.combo->currentIndex() : -1;
    // Lives until the function returns, so putting the old choice back at the end is silent too.
    std::optional<QSignalBlocker> block;
    if (sink.combo) block.emplace(sink.combo);
    try {
        dao::Recordset rs = g_dbLocal.openRecordset(sql);
        for (; !rs.eof(); rs.moveNext()) {
            if (rs.isNull(keyCol) || rs.isNull(nameCol)) continue;
            const QString name = trim ? rs.text(nameCol).trimmed() : rs.text(nameCol);
            sink.add(name, rs.toLong(keyCol));
        }
        rs.close();
    } catch (const std::exception& e) {
        LogErrors(source, ErrNumber(e), ErrDescription(e));
        // An empty box says why.
        const bool locked = ErrNumber(e) == vberr::Locked || ErrNumber(e) == vberr::FileInUse;
        // Only a locked or busy database is shown in the box; other errors go to the log alone.
        if (locked && sink.combo) namesbox::sayInUse(sink.combo);
    }
    // An empty combo box makes its first new entry the current one. There chosen was -1 and the
    // index is now 0, so it is set back to -1; a box that had a choice keeps it.
    if (sink.combo && sink.combo->currentIndex() != chosen) sink.combo->setCurrentIndex(chosen);
}

// The key as last sort term gives equal names a fixed order. These strings are built during static
// initialisation, so nameOrderSql has to work before main starts.
const QString kNamesSql = "SELECT ContID, ShownName FROM Contacts ORDER BY " + dao::nameOrderSql("ShownName") + ", ContID";
const QString kConsultantsSql =
    "SELECT ContID, ShownName FROM Consultants ORDER BY " + dao::nameOrderSql("ShownName") + ", ContID";
const QString kProjectsSql = "SELECT ProjID, PName FROM Projects ORDER BY " + dao::nameOrderSql("PName") + ", ProjID";

}  // namespace

QString ConvertContactName(long contID, bool fullName) {
    try {
        // Both name columns are selected, so the flag only decides which of them firstText reads.
        return firstText("SELECT ContID, ShownName, FullName FROM Contacts WHERE ContID = ?", {qlonglong(contID)},
                         fullName ? "FullName" : "ShownName");
    } catch (const std::exception& e) {
        LogErrors("modGeneral.ConvertContactName", ErrNumber(e), ErrDescription(e));
        return QString("");
    }
}

QVariant ConvertConsultantName(long contID, bool shownName) {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT ContID, ShownName, FName, LName FROM Consultants WHERE ContID = ?", {qlonglong(contID)});
        // A failed read also returns an empty string, so only the error log tells it from a
        // consultant who does not exist.
        QVariant out = QString("");
        if (!rs.eof()) {
            if (shownName) {
                out = rs.isNull("ShownName") ? QVariant() : QVariant(rs.text("ShownName"));
            } else {
                // The trim removes the joining blank when one part is empty: "" and "Lee" give "
                // Lee", then "Lee".
                out = QString(rs.text("FName") + " " + rs.text("LName")).trimmed();
            }
        }
        rs.close();
        return out;
    } catch (const std::exception& e) {
        LogErrors("modGeneral.ConvertConsultantName", ErrNumber(e), ErrDescription(e));
        return QString("");
    }
}

QString ConvertProjectName(long projID) {
    try {
        return firstText("SELECT ProjID, PName FROM Projects WHERE ProjID = ?", {qlonglong(projID)}, "PName");
    } catch (const std::exception& e) {
        LogErrors("modGeneral.ConvertProjectName", ErrNumber(e), ErrDescription(e));
        return QString("");
    }
}

QString GetPhoneNum(long contID) {
    try {
        // The query sets no order: of several 'Home' rows, firstText returns whichever the
        // database delivers first.
        return firstText("SELECT fkContID, fkLookup, PhoneNum FROM CPhone WHERE fkContID = ? AND fkLookup = 'Home' ",
                         {qlonglong(contID)}, "PhoneNum");
    } catch (const std::exception& e) {
        LogErrors("modGeneral.GetPhoneNum", ErrNumber(e), ErrDescription(e));
        return QString("");
    }
}

QString GetSkypeVoiceCallNum(const QVariant& contID) {
    try {
        // The key is converted inside the try, so a value that is no whole number ends in the log
        // and an empty text, like a failed read.
        return firstText("SELECT fkContID, fkLookup, PhoneNum FROM CPhone WHERE fkContID = ? AND fkLookup = 'Skype' ",
                         {keyFromValue(contID)}, "PhoneNum");
    } catch (const std::exception& e) {
        LogErrors("modGeneral.GetSkypeVoiceCallNum", ErrNumber(e), ErrDescription(e));
        return QString("");
    }
}

QString GetEMail(long contID) {
    try {
        return firstText("SELECT fkContID, fkLookup, Email FROM CEMail WHERE fkContID = ? AND fkLookup = 'Personal' ",
                         {qlonglong(contID)}, "Email");
    } catch (const std::exception& e) {
        LogErrors("modGeneral.GetEMail", ErrNumber(e), ErrDescription(e));
        return QString("");
    }
}

void LoadAllNames(QComboBox* combo) { namesbox::fill(combo, namesbox::Kind::Contacts, "modGeneral.LoadAllNames"); }
void LoadAllNames(ReportList* list) { fill({nullptr, list}, "modGeneral.LoadAllNames", kNamesSql, "ContID", "ShownName", true); }
void LoadConsultantNames(QComboBox* combo) {
    namesbox::fill(combo, namesbox::Kind::Consultants, "modGeneral.LoadConsultantNames");
}
void LoadConsultantNames(ReportList* list) {
    fill({nullptr, list}, "modGeneral.LoadConsultantNames", kConsultantsSql, "ContID", "ShownName", true);
}
void LoadAllProjects(QComboBox* combo) { namesbox::fill(combo, namesbox::Kind::Projects, "modGeneral.LoadAllProjects"); }
void LoadAllProjects(ReportList* list) { fill({nullptr, list}, "modGeneral.LoadAllProjects", kProjectsSql, "ProjID", "PName", false); }

QStringList LoadConsultantsNames() {
    try {
        // With no consultants the result is this one entry, which keeps it distinct from the empty
        // list of a failure. Key 7 with "Ann" and "Lee" adds "7|Ann Lee".
        QStringList out{"0|ALL"};
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT ContID, FName, LName FROM Consultants");
        for (; !rs.eof(); rs.moveNext())
            out << QString::number(rs.toLong("ContID")) + "|" + rs.text("FName") + " " + rs.text("LName");
        rs.close();
        return out;
    } catch (const std::exception& e) {
        LogErrors("modGeneral.LoadConsultantsNames", ErrNumber(e), ErrDescription(e));
        // Entries read before the failure are given up, so a caller does not take a partial list
        // for the whole.
        return {};
    }
}

void LoadApptTimes(QComboBox* combo) {
    // The time typed is the time chosen, whatever the box holds (its designed list too).
    timelist::typeTimes(combo);
    // Copied once, so the step stays the same through all 24 hours even if an event handled in
    // between changes the setting.
    const int inc = g_intApptIncrement;
    // A negative increment (a damaged company row) would never end the minute loop.
    if (inc <= 0) {
        MsgBox("Appointment increments have not been set up. Go to 'Edit -> Preferences' menu.", vbOKOnly, kAppTitle);
        return;
    }
    if (!combo) RaiseError(vberr::ObjectNotSet, "Object variable or With block variable not set");
    // Window events run between the hours: the box's window may close meanwhile, or
    // a newer fill of the box begin, which then owns it.
    ListFill fill(combo);
    // Blocked before the clear, which would otherwise report a change of the current entry.
    fill.blockSignals();
    combo->clear();
    for (int h = 0; h < 24; ++h) {
        // Once this returns false the box may be gone or belong to another fill, so nothing after
        // it may touch combo, not even the final setCurrentIndex.
        if (!fill.yield()) return;
        const QString ending = h < 12 ? " AM" : " PM";
        // Hour 0 is shown as 12 AM, hour 12 stays 12 with PM, and hour 13 becomes 1 PM.
        const int shown = h == 0 ? 12 : (h > 12 ? h - 12 : h);
        // Taken literally, 1 would mean a step of one minute and 1440 entries; this branch adds
        // 24, one an hour.
        if (inc == 1) {
            combo->addItem(QString::number(shown) + ":00" + ending);
            continue;
        }
        // The minutes start again at 0 in every hour. A step of 15 gives :00, :15, :30 and :45; 45
        // gives :00 and :45, then the next hour's :00; 60 or more gives only the full hour.
        for (int m = 0; m <= 59; m += inc)
            combo->addItem(QString::number(shown) + ":" + QString("%1").arg(m, 2, 10, QChar('0')) + ending);
    }
    // The first entry added to the cleared box became the current one; this takes that choice
    // away.
    combo->setCurrentIndex(-1);
}

}  // namespace modGeneral
