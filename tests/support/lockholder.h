#pragma once
// A second program holding the database file: its own SQLite connection in an
// exclusive transaction, so no other connection can read or write the file until
// it is released; or, holding writes only, a program writing: others read along but
// none may write.
#include <sqlite3.h>

#include <QFile>
#include <QString>

class LockHolder {
public:
    enum class Hold { ReadsAndWrites, WritesOnly };
    explicit LockHolder(const QString& path, Hold hold = Hold::ReadsAndWrites) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            m_held = sqlite3_exec(m_db, hold == Hold::WritesOnly ? "BEGIN IMMEDIATE" : "BEGIN EXCLUSIVE", nullptr,
                                  nullptr, nullptr) == SQLITE_OK;
    }
    ~LockHolder() {
        release();
        sqlite3_close(m_db);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    bool held() const { return m_held; }
    void release() {
        if (m_held) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_held = false;
    }

private:
    sqlite3* m_db = nullptr;
    bool m_held = false;
};
