// The visibility, address, user-field, job-title and switcher dialogs.
#include <QClipboard>
#include <QComboBox>
#include "vktest.h"
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "contacts/lists/frmAddrDetail.h"
#include "contacts/lists/frmNameDetail.h"
#include "contacts/lists/frmSelectGrp.h"
#include "contacts/lists/frmSetJobTitle.h"
#include "contacts/lists/frmSetting.h"
#include "contacts/lists/frmSwtContactLoad.h"
#include "contacts/lists/frmUserFields.h"
#include "contacts/record/frmContEntry.h"
#include "listsfixtures.h"
#include "testenv.h"
#include "widgets/columnfit.h"

using namespace modGeneral;

// A record window as the dialogs see it: its reload methods and a few boxes.
class FakeRecord : public QWidget, public RecordWindow {
    Q_OBJECT
public:
    // The home box starts read-only, as for a stored address, so a test can tell by isReadOnly()
    // whether UnlockAddressBox was called for "Home".
    FakeRecord() {
        home = new QLineEdit(this);
        home->setObjectName("Text1_5");
        home->setReadOnly(true);
        job = new QLineEdit(this);
        job->setObjectName("Text1_4");
        titles = new QComboBox(this);
        titles->setObjectName("lstJobTitle");
    }
    // Reload calls are logged in order, so comparing the whole list proves both which reload ran
    // and that it ran once. Unlocking a box and selecting a title are not logged; tests check
    // those through the widgets.
    QStringList calls;
    QLineEdit* home;
    QLineEdit* job;
    QComboBox* titles;
    // The record the fake window shows, as a test sets it before opening a dialog.
    static inline long shownKey = 0;
    QWidget* recordWidget() override { return this; }
    // The key is static, so it outlives each FakeRecord and carries over from one test to the
    // next. A test whose dialog depends on the record must set it before calling Open.
    long recordKey() const override { return shownKey; }
    void LoadMainInfo() override { calls << "LoadMainInfo"; }
    void LoadAddressInfo() override { calls << "LoadAddressInfo"; }
    // Kinds other than "Home" are ignored without a trace, so a test that deletes another kind
    // cannot see the unlock here.
    void UnlockAddressBox(const QString& kind) override {
        if (kind == "Home") home->setReadOnly(false);
    }
    void LoadUserDefInfo() override { calls << "LoadUserDefInfo"; }
    void LoadJobTitles() override { calls << "LoadJobTitles"; }
    QString JobTitleText() const override { return job->text(); }
    // findText gives -1 for a title that is not in the list, and setCurrentIndex(-1) then leaves
    // the box with nothing selected.
    void SelectJobTitle(const QString& title) override { titles->setCurrentIndex(titles->findText(title)); }
};

// Qt Test runs each private slot as a test of its own and feeds it the rows of the slot with the
// same name plus "_data". Each test builds TestEnv and then FakeMain before it opens a window, and
// since locals are destroyed in reverse order, both outlive a FakeRecord declared after them.
// Message boxes and input prompts are scripted and recorded through env, while dialogs are held in
// a QPointer where the test has to see them go away.
class TestDialogs : public QObject {
    Q_OBJECT
private:
    // Table and column names cannot be bound as SQL parameters, so they are joined into the text
    // and must come from literals in the tests. Only the id is bound.
    QString setting(const QString& table, const QString& key, long id) {
        return fx::value("SELECT Setting FROM " + table + " WHERE " + key + " = ?", {qlonglong(id)}).toString();
    }
    // Returns the first item whose whole text matches, or null when the list has none.
    QListWidgetItem* field(frmUserFields* d, const QString& name) {
        const auto hits = d->lstUserFld->findItems(name, Qt::MatchExactly);
        return hits.isEmpty() ? nullptr : hits.first();
    }
    // setCurrentItem only moves the selection and sends no click, so the click handler is called
    // by hand. It has to come second, once the chosen item is current.
    void choose(frmUserFields* d, const QString& name) {
        d->lstUserFld->setCurrentItem(field(d, name));
        d->lstUserFld_Click();
    }

private slots:
    // ---- visibility ----
    void visibility_data() {
        // An option of -1 means that no button is clicked before OK. Read together, the rows fix
        // the button order: 0 stores Hidden, 1 Default and 2 Private. The contact and project
        // columns give both stored settings afterwards, so each row also checks that the other
        // table was left alone.
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("reload");
        QTest::newRow("contact private") << "CEnt" << 2 << "Private" << "Hidden" << "LoadMainInfo";
        QTest::newRow("contact untouched is Default") << "CEnt" << -1 << "Default" << "Hidden" << "LoadMainInfo";
        QTest::newRow("project hidden") << "PEnt" << 0 << "Private" << "Hidden" << "LoadMainInfo";
        QTest::newRow("project default") << "PEnt" << 1 << "Private" << "Default" << "LoadMainInfo";
    }
    void visibility() {
        QFETCH(QString, screen);
        QFETCH(int, option);
        QFETCH(QString, contact);
        QFETCH(QString, project);
        QFETCH(QString, reload);
        TestEnv env;
        fx::FakeMain main;
        // The contact and the project share key 3 on purpose: only the active form's name tells
        // the dialog which table to write, and a write to the wrong one would show up.
        fx::contact(3, "Hale, Nora", "Private");
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName, Setting) VALUES (3, 'Roof', 'Hidden')");
        FakeRecord::shownKey = 3;
        FakeRecord::shownKey = 3;
        g_strActiveForm = screen;
        FakeRecord rec;
        QPointer<frmSetting> d = frmSetting::Open(&rec);
        // The dialog opens on option 1 whatever is stored, here Private for the contact and Hidden
        // for the project. That is why OK without a choice turns the contact's Private into
        // Default.
        QVERIFY(d->optSet[1]->isChecked());
        if (option >= 0) d->optSet[option]->click();
        d->cmdOpts[0]->click();
        // The QPointer turns null only when the dialog is really deleted. QTRY_VERIFY keeps the
        // event loop running while it waits, which a deferred delete needs.
        QTRY_VERIFY(d.isNull());
        QCOMPARE(setting("Contacts", "ContID", 3), contact);
        QCOMPARE(setting("Projects", "ProjID", 3), project);
        QCOMPARE(rec.calls, QStringList{reload});
    }

    void visibilityCancelAndCloseBox() {
        TestEnv env;
        fx::FakeMain main;
        fx::contact(3, "Hale, Nora", "Private");
        FakeRecord::shownKey = 3;
        g_strActiveForm = "CEnt";
        FakeRecord rec;
        QPointer<frmSetting> d = frmSetting::Open(&rec);
        // Picking a value other than the stored Private first means that a write by mistake would
        // be seen as Hidden.
        d->optSet[0]->click();
        QTest::keyClick(d, Qt::Key_Escape);
        QTRY_VERIFY(d.isNull());
        QCOMPARE(setting("Contacts", "ContID", 3), QString("Private"));
        // Escape neither writes nor reloads, unlike the title-bar close tested next. The empty
        // list here also proves that the single reload found at the end came from that close.
        QVERIFY(rec.calls.isEmpty());
        d = frmSetting::Open(&rec);
        d->close();  // the title-bar close: no write, but a reload
        QCOMPARE(setting("Contacts", "ContID", 3), QString("Private"));
        QCOMPARE(rec.calls, QStringList{"LoadMainInfo"});
    }

    void visibilityOfAMissingContactFailsAndStaysOpen() {
        TestEnv env;
        fx::FakeMain main;
        // No contact 42 has been added, so the update has no row to change. The dialog must report
        // this and stay open.
        FakeRecord::shownKey = 42;
        g_strActiveForm = "CEnt";
        FakeRecord rec;
        QPointer<frmSetting> d = frmSetting::Open(&rec);
        d->cmdOpts[0]->click();
        QCOMPARE(env.boxes.size(), 1);
        QVERIFY(env.boxes[0].prompt.startsWith("An un-known error occurred while updating the record!"));
        // The pointer is tested first because calling isVisible() through a null QPointer would
        // crash the test run instead of failing it.
        QVERIFY(d && d->isVisible());
        d->close();
    }

    // ---- address ----
    void addressCorrected() {
        TestEnv env;
        fx::FakeMain main;
        fx::contact(1, "Hale, Nora");
        fx::address(1, "Home", "1 High St", "Leeds", "WY", "LS1", "UK");
        // A second address of the same contact shows that OK changes only the kind that was
        // opened.
        fx::address(1, "Work", "Work St", "York");
        FakeRecord::shownKey = 1;
        FakeRecord rec;
        QPointer<frmAddrDetail> d = frmAddrDetail::Open(&rec, "Home");
        QCOMPARE(d->street(), QString("1 High St"));
        QCOMPARE(d->Text1[4]->text(), QString("UK"));
        d->txtStreet->setPlainText("1 High St\nFlat 2");
        // Box 2 is the state. Emptying it must overwrite the stored WY with an empty string, not
        // leave the old value in place.
        d->Text1[2]->clear();
        d->cmdOpts[0]->click();
        QTRY_VERIFY(d.isNull());
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM CAddress WHERE fkContID = 1 AND fkLookup = 'Home'");
        QCOMPARE(rs.text("Street"), QString("1 High St\nFlat 2"));
        QCOMPARE(rs.field("State"), QVariant(QString("")));
        QCOMPARE(rs.text("City"), QString("Leeds"));
        QCOMPARE(fx::value("SELECT Street FROM CAddress WHERE fkLookup = 'Work'").toString(), QString("Work St"));
        QCOMPARE(rec.calls, QStringList{"LoadAddressInfo"});
    }

    // Typed from the keyboard, on the contact's and the consultant's side: Tab leaves the
    // street for the city, each box takes no more than its column holds (an emoji one
    // character; one that does not fit, or a flag of two where one fits, left out), and
    // OK stores what the boxes show.
    void addressTypedFromTheKeyboard_data() {
        // Two further tests reuse these rows by calling this function, so the column must keep the
        // name "consultant", which all three fetch.
        QTest::addColumn<bool>("consultant");
        QTest::newRow("contact") << false;
        QTest::newRow("consultant") << true;
    }
    void addressTypedFromTheKeyboard() {
        QFETCH(bool, consultant);
        TestEnv env;
        fx::FakeMain main;
        fx::contact(1, "Hale, Nora");
        if (consultant) g_dbLocal.execute("INSERT INTO Consultants (ContID, ShownName) VALUES (1, 'Hale, Nora')");
        // The consultant's addresses sit in a table of their own with the same column names, so
        // one set of statements serves both sides.
        const QString table = consultant ? "CAddressConsult" : "CAddress";
        g_dbLocal.execute("INSERT INTO " + table +
                              " (fkContID, fkLookup, Street, City, State, Zip, Country) VALUES (1, 'Home', "
                              "'1 High St', 'Leeds', 'WY', 'LS1', 'UK')");
        FakeRecord::shownKey = 1;
        FakeRecord rec;
        QPointer<frmAddrDetail> d =
            frmAddrDetail::Open(&rec, consultant ? frmAddrDetail::kConsultantSide : frmAddrDetail::kContactSide, "Home");
        // Keyboard focus belongs to the active window, and focusWidget() gives null while the
        // application has none. Without this step and the wait after it, the keys below could be
        // sent before the dialog can take them.
        QApplication::setActiveWindow(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        // The cast is needed because QCOMPARE wants the same type on both sides.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d->txtStreet));
        // Asked afresh for each key, so the text goes wherever Tab has really moved the focus and
        // a wrong tab order shows up in the stored columns.
        const auto focused = [] { return QApplication::focusWidget(); };
        const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
        const QString flag = QString::fromUtf8("\xF0\x9F\x87\xA6\xF0\x9F\x87\xBA");
        // keyClicks sends one UTF-16 unit at a time and would tear an emoji apart, so the whole
        // text is sent in a single key event instead.
        auto typeEmoji = [&](const QString& e) { QTest::sendKeyEvent(QTest::Click, focused(), Qt::Key_unknown, e, Qt::NoModifier); };

        // With all of the old street selected, the first key typed replaces it.
        d->txtStreet->selectAll();
        // This is 12 characters plus 45, so 57 in all. The box stops at 50, which keeps 38 of the
        // letters.
        QTest::keyClicks(focused(), "3 Park Lane " + QString(45, 's'));
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused(), static_cast<QWidget*>(d->Text1[1]));  // the city, its text selected
        // 34 letters and one emoji make 35 characters, which fills the city. The second emoji has
        // no room and must be dropped whole, without leaving half of it behind.
        QTest::keyClicks(focused(), QString(34, 'c'));
        typeEmoji(smile);
        typeEmoji(smile);
        QTest::keyClick(focused(), Qt::Key_Tab);
        // 30 letters are typed, but 25 are expected in the row, the width of the state column.
        QTest::keyClicks(focused(), QString(30, 't'));
        QTest::keyClick(focused(), Qt::Key_Tab);
        QTest::keyClicks(focused(), "LS2");
        QTest::keyClick(focused(), Qt::Key_Tab);
        // After 49 letters one character still fits, but the flag is made of two. Taking only its
        // first half would show something other than a flag, so the text must stay at 49.
        QTest::keyClicks(focused(), QString(49, 'k'));
        typeEmoji(flag);
        QCOMPARE(d->street(), ("3 Park Lane " + QString(45, 's')).left(50));
        QCOMPARE(d->Text1[1]->text(), QString(34, 'c') + smile);
        QCOMPARE(d->Text1[4]->text(), QString(49, 'k'));

        QTest::mouseClick(d->cmdOpts[0], Qt::LeftButton);
        QTRY_VERIFY(d.isNull());
        // Reaching a limit is silent: no message box may appear while typing or on OK.
        QCOMPARE(env.boxTexts(), QStringList());
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM " + table + " WHERE fkContID = 1");
        // There is still one row, so OK must have replaced the stored address and not added a
        // second.
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.text("Street"), ("3 Park Lane " + QString(45, 's')).left(50));
        QCOMPARE(rs.text("City"), QString(34, 'c') + smile);
        QCOMPARE(rs.text("State"), QString(25, 't'));
        QCOMPARE(rs.text("Zip"), QString("LS2"));
        QCOMPARE(rs.text("Country"), QString(49, 'k'));
        // U+FFFD is what a lone half of a surrogate pair becomes when text is converted to UTF-8,
        // so finding it would mean that an emoji was cut in two.
        for (const char* c : {"Street", "City", "Country"}) QVERIFY(!rs.text(c).contains(QChar(0xFFFD)));
    }

    // Tab in the street box moves on: no tab is typed into the stored street.
    void addressTabMovesOn_data() { addressTypedFromTheKeyboard_data(); }
    void addressTabMovesOn() {
        QFETCH(bool, consultant);
        TestEnv env;
        fx::FakeMain main;
        fx::contact(1, "Hale, Nora");
        if (consultant) g_dbLocal.execute("INSERT INTO Consultants (ContID, ShownName) VALUES (1, 'Hale, Nora')");
        const QString table = consultant ? "CAddressConsult" : "CAddress";
        g_dbLocal.execute("INSERT INTO " + table + " (fkContID, fkLookup, Street, City) VALUES (1, 'Home', '1 High St', 'Leeds')");
        FakeRecord::shownKey = 1;
        FakeRecord rec;
        QPointer<frmAddrDetail> d =
            frmAddrDetail::Open(&rec, consultant ? frmAddrDetail::kConsultantSide : frmAddrDetail::kContactSide, "Home");
        QApplication::setActiveWindow(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        const auto focused = [] { return QApplication::focusWidget(); };
        QCOMPARE(focused(), static_cast<QWidget*>(d->txtStreet));
        d->txtStreet->selectAll();
        QTest::keyClicks(focused(), "3 Park Lane");
        QTest::keyClick(focused(), Qt::Key_Tab);
        // Typed straight after Tab. The stored city must end as "X" and not "LeedsX", which shows
        // that Tab also selected the city's text.
        QTest::keyClicks(focused(), "X");
        QCOMPARE(focused(), static_cast<QWidget*>(d->Text1[1]));
        QTest::mouseClick(d->cmdOpts[0], Qt::LeftButton);
        QTRY_VERIFY(d.isNull());
        QCOMPARE(fx::value("SELECT Street FROM " + table + " WHERE fkContID = 1").toString(), QString("3 Park Lane"));
        QCOMPARE(fx::value("SELECT City FROM " + table + " WHERE fkContID = 1").toString(), QString("X"));
    }

    // A stored street of emoji (45 characters of a 50-character column, 90 UTF-16 units)
    // is shown whole; a paste at its end goes in as far as the column holds, cut where a
    // character as shown ends, and OK stores both.
    void streetOfEmojiShownWholeAndPasteCut_data() { addressTypedFromTheKeyboard_data(); }
    void streetOfEmojiShownWholeAndPasteCut() {
        QFETCH(bool, consultant);
        TestEnv env;
        fx::FakeMain main;
        fx::contact(1, "Hale, Nora");
        if (consultant) g_dbLocal.execute("INSERT INTO Consultants (ContID, ShownName) VALUES (1, 'Hale, Nora')");
        const QString table = consultant ? "CAddressConsult" : "CAddress";
        // 45 emoji are 45 characters but 90 UTF-16 units, so a limit that counted QString::size()
        // against 50 would already cut the stored street on opening.
        const QString street = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(45);
        const QString accented = QString::fromUtf8("e\xCC\x81");  // e and its mark: two characters, one shown
        g_dbLocal.execute("INSERT INTO " + table + " (fkContID, fkLookup, Street, City) VALUES (1, 'Home', ?, 'Leeds')",
                          {street});
        FakeRecord::shownKey = 1;
        FakeRecord rec;
        QPointer<frmAddrDetail> d =
            frmAddrDetail::Open(&rec, consultant ? frmAddrDetail::kConsultantSide : frmAddrDetail::kContactSide, "Home");
        QApplication::setActiveWindow(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        QCOMPARE(d->street(), street);
        // Ctrl+End puts the cursor behind the last emoji, so the paste adds to the street and does
        // not go in front of it.
        QTest::keyClick(d->txtStreet, Qt::Key_End, Qt::ControlModifier);
        // The street's 45 characters and the line break make 46, and each accented letter takes
        // two more: 48, then 50. The third would need 52, so two are expected in the row.
        QGuiApplication::clipboard()->setText("\n" + accented.repeated(3));
        QTest::keyClick(d->txtStreet, Qt::Key_V, Qt::ControlModifier);
        QTest::mouseClick(d->cmdOpts[0], Qt::LeftButton);
        QTRY_VERIFY(d.isNull());
        QCOMPARE(env.boxTexts(), QStringList());
        QCOMPARE(fx::value("SELECT Street FROM " + table + " WHERE fkContID = 1").toString(),
                 street + "\n" + accented.repeated(2));
    }

    void addressValidationAndMissingRow() {
        TestEnv env;
        fx::FakeMain main;
        fx::contact(1, "Hale, Nora");
        FakeRecord::shownKey = 1;
        FakeRecord rec;
        // No "Ship To" address is stored, yet the dialog opens with empty boxes. OK is then
        // refused twice for different reasons: first for the empty street, then, once a street is
        // given, because there is no row to update.
        QPointer<frmAddrDetail> d = frmAddrDetail::Open(&rec, "Ship To");
        d->cmdOpts[0]->click();
        QCOMPARE(env.boxTexts(), QStringList{"You Must Enter A Street Address"});
        d->txtStreet->setPlainText("Somewhere");
        d->cmdOpts[0]->click();
        QVERIFY(env.boxes.last().prompt.startsWith("An un-known error occurred while Posting this entry!"));
        // OK only corrects an existing address; it must not insert one when the row is missing.
        QCOMPARE(fx::value("SELECT COUNT(*) FROM CAddress").toInt(), 0);
        QVERIFY(d && d->isVisible());
        d->close();
    }

    void addressDeleted() {
        TestEnv env;
        fx::FakeMain main;
        fx::contact(1, "Hale, Nora");
        fx::address(1, "Home", "1 High St");
        // Two addresses of the same kind: one Delete must remove both, while the Work row stays.
        fx::address(1, "Home", "2 High St");
        fx::address(1, "Work", "Work St");
        FakeRecord::shownKey = 1;
        FakeRecord rec;
        QPointer<frmAddrDetail> d = frmAddrDetail::Open(&rec, "Home");
        // The answer has to be queued before the click, because the question is asked and answered
        // while click() is still running.
        env.answers << vbNo;
        d->cmdOpts[2]->click();
        QCOMPARE(env.boxes[0].prompt, QString("Are you sure you want to DELETE this \n[ Home ] address listing for this contact?"));
        QCOMPARE(env.boxes[0].title, QString("Warning : Delete Contact Address"));
        QCOMPARE(fx::value("SELECT COUNT(*) FROM CAddress").toInt(), 3);
        QVERIFY(d);
        d->m_strAddrType = "Work";  // a later change does not move what Delete removes
        env.answers << vbYes;
        d->cmdOpts[2]->click();
        QTRY_VERIFY(d.isNull());
        QCOMPARE(fx::value("SELECT COUNT(*) FROM CAddress WHERE fkLookup = 'Home'").toInt(), 0);
        QCOMPARE(fx::value("SELECT COUNT(*) FROM CAddress WHERE fkLookup = 'Work'").toInt(), 1);
        QCOMPARE(rec.calls, QStringList{"LoadAddressInfo"});
        // The home box is unlocked although the dialog's type was changed to "Work" before the
        // deletion, so the unlock also follows the kind the dialog was opened with.
        QVERIFY(!rec.home->isReadOnly());
    }

    // ---- user fields ----
    void userFieldAddEditAndFind() {
        TestEnv env;
        fx::FakeMain main;
        fx::contact(1, "Hale, Nora");
        FakeRecord::shownKey = 1;
        FakeRecord rec;
        QPointer<frmUserFields> d = frmUserFields::Open(&rec);
        // With no field chosen there is nothing to give a value to or to delete, so both controls
        // start disabled.
        QVERIFY(!d->txtValue->isEnabled());
        QVERIFY(!d->cmdOpts[1]->isEnabled());
        // Too long, cancelled, then a name with an apostrophe.
        env.inputAnswers << QString(101, 'x') << "" << "Nick's name";
        d->cmdOpts[0]->click();
        QCOMPARE(env.boxTexts(), QStringList{"The field entered is too long. (100 characters max)"});
        d->cmdOpts[0]->click();
        // The count is still 1: the cancelled prompt, answered with an empty string, adds neither
        // a field nor a message.
        QCOMPARE(env.boxes.size(), 1);
        d->cmdOpts[0]->click();
        QCOMPARE(d->lstUserFld->count(), 1);
        QCOMPARE(env.inputs[0].prompt, QString("Enter the new User Field to be used."));

        choose(d, "Nick's name");
        QVERIFY(d->txtValue->isEnabled());
        // The mode is 0 when this contact has no value for the field yet and 2 when it has one, as
        // the second choice below shows.
        QCOMPARE(d->m_lngEditMode, 0L);
        QVERIFY(!d->btnSave->isEnabled());  // nothing typed yet
        QTest::keyClick(d->txtValue, Qt::Key_Return);  // empty value: refused
        QCOMPARE(env.boxTexts().last(), QString("You Must Enter A User Field Value"));
        QTest::keyClicks(d->txtValue, "O'Brien");
        QTest::keyClick(d->txtValue, Qt::Key_Return);
        // Both the field name and the value hold an apostrophe, so this lookup finds the row only
        // if saving coped with quotes in each of them.
        QCOMPARE(fx::value("SELECT Value FROM CUFldValues WHERE fkContID = 1 AND fkUserFld = ?", {"Nick's name"}).toString(),
                 QString("O'Brien"));
        // After a save the editor is locked again, and the field has to be chosen anew before its
        // value can be changed.
        QVERIFY(!d->txtValue->isEnabled());
        QVERIFY(!d->btnSave->isEnabled());
        // Chosen again: edit mode, one row.
        choose(d, "Nick's name");
        QCOMPARE(d->m_lngEditMode, 2L);
        QCOMPARE(d->txtValue->text(), QString("O'Brien"));
        d->txtValue->setText("Obi");
        d->btnSave->trigger();
        // Saving in mode 2 changes the existing row. A second row here would mean that the value
        // had been inserted again.
        QCOMPARE(fx::value("SELECT COUNT(*) FROM CUFldValues").toInt(), 1);
        QCOMPARE(fx::value("SELECT Value FROM CUFldValues").toString(), QString("Obi"));
        d->cmdOpts[2]->click();
        QTRY_VERIFY(d.isNull());
        // Two saves were made but only one reload is logged, so the record is refreshed when the
        // dialog closes and not after each save.
        QCOMPARE(rec.calls, QStringList{"LoadUserDefInfo"});
    }

    // A new field's name is measured in characters: 100 emoji (200 UTF-16 units) are
    // taken whole, 101 refused.
    void aNewFieldNameIsMeasuredInCharacters() {
        TestEnv env;
        fx::FakeMain main;
        fx::contact(1, "Hale, Nora");
        FakeRecord::shownKey = 1;
        FakeRecord rec;
        QPointer<frmUserFields> d = frmUserFields::Open(&rec);
        QVERIFY(d);
        const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
        // Answers are used in order: the first click gets the name of 101 characters and the
        // second the one of 100.
        env.inputAnswers << smile.repeated(101) << smile.repeated(100);
        d->cmdOpts[0]->click();
        QCOMPARE(env.boxTexts(), QStringList{"The field entered is too long. (100 characters max)"});
        QCOMPARE(fx::value("SELECT COUNT(*) FROM CUserFields").toInt(), 0);
        d->cmdOpts[0]->click();
        QCOMPARE(env.boxes.size(), 1);
        // Comparing the full text shows that the accepted name was stored whole and not shortened
        // to fit.
        QCOMPARE(fx::value("SELECT Description FROM CUserFields").toString(), smile.repeated(100));
        QCOMPARE(d->lstUserFld->findItems(smile.repeated(100), Qt::MatchExactly).size(), 1);
        d->cmdOpts[2]->click();
    }

    void aUsedFieldCannotBeRemoved() {
        TestEnv env;
        fx::FakeMain main;
        fx::contact(1, "Hale, Nora");
        fx::userField("Size");
        fx::userField("Colour");
        fx::contact(2, "Berg, Anna");
        // The record shown is contact 1, so the check for use has to look at the values of all
        // contacts, not just the current one.
        fx::userValue(2, "Size", "10");  // another contact uses it
        FakeRecord::shownKey = 1;
        FakeRecord rec;
        frmUserFields* d = frmUserFields::Open(&rec);
        choose(d, "Size");
        d->cmdOpts[1]->click();
        QCOMPARE(env.boxTexts(), QStringList{"That field is in use in a Contact Record and cannot be removed."});
        QCOMPARE(d->lstUserFld->count(), 2);
        // The refusal also disables Delete until a field is chosen again.
        QVERIFY(!d->cmdOpts[1]->isEnabled());
        choose(d, "Colour");
        env.answers << vbNo;
        d->cmdOpts[1]->click();
        QCOMPARE(d->lstUserFld->count(), 2);
        // Answering No keeps the field chosen, which is why the next click on Delete needs no new
        // call to choose().
        QVERIFY(d->txtValue->isEnabled());
        env.answers << vbYes;
        d->cmdOpts[1]->click();
        QCOMPARE(env.boxes.last().prompt, QString("Are you sure you want to DELETE User Field\n[ Colour ] from the User Field List?"));
        QCOMPARE(d->lstUserFld->count(), 1);
        QCOMPARE(fx::value("SELECT COUNT(*) FROM CUserFields").toInt(), 1);
        d->close();
    }

    // ---- job title ----
    void jobTitleAddedAndCancelled() {
        TestEnv env;
        fx::FakeMain main;
        FakeRecord rec;
        rec.titles->addItems({"<Add Field...>", " ", "Chef", "Owner"});
        rec.job->setText("Chef");
        // Index 0 is the "<Add Field...>" entry, where the list stands when the user asks for a
        // new title. Cancel must take it back to the record's own title, "Chef".
        rec.titles->setCurrentIndex(0);
        QPointer<frmSetJobTitle> d = frmSetJobTitle::Open(&rec);
        QCOMPARE(columnfit::limitOf(d->Text1), 100);
        d->cmdOpts[1]->click();
        QTRY_VERIFY(d.isNull());
        QCOMPARE(rec.titles->currentText(), QString("Chef"));
        d = frmSetJobTitle::Open(&rec);
        d->cmdOpts[0]->click();
        QCOMPARE(env.boxTexts(), QStringList{"You Must Enter A Contact Job Title"});
        QCOMPARE(env.boxes[0].title, QString("Validate : Contact Job Title Description"));
        d->Text1->setText("Co-Owner");
        d->cmdOpts[0]->click();
        QTRY_VERIFY(d.isNull());
        // The dialog was opened twice but one reload is logged: the cancelled round and the
        // refused empty title caused none.
        QCOMPARE(rec.calls, QStringList{"LoadJobTitles"});
        QCOMPARE(fx::value("SELECT Description FROM Lookup WHERE ItemID = 'TITLE'").toString(), QString("Co-Owner"));
    }

    // ---- switcher ----
    void switcherOkLoadsThePickedContact() {
        TestEnv env;
        fx::FakeMain main;
        fx::contact(5, "Five, E");
        fx::contact(7, "Seven, G");
        FakeRecord::shownKey = 1;
        QPointer<QWidget> other = new QWidget;
        // Without this attribute close() would only hide the window, and the QPointer checked
        // below would never become null.
        other->setAttribute(Qt::WA_DeleteOnClose);
        // Registering makes this a window the application knows about, so that loading another
        // contact is expected to close it.
        RegisterForm(other);
        other->show();
        QPointer<frmSwtContactLoad> d = frmSwtContactLoad::Open(5);
        QCOMPARE(frmSwtContactLoad::Open(7), d.data());  // one window, now asking about 7
        d->cmdOpts[0]->click();
        QPointer<frmContEntry> rec = frmContEntry::instance();
        QVERIFY(rec);
        QCOMPARE(rec->recordKey(), 7L);
        QCOMPARE(rec->boxText(1), QString("Seven, G"));
        QTRY_VERIFY(other.isNull());
        QTRY_VERIFY(d.isNull());
        // The record window is a single shared instance. It must be gone before the test ends, as
        // the next one checks that no such window exists.
        rec->close();
        QTRY_VERIFY(rec.isNull());
    }

    void switcherCancelLoadsNothing() {
        TestEnv env;
        fx::FakeMain main;
        fx::contact(5, "Five, E");
        FakeRecord::shownKey = 1;
        QPointer<frmSwtContactLoad> d = frmSwtContactLoad::Open(5);
        QTest::keyClick(d, Qt::Key_Escape);
        QTRY_VERIFY(d.isNull());
        d = frmSwtContactLoad::Open(5);
        // The title-bar close is the second way to cancel and must load nothing either.
        d->close();
        QVERIFY(!frmContEntry::instance());
    }

    // ---- with the real record window as opener ----
    void visibilityReloadsTheRecordWindow() {
        TestEnv env;
        fx::FakeMain main;
        fx::contact(3, "Hale, Nora", "Default");
        QPointer<frmContEntry> rec = frmContEntry::ShowRecord(3);
        QCOMPARE(rec->boxText(17), QString("Default"));
        // Showing the record sets the active form's name, which the dialog test with the fake
        // record had to set by hand. Without it the dialog would not know that a contact is meant.
        QCOMPARE(g_strActiveForm, QString("CEnt"));
        QPointer<frmSetting> d = frmSetting::Open(rec);
        d->optSet[2]->click();
        d->cmdOpts[0]->click();
        QTRY_VERIFY(d.isNull());
        QCOMPARE(setting("Contacts", "ContID", 3), QString("Private"));
        // Box 17 is read from the open window, so this proves that the reload reached the screen
        // and not just that the database changed.
        QCOMPARE(rec->boxText(17), QString("Private"));
        rec->close();
        QTRY_VERIFY(rec.isNull());
    }

    void addressDeleteUnlocksTheRecordWindowsBox() {
        TestEnv env;
        fx::FakeMain main;
        fx::contact(3, "Hale, Nora", "Default");
        fx::address(3, "Home", "1 High St", "Leeds");
        QPointer<frmContEntry> rec = frmContEntry::ShowRecord(3);
        // A stored home address locks its box against typing. Deleting the address must both empty
        // the box and unlock it.
        QVERIFY(rec->boxLocked(5));
        QVERIFY(rec->boxText(5).contains("1 High St"));
        QPointer<frmAddrDetail> d = frmAddrDetail::Open(rec, "Home");
        env.answers << vbYes;
        d->cmdOpts[2]->click();
        QTRY_VERIFY(d.isNull());
        QCOMPARE(rec->boxText(5), QString());
        QVERIFY(!rec->boxLocked(5));
        rec->close();
        QTRY_VERIFY(rec.isNull());
    }

    void theRecordWindowsButtonsOpenTheDialogs() {
        TestEnv env;
        fx::FakeMain main;
        fx::contact(3, "Hale, Nora", "Default");
        fx::address(3, "Work", "Work St");
        QPointer<frmContEntry> rec = frmContEntry::ShowRecord(3);
        // Each button is checked through the dialog's instance(), and each dialog is closed again
        // before the next button is pressed, so that only one is open at a time.
        rec->picPop[7]->click();
        QVERIFY(frmSetting::instance());
        frmSetting::instance()->close();
        rec->picPop[4]->click();
        QVERIFY(frmAddrDetail::instance());
        // Button 4 must pass on the right kind: "Work" is the one address stored, so the street is
        // found only if the kind matches.
        QCOMPARE(frmAddrDetail::instance()->m_strAddrType, QString("Work"));
        QCOMPARE(frmAddrDetail::instance()->street(), QString("Work St"));
        frmAddrDetail::instance()->close();
        rec->cmdUserFld->click();
        QVERIFY(frmUserFields::instance());
        frmUserFields::instance()->close();
        rec->picPop[0]->click();
        QVERIFY(frmNameDetail::instance());
        frmNameDetail::instance()->close();
        rec->picPop[1]->click();
        QVERIFY(frmSelectGrp::instance());
        frmSelectGrp::instance()->close();
        rec->close();
        QTRY_VERIFY(rec.isNull());
    }
};

VK_TEST_MAIN(TestDialogs)
#include "tst_lists_dialogs.moc"
