#pragma once
// The contact, project and consultant drop-down boxes of the calendar's Quick Add
// panel and the appointment, to-do, note and call dialogs, for files of any size. Every box
// of a kind shares one list of its rows in name order (widgets/pagedlist.h): counted,
// its keys and names read a page at a time as the rows are shown or a key is looked
// for, and counted again when the table has changed. Typing the start of a name is answered by an
// indexed query, not by reading the names. A box keeps the entries it had before
// the fill (the blank one) at its top.
#include <QAbstractListModel>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

#include "widgets/pagedlist.h"

class QComboBox;

namespace namesbox {

// DefaultContacts, DefaultProjects: those whose Setting is "Default" (the records' switchers).
enum class Kind { Contacts, Projects, Consultants, DefaultContacts, DefaultProjects };

// One box's entries: its own entries first, then the shared names.
class BoxModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct Entry {
        QString text;
        QVariant key;
    };
    BoxModel(QVector<Entry> own, std::shared_ptr<paged::PagedList> names, QObject* parent);
    ~BoxModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A name whose key or name could not be read cannot be chosen.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A key (Qt::UserRole, exactly) is found by its place in name order; the start of a name
    // (display text, starts with, case aside) by the database; anything else row by row.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;

    const paged::PagedList& names() const { return *m_names; }
    int ownRows() const { return int(m_own.size()); }
    // What could not be read is tried again, and a changed table read anew (a drop, a typed search).
    void readOn();
    // The dropped list shows rows [first, last].
    void showing(int first, int last);
    // A key the list could not find now: the box chooses nothing and shows its name (or that
    // the file is in use) until the key's entry can be chosen, at the box's next chance.
    void showPending(qlonglong key);

private:
    void settle();
    int findByPrefix(const QString& prefix, int from) const;
    QModelIndexList search(int from, bool wrap, const std::function<bool(const QString&)>& ownMeets,
                           const std::function<int(int begin, int end)>& names) const;
    QVector<Entry> m_own;
    std::optional<qlonglong> m_pending;
    std::optional<qlonglong> m_chosen;  // the chosen name's key while the list is placed anew
    std::shared_ptr<paged::PagedList> m_names;
};

// Appends every contact or consultant (trimmed ShownName, key ContID) or project (PName
// as stored, key ProjID) that has a name to the box, in name order, behind the entries it holds;
// chooses nothing and fires no handler. A failure is logged under `source` and the
// box keeps its own entries.
void fill(QComboBox* combo, Kind kind, const QString& source);

// A names box whose list has not been read to its end (cut short by a failure).
bool notReadToTheEnd(const QComboBox* combo);
// For a key the box has not read (its list was cut short and cannot be read on now):
// chooses no entry and shows the key's name, read by key, in the box; when that cannot
// be read either, that the file is in use, and the name (the entry, once the list is
// read on) at the box's next chance. False when the box is no names box or holds every
// key, so that no entry has the key.
bool showUnread(QComboBox* combo, qlonglong key);

// What an empty list says while another program holds the file: in the box when it
// shows no entry, else in the status line.
QString inUseText();
void sayInUse(QComboBox* combo);

// How many names have been read from the database since the program started (for tests).
qint64 namesRead();

}  // namespace namesbox
