#include "widgets/namesbox.h"

#include <QComboBox>
#include <QHash>
#include <QListView>
#include <QPointer>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStringBuilder>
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

// A list counts its rows when it is made and reads their keys a page at a time, as
// the rows are shown or a key or a typed name is looked for: a window opens without
// reading a million keys, and a jump to the end of the dropped list reads one page.
// Keys once read stay (so a row keeps its key while the box lives); names are read
// for a page of shown rows and only the pages read lately are kept.
class NameList {
public:
    static constexpr int kPageRows = 100;

    NameList(Kind kind, const QString& source)
        : m_table(tableOf(kind)), m_source(source), m_connection(g_dbLocal.isOpen() ? g_dbLocal.handle() : nullptr) {}

    // Counts the rows. A failure is logged; the list then has none until it is read on.
    void start() {
        try {
            count();
        } catch (const std::exception& e) {
            failed(e);
        }
    }
    // After a failure: the count is taken again, and the pages that could not be read
    // are read again as they are shown.
    void resume() {
        if (!m_failed) return;
        // The file was closed or another opened meanwhile: the list stays as it is.
        if (!sameConnection()) return;
        m_failed = false;
        m_logged = false;
        bool dropped = false;
        for (auto it = m_keyPages.begin(); it != m_keyPages.end();) {
            if (it->failed) {
                it = m_keyPages.erase(it);
                dropped = true;
            } else {
                ++it;
            }
        }
        if (!m_counted) start();
        if (dropped)
            for (BoxModel* b : m_boxes) b->namesChanged();
    }

    int size() const { return m_count; }
    bool complete() const { return !m_failed; }

    // The key of a row; none for a row that could not be read (or was deleted since the count).
    QVariant keyAt(int row) const {
        const Page& p = keyPage(row / kPageRows);
        const int i = row % kPageRows;
        return i < p.keys.size() ? QVariant(p.keys[i]) : QVariant();
    }
    int rowOfKey(qlonglong key) const {
        for (auto it = m_keyPages.cbegin(); it != m_keyPages.cend(); ++it) {
            const int i = int(it->keys.indexOf(key));
            if (i >= 0) return it.key() * kPageRows + i;
        }
        const_cast<NameList*>(this)->resume();
        if (!m_counted) return -1;
        try {
            // Its place in name order: the rows before its name and key.
            const std::optional<QString> name = storedName(key);
            if (!name) return -1;
            const int row = countOf("SELECT COUNT(*) AS N FROM " % QString(m_table.table) % " WHERE (" % m_table.name % ", " %
                                        m_table.key % ") < (?, ?)",
                                    {*name, key});
            if (row >= m_count) return -1;
            const int page = row / kPageRows;
            const int i = int(keyPage(page).keys.indexOf(key));
            return i >= 0 ? page * kPageRows + i : -1;
        } catch (const std::exception& e) {
            const_cast<NameList*>(this)->failed(e);
            return -1;
        }
    }

    // The boxes that show the list, told of the rows counted.
    void listen(BoxModel* box) { m_boxes.push_back(box); }
    void forget(BoxModel* box) { m_boxes.removeAll(box); }

    QString text(int row) const {
        const QStringList& p = textPage(row / kPageRows);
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
        const QVariant fromKey = keyAt(from);
        const std::optional<QString> fromName = fromKey.isValid() ? storedName(fromKey.toLongLong()) : std::nullopt;
        QVariantList params{dao::startsWithPattern(prefix)};
        QString sql = select % name % " LIKE ?";
        if (fromName) {
            sql += " AND (" % name % " > ? OR (" % name % " = ? AND " % key % " >= ?))";
            params << *fromName << *fromName << fromKey;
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

    // The shown name of one key, read by the key; empty when it cannot be read.
    QString nameOf(qlonglong key) const {
        try {
            const std::optional<QString> t = storedName(key);
            return !t ? QString() : m_table.trimmed ? t->trimmed() : *t;
        } catch (const std::exception&) {
            return QString();
        }
    }

private:
    struct Page {
        QVector<qlonglong> keys;
        // The name of its last key, as stored: where the next page starts.
        QString lastName;
        bool failed = false;
    };

    bool sameConnection() const { return g_dbLocal.isOpen() && g_dbLocal.handle() == m_connection; }

    int countOf(const QString& sql, const QVariantList& params = {}) const {
        dao::Recordset rs = g_dbLocal.openRecordset(sql, params);
        return rs.eof() ? 0 : int(rs.toLong("N"));
    }
    void count() {
        const int n = countOf("SELECT COUNT(*) AS N FROM " % QString(m_table.table) % " WHERE " % m_table.name %
                              " IS NOT NULL");
        m_counted = true;
        if (n <= 0) return;
        for (BoxModel* b : m_boxes) b->namesAdding(0, n - 1);
        m_count = n;
        for (BoxModel* b : m_boxes) b->namesAdded();
    }

    // A key's name as stored; none when the row is gone or has no name. Raises on a failure.
    std::optional<QString> storedName(qlonglong key) const {
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT " % QString(m_table.name) % " FROM " % m_table.table % " WHERE " % m_table.key % " = ?", {key});
        if (rs.eof() || rs.isNull(m_table.name)) return std::nullopt;
        return rs.text(m_table.name);
    }

    // The keys of a page of rows, counted in name order from the nearest page read before
    // it (from its last name and key, so rows deleted since they were read do not shift
    // the rows after them), or from the first row. One index range either way.
    const Page& keyPage(int number) const {
        auto found = m_keyPages.constFind(number);
        if (found != m_keyPages.constEnd()) return *found;
        const QString key = m_table.key, name = m_table.name, table = m_table.table;
        const int want = qBound(0, m_count - number * kPageRows, kPageRows);
        Page p;
        try {
            int anchor = -1;
            for (auto it = m_keyPages.cbegin(); it != m_keyPages.cend(); ++it)
                if (it.key() < number && it.key() > anchor && !it->keys.isEmpty()) anchor = it.key();
            if (want > 0 && anchor >= 0) {
                const Page& before = m_keyPages[anchor];
                const int skip = (number - anchor - 1) * kPageRows;
                g_dbLocal.readKeys("SELECT " % key % " FROM " % table % " WHERE (" % name % ", " % key %
                                       ") > (?, ?) ORDER BY " % name % ", " % key % " LIMIT " % QString::number(want) %
                                       " OFFSET " % QString::number(skip),
                                   p.keys, {before.lastName, before.keys.last()});
            } else if (want > 0) {
                g_dbLocal.readKeys("SELECT " % key % " FROM " % table % " WHERE " % name % " IS NOT NULL ORDER BY " % name %
                                       ", " % key % " LIMIT " % QString::number(want) % " OFFSET " %
                                       QString::number(number * kPageRows),
                                   p.keys);
            }
            // A key deleted since the read is left out.
            while (!p.keys.isEmpty()) {
                if (const std::optional<QString> stored = storedName(p.keys.last())) {
                    p.lastName = *stored;
                    break;
                }
                p.keys.removeLast();
            }
        } catch (const std::exception& e) {
            // Shown blank, and read again once the list is read on (the next drop, box or search),
            // not at every paint, each waiting for the lock.
            const_cast<NameList*>(this)->failed(e);
            p = Page{};
            p.failed = true;
        }
        return *m_keyPages.insert(number, p);
    }

    void failed(const std::exception& e) {
        m_failed = true;
        // One line for the failures until the list is read on, not one per shown page.
        if (!m_logged) LogErrors(m_source, ErrNumber(e), ErrDescription(e));
        m_logged = true;
    }

    const QStringList& textPage(int number) const {
        auto it = m_pages.constFind(number);
        if (it != m_pages.constEnd()) return *it;
        const Page& kp = keyPage(number);
        // A page whose keys could not be read is blank; its names come with its keys.
        static const QStringList blank;
        if (kp.failed) return blank;
        const QVector<qlonglong>& keys = kp.keys;
        QStringList texts;
        try {
            QString in;
            for (qlonglong k : keys) in += (in.isEmpty() ? QString() : QString(u',')) + QString::number(k);
            QHash<qlonglong, QString> found;
            if (!keys.isEmpty()) {
                dao::Recordset rs = g_dbLocal.openRecordset("SELECT " % QString(m_table.key) % ", " % m_table.name % " FROM " %
                                                            m_table.table % " WHERE " % m_table.key % " IN (" % in % ")");
                for (; !rs.eof(); rs.moveNext()) {
                    if (rs.isNull(m_table.name)) continue;
                    const QString t = rs.text(m_table.name);
                    found.insert(rs.toLong(m_table.key), m_table.trimmed ? t.trimmed() : t);
                }
                rs.close();
            }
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
    int m_count = 0;
    bool m_counted = false;
    // A count or a page could not be read: the list is read on at the next chance.
    bool m_failed = false;
    bool m_logged = false;
    QVector<BoxModel*> m_boxes;
    mutable QHash<int, Page> m_keyPages;
    // Pages of names read lately; the oldest goes when there are more than kKeptPages.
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

// The shared list of a kind. One whose count failed is kept too, and counted again at
// the next box of its kind.
std::shared_ptr<NameList> sharedList(Kind kind, const QString& source) {
    const Table& t = tableOf(kind);
    Kept& k = kept(kind);
    const dao::ChangeStamp stamp = dao::tableChangeStamp(g_dbLocal, t.table);
    const QString file = g_dbLocal.isOpen() ? g_dbLocal.path() : QString();
    if (k.list && k.stamp == stamp && k.file == file) {
        k.list->resume();
        return k.list;
    }
    k.list = std::make_shared<NameList>(kind, source);
    k.stamp = stamp;
    k.file = file;
    k.list->start();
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
void BoxModel::namesChanged() {
    if (m_names->size() > 0) emit dataChanged(index(ownRows()), index(rowCount() - 1));
}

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
                    // A list cut short by a failure is read on first.
                    m_names->resume();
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
    std::shared_ptr<NameList> names = sharedList(kind, source);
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
