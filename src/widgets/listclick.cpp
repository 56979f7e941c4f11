#include "widgets/listclick.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMouseEvent>

namespace listclick {
namespace {
class BlankClickFilter : public QObject {
public:
    BlankClickFilter(QAbstractItemView* list, std::function<void()> fn)
        : QObject(list->viewport()), m_list(list), m_fn(std::move(fn)) {}
    bool eventFilter(QObject* viewport, QEvent* e) override {
        if (e->type() != QEvent::MouseButtonRelease) return false;
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton || !m_fn) return false;
        if (m_list->indexAt(me->position().toPoint()).isValid()) return false;  // the row's own click
        // Posted: what the handler opens may close the list.
        QMetaObject::invokeMethod(viewport, m_fn, Qt::QueuedConnection);
        return false;
    }

private:
    QAbstractItemView* m_list;
    std::function<void()> m_fn;
};
}  // namespace

void OnBlankClick(QAbstractItemView* list, std::function<void()> fn) {
    list->viewport()->installEventFilter(new BlankClickFilter(list, std::move(fn)));
}
}  // namespace listclick
