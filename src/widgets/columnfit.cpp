#include "widgets/columnfit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QValidator>

#include "foundation/modGeneral.h"

using modGeneral::g_dbLocal;

namespace columnfit {

namespace {

// A line box cuts a paste or a typed emoji at its maxLength by UTF-16 units; the
// half of a character that this leaves is taken out again.
class WholeCharacters : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        for (qsizetype i = 0; i < input.size();) {
            const bool high = input[i].isHighSurrogate();
            const bool paired = high ? i + 1 < input.size() && input[i + 1].isLowSurrogate()
                                     : !input[i].isLowSurrogate();
            if (paired) {
                i += high ? 2 : 1;
                continue;
            }
            input.remove(i, 1);
            if (pos > i) --pos;
        }
        return Acceptable;
    }
};

}  // namespace

int columnSize(const QString& table, const QString& column) {
    try {
        return g_dbLocal.textSize(table, column);
    } catch (const std::exception& e) {
        modGeneral::LogErrors("columnfit.columnSize", modGeneral::ErrNumber(e),
                              modGeneral::ErrDescription(e) + " (" + table + "." + column + ")");
        return 0;
    }
}

void limitTo(QLineEdit* box, const QString& table, const QString& column) {
    if (const int size = columnSize(table, column); size > 0 && size < box->maxLength()) box->setMaxLength(size);
    if (!box->validator()) box->setValidator(new WholeCharacters(box));
}

void limitTo(QPlainTextEdit* box, const QString& table, const QString& column) {
    if (const int size = columnSize(table, column); size > 0) limitTo(box, size);
}

void limitTo(QPlainTextEdit* box, int size) {
    if (size <= 0) return;
    // Whatever went in last past the size (typed or pasted) is taken out again just
    // before the cursor, at a whole character.
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, size] {
        const QString text = box->toPlainText();
        if (text.size() <= size) return;
        QTextCursor c = box->textCursor();
        qsizetype end = c.position();
        qsizetype start = end - (text.size() - size);
        if (start < 0) {  // not typed at the cursor (a text set whole): its end goes
            start = size;
            end = text.size();
        }
        if (start > 0 && text[start - 1].isHighSurrogate() && text[start].isLowSurrogate()) --start;
        if (end > 0 && end < text.size() && text[end - 1].isHighSurrogate() && text[end].isLowSurrogate()) ++end;
        c.setPosition(int(start));
        c.setPosition(int(end), QTextCursor::KeepAnchor);
        c.removeSelectedText();
        box->setTextCursor(c);
    });
}

}  // namespace columnfit
