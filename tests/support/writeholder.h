#pragma once
// Another program in the middle of a write to the database file: a connection of its
// own has begun a transaction and added a user, not yet committed. It ends the write
// later, at once or from a thread of its own while the program under test waits for
// it; or it is a separate process (the sqlite3 tool) that is killed mid-write.
#include <signal.h>
#include <sqlite3.h>

#include <QFile>
#include <QProcess>
#include <QString>
#include <chrono>
#include <thread>

// Adds a user on another program's connection; false when it failed.
inline bool addUser(sqlite3* db, const QString& name) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO Security (UserName, [Password]) VALUES (?, 'x')", -1, &st, nullptr) !=
        SQLITE_OK)
        return false;
    const QByteArray u = name.toUtf8();
    sqlite3_bind_text(st, 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    const bool ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    return ok;
}

class WriteHolder {
public:
    enum class End { Commit, Close };

    // Begins the write: the user `name` added to Security, uncommitted.
    WriteHolder(const QString& path, const QString& name) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return;
        sqlite3_busy_timeout(m_db, 10000);
        m_held = exec("BEGIN IMMEDIATE") && insert(name);
    }
    ~WriteHolder() {
        join();
        if (m_db) sqlite3_close(m_db);
    }
    WriteHolder(const WriteHolder&) = delete;
    WriteHolder& operator=(const WriteHolder&) = delete;

    bool held() const { return m_held; }
    // Ends the write now: committed, or the connection closed without a commit.
    bool end(End how) {
        join();
        return finish(how);
    }
    // Ends the write after `ms`, on a thread of its own (the program's wait keeps the
    // window thread busy meanwhile).
    void endAfter(End how, int ms) {
        join();
        m_thread = std::thread([this, how, ms]() {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            m_ended = finish(how);
        });
    }
    // Whether the thread's end worked (after join()).
    bool endedOk() {
        join();
        return m_ended;
    }
    void join() {
        if (m_thread.joinable()) m_thread.join();
    }
    // A later write of the same connection, committed at once: false when it failed
    // (or the connection was closed).
    bool writeAgain(const QString& name) {
        join();
        return m_db && insert(name);
    }

private:
    bool exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    bool insert(const QString& name) { return addUser(m_db, name); }
    bool finish(End how) {
        if (!m_held) return false;
        m_held = false;
        if (how == End::Commit) return exec("COMMIT");
        const bool ok = sqlite3_close(m_db) == SQLITE_OK;
        m_db = nullptr;
        return ok;
    }

    sqlite3* m_db = nullptr;
    bool m_held = false;
    bool m_ended = false;
    std::thread m_thread;
};

// Another program's connection, opened before an operation and idle during it; it writes
// afterwards.
class OtherConnection {
public:
    explicit OtherConnection(const QString& path) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(m_db, 10000);
            // Read once, so that it holds the file as a program that has used it does.
            sqlite3_exec(m_db, "SELECT COUNT(*) FROM Security", nullptr, nullptr, nullptr);
        }
    }
    ~OtherConnection() { sqlite3_close(m_db); }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;
    // Adds a user and commits; false when it failed.
    bool write(const QString& name) { return addUser(m_db, name); }

    // How many users of that name it reads; -1 when the read failed.
    int count(const QString& name) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT COUNT(*) FROM Security WHERE UserName = ?", -1, &st, nullptr) != SQLITE_OK)
            return -1;
        const QByteArray u = name.toUtf8();
        sqlite3_bind_text(st, 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        return n;
    }

private:
    sqlite3* m_db = nullptr;
};

// The sqlite3 tool as another program: it adds `rows` users in one transaction, with a
// cache so small that changed pages already reach the database file and the journal holds
// the old ones, and waits. Killing it leaves the hot journal a crash leaves.
class KilledWriter {
public:
    KilledWriter(const QString& path, int rows)
        : KilledWriter(path, QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                     "INSERT INTO Security (UserName, [Password]) SELECT 'killed ' || i, "
                                     "'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx' FROM n;")
                                 .arg(rows)) {}
    // The same with a change of its own (statements ending in ';').
    KilledWriter(const QString& path, const QString& change) {
        m_proc.setProgram("sqlite3");
        m_proc.setArguments({"-batch", path});
        m_proc.start();
        if (!m_proc.waitForStarted(10000)) return;
        const QString sql = "PRAGMA cache_size = 2;\nBEGIN IMMEDIATE;\n" + change + "\nSELECT 'held';\n";
        m_proc.write(sql.toUtf8());
        QByteArray out;
        while (!out.contains("held") && m_proc.waitForReadyRead(20000)) out += m_proc.readAllStandardOutput();
        m_held = out.contains("held");
    }
    ~KilledWriter() {
        join();
        m_proc.kill();
        m_proc.waitForFinished(10000);
    }
    KilledWriter(const KilledWriter&) = delete;
    KilledWriter& operator=(const KilledWriter&) = delete;
    bool held() const { return m_held; }
    // Killed after `ms`, from a thread of its own.
    void killAfter(int ms) {
        const qint64 pid = m_proc.processId();
        m_thread = std::thread([pid, ms]() {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            ::kill(pid_t(pid), SIGKILL);
        });
    }
    void join() {
        if (m_thread.joinable()) m_thread.join();
    }

private:
    QProcess m_proc;
    bool m_held = false;
    std::thread m_thread;
};
