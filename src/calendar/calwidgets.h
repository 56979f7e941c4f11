#pragma once
// Small pieces the calendar windows share: colours, the failure box, the
// arrow buttons and the default button.
#include <QAbstractButton>
#include <QColor>
#include <QKeySequence>
#include <QShortcut>
#include <QToolButton>
#include <QWidget>

#include "widgets/twips.h"
#include "foundation/seams.h"

namespace calwidgets {

// Back and text colour of a control that paints its own background.
inline void setColours(QWidget* w, const QColor& back, const QColor& text) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::Base, back);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, text);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

inline void setTextColour(QWidget* w, const QColor& text) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, text);
    w->setPalette(p);
}

// "An un-known error occurred ...", a line break and "Sorry for the inconvenience".
inline void sorry(const QString& message) {
    MsgBox(message + "\nSorry for the inconvenience", vbOKOnly, kAppTitle);
}

// A small arrow picture that moves the shown dates.
inline QToolButton* arrow(QWidget* parent, const char* name, Qt::ArrowType type, const QString& tip, int left,
                          int top) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setArrowType(type);
    b->setAutoRaise(true);
    b->setToolTip(tip);
    twips::place(b, left, top, 240, 240);
    return b;
}

// Enter anywhere in the window presses its default button.
inline void bindDefaultButton(QWidget* window, QAbstractButton* button) {
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* sc = new QShortcut(QKeySequence(key), window);
        sc->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(sc, &QShortcut::activated, button, [button] { button->click(); });
    }
}

}  // namespace calwidgets
