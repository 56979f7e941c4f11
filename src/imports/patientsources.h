#pragma once
// The three external patient databases: LOTS (an Access file, read with libmdb),
// AWD (an InterBase/Firebird database, through Qt's QIBASE driver) and FRED (the
// dBase IV file patient.dbf, read with shapelib). Each is read through a reader
// interface, the only code that touches the outside component, so the listing
// rules and the mapping onto ExternalPerson are tested with fakes as well as on
// real files.
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "imports/externalperson.h"

namespace patients {

// One row of a source: its columns by lower-case name; a missing value is a null QVariant.
using SourceRow = QHash<QString, QVariant>;

// The rows of a table with only some of its columns, every value of the table kept in
// one UTF-8 text: a long table takes little more memory than its text.
class SourceTable {
public:
    SourceTable() = default;
    // The columns kept (lower-case names).
    explicit SourceTable(QStringList columns) : m_columns(std::move(columns)) {}

    const QStringList& columns() const { return m_columns; }
    // The place of a column, -1 when the table has none of that name.
    int column(const QString& name) const { return int(m_columns.indexOf(name)); }
    qsizetype size() const { return m_columns.isEmpty() ? 0 : m_ends.size() / m_columns.size(); }
    bool isEmpty() const { return size() == 0; }

    // Adds a row, value by value (UTF-8) in the order of the columns.
    void addValue(QByteArrayView utf8);
    void addMissing();
    // Adds a row of values in the order of the columns; a null QString is a missing value.
    void append(const QStringList& values);

    // A value of a row: whether it is there, its text ("" when missing), or the value as a
    // source gives it (a null QVariant when missing). A column of -1 is missing in every row.
    bool has(qsizetype row, int column) const;
    QString text(qsizetype row, int column) const;
    QVariant value(qsizetype row, int column) const;

private:
    QStringList m_columns;
    QByteArray m_text;
    QList<qsizetype> m_ends;      // where each value ends in m_text, row by row
    std::vector<bool> m_missing;  // which values are missing, in the same order
};

// The columns of LOTS's tables the import reads (lower-case).
const QStringList& LotsPersonColumns();
const QStringList& LotsTitleColumns();

class LotsReader {
public:
    virtual ~LotsReader() = default;
    // Every row of table Person, in stored order, with the columns LotsPersonColumns().
    virtual SourceTable persons() = 0;
    // Every row of table Title, in stored order, with the columns LotsTitleColumns().
    virtual SourceTable titles() = 0;
};

class AwdReader {
public:
    virtual ~AwdReader() = default;
    // The list query: patients with a surname who are not deactivated.
    virtual QList<SourceRow> listPatients() = 0;
    // The same columns for one patient number (no row when there is none).
    virtual QList<SourceRow> patient(long number) = 0;
    // The patient's phone rows (LocalSTD, Number).
    virtual QList<SourceRow> phones(long number) = 0;
};

class FredReader {
public:
    virtual ~FredReader() = default;
    // Every row of Patient that is not marked deleted, in stored order.
    virtual QList<SourceRow> rows() = 0;
    // The same rows as values in the order of `columns` (lower-case names), for long lists:
    // no name is looked up per value. A column the file lacks raises.
    virtual QList<QVariantList> table(const QStringList& columns);
};

// Opening the real components; each raises a VbError when the source cannot be opened.
std::unique_ptr<LotsReader> OpenLots(const QString& path);
std::unique_ptr<AwdReader> OpenAwd(const QString& path);
std::unique_ptr<FredReader> OpenFred(const QString& path);
// Replace the openers (tests); an empty function restores the real component.
void setLotsOpener(std::function<std::unique_ptr<LotsReader>(const QString&)> fn);
void setAwdOpener(std::function<std::unique_ptr<AwdReader>(const QString&)> fn);
void setFredOpener(std::function<std::unique_ptr<FredReader>(const QString&)> fn);

// Access files are read by the helper program velkor-mdbread beside the program, which
// is given this long to print a table: a damaged file that crashes or hangs it gives
// "The LOTS database could not be read: <file>" and the program goes on. Its output is
// read as it comes, the window's events running meanwhile.
constexpr int kAccessTimeLimitMs = 20000;
// The fewest bytes of an Access file a row of a table takes (its entry in its page's row
// table, its column count and null mask): a helper that prints more rows than the file
// could hold prints something other than the file.
constexpr qint64 kAccessMinRowBytes = 4;
// Replaces the helper and its time limit (tests); an empty program restores the one
// beside the program, a limit of 0 the default.
void setAccessHelper(const QString& program, int timeLimitMs = 0);

// The settings of the AWD connection: host ("" opens the file directly, without a
// server), user and password; they reach the driver as separate values.
struct AwdConnection {
    QString host;
    QString user;
    QString password;
};
AwdConnection AwdSettings();

// True when the FRED path names the file patient.dbf itself (any case).
bool IsFredPath(const QString& path);

// One person as the list shows it, and whether the source's own rules list it.
struct Candidate {
    long number = 0;
    bool listable = true;
    QString name, jobTitle, phone, email, address, city, state, zip;
};

// The source of one kind, over its reader.
class PatientSource {
public:
    virtual ~PatientSource() = default;
    // The persons in the source's order.
    virtual QList<Candidate> candidates() = 0;
    // The person with that number as an ExternalPerson; raises when the source has none.
    virtual ExternalPerson person(long number) = 0;
};

std::unique_ptr<PatientSource> LotsSource(std::unique_ptr<LotsReader> reader);
std::unique_ptr<PatientSource> AwdSource(std::unique_ptr<AwdReader> reader);
std::unique_ptr<PatientSource> FredSource(std::unique_ptr<FredReader> reader);

// A whole number from a source value, strictly: digits with an optional sign; raises 13 otherwise.
long StrictNumber(const QVariant& v);

}  // namespace patients
