#include "widgets/columnfit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QValidator>

#include "foundation/characters.h"
#include "foundation/modGeneral.h"

using modGeneral::g_dbLocal;

namespace columnfit {

namespace {

// May the edit from `before` to `after` stand? A text that holds more than fits (one the
// program set, or what is left of it) may be edited, shortened and typed into again, but
// not made longer than the text the program set (`ceiling` characters; 0 when that one fit).
bool mayStand(const QString& before, const QString& after, const std::function<bool(const QString&)>& fits,
              int ceiling) {
    if (fits(after)) return true;
    const int n = dao::characterCount(after);
    return (!fits(before) && n <= dao::characterCount(before)) || n <= ceiling;
}

// A line box's limit. QLineEdit's own maxLength counts UTF-16 units and cuts the
// text the program sets too, so it stays unused. An edit the user can undo is
// what the user typed, pasted or dropped; setText clears the undo history, so a
// text the program sets is taken whole.
class LineLimit : public QValidator {
public:
    LineLimit(QLineEdit* box, int size) : QValidator(box), size(size), m_box(box), m_before(box->text()) {}
    int size;

    State validate(QString& input, int& pos) const override {
        const auto fits = [this](const QString& t) { return dao::characterCount(t) <= size; };
        if (!m_box->isUndoAvailable()) {
            m_ceiling = fits(input) ? 0 : dao::characterCount(input);
        } else if (input != m_before) {
            if (!mayStand(m_before, input, fits, m_ceiling)) {
                const Kept kept = keepTyped(m_before, input, pos,
                                            [&](const QString& t) { return mayStand(m_before, t, fits, m_ceiling); });
                // Nothing of it fits: the box takes the key back, its undo history kept.
                if (kept.text == m_before) return Invalid;
                input = kept.text;
                pos = int(kept.cursor);
            }
        }
        m_before = input;
        return Acceptable;
    }

private:
    QLineEdit* m_box;
    mutable QString m_before;   // the box's text before the edit being validated
    mutable int m_ceiling = 0;  // characters of a text the program set longer than fits
};

// The same for a box of several lines, after the edit: what went in past the limit
// is taken out again. setPlainText clears the document's undo history.
class TextLimit : public QObject {
public:
    TextLimit(QPlainTextEdit* box, int size, std::function<bool(const QString&)> fits)
        : QObject(box), size(size), m_box(box), m_fits(std::move(fits)), m_before(box->toPlainText()) {
        m_ceiling = ceilingOf(m_before);
        connect(box, &QPlainTextEdit::textChanged, this, [this] { changed(); });
    }
    int size;  // 0: the rule is the window's own

private:
    bool fits(const QString& t) const { return m_fits ? m_fits(t) : dao::characterCount(t) <= size; }
    int ceilingOf(const QString& t) const { return fits(t) ? 0 : dao::characterCount(t); }
    void changed() {
        const QString now = m_box->toPlainText();
        if (m_cutting || now == m_before) return;
        // A text the program set (its undo history cleared) is taken whole, however long.
        if (!m_box->document()->isUndoAvailable()) m_ceiling = ceilingOf(now);
        const auto mayStandHere = [this](const QString& t) {
            return mayStand(m_before, t, [this](const QString& x) { return fits(x); }, m_ceiling);
        };
        if (m_box->document()->isUndoAvailable() && !mayStandHere(now)) {
            const Kept kept = keepTyped(m_before, now, m_box->textCursor().position(), mayStandHere);
            // A document position is a place in its plain text (a line break one).
            QTextCursor c = m_box->textCursor();
            c.setPosition(int(kept.cursor));
            c.setPosition(int(kept.cursor + now.size() - kept.text.size()), QTextCursor::KeepAnchor);
            // One step with the edit it cuts, so that Undo takes back both.
            m_cutting = true;
            c.joinPreviousEditBlock();
            c.removeSelectedText();
            c.endEditBlock();
            m_cutting = false;
            m_box->setTextCursor(c);
        }
        m_before = m_box->toPlainText();
    }

    QPlainTextEdit* m_box;
    std::function<bool(const QString&)> m_fits;
    QString m_before;
    int m_ceiling = 0;  // characters of a text the program set that does not fit
    bool m_cutting = false;
};

LineLimit* lineLimit(const QLineEdit* box) { return dynamic_cast<LineLimit*>(const_cast<QValidator*>(box->validator())); }
TextLimit* textLimit(const QPlainTextEdit* box) {
    for (QObject* c : box->children())
        if (auto* l = dynamic_cast<TextLimit*>(c)) return l;
    return nullptr;
}

}  // namespace

Kept keepTyped(const QString& before, const QString& after, qsizetype cursor,
               const std::function<bool(const QString&)>& fits) {
    // Where the edit is: typing and pasting leave the end of the text after the
    // cursor as it was, and what both texts begin with was there before.
    qsizetype to = qBound<qsizetype>(0, cursor, after.size());
    qsizetype tail = after.size() - to;
    if (tail > before.size() || QStringView(after).mid(to) != QStringView(before).right(tail)) {
        const qsizetype most = qMin(before.size(), after.size());
        for (tail = 0; tail < most && after[after.size() - 1 - tail] == before[before.size() - 1 - tail];) ++tail;
        to = after.size() - tail;
    }
    qsizetype from = 0;
    for (const qsizetype most = qMin(to, before.size() - tail); from < most && after[from] == before[from];) ++from;

    // The longest beginning of what went in, ended where a character as shown ends.
    const QList<qsizetype> ends = dao::characterEnds(after, from, to);
    const auto keeping = [&](qsizetype end) { return after.left(end) + after.mid(to); };
    qsizetype end = from;
    for (qsizetype lo = 0, hi = ends.size() - 1; lo <= hi;) {
        const qsizetype mid = (lo + hi) / 2;
        if (fits(keeping(ends[mid]))) {
            end = ends[mid];
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return {keeping(end), end};
}

int columnSize(const QString& table, const QString& column) {
    try {
        return g_dbLocal.textSize(table, column);
    } catch (const std::exception& e) {
        modGeneral::LogErrors("columnfit.columnSize", modGeneral::ErrNumber(e),
                              modGeneral::ErrDescription(e) + " (" + table + "." + column + ")");
        return 0;
    }
}

void limit(QLineEdit* box, int size) {
    if (size <= 0) return;
    if (LineLimit* l = lineLimit(box)) l->size = size;
    else box->setValidator(new LineLimit(box, size));
}

void limit(QPlainTextEdit* box, int size) {
    if (size <= 0) return;
    if (TextLimit* l = textLimit(box)) l->size = size;
    else new TextLimit(box, size, nullptr);
}

void limit(QPlainTextEdit* box, std::function<bool(const QString&)> fits) { new TextLimit(box, 0, std::move(fits)); }

void limitTo(QLineEdit* box, const QString& table, const QString& column) {
    const int size = columnSize(table, column);
    if (size > 0 && (limitOf(box) == 0 || size < limitOf(box))) limit(box, size);
}

void limitTo(QPlainTextEdit* box, const QString& table, const QString& column) {
    const int size = columnSize(table, column);
    if (size > 0 && (limitOf(box) == 0 || size < limitOf(box))) limit(box, size);
}

int limitOf(const QLineEdit* box) {
    const LineLimit* l = lineLimit(box);
    return l ? l->size : 0;
}

int limitOf(const QPlainTextEdit* box) {
    const TextLimit* l = textLimit(box);
    return l ? l->size : 0;
}

}  // namespace columnfit
