// Every save a user makes in a record window, made while another program holds the
// file: refused with a message naming the cause, then, once the file is free, stored
// exactly once by the user's next ordinary step (leaving the box again, closing the
// record, pressing the command again). A new save path is one more row.
#include <QCalendarWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QRegularExpression>
#include <QtTest>
#include <optional>

#include "consultants/frmConsultantEntry.h"
#include "contacts/lists/clsNameDetail.h"
#include "contacts/lists/clsRelatePick.h"
#include "contacts/lists/clsSetting.h"
#include "contacts/record/frmContEntry.h"
#include "dbquery.h"
#include "foundation/locks.h"
#include "fullvfs.h"
#include "lockholder.h"
#include "projects/frmProjEntry.h"
#include "shelltest.h"
#include "vktest.h"
#include "settle.h"

using namespace modGeneral;

namespace {

// Test data columns carry these enums as int, and the tests cast them back with Record(record),
// How(how) and Next(next).
enum class Record { Contact, Project, Consultant };
// How the value is given: typed into a box, picked from the box's own list or calendar,
// typed as a quick note or call and added, or typed as the record's comments.
enum class How { Type, Pick, PickDate, Note, Call, Comments };
// The user's next step once the file is free.
enum class Next { Leave, Close, Again };

// A message with the cause on a line of its own.
bool namesTheLock(const QString& text) {
    // Splitting on either line ending and comparing whole lines means the cause must stand alone:
    // "Not saved.\r\nThe file is in use by another program." passes, while the same words inside a
    // longer line fail.
    return text.split(QRegularExpression("\r?\n")).contains("The file is in use by another program.");
}

// The record under test has key 1, which the tests open and count by; its counterpart for the
// relation dialogs has key 2. The Lookup rows supply the texts that the pick paths click, so a
// pick row added to savePaths() needs its text here too.
void seed(Record r) {
    exec("INSERT INTO Lookup (ItemID, Description) VALUES ('TITLE', 'Manager')");
    exec("INSERT INTO Lookup (ItemID, Description) VALUES ('PSTAT', 'Active')");
    exec("INSERT INTO Lookup (ItemID, Description) VALUES ('PTYPE', 'Repair')");
    switch (r) {
    case Record::Contact:
        exec("INSERT INTO Contacts (ContID, CTYPE, Setting, ShownName, FullName, FName, LName) VALUES (1, 'I', "
             "'Default', 'Berg, Anna', 'Anna Berg', 'Anna', 'Berg')");
        // This phone makes the starting count for CPhone 1 instead of 0, so a stored work phone
        // must bring it to 2 without replacing the home number.
        exec("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (1, 'Home', '555 0101')");
        exec("INSERT INTO Projects (ProjID, PName, Setting) VALUES (2, 'Annex', 'Default')");
        break;
    case Record::Project:
        exec("INSERT INTO Projects (ProjID, PName, Setting) VALUES (1, 'Roof Repair', 'Default')");
        // The related-contact test clicks "Lee, Ann" and then expects key 2 in the link table, so
        // name and key must stay in step with that row.
        exec("INSERT INTO Contacts (ContID, CTYPE, Setting, ShownName, FullName) VALUES (2, 'I', 'Default', "
             "'Lee, Ann', 'Ann Lee')");
        break;
    case Record::Consultant:
        exec("INSERT INTO Consultants (ContID, Setting, ShownName, FullName, FName, LName) VALUES (1, 'Default', "
             "'Cole, Max', 'Max Cole', 'Max', 'Cole')");
        exec("INSERT INTO CPhoneConsult (fkContID, fkLookup, PhoneNum) VALUES (1, 'Home', '555 0101')");
        break;
    }
}

// The parts of the open record a user works with.
struct Shown {
    // Stays null when the record's window isn't open; callers test this before using the other
    // members.
    RecordWindowBase* window = nullptr;
    // Both functions take the window's own control index, and the two numberings differ: the job
    // title is picked with green button 2 but shown in box 4.
    std::function<QWidget*(int)> box;
    std::function<QPushButton*(int)> green;
    QWidget* elsewhere = nullptr;  // where a click leaves a box
    QPlainTextEdit* note = nullptr;
    QPushButton* addNote = nullptr;
    QRadioButton* call = nullptr;
    // This and the tab bar are null for a consultant, so savePaths() must not hold a consultant
    // row with How::Comments.
    QPlainTextEdit* comments = nullptr;
    QTabBar* tabs = nullptr;
};

// Looks the window up through its instance() at each call, so it must run after the record is
// opened. The result holds plain pointers into that window and is good only while the window
// lives; ask again after a step that may have closed it.
Shown shown(Record r) {
    Shown s;
    if (r == Record::Contact) {
        frmContEntry* f = frmContEntry::instance();
        if (!f) return s;
        // The values are matched to Shown's members by position, so a member added or moved there
        // must be added or moved in all three of these lists.
        s = {f, [f](int i) -> QWidget* { return f->Text1[i]; }, [f](int i) { return f->picPop[i]; }, f->Text1[9],
             f->txtNewNote, f->cmdHist, f->optNType[1], f->txtComments, f->tbsMain};
    } else if (r == Record::Project) {
        frmProjEntry* f = frmProjEntry::instance();
        if (!f) return s;
        // For a project the click that leaves a box goes to the new-note box, so that one widget
        // serves as both `elsewhere` and `note`.
        s = {f, [f](int i) -> QWidget* { return f->Text1[i]; }, [f](int i) { return f->picPop[i]; }, f->txtNewNote,
             f->txtNewNote, f->cmdHist, f->optNType[1], f->txtComments, f->tbsMain};
    } else {
        frmConsultantEntry* f = frmConsultantEntry::instance();
        if (!f) return s;
        s = {f, [f](int i) -> QWidget* { return f->Text1[i]; }, [f](int i) { return f->picPop[i]; }, f->Text1[9],
             f->txtNewNote, f->cmdHist, f->optNType[1], nullptr, nullptr};
    }
    return s;
}

// The default point is just inside the top left corner, enough for boxes and buttons; rows, days
// and tabs need a point of their own. Settling here lets callers check the outcome straight after
// the click.
void click(QWidget* w, QPoint at = QPoint(5, 5)) {
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    settle();
}

// The tab's own rectangle has to be used, since the default point of click() would land near the
// bar's left end whichever tab was meant.
void clickTab(QTabBar* tabs, int index) { click(tabs, tabs->tabRect(index).center()); }

// Clicks the row of `list` showing `text`.
bool clickListRow(QListWidget* list, const QString& text) {
    const auto hits = list->findItems(text, Qt::MatchExactly);
    // A missing text or a list that didn't open gives false, which the callers turn into a test
    // failure instead of clicking at nothing.
    if (hits.isEmpty() || !list->isVisible()) return false;
    // Scrolling comes first because the item's rectangle depends on the scroll position. That
    // rectangle is in viewport coordinates, so the click goes to the viewport and not to the list.
    list->scrollToItem(hits.first());
    click(list->viewport(), list->visualItemRect(hits.first()).center());
    return true;
}

// Clicks day `day` of the month the calendar shows.
bool clickDay(QCalendarWidget* cal, int day) {
    // QCalendarWidget has no call for clicking a date, so the day is found in the table view it
    // builds inside itself.
    auto* view = cal->findChild<QTableView*>();
    if (!view || !cal->isVisible()) return false;
    QAbstractItemModel* m = view->model();
    // Row 0 of the calendar's model holds the weekday names, so the search for a day number starts
    // at row 1.
    for (int row = 1; row < m->rowCount(); ++row)
        for (int col = 0; col < m->columnCount(); ++col) {
            const QModelIndex i = m->index(row, col);
            // Day 15 is never a day of the month before or after.
            if (m->data(i).toInt() != day) continue;
            // The first cell with the number wins. Days near either end of a month can appear
            // twice in the grid, as the neighbouring months fill it up, so a caller should pass a
            // day from the middle.
            click(view->viewport(), view->visualRect(i).center());
            return true;
        }
    return false;
}

// Every save path of the record windows: the record, how the value is given, the profile
// box (or the green button of a pick), the value typed or picked ("15" for a date: the
// 15th), and where it is stored: the table, the column holding the record's key, the
// column and the value as stored, and whether it is a row of its own.
struct SavePath {
    // Becomes the first part of the test row's name; addSavePath() adds the variant, as in
    // "contact company, closed".
    QString name;
    Record record;
    How how;
    // Means a text box for How::Type and a green button for the two picks. Notes, calls and
    // comments have no use for it and pass 0.
    int box;
    // `value` is what the user enters and `stored` what the query looks for; they differ for dates
    // ("15" against "2026-03-15") and for calls (the text against "C").
    QString value, table, owner, column, stored;
    // True when the save inserts a row, so the count for the owner must grow by one; false when it
    // updates the record's own row and the count must stay as it was.
    bool adds;
};

// Builds the one table that both data-driven save tests run through, so a path added here is
// tested for leaving or repeating, for closing, and for a locked file and a full disk.
QList<SavePath> savePaths() {
    const Record C = Record::Contact, P = Record::Project, K = Record::Consultant;
    // The month must agree with the one give() turns the calendar to: there the 15th is clicked in
    // March 2026, here the same date is expected in the file.
    const QString d15 = QDate(2026, 3, 15).toString(Qt::ISODate);
    struct Box {
        const char* name;
        int box;
        const char* value;
        const char* table;
        const char* column;
        bool adds;
    };
    // The numbers index the window's Text1. Box 9 can't be a row here while shown() uses it as
    // `elsewhere`, because clicking a box doesn't leave it.
    const Box contactBoxes[] = {
        {"company", 3, "Acme Pty Ltd", "Contacts", "CompName", false},
        {"job title", 4, "Buyer", "Contacts", "JobTitle", false},
        {"Home address", 5, "1 Main Street", "CAddress", "Street", true},
        {"Work address", 6, "2 Main Street", "CAddress", "Street", true},
        {"Bill To address", 7, "3 Main Street", "CAddress", "Street", true},
        {"Ship To address", 8, "4 Main Street", "CAddress", "Street", true},
        {"Work phone", 10, "555 0110", "CPhone", "PhoneNum", true},
        {"Mobile", 11, "555 0111", "CPhone", "PhoneNum", true},
        {"Other phone", 12, "555 0112", "CPhone", "PhoneNum", true},
        {"Fax", 13, "555 0113", "CPhone", "PhoneNum", true},
        {"Skype", 18, "555 0118", "CPhone", "PhoneNum", true},
        {"Personal e-mail", 14, "anna@home.example", "CEMail", "Email", true},
        {"Work e-mail", 15, "anna@work.example", "CEMail", "Email", true},
        {"Other e-mail", 16, "anna@other.example", "CEMail", "Email", true},
    };
    // Same box numbers as for a contact, but the child rows go to the consultant's own tables, so
    // a save that reached the contact tables would be caught.
    const Box consultantBoxes[] = {
        {"company", 3, "Cole & Co", "Consultants", "CompName", false},
        {"job title", 4, "Surveyor", "Consultants", "JobTitle", false},
        {"Home address", 5, "1 Main Street", "CAddressConsult", "Street", true},
        {"Work address", 6, "2 Main Street", "CAddressConsult", "Street", true},
        {"Bill To address", 7, "3 Main Street", "CAddressConsult", "Street", true},
        {"Ship To address", 8, "4 Main Street", "CAddressConsult", "Street", true},
        {"Work phone", 10, "555 0110", "CPhoneConsult", "PhoneNum", true},
        {"Mobile", 11, "555 0111", "CPhoneConsult", "PhoneNum", true},
        {"Other phone", 12, "555 0112", "CPhoneConsult", "PhoneNum", true},
        {"Fax", 13, "555 0113", "CPhoneConsult", "PhoneNum", true},
        {"Skype", 18, "555 0118", "CPhoneConsult", "PhoneNum", true},
        {"Personal e-mail", 14, "max@home.example", "CEMailConsult", "Email", true},
        {"Work e-mail", 15, "max@work.example", "CEMailConsult", "Email", true},
        {"Other e-mail", 16, "max@other.example", "CEMailConsult", "Email", true},
    };
    QList<SavePath> out;
    // `adds` also picks the key column: a child table refers to the record by fkContID, while the
    // record's own row has ContID. What is typed is expected back unchanged, so b.value fills both
    // `value` and `stored`.
    for (const Box& b : contactBoxes)
        out.append({QString("contact ") + b.name, C, How::Type, b.box, b.value, b.table, b.adds ? "fkContID" : "ContID",
                    b.column, b.value, b.adds});
    for (const Box& b : consultantBoxes)
        out.append({QString("consultant ") + b.name, K, How::Type, b.box, b.value, b.table,
                    b.adds ? "fkContID" : "ContID", b.column, b.value, b.adds});
    // Here 2 is the green button that opens the job title list; shownValue() reads the result from
    // text box 4.
    out.append({"contact job title picked", C, How::Pick, 2, "Manager", "Contacts", "ContID", "JobTitle", "Manager", false});
    out.append({"consultant job title picked", K, How::Pick, 2, "Manager", "Consultants", "ContID", "JobTitle", "Manager",
                false});
    out.append({"project budget", P, How::Type, int(frmProjEntry::Budget), "1200", "Projects", "ProjID", "Budget", "1200",
                false});
    // For a project's four picks the box is green button 0 to 3: status, type, start and end. The
    // tests translate it into the matching text box, so a fifth pick needs a branch in each of
    // those choices.
    out.append({"project status picked", P, How::Pick, 0, "Active", "Projects", "ProjID", "Status", "Active", false});
    out.append({"project type picked", P, How::Pick, 1, "Repair", "Projects", "ProjID", "PrjType", "Repair", false});
    out.append({"project start picked", P, How::PickDate, 2, "15", "Projects", "ProjID", "StartDate", d15, false});
    out.append({"project end picked", P, How::PickDate, 3, "15", "Projects", "ProjID", "EndDate", d15, false});
    out.append({"contact note", C, How::Note, 0, "Rang about the roof", "Attach", "fkContID", "TextBody",
                "Rang about the roof", true});
    // A call is looked up by its kind instead of its text, which shows that the choice made with
    // the radio button reached the file as well.
    out.append({"contact call", C, How::Call, 0, "Called back", "Attach", "fkContID", "NType", "C", true});
    out.append({"project note", P, How::Note, 0, "Gutters next", "Attach", "fkProjID", "TextBody", "Gutters next", true});
    out.append({"project call", P, How::Call, 0, "Called the roofer", "Attach", "fkProjID", "NType", "C", true});
    out.append({"consultant note", K, How::Note, 0, "Sent the plans", "AttachConsult", "fkContID", "TextBody",
                "Sent the plans", true});
    out.append({"consultant call", K, How::Call, 0, "Rang Max", "AttachConsult", "fkContID", "NType", "C", true});
    // seed() puts in no comments, so the first save has to insert the row and `adds` is true.
    out.append({"contact comments", C, How::Comments, 0, "Prefers mornings", "CComments", "fkContID", "Comments",
                "Prefers mornings", true});
    out.append({"project comments", P, How::Comments, 0, "Scaffold first", "PComments", "fkProjID", "Comments",
                "Scaffold first", true});
    return out;
}

// Names, types and order must match the values addSavePath() streams and the names the tests
// fetch, as Qt Test checks them only at run time. Columns of a single test are added after this
// call.
void addSaveColumns() {
    QTest::addColumn<int>("record");
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("adds");
}

// Returns the row still open, so that the caller can stream the values of its extra columns, such
// as `next`, or `fullDisk` and `home`.
QTestData& addSavePath(const SavePath& p, const QString& variant) {
    return QTest::newRow(qPrintable(p.name + ", " + variant))
           << int(p.record) << int(p.how) << p.box << p.value << p.table << p.owner << p.column << p.stored << p.adds;
}

// The value as the file holds it.
QVariant storedValue(const QString& column, const QString& stored) {
    // Columns whose name ends in "Date" are compared as dates: "2026-03-15" becomes QDate(2026, 3,
    // 15) before it is bound to the query. Other values are bound as text.
    return column.endsWith("Date") ? QVariant(QDate::fromString(stored, Qt::ISODate)) : QVariant(stored);
}

// What the window shows of the value given.
QString shownValue(Record r, How h, int box) {
    // Fetched anew because the window may have closed since the last look; an empty text is
    // returned then.
    const Shown s = shown(r);
    if (!s.window) return QString();
    switch (h) {
    case How::Note:
    // The suffix puts the radio button's state into the compared text: "Called back (call)" turns
    // into "Called back" if the window drops the choice, and the comparison fails.
    case How::Call: return s.note->toPlainText() + (s.call->isChecked() ? " (call)" : "");
    case How::Comments: return s.comments->toPlainText();
    default: break;
    }
    // A project pick arrives with its green button's number, which has to be turned into the text
    // box it fills: 0 status, 1 type, 2 start, 3 end. A typed value already has its text box's
    // number.
    if (r == Record::Project && h != How::Type)
        box = box == 0 ? frmProjEntry::Status : box == 1 ? frmProjEntry::PrjType : box == 2 ? frmProjEntry::StartDate
                                                                                           : frmProjEntry::EndDate;
    else if (h == How::Pick) box = 4;
    return s.window->boxText(box);
}

// Gives `value` as the user does (typed into its box, a note or call typed, the comments
// typed); returns the step that stores it (leaving the box, adding the note, clicking
// the other tab, or the pick itself).
std::function<void()> give(Record r, How h, int box, const QString& value) {
    // Copied into the returned steps, so they work after give() has returned, but only as long as
    // this window is open.
    const Shown s = shown(r);
    switch (h) {
    case How::Type:
        // The click gives the box the focus; the value then stays pending until the returned step
        // moves the focus to `elsewhere`.
        click(s.box(box));
        QTest::keyClicks(s.box(box), value);
        return [s] { click(s.elsewhere); };
    case How::Pick:
    case How::PickDate:
        // A pick does nothing until the step is called, since choosing the row or day is itself
        // the save. The tests can therefore run all of it while the file is held.
        return [s, r, h, box, value] {
            click(s.green(box));
            if (h == How::Pick) {
                QListWidget* list = r == Record::Contact      ? frmContEntry::instance()->lstJobTitle
                                    : r == Record::Consultant ? frmConsultantEntry::instance()->lstJobTitle
                                    : box == 0                ? frmProjEntry::instance()->lstStatus
                                                              : frmProjEntry::instance()->lstPrjType;
                // QVERIFY inside this function returns from the function alone, not from the test.
                // Callers have to look at QTest::currentTestFailed() after running the step.
                QVERIFY(clickListRow(list, value));
            } else {
                QCalendarWidget* cal = box == 2 ? frmProjEntry::instance()->mnvStart : frmProjEntry::instance()->mnvEnd;
                // Selecting the 1st brings up March 2026 whatever today's date is, and makes the
                // click on the 15th a real change of date.
                cal->setSelectedDate(QDate(2026, 3, 1));
                QVERIFY(clickDay(cal, value.toInt()));
            }
        };
    case How::Note:
    case How::Call:
        // The kind is chosen before typing, as the returned step merely presses the button that
        // adds the entry.
        if (h == How::Call) click(s.call);
        click(s.note);
        QTest::keyClicks(s.note, value);
        return [s] { click(s.addNote); };
    case How::Comments:
        // The comments box is on the second tab, which must be in front before it can be clicked;
        // going back to the first tab is what saves the text.
        clickTab(s.tabs, 1);
        click(s.comments);
        QTest::keyClicks(s.comments, value);
        return [s] { clickTab(s.tabs, 0); };
    }
    // Reached only with a value outside the enum, as each of its cases returns above.
    return {};
}

}  // namespace

// Qt Test runs the private slots: a slot ending in _data fills the rows for the test of the same
// name, while init() and cleanup() surround each row.
class TstSavesUnderLock : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { fullvfs::install(); }
    void init() { resetGlobals(); }
    // Runs after a failed row too, when the test left early. Forms left open and the short wait
    // set by a test would otherwise carry over into the next row.
    void cleanup() {
        UnloadAllForms();
        settle();
        dao::setBusyTimeout(5000);
    }

    void everySaveUnderALock_data() {
        addSaveColumns();
        QTest::addColumn<int>("next");
        for (const SavePath& p : savePaths()) {
            // Notes, calls and comments are saved by a button or a tab, so the user's next step is
            // to press it again; typed and picked values are saved by leaving their box again.
            const bool command = p.how == How::Note || p.how == How::Call || p.how == How::Comments;
            const Next first = command ? Next::Again : Next::Leave;
            const char* firstName = p.how == How::Comments ? "tab clicked again" : command ? "added again" : "left again";
            // Two rows for each path, for example "contact company, left again" and "contact
            // company, closed".
            for (Next step : {first, Next::Close})
                addSavePath(p, step == first ? firstName : "closed") << int(step);
        }
    }

    void everySaveUnderALock() {
        QFETCH(int, record);
        QFETCH(int, how);
        QFETCH(int, box);
        QFETCH(QString, value);
        QFETCH(int, next);
        QFETCH(QString, table);
        QFETCH(QString, owner);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(bool, adds);
        const auto r = Record(record);
        const auto h = How(how);
        const auto n = Next(next);
        // Comes before seed(), which writes to the database, and before the main window, which is
        // destroyed first as the later local.
        TestEnv env;
        seed(r);
        frmMain main;
        main.resize(1280, 900);
        main.show();
        main.activateWindow();
        // Saving on leaving a box depends on focus changes, which need an active window.
        QVERIFY(QTest::qWaitForWindowActive(&main));
        const screens::Window w = r == Record::Contact ? screens::kContactRecord
                                  : r == Record::Project ? screens::kProjectRecord
                                                         : screens::kConsultantRecord;
        QVERIFY(screens::openWithKey(w, 1));
        settle();
        Shown s = shown(r);
        QVERIFY(s.window);
        // Limited to the record with key 1, so the row seeded with key 2 doesn't enter the counts.
        const QString rows = "SELECT * FROM " + table + " WHERE " + owner + " = 1";
        const int before = count(rows);
        const QString stores = rows + " AND " + column + " = ?";
        const QVariant storedAs = storedValue(column, stored);
        // Shows that the value isn't in the file beforehand; without this, the final count of 1
        // could come from the seed.
        QCOMPARE(count(stores, {storedAs}), 0);

        // The value given; `save` is the step that stores it.
        QWidget* typed = h == How::Type ? s.box(box) : nullptr;
        // Typing happens with the file still free, so a refusal seen later comes from the save
        // step and not from entering the value.
        const std::function<void()> save = give(r, h, box, value);
        if (QTest::currentTestFailed()) return;

        dao::setBusyTimeout(30);  // a refusal is what is checked, not the length of the wait
        {
            // Lives in a block of its own, so that the file is released at the closing brace, also
            // when a failed check returns early.
            LockHolder lock(env.dbPath());
            // Without a lock really held the save would go through and the checks on refusal would
            // test nothing.
            QVERIFY(lock.held());
            save();
            if (QTest::currentTestFailed()) return;
        }
        // Refused, with its cause, and nothing stored.
        QVERIFY2(!env.boxes.isEmpty(), "a refused save says so");
        // Each message must name the cause, so a second, vaguer one after the first also fails the
        // test.
        for (const QString& text : env.boxTexts())
            QVERIFY2(namesTheLock(text), qPrintable(text));
        QCOMPARE(count(rows), before);
        // Still shown.
        switch (h) {
        case How::Type: QCOMPARE(shown(r).window->boxText(box), value); break;
        case How::Note:
        case How::Call:
            QCOMPARE(s.note->toPlainText(), value);
            QCOMPARE(s.call->isChecked(), h == How::Call);
            break;
        case How::Comments: QCOMPARE(s.comments->toPlainText(), value); break;
        // Nothing is compared for picks here; what counts for them is that the next step still
        // stores the picked value.
        default: break;
        }
        // Marks where the refusal's messages end, so that the later check looks just at what came
        // after the file was free.
        const int boxesShown = env.boxes.size();

        // The user's next step, with the file free again.
        switch (n) {
        case Next::Leave:
            // Enters the box again and then leaves it. For a pick this is the text box the pick
            // fills, not the green button: box 4 for a job title, or the project box belonging to
            // the button's number.
            click(h == How::Type ? typed : s.box(r == Record::Project ? (box == 0   ? frmProjEntry::Status
                                                                          : box == 1 ? frmProjEntry::PrjType
                                                                          : box == 2 ? frmProjEntry::StartDate
                                                                                     : frmProjEntry::EndDate)
                                                                      : 4));
            click(s.elsewhere);
            break;
        // Repeats the command without typing anything, so it can store the value only if the
        // window kept it after the refusal.
        case Next::Again: save(); break;
        // Nothing to do here, because the close that follows for each variant is the step under
        // test.
        case Next::Close: break;
        }
        // Closing afterwards stores nothing more.
        s.window->close();
        settle();
        // With the file free, neither the next step nor the close may show a message.
        QCOMPARE(env.boxTexts().mid(boxesShown), QStringList());
        // One match proves the value was stored and not stored twice. The count below also catches
        // stray rows with other values: a work phone takes CPhone from 1 to 2, a company leaves
        // Contacts at 1.
        QCOMPARE(count(stores, {storedAs}), 1);
        QCOMPARE(count(rows), before + (adds ? 1 : 0));
        // The space before and the quote after the number keep a longer number with the same
        // digits from matching.
        QVERIFY2(!errorLog(env).contains(" 3021\""), qPrintable(errorLog(env)));
    }

    // Closing a record while its save is refused (another program holding the file, or a
    // full disk), by its close button or by View > Home: the save says why and asks
    // "Save the <record> you typed?". Cancel, or Yes refused again, keeps the window with
    // what was given and stops the command; once the file takes writes again, the close
    // stores it, asking nothing.
    void closeRefusedKeepsWhatWasGiven_data() {
        // The two bools come after the shared columns, in the order in which the rows below stream
        // them.
        addSaveColumns();
        QTest::addColumn<bool>("fullDisk");
        QTest::addColumn<bool>("home");  // View > Home (Ctrl+H) instead of the close button
        for (const SavePath& p : savePaths()) {
            addSavePath(p, "locked, close button") << false << false;
            addSavePath(p, "disk full, Ctrl+H") << true << true;
        }
        // The remaining mix, a locked file with the menu shortcut, is run for typed rows of box 3
        // alone, such as the contact's company, and not for each path.
        for (const SavePath& p : savePaths())
            if (p.how == How::Type && p.box == 3) addSavePath(p, "locked, Ctrl+H") << false << true;
    }
    void closeRefusedKeepsWhatWasGiven() {
        QFETCH(int, record);
        QFETCH(int, how);
        QFETCH(int, box);
        QFETCH(QString, value);
        QFETCH(QString, table);
        QFETCH(QString, owner);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(bool, adds);
        QFETCH(bool, fullDisk);
        QFETCH(bool, home);
        const auto r = Record(record);
        const auto h = How(how);
        TestEnv env;
        seed(r);
        frmMain main;
        main.resize(1280, 900);
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QVERIFY(screens::openWithKey(r == Record::Contact   ? screens::kContactRecord
                                     : r == Record::Project ? screens::kProjectRecord
                                                            : screens::kConsultantRecord,
                                     1));
        settle();
        // Turns null by itself if closing deletes the window, so the checks after a close can test
        // it without touching a dead object.
        const QPointer<RecordWindowBase> window = shown(r).window;
        QVERIFY(window);
        const QString rows = "SELECT * FROM " + table + " WHERE " + owner + " = 1";
        const int before = count(rows);
        const QString stores = rows + " AND " + column + " = ?";

        const std::function<void()> save = give(r, h, box, value);
        if (QTest::currentTestFailed()) return;
        const QString question = QString("Save the %1 you typed?")
                                     .arg(r == Record::Contact ? "contact" : r == Record::Project ? "project" : "consultant");
        int answer = vbCancel;
        // Takes over the message boxes, so it has to record each one in env.boxes itself for the
        // checks below. The question gets `answer`, read through a reference and so changeable
        // between closes; other boxes get their first button.
        seams::setMsgBoxHandler([&](const MsgBoxRequest& q) {
            env.boxes << q;
            return q.buttons() == vbYesNoCancel ? answer : firstButton(q.style);
        });
        // Reads window->parentWidget() for the close button, so it must be called while the window
        // still exists.
        const auto closeIt = [&] {
            if (home) {
                QTest::keyClick(&main, Qt::Key_H, Qt::ControlModifier);
            } else if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
                // Inside the main window the record sits in an MDI frame, and the user's close
                // button belongs to that frame; closing the frame takes the same way.
                sub->close();
            } else {
                window->close();
            }
            settle();
        };

        dao::setBusyTimeout(30);  // a refusal is what is checked, not the length of the wait
        {
            // Only one of the two obstacles is created for a row, yet both must outlive the branch
            // that creates them; optional allows that and ends whichever exists at the end of the
            // block.
            std::optional<LockHolder> lock;
            std::optional<FullDisk> full;
            if (fullDisk) {
                full.emplace();
            } else {
                lock.emplace(env.dbPath());
                QVERIFY(lock->held());
            }
            // A pick is stored as it is made: refused first.
            if (h == How::Pick || h == How::PickDate) save();
            if (QTest::currentTestFailed()) return;
            // After a refused pick this is simply what the window shows, whether or not that is
            // the picked value. The loop then requires closing to leave it unchanged.
            const QString shownBefore = shownValue(r, h, box);
            if (h == How::Type) QCOMPARE(shownBefore, value);
            // Both answers are tried on the same window, one after the other, so the Yes also
            // shows that the earlier Cancel lost nothing.
            for (int a : {vbCancel, vbYes}) {
                answer = a;
                const int said = env.boxes.size();
                closeIt();
                const QStringList texts = env.boxTexts().mid(said);
                // The window is tested before isVisible() is called, so a window deleted by
                // mistake fails the check and doesn't crash the test.
                QVERIFY2(window && window->isVisible(), a == vbCancel ? "Cancel" : "Yes refused again");
                QCOMPARE(shownValue(r, h, box), shownBefore);
                // Why, then the question; Yes tries again and says why again.
                QCOMPARE(texts.count(question), 1);
                QCOMPARE(texts.indexOf(question), 1);
                // Cancel gives two texts: cause, question. Yes gives three: cause, question, cause
                // again. So the causes to check are at 0, and for Yes at 2 as well.
                QCOMPARE(texts.size(), a == vbYes ? 3 : 2);
                for (const QString& text : a == vbYes ? QStringList{texts[0], texts[2]} : QStringList{texts[0]})
                    QVERIFY2(fullDisk ? text.split('\n').contains("The disk is full.") : namesTheLock(text),
                             qPrintable(text));
            }
        }
        // Counted once the obstacle is gone: neither the two closes nor a refused pick may have
        // left a row behind.
        QCOMPARE(count(rows), before);

        // The file free again: the close stores it, asking nothing.
        const int said = env.boxes.size();
        // `answer` is still Yes here, so a question that did appear would be accepted; the check
        // on the messages is what shows that none was asked.
        closeIt();
        QCOMPARE(env.boxTexts().mid(said), QStringList());
        // Closing may delete the window or just hide it; both count as closed.
        QVERIFY(!window || !window->isVisible());
        QCOMPARE(count(stores, {storedValue(column, stored)}), 1);
        QCOMPARE(count(rows), before + (adds ? 1 : 0));
    }

    // No to the question closes the window and drops what the file refused, by the user's word.
    void closeRefusedDroppedOnNo() {
        TestEnv env;
        seed(Record::Contact);
        frmMain main;
        main.resize(1280, 900);
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QVERIFY(screens::openWithKey(screens::kContactRecord, 1));
        settle();
        const QPointer<RecordWindowBase> window = shown(Record::Contact).window;
        QVERIFY(window);
        (void)give(Record::Contact, How::Type, 3, "Acme Pty Ltd");
        // Used up in order: OK for the message with the cause, then No for the question. A further
        // message in between would shift the answers, and the count of two below would show it.
        env.answers << vbOK << vbNo;
        dao::setBusyTimeout(30);
        {
            LockHolder lock(env.dbPath());
            QVERIFY(lock.held());
            window->close();
            settle();
        }
        QCOMPARE(env.boxTexts().size(), 2);
        QCOMPARE(env.boxTexts().last(), QString("Save the contact you typed?"));
        QVERIFY(!window || !window->isVisible());
        // Looked up after the lock has gone, so 0 means the text was dropped and not that it was
        // still waiting for the file.
        QCOMPARE(count("SELECT * FROM Contacts WHERE CompName = 'Acme Pty Ltd'"), 0);
    }

    // The record's own small dialogs: OK under the lock is refused with its cause and the
    // dialog keeps what was given; OK again once the file is free stores it once.
    void everyDialogSaveUnderALock_data() {
        QTest::addColumn<int>("record");
        // Selects the branch below that opens the dialog and fills it in; a project has no row for
        // 0, the name dialog.
        QTest::addColumn<int>("dialog");  // 0 name, 1 visibility, 2 related project
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("adds");
        const int C = int(Record::Contact), P = int(Record::Project), K = int(Record::Consultant);
        QTest::newRow("contact name") << C << 0 << "Contacts" << "ContID" << "FName" << "Anne" << false;
        QTest::newRow("consultant name") << K << 0 << "Consultants" << "ContID" << "FName" << "Anne" << false;
        QTest::newRow("contact visibility") << C << 1 << "Contacts" << "ContID" << "Setting" << "Hidden" << false;
        QTest::newRow("consultant visibility") << K << 1 << "Consultants" << "ContID" << "Setting" << "Hidden" << false;
        QTest::newRow("project visibility") << P << 1 << "Projects" << "ProjID" << "Setting" << "Hidden" << false;
        // The link table is read from either side: the open record's key is the owner and the
        // stored "2" is the key of the counterpart from seed(), so the two column names swap in
        // the next row.
        QTest::newRow("contact related project") << C << 2 << "RelateProject" << "fkContID" << "fkProjID" << "2" << true;
        QTest::newRow("project related contact") << P << 2 << "RelateProject" << "fkProjID" << "fkContID" << "2" << true;
    }
    void everyDialogSaveUnderALock() {
        QFETCH(int, record);
        QFETCH(int, dialog);
        QFETCH(QString, table);
        QFETCH(QString, owner);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(bool, adds);
        const auto r = Record(record);
        TestEnv env;
        seed(r);
        frmMain main;
        main.resize(1280, 900);
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QVERIFY(screens::openWithKey(r == Record::Contact   ? screens::kContactRecord
                                     : r == Record::Project ? screens::kProjectRecord
                                                            : screens::kConsultantRecord,
                                     1));
        settle();
        Shown s = shown(r);
        QVERIFY(s.window);
        const QString rows = "SELECT * FROM " + table + " WHERE " + owner + " = 1";
        const int before = count(rows);
        const QString stores = rows + " AND " + column + " = ?";

        // Each branch sets these two, and the steps after it are the same for all dialogs: press
        // OK, then check that the dialog still shows what was given.
        QPushButton* ok = nullptr;
        std::function<void()> stillShown;
        if (dialog == 0) {
            click(s.green(0));
            auto* d = main.findChild<clsNameDetail*>();
            QVERIFY(d && d->isVisible());
            // Typing replaces the selected text; without the selection "Anne" would be added to
            // the seeded first name.
            d->Text1[0]->selectAll();
            QTest::keyClicks(d->Text1[0], stored);
            ok = d->cmdOpts[0];
            stillShown = [d, stored] {
                QVERIFY(d->isVisible());
                QCOMPARE(d->Text1[0]->text(), stored);
            };
        } else if (dialog == 1) {
            // The visibility button has a different number in the project window than in the other
            // two.
            click(s.green(r == Record::Project ? 4 : 7));
            auto* d = main.findChild<clsSetting*>();
            QVERIFY(d && d->isVisible());
            click(d->optSet[0]);
            ok = d->cmdOpts[0];
            stillShown = [d] {
                QVERIFY(d->isVisible());
                QVERIFY(d->optSet[0]->isChecked());
            };
        } else {
            // Contact and project each have their own button for relations. There is no consultant
            // row for this dialog, so the else part can take the record to be a contact.
            click(r == Record::Project ? frmProjEntry::instance()->cmdRelCon : frmContEntry::instance()->cmdRelProj);
            auto* d = main.findChild<clsRelatePick*>();
            QVERIFY(d && d->isVisible());
            auto* list = d->findChild<QListWidget*>();
            QVERIFY(list);
            // The row is found by the shown name of the record seeded with key 2, which is the key
            // expected in the link table.
            QVERIFY(clickListRow(list, r == Record::Project ? "Lee, Ann" : "Annex"));
            ok = d->cmdOpts[0];
            stillShown = [d, list] {
                QVERIFY(d->isVisible());
                // The selection must survive the refusal, because the second OK comes without
                // choosing the row again.
                QCOMPARE(list->selectedItems().size(), 1);
            };
        }
        // Checked after the dialog was filled in, so it also shows that nothing is stored before
        // OK.
        QCOMPARE(count(stores, {stored}), 0);

        dao::setBusyTimeout(30);  // a refusal is what is checked, not the length of the wait
        {
            LockHolder lock(env.dbPath());
            QVERIFY(lock.held());
            click(ok);
        }
        // One press of OK gives one message; a second box, even with the same cause, fails here.
        QCOMPARE(env.boxes.size(), 1);
        QVERIFY2(namesTheLock(env.boxTexts().first()), qPrintable(env.boxTexts().first()));
        QCOMPARE(count(rows), before);
        stillShown();
        // A failed check inside stillShown() leaves just that function, so the test has to stop
        // here itself before pressing OK in a dialog that may be gone.
        if (QTest::currentTestFailed()) return;

        // Pressed with nothing entered again, so what gets stored is what the dialog kept. Closing
        // the record afterwards must neither store it a second time nor show another message.
        click(ok);
        s.window->close();
        settle();
        // Still the single message from the refusal, so the second OK and the close were both
        // silent.
        QCOMPARE(env.boxes.size(), 1);
        QCOMPARE(count(stores, {stored}), 1);
        QCOMPARE(count(rows), before + (adds ? 1 : 0));
    }
};

// The moc file included below is needed because the Q_OBJECT class is declared in this source file
// and not in a header.
VK_TEST_MAIN(TstSavesUnderLock)
#include "tst_savesunderlock.moc"
