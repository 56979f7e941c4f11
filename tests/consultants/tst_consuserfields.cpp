// The consultant user-field editor: the shared editor with the consultants'
// tables, texts and rules, opened from the consultant record's "Add User
// Field ..." button through the program's own openers.
#include <QAction>
#include "vktest.h"
#include <QLabel>
#include <QMap>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

#include "contacts/lists/listsfixtures.h"
#include "consfixture.h"
#include "consrecordfixture.h"
#include "consultants/frmConsUserFields.h"
#include "contacts/lists/frmUserFields.h"
#include "errorlog.h"
#include "projects/frmUserPrjFields.h"
#include "widgets/columnfit.h"

using namespace modGeneral;

namespace {

void field(const QString& name) {
    g_dbLocal.execute("INSERT INTO ConsCUserFields (Description) VALUES (?)", {name});
}
void value(long consultant, const QString& name, const QString& v) {
    g_dbLocal.execute("INSERT INTO ConsCUFldValues (fkContID, fkUserFld, Value) VALUES (?, ?, ?)",
                      {qlonglong(consultant), name, v});
}
// Every value row, in the order stored: "consultant|field|value".
QStringList values() {
    QStringList out;
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT fkContID, fkUserFld, Value FROM ConsCUFldValues ORDER BY RefNum");
    for (; !rs.eof(); rs.moveNext())
        out << QString::number(rs.toLong("fkContID")) + "|" + rs.text("fkUserFld") + "|" + rs.text("Value");
    return out;
}
int fieldCount() { return cfx::value("SELECT COUNT(*) FROM ConsCUserFields").toInt(); }

void choose(UserFieldEditor* d, const QString& name, int nth = 0) {
    const auto hits = d->lstUserFld->findItems(name, Qt::MatchExactly);
    QVERIFY(hits.size() > nth);
    d->lstUserFld->setCurrentItem(hits[nth]);
    d->lstUserFld_Click();
}

frmConsUserFields* openFor(RecordWindow* record) {
    if (!screens::openForRecord(screens::kConsUserFields, record)) return nullptr;
    return frmConsUserFields::instance();
}

}  // namespace

class TestConsUserFields : public QObject {
    Q_OBJECT

private slots:
    // The real program: the list opens the record, its button opens the editor,
    // a value set there shows in the record's pane once the editor closes.
    void setFromTheRecordAndShownInItsPane() {
        TestEnv env;
        cx::Screen s;
        cx::addConsultant(3, "Berg, Anna");
        s.main.mnuViewConsultants->trigger();
        QApplication::processEvents();
        ReportList* list = nullptr;
        for (QWidget* w : OpenForms())
            if (w->objectName() == screens::kConsultants.toString()) list = w->findChild<ReportList*>();
        QVERIFY(list);
        QCOMPARE(list->rowCount(), 1);
        list->selectRow(0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->row(0)).center());
        QApplication::processEvents();
        frmConsultantEntry* rec = frmConsultantEntry::instance();
        QVERIFY(rec);
        QCOMPARE(rec->boxText(1), QString("Berg, Anna"));

        QVERIFY(rec->cmdUserFld->isEnabled());
        QTest::mouseClick(rec->cmdUserFld, Qt::LeftButton);
        QApplication::processEvents();
        QPointer<frmConsUserFields> d = frmConsUserFields::instance();
        QVERIFY(d);
        QVERIFY(d->isVisible());
        QCOMPARE(d->parentWidget(), s.main.mainWidget());
        QVERIFY(!frmUserFields::instance() && !frmUserPrjFields::instance());

        env.inputAnswers << "Room";
        QTest::mouseClick(d->cmdOpts[0], Qt::LeftButton);
        QCOMPARE(env.inputs.last().prompt, QString("Enter the new Consultant Field to be used."));
        QCOMPARE(env.inputs.last().title, QString("Enter New Consultant Field"));
        QCOMPARE(d->lstUserFld->count(), 1);
        choose(d, "Room");
        QVERIFY(d->txtValue->hasFocus() || !QApplication::activeWindow());
        QTest::keyClicks(d->txtValue, "12");
        QTest::keyClick(d->txtValue, Qt::Key_Return);  // Enter saves
        QCOMPARE(values(), QStringList{"3|Room|12"});
        QCOMPARE(rec->lvUserDef->rowCount(), 0);  // the pane is refilled when the editor closes
        QTest::mouseClick(d->cmdOpts[2], Qt::LeftButton);
        QTRY_VERIFY(d.isNull());
        QCOMPARE(rec->lvUserDef->rowCount(), 1);
        QCOMPARE(rec->lvUserDef->cell(0, 0), QString("Room"));
        QCOMPARE(rec->lvUserDef->cell(0, 1), QString("12"));
    }

    void textsAreTheConsultants() {
        TestEnv env;
        fx::FakeMain main;
        cfx::FakeConsultantRecord rec;
        cfx::FakeConsultantRecord::shownKey = 4;
        cx::addConsultant(4, "Dahl, Olof");  // the consultant shown
        QPointer<frmConsUserFields> d = openFor(&rec);
        QVERIFY(d);
        QCOMPARE(d->objectName(), QString("frmConsUserFields"));
        QCOMPARE(d->windowTitle(), QString("New / Edit Consultant Contact Fields"));
        QCOMPARE(d->findChild<QLabel*>("lblBanner")->text(), QString("Add / Edit / Modify Consultant User Defined Fields"));
        QCOMPARE(d->Text1->toPlainText(),
                 QString("   How To Create a New User Defined Field:\n"
                         "1. Click \"New\" button and enter a field description.\n"
                         "2. Click to highlight the new field name within the list.\n"
                         "3. Within the \"Value\" field, type in text as required.\n"
                         "4. Click on the blue disk  icon on the right to save.\n"));
        QCOMPARE(d->tbrSave->toolTip(), QString("Save the User Contact Field"));
        QCOMPARE(d->btnSave->toolTip(), QString("Save The Entered Value"));
        QCOMPARE(d->cmdOpts[0]->text(), QString("&New ..."));
        QCOMPARE(d->cmdOpts[1]->text(), QString("&Remove"));
        QCOMPARE(d->cmdOpts[2]->text(), QString("&Close"));
        QCOMPARE(columnfit::limitOf(d->txtValue), 100);
        // Idle: nothing chosen, nothing to save or remove.
        QVERIFY(!d->txtValue->isEnabled() && !d->btnSave->isEnabled() && !d->cmdOpts[1]->isEnabled());
        QCOMPARE(d->recordKey(), 4L);
        QCOMPARE(openFor(&rec), d.data());  // one at a time
        d->close();
    }

    // A field chosen with the arrow keys is chosen: its value shows and a save writes it.
    void chosenWithTheKeyboard() {
        TestEnv env;
        fx::FakeMain main;
        cfx::FakeConsultantRecord rec;
        cfx::FakeConsultantRecord::shownKey = 4;
        cx::addConsultant(4, "Dahl, Olof");  // the consultant shown
        field("Badge");
        field("Room");
        field("Shift");
        value(4, "Badge", "B-7");
        value(4, "Room", "12");
        value(4, "Shift", "late");
        frmConsUserFields* d = openFor(&rec);
        QVERIFY(d);
        QVERIFY(!d->txtValue->isEnabled());
        d->lstUserFld->setFocus(Qt::TabFocusReason);
        QTest::keyClick(d->lstUserFld, Qt::Key_Down);
        QTest::keyClick(d->lstUserFld, Qt::Key_Down);
        QListWidgetItem* current = d->lstUserFld->currentItem();
        QVERIFY(current && current->isSelected());
        const QString name = current->text();
        const QMap<QString, QString> stored{{"Badge", "B-7"}, {"Room", "12"}, {"Shift", "late"}};
        QVERIFY(d->txtValue->isEnabled());
        QCOMPARE(d->txtValue->text(), stored.value(name));
        d->txtValue->setText("changed");
        d->btnSave->trigger();
        QVERIFY(values().contains("4|" + name + "|changed"));
        QCOMPARE(values().size(), 3);  // updated, not added
        d->close();
    }

    // New: 100 characters are taken, 101 refused, an empty answer adds nothing,
    // a name that exists is added again (values are found by name).
    void newNamesAndTheirLimits() {
        TestEnv env;
        fx::FakeMain main;
        cfx::FakeConsultantRecord rec;
        cfx::FakeConsultantRecord::shownKey = 4;
        cx::addConsultant(4, "Dahl, Olof");  // the consultant shown
        field("Room");
        value(4, "Room", "12");
        frmConsUserFields* d = openFor(&rec);
        env.inputAnswers << QString(100, 'n') << QString(101, 'x') << "" << "Room";
        for (int i = 0; i < 4; ++i) d->cmdOpts[0]->click();
        QCOMPARE(env.boxTexts(), QStringList{"The field entered is too long. (100 characters max)"});
        QCOMPARE(env.boxes[0].title, QString("Velkor Contact Manager"));
        QCOMPARE(fieldCount(), 3);
        QCOMPARE(d->lstUserFld->findItems("Room", Qt::MatchExactly).size(), 2);
        QCOMPARE(d->lstUserFld->findItems(QString(100, 'n'), Qt::MatchExactly).size(), 1);
        // Both entries of the name show and save the one value.
        choose(d, "Room", 1);
        QCOMPARE(d->txtValue->text(), QString("12"));
        d->txtValue->setText("14");
        d->btnSave->trigger();
        choose(d, "Room", 0);
        QCOMPARE(d->txtValue->text(), QString("14"));
        QCOMPARE(values(), QStringList{"4|Room|14"});
        d->close();
    }

    // The save mode is decided when a field is chosen and written into the shared
    // edit mode too; a record box edited meanwhile does not change what the save does.
    void saveModeKeptFromTheChoice() {
        TestEnv env;
        cx::Screen s;
        cx::addConsultant(3, "Berg, Anna");
        field("Room");
        field("Badge");
        value(3, "Room", "12");
        frmConsultantEntry* rec = cx::open(3);
        QVERIFY(screens::openForRecord(screens::kConsUserFields, rec));
        frmConsUserFields* d = frmConsUserFields::instance();
        choose(d, "Room");
        QCOMPARE(d->txtValue->text(), QString("12"));
        QVERIFY(d->btnSave->isEnabled());  // a stored value can be saved again at once
        // A phone typed into the record (an empty box: an addition) sets the shared mode to 0.
        s.main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.main));
        cx::type(rec, 9, "555 0101");
        cx::tab(rec, 9);
        d->txtValue->setText("13");
        d->btnSave->trigger();
        QCOMPARE(values(), QStringList{"3|Room|13"});  // updated, not added
        // The other way round: a field without a value adds one row.
        choose(d, "Badge");
        d->txtValue->setText("B-7");
        d->btnSave->trigger();
        QCOMPARE(values(), (QStringList{"3|Room|13", "3|Badge|B-7"}));
        // Saved: back to idle until a field is chosen again.
        QVERIFY(!d->txtValue->isEnabled() && d->txtValue->text().isEmpty());
        QVERIFY(!d->btnSave->isEnabled() && !d->cmdOpts[1]->isEnabled());
        choose(d, "Badge");
        d->txtValue->setText("B-8");
        d->btnSave->trigger();
        QCOMPARE(values(), (QStringList{"3|Room|13", "3|Badge|B-8"}));
        d->close();
        QCOMPARE(rec->lvUserDef->rowCount(), 2);
    }

    void anEmptyValueIsRefused() {
        TestEnv env;
        fx::FakeMain main;
        cfx::FakeConsultantRecord rec;
        cfx::FakeConsultantRecord::shownKey = 4;
        cx::addConsultant(4, "Dahl, Olof");  // the consultant shown
        field("Room");
        frmConsUserFields* d = openFor(&rec);
        choose(d, "Room");
        d->txtValue->setText("x");
        d->txtValue->clear();
        d->btnSave->trigger();
        QCOMPARE(env.boxTexts(), QStringList{"You Must Enter A Consultant Field Value"});
        QCOMPARE(env.boxes[0].title, QString("Validate : Consultant Field Value"));
        QCOMPARE(env.boxes[0].style & vbInformation, int(vbInformation));
        QVERIFY(values().isEmpty());
        QVERIFY(d->txtValue->isEnabled());  // still chosen: the user may type a value
        d->close();
    }

    // Remove: refused for a name any consultant uses, asked otherwise; an answered
    // Remove (refused or done) leaves nothing chosen and an empty value box.
    void removeAskedOrRefused() {
        TestEnv env;
        fx::FakeMain main;
        cfx::FakeConsultantRecord rec;
        cfx::FakeConsultantRecord::shownKey = 4;
        cx::addConsultant(4, "Dahl, Olof");  // the consultant shown
        field("Room");
        field("Car's plate");
        cx::addConsultant(9, "Ek, Per");
        value(9, "Room", "other consultant's");
        cx::addContact(4, "Dahl, Olof");  // a contact under the same key
        g_dbLocal.execute("INSERT INTO CUFldValues (fkContID, fkUserFld, Value) VALUES (4, 'Car''s plate', 'x')");
        frmConsUserFields* d = openFor(&rec);
        choose(d, "Room");
        d->txtValue->setText("typed");
        d->cmdOpts[1]->click();
        QCOMPARE(env.boxTexts(), QStringList{"That field is in use in a Consultant Record and cannot be removed."});
        QCOMPARE(env.boxes[0].title, QString("Cannot Remove Consultant Field"));
        QCOMPARE(env.boxes[0].style & vbInformation, int(vbInformation));
        QVERIFY(d->txtValue->text().isEmpty() && !d->txtValue->isEnabled());
        QVERIFY(!d->btnSave->isEnabled() && !d->cmdOpts[1]->isEnabled());
        QCOMPARE(fieldCount(), 2);

        // A contact's value of the same name does not count; No keeps the choice.
        choose(d, "Car's plate");
        d->txtValue->setText("AB 12");
        env.answers << vbNo;
        d->cmdOpts[1]->click();
        QCOMPARE(env.boxes.last().prompt,
                 QString("Are you sure you want to DELETE Consultant Field\n[ Car's plate ] from the Consultant Field List?"));
        QCOMPARE(env.boxes.last().title, QString("Warning : Delete Consultant Field"));
        QCOMPARE(env.boxes.last().style & vbCritical, int(vbCritical));
        QCOMPARE(d->txtValue->text(), QString("AB 12"));
        QVERIFY(d->txtValue->isEnabled() && d->cmdOpts[1]->isEnabled());
        QCOMPARE(fieldCount(), 2);
        // Yes removes the name only.
        env.answers << vbYes;
        d->cmdOpts[1]->click();
        QCOMPARE(fieldCount(), 1);
        QCOMPARE(d->lstUserFld->count(), 1);
        QVERIFY(d->txtValue->text().isEmpty() && !d->txtValue->isEnabled() && !d->cmdOpts[1]->isEnabled());
        QCOMPARE(cfx::value("SELECT COUNT(*) FROM CUFldValues").toInt(), 1);
        d->close();
    }

    // A name with an apostrophe in every step.
    void anApostropheIsJustAName() {
        TestEnv env;
        fx::FakeMain main;
        cfx::FakeConsultantRecord rec;
        cfx::FakeConsultantRecord::shownKey = 4;
        cx::addConsultant(4, "Dahl, Olof");  // the consultant shown
        frmConsUserFields* d = openFor(&rec);
        env.inputAnswers << "O'Brien's room";
        d->cmdOpts[0]->click();
        choose(d, "O'Brien's room");
        d->txtValue->setText("it's 4");
        d->btnSave->trigger();
        choose(d, "O'Brien's room");
        QCOMPARE(d->txtValue->text(), QString("it's 4"));
        d->cmdOpts[1]->click();
        QCOMPARE(env.boxTexts(), QStringList{"That field is in use in a Consultant Record and cannot be removed."});
        QCOMPARE(values(), QStringList{"4|O'Brien's room|it's 4"});
        d->close();
    }

    // Closing, however it closes, writes nothing and refills the record's pane.
    void closingReloadsThePane_data() {
        QTest::addColumn<int>("how");  // 0 Close, 1 Escape, 2 the close box
        QTest::newRow("Close") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("close box") << 2;
    }
    void closingReloadsThePane() {
        QFETCH(int, how);
        TestEnv env;
        fx::FakeMain main;
        cfx::FakeConsultantRecord rec;
        cfx::FakeConsultantRecord::shownKey = 4;
        cx::addConsultant(4, "Dahl, Olof");  // the consultant shown
        field("Room");
        QPointer<frmConsUserFields> d = openFor(&rec);
        choose(d, "Room");
        d->txtValue->setText("not saved");
        if (how == 0) d->cmdOpts[2]->click();
        else if (how == 1) QTest::keyClick(d, Qt::Key_Escape);
        else d->close();
        QTRY_VERIFY(d.isNull() || !d->isVisible());
        QVERIFY(values().isEmpty());
        QCOMPARE(rec.calls, QStringList{"LoadUserDefInfo"});
        QVERIFY(env.boxes.isEmpty());
    }

    // A value row deleted meanwhile (the record's right click) is not written again.
    void aVanishedValueIsNotWritten() {
        TestEnv env;
        fx::FakeMain main;
        cfx::FakeConsultantRecord rec;
        cfx::FakeConsultantRecord::shownKey = 4;
        cx::addConsultant(4, "Dahl, Olof");  // the consultant shown
        field("Room");
        value(4, "Room", "12");
        frmConsUserFields* d = openFor(&rec);
        choose(d, "Room");
        g_dbLocal.execute("DELETE FROM ConsCUFldValues");
        d->txtValue->setText("13");
        d->btnSave->trigger();
        QCOMPARE(env.boxTexts(), QStringList{"Error Posting Record"});
        QCOMPARE(env.boxes[0].title, QString("Posting Error"));
        QVERIFY(values().isEmpty());
        QCOMPARE(StatusText(), QString("Ready..."));
        d->close();
    }

    // A failed read of a chosen field's value must not leave the previous field's
    // row to be overwritten under the new field's name.
    void aFailedReadKeepsTheOtherFieldsValue() {
        TestEnv env;
        fx::FakeMain main;
        cfx::FakeConsultantRecord rec;
        cfx::FakeConsultantRecord::shownKey = 4;
        cx::addConsultant(4, "Dahl, Olof");  // the consultant shown
        field("Room");
        field("Badge");
        value(4, "Room", "12");
        frmConsUserFields* d = openFor(&rec);
        choose(d, "Room");
        g_dbLocal.executeNative("ALTER TABLE ConsCUFldValues RENAME TO Gone");
        choose(d, "Badge");
        g_dbLocal.executeNative("ALTER TABLE Gone RENAME TO ConsCUFldValues");
        QVERIFY(errorLog(env).contains("frmConsUserFields.LoadSavedValue"));
        // Said, and nothing left to write: whether Badge holds a value is unknown.
        QCOMPARE(env.boxTexts(),
                 QStringList{"An un-known error occurred loading the information!\nSorry for the inconvenience"});
        QVERIFY(!d->btnSave->isEnabled());
        QVERIFY(!d->lstUserFld->currentItem());
        d->btnSave->trigger();
        QCOMPARE(values(), (QStringList{"4|Room|12"}));
        choose(d, "Badge");  // read again
        QVERIFY(d->txtValue->isEnabled());
        d->txtValue->setText("B-7");
        d->btnSave->trigger();
        QCOMPARE(values(), (QStringList{"4|Room|12", "4|Badge|B-7"}));
        d->close();
    }

    void failuresNameTheConsultantWindow() {
        TestEnv env;
        fx::FakeMain main;
        cfx::FakeConsultantRecord rec;
        cfx::FakeConsultantRecord::shownKey = 4;
        cx::addConsultant(4, "Dahl, Olof");  // the consultant shown
        field("Room");
        frmConsUserFields* d = openFor(&rec);
        choose(d, "Room");
        g_dbLocal.executeNative("ALTER TABLE ConsCUFldValues RENAME TO Gone");
        d->cmdOpts[1]->click();
        QCOMPARE(env.boxTexts(),
                 QStringList{"An un-known error occurred while Deleting the record!\nSorry for the inconvenience"});
        QVERIFY(errorLog(env).contains("frmConsUserFields.DeleteUserField"));
        g_dbLocal.executeNative("ALTER TABLE Gone RENAME TO ConsCUFldValues");
        g_dbLocal.executeNative("ALTER TABLE ConsCUserFields RENAME TO Gone2");
        env.inputAnswers << "Desk";
        d->cmdOpts[0]->click();
        QCOMPARE(env.boxTexts().last(),
                 QString("An un-known error occurred while Adding the new Consultant Field!\nSorry for the inconvenience"));
        QVERIFY(errorLog(env).contains("frmConsUserFields.AddNewUserField"));
        g_dbLocal.executeNative("ALTER TABLE Gone2 RENAME TO ConsCUserFields");
        d->close();
    }
};

VK_TEST_MAIN(TestConsUserFields)
#include "tst_consuserfields.moc"
