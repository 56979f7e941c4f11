#pragma once
// What the main-window tests share: a fresh main window over a test program
// folder, with the screens the tests need registered as recorders.
#include <QFile>
#include <QString>

#include "foundation/modGeneral.h"
#include "shell/frmMain.h"
#include "screens/screens.h"
#include "errorlog.h"
#include "testenv.h"

// Puts the settings held in memory back to their start values.
inline void resetGlobals() {
    using namespace modGeneral;
    g_strActiveForm.clear();
    g_strNameSearchSQL.clear();
    g_blnAltColors = g_blnGridLines = g_blnSecurity = false;
    g_intApptIncrement = 0;
    g_varApptDaysBack = 0;
    g_strCompanyName.clear();
    g_strTradingName.clear();
    g_strCompanyAddress.clear();
    g_strCompanyCountry.clear();
    g_strCompanyPhone.clear();
    g_strCompanyFax.clear();
    g_strCompanyEmail.clear();
    g_strCompanyWebsite.clear();
}

// A company row with both names and an increment, so start-up asks nothing.
inline void addCompany(const QString& comp = "Acme Pty Ltd", const QString& trading = "Acme", const QVariant& increment = 15) {
    modGeneral::g_dbLocal.execute("INSERT INTO Company (CompName, TradingName, Increment) VALUES (?, ?, ?)",
                                  {comp, trading, increment});
}

// A reminder row, and the appointment or to-do it is for when there is none of that key yet.
inline void addRemind(const QDate& d, const QTime& t, const QString& type, long toDo, long appt, bool completed) {
    const QString table = type == "AP" ? "Appts" : type == "TD" ? "ToDo" : type == "TC" ? "ToDoConsultants" : QString();
    const long key = type == "AP" ? appt : toDo;
    if (!table.isEmpty() && key > 0) {
        dao::Recordset rs = modGeneral::g_dbLocal.openRecordset("SELECT RefNum FROM " + table + " WHERE RefNum = ?",
                                                                {qlonglong(key)});
        const bool missing = rs.eof();
        rs.close();
        if (missing)
            modGeneral::g_dbLocal.execute("INSERT INTO " + table + " (RefNum, Subject) VALUES (?, ?)",
                                          {qlonglong(key), QString("Item %1").arg(key)});
    }
    modGeneral::g_dbLocal.execute(
        "INSERT INTO Remind (RemDate, RemTime, fkToDoID, fkApptID, Type, Completed) VALUES (?, ?, ?, ?, ?, ?)",
        {d, t, qlonglong(toDo), qlonglong(appt), type, completed});
}

// Removes every opener the program registered, so a test decides what exists.
inline void clearOpeners(const QList<screens::Window>& windows) {
    for (screens::Window w : windows) {
        screens::registerOpener(w, {});
        if (screens::hasKeyedOpener(w)) screens::registerKeyedOpener(w, {});
    }
    screens::setLogonOpener({});
    screens::setReminderOpener({});
    screens::setDeleteOpener({});
    screens::setNameSearchResultsOpener({});
}

inline const QList<screens::Window> kAllWindows = {
    screens::kImportContacts, screens::kCompactDB,  screens::kBackupDB,      screens::kRestoreDB,
    screens::kNewName,        screens::kNewProject, screens::kNotes,         screens::kToDo,
    screens::kAppt,           screens::kNewConsultant, screens::kEditStatus, screens::kEditServices,
    screens::kPreferences,    screens::kSecurity,   screens::kHome,          screens::kNames,
    screens::kProjects,       screens::kCalMnth,    screens::kToDoList,      screens::kConsultants,
    screens::kContQry,        screens::kProjQry,    screens::kPrintContact,  screens::kPrintProject,
    screens::kContactRecord,  screens::kNameSearchResults};
