/*
 * Turns clicks and keys that a list gets outside an ordinary row click into posted calls of a
 * handler. Two event filters do the work: one sits on the viewport, where the mouse events arrive,
 * the other on the list, where the key events arrive. Each is a child of the object it watches and
 * goes with it, and each holds its context weakly.
 */
#include "widgets/listclick.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include "widgets/typedsearch.h"

namespace listclick {
namespace {
class BlankClickFilter : public QObject {
public:
    BlankClickFilter(QAbstractItemView* list, QObject* context, std::function<void()> fn)
        : QObject(list->viewport()), m_list(list), m_context(context), m_fn(std::move(fn)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::MouseButtonRelease) return false;
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton || !m_fn || !m_context) return false;
        // The filter watches the viewport, so the event's position is already in the coordinates
        // indexAt expects.
        if (m_list->indexAt(me->position().toPoint()).isValid()) return false;  // the row's own click
        // Posted: what the handler opens may close the list.
        QMetaObject::invokeMethod(m_context.data(), m_fn, Qt::QueuedConnection);
        return false;
    }

private:
    QAbstractItemView* m_list;
    QPointer<QObject> m_context;
    std::function<void()> m_fn;
};

class EnterFilter : public QObject {
public:
    EnterFilter(QAbstractItemView* list, QObject* context, std::function<void()> fn)
        : QObject(list), m_list(list), m_context(context), m_fn(std::move(fn)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* ke = static_cast<QKeyEvent*>(e);
        const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
        // A Space that joins a typed name falls through to the recording below and on to the list.
        const bool space = ke->key() == Qt::Key_Space && !m_typed.joins(ke);
        // Keypad Enter carries KeypadModifier, so that one is masked out; Shift+Enter or
        // Ctrl+Enter is not plain and goes on to the list.
        const bool plain = (ke->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if ((enter || space) && plain && m_list->currentIndex().isValid() && m_fn && m_context) {
            m_typed.clear();
            // Posted, as a click is: what fn opens may close the list.
            QMetaObject::invokeMethod(m_context.data(), m_fn, Qt::QueuedConnection);
            // Swallowed, so that the view does not act on the same key as well.
            return true;
        }
        // Letters typed into the list, for the Space that may follow them.
        const bool command = ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        // Shift is not a command key here, so capitals count as typing; the text of Enter is a
        // control character and does not.
        if (!ke->text().isEmpty() && ke->text().at(0).isPrint() && !command) {
            m_typed.keyPressed(ke);
            m_typed.add(ke->text());
        }
        return false;
    }

private:
    QAbstractItemView* m_list;
    QPointer<QObject> m_context;
    std::function<void()> m_fn;
    TypedSearch m_typed;
};
}  // namespace

void OnEnter(QAbstractItemView* list, QObject* context, std::function<void()> fn) {
    list->installEventFilter(new EnterFilter(list, context, std::move(fn)));
}

void OnBlankClick(QAbstractItemView* list, std::function<void()> fn) {
    // With the viewport as context, a call still queued when the list is destroyed is dropped.
    OnBlankClick(list, list->viewport(), std::move(fn));
}

void OnBlankClick(QAbstractItemView* list, QObject* context, std::function<void()> fn) {
    list->viewport()->installEventFilter(new BlankClickFilter(list, context, std::move(fn)));
}
}  // namespace listclick
