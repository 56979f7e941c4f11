#pragma once
// The record-set layer: one SQLite database file spoken to in the program's
// SQL dialect (#date# literals, LIKE with *, True/False, TOP, DELETE * FROM,
// bracketed names), with query record sets read forward and edited in place,
// table record sets positioned by Seek on a named index, statements, and the
// table, field and index definitions of the schema upgrade.
//
// Values: text comes back as QString, Long/Integer as qlonglong, Boolean as
// bool (never null), Date/Time as QDateTime (a time of day alone carries the
// date 30 Dec 1899), a missing value as a null QVariant.
#include <QAnyStringView>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

#include "foundation/vberror.h"

struct sqlite3;

namespace dao {

enum class FieldType { Long, Integer, Boolean, Date, Text, Memo, AutoNumber };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;  // Text only; 0 means 255
    QString defaultExpr;  // "0", "Now()" or empty for none
};

struct IndexDef {
    QString name;   // the name the program knows, unique within its table
    QString field;  // "A,B" for an index on two columns; "~A" for A in the names' order (nameOrderSql)
    bool primary = false;
    QString where;  // SQLite condition of a partial index (only the rows it holds); empty for all rows
};

struct TableDef {
    QString name;
    QVector<FieldDef> fields;
};

class Connection;  // shared SQLite connection
class RecordsetImpl;

class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool isOpen() const;
    bool eof() const;
    bool bof() const;
    void moveNext();
    void movePrevious();
    void moveFirst();
    void moveLast();
    // The number of records (exact, also before moveLast).
    int recordCount() const;

    // Current record. A field name is matched without regard to case; "Table.Column" is accepted.
    QVariant field(QAnyStringView name) const;
    QVariant operator[](QAnyStringView name) const { return field(name); }
    bool isNull(QAnyStringView name) const;
    QString text(QAnyStringView name) const;       // null reads ""
    qlonglong toLong(QAnyStringView name) const;   // null reads 0
    bool flag(QAnyStringView name) const;          // null reads false
    QDateTime dateTime(QAnyStringView name) const; // null reads an invalid date-time
    // The value as the file holds it, as UTF-8 (a date-time in its stored form
    // "yyyy-MM-dd hh:mm:ss"); a null QByteArray for null. Long lists whose values
    // repeat format each distinct stored text once.
    QByteArray storedText(QAnyStringView name) const;
    QStringList fieldNames() const;
    bool hasField(QAnyStringView name) const;

    // Editing: edit() or addNew(), set the fields, update(). cancelUpdate() drops the buffer.
    void edit();
    void addNew();
    void set(const QString& name, const QVariant& value);
    void update();
    void cancelUpdate();
    // Drops an edit or addition in progress, if any; for failure paths, so it never throws.
    void abandonEdit() noexcept;
    bool editing() const;
    void remove();  // deletes the current record
    // The key (rowid) of the record last added or changed.
    qlonglong lastModified() const;

    // Table record sets only.
    void setIndex(const QString& indexName);
    void seek(const QString& op, const QVariant& key);
    bool noMatch() const;

    void close();

private:
    friend class Database;
    explicit Recordset(std::unique_ptr<RecordsetImpl> impl);
    std::unique_ptr<RecordsetImpl> d;
};

class Database {
public:
    Database();
    ~Database();
    Database(const Database&);
    Database& operator=(const Database&);

    // Opens an existing file shared for reading and writing; never creates one.
    static Database open(const QString& path);
    // Opens an existing file for reading only. A connection of its own, so another thread
    // may use it (one thread at a time).
    static Database openReadOnly(const QString& path);
    // Creates a new empty database file (used by the build and by tests only).
    static Database create(const QString& path);

    bool isOpen() const;
    QString path() const;
    void close();

    // A query record set (dynaset), editable when it reads one table.
    Recordset openRecordset(const QString& sql, const QVariantList& params = {});
    // A whole table, for adding rows and for Seek.
    Recordset openTable(const QString& table);
    // Appends the first column of every row of a query to `into`, in order, rows whose
    // value is null left out: the keys of a long list, without a record set's per-row
    // cost. On a failure the keys read before it stay in `into`, and the error is raised.
    void readKeys(const QString& sql, QVector<qlonglong>& into, const QVariantList& params = {});
    // Runs a statement; returns the number of rows it changed.
    int execute(const QString& sql, const QVariantList& params = {});
    int recordsAffected() const;
    // Runs SQLite's own SQL, untranslated (schema scripts, pragmas).
    void executeNative(const QString& sql);

    void beginTrans();
    void commitTrans();
    void rollback();
    bool inTransaction() const;

    // Schema.
    QStringList tableNames() const;
    bool tableExists(const QString& name) const;         // without regard to case
    // The tables the file has, read afresh. A lock raises (unknown, not absent); any other
    // failure gives none, with *read false.
    QStringList tablesPresent(bool* read = nullptr) const;
    bool fieldExists(const QString& table, const QString& field) const;
    QStringList fieldNames(const QString& table) const;
    // The most UTF-16 units a Text column takes (its declared size); 0 for a column of
    // another kind. Raises when the table or column is unknown or cannot be read.
    int textSize(const QString& table, const QString& field) const;
    QStringList indexNames(const QString& table) const;  // the names the program knows
    void createTable(const TableDef& def);
    void appendField(const QString& table, const FieldDef& field);
    void createIndex(const QString& table, const IndexDef& index);
    // The statement createIndex runs (it does nothing where the index is there).
    QString createIndexSql(const QString& table, const IndexDef& index) const;
    // The columns of an index the program knows, "A,B" in order; empty when the table has none of that name.
    QString indexFields(const QString& table, const QString& index) const;
    void dropIndex(const QString& table, const QString& index);

    // Writes a consistent, compacted copy of the open database to a new file.
    void compactInto(const QString& targetPath);
    // Runs "PRAGMA integrity_check"; true when the answer is "ok".
    bool integrityOk();
    // Runs "PRAGMA quick_check" (every page read, indexes not matched to their rows); true
    // when the answer is "ok", else the first problem (or the error) goes to *problem.
    bool quickCheck(QString* problem = nullptr);
    // Stops the statement running on this connection; safe from any thread.
    void interrupt();
    // True when changes cannot be written (opened read-only, or the file is write-protected).
    bool isReadOnly() const;
    // True when the file stayed in WAL mode as it was opened: another connection had it open
    // that way, and the rollback journal could not be put back.
    bool keptInWal() const;
    // Called with each statement's SQL as this connection is about to prepare it, on the
    // connection's own thread: lets a test act (another program taking the file, say) at
    // a given statement of a piece of work. None by default.
    void setStatementHook(std::function<void(const QString& sql)> hook);
    // How many statements this connection has prepared (for tests: a statement kept and run again is not).
    qint64 statementsPrepared() const;

    sqlite3* handle() const;

private:
    friend class Transaction;
    friend class ReadTransaction;
    explicit Database(std::shared_ptr<Connection> c);
    std::shared_ptr<Connection> conn;
    Connection& live() const;  // raises 91 when no database is open
};

// Called with a database file's path whenever SQLite finds it damaged or not a database
// (raised as error 3049 or 3343); may be called on any thread.
void setDamageHandler(std::function<void(const QString& path)> fn);

// Guards a multi-statement write: begins a transaction (a savepoint when one is
// already open), and rolls it back when it goes out of scope uncommitted, so an
// error on any path leaves nothing half-written and no transaction open.
//     dao::Transaction t(g_dbLocal);
//     ... writes ...
//     t.commit();
class Transaction {
public:
    explicit Transaction(Database& db);  // raises like the layer's other calls
    ~Transaction();                      // rolls back unless committed; never throws
    void commit();                       // raises on failure; the destructor then rolls back
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Database m_db;
    int m_level = 0;  // the depth this guard opened
    bool m_done = false;
};

// Makes a window's opening one read of the file: the reads while it is in scope see
// the file as it was at the first of them, and another program can neither commit
// between them nor take the file from under them. The file is read at once (under
// the lock wait of any read), so the only lock an opening can meet is where this
// begins; what it raises there is what any read raises. Within a transaction already
// open it does nothing more. A write made meanwhile is kept when it ends.
//     dao::ReadTransaction opening(g_dbLocal);
//     ... reads ...
class ReadTransaction {
public:
    explicit ReadTransaction(Database& db);  // raises like the layer's other calls
    ~ReadTransaction();                      // never throws
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    Database m_db;
    int m_level = 0;  // the depth this guard opened; 0 when it opened none
};

// Builds a database from a schema file: blocks of "TABLE name", one "column Type[(size)] [DEFAULT expr]"
// line per column, "INDEX name column[,column] [PRIMARY] [WHERE condition]" lines, and
// "ROW table col=value;col=value" rows.
void applySchemaFile(Database& db, const QString& schemaPath);

// The longest beginning of `text` of at most `size` characters as the file counts them
// (characterCount) that ends where a character as shown ends: a base with its marks,
// a joined emoji or a flag is left out whole rather than cut through.
QString cutWhole(const QString& text, int size);

// Canonical stored form of a date-time: "yyyy-MM-dd hh:mm:ss"; a time of day alone is on 30 Dec 1899.
QString toStoredDateTime(const QDateTime& dt);
QString toStoredDate(const QDate& d);
QString toStoredTime(const QTime& t);
QDateTime fromStoredDateTime(const QString& s);
// Parses the date and time texts the program writes ("09:30 AM", "07 Mar 2012", "03/07/2012", ...).
QDateTime parseDateText(const QString& text, bool* ok = nullptr);

// Translates the program's SQL dialect into SQLite's. Parameters may be rewritten
// (a prefix LIKE adds its bounds), so they are passed by reference.
QString translateSql(const QString& sql, QVariantList& params);
// The characters this thread's translations have read one by one, for the benches and
// tests that keep the translation's cost in sight.
qint64 charactersTokenized();

// Text comparison of the database: case-insensitive beyond ASCII, accents after letters.
int compareText(const QString& a, const QString& b);
// LIKE with *, ?, # and [ ] classes, without regard to case.
bool likeMatch(const QString& value, const QString& pattern);
// Keys for an "IN (...)" list, comma-separated: only their digits enter the SQL text.
QString keyList(const qlonglong* keys, qsizetype count);

}  // namespace dao
