// Record-set layer against hand-written sqlite3 loops on the same database:
// reading every contact, a shown-name prefix search, Seek + Edit + Update, and the
// start-up check of every page of the file.
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <cstdio>
#include <functional>

#include "foundation/dbcheck.h"
#include "foundation/modGeneral.h"
#include "foundation/recordset.h"
#include "benchkit.h"
#include "shell/register.h"
#include "testenv.h"

namespace {
using benchkit::best;
using benchkit::execRaw;

const int kContacts = 100000;
// Ten history rows for each contact, since the loop below deals them out by i % kContacts.
const int kHistory = 1000000;

void generate(const QString& path) {
    dao::Database db = dao::Database::open(path);
    sqlite3* h = db.handle();
    execRaw(h, "BEGIN");
    // Surnames from syllables: a few thousand distinct names, a realistic spread for a prefix search.
    const char* s1[] = {"Sm", "Jo", "Br", "Ta", "Wi", "Ev", "Th", "Ro", "Wa", "Ha", "Ki", "Le", "Ma", "No", "Pe",
                        "Qu", "Ra", "St", "Tu", "Va", "Ab", "Cr", "Du", "Fa", "Ga", "He", "Il", "Ja", "Ka", "Lo"};
    const char* s2[] = {"ith", "nes", "own", "ylor", "lson", "ans", "omas", "berts", "lker", "rris", "ng", "wis",
                        "rtin", "lan", "ters", "inn", "mos", "ewart", "rner", "nce"};
    const char* s3[] = {"", "son", "ley", "ford", "man", "ton", "er", "s"};
    sqlite3_stmt* c = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO Contacts (ContID, CTYPE, FName, LName, FullName, ShownName, Setting) VALUES (?,?,?,?,?,?,?)", -1, &c, nullptr);
    sqlite3_stmt* p = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (?,?,?)", -1, &p, nullptr);
    sqlite3_stmt* a = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO CAddress (fkContID, fkLookup, Street, City, State, Zip, Country) VALUES (?,'Home',?,?,?,?,?)", -1, &a, nullptr);
    for (int i = 1; i <= kContacts; ++i) {
        // The three indexes work like the digits of a counter: the first syllable changes with
        // every i, the second every 30 and the ending every 600, so the pattern repeats after 30 *
        // 20 * 8 = 4,800 contacts. For i = 600 they are 0, 0 and 1, which gives "Smithson".
        const QByteArray ln = QByteArray(s1[i % 30]) + s2[(i / 30) % 20] + s3[(i / 600) % 8];
        const QByteArray fn = "First" + QByteArray::number(i);
        const QByteArray full = fn + " " + ln;
        const QByteArray shown = ln + ", " + fn;
        sqlite3_bind_int(c, 1, i);
        sqlite3_bind_text(c, 2, "I", -1, SQLITE_STATIC);
        // Copied by SQLite, because the byte array ends with this pass while the binding stays
        // until the next one replaces it. The literals bound with SQLITE_STATIC need no copy.
        sqlite3_bind_text(c, 3, fn.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(c, 4, ln.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(c, 5, full.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(c, 6, shown.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(c, 7, "Default", -1, SQLITE_STATIC);
        sqlite3_step(c);
        // Needed before the next pass can bind new values to the statement.
        sqlite3_reset(c);
        for (const char* kind : {"Home", "Mobile"}) {
            const QByteArray num = "0" + QByteArray::number(400000000 + i);
            sqlite3_bind_int(p, 1, i);
            sqlite3_bind_text(p, 2, kind, -1, SQLITE_STATIC);
            sqlite3_bind_text(p, 3, num.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(p);
            sqlite3_reset(p);
        }
        const QByteArray street = QByteArray::number(i) + " High Street";
        sqlite3_bind_int(a, 1, i);
        sqlite3_bind_text(a, 2, street.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(a, 3, "Springfield", -1, SQLITE_STATIC);
        sqlite3_bind_text(a, 4, "NSW", -1, SQLITE_STATIC);
        sqlite3_bind_text(a, 5, "2000", -1, SQLITE_STATIC);
        sqlite3_bind_text(a, 6, "Australia", -1, SQLITE_STATIC);
        sqlite3_step(a);
        sqlite3_reset(a);
    }
    sqlite3_stmt* hi = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO Attach (fkContID, fkProjID, NType, TextBody, DateStamp) VALUES (?,0,?,?,?)", -1, &hi, nullptr);
    for (int i = 0; i < kHistory; ++i) {
        // Years run from 2010 to 2025. Days stop at 28, so every combination is a valid date in
        // any month. For i = 17 the parts are 11, 06, 18 and 17, giving "2011-06-18 10:17:00".
        const QByteArray stamp = QString("20%1-%2-%3 10:%4:00")
                                     .arg(10 + i % 16)
                                     .arg(1 + i % 12, 2, 10, QChar('0'))
                                     .arg(1 + i % 28, 2, 10, QChar('0'))
                                     .arg(i % 60, 2, 10, QChar('0'))
                                     .toUtf8();
        sqlite3_bind_int(hi, 1, 1 + i % kContacts);
        // Every third row, starting with the first, is a "C" and the others are "N".
        sqlite3_bind_text(hi, 2, i % 3 ? "N" : "C", -1, SQLITE_STATIC);
        sqlite3_bind_text(hi, 3, "Spoke about the quarterly figures and the next visit.", -1, SQLITE_STATIC);
        sqlite3_bind_text(hi, 4, stamp.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(hi);
        sqlite3_reset(hi);
    }
    // All four statements have to be finalized before db.close(), as SQLite does not close a
    // connection that still has open ones.
    sqlite3_finalize(c);
    sqlite3_finalize(p);
    sqlite3_finalize(a);
    sqlite3_finalize(hi);
    execRaw(h, "COMMIT");
    execRaw(h, "ANALYZE");
    db.close();
}

// layer and raw are simply the two times compared, and their meaning changes by row: for the
// prefix search raw is the forced scan, for the start-up check it is the whole check. target is
// text for the table; ok is worked out separately where the row is added, so a changed limit must
// be changed in both.
struct Row { const char* what; double layer; double raw; const char* target; bool ok; };
}  // namespace

int main(int argc, char** argv) {
    shell::registerAll();
    QCoreApplication app(argc, argv);
    const benchkit::Args args;
    std::printf("%d contacts (with phones and addresses) and %d history rows\n", kContacts, kHistory);
    const QString path = benchkit::ensureDatabase("foundation", "foundation-v1", args.regen(), generate).file;
    const QString loadBefore = benchkit::loadAverage();
    dao::Database db = dao::Database::open(path);
    sqlite3* h = db.handle();
    QVector<Row> rows;

    // 1. Every contact's key and shown name.
    long long sumLayer = 0, sumRaw = 0;
    // The sum uses both fields of each row, which forces them to be read, and gives a value to
    // compare with the raw loop. It is set back to 0 in each run so that it covers a single pass.
    const double layerAll = best(5, [&] {
        dao::Recordset rs = db.openRecordset("SELECT ContID, ShownName FROM Contacts");
        sumLayer = 0;
        while (!rs.eof()) {
            sumLayer += rs.toLong("ContID") + rs.text("ShownName").size();
            rs.moveNext();
        }
    });
    const double rawAll = best(5, [&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "SELECT ContID, ShownName FROM Contacts", -1, &st, nullptr);
        sumRaw = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Decoded to a QString as the layer's text is, so that both sides do the same
            // conversion and the two lengths are counted in the same units.
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), sqlite3_column_bytes(st, 1));
            sumRaw += sqlite3_column_int(st, 0) + name.size();
        }
        sqlite3_finalize(st);
    });
    // Different sums would mean that the loops did not read the same data, and the ratio would say
    // nothing.
    if (sumLayer != sumRaw) { std::fprintf(stderr, "read mismatch\n"); return 1; }
    rows.push_back({"read all ContID, ShownName (layer / raw)", layerAll, rawAll, "ratio <= 1.5", layerAll / rawAll <= 1.5});

    // 2. Prefix search through the layer against the same query forced to scan.
    int hitsLayer = 0, hitsScan = 0;
    // 'smi*' finds the surnames made of "Sm" with "ith" or "inn" and any ending, about 330 of the
    // 100,000 contacts.
    const double layerLike = best(20, [&] {
        dao::Recordset rs = db.openRecordset("SELECT ContID, ShownName FROM Contacts WHERE ShownName LIKE 'smi*'");
        hitsLayer = rs.recordCount();
    });
    const double scanLike = best(5, [&] {
        // Appending an empty string turns the column into an expression, which an index on
        // ShownName cannot serve, so SQLite has to test every row. The matches stay the same.
        dao::Recordset rs = db.openRecordset("SELECT ContID, ShownName FROM Contacts WHERE ShownName || '' LIKE 'smi*'");
        hitsScan = rs.recordCount();
    });
    // Equal counts show that the indexed search drops no match. Zero is refused too, since timing
    // a search without hits would prove nothing.
    if (hitsLayer != hitsScan || hitsLayer == 0) { std::fprintf(stderr, "search mismatch %d %d\n", hitsLayer, hitsScan); return 1; }
    rows.push_back({"LIKE 'smi*' (indexed / forced scan)", layerLike, scanLike, "scan/indexed >= 50", scanLike / layerLike >= 50});

    // 3. Seek + Edit + Update of one row.
    int n = 0;
    // 37 shares no factor with 100,000, so the ids 1, 38, 75 and so on do not repeat until all
    // have been used, and the raw loop goes on where this one stops. All of them exist, so seek()
    // has a row for edit() to work on. The division by 200 gives the time for one row.
    const double layerSeek = best(3, [&] {
        for (int i = 0; i < 200; ++i) {
            dao::Recordset t = db.openTable("Contacts");
            t.setIndex("PrimaryKey");
            t.seek("=", 1 + (n++ * 37) % kContacts);
            t.edit();
            t.set("JobTitle", "Engineer");
            t.update();
        }
    }) / 200;
    const double rawSeek = best(3, [&] {
        for (int i = 0; i < 200; ++i) {
            sqlite3_stmt* st = nullptr;
            // Reads the whole row first, as an edit through the record set starts from an existing
            // record, and takes the rowid for the update. No transaction is open, so each update
            // commits by itself.
            sqlite3_prepare_v2(h, "SELECT rowid, * FROM Contacts WHERE ContID = ?", -1, &st, nullptr);
            sqlite3_bind_int(st, 1, 1 + (n++ * 37) % kContacts);
            sqlite3_step(st);
            const sqlite3_int64 rowid = sqlite3_column_int64(st, 0);
            // st is used again for the update, so the first statement must be finalized before its
            // pointer is overwritten.
            sqlite3_finalize(st);
            sqlite3_prepare_v2(h, "UPDATE Contacts SET JobTitle = ? WHERE rowid = ?", -1, &st, nullptr);
            sqlite3_bind_text(st, 1, "Engineer", -1, SQLITE_STATIC);
            sqlite3_bind_int64(st, 2, rowid);
            sqlite3_step(st);
            sqlite3_finalize(st);
        }
    }) / 200;
    // Passed as true because the row has no target and is reported for information.
    rows.push_back({"Seek + Edit + Update one row (layer / raw)", layerSeek, rawSeek, "(reported)", true});

    // 4. The start-up check of every page: the layer's read-only connection against raw SQLite.
    db.close();
    bool checkOk = false;
    const double layerCheck = best(3, [&] {
        dao::Database ro = dao::Database::openReadOnly(path);
        checkOk = ro.quickCheck();
        ro.close();
    });
    const double rawCheck = best(3, [&] {
        sqlite3* r = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &r, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        // The argument 1 ends the check at the first problem found. The result row is not looked
        // at here; quickCheck() above supplies the verdict.
        sqlite3_prepare_v2(r, "PRAGMA quick_check(1)", -1, &st, nullptr);
        sqlite3_step(st);
        sqlite3_finalize(st);
        sqlite3_close(r);
    });
    if (!checkOk) { std::fprintf(stderr, "quick_check failed\n"); return 1; }
    rows.push_back({"quick_check of the file (layer / raw)", layerCheck, rawCheck, "ratio <= 1.5", layerCheck / rawCheck <= 1.5});

    // 5. What the check costs the window thread at start-up, against the whole check off it.
    modGeneral::g_dbLocal = dao::Database::open(path);
    // Starts far above any real time so that the first run's figure replaces it.
    double windowMs = 1e18, wholeMs = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        bool finished = false;
        QEventLoop loop;
        // The callback has to arrive while loop.exec() is running: a quit() before that has no
        // effect, and exec() would then wait on. Until it has run, finished and loop must stay
        // alive, as they are captured by reference.
        modGeneral::StartDatabaseCheck([&](bool ok) {
            finished = ok;
            loop.quit();
        });
        // Taken as soon as StartDatabaseCheck() returns, so this is the time the calling thread
        // was held up. The check's end is timed after the event loop.
        windowMs = std::min(windowMs, t.nsecsElapsed() / 1e6);
        loop.exec();
        wholeMs = t.nsecsElapsed() / 1e6;
        if (!finished) { std::fprintf(stderr, "start-up check failed\n"); return 1; }
    }
    modGeneral::g_dbLocal.close();
    // The ratio plays no part in the verdict here: the window thread is held to a fixed 5 ms,
    // whatever the whole check takes.
    rows.push_back({"start-up check: window thread / whole check", windowMs, wholeMs, "window <= 5 ms", windowMs <= 5});

    std::printf("\n%-45s %12s %12s %8s  %-20s %s\n", "measure", "layer ms", "other ms", "ratio", "target", "");
    for (const Row& r : rows) {
        // Rows whose target starts with "scan" show how many times faster the first figure is: 0.5
        // ms against 50 ms prints 100. The others show layer / raw, so 60 ms against 50 ms prints
        // 1.20. A scan that turns out faster than the index also falls back to layer / raw.
        const double ratio = r.raw / r.layer >= 1 && QString(r.target).startsWith("scan") ? r.raw / r.layer : r.layer / r.raw;
        std::printf("%-45s %12.3f %12.3f %8.2f  %-20s %s\n", r.what, r.layer, r.raw, ratio, r.target, benchkit::verdict(r.ok));
    }
    std::printf("(%d contacts, %d history rows; best of several runs; each update commits on its own)\n", kContacts, kHistory);
    benchkit::printLoad(loadBefore);
    // A missed target is printed, not an error: the bench fails only when it cannot run.
    return 0;
}
