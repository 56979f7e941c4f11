#pragma once
// Date and time pickers that behave as the dialogs' other boxes do: Tab leaves the picker
// for the next control in one press (its parts are reached by the arrow keys or by
// typing), and a click selects the part under the mouse, so that the digits typed next
// replace it instead of being refused beside its old digits. A date or time typed whole,
// separators and all, is the one shown.
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimeEdit>

namespace modGeneral {

template <class Edit>
class Picker : public Edit {
public:
    explicit Picker(QWidget* parent = nullptr) : Edit(parent) { this->lineEdit()->installEventFilter(this); }

protected:
    // A date or time edit keeps Tab for moving between its own parts.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }

    // A separator typed after a part that was full, where the edit has already moved on to
    // the next part, is that separator, not that part's first letter: "11:30 PM" typed whole
    // is 11:30 PM.
    void keyPressEvent(QKeyEvent* e) override {
        const QString typed = e->text();
        QLineEdit* edit = this->lineEdit();
        const int at = edit->selectionStart();
        if (typed.size() == 1 && (typed[0].isSpace() || typed[0].isPunct()) && edit->hasSelectedText() && at > 0 &&
            edit->text().at(at - 1) == typed[0]) {
            e->accept();
            return;
        }
        Edit::keyPressEvent(e);
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == this->lineEdit() && e->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && !this->lineEdit()->hasSelectedText())
            this->setSelectedSection(this->currentSection());
        return Edit::eventFilter(o, e);
    }
};

using DatePicker = Picker<QDateEdit>;
using TimePicker = Picker<QTimeEdit>;

}  // namespace modGeneral
