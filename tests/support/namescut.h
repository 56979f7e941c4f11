#pragma once
// Contacts "Moss0010, Zed" … "Moss5009, Zed" (keys 10 to 5009), and a contact names box
// made while another program held the file: its rows could not be counted, and the
// shared list of contacts is left for the next box to read on. Also a row of a dropped
// names box clicked while another program holds the file.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>

#include "foundation/locks.h"
#include "foundation/modGeneral.h"
#include "lockholder.h"
#include "widgets/lookups.h"

inline void addMossContacts() {
    dao::Transaction tx(modGeneral::g_dbLocal);
    for (int i = 10; i < 5010; ++i)
        modGeneral::g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, Setting, ShownName) VALUES (?, 'I', 'Default', ?)",
                                      {qlonglong(i), QString("Moss%1, Zed").arg(i, 4, 10, QChar('0'))});
    tx.commit();
}

inline bool cutContactListByALock() {
    addMossContacts();
    const int wait = dao::busyTimeout();
    dao::setBusyTimeout(50);
    bool cut = false;
    {
        LockHolder lock(modGeneral::g_dbLocal.path());
        QComboBox first;
        modGeneral::LoadAllNames(&first);
        cut = lock.held() && first.count() == 0;
    }
    dao::setBusyTimeout(wait);
    return cut;
}

// The user drops the box's list while another program holds the file (the rows cannot
// be read) and clicks its row `row`; then the file is free and the list is dropped again
// and closed. True when the file was held and the list shown.
inline bool clickRowWhileTheListCannotBeRead(QComboBox* combo, int row) {
    const int wait = dao::busyTimeout();
    dao::setBusyTimeout(50);
    bool shown = false;
    {
        LockHolder lock(modGeneral::g_dbLocal.path());
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        shown = lock.held() && QTest::qWaitFor([view] { return view->isVisible(); });
        // A release within the double-click interval after the drop would be taken for the
        // dropping click's: the interval is cut short for this click rather than waited out.
        const int doubleClick = QApplication::doubleClickInterval();
        QApplication::setDoubleClickInterval(1);
        QTest::qWait(3);
        const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QApplication::setDoubleClickInterval(doubleClick);
        combo->hidePopup();
    }
    dao::setBusyTimeout(wait);
    combo->showPopup();
    QTest::qWaitFor([combo] { return combo->view()->isVisible(); });
    QApplication::processEvents();
    combo->hidePopup();
    return shown;
}

// The shown name of the contact a query's first column holds: "" for none (Null or 0),
// "<gone>" for a key with no contact.
inline QString storedContactName(const QString& sql) {
    dao::Recordset rs = modGeneral::g_dbLocal.openRecordset(sql);
    const QString col = rs.fieldNames().first();
    if (rs.eof() || rs.isNull(col) || rs.toLong(col) == 0) return QString();
    dao::Recordset c = modGeneral::g_dbLocal.openRecordset("SELECT ShownName FROM Contacts WHERE ContID = ?", {rs.toLong(col)});
    return c.eof() ? QString("<gone>") : c.text("ShownName").trimmed();
}
