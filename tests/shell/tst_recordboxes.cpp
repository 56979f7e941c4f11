// What is typed into a profile box of the contact and consultant records is
// stored when the box is left, also when a real message box took the window's
// activation away in between and the focus came back with the window.
#include <QLineEdit>
#include <tuple>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "consultants/frmConsultantEntry.h"
#include "contacts/record/frmContEntry.h"
#include "dbquery.h"
#include "foundation/locks.h"
#include "lockholder.h"
#include "modaldriver.h"
#include "shelltest.h"
#include "vktest.h"
#include "settle.h"

using namespace modGeneral;

namespace {

enum class Record { Contact, Consultant };

// Record 1 of the kind, with a Home phone and no address.
void seed(Record r) {
    if (r == Record::Contact) {
        exec("INSERT INTO Contacts (ContID, CTYPE, Setting, ShownName, FullName) VALUES (1, 'I', 'Default', "
             "'Berg, Anna', 'Anna Berg')");
        exec("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (1, 'Home', '555 0101')");
    } else {
        exec("INSERT INTO Consultants (ContID, Setting, ShownName, FullName) VALUES (1, 'Default', 'Cole, Max', "
             "'Max Cole')");
        exec("INSERT INTO CPhoneConsult (fkContID, fkLookup, PhoneNum) VALUES (1, 'Home', '555 0101')");
    }
}

// The shown record's profile box and green button.
QWidget* box(Record r, int i) {
    if (r == Record::Contact) return frmContEntry::instance() ? frmContEntry::instance()->Text1[i] : nullptr;
    return frmConsultantEntry::instance() ? frmConsultantEntry::instance()->Text1[i] : nullptr;
}
QPushButton* greenButton(Record r, int i) {
    if (r == Record::Contact) return frmContEntry::instance() ? frmContEntry::instance()->picPop[i] : nullptr;
    return frmConsultantEntry::instance() ? frmConsultantEntry::instance()->picPop[i] : nullptr;
}

void clickInto(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
    settle();
}

// The main window shown and active, with record 1 of `r` open in it.
bool openRecordInMain(frmMain& main, Record r) {
    main.resize(1280, 900);
    main.show();
    main.activateWindow();
    if (!QTest::qWaitForWindowActive(&main)) return false;
    if (!screens::openWithKey(r == Record::Contact ? screens::kContactRecord : screens::kConsultantRecord, 1)) return false;
    settle();
    return true;
}

}  // namespace

class TstRecordBoxes : public QObject {
    Q_OBJECT
private slots:
    void init() { resetGlobals(); }
    void cleanup() {
        UnloadAllForms();
        settle();
        dao::setBusyTimeout(5000);
    }

    // An empty box typed into and left while another program holds the file: the save
    // is refused with its box. Once the file is free, entering and leaving the box again,
    // or closing the record, adds the typed value as one row, and nothing fails for want
    // of a stored row; closing after the retry stored it adds nothing more.
    void refusedSaveIsRetried_data() {
        QTest::addColumn<int>("record");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("leaveAgain");  // the box entered and left again once the file is free
        QTest::addColumn<bool>("close");       // then the record closed
        for (const auto& [step, leave, close] :
             {std::tuple{"left again", true, false}, {"closed", false, true}, {"left again, closed", true, true}}) {
            QTest::addRow("contact fax, %s", step)
                << int(Record::Contact) << 13 << "CPhone" << "PhoneNum" << "Fax" << "555 0199" << leave << close;
            QTest::addRow("consultant work phone, %s", step) << int(Record::Consultant) << 10 << "CPhoneConsult"
                                                             << "PhoneNum" << "Work" << "555 0177" << leave << close;
        }
        QTest::newRow("contact work e-mail, left again")
            << int(Record::Contact) << 15 << "CEMail" << "Email" << "Work" << "anna@work.example" << true << false;
    }
    void refusedSaveIsRetried() {
        QFETCH(int, record);
        QFETCH(int, box);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(bool, leaveAgain);
        QFETCH(bool, close);
        const auto r = Record(record);
        TestEnv env;
        seed(r);
        frmMain main;
        QVERIFY(openRecordInMain(main, r));
        QWidget* typedBox = ::box(r, box);
        QWidget* phone = ::box(r, 9);
        QVERIFY(typedBox && phone);
        clickInto(typedBox);
        QTest::keyClicks(typedBox, typed);
        dao::setBusyTimeout(200);
        {
            LockHolder lock(env.dbPath());
            QVERIFY(lock.held());
            clickInto(phone);
        }
        QCOMPARE(env.boxes.size(), 1);
        QVERIFY2(env.boxTexts().first().startsWith("An un-known error occurred while editing "),
                 qPrintable(env.boxTexts().first()));
        const QString rows = "SELECT * FROM " + table + " WHERE fkContID = 1 AND fkLookup = ?";
        QCOMPARE(count(rows, {kind}), 0);

        if (leaveAgain) {
            clickInto(typedBox);
            clickInto(phone);
        }
        if (close) {
            if (r == Record::Contact && frmContEntry::instance()) frmContEntry::instance()->close();
            if (r == Record::Consultant && frmConsultantEntry::instance()) frmConsultantEntry::instance()->close();
            settle();
            QVERIFY(!frmContEntry::instance() && !frmConsultantEntry::instance());
        }
        QCOMPARE(count(rows, {kind}), 1);
        QCOMPARE(count(rows + " AND " + column + " = ?", {kind, typed}), 1);
        QCOMPARE(env.boxes.size(), 1);
        QVERIFY2(!errorLog(env).contains(" 3021\""), qPrintable(errorLog(env)));
    }

    // From a phone box holding a number to the green button of an empty address box: the
    // real "Nothing to edit" box takes the activation; once it is answered and the window
    // is active again, the typed address is added as one row and nothing fails.
    void addressTypedAfterNothingToEdit_data() {
        QTest::addColumn<int>("record");
        QTest::addColumn<int>("address");  // 0 Home, 1 Work, 2 Bill To, 3 Ship To
        QTest::addColumn<bool>("inactive");  // the click reaches the window before its activation
        const char* kinds[] = {"Home", "Work", "Bill To", "Ship To"};
        for (int a = 0; a < 4; ++a) {
            QTest::addRow("contact %s", kinds[a]) << int(Record::Contact) << a << false;
            QTest::addRow("consultant %s", kinds[a]) << int(Record::Consultant) << a << false;
        }
        QTest::addRow("contact Home, window inactive") << int(Record::Contact) << 0 << true;
        QTest::addRow("consultant Home, window inactive") << int(Record::Consultant) << 0 << true;
    }
    void addressTypedAfterNothingToEdit() {
        QFETCH(int, record);
        QFETCH(int, address);
        QFETCH(bool, inactive);
        const auto r = Record(record);
        const QString kind = QStringList{"Home", "Work", "Bill To", "Ship To"}[address];
        const QString table = r == Record::Contact ? "CAddress" : "CAddressConsult";
        TestEnv env;
        seams::setMsgBoxHandler({});  // the program's own modal box
        seed(r);
        frmMain main;
        QVERIFY(openRecordInMain(main, r));

        QStringList shown;
        ModalDriver driver([&](QWidget* w) {
            auto* mb = qobject_cast<QMessageBox*>(w);
            if (!mb) return;
            shown << mb->text();
            mb->button(QMessageBox::Ok)->click();
        });
        QWidget* phone = box(r, 9);
        QWidget* addressBox = box(r, 5 + address);
        QVERIFY(phone && addressBox);
        clickInto(phone);
        QVERIFY(phone->hasFocus());
        // The Home phone typed over is stored when the focus comes back to the address box.
        qobject_cast<QLineEdit*>(phone)->selectAll();
        QTest::keyClicks(phone, "555 0202");
        QWidget elsewhere;  // another program's window
        if (inactive) {
            elsewhere.show();
            elsewhere.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        }
        QTest::mouseClick(greenButton(r, 3 + address), Qt::LeftButton);
        QCOMPARE(shown, QStringList{"Nothing to edit. Please enter the address into the box."});
        // The window system gives the activation back once the box has gone.
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        settle();
        QCOMPARE(QApplication::focusWidget(), addressBox);
        QTest::keyClicks(addressBox, "12 Main Street");
        QTest::keyClick(addressBox, Qt::Key_Return);
        QTest::keyClicks(addressBox, "Springfield, IL 3000");
        clickInto(phone);

        QCOMPARE(shown.join(" | "), QString("Nothing to edit. Please enter the address into the box."));
        QCOMPARE(count("SELECT * FROM " + table +
                           " WHERE fkContID = 1 AND fkLookup = ? AND Street = '12 Main Street' AND City = 'Springfield'",
                       {kind}),
                 1);
        QCOMPARE(count("SELECT * FROM " + table + " WHERE fkContID = 1", {}), 1);
        const QString phones = r == Record::Contact ? "CPhone" : "CPhoneConsult";
        QCOMPARE(count("SELECT * FROM " + phones + " WHERE fkContID = 1 AND fkLookup = 'Home' AND PhoneNum = '555 0202'",
                       {}),
                 1);
        // The next box typed into is stored as well.
        QWidget* fax = box(r, 13);
        clickInto(fax);
        QTest::keyClicks(fax, "555 0199");
        clickInto(phone);
        QCOMPARE(count("SELECT * FROM " + phones + " WHERE fkContID = 1 AND fkLookup = 'Fax' AND PhoneNum = '555 0199'",
                       {}),
                 1);
        QCOMPARE(shown.join(" | "), QString("Nothing to edit. Please enter the address into the box."));
        QCOMPARE(errorLog(env), QString());
    }

    // A street longer than its column, and a Skype name longer than the phone column, typed
    // into both records: each box takes what its column holds, and leaving it stores that
    // with no error box.
    void overLongTextTakesWhatTheColumnHolds_data() {
        QTest::addColumn<int>("record");
        QTest::newRow("contact") << int(Record::Contact);
        QTest::newRow("consultant") << int(Record::Consultant);
    }
    void overLongTextTakesWhatTheColumnHolds() {
        QFETCH(int, record);
        const auto r = Record(record);
        TestEnv env;
        seed(r);
        frmMain main;
        QVERIFY(openRecordInMain(main, r));
        QWidget* home = box(r, 5);
        QWidget* skype = box(r, 18);
        QWidget* phone = box(r, 9);
        QVERIFY(home && skype && phone);
        const QString street = "12 " + QString(57, 'x');
        clickInto(home);
        QTest::keyClicks(home, street);
        QTest::keyClick(home, Qt::Key_Return);
        QTest::keyClicks(home, "Springfield, IL 3000");
        clickInto(skype);
        QTest::keyClicks(skype, QString(30, 's'));
        clickInto(phone);
        QCOMPARE(env.boxTexts(), QStringList());
        const QString addresses = r == Record::Contact ? "CAddress" : "CAddressConsult";
        const QString phones = r == Record::Contact ? "CPhone" : "CPhoneConsult";
        QCOMPARE(count("SELECT * FROM " + addresses + " WHERE fkContID = 1 AND Street = ? AND City = 'Springfield'",
                       {street.left(50)}),
                 1);
        QCOMPARE(count("SELECT * FROM " + phones + " WHERE fkContID = 1 AND fkLookup = 'Skype' AND PhoneNum = ?",
                       {QString(25, 's')}),
                 1);
    }
};

VK_TEST_MAIN(TstRecordBoxes)
#include "tst_recordboxes.moc"
