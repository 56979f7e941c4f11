// Importing a folder of vCards as contacts: contacts written per second through
// the import (read the card, map it, pick lists, one transaction per contact)
// against the same rows written with the raw SQLite C API, and whether memory
// stays flat as the number of cards grows.
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

#include "foundation/modGeneral.h"
#include "imports/importedcontact.h"
#include "imports/officecontacts.h"
#include "benchkit.h"
#include "shell/register.h"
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

}  // namespace

int main(int argc, char** argv) {
    shell::registerAll();
    QCoreApplication app(argc, argv);
    const QString loadBefore = benchkit::loadAverage();
    const QString dir = QCoreApplication::applicationDirPath() + "/bench-data/imports";
    QDir().mkpath(dir + "/small/Contacts");
    QDir().mkpath(dir + "/large/Contacts");
    writeCards(dir + "/small/Contacts/cards.vcf", 1000);
    writeCards(dir + "/large/Contacts/cards.vcf", 10000);

    TestEnv env;  // a database on disk, as the program has it
    env.openDatabase();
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
    benchkit::execRaw(h, "PRAGMA temp_store = MEMORY");  // as the import's batch has it
    const double raw = rawWrite(h, 10000);
    sqlite3_close(h);

    const double rate = large.written / (large.ms / 1000.0);
    const double rawRate = 10000 / (raw / 1000.0);
    const long drift = large.peakGrowthKb - small.peakGrowthKb;
    std::printf("\n%-56s %12s %12s  %s\n", "measure", "import", "raw", "target");
    std::printf("%-56s %12.0f %12.0f  >= 3000/s %s\n", "10,000 cards from a folder, contacts written per second", rate,
                rawRate, benchkit::verdict(rate >= 3000));
    std::printf("%-56s %12.0f %12.0f  (reading alone) %s\n", "10,000 cards read and mapped, ms (raw: file read whole)",
                readMs, rawRead, "");
    std::printf("%-56s %12ld %12s  %s\n", "memory growth while importing 1,000 cards, KB", small.peakGrowthKb, "-", "");
    std::printf("%-56s %12ld %12s  flat (10k - 1k <= 4096 KB) %s\n", "memory growth while importing 10,000 cards, KB",
                large.peakGrowthKb, "-", benchkit::verdict(drift <= 4096));
    std::printf("(import: read, map, pick lists, next key, one transaction per contact (3-6 rows) committed once "
                "a second; raw: the same rows and transaction shape with prepared statements; memory: the "
                "process's own resident pages, not the database file mapped by SQLite)\n");
    benchkit::printLoad(loadBefore);
    return 0;
}
