// The users window: the switch, adding, changing and removing users.
#include <QtTest>
#include "vktest.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "foundation/modGeneral.h"
#include "shell/frmSecurity.h"
#include "shell/modEncrypt.h"
#include "testenv.h"
#include "widgets/columnfit.h"

using namespace modGeneral;

namespace {
// Store key of the security switch. Tests preset it before the window is built and read it back
// afterwards; "-1" stands for on and "0" for off.
const char* kSecKey = "Velkor Contact Manager/Security";

// Inserts the row directly, without going through the window. The key returned is the highest
// RefNum in the table, so this relies on a new row being numbered above those already there.
long addUser(const QString& name, const QString& password) {
    g_dbLocal.execute("INSERT INTO Security (UserName, [Password]) VALUES (?, ?)",
                      {name, frmSecurity::HashUserPassword(password)});
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT MAX(RefNum) AS K FROM Security");
    return rs.toLong("K");
}
// A missing row gives an empty string, so a caller can't tell it from a row whose password is
// empty.
QString storedOf(long key) {
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT [Password] FROM Security WHERE RefNum = ?", {qlonglong(key)});
    return rs.eof() ? QString() : rs.text("Password");
}
QString nameOf(long key) {
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT UserName FROM Security WHERE RefNum = ?", {qlonglong(key)});
    return rs.eof() ? QString() : rs.text("UserName");
}
int userCount() {
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM Security");
    return int(rs.toLong("N"));
}
// Keeps the order shown on screen, so comparing the result checks sorting as well as content.
QStringList listed(frmSecurity& w) {
    QStringList out;
    for (int i = 0; i < w.lvUser->topLevelItemCount(); ++i) out << w.lvUser->topLevelItem(i)->text(0);
    return out;
}
// Setting the current item from code raises no click, so the click handler is called by hand. The
// loop doesn't stop at the first match: with two users of one name the last becomes current. With
// no match the handler still runs on whatever was selected before.
void select(frmSecurity& w, const QString& name) {
    for (int i = 0; i < w.lvUser->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = w.lvUser->topLevelItem(i);
        if (it->text(0) == name) {
            w.lvUser->setCurrentItem(it);
            it->setSelected(true);
        }
    }
    w.lvUser_Click();
}
// setText emits textChanged but not textEdited, so the window has to notice these entries through
// the former or by comparing the text.
void fill(frmSecurity& w, const QString& name, const QString& pw, const QString& again) {
    w.Text1[0]->setText(name);
    w.Text1[1]->setText(pw);
    w.Text1[2]->setText(again);
}
}  // namespace

// Qt Test runs the slots in the order declared, and validation once for each row of
// validation_data. Each test creates its TestEnv before the window, so the window is built inside
// that environment and, when it is a local variable, destroyed before it.
class tst_Security : public QObject {
    Q_OBJECT
private slots:
    void noUserSwitchesSecurityOff();
    void addUserStoresHashedForm();
    void validation_data();
    void validation();
    void switchWritesSettingAtOnce();
    void changePasswordRefused();
    void changePasswordConfirmedUserIsSaved();
    void removeLastUserSwitchesOff();
    void removeAnswerNoForgetsSelection();
    void buttonsWithoutSelection();
    void closeWithChangesAsks();
    void passwordBoxesHoldFifteen();
    void legacyUserAcceptedThenHashed();
};

void tst_Security::noUserSwitchesSecurityOff() {
    TestEnv env;
    env.settings[kSecKey] = "-1";
    // Both the flag and the stored setting start as on, so the checks below pass only if building
    // the window over an empty table turns both off.
    g_blnSecurity = true;
    frmSecurity w;
    QCOMPARE(w.windowTitle(), QString("Program Security"));
    QCOMPARE(w.lvUser->topLevelItemCount(), 0);
    QVERIFY(!w.Check1->isEnabled());
    QVERIFY(!w.Check1->isChecked());
    QVERIFY(!g_blnSecurity);
    QCOMPARE(env.settings.value(kSecKey), QString("0"));
    QVERIFY(!w.Text1[0]->isEnabled());
    QVERIFY(!w.cmdOpts[1]->isEnabled() && !w.cmdOpts[2]->isEnabled() && !w.cmdOpts[3]->isEnabled());
}

void tst_Security::addUserStoresHashedForm() {
    TestEnv env;
    // Zed goes in first and Anna second, so the later list of Anna, Zed shows sorting by name and
    // not by order of entry.
    addUser("Zed", "z");
    frmSecurity w;
    QCOMPARE(listed(w), QStringList{"Zed"});
    w.cmdOpts[0]->click();
    QCOMPARE(w.entryMode(), frmSecurity::EntryMode::Adding);
    QVERIFY(w.Text1[0]->isEnabled());
    fill(w, "Anna", "Pass word1", "Pass word1");
    QVERIFY(w.cmdOpts[3]->isEnabled());
    w.cmdOpts[3]->click();
    QVERIFY(env.boxes.isEmpty());
    QCOMPARE(listed(w), (QStringList{"Anna", "Zed"}));
    // The name is enough to find the row because only one Anna exists yet. RefNum is fetched too,
    // since CheckUserPassword needs the row's key as well as the stored text.
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT RefNum, [Password] FROM Security WHERE UserName = ?", {"Anna"});
    const QString stored = rs.text("Password");
    QVERIFY(stored.startsWith(frmSecurity::kHashMarker));
    // The limit of 50 characters covers the whole stored text, marker included.
    QVERIFY(stored.size() <= 50);
    QVERIFY(frmSecurity::CheckUserPassword(rs.toLong("RefNum"), stored, "Pass word1"));
    // Reset after the save.
    QCOMPARE(w.entryMode(), frmSecurity::EntryMode::None);
    QVERIFY(w.Text1[0]->text().isEmpty() && !w.Text1[0]->isEnabled());
    QVERIFY(!w.changed());
    QVERIFY(!w.cmdOpts[3]->isEnabled());
    // A second user of the same name is added without remark.
    w.cmdOpts[0]->click();
    fill(w, "Anna", "x", "x");
    w.cmdOpts[3]->click();
    QCOMPARE(listed(w), (QStringList{"Anna", "Anna", "Zed"}));
}

// Each row breaks one rule and names the message, the title and the index in Text1 that must get
// the focus: 0 is the name, 1 the password, 2 the repeat.
void tst_Security::validation_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pw");
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("focusBox");
    QTest::newRow("no name") << "" << "a" << "a" << "You Must Enter A User Name" << "Validate : User Name" << 0;
    // The empty password also differs from the repeat "a", so this row fixes the order of the
    // checks: a missing entry is reported before a mismatch. The next row does the same for an
    // empty repeat.
    QTest::newRow("no password") << "n" << "" << "a" << "You Must Enter A Password (15 chrs. max.)"
                                 << "Validate : Password" << 1;
    QTest::newRow("no repeat") << "n" << "a" << "" << "You Must Re-Enter The Password (15 chrs. max.)"
                               << "Validate : Re-Enter The Password" << 2;
    // "Abc" against "abc" must fail, so the comparison is case sensitive. The focus returns to the
    // first password box, not to the repeat.
    QTest::newRow("case differs") << "n" << "Abc" << "abc" << "The two password entries do not match. Please Re-Enter"
                                  << "Verify Password Entries" << 1;
}

void tst_Security::validation() {
    QFETCH(QString, name);
    QFETCH(QString, pw);
    QFETCH(QString, again);
    QFETCH(int, focusBox);
    TestEnv env;
    frmSecurity w;
    w.show();
    // QApplication::focusWidget() returns null while the application has no active window, so the
    // focus check below depends on this call.
    QApplication::setActiveWindow(&w);
    w.cmdOpts[0]->click();
    fill(w, name, pw, again);
    w.cmdOpts[3]->click();
    QCOMPARE(env.boxes.size(), 1);
    // QTEST compares with the named column of the current row, which is why message and title are
    // not fetched above.
    QTEST(env.boxes[0].prompt, "message");
    QTEST(env.boxes[0].title, "title");
    QCOMPARE(env.boxes[0].icon(), int(vbInformation));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.Text1[focusBox]));
    QCOMPARE(userCount(), 0);
    // The refused save leaves the entries in place, so closing asks about them. The answer has to
    // be queued before close() because the question comes up inside that call.
    env.answers << vbNo;  // leave without saving
    w.close();
}

void tst_Security::switchWritesSettingAtOnce() {
    TestEnv env;
    addUser("anna", "a");
    g_blnSecurity = false;
    frmSecurity w;
    QVERIFY(w.Check1->isEnabled());
    // Each click must reach both the flag and the store by itself; the save button is not pressed
    // in this test.
    w.Check1->click();
    QVERIFY(g_blnSecurity);
    QCOMPARE(env.settings.value(kSecKey), QString("-1"));
    w.Check1->click();
    QVERIFY(!g_blnSecurity);
    QCOMPARE(env.settings.value(kSecKey), QString("0"));
}

void tst_Security::changePasswordRefused() {
    TestEnv env;
    const long key = addUser("anna", "Secret");
    const QString before = storedOf(key);
    frmSecurity w;
    select(w, "anna");
    QVERIFY(w.cmdOpts[2]->isEnabled());
    // Differs from "Secret" only in the case of the first letter, so the prompt must compare
    // exactly.
    env.inputAnswers << "secret";
    w.cmdOpts[2]->click();
    QCOMPARE(env.inputs.size(), 1);
    QVERIFY(env.inputs[0].password);
    QCOMPARE(env.inputs[0].title, QString("Verify User Password"));
    QCOMPARE(env.inputs[0].prompt, QString("Enter your current password.\nRemember, it is Case Sensitive"));
    QCOMPARE(env.boxTexts(), QStringList{"You are not authorized to change this password."});
    QCOMPARE(env.boxes[0].title, QString("Dis-allow Password Change"));
    // A refusal also drops the selection's buttons, so the user has to be picked again before
    // another try, as done below.
    QVERIFY(!w.cmdOpts[1]->isEnabled() && !w.cmdOpts[2]->isEnabled());
    QCOMPARE(w.entryMode(), frmSecurity::EntryMode::None);
    QCOMPARE(storedOf(key), before);
    // A cancelled prompt counts as an empty entry: refused as well.
    select(w, "anna");
    w.cmdOpts[2]->click();
    // The list of boxes keeps growing through the test, so 2 means one refusal from each attempt.
    QCOMPARE(env.boxes.size(), 2);
}

void tst_Security::changePasswordConfirmedUserIsSaved() {
    TestEnv env;
    const long anna = addUser("anna", "Secret");
    const long bert = addUser("bert", "Other");
    const QString bertBefore = storedOf(bert);
    frmSecurity w;
    select(w, "anna");
    env.inputAnswers << "Secret";
    w.cmdOpts[2]->click();
    QVERIFY(env.boxes.isEmpty());
    QCOMPARE(w.entryMode(), frmSecurity::EntryMode::Changing);
    // The key is fixed when the password is confirmed. The save goes by this key and not by the
    // current selection.
    QCOMPARE(w.confirmedKey(), anna);
    QCOMPARE(w.Text1[0]->text(), QString("anna"));
    QCOMPARE(w.Text1[1]->text(), QString("Secret"));
    QVERIFY(w.Text1[0]->isEnabled());
    // Selecting another user before saving changes nothing of what is saved.
    select(w, "bert");
    // Bert is the selected user by now, yet these entries must land in Anna's row: her name and
    // password change, while Bert's stored text stays equal to the copy taken at the start.
    fill(w, "Anna B", "NewPass", "NewPass");
    w.cmdOpts[3]->click();
    QVERIFY(env.boxes.isEmpty());
    QCOMPARE(nameOf(anna), QString("Anna B"));
    QVERIFY(frmSecurity::CheckUserPassword(anna, storedOf(anna), "NewPass"));
    QVERIFY(!frmSecurity::CheckUserPassword(anna, storedOf(anna), "Secret"));
    QCOMPARE(storedOf(bert), bertBefore);
    QCOMPARE(userCount(), 2);
}

void tst_Security::removeLastUserSwitchesOff() {
    TestEnv env;
    addUser("anna", "a");
    g_blnSecurity = true;
    env.settings[kSecKey] = "-1";
    frmSecurity w;
    // With a user in the table the stored switch is kept, unlike in noUserSwitchesSecurityOff, so
    // the switch-off further down can only come from the removal.
    QVERIFY(w.Check1->isChecked());
    select(w, "anna");
    env.answers << vbYes;
    w.cmdOpts[1]->click();
    QCOMPARE(env.boxes.size(), 1);
    QCOMPARE(env.boxes[0].prompt, QString("Are you sure you want to remove [ anna ]\nas a User Name from the system?"));
    QCOMPARE(env.boxes[0].title, QString("Verify User Name Delete"));
    // Compares the whole style, so the Yes and No buttons are checked together with the question
    // icon.
    QCOMPARE(env.boxes[0].style, int(vbYesNo | vbQuestion));
    QCOMPARE(userCount(), 0);
    // Removing the last row must have the same effect as opening the window on an empty table:
    // flag off, "0" stored and the check box disabled.
    QVERIFY(!g_blnSecurity);
    QCOMPARE(env.settings.value(kSecKey), QString("0"));
    QVERIFY(!w.Check1->isEnabled());
}

void tst_Security::removeAnswerNoForgetsSelection() {
    TestEnv env;
    addUser("anna", "a");
    frmSecurity w;
    select(w, "anna");
    env.answers << vbNo;
    w.cmdOpts[1]->click();
    QCOMPARE(userCount(), 1);
    QVERIFY(!w.cmdOpts[1]->isEnabled() && !w.cmdOpts[2]->isEnabled());
    // 0 is the key for no selection.
    QCOMPARE(w.selectedKey(), 0L);
}

void tst_Security::buttonsWithoutSelection() {
    TestEnv env;
    frmSecurity w;
    // The handler is called directly because click() does nothing on a disabled button, and these
    // two are disabled while no user is selected.
    w.cmdOpts_Click(2);
    w.cmdOpts_Click(1);
    QCOMPARE(env.boxTexts(), (QStringList{"You must select a User Name from the list first.",
                                          "You must select a User Name from the list first."}));
    QCOMPARE(env.boxes[0].icon(), int(vbInformation));
    w.lvUser_Click();
    QCOMPARE(env.boxTexts().last(), QString("There is nothing from the list to select"));
}

void tst_Security::closeWithChangesAsks() {
    TestEnv env;
    frmSecurity* w = frmSecurity::showSecurity();
    // QPointer turns null when the window is deleted, which is how the test sees that closing
    // destroys it and doesn't just hide it.
    QPointer<frmSecurity> guard(w);
    w->cmdOpts[0]->click();
    fill(*w, "anna", "a", "a");
    // Yes cancels the closing but stores nothing by itself: the window stays visible and the user
    // count is still 0.
    env.answers << vbYes;
    w->cmdOpts[4]->click();
    QCOMPARE(env.boxes.size(), 1);
    QCOMPARE(env.boxes[0].prompt, QString("The User Information has changed.\nWould you like to save the changes?"));
    QCOMPARE(env.boxes[0].title, QString("Verify Changes"));
    QVERIFY(w->isVisible());
    QCOMPARE(userCount(), 0);
    env.answers << vbNo;
    // Escape must take the same route as the close button and ask again. This time No lets the
    // window go without saving.
    QTest::keyClick(w, Qt::Key_Escape);
    QCOMPARE(env.boxes.size(), 2);
    // Deferred deletion waits for the event loop, which isn't running here, so the pending
    // deletions are delivered by hand. Without this the guard would still point to the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
    QCOMPARE(userCount(), 0);
}

void tst_Security::passwordBoxesHoldFifteen() {
    TestEnv env;
    frmSecurity w;
    w.show();
    w.cmdOpts[0]->click();
    // Sends real key presses, sixteen of them, to test the limit as a user meets it: the final 6
    // is dropped.
    QTest::keyClicks(w.Text1[1], "1234567890123456");
    QCOMPARE(w.Text1[1]->text(), QString("123456789012345"));
    QCOMPARE(w.Text1[1]->echoMode(), QLineEdit::Password);
    QCOMPARE(columnfit::limitOf(w.Text1[2]), 15);
    QCOMPARE(columnfit::limitOf(w.Text1[0]), 50);
    // The typed digits count as a change, so closing asks and needs an answer.
    env.answers << vbNo;
    w.close();
}

void tst_Security::legacyUserAcceptedThenHashed() {
    TestEnv env;
    // Builds a row in the older form, plain Base64 without the hash marker. addUser can't be used
    // for this because it hashes.
    g_dbLocal.execute("INSERT INTO Security (UserName, [Password]) VALUES (?, ?)",
                      {"old", modEncrypt::Base64Encode("Older")});
    frmSecurity w;
    select(w, "old");
    env.inputAnswers << "Older";
    w.cmdOpts[2]->click();
    QVERIFY(env.boxes.isEmpty());
    QCOMPARE(w.entryMode(), frmSecurity::EntryMode::Changing);
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT RefNum, [Password] FROM Security WHERE UserName = ?", {"old"});
    // The row is rewritten in hashed form as soon as the old password is accepted. The save button
    // hasn't been pressed, and the same password must still pass against the new form.
    QVERIFY(rs.text("Password").startsWith(frmSecurity::kHashMarker));
    QVERIFY(frmSecurity::CheckUserPassword(rs.toLong("RefNum"), rs.text("Password"), "Older"));
    env.answers << vbNo;
    w.close();
}

VK_TEST_MAIN(tst_Security)
#include "tst_security.moc"
