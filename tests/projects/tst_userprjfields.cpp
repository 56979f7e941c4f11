// The project user-field editor: the shared editor with the projects' tables
// and texts, the current project's values, and the reload of the project
// record on every close.
#include <QAction>
#include "vktest.h"
#include <QLabel>
#include <QMap>
#include <QToolBar>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "contacts/lists/frmUserFields.h"
#include "errorlog.h"
#include "lockholder.h"
#include "projectfixture.h"
#include "projects/frmUserPrjFields.h"
#include "testenv.h"

using namespace modGeneral;

// The project record as the editor sees it.
class FakeProjectRecord : public QWidget, public RecordWindow {
public:
    // Reload calls in the order they arrive. The tests compare the whole list, so a second reload
    // or a stray LoadMainInfo fails them just as a missing call does.
    QStringList calls;
    // The record the fake window shows, as a test sets it before opening a dialog.
    static inline long shownKey = 0;
    QWidget* recordWidget() override { return this; }
    // Reads the static, so one assignment changes the answer of every instance, and a key left by
    // one test carries into the next. Each test that opens the editor therefore sets its own key
    // before Open.
    long recordKey() const override { return shownKey; }
    void LoadMainInfo() override { calls << "LoadMainInfo"; }
    void LoadUserDefInfo() override { calls << "LoadUserDefInfo"; }
};

// Each test makes its TestEnv first, since the rows it then inserts go into that environment's
// database, and its FakeMain before Open, because the editor takes the main window as its parent.
class TestUserPrjFields : public QObject {
    Q_OBJECT
private:
    // Calls the click handler itself after setting the current item: choosing a field that is
    // already current changes nothing in the list, and the value would not be loaded again. The
    // name must match exactly. When it is missing, QVERIFY marks the test failed but returns only
    // from this helper.
    static void choose(UserFieldEditor* d, const QString& name) {
        const auto hits = d->lstUserFld->findItems(name, Qt::MatchExactly);
        QVERIFY(!hits.isEmpty());
        d->lstUserFld->setCurrentItem(hits.first());
        d->lstUserFld_Click();
    }
    // One string per stored value, as project|field|value, for example "4|Size|10". The order is
    // that of RefNum, so a row that is updated keeps its place and a row that is added shows up as
    // an extra entry.
    static QStringList values() {
        QStringList out;
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT fkProjID, fkUserFld, Value FROM PUFldValues ORDER BY RefNum");
        for (; !rs.eof(); rs.moveNext())
            out << QString::number(rs.toLong("fkProjID")) + "|" + rs.text("fkUserFld") + "|" + rs.text("Value");
        return out;
    }

private slots:
    void textsAreTheProjects() {
        TestEnv env;
        fx::FakeMain main;
        FakeProjectRecord rec;
        FakeProjectRecord::shownKey = 4;
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName) VALUES (4, 'Annex')");  // the project shown
        // A QPointer, because the window deletes itself after it is closed; a plain pointer would
        // then dangle.
        QPointer<frmUserPrjFields> d = frmUserPrjFields::Open(&rec);
        QCOMPARE(d->windowTitle(), QString("New / Edit User Project Fields"));
        QCOMPARE(d->findChild<QLabel*>("lblBanner")->text(), QString("Add / Edit / Modify Project User Defined Fields"));
        QCOMPARE(d->Text1->toPlainText(),
                 QString("   How To Create a New User Defined Field:\n"
                         "1. Click \"New\" button and enter a field description.\n"
                         "2. Click to highlight the new field name within the list.\n"
                         "3. Within the \"Value\" field, type in text as required.\n"
                         "4. Click on the blue disk  icon on the right to save.\n"));
        QCOMPARE(d->tbrSave->toolTip(), QString("Save the User Project Field"));
        QCOMPARE(d->btnSave->toolTip(), QString("Save The Entered Value"));
        // The parent is the main window, not the record window that was passed to Open.
        QCOMPARE(d->parentWidget(), static_cast<QWidget*>(&main));
        QCOMPARE(d->size(), QSize(605, 319));
        QCOMPARE(frmUserPrjFields::Open(&rec), d.data());  // one at a time
        QVERIFY(!frmUserFields::instance());               // the contacts' own is another window
        d->close();
    }

    // A field chosen with the arrow keys is chosen: its value shows and a save writes it.
    void chosenWithTheKeyboard() {
        TestEnv env;
        fx::FakeMain main;
        pfx::project(4, "Roof");
        pfx::userField("Colour");
        pfx::userField("Owner");
        pfx::userField("Size");
        pfx::userValue(4, "Colour", "red");
        pfx::userValue(4, "Owner", "Ann");
        pfx::userValue(4, "Size", "9");
        FakeProjectRecord rec;
        FakeProjectRecord::shownKey = 4;
        QPointer<frmUserPrjFields> d = frmUserPrjFields::Open(&rec);
        // Nothing is chosen when the editor opens, so there is no field a typed value could belong
        // to and the box is off.
        QVERIFY(!d->txtValue->isEnabled());
        d->lstUserFld->setFocus(Qt::TabFocusReason);
        QTest::keyClick(d->lstUserFld, Qt::Key_Down);
        QTest::keyClick(d->lstUserFld, Qt::Key_Down);
        // The test does not assume which row two presses of Down reach. It takes the name from the
        // row that is current and looks up the value stored for that name, so the order of the
        // list does not matter.
        QListWidgetItem* current = d->lstUserFld->currentItem();
        QVERIFY(current && current->isSelected());
        const QString name = current->text();
        const QMap<QString, QString> stored{{"Colour", "red"}, {"Owner", "Ann"}, {"Size", "9"}};
        QVERIFY(d->txtValue->isEnabled());
        QCOMPARE(d->txtValue->text(), stored.value(name));
        d->txtValue->setText("changed");
        d->btnSave->trigger();
        QVERIFY(values().contains("4|" + name + "|changed"));
        QCOMPARE(values().size(), 3);  // updated, not added
        d->close();
    }

    // A field whose value could not be read (another program holds the file) is not left
    // chosen: nothing typed can be added beside the value it may hold. Chosen again once
    // the file is free, its value shows and a save replaces it.
    void aValueThatCouldNotBeReadIsNeitherShownNorAddedTo() {
        TestEnv env;
        fx::FakeMain main;
        pfx::project(4, "Roof");
        pfx::userField("Size");
        pfx::userValue(4, "Size", "9");
        FakeProjectRecord rec;
        FakeProjectRecord::shownKey = 4;
        QPointer<frmUserPrjFields> d = frmUserPrjFields::Open(&rec);
        QListWidgetItem* size = d->lstUserFld->findItems("Size", Qt::MatchExactly).value(0);
        QVERIFY(size);
        // Worked out once, so that the click under the lock and the later one land on the same
        // row.
        const QPoint at = d->lstUserFld->visualItemRect(size).center();
        {
            // The lock lasts until the end of this block. The stored values are read only after
            // it, when the file is free again.
            LockHolder lock(env.dbPath());
            QVERIFY(lock.held());
            QTest::mouseClick(d->lstUserFld->viewport(), Qt::LeftButton, {}, at);
            QCOMPARE(env.boxTexts().size(), 1);
            QVERIFY2(env.boxTexts().first().contains("An un-known error occurred loading the information!"),
                     qPrintable(env.boxTexts().first()));
            QVERIFY(!d->btnSave->isEnabled());
            // Either state will do, as long as the box takes no typing.
            QVERIFY(d->txtValue->isReadOnly() || !d->txtValue->isEnabled());
            // The keys are sent in spite of that. Return in this box saves, as the end of the test
            // shows, so a box that still took input would store 12 here.
            QTest::keyClicks(d->txtValue, "12");
            QTest::keyClick(d->txtValue, Qt::Key_Return);
        }
        QCOMPARE(values(), QStringList{"4|Size|9"});
        QTest::mouseClick(d->lstUserFld->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(d->txtValue->text(), QString("9"));
        // Selected so that the typed 12 replaces the 9; otherwise the keys would be added to the
        // old text.
        d->txtValue->selectAll();
        QTest::keyClicks(d->txtValue, "12");
        QTest::keyClick(d->txtValue, Qt::Key_Return);
        QCOMPARE(values(), QStringList{"4|Size|12"});
        // Still the one box from the locked read: choosing again and saving raised no other.
        QCOMPARE(env.boxTexts().size(), 1);
        d->close();
    }

    void addEditAndSaveForTheCurrentProject() {
        TestEnv env;
        fx::FakeMain main;
        pfx::project(4, "Roof");
        pfx::userField("Size");
        pfx::project(9, "Annex");
        // Project 9 holds a value for Size and project 4 holds none. Choosing Size for project 4
        // must therefore show an empty box, and the first save must add a row and leave this one
        // alone.
        pfx::userValue(9, "Size", "other project's");
        FakeProjectRecord rec;
        FakeProjectRecord::shownKey = 4;
        QPointer<frmUserPrjFields> d = frmUserPrjFields::Open(&rec);
        QCOMPARE(d->recordKey(), 4L);
        FakeProjectRecord::shownKey = 7;  // another opener changes the global: the window keeps its project
        // One answer for each of the three clicks below: 100 characters is the longest name taken,
        // 101 is refused with the box, and the apostrophe shows that a quote in a name reaches the
        // table whole.
        env.inputAnswers << QString(100, 'n') << QString(101, 'x') << "Owner's";
        d->cmdOpts[0]->click();
        d->cmdOpts[0]->click();
        d->cmdOpts[0]->click();
        QCOMPARE(env.boxTexts(), QStringList{"The field entered is too long. (100 characters max)"});
        // Size, the name of 100 characters and Owner's make three; the name of 101 characters was
        // not stored.
        QCOMPARE(fx::value("SELECT COUNT(*) FROM PUserFields").toInt(), 3);
        QCOMPARE(d->lstUserFld->count(), 3);

        choose(d, "Size");
        // The mode is 0 while the project has no value for the field, so a save adds a row. Once
        // the value is stored, choosing the field again gives 2 and a save updates that row.
        QCOMPARE(d->m_lngEditMode, 0L);
        QCOMPARE(d->txtValue->text(), QString());
        QVERIFY(d->txtValue->isEnabled() && d->cmdOpts[1]->isEnabled());
        QTest::keyClicks(d->txtValue, "10");
        QTest::keyClick(d->txtValue, Qt::Key_Return);
        QCOMPARE(values(), (QStringList{"9|Size|other project's", "4|Size|10"}));
        // A save ends the choice: value box, save and remove go off together, which is why the
        // field is chosen again before each further change.
        QVERIFY(!d->txtValue->isEnabled() && !d->btnSave->isEnabled() && !d->cmdOpts[1]->isEnabled());

        choose(d, "Size");
        QCOMPARE(d->m_lngEditMode, 2L);
        QCOMPARE(d->txtValue->text(), QString("10"));
        QVERIFY(d->btnSave->isEnabled());  // a saved value can be saved again at once
        d->txtValue->setText("12");
        d->btnSave->trigger();
        choose(d, "Owner's");
        d->txtValue->setText("O'Brien");
        d->btnSave->trigger();
        // Size kept its place with the new value, 12 for 10, so it was updated; only Owner's
        // brought a new row.
        QCOMPARE(values(), (QStringList{"9|Size|other project's", "4|Size|12", "4|Owner's|O'Brien"}));
        // Empty: refused.
        choose(d, "Owner's");
        d->txtValue->clear();
        d->btnSave->trigger();
        QCOMPARE(env.boxTexts().last(), QString("You Must Enter A User Field Value"));
        QCOMPARE(values().size(), 3);
        d->cmdOpts[2]->click();
        // The deletion comes later through the event loop, so the check is repeated until the
        // pointer clears.
        QTRY_VERIFY(d.isNull());
        // One reload for the whole visit, though three values were saved, and only of the user
        // fields.
        QCOMPARE(rec.calls, QStringList{"LoadUserDefInfo"});
    }

    void aUsedFieldCannotBeRemoved() {
        TestEnv env;
        fx::FakeMain main;
        pfx::userField("Size");
        pfx::userField("Colour");
        pfx::project(2, "Barn");
        pfx::userValue(2, "Size", "10");  // another project uses it
        fx::contact(1, "Shed, Sam");
        fx::userValue(1, "Colour", "red");  // a contact's field of the same name does not count
        FakeProjectRecord rec;
        FakeProjectRecord::shownKey = 1;
        pfx::project(1, "Shed");  // the project shown
        frmUserPrjFields* d = frmUserPrjFields::Open(&rec);
        choose(d, "Size");
        d->cmdOpts[1]->click();
        // The refusal comes without a question, so no answer is queued for it. The vbYes below is
        // for the second removal.
        QCOMPARE(env.boxTexts(), QStringList{"That field is in use in a Project Record and cannot be removed."});
        QCOMPARE(env.boxes[0].title, QString("Cannot Remove Used Field"));
        // After a refusal no field is left chosen, so another one has to be picked before anything
        // can be removed.
        QVERIFY(!d->cmdOpts[1]->isEnabled() && !d->btnSave->isEnabled());
        choose(d, "Colour");
        env.answers << vbYes;
        d->cmdOpts[1]->click();
        QCOMPARE(env.boxes.last().prompt, QString("Are you sure you want to DELETE User Field\n[ Colour ] from the User Field List?"));
        QCOMPARE(d->lstUserFld->count(), 1);
        QCOMPARE(fx::value("SELECT COUNT(*) FROM PUserFields").toInt(), 1);
        // The contact's value for Colour is still there: removing a project field leaves the
        // contacts' tables alone.
        QCOMPARE(fx::value("SELECT COUNT(*) FROM CUFldValues").toInt(), 1);
        d->close();
        // No value was saved here, only a field removed, and closing still reloads the record
        // once.
        QCOMPARE(rec.calls, QStringList{"LoadUserDefInfo"});
    }

    void aVanishedValueIsNotWritten() {
        TestEnv env;
        fx::FakeMain main;
        pfx::userField("Size");
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName) VALUES (4, 'Annex')");  // the project shown
        pfx::userValue(4, "Size", "10");
        FakeProjectRecord rec;
        FakeProjectRecord::shownKey = 4;
        frmUserPrjFields* d = frmUserPrjFields::Open(&rec);
        choose(d, "Size");
        g_dbLocal.execute("DELETE FROM PUFldValues");  // the project record deleted it meanwhile
        // The editor chose Size while its value existed, so this save is an update. With the row
        // gone it must report the error and must not put the value back as a new row.
        d->txtValue->setText("11");
        d->btnSave->trigger();
        QCOMPARE(env.boxTexts(), QStringList{"Error Posting Record"});
        QCOMPARE(env.boxes[0].title, QString("Posting Error"));
        QCOMPARE(values(), QStringList{});
        d->close();
    }

    void failuresNameTheProjectWindow() {
        TestEnv env;
        fx::FakeMain main;
        pfx::userField("Size");
        FakeProjectRecord rec;
        FakeProjectRecord::shownKey = 4;
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName) VALUES (4, 'Annex')");  // the project shown
        frmUserPrjFields* d = frmUserPrjFields::Open(&rec);
        choose(d, "Size");
        // Renamed only after the field is chosen, so the choice loads as usual and the failure
        // comes from the removal alone.
        g_dbLocal.executeNative("ALTER TABLE PUFldValues RENAME TO Gone");
        d->cmdOpts[1]->click();
        QCOMPARE(env.boxTexts(),
                 QStringList{"An An un-known error occurred while Deleting the record!\nSorry for the inconvenience"});
        // The log entry carries the name of the project window, although the editing code is
        // shared with the contacts' editor.
        QVERIFY(errorLog(env).contains("frmUserPrjFields.DeleteUserField"));
        g_dbLocal.executeNative("ALTER TABLE Gone RENAME TO PUFldValues");
        d->close();
    }
};

VK_TEST_MAIN(TestUserPrjFields)
#include "tst_userprjfields.moc"
