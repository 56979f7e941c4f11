// The contact record and the name search against the raw queries they need,
// on a generated database of 100,000 contacts.
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTreeWidget>
#include <cstdio>
#include <functional>

#include "contacts/lists/frmNameSrchResult.h"
#include "contacts/record/frmContEntry.h"
#include "foundation/modGeneral.h"
#include "benchkit.h"
#include "testenv.h"

namespace {
using benchkit::best;
using benchkit::execRaw;

const int kContacts = 100000;

// Shown names "Name000123, First123": a prefix of eight characters matches 100 contacts.
void generate(const QString& path) {
    // The file and its tables have to exist before the inserts below are prepared.
    TestEnv::makeDatabase(path, TestEnv::Db::Current);
    dao::Database db = dao::Database::open(path);
    sqlite3* h = db.handle();
    execRaw(h, "BEGIN");
    // Each statement is prepared once and reused for all contacts, which saves compiling the same
    // SQL 600,000 times.
    sqlite3_stmt *c, *p, *e, *a;
    sqlite3_prepare_v2(h, "INSERT INTO Contacts (ContID, CTYPE, FName, LName, FullName, ShownName, Setting, JobTitle) "
                          "VALUES (?,'I',?,?,?,?,'Default','Engineer')", -1, &c, nullptr);
    sqlite3_prepare_v2(h, "INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (?,?,?)", -1, &p, nullptr);
    sqlite3_prepare_v2(h, "INSERT INTO CEMail (fkContID, fkLookup, Email) VALUES (?,'Personal',?)", -1, &e, nullptr);
    sqlite3_prepare_v2(h, "INSERT INTO CAddress (fkContID, fkLookup, Street, City, State, Zip, Country) "
                          "VALUES (?,'Home',?,'Springfield','NSW','2000','Australia')", -1, &a, nullptr);
    for (int i = 1; i <= kContacts; ++i) {
        // Padding to six digits gives all names the same length, so the prefix "Name0123" leaves
        // two digits free and matches Name012300 to Name012399, exactly 100 contacts. The check in
        // main depends on this.
        const QByteArray ln = "Name" + QByteArray::number(i).rightJustified(6, '0');
        const QByteArray fn = "First" + QByteArray::number(i);
        const QByteArray full = fn + " " + ln, shown = ln + ", " + fn;
        sqlite3_bind_int(c, 1, i);
        // SQLITE_TRANSIENT makes SQLite copy the text. The binding outlasts the reset, while the
        // byte arrays are destroyed at the end of each pass.
        sqlite3_bind_text(c, 2, fn.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(c, 3, ln.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(c, 4, full.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(c, 5, shown.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(c);
        // A statement that has been stepped must be reset before new values can be bound; without
        // it the next binds would fail.
        sqlite3_reset(c);
        for (const char* kind : {"Home", "Mobile", "Work"}) {
            const QByteArray num = "0" + QByteArray::number(400000000 + i);
            sqlite3_bind_int(p, 1, i);
            // A string literal lives as long as the program, so SQLite may keep the pointer
            // instead of a copy.
            sqlite3_bind_text(p, 2, kind, -1, SQLITE_STATIC);
            sqlite3_bind_text(p, 3, num.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(p);
            sqlite3_reset(p);
        }
        const QByteArray mail = fn.toLower() + "@example.com";
        sqlite3_bind_int(e, 1, i);
        sqlite3_bind_text(e, 2, mail.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(e);
        sqlite3_reset(e);
        const QByteArray street = QByteArray::number(i) + " High Street";
        sqlite3_bind_int(a, 1, i);
        sqlite3_bind_text(a, 2, street.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(a);
        sqlite3_reset(a);
    }
    // Open statements would keep the connection from closing, so they are finalized before
    // db.close().
    for (sqlite3_stmt* s : {c, p, e, a}) sqlite3_finalize(s);
    execRaw(h, "COMMIT");
    // Gives the planner row statistics, which are stored in the file and so also serve later runs
    // that reuse it.
    execRaw(h, "ANALYZE");
    db.close();
}

// Runs a query with one bound value and reads every column of every row as text.
int rawRows(sqlite3* h, const char* sql, const QVariantList& params) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    // The list counts from 0 and SQLite's parameters from 1. Strings are bound as text and
    // anything else as a 64-bit integer, so a fraction would be lost here.
    for (int i = 0; i < params.size(); ++i) {
        if (params[i].typeId() == QMetaType::QString) {
            const QByteArray b = params[i].toString().toUtf8();
            sqlite3_bind_text(st, i + 1, b.constData(), b.size(), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(st, i + 1, params[i].toLongLong());
        }
    }
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        // The text is also decoded into a QString, because the window has to do that too; a bare
        // step would make the raw side look cheaper than any use of the data can be.
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            (void)QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
        ++n;
    }
    sqlite3_finalize(st);
    return n;
}
}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is constructed, when Qt chooses its platform plugin. It replaces a
    // value from the environment, so the windows here do not appear on a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString dir = QDir::currentPath() + "/bench-data";
    QDir().mkpath(dir);
    const QString path = dir + "/contacts.mdb";
    // Existence is the whole test: after a change to generate() the old file must be deleted by
    // hand for the change to take effect.
    if (!QFile::exists(path)) {
        std::printf("Generating %d contacts with phones, e-mails and addresses...\n", kContacts);
        std::fflush(stdout);
        generate(path);
    }
    TestEnv env(TestEnv::Db::None);
    modGeneral::g_dbLocal = dao::Database::open(path);
    // The raw queries use the connection the windows read through, so both sides work with the
    // same page cache.
    sqlite3* h = modGeneral::g_dbLocal.handle();
    bool allOk = true;
    std::printf("\n%-52s %10s %10s %7s  %s\n", "measure", "window ms", "raw ms", "ratio", "target ratio <= 2");

    // 1. Opening a contact record: every loader, against the same queries run raw.
    int k = 0;
    // 7919 shares no factor with 100,000, so the ids jump about and none repeats until all have
    // been used: 1, 7920, 15839 and so on. The raw runs go on with the same k and so read other
    // contacts than the window runs did.
    const double open = best(7, [&] {
        // The window is told which contact to show through this global, so it must be set before
        // ShowRecord().
        modGeneral::g_lngContactID = 1 + (k++ * 7919) % kContacts;
        frmContEntry* f = frmContEntry::ShowRecord();
        // Closing and deleting belong to the timed part; each run thus builds a new window instead
        // of showing an old one again.
        f->close();
        delete f;
    });
    const double openRaw = best(7, [&] {
        const qlonglong id = 1 + (k++ * 7919) % kContacts;
        rawRows(h, "SELECT * FROM Contacts WHERE ContID = ?", {id});
        // The heavy one of the set: generate() gives all contacts the setting 'Default', so this
        // reads and sorts 100,000 rows, while the queries by id touch a handful.
        rawRows(h, "SELECT ContID, Setting, ShownName FROM Contacts WHERE Setting = 'Default' ORDER BY ShownName COLLATE NOCASE", {});
        rawRows(h, "SELECT fkContID, fkLookup, Street, City, State, Zip, Country FROM CAddress WHERE fkContID = ?", {id});
        rawRows(h, "SELECT fkContID, fkLookup, PhoneNum FROM CPhone WHERE fkContID = ?", {id});
        rawRows(h, "SELECT fkContID, fkLookup, Email FROM CEMail WHERE fkContID = ?", {id});
        rawRows(h, "SELECT RefNum, fkContID, fkUserFld, Value FROM CUFldValues WHERE fkContID = ? ORDER BY fkUserFld", {id});
        rawRows(h, "SELECT ItemID, Description FROM Lookup WHERE ItemID = 'TITLE' ORDER BY Description", {});
        rawRows(h, "SELECT RefNum, fkContID, Comments FROM CComments WHERE fkContID = ?", {id});
    });
    const bool openOk = open / openRaw <= 2;
    std::printf("%-52s %10.2f %10.2f %7.2f  %s\n", "open a contact record (all loaders)", open, openRaw, open / openRaw,
                openOk ? "ok" : "MISSED");

    // 2. The name search with one hundred matches.
    int hits = 0;
    const double search = best(7, [&] {
        modGeneral::g_strNameSearchSQL = "Name0123";
        frmNameSrchResult* w = frmNameSrchResult::ShowResults();
        // The count must be taken before the window is deleted, as the list goes with it.
        hits = w->lvResult->topLevelItemCount();
        w->close();
        delete w;
    });
    int rawHits = 0;
    // The raw queries: the matches, and their Home phones, Personal e-mails and Home addresses.
    const double searchRaw = best(7, [&] {
        // The prefix search written as a range: raising the last character from 3 to 4 gives the
        // first name past the matches, so an index on ShownName can serve it without LIKE. The
        // values are literals because the text is spliced into the three queries below, which bind
        // nothing.
        const char* m = "SELECT ContID FROM Contacts WHERE ShownName >= 'Name0123' AND ShownName < 'Name0124'";
        rawHits = rawRows(h, "SELECT ContID, ShownName, JobTitle FROM Contacts WHERE ShownName >= ? AND ShownName < ?",
                          {QString("Name0123"), QString("Name0124")});
        rawRows(h, QByteArray("SELECT fkContID, PhoneNum FROM CPhone WHERE fkLookup = 'Home' AND fkContID IN (") + m + ")", {});
        rawRows(h, QByteArray("SELECT fkContID, Email FROM CEMail WHERE fkLookup = 'Personal' AND fkContID IN (") + m + ")", {});
        rawRows(h, QByteArray("SELECT fkContID, Street, City, State, Zip FROM CAddress WHERE fkLookup = 'Home' AND fkContID IN (") + m + ")", {});
    });
    // The same four lookups through the record-set layer but without a window. The gap between
    // this figure and the window's is the cost of building and filling the list.
    const double layerQ = best(7, [&] {
        const QVariantList t = {QString("Name0123*")};
        const QString m = "SELECT ContID FROM Contacts WHERE ShownName LIKE ?";
        // Each query contains exactly one placeholder, its own or the one inside m, so the same
        // one-value list fits all four.
        for (const QString& q : {QString("SELECT ContID, ShownName, JobTitle FROM Contacts WHERE ShownName LIKE ?"),
                                 "SELECT fkContID, PhoneNum FROM CPhone WHERE fkLookup = 'Home' AND fkContID IN (" + m + ") ORDER BY RefNum",
                                 "SELECT fkContID, Email FROM CEMail WHERE fkLookup = 'Personal' AND fkContID IN (" + m + ") ORDER BY RefNum",
                                 "SELECT fkContID, Street, City, State, Zip FROM CAddress WHERE fkLookup = 'Home' AND fkContID IN (" + m + ") ORDER BY RefNum"}) {
            dao::Recordset rs = modGeneral::g_dbLocal.openRecordset(q, t);
            const QStringList names = rs.fieldNames();
            for (; !rs.eof(); rs.moveNext())
                for (const QString& f : names) (void)rs.text(f);
        }
    });
    
    // Both counts must be 100, or the two timings would compare different work; the bench then
    // stops with exit code 1.
    if (rawHits != 100 || hits != 100) { std::fprintf(stderr, "search found %d rows\n", rawHits); return 1; }
    const bool searchOk = search / searchRaw <= 2;
    std::printf("%-52s %10.2f %10.2f %7.2f  %s\n", "name search, 100 matches (window / raw)", search, searchRaw,
                search / searchRaw, searchOk ? "ok" : "MISSED");
    std::printf("%-52s %10.2f %10.2f %7.2f  %s\n", "  of which its four queries through the record-set layer", layerQ,
                searchRaw, layerQ / searchRaw, "(reported)");
    // The record-set figure is reported without a target and does not count here. A miss prints a
    // message and leaves the exit code at 0.
    allOk = openOk && searchOk;
    std::printf("(%d contacts; best of 7 runs; the window figures include making and showing the window)\n", kContacts);
    if (!allOk) std::printf("A target was missed: see the rows marked MISSED.\n");
    modGeneral::g_dbLocal.close();
    return 0;
}
