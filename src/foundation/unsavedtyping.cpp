#include "foundation/unsavedtyping.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWidget>

#include "foundation/modGeneral.h"
#include "foundation/seams.h"

namespace unsavedtyping {

namespace {

// A list, tree or table whose rows are all in memory (its own items, or items set into a
// model). A list read from the file as it is shown keeps no ticks: walking it would read it all.
bool holdsItsItems(const QAbstractItemView* view) {
    if (qobject_cast<const QListWidget*>(view) || qobject_cast<const QTreeWidget*>(view) ||
        qobject_cast<const QTableWidget*>(view))
        return true;
    const QAbstractItemModel* m = view->model();
    while (auto* proxy = qobject_cast<const QAbstractProxyModel*>(m)) m = proxy->sourceModel();
    return qobject_cast<const QStandardItemModel*>(m) != nullptr;
}

// The ticked cells under `parent`, each by its row (the row's own value where it keeps one,
// else its text, under the rows above it), its column and its state: a row the program
// adds unticked changes nothing, and rows refilled as they were are the same ticks.
void collectTicks(const QAbstractItemModel* m, const QModelIndex& parent, const QString& path, QStringList& out) {
    if (!m) return;
    const int rows = m->rowCount(parent);
    const int columns = m->columnCount(parent);
    for (int r = 0; r < rows; ++r) {
        const QModelIndex first = m->index(r, 0, parent);
        const QVariant own = first.data(Qt::UserRole);
        const QString row = path + (own.isValid() ? own.toString() : first.data(Qt::DisplayRole).toString());
        for (int c = 0; c < columns; ++c) {
            const QModelIndex cell = m->index(r, c, parent);
            if (!(m->flags(cell) & Qt::ItemIsUserCheckable)) continue;
            const int state = cell.data(Qt::CheckStateRole).toInt();
            if (state != Qt::Unchecked) out << row + QChar(0x1e) + QString::number(c) + QChar(0x1e) + QString::number(state);
        }
        if (m->hasChildren(first)) collectTicks(m, first, row + QChar(0x1d), out);
    }
}

// The choice each control inside `w` shows, by control; a window opened over it (a dialog
// of its own) is left out. A pick list, a calendar or a date box is one choice, its inner
// boxes are not looked into; a list, tree or table is one choice, its ticked cells.
void collectChoices(const QWidget* w, QHash<const QObject*, QString>& out) {
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c || c->isWindow()) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(c)) {
            if (b->isCheckable()) out.insert(b, b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        } else if (auto* box = qobject_cast<QComboBox*>(c)) {
            out.insert(box, box->currentText());
        } else if (auto* cal = qobject_cast<QCalendarWidget*>(c)) {
            out.insert(cal, cal->selectedDate().toString(Qt::ISODate));
        } else if (auto* dt = qobject_cast<QDateTimeEdit*>(c)) {
            out.insert(dt, dt->dateTime().toString(Qt::ISODateWithMs));
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(c)) {
            out.insert(spin, spin->text());
        } else if (auto* view = qobject_cast<QAbstractItemView*>(c)) {
            if (holdsItsItems(view)) {
                QStringList ticked;
                collectTicks(view->model(), QModelIndex(), QString(), ticked);
                ticked.sort();
                out.insert(view, ticked.join(QChar(0x1f)));
            }
        } else {
            collectChoices(c, out);
        }
    }
}

// A box of the dialog itself, not of a dialog opened over it (that one is asked itself).
bool ownBox(const QWidget* box, const QWidget* dialog) { return box->window() == dialog; }

// The changes of a watched dialog: per box, the text the program last set into it; the
// choices it showed when it opened.
class Watch : public QObject, public Holder {
public:
    Watch(QWidget* dialog, const QString& item, std::function<bool()> save)
        : QObject(dialog), m_dialog(dialog), m_item(item), m_save(std::move(save)) {
        follow();
        // What it opened with: a dialog fills its controls before it shows.
        if (dialog->isVisible()) keepChoices();
        else dialog->installEventFilter(this);
    }

    Answer offerToSave() override {
        if (!typed() && !chosen()) return Answer::Nothing;
        const Answer answer = askToSave(m_dialog, m_item, m_save);
        if (answer == Answer::Saved) settle();
        return answer;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_dialog && event->type() == QEvent::Show && !m_opened) {
            keepChoices();
            m_dialog->removeEventFilter(this);
        }
        return false;
    }

private:
    void keepChoices() {
        m_choices = Choices(m_dialog);
        m_opened = true;
    }
    bool chosen() const { return m_dialog && m_opened && m_choices.changedIn(Choices(m_dialog)); }

    // A text set while the box is not marked as typed into is the program's.
    void note(const QObject* box, const QString& text, bool modified) {
        if (!modified) m_set.insert(box, text);
    }
    // Follows each box the dialog has: a box made later counts as typed into once modified.
    void follow() {
        for (QLineEdit* b : m_dialog->findChildren<QLineEdit*>()) {
            note(b, b->text(), b->isModified());
            connect(b, &QLineEdit::textChanged, this, [this, b] { note(b, b->text(), b->isModified()); });
        }
        const auto followDocument = [this](QTextDocument* d, const std::function<QString()>& text) {
            note(d, text(), d->isModified());
            // setPlainText marks the document unmodified once its text is in.
            connect(d, &QTextDocument::modificationChanged, this, [this, d, text](bool modified) {
                note(d, text(), modified);
            });
        };
        for (QPlainTextEdit* b : m_dialog->findChildren<QPlainTextEdit*>())
            followDocument(b->document(), [b] { return b->toPlainText(); });
        for (QTextEdit* b : m_dialog->findChildren<QTextEdit*>())
            followDocument(b->document(), [b] { return b->toPlainText(); });
    }
    // Typed into since the program set it, not emptied, and not back to what the program set.
    bool typedInto(const QObject* box, bool modified, const QString& text) const {
        return modified && !text.isEmpty() && text != m_set.value(box);
    }
    bool typed() const {
        if (!m_dialog) return false;
        for (const QLineEdit* b : m_dialog->findChildren<QLineEdit*>())
            if (ownBox(b, m_dialog) && !b->isReadOnly() && typedInto(b, b->isModified(), b->text())) return true;
        for (const QPlainTextEdit* b : m_dialog->findChildren<QPlainTextEdit*>())
            if (ownBox(b, m_dialog) && !b->isReadOnly() &&
                typedInto(b->document(), b->document()->isModified(), b->toPlainText()))
                return true;
        for (const QTextEdit* b : m_dialog->findChildren<QTextEdit*>())
            if (ownBox(b, m_dialog) && !b->isReadOnly() &&
                typedInto(b->document(), b->document()->isModified(), b->toPlainText()))
                return true;
        return false;
    }
    // What the boxes hold once saved counts as set by the program.
    void settle() {
        if (!m_dialog) return;
        keepChoices();
        for (QLineEdit* b : m_dialog->findChildren<QLineEdit*>()) {
            b->setModified(false);
            note(b, b->text(), false);
        }
        for (QPlainTextEdit* b : m_dialog->findChildren<QPlainTextEdit*>()) {
            b->document()->setModified(false);
            note(b->document(), b->toPlainText(), false);
        }
        for (QTextEdit* b : m_dialog->findChildren<QTextEdit*>()) {
            b->document()->setModified(false);
            note(b->document(), b->toPlainText(), false);
        }
    }

    QPointer<QWidget> m_dialog;
    QString m_item;
    std::function<bool()> m_save;
    QHash<const QObject*, QString> m_set;
    Choices m_choices;
    bool m_opened = false;
};

// The windows answered No in the command under way, and how many commands are under way.
QList<QPointer<QWidget>> g_dropped;
int g_commands = 0;

Holder* holderOf(QWidget* w) {
    if (auto* h = dynamic_cast<Holder*>(w)) return h;
    for (QObject* child : w->children())
        if (auto* watch = dynamic_cast<Watch*>(child)) return watch;
    return nullptr;
}

bool answeredNo(const QWidget* w) {
    for (const QPointer<QWidget>& p : g_dropped)
        if (p == w) return true;
    return false;
}

// Asks each open window holding typing, newest first; false as soon as one stays.
bool askAll(const QWidget* except) {
    QList<QPointer<QWidget>> open;
    for (QWidget* w : modGeneral::OpenForms()) open.prepend(QPointer<QWidget>(w));
    QList<QPointer<QWidget>> dropped;
    for (const QPointer<QWidget>& w : open) {
        // A window hidden on its way out (a dialog whose OK is closing everything) is not asked.
        if (!w || w == except || w->isHidden() || answeredNo(w)) continue;
        Holder* holder = holderOf(w);
        if (!holder) continue;
        const Answer answer = holder->offerToSave();
        // Those answered No before keep their typing: nothing closes.
        if (answer == Answer::Kept) return false;
        if (answer == Answer::Dropped) dropped << w;
    }
    g_dropped << dropped;
    return true;
}

}  // namespace

Choices::Choices(const QWidget* window) {
    if (window) collectChoices(window, m_values);
}

bool Choices::changedIn(const Choices& now) const {
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        const auto there = now.m_values.constFind(it.key());
        if (there != now.m_values.cend() && there.value() != it.value()) return true;
    }
    return false;
}

Answer askToSave(QWidget* window, const QString& item, const std::function<bool()>& save) {
    window->raise();
    window->activateWindow();
    const int answer = MsgBox("Save the " + item + " you typed?", vbYesNoCancel | vbQuestion, kAppTitle);
    if (answer == vbNo) return Answer::Dropped;
    if (answer != vbYes) return Answer::Kept;
    return save() ? Answer::Saved : Answer::Kept;
}

void watch(QWidget* dialog, const QString& item, std::function<bool()> save) {
    new Watch(dialog, item, std::move(save));
}

Asked::Asked(QWidget* except) {
    ++g_commands;
    m_ok = askAll(except);
}

Asked::~Asked() {
    if (--g_commands == 0) g_dropped.clear();
}

bool closeAll() {
    if (!askAll(nullptr)) {
        if (g_commands == 0) g_dropped.clear();
        return false;
    }
    closeAsked();
    return true;
}

void closeAsked() {
    for (const QPointer<QWidget>& w : g_dropped)
        if (w)
            if (Holder* holder = holderOf(w)) holder->dropTyping();
    modGeneral::UnloadAllForms();
    if (g_commands == 0) g_dropped.clear();
}

}  // namespace unsavedtyping
