/*
 * Turns the rows of three kinds of patient database into two common shapes: Candidate entries for
 * a list, and an ExternalPerson for one chosen number. A path goes through an Open function to a
 * reader, and the matching Source function wraps that reader in Lots, Awd or Fred. Identifiers
 * pass through StrictNumber, so a null or malformed one raises, while other missing values become
 * empty text. Fred reads its table on construction, Lots keeps its tables from the first person()
 * call, and Awd asks its reader on every call. The replaceable openers are shared by the whole
 * process.
 */
#include "imports/patientsources.h"

#include <QFileInfo>
#include <algorithm>
#include <limits>

#include "foundation/recordset.h"
#include "foundation/seams.h"
#include "foundation/vberror.h"
#include "imports/secretstore.h"

namespace patients {

namespace {

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }
// A column's key, made once: lists of tens of thousands of rows look each one up per row.
const QString& key(const char* column) {
    // The hash compares the pointers, not the letters, so a column must be a string that lives as
    // long as the program, such as a literal. The returned reference points into the hash, where a
    // later insert can move the entry: use it before the next call.
    static QHash<const char*, QString> keys;
    auto it = keys.find(column);
    if (it == keys.end()) it = keys.insert(column, QString::fromLatin1(column));
    return *it;
}
QString text(const SourceRow& r, const char* column) {
    const auto it = r.constFind(key(column));
    return it == r.cend() || isNull(*it) ? QString() : it->toString();
}
bool has(const SourceRow& r, const char* column) {
    const auto it = r.constFind(key(column));
    return it != r.cend() && !isNull(*it);
}

// "Surname, First" (the first name only when it has a value), "<no name>" when empty.
QString listName(const QString& last, bool hasFirst, const QString& first) {
    // The placeholder needs both parts to be absent: a row with only the first name Ann gives ",
    // Ann", and one with only the surname Smith gives "Smith".
    QString name = last;
    if (hasFirst) name += ", " + first;
    return name.isEmpty() ? QStringLiteral("<no name>") : name;
}
QString listName(const SourceRow& r, const char* last, const char* first) {
    return listName(text(r, last), has(r, first), text(r, first));
}

// The separators are fixed, so an empty prefix leaves m_strFullName starting with a blank;
// m_strShownName leaves the prefix out.
void fillNames(ExternalPerson& p, const QString& prefix, const QString& first, const QString& last) {
    p.m_strPrefix = prefix;
    p.m_strFName = first;
    p.m_strLName = last;
    p.m_strFullName = prefix + " " + first + " " + last;
    p.m_strShownName = last + ", " + first;
}

// The leading number of a text, as a dBase or Basic reader takes it ("0800x" is 800, "abc" is 0).
double leadingNumber(const QString& s) {
    const QString t = s.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ++i;
    while (i < t.size() && (t[i].isDigit() || t[i] == u'.')) ++i;
    // A text with no digits, such as a lone "-", fails the conversion and counts as 0.
    bool ok = false;
    const double n = t.left(i).toDouble(&ok);
    return ok ? n : 0;
}

// The three openers live in function-local statics, so they exist at first use, whatever the order
// in which other globals are initialised. An empty function means the real component is used.
std::function<std::unique_ptr<LotsReader>(const QString&)>& lotsOpener() {
    static std::function<std::unique_ptr<LotsReader>(const QString&)> fn;
    return fn;
}
std::function<std::unique_ptr<AwdReader>(const QString&)>& awdOpener() {
    static std::function<std::unique_ptr<AwdReader>(const QString&)> fn;
    return fn;
}
std::function<std::unique_ptr<FredReader>(const QString&)>& fredOpener() {
    static std::function<std::unique_ptr<FredReader>(const QString&)> fn;
    return fn;
}

// ---- LOTS ----
class Lots : public PatientSource {
public:
    explicit Lots(std::unique_ptr<LotsReader> r) : m_r(std::move(r)) {}

    QList<Candidate> candidates() override {
        // The list reads the table afresh and does not fill m_persons, so the copy kept for
        // person() is independent of it.
        const SourceTable rows = m_r->persons();
        const Columns c(rows);
        // In the order of the last names; rows of the same name stay in stored order.
        QStringList lastNames;
        // The names are decoded from UTF-8 once here, since the sort compares them many times.
        // Only row indexes are sorted; lastNames stays in stored order and is still indexed by row
        // afterwards.
        lastNames.reserve(rows.size());
        QList<qsizetype> order;
        order.reserve(rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            lastNames << rows.text(i, c.lastName);
            order << i;
        }
        std::stable_sort(order.begin(), order.end(), [&lastNames](qsizetype a, qsizetype b) {
            return dao::compareText(lastNames[a], lastNames[b]) < 0;
        });
        QList<Candidate> out;
        out.reserve(rows.size());
        for (const qsizetype i : std::as_const(order)) {
            Candidate k;
            // A null or non-numeric PersonID in one row raises and ends the whole listing.
            k.number = StrictNumber(rows.value(i, c.personId));
            k.name = listName(lastNames[i], rows.has(i, c.firstName), rows.text(i, c.firstName));
            k.phone = rows.text(i, c.phone);
            k.address = rows.text(i, c.address);
            k.city = rows.text(i, c.suburb);
            k.zip = rows.text(i, c.postcode);
            out << k;
        }
        return out;
    }

    ExternalPerson person(long number) override {
        // The flags record that a read was completed, which an empty table could not show by
        // itself. They are set after the read, so a read that raises is tried again on the next
        // call.
        if (!m_titlesRead) {
            // A person's title is the Title row whose TitleID is the person's TitleID.
            const SourceTable titles = m_r->titles();
            const int id = titles.column(QStringLiteral("titleid")), title = titles.column(QStringLiteral("title"));
            // StrictNumber brings "3" and "3.0" to the same key. Rows without a TitleID are passed
            // over, and when two rows share one, the later title replaces the earlier.
            for (qsizetype i = 0; i < titles.size(); ++i)
                if (titles.has(i, id)) m_titles.insert(StrictNumber(titles.value(i, id)), titles.text(i, title));
            m_titlesRead = true;
        }
        if (!m_personsRead) {  // read once for the run, not once for each person
            m_persons = m_r->persons();
            m_personsRead = true;
        }
        const SourceTable& rows = m_persons;
        const Columns c(rows);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // The first row with the number wins. Rows before it are converted too, so a null
            // PersonID ahead of the match raises 94 instead of being skipped.
            if (StrictNumber(rows.value(i, c.personId)) != number) continue;
            ExternalPerson p;
            p.m_lngExternalID = number;
            // A TitleID that is not in the Title table gives an empty title, not an error.
            const QString title =
                rows.has(i, c.titleId) ? m_titles.value(StrictNumber(rows.value(i, c.titleId))) : QString();
            fillNames(p, title, rows.text(i, c.firstName), rows.text(i, c.lastName));
            p.m_strStreet = rows.text(i, c.address);
            p.m_strCity = rows.text(i, c.suburb);
            // LOTS has no state column among those read, so the state is derived from the postcode
            // and suburb.
            p.m_strState = modExternalImport::StateFromPostcode(rows.value(i, c.postcode), rows.value(i, c.suburb));
            p.m_strZip = rows.text(i, c.postcode);
            p.m_strPhone = rows.text(i, c.phone);
            return p;
        }
        // The function has no return after this, so it relies on RaiseError not coming back.
        RaiseError(vberr::NoCurrentRecord, "Either BOF or EOF is True, or the current record has been deleted.");
    }

private:
    // The places of Person's columns in a table read.
    struct Columns {
        // A column the table lacks gets -1, which SourceTable answers as missing in every row.
        // That leaves a name or address empty, but a missing personid makes StrictNumber raise.
        explicit Columns(const SourceTable& t)
            : personId(t.column(QStringLiteral("personid"))), titleId(t.column(QStringLiteral("titleid"))),
              firstName(t.column(QStringLiteral("firstname"))), lastName(t.column(QStringLiteral("lastname"))),
              address(t.column(QStringLiteral("address"))), suburb(t.column(QStringLiteral("suburb"))),
              postcode(t.column(QStringLiteral("postcode"))), phone(t.column(QStringLiteral("phonenumber"))) {}
        int personId, titleId, firstName, lastName, address, suburb, postcode, phone;
    };

    std::unique_ptr<LotsReader> m_r;
    QHash<long, QString> m_titles;
    bool m_titlesRead = false;
    SourceTable m_persons;
    bool m_personsRead = false;
};

// ---- AWD ----
class Awd : public PatientSource {
public:
    explicit Awd(std::unique_ptr<AwdReader> r) : m_r(std::move(r)) {}

    // Uses the first phone row only. The area code is put in front when it has one or two
    // characters: "03" and "5550100" give "03 5550100", while a longer code such as "0398" is
    // dropped and the number stands alone.
    QString phone(long number) {
        const QList<SourceRow> rows = m_r->phones(number);
        if (rows.isEmpty()) return QString();
        const QString area = text(rows.first(), "localstd").trimmed();
        const QString num = text(rows.first(), "number").trimmed();
        return !area.isEmpty() && area.size() <= 2 ? area + " " + num : num;
    }

    QList<Candidate> candidates() override {
        QList<Candidate> out;
        for (const SourceRow& r : m_r->listPatients()) {
            Candidate c;
            c.number = StrictNumber(r.value("patientid"));
            c.name = listName(r, "surname", "givennames");
            // Asks the reader for phones once per listed patient, so a long list costs that many
            // further calls.
            c.phone = phone(c.number);
            c.address = text(r, "street");
            c.city = text(r, "suburb");
            c.state = text(r, "state");
            c.zip = text(r, "postcode");
            out << c;
        }
        return out;
    }

    ExternalPerson person(long number) override {
        const QList<SourceRow> rows = m_r->patient(number);
        // This must come before rows.first(), which needs a non-empty list.
        if (rows.isEmpty())
            RaiseError(vberr::NoCurrentRecord, "Either BOF or EOF is True, or the current record has been deleted.");
        const SourceRow& r = rows.first();
        ExternalPerson p;
        p.m_lngExternalID = StrictNumber(r.value("patientid"));
        fillNames(p, text(r, "uppertitle"), text(r, "givennames"), text(r, "surname"));
        p.m_strStreet = text(r, "street");
        p.m_strCity = text(r, "suburb");
        p.m_strZip = text(r, "postcode");
        const QString state = text(r, "state");
        // A state stored with the patient takes precedence; the postcode and suburb decide only
        // when it is empty.
        p.m_strState = !state.isEmpty() ? state : modExternalImport::StateFromPostcode(r.value("postcode"), r.value("suburb"));
        p.m_strPhone = phone(p.m_lngExternalID);
        return p;
    }

private:
    std::unique_ptr<AwdReader> m_r;
};

// ---- FRED ----
const QStringList& fredColumns() {
    // The order here must match FredColumn, whose values index the row lists: PPostcode is 6, the
    // seventh name. Add or move a column in both places.
    static const QStringList columns = {"pnumber", "psurname", "pfirstname", "ptitle",  "paddress",
                                        "psuburb", "ppostcode", "pphoneno",  "pemail", "pstatus"};
    return columns;
}
enum FredColumn { PNumber, PSurname, PFirstname, PTitle, PAddress, PSuburb, PPostcode, PPhoneNo, PEmail, PStatus };

class Fred : public PatientSource {
public:
    // m_r is declared before m_rows and so is initialised first, which the call to table() needs.
    // The rows are held from here on, so a failed read raises during construction and later
    // changes to the file are not seen.
    explicit Fred(std::unique_ptr<FredReader> r) : m_r(std::move(r)), m_rows(m_r->table(fredColumns())) {}

    QList<Candidate> candidates() override {
        QList<Candidate> out;
        out.reserve(m_rows.size());
        for (const QVariantList& r : std::as_const(m_rows)) {
            Candidate c;
            c.number = StrictNumber(r[PNumber]);
            // A null status is not listed; "D" (exactly) is not listed either.
            c.listable = has(r, PStatus) && text(r, PStatus) != QLatin1String("D");
            QString name = text(r, PSurname);
            if (has(r, PFirstname)) name += ", " + text(r, PFirstname);
            c.name = name.isEmpty() ? QStringLiteral("<no name>") : name;
            c.phone = text(r, PPhoneNo);
            c.email = text(r, PEmail);
            c.address = text(r, PAddress);
            c.city = text(r, PSuburb);
            // A postcode without a positive leading number is left out of the list: "0000" gives
            // an empty zip. "0800" counts as 800 and passes, and the stored text keeps its leading
            // zero. person() applies no such test.
            if (has(r, PPostcode) && leadingNumber(text(r, PPostcode)) > 0) c.zip = text(r, PPostcode);
            out << c;
        }
        return out;
    }

    ExternalPerson person(long number) override {
        // The status plays no part here: a row marked "D" is still found by its number.
        for (const QVariantList& r : std::as_const(m_rows)) {
            if (StrictNumber(r[PNumber]) != number) continue;
            ExternalPerson p;
            p.m_lngExternalID = number;
            fillNames(p, text(r, PTitle), text(r, PFirstname), text(r, PSurname));
            p.m_strStreet = text(r, PAddress);
            p.m_strCity = text(r, PSuburb);
            p.m_strState = has(r, PPostcode) ? modExternalImport::StateFromPostcode(r[PPostcode], r[PSuburb]) : QString();
            p.m_strZip = text(r, PPostcode);
            p.m_strPhone = text(r, PPhoneNo);
            p.m_strEmail = text(r, PEmail);
            return p;
        }
        RaiseError(vberr::NoCurrentRecord, "Either BOF or EOF is True, or the current record has been deleted.");
    }

private:
    // Inside Fred these two hide the functions of the same name that take a SourceRow. They index
    // without a bounds check, so a row must hold a value for every name in fredColumns().
    static bool has(const QVariantList& r, int c) { return !isNull(r[c]); }
    static QString text(const QVariantList& r, int c) { return isNull(r[c]) ? QString() : r[c].toString(); }

    std::unique_ptr<FredReader> m_r;
    QList<QVariantList> m_rows;
};

}  // namespace

// Values lie end to end in m_text, and m_ends holds the offset after each one. With two columns,
// the rows ("12", missing) and ("7", "Lee") give the text "127Lee" and the ends 2, 2, 3, 6.
// Callers must add one value per column, because size() divides the number of ends by the number
// of columns.
void SourceTable::addValue(QByteArrayView utf8) {
    m_text.append(utf8);
    m_ends << m_text.size();
    m_missing.push_back(false);
}

void SourceTable::addMissing() {
    // Repeats the previous end, just as an empty value would; only m_missing tells the two apart,
    // so all three stores must grow together.
    m_ends << m_text.size();
    m_missing.push_back(true);
}

void SourceTable::append(const QStringList& values) {
    // Runs over the columns, not the values, so that a whole row is always added: a short list is
    // filled up with missing values and surplus values are ignored.
    for (qsizetype c = 0; c < m_columns.size(); ++c) {
        if (c < values.size() && !values[c].isNull()) addValue(values[c].toUtf8());
        else addMissing();
    }
}

bool SourceTable::has(qsizetype row, int column) const {
    // The bounds test also covers the -1 that column() gives for an unknown name, and it protects
    // the index arithmetic in text(), which calls this first.
    if (column < 0 || column >= m_columns.size() || row < 0 || row >= size()) return false;
    return !m_missing[size_t(row * m_columns.size() + column)];
}

QString SourceTable::text(qsizetype row, int column) const {
    if (!has(row, column)) return QString();
    const qsizetype at = row * m_columns.size() + column;
    // A value begins where the one before it ends, even across rows. In the example at addValue,
    // row 1, column 1 is place 3 and spans 3 to 6: "Lee".
    const qsizetype begin = at == 0 ? 0 : m_ends[at - 1];
    return QString::fromUtf8(QByteArrayView(m_text).sliced(begin, m_ends[at] - begin));
}

QVariant SourceTable::value(qsizetype row, int column) const {
    // A value that is present is returned as text, so LOTS numbers take the string branch of
    // StrictNumber.
    return has(row, column) ? QVariant(text(row, column)) : QVariant();
}

const QStringList& LotsPersonColumns() {
    // The names must agree with those Lots::Columns looks up. The lookup goes by name, so the
    // order here does not matter to it.
    static const QStringList columns = {"personid", "titleid", "firstname", "lastname",
                                        "address",  "suburb",  "postcode",  "phonenumber"};
    return columns;
}
const QStringList& LotsTitleColumns() {
    static const QStringList columns = {"titleid", "title"};
    return columns;
}

QList<QVariantList> FredReader::table(const QStringList& columns) {
    QList<QVariantList> out;
    for (const SourceRow& r : rows()) {
        QVariantList values;
        // Adds one value per requested name, in the order asked, which keeps the positions usable
        // as indexes. A name absent from the row adds a null QVariant, so the later positions do
        // not shift.
        for (const QString& c : columns) values << r.value(c);
        out << values;
    }
    return out;
}

long StrictNumber(const QVariant& v) {
    if (isNull(v)) RaiseError(94, "Invalid use of Null");
    bool ok = false;
    qlonglong n = 0;
    const int type = v.typeId();
    if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt || type == QMetaType::ULongLong ||
        type == QMetaType::Long || type == QMetaType::Short) {
        n = v.toLongLong(&ok);
    } else if (type == QMetaType::Double || type == QMetaType::Float) {
        const double d = v.toDouble();
        // Truncating and converting back shows whether there was a fraction: 12.5 becomes 12,
        // which differs, so it is refused.
        ok = d == double(qlonglong(d));
        n = qlonglong(d);
    } else {
        const QString s = v.toString().trimmed();
        n = s.toLongLong(&ok);
        if (!ok) {  // "12.0" from a numeric column is a whole number; "12.5" and "12a" are not
            const double d = s.toDouble(&ok);
            ok = ok && d == double(qlonglong(d));
            n = qlonglong(d);
        }
    }
    // long can be wider than 32 bits, so the range is checked explicitly: 2147483647 passes and
    // 2147483648 raises 13.
    if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        RaiseError(13, "Type mismatch");
    return long(n);
}

bool IsFredPath(const QString& path) {
    // Compares only the last part of the path and does not look at the disk: "/data/PATIENT.DBF"
    // matches, "/data/patient.dbf.bak" does not.
    return QFileInfo(path).fileName().compare(QLatin1String("patient.dbf"), Qt::CaseInsensitive) == 0;
}

AwdConnection AwdSettings() {
    const QString app = QStringLiteral("Application"), section = QStringLiteral("Import");
    AwdConnection how{GetSetting(app, section, "AWDHost", QString()), GetSetting(app, section, "AWDUser", "SYSDBA"),
                      QString()};
    // The password comes from the desktop's secret store. A clear AWDPassword
    // left in the settings file by an older setup is still read, never written.
    if (const std::optional<QString> stored = secretstore::Lookup(QStringLiteral("AWDPassword")))
        how.password = *stored;
    else
        how.password = GetSetting(app, section, "AWDPassword", "plumtrees");
    return how;
}

void setLotsOpener(std::function<std::unique_ptr<LotsReader>(const QString&)> fn) { lotsOpener() = std::move(fn); }
void setAwdOpener(std::function<std::unique_ptr<AwdReader>(const QString&)> fn) { awdOpener() = std::move(fn); }
void setFredOpener(std::function<std::unique_ptr<FredReader>(const QString&)> fn) { fredOpener() = std::move(fn); }

std::unique_ptr<LotsReader> OpenLotsFile(const QString& path);
std::unique_ptr<AwdReader> OpenAwdDatabase(const QString& path, const AwdConnection& how);
std::unique_ptr<FredReader> OpenFredFile(const QString& path);

std::unique_ptr<LotsReader> OpenLots(const QString& path) {
    return lotsOpener() ? lotsOpener()(path) : OpenLotsFile(path);
}
std::unique_ptr<AwdReader> OpenAwd(const QString& path) {
    // AwdSettings() is evaluated only for the real component, so a replaced opener causes no
    // secret store lookup.
    return awdOpener() ? awdOpener()(path) : OpenAwdDatabase(path, AwdSettings());
}
std::unique_ptr<FredReader> OpenFred(const QString& path) {
    return fredOpener() ? fredOpener()(path) : OpenFredFile(path);
}

// These three take ownership of the reader. FredSource can already raise here, because Fred reads
// its table on construction; the other two first use the reader when a method is called.
std::unique_ptr<PatientSource> LotsSource(std::unique_ptr<LotsReader> r) { return std::make_unique<Lots>(std::move(r)); }
std::unique_ptr<PatientSource> AwdSource(std::unique_ptr<AwdReader> r) { return std::make_unique<Awd>(std::move(r)); }
std::unique_ptr<PatientSource> FredSource(std::unique_ptr<FredReader> r) { return std::make_unique<Fred>(std::move(r)); }

}  // namespace patients
