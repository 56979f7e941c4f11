#pragma once
// Checks of the database file in use: at start-up, that it is this program's database
// and whether it can be written; once the home page shows, every page of it, off the
// window thread; and whenever SQLite finds it damaged later on.
#include <QDateTime>
#include <QString>
#include <QObject>
#include <functional>

class QWidget;

namespace modGeneral {

// Right after OpenLocalDB (at start-up as part of OpenDatabaseAtStartup). A file without
// this program's tables is closed untouched and the user told (false: start-up goes no
// further). A write-protected file, or one in a write-protected folder, is opened for
// reading only and the user is told that changes cannot be saved.
bool CheckOpenedDatabase();

// Start-up's opening of the database: OpenLocalDB, then CheckOpenedDatabase, except that
// while another program holds the file its in-use error is logged and shown once for
// each try, with Retry and Cancel. Retry tries again; nothing goes on without the file.
enum class StartupDatabase {
    Continue,  // on to the schema upgrade (or OpenLocalDB has said why there is no database)
    Stop,      // another program's file, closed untouched: start-up goes no further
    Cancelled  // the user gave up on a file another program holds
};
StartupDatabase OpenDatabaseAtStartup();

// Reads every page of the open database on a second, read-only connection off the
// window thread, in short slices, each a read of its own bounded by time and bytes, so
// another program can write between them: first the whole file page by page as SQLite's
// quick_check does (each b-tree and overflow chain whole, the free list, every page named
// once and none left out), then every row of each table. A reading of the whole file the
// file changed under has what it found read again in one slice before it counts, and is
// read again (a few times at most) for what only an unchanged reading can tell. The
// counts the file keeps (NamedRows) are compared with the rows read and a wrong one set
// right in one short write, when no program wrote the table meanwhile; logged.
// A file in WAL mode has its pages checked by SQLite's quick_check instead, in one read
// (a WAL reader keeps no writer waiting).
// The program's own save waiting for a slice stops it; the slice is read again after.
// Damage is only what SQLite calls damage: then every window but the main one and the
// database close and the user is told. A file the check could not read now (another
// program holding it, a read that failed, another program's hot journal) is logged and
// checked again some minutes later by the clock, nothing said. `done` runs on the window
// thread with the outcome (false also when not checked), for the later check too.
void StartDatabaseCheck(std::function<void(bool ok)> done = {});
// The same once start-up is over: `afterMs` after the main window's first paint (its
// lists counted by then), unless the window has gone. The check runs behind the user's
// work for the processor and the disk.
void StartDatabaseCheckAfterStartUp(QWidget* window, int afterMs = 1000);
// Waits for a check under way, stopping it first when `stop` (the program is ending).
void FinishDatabaseCheck(bool stop);

// Holds the check where it reads, until called again with None: inside its next slice
// (the file held for reading) or between two slices (nothing held). Held, it still stops
// when asked and still gives way to the program's own save. Lets a test act at a known
// point of the check whatever the machine's speed.
enum class CheckHold { None, InSlice, BetweenSlices };
void HoldDatabaseCheck(CheckHold at);
// Whether the check waits at the point HoldDatabaseCheck named, now.
bool DatabaseCheckHeld();
// The slices the last check read (it given way to a save: that slice twice).
int DatabaseCheckSlices();
// The most bytes one slice of the last check read (pages, and values of rows).
qint64 DatabaseCheckMostRead();
// The bytes all slices of the last check read (slices read again included).
qint64 DatabaseCheckBytes();
// When a check that could not read the file runs again (by the clock); invalid: none due.
QDateTime DatabaseCheckDue();
// The table whose rows the check reads, when a slice of them has been read and more are
// to come; empty otherwise.
QString DatabaseCheckReading();

// Every later "damaged" or "not a database" error of the database in use brings the
// same message as the check, once per opening.
void WatchForDamage();
// Tells the user that the database file is damaged and how to restore the last backup;
// once per opening of the database (ResetDamageReport starts over).
void ReportDamagedDatabase(const QString& path);
void ResetDamageReport();
QString DamagedDatabaseText(const QString& path);

}  // namespace modGeneral
