#pragma once
// The office suite's contact folders as the import window sees them: the folders
// inside one top-level folder, each with a default item type and numbered items;
// a contact item's properties by the office suite's names ("FirstName",
// "HomeAddressCity", "Email1Address", ...).
//
// On this platform a user's contacts are vCard files. The store reads a folder
// the user chooses: the .vcf files directly in it are one contact folder named
// after it (all their cards, file by file: an address book's export, or one card
// per file), listed first, and each sub-folder is a contact folder of its own.
// Group cards are items that are not contacts; a card that cannot be read is an
// item of its own kind that carries the reason.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vcard {
struct Card;
}

namespace officecontacts {

constexpr int olContactItem = 2;  // a folder's default item type for contacts

inline const QString kContactItem = QStringLiteral("ContactItem");
inline const QString kDistListItem = QStringLiteral("DistListItem");
inline const QString kUnreadableItem = QStringLiteral("UnreadableItem");

struct FolderInfo {
    QString name;
    int defaultItemType = 0;
};

struct Item {
    QString typeName;               // kContactItem, kDistListItem or kUnreadableItem
    QHash<QString, QString> props;  // absent properties read as empty text
    QString error;                  // why an unreadable item could not be read
    QString origin;                 // where it was read, for the log: "Card 3 of family.vcf"
    QString codePage;               // the code page its unnamed text was guessed in; empty when none

    QString value(const QString& property) const { return props.value(property); }
};

class Store {
public:
    virtual ~Store() = default;
    // The folders inside the top-level folder, in order; raises when it cannot be read.
    virtual QList<FolderInfo> folders() = 0;
    // The number of items of folder 1..n; raises when there is no such folder.
    virtual int itemCount(int folder) = 0;
    // Item 1..itemCount of a folder; raises when there is none at that position.
    virtual Item item(int folder, int position) = 0;
    // The files of folder 1..n that could not be read (known once its items are counted).
    virtual QStringList unreadable(int folder) { return {}; }
    // The files and folders of the top-level folder that could not be read.
    virtual QStringList unreadableAtTop() { return {}; }
};

// The store the user points the import at; nullptr when none is chosen or it cannot be read.
std::shared_ptr<Store> OpenStore();
// Replaces the way the store is found (tests); an empty function restores the default,
// which asks for the folder (file dialog seam) and remembers the choice in the settings.
void setStoreFactory(std::function<std::shared_ptr<Store>()> factory);

// A store over a folder of vCard files; nullptr when the folder cannot be read.
std::shared_ptr<Store> OpenVCardFolder(const QString& path);

// A contact item's properties from one card.
Item ItemFromCard(const vcard::Card& card);

// The office suite's property names that the import reads, in the order it reads them.
const QStringList& ContactProperties();

}  // namespace officecontacts
