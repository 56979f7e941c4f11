// The service and status catalogues: adding, deleting (refused while an
// appointment uses the row), the refill of the home page's filter, the two
// ways of opening the service catalogue, and their table rules.
#include <QComboBox>
#include "vktest.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include "appointments/frmAppt.h"
#include "appointments/frmEditServices.h"
#include "appointments/frmEditStatus.h"
#include "appointments/modAppts.h"
#include "appointments/modCatalogue.h"
#include "widgets/reportlist.h"
#include "home/frmHome.h"
#include "errorlog.h"
#include "modalwait.h"
#include "screens/screens.h"
#include "shell/register.h"
#include "testenv.h"
#include "widgets/columnfit.h"

using namespace modGeneral;

namespace {
// Delivers every pending deleteLater() at once. A test function does not go back to the event loop
// between its steps, so a form that deletes itself on closing would still be found by instance()
// without this call.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
// Collects one column from top to bottom, so a single comparison with a QStringList checks the
// texts, their order and the number of rows together.
QStringList column(ReportList* l, int c) {
    QStringList out;
    for (int i = 0; i < l->rowCount(); ++i) out << l->cell(i, c);
    return out;
}
// Returns the first field of each record in the order the query gives them. The field's name is
// read from the recordset, so callers need no alias; a query that must prove an order has to carry
// its own ORDER BY. No records gives an empty list.
QStringList rows(const QString& sql) {
    QStringList out;
    dao::Recordset rs = g_dbLocal.openRecordset(sql);
    for (; !rs.eof(); rs.moveNext()) out << rs.text(rs.fieldNames().first());
    return out;
}
// The texts include the blank entry the home page's filters start with, so a filter holding one
// service compares as two texts.
QStringList comboTexts(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}
// Opens a catalogue through the main window's command.
CatalogueForm* openFromMenu(bool services) {
    // A refused opening comes back as nullptr, which callers check before use. The two instance()
    // calls return different classes, so both are cast to CatalogueForm to let one test body serve
    // either catalogue.
    if (!screens::open(services ? screens::kEditServices : screens::kEditStatus)) return nullptr;
    CatalogueForm* w = services ? static_cast<CatalogueForm*>(frmEditServices::instance())
                                : static_cast<CatalogueForm*>(frmEditStatus::instance());
    // Focus and window-handle checks need a window that is really on screen. The result is dropped
    // on purpose: a window that is not exposed in time fails in the test's own checks, not here.
    if (w) (void)QTest::qWaitForWindowExposed(w);
    return w;
}
void closeAll() {
    // The windows are gathered first and closed in a second loop. A QPointer turns null when its
    // widget is destroyed, so a window that goes down together with another one is skipped instead
    // of being closed through a dangling pointer.
    QList<QPointer<QWidget>> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<CatalogueForm*>(w) || qobject_cast<frmAppt*>(w)) open << w;
    for (const QPointer<QWidget>& w : open)
        if (w) w->close();
    // The closed forms are destroyed here, before the caller goes on to release anything they
    // might still use.
    flushDeletes();
}
}  // namespace

// Runs against one TestEnv per test, made in init() and released last in cleanup(). Message boxes
// land in env->boxes, where the tests read the prompt and title, and g_dbLocal is the database
// that the forms, the modCatalogue calls and the checking queries share. Most tests drive a form
// by its controls and then compare three places: the stored rows, the form's list and the boxes. A
// test with a _data() partner is run once for each of its rows.
class TestCatalogues : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    // The environment comes first, then the globals the forms read. The increment has to be
    // non-zero because the appointment dialog reports a missing one in message boxes, which would
    // upset the box counts; clearing g_strActiveForm drops a screen name left by an earlier test.
    void init() {
        env = std::make_unique<TestEnv>();
        g_intApptIncrement = 15;
        g_strActiveForm.clear();
    }
    void cleanup() {
        // The order matters: closing a catalogue can refill an open home page and write to the
        // error log, so the catalogues and dialogs go first, then the home pages, and the
        // environment last.
        closeAll();
        QList<QPointer<QWidget>> homes;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmHome*>(w)) homes << w;
        // The pages are deleted outright, without running their closing code. Deleting the null
        // pointer of a page that is already gone does nothing.
        for (const QPointer<QWidget>& w : homes) delete w.data();
        env.reset();
    }

    // Adding lists the stored row under its key; deleting is refused while the row is used.
    void addAndDelete_data() {
        // "used" tells whether an appointment refers to the row that is about to be deleted; the
        // four rows pair it with both catalogues.
        QTest::addColumn<bool>("services");
        QTest::addColumn<bool>("used");
        QTest::newRow("service not used") << true << false;
        QTest::newRow("service used") << true << true;
        QTest::newRow("status not used") << false << false;
        QTest::newRow("status used") << false << true;
    }
    void addAndDelete() {
        QFETCH(bool, services);
        QFETCH(bool, used);
        const modCatalogue::Catalogue& cat = services ? modCatalogue::Services() : modCatalogue::Statuses();
        // "First" is stored before the form opens and so tests the loading of the list. "Second"
        // is typed into the form below and tests the adding.
        modCatalogue::Add(g_dbLocal, cat, "First", "one");
        CatalogueForm* w = openFromMenu(services);
        QVERIFY(w);
        // From the menu the form stands on its own, neither modal nor owned.
        // fromTheAppointmentDialog() checks the opposite case.
        QVERIFY(!w->isModal());
        QCOMPARE(w->parentWidget(), nullptr);
        QCOMPARE(column(w->ListView1, 0), QStringList({"First"}));
        if (services) QCOMPARE(column(w->ListView1, 1), QStringList({"one"}));

        QTest::keyClicks(w->Text1, "Second");
        // The status form has no description box and its Text2 is null, hence the guard here and
        // below. The line break has to reach the table unchanged.
        if (services) w->Text2->setPlainText("two\nlines");
        w->EditButton[0]->click();
        // A successful add empties the boxes for the next entry; after a failed one the text
        // stays, as failedAddListsNothing() checks.
        QCOMPARE(w->Text1->text(), QString());
        if (services) QCOMPARE(w->Text2->toPlainText(), QString());
        const QString names = services ? "SELECT Service FROM CServices ORDER BY RefNum"
                                       : "SELECT Description FROM CApptStatus ORDER BY StatusRefNum";
        QCOMPARE(rows(names), QStringList({"First", "Second"}));
        if (services)
            QCOMPARE(rows("SELECT ServiceDescription FROM CServices ORDER BY RefNum"), QStringList({"one", "two\nlines"}));
        // The row added last has the highest key. The list must carry that same key with "Ref:" in
        // front, so a stored key of 2 is expected as "Ref:2" on row 1; the delete below depends on
        // this link between list and table.
        const long key = services ? long(g_dbLocal.openRecordset("SELECT MAX(RefNum) AS K FROM CServices").toLong("K"))
                                  : long(g_dbLocal.openRecordset("SELECT MAX(StatusRefNum) AS K FROM CApptStatus").toLong("K"));
        QCOMPARE(w->ListView1->rowCount(), 2);
        QCOMPARE(w->ListView1->key(1), "Ref:" + QString::number(key));

        if (used) {
            // An appointment from 2019 counts as use just like a coming one. Key 0 makes Save()
            // store a new appointment, and only the field for the tested catalogue refers to the
            // row.
            modAppts::Entry e;
            e.subject = QString("Old one");
            e.dateFrom = e.dateTo = QDate(2019, 1, 1);
            if (services) e.services = QList<long>{key};
            else e.statusRefNum = key;
            modAppts::Save(g_dbLocal, 0, e);
        }
        // Row 1 is "Second", the row the appointment refers to in the "used" cases.
        w->ListView1->selectRow(1);
        w->EditButton[1]->click();
        // A refusal is an ordinary answer and no error: one box, both rows kept in table and list,
        // and nothing in the error log.
        if (used) {
            QCOMPARE(env->boxes.size(), 1);
            QCOMPARE(env->boxes[0].prompt, services ? QString("Service item in use by existing appointments. Cannot "
                                                              "delete this service item.")
                                                    : QString("Status item in use by existing appointments. Cannot "
                                                              "delete this status item."));
            QCOMPARE(env->boxes[0].title, QString("Velkor Contact Manager"));
            QCOMPARE(env->boxes[0].icon(), int(vbExclamation));
            QCOMPARE(rows(names), QStringList({"First", "Second"}));
            QCOMPARE(w->ListView1->rowCount(), 2);
            QVERIFY(errorLog(*env).isEmpty());
        } else {
            QVERIFY(env->boxes.isEmpty());
            QCOMPARE(rows(names), QStringList({"First"}));
            QCOMPARE(column(w->ListView1, 0), QStringList({"First"}));
        }
        // No row selected: nothing is deleted.
        w->ListView1->selectRow(-1);
        w->EditButton[1]->click();
        // Two rows are left if the first delete was refused and one if it went through; the click
        // without a selection must not change either number.
        QCOMPARE(rows(names).size(), used ? 2 : 1);
    }

    // Typed from the keyboard: Tab goes from the service to its description and on to
    // "Add To List", whatever the description holds (blanks too), and Space or Enter there
    // adds one row with both. A blank name is refused with a message and adds nothing.
    void servicesTypedFromTheKeyboard_data() {
        // "press" is stored as an int and turned back into a Qt::Key where it is used. "stored"
        // selects which set of results the test expects.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("press");
        QTest::addColumn<bool>("stored");
        QTest::newRow("space") << "Massage" << "deep tissue, one hour" << int(Qt::Key_Space) << true;
        QTest::newRow("enter") << "Physio" << "knee and hip" << int(Qt::Key_Return) << true;
        QTest::newRow("no name") << "" << "a description alone" << int(Qt::Key_Space) << false;
        // Three blanks must be refused just like the empty name, so a check for an empty string
        // alone would not pass this row.
        QTest::newRow("blank name") << "   " << "blanks for a name" << int(Qt::Key_Return) << false;
    }
    void servicesTypedFromTheKeyboard() {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(int, press);
        QFETCH(bool, stored);
        CatalogueForm* w = openFromMenu(true);
        QVERIFY(w);
        // focusWidget() reports the focus of the active window, so the form is made active before
        // the first key is sent.
        QApplication::setActiveWindow(w);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->Text1));
        // The focus is read again at each call. Keys therefore go wherever Tab really led, and a
        // wrong tab order shows up as text in the wrong box rather than being hidden by addressing
        // a box directly.
        const auto focused = [] { return QApplication::focusWidget(); };
        QTest::keyClicks(focused(), name);
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused(), static_cast<QWidget*>(w->Text2));
        QTest::keyClicks(focused(), description);
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused(), static_cast<QWidget*>(w->EditButton[0]));
        QCOMPARE(rows("SELECT Service FROM CServices"), QStringList());  // nothing pressed on the way
        QTest::keyClick(focused(), Qt::Key(press));
        if (stored) {
            QVERIFY(env->boxes.isEmpty());
            QCOMPARE(rows("SELECT Service FROM CServices"), QStringList({name}));
            QCOMPARE(rows("SELECT ServiceDescription FROM CServices"), QStringList({description}));
            QCOMPARE(w->ListView1->rowCount(), 1);
        } else {
            // Comparing the whole list of box texts also proves that there was just one box.
            QCOMPARE(env->boxTexts(), QStringList({"Please type the name of the service to add."}));
            QCOMPARE(env->boxes[0].title, QString("Validate : Service"));
            QCOMPARE(rows("SELECT Service FROM CServices"), QStringList());
            QCOMPARE(w->ListView1->rowCount(), 0);
            // Back in the name box, the description kept.
            QCOMPARE(focused(), static_cast<QWidget*>(w->Text1));
            QCOMPARE(w->Text2->toPlainText(), description);
        }
    }

    // After "Add To List" the focus is back in the name box: the next entry is typed straight
    // away, and an Enter there adds nothing (no blank row, no box).
    void nextEntryTypedAfterAnAdd_data() {
        QTest::addColumn<bool>("services");
        QTest::newRow("services") << true;
        QTest::newRow("statuses") << false;
    }
    void nextEntryTypedAfterAnAdd() {
        QFETCH(bool, services);
        CatalogueForm* w = openFromMenu(services);
        QVERIFY(w);
        QApplication::setActiveWindow(w);
        const auto focused = [] { return QApplication::focusWidget(); };
        // Types into whatever has the focus, so the second call works only if the first one put
        // the focus back in the name box. From there the button is one Tab away in the status form
        // and two in the service form.
        const auto add = [&](const QString& name) {
            QTest::keyClicks(focused(), name);
            QTest::keyClick(focused(), Qt::Key_Tab);
            if (services) QTest::keyClick(focused(), Qt::Key_Tab);  // past the description
            QCOMPARE(focused(), static_cast<QWidget*>(w->EditButton[0]));
            QTest::keyClick(focused(), Qt::Key_Return);
        };
        add("Massage");
        QCOMPARE(focused(), static_cast<QWidget*>(w->Text1));
        // The name box is empty at this point; the comparisons at the end would show a blank row
        // between the two names or a validation box.
        QTest::keyClick(focused(), Qt::Key_Return);
        add("Physio");
        const QString sql = services ? "SELECT Service FROM CServices ORDER BY RefNum"
                                     : "SELECT Description FROM CApptStatus ORDER BY StatusRefNum";
        QCOMPARE(rows(sql), QStringList({"Massage", "Physio"}));
        QCOMPARE(env->boxTexts(), QStringList());
        QCOMPARE(column(w->ListView1, 0), QStringList({"Massage", "Physio"}));
    }

    // A status as a service: a blank name is refused with a message and adds nothing.
    void blankStatusRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("no name") << "";
        QTest::newRow("blank name") << "   ";
    }
    void blankStatusRefused() {
        QFETCH(QString, name);
        CatalogueForm* w = openFromMenu(false);
        QVERIFY(w);
        QApplication::setActiveWindow(w);
        QTest::keyClicks(w->Text1, name);
        // The button is clicked with the mouse here, so the last check shows that the refusal
        // sends the focus to the name box whichever way the button was pressed.
        QTest::mouseClick(w->EditButton[0], Qt::LeftButton);
        QCOMPARE(env->boxTexts(), QStringList({"Please type the name of the status to add."}));
        QCOMPARE(env->boxes[0].title, QString("Validate : Status"));
        QCOMPARE(rows("SELECT Description FROM CApptStatus"), QStringList());
        QCOMPARE(w->ListView1->rowCount(), 0);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->Text1));
    }

    // Two services of one name are two rows, each deleted by its own key.
    void sameNameTwice() {
        const long a = modCatalogue::Add(g_dbLocal, modCatalogue::Services(), "Massage", "a");
        const long b = modCatalogue::Add(g_dbLocal, modCatalogue::Services(), "Massage", "b");
        QVERIFY(a != b);
        // No appointment refers to the row, so the count is zero and the removal may go ahead.
        QCOMPARE(modCatalogue::UseCount(g_dbLocal, modCatalogue::Services(), b), 0L);
        QVERIFY(modCatalogue::Remove(g_dbLocal, modCatalogue::Services(), b));
        QCOMPARE(rows("SELECT ServiceDescription FROM CServices"), QStringList({"a"}));
        // Removing a key that is already gone returns false, so the result tells whether a row was
        // really deleted.
        QVERIFY(!modCatalogue::Remove(g_dbLocal, modCatalogue::Services(), b));
        // Each delete finds its row through the catalogue's own index.
        const long s = modCatalogue::Add(g_dbLocal, modCatalogue::Statuses(), "Booked");
        QVERIFY(modCatalogue::Remove(g_dbLocal, modCatalogue::Statuses(), s));
        QCOMPARE(rows("SELECT Description FROM CApptStatus"), QStringList());
    }

    // An insert that fails lists nothing and says so.
    void failedAddListsNothing() {
        // The trigger makes SQLite itself reject the insert, so the failure arises below the form
        // and its handling is tested as it would be for a real database error.
        g_dbLocal.executeNative("CREATE TRIGGER refuse BEFORE INSERT ON CServices BEGIN SELECT RAISE(ABORT, 'refused'); END");
        CatalogueForm* w = openFromMenu(true);
        QTest::keyClicks(w->Text1, "Massage");
        w->EditButton[0]->click();
        QCOMPARE(w->ListView1->rowCount(), 0);
        QCOMPARE(env->boxTexts(),
                 QStringList({"An un-known error occurred while editing the service list\r\nSorry for the inconvenience"}));
        QVERIFY(errorLog(*env).contains("frmEditServices.EditButton_Click"));
        QCOMPARE(w->Text1->text(), QString("Massage"));  // kept, to try again
        // The failure must leave the form open as well, or the kept text would be of no use.
        QVERIFY(frmEditServices::instance());
    }

    // Fixes the titles, sizes and headings of both forms, and that the status form is the smaller
    // variant: one column and no description box.
    void windowLooks() {
        CatalogueForm* w = openFromMenu(true);
        QCOMPARE(w->windowTitle(), QString("Add/Delete Contact Services"));
        QCOMPARE(w->size(), QSize(574, 363));
        QCOMPARE(w->ListView1->headerItem()->text(0), QString("Service Item"));
        QCOMPARE(w->ListView1->headerItem()->text(1), QString("Description"));
        QCOMPARE(columnfit::limitOf(w->Text1), 100);
        QCOMPARE(w->EditButton[0]->toolTip(), QString("Type in new service item in edit box and click here to add."));
        // One instance: a second opening brings the same window forward.
        QCOMPARE(openFromMenu(true), w);
        CatalogueForm* s = openFromMenu(false);
        QCOMPARE(s->windowTitle(), QString("Add/Delete Appointment Status"));
        QCOMPARE(s->size(), QSize(567, 270));
        QCOMPARE(s->ListView1->columnCount(), 1);
        QCOMPARE(s->ListView1->headerItem()->text(0), QString("Status Item"));
        QVERIFY(!s->Text2);
        QCOMPARE(columnfit::limitOf(s->Text1), 100);
        // No task-bar button, no minimise or maximise button; the platform window carries the same.
        for (CatalogueForm* c : {w, s}) {
            QCOMPARE(c->windowType(), Qt::Tool);
            QVERIFY(!(c->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
            // The handle exists only once the native window has been created, so it is checked
            // before its type is read.
            QVERIFY(c->windowHandle());
            QCOMPARE(c->windowHandle()->type(), Qt::Tool);
            QVERIFY(!c->isModal());
            QVERIFY(!c->parentWidget());
        }
    }

    // The home page's filter is refilled on closing only after a click and only while the page is open.
    void homeFilterFollows_data() {
        // "click" says whether "Add To List" is pressed, and "how" names the way of closing: the
        // OK button, the Cancel button or, for any other text, the window's close box.
        QTest::addColumn<bool>("services");
        QTest::addColumn<bool>("click");
        QTest::addColumn<bool>("homeOpen");
        QTest::addColumn<QString>("how");
        QTest::newRow("service added, OK") << true << true << true << "ok";
        // Cancel refills as well, because the row was stored at the moment of the click and Cancel
        // does not take it back.
        QTest::newRow("status added, Cancel") << false << true << true << "cancel";
        QTest::newRow("service, close box") << true << true << true << "box";
        QTest::newRow("service, no click") << true << false << true << "ok";
        QTest::newRow("status, no click") << false << false << true << "cancel";
        QTest::newRow("service, home closed") << true << true << false << "ok";
        QTest::newRow("status, home closed") << false << true << false << "ok";
    }
    void homeFilterFollows() {
        QFETCH(bool, services);
        QFETCH(bool, click);
        QFETCH(bool, homeOpen);
        QFETCH(QString, how);
        // One row per catalogue is stored before the home page opens, so each filter starts with
        // two entries, the blank one and this one.
        modCatalogue::Add(g_dbLocal, modCatalogue::Services(), "Massage", "");
        modCatalogue::Add(g_dbLocal, modCatalogue::Statuses(), "Booked");
        frmHome* h = frmHome::open();
        QVERIFY(h);
        // Closing the home page may destroy its filter, so it is held by a QPointer and the last
        // branch tests it before reading.
        QPointer<QComboBox> filter = services ? h->cmb_Services : h->cmb_Status;
        // Choosing an entry makes a refill visible: it leaves index -1, while an untouched filter
        // stays at 1.
        filter->setCurrentIndex(1);
        const QStringList before = comboTexts(filter);
        QCOMPARE(before.size(), 2);
        if (!homeOpen) h->close();

        CatalogueForm* w = openFromMenu(services);
        if (click) {
            QTest::keyClicks(w->Text1, "Added");
            w->EditButton[0]->click();
        }
        if (how == "ok") w->OKButton->click();
        else if (how == "cancel") w->CancelButton->click();
        else w->close();
        // The form has to be gone before instance() is asked about it below.
        flushDeletes();
        QVERIFY(!(services ? static_cast<CatalogueForm*>(frmEditServices::instance())
                           : static_cast<CatalogueForm*>(frmEditStatus::instance())));
        if (click && homeOpen) {
            // For a service the expected list is " ", "Massage", "Added": the blank entry, the row
            // stored at the start and the one typed into the form.
            QCOMPARE(comboTexts(filter), QStringList({" ", services ? "Massage" : "Booked", "Added"}));
            QCOMPARE(filter->currentIndex(), -1);  // nothing chosen after the refill
        } else if (filter) {
            QCOMPARE(comboTexts(filter), before);
            if (homeOpen) QCOMPARE(filter->currentIndex(), 1);
        }
        QCOMPARE(frmHome::instance() != nullptr, homeOpen);  // a closed home page stays closed
    }

    // "Delete Selected" on an empty list deletes nothing but still counts as a change.
    void deleteOnEmptyListStillRefills() {
        frmHome* h = frmHome::open();
        QCOMPARE(comboTexts(h->cmb_Status), QStringList({" "}));
        // Stored straight into the table, so the open home page cannot know of it; its appearance
        // in the filter later proves the refill.
        modCatalogue::Add(g_dbLocal, modCatalogue::Statuses(), "Elsewhere");
        CatalogueForm* w = openFromMenu(false);
        QCOMPARE(w->ListView1->rowCount(), 1);
        // This empties the list on screen only. The row stays in the table, so the click below
        // finds nothing to delete.
        w->ListView1->clearRows();
        w->EditButton[1]->click();
        QVERIFY(env->boxes.isEmpty());
        w->CancelButton->click();
        QCOMPARE(comboTexts(h->cmb_Status), QStringList({" ", "Elsewhere"}));
    }

    // A refill of the home page's filter that fails on closing leaves a log line and no box.
    void failedRefillOnCloseIsLogged() {
        // Puts a refill that raises error 3021 in place of the home page's own, so the closing
        // code meets a failure at its last step.
        screens::setHomeFilterRefill([](screens::HomeFilter) -> bool { RaiseError(3021, "No current record."); });
        CatalogueForm* w = openFromMenu(true);
        QVERIFY(w);
        // The refill runs on closing only if a button was clicked, so one service has to be added
        // first.
        QTest::keyClicks(w->Text1, "Massage");
        w->EditButton[0]->click();
        w->CancelButton->click();
        flushDeletes();
        // This comes before the checks below because a failing QVERIFY returns at once and would
        // leave the raising refill in place.
        shell::registerAll();  // the real refill back for the tests after this one
        QVERIFY(!frmEditServices::instance());
        QVERIFY(env->boxes.isEmpty());
        // The log quotes the procedure, the number and the message; the number is expected with a
        // blank in front of it.
        QVERIFY2(errorLog(*env).contains("\"frmEditServices.Form_Unload\",\" 3021\",\"No current record.\""),
                 qPrintable(errorLog(*env)));
    }

    // From the appointment dialog the catalogue blocks, and the dialog's list follows once it is closed.
    void fromTheAppointmentDialog() {
        modCatalogue::Add(g_dbLocal, modCatalogue::Services(), "Massage", "");
        QVERIFY(screens::openAppt(0));
        frmAppt* d = frmAppt::instance();
        QVERIFY(d);
        QCOMPARE(d->ListView1->topLevelItemCount(), 1);
        d->ListView1->topLevelItem(0)->setCheckState(0, Qt::Checked);  // not saved yet
        bool wasModal = false, toolWindow = false;
        QWidget* owner = nullptr;
        // This must be set up before the click on Command1, which does not return until the
        // catalogue is closed. The callback only notes what it sees, and the checks follow
        // outside, since a failing check inside would leave the callback alone with the form still
        // open.
        whenModal<frmEditServices>(this, [&](frmEditServices* w) {
            wasModal = w->isModal();
            owner = w->parentWidget();
            toolWindow = w->windowType() == Qt::Tool;
            QTest::keyClicks(w->Text1, "Physio");
            w->EditButton[0]->click();
            w->OKButton->click();
        });
        d->Command1->click();
        QVERIFY(wasModal);
        QVERIFY(toolWindow);
        QCOMPARE(owner, static_cast<QWidget*>(d));
        // The dialog reads its list again after the catalogue closes and has to carry the unsaved
        // tick over to the new list; the added service arrives without one.
        QCOMPARE(d->ListView1->topLevelItemCount(), 2);
        QCOMPARE(d->ListView1->topLevelItem(1)->text(0), QString("Physio"));
        QCOMPARE(d->ListView1->topLevelItem(0)->checkState(0), Qt::Checked);
        QCOMPARE(d->ListView1->topLevelItem(1)->checkState(0), Qt::Unchecked);
        // Saved, the tick books the service.
        QTest::keyClicks(d->txtSubject, "Booked");
        d->cmdOpts[3]->click();
        flushDeletes();
        // "Massage" was stored first and has the lowest key. Only that key may be booked, as
        // "Physio" was never ticked.
        QCOMPARE(rows("SELECT ApptCode FROM CApptServices"),
                 QStringList({QString::number(g_dbLocal.openRecordset("SELECT MIN(RefNum) AS K FROM CServices").toLong("K"))}));
    }

    // A catalogue open from the menu is taken over by the dialog's button and waited for.
    void menuCatalogueOpenWhenTheDialogAsks() {
        CatalogueForm* menu = openFromMenu(true);
        QVERIFY(screens::openAppt(0));
        frmAppt* d = frmAppt::instance();
        QCOMPARE(d->ListView1->topLevelItemCount(), 0);
        // Services added from the menu's catalogue leave the open dialog's list alone.
        QTest::keyClicks(menu->Text1, "Massage");
        menu->EditButton[0]->click();
        QCOMPARE(d->ListView1->topLevelItemCount(), 0);
        // Filled in by the callback so that the window shown as modal can be compared with the one
        // opened from the menu.
        CatalogueForm* seen = nullptr;
        whenModal<frmEditServices>(this, [&](frmEditServices* w) {
            seen = w;
            w->CancelButton->click();
        });
        d->Command1->click();
        // The same window must be used again and made modal, not a second one opened. After it
        // closes the dialog's list goes from none to one, although the service was added before
        // the button was pressed.
        QCOMPARE(seen, menu);
        QCOMPARE(d->ListView1->topLevelItemCount(), 1);
    }
};

VK_TEST_MAIN(TestCatalogues)
#include "tst_catalogues.moc"
