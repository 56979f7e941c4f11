// A box whose typed value the file refused (another program holding it) keeps the
// value when its group of boxes is read again for a sibling's change (a delete, the
// Home address saved), and the value is stored at the user's next step once the file
// is free; a delete of the box's own row drops it. Contact and consultant records alike.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "consultants/frmConsultantEntry.h"
#include "contacts/record/frmContEntry.h"
#include "dbquery.h"
#include "foundation/locks.h"
#include "foundation/recordset.h"
#include "lockholder.h"
#include "screens/screens.h"
#include "settle.h"
#include "shell/frmMain.h"
#include "testenv.h"
#include "vktest.h"

using namespace modGeneral;

namespace {

enum class Record { Contact, Consultant };
// What the user does once the file is free: the sibling's change that reads the group again.
enum class Then { DeletePhone, SaveHomeAddress, DeleteEMail };
// The user's next step after it.
enum class Next { Leave, Close };

// The delete buttons of the Home phone, Mobile, Personal and Work e-mails; the company box (a box of no group).
constexpr int kHomePhoneDelete = 8, kMobileDelete = 10, kPersonalEMailDelete = 13, kWorkEMailDelete = 14, kElsewhere = 3;

// Record 1 with a Home phone and a Personal e-mail.
void seed(Record r) {
    const bool c = r == Record::Contact;
    if (c)
        exec("INSERT INTO Contacts (ContID, CTYPE, Setting, ShownName, FullName, FName, LName) VALUES (1, 'I', "
             "'Default', 'Berg, Anna', 'Anna Berg', 'Anna', 'Berg')");
    else
        exec("INSERT INTO Consultants (ContID, Setting, ShownName, FullName, FName, LName) VALUES (1, 'Default', "
             "'Cole, Max', 'Max Cole', 'Max', 'Cole')");
    exec(QString("INSERT INTO %1 (fkContID, fkLookup, PhoneNum) VALUES (1, 'Home', '555 0101')")
             .arg(c ? "CPhone" : "CPhoneConsult"));
    exec(QString("INSERT INTO %1 (fkContID, fkLookup, Email) VALUES (1, 'Personal', 'home@example.org')")
             .arg(c ? "CEMail" : "CEMailConsult"));
}

struct Shown {
    RecordWindowBase* window = nullptr;
    std::function<QWidget*(int)> box;
    std::function<QPushButton*(int)> button;
};

Shown shown(Record r) {
    if (r == Record::Contact) {
        frmContEntry* f = frmContEntry::instance();
        if (!f) return {};
        return {f, [f](int i) -> QWidget* { return f->Text1[i]; }, [f](int i) { return f->picPop[i]; }};
    }
    frmConsultantEntry* f = frmConsultantEntry::instance();
    if (!f) return {};
    return {f, [f](int i) -> QWidget* { return f->Text1[i]; }, [f](int i) { return f->picPop[i]; }};
}

void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
    settle();
}

// Types `text` into the box as a user does, and leaves it for a box of no group.
void typeAndLeave(const Shown& s, int box, const QString& text) {
    click(s.box(box));
    QTest::keyClicks(s.box(box), text);
    click(s.box(kElsewhere));
}

struct Opened {
    TestEnv env;
    frmMain main;
    Shown s;
    explicit Opened(Record r) {
        seed(r);
        main.resize(1280, 900);
        main.show();
        main.activateWindow();
        (void)QTest::qWaitForWindowActive(&main);
        (void)screens::openWithKey(r == Record::Contact ? screens::kContactRecord : screens::kConsultantRecord, 1);
        settle();
        s = shown(r);
    }
};

// Types the value into the box while another program holds the file: refused, kept shown.
void refusedUnderALock(Opened& o, int box, const QString& value) {
    dao::setBusyTimeout(30);
    LockHolder lock(o.env.dbPath());
    QVERIFY(lock.held());
    typeAndLeave(o.s, box, value);
    QVERIFY2(!o.env.boxes.isEmpty(), "a refused save says so");
    QCOMPARE(o.s.window->boxText(box), value);
}

}  // namespace

class TstContEntryReloads : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        UnloadAllForms();
        settle();
        dao::setBusyTimeout(5000);
    }

    void refusedSiblingSurvivesReload_data() {
        QTest::addColumn<int>("record");
        QTest::addColumn<int>("then");
        QTest::addColumn<int>("box");  // the refused box
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("table");  // where the value belongs, with its column and kind
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("next");
        const int C = int(Record::Contact), K = int(Record::Consultant);
        for (int next : {int(Next::Leave), int(Next::Close)}) {
            const char* step = next == int(Next::Leave) ? "left again" : "closed";
            QTest::addRow("contact Mobile, Home phone deleted, %s", step)
                << C << int(Then::DeletePhone) << 11 << "555 0111" << "CPhone" << "PhoneNum" << "Mobile" << next;
            QTest::addRow("contact Work address, Home address saved, %s", step)
                << C << int(Then::SaveHomeAddress) << 6 << "2 Main Street" << "CAddress" << "Street" << "Work" << next;
            QTest::addRow("contact Work e-mail, Personal e-mail deleted, %s", step)
                << C << int(Then::DeleteEMail) << 15 << "anna@work.example" << "CEMail" << "Email" << "Work" << next;
            QTest::addRow("consultant Mobile, Home phone deleted, %s", step)
                << K << int(Then::DeletePhone) << 11 << "555 0111" << "CPhoneConsult" << "PhoneNum" << "Mobile"
                << next;
            QTest::addRow("consultant Work e-mail, Personal e-mail deleted, %s", step)
                << K << int(Then::DeleteEMail) << 15 << "max@work.example" << "CEMailConsult" << "Email" << "Work"
                << next;
        }
    }

    void refusedSiblingSurvivesReload() {
        QFETCH(int, record);
        QFETCH(int, then);
        QFETCH(int, box);
        QFETCH(QString, value);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, kind);
        QFETCH(int, next);
        const auto r = Record(record);
        const bool contact = r == Record::Contact;
        Opened o(r);
        QVERIFY(o.s.window);
        refusedUnderALock(o, box, value);
        if (QTest::currentTestFailed()) return;
        const int boxesShown = o.env.boxes.size();
        const QString stores = "SELECT * FROM " + table + " WHERE fkContID = 1 AND fkLookup = ? AND " + column + " = ?";
        QCOMPARE(count(stores, {kind, value}), 0);

        // The sibling's change, with the file free again; its group is read anew.
        switch (Then(then)) {
        case Then::DeletePhone:
        case Then::DeleteEMail: {
            const bool phone = Then(then) == Then::DeletePhone;
            o.env.answers << vbYes;  // "Are you sure?"
            click(o.s.button(phone ? kHomePhoneDelete : kPersonalEMailDelete));
            const QString phones = contact ? "CPhone" : "CPhoneConsult";
            const QString mails = contact ? "CEMail" : "CEMailConsult";
            QCOMPARE(count("SELECT * FROM " + (phone ? phones : mails) + " WHERE fkContID = 1 AND fkLookup = ?",
                           {phone ? "Home" : "Personal"}),
                     0);
            QCOMPARE(o.s.window->boxText(phone ? 9 : 14), QString());
            break;
        }
        case Then::SaveHomeAddress:
            typeAndLeave(o.s, 5, "1 Main Street");
            QCOMPARE(count("SELECT * FROM CAddress WHERE fkContID = 1 AND fkLookup = 'Home' AND Street = '1 Main Street'"),
                     1);
            break;
        }
        QCOMPARE(o.env.boxTexts().mid(boxesShown + (Then(then) == Then::SaveHomeAddress ? 0 : 1)), QStringList());
        // The refused value is still shown, and still to be stored.
        QCOMPARE(o.s.window->boxText(box), value);

        if (Next(next) == Next::Leave) {
            click(o.s.box(box));
            click(o.s.box(kElsewhere));
            QCOMPARE(count(stores, {kind, value}), 1);
        }
        o.s.window->close();
        settle();
        QCOMPARE(count(stores, {kind, value}), 1);
        QCOMPARE(count("SELECT * FROM " + table + " WHERE fkContID = 1 AND fkLookup = ?", {kind}), 1);
        QCOMPARE(o.env.boxTexts().mid(boxesShown + (Then(then) == Then::SaveHomeAddress ? 0 : 1)), QStringList());
    }

    // The refused value's own row deleted: the user meant it gone, and nothing is stored for it.
    void ownDeleteDropsRefusedValue_data() {
        QTest::addColumn<int>("record");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("kind");
        const int C = int(Record::Contact), K = int(Record::Consultant);
        QTest::newRow("contact Mobile") << C << kMobileDelete << 11 << "555 0111" << "CPhone" << "Mobile";
        QTest::newRow("contact Work e-mail") << C << kWorkEMailDelete << 15 << "anna@work.example" << "CEMail" << "Work";
        QTest::newRow("consultant Mobile") << K << kMobileDelete << 11 << "555 0111" << "CPhoneConsult" << "Mobile";
        QTest::newRow("consultant Work e-mail")
            << K << kWorkEMailDelete << 15 << "max@work.example" << "CEMailConsult" << "Work";
    }

    void ownDeleteDropsRefusedValue() {
        QFETCH(int, record);
        QFETCH(int, button);
        QFETCH(int, box);
        QFETCH(QString, value);
        QFETCH(QString, table);
        QFETCH(QString, kind);
        Opened o{Record(record)};
        QVERIFY(o.s.window);
        refusedUnderALock(o, box, value);
        if (QTest::currentTestFailed()) return;
        o.env.answers << vbYes;
        click(o.s.button(button));
        QCOMPARE(o.s.window->boxText(box), QString());
        o.s.window->close();
        settle();
        QCOMPARE(count("SELECT * FROM " + table + " WHERE fkContID = 1 AND fkLookup = ?", {kind}), 0);
    }
};

VK_TEST_MAIN(TstContEntryReloads)
#include "tst_contentry_reloads.moc"
