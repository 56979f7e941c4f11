#include "shell/formkit.h"

#include <QEvent>
#include <QLineEdit>
#include <QTextEdit>
#include <QTimer>

namespace formkit {

void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(tw(left), tw(top), tw(width), tw(height));
}

QLabel* shadedHeader(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, QColor(0xE6, 0xE3, 0xDE));
    l->setPalette(p);
    return l;
}

void FlatBorder(QWidget* w) {
    if (auto* f = qobject_cast<QFrame*>(w)) {
        f->setFrameShape(QFrame::Box);
        f->setFrameShadow(QFrame::Plain);
        f->setLineWidth(1);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setStyleSheet("QLineEdit { border: 1px solid #808080; }");
    }
}

namespace {
class SelectAllOnFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) {
            // After the focus change has settled, or a mouse click would undo it.
            QTimer::singleShot(0, o, [o]() {
                if (auto* l = qobject_cast<QLineEdit*>(o)) l->selectAll();
                if (auto* t = qobject_cast<QTextEdit*>(o)) t->selectAll();
            });
        }
        return false;
    }
};
}  // namespace

void highLightOnFocus(QLineEdit* box) { box->installEventFilter(new SelectAllOnFocus(box)); }
void highLightOnFocus(QTextEdit* box) { box->installEventFilter(new SelectAllOnFocus(box)); }

}  // namespace formkit
