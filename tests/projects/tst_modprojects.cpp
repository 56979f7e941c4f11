// The projects' data module without windows: a project's columns, new
// projects and their keys, the related contacts, and what the project record
// reads and writes (errors coming back as values, new rows' own keys).
#include <QTest>
#include "vktest.h"

#include "foundation/linkedrows.h"
#include "projects/modProjects.h"
#include "widgets/lookups.h"
#include "dbquery.h"
#include "testenv.h"

using namespace modGeneral;

// Each test function creates its own TestEnv as a local, so the database lasts for one run, or one
// data row, and nothing carries over. Rows are mostly prepared with direct SQL and results often
// read back the same way, so a write by modProjects is checked without relying on its own readers.
class TestModProjects : public QObject {
    Q_OBJECT
private slots:
    void addProject_data() {
        QTest::addColumn<long>("asked");
        QTest::addColumn<long>("written");
        // Project 3 already exists in each case. Key 5 is free and is used as asked; 0 means no
        // key was asked for and gives 3 + 1 = 4; asking for the taken 3 also moves on to 4.
        QTest::newRow("the key taken at load") << 5L << 5L;
        QTest::newRow("no key read") << 0L << 4L;
        QTest::newRow("taken meanwhile") << 3L << 4L;
    }
    void addProject() {
        QFETCH(long, asked);
        QFETCH(long, written);
        TestEnv env;
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName) VALUES (3, 'Old')");
        // The return value is the key really written, which can differ from the one asked for, so
        // callers must go on with that one. Blanks around the name are kept.
        QCOMPARE(modProjects::AddProject(g_dbLocal, asked, " Roof "), written);
        const std::optional<modProjects::Project> p = modProjects::Load(g_dbLocal, written);
        QVERIFY(p);
        QCOMPARE(p->name, QString(" Roof "));
        QCOMPARE(p->setting, QString("Default"));
        QVERIFY(p->start.isNull());
        // The project that already held key 3 must not be overwritten by the new one.
        QCOMPARE(modProjects::Load(g_dbLocal, 3)->name, QString("Old"));
        // An unknown key gives an empty optional, not an error.
        QVERIFY(!modProjects::Load(g_dbLocal, 99));
    }

    void loadReadsEveryColumn() {
        TestEnv env;
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName, Status, PrjType, Budget, Setting, StartDate, EndDate) "
                          "VALUES (7, 'Roof', 'Open', 'Repair', '1200', 'Hidden', ?, ?)",
                          {QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QVariant()});
        const modProjects::Project p = *modProjects::Load(g_dbLocal, 7);
        QCOMPARE(p.key, 7L);
        // The five texts all differ, so two columns read in each other's place would show up here.
        // The budget is text as well, not a number.
        QCOMPARE(QStringList({p.name, p.status, p.type, p.budget, p.setting}),
                 QStringList({"Roof", "Open", "Repair", "1200", "Hidden"}));
        QCOMPARE(p.start.toDateTime().date(), QDate(2026, 3, 1));
        QVERIFY(p.end.isNull());
    }

    void relatedContactsByName() {
        TestEnv env;
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName, Setting) VALUES (1, 'Roof', 'Default')");
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName, Setting) VALUES (2, 'Annex', 'Default')");
        // The first entry spells out the pair type, and the others are converted to it.
        for (const auto& [key, name] : {std::pair{10, "Abe"}, {20, "Zed"}, {30, "Other"}})
            g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, ShownName, Setting) VALUES (?, 'I', ?, 'Default')",
                              {qlonglong(key), QString(name)});
        // Zed is linked before Abe, so the expected order can only come from sorting by name.
        // Contact 30 belongs to project 2 and must stay out of the result.
        g_dbLocal.execute("INSERT INTO RelateProject (fkProjID, fkContID, ContShowName) VALUES (1, 20, 'Zed')");
        g_dbLocal.execute("INSERT INTO RelateProject (fkProjID, fkContID, ContShowName) VALUES (1, 10, 'Abe')");
        g_dbLocal.execute("INSERT INTO RelateProject (fkProjID, fkContID, ContShowName) VALUES (2, 30, 'Other')");
        const QVector<modProjects::RelatedContact> r = modProjects::RelatedContacts(g_dbLocal, 1);
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[0].shownName, QString("Abe"));
        QCOMPARE(r[0].contact, 10L);
        QCOMPARE(r[1].contact, 20L);
    }

    void setColumnWritesOneColumn_data() {
        // The column travels as an int, which Qt Test can store without registering the enum, and
        // is cast back in the test.
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("where");
        using C = modProjects::Column;
        QTest::newRow("status") << int(C::Status) << QVariant("Open") << "Status = 'Open'";
        QTest::newRow("type") << int(C::PrjType) << QVariant("Repair") << "PrjType = 'Repair'";
        QTest::newRow("setting") << int(C::Setting) << QVariant("Private") << "Setting = 'Private'";
        // The budget is stored just as typed, currency sign and comma included.
        QTest::newRow("budget") << int(C::Budget) << QVariant("$5,000") << "Budget = '$5,000'";
        QTest::newRow("start") << int(C::StartDate) << QVariant(QDate(2026, 4, 1)) << "StartDate = #04/01/2026#";
        // The date literals are month first: #01/14/2027# is 14 January.
        QTest::newRow("end") << int(C::EndDate) << QVariant(QDate(2027, 1, 14)) << "EndDate = #01/14/2027#";
    }
    void setColumnWritesOneColumn() {
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QFETCH(QString, where);
        TestEnv env;
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName, Setting) VALUES (3, 'Roof', 'Default')");
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName, Setting) VALUES (4, 'Annex', 'Default')");
        // A Failure is empty on success, so "not" means the write went through.
        QVERIFY(!modProjects::SetColumn(g_dbLocal, 3, modProjects::Column(column), value));
        // This count proves that the value arrived in row 3 and that its name survived. The next
        // one, without the key, would give 2 if the update had also reached project 4.
        QCOMPARE(count("SELECT * FROM Projects WHERE ProjID = 3 AND PName = 'Roof' AND " + where), 1);
        QCOMPARE(count("SELECT * FROM Projects WHERE " + where), 1);  // the other project keeps its own
        // No row of that key (another program deleted it): the project is gone, nothing is written.
        const modProjects::Failure missing = modProjects::SetColumn(g_dbLocal, 99, modProjects::Column(column), value);
        QVERIFY(missing);
        // The number lets a caller tell a vanished project from an error raised by the database.
        QCOMPARE(missing->number, linkedrows::kGoneError);
        QCOMPARE(missing->description, QString("This project no longer exists."));
        // A key that isn't there must not cause a row to be added either.
        QCOMPARE(count("SELECT * FROM Projects"), 2);
    }

    // A write the database refuses: the error as a value, nothing stored, nothing shown.
    void refusedWritesComeBackAsValues() {
        TestEnv env;
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName, Setting) VALUES (3, 'Roof', 'Default')");
        // The triggers make SQLite itself refuse the write: RAISE(ABORT) cancels the statement and
        // passes "disk full" on as the error text. One stands on each table that the calls below
        // insert into.
        for (const char* table : {"Attach", "PComments"})
            g_dbLocal.executeNative(QString("CREATE TRIGGER no_%1 BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                                        .arg(table));
        // Budget is a column of an existing project, so this refusal has to hang on UPDATE. It
        // comes after the insert of project 3.
        g_dbLocal.executeNative("CREATE TRIGGER no_budget BEFORE UPDATE ON Projects BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        const modProjects::Added note = modProjects::AddHistoryItem(g_dbLocal, 3, "call back", "C");
        QVERIFY(note.error);
        QVERIFY2(note.error->description.contains("disk full"), qPrintable(note.error->description));
        // A failed insert gives key 0, so the key is of use only after looking at the error.
        QCOMPARE(note.key, 0L);
        // Reference 0 asks for a new comments row, so this call runs into the insert trigger. The
        // outcome is an error and not "missing", which is kept for a row that has disappeared.
        const modProjects::CommentsPosted comments = modProjects::PostComments(g_dbLocal, 3, 0, "words");
        QVERIFY(comments.error);
        QVERIFY(!comments.missing);
        const modProjects::Failure budget = modProjects::SetColumn(g_dbLocal, 3, modProjects::Column::Budget, "12");
        QVERIFY(budget);
        QVERIFY(budget->description.contains("disk full"));
        QCOMPARE(count("SELECT * FROM Attach"), 0);
        QCOMPARE(count("SELECT * FROM PComments"), 0);
        // The budget was never set, so it has to be Null still after the refused update.
        QCOMPARE(count("SELECT * FROM Projects WHERE Budget IS NULL"), 1);
        QVERIFY(env.boxes.isEmpty());
        // The layer is usable again afterwards (no edit left pending, no transaction left open).
        QVERIFY(!g_dbLocal.inTransaction());
        // Only the trigger on Attach is removed, and the very call that failed above must now
        // succeed on the same connection.
        g_dbLocal.executeNative("DROP TRIGGER no_Attach");
        QVERIFY(!modProjects::AddHistoryItem(g_dbLocal, 3, "call back", "C").error);
    }

    // A row written by something else in the same moment (here a trigger) has a larger key:
    // the key given back is still the row this call added.
    void newRowsGiveTheirOwnKey() {
        TestEnv env;
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName, Setting) VALUES (3, 'Roof', 'Default')");
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName, Setting) VALUES (8, 'Annex', 'Default')");
        // The echo row gets the new key plus 100: if the note is 1, the echo is 101, and taking
        // the largest key would return the wrong row. The echo belongs to project 8, so the WHEN
        // condition doesn't let it set off the trigger again.
        g_dbLocal.executeNative("CREATE TRIGGER echo_attach AFTER INSERT ON Attach WHEN NEW.fkProjID = 3 BEGIN "
                                "INSERT INTO Attach (RefNum, fkProjID, NType, TextBody) VALUES (NEW.RefNum + 100, 8, 'N', 'echo'); END");
        g_dbLocal.executeNative("CREATE TRIGGER echo_comments AFTER INSERT ON PComments WHEN NEW.fkProjID = 3 BEGIN "
                                "INSERT INTO PComments (RefNum, fkProjID, Comments) VALUES (NEW.RefNum + 100, 8, 'echo'); END");
        const modProjects::Added a = modProjects::AddHistoryItem(g_dbLocal, 3, "line one\r\nline two", "C");
        QVERIFY(!a.error);
        // Looking the row up by the returned key shows that it is the note and not the echo. The
        // CR LF in the text is stored unchanged.
        QCOMPARE(value("SELECT TextBody FROM Attach WHERE RefNum = ?", "TextBody", {qlonglong(a.key)}),
                 QString("line one\r\nline two"));
        QCOMPARE(value("SELECT NType FROM Attach WHERE RefNum = ?", "NType", {qlonglong(a.key)}), QString("C"));
        QCOMPARE(value("SELECT fkProjID FROM Attach WHERE RefNum = ?", "fkProjID", {qlonglong(a.key)}), QString("3"));
        // The caller passes no date, so the stamp has to be filled in along the way.
        QVERIFY(value("SELECT DateStamp FROM Attach WHERE RefNum = ?", "DateStamp", {qlonglong(a.key)}) != "<null>");

        const modProjects::CommentsPosted first = modProjects::PostComments(g_dbLocal, 3, 0, "first\nwords");
        QVERIFY(!first.error && !first.missing);
        // Comments are stored with CR LF, so the lone line feed passed in comes back as a pair.
        QCOMPARE(value("SELECT Comments FROM PComments WHERE RefNum = ?", "Comments", {qlonglong(first.ref)}),
                 QString("first\r\nwords"));
        // The row is changed from then on; an empty text leaves it as it was.
        QCOMPARE(modProjects::PostComments(g_dbLocal, 3, first.ref, "second").ref, first.ref);
        QCOMPARE(modProjects::PostComments(g_dbLocal, 3, first.ref, "").ref, first.ref);
        const modProjects::Comments c = modProjects::LoadComments(g_dbLocal, 3);
        QVERIFY(c.found);
        QCOMPARE(c.ref, first.ref);
        QCOMPARE(c.text, QString("second"));
        // Three posts have left a single row, because only the one with reference 0 inserted. The
        // echo isn't counted, being filed under project 8.
        QCOMPARE(count("SELECT * FROM PComments WHERE fkProjID = 3"), 1);
        // The row to change is gone: said, nothing added.
        const modProjects::CommentsPosted gone = modProjects::PostComments(g_dbLocal, 3, first.ref + 1000, "lost");
        QVERIFY(gone.missing && !gone.error);
        QCOMPARE(count("SELECT * FROM PComments WHERE Comments = 'lost'"), 0);
    }

    void recordListsReadWhatTheyShow() {
        TestEnv env;
        auto exec = [](const QString& sql) { g_dbLocal.execute(sql); };
        exec("INSERT INTO Projects (ProjID, PName, Setting) VALUES (3, 'Roof', 'Default')");
        exec("INSERT INTO Projects (ProjID, PName, Setting) VALUES (4, 'Annex', 'Default')");
        exec("INSERT INTO Projects (ProjID, PName, Setting) VALUES (5, 'Barn', 'Hidden')");
        // Barn is left out for its "Hidden" setting, and the other two come by name although Roof
        // was stored first.
        const QVector<modProjects::ProjectName> names = modProjects::DefaultProjects(g_dbLocal);
        QCOMPARE(names.size(), 2);
        QCOMPARE(names[0].name, QString("Annex"));
        QCOMPARE(names[0].key, 4L);

        exec("INSERT INTO Lookup (ItemID, Description) VALUES ('PSTAT', 'Open')");
        exec("INSERT INTO Lookup (ItemID, Description) VALUES ('PSTAT', 'Closed')");
        exec("INSERT INTO Lookup (ItemID, Description) VALUES ('PSTAT', Null)");
        exec("INSERT INTO Lookup (ItemID, Description) VALUES ('PTYPE', 'Outside')");
        // The words come sorted; the entry without a description and the one from the other list
        // are left out.
        QCOMPARE(PickListWords(g_dbLocal, "PSTAT"), (QStringList{"Closed", "Open"}));

        // Open items are expected latest first, with undated ones at the end. The finished item
        // and the one without a subject have the latest dates, so either would head the list if it
        // weren't filtered out.
        exec("INSERT INTO ToDo (fkProjID, Subject, DueDate, Completed) VALUES (3, 'Early', #03/01/2026#, False)");
        exec("INSERT INTO ToDo (fkProjID, Subject, DueDate, Completed) VALUES (3, 'Late', #03/20/2026#, False)");
        exec("INSERT INTO ToDo (fkProjID, Subject, DueDate, Completed) VALUES (3, 'Done', #03/25/2026#, True)");
        exec("INSERT INTO ToDo (fkProjID, DueDate, Completed) VALUES (3, #03/26/2026#, False)");
        exec("INSERT INTO ToDo (fkProjID, Subject, Completed) VALUES (3, 'Someday', False)");
        QStringList toDos;
        for (const modProjects::OpenToDo& t : modProjects::OpenToDos(g_dbLocal, 3))
            toDos << t.subject + "@" + t.due.toString(Qt::ISODate);
        QCOMPARE(toDos, (QStringList{"Late@2026-03-20", "Early@2026-03-01", "Someday@"}));

        exec("INSERT INTO Appts (fkProjID, Subject, DateFrom) VALUES (3, 'on the day', #02/07/2026#)");
        exec("INSERT INTO Appts (fkProjID, Subject, DateFrom) VALUES (3, 'day before', #02/06/2026#)");
        exec("INSERT INTO Appts (fkProjID, Subject, DateFrom) VALUES (3, 'later', #04/15/2026#)");
        exec("INSERT INTO Appts (fkProjID, Subject, DateFrom) VALUES (4, 'elsewhere', #04/15/2026#)");
        QStringList appts;
        // The start day itself is included: 7 February is in and 6 February is out. The result
        // runs from latest to earliest and is limited to project 3.
        for (const modProjects::Appointment& a : modProjects::AppointmentsSince(g_dbLocal, 3, QDate(2026, 2, 7)))
            appts << a.subject;
        QCOMPARE(appts, (QStringList{"later", "on the day"}));

        exec("INSERT INTO PUFldValues (fkProjID, fkUserFld, Value) VALUES (3, 'Zone', 'North')");
        exec("INSERT INTO PUFldValues (fkProjID, fkUserFld, Value) VALUES (3, Null, 'orphan')");
        exec("INSERT INTO PUFldValues (fkProjID, fkUserFld, Value) VALUES (3, 'Area', Null)");
        auto fields = [](modProjects::FieldOrder order) {
            QStringList out;
            for (const modProjects::FieldValue& v : modProjects::FieldValues(g_dbLocal, 3, order))
                out << (v.named ? v.field : QString("-")) + "=" + v.value;
            return out;
        };
        QCOMPARE(fields(modProjects::FieldOrder::AsStored), (QStringList{"Zone=North", "-=orphan", "Area="}));
        // The value without a name sorts ahead of the named ones, so mid(1) steps past it and
        // compares the two that have names.
        QCOMPARE(fields(modProjects::FieldOrder::ByName).mid(1), (QStringList{"Area=", "Zone=North"}));
    }
};

VK_TEST_MAIN(TestModProjects)
#include "tst_modprojects.moc"
