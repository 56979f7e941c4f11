#include "widgets/namesbox.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QHash>
#include <QListView>
#include <QPointer>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStringBuilder>
#include <QTimer>
#include <optional>

#include "foundation/changestamp.h"
#include "foundation/likepattern.h"
#include "foundation/modGeneral.h"

using namespace modGeneral;

namespace namesbox {

namespace {

qint64 g_namesRead = 0;

struct Table {
    const char* table;
    const char* key;
    const char* name;
    bool trimmed;  // contacts show their names trimmed, projects as stored
};
const Table& tableOf(Kind kind) {
    static const Table contacts{"Contacts", "ContID", "ShownName", true};
    static const Table projects{"Projects", "ProjID", "PName", false};
    return kind == Kind::Contacts ? contacts : projects;
}

}  // namespace

// The keys are read in name order a batch at a time: the first batch when the
// list is made, the rest in turns of the event loop, so that a window opens
// without waiting for a million keys. A key or a typed name not among the keys
// read so far has the rest read at once.
class NameList : public QObject {
public:
    static constexpr int kPageRows = 100;
    static constexpr int kFirstBatch = 2000;
    static constexpr int kBatch = 10000;
    // A turn of reading batches lasts about this long; then the window's paints and the
    // user's keys and clicks come first.
    static constexpr int kTurnMs = 12;
    // Before the first turn: the window that made the list is shown first.
    static constexpr int kFirstPauseMs = 10;

    NameList(Kind kind, const QString& source)
        : m_table(tableOf(kind)), m_source(source), m_connection(g_dbLocal.isOpen() ? g_dbLocal.handle() : nullptr) {}

    // Room for about `keys` keys, made once: a list grown batch by batch copies itself
    // over and over.
    void reserve(int keys) { m_keys.reserve(keys); }

    // Reads the first batch; the rest follow in later turns. Raises on a failure.
    void start() {
        readBatch(kFirstBatch);
        readLater(kFirstPauseMs);
    }
    // A list cut short by a failure is read on from where it stopped.
    void resume() { readLater(); }

    int size() const { return int(m_keys.size()); }
    qlonglong keyAt(int row) const { return m_keys.value(row); }
    int rowOfKey(qlonglong key) const {
        int row = int(m_keys.indexOf(key));
        if (row < 0 && !m_complete) {
            const int from = size();
            readAll();
            row = int(m_keys.indexOf(key, from));
        }
        return row;
    }

    // The boxes that show the list, told of the keys added.
    void listen(BoxModel* box) { m_boxes.push_back(box); }
    void forget(BoxModel* box) { m_boxes.removeAll(box); }

    QString text(int row) const {
        const QStringList& p = page(row / kPageRows);
        return p.value(row % kPageRows);
    }

    // The first row at or after `from` whose shown name starts with `prefix` (case and
    // accents aside, as the names sort); -1 when none does.
    int findByPrefix(const QString& prefix, int from) const {
        if (prefix.isEmpty() || from < 0 || from >= size()) return -1;
        const QString key = m_table.key, name = m_table.name;
        const QString select = "SELECT " % key % ", " % name % " FROM " % QString(m_table.table) % " WHERE ";
        int best = -1;
        auto consider = [&](int row) {
            if (row >= from && (best < 0 || row < best)) best = row;
        };
        // From the row `from` on: after its name, or the same name and a key not below its own.
        dao::Recordset at = g_dbLocal.openRecordset(select % key % " = ?", {m_keys[from]});
        const bool known = !at.eof() && !at.isNull(name);
        const QVariant fromName = known ? QVariant(at.text(name)) : QVariant();
        at.close();
        QVariantList params{dao::startsWithPattern(prefix)};
        QString sql = select % name % " LIKE ?";
        if (known) {
            sql += " AND (" % name % " > ? OR (" % name % " = ? AND " % key % " >= ?))";
            params << fromName << fromName << m_keys[from];
        }
        dao::Recordset rs = g_dbLocal.openRecordset(sql % " ORDER BY " % name % ", " % key, params);
        for (; !rs.eof() && best < 0; rs.moveNext()) consider(rowOfKey(rs.toLong(key)));
        rs.close();
        // A name stored with leading blanks is shown without them.
        if (m_table.trimmed && !prefix.startsWith(u' ')) {
            dao::Recordset blank = g_dbLocal.openRecordset(select % name % " LIKE ?", {QString(" *")});
            for (; !blank.eof(); blank.moveNext())
                if (blank.text(name).trimmed().startsWith(prefix, Qt::CaseInsensitive))
                    consider(rowOfKey(blank.toLong(key)));
            blank.close();
        }
        return best;
    }

    bool complete() const { return m_complete; }

    // The shown name of one key, read by the key; empty when it cannot be read.
    QString nameOf(qlonglong key) const {
        try {
            const std::optional<QString> t = storedName(key);
            return !t ? QString() : m_table.trimmed ? t->trimmed() : *t;
        } catch (const std::exception&) {
            return QString();
        }
    }

    // Every key not yet read, now.
    void readAll() const {
        auto* self = const_cast<NameList*>(this);
        if (!g_dbLocal.isOpen() || g_dbLocal.handle() != m_connection) {
            self->finish();
            return;
        }
        try {
            while (!m_complete) self->readBatch(kBatch * 10);
        } catch (const std::exception& e) {
            self->failed(e);
        }
    }

private:
    // A key's name as stored; none when the row is gone or has no name. Raises on a failure.
    std::optional<QString> storedName(qlonglong key) const {
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT " % QString(m_table.name) % " FROM " % m_table.table % " WHERE " % m_table.key % " = ?", {key});
        if (rs.eof() || rs.isNull(m_table.name)) return std::nullopt;
        return rs.text(m_table.name);
    }
    // The next keys in name order after the last one read: those with its name and a
    // higher key, then those with a later name; each an index range. The place is the
    // last name and key read, so a row deleted meanwhile does not end the list.
    void readBatch(int limit) {
        const QString key = m_table.key, name = m_table.name, table = m_table.table;
        QVector<qlonglong>& keys = m_batch;
        keys.clear();
        keys.reserve(limit);
        if (m_keys.isEmpty()) {
            g_dbLocal.readKeys("SELECT TOP " % QString::number(limit) % " " % key % " FROM " % table % " WHERE " % name %
                                   " IS NOT NULL ORDER BY " % name % ", " % key,
                               keys);
        } else {
            g_dbLocal.readKeys("SELECT TOP " % QString::number(limit) % " " % key % " FROM " % table % " WHERE " % name %
                                   " = ? AND " % key % " > ? ORDER BY " % key,
                               keys, {m_lastName, m_lastKey});
            if (keys.size() < limit)
                g_dbLocal.readKeys("SELECT TOP " % QString::number(limit - keys.size()) % " " % key % " FROM " % table %
                                       " WHERE " % name % " > ? ORDER BY " % name % ", " % key,
                                   keys, {m_lastName});
        }
        const bool last = keys.size() < limit;
        // The name of the last key read is where the next batch starts; a key deleted since
        // the read is left out.
        while (!keys.isEmpty()) {
            if (const std::optional<QString> stored = storedName(keys.last())) {
                m_lastName = *stored;
                m_lastKey = keys.last();
                break;
            }
            keys.removeLast();
        }
        append(keys);
        if (last) finish();
    }
    void readLater(int pauseMs = 0) {
        if (m_complete || m_due) return;
        m_due = true;
        QTimer::singleShot(pauseMs, this, [this] {
            m_due = false;
            readOn();
        });
    }
    void readOn() {
        if (m_complete) return;
        // The file was closed or another opened meanwhile: the list ends with what it has.
        if (!g_dbLocal.isOpen() || g_dbLocal.handle() != m_connection) {
            finish();
            return;
        }
        QElapsedTimer turn;
        turn.start();
        try {
            do readBatch(kBatch);
            while (!m_complete && turn.elapsed() < kTurnMs);
        } catch (const std::exception& e) {
            // Read on at the next box of this kind, the next drop or the next key looked
            // for, not in a loop of timers each waiting for the lock.
            failed(e);
            return;
        }
        readLater();
    }
    void append(const QVector<qlonglong>& keys) {
        if (keys.isEmpty()) return;
        const int from = size();
        for (BoxModel* b : m_boxes) b->namesAdding(from, from + int(keys.size()) - 1);
        m_keys += keys;
        for (BoxModel* b : m_boxes) b->namesAdded();
    }
    void finish() { m_complete = true; }
    void failed(const std::exception& e) {
        // The keys read so far stay listed; the list is not complete.
        LogErrors(m_source, ErrNumber(e), ErrDescription(e));
    }

    const QStringList& page(int number) const {
        auto it = m_pages.constFind(number);
        if (it != m_pages.constEnd()) return *it;
        const QVector<qlonglong> keys = m_keys.mid(number * kPageRows, kPageRows);
        QStringList texts;
        try {
            QString in;
            for (qlonglong k : keys) in += (in.isEmpty() ? QString() : QString(u',')) + QString::number(k);
            QHash<qlonglong, QString> found;
            dao::Recordset rs = g_dbLocal.openRecordset("SELECT " % QString(m_table.key) % ", " % m_table.name % " FROM " %
                                                        m_table.table % " WHERE " % m_table.key % " IN (" % in % ")");
            for (; !rs.eof(); rs.moveNext()) {
                if (rs.isNull(m_table.name)) continue;
                const QString t = rs.text(m_table.name);
                found.insert(rs.toLong(m_table.key), m_table.trimmed ? t.trimmed() : t);
            }
            rs.close();
            for (qlonglong k : keys) texts << found.value(k);
            g_namesRead += keys.size();
        } catch (const std::exception& e) {
            // The rows stay empty; one failure is logged, not one per shown row.
            if (!m_readFailed) LogErrors(QString("modGeneral.") + (m_table.trimmed ? "LoadAllNames" : "LoadAllProjects"),
                                         ErrNumber(e), ErrDescription(e));
            m_readFailed = true;
            texts = QStringList(keys.size(), QString());
        }
        if (m_pageOrder.size() >= kKeptPages) m_pages.remove(m_pageOrder.takeFirst());
        m_pageOrder << number;
        return *m_pages.insert(number, texts);
    }

    const Table& m_table;
    QString m_source;
    const void* m_connection;
    QVector<qlonglong> m_keys;
    QVector<qlonglong> m_batch;
    // Where the next batch starts: the name and key of the last row read.
    QString m_lastName;
    qlonglong m_lastKey = 0;
    bool m_complete = false;
    bool m_due = false;
    QVector<BoxModel*> m_boxes;
    // Pages read lately; the oldest goes when there are more than kKeptPages.
    static constexpr int kKeptPages = 40;
    mutable QHash<int, QStringList> m_pages;
    mutable QVector<int> m_pageOrder;
    mutable bool m_readFailed = false;
};

namespace {

// The list of each kind as last read, kept while its table is unchanged.
struct Kept {
    std::shared_ptr<NameList> list;
    dao::ChangeStamp stamp;
    QString file;
};
Kept& kept(Kind kind) {
    static Kept both[2];
    return both[kind == Kind::Contacts ? 0 : 1];
}

// The shared list of a kind; raises when its keys cannot be read (the keys read
// before the failure are in `partial`).
std::shared_ptr<NameList> sharedList(Kind kind, const QString& source, std::shared_ptr<NameList>& partial) {
    const Table& t = tableOf(kind);
    Kept& k = kept(kind);
    const dao::ChangeStamp stamp = dao::tableChangeStamp(g_dbLocal, t.table);
    const QString file = g_dbLocal.isOpen() ? g_dbLocal.path() : QString();
    if (k.list && k.stamp == stamp && k.file == file) {
        k.list->resume();
        return k.list;
    }
    // The list read before the table changed tells about how many keys there are: a count
    // would cost more than the copies it saves.
    const int before = k.list && k.file == file ? k.list->size() : 0;
    k.list.reset();
    auto list = std::make_shared<NameList>(kind, source);
    if (before > 0) list->reserve(before + before / 16);
    try {
        list->start();
    } catch (...) {
        partial = list;
        throw;
    }
    k.list = list;
    k.stamp = stamp;
    k.file = file;
    return k.list;
}

}  // namespace

qint64 namesRead() { return g_namesRead; }

// ---- one box ------------------------------------------------------------------------

BoxModel::BoxModel(QVector<Entry> own, std::shared_ptr<NameList> names, QObject* parent)
    : QAbstractListModel(parent), m_own(std::move(own)), m_names(std::move(names)) {
    m_names->listen(this);
}

BoxModel::~BoxModel() { m_names->forget(this); }

void BoxModel::readOn() { m_names->resume(); }

void BoxModel::namesAdding(int from, int to) { beginInsertRows({}, ownRows() + from, ownRows() + to); }
void BoxModel::namesAdded() { endInsertRows(); }

int BoxModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ownRows() + m_names->size();
}

QVariant BoxModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int row = index.row();
    const bool text = role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole;
    if (row < ownRows()) {
        if (role == Qt::UserRole) return m_own[row].key;
        return text && role != Qt::ToolTipRole ? QVariant(m_own[row].text) : QVariant();
    }
    if (role == Qt::UserRole) return m_names->keyAt(row - ownRows());
    return text ? QVariant(m_names->text(row - ownRows())) : QVariant();
}

QModelIndexList BoxModel::match(const QModelIndex& start, int role, const QVariant& value, int hits,
                                Qt::MatchFlags flags) const {
    const Qt::MatchFlags how = flags & Qt::MatchTypeMask;
    const bool wrap = flags.testFlag(Qt::MatchWrap);
    const int from = qBound(0, start.row(), qMax(0, rowCount() - 1));
    if (hits == 1 && rowCount() > 0 && start.isValid()) {
        // A key: the box's own entries, then the key list.
        if (role == Qt::UserRole && how == Qt::MatchExactly) {
            bool ok = false;
            const qlonglong key = value.toLongLong(&ok);
            if (!ok) return {};
            for (int i = 0; i < ownRows(); ++i)
                if (m_own[i].key.isValid() && m_own[i].key.toLongLong() == key && (wrap || i >= from)) return {index(i)};
            const int row = m_names->rowOfKey(key);
            if (row >= 0 && (wrap || row + ownRows() >= from)) return {index(row + ownRows())};
            return {};
        }
        // The start of a name, as typed.
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && how == Qt::MatchStartsWith &&
            !flags.testFlag(Qt::MatchCaseSensitive)) {
            const QString prefix = value.toString();
            if (prefix.isEmpty()) return {index(from)};
            auto own = [&](int begin, int end) {
                for (int i = begin; i < end && i < ownRows(); ++i)
                    if (m_own[i].text.startsWith(prefix, Qt::CaseInsensitive)) return i;
                return -1;
            };
            try {
                int row = own(from, ownRows());
                if (row < 0) {
                    row = m_names->findByPrefix(prefix, qMax(0, from - ownRows()));
                    if (row >= 0) row += ownRows();
                }
                if (row < 0 && !m_names->complete()) {
                    // Beyond the keys read so far: read the rest, then look again.
                    m_names->readAll();
                    row = m_names->findByPrefix(prefix, qMax(0, from - ownRows()));
                    if (row >= 0) row += ownRows();
                }
                if (row < 0 && wrap) row = own(0, from);
                if (row < 0 && wrap && from > ownRows()) {
                    row = m_names->findByPrefix(prefix, 0);
                    row = row >= 0 && row + ownRows() < from ? row + ownRows() : -1;
                }
                return row >= 0 ? QModelIndexList{index(row)} : QModelIndexList{};
            } catch (const std::exception& e) {
                LogErrors("modGeneral.LoadAllNames", ErrNumber(e), ErrDescription(e));
                return {};
            }
        }
    }
    return QAbstractListModel::match(start, role, value, hits, flags);
}

// ---- the dropped list ---------------------------------------------------------------

namespace {

// A box's drop-down list, laid out when it is dropped: laying out a list walks every
// row, and a closed box gets new fonts, styles and rows often (a million rows each).
// Otherwise as the box's own list: the box's font, the whole row marked when chosen.
class DropList : public QListView {
public:
    explicit DropList(QComboBox* combo) : m_combo(combo) {}

    void doItemsLayout() override {
        if (!isVisible() && !m_asked) {
            m_stale = true;
            return;
        }
        m_stale = false;
        QListView::doItemsLayout();
    }
    // The box asks where the rows are as it drops the list.
    QRect visualRect(const QModelIndex& index) const override {
        auto* self = const_cast<DropList*>(this);
        const bool asked = m_asked;
        self->m_asked = true;
        if (m_stale) self->doItemsLayout();
        const QRect r = QListView::visualRect(index);
        self->m_asked = asked;
        return r;
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Show) {
            if (auto* box = qobject_cast<BoxModel*>(model())) box->readOn();
            if (m_stale) doItemsLayout();
        }
        return QListView::event(e);
    }
    void resizeEvent(QResizeEvent* e) override {
        resizeContents(viewport()->width(), contentsSize().height());
        QListView::resizeEvent(e);
    }
    void initViewItemOption(QStyleOptionViewItem* option) const override {
        QListView::initViewItemOption(option);
        option->showDecorationSelected = true;
        if (m_combo) option->font = m_combo->font();
    }

private:
    QPointer<QComboBox> m_combo;
    bool m_stale = false;
    bool m_asked = false;
};

// The box's list becomes a DropList, with the box's own way of drawing its rows.
void useDropList(QComboBox* combo) {
    QAbstractItemView* old = combo->view();
    if (dynamic_cast<DropList*>(old)) return;
    auto* view = new DropList(combo);
    if (!old) {
        combo->setView(view);
        return;
    }
    view->setTextElideMode(old->textElideMode());
    if (QAbstractItemDelegate* drawer = old->itemDelegate()) {
        if (drawer->parent() == old) drawer->setParent(view);
        view->setItemDelegate(drawer);
    }
    // The box sets these by the style it had when its list was made.
    const Qt::ScrollBarPolicy vertical = old->verticalScrollBarPolicy(), horizontal = old->horizontalScrollBarPolicy();
    const bool tracking = old->hasMouseTracking();
    combo->setView(view);
    view->setVerticalScrollBarPolicy(vertical);
    view->setHorizontalScrollBarPolicy(horizontal);
    view->setMouseTracking(tracking);
}

}  // namespace

bool notReadToTheEnd(const QComboBox* combo) {
    auto* box = combo ? qobject_cast<const BoxModel*>(combo->model()) : nullptr;
    return box && !box->names().complete();
}

bool showUnread(QComboBox* combo, qlonglong key) {
    if (!notReadToTheEnd(combo)) return false;
    auto* box = static_cast<const BoxModel*>(combo->model());
    combo->setCurrentIndex(-1);
    combo->setPlaceholderText(box->names().nameOf(key));
    // Until an entry is chosen.
    QObject::connect(
        combo, &QComboBox::currentIndexChanged, combo, [combo](int) { combo->setPlaceholderText(QString()); },
        Qt::SingleShotConnection);
    return true;
}

// ---- the fill ---------------------------------------------------------------------

void fill(QComboBox* combo, Kind kind, const QString& source) {
    if (!combo) {
        LogErrors(source, vberr::ObjectNotSet, "Object variable or With block variable not set");
        return;
    }
    // Filling neither chooses an entry nor fires the box's change handlers.
    const int chosen = combo->currentIndex();
    const QSignalBlocker block(combo);
    QVector<BoxModel::Entry> own;
    if (auto* filled = qobject_cast<BoxModel*>(combo->model())) {
        // Filled before: its own entries stay, the names come anew.
        for (int i = 0; i < filled->rowCount() - filled->names().size(); ++i)
            own.push_back({combo->itemText(i), combo->itemData(i)});
    } else {
        for (int i = 0; i < combo->count(); ++i) own.push_back({combo->itemText(i), combo->itemData(i)});
    }
    std::shared_ptr<NameList> names;
    try {
        names = sharedList(kind, source, names);
    } catch (const std::exception& e) {
        LogErrors(source, ErrNumber(e), ErrDescription(e));
        if (!names) return;
    }
    // Nothing that would read every name: no width from the longest name, no list
    // laid out row by row, and the list drops below the box rather than around it.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    useDropList(combo);
    if (auto* view = qobject_cast<QListView*>(combo->view())) view->setUniformItemSizes(true);
    if (!combo->styleSheet().contains("combobox-popup"))
        combo->setStyleSheet((combo->styleSheet() + " QComboBox { combobox-popup: 0; }").trimmed());
    combo->setModel(new BoxModel(std::move(own), std::move(names), combo));
    combo->setCurrentIndex(chosen);
}

}  // namespace namesbox
