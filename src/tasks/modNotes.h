#pragma once
// The table logic of notes and call records, shared by the note dialog and its
// consultant twin: the same columns in "Attach" (contacts and projects) and
// "AttachConsult" (consultants, no project).
#include <QString>
#include <QVariant>

namespace modNotes {

struct Table {
    QString name;
    bool hasProject = true;
    // The table gives a new row no date stamp of its own: the save writes today's
    // date (no time of day), or the row would be listed nowhere.
    bool stampsNewRows = false;
};
inline const Table kNotes{QStringLiteral("Attach"), true, false};
inline const Table kConsultantNotes{QStringLiteral("AttachConsult"), false, true};

// A note as stored: a column that is Null reads as a null QVariant.
struct Stored {
    QVariant textBody, contID, projID, nType, fav, priv, dateStamp;
};
// Reads the note of that key; false when no row has it.
bool Load(const Table& table, long key, Stored& out);

// What a save writes. An empty text and a link of 0 keep what is stored (a new
// row keeps the columns' defaults); the kind, Fav and Priv are always written.
struct Entry {
    QString text;
    QString nType = QStringLiteral("N");
    long contID = 0;
    long projID = 0;
    bool fav = false;
    bool priv = false;
};
// Adds a note (key 0) or edits the note of that key, and returns its key.
// Raises RecordDeleted (3167) when the note to edit is no longer there, and 3201
// (linkedrows) when a linked contact, project or consultant is gone; nothing is
// written then.
long Save(const Table& table, long key, const Entry& entry);
// Deletes the note of that key (nothing when there is none).
void Delete(const Table& table, long key);

}  // namespace modNotes
