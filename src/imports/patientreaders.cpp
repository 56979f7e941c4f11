// The real components behind the patient source readers: the helper program
// velkor-mdbread (libmdb) for the LOTS Access file, Qt's QIBASE driver for the AWD
// Firebird/InterBase database, and shapelib for the FRED dBase file.
#include <shapefil.h>

#include <QAtomicInt>
#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QHash>
#include <algorithm>
#include <functional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>

#include "foundation/seams.h"
#include "foundation/vberror.h"
#include "imports/patientsources.h"

namespace patients {

namespace {

// ---- LOTS: the Access file, read by the helper beside the program ----
QString& helperProgram() {
    static QString program;
    return program;
}
int& helperTimeLimit() {
    static int ms = kAccessTimeLimitMs;
    return ms;
}

// A value as the helper prints it, its backslash escapes undone, into `out`.
void unescapeHelper(QByteArrayView field, QByteArray& out) {
    out.resize(0);
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            out.append(field[i]);
            continue;
        }
        const char c = field[++i];
        out.append(c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c);
    }
}

// The most a table's text may take: libmdb's text of a row can outgrow the row's bytes
// in the file (a yes/no field is one bit there and "1" and a tab here; a missing value
// "\N"), but not by more than this.
qint64 outputLimit(qint64 fileSize) { return 16 * std::max<qint64>(fileSize, 0) + 1024 * 1024; }
// The most rows a table of the file can hold.
qint64 rowLimit(qint64 fileSize) { return std::max<qint64>(fileSize, 0) / kAccessMinRowBytes; }
constexpr qint64 kReadChunk = 64 * 1024;

// The helper's lines made into a table as they come: the header names the columns, and
// of each row only the values of the columns kept are taken.
class HelperOutput {
public:
    // `wanted`: the columns kept, in this order; none keeps every column, in the file's order.
    explicit HelperOutput(QStringList wanted) : m_wanted(std::move(wanted)) {}

    // Takes the next bytes of the output, at most `most` of those `device` has.
    qint64 take(QIODevice& device, qint64 most) {
        const qsizetype had = m_pending.size();
        m_pending.resize(had + qsizetype(most));
        const qint64 got = std::max<qint64>(device.read(m_pending.data() + had, most), 0);
        m_pending.resize(had + qsizetype(got));
        qsizetype from = 0;
        for (qsizetype end; (end = m_pending.indexOf('\n', from)) >= 0; from = end + 1)
            line(QByteArrayView(m_pending).sliced(from, end - from));
        m_pending.remove(0, from);
        return got;
    }
    // The output has ended: a last line without its line feed is a line.
    void end() {
        if (!m_pending.isEmpty()) line(m_pending);
        m_pending.clear();
    }
    qsizetype rows() const { return m_table.size(); }
    SourceTable table() && { return std::move(m_table); }

private:
    void line(QByteArrayView text) {
        m_fields.clear();
        qsizetype at = 0;
        for (qsizetype tab; (tab = text.indexOf('\t', at)) >= 0; at = tab + 1) m_fields << text.sliced(at, tab - at);
        m_fields << text.sliced(at);
        if (m_header) {
            header();
            return;
        }
        for (const qsizetype f : std::as_const(m_source)) {
            if (f < 0 || f >= m_fields.size() || m_fields[f] == "\\N") {
                m_table.addMissing();
            } else if (!m_fields[f].contains('\\')) {
                m_table.addValue(m_fields[f]);
            } else {
                unescapeHelper(m_fields[f], m_value);
                m_table.addValue(m_value);
            }
        }
    }
    void header() {
        QStringList names;
        for (const QByteArrayView f : std::as_const(m_fields)) {
            unescapeHelper(f, m_value);
            names << QString::fromUtf8(m_value).toLower();
        }
        const QStringList kept = m_wanted.isEmpty() ? names : m_wanted;
        for (const QString& column : kept) m_source << names.lastIndexOf(column);  // a repeated name: its last
        m_table = SourceTable(kept);
        m_header = false;
    }

    QStringList m_wanted;
    QList<qsizetype> m_source;  // for each column kept, its field in a line (-1: none)
    SourceTable m_table;
    bool m_header = true;
    QByteArray m_pending;  // the start of a line not yet ended
    QList<QByteArrayView> m_fields;  // the fields of the line at hand
    QByteArray m_value;              // a value with its escapes undone
};

class HelperLots : public LotsReader {
public:
    explicit HelperLots(const QString& path) : m_path(path) {
        if (!QFileInfo(path).isFile()) RaiseError(vberr::FileNotFound, "Could not find or open the Access file " + path);
    }
    SourceTable persons() override { return table("Person", LotsPersonColumns()); }
    SourceTable titles() override { return table("Title", LotsTitleColumns()); }

    // The rows of a table with the columns `wanted` (none: every column), libmdb giving
    // every value as text. The helper's output is read as it comes, in an event loop of
    // its own, so that the window goes on answering; a helper that prints more than the
    // file could hold (a damaged file sends libmdb round in circles), or is not done in
    // time, is stopped.
    SourceTable table(const char* name, const QStringList& wanted) {
        const QString program =
            helperProgram().isEmpty() ? QCoreApplication::applicationDirPath() + "/velkor-mdbread" : helperProgram();
        const qint64 fileSize = QFileInfo(m_path).size();
        const qint64 limit = outputLimit(fileSize), rows = rowLimit(fileSize);
        const auto unreadable = [this] {
            RaiseError(vberr::DatabaseDamaged, "The LOTS database could not be read: " + QFileInfo(m_path).fileName());
        };
        HelperOutput output(wanted);
        qint64 total = 0;
        bool failed = false;  // stopped, or never started
        QProcess p;
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        const auto fail = [&] {
            failed = true;
            loop.quit();
        };
        const auto readSome = [&] {
            while (!failed && p.bytesAvailable() > 0) {
                const qint64 chunk = std::min<qint64>(p.bytesAvailable(), kReadChunk);
                if (total + chunk > limit) {
                    fail();
                    break;
                }
                total += output.take(p, chunk);
                if (output.rows() > rows) fail();
            }
        };
        QObject::connect(&p, &QProcess::readyReadStandardOutput, &loop, readSome);
        QObject::connect(&p, &QProcess::finished, &loop, [&] {
            readSome();
            loop.quit();
        });
        QObject::connect(&p, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart) fail();
        });
        QObject::connect(&deadline, &QTimer::timeout, &loop, fail);
        p.setProgram(program);
        p.setArguments({m_path, QString::fromLatin1(name)});
        p.setStandardErrorFile(QProcess::nullDevice());
        RefuseModalWaitInsideWork("reading the LOTS database");
        deadline.start(helperTimeLimit());
        p.start(QIODevice::ReadOnly);
        // A start that failed at once has told so already: the loop would wait for nothing.
        if (!failed && p.state() != QProcess::NotRunning) RunEventLoop(loop, QEventLoop::AllEvents, "reading the LOTS database");
        if (failed || p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(1000);  // killed: only its end is collected
            unreadable();
        }
        output.end();
        if (output.rows() > rows) failed = true;
        if (!failed && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 2)
            RaiseError(vberr::TableNotFound, QString("The table '%1' is not in the LOTS database.").arg(name));
        if (!failed && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 3)
            RaiseError(vberr::NotADatabase, "Unrecognized database format '" + m_path + "'.");
        if (failed || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) unreadable();
        return std::move(output).table();
    }

private:
    QString m_path;
};

// ---- AWD: Firebird/InterBase through QIBASE ----
// The list query; col() gives the expression that reads a column of a table.
QString awdSelect(const std::function<QString(const char*, const char*, const char*)>& col) {
    return "SELECT PL.PatientID, " + col("PatientLookup", "PL", "PatientCode") + " AS PatientCode, PL.PersonID, " +
           col("PatientLookup", "PL", "Surname") + " AS Surname, " + col("PatientLookup", "PL", "Givennames") +
           " AS Givennames, " + col("PatientLookup", "PL", "UpperTitle") + " AS UpperTitle, " +
           "(SELECT " + col("Address", "A", "StreetDetails") + " FROM Address A WHERE A.AddressID = PL.AddressID) AS Street, " +
           "(SELECT " + col("Address", "A", "Suburb") + " FROM Address A WHERE A.AddressID = PL.AddressID) AS Suburb, " +
           "(SELECT " + col("Address", "A", "State") + " FROM Address A WHERE A.AddressID = PL.AddressID) AS State, " +
           "(SELECT " + col("Address", "A", "Postalcode") + " FROM Address A WHERE A.AddressID = PL.AddressID) AS Postcode " +
           "FROM PatientLookup PL "
           "LEFT OUTER JOIN PersonMedicare PM ON PM.PersonID = PL.PersonID "
           "LEFT OUTER JOIN Person P ON P.PersonID = PL.PersonID "
           "WHERE NOT EXISTS (SELECT 1 FROM Patient PA WHERE PA.PatientID = PL.PatientID AND PA.Deactivated = 'T') ";
}

class QibaseAwd : public AwdReader {
public:
    QibaseAwd(const QString& path, const AwdConnection& how) {
        static QAtomicInt serial;
        m_name = QString("vk_awd_%1").arg(serial.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", m_name);
        if (!db.isValid()) {
            QSqlDatabase::removeDatabase(m_name);
            RaiseError(429, "The InterBase driver (QIBASE) is not installed.");
        }
        // Host, user and password go to the driver as separate values.
        db.setHostName(how.host);
        db.setDatabaseName(path);
        db.setUserName(how.user);
        db.setPassword(how.password);
        db.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
        if (!db.open()) {
            const QString why = db.lastError().databaseText();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            RaiseError(-2147467259, "Could not open the AWD database " + path + (why.isEmpty() ? QString() : ": " + why));
        }
        findUntypedColumns();
        auto col = [this](const char* table, const char* alias, const char* column) { return expr(table, alias, column); };
        m_select = awdSelect(col);
        m_phones = "SELECT " + expr("PhoneNumber", "PhoneNumber", "LocalSTD") + " AS LocalSTD, " +
                   expr("PhoneNumber", "PhoneNumber", "Number") +
                   " AS Number FROM PhoneNumber, PhoneLink "
                   "WHERE PhoneNumber.PhoneID = PhoneLink.PhoneID AND PhoneLink.EntityType = 'PAT' AND "
                   "PhoneLink.EntityID = ?";
    }
    ~QibaseAwd() override {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen()) db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }

    QList<SourceRow> listPatients() override { return run(m_select + "AND PL.Surname <> ''", {}); }
    QList<SourceRow> patient(long number) override { return run(m_select + "AND PL.PatientID = ?", {qlonglong(number)}); }
    QList<SourceRow> phones(long number) override { return run(m_phones, {qlonglong(number)}); }

private:
    // Text columns of character set NONE hold the bytes of the program that wrote them
    // (Latin-1 on the machines AWD ran on); the UTF8 connection would pass them on as
    // they are, not UTF-8. They are read as bytes and taken as Windows-1252.
    void findUntypedColumns() {
        const QList<SourceRow> rows = run(
            "SELECT TRIM(RF.RDB$RELATION_NAME) AS TableName, TRIM(RF.RDB$FIELD_NAME) AS ColumnName, "
            "F.RDB$FIELD_LENGTH AS Bytes FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
            "RF.RDB$FIELD_SOURCE WHERE F.RDB$FIELD_TYPE IN (14, 37) AND COALESCE(F.RDB$CHARACTER_SET_ID, 0) = 0",
            {});
        for (const SourceRow& r : rows)
            m_untyped.insert(r.value("tablename").toString().toUpper() + "." + r.value("columnname").toString().toUpper(),
                             r.value("bytes").toInt());
    }
    QString expr(const char* table, const char* alias, const char* column) const {
        const QString ref = QString("%1.%2").arg(alias, column);
        const int bytes = m_untyped.value(QString("%1.%2").arg(table, column).toUpper(), 0);
        if (bytes <= 0) return ref;
        return QString("CAST(CAST(%1 AS VARCHAR(%2) CHARACTER SET OCTETS) AS VARCHAR(%2) CHARACTER SET WIN1252)")
            .arg(ref)
            .arg(bytes);
    }

    QList<SourceRow> run(const QString& sql, const QVariantList& params) {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.setForwardOnly(true);
        if (!q.prepare(sql)) RaiseError(-2147217900, q.lastError().databaseText());
        for (const QVariant& p : params) q.addBindValue(p);
        if (!q.exec()) RaiseError(-2147217900, q.lastError().databaseText());
        QList<SourceRow> rows;
        const QSqlRecord rec = q.record();
        while (q.next()) {
            SourceRow r;
            for (int i = 0; i < rec.count(); ++i) {
                QVariant v = q.value(i);
                if (v.isNull()) {
                    v = QVariant();
                } else if (v.typeId() == QMetaType::QString) {
                    // CHAR values come padded with blanks (to four times their length on a
                    // UTF8 connection); a value of blanks is no value.
                    QString t = v.toString();
                    qsizetype end = t.size();
                    while (end > 0 && t[end - 1] == u' ') --end;
                    t.truncate(end);
                    v = t.isEmpty() ? QVariant() : QVariant(t);
                }
                r.insert(rec.fieldName(i).toLower(), v);
            }
            rows << r;
        }
        return rows;
    }

    QString m_name;
    QHash<QString, int> m_untyped;  // "TABLE.COLUMN" -> its size in bytes
    QString m_select, m_phones;
};

// ---- FRED: the dBase file, read-only, in its own code page ----
QString decoderName(const char* codePage) {
    const QByteArray cp = QByteArray(codePage ? codePage : "").trimmed().toUpper();
    if (cp.isEmpty()) return QString();
    if (cp.startsWith("LDID/")) {
        switch (cp.mid(5).toInt()) {
        case 1: return "IBM437";
        case 2: return "IBM850";
        case 3: case 87: case 88: case 89: return "windows-1252";
        case 100: return "IBM852";
        case 101: return "IBM866";
        case 200: return "windows-1250";
        case 201: return "windows-1251";
        default: return QString();
        }
    }
    return QString::fromLatin1(cp);
}

// What the first 32 bytes of a dBase file say of it.
struct DbfHeader {
    bool read = false;
    quint8 version = 0;
    qint64 records = 0, headerLength = 0, recordLength = 0;
    quint8 ldid = 0;
};

DbfHeader readHeader(const QString& path) {
    DbfHeader h;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return h;
    const QByteArray b = f.read(32);
    if (b.size() < 32) return h;
    auto u = [&b](int i) { return quint32(quint8(b[i])); };
    h.version = quint8(b[0]);
    h.records = qint64(u(4) | u(5) << 8 | u(6) << 16 | u(7) << 24);
    h.headerLength = qint64(u(8) | u(9) << 8);
    h.recordLength = qint64(u(10) | u(11) << 8);
    h.ldid = quint8(b[29]);
    h.read = true;
    return h;
}

// A file that names no code page: Visual FoxPro files were written on Windows; dBase
// III and IV files, in the DOS code page their programs used.
QString defaultCodePage(quint8 version) {
    return version == 0x30 || version == 0x31 || version == 0x32 || version == 0xF5 ? "windows-1252" : "IBM437";
}


class DbfFred : public FredReader {
public:
    explicit DbfFred(const QString& path) : m_path(path) {
        m_h = DBFOpen(QFile::encodeName(path).constData(), "rb");
        if (!m_h) RaiseError(3044, "'" + path + "' is not a valid path or the file cannot be read.");
        // The file shapelib opened: it tries the extension in lower and in upper case.
        QString file = path;
        const QString base = path.left(path.size() - QFileInfo(path).suffix().size());
        for (const QString& candidate : {path, base + "dbf", base + "DBF"})
            if (QFileInfo(candidate).isFile()) {
                file = candidate;
                break;
            }
        const DbfHeader header = readHeader(file);
        // The header's record count is believed only as far as the file's size bears it out.
        m_records = DBFGetRecordCount(m_h);
        const qint64 size = QFileInfo(file).size();
        if (!header.read || header.recordLength <= 0 || header.headerLength > size) {
            m_records = 0;
            m_damaged = true;
        } else if (header.headerLength + qint64(m_records) * header.recordLength > size) {
            m_records = int((size - header.headerLength) / header.recordLength);
            m_damaged = true;
        }
        m_codePage = decoderName(DBFGetCodePage(m_h));
        if (m_codePage.isEmpty()) m_codePage = defaultCodePage(header.version);
        m_decoder = QStringDecoder(m_codePage.toLatin1().constData(), QStringDecoder::Flag::Stateless);
        if (!m_decoder.isValid()) m_decoder = QStringDecoder(QStringDecoder::Latin1);
    }
    ~DbfFred() override {
        if (m_h) DBFClose(m_h);
    }

    QList<SourceRow> rows() override {
        const QList<QVariantList> values = table(m_columns);
        QList<SourceRow> out;
        out.reserve(values.size());
        for (const QVariantList& v : values) {
            SourceRow row;
            for (qsizetype c = 0; c < m_columns.size(); ++c) row.insert(m_columns[c], v[c]);
            out << row;
        }
        return out;
    }

    QList<QVariantList> table(const QStringList& columns) override {
        const int fields = DBFGetFieldCount(m_h);
        QStringList names;
        for (int i = 0; i < fields; ++i) {
            char name[XBASE_FLDNAME_LEN_READ + 1] = {};
            DBFGetFieldInfo(m_h, i, name, nullptr, nullptr);
            names << QString::fromLatin1(name).trimmed().toLower();
        }
        if (m_damaged && m_records == 0) damaged();
        // The columns read, by their place in the file.
        QList<int> read;
        for (const QString& column : columns) {
            const int at = int(names.indexOf(column));
            if (at < 0)
                RaiseError(vberr::ItemNotFound, QString("The FRED patient file %1 has no column %2.")
                                                    .arg(QDir::toNativeSeparators(m_path), column.toUpper()));
            read << at;
        }
        QList<QVariantList> out;
        out.reserve(m_records);
        for (int r = 0; r < m_records; ++r) {
            // A record that cannot be read ends the reading: the file is damaged.
            if (!DBFReadStringAttribute(m_h, r, read.isEmpty() ? 0 : read.first())) damaged();
            if (DBFIsRecordDeleted(m_h, r)) continue;
            QVariantList row;
            row.reserve(read.size());
            for (const int f : std::as_const(read)) {
                if (DBFIsAttributeNULL(m_h, r, f)) {
                    row << QVariant();
                    continue;
                }
                const char* raw = DBFReadStringAttribute(m_h, r, f);  // a shared buffer: decoded at once
                if (!raw) damaged();
                row << QVariant(QString(m_decoder.decode(QByteArrayView(raw).trimmed())));
            }
            out << row;
        }
        if (m_damaged) damaged();
        return out;
    }

private:
    [[noreturn]] void damaged() const {
        RaiseError(vberr::DatabaseDamaged,
                   QString("The FRED patient file %1 is damaged: it holds fewer records than its header says.")
                       .arg(QDir::toNativeSeparators(m_path)));
    }

    const QStringList m_columns = {"pnumber", "psurname", "pfirstname", "ptitle",  "paddress",
                                   "psuburb", "ppostcode", "pphoneno",  "pemail", "pstatus"};
    QString m_path;
    DBFHandle m_h = nullptr;
    int m_records = 0;
    bool m_damaged = false;
    QString m_codePage;
    QStringDecoder m_decoder;
};

}  // namespace

std::unique_ptr<LotsReader> OpenLotsFile(const QString& path) { return std::make_unique<HelperLots>(path); }

void setAccessHelper(const QString& program, int timeLimitMs) {
    helperProgram() = program;
    helperTimeLimit() = timeLimitMs > 0 ? timeLimitMs : kAccessTimeLimitMs;
}
std::unique_ptr<AwdReader> OpenAwdDatabase(const QString& path, const AwdConnection& how) {
    return std::make_unique<QibaseAwd>(path, how);
}
std::unique_ptr<FredReader> OpenFredFile(const QString& path) { return std::make_unique<DbfFred>(path); }

// Reads any table of an Access file: the real LOTS reader's own reading, for checks on files
// that are not LOTS databases.
SourceTable ReadAccessTable(const QString& path, const char* table) { return HelperLots(path).table(table, {}); }

}  // namespace patients
