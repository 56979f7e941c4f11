#include "shell/formkit.h"

#include "foundation/modGeneral.h"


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

void fixedDialog(QDialog* dialog, const char* objectName, const QString& caption, int width, int height) {
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    dialog->setFixedSize(tw(width), tw(height));
    dialog->setFont(QFont("Tahoma", 8));
}

QWidget* mainOwner() {
    return modGeneral::MainWindow() ? modGeneral::MainWindow()->mainWidget() : nullptr;
}

}  // namespace formkit
