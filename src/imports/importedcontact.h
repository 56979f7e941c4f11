#pragma once
// One contact brought in from an outside address book (the messenger's contact
// groups or the office suite's contact folders), and writing it as a new contact:
// its row, e-mail addresses, addresses and phones, and the pick-list rows its
// title, suffix and job title add, all in one transaction.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "foundation/recordset.h"
#include "foundation/seams.h"

namespace skype {
struct SkypeUser;
}
namespace officecontacts {
struct Item;
}

struct ImportedContact {
    long m_lngNewContID = 0;
    QString m_strCType;
    QString m_strFullName;
    QString m_strShownName;
    QString m_strPrefix;
    QString m_strFName;
    QString m_strMiddle;
    QString m_strLName;
    QString m_strSuffix;
    QString m_strCompName;
    QString m_strJobTitle;
    QString m_strSalutation;  // put in front of the shown name; never stored
    QString m_strEmail1, m_strEmail2, m_strEmail3;
    QString m_strHomeState, m_strHomeCity, m_strHomeStreet, m_strHomeCountry, m_strHomeZip;
    QString m_strWorkState, m_strWorkCity, m_strWorkStreet, m_strWorkCountry, m_strWorkZip;
    QString m_strBillState, m_strBillCity, m_strBillStreet, m_strBillCountry, m_strBillZip;
    QString m_strShipState, m_strShipCity, m_strShipStreet, m_strShipCountry, m_strShipZip;
    QString m_strHomePhone, m_strMobilePhone, m_strOtherPhone, m_strWorkPhone, m_strFax;

    // Empties every text; the key stays.
    void clearall_Contact_Fields();
};

namespace modImportContact {

// The messenger's full name split into first, middle and last name.
struct NameParts {
    QString first, middle, last;
};
NameParts SplitMessengerName(const QString& fullName, const QString& handle);
// True for "+" followed by one or more decimal digits.
bool IsPlusNumber(const QString& handle);
// Sex codes of the messenger client.
constexpr int kSexMale = 1;
constexpr int kSexFemale = 2;

// Fills the set from a messenger user (after clearall_Contact_Fields).
void FillFromMessengerUser(ImportedContact& c, const skype::SkypeUser& user);
// Fills the set from an office suite contact item, as read (the pick-list rules come later).
void FillFromOfficeItem(ImportedContact& c, const officecontacts::Item& item);

// The contacts of one run are made durable together: each contact is written in a
// transaction of its own inside the batch (all of it or nothing), and the batch is
// committed once it has held the file's write lock a moment, before a box is shown, and
// when it ends, so the contacts written before a failure stay. A contact counts as
// imported once its batch is in the file: a commit the file refuses takes the batch's
// contacts back.
// Another program's write waits while a batch is open: a batch ends within about 60 ms,
// its commit included, and the next begins 25 ms after it, so that a program waiting
// with SQLite's own busy timeout (which tries again at most 25 ms apart at first) writes
// in between and waits well under a tenth of a second. Both are measured on the steady
// clock (SteadyMs).
class ImportBatch {
public:
    ImportBatch() = default;
    ~ImportBatch();  // commits; never throws
    ImportBatch(const ImportBatch&) = delete;
    ImportBatch& operator=(const ImportBatch&) = delete;
    // Before each contact: begins a batch when none is open.
    void open();
    // Commits what is written so far; the next contact begins a new batch. A refused
    // commit raises, with the batch rolled back.
    void commit();
    // After each contact written: commits when the batch has grown enough.
    void written();
    // The contacts whose batch is in the file.
    long stored() const { return m_stored; }

    // The three pick lists, read once for the run: whether one holds a text (by the rule's
    // criterion), and texts added by the contact being written, kept once it is.
    bool holds(const char* kind, const QString& text);
    void added(const char* kind, const QString& text);
    void contactDone(bool written);
    // The next key, known once the batch has read it: only the batch adds contacts while
    // it is open, so each written contact moves it on by one. 0 when not known.
    long nextKey() const { return m_nextKey; }
    void keyUsed(long key) { m_nextKey = key + 1; }

private:
    bool m_listsRead = false;
    long m_nextKey = 0;
    long m_inBatch = 0;  // contacts written into the open batch
    long m_stored = 0;
    qint64 m_commitMs = 0;       // how long the last commit took
    Stopwatch m_sinceCommit;  // since the last batch ended
    Stopwatch m_sinceShrink;
    QHash<QString, QSet<QString>> m_lists;  // kind -> the texts' keys
    QList<std::pair<QString, QString>> m_pending;
    std::optional<dao::Transaction> m_trans;
    Stopwatch m_clock;  // since the open batch began
};

// The key of a new contact (keymarks::nextKey); none when it cannot be read or would not fit,
// which is logged under "<window>.GetNewContID".
std::optional<long> NextContactKey(const QString& window);

// How a write ended.
enum class WriteResult { Written, NoKey, Failed };

// Writes the set as a new person contact in one transaction: the pick-list rows of its
// title, suffix and job title when pickLists is set (which may replace the prefix and
// suffix by their standard forms), a new key (keymarks::nextKey), the contact
// row and its rows. Written: c.m_lngNewContID holds the new key. NoKey: the key could not
// be read, which is logged under "<window>.GetNewContID"; nothing is written. Failed: the
// write failed, which is logged under "<window>.PostEntry" and told in a box; nothing of
// the contact stays. A pick-list failure, and a write that failed for a full disk, are
// raised to the caller after the roll-back.
// A text longer than its column is cut to the column's size (whole characters) first, so
// that no contact is lost for a length; each cut is logged under "<window>.PostEntry"
// naming `origin` (where the contact came from), the field and its full length, and
// counted in *shortened.
WriteResult WriteImportedContact(ImportedContact& c, bool pickLists, const QString& window = "frmImportContacts",
                                 ImportBatch* batch = nullptr, const QString& origin = QString(),
                                 int* shortened = nullptr);

// Cuts every text of the set to the size of the column it is written to (a job title also
// to that of its pick list); returns how many were cut, each logged as above.
int FitToColumns(ImportedContact& c, const QString& window, const QString& origin);
// The first `size` characters of a text, never splitting a character of two UTF-16 units.
QString CutToCharacters(const QString& text, int size);
// The number of characters (code points) a text column holds; 255 when it says none.
int ColumnSize(const QString& table, const QString& column);

// The three pick-list rules, each on g_dbLocal: a text that its list lacks is added
// (the title and suffix only when NormalizePrefix does not know it, in which case the
// standard form is returned instead). Empty texts do nothing.
void ApplyJobTitleRule(const QString& jobTitle);
QString ApplyTitleRule(const QString& title);
QString ApplySuffixRule(const QString& suffix);

}  // namespace modImportContact
