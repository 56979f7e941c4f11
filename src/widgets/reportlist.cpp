#include "widgets/reportlist.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPainter>
#include <QSet>
#include <QStyledItemDelegate>
#include <utility>

#include "foundation/modGeneral.h"
#include "foundation/recordset.h"
#include "foundation/vbformat.h"
#include "widgets/gridlines.h"
#include "widgets/winutil.h"

namespace {

constexpr int kTwipsPerPixel = 15;

// Sorts like the list view did: by text without regard to case, unless a sort key is given.
// A row keeps its key and cell texts in two members, not one stored value per cell and
// role: a list of thousands of rows is built, shown and let go several times faster.
class ReportItem : public QTreeWidgetItem {
public:
    ReportItem(QString key, QStringList cells) : m_key(std::move(key)), m_cells(std::move(cells)) {}
    QVariant data(int column, int role) const override {
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            if (column >= 0 && column < m_cells.size()) return m_cells[column];
        } else if (role == ReportList::KeyRole && column == 0) {
            return m_key;
        }
        return QTreeWidgetItem::data(column, role);
    }
    void setData(int column, int role, const QVariant& value) override {
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && column >= 0) {
            const QString text = value.toString();
            if (column < m_cells.size() && m_cells[column] == text) return;  // unchanged: no signal
            while (m_cells.size() <= column) m_cells.append(QString());
            m_cells[column] = text;
            emitDataChanged();
            return;
        }
        if (role == ReportList::KeyRole && column == 0) {
            m_key = value.toString();
            emitDataChanged();
            return;
        }
        QTreeWidgetItem::setData(column, role, value);
    }
    bool operator<(const QTreeWidgetItem& other) const override {
        const int col = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QVariant a = data(col, ReportList::SortRole);
        const QVariant b = other.data(col, ReportList::SortRole);
        if (a.isValid() && b.isValid()) return QVariant::compare(a, b) == QPartialOrdering::Less;
        return dao::compareText(text(col), other.text(col)) < 0;
    }

private:
    QString m_key;
    QStringList m_cells;
};


}  // namespace

ReportList::ReportList(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(0);
    SetUpReportView(this, [this] { return gridLines(); });
    m_gridLines = modGeneral::g_blnGridLines;
    // What a row's click opens may close this list: it runs once the click's event has
    // returned, never under the list's own handler.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it, int) {
        if (!it) return;
        QMetaObject::invokeMethod(
            this, [this, key = it->data(0, KeyRole).toString()] { emit rowClicked(key); }, Qt::QueuedConnection);
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* it, int) {
        if (!it) return;
        QMetaObject::invokeMethod(
            this, [this, key = it->data(0, KeyRole).toString()] { emit rowDoubleClicked(key); }, Qt::QueuedConnection);
    });
    QAbstractItemModel* m = model();
    connect(m, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
        if (!parent.isValid()) keysInserted(first, last);
    });
    auto stale = [this] { m_keyRowStale = true; };
    connect(m, &QAbstractItemModel::rowsRemoved, this, stale);
    connect(m, &QAbstractItemModel::rowsMoved, this, stale);
    connect(m, &QAbstractItemModel::layoutChanged, this, stale);
    connect(m, &QAbstractItemModel::modelReset, this, stale);
    connect(m, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& tl, const QModelIndex&, const QList<int>& roles) {
                if (tl.column() == 0 && (roles.isEmpty() || roles.contains(KeyRole))) m_keyRowStale = true;
            });
}

void ReportList::keyPressEvent(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const bool space = e->key() == Qt::Key_Space && !m_typed.joins(e);
    const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // A list whose clicks nobody answers leaves Enter to its window (a dialog's default button).
    if ((enter || space) && plain && currentRow() >= 0 && isSignalConnected(QMetaMethod::fromSignal(&ReportList::rowClicked))) {
        e->accept();
        m_typed.clear();
        // Posted, as a click is: what it opens may close the list.
        QMetaObject::invokeMethod(this, [this, key = currentKey()] { emit rowClicked(key); }, Qt::QueuedConnection);
        return;
    }
    const bool command = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!e->text().isEmpty() && e->text().at(0).isPrint() && !command) {
        m_typed.keyPressed(e);
        m_typed.add(e->text());
    }
    QTreeWidget::keyPressEvent(e);
}

ReportList::~ReportList() {
    // The tree's destruction empties the model after this part of the list is gone.
    if (QAbstractItemModel* m = model()) disconnect(m, nullptr, this, nullptr);
}

void ReportList::keysInserted(int, int last) {
    // Rows added at the end are looked at by the next findKey, not now: a fill that
    // never looks a key up pays nothing for the table.
    if (last != rowCount() - 1) m_keyRowStale = true;
}

void ReportList::forgetKeyIndex() const {
    m_keyRow.clear();
    m_keyRowsSeen = 0;
    m_keyRowStale = false;
}

void ReportList::indexNewRows() const {
    const int n = rowCount();
    if (m_keyRowsSeen >= n) return;
    m_keyRow.reserve(n);
    for (int r = m_keyRowsSeen; r < n; ++r) {
        const QString k = topLevelItem(r)->data(0, KeyRole).toString();
        if (!m_keyRow.contains(k)) m_keyRow.insert(k, r);
    }
    m_keyRowsSeen = n;
}

QString ReportList::idKey(qlonglong id) {
    // Written straight into one text: long lists make one a row.
    char16_t digits[20];
    int n = 0;
    unsigned long long v = id < 0 ? 0ULL - static_cast<unsigned long long>(id) : static_cast<unsigned long long>(id);
    do {
        digits[n++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v);
    QString key(2 + (id < 0 ? 1 : 0) + n, Qt::Uninitialized);
    QChar* out = key.data();
    *out++ = u'I';
    *out++ = u'D';
    if (id < 0) *out++ = u'-';
    while (n) *out++ = QChar(digits[--n]);
    return key;
}

qlonglong ReportList::idOf(const QString& key) {
    QString digits = key.trimmed();
    if (digits.startsWith("ID", Qt::CaseInsensitive)) digits = digits.mid(2);
    bool ok = false;
    const qlonglong v = digits.toLongLong(&ok);
    return ok ? v : 0;
}

int ReportList::addColumn(const QString& title, int widthTwips, Qt::Alignment align) {
    const int col = columnCount();
    setColumnCount(col + 1);
    QTreeWidgetItem* h = headerItem();
    h->setText(col, title);
    h->setTextAlignment(col, align | Qt::AlignVCenter);
    setColumnWidthTwips(col, widthTwips);
    if (align != Qt::AlignLeft) {
        // Existing rows take the column's alignment too.
        for (int r = 0; r < rowCount(); ++r) topLevelItem(r)->setTextAlignment(col, align | Qt::AlignVCenter);
    }
    return col;
}

void ReportList::setColumnWidthTwips(int column, int widthTwips) {
    if (column < 0 || column >= columnCount()) return;
    setColumnWidth(column, qMax(0, widthTwips) / kTwipsPerPixel);
}

int ReportList::columnWidthTwips(int column) const {
    if (column < 0 || column >= columnCount()) return 0;
    return columnWidth(column) * kTwipsPerPixel;
}

double ReportList::formatTwips(const QWidget* list, const char* format, double least) {
    // Every layout pass asks: the widest text is measured once per format and font.
    static QHash<QString, int> widestSeen;
    const QString seenKey = QString::fromLatin1(format) + '|' + list->font().key();
    auto it = widestSeen.constFind(seenKey);
    if (it == widestSeen.constEnd()) {
        const QFontMetrics fm(list->font());
        int widest = 0;
        // Each distinct text once: a format of a date alone gives the same text every hour.
        QSet<QString> measured;
        const auto measure = [&](const QDateTime& dt) {
            const QString text = vb::Format(dt, format);
            if (!measured.contains(text)) {
                measured.insert(text);
                widest = qMax(widest, fm.horizontalAdvance(text));
            }
        };
        // Only the texts count: date-times of no time zone, which cost no look-up of the local one.
        for (int month = 1; month <= 12; ++month)
            for (int day = 22; day <= 28; ++day)  // each weekday once, two-digit days
                measure(QDateTime(QDate(2028, month, day), QTime(10, 0), Qt::UTC));
        for (int hour = 0; hour < 24; ++hour) measure(QDateTime(QDate(2028, 1, 1), QTime(hour, 58), Qt::UTC));
        it = widestSeen.insert(seenKey, widest);
    }
    // The cell's text margins, as the list's painting takes them, on both sides.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    return qMax(least, double(kTwipsPerPixel) * (*it + 4 * margin));
}

QTreeWidgetItem* ReportList::makeItem(const QString& key, const QStringList& cells, const QVector<int>& aligns) {
    auto* it = new ReportItem(key, cells);
    for (int c = 0; c < aligns.size(); ++c)
        if (aligns[c] && aligns[c] != int(Qt::AlignLeft | Qt::AlignVCenter)) it->setTextAlignment(c, Qt::Alignment(aligns[c]));
    return it;
}

QVector<int> ReportList::columnAligns() const {
    const QTreeWidgetItem* h = headerItem();
    QVector<int> aligns(columnCount());
    for (int c = 0; c < columnCount(); ++c) aligns[c] = h->data(c, Qt::TextAlignmentRole).toInt();
    return aligns;
}

int ReportList::addRow(const QString& key, const QStringList& cells) {
    QTreeWidgetItem* it = makeItem(key, cells, columnAligns());
    addTopLevelItem(it);
    // A new row goes last unless the list keeps itself sorted; only then is a search needed.
    return isSortingEnabled() ? indexOfTopLevelItem(it) : topLevelItemCount() - 1;
}

void ReportList::addRows(const QVector<Row>& rows) {
    if (rows.isEmpty()) return;
    const QVector<int> aligns = columnAligns();
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const Row& row : rows) {
        QTreeWidgetItem* it = makeItem(row.key, row.cells, aligns);
        // Set before the item joins the list: no change is announced per row.
        if (!row.icon.isNull()) it->setIcon(0, row.icon);
        if (row.dataRole) it->setData(0, row.dataRole, row.data);
        if (row.foreground.isValid())
            for (int c = 0; c < columnCount(); ++c) it->setForeground(c, row.foreground);
        items << it;
    }
    addTopLevelItems(items);
}

ReportList::Batch::~Batch() { qDeleteAll(m_items); }

void ReportList::Batch::add(const QString& key, const QStringList& cells) { m_items.append(makeItem(key, cells, m_aligns)); }

void ReportList::addRows(Batch& rows) {
    if (rows.m_items.isEmpty()) return;
    const QList<QTreeWidgetItem*> items = std::exchange(rows.m_items, {});
    addTopLevelItems(items);
}

void ReportList::removeRow(int r) {
    if (r < 0 || r >= rowCount()) return;
    delete takeTopLevelItem(r);
}

void ReportList::clearRows() {
    // Sorting on while rows are added re-sorts after each one and moves rows under the caller.
    if (isSortingEnabled()) setSortingEnabled(false);
    clear();
    forgetKeyIndex();
}

void ReportList::finishFill() {
    if (m_sortable && !isSortingEnabled()) setSortingEnabled(true);
    if (modGeneral::g_blnAltColors) modGeneral::AltLVBackground(this, stripeColor());
}

QString ReportList::cell(int r, int column) const {
    const QTreeWidgetItem* it = topLevelItem(r);
    if (!it || column < 0 || column >= columnCount()) return QString();
    return it->text(column);
}

void ReportList::setCell(int r, int column, const QString& text) {
    QTreeWidgetItem* it = topLevelItem(r);
    if (!it || column < 0 || column >= columnCount()) return;
    it->setText(column, text);
}

void ReportList::setSortKey(int r, int column, const QVariant& value) {
    QTreeWidgetItem* it = topLevelItem(r);
    if (!it || column < 0 || column >= columnCount()) return;
    it->setData(column, SortRole, value);
}

QString ReportList::key(int r) const {
    const QTreeWidgetItem* it = topLevelItem(r);
    return it ? it->data(0, KeyRole).toString() : QString();
}

int ReportList::findKey(const QString& k) const {
    if (m_keyRowStale) forgetKeyIndex();
    indexNewRows();
    return m_keyRow.value(k, -1);
}

int ReportList::currentRow() const { return ChosenRow(this); }

QString ReportList::currentKey() const { return key(currentRow()); }

void ReportList::selectRow(int r) {
    QTreeWidgetItem* it = topLevelItem(r);
    if (!it) {
        clearSelection();
        setCurrentItem(nullptr);
        return;
    }
    setCurrentItem(it);
    it->setSelected(true);
    scrollToItem(it);
}

bool ReportList::selectKey(const QString& k) {
    const int r = findKey(k);
    if (r < 0) return false;
    selectRow(r);
    return true;
}

void ReportList::setSortable(bool on) {
    m_sortable = on;
    header()->setSectionsClickable(on);
    setSortingEnabled(on);
}

QColor ReportList::stripeColor() const { return m_stripe.isValid() ? m_stripe : palette().color(QPalette::AlternateBase); }

void ReportList::setGridLines(bool on) {
    if (m_gridLines == on) return;
    m_gridLines = on;
    viewport()->update();
}
