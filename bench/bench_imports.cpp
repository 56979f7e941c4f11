// Importing a folder of vCards as contacts: contacts written per second through
// the import (read the card, map it, pick lists, one transaction per contact)
// against the same rows written with the raw SQLite C API, and whether memory
// stays flat as the number of cards grows. Then the external patient import's
// list of a FRED file of 50,000 patients, against shapelib reading the same file
// plus the two look-ups of numbers already imported or banned.
#include <shapefil.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

#include "foundation/modGeneral.h"
#include "imports/frmNameAdd.h"
#include "imports/importedcontact.h"
#include "imports/officecontacts.h"
#include "benchkit.h"
#include "shell/register.h"
#include "imports/fredfixture.h"
#include "testenv.h"

namespace {

// The process's own memory: resident anonymous pages. The database file's pages that SQLite
// maps (mmap) belong to the system's file cache and are left out.
long rssKb() { return long(benchkit::statusMb("RssAnon:") * 1024); }

// Cards of the three versions in turn, with accents, phones, e-mails and addresses.
void writeCards(const QString& path, int n) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) std::exit(1);
    for (int i = 1; i <= n; ++i) {
        const QByteArray k = QByteArray::number(i);
        QByteArray c;
        switch (i % 3) {
        case 0:
            c = "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:L=C3=A9vesque" + k +
                ";Am=C3=A9lie;;Dr;\r\nTEL;CELL:+61 412 " + k + "\r\nTEL;HOME:02 9876 " + k +
                "\r\nEMAIL;HOME:a" + k + "@example.com\r\nADR;HOME:;;" + k + " Rue Sainte;Montreal;QC;H2X;Canada\r\n"
                "END:VCARD\r\n";
            break;
        case 1:
            c = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:O'Brien" + k + ";Siobhan;Marie;Prof;PhD\r\nFN:Siobhan O'Brien\r\n"
                "ORG:Trinity\\, Ltd\r\nTITLE:Head of Research\r\nEMAIL;type=WORK;type=pref:s" + k +
                "@trinity.example\r\nitem1.EMAIL:o" + k + "@other.example\r\nTEL;type=WORK:+353 1 " + k +
                "\r\nitem2.ADR;type=WORK;type=pref:;;College Green;Dublin;;D02;Ireland\r\nEND:VCARD\r\n";
            break;
        default:
            c = "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Zo\xc3\xab" + k + ";Bj\xc3\xb6rk;;;\r\nFN:Bjork\r\n"
                "TEL;VALUE=uri;TYPE=cell;PREF=1:tel:+61-400-" + k + "\r\nADR;TYPE=home:;;42 Wallaby Way;Sydn\r\n ey;"
                "NSW;2000;Australia\r\nEND:VCARD\r\n";
            break;
        }
        f.write(c);
    }
}

struct Run {
    double ms = 0;
    int written = 0;
    long peakGrowthKb = 0;
    // Of it, what SQLite held at most: mostly the pages of the transaction not yet committed
    // (the import commits every few tens of milliseconds, so this stays small).
    long sqliteKb = 0;
};

// The file read whole and split into lines: the floor of any reading of it.
double rawReading(const QString& path) {
    QElapsedTimer t;
    t.start();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) std::exit(1);
    const QByteArray all = f.readAll();
    qsizetype lines = 0;
    for (const char c : all) lines += c == '\n';
    if (lines == 0) std::exit(1);
    return t.nsecsElapsed() / 1e6;
}

// Reading and mapping alone, no writing.
double readOnly(const QString& folder) {
    auto store = officecontacts::OpenVCardFolder(folder);
    QElapsedTimer t;
    t.start();
    const int n = store->itemCount(1);
    ImportedContact c;
    for (int i = 1; i <= n; ++i) {
        c.clearall_Contact_Fields();
        modImportContact::FillFromOfficeItem(c, store->item(1, i));
    }
    return t.nsecsElapsed() / 1e6;
}

Run importFolder(const QString& folder) {
    auto store = officecontacts::OpenVCardFolder(folder);
    const long before = rssKb();
    const long sqliteBefore = long(sqlite3_memory_used() / 1024);
    sqlite3_memory_highwater(1);
    Run r;
    QElapsedTimer t;
    t.start();
    const int n = store->itemCount(1);
    ImportedContact c;
    modImportContact::ImportBatch batch;
    for (int i = 1; i <= n; ++i) {
        c.clearall_Contact_Fields();
        modImportContact::FillFromOfficeItem(c, store->item(1, i));
        if (modImportContact::WriteImportedContact(c, true, "frmImportContacts", &batch) ==
            modImportContact::WriteResult::Written)
            ++r.written;
        if (i % 250 == 0) r.peakGrowthKb = std::max(r.peakGrowthKb, rssKb() - before);
    }
    batch.commit();
    r.ms = t.nsecsElapsed() / 1e6;
    r.peakGrowthKb = std::max(r.peakGrowthKb, rssKb() - before);
    r.sqliteKb = std::max(0L, long(sqlite3_memory_highwater(0) / 1024) - sqliteBefore);
    return r;
}

// The same rows with the C API: a savepoint per contact inside batches of 250 (committed about
// as often as the import's), prepared statements.
double rawWrite(sqlite3* h, int n) {
    sqlite3_stmt *c, *p, *e, *a;
    sqlite3_prepare_v2(h, "INSERT INTO Contacts (ContID, CTYPE, Setting, FullName, ShownName, FName, LName) "
                          "VALUES (?,'I','Default','First Last','Last, First','First','Last')", -1, &c, nullptr);
    sqlite3_prepare_v2(h, "INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (?,'Home','02 9876 1234')", -1, &p, nullptr);
    sqlite3_prepare_v2(h, "INSERT INTO CEMail (fkContID, fkLookup, Email) VALUES (?,'Personal','a@example.com')", -1, &e, nullptr);
    sqlite3_prepare_v2(h, "INSERT INTO CAddress (fkContID, fkLookup, Street, City, State, Zip, Country) "
                          "VALUES (?,'Home','1 Street','City','NSW','2000','Australia')", -1, &a, nullptr);
    QElapsedTimer t;
    t.start();
    for (int i = 1; i <= n; ++i) {
        if (i % 250 == 1) benchkit::execRaw(h, "BEGIN");
        benchkit::execRaw(h, "SAVEPOINT c");
        for (sqlite3_stmt* s : {c, p, e, a}) {
            sqlite3_bind_int(s, 1, 1000000 + i);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        benchkit::execRaw(h, "RELEASE c");
        if (i % 250 == 0 || i == n) benchkit::execRaw(h, "COMMIT");
    }
    const double ms = t.nsecsElapsed() / 1e6;
    for (sqlite3_stmt* s : {c, p, e, a}) sqlite3_finalize(s);
    return ms;
}

// A FRED patient file of n patients, as the program's tests write it (Windows-1252).
void writeFred(const QString& path, int n) {
    DBFHandle h = DBFCreateEx(QFile::encodeName(path).constData(), "LDID/87");
    if (!h) std::exit(1);
    addFredFields(h);
    for (int i = 0; i < n; ++i) {
        const QByteArray k = QByteArray::number(i + 1);
        DBFWriteIntegerAttribute(h, i, 0, i + 1);
        DBFWriteStringAttribute(h, i, 1, ("M\xfcller" + k).constData());
        DBFWriteStringAttribute(h, i, 2, "Zo\xeb");
        DBFWriteStringAttribute(h, i, 3, "Ms");
        DBFWriteStringAttribute(h, i, 4, (k + " Long Street").constData());
        DBFWriteStringAttribute(h, i, 5, "Perth WA");
        DBFWriteStringAttribute(h, i, 6, QByteArray::number(6000 + i % 900).constData());
        DBFWriteStringAttribute(h, i, 7, ("08 9" + k).constData());
        DBFWriteStringAttribute(h, i, 8, ("p" + k + "@example.com").constData());
        DBFWriteStringAttribute(h, i, 9, i % 50 == 0 ? "D" : "A");
    }
    DBFClose(h);
}

// shapelib reading every value of the file, and for each patient the listing's two look-ups
// (imported? banned?) with statements prepared once: raw.
double rawFred(const QString& path, sqlite3* db) {
    QElapsedTimer t;
    t.start();
    benchkit::Stmt imported(db, "SELECT ExternalID FROM Contacts WHERE ExternalID = ?");
    benchkit::Stmt banned(db, "SELECT ExternalID FROM BanExternalID WHERE ExternalID = ?");
    DBFHandle h = DBFOpen(QFile::encodeName(path).constData(), "rb");
    const int n = DBFGetRecordCount(h), fields = DBFGetFieldCount(h);
    size_t bytes = 0;
    int listed = 0;
    for (int r = 0; r < n; ++r) {
        if (DBFIsRecordDeleted(h, r)) continue;
        for (int f = 0; f < fields; ++f) bytes += std::strlen(DBFReadStringAttribute(h, r, f));
        const int number = DBFReadIntegerAttribute(h, r, 0);
        bool taken = false;
        for (sqlite3_stmt* st : {imported.st, banned.st}) {
            sqlite3_bind_int(st, 1, number);
            taken = taken || sqlite3_step(st) == SQLITE_ROW;
            sqlite3_reset(st);
        }
        listed += taken ? 0 : 1;
    }
    DBFClose(h);
    if (bytes == 0 || listed == 0) std::exit(1);
    return t.nsecsElapsed() / 1e6;
}

// The window's list of the file, from opening the screen to "Listing complete".
double fredList(TestEnv& env, int* listed) {
    QElapsedTimer t;
    bool done = false;
    env.onBox = [&](const MsgBoxRequest& box) {
        if (box.prompt == "Listing complete") done = true;
    };
    t.start();
    frmNameAdd* w = frmNameAdd::showScreen();
    const double ms = t.nsecsElapsed() / 1e6;
    if (!done || !w) std::exit(1);
    *listed = w->lvResult2->rowCount();
    delete w;
    return ms;
}

// The triggers that keep the file's counts (rows, writes, key marks) dropped: what they
// cost, beside the same work with them.
void dropKeptTriggers() {
    QStringList names;
    dao::Recordset rs = modGeneral::g_dbLocal.openRecordset(
        "SELECT name FROM sqlite_master WHERE type = 'trigger' AND (name LIKE '%NamedRows%' OR name LIKE '%HighKey%')");
    for (; !rs.eof(); rs.moveNext()) names << rs.text("name");
    rs.close();
    for (const QString& n : names) modGeneral::g_dbLocal.executeNative("DROP TRIGGER " + n);
}

// One contact saved at a time (a name changed, its own transaction and commit), ms each.
double singleSaves(int n) {
    auto& db = modGeneral::g_dbLocal;
    db.execute("INSERT INTO Contacts (ContID, ShownName, Setting) VALUES (900001, 'Saved, Sam', 'Default')");
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i) {
        dao::Transaction trans(db);
        db.execute("UPDATE Contacts SET ShownName = ?, Setting = ? WHERE ContID = 900001",
                   {QString("Saved %1").arg(i), i % 2 ? "Default" : "Hidden"});
        trans.commit();
    }
    return t.nsecsElapsed() / 1e6 / n;
}

}  // namespace

int main(int argc, char** argv) {
    shell::registerAll();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString loadBefore = benchkit::loadAverage();
    const QString dir = QCoreApplication::applicationDirPath() + "/bench-data/imports";
    QDir().mkpath(dir + "/small/Contacts");
    QDir().mkpath(dir + "/large/Contacts");
    writeCards(dir + "/small/Contacts/cards.vcf", 1000);
    writeCards(dir + "/large/Contacts/cards.vcf", 10000);

    TestEnv env;  // a database on disk, as the program has it
    env.openDatabase();  // with the owner checks on, as the program has them
    const double rawRead = rawReading(dir + "/large/Contacts/cards.vcf");
    const double readMs = readOnly(dir + "/large");
    const Run small = importFolder(dir + "/small");
    const Run large = importFolder(dir + "/large");
    if (small.written != 1000 || large.written != 10000) {
        std::fprintf(stderr, "written: %d and %d\n", small.written, large.written);
        return 1;
    }
    modGeneral::g_dbLocal.close();

    sqlite3* h = nullptr;
    sqlite3_open(env.dbPath().toUtf8().constData(), &h);
    benchkit::execRaw(h, "PRAGMA temp_store = MEMORY");  // as the program's connection has it
    const double raw = rawWrite(h, 10000);
    sqlite3_close(h);

    const double rate = large.written / (large.ms / 1000.0);
    const double rawRate = 10000 / (raw / 1000.0);
    // Growing with the number of cards is what is not flat; SQLite's share, bounded by the
    // batches the import commits and by its cache's size, is left out.
    const long drift = (large.peakGrowthKb - large.sqliteKb) - (small.peakGrowthKb - small.sqliteKb);
    std::printf("\n%-56s %12s %12s  %s\n", "measure", "import", "raw", "target");
    std::printf("%-56s %12.0f %12.0f  >= 3000/s %s\n", "10,000 cards from a folder, contacts written per second", rate,
                rawRate, benchkit::verdict(rate >= 3000));
    std::printf("%-56s %12.0f %12.0f  (reading alone) %s\n", "10,000 cards read and mapped, ms (raw: file read whole)",
                readMs, rawRead, "");
    std::printf("%-56s %12ld %12s  %s\n", "memory growth while importing 1,000 cards, KB", small.peakGrowthKb, "-", "");
    std::printf("%-56s %12ld %12s  %s\n", "memory growth while importing 10,000 cards, KB", large.peakGrowthKb, "-", "");
    std::printf("%-56s %12ld %12ld  %s\n", "  of which SQLite's own at its highest, KB (1k / 10k)", small.sqliteKb,
                large.sqliteKb, "");
    std::printf("%-56s %12ld %12s  flat (<= 4096 KB) %s\n", "growth beyond SQLite's, 10,000 cards less 1,000, KB", drift, "-",
                benchkit::verdict(drift <= 4096));
    std::printf("(import: read, map, pick lists, next key, one transaction per contact (3-6 rows) committed once "
                "a second; raw: the same rows and transaction shape with prepared statements; memory: the "
                "process's own resident pages, not the database file mapped by SQLite; SQLite's own: its "
                "high-water mark of memory during the import, mostly its cache holding the transaction not yet committed)\n");

    // What the triggers that keep the file's counts cost: the same import and saves without them.
    double withSave = 0, bareSave = 0;
    Run bare;
    {
        TestEnv keptEnv;
        keptEnv.openDatabase();
        withSave = singleSaves(200);
    }
    {
        TestEnv bareEnv;
        bareEnv.openDatabase();
        dropKeptTriggers();
        bare = importFolder(dir + "/large");
        bareSave = singleSaves(200);
    }
    const double bareRate = bare.written / (bare.ms / 1000.0);
    std::printf("%-56s %12.0f %12.0f  (with / without) %s\n", "10,000 cards, per second, with and without count triggers",
                rate, bareRate, "");
    std::printf("%-56s %12.2f %12.2f  (with / without) %s\n", "one contact saved (own commit), ms, with and without",
                withSave, bareSave, "");

    // The external patient list of a FRED file.
    const QString fred = dir + "/patient.dbf";
    if (!QFile::exists(fred)) writeFred(fred, 50000);
    TestEnv fredEnv;
    fredEnv.openDatabase();
    {
        dao::Transaction trans(modGeneral::g_dbLocal);
        for (int i = 1; i <= 1000; ++i)
            modGeneral::g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, Setting, ShownName, ExternalID) "
                                          "VALUES (?, 'I', 'Default', 'Imported', ?)",
                                          {i, i * 7});
        for (int i = 1; i <= 500; ++i)
            modGeneral::g_dbLocal.execute("INSERT INTO BanExternalID (ExternalID) VALUES (?)", {i * 11});
        modGeneral::g_dbLocal.execute("UPDATE ExternalDatabase SET ExternalDatabaseActive = False");
        modGeneral::g_dbLocal.execute("UPDATE ExternalDatabase SET ExternalDatabaseActive = True, ExternalDatabasePath = ? "
                                      "WHERE ExternalDatabase = 'FRED'",
                                      {fred});
        trans.commit();
    }
    int listed = 0;
    double best = 1e18;
    for (int run = 0; run < 3; ++run) best = std::min(best, fredList(fredEnv, &listed));
    double rawBest = 1e18;
    {
        sqlite3* fh = nullptr;
        sqlite3_open(fredEnv.dbPath().toUtf8().constData(), &fh);
        for (int run = 0; run < 3; ++run) rawBest = std::min(rawBest, rawFred(fred, fh));
        sqlite3_close(fh);
    }
    std::printf("%-56s %12.0f %12.0f  <= 1500 ms and <= 1.5x raw (%.2fx) %s\n",
                "FRED list of 50,000 patients, ms", best, rawBest, best / rawBest,
                benchkit::verdict(best <= 1500 && best <= 1.5 * rawBest));
    std::printf("(FRED list: the screen opened to \"Listing complete\", %d rows listed, best of 3; raw: shapelib "
                "reading every value of the file and, for each patient, the two look-ups (imported? banned?) with "
                "statements prepared once)\n",
                listed);
    benchkit::printLoad(loadBefore);
    return 0;
}
