// The consultant record window: opening by its window name, the profile and
// switcher, boxes saved when left, addresses, the schedule, links, history,
// user fields, the shared dialogs' consultant side, the delete and the layout.
#include <QCheckBox>
#include "vktest.h"
#include <QScrollBar>
#include <QScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

#include "consrecordfixture.h"
#include "cellsshown.h"
#include "consultants/frmSetTime.h"
#include "integrations/skypeclient.h"
#include "integrations/modSkypeCall.h"
#include "skypesim.h"
#include "contacts/lists/frmAddrDetail.h"
#include "contacts/lists/frmDelete.h"
#include "contacts/record/frmContEntry.h"
#include "contacts/lists/frmSwtContact.h"
#include "contacts/lists/frmSwtContactLoad.h"
#include "contacts/lists/modChildRows.h"
#include "widgets/twips.h"
#include "errorlog.h"
#include "modalwait.h"
#include "otherprogram.h"
#include "settle.h"

using namespace modGeneral;

namespace {

// Counts instead of reading the value, so a test can tell an updated row from a second one added
// beside it. Pair it with phone(), which looks at the first matching row and would not notice a
// duplicate.
int phoneRows(long id, const QString& kind) {
    return cx::count("SELECT PhoneNum FROM CPhoneConsult WHERE fkContID = ? AND fkLookup = ?", {qlonglong(id), kind});
}
QString phone(long id, const QString& kind) {
    return cx::value("SELECT PhoneNum FROM CPhoneConsult WHERE fkContID = ? AND fkLookup = ?", {qlonglong(id), kind},
                     "PhoneNum");
}
QString schedule(long id, const QString& column) {
    return cx::value("SELECT * FROM ConsSchedule WHERE fkContID = ?", {qlonglong(id)}, column);
}

// Clicks a row of a list as the user does: press and release over its first cell.
void clickRow(ReportList* list, int row, Qt::MouseButton button = Qt::LeftButton) {
    // The scroll has to come first. The rectangle read next is in viewport coordinates, so for a
    // row outside the visible part it would lie outside the viewport and the click would miss the
    // row.
    list->scrollToItem(list->row(row));
    const QRect r = list->visualItemRect(list->row(row));
    QTest::mouseClick(list->viewport(), button, Qt::NoModifier, r.center());
}
// The same click for the model-based list, which has no row items: the row is addressed through a
// model index of column 0, and the position comes from visualRect.
void clickRow(ConsultantListView* list, int row, Qt::MouseButton button = Qt::LeftButton) {
    const QModelIndex i = list->model()->index(row, 0);
    list->scrollTo(i);
    QTest::mouseClick(list->viewport(), button, Qt::NoModifier, list->visualRect(i).center());
}

// A registration for a test only: the earlier opener comes back afterwards.
struct TempOpener {
    screens::Window w;
    explicit TempOpener(screens::Window window, screens::Opener fn) : w(window) {
        screens::registerOpener(w, std::move(fn));
    }
    ~TempOpener() { screens::registerOpener(w, nullptr); }
};

// The same for a link search.
struct TempLinkSearch {
    // Keeps the window so that the destructor can register for the same one. Declare the object
    // after the variables its function captures by reference: locals are destroyed in reverse
    // order, so the function is replaced before those variables go.
    screens::Window w;
    explicit TempLinkSearch(screens::Window window, screens::LinkSearch fn) : w(window) {
        screens::registerLinkSearch(w, std::move(fn));
    }
    ~TempLinkSearch() { screens::registerLinkSearch(w, nullptr); }
};

}  // namespace

class TestConsEntry : public QObject {
    Q_OBJECT

private slots:
    // Opens one consultant among five and compares boxes, switcher and menu commands, then opens
    // one the switcher leaves out, and finally closes the record to see the print commands go off
    // again.
    void opensByNameWithProfileSwitcherAndCommands() {
        TestEnv env;
        cx::Screen s;
        cx::addConsultant(5, "Brook, Ada", "Default", "Ada Brook");
        cx::addConsultant(6, "Adams, Kim");
        cx::addConsultant(7, "Hidden, Hal", "Hidden");
        cx::addConsultant(8, QString(), "Default");  // no shown name: not listed, the rest still are
        cx::addConsultant(9, "Zed, Zoe");
        // addConsultant writes the key, the setting and the two names, so the remaining profile
        // columns are filled here, before the record reads them. Group is a reserved word in SQL
        // and needs its brackets.
        g_dbLocal.execute("UPDATE Consultants SET CompName = 'Velkor', JobTitle = 'Nurse', [Group] = 'Staff' "
                          "WHERE ContID = 5");
        frmConsultantEntry* f = cx::open(5);
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QString("Consultant Information"));
        QCOMPARE(f->boxText(0), QString("Ada Brook"));
        QCOMPARE(f->boxText(1), QString("Brook, Ada"));
        QCOMPARE(f->boxText(2), QString("Staff"));
        QCOMPARE(f->boxText(3), QString("Velkor"));
        QCOMPARE(f->boxText(4), QString("Nurse"));
        QCOMPARE(f->boxText(17), QString("Default"));
        // Full name, shown name, group and setting are displayed but refuse typing. Company and
        // job title, boxes 3 and 4, are left out of this check.
        for (int i : {0, 1, 2, 17}) QVERIFY(f->boxLocked(i));
        // "TEnt" is the code of the consultant's record in the shared active-form variable; a
        // contact's record sets "CEnt", as the link test further down compares.
        QCOMPARE(g_strActiveForm, QString("TEnt"));
        QCOMPARE(StatusText(), QString("Ready..."));
        QStringList names;
        for (int i = 0; i < f->cboContList->count(); ++i) names << f->cboContList->itemText(i);
        // The order is by shown name, not by key: 6, 5, 9. Consultant 7 is missing because of the
        // Hidden setting and 8 because its shown name is null.
        QCOMPARE(names, QStringList({"Adams, Kim", "Brook, Ada", "Zed, Zoe"}));
        // Each entry carries the consultant's key as its data. Entry 2 is "Zed, Zoe", so the key
        // must be 9, which differs from the entry's position.
        QCOMPARE(f->cboContList->itemData(2).toLongLong(), 9LL);
        QCOMPARE(f->cboContList->currentText(), QString("Brook, Ada"));
        QVERIFY(s.main.mnuFilePrint->isEnabled());
        QVERIFY(s.main.mnuEditDelete->isEnabled());
        QVERIFY(s.main.tbrPrint->isEnabled());
        // Print answers the consultant's screen code with its message.
        s.main.mnuFilePrint_Click();
        QCOMPARE(env.boxes.last().title, QString("Printing"));
        QVERIFY(env.boxes.last().prompt.startsWith("Printing is available for a Contact Persons details"));

        // A hidden consultant opens with an empty switcher text.
        f = cx::open(7);
        // Consultant 7 has no entry in the switcher, so there is nothing to select and the text
        // must be empty instead of keeping the previous name.
        QCOMPARE(f->cboContList->currentText(), QString());
        // The record sits in an MDI subwindow, its parent widget, and it is that one that has to
        // be closed. The events are run before the menu and toolbar are compared.
        f->parentWidget()->close();
        QApplication::processEvents();
        QVERIFY(!s.main.mnuFilePrint->isEnabled());
        QVERIFY(!s.main.tbrPrint->isEnabled());
    }

    // Drives the switcher through its click handler with a list position, not a key: position 1 is
    // "Brook, Ada", consultant 2. Picking a name does not load it yet; a question window stands
    // between, where button 1 cancels and button 0 accepts.
    void switcherAsksThenReopens() {
        TestEnv env;
        cx::Screen s;
        cx::addConsultant(1, "Adams, Kim");
        cx::addConsultant(2, "Brook, Ada");
        frmConsultantEntry* f = cx::open(1);
        f->cboContList_Click(1);
        QApplication::processEvents();
        frmSwtContactLoad* p = frmSwtContactLoad::instance();
        QVERIFY(p);
        QCOMPARE(p->windowTitle(), QString("Load New Consultant"));
        // The window class has a contact name but carries a consultant window name here, so code
        // that looks it up by object name must use this one.
        QCOMPARE(p->objectName(), QString("frmSwtConsultantLoad"));
        // Cancel keeps the record.
        p->cmdOpts_Click(1);
        QApplication::processEvents();
        // Comparing the pointer as well as the key shows that Cancel left the very same window
        // open, not a fresh one with the same consultant.
        QCOMPARE(frmConsultantEntry::instance(), f);
        QCOMPARE(frmConsultantEntry::instance()->recordKey(), 1L);
        // OK opens the picked consultant.
        frmConsultantEntry::instance()->cboContList_Click(1);
        QApplication::processEvents();
        frmSwtContactLoad::instance()->cmdOpts_Click(0);
        QApplication::processEvents();
        // The instance is asked for again after the switch instead of using f, because the earlier
        // window may have been replaced by the one for consultant 2.
        QCOMPARE(frmConsultantEntry::instance()->recordKey(), 2L);
        QVERIFY(frmConsultantEntry::instance());
        QCOMPARE(frmConsultantEntry::instance()->boxText(1), QString("Brook, Ada"));
    }

    // Follows the Home phone, box 9, through add, change, emptying, typing again and delete, with
    // the row count compared next to the value so that a duplicate would show.
    void typedPhoneAndTabAddsOneRowRetypedUpdatesIt() {
        TestEnv env;
        cx::Screen s;
        cx::addConsultant(3, "Berg, Anna");
        cx::addConsultant(4, "Other, Olga");
        // Another consultant with a number of the same kind. An update that filtered on the kind
        // and forgot the consultant would overwrite this row, which is compared near the end.
        cx::addChild("CPhoneConsult", "PhoneNum", 4, "Home", "other consultant");
        frmConsultantEntry* f = cx::open(3);
        cx::type(f, 9, "555 1000");
        cx::tab(f, 9);
        QCOMPARE(phoneRows(3, "Home"), 1);
        QCOMPARE(phone(3, "Home"), QString("555 1000"));
        cx::type(f, 9, "555 2000");
        cx::tab(f, 9);
        QCOMPARE(phoneRows(3, "Home"), 1);
        QCOMPARE(phone(3, "Home"), QString("555 2000"));
        // An emptied box keeps the stored number; typing into it again (an add) updates
        // that row rather than adding a second one.
        cx::type(f, 9, "");
        cx::tab(f, 9);
        QCOMPARE(phone(3, "Home"), QString("555 2000"));
        cx::type(f, 9, "555 3000");
        cx::tab(f, 9);
        QCOMPARE(phoneRows(3, "Home"), 1);
        QCOMPARE(phone(3, "Home"), QString("555 3000"));
        QCOMPARE(phone(4, "Home"), QString("other consultant"));
        QVERIFY(env.boxes.isEmpty());
        // The delete button, after Yes, removes the row; the other phones are shown again.
        cx::type(f, 11, "0400 111");
        cx::tab(f, 11);
        // Queued before the click, because the question comes up inside the click and takes its
        // answer from this list.
        env.answers << vbYes;
        f->picPop[8]->click();
        QCOMPARE(env.boxes.last().prompt, QString("Are you sure?"));
        QCOMPARE(phoneRows(3, "Home"), 0);
        QCOMPARE(f->boxText(9), QString());
        // The Mobile-style check on a second box: box 11 was stored before the delete, so its
        // number has to be back on screen once the phones are read again, while box 9 is empty.
        QCOMPARE(f->boxText(11), QString("0400 111"));
    }

    // A phone, e-mail or address row another program deleted after the record read it:
    // the value typed over it, the box left or the record closed, is stored as a row
    // again, one of its kind, and nothing is said.
    void aValueWhoseRowWentIsAddedAgain_data() {
        // Three kinds of row times two ways of ending the edit give six cases, named for example
        // "phone, left" and "e-mail, closed".
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("close");
        for (const char* part : {"phone", "e-mail", "address"})
            for (const bool close : {false, true})
                QTest::newRow(qPrintable(QString(part) + (close ? ", closed" : ", left"))) << QString(part) << close;
    }
    void aValueWhoseRowWentIsAddedAgain() {
        QFETCH(QString, part);
        QFETCH(bool, close);
        TestEnv env;
        cx::Screen s;
        cx::addConsultant(3, "Berg, Anna");
        cx::addChild("CPhoneConsult", "PhoneNum", 3, "Home", "555 1000");
        cx::addChild("CEMailConsult", "Email", 3, "Personal", "anna@berg.org");
        frmConsultantEntry* f = cx::open(3);
        QVERIFY(f);
        // The first line is what must end up in the compared column: for an address "4 Oak Road"
        // goes to Street and "Glen Park" to City, while a phone or e-mail is a single line.
        const QStringList typed = part == "address" ? QStringList{"4 Oak Road", "Glen Park, NSW 2200", "AU"}
                                                    : QStringList{part == "phone" ? "555 2000" : "anna@home.org"};
        int box = 9;
        QString table = "CPhoneConsult", column = "PhoneNum", kind = "Home";
        if (part == "e-mail") box = 14, table = "CEMailConsult", column = "Email", kind = "Personal";
        if (part == "address") {
            // An address typed and stored stays open to typing: its row is updated.
            box = 5, table = "CAddressConsult", column = "Street";
            // The first address is typed instead of written to the table beforehand, since an
            // address that is read when the record opens comes up locked and would refuse the
            // second typing.
            cx::type(f, box, QStringList{"12 Main Street", "Springfield, IL 3000", "USA"});
            cx::leave(f, box);
            QCOMPARE(cx::count("SELECT * FROM CAddressConsult WHERE fkContID = 3"), 1);
        }
        // Makes sure the box holds the stored value before the row is deleted. With an empty box
        // the test would show an ordinary first add and prove nothing about a row that went.
        QCOMPARE(f->boxText(box).isEmpty(), false);
        // The delete goes to the database by its path, past the open record, which therefore still
        // believes in the row it read. An update aimed at that row would change nothing, and the
        // typed value would be lost without a new insert.
        otherProgram(env.dbPath(), QString("DELETE FROM %1 WHERE fkContID = 3").arg(table));
        cx::type(f, box, typed);
        // The closing case saves on the way out. After UnloadAllForms the pointer f must not be
        // used, so everything below reads the database, the boxes and the log.
        if (close) UnloadAllForms();
        else cx::leave(f, box);
        settle();
        QCOMPARE(env.boxTexts(), QStringList{});
        const QString sql = QString("SELECT * FROM %1 WHERE fkContID = 3 AND fkLookup = ?").arg(table);
        QCOMPARE(cx::count(sql, {kind}), 1);
        QCOMPARE(cx::value(sql, {kind}, column), typed.first());
        if (part == "address") QCOMPARE(cx::value(sql, {kind}, "City"), QString("Glen Park"));
        QCOMPARE(errorLog(env), QString());
    }

    // Covers the two moments at which a box is saved, losing the focus and closing the window, for
    // a column of the consultant's own row (box 3) and for a child row (box 15, the Work e-mail).
    void ownColumnsSavedWhenLeftOrAtClose() {
        TestEnv env;
        cx::Screen s;
        cx::addConsultant(3, "Berg, Anna");
        frmConsultantEntry* f = cx::open(3);
        cx::type(f, 3, "Clinic One");
        cx::leave(f, 3);
        QCOMPARE(cx::value("SELECT CompName FROM Consultants WHERE ContID = 3", {}, "CompName"), QString("Clinic One"));
        // Emptied: nothing stored.
        cx::type(f, 3, "");
        cx::leave(f, 3);
        // The company typed before is still stored: clearing the box does not clear the column.
        QCOMPARE(cx::value("SELECT CompName FROM Consultants WHERE ContID = 3", {}, "CompName"), QString("Clinic One"));
        // A change still in its box when the window closes is saved by the close.
        cx::type(f, 15, "anna@work.example");
        // The focus is still in box 15, so no leaving of the box has saved it. The consultant had
        // no Work e-mail either, so the close has to add the row.
        f->parentWidget()->close();
        QApplication::processEvents();
        QCOMPARE(cx::value("SELECT Email FROM CEMailConsult WHERE fkContID = 3 AND fkLookup = 'Work'", {}, "Email"),
                 QString("anna@work.example"));
    }

    // A save that fails leaves one log line under its source with the error's number and
    // description, shows its apology, and stores nothing.
    void failedSaveIsLoggedOnceAndApologised_data() {
        // One case saves into the consultant's own row, an update, and the other into a child
        // table where no row exists yet, an insert. Each names the routine the log must show and
        // the sentence the user must see.
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("apology");
        QTest::newRow("company") << 3 << "Consultants" << "frmConsultantEntry.EditCompName"
                                 << "An un-known error occurred while editing the Company Name!";
        QTest::newRow("home phone") << 9 << "CPhoneConsult" << "frmConsultantEntry.EditHomePhone"
                                    << "An un-known error occurred while editing the consultants Home Phone!";
    }
    void failedSaveIsLoggedOnceAndApologised() {
        QFETCH(int, box);
        QFETCH(QString, table);
        QFETCH(QString, source);
        QFETCH(QString, apology);
        TestEnv env;
        cx::Screen s;
        cx::addConsultant(3, "Berg, Anna");
        frmConsultantEntry* f = cx::open(3);
        // Triggers refuse both kinds of write, so the case does not depend on whether the save
        // inserts or updates. They are created after the consultant was added and the record
        // opened; on the Consultants table an earlier trigger would already have refused
        // addConsultant.
        for (const char* op : {"INSERT", "UPDATE"})
            g_dbLocal.executeNative(QString("CREATE TRIGGER refuse_%1 BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, "
                                            "'disk is full'); END").arg(op, table));
        // The log has to be empty at this point, otherwise the single line counted below could
        // come from opening the record.
        QVERIFY(errorLog(env).isEmpty());
        cx::type(f, box, "555 0100");
        cx::tab(f, box);
        QCOMPARE(env.boxes.size(), 1);
        // The cause the program knows comes under the sentence.
        QCOMPARE(env.boxes.last().prompt, apology + "\nThe disk is full.\nSorry for the inconvenience");
        QCOMPARE(env.boxes.last().title, QString("Velkor Contact Manager"));
        QCOMPARE(env.boxes.last().buttons(), int(vbOKOnly));
        // Log lines end in a carriage return and line feed. Without skipping empty parts, the text
        // after the last line end would count as a second line.
        const QStringList lines = errorLog(env).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        // Looks for the source in its quotes, then a comma, and a next field that opens with a
        // quote and a blank. The closing quotes are part of the search, so a longer routine name
        // starting the same way would not match.
        QVERIFY2(lines[0].contains("\"" + source + "\",\" "), qPrintable(lines[0]));
        // The description is the last field of the line and ends with the trigger's own text,
        // which shows that the database's message reached the log unchanged.
        QVERIFY2(lines[0].endsWith("disk is full\""), qPrintable(lines[0]));
        QCOMPARE(cx::count("SELECT * FROM Consultants WHERE CompName = '555 0100'"), 0);
        QCOMPARE(phoneRows(3, "Home"), 0);
    }

    // Two locked boxes behave differently: typing into the group, box 2, points to the button that
    // edits it, while typing into the shown name, box 1, says nothing. The number of boxes before
    // and after tells the silent case.
    void lockedBoxesPointToTheirButton() {
        TestEnv env;
        cx::Screen s;
        cx::addConsultant(3, "Berg, Anna");
        frmConsultantEntry* f = cx::open(3);
        cx::focus(f, 2);
        QTest::keyClick(f->Text1[2], Qt::Key_A);
        QCOMPARE(env.boxes.last().prompt, QString("Click on the green button to edit this field."));
        QCOMPARE(env.boxes.last().title, QString("Editing Fields"));
        const int shown = env.boxes.size();
        cx::focus(f, 1);
        QTest::keyClick(f->Text1[1], Qt::Key_A);
        QCOMPARE(env.boxes.size(), shown);
        // An empty address: nothing to edit.
        f->picPop[3]->click();
        QCOMPARE(env.boxes.last().prompt, QString("Nothing to edit. Please enter the address into the box."));
    }

    // The expected parts are in the order street, city, state, zip, country. The flag is what
    // SplitAddress returns: whether the text had enough to be stored as an address.
    void addressSplit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<bool>("complete");
        // The plain case: the first line is the street, the second is cut at the comma and blank
        // into "Springfield" and the words "IL" and "3000", and the third is the country.
        QTest::newRow("three lines") << "12 Main Street\r\nSpringfield, IL 3000\r\nUSA"
                                     << QStringList{"12 Main Street", "Springfield", "IL", "3000", "USA"} << true;
        // The third line may be missing: the country is then empty and the address still counts as
        // complete. The blank inside "Glen Park" must not move the state, which stays "NSW".
        QTest::newRow("two-word city") << "4 Oak Road\r\nGlen Park, NSW 2200"
                                       << QStringList{"4 Oak Road", "Glen Park", "NSW", "2200", ""} << true;
        QTest::newRow("three-word city") << "9 Hill Lane\r\nLake View Heights, CA 4000"
                                         << QStringList{"9 Hill Lane", "Lake View Heights", "View", "Heights", ""}
                                         << true;
        // A second line without ", " is a city alone: complete with the words it has.
        QTest::newRow("no comma") << "9 Hill Lane\r\nSpringfield IL"
                                  << QStringList{"9 Hill Lane", "Springfield IL", "IL", "", ""} << true;
        QTest::newRow("comma without blank") << "9 Hill Lane\r\nSpringfield,IL 3000"
                                             << QStringList{"9 Hill Lane", "Springfield,IL 3000", "3000", "", ""}
                                             << true;
        // A single line is taken as the street. Without a second line there is no city, so the
        // result is not complete although a part was filled.
        QTest::newRow("one line") << "PO Box 7" << QStringList{"PO Box 7", "", "", "", ""} << false;
        // An underscore divides lines just as a line break does: "1 Low St_Perth, WA 6000" splits
        // into the street "1 Low St" and a city line.
        QTest::newRow("underscore") << "1 Low St_Perth, WA 6000"
                                    << QStringList{"1 Low St", "Perth", "WA", "6000", ""} << true;
    }
    // Works on text alone, so it needs neither a database nor a window. The parts come back
    // through the second argument and are compared as one list, which reports the first position
    // that differs.
    void addressSplit() {
        QFETCH(QString, text);
        QFETCH(QStringList, parts);
        QFETCH(bool, complete);
        modChildRows::AddressParts p;
        QCOMPARE(modChildRows::SplitAddress(text, p), complete);
        QCOMPARE((QStringList{p.street, p.city, p.state, p.zip, p.country}), parts);
    }

    void typedAddressStoredThenShownLocked() {
        TestEnv env;
        cx::Screen s;
        cx::addConsultant(3, "Berg, Anna");
        frmConsultantEntry* f = cx::open(3);
        cx::type(f, 5, QStringList{"12 Main Street", "Springfield, IL 3000", "USA"});
        cx::leave(f, 5);
        const QString sql = "SELECT * FROM CAddressConsult WHERE fkContID = 3 AND fkLookup = 'Home'";
        QCOMPARE(cx::count(sql), 1);
        QCOMPARE(cx::value(sql, {}, "City"), QString("Springfield"));
        QCOMPARE(cx::value(sql, {}, "Country"), QString("USA"));
        // Storing does not lock the box by itself; it stays open to typing until the record is
        // opened again.
        QVERIFY(!f->boxLocked(5));
        // Changed again (still unlocked): the same row takes the new parts; the country stays.
        cx::type(f, 5, QStringList{"4 Oak Road", "Glen Park, NSW 2200"});
        // The new text has two lines and so gives no country. Street and city are replaced in the
        // same row, and "USA" must survive because an absent third line does not clear the column.
        cx::leave(f, 5);
        QCOMPARE(cx::count(sql), 1);
        QCOMPARE(cx::value(sql, {}, "Street"), QString("4 Oak Road"));
        QCOMPARE(cx::value(sql, {}, "Country"), QString("USA"));
        f = cx::open(3);
        // Read back from the table, the parts are put together in the typed form with carriage
        // return and line feed between lines, and the kept country follows as the third line.
        QCOMPARE(f->boxText(5), QString("4 Oak Road\r\nGlen Park, NSW 2200\r\nUSA"));
        QVERIFY(f->boxLocked(5));
    }

    // A typed three-line address shows all three lines, the street at the top, as it does when the record loads.
    void typedAddressShowsFromItsFirstLine_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("size");
        // The program's own face, and a desktop's larger one whose lines are a fraction of a pixel taller.
        QTest::newRow("Tahoma 8.25") << "Tahoma" << 8.25;
        QTest::newRow("DejaVu Sans 10") << "DejaVu Sans" << 10.0;
    }
    void typedAddressShowsFromItsFirstLine() {
        TestEnv env;
        cx::Screen s;
        s.main.resize(1600, 1000);
        cx::addConsultant(3, "Berg, Anna");
        QFETCH(QString, family);
        QFETCH(double, size);
        // The application font is shared by the whole test program. The guard puts it back even
        // when a comparison fails and leaves the function early, and it has to be held in a named
        // variable, or it would run at once.
        const QFont appFont = QApplication::font();
        QFont face(family);
        face.setPointSizeF(size);
        QApplication::setFont(face);
        const auto restore = qScopeGuard([&] { QApplication::setFont(appFont); });
        // Opened after the font is set, so that the record is laid out with the face under test.
        frmConsultantEntry* f = cx::open(3);
        auto* box = qobject_cast<QPlainTextEdit*>(f->Text1[5]);
        QVERIFY(box);
        cx::type(f, 5, QStringList{"12 Main Street", "Springfield, IL 3000", "USA"});
        // Turns a height in the viewport into a line number counted from 0. Each Return starts a
        // new text block, so the block number is the number of the typed line.
        auto lineAt = [box](int y) { return box->cursorForPosition(QPoint(3, y)).blockNumber(); };
        QCOMPARE(lineAt(2), 0);
        QCOMPARE(lineAt(box->viewport()->height() - 3), 2);
        cx::tab(f, 5);
        // Compared a second time because leaving the box stores the address, and whatever that
        // does to the text must not scroll it.
        QCOMPARE(lineAt(2), 0);
        QCOMPARE(lineAt(box->viewport()->height() - 3), 2);
    }

    // Gives the consultant a Home and a Work address, so that a delete meant for one can be seen
    // to spare the other. Buttons 3 and 4 open the dialog for Home and Work.
    void addressDialogKeepsItsKindAndUnlocksAfterDelete() {
        TestEnv env;
        cx::Screen s;
        cx::addConsultant(3, "Berg, Anna");
        g_dbLocal.execute("INSERT INTO CAddressConsult (fkContID, fkLookup, Street, City) VALUES (3, 'Home', '1 A St', 'Perth')");
        g_dbLocal.execute("INSERT INTO CAddressConsult (fkContID, fkLookup, Street, City) VALUES (3, 'Work', '2 B St', 'Hobart')");
        frmConsultantEntry* f = cx::open(3);
        f->picPop[3]->click();
        frmAddrDetail* d = frmAddrDetail::instance();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QString("Verify Consultant Address Details"));
        QCOMPARE(d->street(), QString("1 A St"));
        // Asked again for Work while open: it stays on the kind it loaded.
        f->picPop[4]->click();
        QCOMPARE(frmAddrDetail::instance(), d);
        QCOMPARE(d->street(), QString("1 A St"));
        env.answers << vbYes;
        // Button 2 of the dialog deletes. It asks first and takes the queued Yes; its question has
        // to name Home, the kind that was loaded, although Work was asked for last.
        d->cmdOpts_Click(2);
        QApplication::processEvents();
        QCOMPARE(env.boxes.last().title, QString("Warning : Delete Consultant Address"));
        QVERIFY(env.boxes.last().prompt.contains("[ Home ] address listing for this consultant?"));
        QCOMPARE(cx::count("SELECT * FROM CAddressConsult WHERE fkContID = 3 AND fkLookup = 'Home'"), 0);
        QCOMPARE(cx::count("SELECT * FROM CAddressConsult WHERE fkContID = 3 AND fkLookup = 'Work'"), 1);
        QCOMPARE(f->boxText(5), QString());
        // With its address gone, the Home box is empty and takes typing again. The Work box still
        // shows a stored address and stays locked.
        QVERIFY(!f->boxLocked(5));
        QVERIFY(f->boxLocked(6));
    }

    // Goes through the schedule day by day. One row per consultant holds two text columns for each
    // weekday, so the point is that setting one day leaves the columns of the others as they were.
    void mondayWritesOnlyItsTwoColumns() {
        TestEnv env;
        cx::Screen s;
        cx::addConsultant(3, "Berg, Anna");
        frmConsultantEntry* f = cx::open(3);
        // The seven days are listed although the consultant has no schedule row yet; the names
        // come from the list, not from the table.
        QCOMPARE(f->lvConsSchedule->rowCount(), 7);
        QCOMPARE(f->lvConsSchedule->cell(0, 0), QString("Monday"));
        QCOMPARE(f->lvConsSchedule->cell(6, 0), QString("Sunday"));
        QString banner;
        QTime startShown;
        // The callback is arranged before the click because the dialog is modal: the code after
        // the click cannot reach the dialog while it is open. The callback must close it, here
        // with button 0, which accepts. What it sees is kept in outer variables to be compared
        // later.
        whenModal<frmSetTime>(this, [&](frmSetTime* d) {
            banner = d->lblBanner->text();
            startShown = d->DTPicker1[0]->time();
            d->DTPicker1[0]->setTime(QTime(8, 30));
            d->DTPicker1[1]->setTime(QTime(16, 15));
            d->cmdOpts[0]->click();
        });
        f->lvConsSchedule->selectRow(0);
        clickRow(f->lvConsSchedule, 0);
        // Times are stored as text on a twelve-hour clock with leading zeros: 8:30 becomes "08:30
        // AM" and 16:15 becomes "04:15 PM". The comparison is retried for a while, so the write
        // need not be finished when the click returns.
        QTRY_COMPARE(schedule(3, "Mon1"), QString("08:30 AM"));
        QCOMPARE(banner, QString("Set the required time for Monday"));
        // With nothing stored for the day, the start picker opens at nine o'clock.
        QCOMPARE(startShown, QTime(9, 0));
        QCOMPARE(schedule(3, "Mon2"), QString("04:15 PM"));
        // The row exists now, so the untouched days must read "<null>". An empty text here would
        // mean they had been written as days off.
        for (const char* col : {"Tue1", "Tue2", "Wed1", "Wed2", "Thu1", "Thu2", "Fri1", "Fri2", "Sat1", "Sat2",
                                "Sun1", "Sun2"})
            QCOMPARE(schedule(3, col), QString("<null>"));
        QCOMPARE(f->lvConsSchedule->cell(0, 1), QString("08:30 AM"));
        QCOMPARE(f->lvConsSchedule->cell(0, 2), QString("04:15 PM"));
        QCOMPARE(cx::count("SELECT * FROM ConsSchedule WHERE fkContID = 3"), 1);

        // Friday off: empty texts in its two columns only; Monday stays.
        whenModal<frmSetTime>(this, [&](frmSetTime* d) {
            d->Check1->click();
            QVERIFY(!d->DTPicker1[0]->isEnabled());
            d->cmdOpts[0]->click();
        });
        clickRow(f->lvConsSchedule, 4);
        // A day off is stored as an empty text, which differs from the null of a day that was not
        // set. Row 4 of the list is Friday, counting Monday as 0.
        QTRY_COMPARE(schedule(3, "Fri1"), QString(""));
        QCOMPARE(schedule(3, "Fri2"), QString(""));
        QCOMPARE(schedule(3, "Mon1"), QString("08:30 AM"));
        // Still one row: the second day set for a consultant updates the row that the first one
        // added.
        QCOMPARE(cx::count("SELECT * FROM ConsSchedule WHERE fkContID = 3"), 1);

        // Reopened: the stored times show, and the dialog starts from them.
        f = cx::open(3);
        QCOMPARE(f->lvConsSchedule->cell(0, 1), QString("08:30 AM"));
        // Both times start out invalid, so the retried comparison below cannot pass before the
        // callback has read the pickers.
        QTime startAgain, endAgain;
        whenModal<frmSetTime>(this, [&](frmSetTime* d) {
            startAgain = d->DTPicker1[0]->time();
            endAgain = d->DTPicker1[1]->time();
            d->cmdOpts[1]->click();
        });
        clickRow(f->lvConsSchedule, 0);
        QTRY_COMPARE(startAgain, QTime(8, 30));
        QCOMPARE(endAgain, QTime(16, 15));
        // The dialog was left with button 1, which cancels, so the stored time has to be
        // unchanged.
        QCOMPARE(schedule(3, "Mon1"), QString("08:30 AM"));
        // Only the start changed: the stored end time stays.
        whenModal<frmSetTime>(this, [&](frmSetTime* d) {
            d->DTPicker1[0]->setTime(QTime(7, 45));
            d->cmdOpts[0]->click();
        });
        clickRow(f->lvConsSchedule, 0);
        QTRY_COMPARE(schedule(3, "Mon1"), QString("07:45 AM"));
        QCOMPARE(schedule(3, "Mon2"), QString("04:15 PM"));
    }

    // Tab goes from picker to picker to "Day Off" and the buttons; the arrow keys move
    // within a picker's hours, minutes and AM/PM.
    void setTimeTabLeavesThePickers() {
        TestEnv env;
        cx::Screen s;
        cx::addConsultant(3, "Berg, Anna");
        frmConsultantEntry* f = cx::open(3);
        // Names, not pointers: the dialog is gone once it has closed.
        QStringList names;
        auto name = [](QWidget* w) { return w ? w->objectName() : QString("<none>"); };
        whenModal<frmSetTime>(this, [&](frmSetTime* d) {
            // The dialog active, as on the screen: a picker entered by Tab selects its hours.
            QApplication::setActiveWindow(d);
            auto tab = [d](Qt::Key key) { QTest::keyClick(d->focusWidget(), key); };
            d->DTPicker1[0]->setFocus(Qt::TabFocusReason);
            // If the picker did not get the focus, the dialog is cancelled at once, since it would
            // otherwise stay open and block. The list of names then stays empty and the size check
            // after the click fails.
            if (QApplication::focusWidget() != d->DTPicker1[0]) {
                d->cmdOpts[1]->click();
                return;
            }
            // The name is noted before each Tab, so four rounds give the start time, the end time,
            // "Day Off" and the accept button, and the fourth Tab moves on past that button.
            for (int i = 0; i < 4; ++i) {
                names << name(d->focusWidget());
                tab(Qt::Key_Tab);
            }
            // Back from "Day Off" to the end time.
            for (int k = 0; k < 12 && d->focusWidget() != d->Check1; ++k) tab(Qt::Key_Tab);
            tab(Qt::Key_Backtab);
            names << name(d->focusWidget());
            d->cmdOpts[1]->click();
        });
        clickRow(f->lvConsSchedule, 0);
        // The size is awaited first: four names from the loop and one after the step back make
        // five.
        QTRY_COMPARE(names.size(), 5);
        QCOMPARE(names, QStringList({"DTPicker1_0", "DTPicker1_1", "Check1", "cmdOpts_0", "DTPicker1_1"}));
    }

    void failedScheduleWriteIsReportedAndLeavesTheRow() {
        TestEnv env;
        cx::Screen s;
        cx::addConsultant(3, "Berg, Anna");
        frmConsultantEntry* f = cx::open(3);
        // Refusing inserts is enough, because the consultant has no schedule row and the first day
        // saved has to add one.
        g_dbLocal.executeNative(
            "CREATE TRIGGER no_schedule BEFORE INSERT ON ConsSchedule BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        bool stayedOpen = false;
        whenModal<frmSetTime>(this, [&](frmSetTime* d) {
            d->cmdOpts[0]->click();
            // Read between the failed accept and the cancel: the dialog must still be open after
            // the error, so that the times chosen are not lost. The cancel then lets the click
            // below return.
            stayedOpen = d->isVisible();
            d->cmdOpts[1]->click();
        });
        clickRow(f->lvConsSchedule, 1);
        QTRY_VERIFY(!env.boxes.isEmpty());
        QVERIFY(env.boxes.last().prompt.startsWith("An un-known error occurred while saving the working time!"));
        QTRY_VERIFY(stayedOpen);
        // The list must not show a time that was not stored; its cell stays as empty as the table.
        QCOMPARE(f->lvConsSchedule->cell(1, 1), QString());
        QCOMPARE(cx::count("SELECT * FROM ConsSchedule"), 0);
        QVERIFY(errorLog(env).contains("frmSetTime.cmdOpts_Click"));
    }

    // Runs one list of links through adding, editing the memo, unlinking, a refused unlink and
    // loading the contact. The steps build on each other: two links are made, one is removed, and
    // the last one, Smith, Jane, is the contact opened at the end.
    void linkAndUnlinkThroughTheWindow() {
        TestEnv env;
        cx::Screen s;
        cx::addConsultant(3, "Berg, Anna");
        cx::addConsultant(4, "Other, Olga");
        cx::addContact(20, "Smith, John");
        cx::addContact(21, "Smith, Jane");
        cx::addChild("CPhone", "PhoneNum", 20, "Home", "555 0020");
        cx::addChild("CEMail", "Email", 20, "Personal", "john@example.com");
        // Another consultant linked to the same contact. It is there for the unlink step, whose
        // delete must match the consultant as well as the contact.
        g_dbLocal.execute("INSERT INTO RelateConsult (MasterConsultID, LinkMemo, SubConsultID, SubConsultShowName) "
                          "VALUES (4, '', 20, 'Smith, John')");
        // The search finds one contact; then several, of which the pick list gives one.
        long searchResult = 20;
        int searches = 0, picks = 0;
        // Stands in for the search window. Its result steers the record: a positive number is the
        // contact's key, -1 means several were found and the pick list is asked, and 0 means none.
        // The variable is captured by reference, so the test changes it between clicks.
        TempLinkSearch search(screens::kNewLinkConsultant, [&] {
            ++searches;
            return searchResult;
        });
        TempLinkSearch pick(screens::kNameSrchConsultResult, [&] {
            ++picks;
            return 21L;
        });
        frmConsultantEntry* f = cx::open(3);
        QVERIFY(f->cmdRelCon->isEnabled());
        f->cmdRelCon->click();
        QCOMPARE(searches, 1);
        QCOMPARE(picks, 0);
        QCOMPARE(f->lvRelCon->rowCount(), 1);
        // Rows are keyed "ID" followed by the contact's key. The cells compared below are the
        // name, the phone and the e-mail; the memo is in column 1.
        QCOMPARE(f->lvRelCon->key(0), QString("ID20"));
        QCOMPARE(f->lvRelCon->cell(0, 0), QString("Smith, John"));
        QCOMPARE(f->lvRelCon->cell(0, 2), QString("555 0020"));
        QCOMPARE(f->lvRelCon->cell(0, 3), QString("john@example.com"));
        // A new link stores an empty memo, not a null one; value() would give "<null>" for the
        // latter.
        QCOMPARE(cx::value("SELECT LinkMemo FROM RelateConsult WHERE MasterConsultID = 3", {}, "LinkMemo"), QString(""));
        searchResult = -1;
        f->cmdRelCon->click();
        QCOMPARE(picks, 1);
        QCOMPARE(f->lvRelCon->rowCount(), 2);
        // The list is sorted by name, so the second link, Smith, Jane, comes in above Smith, John,
        // who moves to row 1. The steps below rely on these positions.
        QCOMPARE(f->lvRelCon->cell(0, 0), QString("Smith, Jane"));
        // Nothing found: no link.
        searchResult = 0;
        f->cmdRelCon->click();
        QCOMPARE(cx::count("SELECT * FROM RelateConsult WHERE MasterConsultID = 3"), 2);
        // A contact found, then deleted by another program before the link is written: no
        // link, and the user is told to choose another.
        QVERIFY(env.boxes.isEmpty());
        // No contact has the key 99, so the search names one that is not in the table.
        searchResult = 99;
        f->cmdRelCon->click();
        QCOMPARE(cx::count("SELECT * FROM RelateConsult WHERE MasterConsultID = 3"), 2);
        QCOMPARE(env.boxTexts(), QStringList{"This contact no longer exists. Please choose another."});
        // Emptied so that the search for the unlinking message further down cannot be satisfied by
        // an old box.
        env.boxes.clear();

        // Right click: a new memo, trimmed.
        env.inputAnswers << "  friend  ";
        f->lvRelCon->selectRow(1);
        clickRow(f->lvRelCon, 1, Qt::RightButton);
        QTRY_COMPARE(f->lvRelCon->cell(1, 1), QString("friend"));
        QCOMPARE(env.inputs.last().title, QString("Edit Memo for Smith, John"));
        QCOMPARE(cx::value("SELECT LinkMemo FROM RelateConsult WHERE MasterConsultID = 3 AND SubConsultID = 20", {},
                           "LinkMemo"),
                 QString("friend"));

        // Left click, "Unlink Contact": the link goes, for this consultant only.
        QString caption;
        whenModal<frmSwtContact>(this, [&](frmSwtContact* d) {
            caption = d->windowTitle();
            // Button 2 of this dialog unlinks; button 0, used at the end, loads the contact.
            d->cmdOpts[2]->click();
        });
        f->lvRelCon->selectRow(1);
        clickRow(f->lvRelCon, 1);
        QTRY_COMPARE(f->lvRelCon->rowCount(), 1);
        QCOMPARE(caption, QString("Linked Consultant"));
        QCOMPARE(cx::count("SELECT * FROM RelateConsult WHERE MasterConsultID = 3 AND SubConsultID = 20"), 0);
        QCOMPARE(cx::count("SELECT * FROM RelateConsult WHERE MasterConsultID = 4 AND SubConsultID = 20"), 1);

        // A delete that fails keeps the row and says so.
        g_dbLocal.executeNative(
            "CREATE TRIGGER keep_links BEFORE DELETE ON RelateConsult BEGIN SELECT RAISE(ABORT, 'locked'); END");
        whenModal<frmSwtContact>(this, [&](frmSwtContact* d) { d->cmdOpts[2]->click(); });
        f->lvRelCon->selectRow(0);
        clickRow(f->lvRelCon, 0);
        QTRY_VERIFY(env.boxTexts().join("|").contains("unlinking"));
        // After the refused delete, list and table must still agree: one row in each.
        QCOMPARE(f->lvRelCon->rowCount(), 1);
        QCOMPARE(cx::count("SELECT * FROM RelateConsult WHERE MasterConsultID = 3"), 1);
        g_dbLocal.executeNative("DROP TRIGGER keep_links");

        // "Load Contact" opens the contact's record.
        whenModal<frmSwtContact>(this, [&](frmSwtContact* d) { d->cmdOpts[0]->click(); });
        f->lvRelCon->selectRow(0);
        clickRow(f->lvRelCon, 0);
        QTRY_COMPARE(g_strActiveForm, QString("CEnt"));
        QCOMPARE(frmContEntry::instance()->recordKey(), 21L);
        // Loading the contact also closes the consultant's record, so f must not be used after
        // this point.
        QTRY_VERIFY(!frmConsultantEntry::instance());
    }

    // The memo column holds 255 characters: a longer memo is refused, never cut, and the old one stays.
    void linkMemoLongerThanItsColumnIsRefused_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("stored");
        // The cases sit on both sides of the limit: 255 characters fit and 256 do not. The third
        // types 259, of which four are outer blanks, and shows that the length is measured after
        // trimming.
        QTest::newRow("255 characters") << 255 << true;
        QTest::newRow("256 characters") << 256 << false;
        QTest::newRow("255 characters between blanks") << -255 << true;
    }
    void linkMemoLongerThanItsColumnIsRefused() {
        QFETCH(int, length);
        QFETCH(bool, stored);
        TestEnv env;
        cx::Screen s;
        cx::addConsultant(3, "Berg, Anna");
        cx::addContact(20, "Smith, John");
        g_dbLocal.execute("INSERT INTO RelateConsult (MasterConsultID, LinkMemo, SubConsultID, SubConsultShowName) "
                          "VALUES (3, 'old friend', 20, 'Smith, John')");
        frmConsultantEntry* f = cx::open(3);
        // A negative length: that many characters typed between blanks, which are never stored.
        const QString memo = QString("memo").repeated(70).left(qAbs(length));
        env.inputAnswers << (length < 0 ? "  " + memo + "  " : memo);
        f->lvRelCon->selectRow(0);
        clickRow(f->lvRelCon, 0, Qt::RightButton);
        const QString sql = "SELECT LinkMemo FROM RelateConsult WHERE MasterConsultID = 3 AND SubConsultID = 20";
        // Waits until the memo has been asked for. Without it the refused case could pass simply
        // because nothing had happened yet.
        QTRY_COMPARE(env.inputs.size(), 1);
        if (stored) {
            QVERIFY(env.boxes.isEmpty());
            QCOMPARE(cx::value(sql, {}, "LinkMemo"), memo);
            QCOMPARE(f->lvRelCon->cell(0, 1), memo);
        } else {
            QCOMPARE(env.boxTexts(), QStringList{"The memo entered is too long. (255 characters max)"});
            QCOMPARE(cx::value(sql, {}, "LinkMemo"), QString("old friend"));
            QCOMPARE(f->lvRelCon->cell(0, 1), QString("old friend"));
            // A memo that is too long is an answer for the user to correct, not an error, so
            // nothing goes to the log.
            QCOMPARE(errorLog(env), QString());
        }
    }

    // A linked contact another program deleted (its link row left): the memo of the link
    // is stored, nothing is said, and the consultant's record goes on working.
    void aLinkWhoseContactWentKeepsTheRecordWorking() {
        TestEnv env;
        cx::Screen s;
        cx::addConsultant(3, "Berg, Anna");
        cx::addContact(20, "Smith, John");
        g_dbLocal.execute("INSERT INTO RelateConsult (MasterConsultID, LinkMemo, SubConsultID, SubConsultShowName) "
                          "VALUES (3, 'old friend', 20, 'Smith, John')");
        frmConsultantEntry* f = cx::open(3);
        QVERIFY(f);
        // Removes the contact alone. The link row and the name kept in it stay, and the list goes
        // on showing them.
        otherProgram(env.dbPath(), "DELETE FROM Contacts WHERE ContID = 20");
        env.inputAnswers << "cousin";
        f->lvRelCon->selectRow(0);
        clickRow(f->lvRelCon, 0, Qt::RightButton);
        QTRY_COMPARE(env.inputs.size(), 1);
        settle();
        QCOMPARE(env.boxTexts(), QStringList{});
        QCOMPARE(cx::value("SELECT LinkMemo FROM RelateConsult WHERE MasterConsultID = 3", {}, "LinkMemo"),
                 QString("cousin"));
        // The missing contact must not be taken for a missing consultant. The note posted below
        // confirms it by a write that needs the consultant's own record.
        QVERIFY(!f->RecordGone());
        QVERIFY(f->txtNewNote->isEnabled());
        f->txtNewNote->setPlainText("Rang about the roster");
        f->cmdHist->click();
        QCOMPARE(env.boxTexts(), QStringList{});
        QCOMPARE(cx::value("SELECT TextBody FROM AttachConsult WHERE fkContID = 3", {}, "TextBody"),
                 QString("Rang about the roster"));
    }

    void quickNoteStampedWithTheDayAndKeptWhenItFails() {
        TestEnv env;
        cx::Screen s;
        cx::addConsultant(3, "Berg, Anna");
        frmConsultantEntry* f = cx::open(3);
        // Choice 1 is a phone call and is stored as "C". After a successful post the choice goes
        // back to the first one and the box is emptied, as compared below.
        f->optNType[1]->click();
        f->txtNewNote->setPlainText("Rang about\nthe roster");
        f->cmdHist->click();
        QCOMPARE(f->lvHist->rowCount(), 1);
        // The one-line cell drops the line break and puts nothing in its place, while the stored
        // text keeps it as carriage return and line feed.
        QCOMPARE(f->lvHist->cell(0, 1), QString("Rang aboutthe roster"));
        QCOMPARE(f->lvHist->cell(0, 0), QString("09 Mar"));
        QVERIFY(f->optNType[0]->isChecked());
        QCOMPARE(f->txtNewNote->toPlainText(), QString());
        const QString sql = "SELECT * FROM AttachConsult WHERE fkContID = 3";
        QCOMPARE(cx::value(sql, {}, "NType"), QString("C"));
        QCOMPARE(cx::value(sql, {}, "TextBody"), QString("Rang about\r\nthe roster"));
        // The stamp is the day alone.
        dao::Recordset rs = g_dbLocal.openRecordset(sql);
        // The test day is 9 March 2026. The stored moment has to be midnight of that day, with no
        // time of day in it.
        QCOMPARE(rs.dateTime("DateStamp"), QDateTime(QDate(2026, 3, 9), QTime(0, 0)));
        rs.close();
        // Notes, calls and e-mails are listed; no other kind.
        for (const char* kind : {"E", "X", "n", ""})
            g_dbLocal.execute("INSERT INTO AttachConsult (fkContID, NType, TextBody, DateStamp) VALUES (3, ?, ?, #03/01/2026#)",
                              {QString(kind), QString("kind ") + kind});
        // Of the four kinds inserted above, "E" is listed, while "X", the empty kind and the
        // lower-case "n" are not. The new row has an older date and comes after the call noted
        // today.
        f->LoadHistory();
        QStringList listed;
        for (int r = 0; r < f->lvHist->rowCount(); ++r) listed << f->lvHist->cell(r, 1);
        QCOMPARE(listed, (QStringList{"Rang aboutthe roster", "kind E"}));
        // Takes the extra rows out again, so that the counts below concern the posted notes alone.
        // The star is the wildcard of the Access dialect in which these statements are written.
        g_dbLocal.execute("DELETE * FROM AttachConsult WHERE TextBody LIKE 'kind*'");

        g_dbLocal.executeNative(
            "CREATE TRIGGER no_notes BEFORE INSERT ON AttachConsult BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        f->txtNewNote->setPlainText("keep me");
        f->cmdHist->click();
        QVERIFY(env.boxes.last().prompt.startsWith(
            "An un-known error occurred while posting the Consultants History item!"));
        // The text is still in the box after the failure, so the user can post it again, and the
        // failed attempt added no row.
        QCOMPARE(f->txtNewNote->toPlainText(), QString("keep me"));
        QCOMPARE(cx::count(sql), 1);
        // Dropped before the close, which posts "keep me" from the box and has to succeed: one row
        // before, two after.
        g_dbLocal.executeNative("DROP TRIGGER no_notes");
        // Text left in the box is added when the window closes.
        f->parentWidget()->close();
        QApplication::processEvents();
        QCOMPARE(cx::count(sql), 2);
    }

    void appointmentsAndToDosListed() {
        TestEnv env;
        cx::Screen s;
        // Sets how many days back appointments are listed. With 30, the one of 31 days ago is left
        // out and the one of exactly 30 days ago is still in.
        g_varApptDaysBack = 30;
        cx::addConsultant(3, "Berg, Anna");
        cx::addConsultant(4, "Cole, Ben");
        cx::addContact(20, "Smith, John");
        auto appt = [](const QDate& d, long contact, long consultant, const QString& subject) {
            g_dbLocal.execute("INSERT INTO Appts (fkContID, Subject, DateFrom, DateTo, TimeFrom, TimeTo, ConsultantID) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?)",
                              {qlonglong(contact), subject, d, d, QTime(9, 0), QTime(10, 0), qlonglong(consultant)});
        };
        const QDate today(2026, 3, 9);
        appt(today.addDays(-31), 20, 3, "too old");
        appt(today.addDays(-30), 20, 3, "past");
        appt(today, 0, 3, "today");
        appt(today.addDays(400), 20, 3, "next year");
        // Belongs to the other consultant, so it must not be counted although its date would fit.
        appt(today, 20, 4, "someone else's");
        g_dbLocal.execute("INSERT INTO ToDoConsultants (Subject, fkContID, DueDate, Completed) VALUES ('open', 3, ?, False)",
                          {today});
        g_dbLocal.execute("INSERT INTO ToDoConsultants (Subject, fkContID, Completed) VALUES ('done', 3, True)");
        frmConsultantEntry* f = cx::open(3);
        // Three of the five appointments remain. The latest day comes first: next year in row 0,
        // today in row 1 and the past one in row 2.
        QCOMPARE(f->lvAppts->rowCount(), 3);
        QCOMPARE(f->lvAppts->cell(0, 5), QString("next year"));
        // 400 days after Monday, 9 March 2026: 365 days lead to 9 March 2027 and 35 more to 13
        // April, and since 400 is 57 weeks and one day, it is a Tuesday.
        QCOMPARE(f->lvAppts->cell(0, 0), QString("Tue 13 Apr 2027"));
        // Today's appointment was written with contact key 0, which stands for no contact, so its
        // name cell is empty.
        QCOMPARE(f->lvAppts->cell(1, 4), QString());
        QCOMPARE(f->lvAppts->cell(2, 4), QString("Smith, John"));
        // Asks the model for the colour it gives the row's first cell, so the check does not
        // depend on painting.
        auto colour = [f](int row) {
            return f->lvAppts->model()->data(f->lvAppts->model()->index(row, 0), Qt::ForegroundRole).value<QBrush>().color();
        };
        QCOMPARE(colour(2), QColor(128, 128, 128));
        QVERIFY(colour(1) != QColor(128, 128, 128));
        // Two to-dos were written and one is shown, as the completed one is left out.
        QCOMPARE(f->lvToDo->rowCount(), 1);
        QCOMPARE(f->lvToDo->cell(0, 0), QString("open"));
        QCOMPARE(f->lvToDo->cell(0, 1), QString("Mon 09 Mar"));
        // A click on an empty list.
        f->lvUserDef_MouseUp(Qt::RightButton);
        QVERIFY(env.boxes.isEmpty());
    }

    // An appointment is past, and grey, by the day it starts: one begun before today and
    // running on is grey, one starting today is not, whatever day either ends.
    void pastAppointmentsGreyByTheirStart() {
        TestEnv env;
        cx::Screen s;
        g_varApptDaysBack = 30;
        cx::addConsultant(3, "Berg, Anna");
        const QDate today(2026, 3, 9);
        auto appt = [](const QDate& from, const QDate& to, const QString& subject) {
            g_dbLocal.execute("INSERT INTO Appts (fkContID, Subject, DateFrom, DateTo, TimeFrom, TimeTo, ConsultantID) "
                              "VALUES (0, ?, ?, ?, ?, ?, 3)",
                              {subject, from, to, QTime(9, 0), QTime(10, 0)});
        };
        // Begun on 8 March and ending on 10 March: it counts as past although it is still running
        // on the test day, the 9th.
        appt(today.addDays(-1), today.addDays(1), "running");
        appt(today, today.addDays(2), "starts today");
        appt(today.addDays(-2), today.addDays(-2), "past");
        frmConsultantEntry* f = cx::open(3);
        QVERIFY(f);
        QCOMPARE(f->lvAppts->rowCount(), 3);
        // Keyed by subject, so the colours are compared without relying on the order of the rows.
        QMap<QString, bool> grey;
        for (int row = 0; row < 3; ++row)
            grey[f->lvAppts->cell(row, 5)] =
                f->lvAppts->model()->data(f->lvAppts->model()->index(row, 0), Qt::ForegroundRole).value<QBrush>().color() ==
                QColor(128, 128, 128);
        QCOMPARE(grey, (QMap<QString, bool>{{"running", true}, {"starts today", false}, {"past", true}}));
    }

    // The history, appointment and to-do lists of a consultant who has none answer a click.
    void clickOnEmptyListsSaysSo() {
        TestEnv env;
        cx::Screen s;
        cx::addConsultant(3, "Berg, Anna");
        frmConsultantEntry* f = cx::open(3);
        QStringList expected;
        // The element type is spelled out because the three lists are widgets of different classes
        // and need their common base to share one loop.
        for (QAbstractItemView* l : std::initializer_list<QAbstractItemView*>{f->lvHist, f->lvAppts, f->lvToDo}) {
            QCOMPARE(l->model()->rowCount(), 0);
            QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            QApplication::processEvents();
            expected << "There is nothing from the list to select";
            // The expected list grows by one text per round. A list that said nothing, or said it
            // twice, fails in its own round.
            QCOMPARE(env.boxTexts(), expected);
        }
    }

    void userFieldDeletedOnRightClickAfterYes() {
        TestEnv env;
        cx::Screen s;
        cx::addConsultant(3, "Berg, Anna");
        g_dbLocal.execute("INSERT INTO ConsCUFldValues (fkContID, fkUserFld, Value) VALUES (3, 'Room', '12')");
        g_dbLocal.execute("INSERT INTO ConsCUFldValues (fkContID, fkUserFld, Value) VALUES (3, 'Badge', NULL)");
        frmConsultantEntry* f = cx::open(3);
        QCOMPARE(f->lvUserDef->rowCount(), 2);
        // Fields are sorted by name, so "Badge", inserted second, is row 0, and its null value
        // shows as an empty cell. "Room" is therefore row 1 in the clicks below.
        QCOMPARE(f->lvUserDef->cell(0, 0), QString("Badge"));
        QCOMPARE(f->lvUserDef->cell(0, 1), QString());
        // A left click asks nothing and deletes nothing.
        clickRow(f->lvUserDef, 1, Qt::LeftButton);
        QApplication::processEvents();
        QVERIFY(env.boxes.isEmpty());
        QCOMPARE(f->lvUserDef->rowCount(), 2);
        f->lvUserDef->selectRow(1);
        // The first right click is answered No and must leave both rows; the second is answered
        // Yes.
        env.answers << vbNo;
        clickRow(f->lvUserDef, 1, Qt::RightButton);
        QCOMPARE(env.boxes.last().prompt, QString("Are you sure you want to DELETE [ Room ]\nUser Defined Field ?"));
        QCOMPARE(f->lvUserDef->rowCount(), 2);
        env.answers << vbYes;
        f->lvUserDef->selectRow(1);
        clickRow(f->lvUserDef, 1, Qt::RightButton);
        QCOMPARE(f->lvUserDef->rowCount(), 1);
        QCOMPARE(cx::count("SELECT * FROM ConsCUFldValues WHERE fkUserFld = 'Room'"), 0);
    }

    void jobTitlePickedOrAddedIsStoredAtOnce() {
        TestEnv env;
        cx::Screen s;
        cx::addConsultant(3, "Berg, Anna");
        g_dbLocal.execute("INSERT INTO Lookup (ItemID, Description) VALUES ('TITLE', 'Surgeon')");
        frmConsultantEntry* f = cx::open(3);
        // Two entries come before the titles from the Lookup table, so "Surgeon", the one title
        // stored, is entry 2.
        QCOMPARE(f->lstJobTitle->count(), 3);
        QCOMPARE(f->lstJobTitle->item(0)->text(), QString("<Add Field...>"));
        f->picPop[2]->click();
        QVERIFY(f->lstJobTitle->isVisible());
        f->lstJobTitle_Click(f->lstJobTitle->item(2));
        QVERIFY(!f->lstJobTitle->isVisible());
        QCOMPARE(cx::value("SELECT JobTitle FROM Consultants WHERE ContID = 3", {}, "JobTitle"), QString("Surgeon"));
        // A title just added through its dialog is stored before any other box is left.
        f->TakeNewJobTitle("Registrar");
        cx::type(f, 3, "Clinic");
        cx::leave(f, 3);
        // The company was typed and left after the title was taken, so this also shows that saving
        // another box does not put the old title back.
        QCOMPARE(cx::value("SELECT JobTitle FROM Consultants WHERE ContID = 3", {}, "JobTitle"), QString("Registrar"));
    }

    void callNowNeedsANumber() {
        TestEnv env;
        cx::Screen s;
        cx::addConsultant(3, "Berg, Anna");
        frmConsultantEntry* f = cx::open(3);
        f->SkypeCall[0]->click();
        QCOMPARE(env.boxes.last().prompt, QString("No Skype voice call phone for current contact."));
        // With a number: Call Now calls it, Hang Up ends the call.
        modSkypeCall::ReleaseClient();
        auto sim = std::make_shared<skype::SimulatedSkype>();
        sim->running = true;
        sim->callStates = {skype::SimulatedSkype::Routing, skype::SimulatedSkype::Ringing, skype::SimulatedSkype::InProgress};
        skype::SimulatedSkype::install(sim);
        // Replaces the waits of the calling code with nothing, so the three call states pass
        // without real pauses.
        skype::setPauseHandler([](double) {});
        cx::addChild("CPhoneConsult", "PhoneNum", 3, "Skype", "+61 491 570 156");
        // Opened again because the number was written after the record had read its phones.
        f = cx::open(3);
        f->SkypeCall[0]->click();
        QCOMPARE(sim->calledNumbers, QStringList({"+61 491 570 156"}));
        QVERIFY(modSkypeCall::HasCurrentCall());
        f->SkypeCall[1]->click();
        QCOMPARE(sim->finishCount, 1);
        QVERIFY(!modSkypeCall::HasCurrentCall());
        modSkypeCall::ReleaseClient();
        skype::SimulatedSkype::uninstall();
        skype::setPauseHandler({});
    }

    // Deletes a consultant who has rows in several tables and unsaved edits on screen. It checks
    // both directions: what belonged to the consultant is gone, and the closing record does not
    // write its pending text back.
    void deleteLeavesNothingAndWritesNothingBack() {
        TestEnv env;
        cx::Screen s;
        cx::addConsultant(3, "Berg, Anna");
        cx::addContact(20, "Smith, John");
        cx::addChild("CPhoneConsult", "PhoneNum", 3, "Home", "555");
        g_dbLocal.execute("INSERT INTO ConsSchedule (fkContID, Mon1, Mon2) VALUES (3, '09:00 AM', '05:00 PM')");
        g_dbLocal.execute("INSERT INTO RelateConsult (MasterConsultID, LinkMemo, SubConsultID, SubConsultShowName) "
                          "VALUES (3, '', 20, 'Smith, John')");
        // A consultant to-do and a contact to-do with the same key, each with its reminder.
        g_dbLocal.execute("INSERT INTO ToDoConsultants (Subject, fkContID, Completed) VALUES ('c', 3, False)");
        // The to-do just added has the highest number, so the maximum is its key.
        dao::Recordset k = g_dbLocal.openRecordset("SELECT MAX(RefNum) AS M FROM ToDoConsultants");
        const qlonglong key = k.toLong("M");
        k.close();
        // Both reminders carry the same to-do number and differ in Type alone: "TC" belongs to the
        // consultant's to-do and "TD" to a contact's. A delete by number without the type would
        // take both.
        g_dbLocal.execute("INSERT INTO Remind (fkToDoID, Type, Completed) VALUES (?, 'TC', False)", {key});
        g_dbLocal.execute("INSERT INTO Remind (fkToDoID, Type, Completed) VALUES (?, 'TD', False)", {key});
        frmConsultantEntry* f = cx::open(3);
        // Pending edits and a note in the box: the deleted consultant takes none of them.
        f->txtNewNote->setPlainText("not after the delete");
        cx::type(f, 10, "555 9999");
        env.answers << vbYes;
        s.main.mnuEditDelete_Click();
        QCOMPARE(env.boxes.last().title, QString("Warning : Deleting Consultant Files"));
        frmDelete* d = frmDelete::instance();
        QVERIFY(d);
        d->Timer1_Timer();  // the first tick does the work
        QTRY_VERIFY(!frmConsultantEntry::instance());
        QApplication::processEvents();
        for (const char* t : {"CPhoneConsult", "CEMailConsult", "CAddressConsult", "AttachConsult", "ConsSchedule",
                              "ToDoConsultants", "ConsCUFldValues"})
            QCOMPARE(cx::count(QString("SELECT * FROM %1 WHERE fkContID = 3").arg(t)), 0);
        QCOMPARE(cx::count("SELECT * FROM Consultants"), 0);
        QCOMPARE(cx::count("SELECT * FROM RelateConsult"), 0);
        // The pending number in box 10 must not be saved under a key of 0 either, as could happen
        // if the record lost its key before its boxes were saved.
        QCOMPARE(cx::count("SELECT * FROM CPhoneConsult WHERE fkContID = 0"), 0);
        QCOMPARE(cx::count("SELECT * FROM AttachConsult"), 0);
        QCOMPARE(cx::count("SELECT * FROM Remind WHERE Type = 'TC'"), 0);
        // The contact's reminder is still there, so the delete did look at the type.
        QCOMPARE(cx::count("SELECT * FROM Remind WHERE Type = 'TD' AND fkToDoID = ?", {key}), 1);
    }

    // At the main window's smallest size every box of the record can be reached: given
    // the focus (as Tab gives it), it shows whole inside the record, the schedule with
    // all seven days too.
    void everyBoxReachableAtTheSmallestWindow() {
        TestEnv env;
        cx::Screen s;
        s.main.resize(s.main.minimumSize());
        QApplication::processEvents();
        cx::addConsultant(3, "Berg, Anna");
        frmConsultantEntry* f = cx::open(3);
        QApplication::processEvents();
        // Confirms that the window really is too low for the whole page; in a higher one the
        // reachability checks would pass without any scrolling.
        QVERIFY(f->height() < 600);
        // Every control is on the scrolled page, none left under it.
        auto* scroll = f->findChild<QScrollArea*>();
        QVERIFY(scroll);
        // A direct child of the record that is neither the scroll area nor a window of its own
        // would lie outside the scrolled page and could not be brought into view.
        for (QWidget* w : f->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QVERIFY2(w == scroll || w->isWindow(), qPrintable(w->objectName() + " " + w->metaObject()->className()));
        QList<QWidget*> boxes{f->lvConsSchedule, f->lvUserDef, f->lvToDo, f->lvHist, f->txtNewNote};
        for (QWidget* box : f->Text1) boxes << box;
        for (QWidget* box : boxes) {
            // Boxes that are hidden or do not take the focus cannot be reached by Tab, so they are
            // left out.
            if (!box->isVisibleTo(f) || box->focusPolicy() == Qt::NoFocus) continue;
            box->setFocus();
            QApplication::processEvents();
            QVERIFY(box->hasFocus());
            // Taken in the record's coordinates after the focus has moved, so it includes the
            // scrolling. The whole box has to lie inside the record, not just a corner of it.
            const QRect shown(box->mapTo(f, QPoint(0, 0)), box->size());
            QVERIFY2(f->rect().contains(shown), qPrintable(box->objectName() + QString(" at %1,%2 %3x%4 in %5x%6")
                                                                                   .arg(shown.x()).arg(shown.y())
                                                                                   .arg(shown.width()).arg(shown.height())
                                                                                   .arg(f->width()).arg(f->height())));
        }
        QCOMPARE(f->lvConsSchedule->rowCount(), 7);
        f->lvConsSchedule->setFocus();
        QApplication::processEvents();
        // Sunday is the last of the seven rows. It has to fit into the list's own viewport, and
        // its bottom edge has to lie inside the record too, since either of them could cut it.
        const QRect sunday = f->lvConsSchedule->visualItemRect(f->lvConsSchedule->row(6));
        QVERIFY(sunday.top() >= 0 && sunday.bottom() <= f->lvConsSchedule->viewport()->rect().bottom());
        QVERIFY(f->lvConsSchedule->viewport()->mapTo(f, sunday.bottomLeft()).y() <= f->rect().bottom());
        // Saves a picture into the folder named by the variable when it is set; the result of the
        // test does not depend on it.
        if (qEnvironmentVariableIsSet("VK_SHOTS")) s.main.grab().save(qEnvironmentVariable("VK_SHOTS") + "/consSmallest.png");
    }

    // The dates and times of the appointment and to-do lists show whole, a year included,
    // at the main window's smallest size and at a large one.
    void datesShowWhole_data() {
        QTest::addColumn<QSize>("size");
        // An invalid size stands for the smallest window, because the minimum is not known until
        // the main window exists.
        QTest::newRow("smallest main window") << QSize();
        QTest::newRow("1600x1000") << QSize(1600, 1000);
    }
    void datesShowWhole() {
        QFETCH(QSize, size);
        TestEnv env;
        cx::Screen s;
        s.main.resize(size.isValid() ? size : s.main.minimumSize());
        QApplication::processEvents();
        cx::addConsultant(3, "Berg, Anna");
        // Dates in the coming year lie ahead of the test day, and four different months give cell
        // texts of different widths.
        const int year = env.now.date().year() + 1;
        for (const QDate day : {QDate(year, 1, 5), QDate(year, 5, 26), QDate(year, 9, 29), QDate(year, 12, 22)}) {
            g_dbLocal.execute("INSERT INTO Appts (fkContID, Subject, DateFrom, DateTo, TimeFrom, TimeTo, ConsultantID) "
                              "VALUES (0, 'Check-up', ?, ?, ?, ?, 3)",
                              {day, day, QTime(12, 45), QTime(11, 45)});
            // The due time is stored with the day 30 December 1899, day zero of Access dates,
            // which marks a value that is a time alone.
            g_dbLocal.execute("INSERT INTO ToDoConsultants (Subject, fkContID, DueDate, DueTime, Completed) "
                              "VALUES ('Call back about the invoice', 3, ?, ?, False)",
                              {day, QDateTime(QDate(1899, 12, 30), QTime(12, 45))});
        }
        frmConsultantEntry* f = cx::open(3);
        QVERIFY(f);
        QApplication::processEvents();
        QCOMPARE(f->lvAppts->rowCount(), 4);
        QCOMPARE(f->lvToDo->rowCount(), 4);
        // Looks through the date and time columns of both lists. The text returned is empty when
        // nothing is cut, and otherwise becomes the failure message.
        for (const QString& cut : {cellsshown::firstCut(f->lvAppts, {0, 1, 2, 3}), cellsshown::firstCut(f->lvToDo, {1, 2})})
            QVERIFY2(cut.isEmpty(), qPrintable(cut));
        if (qEnvironmentVariableIsSet("VK_SHOTS")) {
            f->lvToDo->setFocus();
            QApplication::processEvents();
            s.main.grab().save(qEnvironmentVariable("VK_SHOTS") + QString("/consDates%1.png").arg(s.main.width()));
        }
    }

    void layoutAtTwoSizes() {
        TestEnv env;
        cx::Screen s;
        cx::addConsultant(3, "Berg, Anna");
        frmConsultantEntry* f = cx::open(3);
        auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
        QVERIFY(sub);
        // A maximised subwindow would not keep the sizes set below, so it is put into its normal
        // state first.
        sub->showNormal();
        sub->resize(1200, 860);
        QApplication::processEvents();
        using namespace twips;
        // Sizes are in twips, 1440 to the inch, so 15 of them make one pixel at 96 dots per inch.
        // The tolerance of 15 below therefore allows one pixel of rounding.
        const double Wd = W(f), Ht = H(f);
        // The right-hand side starts 150 twips after the profile picture, and the appointments
        // take the window's width less the picture and 300 twips of margins. The history list is a
        // fifth of the window's height.
        QVERIFY(std::abs(L(f->lblHist) - (L(f->picProfile) + W(f->picProfile) + 150)) <= 15);
        QVERIFY(std::abs(W(f->lvAppts) - (Wd - W(f->picProfile) - 300)) <= 15);
        QVERIFY(std::abs(H(f->lvHist) - Ht * 0.2) <= 15);
        QVERIFY(std::abs(T(f->ConsSchedHdr) - B(f->picProfile) - 125) <= 15);
        QCOMPARE(f->lvToDo->height(), f->lvUserDef->height());
        QVERIFY(B(f->lvUserDef) <= Ht);
        // A low window cuts the user fields and to-dos to end above the bottom edge.
        sub->resize(1200, 600);
        QApplication::processEvents();
        // Measured against the page and not the window, with at least one pixel left free at the
        // bottom.
        QVERIFY(B(f->lvUserDef) <= H(f->lvUserDef->parentWidget()) - 15);  // of the page, which scrolls
        QCOMPARE(f->lvToDo->height(), f->lvUserDef->height());
        QVERIFY(std::abs(W(f->lblToDo) - (W(f->lvUserDef) - 150)) <= 15);
    }
};

// Supplies the program's entry point for this class. The moc include after it is needed because
// the Q_OBJECT class is declared in a source file and not in a header.
VK_TEST_MAIN(TestConsEntry)
#include "tst_consentry.moc"


