// The consultant record and its openers when the file cannot be read (another program
// holding it) or the consultant is gone (another program deleted it): nothing opens
// half-read, nothing is written for a consultant that is not there, the user is told,
// and a removal leaves the screen only once it is written.
#include <QtTest>
#include "vktest.h"
#include <sqlite3.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

#include "consrecordfixture.h"
#include "consultants/frmConsUserFields.h"
#include "contacts/lists/frmAddrDetail.h"
#include "consultants/frmConsultants.h"
#include "consultants/frmNameDetailConsultant.h"
#include "consultants/frmSelectGrpConsultant.h"
#include "consultants/frmSettingConsultant.h"
#include "consultants/frmSetTime.h"
#include "foundation/locks.h"
#include "contacts/lists/frmSwtContactLoad.h"
#include "lockholder.h"
#include "otherprogram.h"
#include "modalwait.h"
#include "settle.h"

using namespace modGeneral;

namespace {
// Every row the record and its dialogs write, as text.
QStringList dump() { return tableRows({"Consultants", "CPhoneConsult", "CEMailConsult", "CAddressConsult", "AttachConsult",
                      "ConsSchedule", "RelateConsult", "ConsCUFldValues"}); }
const QString kSorry = "\nSorry for the inconvenience";
const QString kLocked = "\nThe file is in use by another program." + kSorry;
const QString kGone = "\nThis consultant no longer exists." + kSorry;

void clickRow(ReportList* list, int row, Qt::MouseButton button = Qt::LeftButton) {
    list->scrollToItem(list->row(row));
    QTest::mouseClick(list->viewport(), button, Qt::NoModifier, list->visualItemRect(list->row(row)).center());
    QApplication::processEvents();
}
void clickRow(ConsultantListView* list, int row, Qt::MouseButton button = Qt::LeftButton) {
    const QModelIndex i = list->model()->index(row, 0);
    list->scrollTo(i);
    QTest::mouseClick(list->viewport(), button, Qt::NoModifier, list->visualRect(i).center());
    QApplication::processEvents();
}

// The link search of the record's "Add Related Contact" for a test only: it finds `key`.
struct FoundContact {
    explicit FoundContact(long key) {
        screens::registerLinkSearch(screens::kNewLinkConsultant, [key] { return key; });
    }
    ~FoundContact() { screens::registerLinkSearch(screens::kNewLinkConsultant, nullptr); }
};
}  // namespace

class TestConsReads : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<cx::Screen> scr;

    frmConsultants* list() {
        for (QMdiSubWindow* s : scr->main.mdiArea()->subWindowList())
            if (auto* w = qobject_cast<frmConsultants*>(s->widget())) return w;
        return nullptr;
    }
    void openFour(const QString& opener) {
        if (opener == "registry") {
            QVERIFY(screens::openWithKey(screens::kConsultantRecord, 4));
        } else if (opener == "switcher") {
            frmSwtContactLoad* ask = frmSwtContactLoad::Open(frmSwtContactLoad::kConsultantSide, 4);
            QVERIFY(ask);
            QTest::mouseClick(ask->cmdOpts[0], Qt::LeftButton);
        } else {
            frmConsultants* w = list();
            QVERIFY(w);
            const int row = w->lvResult->findKey("ID4");
            QVERIFY(row >= 0);
            w->lvResult->selectRow(row);
            w->lvResult_Click();
        }
        settle();
    }
    void showOpener(const QString& opener) {
        if (opener == "list") QVERIFY(screens::open(screens::kConsultants));
        if (opener == "switcher") QVERIFY(screens::openWithKey(screens::kConsultantRecord, 3));
        settle();
    }

private slots:
    void init() {
        dao::setBusyTimeout(30);
        env = std::make_unique<TestEnv>();
        scr = std::make_unique<cx::Screen>();
        cx::addConsultant(3, "Berg, Anna");
        cx::addConsultant(4, "Dahl, Olof");
        cx::addContact(20, "Smith, John");
        g_dbLocal.execute("INSERT INTO RelateConsult (MasterConsultID, LinkMemo, SubConsultID, SubConsultShowName) "
                          "VALUES (4, '', 20, 'Smith, John')");
        g_dbLocal.execute("INSERT INTO ConsCUFldValues (fkContID, fkUserFld, Value) VALUES (4, 'Room', '12')");
        cx::addChild("CPhoneConsult", "PhoneNum", 4, "Home", "555 0004");
    }
    void cleanup() {
        UnloadAllForms();
        settle();
        scr.reset();
        env.reset();
        dao::setBusyTimeout(5000);
    }

    // Chosen while another program holds the file, the consultant does not open (the list
    // stays), the user is told why, and nothing is written; once the file is free it
    // opens and takes typing.
    void underALockTheConsultantDoesNotOpen_data() {
        QTest::addColumn<QString>("opener");
        for (const char* o : {"registry", "list", "switcher"}) QTest::newRow(o) << QString(o);
    }
    void underALockTheConsultantDoesNotOpen() {
        QFETCH(QString, opener);
        showOpener(opener);
        const QStringList before = dump();
        {
            LockHolder lock(env->dbPath());
            QVERIFY(lock.held());
            openFour(opener);
            // The screen shown stays: the list, or the consultant the switcher was on.
            if (opener == "switcher") QCOMPARE(frmConsultantEntry::instance()->recordKey(), 3L);
            else QVERIFY(!frmConsultantEntry::instance());
            if (opener == "list") QVERIFY(list());
            UnloadAllForms();
            settle();
        }
        QCOMPARE(env->boxTexts(), QStringList{"An un-known error occurred loading the information!" + kLocked});
        QCOMPARE(dump(), before);
        env->boxes.clear();
        showOpener(opener);
        openFour(opener);
        frmConsultantEntry* f = frmConsultantEntry::instance();
        QVERIFY(f);
        QCOMPARE(f->recordKey(), 4L);
        QCOMPARE(f->boxText(1), QString("Dahl, Olof"));
        // Typing reaches the record once its window is active: the switcher, a tool window,
        // had the activation, and with no window manager nothing gives it back. The user's
        // click on the record does.
        scr->main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&scr->main));
        cx::type(f, 3, "Dahl AB");
        cx::leave(f, 3);
        QCOMPARE(cx::value("SELECT CompName FROM Consultants WHERE ContID = 4", {}, "CompName"), QString("Dahl AB"));
        QVERIFY(env->boxes.isEmpty());
    }

    // A consultant another program deleted: said to be gone, not opened, and its row
    // leaves the list; no other consultant is shown or written instead.
    void aDeletedConsultantDoesNotOpen_data() {
        QTest::addColumn<QString>("opener");
        for (const char* o : {"registry", "list", "switcher"}) QTest::newRow(o) << QString(o);
    }
    void aDeletedConsultantDoesNotOpen() {
        QFETCH(QString, opener);
        showOpener(opener);
        otherProgram(env->dbPath(), "DELETE FROM Consultants WHERE ContID = 4");
        openFour(opener);
        if (opener == "switcher") QCOMPARE(frmConsultantEntry::instance()->recordKey(), 3L);
        else QVERIFY(!frmConsultantEntry::instance());
        QCOMPARE(env->boxTexts(), QStringList{"An un-known error occurred loading the information!" + kGone});
        if (opener == "list") QCOMPARE(list()->lvResult->findKey("ID4"), -1);
    }

    // A dialog of the record opened while another program holds the file, or after it
    // deleted the consultant, does not open (its OK would write blanks, or over another
    // consultant's row); once the file is free it opens, and the name dialog renames the
    // consultant shown and no other.
    void aDialogThatCannotReadDoesNotOpen_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("deleted");
        for (const char* d : {"name", "setting", "group", "user fields"}) {
            QTest::newRow(qPrintable(QString("%1, locked").arg(d))) << QString(d) << false;
            QTest::newRow(qPrintable(QString("%1, deleted").arg(d))) << QString(d) << true;
        }
    }
    void aDialogThatCannotReadDoesNotOpen() {
        QFETCH(QString, dialog);
        QFETCH(bool, deleted);
        frmConsultantEntry* f = cx::open(4);
        QVERIFY(f);
        const screens::Window window = dialog == "name"      ? screens::kNameDetailConsultant
                                       : dialog == "setting" ? screens::kSettingConsultant
                                       : dialog == "group"   ? screens::kSelectGrpConsultant
                                                             : screens::kConsUserFields;
        auto shown = [&]() -> QWidget* {
            if (dialog == "name") return frmNameDetailConsultant::instance();
            if (dialog == "setting") return frmSettingConsultant::instance();
            if (dialog == "group") return frmSelectGrpConsultant::instance();
            return frmConsUserFields::instance();
        };
        if (deleted) otherProgram(env->dbPath(), "DELETE FROM Consultants WHERE ContID = 4");
        const QStringList before = dump();
        {
            std::unique_ptr<LockHolder> lock;
            if (!deleted) lock = std::make_unique<LockHolder>(env->dbPath());
            QVERIFY(!lock || lock->held());
            (void)screens::openForRecord(window, f);
            settle();
            QVERIFY(!shown() || !shown()->isVisible());
        }
        QCOMPARE(env->boxTexts(),
                 QStringList{"An un-known error occurred loading the information!" + (deleted ? kGone : kLocked)});
        QCOMPARE(dump(), before);
        if (deleted && dialog == "name") {
            // The record is gone: it takes no more input, and closing it says nothing more.
            QVERIFY(f->RecordGone());
            QVERIFY(!f->Text1[9]->isEnabled());
            UnloadAllForms();
            settle();
            QCOMPARE(env->boxes.size(), 1);
            QCOMPARE(dump(), before);
        }
        if (deleted) return;
        env->boxes.clear();
        QVERIFY(screens::openForRecord(window, f));
        settle();
        QVERIFY(shown() && shown()->isVisible());
        if (dialog == "name") {
            auto* d = frmNameDetailConsultant::instance();
            d->Text1[0]->selectAll();
            QTest::keyClicks(d->Text1[0], "Olle");
            d->Text1[2]->selectAll();
            QTest::keyClicks(d->Text1[2], "Dahl");
            d->cmdOpts[0]->click();
            settle();
            QCOMPARE(cx::value("SELECT FName FROM Consultants WHERE ContID = 4", {}, "FName"), QString("Olle"));
            QCOMPARE(cx::value("SELECT ShownName FROM Consultants WHERE ContID = 3", {}, "ShownName"),
                     QString("Berg, Anna"));
        }
        QVERIFY(env->boxes.isEmpty());
    }

    // The record open while another program deletes the consultant: what is typed then is
    // refused once, in the record's words, stays in view, and nothing is stored, also
    // when the window closes.
    void writesForADeletedConsultantStoreNothing_data() {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("failText");
        QTest::newRow("company") << "company" << "An un-known error occurred while editing the Company Name!";
        QTest::newRow("home phone") << "phone" << "An un-known error occurred while editing the consultants Home Phone!";
        QTest::newRow("personal e-mail") << "email" << "An un-known error occurred while editing the Personal E-Mail!";
        QTest::newRow("home address") << "address"
                                      << "An un-known error occurred while editing the Consultant Home address!";
        QTest::newRow("history note") << "note"
                                      << "An un-known error occurred while posting the Consultants History item!";
        QTest::newRow("link") << "link" << "An un-known error occurred while setting the Related Contact screen!";
        QTest::newRow("link memo") << "memo" << "An un-known error occurred while editing the Related Contact Memo!";
        QTest::newRow("schedule") << "schedule" << "An un-known error occurred while saving the working time!";
        QTest::newRow("address dialog") << "address dialog" << "An un-known error occurred while Posting this entry!";
    }
    void writesForADeletedConsultantStoreNothing() {
        QFETCH(QString, write);
        QFETCH(QString, failText);
        cx::addContact(21, "Smith, Jane");
        if (write == "address dialog") cx::addChild("CAddressConsult", "Street", 4, "Home", "1 Old St");
        frmConsultantEntry* f = cx::open(4);
        QVERIFY(f);
        QPointer<frmConsultantEntry> guard(f);
        // Another program deletes the consultant: before the typing, or while a dialog is open.
        QStringList before;
        const auto deleted = [&] {
            otherProgram(env->dbPath(), "DELETE FROM Consultants WHERE ContID = 4");
            before = dump();
        };
        if (write != "address dialog") deleted();
        if (write == "address dialog") {
            f->picPop[3]->click();  // the Home address
            settle();
            QPointer<frmAddrDetail> a = frmAddrDetail::instance();
            QVERIFY(a && a->isVisible());
            deleted();
            a->txtStreet->selectAll();
            QTest::keyClicks(a->txtStreet, "2 New St");
            a->cmdOpts[0]->click();
            settle();
            QVERIFY(a && a->isVisible());  // what was typed stays in view
            QCOMPARE(a->street(), QString("2 New St"));
        } else if (write == "company") {
            cx::type(f, 3, "Dahl AB");
            cx::leave(f, 3);
            QCOMPARE(f->boxText(3), QString("Dahl AB"));
        } else if (write == "phone") {
            cx::type(f, 9, "555 9999");
            cx::tab(f, 9);
            QCOMPARE(f->boxText(9), QString("555 9999"));
        } else if (write == "email") {
            cx::type(f, 14, "olof@example.com");
            cx::tab(f, 14);
            QCOMPARE(f->boxText(14), QString("olof@example.com"));
        } else if (write == "address") {
            cx::type(f, 5, QStringList{"1 Main St", "Springfield, IL 62701"});
            cx::leave(f, 5);
            QVERIFY(f->boxText(5).contains("1 Main St"));
        } else if (write == "note") {
            QTest::keyClicks(f->txtNewNote, "met at the fair");
            QTest::mouseClick(f->cmdHist, Qt::LeftButton);
            QCOMPARE(f->txtNewNote->toPlainText(), QString("met at the fair"));
        } else if (write == "link") {
            FoundContact found(21);
            f->cmdRelCon->click();
            QCOMPARE(f->lvRelCon->findKey("ID21"), -1);
        } else if (write == "memo") {
            env->inputAnswers << "friend";
            f->lvRelCon->selectRow(0);
            clickRow(f->lvRelCon, 0, Qt::RightButton);
            QTRY_VERIFY(!env->boxes.isEmpty());
            QCOMPARE(f->lvRelCon->cell(0, 1), QString());
        } else if (write == "schedule") {
            bool stayedOpen = false;
            whenModal<frmSetTime>(this, [&](frmSetTime* d) {
                d->cmdOpts[0]->click();
                stayedOpen = d->isVisible();
                d->cmdOpts[1]->click();
            });
            clickRow(f->lvConsSchedule, 1);
            QTRY_VERIFY(!env->boxes.isEmpty());
            QTRY_VERIFY(stayedOpen);
            QCOMPARE(f->lvConsSchedule->cell(1, 1), QString());
        }
        QCOMPARE(env->boxTexts(), QStringList{failText + kGone});
        QVERIFY(guard);
        QVERIFY(!f->txtNewNote->isEnabled());  // it takes nothing more
        UnloadAllForms();
        settle();
        QCOMPARE(env->boxes.size(), 1);
        QCOMPARE(dump(), before);
    }

    // A removal refused while another program holds the file: the row stays shown, and
    // the user is told why.
    void aRefusedRemovalKeepsTheRow_data() {
        QTest::addColumn<QString>("removal");
        QTest::addColumn<QString>("failText");
        QTest::newRow("phone") << "phone" << "An un-known error occurred while Deleting the record!";
        QTest::newRow("user field") << "field"
                                    << "An un-known error occurred while Deleting the User Defined Consultant Field!";
        QTest::newRow("unlink") << "unlink" << "An un-known error occurred while unlinking the Contact!";
    }
    void aRefusedRemovalKeepsTheRow() {
        QFETCH(QString, removal);
        QFETCH(QString, failText);
        frmConsultantEntry* f = cx::open(4);
        QVERIFY(f);
        const QStringList before = dump();
        {
            LockHolder lock(env->dbPath());
            QVERIFY(lock.held());
            if (removal == "phone") {
                env->answers << vbYes;
                f->picPop[8]->click();
                QCOMPARE(f->boxText(9), QString("555 0004"));
            } else if (removal == "field") {
                env->answers << vbYes;
                f->lvUserDef->selectRow(0);
                clickRow(f->lvUserDef, 0, Qt::RightButton);
                QCOMPARE(f->lvUserDef->rowCount(), 1);
            } else if (removal == "unlink") {
                f->lvRelCon->selectRow(0);
                f->unlink_Contact(20);
                QCOMPARE(f->lvRelCon->rowCount(), 1);
            }
        }
        QCOMPARE(env->boxTexts().last(), failText + kLocked);
        QCOMPARE(dump(), before);
    }
};

VK_TEST_MAIN(TestConsReads)
#include "tst_consreads.moc"
