#include "contacts/lists/modUserFieldQuery.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "foundation/modGeneral.h"
#include "foundation/seams.h"

using namespace modGeneral;

namespace modUserFieldQuery {

void FillFieldNames(QComboBox* box, const QString& sql, const QString& logName) {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset(sql);
        for (; !rs.eof(); rs.moveNext())
            if (!rs.isNull("Description")) box->addItem(rs.text("Description"));
        rs.close();
    } catch (const std::exception& e) {
        LogErrors(logName, ErrNumber(e), ErrDescription(e));
    }
    // A pick-only box shows its first entry once filled; the query holds no field yet.
    box->setCurrentIndex(-1);
}

void FillFieldValues(QComboBox* box, const QString& sql, const QString& field, const QString& editText,
                     const QString& logName) {
    try {
        box->clear();
        dao::Recordset rs = g_dbLocal.openRecordset(sql, {field});
        for (; !rs.eof(); rs.moveNext())
            if (!rs.isNull("Value")) box->addItem(rs.text("Value"));
        rs.close();
        box->setCurrentIndex(-1);
        box->setEditText(editText);
    } catch (const std::exception& e) {
        ReportError(logName, e, Apology("An un-known error occurred while loading the Values list!"));
    }
}

namespace {
class EnterFilter : public QObject {
public:
    EnterFilter(QObject* parent, std::function<void()> run) : QObject(parent), m_run(std::move(run)) {}
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(ev)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        m_run();
        return true;
    }

private:
    std::function<void()> m_run;
};
}  // namespace

void OnEnter(QComboBox* box, std::function<void()> run) {
    // A typed value is compared as typed: the box's own completion would turn "9" into a
    // stored "95" by the time Enter is read.
    box->setCompleter(nullptr);
    QLineEdit* edit = box->lineEdit();
    edit->installEventFilter(new EnterFilter(edit, std::move(run)));
}

}  // namespace modUserFieldQuery
