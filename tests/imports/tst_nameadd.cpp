// The external patient import screen, for real: opened from the main window's
// Import button over a FRED file written here, listing, selecting, banning and
// importing; the refusals when no usable source is set.
#include <QAction>
#include <QFile>
#include "vktest.h"
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QToolBar>

#include <sqlite3.h>

#include "errorlog.h"
#include "foundation/dbcheck.h"
#include "foundation/modGeneral.h"
#include "fredfixture.h"
#include "fullvfs.h"
#include "imports/frmNameAdd.h"
#include "imports/patientsources.h"
#include "imports/secretstore.h"
#include "shell/frmMain.h"
#include "screens/screens.h"
#include "testenv.h"

using namespace modGeneral;

namespace {
// A stand-in Access file of `size` bytes; its path, or empty when it could not be written.
QString standInFile(const QString& path, qint64 size) {
    QFile f(path);
    // A short write counts as failure as well, so a returned path means the full size was written.
    // The bytes are filler, so this only suits tests whose helper ignores the file's content.
    if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(size, 'x')) != size) return {};
    return path;
}

// A stand-in reading helper: the shell script `script`, executable; its path, or empty.
QString standInHelper(const QString& path, const QByteArray& script) {
    QFile helper(path);
    if (!helper.open(QIODevice::WriteOnly) || helper.write(script) != script.size()) return {};
    // Closing first flushes the script to disk and gives up the write handle; Linux refuses to
    // execute a file that is still open for writing.
    helper.close();
    helper.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// The first field of each row as text, in query order. A query without rows gives an empty list,
// so comparing with a one-item list also checks that there is exactly one row.
QStringList column(const QString& sql) {
    QStringList out;
    dao::Recordset rs = g_dbLocal.openRecordset(sql);
    for (; !rs.eof(); rs.moveNext()) out << rs.text(rs.fieldNames().first());
    return out;
}
void setActive(const QString& kind, const QString& path) {
    // All rows are cleared first, so at most the row named by kind ends up active. The second
    // statement only updates: a kind without a row in the table leaves nothing active.
    g_dbLocal.execute("UPDATE ExternalDatabase SET ExternalDatabaseActive = False");
    g_dbLocal.execute("UPDATE ExternalDatabase SET ExternalDatabaseActive = True, ExternalDatabasePath = ? "
                      "WHERE ExternalDatabase = ?",
                      {path, kind});
}
// The contact's addresses as text, fields joined by a bar and addresses by a spaced slash. A
// second address would lengthen the string, so an exact comparison also proves there is just one;
// no address gives an empty string.
QString address(long contact) {
    dao::Recordset rs = g_dbLocal.openRecordset(
        "SELECT fkLookup, Street, City, State, Country, Zip FROM CAddress WHERE fkContID = ?", {qlonglong(contact)});
    QStringList rows;
    for (; !rs.eof(); rs.moveNext())
        rows << QStringList{rs.text("fkLookup"), rs.text("Street"), rs.text("City"), rs.text("State"), rs.text("Country"),
                            rs.text("Zip")}
                    .join('|');
    return rows.join(" / ");
}
// A line of /proc/self/status in kB ("VmRSS:", "VmHWM:").
qint64 statusKb(const char* key) {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    // For "VmRSS:    1234 kB" the key is cut off, the rest trimmed to "1234 kB", and the first
    // word gives 1234.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(qsizetype(strlen(key))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
// Starts a new peak (VmHWM) from what is resident now.
bool resetPeak() {
    // Writing 5 to this Linux file sets the peak resident size back to the current one. The result
    // is false when the file cannot be opened, and the caller then has to measure from the old
    // peak.
    QFile f("/proc/self/clear_refs");
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}
// Whether the process whose number the file holds still runs (a zombie has ended).
bool running(const QString& pidFile) {
    // A missing pid file means the helper has not started yet, which counts as not running.
    QFile p(pidFile);
    if (!p.open(QIODevice::ReadOnly)) return false;
    // The script writes its number with echo, so the trailing newline must be trimmed before it
    // can form part of a path.
    QFile stat("/proc/" + QString::fromLatin1(p.readAll().trimmed()) + "/stat");
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray s = stat.readAll();
    // The command name stands in brackets and may itself hold spaces or brackets, so the last
    // closing one is searched for. In "123 (yes) R 1" it is at index 8, and the state letter is
    // two further on, at index 10.
    const qsizetype close = s.lastIndexOf(')');
    return close > 0 && s.mid(close + 2, 1) != "Z";
}

// Two patients, Ash (31) and Birch (32), in a LOTS or AWD stand-in.
class TwoLots : public patients::LotsReader {
public:
    // Values are given by position, in the order of LotsPersonColumns. The two null strings are
    // the title and the phone number, so neither person needs a title lookup.
    patients::SourceTable persons() override {
        patients::SourceTable t(patients::LotsPersonColumns());
        t.append({"31", QString(), "Al", "Ash", "1 Ash St", "Perth", "6000", QString()});
        t.append({"32", QString(), "Bea", "Birch", "2 Birch St", "Hobart", "7000", QString()});
        return t;
    }
    patients::SourceTable titles() override { return patients::SourceTable(patients::LotsTitleColumns()); }
};
class TwoAwd : public patients::AwdReader {
public:
    // Built from patient(), so the listing and a later lookup by number cannot disagree about a
    // person.
    QList<patients::SourceRow> listPatients() override { return {patient(31).value(0), patient(32).value(0)}; }
    QList<patients::SourceRow> patient(long number) override {
        // Any other number gives an empty list, not a row of blanks.
        if (number != 31 && number != 32) return {};
        const bool ash = number == 31;
        return {patients::SourceRow{{"patientid", QVariant(qlonglong(number))},
                                    {"surname", ash ? "Ash" : "Birch"},
                                    {"givennames", ash ? "Al" : "Bea"},
                                    {"street", ash ? "1 Ash St" : "2 Birch St"},
                                    {"suburb", ash ? "Perth" : "Hobart"},
                                    {"postcode", ash ? "6000" : "7000"}}};
    }
    QList<patients::SourceRow> phones(long) override { return {}; }
};

// Column 0 holds the name as "Last, First", so the result shows both which patients are listed and
// their order.
QStringList names(ReportList* l) {
    QStringList out;
    for (int i = 0; i < l->rowCount(); ++i) out << l->cell(i, 0);
    return out;
}
}  // namespace

// Each test gets its own environment, database, main window and temporary folder from init(), and
// cleanup() takes them down again. Tests drive the screen through openFromToolbar() and
// Toolbar1_ButtonClick(), queue the answers to message boxes beforehand in env->answers, and then
// look at the boxes, the list and the tables.
class TestNameAdd : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<frmMain> main;
    std::unique_ptr<QTemporaryDir> files;
    // Counts requests for the home screen; init() registers an opener that only adds one here.
    int homeOpens = 0;

    // The name Patient.dbf matters: fredPathRefused() shows that a copy called patients.dbf is
    // turned down.
    QString fredFile() {
        const QString path = files->path() + "/Patient.dbf";
        // The fields run number, last name, first name, title, street, suburb, postcode, phone,
        // email, status. Together with the rows init() adds, each patient after the first three
        // tests one reason to be hidden or merged, so changing a row or a status changes the
        // expected lists in several tests.
        writeFred(path, {{1, "Ash", "Al", "Mr", "1 Ash St", "Perth", "6000", "08 1111", nullptr, "A"},
                         {2, "Birch", "Bea", nullptr, "2 Birch St", "Hobart", "7000", nullptr, "bea@example.com", "A"},
                         {3, "Cedar", "Cy", "Dr", "3 Cedar St", "Bourke NSW", nullptr, "02 3333", nullptr, "d"},
                         {4, "Dead", "Di", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "D"},
                         {5, "Elm", "Ed", nullptr, nullptr, nullptr, "0000", nullptr, nullptr, "A"},
                         {6, "Fir", "Fay", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
                         {7, "Gum", "Gil", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "A"},
                         {7, "Gum", "Twice", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "A"},
                         {8, "Hazel", "Hal", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "A"}});
        return path;
    }
    // Opens the screen as a user would and returns once the listing has ended. The result is null
    // when the import was refused or the screen was closed during the listing, so tests that go on
    // to use it rely on it being open.
    frmNameAdd* openFromToolbar() {
        // The answer must be queued before the trigger, because the question is asked while the
        // action runs. Answers for later boxes are added after this call.
        env->answers << vbYes;  // "may take a long time"
        main->tbrImport->trigger();
        return frmNameAdd::instance();
    }

private slots:
    // Runs once, ahead of the first init(), and so before any test database is opened.
    void initTestCase() { fullvfs::install(); }
    void init() {
        env = std::make_unique<TestEnv>();
        env->openDatabase();
        files = std::make_unique<QTemporaryDir>();
        // The main window is created after the database is open and destroyed in cleanup() before
        // it is closed.
        main = std::make_unique<frmMain>();
        main->show();
        homeOpens = 0;
        screens::registerOpener(screens::kHome, [this] { ++homeOpens; });
        // Contact 20 is the only one at the start, so tests find imported contacts with ContID >
        // 20 and the first gets 21. Its ExternalID 8 marks Hazel in the FRED file as already
        // imported.
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, Setting, ShownName, ExternalID) VALUES (20, 'I', 'Default', 'Old', 8)");
        // Bans number 5, Elm in the FRED file. selectionAndBan() counts on this being the only ban
        // at the start.
        g_dbLocal.execute("INSERT INTO BanExternalID (ExternalID) VALUES (5)");
    }
    void cleanup() {
        // The screen goes first, while the main window and database it works with still exist. Qt
        // Test calls cleanup() after a failed test too, so a screen left open there does not reach
        // the next test.
        if (frmNameAdd* w = frmNameAdd::instance()) delete w;
        main.reset();
        g_dbLocal.close();
        env.reset();
        // The temporary folder is removed last, after everything that may have files in it open.
        files.reset();
    }

    void refusals_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("box");
        // An empty kind makes refusals() change nothing, so this row depends on a new database
        // having no active source.
        QTest::newRow("none active") << "" << "" << "No external database for importing contacts/people has been selected. ";
        QTest::newRow("empty path") << "FRED" << "" << "No valid external database path for importing contacts exists.";
        // The path is filled in, so only the name can be the cause: the kind is matched with
        // regard to case, and "lots" is not "LOTS".
        QTest::newRow("lower case kind") << "lots" << "/x.mdb" << "No valid external database name for importing contacts exists.";
    }
    void refusals() {
        QFETCH(QString, kind);
        QFETCH(QString, path);
        // This kind gets a row of its own, already active, since setActive() can only change rows
        // that exist.
        if (kind == "lots") g_dbLocal.execute("INSERT INTO ExternalDatabase (ExternalDatabase, ExternalDatabasePath, "
                                              "ExternalDatabaseActive) VALUES ('lots', '/x.mdb', True)");
        else if (!kind.isEmpty()) setActive(kind, path);
        QVERIFY(!openFromToolbar());
        // The first box is the question whether to go on, the second the refusal.
        QCOMPARE(env->boxTexts().size(), 2);
        QFETCH(QString, box);
        // Only the first line is compared; the message goes on after the line break.
        QVERIFY2(env->boxTexts()[1].startsWith(box + "\r\n"), qPrintable(env->boxTexts()[1]));
        QCOMPARE(env->boxes[1].title, QString("Import External Database Contacts"));
        // After a refusal the main window keeps its search controls, which an open import screen
        // hides. isVisibleTo() asks about the control within its window, whatever the state of the
        // window itself.
        QVERIFY(main->txtSrch->isVisibleTo(main.get()));
        QVERIFY(main->tbrGo->isVisibleTo(main.get()));
    }

    void fredListed() {
        setActive("FRED", fredFile());
        frmNameAdd* w = openFromToolbar();
        QVERIFY(w);
        QCOMPARE(env->boxes[0].title, QString("Import Persons"));
        // Imported (8) and banned (5) are hidden, "D" and no status are hidden, "d" is listed, 7 once.
        QCOMPARE(names(w->lvResult2), QStringList({"Ash, Al", "Birch, Bea", "Cedar, Cy", "Gum, Gil"}));
        // Column 3 is the email address and column 7 the postcode.
        QCOMPARE(w->lvResult2->cell(1, 3), QString("bea@example.com"));
        QCOMPARE(w->lvResult2->cell(0, 7), QString("6000"));
        QCOMPARE(env->boxTexts().last(), QString("Listing complete"));
        // Nine rows are in the file; Dead, Elm, Fir, the second Gum and Hazel drop out, which
        // leaves four.
        QCOMPARE(StatusText(), QString("Found: 4 Records"));
        QVERIFY(!main->txtSrch->isVisibleTo(main.get()));
        QCOMPARE(g_strActiveForm, QString());
        w->close();
        QVERIFY(main->txtSrch->isVisibleTo(main.get()));
    }

    void adjacentRowsImported() {
        setActive("FRED", fredFile());
        frmNameAdd* w = openFromToolbar();
        // Rows 1 and 2 are Birch and Cedar. They are neighbours on purpose: a loop that removed an
        // imported row and then stepped on would pass over the second one.
        w->lvResult2->row(1)->setCheckState(0, Qt::Checked);
        w->lvResult2->row(2)->setCheckState(0, Qt::Checked);
        env->answers << vbYes << vbNo;  // import; no more
        w->Toolbar1_ButtonClick("btn_Import");
        // The new contacts continue from 20 in list order, so 21 is Birch and 22 is Cedar; the
        // checks below rely on this.
        QCOMPARE(column("SELECT ContID FROM Contacts WHERE ContID > 20 ORDER BY ContID"), QStringList({"21", "22"}));
        QCOMPARE(column("SELECT ExternalID FROM Contacts WHERE ContID > 20 ORDER BY ContID"), QStringList({"2", "3"}));
        // Birch has no title, and the full name keeps the space that would follow one.
        QCOMPARE(column("SELECT FullName FROM Contacts WHERE ContID = 21"), QStringList({" Bea Birch"}));
        QCOMPARE(column("SELECT Email FROM CEMail WHERE fkContID = 21 AND fkLookup = 'Personal'"),
                 QStringList({"bea@example.com"}));
        // The address whole, every part in its column.
        QCOMPARE(address(21), QString("Home|2 Birch St|Hobart|TAS||7000"));
        QCOMPARE(address(22), QString("Home|3 Cedar St|Bourke NSW|||"));  // no postcode: no state
        QCOMPARE(column("SELECT PhoneNum FROM CPhone WHERE fkContID = 22 AND fkLookup = 'Home'"), QStringList({"02 3333"}));
        // A missing phone number adds no row at all, not an empty one.
        QCOMPARE(column("SELECT COUNT(*) FROM CPhone WHERE fkContID = 21"), QStringList({"0"}));
        QCOMPARE(env->boxTexts().last(), QString("2 contacts were imported.\r\nDo you want to import more people?"));
        // Answering No to more imports closes the screen and asks for the home screen exactly
        // once.
        QCOMPARE(homeOpens, 1);
        QVERIFY(!frmNameAdd::instance());
        // Reopened: the imported are not listed again.
        w = openFromToolbar();
        QCOMPARE(names(w->lvResult2), QStringList({"Ash, Al", "Gum, Gil"}));
    }

    void failedWriteStaysListedAndTicked() {
        // The trigger makes SQLite refuse just the contact with last name Birch, so one write
        // fails between two that succeed.
        g_dbLocal.executeNative("CREATE TRIGGER refuse BEFORE INSERT ON Contacts WHEN NEW.LName = 'Birch' "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        setActive("FRED", fredFile());
        frmNameAdd* w = openFromToolbar();
        // Ticks Ash, Birch and Cedar; Gum stays unticked to show that it is left alone.
        for (int i = 0; i < 3; ++i) w->lvResult2->row(i)->setCheckState(0, Qt::Checked);
        env->answers << vbYes << vbYes;  // import; more
        w->Toolbar1_ButtonClick("btn_Import");
        QCOMPARE(column("SELECT LName FROM Contacts WHERE ContID > 20 ORDER BY ContID"), QStringList({"Ash", "Cedar"}));
        // Ash and Cedar leave the list, so Birch moves up from row 1 to row 0 and must bring its
        // tick along.
        QCOMPARE(names(w->lvResult2), QStringList({"Birch, Bea", "Gum, Gil"}));
        QCOMPARE(w->lvResult2->row(0)->checkState(0), Qt::Checked);
        QVERIFY(env->boxTexts().contains("2 contacts were imported.\r\nDo you want to import more people?"));
        QVERIFY(errorLog(*env).contains("frmNameAdd.PostEntry"));
        // The count in the status bar follows the shortened list, from 4 down to 2.
        QCOMPARE(StatusText(), QString("Found: 2 Records"));
        QVERIFY(frmNameAdd::instance());
    }

    // A full disk: each source says why under its own message, stops (no later patient
    // fits either), keeps the patients listed and ticked, and says nothing of people
    // removed from the list when none was imported.
    void fullDiskSaysWhy_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("LOTS") << "LOTS";
        QTest::newRow("FRED") << "FRED";
        QTest::newRow("AWD") << "AWD";
    }
    void fullDiskSaysWhy() {
        QFETCH(QString, kind);
        // The openers are global, so they are put back even when a failed check leaves the test
        // early.
        const auto restore = qScopeGuard([] {
            patients::setLotsOpener({});
            patients::setAwdOpener({});
        });
        if (kind == "LOTS") {
            // The reader ignores the path it is given, so no Access file has to exist; the same
            // goes for AWD below.
            patients::setLotsOpener([](const QString&) { return std::make_unique<TwoLots>(); });
            setActive(kind, files->path() + "/lots.mdb");
        } else if (kind == "AWD") {
            patients::setAwdOpener([](const QString&) { return std::make_unique<TwoAwd>(); });
            setActive(kind, files->path() + "/awd.fdb");
        } else {
            setActive(kind, fredFile());
        }
        frmNameAdd* w = openFromToolbar();
        QVERIFY(w);
        const QStringList listed = names(w->lvResult2);
        // FRED lists four patients and the other two sources two, but all start with Ash and
        // Birch, so the same two rows can be ticked for each.
        QVERIFY2(listed.size() >= 2 && listed[0] == "Ash, Al" && listed[1] == "Birch, Bea", qPrintable(listed.join('/')));
        for (int i = 0; i < 2; ++i) w->lvResult2->row(i)->setCheckState(0, Qt::Checked);
        // Drops the boxes from the listing, so that the comparison below covers the import alone
        // and in full.
        env->boxes.clear();
        env->answers << vbYes << vbYes;  // import; more
        {
            // The disk is full only within this block, so the checks and the second import below
            // run with room again.
            const FullDisk full;
            w->Toolbar1_ButtonClick("btn_Import");
        }
        // Two patients were ticked but only one error box appears, which shows that the import
        // stopped at the first failure.
        QCOMPARE(env->boxTexts(),
                 QStringList({"You are about to import selected contacts from external database.\r\nDo you wish to continue?",
                              "An un-known error occurred while Posting the information!\nThe disk is full.\n"
                              "Sorry for the inconvenience",
                              "0 contacts were imported.\r\nDo you want to import more people?"}));
        QCOMPARE(column("SELECT COUNT(*) FROM Contacts WHERE ContID > 20"), QStringList({"0"}));
        QCOMPARE(names(w->lvResult2), listed);
        for (int i = 0; i < 2; ++i) QCOMPARE(w->lvResult2->row(i)->checkState(0), Qt::Checked);
        QVERIFY(errorLog(*env).contains("frmNameAdd.PostEntry"));
        QVERIFY(frmNameAdd::instance());
        // With room again, the same patients are imported, and their leaving the list is said.
        env->boxes.clear();
        env->answers << vbYes << vbYes;
        // The ticks from the failed run are still set, so nothing is selected again before this
        // second try.
        w->Toolbar1_ButtonClick("btn_Import");
        QCOMPARE(column("SELECT LName FROM Contacts WHERE ContID > 20 ORDER BY ContID"), QStringList({"Ash", "Birch"}));
        // The first box is the same question as before and is skipped.
        QCOMPARE(env->boxTexts().mid(1),
                 QStringList({"2 contacts were imported.\r\nDo you want to import more people?",
                              "Imported people have been removed from list and will not be re-listed in future imports "
                              "so duplicates cannot occur."}));
    }

    // A file that is not a FRED file says which column it lacks, and leaves no loading note.
    void foreignFileSaysWhy() {
        const QString path = files->path() + "/patient.dbf";
        // The DBF library takes a C string, so the path is first turned into the file system's
        // encoding.
        DBFHandle h = DBFCreateEx(QFile::encodeName(path).constData(), "LDID/87");
        DBFAddField(h, "PNUMBER", FTInteger, 8, 0);
        // Record 0 is written so that the file has a row as well as a column; the missing column
        // is then its fault, not emptiness.
        DBFWriteIntegerAttribute(h, 0, 0, 1);
        DBFClose(h);
        setActive("FRED", path);
        frmNameAdd* w = openFromToolbar();
        QVERIFY(w);
        QCOMPARE(w->lvResult2->rowCount(), 0);
        QVERIFY2(env->boxTexts().last().contains("has no column PSURNAME"), qPrintable(env->boxTexts().last()));
        QVERIFY(!env->boxTexts().last().contains("Invalid use of Null"));
        // The loading text must be gone from the status bar although the listing failed.
        QCOMPARE(StatusText().trimmed(), QString("Ready..."));
    }

    // An Access file that crashes its reader: the screen says so, and the program goes on.
    void crashingAccessFileIsReported() {
        const QString mdb = standInFile(files->path() + "/lots.mdb", 4096);
        QVERIFY(!mdb.isEmpty());
        // The shell sends itself a segmentation fault, so the helper ends by a signal, as a
        // crashed reader would, and not with an exit code.
        const QString helper = standInHelper(files->path() + "/helper.sh", "#!/bin/sh\nkill -SEGV $$\n");
        QVERIFY(!helper.isEmpty());
        patients::setAccessHelper(helper, 5000);
        setActive("LOTS", mdb);
        frmNameAdd* w = openFromToolbar();
        // Reset before the first check, because a failing check returns at once and would leave
        // this helper set for later tests.
        patients::setAccessHelper(QString());
        QVERIFY(w);
        QVERIFY2(env->boxTexts().last().contains("The LOTS database could not be read: lots.mdb"),
                 qPrintable(env->boxTexts().last()));
        QCOMPARE(w->lvResult2->rowCount(), 0);
        QCOMPARE(StatusText().trimmed(), QString("Ready..."));
    }

    // A good LOTS file (its helper's text here): listed by last name, and a ticked person
    // imported whole, the title looked up in table Title.
    void lotsListedAndImported() {
        const QString mdb = standInFile(files->path() + "/lots.mdb", 4096);
        QVERIFY(!mdb.isEmpty());
        // The second argument names the table: Title gets the two titles, anything else the
        // persons. Birch is printed before Ash, so the expected order proves the sorting. The four
        // backslashes before N become two in the script and one in printf's output, so \N arrives
        // as the mark for a missing value.
        const QString helper = standInHelper(files->path() + "/helper.sh", "#!/bin/sh\n"
                     "if [ \"$2\" = Title ]; then printf 'TitleID\\tTitle\\n1\\tMr\\n2\\tDr\\n'; exit 0; fi\n"
                     "printf 'PersonID\\tTitleID\\tFirstName\\tLastName\\tAddress\\tSuburb\\tPostcode\\tPhoneNumber\\n'\n"
                     "printf '11\\t\\\\N\\tBea\\tBirch\\t2 Birch St\\tHobart\\t7000\\t\\\\N\\n'\n"
                     "printf '10\\t2\\tAl\\tAsh\\t1 Ash St\\tPerth\\t6000\\t08 1111\\n'\n");
        QVERIFY(!helper.isEmpty());
        patients::setAccessHelper(helper, 20000);
        // The helper stays set until the test ends, since the import runs after the listing.
        const auto restore = qScopeGuard([] { patients::setAccessHelper(QString()); });
        setActive("LOTS", mdb);
        frmNameAdd* w = openFromToolbar();
        QVERIFY(w);
        QCOMPARE(names(w->lvResult2), QStringList({"Ash, Al", "Birch, Bea"}));
        QCOMPARE(w->lvResult2->cell(0, 5), QString("Perth"));
        QCOMPARE(env->boxTexts().last(), QString("Listing complete"));
        w->lvResult2->row(0)->setCheckState(0, Qt::Checked);
        env->answers << vbYes << vbYes;  // import; more
        w->Toolbar1_ButtonClick("btn_Import");
        QCOMPARE(column("SELECT ExternalID FROM Contacts WHERE ContID > 20"), QStringList({"10"}));
        // Ash has TitleID 2, which table Title gives as Dr.
        QCOMPARE(column("SELECT FullName FROM Contacts WHERE ContID > 20"), QStringList({"Dr Al Ash"}));
        const QString id = column("SELECT ContID FROM Contacts WHERE ContID > 20").value(0);
        // The state is not in the source; postcode 6000 yields WA.
        QCOMPARE(address(id.toLong()), QString("Home|1 Ash St|Perth|WA||6000"));
        QCOMPARE(column("SELECT PhoneNum FROM CPhone WHERE fkContID = " + id), QStringList({"08 1111"}));
        QCOMPARE(names(w->lvResult2), QStringList({"Birch, Bea"}));
    }

    // A damaged file that sends its reader round in circles: the helper floods short rows
    // of twenty columns for a 1 MB file. The screen says the file could not be read, in
    // bounded memory, and the window's events run while the helper prints.
    void floodingAccessFileIsReported() {
        const QString mdb = standInFile(files->path() + "/lots.mdb", 1024 * 1024);
        QVERIFY(!mdb.isEmpty());
        QStringList header{"PersonID", "TitleID", "FirstName", "LastName", "Address", "Suburb", "Postcode", "PhoneNumber"};
        // Adds Extra8 to Extra19 to the eight real names, which makes twenty columns to match the
        // rows below.
        for (int i = header.size(); i < 20; ++i) header << QString("Extra%1").arg(i);
        QStringList row;
        // The row is the digits 0 to 9 twice, joined by tabs: with its newline just 40 bytes, so
        // memory use per row depends mostly on how the cells are kept.
        for (int i = 0; i < 20; ++i) row << QString::number(i % 10);
        const QString pidFile = files->path() + "/helper.pid";
        // The script notes its process number and then becomes yes through exec, which keeps the
        // number, so the pid file points at the process that floods. yes repeats the row until it
        // is stopped.
        const QString helper = standInHelper(files->path() + "/helper.sh", ("#!/bin/sh\necho $$ > '" + pidFile + "'\nprintf '%s\\n' '" + header.join('\t') + "'\nexec yes '" +
                      row.join('\t') + "'\n")
                         .toUtf8());
        QVERIFY(!helper.isEmpty());
        patients::setAccessHelper(helper, 60000);
        setActive("LOTS", mdb);
        int ticksWhileReading = 0;
        QTimer tick;
        // An interval of 0 fires whenever the event loop has nothing else to do, so a tick is
        // counted only if events are handled while the helper is alive.
        tick.setInterval(0);
        connect(&tick, &QTimer::timeout, this, [&] {
            if (running(pidFile)) ++ticksWhileReading;
        });
        tick.start();
        const bool peakReset = resetPeak();
        // With a fresh peak, growth is measured from what is resident now. If the reset fails, the
        // old peak is the starting point, and only growth beyond it shows.
        const qint64 before = peakReset ? statusKb("VmRSS:") : statusKb("VmHWM:");
        frmNameAdd* w = openFromToolbar();
        // Read right after opening, before later work can raise the peak; the values are in kB, so
        // dividing by 1024 gives MB.
        const qint64 growthMb = (statusKb("VmHWM:") - before) / 1024;
        tick.stop();
        patients::setAccessHelper(QString());
        QVERIFY(w);
        QVERIFY2(env->boxTexts().last().contains("The LOTS database could not be read: lots.mdb"),
                 qPrintable(env->boxTexts().last()));
        QCOMPARE(w->lvResult2->rowCount(), 0);
        QVERIFY2(growthMb < 300, qPrintable(QString("the flood took %1 MB").arg(growthMb)));
        QVERIFY2(ticksWhileReading > 0, "no event ran while the helper printed");
        // yes would not end by itself, so this shows the helper was stopped by the time the screen
        // was open.
        QVERIFY(!running(pidFile));
    }

    // The screen closed by the user while its Access file is read: nothing more is listed or told.
    void closedWhileAccessFileIsRead() {
        const QString mdb = standInFile(files->path() + "/lots.mdb", 4096);
        QVERIFY(!mdb.isEmpty());
        const QString pidFile = files->path() + "/helper.pid";
        // One person is printed, then a second of silence before the next. This leaves the timer a
        // wide gap in which to close the window while the reading is still going on.
        const QString helper = standInHelper(files->path() + "/helper.sh", ("#!/bin/sh\necho $$ > '" + pidFile +
                      "'\nprintf 'PersonID\\tLastName\\n1\\tAsh\\n'\nsleep 1\nprintf '2\\tBirch\\n'\n")
                         .toUtf8());
        QVERIFY(!helper.isEmpty());
        patients::setAccessHelper(helper, 20000);
        setActive("LOTS", mdb);
        bool closed = false;
        QTimer tick;
        tick.setInterval(10);
        connect(&tick, &QTimer::timeout, this, [&] {
            frmNameAdd* open = frmNameAdd::instance();
            // Waits until both the screen and the helper exist, and acts once.
            if (closed || !open || !running(pidFile)) return;
            // Set before closing, so that a tick handled during the close does not close again.
            closed = true;
            // The screen sits in a subwindow of the main window, and closing that frame is what
            // the user's close button does.
            auto* frame = qobject_cast<QMdiSubWindow*>(open->parentWidget());
            QVERIFY(frame);
            frame->close();
        });
        tick.start();
        frmNameAdd* w = openFromToolbar();
        tick.stop();
        patients::setAccessHelper(QString());
        // Checked first: without a close in mid-reading, the checks below would say nothing about
        // it.
        QVERIFY(closed);
        QVERIFY(!w);
        QVERIFY(!frmNameAdd::instance());
        QVERIFY2(!env->boxTexts().contains("Listing complete"), qPrintable(env->boxTexts().join(" | ")));
        QCOMPARE(StatusText().trimmed(), QString("Ready..."));
        // Only contact 20 from init() is there.
        QCOMPARE(column("SELECT COUNT(*) FROM Contacts"), QStringList({"1"}));
    }

    void nothingTicked() {
        setActive("FRED", fredFile());
        frmNameAdd* w = openFromToolbar();
        // The question to continue comes before the check for ticks, so it still needs a Yes.
        env->answers << vbYes;
        w->Toolbar1_ButtonClick("btn_Import");
        QCOMPARE(env->boxTexts().last(), QString("No people were selected to import.\r\nClick select boxes to the left of names."));
        QCOMPARE(column("SELECT COUNT(*) FROM Contacts"), QStringList({"1"}));
    }

    void selectionAndBan() {
        setActive("FRED", fredFile());
        frmNameAdd* w = openFromToolbar();
        w->lvResult2->row(0)->setCheckState(0, Qt::Checked);
        w->lvResult2->row(2)->setCheckState(0, Qt::Checked);
        w->Toolbar1_ButtonClick("btn_ReverseSelect");
        QList<bool> state;
        for (int i = 0; i < 4; ++i) state << (w->lvResult2->row(i)->checkState(0) == Qt::Checked);
        // Ash and Cedar were ticked; reversing leaves Birch and Gum, numbers 2 and 7, which are
        // the ones banned below.
        QCOMPARE(state, QList<bool>({false, true, false, true}));
        QCOMPARE(env->boxTexts().last(), QString("Select process completed."));
        env->answers << vbNo;
        w->Toolbar1_ButtonClick("btn_Ban");
        // After No, the table still holds only number 5 from init().
        QCOMPARE(column("SELECT COUNT(*) FROM BanExternalID"), QStringList({"1"}));
        env->answers << vbYes;
        w->Toolbar1_ButtonClick("btn_Ban");
        // Gum is in the file twice but listed once, and is banned once.
        QCOMPARE(column("SELECT ExternalID FROM BanExternalID ORDER BY ExternalID"), QStringList({"2", "5", "7"}));
        QCOMPARE(names(w->lvResult2), QStringList({"Ash, Al", "Cedar, Cy"}));
        w->close();
        // Opening anew reads the file again, so the bans are now applied from the table and not
        // just by removing rows from the list.
        w = openFromToolbar();
        QCOMPARE(names(w->lvResult2), QStringList({"Ash, Al", "Cedar, Cy"}));
    }

    void fredPathRefused() {
        const QString other = files->path() + "/patients.dbf";
        // A true copy of a good file, so only its name can be the reason for the refusal.
        QFile::copy(fredFile(), other);
        setActive("FRED", other);
        frmNameAdd* w = openFromToolbar();
        QVERIFY(w);
        QCOMPARE(env->boxTexts().last(), QString("Patient data file not found for importing. Please set up in preferences"));
        QCOMPARE(w->lvResult2->rowCount(), 0);
        // A refused file leaves the shared path untouched; a successful listing does change it, as
        // the next test shows.
        QCOMPARE(g_strDBPath, QString());
    }

    // The listing leaves the FRED folder in the shared path; damage the database in use
    // reports later is still told.
    void damageAfterAFredListingIsReported() {
        // Sets the handler for damage reports, which is removed again at the end of this test.
        WatchForDamage();
        setActive("FRED", fredFile());
        frmNameAdd* w = openFromToolbar();
        QVERIFY(w);
        QCOMPARE(names(w->lvResult2).size(), 4);
        w->close();
        // The condition this test needs: the shared path no longer names the database in use, so a
        // report built from it would name the wrong place.
        QVERIFY(g_strDBPath != env->dbPath());
        // The contacts' page is spoilt and the file's change counter moved on, as another
        // program's write would: the connection reads the page afresh and finds it damaged.
        int pageSize = 0, root = 0;
        {
            sqlite3_stmt* st = nullptr;
            // SQLite itself tells the page size and the number of the page where table Contacts
            // starts.
            QCOMPARE(sqlite3_prepare_v2(g_dbLocal.handle(),
                                        "SELECT (SELECT page_size FROM pragma_page_size), rootpage FROM sqlite_master "
                                        "WHERE name = 'Contacts'",
                                        -1, &st, nullptr),
                     SQLITE_OK);
            QCOMPARE(sqlite3_step(st), SQLITE_ROW);
            pageSize = sqlite3_column_int(st, 0);
            root = sqlite3_column_int(st, 1);
            sqlite3_finalize(st);
        }
        // Page 1 holds the file header and the schema; spoiling it would damage far more than the
        // one table.
        QVERIFY(pageSize > 0 && root > 1);
        {
            QFile f(env->dbPath());
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Pages are numbered from 1, so with a size of 4096 root page 5 would start at 4 *
            // 4096 = 16384.
            f.seek(qint64(root - 1) * pageSize);
            f.write(QByteArray(pageSize, '\x5A'));
            // Bytes 24 to 27 of the header are the change counter, high byte first. Adding one to
            // the last byte is enough, since even 255 turning into 0 is a different value; without
            // a change the connection could go on using its cached page.
            f.seek(24);
            QByteArray counter = f.read(4);
            counter[3] = char(counter[3] + 1);
            f.seek(24);
            f.write(counter);
        }
        const qsizetype before = env->boxes.size();
        try {
            dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM Contacts");
            // The error may come on opening the query or on any step, so both are inside the try
            // block.
            for (; !rs.eof(); rs.moveNext()) {}
            QFAIL("the spoilt page was read");
        } catch (const VbError& e) {
            QCOMPARE(e.number, 3049);
        }
        // The box need not be there when the error is thrown, so the check keeps the event loop
        // running until exactly one more has come.
        QTRY_COMPARE(env->boxes.size(), before + 1);
        // The message names the database file, not the FRED folder.
        QCOMPARE(env->boxes.last().prompt, DamagedDatabaseText(env->dbPath()));
        dao::setDamageHandler({});
    }

    void awdPasswordNeverLogged() {
        env->settings.insert("Import/AWDPassword", "s3cret-Pw");
        // Without an opener of the test's own, the program's usual way of opening is used; the
        // file was never created, so the listing fails and an error gets logged.
        patients::setAwdOpener({});
        setActive("AWD", files->path() + "/none.fdb");
        frmNameAdd* w = openFromToolbar();
        QVERIFY(w);
        QCOMPARE(w->lvResult2->rowCount(), 0);
        // Shows that the failure was logged at all; otherwise the password's absence from the log
        // would prove nothing.
        QVERIFY(errorLog(*env).contains("frmNameAdd.LoadFilteredAWDNamesList"));
        // Searching for just a piece of the password also catches one that is cut short.
        QVERIFY(!errorLog(*env).contains("s3cret"));
        for (const QString& t : env->boxTexts()) QVERIFY(!t.contains("s3cret"));
    }

    void awdStoredPasswordNeverLoggedNorSaved() {
        bool asked = false;
        secretstore::setLookupHandler([&](const QString&) -> std::optional<QString> {
            asked = true;
            return QString("St0red-Pw");
        });
        patients::setAwdOpener({});
        setActive("AWD", files->path() + "/none.fdb");
        frmNameAdd* w = openFromToolbar();
        // The handler refers to the local variable asked, so it must be gone before this function
        // returns, including on a failed check.
        secretstore::setLookupHandler({});
        QVERIFY(w);
        // Shows the stored password was really fetched, which gives the checks below their
        // meaning.
        QVERIFY(asked);
        QVERIFY(errorLog(*env).contains("frmNameAdd.LoadFilteredAWDNamesList"));
        QVERIFY(!errorLog(*env).contains("St0red"));
        for (const QString& t : env->boxTexts()) QVERIFY(!t.contains("St0red"));
        // A password taken from the store must not be copied into the settings either.
        for (const QString& v : env->settings) QVERIFY(!v.contains("St0red"));
    }
};

VK_TEST_MAIN(TestNameAdd)
#include "tst_nameadd.moc"
