// Every command that closes the open windows asks first about each window holding
// typing not yet stored, newest first: Yes saves as its OK does, No drops the typing,
// Cancel keeps the window and stops the command before it has changed anything.
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

#include "vktest.h"
#include "appointments/frmAppt.h"
#include "appointments/frmEditServices.h"
#include "calendar/frmCalDay.h"
#include "calendar/frmCalList.h"
#include "calendar/frmCalMnth.h"
#include "calendar/frmCalWeek.h"
#include "calendar/hourview.h"
#include "calendar/quickadd.h"
#include "consultants/frmNewConsultant.h"
#include "contacts/lists/frmAddGroup.h"
#include "contacts/lists/frmAddrDetail.h"
#include "contacts/lists/frmNameDetail.h"
#include "contacts/lists/frmSelectGrp.h"
#include "contacts/lists/frmSetting.h"
#include "contacts/lists/frmUserFields.h"
#include "contacts/lists/frmNewLinkCont.h"
#include "contacts/lists/frmSetPrefix.h"
#include "home/frmHome.h"
#include "integrations/frmTemplate.h"
#include "shell/frmPreference.h"
#include "shell/frmSecurity.h"
#include "contacts/lists/frmDelete.h"
#include "contacts/lists/frmNewName.h"
#include "contacts/record/frmContEntry.h"
#include "foundation/dbmaint.h"
#include "foundation/locks.h"
#include "errorlog.h"
#include "fullvfs.h"
#include "lockholder.h"
#include "projects/frmNewProject.h"
#include "projects/frmProjEntry.h"
#include "shell/frmBackRest.h"
#include "shelltest.h"
#include "tasks/frmNotes.h"
#include "tasks/frmToDo.h"

using namespace modGeneral;

namespace {
// The values travel through the test data as int and are cast back, and they also index
// kDialogNames. A new value needs its name at the same place there, and a case in each switch
// below.
enum Dialog { ToDo, Note, Appt, NewName };
// These index kCommandNames in the same way. Each command needs a case in run(), which carries it
// out, and one in wentOn(), which tells whether it had its effect.
enum Command { Compact, Restore, Exit, RelatedProject, RelatedContact, NewProjectOk, DeleteItem };

// The same text is typed into the boxes and looked for in the database afterwards, so the typing
// and the queries cannot drift apart.
const QString kTyped = "Ring about the lease";
const char* const kDialogNames[] = {"to-do", "note", "appointment", "new name"};
const char* const kCommandNames[] = {"compaction",   "restore",     "exit",       "related project",
                                     "related contact", "new project", "delete item"};

// Counts the rows a query yields. The recordset is closed before the count is returned, so that no
// reader is left open on a file that the tests compact, replace or lock.
int dbcount(const QString& sql, const QVariantList& p = {}) {
    dao::Recordset rs = g_dbLocal.openRecordset(sql, p);
    const int n = rs.recordCount();
    rs.close();
    return n;
}

// The texts are compared exactly, and run-of-the-mill boxes of the commands are told apart from
// the typing question by them.
QString question(Dialog d) {
    switch (d) {
    case ToDo: return "Save the to-do you typed?";
    case Note: return "Save the note you typed?";
    case Appt: return "Save the appointment you typed?";
    case NewName: return "Save the name you typed?";
    }
    return {};
}

// The dialog opened over the shown record, as its menu command opens it, with text typed.
QWidget* openTyped(Dialog d) {
    // The preset comes from the record on the screen, so start() must have run first. A null
    // result means that the dialog did not open or was not exposed in time; callers have to check
    // for it.
    const screens::ItemPreset preset = screens::shownRecordPreset();
    QWidget* w = nullptr;
    switch (d) {
    case ToDo:
        if (screens::openNewItem(screens::kToDo, preset)) w = frmToDo::instance();
        break;
    case Note:
        if (screens::openNewItem(screens::kNotes, preset)) w = frmNotes::instance();
        break;
    case Appt:
        if (screens::openNewItem(screens::kAppt, preset)) {
            frmAppt* a = frmAppt::instance();
            // findText() gives -1 for a text that is not in the list, and that would clear the
            // choice. Both times lie on the quarter-hour steps that start() asks for.
            a->Combo1[2]->setCurrentIndex(a->Combo1[2]->findText("10:00 AM"));
            a->Combo1[3]->setCurrentIndex(a->Combo1[3]->findText("11:00 AM"));
            w = a;
        }
        break;
    case NewName:
        if (screens::open(screens::kNewName)) w = frmNewName::instance();
        break;
    }
    // Focus and key events need a window that is really on the screen, so the typing waits for it.
    if (!w || !QTest::qWaitForWindowExposed(w)) return nullptr;
    // The text goes in as key presses, not through setText(), because the program tells typing by
    // the user from text it put there itself; see shownTextIsNoTyping.
    const auto type = [](QWidget* box, const QString& text) {
        box->setFocus();
        QTest::keyClicks(box, text);
    };
    switch (d) {
    case ToDo:
        // Two boxes are filled here, but the subject is the one that stored() and shownTyping()
        // look at.
        type(frmToDo::instance()->txtDescription, "Details");
        type(frmToDo::instance()->txtSubject, kTyped);
        break;
    case Note: type(frmNotes::instance()->Text1, kTyped); break;
    case Appt: type(frmAppt::instance()->txtSubject, kTyped); break;
    // Typed as "Cy Dee", the name is stored as "Dee, Cy", which is the form stored() searches for.
    case NewName: type(frmNewName::instance()->txtName, "Cy Dee"); break;
    }
    return w;
}

// What the dialog stored.
int stored(Dialog d) {
    // Each query looks for exactly what openTyped() typed, so a result of 1 means saved once and 0
    // means not saved. The -1 at the end matches neither, so an unknown value cannot pass as a
    // result.
    switch (d) {
    case ToDo: return dbcount("SELECT * FROM ToDo WHERE Subject = ?", {kTyped});
    case Note: return dbcount("SELECT * FROM Attach WHERE TextBody = ?", {kTyped});
    case Appt: return dbcount("SELECT * FROM Appts WHERE Subject = ?", {kTyped});
    case NewName: return dbcount("SELECT * FROM Contacts WHERE ShownName = 'Dee, Cy'");
    }
    return -1;
}

// What the dialog shows of the typing.
QString shownTyping(Dialog d) {
    // A dialog that has gone gives an empty text instead of a null pointer access, so a test fails
    // with a readable comparison and does not crash.
    switch (d) {
    case ToDo: return frmToDo::instance() ? frmToDo::instance()->txtSubject->text() : QString();
    case Note: return frmNotes::instance() ? frmNotes::instance()->Text1->toPlainText() : QString();
    case Appt: return frmAppt::instance() ? frmAppt::instance()->txtSubject->text() : QString();
    case NewName: return frmNewName::instance() ? frmNewName::instance()->txtName->text() : QString();
    }
    return {};
}

// Closed windows may be waiting for deleteLater(), which processEvents() does not carry out by
// itself here. They are flushed first, then events run, then the objects those events released are
// flushed. Without this, instance() and the QPointer checks could still see windows that are
// already closed.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A real click on the row with that key.
void clickRow(ReportList* lv, const QString& key) {
    // The row is scrolled into view because a mouse event outside the viewport would miss it, and
    // the centre is checked before the click. A failed QVERIFY returns from this helper only; the
    // calling test runs on with the failure recorded.
    const int r = lv->findKey(key);
    QVERIFY(r >= 0);
    lv->scrollToItem(lv->row(r));
    const QRect rect = lv->visualItemRect(lv->row(r));
    QVERIFY(lv->viewport()->rect().contains(rect.center()));
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, rect.center());
}

int users(const QString& name) {
    return dbcount("SELECT * FROM Security WHERE UserName = ?", {name});
}
}  // namespace

// A test usually calls start(), opens a dialog with typing, gives a command and then compares
// three things: the boxes shown, the windows left open and the rows stored. The answers to boxes
// are queued in env and taken from the front, so they must be queued in the order in which the
// program asks.
class TstCloseAsks : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Declared after env, so it is destroyed first: the window must not outlive the environment it
    // works on. cleanup() resets the two in the same order.
    std::unique_ptr<frmMain> main;

    // The program with a contact record (or, for the related contact, a project record) shown.
    void start(Command c) {
        // The environment comes before all else, as the inserts below need its open database. The
        // data is two contacts, 7 and 8, both related to project 30, so that each record window
        // has a row to click that leads to another record.
        env = std::make_unique<TestEnv>();
        addCompany();
        // Gives the time lists of the appointment dialog steps of 15 minutes; openTyped() picks
        // entries from them by their text.
        g_intApptIncrement = 15;
        for (const auto& [id, name] : {std::pair{7, "Lee, Ann"}, std::pair{8, "Ash, Bo"}})
            g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, ShownName, FullName, Setting) VALUES (?, 'I', ?, ?, "
                              "'Default')",
                              {qlonglong(id), QString(name), QString(name)});
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName, Status) VALUES (30, 'Roof', 'Open')");
        g_dbLocal.execute("INSERT INTO RelateProject (fkProjID, fkContID, ContShowName) VALUES (30, 7, 'Lee, Ann')");
        g_dbLocal.execute("INSERT INTO RelateProject (fkProjID, fkContID, ContShowName) VALUES (30, 8, 'Ash, Bo')");
        main = std::make_unique<frmMain>();
        main->resize(1400, 1000);
        main->show();
        // Clicking a related contact needs the project window, so that command starts on project
        // 30. The others start on contact 7, which is also the contact DeleteItem deletes.
        if (c == RelatedContact) QVERIFY(screens::openWithKey(screens::kProjectRecord, 30));
        else QVERIFY(screens::openContactRecord(7));
        settle();
    }
    // A backup holding a user of its own.
    QString backupFile() {
        // The extra user is the mark by which wentOn() recognises the restored file, since the
        // working database has no user of that name. The file is closed before its path is handed
        // out, so that nothing holds it open during the restore.
        const QString path = env->dir() + "/saved.mdb";
        TestEnv::makeDatabase(path, TestEnv::Db::Current);
        dao::Database b = dao::Database::open(path);
        b.execute("INSERT INTO Security (UserName, [Password]) VALUES ('from the backup', 'x')");
        b.close();
        return path;
    }

    // Runs the command as the user does; the answers of its own questions before and after
    // the typing question are queued around `answer`.
    void run(Command c, int answer) {
        // A command may ask questions of its own, and every box takes the next answer in the
        // queue. An answer too many or too few would be given to the wrong question, so each case
        // queues exactly what its command asks, in order.
        switch (c) {
        case Compact:
            // Compaction asks nothing of its own first, so the typing question gets the first
            // answer.
            env->answers << answer;
            main->mnuFileCompDB->trigger();
            break;
        case Restore:
            // The file choice has a queue of its own. Of the two box answers, Yes confirms the
            // restore and the second goes to the typing question.
            env->fileAnswers << backupFile();
            env->answers << vbYes << answer;
            main->mnuFileRestoreDB->trigger();
            break;
        case Exit:
            // There are no reminders, so the check sets the flag and the exit asks its plain
            // confirmation. That takes the Yes, and the typing question comes after it.
            main->CheckReminderList();
            env->answers << vbYes << answer;
            main->mnuFileExit->trigger();
            break;
        case RelatedProject:
            env->answers << answer;
            // The keys in the related lists are "ID" followed by the record number, here project
            // 30.
            clickRow(frmContEntry::instance()->lvRelPrj, "ID30");
            break;
        case RelatedContact:
            env->answers << answer;
            clickRow(frmProjEntry::instance()->lvRelCon, "ID8");
            break;
        case NewProjectOk: {
            QVERIFY(screens::open(screens::kNewProject));
            frmNewProject* d = frmNewProject::instance();
            QVERIFY(d);
            QTest::keyClicks(d->Text1, "Porch");
            // Queued just before the click, after the dialog is open and filled, so the answer
            // waits for nothing but what OK brings up.
            env->answers << answer;
            QTest::mouseClick(d->cmdOpts[0], Qt::LeftButton);
            break;
        }
        case DeleteItem:
            // Three answers: Yes to the deletion, the tested answer to the typing question, and OK
            // for the box that follows a finished deletion.
            env->answers << vbYes << answer << vbOK;
            main->mnuEditDelete->trigger();
            // The deletion goes on after the trigger has returned, so the test waits up to 15
            // seconds for its window to go. If the command was stopped and there is no such
            // window, the condition holds at once.
            QTRY_VERIFY_WITH_TIMEOUT(!frmDelete::instance() || !frmDelete::instance()->isVisible(), 15000);
            break;
        }
        settle();
    }

    // Whether the command did what it is for.
    bool wentOn(Command c) {
        // Each command is judged by its effect and not by the absence of an error: a message, a
        // row in the database, or the record now shown. The compaction message is matched letter
        // for letter as the program shows it.
        switch (c) {
        case Compact: return env->boxTexts().contains("The database was sucessfully compacted");
        case Restore: return users("from the backup") == 1;
        case Exit: return !main->isVisible();
        case RelatedProject: return screens::shownRecord(screens::kCodeProjectRecord) == 30;
        case RelatedContact: return screens::shownRecord(screens::kCodeContactRecord) == 8;
        case NewProjectOk: return dbcount("SELECT * FROM Projects WHERE PName = 'Porch'") == 1;
        case DeleteItem: return dbcount("SELECT * FROM Contacts WHERE ContID = 7") == 0;
        }
        return false;
    }

private slots:
    // Runs once, before any test opens a database, so that the files opened later can be made to
    // report a full disk.
    void initTestCase() { fullvfs::install(); }
    // With no notification area an exit ends the program instead of hiding it, which wentOn()
    // relies on for Exit. The tick interval of 1 replaces the 700 that cleanup() puts back, and
    // keeps the restore and deletion windows quick.
    void init() {
        resetGlobals();
        frmMain::setTrayAvailableOverride(0);
        frmBackRest::setTickInterval(1);
    }
    // Runs after failed rows too, so it has to cope with any state: windows still holding typing,
    // a closed database, or a test that stopped before start() had finished.
    void cleanup() {
        if (env) {
            // The list is replaced, not added to, so answers left over from the test are dropped.
            // The No answers let windows that a Cancel row kept open go without storing anything
            // or stopping the unloading.
            env->answers = {vbNo, vbNo, vbNo, vbNo};
            if (g_dbLocal.isOpen()) UnloadAllForms();
            settle();
        }
        main.reset();
        frmMain::setTrayAvailableOverride(-1);
        frmBackRest::setTickInterval(700);
        dao::setBusyTimeout(5000);
        // The database is closed and the global handle replaced before env goes, because the file
        // belongs to env. The next test then starts with a fresh handle.
        if (g_dbLocal.isOpen()) g_dbLocal.close();
        g_dbLocal = dao::Database();
        env.reset();
    }

    void everyCommandAsksFirst_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("dialog");
        QTest::addColumn<int>("answer");
        const auto add = [](Command c, Dialog d, int answer) {
            const char* a = answer == vbYes ? "Yes" : answer == vbNo ? "No" : "Cancel";
            QTest::newRow(qPrintable(QString("%1, %2, %3").arg(kCommandNames[c], kDialogNames[d], a)))
                << int(c) << int(d) << answer;
        };
        // Six commands get seven rows each: three for the to-do, two for the new name, one for the
        // note and one for the appointment. DeleteItem gets the first five, which makes 47 rows in
        // all.
        for (Command c : {Compact, Restore, Exit, RelatedProject, RelatedContact, NewProjectOk, DeleteItem}) {
            for (int answer : {vbYes, vbNo, vbCancel}) add(c, ToDo, answer);
            add(c, NewName, vbYes);
            add(c, NewName, vbCancel);
            if (c == DeleteItem) continue;  // its wait makes each row long: the to-do and new name serve
            add(c, Note, vbCancel);
            add(c, Appt, vbYes);
        }
    }
    void everyCommandAsksFirst() {
        QFETCH(int, command);
        QFETCH(int, dialog);
        QFETCH(int, answer);
        const auto c = Command(command);
        const auto d = Dialog(dialog);
        start(c);
        // A QPointer turns null when the window is deleted. The test can then ask whether the
        // window is still there without touching freed memory.
        QPointer<QWidget> typed = openTyped(d);
        QVERIFY(typed);
        // Boxes that came up while the dialogs were opened are forgotten, so the counts below
        // concern the command alone.
        env->boxes.clear();

        run(c, answer);

        const QStringList texts = env->boxTexts();
        QCOMPARE(texts.count(question(d)), 1);
        // Three buttons are required: with plain Yes and No the user would have no way to stop the
        // command.
        for (const MsgBoxRequest& b : env->boxes)
            if (b.prompt == question(d)) QCOMPARE(b.buttons(), int(vbYesNoCancel));
        // Only Cancel keeps the dialog, and the command goes on in exactly the other two cases.
        // The window and the command are checked against the same value, so a command that runs on
        // behind a kept window fails the row.
        const bool kept = answer == vbCancel;
        QCOMPARE(bool(typed) && typed->isVisible(), kept);
        QCOMPARE(wentOn(c), !kept);
        if (kept) QVERIFY2(shownTyping(d).contains(d == NewName ? QString("Cy Dee") : kTyped), qPrintable(shownTyping(d)));
        // A restore replaces what was stored; a deleted contact takes its items with it.
        const bool replaced = (c == Restore && !kept) || (c == DeleteItem && answer == vbYes && d != NewName);
        // A finished exit has closed the database; it is opened again so that the stored rows can
        // be counted.
        if (!g_dbLocal.isOpen()) env->openDatabase();
        // For a to-do with Yes under DeleteItem the row is saved and then removed with contact 7,
        // so its count proves nothing and is left out. The new name is a contact of its own and
        // outlives the deletion, so it is still expected once.
        if (!replaced) QCOMPARE(stored(d), answer == vbYes ? 1 : 0);
        if (c == NewProjectOk && kept) {
            // The new project dialog stays with its name, for OK again.
            QVERIFY(frmNewProject::instance() && frmNewProject::instance()->isVisible());
            QCOMPARE(frmNewProject::instance()->Text1->text(), QString("Porch"));
        }
    }

    // The other dialogs holding typing, asked as the screen is replaced by View > Home: the
    // one-box entries and record dialogs with the same question, the dialogs that had a
    // question of their own when closed with it (now with Cancel too).
    void everyDialogWithTypingAsks_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("stored");  // a query counting what Yes stores
        // The last member is a whole query because each dialog stores to a table of its own. It
        // must yield no row before the dialog is used and exactly one after Yes. Nine dialogs with
        // three answers each give 27 rows.
        const struct {
            const char* dialog;
            const char* question;
            const char* stored;
        } dialogs[] = {
            {"new project", "Save the project you typed?", "SELECT * FROM Projects WHERE PName = 'Porch'"},
            {"new consultant", "Save the consultant you typed?", "SELECT * FROM Consultants WHERE ShownName = 'Dee, Cy'"},
            {"prefix", "Save the prefix you typed?", "SELECT * FROM Lookup WHERE ItemID = 'PRE' AND Description = 'Rev.'"},
            {"address", "Save the address you typed?", "SELECT * FROM CAddress WHERE fkContID = 7 AND City = 'Perth'"},
            {"linked contact", "Save the linked contact you typed?",
             "SELECT * FROM RelateCont WHERE MasterContID = 7 AND SubContShowName = 'Cy Dee'"},
            {"service", "Save the service you typed?", "SELECT * FROM CServices WHERE Service = 'Massage'"},
            {"preferences", "Information has changed.\nWould you like to save the changes?",
             "SELECT * FROM Company WHERE Phone = '555 0101'"},
            {"security", "The User Information has changed.\nWould you like to save the changes?",
             "SELECT * FROM Security WHERE UserName = 'ann'"},
            {"template", "Current template changes not saved yet. Do you wish to save?",
             "SELECT * FROM SMSTemplates WHERE Description = 'Visit' AND Template = 'Hi there'"},
        };
        for (const auto& d : dialogs) {
            for (int answer : {vbYes, vbNo, vbCancel}) {
                const char* a = answer == vbYes ? "Yes" : answer == vbNo ? "No" : "Cancel";
                QTest::newRow(qPrintable(QString("%1, %2").arg(d.dialog, a)))
                    << QString(d.dialog) << answer << QString(d.question) << QString(d.stored);
            }
        }
    }
    void everyDialogWithTypingAsks() {
        QFETCH(QString, dialog);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(QString, stored);
        // Compact serves here only to choose the starting screen, contact 7. The command under
        // test is View > Home.
        start(Compact);
        // After the two statements the address has the city Hobart. The query for Perth thus finds
        // nothing until the typed city is saved.
        g_dbLocal.execute("INSERT INTO CAddress (fkContID, fkLookup, Street, City) VALUES (7, 'Home', '1 Main St', 'Perth')");
        g_dbLocal.execute("UPDATE CAddress SET City = 'Hobart' WHERE fkContID = 7");
        const auto type = [](QWidget* box, const QString& text) {
            box->setFocus();
            QTest::keyClicks(box, text);
        };
        QPointer<QWidget> w;
        if (dialog == "new project") {
            QVERIFY(screens::open(screens::kNewProject));
            w = frmNewProject::instance();
            type(frmNewProject::instance()->Text1, "Porch");
        } else if (dialog == "new consultant") {
            QVERIFY(screens::open(screens::kNewConsultant));
            w = frmNewConsultant::instance();
            type(frmNewConsultant::instance()->txtName, "Cy Dee");
        } else if (dialog == "prefix") {
            w = frmSetPrefix::Open(nullptr);
            type(frmSetPrefix::instance()->Text1, "Rev.");
        } else if (dialog == "address") {
            auto* d = frmAddrDetail::Open(frmContEntry::instance(), "Home");
            w = d;
            QCOMPARE(d->Text1[1]->text(), QString("Hobart"));
            // The old city is selected so that the typing replaces it; otherwise the new letters
            // would join "Hobart".
            d->Text1[1]->selectAll();
            type(d->Text1[1], "Perth");
        } else if (dialog == "linked contact") {
            // The first argument is the contact the link is made from; the query for this row
            // expects it as MasterContID.
            auto* d = frmNewLinkCont::Open(7, [] { return QString("Lee, Ann"); }, [] {});
            w = d;
            type(d->txtName, "Cy Dee");
        } else if (dialog == "service") {
            QVERIFY(screens::open(screens::kEditServices));
            // The dialog is looked up among the open forms by its type, and the QVERIFY after the
            // loop catches the case that none was found.
            for (QWidget* f : OpenForms())
                if (qobject_cast<frmEditServices*>(f)) w = f;
            QVERIFY(w);
            type(static_cast<frmEditServices*>(w.data())->Text1, "Massage");
        } else if (dialog == "preferences") {
            QVERIFY(screens::open(screens::kPreferences));
            auto* d = frmPreference::instance();
            w = d;
            // The phone box is on the second page, so that page is brought to the front before the
            // typing, as a user would do.
            d->tbsMain->setCurrentIndex(1);
            type(d->Text1[3], "555 0101");
        } else if (dialog == "security") {
            QVERIFY(screens::open(screens::kSecurity));
            auto* d = frmSecurity::instance();
            w = d;
            QTest::mouseClick(d->cmdOpts[0], Qt::LeftButton);
            // A user name and the same password in both boxes make the entry complete, so that Yes
            // can store it as the user "ann".
            type(d->Text1[0], "ann");
            type(d->Text1[1], "pw");
            type(d->Text1[2], "pw");
        } else if (dialog == "template") {
            auto* d = frmTemplate::Open();
            w = d;
            // The click asks for the name of the template, so the answer has to be queued before
            // it. The query expects it as the description "Visit".
            env->inputAnswers << "Visit";
            QTest::mouseClick(d->cmdOpts[0], Qt::LeftButton);
            type(d->txtTemplate, "Hi there");
        }
        QVERIFY(w && w->isVisible());
        env->boxes.clear();
        env->answers << answer;

        main->mnuViewHome->trigger();
        settle();

        QCOMPARE(env->boxTexts().count(question), 1);
        // value(0) gives a default box when the list is empty, so a missing question shows up as a
        // failed comparison and not as an access past the end.
        QCOMPARE(env->boxes.value(0).prompt, question);
        QCOMPARE(env->boxes.value(0).buttons(), int(vbYesNoCancel));
        const bool kept = answer == vbCancel;
        QCOMPARE(bool(w) && w->isVisible(), kept);
        QCOMPARE(bool(frmHome::instance()), !kept);
        // The contact stays the shown record after Cancel. Once Home has replaced it, no contact
        // record is shown and the number is 0.
        QCOMPARE(screens::shownRecord(screens::kCodeContactRecord), kept ? 7L : 0L);
        QCOMPARE(dbcount(stored), answer == vbYes ? 1 : 0);
        // Closed with the typing dropped, nothing more was asked.
        QCOMPARE(env->boxes.size(), 1);
    }

    // What the program put into the boxes, or typing erased again, is no typing: nothing is asked.
    void shownTextIsNoTyping() {
        start(Compact);
        g_dbLocal.execute("INSERT INTO CAddress (fkContID, fkLookup, Street, City) VALUES (7, 'Home', '1 Main St', 'Perth')");
        // Four dialogs are opened, each filled by the program or left empty. One of them, the
        // prefix, gets typing that is taken back.
        QList<QPointer<QWidget>> open;
        open << frmAddrDetail::Open(frmContEntry::instance(), "Home");
        QCOMPARE(frmAddrDetail::instance()->Text1[1]->text(), QString("Perth"));
        open << frmSetPrefix::Open(nullptr);
        QTest::keyClicks(frmSetPrefix::instance()->Text1, "Rev");
        // Three letters and three backspaces bring the box back to the empty text it opened with,
        // so the dialog must compare contents and not merely remember that a key was pressed.
        for (int i = 0; i < 3; ++i) QTest::keyClick(frmSetPrefix::instance()->Text1, Qt::Key_Backspace);
        QVERIFY(screens::open(screens::kPreferences));
        open << frmPreference::instance();
        open << frmTemplate::Open();
        for (const QPointer<QWidget>& w : open) QVERIFY(w && w->isVisible());
        env->boxes.clear();
        main->mnuViewHome->trigger();
        settle();
        QVERIFY2(env->boxes.isEmpty(), qPrintable(env->boxTexts().join(" | ")));
        // A closed window may already be deleted or just hidden; both count as closed.
        for (const QPointer<QWidget>& w : open) QVERIFY(!w || !w->isVisible());
        QVERIFY(frmHome::instance());
    }

    // Two windows hold typing: the newest is asked first; Cancel there asks no more, and
    // a No given before a later Cancel is asked again by the next command.
    void newestAskedFirst() {
        start(Compact);
        // The note is opened before the to-do, so the to-do is the newer window and its question
        // must come first.
        QPointer<QWidget> note = openTyped(Note);
        QPointer<QWidget> todo = openTyped(ToDo);
        QVERIFY(note && todo);
        env->boxes.clear();
        env->answers << vbCancel;
        main->mnuFileCompDB->trigger();
        settle();
        // Cancel at the first window ends the round: the note is not asked about at all.
        QCOMPARE(env->boxTexts(), QStringList{question(ToDo)});
        QVERIFY(note && note->isVisible() && todo && todo->isVisible());

        env->boxes.clear();
        // The No for the to-do takes effect only if the whole round gets through. Cancel at the
        // note stops the command, so the to-do must still be open with its typing, although it was
        // already answered.
        env->answers << vbNo << vbCancel;
        main->mnuFileCompDB->trigger();
        settle();
        QCOMPARE(env->boxTexts(), (QStringList{question(ToDo), question(Note)}));
        QVERIFY(note && note->isVisible() && todo && todo->isVisible());
        QCOMPARE(shownTyping(ToDo), kTyped);

        env->boxes.clear();
        // Different answers in one round are kept apart: the to-do is stored, the note is dropped,
        // and then the compaction runs and reports.
        env->answers << vbYes << vbNo;
        main->mnuFileCompDB->trigger();
        settle();
        QCOMPARE(env->boxTexts(),
                 (QStringList{question(ToDo), question(Note), "The database was sucessfully compacted"}));
        QVERIFY(!note || !note->isVisible());
        QVERIFY(!todo || !todo->isVisible());
        QCOMPARE(stored(ToDo), 1);
        QCOMPARE(stored(Note), 0);
    }

    // A subject typed into the calendar's Quick Add is asked about as a dialog's typing is:
    // Yes adds the appointment as "Add It" does, No drops it, Cancel keeps the view with it
    // and stops the command.
    void quickAddTypingIsAsked_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("answer");
        // Three commands with three answers each give nine rows for the week view. The two rows
        // for the day view only confirm that it behaves alike.
        for (const char* command : {"exit", "compaction", "another screen"}) {
            for (int answer : {vbYes, vbNo, vbCancel}) {
                const char* a = answer == vbYes ? "Yes" : answer == vbNo ? "No" : "Cancel";
                QTest::newRow(qPrintable(QString("week, %1, %2").arg(command, a))) << "week" << QString(command) << answer;
            }
        }
        QTest::newRow("day, another screen, Yes") << "day" << "another screen" << int(vbYes);
        QTest::newRow("day, exit, Cancel") << "day" << "exit" << int(vbCancel);
    }
    void quickAddTypingIsAsked() {
        QFETCH(QString, view);
        QFETCH(QString, command);
        QFETCH(int, answer);
        start(Compact);
        QVERIFY(view == "week" ? screens::open(screens::kCalWeek) : screens::openDayView(true, QDate()));
        settle();
        QPointer<HourView> cal;
        // Both the week and the day view are HourView objects, so one cast finds whichever was
        // opened.
        for (QWidget* f : OpenForms())
            if (auto* h = qobject_cast<HourView*>(f)) cal = h;
        QVERIFY(cal);
        QLineEdit* subject = cal->picQckAdd->Text1;
        subject->setFocus();
        QTest::keyClicks(subject, kTyped);
        env->boxes.clear();

        // run() also queues the answers to the command's own questions. Going to another screen
        // has none, so that branch queues the tested answer alone.
        if (command == "exit") run(Exit, answer);
        if (command == "compaction") run(Compact, answer);
        if (command == "another screen") {
            env->answers << answer;
            main->mnuViewNames->trigger();
            settle();
        }

        const QString question = "Save the appointment you typed?";
        QCOMPARE(env->boxTexts().count(question), 1);
        for (const MsgBoxRequest& b : env->boxes)
            if (b.prompt == question) QCOMPARE(b.buttons(), int(vbYesNoCancel));
        const bool kept = answer == vbCancel;
        QCOMPARE(bool(cal) && cal->isVisible(), kept);
        // The box is read through cal again, and only when the view was kept. After Yes or No the
        // view may be deleted, and the earlier pointer to its box with it.
        if (kept) QCOMPARE(cal->picQckAdd->Text1->text(), kTyped);
        bool wentOn = false;
        if (command == "exit") wentOn = !main->isVisible();
        if (command == "compaction") wentOn = env->boxTexts().contains("The database was sucessfully compacted");
        // The names screen is recognised by its object name among the open forms, so no class of
        // it is needed here.
        if (command == "another screen")
            for (QWidget* f : OpenForms()) wentOn = wentOn || f->objectName() == "frmNames";
        QCOMPARE(wentOn, !kept);
        if (!g_dbLocal.isOpen()) env->openDatabase();  // the exit closed it
        QCOMPARE(dbcount("SELECT * FROM Appts WHERE Subject = ?", {kTyped}), answer == vbYes ? 1 : 0);
    }

    // A record whose save the file refuses (a full disk here) when a command closes the
    // windows: the save says why, the record asks "Save the contact you typed?" (project
    // alike), and Cancel keeps it with the typing and stops the command.
    void everyCommandStopsForARecordKeptOpen_data() {
        QTest::addColumn<int>("command");
        for (Command c : {Compact, Restore, Exit, RelatedProject, RelatedContact, NewProjectOk})
            QTest::newRow(kCommandNames[c]) << int(c);
    }
    void everyCommandStopsForARecordKeptOpen() {
        QFETCH(int, command);
        const auto c = Command(command);
        start(c);
        // Done before the disk is filled, so that the exit later asks its plain confirmation.
        if (c == Exit) main->CheckReminderList();
        // Commands started from a contact type a company name into its box 3. The related contact
        // command starts on project 30, so there a budget is typed and the question speaks of a
        // project.
        RecordWindowBase* record = frmContEntry::instance();
        QLineEdit* box = frmContEntry::instance() ? qobject_cast<QLineEdit*>(frmContEntry::instance()->Text1[3]) : nullptr;
        QString item = "contact";
        if (c == RelatedContact) {
            record = frmProjEntry::instance();
            box = frmProjEntry::instance() ? qobject_cast<QLineEdit*>(frmProjEntry::instance()->Text1[frmProjEntry::Budget]) : nullptr;
            item = "project";
        }
        QVERIFY(record && box);
        const QPointer<RecordWindowBase> kept = record;
        const QString typed = c == RelatedContact ? "1200" : "Acme Pty Ltd";
        box->setFocus();
        QTest::keyClicks(box, typed);
        const QString question = "Save the " + item + " you typed?";
        // The refused save shows a box of its own before the record's question, and a simple queue
        // would hand that box the Cancel. This handler answers by the text instead: Cancel for the
        // record's question, the queue for others, and the first button when the queue is empty.
        // It still records each box in env, as the checks need them.
        seams::setMsgBoxHandler([this, question](const MsgBoxRequest& r) {
            env->boxes << r;
            if (r.prompt == question) return int(vbCancel);
            return env->answers.isEmpty() ? firstButton(r.style) : env->answers.takeFirst();
        });
        // The backup is written while the disk still takes writes; inside the block below making
        // the file would fail.
        if (c == Restore) env->fileAnswers << backupFile();
        env->boxes.clear();
        {
            // The disk counts as full only while this object lives. settle() is called inside the
            // block so that work the command left for later meets the full disk too.
            FullDisk full;
            switch (c) {
            case Compact: main->mnuFileCompDB->trigger(); break;
            case Restore:
                env->answers << vbYes;
                main->mnuFileRestoreDB->trigger();
                break;
            case Exit:
                env->answers << vbYes;
                main->mnuFileExit->trigger();
                break;
            case RelatedProject: clickRow(frmContEntry::instance()->lvRelPrj, "ID30"); break;
            case RelatedContact: clickRow(frmProjEntry::instance()->lvRelCon, "ID8"); break;
            case NewProjectOk: {
                QVERIFY(screens::open(screens::kNewProject));
                frmNewProject* d = frmNewProject::instance();
                QVERIFY(d);
                QTest::keyClicks(d->Text1, "Porch");
                QTest::mouseClick(d->cmdOpts[0], Qt::LeftButton);
                break;
            }
            default: break;
            }
            settle();
        }
        const QStringList texts = env->boxTexts();
        QCOMPARE(texts.count(question), 1);
        // The box right before the question must contain the line "The disk is full.", so the user
        // knows the cause before choosing. The test for an index above 0 guards the access to the
        // box before it.
        QVERIFY2(texts.indexOf(question) > 0 && texts[texts.indexOf(question) - 1].split('\n').contains("The disk is full."),
                 qPrintable(texts.join(" | ")));
        // Checked before the box is read below, since the box belongs to this window and would go
        // with it.
        QVERIFY(kept && kept->isVisible());
        QCOMPARE(box->text(), typed);
        QVERIFY(!wentOn(c));
        // Closed once the disk takes writes again, it stores the typing.
        env->boxes.clear();
        // The typing must be not just visible but still marked as unsaved: an ordinary close now
        // stores it and asks nothing.
        kept->close();
        settle();
        QCOMPARE(env->boxTexts(), QStringList());
        QCOMPARE(dbcount(c == RelatedContact ? "SELECT * FROM Projects WHERE ProjID = 30 AND Budget = 1200"
                                             : "SELECT * FROM Contacts WHERE ContID = 7 AND CompName = 'Acme Pty Ltd'"),
                 1);
    }

    // Another program holds the file: Restore waits for it before any window is asked
    // about or closed, and when the file stays in use it says so and changes nothing.
    void restoreWaitsBeforeAsking() {
        start(Restore);
        QPointer<QWidget> todo = openTyped(ToDo);
        QVERIFY(todo);
        env->boxes.clear();
        env->fileAnswers << backupFile();
        // Only the restore's own confirmation gets an answer, because no question about typing is
        // expected here.
        env->answers << vbYes;
        // The program gives up waiting for the file after 50 milliseconds here; cleanup() puts
        // back 5000.
        dao::setBusyTimeout(50);
        {
            // The lock is held for the block alone and is checked, because without it the restore
            // would succeed and the test would prove nothing.
            LockHolder other(env->dbPath(), LockHolder::Hold::WritesOnly);
            QVERIFY(other.held());
            main->mnuFileRestoreDB->trigger();
            settle();
        }
        // The order is the point: had the windows been asked about first, the user would have lost
        // the screen for a restore that cannot take place.
        QVERIFY(!env->boxTexts().contains(question(ToDo)));
        QCOMPARE(env->boxTexts().last(), dbfiles::inUseText());
        QVERIFY(todo && todo->isVisible());
        QCOMPARE(shownTyping(ToDo), kTyped);
        QCOMPARE(screens::shownRecord(screens::kCodeContactRecord), 7L);
        QCOMPARE(users("from the backup"), 0);
    }

private:
    // The records the changes below are made to: an existing to-do and appointment of the
    // shown contact, its name parts and groups, a prefix, a user field and a consultant.
    void seedItems() {
        // Each starting value differs from what make() changes it to. The contact is in Chess but
        // not in Golf, for example, so ticking Golf must turn "Chess" into "Chess,Golf".
        g_dbLocal.execute("UPDATE Contacts SET FName = 'Ann', LName = 'Lee', [Group] = 'Chess' WHERE ContID = 7");
        for (const char* g : {"Chess", "Golf"})
            g_dbLocal.execute("INSERT INTO Lookup (ItemID, Description) VALUES ('GRP', ?)", {QString(g)});
        g_dbLocal.execute("INSERT INTO Lookup (ItemID, Description) VALUES ('PRE', 'Mr.')");
        g_dbLocal.execute("INSERT INTO CUserFields (Description) VALUES ('Birthday')");
        g_dbLocal.execute("INSERT INTO Consultants (ContID, ShownName) VALUES (4, 'Best, Bo')");
        // Two services are needed to show that the ticked one is stored and the other is not.
        for (const char* service : {"Massage", "Physio"})
            g_dbLocal.execute("INSERT INTO CServices (fkContID, ServiceType, Service, ServiceDescription) "
                              "VALUES (0, 'S', ?, 'desc')",
                              {QString(service)});
        g_dbLocal.execute("INSERT INTO ToDo (RefNum, fkContID, Subject, DueDate, Private, Urgent, Completed) "
                          "VALUES (50, 7, 'Lease', ?, False, False, False)",
                          {QDate(2026, 3, 9)});
        // The appointment starts with consultant 0 and fixed times from 10:00 to 11:00, so a
        // picked consultant, No Time and a moved start can each be seen in the row.
        g_dbLocal.execute("INSERT INTO Appts (RefNum, Subject, DateFrom, DateTo, TimeFrom, TimeTo, fkContID, ConsultantID) "
                          "VALUES (60, 'Visit', ?, ?, ?, ?, 7, 0)",
                          {QDate(2026, 3, 20), QDate(2026, 3, 20), QTime(10, 0), QTime(11, 0)});
    }
    // The dialog a change is made in, opened as its button or command opens it.
    QPointer<QWidget> openFor(const QString& change) {
        // The dialog is chosen by the start of the text, so several changes share one branch and a
        // bare "to-do" or "name" works as well. To-dos and appointments are opened by number; the
        // others need the contact window, and without it the result is null.
        auto* record = frmContEntry::instance();
        if (change.startsWith("to-do")) {
            if (!screens::openWithKey(screens::kToDo, 50)) return nullptr;
            return frmToDo::instance();
        }
        if (change.startsWith("appointment")) {
            if (!screens::openAppt(60)) return nullptr;
            return frmAppt::instance();
        }
        if (!record) return nullptr;
        if (change.startsWith("name")) {
            record->picPop[0]->click();
            settle();
            return frmNameDetail::instance();
        }
        if (change.startsWith("groups") || change.startsWith("new group")) {
            record->picPop[1]->click();
            settle();
            // A new group is entered from within the group list, so that list is opened first and
            // its button then leads to the second dialog.
            if (change.startsWith("groups")) return frmSelectGrp::instance();
            if (!frmSelectGrp::instance()) return nullptr;
            QTest::mouseClick(frmSelectGrp::instance()->cmdOpts[0], Qt::LeftButton);
            settle();
            return frmAddGroup::instance();
        }
        if (change.startsWith("visibility")) {
            record->picPop[7]->click();
            settle();
            return frmSetting::instance();
        }
        if (change.startsWith("user field")) {
            record->cmdUserFld->click();
            settle();
            return frmUserFields::instance();
        }
        return nullptr;
    }
    // The change, made as the user makes it.
    void make(const QString& change) {
        // Changes are made with mouse and keys, because setting the controls from code would not
        // go through the same path as a user's change. The dialogs must be open already, which the
        // caller checks after openFor().
        const auto type = [](QWidget* box, const QString& text) {
            box->setFocus();
            QTest::keyClicks(box, text);
        };
        if (change == "to-do, Private and Urgent ticked") {
            QTest::mouseClick(frmToDo::instance()->Check1[1], Qt::LeftButton);
            QTest::mouseClick(frmToDo::instance()->Check1[2], Qt::LeftButton);
        } else if (change == "to-do, due date") {
            QDateEdit* date = frmToDo::instance()->dtpDate;
            date->setFocus();
            // The key steps whichever part of the date is current. The test therefore does not
            // rely on a certain new date: storedChange() just checks that 9 March is gone.
            QTest::keyClick(date, Qt::Key_Up);
        } else if (change == "appointment, consultant picked and No Time") {
            // A letter picks the entry that begins with it, here the seeded "Best, Bo", who is
            // consultant 4.
            type(frmAppt::instance()->Combo1[5], "B");
            QTest::mouseClick(frmAppt::instance()->optTime[1], Qt::LeftButton);
        } else if (change == "appointment, start time") {
            frmAppt::instance()->Combo1[2]->setFocus();
            QTest::keyClick(frmAppt::instance()->Combo1[2], Qt::Key_Down);
        } else if (change.startsWith("appointment, service ticked")) {
            // On the Services page, the one change made.
            frmAppt* a = frmAppt::instance();
            QTest::mouseClick(a->tbsMain, Qt::LeftButton, {}, a->tbsMain->tabRect(1).center());
            QTreeWidget* list = a->ListView1;
            QVERIFY(list->isVisible());
            const QList<QTreeWidgetItem*> physio = list->findItems("Physio", Qt::MatchExactly);
            QVERIFY(physio.size() == 1);
            // The row's first column, where its tick is.
            QRect row = list->visualItemRect(physio[0]);
            // The rectangle is cut down to the first column, so its centre and the place of the
            // tick box are worked out within that column and not across the whole row.
            row.setWidth(list->columnWidth(0));
            if (change.endsWith("Space")) {
                // The click only has to make the row current, and Space then sets the tick. If the
                // click toggled it as well, Space would undo it and the check at the end of this
                // branch would fail.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
                QTest::keyClick(list, Qt::Key_Space);
            } else {
                // On the tick box itself, at the row's start.
                QStyleOptionViewItem option;
                // The style is asked where it draws the tick box, so the click lands on it
                // whatever the style's sizes are. The feature flag has to be set, or the style
                // would reserve no room for a tick box.
                option.initFrom(list->viewport());
                option.rect = row;
                option.features |= QStyleOptionViewItem::HasCheckIndicator;
                const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
            }
            // Makes sure that the tick was really set. A missed click would otherwise look later
            // as if the program had failed to ask.
            QCOMPARE(physio[0]->checkState(0), Qt::Checked);
        } else if (change == "name, prefix picked") {
            type(frmNameDetail::instance()->Combo1[0], "M");
        } else if (change == "name, first name typed") {
            QLineEdit* first = frmNameDetail::instance()->Text1[0];
            // The first name "Ann" is selected so that "Anna" replaces it and is not added to it.
            first->selectAll();
            type(first, "Anna");
        } else if (change == "groups, Golf ticked") {
            QListWidget* list = frmSelectGrp::instance()->lstGroup;
            const QList<QListWidgetItem*> golf = list->findItems("Golf", Qt::MatchExactly);
            QVERIFY(golf.size() == 1);
            // The click selects the row and Space ticks it. The result is checked at once, for the
            // same reason as with the services.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(golf[0]).center());
            QTest::keyClick(list, Qt::Key_Space);
            QCOMPARE(golf[0]->checkState(), Qt::Checked);
        } else if (change == "new group typed") {
            type(frmAddGroup::instance()->Text1, "Bowls");
        } else if (change == "visibility, Private chosen") {
            // The ticked option has the focus; Down moves the choice on.
            frmSetting::instance()->optSet[1]->setFocus();
            QTest::keyClick(frmSetting::instance()->optSet[1], Qt::Key_Down);
            QVERIFY(frmSetting::instance()->optSet[2]->isChecked());
        } else if (change == "user field value typed") {
            QListWidget* list = frmUserFields::instance()->lstUserFld;
            const QList<QListWidgetItem*> field = list->findItems("Birthday", Qt::MatchExactly);
            QVERIFY(field.size() == 1);
            // The field is chosen before the value is typed, as the value belongs to the selected
            // field.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(field[0]).center());
            type(frmUserFields::instance()->txtValue, "May");
        }
    }
    // The start of the text decides, as in openFor(). A change that matches none of the tests is
    // taken as the user field value, so a new kind of change needs its own line here.
    static QString questionFor(const QString& change) {
        if (change.startsWith("to-do")) return "Save the to-do you typed?";
        if (change.startsWith("appointment")) return "Save the appointment you typed?";
        if (change.startsWith("name")) return "Save the name you typed?";
        if (change.startsWith("groups")) return "Save the groups you typed?";
        if (change.startsWith("new group")) return "Save the group you typed?";
        if (change.startsWith("visibility")) return "Save the setting you typed?";
        return "Save the user field value you typed?";
    }
    // Whether the change is stored.
    static bool storedChange(const QString& change) {
        // The tests against zero accept any value that stands for a ticked box. Both boxes must be
        // stored, so saving one of the two is not enough.
        if (change == "to-do, Private and Urgent ticked")
            return dbcount("SELECT * FROM ToDo WHERE RefNum = 50 AND Private <> 0 AND Urgent <> 0") == 1;
        // Here and for the start time the query looks for the old value, and finding no row means
        // that it was changed. The new value depends on the step the control takes.
        if (change == "to-do, due date")
            return dbcount("SELECT * FROM ToDo WHERE RefNum = 50 AND DueDate = ?", {QDate(2026, 3, 9)}) == 0;
        if (change == "appointment, consultant picked and No Time")
            return dbcount("SELECT * FROM Appts WHERE RefNum = 60 AND ConsultantID = 4 AND NoTime <> 0") == 1;
        if (change == "appointment, start time")
            return dbcount("SELECT * FROM Appts WHERE RefNum = 60 AND TimeFrom = ?", {QTime(10, 0)}) == 0;
        // Two counts are needed: one row links appointment 60 with Physio, and there is one row in
        // all, so neither Massage nor a duplicate was stored.
        if (change.startsWith("appointment, service ticked"))
            return dbcount("SELECT * FROM CApptServices WHERE ApptRefNum = 60 AND ApptCode IN "
                           "(SELECT RefNum FROM CServices WHERE Service = 'Physio')") == 1 &&
                   dbcount("SELECT * FROM CApptServices") == 1;
        if (change == "name, prefix picked") return dbcount("SELECT * FROM Contacts WHERE ContID = 7 AND Prefix = 'Mr.'") == 1;
        if (change == "name, first name typed")
            return dbcount("SELECT * FROM Contacts WHERE ContID = 7 AND FName = 'Anna'") == 1;
        if (change == "groups, Golf ticked")
            return dbcount("SELECT * FROM Contacts WHERE ContID = 7 AND [Group] = 'Chess,Golf'") == 1;
        if (change == "new group typed")
            return dbcount("SELECT * FROM Lookup WHERE ItemID = 'GRP' AND Description = 'Bowls'") == 1;
        if (change == "visibility, Private chosen")
            return dbcount("SELECT * FROM Contacts WHERE ContID = 7 AND Setting = 'Private'") == 1;
        return dbcount("SELECT * FROM CUFldValues WHERE fkContID = 7 AND Value = 'May'") == 1;
    }

private slots:
    // A change that is not typed text (a tick, an option, a pick, a date, a time) is asked
    // about as typing is, by every dialog: the record's own dialogs (name, groups, a new
    // group, visibility, user field values) and the item dialogs.
    void everyChangeIsAsked_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("answer");
        const char* changes[] = {"to-do, Private and Urgent ticked",
                                 "to-do, due date",
                                 "appointment, consultant picked and No Time",
                                 "appointment, start time",
                                 "appointment, service ticked",
                                 "appointment, service ticked by Space",
                                 "name, prefix picked",
                                 "name, first name typed",
                                 "groups, Golf ticked",
                                 "new group typed",
                                 "visibility, Private chosen",
                                 "user field value typed"};
        // Twelve changes with three answers give 36 rows. The compaction rows add 6 and the exit
        // rows 3, which makes 45.
        for (const char* change : changes) {
            for (int answer : {vbYes, vbNo, vbCancel}) {
                const char* a = answer == vbYes ? "Yes" : answer == vbNo ? "No" : "Cancel";
                QTest::newRow(qPrintable(QString("%1, another screen, %2").arg(change, a)))
                    << QString(change) << "another screen" << answer;
            }
        }
        for (const char* change : {"to-do, Private and Urgent ticked", "appointment, consultant picked and No Time",
                                   "appointment, service ticked"})
            for (int answer : {vbYes, vbCancel})
                QTest::newRow(qPrintable(QString("%1, compaction, %2").arg(change, answer == vbYes ? "Yes" : "Cancel")))
                    << QString(change) << "compaction" << answer;
        for (int answer : {vbYes, vbNo, vbCancel})
            QTest::newRow(qPrintable(QString("appointment, service ticked, exit, %1")
                                         .arg(answer == vbYes ? "Yes" : answer == vbNo ? "No" : "Cancel")))
                << QString("appointment, service ticked") << "exit" << answer;
    }
    void everyChangeIsAsked() {
        QFETCH(QString, change);
        QFETCH(QString, command);
        QFETCH(int, answer);
        start(Compact);
        seedItems();
        QPointer<QWidget> w = openFor(change);
        QVERIFY(w && w->isVisible());
        make(change);
        // A failed check inside make() leaves only that helper. Without this line the test would
        // go on with a change that was not made and report misleading failures.
        if (QTest::currentTestFailed()) return;
        env->boxes.clear();
        // File > Exit asks its own question first.
        const int first = command == "exit" ? 1 : 0;
        // The check sets the reminder flag for the plain exit question, whose Yes must stand in
        // the queue before the tested answer.
        if (command == "exit") {
            main->CheckReminderList();
            env->answers << vbYes;
        }
        env->answers << answer;

        if (command == "compaction") main->mnuFileCompDB->trigger();
        else if (command == "exit") main->mnuFileExit->trigger();
        else main->mnuViewHome->trigger();
        settle();

        const QString question = questionFor(change);
        QCOMPARE(env->boxTexts().count(question), 1);
        // The typing question is the first box for the other commands and the second for an exit,
        // so its place is 0 or 1.
        QCOMPARE(env->boxes.value(first).prompt, question);
        QCOMPARE(env->boxes.value(first).buttons(), int(vbYesNoCancel));
        const bool kept = answer == vbCancel;
        QCOMPARE(bool(w) && w->isVisible(), kept);
        if (command == "compaction")
            QCOMPARE(env->boxTexts().contains("The database was sucessfully compacted"), !kept);
        else if (command == "exit")
            QCOMPARE(main->isVisible(), kept);
        else
            QCOMPARE(bool(frmHome::instance()), !kept);
        if (!g_dbLocal.isOpen()) env->openDatabase();
        // Stored only after Yes. For Cancel this also shows that the question did not save
        // anything in advance.
        QCOMPARE(storedChange(change), answer == vbYes);
        // After No there may be no further box: one in all for another screen, two for an exit.
        // Compaction has no row with No, so its closing message does not disturb this count.
        if (answer == vbNo) QCOMPARE(env->boxes.size(), first + 1);
    }

    // Dialogs opened and left as they opened hold no changes: nothing is asked.
    void openedAsTheyWereAskNothing() {
        start(Compact);
        seedItems();
        QList<QPointer<QWidget>> open;
        // The bare words match the branches of openFor() without naming a change, so each dialog
        // is opened and nothing is done in it. Filling in the stored values must not count as a
        // change.
        for (const char* change : {"to-do", "appointment", "name", "groups", "visibility", "user field"}) {
            open << openFor(change);
            QVERIFY2(open.last() && open.last()->isVisible(), change);
        }
        env->boxes.clear();
        main->mnuViewHome->trigger();
        settle();
        QVERIFY2(env->boxes.isEmpty(), qPrintable(env->boxTexts().join(" | ")));
        for (const QPointer<QWidget>& w : open) QVERIFY(!w || !w->isVisible());
        QVERIFY(frmHome::instance());
    }

    // The calendar views' own commands (their tabs, a day clicked in the week view's
    // calendar) close the windows as any screen does: each asks first, and Cancel keeps
    // the view shown, on its own tab, with the typing.
    void calendarCommandsAsk_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("answer");
        const struct {
            calframe::Kind from;
            const char* command;
            calframe::Kind to;
        } rows[] = {{calframe::Kind::Month, "week tab", calframe::Kind::Week},
                    {calframe::Kind::Month, "day tab", calframe::Kind::Day},
                    {calframe::Kind::Month, "list tab", calframe::Kind::List},
                    {calframe::Kind::Week, "month tab", calframe::Kind::Month},
                    {calframe::Kind::List, "week tab", calframe::Kind::Week},
                    {calframe::Kind::Week, "a day clicked", calframe::Kind::Day}};
        // Six ways from one view to another, each with Yes and Cancel, give twelve rows.
        for (const auto& r : rows)
            for (int answer : {vbYes, vbCancel})
                QTest::newRow(qPrintable(QString("from %1, %2, %3")
                                             .arg(int(r.from))
                                             .arg(r.command, answer == vbYes ? "Yes" : "Cancel")))
                    << int(r.from) << QString(r.command) << int(r.to) << answer;
    }
    void calendarCommandsAsk() {
        QFETCH(int, from);
        QFETCH(QString, command);
        QFETCH(int, to);
        QFETCH(int, answer);
        start(Compact);
        // Hidden views are left out, because one that was just replaced may still be among the
        // open forms. The tests can then insist on exactly one view.
        const auto shownViews = [] {
            QList<CalView*> views;
            for (QWidget* f : OpenForms())
                if (auto* v = qobject_cast<CalView*>(f); v && v->isVisible()) views << v;
            return views;
        };
        switch (calframe::Kind(from)) {
        case calframe::Kind::Month: QVERIFY(screens::open(screens::kCalMnth)); break;
        case calframe::Kind::Week: QVERIFY(screens::open(screens::kCalWeek)); break;
        case calframe::Kind::List: QVERIFY(screens::open(screens::kCalList)); break;
        case calframe::Kind::Day: QVERIFY(screens::openDayView(true, QDate())); break;
        }
        settle();
        QCOMPARE(shownViews().size(), 1);
        QPointer<CalView> view = shownViews().first();
        QCOMPARE(int(view->kind()), from);
        QPointer<QWidget> todo = openTyped(ToDo);
        QVERIFY(todo);
        env->boxes.clear();
        env->answers << answer;

        if (command == "a day clicked") {
            // The cast holds because the rows with a clicked day all start from the week view, and
            // that is an HourView.
            auto* cal = static_cast<HourView*>(view.data())->mvwCal;
            auto* grid = cal->findChild<QTableView*>();
            QVERIFY(grid);
            // Row 3 and column 3 lie in the middle of the month's table, clear of a heading row or
            // a column of week numbers, so the click hits a day.
            const QRect cell = grid->visualRect(grid->model()->index(3, 3));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        } else {
            // The kinds are numbered from one more than the tabs, so the tab of a kind is its
            // number less 1. The check after Cancel uses the same step.
            const int tab = int(to) - 1;
            QTest::mouseClick(view->tbsMain, Qt::LeftButton, {}, view->tbsMain->tabRect(tab).center());
        }
        // Repeated so that work which is itself queued by queued work has run before the views are
        // compared.
        for (int i = 0; i < 3; ++i) settle();

        QCOMPARE(env->boxTexts().count(question(ToDo)), 1);
        const bool kept = answer == vbCancel;
        QCOMPARE(bool(todo) && todo->isVisible(), kept);
        QCOMPARE(stored(ToDo), answer == vbYes ? 1 : 0);
        const QList<CalView*> now = shownViews();
        QCOMPARE(now.size(), 1);
        if (kept) {
            // The very same view object must remain, not a new one of the same kind. Its tab must
            // have gone back as well, since the click may already have moved the tab bar to the
            // refused view.
            QCOMPARE(now.first(), view.data());
            QCOMPARE(shownTyping(ToDo), kTyped);
            QCOMPARE(view->tbsMain->currentIndex(), from - 1);
        } else {
            QCOMPARE(int(now.first()->kind()), to);
        }
    }

    // The error log that cannot be written is said once, with the file and the cause; nothing
    // closes: a note whose save was refused keeps its typing, the database stays open.
    void unwritableLogClosesNothing() {
        start(Compact);
        QPointer<QWidget> note = openTyped(Note);
        QVERIFY(note);
        const QString log = env->dir() + "/velkor_errors.log";
        QVERIFY(QDir().mkpath(log));  // a folder where the log file should be
        env->boxes.clear();
        // The save gives up soon on the locked file, so the two attempts below do not take long.
        dao::setBusyTimeout(50);
        {
            LockHolder other(env->dbPath(), LockHolder::Hold::WritesOnly);
            QVERIFY(other.held());
            // OK is pressed twice, so the save is refused twice and there are two errors to log.
            // The unwritable log must still be mentioned once. The loop ends early if the note has
            // closed, to avoid a null pointer; the checks below then report it.
            for (int i = 0; i < 2 && frmNotes::instance(); ++i) {
                QTest::mouseClick(frmNotes::instance()->cmdOpts[3], Qt::LeftButton);
                settle();
            }
        }
        // The normal wait is put back before the note is saved for real at the end.
        dao::setBusyTimeout(5000);
        QStringList said;
        // The boxes about the log are picked out by the path they name, in the form with the
        // system's own separators, as the message shows it.
        for (const MsgBoxRequest& b : env->boxes)
            if (b.prompt.contains(QDir::toNativeSeparators(log))) said << b.prompt;
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].contains("while opening '" + QDir::toNativeSeparators(log) + "' ("), qPrintable(said[0]));
        QVERIFY(env->boxes.size() > 1);  // the refusal was said too
        QVERIFY(note && note->isVisible());
        QCOMPARE(shownTyping(Note), kTyped);
        QVERIFY(g_dbLocal.isOpen());
        QCOMPARE(screens::shownRecord(screens::kCodeContactRecord), 7L);
        QCOMPARE(stored(Note), 0);
        // The file free again, OK stores the note.
        QTest::mouseClick(frmNotes::instance()->cmdOpts[3], Qt::LeftButton);
        settle();
        // Nothing was lost by the two refusals: the same window stores the typing once, and then
        // closes.
        QCOMPARE(stored(Note), 1);
        QVERIFY(!note || !note->isVisible());
    }
};

VK_TEST_MAIN(TstCloseAsks)
#include "tst_closeasks.moc"
