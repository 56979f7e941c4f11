// Another program writing while this one opens its screens: how long its writes wait
// for the locks this program holds. The other program is a thread with a connection of
// its own, writing one small row at a time (each its own transaction) into a table of
// its own, over and over; for each write it notes how long it waited on a lock, beyond
// its own write. The real windows open offscreen in this process (start-up: the real
// program, started as bench_scale starts it). A row is the longest wait of any write
// during the openings and the moment after each (the window still open), against
// "<= 100 ms beyond its own write"; it ends "ok" or "MISSED". Exits non-zero only when
// it cannot run.
//
//   bench_waits [--size 100k|1m] [--runs N] [--regen] [--pause MS]
//
// --pause: the other program's pause between two writes (10 ms unless given).
//
// The database is a copy of bench_scale's (run bench_scale once first: it generates
// it), kept under <build>/bench-data/waits-<size>/, with a contact of 200,000 notes
// and 5,000 SMS of the last year and a project of 200,000 notes added in one
// transaction. Each screen is measured in a process of its own.
//
// The import row: 10,000 vCards imported (read, mapped, written in the import's batches,
// as File > Import Contacts does) into a copy of that database, made afresh for the part,
// while the other program writes; each import is counted whole.
#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "benchkit.h"
#include "consultants/frmConsultantEntry.h"
#include "contacts/lists/contactlistview.h"
#include "contacts/lists/frmNames.h"
#include "contacts/record/frmContEntry.h"
#include "foundation/largepages.h"
#include "foundation/locks.h"
#include "foundation/modGeneral.h"
#include "home/frmHome.h"
#include "imports/importedcontact.h"
#include "imports/officecontacts.h"
#include "projects/frmProjEntry.h"
#include "shell/VelkorApplication.h"
#include "shell/frmMain.h"
#include "shell/register.h"
#include "widgets/modListLayout.h"

using namespace modGeneral;
using benchkit::execRaw;

namespace {

using benchkit::kScaleGeneration;  // bench_scale's database, copied
const char* kGeneration = "waits-v2";
// The contact with a long history and SMS of the last year, the project with a long
// history (both added here), the consultant bench_scale links 10,000 contacts and
// 7,000 appointments to, and a plain contact whose record's switcher is used.
constexpr long kHeavyContact = 23;
constexpr long kHeavyProject = 20;
constexpr long kLinkedConsultant = 1;
constexpr long kPlainContact = 2;
constexpr int kHeavyNotes = 200000;
constexpr int kHeavySms = 5000;
// The clock of the program's session (as bench_scale's), and the last year before it.
const QDateTime kNow(QDate(2026, 3, 9), QTime(10, 30));

// The window stays open this long after it is ready, still counted: a lock held after
// the opening keeps the other program waiting too.
constexpr int kHoldMs = 300;
// The other program gives up a write after this long (and counts it as refused).
constexpr int kGiveUpMs = 15000;
// Its pause between two writes (--pause MS): a hold of this program's longer than that
// meets a write.
int g_pauseMs = 10;
// A screen that does not go quiet while the other program writes (a list placed anew at
// each change of the file) is taken as ready after this long, and said to be busy.
constexpr int kReadyCapMs = 5000;

struct Size {
    QString name;
    int contacts;
};

qint64 nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ---- the database -------------------------------------------------------------------

// The heavy contact's and project's rows, in one transaction.
void seed(const QString& file) {
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
        std::exit(1);
    }
    const QByteArray contact = QByteArray::number(kHeavyContact);
    const QByteArray project = QByteArray::number(kHeavyProject);
    const QByteArray now = kNow.toString("yyyy-MM-dd hh:mm:ss").toLatin1();
    auto seq = [](int n) {
        return "WITH RECURSIVE q(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM q WHERE i < " + QByteArray::number(n) + ") ";
    };
    execRaw(h, "PRAGMA synchronous = OFF");
    execRaw(h, "BEGIN");
    // Notes and calls spread over the last year, the latest first in time order.
    execRaw(h, seq(kHeavyNotes) + "INSERT INTO Attach (fkContID, fkProjID, NType, TextBody, Fav, Priv, DateStamp) "
                                  "SELECT " + contact + ", 0, CASE WHEN i % 3 = 0 THEN 'C' ELSE 'N' END, "
                                  "'Heavy history entry ' || i || ', about the account and the next visit.', "
                                  "i % 500 = 0, 0, datetime('" + now + "', '-' || (i * 157) || ' seconds') FROM q");
    execRaw(h, seq(kHeavySms) + "INSERT INTO SMSHistory (smstext, DateTimeSent, Status, Type, ContID) "
                                "SELECT 'Reminder ' || i || ': your appointment is tomorrow.', "
                                "datetime('" + now + "', '-' || (i * 6300) || ' seconds'), i % 20 <> 0, 1, " + contact +
                                " FROM q");
    execRaw(h, seq(kHeavyNotes) + "INSERT INTO Attach (fkContID, fkProjID, NType, TextBody, Fav, Priv, DateStamp) "
                                  "SELECT 0, " + project + ", 'N', 'Project entry ' || i || ', about the next stage.', "
                                  "0, 0, datetime('" + now + "', '-' || (i * 157) || ' seconds') FROM q");
    // The other program's own table.
    execRaw(h, "CREATE TABLE IF NOT EXISTS OtherProgramWrites (Id INTEGER PRIMARY KEY, At INTEGER, Note TEXT)");
    execRaw(h, "COMMIT");
    sqlite3_close(h);
}

// A copy of bench_scale's database with the heavy rows, made once and kept (the windows'
// writes stay out of bench_scale's own).
bool ensureDatabase(const Size& size, bool regen, QString* file) {
    const QString data = QCoreApplication::applicationDirPath() + "/bench-data/";
    const QString scale = data + "scale-" + size.name + "/Data/";
    if (!QFile::exists(scale + kScaleGeneration) || !QFile::exists(scale + "velkor.mdb")) {
        std::fprintf(stderr, "%svelkor.mdb is missing: run bench_scale --size %s once first (it generates it)\n",
                     qPrintable(scale), qPrintable(size.name));
        return false;
    }
    const QString folder = data + "waits-" + size.name + "/Data/";
    *file = folder + "velkor.mdb";
    // Made again when bench_scale has generated its database since.
    const QFileInfo made(folder + kGeneration);
    if (!regen && made.exists() && QFile::exists(*file) &&
        QFileInfo(scale + kScaleGeneration).lastModified() <= made.lastModified())
        return true;
    std::printf("Copying bench_scale's %s database and adding the heavy contact and project (once; kept in %s)...\n",
                qPrintable(size.name), qPrintable(folder));
    std::fflush(stdout);
    QElapsedTimer t;
    t.start();
    QDir().mkpath(folder);
    for (const QString& old : QDir(folder).entryList(QDir::Files)) QFile::remove(folder + old);
    if (!QFile::copy(scale + "velkor.mdb", *file)) {
        std::fprintf(stderr, "cannot copy %svelkor.mdb\n", qPrintable(scale));
        return false;
    }
    QFile::setPermissions(*file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    seed(*file);
    QFile marker(folder + kGeneration);
    if (!marker.open(QIODevice::WriteOnly)) return false;
    std::printf("done in %.1f s\n", t.elapsed() / 1000.0);
    return true;
}

// ---- the other program ----------------------------------------------------------------

// A thread with its own connection, writing a small row at a time until stopped. A write
// that meets a lock tries again every millisecond (SQLite's own busy timeout would sleep
// up to 100 ms between tries, and that sleep would be counted as the lock's), so its wait
// is the time from its first refusal to its last: the lock's, not its own write's. It
// writes without syncing the disk: its locks are the same, but held a fraction of a
// millisecond, so that it does not slow this program's reads (a synced write takes 15 ms
// and more on a busy disk, and at this pace would hold the file most of the time).
class OtherProgram {
public:
    struct Write {
        qint64 start = 0, end = 0;  // nowNs()
        double waitedMs = 0;
        bool refused = false;
    };

    explicit OtherProgram(const QString& file) {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "the other program cannot open %s\n", qPrintable(file));
            std::exit(2);
        }
        sqlite3_busy_handler(m_db, onBusy, this);
        execRaw(m_db, "PRAGMA synchronous = OFF");
        execRaw(m_db, "DELETE FROM OtherProgramWrites");
        m_thread = std::thread([this] { loop(); });
    }
    ~OtherProgram() {
        m_stop = true;
        m_thread.join();
        sqlite3_close(m_db);
    }
    // The writes so far.
    std::vector<Write> writes() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_log;
    }
    // Until a write begun after `t` has ended (or `timeoutMs` passed): every write begun
    // before it is then over.
    void waitForWriteAfter(qint64 t, int timeoutMs) const {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (!m_log.empty() && m_log.back().start > t) return;
            }
            QThread::msleep(1);
        }
    }
    // The median time of a write that met no lock.
    double ownWriteMs() const {
        std::vector<double> own;
        for (const Write& w : writes())
            if (w.waitedMs == 0 && !w.refused) own.push_back((w.end - w.start) / 1e6);
        if (own.empty()) return -1;
        std::sort(own.begin(), own.end());
        return own[own.size() / 2];
    }

private:
    static int onBusy(void* self, int) {
        auto* o = static_cast<OtherProgram*>(self);
        const qint64 now = nowNs();
        if (o->m_busyFirst < 0) o->m_busyFirst = now;
        if (now - o->m_writeStart > qint64(kGiveUpMs) * 1000000) return 0;
        ::usleep(1000);
        o->m_busyLast = nowNs();
        return 1;
    }
    void loop() {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, "INSERT INTO OtherProgramWrites (At, Note) VALUES (?, 'a small write')", -1, &st,
                               nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "the other program: %s\n", sqlite3_errmsg(m_db));
            std::exit(2);
        }
        while (!m_stop) {
            Write w;
            w.start = m_writeStart = nowNs();
            m_busyFirst = m_busyLast = -1;
            int rc;
            for (;;) {
                sqlite3_bind_int64(st, 1, w.start);
                rc = sqlite3_step(st);
                sqlite3_reset(st);
                // Refused without the busy handler (a lock SQLite will not wait for): the
                // same wait, tried again.
                const int primary = rc & 0xff;
                if ((primary == SQLITE_BUSY || primary == SQLITE_LOCKED) &&
                    nowNs() - w.start < qint64(kGiveUpMs) * 1000000) {
                    if (m_busyFirst < 0) m_busyFirst = nowNs();
                    ::usleep(1000);
                    m_busyLast = nowNs();
                    continue;
                }
                break;
            }
            w.end = nowNs();
            w.refused = rc != SQLITE_DONE;
            w.waitedMs = m_busyFirst < 0 ? 0 : (m_busyLast - m_busyFirst) / 1e6;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_log.push_back(w);
            }
            ::usleep(g_pauseMs * 1000);
        }
        sqlite3_finalize(st);
    }

    sqlite3* m_db = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<Write> m_log;
    // The write under way (the writing thread's own).
    qint64 m_writeStart = 0, m_busyFirst = -1, m_busyLast = -1;
};

// ---- one screen's openings ------------------------------------------------------------

// Prints "key value" lines for the parent.
void put(const QByteArray& key, double v) { std::printf("%s %.3f\n", key.constData(), v); }

// Ready (quiet for 60 ms), or after kReadyCapMs while events keep coming (a screen that
// never goes quiet while the other program writes); *busy tells that. Returns when, on
// `clock`, the last turn that did work ended.
double readyWithin(const QElapsedTimer& clock, bool* busy = nullptr) { return untilReady(clock, 60, kReadyCapMs, busy); }
double readyWithin() {
    QElapsedTimer clock;
    clock.start();
    return readyWithin(clock);
}

// The event loop runs for `ms`.
void stayOpen(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// What the other program met during one opening (and the moment after it).
struct Opening {
    double readyMs = 0;
    bool busy = false;  // not quiet within kReadyCapMs
    double longestWait = 0;
    int writes = 0, refused = 0;
};

Opening met(const OtherProgram& other, qint64 from, qint64 to, double readyMs, bool busy = false) {
    Opening o;
    o.readyMs = readyMs;
    o.busy = busy;
    for (const OtherProgram::Write& w : other.writes()) {
        if (w.start >= to || w.end <= from) continue;
        ++o.writes;
        if (w.refused) ++o.refused;
        o.longestWait = std::max(o.longestWait, w.refused ? kGiveUpMs : w.waitedMs);
    }
    return o;
}

// Prints the part's figures: the best opening, the longest wait of all and the median of
// the openings' longest, the writes met and refused, and the other program's own write.
void report(const QByteArray& key, const std::vector<Opening>& runs, const OtherProgram& other) {
    double best = 1e18, longest = 0;
    int writes = 0, refused = 0, busy = 0;
    std::vector<double> each;
    benchkit::Runs ready;
    for (const Opening& o : runs) {
        best = std::min(best, o.readyMs);
        ready.add(o.readyMs);
        busy += o.busy ? 1 : 0;
        longest = std::max(longest, o.longestWait);
        writes += o.writes;
        refused += o.refused;
        each.push_back(o.longestWait);
    }
    std::sort(each.begin(), each.end());
    put(key + ".ready", best);
    put(key + ".readymedian", ready.median());
    put(key + ".wait", longest);
    put(key + ".median", each.empty() ? -1 : each[each.size() / 2]);
    put(key + ".writes", writes);
    put(key + ".refused", refused);
    put(key + ".busy", busy);
    put(key + ".own", other.ownWriteMs());
}

// Openings of a screen while the other program writes: the first warms (its time to ready
// is given apart: it is the one the user meets), then `runs` are counted, each from `act` to ready and kHoldMs after, the screen still
// open. `prepare` and `cleanup` run outside the counted time, everything they caused
// over before the next step.
void measure(const QByteArray& key, OtherProgram& other, int runs, const std::function<void()>& prepare,
             const std::function<void()>& act, const std::function<void()>& cleanup) {
    std::vector<Opening> counted;
    for (int i = 0; i < runs + 1; ++i) {
        prepare();
        readyWithin();
        other.waitForWriteAfter(nowNs(), kGiveUpMs);
        const qint64 from = nowNs();
        QElapsedTimer clock;
        clock.start();
        act();
        bool busy = false;
        const double ready = readyWithin(clock, &busy);
        stayOpen(kHoldMs);
        const qint64 to = nowNs();
        cleanup();
        readyWithin();
        other.waitForWriteAfter(nowNs(), kGiveUpMs + 1000);
        if (i > 0) counted.push_back(met(other, from, to, ready, busy));
        else put(key + ".first", busy ? -1 : ready);  // what the user meets: the one that pays
    }
    report(key, counted, other);
}

// The main window as start-up leaves it, the home page open in it (as bench_scale's).
std::unique_ptr<frmMain> shownMain() {
    auto main = std::make_unique<frmMain>();
    main->resize(1280, 860);
    main->show();
    frmHome::open();
    readyWithin();
    return main;
}

template <typename Window>
void recordPart(const QByteArray& key, OtherProgram& other, int runs, long id) {
    Window* w = nullptr;
    measure(key, other, runs, [] {}, [&] { w = Window::ShowRecord(id); }, [&] {
        if (!w) {
            std::fprintf(stderr, "%s: record %ld did not open\n", key.constData(), id);
            std::exit(2);
        }
        w->close();
        delete w;
        w = nullptr;
    });
}

// ---- the import ------------------------------------------------------------------------

constexpr int kImportCards = 10000;

// Cards of the three versions in turn, with accents, phones, e-mails and addresses.
bool writeCards(const QString& path, int n) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    for (int i = 1; i <= n; ++i) {
        const QByteArray k = QByteArray::number(i);
        QByteArray c;
        switch (i % 3) {
        case 0:
            c = "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:L=C3=A9vesque" + k +
                ";Am=C3=A9lie;;Dr;\r\nTEL;CELL:+61 412 " + k + "\r\nTEL;HOME:02 9876 " + k + "\r\nEMAIL;HOME:a" + k +
                "@example.com\r\nADR;HOME:;;" + k + " Rue Sainte;Montreal;QC;H2X;Canada\r\nEND:VCARD\r\n";
            break;
        case 1:
            c = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:O'Brien" + k + ";Siobhan;Marie;Prof;PhD\r\nFN:Siobhan O'Brien\r\n"
                "ORG:Trinity\\, Ltd\r\nTITLE:Head of Research\r\nEMAIL;type=WORK;type=pref:s" + k +
                "@trinity.example\r\nTEL;type=WORK:+353 1 " + k +
                "\r\nADR;type=WORK;type=pref:;;College Green;Dublin;;D02;Ireland\r\nEND:VCARD\r\n";
            break;
        default:
            c = "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Zo\xc3\xab" + k + ";Bj\xc3\xb6rk;;;\r\nFN:Bjork\r\n"
                "TEL;VALUE=uri;TYPE=cell;PREF=1:tel:+61-400-" + k + "\r\nADR;TYPE=home:;;42 Wallaby Way;Sydney;"
                "NSW;2000;Australia\r\nEND:VCARD\r\n";
            break;
        }
        if (f.write(c) != c.size()) return false;
    }
    return true;
}

// The folder's cards imported as the window imports them; the number stored.
long importCards(const QString& folder) {
    auto store = officecontacts::OpenVCardFolder(folder);
    if (!store) return -1;
    const int n = store->itemCount(1);
    ImportedContact c;
    modImportContact::ImportBatch batch;
    for (int i = 1; i <= n; ++i) {
        c.clearall_Contact_Fields();
        modImportContact::FillFromOfficeItem(c, store->item(1, i));
        modImportContact::WriteImportedContact(c, true, "frmImportContacts", &batch);
    }
    batch.commit();
    return batch.stored();
}

int partImport(const QString& dbFile, int runs) {
    const QString folder = QFileInfo(QFileInfo(dbFile).absolutePath()).absolutePath() + "/import";
    const QString cards = folder + "/cards";
    const QString copy = folder + "/Data/velkor.mdb";
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(cards) || !QDir().mkpath(folder + "/Data") || !writeCards(cards + "/all.vcf", kImportCards) ||
        !QFile::copy(dbFile, copy)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(folder));
        return 1;
    }
    {
        // The other program's own table (the copy may be bench_scale's database itself).
        sqlite3* h = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(copy).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(copy));
            return 1;
        }
        execRaw(h, "CREATE TABLE IF NOT EXISTS OtherProgramWrites (Id INTEGER PRIMARY KEY, At INTEGER, Note TEXT)");
        sqlite3_close(h);
    }
    long stored = 0;
    {
        benchkit::Session session(copy, kNow);
        session.env().breachFails = false;
        OtherProgram other(copy);
        std::vector<Opening> counted;
        for (int i = 0; i < runs; ++i) {
            other.waitForWriteAfter(nowNs(), kGiveUpMs);
            const qint64 from = nowNs();
            QElapsedTimer clock;
            clock.start();
            const long n = importCards(cards);
            const double ms = clock.nsecsElapsed() / 1e6;
            const qint64 to = nowNs();
            if (n != kImportCards) {
                std::fprintf(stderr, "the import stored %ld of %d cards\n", n, kImportCards);
                return 1;
            }
            stored += n;
            other.waitForWriteAfter(nowNs(), kGiveUpMs + 1000);
            counted.push_back(met(other, from, to, ms));
        }
        report("import", counted, other);
        put("import.breaches", session.env().breaches.size());
    }
    QDir(folder).removeRecursively();
    std::fflush(stdout);
    return stored == qint64(runs) * kImportCards ? 0 : 1;
}

void sendKey(QWidget* to, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::ShiftModifier, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::ShiftModifier, text);
    QApplication::sendEvent(to, &release);
}

int runPart(const QString& part, const QString& dbFile, int runs) {
    benchkit::Session session(dbFile, kNow);
    // What the program asked for inside a piece of work is counted here, not failed.
    session.env().breachFails = false;
    g_blnAltColors = true;
    g_varApptDaysBack = 30;
    const QByteArray key = part.toUtf8();
    OtherProgram other(dbFile);
    if (part == "home") {
        frmHome* h = nullptr;
        measure(key, other, runs, [] {}, [&] { h = frmHome::open(); }, [&] {
            delete h;
            h = nullptr;
        });
    } else if (part == "list") {
        const std::unique_ptr<frmMain> main = shownMain();
        frmNames* w = nullptr;
        measure(key, other, runs, [] {}, [&] {
            w = new frmNames();
            modListLayout::ShowListScreen(w);
            w->Form_Load();
        }, [&] {
            delete w;
            w = nullptr;
        });
    } else if (part == "typed") {
        // A letter typed into the open contact list, its first row chosen: the list goes to
        // the first name with that letter, far down.
        const std::unique_ptr<frmMain> main = shownMain();
        auto* w = new frmNames();
        modListLayout::ShowListScreen(w);
        w->Form_Load();
        readyWithin();
        measure(key, other, runs, [&] {
            w->lvResult->setFocus();
            w->lvResult->selectRow(0);
            // The keyboard's interval passes: the letter is a search of its own.
            stayOpen(QApplication::keyboardInputInterval() + 50);
        }, [&] { sendKey(w->lvResult, Qt::Key_U, "U"); }, [] {});
        put("typed.found", w->lvResult->cell(w->lvResult->currentRow(), 0).startsWith('U') ? 1 : 0);
        delete w;
    } else if (part == "contact") {
        recordPart<frmContEntry>(key, other, runs, kHeavyContact);
    } else if (part == "project") {
        recordPart<frmProjEntry>(key, other, runs, kHeavyProject);
    } else if (part == "consultant") {
        recordPart<frmConsultantEntry>(key, other, runs, kLinkedConsultant);
    } else if (part == "switcher") {
        // Each time in a record just opened, so that its switcher is used for the first time.
        frmContEntry* f = nullptr;
        measure(key, other, runs, [&] { f = frmContEntry::ShowRecord(kPlainContact); },
                [&] { f->cboContList->showPopup(); }, [&] {
                    f->cboContList->hidePopup();
                    f->close();
                    delete f;
                    f = nullptr;
                });
    } else {
        return 2;
    }
    put(key + ".breaches", session.env().breaches.size());
    for (const QString& text : session.env().boxTexts())
        std::fprintf(stderr, "%s: a box was shown: %s\n", key.constData(), qPrintable(text.left(200)));
    std::fflush(stdout);
    return 0;
}

// ---- start-up: the real program, started as bench_scale starts it ----------------------

// The program in `folder`, linked there so that it opens that folder's database.
QString linkProgram(const QString& folder) {
    const QString program = QCoreApplication::applicationDirPath() + "/program/velkor";
    const QString exe = folder + "/velkor";
    QFile::remove(exe);
    if (::link(QFile::encodeName(program).constData(), QFile::encodeName(exe).constData()) != 0 &&
        !QFile::copy(program, exe))
        return {};
    return exe;
}

QProcessEnvironment programEnvironment(const QString& folder) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", folder + "/config");
    env.insert("XDG_RUNTIME_DIR", folder + "/runtime");
    QDir().mkpath(folder + "/config");
    QDir().mkpath(folder + "/runtime");
    QFile::setPermissions(folder + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return env;
}

// The program started with "--startup-time" (it quits once ready): from its start to its
// exit, the first run warming the file cache.
int partStartUp(const QString& dbFile, int runs) {
    const QString folder = QFileInfo(QFileInfo(dbFile).absolutePath()).absolutePath();
    const QString exe = linkProgram(folder);
    if (exe.isEmpty()) {
        std::fprintf(stderr, "cannot place the program in %s (build the velkor target)\n", qPrintable(folder));
        return 1;
    }
    const QProcessEnvironment env = programEnvironment(folder);
    OtherProgram other(dbFile);
    std::vector<Opening> counted;
    for (int i = 0; i < runs + 1; ++i) {
        other.waitForWriteAfter(nowNs(), kGiveUpMs);
        QProcess p;
        p.setProcessEnvironment(env);
        const qint64 from = nowNs();
        QElapsedTimer clock;
        clock.start();
        p.start(exe, {"--startup-time"});
        QByteArray out;
        double ready = -1;
        while (ready < 0 && p.waitForReadyRead(60000)) {
            out += p.readAllStandardOutput();
            if (out.contains("ready after")) ready = clock.nsecsElapsed() / 1e6;
        }
        if (!p.waitForFinished(60000)) p.kill();
        const qint64 to = nowNs();
        if (ready < 0) {
            std::fprintf(stderr, "the program did not report ready:\n%s\n%s\n", out.constData(),
                         p.readAllStandardError().constData());
            QFile::remove(exe);
            return 1;
        }
        other.waitForWriteAfter(nowNs(), kGiveUpMs + 1000);
        if (i > 0) counted.push_back(met(other, from, to, ready));
        else put("startup.first", ready);
    }
    QFile::remove(exe);
    report("startup", counted, other);
    std::fflush(stdout);
    return 0;
}

// ---- the parent -----------------------------------------------------------------------

QMap<QString, double> g_figures;

bool runChild(const QString& part, const QStringList& baseArgs) {
    std::printf("  %s...\n", qPrintable(part));
    std::fflush(stdout);
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), baseArgs + QStringList{"--part", part});
    if (!p.waitForFinished(900000) || p.exitCode() != 0) {
        std::fprintf(stderr, "part %s failed (exit %d)\n", qPrintable(part), p.exitCode());
        return false;
    }
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> kv = line.split(' ');
        if (kv.size() == 2) g_figures[QString::fromUtf8(kv[0])] = kv[1].toDouble();
    }
    std::printf("    longest wait %.1f ms, ready %.1f ms, %.0f writes\n", g_figures.value(part + ".wait", -1),
                g_figures.value(part + ".ready", -1), g_figures.value(part + ".writes", -1));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The allocator as the program has it once started.
    largepages::keepFreedBlocksWhileStarting();
    largepages::giveBackAfterStartUp();
    shell::registerAll();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    VelkorApplication::setUpPainting();
    QApplication::setCursorFlashTime(0);  // a blinking cursor would be work that never ends
    const benchkit::Args args;
    const QString sizeArg = args.value("--size", "100k").toLower();
    Size size{"100k", 100000};
    if (sizeArg == "1m" || sizeArg == "1000000") size = {"1m", 1000000};
    else if (sizeArg != "100k" && sizeArg != "100000") {
        std::fprintf(stderr, "--size is 100k or 1m\n");
        return 2;
    }
    const int runs = args.runs(3);
    g_pauseMs = std::max(0, args.value("--pause", QString::number(g_pauseMs)).toInt());
    const QString dbFile = QCoreApplication::applicationDirPath() + "/bench-data/waits-" + size.name + "/Data/velkor.mdb";
    if (args.value("--part") == "startup") return partStartUp(dbFile, runs);
    if (args.value("--part") == "import") return partImport(dbFile, runs);
    if (args.has("--part")) return runPart(args.value("--part"), dbFile, runs);

    QString file;
    if (!ensureDatabase(size, args.regen(), &file)) return 1;
    const QString loadBefore = benchkit::loadAverage();
    const QStringList childArgs = {"--size", size.name, "--runs", QString::number(runs), "--pause",
                                   QString::number(g_pauseMs)};
    const char* parts[] = {"startup", "home", "list", "typed", "contact", "project", "consultant", "switcher", "import"};
    std::printf("Measuring (%d openings of each, the first not counted)...\n", runs + 1);
    for (const char* part : parts)
        if (!runChild(part, childArgs)) return 1;
    const QString loadAfter = benchkit::loadAverage();

    std::printf("\nAnother program's longest wait for a write while Velkor opens its screens: %d contacts, "
                "%.0f MB database; a write every %d ms; %d openings of each; load average %s before, %s after "
                "(8 cores shared)\n\n",
                size.contacts, QFileInfo(dbFile).size() / 1048576.0, g_pauseMs, runs, qPrintable(loadBefore),
                qPrintable(loadAfter));
    std::printf("%-52s %10s %10s %12s %7s %12s %10s  %-26s %s\n", "opening", "first", "ready", "ready median", "writes",
                "longest wait", "median", "target", "");
    auto F = [](const QString& k) { return g_figures.value(k, -1); };
    const struct {
        const char* key;
        const char* what;
    } rows[] = {{"startup", "start-up (the real program), exec to ready and exit"},
                {"home", "home page open"},
                {"list", "contact list open (\"Default\")"},
                {"typed", "a letter typed in the contact list"},
                {"contact", "contact, 200,000 notes + 5,000 SMS of the year"},
                {"project", "project, 200,000 notes"},
                {"consultant", "consultant, 10,000 linked + 7,000 appts"},
                {"switcher", "contact record's switcher, first use"},
                {"import", "an import of 10,000 vCards (ready: the import)"}};
    for (const auto& r : rows) {
        const QByteArray k = r.key;
        const double wait = F(k + ".wait");
        const QString refused = F(k + ".refused") > 0 ? QString(" (%1 refused)").arg(F(k + ".refused")) : QString();
        // Not quiet within the cap in every opening: the best is the cap, not a time to ready.
        const QString ready = F(k + ".busy") >= runs ? QString("busy %1 s").arg(kReadyCapMs / 1000)
                                                     : QString::number(F(k + ".ready"), 'f', 1) + " ms";
        const QString first = F(k + ".first") < 0 ? QString("busy") : QString::number(F(k + ".first"), 'f', 1) + " ms";
        const QString readyMedian = F(k + ".busy") >= runs ? QString("busy")
                                                           : QString::number(F(k + ".readymedian"), 'f', 1) + " ms";
        std::printf("%-52s %10s %10s %12s %7.0f %12s %10s  %-26s %s%s\n", r.what, qPrintable(first), qPrintable(ready),
                    qPrintable(readyMedian), F(k + ".writes"),
                    qPrintable(QString::number(wait, 'f', 1) + " ms"),
                    qPrintable(QString::number(F(k + ".median"), 'f', 1) + " ms"), "<= 100 ms beyond its write",
                    benchkit::verdict(wait >= 0 && wait <= 100), qPrintable(refused));
    }
    double breaches = 0;
    for (const auto& r : rows) breaches += std::max(0.0, F(QByteArray(r.key) + ".breaches"));
    std::printf("\n(first: the first opening of the run, to ready, the one the user meets (the file cached). "
                "ready: the best opening, to ready, while the other program writes; ready median: the median opening. writes: the other program's "
                "writes during the counted openings and the %d ms after each, the screen still open. longest wait: the "
                "longest any of them waited on a lock, beyond its own write; median: the median of the openings' "
                "longest. busy: not quiet within %d s in any opening. Its own write, meeting no lock: %.1f ms (median). "
                "The typed letter found a \"U\" name: %s. Asked for inside a piece of work: %.0f.)\n",
                kHoldMs, kReadyCapMs / 1000, F("home.own"), F("typed.found") > 0 ? "yes" : "NO", breaches);
    benchkit::printLoad(loadBefore);
    return 0;
}
