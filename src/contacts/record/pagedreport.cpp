#include "contacts/record/pagedreport.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <limits>

#include "foundation/locks.h"
#include "widgets/pagedlist.h"

PagedReport* PagedReport::of(ReportList* list) {
    if (auto* r = list->findChild<PagedReport*>(QString(), Qt::FindDirectChildrenOnly)) return r;
    return new PagedReport(list);
}

PagedReport::PagedReport(ReportList* list) : QObject(list), m_list(list) {
    // Rows emptied by others (a view's own clearRows) take the parts with them.
    connect(list->model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (m_adding) return;
        m_parts.clear();
        m_rowKeys.clear();
        m_current = 0;
        m_rows = 0;
    });
    // A row the window takes out itself (a link removed): the rows after it keep their keys.
    connect(list->model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (m_adding || parent.isValid() || first < 0 || last >= m_rowKeys.size()) return;
                m_rowKeys.remove(first, last - first + 1);
                m_rows -= last - first + 1;
            });
    QScrollBar* bar = list->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { readWhenNearEnd(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { readWhenNearEnd(); });
    // The user's own moves of the bar (dragged, paged, wheeled, its Top and Bottom), not the list's.
    connect(bar, &QAbstractSlider::actionTriggered, this, [this](int action) { barMoved(action); });
    connect(bar, &QAbstractSlider::sliderReleased, this, [this] { barMoved(QAbstractSlider::SliderMove); });
    m_viewport = list->viewport();
    list->viewport()->installEventFilter(this);
    m_listObject = list;
    list->installEventFilter(this);
}

void PagedReport::clear() {
    m_parts.clear();
    m_rowKeys.clear();
    m_current = 0;
    m_rows = 0;
    m_failure = nullptr;
    m_refused = false;
    if (m_list) m_list->clearRows();
}

void PagedReport::watchList(paged::PagedList* list) {
    // The table changed under the rows read (another program wrote): they are read again.
    connect(list, &paged::PagedList::replaced, this, [this] {
        if (m_againPosted) return;
        m_againPosted = true;
        // Not when they were read again meanwhile (a look at the file now).
        QTimer::singleShot(0, this, [this] {
            if (m_againPosted) readAgain();
        });
    });
}

void PagedReport::add(std::shared_ptr<paged::PagedList> list, RowMaker row) {
    // Its first placing is no change of the table: watched from then on.
    list->newChance();
    watchList(list.get());
    m_parts.push_back({std::move(list), std::move(row), {}, 0});
}

void PagedReport::addWhole(WholeReader rows) { m_parts.push_back({nullptr, {}, std::move(rows), 0}); }

void PagedReport::fillFirstPage() {
    m_failure = nullptr;
    const bool ok = m_rows >= kPageRows || readOn(kPageRows - m_rows);
    m_refused = !ok;
    if (m_list) m_list->finishFill();  // an empty list has no stripes
    if (!ok) {
        if (m_failure) std::rethrow_exception(m_failure);
        dao::raiseLocked();
    }
}

bool PagedReport::readOn(int wanted) {
    if (!m_list || wanted <= 0) return true;
    QVector<ReportList::Row> rows;
    bool ok = true;
    while (rows.size() < wanted && m_current < m_parts.size()) {
        Part& p = m_parts[m_current];
        if (!p.list) {
            try {
                const QVector<ReportList::Row> whole = p.whole();
                rows += whole;
                m_rowKeys.insert(m_rowKeys.size(), whole.size(), QPair<int, qlonglong>(-1, 0));
            } catch (...) {
                m_failure = std::current_exception();
                ok = false;
                break;
            }
            ++m_current;
            continue;
        }
        if (!p.list->counted()) {
            p.list->newChance();
            if (!p.list->counted()) {
                m_failure = p.list->lastFailure();
                ok = false;
                break;
            }
        }
        if (p.next >= p.list->size()) {
            // A list shown before its count grows by the rows after those read, a few at a
            // time: never counted whole here.
            if (!p.list->countKnown()) {
                p.list->growNow();
                if (p.next < p.list->size()) continue;
                if (!p.list->countKnown()) {
                    m_failure = p.list->lastFailure();
                    ok = false;
                    break;
                }
            }
            ++m_current;
            continue;
        }
        const std::optional<QStringList> cells = p.list->cells(p.next);
        const std::optional<qlonglong> key = cells ? p.list->knownKey(p.next) : std::nullopt;
        if (!cells || !key) {
            if (p.list->refused(p.next)) {
                m_failure = p.list->lastFailure();
                ok = false;
                break;
            }
            ++p.next;  // gone meanwhile
            continue;
        }
        rows << p.row(*key, *cells);
        m_rowKeys.push_back({m_current, *key});
        ++p.next;
    }
    if (!rows.isEmpty()) {
        m_adding = true;
        m_list->addRows(rows);
        m_rows += int(rows.size());
        m_list->finishFill();
        m_adding = false;
    }
    return ok;
}

void PagedReport::readWhenNearEnd() {
    if (!m_list || atEnd() || m_adding) return;
    const QScrollBar* bar = m_list->verticalScrollBar();
    if (bar->maximum() > 0 && bar->value() < bar->maximum() - bar->pageStep()) return;
    // A read refused before (another program's lock) is a new chance now.
    if (m_refused && m_parts[m_current].list) m_parts[m_current].list->newChance();
    m_refused = !readOn(kPageRows);
}

void PagedReport::readToEnd() {
    if (!m_list) return;
    lookAgain();
    if (atEnd()) return;
    if (m_refused && m_parts[m_current].list) m_parts[m_current].list->newChance();
    m_refused = !readOn(std::numeric_limits<int>::max());
    m_list->layoutRows();  // the view's end is the last row read
}

void PagedReport::barMoved(int action) {
    if (!m_list || action == QAbstractSlider::SliderNoAction) return;
    const QScrollBar* bar = m_list->verticalScrollBar();
    // Dragged: once it is let go there.
    if (bar->isSliderDown()) return;
    const int at = bar->sliderPosition();
    if (at != bar->minimum() && at != bar->maximum()) return;
    const bool bottom = at == bar->maximum();
    // Once the bar is done with its move; the bottom is then the last row.
    QTimer::singleShot(0, this, [this, bottom] {
        if (!m_list) return;
        if (!bottom) {
            lookAgain();
            return;
        }
        readToEnd();
        QScrollBar* b = m_list->verticalScrollBar();
        b->setValue(b->maximum());
    });
}

bool PagedReport::lookAgain() {
    bool changed = false;
    for (const Part& p : m_parts)
        if (p.list && p.list->lookAgain()) changed = true;
    if (changed) readAgain();
    return changed;
}

bool PagedReport::eventFilter(QObject* o, QEvent* e) {
    // A list taller than its rows reads on. Objects are only compared: the list itself is
    // not touched here, as its destructor sends the viewport's last events.
    if (o == m_viewport && (e->type() == QEvent::Resize || e->type() == QEvent::Show))
        QTimer::singleShot(0, this, [this] {
            if (!m_list) return;
            lookAgain();
            readWhenNearEnd();
        });
    if (o != m_listObject || !m_list) return QObject::eventFilter(o, e);
    if (e->type() == QEvent::FocusIn) {
        // Once the event is done: a click that gave the keyboard goes to the row it was on.
        QTimer::singleShot(0, this, [this] {
            if (m_list) lookAgain();
        });
    } else if (e->type() == QEvent::KeyPress) {
        // Before the list moves: End goes to the last row there is, not the last one read.
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_End) readToEnd();
        else if (key == Qt::Key_Home) lookAgain();
    }
    return QObject::eventFilter(o, e);
}

// The rows read so far, read again in their new places, on to the chosen row, which stays
// chosen.
void PagedReport::readAgain() {
    m_againPosted = false;
    if (!m_list) return;
    const int shown = m_rows;
    const int currentRow = m_list->currentRow();
    const QString current = m_list->key(currentRow);
    // Found again by its part's key: rows of some lists (the SMS sent) have no key of their own.
    const QPair<int, qlonglong> chosen = currentRow >= 0 && currentRow < m_rowKeys.size()
                                             ? m_rowKeys[currentRow] : QPair<int, qlonglong>{-1, 0};
    auto chosenRow = [&] {
        if (chosen.first >= 0) return int(m_rowKeys.indexOf(chosen));
        return current.isEmpty() ? -1 : m_list->findKey(current);
    };
    QVector<Part> parts = std::move(m_parts);
    m_adding = true;
    m_list->clearRows();
    m_adding = false;
    m_parts.clear();
    m_rowKeys.clear();
    for (Part& p : parts) {
        p.next = 0;
        if (p.list) p.list->newChance();
        m_parts.push_back(std::move(p));
    }
    m_current = 0;
    m_rows = 0;
    bool ok = readOn(qMax(shown, int(kPageRows)));
    if (currentRow < 0) return;
    // Rows come before the chosen one (another program's newer notes): read on to it.
    if (ok && chosen.first >= 0 && chosenRow() < 0) {
        const int row = m_parts[chosen.first].list->rowOf(chosen.second);
        auto reached = [&] {
            return m_current > chosen.first || (m_current == chosen.first && m_parts[m_current].next > row);
        };
        while (row >= 0 && ok && !atEnd() && !reached()) ok = readOn(kPageRows);
    }
    if (const int row = chosenRow(); row >= 0) m_list->selectRow(row);
}
