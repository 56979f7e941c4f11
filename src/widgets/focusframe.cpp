#include "widgets/focusframe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>

namespace focusframe {

namespace {
constexpr const char* kFollowerName = "vkFocusFrameFollower";
constexpr int kWidth = 2;  // pixels, outside the control

// The frame: a ring drawn over the window, above the control's neighbours and not
// clipped by the panel that holds the control.
class Ring : public QWidget {
public:
    explicit Ring(QWidget* window) : QWidget(window) {
        setObjectName("vkFocusRing");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }
    QWidget* target() const { return m_target; }
    void frame(QWidget* w) {
        for (const QPointer<QWidget>& p : m_watched)
            if (p) p->removeEventFilter(this);
        m_watched.clear();
        disconnect(m_gone);
        m_target = w;
        if (w) m_gone = connect(w, &QObject::destroyed, this, [this] { hide(); });
        // The control and each panel it sits in: a move or resize of any moves the ring.
        for (QWidget* p = w; p && p != parentWidget(); p = p->parentWidget()) {
            p->installEventFilter(this);
            m_watched << p;
        }
        place();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide: place(); break;
        default: break;
        }
        return QWidget::eventFilter(o, e);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Active, QPalette::Highlight));
    }

private:
    void place() {
        if (!m_target || !parentWidget() || !m_target->isVisibleTo(parentWidget())) {
            hide();
            return;
        }
        const QRect r = QRect(m_target->mapTo(parentWidget(), QPoint(0, 0)), m_target->size())
                            .adjusted(-kWidth, -kWidth, kWidth, kWidth);
        setGeometry(r);
        setMask(QRegion(rect()).subtracted(QRegion(rect().adjusted(kWidth, kWidth, -kWidth, -kWidth))));
        raise();
        show();
    }

    QPointer<QWidget> m_target;
    QList<QPointer<QWidget>> m_watched;
    QMetaObject::Connection m_gone;
};

class Follower : public QObject {
public:
    explicit Follower(QWidget* area) : QObject(area), m_area(area) {
        setObjectName(kFollowerName);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { place(now); });
        place(QApplication::focusWidget());
    }
    // A panel closed with its window still open leaves no frame behind on it.
    ~Follower() override { delete m_ring.data(); }
    QWidget* framed() const { return m_ring && m_ring->isVisible() ? m_ring->target() : nullptr; }

private:
    // The control that shows the focus for the focus widget (a list's own text box
    // stands for its list), or nullptr when it is none of the marked kinds.
    QWidget* control(QWidget* focus) const {
        if (!focus || !m_area || !m_area->isAncestorOf(focus)) return nullptr;
        if (auto* combo = qobject_cast<QComboBox*>(focus)) return combo;
        if (auto* combo = qobject_cast<QComboBox*>(focus->parentWidget())) return combo;
        if (qobject_cast<QCheckBox*>(focus) || qobject_cast<QRadioButton*>(focus)) return focus;
        return nullptr;
    }
    void place(QWidget* focus) {
        QWidget* w = control(focus);
        if (!w) {
            if (m_ring) m_ring->frame(nullptr);
            return;
        }
        if (!m_ring || m_ring->parentWidget() != w->window()) {
            delete m_ring.data();
            m_ring = new Ring(w->window());
        }
        m_ring->frame(w);
    }

    QPointer<QWidget> m_area;
    QPointer<Ring> m_ring;
};
}  // namespace

void follow(QWidget* area) {
    if (!area || area->findChild<QObject*>(kFollowerName, Qt::FindDirectChildrenOnly)) return;
    new Follower(area);
}

QWidget* framed(const QWidget* area) {
    QObject* f = area ? area->findChild<QObject*>(kFollowerName, Qt::FindDirectChildrenOnly) : nullptr;
    return f ? static_cast<const Follower*>(f)->framed() : nullptr;
}

}  // namespace focusframe
