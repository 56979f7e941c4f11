#pragma once
// Reading vCard files (versions 2.1, 3.0 and 4.0): where each card lies in a
// file, and one card's properties with their values decoded (folded lines,
// QUOTED-PRINTABLE, CHARSET, backslash escapes, property groups "item1.TEL").
// Bad input never crashes: a card that cannot be read is reported as such.
#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

namespace vcard {

struct Property {
    QString group;      // "item1" of "item1.TEL"; empty when none
    QString name;       // upper case: "TEL", "ADR", ...
    QStringList types;  // lower case, from TYPE= and 2.1's bare parameters: "home", "cell", "pref", ...
    bool preferred = false;  // TYPE=pref, a bare PREF or PREF=n
    QString value;      // the whole value, escapes resolved
    QStringList parts;  // the value split at each unescaped ';' (N, ADR, ORG), escapes resolved

    bool hasType(const QString& type) const { return types.contains(type); }
    QString part(int i) const { return i < parts.size() ? parts.at(i) : QString(); }
};

struct Card {
    QString version;  // "2.1", "3.0", "4.0"; "3.0" when the card names none
    // The code page a 2.1 card's unnamed, non-UTF-8 text was read in (guessed from
    // that text, else "windows-1252"); empty when the card needed no guess.
    QString guessedCodePage;
    QList<Property> properties;

    // The first property of that name, or nullptr.
    const Property* first(const QString& name) const;
    // Every property of that name, the preferred ones first, otherwise in card order.
    QList<const Property*> all(const QString& name) const;
};

// Where one card lies in its file: the bytes from its BEGIN:VCARD line to its END:VCARD line.
struct Span {
    qint64 offset = 0;
    qint64 length = 0;
};

// A card larger than this is refused: no address book writes one, and reading it would
// hold many times its size in memory.
constexpr qsizetype kMaxCardBytes = 10 * 1024 * 1024;

// Whether a file starts with a UTF-16 byte-order mark, and its text as UTF-8 (without
// the mark). A UTF-8 mark needs nothing: scanCards and parseCard pass over it.
bool IsUtf16(QByteArrayView start);
QByteArray Utf8FromUtf16(QByteArrayView data);

// Finds the cards of a file by reading it line by line (memory does not grow with the file,
// nor with the length of a line).
// Text outside BEGIN:VCARD ... END:VCARD is passed over; an unterminated last card runs to the end.
QList<Span> scanCards(QIODevice& file);

// Reads one card. Returns false with a reason when the card is malformed.
bool parseCard(QByteArrayView bytes, Card& card, QString* error = nullptr);

}  // namespace vcard
