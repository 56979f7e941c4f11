// A contact record, and each dialog opened for it, that cannot read its row does not
// open and writes nothing; a write for a contact another program deleted stores
// nothing and is said once, the typing kept in view; a removal the file refused
// leaves its row shown and says why.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest>
#include <functional>
#include <optional>
#include <sqlite3.h>

#include "contactfixture.h"
#include "contacts/lists/frmAddrDetail.h"
#include "contacts/lists/frmNameDetail.h"
#include "contacts/lists/frmNameSrchResult.h"
#include "contacts/lists/frmNewLinkCont.h"
#include "contacts/lists/frmNames.h"
#include "contacts/lists/frmSelectGrp.h"
#include "contacts/lists/frmSetting.h"
#include "contacts/lists/frmSwtContact.h"
#include "contacts/lists/frmSwtContactLoad.h"
#include "contacts/lists/frmUserFields.h"
#include "contacts/record/ContProfileImage.h"
#include "contacts/record/ContSmsPane.h"
#include "contacts/record/ContTimeSaver.h"
#include "dbquery.h"
#include "integrations/mailclient.h"
#include "contacts/record/frmContEntry_relcon.h"
#include "tasks/frmNotes.h"
#include "contacts/lists/contactlistview.h"
#include "foundation/locks.h"
#include "lockholder.h"
#include "otherprogram.h"
#include "modalwait.h"
#include "screens/screens.h"
#include "vktest.h"
#include "settle.h"

using namespace modGeneral;

namespace {
// Every row the record and its dialogs write, as text.
QString dump() { return tableRows({"Contacts", "CPhone", "CEMail", "CAddress", "CComments", "CUFldValues", "CUserFields",
                      "RelateCont", "Attach", "CProfileImage", "SMSHistory", "Lookup"}).join('\n'); }

const QString kInUse = "The file is in use by another program.";
const QString kGone = "This contact no longer exists.";

// The table's first contact, Smith; the one the windows open, Hale, with a work address,
// a group, a user field value, a phone, an e-mail and a related contact.
void seed() {
    exec("INSERT INTO Contacts (ContID, CTYPE, Setting, ShownName, FullName, FName, LName, [Group]) "
         "VALUES (1, 'I', 'Default', 'Smith, Ann', 'Ann Smith', 'Ann', 'Smith', 'Golf')");
    exec("INSERT INTO Contacts (ContID, CTYPE, Setting, ShownName, FullName, FName, LName, [Group]) "
         "VALUES (3, 'I', 'Default', 'Hale, Nora', 'Nora Hale', 'Nora', 'Hale', 'Chess')");
    exec("INSERT INTO Contacts (ContID, CTYPE, Setting, ShownName, FullName) VALUES (4, 'I', 'Default', 'Lee, Bo', 'Bo Lee')");
    exec("INSERT INTO CAddress (fkContID, fkLookup, Street, City) VALUES (3, 'Work', '1 Work St', 'Leeds')");
    exec("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (3, 'Home', '555 0100')");
    exec("INSERT INTO CEMail (fkContID, fkLookup, Email) VALUES (3, 'Personal', 'nora@hale.org')");
    exec("INSERT INTO CUserFields (Description) VALUES ('Birthday')");
    exec("INSERT INTO CUFldValues (fkContID, fkUserFld, Value) VALUES (3, 'Birthday', 'May')");
    exec("INSERT INTO RelateCont (MasterContID, SubContID, SubContShowName, LinkMemo) VALUES (3, 4, 'Lee, Bo', '')");
    exec("INSERT INTO CProfileImage (fkContID, PathToImage, Active) VALUES (3, '/nowhere/nora.jpg', 1)");
    for (const char* g : {"Chess", "Golf"}) exec("INSERT INTO Lookup (ItemID, Description) VALUES ('GRP', ?)", {QString(g)});
}

struct RecordingMail : mail::MailClient {
    QList<mail::MailMessage> sent;
    bool handOver(const mail::MailMessage& m) override {
        sent << m;
        return true;
    }
};

enum class Opener { Registry, List, Switcher, Search };
enum class Dialog { Name, Groups, Address, UserFields };

// The dialog of the shown record, once the button for it was clicked; nullptr when none is open.
QDialog* openDialog(Dialog d) {
    switch (d) {
    case Dialog::Name: return frmNameDetail::instance();
    case Dialog::Groups: return frmSelectGrp::instance();
    case Dialog::Address: return frmAddrDetail::instance();
    case Dialog::UserFields: return frmUserFields::instance();
    }
    return nullptr;
}

void clickFor(frmContEntry* f, Dialog d) {
    switch (d) {
    case Dialog::Name: f->picPop[0]->click(); break;
    case Dialog::Groups: f->picPop[1]->click(); break;
    case Dialog::Address: f->picPop[4]->click(); break;  // the Work address
    case Dialog::UserFields: f->cmdUserFld->click(); break;
    }
    settle();
}

}  // namespace

Q_DECLARE_METATYPE(Opener)
Q_DECLARE_METATYPE(Dialog)

class TestContEntryFailedReads : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<fx::Screen> screen;
    QObject* waits = nullptr;
    std::shared_ptr<RecordingMail> mailer;
    QPointer<frmNameSrchResult> results;

    // Opens contact 3 the way `how` does; the list window of the List opener stays in `names`.
    void openThrough(Opener how, std::unique_ptr<frmNames>& names) {
        switch (how) {
        case Opener::Registry: (void)screens::openContactRecord(3); break;
        case Opener::List:
            names->lvResult_Click();  // on the row chosen before
            break;
        case Opener::Search: {
            // A click on the row of the results of a name search for "Hale".
            QVERIFY(results);
            const int row = results->lvResult->rows()->rowOfKey(3);
            QVERIFY(row >= 0);
            const QRect rect = results->lvResult->visualRect(results->lvResult->model()->index(row, 0));
            QTest::mouseClick(results->lvResult->viewport(), Qt::LeftButton, {}, rect.center());
            break;
        }
        case Opener::Switcher:
            // From the record of the first contact: its switcher picks contact 3 and OK loads it.
            frmSwtContactLoad::Open(3)->cmdOpts[0]->click();
            break;
        }
        settle();
    }

    // What each opener of contact 3 shows first: the first contact's record, the
    // Contacts list with the row chosen (kept in `names`), or a name search's results.
    void showOpener(Opener how, std::unique_ptr<frmNames>& names) {
        if (how == Opener::Switcher) QVERIFY(fx::open(1));
        if (how == Opener::List) names = listChoosing(3);
        if (how == Opener::Search) {
            results = frmNameSrchResult::ShowResults("Hale");
            settle();
        }
    }
    static void openers() {
        QTest::addColumn<Opener>("how");
        QTest::newRow("registry (home page, menus)") << Opener::Registry;
        QTest::newRow("contacts list") << Opener::List;
        QTest::newRow("switcher") << Opener::Switcher;
        QTest::newRow("name search") << Opener::Search;
    }

    // The Contacts list, shown with the row of `key` chosen.
    static std::unique_ptr<frmNames> listChoosing(long key) {
        auto names = std::make_unique<frmNames>();
        names->Form_Load();
        const int row = names->lvResult->rows()->rowOfKey(key);
        if (row >= 0) names->lvResult->selectRow(row);
        return names;
    }

private:
    // A phone, e-mail or address box of the record: its box, the table, column and kind
    // of its row, and a value to type into it.
    struct ValueBox {
        int box;
        QString table, column, kind;
        QStringList typed;
    };
    static ValueBox valueBox(const QString& part) {
        if (part == "e-mail") return {14, "CEMail", "Email", "Personal", {"nora@home.org"}};
        if (part == "address") return {8, "CAddress", "Street", "Ship To", {"2 Ship Rd", "York, NY 10001", "US"}};
        return {9, "CPhone", "PhoneNum", "Home", {"555 0199"}};
    }

private slots:
    void init() {
        dao::setBusyTimeout(30);
        env = std::make_unique<TestEnv>();
        screen = std::make_unique<fx::Screen>();
        waits = new QObject;
        seed();
    }
    void cleanup() {
        delete waits;
        UnloadAllForms();
        settle();
        screen.reset();
        env.reset();
        dao::setBusyTimeout(5000);
    }

    // Opened while another program holds the file, the record does not open: the user
    // is told why, once, and nothing in the file changes; once the file is free the same
    // opener opens it.
    void aRecordUnreadUnderALockDoesNotOpen_data() {
        openers();
    }
    void aRecordUnreadUnderALockDoesNotOpen() {
        QFETCH(Opener, how);
        std::unique_ptr<frmNames> names;
        showOpener(how, names);
        if (QTest::currentTestFailed()) return;
        const QString before = dump();
        {
            LockHolder lock(env->dbPath());
            QVERIFY(lock.held());
            openThrough(how, names);
            QVERIFY(!frmContEntry::instance() || frmContEntry::instance()->recordKey() != 3);
            // The record it was switched from stays.
            if (how == Opener::Switcher) QCOMPARE(frmContEntry::instance()->recordKey(), 1L);
        }
        QCOMPARE(env->boxes.size(), 1);
        QVERIFY2(env->boxes[0].prompt.contains(kInUse), qPrintable(env->boxes[0].prompt));
        QCOMPARE(dump(), before);
        if (names) QVERIFY(names->lvResult->rows()->rowOfKey(3) >= 0);  // not gone: still listed
        if (how == Opener::Search) QVERIFY(results && results->lvResult->rows()->rowOfKey(3) >= 0);
        openThrough(how, names);
        QVERIFY(frmContEntry::instance());
        QCOMPARE(frmContEntry::instance()->recordKey(), 3L);
        QCOMPARE(frmContEntry::instance()->boxText(1), QString("Hale, Nora"));
        QCOMPARE(env->boxes.size(), 1);
    }

    // Another program takes the file at one statement of an opening, each statement in
    // turn, and holds it to the end or for that statement only: whatever the record then
    // says, never that the contact no longer exists, and the contact stays listed.
    void aLockAtAnyStatementOfTheOpeningIsNoGoneContact_data() {
        QTest::addColumn<Opener>("how");
        QTest::addColumn<bool>("oneStatement");
        const QList<QPair<const char*, Opener>> hows{{"registry", Opener::Registry},
                                                     {"contacts list", Opener::List},
                                                     {"switcher", Opener::Switcher},
                                                     {"name search", Opener::Search}};
        for (const auto& h : hows)
            for (bool one : {false, true})
                QTest::addRow("%s, %s", h.first, one ? "one statement" : "to the end") << h.second << one;
    }
    void aLockAtAnyStatementOfTheOpeningIsNoGoneContact() {
        QFETCH(Opener, how);
        QFETCH(bool, oneStatement);
        int statements = 0;
        {
            std::unique_ptr<frmNames> names;
            showOpener(how, names);
            g_dbLocal.setStatementHook([&](const QString&) { ++statements; });
            openThrough(how, names);
            g_dbLocal.setStatementHook({});
            QVERIFY(frmContEntry::instance() && frmContEntry::instance()->recordKey() == 3);
            UnloadAllForms();
            settle();
        }
        QVERIFY(statements > 0);
        int locked = 0;
        for (int at = 0; at < statements; ++at) {
            std::unique_ptr<frmNames> names;
            showOpener(how, names);
            if (QTest::currentTestFailed()) return;
            env->boxes.clear();
            std::unique_ptr<LockHolder> lock;
            QString lockedAt;
            int seen = 0;
            g_dbLocal.setStatementHook([&](const QString& sql) {
                const int n = seen++;
                if (n == at + 1 && oneStatement && lock) {
                    if (lock->held()) ++locked;
                    lock.reset();
                }
                if (n != at) return;
                lock = std::make_unique<LockHolder>(env->dbPath());
                lockedAt = sql;
            });
            openThrough(how, names);
            g_dbLocal.setStatementHook({});
            if (lock && lock->held()) ++locked;
            lock.reset();
            for (const auto& box : env->boxes)
                QVERIFY2(!box.prompt.contains(kGone), qPrintable(QString("locked at %1: %2").arg(lockedAt, box.prompt)));
            // Not opened: still listed where it was chosen.
            if (!frmContEntry::instance() || frmContEntry::instance()->recordKey() != 3) {
                if (names) QVERIFY2(names->lvResult->rows()->rowOfKey(3) >= 0, qPrintable(lockedAt));
                if (how == Opener::Search && results)
                    QVERIFY2(results->lvResult->rows()->rowOfKey(3) >= 0, qPrintable(lockedAt));
            }
            names.reset();
            UnloadAllForms();
            settle();
        }
        QVERIFY(locked > 0);
    }

    // A row the list could not read (another program held the file as it was scrolled to)
    // is chosen while the file is still held: which contact it is, is not known. Whatever
    // is said, never that the contact no longer exists, and nothing is dropped from the
    // list; once the file is free the same click opens it.
    void aRowWhoseKeyIsUnreadIsNoGoneContact_data() {
        QTest::addColumn<bool>("search");
        QTest::addColumn<long>("lastKey");  // the contact of the list's last row
        QTest::newRow("contacts list") << false << 1L;  // Smith, Ann
        QTest::newRow("name search") << true << 3L;     // Hale, Nora
    }
    void aRowWhoseKeyIsUnreadIsNoGoneContact() {
        QFETCH(bool, search);
        QFETCH(long, lastKey);
        // Enough contacts named before Hale, Nora that the list's last rows are past those it
        // reads first.
        for (int i = 0; i < 300; ++i)
            exec("INSERT INTO Contacts (ContID, CTYPE, Setting, ShownName, FullName) VALUES (?, 'I', 'Default', ?, ?)",
                 {100 + i, QString("Hale %1").arg(100 + i), QString("Hale %1").arg(100 + i)});
        std::unique_ptr<frmNames> names;
        if (search) showOpener(Opener::Search, names);
        else names = listChoosing(1);
        if (QTest::currentTestFailed()) return;
        ContactListView* list = search ? results->lvResult : names->lvResult;
        ContactRowsModel* rows = list->rows();
        const int count = rows->rowCount();
        QVERIFY(count >= 300);
        const int row = count - 1;
        auto click = [&] {
            list->scrollTo(list->model()->index(row, 0));
            settle();
            if (search) {
                const QRect rect = list->visualRect(list->model()->index(row, 0));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
            } else {
                list->selectRow(row);
                names->lvResult_Click();
            }
            settle();
        };
        const QString before = dump();
        {
            LockHolder lock(env->dbPath());
            QVERIFY(lock.held());
            click();
            QVERIFY(!frmContEntry::instance());
        }
        QVERIFY(!env->boxes.isEmpty());
        for (const auto& box : env->boxes) QVERIFY2(!box.prompt.contains(kGone), qPrintable(box.prompt));
        QCOMPARE(dump(), before);
        QCOMPARE(rows->rowCount(), count);
        // The file free again, the row not read since: still no contact gone.
        env->boxes.clear();
        click();
        for (const auto& box : env->boxes) QVERIFY2(!box.prompt.contains(kGone), qPrintable(box.prompt));
        QCOMPARE(dump(), before);
        QCOMPARE(rows->rowCount(), count);
        // Shown again, the list reads the row: the click opens its contact.
        env->boxes.clear();
        rows->newChance();
        click();
        QCOMPARE(env->boxes.size(), 0);
        QVERIFY(frmContEntry::instance());
        QCOMPARE(frmContEntry::instance()->recordKey(), lastKey);
    }

    // A contact another program deleted does not open: the user is told it no longer
    // exists, and it leaves the list it was chosen from.
    void aDeletedContactDoesNotOpenAndLeavesTheList_data() {
        openers();
    }
    void aDeletedContactDoesNotOpenAndLeavesTheList() {
        QFETCH(Opener, how);
        std::unique_ptr<frmNames> names;
        showOpener(how, names);
        if (QTest::currentTestFailed()) return;
        otherProgram(env->dbPath(), "DELETE FROM Contacts WHERE ContID = 3");
        const QString before = dump();
        openThrough(how, names);
        QVERIFY(!frmContEntry::instance() || frmContEntry::instance()->recordKey() != 3);
        if (how == Opener::Switcher) {
            // The record switched from stays, its switcher without the contact.
            QVERIFY(frmContEntry::instance());
            QCOMPARE(frmContEntry::instance()->recordKey(), 1L);
            frmContEntry::instance()->FillContactSwitcher();
            QCOMPARE(frmContEntry::instance()->cboContList->findData(qlonglong(3)), -1);
            QVERIFY(frmContEntry::instance()->cboContList->findData(qlonglong(4)) >= 0);
        }
        QCOMPARE(env->boxes.size(), 1);
        QCOMPARE(env->boxes[0].prompt, "An un-known error occurred loading the information!\n" + kGone +
                                           "\nSorry for the inconvenience");
        QCOMPARE(dump(), before);
        if (how == Opener::Search) {
            QVERIFY(results);
            QCOMPARE(results->lvResult->rows()->rowOfKey(3), -1);
        }
        if (names) {
            QCOMPARE(names->lvResult->rows()->rowOfKey(3), -1);
            QVERIFY(names->lvResult->rows()->rowOfKey(4) >= 0);
        }
    }

    // A dialog of the record opened while another program holds the file does not open
    // (no blank dialog whose OK would write): the user is told why and nothing changes.
    // Once the file is free it opens on the record's own row, and its OK writes that row.
    void aRecordDialogUnreadUnderALockDoesNotOpen_data() {
        QTest::addColumn<Dialog>("dialog");
        QTest::newRow("name") << Dialog::Name;
        QTest::newRow("groups") << Dialog::Groups;
        QTest::newRow("address") << Dialog::Address;
        QTest::newRow("user fields") << Dialog::UserFields;
    }
    void aRecordDialogUnreadUnderALockDoesNotOpen() {
        QFETCH(Dialog, dialog);
        frmContEntry* f = fx::open(3);
        QVERIFY(f);
        const QString before = dump();
        {
            LockHolder lock(env->dbPath());
            QVERIFY(lock.held());
            clickFor(f, dialog);
            QVERIFY(!openDialog(dialog));
        }
        for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(!qobject_cast<QDialog*>(w) || !w->isVisible());
        QCOMPARE(env->boxes.size(), 1);
        QVERIFY2(env->boxes[0].prompt.contains(kInUse), qPrintable(env->boxes[0].prompt));
        QCOMPARE(dump(), before);

        clickFor(f, dialog);
        QDialog* d = openDialog(dialog);
        QVERIFY(d && d->isVisible());
        switch (dialog) {
        case Dialog::Name: {
            auto* n = static_cast<frmNameDetail*>(d);
            QCOMPARE(n->Text1[2]->text(), QString("Hale"));
            n->Text1[0]->setText("Nell");
            n->cmdOpts[0]->click();
            settle();
            QCOMPARE(fx::value("SELECT ShownName FROM Contacts WHERE ContID = 3", {}, "ShownName"), QString("Hale, Nell"));
            QCOMPARE(fx::value("SELECT ShownName FROM Contacts WHERE ContID = 1", {}, "ShownName"), QString("Smith, Ann"));
            break;
        }
        case Dialog::Groups: {
            auto* g = static_cast<frmSelectGrp*>(d);
            QStringList ticked;
            for (int i = 0; i < g->lstGroup->count(); ++i)
                if (g->lstGroup->item(i)->checkState() == Qt::Checked) ticked << g->lstGroup->item(i)->text();
            QCOMPARE(ticked, QStringList{"Chess"});
            break;
        }
        case Dialog::Address:
            QCOMPARE(static_cast<frmAddrDetail*>(d)->street(), QString("1 Work St"));
            break;
        case Dialog::UserFields:
            QCOMPARE(static_cast<frmUserFields*>(d)->lstUserFld->count(), 1);
            break;
        }
        QCOMPARE(env->boxes.size(), 1);
    }

    // A related contact another program deleted (the link row left, as a file edited
    // outside the program may hold): the link's memo is stored, nothing is said, the
    // record goes on working and a note typed afterwards is stored.
    void aLinkWhoseOtherEndWentKeepsTheRecordWorking() {
        frmContEntry* f = fx::open(3);
        QVERIFY(f);
        otherProgram(env->dbPath(), "DELETE FROM Contacts WHERE ContID = 4");
        env->inputAnswers << "her brother";
        f->m_relCon->m_lngRelContID = 4;
        f->m_relCon->m_strOldRCMemo = QString();
        f->m_relCon->mnuRCMemoPopEdit_Click();
        settle();
        QCOMPARE(env->boxTexts(), QStringList{});
        QCOMPARE(fx::value("SELECT LinkMemo FROM RelateCont WHERE MasterContID = 3 AND SubContID = 4", {}, "LinkMemo"),
                 QString("her brother"));
        QVERIFY(!f->RecordGone());
        QVERIFY(f->txtNewNote->isEnabled());
        f->txtNewNote->setFocus();
        QTest::keyClicks(f->txtNewNote, "rang about the invoice");
        f->cmdHist->click();
        settle();
        QCOMPARE(env->boxTexts(), QStringList{});
        QCOMPARE(fx::value("SELECT TextBody FROM Attach WHERE fkContID = 3", {}, "TextBody"),
                 QString("rang about the invoice"));
    }

    // Every write of the record for a contact another program deleted: nothing is stored,
    // the user is told once that the contact no longer exists, and what was typed stays.
    void writesForADeletedContactStoreNothing_data() {
        QTest::addColumn<QString>("write");
        for (const char* w : {"phone", "phone whose row went too", "e-mail", "company", "job title", "home address", "history note", "comments",
                              "user field", "related memo", "profile picture", "visibility", "groups", "name",
                              "e-mail history", "time saver e-mail", "call", "new linked contact", "address dialog",
                              "stored history note"})
            QTest::newRow(w) << QString(w);
    }
    void writesForADeletedContactStoreNothing() {
        QFETCH(QString, write);
        mailer = std::make_shared<RecordingMail>();
        mail::setMailClient(mailer);
        struct NoMail {
            ~NoMail() { mail::setMailClient(nullptr); }
        } noMail;
        if (write == "stored history note")
            exec("INSERT INTO Attach (RefNum, TextBody, NType, fkContID, fkProjID, Fav, Priv, DateStamp) "
                 "VALUES (1, 'rang', 'N', 3, 0, False, False, ?)",
                 {QDateTime(QDate(2012, 12, 5), QTime(9, 0))});
        frmContEntry* f = fx::open(3);
        QVERIFY(f);
        // Another program deletes the contact: before the typing, or while a dialog is open.
        QString before;
        const auto deleted = [&] {
            otherProgram(env->dbPath(), "DELETE FROM Contacts WHERE ContID = 3");
            before = dump();
        };
        const bool inDialog = QStringList{"user field", "visibility", "groups", "name", "address dialog",
                                          "stored history note"}.contains(write);
        if (!inDialog) deleted();
        std::function<QString()> shown;  // what stays in view
        QString typed;
        const auto intoBox = [&](int box, const QString& text) {
            typed = text;
            fx::type(f, box, text);
            fx::leave(f, box);
            shown = [f, box] { return f->boxText(box); };
        };
        if (write == "phone") intoBox(10, "555 0199");
        else if (write == "phone whose row went too") {
            // Its stored number's row is not added again for a contact that is gone.
            otherProgram(env->dbPath(), "DELETE FROM CPhone WHERE fkContID = 3");
            before = dump();
            intoBox(9, "555 0199");
        }
        else if (write == "e-mail") intoBox(15, "nora@work.org");
        else if (write == "company") intoBox(3, "Hale Ltd");
        else if (write == "job title") intoBox(4, "Buyer");
        else if (write == "home address") {
            typed = "2 Home Rd\r\nLeeds , WY  LS1\r\nUK";
            fx::type(f, 5, QStringList{"2 Home Rd", "Leeds , WY  LS1", "UK"});
            fx::leave(f, 5);
            shown = [f] { return f->boxText(5); };
        } else if (write == "history note") {
            typed = "rang about the invoice";
            f->txtNewNote->setFocus();
            QTest::keyClicks(f->txtNewNote, typed);
            f->cmdHist->click();
            shown = [f] { return f->txtNewNote->toPlainText(); };
        } else if (write == "call") {
            typed = "called back";
            f->optNType[1]->click();
            f->txtNewNote->setFocus();
            QTest::keyClicks(f->txtNewNote, typed);
            f->cmdHist->click();
            shown = [f] { return f->txtNewNote->toPlainText(); };
        } else if (write == "e-mail history") {
            typed = "See you Monday";
            f->m_smsPane->TxtNewSMS->setPlainText(typed);
            f->m_smsPane->cmd_SendEmail->click();
            shown = [f] { return f->m_smsPane->TxtNewSMS->toPlainText(); };
            QCOMPARE(mailer->sent.size(), 1);  // sent: only its history could not be kept
            QCOMPARE(f->m_smsPane->LvSMSPane->rowCount(), 0);  // nor is it listed as kept
        } else if (write == "time saver e-mail") {
            QTest::mouseClick(f->tbsMain, Qt::LeftButton, {}, f->tbsMain->tabRect(1).center());
            f->txtComments->setPlainText("Ask about the invoice");
            f->txtComments->selectAll();
            f->m_timeSaver->lblHyper_Click(1);
            shown = [] { return QString(); };
            QCOMPARE(mailer->sent.size(), 1);
        } else if (write == "new linked contact") {
            f->cmdRelCon->click();
            frmNewLinkCont* d = nullptr;
            for (QWidget* w : OpenForms())
                if (auto* n = qobject_cast<frmNewLinkCont*>(w)) d = n;
            QVERIFY(d);
            typed = "Jesse Pinkman";
            d->txtName->setText(typed);
            d->cmdOpt[0]->click();
            shown = [d] { return d->txtName->text(); };
        } else if (write == "comments") {
            typed = "prefers mornings";
            QTest::mouseClick(f->tbsMain, Qt::LeftButton, {}, f->tbsMain->tabRect(1).center());
            QTest::keyClicks(f->txtComments, typed);
            QTest::mouseClick(f->tbsMain, Qt::LeftButton, {}, f->tbsMain->tabRect(0).center());
            shown = [f] { return f->txtComments->toPlainText(); };
        } else if (write == "user field") {
            f->cmdUserFld->click();
            settle();
            frmUserFields* u = frmUserFields::instance();
            QVERIFY(u);
            deleted();
            u->lstUserFld->setCurrentRow(0);
            u->lstUserFld_Click();
            typed = "June";
            u->txtValue->setText(typed);
            QTest::keyClick(u->txtValue, Qt::Key_Return);
            shown = [u] { return u->txtValue->text(); };
        } else if (write == "related memo") {
            // A contact that is gone takes no memo: the memo is asked for once, not offered again.
            env->inputAnswers << "her brother";
            f->m_relCon->m_lngRelContID = 4;
            f->m_relCon->m_strOldRCMemo = QString();
            f->m_relCon->mnuRCMemoPopEdit_Click();
            QCOMPARE(env->inputs.size(), 1);
        } else if (write == "profile picture") {
            env->fileAnswers << "/nowhere/other.jpg";
            f->picPop[18]->click();
            shown = [] { return QString(); };
        } else if (write == "visibility") {
            f->picPop[7]->click();
            settle();
            QVERIFY(frmSetting::instance());
            deleted();
            frmSetting::instance()->optSet[2]->click();
            frmSetting::instance()->cmdOpts[0]->click();
            shown = [] { return QString(); };
        } else if (write == "groups") {
            f->picPop[1]->click();
            settle();
            frmSelectGrp* g = frmSelectGrp::instance();
            QVERIFY(g);
            deleted();
            for (int i = 0; i < g->lstGroup->count(); ++i) g->lstGroup->item(i)->setCheckState(Qt::Checked);
            g->cmdOpts[2]->click();
            shown = [] { return QString(); };
        } else if (write == "address dialog") {
            f->picPop[4]->click();  // the Work address
            settle();
            QPointer<frmAddrDetail> a = frmAddrDetail::instance();
            QVERIFY(a && a->isVisible());
            deleted();
            typed = "2 Work Rd";
            a->txtStreet->selectAll();
            QTest::keyClicks(a->txtStreet, typed);
            a->cmdOpts[0]->click();
            shown = [a] { return a && a->isVisible() ? a->street() : QString("<closed>"); };
        } else if (write == "stored history note") {
            // Opened from the record's history, as a click on its row does.
            QTRY_COMPARE(f->lvHist->rowCount(), 1);
            const QRect rect = f->lvHist->visualItemRect(f->lvHist->row(0));
            QTest::mouseClick(f->lvHist->viewport(), Qt::LeftButton, {}, rect.center());
            settle();
            QPointer<frmNotes> n = frmNotes::instance();
            QVERIFY(n && n->isVisible());
            deleted();
            typed = "rang about the invoice";
            n->Text1->selectAll();
            QTest::keyClicks(n->Text1, typed);
            n->cmdOpts[3]->click();
            shown = [n] { return n && n->isVisible() ? n->Text1->toPlainText() : QString("<closed>"); };
        } else if (write == "name") {
            f->picPop[0]->click();
            settle();
            frmNameDetail* n = frmNameDetail::instance();
            QVERIFY(n);
            deleted();
            typed = "Nell";
            n->Text1[0]->setText(typed);
            n->cmdOpts[0]->click();
            shown = [n] { return n->Text1[0]->text(); };
        }
        settle();
        QCOMPARE(dump(), before);
        // Said once; any other box asked the user before the write (send it now?).
        int said = 0;
        for (const MsgBoxRequest& b : env->boxes) {
            if (b.prompt.contains(kGone)) ++said;
            else QVERIFY2(b.buttons() == vbYesNo, qPrintable(b.prompt));
        }
        QCOMPARE(said, 1);
        if (!typed.isEmpty()) QCOMPARE(shown(), typed);
        // Closing the record tries nothing more and says nothing more.
        const qsizetype boxes = env->boxes.size();
        UnloadAllForms();
        settle();
        QCOMPARE(dump(), before);
        QCOMPARE(env->boxes.size(), boxes);
    }

    // A part read again that fails (another program taking the file as the phones are
    // read after a removal) is marked unread: its boxes say so and take no typing, the
    // user is told why, and nothing typed there becomes a second row of the part.
    void aPartReadAgainThatFailsIsMarkedUnread() {
        exec("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (3, 'Work', '555 0200')");
        frmContEntry* f = fx::open(3);
        QVERIFY(f);
        QCOMPARE(f->boxText(10), QString("555 0200"));
        std::unique_ptr<LockHolder> lock;
        bool removed = false;
        g_dbLocal.setStatementHook([&](const QString& sql) {
            if (!sql.contains("CPhone", Qt::CaseInsensitive)) return;
            if (sql.startsWith("DELETE", Qt::CaseInsensitive)) removed = true;
            else if (removed && !lock) lock = std::make_unique<LockHolder>(env->dbPath());
        });
        f->picPop[8]->click();  // the Home number removed, after Yes
        settle();
        g_dbLocal.setStatementHook(nullptr);
        QVERIFY(lock && lock->held());
        lock.reset();
        QCOMPARE(fx::count("SELECT RefNum FROM CPhone WHERE fkContID = 3 AND fkLookup = 'Home'"), 0);
        QVERIFY2(env->boxes.last().prompt.contains(kInUse), qPrintable(env->boxTexts().join("\n---\n")));
        QCOMPARE(f->boxText(10), QString());
        QVERIFY(qobject_cast<QLineEdit*>(f->Text1[10]));
        QCOMPARE(qobject_cast<QLineEdit*>(f->Text1[10])->placeholderText(), QString("Could not be read"));
        QVERIFY(f->boxLocked(10));
        const QString before = dump();
        fx::type(f, 10, "555 0200");
        fx::leave(f, 10);
        UnloadAllForms();
        settle();
        QCOMPARE(dump(), before);
        QCOMPARE(fx::count("SELECT RefNum FROM CPhone WHERE fkContID = 3 AND fkLookup = 'Work'"), 1);
        // Opened again with the file free, the record shows the part as stored.
        f = fx::open(3);
        QVERIFY(f);
        QCOMPARE(f->boxText(10), QString("555 0200"));
        QVERIFY(!f->boxLocked(10));
    }

    // A phone, e-mail or address row another program deleted after the record read it:
    // the value typed over it, the box left or the record closed, is stored as a row
    // again, one of its kind, and nothing is said.
    void aValueWhoseRowWentIsAddedAgain_data() {
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("close");
        for (const char* part : {"phone", "e-mail", "address"})
            for (const bool close : {false, true})
                QTest::newRow(qPrintable(QString(part) + (close ? ", closed" : ", left"))) << QString(part) << close;
    }
    void aValueWhoseRowWentIsAddedAgain() {
        QFETCH(QString, part);
        QFETCH(bool, close);
        frmContEntry* f = fx::open(3);
        QVERIFY(f);
        const ValueBox v = valueBox(part);
        const QStringList& typed = v.typed;
        const int box = v.box;
        const QString &table = v.table, &column = v.column, &kind = v.kind;
        if (part == "address") {
            // A Ship To address typed and stored stays open to typing: its row is updated.
            fx::type(f, box, QStringList{"1 Ship Rd", "York, NY 10001", "US"});
            fx::leave(f, box);
            QCOMPARE(fx::value("SELECT Street FROM CAddress WHERE fkContID = 3 AND fkLookup = 'Ship To'", {}, "Street"),
                     QString("1 Ship Rd"));
        }
        otherProgram(env->dbPath(), QString("DELETE FROM %1 WHERE fkContID = 3 AND fkLookup = '%2'").arg(table, kind));
        fx::type(f, box, typed);
        if (close) UnloadAllForms();
        else fx::leave(f, box);
        settle();
        QCOMPARE(env->boxTexts(), QStringList{});
        const QString sql = QString("SELECT * FROM %1 WHERE fkContID = 3 AND fkLookup = ?").arg(table);
        QCOMPARE(fx::count(sql, {kind}), 1);
        QCOMPARE(fx::value(sql, {kind}, column), typed.first());
        if (part == "address") {
            QCOMPARE(fx::value(sql, {kind}, "City"), QString("York"));
            QCOMPARE(fx::value(sql, {kind}, "Country"), QString("US"));
        }
        if (close) return;
        // Stored: the record holds it as the file does, and closing writes nothing more.
        const QString before = dump();
        UnloadAllForms();
        settle();
        QCOMPARE(dump(), before);
        QCOMPARE(env->boxTexts(), QStringList{});
    }

    // A value whose row another program deleted, typed again while another program adds
    // a row of the same kind just as it is stored: the row is looked for in the write's
    // own transaction, so the contact keeps one row of the kind, holding what was typed.
    void aValueAddedAgainMeetsTheRowAddedMeanwhile_data() {
        QTest::addColumn<QString>("part");
        for (const char* part : {"phone", "e-mail", "address"}) QTest::newRow(part) << QString(part);
    }
    void aValueAddedAgainMeetsTheRowAddedMeanwhile() {
        QFETCH(QString, part);
        frmContEntry* f = fx::open(3);
        QVERIFY(f);
        const ValueBox v = valueBox(part);
        const QStringList& typed = v.typed;
        const int box = v.box;
        const QString &table = v.table, &column = v.column, &kind = v.kind;
        if (part == "address") {
            fx::type(f, box, QStringList{"1 Ship Rd", "York, NY 10001", "US"});
            fx::leave(f, box);
        }
        otherProgram(env->dbPath(), QString("DELETE FROM %1 WHERE fkContID = 3 AND fkLookup = '%2'").arg(table, kind));
        fx::type(f, box, typed);
        // The other program's row goes in as the save begins its write.
        bool added = false;
        g_dbLocal.setStatementHook([&](const QString& sql) {
            if (added || !sql.startsWith("BEGIN IMMEDIATE", Qt::CaseInsensitive)) return;
            added = true;
            otherProgram(env->dbPath(), QString("INSERT INTO %1 (fkContID, fkLookup, %2) VALUES (3, '%3', 'theirs')")
                                            .arg(table, column, kind));
        });
        fx::leave(f, box);
        settle();
        g_dbLocal.setStatementHook(nullptr);
        QVERIFY(added);
        QCOMPARE(env->boxTexts(), QStringList{});
        const QString sql = QString("SELECT * FROM %1 WHERE fkContID = 3 AND fkLookup = ?").arg(table);
        QCOMPARE(fx::count(sql, {kind}), 1);
        QCOMPARE(fx::value(sql, {kind}, column), typed.first());
    }

    // The name pencil of a contact another program deleted: the dialog does not open, the
    // user is told once that the contact no longer exists, and the record takes no more
    // input (a box typed into afterwards says nothing and writes nothing).
    void theNamePencilOfADeletedContactEndsTheRecord() {
        frmContEntry* f = fx::open(3);
        QVERIFY(f);
        otherProgram(env->dbPath(), "DELETE FROM Contacts WHERE ContID = 3");
        const QString before = dump();
        f->picPop[0]->click();
        settle();
        QVERIFY(!frmNameDetail::instance() || !frmNameDetail::instance()->isVisible());
        QCOMPARE(env->boxTexts(), QStringList{"An un-known error occurred loading the information!\n" + kGone +
                                              "\nSorry for the inconvenience"});
        QVERIFY(f->RecordGone());
        QVERIFY(!f->Text1[10]->isEnabled());
        QVERIFY(!f->picPop[0]->isEnabled());
        fx::type(f, 10, "555 0199");
        fx::leave(f, 10);
        UnloadAllForms();
        settle();
        QCOMPARE(env->boxes.size(), 1);
        QCOMPARE(dump(), before);
    }

    // A write refused because a row it meets is gone, while the contact's own row is there
    // (the link row whose memo is edited, deleted by another program meanwhile): said with
    // its cause, and the record goes on working.
    void aRowGoneThatIsNotTheRecordLeavesItWorking() {
        frmContEntry* f = fx::open(3);
        QVERIFY(f);
        // The link row goes while the memo is asked for.
        auto asked = std::make_shared<int>(0);
        seams::setInputBoxHandler([path = env->dbPath(), asked](const InputBoxRequest&) {
            ++*asked;
            otherProgram(path, "DELETE FROM RelateCont WHERE MasterContID = 3 AND SubContID = 4");
            return QString("her brother");
        });
        f->m_relCon->m_lngRelContID = 4;
        f->m_relCon->m_strOldRCMemo = QString();
        f->m_relCon->mnuRCMemoPopEdit_Click();
        settle();
        QCOMPARE(*asked, 1);
        QCOMPARE(fx::count("SELECT RefNum FROM RelateCont WHERE MasterContID = 3"), 0);
        QCOMPARE(env->boxes.size(), 1);
        QVERIFY2(env->boxes[0].prompt.startsWith("An un-known error occurred while editing the Related Contact Memo!"),
                 qPrintable(env->boxes[0].prompt));
        QVERIFY2(!env->boxes[0].prompt.contains(kGone), qPrintable(env->boxes[0].prompt));
        QVERIFY(!f->RecordGone());
        QVERIFY(f->Text1[10]->isEnabled());
        fx::type(f, 10, "555 0299");
        fx::leave(f, 10);
        QCOMPARE(fx::value("SELECT PhoneNum FROM CPhone WHERE fkContID = 3 AND fkLookup = 'Work'", {}, "PhoneNum"),
                 QString("555 0299"));
        QCOMPARE(env->boxes.size(), 1);
    }

    // A part marked unread that is read again with the file free takes typing again in
    // the same window: its boxes show what the file holds, say nothing more, and store
    // what is typed into them.
    void aPartReadAgainAfterAFailureTakesTypingAgain() {
        exec("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (3, 'Work', '555 0200')");
        frmContEntry* f = fx::open(3);
        QVERIFY(f);
        auto* work = qobject_cast<QLineEdit*>(f->Text1[10]);
        QVERIFY(work);
        std::unique_ptr<LockHolder> lock;
        bool removed = false;
        g_dbLocal.setStatementHook([&](const QString& sql) {
            if (!sql.contains("CPhone", Qt::CaseInsensitive)) return;
            if (sql.startsWith("DELETE", Qt::CaseInsensitive)) removed = true;
            else if (removed && !lock) lock = std::make_unique<LockHolder>(env->dbPath());
        });
        f->picPop[8]->click();  // the Home number removed, after Yes; the phones unread
        settle();
        g_dbLocal.setStatementHook(nullptr);
        QVERIFY(lock && lock->held());
        lock.reset();
        QVERIFY(f->boxLocked(10));
        QCOMPARE(work->placeholderText(), QString("Could not be read"));
        const qsizetype said = env->boxes.size();
        f->picPop[8]->click();  // again, with the file free: the phones are read
        settle();
        QCOMPARE(env->boxes.size(), said + 1);  // only the question
        QCOMPARE(f->boxText(10), QString("555 0200"));
        QVERIFY(!f->boxLocked(10));
        QCOMPARE(work->placeholderText(), QString());
        fx::type(f, 10, "555 0299");
        fx::leave(f, 10);
        QCOMPARE(env->boxes.size(), said + 1);
        QCOMPARE(fx::value("SELECT PhoneNum FROM CPhone WHERE fkContID = 3 AND fkLookup = 'Work'", {}, "PhoneNum"),
                 QString("555 0299"));
    }

    // A removal another program's lock refused leaves its row shown and says why; the
    // file keeps it.
    void aRefusedRemovalKeepsItsRow_data() {
        QTest::addColumn<QString>("removal");
        for (const char* r : {"unlink", "phone", "e-mail", "address", "profile picture"}) QTest::newRow(r) << QString(r);
    }
    void aRefusedRemovalKeepsItsRow() {
        QFETCH(QString, removal);
        frmContEntry* f = fx::open(3);
        QVERIFY(f);
        const QString before = dump();
        std::function<bool()> stillShown;
        {
            LockHolder lock(env->dbPath(), LockHolder::Hold::WritesOnly);
            QVERIFY(lock.held());
            if (removal == "unlink") {
                whenModal<frmSwtContact>(waits, [](frmSwtContact* d) { d->cmdOpts[2]->click(); });
                const int r = f->lvRelCon->findKey("ID4");
                QVERIFY(r >= 0);
                const QRect rect = f->lvRelCon->visualItemRect(f->lvRelCon->row(r));
                QTest::mouseClick(f->lvRelCon->viewport(), Qt::LeftButton, {}, rect.center());
                QTRY_COMPARE(env->boxes.size(), 1);
                stillShown = [f] { return f->lvRelCon->findKey("ID4") >= 0; };
            } else if (removal == "phone") {
                f->picPop[8]->click();  // Home, after Yes
                stillShown = [f] { return f->boxText(9) == "555 0100"; };
            } else if (removal == "e-mail") {
                f->picPop[13]->click();  // Personal, after Yes
                stillShown = [f] { return f->boxText(14) == "nora@hale.org"; };
            } else if (removal == "address") {
                f->picPop[4]->click();
                settle();
                QVERIFY(frmAddrDetail::instance());
                frmAddrDetail::instance()->cmdOpts[2]->click();
                stillShown = [f] { return f->boxText(6).startsWith("1 Work St"); };
            } else if (removal == "profile picture") {
                // The fixture's picture file is missing: the default picture stands for it.
                QVERIFY(f->m_picture->showsDefault() && f->m_picture->ImgScale->isVisible());
                f->picPop[17]->click();
                stillShown = [f] { return f->m_picture->showsDefault() && f->m_picture->ImgScale->isVisible(); };
            }
            settle();
        }
        QCOMPARE(dump(), before);
        QVERIFY(stillShown());
        QVERIFY(!env->boxes.isEmpty());
        QVERIFY2(env->boxes.last().prompt.contains(kInUse), qPrintable(env->boxTexts().join("\n---\n")));
    }
};

VK_TEST_MAIN(TestContEntryFailedReads)
#include "tst_contentry_failedreads.moc"
