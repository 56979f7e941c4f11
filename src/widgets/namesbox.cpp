#include "widgets/namesbox.h"

#include "widgets/fixedrows.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QHash>
#include <QAbstractItemView>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QPointer>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStringBuilder>
#include <optional>
#include <utility>

#include "foundation/changestamp.h"
#include "foundation/characters.h"
#include "foundation/keptcounts.h"
#include "foundation/likepattern.h"
#include "foundation/modGeneral.h"
#include "widgets/typedsearch.h"

using namespace modGeneral;

namespace namesbox {

namespace {

struct Table {
    const char* table;
    const char* key;
    const char* name;
    bool trimmed;     // contacts and consultants show their names trimmed, projects as stored
    const char* keptCount;  // the count of named rows the file keeps (keptcounts), if any
    const char* source;  // where a failed search is logged
    const char* setting = nullptr;  // only the rows of this Setting
};
const Table& tableOf(Kind kind) {
    static const Table contacts{"Contacts", "ContID", "ShownName", true, keptcounts::kNamedContacts,
                                "modGeneral.LoadAllNames"};
    static const Table projects{"Projects", "ProjID", "PName", false, keptcounts::kNamedProjects,
                                "modGeneral.LoadAllProjects"};
    static const Table consultants{"Consultants", "ContID", "ShownName", true, nullptr, "modGeneral.LoadConsultantNames"};
    static const Table defaultContacts{"Contacts", "ContID", "ShownName", true, keptcounts::kDefaultContacts,
                                       "frmContEntry.LoadContactCombo", "Default"};
    static const Table defaultProjects{"Projects", "ProjID", "PName", false, nullptr, "frmProjEntry.LoadProjectCombo",
                                       "Default"};
    switch (kind) {
    case Kind::Contacts: return contacts;
    case Kind::Projects: return projects;
    case Kind::DefaultContacts: return defaultContacts;
    case Kind::DefaultProjects: return defaultProjects;
    case Kind::Consultants: break;
    }
    return consultants;
}

}  // namespace

namespace {

// The shown name of a stored one.
QString shown(const Table& t, const QString& stored) { return t.trimmed ? stored.trimmed() : stored; }

// The rows of a kind that have a name, in name order.
std::shared_ptr<paged::PagedList> makeList(Kind kind, const QString& source) {
    const Table& t = tableOf(kind);
    const QString table = t.table, key = t.key, name = t.name;
    paged::Source s;
    s.from = table;
    s.where = name % " IS NOT NULL";
    s.sort = dao::nameOrderSql(name);
    s.key = key;
    s.table = table;
    // The count the file keeps (see modGeneral::UpdateDatabase); else the table's own
    // count, less the few rows with no name: no walk over every name.
    s.keptCount = t.keptCount;
    s.countSql = "SELECT (SELECT COUNT(*) FROM " % table % ") - (SELECT COUNT(*) FROM " % table % " WHERE " % name %
                 " IS NULL) AS N";
    if (t.setting) {
        // One Setting's rows with a name (as the file's kept count of them has it), by the
        // index on Setting and name.
        s.where = "Setting = '" % QString(t.setting) % "' AND " % name % " IS NOT NULL AND " % name % " <> ''";
        s.countSql.clear();
    }
    auto cells = [&t](const QVector<qlonglong>& keys) {
        QHash<qlonglong, QStringList> out;
        if (keys.isEmpty()) return out;
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT " % QString(t.key) % ", " % t.name % " FROM " % t.table %
                                                    " WHERE " % t.key % " IN (" %
                                                    dao::keyList(keys.constData(), keys.size()) % ")");
        for (; !rs.eof(); rs.moveNext())
            if (!rs.isNull(t.name)) out.insert(rs.toLong(t.key), {shown(t, rs.text(t.name))});
        rs.close();
        return out;
    };
    return std::make_shared<paged::PagedList>(g_dbLocal, s, cells, source);
}

// The list of each kind, shared by its boxes while the same file is open on the same connection.
struct Kept {
    std::shared_ptr<paged::PagedList> list;
    QString file;
    const void* connection = nullptr;
};
Kept& kept(Kind kind) {
    static Kept each[int(Kind::DefaultProjects) + 1];
    return each[int(kind)];
}

// The shared list of a kind; a new box is a new chance for what it could not read.
std::shared_ptr<paged::PagedList> sharedList(Kind kind, const QString& source) {
    Kept& k = kept(kind);
    const QString file = g_dbLocal.isOpen() ? g_dbLocal.path() : QString();
    const void* connection = g_dbLocal.isOpen() ? g_dbLocal.handle() : nullptr;
    if (!k.list || k.file != file || k.connection != connection) {
        k.list = makeList(kind, source);
        k.file = file;
        k.connection = connection;
    }
    k.list->newChance();
    return k.list;
}

const Table& tableOf(const paged::PagedList& list) {
    const bool oneSetting = list.source().where.startsWith(QLatin1String("Setting"));
    for (Kind kind : {Kind::Contacts, Kind::Projects, Kind::Consultants, Kind::DefaultContacts, Kind::DefaultProjects})
        if (list.source().table == tableOf(kind).table && oneSetting == (tableOf(kind).setting != nullptr))
            return tableOf(kind);
    return tableOf(Kind::Contacts);
}

}  // namespace

QString inUseText() { return QStringLiteral("The file is in use by another program."); }

void sayInUse(QComboBox* combo) {
    if (combo->currentIndex() < 0) combo->setPlaceholderText(inUseText());
    else ShowStatus(inUseText(), false);
}

qint64 namesRead() { return paged::PagedList::cellsRead(); }

// ---- one box ------------------------------------------------------------------------

BoxModel::BoxModel(QVector<Entry> own, std::shared_ptr<paged::PagedList> names, QObject* parent)
    : QAbstractListModel(parent), m_own(std::move(own)), m_names(std::move(names)) {
    new paged::RowKeeper(
        this, m_names.get(), ownRows(), [this] { return persistentIndexList(); },
        [this](const QModelIndexList& from, const QModelIndexList& to) { changePersistentIndexList(from, to); });
    connect(m_names.get(), &paged::PagedList::replacing, this, [this] {
        auto* combo = qobject_cast<QComboBox*>(this->parent());
        const int row = combo ? combo->currentIndex() - ownRows() : -1;
        m_chosen = row >= 0 ? m_names->knownKey(row) : std::nullopt;
    });
    connect(m_names.get(), &paged::PagedList::replaced, this, [this] {
        // A chosen name the list could not look for in its new places (another program's
        // lock came meanwhile) stays chosen, shown as a preset not read yet is.
        const std::optional<qlonglong> chosen = std::exchange(m_chosen, std::nullopt);
        auto* combo = qobject_cast<QComboBox*>(this->parent());
        if (chosen && !m_pending && combo && combo->currentIndex() < 0 && m_names->lookupFailed())
            return showPending(*chosen);
        settle();
    });
}

BoxModel::~BoxModel() = default;

void BoxModel::readOn() {
    m_names->newChance();
    settle();
}

void BoxModel::showing(int first, int last) { m_names->showing(first - ownRows(), last - ownRows()); }

// A key shown by name before the list could find it is chosen once it can; the box no
// longer says the file is in use once its list has been read.
void BoxModel::settle() {
    auto* combo = qobject_cast<QComboBox*>(parent());
    if (!combo) return;
    if (m_pending) {
        const int row = m_names->rowOf(*m_pending);
        if (row >= 0) {
            const qlonglong key = *m_pending;
            m_pending.reset();
            combo->setPlaceholderText(QString());
            combo->setCurrentIndex(row + ownRows());
            if (combo->currentData().toLongLong() != key) combo->setCurrentIndex(-1);
            return;
        }
        if (combo->placeholderText() == inUseText()) {
            try {
                if (const std::optional<QVariant> name = m_names->sortValueOf(*m_pending))
                    combo->setPlaceholderText(shown(tableOf(*m_names), name->toString()));
            } catch (const std::exception&) {
            }
        }
        return;
    }
    if (m_names->counted() && combo->placeholderText() == inUseText()) combo->setPlaceholderText(QString());
}

void BoxModel::showPending(qlonglong key) {
    auto* combo = qobject_cast<QComboBox*>(parent());
    if (!combo) return;
    m_pending = key;
    QString text = inUseText();
    try {
        if (!paged::PagedList::lockMetInThisAction())
            if (const std::optional<QVariant> name = m_names->sortValueOf(key)) text = shown(tableOf(*m_names), name->toString());
    } catch (const std::exception&) {
    }
    combo->setCurrentIndex(-1);
    combo->setPlaceholderText(text);
    // Until an entry is chosen.
    connect(
        combo, &QComboBox::currentIndexChanged, this,
        [this, combo](int) {
            m_pending.reset();
            combo->setPlaceholderText(QString());
        },
        Qt::SingleShotConnection);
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
    if (!text && role != Qt::UserRole) return {};
    // The key goes with its name: a row whose name could not be read has neither.
    const std::optional<QStringList> cells = m_names->cells(row - ownRows());
    if (role == Qt::UserRole) {
        const std::optional<qlonglong> key = cells ? m_names->knownKey(row - ownRows()) : std::nullopt;
        return key ? QVariant(*key) : QVariant();
    }
    return cells ? cells->value(0) : QString();
}

Qt::ItemFlags BoxModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.row() < ownRows()) return QAbstractListModel::flags(index);
    return m_names->cells(index.row() - ownRows()) ? QAbstractListModel::flags(index) : Qt::NoItemFlags;
}

QModelIndexList BoxModel::match(const QModelIndex& start, int role, const QVariant& value, int hits,
                                Qt::MatchFlags flags) const {
    const Qt::MatchFlags how = flags & Qt::MatchTypeMask;
    const bool wrap = flags.testFlag(Qt::MatchWrap);
    const int from = qBound(0, start.row(), qMax(0, rowCount() - 1));
    if (hits == 1 && start.isValid()) {
        // A key: the box's own entries, then the key list.
        if (role == Qt::UserRole && how == Qt::MatchExactly) {
            bool ok = false;
            const qlonglong key = value.toLongLong(&ok);
            if (!ok) return {};
            // A list cut short is read on first.
            if (!m_names->complete()) m_names->newChance();
            for (int i = 0; i < ownRows(); ++i)
                if (m_own[i].key.isValid() && m_own[i].key.toLongLong() == key && (wrap || i >= from)) return {index(i)};
            const int row = m_names->rowOf(key);
            if (row >= 0 && (wrap || row + ownRows() >= from)) return {index(row + ownRows())};
            return {};
        }
        // The start of a name, as typed.
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && how == Qt::MatchStartsWith &&
            !flags.testFlag(Qt::MatchCaseSensitive)) {
            const QString prefix = value.toString();
            if (prefix.isEmpty()) return {index(from)};
            return search(
                from, wrap, [&](const QString& own) { return own.startsWith(prefix, Qt::CaseInsensitive); },
                [&](int begin, int end) {
                    const int row = findByPrefix(prefix, begin);
                    return row < end ? row : -1;
                });
        }
        // A whole name (an editable box's text, looked for when it loses the focus): names
        // equal to it, case aside, come first among those it starts (the names sort case
        // aside, then by key), so the first few names it starts are all to look at.
        if ((role == Qt::DisplayRole || role == Qt::EditRole) &&
            (how == Qt::MatchFixedString || how == Qt::MatchExactly)) {
            const QString text = value.toString();
            const Qt::CaseSensitivity cs = how == Qt::MatchExactly || flags.testFlag(Qt::MatchCaseSensitive)
                                               ? Qt::CaseSensitive
                                               : Qt::CaseInsensitive;
            // Names stored with leading blanks sort first and may only start with the text.
            constexpr int kLooks = 8;
            auto names = [&](int begin, int end) {
                int row = text.isEmpty() ? -1 : findByPrefix(text, begin);
                for (int looked = 0; row >= 0 && row < end && looked < kLooks; ++looked) {
                    const std::optional<QStringList> cells = m_names->cells(row);
                    if (!cells) return -1;
                    const QString name = cells->value(0);
                    if (name.compare(text, cs) == 0) return row;
                    // The same name in other letters: the next may be it. A name the text only
                    // starts: the name itself may come after it.
                    row = name.compare(text, Qt::CaseInsensitive) == 0 ? row + 1 : findByPrefix(text, row + 1);
                }
                return -1;
            };
            return search(from, wrap, [&](const QString& own) { return own.compare(text, cs) == 0; }, names);
        }
    }
    return QAbstractListModel::match(start, role, value, hits, flags);
}

// The first row at or after `from` (then, with `wrap`, from the top) that is an own entry
// whose text meets `ownMeets`, or a name `names(begin, end)` finds among the names in
// [begin, end) (-1 for none). A search is a chance for what could not be read, and finds a
// changed table anew; a failed read is logged and finds nothing.
QModelIndexList BoxModel::search(int from, bool wrap, const std::function<bool(const QString&)>& ownMeets,
                                 const std::function<int(int begin, int end)>& names) const {
    auto own = [&](int begin, int end) {
        for (int i = begin; i < end && i < ownRows(); ++i)
            if (ownMeets(m_own[i].text)) return i;
        return -1;
    };
    try {
        m_names->newChance();
        int row = own(from, ownRows());
        if (row < 0) {
            row = names(qMax(0, from - ownRows()), m_names->size());
            if (row >= 0) row += ownRows();
        }
        if (row < 0 && wrap) row = own(0, from);
        if (row < 0 && wrap && from > ownRows()) {
            row = names(0, from - ownRows());
            if (row >= 0) row += ownRows();
        }
        return row >= 0 ? QModelIndexList{index(row)} : QModelIndexList{};
    } catch (const std::exception& e) {
        LogErrors(tableOf(*m_names).source, ErrNumber(e), ErrDescription(e));
        return {};
    }
}

// The first row at or after `from` whose shown name starts with `prefix` (case aside, as
// the names sort): a range of the name index; -1 when none does.
int BoxModel::findByPrefix(const QString& prefix, int from) const {
    if (prefix.isEmpty() || from < 0 || from >= m_names->size()) return -1;
    const Table& t = tableOf(*m_names);
    const QString name = t.name;
    QVariantList params;
    const QString condition = paged::namePrefixCondition(name, prefix, &params);
    int best = m_names->findFrom(from, condition, params, paged::namePrefixStart(prefix));
    // A name stored with leading blanks is shown without them; such names sort before "!".
    if (t.trimmed && !prefix.startsWith(u' ')) {
        dao::Recordset blank = g_dbLocal.openRecordset(
            "SELECT " % QString(t.key) % ", " % name % " FROM " % t.table % " WHERE " % name % " < ?", {QString("!")});
        QVector<qlonglong> keys;
        for (; !blank.eof(); blank.moveNext())
            if (blank.text(name).trimmed().startsWith(prefix, Qt::CaseInsensitive)) keys << blank.toLong(t.key);
        blank.close();
        for (qlonglong k : keys) {
            const int row = m_names->rowOf(k);
            if (row >= from && (best < 0 || row < best)) best = row;
        }
    }
    return best;
}

// ---- the dropped list ---------------------------------------------------------------

namespace {

// A box's drop-down list: rows of one height, so that where a row is, and which row is
// at a point, is a product, and nothing walks every row (a million of them) when the
// list is dropped, gets a new font or new rows. Scrolls a row at a time. Otherwise as
// the box's own list: the box's font, the whole row marked when chosen.
// The closed box's key presses, whose letters the box looks for through its list: their
// times for the list's typed search.
class KeyTimes : public QObject {
public:
    KeyTimes(QObject* parent, TypedSearch* search) : QObject(parent), m_search(search) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) m_search->keyPressed(static_cast<QKeyEvent*>(e));
        return false;
    }

private:
    TypedSearch* m_search;
};

class DropList : public QAbstractItemView {
public:
    explicit DropList(QComboBox* combo) : m_combo(combo) {
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        if (combo) combo->installEventFilter(new KeyTimes(this, &m_typed));
    }

    int rowHeight() const {
        const QFontMetrics fm(m_combo ? m_combo->font() : font());
        return fm.height() + 4;
    }
    int sizeHintForRow(int) const override { return rowHeight(); }
    // Rows wholly shown (one at least).
    int shownRows() const { return qMax(1, viewport()->height() / rowHeight()); }
    int rows() const { return model() ? model()->rowCount(rootIndex()) : 0; }
    int firstShown() const { return verticalScrollBar()->value(); }

    QRect visualRect(const QModelIndex& index) const override {
        if (!index.isValid()) return {};
        return QRect(0, (index.row() - firstShown()) * rowHeight(), viewport()->width(), rowHeight());
    }
    QModelIndex indexAt(const QPoint& p) const override {
        if (p.y() < 0 || !model()) return {};
        const int row = firstShown() + p.y() / rowHeight();
        return row < rows() ? model()->index(row, 0, rootIndex()) : QModelIndex();
    }
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override {
        if (!index.isValid()) return;
        verticalScrollBar()->setValue(fixedrows::topRowFor(index.row(), firstShown(), shownRows(), hint));
    }

    // Typing the start of a name, in the dropped list or the closed box (which searches
    // through its list): letters add up while they come quickly (timed by the key presses,
    // see TypedSearch), however long each search takes.
    void keyboardSearch(const QString& search) override {
        QAbstractItemModel* m = model();
        if (search.isEmpty() || !m || m->rowCount() == 0) return;
        const bool fresh = m_typed.add(search);
        const QString typed = m_typed.typed();
        // The same letter again moves on to the next name with it.
        const bool sameKey = typed.size() > 1 && typed.count(typed.back()) == typed.size();
        QModelIndex start = currentIndex().isValid() ? currentIndex() : m->index(0, 0);
        if (fresh || sameKey) start = m->index(start.row() + 1 < m->rowCount() ? start.row() + 1 : 0, 0);
        const QModelIndexList found = m->match(start, Qt::DisplayRole, sameKey ? typed.right(1) : typed, 1,
                                               Qt::MatchStartsWith | Qt::MatchWrap);
        if (!found.isEmpty() && found.first().isValid() && (m->flags(found.first()) & Qt::ItemIsEnabled)) {
            setCurrentIndex(found.first());
            scrollTo(found.first());
        }
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        m_typed.keyPressed(e);
        QAbstractItemView::keyPressEvent(e);
        m_typed.keyHandled();
    }
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override { return firstShown() * rowHeight(); }
    bool isIndexHidden(const QModelIndex&) const override { return false; }

    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers) override {
        const int n = rows();
        if (n == 0) return {};
        const int row = currentIndex().isValid() ? currentIndex().row() : -1;
        int to = row, step = 1;
        switch (action) {
        case MoveUp:
        case MovePrevious: to = row - 1; step = -1; break;
        case MoveDown:
        case MoveNext: to = row + 1; break;
        case MovePageUp: to = row - shownRows(); step = -1; break;
        case MovePageDown: to = row + shownRows(); break;
        case MoveHome: to = 0; break;
        case MoveEnd: to = n - 1; step = -1; break;
        default: return currentIndex();
        }
        to = qBound(0, to, n - 1);
        // A row that cannot be chosen is passed over (a few pages at most).
        for (int tries = 0; tries < 300 && to >= 0 && to < n; ++tries, to += step) {
            const QModelIndex i = model()->index(to, 0, rootIndex());
            if (model()->flags(i) & Qt::ItemIsEnabled) return i;
        }
        return currentIndex();
    }
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override {
        const QModelIndex top = indexAt(QPoint(0, qMax(0, rect.top())));
        const QModelIndex bottom = indexAt(QPoint(0, rect.bottom()));
        if (!top.isValid()) return;
        selectionModel()->select(QItemSelection(top, bottom.isValid() ? bottom : top), flags);
    }
    QRegion visualRegionForSelection(const QItemSelection& selection) const override {
        return fixedrows::selectionRegion(selection, firstShown(), shownRows(), rowHeight(), viewport()->width());
    }
    void updateGeometries() override {
        const int shown = shownRows();
        verticalScrollBar()->setRange(0, qMax(0, rows() - shown));
        verticalScrollBar()->setPageStep(shown);
        verticalScrollBar()->setSingleStep(1);
        QAbstractItemView::updateGeometries();
    }
    void paintEvent(QPaintEvent* e) override {
        QPainter painter(viewport());
        const int n = rows(), first = firstShown(), h = rowHeight();
        const QPoint mouse = viewport()->mapFromGlobal(QCursor::pos());
        for (int row = first + e->rect().top() / h; row < n && (row - first) * h <= e->rect().bottom(); ++row) {
            const QModelIndex i = model()->index(row, 0, rootIndex());
            QStyleOptionViewItem option;
            initViewItemOption(&option);
            option.rect = visualRect(i);
            const Qt::ItemFlags f = model()->flags(i);
            if (!(f & Qt::ItemIsEnabled)) option.state &= ~QStyle::State_Enabled;
            if (selectionModel() && selectionModel()->isSelected(i)) option.state |= QStyle::State_Selected;
            if (i == currentIndex() && hasFocus()) option.state |= QStyle::State_HasFocus;
            if (option.rect.contains(mouse) && viewport()->underMouse()) option.state |= QStyle::State_MouseOver;
            itemDelegate()->paint(&painter, option, i);
        }
    }

    bool event(QEvent* e) override {
        if (e->type() == QEvent::Show)
            if (auto* box = qobject_cast<BoxModel*>(model())) {
                const int before = rows();
                box->readOn();
                // The list was sized for the rows it had (none, when a lock kept them from
                // being read): dropped again, it fits the rows read now.
                if (rows() != before && m_combo)
                    QMetaObject::invokeMethod(
                        m_combo,
                        [combo = m_combo] {
                            if (combo && combo->view()->isVisible()) combo->showPopup();
                        },
                        Qt::QueuedConnection);
            }
        return QAbstractItemView::event(e);
    }
    // Rows scrolled into view: their pages read again after a refusal, the table checked.
    void scrollContentsBy(int, int dy) override {
        viewport()->update();
        auto* box = qobject_cast<BoxModel*>(model());
        if (!box || dy == 0 || !isVisible()) return;
        box->showing(firstShown(), firstShown() + shownRows());
    }
    void initViewItemOption(QStyleOptionViewItem* option) const override {
        QAbstractItemView::initViewItemOption(option);
        option->showDecorationSelected = true;
        option->textElideMode = textElideMode();
        if (m_combo) option->font = m_combo->font();
    }

private:
    QPointer<QComboBox> m_combo;
    TypedSearch m_typed;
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
    static_cast<BoxModel*>(combo->model())->showPending(key);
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
    std::shared_ptr<paged::PagedList> names = sharedList(kind, source);
    const bool inUse = !names->counted() && names->refusedByLock();
    // Nothing that would read every name: no width from the longest name, no list
    // laid out row by row, and the list drops below the box rather than around it.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    useDropList(combo);
    if (!combo->styleSheet().contains("combobox-popup"))
        combo->setStyleSheet((combo->styleSheet() + " QComboBox { combobox-popup: 0; }").trimmed());
    // A list that drops below the box scrolls by its scroll bar (the style's popup, which
    // would scroll by arrows at its ends, gave the list none).
    combo->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* model = new BoxModel(std::move(own), std::move(names), combo);
    combo->setModel(model);
    combo->setCurrentIndex(chosen);
    if (inUse) sayInUse(combo);
    // A row whose name could not be read picks nothing, and the box shows nothing, also
    // once the row has been read.
    QObject::connect(combo, &QComboBox::currentIndexChanged, model, [combo, model](int row) {
        if (combo->model() == model && row >= model->ownRows() && !combo->itemData(row).isValid())
            combo->setCurrentIndex(-1);
    });
}

}  // namespace namesbox
