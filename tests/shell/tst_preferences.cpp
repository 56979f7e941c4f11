// The Preferences dialog: filling, the switches, the days box, the increment,
// the company row and the closing question.
#include <QtTest>
#include "vktest.h"

#include <QCheckBox>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include "errorlog.h"
#include "foundation/modGeneral.h"
#include "foundation/screenhooks.h"
#include "foundation/vberror.h"
#include "foundation/work.h"
#include "shell/frmPreference.h"
#include "shell/settings.h"
#include "testenv.h"
#include "widgets/columnfit.h"

using namespace modGeneral;

namespace {
// Settings key of the appointment days. Tests look for its value after an accepted OK and for its
// absence after a cancel or a refused entry.
const QString kDays = "Velkor Contact Manager/displayDaysChanged";

// The defaults let a test name the increment alone, as in addCompany({QVariant(15)}). An empty
// QVariant stands for a row whose Increment is null.
struct CompanyRow {
    QVariant increment;
    QString name = "Velkor Ltd";
    QString fax = "555-0100";
};
// Address, Country and Phone are left out of the insert, so a test can tell from them whether a
// save touched the row.
void addCompany(const CompanyRow& r) {
    g_dbLocal.execute("INSERT INTO Company (CompName, TradingName, Fax, Increment) VALUES (?, ?, ?, ?)",
                      {r.name, "Velkor", r.fax, r.increment});
}
// The column name is joined into the SQL text, so pass plain column names. There is no WHERE
// clause, so the answer is meaningful while the table holds at most one row. With no row the
// result is an invalid QVariant, which toInt() turns into 0.
QVariant companyField(const QString& col) {
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT " + col + " FROM Company");
    return rs.eof() ? QVariant() : rs.field(col);
}
// COUNT(*) yields one row even for an empty table, so no end-of-set test is needed here.
int companyRows() {
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM Company");
    return int(rs.toLong("N"));
}
// Gives the index of the first ticked increment option, or -1 when none is ticked, so a dialog
// that opens with no choice fails the comparison.
int checkedOption(frmPreference& w) {
    for (int i = 0; i < 6; ++i)
        if (w.Option5[i]->isChecked()) return i;
    return -1;
}
}  // namespace

// Qt Test runs init and cleanup around every data row, not just once per test function. Each test
// builds its own TestEnv first, then the Company row, then the dialog, because the dialog fills
// itself from both while it is constructed.
class tst_Preferences : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fillsFromSettingsAndRow_data();
    void fillsFromSettingsAndRow();
    void incrementOnOpening_data();
    void incrementOnOpening();
    void cancelWithoutChangesClosesAtOnce();
    void switchesStoredAtOnceAndKeptOnCancel();
    void daysAloneNeverAsks();
    void daysStored_data();
    void daysStored();
    void invalidDaysStillSavesCompany();
    void emptyBoxLeavesColumn();
    void emptyCompanyNameRefused();
    void emptyTableGetsRow();
    void addressOfEmojiKeptWhole();
    void incrementOptionStored_data();
    void incrementOptionStored();
    void closeQuestion_data();
    void closeQuestion();
    void refusedSaveQuestionKeepsTyping();
    void activationShowsFirstTab();
    void oneInstance();

private:
    // Counts the calls of the settings loader installed by init. Tests expect 1 after OK and 0
    // after leaving without changes.
    int m_reloads = 0;
};

// Gives the globals known starting values, so no test inherits what an earlier one stored. Later
// checks rely on them: 30 days, alternate colours on, grid lines off.
void tst_Preferences::init() {
    m_reloads = 0;
    SetAppSettingsLoader([this]() { ++m_reloads; });
    g_varApptDaysBack = 30;
    g_blnAltColors = true;
    g_blnGridLines = false;
}

// The installed loader captures this test object, so it is replaced by an empty one before the
// next test or the end of the run.
void tst_Preferences::cleanup() { SetAppSettingsLoader({}); }

// The two switches as stored, each opening with its own box ticked.
void tst_Preferences::fillsFromSettingsAndRow_data() {
    QTest::addColumn<bool>("altColors");
    QTest::addColumn<bool>("gridLines");
    QTest::newRow("alternate colours on") << true << false;
    QTest::newRow("grid lines on") << false << true;
}

void tst_Preferences::fillsFromSettingsAndRow() {
    QFETCH(bool, altColors);
    QFETCH(bool, gridLines);
    TestEnv env;
    // Switches are kept as text, "-1" for on and "0" for off, the same form the dialog is expected
    // to write back.
    env.settings["Velkor Contact Manager/AltColors"] = altColors ? "-1" : "0";
    env.settings["Velkor Contact Manager/GridLines"] = gridLines ? "-1" : "0";
    LoadRegistrySettings();
    addCompany({QVariant(20)});
    // Set after the settings are loaded, so that loading cannot replace it. The fraction shows
    // that the box does not round the value.
    g_varApptDaysBack = 1.5;
    frmPreference w;
    QCOMPARE(w.windowTitle(), QString("Preferences"));
    QCOMPARE(w.displayDays->text(), QString("1.5"));
    QCOMPARE(columnfit::limitOf(w.displayDays), 3);
    QCOMPARE(w.chkAltColor->isChecked(), altColors);
    QCOMPARE(w.chkGridLines->isChecked(), gridLines);
    // Box indexes used in these tests: 0 CompName, 1 Address, 2 Country, 3 Phone, 4 Fax.
    QCOMPARE(w.boxText(0), QString("Velkor Ltd"));
    QCOMPARE(w.boxText(4), QString("555-0100"));
    QCOMPARE(checkedOption(w), 3);
    QCOMPARE(w.increment(), 20);
    // Filling the controls from code must not count as an edit, or an untouched dialog would ask
    // to save on closing.
    QVERIFY(!w.changed());
    QVERIFY(!w.daysChanged());
    QCOMPARE(w.tbsMain->tabText(0), QString("Default Properties"));
    QCOMPARE(w.tbsMain->tabText(1), QString("Company Info"));
}

void tst_Preferences::incrementOnOpening_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("hasRow");
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("value");
    // A missing row and a null increment differ: without a row the first option (5) is ticked,
    // with a null the third (15).
    QTest::newRow("no row") << QVariant() << false << 0 << 5;
    QTest::newRow("null") << QVariant() << true << 2 << 15;
    // 45 matches none of the options, so the dialog falls back to the first one, 5.
    QTest::newRow("45") << QVariant(45) << true << 0 << 5;
    // The options are not in numeric order: the value 1, meaning one hour, belongs to the last
    // option, after 30.
    QTest::newRow("1 hour") << QVariant(1) << true << 5 << 1;
    QTest::newRow("30") << QVariant(30) << true << 4 << 30;
}

void tst_Preferences::incrementOnOpening() {
    QFETCH(QVariant, stored);
    QFETCH(bool, hasRow);
    TestEnv env;
    if (hasRow) addCompany({stored});
    frmPreference w;
    QTEST(checkedOption(w), "option");
    QTEST(w.increment(), "value");
    // Holds even where the ticked option differs from the stored value, as with 45 shown as 5: the
    // fallback is not an edit by the user.
    QVERIFY(!w.changed());
}

void tst_Preferences::cancelWithoutChangesClosesAtOnce() {
    TestEnv env;
    addCompany({QVariant(15)});
    // The three ways out are the Cancel button, the Escape key and closing the window.
    for (int way = 0; way < 3; ++way) {
        QPointer<frmPreference> w = frmPreference::showPreferences();
        if (way == 0) w->cmdOpts[1]->click();
        if (way == 1) QTest::keyClick(w.data(), Qt::Key_Escape);
        if (way == 2) w->close();
        // Closing only schedules the deletion. No event loop runs here to carry it out, so it is
        // delivered by hand; without this the QPointer would still be set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
    }
    QVERIFY(env.boxes.isEmpty());
    QCOMPARE(m_reloads, 0);
}

void tst_Preferences::switchesStoredAtOnceAndKeptOnCancel() {
    TestEnv env;
    addCompany({QVariant(15)});
    frmPreference w;
    w.show();
    // The clicks toggle the values from init: grid lines go from off to on, alternate colours from
    // on to off.
    w.chkGridLines->click();
    QVERIFY(g_blnGridLines);
    QCOMPARE(env.settings.value("Velkor Contact Manager/GridLines"), QString("-1"));
    w.chkAltColor->click();
    QVERIFY(!g_blnAltColors);
    QCOMPARE(env.settings.value("Velkor Contact Manager/AltColors"), QString("0"));
    // Switches are already stored by the click, so they leave nothing for the closing question to
    // ask about.
    QVERIFY(!w.changed());
    w.cmdOpts[1]->click();
    QVERIFY(env.boxes.isEmpty());
    QCOMPARE(env.settings.value("Velkor Contact Manager/GridLines"), QString("-1"));
}

// A typed days value sets daysChanged() but not the closing question, so Cancel drops the 7
// silently and the 30 from init stays.
void tst_Preferences::daysAloneNeverAsks() {
    TestEnv env;
    addCompany({QVariant(15)});
    frmPreference w;
    w.show();
    w.displayDays->setText("7");
    QVERIFY(w.daysChanged());
    w.cmdOpts[1]->click();
    QVERIFY(env.boxes.isEmpty());
    QVERIFY(!env.settings.contains(kDays));
    QCOMPARE(g_varApptDaysBack, 30.0);
}

// Surrounding blanks are cut off before storing, so " 7 " becomes "7". Negative numbers and
// fractions are accepted as they are.
void tst_Preferences::daysStored_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("days");
    QTest::newRow("blanks") << " 7 " << "7" << 7.0;
    QTest::newRow("negative") << "-5" << "-5" << -5.0;
    QTest::newRow("fraction") << "1.5" << "1.5" << 1.5;
}

void tst_Preferences::daysStored() {
    QFETCH(QString, typed);
    TestEnv env;
    addCompany({QVariant(15)});
    // Created with new because a successful OK closes the dialog and deletes it; the QPointer
    // shows that this happened.
    QPointer<frmPreference> w = new frmPreference;
    w->show();
    w->displayDays->setText(typed);
    w->cmdOpts[0]->click();
    QVERIFY(env.boxes.isEmpty());
    QTEST(env.settings.value(kDays), "stored");
    QTEST(g_varApptDaysBack, "days");
    QCOMPARE(m_reloads, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());
}

// A bad days value is reported and skipped, but it does not stop the save: the company row is
// written, the settings are read again and the dialog closes.
void tst_Preferences::invalidDaysStillSavesCompany() {
    TestEnv env;
    addCompany({QVariant(15)});
    QPointer<frmPreference> w = new frmPreference;
    w->show();
    w->displayDays->setText("ab");
    w->Option5[1]->click();
    w->setBoxText(2, "Sweden");
    w->cmdOpts[0]->click();
    QCOMPARE(env.boxTexts(), QStringList{"Invalid Display Days for appointments."});
    QCOMPARE(env.boxes[0].title, kAppTitle);
    QVERIFY(!env.settings.contains(kDays));
    QCOMPARE(g_varApptDaysBack, 30.0);
    // Option 1 stands for 10 minutes, replacing the 15 the row began with.
    QCOMPARE(companyField("Increment").toInt(), 10);
    QCOMPARE(companyField("Country").toString(), QString("Sweden"));
    QCOMPARE(m_reloads, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());
}

// An emptied box does not clear its column: the old fax number survives OK and shows again in the
// next dialog.
void tst_Preferences::emptyBoxLeavesColumn() {
    TestEnv env;
    addCompany({QVariant(15)});
    {
        frmPreference w;
        w.setBoxText(4, "");
        w.cmdOpts[0]->click();
    }
    QCOMPARE(companyField("Fax").toString(), QString("555-0100"));
    frmPreference again;
    QCOMPARE(again.boxText(4), QString("555-0100"));
}

// An empty company name refuses the whole company row, so the increment and phone changed along
// with it stay unsaved too. The dialog remains open on the Company Info tab with the name box
// focused.
void tst_Preferences::emptyCompanyNameRefused() {
    TestEnv env;
    addCompany({QVariant(15)});
    frmPreference w;
    w.show();
    // QApplication::focusWidget() gives a widget only while its window is active, so the focus
    // check below depends on this.
    QApplication::setActiveWindow(&w);
    w.setBoxText(0, "");
    w.setBoxText(3, "555-0199");
    w.Option5[4]->click();
    w.displayDays->setText("12");
    w.cmdOpts[0]->click();
    QCOMPARE(env.boxTexts(), QStringList{"You Must Enter A Company Name"});
    QCOMPARE(env.boxes[0].title, QString("Validate : Company Name"));
    QCOMPARE(env.boxes[0].icon(), int(vbInformation));
    QVERIFY(w.isVisible());
    QCOMPARE(w.tbsMain->currentIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), w.Text1[0]);
    QCOMPARE(companyField("Increment").toInt(), 15);
    QCOMPARE(companyField("Phone"), QVariant());
    QCOMPARE(companyField("CompName").toString(), QString("Velkor Ltd"));
    // A valid changed days value is stored all the same, and the settings are read again.
    QCOMPARE(env.settings.value(kDays), QString("12"));
    QCOMPARE(m_reloads, 1);
    // The refused edits still count as changes, so closing asks to save. The answer must be queued
    // before close().
    env.answers << vbNo;
    w.close();
}

void tst_Preferences::emptyTableGetsRow() {
    TestEnv env;
    QCOMPARE(companyRows(), 0);
    frmPreference w;
    // With no row the first option is ticked by default; its value, 5, is stored with the new row
    // although nobody clicked it.
    QCOMPARE(checkedOption(w), 0);
    w.setBoxText(0, "New Co");
    w.setBoxText(1, "1 Main St\nTown");
    w.cmdOpts[0]->click();
    QCOMPARE(companyRows(), 1);
    QCOMPARE(companyField("Increment").toInt(), 5);
    QCOMPARE(companyField("CompName").toString(), QString("New Co"));
    QCOMPARE(companyField("Address").toString(), QString("1 Main St\nTown"));
}

// A stored address of emoji (200 characters, 400 UTF-16 units) is shown whole and
// stored whole again; a paste at its end goes in up to the box's 255 characters.
void tst_Preferences::addressOfEmojiKeptWhole() {
    TestEnv env;
    // One character outside the basic plane: four bytes in UTF-8, two units in a QString. A limit
    // counted in QString units would already cut the stored address, 400 units against 255.
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    g_dbLocal.execute("INSERT INTO Company (CompName, TradingName, Address, Increment) VALUES (?, ?, ?, ?)",
                      {"Velkor Ltd", "Velkor", smile.repeated(200), 15});
    frmPreference w;
    w.show();
    QApplication::setActiveWindow(&w);
    QCOMPARE(w.boxText(1), smile.repeated(200));
    auto* box = qobject_cast<QPlainTextEdit*>(w.Text1[1]);
    QVERIFY(box);
    // Moves the cursor to the end, so the paste is appended instead of going in before the stored
    // text.
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    // 200 characters plus 60 make 260, five over the limit of 255, so the paste is taken in part:
    // 55 of its characters go in.
    QGuiApplication::clipboard()->setText(smile.repeated(60));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    w.cmdOpts[0]->click();
    QCOMPARE(env.boxTexts(), QStringList());
    QCOMPARE(companyField("Address").toString(), smile.repeated(255));
}

void tst_Preferences::incrementOptionStored_data() {
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("value");
    for (int i = 0; i < 6; ++i) QTest::addRow("option %d", i) << i << frmPreference::kIncrements[i];
}

void tst_Preferences::incrementOptionStored() {
    QFETCH(int, option);
    TestEnv env;
    // 45 matches no option, so the dialog opens on option 0 and the stored value differs from each
    // value under test.
    addCompany({QVariant(45)});
    frmPreference w;
    w.Option5[option]->click();
    // Clicking option 0 again may leave changed() false, since it is ticked from the start. OK
    // must still replace the stored 45 with 5.
    QVERIFY(w.changed() || option == 0);
    w.cmdOpts[0]->click();
    QTEST(companyField("Increment").toInt(), "value");
}

void tst_Preferences::closeQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("storedName");
    QTest::newRow("No") << int(vbNo) << "Changed Co" << true << "Velkor Ltd";
    QTest::newRow("Yes saves") << int(vbYes) << "Changed Co" << true << "Changed Co";
    // Yes leads into the normal save, which refuses the empty name, so the dialog stays open and
    // the old name stays stored.
    QTest::newRow("Yes but invalid") << int(vbYes) << "" << false << "Velkor Ltd";
}

void tst_Preferences::closeQuestion() {
    QFETCH(int, answer);
    QFETCH(QString, name);
    QFETCH(bool, closed);
    TestEnv env;
    addCompany({QVariant(15)});
    QPointer<frmPreference> w = frmPreference::showPreferences();
    w->setBoxText(0, name);
    QVERIFY(w->changed());
    // Queued first, because the click runs the question to its end before returning.
    env.answers << answer;
    w->cmdOpts[1]->click();
    QCOMPARE(env.boxes[0].prompt, QString("Information has changed.\nWould you like to save the changes?"));
    QCOMPARE(env.boxes[0].title, QString("Save Changes"));
    QCOMPARE(env.boxes[0].style, int(vbYesNo | vbQuestion));
    if (answer == vbYes) QCOMPARE(env.boxes[1].prompt, QString("Press the OK button to save the changes?"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(w.isNull(), closed);
    QTEST(companyField("CompName").toString(), "storedName");
    // After the refused save the dialog is still there with its edit, so it is closed with No to
    // leave no instance behind for the next test.
    if (w) {
        env.answers << vbNo;
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// "Save the changes?" asked where no question may wait for the user (inside a piece of
// work) is not answered in the user's stead: closing keeps the dialog and what was typed
// and logs why; closing everything is told the question could not be asked, neither
// "saved" nor "dropped".
void tst_Preferences::refusedSaveQuestionKeepsTyping() {
    TestEnv env;
    // This test causes two breaches on purpose and counts them below, so they must not fail it.
    env.breachFails = false;
    addCompany({QVariant(15)});
    QPointer<frmPreference> w = frmPreference::showPreferences();
    w->setBoxText(0, "Changed Co");
    int raised = 0;
    {
        // Marks a piece of work as running until the end of this block; both attempts to ask must
        // fall inside its lifetime.
        const Opening opening;
        // The refusal must not escape from close(), whereas offerToSave() below passes it to its
        // caller as a VbError.
        w->close();
        try {
            (void)w->offerToSave();
        } catch (const VbError& e) {
            raised = e.number;
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->boxText(0), QString("Changed Co"));
    QVERIFY(w->changed());
    QCOMPARE(raised, int(vberr::InsideWork));
    QCOMPARE(companyField("CompName").toString(), QString("Velkor Ltd"));
    // One breach from close() and one from offerToSave().
    QCOMPARE(env.breaches.size(), 2);
    QVERIFY(env.boxes.isEmpty());
    QVERIFY(errorLog(env).contains("\"frmPreference.Form_Unload\",\" 3246\""));
    // Asked again outside the work, the question is the user's.
    env.answers << vbNo;
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());
    QCOMPARE(env.boxes.size(), 1);
}

void tst_Preferences::activationShowsFirstTab() {
    TestEnv env;
    frmPreference w;
    w.show();
    w.tbsMain->setCurrentIndex(1);
    QVERIFY(w.picComp->isVisible());
    QVERIFY(!w.picLists->isVisible());
    // Called directly, so the test does not depend on the window system sending an activation. The
    // tab and the visible panel must change together.
    w.Form_Activate();
    QCOMPARE(w.tbsMain->currentIndex(), 0);
    QVERIFY(w.picLists->isVisible());
    QVERIFY(!w.picComp->isVisible());
}

// A second call hands back the open dialog instead of building another. Once it is closed and
// deleted, instance() must be null, or later callers would get a dangling pointer.
void tst_Preferences::oneInstance() {
    TestEnv env;
    frmPreference* a = frmPreference::showPreferences();
    frmPreference* b = frmPreference::showPreferences();
    QCOMPARE(a, b);
    a->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmPreference::instance());
}

// The moc include that follows is needed because the Q_OBJECT class is defined in this source
// file, not in a header.
VK_TEST_MAIN(tst_Preferences)
#include "tst_preferences.moc"
