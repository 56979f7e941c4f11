#include "widgets/winutil.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QEventLoop>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "foundation/vberror.h"

namespace modGeneral {

void AltLVBackground(QAbstractItemView* list, const QColor& stripe) {
    try {
        if (!list) RaiseError(vberr::ObjectNotSet, "Object variable or With block variable not set");
        const bool hasRows = list->model() && list->model()->rowCount() > 0;
        if (!hasRows) {
            list->setAlternatingRowColors(false);
            list->viewport()->update();
            return;
        }
        QPalette pal = list->palette();
        pal.setColor(QPalette::Active, QPalette::AlternateBase, stripe);
        pal.setColor(QPalette::Inactive, QPalette::AlternateBase, stripe);
        pal.setColor(QPalette::Disabled, QPalette::AlternateBase, stripe);
        list->setPalette(pal);
        list->setAlternatingRowColors(true);
        list->viewport()->update();
    } catch (const std::exception& e) {
        LogErrors("modGeneral.AltLVBackground", ErrNumber(e), ErrDescription(e));
    }
}

namespace {
// A text box: a line edit that is not the inner editor of a combo box or date/number
// picker, or a multi-line text box.
bool isTextBox(QWidget* w) {
    if (qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) return true;
    if (!qobject_cast<QLineEdit*>(w)) return false;
    QWidget* p = w->parentWidget();
    return !(qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p));
}

class HighLightFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) {
            // After the focus event: a mouse press that gave the focus would undo the selection.
            QPointer<QWidget> w = qobject_cast<QWidget*>(o);
            QTimer::singleShot(0, w, [w]() {
                if (w && w->hasFocus()) highLight();
            });
        }
        return false;
    }
};
}  // namespace

void highLight() {
    try {
        QWidget* w = QApplication::focusWidget();
        if (!w || !isTextBox(w)) return;
        if (auto* le = qobject_cast<QLineEdit*>(w)) {
            le->setSelection(0, le->text().length());
        } else if (auto* te = qobject_cast<QTextEdit*>(w)) {
            te->selectAll();
        } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
            pe->selectAll();
        }
    } catch (const std::exception& e) {
        LogErrors("modGeneral.highLight", ErrNumber(e), ErrDescription(e));
    }
}

void HighLightOnFocus(QWidget* textBox) {
    if (!textBox) return;
    if (textBox->property("vkHighLight").toBool()) return;
    textBox->setProperty("vkHighLight", true);
    textBox->installEventFilter(new HighLightFilter(textBox));
}

void SetDropDownHeight(QComboBox* combo, int heightPixels) {
    if (!combo) RaiseError(vberr::ObjectNotSet, "Object variable or With block variable not set");
    QAbstractItemView* v = combo->view();
    int rowH = combo->count() > 0 ? v->sizeHintForRow(0) : 0;
    if (rowH <= 0) rowH = QFontMetrics(v->font()).height() + 2;
    const int frame = 2 * v->frameWidth() + 2;
    combo->setMaxVisibleItems(qMax(1, (heightPixels - frame) / rowH));
    // Styles that open the list over the box ignore the item count: bound the list's window too.
    v->window()->setMaximumHeight(qMax(rowH + frame, heightPixels));
}

void Pause(double seconds) {
    if (!(seconds > 0)) return;
    // A timer ends the wait: paints and timers run meanwhile, user input waits until
    // after it, so nothing the caller holds is closed under it. The steady clock
    // makes it last as long across midnight or a clock change.
    RefuseModalWaitInsideWork("a pause");
    Stopwatch t;
    t.start();
    const qint64 targetMs = qint64(seconds * 1000.0 + 0.5);
    for (qint64 left = targetMs; left > 0; left = targetMs - t.elapsed()) {
        QEventLoop loop;
        QTimer::singleShot(int(left), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        RunEventLoop(loop, QEventLoop::ExcludeUserInputEvents, "a pause");
    }
}

QString FixQuotes(const QString& text) {
    QString out = text;
    return out.replace("'", "''");
}

bool FitPlacement(double leftTw, double topTw, double widthTw, double heightTw, const QSize& minimum,
                  const QRect& available, QRect* placement) {
    if (!available.isValid()) return false;
    // Edited settings may hold anything: keep every figure far inside the integer range.
    auto px = [](double twips, double* out) {
        if (!std::isfinite(twips)) return false;
        *out = std::trunc(std::clamp(twips, -1.0e9, 1.0e9) / 15.0);
        return true;
    };
    double x = 0, y = 0, w = 0, h = 0;
    if (!px(leftTw, &x) || !px(topTw, &y) || !px(widthTw, &w) || !px(heightTw, &h)) return false;
    if (w <= 0 || h <= 0) return false;
    const int width = int(std::max(w, double(minimum.width())));
    const int height = int(std::max(h, double(minimum.height())));
    if (width > available.width() || height > available.height()) return false;
    const double left = std::clamp(x, double(available.left()), double(available.left() + available.width() - width));
    const double top = std::clamp(y, double(available.top()), double(available.top() + available.height() - height));
    // The size as stored: a window below its minimum grows by itself.
    *placement = QRect(int(left), int(top), int(w), int(h));
    return true;
}

QLabel* ShadedBanner(QWidget* parent, const QString& text, const QColor& band) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, band);
    l->setPalette(p);
    return l;
}

void WidenForCaption(QWidget* w, int need) {
    if (need <= w->width()) return;
    QWidget* parent = w->parentWidget();
    const QRect r = w->geometry();
    int wall = parent->width() - 2;
    QList<QWidget*> row;
    for (QObject* o : parent->children()) {
        auto* s = qobject_cast<QWidget*>(o);
        if (!s || s == w || s->isWindow()) continue;
        const QRect g = s->geometry();
        if (g.left() < r.right() || g.top() >= r.bottom() || g.bottom() <= r.top()) continue;
        // Buttons and text areas stay where they are drawn.
        if (g.height() > 2 * r.height() || s->inherits("QPushButton")) wall = qMin(wall, g.left() - 2);
        else row << s;
    }
    int nearest = wall, slack = wall;
    for (QWidget* s : row) {
        nearest = qMin(nearest, s->x() - 2);
        slack = qMin(slack, qMax(0, wall - s->geometry().right()));
    }
    if (row.isEmpty()) slack = 0;
    const int width = qMin(need, qMax(r.width(), nearest - r.left() + slack));
    const int push = qMax(0, r.left() + width - nearest);
    for (QWidget* s : row) s->move(s->x() + push, s->y());
    if (width > r.width()) w->resize(width, r.height());
}

void SettleCalendarHeading(QCalendarWidget* calendar) {
    // The heading's buttons paint their text in the highlighted text colour while the mouse
    // is off them; the arrows have no text, so the colour is the same to them.
    for (QToolButton* b : calendar->findChildren<QToolButton*>()) {
        QPalette p = b->palette();
        p.setColor(QPalette::ButtonText, p.color(QPalette::HighlightedText));
        b->setPalette(p);
    }
}

}  // namespace modGeneral

namespace modAPI {

void FlatBorder(QWidget* control) {
    try {
        if (!control) RaiseError(vberr::ObjectNotSet, "Object variable or With block variable not set");
        if (control->property("vkFlatBorder").toBool()) return;
        control->setProperty("vkFlatBorder", true);
        if (auto* f = qobject_cast<QFrame*>(control)) {
            // List views, text areas and other framed controls: one plain line.
            f->setFrameStyle(QFrame::Box | QFrame::Plain);
            f->setLineWidth(1);
            QPalette pal = f->palette();
            pal.setColor(QPalette::WindowText, QColor(0xA0, 0xA0, 0xA0));
            f->setPalette(pal);
        } else {
            // Line edits, combo boxes and date pickers draw their frame through the style.
            QString sheet = control->styleSheet();
            // A style sheet paints the background from its own rules, not from the
            // palette: a back colour the control was given goes into the rule.
            QString back;
            if (control->palette().isBrushSet(QPalette::Active, QPalette::Base))
                back = QString(" background-color: %1;").arg(control->palette().color(QPalette::Base).name());
            if (qobject_cast<QLineEdit*>(control))
                sheet += " QLineEdit { border: 1px solid #a0a0a0; padding: 1px;" + back + " }";
            else if (qobject_cast<QComboBox*>(control))
                sheet += " QComboBox { border: 1px solid #a0a0a0; padding: 1px 18px 1px 3px; }";
            else if (qobject_cast<QAbstractSpinBox*>(control))
                sheet += " QAbstractSpinBox { border: 1px solid #a0a0a0; padding: 1px; }";
            else
                return;
            control->setStyleSheet(sheet.trimmed());
        }
        control->update();
    } catch (const std::exception& e) {
        modGeneral::LogErrors("modAPI.FlatBorder", modGeneral::ErrNumber(e), modGeneral::ErrDescription(e));
    }
}

}  // namespace modAPI
