#pragma once
// Shared helpers for the contact window tests: a shown main window, contacts
// written straight into the database, and typing into and leaving boxes.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "contacts/record/frmContEntry.h"
#include "foundation/modGeneral.h"
#include "shell/frmMain.h"
#include "testenv.h"

namespace fx {

// A contact's link rows as "SubContID|SubContShowName|LinkMemo" ("<null>" for no memo), in the order written.
inline QStringList links(long master) {
    QStringList out;
    dao::Recordset rs = modGeneral::g_dbLocal.openRecordset(
        "SELECT SubContID, SubContShowName, LinkMemo FROM RelateCont WHERE MasterContID = ? ORDER BY RefNum",
        {qlonglong(master)});
    for (; !rs.eof(); rs.moveNext())
        out << QString("%1|%2|%3").arg(rs.toLong("SubContID")).arg(rs.text("SubContShowName"),
                                                                    rs.isNull("LinkMemo") ? "<null>" : rs.text("LinkMemo"));
    return out;
}

inline long addContact(long id, const QString& type, const QString& shown, const QString& setting = "Default",
                       const QString& full = QString(), const QString& company = QString()) {
    dao::Recordset t = modGeneral::g_dbLocal.openTable("Contacts");
    t.addNew();
    t.set("ContID", qlonglong(id));
    t.set("CTYPE", type);
    t.set("Setting", setting);
    if (!shown.isNull()) t.set("ShownName", shown);
    if (!full.isEmpty()) t.set("FullName", full);
    if (!company.isEmpty()) t.set("CompName", company);
    t.update();
    t.close();
    return id;
}

inline void addChild(const QString& table, const QString& column, long id, const QString& kind, const QString& value) {
    dao::Recordset t = modGeneral::g_dbLocal.openTable(table);
    t.addNew();
    t.set("fkContID", qlonglong(id));
    t.set("fkLookup", kind);
    t.set(column, value);
    t.update();
    t.close();
}

inline int count(const QString& sql, const QVariantList& params = {}) {
    dao::Recordset rs = modGeneral::g_dbLocal.openRecordset(sql, params);
    const int n = rs.recordCount();
    rs.close();
    return n;
}

inline QString value(const QString& sql, const QVariantList& params, const QString& column) {
    dao::Recordset rs = modGeneral::g_dbLocal.openRecordset(sql, params);
    const QString v = rs.eof() ? QString("<none>") : (rs.isNull(column) ? QString("<null>") : rs.text(column));
    rs.close();
    return v;
}

// The main window, shown and active, so focus moves as a user's would.
struct Screen {
    frmMain main;
    Screen() {
        main.resize(1280, 900);
        main.show();
        main.activateWindow();
        (void)QTest::qWaitForWindowActive(&main);
    }
};

inline frmContEntry* open(long id) {
    frmContEntry* f = frmContEntry::ShowRecord(id);
    QApplication::processEvents();
    return f;
}

inline void focus(frmContEntry* f, int box) {
    f->Text1[box]->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
}

// Replaces the box's text by typing, line by line (Return between lines).
inline void type(frmContEntry* f, int box, const QStringList& lines) {
    focus(f, box);
    QWidget* w = f->Text1[box];
    // Ctrl+A is the main window's New Appointment, also in a box: the text is selected as a drag would.
    if (auto* le = qobject_cast<QLineEdit*>(w)) le->selectAll();
    if (auto* te = qobject_cast<QPlainTextEdit*>(w)) te->selectAll();
    QTest::keyClick(w, Qt::Key_Delete);
    for (int i = 0; i < lines.size(); ++i) {
        if (i) QTest::keyClick(w, Qt::Key_Return);
        QTest::keyClicks(w, lines[i]);
    }
}
inline void type(frmContEntry* f, int box, const QString& text) { type(f, box, QStringList{text}); }

// Leaves the box as a user does: the focus goes to another box.
inline void leave(frmContEntry* f, int box) {
    const int other = box == 1 ? 0 : 1;
    f->Text1[other]->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

}  // namespace fx
