// A stored appointment, to-do or note opened while another program holds the file:
// its dialog does not open (the apology names the cause), nothing in the file
// changes, and once the file is free it opens with the item and OK saves what is typed.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <sqlite3.h>
#include "vktest.h"

#include "appointments/frmAppt.h"
#include "appointments/frmReminder2.h"
#include "foundation/locks.h"
#include "foundation/modGeneral.h"
#include "foundation/recordset.h"
#include "lockholder.h"
#include "modalwait.h"
#include "screens/screens.h"
#include "tasks/frmNotes.h"
#include "tasks/frmNotesConsult.h"
#include "tasks/frmToDo.h"
#include "tasks/frmToDoConsultants.h"
#include "otherprogram.h"
#include "testenv.h"

using namespace modGeneral;

namespace {
const QString kInUse = QStringLiteral("The file is in use by another program.");

// Every row of the item tables, as text.
QString dump() {
    QString out;
    for (const char* table : {"Appts", "CApptServices", "ToDo", "ToDoConsultants", "Attach", "AttachConsult", "Remind"}) {
        dao::Recordset rs = g_dbLocal.openRecordset(QString("SELECT * FROM %1").arg(table));
        out += QString(table) + ":\n";
        for (; !rs.eof(); rs.moveNext()) {
            QStringList cells;
            for (const QString& f : rs.fieldNames()) cells << rs.field(f).toString();
            out += cells.join('|') + '\n';
        }
    }
    return out;
}
QString value(const QString& sql, const QVariantList& params = {}) {
    dao::Recordset rs = g_dbLocal.openRecordset(sql, params);
    return rs.eof() ? QString("<none>") : rs.field(rs.fieldNames().first()).toString();
}
long lastKey(const QString& table) {
    return long(g_dbLocal.openRecordset("SELECT MAX(RefNum) AS K FROM " + table).toLong("K"));
}

// One kind of item dialog: where its item is stored, its opener, and its boxes.
struct Item {
    QString table;
    screens::Window window;
    QString apology;                     // the load's text before the cause
    std::function<long()> seed;          // stores the item, returns its key
    std::function<QDialog*()> instance;  // the open dialog, or nullptr
    std::function<QWidget*(QDialog*)> textBox;
    std::function<QPushButton*(QDialog*, int)> button;  // cmdOpts
    QString textColumn;                  // what the text box stores
    QString keptColumn;                  // a column the dialog shows but the test does not change
};

template <class D>
Item taskItem(const QString& table, screens::Window window, const QString& apology, const QString& insert,
              const QString& textColumn, const QString& keptColumn, std::function<QWidget*(D*)> box) {
    Item it;
    it.table = table;
    it.window = window;
    it.apology = apology;
    it.seed = [table, insert] {
        g_dbLocal.execute(insert);
        return lastKey(table);
    };
    it.instance = [] { return static_cast<QDialog*>(D::instance()); };
    it.textBox = [box](QDialog* d) { return box(static_cast<D*>(d)); };
    it.button = [](QDialog* d, int i) { return static_cast<D*>(d)->cmdOpts[i]; };
    it.textColumn = textColumn;
    it.keptColumn = keptColumn;
    return it;
}

Item item(const QString& name) {
    if (name == "appointment") {
        Item it;
        it.table = "Appts";
        it.window = screens::kAppt;
        it.apology = "An un-known error occurred loading the information!";
        it.seed = [] {
            g_dbLocal.execute("INSERT INTO Appts (Subject, DateFrom, DateTo, TimeFrom, TimeTo, fkContID, ConsultantID) "
                              "VALUES ('Dentist', ?, ?, ?, ?, 1, 1)",
                              {QDate(2026, 3, 20), QDate(2026, 3, 20), QTime(14, 0), QTime(15, 0)});
            return lastKey("Appts");
        };
        it.instance = [] { return static_cast<QDialog*>(frmAppt::instance()); };
        it.textBox = [](QDialog* d) { return static_cast<frmAppt*>(d)->txtSubject; };
        it.button = [](QDialog* d, int i) { return static_cast<frmAppt*>(d)->cmdOpts[size_t(i)]; };
        it.textColumn = "Subject";
        it.keptColumn = "TimeFrom";
        return it;
    }
    if (name == "to-do")
        return taskItem<frmToDo>("ToDo", screens::kToDo, "An un-known error occurred while loading the records!",
                                 "INSERT INTO ToDo (Subject, fkContID, DueDate) VALUES ('Call the bank', 1, "
                                 "#2026-03-20#)",
                                 "Subject", "DueDate", [](frmToDo* d) -> QWidget* { return d->txtSubject; });
    if (name == "consultant to-do")
        return taskItem<frmToDoConsultants>(
            "ToDoConsultants", screens::kToDoConsultants, "An un-known error occurred while loading the records!",
            "INSERT INTO ToDoConsultants (Subject, fkContID, DueDate) VALUES ('Order gloves', 1, #2026-03-20#)",
            "Subject", "DueDate", [](frmToDoConsultants* d) -> QWidget* { return d->txtSubject; });
    if (name == "note")
        return taskItem<frmNotes>("Attach", screens::kNotes, "An un-known error occurred while Loading the information!",
                                  "INSERT INTO Attach (TextBody, NType, fkContID, Fav) VALUES ('Met at the fair', 'N', "
                                  "1, True)",
                                  "TextBody", "Fav", [](frmNotes* d) -> QWidget* { return d->Text1; });
    if (name == "e-mail in the history")
        return taskItem<frmNotes>("Attach", screens::kNotes, "An un-known error occurred while Loading the information!",
                                  "INSERT INTO Attach (TextBody, NType, fkContID) VALUES ('Quote sent', 'E', 1)",
                                  "TextBody", "NType", [](frmNotes* d) -> QWidget* { return d->Text1; });
    if (name == "consultant note")
        return taskItem<frmNotesConsult>(
            "AttachConsult", screens::kNotesConsult, "An un-known error occurred while Loading the information!",
            "INSERT INTO AttachConsult (TextBody, NType, fkContID, Fav) VALUES ('Prefers mornings', 'N', 1, True)",
            "TextBody", "Fav", [](frmNotesConsult* d) -> QWidget* { return d->Text1; });
    return {};
}

// Types over what the box holds, as a user would: select all, then the keys.
void typeOver(QWidget* box, const QString& text) {
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
}
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
QString shownText(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
    return qobject_cast<QPlainTextEdit*>(box)->toPlainText();
}
}  // namespace

class TestItemFirstRead : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init() {
        dao::setBusyTimeout(30);
        env = std::make_unique<TestEnv>();
        env->now = QDateTime(QDate(2026, 3, 9), QTime(10, 30));
        g_intApptIncrement = 15;
        g_strActiveForm = "Home";
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, ShownName, Setting) VALUES (1, 'I', 'Smith, Ann', 'Default')");
        g_dbLocal.execute("INSERT INTO Consultants (ContID, ShownName, Setting) VALUES (1, 'Doe, Jane', 'Default')");
    }
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w)) {
                if (auto* t = qobject_cast<taskform::TaskDialog*>(d)) t->m_blnCancelled = true;
                d->close();
            }
        flushDeletes();
        g_strActiveForm.clear();
        env.reset();
        dao::setBusyTimeout(5000);
    }

    // Opened (from a list, the history, the home page, a reminder or the calendar:
    // all go through the window's key opener) while another program holds the file.
    // The user then acts on whatever was shown, once the file is free again.
    void openedWhileTheFileIsHeld_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("button");  // what the user presses on a dialog shown: 3 OK (after typing), 1 Delete
        for (const char* kind :
             {"appointment", "to-do", "consultant to-do", "note", "e-mail in the history", "consultant note"}) {
            QTest::newRow(qPrintable(QString("%1, OK").arg(kind))) << kind << 3;
            QTest::newRow(qPrintable(QString("%1, Delete").arg(kind))) << kind << 1;
        }
    }
    void openedWhileTheFileIsHeld() {
        QFETCH(QString, kind);
        QFETCH(int, button);
        const Item it = item(kind);
        const long key = it.seed();
        const QString stored = value("SELECT " + it.textColumn + " FROM " + it.table + " WHERE RefNum = ?", {qlonglong(key)});
        const QString kept = value("SELECT " + it.keptColumn + " FROM " + it.table + " WHERE RefNum = ?", {qlonglong(key)});
        const QString before = dump();

        bool shown = false;
        {
            LockHolder lock(env->dbPath());
            QVERIFY(lock.held());
            QVERIFY(screens::openWithKey(it.window, key));
            shown = it.instance() && it.instance()->isVisible();
        }
        // Whatever a shown dialog offers, pressed once the other program has let go.
        if (QDialog* d = it.instance()) {
            if (button == 3) typeOver(it.textBox(d), "Typed blind");
            it.button(d, button)->click();
            flushDeletes();
        }
        QCOMPARE(dump(), before);
        QVERIFY(!shown);
        QVERIFY(!it.instance());
        QCOMPARE(env->boxTexts(), QStringList{it.apology + "\n" + kInUse + "\nSorry for the inconvenience"});

        // The file free: the item opens as stored, and OK stores what is typed.
        QVERIFY(screens::openWithKey(it.window, key));
        QDialog* d = it.instance();
        QVERIFY(d && d->isVisible());
        QVERIFY(it.button(d, 1)->isEnabled());
        QWidget* box = it.textBox(d);
        QCOMPARE(shownText(box), stored);
        typeOver(box, "Typed after");
        it.button(d, 3)->click();
        flushDeletes();
        QVERIFY(!it.instance());
        QCOMPARE(value("SELECT " + it.textColumn + " FROM " + it.table + " WHERE RefNum = ?", {qlonglong(key)}),
                 QString("Typed after"));
        QCOMPARE(value("SELECT " + it.keptColumn + " FROM " + it.table + " WHERE RefNum = ?", {qlonglong(key)}), kept);
        QCOMPARE(value("SELECT COUNT(*) AS n FROM " + it.table), QString("1"));
    }

    // A reminder closed while another program holds the file: its item does not open
    // blank and nothing changes (the reminder stays pending); shown again once the
    // file is free, closing it opens the item as stored.
    void openedFromItsReminderWhileTheFileIsHeld_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("type");
        QTest::newRow("appointment") << "appointment" << "AP";
        QTest::newRow("to-do") << "to-do" << "TD";
        QTest::newRow("consultant to-do") << "consultant to-do" << "TC";
    }
    void openedFromItsReminderWhileTheFileIsHeld() {
        QFETCH(QString, kind);
        QFETCH(QString, type);
        const Item it = item(kind);
        const long key = it.seed();
        g_dbLocal.execute(QString("INSERT INTO Remind (RemDate, RemTime, %1, Type, Completed) "
                                  "VALUES (#03/09/2026#, #10:30 AM#, ?, ?, False)")
                              .arg(type == "AP" ? "fkApptID" : "fkToDoID"),
                          {qlonglong(key), type});
        const long ref = lastKey("Remind");
        const screens::ReminderRequest request{ref, type == "AP" ? key : 0, type == "AP" ? 0 : key, type};
        const QString before = dump();
        bool shown = false;
        whenModal<frmReminder2>(this, [&](frmReminder2* w) {
            LockHolder lock(env->dbPath());
            QVERIFY(lock.held());
            QTest::mouseClick(w->lblClose, Qt::LeftButton);
            shown = it.instance() && it.instance()->isVisible();
        });
        QVERIFY(screens::openReminder(request));
        QVERIFY(!shown);
        if (QDialog* d = it.instance()) {
            typeOver(it.textBox(d), "Typed blind");
            it.button(d, 3)->click();
            flushDeletes();
        }
        QCOMPARE(dump(), before);
        QVERIFY(!it.instance());
        // The reminder's own write says it could not be made.
        QCOMPARE(env->boxes.size(), 1);

        whenModal<frmReminder2>(this, [](frmReminder2* w) { QTest::mouseClick(w->lblClose, Qt::LeftButton); });
        QVERIFY(screens::openReminder(request));
        QDialog* d = it.instance();
        QVERIFY(d && d->isVisible());
        QVERIFY(!shownText(it.textBox(d)).isEmpty());
        QCOMPARE(value("SELECT Completed FROM Remind WHERE RefNum = ?", {qlonglong(ref)}), QString("true"));
    }

    // A new item for a contact, project or consultant that another program deleted
    // after the dialog opened, or before (it was asked for from a list read earlier):
    // OK stores nothing, says so once, and the dialog stays with what was typed.
    void newItemForAnOwnerGone_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("owner");  // Contacts, Projects or Consultants
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("beforeOpening");
        const QString contact = "This contact no longer exists. Please choose another.";
        const QString project = "This project no longer exists. Please choose another.";
        const QString consultant = "This consultant no longer exists. Please choose another.";
        for (bool before : {false, true}) {
            const auto row = [before](const char* name) {
                return &QTest::newRow(qPrintable(QString(name) + (before ? ", gone before opening" : "")));
            };
            if (!before) {
                // A new appointment's preset in no list links nothing (its own tests pin that).
                *row("appointment, contact") << "appointment" << "Contacts" << contact << before;
                *row("appointment, project") << "appointment" << "Projects" << project << before;
                *row("appointment, consultant") << "appointment" << "Consultants" << consultant << before;
            }
            *row("to-do, contact") << "to-do" << "Contacts" << contact << before;
            *row("to-do, project") << "to-do" << "Projects" << project << before;
            *row("consultant to-do") << "consultant to-do" << "Consultants" << consultant << before;
            *row("note, contact") << "note" << "Contacts" << contact << before;
            *row("note, project") << "note" << "Projects" << project << before;
            // Linked only by picking from the list, which lacks a consultant gone before.
            if (!before) *row("consultant note") << "consultant note" << "Consultants" << consultant << before;
        }
    }
    void newItemForAnOwnerGone() {
        QFETCH(QString, kind);
        QFETCH(QString, owner);
        QFETCH(QString, message);
        QFETCH(bool, beforeOpening);
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName, Setting) VALUES (1, 'Roof', 'Default')");
        const QString deletion =
            QString("DELETE FROM %1 WHERE %2 = 1").arg(owner, owner == "Projects" ? "ProjID" : "ContID");
        if (beforeOpening) otherProgram(env->dbPath(), deletion);
        const Item it = item(kind);
        screens::ItemPreset preset;
        (owner == "Contacts" ? preset.contact : owner == "Projects" ? preset.project : preset.consultant) = 1;
        if (kind == "consultant note") {
            // Linked only by picking the consultant.
            QVERIFY(screens::openWithKey(it.window, 0));
            auto* names = static_cast<frmNotesConsult*>(it.instance())->Combo1[0];
            const int i = names->findText("Doe, Jane");
            QVERIFY(i > 0);
            names->setCurrentIndex(i);
            emit names->activated(i);
        } else {
            QVERIFY(screens::openNewItem(it.window, preset));
        }
        QDialog* d = it.instance();
        QVERIFY(d);
        typeOver(it.textBox(d), "Typed for the gone");
        const QString before = dump();
        if (!beforeOpening) otherProgram(env->dbPath(), deletion);
        it.button(d, 3)->click();
        flushDeletes();
        QCOMPARE(env->boxTexts(), QStringList{message});
        QCOMPARE(dump(), before);
        QCOMPARE(it.instance(), d);
        QVERIFY(d->isVisible());
        QCOMPARE(shownText(it.textBox(d)), QString("Typed for the gone"));
    }
};

VK_TEST_MAIN(TestItemFirstRead)
#include "tst_itemfirstread.moc"
