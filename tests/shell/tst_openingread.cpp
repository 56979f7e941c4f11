// A window's opening is one read of the file: every record window, record dialog and
// item dialog, opened while another program takes the file at each statement of the
// opening in turn, either does not open (the user told why) or shows every part as the
// file holds it; typing into what it shows then doubles no row; and once the other
// program has let go, the same opener opens it whole.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <sqlite3.h>
#include <functional>
#include <memory>

#include "appointments/frmAppt.h"
#include "consultants/frmConsUserFields.h"
#include "consultants/frmConsultantEntry.h"
#include "consultants/frmNameDetailConsultant.h"
#include "consultants/frmSelectGrpConsultant.h"
#include "contacts/contactfixture.h"
#include "contacts/lists/frmAddrDetail.h"
#include "contacts/lists/frmNameDetail.h"
#include "contacts/lists/frmSelectGrp.h"
#include "contacts/lists/frmUserFields.h"
#include "foundation/locks.h"
#include "foundation/modGeneral.h"
#include "foundation/unsavedtyping.h"
#include "foundation/work.h"
#include "widgets/fillguard.h"
#include "lockholder.h"
#include "otherprogram.h"
#include "projects/frmProjEntry.h"
#include "projects/frmUserPrjFields.h"
#include "screens/screens.h"
#include "settle.h"
#include "tasks/frmNotes.h"
#include "tasks/frmToDo.h"
#include "vktest.h"

using namespace modGeneral;

namespace {

const QString kInUse = "The file is in use by another program.";

void exec(const QString& sql, const QVariantList& params = {}) { g_dbLocal.execute(sql, params); }

// Contact 3, project 6 and consultant 4, each with every part its record shows; a to-do,
// a note and an appointment of the contact.
void seed() {
    fx::addContact(1, "I", "Smith, Ann", "Default", "Ann Smith");
    exec("INSERT INTO Contacts (ContID, CTYPE, Setting, ShownName, FullName, FName, LName, [Group], JobTitle) "
         "VALUES (3, 'I', 'Default', 'Hale, Nora', 'Nora Hale', 'Nora', 'Hale', 'Chess', 'Buyer')");
    exec("INSERT INTO CAddress (fkContID, fkLookup, Street, City) VALUES (3, 'Work', '1 Work St', 'Leeds')");
    exec("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (3, 'Work', '555 0100')");
    exec("INSERT INTO CEMail (fkContID, fkLookup, Email) VALUES (3, 'Work', 'nora@hale.org')");
    exec("INSERT INTO CComments (fkContID, Comments) VALUES (3, 'prefers mornings')");
    exec("INSERT INTO CUserFields (Description) VALUES ('Birthday')");
    exec("INSERT INTO CUFldValues (fkContID, fkUserFld, Value) VALUES (3, 'Birthday', 'May')");
    exec("INSERT INTO RelateCont (MasterContID, SubContID, SubContShowName, LinkMemo) VALUES (3, 1, 'Smith, Ann', '')");
    for (const char* g : {"Chess", "Golf"}) exec("INSERT INTO Lookup (ItemID, Description) VALUES ('GRP', ?)", {QString(g)});
    exec("INSERT INTO Lookup (ItemID, Description) VALUES ('TITLE', 'Buyer')");
    exec("INSERT INTO Lookup (ItemID, Description) VALUES ('PRE', 'Dr')");
    exec("INSERT INTO Lookup (ItemID, Description) VALUES ('PSTAT', 'Open')");
    exec("INSERT INTO Lookup (ItemID, Description) VALUES ('PTYPE', 'Build')");

    exec("INSERT INTO Projects (ProjID, PName, Status, PrjType, Setting, Budget) "
         "VALUES (6, 'Roof', 'Open', 'Build', 'Default', '900')");
    exec("INSERT INTO PComments (fkProjID, Comments) VALUES (6, 'tiles ordered')");
    exec("INSERT INTO PUserFields (Description) VALUES ('Site')");
    exec("INSERT INTO PUFldValues (fkProjID, fkUserFld, Value) VALUES (6, 'Site', 'North')");
    exec("INSERT INTO RelateProject (fkContID, fkProjID, ContShowName) VALUES (3, 6, 'Hale, Nora')");

    exec("INSERT INTO Consultants (ContID, ShownName, FullName, FName, LName, Setting, [Group]) "
         "VALUES (4, 'Berg, Olle', 'Olle Berg', 'Olle', 'Berg', 'Default', 'Chess')");
    fx::addChild("CPhoneConsult", "PhoneNum", 4, "Work", "555 0400");
    fx::addChild("CEMailConsult", "Email", 4, "Work", "olle@berg.se");
    fx::addChild("CAddressConsult", "Street", 4, "Work", "4 Mill Rd");
    exec("INSERT INTO ConsCUserFields (Description) VALUES ('Room')");
    exec("INSERT INTO ConsCUFldValues (fkContID, fkUserFld, Value) VALUES (4, 'Room', '12')");

    exec("INSERT INTO ToDo (Subject, fkContID, fkProjID, DueDate, [Private], Urgent) "
         "VALUES ('Call the bank', 3, 6, #2026-03-20#, True, True)");
    exec("INSERT INTO Attach (TextBody, NType, fkContID, fkProjID, Fav) VALUES ('Met at the fair', 'N', 3, 6, True)");
    exec("INSERT INTO Appts (Subject, DateFrom, DateTo, TimeFrom, TimeTo, fkContID, fkProjID, ConsultantID) "
         "VALUES ('Dentist', ?, ?, ?, ?, 3, 6, 4)",
         {QDate(2026, 3, 20), QDate(2026, 3, 20), QTime(14, 0), QTime(15, 0)});
}

long lastKey(const QString& table) {
    return long(g_dbLocal.openRecordset("SELECT MAX(RefNum) AS K FROM " + table).toLong("K"));
}

// Everything a window shows of what it read: the texts of its boxes, the entries of its
// lists and pick lists, its ticks and its dates, in the order the window made them.
QStringList shown(QWidget* window) {
    QStringList out;
    for (QObject* o : window->findChildren<QObject*>()) {
        const QString at = o->metaObject()->className() + QString(':') + o->objectName() + '=';
        if (auto* le = qobject_cast<QLineEdit*>(o)) {
            if (!qobject_cast<QComboBox*>(le->parentWidget()) && !qobject_cast<QAbstractSpinBox*>(le->parentWidget()))
                out << at + le->text();
        } else if (auto* te = qobject_cast<QPlainTextEdit*>(o)) {
            out << at + te->toPlainText();
        } else if (auto* c = qobject_cast<QComboBox*>(o)) {
            QStringList items;
            for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
            out << at + c->currentText() + " of " + items.join(',');
        } else if (auto* d = qobject_cast<QDateEdit*>(o)) {
            out << at + d->date().toString(Qt::ISODate);
        } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
            if (b->isCheckable()) out << at + (b->isChecked() ? "ticked" : "not");
        } else if (auto* v = qobject_cast<QAbstractItemView*>(o)) {
            if (qobject_cast<QComboBox*>(v->parentWidget()) || !v->model()) continue;
            QStringList rows;
            const QAbstractItemModel* m = v->model();
            for (int r = 0; r < m->rowCount(); ++r) {
                QStringList cells;
                for (int col = 0; col < m->columnCount(); ++col) {
                    const QModelIndex i = m->index(r, col);
                    cells << m->data(i).toString();
                    const QVariant check = m->data(i, Qt::CheckStateRole);
                    if (check.isValid()) cells << (check.toInt() == Qt::Checked ? "ticked" : "not");
                }
                rows << cells.join('|');
            }
            out << at + rows.join(" / ");
        }
    }
    return out;
}

// Rows of the parts a blank box would add again: each owner's comments, and its Work phone and e-mail.
QStringList partRows() {
    QStringList out;
    for (const char* sql :
         {"SELECT fkContID AS k, COUNT(*) AS n FROM CComments GROUP BY fkContID",
          "SELECT fkProjID AS k, COUNT(*) AS n FROM PComments GROUP BY fkProjID",
          "SELECT fkContID AS k, fkLookup AS w, COUNT(*) AS n FROM CPhone GROUP BY fkContID, fkLookup",
          "SELECT fkContID AS k, fkLookup AS w, COUNT(*) AS n FROM CEMail GROUP BY fkContID, fkLookup",
          "SELECT fkContID AS k, fkLookup AS w, COUNT(*) AS n FROM CAddress GROUP BY fkContID, fkLookup",
          "SELECT fkContID AS k, fkLookup AS w, COUNT(*) AS n FROM CPhoneConsult GROUP BY fkContID, fkLookup",
          "SELECT fkContID AS k, fkLookup AS w, COUNT(*) AS n FROM CEMailConsult GROUP BY fkContID, fkLookup",
          "SELECT fkContID AS k, fkUserFld AS w, COUNT(*) AS n FROM CUFldValues GROUP BY fkContID, fkUserFld"}) {
        dao::Recordset rs = g_dbLocal.openRecordset(sql);
        for (; !rs.eof(); rs.moveNext())
            out << QString(sql).section("FROM ", 1).section(' ', 0, 0) + ' ' + rs.text("k") + ' ' +
                       (rs.hasField("w") ? rs.text("w") : QString()) + ' ' + rs.text("n");
    }
    return out;
}

// What a row of the sweep opens, and how a user types into it what the file already holds.
struct Target {
    std::function<void()> before;      // what is open before the opening (the record of a dialog)
    std::function<void()> open;        // the user's opening
    std::function<QWidget*()> window;  // the window opened, or nullptr
    std::function<void(QWidget*)> type;  // types the stored values again into its parts; may be empty
};

void typeInto(QWidget* box, const QString& text) {
    box->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    if (auto* le = qobject_cast<QLineEdit*>(box)) le->selectAll();
    if (auto* te = qobject_cast<QPlainTextEdit*>(box)) te->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

QWidget* shownDialog(QDialog* d) { return d && d->isVisible() ? d : nullptr; }

Target target(const QString& name) {
    Target t;
    t.before = [] {};
    if (name == "contact record") {
        t.open = [] { (void)screens::openContactRecord(3); };
        t.window = []() -> QWidget* {
            frmContEntry* f = frmContEntry::instance();
            return f && f->recordKey() == 3 ? f : nullptr;
        };
        t.type = [](QWidget* w) {
            auto* f = static_cast<frmContEntry*>(w);
            typeInto(f->Text1[10], "555 0100");
            typeInto(f->Text1[15], "nora@hale.org");
            typeInto(f->Text1[1], "Hale, Nora");
            QTest::mouseClick(f->tbsMain, Qt::LeftButton, {}, f->tbsMain->tabRect(1).center());
            typeInto(f->txtComments, "prefers mornings");
            QTest::mouseClick(f->tbsMain, Qt::LeftButton, {}, f->tbsMain->tabRect(0).center());
        };
    } else if (name == "project record") {
        t.open = [] { (void)screens::openWithKey(screens::kProjectRecord, 6); };
        t.window = []() -> QWidget* {
            frmProjEntry* f = frmProjEntry::instance();
            return f && f->recordKey() == 6 ? f : nullptr;
        };
        t.type = [](QWidget* w) {
            auto* f = static_cast<frmProjEntry*>(w);
            typeInto(f->Text1[frmProjEntry::Budget], "900");
            QTest::mouseClick(f->tbsMain, Qt::LeftButton, {}, f->tbsMain->tabRect(1).center());
            typeInto(f->txtComments, "tiles ordered");
            QTest::mouseClick(f->tbsMain, Qt::LeftButton, {}, f->tbsMain->tabRect(0).center());
        };
    } else if (name == "consultant record") {
        t.open = [] { (void)screens::openWithKey(screens::kConsultantRecord, 4); };
        t.window = []() -> QWidget* {
            frmConsultantEntry* f = frmConsultantEntry::instance();
            return f && f->recordKey() == 4 ? f : nullptr;
        };
        t.type = [](QWidget* w) {
            auto* f = static_cast<frmConsultantEntry*>(w);
            typeInto(f->Text1[10], "555 0400");
            typeInto(f->Text1[15], "olle@berg.se");
            typeInto(f->Text1[1], "Berg, Olle");
        };
    } else if (name.startsWith("contact ")) {
        t.before = [] { QVERIFY(fx::open(3)); };
        t.open = [name] {
            frmContEntry* f = frmContEntry::instance();
            if (name == "contact name") f->picPop[0]->click();
            if (name == "contact groups") f->picPop[1]->click();
            if (name == "contact address") f->picPop[4]->click();
            if (name == "contact user fields") f->cmdUserFld->click();
        };
        t.window = [name]() -> QWidget* {
            if (name == "contact name") return shownDialog(frmNameDetail::instance());
            if (name == "contact groups") return shownDialog(frmSelectGrp::instance());
            if (name == "contact address") return shownDialog(frmAddrDetail::instance());
            return shownDialog(frmUserFields::instance());
        };
    } else if (name.startsWith("consultant ")) {
        t.before = [] {
            (void)screens::openWithKey(screens::kConsultantRecord, 4);
            QVERIFY(frmConsultantEntry::instance());
        };
        const screens::Window window = name == "consultant name"     ? screens::kNameDetailConsultant
                                       : name == "consultant groups" ? screens::kSelectGrpConsultant
                                                                     : screens::kConsUserFields;
        t.open = [window] { (void)screens::openForRecord(window, frmConsultantEntry::instance()); };
        t.window = [name]() -> QWidget* {
            if (name == "consultant name") return shownDialog(frmNameDetailConsultant::instance());
            if (name == "consultant groups") return shownDialog(frmSelectGrpConsultant::instance());
            return shownDialog(frmConsUserFields::instance());
        };
    } else if (name == "project user fields") {
        t.before = [] {
            (void)screens::openWithKey(screens::kProjectRecord, 6);
            QVERIFY(frmProjEntry::instance());
        };
        t.open = [] { (void)screens::openForRecord(screens::kUserPrjFields, frmProjEntry::instance()); };
        t.window = []() -> QWidget* { return shownDialog(frmUserPrjFields::instance()); };
    } else if (name == "to-do") {
        t.open = [key = lastKey("ToDo")] { (void)screens::openWithKey(screens::kToDo, key); };
        t.window = []() -> QWidget* { return shownDialog(frmToDo::instance()); };
    } else if (name == "note") {
        t.open = [key = lastKey("Attach")] { (void)screens::openWithKey(screens::kNotes, key); };
        t.window = []() -> QWidget* { return shownDialog(frmNotes::instance()); };
    } else if (name == "appointment") {
        t.open = [key = lastKey("Appts")] { (void)screens::openWithKey(screens::kAppt, key); };
        t.window = []() -> QWidget* { return shownDialog(frmAppt::instance()); };
    }
    return t;
}

// Closes every window: dialogs as their Cancel does, then the records (each saves what it holds).
void closeAll() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
    settle();
    UnloadAllForms();
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

class TestOpeningRead : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<fx::Screen> screen;

    // Opens the target, another program taking the file as statement `at` of the opening
    // begins (0: never); whether it could take it comes back in `taken`.
    QWidget* openTaking(const Target& t, int at, bool& taken, int* statements = nullptr) {
        taken = false;
        int n = 0;
        std::unique_ptr<LockHolder> lock;
        g_dbLocal.setStatementHook([&](const QString&) {
            if (++n != at) return;
            lock = std::make_unique<LockHolder>(env->dbPath());
            taken = lock->held();
            if (!taken) lock.reset();
        });
        t.open();
        g_dbLocal.setStatementHook(nullptr);
        settle();
        if (statements) *statements = n;
        lock.reset();  // held past the whole opening: every wait for it ran out
        return t.window();
    }

private slots:
    void init() {
        dao::setBusyTimeout(30);
        env = std::make_unique<TestEnv>();
        env->now = QDateTime(QDate(2026, 3, 9), QTime(10, 30));
        g_intApptIncrement = 15;
        screen = std::make_unique<fx::Screen>();
        seed();
    }
    void cleanup() {
        setFillClock(nullptr);
        if (g_dbLocal.isOpen()) g_dbLocal.setStatementHook(nullptr);
        closeAll();
        screen.reset();
        env.reset();
        dao::setBusyTimeout(5000);
    }

    void eachStatementOfTheOpening_data() {
        QTest::addColumn<QString>("name");
        for (const char* n : {"contact record", "project record", "consultant record", "contact name", "contact groups",
                              "contact address", "contact user fields", "consultant name", "consultant groups",
                              "consultant user fields", "project user fields", "to-do", "note", "appointment"})
            QTest::newRow(n) << QString(n);
    }
    void eachStatementOfTheOpening() {
        QFETCH(QString, name);
        const Target t = target(name);
        // The opening with the file free: what it shows, and how many statements it runs.
        t.before();
        if (QTest::currentTestFailed()) return;
        bool taken = false;
        int statements = 0;
        QWidget* w = openTaking(t, 0, taken, &statements);
        QVERIFY(w);
        const QStringList stored = shown(w);
        QVERIFY(statements > 0);
        closeAll();
        QVERIFY(env->boxes.isEmpty());
        const QStringList rows = partRows();

        int refused = 0;  // openings the taken file refused
        for (int at = 1; at <= statements; ++at) {
            const QString where = QString("%1, taken at statement %2 of %3").arg(name).arg(at).arg(statements);
            env->boxes.clear();
            t.before();
            w = openTaking(t, at, taken);
            if (!w) {
                // Not opened: only because the file was taken, and the user was told so, once.
                QVERIFY2(taken, qPrintable(where));
                ++refused;
                QVERIFY2(env->boxes.size() == 1 && env->boxes[0].prompt.contains(kInUse),
                         qPrintable(where + ": " + env->boxTexts().join(" / ")));
                // Once the other program has let go, the same opener opens it whole.
                env->boxes.clear();
                w = openTaking(t, 0, taken);
                QVERIFY2(w, qPrintable(where + ": not opened on the second try"));
            }
            QVERIFY2(env->boxes.isEmpty(), qPrintable(where + ": " + env->boxTexts().join(" / ")));
            const QStringList seen = shown(w);
            for (int i = 0; i < std::max(seen.size(), stored.size()); ++i)
                QVERIFY2(seen.value(i) == stored.value(i),
                         qPrintable(where + ": shows " + seen.value(i) + " for " + stored.value(i)));
            // Typing what the file holds into what it shows stores no row twice.
            if (t.type) t.type(w);
            closeAll();
            QVERIFY2(partRows() == rows, qPrintable(where + ": " + partRows().join(", ")));
        }
        QVERIFY(refused > 0);  // the file was taken from it at least once
    }

    // A box an opening has to show comes once its read is over: another program writing
    // while the box waits for the user is not kept out.
    void aBoxOfAnOpeningKeepsNoOneOut_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("appointment without increments") << QString("appointment");
        QTest::newRow("to-do without increments") << QString("to-do");
    }
    void aBoxOfAnOpeningKeepsNoOneOut() {
        QFETCH(QString, name);
        g_intApptIncrement = 0;
        const Target t = target(name);
        int stored = -1;
        env->onBox = [this, &stored](const MsgBoxRequest&) {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open_v2(QFile::encodeName(env->dbPath()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                     SQLITE_OK);
            sqlite3_busy_timeout(db, 2000);
            stored = sqlite3_exec(db, "INSERT INTO Lookup (ItemID, Description) VALUES ('GRP', 'Other program')",
                                  nullptr, nullptr, nullptr);
            sqlite3_close(db);
        };
        t.open();
        settle();
        env->onBox = nullptr;
        QVERIFY(t.window());
        QVERIFY2(!env->boxes.isEmpty() && env->boxes[0].prompt.startsWith("Appointment increments have not been set up"),
                 qPrintable(env->boxTexts().join(" / ")));
        QCOMPARE(stored, SQLITE_OK);
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT COUNT(*) AS n FROM Lookup WHERE Description = 'Other program'");
        QCOMPARE(rs.toLong("n"), qlonglong(env->boxes.size()));  // each box's write stored
    }

    // At each statement of every opening a timer's write comes due and the user clicks a
    // command that closes windows (View > Home). Neither runs inside the opening: the write
    // reported done is in the file, the command closes what opened, and no window is left
    // on screen that unloaded.
    void eachStatementMeetsATimerAndACommand_data() { eachStatementOfTheOpening_data(); }
    void eachStatementMeetsATimerAndACommand() {
        QFETCH(QString, name);
        const Target t = target(name);
        // Many text messages: a fill long enough to have given events their turn.
        {
            dao::Transaction write(g_dbLocal);
            for (int i = 0; i < 300; ++i)
                exec("INSERT INTO SMSHistory (smstext, DateTimeSent, Status, Type, ContID) VALUES (?, ?, True, 1, 3)",
                     {QString("message %1").arg(i), env->now.addSecs(-60 * i)});
            write.commit();
        }
        // Every row of a fill is due for its turn.
        qint64 clock = 0;
        setFillClock([&clock] { return clock += 100'000'000; });
        t.before();
        if (QTest::currentTestFailed()) return;
        int statements = 0;
        g_dbLocal.setStatementHook([&](const QString&) { ++statements; });
        t.open();
        g_dbLocal.setStatementHook(nullptr);
        settle();
        QVERIFY(t.window());
        closeAll();

        for (int at = 1; at <= statements; ++at) {
            const QString where = QString("%1, at statement %2 of %3").arg(name).arg(at).arg(statements);
            env->boxes.clear();
            t.before();
            int n = 0;
            bool came = false;  // an opening read again may run fewer statements (its table facts kept)
            QStringList done, inside;
            g_dbLocal.setStatementHook([&](const QString&) {
                if (++n != at) return;
                came = true;
                const QString tag = QString("timer %1").arg(at);
                QTimer::singleShot(0, qApp, [&done, &inside, tag] {
                    if (dao::workHeld()) inside << "timer";
                    try {
                        dao::Transaction write(g_dbLocal);
                        g_dbLocal.execute("INSERT INTO Lookup (ItemID, Description) VALUES ('GRP', ?)", {tag});
                        write.commit();
                        done << tag;
                    } catch (...) {
                    }
                });
                QMetaObject::invokeMethod(
                    qApp,
                    [&inside] {
                        if (dao::workHeld()) inside << "command";
                        if (unsavedtyping::closeAll()) (void)screens::openHome();
                    },
                    Qt::QueuedConnection);
            });
            t.open();
            g_dbLocal.setStatementHook(nullptr);
            settle();
            QVERIFY2(inside.isEmpty(), qPrintable(where + ": ran inside the opening: " + inside.join(", ")));
            for (const QString& tag : done) {
                dao::Recordset rs =
                    g_dbLocal.openRecordset("SELECT COUNT(*) AS n FROM Lookup WHERE Description = ?", {tag});
                QVERIFY2(rs.toLong("n") == 1, qPrintable(where + ": " + tag + " reported done, not stored"));
            }
            QVERIFY2(done.size() == (came ? 1 : 0), qPrintable(where + ": the timer's write was not done"));
            // The command came after the opening: nothing it opened is left on screen.
            QVERIFY2(!came || !t.window(), qPrintable(where + ": still shown after View > Home"));
            for (QWidget* w : QApplication::allWidgets()) {
                const bool record = qobject_cast<frmContEntry*>(w) || qobject_cast<frmProjEntry*>(w) ||
                                    qobject_cast<frmConsultantEntry*>(w);
                QVERIFY2(!came || !(record && w->isVisible()), qPrintable(where + ": a record left on screen"));
            }
            QVERIFY2(env->boxes.isEmpty(), qPrintable(where + ": " + env->boxTexts().join(" / ")));
            closeAll();
        }
        setFillClock(nullptr);
    }
};

VK_TEST_MAIN(TestOpeningRead)
#include "tst_openingread.moc"
