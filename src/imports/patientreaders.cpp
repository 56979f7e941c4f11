// The real components behind the patient source readers: libmdb for the LOTS
// Access file, Qt's QIBASE driver for the AWD Firebird/InterBase database, and
// shapelib for the FRED dBase file.
#include <glib.h>  // before mdbtools.h, which includes it inside extern "C"
#include <mdbtools.h>
#include <shapefil.h>

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>

#include "foundation/vberror.h"
#include "imports/patientsources.h"

namespace patients {

namespace {

// ---- LOTS: the Access file, opened read-only ----
class MdbLots : public LotsReader {
public:
    explicit MdbLots(const QString& path) {
        m_mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
        if (!m_mdb) RaiseError(vberr::FileNotFound, "Could not find or open the Access file " + path);
        if (!mdb_read_catalog(m_mdb, MDB_TABLE)) {
            mdb_close(m_mdb);
            m_mdb = nullptr;
            RaiseError(3343, "Unrecognized database format '" + path + "'.");
        }
    }
    ~MdbLots() override {
        if (m_mdb) mdb_close(m_mdb);
    }
    QList<SourceRow> persons() override { return table("Person"); }
    QList<SourceRow> titles() override { return table("Title"); }

    // Every row of a table, the columns by lower-case name (libmdb gives every value as text).
    QList<SourceRow> table(const char* name) {
        MdbTableDef* t = mdb_read_table_by_name(m_mdb, const_cast<gchar*>(name), MDB_TABLE);
        if (!t) RaiseError(vberr::TableNotFound, QString("The table '%1' is not in the LOTS database.").arg(name));
        QList<SourceRow> rows;
        const int n = mdb_read_columns(t) ? int(t->num_cols) : 0;
        std::vector<std::vector<char>> bound(size_t(n), std::vector<char>(MDB_BIND_SIZE));
        std::vector<int> lens(size_t(n), 0);
        QStringList names;
        for (int i = 0; i < n; ++i) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
            names << QString::fromUtf8(col->name).toLower();
            mdb_bind_column(t, i + 1, bound[size_t(i)].data(), &lens[size_t(i)]);
        }
        mdb_rewind_table(t);
        while (mdb_fetch_row(t)) {
            SourceRow r;
            for (int i = 0; i < n; ++i)
                r.insert(names[i], lens[size_t(i)] > 0 ? QVariant(QString::fromUtf8(bound[size_t(i)].data(), lens[size_t(i)]))
                                                       : QVariant());
            rows << r;
        }
        mdb_free_tabledef(t);
        return rows;
    }

private:
    MdbHandle* m_mdb = nullptr;
};

// ---- AWD: Firebird/InterBase through QIBASE ----
const char* const kAwdSelect =
    "SELECT PL.PatientID, PL.PatientCode, PL.PersonID, PL.Surname, PL.Givennames, PL.UpperTitle, "
    "(SELECT A.StreetDetails FROM Address A WHERE A.AddressID = PL.AddressID) AS Street, "
    "(SELECT A.Suburb FROM Address A WHERE A.AddressID = PL.AddressID) AS Suburb, "
    "(SELECT A.State FROM Address A WHERE A.AddressID = PL.AddressID) AS State, "
    "(SELECT A.Postalcode FROM Address A WHERE A.AddressID = PL.AddressID) AS Postcode "
    "FROM PatientLookup PL "
    "LEFT OUTER JOIN PersonMedicare PM ON PM.PersonID = PL.PersonID "
    "LEFT OUTER JOIN Person P ON P.PersonID = PL.PersonID "
    "WHERE NOT EXISTS (SELECT 1 FROM Patient PA WHERE PA.PatientID = PL.PatientID AND PA.Deactivated = 'T') ";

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
    }
    ~QibaseAwd() override {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen()) db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }

    QList<SourceRow> listPatients() override { return run(QString(kAwdSelect) + "AND PL.Surname <> ''", {}); }
    QList<SourceRow> patient(long number) override {
        return run(QString(kAwdSelect) + "AND PL.PatientID = ?", {qlonglong(number)});
    }
    QList<SourceRow> phones(long number) override {
        return run("SELECT PhoneNumber.LocalSTD, PhoneNumber.Number FROM PhoneNumber, PhoneLink "
                   "WHERE PhoneNumber.PhoneID = PhoneLink.PhoneID AND PhoneLink.EntityType = 'PAT' AND "
                   "PhoneLink.EntityID = ?",
                   {qlonglong(number)});
    }

private:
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
                if (v.isNull()) v = QVariant();
                r.insert(rec.fieldName(i).toLower(), v);
            }
            rows << r;
        }
        return rows;
    }

    QString m_name;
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

class DbfFred : public FredReader {
public:
    explicit DbfFred(const QString& path) {
        m_h = DBFOpen(QFile::encodeName(path).constData(), "rb");
        if (!m_h) RaiseError(3044, "'" + path + "' is not a valid path or the file cannot be read.");
        m_codePage = decoderName(DBFGetCodePage(m_h));
    }
    ~DbfFred() override {
        if (m_h) DBFClose(m_h);
    }

    QList<SourceRow> rows() override {
        const int fields = DBFGetFieldCount(m_h);
        QStringList names;
        for (int i = 0; i < fields; ++i) {
            char name[XBASE_FLDNAME_LEN_READ + 1] = {};
            DBFGetFieldInfo(m_h, i, name, nullptr, nullptr);
            names << QString::fromLatin1(name).toLower();
        }
        QList<SourceRow> out;
        const int records = DBFGetRecordCount(m_h);
        for (int r = 0; r < records; ++r) {
            if (DBFIsRecordDeleted(m_h, r)) continue;
            SourceRow row;
            for (int f = 0; f < fields; ++f) {
                if (DBFIsAttributeNULL(m_h, r, f)) {
                    row.insert(names[f], QVariant());
                    continue;
                }
                const char* raw = DBFReadStringAttribute(m_h, r, f);  // a shared buffer: decoded at once
                row.insert(names[f], decode(QByteArray(raw ? raw : "").trimmed()));
            }
            out << row;
        }
        return out;
    }

private:
    QString decode(const QByteArray& bytes) const {
        if (!m_codePage.isEmpty()) {
            QStringDecoder dec(m_codePage.toLatin1().constData());
            if (dec.isValid()) return dec.decode(bytes);
            if (m_codePage.compare("windows-1252", Qt::CaseInsensitive) == 0) return QString::fromLatin1(bytes);
        }
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString s = utf8.decode(bytes);
        return utf8.hasError() ? QString::fromLatin1(bytes) : s;
    }

    DBFHandle m_h = nullptr;
    QString m_codePage;
};

}  // namespace

std::unique_ptr<LotsReader> OpenLotsFile(const QString& path) { return std::make_unique<MdbLots>(path); }
std::unique_ptr<AwdReader> OpenAwdDatabase(const QString& path, const AwdConnection& how) {
    return std::make_unique<QibaseAwd>(path, how);
}
std::unique_ptr<FredReader> OpenFredFile(const QString& path) { return std::make_unique<DbfFred>(path); }

// Reads any table of an Access file: the real LOTS reader's own reading, for checks on files
// that are not LOTS databases.
QList<SourceRow> ReadAccessTable(const QString& path, const char* table) { return MdbLots(path).table(table); }

}  // namespace patients
