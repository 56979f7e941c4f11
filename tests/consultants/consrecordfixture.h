#pragma once
// Shared helpers for the consultant record tests: a shown main window,
// consultants written straight into the database, typing into and leaving boxes.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "consultants/consultantrows.h"
#include "consultants/frmConsultantEntry.h"
#include "foundation/modGeneral.h"
#include "shell/frmMain.h"
#include "screens/screens.h"
#include "testenv.h"

namespace cx {

inline long addConsultant(long id, const QString& shown, const QString& setting = "Default",
                          const QString& full = QString()) {
    dao::Recordset t = modGeneral::g_dbLocal.openTable("Consultants");
    t.addNew();
    t.set("ContID", qlonglong(id));
    if (!setting.isNull()) t.set("Setting", setting);
    if (!shown.isNull()) t.set("ShownName", shown);
    t.set("FullName", full.isEmpty() ? shown : full);
    t.update();
    t.close();
    return id;
}

inline void addContact(long id, const QString& shown) {
    dao::Recordset t = modGeneral::g_dbLocal.openTable("Contacts");
    t.addNew();
    t.set("ContID", qlonglong(id));
    t.set("CTYPE", "I");
    t.set("Setting", "Default");
    t.set("ShownName", shown);
    t.set("FullName", shown);
    t.update();
    t.close();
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

// Opens the record as the program does: by its window name.
inline frmConsultantEntry* open(long id) {
    (void)screens::openWithKey(screens::kConsultantRecord, id);
    QApplication::processEvents();
    return frmConsultantEntry::instance();
}

inline void focus(frmConsultantEntry* f, int box) {
    f->Text1[box]->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
}

// Replaces the box's text by typing, line by line (Return between lines).
inline void type(frmConsultantEntry* f, int box, const QStringList& lines) {
    focus(f, box);
    QWidget* w = f->Text1[box];
    if (auto* le = qobject_cast<QLineEdit*>(w)) le->selectAll();
    if (auto* te = qobject_cast<QPlainTextEdit*>(w)) te->selectAll();
    QTest::keyClick(w, Qt::Key_Delete);
    for (int i = 0; i < lines.size(); ++i) {
        if (i) QTest::keyClick(w, Qt::Key_Return);
        QTest::keyClicks(w, lines[i]);
    }
}
inline void type(frmConsultantEntry* f, int box, const QString& text) { type(f, box, QStringList{text}); }

// Leaves the box with Tab, as a user does.
inline void tab(frmConsultantEntry* f, int box) {
    QTest::keyClick(f->Text1[box], Qt::Key_Tab);
    QApplication::processEvents();
}

// Leaves the box by putting the focus into another one.
inline void leave(frmConsultantEntry* f, int box) {
    const int other = box == 1 ? 0 : 1;
    f->Text1[other]->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

}  // namespace cx
