#pragma once
// What the calendar tests share: a test program folder with its database and
// clock, a main window to host the views, and rows of appointments.
#include <QApplication>
#include <QLocale>
#include <QPointer>
#include <QtTest>

#include "foundation/modGeneral.h"
#include "shell/frmMain.h"
#include "screens/screens.h"
#include "testenv.h"

namespace calfixture {

inline void exec(const QString& sql, const QVariantList& params = {}) { modGeneral::g_dbLocal.execute(sql, params); }

// One appointment; a null time leaves the column empty.
inline void addAppt(long id, const QString& subject, const QDate& from, const QVariant& timeFrom,
                    const QVariant& timeTo = QVariant(), long contact = 0, long project = 0,
                    const QString& body = QString(), const QDate& to = QDate()) {
    exec("INSERT INTO Appts (RefNum, Subject, DateFrom, DateTo, TimeFrom, TimeTo, fkContID, fkProjID, TextBody) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {qlonglong(id), subject, from, to.isValid() ? to : from, timeFrom, timeTo, qlonglong(contact),
          qlonglong(project), body.isEmpty() ? QVariant() : QVariant(body)});
}
inline void addContact(long id, const QString& name) {
    exec("INSERT INTO Contacts (ContID, ShownName, Setting) VALUES (?, ?, 'Default')", {qlonglong(id), name});
}
inline void addProject(long id, const QString& name) {
    exec("INSERT INTO Projects (ProjID, PName, Status) VALUES (?, ?, 'Active')", {qlonglong(id), name});
}
inline int count(const QString& sql) {
    dao::Recordset rs = modGeneral::g_dbLocal.openRecordset(sql);
    return rs.eof() ? 0 : int(rs.field(rs.fieldNames().first()).toLongLong());
}

// The open window of a kind, newest first; nullptr when none is open.
template <class W>
W* openWindow() {
    for (QWidget* w : modGeneral::OpenForms())
        if (auto* v = qobject_cast<W*>(w); v && screens::IsOpen(v)) return v;
    return nullptr;
}

// Lets queued switches, closes and deletions run.
inline void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Closes every window of the test but the main window.
inline void closeAll() {
    modGeneral::UnloadAllForms();
    settle();
}

}  // namespace calfixture
