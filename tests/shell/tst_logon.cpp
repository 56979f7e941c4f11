// The start-up logon: the countdown, the name and password checks, the ways out.
#include <QtTest>
#include "vktest.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "foundation/modGeneral.h"
#include "shell/frmPassLogon.h"
#include "shell/frmSecurity.h"
#include "shell/modEncrypt.h"
#include "testenv.h"
#include "widgets/columnfit.h"

using namespace modGeneral;

namespace {
// Plays the start-up logon in two ways: most tests build the window themselves and call its
// handlers directly, the last three go through RunStartupLogon, which waits in a modal loop and
// must be served from a timer. Each test opens a TestEnv and adds users before the window is used.
// The name has to be entered first, because leaving that field looks up the user whose password OK
// then checks. Success and the wish to end the program are read from two separate flags.
long addUser(const QString& name, const QString& stored) {
    g_dbLocal.execute("INSERT INTO Security (UserName, [Password]) VALUES (?, ?)", {name, stored});
    // Takes the highest key as that of the row just inserted, which holds while keys are handed
    // out in rising order.
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT MAX(RefNum) AS K FROM Security");
    return rs.toLong("K");
}
// Setting the text from code moves no focus, so the handler that looks up the name is called by
// hand.
void enterName(frmPassLogon& w, const QString& name) {
    w.Text1[0]->setText(name);
    w.Text1_LostFocus(0);
}
// Null when no modal window is open or when it is a different one, so callers test the result
// before using it.
frmPassLogon* shownLogon() { return qobject_cast<frmPassLogon*>(QApplication::activeModalWidget()); }
}  // namespace

class tst_Logon : public QObject {
    Q_OBJECT
private slots:
    void layout();
    void countdownToZeroEnds();
    void wrongPasswordRefusedThenRightAccepted();
    void unknownNameRefused();
    void nameMatchesWithoutCase_data();
    void nameMatchesWithoutCase();
    void okDoesNothingWithoutNameOrPassword();
    void refusedNameForgetsEarlierUser();
    void waysOutEndTheProgram_data();
    void waysOutEndTheProgram();
    void legacyPasswordUpgradedAtLogon();
    void startupSkipsLogonWithoutUsers();
    void startupEndsAtSixtyTicks();
    void startupGoesOnAfterCorrectLogon();
};

void tst_Logon::layout() {
    TestEnv env;
    frmPassLogon w;
    QCOMPARE(w.windowTitle(), QString("Password Logon"));
    // One tick a second and a bar that ends at 60 give the user one minute.
    QCOMPARE(w.Timer1->interval(), 1000);
    QVERIFY(w.Timer1->isActive());
    QCOMPARE(columnfit::limitOf(w.Text1[0]), 50);
    QCOMPARE(columnfit::limitOf(w.Text1[1]), 15);
    QCOMPARE(w.Text1[1]->echoMode(), QLineEdit::Password);
    // OK is not the button that Return presses by itself.
    QVERIFY(!w.cmdOpts[0]->isDefault() && !w.cmdOpts[0]->autoDefault());
    QCOMPARE(w.prbTimer->maximum(), 60);
    // The label stays empty until the first tick writes the remaining time.
    QVERIFY(w.lblTimeTicker->text().isEmpty());
}

// Calls the tick handler directly, so the minute passes without waiting.
void tst_Logon::countdownToZeroEnds() {
    TestEnv env;
    addUser("anna", frmSecurity::HashUserPassword("pw"));
    frmPassLogon w;
    w.show();
    w.Timer1_Timer();
    QCOMPARE(w.lblTimeTicker->text(), QString("Time remaining is 59 seconds."));
    // With the tick above these 58 make 59, which leaves 1 second and puts the bar at 59. The next
    // tick brings 0 and 60 and closes the window.
    for (int i = 1; i < 59; ++i) w.Timer1_Timer();
    QCOMPARE(w.lblTimeTicker->text(), QString("Time remaining is 1 seconds."));
    QCOMPARE(w.prbTimer->value(), 59);
    QVERIFY(w.isVisible());
    QVERIFY(!w.m_blnEmerShutdown);
    w.Timer1_Timer();
    QCOMPARE(w.lblTimeTicker->text(), QString("Time remaining is 0 seconds."));
    QCOMPARE(w.prbTimer->value(), 60);
    QVERIFY(!w.isVisible());
    QVERIFY(w.m_blnEmerShutdown);
    QVERIFY(!w.Timer1->isActive());
}

void tst_Logon::wrongPasswordRefusedThenRightAccepted() {
    TestEnv env;
    addUser("anna", frmSecurity::HashUserPassword("Secret"));
    frmPassLogon w;
    w.show();
    enterName(w, "anna");
    QVERIFY(w.userFound());
    // Differs from the stored password in the first letter's case only.
    w.Text1[1]->setText("secret");
    w.cmdOpts[0]->click();
    QCOMPARE(env.boxes.size(), 1);
    QCOMPARE(env.boxes[0].prompt, QString("In-Valid Password, Please Re-Enter!"));
    QCOMPARE(env.boxes[0].title, QString("Password Did Not Match"));
    QCOMPARE(env.boxes[0].icon(), int(vbCritical));
    QVERIFY(w.isVisible());
    QVERIFY(!w.succeeded());
    w.Text1[1]->setText("Secret");
    w.cmdOpts[0]->click();
    // Still the one box from the failed attempt: a correct password lets the user in without a
    // message.
    QCOMPARE(env.boxes.size(), 1);
    QVERIFY(w.succeeded());
    QVERIFY(!w.m_blnEmerShutdown);
    QVERIFY(!w.isVisible());
}

void tst_Logon::unknownNameRefused() {
    TestEnv env;
    addUser("anna", frmSecurity::HashUserPassword("Secret"));
    frmPassLogon w;
    // The name is refused on leaving its field, before any password is typed.
    enterName(w, "bert");
    QCOMPARE(env.boxTexts(), QStringList{"In-Correct User Name, Please Re-Enter."});
    QCOMPARE(env.boxes[0].title, QString("User Name Not On File"));
    QCOMPARE(env.boxes[0].icon(), 0);
    QVERIFY(!w.userFound());
    w.Text1[1]->setText("Secret");
    w.cmdOpts[0]->click();
    // The password belongs to anna, but no user was found for the typed name, so OK neither lets
    // in nor adds a second message.
    QCOMPARE(env.boxes.size(), 1);
    QVERIFY(!w.succeeded());
}

void tst_Logon::nameMatchesWithoutCase_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::newRow("case") << "Anna" << "ANNA";
    QTest::newRow("apostrophe") << "O'Brien" << "o'brien";
    // A name that reads like a piece of SQL must be compared as plain text and find the user who
    // is really called so.
    QTest::newRow("sql text") << "x' OR '1'='1" << "x' OR '1'='1";
}

void tst_Logon::nameMatchesWithoutCase() {
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    TestEnv env;
    // Another user with another password comes first in the table, so a lookup that returned just
    // any row would fail at the password.
    addUser("someone", frmSecurity::HashUserPassword("other"));
    addUser(stored, frmSecurity::HashUserPassword("pw"));
    frmPassLogon w;
    enterName(w, typed);
    QVERIFY(env.boxes.isEmpty());
    w.Text1[1]->setText("pw");
    w.cmdOpts[0]->click();
    QVERIFY(w.succeeded());
}

void tst_Logon::okDoesNothingWithoutNameOrPassword() {
    TestEnv env;
    addUser("anna", frmSecurity::HashUserPassword("pw"));
    frmPassLogon w;
    w.show();
    w.Text1[1]->setText("pw");
    w.cmdOpts[0]->click();  // no name entered yet
    enterName(w, "anna");
    w.Text1[1]->clear();
    w.cmdOpts[0]->click();  // empty password
    // Both presses of OK are silent: without a name and without a password it neither complains
    // nor closes.
    QVERIFY(env.boxes.isEmpty());
    QVERIFY(w.isVisible());
    QVERIFY(!w.succeeded());
}

void tst_Logon::refusedNameForgetsEarlierUser() {
    TestEnv env;
    addUser("anna", frmSecurity::HashUserPassword("pw"));
    frmPassLogon w;
    enterName(w, "anna");
    // The second name is not on file and must also clear the user found before. Otherwise anna's
    // password would still open the program below.
    enterName(w, "nobody");
    w.Text1[1]->setText("pw");
    w.cmdOpts[0]->click();
    QVERIFY(!w.succeeded());
    QCOMPARE(env.boxes.size(), 1);  // only the name message
}

void tst_Logon::waysOutEndTheProgram_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("Cancel") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("close box") << 2;
}

void tst_Logon::waysOutEndTheProgram() {
    QFETCH(int, way);
    TestEnv env;
    addUser("anna", frmSecurity::HashUserPassword("pw"));
    frmPassLogon w;
    w.show();
    if (way == 0) w.cmdOpts[1]->click();
    if (way == 1) QTest::keyClick(&w, Qt::Key_Escape);
    if (way == 2) w.close();
    QVERIFY(!w.isVisible());
    // All three ways leave the flag that tells the caller to end the program, not merely a closed
    // window.
    QVERIFY(w.m_blnEmerShutdown);
}

void tst_Logon::legacyPasswordUpgradedAtLogon() {
    TestEnv env;
    const QString legacy = modEncrypt::Base64Encode("Secret");
    // The key is kept to read this user's row again after the logon.
    const long key = addUser("anna", legacy);
    frmPassLogon w;
    enterName(w, "anna");
    w.Text1[1]->setText("Secret");
    w.cmdOpts[0]->click();
    QVERIFY(w.succeeded());
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT [Password] FROM Security WHERE RefNum = ?", {qlonglong(key)});
    const QString now = rs.text("Password");
    // The logon itself has replaced the Base64 value by a hash, with no further step by the user.
    QVERIFY(now.startsWith(frmSecurity::kHashMarker));
    QVERIFY(frmSecurity::CheckUserPassword(key, now, "Secret"));
}

void tst_Logon::startupSkipsLogonWithoutUsers() {
    TestEnv env;
    // Security is switched on in the settings and in the global, but the table holds no users. The
    // start must then go on and switch both off.
    env.settings["Velkor Contact Manager/Security"] = "-1";
    g_blnSecurity = true;
    bool shown = false;
    // Runs only once events are processed, so inside the modal loop if a logon were shown.
    // Pressing Cancel there keeps a failing test from hanging.
    QTimer::singleShot(0, [&]() {
        if (auto* w = shownLogon()) {
            shown = true;
            w->cmdOpts[1]->click();
        }
    });
    QVERIFY(frmPassLogon::RunStartupLogon(nullptr));
    QVERIFY(!shown);
    QVERIFY(!g_blnSecurity);
    QCOMPARE(env.settings.value("Velkor Contact Manager/Security"), QString("0"));
    // Lets the waiting timer run now, while the variable it refers to still exists.
    QCoreApplication::processEvents();
}

void tst_Logon::startupEndsAtSixtyTicks() {
    TestEnv env;
    addUser("anna", frmSecurity::HashUserPassword("pw"));
    int seen = 0;
    QTimer::singleShot(0, [&]() {
        frmPassLogon* w = shownLogon();
        if (!w) return;
        // The sixty ticks are given from inside the modal loop. The window outlives the last one,
        // as RunStartupLogon can't return before this function does.
        for (int i = 0; i < 60; ++i) {
            ++seen;
            w->Timer1_Timer();
        }
    });
    // False tells the program to end. It comes back only after the ticks have closed the window.
    QVERIFY(!frmPassLogon::RunStartupLogon(nullptr));
    QCOMPARE(seen, 60);
}

void tst_Logon::startupGoesOnAfterCorrectLogon() {
    TestEnv env;
    addUser("anna", frmSecurity::HashUserPassword("pw"));
    bool done = false;
    QTimer::singleShot(0, [&]() {
        frmPassLogon* w = shownLogon();
        if (!w) return;
        w->Text1[0]->setText("anna");
        w->Text1_LostFocus(0);
        w->Text1[1]->setText("pw");
        w->cmdOpts[0]->click();
        // Shows that the logon was really displayed and used, since RunStartupLogon also returns
        // true when there are no users to ask for.
        done = true;
    });
    QVERIFY(frmPassLogon::RunStartupLogon(nullptr));
    QVERIFY(done);
}

VK_TEST_MAIN(tst_Logon)
#include "tst_logon.moc"
