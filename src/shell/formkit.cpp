#include "shell/formkit.h"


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

}  // namespace formkit
