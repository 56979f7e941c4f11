// The delete window: the three cascades, one transaction, the progress steps,
// the tick that starts the work, and what the closing windows are told.
#include <QtTest>
#include "vktest.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

#include "contacts/lists/frmDelete.h"
#include "foundation/locks.h"
#include "foundation/modGeneral.h"
#include "shell/frmMain.h"
#include "errorlog.h"
#include "lockholder.h"
#include "testenv.h"

using namespace modGeneral;

namespace {

// Call it straight after the insert whose key is wanted, since a later insert into the same table
// moves the maximum. The table name is joined into the SQL, so pass fixed names.
long maxRef(const QString& table) {
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT MAX(RefNum) AS M FROM " + table);
    return long(rs.toLong("M"));
}

// Counts the rows the query returns, so pass a plain SELECT. A SELECT COUNT(*) would give one row
// whatever the total.
int count(const QString& sql, const QVariantList& params = {}) {
    dao::Recordset rs = g_dbLocal.openRecordset(sql, params);
    return rs.recordCount();
}

// Every row of every table, as text: equal snapshots mean nothing changed.
QStringList snapshot() {
    QStringList out;
    QStringList tables = g_dbLocal.tableNames();
    // Sorting keeps the comparison independent of the order in which the database names its
    // tables.
    tables.sort();
    for (const QString& t : tables) {
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM [" + t + "]");
        for (; !rs.eof(); rs.moveNext()) {
            QStringList cells;
            // The text form shows a null and an empty string alike, so a change from one to the
            // other would not be seen.
            for (const QString& f : rs.fieldNames()) cells << f + "=" + rs.field(f).toString();
            out << t + ": " + cells.join("|");
        }
    }
    return out;
}

// Reminders and appointment services hang on these keys rather than on the contact alone. They are
// kept here because they can no longer be looked up once the parent rows are deleted.
struct Seeded {
    long toDo = 0, appt = 0;
};

// A contact row, unless the number has one already.
void ensureContact(long id) {
    // Lets seedContact(7, 8) be followed by seedContact(8, 9): contact 8 already exists from the
    // first call and is not inserted twice.
    if (count("SELECT * FROM Contacts WHERE ContID = ?", {qlonglong(id)}) > 0) return;
    g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, ShownName, FullName, Setting) VALUES (?, 'I', ?, ?, 'Default')",
                      {qlonglong(id), QString("Person %1").arg(id), QString("P %1").arg(id)});
}

// A contact with a row in every table that hangs on a contact; the other contact, project 30
// and consultant 50 it is linked to are made when missing.
Seeded seedContact(long id, long other) {
    // The order matters in one place: the to-do and the appointment go in before the reminders and
    // the service row that carry their keys. Calling it twice for the same id would double the
    // dependent rows, because only the contacts, project 30 and consultant 50 are guarded.
    auto ex = [](const QString& sql, const QVariantList& p) { g_dbLocal.execute(sql, p); };
    ensureContact(id);
    ensureContact(other);
    if (count("SELECT * FROM Projects WHERE ProjID = 30") == 0) ex("INSERT INTO Projects (ProjID, PName) VALUES (30, 'Roof')", {});
    if (count("SELECT * FROM Consultants WHERE ContID = 50") == 0)
        ex("INSERT INTO Consultants (ContID, ShownName) VALUES (50, 'Consultant fifty')", {});
    for (const QString& kind : {"Home", "Work"})
        ex("INSERT INTO CAddress (fkContID, fkLookup, Street) VALUES (?, ?, '1 Main St')", {qlonglong(id), kind});
    for (const QString& kind : {"Home", "Mobile", "Other"})
        ex("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (?, ?, '555')", {qlonglong(id), kind});
    ex("INSERT INTO CEMail (fkContID, fkLookup, Email) VALUES (?, 'Personal', 'a@b.c')", {qlonglong(id)});
    ex("INSERT INTO CComments (fkContID, Comments) VALUES (?, 'says hi')", {qlonglong(id)});
    ex("INSERT INTO CUFldValues (fkContID, fkUserFld, [Value]) VALUES (?, 'Shoe', '9')", {qlonglong(id)});
    ex("INSERT INTO Attach (fkContID, NType, TextBody) VALUES (?, 'N', 'a note')", {qlonglong(id)});
    // This note names a project as well, yet it must still go when the contact is deleted.
    ex("INSERT INTO Attach (fkContID, fkProjID, NType, TextBody) VALUES (?, 30, 'C', 'a call on the project')",
       {qlonglong(id)});
    Seeded s;
    ex("INSERT INTO ToDo (fkContID, Subject) VALUES (?, 'ring back')", {qlonglong(id)});
    s.toDo = maxRef("ToDo");
    ex("INSERT INTO Appts (fkContID, Subject) VALUES (?, 'visit')", {qlonglong(id)});
    s.appt = maxRef("Appts");
    ex("INSERT INTO CApptServices (ApptRefNum, fkContID, ApptCode) VALUES (?, ?, 3)", {qlonglong(s.appt), qlonglong(id)});
    ex("INSERT INTO Remind (fkToDoID, Type, Completed) VALUES (?, 'TD', False)", {qlonglong(s.toDo)});
    ex("INSERT INTO Remind (fkApptID, Type, Completed) VALUES (?, 'AP', False)", {qlonglong(s.appt)});
    // The link is stored in both directions, once with the contact as master and once as sub, so a
    // cascade that cleared one column would leave the other row behind.
    ex("INSERT INTO RelateCont (MasterContID, SubContID, SubContShowName) VALUES (?, ?, 'x')",
       {qlonglong(id), qlonglong(other)});
    ex("INSERT INTO RelateCont (MasterContID, SubContID, SubContShowName) VALUES (?, ?, 'y')",
       {qlonglong(other), qlonglong(id)});
    ex("INSERT INTO RelateProject (fkProjID, fkContID, ContShowName) VALUES (30, ?, 'x')", {qlonglong(id)});
    ex("INSERT INTO RelateConsult (MasterConsultID, SubConsultID, SubConsultShowName) VALUES (50, ?, 'x')",
       {qlonglong(id)});
    ex("INSERT INTO SMSHistory (smstext, Status, Type, ContID) VALUES ('hello', True, 1, ?)", {qlonglong(id)});
    ex("INSERT INTO CProfileImage (fkContID, PathToImage, Active) VALUES (?, '/tmp/p.jpg', True)", {qlonglong(id)});
    return s;
}

// Rows that name the contact, table by table.
int rowsNaming(long id, const Seeded& s) {
    // RelateCont is listed twice because a contact can stand in either column. CApptServices is
    // counted here by contact and again below by appointment, so its one seeded row adds two to
    // the sum.
    const QList<QPair<QString, QString>> refs = {
        {"Contacts", "ContID"},         {"CAddress", "fkContID"},     {"CPhone", "fkContID"},
        {"CEMail", "fkContID"},         {"CComments", "fkContID"},    {"CUFldValues", "fkContID"},
        {"Attach", "fkContID"},         {"ToDo", "fkContID"},         {"Appts", "fkContID"},
        {"CApptServices", "fkContID"},  {"RelateCont", "MasterContID"}, {"RelateCont", "SubContID"},
        {"RelateProject", "fkContID"},  {"SMSHistory", "ContID"},     {"RelateConsult", "SubConsultID"},
        {"CProfileImage", "fkContID"},
    };
    int n = 0;
    for (const auto& r : refs) n += count("SELECT * FROM " + r.first + " WHERE " + r.second + " = ?", {qlonglong(id)});
    // The type is part of the condition because a consultant's to-do reminder, type 'TC', can
    // carry the same number.
    n += count("SELECT * FROM Remind WHERE Type = 'TD' AND fkToDoID = ?", {qlonglong(s.toDo)});
    n += count("SELECT * FROM Remind WHERE fkApptID = ?", {qlonglong(s.appt)});
    n += count("SELECT * FROM CApptServices WHERE ApptRefNum = ?", {qlonglong(s.appt)});
    return n;
}

// A record window stand-in: notes what it is told when it closes.
class RecordProbe : public QWidget {
public:
    // The widget deletes itself on closing, so a test must not touch its pointer after a
    // successful delete. Registering it makes it one of the open forms the main window and the
    // delete window deal with.
    RecordProbe(int type, long key) : m_type(type), m_key(key) {
        setAttribute(Qt::WA_DeleteOnClose);
        RegisterForm(this);
    }
    // Static because the probe is gone by the time a test asks. init() resets both values, or one
    // test's closings would count in the next.
    static inline int closings = 0;
    static inline bool sawDeleted = false;

protected:
    void closeEvent(QCloseEvent* e) override {
        ++closings;
        // Asked during the closing itself, since the answer turns false again once the delete has
        // finished.
        sawDeleted = frmDelete::RecordDeleted(m_type, m_key);
        e->accept();
    }

private:
    int m_type;
    long m_key;
};

}  // namespace

// Runs the delete window against a seeded database. A test creates its TestEnv before the main
// window, so that the window is destroyed while the environment still exists. It then seeds rows,
// opens frmDelete and mostly calls Timer1_Timer() directly, which does the whole work before it
// returns. The results are read from the tables, the recorded message boxes, the error log and
// RecordProbe.
class TestFrmDelete : public QObject {
    Q_OBJECT
private slots:
    void init() {
        RecordProbe::closings = 0;
        RecordProbe::sawDeleted = false;
    }
    // lockedFileDeletesNothing() lowers this timeout. Restoring it here works even when a failed
    // comparison has left the test early.
    void cleanup() { dao::setBusyTimeout(5000); }

    void contactCascadeRemovesEveryRow() {
        TestEnv env;
        frmMain main;
        main.show();
        const Seeded victim = seedContact(7, 8);
        // Seeded with 9 rather than 7, so contact 8 has a link of its own that must survive beside
        // the links to 7 that the first call made.
        const Seeded survivor = seedContact(8, 9);
        // A consultant and its rows under the same number, and a consultant to-do reminder
        // whose key equals the contact's to-do: none of them belongs to the contact.
        g_dbLocal.execute("INSERT INTO Consultants (ContID, ShownName) VALUES (7, 'Consultant seven')");
        g_dbLocal.execute("INSERT INTO CAddressConsult (fkContID, fkLookup) VALUES (7, 'Home')");
        g_dbLocal.execute("INSERT INTO Remind (fkToDoID, Type) VALUES (?, 'TC')", {qlonglong(victim.toDo)});
        const int survivorRows = rowsNaming(8, survivor);
        // The seeding gives 23: 18 from the tables other than RelateCont, two from RelateCont, and
        // three from the lookups by to-do and appointment key. The check guards against a later
        // zero that would only mean nothing was seeded.
        QVERIFY(rowsNaming(7, victim) > 20);

        auto* record = new RecordProbe(frmDelete::Contact, 7);
        main.showMainScreen(record);
        frmDelete* w = frmDelete::Open(frmDelete::Contact, 7);
        QVERIFY(w->isVisible());
        QCOMPARE(w->lblProgress->text(), QString(" Preparing To Delete Files ..."));
        QVERIFY(!w->prbProg->isVisible());
        QVERIFY(w->Timer1->isActive());
        QCOMPARE(w->Timer1->interval(), 800);

        QStringList seenAtBox;
        // The values are taken while the box is open, because the status text is back to
        // "Ready..." by the time the tick returns.
        env.onBox = [&](const MsgBoxRequest& r) {
            seenAtBox << r.prompt << main.statusText() << w->lblProgress->text() << QString::number(w->prbProg->value());
        };
        // The window is destroyed during this test, so a guarded pointer is needed to ask
        // afterwards whether it is gone.
        QPointer<frmDelete> guard(w);
        w->Timer1_Timer();

        QCOMPARE(seenAtBox, (QStringList{"Delete Complete!", "Contact Sucessfully Deleted",
                                         "Deleting related contacts from Consultants ...", "100"}));
        QCOMPARE(env.boxes.size(), 1);
        QCOMPARE(env.boxes[0].title, QString("Velkor Contact Manager"));
        QCOMPARE(rowsNaming(7, victim), 0);
        // The survivor loses only its links to and from the deleted contact.
        QCOMPARE(rowsNaming(8, survivor), survivorRows - 2);
        QCOMPARE(count("SELECT * FROM RelateCont WHERE MasterContID = 8 AND SubContID = 9"), 1);
        QCOMPARE(count("SELECT * FROM Consultants WHERE ContID = 7"), 1);
        QCOMPARE(count("SELECT * FROM CAddressConsult WHERE fkContID = 7"), 1);
        QCOMPARE(count("SELECT * FROM Remind WHERE Type = 'TC'"), 1);
        QCOMPARE(main.statusText(), QString("Ready..."));
        // The record window closed while it was told its record is gone; afterwards nothing is.
        QCOMPARE(RecordProbe::closings, 1);
        QVERIFY(RecordProbe::sawDeleted);
        QVERIFY(!frmDelete::RecordDeleted(frmDelete::Contact, 7));
        // Deferred deletes wait for an event loop, and none runs here, so they are delivered by
        // hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
        // What stays open is the main window and the home page it returned to.
        QStringList open;
        for (QWidget* f : OpenForms()) open << f->objectName();
        QCOMPARE(open, (QStringList{"frmMain", "frmHome"}));
        QVERIFY(!errorLog(env).contains("frmDelete"));
    }

    // Covers re-entry: the box handler runs inside the first tick and fires two more. If either
    // began the cascade again, another box would open and the count would pass 1.
    void laterTicksStartNothing() {
        TestEnv env;
        frmMain main;
        seedContact(7, 8);
        frmDelete* w = frmDelete::Open(frmDelete::Contact, 7);
        int boxes = 0;
        env.onBox = [&](const MsgBoxRequest&) {
            ++boxes;
            // The timer keeps ticking while the completion box is open.
            w->Timer1_Timer();
            w->Timer1_Timer();
        };
        w->Timer1_Timer();
        QCOMPARE(boxes, 1);
        QCOMPARE(count("SELECT * FROM Contacts WHERE ContID = 7"), 0);
    }

    void startsAfterTheDelayOnItsOwn() {
        TestEnv env;
        frmMain main;
        seedContact(7, 8);
        QPointer<frmDelete> w = frmDelete::Open(frmDelete::Contact, 7);
        w->Timer1->setInterval(10);  // the tick itself, without waiting 0.8 s
        // Waiting here runs the event loop, which is what lets the real timer fire. The other
        // tests skip this by calling the tick themselves.
        QTRY_COMPARE_WITH_TIMEOUT(env.boxes.size(), 1, 3000);
        QCOMPARE(count("SELECT * FROM Contacts WHERE ContID = 7"), 0);
    }

    void failureHalfWayLeavesEveryRow() {
        TestEnv env;
        frmMain main;
        main.show();
        seedContact(7, 8);
        seedContact(8, 7);
        // The e-mail step comes after eight others have run.
        g_dbLocal.executeNative(
            "CREATE TRIGGER block_email BEFORE DELETE ON CEMail BEGIN SELECT RAISE(ABORT, 'e-mail rows locked'); END");
        const QStringList before = snapshot();
        auto* record = new RecordProbe(frmDelete::Contact, 7);
        main.showMainScreen(record);
        QPointer<frmDelete> w = frmDelete::Open(frmDelete::Contact, 7);
        QString stepAtError;
        // The label still names the failing step while the box is open. It is copied now because
        // the window goes away afterwards.
        env.onBox = [&](const MsgBoxRequest&) { stepAtError = w->lblProgress->text(); };
        w->Timer1_Timer();

        QCOMPARE(stepAtError, QString("Deleting Contact E-Mail files ..."));
        QCOMPARE(env.boxes.size(), 1);
        QCOMPARE(env.boxes[0].prompt, QString("An un-known error occurred while Deleting the record!\nSorry for the inconvenience"));
        QCOMPARE(env.boxes[0].title, QString("Velkor Contact Manager"));
        QVERIFY(errorLog(env).contains("e-mail rows locked"));
        QCOMPARE(snapshot(), before);
        // A transaction left open would swallow the next statements into it, which the delete at
        // the end of this test would not reveal by itself.
        QVERIFY(!g_dbLocal.inTransaction());
        QCOMPARE(RecordProbe::closings, 0);  // the record window stays open
        QVERIFY(record->isVisible());
        QCOMPARE(main.statusText(), QString("Ready..."));
        QVERIFY(errorLog(env).contains("\"frmDelete.DeleteContact\""));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
        // The database takes the next statement as usual.
        g_dbLocal.executeNative("DROP TRIGGER block_email");
        g_dbLocal.execute("DELETE * FROM CEMail WHERE fkContID = 7");
        QCOMPARE(count("SELECT * FROM CEMail WHERE fkContID = 7"), 0);
    }

    void lockedFileDeletesNothing_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("source");
        // The casts matter because QTest checks that each value has exactly the type its column
        // was declared with, here int.
        QTest::newRow("contact") << int(frmDelete::Contact) << "frmDelete.DeleteContact";
        QTest::newRow("project") << int(frmDelete::Project) << "frmDelete.DeleteProject";
        QTest::newRow("consultant") << int(frmDelete::Consultant) << "frmDelete.DeleteConsultant";
    }

    // Another program holds the file past the wait: the apology says why, every row stays.
    void lockedFileDeletesNothing() {
        QFETCH(int, type);
        QFETCH(QString, source);
        TestEnv env;
        frmMain main;
        main.show();
        // A contact, a project and a consultant all get the number 7, so the same body serves the
        // three data rows and a delete of the wrong kind would also show in the snapshot.
        seedContact(7, 8);
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName) VALUES (7, 'Roof')");
        g_dbLocal.execute("INSERT INTO PComments (fkProjID, Comments) VALUES (7, 'c')");
        g_dbLocal.execute("INSERT INTO Consultants (ContID, ShownName) VALUES (7, 'Doc')");
        g_dbLocal.execute("INSERT INTO CPhoneConsult (fkContID, fkLookup) VALUES (7, 'Home')");
        const QStringList before = snapshot();
        auto* record = new RecordProbe(type, 7);
        main.showMainScreen(record);
        QPointer<frmDelete> w = frmDelete::Open(type, 7);
        // Must be set before the tick, so that the attempt gives up on the lock quickly instead of
        // waiting out the usual 5000.
        dao::setBusyTimeout(50);
        {
            // The inner block ends the lock before the snapshot is taken again. The first snapshot
            // was likewise taken before the lock began.
            LockHolder other(env.dbPath());
            QVERIFY(other.held());
            w->Timer1_Timer();
        }

        // The middle sentence sets this failure apart: the trigger failure above gives the same
        // apology without it.
        QCOMPARE(env.boxTexts(), QStringList{"An un-known error occurred while Deleting the record!\n"
                                             "The file is in use by another program.\nSorry for the inconvenience"});
        QCOMPARE(env.boxes[0].title, QString("Velkor Contact Manager"));
        QCOMPARE(snapshot(), before);
        QVERIFY(!g_dbLocal.inTransaction());
        QCOMPARE(RecordProbe::closings, 0);
        QVERIFY(record->isVisible());
        QCOMPARE(main.statusText(), QString("Ready..."));
        QVERIFY(errorLog(env).contains("\"" + source + "\""));
        QVERIFY(errorLog(env).contains("3260"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
    }

    // Contact 99 does not exist, so every step finds zero rows. That is no error: the bar still
    // runs to 100 and the completion box appears.
    void contactWithoutRows() {
        TestEnv env;
        frmMain main;
        QStringList steps;
        frmDelete* w = frmDelete::Open(frmDelete::Contact, 99);
        // The handler pairs the label with the new value, so the comparison holds only if a step
        // sets its text before it moves the bar. The last label, about related contacts from
        // Consultants, is missing from the list because its value is 100 again.
        connect(w->prbProg, &QProgressBar::valueChanged, [&](int v) { steps << w->lblProgress->text() + " " + QString::number(v); });
        w->Timer1_Timer();
        QCOMPARE(env.boxTexts(), QStringList{"Delete Complete!"});
        // Same value twice at the end gives one change signal: 13 of the 14 steps show as changes.
        QCOMPARE(steps.size(), 13);
        QCOMPARE(steps.first(), QString("Deleting Contact file ... 9"));
        QCOMPARE(steps.last(), QString("Deleting SMS and Email history files ... 100"));
    }

    // Project 31 and its appointment are the control group: each shares contact 5 with the deleted
    // project, so a cascade that went by contact would take them too. Contact 5 itself only links
    // the rows together.
    void projectCascade() {
        TestEnv env;
        frmMain main;
        auto ex = [](const QString& sql) { g_dbLocal.execute(sql); };
        ex("INSERT INTO Projects (ProjID, PName) VALUES (30, 'Roof')");
        ex("INSERT INTO Projects (ProjID, PName) VALUES (31, 'Porch')");
        ex("INSERT INTO Contacts (ContID, ShownName) VALUES (5, 'Contact five')");
        ex("INSERT INTO PComments (fkProjID, Comments) VALUES (30, 'c')");
        ex("INSERT INTO PUFldValues (fkProjID, fkUserFld, [Value]) VALUES (30, 'f', 'v')");
        // This row belongs to a contact and to the project and goes with the project. The next one
        // has project 0 and stays.
        ex("INSERT INTO Attach (fkContID, fkProjID, NType, TextBody) VALUES (5, 30, 'N', 'both keys')");
        ex("INSERT INTO Attach (fkContID, fkProjID, NType, TextBody) VALUES (5, 0, 'N', 'contact only')");
        ex("INSERT INTO ToDo (fkContID, fkProjID, Subject) VALUES (5, 30, 't')");
        const long todo = maxRef("ToDo");
        ex("INSERT INTO Appts (fkContID, fkProjID, Subject) VALUES (5, 30, 'a')");
        const long appt = maxRef("Appts");
        ex("INSERT INTO Appts (fkContID, fkProjID, Subject) VALUES (5, 31, 'other project')");
        // Read after the second insert, so it differs from appt above, and the service and
        // reminder rows can be tied to the right appointment.
        const long otherAppt = maxRef("Appts");
        g_dbLocal.execute("INSERT INTO CApptServices (ApptRefNum, fkContID, ApptCode) VALUES (?, 5, 1)", {qlonglong(appt)});
        g_dbLocal.execute("INSERT INTO CApptServices (ApptRefNum, fkContID, ApptCode) VALUES (?, 5, 1)", {qlonglong(otherAppt)});
        g_dbLocal.execute("INSERT INTO Remind (fkToDoID, Type) VALUES (?, 'TD')", {qlonglong(todo)});
        g_dbLocal.execute("INSERT INTO Remind (fkApptID, Type) VALUES (?, 'AP')", {qlonglong(appt)});
        g_dbLocal.execute("INSERT INTO Remind (fkApptID, Type) VALUES (?, 'AP')", {qlonglong(otherAppt)});
        ex("INSERT INTO RelateProject (fkProjID, fkContID, ContShowName) VALUES (30, 5, 'x')");
        ex("INSERT INTO RelateProject (fkProjID, fkContID, ContShowName) VALUES (31, 5, 'x')");

        frmDelete* w = frmDelete::Open(frmDelete::Project, 30);
        w->Timer1_Timer();
        QCOMPARE(env.boxTexts(), QStringList{"Delete Complete!"});
        QCOMPARE(count("SELECT * FROM Projects"), 1);
        QCOMPARE(count("SELECT * FROM PComments"), 0);
        QCOMPARE(count("SELECT * FROM PUFldValues"), 0);
        QCOMPARE(count("SELECT TextBody FROM Attach"), 1);
        QCOMPARE(count("SELECT * FROM ToDo"), 0);
        QCOMPARE(count("SELECT * FROM Appts"), 1);
        // Together with the total on the next line this shows which row is left: the one of the
        // other project's appointment. The two Remind checks work the same way.
        QCOMPARE(count("SELECT * FROM CApptServices WHERE ApptRefNum = ?", {qlonglong(otherAppt)}), 1);
        QCOMPARE(count("SELECT * FROM CApptServices"), 1);
        QCOMPARE(count("SELECT * FROM Remind"), 1);
        QCOMPARE(count("SELECT * FROM Remind WHERE fkApptID = ?", {qlonglong(otherAppt)}), 1);
        QCOMPARE(count("SELECT * FROM RelateProject"), 1);
    }

    // Contact 4 shares the consultant's number, so a step that used a contact table in place of
    // its consultant counterpart would remove the wrong rows.
    void consultantCascade() {
        TestEnv env;
        frmMain main;
        auto ex = [](const QString& sql) { g_dbLocal.execute(sql); };
        ex("INSERT INTO Consultants (ContID, ShownName) VALUES (4, 'Doc')");
        ex("INSERT INTO Contacts (ContID, ShownName) VALUES (4, 'Contact four')");
        ex("INSERT INTO Contacts (ContID, ShownName) VALUES (9, 'Contact nine')");
        ex("INSERT INTO CAddressConsult (fkContID, fkLookup) VALUES (4, 'Home')");
        ex("INSERT INTO CPhoneConsult (fkContID, fkLookup) VALUES (4, 'Home')");
        ex("INSERT INTO CEMailConsult (fkContID, fkLookup) VALUES (4, 'Work')");
        ex("INSERT INTO ConsCUFldValues (fkContID, fkUserFld) VALUES (4, 'f')");
        ex("INSERT INTO AttachConsult (fkContID, NType) VALUES (4, 'N')");
        ex("INSERT INTO ToDoConsultants (fkContID, Subject) VALUES (4, 't')");
        const long todo = maxRef("ToDoConsultants");
        ex("INSERT INTO ToDo (fkContID, Subject) VALUES (4, 'contact to-do')");
        g_dbLocal.execute("INSERT INTO Remind (fkToDoID, Type) VALUES (?, 'TC')", {qlonglong(todo)});
        // A contact's reminder, told apart from the consultant's by its type 'TD'. It must remain.
        g_dbLocal.execute("INSERT INTO Remind (fkToDoID, Type) VALUES (?, 'TD')", {qlonglong(maxRef("ToDo"))});
        ex("INSERT INTO ConsSchedule (fkContID) VALUES (4)");
        ex("INSERT INTO RelateConsult (MasterConsultID, SubConsultID) VALUES (4, 9)");
        // The appointment belongs to contact 9 and merely names the consultant, so it outlives the
        // delete with its ConsultantID still 4.
        ex("INSERT INTO Appts (fkContID, ConsultantID, Subject) VALUES (9, 4, 'booked with it')");

        frmDelete* w = frmDelete::Open(frmDelete::Consultant, 4);
        w->Timer1_Timer();
        QCOMPARE(env.boxTexts(), QStringList{"Delete Complete!"});
        // Only consultant 4 has rows in these tables, so each must end up empty. The table name is
        // passed along so that a failure says which one is not.
        for (const QString& t : {"Consultants", "CAddressConsult", "CPhoneConsult", "CEMailConsult", "ConsCUFldValues",
                                 "AttachConsult", "ToDoConsultants", "ConsSchedule", "RelateConsult"})
            QVERIFY2(count("SELECT * FROM " + t) == 0, qPrintable(t));
        // One 'TD' row and one row in total mean that the 'TC' reminder is gone.
        QCOMPARE(count("SELECT * FROM Remind WHERE Type = 'TD'"), 1);
        QCOMPARE(count("SELECT * FROM Remind"), 1);
        QCOMPARE(count("SELECT * FROM Contacts"), 2);  // the contacts 4 and 9 are no consultant's rows
        QCOMPARE(count("SELECT * FROM Appts WHERE ConsultantID = 4"), 1);
    }

    // Type 0 selects none of the three cascades, so the tick leaves both seeded contacts in place
    // and shows neither a completion box nor an apology.
    void unknownTypeDoesNothing() {
        TestEnv env;
        frmMain main;
        seedContact(7, 8);
        frmDelete* w = frmDelete::Open(0, 7);
        w->Timer1_Timer();
        QVERIFY(env.boxes.isEmpty());
        QCOMPARE(count("SELECT * FROM Contacts WHERE ContID = 7"), 1);
        QCOMPARE(count("SELECT * FROM Contacts"), 2);
        w->close();
    }
};

// The moc output is included after this line because the Q_OBJECT class is declared in a source
// file and not in a header.
VK_TEST_MAIN(TestFrmDelete)
#include "tst_frmdelete.moc"
