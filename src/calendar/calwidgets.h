#pragma once
// Small pieces the calendar windows share: colours, the failure box, the
// arrow buttons and the default button.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QColor>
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

// A small arrow picture that moves the shown dates: 150 twips square, so that it
// stays inside the header row and clear of the day view's scroll bar beside it.
inline QToolButton* arrow(QWidget* parent, const char* name, Qt::ArrowType type, const QString& tip, int left,
                          int top) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setArrowType(type);
    b->setAutoRaise(true);
    b->setToolTip(tip);
    twips::place(b, left, top, 150, 150);
    return b;
}

// Enter anywhere in the window presses its default button. It is the Enter that
// reaches the window: one that a control takes for itself (an open drop-down
// list picking its entry, a date being typed) only does that.
class DefaultButtonKeys : public QObject {
public:
    DefaultButtonKeys(QWidget* window, QAbstractButton* button) : QObject(window), m_button(button) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !QApplication::activePopupWidget() && m_button &&
                m_button->isEnabled()) {
                m_button->click();
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    QPointer<QAbstractButton> m_button;
};

inline void bindDefaultButton(QWidget* window, QAbstractButton* button) {
    window->installEventFilter(new DefaultButtonKeys(window, button));
}

}  // namespace calwidgets
