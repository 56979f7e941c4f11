#pragma once
// The contact and project drop-down boxes of the calendar's Quick Add panel and
// the appointment, to-do, note and call dialogs, for files of any size. Every box
// of a kind shares one list of its rows in name order, counted once and kept until
// the table changes; the keys and names of a page of rows are read when the rows
// are shown or a key is looked for. Typing the start of a name is answered by an
// indexed query, not by reading the names. A box keeps the entries it had before
// the fill (the blank one) at its top.
#include <QAbstractListModel>
#include <QVector>
#include <memory>

class QComboBox;

namespace namesbox {

enum class Kind { Contacts, Projects };

// The rows of one kind in name order: their keys and names read as they are asked for.
class NameList;

// One box's entries: its own entries first, then the shared names.
class BoxModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct Entry {
        QString text;
        QVariant key;
    };
    BoxModel(QVector<Entry> own, std::shared_ptr<NameList> names, QObject* parent);
    ~BoxModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A key (Qt::UserRole, exactly) is found by its place in name order; the start of a name
    // (display text, starts with, case aside) by the database; anything else row by row.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;

    const NameList& names() const { return *m_names; }
    // A list a failure cut short is read on: counted, and the rows it could not read read again.
    void readOn();
    // The shared list's rows [from, to] are being added (it has been counted).
    void namesAdding(int from, int to);
    void namesAdded();
    // Rows shown blank because their keys could not be read are to be read again.
    void namesChanged();

private:
    int ownRows() const { return int(m_own.size()); }
    QVector<Entry> m_own;
    std::shared_ptr<NameList> m_names;
};

// Appends every contact (trimmed ShownName, key ContID) or project (PName as stored,
// key ProjID) that has a name to the box, in name order, behind the entries it holds;
// chooses nothing and fires no handler. A failure is logged under `source` and the
// box keeps its own entries.
void fill(QComboBox* combo, Kind kind, const QString& source);

// A names box whose list has not been read to its end (cut short by a failure).
bool notReadToTheEnd(const QComboBox* combo);
// For a key the box has not read (its list was cut short and cannot be read on now):
// chooses no entry and shows the key's name, read by key, in the box. False when the box
// is no names box or holds every key, so that no entry has the key.
bool showUnread(QComboBox* combo, qlonglong key);

// How many names have been read from the database since the program started (for tests).
qint64 namesRead();

}  // namespace namesbox
