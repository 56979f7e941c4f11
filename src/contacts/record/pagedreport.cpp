#include "contacts/record/pagedreport.h"

#include <QEvent>
#include <QScrollBar>
#include <QTimer>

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
        m_current = 0;
        m_rows = 0;
    });
    connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { readWhenNearEnd(); });
    connect(list->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { readWhenNearEnd(); });
    m_viewport = list->viewport();
    list->viewport()->installEventFilter(this);
}

void PagedReport::clear() {
    m_parts.clear();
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
        QTimer::singleShot(0, this, [this] { readAgain(); });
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
                rows += p.whole();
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

bool PagedReport::eventFilter(QObject* o, QEvent* e) {
    // A list taller than its rows reads on. Only the viewport is compared: the list itself
    // is not touched here, as its destructor sends the viewport's last events.
    if (o == m_viewport && (e->type() == QEvent::Resize || e->type() == QEvent::Show))
        QTimer::singleShot(0, this, [this] { readWhenNearEnd(); });
    return QObject::eventFilter(o, e);
}

// The rows read so far, read again in their new places; the chosen row stays chosen.
void PagedReport::readAgain() {
    m_againPosted = false;
    if (!m_list) return;
    const int shown = m_rows;
    const QString current = m_list->currentKey();
    QVector<Part> parts = std::move(m_parts);
    m_adding = true;
    m_list->clearRows();
    m_adding = false;
    m_parts.clear();
    for (Part& p : parts) {
        p.next = 0;
        if (p.list) p.list->newChance();
        m_parts.push_back(std::move(p));
    }
    m_current = 0;
    m_rows = 0;
    readOn(qMax(shown, int(kPageRows)));
    if (!current.isEmpty()) m_list->selectKey(current);
}
