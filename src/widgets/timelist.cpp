/*
 * Lets a combo box choose by all the characters typed so far. typeTimes() puts one event filter on
 * the box and on its list's view; the filter takes printable key presses, adds them up in one
 * TypedSearch that both share, and looks for the first enabled row whose text starts with them. In
 * the closed box that row becomes the choice and the signals of a user's choice follow; in the
 * dropped list it only becomes the current row. Other keys go on to Qt.
 */
#include "widgets/timelist.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

#include "widgets/typedsearch.h"

namespace timelist {

namespace {

const char* const kName = "timelist";

class TimeTyping : public QObject {
public:
    explicit TimeTyping(QComboBox* combo) : QObject(combo), m_combo(combo) {
        setObjectName(kName);
        combo->installEventFilter(this);
        m_view = combo->view();
        if (m_view) m_view->installEventFilter(this);
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusOut && o == m_combo) m_typed.clear();
        if (e->type() != QEvent::KeyPress || !m_combo || m_combo->isEditable()) return false;
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        const QString text = key->text();
        // A Space among the letters of a time is part of it; alone it drops the list.
        if (key->key() == Qt::Key_Space && !m_typed.joins(key)) return false;
        if (text.isEmpty() || !text.at(0).isPrint()) {
            // Arrows and the like choose by place; what is typed next is a new time.
            m_typed.clear();
            return false;
        }
        if (o == m_combo) {
            typed(key, [this](int row) { choose(row); });
            return true;
        }
        if (o == m_view && m_view) {
            typed(key, [this](int row) {
                const QModelIndex at = m_view->model()->index(row, m_combo->modelColumn(), m_view->rootIndex());
                m_view->setCurrentIndex(at);
                m_view->scrollTo(at);
            });
            return true;
        }
        return false;
    }

private:
    template <class Choose>
    void typed(const QKeyEvent* key, Choose choose) {
        // The press is told before add(), or the letters would be timed by when they are handled.
        m_typed.keyPressed(key);
        m_typed.add(key->text());
        // "1", "1", ":" typed quickly search for "1", "11" and "11:" in turn; after a pause the
        // search starts again from the new key.
        const int row = firstStartingWith(m_typed.typed());
        if (row >= 0) choose(row);
    }

    int firstStartingWith(const QString& typed) const {
        for (int row = 0; row < m_combo->count(); ++row) {
            const QModelIndex at = m_combo->model()->index(row, m_combo->modelColumn(), m_combo->rootModelIndex());
            if (!(m_combo->model()->flags(at) & Qt::ItemIsEnabled)) continue;
            if (m_combo->itemText(row).startsWith(typed, Qt::CaseInsensitive)) return row;
        }
        return -1;
    }

    // As the box's own typed search chooses: a change of item is the user's choice.
    void choose(int row) {
        if (row == m_combo->currentIndex()) return;
        // Handlers of the index change may delete the box or choose another row; the signals below
        // are then not sent.
        QPointer<QComboBox> combo(m_combo);
        combo->setCurrentIndex(row);
        if (!combo || combo->currentIndex() != row) return;
        emit combo->activated(row);
        if (combo) emit combo->textActivated(combo->itemText(row));
    }

    QPointer<QComboBox> m_combo;
    QPointer<QAbstractItemView> m_view;
    TypedSearch m_typed;
};

}  // namespace

void typeTimes(QComboBox* combo) {
    // The filter is the box's direct child under this name, which marks the box as done; it is
    // deleted with the box.
    if (!combo || combo->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly)) return;
    new TimeTyping(combo);
}

}  // namespace timelist
