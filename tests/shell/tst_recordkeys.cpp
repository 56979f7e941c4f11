// Each record window writes what it holds under the record it shows: a note
// typed but not added, and a box still being edited, land with that record
// whichever way the record is replaced (a new record, the switcher, the
// linked-record prompt, a close), and nowhere after a delete.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

#include "consultants/consultantrows.h"
#include "consultants/frmConsultantEntry.h"
#include "consultants/frmNewConsultant.h"
#include "contacts/lists/frmDelete.h"
#include "contacts/lists/frmNewName.h"
#include "contacts/lists/frmSwtContact.h"
#include "contacts/lists/frmSwtContactLoad.h"
#include "contacts/record/frmContEntry.h"
#include "dbquery.h"
#include "foundation/locks.h"
#include "lockholder.h"
#include "modalwait.h"
#include "projects/frmNewProject.h"
#include "projects/frmProjEntry.h"
#include "projects/frmSwtProject.h"
#include "shelltest.h"
#include "vktest.h"
#include "widgets/reportlist.h"
#include "settle.h"

using namespace modGeneral;

namespace {

// Leaves a record window in several ways while a note and a box still hold typed text, then asks
// the tables which keys that text was stored under. Further tests drive the switcher, the Tab key
// and a database locked by another holder. shown() maps each record kind to the same set of
// widgets, so one test body serves contact, project and consultant. showWithRecords() has to run
// before openRecord(), because it writes the records that are opened.
enum class Record { Contact, Project, Consultant };
// The ways to leave the first record. After Delete the typed text must be found nowhere; after the
// others it must be found under key 1.
enum class Path { NewRecord, Switcher, Delete, Close, LinkPrompt };

// Neither text occurs in seed(), so a row that holds one of them comes from the typing in the
// test.
const QString kNote = "rang about the invoice";
const QString kBox = "555 0101";  // a phone (contact, consultant) or the budget (project)

// Collects column K of all rows, so a query must alias its key AS K. Callers compare the whole
// list with {1}, which makes a value stored twice fail just like one stored under a wrong key.
QList<long> keys(const QString& sql, const QVariantList& params) {
    QList<long> out;
    dao::Recordset rs = g_dbLocal.openRecordset(sql, params);
    for (; !rs.eof(); rs.moveNext()) out << long(rs.toLong("K"));
    rs.close();
    return out;
}

void seed(Record r) {
    // Contact 5 is the one the consultant and project records link to.
    for (auto [id, name] : {std::pair{1, "Adams, Kim"}, std::pair{2, "Brook, Ada"}, std::pair{5, "Lee, Ann"}})
        exec("INSERT INTO Contacts (ContID, CTYPE, Setting, ShownName, FullName) VALUES (?, 'I', 'Default', ?, ?)",
             {id, QString(name), QString(name)});
    // Record 1 gets exactly one link, because the LinkPrompt path expects a single row in the
    // linked list. Records 1 and 2 exist for each kind: 1 is opened first and 2 is the one picked
    // in the switcher.
    switch (r) {
    case Record::Contact:
        exec("INSERT INTO RelateCont (MasterContID, SubContID, SubContShowName, LinkMemo) VALUES (1, 2, 'Brook, Ada', '')");
        break;
    case Record::Project:
        exec("INSERT INTO Projects (ProjID, PName, Setting) VALUES (1, 'Roof Repair', 'Default')");
        exec("INSERT INTO Projects (ProjID, PName, Setting) VALUES (2, 'Porch', 'Default')");
        exec("INSERT INTO RelateProject (fkProjID, fkContID, ContShowName) VALUES (1, 5, 'Lee, Ann')");
        break;
    case Record::Consultant:
        exec("INSERT INTO Consultants (ContID, Setting, ShownName, FullName) VALUES (1, 'Default', 'Cole, Max', 'Max Cole')");
        exec("INSERT INTO Consultants (ContID, Setting, ShownName, FullName) VALUES (2, 'Default', 'Dunn, Eve', 'Eve Dunn')");
        exec("INSERT INTO RelateConsult (MasterConsultID, LinkMemo, SubConsultID, SubConsultShowName) "
             "VALUES (1, '', 5, 'Lee, Ann')");
        break;
    }
}

screens::Window recordWindow(Record r) {
    switch (r) {
    case Record::Contact: return screens::kContactRecord;
    case Record::Project: return screens::kProjectRecord;
    case Record::Consultant: return screens::kConsultantRecord;
    }
    return screens::kContactRecord;
}

// What the shown record window offers the test, whichever record it is.
struct Shown {
    // The widgets belong to the record window, so these pointers are good only while it lives.
    // Call shown() again after the record has been replaced. A null window means that there is no
    // record window of that kind.
    QWidget* window = nullptr;
    QPlainTextEdit* note = nullptr;
    QWidget* box = nullptr;
    QComboBox* switcher = nullptr;
    QAbstractItemView* linked = nullptr;
};

// Without an instance s keeps its null defaults. The box is Text1[9] in the contact and consultant
// forms, but the budget box in the project form.
Shown shown(Record r) {
    Shown s;
    switch (r) {
    case Record::Contact:
        if (auto* f = frmContEntry::instance())
            s = {f, f->txtNewNote, f->Text1[9], f->cboContList, f->lvRelCon};
        break;
    case Record::Project:
        if (auto* f = frmProjEntry::instance())
            s = {f, f->txtNewNote, f->Text1[frmProjEntry::Budget], f->cboProjList, f->lvRelCon};
        break;
    case Record::Consultant:
        if (auto* f = frmConsultantEntry::instance())
            s = {f, f->txtNewNote, f->Text1[9], f->cboContList, f->lvRelCon};
        break;
    }
    return s;
}

// The main window shown and active, over the company row and `r`'s records.
bool showWithRecords(frmMain& main, Record r) {
    main.resize(1280, 900);
    main.show();
    main.activateWindow();
    // The result is handed back and not checked here: tests that depend on focus verify it, while
    // pendingEditsLandWithTheirOwnRecord() goes on without it.
    const bool active = QTest::qWaitForWindowActive(&main);
    addCompany();
    seed(r);
    return active;
}

// A key that cannot be opened gives an empty Shown, so callers check window before they use the
// other pointers.
Shown openRecord(Record r, long key) {
    if (!screens::openWithKey(recordWindow(r), key)) return {};
    settle();
    return shown(r);
}

void clickRow(QAbstractItemView* list, int row) {
    // The row must exist, as a model gives an invalid index beyond its end. The scroll comes
    // before visualRect() is read, so that the click point lies inside the viewport.
    const QModelIndex item = list->model()->index(row, 0);
    list->scrollTo(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
}

// The switcher focused and its list dropped; the row of `key` in it (-1 when missing).
int dropSwitcher(QComboBox* box, long key) {
    box->setFocus(Qt::MouseFocusReason);
    box->showPopup();
    settle();
    // The row is looked up after the list has dropped, since its entries may be read only when the
    // switcher is used. findData() gives -1 for a missing key, which both pick helpers check.
    return box->findData(qlonglong(key));
}

// Picks the entry of `key` from the switcher's drop-down as a user does.
void pickInSwitcher(QComboBox* box, long key) {
    const int row = dropSwitcher(box, key);
    QVERIFY2(row >= 0, "the other record is in the switcher");
    QAbstractItemView* view = box->view();
    // A combo box can show a column other than 0 and start below a root index. Taking both from
    // the box and its view makes this the index that is really drawn, so its rectangle fits the
    // click.
    const QModelIndex index = view->model()->index(row, box->modelColumn(), view->rootIndex());
    view->scrollTo(index);
    // A combo box popup makes the entry under the moving mouse current, so the pointer is moved
    // there before the click.
    QTest::mouseMove(view->viewport(), view->visualRect(index).center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    settle();
}

// The same with the keyboard: the list dropped, arrow keys to the entry, Enter.
void pickInSwitcherByKeys(QComboBox* box, long key) {
    const int row = dropSwitcher(box, key);
    QVERIFY2(row >= 0, "the other record is in the switcher");
    QAbstractItemView* view = box->view();
    QVERIFY(view->isVisible());
    // Steps towards the row from either side; with no current entry the row is -1, which steps
    // down. From row 0 to row 2 this sends Key_Down twice. The limit of 20 ends the loop when the
    // keys have no effect, and the comparison below then fails.
    for (int guard = 0; guard < 20 && view->currentIndex().row() != row; ++guard)
        QTest::keyClick(view, view->currentIndex().row() < row ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(view->currentIndex().row(), row);
    QTest::keyClick(view, Qt::Key_Return);
    settle();
}

}  // namespace

// Lets the data columns carry the enums themselves, so the tests need no casts. The macro has to
// stand outside the unnamed namespace and before the first use of the types as columns.
Q_DECLARE_METATYPE(Record)
Q_DECLARE_METATYPE(Path)

class TstRecordKeys : public QObject {
    Q_OBJECT
    QObject* waits = nullptr;

private slots:
    void init() {
        resetGlobals();
        // Passed to whenModal() as its context object. Each row gets a new one, and cleanup()
        // deletes it before the forms are unloaded.
        waits = new QObject;
    }
    void cleanup() {
        delete waits;
        UnloadAllForms();
        settle();
        // Some tests shorten the wait for a locked database. Restoring it here covers rows that
        // fail before their own restore, so the next row does not start with the short wait.
        dao::setBusyTimeout(5000);
    }

    void pendingEditsLandWithTheirOwnRecord_data() {
        QTest::addColumn<Record>("record");
        QTest::addColumn<Path>("path");
        const QList<std::pair<const char*, Record>> records = {
            {"contact", Record::Contact}, {"project", Record::Project}, {"consultant", Record::Consultant}};
        const QList<std::pair<const char*, Path>> paths = {{"new record", Path::NewRecord},
                                                           {"switcher", Path::Switcher},
                                                           {"delete", Path::Delete},
                                                           {"close", Path::Close},
                                                           {"linked-record prompt", Path::LinkPrompt}};
        // Crosses 3 record kinds with 5 paths into 15 rows, named for example "project, switcher".
        for (const auto& [rn, r] : records)
            for (const auto& [pn, p] : paths) QTest::newRow(QString("%1, %2").arg(rn, pn).toUtf8()) << r << p;
    }

    void pendingEditsLandWithTheirOwnRecord() {
        QFETCH(Record, record);
        QFETCH(Path, path);
        TestEnv env;
        frmMain main;
        (void)showWithRecords(main, record);

        Shown a = openRecord(record, 1);
        QVERIFY(a.window);
        // Replacing the record may destroy the window or only hide it. A QPointer turns null when
        // the window is destroyed, so it can still be asked later, when a.window might dangle.
        QPointer<QWidget> first(a.window);

        // A note typed but not added, then a box typed into and not left.
        a.note->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(a.note, kNote);
        // Taking the focus to the box leaves the note with its text not added. After the box is
        // typed into, nothing moves the focus before the path starts, so the box is still being
        // edited at that point.
        a.box->setFocus(Qt::MouseFocusReason);
        settle();
        // The box may already hold text. Selecting it and pressing Delete empties it, so that the
        // stored value is exactly kBox and the query can match it.
        if (auto* le = qobject_cast<QLineEdit*>(a.box)) le->selectAll();
        QTest::keyClick(a.box, Qt::Key_Delete);
        QTest::keyClicks(a.box, kBox);

        switch (path) {
        case Path::NewRecord:
            if (record == Record::Contact) {
                main.mnuEditNewName->trigger();
                settle();
                frmNewName* d = frmNewName::instance();
                QVERIFY(d);
                QTest::keyClicks(d->txtName, "Nora Hale");
                d->cmdOpt[0]->click();
            } else if (record == Record::Project) {
                main.mnuEditNewProject->trigger();
                settle();
                frmNewProject* d = frmNewProject::instance();
                QVERIFY(d);
                QTest::keyClicks(d->Text1, "Garage");
                d->cmdOpts[0]->click();
            } else {
                main.mnuEditNewConsultant->trigger();
                settle();
                frmNewConsultant* d = frmNewConsultant::instance();
                QVERIFY(d);
                QTest::keyClicks(d->txtName, "Nora Hale");
                d->cmdOpt[0]->click();
            }
            break;
        case Path::Switcher:
            // The pick only brings up a question; its OK button loads record 2. Contact and
            // consultant use the same prompt, the project has its own.
            pickInSwitcher(a.switcher, 2);
            if (record == Record::Project) {
                QVERIFY(frmSwtProject::instance());
                frmSwtProject::instance()->cmdOpts[0]->click();
            } else {
                QVERIFY(frmSwtContactLoad::instance());
                frmSwtContactLoad::instance()->cmdOpts[0]->click();
            }
            break;
        case Path::Delete:
            // The answer is queued before the command, because the question comes up while the
            // command runs.
            env.answers << vbYes;
            main.mnuEditDelete_Click();
            settle();
            QVERIFY(frmDelete::instance());
            // Calling the timer's handler directly runs its step at once, so the test does not
            // wait for the timer.
            frmDelete::instance()->Timer1_Timer();
            break;
        case Path::Close:
            // The form sits inside a surrounding window, and it is that parent which is closed.
            a.window->parentWidget()->close();
            break;
        case Path::LinkPrompt:
            // The project record opens a linked contact at once; the others ask first.
            if (record != Record::Project)
                whenModal<frmSwtContact>(waits, [](frmSwtContact* d) { d->cmdOpts[0]->click(); });
            QCOMPARE(a.linked->model()->rowCount(), 1);
            clickRow(a.linked, 0);
            // The window may go only after the prompt has been answered, so this keeps trying for
            // a while instead of looking once.
            QTRY_VERIFY(first.isNull() || !first->isVisible());
            break;
        }
        settle();
        QVERIFY2(first.isNull() || !first->isVisible(), "the first record is no longer shown");

        const QList<long> expected = path == Path::Delete ? QList<long>{} : QList<long>{1};
        QList<long> noteOwners, boxOwners;
        // Contacts and projects share the table Attach but use different owner columns;
        // consultants have tables of their own. The budget is a column of the project's row, so
        // its owner is read from ProjID.
        switch (record) {
        case Record::Contact:
            noteOwners = keys("SELECT fkContID AS K FROM Attach WHERE TextBody = ?", {kNote});
            boxOwners = keys("SELECT fkContID AS K FROM CPhone WHERE PhoneNum = ?", {kBox});
            break;
        case Record::Project:
            noteOwners = keys("SELECT fkProjID AS K FROM Attach WHERE TextBody = ?", {kNote});
            boxOwners = keys("SELECT ProjID AS K FROM Projects WHERE Budget = ?", {kBox});
            break;
        case Record::Consultant:
            noteOwners = keys("SELECT fkContID AS K FROM AttachConsult WHERE TextBody = ?", {kNote});
            boxOwners = keys("SELECT fkContID AS K FROM CPhoneConsult WHERE PhoneNum = ?", {kBox});
            break;
        }
        QCOMPARE(noteOwners, expected);
        QCOMPARE(boxOwners, expected);
        // Nothing of it under any other key, in any record's tables.
        QCOMPARE(keys("SELECT fkContID AS K FROM Attach WHERE TextBody = ? UNION ALL "
                      "SELECT fkContID AS K FROM AttachConsult WHERE TextBody = ?",
                      {kNote, kNote})
                     .size(),
                 expected.size());
    }

    // The switcher's list dropped by its arrow and closed without a pick (Escape), the
    // focus leaving the switcher's text (Tab, another window taking the activation and
    // giving it back): nothing is asked. A row picked from the list (clicked, or Enter
    // on it) asks; OK loads it.
    void switcherAsksOnlyForAPickedRow_data() {
        QTest::addColumn<Record>("record");
        QTest::addColumn<int>("leave");  // 0 list dropped and closed, 1 Tab, 2 window deactivated
        const QList<std::pair<const char*, Record>> records = {
            {"contact", Record::Contact}, {"project", Record::Project}, {"consultant", Record::Consultant}};
        // The position in this list is the number in the leave column: the test compares it with 0
        // and 1 and takes the rest as the window case.
        const char* leaves[] = {"list dropped and closed", "Tab", "window deactivated"};
        for (const auto& [rn, r] : records)
            for (int l = 0; l < 3; ++l) QTest::newRow(QString("%1, %2").arg(rn, leaves[l]).toUtf8()) << r << l;
    }
    void switcherAsksOnlyForAPickedRow() {
        QFETCH(Record, record);
        QFETCH(int, leave);
        TestEnv env;
        frmMain main;
        QVERIFY(showWithRecords(main, record));
        Shown a = openRecord(record, 1);
        QVERIFY(a.window && a.switcher && a.switcher->lineEdit());
        // Either prompt counts, whichever record is shown, so a prompt of the wrong kind is
        // noticed too.
        auto asked = [] { return frmSwtContactLoad::instance() || frmSwtProject::instance(); };

        if (leave == 0) {
            // Six pixels from the right edge lies on the drop-down arrow. A click further left
            // would go into the editable text and not drop the list.
            QTest::mouseClick(a.switcher, Qt::LeftButton, {}, QPoint(a.switcher->width() - 6, a.switcher->height() / 2));
            settle();
            QTRY_VERIFY(a.switcher->view()->isVisible());
            QVERIFY2(!asked(), "asked when the list dropped");
            QTest::keyClick(a.switcher->view(), Qt::Key_Escape);
            settle();
            QVERIFY(!a.switcher->view()->isVisible());
        } else {
            // Into the switcher's text; a key there reads its list (typing into the
            // project's does nothing else).
            QTest::mouseClick(a.switcher->lineEdit(), Qt::LeftButton, {}, QPoint(10, a.switcher->lineEdit()->height() / 2));
            settle();
            QVERIFY(a.switcher->lineEdit()->hasFocus());
            // Kept to show that the key changed nothing: after X in a project's switcher, or End
            // in the others, the same name must still be there.
            const QString shownName = a.switcher->currentText();
            if (record == Record::Project) QTest::keyClick(a.switcher->lineEdit(), Qt::Key_X);
            else QTest::keyClick(a.switcher->lineEdit(), Qt::Key_End);
            settle();
            QCOMPARE(a.switcher->currentText(), shownName);
            // More than one entry means that the list has been read. With an empty list there
            // would be nothing to ask about, and the checks below would prove little.
            QVERIFY(a.switcher->count() > 1);
            if (leave == 1) {
                QTest::keyClick(a.switcher->lineEdit(), Qt::Key_Tab);
                settle();
                QVERIFY(!a.switcher->lineEdit()->hasFocus());
            } else {
                QWidget elsewhere;  // another program's window
                elsewhere.show();
                elsewhere.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
                settle();
                // Checked here and again once the main window is active, since losing the
                // activation and getting it back are two separate chances to ask.
                QVERIFY2(!asked(), "asked when the window was left");
                elsewhere.hide();
                main.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&main));
                settle();
            }
        }
        QVERIFY2(!asked(), "asked without a pick");
        QVERIFY(env.boxes.isEmpty());

        // Clicked, or (after Tab) chosen with the keys.
        if (leave == 1) pickInSwitcherByKeys(a.switcher, 2);
        else pickInSwitcher(a.switcher, 2);
        // Shows that the checks above could have failed: the same switcher does ask once a row is
        // picked.
        QVERIFY(asked());
        if (record == Record::Project) frmSwtProject::instance()->cmdOpts[0]->click();
        else frmSwtContactLoad::instance()->cmdOpts[0]->click();
        settle();
        Shown b = shown(record);
        QVERIFY(b.window);
        // The window is held as a QWidget. dynamic_cast can cross from there to RecordWindow even
        // when that class is no QWidget itself.
        QCOMPARE(dynamic_cast<RecordWindow*>(b.window)->recordKey(), 2L);
        QVERIFY(env.boxes.isEmpty());
    }

    // A picked record that another program's lock keeps from being read is not loaded, and
    // the switcher names again the record the window shows.
    void switcherNamesTheShownRecordWhenAPickCannotBeRead_data() {
        QTest::addColumn<Record>("record");
        QTest::addColumn<QString>("name");
        QTest::newRow("contact") << Record::Contact << "Adams, Kim";
        QTest::newRow("project") << Record::Project << "Roof Repair";
        QTest::newRow("consultant") << Record::Consultant << "Cole, Max";
    }
    void switcherNamesTheShownRecordWhenAPickCannotBeRead() {
        QFETCH(Record, record);
        QFETCH(QString, name);
        TestEnv env;
        frmMain main;
        QVERIFY(showWithRecords(main, record));
        Shown a = openRecord(record, 1);
        QVERIFY(a.window && a.switcher);
        QCOMPARE(a.switcher->currentText(), name);
        pickInSwitcher(a.switcher, 2);
        // The prompt is already open before the lock is taken, so what fails is the read that OK
        // starts and not the pick.
        QPushButton* ok = record == Record::Project ? frmSwtProject::instance()->cmdOpts[0]
                                                    : frmSwtContactLoad::instance()->cmdOpts[0];
        const int before = dao::busyTimeout();
        // With the usual timeout the click would wait much longer on the lock before it failed.
        dao::setBusyTimeout(30);
        {
            // The lock lasts for this block only, and the timeout is restored after it. held() is
            // checked because without the lock record 2 would simply load.
            LockHolder lock(env.dbPath());
            QVERIFY(lock.held());
            ok->click();
            settle();
        }
        dao::setBusyTimeout(before);
        QCOMPARE(env.boxes.size(), 1);
        QVERIFY2(env.boxTexts().first().contains("The file is in use by another program."), qPrintable(env.boxTexts().first()));
        Shown b = shown(record);
        // The failed pick must leave the same window, the same key and the same name. The name is
        // the part that the pick could have changed already.
        QCOMPARE(b.window, a.window);
        QCOMPARE(dynamic_cast<RecordWindow*>(b.window)->recordKey(), 1L);
        QCOMPARE(b.switcher->currentText(), name);
    }

    // Tab leaves every typed-into text of a record for the next box, as in the dialogs:
    // a keyboard user is never kept in the note or the comments.
    void tabLeavesTheRecordsTexts_data() {
        QTest::addColumn<Record>("record");
        QTest::addColumn<QStringList>("expected");  // boxes the record shows at least
        QTest::newRow("contact") << Record::Contact << QStringList{"txtNewNote", "txtComments"};
        QTest::newRow("project") << Record::Project << QStringList{"txtNewNote", "txtComments"};
        QTest::newRow("consultant") << Record::Consultant << QStringList{"txtNewNote"};
    }
    void tabLeavesTheRecordsTexts() {
        QFETCH(Record, record);
        QFETCH(QStringList, expected);
        TestEnv env;
        frmMain main;
        QVERIFY(showWithRecords(main, record));
        Shown a = openRecord(record, 1);
        QVERIFY(a.window);
        QStringList tried;
        auto* tabs = a.window->findChild<QTabBar*>("tbsMain");
        // A window without this tab bar gets a single pass in which no tab is clicked.
        const int tabCount = tabs ? tabs->count() : 1;
        for (int tab = 0; tab < tabCount; ++tab) {
            if (tabs) {
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
                settle();
            }
            for (QPlainTextEdit* text : a.window->findChildren<QPlainTextEdit*>()) {
                // findChildren() returns the boxes of all tabs, so a hidden one is skipped and
                // gets its turn when its tab is shown. The object name marks a box as tried, so
                // one that is visible on several tabs is tested once.
                if (text->isReadOnly() || !text->isVisible() || !text->isEnabled() || tried.contains(text->objectName()))
                    continue;
                tried << text->objectName();
                text->setFocus(Qt::MouseFocusReason);
                settle();
                // Without this, a box that never took the focus would pass the check that Tab
                // leaves it.
                QVERIFY(text->hasFocus());
                QTest::keyClicks(text, "ab");
                QTest::keyClick(text, Qt::Key_Tab);
                settle();
                QVERIFY2(!text->hasFocus(), qPrintable(text->objectName() + " kept the focus"));
                // A second check, because a box could pass on the focus and still insert the tab
                // character.
                QVERIFY2(!text->toPlainText().contains('\t'), qPrintable(text->objectName() + " took a tab"));
            }
        }
        // The loop passes when it finds no box at all. These names make sure that the texts the
        // record is known to show were really tried.
        for (const QString& name : expected) QVERIFY2(tried.contains(name), qPrintable(name + " not shown"));
    }

    // A record window opened while another program holds the file cannot read its
    // record: it says so, and is not left open as if it had read it. Once the file is
    // free, a value typed into a record window is stored, and nothing is reported as a
    // table never opened.
    void recordUnreadUnderALockIsNotLeftOpen_data() {
        QTest::addColumn<Record>("record");
        QTest::newRow("contact") << Record::Contact;
        QTest::newRow("project") << Record::Project;
        QTest::newRow("consultant") << Record::Consultant;
    }
    void recordUnreadUnderALockIsNotLeftOpen() {
        QFETCH(Record, record);
        TestEnv env;
        frmMain main;
        QVERIFY(showWithRecords(main, record));
        dao::setBusyTimeout(200);
        {
            LockHolder lock(env.dbPath());
            QVERIFY(lock.held());
            (void)screens::openWithKey(recordWindow(record), 1);
            settle();
        }
        dao::setBusyTimeout(5000);
        QCOMPARE(env.boxes.size(), 1);
        Shown a = shown(record);
        // Two outcomes are accepted: no visible window, or one that shows the record as read. Only
        // the second needs the checks in this block.
        if (a.window && a.window->isVisible()) {
            // Left open, it shows the record read.
            auto* w = qobject_cast<RecordWindowBase*>(a.window);
            QVERIFY(w);
            QCOMPARE(w->boxText(record == Record::Project ? int(frmProjEntry::Name) : 1),
                     QString(record == Record::Contact ? "Adams, Kim" : record == Record::Project ? "Roof Repair" : "Cole, Max"));
            a.box->setFocus(Qt::MouseFocusReason);
            settle();
            QTest::keyClicks(a.box, kBox);
            // Moving the focus to the note makes the box lose it, and no save command is given:
            // leaving the box has to be enough to store the value under key 1.
            a.note->setFocus(Qt::TabFocusReason);
            settle();
            const QString stored = record == Record::Contact  ? "SELECT fkContID AS K FROM CPhone WHERE PhoneNum = ?"
                                   : record == Record::Project ? "SELECT ProjID AS K FROM Projects WHERE Budget = ?"
                                                               : "SELECT fkContID AS K FROM CPhoneConsult WHERE PhoneNum = ?";
            QCOMPARE(keys(stored, {kBox}), QList<long>{1});
            // The count still stands at the one message from the lock, so storing the value
            // reported nothing new.
            QCOMPARE(env.boxes.size(), 1);
        }
        QVERIFY2(!errorLog(env).contains(" 3420\""), qPrintable(errorLog(env)));
        // The record opens once the file is free.
        QVERIFY(screens::openWithKey(recordWindow(record), 1));
        settle();
        a = shown(record);
        QVERIFY(a.window && a.window->isVisible());
        QCOMPARE(dynamic_cast<RecordWindow*>(a.window)->recordKey(), 1L);
        QCOMPARE(env.boxes.size(), 1);
    }
};

VK_TEST_MAIN(TstRecordKeys)
#include "tst_recordkeys.moc"
