/*
 * Reads vCard files from a folder on disk and hands their cards out as contact items keyed by the
 * office suite's property names. Opening a store only lists folders and files. The first request
 * for a folder's count, unreadable files or items scans its files and keeps the byte position of
 * each card found, and item() then reads and parses one card at a time. Folder and item numbers
 * start at 1. ItemFromCard does the mapping from card to item and needs no store.
 */
#include "imports/officecontacts.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <vector>

#include "contacts/lists/modChildRows.h"
#include "foundation/clsNameParse.h"
#include "foundation/seams.h"
#include "foundation/vberror.h"
#include "imports/vcard.h"

namespace officecontacts {

namespace {

const QString kSettingsApp = QStringLiteral("Application");
const QString kImportSection = QStringLiteral("Import");
const QString kFolderKey = QStringLiteral("ContactsFolder");

// The test ignores case and looks only after the last dot, so "Anna.VCF" passes and "anna.vcf.bak"
// does not.
bool isCardName(const QFileInfo& fi) {
    const QString suffix = fi.suffix().toLower();
    return suffix == "vcf" || suffix == "vcard";
}

// The card files of a folder; those that cannot be read (no read permission, a link
// whose file is gone, a pipe) go to `unreadable`.
QFileInfoList cardFiles(const QDir& dir, QStringList& unreadable) {
    QFileInfoList out;
    // QDir::Files alone would leave out dangling links and pipes. QDir::System brings them into
    // the listing, so they can be reported as unreadable instead of silently missing.
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::System, QDir::Name | QDir::IgnoreCase)) {
        if (!isCardName(fi) || fi.isDir()) continue;
        if (fi.isFile() && fi.isReadable()) out << fi;
        else unreadable << fi.absoluteFilePath();
    }
    return out;
}

// The cards of one folder, found once and then read one at a time from their files,
// so memory holds a few numbers per card, not the cards.
class VCardFolderStore : public Store {
public:
    explicit VCardFolderStore(const QString& root) : m_root(root) {}

    // Lists the folders and card files without opening any of them. It gives false when the root
    // is missing or may not be listed, and must have succeeded before folder numbers mean
    // anything.
    bool load() {
        QDir dir(m_root);
        if (!dir.exists() || !dir.isReadable()) return false;
        m_folders.clear();
        m_unreadableAtTop.clear();
        // The cards directly in the chosen folder are one contact folder, named after it,
        // listed first: a folder of one card per file is imported in one go.
        Folder top;
        top.info = {topName(dir), olContactItem};
        for (const QFileInfo& fi : cardFiles(dir, m_unreadableAtTop)) top.files << fi.absoluteFilePath();
        // The top folder gets an entry only when it holds a readable card file, while a subfolder
        // gets one even when empty. The first subfolder is therefore number 2 in the one case and
        // number 1 in the other.
        if (!top.files.isEmpty()) m_folders.push_back(std::move(top));
        for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
            // On Unix a directory needs read permission to be listed and execute permission for
            // its files to be reached. A folder failing this gets no entry of its own, so its path
            // is reported with those of the top level.
            if (!sub.isReadable() || !sub.isExecutable()) {
                m_unreadableAtTop << sub.absoluteFilePath();
                continue;
            }
            Folder f;
            f.info = {sub.fileName(), olContactItem};
            for (const QFileInfo& fi : cardFiles(QDir(sub.absoluteFilePath()), f.unreadable))
                f.files << fi.absoluteFilePath();
            m_folders.push_back(std::move(f));
        }
        return true;
    }

    // Gives the list made by load(), not a fresh look at the disk. An entry's place in it, counted
    // from 1, is the folder number the other methods take.
    QList<FolderInfo> folders() override {
        if (!QDir(m_root).exists()) RaiseError(76, "Path not found");
        QList<FolderInfo> out;
        for (const Folder& f : m_folders) out << f.info;
        return out;
    }

    // The first call for a folder scans all its files. The count includes cards that item() will
    // later return as unreadable, so positions stay without gaps.
    int itemCount(int folder) override { return int(indexed(folder).cards.size()); }

    // Goes through indexed() so that files which fail while being scanned are in the list too, not
    // just those load() rejected.
    QStringList unreadable(int folder) override { return indexed(folder).unreadable; }
    QStringList unreadableAtTop() override { return m_unreadableAtTop; }

    // A card that is too large or does not parse comes back as an item of type kUnreadableItem
    // with the reason in its error text. Errors are raised only for a number out of range or a
    // file that cannot be opened or positioned.
    Item item(int folder, int position) override {
        Folder& f = indexed(folder);
        if (position < 1 || position > int(f.cards.size())) RaiseError(vberr::ItemNotFound, "Array index out of bounds.");
        const Card& c = f.cards[size_t(position - 1)];
        const QString& path = f.files.at(c.file);
        const QString origin = QString("Card %1 of %2").arg(c.number).arg(QFileInfo(path).fileName());
        QByteArray bytes;
        vcard::Card card;
        QString why;
        // The length is known from the scan, so an oversized card is turned down before its bytes
        // are fetched.
        if (c.length > vcard::kMaxCardBytes) {
            why = QString("The card is larger than %1 MB.").arg(vcard::kMaxCardBytes / (1024 * 1024));
        } else if (f.converted.contains(c.file)) {
            bytes = f.converted.value(c.file).mid(c.offset, c.length);
        } else {
            // The file stays open between calls for cards that follow each other. On a change of
            // file the window must be emptied, since its bytes belong to the old file; with an
            // empty window the test below asks for a read for any card of at least one byte,
            // whatever m_windowAt still holds.
            if (m_open.fileName() != path || !m_open.isOpen()) {
                m_open.close();
                m_window.clear();
                m_open.setFileName(path);
                if (!m_open.open(QIODevice::ReadOnly)) RaiseError(vberr::FileNotFound, "Could not read " + path);
            }
            // Cards are read in order: the file is read a window of cards at a time.
            if (c.offset < m_windowAt || c.offset + c.length > m_windowAt + m_window.size()) {
                if (!m_open.seek(c.offset)) RaiseError(vberr::ItemNotFound, "Could not read " + path);
                m_window = m_open.read(std::max<qint64>(c.length, kWindow));
                m_windowAt = c.offset;
            }
            bytes = m_window.mid(c.offset - m_windowAt, c.length);
        }
        // A reason already set skips the parser, which would otherwise be given empty bytes.
        if (!why.isEmpty() || !vcard::parseCard(bytes, card, &why)) {
            Item bad;
            bad.typeName = kUnreadableItem;
            bad.origin = origin;
            bad.error = origin + ": " + why;
            return bad;
        }
        Item item = ItemFromCard(card);
        item.origin = origin;
        return item;
    }

private:
    static QString topName(const QDir& dir) {
        const QString name = dir.dirName();
        return name.isEmpty() ? QDir::toNativeSeparators(dir.absolutePath()) : name;  // the root folder has no name
    }

    struct Card {
        // Index into Folder::files, from 0.
        int file = 0;
        int number = 0;  // the card's place in its file, from 1
        // Counts bytes in the file itself, or in the converted UTF-8 text when the file has an
        // entry in Folder::converted.
        qint64 offset = 0;
        qint64 length = 0;
    };
    struct Folder {
        FolderInfo info;
        QStringList files;
        QStringList unreadable;
        QHash<int, QByteArray> converted;  // UTF-16 files, as UTF-8, by file number
        std::vector<Card> cards;
        bool indexed = false;
    };

    // Checks the 1-based folder number and scans the folder's files on first use; later calls
    // return the stored result. The reference stays good because m_folders changes only in load().
    Folder& indexed(int folder) {
        if (folder < 1 || folder > int(m_folders.size())) RaiseError(vberr::ItemNotFound, "Array index out of bounds.");
        Folder& f = m_folders[size_t(folder - 1)];
        if (!f.indexed) {
            for (int i = 0; i < f.files.size(); ++i) {
                QFile file(f.files.at(i));
                if (!file.open(QIODevice::ReadOnly)) {
                    // The file keeps its place in f.files although it gives no cards, so the file
                    // numbers held by cards and by the converted texts do not shift.
                    f.unreadable << f.files.at(i);
                    continue;
                }
                QList<vcard::Span> spans;
                // peek() leaves the read position at the start, so the scan or the conversion
                // still sees the whole file.
                if (vcard::IsUtf16(file.peek(2))) {
                    // Rare, and read whole: the cards are found and read in its UTF-8 form.
                    QBuffer text;
                    text.setData(vcard::Utf8FromUtf16(file.readAll()));
                    text.open(QIODevice::ReadOnly);
                    spans = vcard::scanCards(text);
                    f.converted.insert(i, text.data());
                } else {
                    spans = vcard::scanCards(file);
                }
                // Checked before any card is added, so a file that fails partway contributes none
                // of its cards.
                if (file.error() != QFileDevice::NoError) {
                    f.unreadable << f.files.at(i);
                    continue;
                }
                // Numbers restart in each file, while positions run on through the folder: after a
                // file of three cards, position 5 is card 2 of the next file. The number is what
                // the origin text shows.
                int number = 0;
                for (const vcard::Span& s : spans) f.cards.push_back({i, ++number, s.offset, s.length});
            }
            f.indexed = true;
        }
        return f;
    }

    QString m_root;
    std::vector<Folder> m_folders;
    QStringList m_unreadableAtTop;
    QFile m_open;
    static constexpr qint64 kWindow = 256 * 1024;
    QByteArray m_window;  // bytes of m_open from m_windowAt
    qint64 m_windowAt = 0;
};

// A static inside the function is built on first use, so it is ready even if called during
// start-up of other static objects. Returning a reference lets setStoreFactory assign to it.
std::function<std::shared_ptr<Store>()>& factory() {
    static std::function<std::shared_ptr<Store>()> fn;
    return fn;
}

// Null means that the dialog gave no path or that the folder could not be opened. The path is
// remembered only after a successful open, so a failed choice does not replace the last good one.
std::shared_ptr<Store> askForFolder() {
    const QString last = GetSetting(kSettingsApp, kImportSection, kFolderKey, QDir::homePath());
    const QString path = GetExistingDirectory("Choose the folder that holds your contacts (vCard files)", last);
    if (path.isEmpty()) return nullptr;
    std::shared_ptr<Store> store = OpenVCardFolder(path);
    if (store) SaveSetting(kSettingsApp, kImportSection, kFolderKey, path);
    return store;
}

// --- the card to the office suite's contact properties ---

QString oneLine(QString s) {
    s.replace("\r\n", "\n");
    const QStringList lines = s.split('\n', Qt::SkipEmptyParts);
    QStringList kept;
    for (const QString& l : lines)
        if (!l.trimmed().isEmpty()) kept << l.trimmed();
    return kept.join(", ");
}

QString street(const vcard::Property& adr) {
    QStringList parts;
    for (int i = 0; i <= 2; ++i) {  // post office box, extended address, street
        const QString p = oneLine(adr.part(i));
        if (!p.isEmpty()) parts << p;
    }
    return parts.join(", ");
}

// A LABEL's lines put into an address as the contact record splits a typed address.
void putLabel(Item& item, const QString& prefix, const vcard::Property& label) {
    QString text = label.value;
    text.replace("\r\n", "\n").replace('\r', '\n');
    QStringList lines;
    for (const QString& l : text.split('\n'))
        if (!l.trimmed().isEmpty()) lines << l.trimmed();
    modChildRows::AddressParts parts;
    modChildRows::SplitAddress(lines.join("\r\n"), parts);
    item.props.insert(prefix + "Street", parts.street.trimmed());
    item.props.insert(prefix + "City", parts.city.trimmed());
    item.props.insert(prefix + "State", parts.state.trimmed());
    item.props.insert(prefix + "PostalCode", parts.zip.trimmed());
    item.props.insert(prefix + "Country", parts.country.trimmed());
}

// The caller may pass either property, since labels stand in when a card has no ADR. A label is
// free text to be split, whereas ADR has fixed parts: 0 to 2 make the street, 3 to 6 the city,
// state, postal code and country.
void putAddress(Item& item, const QString& prefix, const vcard::Property& adr) {
    if (adr.name == "LABEL") return putLabel(item, prefix, adr);
    item.props.insert(prefix + "Street", street(adr));
    item.props.insert(prefix + "City", adr.part(3));
    item.props.insert(prefix + "State", adr.part(4));
    item.props.insert(prefix + "PostalCode", adr.part(5));
    item.props.insert(prefix + "Country", adr.part(6));
}

// Version 4.0 cards may give a number as a URI, so "tel:12345" becomes "12345".
QString phoneNumber(const vcard::Property& tel) {
    QString v = tel.value.trimmed();
    if (v.startsWith("tel:", Qt::CaseInsensitive)) v = v.mid(4);
    return v;
}

// The first non-empty value wins: an empty value is ignored, and a property already filled is left
// alone.
void setOnce(Item& item, const QString& property, const QString& value) {
    if (value.isEmpty() || !item.props.value(property).isEmpty()) return;
    item.props.insert(property, value);
}

bool isGroupCard(const vcard::Card& card) {
    for (const char* kind : {"KIND", "X-ADDRESSBOOKSERVER-KIND"})
        if (const vcard::Property* p = card.first(kind))
            if (p->value.trimmed().compare("group", Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

std::shared_ptr<Store> OpenStore() {
    if (factory()) return factory()();
    return askForFolder();
}

// An empty function brings back the folder dialog, because OpenStore tests the factory before
// calling it.
void setStoreFactory(std::function<std::shared_ptr<Store>()> fn) { factory() = std::move(fn); }

std::shared_ptr<Store> OpenVCardFolder(const QString& path) {
    auto store = std::make_shared<VCardFolderStore>(path);
    if (!store->load()) return nullptr;
    return store;
}

// These are the keys ItemFromCard can set on a contact. The spelling must match in both places, or
// a value would be stored under a key that a reader of this list does not look up.
const QStringList& ContactProperties() {
    static const QStringList names = {
        "LastName", "FirstName", "MiddleName", "Title", "Suffix",
        "HomeAddressCity", "HomeAddressCountry", "HomeAddressState", "HomeAddressStreet", "HomeAddressPostalCode",
        "BusinessAddressState", "BusinessAddressCity", "BusinessAddressStreet", "BusinessAddressCountry",
        "BusinessAddressPostalCode",
        "MailingAddressState", "MailingAddressCity", "MailingAddressStreet", "MailingAddressCountry",
        "MailingAddressPostalCode",
        "JobTitle", "HomeTelephoneNumber", "MobileTelephoneNumber", "BusinessTelephoneNumber", "HomeFaxNumber",
        "BusinessFaxNumber", "CompanyName", "Email1Address", "Email2Address", "Email3Address"};
    return names;
}

// A group card gives only its list name and returns early. For a contact, a property the card
// lacks is mostly left out of item.props rather than stored empty.
Item ItemFromCard(const vcard::Card& card) {
    Item item;
    if (isGroupCard(card)) {
        item.typeName = kDistListItem;
        if (const vcard::Property* fn = card.first("FN")) item.props.insert("DLName", fn->value);
        return item;
    }
    item.typeName = kContactItem;
    item.codePage = card.guessedCodePage;

    // Names: N is family; given; additional; prefixes; suffixes. A card without N
    // (allowed in 4.0) keeps its formatted name as the last name.
    const vcard::Property* n = card.first("N");
    const vcard::Property* fn = card.first("FN");
    const auto blank = [](const QString& s) { return s.trimmed().isEmpty(); };
    // A company's card names the company in FN: that is no person's name.
    const vcard::Property* org = card.first("ORG");
    const vcard::Property* showAs = card.first("X-ABSHOWAS");
    const vcard::Property* kind = card.first("KIND");
    // Any one of three signs is enough, such as ORG and FN both being "Acme". The flag only keeps
    // FN from being split when N has no name parts; CompanyName is filled from ORG either way.
    const bool company = (org && fn && org->part(0).trimmed() == fn->value.trimmed()) ||
                         (showAs && showAs->value.trimmed().compare("company", Qt::CaseInsensitive) == 0) ||
                         (kind && kind->value.trimmed().compare("org", Qt::CaseInsensitive) == 0);
    if (n && !company && blank(n->part(0)) && blank(n->part(1)) && blank(n->part(2)) && fn && !blank(fn->value)) {
        // N without a name part ("N:;;;;"): the formatted name split as a typed name is.
        clsNameParse parse;
        parse.ParseName(fn->value.simplified());
        if (parse.HasError() || (parse.LastName().isEmpty() && parse.FirstName().isEmpty())) {
            item.props.insert("LastName", fn->value.trimmed());
        } else {
            item.props.insert("LastName", parse.LastName());
            item.props.insert("FirstName", parse.FirstName());
            item.props.insert("MiddleName", parse.MiddleName());
        }
        // A prefix or suffix given in N wins over one found in FN. With N ";;;Dr.;" and FN "Anna
        // Berg", the names come from FN and the title stays "Dr.".
        item.props.insert("Title", blank(n->part(3)) ? parse.Prefix() : n->part(3));
        item.props.insert("Suffix", blank(n->part(4)) ? parse.Suffix() : n->part(4));
    } else if (n) {
        item.props.insert("LastName", n->part(0));
        item.props.insert("FirstName", n->part(1));
        item.props.insert("MiddleName", n->part(2));
        item.props.insert("Title", n->part(3));
        item.props.insert("Suffix", n->part(4));
    } else if (fn) {
        item.props.insert("LastName", fn->value);
    }
    if (org) item.props.insert("CompanyName", org->part(0));
    if (const vcard::Property* title = card.first("TITLE")) item.props.insert("JobTitle", title->value);

    // Addresses: the first home and the first work address (preferred ones first); the
    // mailing address is the preferred one, else the postal one, else the first. A card
    // without ADR gives its addresses as LABEL only.
    QList<const vcard::Property*> adrs = card.all("ADR");
    if (adrs.isEmpty()) adrs = card.all("LABEL");
    const vcard::Property* home = nullptr;
    const vcard::Property* work = nullptr;
    const vcard::Property* postal = nullptr;
    // The three searches are independent, so one address typed both home and work fills both sets.
    for (const vcard::Property* a : adrs) {
        if (!home && a->hasType("home")) home = a;
        if (!work && a->hasType("work")) work = a;
        if (!postal && a->hasType("postal")) postal = a;
    }
    const vcard::Property* mailing = nullptr;
    // Looking at the first entry is enough to find a preferred address, as those come first. With
    // a home address and then a postal one, neither preferred, the postal one is taken.
    if (!adrs.isEmpty()) mailing = adrs.first()->preferred ? adrs.first() : (postal ? postal : adrs.first());
    if (home) putAddress(item, "HomeAddress", *home);
    if (work) putAddress(item, "BusinessAddress", *work);
    if (mailing) putAddress(item, "MailingAddress", *mailing);

    // Phones: each kind takes the first number of that kind; a number of no kind
    // is the home number when the card has none of its own.
    QString untyped;
    for (const vcard::Property* t : card.all("TEL")) {
        const QString number = phoneNumber(*t);
        if (number.isEmpty()) continue;
        // Fax and mobile are tested before home and work because a number can carry both types:
        // one typed work and fax must not become the business phone. A fax without the home type
        // counts as a business fax.
        if (t->hasType("fax")) {
            setOnce(item, t->hasType("home") ? "HomeFaxNumber" : "BusinessFaxNumber", number);
        } else if (t->hasType("cell") || t->hasType("mobile") || t->hasType("iphone")) {
            setOnce(item, "MobileTelephoneNumber", number);
        } else if (t->hasType("pager") || t->hasType("car") || t->hasType("video") || t->hasType("textphone") ||
                   t->hasType("modem") || t->hasType("bbs") || t->hasType("isdn")) {
            // Skipped here so that such a number is not taken as untyped and then stored as the
            // home phone.
            continue;
        } else if (t->hasType("home")) {
            setOnce(item, "HomeTelephoneNumber", number);
        } else if (t->hasType("work")) {
            setOnce(item, "BusinessTelephoneNumber", number);
        } else if (untyped.isEmpty()) {
            untyped = number;
        }
    }
    // Done after the loop so that a number typed home wins even when it comes later in the card
    // than the untyped one.
    setOnce(item, "HomeTelephoneNumber", untyped);

    int email = 0;
    for (const vcard::Property* e : card.all("EMAIL")) {
        const QString address = e->value.trimmed();
        if (address.isEmpty()) continue;
        // The counter moves only for a non-blank address, so the slots fill without gaps: a blank
        // entry followed by two addresses gives Email1Address and Email2Address.
        item.props.insert(QString("Email%1Address").arg(++email), address);
        if (email == 3) break;
    }
    return item;
}

}  // namespace officecontacts
