#include "widgets/listclick.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>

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
}  // namespace

void OnBlankClick(QAbstractItemView* list, std::function<void()> fn) {
    OnBlankClick(list, list->viewport(), std::move(fn));
}

void OnBlankClick(QAbstractItemView* list, QObject* context, std::function<void()> fn) {
    list->viewport()->installEventFilter(new BlankClickFilter(list, context, std::move(fn)));
}
}  // namespace listclick
