#include "foundation/unsavedtyping.h"

#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

#include "foundation/modGeneral.h"
#include "foundation/seams.h"

namespace unsavedtyping {

namespace {

// The typing of a watched dialog: per box, the text the program last set into it.
class Watch : public QObject, public Holder {
public:
    Watch(QWidget* dialog, const QString& item, std::function<bool()> save)
        : QObject(dialog), m_dialog(dialog), m_item(item), m_save(std::move(save)) {
        follow();
    }

    Answer offerToSave() override {
        if (!typed()) return Answer::Nothing;
        const Answer answer = askToSave(m_dialog, m_item, m_save);
        if (answer == Answer::Saved) settle();
        return answer;
    }

private:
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
            if (!b->isReadOnly() && typedInto(b, b->isModified(), b->text())) return true;
        for (const QPlainTextEdit* b : m_dialog->findChildren<QPlainTextEdit*>())
            if (!b->isReadOnly() && typedInto(b->document(), b->document()->isModified(), b->toPlainText())) return true;
        for (const QTextEdit* b : m_dialog->findChildren<QTextEdit*>())
            if (!b->isReadOnly() && typedInto(b->document(), b->document()->isModified(), b->toPlainText())) return true;
        return false;
    }
    // What the boxes hold once saved counts as set by the program.
    void settle() {
        if (!m_dialog) return;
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
