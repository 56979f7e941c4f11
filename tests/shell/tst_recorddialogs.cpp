// A dialog opened from a record window writes under that record's key, given
// when it opened: not under the record shown before it, nor under a contact
// that an import writes while the dialog is open.
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimeEdit>

#include "consultants/frmConsUserFields.h"
#include "consultants/frmNameDetailConsultant.h"
#include "consultants/frmSetPrefixConsultant.h"
#include "consultants/frmConsultantEntry.h"
#include "consultants/frmSelectGrpConsultant.h"
#include "consultants/frmSettingConsultant.h"
#include "tasks/clsToDo.h"
#include "tasks/frmToDo.h"
#include "tasks/frmToDoConsultants.h"
#include "contacts/lists/UserFieldEditor.h"
#include "contacts/lists/clsLookupEntry.h"
#include "contacts/lists/clsNameDetail.h"
#include "contacts/lists/clsSelectGrp.h"
#include "contacts/lists/frmAddrDetail.h"
#include "contacts/lists/frmNameDetail.h"
#include "contacts/lists/clsSetting.h"
#include "contacts/lists/frmSelectGrp.h"
#include "contacts/lists/frmSetting.h"
#include "contacts/lists/frmUserFields.h"
#include "contacts/record/frmContEntry.h"
#include "imports/importedcontact.h"
#include "projects/frmProjEntry.h"
#include "projects/frmUserPrjFields.h"
#include "contacts/lists/frmNewLinkCont.h"
#include "contacts/lists/frmSetRelContact.h"
#include "contacts/record/frmPrintContact.h"
#include "consultants/frmSetTime.h"
#include "modalwait.h"
#include "pdfwords.h"
#include "projects/frmPrintProject.h"
#include "projects/frmSetRelProject.h"
#include "shelltest.h"
#include "widgets/cmprinter.h"
#include "widgets/reportlist.h"
#include "vktest.h"
#include "settle.h"

using namespace modGeneral;

namespace {

// Opens dialogs from record A (key 1) after record B (key 2) has been shown, imports contact 3
// while the dialog is open, answers it, and reads back by key what was stored. A data row names
// the record kind and the dialog; button(), openDialog(), enter() and stored() turn these into the
// click, the form, the entry and the query. The order of Record is fixed: its number indexes
// kRecordWindows and both table lists in stored(), so a new kind must take the same position in
// all of them.
enum class Record { Contact, Project, Consultant };
// UserField has no test of its own in the helpers: they deal with the other dialogs first and
// treat what is left as the user field. A value added here without its own branches would be
// handled as a user field.
enum class Dialog { Visibility, UserField, Groups, Address, Name, JobTitle };

void exec(const QString& sql, const QVariantList& params = {}) { g_dbLocal.execute(sql, params); }

QString value(const QString& sql, const QVariantList& params) {
    dao::Recordset rs = g_dbLocal.openRecordset(sql, params);
    const QString v = rs.eof() ? QString("<none>") : rs.text("V");
    rs.close();
    return v;
}

// Records 1 (A) and 2 (B) of each kind, visibility "Default", and one user field of each kind.
void seed() {
    // The keys are written out so that 1 and 2 are surely taken and the contact imported later
    // gets 3, which importContact() checks.
    for (int id : {1, 2}) {
        exec("INSERT INTO Contacts (ContID, CTYPE, Setting, ShownName, FullName) VALUES (?, 'I', 'Default', ?, ?)",
             {id, QString("Contact %1").arg(id), QString("Contact %1").arg(id)});
        exec("INSERT INTO Projects (ProjID, PName, Setting) VALUES (?, ?, 'Default')", {id, QString("Project %1").arg(id)});
        exec("INSERT INTO Consultants (ContID, Setting, ShownName, FullName) VALUES (?, 'Default', ?, ?)",
             {id, QString("Consultant %1").arg(id), QString("Consultant %1").arg(id)});
    }
    exec("INSERT INTO CUserFields (Description) VALUES ('Room')");
    exec("INSERT INTO PUserFields (Description) VALUES ('Room')");
    exec("INSERT INTO ConsCUserFields (Description) VALUES ('Room')");
    exec("INSERT INTO Lookup (ItemID, Description) VALUES ('GRP', 'Board')");
    for (int id : {1, 2}) {
        exec("INSERT INTO CAddress (fkContID, fkLookup, Street, City) VALUES (?, 'Home', '1 Old St', 'Oldtown')", {id});
        exec("INSERT INTO CAddressConsult (fkContID, fkLookup, Street, City) VALUES (?, 'Home', '1 Old St', 'Oldtown')",
             {id});
    }
}

// The record windows, in the order of Record.
constexpr screens::Window kRecordWindows[] = {screens::kContactRecord, screens::kProjectRecord,
                                              screens::kConsultantRecord};

// The button of the shown record that opens the dialog.
QPushButton* button(Record r, Dialog d) {
    // The person dialogs come first because a project has no button for them here. A project, or a
    // record window that does not exist, gives null, and the caller's QVERIFY stops before
    // anything is clicked.
    if (d == Dialog::Address || d == Dialog::Name || d == Dialog::JobTitle) {
        // Name, job title and the Home address buttons of the person records.
        const int i = d == Dialog::Name ? 0 : d == Dialog::JobTitle ? 2 : 3;
        if (r == Record::Contact && frmContEntry::instance()) return frmContEntry::instance()->picPop[i];
        if (r == Record::Consultant && frmConsultantEntry::instance()) return frmConsultantEntry::instance()->picPop[i];
        return nullptr;
    }
    // The picPop indexes belong to each form: visibility is 7 for a contact or consultant but 4
    // for a project. A missing window breaks out to the null at the end.
    switch (r) {
    case Record::Contact:
        if (auto* f = frmContEntry::instance())
            return d == Dialog::Visibility ? f->picPop[7] : d == Dialog::Groups ? f->picPop[1] : f->cmdUserFld;
        break;
    case Record::Project:
        if (auto* f = frmProjEntry::instance()) return d == Dialog::Visibility ? f->picPop[4] : f->cmdUserFld;
        break;
    case Record::Consultant:
        if (auto* f = frmConsultantEntry::instance())
            return d == Dialog::Visibility ? f->picPop[7] : d == Dialog::Groups ? f->picPop[1] : f->cmdUserFld;
        break;
    }
    return nullptr;
}

// Fetches the dialog that the click on button() opened, as a QDialog whichever form class it is.
// This is a plain lookup except for the job title, where the second click is made here, so call it
// once, after the first click has settled.
QDialog* openDialog(Record r, Dialog d) {
    if (d == Dialog::Address) return frmAddrDetail::instance();
    if (d == Dialog::Name)
        return r == Record::Consultant ? static_cast<QDialog*>(frmNameDetailConsultant::instance())
                                       : frmNameDetail::instance();
    if (d == Dialog::JobTitle) {
        // The record's job-title list opens; its "<Add Field...>" entry opens the dialog.
        QListWidget* list = frmConsultantEntry::instance() ? frmConsultantEntry::instance()->lstJobTitle : nullptr;
        // A hidden list means that the job-title button did not open it. Null is returned so that
        // the test fails there instead of clicking into a list the user cannot see.
        if (!list || !list->isVisible()) return nullptr;
        const auto hits = list->findItems("<Add Field...>", Qt::MatchExactly);
        if (hits.isEmpty()) return nullptr;
        // visualItemRect() gives viewport coordinates, which lie outside the visible part for an
        // entry scrolled away. Scrolling first puts the click on the entry.
        list->scrollToItem(hits.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(hits.first()).center());
        settle();
        return frmSetJobTitleConsultant::instance();
    }
    if (d == Dialog::Visibility)
        return r == Record::Consultant ? static_cast<QDialog*>(frmSettingConsultant::instance()) : frmSetting::instance();
    if (d == Dialog::Groups)
        return r == Record::Consultant ? static_cast<QDialog*>(frmSelectGrpConsultant::instance()) : frmSelectGrp::instance();
    switch (r) {
    case Record::Contact: return frmUserFields::instance();
    case Record::Project: return frmUserPrjFields::instance();
    case Record::Consultant: return frmConsUserFields::instance();
    }
    return nullptr;
}

// A contact written by an import, as the import window writes it while a record is open.
void importContact() {
    ImportedContact imported;
    imported.m_strCType = "I";
    imported.m_strFName = "Ivo";
    imported.m_strLName = "Imported";
    imported.m_strFullName = "Ivo Imported";
    imported.m_strShownName = "Imported, Ivo";
    // A failed QCOMPARE leaves this function only: the row is marked as failed, but the steps of
    // the calling test go on.
    QCOMPARE(modImportContact::WriteImportedContact(imported, false), modImportContact::WriteResult::Written);
    // The seeded contacts hold 1 and 2, so the import must get 3. The tests read key 3 afterwards
    // to see that the dialog's value did not land there; with another key they would look at the
    // wrong row.
    QCOMPARE(imported.m_lngNewContID, 3L);
}

// What the dialog stored for the record `key`.
QString stored(Record r, Dialog d, long key) {
    // Table and key column stand together so that " = ?" can follow them. For a consultant i is 2,
    // and Visibility reads "SELECT Setting AS V FROM Consultants WHERE ContID = ?".
    static const char* tables[] = {"Contacts WHERE ContID", "Projects WHERE ProjID", "Consultants WHERE ContID"};
    static const char* values[] = {"CUFldValues WHERE fkContID", "PUFldValues WHERE fkProjID",
                                   "ConsCUFldValues WHERE fkContID"};
    const int i = int(r);
    if (d == Dialog::Visibility)
        return value(QString("SELECT Setting AS V FROM %1 = ?").arg(tables[i]), {qlonglong(key)});
    if (d == Dialog::Groups) return value(QString("SELECT [Group] AS V FROM %1 = ?").arg(tables[i]), {qlonglong(key)});
    if (d == Dialog::Address)
        return value(QString("SELECT City AS V FROM %1 WHERE fkContID = ? AND fkLookup = 'Home'")
                         .arg(r == Record::Consultant ? "CAddressConsult" : "CAddress"),
                     {qlonglong(key)});
    if (d == Dialog::Name) return value(QString("SELECT FullName AS V FROM %1 = ?").arg(tables[i]), {qlonglong(key)});
    if (d == Dialog::JobTitle)
        return value(QString("SELECT JobTitle AS V FROM %1 = ?").arg(tables[i]), {qlonglong(key)});
    // The query does not name the field. That is enough while seed() defines one field for each
    // record kind; with two, the first row could hold the value of the other one.
    return value(QString("SELECT Value AS V FROM %1 = ?").arg(values[i]), {qlonglong(key)});
}

// The user's entry in the open dialog, then OK or Save.
void enter(QDialog* dialog, Dialog d) {
    // Where a dialog has separate contact, project or consultant forms, the cast goes to the class
    // they share, so one branch serves them all. A failed QVERIFY leaves only this function; the
    // caller still makes its comparisons, with the row already marked as failed.
    if (d == Dialog::Visibility) {
        auto* s = qobject_cast<clsSetting*>(dialog);
        QVERIFY(s);
        s->optSet[2]->click();  // "Private"
        s->cmdOpts[0]->click();
        return;
    }
    if (d == Dialog::Groups) {
        auto* g = qobject_cast<clsSelectGrp*>(dialog);
        QVERIFY(g);
        const auto hits = g->lstGroup->findItems("Board", Qt::MatchExactly);
        QVERIFY(!hits.isEmpty());
        hits.first()->setCheckState(Qt::Checked);
        g->cmdOpts[2]->click();  // OK
        return;
    }
    if (d == Dialog::Address) {
        auto* a = qobject_cast<frmAddrDetail*>(dialog);
        QVERIFY(a);
        // The box already holds "Oldtown". Without the selection the typed text would be added to
        // it, and the stored city could not equal "Newtown".
        a->Text1[1]->selectAll();
        QTest::keyClicks(a->Text1[1], "Newtown");
        QTest::mouseClick(a->cmdOpts[0], Qt::LeftButton);  // OK
        return;
    }
    if (d == Dialog::Name) {
        auto* n = qobject_cast<clsNameDetail*>(dialog);
        QVERIFY(n);
        // Boxes 0 and 2 make up the expected full name "Zoe Quill". They are emptied first so that
        // nothing of the name shown before is left in it.
        for (int i : {0, 2}) n->Text1[i]->clear();
        QTest::keyClicks(n->Text1[0], "Zoe");
        QTest::keyClicks(n->Text1[2], "Quill");
        QTest::mouseClick(n->cmdOpts[0], Qt::LeftButton);  // OK
        return;
    }
    if (d == Dialog::JobTitle) {
        auto* j = qobject_cast<clsLookupEntry*>(dialog);
        QVERIFY(j);
        QTest::keyClicks(j->Text1, "Co-Owner");
        QTest::mouseClick(j->cmdOpts[0], Qt::LeftButton);  // OK
        return;
    }
    auto* u = qobject_cast<UserFieldEditor*>(dialog);
    QVERIFY(u);
    const auto hits = u->lstUserFld->findItems("Room", Qt::MatchExactly);
    QVERIFY(!hits.isEmpty());
    // Setting the current item from code is not a mouse click, so the click handler is called by
    // hand. In this order it runs with "Room" as the current field.
    u->lstUserFld->setCurrentItem(hits.first());
    u->lstUserFld_Click();
    u->txtValue->setText("12");
    u->btnSave->trigger();
}

// The one visible window of a class, wherever it is parented.
template <class T>
T* shownWindow() {
    // A dialog can be a window of its own or sit inside another one, so each top-level widget is
    // tested itself and then searched through all its descendants. Hidden instances are passed
    // over; null means that none is visible.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* t = qobject_cast<T*>(top); t && t->isVisible()) return t;
        for (T* t : top->findChildren<T*>())
            if (t->isVisible()) return t;
    }
    return nullptr;
}

// Clicks the entry with that text in a list, as the user picks it.
void pickEntry(QListWidget* list, const QString& text) {
    const auto hits = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!hits.isEmpty(), qPrintable(text));
    list->scrollToItem(hits.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(hits.first()).center());
}

void clickRow(ReportList* list, int row) {
    list->setCurrentItem(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(row)).center());
}

// Record B is shown, then A in its place.
void showAAfterB(int record) {
    // Showing B first matters: a dialog that took the key of the earlier record would write under
    // 2, where the tests look for it. A failed QVERIFY leaves only this function, so callers ask
    // QTest::currentTestFailed() before they touch the record window.
    QVERIFY(screens::openWithKey(kRecordWindows[record], 2));
    settle();
    QVERIFY(screens::openWithKey(kRecordWindows[record], 1));
    settle();
}

// The record's relate button, then (an import meanwhile) a pick from the dialog's list and OK.
template <class D>
void relateFrom(QPushButton* button, QListWidget* D::*list, const QString& text) {
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    D* d = shownWindow<D>();
    QVERIFY(d);
    // The import comes after the dialog is found open and before the pick. Made earlier, it could
    // not show whether the dialog holds on to the key it was opened with.
    importContact();
    pickEntry(d->*list, text);
    QTest::mouseClick(d->cmdOpts[0], Qt::LeftButton);
}

// Dialogs whose write is no column of the record's own row.
enum class Pick { WorkingTime, RelateProject, RelateContact, NewLinkedContact };

// What the dialog stored for the record `key` (a contact, project or consultant as the pick belongs).
QString picked(Pick p, long key) {
    // The relation queries filter on the record whose window was used and return the other side of
    // the link. With contact 1 related to project 2, RelateProject filters fkContID = 1 and gives
    // "2"; RelateContact reads the same table from the project's side.
    switch (p) {
    case Pick::WorkingTime: return value("SELECT Mon1 AS V FROM ConsSchedule WHERE fkContID = ?", {qlonglong(key)});
    case Pick::RelateProject:
        return value("SELECT fkProjID AS V FROM RelateProject WHERE fkContID = ?", {qlonglong(key)});
    case Pick::RelateContact:
        return value("SELECT fkContID AS V FROM RelateProject WHERE fkProjID = ?", {qlonglong(key)});
    case Pick::NewLinkedContact:
        return value("SELECT SubContShowName AS V FROM RelateCont WHERE MasterContID = ?", {qlonglong(key)});
    }
    return {};
}

}  // namespace

// QtTest calls init() before and cleanup() after each data row, and each test makes its own
// TestEnv and main window, so a row does not build on what an earlier one stored.
class TstRecordDialogs : public QObject {
    Q_OBJECT
private slots:
    void init() { resetGlobals(); }
    // The main window is a local of the test method and is already destroyed here. Since this runs
    // after a failed row too, forms which that row left open do not reach the next one.
    void cleanup() {
        UnloadAllForms();
        settle();
    }

    // The enums travel as int, which QFETCH reads without a metatype declaration; the test casts
    // them back. Only pairs that have a dialog are listed, so a project has rows for visibility
    // and user field alone.
    void dialogWritesUnderItsRecord_data() {
        QTest::addColumn<int>("record");
        QTest::addColumn<int>("dialog");
        QTest::addColumn<QString>("written");
        QTest::newRow("contact visibility") << int(Record::Contact) << int(Dialog::Visibility) << "Private";
        QTest::newRow("project visibility") << int(Record::Project) << int(Dialog::Visibility) << "Private";
        QTest::newRow("consultant visibility") << int(Record::Consultant) << int(Dialog::Visibility) << "Private";
        QTest::newRow("contact user field") << int(Record::Contact) << int(Dialog::UserField) << "12";
        QTest::newRow("project user field") << int(Record::Project) << int(Dialog::UserField) << "12";
        QTest::newRow("consultant user field") << int(Record::Consultant) << int(Dialog::UserField) << "12";
        QTest::newRow("contact groups") << int(Record::Contact) << int(Dialog::Groups) << "Board";
        QTest::newRow("consultant groups") << int(Record::Consultant) << int(Dialog::Groups) << "Board";
        QTest::newRow("contact address") << int(Record::Contact) << int(Dialog::Address) << "Newtown";
        QTest::newRow("consultant address") << int(Record::Consultant) << int(Dialog::Address) << "Newtown";
        QTest::newRow("contact name") << int(Record::Contact) << int(Dialog::Name) << "Zoe Quill";
        QTest::newRow("consultant name") << int(Record::Consultant) << int(Dialog::Name) << "Zoe Quill";
        QTest::newRow("consultant job title") << int(Record::Consultant) << int(Dialog::JobTitle) << "Co-Owner";
    }
    void dialogWritesUnderItsRecord() {
        QFETCH(int, record);
        QFETCH(int, dialog);
        QFETCH(QString, written);
        const auto r = Record(record);
        const auto d = Dialog(dialog);
        // Locals are destroyed in reverse order, so env has to be declared before the main window
        // to outlive it.
        TestEnv env;
        seed();
        frmMain main;
        main.show();
        // B shown first, then A: the dialog is opened from A's record by its button.
        QVERIFY(screens::openWithKey(kRecordWindows[record], 2));
        settle();
        QVERIFY(screens::openWithKey(kRecordWindows[record], 1));
        settle();
        QPushButton* b = button(r, d);
        // A click on a disabled button does nothing, and the failure would show only later, as a
        // missing dialog.
        QVERIFY(b && b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
        QDialog* open = openDialog(r, d);
        QVERIFY(open);
        const QString before = stored(r, d, 2);
        // Meanwhile an import writes a new contact (3); the dialog stays on A.
        importContact();
        enter(open, d);
        settle();
        QCOMPARE(stored(r, d, 1), written);
        QCOMPARE(stored(r, d, 2), before);
        // This reads the contact tables whatever the record kind, since the import writes a
        // contact. It asks for a difference, not for a fixed text, because the imported contact
        // has values of its own, such as its full name.
        QVERIFY(stored(Record::Contact, d, 3) != written);
        QVERIFY(env.boxes.isEmpty());
    }

    // The schedule, relation and linked-contact dialogs of A's record (opened after B's) write for A.
    void pickWritesUnderItsRecord_data() {
        QTest::addColumn<int>("record");
        QTest::addColumn<int>("pick");
        QTest::addColumn<QString>("written");
        QTest::newRow("consultant working time") << int(Record::Consultant) << int(Pick::WorkingTime) << "08:30 AM";
        // In the two relation rows the expected "2" is the key of the picked project or contact,
        // the other side of the link, and not a sign of record B.
        QTest::newRow("contact related project") << int(Record::Contact) << int(Pick::RelateProject) << "2";
        QTest::newRow("project related contact") << int(Record::Project) << int(Pick::RelateContact) << "2";
        QTest::newRow("contact new linked contact")
            << int(Record::Contact) << int(Pick::NewLinkedContact) << "Nora Link";
    }
    void pickWritesUnderItsRecord() {
        QFETCH(int, record);
        QFETCH(int, pick);
        QFETCH(QString, written);
        const auto p = Pick(pick);
        TestEnv env;
        seed();
        frmMain main;
        main.show();
        showAAfterB(record);
        if (QTest::currentTestFailed()) return;
        switch (p) {
        case Pick::WorkingTime: {
            // The working-time dialog blocks: it is answered as it shows.
            bool answered = false;
            // The handler must be in place before the row is clicked, since the click starts the
            // blocking dialog. Only the start time is compared later: 8:30 is stored in Mon1 as
            // "08:30 AM".
            whenModal<frmSetTime>(this, [&](frmSetTime* d) {
                importContact();
                d->DTPicker1[0]->setTime(QTime(8, 30));
                d->DTPicker1[1]->setTime(QTime(16, 15));
                QTest::mouseClick(d->cmdOpts[0], Qt::LeftButton);
                answered = true;
            });
            clickRow(frmConsultantEntry::instance()->lvConsSchedule, 0);  // Monday
            // Fails here when the dialog never appeared, instead of further down as a missing
            // schedule row.
            QTRY_VERIFY(answered);
            break;
        }
        case Pick::RelateProject:
            relateFrom(frmContEntry::instance()->cmdRelProj, &frmSetRelProject::lstProject, "Project 2");
            break;
        case Pick::RelateContact:
            relateFrom(frmProjEntry::instance()->cmdRelCon, &frmSetRelContact::lstContact, "Contact 2");
            break;
        case Pick::NewLinkedContact: {
            QTest::mouseClick(frmContEntry::instance()->cmdRelCon, Qt::LeftButton);
            settle();
            auto* d = shownWindow<frmNewLinkCont>();
            QVERIFY(d);
            importContact();
            QTest::keyClicks(d->txtName, "Nora Link");
            QTest::mouseClick(d->cmdOpt[0], Qt::LeftButton);  // Next
            settle();
            // The new contact takes the next key after the imported one, and links back to A.
            QCOMPARE(value("SELECT MasterContID AS V FROM RelateCont WHERE SubContID = 1", {}), QString("4"));
            break;
        }
        }
        settle();
        QCOMPARE(picked(p, 1), written);
        QCOMPARE(picked(p, 2), QString("<none>"));
        QCOMPARE(picked(p, 3), QString("<none>"));
        QVERIFY(env.boxes.isEmpty());
    }

    // Ctrl+P on A's record (after B's) prints A's sheet.
    void printedSheetIsOfItsRecord_data() {
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("nameA");
        QTest::addColumn<QString>("nameB");
        QTest::newRow("contact") << int(Record::Contact) << "Contact 1" << "Contact 2";
        QTest::newRow("project") << int(Record::Project) << "Project 1" << "Project 2";
    }
    void printedSheetIsOfItsRecord() {
        QFETCH(int, record);
        QFETCH(QString, nameA);
        QFETCH(QString, nameB);
        TestEnv env;
        seed();
        const QString pdf = env.dir() + "/sheet.pdf";
        // Sends the default printer's output to a PDF file so that the sheet can be read back as
        // text. It must be set before the print button is clicked.
        cmprint::setDefaultPrinterHandler([pdf](QPrinter& pr) {
            pr.setOutputFormat(QPrinter::PdfFormat);
            pr.setOutputFileName(pdf);
        });
        // The handler outlives the test method unless it is cleared. The guard does that on each
        // way out, a failed QVERIFY included, so later tests do not print into this file.
        const auto restore = qScopeGuard([] { cmprint::setDefaultPrinterHandler({}); });
        frmMain main;
        main.show();
        showAAfterB(record);
        if (QTest::currentTestFailed()) return;
        main.mnuFilePrint->trigger();
        settle();
        ReportDialog* d = Record(record) == Record::Contact ? static_cast<ReportDialog*>(frmPrintContact::instance())
                                                            : frmPrintProject::instance();
        QVERIFY(d && d->isVisible());
        importContact();
        QTest::mouseClick(d->cmdOpts[0], Qt::LeftButton);
        settle();
        const QString text = pdfLayout(pdf);
        // The record's own number decides: "Contact 1" is not part of "Contact 2".
        QVERIFY2(text.contains(nameA), qPrintable(text));
        QVERIFY2(!text.contains(nameB), qPrintable(text));
        // The contact was imported after the print dialog opened, so its name on the sheet would
        // mean that the dialog had moved on to the newest record.
        QVERIFY(!text.contains("Imported"));
    }

    // "New To Do ..." on A's record (after B's) links the new to-do to A.
    void newToDoIsLinkedToItsRecord_data() {
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("table");
        QTest::newRow("contact") << int(Record::Contact) << "ToDo";
        QTest::newRow("consultant") << int(Record::Consultant) << "ToDoConsultants";
    }
    void newToDoIsLinkedToItsRecord() {
        QFETCH(int, record);
        QFETCH(QString, table);
        const auto r = Record(record);
        TestEnv env;
        seed();
        g_intApptIncrement = 15;
        frmMain main;
        main.show();
        QVERIFY(screens::openWithKey(kRecordWindows[record], 2));
        settle();
        QVERIFY(screens::openWithKey(kRecordWindows[record], 1));
        settle();
        QPushButton* b = r == Record::Contact ? frmContEntry::instance()->cmdToDo : frmConsultantEntry::instance()->cmdToDo;
        QVERIFY(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
        clsToDo* d = r == Record::Contact ? static_cast<clsToDo*>(frmToDo::instance()) : frmToDoConsultants::instance();
        QVERIFY(d);
        importContact();
        d->txtSubject->setText("Call back");
        d->dtpDate->setDate(QDate(2026, 3, 14));
        d->cmdOpts[3]->click();  // OK
        settle();
        // The table name goes in through arg(), as a bound parameter can stand only for a value.
        // The subject finds the to-do without its key, and "1" is A, not B (2) or the imported
        // contact (3).
        QCOMPARE(value(QString("SELECT fkContID AS V FROM %1 WHERE Subject = 'Call back'").arg(table), {}), QString("1"));
    }
};

VK_TEST_MAIN(TstRecordDialogs)
#include "tst_recorddialogs.moc"
