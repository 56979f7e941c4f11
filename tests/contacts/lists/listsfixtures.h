#pragma once
// Rows for the contact list and dialog tests, written straight into the test database.
#include <QVariant>

#include "foundation/modGeneral.h"

namespace fx {

// CTYPE is fixed to 'I'. Group stands in brackets because it is a reserved word in SQL.
inline void contact(long id, const QVariant& shown, const QString& setting = "Default", const QVariant& job = {},
                    const QVariant& group = {}) {
    modGeneral::g_dbLocal.execute(
        "INSERT INTO Contacts (ContID, CTYPE, ShownName, Setting, JobTitle, [Group]) VALUES (?, 'I', ?, ?, ?, ?)",
        {qlonglong(id), shown, setting, job, group});
}

inline void phone(long id, const QString& kind, const QString& number) {
    modGeneral::g_dbLocal.execute("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (?, ?, ?)",
                                  {qlonglong(id), kind, number});
}

inline void email(long id, const QString& kind, const QString& address) {
    modGeneral::g_dbLocal.execute("INSERT INTO CEMail (fkContID, fkLookup, Email) VALUES (?, ?, ?)",
                                  {qlonglong(id), kind, address});
}

// This is a plain insert, so a second call with the same contact and kind adds another row instead
// of changing the first.
inline void address(long id, const QString& kind, const QString& street, const QString& city = {},
                    const QString& state = {}, const QString& zip = {}, const QString& country = {}) {
    modGeneral::g_dbLocal.execute(
        "INSERT INTO CAddress (fkContID, fkLookup, Street, City, State, Zip, Country) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {qlonglong(id), kind, street, city, state, zip, country});
}

inline void lookup(const QString& kind, const QString& text) {
    modGeneral::g_dbLocal.execute("INSERT INTO Lookup (ItemID, Description) VALUES (?, ?)", {kind, text});
}

inline void userField(const QString& name) {
    modGeneral::g_dbLocal.execute("INSERT INTO CUserFields (Description) VALUES (?)", {name});
}

// The field is given by its name, the same text userField() stores in Description, not by a
// number.
inline void userValue(long id, const QString& field, const QVariant& value) {
    modGeneral::g_dbLocal.execute("INSERT INTO CUFldValues (fkContID, fkUserFld, Value) VALUES (?, ?, ?)",
                                  {qlonglong(id), field, value});
}

// Reads only the first column of the first row; no row gives an invalid QVariant.
inline QVariant value(const QString& sql, const QVariantList& params = {}) {
    dao::Recordset rs = modGeneral::g_dbLocal.openRecordset(sql, params);
    if (rs.eof()) return {};
    return rs.field(rs.fieldNames().first());
}

}  // namespace fx

#include <QLabel>
#include <QWidget>

namespace fx {

// A main window stand-in: status line, status strip and its counter label.
class FakeMain : public QWidget, public modGeneral::MainWindowLink {
public:
    // The link is set last, after strip and counter exist, because the status methods use both
    // without a null check.
    FakeMain() {
        strip = new QWidget(this);
        strip->setObjectName("picStatus");
        counter = new QLabel(strip);
        counter->setObjectName("Label2");
        modGeneral::SetMainWindowLink(this);
        modGeneral::RegisterForm(this);
    }
    ~FakeMain() override {
        if (modGeneral::MainWindow() == this) modGeneral::SetMainWindowLink(nullptr);
    }
    QWidget* mainWidget() override { return this; }
    void setStatusText(const QString& t) override { status = t; }
    QString statusText() const override { return status; }
    void setRecordCommandsEnabled(bool) override {}
    void saveWindowSettings() override {}
    // The colour is kept in the strip's palette, under the Window role, where a test can read it
    // back.
    void setStatusColor(const QColor& c) override {
        QPalette p = strip->palette();
        p.setColor(QPalette::Window, c);
        strip->setPalette(p);
    }
    void setStatusCounter(const QString& t) override { counter->setText(t); }
    QString statusCounter() const override { return counter->text(); }

    QString status;
    QWidget* strip = nullptr;
    QLabel* counter = nullptr;
};

}  // namespace fx
