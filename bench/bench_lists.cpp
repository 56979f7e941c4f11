// Contact list fill and CSV export on a generated database of 100,000 contacts.
// Prints a table; the database is generated once under the build folder.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include "foundation/reportlist.h"
#include <cstdio>

#include "contacts/lists/frmNames.h"
#include "contacts/lists/modContactLists.h"
#include "contacts/lists/modListExport.h"
#include "foundation/modGeneral.h"
#include "testenv.h"

using namespace modGeneral;

namespace {

// Times several ways of reading the same contacts, then an export of them. main opens one database
// into the global g_dbLocal, runs the joined SQL and a sample of per-row queries on it, then
// drives a real frmNames window by calling its handlers directly. The raw query comes first
// because its time is the yardstick for the window's fill and its row count scales the sample. The
// export comes last and works on the rows the list then holds. An existing database file is used
// as it is, so a changed count or changed SQL shows only once that file is deleted.
constexpr int kContacts = 100000;

// One statement per table: every contact has a home phone, a personal e-mail
// and a home address; a third are Hidden or Private; names sort at random.
void generate(const QString& path) {
    TestEnv::makeDatabase(path, TestEnv::Db::Current);
    dao::Database db = dao::Database::open(path);
    // One transaction around the inserts spares a commit to disk after each. Contacts is filled
    // first because the other tables take their keys from it.
    db.executeNative("BEGIN");
    // 7919 shares no factor with 100,000, so i * 7919 % 100000 gives each contact its own surname
    // number in scattered order: contact 1 gets Last7919, contact 13 gets Last2947. Contact 20
    // becomes a Default Manager in Sales; contact 12 is Hidden, in Sales and without a job title.
    db.executeNative(QString(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO Contacts (ContID, CTYPE, FullName, ShownName, FName, LName, JobTitle, [Group], Setting) "
        "SELECT i, 'I', 'First' || i || ' Last' || (i * 7919 % %1), 'Last' || (i * 7919 % %1) || ', First' || i, "
        "'First' || i, 'Last' || (i * 7919 % %1), CASE WHEN i % 5 = 0 THEN 'Manager' ELSE NULL END, "
        "CASE i % 4 WHEN 0 THEN 'Sales' WHEN 1 THEN 'Pre-Sales,Golf' ELSE NULL END, "
        "CASE i % 3 WHEN 0 THEN 'Hidden' ELSE 'Default' END FROM n").arg(kContacts));
    db.executeNative("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) SELECT ContID, 'Home', '+44 20 7946 ' || ContID FROM Contacts");
    db.executeNative("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) SELECT ContID, 'Work', '020 555 ' || ContID FROM Contacts");
    db.executeNative("INSERT INTO CEMail (fkContID, fkLookup, Email) SELECT ContID, 'Personal', 'c' || ContID || '@example.org' FROM Contacts");
    // The street holds a comma and double quotes, characters that need quoting in CSV. ContID %
    // 500 spreads the contacts over 500 towns, 200 in each.
    db.executeNative("INSERT INTO CAddress (fkContID, fkLookup, Street, City, State, Zip) "
                     "SELECT ContID, 'Home', ContID || ' High Street, \"Flat\" 2', 'Town' || (ContID % 500), 'ST', "
                     "'Z' || ContID FROM Contacts");
    db.executeNative("COMMIT");
    db.close();
}

// Goes through nanoseconds to keep fractions of a millisecond: 1,500,000 ns gives 1.5.
double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// The widths match the header row printed in main. They pad but do not cut, so a longer note
// pushes the closing bar out.
void line(const char* what, double msVal, const QString& note = QString()) {
    std::printf("| %-46s | %10.1f | %-34s |\n", what, msVal, note.toUtf8().constData());
}

}  // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is built, which loads the platform plugin; offscreen needs
    // no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString dataDir = QCoreApplication::applicationDirPath() + "/bench-data";
    QDir().mkpath(dataDir);
    const QString dbFile = dataDir + "/contacts100k.mdb";

    TestEnv env(TestEnv::Db::None);
    if (!QFileInfo::exists(dbFile)) {
        QElapsedTimer g;
        g.start();
        generate(dbFile);
        std::printf("generated %d contacts in %.1f s: %s\n", kContacts, g.nsecsElapsed() / 1e9, qPrintable(dbFile));
    }
    g_dbLocal = dao::Database::open(dbFile);
    g_blnAltColors = true;

    std::printf("| %-46s | %10s | %-34s |\n", "measure (100,000 contacts)", "ms", "note");
    // Each rule is two wider than its column, for the spaces beside the bars: 46 + 2, 10 + 2 and
    // 34 + 2.
    std::printf("|%s|%s|%s|\n", QByteArray(48, '-').constData(), QByteArray(12, '-').constData(),
                QByteArray(36, '-').constData());

    // The raw query of the "All Contacts" view: run and every value read, nothing shown.
    const QString sql = "SELECT " + modContactLists::ContactColumnsSelect() + "FROM Contacts AS c " +
                        modContactLists::ContactColumnsJoins() + "ORDER BY c.ShownName, c.ContID";
    QElapsedTimer t;
    t.start();
    int rows = 0;
    {
        // The recordset has its own block so that its destruction falls inside the measured time.
        dao::Recordset rs = g_dbLocal.openRecordset(sql);
        for (; !rs.eof(); rs.moveNext()) {
            // The returned row is dropped; the call is made for the cost of building it from the
            // record.
            modContactLists::ContactRowFrom(rs);
            ++rows;
        }
    }
    const double raw = ms(t);
    line("raw joined query, all contacts", raw, QString::number(rows) + " rows");

    // The same eight columns the row-by-row way (one query per value), on a sample.
    const int sample = 2000;
    t.restart();
    {
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT TOP " + QString::number(sample) + " ContID, ShownName, JobTitle FROM Contacts ORDER BY ShownName");
        for (; !rs.eof(); rs.moveNext()) {
            const QVariant id = rs.field("ContID");
            // No value is read from these three recordsets; the measure is the cost of running
            // three queries per contact.
            g_dbLocal.openRecordset("SELECT PhoneNum FROM CPhone WHERE fkContID = ? AND fkLookup = 'Home'", {id});
            g_dbLocal.openRecordset("SELECT Email FROM CEMail WHERE fkContID = ? AND fkLookup = 'Personal'", {id});
            g_dbLocal.openRecordset("SELECT Street, City, State, Zip FROM CAddress WHERE fkContID = ? AND fkLookup = 'Home'", {id});
        }
    }
    // Scales the sample to the row count of the raw query: 300 ms for 2,000 of 100,000 contacts
    // gives 15,000 ms.
    const double perRow = ms(t) * rows / sample;
    line("per-row queries, all contacts (extrapolated)", perRow, "from " + QString::number(sample) + " rows");

    // The window: first screen and full fill of "All Contacts".
    frmNames* w = nullptr;
    double firstScreen = 0;
    {
        QElapsedTimer f;
        w = new frmNames();
        w->resize(1200, 800);
        w->show();
        w->Form_Load();
        // Lets the work queued by showing the window run before the fill is timed.
        QCoreApplication::processEvents();
        w->cboView->setCurrentIndex(w->cboView->findText("All Contacts"));
        bool seen = false;
        QObject::connect(w->lvResult->model(), &QAbstractItemModel::rowsInserted, w, [&]() {
            if (!seen) {
                seen = true;
                QCoreApplication::processEvents();  // the first screen is painted
                firstScreen = ms(f);
            }
        });
        f.start();
        w->cboView_Click();
        const double fill = ms(f);
        line("list window: first screen shown", firstScreen, firstScreen < 200 ? "target < 200 ms: met" : "target < 200 ms: MISSED");
        line("list window: full fill, all contacts", fill, QString::number(w->lvResult->rowCount()) + " rows");
        // With a raw time of 400 ms, a fill of 1,000 ms gives 2.5 and meets the target; 1,200 ms
        // gives exactly 3 and misses it.
        line("ratio full fill / raw query", fill / raw,
             fill / raw < 3 ? "target < 3: met" : "target < 3: MISSED");
    }
    {
        QElapsedTimer f;
        f.start();
        // Here the clock already runs when the entry is picked, so work set off by the combo box
        // change counts too.
        w->cboView->setCurrentIndex(w->cboView->findText("Default"));
        w->cboView_Click();
        line("list window: view \"Default\"", ms(f), QString::number(w->lvResult->rowCount()) + " rows");
        f.restart();
        w->cboGroup->setCurrentIndex(w->cboGroup->findText("All"));
        w->cboGroup_Click();
        line("list window: group \"All\"", ms(f), QString::number(w->lvResult->rowCount()) + " rows");
    }

    // The export of "All Contacts".
    {
        w->cboView->setCurrentIndex(w->cboView->findText("All Contacts"));
        // Fills the list again, since the steps above left it on another selection; this stays
        // outside the export's time.
        w->cboView_Click();
        const QString out = dataDir + "/export.csv";
        // ExportList takes no path, so the target is handed over through env before the call; the
        // size printed below is read from the same file.
        env.fileAnswers << out;
        QElapsedTimer f;
        f.start();
        modListExport::ExportList(w->lvResult, modContactLists::ContactHeaders(), "bench");
        line("CSV export, all contacts", ms(f), QString::number(QFileInfo(out).size() / 1024) + " KiB");
        QFile::remove(out);
    }
    // The window goes while the database it was filled from is still open.
    delete w;
    g_dbLocal.close();
    return 0;
}
