#pragma once
// Contacts "Moss0010, Zed" … "Moss5009, Zed" (keys 10 to 5009), and a contact names box
// made while another program held the file: its rows could not be counted, and the
// shared list of contacts is left for the next box to read on.
#include <QComboBox>
#include <QApplication>

#include "foundation/locks.h"
#include "foundation/modGeneral.h"
#include "lockholder.h"
#include "widgets/lookups.h"

inline bool cutContactListByALock() {
    {
        dao::Transaction tx(modGeneral::g_dbLocal);
        for (int i = 10; i < 5010; ++i)
            modGeneral::g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, Setting, ShownName) VALUES (?, 'I', 'Default', ?)",
                              {qlonglong(i), QString("Moss%1, Zed").arg(i, 4, 10, QChar('0'))});
        tx.commit();
    }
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
