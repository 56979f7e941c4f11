#pragma once
// Consultant rows for the consultant tests, written straight into the test
// database, and a stand-in for the consultant record as its dialogs see it.
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include "contacts/lists/RecordWindow.h"
#include "foundation/modGeneral.h"
#include "foundation/recordset.h"
#include "screens/screens.h"

namespace cfx {

inline void consultant(long id, const QVariant& shown, const QString& setting = "Default", const QVariant& job = {}) {
    modGeneral::g_dbLocal.execute("INSERT INTO Consultants (ContID, ShownName, Setting, JobTitle) VALUES (?, ?, ?, ?)",
                                  {qlonglong(id), shown, setting, job});
}

inline void child(const QString& table, long id, const QString& kind, const QString& column, const QString& value) {
    modGeneral::g_dbLocal.execute(
        QString("INSERT INTO %1 (fkContID, fkLookup, %2) VALUES (?, ?, ?)").arg(table, column),
        {qlonglong(id), kind, value});
}

inline QVariant value(const QString& sql, const QVariantList& params = {}) {
    dao::Recordset rs = modGeneral::g_dbLocal.openRecordset(sql, params);
    if (rs.eof()) return {};
    return rs.field(rs.fieldNames().first());
}

inline QString column(long id, const QString& col) {
    const QVariant v = value("SELECT [" + col + "] FROM Consultants WHERE ContID = ?", {qlonglong(id)});
    return v.isNull() ? QString("<null>") : v.toString();
}

inline int count(const QString& sql, const QVariantList& params = {}) {
    dao::Recordset rs = modGeneral::g_dbLocal.openRecordset(sql, params);
    int n = 0;
    for (; !rs.eof(); rs.moveNext()) ++n;
    return n;
}

// Stands in for the consultant record: the window name the dialogs look for,
// and the calls they make on it.
class FakeConsultantRecord : public QWidget, public RecordWindow {
public:
    FakeConsultantRecord() {
        setObjectName(screens::kConsultantRecord.toString());
        modGeneral::RegisterForm(this);
        job = new QLineEdit(this);
        titles = new QComboBox(this);
        titles->addItems({"<Add Field...>", " "});
        show();  // the dialogs act on an open record only
    }
    QStringList calls;
    QString listText;
    QLineEdit* job;
    QComboBox* titles;
    // The record the fake window shows, as a test sets it before opening a dialog.
    static inline long shownKey = 0;
    QWidget* recordWidget() override { return this; }
    long recordKey() const override { return shownKey; }
    void LoadMainInfo() override {
        calls << "LoadMainInfo";
        job->setText(column(shownKey, "JobTitle").replace("<null>", ""));
    }
    void LoadRecordList() override { calls << "LoadRecordList"; }
    void ShowInRecordList(const QString& shown) override {
        calls << "ShowInRecordList";
        listText = shown;
    }
    void LoadJobTitles() override { calls << "LoadJobTitles"; }
    void LoadUserDefInfo() override { calls << "LoadUserDefInfo"; }
    QString JobTitleText() const override { return job->text(); }
    void SelectJobTitle(const QString& title) override { titles->setCurrentIndex(titles->findText(title)); }
};

// Registers a stand-in opener of the consultant record for the life of a test,
// which notes the consultant it was asked to show.
class RecordOpenerProbe {
public:
    RecordOpenerProbe() {
        screens::registerKeyedOpener(screens::kConsultantRecord, [this](long key) { opened << key; });
    }
    ~RecordOpenerProbe() { screens::registerKeyedOpener(screens::kConsultantRecord, {}); }
    QList<long> opened;
};

}  // namespace cfx
